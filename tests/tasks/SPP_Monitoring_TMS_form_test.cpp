/*
 * Checks how the monitoring board starts, searches, opens other windows and keeps its settings.
 * The tests set globals in the data module first, because the form takes them up when it is built
 * or shown, and then call its methods or operate its widgets. Calls to other windows land in a
 * recorder that answers as if they had been accepted; one test runs the real finding editor inside
 * that recorder. Results are read from the list models, the recorded arguments, the message texts,
 * the database and the ini file.
 */
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/ITB_Func.h"
#include "core/KundIdentErg.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "findings/SPP_Befunde.h"
#include "findings/SPP_Befunde_form.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryDir>
#include <QTableView>
#include <gtest/gtest.h>

using tasks::TFrm_SPP_Monitoring_TMS;
using testsupport::kind;

namespace {

// One object with an open finding, an open task 30 and a finished task 31. There is no customer
// and no link row between finding and task; tests that need them add them.
class MonitoringFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        // The flag must not be empty here: with an empty one the board comes up on the inspection
        // page and searches nothing, as a test below shows.
        dm().GlMenu = "01";
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1}, {"TreeTitle", "Platz"}});
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"Gruppe", 1}, {"ObjektArt", 2}, {"TreeTitle", "Wippe"}});
        core::insertRecord(conn(), "VAKO020", core::Record{{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2},
                                                           {"Letzt_FK", 5}, {"ErstDat", QDateTime::currentDateTime()}});
        // The task names finding 7 itself, but without a VAKO042 row the finding does not count as
        // having a task, so it can still be declared questionable.
        core::insertRecord(conn(), "VAKO040", core::Record{{"Mandant", 1}, {"LfdNr", 30}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO020", 7},
                                                           {"Datum", QDate::currentDate()}, {"Kurztext", "Kette tauschen"}});
        // The completion date keeps this task out of the open list, which is why the tests expect
        // a total of 1 there.
        core::insertRecord(conn(), "VAKO040", core::Record{{"Mandant", 1}, {"LfdNr", 31}, {"LfdNr_VAKO010", 2},
                                                           {"Datum", QDate::currentDate()}, {"Erledigt", QDate::currentDate()}});
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            core::WindowResult r;
            r.code = core::WindowResult::Accepted;
            // The finding editor also reports a flag in its result, so the answer carries it for
            // that window alone.
            if (c.className == "TFrm_SPP_Befunde") r.fields.insert("b_Befund", true);
            return r;
        });
    }
    void TearDown() override {
        // One test's recorder refers to local variables of its body, which are gone by now, so it
        // is dropped before the base class does anything more.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    QList<core::WindowCall> aufrufe_;
    platform::ScriptedMessages msgs_;
};

TEST_F(MonitoringFenster, TileOpensOpenTasksAndADoubleClickEditsATask) {
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    EXPECT_EQ(f.aktiveSeite(), tasks::SeiteAufgaben);
    EXPECT_FALSE(f.refreshTimer().aktiv());   // the first search stopped it
    ASSERT_EQ(f.aufgabenModell()->total(), 1);
    EXPECT_EQ(f.aufgabenModell()->row(0).toInt("lfdnrA"), 30);
    // The argument is the row in the list, not the task number: row 0 holds task 30, which is the
    // number expected in the call.
    f.aufgabeBearbeiten(0);
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_Aufgaben");
    // The argument is read by position. A shorter list would give an empty value and thus 0, so
    // the check fails plainly if the arguments change.
    EXPECT_EQ(aufrufe_[0].args.value(6).toInt(), 30);
    EXPECT_EQ(f.aktiveSeite(), tasks::SeiteAufgaben);   // the board comes back on its page
    EXPECT_EQ(f.aufgabenModell()->total(), 1);
}

