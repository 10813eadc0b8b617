#pragma once
#include <QString>
#include <QVariant>

// The write check of every connection: it reads each statement that writes (once per text) and checks
// what it would store and delete before it is sent.
namespace core {

// The values an INSERT (column list and VALUES) or an UPDATE (assignments "column=?") binds to columns of a
// schema table, checked as pruefeWerte does; other statements pass. The installed check does it for every
// statement, so a statement written by hand cannot store what its column cannot hold either.
void pruefeAnweisung(const QString& sql, const QVariantList& binds);

// While one lives on this thread, pruefeAnweisung passes over the statements sent: their values were
// just checked as a Record by pruefeWerte, by the same rules (checking them twice costs a large write
// a good part of its time).
class WerteGeprueft {
public:
    WerteGeprueft();
    ~WerteGeprueft();
    WerteGeprueft(const WerteGeprueft&) = delete;
    WerteGeprueft& operator=(const WerteGeprueft&) = delete;
};

// While one lives on this thread, the check looks for no links: a test's fixture builds rows as older versions
// left them (links that name rows which are gone). The values' widths are still checked.
class VerweiseUngeprueft {
public:
    VerweiseUngeprueft();
    ~VerweiseUngeprueft();
    VerweiseUngeprueft(const VerweiseUngeprueft&) = delete;
    VerweiseUngeprueft& operator=(const VerweiseUngeprueft&) = delete;
};

// Installs the check on every connection (db::setWriteCheck), with or without bound values:
// - the values' widths (pruefeAnweisung);
// - the links an INSERT or UPDATE stores (pruefeVerweise), numbers given as text or as a double read as the
//   whole number an engine stores, and a change of a column a link's condition reads checked for the link as
//   it then stands, read from the rows the UPDATE changes;
// - an INSERT ... SELECT into a table with links: its selected links looked up in one statement per link,
//   unless it copies a table's rows unchanged into another copy of the same table (backup, restore, export);
// - a DELETE from a table that links name: refused, naming the link, while a row of another table would
//   still name a deleted row; its rows are taken first as a deletion takes them (Dialect::forDelete).
// A statement that writes a table with links in a shape the check cannot read (a computed value in a link,
// no column list, INSERT OR REPLACE, ON CONFLICT DO UPDATE, WITH, an alias, placeholders other than '?', a
// DELETE with a join) is refused, naming the statement; nothing is written.
void installiereSchreibPruefung();

} // namespace core
