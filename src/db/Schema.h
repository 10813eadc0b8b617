#pragma once
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include "db/Dialect.h"

namespace db {

class Connection;

// Column types as the table definitions write them; each engine maps them to its own type.
enum class ColumnType { Integer, Varchar, DateTime, Date, Decimal, Bit, Image, Identity };

struct ColumnDef {
    QString name;
    ColumnType type = ColumnType::Integer;
    int length = 0;   // Varchar: width; Decimal: precision
    int scale = 0;    // Decimal only
};

// An index of a table. Its name is "ux_" (unique) or "ix_" + the lower-case actual table name, and
// "_" + tag when a tag is given: "ux_vako010", "ux_vako010_17", "ix_vako010_gruppe". Index names
// differ from table names because both engines keep tables and indexes in one namespace.
struct IndexDef {
    QStringList columns;
    bool unique = false;
    QString tag;
    QString where;   // a partial index: the condition of the rows it holds, as both engines read it
};

struct TableDef {
    QString name;
    QList<ColumnDef> columns;
    QList<IndexDef> indexes;
    QStringList replacedIndexes;   // tags of plain indexes that one of `indexes` took over

    const ColumnDef* column(const QString& name) const;   // without regard to case
    bool hasIdentity() const;
};

// "LfdNr Integer, Name varchar(30), Betrag decimal(16,2), Bild image, Nr identity" -> columns.
// Types: Integer/int, varchar(n), DateTime, Date, decimal(p,s), bit, image, identity (any case).
// Throws std::invalid_argument on a type it does not know.
QList<ColumnDef> parseColumns(const QString& text);

QString columnTypeSql(const Dialect& d, const ColumnDef& c);
QString indexName(const IndexDef& index, const QString& actualTable);

// What the database holds: tables with their columns and declared types, and index names.
// Names are compared without regard to case (PostgreSQL folds them to lower case).
struct CatalogColumn {
    QString name;
    QString type;     // declared type, upper case: "VARCHAR(50)", "INTEGER", "CHARACTER VARYING(50)" ...
    int length = 0;   // width of a varchar column, else 0
};
struct CatalogTable {
    QString name;
    QList<CatalogColumn> columns;
    const CatalogColumn* column(const QString& name) const;
};
struct Catalog {
    QHash<QString, CatalogTable> tables;   // key: lower-case name
    QSet<QString> indexes;                 // lower-case names
    const CatalogTable* table(const QString& name) const;
    bool hasIndex(const QString& name) const { return indexes.contains(name.toLower()); }
};

// The catalog of the current database, or of another one (`database` as db::Resolver names it;
// on SQLite it must be attached already).
Catalog readCatalog(Connection& c, const QString& database = {});

// A table name as the statements write it: "VAKO010" or, in another database, "VAKO_7.VAKO010"
// (from db::Resolver::inDatabase).
struct QualifiedName {
    QString database;   // empty: the current database
    QString table;
    static QualifiedName parse(const QString& qualified);
    QString sql(Engine e) const;
};

// The statements that create the table under `qualified` with its indexes.
QStringList createTableSql(const Dialect& d, const TableDef& def, const QString& qualified);
void createTable(Connection& c, const TableDef& def, const QString& qualified);

// What completing a table changed; empty when it already matched its definition.
struct TableChanges {
    QStringList addedColumns;
    QStringList widenedColumns;
    QStringList createdIndexes;
    QStringList failedIndexes;   // e.g. a unique index that existing duplicate rows refuse
    QStringList droppedIndexes;
    bool changed() const {
        return !addedColumns.isEmpty() || !widenedColumns.isEmpty() || !createdIndexes.isEmpty() || !droppedIndexes.isEmpty();
    }
};

// Adds the columns and indexes of `def` that the existing table lacks and widens varchar columns that
// are narrower than defined; columns come first, so an index may name an added one. A missing index
// that cannot be built is skipped and listed; a replaced index goes once its successor exists. Throws
// DbError when a column cannot be added.
TableChanges completeTable(Connection& c, const TableDef& def, const QString& qualified, const Catalog& catalog);

// Whether completeTable would leave the table as it is (reads nothing but the catalog).
bool tableComplete(Engine e, const TableDef& def, const QString& qualified, const Catalog& catalog);

void addColumn(Connection& c, const QString& qualified, const ColumnDef& col);
// Widens a varchar column to `length`. SQLite does not enforce VARCHAR widths, so there it is a no-op.
void widenVarchar(Connection& c, const QString& qualified, const QString& column, int length);
// Whether a varchar column must be widened to hold `length` characters (never on SQLite).
bool needsWidening(Engine e, const CatalogColumn& col, int length);

// After rows were written with explicit values into an identity column: the next generated value
// follows the highest one. PostgreSQL only; SQLite's AUTOINCREMENT follows by itself.
void resyncIdentity(Connection& c, const QString& qualified, const QString& column);
// Deletes the row whose identity `column` is `key` and gives its number back: when it was the newest, the
// next generated value is that number again. The table stays locked for inserts meanwhile, so no number
// another workstation draws is handed out twice. Throws DbError.
void deleteAndReleaseIdentity(Connection& c, const QString& qualified, const QString& column, const QVariant& key);

} // namespace db
