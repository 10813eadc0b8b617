/*
 * Tests the playground menu's commands and rules on a test database without building the window. A
 * test sets fields of the data module, runs a command by its id or calls a helper, and then reads
 * the recorded windows, the scripted messages or the returned value. Several helpers also write to
 * the data module, so the tests check its fields afterwards too. Days are fixed in the tests, so
 * results do not depend on the real date.
 */
#include "core/DataModule.h"
#include "core/MenCommands.h"
#include "core/MenShared.h"
#include "core/MenuDb.h"
#include "core/SPP_Men.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "support/Kunde.h"
#include "support/Testaufbau.h"

using namespace core;

namespace {
struct FakeHost : testsupport::RecordingHost<MenuHost> {
    MenuKind menuKind() const override { return MenuKind::Playground; }
};
} // namespace

class MainMenu : public testsupport::MenuDb<FakeHost> {
protected:
    void SetUp() override {
        MenuDb::SetUp();
        // At level 1 a command that needs a right is refused until grant() adds that right, as the
        // first two tests show.
        dm().GlZugriff = 1;
    }
    // The command table is built anew on each call, for a fixed day. The result is true when the
    // command ran and false when it was refused, declined or diverted.
    bool run(const QString& id) { return runCommand(sppCommands(dm(), QDate(2026, 12, 12)), id); }
};

TEST_F(MainMenu, RefusedRightShowsTheWarningsAndOpensNothing) {
    EXPECT_FALSE(run("Allgemeine &Adressen"));
    EXPECT_TRUE(opened_.isEmpty());
    // An ASSERT, because the next lines index both messages. The one naming the user comes first,
    // the refusal second.
    ASSERT_EQ(msgs_.shown().size(), 2u);
    EXPECT_TRUE(msgs_.shown()[0].text.contains(">meier<"));
    EXPECT_EQ(msgs_.shown()[1].text, "Zugriff:\r\n\r\nAls Benutzer <meier> haben Sie keine Berechtigung für diese Funktion!");
}

TEST_F(MainMenu, GrantedRightOpensTheWindowWithItsArguments) {
    grant("adress-verwaltung");   // names compare without regard to case
    // Starts at a value other than 0, so that the check below proves a reset.
    dm().Gl_ObjLfdNr = 7;
    EXPECT_TRUE(run("Allgemeine &Adressen"));
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].className, "TFrm_Kunden");
    EXPECT_EQ(opened_[0].args, (QVariantList{"I", "A", "M", "0"}));
    EXPECT_EQ(dm().Gl_ObjLfdNr, 0) << "reset before opening";
}

TEST_F(MainMenu, ResubmissionMarkerOpensTheViewOfEveryContact) {
    // the marker counts every contact's due entries; with an active customer the view must still list them all
    grant("Karteikarte");
    // With customer 42 active, the first argument would be 42 if the view were narrowed to that
    // customer; 0 stands for all contacts.
    dm().GlLfdNr001 = 42;
    EXPECT_TRUE(run("&Karteikarte|ImgKKAchtung"));
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].className, "TFrmVAKO_Kartei");
    EXPECT_EQ(opened_[0].args.value(0).toInt(), 0);
    // value() gives an empty QVariant past the end of the list, which toInt() also turns into 0.
    // This check therefore backs the one before: it needs at least eight arguments.
    EXPECT_EQ(opened_[0].args.value(7).toString(), "0") << "resubmission view";
}

TEST_F(MainMenu, CommandsWithoutRightOpenDirectly) {
    EXPECT_TRUE(run("Flurnummern-Verwaltung"));
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].className, "TFrm_Flurstueck_VW");
    // No right was granted, so the empty message list shows that the command did not even ask for
    // one.
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(MainMenu, ConfirmedDatabaseCreationOnlyOnOk) {
    dm().GlServiceLogin = true;   // the database tools are the service level's
    // Queues a single answer: the first run uses up the No, and the second gets the scripted
    // default, which lets the command go on.
    msgs_.answerNext(platform::MsgAnswer::No);
    EXPECT_FALSE(run("Datenbank erstellen"));
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_TRUE(run("Datenbank erstellen"));
    ASSERT_EQ(opened_.size(), 1);
    EXPECT_EQ(opened_[0].className, "TFrm_A_CreateMandant");
}

