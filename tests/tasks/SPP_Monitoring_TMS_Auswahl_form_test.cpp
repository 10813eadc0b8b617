/*
 * Operates the monitoring board's form through clicks, page changes and button handlers, and reads
 * the outcome from its widgets and selections. The fixture stores three order kinds and one order,
 * and lets a recorder answer for other windows, so the order picker returns whatever gewaehlt_
 * holds. Message boxes are looked up in msgs_. The form takes its starting state from the
 * constructor arguments and from dm(), so tests set access level, customer or current order before
 * building it.
 */
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using tasks::TFrm_SPP_Monitoring_TMS;
using testsupport::kind;

namespace {

// The order kinds 0 HU, 1 QU, 2 RK; order A-1 (kind 1) of this year.
class BoardAuswahl : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        using core::Record;
        core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 50}, {"Gruppe", 50}, {"SA", "FI"},
                                                     {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "AUFTRAGSART"}});
        // The kinds belong to header row 50 through Gruppe. ArtLfdNr starts at 0 and the grid has
        // an ALLE row on top, so kind n is on grid row n + 1.
        int lfd = 51;
        for (auto [nr, code] : {std::pair{0, "HU"}, {1, "QU"}, {2, "RK"}})
            core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", lfd++}, {"Gruppe", 50}, {"SA", "FI"},
                                                         {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", nr}, {"ArtNr", code}});
        // In the running year because the query test leaves the form's initial period as it is and
        // must find this order in it.
        core::insertRecord(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", "A-1"}, {"Status", "1"},
                                                     {"AtrArtKz", 1}, {"StartDatum", QDate(QDate::currentDate().year(), 1, 2)}});
        // Each window call is noted and accepted. The picker alone gets a field back, so an empty
        // gewaehlt_ plays the cancelled choice.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            core::WindowResult r;
            r.code = core::WindowResult::Accepted;
            if (c.className == "TFrm_AtrIdent") r.fields.insert("Erg_AtrNrS", gewaehlt_);
            return r;
        });
    }
    void TearDown() override {
        // The recorder captures this and is held outside the fixture, so it must go before the
        // fixture does.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    static QStringList spalte0(const QTableWidget* g) {
        QStringList t;
        for (int r = 0; r < g->rowCount(); ++r) t << g->item(r, 0)->text();
        return t;
    }
    QList<core::WindowCall> aufrufe_;
    QString gewaehlt_;
    platform::ScriptedMessages msgs_;
};

TEST_F(BoardAuswahl, KindGridDoubleClicksAndThePresetKind) {
    {
        TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
        f.show();
        auto* grid = kind<QTableWidget>(f, "SGPrfArten");
        ASSERT_EQ(grid->rowCount(), 4);
        EXPECT_EQ(grid->item(0, 3)->text(), "ALLE Prüfarten anzeigen");
        EXPECT_EQ(spalte0(grid), (QStringList{"JA", "JA", "JA", "JA"}));
        // Row 0 switches all kinds together.
        emit grid->cellDoubleClicked(0, 0);
        EXPECT_EQ(spalte0(grid), (QStringList{"NEIN", "NEIN", "NEIN", "NEIN"}));
        EXPECT_EQ(grid->item(1, 0)->foreground().color(), QColor(Qt::red));
        // Row 2 is kind 1, QU; it turns alone and the ALLE row stays at NEIN.
        emit grid->cellDoubleClicked(2, 0);
        EXPECT_EQ(spalte0(grid), (QStringList{"NEIN", "NEIN", "JA", "NEIN"}));
        EXPECT_EQ(grid->item(2, 0)->foreground().color(), QColor(0x00, 0x80, 0x00));
        EXPECT_EQ(f.auftragsSelektionJetzt().li_prfart, (QStringList{"QU"}));
    }
    // the overdue-HU label of the main menu: order status 3 and only kind 2
    dm().GlMenu = "00";
    dm().GlZugriff = 99;
    // The last two arguments preset order status 3 and kind 2, which sits on row 3.
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 3, 2);
    f.show();
    EXPECT_EQ(f.prfErg(), 3);
    EXPECT_EQ(spalte0(kind<QTableWidget>(f, "SGPrfArten")), (QStringList{"NEIN", "NEIN", "NEIN", "JA"}));
    EXPECT_EQ(f.prfArten().gewaehlt(), (QList<int>{2}));
}

TEST_F(BoardAuswahl, StatusClicksAreRefusedBelowLevel99WhilePageZeroIsInModeThree) {
    dm().GlMenu = "00";
    dm().GlZugriff = 8;
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 3, 0);
    f.show();
    // click() emits clicked() as a user's click does; setChecked() would not.
    kind<QRadioButton>(f, "RGAtrStatus1")->click();
    EXPECT_TRUE(msgs_.contains("Diese Option steht vorübergehend nicht zur Verfügung"));
}

TEST_F(BoardAuswahl, CurrentOrderSwitchesPageZeroToThatOrder) {
    // Must be set before the form is built, which then opens with period and kind grid locked.
    dm().GlAtrNrS = "A-1";
    testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "A-1");   // the order findings are documented on
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    EXPECT_FALSE(kind<QTableWidget>(f, "SGPrfArten")->isEnabled());
    EXPECT_FALSE(kind<core::DatumFeld>(f, "DTP_Von")->isEnabled());
    EXPECT_EQ(f.prfErg(), 5);
    f.setSeite(tasks::SeiteMaengel);   // the other pages have their period
    EXPECT_TRUE(kind<core::DatumFeld>(f, "DTP_Von")->isEnabled());
    f.BtnOhneAtrClick();
    EXPECT_TRUE(kind<QTableWidget>(f, "SGPrfArten")->isEnabled());
}

