#pragma once
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "db/Dialect.h"
#include "platform/Decimal.h"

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
    // How long a statement waits for a lock another connection holds before it fails (SQLite's busy
    // timeout, PostgreSQL's lock_timeout): a workstation is told instead of hanging.
    int lockWaitMs = 5000;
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
// The date an ISO text begins with ("2026-05-03", "2026-05-03 10:00:00"); nullopt when it begins otherwise.
std::optional<QDate> isoDay(QByteArrayView t);

// The columns of one result, made once per kept statement and shared by its rows: names as the engine
// gives them, found without regard to case (PostgreSQL hands back lower-case names, the code asks for
// "LfdNr") and without making a copy of the name asked for: a list reads a value by name many times.
class RowLayout {
public:
    explicit RowLayout(QStringList names);
    int count() const { return int(names_.size()); }
    const QString& name(int i) const { return names_.at(i); }
    int indexOf(QStringView field) const;   // the first column of that name, -1 when none

private:
    QStringList names_;
    // open addressing by a hash that ignores case: column numbers, -1 for a free slot
    std::vector<int> slots_;
};

// The values of one whole result, kept as the engine gave them; a value becomes a QVariant, of the type
// Qt's driver of the engine gives, when a caller asks for it.
class Cells {
public:
    virtual ~Cells() = default;
    virtual QVariant value(int row, int column) const = 0;
    // Read in place where the engine holds the value so, without a QVariant: a text value's UTF-8 bytes
    // (valid while the result lives), an integer value. nullopt for a null or a value of another kind.
    virtual std::optional<QByteArrayView> utf8(int, int) const { return std::nullopt; }
    virtual std::optional<qint64> integer(int, int) const { return std::nullopt; }
    virtual std::optional<double> real(int, int) const { return std::nullopt; }
    // The day of a date or date-time value, read from its ISO digits (no time zone looked up on the way); an
    // invalid date for a null.
    virtual std::optional<QDate> day(int, int) const { return std::nullopt; }
    virtual bool isNull(int row, int column) const { return value(row, column).isNull(); }
};

// One row of a result: the layout of the result it came in and its values, either its own or a row of
// values the whole result shares as the engine gave them. Small, as a list holds one per row.
class Row {
public:
    Row() = default;
    Row(std::shared_ptr<const RowLayout> layout, QVariantList values);
    Row(std::shared_ptr<const RowLayout> layout, std::shared_ptr<const Cells> cells, int row)
        : layout_(std::move(layout)), cells_(std::move(cells)), row_(row) {}
    explicit Row(const QSqlRecord& rec);   // a row made by hand
    int count() const { return layout_ ? layout_->count() : 0; }
    QString fieldName(int i) const { return layout_ ? layout_->name(i) : QString(); }
    QVariant value(int i) const;   // invalid when out of range
    int indexOf(const QString& field) const { return layout_ ? layout_->indexOf(field) : -1; }
    int indexOf(QStringView field) const { return layout_ ? layout_->indexOf(field) : -1; }   // a u"" name, no QString made
    bool has(const QString& field) const { return indexOf(field) >= 0; }
    QVariant value(const QString& field) const { return value(indexOf(field)); }
    bool isNull(const QString& field) const { return value(field).isNull(); }
    QString str(const QString& field) const { return str(indexOf(field)); }   // null -> ""
    int toInt(const QString& field, int def = 0) const { return toInt(indexOf(field), def); }
    qint64 toLongLong(const QString& field, qint64 def = 0) const { return toLongLong(indexOf(field), def); }
    double toDouble(const QString& field, double def = 0) const { return toDouble(indexOf(field), def); }
    QDate date(const QString& field) const { return date(indexOf(field)); }
    QDateTime dateTime(const QString& field) const { return dateTime(indexOf(field)); }
    // The same by column number, for a loop over many rows that looked its columns up once.
    QString str(int i) const;
    int toInt(int i, int def = 0) const;
    qint64 toLongLong(int i, qint64 def = 0) const;
    double toDouble(int i, double def = 0) const;
    QDate date(int i) const;
    QDateTime dateTime(int i) const;
    // A text value's bytes as the engine holds them (UTF-8), for a writer of bytes; nullopt for a null, a
    // number (SQLite) or a date, bytea or number column (PostgreSQL; NUMERIC is text there).
    std::optional<QByteArrayView> utf8(int i) const;
    // A floating-point value as SQLite keeps it (REAL), an integer value as the engine keeps it (SQLite's
    // INTEGER, PostgreSQL's integer types); nullopt for anything else.
    std::optional<double> real(int i) const;
    std::optional<qint64> integer(int i) const;
    // An amount with `scale` decimals as Decimal::fromDb reads the value (a null is 0), SQLite's numbers read in
    // place. Throws std::invalid_argument for a text that is no number, as fromDb does.
    platform::Decimal decimal(int i, int scale) const;
    // Null, or out of range; told without a QVariant where the engine's values are kept.
    bool isNull(int i) const { return i < 0 || i >= count() || cells_->isNull(row_, i); }
    QSqlRecord record() const;   // names and values, made on each call

private:
    std::shared_ptr<const RowLayout> layout_;
    std::shared_ptr<const Cells> cells_;
    int row_ = 0;
};

