#pragma once
#include "db/Connection.h"
#include "report/Format.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <deque>
#include <functional>
#include <optional>

class QPainter;

// A report form is a short declaration on this layer, for example a list:
//
//   report::Report r;
//   r.setTitle("Kartei-Liste").setAuthor("JYM GmbH");
//   r.title().height(12).text({0, 0, 0, 7}, firmName).bold().size(14);
//   r.columns({{"DokDat", "Datum", 25, report::Format::Date}, {"Text", "Text", 110},
//              {"Betrag", "Betrag", 30, report::Format::Amount}});
//   r.groupBy("LfdNr_VAKO001").sums({"Betrag"})
//       .header().height(6).text({0, 1, 0, 5}, [](const db::Row& row) { return row.str("Name1"); }).bold();
//   r.pageFooter().height(5).pageNumber({0, 0, 0, 5}).align(Qt::AlignRight);
//   r.setRows(conn.select(sql, values));
//   report::showPreview(r);              // or report::writePdf(r, path), report::print(layout(r), printer)

namespace report {

// What the value, picture and visibility functions of a band see. It is the row the band prints for, so a
// function may just as well take `const db::Row&`. `rows` are the rows the band stands for: the group's rows
// in group bands, the child rows in a sub-report, all rows in the title, page bands and summary.
struct Context : db::Row {
    int page = 1;
    db::Rows rows;
};

using TextFn = std::function<QString(const Context&)>;
using ImageFn = std::function<QImage(const Context&)>;
using Predicate = std::function<bool(const Context&)>;
using ColorFn = std::function<QColor(const Context&)>;
// Custom painting: the painter's unit is the millimetre, origin at the paper's corner; draw text with
// report::drawText (Text.h) so fonts keep their point size.
using PaintFn = std::function<void(QPainter& painter, const QRectF& rectMm, const Context& ctx)>;

class LayoutEngine;

// One thing printed in a band. Positions and sizes are millimetres from the band's top left corner (at the
// left margin). A width of 0 or less reaches to the right margin. A height of 0 or less: a text is as tall as
// it needs (it grows); a box or custom element reaches to the bottom of the band, however far the band grew.
// No text loses a character: one that needs more lines than its box holds grows as if told to, a single
// line wider than its box is set smaller until it fits, and what lies below a text that grew past its box
// (overlapping it left to right) moves down with it. Only an element marked `excerpt` shows what fits.
// Texts side by side whose boxes touch, come closer than a millimetre or overlap keep a millimetre between
// them at any width (each keeps its half free at that side). A letter a bold or italic face lacks prints in
// the upright face of its family.
class Element {
public:
    Element& font(const QFont& f);
    Element& size(qreal points);
    Element& bold(bool on = true);
    Element& italic(bool on = true);
    Element& underline(bool on = true);
    Element& align(Qt::Alignment a);
    Element& color(const QColor& c);
    Element& background(const QColor& c);
    Element& background(ColorFn fn);          // per row; an invalid colour draws none
    Element& frame(qreal widthMm = 0.2);
    Element& padding(qreal mm);
    // Text: the element grows with its text (word-wrapped) and may break across pages between lines.
    Element& grow(bool on = true);
    Element& singleLine();                    // no wrapping; a line wider than its box is set smaller
    Element& excerpt();                       // shows what fits into its box and no more (a note's first lines)
    Element& keepAspect(bool on);             // pictures: true (default) keeps the aspect inside the box
    Element& visibleIf(Predicate p);

private:
    friend class Band;
    friend class LayoutEngine;
    friend class Report;
    enum class Kind { Text, Picture, PictureFile, Line, Box, Custom };

