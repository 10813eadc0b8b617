#include "db/Backup.h"

#include "db/Connection.h"
#include "platform/DateiImOrdner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QSqlDriver>
#include <sqlite3.h>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace db {
namespace {

void sqliteBackup(Connection& c, const QString& file) {
    const QVariant v = c.handle().driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0) throw DbError(QStringLiteral("Keine SQLite-Verbindung"));
    sqlite3* src = *static_cast<sqlite3* const*>(v.constData());
    sqlite3* dst = nullptr;
    const QByteArray path = QFile::encodeName(file);
    if (sqlite3_open(path.constData(), &dst) != SQLITE_OK) {
        const QString err = QString::fromUtf8(sqlite3_errmsg(dst));
        sqlite3_close(dst);
        throw DbError(err);
    }
    sqlite3_backup* b = sqlite3_backup_init(dst, "main", src, "main");
    int rc = SQLITE_ERROR;
    QString err;
    if (b) {
        // Every page in one step, under one read transaction of the source: the copy holds what was
        // committed when it began, and a commit of another connection meanwhile cannot restart it (copied a
        // few pages a step, each commit in between started the copy again, without end while others wrote).
        rc = sqlite3_backup_step(b, -1);
        if (rc != SQLITE_DONE) err = QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_backup_finish(b);
    }
    if (err.isEmpty()) err = QString::fromUtf8(sqlite3_errmsg(dst));
    sqlite3_close(dst);
    if (rc != SQLITE_DONE) throw DbError(QStringLiteral("SQLite-Sicherung fehlgeschlagen: ") + err);
}

// The folder of one backup's copy in the temporary folder: named with the process, so that a later
// backup knows the copies of runs that were killed.
const QString kKopieVorsilbe = QStringLiteral("quorvik-sicherung-");

bool prozessLaeuft(qint64 pid) { return ::kill(pid_t(pid), 0) == 0 || errno == EPERM; }

} // namespace

void sicherungsResteEntfernen() {
    const QDir tmp(QDir::tempPath());
    const QFileInfoList reste =
        tmp.entryInfoList({kKopieVorsilbe + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);
    for (const QFileInfo& i : reste) {
        if (i.isSymLink() || i.ownerId() != ::getuid()) continue;
        bool zahl = false;
        const qint64 pid = i.fileName().mid(kKopieVorsilbe.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&zahl);
        if (!zahl || pid <= 0 || pid == ::getpid() || prozessLaeuft(pid)) continue;
        QDir(i.filePath()).removeRecursively();
    }
}

namespace {

void pgDump(Connection& c, const QString& file) {
    const ConnectionParams& p = c.params();
    QProcess proc;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!p.password.isEmpty()) env.insert(QStringLiteral("PGPASSWORD"), p.password);
    proc.setProcessEnvironment(env);
    proc.setProcessChannelMode(QProcess::SeparateChannels);
    const QStringList args = {QStringLiteral("-h"), p.host, QStringLiteral("-p"), QString::number(p.port),
                              QStringLiteral("-U"), p.user, QStringLiteral("-n"), p.database.toLower(),
                              QStringLiteral("-F"), QStringLiteral("c"), QStringLiteral("-f"), file, p.pgDatabase};
    // the client of the server's major version, where installed
    QString program = QStringLiteral("pg_dump");
    for (const char* v : {"/usr/lib/postgresql/15/bin/pg_dump", "/usr/lib/postgresql/16/bin/pg_dump", "/usr/lib/postgresql/17/bin/pg_dump"})
        if (QFileInfo::exists(QLatin1String(v))) { program = QLatin1String(v); break; }
    proc.start(program, args);
    if (!proc.waitForStarted(10000)) throw DbError(QStringLiteral("pg_dump konnte nicht gestartet werden"));
    proc.waitForFinished(-1);
    if (proc.exitStatus() != QProcess::NormalExit || proc.exitCode() != 0)
        throw DbError(QStringLiteral("pg_dump: ") + QString::fromLocal8Bit(proc.readAllStandardError()).trimmed());
}

} // namespace

void backupDatabase(Connection& c, const QString& file) {
    QDir().mkpath(QFileInfo(file).path());
    sicherungsResteEntfernen();
    // made in a folder of the program's own (SQLite and pg_dump write by name), then copied into the backup
    // folder as opened and renamed into place: the old backup stays until the new one is whole. The folder
    // (readable by its owner alone) goes with every way out of here.
    QTemporaryDir eigen(QDir(QDir::tempPath()).filePath(kKopieVorsilbe + QString::number(::getpid()) + QStringLiteral("-XXXXXX")));
    if (!eigen.isValid())
        throw DbError(QStringLiteral("Sicherungsdatei konnte nicht geschrieben werden: ") + file + QStringLiteral(" (") + eigen.errorString() +
                      QLatin1Char(')'));
    const QString tmp = eigen.filePath(QStringLiteral("sicherung"));
    if (c.engine() == Engine::SQLite) sqliteBackup(c, tmp);
    else pgDump(c, tmp);
    QFile fertig(tmp);
    QString fehler;
    if (!fertig.open(QIODevice::ReadOnly)) fehler = fertig.errorString();
    else if (!platform::gewaehlteDatei(file).schreiben([&](QFile& f) {
                 while (!fertig.atEnd()) {
                     const QByteArray teil = fertig.read(1 << 20);
                     if (teil.isEmpty() || f.write(teil) != teil.size()) return false;
                 }
                 return true;
             }, &fehler) && fehler.isEmpty())
        fehler = QStringLiteral("Schreibfehler");
    if (!fehler.isEmpty())
        throw DbError(QStringLiteral("Sicherungsdatei konnte nicht geschrieben werden: ") + file + QStringLiteral("\r\n") + fehler);
}

} // namespace db
