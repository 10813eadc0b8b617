/*
 * Runs SQL on a PostgreSQL connection through libpq and hands out rows whose cells are converted
 * only when asked for. PgStatements numbers the placeholders, prepares a text once under a
 * server-side name, keeps it in least-recently-used order and sends the binds as text or binary
 * parameters. The result passes to a PgCells, which owns it and clears it when destroyed. Qt's
 * driver uses the same connection, so whatever its last query left unread is drained before a new
 * command goes out. Names dropped while a transaction is aborted wait in pending_ until
 * freePending runs after its end.
 */
#include "db/PgRows.h"

#include "db/KeptText.h"

#include <charconv>

#include <QDateTime>
#include <algorithm>
#include <exception>
#include <libpq-fe.h>
#include <utility>

namespace db {
namespace {

// The type OIDs Qt's driver tells apart, and the QVariant types it gives them.
QMetaType pgMetaType(Oid t) {
    // Types not listed, text and varchar among them, fall to QString. utf8() uses this mapping to
    // decide which columns it hands out as raw bytes, so NUMERIC is among those too.
    switch (t) {
    case 16: return QMetaType::fromType<bool>();
    case 20: return QMetaType::fromType<qlonglong>();
    case 21: case 23: case 24: case 26: case 28: case 29: return QMetaType::fromType<int>();
    case 700: case 701: return QMetaType::fromType<double>();
    case 1700: return QMetaType::fromType<QString>();   // NUMERIC: its exact text, as the driver's high precision gives it
    case 702: case 703: case 1082: return QMetaType::fromType<QDate>();
    case 1083: case 1266: return QMetaType::fromType<QTime>();
    case 1114: case 1184: return QMetaType::fromType<QDateTime>();
    case 17: return QMetaType::fromType<QByteArray>();
    default: return QMetaType::fromType<QString>();
    }
}

// Answers -1 at the first character that is no digit, a sign included. Overflow is not checked:
// the callers pass at most three characters.
int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

} // namespace

QByteArray numbered(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            // A doubled quote inside a literal closes it and opens it again at once, so 'it''s ?'
            // still counts as quoted to its end.
            if (ch == quote) quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('?')) {
            // The numbers follow the order of the binds: "a = ? AND b = '?' AND c = ?" becomes "a
            // = $1 AND b = '?' AND c = $2".
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += ch;
    }
    return out.toUtf8();
}

std::optional<QVariant> pgDateValue(unsigned int type, const char* t, int len) {
    if (type == 1082) {
        if (len != 10) return std::nullopt;
        const auto d = isoDay(QByteArrayView(t, len));
        return d ? std::optional<QVariant>(QVariant(*d)) : std::nullopt;
    }
    // The length is tested first, so the separators at 10, 13 and 16 are read only when they
    // exist. Texts such as "infinity" or a year with BC end in nullopt and take the slower way in
    // value().
    if (type != 1114 || len < 19 || t[10] != ' ' || t[13] != ':' || t[16] != ':') return std::nullopt;
    const auto d = isoDay(QByteArrayView(t, 10));
    int ms = 0;
    if (len > 19) {
        const int frac = len - 20;
        if (t[19] != '.' || frac < 1 || frac > 3) return std::nullopt;   // the driver rounds longer fractions
        ms = digits(t + 20, frac);
        // Scales the fraction to milliseconds: ".25" has frac 2, reads as 25 and is multiplied
        // once to 250. A -1 from digits stays negative here and is refused below.
        for (int i = frac; i < 3; ++i) ms *= 10;
    }
    // A -1 from digits, or an hour such as 24, makes the QTime invalid, so one test below covers
    // both.
    const QTime time(digits(t + 11, 2), digits(t + 14, 2), digits(t + 17, 2), ms);
    if (!d || ms < 0 || !time.isValid()) return std::nullopt;
    return QVariant(QDateTime(*d, time));   // local time, as the driver of Qt 6.4 reads it
}

// Takes ownership of the result. In single-row mode each row arrives as a result of its own, and
// passing the first row's types on saves building this vector for every row.
PgCells::PgCells(pg_result* r, Types types) : r_(r), types_(std::move(types)) {
    if (types_) return;
    std::vector<unsigned int> t(std::size_t(std::max(PQnfields(r), 0)));
    for (int c = 0; c < int(t.size()); ++c) t[std::size_t(c)] = PQftype(r, c);
    types_ = std::make_shared<const std::vector<unsigned int>>(std::move(t));
}

