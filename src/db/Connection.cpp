#include "db/Connection.h"
#include "db/LevelWatch.h"
#include "db/WriteCheck.h"
#include "db/KeptText.h"

#include "db/PgRows.h"
#include "db/SqliteFunctions.h"
#include "db/SqliteRows.h"
#include "platform/DatenbankDatei.h"
#include "platform/OffeneTransaktion.h"
#include "db/Sperrfolge.h"

#include <QAtomicInt>
#include <algorithm>
#include <mutex>
#include <tuple>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <limits>
#include <QDir>
#include <QMutex>
#include <QSet>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>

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

namespace {
// The same for every spelling of a name: ASCII letters folded by hand, others by Qt's case folding, as
// QString::compare(Qt::CaseInsensitive) compares them.
std::size_t foldedHash(QStringView s) {
    std::size_t h = 1469598103934665603ULL;
    for (const QChar ch : s) {
        char16_t u = ch.unicode();
        if (u < 0x80) {
            if (u >= 'A' && u <= 'Z') u = char16_t(u + ('a' - 'A'));
        } else {
            u = QChar::toCaseFolded(u);
        }
        h = (h ^ u) * 1099511628211ULL;
    }
    return h ^ (h >> 29);
}
} // namespace

RowLayout::RowLayout(QStringList names) : names_(std::move(names)) {
    std::size_t size = 8;
    while (size < std::size_t(names_.size()) * 2) size *= 2;
    slots_.assign(size, -1);
    for (int i = 0; i < int(names_.size()); ++i) {
        // a repeated name keeps its first column
        if (indexOf(names_[i]) >= 0) continue;
        std::size_t at = foldedHash(names_[i]) & (size - 1);
        while (slots_[at] >= 0) at = (at + 1) & (size - 1);
        slots_[at] = i;
    }
}

int RowLayout::indexOf(QStringView field) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = foldedHash(field) & mask; slots_[at] >= 0; at = (at + 1) & mask) {
        const QString& n = names_[slots_[at]];
        if (n.size() == field.size() && QStringView(n).compare(field, Qt::CaseInsensitive) == 0) return slots_[at];
    }
    return -1;
}

namespace {
// The values of a row of its own.
class ValueCells : public Cells {
public:
    explicit ValueCells(QVariantList values) : values_(std::move(values)) {}
    QVariant value(int, int column) const override { return values_.at(column); }

private:
    QVariantList values_;
};
} // namespace

Row::Row(std::shared_ptr<const RowLayout> layout, QVariantList values)
    : layout_(std::move(layout)), cells_(std::make_shared<const ValueCells>(std::move(values))) {}

Row::Row(const QSqlRecord& rec) {
    QStringList names;
    QVariantList values;
    values.reserve(rec.count());
    for (int i = 0; i < rec.count(); ++i) {
        names << rec.fieldName(i);
        values << rec.value(i);
    }
    layout_ = std::make_shared<const RowLayout>(std::move(names));
    cells_ = std::make_shared<const ValueCells>(std::move(values));
}

QVariant Row::value(int i) const {
    if (i < 0 || i >= count()) return {};
    return cells_->value(row_, i);
}

QSqlRecord Row::record() const {
    QSqlRecord rec;
    for (int i = 0; i < count(); ++i) {
        const QVariant v = value(i);
        QSqlField f(fieldName(i), v.metaType());
        f.setValue(v);
        rec.append(f);
    }
    return rec;
}

std::optional<QByteArrayView> Row::utf8(int i) const {
    if (i < 0 || i >= count()) return std::nullopt;
    return cells_->utf8(row_, i);
}

std::optional<qint64> Row::integer(int i) const {
    if (i < 0 || i >= count()) return std::nullopt;
    return cells_->integer(row_, i);
}

platform::Decimal Row::decimal(int i, int scale) const {
    if (const auto d = real(i)) return platform::Decimal::fromDouble(*d, scale);
    if (const auto n = integer(i)) return platform::Decimal(*n, 0).rounded(scale);
    return platform::Decimal::fromDb(value(i), scale);
}

