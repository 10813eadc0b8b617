/*
 * Runs the findings window against a real database and checks what the user sees as well as what
 * is stored. A test sets the current inspection kind in dm().GlAktPrfArt, opens the window with a
 * context for object 11 and follows the PVStatus label through "Info", "Neu" and "Aend" while it
 * clicks, types and saves. Message boxes are answered from a script and child windows are caught
 * by a recorder, so nothing blocks. Answers have to be queued before the action that raises the
 * question.
 */
#include "findings/Befunde_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "findings/Akt_Pruefung.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using namespace findings;
using testsupport::kind;

namespace {

class BefundeForm : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt()});   // the staff member a finding is stamped with
        // Object 11 lies on playground 10: both share Gruppe 10, and ObjektArt tells the
        // playground (1) from the object (2).
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 10}, {"ObjektArt", 1}, {"Gruppe", 10}, {"ObjektBezeichnung", "Platz"}});
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 11}, {"ObjektArt", 2}, {"Gruppe", 10}, {"ObjektBezeichnung", "Schaukel"}});
        dm().GlAtrNrS = "2026-00007";
        testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2026-00007");   // the order findings are documented on
        // Stands in for opening child windows: it notes the class name and reports acceptance. For
        // the inspection start dialog it also sets the kind that a user would have chosen there,
        // taken from artNachDialog_.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c.className;
            if (c.className == kAktPruefungWindow) dm().GlAktPrfArt = artNachDialog_;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
    }
    void TearDown() override {
        // The recorder captures this fixture, so it has to be removed before the fixture is
        // destroyed; otherwise a later window call would reach a dead object.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // Builds the context for object 11 on "Platz"; the tests vary just the inspection kind, where
    // a blank names no particular kind.
    ArtKontext kontext(const QString& art) { return artKontext({"B", art, "11", "0", "Platz", "Schaukel", "SP-1", "", 2}, "05.03.2026"); }

    QStringList aufrufe_;
    // Empty means the start dialog ends without an inspection kind, although the recorder still
    // reports it as accepted.
    QString artNachDialog_;
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(BefundeForm, FindingOfTheCurrentInspectionIsSavedWithItsKind) {
    dm().GlAktPrfArt = "H";
    dm().GlNameEbene1 = "Rutsche";   // left behind by another window
    TFrm_Befunde f(dm(), kontext(" "));
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Neu") << "a current inspection starts a new finding";
    EXPECT_FALSE(kind<QGroupBox>(f, "RGPruefArt")->isEnabled());
    // Kind "H" belongs to button 2 of the group; further down "R" is checked on button 0 and "I"
    // on button 3.
    EXPECT_TRUE(kind<QRadioButton>(f, "RGPruefArt_2")->isChecked());
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_BKText"), "Kette lose");
    kind<QRadioButton>(f, "RGBewertung_3")->click();
    kind<QPushButton>(f, "wwNav_Post")->click();
    // The collected message texts are printed on failure, because a refused save explains itself
    // in a message box.
    ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO020 WHERE Befund_Art='H' AND Fehlerklasse=?", {3}).toInt(), 1) << msgs_.texts().join("|").toStdString();
    // Saving also carries the rating over to the object: class 3 lands in the status column that
    // belongs to kind "H".
    EXPECT_EQ(conn().scalar("SELECT LetztStatusHU FROM VAKO010 WHERE LfdNr=?", {11}).toInt(), 3);
    // The title has to come from the context's object; "Rutsche", set above in the shared data,
    // would show up here if the window relied on the old global name.
    EXPECT_EQ(conn().scalar("SELECT TreeTitle FROM VAKO020").toString(), "Schaukel");
    EXPECT_TRUE(f.b_Befund);
    EXPECT_EQ(f.befund_fehlerklasse, 3);
    EXPECT_EQ(f.befund_ordnr, 2);
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Info");
}

TEST_F(BefundeForm, NewWithoutInspectionGoesThroughTheStartDialog) {
    // GlAktPrfArt is not set here, so the kind "R" in the context alone does not start a finding
    // and the window opens in "Info".
    TFrm_Befunde f(dm(), kontext("R"));
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Info");
    kind<QPushButton>(f, "wwNav_Insert")->click();
    EXPECT_TRUE(msgs_.contains(QString::fromUtf8("NEUE Überprüfung:")));
    EXPECT_EQ(aufrufe_, QStringList{kAktPruefungWindow});
    EXPECT_FALSE(kind<QPushButton>(f, "wwNav_Post")->isEnabled()) << "no kind afterwards: no finding starts";
    EXPECT_EQ(dm().GlParentLfdNr, 10) << "the dialog starts this object's playground";

    // Second attempt with the same window: now the dialog leaves "R" behind, and Insert goes on to
    // a new finding.
    artNachDialog_ = "R";
    kind<QPushButton>(f, "wwNav_Insert")->click();
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Neu");
    EXPECT_TRUE(kind<QPushButton>(f, "wwNav_Post")->isEnabled());
    EXPECT_TRUE(kind<QRadioButton>(f, "RGPruefArt_0")->isChecked());
}

// "Ja" takes yesterday's finding over as today's: it shows in change mode, and saving adds a finding
// while the one taken over stays as it was.
TEST_F(BefundeForm, AFindingTakenOverIsEditedAsChangeAndSavedAsANewOne) {
    dm().GlAktPrfArt = "H";
    // Dated yesterday, so that it counts as an earlier finding that can be offered for take-over
    // into today's inspection.
    const QDateTime gestern(QDate::currentDate().addDays(-1), QTime(9, 0));
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                           {"Befund_Art", "H"}, {"Kurztext", "Kette lose"}, {"Befund1", "Glied 3"}, {"Fehlerklasse", 4},
                                           {"Letzt_FK", 4}, {"Prf_Datum", gestern}, {"ErstDat", gestern}});
    TFrm_Befunde f(dm(), kontext(" "));
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // The question appears inside the doubleClicked call, so the answer must already be waiting.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    emit grid->doubleClicked(grid->model()->index(0, 0));
    ASSERT_TRUE(msgs_.contains("als aktueller Befund übernommen werden?"));
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Aend");
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEd_BKText")->text(), "Kette lose");
    EXPECT_FALSE(kind<QPushButton>(f, "wwNav_Delete")->isEnabled()) << "nothing stored yet that could be deleted";

    kind<QPushButton>(f, "wwNav_Post")->click();
    // Fatal on purpose: the two rows read below are dereferenced straight away and have to exist.
    ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO020").toInt(), 2) << msgs_.texts().join("|").toStdString();
    const db::Row alt = *conn().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {5});
    EXPECT_EQ(alt.dateTime("Prf_Datum"), gestern);
    // LfdNr 5 is the finding taken over, so the other of the two rows is the one just added.
    const db::Row neu = *conn().first("SELECT * FROM VAKO020 WHERE LfdNr<>?", {5});
    EXPECT_EQ(neu.str("Kurztext"), "Kette lose");
    EXPECT_EQ(neu.toInt("Fehlerklasse"), 4);
    EXPECT_EQ(neu.date("Prf_Datum"), QDate::currentDate());
}

