/*
 * Builds the two list queries, findings and tasks, from a plain selection struct, and the window
 * calls that a clicked row or the print button leads to. Both queries collect their conditions and
 * bind values side by side in db::Conditions, after vwTabellen has resolved the table names for
 * the active customer. vwObjekt finds the object and playground whose names go into the editor
 * calls. Apart from the transfer strings that aufgabeVwCall sets in the data module, the functions
 * keep no state, so the selection and row handed in decide the result together with the data
 * module.
 */
#include "tasks/SPP_AufgabenVw.h"

#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "core/Vako_Tables.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace tasks {

const QString kVwObjektFehlt =
    QStringLiteral("FEHLER:\r\n\r\nDer Objektdatensatz kann nicht gelesen werden!\r\nDie Befunddaten werden nicht gespeichert! <mon_010>");
const QString kVwKeineDaten = QStringLiteral("Keine Datensätze gefunden");
const QString kVwFehler = QStringLiteral("FEHLER:\r\n\r\nDie Daten können nicht gelesen werden!");

namespace {
// In tenant mode the view shows the active customer's rows, which lie in the plain tables beside the
// other customers' (core/KundenDaten.h).
bool kundenFilter(const core::TDataModule01& dm) { return dm.GlMandSys > 0 && dm.GlLfdNr001 > 0 && !core::eigeneKundenDatenbank(dm); }
} // namespace

// The names are resolved anew on each call, so a query built after a change of customer uses that
// customer's tables.
VwTabellen vwTabellen(core::TDataModule01& dm) {
    return {core::kundenTabelle(dm, QStringLiteral("VAKO010")), core::kundenTabelle(dm, QStringLiteral("VAKO020")),
            core::kundenTabelle(dm, QStringLiteral("VAKO040"))};
}

core::GridQuery befundeVwAbfrage(core::TDataModule01& dm, const AufgabenVwAuswahl& a) {
    const VwTabellen t = vwTabellen(dm);
    // Text and bind values grow together in w; a condition pasted into the SQL by hand would shift
    // the placeholders against their values.
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("Mandant"), core::mandantNr(dm));
    // The findings are narrowed through their object: the subselect yields the customer's objects,
    // and LfdNr_VAKO010 must be one of them.
    if (kundenFilter(dm))
        w.add(QStringLiteral("LfdNr_VAKO010 IN (SELECT LfdNr FROM %1 WHERE LfdNr_VAKO001=?)").arg(t.vako010), {dm.GlLfdNr001});
    // Indexed by the radio id, so 2 gives "Q". Entry 0 is null and stands for all kinds; the range
    // check keeps it from being read.
    static const char* const arten[] = {nullptr, "R", "Q", "H"};
    if (a.prfArt >= 1 && a.prfArt <= 3) w.equals(QStringLiteral("Befund_Art"), QString::fromLatin1(arten[a.prfArt]));
    // 0 takes the pickers' dates and 1 counts 365 days back from a.heute; 2 falls through both and
    // leaves the date open.
    if (a.prfDatum == 0) w.days(QStringLiteral("Prf_Datum"), a.von, a.bis);
    else if (a.prfDatum == 1) w.days(QStringLiteral("Prf_Datum"), a.heute.addDays(-365), a.heute);
    // Strictly greater than 1: class 1 drops out, class 2 is the first that stays.
    if (a.prfErg == 1) w.compare(QStringLiteral("Fehlerklasse"), QStringLiteral(">"), 1);
    return {QStringLiteral("SELECT * FROM ") + t.vako020 + w.where(), w.binds(), QStringLiteral("LfdNr_VAKO010"), QStringLiteral("LfdNr"),
            QStringLiteral("LfdNr")};
}

