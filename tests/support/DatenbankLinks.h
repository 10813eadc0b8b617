#pragma once
// An open SQLite database from outside: the POSIX locks this process holds on its files, a reader in another
// process, and links to its files under another name. Reading and closing any descriptor of one of them
// drops the locks.
#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

// True when this process holds a POSIX lock on `datei` (/proc/locks, by inode).
inline bool haeltSperre(const QString& datei) {
    struct stat st {};
    if (::stat(QFile::encodeName(datei).constData(), &st) != 0) return false;
    QFile locks(QStringLiteral("/proc/locks"));
    if (!locks.open(QIODevice::ReadOnly)) return false;
    const QString pid = QString::number(::getpid());
    const QString inode = QStringLiteral(":%1").arg(quint64(st.st_ino));
    for (const QByteArray& zeile : locks.readAll().split('\n')) {
        const QStringList f = QString::fromLatin1(zeile).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // "1: POSIX  ADVISORY  READ 4711 08:01:123456 128 128"
        if (f.size() >= 6 && f.at(1) == QLatin1String("POSIX") && f.at(4) == pid && f.at(5).endsWith(inode)) return true;
    }
    return false;
}

// One reading query from another process, as a backup tool or the sqlite3 shell runs it. True when it ran.
inline bool fremderLeser(const QString& datei) {
    const QByteArray pfad = QFile::encodeName(datei);
    const pid_t kind = ::fork();
    if (kind == 0) {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(pfad.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
        sqlite3_stmt* st = nullptr;
        if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &st, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(st) == SQLITE_ROW ? SQLITE_OK : SQLITE_ERROR;
        sqlite3_finalize(st);
        sqlite3_close(db);
        ::_exit(rc == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    return kind > 0 && ::waitpid(kind, &status, 0) == kind && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A chosen file that is the database: a symbolic or a hard link to it, its -wal or its -shm.
struct DatenbankLink {
    bool hart;
    const char* zusatz;   // "", "-wal", "-shm"
    std::string name() const { return std::string(hart ? "hard link to" : "symbolic link to") + " database" + zusatz; }
};
inline constexpr DatenbankLink kDatenbankLinks[] = {{false, ""}, {false, "-wal"}, {false, "-shm"},
                                                    {true, ""},  {true, "-wal"},  {true, "-shm"}};

// `link` (replaced when there) made to point at the database file `db` as `l` says.
inline bool legeLinkAn(const QString& db, const DatenbankLink& l, const QString& link) {
    QFile::remove(link);
    const QByteArray ziel = QFile::encodeName(db + QString::fromLatin1(l.zusatz));
    const QByteArray name = QFile::encodeName(link);
    return (l.hart ? ::link(ziel.constData(), name.constData()) : ::symlink(ziel.constData(), name.constData())) == 0;
}

// An SQLite database held open by the db layer in WAL mode, with rows in its -wal: the test's own connection
// on SQLite, else one opened in `ordner` for the test (as a hand-over database is).
class OffeneSqlite {
public:
    OffeneSqlite(db::Connection& test, const QString& ordner) {
        if (test.engine() == db::Engine::SQLite)
            datei_ = QDir(test.params().dataFolder).filePath(test.databaseName() + QStringLiteral(".sqlite"));
        else
            oeffne(ordner);
    }
    explicit OffeneSqlite(const QString& ordner) { oeffne(ordner); }
    const QString& datei() const { return datei_; }
    // Its locks still held, so a reader from another process leaves the write-ahead file in place.
    ::testing::AssertionResult unberuehrt() const {
        for (const QString& f : {datei_, datei_ + QStringLiteral("-shm")})
            if (!haeltSperre(f)) return ::testing::AssertionFailure() << "no lock on " << f.toStdString();
        if (!fremderLeser(datei_)) return ::testing::AssertionFailure() << "the outside reader failed";
        if (!QFileInfo::exists(datei_ + QStringLiteral("-wal"))) return ::testing::AssertionFailure() << "-wal gone";
        return ::testing::AssertionSuccess();
    }

private:
    void oeffne(const QString& ordner) {
        db::ConnectionParams p;
        p.dataFolder = ordner;
        p.database = QStringLiteral("VAKO_100");
        eigene_ = std::make_unique<db::Connection>(p);
        if (!eigene_->open()) return;
        eigene_->exec(QStringLiteral("CREATE TABLE t(a INTEGER)"));
        eigene_->execute(QStringLiteral("INSERT INTO t VALUES(?)"), {1});
        datei_ = QDir(ordner).filePath(QStringLiteral("VAKO_100.sqlite"));
    }

    QString datei_;
    std::unique_ptr<db::Connection> eigene_;
};

} // namespace testsupport
