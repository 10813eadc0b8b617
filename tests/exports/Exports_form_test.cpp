/*
 * Drives the two export windows the way a user does: the tests find widgets by object name, click
 * them, and then check messages, labels and the files on disk. The fixture lays out two
 * playgrounds inspected today and an export folder inside a temporary directory, so each test
 * starts from the same list of two entries. The XML tests mostly follow one path: open the window,
 * choose an inspection so that the export button wakes up, click it, then read the messages and
 * letzteDatei(). The refusal tests also check that nothing was left on disk.
 */
#include "exports/SPP_Export_form.h"
#include "exports/SPP_XMLOut.h"
#include "exports/SPP_XMLOut_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace exports;
using core::Record;
using testsupport::kind;

namespace {

// Playground 10 of customer 1 inspected today with its swing 11; playground 20 inspected today too.
class ExportFenster : public testsupport::VakoDbTest {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it has to be asked for
    // here; the inserts below would otherwise run without a usable connection.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        const QDateTime heute(QDate::currentDate(), QTime(8, 0));
        // Objects 10 and 20 form their own groups, 11 belongs to group 10. Each inspection takes
        // the number of its object, which is why a message can later read "Objekt 11, Befund 11".
        for (const auto& [nr, gruppe, art] : {std::tuple{10, 10, 1}, std::tuple{11, 10, 2}, std::tuple{20, 20, 1}}) {
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                         {"TreeTitle", QStringLiteral("Objekt %1").arg(nr)}, {"LfdNr_VAKO001", 1}});
            testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", nr}, {"ObjektArt", art},
                                                         {"LfdNr_VAKO001", 1}, {"Prf_Datum", heute}, {"Fehlerklasse", 2},
                                                         {"TreeTitle", QStringLiteral("Prüfung %1").arg(nr)}});
        }
        // These values turn up in names: customer 1 and workstation 4 in the database VAKO_1_Z4,
        // workstation 4 and customer number 1001 in the file name "E4_1001_...".
        dm().GlLfdNr001 = 1;
        dm().GlKdNr = QStringLiteral("1001");
        dm().GlWSNr = QStringLiteral("4");
        dm().paths.sDatExpDir = dir_.path() + QStringLiteral("/export");
    }
    // The hand-over database has to go while the connection is still there, so before the base
    // TearDown. A DbError is swallowed so that the base still gets to clean up.
    void TearDown() override {
        if (dm_.connection) {
            db::Resolver r(conn());
            try {
                if (r.databaseExists(QStringLiteral("VAKO_1_Z4"))) r.dropDatabase(QStringLiteral("VAKO_1_Z4"));
            } catch (const db::DbError&) {
            }
        }
        VakoDbTest::TearDown();
    }

    // The way to the export of the whole list: the button waits for an inspection chosen without the box.
    static void waehleUndAlle(TFrm_SPP_XMLOut& f) {
        // Expects the box ticked, as the window opens. The first click clears it, so that the
        // chosen row counts and enables the button; the last click ticks it again, so that the
        // export covers the whole list.
        auto* alle = kind<QCheckBox>(f, "CBAlle");
        alle->click();
        testsupport::klickeZeile(kind<QTreeWidget>(f, "dxDBTreeView2"), 0);
        alle->click();
    }

    // Collects the messages the tests look for. Where a test expects a text to be absent, or to
    // come from one particular step, it calls clear() just before that step.
    platform::ScriptedMessages msgs_;
};

TEST_F(ExportFenster, StartFillsTheMemoAndTheProtocolGrid) {
    TFrm_SPP_Export f(dm());
    f.show();
    EXPECT_FALSE(kind<QPushButton>(f, "BtnDrucken")->isEnabled());
    kind<QPushButton>(f, "BtnStart")->click();
    const QString memo = kind<QPlainTextEdit>(f, "MemoMeldungen")->toPlainText();
    EXPECT_TRUE(memo.contains(QStringLiteral(": Export Objekte ok."))) << memo.toStdString();
    EXPECT_TRUE(memo.contains(QStringLiteral(": ENDE  Datenexport: 1")));
    // Eight log rows: the start, the database being made, one for each of the five tables, and the
    // end.
    EXPECT_EQ(kind<QTableView>(f, "DBGrid")->model()->rowCount(), 8);
}