// The inner join gives one row per task, so an object with three tasks appears three times. The
// object's number is LfdNr and the task's is lfdnrA; readers of these rows must not mix them up.
core::GridQuery aufgabenVwAbfrage(core::TDataModule01& dm, const AufgabenVwAuswahl& a) {
    const VwTabellen t = vwTabellen(dm);
    const QString sql =
        QStringLiteral("SELECT o.LfdNr, o.Gruppe, o.ObjektKlasse, o.ObjektBezeichnung, o.ObjektArt, o.ObjektIdNr, o.BildNr, "
                       "o.Letzt_Prf_Datum, o.TreeTitle, o.OrdnungsNr, o.LfdNr_Objektklasse, a.LfdNr AS lfdnrA, "
                       "a.LfdNr_VAKO001_A AS lfdnr_vako001_a, a.LfdNr_VAKO010, a.LfdNr_VAKO020, a.Kurztext, a.Aufgabe, "
                       "a.Prioritaet, a.Gewerk, a.Name, a.Termin, a.Datum, a.Vorlage, a.Druck_Datum, a.Erledigt, a.Ergebnis FROM ") +
        t.vako010 + QStringLiteral(" o JOIN ") + t.vako040 + QStringLiteral(" a ON a.LfdNr_VAKO010=o.LfdNr");
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("o.Mandant"), core::mandantNr(dm));
    if (kundenFilter(dm)) w.equals(QStringLiteral("o.LfdNr_VAKO001"), dm.GlLfdNr001);
    // the completion date says whether a task is done: a result class or a missing result does not
    if (a.aufgabenStatus == VwOffen) {
        w.isNull(QStringLiteral("a.Erledigt"));
    } else if (a.aufgabenStatus == VwErledigt) {
        w.notNull(QStringLiteral("a.Erledigt"));
        w.days(QStringLiteral("a.Erledigt"), a.von, a.bis);
    }
    // Both tables have a LfdNr, so the sort and key expressions are qualified; the last entry is
    // the alias under which the key arrives in the result row.
    return {sql + w.where(), w.binds(), QStringLiteral("a.Name, a.LfdNr_VAKO010_A, o.ObjektIdNr, o.TreeTitle"), QStringLiteral("a.LfdNr"),
            QStringLiteral("lfdnrA")};
}

// Reads the object and, unless it is a playground itself (ObjektArt 1), the row its Gruppe points
// to. Object 57 with Gruppe 12 ends as objekt 57, parent 12. gefunden turns true only when every
// row needed was read, so callers must test it before they trust parent or sppName. A database
// error is not caught here.
VwObjekt vwObjekt(core::TDataModule01& dm, int objekt) {
    VwObjekt v;
    const VwTabellen t = vwTabellen(dm);
    const QString sql = QStringLiteral("SELECT LfdNr, Gruppe, ObjektArt, ObjektBezeichnung, ObjektStandort FROM ") + t.vako010 +
                        QStringLiteral(" WHERE Mandant=? AND LfdNr=?");
    const auto o = dm.db().first(sql, {core::mandantNr(dm), objekt});
    if (!o) return v;
    // Right as it stands for a playground, which is its own parent; for other objects parent is
    // overwritten below.
    v.objekt = v.parent = objekt;
    v.objName = o->str(QStringLiteral("ObjektBezeichnung"));
    if (o->toInt(QStringLiteral("ObjektArt")) == 1) {
        v.sppName = o->str(QStringLiteral("ObjektStandort"));
        v.gefunden = true;
        return v;
    }
    const auto p = dm.db().first(sql, {core::mandantNr(dm), o->toInt(QStringLiteral("Gruppe"))});
    // Objekt and objName are already filled at this point, but gefunden is still false.
    if (!p) return v;
    v.parent = p->toInt(QStringLiteral("LfdNr"));
    v.sppName = p->str(QStringLiteral("ObjektBezeichnung"));
    v.gefunden = true;
    return v;
}

core::WindowCall befundVwCall(core::TDataModule01& dm, const db::Row& row, const VwObjekt& o) {
    // the finding editor opens read-only: nothing here asks to change the finding
    return {QStringLiteral("TFrm_Befunde"), QStringLiteral("Befund-Verwaltung"),
            {"VStatus", "PArt", "u_lfdnr010", "u_lfdnr020", "u_sppname", "u_objname", "u_objid", "aktprf_datum", "akt_objart"},
            {QStringLiteral("B"), QStringLiteral(" "), QString::number(row.toInt(QStringLiteral("LfdNr_VAKO010"))),
             QString::number(row.toInt(QStringLiteral("LfdNr"))), o.sppName, o.objName, row.str(QStringLiteral("ObjektIdNr")), dm.GlHeute,
             row.toInt(QStringLiteral("ObjektArt"))}};
}