TEST_F(BoardAuswahl, OrderQueryCountsAndTellsAnEmptyPeriod) {
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    core::GridModel liste(conn());
    ASSERT_TRUE(f.SQL_Auftraege(&liste, false));
    EXPECT_EQ(liste.total(), 1);
    EXPECT_EQ(kind<QLabel>(f, "lblerg_1")->text(), "1 Auftraege");
    EXPECT_EQ(f.sortierung().Sort_Feld, "ATRNRS");

    kind<QRadioButton>(f, "RGAtrStatus2")->setChecked(true);
    // A-1 has status 1, so status 2 finds nothing. The call still returns true, and a message
    // tells the user about the empty period.
    ASSERT_TRUE(f.SQL_Auftraege(&liste, false));
    EXPECT_EQ(liste.total(), 0);
    EXPECT_TRUE(msgs_.contains("Im selektierten Datumsbereich"));
}

TEST_F(BoardAuswahl, ChosenOrderRestrictsTheSelectionUntilCleared) {
    testsupport::kundeWaehlen(dm(), 12);
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    gewaehlt_ = "A-1";
    f.BtnAtrNrS_2Click(true);
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_AtrIdent");
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{12, 0, " ", " ", false}));
    EXPECT_EQ(kind<QLineEdit>(f, "EdAtrNr_2")->text(), "A-1");
    EXPECT_EQ(f.auftragsAuswahl().atrNrS, "A-1");
    EXPECT_EQ(f.AtrNrS_Org, "A-1");
    // The choice reaches the edit, the selection, AtrNrS_Org and this shared field. Cancelling the
    // picker clears AtrNrS_Org alone, while BtnOhneAtrClick() empties the selection and this
    // field.
    EXPECT_EQ(dm().GlAtrNrS, "A-1");

    gewaehlt_.clear();   // the picker cancelled: the order stays, its origin is forgotten
    f.BtnAtrNrS_2Click(false);
    EXPECT_EQ(aufrufe_[1].args.value(2), "5");
    EXPECT_EQ(f.auftragsAuswahl().atrNrS, "A-1");
    EXPECT_TRUE(f.AtrNrS_Org.isEmpty());

    f.BtnOhneAtrClick();
    EXPECT_TRUE(f.auftragsAuswahl().atrNrS.isEmpty());
    EXPECT_TRUE(dm().GlAtrNrS.isEmpty());
}

// Page 0 hides its class panel when shown; a status click shows it, except in mode "2 AKTIV", which also
// drops the chosen class.
TEST_F(BoardAuswahl, PageZeroClassPanelFollowsTheOrderMode) {
    dm().GlZugriff = 99;
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    auto* panel = kind<QWidget>(f, "P_FK_Prf");
    auto* klassen = kind<QButtonGroup>(f, "RG_FehlerKlasse_Prf");
    // isHidden() tells the panel's own state, whether or not its parents are visible.
    EXPECT_TRUE(panel->isHidden());
    kind<QRadioButton>(f, "RGAtrStatus4")->click();
    ASSERT_FALSE(panel->isHidden());
    f.setSeite(tasks::SeiteMaengel);
    f.setSeite(tasks::SeitePruefung);
    EXPECT_TRUE(panel->isHidden());
    kind<QRadioButton>(f, "RGAtrStatus1")->click();
    EXPECT_FALSE(panel->isHidden());
    // A class is checked first so that its loss shows: checkedId() is -1 when no button of the
    // group is checked.
    klassen->button(3)->click();
    kind<QRadioButton>(f, "RG_Prf_Erg2")->click();
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(klassen->checkedId(), -1);
    kind<QRadioButton>(f, "RG_Prf_Erg5")->click();
    EXPECT_FALSE(panel->isHidden());
}

// "X" empties both order edits and searches the page once; with nothing to clear it does not search.
TEST_F(BoardAuswahl, ClearingTheOrdersSearchesOnce) {
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    kind<QRadioButton>(f, "RGAtrStatus2")->setChecked(true);   // no ended order: every search tells so
    f.setAtrNr1("A-1");
    f.setAtrNr2("A-1");
    // Each search without a result adds one such message, so counting them counts the searches.
    const auto suchen = [this] { return msgs_.texts().filter("Im selektierten Datumsbereich").size(); };
    // Drops messages from setting the orders, so that the clicks alone are counted.
    msgs_.clear();
    f.BtnOhneAtrClick();
    EXPECT_EQ(suchen(), 1);
    EXPECT_TRUE(kind<QLineEdit>(f, "EdAtrNr_1")->text().isEmpty());
    EXPECT_TRUE(kind<QLineEdit>(f, "EdAtrNr_2")->text().isEmpty());
    EXPECT_TRUE(kind<QTableWidget>(f, "SGPrfArten")->isEnabled());
    // Both edits are empty by now, so the count stays at 1.
    f.BtnOhneAtrClick();
    EXPECT_EQ(suchen(), 1);
}

} // namespace
