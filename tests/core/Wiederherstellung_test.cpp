/*
 * Fills a customer table, backs it up, has a second process die by SIGKILL in mid-transaction and
 * then restores the backup with the external tools, by file copy on SQLite and by psql and
 * pg_restore on PostgreSQL. The customer numbers serve as evidence: 1 to 50 are in the backup,
 * while 51 to 60 and those from 1000 up came later and must be gone. The test's own connection is
 * closed before the kill and reopened only after the restore.
 */
#include "core/DataModule.h"
#include "core/MenShared.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/TestDb.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The README's restore of a backup, followed step by step after the program died writing (kill -9).
class Wiederherstellung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base's SetUp returns only from that function, so without this
        // check the setup would go on after a failure.
        if (HasFatalFailure()) return;
        // Puts drive C: inside the test's temporary directory, which is why the backup is later
        // found under dir_.
        qputenv("QUORVIK_DRIVE_C", dir_.path().toLocal8Bit());
        dm().DBName = conn().databaseName();
        // The fixed date becomes part of the backup's file name, _20261212.bak.
        dm().GlJJJJMMTT = "20261212";
        dm().paths.sBackupDir = "C:\\JYMGmbH\\Daten\\BACKUPS";
    }
    void TearDown() override {
        qunsetenv("QUORVIK_DRIVE_C");
        VakoDbTest::TearDown();
    }
    void kunden(core::TDataModule01& d, int von, int bis) {
        for (int i = von; i <= bis; ++i)
            core::insertRecord(d.db(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", i}, {"KdNr", QString::number(i)}, {"Name1", "Kunde"}});
    }
    int anzahl() { return conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(); }
    // A program of its own that commits customers one by one and dies by SIGKILL inside the next write.
    void schreibendGetoetet() {
        const int status = testsupport::imKind(conn().params(), [this](core::TDataModule01& ws) {
            // These 401 rows are committed singly; the 101 rows after begin() never are.
            kunden(ws, 1000, 1400);
            ws.db().begin();
            kunden(ws, 2000, 2100);
            ::kill(::getpid(), SIGKILL);
        });
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    }
    static int programm(const QString& name, const QStringList& args, QString* fehler) {
        QString pfad = name;
        // The last hit wins, so the highest installed version is used; a name found in none of
        // these directories, such as cp, is left to the PATH.
        for (const char* v : {"15", "16", "17"})
            if (const QString p = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(QLatin1String(v)) + name; QFileInfo::exists(p)) pfad = p;
        QProcess p;
        p.start(pfad, args);
        p.waitForFinished(60000);
        *fehler = QString::fromLocal8Bit(p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

TEST_F(Wiederherstellung, TheReadmesRestoreAfterAKilledWriterGivesTheBackupWhole) {
    kunden(dm(), 1, 50);
    ASSERT_TRUE(core::Backup_DB(dm(), core::MenuKind::Playground, 0));
    const QString sicherung = QDir(dir_.path()).filePath("JYMGmbH/Daten/BACKUPS/" + dm().DBName + "_20261212.bak");
    ASSERT_TRUE(QFileInfo(sicherung).isFile()) << sicherung.toStdString();
    kunden(dm(), 51, 60);   // after the backup: gone once it is restored

    // 1. the program ends; another one writing on the same database is killed
    conn().close();
    schreibendGetoetet();
    QString fehler;
    if (conn().params().engine == db::Engine::SQLite) {
        const QString datei = QDir(dir_.path()).filePath(dm().DBName + ".sqlite");
        ASSERT_TRUE(QFileInfo::exists(datei + "-wal")) << "the killed program leaves its log beside the file";
        // 2. its -wal and -shm removed, 3. the backup copied over the database
        for (const char* rest : {"-wal", "-shm"}) QFile::remove(datei + rest);
        // The old log must be gone before the copy is opened, or SQLite could take it for the log
        // of the restored file.
        ASSERT_EQ(programm("cp", {sicherung, datei}, &fehler), 0) << fehler.toStdString();
    } else {
        const db::ConnectionParams& p = conn().params();
        const QStringList an = {"-h", p.host, "-p", QString::number(p.port), "-U", p.user, "-d", p.pgDatabase};
        qputenv("PGPASSWORD", p.password.toLocal8Bit());
        // With the old tables still there, pg_restore would fail to create its own and return a
        // nonzero code.
        ASSERT_EQ(programm("psql", an + QStringList{"-c", "DROP SCHEMA " + dm().DBName.toLower() + " CASCADE"}, &fehler), 0)
            << fehler.toStdString();
        ASSERT_EQ(programm("pg_restore", an + QStringList{sicherung}, &fehler), 0) << fehler.toStdString();
    }
    // 4. the program starts again
    ASSERT_TRUE(conn().open(&fehler)) << fehler.toStdString();
    const bool sqlite = conn().params().engine == db::Engine::SQLite;
    if (sqlite) {
        EXPECT_EQ(conn().scalar("PRAGMA integrity_check").toString(), "ok");
    }
    // Count and maximum together show which rows survived: 50 rows with 50 as the highest number
    // leave no room for a later one.
    EXPECT_EQ(anzahl(), 50);
    EXPECT_EQ(conn().scalar("SELECT MAX(LfdNr) FROM VAKO001").toInt(), 50);
    kunden(dm(), 51, 52);   // and it goes on saving
    EXPECT_EQ(anzahl(), 52);
    if (sqlite) {
        EXPECT_EQ(conn().scalar("PRAGMA integrity_check").toString(), "ok");
    }
}

} // namespace
