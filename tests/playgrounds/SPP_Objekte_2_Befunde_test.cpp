/*
 * Checks the queries and editor calls behind the findings and tasks pages without a window. The
 * fixture's data is read through the same grid queries the pages use, and the tests compare record
 * numbers in order, so filter and sorting are checked together. Rows from those queries are then
 * fed to the functions for hint, recommendation and completion pop-up. The editor tests also look
 * at the data module, because building a call changes its shared current names and order number.
 */
#include "playgrounds/SPP_Objekte_2_Befunde.h"

#include "SPP_Objekte_2_Befunde_fixture.h"
#include "core/DataModule.h"
#include "core/Vako_Tables.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>
#include "support/Kunde.h"
#include "support/Testaufbau.h"

using namespace playgrounds;

namespace {

// Adds readers on top of the shared test data: a query is run with its own binds and reduced to
// its LfdNr column, whose order is the order the user sees.
class Befunde : public befundtest::BefundDaten {
protected:
    db::Rows lies(const core::GridQuery& q) { return conn().select(core::gridSql(q), q.binds); }
    QList<int> nummern(const core::GridQuery& q) {
        QList<int> out;
        for (const db::Row& r : lies(q)) out << r.toInt("LfdNr");
        return out;
    }
    // The defaults are all classes and newest first, so a case names just what it varies.
    QList<int> befunde(const ObjektBezug& b, BefundAnzeige anzeige, BefundStatus status = BefundStatus::Alle,
                       const QString& sortFeld = "PRF_DATUM", bool absteigend = true) {
        return nummern(befundeAbfrage(dm(), b, {anzeige, status, sortFeld, absteigend}));
    }
    // Searches the lists of objects 11 and 12 with the default choice, so the row has the computed
    // columns fk2 and kurzbefund that a plain table read would lack. Findings of the playground
    // itself are not found here; tests take those from the query for record 10. An unlisted number
    // fails the test and yields an empty row.
    db::Row befundZeile(int lfdNr) {
        for (const db::Row& r : lies(befundeAbfrage(dm(), bezug(11, 2), {})) + lies(befundeAbfrage(dm(), bezug(12, 2), {})))
            if (r.toInt("LfdNr") == lfdNr) return r;
        ADD_FAILURE() << "finding " << lfdNr << " not listed";
        return {};
    }
    platform::ScriptedMessages msgs_;
};

} // namespace

// ---- findings list ---------------------------------------------------------------------------------

TEST_F(Befunde, ListPerDisplayChoiceForPlaygroundAndObject) {
    using A = BefundAnzeige;
    using S = BefundStatus;
    // The numbers in a status caption are not always the stored classes: '2/3' selects 3 and 4,
    // and '4/5' selects 5 and 6. Finding 102 shows that the current class decides, since it was
    // found as 4, now stands at 2 and is listed under '1/2'.
    const struct {
        const char* fall;
        ObjektBezug b;
        A anzeige;
        S status;
        QList<int> erwartet;
    } faelle[] = {
        {"playground: headers of itself and its present objects, newest first", bezug(10, 1), A::Alle, S::Alle, {100, 101}},
        {"playground: citizen reports of its present objects", bezug(10, 1), A::NurBuerger, S::Alle, {103}},
        {"playground: no citizen reports among the headers", bezug(10, 1), A::NurPruef, S::Alle, {100, 101}},
        {"playground: '2/3' is classes 3 and 4", bezug(10, 1), A::Alle, S::K34, {100}},
        {"object: its object findings, newest first", bezug(11, 2), A::Alle, S::Alle, {103, 102}},
        {"object: inspection findings only", bezug(11, 2), A::NurPruef, S::Alle, {102}},
        {"object: citizen reports only", bezug(11, 2), A::NurBuerger, S::Alle, {103}},
        {"object: '1/2' by the current class", bezug(11, 2), A::Alle, S::K12, {102}},
        {"object: '4/5' is classes 5 and 6", bezug(11, 2), A::Alle, S::K56, {103}},
        {"object: a finding without date comes last", bezug(12, 2), A::Alle, S::Alle, {106, 104}},
        {"object: a removed object's class 9 is in no pair", bezug(12, 2), A::Alle, S::K56, {}},
        {"storage place: playground findings like a playground", bezug(20, 0, 20), A::Alle, S::Alle, {}},
    };
    // The checks do not stop at the first mismatch, so one run reports every wrong case by its
    // description.
    for (const auto& f : faelle) EXPECT_EQ(befunde(f.b, f.anzeige, f.status), f.erwartet) << f.fall;
}

