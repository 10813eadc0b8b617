#include "report/Text.h"

#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <algorithm>

namespace report {

QPaintDevice* referenceDevice() {
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dotsPerMeter = qRound(kRefDpi / 0.0254);
        img.setDotsPerMeterX(dotsPerMeter);
        img.setDotsPerMeterY(dotsPerMeter);
        return img;
    }();
    return &device;
}

TextBlock::TextBlock(const QString& text, const TextStyle& style, qreal widthMm)
    : doc_(std::make_unique<QTextDocument>()), color_(style.color), rich_(style.rich) {
    doc_->documentLayout()->setPaintDevice(referenceDevice());
    doc_->setDocumentMargin(0);
    // No ligatures: the PDF's text stays searchable and copyable letter by letter ("fi", not one sign).
    QFont font = style.font;
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    doc_->setDefaultFont(font);
    QTextOption option(style.align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(style.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    doc_->setDefaultTextOption(option);
    if (style.rich)
        doc_->setHtml(text);
    else
        doc_->setPlainText(text);
    doc_->setTextWidth(mmToRef(std::max<qreal>(widthMm, 0.1)));
}

TextBlock::~TextBlock() = default;
TextBlock::TextBlock(TextBlock&&) noexcept = default;

qreal TextBlock::height() const { return refToMm(doc_->size().height()); }

std::vector<std::pair<qreal, qreal>> TextBlock::lines() const {
    std::vector<std::pair<qreal, qreal>> out;
    for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
        const QTextLayout* tl = b.layout();
        if (!tl) continue;
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const qreal top = tl->position().y() + line.y();
            out.emplace_back(refToMm(top), refToMm(top + line.height()));
        }
    }
    return out;
}

void TextBlock::paint(QPainter& painter, const QPointF& topLeftMm, qreal fromMm, qreal toMm) const {
    painter.save();
    painter.translate(mmToRef(topLeftMm.x()), mmToRef(topLeftMm.y()));
    const qreal from = mmToRef(fromMm) - 0.5, to = mmToRef(toMm) + 0.5;
    if (rich_) {
        // Rich text keeps its lists and tables. The layout draws every line that touches the clip, so the
        // clip stays a dot inside the slice: the line ending where the page begins is not drawn again.
        const QRectF clip(-mmToRef(1), from + 1, doc_->textWidth() + mmToRef(2), to - from - 2);
        painter.setClipRect(clip, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        ctx.palette.setColor(QPalette::Text, color_);
        doc_->documentLayout()->draw(&painter, ctx);
    } else {
        // Line by line, whole lines only: a line that went on to the next page is not also written on this
        // one, and a box of fixed height shows no half line below its first.
        painter.setPen(color_);
        bool first = true;
        for (QTextBlock b = doc_->begin(); b.isValid(); b = b.next()) {
            const QTextLayout* tl = b.layout();
            if (!tl) continue;
            for (int i = 0; i < tl->lineCount(); ++i) {
                const QTextLine line = tl->lineAt(i);
                const qreal top = tl->position().y() + line.y();
                if (top < from || top >= to || (!first && top + line.height() > to)) continue;
                line.draw(&painter, tl->position());
                first = false;
            }
        }
    }
    painter.restore();
}

void drawText(QPainter& painter, const QRectF& rectMm, const QString& text, const QFont& font, Qt::Alignment align) {
    TextStyle style;
    style.font = font;
    style.align = align;
    const TextBlock block(text, style, rectMm.width());
    painter.save();
    painter.scale(25.4 / kRefDpi, 25.4 / kRefDpi);
    block.paint(painter, rectMm.topLeft(), 0, rectMm.height());
    painter.restore();
}

} // namespace report
