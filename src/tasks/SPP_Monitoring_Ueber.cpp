/*
 * Builds the query for overdue inspections: schedule rows are joined to their objects, and each
 * condition is collected together with its bind values, so placeholders and values stay in the
 * same order.
 */
#include "tasks/SPP_Monitoring_Ueber.h"

#include "core/DataModule.h"
#include "db/Conditions.h"
#include "db/Connection.h"

namespace tasks {

const QString kUeberFehler = QStringLiteral("SQL_Fehler <SPP_Mon-7317>:\r\n\r\nDie Objekt-Selektion wurde mit Fehler beendet");

core::GridQuery ueberAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const UeberAuswahl& a) {
    const QString sql = QStringLiteral("SELECT o.Gruppe, o.LfdNr, o.ObjektArt AS oArt, o.ObjektBezeichnung, p.PruefArt, p.PruefAbstand, "
                                       "p.Einheit, p.LetztPrf, p.NextPrf, p.LfdNr_VAKO010, p.LfdNr AS LfdNr017 FROM ") +
                        t.vako017 + QStringLiteral(" p JOIN ") + t.vako010 + QStringLiteral(" o ON o.LfdNr=p.LfdNr_VAKO010");
    db::Conditions w(dm.db().dialect());
    w.isNull(QStringLiteral("o.LoeDat"));
    // In SQL, NULL<>9 is not true, so objects without a value need the second branch to stay in
    // the list.
    w.add(QStringLiteral("(o.Dauer_Entf<>?) OR (o.Dauer_Entf IS NULL)"), {9});
    w.equals(QStringLiteral("o.ObjektArt"), 1);
    if (!a.arten.isEmpty()) w.in(QStringLiteral("p.PruefLfdNr"), a.arten);
    // Midnight is an exclusive limit: on 10 May, a date of 9 May is listed and 10 May is not.
    w.add(QStringLiteral("(p.NextPrf<?) OR (p.NextPrf IS NULL)"), {QDateTime(a.heute, QTime(0, 0))});
    if (!t.eigeneDb) kundenFilter(w, dm, a.akt_kunde, QStringLiteral("o.LfdNr_VAKO001"));
    return {sql + w.where(), w.binds(), QStringLiteral("o.Gruppe, o.ObjektArt, o.LfdNr"), QStringLiteral("p.LfdNr"),
            QStringLiteral("LfdNr017")};
}

} // namespace tasks