// Typed into the finding and into the reporter page of an internal finding: switching the pages keeps the
// input, another row asks to discard it ("Nein" keeps input and row) and closing asks to save it.
TEST_F(BefundeForm, TypedInputSurvivesPageSwitchesAndIsAskedForOnAnotherRow) {
    dm().GlZugriff = 99;
    const QDateTime heute(QDate::currentDate(), QTime(9, 0));
    // Two findings of today: one is being edited while the other is the row the user tries to move
    // to.
    for (int nr : {5, 6})
        testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                               {"Befund_Art", "I"}, {"Kurztext", QString("Befund %1").arg(nr)}, {"Fehlerklasse", 3},
                                               {"Letzt_FK", 3}, {"Prf_Datum", heute}, {"ErstDat", heute}});
    struct Fall {
        int seite;
        const char* feld;
    };
    // The first case types into the finding's short text on page 0, the second into the reporter's
    // name on page 1. Each case opens a fresh window on the same rows, which works because neither
    // input is saved.
    for (const Fall& fall : {Fall{0, "wwDBEd_BKText"}, Fall{1, "ed_mname"}}) {
        SCOPED_TRACE(fall.feld);
        TFrm_Befunde f(dm(), kontext(" "));
        f.show();
        auto* grid = kind<QTableView>(f, "wwDBGrid020");
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        grid->setCurrentIndex(grid->model()->index(0, 0));
        // Kept for the second case, where the short text must still show the stored value after
        // the refused row change.
        const QString befund = kind<QLineEdit>(f, "wwDBEd_BKText")->text();
        kind<QPushButton>(f, "wwNav_Edit")->click();
        ASSERT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Aend");
        seiten->setCurrentIndex(fall.seite);
        auto* feld = kind<QLineEdit>(f, fall.feld);
        testsupport::tippe(feld, "Meier");
        // Read back after typing, so the comparison holds wherever the typed text landed within
        // the existing content.
        const QString getippt = feld->text();
        // Whichever page the case starts on, this sequence leaves and enters both pages at least
        // once.
        for (int s : {0, 1, 0}) seiten->setCurrentIndex(s);
        seiten->setCurrentIndex(fall.seite);
        EXPECT_EQ(feld->text(), getippt) << "switching pages keeps the input";

        // Earlier texts are dropped so that "VERWERFEN" can only stem from the click on the other
        // row.
        msgs_.clear();
        msgs_.answerNext(platform::MsgAnswer::No);
        testsupport::klickeZeile(grid, 1);
        EXPECT_TRUE(msgs_.contains("VERWERFEN"));
        EXPECT_EQ(feld->text(), getippt);
        EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Aend");
        // The click has already aimed at row 1, so the grid must be set back to row 0; otherwise
        // input and marked row would belong to different findings.
        EXPECT_EQ(grid->currentIndex().row(), 0) << "the row of the input stays current";
        EXPECT_FALSE(grid->selectionModel()->isRowSelected(1, {})) << "and no other row is marked";
        EXPECT_EQ(kind<QLineEdit>(f, "wwDBEd_BKText")->text(), fall.seite == 0 ? getippt : befund);

        // "No" to saving still lets the window close; the count after the loop confirms that no
        // typed short text reached the table.
        msgs_.answerNext(platform::MsgAnswer::No);
        f.close();
        EXPECT_TRUE(msgs_.contains("SPEICHERN?"));
        EXPECT_FALSE(f.isVisible());
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO020 WHERE Kurztext LIKE ?", {QStringLiteral("%Meier%")}).toInt(), 0);
}