TEST_F(MonitoringFenster, EmptyMenuFlagSearchesNothingAndTheTimerSearchesPageOne) {
    // Has to happen before the form is built. The constructor below still asks for the open tasks,
    // but the empty flag wins and the board stays on the inspection page.
    dm().GlMenu.clear();
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    EXPECT_EQ(f.aktiveSeite(), tasks::SeitePruefung);
    EXPECT_TRUE(f.refreshTimer().aktiv());
    // The tick is called directly, so the test neither waits for the interval nor depends on an
    // event loop.
    f.timerTick();   // page 0 shows nothing yet
    EXPECT_TRUE(f.refreshTimer().aktiv());
    f.setSeite(tasks::SeiteMaengel);   // a page switch is a new search: the timer stops
    EXPECT_FALSE(f.refreshTimer().aktiv());
    EXPECT_EQ(f.befundModell()->total(), 1);
    f.befundBearbeiten(0);
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_Befunde");
    EXPECT_EQ(aufrufe_[0].args.value(4).toString(), "7");
}

// From the board the finding editor opens with an inspection kind: a finding made there with "Neu" is saved
// with that kind, and "Neu" starts empty, without the picture or the task of the finding shown before.
TEST_F(MonitoringFenster, AFindingMadeFromTheBoardHasAKindAndStartsEmpty) {
    QTemporaryDir dir;
    // The picture folder is redirected into the temporary directory before the editor runs, so the
    // test reads only the picture it makes itself.
    dm().paths.sTableDirPic = dir.filePath("Pict_DB");
    ASSERT_TRUE(QDir().mkpath(dm().paths.sTableDirPic));
    QImage bild(8, 8, QImage::Format_RGB32);
    bild.fill(Qt::red);
    // The editor is expected to find this picture for finding 7 by its file name. Saving is
    // asserted because without the file the label check further down would fail for the wrong
    // reason.
    ASSERT_TRUE(bild.save(QDir(dm().paths.sTableDirPic).filePath("B020_7.jpg"), "JPG"));
    // With this link the editor shows one task for finding 7, so that the text after "Neu" is a
    // visible change.
    core::insertRecord(conn(), "VAKO042", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 7}, {"LfdNr_VAKO040", 30},
                                                       {"LfdNr_VAKO010", 2}});
    QString vorher, nachNeu, aufgabeVorher, aufgabeNachNeu, art;
    // The whole editing session happens inside this call, while befundBearbeiten() waits for its
    // result. The label texts are copied into the outer strings because the editor is destroyed
    // when the call ends.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        aufrufe_ << c;
        core::WindowResult r{core::WindowResult::Accepted, {}};
        if (c.className != "TFrm_SPP_Befunde") return r;
        // The editor gets its context from the very arguments the board passed, so a wrong or
        // missing argument shows up in the editor's behaviour.
        findings::TFrm_SPP_Befunde editor(dm(), findings::befundKontext(c.args));
        editor.show();
        vorher = kind<QLabel>(editor, "lblBildName")->text();
        aufgabeVorher = kind<QLabel>(editor, "lblaufgaben")->text();
        // The labels are read once before and once after this click; reading them only afterwards
        // could not show that anything was cleared.
        kind<QPushButton>(editor, "wwNav_Insert")->click();
        nachNeu = kind<QLabel>(editor, "lblBildName")->text();
        aufgabeNachNeu = kind<QLabel>(editor, "lblaufgaben")->text();
        art = kind<QLabel>(editor, "lblpruefart")->text();
        testsupport::tippe(kind<QLineEdit>(editor, "wwDBEd_BKText"), "Sitz gerissen");
        kind<QPushButton>(editor, "PFK3")->click();
        kind<QPushButton>(editor, "wwNav_Post")->click();
        // Hands back the editor's own flag, not a fixed one, so the board reacts to what really
        // happened in the editor.
        r.fields.insert("b_Befund", editor.b_Befund);
        return r;
    });
    TFrm_SPP_Monitoring_TMS f(dm(), 1, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteMaengel);
    ASSERT_EQ(f.befundModell()->total(), 1);
    f.befundBearbeiten(0);
    EXPECT_TRUE(vorher.contains("B020_7.jpg")) << vorher.toStdString();
    EXPECT_EQ(aufgabeVorher, "1 Aufgabe zum Befund");
    EXPECT_EQ(nachNeu, "");
    EXPECT_EQ(aufgabeNachNeu, "keine Aufgabe zum Befund");
    EXPECT_EQ(art, "Interner Befund");
    // Finding 7 is the only one seeded, so a row with another number must be the new one. If none
    // was saved, the collected messages are printed to tell why.
    const auto neu = conn().first("SELECT Befund_Art, Kurztext FROM VAKO020 WHERE LfdNr<>?", {7});
    ASSERT_TRUE(neu) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(neu->str("Kurztext"), "Sitz gerissen");
    // The kind shown as "Interner Befund" is stored as the letter I.
    EXPECT_EQ(neu->str("Befund_Art"), "I");
}

