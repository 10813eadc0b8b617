/*
 * Draws running numbers for rows and looks up highest values and company parameters. Table names
 * first go through db::Resolver; the number series functions then do the reading and locking.
 * insertWithNextLfdNr builds on withNextLfdNr, so drawing the number, deriving columns and
 * inserting share one transaction, while GetMaxRecNr only peeks and reserves nothing.
 */
#include "core/RunningNumbers.h"

#include "core/DataModule.h"
#include "core/Series.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"

#include <QRegularExpression>

namespace core {
namespace {
// A column name becomes part of the SQL text and cannot be bound, so only a letter or underscore
// followed by letters, digits and underscores passes. "LfdNr" passes; "b.LfdNr" or an empty name
// throws.
QString column(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch()) throw db::DbError(QStringLiteral("Ungültiger Feldname: ") + name);
    return name;
}

void addCondition(db::Conditions& w, const MaxCondition& k) {
    using Op = MaxCondition::Op;
    const QString col = column(k.column);
    switch (k.op) {
    case Op::EqCI: w.equalsCI(col, k.value.toString()); return;
    case Op::StartsWithCI: w.startsWith(col, k.value.toString()); return;
    default: break;
    }
    // The two text operators have returned by now, so this table holds just the plain comparisons.
    // A new Op needs an entry here or a case above, or compare would get an empty operator.
    static const QHash<int, QString> ops{{int(Op::Eq), "="}, {int(Op::Ne), "<>"}, {int(Op::Lt), "<"},
                                         {int(Op::Le), "<="}, {int(Op::Gt), ">"}, {int(Op::Ge), ">="}};
    w.compare(col, ops.value(int(k.op)), k.value);
}
} // namespace

int GetMaxRecNr(db::Connection& c, const QString& strTabName) {
    return int(peekHighestNumber(c, series::lfdNr, {}, db::Resolver(c).table(strTabName))) + 1;
}

int GetMaxRecNr(TDataModule01& dm, const QString& strTabName) { return GetMaxRecNr(dm.db(), strTabName); }

int GetMaxORecNr(TDataModule01& dm, const QString& strTabName) {
    return int(highestNumber(dm.db(), series::oLfdNr, {dm.GlLfdNr001}, db::Resolver(dm.db()).table(strTabName), 1)) + 1;
}

int GetMaxWert(db::Connection& c, const MaxWertArgs& a) {
    const QString t = db::Resolver(c).table(a.strTabName);
    const QString feld = column(a.u_feld);
    db::Conditions w(c.dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    for (const MaxCondition& k : a.u_zusatz) addCondition(w, k);
    if (a.i_max > 0) w.compare(feld, QStringLiteral("<"), a.i_max);
    // An empty node list falls back to u_lfdnr alone, so the IN list has at least one number.
    if (a.b_li) w.in(QStringLiteral("LfdNr"), a.node_Liste.isEmpty() ? QList<int>{a.u_lfdnr} : a.node_Liste);
    if (!a.u_mit_Parent) w.compare(QStringLiteral("ObjektArt"), QStringLiteral(">"), 1);
    const QString sql = QStringLiteral("SELECT MAX(%1) AS Ausgabe FROM %2").arg(feld, t) + w.where();
    const QVariantList& binds = w.binds();
    bool ok = false;
    // MAX over no rows gives NULL, which becomes an empty text and fails the conversion, hence 0.
    const int max = c.scalar(sql, binds).toString().trimmed().toInt(&ok);
    return ok ? max : 0;
}

QString GetFirmPara(TDataModule01& dm, const QString& sParNr) {
    db::Connection& c = dm.db();
    const QString t = db::Resolver(c).table(QStringLiteral("VAKO999"));
    const auto row = c.first(QStringLiteral("SELECT parameterwert FROM ") + t + QStringLiteral(" WHERE ") +
                                 c.dialect().equalsCI(QStringLiteral("parametername")) + QStringLiteral(" ORDER BY LfdNr LIMIT 1"),
                             {sParNr});
    return row ? row->str(QStringLiteral("parameterwert")) : QStringLiteral("0");
}

int withNextLfdNr(db::Connection& c, const QString& table, const std::function<void(int next)>& write, int count) {
    const QString t = db::Resolver(c).table(table);
    return int(withNextNumber(c, series::lfdNr, {}, [&](qint64 next) { write(int(next)); }, t, count));
}

void lfdNrSperren(db::Connection& c, const QString& table) {
    if (!c.inTransaction()) throw db::DbError(QStringLiteral("Sperre %1: keine offene Transaktion").arg(table));
    // The number returned is dropped; the call is made for the lock.
    highestNumber(c, series::lfdNr, {}, db::Resolver(c).table(table));
}

int insertWithNextLfdNr(db::Connection& c, const QString& table, Record& rec,
                        const std::function<void(Record&, int lfdNr)>& derive) {
    const QString t = db::Resolver(c).table(table);
    return withNextLfdNr(c, t, [&](int next) {
        // The number is in rec before derive runs, so derive can already read it there.
        rec.set(QStringLiteral("LfdNr"), next);
        if (derive) derive(rec, next);
        insertRecord(c, t, rec);
    });
}

} // namespace core
