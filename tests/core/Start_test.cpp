/*
 * Runs Version against an INI file, a settings file and a database prepared for each test, then
 * checks the program state, messages and folders it leaves behind. SetUp points the environment
 * and the INI path at the test's folder, writes a complete configuration and lends the database
 * connection to the data module; TearDown returns the connection and clears the environment. A
 * test that needs another configuration overwrites INI entries before it calls Version. The date
 * is passed in, so the results don't depend on the machine's clock.
 */
#include "core/DataModule.h"
#include "core/VAKOStart.h"
#include "platform/MessageService.h"
#include "platform/IniFile.h"
#include "support/TestDb.h"

using namespace core;

// The start sequence against a configuration file and a database of this run's engine.
class StartSequence : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // A path on drive C lands under this folder: C:\jymgmbh\PDF_Drucke becomes
        // jymgmbh/PDF_Drucke inside it, as the first test checks.
        qputenv("QUORVIK_DRIVE_C", dir_.path().toLocal8Bit());
        qputenv("QUORVIK_SETTINGS_FILE", (dir_.path() + "/reg.ini").toLocal8Bit());
        dm_.paths.sIniFileName = dir_.path() + "/vako.ini";
        ini("Anwendung", "AnwNr", "2");
        ini("Anwendung", "Mandant", "007");
        ini("Arbeitsplatz", "APZNr", "3");
        ini("Directories", "Prog_Dir", "C:\\jymgmbh\\prog");
        ini("Directories", "Upd_Dir", "C:\\jymgmbh\\update");
        dm_.connection = std::move(db_);
    }
    void TearDown() override {
        // SetUp moved the connection out of db_, so it has to go back before the base class tears
        // down.
        db_ = std::move(dm_.connection);
        DbTest::TearDown();
        // Environment variables belong to the whole process and would otherwise carry this test's
        // folder into later tests.
        qunsetenv("QUORVIK_DRIVE_C");
        qunsetenv("QUORVIK_SETTINGS_FILE");
    }
    void ini(const char* s, const char* k, const QString& v) { platform::writeIniValue(dm_.paths.sIniFileName, s, k, v); }
    TDataModule01 dm_;
    platform::ScriptedMessages msgs_;
};

TEST_F(StartSequence, ReadsWorkstationTenantAndDefaults) {
    ASSERT_TRUE(Version(dm_, QDate(2026, 12, 12)));
    EXPECT_EQ(dm_.GlVersion, "V221209.1");
    // The INI holds 007; the leading zeros are dropped.
    EXPECT_EQ(dm_.GlMandant, "7");
    EXPECT_EQ(dm_.GlWSNr, "3");
    EXPECT_EQ(dm_.glExtern, "0");
    EXPECT_EQ(dm_.GlAnwNr, 2);
    EXPECT_EQ(dm_.GlHeute, "12.12.2026");
    EXPECT_EQ(dm_.GlJJJJMMTT, "20261212");
    EXPECT_EQ(dm_.GlMWSt1, 19.0);
    EXPECT_EQ(dm_.GlMWSt2C, 5.0);
    EXPECT_EQ(dm_.GlHDNr.size(), 8);
    EXPECT_TRUE(dm_.Glpdfcreator);
    EXPECT_EQ(dm_.GlPFadPDF, "C:\\jymgmbh\\PDF_Drucke\\");
    EXPECT_TRUE(QDir(dir_.path() + "/jymgmbh/PDF_Drucke").exists());
    EXPECT_EQ(Read_Registry(platform::RegistryRoot::CurrentUser, kPdfPrinterKey, "AutoSaveFileName"), "<Title>");
    EXPECT_FALSE(dm_.FName.isEmpty()) << "default firm texts without an own-company row";
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(StartSequence, MissingTenantAndFoldersWarn) {
    ini("Anwendung", "Mandant", "");
    ini("Directories", "Prog_Dir", "");
    ini("Directories", "Upd_Dir", "");
    ASSERT_TRUE(Version(dm_, QDate(2026, 12, 12)));
    EXPECT_EQ(dm_.GlMandant, "0");
    EXPECT_EQ(dm_.GlPfadUpd, "S:\\prog");
    EXPECT_EQ(msgs_.texts(), (QStringList{"HINWEIS:\r\n\r\nEs ist kein Programm-Verzeichnis definiert!",
                                          "FEHLER-HINWEIS:\r\n\r\nEs ist kein Update-Verzeichnis definiert!"}));
}

TEST_F(StartSequence, MachineDateBeforeBuildDateWarnsAndGoesOn) {
    ASSERT_TRUE(Version(dm_, QDate(2022, 12, 8)));
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_TRUE(msgs_.shown()[0].text.startsWith("ACHTUNG ACHTUNG ACHTUNG \r\n\r\n>>>> DATUMS-FEHLER beim Rechner <<"));
    msgs_.clear();
    // The version V221209.1 carries 9 December 2022: a machine date equal to it passes, while the
    // day before warns.
    ASSERT_TRUE(Version(dm_, QDate(2022, 12, 9)));
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(StartSequence, NonNumericApplicationNumberStopsTheStart) {
    ini("Anwendung", "AnwNr", "zwei");
    EXPECT_FALSE(Version(dm_, QDate(2026, 12, 12)));
    EXPECT_TRUE(msgs_.contains("'zwei'"));
}

TEST_F(StartSequence, PdfFolderFromConfiguration) {
    ini("Directories", "PDF_Dir", "C:\\eigene\\pdf");
    ASSERT_TRUE(Version(dm_, QDate(2026, 12, 12)));
    EXPECT_EQ(dm_.GlPFadPDF, "C:\\eigene\\pdf\\");
    platform::registryWrite(platform::RegistryRoot::CurrentUser, kPdfPrinterKey, "AutoSaveDirectory", "C:\\drucker\\");
    // With "nein" as PDF_Dir the folder comes from the printer's registry entry written above.
    ini("Directories", "PDF_Dir", "nein");
    ASSERT_TRUE(Version(dm_, QDate(2026, 12, 12)));
    EXPECT_EQ(dm_.GlPFadPDF, "C:\\drucker\\");
}