// Ends the life of every pointer into the result, the views given out by utf8() included.
PgCells::~PgCells() { PQclear(r_); }

std::optional<QByteArrayView> PgCells::utf8(int row, int column) const {
    if (pgMetaType((*types_)[std::size_t(column)]) != QMetaType::fromType<QString>() || PQgetisnull(r_, row, column)) return std::nullopt;
    return QByteArrayView(PQgetvalue(r_, row, column), PQgetlength(r_, row, column));
}

// NULL gives a null QDate, whatever the column's type, while nullopt means that the text could not
// be read as a day here. Callers must keep the two apart.
std::optional<QDate> PgCells::day(int row, int column) const {
    if (PQgetisnull(r_, row, column)) return QDate();
    const unsigned int type = (*types_)[std::size_t(column)];
    if (type != 1082 && type != 1114) return std::nullopt;
    return isoDay(QByteArrayView(PQgetvalue(r_, row, column), PQgetlength(r_, row, column)));
}

bool PgCells::isNull(int row, int column) const { return PQgetisnull(r_, row, column); }

// Unlike day(), NULL gives nullopt here, the same answer as for another column type or an
// unreadable text.
std::optional<qint64> PgCells::integer(int row, int column) const {
    switch ((*types_)[std::size_t(column)]) {
    case 20: case 21: case 23: break;   // int8, int2, int4: a sign and digits
    default: return std::nullopt;
    }
    if (PQgetisnull(r_, row, column)) return std::nullopt;
    const char* p = PQgetvalue(r_, row, column);
    const int len = PQgetlength(r_, row, column);
    qint64 n = 0;
    const auto [end, ec] = std::from_chars(p, p + len, n);
    // The whole text must be consumed and fit in 64 bits; a partly read number is refused rather
    // than cut short.
    if (ec != std::errc() || end != p + len) return std::nullopt;
    return n;
}

QVariant PgCells::value(int row, int column) const {
    const Oid type = (*types_)[std::size_t(column)];
    const QMetaType mt = pgMetaType(type);
    // A NULL still carries the column's type, so a caller can tell a null date from a null text.
    if (PQgetisnull(r_, row, column)) return QVariant(mt, nullptr);
    const char* v = PQgetvalue(r_, row, column);
    const int len = PQgetlength(r_, row, column);
    switch (mt.id()) {
    case QMetaType::Bool: return QVariant(v[0] == 't');
    case QMetaType::LongLong:
        // The sign decides the type inside the QVariant: "-5" is held as a qlonglong, "5" as a
        // qulonglong. fromRawData reads the result's own bytes without a copy.
        return v[0] == '-' ? QVariant(QByteArray::fromRawData(v, len).toLongLong())
                           : QVariant(QByteArray::fromRawData(v, len).toULongLong());
    case QMetaType::Int: return QVariant(atoi(v));
    case QMetaType::Double: {
        bool ok = false;
        const double d = QByteArray::fromRawData(v, len).toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // The digit reader goes first; what it declines, such as a timestamp with time zone or
        // with more than three fraction digits, is parsed by Qt.
        if (auto fast = pgDateValue(type, v, len)) return *fast;
        if (mt.id() == QMetaType::QDate) return QVariant(QDate::fromString(QString::fromLatin1(v, len), Qt::ISODate));
        return QVariant(QDateTime::fromString(QString::fromLatin1(v, len), Qt::ISODate));
    case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(v, len), Qt::ISODate));
    case QMetaType::QByteArray: {
        size_t n = 0;
        unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        // Copies the bytes, since the buffer was allocated by libpq and has to go back through
        // PQfreemem.
        const QByteArray ba(reinterpret_cast<const char*>(data), qsizetype(n));
        PQfreemem(data);
        return QVariant(ba);
    }
    default: return QVariant(QString::fromUtf8(v, len));
    }
}

// An open or failed transaction with no command in progress counts as idle, and so does a lost
// connection, so the draining loop does not wait on one.
bool PgStatements::idle() const { return PQtransactionStatus(c_) != PQTRANS_ACTIVE; }

bool PgStatements::aborted() {
    finishDriverQuery();   // a failed query of the driver tells its state only once its results are read
    return PQtransactionStatus(c_) == PQTRANS_INERROR;
}

// Reads and discards results until PQgetResult answers null, which is what returns libpq to idle.
void PgStatements::finishDriverQuery() {
    while (!idle()) {
        PGresult* r = PQgetResult(c_);
        if (!r) break;
        PQclear(r);
    }
}

