#include "report/Text.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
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

// A letter the styled face lacks is set in the nearest face of its family that has it: an italic or bold
// face may lack letters its upright face has (an oblique without Arabic), and the system's own fallback
// asks the same family in the same style again, which prints empty boxes.
struct Substitute {
    int start = 0, length = 0;
    QFont font;
};

std::vector<Substitute> substitutes(const QString& text, const QFont& font) {
    std::vector<Substitute> out;
    std::vector<QFont> faces;
    if (font.italic()) faces.push_back(font), faces.back().setItalic(false);
    if (font.weight() != QFont::Normal) {
        faces.push_back(font), faces.back().setWeight(QFont::Normal);
        if (font.italic()) faces.push_back(faces.back()), faces.back().setItalic(false);
    }
    if (faces.empty()) return out;
    const QFontMetricsF own(font, referenceDevice());
    std::vector<QFontMetricsF> theirs;
    for (const QFont& f : faces) theirs.emplace_back(f, referenceDevice());
    int last = -1;
    for (int i = 0; i < text.size();) {
        char32_t u = text[i].unicode();
        int n = 1;
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            u = QChar::surrogateToUcs4(text[i], text[i + 1]), n = 2;
        int pick = -1;
        // letters only: spaces and marks of layout stay in the styled face
        if (u >= 0x80 && !QChar::isSpace(u) && QChar::category(u) != QChar::Other_Format && !own.inFontUcs4(u))
            for (size_t k = 0; k < theirs.size() && pick < 0; ++k)
                if (theirs[k].inFontUcs4(u)) pick = int(k);
        if (pick >= 0) {
            if (pick == last && out.back().start + out.back().length == i) out.back().length += n;
            else out.push_back({i, n, faces[size_t(pick)]});
        }
        last = pick;
        i += n;
    }
    return out;
}

void substituteMissing(QTextLayout& layout, const QFont& font) {
    QList<QTextLayout::FormatRange> ranges;
    for (const Substitute& s : substitutes(layout.text(), font)) {
        QTextLayout::FormatRange r;
        r.start = s.start;
        r.length = s.length;
        r.format.setFont(s.font);
        ranges.append(r);
    }
    if (!ranges.isEmpty()) layout.setFormats(ranges);
}

void substituteMissing(QTextDocument& doc) {
    std::vector<Substitute> all;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (!f.isValid()) continue;
            for (Substitute s : substitutes(f.text(), f.charFormat().font().resolve(doc.defaultFont()))) {
                s.start += f.position();
                all.push_back(s);
            }
        }
    for (const Substitute& s : all) {
        QTextCursor c(&doc);
        c.setPosition(s.start);
        c.setPosition(s.start + s.length, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontItalic(s.font.italic());
        format.setFontWeight(s.font.weight());
        c.mergeCharFormat(format);
    }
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
    substituteMissing(*doc_);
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
        substituteMissing(*tl, font);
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
            // where the line's alignment puts it, not where the line begins
            const QRectF r = line.naturalTextRect().translated(tl->position());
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

std::shared_ptr<const TextBlock> fitLine(TextStyle& style, qreal widthMm, const LayOut& layOut) {
    constexpr qreal kEps = 0.01;   // mm
    std::shared_ptr<const TextBlock> block = layOut(style);
    for (int i = 0; i < 8; ++i) {
        const qreal wide = block->extent().width();
        if (wide <= widthMm + kEps || style.font.pointSizeF() <= 0) break;
        style.font.setPointSizeF(style.font.pointSizeF() * widthMm / wide * (i == 0 ? 0.995 : 0.97));
        block = layOut(style);
    }
    return block;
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
