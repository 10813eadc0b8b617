#include "core/Series.h"

#include "db/Connection.h"
#include "db/LevelWatch.h"
#include "db/Resolver.h"
#include "db/Schema.h"

#include <QMutex>

#include <memory>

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

namespace locks {
const SharedLock periodenAbschluss{QStringLiteral("VAKO065"), QStringLiteral("Periodenabschl")};
const SharedLock kontenrahmen{QStringLiteral("VAKO022"), QStringLiteral("Konto")};
const SharedLock kundenNummern{QStringLiteral("VAKO001"), QStringLiteral("KdNr")};
const SharedLock katalog{QStringLiteral("VAKO030"), QStringLiteral("TreeTitle")};
const SharedLock parameter{QStringLiteral("VAKO057"), QStringLiteral("Einstellung")};
const SharedLock anmeldeNamen{QStringLiteral("VAKO005"), QStringLiteral("TreeTitle")};
} // namespace locks

namespace {

// The table as SQL text; only names the schema knows, in the current or another database.
db::QualifiedName checkedTable(const QString& own, const QString& table) {
    const QString name = table.isEmpty() ? own : table;
    const db::QualifiedName q = db::QualifiedName::parse(name);
    if (q.table.isEmpty() || !db::Resolver::isKnownTable(q.table) ||
        (!q.database.isEmpty() && !db::Resolver::validDatabaseName(q.database)))
        throw db::DbError(QStringLiteral("Unbekannte Tabelle: ") + name);
    return q;
}
db::QualifiedName checkedTable(const Series& s, const QString& table) { return checkedTable(s.table, table); }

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

// Every workstation must derive the same key for one series or lock, however it names the table.
QString tableKey(const db::Connection& c, const db::QualifiedName& q, const QString& name, const QVariantList& scope = {}) {
    QStringList parts{(q.database.isEmpty() ? c.databaseName() : q.database).toLower(), q.table.toLower(), name.toLower()};
    for (const QVariant& v : scope) parts << v.toString();
    return parts.join(QChar(0x1f));
}
QString seriesKey(const db::Connection& c, const Series& s, const db::QualifiedName& q, const QVariantList& scope) {
    return tableKey(c, q, s.column, scope);
}

// Two series that happen to share a lock key only wait for each other.
qint64 lockKey(const QString& seriesKey) { return stableHash(seriesKey.toUtf8()); }

const QString kLockAlone = QStringLiteral("pg_advisory_xact_lock(CAST(? AS BIGINT))");
const QString kLockShared = QStringLiteral("pg_advisory_xact_lock_shared(CAST(? AS BIGINT))");

void lock(db::Connection& c, const QString& key, const QString& call = kLockAlone) {
    // SQLite: BEGIN IMMEDIATE already keeps every other writer out until the transaction ends.
    if (c.engine() != db::Engine::PostgreSQL) return;
    c.scalar(QStringLiteral("SELECT ") + call, {lockKey(key)});
}

// The key of a lock that numbers nothing, inside an open transaction only.
QString lockKeyOf(const db::Connection& c, const SharedLock& l, const QString& table) {
    if (!c.inTransaction()) throw db::DbError(QStringLiteral("Sperre %1.%2: keine offene Transaktion").arg(l.table, l.name));
    return tableKey(c, checkedTable(l.table, table), l.name);
}

// Blocks reserved on PostgreSQL live in this table of the current database; SQLite reserves none.
const QString kBlockTable = QStringLiteral("number_block");

// The highest number each series gave, in the current database for the series of every database; a series of
// another database is kept under that database's name.
const QString kKeptTable = QStringLiteral("number_kept");
// The numbers of deleted rows, by the same keys.
const QString kFreedTable = QStringLiteral("number_freed");

QString keptKey(const Series& s, const db::QualifiedName& q, const QVariantList& scope) {
    QStringList parts{q.database.toLower(), q.table.toLower(), s.column.toLower()};
    for (const QVariant& v : scope) parts << v.toString().trimmed();
    return parts.join(QChar(0x1f));
}

void keep(db::Connection& c, const QString& key, qint64 number) {
    c.execute(QStringLiteral("INSERT INTO %1 (series_key, highest) VALUES (?, ?) ON CONFLICT (series_key) DO UPDATE "
                             "SET highest=excluded.highest WHERE %1.highest<excluded.highest").arg(kKeptTable),
              {key, number});
}

bool blocksApply(const db::Connection& c, const db::QualifiedName& q) {
    return c.engine() == db::Engine::PostgreSQL && q.database.isEmpty();
}

// The blocks this process keeps, by connection and series key. A run draws its block's numbers one
// after the other, so the highest it drew is kept here instead of read from the table each time (reading
// the block's range grows with every row the run wrote). Per transaction level the highest drawn in it:
// a level undone gives its numbers back as its rows go, so the next draw takes them again.
struct HeldBlock {
    const db::Connection* c;
    QString key;
    qint64 first, last;
    struct Level {
        int depth;
        qint64 highest;
    };
    QList<Level> drawn;   // by depth, innermost last; what a finished transaction drew stays at depth 0

