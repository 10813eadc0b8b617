/*
 * Drives the business menu through its command table, its tile functions and its real window, and
 * checks which windows open with which arguments, which message boxes appear and what state is
 * left behind. The fixture swaps opened windows for a recorder, so a command ends as an entry in a
 * list, while the contact search is answered from a value the test sets beforehand. Commands read
 * and change the shared data module (active customer, level, tenant mode, database name), so that
 * state has to be set before a command runs. The backup and copy tests work on real files and
 * databases under temporary names.
 */
#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/KundIdentErg.h"
#include "core/LQ_Men.h"
#include "core/LQ_Men_form.h"
#include "core/WindowRegistry.h"
#include "core/MenShared.h"
#include "core/MenuDb.h"
#include "core/Vako_CreateDB.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

using namespace core;

namespace {
using FakeLqHost = testsupport::RecordingHost<LqMenuHost>;

// Builds the answer of a contact search. The customer number is the running number padded to five
// digits, so 21 becomes "00021", which the panel later shows as "[21/00021]". An empty `dldbNr`
// stands for a customer without a database of its own.
KundIdentErg picked(int lfdNr, const QString& name, const QString& dldbNr = {}) {
    KundIdentErg e;
    e.Erg_LfdNr = lfdNr;
    e.Erg_KdNR = QStringLiteral("%1").arg(lfdNr, 5, 10, QLatin1Char('0'));
    e.Erg_Name1 = name;
    e.Erg_DLDBNr = dldbNr;
    e.Erg_ExtDBNr = QStringLiteral("99");   // the business window takes the service-provider number instead
    return e;
}
} // namespace

// Recorded windows land in `opened_`, contact searches in `searches_`. Neither is emptied between
// steps of one test, so a test that counts them clears `opened_` itself or allows for the earlier
// entries.
class LqMenu : public testsupport::MenuDb<FakeLqHost> {
protected:
    void SetUp() override {
        MenuDb::SetUp();
        // the contact search answers with pick_; every other window is only recorded
        WindowRegistry::add(kKundIdentWindow, [](QWidget*, TDataModule01&, const QVariantList&) { return WindowResult{}; });
        // The lambda holds `this` and reads `pick_` at the moment of the call, so a test can
        // change the answer between two commands.
        WindowRegistry::setRecorder([this](const WindowCall& c) {
            if (c.className != kKundIdentWindow) {
                opened_ << c;
                return WindowResult{WindowResult::Accepted, {}};
            }
            // Keeps the second argument and marks the third when it is true: "U" with true gives
            // "U+Neu".
            searches_ << c.args.value(1).toString() + (c.args.value(2).toBool() ? "+Neu" : "");
            // The search reports Accepted even when `pick_` is untouched. An empty `pick_`
            // therefore plays the cancelled search: the menu has to recognise it by the missing
            // customer, not by the window's result.
            return WindowResult{WindowResult::Accepted, kundIdentFields(pick_)};
        });
        // Level 8 in a business database is the starting point; tests for other levels or for the
        // club database overwrite these two values.
        dm().GlZugriff = 8;
        dm().DBName = "VAKO_001";
    }
    // The drive variable belongs to the whole process, so it is removed after each test, whether
    // or not `useDriveC` set it; otherwise later tests would still map drive C to a deleted
    // folder.
    void TearDown() override {
        WindowRegistry::remove(kKundIdentWindow);
        qunsetenv("QUORVIK_DRIVE_C");
        MenuDb::TearDown();
    }
    // The command list is built anew for each call, because arguments such as the active
    // customer's number are taken from the data module at that point. The fixed date makes the
    // calendar's argument predictable.
    bool run(const QString& id) { return runCommand(lqCommands(dm(), QDate(2026, 12, 12)), id); }
    // Drive C in the temporary folder, and the backup folder of the configuration.
    void useDriveC() {
        // With this variable set, "C:\JYMGmbH\Daten\BACKUP_SQL" lands in the folder of the same
        // name below the temporary directory. `DBName` switches from the made-up "VAKO_001" to the
        // connected database, since it also forms the backup's file name.
        qputenv("QUORVIK_DRIVE_C", dir_.path().toLocal8Bit());
        dm().DBName = conn().databaseName();
        dm().GlJJJJMMTT = "20261212";
        dm().paths.sIniFileName = dir_.path() + "/vako.ini";
        dm().paths.sBackupDir = "C:\\JYMGmbH\\Daten\\BACKUP_SQL";
    }
    // Follows `DBName` at the time of the call, so it gives the right path only after `useDriveC`.
    // The date part matches the `GlJJJJMMTT` set there.
    QString backupFile() const { return dir_.path() + "/JYMGmbH/Daten/BACKUP_SQL/" + dm_.DBName + "_20261212.bak"; }

