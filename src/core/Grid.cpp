/*
 * Feeds a table view from an SQL query without loading more rows than needed, and turns values
 * into cell text, alignment and check marks. A query enters through setQuery, run drops the cached
 * state, and rows then arrive in one of two ways: appended chunk by chunk to rows_, or, in random
 * access, counted first and read page by page into pages_ when a row is asked for. Sorting changes
 * the ORDER BY and reads again, as rows are never reordered in memory. Band field, chunk size and
 * access mode do not trigger a read themselves, so they belong before setQuery. Database failures
 * end up in error_ instead of leaving the model as exceptions.
 */
#include "core/Grid.h"

#include "core/WriteResult.h"
#include "report/Format.h"

#include <QFont>
#include <algorithm>
#include <limits>

namespace core {

// Numbers are tried first, so 1, -1 and "1" are checked and "0" is not. Text that is no number
// counts only as TRUE, J or X, in any case and with blanks around it; null is unchecked.
bool gridChecked(const QVariant& v) {
    if (v.isNull()) return false;
    bool isNumber = false;
    const double d = v.toString().trimmed().toDouble(&isNumber);
    if (isNumber) return d != 0;
    const QString t = v.toString().trimmed().toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("J") || t == QLatin1String("X");
}

Qt::Alignment gridAlignment(const GridColumn& c) {
    if (c.align) return c.align;
    // Integer is left out here, so whole numbers stand left unless the column sets its own align.
    const bool zahl = c.format == GridFormat::Amount || c.format == GridFormat::Number;
    return (zahl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QString gridText(const QVariant& v, const GridColumn& c) {
    if (v.isNull()) return {};
    if (c.blankZero) {
        bool ok = false;
        if (v.toString().trimmed().toDouble(&ok) == 0 && ok) return {};
    }
    switch (c.format) {
    case GridFormat::Text: return v.toString();
    case GridFormat::Date: return report::formatValue(v, report::Format::Date);
    case GridFormat::DateTime: return report::formatValue(v, report::Format::DateTime);
    case GridFormat::DateTimeSeconds: {
        const QDateTime dt = db::dateTimeOf(v);
        return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QString();
    }
    case GridFormat::Integer: return report::formatValue(v, report::Format::Integer);
    case GridFormat::Number: return report::formatValue(v, report::Format::Number, c.decimals);
    case GridFormat::Amount: return report::formatValue(v, report::Format::Amount);
    case GridFormat::Check: return gridChecked(v) ? QStringLiteral("X") : QString();
    }
    return v.toString();
}

QString gridOrder(const GridQuery& q, const QString& orderBy) {
    QString order = orderBy.isEmpty() ? q.orderBy : orderBy;
    // With order "BDat" and tie-break "Nr" the result is "BDat, Nr"; an empty order becomes "Nr"
    // alone, and an order already equal to the tie-break is not doubled.
    if (!q.tieBreak.isEmpty() && order != q.tieBreak) order += (order.isEmpty() ? QString() : QStringLiteral(", ")) + q.tieBreak;
    return order;
}

QString gridSql(const GridQuery& q, const QString& orderBy) {
    const QString order = gridOrder(q, orderBy);
    return order.isEmpty() ? q.sql : q.sql + QStringLiteral(" ORDER BY ") + order;
}

namespace {
// Dates band by the day, whatever time a driver adds.
bool sameBand(const QVariant& a, const QVariant& b) {
    // If just one side is a date the invalid QDate differs from the valid one, so a dated and an
    // empty row never share a band. Values that are both no dates are compared as they are.
    const QDate da = db::dateOf(a), dbb = db::dateOf(b);
    if (da.isValid() || dbb.isValid()) return da == dbb;
    return a == b;
}
} // namespace

// Only a reference to the connection is kept, so it must outlive the model.
GridModel::GridModel(db::Connection& c, QObject* parent) : QAbstractTableModel(parent), c_(c) {}

void GridModel::setColumns(QList<GridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    // A sort index beyond the new column list would make currentOrder read past its end; the list
    // then falls back to the query's own order at the next read.
    if (sortColumn_ >= columns_.size()) sortColumn_ = -1;
    endResetModel();
}

void GridModel::setStyleHook(GridStyleHook hook) {
    hook_ = std::move(hook);
    // Without rows index(-1, ...) would be invalid, so the repaint is announced only when there is
    // something to repaint.
    if (rowCount() > 0) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

QString GridModel::currentOrder() const {
    if (sortColumn_ < 0) return query_.orderBy;
    // Sorting column "Name" descending over a query ordered by "BDat" gives "Name DESC NULLS LAST,
    // BDat"; gridOrder adds the tie-break later.
    const GridColumn& c = columns_.at(sortColumn_);
    // empty values first, as SQLite sorts them ascending; PostgreSQL would put them last
    const QString by = (c.sortBy.isEmpty() ? c.field : c.sortBy) +
                       (sortOrder_ == Qt::DescendingOrder ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    // rows of equal value keep the list's own order: pages read by offset, and backwards, need one order
    return query_.orderBy.isEmpty() ? by : by + QStringLiteral(", ") + query_.orderBy;
}

// Starts the current query from nothing and emits no model signals, so the caller has to wrap it
// in a reset or, like refresh, announce the change itself.
bool GridModel::run(QString* error) {
    rows_.clear();
    bands_.clear();
    pages_.clear();
    total_.reset();
    anchorRow_ = -1;
    anchorReads_ = false;
    error_.clear();
    // Random access has nothing to fetch on demand, so it counts as at its end from the start;
    // canFetchMore then stays false and the view asks for pages through data.
    atEnd_ = random_;
    if (query_.sql.isEmpty()) {   // no query: no rows
        atEnd_ = true;
        total_ = 0;
    } else if (random_) {
        total();
    } else {
        readChunk(chunk_);
    }
    // A failed start leaves an empty list with a count of 0, so later calls to total do not repeat
    // the failing statement.
    if (!error_.isEmpty()) {
        rows_.clear();
        bands_.clear();
        total_ = 0;
    }
    if (error) *error = error_;
    return error_.isEmpty();
}

// Passing an empty anchor also drops the one of the previous query, whose conditions may name
// fields the new query lacks.
bool GridModel::setQuery(const GridQuery& q, QString* error) { return setQuery(q, GridAnchor(), error); }

bool GridModel::setQuery(const GridQuery& q, const GridAnchor& anchor, QString* error) {
    beginResetModel();
    query_ = q;
    anchor_ = anchor;
    const bool ok = run(error);
    endResetModel();
    return ok;
}

void GridModel::clear() {
    beginResetModel();
    query_ = GridQuery();
    anchor_ = GridAnchor();
    run(nullptr);
    endResetModel();
}

// Appends up to limit rows behind those already held and returns how many came. The number of rows
// held is the offset, so rows_ must have no gaps and the order must be the same from chunk to
// chunk.
int GridModel::readChunk(int limit) {
    if (atEnd_) return 0;
    // Each chunk is a statement of its own: an open cursor would hold the connection (PostgreSQL streams
    // a forward-only result) while the window runs its other statements.
    db::Rows more;
    try {
        more = c_.select(pagedSql(), query_.binds + QVariantList{limit, int(rows_.size())});
    } catch (const db::DbError& e) {
        error_ = datenbankFehler(e);
    }
    // A short chunk means the list is finished. A failed read gives no rows and ends the list as
    // well, which keeps loops over canFetchMore from running forever. If the last chunk is exactly
    // full, one more read returning nothing finds the end.
    if (more.size() < limit) atEnd_ = true;
    for (db::Row& r : more) {
        if (!bandField_.isEmpty()) {
            // Each band number builds on the row before it, also across chunk borders: dates 1.3.,
            // 1.3., 2.3. give bands 0, 0, 1.
            const int i = int(rows_.size());
            const bool neu = i == 0 || !sameBand(r.value(bandField_), rows_.at(i - 1).value(bandField_));
            bands_.append(i == 0 ? 0 : bands_.at(i - 1) + (neu ? 1 : 0));
        }
        rows_.append(std::move(r));
    }
    return int(more.size());
}

bool GridModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && !atEnd_; }

void GridModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent)) return;
    fetch(chunk_);
}

void GridModel::fetch(int limit) {
    // Rows are read before they are announced; a list that ends early announces fewer.
    const int first = int(rows_.size());
    const int n = readChunk(limit);
    // Zero rows would make the last index smaller than the first, which beginInsertRows does not
    // accept.
    if (n == 0) return;
    beginInsertRows({}, first, first + n - 1);
    endInsertRows();
}

void GridModel::fetchAll() {
    // With the largest int as limit the rest comes in one statement, and the result being shorter
    // than that marks the end.
    if (canFetchMore()) fetch(std::numeric_limits<int>::max());
}

int GridModel::total() {
    // Once a chunked list is read to its end the rows held are the count, and no statement is
    // needed.
    if (atEnd_ && !random_) return int(rows_.size());
    if (!total_) {
        try {
            if (random_ && !anchor_.isNull() && sortColumn_ < 0) {
                // one pass counts the rows and those on either side of the anchor; planned with its values, as
                // a generic plan of a bound range may walk an index over the whole table. Split by one
                // column, the rows that have it are on one side or the other: counting them is cheaper than
                // testing the second side on every row.
                const bool spalte = !anchor_.field.isEmpty();
                // Placeholders are bound by position: the anchor's conditions stand in the SELECT
                // list ahead of the subquery, so their values go before the query's own.
                const std::optional<db::Row> r = c_.first(
                    QStringLiteral("SELECT ") + QLatin1String(db::kPlanPerCall) + QStringLiteral("COUNT(*) AS alle, SUM(CASE WHEN ") + anchor_.before + QStringLiteral(" THEN 1 ELSE 0 END) AS vor, ") +
                        (spalte ? QStringLiteral("COUNT(") + anchor_.field + QStringLiteral(") AS beide")
                                : QStringLiteral("SUM(CASE WHEN ") + anchor_.from + QStringLiteral(" THEN 1 ELSE 0 END) AS ab")) +
                        QStringLiteral(" FROM (") + query_.sql + QStringLiteral(") g"),
                    anchor_.beforeBinds + (spalte ? QVariantList() : anchor_.fromBinds) + query_.binds);
                const int alle = r ? r->toInt(QStringLiteral("alle")) : 0, vor = r ? r->toInt(QStringLiteral("vor")) : 0;
                total_ = alle;
                anchorRow_ = vor;
                // a row meeting neither (an empty value) would stand elsewhere than the count says
                anchorReads_ = (spalte ? (r ? r->toInt(QStringLiteral("beide")) : 0) : vor + (r ? r->toInt(QStringLiteral("ab")) : 0)) == alle;
            } else {
                total_ = c_.scalar(QStringLiteral("SELECT COUNT(*) FROM (") + query_.sql + QStringLiteral(") g"), query_.binds).toInt();
            }
        } catch (const db::DbError& e) {
            error_ = datenbankFehler(e);
            // total_ stays unset here, so a later call counts again unless run has set it to 0.
            return int(rows_.size());
        }
    }
    return *total_;
}

// Walks the list from the top and fetches further chunks through fetchMore, so the view learns of
// rows read during the search. A key that no longer exists therefore reads the whole list before
// -1 comes back.
int GridModel::rowOfKey(const QVariant& key) {
    for (int r = 0;; ++r) {
        while (r >= rows_.size()) {
            if (!canFetchMore()) return -1;
            fetchMore();
        }
        if (rows_.at(r).value(query_.key) == key) return r;
    }
}

int GridModel::refresh(int row, QString* error) {
    if (random_) {   // the position is kept
        beginResetModel();
        run(error);
        endResetModel();
        return rowCount() == 0 ? -1 : std::clamp(row, 0, rowCount() - 1);
    }
    QVariant key;
    // The key has to be noted before the rows are moved away below.
    if (!query_.key.isEmpty() && row >= 0 && row < rows_.size()) key = rows_.at(row).value(query_.key);
    const int before = int(rows_.size());
    db::Rows oldRows = std::move(rows_);
    QList<int> oldBands = std::move(bands_);
    run(error);
    // run reads one chunk only. With 600 rows shown and a chunk of 200, this reads the other 400
    // in one statement, so the view does not shrink.
    if (rows_.size() < before) readChunk(before - int(rows_.size()));
    if (rows_.size() == before && before > 0) {
        // as many rows as before: the view keeps its place and selection
        emit dataChanged(index(0, 0), index(before - 1, columnCount() - 1));
    } else {
        // The old rows go back in for a moment, so that beginResetModel is sent while the model
        // still has the row count the view knows; the new rows are put in before endResetModel.
        std::swap(rows_, oldRows);
        std::swap(bands_, oldBands);
        beginResetModel();
        rows_ = std::move(oldRows);
        bands_ = std::move(oldBands);
        endResetModel();
    }
    if (!error_.isEmpty()) return -1;
    if (!key.isNull()) {
        const int found = rowOfKey(key);
        if (found >= 0) return found;
    }
    if (rows_.isEmpty()) return -1;
    while (row >= rows_.size() && canFetchMore()) fetchMore();
    // The row was not found by key, so the position itself is kept, or the last row if the list
    // became shorter.
    return std::clamp(row, 0, int(rows_.size()) - 1);
}

void GridModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= columns_.size()) return;
    sortColumn_ = column;
    sortOrder_ = order;
    // Without a query the sort is only remembered; the next setQuery reads with it.
    if (query_.sql.isEmpty()) return;
    beginResetModel();
    run(nullptr);
    endResetModel();
}

