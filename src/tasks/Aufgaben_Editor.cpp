/*
 * Supplies a task editor with its grid queries and matching column lists, with single records read
 * into display structures, and with small rules for dates, names and classes. The query functions
 * return a GridQuery and leave running it to the caller. Their column functions name the fields by
 * the aliases in the SQL, so a renamed alias has to be changed in both. Nothing is kept between
 * calls. Lies_Aufgabe and Lies_Befund deliver the records from which erledigungAufruf puts
 * together the call of the completion window.
 */
#include "tasks/Aufgaben_Editor.h"

#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "core/Record.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace tasks {

using core::GridColumn;
using core::GridFormat;

namespace {

// Table names in the statements here come through the resolver and are not written into the SQL
// directly.
QString tabName(core::TDataModule01& dm, const char* name) {
    return db::Resolver(dm.db()).table(QString::fromLatin1(name));
}

} // namespace

// Lists the links in VAKO042, not the tasks: a task linked to three findings gives three rows. An
// objekt or befund of 0 or less sets no filter, so with both at 0 all links of the tenant are
// listed. The outer join keeps a link whose task record is missing; its task fields are then null,
// but lfdnrA is still filled because it comes from the link.
core::GridQuery aufgabenListe(core::TDataModule01& dm, int objekt, int befund) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("v.Mandant"), core::mandantNr(dm));
    if (objekt > 0) w.equals(QStringLiteral("v.LfdNr_VAKO010"), objekt);
    if (befund > 0) w.equals(QStringLiteral("v.LfdNr_VAKO020"), befund);
    core::GridQuery q;
    q.sql = QStringLiteral(
                "SELECT a.Datum, a.Prioritaet, a.Termin, a.Vorlage, a.Erledigt, a.Kurztext, a.Aufgabe, a.Gewerk, a.Name,"
                " a.Druck_Datum, a.Ergebnis, a.ErgOrdNr, a.ErgBemerkung, a.ErgBemerkung2, a.LfdNr_VAKO001, a.LfdNr_VAKO001_A,"
                " a.LfdNr_VAKO010_A, a.LfdNr_VAKO041, a.LfdNr, a.TreeTitle, a.ErstDat, a.AendDat, a.LoeDat,"
                " v.LfdNr_VAKO040 AS lfdnrA, a.LfdNr_VAKO020 AS lfdnrB, a.LfdNr_VAKO010 AS lfdnrO, v.LfdNr_VAKO020 AS lfdnr_B,"
                " v.LfdNr_VAKO010 AS lfdnr_O FROM ") +
            tabName(dm, "VAKO042") + QStringLiteral(" v LEFT OUTER JOIN ") + tabName(dm, "VAKO040") +
            QStringLiteral(" a ON a.LfdNr=v.LfdNr_VAKO040") + w.where();
    // Text and values come from the same Conditions object, so the placeholders and their values
    // stay in step.
    q.binds = w.binds();
    q.orderBy = QStringLiteral("a.Datum DESC");
    // Many tasks can share a date. Task and finding number settle the order among them, so that
    // rows do not change places between two reads.
    q.tieBreak = QStringLiteral("v.LfdNr_VAKO040 DESC, v.LfdNr_VAKO020");
    return q;
}

