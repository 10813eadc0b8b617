#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace core {

// A "highest plus one" numbering: the next number is the highest of `column` among the rows that
// share the scope values, plus one (1 for the first).
//
// Safe between workstations without provoking errors: drawing inside a transaction first locks the
// series (the table, the column and the scope values) until that transaction ends. On PostgreSQL
// that is a transaction-scoped advisory lock; on SQLite the write transaction holds the database
// from its BEGIN IMMEDIATE on. A second workstation drawing from the same series waits for the
// first one's commit and then reads the new highest number, so nothing is retried. Series whose
// numbers belong to one row each are guarded by a unique index on scope columns + number as well.
// A writer that draws from several series takes them in one order (a document's number before the
// running numbers of its rows); PostgreSQL ends a crossed order as a deadlock error, never a duplicate.
struct Series {
    QString table;         // as the schema names it; per-customer copies and other databases number alike
    QString column;
    QStringList scope;     // the numbering starts again for each combination of these values
    // > 0: the year is part of the number itself (no scope column): the numbers of year y run from
    // y * yearBand + 1 to (y + 1) * yearBand - 1, and the highest of a year without numbers is y * yearBand.
    qint64 yearBand = 0;
    bool shared = false;   // several rows carry one number (a case, a booking): no unique index
};

// A lock that numbers nothing: a group of writers take it shared and run side by side, one writer takes
// it alone and runs without them (it waits for those under way, and later ones wait for it). Held until
// the transaction ends. On SQLite it takes nothing: the write transaction holds the whole database there.
struct SharedLock {
    QString table;   // the table it guards; a per-customer copy or another database's table locks apart
    QString name;    // what of that table it guards
};

namespace series {
extern const Series lfdNr;        // LfdNr of any table, over the whole table (the caller names the table)
extern const Series atrNr;        // orders: AtrNr per AtrJahr
extern const Series oLfdNr;       // objects: olfdnr per customer; a playground handed to another customer takes numbers of that customer
extern const Series reNr;         // invoices: ReNr per ReJahr
extern const Series angNr;        // offers: AngNr per AngJahr
extern const Series journalNr;    // booking journal: JournalNr, one per posting of a booking run, year in the number
extern const Series referenzNr;   // booking journal: ReferenzNr, shared by the postings of one transaction
extern const Series ticket;       // record card: Ticket_1, shared by the entries of one case
// Every series above that names its table (not lfdNr).
const QList<const Series*>& declared();
} // namespace series

namespace locks {
// A journal's closed periods: every writer of journal rows takes it shared, the period closing alone.
extern const SharedLock periodenAbschluss;
// The chart of accounts: a writer of an account takes it alone, so the check for its number and the write
// go together.
extern const SharedLock kontenrahmen;
// The customer numbers (KdNr): a customer save that writes a number takes it shared, the master-data import
// alone from reading the numbers it overwrites to its commit, so it never adds a number saved meanwhile twice.
extern const SharedLock kundenNummern;
// The catalogue's classes and devices by title (VAKO030): the catalogue import takes it alone from reading
// the titles it overwrites to its commit, so two imports never add one class twice.
extern const SharedLock katalog;
// The parameter store VAKO057: a writer of a parameter takes it alone between looking for its row and
// writing it.
extern const SharedLock parameter;
// The log-in names (VAKO005): a save that writes a user's name takes it alone from looking for the name to
// its commit, so two workstations never give one name twice.
extern const SharedLock anmeldeNamen;
} // namespace locks

// The highest number of the series in `table` (the series' own table when empty; else a name from
// db::Resolver such as "VAKO010_17" or "VAKO_7.VAKO065"); 0 when there is none (y * yearBand for a
// year-band series). Inside an open transaction the series is locked first, so every number above
// it is the caller's until the transaction ends; outside one the answer is only a hint.
// `scope` holds one value per scope column (the year for a year-band series). Throws db::DbError.
// The highest number is the highest of the table or the highest the series ever gave, whichever is greater:
// a draw inside a transaction notes the numbers it gives (table number_kept, under the series' lock, in the
// drawing transaction), so the number of a deleted row is never given again.
// `taken`: how many numbers above the highest the caller gives to rows now (noted as given); 0 for a caller
// that only locks the series or looks, or whose rows draw their numbers themselves.
qint64 highestNumber(db::Connection& c, const Series& s, const QVariantList& scope = {}, const QString& table = {}, qint64 taken = 0);

