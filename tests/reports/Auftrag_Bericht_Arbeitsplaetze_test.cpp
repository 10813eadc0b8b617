// The order window is open on one workstation while another books the order's last report.
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "orders/vako_AtrVw.h"
#include "platform/MessageService.h"
#include "reports/SPP_Bericht_Ablage.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using core::Record;

namespace {

// Order "2024-0001" (LfdNr 61), active, with playground 100 its last one not yet reported.
class AuftragWaehrendBericht : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::mitGenannten(conn(), "VAKO061",
                           Record{{"Mandant", 1}, {"LfdNr", 61}, {"AtrNrS", kAuftrag}, {"AtrJahr", 2024}, {"AtrNr", 1}, {"Status", "1 Aktiv"},
                                  {"AtrArt", "Kontrolle"}, {"AtrBezeichnung", "Jahreskontrolle"}, {"Ausf_LfdNr", 3},
                                  {"StartDatum", QDate(2024, 3, 1)}, {"EndDatumPlan", QDate(2024, 3, 8)}, {"AtrBemerkung", ""}});
        testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", kAuftrag}, {"ObjektArt", 1},
                                                     {"LfdNr_VAKO010", 100}, {"LfdNr_VAKO061", 61}, {"AtrStatus", 1}});
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 100}, {"LfdNr_VAKO010", 100}, {"AtrNrS", kAuftrag}});
    }
    // The other workstation books the report of playground 100: the order is done.
    void berichtAmAnderenArbeitsplatz() {
        const auto ws = testsupport::workstation(conn().params(), "3");
        ASSERT_TRUE(ws);
        const core::WriteResult w = reports::berichtBuchen(*ws, kAuftrag, "PB_a", {100, kAuftrag, 0, 61}, QDateTime(QDate(2024, 3, 5), QTime(14, 7)));
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
    }
    db::Row auftrag() { return *conn().first("SELECT Status, AtrBemerkung FROM VAKO061 WHERE LfdNr=?", {61}); }

    static constexpr const char* kAuftrag = "2024-0001";
    platform::ScriptedMessages msgs_;
};

// The window read the order as "1 Aktiv", the report run made it "3 FERTIG", then the window saves a
// remark: the order stays "3 FERTIG" with the remark, as the serial order save-then-report gives. Had the
// user set the status in the window too, the save is refused naming the order.
TEST_F(AuftragWaehrendBericht, TheWindowSavedAfterTheReportKeepsTheOrderDone) {
    orders::Auftrag fenster;
    ASSERT_TRUE(orders::lesen(dm(), 61, fenster));
    berichtAmAnderenArbeitsplatz();
    ASSERT_EQ(auftrag().str("Status").toStdString(), "3 FERTIG");

    orders::Auftrag mitStatus = fenster;
    fenster.bemerkung = "Zaun prüfen";
    const orders::Speichern ja = orders::speichern(dm(), fenster, QDate(2024, 3, 6));
    EXPECT_TRUE(ja.ok()) << ja.message.toStdString();
    EXPECT_EQ(auftrag().str("Status").toStdString(), "3 FERTIG");
    EXPECT_EQ(auftrag().str("AtrBemerkung").toStdString(), "Zaun prüfen");

    mitStatus.status = "2 Beendet";
    mitStatus.bemerkung = "Tor prüfen";
    const orders::Speichern nein = orders::speichern(dm(), mitStatus, QDate(2024, 3, 6));
    EXPECT_TRUE(nein.isRefused()) << nein.message.toStdString();
    EXPECT_TRUE(nein.message.contains("Der Auftrag 2024-0001 wurde inzwischen an einem anderen Arbeitsplatz geändert")) << nein.message.toStdString();
    EXPECT_EQ(auftrag().str("Status").toStdString(), "3 FERTIG");
    EXPECT_EQ(auftrag().str("AtrBemerkung").toStdString(), "Zaun prüfen");
}

} // namespace