    QStringList searches_;
    KundIdentErg pick_;
};

TEST_F(LqMenu, RefusedRightShowsTheWarningAndOpensNothing) {
    for (const char* id : {"Rechnungen erstellen", "&Buchungen", "&Rechnungen ausbuchen", "&Karteikarte|ImgVorlageTermine"}) {
        msgs_.clear();
        // Set again for each command, because "&Karteikarte|ImgVorlageTermine" sets the active
        // customer to 0 when it is allowed. A remaining 4 shows that the right is checked before
        // that happens.
        dm().GlLfdNr001 = 4;
        EXPECT_FALSE(run(id)) << id;
        ASSERT_EQ(msgs_.shown().size(), 1u) << id;
        EXPECT_TRUE(msgs_.shown()[0].text.contains(">meier<")) << msgs_.shown()[0].text.toStdString();
        EXPECT_EQ(dm().GlLfdNr001, 4) << id << ": a refused command changes nothing";
    }
    EXPECT_TRUE(opened_.isEmpty());

    // the contacts tile and the customer tile add the "Zugriff:" warning
    const QString zugriff = "Zugriff:\r\n\r\nAls Benutzer <meier> haben Sie keine Berechtigung für diese Funktion!";
    msgs_.clear();
    EXPECT_FALSE(run("PFkt8"));
    EXPECT_EQ(msgs_.shown().size(), 2u);
    EXPECT_EQ(msgs_.shown().back().text, zugriff);
    msgs_.clear();
    EXPECT_FALSE(PFkt1Click(dm(), host_));
    EXPECT_EQ(msgs_.shown().size(), 2u);
    EXPECT_EQ(msgs_.shown().back().text, zugriff);
    EXPECT_TRUE(opened_.isEmpty());
    // The right is checked before the customer is asked for, so a refused tile does not even start
    // a search.
    EXPECT_TRUE(searches_.isEmpty());
}