// The two B-Id variants differ in their source: lfdnr_B is the finding of the link, lfdnrB the one
// stored in the task. For a task that stores finding 5 and is linked to 5 and 7, the two rows show
// 5 and 7 with aufObjekt, and 5 twice without it.
QList<GridColumn> aufgabenSpalten(bool aufObjekt) {
    return {{QStringLiteral("Datum"), QStringLiteral("Atr-Datum"), 10, GridFormat::Date},
            {QStringLiteral("Prioritaet"), QStringLiteral("Prio"), 3, GridFormat::Integer},
            {QStringLiteral("Termin"), QStringLiteral("Termin"), 10, GridFormat::Date},
            {QStringLiteral("Vorlage"), QStringLiteral("Vorlage"), 10, GridFormat::Date},
            {QStringLiteral("Erledigt"), QStringLiteral("Erledigt"), 10, GridFormat::Date},
            {QStringLiteral("Kurztext"), QStringLiteral("Aufgabe"), 25},
            {QStringLiteral("Gewerk"), QStringLiteral("Gewerk"), 15},
            {QStringLiteral("Name"), QStringLiteral("Name"), 15},
            {QStringLiteral("Druck_Datum"), QStringLiteral("gedruckt"), 10, GridFormat::Date},
            {QStringLiteral("Ergebnis"), QStringLiteral("Erg"), 5, GridFormat::Integer},
            {QStringLiteral("lfdnrA"), QStringLiteral("A-Id"), 5, GridFormat::Integer},
            aufObjekt ? GridColumn{QStringLiteral("lfdnr_B"), QStringLiteral("B-Id"), 5, GridFormat::Integer}
                      : GridColumn{QStringLiteral("lfdnrB"), QStringLiteral("B-Id"), 5, GridFormat::Integer},
            {QStringLiteral("lfdnrO"), QStringLiteral("O-Id"), 5, GridFormat::Integer}};
}

// The task decides if there is one; befund is looked at only when aufgabe is 0 or less. In that
// case the result holds the links of this one finding to its tasks.
core::GridQuery befundeDerAufgabe(core::TDataModule01& dm, int aufgabe, int befund) {
    db::Conditions w(dm.db().dialect());
    // Drops links that carry no finding. It also makes the result empty when both numbers are 0,
    // since the number cannot be above 0 and equal to 0 at once.
    w.compare(QStringLiteral("v.LfdNr_VAKO020"), QStringLiteral(">"), 0);
    if (aufgabe > 0) w.equals(QStringLiteral("v.LfdNr_VAKO040"), aufgabe);
    else w.equals(QStringLiteral("v.LfdNr_VAKO020"), befund);
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT b.Prf_Datum AS prf_datum, b.TreeTitle AS treetitle, b.Befund_Art AS befund_art, b.Kurztext AS ktext,"
                           " b.Fehlerklasse AS fk, b.Letzt_FK AS lfk, v.LfdNr_VAKO020 AS lfdnr020, v.LfdNr_VAKO040 AS lfdnr040,"
                           " b.Letzt_Dat AS letzt_dat FROM ") +
            tabName(dm, "VAKO042") + QStringLiteral(" v JOIN ") + tabName(dm, "VAKO020") +
            QStringLiteral(" b ON b.LfdNr=v.LfdNr_VAKO020") + w.where();
    q.binds = w.binds();
    q.orderBy = QStringLiteral("b.Prf_Datum DESC");
    q.tieBreak = QStringLiteral("v.LfdNr_VAKO020");
    q.key = QStringLiteral("lfdnr020");
    return q;
}

// FK1 is the finding's Fehlerklasse and FK2 its Letzt_FK. letzt_dat is fetched by the query but
// has no column here.
QList<GridColumn> befundSpalten() {
    return {{QStringLiteral("prf_datum"), QStringLiteral("Datum"), 10, GridFormat::Date},
            {QStringLiteral("treetitle"), QStringLiteral("Objekt"), 30},
            {QStringLiteral("befund_art"), QStringLiteral("B-Art"), 5},
            {QStringLiteral("ktext"), QStringLiteral("Befund"), 60},
            {QStringLiteral("fk"), QStringLiteral("FK1"), 4, GridFormat::Integer},
            {QStringLiteral("lfk"), QStringLiteral("FK2"), 4, GridFormat::Integer},
            {QStringLiteral("lfdnr020"), QStringLiteral("BId"), 8, GridFormat::Integer},
            {QStringLiteral("lfdnr040"), QStringLiteral("AId"), 8, GridFormat::Integer}};
}

