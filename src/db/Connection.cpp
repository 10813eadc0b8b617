#include "db/Connection.h"

#include "db/SqliteFunctions.h"

#include <QAtomicInt>
#include <QDir>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

namespace db {

DbError::DbError(const QString& message, const QString& sql, const QString& code)
    : std::runtime_error(message.toStdString()), message_(message), sql_(sql), code_(code) {}

void applyPgConnectionText(ConnectionParams& p, const QString& text) {
    p.engine = Engine::PostgreSQL;
    for (const QString& part : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString k = part.section(QLatin1Char('='), 0, 0), v = part.section(QLatin1Char('='), 1);
        if (k == QLatin1String("host")) p.host = v;
        else if (k == QLatin1String("port")) p.port = v.toInt();
        else if (k == QLatin1String("dbname")) p.pgDatabase = v;
        else if (k == QLatin1String("user")) p.user = v;
        else if (k == QLatin1String("password")) p.password = v;
    }
}

// ---- Row ----

QVariant Row::value(const QString& field) const {
    const int i = rec_.indexOf(field);
    return i < 0 ? QVariant() : rec_.value(i);
}

QString Row::str(const QString& field) const {
    const QVariant v = value(field);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

int Row::toInt(const QString& field, int def) const {
    bool ok = false;
    const QVariant v = value(field);
    const int n = v.toInt(&ok);
    if (ok) return n;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? int(d) : def;
}

qint64 Row::toLongLong(const QString& field, qint64 def) const {
    bool ok = false;
    const qint64 n = value(field).toLongLong(&ok);
    return ok ? n : def;
}

double Row::toDouble(const QString& field, double def) const {
    bool ok = false;
    const double d = value(field).toDouble(&ok);
    return ok ? d : def;
}

QDate dateOf(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

QDateTime dateTimeOf(const QVariant& v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    QString s = v.toString().trimmed();
    s.replace(QLatin1Char(' '), QLatin1Char('T'));
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (d.isValid()) dt = d.startOfDay();
    }
    return dt;
}

QDate Row::date(const QString& field) const { return dateOf(value(field)); }

QDateTime Row::dateTime(const QString& field) const { return dateTimeOf(value(field)); }

// ---- Connection ----

namespace {
QAtomicInt g_counter;

bool validIdentifier(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}

QString errorText(const QSqlError& e) {
    QString t = e.databaseText();
    if (t.isEmpty()) t = e.text();
    return t.trimmed();
}
} // namespace

Connection::Connection(ConnectionParams params)
    : connName_(QStringLiteral("quorvik_%1").arg(g_counter.fetchAndAddRelaxed(1))),
      params_(std::move(params)),
      dialect_(params_.engine) {}

Connection::~Connection() { close(); }

QSqlDatabase Connection::handle() const { return QSqlDatabase::database(connName_, false); }

bool Connection::isOpen() const {
    return QSqlDatabase::contains(connName_) && handle().isOpen();
}

bool Connection::open(QString* error) {
    close();
    const QString err = openDriver();
    if (err.isEmpty()) return true;
    if (error) *error = err;
    close();
    return false;
}

// Opens the driver and prepares the session; the error text, or "" on success.
QString Connection::openDriver() {
    if (!validIdentifier(params_.database)) return QStringLiteral("Ungültiger Datenbankname: ") + params_.database;
    if (params_.engine == Engine::SQLite) {
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName_);
            QDir().mkpath(params_.dataFolder);
            d.setDatabaseName(QDir(params_.dataFolder).filePath(params_.database + QStringLiteral(".sqlite")));
            d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
            if (!d.open()) return errorText(d.lastError());
            if (!registerSqliteFunctions(d)) return QStringLiteral("SQLite-Funktionen konnten nicht registriert werden");
        }
        try {
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
        } catch (const DbError& e) {
            return e.message();
        }
        return {};
    }
    {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connName_);
        d.setHostName(params_.host);
        d.setPort(params_.port);
        d.setDatabaseName(params_.pgDatabase);
        d.setUserName(params_.user);
        d.setPassword(params_.password);
        QString opts = params_.options;
        if (!opts.contains(QLatin1String("connect_timeout")))
            opts += (opts.isEmpty() ? QString() : QStringLiteral(";")) + QStringLiteral("connect_timeout=10");
        d.setConnectOptions(opts);
        if (!d.open()) return errorText(d.lastError());
    }
    try {
        exec(QStringLiteral("SET client_min_messages TO warning"));
        // a database of ours is a schema; an empty one is made at the first connection
        if (scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name=?"),
                   {params_.database.toLower()}).toInt() == 0)
            exec(QStringLiteral("CREATE SCHEMA ") + params_.database.toLower());
        exec(QStringLiteral("SET search_path TO ") + params_.database.toLower());
    } catch (const DbError& e) {
        return e.message();
    }
    return {};
}

void Connection::close() {
    if (!QSqlDatabase::contains(connName_)) return;
    {
        QSqlDatabase d = QSqlDatabase::database(connName_, false);
        if (d.isOpen()) d.close();
    }
    QSqlDatabase::removeDatabase(connName_);
    depth_ = 0;
}

QVariant Connection::storable(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().isValid() ? QVariant(v.toDate().toString(QStringLiteral("yyyy-MM-dd"))) : QVariant(QMetaType(QMetaType::QString));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.isValid() ? QVariant(dt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")))
                            : QVariant(QMetaType(QMetaType::QString));
    }
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    default:
        return v;
    }
}

