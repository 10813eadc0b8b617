#pragma once
#include <QAbstractTableModel>
#include <QColor>
#include <QIcon>
#include <QList>
#include <functional>
#include <map>
#include <optional>

#include "db/Connection.h"

// The one grid of the program: a read-only model over a query that fetches its rows a chunk at a time,
// with declared columns, sorting in the database and export of what it shows (GridExport.h).
namespace core {

enum class GridFormat {
    Text,
    Date,       // "05.03.2024"
    DateTime,   // "05.03.2024 14:07"
    DateTimeSeconds,   // "05.03.2024 14:07:03"
    Integer,    // "1234"
    Number,     // decimal comma with `decimals` places: "1.234,5"
    Amount,     // money: "1.234,50"
    Check       // a check box; "X" in exports
};

struct GridColumn {
    QString field;            // the result column (its alias) the column shows
    QString title;
    int width = 10;           // in characters
    GridFormat format = GridFormat::Text;
    int decimals = 2;         // GridFormat::Number
    QString sortBy;           // SQL the list sorts by for this column; "" sorts by `field`
    bool blankZero = false;   // 0 shows as ""
    bool bandStartOnly = false;   // shows only in the first row of a band (GridModel::setBandField)
    Qt::Alignment align = {};     // empty: amounts and numbers right, everything else left (gridAlignment)
};

// A value as the column shows it.
QString gridText(const QVariant& v, const GridColumn& c);
bool gridChecked(const QVariant& v);
// Where the column's values stand in their cells.
Qt::Alignment gridAlignment(const GridColumn& c);

// What the grid reads: a SELECT without ORDER BY, its bound values, and the order. `tieBreak` ends every
// order so that rows of equal sort value keep one order; `key` names the field that identifies a row.
struct GridQuery {
    QString sql;
    QVariantList binds;
    QString orderBy;
    QString tieBreak;
    QString key;
};
// A place in a random-access list reached without skipping the rows ahead of it: in the list's own order the
// rows meeting `before` come first and the rows meeting `from` follow them (both conditions name the query's
// result fields, as its order does). Counted with the rows; pages near it are read from it in either direction.
struct GridAnchor {
    QString before, from;
    QVariantList beforeBinds, fromBinds;
    // When the two sides split one column by a value ("BDat<?" / "BDat>=?"): that column. The count then
    // checks that every row has it (COUNT(column)) instead of testing the second side row by row.
    QString field;
    bool isNull() const { return before.isEmpty() || from.isEmpty(); }
};

// The order of a query: the given one ("" keeps the query's own) and its tie-break.
QString gridOrder(const GridQuery& q, const QString& orderBy = {});
// The statement of a query in that order.
QString gridSql(const GridQuery& q, const QString& orderBy = {});
// An ORDER BY list read the other way round ("a, b DESC" -> "a DESC, b").
QString reversedOrder(const QString& order);

// How a cell is drawn; invalid colours and a null icon leave the grid's own.
struct GridStyle {
    QColor foreground, background;
    QIcon icon;
    bool italic = false, bold = false, strikeOut = false;
};
using GridStyleHook = std::function<GridStyle(const db::Row& row, int rowIndex, int column)>;

class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(db::Connection& c, QObject* parent = nullptr);

    void setColumns(QList<GridColumn> columns);
    const QList<GridColumn>& columns() const { return columns_; }
    void setChunkSize(int rows) { chunk_ = std::max(1, rows); }
    void setStyleHook(GridStyleHook hook);
    // Rows of equal value in this field form a band (a list ordered by it: its dates, say).
    void setBandField(const QString& field) { bandField_ = field; }
    // Random access: the rows are counted first and only the pages the view shows are read, so a long
    // list can open at its end. Nothing to fetch more; bands need an order that starts with the band field,
    // ascending.
    void setRandomAccess(bool on) { random_ = on; }
    // The title of the column that shows this field (compared without regard to case) is drawn red and
    // bold: the list is sorted by it outside the model's own sort. "" marks none.
    void setMarkedTitle(const QString& field);

    // Runs the query in its own order and reads the first chunk. On failure the list is empty and the
    // database's message is in `error`.
    bool setQuery(const GridQuery& q, QString* error = nullptr);
    // Random access: the same, the rows counted together with those ahead of the anchor.
    bool setQuery(const GridQuery& q, const GridAnchor& anchor, QString* error = nullptr);
    // The rows ahead of the anchor (those meeting its `before`); -1 without an anchor or once sorted by a column.
    int anchorRow() const { return anchorRow_; }
    const GridQuery& query() const { return query_; }
    // No query and no rows (a list whose source is not there).
    void clear();
    // Runs the query again in the current order; answers the new index of the row that stood at `row`
    // (by its key, reading on until it is found), else the nearest index, -1 for an empty list.
    int refresh(int row, QString* error = nullptr);
    // The ORDER BY in use: a sorted column (empty values first when ascending), then the query's own order.
    QString currentOrder() const;
    int sortColumn() const { return sortColumn_; }
    Qt::SortOrder sortOrder() const { return sortOrder_; }

    // Every row of the query, counted by the database (cached until the next query).
    int total();
    // Reads the rest of the list.
    void fetchAll();
    const db::Row& row(int r) const;
    // The rows read so far (not in random access).
    const db::Rows& rows() const { return rows_; }
    // Every row of the list in its order; read afresh unless all are read already.
    db::Rows allRows() const;
    int rowsRead() const;
    int band(int r) const;
    bool bandStart(int r) const;
    QString lastError() const { return error_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation o, int role = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex& parent = {}) const override;
    void fetchMore(const QModelIndex& parent = {}) override;
    // Sorts in the database on the column's field; the list is read again from its start.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    bool run(QString* error);
    int readChunk(int limit);   // rows appended, without model signals
    void fetch(int limit);
    int rowOfKey(const QVariant& key);
    struct Page {
        db::Rows rows;
        QList<int> bands;
        bool startsBand = true;   // its first row begins a band
    };
    const Page& page(int r) const;   // random access: the page that holds row r, read when first asked for
    int bandOf(const QVariant& v) const;
    QString pagedSql() const;
    db::Rows readFromAnchor(int from, int end, const QString& order) const;

    db::Connection& c_;
    QList<GridColumn> columns_;
    GridStyleHook hook_;
    QString bandField_;
    GridQuery query_;
    int chunk_ = 200;
    int sortColumn_ = -1;
    Qt::SortOrder sortOrder_ = Qt::AscendingOrder;
    bool atEnd_ = true;
    bool random_ = false;
    QString markedTitle_;
    db::Rows rows_;
    QList<int> bands_;
    mutable std::map<int, Page> pages_;   // node-based: a row handed out stays where it is
    std::optional<int> total_;
    GridAnchor anchor_;
    int anchorRow_ = -1;
    bool anchorReads_ = false;   // every row meets one of the anchor's conditions: pages may be read from it
    mutable QString error_;
};

} // namespace core