using Rows = QList<Row>;

// Put after the first word of a statement whose best plan depends on its values (a date range, one order among many):
// PostgreSQL plans it with the values of each call instead of switching to a generic plan after five
// calls. SQLite plans a statement without its values anyway; to it this is a comment.
inline constexpr char kPlanPerCall[] = "/* plan per call */ ";

// Prepared statements a connection keeps per engine interface, the least recently used dropped first.
inline constexpr int kKeptStatements = 64;

class SqliteStatements;
class PgStatements;

// How the levels begun inside a transaction level undo their writes. Savepoints: each inner level sets a
// savepoint, so a failed inner level is undone alone and the outer one may go on. Whole: the inner levels
// set none (no round trip each); a rollback of any of them spoils this level, which can then only be
// rolled back: its commit rolls it back and throws. For writers that give up as a whole on any failure.
enum class Nesting { Savepoints, Whole };
// What the reads of a transaction see. JeAnweisung: each statement what was committed when it began.
// Momentaufnahme: every statement the database as it stood at the transaction's first one (PostgreSQL:
// REPEATABLE READ; a SQLite transaction sees one state anyway), for a writer that copies several tables
// which hang on each other. Only for the outermost level: inside an open transaction it throws DbError.
enum class Sicht { JeAnweisung, Momentaufnahme };

// The one connection to one database. SQL text is built by code; values are always bound
// ('?' placeholders, in order), on PostgreSQL through libpq as parameters, never written into the text.
// Failures throw DbError.
// select/first/scalar/execute/insertReturningId keep their prepared statements and reuse them for the
// same SQL text (a statement is taken out while it runs, so nothing runs it underneath); schema statements
// (CREATE, ALTER, DROP, ATTACH, DETACH, SET) and close() drop them. Those calls run through the engine's own
// interface (sqlite3, libpq); exec() runs through Qt's driver, hands its query to the caller and prepares anew.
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

    // Runs a statement without values (schema statements, transaction control) through Qt's driver; the
    // query is positioned before the first row. Not from the kept statements. On PostgreSQL the driver reads
    // it row by row: a further statement drops the rows not yet read. Values go through the calls below.
    QSqlQuery exec(const QString& sql);
    int execute(const QString& sql, const QVariantList& binds = {});   // rows affected
    Rows select(const QString& sql, const QVariantList& binds = {});
    std::optional<Row> first(const QString& sql, const QVariantList& binds = {});
    QVariant scalar(const QString& sql, const QVariantList& binds = {});   // null when no row
    // The rows one at a time, for a result too large to hold whole (an export); `row` answers false to
    // stop. The connection runs nothing else meanwhile: `row` must not use it.
    void eachRow(const QString& sql, const QVariantList& binds, const std::function<bool(const Row&)>& row);
    // Insert into a table with an identity column and return the new row's number.
    qint64 insertReturningId(const QString& sql, const QVariantList& binds, const QString& idColumn);

    // Transactions nest: the outermost begin starts the transaction (BEGIN IMMEDIATE on SQLite),
    // inner ones set savepoints unless a level around them was begun Whole. Only the outermost commit commits.
    void begin(Nesting inner = Nesting::Savepoints, Sicht sicht = Sicht::JeAnweisung);
    void commit();
    void rollback();
    bool inTransaction() const { return depth_ > 0; }
    int transactionDepth() const { return depth_; }

    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    QStringList columns(const QString& table);   // as the engine names them

    // Values as the database stores them: dates and date-times as one ISO text form.
    static QVariant storable(const QVariant& v);
    // Whether storable(v) is v itself: a writer of many values binds those without a copy.
    static bool storedAsIs(const QVariant& v);

    // Sees every statement before it runs, with its values as bound (benchmarks replay them on the bare engine).
    using Trace = std::function<void(const QString& sql, const QVariantList& binds)>;
    void setTrace(Trace t) { trace_ = std::move(t); }

    int cachedStatements() const;   // kept and not in use

    // What was read of the schema (a table's columns), kept per connection; emptied whenever the schema or
    // the search path may have changed, and when a transaction is rolled back.
    QHash<QString, QVariant>& schemaMemo() { return schemaMemo_; }
    // The session that writes through this connection, as its owner hands it over; the db layer never
    // looks into it (the core stamps new rows with the session's user).
    void setOwner(const void* owner) const { owner_ = owner; }
    // The rows this transaction found by their number (the reference check's look-ups: table as the statement
    // named it -> numbers), so a row is looked up once per transaction while the transaction holds it.
    // Forgotten when the transaction ends, when any level of it is undone (a savepoint rolled back gives its
    // row locks back), and before any statement but a read, an insert or a savepoint's: an UPDATE, a DELETE or
    // anything unread may remove or renumber a row.
    QHash<QString, QSet<qint64>>& foundKeys() { return foundKeys_; }
    const void* owner() const { return owner_; }
    // Statements that failed or were dropped while a PostgreSQL transaction was aborted: the server
    // refuses to free them until it ends, so they wait for the rollback.
    int parkedStatements() const;

