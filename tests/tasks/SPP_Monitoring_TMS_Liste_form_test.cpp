/*
 * Clicks the list and export buttons of the monitoring form and checks what leaves it: the
 * recorded window call, the files written and the message shown. The fixture seeds one playground,
 * one object and one defect, points drive C at a temporary folder and lets a recorder catch window
 * openings in aufrufe_. maiOhneAufgabe narrows the defects page to that defect before the report
 * and export tests press their buttons. Answers go into msgs_ before the click that asks for them.
 */
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"
#include "tasks/SPP_Monitoring_Liste.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using tasks::TFrm_SPP_Monitoring_TMS;
using testsupport::kind;

namespace {

// Defect 7 of class 5 on object 2 of playground 1, recorded on 10.05.2025; drive C a temporary folder.
class MonitoringListe : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would still run.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(laufwerk_.isValid());
        qputenv("QUORVIK_DRIVE_C", laufwerk_.path().toUtf8());
        // mkpath also creates the parent JYMGmbH, the folder the exports land in.
        ASSERT_TRUE(QDir(laufwerk_.path()).mkpath("JYMGmbH/Berichte"));
        dm().paths.sReportDir = "C:\\JYMGmbH\\Berichte";
        dm().GlServiceLogin = true;
        dm().GlMenu = "00";
        dm().GlZugriff = 99;
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1}, {"TreeTitle", "Platz"}});
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"Gruppe", 1}, {"ObjektArt", 2}, {"TreeTitle", "Wippe"}});
        // The semicolon and the quotes in the text feed the CSV escaping check. Class 5 and the
        // date of 10 May let the filter of maiOhneAufgabe keep the row.
        core::insertRecord(conn(), "VAKO020", core::Record{{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2},
                                                           {"Letzt_FK", 5}, {"Fehlerklasse", 5}, {"Kurztext", "Kette; \"lose\""},
                                                           {"ErstDat", QDateTime(QDate(2025, 5, 10), QTime(9, 0))}});
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
    }
    // The recorder's lambda captures this, so it has to go before the fixture is destroyed; the
    // variable goes while laufwerk_ still owns the folder it names.
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        qunsetenv("QUORVIK_DRIVE_C");
        VakoDbTest::TearDown();
    }
    // Page 1, classes 5/6, defects without task, May 2025.
    void maiOhneAufgabe(TFrm_SPP_Monitoring_TMS& f) {
        f.show();
        f.setSeite(tasks::SeiteMaengel);
        // The short entry has to be left to count: the report test expects it back as 01.05.2025.
        testsupport::tippeUndVerlasse(kind<core::DatumFeld>(f, "DTP_Von"), "1.5.25");
        testsupport::tippeUndVerlasse(kind<core::DatumFeld>(f, "DTP_Bis"), "31.05.2025");
        kind<QButtonGroup>(f, "RGOrdnungsNr")->button(4)->click();
        kind<QButtonGroup>(f, "RGBefund")->button(1)->click();
        ASSERT_EQ(f.befundModell()->total(), 1);
    }
    QTemporaryDir laufwerk_;
    QList<core::WindowCall> aufrufe_;
    platform::ScriptedMessages msgs_;
};

TEST_F(MonitoringListe, TheDefectListGoesToTheReportFormWithItsRowsAndHeadings) {
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    maiOhneAufgabe(f);
    kind<QPushButton>(f, "wwDBNavigator1Liste")->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    const core::WindowCall& c = aufrufe_[0];
    EXPECT_EQ(c.className, "TFrmSPP_Bericht");
    ASSERT_EQ(c.argNames.size(), c.args.size());
    QVariantMap a;
    // Names and values arrive as two parallel lists, hence the size check before they are paired
    // into a map.
    for (int i = 0; i < c.argNames.size(); ++i) a.insert(c.argNames[i], c.args[i]);
    EXPECT_EQ(a["u_vart"], "M");
    EXPECT_EQ(a["u_titel4"], "Mängel-Liste");
    EXPECT_EQ(a["u_prf_dat_von"], "01.05.2025");
    EXPECT_EQ(a["u_prf_dat_bis"], "31.05.2025");
    EXPECT_EQ(a["u_objekt_nr"], 0);
    EXPECT_EQ(a["u_report"], "MaengelListe");
    const QString pdf = a["u_pdfdatei"].toString();
    // The PDF argument is already the path under the temporary folder, while the export messages
    // keep the drive C form.
    EXPECT_TRUE(pdf.startsWith(laufwerk_.path() + "/JYMGmbH/Berichte/Mängel_Liste_")) << pdf.toStdString();
    EXPECT_FALSE(QFileInfo(pdf).fileName().contains(':'));
    // These headings reach the report through the shared dm().paths strings and not through the
    // window arguments.
    EXPECT_EQ(dm().paths.VuString2, "Mängel OHNE Aufgabe");
    EXPECT_EQ(dm().paths.VuString3, "Fehlerklasse 5/6 , vom 01.05.2025 bis 31.05.2025");
    EXPECT_EQ(dm().paths.VuString4, "01.05.2025 - 31.05.2025");
    // the rows the report prints are the page's
    const QVariantMap q = a["u_Query"].toMap();
    // The query travels as SQL text plus bind values, so the test can run it itself.
    const db::Rows rows = conn().select(q["sql"].toString(), q["binds"].toList());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toInt("LfdNr"), 7);
}