    qint64 highest() const { return drawn.isEmpty() ? first - 1 : drawn.last().highest; }
    // A level that ended without telling (its end failed) counts as kept.
    void keepTo(int depth) {
        qint64 top = 0;
        bool any = false;
        while (!drawn.isEmpty() && drawn.last().depth > depth) {
            top = qMax(top, drawn.takeLast().highest);
            any = true;
        }
        if (!any) return;
        if (!drawn.isEmpty() && drawn.last().depth == depth) drawn.last().highest = qMax(drawn.last().highest, top);
        else drawn << Level{depth, top};
    }
    void levelEnded(int depth, bool undone) {
        if (!undone) {
            keepTo(depth);
            return;
        }
        while (!drawn.isEmpty() && drawn.last().depth > depth) drawn.removeLast();
    }
    void draw(int depth, qint64 number) {
        keepTo(depth);
        if (!drawn.isEmpty() && drawn.last().depth == depth) drawn.last().highest = number;
        else drawn << Level{depth, number};
    }
};
QMutex g_blocksMutex;
QList<std::shared_ptr<HeldBlock>> g_blocks;

std::shared_ptr<HeldBlock> heldBlock(const db::Connection& c, const QString& key) {
    QMutexLocker l(&g_blocksMutex);
    for (const auto& b : std::as_const(g_blocks))
        if (b->c == &c && b->key == key) return b;
    return nullptr;
}

// The statement part that reads the highest number of the series: one or two scalar subqueries, with
// their values and the answer when the series has no number yet.
struct HighestQuery {
    QString number, block;   // block: empty unless reserved blocks apply
    QString kept;
    QVariantList numberBinds, blockBinds, keptBinds;
    qint64 none = 0;
};

// Above every block a run reserved.
HighestQuery highestQuery(const db::Connection& c, const Series& s, const db::QualifiedName& q, const QVariantList& scope,
                          const QString& key) {
    HighestQuery h;
    h.number = QStringLiteral("SELECT MAX(%1) FROM %2").arg(s.column, q.sql(c.engine()));
    if (blocksApply(c, q)) {
        h.block = QStringLiteral("SELECT MAX(last_number) FROM %1 WHERE series_key=?").arg(kBlockTable);
        h.blockBinds << key;
    }
    h.kept = QStringLiteral("SELECT MAX(highest) FROM (SELECT highest FROM %1 WHERE series_key=? UNION ALL "
                            "SELECT highest FROM %2 WHERE series_key=?) k").arg(kKeptTable, kFreedTable);
    h.keptBinds << keptKey(s, q, scope) << keptKey(s, q, scope);
    QStringList where;
    if (s.yearBand > 0) {
        bool ok = false;
        const qint64 year = scope.first().toString().trimmed().toLongLong(&ok);
        if (!ok) throw db::DbError(QStringLiteral("Keine gültige Zahl: ") + scope.first().toString());
        h.none = year * s.yearBand;
        where << QStringLiteral("%1>? AND %1<?").arg(s.column);
        h.numberBinds << h.none << h.none + s.yearBand;
    } else {
        for (const QString& col : s.scope) where << col + QStringLiteral("=?");
        h.numberBinds << scope;
    }
    if (!where.isEmpty()) h.number += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return h;
}

// The highest numbers of the queries, read in one statement.
QList<qint64> readHighest(db::Connection& c, const QList<HighestQuery>& queries) {
    QStringList parts;
    QVariantList binds;
    for (int i = 0; i < queries.size(); ++i) {
        parts << QStringLiteral("(%1) AS n%2").arg(queries[i].number).arg(i);
        binds << queries[i].numberBinds;
        if (!queries[i].block.isEmpty()) {
            parts << QStringLiteral("(%1) AS b%2").arg(queries[i].block).arg(i);
            binds << queries[i].blockBinds;
        }
        parts << QStringLiteral("(%1) AS k%2").arg(queries[i].kept).arg(i);
        binds << queries[i].keptBinds;
    }
    const auto row = c.first(QStringLiteral("SELECT ") + parts.join(QStringLiteral(", ")), binds);
    QList<qint64> out;
    for (int i = 0; i < queries.size(); ++i) {
        auto number = [&](const QString& field) {
            const QVariant v = row ? row->value(field) : QVariant();
            bool ok = false;
            const qint64 n = v.isNull() ? 0 : v.toString().trimmed().toLongLong(&ok);
            return ok ? n : queries[i].none;
        };
        const qint64 highest = qMax(number(QStringLiteral("n%1").arg(i)), number(QStringLiteral("k%1").arg(i)));
        out << (queries[i].block.isEmpty() ? highest : qMax(highest, number(QStringLiteral("b%1").arg(i))));
    }
    return out;
}

qint64 readHighest(db::Connection& c, const Series& s, const db::QualifiedName& q, const QVariantList& scope,
                   const QString& key) {
    return readHighest(c, {highestQuery(c, s, q, scope, key)}).first();
}

} // namespace

