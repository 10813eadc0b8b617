#include "PdfProbe.h"

#include <QProcess>
#include <QRegularExpression>

namespace pdfprobe {

namespace {
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
} // namespace

QString text(const QString& pdf, int page) {
    QStringList args{QStringLiteral("-layout")};
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-"));
}

QString info(const QString& pdf, const QString& key) {
    const QString out = run(QStringLiteral("pdfinfo"), {pdf});
    const auto m = QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                      QRegularExpression::MultilineOption).match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

int pages(const QString& pdf) { return info(pdf, QStringLiteral("Pages")).toInt(); }

int imageCount(const QString& pdf) {
    // two header lines, then one line per image
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return std::max<int>(0, int(lines.size()) - 2);
}

qsizetype findInOrder(const QString& text, const QStringList& parts) {
    qsizetype at = 0;
    for (const QString& part : parts) {
        const qsizetype i = text.indexOf(part, at);
        if (i < 0) return -1;
        at = i + part.size();
    }
    return at;
}

} // namespace pdfprobe