TEST_F(LqMenu, CommandsOpenTheirWindowsWithTheirArguments) {
    dm().GlServiceLogin = true;   // passes every right check
    dm().GlLfdNr001 = 12;
    struct Case { const char* id; const char* cls; QVariantList args; };
    // Customer 12 is active throughout, which tells the commands apart: order editing passes it as
    // the number 12, "&Kunden-Bearbeitung" as the text "12", while "PFkt8" passes "0" in spite of
    // it.
    const Case cases[] = {
        {"Rechnungen erstellen", "TFrmVAKO_Rech01", {0, 0, " "}},
        {"&Rechnungen ausbuchen", "TFrmVAKO_ZahEinVw", {false, 0, 0, ""}},
        {"Mahnwesen", "TFrmVAKO_Mahn", {0}},
        {"&Buchungen", "TFrm_VAKO_Buchen", {}},
        {"Buchungs-Kontroll-Listen", "TFrmVAKO_BuchLi_Anf", {}},
        {"&Buchhaltungs-Parameter", "TFrmBuchPar", {}},
        {"Artikel-Verwaltung", "TFrm_ArtikelVw", {false, "", "", 0, 0}},
        {"&Kontenrahmen Verwalten", "TFrm_KontenVw", {"", ""}},
        {"Auftrags-Art Verwaltung", "TFrm_AbkVw", {"FI", "AUFTRAGSART"}},
        {"&Objekte-Stamm", "TFrm_SPP_Objekte_Stamm", {}},
        {"Auftrags-&Bearbeitung", "TFrm_AtrVw", {0, 12, 0}},
        {"Auftrags-&Uebersicht", "TFrm_PrfAtrKalender", {QDateTime(QDate(2026, 12, 12), QTime(0, 0))}},
        {"Dokumenten-Verwaltung", "TFrmA_DokuVW", {false, 0, 0, 0, 0, 0, 0, 0, 0, "", "", "", 1}},
        {"&Spielplatz-Verwaltung", "TFrm_SPP_Objekte_2", {0, 0, "S", "M", "V", false, false}},
        {"&Kunden-Bearbeitung", "TFrm_Kunden", {"I", "S", "M", "12"}},
        {"PFkt8", "TFrm_Kunden", {"I", "A", "M", "0"}},
        // the record card: never for the active customer; the tile's pictures ask for the resubmissions
        {"&Karteikarte, Dokumentation", "TFrmVAKO_Kartei", {0, 0, 0, 0, 0, 0, "11111111111", "", "1"}},
        {"&Karteikarte|ImgKKAchtung", "TFrmVAKO_Kartei", {0, 0, 0, 0, 0, 0, "11111111111", "99", "1"}},
        {"&Karteikarte|ImgVorlageTermine", "TFrmVAKO_Kartei", {0, 0, 0, 0, 0, 0, "11111111111", "7", "1"}},
    };
    for (const Case& c : cases) {
        opened_.clear();
        // Restored in each round, since the picture entries of the record card leave 0 behind and
        // the next case expects 12 again.
        dm().GlLfdNr001 = 12;
        EXPECT_TRUE(run(c.id)) << c.id;
        ASSERT_EQ(opened_.size(), 1) << c.id;
        EXPECT_EQ(opened_[0].className, c.cls) << c.id;
        EXPECT_EQ(opened_[0].args, c.args) << c.id;
        // Each argument needs a name beside it; an argument added to a command without its name
        // fails here.
        EXPECT_EQ(opened_[0].argNames.size(), c.args.size()) << c.id;
    }
    EXPECT_TRUE(msgs_.shown().empty());

    // the pictures on the record-card tile leave no customer active
    dm().GlLfdNr001 = 12;
    run("&Karteikarte|ImgVorlageTermine");
    EXPECT_EQ(dm().GlLfdNr001, 0);
    EXPECT_EQ(host_.panel, "kein Kunde aktiv ");
    dm().GlLfdNr001 = 12;
    run("&Karteikarte, Dokumentation");
    EXPECT_EQ(dm().GlLfdNr001, 12);
}