// Has a side effect: the transfer strings are set while the call is built, so build it directly
// before opening the window. Names and values are matched by position, seven of each. LfdNr in the
// row is the object, lfdnrA the task.
core::WindowCall aufgabeVwCall(core::TDataModule01& dm, const db::Row& row, const VwObjekt& o) {
    dm.paths.VuString2 = row.str(QStringLiteral("Kurztext"));
    dm.paths.VuString3 = row.str(QStringLiteral("LfdNr"));
    dm.paths.VuString4 = row.str(QStringLiteral("ObjektBezeichnung")) + QStringLiteral(", ") + o.sppName;
    dm.paths.VuString8 = row.str(QStringLiteral("LfdNr_Objektklasse"));
    return {QStringLiteral("TFrm_Aufgaben"), QStringLiteral("Aufgaben-Verwaltung"),
            {"VArt", "u_datum", "u_spp", "u_fehlerklasse", "u_lfdnr010", "u_lfdnr020", "u_lfdnr040"},
            {QStringLiteral("S"), QString(), dm.GlParentLfdNr, 0, row.toInt(QStringLiteral("LfdNr")),
             row.toInt(QStringLiteral("LfdNr_VAKO020")), row.toInt(QStringLiteral("lfdnrA"))}};
}

// Wraps the list's own statement as a derived table, so the numbers follow the same conditions as
// the list. The wrapper adds no placeholder, which lets q.binds pass unchanged. It needs a query
// with a lfdnrA column, that is a task query; the numbers come back in no promised order, and an
// empty statement gives an empty list.
QList<int> vwAufgaben(core::TDataModule01& dm, const core::GridQuery& q) {
    QList<int> out;
    if (q.sql.isEmpty()) return out;
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT lfdnrA FROM (") + q.sql + QStringLiteral(") v"), q.binds))
        out << r.toInt(QStringLiteral("lfdnrA"));
    return out;
}

core::WindowCall aufgabenListeVwCall(int act_spp, const QList<int>& aufgaben) {
    // Packed into one variant list so that all the numbers travel as a single argument.
    QVariantList nummern;
    for (int n : aufgaben) nummern << n;
    // sort 3: the view's RG_Aufgaben stays at 0, so the trade heading (sort 0) is never chosen
    return {QStringLiteral("TFrmSPP_Aufgaben_Liste"), QStringLiteral("Aufgaben-Liste"),
            {"u_vart", "u_sort", "u_prf_dat_von", "u_prf_dat_bis", "u_atrnr", "u_objekt_nr", "u_aufgaben"},
            {QStringLiteral("A"), 3, QString(), QString(), QString(), act_spp, nummern}};
}

// For an unbounded selection (prfDatum 2) both dates stay empty; otherwise the pickers' dates are
// passed as text. The eleven names and values must stay in step.
core::WindowCall berichtVwCall(const AufgabenVwAuswahl& a, int act_spp) {
    QString von, bis;
    if (a.prfDatum != 2) {
        von = platform::dateText(a.von);
        bis = platform::dateText(a.bis);
    }
    return {QStringLiteral("TFrmSPP_Bericht"), QStringLiteral("Spielplatz-Bericht"),
            {"u_Query", "u_vart", "u_titel4", "u_prf_dat_von", "u_prf_dat_bis", "u_atrnr", "u_objekt_nr", "k_prfdatum", "k_manr",
             "k_status", "u_report"},
            // the report prints the list query it holds: this window hands it none
            {QVariantMap{}, QStringLiteral("P"), QString(), von, bis, QString(),
             act_spp, QString(), QString(), QString(), QStringLiteral("Bericht")}};
}

} // namespace tasks
