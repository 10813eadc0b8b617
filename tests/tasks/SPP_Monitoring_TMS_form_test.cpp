#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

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

} // namespace