TEST_F(LqMenu, ReleaseRulesByDatabaseLevelAndTenantMode) {
    // Captions in tile order. Index 6, "AUFTRAGS-Vw", is the one tile that depends on the
    // database.
    const QStringList lq = {"KUNDEN-VW", "KARTEI-KARTE", "DOKUMENTE", "BUCHHALTUNG", "ZAHEIN-RECH", "RECHNUNGEN", "AUFTRAGS-Vw", "KONTAKTE"};
    struct Case { const char* db; const char* menu; bool orderTile; };
    const Case cases[] = {{"VAKO_001", "0000000000", true}, {"VAKO_001", "1100000000", true}, {"VEREIN_001", "1000000000", false}};
    for (const Case& c : cases) {
        dm().DBName = c.db;
        dm().GlMenu = c.menu;   // the menu profile does not matter here
        const LqMenuRelease r = LQ_Menu_Freigabe(dm());
        for (int i = 0; i < 8; ++i) {
            // A tile that is off must also lose its caption: in "VEREIN_001" tile 7 is disabled
            // and its text empty, while the other seven stay as they are.
            const bool on = i != 6 || c.orderTile;
            EXPECT_EQ(r.tiles[size_t(i)].enabled, on) << c.db << " tile " << i + 1;
            EXPECT_EQ(r.tiles[size_t(i)].caption, on ? lq[i] : QString()) << c.db << " tile " << i + 1;
        }
        EXPECT_EQ(r.terminPictures, c.orderTile) << c.db;
    }

    // The loop ends on "VEREIN_001", so the business database is set again before the levels are
    // compared.
    dm().DBName = "VAKO_001";
    dm().GlZugriff = 8;
    LqMenuRelease r = LQ_Menu_Freigabe(dm());
    // Joined with "or" under EXPECT_FALSE, so a single entry released at level 8 is enough to
    // fail. The level 99 check joins them with "and" for the opposite reason.
    EXPECT_FALSE(r.showTest || r.showObjekteStamm || r.showAufgabenVerwaltung || r.datenbankEnabled || r.datenbankErstellenVisible ||
                 r.exportEnabled || r.importEnabled || r.gefaehrdungEnabled);
    EXPECT_FALSE(r.pdoxMigration);
    EXPECT_TRUE(r.spielplatzVerwaltungVisible && r.interessentenVisible);
    EXPECT_FALSE(r.kundenBearbeitungVisible || r.pkIdentVisible);
    dm().GlZugriff = 99;
    r = LQ_Menu_Freigabe(dm());
    EXPECT_TRUE(r.showTest && r.showObjekteStamm && r.showAufgabenVerwaltung && r.datenbankEnabled && r.datenbankErstellenVisible &&
                r.exportEnabled && r.importEnabled && r.gefaehrdungEnabled && r.pdoxMigration);

    dm().GlMandant = "2";
    EXPECT_FALSE(LQ_Menu_Freigabe(dm()).interessentenVisible);

    // tenant mode: one permitted customer hides the picker but makes nobody active
    dm().GlMandSys = 1;
    // With one permitted customer there is nothing to pick; a second number in the list brings the
    // picker back. `GlLfdNr001` stays 0 in the first case, so later commands still have to ask.
    dm().GlLiZugriff001 = QStringList{"42"};
    r = LQ_Menu_Freigabe(dm());
    EXPECT_FALSE(r.pkIdentVisible);
    EXPECT_FALSE(r.spielplatzVerwaltungVisible);
    EXPECT_TRUE(r.kundenBearbeitungVisible);
    EXPECT_EQ(dm().GlLfdNr001, 0);
    dm().GlLiZugriff001 = QStringList{"42", "43"};
    EXPECT_TRUE(LQ_Menu_Freigabe(dm()).pkIdentVisible);

    dm().DBServer = "srv1";
    EXPECT_EQ(lqKonfText(dm()), "Server: srv1 VAKO_001 ");
}

TEST_F(LqMenu, TenantModeAsksForTheCustomerEvenWhenOneIsActive) {
    dm().GlServiceLogin = true;
    dm().GlMandSys = 1;
    dm().GlLfdNr001 = 3;
    dm().GlKName1 = "Alt";

    // cancelled: the old customer stays, nothing opens
    EXPECT_FALSE(run("Auftrags-&Bearbeitung"));
    EXPECT_EQ(searches_, QStringList{"U+Neu"});
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_EQ(dm().GlLfdNr001, 3);
    EXPECT_EQ(host_.panel, "kein Kunde aktiv ");

    // a customer with a database of its own (service-provider number) is refused
    pick_ = picked(7, "Stadt B", "17");
    EXPECT_FALSE(run("Auftrags-&Bearbeitung"));
    // The refusal comes after the choice has been taken over: customer 7 is active although no
    // window opened. The database number is the 17 from `Erg_DLDBNr`, not the 99 that `picked`
    // puts into `Erg_ExtDBNr`.
    EXPECT_EQ(dm().GlLfdNr001, 7);
    EXPECT_EQ(dm().GlExtDBNr, "17");
    EXPECT_TRUE(msgs_.contains("HIWEIS:\r\n\r\nDer aktuell angewählten Kunde Stadt B\r\nverfügt über eine eigene Datenbank."));
    EXPECT_TRUE(opened_.isEmpty());

    pick_ = picked(8, "Stadt C");
    EXPECT_TRUE(run("Auftrags-&Bearbeitung"));
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].args, (QVariantList{0, 8, 0}));
    // One search each for the cancelled, the refused and the accepted round; customer 7 being
    // active did not spare the third.
    EXPECT_EQ(searches_.size(), 3) << "asked every time";
}

