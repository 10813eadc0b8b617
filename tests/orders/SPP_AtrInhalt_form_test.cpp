/*
 * Works the order content window through its own trees and buttons and then counts the rows in
 * VAKO051. ATV_Quelle shows what can still go into the order and ATV_Ziel what is in it; a double
 * click moves a node from one to the other, and two buttons move everything after a question.
 * Answers are queued before the click that asks, since the click does not return before the
 * question is answered. Later tests change the order or the user in the database behind an open
 * window, to see what its write reads again.
 */
#include "orders/SPP_AtrInhalt_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>
#include <optional>

using orders::InhaltTree;
using orders::TFrm_SPP_AtrInhalt;
using testsupport::kind;

namespace {

const QString kAuftrag = QStringLiteral("2024-00001");

// Order 7 (kind 3) of customer 1 with playgrounds 1 (objects 2, 3) and 10 (object 11).
class InhaltFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // At this level a finished order takes no moves; the test of finished orders logs in at 9
        // to get past that.
        dm().GlZugriff = 1;
        auftrag(7, kAuftrag, "1 Aktiv");
        zeile(1, 1, 1, "Stadtpark");
        zeile(2, 1, 2, "Schaukel");
        zeile(3, 1, 2, "Rutsche");
        zeile(10, 10, 1, "Am Teich");
        zeile(11, 10, 3, "Bank");
        testsupport::mitGenannten(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"SuchName", "STADT"}, {"Ort", "Grossheim"}});
        testsupport::zeilenDa(conn(), "VAKO005", {3});   // the executor the window writes into the content
    }
    void auftrag(int lfdnr, const QString& atrNrS, const QString& status) {
        testsupport::mitGenannten(conn(), "VAKO061", core::Record{{"Mandant", 1}, {"LfdNr", lfdnr}, {"AtrNrS", atrNrS}, {"Status", status},
                                                           {"AtrArtKz", 3}, {"AtrJahr", 2024}, {"AtrNr", lfdnr}});
    }
    // A playground's row has its own number as Gruppe and an object's row that of its playground,
    // so number 3 in group 1 is an object of playground 1.
    void zeile(int lfdnr, int gruppe, int art, const QString& name) {
        testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", lfdnr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                           {"ObjektBezeichnung", name}, {"LfdNr_VAKO001", 1}});
    }
    // Playground rows count like object rows.
    int zeilen(const QString& atrNrS = kAuftrag) { return conn().scalar("SELECT COUNT(*) FROM VAKO051 WHERE AtrNrS=?", {atrNrS}).toInt(); }
    // Sends the signal itself, so no mouse position or visible item is needed.
    static void doppelklick(InhaltTree* t, QTreeWidgetItem* it) { emit t->itemDoubleClicked(it, 0); }
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(InhaltFenster, DoubleClicksMoveNodesAndTheTreesFollow) {
    TFrm_SPP_AtrInhalt f(dm(), 3, 2024, 0, 7, 1, 1, 3, {}, kAuftrag, "Hauptuntersuchung");
    auto* quelle = kind<InhaltTree>(f, "ATV_Quelle");
    auto* ziel = kind<InhaltTree>(f, "ATV_Ziel");
    EXPECT_EQ(kind<QLabel>(f, "PAuftrag")->text(), "2024-00001: STADT, Grossheim");
    EXPECT_EQ(kind<QLabel>(f, "lblatrstatus")->text(), "AKTIV");
    ASSERT_EQ(quelle->topLevelItemCount(), 2);
    EXPECT_EQ(quelle->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(quelle->topLevelItem(0)->text(3), "01") << "padded to the digits of the next running number";

    doppelklick(quelle, quelle->topLevelItem(0)->child(0));
    EXPECT_EQ(zeilen(), 2) << "the object brings its playground";
    ASSERT_EQ(ziel->topLevelItemCount(), 1);
    EXPECT_EQ(ziel->topLevelItem(0)->text(3), "0001");
    EXPECT_EQ(quelle->topLevelItem(0)->foreground(0).color(), QColor(Qt::magenta)) << "the rest of playground 1 under a head node";
    EXPECT_TRUE(f.b_modified);

    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnAlleHinzu")->click();
    // Two rows were there; the other object of playground 1, playground 10 and its bench make
    // five.
    EXPECT_EQ(zeilen(), 5);
    EXPECT_EQ(quelle->topLevelItemCount(), 0);

    // Items are fetched anew after each move, because a move changes both trees.
    doppelklick(ziel, ziel->topLevelItem(1)->child(0));
    EXPECT_EQ(zeilen(), 3) << "the only object takes its playground along";

    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnClose")->click();
    EXPECT_EQ(f.result(), 8);
}

TEST_F(InhaltFenster, RemovingEverythingIsAYesNoQuestionAndEnterKeepsTheContent) {
    struct Fall {
        const char* was;
        // Enter takes the default button; ending with five rows as after Nein shows that the
        // default keeps the content.
        std::optional<platform::MsgAnswer> antwort;   // none: Enter
        int zeilenDanach;
    };
    for (const Fall& c : {Fall{"Ja", platform::MsgAnswer::Yes, 0}, Fall{"Nein", platform::MsgAnswer::No, 5}, Fall{"Enter", {}, 5}}) {
        // The window reads the content when it is built, so the table is emptied first.
        conn().execute("DELETE FROM VAKO051");
        TFrm_SPP_AtrInhalt f(dm(), 3, 2024, 0, 7, 1, 1, 3, {}, kAuftrag, "Hauptuntersuchung");
        msgs_.answerNext(platform::MsgAnswer::Yes);
        kind<QPushButton>(f, "BtnAlleHinzu")->click();
        ASSERT_EQ(zeilen(), 5) << c.was;
        if (c.antwort) msgs_.answerNext(*c.antwort);
        else msgs_.pressEnterNext();
        kind<QPushButton>(f, "BtnAlleZurueck")->click();
        EXPECT_EQ(zeilen(), c.zeilenDanach) << c.was;
        EXPECT_EQ(kind<InhaltTree>(f, "ATV_Ziel")->topLevelItemCount(), c.zeilenDanach ? 2 : 0) << c.was;
    }
}

TEST_F(InhaltFenster, AFinishedOrderMovesOnlyForTheHighestLevel) {
    auftrag(8, "2024-00008", "2 Beendet");
    TFrm_SPP_AtrInhalt f(dm(), 3, 2024, 0, 8, 8, 1, 3, {}, "2024-00008", "Hauptuntersuchung");
    EXPECT_FALSE(kind<QWidget>(f, "PHinzu")->isVisibleTo(&f));
    auto* quelle = kind<InhaltTree>(f, "ATV_Quelle");
    // A double click on a playground takes its objects with it, so a move that went through would
    // write three rows.
    doppelklick(quelle, quelle->topLevelItem(0));
    EXPECT_EQ(zeilen("2024-00008"), 0);
    EXPECT_TRUE(msgs_.contains("ist bereits ABGESCHLOSSEN"));

    // logged in at 9, but lowered to 2 meanwhile: the window lets the move go, its write does not
    anmelden(9, 9);
    conn().execute("UPDATE VAKO005 SET Zugriff=? WHERE LfdNr=?", {2, 9});
    // Both refusals use the same text, so the earlier one has to go for the check to mean the
    // second.
    msgs_.clear();
    doppelklick(quelle, quelle->topLevelItem(0));
    EXPECT_EQ(zeilen("2024-00008"), 0);
    EXPECT_TRUE(msgs_.contains("ist bereits ABGESCHLOSSEN"));

    conn().execute("UPDATE VAKO005 SET Zugriff=? WHERE LfdNr=?", {9, 9});
    doppelklick(quelle, quelle->topLevelItem(0));
    EXPECT_EQ(zeilen("2024-00008"), 3);
}

// Closed on another workstation after the window read the order: a move is refused at its write, nothing
// written; left open, the same move goes.
TEST_F(InhaltFenster, AnOrderClosedMeanwhileTakesNoMoreMoves) {
    for (const bool entfernen : {false, true})
        for (const bool geschlossen : {true, false}) {
            SCOPED_TRACE(std::string(entfernen ? "removal" : "addition") + (geschlossen ? ", closed meanwhile" : ", left open"));
            conn().execute("DELETE FROM VAKO051");
            // The status the window reads at its start is 1 in all four runs; the change to 2
            // comes only after that, so the window cannot know it before its write.
            conn().execute("UPDATE VAKO061 SET Status=? WHERE LfdNr=?", {QStringLiteral("1 Aktiv"), 7});
            TFrm_SPP_AtrInhalt f(dm(), 3, 2024, 0, 7, 1, 1, 3, {}, kAuftrag, "Hauptuntersuchung");
            if (entfernen) {
                msgs_.answerNext(platform::MsgAnswer::Yes);
                kind<QPushButton>(f, "BtnAlleHinzu")->click();
            }
            const int vorher = zeilen();
            ASSERT_EQ(vorher, entfernen ? 5 : 0);
            if (geschlossen) conn().execute("UPDATE VAKO061 SET Status=? WHERE LfdNr=?", {QStringLiteral("2 Beendet"), 7});
            msgs_.clear();
            auto* baum = kind<InhaltTree>(f, entfernen ? "ATV_Ziel" : "ATV_Quelle");
            doppelklick(baum, baum->topLevelItem(0));
            if (geschlossen) {
                EXPECT_EQ(zeilen(), vorher);
                EXPECT_TRUE(msgs_.contains("ABGESCHLOSSEN")) << msgs_.texts().join("|").toStdString();
                EXPECT_EQ(kind<QLabel>(f, "lblatrstatus")->text(), "BEENDET") << "the caption follows the status read at the write";
            } else {
                // The addition goes up from 0 and the removal down from 5, so the check only asks
                // for a different count.
                EXPECT_NE(zeilen(), vorher);
                EXPECT_FALSE(msgs_.contains("ABGESCHLOSSEN"));
            }
        }
}

TEST_F(InhaltFenster, AFollowUpOrderOpensWithItsPredecessorsContent) {
    {
        TFrm_SPP_AtrInhalt f(dm(), 3, 2024, 0, 7, 1, 1, 3, {}, kAuftrag, "Hauptuntersuchung");
        auto* quelle = kind<InhaltTree>(f, "ATV_Quelle");
        // Playground 10 with its bench: two rows to be copied.
        doppelklick(quelle, quelle->topLevelItem(1));
    }
    auftrag(9, "2024-00009", "0 Inaktiv");
    // The predecessor is named by its number 7 and its order number, where the other tests pass 0
    // and an empty value. The copy is made while the window is built, as the count is checked
    // without a click.
    TFrm_SPP_AtrInhalt f(dm(), 3, 2024, 7, 9, 9, 1, 3, kAuftrag, "2024-00009", "Hauptuntersuchung");
    EXPECT_EQ(zeilen("2024-00009"), zeilen(kAuftrag));
    EXPECT_EQ(kind<InhaltTree>(f, "ATV_Ziel")->topLevelItemCount(), 1);
    EXPECT_FALSE(kind<QLabel>(f, "PHinweis")->isVisible());
}