TEST_F(MonitoringFenster, ATaskRowShowsItsFindingsRecommendationAndCompletionInTheNotePanel) {
    // The recommendation hangs on finding 7, while the completion below names both the finding and
    // task 30. The panel has to bring the two together for the one task row.
    core::insertRecord(conn(), "VAKO021", core::Record{{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO020", 7},
                                                       {"Kurztext", "Kette prüfen"}, {"Langtext", "jährlich"}});
    core::insertRecord(conn(), "VAKO041", core::Record{{"Mandant", 1}, {"LfdNr", 5}, {"TreeTitle", "Wippe"}, {"LfdNr_VAKO020", 7},
                                                       {"LfdNr_VAKO040", 30}, {"Erl_Dat", QDate(2025, 6, 2)}, {"Erl_Name", "Huber"},
                                                       {"Fehlerklasse", 1}, {"Bemerkung", "getauscht"}});
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    ASSERT_EQ(f.aufgabenModell()->total(), 1);
    f.aufgabeGewaehlt(0);
    auto* panel = f.findChild<QWidget*>("PMemo1");
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(f.findChild<QLabel*>("PtitelMemo1")->text(), " Empfehlung Befund-Beseitigung:");
    // Split into lines so that a failure points at the line that differs. The leading blanks
    // count: the recommendation's short and long text come first, then the dashes, then the
    // completion with measure 5, task 30 and class 1.
    EXPECT_EQ(f.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n'),
              (QStringList{"Kette prüfen", "jährlich", "--------------------------------", "Erledigung:", " Wippe BId:7",
                           " erledigt am: 02.06.2025 von: Huber", "   mit Massnahme Nr.: [5] ", "   für Aufgabe Nr.: [30]",
                           "   Fehlerklasse nach Massnahme: [1]", "   Massnahme:", "  getauscht"}));
    EXPECT_TRUE(f.findChild<QPushButton*>("BtnAufgabe")->isVisible());
    EXPECT_FALSE(f.findChild<QPushButton*>("BtnBefund")->isVisible());
    // Row -1 means no row, and the panel must not go on showing the text of the row before.
    f.aufgabeGewaehlt(-1);   // the title row clears the selection and the panel
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(MonitoringFenster, QuestionableFindingOpensTheCompletionFormUnlessTheFindingHasATask) {
    dm().GlBenutzerName = "Huber";
    TFrm_SPP_Monitoring_TMS f(dm(), 1, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteMaengel);
    ASSERT_EQ(f.befundModell()->total(), 1);
    f.fraglicherBefund(0);
    ASSERT_EQ(aufrufe_.size(), 1);
    // The reference points into the list, and a further recorded call may move its elements, so it
    // is used only before the next fraglicherBefund().
    const core::WindowCall& c = aufrufe_[0];
    EXPECT_EQ(c.className, "TFrm_SPP_Befund_Erl");
    EXPECT_EQ(c.args.value(c.argNames.indexOf("u_lfdnr020")).toInt(), 7);
    EXPECT_EQ(c.args.value(c.argNames.indexOf("u_lfdnr040")).toInt(), 0);
    EXPECT_EQ(c.args.value(c.argNames.indexOf("u_ausfName")).toString(), "Huber");
    EXPECT_EQ(c.args.value(c.argNames.indexOf("ueb_bemerkung")).toString(), ">fraglicher Befund<");

    // The link is added after the board has built its list, so the refusal below cannot rest on
    // what that list showed before the insert.
    core::insertRecord(conn(), "VAKO042", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 7}, {"LfdNr_VAKO040", 30}});
    f.fraglicherBefund(0);
    // Still the one call from before: the second attempt ended with the message and opened
    // nothing.
    EXPECT_EQ(aufrufe_.size(), 1);
    EXPECT_TRUE(msgs_.contains("Für diesen Befund wurde schon mindestens eine Aufgabe erfasst."));
}