TEST_F(LqMenu, CustomerTile) {
    // Without this right the tile is refused before it reaches any of the cases below.
    grant("Adress-Verwaltung");
    // tenant mode off: no search, the customer form of no customer
    EXPECT_TRUE(PFkt1Click(dm(), host_));
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].className, "TFrm_Kunden");
    EXPECT_EQ(opened_[0].args, (QVariantList{"I", "A", "M", "0"}));
    EXPECT_TRUE(searches_.isEmpty());

    // tenant mode without an active customer: a cancelled search opens nothing
    dm().GlMandSys = 1;
    opened_.clear();
    EXPECT_FALSE(PFkt1Click(dm(), host_));
    EXPECT_TRUE(opened_.isEmpty());

    // "Neu" in the search: the customer form for a new contact, prefilled with what was typed
    pick_ = {};
    pick_.Erg_Neu = true;
    pick_.Erg_Name1 = "Neuer Verein";
    pick_.erg_ort = "Ulm";
    EXPECT_TRUE(PFkt1Click(dm(), host_));
    // The count of 1 holds because the list was cleared before the cancelled search and that
    // search added nothing.
    ASSERT_EQ(opened_.size(), 1);
    // "N" in the first place opens the form for a new contact, "I" for an existing one or none;
    // the last argument stays "0" because no number exists yet.
    EXPECT_EQ(opened_[0].args, (QVariantList{"N", "A", "M", "0"}));
    EXPECT_EQ(dm().GlKName1, "Neuer Verein");
    EXPECT_EQ(dm().GlKOrt, "Ulm");

    // a chosen customer opens that customer
    pick_ = picked(21, "Stadt D");
    opened_.clear();
    EXPECT_TRUE(PFkt1Click(dm(), host_));
    EXPECT_EQ(opened_[0].args, (QVariantList{"I", "A", "M", "21"}));
    EXPECT_EQ(host_.panel, "[21/00021]  Stadt D ");
}

TEST_F(LqMenu, BeendenBacksUpAfterChangesBelowLevel99) {
    useDriveC();
    dm().GlModify = true;
    // Applies to the next question alone: the user declines to leave, so the function returns
    // false and must not have written a backup.
    msgs_.answerNext(platform::MsgAnswer::No);
    EXPECT_FALSE(BtnEnde_LQ(dm()));
    EXPECT_FALSE(QFileInfo::exists(backupFile()));

    dm().GlZugriff = 99;
    EXPECT_TRUE(BtnEnde_LQ(dm()));
    EXPECT_FALSE(QFileInfo::exists(backupFile())) << "level 99: no backup";

    dm().GlZugriff = 8;
    // Drops the questions of the two earlier calls, so that the list below holds just those of the
    // call that makes the backup.
    msgs_.clear();
    EXPECT_TRUE(BtnEnde_LQ(dm()));
    EXPECT_GT(QFileInfo(backupFile()).size(), 0) << backupFile().toStdString();
    EXPECT_EQ(msgs_.texts(), QStringList{kFrageVerlassen}) << "the backup asks no further question";
}

