#pragma once
// What an open SQLite database looks like from outside: the POSIX locks this process holds on its files,
// and a reader in another process. A file dialog that reads the files it lists drops the locks.
#include "support/FormDriver.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QListView>
#include <QTreeView>
#include <functional>
#include <sqlite3.h>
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

// Inside a file dialog's exec(): goes to `ordner` as a user does, shows the details (type column) and lets
// the dialog list and draw every entry; then closes it. The folder holds at least one file that is shown.
inline void zeigeOrdnerUndSchliesse(QFileDialog& d, const QString& ordner) {
    d.setViewMode(QFileDialog::Detail);
    d.setDirectory(ordner);
    auto* liste = d.findChild<QTreeView*>(QStringLiteral("treeView"));
    warteBis([&] { return liste && liste->model() && liste->model()->rowCount(liste->rootIndex()) > 0; }, 5000);
    // every row drawn, with its icon and type
    for (int i = 0; i < 3; ++i) {
        d.grab();
        warteBis([] { return false; }, 100);
    }
    d.reject();
}

// Opens a file dialog through `oeffne` (a click that shows one), goes to `ordner`, the folder of the open
// database `db`, and closes it again: the database keeps its locks, and a reader from outside leaves the
// write-ahead file where it is.
inline void dialogLaesstDatenbankInRuhe(const QString& db, const QString& ordner, const std::function<void()>& oeffne) {
    QFile notiz(QDir(ordner).filePath(QStringLiteral("Notiz.qv1")));   // a file whose type no name tells
    ASSERT_TRUE(notiz.open(QIODevice::WriteOnly));
    notiz.write("Text");
    notiz.close();
    ASSERT_TRUE(haeltSperre(db + QStringLiteral("-shm")));
    bool gezeigt = false;
    wennModal<QFileDialog>([&](QFileDialog& d) {
        gezeigt = true;
        zeigeOrdnerUndSchliesse(d, ordner);
    });
    oeffne();
    ASSERT_TRUE(gezeigt);
    EXPECT_TRUE(haeltSperre(db + QStringLiteral("-shm")));
    ASSERT_TRUE(fremderLeser(db));
    EXPECT_TRUE(QFileInfo::exists(db + QStringLiteral("-wal")));
}

} // namespace testsupport