TEST_F(MonitoringFenster, ReportsAndCalendarOpenThroughTheRegistry) {
    dm().GlAtrNrS = "A-17";
    testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "A-17");   // the order findings are documented on
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    EXPECT_TRUE(f.findChild<QPushButton*>("wwDBNavigator1Bericht")->isHidden());   // only pages 0 and 3 show it
    // Both windows are opened through the form's methods, so the reports come up even though their
    // button is hidden here.
    f.berichte();
    f.terminierung();
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_BerichtUebersicht");
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{"A-17", 0, 0}));
    EXPECT_EQ(aufrufe_[1].className, "TFrm_PrfAtrKalender");
    EXPECT_EQ(aufrufe_[1].args.value(0).toDate(), QDate(QDate::currentDate().year(), 1, 1));   // the year period's start
}

// Monitoring_SP1 below 5 is taken as 10; a missing SP2 gets the list panel's width at once; the widths are
// applied to page 0's panels; a moved divider and closing write them.
TEST_F(MonitoringFenster, PanelWidthsRoundTripThroughTheIniFile) {
    struct Fall { const char* sp1; const char* sp2; QString sp2Danach; };
    // In the first case 3 lies below 5 and becomes 10, and the missing second width takes over
    // that 10. In the second case 450 and 300 are valid and stay as they are.
    for (const Fall& c : {Fall{"3", nullptr, "10"}, Fall{"450", "300", "300"}}) {
        SCOPED_TRACE(c.sp1);
        QTemporaryDir dir;
        const QString ini = dir.filePath("vako.ini");
        core::WriteIniItem(ini, "ExitValues", "Monitoring_SP1", c.sp1);
        if (c.sp2) core::WriteIniItem(ini, "ExitValues", "Monitoring_SP2", c.sp2);
        // The form reads the widths from this file when it comes up, so the path must be set
        // before it is built.
        dm().paths.sIniFileName = ini;
        TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
        f.show();
        // Checked right after show(), before a divider has moved, so the value was written by
        // opening the board and not by closing it.
        EXPECT_EQ(core::GetIniItem(ini, "ExitValues", "Monitoring_SP2"), c.sp2Danach);
        auto* teiler = kind<QSplitter>(f, "Splitter1");
        ASSERT_NE(teiler, nullptr);
        const QList<int> breiten = teiler->sizes();
        if (c.sp2) {
            EXPECT_EQ(breiten.value(0), 450) << "the remembered widths are the panels' widths";
            EXPECT_EQ(breiten.value(1), 300);
        } else {
            // The remembered 10 pixels are not applied to the list. With a splitter 1000 pixels
            // wide a quarter is 250, and anything from 200 to 300 passes.
            EXPECT_NEAR(breiten.value(0), teiler->width() / 4, teiler->width() / 20) << "a list narrower than 100 pixels gets a quarter";
        }
        // a moved divider is written at once
        int platz = 0;
        // Sums the panel widths so that the last one can take the rest: 200 and 250 make 450, the
        // third gets the total less 450, and the splitter has no need to rescale.
        for (int b : breiten) platz += b;
        teiler->setSizes({200, 250, platz - 450});
        // setSizes() does not emit splitterMoved, which comes from dragging, so the signal is sent
        // by hand to trigger the write.
        emit teiler->splitterMoved(200, 1);
        EXPECT_EQ(core::GetIniItem(ini, "ExitValues", "Monitoring_SP1"), "200");
        f.reject();
        EXPECT_EQ(core::GetIniItem(ini, "ExitValues", "Monitoring_SP1"), "200");
        // The second panel now stands at 250, but the second entry keeps the value it had after
        // opening.
        EXPECT_EQ(core::GetIniItem(ini, "ExitValues", "Monitoring_SP2"), c.sp2Danach);
    }
}