namespace {
// The highest number before a draw of `count` numbers (highest + 1 ... highest + count); `taken`: how many of
// them the caller gives now, noted as given.
qint64 highestBefore(db::Connection& c, const Series& s, const QVariantList& scope, const QString& table, qint64 count, qint64 taken) {
    checkScope(s, scope);
    const db::QualifiedName q = checkedTable(s, table);
    const QString key = seriesKey(c, s, q, scope);
    if (!c.inTransaction()) return readHighest(c, s, q, scope, key);
    // a run with a block of its own draws there without a lock while the block lasts
    if (const auto block = heldBlock(c, key)) {
        QMutexLocker l(&g_blocksMutex);
        block->keepTo(c.transactionDepth());
        const qint64 highest = block->highest();
        if (highest + count <= block->last) {
            block->draw(c.transactionDepth(), highest + count);
            return highest;
        }
    }
    lock(c, key);
    const qint64 highest = readHighest(c, s, q, scope, key);
    if (taken > 0) keep(c, keptKey(s, q, scope), highest + taken);
    return highest;
}
} // namespace

qint64 highestNumber(db::Connection& c, const Series& s, const QVariantList& scope, const QString& table, qint64 taken) {
    return highestBefore(c, s, scope, table, std::max<qint64>(taken, 1), taken);
}

void keepNumber(db::Connection& c, const Series& s, const QVariantList& scope, qint64 number, const QString& table) {
    checkScope(s, scope);
    if (!c.inTransaction())
        throw db::DbError(QStringLiteral("Nummernkreis %1.%2: keine offene Transaktion").arg(s.table, s.column));
    keep(c, keptKey(s, checkedTable(s, table), scope), number);
}

void keepDeletedNumber(db::Connection& c, const Series& s, const QVariantList& scope, qint64 number, const QString& table) {
    checkScope(s, scope);
    c.execute(QStringLiteral("INSERT INTO %1 (series_key, highest) VALUES (?, ?)").arg(kFreedTable),
              {keptKey(s, checkedTable(s, table), scope), number});
}

QList<qint64> highestNumbers(db::Connection& c, const QList<SeriesScope>& draws, const std::optional<SharedLockScope>& shared) {
    QList<db::QualifiedName> names;
    QStringList keys;
    bool held = false;
    for (const SeriesScope& d : draws) {
        checkScope(*d.series, d.scope);
        names << checkedTable(*d.series, d.table);
        keys << seriesKey(c, *d.series, names.last(), d.scope);
        held = held || heldBlock(c, keys.last()) != nullptr;
    }
    // a run with blocks of its own draws one series after the other (and outside a transaction nothing is locked)
    if (!c.inTransaction() || held) {
        QList<qint64> out;
        for (const SeriesScope& d : draws) out << highestNumber(c, *d.series, d.scope, d.table);
        if (shared && c.inTransaction()) lockShared(c, *shared->lock, shared->table);
        return out;
    }
    const QString sharedKey = shared ? lockKeyOf(c, *shared->lock, shared->table) : QString();
    if (c.engine() == db::Engine::PostgreSQL && (!keys.isEmpty() || shared)) {
        // one lock after the other, left to right
        QStringList locks;
        QVariantList binds;
        for (const QString& key : std::as_const(keys)) {
            locks << kLockAlone;
            binds << lockKey(key);
        }
        if (shared) {
            locks << kLockShared;
            binds << lockKey(sharedKey);
        }
        c.first(QStringLiteral("SELECT ") + locks.join(QStringLiteral(", ")), binds);
    }
    QList<HighestQuery> queries;
    for (int i = 0; i < draws.size(); ++i) queries << highestQuery(c, *draws[i].series, names[i], draws[i].scope, keys[i]);
    return queries.isEmpty() ? QList<qint64>() : readHighest(c, queries);
}