void Connection::applyBinds(QSqlQuery& q, const QVariantList& binds) const {
    for (const QVariant& b : binds) {
        // A NUL character ends the statement text on PostgreSQL and is no character of any text here.
        if (b.typeId() == QMetaType::QString && b.toString().contains(QChar(0)))
            q.addBindValue(QString(b.toString()).remove(QChar(0)));
        else
            q.addBindValue(storable(b));
    }
}

QSqlQuery Connection::exec(const QString& sql, const QVariantList& binds) {
    if (!isOpen()) throw DbError(QStringLiteral("Keine Verbindung zur Datenbank"), sql);
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    bool ok;
    if (binds.isEmpty()) {
        ok = q.exec(sql);
    } else {
        if (!q.prepare(sql)) throw DbError(errorText(q.lastError()), sql, q.lastError().nativeErrorCode());
        applyBinds(q, binds);
        ok = q.exec();
    }
    if (!ok) throw DbError(errorText(q.lastError()), sql, q.lastError().nativeErrorCode());
    return q;
}

int Connection::execute(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    return q.numRowsAffected();
}

Rows Connection::select(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    Rows rows;
    while (q.next()) rows.append(Row(q.record()));
    return rows;
}

std::optional<Row> Connection::first(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    if (!q.next()) return std::nullopt;
    return Row(q.record());
}

QVariant Connection::scalar(const QString& sql, const QVariantList& binds) {
    QSqlQuery q = exec(sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

qint64 Connection::insertReturningId(const QString& sql, const QVariantList& binds, const QString& idColumn) {
    if (engine() == Engine::PostgreSQL) {
        QSqlQuery q = exec(sql + QStringLiteral(" RETURNING ") + idColumn, binds);
        if (!q.next()) throw DbError(QStringLiteral("Keine Nummer vom Einfügen erhalten"), sql);
        return q.value(0).toLongLong();
    }
    QSqlQuery q = exec(sql, binds);
    return q.lastInsertId().toLongLong();
}

void Connection::begin() {
    if (depth_ == 0)
        exec(engine() == Engine::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    else
        exec(QStringLiteral("SAVEPOINT sp_%1").arg(depth_));
    ++depth_;
}

void Connection::commit() {
    if (depth_ <= 0) throw DbError(QStringLiteral("Keine offene Transaktion"));
    --depth_;
    if (depth_ == 0) {
        try {
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            try { exec(QStringLiteral("ROLLBACK")); } catch (...) {}
            throw;
        }
    } else {
        exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(depth_));
    }
}

void Connection::rollback() {
    if (depth_ <= 0) return;
    --depth_;
    if (depth_ == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp_%1").arg(depth_));
        exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(depth_));
    }
}

namespace {
// "schema.table" or "table"
std::pair<QString, QString> splitName(const QString& name) {
    const int dot = name.indexOf(QLatin1Char('.'));
    if (dot < 0) return {QString(), name};
    return {name.left(dot), name.mid(dot + 1)};
}
} // namespace

bool Connection::tableExists(const QString& table) {
    const auto [schema, name] = splitName(table);
    if (!validIdentifier(name) || (!schema.isEmpty() && !validIdentifier(schema))) return false;
    if (engine() == Engine::SQLite) {
        const QString master = schema.isEmpty() ? QStringLiteral("sqlite_master") : schema + QStringLiteral(".sqlite_master");
        try {
            return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + master +
                              QStringLiteral(" WHERE type='table' AND lower(name)=lower(?)"),
                          {name})
                       .toInt() > 0;
        } catch (const DbError&) {
            return false;   // database not attached
        }
    }
    return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE table_schema=") +
                      (schema.isEmpty() ? QStringLiteral("current_schema()") : QStringLiteral("lower(?)")) +
                      QStringLiteral(" AND table_name=lower(?)"),
                  schema.isEmpty() ? QVariantList{name} : QVariantList{schema, name})
               .toInt() > 0;
}

QStringList Connection::columns(const QString& table) {
    const auto [schema, name] = splitName(table);
    QStringList out;
    if (!validIdentifier(name) || (!schema.isEmpty() && !validIdentifier(schema))) return out;
    if (engine() == Engine::SQLite) {
        const QString pragma = schema.isEmpty() ? QStringLiteral("PRAGMA table_info(") + name + QLatin1Char(')')
                                                : QStringLiteral("PRAGMA ") + schema + QStringLiteral(".table_info(") + name + QLatin1Char(')');
        for (const Row& r : select(pragma)) out << r.str(QStringLiteral("name"));
        return out;
    }
    const Rows rows = select(QStringLiteral("SELECT column_name FROM information_schema.columns WHERE table_schema=") +
                                 (schema.isEmpty() ? QStringLiteral("current_schema()") : QStringLiteral("lower(?)")) +
                                 QStringLiteral(" AND table_name=lower(?) ORDER BY ordinal_position"),
                             schema.isEmpty() ? QVariantList{name} : QVariantList{schema, name});
    for (const Row& r : rows) out << r.str(QStringLiteral("column_name"));
    return out;
}

bool Connection::columnExists(const QString& table, const QString& column) {
    for (const QString& c : columns(table))
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

} // namespace db
