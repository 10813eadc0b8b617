/*
 * Drives the window that gives an order kind to many objects, through its real widgets found by
 * name. The tests follow the user's path: choose a class, which fills the left tree, choose a
 * kind, enter interval and unit, mark nodes and press the set button. They then compare the
 * messages, the schedule entries in VAKO017 and the two trees. The class picker is replaced by a
 * recorder that returns a prepared choice, and message boxes are caught by a scripted message
 * object, so nothing waits for a person.
 */
#include "findings/AtrArt2Objekt_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using findings::TFrm_AtrArt2Objekt;
using testsupport::kind;

namespace {

// Class 30 "Schaukel" with sub-class 31; playground 1 "Platz Nord" in "Nord" holds 101 and 102 (class 30)
// and 103 (class 31); order kind "Hygiene-Kontrolle" SPP-HYG, number 7.
class ZuordnungFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // A class whose Gruppe is its own number heads the group; 31 carries Gruppe 30 and so
        // belongs under 30.
        for (auto [nr, gr, k] : {std::tuple{30, 30, "Schaukel"}, {31, 30, "Nestschaukel"}})
            core::insertRecord(conn(), "VAKO033", core::Record{{"LfdNr", nr}, {"Gruppe", gr}, {"Klasse", k}});
        for (auto [nr, art, name, klasse] : {std::tuple{1, 0, "Platz Nord", 0}, {101, 2, "Wippe", 30}, {102, 2, "Reck", 30}, {103, 2, "Nest", 31}})
            core::insertRecord(conn(), "VAKO010", core::Record{{"LfdNr", nr}, {"Gruppe", 1}, {"ObjektArt", art}, {"ObjektBezeichnung", name},
                                                               {"ObjektKlassenId", klasse}, {"Ort_OT", "Nord"}});
        // The row number 51 and the kind number 7 differ on purpose: schedule entries name a kind
        // by ArtLfdNr, and the checks below look for 7 in PruefLfdNr.
        core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 51}, {"Gruppe", 50}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                           {"Bezeichnung", "Hygiene-Kontrolle"}, {"ArtNr", "SPP-HYG"}, {"ArtLfdNr", 7}});
        // Answers for the class picker; a call for another window gets an empty result. The two
        // lists run in parallel and begin with the chosen class itself, so two entries mean one
        // sub-class, which is the 1 in the question the first test expects.
        core::WindowRegistry::setRecorder([](const core::WindowCall& c) {
            if (c.className != "TFrmOKlasse_Auswahl") return core::WindowResult{};
            return core::WindowResult{core::WindowResult::Accepted,
                                      {{"ueb_KlasseLfdnr", 30}, {"ueb_OKText", "Schaukel"}, {"ueb_UKText", "Schaukel"},
                                       {"li_uebtext", QStringList{"Schaukel", "Nestschaukel"}}, {"li_ueblfdnr", QVariantList{30, 31}}}};
        });
    }
    // The recorder is set through a static function and outlives the fixture object, so it is
    // removed here to keep it out of later tests.
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // The objects of a tree: the nodes on its third level.
    static QStringList objekte(QTreeWidget* t) {
        // The levels are district, playground, object, so a node with a grandparent is an object.
        // The result follows the order shown in the tree, which the first test relies on.
        QStringList out;
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            if ((*it)->parent() && (*it)->parent()->parent()) out << (*it)->text(0);
        return out;
    }
    // Belongs to the fixture, so it exists before a test opens its window and starts without
    // messages from another test.
    platform::ScriptedMessages msgs_;
};

