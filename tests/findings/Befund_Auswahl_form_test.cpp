/*
 * Drives the two selection windows for object classes and finding templates through their widgets
 * and reads the choice back from ergebnis(). The fixture stores a small catalogue, the
 * pre-selection in dm().paths narrows what a window lists, and a click on Post or Close ends the
 * selection. The windows fill their lists on construction, so rows and pre-selection have to be in
 * place before that.
 */
#include "findings/Befund_Auswahl_form.h"
#include "findings/OKlasse_Auswahl_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::kind;

namespace {

class AuswahlFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // A row whose LfdNr equals its Gruppe is a main class, so 10 and 20 are main classes and
        // 11 is a sub-class of 10.
        for (auto [nr, gr, k] : {std::tuple{10, 10, "Schaukel"}, {11, 10, "Nestschaukel"}, {20, 20, "Wippe"}})
            core::insertRecord(conn(), "VAKO033", core::Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gr}, {"Klasse", k}});
        core::insertRecord(conn(), "VAKO030", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektKlasse", "Schaukel"}, {"Befund", 0}});
        core::insertRecord(conn(), "VAKO030", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"Gruppe", 1}, {"ObjektKlasse", "Schaukel"},
                                                           {"ObjektBezeichnung", "Kette verschlissen"}, {"Befund", 1}});
    }
};

TEST_F(AuswahlFenster, ClassPickerTakesTheSubClassClickedAndCloseEmptiesTheResults) {
    dm().paths.sPreSelect0 = "schaukel";
    findings::TFrmOKlasse_Auswahl f(dm(), 0, true);
    auto* haupt = kind<QListWidget>(f, "DBCGrid_OKlasse");
    ASSERT_EQ(haupt->count(), 1) << "filtered by the pre-selection";
    auto* unter = kind<QListWidget>(f, "DBCGrid_UKlasse");
    ASSERT_EQ(unter->count(), 1);
    emit unter->itemClicked(unter->item(0));
    kind<QPushButton>(f, "wwDBNav1Post")->click();
    EXPECT_EQ(f.ergebnis().ueb_KlasseLfdnr, 11);
    EXPECT_EQ(f.ergebnis().ueb_UKText, "Nestschaukel");
    EXPECT_EQ(f.ergebnis().li_uebtext, (QStringList{"Schaukel", "Nestschaukel"}));

    findings::TFrmOKlasse_Auswahl g(dm(), 0, false);
    kind<QPushButton>(g, "wwDBNav1Close")->click();
    EXPECT_EQ(g.ergebnis().ueb_KlasseLfdnr, 0);
    EXPECT_TRUE(g.ergebnis().ueb_OKText.isEmpty());
}

TEST_F(AuswahlFenster, FindingPickerTakesTheTemplate) {
    dm().paths.sPreSelect0 = "Schaukel";
    findings::TFrmBefund_Auswahl f(dm(), true);
    // Nothing is picked beforehand, so the result rests on the window's own initial selection,
    // here the single template of the pre-selected class.
    kind<QPushButton>(f, "wwDBNav1Post")->click();
    EXPECT_EQ(f.ergebnis().ueb_BefundKText, "Kette verschlissen");
    findings::TFrmBefund_Auswahl g(dm(), true);
    kind<QPushButton>(g, "wwDBNav1Close")->click();
    EXPECT_TRUE(g.ergebnis().ueb_BefundKText.isEmpty());
}

} // namespace