// Opened for routine checks, an internal report of the object is changed: it stays an internal report, and
// the routine check's columns of the object are left alone.
TEST_F(BefundeForm, AChangedFindingKeepsItsOwnKind) {
    dm().GlZugriff = 99;
    const QDateTime heute(QDate::currentDate(), QTime(9, 0));
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                           {"Befund_Art", "I"}, {"Kurztext", "Netz lose"}, {"Fehlerklasse", 3}, {"Letzt_FK", 3},
                                           {"Prf_Datum", heute}, {"ErstDat", heute}});
    // Read before the window opens, as the reference for the check that saving an "I" finding
    // leaves the routine column untouched.
    const QVariant routineVorher = conn().scalar("SELECT LetztStatusRK FROM VAKO010 WHERE LfdNr=?", {11});
    // The context asks for "R" while the stored finding is "I"; if saving used the window's kind,
    // both Befund_Art and the routine status would change.
    TFrm_Befunde f(dm(), kontext("R"));
    f.show();
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    ASSERT_EQ(grid->model()->rowCount(), 1);
    testsupport::klickeZeile(grid, 0);
    EXPECT_TRUE(kind<QRadioButton>(f, "RGPruefArt_3")->isChecked()) << "the group shows the finding's kind";
    kind<QPushButton>(f, "wwNav_Edit")->click();
    ASSERT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Aend");
    testsupport::tippe(kind<QLineEdit>(f, "wwDBEd_BKText"), " und gerissen");
    testsupport::bearbeite(kind<QLineEdit>(f, "ed_mname"), "Meier");
    kind<QPushButton>(f, "wwNav_Post")->click();
    const db::Row r = *conn().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {5});
    EXPECT_EQ(r.str("Kurztext"), "Netz lose und gerissen") << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(r.str("Befund_Art"), "I");
    EXPECT_EQ(conn().scalar("SELECT LetztStatusRK FROM VAKO010 WHERE LfdNr=?", {11}), routineVorher);
}

// Changes typed into an earlier finding, then a double-click on it (with or without a current inspection
// that would offer a take-over): the input stays in change mode, and closing still asks to save it.
TEST_F(BefundeForm, ADoubleClickOnTheRowBeingTypedKeepsTheInput) {
  for (const char* art : {"", "H"}) {
    SCOPED_TRACE(art);
    // The second pass inserts LfdNr 5 again, so the row of the first pass has to go.
    conn().execute("DELETE FROM VAKO020");
    // Resets the kind the previous pass left in the shared data, so both windows open without a
    // current inspection.
    dm().GlAktPrfArt = "";
    const QDateTime gestern(QDate::currentDate().addDays(-1), QTime(9, 0));
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                           {"Befund_Art", "H"}, {"Kurztext", "Kette lose"}, {"Fehlerklasse", 4},
                                           {"Letzt_FK", 4}, {"Prf_Datum", gestern}, {"ErstDat", gestern}});
    TFrm_Befunde f(dm(), kontext("H"));
    f.show();
    // Set after the window is open, so the inspection begins while an earlier finding is already
    // on display. With "H" a double-click could offer the take-over, with "" it could not.
    dm().GlAktPrfArt = art;
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    // No row is chosen first; Edit works on the finding the window shows after opening.
    kind<QPushButton>(f, "wwNav_Edit")->click();
    ASSERT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Aend");
    auto* kurz = kind<QLineEdit>(f, "wwDBEd_BKText");
    testsupport::tippe(kurz, "Meier ");
    const QString getippt = kurz->text();
    msgs_.clear();
    emit grid->doubleClicked(grid->model()->index(0, 0));
    // The take-over would replace the fields with the stored finding, so it must not even be
    // offered while there is unsaved input.
    EXPECT_FALSE(msgs_.contains("als aktueller Befund übernommen werden?"));
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Aend");
    EXPECT_EQ(kurz->text(), getippt);
    msgs_.answerNext(platform::MsgAnswer::No);
    f.close();
    EXPECT_TRUE(msgs_.contains("SPEICHERN?"));
    EXPECT_FALSE(f.isVisible());
  }
}
