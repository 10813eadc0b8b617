/*
 * Finds links between tables whose named row has gone. The constructor notes the keys that each
 * target holds at that moment, dangling() asks the database which links name no row now, and
 * newOrphans() keeps those whose key was noted. The object therefore has to be made before the
 * deletion and asked after it, on a connection that outlives it.
 */
#include "support/OrphanCheck.h"

#include "core/Verweise.h"
#include "db/Connection.h"

namespace testsupport {

namespace {
// The target as the check keys it: the table, or "table.key" for a link by another key than LfdNr.
QString zielSchluessel(const core::Verweis& v) { return v.schluessel.isEmpty() ? v.ziel : v.ziel + QLatin1Char('.') + v.schluessel; }
} // namespace

OrphanCheck::OrphanCheck(db::Connection& c) : c_(c) {
    for (const core::Verweis& v : core::verweise()) {
        const QString ziel = zielSchluessel(v), spalte = core::verweisSchluessel(v);
        // Several links can share one target, so its keys are read only once.
        if (existed_.contains(ziel) || !c.tableExists(v.ziel)) continue;
        QSet<QString>& keys = existed_[ziel];
        for (const db::Row& r : c.select(QStringLiteral("SELECT TRIM(CAST(%1 AS VARCHAR(40))) AS k FROM %2 WHERE %1 IS NOT NULL").arg(spalte, v.ziel)))
            keys.insert(r.str(QStringLiteral("k")));
    }
}

QList<OrphanCheck::Dangling> OrphanCheck::dangling(db::Connection& c) {
    QList<Dangling> out;
    for (const core::Verweis& v : core::verweise()) {
        if (!c.tableExists(v.tabelle) || !c.tableExists(v.ziel)) continue;
        const QString wert = v.text ? QStringLiteral("TRIM(h.%1)").arg(v.spalte) : QStringLiteral("h.") + v.spalte;
        // Null, blank and "0" in a text link, or 0 and below in a number link, name nothing and so
        // cannot dangle.
        const QString gesetzt = v.text ? wert + QStringLiteral("<>'' AND ") + wert + QStringLiteral("<>'0'") : wert + QStringLiteral(">?");
        const QVariantList werte = v.text ? QVariantList{} : QVariantList{0};
        // A text link to LfdNr is compared as text: "7" finds row 7, "007" does not.
        const QString ziel = !v.schluessel.isEmpty() ? QStringLiteral("TRIM(z.%1)=").arg(v.schluessel) + wert
                             : v.text                ? QStringLiteral("CAST(z.LfdNr AS VARCHAR(20))=") + wert
                                                     : QStringLiteral("z.LfdNr=") + wert;
        QString sql = QStringLiteral("SELECT %1 AS wert, COUNT(*) AS n FROM %2 h WHERE %3 AND NOT EXISTS (SELECT 1 FROM %4 z WHERE %5)")
                          .arg(wert, v.tabelle, gesetzt, v.ziel, ziel);
        // The brackets keep an OR inside the condition from widening the whole WHERE.
        if (!v.bedingung.isEmpty()) sql += QStringLiteral(" AND (") + v.bedingung + QLatin1Char(')');
        sql += QStringLiteral(" GROUP BY ") + wert;
        for (const db::Row& r : c.select(sql, werte))
            out << Dangling{v.tabelle, v.spalte, zielSchluessel(v), r.str(QStringLiteral("wert")), r.toInt(QStringLiteral("n"))};
    }
    return out;
}

QStringList OrphanCheck::newOrphans() const {
    QStringList out;
    for (const Dangling& d : dangling(c_))
        if (existed_.value(d.target).contains(d.value))
            out << QStringLiteral("%1.%2=%3 (%4 rows)").arg(d.table, d.column, d.value).arg(d.rows);
    // GROUP BY promises no order, so sorting keeps the list the same from run to run.
    out.sort();
    return out;
}

} // namespace testsupport