TEST_F(MainMenu, OwnDatabaseVariants) {
    dm().GlServiceLogin = true;   // the task administration is open at the service level in this window
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 3);
    dm().GlKName1 = "Stadt A";
    dm().GlExtDBNr = "17";
    EXPECT_FALSE(run("A&ufgaben-Verwaltung")) << "refused: the customer has a database of its own";
    EXPECT_TRUE(msgs_.contains("HIWEIS:\r\n\r\nDer aktuell angewählten Kunde Stadt A\r\nverfügt über eine eigene Datenbank."));
    EXPECT_TRUE(opened_.isEmpty());

    // For this command the text only has to be non-empty: "0" diverts just as a real number would,
    // and only the cleared text further down opens the window.
    dm().GlExtDBNr = "0";
    EXPECT_FALSE(run("Objekt-&Kosten")) << "divert: any database number, 0 too";
    EXPECT_EQ(host_.diverted, QStringList{kDivertTarget});

    dm().GlExtDBNr.clear();
    EXPECT_TRUE(run("Objekt-&Kosten"));
    // opened_ is not cleared in between, so a count of 1 also shows that the diverted run opened
    // nothing.
    EXPECT_EQ(opened_.size(), 1);
}

TEST_F(MainMenu, MenuProfileReleasesTiles) {
    struct Case { QString menu; QList<bool> enabled; bool checkAufgaben; };
    // With all 25 digits 0, only tiles 1 to 3 are enabled. A 1 in the second place enables every
    // tile but the seventh, and a 1 in the first place enables all eight. Either of these also
    // sets the aufgaben flag.
    const Case cases[] = {
        {"0000000000000000000000000", {true, true, true, false, false, false, false, false}, false},
        {"0100000000000000000000000", {true, true, true, true, true, true, false, true}, true},
        {"1000000000000000000000000", {true, true, true, true, true, true, true, true}, true},
    };
    for (const Case& c : cases) {
        dm().GlMenu = c.menu;
        bool atr = false, aufgaben = false;
        const SppMenuRelease r = Menu_Freigabe(dm(), atr, aufgaben);
        for (int i = 0; i < 8; ++i) EXPECT_EQ(r.tiles[size_t(i)].enabled, c.enabled[i]) << c.menu.toStdString() << " tile " << i + 1;
        EXPECT_TRUE(atr);
        EXPECT_EQ(aufgaben, c.checkAufgaben);
    }
}

TEST_F(MainMenu, LevelAndTenantReleaseMenus) {
    // Menu_Freigabe needs these two as outputs; this test does not look at them.
    bool a = false, b = false;
    dm().GlZugriff = 8;
    SppMenuRelease r = Menu_Freigabe(dm(), a, b);
    EXPECT_FALSE(r.buchhaltungEnabled);
    EXPECT_FALSE(r.showDatenhandling);
    EXPECT_FALSE(r.showTest);
    EXPECT_FALSE(r.datenbankEnabled);
    dm().GlZugriff = 99;
    r = Menu_Freigabe(dm(), a, b);
    EXPECT_TRUE(r.buchhaltungEnabled && r.showDatenhandling && r.showTest && r.datenbankEnabled);

    // The level is still 99 here, so even the highest level used in this test does not show the
    // entry to tenant 2.
    dm().GlMandant = "2";
    EXPECT_FALSE(Menu_Freigabe(dm(), a, b).interessentenVisible);

    // tenant mode with exactly one permitted customer: that customer becomes active
    conn().execute(testsupport::testaufbau("INSERT INTO VAKO001 (Mandant, LfdNr, KdNr, SuchName, Name1, Ort) VALUES (?, ?, '00042', ?, ?, ?)"), {1, 42, QStringLiteral("STADT"), QStringLiteral("Stadt Beispiel"), QStringLiteral("Ulm")});
    dm().GlMandSys = 1;
    dm().GlLiZugriff001 = QStringList{"42"};
    // The call not only returns the release but also writes the activated customer to the data
    // module. The panel text then shows LfdNr 42, KdNr 00042 and Name1, not SuchName.
    r = Menu_Freigabe(dm(), a, b);
    EXPECT_TRUE(r.singleCustomerActivated);
    EXPECT_FALSE(r.pkIdentVisible);
    EXPECT_EQ(dm().GlLfdNr001, 42);
    EXPECT_EQ(kundenPanelPlain(dm()), "[42/00042]  Stadt Beispiel  ");
}