// Notes `number` as given by the series, inside the caller's transaction with the series locked: for a writer
// that gives numbers it took from highestNumbers (or with taken = 0) to its rows. A lower one changes nothing.
void keepNumber(db::Connection& c, const Series& s, const QVariantList& scope, qint64 number, const QString& table = {});

// Notes `number`, that of a row being deleted, as given by the series, in the deleting transaction, without
// the series' lock (only added to: a deletion never waits for a drawing workstation). For rows that never drew
// their number (older data); the write check does it for every DELETE. Throws db::DbError.
void keepDeletedNumber(db::Connection& c, const Series& s, const QVariantList& scope, qint64 number, const QString& table = {});

// highestNumber of several series at once, inside an open transaction: the series are locked in one
// statement, in the order given (the order every writer takes them), then `shared` is taken shared in
// the same statement; the numbers are read in one more, one per series in the order given.
struct SeriesScope {
    const Series* series;
    QVariantList scope;
    QString table;
};
struct SharedLockScope {
    const SharedLock* lock;
    QString table;   // empty: the lock's own
};
QList<qint64> highestNumbers(db::Connection& c, const QList<SeriesScope>& draws, const std::optional<SharedLockScope>& shared = {});

// Inside an open transaction (else db::DbError), until it ends: the lock taken shared, beside the other
// writers that share it; or taken alone, once those under way have ended, keeping every other out.
// `table`: as for a series; empty: the lock's own.
void lockShared(db::Connection& c, const SharedLock& l, const QString& table = {});
void lockAlone(db::Connection& c, const SharedLock& l, const QString& table = {});

// The same without a lock, whatever transaction is open: what the next number will probably be, for
// display and for lists.
qint64 peekHighestNumber(db::Connection& c, const Series& s, const QVariantList& scope = {}, const QString& table = {});

// The next number, inside the caller's open transaction, with the series locked until it ends: the
// caller inserts the row later in the same transaction. Refused (db::DbError) without a transaction.
qint64 nextNumber(db::Connection& c, const Series& s, const QVariantList& scope = {}, const QString& table = {});

// Runs `write(next)` in a transaction (a savepoint inside the caller's) with the series locked and
// returns next. `write` may use next ... next + count - 1 for several rows (a run's NumberBlock counts
// them as drawn). A failure of `write` undoes its writes and is passed on; the caller's transaction stays open.
qint64 withNextNumber(db::Connection& c, const Series& s, const QVariantList& scope,
                      const std::function<void(qint64 next)>& write, const QString& table = {}, qint64 count = 1);

// A block of `count` numbers of a series kept for a long run of this connection (the master-data
// import), reserved in a short transaction of its own, so that the run holds no lock on the series:
// other workstations draw above the block meanwhile. While the block lives, this connection draws
// from it without a lock and without asking the engine, one number a draw (each draw writes one row):
// the next above the highest it drew, a number whose row was rolled back drawn again; once the block is
// used up, as usual; when the block goes, the highest number drawn from it is noted as given. Tables of the current database only. Made inside a transaction it keeps nothing (a reservation
// would not be seen before that transaction ends) and numbers are drawn as usual. The reservation goes
// when the block does; the block of a run that was killed goes when the next block of its series is made.
// On SQLite it keeps nothing: a write transaction holds the whole database there, so no other
// workstation draws while the run writes anyway.
class NumberBlock {
public:
    NumberBlock(db::Connection& c, const Series& s, qint64 count, const QVariantList& scope = {}, const QString& table = {});
    ~NumberBlock();
    NumberBlock(const NumberBlock&) = delete;
    NumberBlock& operator=(const NumberBlock&) = delete;
    qint64 first() const { return first_; }   // 0 when nothing is kept
    qint64 last() const { return last_; }

private:
    db::Connection& c_;
    QString key_;
    QString kept_;
    qint64 first_ = 0;
    qint64 last_ = 0;
    int watch_ = 0;
};

} // namespace core