TEST_F(MonitoringFenster, TaskListRequestGetsOpenTasksSinceTwoThousandAndSearchesAgain) {
    dm().GlZugriff = 9;
    // A fixed day keeps the end date expected below, 31.12.2026, from moving with the calendar.
    dm().GlHeute = "12.12.2026";
    // Filled beforehand so that the check for an empty string can show it was cleared.
    dm().paths.VuString4 = "alt";
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    EXPECT_TRUE(f.findChild<QPushButton*>("wwDBNavigator1Liste")->isVisible());
    f.aufgabenListeAnfordern();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_AufgabenLi_Anf");
    // Compares the complete list, so an argument added, dropped or moved fails here as well.
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{0, true, QString(), "01.01.2000", "31.12.2026", 0, 2, 0}));
    EXPECT_TRUE(dm().paths.VuString4.isEmpty());
    EXPECT_TRUE(f.findChild<QTableView*>("wwDBGridA")->isVisible());
    EXPECT_EQ(f.aufgabenModell()->total(), 1);
}

// The navigator follows the page: "&Liste erstellen" comes back after an empty page, "&Export" only where it
// exports, the period only where the page reads one, "&Datencheck" is there but has nothing to run.
TEST_F(MonitoringFenster, NavigatorButtonsAndThePeriodFollowThePage) {
    dm().GlZugriff = 99;
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    auto* liste = kind<QPushButton>(f, "wwDBNavigator1Liste");
    auto* exportKnopf = kind<QPushButton>(f, "wwDBNavigator1Export");
    auto* datum = kind<QWidget>(f, "P_Datum");
    auto* check = kind<QPushButton>(f, "wwDBNavigator1Check");
    ASSERT_TRUE(datum && check);
    EXPECT_EQ(check->text(), "&Datencheck");
    EXPECT_FALSE(check->isEnabled());
    // the objects page comes up empty with the filter "GESPERRTE"
    f.setSeite(tasks::SeiteObjekte);
    auto* status = f.findChild<QButtonGroup*>("RGStatus");
    ASSERT_NE(status, nullptr);
    // This filter leaves the objects page without rows, and it stays set, so the page is still
    // empty when the loop comes back to it.
    status->button(1)->click();
    EXPECT_FALSE(liste->isEnabled());
    struct Fall {
        int seite;
        bool liste, exportiert, zeitraum;
    };
    // The order matters: the task page comes directly before and again after pages that turn the
    // list button off, so the last case proves that it is turned on again and the period hidden
    // again.
    for (const Fall& c : {Fall{tasks::SeiteAufgaben, true, false, false}, Fall{tasks::SeiteObjekte, false, true, true},
                          Fall{tasks::SeiteMaengel, true, true, true}, Fall{tasks::SeiteBM, false, false, true},
                          Fall{tasks::SeiteAufgaben, true, false, false}}) {
        SCOPED_TRACE(c.seite);
        f.setSeite(c.seite);
        EXPECT_TRUE(liste->isVisible());
        EXPECT_EQ(liste->isEnabled(), c.liste) << "an empty page turns it off, a page with rows or the task page on";
        EXPECT_EQ(exportKnopf->isVisible(), c.exportiert);
        EXPECT_EQ(datum->isVisible(), c.zeitraum);
    }
    // the task page shows its period with every filter but the open tasks
    f.setSeite(tasks::SeiteAufgaben);
    // The same page and the same tasks, only another status filter, so the period must follow the
    // filter and not just the page switch.
    kind<QAbstractButton>(f, "RG_AufgabenStatus3")->click();
    EXPECT_TRUE(datum->isVisible());
    kind<QAbstractButton>(f, "RG_AufgabenStatus2")->click();
    EXPECT_FALSE(datum->isVisible());
}

