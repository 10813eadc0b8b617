#include "tasks/SPP_Monitoring_Rahmen.h"

#include "core/DataModule.h"
#include "db/Resolver.h"

namespace tasks {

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
    return eineAufgabe(dm, aufgabe);
}

void objektVwKunde(core::TDataModule01& dm, int akt_kunde) {
    if (dm.GlMandSys <= 0) return;
    core::TDM_ITBBasis& p = dm.paths;
    // all customers, or a failed read: no customer's strings are left over from an earlier call
    for (QString* v : {&p.VuString2, &p.VuString3, &p.VuString4, &p.VuString9, &p.VuString6}) v->clear();
    const std::optional<db::Row> k =
        dm.db().first(QStringLiteral("SELECT SuchName, Name1, Name2, PLZP, Ort FROM ") + db::Resolver(dm.db()).table(QStringLiteral("VAKO001")) +
                          QStringLiteral(" WHERE LfdNr=?"),
                      {akt_kunde});
    const auto feld = [&k](const char* f) { return k ? k->str(QLatin1String(f)) : QString(); };
    p.VuString2 = feld("SuchName");
    p.VuString3 = feld("Name1");
    p.VuString4 = feld("Name2");
    p.VuString9 = feld("PLZP");
    p.VuString6 = feld("Ort");
}

} // namespace tasks
