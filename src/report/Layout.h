#pragma once
#include "report/Text.h"

#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace report {

class Report;

// One thing on a laid-out page; all positions in millimetres from the paper's top left corner.
struct DrawItem {
    enum class Kind { Text, Image, ImageFile, Fill, Frame, Line, Custom };
    Kind kind = Kind::Text;
    QRectF rect;            // Text: the whole text block (it may start on an earlier page)
    QRectF clip;            // what of it shows on this page, when `clipped`
    bool clipped = false;
    QString text;           // Text; ImageFile: the path
    TextStyle style;
    // The text as laid out, painted as it is while `text` is still the text it was laid out for.
    std::shared_ptr<const TextBlock> block;
    // A page number: `pattern` with "{page}" and "{pages}", filled in for the page and the document it is
    // painted in, so pages appended from another document count right.
    bool pageFields = false;
    QString pattern;
    QImage image;
    bool keepAspect = true;
    QColor color;
    qreal penMm = 0;
    QLineF line;
    std::function<void(QPainter&, const QRectF&)> paint;   // Custom, painter unit mm
};

struct Page {
    std::vector<DrawItem> items;
};

// A report laid out into pages, ready for any output.
struct Document {
    QString title;
    QString author;
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QSizeF paperMm;
    std::vector<Page> pages;
    bool losslessImages = false;   // PDF: pictures stored without loss (large files)

    int pageCount() const { return int(pages.size()); }
};

// Walks the rows of the report and lays out its bands; "{page}" and "{pages}" are filled in at the end,
// and again whenever a page is painted (see append).
Document layout(const Report& report);
// Puts the pages of `more` behind those of `doc`: page numbers count through the whole document.
void append(Document& doc, const Document& more);
// "{page}" and "{pages}" of a page-number pattern for page `index` (from 0) of `count`.
QString pageFieldText(const QString& pattern, int index, int count);

} // namespace report
