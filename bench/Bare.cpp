/*
 * Measures what the database engine costs by itself: the SQL and bound values of a program call
 * are captured and replayed through the sqlite3 or libpq C interface. Statements go from record,
 * which collects them through the connection's trace, to a Bare, which prepares them on the
 * driver's native handle and runs them. The register functions record while a benchmark is being
 * registered and replay inside its timing loop. Prepared statements are cached by SQL text and
 * belong to the Bare, while the native connection is borrowed, so a Bare has to be gone before its
 * connection closes.
 */
#include "Bare.h"

#include "db/Connection.h"

#include <QFile>
#include <QHash>
#include <benchmark/benchmark.h>
#include <QSqlDriver>
#include <libpq-fe.h>
#include <sqlite3.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <stdexcept>

namespace bench {

// An empty or unreadable program file counts as a difference even when the twin is empty too,
// since lies gives an empty array for a file it cannot open. The scan stops at the end of the
// shorter file, so a file that is a prefix of the other is reported at its own length.
qint64 sameFile(const QString& program, const QString& twin, const char* what) {
    const auto lies = [](const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray p = lies(program), b = lies(twin);
    if (!p.isEmpty() && p == b) return p.size();
    qsizetype i = 0;
    while (i < p.size() && i < b.size() && p[i] == b[i]) ++i;
    // The excerpts start 60 bytes before the difference and span up to 120: a difference at byte
    // 100 shows from byte 40, one at byte 10 from byte 0.
    std::fprintf(stderr, "%s: the twin's file differs from the program's at byte %lld (%lld / %lld bytes): ...%s | ...%s\n", what,
                 qint64(i), qint64(p.size()), qint64(b.size()), p.mid(std::max<qsizetype>(0, i - 60), 120).constData(),
                 b.mid(std::max<qsizetype>(0, i - 60), 120).constData());
    return -1;
}

// The call is carried out for real, so whatever it writes to the database is written.
Statements record(db::Connection& c, const std::function<void()>& call) {
    Statements out;
    c.setTrace([&out](const QString& sql, const QVariantList& binds) { out.push_back({sql, binds}); });
    call();
    // The trace holds a reference to the local out and must be cleared before returning; a later
    // statement would otherwise be pushed into a dead vector.
    c.setTrace({});
    return out;
}

namespace {

// SQLite numbers its parameters from 1, hence i + 1. Integers and doubles keep their type; other
// values, dates among them, are bound as the text QVariant makes of them.
void bindSqlite(sqlite3_stmt* st, const QVariantList& binds) {
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant& v = binds[i];
        if (v.isNull()) sqlite3_bind_null(st, i + 1);
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) sqlite3_bind_int64(st, i + 1, v.toLongLong());
        else if (v.typeId() == QMetaType::Double) sqlite3_bind_double(st, i + 1, v.toDouble());
        else {
            const QByteArray t = v.toString().toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes during the call. It is needed because t
            // dies at the end of this block, before the statement is stepped.
            sqlite3_bind_text(st, i + 1, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
    }
}

// The driver hands out its native connection as a pointer inside a QVariant. Two type names are
// accepted because PGconn is a typedef of pg_conn, and the variant may report either.
template <typename T>
T* driverHandle(db::Connection& c, const char* type, const char* structName) {
    const QVariant v = c.handle().driver()->handle();
    if (qstrcmp(v.typeName(), type) != 0 && qstrcmp(v.typeName(), structName) != 0)
        throw std::runtime_error(std::string("unexpected driver handle ") + v.typeName());
    // constData gives the address of the stored pointer, so it is read as a pointer to T* and
    // followed once. The cast itself checks nothing and relies on the name test above.
    return *static_cast<T* const*>(v.constData());
}

// '?' placeholders become $1, $2, ... (outside quoted text).
QByteArray numbered(const QString& sql) {
    // A doubled quote inside a literal flips quoted twice and so changes nothing. For example, a=?
    // AND b='?' AND c=? becomes a=$1 AND b='?' AND c=$2.
    QString out;
    int n = 0;
    bool quoted = false;
    for (const QChar ch : sql) {
        if (ch == QLatin1Char('\'')) quoted = !quoted;
        if (ch == QLatin1Char('?') && !quoted) out += QLatin1Char('$') + QString::number(++n);
        else out += ch;
    }
    return out.toUtf8();
}

// Looks at the first word up to a space, in any letter case. Other statements, such as BEGIN, get
// no name from pgStmt and are sent as they are.
bool preparable(const QString& sql) {
    const QString w = sql.trimmed().section(QLatin1Char(' '), 0, 0).toUpper();
    return w == QLatin1String("SELECT") || w == QLatin1String("INSERT") || w == QLatin1String("UPDATE") ||
           w == QLatin1String("DELETE") || w == QLatin1String("WITH");
}

// The values as libpq takes them: texts, nullptr for a null.
struct PgParams {
    // values points into texts, so both get their full size up front and texts is not resized
    // later. A null bind keeps the nullptr that values starts with, which libpq sends as SQL NULL.
    // The object has to outlive the libpq call that takes the pointers.
    explicit PgParams(const QVariantList& binds) : texts(std::size_t(binds.size())), values(std::size_t(binds.size())) {
        for (int i = 0; i < binds.size(); ++i) {
            if (binds[i].isNull()) continue;
            texts[std::size_t(i)] = binds[i].toString().toUtf8();
            values[std::size_t(i)] = texts[std::size_t(i)].constData();
        }
    }
    std::vector<QByteArray> texts;
    std::vector<const char*> values;
};

} // namespace

// Chunk sizes for runSqlite: 4096 values of 8 bytes are 32 KiB, and texts are gathered in chunks
// of at least 262144 bytes.
constexpr std::size_t kCells = 4096, kTexts = 256 * 1024;

// Either lite or pg is set, depending on engine. Both are borrowed from the driver and not closed
// here.
struct Bare::Impl {
    db::Engine engine;
    sqlite3* lite = nullptr;
    PGconn* pg = nullptr;
    QHash<QString, sqlite3_stmt*> liteStmts;
    QHash<QString, QByteArray> pgStmts;   // SQL -> prepared statement name

    sqlite3_stmt* liteStmt(const QString& sql) {
        // operator[] adds a null entry for new SQL, and the reference lets sqlite3_prepare_v2
        // store the handle straight into the cache. Since the SQL text is the key, the same
        // statement with other binds reuses its handle.
        sqlite3_stmt*& st = liteStmts[sql];
        if (!st) {
            const QByteArray text = sql.toUtf8();
            if (sqlite3_prepare_v2(lite, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK)
                throw std::runtime_error(sqlite3_errmsg(lite));
        }
        return st;
    }

    // The name of the prepared statement, or empty for one the server plans per call.
    QByteArray pgStmt(const QString& sql) {
        if (!preparable(sql) || sql.contains(QLatin1String(db::kPlanPerCall))) return {};
        QByteArray& name = pgStmts[sql];
        if (name.isEmpty()) {
            static int named = 0;   // one namespace for every Bare on the connection
            name = "bare_" + QByteArray::number(++named);
            // No parameter types are given, so the server infers them from the statement.
            PGresult* p = PQprepare(pg, name.constData(), numbered(sql).constData(), 0, nullptr);
            const bool ok = PQresultStatus(p) == PGRES_COMMAND_OK;
            PQclear(p);
            if (!ok) throw std::runtime_error(PQerrorMessage(pg));
        }
        return name;
    }

    // Steps through the whole result and returns the number of values, not of rows: 10 rows of 3
    // columns count as 30.
    long long runSqlite(const Statement& s, std::vector<long long>* first = nullptr) {
        sqlite3_stmt* st = liteStmt(s.sql);
        bindSqlite(st, s.binds);
        // The rows are kept as any caller of a list holds them (libpq does so in its result): each value
        // with its type (without it no value could be handed out: a null, a number and a text's place look
        // alike), texts copied out of the buffer the next step reuses, in chunks that never move.
        std::vector<std::vector<qint64>> cells;
        std::vector<std::vector<unsigned char>> types;
        std::vector<std::string> texts;
        // cells and types grow in step, so the same position in both describes one value. A full
        // chunk is followed by a new one instead of being enlarged.
        const auto keep = [&cells, &types](qint64 v, int type) {
            if (cells.empty() || cells.back().size() == kCells) {
                cells.emplace_back();
                cells.back().reserve(kCells);
                types.emplace_back();
                types.back().reserve(kCells);
            }
            cells.back().push_back(v);
            types.back().push_back((unsigned char)type);
        };
        const auto keepText = [&](const void* p, int n, int type) {
            // A text is never split. With 262140 bytes used in a chunk of 262144, a text of 10
            // bytes opens the next chunk, and one of 300000 bytes gets a chunk reserved at that
            // size.
            if (texts.empty() || texts.back().size() + std::size_t(n) > texts.back().capacity()) {
                texts.emplace_back();
                texts.back().reserve(std::max<std::size_t>(kTexts, std::size_t(n)));
            }
            // The place is packed as chunk index in the upper 32 bits and offset in the lower
            // ones: chunk 1, offset 10 is 4294967306. It is taken before the append, while size()
            // is still the start of this text.
            keep((qint64(texts.size() - 1) << 32) | qint64(texts.back().size()), type);
            texts.back().append(static_cast<const char*>(p), std::size_t(n));
        };
        long long values = 0;
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            const int n = sqlite3_column_count(st);
            if (first && first->empty())
                for (int c = 0; c < n; ++c) first->push_back(sqlite3_column_int64(st, c));
            for (int c = 0; c < n; ++c) {
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: keep(sqlite3_column_int64(st, c), SQLITE_INTEGER); break;
                case SQLITE_FLOAT: {
                    const double d = sqlite3_column_double(st, c);
                    qint64 bits;
                    // Copies the bit pattern of the double, so its exact value fits the integer
                    // cell.
                    std::memcpy(&bits, &d, sizeof bits);
                    keep(bits, SQLITE_FLOAT);
                    break;
                }
                case SQLITE_NULL: keep(0, SQLITE_NULL); break;
                case SQLITE_BLOB: {
                    const void* p = sqlite3_column_blob(st, c);
                    keepText(p, sqlite3_column_bytes(st, c), SQLITE_BLOB);
                    break;
                }
                default: {
                    const unsigned char* p = sqlite3_column_text(st, c);
                    keepText(p, sqlite3_column_bytes(st, c), SQLITE_TEXT);
                    break;
                }
                }
                ++values;
            }
        }
        // The reset comes before the error check so that a failed statement is also released;
        // SQLite refuses new binds on a statement that is still being stepped.
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(lite));
        // Without these the compiler could see that the copies are never read and drop the work
        // being timed.
        benchmark::DoNotOptimize(cells.data());
        benchmark::DoNotOptimize(types.data());
        benchmark::DoNotOptimize(texts.data());
        return values;
    }

