#pragma once
#include <QList>
#include <QString>

#include "db/Schema.h"

namespace core {

struct TDataModule01;

// The program's tables, defined once: creation, per-customer copies, copies into other databases
// and upgrades all use these definitions. Each table lists its columns in creation order, then the
// columns that later versions added. Running numbers that the program assigns ("highest LfdNr of
// the table plus one") are guarded by a unique index on LfdNr alone; identity tables number their
// own rows.
const QList<db::TableDef>& vakoTables();

// The definition of a table by its name, also by a per-customer name ("VAKO010_17"); case does not
// matter. nullptr for a name the schema does not define.
const db::TableDef* vakoTable(const QString& name);

// Tables that exist once per customer in tenant mode ("VAKO010_17").
bool isPerCustomerTable(const QString& base);

struct RowStamp;
// What the program does with a table besides creating it: its definition (columns, indexes, the key
// that numbers its rows), whether each customer has a copy, and the stamp applied before each post.
struct TableBehaviour {
    const db::TableDef& def;
    bool perCustomer;
    const RowStamp& stamp;
};
// The behaviour of a table by its name, also by a per-customer name ("VAKO010_17"); case does not
// matter. Throws db::DbError for a table the schema does not define or whose stamp is not declared.
TableBehaviour tableBehaviour(const QString& name);
// Tables that only their creation routine makes on request (the test table); the schema check
// leaves them out.
bool isOnDemandOnly(const QString& base);

// The name a statement uses for table `base`: in tenant mode (GlMandSys > 0) a per-customer table
// is base + "_" + GlLfdNr001, every other table keeps its name.
QString vakoTableName(const TDataModule01& dm, const QString& base);

// Makes every table name known to db::Resolver (idempotent).
void registerVakoTables();

// Tables of the web application, which lives in databases of its own on the same server. The program
// only reads them (and writes one column); createWebTables makes them for installations without
// the web application and for tests.
struct ExternalTable {
    QString database;
    db::TableDef def;
};
const QList<ExternalTable>& webTables();

} // namespace core