TEST_F(LqMenu, SicherungEndsOrKeepsTheProgramRunning) {
    useDriveC();
    msgs_.answerNext(platform::MsgAnswer::No);
    EXPECT_EQ(Sicherung(dm(), MenuKind::Business, 1), SicherungEnde::KeepRunning);
    EXPECT_FALSE(QFileInfo::exists(backupFile()));
    EXPECT_EQ(msgs_.texts(), QStringList{"Frage:\r\n\r\nSoll ein Datenbank-Backup durchgeführt werden?\r\n\r\n(nach Änderungen immer zu empfehlen)"});

    // No answer is queued this time, so the question is not declined and the backup is written.
    // The file was shown to be absent a few lines above, so it must come from this call.
    dm().DBServer = "192.168.0.9";
    EXPECT_EQ(Sicherung(dm(), MenuKind::Business, 1), SicherungEnde::KeepRunning);
    EXPECT_GT(QFileInfo(backupFile()).size(), 0);
    dm().DBServer = "192";
    EXPECT_EQ(Sicherung(dm(), MenuKind::Business, 1), SicherungEnde::EndProgram) << "no backup program named";
    // Goes into the configuration file in the temporary folder that `useDriveC` named. The program
    // does not exist, and the result has to be the same as with no entry.
    platform::writeIniValue(dm().paths.sIniFileName, "EXTPROG", "Sich_ProgName", "nosuch_backup.exe");
    EXPECT_EQ(Sicherung(dm(), MenuKind::Business, 1), SicherungEnde::EndProgram) << "a missing backup program is not started";
}

// A backup that fails keeps its box and tells why and into which folder it should have gone.
TEST_F(LqMenu, AFailedBackupNamesItsCauseAndFolder) {
    useDriveC();
    const QString ordner = dir_.path() + "/JYMGmbH/Daten/BACKUP_SQL";
    // Creates just the parent folders. If the path went down to BACKUP_SQL, the folder would exist
    // and the file below could not take its place.
    ASSERT_TRUE(QDir().mkpath(dir_.path() + "/JYMGmbH/Daten"));
    QFile sperrt(ordner);   // a file where the folder belongs
    ASSERT_TRUE(sperrt.open(QIODevice::WriteOnly));
    sperrt.close();
    EXPECT_FALSE(Backup_DB(dm(), MenuKind::Business, 0));
    ASSERT_EQ(msgs_.texts().size(), 1);
    const QString box = msgs_.texts().first();
    EXPECT_TRUE(box.startsWith("FEHLER BEI BACKUP:\r\n\r\nBeim Datenbank-Backup ist ein Fehler aufgetreten\r\nES WURDE KEINE DATENSICHERUNG "
                               "ERSTELLT!\r\n\r\nBitte setzen Sie sich mit Ihrem Systembetreuer in Verbindung.\r\n\r\nUrsache: "))
        << box.toStdString();
    EXPECT_TRUE(box.contains("Sicherungsdatei konnte nicht geschrieben werden")) << box.toStdString();
    // The box names the folder as it was really used, with drive C already mapped to the temporary
    // directory, not the "C:\" path from the configuration.
    EXPECT_TRUE(box.endsWith("\r\nOrdner: " + ordner)) << box.toStdString();
}

TEST_F(LqMenu, SicherungFromTheWindowRunsTheClosingSteps) {
    useDriveC();
    dm().GlHDNr = "4711ABCD";
    APZTabelle(dm(), 1, kApzLogin);
    // Makes sure there is an open log-in row to close; otherwise the final count of 0 would prove
    // nothing.
    ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO029 WHERE AUS IS NULL").toInt(), 1);
    {
        // The block destroys the window before the connection is replaced further down.
        TFrm_LQ_Men001 w(dm());
        w.run("Daten&Sicherung");
        EXPECT_FALSE(dm().connection) << "the connection is closed";
    }
    EXPECT_GT(QFileInfo(backupFile()).size(), 0);
    // The closing steps dropped the connection, so a new one to the same database is needed before
    // the row can be read.
    dm().connection = std::make_unique<db::Connection>(testsupport::testParams(dir_.path(), dbName_));
    ASSERT_TRUE(dm().connection->open());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO029 WHERE AUS IS NULL").toInt(), 0) << "the log-in row is closed";
}

