/*
 * Tests the overdue, hints and objects pages of the monitoring form on a playground, an object
 * inside it and one inspection schedule that is a year late. The tests build the form on the
 * seeded rows, pick rows through the form's handlers or the grids, and compare the database, the
 * status menu or the window calls caught in aufrufe_. Which row counts as current runs through the
 * later tests: it decides the object that the menu, the object form and the hint editor work on.
 * Access level and extra rows must be set before the form reads them.
 */
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"
#include "tasks/SPP_Monitoring_Objekte.h"

#include <QAction>
#include <QButtonGroup>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>

using tasks::TFrm_SPP_Monitoring_TMS;
using core::Record;

namespace {

class MonitoringObjekteFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlMenu = "00";
        // The playground is its own group: Gruppe equals its LfdNr, and object 2 joins it with
        // Gruppe 1.
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1},
                                                     {"ObjektBezeichnung", "Platz am See"}, {"LfdNr_VAKO001", 12}});
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 2}, {"Gruppe", 1}, {"ObjektArt", 2},
                                                     {"ObjektBezeichnung", "Wippe"}, {"LfdNr_VAKO001", 12}});
        // overdue for a year, unless the board never computes its date
        testsupport::mitGenannten(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"PruefLfdNr", 2},
                                                     {"PruefArtKZ", "HU"}, {"PruefAbstand", 12}, {"Einheit", "Monat"},
                                                     {"LetztPrf", QDateTime(QDate::currentDate().addYears(-2), QTime(0, 0))}});
        // Answers each window call with Accepted, so the form goes on as it does after a confirmed
        // dialog.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            core::WindowResult r;
            r.code = core::WindowResult::Accepted;
            return r;
        });
    }
    void TearDown() override {
        // The lambda holds this, so it must not outlive the fixture.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // Collects the codes of the entries that can be clicked; entries without data, as a separator
    // would be, are left out.
    QList<int> aktiv(QMenu* m) {
        QList<int> codes;
        for (QAction* a : m->actions())
            if (a->data().isValid() && a->isEnabled()) codes << a->data().toInt();
        return codes;
    }
    // Dereferences the result directly, so nr must name an existing VAKO010 row.
    db::Row objekt(int nr) { return *conn().first("SELECT * FROM VAKO010 WHERE LfdNr=?", {nr}); }
    int karte() { return conn().scalar("SELECT COUNT(*) FROM VAKO011").toInt(); }
    QList<core::WindowCall> aufrufe_;
    platform::ScriptedMessages msgs_;
};

TEST_F(MonitoringObjekteFenster, OpeningCompletesTheScheduleForAnyUser) {
    dm().GlZugriff = 1;
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    EXPECT_FALSE(f.findChild<QTabWidget*>("PageControl1")->isTabVisible(tasks::SeiteUeber));
    // SetUp leaves NextPrf out, so the date must come from opening the form: last inspected two
    // years ago plus 12 months gives one year ago. The overdue tab being hidden at level 1 does
    // not stop this.
    const db::Row r = *conn().first("SELECT NextPrf FROM VAKO017 WHERE LfdNr=1");
    EXPECT_EQ(r.date("NextPrf"), QDate::currentDate().addYears(-1));
}

TEST_F(MonitoringObjekteFenster, RightClickOnTheOverduePageRemovesThePlayground) {
    dm().GlZugriff = 99;
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteUeber);
    ASSERT_EQ(f.ueberModell()->total(), 1);
    f.objektGewaehlt(f.ueberModell(), 0);
    QMenu* m = f.statusMenue();
    ASSERT_NE(m, nullptr);
    // An object without a status date offers codes 5 and 6; once removed by code 5 it offers 2 and
    // 4 below.
    EXPECT_EQ(aktiv(m), (QList<int>{5, 6}));

    // Refused: neither the record nor the VAKO011 log may change, and the user is told so.
    msgs_.answerNext(platform::MsgAnswer::No);
    f.Aend_ObjStatus(5);
    EXPECT_TRUE(objekt(1).isNull("EntferntDat"));
    EXPECT_EQ(karte(), 0);
    EXPECT_EQ(msgs_.texts().last(), tasks::kKeineAenderung);

    // No answer is queued this time, and the change goes through on the scripted default.
    msgs_.clear();
    f.Aend_ObjStatus(5);
    EXPECT_EQ(objekt(1).date("EntferntDat"), QDate::currentDate());
    const db::Row k = *conn().first("SELECT Text FROM VAKO011");
    EXPECT_TRUE(k.str("Text").startsWith(">Entfernt< " + QDate::currentDate().toString("dd.MM.yyyy")));
    EXPECT_TRUE(k.str("Text").endsWith(" Platz am See"));
    EXPECT_TRUE(msgs_.contains("wurde wunschgemäß geändert!"));
    // the menu reads the record anew
    f.objektGewaehlt(f.ueberModell(), 0);
    EXPECT_EQ(aktiv(f.statusMenue()), (QList<int>{2, 4}));
}