TEST_F(MainMenu, OverdueInspectionCounts) {
    const QDate today(2026, 12, 12);
    auto playground = [&](int nr) {
        conn().execute("INSERT INTO VAKO010 (Mandant, LfdNr, Gruppe, ObjektArt) VALUES (?, ?, ?, 1)", {1, nr, nr});
    };
    // obj is both the group and the playground the interval belongs to, so several intervals can
    // hang on one playground.
    auto interval = [&](int nr, int obj, const char* kind, const QVariant& next, const QVariant& last) {
        conn().execute("INSERT INTO VAKO017 (Mandant, LfdNr, Gruppe, LfdNr_VAKO010, PruefArtKZ, NextPrf, LetztPrf) VALUES (?, ?, ?, ?, ?, ?, ?)",{1, nr, obj, obj, kind, next, last});
    };
    for (int p = 1; p <= 3; ++p) playground(p);
    // HU goes by the next date: playground 1 was due yesterday and counts, playground 2 is due in
    // five days and does not. QU goes by the last date: 90 days back (13 September) is still in
    // time, 91 days (12 September) is overdue, so playgrounds 2 and 3 count.
    interval(1, 1, "HU", QDateTime(today.addDays(-1), QTime(0, 0)), QVariant());
    interval(2, 2, "HU", QDateTime(today.addDays(5), QTime(0, 0)), QVariant());
    interval(3, 1, "QU", QVariant(), QDateTime(today.addDays(-90), QTime(0, 0)));   // exactly 90 days: not overdue
    interval(4, 2, "QU", QVariant(), QDateTime(today.addDays(-91), QTime(0, 0)));
    interval(5, 3, "QU", QVariant(), QDateTime(today.addDays(-200), QTime(0, 0)));
    EXPECT_EQ(overdueInspections(dm(), "HU", today), 1);
    EXPECT_EQ(overdueInspections(dm(), "QU", today), 2);
    // The interval row of playground 3 stays; the count drops from 2 to 1 because the playground
    // itself is marked as removed.
    conn().execute("UPDATE VAKO010 SET Dauer_Entf=9 WHERE LfdNr=?", {3});   // removed for good
    EXPECT_EQ(overdueInspections(dm(), "QU", today), 1);
    EXPECT_EQ(overdueLabel("HU", 1), QString::fromUtf8("überfällige HU bei 1 Platz"));
    EXPECT_EQ(overdueLabel("QU", 2), QString::fromUtf8("überfällige QU bei 2 Plätzen"));
    // A count of 0 gives an empty text, not a label with a zero in it.
    EXPECT_EQ(overdueLabel("HU", 0), "");
}

TEST_F(MainMenu, BackupFileHasThePatternName) {
    // Maps drive C to the test's directory, so the Windows paths below end up there.
    qputenv("QUORVIK_DRIVE_C", dir_.path().toLocal8Bit());
    conn().execute(testsupport::testaufbau("INSERT INTO VAKO001 (Mandant, LfdNr, SuchName) VALUES (?, ?, 'X')"), {1, 1});
    dm().DBName = conn().databaseName();
    dm().GlJJJJMMTT = "20261212";
    dm().paths.sBackupDir = "C:\\JYMGmbH\\Daten\\BACKUPS";
    // With 0 as the last argument the backup runs without a question; the call with 1 further down
    // asks first.
    ASSERT_TRUE(Backup_DB(dm(), MenuKind::Playground, 0));
    const QString file = dir_.path() + "/JYMGmbH/Daten/BACKUPS/" + dm().DBName + "_20261212.bak";
    // size() is 0 for a missing file as well, so this covers both existence and content.
    EXPECT_TRUE(QFileInfo(file).size() > 0) << file.toStdString();
    // The business window gets a folder other than the sBackupDir set above. The name is still the
    // Windows path, before the drive is mapped.
    EXPECT_EQ(backupFileName(dm(), MenuKind::Business), "C:\\JYMGmbH\\Daten\\BACKUP_SQL\\" + dm().DBName + "_20261212.bak");
    msgs_.answerNext(platform::MsgAnswer::No);
    EXPECT_FALSE(Backup_DB(dm(), MenuKind::Playground, 1)) << "asked first, answered No";
    qunsetenv("QUORVIK_DRIVE_C");
}

