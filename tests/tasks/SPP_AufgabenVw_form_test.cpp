/*
 * Checks the overview window that shows either tasks or findings, depending on the mode chosen
 * first. The tests click the selection groups as a user would, read the resulting rows from the
 * model and then open a row or print. Editors and reports are not really opened: a recorder
 * collects the window calls, whose class names and arguments are compared. Opening a row also sets
 * global values in the data module, which are checked alongside.
 */
#include "tasks/SPP_AufgabenVw_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/SchreibPruefung.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using tasks::TFrm_SPP_AufgabenVw;
using testsupport::kind;

namespace {

// Playground 100 with object 1: an open task 30, a task 31 done today with class 3 as result, and a
// finding 7; task 32 names object 9, which is gone.
class AufgabenVwFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        using core::Record;
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 100}, {"Gruppe", 100}, {"ObjektArt", 1},
                                                     {"TreeTitle", "Platz"}, {"ObjektBezeichnung", "Platz"}, {"ObjektStandort", "Am Bach"}});
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 100}, {"ObjektArt", 2},
                                                     {"TreeTitle", "Wippe"}, {"ObjektBezeichnung", "Wippe"}, {"ObjektIdNr", "W-1"}});
        // Linked to object 1 and dated now. Its Befund_Art "H" decides which choice in RG_Prf_Art
        // finds it.
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 1}, {"ObjektArt", 2},
                                                     {"Befund_Art", "H"}, {"Fehlerklasse", 3}, {"Kurztext", "Kette lose"},
                                                     {"Prf_Datum", QDateTime::currentDateTime()}});
        // No Erledigt date, so the task counts as open; it also names finding 7.
        testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", 30}, {"LfdNr_VAKO010", 1}, {"LfdNr_VAKO020", 7},
                                                     {"Kurztext", "Kette tauschen"}, {"Name", "A"}});
        testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", 31}, {"LfdNr_VAKO010", 1}, {"Ergebnis", 3},
                                                     {"Erledigt", QDate::currentDate()}, {"Name", "B"}});
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
        // A fixed text and not the real date, so that the arguments handed to the finding editor
        // can be compared literally.
        dm().GlHeute = "12.12.2026";
    }
    void TearDown() override {
        // The recorder refers to this fixture and must not outlast it.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // A click and not setChecked, because Qt sends no clicked signal for a button checked by code.
    static void waehle(QWidget& f, const char* gruppe, int id) { kind<QButtonGroup>(f, gruppe)->button(id)->click(); }
    // Loads the remaining rows first, as the model may hold just a part of them. The numbers come
    // back in the order shown, so the comparisons test the sorting as well.
    QList<int> zeilen(TFrm_SPP_AufgabenVw& f, const QString& feld) {
        QList<int> out;
        f.modell()->fetchAll();
        for (int i = 0; i < f.modell()->rowCount(); ++i) out << f.modell()->row(i).toInt(feld);
        return out;
    }
    QList<core::WindowCall> aufrufe_;
    platform::ScriptedMessages msgs_;
};

TEST_F(AufgabenVwFenster, TasksByStatusAndARowOpensItsTask) {
    TFrm_SPP_AufgabenVw f(dm());
    f.show();
    EXPECT_EQ(f.modus(), tasks::VwModus::Keiner);
    // Printing before a mode is chosen must open nothing.
    f.drucken();
    EXPECT_TRUE(aufrufe_.isEmpty()) << "no mode, no print";
    waehle(f, "RG_AusgabeArt", 1);
    EXPECT_EQ(f.modus(), tasks::VwModus::Aufgaben);
    EXPECT_EQ(zeilen(f, "lfdnrA"), (QList<int>{30, 31}));
    waehle(f, "RG_AufgabenStatus", 1);
    EXPECT_EQ(zeilen(f, "lfdnrA"), QList<int>{30});
    waehle(f, "RG_AufgabenStatus", 2);
    EXPECT_EQ(zeilen(f, "lfdnrA"), QList<int>{31}) << "done today with class 3 as result";

    waehle(f, "RG_AufgabenStatus", 1);
    // Row 0 of the list of open tasks is task 30, whose number the editor gets as argument 6.
    f.zeileGewaehlt(0);
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_Aufgaben");
    EXPECT_EQ(aufrufe_[0].args.value(6).toInt(), 30);
    // Taken from the Gruppe of object 1, which is the number of its playground.
    EXPECT_EQ(dm().Gl_ParentLfdNr, 100);
    EXPECT_EQ(dm().paths.VuString4, "Wippe, Platz");
    EXPECT_EQ(dm().paths.VuString3, "1") << "the row's object at the end";

    f.drucken();
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(aufrufe_[1].className, "TFrmSPP_Aufgaben_Liste");
    // The last argument lists the tasks shown. The status choice has hidden task 31, so 30 stands
    // there alone.
    EXPECT_EQ(aufrufe_[1].args, (QVariantList{"A", 3, QString(), QString(), QString(), 0, QVariantList{30}}));
}