    // The statement's result with its values as text, prepared when it is kept (the caller clears it).
    PGresult* execPg(const Statement& s) {
        const PgParams p(s.binds);
        const std::vector<const char*>& params = p.values;
        const QByteArray name = pgStmt(s.sql);
        // The final 0 asks for results as text, and the null formats array marks the parameters as
        // text, which is why their lengths can be left out.
        PGresult* r = name.isEmpty()
                          ? PQexecParams(pg, numbered(s.sql).constData(), int(params.size()), nullptr, params.data(), nullptr, nullptr, 0)
                          : PQexecPrepared(pg, name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
        const ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_TUPLES_OK && st != PGRES_COMMAND_OK) {
            PQclear(r);
            throw std::runtime_error(PQerrorMessage(pg));
        }
        return r;
    }

    long long runPg(const Statement& s, std::vector<long long>* first = nullptr) {
        PGresult* r = execPg(s);
        long long values = 0, bytes = 0;
        const int rows = PQntuples(r), cols = PQnfields(r);
        // A null field comes back from libpq as an empty string, which atoll turns into 0.
        if (first && rows > 0)
            for (int c = 0; c < cols; ++c) first->push_back(std::atoll(PQgetvalue(r, 0, c)));
        for (int row = 0; row < rows; ++row)
            for (int c = 0; c < cols; ++c) {
                if (!PQgetisnull(r, row, c)) bytes += PQgetvalue(r, row, c)[0] + PQgetlength(r, row, c);
                ++values;
            }
        PQclear(r);
        // Letting bytes take part in the result keeps the field reads above from being optimized
        // away.
        return values + (bytes < 0);
    }
};

