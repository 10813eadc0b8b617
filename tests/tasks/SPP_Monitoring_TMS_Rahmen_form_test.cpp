/*
 * Drives the monitoring board through its widgets and checks what it shows, what it opens and what
 * it leaves in the shared data module. A test seeds rows on top of the fixture, builds the form,
 * shows it, picks a page and then clicks, types or emits view signals. Windows the board opens
 * arrive at a recorder, which notes the call and returns a result in place of the window. Some
 * tests let that recorder change the database first, as an editor would on saving, and then check
 * that the list was read again and the right row is current. Globals and recorder therefore have
 * to be set before the action that uses them.
 */
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QFont>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <gtest/gtest.h>

using tasks::TFrm_SPP_Monitoring_TMS;
using testsupport::kind;

namespace {

// Playground 1 of customer 12 with object 2; finding 7 on it linked to task 30; task 31 due earlier.
class BoardRahmen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would run on a half-made fixture.
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlMenu = "00";
        using core::Record;
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 12}, {"SuchName", "STADT"}, {"Name1", "Stadt"}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1},
                                                     {"TreeTitle", "Platz"}, {"LfdNr_VAKO001", 12}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 2}, {"Gruppe", 1}, {"ObjektArt", 2},
                                                     {"TreeTitle", "Wippe"}, {"LfdNr_VAKO001", 12}});
        core::insertRecord(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2},
                                                     {"Letzt_FK", 5}, {"ErstDat", QDateTime::currentDateTime()}});
        // The numbers run against the due dates: task 30 is due on 20 June and carries finding 7,
        // task 31 is due on 10 June and carries none. Sorting by Termin thus gives 31, 30, which
        // an order by number cannot produce.
        for (auto [nr, termin] : {std::pair{30, 20}, {31, 10}})
            core::insertRecord(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1},
                                                         {"LfdNr_VAKO001", 12}, {"LfdNr_VAKO020", nr == 30 ? 7 : 0}, {"Datum", QDate::currentDate()},
                                                         {"Termin", QDate(2025, 6, termin)}, {"TreeTitle", "Wippe"}});
        // This link row is what the defects list reads its task number from: once it is deleted
        // the list shows 0, although task 30 still names finding 7.
        core::insertRecord(conn(), "VAKO042", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 7}, {"LfdNr_VAKO040", 30},
                                                     {"LfdNr_VAKO010", 2}});
        // A default result stands for a window that reported nothing; tests that need an accepted
        // editor install their own recorder over this one.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            return core::WindowResult{};
        });
    }
    void TearDown() override {
        // The recorder holds this fixture's pointer while the registry is static, so it must go
        // before the fixture does; a later call would otherwise write into a dead list.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // Names and values run in parallel. An unknown name gives index -1, for which value() returns
    // an empty QVariant, so toInt() reads 0: an expected 0 cannot tell a missing argument from a
    // zero one.
    QVariant arg(const core::WindowCall& c, const char* name) { return c.args.value(c.argNames.indexOf(name)); }
    // Calls in the order they came. The framework builds a new fixture for each test, so the list
    // starts empty there but grows across loops within one test.
    QList<core::WindowCall> aufrufe_;
    platform::ScriptedMessages msgs_;
};

