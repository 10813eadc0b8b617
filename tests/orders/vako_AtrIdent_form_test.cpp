/*
 * Drives the order selection dialog through its widgets and compares its result with the shared
 * state in the data module. Selecting a row sets GlAtrNrS at once, before OK is pressed, so the
 * tests check that accepting returns the order in ergebnis and that leaving in another way clears
 * GlAtrNrS again. The customer window is replaced by a recorder whose answer is set by waehle_,
 * and the customer panel's texts are collected in panel_.
 */
#include "orders/vako_AtrIdent_form.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/KundenPanel.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using orders::TFrm_AtrIdent;
using testsupport::kind;
using core::Record;

namespace {

class AtrIdentFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // The dialog is given no date and lists the current year, so the orders must be dated from
        // the clock; with a fixed year the expected counts would stop matching.
        const int jahr = QDate::currentDate().year();
        int nr = 0;
        // Orders 1 to 3 start on 1, 2 and 3 January of this year, order 4 on 4 January of last
        // year, so newest first means 3, 2, 1, 4. Only order 2 belongs to customer 8.
        for (const auto& [status, j, kunde] : {std::tuple{"0 Inaktiv", jahr, 7}, {"1 Aktiv", jahr, 8}, {"2 Beendet", jahr, 7}, {"1 Aktiv", jahr - 1, 7}}) {
            ++nr;
            const QString atrNrS = QString("%1-%2").arg(j).arg(nr, 5, 10, QLatin1Char('0'));
            testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", nr}, {"AtrNrS", atrNrS}, {"TreeTitle", atrNrS},
                                                         {"AtrJahr", j}, {"Status", status}, {"AtrKat", "SPP-QU"}, {"AtrArtKz", 1},
                                                         {"LfdNr_VAKO001", kunde}, {"StartDatum", QDate(j, 1, nr)},
                                                         {"AtrBezeichnung", "Auftrag " + QString::number(nr)}});
        }
        core::WindowRegistry::add(core::kKundIdentWindow, core::WindowRegistry::ModalOpener([](QWidget*, core::TDataModule01&, const QVariantList&) { return 0; }));
        // waehle_ is read at each call, so a test can change the answer between two clicks: 0 acts
        // like a cancelled window, a value above 0 like an accepted one with that customer number.
        // The other fields are fixed and fit customer 8.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            geoeffnet_ << c.className;
            core::KundIdentErg e;
            e.Erg_LfdNr = waehle_;
            e.Erg_KdNR = "K8";
            e.Erg_Name1 = "Stadt";
            e.Erg_name2 = "Köln";
            return core::WindowResult{waehle_ > 0 ? core::WindowResult::Accepted : core::WindowResult::Rejected, core::kundIdentFields(e)};
        });
        core::setKundenPanelHook([this](const QString& t) { panel_ << t; });
        testsupport::kundeWaehlen(dm(), 7);
        dm().GlKdNr = "K7";
        dm().GlKName1 = "Stadt";
        dm().GlKName2 = "Bonn";
    }
    // Panel hook and recorder hold this fixture's address and are registered outside it, so they
    // must be removed before it is destroyed.
    void TearDown() override {
        core::setKundenPanelHook({});
        core::WindowRegistry::setRecorder({});
        core::WindowRegistry::remove(core::kKundIdentWindow);
        VakoDbTest::TearDown();
    }
    static int zeilen(TFrm_AtrIdent& f) { return kind<QTableView>(f, "wwDBGrid1")->model()->rowCount(); }

    int waehle_ = 0;
    QStringList geoeffnet_, panel_;
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(AtrIdentFenster, ListsThisYearsOpenOrdersAndHandsBackTheOneTaken) {
    TFrm_AtrIdent f(dm(), 0, 0, QLatin1Char('3'), QLatin1Char(' '), false);
    f.show();
    // Orders 1 and 2 are listed; 3 is finished and 4 is last year's. Ticking CBStatus below brings
    // in both, which makes 4.
    EXPECT_EQ(zeilen(f), 2);
    EXPECT_EQ(kind<QLabel>(f, "LblAnzFound")->text(), "2 Aufträge");
    EXPECT_FALSE(kind<QWidget>(f, "PKunde")->isVisibleTo(&f)) << "outside tenant mode";
    kind<QCheckBox>(f, "CBStatus")->setChecked(true);
    EXPECT_EQ(zeilen(f), 4);

    QTableView* liste = kind<QTableView>(f, "wwDBGrid1");
    liste->selectRow(0);   // newest planned start first: order 3
    EXPECT_EQ(dm().GlAtrNrS, QString("%1-00003").arg(QDate::currentDate().year()));
    EXPECT_EQ(kind<QLabel>(f, "LblAtrInhalt")->text(), "Auftrag 3");
    kind<QPushButton>(f, "BtnOk")->click();
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(f.ergebnis.Erg_LfdNr061, 3);
    EXPECT_EQ(f.ergebnis.Erg_PrfArt, QLatin1Char('Q'));
}