TEST_F(Befunde, OrderByColumnWithItsTieBreaks) {
    // Finding 108 shares its date with 102, which forces the second sort key to decide. It comes
    // before 102 in both date directions, so that second key does not turn round with the first.
    befund(conn(), 108, 11, 2, "HU", 4, 4, "2024-05-01");   // same day as 102, higher class found
    const struct {
        const char* feld;
        bool absteigend;
        QList<int> erwartet;
    } faelle[] = {
        {"PRF_DATUM", true, {103, 108, 102}},     // same day: the class found descending
        {"PRF_DATUM", false, {108, 102, 103}},
        {"LFDNR", false, {102, 103, 108}},
        {"LETZT_FK", true, {103, 108, 102}},
        {"FEHLERKLASSE", false, {102, 108, 103}},  // 4, 4 (then Letzt_FK ascending: 2, 4), 5
        {"AENDDAT", false, {103, 108, 102}},       // no change date: the current class descending
        {"OID", false, {102, 103, 108}},           // no order of its own: by number
    };
    for (const auto& f : faelle)
        EXPECT_EQ(befunde(bezug(11, 2), BefundAnzeige::Alle, BefundStatus::Alle, f.feld, f.absteigend), f.erwartet)
            << f.feld << (f.absteigend ? " desc" : "");
    // A column that cannot be sorted gives an empty order, and the field name is matched whatever
    // its case. Ascending order puts empty values first.
    EXPECT_TRUE(befundOrdnung("BEMERKUNG", true).isEmpty());
    EXPECT_TRUE(befundOrdnung("kurztext", false).startsWith("Kurztext NULLS FIRST"));
}

TEST_F(Befunde, ShownClassAndRemovedMark) {
    // The three rows stand for a finding whose class changed since (102), one on a removed object
    // (106) and one with its class unchanged (103).
    const db::Row gefunden = befundZeile(102), entfernt = befundZeile(106), gleich = befundZeile(103);
    EXPECT_EQ(gefunden.toInt("fk2"), 2) << "the current class beside the one found";
    EXPECT_TRUE(gleich.isNull("fk2")) << "FK2 stays empty when the class did not change";
    EXPECT_EQ(gleich.str("kurzbefund"), "Befund 103");
    // The mark is added by the query on a line of its own after the stored text. The row hint for
    // the same finding leaves it out, as the hint test shows.
    EXPECT_EQ(entfernt.str("kurzbefund"), "Befund 106\r\n>> Objekt wurde entfernt");
}