// The pointers given to row hold for that one call: the next step or PQclear invalidates them, so
// the callback must copy what it wants to keep.
void Bare::rows(const Statement& s, const RowTexts& row, const std::vector<int>& read, bool oneByOne) {
    std::vector<const char*> values;
    std::vector<int> lengths, columns = read;
    // The arrays cover all n columns, so the callback indexes them by column number. With read =
    // {0, 2} and n = 4, places 1 and 3 stay nullptr with length 0.
    const auto setUp = [&](int n) {
        values.assign(std::size_t(n), nullptr);
        lengths.assign(std::size_t(n), 0);
        if (columns.empty())
            for (int c = 0; c < n; ++c) columns.push_back(c);
    };
    if (d_->engine == db::Engine::SQLite) {
        sqlite3_stmt* st = d_->liteStmt(s.sql);
        bindSqlite(st, s.binds);
        const int n = sqlite3_column_count(st);
        setUp(n);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            for (const int c : columns) {
                // The text is fetched before its length, because fetching it may convert a number,
                // and the length must be that of the converted text.
                values[std::size_t(c)] = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                lengths[std::size_t(c)] = sqlite3_column_bytes(st, c);
            }
            row(values.data(), lengths.data(), n);
        }
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errmsg(d_->lite));
        return;
    }
    if (oneByOne) {
        const PgParams p(s.binds);
        const std::vector<const char*>& params = p.values;
        const QByteArray name = d_->pgStmt(s.sql);
        const int sent = name.isEmpty() ? PQsendQueryParams(d_->pg, numbered(s.sql).constData(), int(params.size()), nullptr,
                                                            params.data(), nullptr, nullptr, 0)
                                        : PQsendQueryPrepared(d_->pg, name.constData(), int(params.size()), params.data(), nullptr, nullptr, 0);
        // libpq accepts single-row mode just after the send, before the first PQgetResult.
        if (!sent || !PQsetSingleRowMode(d_->pg)) throw std::runtime_error(PQerrorMessage(d_->pg));
        bool failed = false;
        // The loop runs until PQgetResult gives null, even after a failure, since the connection
        // takes no new command before that. In this mode the rows are followed by an empty
        // PGRES_TUPLES_OK result, so the statement has to be one that returns rows.
        while (PGresult* r = PQgetResult(d_->pg)) {
            if (PQresultStatus(r) == PGRES_SINGLE_TUPLE) {
                if (values.empty()) setUp(PQnfields(r));
                for (const int c : columns) {
                    values[std::size_t(c)] = PQgetisnull(r, 0, c) ? nullptr : PQgetvalue(r, 0, c);
                    lengths[std::size_t(c)] = PQgetlength(r, 0, c);
                }
                row(values.data(), lengths.data(), int(values.size()));
            } else if (PQresultStatus(r) != PGRES_TUPLES_OK) {
                failed = true;
            }
            PQclear(r);
        }
        if (failed) throw std::runtime_error(PQerrorMessage(d_->pg));
        return;
    }
    PGresult* r = d_->execPg(s);
    const int n = PQnfields(r);
    setUp(n);
    for (int i = 0; i < PQntuples(r); ++i) {
        for (const int c : columns) {
            values[std::size_t(c)] = PQgetisnull(r, i, c) ? nullptr : PQgetvalue(r, i, c);
            lengths[std::size_t(c)] = PQgetlength(r, i, c);
        }
        row(values.data(), lengths.data(), n);
    }
    PQclear(r);
}

