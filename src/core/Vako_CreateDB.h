#pragma once
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace core {

struct TDataModule01;

// Table creation on the data module's connection. The table definitions are in Vako_Tables.h.
// Routines that report a failure show their "CREATE-Fehler:" box and return false.

// Creates another database ("VAKO_7"): on SQLite a file beside the current one, on PostgreSQL a
// schema. A name that exists already counts as a failure. SQLite attaches the new file, which it
// refuses inside a transaction: call this before beginning one.
bool Create_DataBase(TDataModule01& dm, const QString& name);

// Creates table `tableName` (a per-customer name such as "VAKO010_17" too, or "VAKO_7.VAKO010"
// from db::Resolver::inDatabase) from the definition of its base table, with its indexes, all or
// nothing.
bool Create_Table(TDataModule01& dm, const QString& tableName);

// Copies table `sourceTable` of database `sourceDb` with its rows (optionally only those of the
// `where` condition, values bound) into a new table `targetTable` of database `targetDb`; the
// copy carries the definition's columns and indexes, among them the unique index on LfdNr. On
// SQLite both databases must be attached before a transaction begins (db::Resolver::attach).
bool Copy_Table(TDataModule01& dm, const QString& sourceDb, const QString& targetDb, const QString& sourceTable,
                const QString& targetTable, const QString& where = {}, const QVariantList& binds = {});

// Whether the table exists (catalog test; never fails).
bool Tab_Exist(TDataModule01& dm, const QString& tableName);

// Widens a varchar column to `length` characters; false on any failure, without a message.
bool ChangeLaengeFeldInTab(TDataModule01& dm, const QString& tableName, const QString& column, int length);

// One routine per table: creates the table when it is missing (per-customer tables under
// vakoTableName, i.e. "VAKO010_17" in tenant mode); true when it exists or was created.
// VAKO091, VAKO092 and VAKOTEST tell the user when they were created.
bool Create_VAKOnnn(TDataModule01& dm, const QString& base);
// The same in another database ("VAKO_7", made by Create_DataBase; empty: the current one).
bool Create_VAKOnnnIn(TDataModule01& dm, const QString& base, const QString& database);
bool Create_VAKO001(TDataModule01& dm);
bool Create_VAKO002(TDataModule01& dm);
bool Create_VAKO003(TDataModule01& dm);
bool Create_VAKO005(TDataModule01& dm);
bool Create_VAKO009(TDataModule01& dm);
bool Create_VAKO010(TDataModule01& dm);
bool Create_VAKO011(TDataModule01& dm);
bool Create_VAKO012(TDataModule01& dm);
bool Create_VAKO013(TDataModule01& dm);
bool Create_VAKO014(TDataModule01& dm);
bool Create_VAKO015(TDataModule01& dm);
bool Create_VAKO016(TDataModule01& dm);
bool Create_VAKO017(TDataModule01& dm);
bool Create_VAKO018(TDataModule01& dm);
bool Create_VAKO019(TDataModule01& dm);
bool Create_VAKO020(TDataModule01& dm);
bool Create_VAKO021(TDataModule01& dm);
bool Create_VAKO028(TDataModule01& dm);
bool Create_VAKO029(TDataModule01& dm);
bool Create_VAKO040(TDataModule01& dm);
bool Create_VAKO041(TDataModule01& dm);
bool Create_VAKO051(TDataModule01& dm);
bool Create_VAKO052(TDataModule01& dm);
bool Create_VAKO061(TDataModule01& dm);
bool Create_VAKO064(TDataModule01& dm);
bool Create_VAKO091(TDataModule01& dm);
bool Create_VAKO092(TDataModule01& dm);
bool Create_VAKOTEST(TDataModule01& dm);

// What ensureSchema changed; empty on a database that was up to date.
struct SchemaReport {
    QStringList createdTables;    // "VAKO010"
    QStringList addedColumns;     // "VAKO010.ObjektKat"
    QStringList widenedColumns;   // "VAKO005.Kennwort"
    QStringList createdIndexes;   // "ux_vako010"
    QStringList failedIndexes;    // indexes the rows refuse (duplicate numbers); the rest goes on
    bool changed() const {
        return !createdTables.isEmpty() || !addedColumns.isEmpty() || !widenedColumns.isEmpty() || !createdIndexes.isEmpty();
    }
};

// Brings the connected database up to the program's schema, in one transaction: an empty database
// gets every table, an older one its missing tables, columns and indexes, narrow varchar columns
// are widened, and the data repairs that belong to an added column run (VAKO010.ObjektKat,
// VAKO020.Letzt_Dat). Existing per-customer copies ("VAKO010_17") are completed too; new ones are
// made by the creation routines when a customer needs them. Called by VAKO_DBConnect after every
// connect; a second run changes nothing. Throws db::DbError on failure (all rolled back).
SchemaReport ensureSchema(TDataModule01& dm);

// The web application's tables (Vako_Tables.h) in their own databases, for installations and tests
// without the web application. Not inside a transaction on SQLite (attaches the databases).
void createWebTables(TDataModule01& dm);

} // namespace core