TEST_F(AtrIdentFenster, TenantModeBrowsingAndCancelKeepTheCustomerOnlySuchChangesIt) {
    dm().GlMandSys = 1;
    TFrm_AtrIdent f(dm(), 0, 0, QLatin1Char(' '), QLatin1Char(' '), false);
    f.show();
    // The finished order 3 counts here as well, next to order 1.
    EXPECT_EQ(zeilen(f), 2) << "the active customer's orders of this year";
    kind<QPushButton>(f, "BtnAlleKd")->click();
    // Order 2 of customer 8 joins them, while order 4 stays out because of its year.
    EXPECT_EQ(zeilen(f), 3);
    kind<QTableView>(f, "wwDBGrid1")->selectRow(1);   // order 2, of customer 8
    EXPECT_EQ(dm().GlLfdNr001, 7) << "browsing leaves the active customer";

    waehle_ = 0;
    kind<QPushButton>(f, "BtnKundIdent")->click();
    EXPECT_EQ(dm().GlLfdNr001, 7);
    EXPECT_EQ(dm().GlKdNr, "K7");
    waehle_ = 8;
    kind<QPushButton>(f, "BtnKundIdent")->click();
    EXPECT_EQ(dm().GlLfdNr001, 8);
    EXPECT_EQ(dm().GlKName2, "Köln");
    EXPECT_EQ(zeilen(f), 1);
    // Customer 8 appears once, from the accepted choice; neither selecting order 2 nor the
    // cancelled window may put it in the panel.
    EXPECT_EQ(panel_, (QStringList{"[7/K7]  Stadt Bonn ", "[8/K8]  Stadt Köln "}));

    kind<QPushButton>(f, "BtnAbbrechen")->click();
    // The value 2 is neither QDialog::Accepted (1) nor QDialog::Rejected (0), so a caller
    // comparing with Rejected alone would miss this way out.
    EXPECT_EQ(f.result(), 2);
    EXPECT_TRUE(f.ergebnis.Erg_AtrNrS.isEmpty());
    EXPECT_TRUE(dm().GlAtrNrS.isEmpty());
}

// Escape and the close box leave as "Abbrechen" does: the order last browsed does not stay the current one.
TEST_F(AtrIdentFenster, EscapeAndTheCloseBoxLeaveNoBrowsedOrderBehind) {
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "Schließfeld");
        // Each pass starts without a current order, so nothing left by the first can influence the
        // second.
        dm().GlAtrNrS.clear();
        TFrm_AtrIdent f(dm(), 0, 0, QLatin1Char('3'), QLatin1Char(' '), false);
        f.show();
        QTableView* liste = kind<QTableView>(f, "wwDBGrid1");
        liste->selectRow(1);
        // If selecting the row had set no order, finding GlAtrNrS empty afterwards would prove
        // nothing.
        ASSERT_FALSE(dm().GlAtrNrS.isEmpty());
        if (escape) testsupport::taste(liste, Qt::Key_Escape);
        else f.close();
        EXPECT_FALSE(f.isVisible());
        EXPECT_NE(f.result(), QDialog::Accepted);
        EXPECT_TRUE(f.ergebnis.Erg_AtrNrS.isEmpty());
        EXPECT_EQ(dm().GlAtrNrS.toStdString(), "") << "a finding recorded next would be filed under the browsed order";
    }
}
