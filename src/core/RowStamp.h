#pragma once
#include <QSet>
#include <QString>
#include <functional>

#include "core/Record.h"
#include "core/TableDataset.h"

namespace db { class Connection; }

namespace core {

// Columns of a table as the engine has them, and the column it numbers itself (if any).
struct TableShape {
    QSet<QString> columns;   // lower case
    QString identity;        // empty when the program numbers the rows
    bool has(const QString& c) const {
        // a stamp asks for the same few names for every row: answered without making a lower-case copy again
        if (const auto it = asked_.constFind(c); it != asked_.cend()) return *it;
        const bool da = columns.contains(c.toLower());
        asked_.insert(c, da);
        return da;
    }

private:
    mutable QHash<QString, bool> asked_;
};
TableShape tableShape(db::Connection& c, const QString& table);

// The stamp one table applies before a post. Stamp columns the table lacks are left out.
struct StampContext {
    TDataModule01& dm;
    QString table;      // as written to, e.g. "VAKO010_17"
    PostMode mode;
    const TableShape& shape;
    Record& rec;
    void put(const QString& field, const QVariant& value) const {
        if (shape.has(field)) rec.set(field, value);
    }
};

struct RowStamp {
    bool mandant = true;
    bool apz = true;
    bool number = true;        // insert: LfdNr := next running number
    bool created = true;       // insert: ErstDat, ErstKenn
    bool changed = true;       // edit: AendDat, AendKenn
    bool stampEdits = true;    // false: an edited row is written as it is
    bool needsNumericUser = false;
    bool staffRow = false;     // LfdNr_VAKO005 := the user's own staff row (on every post)
    std::function<void(const StampContext&)> everyPost;
    // Columns that follow from the row's number; on insert run for each numbering attempt.
    std::function<void(const StampContext&, int lfdNr)> withNumber;
};

// The stamp declared for a table of the schema by its base name (case does not matter); nullptr when
// none is declared. Every table declares one, an empty one where no handler stamps its rows.
const RowStamp* declaredStamp(const QString& base);
// The stamp of a table; per-customer copies ("VAKO010_17") take their base table's.
// Throws db::DbError for a table the schema does not know.
const RowStamp& rowStampFor(const QString& table);

// What every insert of a row stamps, whichever helper writes it (core::insertRecord, insertRecords): the
// creation date, the creator's short sign and, where the table records it, his staff row, each only where
// the writer left it out. The user is the session that last reached `c` (TDataModule01::db); a connection
// no session reached, and a table without a declared stamp, get nothing. Returns whether `rec` changed.
bool stampNewRow(const db::Connection& c, const QString& table, Record& rec);

} // namespace core
