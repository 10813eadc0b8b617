#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/ITB_Func.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTableView>
#include <gtest/gtest.h>

using tasks::TFrm_SPP_Monitoring_TMS;
using testsupport::kind;

namespace {

class MonitoringFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlMenu = "01";
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1}, {"TreeTitle", "Platz"}});
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"Gruppe", 1}, {"ObjektArt", 2}, {"TreeTitle", "Wippe"}});
        core::insertRecord(conn(), "VAKO020", core::Record{{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2},
                                                           {"Letzt_FK", 5}, {"ErstDat", QDateTime::currentDateTime()}});
        core::insertRecord(conn(), "VAKO040", core::Record{{"Mandant", 1}, {"LfdNr", 30}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO020", 7},
                                                           {"Datum", QDate::currentDate()}, {"Kurztext", "Kette tauschen"}});
        core::insertRecord(conn(), "VAKO040", core::Record{{"Mandant", 1}, {"LfdNr", 31}, {"LfdNr_VAKO010", 2},
                                                           {"Datum", QDate::currentDate()}, {"Erledigt", QDate::currentDate()}});
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            core::WindowResult r;
            r.code = core::WindowResult::Accepted;
            if (c.className == "TFrm_SPP_Befunde") r.fields.insert("b_Befund", true);
            return r;
        });
    }
    void TearDown() override {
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
    f.aufgabeBearbeiten(0);
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_Aufgaben");
    EXPECT_EQ(aufrufe_[0].args.value(6).toInt(), 30);
    EXPECT_EQ(f.aktiveSeite(), tasks::SeiteAufgaben);   // the board comes back on its page
    EXPECT_EQ(f.aufgabenModell()->total(), 1);
}

TEST_F(MonitoringFenster, EmptyMenuFlagSearchesNothingAndTheTimerSearchesPageOne) {
    dm().GlMenu.clear();
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    EXPECT_EQ(f.aktiveSeite(), tasks::SeitePruefung);
    EXPECT_TRUE(f.refreshTimer().aktiv());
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

TEST_F(MonitoringFenster, ATaskRowShowsItsFindingsRecommendationAndCompletionInTheNotePanel) {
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
    EXPECT_EQ(f.findChild<QPlainTextEdit*>("Memo1")->toPlainText().split('\n'),
              (QStringList{"Kette prüfen", "jährlich", "--------------------------------", "Erledigung:", " Wippe BId:7",
                           " erledigt am: 02.06.2025 von: Huber", "   mit Massnahme Nr.: [5] ", "   für Aufgabe Nr.: [30]",
                           "   Fehlerklasse nach Massnahme: [1]", "   Massnahme:", "  getauscht"}));
    EXPECT_TRUE(f.findChild<QPushButton*>("BtnAufgabe")->isVisible());
    EXPECT_FALSE(f.findChild<QPushButton*>("BtnBefund")->isVisible());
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
    const core::WindowCall& c = aufrufe_[0];
    EXPECT_EQ(c.className, "TFrm_SPP_Befund_Erl");
    EXPECT_EQ(c.args.value(c.argNames.indexOf("u_lfdnr020")).toInt(), 7);
    EXPECT_EQ(c.args.value(c.argNames.indexOf("u_lfdnr040")).toInt(), 0);
    EXPECT_EQ(c.args.value(c.argNames.indexOf("u_ausfName")).toString(), "Huber");
    EXPECT_EQ(c.args.value(c.argNames.indexOf("ueb_bemerkung")).toString(), ">fraglicher Befund<");

    core::insertRecord(conn(), "VAKO042", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 7}, {"LfdNr_VAKO040", 30}});
    f.fraglicherBefund(0);
    EXPECT_EQ(aufrufe_.size(), 1);
    EXPECT_TRUE(msgs_.contains("Für diesen Befund wurde schon mindestens eine Aufgabe erfasst."));
}

TEST_F(MonitoringFenster, ReportsAndCalendarOpenThroughTheRegistry) {
    dm().GlAtrNrS = "A-17";
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    EXPECT_TRUE(f.findChild<QPushButton*>("wwDBNavigator1Bericht")->isHidden());   // only pages 0 and 3 show it
    f.berichte();
    f.terminierung();
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_BerichtUebersicht");
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{"A-17", 0, 0}));
    EXPECT_EQ(aufrufe_[1].className, "TFrm_PrfAtrKalender");
    EXPECT_EQ(aufrufe_[1].args.value(0).toDate(), QDate(QDate::currentDate().year(), 1, 1));   // the year period's start
}

// Monitoring_SP1 below 5 is taken as 10; a missing SP2 gets the list panel's width at once; closing writes both.
TEST_F(MonitoringFenster, PanelWidthsRoundTripThroughTheIniFile) {
    struct Fall { const char* sp1; const char* sp2; QString sp1Danach, sp2Danach; };
    for (const Fall& c : {Fall{"3", nullptr, "10", "10"}, Fall{"450", "300", "450", "300"}}) {
        SCOPED_TRACE(c.sp1);
        QTemporaryDir dir;
        const QString ini = dir.filePath("vako.ini");
        core::WriteIniItem(ini, "ExitValues", "Monitoring_SP1", c.sp1);
        if (c.sp2) core::WriteIniItem(ini, "ExitValues", "Monitoring_SP2", c.sp2);
        dm().paths.sIniFileName = ini;
        TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
        f.show();
        EXPECT_EQ(core::GetIniItem(ini, "ExitValues", "Monitoring_SP2"), c.sp2Danach);
        f.reject();
        EXPECT_EQ(core::GetIniItem(ini, "ExitValues", "Monitoring_SP1"), c.sp1Danach);
        EXPECT_EQ(core::GetIniItem(ini, "ExitValues", "Monitoring_SP2"), c.sp2Danach);
    }
}

TEST_F(MonitoringFenster, TaskListRequestGetsOpenTasksSinceTwoThousandAndSearchesAgain) {
    dm().GlZugriff = 9;
    dm().GlHeute = "12.12.2026";
    dm().paths.VuString4 = "alt";
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    EXPECT_TRUE(f.findChild<QPushButton*>("wwDBNavigator1Liste")->isVisible());
    f.aufgabenListeAnfordern();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_AufgabenLi_Anf");
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{0, true, QString(), "01.01.2000", "31.12.2026", 0, 2, 0}));
    EXPECT_TRUE(dm().paths.VuString4.isEmpty());
    EXPECT_TRUE(f.findChild<QTableView*>("wwDBGridA")->isVisible());
    EXPECT_EQ(f.aufgabenModell()->total(), 1);
}

} // namespace
