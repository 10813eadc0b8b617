/*
 * Drives the page through its own buttons and fields, looked up by object name, and checks both
 * what the widgets show and what the tables VAKO017 and VAKO014 hold afterwards. The fixture
 * supplies a playground, a swing and three order kinds; a test then builds its page and passes it
 * a record with zeige(). An edit starts with the New or Change button and ends with Post, Cancel
 * or Del, after which the status label reads INFO again. Questions and warnings go to a scripted
 * message service, which answers them and records their texts for the checks.
 */
#include "playgrounds/SPP_Objekte_2_PruefArten_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include <tuple>

using playgrounds::PruefArtenSeite;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// The message script is a member, so it exists before a test builds its page and outlives that
// page, which is a local of the test body.
class PruefArtenFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would run on a database that was not set up.
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 5);
        // Record 1 is the playground, record 2 the swing on it. The swing's number comes back in
        // the tests as LfdNr_VAKO010 and, as the text "2", in SA_1 of the hint rows.
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Nord"}});
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"ObjektArt", 2}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Nestschaukel"}});
        // The three kinds get the keys 10, 11 and 12.
        int lfdNr = 10;
        // "S" with number 0 is the heading row and does not appear in the pick list. Entry 0 is
        // therefore SPP-HU with number 3 and entry 1 is SPP-RK with number 5; the tests choose
        // kinds by these positions.
        for (const auto& [artNr, bez, nr] : {std::tuple{"S", "Auftragsarten", 0}, std::tuple{"SPP-HU", "Hauptuntersuchung", 3},
                                            std::tuple{"SPP-RK", "Routine-Kontrolle", 5}})
            core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", lfdNr++}, {"Gruppe", 10}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                               {"ArtNr", artNr}, {"Bezeichnung", bez}, {"ArtLfdNr", nr}});
        // These values repeat record 2 by hand and must change together with the insert above.
        schaukel.lfdNr = 2;
        schaukel.platz = 1;
        schaukel.objektArt = 2;
        schaukel.objektName = "Nestschaukel";
    }
    // QAbstractButton::click() does nothing on a disabled button, so a click that should have had
    // an effect must be proved by the state checked after it.
    static void klick(PruefArtenSeite& s, const char* knopf) { kind<QPushButton>(s, knopf)->click(); }
    static bool an(PruefArtenSeite& s, const char* knopf) { return kind<QPushButton>(s, knopf)->isEnabled(); }
    static QString status(PruefArtenSeite& s) { return kind<QLabel>(s, "PStatusVAKO017")->text(); }
    // Counts the rows of the grid's model, so a row marked as deleted counts as long as the list
    // shows it.
    static int zeilen(PruefArtenSeite& s) { return kind<QTableView>(s, "wwDBG017")->model()->rowCount(); }
    // "NEU", a kind from the pick list, an interval of months, "Speichern".
    static void neueArt(PruefArtenSeite& s, int eintrag) {
        // New has to come first, because it opens the edit that the kind, the interval and Post
        // belong to. "monat" is typed in lower case and stored as "Monat".
        klick(s, "wwNav017_Neu");
        kind<QComboBox>(s, "AUFTRAGSART")->setCurrentIndex(eintrag);
        bearbeite(kind<QLineEdit>(s, "wwDBEd_Abstand"), "12");
        bearbeite(kind<QComboBox>(s, "wwDBCB_Einheit")->lineEdit(), "monat");
        klick(s, "wwNav017_Post");
    }
    // The result is dereferenced at once, so the row must exist. The tests assert the row count
    // before their first call.
    db::Row zeile(int lfdNr) { return *conn().first("SELECT * FROM VAKO017 WHERE LfdNr=?", {lfdNr}); }

    playgrounds::ObjektBezug schaukel;
    platform::ScriptedMessages msgs_;
};

