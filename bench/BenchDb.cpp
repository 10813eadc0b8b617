/*
 * Chooses the database a benchmark runs on from the environment and brings it to a usable state.
 * The scale fixes the base name, the connection parameters follow from that name, and a shared
 * opening routine connects, clears old data if asked, applies the schema and runs the session
 * statements. The openers for generated data, for one program and for one customer build on it,
 * while the temporary database takes its own path. Success leaves the data module connected; the
 * heap and memory helpers stand apart.
 */
#include "BenchDb.h"

#include "core/Vako_CreateDB.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>

namespace bench {

double scale() {
    // Held in a function-local static because the constants in the header and the database name
    // below call this during static initialization, in whichever source file comes first.
    static const double s = [] {
        const char* v = std::getenv("QUORVIK_BENCH_SCALE");
        const double f = v && *v ? std::atof(v) : 1.0;
        // atof gives 0 for text that is no number, so "abc" ends here just like "0" or "-1"; an
        // unset or empty variable counts as 1.
        if (f <= 0) {
            std::fprintf(stderr, "QUORVIK_BENCH_SCALE must be a positive number, not \"%s\"\n", v);
            std::exit(2);
        }
        return f;
    }();
    return s;
}

namespace {
// "bench" for the bench set, "bench_0_5" or "bench_2" for other sizes
const QString kName = scale() == 1.0 ? QStringLiteral("bench")
                                     : QStringLiteral("bench_") + QString::number(scale()).replace(QLatin1Char('.'), QLatin1Char('_'));

// A relative folder is resolved against the working directory, so runs started from different
// places see different data.
QString folder() {
    const QString dir = qEnvironmentVariable("QUORVIK_BENCH_DIR");
    return QDir(dir.isEmpty() ? QStringLiteral("bench-data") : dir).absolutePath();
}

db::ConnectionParams params(const QString& name = kName) {
    db::ConnectionParams p;
    p.dataFolder = folder();
    p.database = name;
    if (!usingPostgres()) return p;
    db::applyPgConnectionText(p, qEnvironmentVariable("QUORVIK_BENCH_PG"));
    return p;
}
} // namespace

void gleicherHeap() {
    // Setting either value turns off glibc's own adjustment. Blocks below 32 MiB then come from
    // the heap, and free memory at its top is kept up to 256 MiB. On 64-bit, 32 MiB is also the
    // highest mmap threshold glibc accepts.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

bool usingPostgres() { return !qEnvironmentVariableIsEmpty("QUORVIK_BENCH_PG"); }

namespace {
QString describe(const QString& name) {
    return usingPostgres() ? QStringLiteral("PostgreSQL %1, schema %2").arg(qEnvironmentVariable("QUORVIK_BENCH_PG"), name)
                           : QStringLiteral("SQLite %1").arg(QDir(folder()).filePath(name + QStringLiteral(".sqlite")));
}
} // namespace

QString describe() { return describe(kName); }

namespace {
bool openNamed(core::TDataModule01& dm, const QString& name, bool fresh) {
    const db::ConnectionParams p = params(name);
    if (fresh && p.engine == db::Engine::SQLite) {
        QDir().mkpath(p.dataFolder);
        const QString f = QDir(p.dataFolder).filePath(name + QStringLiteral(".sqlite"));
        // The write-ahead log and its index go with the main file, since a leftover log belongs to
        // the deleted database. This has to happen before the connection opens.
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) QFile::remove(f + suffix);
    }
    dm.connection = std::make_unique<db::Connection>(p);
    QString err;
    if (!dm.connection->open(&err)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(describe(name)), qPrintable(err));
        return false;
    }
    try {
        if (fresh && p.engine == db::Engine::PostgreSQL) {
            dm.db().exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + name + QStringLiteral(" CASCADE"));
            dm.db().exec(QStringLiteral("CREATE SCHEMA ") + name);
            // Unqualified table names now resolve to the new schema, so ensureSchema below creates
            // its tables there.
            dm.db().exec(QStringLiteral("SET search_path TO ") + name);
        }
        dm.GlMandant = QStringLiteral("1");
        dm.GlNKz = QStringLiteral("1");
        dm.GlWSNr = QStringLiteral("1");
        core::ensureSchema(dm);
        // statements for the session, ';' between them: the engine's settings as before a change, to
        // measure both in one build ("PRAGMA cache_size=-2000", "SET jit TO on", "DROP INDEX ...")
        for (const QString& s : qEnvironmentVariable("QUORVIK_BENCH_SESSION").split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Run after ensureSchema, so a statement can act on the tables and indexes it set up.
            // One that fails ends in the handler below and makes the opening fail.
            dm.db().exec(s.trimmed());
            std::printf("session: %s\n", qPrintable(s.trimmed()));
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "schema: %s\n%s\n", qPrintable(e.message()), qPrintable(e.sql()));
        return false;
    }
    return true;
}
} // namespace

bool open(core::TDataModule01& dm, bool fresh) { return openNamed(dm, kName, fresh); }

QString openOwn(core::TDataModule01& dm, const char* program, bool fresh) {
    // At scale 0.5 a program "csv" gets "bench_0_5_csv", so its data is kept apart by size as
    // well.
    const QString name = kName + QLatin1Char('_') + QLatin1String(program);
    if (!openNamed(dm, name, fresh)) return {};
    platform::MessageService::setResponder([](const platform::Message&) { return platform::MsgAnswer::Ok; });
    return describe(name);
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

// Only the PostgreSQL branch clears earlier content. For SQLite nothing is deleted here, so an
// empty database needs a folder without that file.
bool openTemporaer(core::TDataModule01& dm, const QString& ordner, const QString& name) {
    db::ConnectionParams p;
    p.dataFolder = ordner;
    p.database = name;
    if (usingPostgres()) db::applyPgConnectionText(p, qEnvironmentVariable("QUORVIK_BENCH_PG"));
    dm.connection = std::make_unique<db::Connection>(p);
    QString err;
    if (!dm.connection->open(&err)) {
        std::fprintf(stderr, "cannot open %s in %s: %s\n", qPrintable(name), qPrintable(ordner), qPrintable(err));
        return false;
    }
    if (p.engine == db::Engine::PostgreSQL) {
        // a schema of its own, made anew each run
        dm.db().exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + name + QStringLiteral(" CASCADE"));
        dm.db().exec(QStringLiteral("CREATE SCHEMA ") + name);
        dm.db().exec(QStringLiteral("SET search_path TO ") + name);
        std::printf("PostgreSQL %s, schema %s\n", qPrintable(qEnvironmentVariable("QUORVIK_BENCH_PG")), qPrintable(name));
    } else {
        std::printf("SQLite %s in %s\n", qPrintable(name), qPrintable(ordner));
    }
    dm.GlMandant = QStringLiteral("1");
    dm.GlNKz = QStringLiteral("1");
    dm.FName1 = QStringLiteral("Prüfdienst GmbH");
    dm.paths.sTableDir = ordner;
    platform::MessageService::setResponder([](const platform::Message&) { return platform::MsgAnswer::Ok; });
    core::ensureSchema(dm);
    return true;
}

// `feld` must include the colon: for "VmRSS:   5120 kB" the text after it is trimmed to "5120 kB"
// and its first word gives 5120.
long statusKb(const char* feld) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& l : f.readAll().split('\n'))
        if (l.startsWith(feld)) return l.mid(int(qstrlen(feld))).trimmed().split(' ').first().toLong();
    return 0;
}

} // namespace bench