TEST_F(MonitoringListe, ExportAnsweredYesWritesCsvAndNoWritesXml) {
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    maiOhneAufgabe(f);
    const QString heute = QDate::currentDate().toString("yyyyMMdd");
    const QString ordner = laufwerk_.path() + "/JYMGmbH/";
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "wwDBNavigator1Export")->click();
    const QString csv = "C:\\JYMGmbH\\Exp_Maengel_" + heute + ".csv";
    EXPECT_EQ(msgs_.texts().last(), tasks::exportFertig(csv));
    QFile datei(ordner + "Exp_Maengel_" + heute + ".csv");
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    // The text ends in a line break, so split yields one empty piece after it: header, row and the
    // empty rest make 3.
    const QList<QByteArray> zeilen = datei.readAll().split('\n');
    ASSERT_EQ(zeilen.size(), 3) << "header, one row, end";
    EXPECT_TRUE(zeilen[0].startsWith("Treetitle;Bezeichnung;"));
    // A field with a semicolon is wrapped in quotes and its inner quotes are doubled, so Kette;
    // "lose" becomes "Kette; ""lose""".
    EXPECT_TRUE(zeilen[1].contains(";\"Kette; \"\"lose\"\"\";"));

    // No does not cancel the export; it picks XML.
    msgs_.answerNext(platform::MsgAnswer::No);
    kind<QPushButton>(f, "wwDBNavigator1Export")->click();
    EXPECT_TRUE(QFile::exists(ordner + "Exp_Maengel_" + heute + ".xml"));
    EXPECT_EQ(msgs_.texts().last(), tasks::exportFertig("C:\\JYMGmbH\\Exp_Maengel_" + heute + ".xml"));
}

TEST_F(MonitoringListe, OtherPagesOnlySearchAgain) {
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteAuftrag);
    f.Listen_druck();
    EXPECT_TRUE(aufrufe_.isEmpty());
}

// Page 5 counts its objects in lblerg_2 and exports the columns of its grid; page 7 has a list button that
// searches again and nothing to export.
TEST_F(MonitoringListe, ObjectsPageCountsAndExportsItsGrid) {
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteObjekte);
    // The playground row counts as an object too, so the total is 2.
    ASSERT_EQ(f.objekteModell()->total(), 2);
    EXPECT_EQ(kind<QLabel>(f, "lblerg_2")->text(), "2");
    EXPECT_TRUE(kind<QLabel>(f, "lblerg_1")->text().isEmpty());
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "wwDBNavigator1Export")->click();
    const QString heute = QDate::currentDate().toString("yyyyMMdd");
    EXPECT_EQ(msgs_.texts().last(), tasks::exportFertig("C:\\JYMGmbH\\Exp_Objekte_" + heute + ".csv"));
    QFile datei(laufwerk_.path() + "/JYMGmbH/Exp_Objekte_" + heute + ".csv");
    ASSERT_TRUE(datei.open(QIODevice::ReadOnly));
    const QList<QByteArray> zeilen = datei.readAll().split('\n');
    ASSERT_EQ(zeilen.size(), 4) << "header, two objects, end";
    EXPECT_TRUE(zeilen[0].startsWith("Platz;Objekt;Art;Id-Nr;")) << zeilen[0].toStdString();

    f.setSeite(tasks::SeiteUeber);
    EXPECT_TRUE(kind<QPushButton>(f, "wwDBNavigator1Liste")->isVisible());
    EXPECT_FALSE(kind<QPushButton>(f, "wwDBNavigator1Export")->isVisible());
    // No VAKO017 schedule is seeded here, so nothing is overdue.
    EXPECT_TRUE(kind<QLabel>(f, "lblerg_2")->text() == "0");
    // The earlier export already left texts in msgs_, so the check compares counts before and
    // after the click.
    const int gezeigt = int(msgs_.texts().size());
    kind<QPushButton>(f, "wwDBNavigator1Liste")->click();
    EXPECT_TRUE(aufrufe_.isEmpty());
    EXPECT_EQ(int(msgs_.texts().size()), gezeigt);
}

} // namespace