// The number is not checked, so 0 looks for entries that store 0. Rows with LoeDat set stay in the
// result, unlike in befundeDesObjekts; the field is selected, so the caller can tell them apart.
core::GridQuery erledigungenDerAufgabe(core::TDataModule01& dm, int aufgabe) {
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT Meld_Dat, ErstDat, Erl_Dat, Erl_Name, Fehlerklasse, Bemerkung, LfdNr, LfdNr_VAKO010, LfdNr_VAKO020,"
                           " LfdNr_VAKO040, LoeDat FROM ") +
            tabName(dm, "VAKO041") + QStringLiteral(" WHERE LfdNr_VAKO040=?");
    q.binds = {aufgabe};
    // The record number is the key and settles the order alone, so no tieBreak is needed.
    q.orderBy = QStringLiteral("LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

// ErstDat and LoeDat are read along with the rows but not shown.
QList<GridColumn> erledigungSpalten() {
    return {{QStringLiteral("Meld_Dat"), QStringLiteral("gemeldet"), 10, GridFormat::Date},
            {QStringLiteral("Erl_Dat"), QStringLiteral("erledigt"), 10, GridFormat::Date},
            {QStringLiteral("Erl_Name"), QStringLiteral("Name"), 25},
            {QStringLiteral("Fehlerklasse"), QStringLiteral("FK"), 4, GridFormat::Integer},
            {QStringLiteral("Bemerkung"), QStringLiteral("Bemerkung"), 60},
            {QStringLiteral("LfdNr"), QStringLiteral("E-Id"), 8, GridFormat::Integer},
            {QStringLiteral("LfdNr_VAKO040"), QStringLiteral("A-Id"), 8, GridFormat::Integer},
            {QStringLiteral("LfdNr_VAKO020"), QStringLiteral("B-Id"), 8, GridFormat::Integer},
            {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("O-Id"), 8, GridFormat::Integer}};
}

// Leaves out findings with LoeDat set and puts the newest inspection first. Findings of the same
// day are ordered by number, the higher one on top.
core::GridQuery befundeDesObjekts(core::TDataModule01& dm, int objekt) {
    db::Conditions w(dm.db().dialect());
    w.equals(QStringLiteral("LfdNr_VAKO010"), objekt).isNull(QStringLiteral("LoeDat"));
    core::GridQuery q;
    q.sql = QStringLiteral("SELECT Prf_Datum, Kurztext, Fehlerklasse, Letzt_FK, LfdNr FROM ") + tabName(dm, "VAKO020") + w.where();
    q.binds = w.binds();
    q.orderBy = QStringLiteral("Prf_Datum DESC");
    q.tieBreak = QStringLiteral("LfdNr DESC");
    q.key = QStringLiteral("LfdNr");
    return q;
}

// The last column shows the key of befundeDesObjekts, the number by which a chosen finding can be
// read with Lies_Befund.
QList<GridColumn> befundSuchSpalten() {
    return {{QStringLiteral("Prf_Datum"), QStringLiteral("Datum"), 10, GridFormat::Date},
            {QStringLiteral("Kurztext"), QStringLiteral("Befund"), 40},
            {QStringLiteral("Fehlerklasse"), QStringLiteral("FK"), 3, GridFormat::Integer},
            {QStringLiteral("Letzt_FK"), QStringLiteral("FK2"), 3, GridFormat::Integer},
            {QStringLiteral("LfdNr"), QStringLiteral("BId"), 7, GridFormat::Integer}};
}

// Without a valid number or a matching row the structure comes back with its defaults, so gefunden
// has to be tested before the other fields are used. Database errors are not caught here, in
// contrast to Lies_Aufgabe.
BefundAnzeige Lies_Befund(core::TDataModule01& dm, int befund) {
    BefundAnzeige b;
    if (befund <= 0) return b;
    const db::Rows rows = core::SQL_VAKO020_Einzel(dm, 0, befund);
    if (rows.isEmpty()) return b;
    const db::Row& r = rows.first();
    b.gefunden = true;
    b.lfdNr = befund;
    b.objekt = r.toInt(QStringLiteral("LfdNr_VAKO010"));
    b.objektArt = r.toInt(QStringLiteral("ObjektArt"));
    b.fehlerklasse = r.toInt(QStringLiteral("Fehlerklasse"));
    b.letztFk = r.toInt(QStringLiteral("Letzt_FK"));
    b.kurztext = r.str(QStringLiteral("Kurztext"));
    b.befund1 = r.str(QStringLiteral("Befund1"));
    b.atrNrS = r.str(QStringLiteral("AtrNrS"));
    b.prfDatum = r.date(QStringLiteral("Prf_Datum"));
    // Has to follow the reading of the row, because it needs the object number from it.
    core::Befund_Empfehlung(dm, QStringLiteral("VAKO021"), b.objekt, befund, b.empfKurz, b.empfLang);
    return b;
}

// An empty result stands for three cases the caller cannot tell apart: no valid number, no such
// record, or a failed read. All fields are selected because erledigungAnzeige and erledigungAufruf
// pick theirs by name.
std::optional<db::Row> Lies_Aufgabe(core::TDataModule01& dm, int aufgabe) {
    if (aufgabe <= 0) return std::nullopt;
    try {
        return dm.db().first(QStringLiteral("SELECT * FROM ") + tabName(dm, "VAKO040") + QStringLiteral(" WHERE LfdNr=?"), {aufgabe});
    } catch (const db::DbError&) {
        return std::nullopt;
    }
}

// Two classes share one item: 1 and 2 give 1, 3 and 4 give 2, 5 and 6 give 3. Whole-number
// division does the pairing, as in (5 + 1) / 2 = 3 and (6 + 1) / 2 = 3. Anything outside 1 to 6
// gives 0.
int radioAusKlasse(int klasse) {
    if (klasse < 1 || klasse > 6) return 0;
    return (klasse + 1) / 2;
}

// Uses two sources in turn. The completion record named in LfdNr_VAKO041 wins and ends the
// function; if there is none or it cannot be read, the result fields of the task itself are used.
ErledigungAnzeige erledigungAnzeige(core::TDataModule01& dm, const db::Row& aufgabe) {
    ErledigungAnzeige e;
    const int nr041 = aufgabe.toInt(QStringLiteral("LfdNr_VAKO041"));
    if (nr041 > 0) {
        try {
            if (const auto r = dm.db().first(QStringLiteral("SELECT Erl_Dat, Fehlerklasse, Bemerkung FROM ") + tabName(dm, "VAKO041") +
                                                 QStringLiteral(" WHERE LfdNr=?"),
                                             {nr041})) {
                e.sichtbar = true;
                e.datum = r->date(QStringLiteral("Erl_Dat"));
                e.radio = radioAusKlasse(r->toInt(QStringLiteral("Fehlerklasse")));
                e.bemerkung = r->str(QStringLiteral("Bemerkung"));
                return e;
            }
        } catch (const db::DbError&) {
            // No return here: the error text is kept for the caller and the values of the task
            // still fill the rest.
            e.fehler = QStringLiteral("FEHLER <1524>:\r\n\r\nErledigung zu Aufgabe ") + QString::number(nr041) +
                       QStringLiteral(" konnte nicht gelesen werden");
        }
    }
    // Ergebnis holds the class after the measure; ErgOrdNr is its traffic-light group and would read
    // group 2 (classes 3-4) as item 1
    e.radio = radioAusKlasse(aufgabe.toInt(QStringLiteral("Ergebnis")));
    // Only dates after 1 January 2000 count as completed, that day itself does not. The radio item
    // is already set at this point, so it can hold a value while sichtbar stays false.
    const QDate erledigt = aufgabe.date(QStringLiteral("Erledigt"));
    if (erledigt.isValid() && erledigt > QDate(2000, 1, 1)) {
        e.sichtbar = true;
        const QString bem = aufgabe.str(QStringLiteral("ErgBemerkung"));
        // An empty remark is replaced by the short text of the task.
        e.bemerkung = bem.isEmpty() ? aufgabe.str(QStringLiteral("Kurztext")) : bem;
        e.bemerkung2 = aufgabe.str(QStringLiteral("ErgBemerkung2"));
    }
    return e;
}

// Proposes a deadline counted from the inspection date. The classes without a period, 0 and 1
// among them, and a finding without a valid date give no proposal.
std::optional<AufgabeVorschlag> kurztextTermin(const AufgabeBefund& b, const QDate& heute) {
    int tage = -1;
    // The periods do not simply shrink as the class rises: class 2 gets 14 days, class 3 gets 90
    // and class 4 gets 28.
    switch (b.fehlerklasse) {
    case 2: tage = 14; break;
    case 3: tage = 90; break;
    case 4: tage = 28; break;
    case 5: tage = 7; break;
    case 6: tage = 1; break;
    default: return std::nullopt;
    }
    if (!b.prfDatum.isValid()) return std::nullopt;
    AufgabeVorschlag v;
    v.termin = b.prfDatum.addDays(tage);
    // A deadline already past moves to tomorrow. Class 5 inspected on 1 March is due on 8 March;
    // on 20 March the proposal becomes 21 March with vorlage on 28 March and a warning. A deadline
    // of today still stands, and vorlage is set only in the late case.
    if (v.termin < heute) {
        v.termin = heute.addDays(1);
        v.vorlage = v.termin.addDays(7);
        v.warnung = true;
        v.warnText = QStringLiteral("Befund vom: ") + platform::dateText(b.prfDatum);
    }
    return v;
}

// Cuts at the first hyphen and does not trim: "Nord - Ost" becomes "Nord " with its blank, and a
// name that begins with a hyphen gives an empty text.
QString auftragnehmerSuchtext(const QString& name) {
    const int strich = name.indexOf(QLatin1Char('-'));
    return strich < 0 ? name : name.left(strich);
}

// "Nord" with "Maler" gives "Nord, Maler". Both are trimmed before the comparison, so a trade that
// repeats the name with stray blanks is not added a second time.
QString ausfuehrenderName(const QString& name, const QString& gewerk) {
    const QString n = name.trimmed(), g = gewerk.trimmed();
    if (g.isEmpty() || g == n) return n;
    return n + QStringLiteral(", ") + g;
}

// Names and values are two lists of fifteen entries in the same order, so an entry added to one
// needs its partner at the same place in the other. The record numbers come from the task, while
// class, kind and text come from befund, so the caller has to pass the finding that belongs to
// this task. The place and object names are those currently set in the data module. u_info is true
// when GlZugriff is below 8.
core::WindowCall erledigungAufruf(const core::TDataModule01& dm, const db::Row& aufgabe, const BefundAnzeige& befund) {
    return core::WindowCall{
        kErledigungWindow,
        QStringLiteral("Befund-Verwaltung"),
        {QStringLiteral("u_objart"), QStringLiteral("u_fk"), QStringLiteral("u_lfdnr010"), QStringLiteral("u_lfdnr010_A"),
         QStringLiteral("u_lfdnr020"), QStringLiteral("u_lfdnr040"), QStringLiteral("u_sppname"), QStringLiteral("u_objname"),
         QStringLiteral("u_befund"), QStringLiteral("u_aufgabe"), QStringLiteral("u_objid"), QStringLiteral("u_atrnrs"),
         QStringLiteral("u_prfdat"), QStringLiteral("u_ausfName"), QStringLiteral("u_info")},
        {befund.objektArt, befund.fehlerklasse, aufgabe.toInt(QStringLiteral("LfdNr_VAKO010")),
         aufgabe.toInt(QStringLiteral("LfdNr_VAKO010_A")), aufgabe.toInt(QStringLiteral("LfdNr_VAKO020")),
         aufgabe.toInt(QStringLiteral("LfdNr")), dm.GlNameEbene0, dm.GlNameEbene1, befund.kurztext,
         aufgabe.str(QStringLiteral("Kurztext")), dm.GlObjektId, befund.atrNrS, platform::dateText(befund.prfDatum),
         ausfuehrenderName(aufgabe.str(QStringLiteral("Name")), aufgabe.str(QStringLiteral("Gewerk"))), dm.GlZugriff < 8}};
}

void objektKundeUebergeben(core::TDataModule01& dm, int objekt) { core::objektKundeAnObjektform(dm, objekt); }

// The date is put in as it comes, so the caller has to pass it already formatted.
QString erledigtHinweis(const QString& erledigtText) {
    return QStringLiteral("HINWEIS:\r\n\r\nBitte beachten Sie, dass die ausgewählte Aufgabe\r\nam ") + erledigtText +
           QStringLiteral(" als erledigt gekennzeichnet wurde!");
}

} // namespace tasks
