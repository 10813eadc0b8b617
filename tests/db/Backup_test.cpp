#include "db/Backup.h"
#include "db/Connection.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include "support/Testaufbau.h"

namespace {

// The SQLite backup with other processes at the same file. The temporary folder is one of the test's own,
// so what the backups leave there can be seen.
class Sicherung : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        if (HasFatalFailure()) return;
        if (conn().engine() != db::Engine::SQLite) GTEST_SKIP() << "the server's dump copies a snapshot of its own";
        ASSERT_TRUE(tmp_.isValid());
        tmpVorher_ = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(tmp_.path()));
        conn().exec("CREATE TABLE Stapel (id INTEGER PRIMARY KEY, daten BLOB)");
        conn().exec("CREATE TABLE Zeilen (id INTEGER PRIMARY KEY, wert TEXT)");
        // some 16 MB: far more pages than one engine step of the old way copied
        db::Transaction t(conn());
        for (int i = 0; i < 64; ++i) conn().execute(testsupport::testaufbau("INSERT INTO Stapel (daten) VALUES (randomblob(262144))"));
        t.commit();
    }
    void TearDown() override {
        if (!tmpVorher_.isNull()) qputenv("TMPDIR", tmpVorher_);
        else qunsetenv("TMPDIR");
        DbTest::TearDown();
    }
    QString datei() const { return QDir(dir_.path()).filePath(dbName_ + ".sqlite"); }
    QStringList reste() const { return QDir(tmp_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); }

    // A process of its own that commits one row after the other until `stop` is closed (20 s at most).
    pid_t schreiber(int& stop) {
        int p[2];
        if (::pipe(p) != 0) return -1;
        const QByteArray pfad = QFile::encodeName(datei());
        const pid_t kind = ::fork();
        if (kind == 0) {
            ::close(p[1]);
            ::fcntl(p[0], F_SETFL, O_NONBLOCK);
            sqlite3* db = nullptr;
            if (sqlite3_open(pfad.constData(), &db) != SQLITE_OK) ::_exit(3);
            sqlite3_busy_timeout(db, 5000);
            const auto ende = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            char c;
            while (::read(p[0], &c, 1) < 0 && std::chrono::steady_clock::now() < ende) {
                sqlite3_exec(db, "INSERT INTO Zeilen (wert) VALUES ('Buchung')", nullptr, nullptr, nullptr);
                ::usleep(500);
            }
            sqlite3_close(db);
            ::_exit(0);
        }
        ::close(p[0]);
        stop = p[1];
        return kind;
    }
    int zeilen() { return conn().scalar("SELECT COUNT(*) FROM Zeilen").toInt(); }

    QTemporaryDir tmp_;
    QByteArray tmpVorher_;
};

// Another process commits about every millisecond while the backup runs: the backup ends while it still
// writes, and its copy holds every row committed before it began and passes the engine's check.
TEST_F(Sicherung, EndsWhileAnotherProcessCommitsAndHoldsEveryRowCommittedBefore) {
    int stop = -1;
    const pid_t kind = schreiber(stop);
    ASSERT_GT(kind, 0);
    for (int i = 0; i < 2000 && zeilen() < 50; ++i) QThread::msleep(5);
    const qint64 vorher = conn().scalar("SELECT MAX(id) FROM Zeilen").toLongLong();
    ASSERT_GE(vorher, 50) << "the writer commits";
    const QString ziel = QDir(dir_.path()).filePath("Sicherung/vako.bak");
    std::string fehler;
    try {
        db::backupDatabase(conn(), ziel);
    } catch (const db::DbError& e) {
        fehler = e.message().toStdString();
    }
    int status = 0;
    const bool schreibtNoch = ::waitpid(kind, &status, WNOHANG) == 0;
    ::close(stop);
    if (schreibtNoch) ::waitpid(kind, &status, 0);
    ASSERT_EQ(fehler, "");
    EXPECT_TRUE(schreibtNoch) << "the backup ended only once the other process stopped writing";
    EXPECT_GT(conn().scalar("SELECT MAX(id) FROM Zeilen").toLongLong(), vorher) << "the other process wrote meanwhile";

    sqlite3* kopie = nullptr;
    ASSERT_EQ(sqlite3_open_v2(QFile::encodeName(ziel).constData(), &kopie, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto frage = [&](const char* sql) {
        sqlite3_stmt* st = nullptr;
        std::string out;
        if (sqlite3_prepare_v2(kopie, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
            out = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        sqlite3_finalize(st);
        return out;
    };
    EXPECT_EQ(frage("PRAGMA integrity_check"), "ok");
    EXPECT_EQ(frage(qPrintable(QString("SELECT COUNT(*) FROM Zeilen WHERE id <= %1").arg(vorher))), std::to_string(vorher));
    EXPECT_EQ(frage("SELECT COUNT(*) FROM Stapel"), "64");
    sqlite3_close(kopie);
    EXPECT_TRUE(reste().isEmpty()) << reste().join(", ").toStdString();
}

// The copy in the temporary folder goes with every way out: done, refused (the backup folder cannot be
// made), and a backup killed midway leaves one that the next backup removes.
TEST_F(Sicherung, TheCopyInTheTemporaryFolderNeverStays) {
    const QString ordner = QDir(dir_.path()).filePath("Sicherung");
    ASSERT_NO_THROW(db::backupDatabase(conn(), ordner + "/vako.bak"));
    EXPECT_TRUE(reste().isEmpty()) << "done: " << reste().join(", ").toStdString();

    QFile sperrt(QDir(dir_.path()).filePath("keinOrdner"));
    ASSERT_TRUE(sperrt.open(QIODevice::WriteOnly));
    sperrt.close();
    try {
        db::backupDatabase(conn(), sperrt.fileName() + "/vako.bak");
        ADD_FAILURE() << "a backup into a file as folder succeeded";
    } catch (const db::DbError& e) {
        EXPECT_TRUE(e.message().contains("keinOrdner")) << e.message().toStdString();
    }
    EXPECT_TRUE(reste().isEmpty()) << "refused: " << reste().join(", ").toStdString();

    // a child's backup killed by the kernel while its copy grows past the size the child may write
    const db::ConnectionParams params = conn().params();
    const pid_t kind = ::fork();
    if (kind == 0) {
        const rlimit ohneKern{0, 0}, grenze{1 << 20, 1 << 20};
        ::setrlimit(RLIMIT_CORE, &ohneKern);
        db::Connection c(params);
        if (!c.open()) ::_exit(3);
        ::setrlimit(RLIMIT_FSIZE, &grenze);
        try {
            db::backupDatabase(c, ordner + "/vako.bak");
        } catch (...) {
        }
        ::_exit(4);
    }
    ASSERT_GT(kind, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(kind, &status, 0), kind);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << status;
    const QStringList liegen = reste();
    ASSERT_EQ(liegen.size(), 1) << "the killed backup's copy is there";
    EXPECT_GE(QDir(QDir(tmp_.path()).filePath(liegen.first())).entryInfoList(QDir::Files).value(0).size(), 1 << 20);

    ASSERT_NO_THROW(db::backupDatabase(conn(), ordner + "/vako.bak"));
    EXPECT_TRUE(reste().isEmpty()) << "after a killed one: " << reste().join(", ").toStdString();
}

} // namespace