    Kind kind_ = Kind::Text;
    QRectF rect_;
    QLineF line_;
    TextFn text_;
    bool rich_ = false;
    bool pageFields_ = false;
    ImageFn image_;
    TextFn path_;
    PaintFn paint_;
    std::optional<QFont> font_;
    std::optional<qreal> size_;
    std::optional<bool> bold_, italic_, underline_;
    Qt::Alignment align_ = Qt::AlignLeft | Qt::AlignTop;
    QColor color_ = Qt::black;
    ColorFn background_;
    qreal frame_ = 0;
    qreal padding_ = 0;
    bool grow_ = false;
    bool wrap_ = true;
    bool excerpt_ = false;
    bool keepAspect_ = true;
    Predicate visible_;
};

// A horizontal strip of elements. Its height is the designed height or, when a growing text needs more,
// as much as that text needs. Elements paint in the order they were declared (declare shading first).
// Text and visibility functions may be asked more than once while pages are laid out, so they should not
// change state. Picture functions are asked exactly once per printed band, which is where a report may
// remember what it printed (reset in Report::onNewPage). Custom paint functions run whenever the page is
// drawn (each preview zoom, print, PDF) and should only paint.
class Band {
public:
    Band& height(qreal mm);
    Band& visibleIf(Predicate p);
    Band& fromPage(int page);                 // shown on this page and after (page header: 2)
    // On (default): a band that does not fit the rest of the page starts on the next one when it fits
    // there whole; off: it fills the page and goes on on the next. Taller than a page: it always breaks.
    Band& keepTogether(bool on);
    // Runs once for each time the band is printed, after its page is chosen and before its elements are
    // asked for their values: the place for a band handler that works out what the row prints (a count, a
    // picture that is not repeated on the page). Heights measured ahead (keeping a group together, a
    // header kept with its first row) do not run it, so what it sets should not change the band's height.
    Band& beforePrint(std::function<void(const Context&)> fn);

    Element& text(const QRectF& mm, const QString& text);
    Element& text(const QRectF& mm, TextFn fn);
    Element& field(const QRectF& mm, const QString& name, Format format = Format::Auto, int decimals = 2);
    Element& richText(const QRectF& mm, TextFn html);
    // Sum of a field over the band's rows, exact (platform::Decimal); a value that is no number counts 0.
    Element& sum(const QRectF& mm, const QString& name, Format format = Format::Amount, int decimals = 2);
    Element& count(const QRectF& mm);
    // "{page}" and "{pages}" are replaced once the page count is known.
    Element& pageNumber(const QRectF& mm, const QString& pattern = QStringLiteral("Seite {page} von {pages}"));
    Element& picture(const QRectF& mm, const QImage& image);
    Element& picture(const QRectF& mm, ImageFn fn);
    // A picture file read when the page is drawn (a missing or unreadable file leaves the box empty).
    Element& pictureFile(const QRectF& mm, TextFn path);
    Element& rule(qreal yMm, qreal widthMm = 0.3);   // across the whole band
    Element& line(const QLineF& mm, qreal widthMm = 0.3);
    Element& box(const QRectF& mm, qreal frameMm = 0.2);
    Element& shade(const QRectF& mm, const QColor& color);
    Element& custom(const QRectF& mm, PaintFn fn);

    bool isEmpty() const { return elements_.empty() && height_ <= 0; }

private:
    friend class LayoutEngine;
    friend class Report;
    Element& add(Element e);

    qreal height_ = 0;
    Predicate visible_;
    std::function<void(const Context&)> beforePrint_;
    bool keepTogether_ = true;
    std::deque<Element> elements_;
};

// A column of a list report: the detail prints the field, the column header the caption.
struct Column {
    QString field;
    QString caption;
    qreal width = 20;                  // mm
    Format format = Format::Auto;
    int decimals = 2;                  // Format::Number
    Qt::Alignment align = {};          // default: right for numbers and amounts, left otherwise
};

// Rows with the same key in a row form a group: header before, footer after.
class Group {
public:
    Band& header() { return header_; }
    Band& footer() { return footer_; }
    Group& newPage(bool on = true);          // each group starts on a new page
    Group& keepTogether(bool on = true);     // a group that fits on a page is not broken
    // A footer line with the sums of these columns (Report::columns), under them, and `label` in front.
    Group& sums(const QStringList& fields, const QString& label = QStringLiteral("Summe"));

private:
    friend class Report;
    friend class LayoutEngine;
    std::function<QString(const db::Row&)> key_;
    Band header_, footer_;
    bool newPage_ = false;
    bool keepTogether_ = false;
    QStringList sums_;
    QString sumLabel_;
};

// Bands printed after each detail row: once with the row itself, or once per child row of the row.
class SubReport {
public:
    using RowsFn = std::function<db::Rows(const db::Row& parent)>;
    SubReport& rows(RowsFn fn);
    // The child rows whose `childKey` equals the parent row's `parentKey` (matched once, in one pass).
    SubReport& rows(const db::Rows& children, const QString& childKey, const QString& parentKey);
    Band& header() { return header_; }   // before the first child (context: parent row, the children)
    Band& detail() { return detail_; }   // per child (without a row source: once with the parent row)
    Band& footer() { return footer_; }   // after the last child (context: parent row, the children)

private:
    friend class LayoutEngine;
    RowsFn rows_;
    Band header_, detail_, footer_;
};

// A banded report over explicit rows. Page 1 starts with the title, then every page has the page header,
// the column header, the bands of groups, rows and sub-reports, and the page footer at its bottom; the
// summary follows the last row.
class Report {
public:
    Report();