QString GridModel::pagedSql() const { return gridSql(query_, currentOrder()) + QStringLiteral(" LIMIT ? OFFSET ?"); }

// Reads rows from up to but not including end by their distance to the anchor. It relies on
// anchorRow_ and on each row meeting one of the two conditions, which page ensures through
// anchorReads_.
db::Rows GridModel::readFromAnchor(int from, int end, const QString& order) const {
    const QString sql = QStringLiteral("SELECT ") + QLatin1String(db::kPlanPerCall) + QStringLiteral("* FROM (") + query_.sql + QStringLiteral(") g WHERE ");
    db::Rows out;
    if (from < anchorRow_) {   // the part ahead of the anchor, read backwards from it
        // With the anchor at 1000 and rows 599 to 799 wanted, n is 201 and the offset 1000 - 599 -
        // 201 = 200: backwards from the anchor, rows 999 to 800 are skipped. The reverse below
        // restores the list's order.
        const int n = std::min(end, anchorRow_) - from;
        out = c_.select(sql + anchor_.before + QStringLiteral(" ORDER BY ") + reversedOrder(order) + QStringLiteral(" LIMIT ? OFFSET ?"),
                        query_.binds + anchor_.beforeBinds + QVariantList{n, anchorRow_ - from - n});
        std::reverse(out.begin(), out.end());
    }
    if (end > anchorRow_) {
        // A range that spans the anchor starts its second half right at it, so nothing is skipped;
        // a range from 1199 on skips 199 rows.
        const int skip = std::max(0, from - anchorRow_);
        out += c_.select(sql + anchor_.from + QStringLiteral(" ORDER BY ") + order + QStringLiteral(" LIMIT ? OFFSET ?"),
                         query_.binds + anchor_.fromBinds + QVariantList{end - anchorRow_ - skip, skip});
    }
    return out;
}

