#include "db/PgRows.h"

#include <QDateTime>
#include <libpq-fe.h>
#include <utility>

namespace db {
namespace {

// The type OIDs Qt's driver tells apart, and the QVariant types it gives them.
QMetaType pgMetaType(Oid t) {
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

int digits(const char* p, int n) {
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9') return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

std::optional<QDate> isoDate(const char* t, int len) {
    if (len < 10 || t[4] != '-' || t[7] != '-') return std::nullopt;
    const QDate d(digits(t, 4), digits(t + 5, 2), digits(t + 8, 2));
    if (!d.isValid() || d.year() < 1) return std::nullopt;
    return d;
}

// '?' placeholders become $1, $2, ... outside quoted text.
QByteArray numbered(const QString& sql) {
    QString out;
    out.reserve(sql.size() + 16);
    int n = 0;
    QChar quote;
    for (const QChar ch : sql) {
        if (!quote.isNull()) {
            if (ch == quote) quote = QChar();
        } else if (ch == QLatin1Char('\'') || ch == QLatin1Char('"')) {
            quote = ch;
        } else if (ch == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++n);
            continue;
        }
        out += ch;
    }
    return out.toUtf8();
}

} // namespace

std::optional<QVariant> pgDateValue(unsigned int type, const char* t, int len) {
    if (type == 1082) {
        if (len != 10) return std::nullopt;
        const auto d = isoDate(t, len);
        return d ? std::optional<QVariant>(QVariant(*d)) : std::nullopt;
    }
    if (type != 1114 || len < 19 || t[10] != ' ' || t[13] != ':' || t[16] != ':') return std::nullopt;
    const auto d = isoDate(t, 10);
    int ms = 0;
    if (len > 19) {
        const int frac = len - 20;
        if (t[19] != '.' || frac < 1 || frac > 3) return std::nullopt;   // the driver rounds longer fractions
        ms = digits(t + 20, frac);
        for (int i = frac; i < 3; ++i) ms *= 10;
    }
    const QTime time(digits(t + 11, 2), digits(t + 14, 2), digits(t + 17, 2), ms);
    if (!d || ms < 0 || !time.isValid()) return std::nullopt;
    return QVariant(QDateTime(*d, time));   // local time, as the driver of Qt 6.4 reads it
}

PgCells::~PgCells() { PQclear(r_); }

QVariant PgCells::value(int row, int column) const {
    const Oid type = PQftype(r_, column);
    const QMetaType mt = pgMetaType(type);
    if (PQgetisnull(r_, row, column)) return QVariant(mt, nullptr);
    const char* v = PQgetvalue(r_, row, column);
    const int len = PQgetlength(r_, row, column);
    switch (mt.id()) {
    case QMetaType::Bool: return QVariant(v[0] == 't');
    case QMetaType::LongLong:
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
        if (auto fast = pgDateValue(type, v, len)) return *fast;
        if (mt.id() == QMetaType::QDate) return QVariant(QDate::fromString(QString::fromLatin1(v, len), Qt::ISODate));
        return QVariant(QDateTime::fromString(QString::fromLatin1(v, len), Qt::ISODate));
    case QMetaType::QTime: return QVariant(QTime::fromString(QString::fromLatin1(v, len), Qt::ISODate));
    case QMetaType::QByteArray: {
        size_t n = 0;
        unsigned char* data = PQunescapeBytea(reinterpret_cast<const unsigned char*>(v), &n);
        const QByteArray ba(reinterpret_cast<const char*>(data), qsizetype(n));
        PQfreemem(data);
        return QVariant(ba);
    }
    default: return QVariant(QString::fromUtf8(v, len));
    }
}

bool PgStatements::idle() const { return PQtransactionStatus(c_) != PQTRANS_ACTIVE; }

bool PgStatements::aborted() {
    finishDriverQuery();   // a failed query of the driver tells its state only once its results are read
    return PQtransactionStatus(c_) == PQTRANS_INERROR;
}

void PgStatements::finishDriverQuery() {
    while (!idle()) {
        PGresult* r = PQgetResult(c_);
        if (!r) break;
        PQclear(r);
    }
}

QByteArray PgStatements::prepared(const QString& sql, bool& reused) {
    if (const auto it = names_.constFind(sql); it != names_.constEnd()) {
        reused = true;
        lru_.removeOne(sql);
        lru_.append(sql);
        return *it;
    }
    reused = false;
    const QByteArray name = "qv_rows_" + QByteArray::number(++counter_);
    PGresult* r = PQprepare(c_, name.constData(), numbered(sql).constData(), 0, nullptr);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    const QString err = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    const QString code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
    PQclear(r);
    if (!ok) throw DbError(err, sql, code);
    names_.insert(sql, name);
    lru_.append(sql);
    while (lru_.size() > kKeptStatements) drop(lru_.first());
    return name;
}

void PgStatements::drop(const QString& sql) {
    const QByteArray name = names_.take(sql);
    lru_.removeOne(sql);
    if (!name.isEmpty()) deallocate(name);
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
    for (const QByteArray& name : std::exchange(pending_, {})) deallocate(name);
}

void PgStatements::clear() {
    for (const QString& sql : QStringList(lru_)) drop(sql);
}

void PgStatements::forget() {
    pending_.clear();
    names_.clear();
    lru_.clear();
}

Rows PgStatements::select(const QString& sql, const QVariantList& binds, bool inTransaction) {
    PGresult* r = run(sql, binds, inTransaction);
    auto cells = std::make_shared<const PgCells>(r);
    QStringList names;
    for (int c = 0; c < PQnfields(r); ++c) names << QString::fromUtf8(PQfname(r, c));
    const auto layout = std::make_shared<const RowLayout>(std::move(names));
    Rows rows;
    rows.reserve(PQntuples(r));
    for (int row = 0; row < PQntuples(r); ++row) rows.append(Row(layout, cells, row));
    return rows;
}

int PgStatements::execute(const QString& sql, const QVariantList& binds, bool inTransaction) {
    PGresult* r = run(sql, binds, inTransaction);
    const int n = QByteArray(PQcmdTuples(r)).toInt();
    PQclear(r);
    return n;
}

PGresult* PgStatements::run(const QString& sql, const QVariantList& binds, bool inTransaction) {
    finishDriverQuery();
    std::vector<QByteArray> texts(binds.size());
    std::vector<const char*> values(binds.size(), nullptr);
    std::vector<int> lengths(binds.size(), 0), formats(binds.size(), 0);
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant v = Connection::storable(binds[i]);
        if (v.isNull()) continue;
        if (v.typeId() == QMetaType::QByteArray) {
            texts[i] = v.toByteArray();
            formats[i] = 1;   // binary: no escaping
        } else {
            texts[i] = v.toString().toUtf8();
        }
        values[i] = texts[i].constData();
        lengths[i] = int(texts[i].size());
    }
    // planned with its values on each call, never kept
    const bool perCall = sql.contains(QLatin1String(kPlanPerCall));
    for (int attempt = 0;; ++attempt) {
        bool reused = false;
        const QByteArray name = perCall ? QByteArray() : prepared(sql, reused);
        PGresult* r = perCall ? PQexecParams(c_, numbered(sql).constData(), int(values.size()), nullptr, values.data(), lengths.data(),
                                             formats.data(), 0)
                              : PQexecPrepared(c_, name.constData(), int(values.size()), values.data(), lengths.data(), formats.data(), 0);
        const ExecStatusType st = PQresultStatus(r);
        if (st == PGRES_TUPLES_OK || st == PGRES_COMMAND_OK) return r;
        const QString err = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
        const QString code = QString::fromLatin1(PQresultErrorField(r, PG_DIAG_SQLSTATE));
        PQclear(r);
        if (perCall) throw DbError(err, sql, code);
        drop(sql);
        // a kept statement fails after another connection changed its table: once more, prepared anew
        if (!reused || attempt > 0 || inTransaction) throw DbError(err, sql, code);
    }
}

} // namespace db