TEST_F(MonitoringObjekteFenster, OverduePageFollowsTheKindGrid) {
    // This row has no ArtLfdNr and stands for the group; the three rows after it are the kinds 0,
    // 1 and 2 that the grid lists.
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 50}, {"Gruppe", 50}, {"SA", "FI"},
                                                 {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "AUFTRAGSART"}});
    int lfd = 51;
    for (auto [nr, code] : {std::pair{0, "HU"}, {1, "QU"}, {2, "RK"}})
        testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", lfd++}, {"Gruppe", 50}, {"SA", "FI"},
                                                     {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", nr}, {"ArtNr", code}});
    dm().GlZugriff = 99;
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteUeber);
    ASSERT_EQ(f.ueberModell()->total(), 1);
    // Searches from row 1, so row 0 never matches, and compares the kind number as text; -1 means
    // the kind is not listed.
    const auto zeileVon = [&](int art) {
        for (int i = 1; i < f.prfArten().count(); ++i)
            if (f.prfArten().zeile(i).nr == QString::number(art)) return i;
        return -1;
    };
    // kind 0 off: the entry of kind 2 stays
    f.SGPrfArtenDblClick(zeileVon(0));
    // The schedule has PruefLfdNr 2 but the code HU, which belongs to kind 0 in the list; that it
    // stays shows the filter goes by the number and not by the code.
    EXPECT_EQ(f.ueberModell()->total(), 1);
    // kind 2 off as well: only kind 1 is chosen
    f.SGPrfArtenDblClick(zeileVon(2));
    EXPECT_EQ(f.ueberModell()->total(), 0);
    // every kind off lists every kind
    f.SGPrfArtenDblClick(zeileVon(1));
    EXPECT_EQ(f.ueberModell()->total(), 1);
}

TEST_F(MonitoringObjekteFenster, HintsPageOpensTheHintEditorForTheSelectedRow) {
    testsupport::mitGenannten(conn(), "VAKO014", Record{{"Mandant", 1}, {"LfdNr", 1}, {"SA_1", "2"}, {"SA_2", "Hinweis_Befund"},
                                                 {"Einstellung", "Kette prüfen"}});
    // SA_1 carries the object number as text, and abc cannot be read as one.
    testsupport::mitGenannten(conn(), "VAKO014", Record{{"Mandant", 1}, {"LfdNr", 2}, {"SA_1", "abc"}, {"SA_2", "Hinweis_Befund"},
                                                 {"Einstellung", "wer?"}});
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteHinweis);
    ASSERT_EQ(f.hinweisModell()->total(), 2);
    f.hinweisBearbeiten();
    EXPECT_EQ(msgs_.texts().last(), tasks::kKeineMitteilung);
    EXPECT_TRUE(aufrufe_.isEmpty());
    f.hinweisGewaehlt(1);   // no number: no object
    EXPECT_EQ(msgs_.texts().last(), tasks::kHinweisNummerFehler);
    f.hinweisGewaehlt(0);
    f.hinweisBearbeiten();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_HinweisVw");
    // Object number, hint text, then object and playground name joined by a line break.
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{2, "Kette prüfen", "Wippe\r\nPlatz am See"}));
}

