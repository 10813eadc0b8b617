#include "BenchDb.h"

#include "core/Vako_CreateDB.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <cstdio>

namespace bench {
namespace {
const QString kName = QStringLiteral("bench");

QString folder() {
    const QString dir = qEnvironmentVariable("QUORVIK_BENCH_DIR");
    return QDir(dir.isEmpty() ? QStringLiteral("bench-data") : dir).absolutePath();
}

db::ConnectionParams params() {
    db::ConnectionParams p;
    p.dataFolder = folder();
    p.database = kName;
    if (!usingPostgres()) return p;
    db::applyPgConnectionText(p, qEnvironmentVariable("QUORVIK_BENCH_PG"));
    return p;
}
} // namespace

bool usingPostgres() { return !qEnvironmentVariableIsEmpty("QUORVIK_BENCH_PG"); }

QString describe() {
    return usingPostgres() ? QStringLiteral("PostgreSQL %1, schema %2").arg(qEnvironmentVariable("QUORVIK_BENCH_PG"), kName)
                           : QStringLiteral("SQLite %1").arg(QDir(folder()).filePath(kName + QStringLiteral(".sqlite")));
}

bool open(core::TDataModule01& dm, bool fresh) {
    const db::ConnectionParams p = params();
    if (fresh && p.engine == db::Engine::SQLite) {
        const QString f = QDir(p.dataFolder).filePath(kName + QStringLiteral(".sqlite"));
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(f + suffix);
    }
    dm.connection = std::make_unique<db::Connection>(p);
    QString err;
    if (!dm.connection->open(&err)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(describe()), qPrintable(err));
        return false;
    }
    try {
        if (fresh && p.engine == db::Engine::PostgreSQL) {
            dm.db().exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + kName + QStringLiteral(" CASCADE"));
            dm.db().exec(QStringLiteral("CREATE SCHEMA ") + kName);
            dm.db().exec(QStringLiteral("SET search_path TO ") + kName);
        }
        dm.GlMandant = QStringLiteral("1");
        dm.GlNKz = QStringLiteral("1");
        dm.GlWSNr = QStringLiteral("1");
        core::ensureSchema(dm);
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "schema: %s\n%s\n", qPrintable(e.message()), qPrintable(e.sql()));
        return false;
    }
    return true;
}

bool openGenerated(core::TDataModule01& dm, const char* table) {
    if (!open(dm, false)) return false;
    if (dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table)).toInt() == 0) {
        std::fprintf(stderr, "no data in %s: run quorvik_bench_generate first\n", qPrintable(describe()));
        return false;
    }
    platform::MessageService::setResponder([](const platform::Message&) { return platform::MsgAnswer::Ok; });
    return true;
}

bool openCustomer(core::TDataModule01& dm, const char* table) {
    if (!openGenerated(dm, table)) return false;
    dm.GlMandant = QStringLiteral("1");
    dm.GlMandSys = 1;
    dm.GlLfdNr001 = kKunde;
    std::printf("%s\n", qPrintable(describe()));
    return true;
}

} // namespace bench