TEST_F(BoardRahmen, TitleClicksSortTheTaskListAndMarkTheTitle) {
    // With 2, 1, 2 the board comes up on the open tasks, so no page switch is needed here.
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    ASSERT_EQ(f.aufgabenModell()->total(), 2);
    auto* grid = kind<QTableView>(f, "wwDBGridA");
    const int termin = 4;
    // Pins the column index used below to its field, so a changed column order fails here and not
    // as a puzzling sort result.
    ASSERT_EQ(f.aufgabenModell()->columns().at(termin).field, "Termin");
    const auto liste = [&] { return QList<int>{f.aufgabenModell()->row(0).toInt("lfdnrA"), f.aufgabenModell()->row(1).toInt("lfdnrA")}; };

    // Emitting the signal runs the board's own title handling without a mouse event on the header.
    emit grid->horizontalHeader()->sectionClicked(termin);
    EXPECT_EQ(f.sortierung().Sort_Feld, "TERMIN");
    EXPECT_EQ(liste(), (QList<int>{31, 30}));
    const QAbstractItemModel* m = grid->model();
    EXPECT_EQ(m->headerData(termin, Qt::Horizontal, Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    EXPECT_TRUE(m->headerData(termin, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
    // An invalid font for column 0 shows that the bold mark belongs to the sorted title and is not
    // simply the header's look.
    EXPECT_FALSE(m->headerData(0, Qt::Horizontal, Qt::FontRole).isValid());

    emit grid->horizontalHeader()->sectionClicked(termin);   // the same title: the other way
    EXPECT_EQ(liste(), (QList<int>{30, 31}));
    EXPECT_EQ(f.aufgabenModell()->sortColumn(), -1) << "the database order of the page, not the model's own sort";
}

TEST_F(BoardRahmen, AufgButtonOnTheDefectsPageOpensTheFindingsTask) {
    TFrm_SPP_Monitoring_TMS f(dm(), 1, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteMaengel);
    ASSERT_EQ(f.befundModell()->total(), 1);
    auto* baum = kind<QTableView>(f, "ATV_Befunde");
    // Emitting clicked does not by itself move the view's current index; the finding is marked by
    // what the board does on the signal.
    emit baum->clicked(f.befundModell()->index(0, 0));
    kind<QPushButton>(f, "BtnAufgabe")->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_Aufgaben");
    // The row clicked is the finding, yet the call carries three numbers: task 30 from the link
    // row, object 2 and finding 7.
    EXPECT_EQ(arg(aufrufe_[0], "u_lfdnr040").toInt(), 30);
    EXPECT_EQ(arg(aufrufe_[0], "u_lfdnr010").toInt(), 2);
    EXPECT_EQ(arg(aufrufe_[0], "u_lfdnr020").toInt(), 7);
    // The path text joins the titles of playground 1 and object 2.
    EXPECT_EQ(dm().paths.VuString4, "Platz: Wippe");
}

// The task editor opened by "Aufg" from a finding detaches the finding: the defects list shows it so.
TEST_F(BoardRahmen, TheDefectsListShowsTheTaskLinkTheTaskEditorLeft) {
    // The link is deleted while the call is still running, so the board can only learn of it by
    // reading the list again after the return.
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        aufrufe_ << c;
        conn().execute("DELETE FROM VAKO042 WHERE LfdNr_VAKO020=?", {7});
        return core::WindowResult{core::WindowResult::Accepted, {}};
    });
    TFrm_SPP_Monitoring_TMS f(dm(), 1, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteMaengel);
    ASSERT_EQ(f.befundModell()->total(), 1);
    // Proves that the link was shown before, so that the 0 further down is a change and not the
    // starting state.
    ASSERT_EQ(f.befundModell()->row(0).toInt("LfdNr_VAKO040"), 30);
    auto* befunde = kind<QTableView>(f, "ATV_Befunde");
    testsupport::klickeZeile(befunde, 0);
    kind<QPushButton>(f, "BtnAufgabe")->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(f.befundModell()->row(0).toInt("LfdNr_VAKO040"), 0);
    EXPECT_EQ(befunde->currentIndex().row(), 0);
}

TEST_F(BoardRahmen, ObjectFormGetsTheCustomerInTenantMode) {
    // Both values are set before the form is built: tenant mode on, and customer 12 as the chosen
    // one, whose SuchName and Name1 are expected in the path strings below.
    dm().GlMandSys = 1;
    dm().GlLfdNr001 = 12;
    TFrm_SPP_Monitoring_TMS f(dm(), 1, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteMaengel);
    kind<QPushButton>(f, "wwDBNavigator1Objekt")->click();
    EXPECT_TRUE(aufrufe_.isEmpty()) << "no object marked yet";
    EXPECT_TRUE(msgs_.contains("Es ist noch kein Objekt eindeutig markiert"));
    emit kind<QTableView>(f, "ATV_Befunde")->clicked(f.befundModell()->index(0, 0));
    kind<QPushButton>(f, "wwDBNavigator1Objekt")->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_Objekte_2");
    EXPECT_EQ(arg(aufrufe_[0], "obj_nr").toInt(), 2);
    EXPECT_EQ(dm().paths.VuString2, "STADT");
    EXPECT_EQ(dm().paths.VuString3, "Stadt");
    // Choosing another class must drop the mark along with the old list; otherwise the button
    // would open object 2 again and the count would rise to 2.
    kind<QRadioButton>(f, "RGOrdnungsNr4")->click();
    kind<QPushButton>(f, "wwDBNavigator1Objekt")->click();
    EXPECT_EQ(aufrufe_.size(), 1) << "a new class forgets the marked object";
}


TEST_F(BoardRahmen, EveryTitleOfTheDefectsListSortsInTheDatabase) {
    TFrm_SPP_Monitoring_TMS f(dm(), 1, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteMaengel);
    core::GridModel* m = f.befundModell();
    ASSERT_EQ(m->total(), 1);
    // Sorting runs in the database, so a column whose field cannot be ordered by shows up in
    // lastError(). With one finding the order itself cannot be checked, only that the query works
    // and still returns the row.
    for (int c = 0; c < m->columnCount(); ++c)
        for (Qt::SortOrder o : {Qt::AscendingOrder, Qt::DescendingOrder}) {
            kind<QTableView>(f, "ATV_Befunde")->sortByColumn(c, o);
            EXPECT_TRUE(m->lastError().isEmpty()) << m->columns().at(c).field.toStdString() << m->lastError().toStdString();
            EXPECT_EQ(m->rowCount(), 1) << m->columns().at(c).field.toStdString();
        }
}

// Back from the object form, the task or finding the user had clicked is still the current row.
TEST_F(BoardRahmen, TheRowClickedStaysCurrentAfterTheObjectForm) {
    // Gives the defects list a second row. Row 1 is the one clicked below, because a reload that
    // falls back to row 0 would go unnoticed with a single row.
    core::insertRecord(conn(), "VAKO020", core::Record{{"Mandant", 1}, {"LfdNr", 8}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2},
                                                       {"Letzt_FK", 5}, {"ErstDat", QDateTime::currentDateTime()}});
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    auto* objektVw = kind<QPushButton>(f, "wwDBNavigator1Objekt");
    struct Fall {
        int seite;
        const char* liste;
    };
    for (const Fall& c : {Fall{tasks::SeiteAufgaben, "wwDBGridA"}, Fall{tasks::SeiteMaengel, "ATV_Befunde"}}) {
        SCOPED_TRACE(c.liste);
        f.setSeite(c.seite);
        auto* grid = kind<QTableView>(f, c.liste);
        ASSERT_EQ(grid->model()->rowCount(), 2);
        testsupport::klickeZeile(grid, 1);
        // The call list is not cleared between the two pages, so the check counts from here.
        const int vorher = int(aufrufe_.size());
        objektVw->click();
        ASSERT_EQ(int(aufrufe_.size()), vorher + 1);
        EXPECT_EQ(aufrufe_.last().className, "TFrm_SPP_Objekte_2");
        EXPECT_EQ(grid->currentIndex().row(), 1);
    }
}

// A row reached with the arrow keys is the marked one, as a clicked row is: "Objekt-Vw" opens its object.
TEST_F(BoardRahmen, ARowReachedWithTheKeysIsTheMarkedOne) {
    core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 3}, {"Gruppe", 1}, {"ObjektArt", 2},
                                                       {"TreeTitle", "Rutsche"}, {"LfdNr_VAKO001", 12}});
    core::insertRecord(conn(), "VAKO020", core::Record{{"Mandant", 1}, {"LfdNr", 8}, {"LfdNr_VAKO010", 3}, {"ObjektArt", 2},
                                                       {"Letzt_FK", 5}, {"ErstDat", QDateTime::currentDateTime()}});
    // Moves task 31 to object 3, as finding 8 is. The two rows of either list now lead to
    // different objects, so the number passed on tells which row was marked.
    conn().execute("UPDATE VAKO040 SET LfdNr_VAKO010=? WHERE LfdNr=?", {3, 31});
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    auto* objektVw = kind<QPushButton>(f, "wwDBNavigator1Objekt");
    struct Fall {
        int seite;
        const char* liste;
        core::GridModel* modell;
        const char* objektFeld;
    };
    for (const Fall& c : {Fall{tasks::SeiteAufgaben, "wwDBGridA", f.aufgabenModell(), "LfdNr_VAKO010"},
                          Fall{tasks::SeiteMaengel, "ATV_Befunde", f.befundModell(), "LfdNr_VAKO010"}}) {
        SCOPED_TRACE(c.liste);
        f.setSeite(c.seite);
        auto* grid = kind<QTableView>(f, c.liste);
        ASSERT_EQ(c.modell->rowCount(), 2);
        // The click marks row 0 first; only the key press after it can make row 1 the marked one.
        testsupport::klickeZeile(grid, 0);
        testsupport::taste(grid, Qt::Key_Down);
        ASSERT_EQ(grid->currentIndex().row(), 1);
        const int vorher = int(aufrufe_.size());
        objektVw->click();
        ASSERT_EQ(int(aufrufe_.size()), vorher + 1);
        // The expected object is read from the model's second row, so the test does not depend on
        // the order the list comes in.
        EXPECT_EQ(arg(aufrufe_.last(), "obj_nr").toInt(), c.modell->row(1).toInt(c.objektFeld));
        EXPECT_NE(c.modell->row(0).toInt(c.objektFeld), c.modell->row(1).toInt(c.objektFeld));
    }
}