Bare::Bare(db::Connection& c) : d_(std::make_unique<Impl>()) {
    d_->engine = c.engine();
    if (c.engine() == db::Engine::SQLite) d_->lite = driverHandle<sqlite3>(c, "sqlite3*", "sqlite3*");
    else d_->pg = driverHandle<PGconn>(c, "PGconn*", "pg_conn*");
}

// One of the two caches is empty, depending on the engine. The prepared names live as long as the
// server session, not the Bare, so they are given back explicitly.
Bare::~Bare() {
    for (sqlite3_stmt* st : std::as_const(d_->liteStmts)) sqlite3_finalize(st);
    for (const QByteArray& name : std::as_const(d_->pgStmts)) PQclear(PQexec(d_->pg, ("DEALLOCATE " + name).constData()));
}

void Bare::prepare(const Statements& statements) {
    for (const Statement& s : statements) {
        if (d_->engine == db::Engine::SQLite) d_->liteStmt(s.sql);
        else d_->pgStmt(s.sql);
    }
}

long long Bare::run(const Statements& statements) {
    long long values = 0;
    for (const Statement& s : statements) values += d_->engine == db::Engine::SQLite ? d_->runSqlite(s) : d_->runPg(s);
    return values;
}

// The statement runs to its end although one row is wanted. An empty result gives an empty vector.
std::vector<long long> Bare::firstRow(const Statement& statement) {
    std::vector<long long> out;
    if (d_->engine == db::Engine::SQLite) d_->runSqlite(statement, &out);
    else d_->runPg(statement, &out);
    return out;
}