std::optional<double> Row::real(int i) const {
    if (i < 0 || i >= count()) return std::nullopt;
    return cells_->real(row_, i);
}

QString Row::str(int i) const {
    if (const auto t = utf8(i)) return QString::fromUtf8(t->data(), t->size());
    const QVariant v = value(i);
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    return v.toString();
}

int Row::toInt(int i, int def) const {
    if (const auto n = integer(i); n && *n >= std::numeric_limits<int>::min() && *n <= std::numeric_limits<int>::max()) return int(*n);
    bool ok = false;
    const QVariant v = value(i);
    const int n = v.toInt(&ok);
    if (ok) return n;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? int(d) : def;
}

qint64 Row::toLongLong(int i, qint64 def) const {
    if (const auto n = integer(i)) return *n;
    bool ok = false;
    const qint64 n = value(i).toLongLong(&ok);
    return ok ? n : def;
}

double Row::toDouble(int i, double def) const {
    bool ok = false;
    const double d = value(i).toDouble(&ok);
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

std::optional<QDate> isoDay(QByteArrayView t) {
    if (t.size() < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    const auto zahl = [&t](int von, int n) {
        int v = 0;
        for (int k = von; k < von + n; ++k) {
            if (t[k] < '0' || t[k] > '9') return -1;
            v = v * 10 + (t[k] - '0');
        }
        return v;
    };
    const int y = zahl(0, 4), m = zahl(5, 2), d = zahl(8, 2);
    // the Gregorian day number computed here: a list reads many dates, and QDate's own check is the slower way
    static constexpr int tage[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool schalt = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    if (y < 1 || m < 1 || m > 12 || d < 1 || d > tage[m - 1] + (m == 2 && schalt ? 1 : 0)) return std::nullopt;
    const int a = (14 - m) / 12, yy = y + 4800 - a, mm = m + 12 * a - 3;
    return QDate::fromJulianDay(d + (153 * mm + 2) / 5 + 365 * qint64(yy) + yy / 4 - yy / 100 + yy / 400 - 32045);
}

QDate Row::date(int i) const {
    if (i >= 0 && i < count())
        if (const auto d = cells_->day(row_, i)) return *d;
    return dateOf(value(i));
}

QDateTime Row::dateTime(int i) const { return dateTimeOf(value(i)); }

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

namespace {
// The watchers of each connection's levels (db/LevelWatch.h), few and short-lived (a long run's).
QMutex g_watchMutex;
QHash<const Connection*, QList<std::pair<int, LevelEnded>>> g_watchers;
int g_nextWatcher = 0;

void levelEnded(const Connection* c, int depth, bool undone) {
    QList<std::pair<int, LevelEnded>> watchers;
    {
        QMutexLocker l(&g_watchMutex);
        if (g_watchers.isEmpty()) return;
        watchers = g_watchers.value(c);
    }
    for (const auto& w : std::as_const(watchers)) w.second(depth, undone);
}
} // namespace

namespace {
// The lock ranks each connection's open transaction took (db/Sperrfolge.h), and as each inner level found them.
struct Raenge {
    int rang = 0;
    const char* was = nullptr;
    QList<std::pair<int, const char*>> ebenen;
    QSet<std::pair<int, qint64>> zeilen;   // rank and number of the rows named when they were locked
};
QMutex g_rangMutex;
QHash<const Connection*, Raenge> g_raenge;

void rangEbene(const Connection* c) {
    QMutexLocker l(&g_rangMutex);
    Raenge& r = g_raenge[c];
    r.ebenen.append({r.rang, r.was});
}

// An inner level ended: rolled back to its savepoint (`zurueck`), the ranks it took are given back.
void rangEbeneEnde(const Connection* c, bool zurueck) {
    QMutexLocker l(&g_rangMutex);
    const auto it = g_raenge.find(c);
    if (it == g_raenge.end() || it->ebenen.isEmpty()) return;
    if (zurueck) std::tie(it->rang, it->was) = it->ebenen.last();
    it->ebenen.removeLast();
}

// The outermost transaction ended: its locks are gone, and what it kept back from the user is shown now.
void transaktionEndet(const Connection* c) {
    {
        QMutexLocker l(&g_rangMutex);
        g_raenge.remove(c);
    }
    platform::transaktionBeendet();
}
} // namespace

Connection::~Connection() {
    close();
    QMutexLocker l(&g_watchMutex);
    g_watchers.remove(this);
}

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

namespace {
// A result's buffers come and go with every list read. glibc gives the top of its heap back to the system as
// soon as 128 KB lie free there, so each read grew the heap and shrank it again, and each shrink stopped every
// processor to flush its address cache: most of the time of a short list went there. Keeping up to 64 MB ends it.
void haldeBehalten() {
#ifdef __GLIBC__
    static std::once_flag einmal;
    std::call_once(einmal, [] {
        mallopt(M_TRIM_THRESHOLD, 64 << 20);
        // setting the first fixes this one: large buffers from the heap too, up to glibc's largest (a file
        // read for an import, its text), so that they are not mapped anew and faulted in page by page each time
        mallopt(M_MMAP_THRESHOLD, 32 << 20);
    });
#endif
}
} // namespace

// Opens the driver and prepares the session; the error text, or "" on success.
QString Connection::openDriver() {
    haldeBehalten();
    if (!validIdentifier(params_.database)) return QStringLiteral("Ungültiger Datenbankname: ") + params_.database;
    if (params_.engine == Engine::SQLite) {
        {
            QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connName_);
            QDir().mkpath(params_.dataFolder);
            d.setDatabaseName(QDir(params_.dataFolder).filePath(params_.database + QStringLiteral(".sqlite")));
            d.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(params_.lockWaitMs));
            if (!d.open()) return errorText(d.lastError());
            // a file the user chooses is refused when it is this one (its locks go with any descriptor closed)
            platform::merkeOffeneDatenbank(this, d.databaseName());
            if (!registerSqliteFunctions(d)) return QStringLiteral("SQLite-Funktionen konnten nicht registriert werden");
            const QVariant h = d.driver()->handle();
            lite_ = std::make_unique<SqliteStatements>(*static_cast<sqlite3* const*>(h.constData()));
        }
        try {
            exec(QStringLiteral("PRAGMA journal_mode=WAL"));
            exec(QStringLiteral("PRAGMA synchronous=NORMAL"));
            // 64 MB of pages (default 2 MB): a large customer's lists are read from the cache, not copied from the
            // kernel again; mapping the file measured no faster and is unsafe on a network share (bench/README.md)
            exec(QStringLiteral("PRAGMA cache_size=-65536"));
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
        // NUMERIC arrives as its exact text, never as a double: amounts keep every digit.
        d.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!d.open()) return errorText(d.lastError());
        const QVariant h = d.driver()->handle();
        pg_ = std::make_unique<PgStatements>(*static_cast<pg_conn* const*>(h.constData()));
    }
    try {
        exec(QStringLiteral("SET client_min_messages TO warning"));
        scalar(QStringLiteral("SELECT set_config('lock_timeout', ?, false)"), {QString::number(params_.lockWaitMs)});
        // compiling a plan costs more than the program's statements win by it (80 ms of a 117 ms list)
        exec(QStringLiteral("SET jit TO off"));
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

// Reads the rows of a driver's result: the column layout once, then only the values of each row.
class RowReader {
public:
    explicit RowReader(QSqlQuery& q) : q_(q) {}

    Row row() {
        if (!layout_) {
            const QSqlRecord rec = q_.record();
            QStringList names;
            for (int i = 0; i < rec.count(); ++i) names << rec.fieldName(i);
            layout_ = std::make_shared<const RowLayout>(std::move(names));
        }
        QVariantList values;
        values.reserve(layout_->count());
        for (int i = 0; i < layout_->count(); ++i) values.append(q_.value(i));
        return Row(layout_, std::move(values));
    }

private:
    QSqlQuery& q_;
    std::shared_ptr<const RowLayout> layout_;
};

void Connection::close() {
    if (pg_) pg_->forget();   // the server drops them with the session
    parked_.clear();
    dropStatements();
    lite_.reset();   // before the driver closes the handle
    pg_.reset();
    platform::vergissOffeneDatenbanken(this);
    if (!QSqlDatabase::contains(connName_)) return;
    {
        QSqlDatabase d = QSqlDatabase::database(connName_, false);
        if (d.isOpen()) d.close();
    }
    QSqlDatabase::removeDatabase(connName_);
    const bool offen = depth_ > 0;
    depth_ = 0;
    foundKeys_.clear();
    wholeLevel_ = 0;
    spoilt_ = false;
    if (offen) transaktionEndet(this);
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
    case QMetaType::QString: {
        // A NUL character ends the statement text on PostgreSQL and is no character of any text here.
        const QString& s = *static_cast<const QString*>(v.constData());
        if (s.contains(QChar(0))) return QVariant(QString(s).remove(QChar(0)));
        return v;
    }
    default:
        return v;
    }
}

bool Connection::storedAsIs(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::QDate: case QMetaType::QDateTime: case QMetaType::Bool: return false;
    case QMetaType::QString: return !static_cast<const QString*>(v.constData())->contains(QChar(0));
    default: return true;
    }
}

void Connection::applyBinds(QSqlQuery& q, const QVariantList& binds) const {
    for (int i = 0; i < binds.size(); ++i) q.bindValue(i, storable(binds[i]));
}

namespace {
// Read on every statement: a view, compared without regard to case, so nothing is allocated. Comments
// before it are passed over: a statement that begins with one is kept, bound, sent and checked the same way.
QStringView firstWord(const QString& sql) {
    QStringView t = QStringView(sql).trimmed();
    while (t.startsWith(QLatin1StringView("/*")) || t.startsWith(QLatin1StringView("--"))) {
        const bool line = t.startsWith(QLatin1StringView("--"));
        const qsizetype end = line ? t.indexOf(QLatin1Char('\n')) : t.indexOf(QLatin1StringView("*/"), 2);
        if (end < 0) return {};
        t = t.mid(end + (line ? 1 : 2)).trimmed();
    }
    qsizetype n = 0;
    while (n < t.size() && t[n].isLetter()) ++n;
    return t.left(n);
}

bool isWord(QStringView word, QLatin1StringView key) { return word.compare(key, Qt::CaseInsensitive) == 0; }

// Statements that are kept prepared; PostgreSQL prepares no others.
bool cacheable(QStringView word) {
    return isWord(word, QLatin1StringView("SELECT")) || isWord(word, QLatin1StringView("INSERT")) ||
           isWord(word, QLatin1StringView("UPDATE")) || isWord(word, QLatin1StringView("DELETE")) ||
           isWord(word, QLatin1StringView("WITH"));
}

// Statements after which a kept statement may no longer fit the tables or the search path.
bool changesSchema(QStringView word) {
    return isWord(word, QLatin1StringView("CREATE")) || isWord(word, QLatin1StringView("ALTER")) ||
           isWord(word, QLatin1StringView("DROP")) || isWord(word, QLatin1StringView("ATTACH")) ||
           isWord(word, QLatin1StringView("DETACH")) || isWord(word, QLatin1StringView("SET"));
}

// The statements the write check sees, with values or without: those that store or delete rows (WITH may).
bool writesRows(QStringView word) {
    return isWord(word, QLatin1StringView("INSERT")) || isWord(word, QLatin1StringView("UPDATE")) ||
           isWord(word, QLatin1StringView("DELETE")) || isWord(word, QLatin1StringView("REPLACE")) ||
           isWord(word, QLatin1StringView("WITH"));
}

// Statements that neither remove nor renumber a row: what a transaction found stays found.
bool keepsFoundKeys(QStringView word) {
    return isWord(word, QLatin1StringView("SELECT")) || isWord(word, QLatin1StringView("INSERT")) ||
           isWord(word, QLatin1StringView("SAVEPOINT")) || isWord(word, QLatin1StringView("RELEASE"));
}

WriteCheck& writeCheck() {
    static WriteCheck check;
    return check;
}

WriteHolds& writeHolds() {
    static WriteHolds holds;
    return holds;
}
} // namespace

void setWriteCheck(WriteCheck check, WriteHolds holds) {
    writeCheck() = std::move(check);
    writeHolds() = std::move(holds);
}

namespace {
// A write outside any transaction whose check takes locks it must keep until the write commits.
bool needsOwnTransaction(const Connection& c, const QString& sql) {
    return !c.inTransaction() && writeHolds() && writesRows(firstWord(sql)) && writeHolds()(sql);
}
} // namespace

void Connection::traceStatement(const QString& sql, const QVariantList& binds) {
    // an UPDATE keeps them only where the write check, which reads its assignments, clears them when it renumbers
    if (!foundKeys_.isEmpty() && !keepsFoundKeys(firstWord(sql)) && !(writeCheck() && isWord(firstWord(sql), QLatin1StringView("UPDATE"))))
        foundKeys_.clear();
    if (writeCheck() && writesRows(firstWord(sql))) writeCheck()(*this, sql, binds);
    if (!trace_) return;
    QVariantList stored;
    for (const QVariant& b : binds) stored << storable(b);
    trace_(sql, stored);
}


QSqlQuery Connection::exec(const QString& sql) { return driverExec(sql, {}); }

QSqlQuery Connection::driverExec(const QString& sql, const QVariantList& binds) {
    if (!isOpen()) throw DbError(QStringLiteral("Keine Verbindung zur Datenbank"), sql);
    if (pg_ && !binds.isEmpty()) throw DbError(QStringLiteral("Interner Fehler: eine Anweisung mit Werten ging am Datenbank-Protokoll vorbei"), sql);
    traceStatement(sql, binds);
    if (changesSchema(firstWord(sql))) dropStatements();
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
    if (!ok) {
        const DbError e(errorText(q.lastError()), sql, q.lastError().nativeErrorCode());
        release(std::move(q));
        throw e;
    }
    return q;
}

// A kept statement, or a new one prepared; `reused` tells which.
QSqlQuery Connection::take(const QString& sql, bool& reused) {
    const auto it = idle_.find(sql);
    if (it != idle_.end()) {
        QSqlQuery q = std::move(*it);
        idle_.erase(it);
        lru_.removeOne(sql);
        reused = true;
        return q;
    }
    reused = false;
    QSqlQuery q(handle());
    q.setForwardOnly(true);
    if (!q.prepare(sql)) throw DbError(errorText(q.lastError()), sql, q.lastError().nativeErrorCode());
    return q;
}

void Connection::giveBack(const QString& sql, QSqlQuery q) {
    q.finish();   // SQLite: resets the statement, so it holds no read lock while it waits
    if (idle_.contains(sql) || !isOpen()) return;   // another one of the same text came back first
    const QString key = keptText(sql);
    idle_.insert(key, std::move(q));
    lru_.append(key);
    while (lru_.size() > kKeptStatements) release(idle_.take(lru_.takeFirst()));
}

bool Connection::transactionAborted() { return pg_ && pg_->aborted(); }

void Connection::release(QSqlQuery q) {
    if (transactionAborted()) parked_.append(std::move(q));
    // else the query frees its statement as it goes
}

void Connection::freeParked() {
    if (transactionAborted()) return;
    parked_.clear();
    if (pg_) pg_->freePending();
}

int Connection::parkedStatements() const { return int(parked_.size()) + (pg_ ? pg_->pending() : 0); }

int Connection::cachedStatements() const {
    return int(idle_.size()) + (lite_ ? lite_->size() : 0) + (pg_ ? pg_->size() : 0);
}

void Connection::dropStatements() {
    if (lite_) lite_->clear();
    if (pg_) pg_->clear();
    for (QSqlQuery& q : idle_) release(std::move(q));
    idle_.clear();
    lru_.clear();
    schemaMemo_.clear();
    ++generation_;
}

// A statement run for one of the reading or writing calls: taken from the kept ones while in use, so
// that nothing else runs it underneath; given back when the call is done with it.
class Connection::Lease {
public:
    Lease(Connection& c, const QString& sql, const QVariantList& binds) : c_(c), sql_(sql) {
        if (!c.isOpen()) throw DbError(QStringLiteral("Keine Verbindung zur Datenbank"), sql);
        if (!cacheable(firstWord(sql))) {
            q_ = c.driverExec(sql, binds);
            return;
        }
        c.traceStatement(sql, binds);
        for (int attempt = 0;; ++attempt) {
            bool reused = false;
            q_ = c.take(sql, reused);
            c.applyBinds(*q_, binds);
            if (q_->exec()) {
                keep_ = true;
                generation_ = c.generation_;
                return;
            }
            const DbError err(errorText(q_->lastError()), sql, q_->lastError().nativeErrorCode());
            c.release(std::move(*q_));
            q_.reset();
            c.schemaMemo_.clear();   // the failure may come from a table changed underneath
            // A kept statement can fail after another connection changed the table: once more, prepared
            // anew, unless a transaction already took the failure.
            if (!reused || attempt > 0 || c.inTransaction()) throw err;
        }
    }
    ~Lease() {
        if (keep_ && generation_ == c_.generation_) c_.giveBack(sql_, std::move(*q_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    QSqlQuery& query() { return *q_; }

private:
    Connection& c_;
    QString sql_;
    std::optional<QSqlQuery> q_;
    bool keep_ = false;
    quint64 generation_ = 0;
};

int Connection::execute(const QString& sql, const QVariantList& binds) {
    if (needsOwnTransaction(*this, sql)) {
        Transaction t(*this);
        const int n = execute(sql, binds);
        t.commit();
        return n;
    }
    // PostgreSQL: through libpq with bound values, not as a statement text the driver writes them into
    const QStringView word = firstWord(sql);
    if (pg_ && (cacheable(word) || !binds.isEmpty())) {
        if (!isOpen()) throw DbError(QStringLiteral("Keine Verbindung zur Datenbank"), sql);
        traceStatement(sql, binds);
        if (changesSchema(word)) dropStatements();
        return pg_->execute(sql, binds, inTransaction(), cacheable(word));
    }
    // SQLite: through its own interface, on the statements kept for reading
    if (lite_ && cacheable(word)) {
        traceStatement(sql, binds);
        try {
            return lite_->execute(sql, binds);
        } catch (const DbError&) {
            schemaMemo_.clear();   // the failure may come from a table changed underneath
            throw;
        }
    }
    Lease l(*this, sql, binds);
    return l.query().numRowsAffected();
}

std::optional<Rows> Connection::engineRows(const QString& sql, const QVariantList& binds, int limit) {
    // the engine's interfaces live exactly as long as the open connection
    if (!(lite_ || pg_)) return std::nullopt;
    const QStringView word = firstWord(sql);
    const bool keep = cacheable(word);
    // PostgreSQL: any other statement with values too, sent unprepared
    if (!keep && !(pg_ && !binds.isEmpty())) return std::nullopt;
    traceStatement(sql, binds);
    if (lite_) return lite_->select(sql, binds, limit);
    if (changesSchema(word)) dropStatements();
    return pg_->select(sql, binds, inTransaction(), keep);
}

Rows Connection::select(const QString& sql, const QVariantList& binds) {
    if (auto rows = engineRows(sql, binds, -1)) return std::move(*rows);
    Lease l(*this, sql, binds);
    RowReader reader(l.query());
    Rows rows;
    while (l.query().next()) rows.append(reader.row());
    return rows;
}

std::optional<Row> Connection::first(const QString& sql, const QVariantList& binds) {
    if (const auto rows = engineRows(sql, binds, 1)) {
        if (rows->isEmpty()) return std::nullopt;
        return rows->first();
    }
    Lease l(*this, sql, binds);
    if (!l.query().next()) return std::nullopt;
    return RowReader(l.query()).row();
}

QVariant Connection::scalar(const QString& sql, const QVariantList& binds) {
    if (const auto rows = engineRows(sql, binds, 1)) return rows->isEmpty() ? QVariant() : rows->first().value(0);
    Lease l(*this, sql, binds);
    return l.query().next() ? l.query().value(0) : QVariant();
}

void Connection::eachRow(const QString& sql, const QVariantList& binds, const std::function<bool(const Row&)>& row) {
    if (!isOpen()) throw DbError(QStringLiteral("Keine Verbindung zur Datenbank"), sql);
    if ((pg_ || lite_) && cacheable(firstWord(sql))) {
        traceStatement(sql, binds);
        if (pg_) pg_->each(sql, binds, row);
        else lite_->each(sql, binds, row);   // SQLite steps through the statement as the rows are read
        return;
    }
    QSqlQuery q = driverExec(sql, binds);
    RowReader reader(q);
    while (q.next())
        if (!row(reader.row())) break;
    if (q.lastError().isValid()) throw DbError(errorText(q.lastError()), sql, q.lastError().nativeErrorCode());
}

qint64 Connection::insertReturningId(const QString& sql, const QVariantList& binds, const QString& idColumn) {
    if (needsOwnTransaction(*this, sql)) {
        Transaction t(*this);
        const qint64 id = insertReturningId(sql, binds, idColumn);
        t.commit();
        return id;
    }
    if (engine() == Engine::PostgreSQL) {
        const std::optional<Row> r = first(sql + QStringLiteral(" RETURNING ") + idColumn, binds);
        if (!r) throw DbError(QStringLiteral("Keine Nummer vom Einfügen erhalten"), sql);
        return r->value(0).toLongLong();
    }
    if (lite_ && cacheable(firstWord(sql))) {
        execute(sql, binds);
        return lite_->lastInsertId();
    }
    Lease l(*this, sql, binds);
    return l.query().lastInsertId().toLongLong();
}

void Connection::begin(Nesting inner, Sicht sicht) {
    if (depth_ > 0 && sicht == Sicht::Momentaufnahme)
        throw DbError(QStringLiteral("Eine Momentaufnahme gilt nur für eine ganze Transaktion"));
    if (depth_ == 0)
        exec(engine() == Engine::SQLite             ? QStringLiteral("BEGIN IMMEDIATE")
             : sicht == Sicht::Momentaufnahme ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")
                                              : QStringLiteral("BEGIN"));
    else if (wholeLevel_ == 0)
        exec(QStringLiteral("SAVEPOINT sp_%1").arg(depth_));
    ++depth_;
    if (depth_ == 1) {
        platform::transaktionBegonnen();
    } else {
        rangEbene(this);
    }
    if (inner == Nesting::Whole && wholeLevel_ == 0) {
        wholeLevel_ = depth_;
        spoilt_ = false;
    }
}

void Connection::commit() {
    if (depth_ <= 0) throw DbError(QStringLiteral("Keine offene Transaktion"));
    const int level = depth_;
    if (wholeLevel_ > 0 && level > wholeLevel_) {
        rangEbeneEnde(this, false);
        --depth_;   // commits with the level begun Whole
        levelEnded(this, depth_, false);
        return;
    }
    if (level == wholeLevel_ && spoilt_) {
        // a part failed: committing the rest would write half of what belongs together
        rollback();
        throw DbError(QStringLiteral("Ein Teil der Änderungen ist fehlgeschlagen; es wurde nichts davon gespeichert."));
    }
    if (level == wholeLevel_) wholeLevel_ = 0;
    if (level > 1) rangEbeneEnde(this, false);   // the level's locks stay with the one around it
    --depth_;
    if (depth_ == 0) {
        foundKeys_.clear();
        try {
            // PostgreSQL answers the COMMIT of a transaction in which a statement failed with a rollback
            if (transactionAborted())
                throw DbError(QStringLiteral("current transaction is aborted"), QStringLiteral("COMMIT"), QStringLiteral("25P02"));
            exec(QStringLiteral("COMMIT"));
        } catch (...) {
            try { exec(QStringLiteral("ROLLBACK")); } catch (...) {}
            freeParked();
            levelEnded(this, depth_, true);
            transaktionEndet(this);
            throw;
        }
    } else {
        // told first: should the release fail, what the level wrote counts as kept, never as given back
        levelEnded(this, depth_, false);
        exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(depth_));
        freeParked();
        return;
    }
    freeParked();
    levelEnded(this, depth_, false);
    transaktionEndet(this);
}

void Connection::rollback() {
    if (depth_ <= 0) return;
    const int level = depth_;
    --depth_;
    schemaMemo_.clear();
    foundKeys_.clear();
    // back to the savepoint the locks taken since are given back, not so inside a level begun Whole
    if (level > 1) rangEbeneEnde(this, !(wholeLevel_ > 0 && level > wholeLevel_));
    if (wholeLevel_ > 0 && level > wholeLevel_) {
        spoilt_ = true;   // undone with the level begun Whole
        levelEnded(this, depth_, false);
        return;
    }
    if (level == wholeLevel_) {
        wholeLevel_ = 0;
        spoilt_ = false;
    }
    if (depth_ == 0) {
        try {
            exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            transaktionEndet(this);
            throw;
        }
    } else {
        exec(QStringLiteral("ROLLBACK TO SAVEPOINT sp_%1").arg(depth_));
        exec(QStringLiteral("RELEASE SAVEPOINT sp_%1").arg(depth_));
    }
    freeParked();
    levelEnded(this, depth_, true);
    if (depth_ == 0) transaktionEndet(this);
}

namespace {
SperrfolgeMelder& sperrfolgeMelder() {
    static SperrfolgeMelder m;
    return m;
}
} // namespace

void setSperrfolgeMelder(SperrfolgeMelder melder) { sperrfolgeMelder() = std::move(melder); }

void sperrRang(Connection& c, int rang, const char* was, const QList<qint64>& zeilen) {
    if (!c.inTransaction()) return;
    const char* vorher = nullptr;
    {
        QMutexLocker l(&g_rangMutex);
        Raenge& r = g_raenge[&c];
        const bool gehalten = !zeilen.isEmpty() && std::all_of(zeilen.begin(), zeilen.end(), [&](qint64 z) { return r.zeilen.contains({rang, z}); });
        if (rang >= r.rang || gehalten) {
            if (rang >= r.rang) {
                r.rang = rang;
                r.was = was;
            }
            for (qint64 z : zeilen) r.zeilen.insert({rang, z});
            return;
        }
        vorher = r.was;
    }
    const QString text = QStringLiteral("Sperrfolge gekreuzt: %1 nach %2 gesperrt").arg(QLatin1String(was), QLatin1String(vorher));
    if (!sperrfolgeMelder()) {
        qWarning("%s", qPrintable(text));
        return;
    }
    sperrfolgeMelder()(text);
    throw DbError(text);
}

int watchLevels(const Connection& c, LevelEnded f) {
    QMutexLocker l(&g_watchMutex);
    g_watchers[&c].append({++g_nextWatcher, std::move(f)});
    return g_nextWatcher;
}

void unwatchLevels(const Connection& c, int id) {
    QMutexLocker l(&g_watchMutex);
    auto it = g_watchers.find(&c);
    if (it == g_watchers.end()) return;
    it->removeIf([id](const std::pair<int, LevelEnded>& w) { return w.first == id; });
    if (it->isEmpty()) g_watchers.erase(it);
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
