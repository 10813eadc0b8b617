#include "report/Output.h"

#include "report/PdfMeta.h"
#include "report/Report.h"
#include "platform/DatenbankDatei.h"
#include "platform/DateiImOrdner.h"

#include <QBuffer>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <optional>
#include <sys/stat.h>

namespace report {

namespace {

QRectF toRef(const QRectF& mm) {
    return QRectF(mmToRef(mm.x()), mmToRef(mm.y()), mmToRef(mm.width()), mmToRef(mm.height()));
}

QRectF fitted(const QRectF& box, QSizeF size, bool keepAspect) {
    if (!keepAspect || size.isEmpty()) return box;
    size.scale(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2, size.width(), size.height());
}

// A picture file read no finer than the page needs it (JPEG decodes scaled, which is fast).
QImage readPicture(const QString& path, const QRectF& boxMm, bool keepAspect, qreal dpi) {
    // a logo linked to the database would drop its locks: read only what was checked
    QFile file;
    if (!platform::oeffneGewaehlteDatei(path, file)) return {};
    QImageReader reader(&file);
    reader.setAutoTransform(true);
    QSize size = reader.size();
    if (!size.isValid()) return {};
    const QSize most(qCeil(boxMm.width() / 25.4 * std::min<qreal>(dpi, 200)),
                     qCeil(boxMm.height() / 25.4 * std::min<qreal>(dpi, 200)));
    if (size.width() > most.width() || size.height() > most.height()) {
        size.scale(most, keepAspect ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio);
        reader.setScaledSize(size);
    }
    return reader.read();
}

QPen penOf(const DrawItem& d) {
    QPen pen(d.color.isValid() ? d.color : QColor(Qt::black));
    pen.setWidthF(mmToRef(d.penMm));
    return pen;
}

void drawImage(QPainter& p, const QImage& img, const DrawItem& d) {
    if (img.isNull()) return;
    p.drawImage(toRef(fitted(d.rect, img.size(), d.keepAspect)), img);
}

// The painter's unit is the reference dot.
void paintItem(QPainter& p, const DrawItem& d, qreal deviceDpi) {
    // laid out again only where the text changed after the layout (page numbers, a document's number); a
    // single line that has grown wider than its box is set smaller, as the layout does
    std::shared_ptr<const TextBlock> again;
    const TextBlock* block = nullptr;
    if (d.kind == DrawItem::Kind::Text) {
        if (d.block && d.block->text() == d.text) {
            block = d.block.get();
        } else {
            const auto layOut = [&](const TextStyle& s) { return std::make_shared<const TextBlock>(d.text, s, d.rect.width()); };
            TextStyle style = d.style;
            again = style.wrap || style.rich ? layOut(style) : fitLine(style, d.rect.width(), layOut);
            block = again.get();
        }
    }
    // A text that lies within its box is not clipped: every clip is written into a PDF page.
    bool clip = d.clipped;
    if (clip && block) {
        const QRectF ext = block->extent().translated(d.rect.topLeft());
        constexpr qreal kEpsMm = 0.01;
        if (!ext.isNull())   // rich text keeps its clip
            clip = ext.width() > 0 && !d.clip.adjusted(-kEpsMm, -kEpsMm, kEpsMm, kEpsMm).contains(ext);
    }
    if (clip) {
        p.save();
        p.setClipRect(toRef(d.clip), Qt::IntersectClip);
    }
    switch (d.kind) {
    case DrawItem::Kind::Text: {
        const qreal from = d.clipped ? d.clip.top() - d.rect.top() : 0;
        const qreal to = d.clipped ? d.clip.bottom() - d.rect.top() : block->height();
        block->paint(p, d.rect.topLeft(), from, to);
        break;
    }
    case DrawItem::Kind::Image: drawImage(p, d.image, d); break;
    case DrawItem::Kind::ImageFile: drawImage(p, readPicture(d.text, d.rect, d.keepAspect, deviceDpi), d); break;
    case DrawItem::Kind::Fill: p.fillRect(toRef(d.rect), d.color); break;
    case DrawItem::Kind::Frame:
        p.setPen(penOf(d));
        p.setBrush(Qt::NoBrush);
        p.drawRect(toRef(d.rect));
        break;
    case DrawItem::Kind::Line:
        p.setPen(penOf(d));
        p.drawLine(QLineF(mmToRef(d.line.x1()), mmToRef(d.line.y1()), mmToRef(d.line.x2()), mmToRef(d.line.y2())));
        break;
    case DrawItem::Kind::Custom:
        if (d.paint) {
            p.save();
            p.scale(kRefDpi / 25.4, kRefDpi / 25.4);
            d.paint(p, d.rect);
            p.restore();
        }
        break;
    }
    if (clip) p.restore();
}

} // namespace

void paintPage(QPainter& painter, const Document& doc, int index, qreal deviceDpi) {
    if (index < 0 || index >= doc.pageCount()) return;
    // a device of the reference resolution (the PDF) is painted unscaled: no state change goes into its page
    const qreal factor = deviceDpi / kRefDpi;
    const bool scaled = !qFuzzyCompare(factor, 1.0);
    if (scaled) {
        painter.save();
        painter.scale(factor, factor);
    }
    for (const DrawItem& d : doc.pages[size_t(index)].items) {
        // page numbers count the pages of the document painted, however it was put together
        if (d.pageFields) {
            DrawItem n = d;
            n.text = pageFieldText(d.pattern, index, doc.pageCount());
            paintItem(painter, n, deviceDpi);
            continue;
        }
        paintItem(painter, d, deviceDpi);
    }
    if (scaled) painter.restore();
}

QImage renderPage(const Document& doc, int index, qreal dpi) {
    const QSize size(qCeil(doc.paperMm.width() / 25.4 * dpi), qCeil(doc.paperMm.height() / 25.4 * dpi));
    QImage img(size, QImage::Format_RGB32);
    img.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dotsPerMeter);
    img.setDotsPerMeterY(dotsPerMeter);
    QPainter p(&img);
    p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    paintPage(p, doc, index, dpi);
    return img;
}