TEST_F(ExportFenster, XmlWithTheBoxTickedWritesEveryListedPlayground) {
    TFrm_SPP_XMLOut f(dm(), 0);
    f.show();
    EXPECT_TRUE(msgs_.contains(kXmlHinweisAlle));
    EXPECT_TRUE(kind<QCheckBox>(f, "CBAlle")->isChecked());
    auto* baum = kind<QTreeWidget>(f, "dxDBTreeView2");
    // Two entries for three inspected objects: swing 11 gets no top-level entry of its own beside
    // playground 10.
    ASSERT_EQ(baum->topLevelItemCount(), 2);
    auto* export_ = kind<QPushButton>(f, "BtnExport");
    // nothing chosen yet, and a choice with the box ticked does not start it either
    EXPECT_FALSE(export_->isEnabled());
    testsupport::klickeZeile(baum, 1);
    EXPECT_FALSE(export_->isEnabled());
    waehleUndAlle(f);
    ASSERT_TRUE(export_->isEnabled());
    export_->click();
    EXPECT_TRUE(msgs_.contains(xmlVollzug(2))) << msgs_.texts().join("|").toStdString();
    // letzteDatei() gives the path with backslashes; they are turned round so that the file can
    // also be opened on systems other than Windows.
    const QByteArray xml = testsupport::readAll(f.letzteDatei().replace(QLatin1Char('\\'), QLatin1Char('/')));
    // One block for each playground, so two here; swing 11 goes inside the block of playground 10.
    EXPECT_EQ(xml.count("<SPP-Daten>"), 2);
    EXPECT_TRUE(f.letzteDatei().section(QLatin1Char('\\'), -1).startsWith(QStringLiteral("E4_1001_"))) << f.letzteDatei().toStdString();
}

TEST_F(ExportFenster, XmlWithoutTheBoxWritesThePlaygroundChosen) {
    TFrm_SPP_XMLOut f(dm(), 0);
    f.show();
    kind<QCheckBox>(f, "CBAlle")->click();
    auto* export_ = kind<QPushButton>(f, "BtnExport");
    EXPECT_FALSE(export_->isEnabled());
    auto* baum = kind<QTreeWidget>(f, "dxDBTreeView2");
    // Row 0 is playground 10. The file must then hold a single block, with the playground and its
    // swing 11 in it.
    testsupport::klickeZeile(baum, 0);
    ASSERT_TRUE(export_->isEnabled());
    EXPECT_TRUE(kind<QTreeWidget>(f, "dxDBTreeView1")->isVisible());
    export_->click();
    EXPECT_TRUE(msgs_.contains(xmlVollzug(1)));
    const QByteArray xml = testsupport::readAll(f.letzteDatei().replace(QLatin1Char('\\'), QLatin1Char('/')));
    EXPECT_EQ(xml.count("<SPP-Daten>"), 1);
    EXPECT_TRUE(xml.contains("<Objekt LfdNr=\"10\""));
    EXPECT_TRUE(xml.contains("<Objekt LfdNr=\"11\""));
}

// The configured folder in its Windows form: the window names the folder the file really went to.
TEST_F(ExportFenster, XmlNamesTheFolderTheFileIsIn) {
    QTemporaryDir laufwerk;
    // The variable says which folder stands for drive c:, so the configured path ends up below
    // laufwerk. It is unset straight after the click, ahead of the first assertion, because a
    // failing ASSERT returns at once and would leave it set for later tests.
    qputenv("QUORVIK_DRIVE_C", laufwerk.path().toUtf8());
    dm().paths.sDatExpDir = QStringLiteral("c:\\jymgmbh\\daten\\export");
    TFrm_SPP_XMLOut f(dm(), 0);
    f.show();
    waehleUndAlle(f);
    kind<QPushButton>(f, "BtnExport")->click();
    qunsetenv("QUORVIK_DRIVE_C");
    ASSERT_TRUE(msgs_.contains(xmlVollzug(2))) << msgs_.texts().join("|").toStdString();
    const QString ordner = kind<QLabel>(f, "LblOrdner")->text(), datei = kind<QLabel>(f, "LblDatei")->text();
    // The two labels joined must lead to a real file as they stand; the next check makes sure that
    // this is the folder below laufwerk.
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath(datei))) << ordner.toStdString() << " / " << datei.toStdString();
    EXPECT_TRUE(QFileInfo::exists(laufwerk.filePath("jymgmbh/daten/export/" + datei)));
}

// A control character in a finding's text: the file is not written, and the message names the finding
// and the field instead of reporting success over a changed text.
TEST_F(ExportFenster, XmlRefusesAControlCharacterNamingTheField) {
    // The result 1 proves that finding 11 was really changed. The escape \x01 ends before the "r";
    // a following letter from a to f would be read as part of the number.
    ASSERT_EQ(conn().execute("UPDATE VAKO020 SET Kurztext = ? WHERE LfdNr = ?", {QStringLiteral("Kette\x01rostig"), 11}), 1);
    TFrm_SPP_XMLOut f(dm(), 0);
    f.show();
    waehleUndAlle(f);
    msgs_.clear();
    kind<QPushButton>(f, "BtnExport")->click();
    EXPECT_FALSE(msgs_.contains(QStringLiteral("Vollzugsmeldung"))) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(msgs_.contains(QStringLiteral("Objekt 11, Befund 11, Feld \"Kurztext\""))) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(f.letzteDatei().isEmpty());
    // The export folder may be missing or empty, but must not hold a file.
    EXPECT_FALSE(QDir(dm().paths.sDatExpDir).exists() && !QDir(dm().paths.sDatExpDir).isEmpty());
}