// Presses the set button twice. The first run has only a district and a playground marked and must
// write nothing; the second has the whole tree marked and must write one entry for each of the
// three objects.
TEST_F(ZuordnungFenster, ThreeMarkedObjectsOfAClassGetTheKindAndMoveToTheRight) {
    TFrm_AtrArt2Objekt f(dm());
    f.show();
    kind<QPushButton>(f, "BtnKlasse")->click();
    EXPECT_TRUE(msgs_.contains("Sollen die zu: Schaukel\r\ngehörenden 1 Unterklassen mit angezogen werden?"));
    EXPECT_EQ(kind<QLabel>(f, "lblObjektKlasse")->text(), "Schaukel");
    auto* links = kind<QTreeWidget>(f, "OTreeViewQ");
    auto* rechts = kind<QTreeWidget>(f, "OTreeViewZ");
    // By name the objects would run Nest, Reck, Wippe; the tree shows them the other way round.
    // That 103 appears at all shows that sub-class 31 was taken along.
    EXPECT_EQ(objekte(links), (QStringList{"[101] Wippe (Schaukel)", "[102] Reck (Schaukel)", "[103] Nest (Nestschaukel)"}))
        << "within a playground the last comes first";
    EXPECT_EQ(kind<QLabel>(f, "PTitelQ")->text(), " Insgesamt sind 3 Objekte der gewählten Objektklasse");

    auto* art = kind<QComboBox>(f, "AUFTRAGSART");
    art->setCurrentIndex(0);
    // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(), so the
    // test sends it itself to make the form react to the kind.
    emit art->activated(0);
    EXPECT_EQ(kind<QLineEdit>(f, "EdPruefArtKz")->text(), "SPP-HYG");
    EXPECT_EQ(kind<QLineEdit>(f, "EdAtrArtLfdNr")->text(), "7");
    EXPECT_EQ(rechts->topLevelItemCount(), 0);

    // the playground and district nodes alone write nothing
    links->topLevelItem(0)->setSelected(true);
    // Two nodes are marked now, neither of them an object. That is enough to enable the button,
    // yet the result message stays without a count.
    links->topLevelItem(0)->child(0)->setSelected(true);
    auto* setzen = kind<QPushButton>(f, "BtnSetzen");
    ASSERT_TRUE(setzen->isEnabled());
    // Interval and unit are filled before the click, since an empty interval brings up the
    // question tested further down instead of a run.
    kind<QLineEdit>(f, "Ed_Abstand")->setText("12");
    kind<QComboBox>(f, "CB_Einheit")->setCurrentText("Monat");
    setzen->click();
    EXPECT_EQ(msgs_.texts().last(), "Verarbeitungs-Meldung:\r\n\r\n");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO017").toInt(), 0);

    // an entry whose next-due date is missing: the schedule completion after the run sets it
    core::insertRecord(conn(), "VAKO017", core::Record{{"LfdNr", 90}, {"LfdNr_VAKO010", 1}, {"PruefLfdNr", 9}, {"PruefAbstand", 12},
                                                       {"Einheit", "Monat"}, {"LetztPrf", QDateTime(QDate(2024, 1, 15), QTime(0, 0))}});
    // Marks five nodes: one district, one playground and three objects. The question counts all
    // five nodes, while the result counts only the three objects written.
    links->selectAll();
    setzen->click();
    EXPECT_TRUE(msgs_.contains("Sind Sie sich sicher, ALLEN 5 von Ihnen MARKIERTEN Objekten die Auftragsart:\r\n>Hygiene-Kontrolle<"));
    EXPECT_EQ(msgs_.texts().last(), "Verarbeitungs-Meldung:\r\n\r\nbei 3 Objekten Auftrags-Arten hinzugefügt.\r\n");
    // Entry 90 has kind 9 and is not counted here, so the 3 are the new entries alone.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO017 WHERE PruefLfdNr=? AND PruefAbstand=? AND Einheit='Monat'", {7, 12}).toInt(), 3);
    // Last done on 15 January 2024 plus 12 months gives 15 January 2025. The entry has another
    // kind and was not written by this run, so the completion reaches beyond the new entries.
    EXPECT_EQ(conn().scalar("SELECT NextPrf FROM VAKO017 WHERE LfdNr=?", {90}).toDate(), QDate(2025, 1, 15));
    EXPECT_TRUE(objekte(links).isEmpty());
    EXPECT_EQ(objekte(rechts).size(), 3);
    EXPECT_EQ(kind<QLabel>(f, "PTitelZ")->text(), " Insgesamt 3 Objekte der Prüfart zugeordnet");
    EXPECT_FALSE(setzen->isEnabled());
}

// Two checks stand between the button and a write: an empty interval leads to a question, text
// that is no number to an error. After both attempts VAKO017 must still be empty.
TEST_F(ZuordnungFenster, AMissingIntervalIsAskedForAndANonNumberRefused) {
    TFrm_AtrArt2Objekt f(dm());
    f.show();
    kind<QPushButton>(f, "BtnKlasse")->click();
    auto* art = kind<QComboBox>(f, "AUFTRAGSART");
    art->setCurrentIndex(0);
    emit art->activated(0);
    kind<QTreeWidget>(f, "OTreeViewQ")->selectAll();
    // The answer is queued before the click because the question is asked and answered while
    // click() is still running.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnSetzen")->click();
    // The question being the last message also shows that no result message followed, so the run
    // ended there.
    EXPECT_TRUE(msgs_.texts().last().startsWith("ACHTUNG!\r\n\r\nSie haben den ABSTAND")) << "Yes goes back to complete it";
    kind<QLineEdit>(f, "Ed_Abstand")->setText("zwölf");
    kind<QComboBox>(f, "CB_Einheit")->setCurrentText("Monat");
    kind<QPushButton>(f, "BtnSetzen")->click();
    EXPECT_EQ(msgs_.texts().last(), "Eingabe-FEHLER:\r\n\r\nDie Angabe des Abstands ist nicht numerisch");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO017").toInt(), 0);
}