int GridModel::bandOf(const QVariant& v) const {
    // The band's number is the count of distinct values before it; the list is ordered by the band field,
    // nulls first on SQLite and last on PostgreSQL, as the engines sort them.
    const QString f = QStringLiteral("g.") + bandField_;
    // For the values null, 5 and 7, asking for 7 gives one smaller value plus the null band on
    // SQLite, so 2, and 1 on PostgreSQL. There null itself gets 2, the number of distinct values.
    const std::optional<db::Row> r = c_.first(
        QStringLiteral("SELECT COUNT(DISTINCT CASE WHEN ") + f + QStringLiteral("<? THEN ") + f + QStringLiteral(" END) AS vorher, ") +
            QStringLiteral("MAX(CASE WHEN ") + f + QStringLiteral(" IS NULL THEN 1 ELSE 0 END) AS leer, COUNT(DISTINCT ") + f +
            QStringLiteral(") AS alle FROM (") + query_.sql + QStringLiteral(") g"),
        QVariantList{v} + query_.binds);
    if (!r) return 0;
    const bool nullsFirst = c_.engine() == db::Engine::SQLite;
    if (v.isNull()) return nullsFirst ? 0 : r->toInt(QStringLiteral("alle"));
    return r->toInt(QStringLiteral("vorher")) + (nullsFirst ? r->toInt(QStringLiteral("leer")) : 0);
}

