/*
 * Runs the status check of playgrounds and objects from its window and checks the stored classes,
 * the counters, the labels and the protocol, then the printing of that protocol. Drive C is
 * redirected to a temporary directory, so the protocol file can be read back there. File choice
 * and printing go through replaceable static functions of the window, which the tests swap for
 * lambdas and the fixture restores.
 */
#include "findings/Check_Status_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace findings;
using testsupport::kind;

namespace {

class CheckStatusForm : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        ASSERT_TRUE(c_.isValid());
        // Maps the path "C:\daten" set below to the subdirectory daten of c_, which is where the
        // tests look for the protocol.
        qputenv("QUORVIK_DRIVE_C", c_.path().toLocal8Bit());
        dm().paths.sTableDir = "C:\\daten";
        anmelden(1, findings::kStufeCheckStatus);   // the check runs for an administrator
        // Playground 10 gets object 11 with finding 100, playground 20 gets object 21 with finding
        // 200. The classes start at 0 while the findings carry Letzt_FK 3, so a 3 afterwards
        // proves that the run reached that playground.
        for (int p : {10, 20}) {
            core::insertRecord(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", p}, {"Gruppe", p}, {"ObjektArt", 1}, {"Fehlerklasse", 0}});
            core::insertRecord(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", p + 1}, {"Gruppe", p}, {"ObjektArt", 2}, {"Fehlerklasse", 0}});
            core::insertRecord(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", p * 10}, {"LfdNr_VAKO010", p + 1}, {"TreeImageIndex", 1},
                                                   {"Letzt_FK", 3}, {"Prf_Datum", QDate::currentDate().startOfDay()}});
        }
    }
    void TearDown() override {
        // These hooks are static and outlive a test, while the lambdas capture its local variables
        // by reference; left in place they would refer to variables that are gone.
        TFrm_Check_Status::dateiWahl = alteWahl_;
        TFrm_Check_Status::drucken = altesDrucken_;
        qunsetenv("QUORVIK_DRIVE_C");
        VakoDbTest::TearDown();
    }
    int klasse(int nr) { return conn().scalar("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {nr}).toInt(); }

    QTemporaryDir c_;
    platform::ScriptedMessages msgs_;
    // Initialised with the fixture, hence before a test body can replace the hook.
    decltype(TFrm_Check_Status::dateiWahl) alteWahl_ = TFrm_Check_Status::dateiWahl;
    decltype(TFrm_Check_Status::drucken) altesDrucken_ = TFrm_Check_Status::drucken;
};

} // namespace

TEST_F(CheckStatusForm, SwitchedToAllPlaygroundsTheRunReadsTheirList) {
    // The list handed over covers playground 10 alone; the switch to RBALLE has to bring in
    // playground 20.
    TFrm_Check_Status f(dm(), 10, 0, 0, false, {10, 11});
    f.show();
    kind<QRadioButton>(f, "RBALLE")->click();
    kind<QPushButton>(f, "BtnStart")->click();
    EXPECT_EQ(klasse(10), 3);
    EXPECT_EQ(klasse(20), 3) << "the other playground is checked too";
    EXPECT_EQ(f.check().zaehler().platzanz, 2);
    EXPECT_FALSE(kind<QPushButton>(f, "BtnStart")->isEnabled());
    EXPECT_FALSE(kind<QPushButton>(f, "BtnAbbruch")->isEnabled());
    EXPECT_TRUE(kind<QPushButton>(f, "BtnBeenden")->isEnabled());
    // "bearbeitetes Objekt:" names the object met last, its row among its playground's rows and the total
    EXPECT_EQ(kind<QLabel>(f, "LObjekt")->text(), "[21] ");
    // Object 21 is the second of the two rows in group 20.
    EXPECT_EQ(kind<QLabel>(f, "LObjektZahl")->text(), "2 / 2 (gesamt: 2)");
    const QString memo = kind<QPlainTextEdit>(f, "MAusgabe")->toPlainText();
    EXPECT_TRUE(memo.endsWith(QString::fromUtf8(" ***** ENDE Überprüfung Platz/Objektstatus *****")));
    const QString datei = c_.path() + "/daten/Protokolle/CSPro_" + QDate::currentDate().toString("yyMMdd") + "_" + dm().GlWSNr + ".txt";
    // A protocol with 5 line ends has an empty fifth line, so the memo shows 4 lines with 3 breaks
    // between them: 3 + 1 = 5 - 1.
    EXPECT_EQ(memo.count('\n') + 1, testsupport::readAll(datei).count("\r\n") - 1) << "every protocol line but the last empty one is shown";
}

TEST_F(CheckStatusForm, ProtocolPrint) {
    TFrm_Check_Status f(dm(), 10, 0, 0, true, {});
    // The run comes first because it writes the protocol file that is picked for printing below.
    kind<QPushButton>(f, "BtnStart")->click();
    QString gedruckt;
    bool alle = false;
    TFrm_Check_Status::drucken = [&](QWidget*, core::TDataModule01&, const QString& datei, bool a) {
        gedruckt = datei;
        alle = a;
    };
    const QString datei = c_.path() + "/daten/Protokolle/CSPro_" + QDate::currentDate().toString("yyMMdd") + "_" + dm().GlWSNr + ".txt";
    TFrm_Check_Status::dateiWahl = [&](QWidget*, const QString&) { return datei; };
    kind<QPushButton>(f, "BtnListe")->click();
    EXPECT_EQ(gedruckt, datei);
    EXPECT_TRUE(alle);

    // Emptied so that the final check covers both the cancelled choice and the file that does not
    // exist.
    gedruckt.clear();
    TFrm_Check_Status::dateiWahl = [](QWidget*, const QString&) { return QString(); };
    kind<QPushButton>(f, "BtnListe")->click();
    EXPECT_TRUE(msgs_.contains("ANWENDER-ABBRUCH"));
    TFrm_Check_Status::dateiWahl = [&](QWidget*, const QString&) { return datei + ".fehlt"; };
    kind<QPushButton>(f, "BtnListe")->click();
    EXPECT_TRUE(msgs_.contains("existiert nicht!"));
    EXPECT_TRUE(gedruckt.isEmpty());
}
