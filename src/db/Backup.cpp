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
    if (b) {
        do {
            rc = sqlite3_backup_step(b, 256);
            if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) sqlite3_sleep(50);
        } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
        sqlite3_backup_finish(b);
    }
    const QString err = QString::fromUtf8(sqlite3_errmsg(dst));
    sqlite3_close(dst);
    if (rc != SQLITE_DONE) throw DbError(QStringLiteral("SQLite-Sicherung fehlgeschlagen: ") + err);
}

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
    // made in a folder of the program's own (SQLite and pg_dump write by name), then copied into the backup
    // folder as opened and renamed into place: the old backup stays until the new one is whole
    QTemporaryDir eigen;
    if (!eigen.isValid()) throw DbError(QStringLiteral("Sicherungsdatei konnte nicht geschrieben werden: ") + file);
    const QString tmp = eigen.filePath(QStringLiteral("sicherung"));
    if (c.engine() == Engine::SQLite) sqliteBackup(c, tmp);
    else pgDump(c, tmp);
    QFile fertig(tmp);
    if (!fertig.open(QIODevice::ReadOnly) || !platform::gewaehlteDatei(file).schreiben([&](QFile& f) {
            while (!fertig.atEnd()) {
                const QByteArray teil = fertig.read(1 << 20);
                if (teil.isEmpty() || f.write(teil) != teil.size()) return false;
            }
            return true;
        }))
        throw DbError(QStringLiteral("Sicherungsdatei konnte nicht geschrieben werden: ") + file);
}

} // namespace db