// Takes one row through its whole life: created, changed, marked as deleted and restored. Each
// step builds on the row the step before left behind.
TEST_F(PruefArtenFenster, AddChangeDeleteAndUndoARow) {
    PruefArtenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    EXPECT_EQ(zeilen(s), 0);
    EXPECT_EQ(status(s), "INFO");
    EXPECT_TRUE(an(s, "wwNav017_Neu"));
    EXPECT_FALSE(an(s, "wwNav017_Aend")) << "nothing to change";
    EXPECT_EQ(kind<QComboBox>(s, "AUFTRAGSART")->itemText(0), "SPP-HU (Hauptuntersuchung)");

    klick(s, "wwNav017_Neu");
    EXPECT_EQ(status(s), "NEUER Eintrag");
    EXPECT_EQ(s.modusBuchstabe(), 'I');
    // Choosing the kind copies its number and title from the VAKO058 row into the fields, here 3
    // and "Hauptuntersuchung".
    kind<QComboBox>(s, "AUFTRAGSART")->setCurrentIndex(0);
    EXPECT_EQ(kind<QLineEdit>(s, "EdAtrArtLfdNr")->text(), "3");
    EXPECT_EQ(kind<QLineEdit>(s, "wwDBEd_PruefArt")->text(), "Hauptuntersuchung");
    bearbeite(kind<QLineEdit>(s, "wwDBEd_Abstand"), "12");
    bearbeite(kind<QComboBox>(s, "wwDBCB_Einheit")->lineEdit(), "monat");
    EXPECT_EQ(kind<QComboBox>(s, "wwDBCB_Einheit")->currentText(), "Monat");
    EXPECT_TRUE(s.geaendert());
    klick(s, "wwNav017_Post");
    // Stops here if the save was refused and prints the messages shown, which carry the reason;
    // the reads of row 1 below need the row.
    ASSERT_EQ(zeilen(s), 1) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(status(s), "INFO");
    // The stored code is the part after the first hyphen, so "SPP-HU" becomes "HU". The row has
    // key 1 because the table was empty.
    EXPECT_EQ(zeile(1).str("PruefArtKZ"), "HU");
    EXPECT_EQ(zeile(1).str("Einheit"), "Monat");

    // The saved row is still the current one, so Change works on it without a selection first.
    klick(s, "wwNav017_Aend");
    EXPECT_EQ(status(s), "ÄNDERN Eintrag");
    EXPECT_EQ(kind<QLineEdit>(s, "wwEdPrfArtKz")->text(), "HU");
    bearbeite(kind<QLineEdit>(s, "wwDBEd_Bemerkung"), "jährlich");
    klick(s, "wwNav017_Post");
    EXPECT_EQ(zeile(1).str("Bemerkung"), "jährlich");

    klick(s, "wwNav017_Aend");
    // Emptied so that the count of one below covers the delete question alone.
    msgs_.clear();
    klick(s, "wwNav017_Del");   // the question is answered yes
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_TRUE(msgs_.texts().at(0).endsWith("wirklich LÖSCHEN?"));
    // Deleting only sets LoeDat; the row stays in the table, which is what makes the undo further
    // down possible.
    EXPECT_FALSE(zeile(1).isNull("LoeDat"));
    EXPECT_EQ(zeilen(s), 1) << "the deleted row stays listed";
    EXPECT_EQ(status(s), "INFO");

    klick(s, "wwNav017_Aend");
    auto* aufheben = kind<QPushButton>(s, "BtnEntLoeI17");
    // The page is never shown in this test, so isVisible() would be false for every widget;
    // isHidden() tells whether the button itself was hidden.
    ASSERT_FALSE(aufheben->isHidden()) << "shown for a deleted row";
    ASSERT_TRUE(aufheben->isEnabled());
    aufheben->click();
    // The undo button only empties the date shown in the edit. The column becomes null with the
    // Post that follows.
    EXPECT_TRUE(kind<QLabel>(s, "LblLoeDat017")->text().isEmpty());
    klick(s, "wwNav017_Post");
    EXPECT_TRUE(zeile(1).isNull("LoeDat"));
}

// "Letzte Prüfung" takes the date as typed with dots and stores it; an impossible date is refused in the
// field and never stored; emptied, the column is null (no stand-in date).
TEST_F(PruefArtenFenster, LastInspectionTypedWithDotsIsStored) {
    PruefArtenSeite s(dm(), core::Bearbeitungsrechte::alle());
    // Typing into a field and leaving it depends on keyboard focus, which Qt gives only to visible
    // widgets, so this test shows the page.
    s.show();
    s.zeige(schaukel);
    neueArt(s, 0);
    ASSERT_EQ(zeilen(s), 1) << msgs_.texts().join("|").toStdString();
    auto* letzte = kind<core::DatumFeld>(s, "AdvDTP_LetztPrf");
    EXPECT_TRUE(letzte->text().isEmpty()) << "a new row has no last inspection";
    klick(s, "wwNav017_Aend");
    testsupport::tippeUndVerlasse(letzte, "01.06.2025");
    EXPECT_EQ(letzte->text(), "01.06.2025");
    klick(s, "wwNav017_Post");
    EXPECT_EQ(zeile(1).date("LetztPrf"), QDate(2025, 6, 1));

    klick(s, "wwNav017_Aend");
    // 31 February does not exist: the field reports an error, and after Post the row still has 1
    // June from the step before.
    testsupport::tippeUndVerlasse(letzte, "31.02.2025");
    EXPECT_FALSE(letzte->fehler().isEmpty());
    klick(s, "wwNav017_Post");
    EXPECT_EQ(zeile(1).date("LetztPrf"), QDate(2025, 6, 1)) << "the refused date is not stored";

    klick(s, "wwNav017_Aend");
    // Day and month may have one digit and the year two: "1.7.25" is read as 1 July 2025.
    testsupport::tippeUndVerlasse(letzte, "1.7.25");
    klick(s, "wwNav017_Post");
    EXPECT_EQ(zeile(1).date("LetztPrf"), QDate(2025, 7, 1));

    klick(s, "wwNav017_Aend");
    testsupport::tippeUndVerlasse(letzte, "");
    klick(s, "wwNav017_Post");
    EXPECT_TRUE(zeile(1).isNull("LetztPrf"));
    EXPECT_TRUE(letzte->text().isEmpty());
}

