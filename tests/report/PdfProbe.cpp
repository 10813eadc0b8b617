/*
 * Runs poppler's command line tools on a PDF and parses what they print, so tests can ask for its
 * text, page count, metadata, images and word boxes. The functions that take a PDF path go through
 * run(), which hands back standard output alone, and they keep no results between calls.
 * findInOrder() works on text that was already extracted.
 */
#include "PdfProbe.h"

#include <QProcess>
#include <QRegularExpression>

namespace pdfprobe {

namespace {
QString run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    // Waits at most 60 seconds. A tool that cannot be started leaves the output empty, so pages()
    // then gives 0.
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
    // The key is escaped and anchored to a line start, so it matches literally and not inside
    // another line.
    const auto m = QRegularExpression(QStringLiteral("^%1:\\s*(.*)$").arg(QRegularExpression::escape(key)),
                                      QRegularExpression::MultilineOption).match(out);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

int pages(const QString& pdf) { return info(pdf, QStringLiteral("Pages")).toInt(); }

int imageCount(const QString& pdf) {
    // two header lines, then one line per image
    const QStringList lines = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Empty output would give 0 - 2 = -2, hence the lower bound.
    return std::max<int>(0, int(lines.size()) - 2);
}

std::vector<Word> words(const QString& pdf) {
    std::vector<Word> out;
    const QString html = run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression tag(QStringLiteral("<page |<word xMin=\"([-0-9.]+)\" yMin=\"([-0-9.]+)\" xMax=\"([-0-9.]+)\" "
                                                       "yMax=\"([-0-9.]+)\">([^<]*)</word>"));
    int page = 0;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        QString t = m.captured(5);
        // "&amp;" is replaced last: "&amp;lt;" has to end as "&lt;", not as "<".
        t.replace(QLatin1String("&lt;"), QLatin1String("<")).replace(QLatin1String("&gt;"), QLatin1String(">"))
            .replace(QLatin1String("&quot;"), QLatin1String("\"")).replace(QLatin1String("&apos;"), QLatin1String("'"))
            .replace(QLatin1String("&amp;"), QLatin1String("&"));
        const qreal x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        out.push_back({page, t, QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0)});
    }
    return out;
}

qsizetype findInOrder(const QString& text, const QStringList& parts) {
    qsizetype at = 0;
    for (const QString& part : parts) {
        // Searching on from the end of the last hit makes a part listed twice need two
        // occurrences.
        const qsizetype i = text.indexOf(part, at);
        if (i < 0) return -1;
        at = i + part.size();
    }
    return at;
}

} // namespace pdfprobe