// Expects a non-empty list, as an empty one would give a bare DESC; page checks this before
// reading backwards. "COALESCE(a, b), c DESC NULLS LAST" becomes "COALESCE(a, b) DESC, c NULLS
// FIRST".
QString reversedOrder(const QString& order) {
    QStringList terms;
    int depth = 0, from = 0;
    for (int i = 0; i <= order.size(); ++i) {
        // The comma imagined behind the end closes the last term like the others, while depth
        // keeps commas inside function calls from splitting a term.
        const QChar ch = i < order.size() ? order.at(i) : QLatin1Char(',');
        if (ch == QLatin1Char('(')) ++depth;
        if (ch == QLatin1Char(')')) --depth;
        if (ch != QLatin1Char(',') || depth > 0) continue;
        QString t = order.mid(from, i - from).trimmed();
        from = i + 1;
        QString nulls;   // where empty values stand turns round too
        // The NULLS part has to come off first, since the direction is looked for at the end of
        // what remains.
        if (t.endsWith(QLatin1String(" NULLS FIRST"), Qt::CaseInsensitive)) {
            t.chop(12);
            nulls = QStringLiteral(" NULLS LAST");
        } else if (t.endsWith(QLatin1String(" NULLS LAST"), Qt::CaseInsensitive)) {
            t.chop(11);
            nulls = QStringLiteral(" NULLS FIRST");
        }
        if (t.endsWith(QLatin1String(" DESC"), Qt::CaseInsensitive)) t.chop(5);
        else if (t.endsWith(QLatin1String(" ASC"), Qt::CaseInsensitive)) t = t.left(t.size() - 4) + QStringLiteral(" DESC");
        else t += QStringLiteral(" DESC");
        terms << t + nulls;
    }
    return terms.join(QStringLiteral(", "));
}