QByteArray pdfData(const Document& doc, QString* error) {
    const PdfMeta meta{doc.title, doc.author, QStringLiteral("Quorvik"), QDateTime::currentDateTime()};
    const auto fail = [&] {
        if (error) *error = QStringLiteral("Die Seiten konnten nicht als PDF ausgegeben werden.");
        return QByteArray();
    };
    // Written to memory: the information update is appended there, and the file is written once.
    QByteArray pdf;
    {
        QBuffer buffer(&pdf);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setTitle(doc.title);
        writer.setCreator(meta.creator);
        writer.setResolution(int(kRefDpi));
        writer.setPageLayout(QPageLayout(doc.pageSize, doc.orientation, QMarginsF(0, 0, 0, 0)));
        writer.setDocumentXmpMetadata(xmpMetadata(meta));
        QPainter p;
        if (!p.begin(&writer)) return fail();
        if (doc.losslessImages) p.setRenderHint(QPainter::LosslessImageRendering);
        for (int i = 0; i < doc.pageCount(); ++i) {
            if (i > 0) writer.newPage();
            paintPage(p, doc, i, writer.resolution());
        }
        if (!p.end()) return fail();
    }
    if (!appendPdfInfo(pdf, meta, error)) return {};
    return pdf;
}

bool writePdf(const Document& doc, const platform::DateiImOrdner& ziel, QString* error) {
    const auto fail = [&](const QString& why) {
        if (error) *error = QStringLiteral("Die PDF-Datei \"%1\" kann nicht geschrieben werden: %2").arg(ziel.pfad, why);
        return false;
    };
    if (!ziel.ok()) return fail(ziel.fehler);
    QString why;
    const QByteArray pdf = pdfData(doc, &why);
    if (pdf.isEmpty()) return fail(why);
    // Written beside the target under a name of its own and renamed once complete: a failed write leaves
    // no half file, and a reader of the old file never sees a half new one. It keeps the mode of the file it
    // replaces (a new one: the umask's), as every file written in a folder does.
    const bool ok = ziel.schreiben([&](QFile& f) { return f.write(pdf) == pdf.size(); }, &why);
    return ok || fail(why);
}

bool writePdf(const Document& doc, const QString& path, QString* error) {
    platform::DateiImOrdner ziel = platform::gewaehlteDatei(path);
    ziel.pfad = path;
    return writePdf(doc, ziel, error);
}

bool writePdf(const Report& report, const QString& path, QString* error) {
    return writePdf(layout(report), path, error);
}

bool writePdf(const Report& report, const platform::DateiImOrdner& ziel, QString* error) {
    return writePdf(layout(report), ziel, error);
}

} // namespace report