// The warning comes as soon as the kind is chosen, before any Post, and it ends the new entry.
TEST_F(PruefArtenFenster, ANewRowOfAKindTheRecordHasWarnsAndReturnsToBrowse) {
    PruefArtenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    neueArt(s, 0);
    ASSERT_EQ(zeilen(s), 1);
    // Drops earlier texts, since the check below compares the whole list with a single warning.
    msgs_.clear();
    klick(s, "wwNav017_Neu");
    // QComboBox signals only a change of index, so this choice is noticed only if the box no
    // longer stands at entry 0 from the first row.
    kind<QComboBox>(s, "AUFTRAGSART")->setCurrentIndex(0);
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::pruefArtDoppelt("SPP-HU", "Hauptuntersuchung")});
    EXPECT_EQ(status(s), "INFO");
    EXPECT_FALSE(an(s, "wwNav017_Post"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO017").toInt(), 1);
}

// The two wrong inputs are treated differently: a bad unit is reported and the box emptied, a bad
// interval is reported and left standing.
TEST_F(PruefArtenFenster, TypedUnitsAndIntervalsAreChecked) {
    PruefArtenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    klick(s, "wwNav017_Neu");
    auto* einheit = kind<QComboBox>(s, "wwDBCB_Einheit");
    bearbeite(einheit->lineEdit(), "Jahr");
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kEinheitUnzulaessig});
    EXPECT_EQ(einheit->currentText(), "");
    bearbeite(kind<QLineEdit>(s, "wwDBEd_Abstand"), "1a");
    // Looks for the text within the list, because the message about the unit is still recorded
    // there.
    EXPECT_TRUE(msgs_.contains("nur numerische Eingaben"));
    EXPECT_EQ(kind<QLineEdit>(s, "wwDBEd_Abstand")->text(), "1a") << "kept for correction: emptied, a save would store no interval";
}

TEST_F(PruefArtenFenster, ChangeAndWriteRightsWithoutFullAccessCannotDelete) {
    // Written directly to the table, so that a row to change exists without going through the
    // page.
    core::insertRecord(conn(), "VAKO017", core::Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"PruefArtKZ", "HU"}, {"PruefLfdNr", 3}});
    core::Bearbeitungsrechte rechte;
    rechte.aendern = rechte.anlegen = true;
    PruefArtenSeite s(dm(), rechte);
    s.zeige(schaukel);
    EXPECT_TRUE(an(s, "wwNav017_Neu"));
    ASSERT_TRUE(an(s, "wwNav017_Aend"));
    // Post is enabled once the edit is open, so Del being disabled below comes from the missing
    // right and not from the page being in browse.
    klick(s, "wwNav017_Aend");
    EXPECT_TRUE(an(s, "wwNav017_Post"));
    EXPECT_FALSE(an(s, "wwNav017_Del"));

    // The underscore is needed because extern is a C++ keyword.
    playgrounds::ObjektBezug extern_ = schaukel;
    extern_.externeDb = true;
    // This page has all rights, so its disabled buttons can only come from externeDb. The existing
    // row is still listed.
    PruefArtenSeite voll(dm(), core::Bearbeitungsrechte::alle());
    voll.zeige(extern_);
    EXPECT_EQ(zeilen(voll), 1);
    EXPECT_FALSE(an(voll, "wwNav017_Neu"));
    EXPECT_FALSE(an(voll, "wwNav017_Aend"));
}