// Fills the mutable cache from const calls such as data. With a chunk of 200, row 450 is in page
// 2, which covers rows 400 to 599 and is read from 399 on. Pages stay until run clears them.
const GridModel::Page& GridModel::page(int r) const {
    const int p = r / chunk_;
    if (auto it = pages_.find(p); it != pages_.end()) return it->second;
    Page pg;
    const int total = total_.value_or(0);
    const int start = p * chunk_;
    const int from = std::max(0, start - 1);   // the row before tells whether the page begins a band
    const int end = std::min(total, start + chunk_);
    try {
        const QString order = gridOrder(query_, currentOrder());
        // from wherever the fewest rows are skipped: the start, the end or the anchor
        const int skipAnchor = !anchorReads_ || order.isEmpty() ? std::numeric_limits<int>::max()
                               : from >= anchorRow_             ? from - anchorRow_
                               : end <= anchorRow_              ? anchorRow_ - end
                                                                : 0;
        // The anchor is used only if it skips fewer rows than both ends. Of 10000 rows with the
        // anchor at 6000, the page 5800 to 5999 skips none from it, against 5799 from the start
        // and 4000 from the end.
        if (skipAnchor < std::min(from, total - end)) {
            pg.rows = readFromAnchor(from, end, order);
        } else if (start > total / 2 && !order.isEmpty()) {
            // near the end: read backwards, so the engine keeps only these rows instead of skipping the rest
            pg.rows = c_.select(query_.sql + QStringLiteral(" ORDER BY ") + reversedOrder(order) + QStringLiteral(" LIMIT ? OFFSET ?"),
                                query_.binds + QVariantList{end - from, total - end});
            std::reverse(pg.rows.begin(), pg.rows.end());
        } else {
            pg.rows = c_.select(pagedSql(), query_.binds + QVariantList{end - from, from});
        }
        std::optional<db::Row> before;
        // Takes the extra leading row off again, so index 0 of the page is row start and r %
        // chunk_ hits the right row.
        if (start > 0 && !pg.rows.isEmpty()) before = pg.rows.takeFirst();
        if (!bandField_.isEmpty() && !pg.rows.isEmpty()) {
            const QVariant first = pg.rows.first().value(bandField_);
            pg.startsBand = !before || !sameBand(first, before->value(bandField_));
            // Only the page's first row needs a statement for its band number; the rows after it
            // count on from there.
            int band = start == 0 ? 0 : bandOf(first);
            for (int i = 0; i < pg.rows.size(); ++i) {
                if (i > 0 && !sameBand(pg.rows.at(i).value(bandField_), pg.rows.at(i - 1).value(bandField_))) ++band;
                pg.bands.append(band);
            }
        }
    } catch (const db::DbError& e) {
        error_ = datenbankFehler(e);
        // The emptied page is filled with blank rows and cached below, so repainting does not send
        // the failing statement over and over.
        pg = Page();
    }
    // rows gone since the count leave empty rows rather than a crash
    while (pg.rows.size() < end - start) pg.rows.append(db::Row());
    return pages_.emplace(p, std::move(pg)).first->second;
}

