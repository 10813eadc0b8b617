#include "core/RunningNumbers.h"

#include "core/DataModule.h"
#include "core/Series.h"
#include "db/Connection.h"
#include "db/Resolver.h"

#include <QRegularExpression>

namespace core {
namespace {
QString column(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!re.match(name).hasMatch()) throw db::DbError(QStringLiteral("Ungültiger Feldname: ") + name);
    return name;
}

QString condition(const db::Dialect& d, const MaxCondition& k, QVariantList& binds) {
    using Op = MaxCondition::Op;
    const QString col = column(k.column);
    switch (k.op) {
    case Op::EqCI: binds << k.value; return d.equalsCI(col);
    case Op::StartsWithCI:
        binds << db::Dialect::likeEscape(k.value.toString()) + QLatin1Char('%');
        return d.likeCI(col);
    default: break;
    }
    static const QHash<int, QString> ops{{int(Op::Eq), "="}, {int(Op::Ne), "<>"}, {int(Op::Lt), "<"},
                                         {int(Op::Le), "<="}, {int(Op::Gt), ">"}, {int(Op::Ge), ">="}};
    binds << k.value;
    return col + ops.value(int(k.op)) + QLatin1Char('?');
}
} // namespace

int GetMaxRecNr(db::Connection& c, const QString& strTabName) {
    return int(peekHighestNumber(c, series::lfdNr, {}, db::Resolver(c).table(strTabName))) + 1;
}

int GetMaxRecNr(TDataModule01& dm, const QString& strTabName) { return GetMaxRecNr(dm.db(), strTabName); }

int GetMaxORecNr(TDataModule01& dm, const QString& strTabName) {
    return int(highestNumber(dm.db(), series::oLfdNr, {dm.GlLfdNr001}, db::Resolver(dm.db()).table(strTabName))) + 1;
}

int GetMaxWert(db::Connection& c, const MaxWertArgs& a) {
    const QString t = db::Resolver(c).table(a.strTabName);
    const QString feld = column(a.u_feld);
    QString sql = QStringLiteral("SELECT MAX(%1) AS Ausgabe FROM %2 WHERE (LfdNr>0)").arg(feld, t);
    QVariantList binds;
    for (const MaxCondition& k : a.u_zusatz) sql += QStringLiteral(" AND (") + condition(c.dialect(), k, binds) + QLatin1Char(')');
    if (a.i_max > 0) {
        sql += QStringLiteral(" AND (%1<?)").arg(feld);
        binds << a.i_max;
    }
    if (a.b_li) {
        const QList<int> nodes = a.node_Liste.isEmpty() ? QList<int>{a.u_lfdnr} : a.node_Liste;
        QStringList marks;
        for (int n : nodes) {
            marks << QStringLiteral("?");
            binds << n;
        }
        sql += QStringLiteral(" AND (LfdNr IN (") + marks.join(QLatin1Char(',')) + QStringLiteral("))");
    }
    if (!a.u_mit_Parent) {
        sql += QStringLiteral(" AND (ObjektArt>?)");
        binds << 1;
    }
    bool ok = false;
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

int withNextLfdNr(db::Connection& c, const QString& table, const std::function<void(int next)>& write) {
    const QString t = db::Resolver(c).table(table);
    return int(withNextNumber(c, series::lfdNr, {}, [&](qint64 next) { write(int(next)); }, t));
}

int insertWithNextLfdNr(db::Connection& c, const QString& table, Record& rec,
                        const std::function<void(Record&, int lfdNr)>& derive) {
    const QString t = db::Resolver(c).table(table);
    return withNextLfdNr(c, t, [&](int next) {
        rec.set(QStringLiteral("LfdNr"), next);
        if (derive) derive(rec, next);
        insertRecord(c, t, rec);
    });
}

} // namespace core
