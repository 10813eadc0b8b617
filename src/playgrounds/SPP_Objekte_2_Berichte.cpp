/*
 * Builds the queries, file choices and hand-over texts with which the object form shows reports,
 * record-card entries, documents and produced files. Each query function collects its conditions
 * in `db::Conditions` and returns SQL text, bound values, order and key together; the grid runs
 * them later, so nothing is read here. The file choices derive folder and name pattern from the
 * customer state in the data module. Only the record-card hand-over changes that shared state.
 */
#include "playgrounds/SPP_Objekte_2_Berichte.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/a_univ_rout.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateiName.h"

namespace playgrounds {

namespace {
// The queries below get their table names through the resolver, so a new query should do the same
// and not write the name into its SQL.
QString tabelle(core::TDataModule01& dm, const char* name) { return db::Resolver(dm.db()).table(QString::fromLatin1(name)); }

// The customer part of produced file names: the active customer, else the tenant number.
QString kundenTeil(const core::TDataModule01& dm) {
    return dm.GlLfdNr001 != 0 ? QString::number(dm.GlLfdNr001) : dm.GlMandant.trimmed();
}
} // namespace

const QString kBerichteFehler = QStringLiteral("Fehler <SQL_052 4788>:\r\n\r\nFehler bei Lesen Berichts-DB!");
const QString kKarteiFehler = QStringLiteral("Fehler <SQL_011 12649>:\r\n\r\nFehler bei Lesen eKK!");
const QString kDokumenteFehler = QStringLiteral("Fehler <SQL_091 12800>:\r\n\r\nFehler bei Lesen Doku-DB!");
const QString kKeineDokumente = QStringLiteral("Für das aktuelle Objekt sind keine Dokumente eingetragen");

core::GridQuery berichteAbfrage(core::TDataModule01& dm, int platz) {
    db::Conditions w(dm.db().dialect());
    w.startsWith(QStringLiteral("TreeTitle"), QStringLiteral("PB_")).equals(QStringLiteral("LfdNr_VAKO010"), platz);
    // Text and values must come from the same `Conditions` object, as the values belong to the
    // placeholders in its text. Newest first means highest LfdNr first, and being the key it needs
    // no tie-break.
    return {QStringLiteral("SELECT LfdNr, AtrNrS, TreeTitle, ErstDat, LfdNr_VAKO010, Mandant FROM ") + tabelle(dm, "VAKO052") +
                w.where(),
            w.binds(), QStringLiteral("LfdNr DESC"), QString(), QStringLiteral("LfdNr")};
}

// For customer 7, playground 50 and class 3 the condition reads: LfdNr above 0, not deleted,
// customer 7, and one of LfdNr_VAKO010_A = 50, LfdNr_VAKO010 = 50 or class 3 without marker.
// `satz` joins its parts with OR, `w` joins with AND.
core::GridQuery karteiAbfrage(core::TDataModule01& dm, const KarteiBezug& b) {
    const db::Dialect& d = dm.db().dialect();
    db::Conditions satz(d, db::Conditions::Join::Or);
    // A record whose own number equals its playground number is the playground itself; only then
    // are the entries linked to it as playground included.
    if (b.lfdNr > 0 && b.lfdNr == b.platz)
        satz.equals(QStringLiteral("LfdNr_VAKO010_A"), b.platz).equals(QStringLiteral("LfdNr_VAKO010"), b.lfdNr);
    else if (b.lfdNr > 0)
        satz.equals(QStringLiteral("LfdNr_VAKO010"), b.lfdNr);
    // the class's entries join the record's, within the same customer and not deleted
    // an object's class: not the entries of a material class of the same number (those carry a marker)
    if (b.klasse > 0) {
        // The marker test is tied to the class number in a group of its own, so it limits the
        // class entries only; the record's own entries appear with or without a marker.
        db::Conditions klasse(d);
        klasse.equals(QStringLiteral("LfdNr_VAKO030"), b.klasse).add(QStringLiteral("COALESCE(Zuordnung1,'')=''"));
        satz.add(klasse);
    }
    db::Conditions w(d);
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0).isNull(QStringLiteral("LoeKenn"));
    // Customer 0 means no restriction to a customer.
    if (b.kunde > 0) w.equals(QStringLiteral("LfdNr_VAKO001"), b.kunde);
    // Without record and class `satz` stays empty and would restrict nothing, so the query is made
    // to find no rows instead of the customer's whole card.
    if (b.lfdNr <= 0 && b.klasse <= 0) w.nothing();
    w.add(satz);
    // the columns the list shows (an entry carries forty)
    return {QStringLiteral("SELECT LfdNr, DokDat, SA, Text, ErstDat, ErstKenn, LfdNr_VAKO010_A, LfdNr_VAKO010, LfdNr_VAKO030 FROM ") +
                tabelle(dm, "VAKO011") + w.where(),
            w.binds(),
            QStringLiteral("DokDat DESC, ErstDat DESC"), QStringLiteral("LfdNr DESC"), QStringLiteral("LfdNr")};
}