TEST_F(AufgabenVwFenster, FindingsOpenTheFindingEditorAndPrintTheReport) {
    TFrm_SPP_AufgabenVw f(dm());
    f.show();
    waehle(f, "RG_AusgabeArt", 0);
    EXPECT_EQ(zeilen(f, "LfdNr"), QList<int>{7});
    f.zeileGewaehlt(0);
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_Befunde");
    // Object 1 and finding 7 are passed as text, followed by the names of playground and object;
    // the date is the GlHeute from SetUp.
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{"B", " ", "1", "7", "Platz", "Wippe", "", "12.12.2026", 2}));
    f.drucken();
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(aufrufe_[1].className, "TFrmSPP_Bericht");
    EXPECT_EQ(aufrufe_[1].args.value(1), "P");
    EXPECT_EQ(aufrufe_[1].args.value(3), QString()) << "the whole history has no period";

    waehle(f, "RG_Prf_Art", 2);   // no quarterly checks
    EXPECT_TRUE(f.keineDaten());
    waehle(f, "RG_Prf_Art", 3);
    EXPECT_FALSE(f.keineDaten()) << "main inspections: the finding is back";
    // Moves the period away from its default, so that the reset below has something to undo;
    // RG_Prf_Art still stands on 3.
    waehle(f, "RG_PrfDatum", 1);
    // an activation (the return from an editor) resets the selections, keeps mode and list
    f.Vorlauf();
    EXPECT_EQ(kind<QButtonGroup>(f, "RG_PrfDatum")->checkedId(), 2);
    EXPECT_EQ(kind<QButtonGroup>(f, "RG_Prf_Art")->checkedId(), 0);
    EXPECT_EQ(f.modus(), tasks::VwModus::Pruefungen);
}

// A task changed in the editor opened from a row shows in the list as stored once the editor is closed.
TEST_F(AufgabenVwFenster, ATaskChangedInTheOpenedEditorShowsAsStored) {
    // Replaces the fixture's recorder and plays the editor: it changes task 30 in the database
    // before it returns. The window can learn of the change only by reading the row again.
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        aufrufe_ << c;
        conn().execute("UPDATE VAKO040 SET Kurztext=?, Name=? WHERE LfdNr=?", {QStringLiteral("Beide Ketten tauschen"), QStringLiteral("Meier"), 30});
        return core::WindowResult{core::WindowResult::Accepted, {}};
    });
    TFrm_SPP_AufgabenVw f(dm());
    f.show();
    waehle(f, "RG_AusgabeArt", 1);
    auto* liste = kind<QTableView>(f, "dxDBTreeView1");
    ASSERT_EQ(f.modell()->row(0).toInt("lfdnrA"), 30);
    testsupport::klickeZeile(liste, 0);
    ASSERT_EQ(aufrufe_.size(), 1);
    // The row is looked up and not assumed: the new name "Meier" sorts behind "B", so task 30 no
    // longer has to be in row 0.
    const int zeile = liste->currentIndex().row();
    // Without a current row the index would be -1, and the reads below would have nothing to read.
    ASSERT_GE(zeile, 0);
    EXPECT_EQ(f.modell()->row(zeile).toInt("lfdnrA"), 30) << "the task opened stays the current row, moved by its new name";
    EXPECT_EQ(liste->model()->index(zeile, 2).data().toString().toStdString(), "Beide Ketten tauschen");
    EXPECT_EQ(liste->model()->index(zeile, 3).data().toString().toStdString(), "Meier");
}

TEST_F(AufgabenVwFenster, AGoneObjectIsReportedAndTheEditorStillOpens) {
    testsupport::mitGenannten(conn(), "VAKO040", core::Record{{"Mandant", 1}, {"LfdNr", 32}, {"LfdNr_VAKO010", 9}, {"Name", "C"}});
    // Object 9 lies in Gruppe 555, so playground 555 is the row that is removed below.
    testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 9}, {"Gruppe", 555}, {"ObjektArt", 2}});
    {
        // The braces end alteDaten right after the delete, so it does not reach into the work of
        // the window.
        const core::VerweiseUngeprueft alteDaten;   // its playground removed by hand since, as older versions did
        conn().execute("DELETE FROM VAKO010 WHERE LfdNr=?", {555});
    }
    TFrm_SPP_AufgabenVw f(dm());
    f.show();
    waehle(f, "RG_AusgabeArt", 1);
    // Task 32 stays in the list although its playground is gone, and its name "C" puts it in row
    // 2.
    EXPECT_EQ(zeilen(f, "lfdnrA"), (QList<int>{30, 31, 32}));
    f.zeileGewaehlt(2);
    EXPECT_TRUE(msgs_.contains("<mon_010>"));
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].args.value(6).toInt(), 32);
    // The object number is 0 here, while the editor still got task 32.
    EXPECT_EQ(dm().Gl_ObjLfdNr, 0);
}

} // namespace
