/*
 * Creates, copies, widens and completes database tables from the definitions in Vako_Tables. A
 * single table goes from Create_VAKOnnn through the existence test to Create_Table, which looks up
 * the definition by the table part of the name; ensureSchema walks the definitions and the
 * per-customer copies in one go. Apart from createWebTables, table changes run in a
 * db::Transaction that counts only after commit(), so an exception on the way undoes them. The
 * routines that return bool turn a DbError into false, while ensureSchema and createWebTables let
 * it reach the caller.
 */
#include "core/Vako_CreateDB.h"

#include "core/DataModule.h"
#include "core/Vako_Tables.h"
#include "core/Vako_Upgrade.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/MessageService.h"

#include <QRegularExpression>

namespace core {

using platform::MessageService;

namespace {

const QString kBetreuer = QStringLiteral("\r\n\r\nBitte setzen Sie sich mit Ihrem Software-Betreuer in Verbindung.");

// The box names only the table; the text of the DbError that led here is not shown.
void createFailed(const QString& tabName) {
    MessageService::error(QStringLiteral("CREATE-Fehler:\r\n\r\nFehler bei der Erstellung der Tabelle <") + tabName +
                          QStringLiteral("> in der Objektdatenbank!") + kBetreuer);
}

// Information shown after a successful creation, for the few tables that tell the user.
QString createdNotice(const QString& base, const QString& name) {
    // These comparisons are case-sensitive, so the caller passes base in capitals; name is what
    // the user gets to read. An empty result means that no box appears.
    if (base == QLatin1String("VAKO091"))
        return QStringLiteral("HINWEIS:\r\n\r\nDie Datenbank wurde für die Dokumentenverwaltung erweitert: >") + name + QLatin1Char('<');
    if (base == QLatin1String("VAKO092"))
        return QStringLiteral("HINWEIS:\r\n\r\nDie Datenbank wurde für die Kunden-VPN-Verwaltung erweitert: >") + name + QLatin1Char('<');
    if (base == QLatin1String("VAKOTEST"))
        return QStringLiteral("HINWEIS:\r\n\r\nDie TESTDatenbank wurde erstellt >") + name + QLatin1Char('<');
    return {};
}

void addAll(QStringList& to, const QString& table, const QStringList& items) {
    // With a per-customer copy the actual name goes in front: ObjektKat added to VAKO010_17 is
    // reported as "VAKO010_17.ObjektKat".
    for (const QString& i : items) to << table + QLatin1Char('.') + i;
}

// Completes one existing table and runs the data repair that belongs to an added column.
void completeExisting(db::Connection& c, const db::TableDef& def, const QString& name, const db::Catalog& cat, SchemaReport& rep) {
    const db::TableChanges ch = db::completeTable(c, def, name, cat);
    addAll(rep.addedColumns, name, ch.addedColumns);
    addAll(rep.widenedColumns, name, ch.widenedColumns);
    rep.createdIndexes << ch.createdIndexes;
    rep.failedIndexes << ch.failedIndexes;
    // def.name is the base name, so a copy such as VAKO010_17 passes this test too and the repair
    // runs on that copy. It runs only in the call that added the column; later starts find the
    // column present and skip the repair.
    if (def.name == QLatin1String("VAKO010") && ch.addedColumns.contains(QLatin1String("ObjektKat"), Qt::CaseInsensitive))
        fillObjektKat(c, name);
    if (def.name == QLatin1String("VAKO020") && ch.addedColumns.contains(QLatin1String("Letzt_Dat"), Qt::CaseInsensitive))
        fillLetztFK(c, name);
}

} // namespace

bool Create_DataBase(TDataModule01& dm, const QString& name) {
    try {
        db::Resolver r(dm.db());
        // A refused name and a name already in use fall through to the same message as a thrown
        // DbError. The name is tested first, so a refused one is neither looked up nor created.
        if (db::Resolver::validDatabaseName(name) && !r.databaseExists(name)) {
            r.createDatabase(name);
            return true;
        }
    } catch (const db::DbError&) {
    }
    MessageService::error(QStringLiteral("CREATE-Fehler:\r\n\r\nFehler bei der Erstellung der Datenbank >") + name + QStringLiteral("<!") + kBetreuer);
    return false;
}

bool Create_Table(TDataModule01& dm, const QString& tableName) {
    registerVakoTables();
    const db::QualifiedName q = db::QualifiedName::parse(tableName);
    const db::TableDef* def = vakoTable(q.table);
    try {
        // The unknown name is thrown rather than returned so that it shares the box below. For
        // "VAKO_7.VAKO010_17" the lookup uses the table part and finds the definition of VAKO010,
        // while createTable gets the full name.
        if (!def || !db::Resolver::isKnownTable(q.table)) throw db::DbError(QStringLiteral("Unbekannte Tabelle: ") + tableName);
        db::Connection& c = dm.db();
        db::Transaction t(c);   // table and indexes, all or nothing
        db::createTable(c, *def, tableName);
        t.commit();
        return true;
    } catch (const db::DbError&) {
        // The transaction object has gone out of scope by now, so it is not left open while the
        // box waits for the user.
        createFailed(q.table);
        return false;
    }
}

bool Copy_Table(TDataModule01& dm, const QString& sourceDb, const QString& targetDb, const QString& sourceTable,
                const QString& targetTable, const QString& where, const QVariantList& binds) {
    registerVakoTables();
    try {
        db::Connection& c = dm.db();
        db::Resolver r(c);
        // The target's name picks the definition, which decides the columns, types and indexes of
        // the copy.
        const db::TableDef* def = vakoTable(targetTable);
        // on SQLite naming a missing database would create its file
        if (!r.databaseExists(sourceDb) || !r.databaseExists(targetDb)) throw db::DbError(QStringLiteral("Datenbank fehlt"));
        const QString src = r.inDatabase(sourceDb, sourceTable);
        const QString dst = r.inDatabase(targetDb, targetTable);
        if (!def || !c.tableExists(src)) throw db::DbError(QStringLiteral("Tabelle fehlt: ") + src);
        // the columns both sides know: an older source may lack some
        QStringList cols;
        // Column names are matched without regard to case and kept in the definition's order. If
        // the definition has A, B and C and the source a and c, the list is "A,C" and B is left
        // out of the INSERT.
        const QStringList have = c.columns(src);
        for (const db::ColumnDef& col : def->columns)
            if (have.contains(col.name, Qt::CaseInsensitive)) cols << col.name;
        const QString list = cols.join(QLatin1Char(','));
        db::Transaction t(c);
        db::createTable(c, *def, dst);
        // The same list stands on both sides, which pairs the columns by name whatever their order
        // in the source. The condition goes in as text, so its values belong in binds.
        c.execute(QStringLiteral("INSERT INTO ") + db::QualifiedName::parse(dst).sql(c.engine()) + QStringLiteral(" (") + list +
                      QStringLiteral(") SELECT ") + list + QStringLiteral(" FROM ") + db::QualifiedName::parse(src).sql(c.engine()) +
                      (where.trimmed().isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                  binds);
        // The rows bring their old identity numbers along, which the new table's counter may not
        // have counted. Were it left behind after copying rows up to 40, the next insert could
        // draw a number already taken.
        for (const db::ColumnDef& col : def->columns)
            if (col.type == db::ColumnType::Identity) db::resyncIdentity(c, dst, col.name);
        t.commit();
        return true;
    } catch (const db::DbError&) {
        MessageService::error(QStringLiteral("CREATE-Fehler:\r\n\r\nFehler bei der Kopieren der Tabelle <") + sourceDb +
                              QStringLiteral(".dbo.") + targetTable + QLatin1Char('>') + kBetreuer);
        return false;
    }
}

bool Tab_Exist(TDataModule01& dm, const QString& tableName) {
    try {
        // False also stands for a question that could not be put, because there is no connection
        // or the catalog read failed.
        return dm.connection && dm.db().tableExists(tableName);
    } catch (const db::DbError&) {
        return false;
    }
}

bool ChangeLaengeFeldInTab(TDataModule01& dm, const QString& tableName, const QString& column, int length) {
    try {
        db::Connection& c = dm.db();
        db::Transaction t(c);
        db::widenVarchar(c, tableName, column, length);
        t.commit();
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

bool Create_VAKOnnn(TDataModule01& dm, const QString& base) { return Create_VAKOnnnIn(dm, base, {}); }

// Example: base "VAKO010" for customer 17 in tenant mode gives tabName "VAKO010_17", and with
// database "VAKO_7" the qualified name "VAKO_7.VAKO010_17". An existing table ends the call with
// true and no notice, so the call can be repeated.
bool Create_VAKOnnnIn(TDataModule01& dm, const QString& base, const QString& database) {
    registerVakoTables();
    const QString tabName = vakoTableName(dm, base);
    QString qualified = tabName;
    if (!database.isEmpty()) {
        // Resolving can fail before Create_Table with its own handler is reached, so the same box
        // is raised here.
        try {
            qualified = db::Resolver(dm.db()).inDatabase(database, tabName);
        } catch (const db::DbError&) {
            createFailed(tabName);
            return false;
        }
    }
    if (Tab_Exist(dm, qualified)) return true;
    if (!Create_Table(dm, qualified)) return false;
    const QString notice = createdNotice(base.toUpper(), tabName);
    if (!notice.isEmpty()) MessageService::information(notice);
    return true;
}

bool Create_VAKO001(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO001")); }
bool Create_VAKO002(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO002")); }
bool Create_VAKO003(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO003")); }
bool Create_VAKO005(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO005")); }
bool Create_VAKO009(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO009")); }
bool Create_VAKO010(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO010")); }
bool Create_VAKO011(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO011")); }
bool Create_VAKO012(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO012")); }
bool Create_VAKO013(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO013")); }
bool Create_VAKO014(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO014")); }
bool Create_VAKO015(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO015")); }
bool Create_VAKO016(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO016")); }
bool Create_VAKO017(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO017")); }
bool Create_VAKO018(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO018")); }
bool Create_VAKO019(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO019")); }
bool Create_VAKO020(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO020")); }
bool Create_VAKO021(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO021")); }
bool Create_VAKO028(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO028")); }
bool Create_VAKO029(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO029")); }
bool Create_VAKO040(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO040")); }
bool Create_VAKO041(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO041")); }
bool Create_VAKO051(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO051")); }
bool Create_VAKO052(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO052")); }
bool Create_VAKO061(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO061")); }
bool Create_VAKO064(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO064")); }
bool Create_VAKO091(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO091")); }
bool Create_VAKO092(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKO092")); }
bool Create_VAKOTEST(TDataModule01& dm) { return Create_VAKOnnn(dm, QStringLiteral("VAKOTEST")); }

namespace {
// The tables the schema check looks after, each with its definition; `def` is null where the
// catalog lacks a table (it gets created).
template <typename Fn>
void forEachSchemaTable(const db::Catalog& cat, Fn fn) {
    for (const db::TableDef& def : vakoTables())
        if (!isOnDemandOnly(def.name)) fn(def, def.name, cat.table(def.name) != nullptr);
    // per-customer copies made earlier ("VAKO010_17") follow their definition too
    static const QRegularExpression perCustomer(QStringLiteral("^(.+)_(\\d+)$"));
    for (const db::CatalogTable& table : cat.tables) {
        // VAKO010_17 yields VAKO010 and is visited; VAKO001_3 matches the pattern too, but VAKO001
        // has no per-customer copies and the table is left alone. The pointer from vakoTable is
        // not tested: each name that isPerCustomerTable accepts has a definition.
        const auto m = perCustomer.match(table.name);
        if (m.hasMatch() && isPerCustomerTable(m.captured(1))) fn(*vakoTable(m.captured(1)), table.name, true);
    }
}

bool schemaUpToDate(db::Connection& c) {
    const db::Catalog cat = db::readCatalog(c);
    bool upToDate = true;
    forEachSchemaTable(cat, [&](const db::TableDef& def, const QString& name, bool exists) {
        // The order of the tests matters: tableComplete is asked only about an existing table, and
        // no longer once one table has failed.
        upToDate = upToDate && exists && db::tableComplete(c.engine(), def, name, cat);
    });
    return upToDate;
}
} // namespace

SchemaReport ensureSchema(TDataModule01& dm) {
    registerVakoTables();
    db::Connection& c = dm.db();
    // Reading first: a program that starts while another workstation writes takes no write lock when
    // nothing is to change.
    if (schemaUpToDate(c)) return {};
    SchemaReport rep;
    // The transaction begins before the second read, so the catalog and the changes made from it
    // belong together. The report may come out empty if the other workstation was faster.
    db::Transaction t(c);
    const db::Catalog cat = db::readCatalog(c);   // again: another workstation may have completed it meanwhile
    forEachSchemaTable(cat, [&](const db::TableDef& def, const QString& name, bool exists) {
        if (exists) {
            completeExisting(c, def, name, cat, rep);
        } else {
            db::createTable(c, def, name);
            rep.createdTables << name;
        }
    });
    t.commit();
    // An index the rows refused stands in failedIndexes, but by itself does not make changed()
    // true.
    return rep;
}

void createWebTables(TDataModule01& dm) {
    registerVakoTables();
    db::Connection& c = dm.db();
    db::Resolver r(c);
    for (const ExternalTable& t : webTables()) {
        // The database has to exist before inDatabase names a table in it. There is no enclosing
        // transaction; a repeated call passes over what is present and makes the rest. A table
        // that is found is not completed with new columns.
        if (!r.databaseExists(t.database)) r.createDatabase(t.database);
        const QString q = r.inDatabase(t.database, t.def.name);
        if (!c.tableExists(q)) db::createTable(c, t.def, q);
    }
}

} // namespace core
