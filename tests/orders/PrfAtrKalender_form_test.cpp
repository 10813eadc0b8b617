/*
 * Drives the order calendar window against a test database with one order, number 17, running from
 * 4 to 6 March 2024. A test clicks a day in the year grid, reads the list of that day's orders,
 * and opens an order from its popup menu. A recorder set in the window registry answers in place
 * of the order window. It captures locals of the test by reference and is static state, so
 * TearDown takes it away.
 */
#include "orders/PrfAtrKalender_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

using orders::TFrm_PrfAtrKalender;
using testsupport::kind;

namespace {

class KalenderFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp only returns from that call, so without this check the
        // insert would run on a database that did not come up.
        if (HasFatalFailure()) return;
        core::insertRecord(conn(), "VAKO061", core::Record{{"Mandant", 1}, {"LfdNr", 17}, {"AtrNrS", "2024-00017"}, {"AtrArtKz", 8},
                                                           {"StartDatum", QDate(2024, 3, 4)}, {"EndDatumPlan", QDate(2024, 3, 6)},
                                                           {"AtrBezeichnung", "Stadtpark"}, {"Ausf_Name1", "Meier"}});
    }
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    platform::ScriptedMessages msgs_;
};

// Matches the exact caption and gives null when no entry has it.
QAction* aktion(QMenu* m, const QString& text) {
    for (QAction* a : m->actions())
        if (a->text() == text) return a;
    return nullptr;
}

} // namespace

TEST_F(KalenderFenster, ShowsTheYearClickedDayListsItsOrdersAndOpensOne) {
    TFrm_PrfAtrKalender f(dm(), QDate(2024, 3, 5));
    auto* grid = kind<QTableWidget>(f, "AdvSGKalender");
    ASSERT_NE(grid, nullptr);
    // Row 0 carries the month names, so a row is the day of the month and a column the month less
    // one: item(29, 1) is 29 February.
    EXPECT_EQ(grid->item(0, 2)->text(), "  März");
    EXPECT_EQ(grid->item(1, 0)->text(), "  1 Mo*   Neujahr");
    EXPECT_EQ(grid->item(29, 1)->text(), " 29 Do ");
    EXPECT_EQ(grid->item(30, 1), nullptr) << "February 2024 has 29 days";
    EXPECT_EQ(grid->item(5, 2)->background().color(), QColor(Qt::yellow)) << "the opening date";
    EXPECT_TRUE(f.marken().hatArt(QDate(2024, 3, 4).dayOfYear(), 8));

    auto* liste = kind<QFrame>(f, "PAtrTag");
    f.tagGeklickt(5, 2);
    EXPECT_TRUE(liste->isVisibleTo(&f));
    EXPECT_EQ(kind<QLabel>(f, "PAtrTagTitle")->text(), " Anzeige für: 5.3.2024");
    // The bracket holds the day of the year, 31 + 29 + 5 = 65 in a leap year; the marks use the
    // same count.
    EXPECT_EQ(kind<QLabel>(f, "lblseldate")->text(), "selektiert ist 5.3.2024 [65]");
    auto* tag = kind<QTableView>(f, "DBG_AtrTag");
    ASSERT_EQ(tag->model()->rowCount(), 1);
    EXPECT_EQ(tag->model()->index(0, 0).data().toString(), "2024-00017");

    QList<core::WindowCall> geoeffnet;
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        geoeffnet << c;
        return core::WindowResult{core::WindowResult::Rejected, {}};
    });
    QAction* bearbeiten = aktion(kind<QMenu>(f, "Popup_Atr"), "Auftrag bearbeiten");
    ASSERT_NE(bearbeiten, nullptr);
    bearbeiten->trigger();
    ASSERT_EQ(geoeffnet.size(), 1);
    EXPECT_EQ(geoeffnet[0].className, "TFrm_AtrVw");
    EXPECT_EQ(geoeffnet[0].args, (QVariantList{17, 0, 0}));
    EXPECT_EQ(dm().GlAtrNrS, "2024-00017");

    f.tagGeklickt(8, 2);   // no order on 8 March
    EXPECT_FALSE(liste->isVisibleTo(&f));
    EXPECT_TRUE(msgs_.shown().empty());
}

// An order moved in the order window opened from the day list: the calendar and the day list show it where
// it is stored now.
TEST_F(KalenderFenster, AnOrderMovedInTheOrderWindowShowsOnItsNewDays) {
    TFrm_PrfAtrKalender f(dm(), QDate(2024, 3, 5));
    f.tagGeklickt(5, 2);
    auto* liste = kind<QFrame>(f, "PAtrTag");
    ASSERT_TRUE(liste->isVisibleTo(&f));
    core::WindowRegistry::setRecorder([&](const core::WindowCall&) {
        // The change is made while the order window would be open, and the result is still
        // Rejected, so a Rejected result must not keep the calendar from reading again.
        conn().execute("UPDATE VAKO061 SET StartDatum=?, EndDatumPlan=? WHERE LfdNr=?", {QDate(2024, 3, 11), QDate(2024, 3, 12), 17});
        return core::WindowResult{core::WindowResult::Rejected, {}};
    });
    aktion(kind<QMenu>(f, "Popup_Atr"), "Auftrag bearbeiten")->trigger();
    EXPECT_FALSE(f.marken().hatArt(QDate(2024, 3, 4).dayOfYear(), 8));
    EXPECT_TRUE(f.marken().hatArt(QDate(2024, 3, 11).dayOfYear(), 8));
    EXPECT_EQ(kind<QTableView>(f, "DBG_AtrTag")->model()->rowCount(), 0) << "5 March lists it no more";
    EXPECT_FALSE(liste->isVisibleTo(&f));
}

TEST_F(KalenderFenster, OpensFromTheMenuWithADateTimeAndShowsItsYear) {
    TFrm_PrfAtrKalender::registerWindow();
    int jahr = 0;
    // Has to stand before the open call, which does not come back until the modal window is
    // closed; reject closes it.
    testsupport::wennModal<TFrm_PrfAtrKalender>([&](TFrm_PrfAtrKalender& f) {
        jahr = f.marken().jahr;
        f.reject();
    });
    core::WindowRegistry::open(nullptr, dm(), {"TFrm_PrfAtrKalender", "Auftrags-Kalender", {"u_datum"}, {QDateTime(QDate(2038, 6, 1), QTime(0, 0))}});
    EXPECT_EQ(jahr, 2038);
    EXPECT_TRUE(msgs_.shown().empty()) << "no message about the year's holidays";
    core::WindowRegistry::remove("TFrm_PrfAtrKalender");
}
