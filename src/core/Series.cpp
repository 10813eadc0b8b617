#include "core/Series.h"

#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"

namespace core {

namespace series {
const Series lfdNr{{}, QStringLiteral("LfdNr"), {}};
const Series atrNr{QStringLiteral("VAKO061"), QStringLiteral("AtrNr"), {QStringLiteral("AtrJahr")}};
const Series oLfdNr{QStringLiteral("VAKO010"), QStringLiteral("olfdnr"), {QStringLiteral("LfdNr_VAKO001")}, 0, true};
const Series reNr{QStringLiteral("VAKO062"), QStringLiteral("ReNr"), {QStringLiteral("ReJahr")}};
const Series angNr{QStringLiteral("VAKO066"), QStringLiteral("AngNr"), {QStringLiteral("AngJahr")}};
const Series journalNr{QStringLiteral("VAKO065"), QStringLiteral("JournalNr"), {}, 1000000, true};
const Series referenzNr{QStringLiteral("VAKO065"), QStringLiteral("ReferenzNr"), {}, 1000000, true};
const Series ticket{QStringLiteral("VAKO011"), QStringLiteral("Ticket_1"), {}, 0, true};

const QList<const Series*>& declared() {
    static const QList<const Series*> all{&atrNr, &oLfdNr, &reNr, &angNr, &journalNr, &referenzNr, &ticket};
    return all;
}
} // namespace series

namespace {

// The table as SQL text; only names the schema knows, in the current or another database.
db::QualifiedName checkedTable(const Series& s, const QString& table) {
    const db::QualifiedName q = db::QualifiedName::parse(table.isEmpty() ? s.table : table);
    if (q.table.isEmpty() || !db::Resolver::isKnownTable(q.table) ||
        (!q.database.isEmpty() && !db::Resolver::validDatabaseName(q.database)))
        throw db::DbError(QStringLiteral("Unbekannte Tabelle: ") + (table.isEmpty() ? s.table : table));
    return q;
}

void checkScope(const Series& s, const QVariantList& scope) {
    const int wanted = s.yearBand > 0 ? 1 : int(s.scope.size());
    if (scope.size() != wanted)
        throw db::DbError(QStringLiteral("Nummernkreis %1.%2: %3 Werte statt %4").arg(s.table, s.column).arg(scope.size()).arg(wanted));
}

// FNV-1a: the same key on every workstation and every build, unlike qHash.
qint64 stableHash(const QByteArray& bytes) {
    quint64 h = 14695981039346656037ULL;
    for (const char b : bytes) {
        h ^= quint8(b);
        h *= 1099511628211ULL;
    }
    return qint64(h);
}

// Every workstation must derive the same key for one series, however it names the table; two
// series that happen to share a key only wait for each other.
qint64 lockKey(const db::Connection& c, const Series& s, const db::QualifiedName& q, const QVariantList& scope) {
    QStringList parts{(q.database.isEmpty() ? c.databaseName() : q.database).toLower(), q.table.toLower(), s.column.toLower()};
    for (const QVariant& v : scope) parts << v.toString();
    return stableHash(parts.join(QChar(0x1f)).toUtf8());
}

void lock(db::Connection& c, const Series& s, const db::QualifiedName& q, const QVariantList& scope) {
    // SQLite: BEGIN IMMEDIATE already keeps every other writer out until the transaction ends.
    if (c.engine() != db::Engine::PostgreSQL) return;
    c.exec(QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS BIGINT))"), {lockKey(c, s, q, scope)});
}

qint64 readHighest(db::Connection& c, const Series& s, const db::QualifiedName& q, const QVariantList& scope) {
    QString sql = QStringLiteral("SELECT MAX(%1) AS Ausgabe FROM %2").arg(s.column, q.sql(c.engine()));
    QVariantList binds;
    qint64 none = 0;
    if (s.yearBand > 0) {
        bool ok = false;
        const qint64 year = scope.first().toString().trimmed().toLongLong(&ok);
        if (!ok) throw db::DbError(QStringLiteral("Keine gültige Zahl: ") + scope.first().toString());
        none = year * s.yearBand;
        sql += QStringLiteral(" WHERE %1>? AND %1<?").arg(s.column);
        binds << none << none + s.yearBand;
    } else if (!s.scope.isEmpty()) {
        QStringList where;
        for (const QString& col : s.scope) where << col + QStringLiteral("=?");
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
        binds = scope;
    }
    const QVariant max = c.scalar(sql, binds);
    bool ok = false;
    const qint64 n = max.isNull() ? 0 : max.toString().trimmed().toLongLong(&ok);
    return ok ? n : none;
}

} // namespace

qint64 highestNumber(db::Connection& c, const Series& s, const QVariantList& scope, const QString& table) {
    checkScope(s, scope);
    const db::QualifiedName q = checkedTable(s, table);
    if (c.inTransaction()) lock(c, s, q, scope);
    return readHighest(c, s, q, scope);
}

qint64 peekHighestNumber(db::Connection& c, const Series& s, const QVariantList& scope, const QString& table) {
    checkScope(s, scope);
    return readHighest(c, s, checkedTable(s, table), scope);
}

qint64 nextNumber(db::Connection& c, const Series& s, const QVariantList& scope, const QString& table) {
    if (!c.inTransaction())
        throw db::DbError(QStringLiteral("Nummernkreis %1.%2: keine offene Transaktion").arg(s.table, s.column));
    return highestNumber(c, s, scope, table) + 1;
}

qint64 withNextNumber(db::Connection& c, const Series& s, const QVariantList& scope,
                      const std::function<void(qint64 next)>& write, const QString& table) {
    db::Transaction tx(c);
    const qint64 next = nextNumber(c, s, scope, table);
    write(next);
    tx.commit();
    return next;
}

} // namespace core