// A double click on the customer strip chooses the customer, as "KundIdent" does.
TEST_F(MonitoringFenster, ADoubleClickOnTheCustomerStripChoosesTheCustomer) {
    dm().GlMandSys = 1;
    // A customer has to be chosen first; otherwise "ALLE Mandanten" and number 0 could simply be
    // the starting state.
    testsupport::kundeWaehlen(dm(), 4);
    // The registered opener returns 0 and leaves the data module alone, which stands for a search
    // the user cancelled.
    core::WindowRegistry::add(core::kKundIdentWindow,
                              core::WindowRegistry::ModalOpener([](QWidget*, core::TDataModule01&, const QVariantList&) { return 0; }));
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    auto* kunde = kind<QLabel>(f, "lblKunde");
    // The event is built with both the local and the global position. sendEvent() delivers it
    // before returning, so it may live on the stack and the checks can follow at once.
    QMouseEvent doppel(QEvent::MouseButtonDblClick, QPointF(2, 2), kunde->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(kunde, &doppel);
    ASSERT_FALSE(aufrufe_.isEmpty());
    EXPECT_EQ(aufrufe_.last().className, "TFrm_KundIdent");
    EXPECT_EQ(kunde->text(), "ALLE Mandanten") << "a cancelled search shows all customers";
    EXPECT_EQ(dm().GlLfdNr001, 0);
    // TearDown resets only the recorder; this opener sits in the static registry and would stay
    // there for later tests.
    core::WindowRegistry::remove(core::kKundIdentWindow);
}

// Filters typed into the board that cannot give the list asked for are told, not searched into a wrong list:
// a period whose end lies before its start, a finding number 0.
TEST_F(MonitoringFenster, AReversedPeriodOrFindingNumberZeroIsToldNotListed) {
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteMaengel);
    ASSERT_EQ(f.befundModell()->total(), 1);
    auto* bis = kind<QLineEdit>(f, "DTP_Bis");
    // The period starts later than the year 2000, so this end date reverses it. The list must
    // become empty, since rows left over would look like the answer to the new period.
    testsupport::tippeUndVerlasse(bis, "01.01.2000");
    EXPECT_TRUE(msgs_.contains("Das Datum \"bis\" liegt vor dem Datum \"von\""));
    EXPECT_EQ(f.befundModell()->rowCount(), 0) << "no list of another period stays";
    EXPECT_EQ(kind<QLabel>(f, "lblerg_1")->text(), "");
    // the list and the export are not made of another period either
    for (const char* knopf : {"wwDBNavigator1Liste", "wwDBNavigator1Export"}) {
        SCOPED_TRACE(knopf);
        // Without this the message from typing the date would still be there and satisfy the check
        // for a button that said nothing.
        msgs_.clear();
        auto* b = kind<QPushButton>(f, knopf);
        // Two outcomes are accepted: the button is turned off, or it is on and repeats the
        // message. In neither case may a window open.
        if (b->isEnabled()) b->click();
        EXPECT_TRUE(aufrufe_.isEmpty());
        EXPECT_TRUE(!b->isEnabled() || msgs_.contains("Das Datum \"bis\" liegt vor dem Datum \"von\""));
    }
    // The finding was recorded just now in SetUp, so today as the end date takes it in again and
    // shows that the board recovers from the refused period.
    testsupport::tippeUndVerlasse(bis, QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(f.befundModell()->total(), 1);

    // Counting the messages shows that the search tells it exactly once, and not a second time
    // from a list search behind it.
    const int vorher = int(msgs_.texts().size());
    testsupport::tippe(kind<QLineEdit>(f, "EdBefundNr"), "0");
    kind<QPushButton>(f, "BtnSuchBefund")->click();
    ASSERT_EQ(int(msgs_.texts().size()), vorher + 1);
    EXPECT_EQ(msgs_.texts().last(), tasks::keinBefundMitNummer(0));
    EXPECT_TRUE(kind<QLineEdit>(f, "DTP_Von")->isEnabled()) << "the filters are not locked for a number that finds nothing";
}

} // namespace