TEST_F(MainMenu, FolderSetUpCollectsOneWarning) {
    qputenv("QUORVIK_DRIVE_C", dir_.path().toLocal8Bit());
    dm().paths.sIniFileName = dir_.path() + "/vako.ini";
    platform::writeIniValue(dm().paths.sIniFileName, "Directories", "Table", "C:\\daten");
    platform::writeIniValue(dm().paths.sIniFileName, "Directories", "Table_PicImp", "C:\\import");
    platform::writeIniValue(dm().paths.sIniFileName, "Directories", "Prog_Dir", "C:\\prog");
    platform::writeIniValue(dm().paths.sIniFileName, "Directories", "Upd_Dir", "C:\\upd");
    // Creates daten and Berichte but not Dokumente. The import, program and update folders are
    // never created here, and the last call still returns no warning.
    QDir(dir_.path()).mkpath("daten/Berichte");
    QString w = Setz_Pfade(dm(), MenuKind::Playground);
    EXPECT_TRUE(w.startsWith("FEHLER-HINWEIS:\r\n\r\n"));
    EXPECT_TRUE(w.contains(QString::fromUtf8("Das erforderliche Ablageverzeichnis ist NICHT VERFÜGBAR!\r\nC:\\daten\\Dokumente\r\n")));
    EXPECT_TRUE(w.contains(QString::fromUtf8("Das erforderliche Dokumentenverzeichnis ist NICHT VERFÜGBAR!")));
    // The report path is set even though the same call returned a warning.
    EXPECT_EQ(dm().paths.sReportDir, "C:\\daten\\Berichte");
    // With the folder there but no marker file in it, the warning changes from not available to
    // possibly not correct.
    QDir(dir_.path()).mkpath("daten/Dokumente");
    w = Setz_Pfade(dm(), MenuKind::Playground);
    EXPECT_TRUE(w.contains(QString::fromUtf8("ist möglicherweise nicht korrekt")));
    QFile marker(dir_.path() + "/daten/Dokumente/QVX_DokKtrl.ini");
    // An empty file is enough, as the test writes nothing into it.
    marker.open(QIODevice::WriteOnly);
    marker.close();
    EXPECT_EQ(Setz_Pfade(dm(), MenuKind::Playground), "");
    qunsetenv("QUORVIK_DRIVE_C");
}

TEST_F(MainMenu, MapOfACustomerWithAPostOfficeBox) {
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 4);
    dm().GlKName1 = "Stadt";
    dm().GlKName2 = "Ulm";
    dm().GlKPLZ = "89073";
    dm().GlKOrt = "Ulm";
    // A post office box cannot be found on a map, so the street is dropped, also in the data
    // module. The comma after the town stays, giving "89073 Ulm, ".
    dm().GlKStrasse = "postfach 12 34";
    const MapRequest m = Karte_Anzeigen_Daten(dm());
    EXPECT_EQ(m.title, QString::fromUtf8("Plätze   Stadt Ulm, Ulm"));
    EXPECT_EQ(m.address, "89073 Ulm, ");
    EXPECT_EQ(dm().GlKStrasse, "");
    // Without tenant mode the address comes from the firm's own fields, although the customer's
    // are still filled; with no street set, no comma follows.
    dm().GlMandSys = 0;
    dm().FName = "Firma";
    dm().FPLZ = "10115";
    dm().FOrt = "Berlin";
    EXPECT_EQ(Karte_Anzeigen_Daten(dm()).address, "10115 Berlin");
}
