/*
 * Builds the queries behind the report request: lists of playgrounds, objects and findings for a
 * period, an order or a special order. anfKontext reads tenant, customer, engine and table names
 * from the data module once; after that the builders work from this context and the user's
 * selection without touching the database. Each builder collects conditions together with their
 * bound values and passes them to anfAbfrage along with the SELECT text and the sorting. zeilen
 * finally runs such a query on a connection. Column aliases are the contract with the readers and
 * with the ORDER BY texts, so renaming one means changing both.
 */
#include "reports/SPP_Bericht_Anf.h"

#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "db/Conditions.h"
#include "db/Connection.h"

namespace reports {

const QString kKeineDatensaetze = QStringLiteral("HINWEIS:\r\n\r\nEs wurden keine ensprechenden Datensätze gefunden!");
const QString kKeinObjekt = QStringLiteral("HINWEIS:\r\n\r\nEs wurde kein ensprechendes Objekt gefunden!");
const QString kObjektFehler = QStringLiteral("Fehler:\r\n\r\nFehler bei Objektermittlung!");
const QString kKeineKlasse = QStringLiteral("HINWEIS:\r\n\r\nEs ist keine Geräteklasse selektiert!");
const QString kKlassenFehler = QStringLiteral("Fehler:\r\n\r\nFehler bei Ermitteln Geräte mit definierter ObjektKlasse!");
const QString kAuftragInhaltFehler = QStringLiteral("Fehler <SQL_Sort_1126>\r\n\r\nFehler bei Sort Auftrag.");
const QString kSonderFehler = QStringLiteral("Fehler <SQL_AtrInh_X>\r\n\r\nFehler bei Ermittlung Auftragsinhalt.");
const QString kKeineObjekteHinweis = QStringLiteral("Keine entsprechenden Objekte");

namespace {

// Deletions dated before these days were stand-ins for "none" in old data and still count as present.
const QDate kAltLoeschungBefund(2000, 1, 1);
// The two limits are applied to different tables: a deletion dated 2005 hides a finding in
// befundeImAuftrag, but leaves an object visible in objekteImAuftrag.
const QDate kAltLoeschungObjekt(2012, 1, 1);

// The conditions get their dialect from the engine stored in the context, so a builder needs no
// open connection.
db::Conditions anfBed(const AnfKontext& k) { return db::Conditions(db::Dialect(k.engine)); }

// The class range of "Fehlerklassen" on column `c`; `oben` is the bound of index 5 (7 or 8).
void anfKlassen(db::Conditions& w, const QString& c, int index, int oben) {
    // The upper bound itself is excluded: for whole levels, index 5 with `oben` 7 takes 3 to 6,
    // and with 8 it takes 3 to 7. Index 0 and unknown indexes add no condition, so all levels stay
    // in.
    switch (index) {
    case 1: w.compare(c, QStringLiteral("="), 1); break;
    case 2: w.compare(c, QStringLiteral("="), 2); break;
    case 3: w.in(c, QList<int>{3, 4}); break;
    case 4: w.in(c, QList<int>{5, 6}); break;
    case 5: w.compare(c, QStringLiteral(">"), 2).compare(c, QStringLiteral("<"), oben); break;
    default: break;
    }
}

// The object rows that still stand: not deleted, not removed for good.
void anfStehend(db::Conditions& w, const QString& alias) {
    // A NULL in Dauer_Entf would fail the comparison with 9, so it is admitted explicitly. The
    // brackets keep the OR together when further conditions are joined to it with AND.
    w.isNull(alias + QStringLiteral(".LoeDat"));
    w.add(QStringLiteral("(") + alias + QStringLiteral(".Dauer_Entf<9 OR ") + alias + QStringLiteral(".Dauer_Entf IS NULL)"));
}

// The test is for 0 and not for a positive number, because -1 has to reach the query: it stands
// for client mode without a chosen customer, where leaving the condition out would show the rows
// of all customers.
void anfMandantKunde(db::Conditions& w, const AnfKontext& k, const QString& alias) {
    w.equals(alias + QStringLiteral(".Mandant"), k.mandant);
    if (k.kunde != 0) w.equals(alias + QStringLiteral(".LfdNr_VAKO001"), k.kunde);
}

// The conditions are put directly behind `sql`, so that text has to end with its FROM and JOIN
// part and may not bring a WHERE of its own. `key` names a column of the result, which matters
// where the row number isn't called LfdNr.
core::GridQuery anfAbfrage(const QString& sql, const db::Conditions& w, const QString& order, const QString& tieBreak,
                        const QString& key = QStringLiteral("LfdNr")) {
    return core::GridQuery{sql + w.where(), w.binds(), order, tieBreak, key};
}

// The playground columns every left-tree list shows, from the playground row `o`.
QString anfPlatzSpalten(const QString& o) {
    // The text ends without a comma, so the caller adds one before its further columns. The table
    // must be joined under the alias handed in.
    return o + QStringLiteral(".ObjektKlasse AS ObjektKlasse, ") + o + QStringLiteral(".ObjektIdNr AS ObjektIdNr, ") + o +
           QStringLiteral(".ObjektStandort AS ObjektStandort, ") + o + QStringLiteral(".Ort_OT AS Ort_OT, ") + o +
           QStringLiteral(".Fehlerklasse AS Fehlerklasse");
}

// Order-content playground lists (the order's rows of playgrounds, joined to them).
core::GridQuery anfInhaltsPlaetze(const AnfKontext& k, const AnfAuswahl& a, const QString& auftrag, bool periode, bool kunde,
                               const QStringList& sortierung) {
    // One result row is one row of the order content, so a playground that is in several orders
    // appears once for each. LfdNr is therefore the content row's number and lfdnr_vako010 the
    // playground's.
    db::Conditions w = anfBed(k);
    w.equals(QStringLiteral("o.ObjektArt"), 1);
    w.equals(QStringLiteral("a.Mandant"), k.mandant);
    w.equals(QStringLiteral("o.Mandant"), k.mandant);
    if (kunde && k.kunde != 0) w.equals(QStringLiteral("a.LfdNr_VAKO001"), k.kunde);
    if (a.platz > 0) w.equals(QStringLiteral("a.LfdNr_VAKO010"), a.platz);
    // A given order takes precedence over the period. With neither an order nor `periode`, the
    // list runs over the content of all orders that the other conditions let through.
    if (!auftrag.isEmpty())
        w.equals(QStringLiteral("a.AtrNrS"), auftrag);
    else if (periode)
        w.days(QStringLiteral("a.PrfDatum"), a.von, a.bis);
    // Here the level is the OrdnungsNr of the order content, not the Fehlerklasse of the
    // playground.
    if (a.klassenPanel) anfKlassen(w, QStringLiteral("a.OrdnungsNr"), a.klasse, 8);
    // Status index 0 asks for AtrStatus 2 and index 1 for AtrStatus 3, the value berichtBuchen
    // sets once a report is booked. Other indexes leave the status open.
    if (a.statusPanel && a.status == 0) w.equals(QStringLiteral("a.AtrStatus"), 2);
    if (a.statusPanel && a.status == 1) w.equals(QStringLiteral("a.AtrStatus"), 3);
    const QString sql = QStringLiteral(
                            "SELECT a.LfdNr AS LfdNr, a.LfdNr_VAKO010 AS lfdnr_vako010, o.TreeTitle AS platzname, ") +
                        anfPlatzSpalten(QStringLiteral("o")) +
                        QStringLiteral(", a.OrdnungsNr AS OrdnungsNr, a.AtrNrS AS AtrNrS, a.AtrStatus AS AtrStatus, "
                                       "a.PrfDatum AS PrfDatum, a.LfdNr_VAKO005 AS LfdNr_VAKO005, a.LfdNr_VAKO001 AS LfdNr_VAKO001, "
                                       "a.LfdNr_VAKO061 AS LfdNr_VAKO061 FROM ") +
                        k.t051 + QStringLiteral(" a JOIN ") + k.t010 + QStringLiteral(" o ON o.LfdNr=a.LfdNr_VAKO010");
    // QStringList::value gives an empty text for an index outside the list, so an unexpected sort
    // number can't read past its end.
    return anfAbfrage(sql, w, sortierung.value(a.sort), QStringLiteral("LfdNr"));
}

// Findings `b` of objects `o` (the playground `s` is tied to them where they are asked for), the tenant's
// and not deleted.
db::Conditions anfBefundBed(const AnfKontext& k) {
    // There is no customer condition in here; anfPlaetzeMit puts it on the playground row `s`
    // instead.
    db::Conditions f = anfBed(k);
    f.equals(QStringLiteral("b.Mandant"), k.mandant);
    f.isNull(QStringLiteral("b.LoeDat"));
    return f;
}

// How a playground is tested for a finding: a narrow selection of findings (an order's) is read once and
// gives its playgrounds (asked per playground, each would read all its objects' findings); for a period,
// PostgreSQL would join every finding of it, so each playground looks up its objects' findings in the index
// and stops at the first (a sub-select with LIMIT stays per row).
enum class Suche { Verbund, JePlatz };

// One row per playground `s` (besides `w`) whose own row or one of its objects has a finding `f`.
core::GridQuery anfPlaetzeMit(const AnfKontext& k, db::Conditions w, const db::Conditions& f, const QString& order, Suche suche) {
    // `w` may only refer to the playground `s`, while `f` may use the finding `b` and the object
    // `o`, which exist only inside the sub-select. The bindings of `f` are added together with its
    // text, after those already in `w`, so values and placeholders stay in step.
    w.equals(QStringLiteral("s.ObjektArt"), 1);
    anfMandantKunde(w, k, QStringLiteral("s"));
    const QString befunde = QStringLiteral(" FROM ") + k.t010 + QStringLiteral(" o JOIN ") + k.t020 +
                            QStringLiteral(" b ON b.LfdNr_VAKO010=o.LfdNr WHERE ");
    // With no finding condition the AND has to go too, or the sub-select would end in a dangling
    // operator; the other branch uses 1=1 for the same reason.
    const QString und = f.text().isEmpty() ? QString() : QStringLiteral(" AND ") + f.text();
    // The sub-select yields 1 at the first matching finding and NULL when there is none, so IS NOT
    // NULL works as an existence test. A playground with five matching findings still gives one
    // row, as it does with IN in the other branch.
    if (suche == Suche::JePlatz)
        w.add(QStringLiteral("(SELECT 1") + befunde + QStringLiteral("o.Gruppe=s.LfdNr") + und + QStringLiteral(" LIMIT 1) IS NOT NULL"), f.binds());
    else
        w.add(QStringLiteral("s.LfdNr IN (SELECT o.Gruppe") + befunde + (f.text().isEmpty() ? QStringLiteral("1=1") : f.text()) +
                  QStringLiteral(")"),
              f.binds());
    const QString sql = QStringLiteral("SELECT s.LfdNr AS LfdNr, s.LfdNr AS lfdnr_vako010, s.TreeTitle AS platzname, ") +
                        anfPlatzSpalten(QStringLiteral("s")) +
                        QStringLiteral(", s.Fehlerklasse AS letzt_fk, s.LfdNr_VAKO005 AS LfdNr_VAKO005, "
                                       "s.LfdNr_VAKO001 AS LfdNr_VAKO001 FROM ") +
                        k.t010 + QStringLiteral(" s");
    return anfAbfrage(sql, w, order, QStringLiteral("LfdNr"));
}

} // namespace

// Takes a snapshot: after a change of customer or database the context has to be built again, or
// the queries keep the old filter and table names. Outside client mode `kunde` is 0, which means
// no customer filter.
AnfKontext anfKontext(core::TDataModule01& dm) {
    AnfKontext k;
    k.mandant = core::mandantNr(dm);
    k.engine = dm.db().engine();
    // client mode without a chosen customer shows no customer's rows
    k.kunde = dm.GlMandSys > 0 ? (dm.GlLfdNr001 > 0 ? dm.GlLfdNr001 : -1) : 0;
    k.eigeneDb = core::eigeneKundenDatenbank(dm);
    k.t010 = core::kundenTabelle(dm, QStringLiteral("VAKO010"));
    k.t020 = core::kundenTabelle(dm, QStringLiteral("VAKO020"));
    k.t033 = core::kundenTabelle(dm, QStringLiteral("VAKO033"));
    k.t051 = core::kundenTabelle(dm, QStringLiteral("VAKO051"));
    k.t061 = core::kundenTabelle(dm, QStringLiteral("VAKO061"));
    return k;
}

// For indexes 1 to 4 the pair spans the same levels as anfKlassen: index 4 gives 5 to 6 where that
// one lists 5 and 6. Unknown indexes differ, though: they get 3 to 8 here, whereas anfKlassen sets
// no limit for them.
std::pair<int, int> klassenBereich(int index) {
    switch (index) {
    case 0: return {0, 8};
    case 1: return {1, 1};
    case 2: return {2, 2};
    case 3: return {3, 4};
    case 4: return {5, 6};
    default: return {3, 8};
    }
}

// Reads the playground rows themselves, without any order. LfdNr and lfdnr_vako010 hold the same
// number here; both are selected so that a reader finds the columns it knows from the order
// content lists.
core::GridQuery platzListe(const AnfKontext& k, const AnfAuswahl& a) {
    db::Conditions w = anfBed(k);
    w.equals(QStringLiteral("o.ObjektArt"), 1);
    anfMandantKunde(w, k, QStringLiteral("o"));
    w.isNull(QStringLiteral("o.LoeDat"));
    if (a.platz > 0) w.equals(QStringLiteral("o.LfdNr"), a.platz);
    const QString sql = QStringLiteral("SELECT o.LfdNr AS LfdNr, o.LfdNr AS lfdnr_vako010, o.TreeTitle AS platzname, ") +
                        anfPlatzSpalten(QStringLiteral("o")) +
                        QStringLiteral(", o.Fehlerklasse AS letzt_fk, o.LfdNr_VAKO005 AS LfdNr_VAKO005, "
                                       "o.LfdNr_VAKO001 AS LfdNr_VAKO001 FROM ") +
                        k.t010 + QStringLiteral(" o");
    static const QStringList sortierung = {QStringLiteral("platzname"), QStringLiteral("platzname"), QStringLiteral("LfdNr"),
                                           QStringLiteral("LfdNr"), QString()};
    return anfAbfrage(sql, w, sortierung.value(a.sort), QStringLiteral("LfdNr"));
}

core::GridQuery plaetzeMitBefunden(const AnfKontext& k, const AnfAuswahl& a) {
    // a playground whose own row or one of its standing objects has a finding dated in the period
    db::Conditions f = anfBefundBed(k);
    // The list kind 'B' narrows the findings to those of kind BM; the other letters take every
    // kind.
    if (a.art == QLatin1Char('B')) f.equals(QStringLiteral("b.Befund_Art"), QStringLiteral("BM"));
    f.isNull(QStringLiteral("o.EntferntDat"));
    anfStehend(f, QStringLiteral("o"));
    f.days(QStringLiteral("b.Letzt_Dat"), a.von, a.bis);

    db::Conditions w = anfBed(k);
    // The class is that of the playground row, not of the finding that brought the playground into
    // the list. The index is applied whatever klassenPanel says, and index 0 leaves the class
    // open.
    anfKlassen(w, QStringLiteral("s.Fehlerklasse"), a.klasse, 7);
    // The findings are limited by a period and not by an order, so each playground is tested on
    // its own.
    return anfPlaetzeMit(k, w, f, QStringLiteral("platzname"), Suche::JePlatz);
}

// The period in the selection has no effect here, even when no order is given;
// datierteAuftragsPlaetze is the variant that falls back to it.
core::GridQuery auftragsPlaetze(const AnfKontext& k, const AnfAuswahl& a) {
    static const QStringList sortierung = {QStringLiteral("platzname, lfdnr_vako010"), QStringLiteral("platzname"),
                                           QStringLiteral("PrfDatum, lfdnr_vako010"), QStringLiteral("lfdnr_vako010, PrfDatum"),
                                           QString()};
    return anfInhaltsPlaetze(k, a, a.auftrag, false, true, sortierung);
}

// Shows the playgrounds of the chosen order, or, when none is chosen, those whose PrfDatum lies in
// the period. Sort index 1 puts the date before the name, unlike in auftragsPlaetze.
core::GridQuery datierteAuftragsPlaetze(const AnfKontext& k, const AnfAuswahl& a) {
    static const QStringList sortierung = {QStringLiteral("platzname, lfdnr_vako010"), QStringLiteral("PrfDatum, platzname"),
                                           QStringLiteral("PrfDatum, lfdnr_vako010"), QStringLiteral("lfdnr_vako010, PrfDatum"),
                                           QString()};
    return anfInhaltsPlaetze(k, a, a.auftrag, true, true, sortierung);
}

core::GridQuery plaetzeDesAuftrags(const AnfKontext& k, const AnfAuswahl& a) {
    static const QStringList sortierung = {QStringLiteral("platzname, lfdnr_vako010"), QStringLiteral("platzname"),
                                           QStringLiteral("PrfDatum, lfdnr_vako010"), QStringLiteral("lfdnr_vako010, PrfDatum"),
                                           QStringLiteral("Ort_OT, platzname")};
    // The selection is copied so that the single playground and both panels can be switched off
    // without changing the caller's. The result is the order's full list, whatever is ticked in
    // the window; only the sort index is still followed.
    AnfAuswahl b = a;
    b.platz = 0;
    b.klassenPanel = b.statusPanel = false;
    // an own database's order content names the order by its number in the connected database
    return anfInhaltsPlaetze(k, b, k.eigeneDb ? a.auftragOrg : a.auftrag, false, !k.eigeneDb, sortierung);
}

core::GridQuery plaetzeMitBefundenDesAuftrags(const AnfKontext& k, const AnfAuswahl& a) {
    // the playgrounds the defect list of the order prints, whether or not the order's content was built
    db::Conditions f = anfBefundBed(k);
    // Without an order the tenant's findings from all orders count, which is why the last line
    // then switches to the search per playground.
    if (!a.auftrag.isEmpty()) f.equals(QStringLiteral("b.AtrNrS"), a.auftrag);
    // Both ends belong to the range and the level is the finding's own Letzt_FK: with 3 and 5,
    // findings of level 3, 4 and 5 bring their playground into the list.
    if (a.klassenPanel)
        f.compare(QStringLiteral("b.Letzt_FK"), QStringLiteral(">="), a.stufeVon).compare(QStringLiteral("b.Letzt_FK"), QStringLiteral("<="), a.stufeBis);
    static const QStringList sortierung = {QStringLiteral("platzname, lfdnr_vako010"), QStringLiteral("platzname"),
                                           QStringLiteral("lfdnr_vako010"), QStringLiteral("lfdnr_vako010"), QString()};
    return anfPlaetzeMit(k, anfBed(k), f, sortierung.value(a.sort), a.auftrag.isEmpty() ? Suche::JePlatz : Suche::Verbund);
}

// In both statements `b` is a row of the order content, not a finding as in the neighbouring
// queries. A special order lists its objects one by one with the playground's name and site beside
// them; any other order lists only its playgrounds.
core::GridQuery auftragsInhalt(const AnfKontext& k, const AnfAuswahl& a) {
    const QString auftrag = k.eigeneDb ? a.auftragOrg : a.auftrag;
    db::Conditions w = anfBed(k);
    w.equals(QStringLiteral("b.AtrNrS"), auftrag);
    w.equals(QStringLiteral("b.Mandant"), k.mandant);
    anfMandantKunde(w, k, QStringLiteral("o"));
    if (a.sonderAuftrag) {
        // every object of the order, under its playground
        const QString sql =
            QStringLiteral("SELECT b.LfdNr AS LfdNr, o.LfdNr AS objnr, o.Gruppe AS lfdnr_vako010, c.ObjektBezeichnung AS platzname, "
                           "o.ObjektBezeichnung AS ObjektBezeichnung, o.ObjektIdNr AS ObjektIdNr, o.ObjektKlasse AS ObjektKlasse, "
                           "o.ObjektArt AS ObjektArt, b.AtrNrS AS AtrNrS, b.OrdnungsNr AS OrdnungsNr, o.TreeTitle AS TreeTitle, "
                           "o.Ort_OT AS Ort_OT, c.ObjektStandort AS ObjektStandort, o.Fehlerklasse AS Fehlerklasse FROM ") +
            k.t051 + QStringLiteral(" b JOIN ") + k.t010 + QStringLiteral(" o ON b.LfdNr_VAKO010=o.LfdNr JOIN ") + k.t010 +
            QStringLiteral(" c ON o.Gruppe=c.LfdNr");
        // Sorting by playground name and then by object number keeps the objects of one playground
        // together.
        return anfAbfrage(sql, w, QStringLiteral("platzname, objnr"), QStringLiteral("LfdNr"));
    }
    // This comes after the special order's return on purpose: set earlier, it would drop every
    // object that isn't a playground from that list.
    w.equals(QStringLiteral("o.ObjektArt"), 1);
    const QString sql =
        QStringLiteral("SELECT b.LfdNr AS LfdNr, o.LfdNr AS lfdnr_vako010, o.ObjektBezeichnung AS platzname, "
                       "o.ObjektBezeichnung AS ObjektBezeichnung, o.ObjektKlasse AS ObjektKlasse, o.ObjektStandort AS ObjektStandort, "
                       "o.ObjektIdNr AS ObjektIdNr, o.ObjektArt AS ObjektArt, b.OrdnungsNr AS OrdnungsNr, b.AtrNrS AS AtrNrS, "
                       "o.TreeTitle AS TreeTitle, o.Ort_OT AS Ort_OT, o.Fehlerklasse AS Fehlerklasse FROM ") +
        k.t010 + QStringLiteral(" o JOIN ") + k.t051 + QStringLiteral(" b ON o.LfdNr=b.LfdNr_VAKO010");
    return anfAbfrage(sql, w, QStringLiteral("ObjektKlasse, ObjektBezeichnung, lfdnr_vako010"), QStringLiteral("LfdNr"));
}

namespace {
// Shared by platzObjekte, objekteImAuftrag and objekteDesPlatzes. The object table has to be
// called `o` there, and further columns are appended with a leading comma.
const QString kAnfObjektSpalten = QStringLiteral(
    "o.LfdNr AS LfdNr, o.Gruppe AS Gruppe, o.ObjektArt AS ObjektArt, o.TreeTitle AS TreeTitle, o.ObjektBezeichnung AS ObjektBezeichnung, "
    "o.ObjektIdNr AS ObjektIdNr, o.ObjektKlasse AS ObjektKlasse, o.ObjektStandort AS ObjektStandort, o.Fehlerklasse AS Fehlerklasse, "
    "o.LoeDat AS LoeDat, o.EntferntDat AS EntferntDat, o.Dauer_Entf AS Dauer_Entf");
}

// The playground's own row is part of the result, since it belongs to its own group. That makes
// Gruppe the same in all rows, so LfdNr decides the order.
core::GridQuery platzObjekte(const AnfKontext& k, int platz) {
    db::Conditions w = anfBed(k);
    w.equals(QStringLiteral("o.Gruppe"), platz);
    anfMandantKunde(w, k, QStringLiteral("o"));
    anfStehend(w, QStringLiteral("o"));
    return anfAbfrage(QStringLiteral("SELECT ") + kAnfObjektSpalten + QStringLiteral(" FROM ") + k.t010 + QStringLiteral(" o"), w,
                   QStringLiteral("Gruppe"), QStringLiteral("LfdNr"));
}

core::GridQuery befundeDesPlatzes(const AnfKontext& k, const AnfAuswahl& a, int platz) {
    db::Conditions w = anfBed(k);
    anfMandantKunde(w, k, QStringLiteral("o"));
    w.equals(QStringLiteral("b.Mandant"), k.mandant);
    // A playground number of 0 leaves the condition out and gives the findings of all playgrounds.
    if (platz > 0) w.equals(QStringLiteral("o.Gruppe"), platz);   // the playground's own row is its own group
    // For kind 'B' the kind of finding replaces the order condition, so an order left in the
    // selection doesn't narrow that list.
    if (a.art == QLatin1Char('B'))
        w.equals(QStringLiteral("b.Befund_Art"), QStringLiteral("BM"));
    else if (!a.auftrag.isEmpty())
        w.equals(QStringLiteral("b.AtrNrS"), a.auftrag);
    w.isNull(QStringLiteral("o.EntferntDat"));
    anfStehend(w, QStringLiteral("o"));
    w.isNull(QStringLiteral("b.LoeDat"));
    // With the class panel on, index 0 means levels above 0 and below 7, so findings without a
    // level drop out. With the panel off no level is tested and they stay in.
    if (a.klassenPanel) {
        if (a.klasse == 0)
            w.compare(QStringLiteral("b.Letzt_FK"), QStringLiteral(">"), 0).compare(QStringLiteral("b.Letzt_FK"), QStringLiteral("<"), 7);
        else
            anfKlassen(w, QStringLiteral("b.Letzt_FK"), a.klasse, 7);
    }
    // The period applies even when an order is chosen: a finding of that order dated outside it is
    // not listed.
    w.days(QStringLiteral("b.Prf_Datum"), a.von, a.bis);
    const QString sql =
        QStringLiteral("SELECT b.LfdNr AS LfdNr, b.LfdNr AS prfnr, o.LfdNr AS objnr, o.Gruppe AS platznr, b.AtrNrS AS AtrNrS, "
                       "b.LfdNr_VAKO001 AS lfdnr_mld, b.LfdNr_VAKO010 AS LfdNr_VAKO010, b.LfdNr_VAKO005 AS LfdNr_VAKO005, "
                       "b.Prf_Datum AS Prf_Datum, b.Letzt_Dat AS lpdat, b.Letzt_FK AS letzt_fk, b.Fehlerklasse AS Fehlerklasse, "
                       "b.Befund_Art AS Befund_Art, b.Kurztext AS Kurztext, b.Befund1 AS Befund1, b.Bildnummer AS Bildnummer, "
                       "o.TreeTitle AS Platzname, o.ObjektBezeichnung AS ObjektBezeichnung, o.ObjektKlasse AS ObjektKlasse, "
                       "o.ObjektIdNr AS ObjektIdNr, o.ObjektArt AS ObjektArt FROM ") +
        k.t010 + QStringLiteral(" o JOIN ") + k.t020 + QStringLiteral(" b ON o.LfdNr=b.LfdNr_VAKO010");
    // The sort index counts only for kind 'B', where indexes 3 and 4 give an empty order. The
    // other kinds are listed by playground with the highest level first.
    QString order;
    if (a.art == QLatin1Char('B')) {
        static const QStringList sortierung = {QStringLiteral("platznr, objnr, letzt_fk DESC"), QStringLiteral("Prf_Datum, platznr, objnr"),
                                               QStringLiteral("objnr, Prf_Datum"), QString(), QString()};
        order = sortierung.value(a.sort);
    } else {
        order = QStringLiteral("platznr, letzt_fk DESC, objnr");
    }
    return anfAbfrage(sql, w, order, QStringLiteral("LfdNr"));
}

core::GridQuery befundeImAuftrag(const AnfKontext& k, const AnfAuswahl& a, int platz) {
    db::Conditions w = anfBed(k);
    w.equals(QStringLiteral("b.Mandant"), k.mandant);
    // The customer is tested on the finding's row here, whereas befundeDesPlatzes tests it on the
    // object's.
    if (k.kunde != 0) w.equals(QStringLiteral("b.LfdNr_VAKO001"), k.kunde);
    w.add(QStringLiteral("(b.LoeDat IS NULL OR b.LoeDat<?)"), {QDateTime(kAltLoeschungBefund, QTime(0, 0))});
    w.equals(QStringLiteral("b.AtrNrS"), a.auftrag);
    // Only the defect list restricts the levels, and it does so without asking klassenPanel; the
    // range in the selection must therefore be set before an 'M' request.
    if (a.art == QLatin1Char('M'))
        w.compare(QStringLiteral("b.Letzt_FK"), QStringLiteral(">="), a.stufeVon).compare(QStringLiteral("b.Letzt_FK"), QStringLiteral("<="), a.stufeBis);
    if (platz > 0) w.equals(QStringLiteral("o.Gruppe"), platz);
    w.equals(QStringLiteral("o.Mandant"), k.mandant);
    // b.* keeps the finding's own columns under their names for the report form
    const QString sql =
        QStringLiteral("SELECT b.*, b.LfdNr AS prfnr, o.LfdNr AS objnr, o.Gruppe AS platznr, o.TreeTitle AS Platzname, "
                       "o.ObjektBezeichnung AS ObjektBezeichnung, o.ObjektIdNr AS ObjektIdNr, o.ObjektKlasse AS ObjektKlasse, "
                       "o.ObjektStandort AS ObjektStandort, o.ObjektArt AS oart, o.TreeTitle AS otitel, o.Fehlerklasse AS ofk FROM ") +
        k.t020 + QStringLiteral(" b JOIN ") + k.t010 + QStringLiteral(" o ON o.LfdNr=b.LfdNr_VAKO010");
    // oart comes first, so findings on the playground itself (1) stand before those on its objects
    // (above 1); within that the higher Fehlerklasse leads. prfnr serves as key because it is the
    // finding's number under an alias of its own beside b.*.
    return anfAbfrage(sql, w, QStringLiteral("oart, b.Fehlerklasse DESC, otitel"), QStringLiteral("prfnr"), QStringLiteral("prfnr"));
}

core::GridQuery objekteImAuftrag(const AnfKontext& k, const AnfAuswahl& a, int platz) {
    db::Conditions w = anfBed(k);
    w.add(QStringLiteral("(o.LoeDat IS NULL OR o.LoeDat<?)"), {QDateTime(kAltLoeschungObjekt, QTime(0, 0))});
    anfMandantKunde(w, k, QStringLiteral("o"));
    w.equals(QStringLiteral("a.Mandant"), k.mandant);
    // Finds the playground's own row as well as its objects. `platz` is not optional here: 0 is
    // searched for as a number and doesn't mean all playgrounds.
    w.add(QStringLiteral("(o.LfdNr=? OR o.Gruppe=?)"), {platz, platz});
    w.equals(QStringLiteral("a.AtrNrS"), a.auftrag);
    if (a.klassenPanel) anfKlassen(w, QStringLiteral("a.OrdnungsNr"), a.klasse, 8);
    const QString sql = QStringLiteral("SELECT ") + kAnfObjektSpalten +
                        QStringLiteral(", o.TreeTitle AS Platzname, o.Fehlerklasse AS Letzt_FK, a.LfdNr AS inhaltnr, "
                                       "a.OrdnungsNr AS OrdnungsNr, a.LfdNr_VAKO061 AS LfdNr_VAKO061 FROM ") +
                        k.t010 + QStringLiteral(" o JOIN ") + k.t051 + QStringLiteral(" a ON o.LfdNr=a.LfdNr_VAKO010");
    // The key is the number of the content row. An object that is in the order twice gives two
    // rows with the same LfdNr, and only inhaltnr tells them apart.
    return anfAbfrage(sql, w, QStringLiteral("ObjektArt, TreeTitle"), QStringLiteral("inhaltnr"), QStringLiteral("inhaltnr"));
}

core::GridQuery objekteDesPlatzes(const AnfKontext& k, const AnfAuswahl& a, int platz) {
    // deleted and removed objects too: the inventory lists them with their dates
    db::Conditions w = anfBed(k);
    anfMandantKunde(w, k, QStringLiteral("o"));
    w.equals(QStringLiteral("o.Gruppe"), platz);
    // The playground's own row has ObjektArt 1 and shares the group, so it has to be excluded
    // explicitly when only its objects are wanted.
    if (!a.mitPlatz) w.compare(QStringLiteral("o.ObjektArt"), QStringLiteral(">"), 1);
    return anfAbfrage(QStringLiteral("SELECT ") + kAnfObjektSpalten + QStringLiteral(", o.TreeTitle AS Platzname FROM ") + k.t010 +
                       QStringLiteral(" o"),
                   w, QStringLiteral("ObjektArt, TreeTitle"), QStringLiteral("LfdNr"));
}

// Joins the table again as `p` to fetch the playground's name, kind and place for each object.
// Both joins are inner ones, so an object whose playground or class row is missing doesn't appear.
core::GridQuery objekteDerKlassen(const AnfKontext& k, const QList<int>& klassen) {
    db::Conditions w = anfBed(k);
    anfStehend(w, QStringLiteral("o"));
    anfMandantKunde(w, k, QStringLiteral("o"));
    w.in(QStringLiteral("o.ObjektKlassenId"), klassen);
    const QString sql =
        QStringLiteral("SELECT o.LfdNr AS LfdNr, o.TreeTitle AS TreeTitle, o.Gruppe AS Gruppe, o.ObjektBezeichnung AS ObjektBezeichnung, "
                       "p.ObjektKlasse AS Platzart, o.ObjektKlassenId AS ObjektKlassenId, p.ObjektBezeichnung AS platzname, "
                       "p.Ort_OT AS Ort_OT, kl.Klasse AS Klasse, o.ObjektIdNr AS ObjektIdNr, o.BildNr AS BildNr FROM ") +
        k.t010 + QStringLiteral(" o JOIN ") + k.t010 + QStringLiteral(" p ON p.LfdNr=o.Gruppe JOIN ") + k.t033 +
        QStringLiteral(" kl ON o.ObjektKlassenId=kl.LfdNr");
    return anfAbfrage(sql, w, QStringLiteral("Ort_OT, platzname, Platzart, ObjektBezeichnung"), QStringLiteral("LfdNr"));
}

// Works on the special order's content rows and uses `auftrag` exactly as handed in, so the caller
// has to pass the number in the form that the content holds.
core::GridQuery objekteDesSonderauftrags(const AnfKontext& k, const QString& auftrag, bool nurObjekte, int platz) {
    db::Conditions w = anfBed(k);
    w.equals(QStringLiteral("a.AtrNrS"), auftrag);
    w.equals(QStringLiteral("a.Mandant"), k.mandant);
    anfStehend(w, QStringLiteral("o"));
    anfMandantKunde(w, k, QStringLiteral("o"));
    if (nurObjekte) w.compare(QStringLiteral("o.ObjektArt"), QStringLiteral(">"), 1);
    // Filters by the group number stored in the content row and not by the object's current
    // Gruppe, which is used for joining the playground.
    if (platz > 0) w.equals(QStringLiteral("a.Gruppe_VAKO010"), platz);
    // The class is attached with an outer join, so that an object without a class row stays in the
    // order's list with an empty Klasse; in objekteDerKlassen it would drop out.
    const QString sql =
        QStringLiteral("SELECT a.LfdNr AS inhaltnr, a.AtrNrS AS AtrNrS, a.Gruppe_VAKO010 AS Gruppe_VAKO010, "
                       "a.LfdNr_VAKO010 AS LfdNr_VAKO010, o.TreeTitle AS TreeTitle, o.LfdNr AS LfdNr, o.Gruppe AS Gruppe, "
                       "o.ObjektBezeichnung AS ObjektBezeichnung, p.ObjektKlasse AS Platzart, o.ObjektKlassenId AS ObjektKlassenId, "
                       "p.ObjektBezeichnung AS platzname, p.Ort_OT AS Ort_OT, kl.Klasse AS Klasse, o.ObjektIdNr AS ObjektIdNr, "
                       "o.BildNr AS BildNr, o.Fehlerklasse AS Fehlerklasse, o.ObjektKlasse AS ObjektKlasse FROM ") +
        k.t051 + QStringLiteral(" a JOIN ") + k.t010 + QStringLiteral(" o ON a.LfdNr_VAKO010=o.LfdNr JOIN ") + k.t010 +
        QStringLiteral(" p ON p.LfdNr=o.Gruppe LEFT OUTER JOIN ") + k.t033 + QStringLiteral(" kl ON o.ObjektKlassenId=kl.LfdNr");
    return anfAbfrage(sql, w, QStringLiteral("Gruppe_VAKO010, LfdNr_VAKO010"), QStringLiteral("inhaltnr"), QStringLiteral("inhaltnr"));
}

// Runs a query from any of the builders. Database errors are not caught here and reach the caller,
// who chooses the message.
db::Rows zeilen(db::Connection& c, const core::GridQuery& q) { return c.select(core::gridSql(q), q.binds); }

} // namespace reports