TEST_F(MonitoringObjekteFenster, ObjectsPageListsByStatusAndOpensTheObjectForm) {
    // Marks object 2 as removed today; button 3 of RGStatus then leaves only that row.
    conn().execute("UPDATE VAKO010 SET Dauer_Entf=9, EntferntDat=? WHERE LfdNr=?", {QDate::currentDate(), 2});
    TFrm_SPP_Monitoring_TMS f(dm(), 5, 0, 0, 0, 0);
    f.show();
    ASSERT_EQ(f.aktiveSeite(), tasks::SeiteObjekte);
    EXPECT_EQ(f.objekteModell()->total(), 2);
    f.findChild<QButtonGroup*>("RGStatus")->button(3)->click();
    ASSERT_EQ(f.objekteModell()->total(), 1);
    // every title sorts in the database
    dm().GlZugriff = 99;
    // Fills the overdue list directly, so both models have rows to sort.
    f.Ausgabe_Faellige();
    ASSERT_EQ(f.ueberModell()->total(), 1);
    // A title bound to a field the query does not know would show up as an SQL error in lastError,
    // so each column of both models is sorted once.
    for (core::GridModel* m : {f.objekteModell(), f.ueberModell()})
        for (int c = 0; c < m->columnCount(); ++c) {
            m->sort(c, Qt::DescendingOrder);
            EXPECT_TRUE(m->lastError().isEmpty()) << m->columns().at(c).field.toStdString() << m->lastError().toStdString();
        }
    f.objektGewaehlt(f.objekteModell(), 0);
    f.findChild<QPushButton*>("wwDBNavigator1Objekt")->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_Objekte_2");
    EXPECT_EQ(aufrufe_[0].args.value(1).toInt(), 2);
    EXPECT_TRUE(aufrufe_[0].args.value(6).toBool());   // the removed objects' view
}

// "Objekt-Vw" serves the row the page shows as current: the one read first, the one clicked, and after
// the object form the one edited; the hints page marks none until a hint is clicked.
TEST_F(MonitoringObjekteFenster, ObjectFormOpensForTheRowShownCurrentAndComesBackToIt) {
    testsupport::mitGenannten(conn(), "VAKO014", Record{{"Mandant", 1}, {"LfdNr", 1}, {"SA_1", "2"}, {"SA_2", "Hinweis_Befund"},
                                                 {"Einstellung", "Kette prüfen"}});
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    auto* objektVw = f.findChild<QPushButton*>("wwDBNavigator1Objekt");
    f.setSeite(tasks::SeiteHinweis);
    // Leaves object 2 chosen, so the next page, whose first row is object 1, can show whether it
    // carries over.
    f.hinweisGewaehlt(0);   // object 2

    f.setSeite(tasks::SeiteObjekte);
    auto* grid = f.findChild<QTableView*>("wwDBGridObj");
    ASSERT_EQ(f.objekteModell()->total(), 2);
    ASSERT_EQ(grid->currentIndex().row(), 0);
    ASSERT_EQ(f.objekteModell()->row(0).toInt("LfdNr"), 1);
    objektVw->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].args.value(1).toInt(), 1) << "the row shown current, not the hint's object";

    testsupport::klickeZeile(grid, 1);
    objektVw->click();
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(aufrufe_[1].args.value(1).toInt(), 2);
    EXPECT_EQ(grid->currentIndex().row(), 1) << "the object edited stays current";
    // Pressed again without a new click: the row must still be current after the form returned.
    objektVw->click();
    ASSERT_EQ(aufrufe_.size(), 3);
    EXPECT_EQ(aufrufe_[2].args.value(1).toInt(), 2);

    f.setSeite(tasks::SeiteMaengel);
    objektVw->click();
    EXPECT_EQ(aufrufe_.size(), 3) << "no finding clicked: not the object of the page before";
    // Passing through the objects page makes an object current there before the hints page is
    // entered again.
    f.setSeite(tasks::SeiteObjekte);
    f.setSeite(tasks::SeiteHinweis);
    objektVw->click();
    EXPECT_EQ(aufrufe_.size(), 3) << "no hint clicked: no hint editor for the object of the page before";
    EXPECT_TRUE(msgs_.texts().last().contains("Es ist noch kein Objekt eindeutig markiert"));

    // a hint reached with the arrow keys is the one its editor opens for
    testsupport::mitGenannten(conn(), "VAKO014", Record{{"Mandant", 1}, {"LfdNr", 2}, {"SA_1", "1"}, {"SA_2", "Hinweis_Befund"},
                                                 {"Einstellung", "Sand fehlt"}});
    // The hint was inserted behind the form's back, so the list has to be read again.
    f.Start_Suche();
    auto* hinweise = f.findChild<QTableView*>("ADVSGMitteilung");
    ASSERT_EQ(f.hinweisModell()->total(), 2);
    testsupport::klickeZeile(hinweise, 0);
    // Row 0 is now the new hint for object 1, so Down lands on the hint for object 2.
    testsupport::taste(hinweise, Qt::Key_Down);
    objektVw->click();
    ASSERT_EQ(aufrufe_.size(), 4);
    EXPECT_EQ(aufrufe_[3].className, "TFrm_HinweisVw");
    EXPECT_EQ(aufrufe_[3].args.value(0).toInt(), 2);
    EXPECT_EQ(aufrufe_[3].args.value(1).toString(), "Kette prüfen");
}

} // namespace
