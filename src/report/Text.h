#pragma once
#include <QColor>
#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QPainter;
class QPaintDevice;
class QTextDocument;
class QTextLayout;

namespace report {

// Text is laid out once for a fixed reference resolution, so every output (preview, printer, PDF) breaks
// lines and pages alike; painters are scaled from reference dots to their device.
constexpr qreal kRefDpi = 1200;
constexpr qreal mmToRef(qreal mm) { return mm * kRefDpi / 25.4; }
constexpr qreal refToMm(qreal dots) { return dots * 25.4 / kRefDpi; }
QPaintDevice* referenceDevice();

struct TextStyle {
    QFont font;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop;
    bool wrap = true;
    bool rich = false;   // HTML
    QColor color = Qt::black;
};

// A text laid out to a width (mm), with the positions of its lines so that a page break falls between them.
class TextBlock {
public:
    TextBlock(const QString& text, const TextStyle& style, qreal widthMm);
    ~TextBlock();
    TextBlock(TextBlock&&) noexcept;

    const QString& text() const { return text_; }
    qreal height() const;                                   // mm
    std::vector<std::pair<qreal, qreal>> lines() const;      // top and bottom of each line, mm
    // What the lines of plain text cover, mm from the text's top left; empty for rich text.
    QRectF extent() const;
    // Paints the lines that lie within [fromMm, toMm) of the text, the text's top left at `topLeftMm`.
    // The painter's unit is the reference dot.
    void paint(QPainter& painter, const QPointF& topLeftMm, qreal fromMm, qreal toMm) const;

private:
    // Plain text is laid out paragraph by paragraph (a text document costs many times as much); rich
    // text, and a wrapped text with a word wider than its box, go through a text document, which breaks
    // such a word its own way.
    bool layPlain(const TextStyle& style, qreal widthRef);

    QString text_;
    std::unique_ptr<QTextDocument> doc_;
    std::vector<std::unique_ptr<QTextLayout>> paragraphs_;
    qreal heightRef_ = 0;
    QColor color_;
    bool rich_ = false;
};

// A single line wider than `widthMm` set smaller in `style` until it fits (glyphs do not scale quite evenly):
// the text as laid out at last. `layOut` lays the text out in a style, so a caller may keep what it laid out.
using LayOut = std::function<std::shared_ptr<const TextBlock>(const TextStyle&)>;
std::shared_ptr<const TextBlock> fitLine(TextStyle& style, qreal widthMm, const LayOut& layOut);

// For custom paint callbacks (painter unit millimetre): text wrapped into `rectMm`, cut at its bottom.
void drawText(QPainter& painter, const QRectF& rectMm, const QString& text, const QFont& font,
              Qt::Alignment align = Qt::AlignLeft | Qt::AlignTop);

} // namespace report