// Uses a second database whose record numbers overlap with this one: object 11 exists in both,
// under different names and with different findings. A query that reads the wrong side therefore
// returns wrong numbers or a wrong name instead of nothing.
TEST_F(Befunde, FindingsOfTheCustomersOwnDatabase) {
    db::Resolver res(conn());
    const QString name = uniqueName("VAKO");
    res.createDatabase(name);
    // Two tables are enough, as the findings list needs just the objects and their findings from
    // there.
    for (const char* t : {"VAKO010", "VAKO020"}) db::createTable(conn(), *core::vakoTable(t), res.inDatabase(name, t));
    const QString t010 = res.inDatabase(name, "VAKO010"), t020 = res.inDatabase(name, "VAKO020");
    // Object 15 belongs to playground 10 in the new database. Finding 501 can appear in the
    // playground's list only if the objects are looked up there too.
    conn().execute(testsupport::testaufbau("INSERT INTO " + t010 + " (LfdNr,Gruppe,ObjektArt,ObjektBezeichnung) VALUES (10,10,1,'Fremder Platz'),"
                   "(11,10,2,'Fremdes Gerät'),(15,10,2,'Bank')"));
    befund(conn(), 500, 10, 1, "HU", 2, 2, "2024-01-01", t020);
    befund(conn(), 501, 15, 1, "HU", 3, 3, "2024-02-01", t020);
    befund(conn(), 502, 11, 2, "HU", 3, 3, "2024-02-01", t020);

    // The data module gets what follows the first five characters of the database name, not the
    // whole name.
    dm().GlExtDBNr = name.mid(5);
    ObjektBezug platz = bezug(10, 1), objekt = bezug(11, 2);
    // The switch sits on the reference, not on the data module: the same object 11 without the
    // flag is read from this database again, while the number stays set.
    platz.externeDb = objekt.externeDb = true;
    EXPECT_EQ(befunde(platz, BefundAnzeige::Alle), (QList<int>{501, 500})) << "its playground and objects are its own too";
    EXPECT_EQ(befunde(objekt, BefundAnzeige::Alle), (QList<int>{502}));
    EXPECT_EQ(befunde(bezug(11, 2), BefundAnzeige::Alle), (QList<int>{103, 102})) << "without the flag: this database";
    // An empty statement is the sign that there is no task list to show for such a record.
    EXPECT_TRUE(aufgabenAbfrage(dm(), objekt, AufgabenAnzeige::Alle).sql.isEmpty()) << "no tasks page";

    const db::Row fremd = lies(befundeAbfrage(dm(), objekt, {})).at(0);
    // Finding 502 has class 3 and an unchanged class, yet gets no line about a missing task,
    // because tasks are kept in this database under numbers that may mean another finding.
    EXPECT_EQ(befundHinweis(dm(), fremd, true), "Befund 502") << "links of this database do not belong to it";
    EXPECT_FALSE(erledigungsAnzeige(dm(), 502, 0, 11, true).zeigen);

    const EditorAufruf a = befundAufruf(dm(), objekt, 'B', 11, 502);
    ASSERT_TRUE(a.call);
    // Object 11 is called "Schaukel" in this database, so that name here would mean the lookup
    // went to the wrong side.
    EXPECT_EQ(a.call->args.at(6).toString(), "Fremdes Gerät") << "the object is read where it is kept";
}

// ---- pop-ups and hint ------------------------------------------------------------------------------

TEST_F(Befunde, RowHintNamesTheTaskOfAnUnchangedFinding) {
    // The spaces around the text check that the hint trims it before placing it below the short
    // text.
    conn().execute("UPDATE VAKO020 SET Befund1=? WHERE LfdNr=?", {"  Kette lose  ", 102});
    // Two tasks hang on finding 103; the hint names number 7 and leaves out 9.
    testsupport::mitGenannten(conn(), "VAKO042", core::Record{{"LfdNr_VAKO020", 103}, {"LfdNr_VAKO040", 7}});
    testsupport::mitGenannten(conn(), "VAKO042", core::Record{{"LfdNr_VAKO020", 103}, {"LfdNr_VAKO040", 9}});
    EXPECT_EQ(befundHinweis(dm(), befundZeile(102), false), "Befund 102\r\n\r\nKette lose") << "class changed: no task line";
    EXPECT_EQ(befundHinweis(dm(), befundZeile(103), false), "Befund 103\r\n\r\nAufgabe erstellt: Aufgaben-Id: 7");
    EXPECT_EQ(befundHinweis(dm(), befundZeile(106), false), "Befund 106");
    // Row 0 of the playground list is finding 100 and row 1 is 101. Both have no task, but the
    // missing one is reported for 100 alone, as its class is high enough to need one.
    const db::Row platz = lies(befundeAbfrage(dm(), bezug(10, 1), {})).at(0);
    EXPECT_EQ(befundHinweis(dm(), platz, false), "Befund 100\r\n\r\nKeine Aufgabe zum Befund!");
    const db::Row eins = lies(befundeAbfrage(dm(), bezug(10, 1), {})).at(1);
    EXPECT_EQ(befundHinweis(dm(), eins, false), "Befund 101") << "class 1 asks for no task";
}