// An editor that moves its row in the list's order: the board comes back on the row edited, as stored.
TEST_F(BoardRahmen, TheRowAnEditorMovedStaysTheCurrentRow) {
    core::insertRecord(conn(), "VAKO020", core::Record{{"Mandant", 1}, {"LfdNr", 8}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2},
                                                       {"Fehlerklasse", 3}, {"Letzt_FK", 5}, {"ErstDat", QDateTime::currentDateTime()}});
    // Finding 8 has class 3 and finding 7 now class 4, giving 8, 7 in ascending order. The
    // recorder later raises finding 8 to 6, which turns the list into 7, 8.
    conn().execute("UPDATE VAKO020 SET Fehlerklasse=? WHERE LfdNr=?", {4, 7});
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        aufrufe_ << c;
        core::WindowResult r;
        r.code = core::WindowResult::Accepted;
        // Moves task 31 from 10 to 30 June, past task 30 on 20 June, so the edited row goes from
        // first to second.
        if (c.className == "TFrm_Aufgaben") conn().execute("UPDATE VAKO040 SET Termin=? WHERE LfdNr=?", {QDate(2025, 6, 30), 31});
        if (c.className == "TFrm_SPP_Befunde") {
            conn().execute("UPDATE VAKO020 SET Fehlerklasse=? WHERE LfdNr=?", {6, 8});
            r.fields.insert("b_Befund", true);
        }
        return r;
    });
    TFrm_SPP_Monitoring_TMS f(dm(), 2, 1, 2, 0, 0);
    f.show();
    auto* tasksGrid = kind<QTableView>(f, "wwDBGridA");
    emit tasksGrid->horizontalHeader()->sectionClicked(4);   // by Termin: 31 before 30
    ASSERT_EQ(f.aufgabenModell()->row(0).toInt("lfdnrA"), 31);
    testsupport::klickeZeile(tasksGrid, 0);
    testsupport::taste(tasksGrid, Qt::Key_Return);
    ASSERT_EQ(aufrufe_.size(), 1);
    // Asserted before the current row is checked: if the list had not been sorted again, row 1
    // would be the wrong task and the next check would mean nothing.
    ASSERT_EQ(f.aufgabenModell()->row(1).toInt("lfdnrA"), 31);
    EXPECT_EQ(tasksGrid->currentIndex().row(), 1) << "the task edited, now after the other";
    EXPECT_EQ(f.aufgabenModell()->row(1).date("Termin"), QDate(2025, 6, 30));

    f.setSeite(tasks::SeiteMaengel);
    auto* befunde = kind<QTableView>(f, "ATV_Befunde");
    befunde->sortByColumn(6, Qt::AscendingOrder);   // FK: 8 (3) before 7 (4)
    ASSERT_EQ(f.befundModell()->total(), 2);
    ASSERT_EQ(f.befundModell()->row(0).toInt("LfdNr"), 8);
    testsupport::klickeZeile(befunde, 0);
    testsupport::taste(befunde, Qt::Key_Return);
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(aufrufe_[1].className, "TFrm_SPP_Befunde");
    ASSERT_EQ(f.befundModell()->row(1).toInt("LfdNr"), 8);
    EXPECT_EQ(befunde->currentIndex().row(), 1) << "the finding edited, now after the other";
    // Row 1 is finding 8, which has no link to a task; finding 7 has one, and a linked finding is
    // turned away instead of opening the completion form.
    f.fraglicherBefund(1);
    ASSERT_EQ(aufrufe_.size(), 3);
    EXPECT_EQ(aufrufe_[2].className, "TFrm_SPP_Befund_Erl");
    EXPECT_EQ(befunde->currentIndex().row(), 1) << "the finding made questionable stays current";
}

} // namespace
