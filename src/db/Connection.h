#pragma once
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <stdexcept>

#include "db/Dialect.h"

namespace db {

struct ConnectionParams {
    Engine engine = Engine::SQLite;
    // SQLite: the folder that holds the database files, and the name of the current database
    // (file "<dataFolder>/<database>.sqlite"). PostgreSQL: the schema of that name.
    QString dataFolder;
    QString database;
    // PostgreSQL only
    QString host = QStringLiteral("127.0.0.1");
    int port = 5432;
    QString pgDatabase;   // the one PostgreSQL database that holds all schemas
    QString user;
    QString password;
    QString options;
};

// Reads a libpq-style text "host=.. port=.. dbname=.. user=.. password=.." into the PostgreSQL fields.
void applyPgConnectionText(ConnectionParams& p, const QString& text);

class DbError : public std::runtime_error {
public:
    DbError(const QString& message, const QString& sql = {}, const QString& code = {});
    QString message() const { return message_; }
    QString sql() const { return sql_; }
    QString code() const { return code_; }   // the engine's error code (SQLSTATE on PostgreSQL), "" for ours

private:
    QString message_;
    QString sql_;
    QString code_;
};

// A date or date-time as a driver hands it back: a QDate/QDateTime, or ISO text on SQLite.
QDate dateOf(const QVariant& v);
QDateTime dateTimeOf(const QVariant& v);

// One row of a result: fields are found by name without regard to case
// (PostgreSQL hands back lower-case names).
class Row {
public:
    Row() = default;
    explicit Row(QSqlRecord rec) : rec_(std::move(rec)) {}
    bool has(const QString& field) const { return rec_.indexOf(field) >= 0; }
    QVariant value(const QString& field) const;
    bool isNull(const QString& field) const { return value(field).isNull(); }
    QString str(const QString& field) const;   // null -> ""
    int toInt(const QString& field, int def = 0) const;
    qint64 toLongLong(const QString& field, qint64 def = 0) const;
    double toDouble(const QString& field, double def = 0) const;
    QDate date(const QString& field) const;
    QDateTime dateTime(const QString& field) const;
    const QSqlRecord& record() const { return rec_; }

private:
    QSqlRecord rec_;
};

using Rows = QList<Row>;

// The one connection to one database. SQL text is built by code; values are always bound
// ('?' placeholders, in order). Failures throw DbError.
class Connection {
public:
    explicit Connection(ConnectionParams params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const;

    Engine engine() const { return params_.engine; }
    const Dialect& dialect() const { return dialect_; }
    const ConnectionParams& params() const { return params_; }
    QString databaseName() const { return params_.database; }
    QSqlDatabase handle() const;

    // Runs a statement; the query is positioned before the first row.
    QSqlQuery exec(const QString& sql, const QVariantList& binds = {});
    int execute(const QString& sql, const QVariantList& binds = {});   // rows affected
    Rows select(const QString& sql, const QVariantList& binds = {});
    std::optional<Row> first(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});   // null when no row
    // Insert into a table with an identity column and return the new row's number.
    qint64 insertReturningId(const QString& sql, const QVariantList& binds, const QString& idColumn);

    // Transactions nest: the outermost begin starts the transaction (BEGIN IMMEDIATE on SQLite),
    // inner ones set savepoints. Only the outermost commit commits.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    int transactionDepth() const { return depth_; }

    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    QStringList columns(const QString& table);   // as the engine names them

    // Values as the database stores them: dates and date-times as one ISO text form.
    static QVariant storable(const QVariant& v);

private:
    QString openDriver();
    void applyBinds(QSqlQuery& q, const QVariantList& binds) const;
    QString connName_;
    ConnectionParams params_;
    Dialect dialect_;
    int depth_ = 0;
};

// Rolls back unless committed: writes that belong together are all or nothing.
class Transaction {
public:
    explicit Transaction(Connection& c) : c_(c) { c_.begin(); }
    ~Transaction() {
        if (!done_) {
            try { c_.rollback(); } catch (...) {}
        }
    }
    void commit() { c_.commit(); done_ = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& c_;
    bool done_ = false;
};

} // namespace db