TEST_F(Befunde, RecommendationShowsWithItsLongTextOnly) {
    // Finding 102 gets a short and a long text, 103 a short one without the long one, and 104
    // nothing. Just the first may open the pop-up.
    testsupport::mitGenannten(conn(), "VAKO021", core::Record{{"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 102},
                                                       {"Kurztext", "Kette tauschen"}, {"Langtext", "Kettenglieder erneuern"}});
    testsupport::mitGenannten(conn(), "VAKO021", core::Record{{"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 103}, {"Kurztext", "prüfen"}});
    const Empfehlung mit = empfehlung(dm(), befundZeile(102), false);
    EXPECT_TRUE(mit.zeigen);
    EXPECT_EQ(mit.text, "Empfehlung Befund-Beseitigung für: Objekt 11\r\nKette tauschen\r\nKettenglieder erneuern");
    EXPECT_FALSE(empfehlung(dm(), befundZeile(103), false).zeigen);
    EXPECT_FALSE(empfehlung(dm(), befundZeile(104), false).zeigen);
    // The same row showed a recommendation above, so the last argument alone holds it back.
    EXPECT_FALSE(empfehlung(dm(), befundZeile(102), true).zeigen);
}

TEST_F(Befunde, CompletionPopUpOfFindingAndCitizenReport) {
    // The completion is tied to finding 102 through LfdNr_VAKO020; its class becomes the "neue FK"
    // line and its remark the "Massnahme" line.
    testsupport::mitGenannten(conn(), "VAKO041",
                       core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 102}, {"LfdNr_VAKO010", 11}, {"TreeTitle", "Schaukel"},
                                    {"Erl_Dat", QDate(2024, 5, 20)}, {"Erl_Name", "Meier"}, {"Fehlerklasse", 1},
                                    {"Bemerkung", "Kette getauscht"}});
    const ErledigungsAnzeige erl = erledigungsAnzeige(dm(), 102, 0, 11, false);
    ASSERT_TRUE(erl.zeigen);
    // A line has three cells, and an unused cell is an empty string rather than missing. The
    // brackets in the last column hold record numbers: object 11, finding 102, completion 1.
    EXPECT_EQ(erl.zeilen, (QList<QStringList>{{"Erledigung für:", "Schaukel", "[11]"},
                                              {" Befund vom:", "01.05.2024", "[102]"},
                                              {" erledigt am:", "20.05.2024 von: Meier", "[1]"},
                                              {" neue FK:", "[1]", ""},
                                              {"Massnahme: ", "Kette getauscht", ""}}));

    const ErledigungsAnzeige bm = erledigungsAnzeige(dm(), 103, 0, 11, false);
    ASSERT_TRUE(bm.zeigen) << "a citizen report shows without completion";
    EXPECT_EQ(bm.zeilen.at(0), (QStringList{"Bürgermeldung:", "Schaukel", "[11]"}));
    EXPECT_EQ(bm.zeilen.at(1), (QStringList{" Meldg. vom:", "01.06.2024", "[103]"}));
    // Without a completion the third line keeps its place but stays blank, so the lines below it
    // do not move up.
    EXPECT_EQ(bm.zeilen.at(2), (QStringList{"", "", ""}));

    EXPECT_FALSE(erledigungsAnzeige(dm(), 100, 0, 10, false).zeigen) << "no completion, no citizen report";
}

// ---- editors -------------------------------------------------------------------------------------

TEST_F(Befunde, FindingEditorAndCitizenReportGetTheirArguments) {
    // The order number is set on purpose: building the call for a finding has to clear it, or the
    // editor would start on an order left over from earlier work.
    dm().GlAtrNrS = "2024-00007";
    testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2024-00007");   // the order findings are documented on
    // befundModus picks the editor: 'B' for an inspection finding, 'M' for a citizen report. With
    // its first argument true it gives 'M' even for "HU", as the last check shows.
    const EditorAufruf b = befundAufruf(dm(), bezug(11, 2), befundModus(false, "HU"), 11, 102);
    ASSERT_TRUE(b.call);
    EXPECT_EQ(b.call->className, "TFrm_SPP_Befunde");
    EXPECT_EQ(b.call->argNames, (QStringList{"VStatus", "PArt", "u_lfdnr010_A", "u_lfdnr010", "u_lfdnr020", "u_sppname",
                                             "u_objname", "u_objid", "aktprf_datum", "akt_objart", "u_info"}));
    // Record numbers travel as text while the object type stays a number and the info flag a bool,
    // so a change of type fails here as well.
    EXPECT_EQ(b.call->args, (QVariantList{"B", "I", "10", "11", "102", "Spielplatz Nord", "Schaukel", "SP-11", "", 2, true}));
    EXPECT_TRUE(dm().GlAtrNrS.isEmpty()) << "no current order";
    EXPECT_EQ(dm().GlNameEbene0, "Spielplatz Nord");
    EXPECT_EQ(dm().GlNameEbene1, "Objekt 11");

    // Stays set for the rest of the test, so the last argument turns false in both calls that
    // follow.
    dm().GlZugriff = 99;
    const EditorAufruf m = befundAufruf(dm(), bezug(10, 1), befundModus(false, "BM"), 10, 0);
    ASSERT_TRUE(m.call);
    EXPECT_EQ(m.call->className, "TFrm_SPP_FehlerMeldung");
    // Finding number 0 asks for a new report. The list is one shorter than the finding editor's,
    // with no entry for the inspection date, so the object type moves up one place.
    EXPECT_EQ(m.call->args, (QVariantList{"M", "M", "10", "10", "0", "Spielplatz Nord", "Platz-Befund", "SP-10", 1, false}));
    EXPECT_EQ(dm().GlNameEbene1, "Platz-Daten");
    EXPECT_EQ(befundAufruf(dm(), bezug(11, 2), 'B', 11, 0).call->args.back(), false) << "no info for the service log-in";
    EXPECT_EQ(befundModus(true, "HU"), 'M');
}

TEST_F(Befunde, EditorsNeedTheirRight) {
    // A named user without the service log-in and without granted rights is turned away by both
    // editors. The call stays empty and one message appears per attempt, hence two.
    dm().GlServiceLogin = false;
    dm().GlBenutzer = "meier";
    EXPECT_FALSE(befundAufruf(dm(), bezug(11, 2), 'B', 11, 102).call);
    EXPECT_FALSE(aufgabenAufruf(dm(), bezug(11, 2), nullptr).call);
    EXPECT_EQ(msgs_.shown().size(), 2u) << "the right check says why";
}

// ---- tasks ---------------------------------------------------------------------------------------

TEST_F(Befunde, TasksOfTheRecordPerDisplayChoice) {
    // The arguments are task, record, finding, due date and completion date. Tasks 1 to 3 cover
    // the playground and two of its objects; task 4 must stay out of every list because its object
    // is deleted.
    aufgabe(1, 10, 0, "2024-09-01");
    aufgabe(2, 11, 102, "2024-10-01", "2024-10-05");
    aufgabe(3, 12, 0, nullptr);
    aufgabe(4, 13, 105, "2024-11-01");    // the deleted object
    // Object 30 lies in storage place 20, and task 5 names that place as its last argument. The
    // list for place 20 thus holds 5 and its own task 6, later due date first.
    objekt(conn(), 30, 2, 20, "Kiste");
    aufgabe(5, 30, 0, "2024-08-01", nullptr, 20);   // hangs on the storage place
    aufgabe(6, 20, 0, "2024-07-01");
    using A = AufgabenAnzeige;
    auto liste = [&](const ObjektBezug& b, A a) { return nummern(aufgabenAbfrage(dm(), b, a)); };
    EXPECT_EQ(liste(bezug(10, 1), A::Alle), (QList<int>{2, 1, 3})) << "latest due date first, none last";
    EXPECT_EQ(liste(bezug(10, 1), A::Offene), (QList<int>{1, 3}));
    EXPECT_EQ(liste(bezug(10, 1), A::Erledigte), (QList<int>{2}));
    EXPECT_EQ(liste(bezug(11, 2), A::Alle), (QList<int>{2}));
    EXPECT_EQ(liste(bezug(20, 0, 20), A::Alle), (QList<int>{5, 6}));
}

TEST_F(Befunde, TaskRowStates) {
    // The day is passed in, so the states do not depend on when the test runs.
    const QDate heute(2024, 6, 15);
    aufgabe(1, 11, 0, "2024-06-01", "2024-06-02");
    aufgabe(2, 11, 0, "2024-06-14");
    aufgabe(3, 11, 0, nullptr);
    aufgabe(4, 11, 0, "2024-06-15");
    // Task 1 was overdue but is done, and done wins. Task 2 was due the day before. Task 3 has no
    // due date and counts as due. Task 4 is due on the day itself and is still open, so the limit
    // is strictly before today.
    const AufgabenZustand erwartet[] = {AufgabenZustand::Erledigt, AufgabenZustand::Faellig, AufgabenZustand::Faellig,
                                        AufgabenZustand::Offen};
    const db::Rows rows = conn().select("SELECT Termin, Erledigt FROM VAKO040 ORDER BY LfdNr");
    ASSERT_EQ(rows.size(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(aufgabenZustand(rows.at(i), heute), erwartet[i]) << "task " << i + 1;
}

TEST_F(Befunde, TaskEditorGetsTheTaskOrTheRecord) {
    aufgabe(2, 11, 102, "2024-10-01");
    const db::Row z = lies(aufgabenAbfrage(dm(), bezug(11, 2), AufgabenAnzeige::Alle)).at(0);
    ObjektBezug b = bezug(11, 2);
    // The mode letter of the reference goes through to the editor as the first argument; the
    // default reference further down gives "M".
    b.vArt = 'K';
    const EditorAufruf a = aufgabenAufruf(dm(), b, &z);
    ASSERT_TRUE(a.call);
    EXPECT_EQ(a.call->className, "TFrm_Aufgaben");
    EXPECT_EQ(a.call->argNames, (QStringList{"VArt", "u_datum", "u_spp", "u_fehlerklasse", "u_lfdnr010", "u_lfdnr020", "u_lfdnr040"}));
    // The third value is the playground 10 and the fifth the object 11; finding 102 and task 2
    // come from the row handed in.
    EXPECT_EQ(a.call->args, (QVariantList{"K", "", 10, 0, 11, 102, 2}));
    // Building the call also leaves the object in the data module as the current one, so calls for
    // different records must not be prepared side by side.
    EXPECT_EQ(dm().paths.VuString3, "11");
    EXPECT_EQ(dm().GlNameEbene1, "Objekt 11");
    EXPECT_EQ(dm().GlObjektId, "SP-11");

    // Without a row, finding and task become 0, and the record number is taken from the reference
    // instead.
    const EditorAufruf neu = aufgabenAufruf(dm(), bezug(10, 1), nullptr);
    EXPECT_EQ(neu.call->args, (QVariantList{"M", "", 10, 0, 10, 0, 0})) << "a new task belongs to the record shown";
}
