/*
 * Holds the title-sort state and fetches the task row for the editor. aufgabeFuerEditor prefers
 * the row the list already has and falls back on eineAufgabe, which reads the database, so a
 * caller gets either a row or nullopt. The customer hand-over to the object form is passed
 * straight on to core.
 */
#include "tasks/SPP_Monitoring_Rahmen.h"

#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "db/Resolver.h"

namespace tasks {

// Sort_Feld is kept trimmed and in upper case because markiert compares against that form.
// Clicking "Termin" three times gives TERMIN ascending, then " DESC ", then ascending again.
void Sortierung::titelKlick(const QString& feld) {
    const QString f = feld.trimmed().toUpper();
    if (f == Sort_Feld) {
        sort_richtung = absteigend() ? QString() : QStringLiteral(" DESC ");
        return;
    }
    Sort_Feld = f;
    sort_richtung.clear();
}

std::optional<db::Row> eineAufgabe(core::TDataModule01& dm, int aufgabe) {
    db::Resolver r(dm.db());
    const QString o = r.table(QStringLiteral("VAKO010"));
    // The tenant is checked on the object row, so a task whose object row is missing is not found.
    // The values bind in the order of the question marks: tenant, then task.
    return dm.db().first(
        QStringLiteral("SELECT a.Datum, a.Prioritaet, a.Termin, a.Vorlage, a.Erledigt, o.Fehlerklasse, a.ErgOrdNr, a.Kurztext AS KTEXT, "
                       "a.Gewerk, a.Name AS NAME, a.Druck_Datum AS gedruckt, a.LfdNr AS lfdnrA, a.LfdNr_VAKO020 AS lfdnrB, "
                       "a.LfdNr_VAKO010 AS lfdnrO, a.LfdNr_VAKO010, a.LfdNr_VAKO020, a.LfdNr_VAKO010_A AS lfdnrP, o.ObjektIdNr, "
                       "o.LoeDat AS loedat, p.TreeTitle AS Platzname, o.Dauer_Entf, o.TreeTitle AS Objekt, a.LfdNr FROM ") +
            r.table(QStringLiteral("VAKO040")) + QStringLiteral(" a JOIN ") + o +
            // a task without its playground link still opens, with an empty playground name
            QStringLiteral(" o ON a.LfdNr_VAKO010=o.LfdNr LEFT OUTER JOIN ") + o +
            QStringLiteral(" p ON p.LfdNr=a.LfdNr_VAKO010_A WHERE o.Mandant=? AND a.LfdNr=?"),
        {core::mandantNr(dm), aufgabe});
}

std::optional<db::Row> aufgabeFuerEditor(core::TDataModule01& dm, const db::Row* listenZeile, int aufgabe) {
    // a list row whose playground or object name is missing (its object moved, say) is read again alone
    if (listenZeile && listenZeile->toInt(QStringLiteral("lfdnrA")) == aufgabe &&
        !listenZeile->str(QStringLiteral("Platzname")).isEmpty() && !listenZeile->str(QStringLiteral("Objekt")).isEmpty())
        return *listenZeile;
    // Also reached when there is no list row or it belongs to another task.
    return eineAufgabe(dm, aufgabe);
}

void objektVwKunde(core::TDataModule01& dm, int akt_kunde) { core::kundeAnObjektform(dm, akt_kunde); }

} // namespace tasks
