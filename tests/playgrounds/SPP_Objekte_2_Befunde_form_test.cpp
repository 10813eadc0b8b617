/*
 * Drives the findings and tasks pages as a user would, with the window registry and message box
 * replaced by test doubles. A click or double-click builds an editor call, which the recorder
 * stores and answers at once. The tests then compare the stored arguments, the rows in the grid,
 * the count of change notices and the messages. What a page does after an editor closes depends on
 * the values in the answer, so a test sets those before it triggers the call.
 */
#include "playgrounds/SPP_Objekte_2_Befunde_form.h"

#include "SPP_Objekte_2_Befunde_fixture.h"
#include "core/DataModule.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

using namespace playgrounds;
using testsupport::kind;

namespace {

// The recorder lambda captures this fixture and reads its fields when a page opens an editor. A
// test steers the next call through ergebnis_ and antwort_, and both keep their values until they
// are set again.
class BefundSeiten : public befundtest::BefundDaten {
protected:
    void SetUp() override {
        BefundDaten::SetUp();
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            // Runs while the page still waits for the editor, so a row written here is in the
            // database before the page decides whether to reload.
            if (antwort_) antwort_();
            // The window is accepted every time; what differs between a saved and an unsaved
            // editor is the content of ergebnis_.
            return core::WindowResult{core::WindowResult::Accepted, ergebnis_};
        });
    }
    void TearDown() override {
        // The recorder holds a pointer to this fixture, so it must be gone before the fixture is
        // destroyed.
        core::WindowRegistry::setRecorder({});
        BefundDaten::TearDown();
    }
    static QList<int> zeilen(const QTableView* v) {
        QList<int> out;
        // Column 7 of the findings grid carries the finding number; a change in the column order
        // breaks this helper.
        for (int r = 0; r < v->model()->rowCount(); ++r) out << v->model()->index(r, 7).data().toInt();
        return out;
    }
    static void doppelklick(QTableView* v, int row) { emit v->doubleClicked(v->model()->index(row, 0)); }

    QList<core::WindowCall> aufrufe_;
    QVariantMap ergebnis_;
    std::function<void()> antwort_;
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(BefundSeiten, DoubleClickOpensTheFindingEditorAndASavedFindingReloads) {
    BefundeSeite seite(dm());
    int geaendert = 0;
    seite.satzGeaendert = [&] { ++geaendert; };
    seite.zeige(bezug(11, 2));
    auto* grid = kind<QTableView>(seite, "AdvTMSG020");
    // Object 11 starts with citizen report 103 and inspection finding 102, so the filter click
    // below has something to remove.
    ASSERT_EQ(zeilen(grid), (QList<int>{103, 102}));
    kind<QRadioButton>(seite, "RGBefundArt1")->click();   // "nur Prüf-Befunde"
    ASSERT_EQ(zeilen(grid), (QList<int>{102}));

    ergebnis_ = {{"b_Befund", true}};
    antwort_ = [&] { befund(conn(), 110, 11, 2, "HU", 2, 2, "2024-08-01"); };   // the editor saves a finding
    // With the filter on, row 0 is finding 102. After the reload 110 takes row 0, so the grid has
    // to look 102 up again and select row 1.
    doppelklick(grid, 0);
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_Befunde");
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{"B", "I", "10", "11", "102", "Spielplatz Nord", "Schaukel", "SP-11", "", 2, true}));
    EXPECT_EQ(zeilen(grid), (QList<int>{110, 102})) << "reloaded, newest first";
    EXPECT_EQ(grid->currentIndex().row(), 1) << "on the finding edited";
    EXPECT_EQ(geaendert, 1);
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
}

TEST_F(BefundSeiten, CitizenReportAndUnsavedRecord) {
    BefundeSeite seite(dm());
    int geaendert = 0;
    seite.satzGeaendert = [&] { ++geaendert; };
    seite.zeige(bezug(10, 1));
    auto* grid = kind<QTableView>(seite, "AdvTMSG020");
    const QList<int> vorher = zeilen(grid);
    // Report 111 is in the table from the first call on, although that call reports nothing saved.
    // The list must therefore stay as it was until the second call answers b_Befund.
    antwort_ = [&] { befund(conn(), 111, 10, 1, "BM", 3, 3, "2024-09-01"); };
    ergebnis_ = {};   // closed without saving: the row written behind its back is not read yet
    seite.buerger();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_FehlerMeldung");
    EXPECT_EQ(aufrufe_[0].args.mid(0, 5), (QVariantList{"M", "M", "10", "10", "100"}));
    EXPECT_EQ(zeilen(grid), vorher);
    EXPECT_EQ(geaendert, 0);

    antwort_ = {};
    ergebnis_ = {{"b_Befund", true}};   // a report saved: list and record header are read again
    seite.buerger();
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(zeilen(grid), QList<int>{111} + vorher) << "newest first";
    EXPECT_EQ(geaendert, 1);

    // An empty reference stands for a record without a number. The button then shows the hint and
    // opens no editor, so the call count stays at 2.
    seite.zeige(ObjektBezug{});   // a record being made
    kind<QPushButton>(seite, "BtnBefund")->click();
    EXPECT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(msgs_.texts(), QStringList{kNeuaufbauHinweis});
}

TEST_F(BefundSeiten, TaskEditorFromTheTasksPage) {
    aufgabe(2, 11, 102, "2024-10-01");
    AufgabenSeite seite(dm());
    int geaendert = 0;
    seite.satzGeaendert = [&] { ++geaendert; };
    seite.zeige(bezug(11, 2));
    EXPECT_TRUE(kind<QRadioButton>(seite, "RGSortAufgaben2")->isChecked()) << "\"Alle\"";
    auto* grid = kind<QTableView>(seite, "wwDBG040");
    ASSERT_EQ(grid->model()->rowCount(), 1);

    // The task editor reports a change under b_aend, where the finding editors use b_Befund.
    ergebnis_ = {{"b_aend", true}};
    doppelklick(grid, 0);
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_Aufgaben");
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{"M", "", 10, 0, 11, 102, 2}));
    EXPECT_EQ(geaendert, 1);

    // Task 2 has no completion date, so this choice empties the grid. The button below must work
    // without a current row and passes 0 for finding and task.
    kind<QRadioButton>(seite, "RGSortAufgaben1")->click();   // "Erledigte"
    EXPECT_EQ(grid->model()->rowCount(), 0);
    ergebnis_ = {};
    kind<QPushButton>(seite, "BtnAufgaben")->click();   // a new task of the record
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(aufrufe_[1].args, (QVariantList{"M", "", 10, 0, 11, 0, 0}));
    EXPECT_EQ(geaendert, 1);
}