// Record 50 with class 3 and main class 8 both ticked gives LfdNr_VAKO010 = 50 or (class 3 or 8,
// and no marker). There is no condition on LoeDat or LoeKenn; both are selected as columns.
core::GridQuery dokumenteAbfrage(core::TDataModule01& dm, const DokumentAuswahl& a) {
    db::Conditions w(dm.db().dialect(), db::Conditions::Join::Or);
    w.equals(QStringLiteral("LfdNr_VAKO010"), a.lfdNr);
    // a class's documents, not those of a material class of the same number
    db::Conditions klassen(dm.db().dialect(), db::Conditions::Join::Or);
    if (a.mitKlasse && a.klasse > 0) klassen.equals(QStringLiteral("LfdNr_VAKO030"), a.klasse);
    if (a.mitHauptklasse && a.hauptklasse > 0) klassen.equals(QStringLiteral("LfdNr_VAKO030"), a.hauptklasse);
    // The group is added only if at least one class went into `klassen`. Otherwise the marker test
    // would stand alone beside the OR and let in the unmarked documents of other records.
    if ((a.mitKlasse && a.klasse > 0) || (a.mitHauptklasse && a.hauptklasse > 0)) {
        db::Conditions klasse(dm.db().dialect());
        klasse.add(klassen).add(QStringLiteral("COALESCE(Zuordnung1,'')=''"));
        w.add(klasse);
    }
    return {QStringLiteral("SELECT DokArt AS Art, UebDatum AS Datum, Titel, Stichwort, OrgDatum, DateiName, Status, LfdNr_VAKO001,"
                           " LfdNr_VAKO005, LfdNr_VAKO010, LfdNr_VAKO010_A, LfdNr_VAKO030, LfdNr_VAKO040, LfdNr_VAKO041,"
                           " Dateinameorg, LfdNr, Zuordnung1, LoeDat, LoeKenn, ArtikelNr FROM ") +
                tabelle(dm, "VAKO091") + w.where(),
            w.binds(), QStringLiteral("Titel"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

// Customer 123 gives "M123". In tenant mode the folder is used even without an active customer,
// which gives "M0".
QString berichtsKunde(const core::TDataModule01& dm) {
    return dm.GlMandSys > 0 || dm.GlLfdNr001 > 0 ? QStringLiteral("M") + QString::number(dm.GlLfdNr001) : QString();
}

QString berichtsOrdner(const core::TDataModule01& dm) {
    const QString kunde = berichtsKunde(dm);
    return kunde.isEmpty() ? dm.paths.sReportDir : dm.paths.sReportDir + QLatin1Char('\\') + kunde;
}

// Customer 123 and group 45 give the prefix PB_000123_SP00045 and the pattern
// PB_000123_SP00045_*.pdf. `arg` fills both places of %1, the caption before the bar and the
// pattern after it.
DateiWahl pruefBerichte(const core::TDataModule01& dm, int oGruppe) {
    const QString praefix = QStringLiteral("PB_") + core::A_Ins_Front0_to_Len(kundenTeil(dm), 6) + QStringLiteral("_SP") +
                            core::A_Ins_Front0_to_Len(QString::number(oGruppe), 5);
    return {QStringLiteral("Prüf-Berichte"),
            QStringLiteral("Prüfberichte (%1*.pdf)|%1_*.pdf").arg(praefix), berichtsOrdner(dm)};
}

DateiWahl aufgabenListen(const core::TDataModule01& dm) {
    // The customer part is not padded here: customer 123 gives AL_123_*.pdf, not AL_000123.
    const QString praefix = QStringLiteral("AL_") + kundenTeil(dm);
    return {QStringLiteral("Aufgaben-Listen"), QStringLiteral("Aufgaben-Listen (%1_*.pdf)|%1_*.pdf").arg(praefix),
            berichtsOrdner(dm)};
}

int karteiUebergabe(core::TDataModule01& dm, const QString& titel, const QString& platzName, const QString& standort) {
    // All five texts are cleared first, because the two cases below fill different ones; outside
    // tenant mode VuString6 and VuString9 stay empty and must not keep values of an earlier call.
    for (QString* s : {&dm.paths.VuString2, &dm.paths.VuString3, &dm.paths.VuString4, &dm.paths.VuString6, &dm.paths.VuString9})
        s->clear();
    // The same fields change meaning with the mode: VuString2 holds the customer's search name in
    // tenant mode and `titel` otherwise. `standort` is handed over only outside tenant mode, where
    // the answer is customer 0.
    if (dm.GlMandSys > 0) {
        dm.paths.VuString2 = dm.GlSuchName;
        dm.paths.VuString3 = dm.GlKName1;
        dm.paths.VuString4 = dm.GlKName2;
        dm.paths.VuString6 = titel;
        dm.paths.VuString9 = platzName;
        return dm.GlLfdNr001;
    }
    dm.paths.VuString2 = titel;
    dm.paths.VuString3 = platzName;
    dm.paths.VuString4 = standort;
    return 0;
}

} // namespace playgrounds