TEST_F(LqMenu, CopyIntoTheTestDatabaseReportsItsResult) {
    dm().GlServiceLogin = true;   // the tenant copy is the service level's
    msgs_.answerNext(platform::MsgAnswer::No);
    EXPECT_FALSE(run("Mandant -> Einzel-DB")) << "No ends the command";
    EXPECT_EQ(msgs_.shown().size(), 1u);

    const QString source = uniqueName("VAKO");
    const QString target = uniqueName("TEST");
    msgs_.clear();
    // The names are fresh and nothing has created them yet, so the copy has to report failure
    // instead of making the databases itself.
    EXPECT_FALSE(Mandant_EinzelDB(dm(), source, target)) << "neither database exists";
    EXPECT_EQ(msgs_.texts().last(), "QVX-Datenbank:\r\n\r\nFEHLER bei TestDatenbank ERWEITERUNG!");

    ASSERT_TRUE(Create_DataBase(dm(), source));
    ASSERT_TRUE(Create_DataBase(dm(), target));
    db::Resolver r(conn());
    // The test creates the table and its row in the source alone. Reading "Rutsche" from the
    // target afterwards therefore shows that the copy carried the row across.
    ASSERT_TRUE(Create_Table(dm(), r.inDatabase(source, "VAKO033")));
    conn().execute("INSERT INTO " + db::QualifiedName::parse(r.inDatabase(source, "VAKO033")).sql(conn().engine()) +
                   " (Mandant, LfdNr, Klasse) VALUES (?, ?, ?)", {1, 1, QStringLiteral("Rutsche")});
    msgs_.clear();
    EXPECT_TRUE(Mandant_EinzelDB(dm(), source, target));
    EXPECT_EQ(msgs_.texts(), QStringList{"QVX-Datenbank:\r\n\r\nTestDatenbank mit Tabelle erweitert!"});
    EXPECT_EQ(conn().scalar("SELECT Klasse FROM " + db::QualifiedName::parse(r.inDatabase(target, "VAKO033")).sql(conn().engine())).toString(),
              "Rutsche");
}

TEST_F(LqMenu, WindowShowsTheLookOfItsDatabase) {
    dm().paths.sIniFileName = dir_.path() + "/vako.ini";
    for (const char* name : {"VAKO_001", "VEREIN_001"}) {
        // Both sides are wrapped because comparing two `const char*` would compare addresses, not
        // texts.
        const bool verein = QLatin1String(name) == QLatin1String("VEREIN_001");
        dm().DBName = name;
        TFrm_LQ_Men001 w(dm());
        w.FormActivate();
        EXPECT_EQ(w.windowTitle(), "Ledrana  -  Hauptmenu");
        EXPECT_EQ(w.tile(6)->isEnabled(), !verein) << name;
        EXPECT_EQ(w.tile(0)->caption()->text(), "KUNDEN-VW");
        // `isHidden` tells whether the widget itself was hidden. `isVisible` would also be false
        // while its window is not on screen.
        EXPECT_EQ(w.findChild<QWidget*>("BtnKarte")->isHidden(), verein) << name;
        EXPECT_EQ(w.findChild<QWidget*>("ImgVorlageTermine")->isHidden(), verein) << name;
        EXPECT_NE(w.findChild<QWidget*>(verein ? "ImgQVXTitel_Verein" : "ImgQVXTitel_LQ"), nullptr) << name;
        EXPECT_TRUE(w.action("&Objekte-Stamm")->isVisible() == false) << "level 8";
        // The two blanks after "Server:" come from an empty server name: the text is "Server: ",
        // the server, a blank, the database and a blank, as in "Server: srv1 VAKO_001 ".
        EXPECT_EQ(w.findChild<QLabel*>("PKonf")->text(), QStringLiteral("Server:  ") + name + " ");
    }
}