    Report& setTitle(const QString& title);       // PDF title and print job name
    Report& setAuthor(const QString& author);
    Report& setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation = QPageLayout::Portrait);
    Report& setMargins(const QMarginsF& mm);
    Report& setMargins(qreal mm);
    Report& setFont(const QFont& font);           // default for every text
    // Pictures at the size they have (not thinned for their box), stored without loss in a PDF: a finer
    // print and much larger files.
    Report& setLosslessPictures(bool on);

    // Called as each page begins, before any of its bands: the place to reset what a report remembers
    // per page (a picture printed once per page, say).
    Report& onNewPage(std::function<void(int page)> fn);

    Report& setRows(const db::Rows& rows);
    Report& setRows(const QList<QVariantMap>& rows);

    Band& title() { return title_; }
    Band& pageHeader() { return pageHeader_; }
    Band& columnHeader() { return columnHeader_; }
    Band& detail() { return detail_; }
    Band& pageFooter() { return pageFooter_; }
    Band& summary() { return summary_; }
    Group& groupBy(const QString& field);         // outer groups first
    Group& groupBy(std::function<QString(const db::Row&)> key);
    SubReport& subReport();

    // Declares the columns of a list (once): the column header gets the captions in a frame, the detail
    // the fields, word-wrapped and growing. Own elements may be added to both bands after.
    Report& columns(const QList<Column>& columns);
    // A summary line with the sums of these columns over all rows.
    Report& totals(const QStringList& fields, const QString& label = QStringLiteral("Gesamt"));
    // Where a declared column sits (x and width), for own elements aligned with it.
    QRectF columnRect(const QString& field, qreal y = 0, qreal height = 5) const;

    QString titleText() const { return title_text_; }
    QString author() const { return author_; }
    QPageSize pageSize() const { return QPageSize(pageSize_); }
    QPageLayout::Orientation orientation() const { return orientation_; }
    QSizeF paperMm() const;                      // oriented
    QMarginsF margins() const { return margins_; }
    qreal bodyWidth() const;
    QFont font() const { return font_; }
    const db::Rows& rows() const { return rows_; }

private:
    friend class LayoutEngine;
    const Column* findColumn(const QString& field) const;
    void addSumLine(Band& band, const QStringList& fields, const QString& label) const;

    QString title_text_, author_;
    QPageSize::PageSizeId pageSize_ = QPageSize::A4;
    QPageLayout::Orientation orientation_ = QPageLayout::Portrait;
    QMarginsF margins_{6.35, 6.35, 6.35, 6.35};
    QFont font_;
    bool losslessPictures_ = false;
    db::Rows rows_;
    Band title_, pageHeader_, columnHeader_, detail_, pageFooter_, summary_;
    std::deque<Group> groups_;
    std::deque<SubReport> subReports_;
    QList<Column> columns_;
    QStringList totals_;
    QString totalsLabel_;
    std::function<void(int)> onNewPage_;
};

// Rows handed in as maps, as a report reads them. A field name that repeats in a row of the database gets
// "_1", "_2" for its second and third occurrence, as the report forms address them.
db::Rows rowsFromMaps(const QList<QVariantMap>& maps);
db::Rows withDistinctNames(const db::Rows& rows);

} // namespace report
