#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/Record.h"

namespace db { class Connection; }

namespace core {

struct TDataModule01;

// Next running number of a table: the highest LfdNr of the whole table (every tenant, every
// customer) plus one, 1 for an empty table. Only a hint for display: a row takes its number through
// insertWithNextLfdNr, which is the one place that makes the number safe between workstations.
int GetMaxRecNr(db::Connection& c, const QString& strTabName);
int GetMaxRecNr(TDataModule01& dm, const QString& strTabName);
// Next object number (OLfdNr) among the rows of the active customer GlLfdNr001, 1 for the first.
// Inside an open transaction the customer's object numbers stay locked until it ends (core/Series.h),
// so the number is safe for a row inserted in that transaction.
int GetMaxORecNr(TDataModule01& dm, const QString& strTabName);

// One extra condition of GetMaxWert: "<column> <op> ?" with the value bound.
struct MaxCondition {
    enum class Op { Eq, Ne, Lt, Le, Gt, Ge, EqCI, StartsWithCI };
    QString column;
    Op op = Op::Eq;
    QVariant value;
};

struct MaxWertArgs {
    QString strTabName;
    QString u_feld;                  // the column whose highest value is wanted
    int i_max = 0;                   // > 0: only values below it
    bool u_mit_Parent = true;        // false: only play objects and furniture (ObjektArt > 1)
    bool b_li = false;               // restrict to the nodes below, or to u_lfdnr when there are none
    QList<int> node_Liste;
    int u_lfdnr = 0;
    QList<MaxCondition> u_zusatz;
};
// Highest value of a column among the rows with LfdNr > 0 that meet the conditions; 0 when none.
int GetMaxWert(db::Connection& c, const MaxWertArgs& a);

// Value of the company parameter sParNr in VAKO999 (name compared without regard to case, never as
// a pattern); "0" when there is no such row.
QString GetFirmPara(TDataModule01& dm, const QString& sParNr);

// Runs `write(next)` inside a transaction, where `next` is the next running number of `table`.
// `write` may use next ... next + count - 1 for several rows. Returns next.
//
// Safety between workstations: the table's running numbers are locked until the transaction ends
// (core/Series.h), so another workstation waits and then reads the new maximum; the unique index on
// LfdNr keeps out writers that bypass the lock. Nothing is retried: a failure of `write` undoes its
// writes and is passed on. A caller's open transaction is kept, and the lock lasts until it ends.
int withNextLfdNr(db::Connection& c, const QString& table, const std::function<void(int next)>& write, int count = 1);

// Inside the caller's open transaction, until it ends: the lock of the table's running numbers, which every
// insert takes. A tree of the table (rows hanging under others through Gruppe) takes it as the lock of its
// shape: a deletion, a move and a new row under a parent take it before they read the tree, so each sees
// what the others did, and no number is drawn while a deletion lets go of the rows that named it.
void lfdNrSperren(db::Connection& c, const QString& table);

// Inserts `rec` with LfdNr := next running number (through withNextLfdNr) and returns that number;
// `rec` holds the written values afterwards. `derive(rec, lfdNr)` runs before the insert to set
// columns that follow from the number.
int insertWithNextLfdNr(db::Connection& c, const QString& table, Record& rec,
                        const std::function<void(Record&, int lfdNr)>& derive = {});

} // namespace core