// A customer number stored as "../../../x": the export is refused naming the field, and nothing is written
// or made, neither in the export folder nor above it.
TEST_F(ExportFenster, XmlRefusesACustomerNumberThatLeavesTheFolder) {
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 1}, {"KdNr", "../../../x"}, {"SuchName", "Fremd"}});
    dm().GlKdNr = conn().scalar("SELECT KdNr FROM VAKO001 WHERE LfdNr=1").toString();   // as the customer's choice sets it
    QTemporaryDir wurzel;
    // Three levels deep on purpose: climbing "../../../" from a/b/export ends in wurzel itself, so
    // a stray file x would still lie inside the tree compared at the end.
    dm().paths.sDatExpDir = wurzel.filePath("a/b/export");
    // Made before the first listing, so that the folder itself does not count as a difference.
    QDir().mkpath(dm().paths.sDatExpDir);
    const std::string vorher = testsupport::ordnerInhalt(wurzel.path());
    TFrm_SPP_XMLOut f(dm(), 0);
    f.show();
    waehleUndAlle(f);
    msgs_.clear();
    kind<QPushButton>(f, "BtnExport")->click();
    EXPECT_TRUE(msgs_.contains(QStringLiteral("Kundennummer (Feld \"IdNr\" des Kunden)"))) << msgs_.texts().join("|").toStdString();
    EXPECT_FALSE(msgs_.contains(QStringLiteral("Vollzugsmeldung")));
    EXPECT_TRUE(f.letzteDatei().isEmpty());
    EXPECT_EQ(testsupport::ordnerInhalt(wurzel.path()), vorher);
}

// A date picked in the calendar reads the list for the new period, as a typed one does; the export then
// writes what the list shows.
TEST_F(ExportFenster, XmlListFollowsADatePickedInTheCalendar) {
    TFrm_SPP_XMLOut f(dm(), 0);
    f.show();
    auto* baum = kind<QTreeWidget>(f, "dxDBTreeView2");
    ASSERT_EQ(baum->topLevelItemCount(), 2);
    auto* von = kind<QDateEdit>(f, "DTP_Von");
    auto* bis = kind<QDateEdit>(f, "DTP_Bis");
    const QDate gestern = QDate::currentDate().addDays(-1);
    // The start goes back first, so the period is never the wrong way round in between.
    // setSelectedDate() alone does not emit clicked, so the signal is sent by hand.
    for (QDateEdit* d : {von, bis}) {
        QCalendarWidget* kalender = d->calendarWidget();
        ASSERT_NE(kalender, nullptr);
        kalender->setSelectedDate(gestern);
        emit kalender->clicked(gestern);
    }
    ASSERT_EQ(bis->date(), gestern);
    // Both inspections are dated today, so a period of yesterday alone leaves the list empty and
    // the button off.
    EXPECT_EQ(baum->topLevelItemCount(), 0);
    EXPECT_FALSE(kind<QPushButton>(f, "BtnExport")->isEnabled());
}

// A period that ends before it starts: leaving the field says so naming both, and the export writes no
// file for it.
TEST_F(ExportFenster, XmlRefusesAPeriodThatEndsBeforeItStarts) {
    TFrm_SPP_XMLOut f(dm(), 10);
    f.show();
    kind<QCheckBox>(f, "CBAlle")->click();
    testsupport::klickeZeile(kind<QTreeWidget>(f, "dxDBTreeView2"), 0);
    auto* von = kind<QDateEdit>(f, "DTP_Von");
    // Tomorrow lies after the end date, which stays as it was.
    von->setDate(QDate::currentDate().addDays(1));
    msgs_.clear();
    // The event is sent straight to the field, so the test does not depend on the window having
    // the keyboard focus.
    QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(von, &raus);
    EXPECT_TRUE(msgs_.contains(QStringLiteral("„von“"))) << msgs_.texts().join("|").toStdString();
    msgs_.clear();
    auto* export_ = kind<QPushButton>(f, "BtnExport");
    // The button stays enabled despite the wrong period, so the refusal has to come from the
    // export itself; the messages were cleared to tell it from the one on leaving the field.
    ASSERT_TRUE(export_->isEnabled());
    export_->click();
    EXPECT_TRUE(msgs_.contains(QStringLiteral("„bis“"))) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(f.letzteDatei().isEmpty());
    EXPECT_FALSE(QDir(dm().paths.sDatExpDir).exists() && !QDir(dm().paths.sDatExpDir).isEmpty());
}

} // namespace