TEST_F(PruefArtenFenster, TheHintShowsOnYellowAndIsDeletedAfterTheQuestion) {
    // A hint is found by the record number as text in SA_1 and the fixed word "Hinweis_Befund" in
    // SA_2.
    core::insertRecord(conn(), "VAKO014", core::Record{{"LfdNr", 1}, {"SA_1", "2"}, {"SA_2", "Hinweis_Befund"}, {"Einstellung", "Kette prüfen"}});
    PruefArtenSeite s(dm(), core::Bearbeitungsrechte::alle());
    int geaendert = 0;
    // Counts the calls by which the page tells its owner that the record's hint has changed.
    s.satzGeaendert = [&] { ++geaendert; };
    s.zeige(schaukel);
    auto* memo = kind<QPlainTextEdit>(s, "MPruefHinweis");
    EXPECT_EQ(memo->toPlainText(), "Kette prüfen");
    EXPECT_TRUE(memo->styleSheet().contains("yellow"));

    // Holds for the next question only; the second click further down gets the default answer,
    // yes.
    msgs_.answerNext(platform::MsgAnswer::No);
    klick(s, "BtnDelPruefHinweis");
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kPruefHinweisLoeschFrage});
    EXPECT_EQ(memo->toPlainText(), "Kette prüfen");
    klick(s, "BtnDelPruefHinweis");
    EXPECT_EQ(memo->toPlainText(), "");
    EXPECT_FALSE(memo->styleSheet().contains("yellow"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO014").toInt(), 0);
    // Two clicks but one call: the question answered with no reports nothing.
    EXPECT_EQ(geaendert, 1) << "the form drops the list's hint mark";

    // The row was deleted above, so setting the hint has to insert a new one and not just update.
    memo->setPlainText("Sitz lose");   // "Setzen" writes the typed hint
    klick(s, "BtnSetzPruefHinweis");
    EXPECT_EQ(conn().scalar("SELECT Einstellung FROM VAKO014 WHERE SA_1='2'").toString(), "Sitz lose");
    EXPECT_TRUE(memo->styleSheet().contains("yellow"));
    EXPECT_EQ(geaendert, 2) << "the form shows the list's hint mark";

    // The text edit returns line breaks as a bare \n, so comparing its text directly with the
    // stored \r\n would report a change nobody made.
    conn().execute("UPDATE VAKO014 SET Einstellung=? WHERE SA_1='2'", {"Kette prüfen\r\nSitz lose"});
    s.zeige(schaukel);
    EXPECT_FALSE(s.geaendert()) << "a stored hint with line breaks is no input";
}

// Default rights allow nothing: the hint can be read but neither typed nor set.
TEST_F(PruefArtenFenster, OnlyAUserWhoMayChangeSetsAHint) {
    PruefArtenSeite s(dm(), core::Bearbeitungsrechte{});
    s.zeige(schaukel);
    EXPECT_FALSE(kind<QPushButton>(s, "BtnSetzPruefHinweis")->isEnabled());
    EXPECT_TRUE(kind<QPlainTextEdit>(s, "MPruefHinweis")->isReadOnly());
}

} // namespace

// A new database has no order kind: the page says where to make one instead of showing an empty box.
TEST_F(PruefArtenFenster, AnEmptyKindListShowsWhereToMakeAKind) {
    // Removes the kinds the fixture put in, which gives the state of a new database.
    conn().execute("DELETE FROM VAKO058");
    PruefArtenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    auto* hinweis = kind<QLabel>(s, "LblKeineArten");
    // Asks whether the label would be visible if the page were; the page itself is never shown
    // here.
    EXPECT_TRUE(hinweis->isVisibleTo(&s));
    EXPECT_TRUE(hinweis->text().contains("\"Auftrags-Arten\"")) << hinweis->text().toStdString();
    EXPECT_TRUE(hinweis->text().contains("mit \"S\" beginnt")) << hinweis->text().toStdString();
    EXPECT_EQ(kind<QComboBox>(s, "AUFTRAGSART")->count(), 0);

    // a kind made meanwhile (in another window) fills the box when the record is shown again
    core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 1}, {"Gruppe", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                       {"ArtNr", "S"}, {"Bezeichnung", "Auftragsarten"}, {"ArtLfdNr", 0}});
    core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 2}, {"Gruppe", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                       {"ArtNr", "SPP-HU"}, {"Bezeichnung", "Hauptuntersuchung"}, {"ArtLfdNr", 1}});
    // Showing the same record again rereads the kinds. Of the two rows only SPP-HU becomes an
    // entry, as "S" is the heading.
    s.zeige(schaukel);
    EXPECT_FALSE(hinweis->isVisibleTo(&s));
    EXPECT_EQ(kind<QComboBox>(s, "AUFTRAGSART")->count(), 1);
}