// What a new user of each level gets with the rights his save writes, taken from the command table: every
// command that opens a window, run as him. Below level 8 the accounting functions and the other restricted
// ones stay shut (the menu "Buchhaltung" opens, "Mahnwesen" alone of it works); level 8 misses what the
// service level alone opens.
TEST_F(LqMenu, WhatANewUserOfEachLevelOpensWithTheDefaultRights) {
    // Commands that open a window and stand in neither list are expected to work from level 0 on.
    // A new restricted command has to be entered in one of the two lists, or this test fails for
    // the lower levels.
    const QStringList abAcht = {"&Kontenrahmen Verwalten", "Rechnungen erstellen", "&Benutzer-Verwaltung", "&Buchungen",
                                "&Rechnungen ausbuchen", "Buchungs-Kontroll-Listen", "Firmen-&Stammdaten", "&Buchhaltungs-Parameter"};
    const QStringList nurDienst = {"&Objekte-Stamm", "A&ufgaben-Verwaltung", "SQL-Datenbank erstellen", "XML-Schnittstelle erstellen",
                                   "Stammdaten aus CSV", "Datenbank erstellen", "TEST"};
    // the service level first: the first administrator's rights close the service log-in
    for (const int stufe : {99, 0, 1, 2, 8}) {
        if (stufe == 99) {
            dm().GlServiceLogin = true;
            dm().GlZugriff = 99;
        } else {
            // Each level gets a user of its own, numbered 20 plus the level: level 8 is user 28.
            // Rights written for one level therefore do not mix with those of another.
            anmelden(20 + stufe, stufe);
            dm().GlServiceLogin = true;   // the rows as the administrator's save writes them, not capped by the caller
            ASSERT_TRUE(Funktionsliste(dm(), zugriffsBenutzer(dm(), 20 + stufe)));
            // Has to be off again before the commands run, since the service log-in passes every
            // right check and would open everything.
            dm().GlServiceLogin = false;
        }
        for (const MenuCommand& c : lqCommands(dm(), QDate(2026, 12, 12))) {
            if (c.call.className.isEmpty()) continue;
            const QString& id = c.id;
            // The lowest level at which the command works: 99 for "TEST", 8 for "&Buchungen", 0
            // for "Mahnwesen".
            const int ab = nurDienst.contains(id) ? 99 : abAcht.contains(id) ? 8 : 0;
            opened_.clear();
            msgs_.clear();
            dm().GlLfdNr001 = 0;
            runCommand(lqCommands(dm(), QDate(2026, 12, 12)), id);
            const bool offen = !opened_.isEmpty() && opened_.last().className == c.call.className;
            // Checks both directions: "&Buchungen" must stay shut at level 2 and open at level 8.
            // The boxes shown are added to the failure text, as they usually tell why a window
            // stayed shut.
            EXPECT_EQ(offen, stufe >= ab) << "level " << stufe << ": " << id.toStdString() << " " << msgs_.texts().join(" | ").toStdString();
        }
    }
}

namespace {
// Whether a user can choose the entry: it and every menu above it shown and enabled.
bool waehlbar(QAction* a) {
    // Climbs from the entry to the menu that holds it, then to that menu's own action, until no
    // menu is found above. A null action skips the loop and yields true, so callers check the
    // pointer first.
    while (a) {
        if (!a->isEnabled() || !a->isVisible()) return false;
        QMenu* ueber = nullptr;
        for (QObject* o : a->associatedObjects())
            if (auto* m = qobject_cast<QMenu*>(o)) ueber = m;
        a = ueber ? ueber->menuAction() : nullptr;
    }
    return true;
}
} // namespace

// "Daten-Imort" is disabled in the business window as in the playground one, so "Pdox-Migration" (no function)
// is chosen at no level.
TEST_F(LqMenu, NoLevelReachesTheDisabledImportMenu) {
    dm().paths.sIniFileName = dir_.path() + "/vako.ini";
    // (level 0 is no log-in: the window closes at once)
    for (const int stufe : {1, 2, 8, 99}) {
        dm().GlZugriff = stufe;
        dm().GlServiceLogin = stufe == 99;
        TFrm_LQ_Men001 lq(dm());
        lq.FormActivate();
        ASSERT_NE(lq.action("Pdox-Migration"), nullptr);
        // At level 99 the release rules do switch "Pdox-Migration" on, so the false result there
        // comes from the disabled menu above it.
        EXPECT_FALSE(waehlbar(lq.action("Pdox-Migration"))) << "business edition, level " << stufe;
        ASSERT_NE(lq.action("Mahnwesen"), nullptr);
        // The counter-check: an entry that can be chosen at each of these levels shows that the
        // window is usable and that the result above is not false for everything.
        EXPECT_TRUE(waehlbar(lq.action("Mahnwesen"))) << "business edition, level " << stufe;
    }
}