// The pointer returned goes straight into names_ and holds until that entry is dropped. A hit
// moves the text to the end of lru_, so the front is the one unused for longest.
PgStatements::Kept* PgStatements::prepared(const QString& sql, bool& reused) {
    if (const auto it = names_.find(sql); it != names_.end()) {
        reused = true;
        lru_.removeOne(sql);
        lru_.append(sql);
        return &it->second;
    }
    reused = false;
    // The counter only rises, even across forget(), so a new name cannot meet one that still waits
    // in pending_.
    const QByteArray name = "qv_rows_" + QByteArray::number(++counter_);
    // No parameter types are given: the server infers them from the statement.
    PGresult* r = PQprepare(c_, name.constData(), numbered(sql).constData(), 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    // Message and code are copied out before PQclear, which frees the memory they lie in.
    const QString err = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    const QString code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    PQclear(r);
    if (!ok) throw DbError(err, sql, code);
    const QString key = keptText(sql);
    Kept& kept = names_[key];
    kept.name = name;
    lru_.append(key);
    while (lru_.size() > kKeptStatements) drop(lru_.first());
    return &kept;
}

void PgStatements::drop(const QString& sql) {
    // Looked up before the list is touched: the eviction passes lru_.first() itself, so `sql` may
    // refer to the very element removeOne destroys and must not be used after it.
    const auto it = names_.find(sql);
    lru_.removeOne(sql);
    if (it == names_.end()) return;
    // Copied because erase destroys the entry that holds it.
    const QByteArray name = it->second.name;
    names_.erase(it);
    deallocate(name);
}

void PgStatements::deallocate(const QByteArray& name) {
    finishDriverQuery();
    if (aborted()) {
        pending_ << name;
        return;
    }
    PQclear(PQexec(c_, ("DEALLOCATE " + name).constData()));
}

void PgStatements::freePending() {
    if (aborted()) return;
    // pending_ is emptied before the loop, so a name that deallocate has to put back does not
    // alter the list being walked.
    for (const QByteArray& name : std::exchange(pending_, {})) deallocate(name);
}

void PgStatements::clear() {
    // Walks a copy, since each drop removes an entry from lru_.
    for (const QString& sql : QStringList(lru_)) drop(sql);
}

// Sends nothing: the prepared statements ended with their session on the server.
void PgStatements::forget() {
    pending_.clear();
    names_.clear();
    lru_.clear();
}

std::shared_ptr<const RowLayout> PgStatements::layoutOf(PGresult* r, Kept* kept) {
    // a kept statement gives the same columns until it is prepared anew
    if (kept && kept->layout && kept->layout->count() == PQnfields(r)) return kept->layout;
    QStringList names;
    for (int c = 0; c < PQnfields(r); ++c) names << QString::fromUtf8(PQfname(r, c));
    auto layout = std::make_shared<const RowLayout>(std::move(names));
    // Later runs of the statement share this layout; a result with another column count replaces
    // it.
    if (kept) kept->layout = layout;
    return layout;
}

Rows PgStatements::select(const QString& sql, const QVariantList& binds, bool inTransaction, bool keep) {
    Kept* kept = nullptr;
    PGresult* r = run(sql, binds, inTransaction, keep, &kept);
    const auto layout = layoutOf(r, kept);
    auto cells = std::make_shared<const PgCells>(r);
    Rows rows;
    rows.reserve(PQntuples(r));
    // All rows get the same layout and cells and differ only in their index; no value is converted
    // here.
    for (int row = 0; row < PQntuples(r); ++row) rows.append(Row(layout, cells, row));
    return rows;
}

int PgStatements::execute(const QString& sql, const QVariantList& binds, bool inTransaction, bool keep) {
    PGresult* r = run(sql, binds, inTransaction, keep);
    // A command without a row count, such as CREATE TABLE, gives an empty text and so 0.
    const int n = QByteArray(PQcmdTuples(r)).toInt();
    PQclear(r);
    return n;
}

// `values` points into the buffers of `texts`, so `texts` gets its full size at once and must not
// change while the parameters are in use.
PgStatements::Params::Params(const QVariantList& binds)
    : texts(std::size_t(binds.size())), values(std::size_t(binds.size()), nullptr), lengths(std::size_t(binds.size()), 0),
      formats(std::size_t(binds.size()), 0) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const QVariant v = Connection::storable(binds[qsizetype(i)]);
        // The pointer stays null, which libpq sends as SQL NULL.
        if (v.isNull()) continue;
        if (v.typeId() == QMetaType::QByteArray) {
            texts[i] = v.toByteArray();
            formats[i] = 1;   // binary: no escaping
        } else {
            texts[i] = v.toString().toUtf8();
        }
        values[i] = texts[i].constData();
        // libpq heeds the length only for binary values, where it lets zero bytes through; texts
        // end at their terminator.
        lengths[i] = int(texts[i].size());
    }
}

