#pragma once
#include <QString>
#include <QStringList>
#include <memory>

namespace platform { class OffenerOrdner; }

namespace db {

class Connection;

// The one place that turns run-time names into SQL names: tables (also per-customer copies such as
// "VAKO010_17") and other databases. A database the program names (VAKO_001, a tenant's VAKO_7) is, on SQLite, the file
// "<name>.sqlite" in the data folder, attached under its name when a statement reaches into it;
// on PostgreSQL, a schema of the one PostgreSQL database.
class Resolver {
public:
    explicit Resolver(Connection& c) : c_(c) {}

    // Names of the tables the schema defines; per-customer copies of them are known too.
    static void registerTables(const QStringList& baseNames);
    static bool isKnownTable(const QString& name);
    static bool validDatabaseName(const QString& name);

    QString table(const QString& name) const;                     // throws DbError for unknown names
    QString perCustomer(const QString& base, int customer) const;  // "VAKO010_17"
    // A table of another database, ready for SQL text ("VAKO_7.VAKO010" on either engine).
    QString inDatabase(const QString& database, const QString& table);

    QString databaseFile(const QString& database) const;   // SQLite only
    QString schemaName(const QString& database) const;     // PostgreSQL only
    bool databaseExists(const QString& database);
    QStringList databases();                               // every complete database this server holds
    // The name a database is built under until it is complete ("VAKO_7_partial"), so a run that is
    // killed half-way leaves nothing under the real name.
    static QString partialName(const QString& database);
    // A new database: on SQLite its file made in the data folder held open, refused when anything (a link too)
    // stands under its name, then attached; on PostgreSQL its schema.
    void createDatabase(const QString& database);
    void dropDatabase(const QString& database);
    // Gives a database another name; the new name must be free. SQLite: outside a transaction
    // (the file is detached first).
    void renameDatabase(const QString& from, const QString& to);
    void attach(const QString& database);                  // SQLite: no-op when attached or current

private:
    // SQLite: the data folder held open, where the database's file is made, removed or renamed; throws
    // unless that file lies in it.
    std::shared_ptr<const platform::OffenerOrdner> imDatenordner(const QString& database) const;
    Connection& c_;
};

} // namespace db