void registerBare(db::Connection& c, const char* name, int calls, const std::function<void(std::size_t)>& call) {
    std::vector<Statements> recorded;
    // Recording happens here, during registration, so the program's calls run once before any
    // timing starts.
    for (int i = 0; i < calls; ++i) recorded.push_back(record(c, [&] { call(std::size_t(i)); }));
    // recorded is copied into the benchmark, but c is held by reference and has to live until the
    // benchmarks have run.
    benchmark::RegisterBenchmark((std::string(name) + "/bare").c_str(), [&c, recorded](benchmark::State& st) {
        // one engine per run, gone before the connection closes; statements prepared before the clock runs
        Bare engine(c);
        for (const Statements& s : recorded) engine.prepare(s);
        std::size_t i = 0;
        // The inputs are taken in rotation: with 3 recorded calls, iterations 0 to 4 replay calls
        // 0, 1, 2, 0, 1.
        for (auto _ : st) benchmark::DoNotOptimize(engine.run(recorded[i++ % recorded.size()]));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
}

void registerWithBare(db::Connection& c, const char* name, int calls, const std::function<void(std::size_t)>& call) {
    // the program walks the same `calls` inputs in the same turn as its twin replays them
    const std::size_t n = std::size_t(std::max(calls, 1));
    benchmark::RegisterBenchmark(name, [call, n](benchmark::State& st) {
        std::size_t i = 0;
        for (auto _ : st) call(i++ % n);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    registerBare(c, name, calls, call);
}

void registerListWithBare(db::Connection& c, const char* name, const std::function<std::size_t()>& liste) {
    benchmark::RegisterBenchmark(name, [liste](benchmark::State& st) {
        for (auto _ : st) benchmark::DoNotOptimize(liste());
        // This further call fetches the row count after the loop, outside the measured time.
        st.counters["rows"] = double(liste());
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    registerBare(c, name, 1, [liste](std::size_t) { liste(); });
}

} // namespace bench
