#include "report/Report.h"

#include "platform/Decimal.h"

#include <QSqlField>
#include <QSqlRecord>
#include <stdexcept>

namespace report {

// ---- Element -------------------------------------------------------------------------------------------

Element& Element::font(const QFont& f) { font_ = f; return *this; }
Element& Element::size(qreal points) { size_ = points; return *this; }
Element& Element::bold(bool on) { bold_ = on; return *this; }
Element& Element::italic(bool on) { italic_ = on; return *this; }
Element& Element::underline(bool on) { underline_ = on; return *this; }
Element& Element::align(Qt::Alignment a) { align_ = a; return *this; }
Element& Element::color(const QColor& c) { color_ = c; return *this; }
Element& Element::background(const QColor& c) {
    background_ = [c](const Context&) { return c; };
    return *this;
}
Element& Element::background(ColorFn fn) { background_ = std::move(fn); return *this; }
Element& Element::frame(qreal widthMm) { frame_ = widthMm; return *this; }
Element& Element::padding(qreal mm) { padding_ = mm; return *this; }
Element& Element::grow(bool on) { grow_ = on; return *this; }
Element& Element::singleLine() { wrap_ = false; return *this; }
Element& Element::excerpt() { excerpt_ = true; return *this; }
Element& Element::keepAspect(bool on) { keepAspect_ = on; return *this; }
Element& Element::visibleIf(Predicate p) { visible_ = std::move(p); return *this; }

// ---- Band ----------------------------------------------------------------------------------------------

Band& Band::height(qreal mm) { height_ = mm; return *this; }
Band& Band::visibleIf(Predicate p) { visible_ = std::move(p); return *this; }
Band& Band::fromPage(int page) {
    return visibleIf([page](const Context& c) { return c.page >= page; });
}
Band& Band::keepTogether(bool on) { keepTogether_ = on; return *this; }
Band& Band::beforePrint(std::function<void(const Context&)> fn) { beforePrint_ = std::move(fn); return *this; }

Element& Band::add(Element e) {
    elements_.push_back(std::move(e));
    return elements_.back();
}

Element& Band::text(const QRectF& mm, const QString& text) {
    return this->text(mm, [text](const Context&) { return text; });
}

Element& Band::text(const QRectF& mm, TextFn fn) {
    Element e;
    e.rect_ = mm;
    e.text_ = std::move(fn);
    return add(std::move(e));
}

Element& Band::field(const QRectF& mm, const QString& name, Format format, int decimals) {
    Element& e = text(mm, [name, format, decimals](const Context& c) { return formatField(c, name, format, decimals); });
    // a number broken over two lines reads as two numbers: it is set smaller instead
    if (format == Format::Amount || format == Format::Number || format == Format::Integer)
        e.align(Qt::AlignRight | Qt::AlignTop).singleLine();
    return e;
}

Element& Band::richText(const QRectF& mm, TextFn html) {
    Element& e = text(mm, std::move(html));
    e.rich_ = true;
    return e;
}

Element& Band::sum(const QRectF& mm, const QString& name, Format format, int decimals) {
    const int scale = sumScale(format, decimals);
    Element& e = text(mm, [name, format, decimals, scale](const Context& c) {
        platform::Decimal total;
        for (const db::Row& row : c.rows) {
            try {
                total += platform::Decimal::fromDb(row.value(name), scale);
            } catch (const std::invalid_argument&) {
                // text that is no number adds nothing
            }
        }
        if (format == Format::Amount) return germanAmount(total);
        if (format == Format::Number) return total.toGerman(decimals);
        return total.toString();
    });
    return e.align(Qt::AlignRight | Qt::AlignTop).singleLine();
}

Element& Band::count(const QRectF& mm) {
    return text(mm, [](const Context& c) { return QString::number(c.rows.size()); });
}

Element& Band::pageNumber(const QRectF& mm, const QString& pattern) {
    Element& e = text(mm, pattern);
    e.pageFields_ = true;
    return e.singleLine();
}

Element& Band::picture(const QRectF& mm, const QImage& image) {
    return picture(mm, [image](const Context&) { return image; });
}

Element& Band::picture(const QRectF& mm, ImageFn fn) {
    Element e;
    e.kind_ = Element::Kind::Picture;
    e.rect_ = mm;
    e.image_ = std::move(fn);
    return add(std::move(e));
}

Element& Band::pictureFile(const QRectF& mm, TextFn path) {
    Element e;
    e.kind_ = Element::Kind::PictureFile;
    e.rect_ = mm;
    e.path_ = std::move(path);
    return add(std::move(e));
}

Element& Band::rule(qreal yMm, qreal widthMm) {
    Element e;
    e.kind_ = Element::Kind::Line;
    e.rect_ = QRectF(0, yMm, 0, 0);   // width resolved to the band's width
    e.frame_ = widthMm;
    return add(std::move(e));
}

Element& Band::line(const QLineF& mm, qreal widthMm) {
    Element e;
    e.kind_ = Element::Kind::Line;
    e.line_ = mm;
    e.rect_ = QRectF(mm.p1(), mm.p2()).normalized();
    e.frame_ = widthMm;
    return add(std::move(e));
}

Element& Band::box(const QRectF& mm, qreal frameMm) {
    Element e;
    e.kind_ = Element::Kind::Box;
    e.rect_ = mm;
    e.frame_ = frameMm;
    return add(std::move(e));
}

Element& Band::shade(const QRectF& mm, const QColor& color) {
    return box(mm, 0).background(color);
}

Element& Band::custom(const QRectF& mm, PaintFn fn) {
    Element e;
    e.kind_ = Element::Kind::Custom;
    e.rect_ = mm;
    e.paint_ = std::move(fn);
    return add(std::move(e));
}

// ---- Group, SubReport ----------------------------------------------------------------------------------

Group& Group::newPage(bool on) { newPage_ = on; return *this; }
Group& Group::keepTogether(bool on) { keepTogether_ = on; return *this; }
Group& Group::sums(const QStringList& fields, const QString& label) {
    sums_ = fields;
    sumLabel_ = label;
    return *this;
}

SubReport& SubReport::rows(RowsFn fn) { rows_ = std::move(fn); return *this; }

SubReport& SubReport::rows(const db::Rows& children, const QString& childKey, const QString& parentKey) {
    auto byKey = std::make_shared<QHash<QString, db::Rows>>();
    for (const db::Row& child : children) (*byKey)[child.str(childKey)].append(child);
    return rows([byKey, parentKey](const db::Row& parent) { return byKey->value(parent.str(parentKey)); });
}

// ---- Report --------------------------------------------------------------------------------------------

Report::Report() {
    font_ = QFont(QStringLiteral("DejaVu Sans"));
    font_.setPointSizeF(9);
}

Report& Report::setTitle(const QString& title) { title_text_ = title; return *this; }
Report& Report::setAuthor(const QString& author) { author_ = author; return *this; }
Report& Report::setLosslessPictures(bool on) { losslessPictures_ = on; return *this; }
Report& Report::setPage(QPageSize::PageSizeId size, QPageLayout::Orientation orientation) {
    pageSize_ = size;
    orientation_ = orientation;
    return *this;
}
Report& Report::setMargins(const QMarginsF& mm) { margins_ = mm; return *this; }
Report& Report::setMargins(qreal mm) { return setMargins(QMarginsF(mm, mm, mm, mm)); }
Report& Report::setFont(const QFont& font) { font_ = font; return *this; }
Report& Report::onNewPage(std::function<void(int)> fn) { onNewPage_ = std::move(fn); return *this; }
Report& Report::setRows(const db::Rows& rows) { rows_ = withDistinctNames(rows); return *this; }
Report& Report::setRows(const QList<QVariantMap>& rows) { rows_ = rowsFromMaps(rows); return *this; }

Group& Report::groupBy(const QString& field) {
    return groupBy([field](const db::Row& row) { return row.str(field); });
}

Group& Report::groupBy(std::function<QString(const db::Row&)> key) {
    groups_.emplace_back();
    groups_.back().key_ = std::move(key);
    return groups_.back();
}

SubReport& Report::subReport() {
    subReports_.emplace_back();
    return subReports_.back();
}

QSizeF Report::paperMm() const {
    const QSizeF s = QPageSize(pageSize_).size(QPageSize::Millimeter);
    return orientation_ == QPageLayout::Landscape ? s.transposed() : s;
}

qreal Report::bodyWidth() const { return paperMm().width() - margins_.left() - margins_.right(); }

namespace {
constexpr qreal kHeaderHeight = 6;
constexpr qreal kRowHeight = 5;
constexpr qreal kCellPadding = 0.7;

Qt::Alignment columnAlign(const Column& c) {
    if (c.align) return c.align;
    const bool numeric = c.format == Format::Amount || c.format == Format::Number || c.format == Format::Integer;
    return (numeric ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop;
}
} // namespace

Report& Report::columns(const QList<Column>& columns) {
    columns_ = columns;
    qreal total = 0;
    for (const Column& c : columns) total += c.width;
    columnHeader_.height(kHeaderHeight);
    columnHeader_.box({0, 0, total, kHeaderHeight});
    detail_.height(kRowHeight);
    qreal x = 0;
    for (const Column& c : columns) {
        const Qt::Alignment h = columnAlign(c) & Qt::AlignHorizontal_Mask;
        columnHeader_.text({x, 0, c.width, kHeaderHeight}, c.caption).bold().padding(kCellPadding)
            .align(h | Qt::AlignVCenter).singleLine();
        detail_.field({x, 0, c.width, kRowHeight}, c.field, c.format, c.decimals).align(columnAlign(c))
            .padding(kCellPadding).grow();
        x += c.width;
    }
    return *this;
}

Report& Report::totals(const QStringList& fields, const QString& label) {
    totals_ = fields;
    totalsLabel_ = label;
    return *this;
}

const Column* Report::findColumn(const QString& field) const {
    for (const Column& c : columns_)
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

QRectF Report::columnRect(const QString& field, qreal y, qreal height) const {
    qreal x = 0;
    for (const Column& c : columns_) {
        if (c.field.compare(field, Qt::CaseInsensitive) == 0) return QRectF(x, y, c.width, height);
        x += c.width;
    }
    throw std::invalid_argument("report: no column " + field.toStdString());
}

// A rule over the sum columns, the sums beneath it, and the label left of the first of them.
void Report::addSumLine(Band& band, const QStringList& fields, const QString& label) const {
    if (fields.isEmpty()) return;
    qreal top = band.height_;
    for (const Element& e : band.elements_) top = std::max(top, e.rect_.bottom());
    qreal firstX = bodyWidth();
    for (const QString& f : fields) {
        const Column* c = findColumn(f);
        if (!c) throw std::invalid_argument("report: no column " + f.toStdString());
        const QRectF r = columnRect(f, top + 0.5, kRowHeight);
        band.line(QLineF(r.left(), top + 0.3, r.right(), top + 0.3), 0.2);
        const Format format = c->format == Format::Auto || c->format == Format::Text ? Format::Amount : c->format;
        band.sum(r, c->field, format, c->decimals).padding(kCellPadding).bold().grow();
        firstX = std::min(firstX, r.left());
    }
    if (!label.isEmpty() && firstX > 0)
        band.text({0, top + 0.5, firstX, kRowHeight}, label).padding(kCellPadding).bold().grow();
    band.height(top + 0.5 + kRowHeight);
}

// ---- rows ----------------------------------------------------------------------------------------------

db::Rows rowsFromMaps(const QList<QVariantMap>& maps) {
    db::Rows rows;
    rows.reserve(maps.size());
    for (const QVariantMap& m : maps) {
        QSqlRecord rec;
        for (auto it = m.begin(); it != m.end(); ++it) {
            QSqlField f(it.key(), it.value().metaType());
            f.setValue(it.value());
            rec.append(f);
        }
        rows.append(db::Row(rec));
    }
    return rows;
}

namespace {
bool hasRepeatedName(const QSqlRecord& rec) {
    for (int i = 1; i < rec.count(); ++i)
        if (rec.indexOf(rec.fieldName(i)) != i) return true;
    return false;
}
} // namespace

db::Rows withDistinctNames(const db::Rows& rows) {
    if (rows.isEmpty() || !hasRepeatedName(rows.first().record())) return rows;
    db::Rows out;
    out.reserve(rows.size());
    for (const db::Row& row : rows) {
        QSqlRecord rec = row.record();
        QHash<QString, int> seen;
        for (int i = 0; i < rec.count(); ++i) {
            QSqlField f = rec.field(i);
            const int n = seen[f.name().toLower()]++;
            if (n > 0) {
                f.setName(f.name() + QLatin1Char('_') + QString::number(n));
                rec.replace(i, f);
            }
        }
        out.append(db::Row(rec));
    }
    return out;
}

} // namespace report
