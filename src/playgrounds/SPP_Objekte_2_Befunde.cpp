/*
 * Builds the SQL statements, hint texts and editor calls for the findings and tasks of one
 * playground or object. The two list functions only return a core::GridQuery with text, binds and
 * ordering, and the row functions then work on a row of such a list. The two call functions check
 * the user's right first, then fill shared fields of the data module and return a window call with
 * its arguments. Because that check replaces the rights kept in the data module, restoreRechte has
 * to run before the form relies on its own rights again. For an external object database the table
 * names change, and tasks, recommendations and completions yield nothing.
 */
#include "playgrounds/SPP_Objekte_2_Befunde.h"

#include "core/Lesefehler.h"
#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/a_VAKO_Listen.h"
#include "core/a_ZFkt_SPP.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DateText.h"

namespace playgrounds {

const QString kBefundeLesenFehler = QStringLiteral("Fehler <SQL_020 6507>:\r\n\r\nFehler bei Lesen Befunde!");
// Starts with a line break so that it stands on its own line below the short text to which
// befundeAbfrage appends it.
const QString kObjektEntferntMarke = QStringLiteral("\r\n>> Objekt wurde entfernt");
const QString kNeuaufbauHinweis = QStringLiteral(
    "Verarbeitungshinweis:\r\n\r\nSie befinden Sich im >Neuaufbau-Modus<!\r\nSpeichern Sie das Objekt BEVOR Sie Befunde bearbeiten");
const QString kObjektLesenFehler = QStringLiteral("Fehler <SQL_010 8756>:\r\n\r\nFehler bei Lesen Objekt!");
const QString kAufgabenLesenFehler = QStringLiteral("Fehler <SQL_040 6776>:\r\n\r\nFehler bei Lesen Aufgaben!");
const QString kKeineAufgaben = QStringLiteral("HINWEIS:\r\n\r\nFür das Objekt sind keine Aufgaben eingetragen!");

namespace {

// Value of Befund_Art that marks a citizen's message. The list filter, the editor mode and the
// completion display all decide by it.
const QString kBuergerMeldung = QStringLiteral("BM");

// A table of the record's database: the customer's own one while its objects are kept there.
QString tabelle(core::TDataModule01& dm, const ObjektBezug& b, const QString& name) {
    if (!b.externeDb) return db::Resolver(dm.db()).table(name);
    return core::kundenTabelle(dm, name);
}

// The record and its present objects (a playground's rows; an object has none): "LfdNr_VAKO010 IN (...)",
// in one statement with the list it is part of.
void satzUndKinder(db::Conditions& w, const QString& t010, int lfdNr) {
    // The record itself is taken even when it is deleted or removed, since the date and Dauer_Entf
    // tests apply only to its children. With record 12, a present child 13 and a deleted child 14
    // the subquery gives 12 and 13. The binds follow the order of the question marks, and the
    // limit "9" is bound as text.
    w.add(QStringLiteral("LfdNr_VAKO010 IN (SELECT LfdNr FROM %1 WHERE (LfdNr=?) OR ((Gruppe=?) AND (LoeDat IS NULL)"
                         " AND ((Dauer_Entf IS NULL) OR (Dauer_Entf<?))))")
              .arg(t010),
          {lfdNr, lfdNr, QStringLiteral("9")});
}

// SQL Server sorts empty values as the smallest: first ascending, last descending.
QString term(const QString& feld, bool desc) {
    // Databases differ in where they put nulls by default, so the placement is spelled out for
    // both directions.
    return feld + (desc ? QStringLiteral(" DESC NULLS LAST") : QStringLiteral(" NULLS FIRST"));
}

} // namespace

QStringList befundAnzeigeTexte() {
    return {QStringLiteral("Alle Befunde"), QStringLiteral("nur Prüf-Befunde"), QStringLiteral("nur Bürgermeld.")};
}

QStringList befundStatusTexte() {
    return {QStringLiteral("Alle"), QStringLiteral("1/2"), QStringLiteral("2/3"), QStringLiteral("4/5")};
}

// Turns the clicked column into an ORDER BY list. The comparison ignores case, and only the
// literals below reach the SQL text, not sortFeld itself. The direction d applies to the first
// term; the later terms keep a fixed direction, except that Fehlerklasse and Letzt_FK turn
// together when either one is the sort column. Descending "Kurztext" gives "Kurztext DESC NULLS
// LAST, LfdNr_VAKO010 NULLS FIRST".
QString befundOrdnung(const QString& sortFeld, bool d) {
    const QString f = sortFeld.toUpper();
    QStringList t;
    // Shared by the two date columns: within one date the lower ObjektArt comes first, then the
    // higher classes, whatever the direction of the date.
    auto datum = [&](const QString& feld) {
        t << term(feld, d) << term(QStringLiteral("ObjektArt"), false) << term(QStringLiteral("Fehlerklasse"), true)
          << term(QStringLiteral("Letzt_FK"), true) << term(QStringLiteral("LfdNr_VAKO010"), false);
    };
    // For columns without an order of their own: rows with the same value show the highest last
    // class first.
    auto nachKlasse = [&](const QString& feld) {
        t << term(feld, d) << term(QStringLiteral("Letzt_FK"), true) << term(QStringLiteral("LfdNr_VAKO010"), false);
    };
    if (f == QLatin1String("PRF_DATUM")) datum(QStringLiteral("Prf_Datum"));
    else if (f == QLatin1String("LETZT_DAT")) datum(QStringLiteral("Letzt_Dat"));
    else if (f == QLatin1String("TREETITLE"))
        t << term(QStringLiteral("TreeTitle"), d) << term(QStringLiteral("Fehlerklasse"), true) << term(QStringLiteral("Letzt_FK"), true)
          << term(QStringLiteral("LfdNr_VAKO010"), false);
    else if (f == QLatin1String("FEHLERKLASSE"))
        t << term(QStringLiteral("Fehlerklasse"), d) << term(QStringLiteral("ObjektArt"), false) << term(QStringLiteral("Letzt_FK"), d)
          << term(QStringLiteral("LfdNr_VAKO010"), false);
    else if (f == QLatin1String("LETZT_FK"))
        t << term(QStringLiteral("Letzt_FK"), d) << term(QStringLiteral("ObjektArt"), false) << term(QStringLiteral("Fehlerklasse"), d)
          << term(QStringLiteral("LfdNr_VAKO010"), false);
    else if (f == QLatin1String("BEFUND_ART"))
        t << term(QStringLiteral("Befund_Art"), d) << term(QStringLiteral("ObjektArt"), false) << term(QStringLiteral("Letzt_FK"), true)
          << term(QStringLiteral("LfdNr_VAKO010"), false);
    else if (f == QLatin1String("KURZTEXT") || f == QLatin1String("BEFUND1"))
        t << term(f == QLatin1String("KURZTEXT") ? QStringLiteral("Kurztext") : QStringLiteral("Befund1"), d)
          << term(QStringLiteral("LfdNr_VAKO010"), false);
    else if (f == QLatin1String("LFDNR")) t << term(QStringLiteral("LfdNr"), d);
    else if (f == QLatin1String("ATRNRS")) nachKlasse(QStringLiteral("AtrNrS"));
    else if (f == QLatin1String("ERSTDAT")) nachKlasse(QStringLiteral("ErstDat"));
    else if (f == QLatin1String("AENDDAT")) nachKlasse(QStringLiteral("AendDat"));
    // An unknown column leaves the list empty and so returns an empty string; befundeAbfrage then
    // has only its tie-break LfdNr to order by.
    return t.join(QStringLiteral(", "));
}

// Builds the findings list for the shown record. Conditions are collected first, because both
// their text and their binds go into the finished query.
core::GridQuery befundeAbfrage(core::TDataModule01& dm, const ObjektBezug& b, const BefundAuswahl& a) {
    db::Conditions w(dm.db().dialect());
    const bool buerger = a.anzeige == BefundAnzeige::NurBuerger;
    // Only the list of citizens' messages leaves ObjektArt open, so for a playground it can also
    // take in messages about its objects. Otherwise a playground is limited to kind 1 and an
    // object to kinds above 1, although the next condition admits the children as well.
    if (buerger) w.equals(QStringLiteral("Befund_Art"), kBuergerMeldung);
    else if (b.istPlatz()) w.equals(QStringLiteral("ObjektArt"), 1);
    else w.compare(QStringLiteral("ObjektArt"), QStringLiteral(">"), 1);
    satzUndKinder(w, tabelle(dm, b, QStringLiteral("VAKO010")), b.lfdNr);
    // The filter looks at the last class, not the one first given, so a finding rated 5 and later
    // set to 2 appears under K12.
    switch (a.status) {
    case BefundStatus::K12: w.in(QStringLiteral("Letzt_FK"), QList<int>{1, 2}); break;
    case BefundStatus::K34: w.in(QStringLiteral("Letzt_FK"), QList<int>{3, 4}); break;
    case BefundStatus::K56: w.in(QStringLiteral("Letzt_FK"), QList<int>{5, 6}); break;
    case BefundStatus::Alle: break;
    }
    if (a.anzeige == BefundAnzeige::NurPruef) w.compare(QStringLiteral("Befund_Art"), QStringLiteral("<>"), kBuergerMeldung);

    core::GridQuery q;
    // fk2 is filled only when the last class differs from the first: 4 and 2 give 2, while 4 and 4
    // give NULL. The removal mark is appended from last class 8 upwards; COALESCE is needed there
    // because joining NULL with a text can give NULL and would lose the mark.
    q.sql = QStringLiteral(
                "SELECT Prf_Datum,Letzt_Dat,Fehlerklasse,Letzt_FK,Befund_Art,Kurztext,Befund1,LfdNr,LfdNr_VAKO010,AtrNrS,"
                "ErstDat,AendDat,LoeDat,TreeTitle,LfdNr_VAKO041,"
                " CASE WHEN (Letzt_FK IS NULL) OR (Letzt_FK=Fehlerklasse) THEN NULL ELSE Letzt_FK END AS fk2,"
                " CASE WHEN Letzt_FK>7 THEN COALESCE(Kurztext,'') || ? ELSE Kurztext END AS kurzbefund"
                " FROM %1")
                .arg(tabelle(dm, b, QStringLiteral("VAKO020"))) +
            w.where();
    // The mark's placeholder stands in the select list, ahead of the WHERE clause, so its bind
    // must come first. Any further placeholder in the select list needs its value here, before
    // w.binds().
    q.binds = QVariantList{kObjektEntferntMarke} + w.binds();
    q.orderBy = befundOrdnung(a.sortFeld, a.absteigend);
    q.tieBreak = QStringLiteral("LfdNr");
    q.key = QStringLiteral("LfdNr");
    return q;
}

// Puts the hint together from short text, long text and, under the condition below, a line about
// the task. An empty or blank long text adds no blank lines.
QString befundHinweis(core::TDataModule01& dm, const db::Row& befund, bool externeDb) {
    QString hinweis = befund.str(QStringLiteral("Kurztext"));
    const QString lang = befund.str(QStringLiteral("Befund1")).trimmed();
    if (!lang.isEmpty()) hinweis += QStringLiteral("\r\n\r\n") + lang;
    const int fk = befund.toInt(QStringLiteral("Fehlerklasse"));
    // The task line appears only for a finding whose class is at least 2 and unchanged. Classes 3
    // and 3 lead to the task lookup; 3 and 1, or 1 and 1, return the texts alone.
    if (externeDb || befund.isNull(QStringLiteral("Fehlerklasse")) || fk != befund.toInt(QStringLiteral("Letzt_FK")) || fk < 2)
        return hinweis;
    QStringList aufgaben;
    // Only the first task number is named, even when the lookup finds several.
    if (core::SQL_VAKO042(dm, aufgaben, befund.toInt(QStringLiteral("LfdNr")), 0) > 0 && !aufgaben.isEmpty())
        hinweis += QStringLiteral("\r\n\r\nAufgabe erstellt: Aufgaben-Id: ") + aufgaben.first();
    else
        hinweis += QStringLiteral("\r\n\r\nKeine Aufgabe zum Befund!");
    return hinweis;
}

// Callers have to go by zeigen and not by the text: with a short text but no long one, the text is
// filled while zeigen is false.
Empfehlung empfehlung(core::TDataModule01& dm, const db::Row& befund, bool externeDb) {
    Empfehlung e;
    if (externeDb) return e;   // recommendations of another database's findings are not kept here
    QString kurz, lang;
    if (core::Befund_Empfehlung(dm, QStringLiteral("VAKO021"), befund.toInt(QStringLiteral("LfdNr_VAKO010")),
                                befund.toInt(QStringLiteral("LfdNr")), kurz, lang) == 0)
        return e;
    QStringList zeilen{QStringLiteral("Empfehlung Befund-Beseitigung für: ") + befund.str(QStringLiteral("TreeTitle"))};
    if (!kurz.isEmpty()) zeilen << kurz;
    zeilen << lang;
    e.text = zeilen.join(QStringLiteral("\r\n"));
    e.zeigen = !lang.isEmpty();
    return e;
}

// Returns either nothing or exactly five rows of three cells: heading, finding, completion, new
// class and measure. Rows without content are added as blanks, so each row keeps its position.
ErledigungsAnzeige erledigungsAnzeige(core::TDataModule01& dm, int lfdNr020, int lfdNr040, int lfdNr010, bool externeDb) {
    ErledigungsAnzeige a;
    if (externeDb) return a;   // completion records of another database's findings are not kept here
    // Without a finding number no finding is read; the completion can then still be looked up by
    // the task number, and the date cell stays empty.
    const db::Rows befund = lfdNr020 > 0 ? core::SQL_VAKO020_Einzel(dm, 0, lfdNr020) : db::Rows{};
    const bool bm = !befund.isEmpty() && befund.first().str(QStringLiteral("Befund_Art")) == kBuergerMeldung;
    core::Erledigung041 erl;
    const bool erledigt = core::SQL_VAKO041(dm, lfdNr020, lfdNr040, erl) > 0;
    // A citizen's message is shown even while it is not completed; any other finding needs a
    // completion record.
    if (!erledigt && !bm) return a;

    const QString objekt = QLatin1Char('[') + QString::number(lfdNr010) + QLatin1Char(']');
    const QString datum = befund.isEmpty() ? QString() : platform::dateText(befund.first().date(QStringLiteral("Prf_Datum")));
    QString name;
    // The completion record supplies the object name for ordinary findings, but a message may have
    // none, so its name is read separately. A failed read is reported and leaves the name empty;
    // the other rows are still built.
    if (bm) {
        try {
            name = core::SQL_Objektname(dm, lfdNr010);
        } catch (const db::DbError& e) {
            core::zeigeLesefehler(e, QStringLiteral("Der Objektname kann nicht gelesen werden!"));
        }
    }
    a.zeilen << (bm ? QStringList{QStringLiteral("Bürgermeldung:"), name, objekt}
                    : QStringList{QStringLiteral("Erledigung für:"), erl.u_Objekt, objekt});
    a.zeilen << QStringList{bm ? QStringLiteral(" Meldg. vom:") : QStringLiteral(" Befund vom:"), datum,
                            QLatin1Char('[') + QString::number(lfdNr020) + QLatin1Char(']')};
    if (erledigt) {
        a.zeilen << QStringList{QStringLiteral(" erledigt am:"), erl.u_ErlDat + QStringLiteral(" von: ") + erl.u_ErlName,
                                QLatin1Char('[') + erl.u_ELfdnr + QLatin1Char(']')};
        a.zeilen << QStringList{QStringLiteral(" neue FK:"), QLatin1Char('[') + erl.u_ErlFK + QLatin1Char(']'), QString()};
    } else {
        // Two blanks stand in for the completion and class rows, which keeps the measure row in
        // fifth place.
        a.zeilen << QStringList{QString(), QString(), QString()} << QStringList{QString(), QString(), QString()};
    }
    a.zeilen << (erledigt && !erl.u_erlbemerkung.isEmpty() ? QStringList{QStringLiteral("Massnahme: "), erl.u_erlbemerkung, QString()}
                                                           : QStringList{QString(), QString(), QString()});
    a.zeigen = true;
    return a;
}

// ---- editors -------------------------------------------------------------------------------------

QChar befundModus(bool buergerBefehl, const QString& befundArt) {
    // The command for citizens' messages forces mode M whatever the finding's kind; otherwise the
    // kind of the finding decides.
    return buergerBefehl || befundArt == kBuergerMeldung ? QLatin1Char('M') : QLatin1Char('B');
}

namespace {
// The heading of the record area: an object's name, else what kind of record it is.
QString satzUeberschrift(const ObjektBezug& b) {
    if (b.objektArt >= 2) return b.objektName;
    return b.objektArt == 1 ? QStringLiteral("Platz-Daten") : QStringLiteral("Lagerplatz-Daten");
}
} // namespace

// Prepares the editor for a finding. A denied right returns an empty result without an error text,
// whereas a failed read sets fehler. In both cases the name fields of the data module stay as they
// were, since they are written only after the read.
EditorAufruf befundAufruf(core::TDataModule01& dm, const ObjektBezug& b, QChar modus, int lfdNr010, int lfdNr020) {
    EditorAufruf out;
    if (!core::Funktions_Zugriff(dm, QStringLiteral("Befund-Verwaltung"), false)) return out;
    std::optional<db::Row> satz;
    try {
        satz = dm.db().first(QStringLiteral("SELECT ObjektArt,ObjektBezeichnung,ObjektIdNr FROM %1 WHERE LfdNr=?")
                                 .arg(tabelle(dm, b, QStringLiteral("VAKO010"))),
                             {lfdNr010});
    } catch (const db::DbError&) {
        out.fehler = kObjektLesenFehler;
        return out;
    }
    // The finding may belong to another record than the one shown, so kind, name and number come
    // from its own row. If that row is gone, the kind of the shown record is used and name and
    // number stay empty.
    const int objektArt = satz ? satz->toInt(QStringLiteral("ObjektArt")) : b.objektArt;
    const QString objektName = objektArt == 1 ? QStringLiteral("Platz-Befund") : satz ? satz->str(QStringLiteral("ObjektBezeichnung")) : QString();
    const QString ident = satz ? satz->str(QStringLiteral("ObjektIdNr")) : QString();

    dm.GlAtrNrS.clear();
    dm.GlNameEbene0 = b.platzName;
    dm.GlNameEbene1 = satzUeberschrift(b);

    const QString spp = QString::number(b.platz), objekt = QString::number(lfdNr010), befund = QString::number(lfdNr020);
    if (modus == QLatin1Char('M')) {
        // Names and values are two parallel lists matched by position, so both must change
        // together. Here the object number comes before the playground number; the call in the
        // other branch has them the other way round.
        out.call = core::WindowCall{QStringLiteral("TFrm_SPP_FehlerMeldung"), QStringLiteral("Bürger-Meldung"),
                                    {"VStatus", "PArt", "u_lfdnr010", "u_lfdnr010_A", "u_lfdnr020", "u_sppname", "u_objname",
                                     "u_objid", "akt_objart", "u_info"},
                                    {QStringLiteral("M"), QStringLiteral("M"), objekt, spp, befund, b.platzName, objektName, ident,
                                     objektArt, false}};
    } else {
        // u_info is true at every access level except 99. The empty value before the kind belongs
        // to aktprf_datum.
        out.call = core::WindowCall{QStringLiteral("TFrm_SPP_Befunde"), QStringLiteral("Befund-Verwaltung"),
                                    {"VStatus", "PArt", "u_lfdnr010_A", "u_lfdnr010", "u_lfdnr020", "u_sppname", "u_objname",
                                     "u_objid", "aktprf_datum", "akt_objart", "u_info"},
                                    {QStringLiteral("B"), QStringLiteral("I"), spp, objekt, befund, b.platzName, objektName, ident,
                                     QString(), objektArt, dm.GlZugriff != 99}};
    }
    return out;
}

// Repeats the right check for the object form, because befundAufruf and aufgabenAufruf leave the
// rights of their own function behind in the data module.
void restoreRechte(core::TDataModule01& dm) { core::Funktions_Zugriff(dm, QStringLiteral("Objekte-Vw"), false); }

// ---- tasks ---------------------------------------------------------------------------------------

QStringList aufgabenAnzeigeTexte() { return {QStringLiteral("Offene"), QStringLiteral("Erledigte"), QStringLiteral("Alle")}; }

// Builds the task list of the shown record and its present children. The key is set before the
// early return, so even the query without a statement carries it.
core::GridQuery aufgabenAbfrage(core::TDataModule01& dm, const ObjektBezug& b, AufgabenAnzeige a) {
    core::GridQuery q;
    q.key = QStringLiteral("LfdNr");
    if (b.externeDb || b.leer()) return q;   // no query: no rows
    // The OR group is built separately and added as one condition. Otherwise the filter on
    // Erledigt would be joined to its alternatives by OR instead of limiting all of them.
    db::Conditions satz(dm.db().dialect(), db::Conditions::Join::Or);
    satzUndKinder(satz, tabelle(dm, b, QStringLiteral("VAKO010")), b.lfdNr);
    // For a storage place, tasks also count when they name it in LfdNr_VAKO010_A, whichever object
    // they belong to.
    if (b.objektArt == 0) satz.equals(QStringLiteral("LfdNr_VAKO010_A"), b.lfdNr);
    db::Conditions w(dm.db().dialect());
    w.add(satz);
    if (a == AufgabenAnzeige::Offene) w.isNull(QStringLiteral("Erledigt"));
    else if (a == AufgabenAnzeige::Erledigte) w.notNull(QStringLiteral("Erledigt"));
    q.sql = QStringLiteral("SELECT Datum,TreeTitle,Termin,Erledigt,Prioritaet,ErgOrdNr,Kurztext,Gewerk,Name,Atr_Nummer,LfdNr_VAKO020,"
                           "LfdNr_VAKO010,LfdNr,Mandant FROM ") +
            tabelle(dm, b, QStringLiteral("VAKO040")) + w.where();
    q.binds = w.binds();
    // Latest deadline first and tasks without one at the end; within a deadline the oldest task
    // comes first.
    q.orderBy = term(QStringLiteral("Termin"), true) + QStringLiteral(", ") + term(QStringLiteral("Datum"), false);
    q.tieBreak = QStringLiteral("LfdNr");
    return q;
}

// A completion date outweighs any deadline. An open task without a deadline counts as due; one due
// today is still open and becomes due tomorrow.
AufgabenZustand aufgabenZustand(const db::Row& aufgabe, const QDate& heute) {
    if (!aufgabe.isNull(QStringLiteral("Erledigt"))) return AufgabenZustand::Erledigt;
    const QDate termin = aufgabe.date(QStringLiteral("Termin"));
    return !termin.isValid() || termin < heute ? AufgabenZustand::Faellig : AufgabenZustand::Offen;
}

// Prepares the task editor; a null aufgabe means there is no row to start from. A denied right
// returns an empty result and leaves the shared fields untouched.
EditorAufruf aufgabenAufruf(core::TDataModule01& dm, const ObjektBezug& b, const db::Row* aufgabe) {
    EditorAufruf out;
    if (!core::Funktions_Zugriff(dm, QStringLiteral("Aufgaben-Verwaltung"), false)) return out;
    // a new task from an empty list belongs to the record shown
    const int objekt = aufgabe ? aufgabe->toInt(QStringLiteral("LfdNr_VAKO010")) : b.lfdNr;
    // Zero stands for no finding and, in the next line, for no existing task.
    const int befund = aufgabe ? aufgabe->toInt(QStringLiteral("LfdNr_VAKO020")) : 0;
    const int lfdNr040 = aufgabe ? aufgabe->toInt(QStringLiteral("LfdNr")) : 0;
    // The object number goes out twice, as text in this shared field and as a number in the call's
    // arguments, so both have to come from the same variable.
    dm.paths.VuString3 = QString::number(objekt);
    dm.paths.VuString2.clear();
    dm.GlNameEbene0 = b.platzName;
    // The task may belong to a child of the shown playground, so its own title is used where there
    // is one.
    dm.GlNameEbene1 = aufgabe ? aufgabe->str(QStringLiteral("TreeTitle")) : satzUeberschrift(b);
    dm.GlObjektId = b.objektId;
    out.call = core::WindowCall{QStringLiteral("TFrm_Aufgaben"), QStringLiteral("Aufgaben-Verwaltung"),
                                {"VArt", "u_datum", "u_spp", "u_fehlerklasse", "u_lfdnr010", "u_lfdnr020", "u_lfdnr040"},
                                {QString(b.vArt), QString(), b.platz, 0, objekt, befund, lfdNr040}};
    return out;
}

} // namespace playgrounds