void lockShared(db::Connection& c, const SharedLock& l, const QString& table) {
    const QString key = lockKeyOf(c, l, table);
    lock(c, key, kLockShared);
}

void lockAlone(db::Connection& c, const SharedLock& l, const QString& table) {
    const QString key = lockKeyOf(c, l, table);
    lock(c, key, kLockAlone);
}

qint64 peekHighestNumber(db::Connection& c, const Series& s, const QVariantList& scope, const QString& table) {
    checkScope(s, scope);
    const db::QualifiedName q = checkedTable(s, table);
    return readHighest(c, s, q, scope, seriesKey(c, s, q, scope));
}

qint64 nextNumber(db::Connection& c, const Series& s, const QVariantList& scope, const QString& table) {
    if (!c.inTransaction())
        throw db::DbError(QStringLiteral("Nummernkreis %1.%2: keine offene Transaktion").arg(s.table, s.column));
    return highestBefore(c, s, scope, table, 1, 1) + 1;
}

qint64 withNextNumber(db::Connection& c, const Series& s, const QVariantList& scope,
                      const std::function<void(qint64 next)>& write, const QString& table, qint64 count) {
    db::Transaction tx(c);
    const qint64 next = highestBefore(c, s, scope, table, std::max<qint64>(count, 1), std::max<qint64>(count, 1)) + 1;
    write(next);
    tx.commit();
    return next;
}

NumberBlock::NumberBlock(db::Connection& c, const Series& s, qint64 count, const QVariantList& scope, const QString& table)
    : c_(c) {
    checkScope(s, scope);
    const db::QualifiedName q = checkedTable(s, table);
    // inside a caller's transaction the reservation could not be seen before that transaction ends
    if (count <= 0 || c.inTransaction() || !blocksApply(c, q)) return;
    const QString key = seriesKey(c, s, q, scope);
    db::Transaction tx(c);
    lock(c, key);
    // the blocks of runs that were killed go with their sessions
    c.execute(QStringLiteral("DELETE FROM %1 WHERE series_key=? AND NOT EXISTS "
                             "(SELECT 1 FROM pg_stat_activity a WHERE a.pid=%1.session_pid)").arg(kBlockTable),
              {key});
    const qint64 first = readHighest(c, s, q, scope, key) + 1;
    c.execute(QStringLiteral("INSERT INTO %1 (series_key, first_number, last_number, session_pid) VALUES (?, ?, ?, pg_backend_pid())")
                  .arg(kBlockTable),
              {key, first, first + count - 1});
    tx.commit();
    key_ = key;
    kept_ = keptKey(s, q, scope);
    first_ = first;
    last_ = first + count - 1;
    auto block = std::make_shared<HeldBlock>(HeldBlock{&c, key_, first_, last_, {}});
    watch_ = db::watchLevels(c, [block](int depth, bool undone) {
        QMutexLocker l(&g_blocksMutex);
        block->levelEnded(depth, undone);
    });
    QMutexLocker l(&g_blocksMutex);
    g_blocks << block;
}

NumberBlock::~NumberBlock() {
    if (key_.isEmpty()) return;
    db::unwatchLevels(c_, watch_);
    qint64 drawn = 0;
    {
        QMutexLocker l(&g_blocksMutex);
        g_blocks.removeIf([&](const std::shared_ptr<HeldBlock>& b) {
            if (b->c != &c_ || b->key != key_ || b->first != first_) return false;
            b->keepTo(0);
            drawn = b->highest();
            return true;
        });
    }
    try {
        // the run's rows are written (or rolled back); other workstations count from the table and the kept numbers again
        if (c_.isOpen() && !c_.inTransaction()) {
            db::Transaction tx(c_);
            if (drawn >= first_) keep(c_, kept_, drawn);
            c_.execute(QStringLiteral("DELETE FROM %1 WHERE series_key=? AND first_number=?").arg(kBlockTable), {key_, first_});
            tx.commit();
        }
    } catch (const db::DbError&) {
    }
}

} // namespace core