// The kind's standard interval is offered while the fields hold nothing the user typed; a code list
// without kinds says where to make one.
TEST_F(ZuordnungFenster, TheKindsIntervalIsOfferedAndAnEmptyListExplainsItself) {
    // Gives the first kind an interval of 6 months. The second, inserted next, has 1 year, so that
    // the conversion to months is covered as well.
    conn().execute("UPDATE VAKO058 SET Anzahl1=?, Einheit=? WHERE LfdNr=?", {6, "Monat", 51});
    core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 52}, {"Gruppe", 50}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                       {"Bezeichnung", "Hauptuntersuchung"}, {"ArtNr", "SPP-HU"}, {"ArtLfdNr", 8},
                                                       {"Anzahl1", 1}, {"Einheit", "Jahre"}});
    {
        TFrm_AtrArt2Objekt f(dm());
        // The window is never shown in this test, so isVisible() would be false in any case;
        // isVisibleTo() tells whether the label would appear with its window.
        EXPECT_FALSE(kind<QLabel>(f, "LblKeineArten")->isVisibleTo(&f));
        auto* art = kind<QComboBox>(f, "AUFTRAGSART");
        auto* abstand = kind<QLineEdit>(f, "Ed_Abstand");
        auto* einheit = kind<QComboBox>(f, "CB_Einheit");
        // Stands for a choice by the user: index and signal together, as in the first test.
        const auto waehle = [&](int i) {
            art->setCurrentIndex(i);
            emit art->activated(i);
        };
        waehle(0);
        EXPECT_EQ(abstand->text(), "6");
        EXPECT_EQ(einheit->currentText(), "Monat");
        // The 6 was an offer and not typed, so the new kind may replace it. Its 1 year arrives as
        // 12 with the unit Monat.
        waehle(1);
        EXPECT_EQ(abstand->text(), "12") << "the offer follows the kind";
        EXPECT_EQ(einheit->currentText(), "Monat");
        // The 3 differs from the offered 12 and so counts as the user's own value. Returning to
        // the first kind must not bring back its 6.
        abstand->setText("3");
        waehle(0);
        EXPECT_EQ(abstand->text(), "3") << "what the user typed stays";
    }
    conn().execute("DELETE FROM VAKO058");
    // Built after the delete so that it opens on an empty code list.
    TFrm_AtrArt2Objekt leer(dm());
    EXPECT_TRUE(kind<QLabel>(leer, "LblKeineArten")->isVisibleTo(&leer));
    EXPECT_EQ(kind<QComboBox>(leer, "AUFTRAGSART")->count(), 0);
}

// The class picker left without a choice: the class chosen before stays, with its objects, and marking
// them and setting the kind works without a word about a missing class.
TEST_F(ZuordnungFenster, ACancelledClassChoiceKeepsTheClassBefore) {
    TFrm_AtrArt2Objekt f(dm());
    f.show();
    kind<QPushButton>(f, "BtnKlasse")->click();
    ASSERT_EQ(kind<QLabel>(f, "lblObjektKlasse")->text(), "Schaukel");
    // An empty result stands for a picker closed without a choice. It replaces the recorder from
    // SetUp() only after the first pick has filled the tree.
    core::WindowRegistry::setRecorder([](const core::WindowCall&) { return core::WindowResult{}; });
    kind<QPushButton>(f, "BtnKlasse")->click();
    EXPECT_EQ(kind<QLabel>(f, "lblObjektKlasse")->text(), "Schaukel");
    auto* art = kind<QComboBox>(f, "AUFTRAGSART");
    art->setCurrentIndex(0);
    emit art->activated(0);
    auto* links = kind<QTreeWidget>(f, "OTreeViewQ");
    ASSERT_EQ(objekte(links).size(), 3);
    links->selectAll();
    kind<QLineEdit>(f, "Ed_Abstand")->setText("12");
    kind<QComboBox>(f, "CB_Einheit")->setCurrentText("Monat");
    // Drops the messages of both picks, so the check for the missing-class text sees only what the
    // set button causes.
    msgs_.clear();
    kind<QPushButton>(f, "BtnSetzen")->click();
    EXPECT_FALSE(msgs_.contains("Es ist keine Geräteklasse selektiert!"));
    // Three entries prove that the kept class was really used and not merely still shown in the
    // label.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO017 WHERE PruefLfdNr=?", {7}).toInt(), 3);
    EXPECT_EQ(objekte(kind<QTreeWidget>(f, "OTreeViewZ")).size(), 3);
}

} // namespace