PGresult* PgStatements::run(const QString& sql, const QVariantList& binds, bool inTransaction, bool keep, Kept** keptOut) {
    finishDriverQuery();
    const Params p(binds);
    // planned with its values on each call, never kept
    const bool perCall = !keep || sql.contains(QLatin1String(kPlanPerCall));
    // At most two rounds: a reused statement that fails outside a transaction is dropped and
    // prepared anew in round 1, where `reused` is false and a second failure throws. Inside a
    // transaction the failure has already aborted it, so a repeat would be refused.
    for (int attempt = 0;; ++attempt) {
        bool reused = false;
        Kept* kept = perCall ? nullptr : prepared(sql, reused);
        PGresult* r = perCall ? PQexecParams(c_, numbered(sql).constData(), int(p.values.size()), nullptr, p.values.data(),
                                             p.lengths.data(), p.formats.data(), 0)
                              : PQexecPrepared(c_, kept->name.constData(), int(p.values.size()), p.values.data(), p.lengths.data(),
                                               p.formats.data(), 0);
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) {
            if (keptOut) *keptOut = kept;
            return r;
        }
        const QString err = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        const QString code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        PQclear(r);
        if (perCall) throw DbError(err, sql, code);
        // Dropped before the decision to throw, so a later call with this text prepares it afresh
        // in either case.
        drop(sql);
        // a kept statement fails after another connection changed its table: once more, prepared anew
        if (!reused || attempt > 0 || inTransaction) throw DbError(err, sql, code);
    }
}

void PgStatements::each(const QString& sql, const QVariantList& binds, const std::function<bool(const Row&)>& row) {
    finishDriverQuery();
    const Params p(binds);
    bool reused = false;
    Kept* kept = sql.contains(QLatin1String(kPlanPerCall)) ? nullptr : prepared(sql, reused);
    const int sent = kept ? PQsendQueryPrepared(c_, kept->name.constData(), int(p.values.size()), p.values.data(), p.lengths.data(),
                                                p.formats.data(), 0)
                          : PQsendQueryParams(c_, numbered(sql).constData(), int(p.values.size()), nullptr, p.values.data(),
                                              p.lengths.data(), p.formats.data(), 0);
    if (!sent) throw DbError(QString::fromUtf8(PQerrorMessage(c_)).trimmed(), sql);
    // Has to follow the send directly, before the first PQgetResult, or libpq collects the whole
    // result.
    PQsetSingleRowMode(c_);
    std::shared_ptr<const RowLayout> layout;
    PgCells::Types types;   // of the first row, for all
    QString err, code;
    std::exception_ptr thrown;
    bool more = true;
    // every result is read, also after a failure, a stop or a throw, so the connection is free again
    while (PGresult* r = PQgetResult(c_)) {
        const ExecStatusType st = PQresultStatus(r);
        // After a stop or a throw the remaining rows fail this test and are only cleared below.
        // The query is not cancelled, so they still come over the wire.
        if (st == PGRES_SINGLE_TUPLE && more && err.isEmpty()) {
            if (!layout) layout = layoutOf(r, kept);
            const auto cells = std::make_shared<const PgCells>(r, types);
            types = cells->types();
            try {
                more = row(Row(layout, cells, 0));
            } catch (...) {
                // Held until the loop has read everything; leaving at once would keep the
                // connection busy for the next command.
                thrown = std::current_exception();
                more = false;
            }
            // The PgCells owns this result, so it must skip the PQclear below, which would free it
            // twice.
            continue;
        }
        // An error can arrive after rows were already handed out. Only the first is kept; a
        // successful run ends with a PGRES_TUPLES_OK result that holds no rows.
        if (st != PGRES_SINGLE_TUPLE && st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK && err.isEmpty()) {
            err = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
            code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        }
        PQclear(r);
    }
    // An exception from the callback takes precedence over an error of the server.
    if (thrown) std::rethrow_exception(thrown);
    if (!err.isEmpty()) {
        // Dropped but not run again as in run(): the callback may have seen rows already and would
        // get them twice.
        if (kept) drop(sql);
        throw DbError(err, sql, code);
    }
}

} // namespace db
