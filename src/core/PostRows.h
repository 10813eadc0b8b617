#pragma once
#include <QList>
#include <QString>
#include <functional>

#include "core/Record.h"
#include "core/WriteResult.h"

namespace db { class Connection; }

// Writing many rows at once: the batched forms of insertRecord and postRow.
namespace core {

struct TDataModule01;

// Several rows in multi-row INSERT statements (rows with the same fields go together, as many to a
// statement as the engines bind), each value checked as insertRecord checks it before anything is sent.
void insertRecords(db::Connection& c, const QString& table, const QList<Record>& recs);

// Inserts `recs` as postRow inserts each of them (stamp, widths, running numbers in the order of the
// list), all in one transaction and in a few multi-row statements instead of one per row: a drawn block
// of numbers, one statement per some thousand values. `recs` hold the written values afterwards (stamped
// even when the write failed: a caller writes them again only through postRows); the result carries the
// first number. Tables whose rows the database numbers go row by row.
// `vorZeile(i)` runs before row i is stamped, for program state the stamp reads (GlGruppe, ...).
WriteResult postRows(TDataModule01& dm, const QString& table, QList<Record>& recs,
                     const std::function<void(qsizetype)>& vorZeile = {});

} // namespace core
