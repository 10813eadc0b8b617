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

namespace {

QFont unshaped(const TextStyle& style) {
    // No ligatures: the PDF's text stays searchable and copyable letter by letter ("fi", not one sign).
    QFont font = style.font;
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    return font;
}

QTextOption optionOf(const TextStyle& style) {
    QTextOption option(style.align & Qt::AlignHorizontal_Mask);
    option.setWrapMode(style.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

// Signs a text document turns into breaks of its own.
bool plainSeparatorsOnly(const QString& text) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r') || u == 0x2028 || u == 0x2029) return false;
    }
    return true;
}

} // namespace

TextBlock::TextBlock(const QString& text, const TextStyle& style, qreal widthMm)
    : text_(text), color_(style.color), rich_(style.rich) {
    const qreal width = mmToRef(std::max<qreal>(widthMm, 0.1));
    if (!style.rich && layPlain(style, width)) return;
    paragraphs_.clear();
    doc_ = std::make_unique<QTextDocument>();
    doc_->documentLayout()->setPaintDevice(referenceDevice());
    doc_->setDocumentMargin(0);
    doc_->setDefaultFont(unshaped(style));
    doc_->setDefaultTextOption(optionOf(style));
    if (style.rich)
        doc_->setHtml(text);
    else
        doc_->setPlainText(text);
    doc_->setTextWidth(width);
    heightRef_ = doc_->size().height();
}

// The lines as a text document places them: paragraphs one below the other, leading included.
bool TextBlock::layPlain(const TextStyle& style, qreal widthRef) {
    if (!plainSeparatorsOnly(text_)) return false;
    QString plain = text_;
    plain.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    const QFont font = unshaped(style);
    const QTextOption option = optionOf(style);
    qreal y = 0;
    for (const QString& paragraph : plain.split(QLatin1Char('\n'))) {
        auto tl = std::make_unique<QTextLayout>(paragraph, font, referenceDevice());
        tl->setTextOption(option);
        tl->setCacheEnabled(true);
        tl->setPosition(QPointF(0, y));
        tl->beginLayout();
        qreal h = 0;
        for (QTextLine line = tl->createLine(); line.isValid(); line = tl->createLine()) {
            line.setLineWidth(widthRef);
            line.setLeadingIncluded(true);
            line.setPosition(QPointF(0, h));
            h += line.height();
            if (style.wrap && line.naturalTextWidth() > widthRef) {
                tl->endLayout();
                return false;
            }
        }
        tl->endLayout();
        y += h;
        paragraphs_.push_back(std::move(tl));
    }
    heightRef_ = y;
    return true;
}

TextBlock::~TextBlock() = default;
TextBlock::TextBlock(TextBlock&&) noexcept = default;

qreal TextBlock::height() const { return refToMm(heightRef_); }

namespace {

template <typename Fn>
void eachLayout(const QTextDocument* doc, const std::vector<std::unique_ptr<QTextLayout>>& paragraphs, Fn fn) {
    if (!doc) {
        for (const auto& tl : paragraphs) fn(tl.get());
        return;
    }
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        if (const QTextLayout* tl = b.layout()) fn(tl);
}

} // namespace

std::vector<std::pair<qreal, qreal>> TextBlock::lines() const {
    std::vector<std::pair<qreal, qreal>> out;
    eachLayout(doc_.get(), paragraphs_, [&](const QTextLayout* tl) {
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const qreal top = tl->position().y() + line.y();
            out.emplace_back(refToMm(top), refToMm(top + line.height()));
        }
    });
    return out;
}

QRectF TextBlock::extent() const {
    if (rich_) return {};
    QRectF out;
    eachLayout(doc_.get(), paragraphs_, [&](const QTextLayout* tl) {
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const QRectF r(tl->position().x() + line.x(), tl->position().y() + line.y(), line.naturalTextWidth(), line.height());
            out = out.isNull() ? r : out.united(r);
        }
    });
    return QRectF(refToMm(out.x()), refToMm(out.y()), refToMm(out.width()), refToMm(out.height()));
}

void TextBlock::paint(QPainter& painter, const QPointF& topLeftMm, qreal fromMm, qreal toMm) const {
    const QPointF at(mmToRef(topLeftMm.x()), mmToRef(topLeftMm.y()));
    const qreal from = mmToRef(fromMm) - 0.5, to = mmToRef(toMm) + 0.5;
    if (rich_) {
        // Rich text keeps its lists and tables. The layout draws every line that touches the clip, so the
        // clip stays a dot inside the slice: the line ending where the page begins is not drawn again.
        painter.save();
        painter.translate(at);
        const QRectF clip(-mmToRef(1), from + 1, doc_->textWidth() + mmToRef(2), to - from - 2);
        painter.setClipRect(clip, Qt::IntersectClip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.clip = clip;
        ctx.palette.setColor(QPalette::Text, color_);
        doc_->documentLayout()->draw(&painter, ctx);
        painter.restore();
        return;
    }
    // Line by line, whole lines only: a line that went on to the next page is not also written on this
    // one, and a box of fixed height shows no half line below its first. The lines are placed by offset,
    // not by moving the painter: a PDF writes every change of the painter's state into the page.
    if (const QPen pen(color_); painter.pen() != pen) painter.setPen(pen);
    bool first = true;
    eachLayout(doc_.get(), paragraphs_, [&](const QTextLayout* tl) {
        for (int i = 0; i < tl->lineCount(); ++i) {
            const QTextLine line = tl->lineAt(i);
            const qreal top = tl->position().y() + line.y();
            if (top < from || top >= to || (!first && top + line.height() > to)) continue;
            line.draw(&painter, at + tl->position());
            first = false;
        }
    });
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
