#include "support/OrphanCheck.h"

#include "core/Verweise.h"
#include "db/Connection.h"

namespace testsupport {

OrphanCheck::OrphanCheck(db::Connection& c) : c_(c), before_(dangling(c)) {}

QMap<QString, int> OrphanCheck::dangling(db::Connection& c) {
    QMap<QString, int> out;
    for (const core::Verweis& v : core::verweise()) {
        if (!c.tableExists(v.tabelle) || !c.tableExists(v.ziel)) continue;
        const QString wert = v.text ? QStringLiteral("TRIM(h.%1)").arg(v.spalte) : QStringLiteral("h.") + v.spalte;
        const QString gesetzt = v.text ? wert + QStringLiteral("<>''") : wert + QStringLiteral(">0");
        const QString ziel = v.text ? QStringLiteral("CAST(z.LfdNr AS VARCHAR(20))=") + wert : QStringLiteral("z.LfdNr=") + wert;
        QString sql = QStringLiteral("SELECT %1 AS wert, COUNT(*) AS n FROM %2 h WHERE %3 AND NOT EXISTS (SELECT 1 FROM %4 z WHERE %5)")
                          .arg(wert, v.tabelle, gesetzt, v.ziel, ziel);
        if (!v.bedingung.isEmpty()) sql += QStringLiteral(" AND (") + v.bedingung + QLatin1Char(')');
        sql += QStringLiteral(" GROUP BY ") + wert;
        for (const db::Row& r : c.select(sql))
            out.insert(v.tabelle + QLatin1Char('.') + v.spalte + QLatin1Char('=') + r.str(QStringLiteral("wert")),
                       r.toInt(QStringLiteral("n")));
    }
    return out;
}

QStringList OrphanCheck::newOrphans() const {
    QStringList out;
    const QMap<QString, int> now = dangling(c_);
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (it.value() > before_.value(it.key()))
            out << QStringLiteral("%1 (%2 rows)").arg(it.key()).arg(it.value());
    return out;
}

} // namespace testsupport