// The kind's standard interval is offered: a new row takes it unless the user typed one; a changed
// row keeps its own.
TEST_F(PruefArtenFenster, TheKindsStandardIntervalIsOffered) {
    // Anzahl1 and Einheit of the kind's row hold its standard interval: 12 months for SPP-HU, 2
    // years for SPP-RK.
    conn().execute("UPDATE VAKO058 SET Anzahl1=?, Einheit=? WHERE ArtNr=?", {12, "Monat", "SPP-HU"});
    conn().execute("UPDATE VAKO058 SET Anzahl1=?, Einheit=? WHERE ArtNr=?", {2, "Jahre", "SPP-RK"});
    PruefArtenSeite s(dm(), core::Bearbeitungsrechte::alle());
    s.zeige(schaukel);
    auto* abstand = kind<QLineEdit>(s, "wwDBEd_Abstand");
    auto* einheit = kind<QComboBox>(s, "wwDBCB_Einheit");

    klick(s, "wwNav017_Neu");
    kind<QComboBox>(s, "AUFTRAGSART")->setCurrentIndex(0);
    EXPECT_EQ(abstand->text(), "12");
    EXPECT_EQ(einheit->currentText(), "Monat");
    klick(s, "wwNav017_Post");
    ASSERT_EQ(zeilen(s), 1) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(zeile(1).toInt("PruefAbstand"), 12);
    EXPECT_EQ(zeile(1).str("Einheit"), "Monat");

    // years become months: the page takes days, weeks and months only
    klick(s, "wwNav017_Neu");
    // The record has no SPP-RK row yet, so this choice raises no duplicate warning. Its 2 years
    // are offered as 2 * 12 = 24 months.
    kind<QComboBox>(s, "AUFTRAGSART")->setCurrentIndex(1);
    EXPECT_EQ(abstand->text(), "24");
    EXPECT_EQ(einheit->currentText(), "Monat");
    // Cancel drops the offered values, so the next entry starts without an interval.
    klick(s, "wwNav017_cancel");

    // typed first, then the kind chosen: the typed interval stays
    klick(s, "wwNav017_Neu");
    bearbeite(abstand, "3");
    // A single letter is enough for a unit: "w" becomes "Woche".
    bearbeite(einheit->lineEdit(), "w");
    kind<QComboBox>(s, "AUFTRAGSART")->setCurrentIndex(1);
    EXPECT_EQ(abstand->text(), "3");
    EXPECT_EQ(einheit->currentText(), "Woche");
    klick(s, "wwNav017_cancel");

    // a changed row with an interval of its own keeps it when its kind is changed
    klick(s, "wwNav017_Aend");
    // The standard of SPP-RK would be 24 months, but the row's own 12 stay.
    kind<QComboBox>(s, "AUFTRAGSART")->setCurrentIndex(1);
    EXPECT_EQ(abstand->text(), "12");
}

namespace {

// "Setzen" writes the hint as typed, blanks and apostrophes included; blanks alone delete the hint.
TEST_F(PruefArtenFenster, TheHintIsWrittenAsTyped) {
    // Each case gives the typed text, the number of hint rows afterwards and the text stored in
    // them.
    const struct {
        const char* getippt;
        int zeilen;
        const char* gespeichert;
    } faelle[]{{" Kette 'prüfen'\n", 1, " Kette 'prüfen'\n"}, {"   ", 0, ""}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.getippt);
        conn().execute("DELETE FROM VAKO014");
        // An old hint is there in both cases, so the first has to overwrite it and the second has
        // to remove it.
        core::insertRecord(conn(), "VAKO014", core::Record{{"LfdNr", 1}, {"SA_1", "2"}, {"SA_2", "Hinweis_Befund"}, {"Einstellung", "alt"}});
        PruefArtenSeite s(dm(), core::Bearbeitungsrechte::alle());
        s.zeige(schaukel);
        kind<QPlainTextEdit>(s, "MPruefHinweis")->setPlainText(QString::fromUtf8(fall.getippt));
        klick(s, "BtnSetzPruefHinweis");
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO014").toInt(), fall.zeilen);
        // With no row left the query yields no value, which turns into the empty string the second
        // case expects.
        EXPECT_EQ(conn().scalar("SELECT Einstellung FROM VAKO014").toString().toStdString(), std::string(fall.gespeichert));
    }
}

} // namespace