// r must be below rowCount. The reference holds until the rows are read again; in chunked mode a
// further fetch can also move it, as rows_ grows.
const db::Row& GridModel::row(int r) const {
    if (!random_) return rows_.at(r);
    const Page& pg = page(r);
    return pg.rows.at(r % chunk_);
}

int GridModel::band(int r) const {
    if (!random_) return bands_.value(r);
    return page(r).bands.value(r % chunk_);
}

bool GridModel::bandStart(int r) const {
    if (r < 0 || r >= rowCount()) return false;
    // Without a band field bands_ is empty and each lookup gives 0, so row 0 alone starts a band.
    if (!random_) return r == 0 || bands_.value(r) != bands_.value(r - 1);
    const Page& pg = page(r);
    const int i = r % chunk_;
    // The previous row of a page's first row lies in another page; startsBand was worked out when
    // this page was read, which spares loading that one.
    return i == 0 ? pg.startsBand : pg.bands.value(i) != pg.bands.value(i - 1);
}

int GridModel::rowsRead() const {
    if (!random_) return int(rows_.size());
    int n = 0;
    // Counts the blank rows that fill up a page too.
    for (const auto& [p, pg] : pages_) n += int(pg.rows.size());
    return n;
}

db::Rows GridModel::allRows() const {
    // Otherwise the list is read in one statement without touching rows_ or the pages, so an
    // export does not change what the view holds. A failure gives an empty list and sets error_.
    if ((!random_ && atEnd_) || query_.sql.isEmpty()) return rows_;
    try {
        return c_.select(gridSql(query_, currentOrder()), query_.binds);
    } catch (const db::DbError& e) {
        error_ = datenbankFehler(e);
        return {};
    }
}

int GridModel::rowCount(const QModelIndex& parent) const {
    // A table has no child rows; answering the count for a valid parent would make the model look
    // like a tree.
    if (parent.isValid()) return 0;
    return random_ ? total_.value_or(0) : int(rows_.size());
}

int GridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant GridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns_.size()) return {};
    const GridColumn& c = columns_.at(index.column());
    const db::Row& r = row(index.row());
    switch (role) {
    case Qt::DisplayRole:
        if (c.format == GridFormat::Check) return {};
        // The value is hidden in the later rows of a band for display only; row still returns it
        // in full.
        if (c.bandStartOnly && !bandStart(index.row())) return QString();
        return gridText(r.value(c.field), c);
    case Qt::TextAlignmentRole: return QVariant::fromValue(gridAlignment(c));
    case Qt::CheckStateRole:
        if (c.format != GridFormat::Check) return {};
        return gridChecked(r.value(c.field)) ? Qt::Checked : Qt::Unchecked;
    case Qt::ForegroundRole:
    case Qt::BackgroundRole:
    case Qt::DecorationRole:
    case Qt::FontRole: {
        if (!hook_) return {};
        // The hook runs once for each style role asked for, so several times per cell drawn; it
        // should be quick.
        const GridStyle st = hook_(r, index.row(), index.column());
        if (role == Qt::ForegroundRole) return st.foreground.isValid() ? QVariant(st.foreground) : QVariant();
        if (role == Qt::BackgroundRole) return st.background.isValid() ? QVariant(st.background) : QVariant();
        if (role == Qt::DecorationRole) return st.icon.isNull() ? QVariant() : QVariant(st.icon);
        if (!st.italic && !st.bold && !st.strikeOut) return {};   // the grid's own font
        QFont f;
        f.setItalic(st.italic);
        f.setBold(st.bold);
        f.setStrikeOut(st.strikeOut);
        return f;
    }
    default: return {};
    }
}

void GridModel::setMarkedTitle(const QString& field) {
    if (field == markedTitle_) return;
    markedTitle_ = field;
    if (!columns_.isEmpty()) emit headerDataChanged(Qt::Horizontal, 0, int(columns_.size()) - 1);
}

QVariant GridModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || section < 0 || section >= columns_.size()) return QAbstractTableModel::headerData(section, o, role);
    if (role == Qt::DisplayRole) return columns_.at(section).title;
    // The comparison is by field and not by title, so several columns showing the same field are
    // all marked.
    const bool marked = !markedTitle_.isEmpty() && columns_.at(section).field.compare(markedTitle_, Qt::CaseInsensitive) == 0;
    if (marked && role == Qt::ForegroundRole) return QColor(Qt::red);
    if (marked && role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    return {};
}

} // namespace core