private:
    class Lease;
    QString openDriver();
    // Any statement through Qt's driver, prepared anew; on PostgreSQL only for statements without values,
    // which the driver would write into the statement text.
    QSqlQuery driverExec(const QString& sql, const QVariantList& binds);
    void applyBinds(QSqlQuery& q, const QVariantList& binds) const;
    void traceStatement(const QString& sql, const QVariantList& binds);
    // The rows straight from the engine's own interface; nullopt for statements the driver reads.
    std::optional<Rows> engineRows(const QString& sql, const QVariantList& binds, int limit);
    QSqlQuery take(const QString& sql, bool& reused);
    void giveBack(const QString& sql, QSqlQuery q);
    void dropStatements();
    // Frees a statement of Qt's driver now, or parks it until the aborted transaction ends.
    void release(QSqlQuery q);
    void freeParked();
    bool transactionAborted();
    std::unique_ptr<SqliteStatements> lite_;   // SQLite: the kept statements, run through sqlite3
    std::unique_ptr<PgStatements> pg_;         // PostgreSQL: the same through libpq
    QHash<QString, QSqlQuery> idle_;   // prepared and not in use, by SQL text
    QStringList lru_;                  // their SQL texts, least recently used first
    QList<QSqlQuery> parked_;          // see parkedStatements()
    QString connName_;
    ConnectionParams params_;
    Dialect dialect_;
    int depth_ = 0;
    int wholeLevel_ = 0;    // the level begun Whole (1 = outermost), 0 when none is open
    bool spoilt_ = false;   // a level inside it was rolled back
    Trace trace_;
    quint64 generation_ = 0;   // counts the times the kept statements were dropped
    QHash<QString, QVariant> schemaMemo_;
    mutable const void* owner_ = nullptr;
    QHash<QString, QSet<qint64>> foundKeys_;
};

// Rolls back unless committed: writes that belong together are all or nothing.
class Transaction {
public:
    explicit Transaction(Connection& c, Nesting inner = Nesting::Savepoints, Sicht sicht = Sicht::JeAnweisung) : c_(c) {
        c_.begin(inner, sicht);
    }
    ~Transaction() {
        if (!done_) {
            try { c_.rollback(); } catch (...) {}
        }
    }
    // the level ends either way: committed, or rolled back when the commit fails
    void commit() {
        done_ = true;
        c_.commit();
    }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

private:
    Connection& c_;
    bool done_ = false;
};

} // namespace db
