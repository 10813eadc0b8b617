// The master-data import of new customers (kind K) into an empty customer table, 10,000 and 100,000
// lines (QUORVIK_BENCH_IMPORT="5000,20000" measures other sizes), each run into a database of its own.
// CatalogueImport2040: the finding catalogue (kind O) into an empty catalogue, 40 classes of 10 devices with
// 4 findings each: every device and finding row names its class or device, which the write check looks up.
// Beside it its limit, CustomerImport<n>/bare: the bare engine inserting the same rows, one prepared INSERT
// a row, in one transaction (the rows the import wrote, recorded in a run before). And
// CustomerImport<n>/bare_multirow: the INSERTs the import sent (several rows a statement) replayed as they
// were, to show what of the distance is the engine's.
#include "Bare.h"
#include "BenchDb.h"

#include "core/DataModule.h"
#include "core/VAKO_ImpCSV.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <string>

namespace {

core::TDataModule01* g_dm = nullptr;

// n customers as a customer file has them: 13 fields, the first line a header.
QByteArray kundenDatei(int n) {
    QByteArray text = "Kunden-Nr.;Suchname;Name 1;Name 2;Name-Teil 1;Name-Teil 2;Postfach;PLZ Postfach;Strasse;PLZ;Ort;Telefon;Frei\r\n";
    text.reserve(n * 110);
    for (int i = 1; i <= n; ++i)
        text += QStringLiteral("K%1;KUNDE %1;Kunde %1 GmbH;Abteilung %2;;;;;Hauptstraße %2;%3;Musterstadt;0221-%1;\r\n")
                    .arg(i, 7, 10, QLatin1Char('0'))
                    .arg(i % 97)
                    .arg(10000 + i % 89999)
                    .toUtf8();
    return text;
}

// Each run starts from the same empty table: on SQLite the deletion is also checkpointed, so that no
// run pays for writing back the deleted pages of the run before it (100,000 rows before the first run of
// 10,000 doubled its time).
void leeren(db::Connection& c) {
    if (c.engine() == db::Engine::PostgreSQL) {
        c.exec(QStringLiteral("TRUNCATE VAKO001"));
        return;
    }
    c.execute(QStringLiteral("DELETE FROM VAKO001"));
    c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

bool importieren(const QString& datei, int n, std::string& fehler) {
    const core::ImportErgebnis erg = core::Import_CSV_File(*g_dm, datei, core::ImportArt::Kunden, false);
    if (erg.status != core::ImportErgebnis::Status::Beendet || erg.zaehler.lfdnrs != n) {
        fehler = QStringLiteral("import: %1 of %2 rows written, %3").arg(erg.zaehler.lfdnrs).arg(n).arg(erg.fehler).toStdString();
        return false;
    }
    return true;
}

// 40 classes, each with 10 devices of 4 findings: 2,040 lines and a header.
QByteArray katalogDatei() {
    QByteArray text = "Geräteklasse;Gerät;Befund;Langtext\r\n";
    for (int k = 1; k <= 40; ++k) {
        text += QStringLiteral("Klasse %1;;;\r\n").arg(k).toUtf8();
        for (int g = 1; g <= 10; ++g) {
            text += QStringLiteral(";Gerät %1.%2;Befund %1.%2.1;Langtext des Befunds %1.%2.1\r\n").arg(k).arg(g).toUtf8();
            for (int b = 2; b <= 4; ++b)
                text += QStringLiteral(";;Befund %1.%2.%3;Langtext des Befunds %1.%2.%3\r\n").arg(k).arg(g).arg(b).toUtf8();
        }
    }
    return text;
}

void katalogLeeren(db::Connection& c) {
    if (c.engine() == db::Engine::PostgreSQL) {
        c.exec(QStringLiteral("TRUNCATE VAKO030"));
        return;
    }
    c.execute(QStringLiteral("DELETE FROM VAKO030"));
    c.exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
}

void katalog(benchmark::State& st, const QString& datei) {
    const auto einmal = [&]() {
        katalogLeeren(g_dm->db());
        const core::ImportErgebnis erg = core::Import_CSV_File(*g_dm, datei, core::ImportArt::ObjektBefund, false);
        if (erg.status != core::ImportErgebnis::Status::Beendet || erg.zaehler.lfdnrs == 0) {
            st.SkipWithError(QStringLiteral("import: %1 rows written, %2").arg(erg.zaehler.lfdnrs).arg(erg.fehler).toStdString().c_str());
            return false;
        }
        st.counters["rows"] = erg.zaehler.lfdnrs;
        return true;
    };
    if (!einmal()) return;
    for (auto _ : st)
        if (!einmal()) return;
}

// The statements of `sql` (an INSERT of one or more rows) one row each.
void jeZeile(const bench::Statement& sql, bench::Statements& out) {
    const qsizetype werte = sql.sql.indexOf(QLatin1String(" VALUES "), 0, Qt::CaseInsensitive);
    const qsizetype ende = sql.sql.indexOf(QLatin1Char(')'), werte);
    if (werte < 0 || ende < 0) throw std::runtime_error("no INSERT ... VALUES: " + sql.sql.toStdString());
    const QString eine = sql.sql.left(ende + 1);
    const qsizetype spalten = eine.count(QLatin1Char('?'));
    for (qsizetype i = 0; i + spalten <= sql.binds.size(); i += spalten) out.push_back({eine, sql.binds.mid(i, spalten)});
}

// The INSERTs of the customer rows the import runs.
bench::Statements einfuegungen(const QString& datei, int n) {
    db::Connection& c = g_dm->db();
    leeren(c);
    bench::Statements out;
    out.reserve(std::size_t(n));
    c.setTrace([&out](const QString& sql, const QVariantList& binds) {
        if (sql.startsWith(QLatin1String("INSERT INTO VAKO001"), Qt::CaseInsensitive)) out.push_back({sql, binds});
    });
    std::string fehler;
    const bool ok = importieren(datei, n, fehler);
    c.setTrace({});
    if (!ok) throw std::runtime_error(fehler);
    return out;
}

// Each case runs once before it is measured, the program as the bare engine: what its first run takes
// fresh from the system (on this virtual machine each new page of memory costs some 20 us) is not what an
// import costs in a program that has run a while. The first run's time is given as `first_ms`.
void programm(benchmark::State& st, const QString& datei, int n) {
    leeren(g_dm->db());
    QElapsedTimer erster;
    erster.start();
    std::string fehler;
    if (!importieren(datei, n, fehler)) {
        st.SkipWithError(fehler.c_str());
        return;
    }
    st.counters["first_ms"] = double(erster.nsecsElapsed()) / 1e6;
    for (auto _ : st) {
        st.PauseTiming();
        leeren(g_dm->db());
        st.ResumeTiming();
        if (!importieren(datei, n, fehler)) {
            st.SkipWithError(fehler.c_str());
            return;
        }
    }
    st.counters["rows"] = n;
}

void bare(benchmark::State& st, const bench::Statements& rows, int zeilen) {
    db::Connection& c = g_dm->db();
    const bool lite = c.engine() == db::Engine::SQLite;
    bench::Statements lauf;
    lauf.push_back({lite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {}});
    lauf.insert(lauf.end(), rows.begin(), rows.end());
    lauf.push_back({QStringLiteral("COMMIT"), {}});
    auto einmal = [&]() {
        bench::Bare engine(c);
        engine.prepare(rows);
        engine.run(lauf);
    };
    try {
        leeren(c);
        QElapsedTimer erster;
        erster.start();
        einmal();
        st.counters["first_ms"] = double(erster.nsecsElapsed()) / 1e6;
        for (auto _ : st) {
            st.PauseTiming();
            leeren(c);
            st.ResumeTiming();
            einmal();
        }
    } catch (const std::exception& e) {
        st.SkipWithError(e.what());
        return;
    }
    st.counters["rows"] = zeilen;
}

} // namespace

int main(int argc, char** argv) {
    bench::gleicherHeap();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    const QString datenbank = bench::openOwn(dm, "import");
    if (datenbank.isEmpty()) return 1;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(datenbank));
    QList<int> groessen{10000, 100000};
    if (const QString g = qEnvironmentVariable("QUORVIK_BENCH_IMPORT"); !g.isEmpty()) {
        groessen.clear();
        for (const QString& s : g.split(QLatin1Char(','), Qt::SkipEmptyParts)) groessen << s.trimmed().toInt();
    }
    QTemporaryDir ordner;
    static std::vector<bench::Statements> aufgezeichnet;   // outlives the registered cases
    aufgezeichnet.reserve(2 * std::size_t(groessen.size()));
    try {
        for (const int n : std::as_const(groessen)) {
            const QString datei = ordner.filePath(QStringLiteral("kunden_%1.csv").arg(n));
            QFile f(datei);
            if (!f.open(QIODevice::WriteOnly) || f.write(kundenDatei(n)) < 0) throw std::runtime_error("cannot write the customer file");
            f.close();
            aufgezeichnet.push_back(einfuegungen(datei, n));
            const bench::Statements& gesendet = aufgezeichnet.back();
            bench::Statements einzeln;
            for (const bench::Statement& s : gesendet) jeZeile(s, einzeln);
            if (einzeln.size() != std::size_t(n)) throw std::runtime_error("the import wrote another number of rows");
            aufgezeichnet.push_back(std::move(einzeln));
            const bench::Statements& rows = aufgezeichnet.back();
            const std::string name = "CustomerImport" + std::to_string(n);
            benchmark::RegisterBenchmark(name.c_str(), [datei, n](benchmark::State& st) { programm(st, datei, n); })
                ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
            benchmark::RegisterBenchmark((name + "/bare").c_str(), [&rows, n](benchmark::State& st) { bare(st, rows, n); })
                ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
            benchmark::RegisterBenchmark((name + "/bare_multirow").c_str(), [&gesendet, n](benchmark::State& st) { bare(st, gesendet, n); })
                ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
        }
        const QString katalogPfad = ordner.filePath(QStringLiteral("katalog.csv"));
        QFile k(katalogPfad);
        if (!k.open(QIODevice::WriteOnly) || k.write(katalogDatei()) < 0) throw std::runtime_error("cannot write the catalogue file");
        k.close();
        benchmark::RegisterBenchmark("CatalogueImport2040", [katalogPfad](benchmark::State& st) { katalog(st, katalogPfad); })
            ->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "import: %s (%s)\n", qPrintable(e.message()), qPrintable(e.sql()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "import: %s\n", e.what());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
