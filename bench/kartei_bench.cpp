// The record card on the generated large customer (run generate first): its lists as the card loads them,
// each beside the bare engine reading the same rows.
#include "Bare.h"
#include "BenchDb.h"

#include "contacts/VAKO_Kartei.h"
#include "contacts/VAKO_Kartei_model.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>

namespace {

core::TDataModule01* g_dm = nullptr;

std::size_t liste(const contacts::KarteiAbfrage& a) { return contacts::karteiListe(*g_dm, a).size(); }

contacts::KarteiAbfrage sicht(void (*setze)(contacts::KarteiSicht&)) {
    contacts::KarteiSicht s;
    s.mitSuchname = true;
    setze(s);
    return contacts::standardAbfrage(s);
}

struct Liste {
    const char* name;
    contacts::KarteiAbfrage abfrage;
};

std::vector<Liste> listen() {
    contacts::KarteiAbfrage inhalt;   // a content search over the customer's entries ("Eintrag 4711" and its relatives)
    inhalt.lfdNr001 = bench::kKunde;
    inhalt.inhalt = QStringLiteral("4711");
    return {
        // the card of the large customer: every one of its 100,000 entries
        {"KarteiKunde", sicht([](contacts::KarteiSicht& s) { s.lfdNr001 = bench::kKunde; })},
        // the overall view: the newest 1,000 entries of every contact
        {"KarteiGesamt", sicht([](contacts::KarteiSicht& s) { s.gesamt = true; })},
        // the resubmission view the main window's marker opens: every due entry, no cut
        {"KarteiVorlagen", sicht([](contacts::KarteiSicht& s) { s.vorlageBis = QDate::currentDate(); })},
        {"KarteiInhalt", inhalt},
    };
}

// The card of the large customer as the window opens it: the grid counts the entries and reads the rows of
// the last screen (the card selects its newest entry), 40 rows of every column.
int ersterSchirm(const contacts::KarteiAbfrage& a) {
    contacts::KarteiModel m(g_dm->db());
    m.setListe(contacts::karteiListenSql(*g_dm, a, true), true, true);
    for (int r = std::max(0, m.rowCount() - 40); r < m.rowCount(); ++r)
        for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.data(m.index(r, c), Qt::DisplayRole));
    return m.rowsRead();
}

long peakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO011")) return 1;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    const long startKb = peakKb();
    bench::Bare bare(dm.db());
    for (const Liste& l : listen()) {
        benchmark::RegisterBenchmark(l.name, [a = l.abfrage](benchmark::State& st) {
            for (auto _ : st) benchmark::DoNotOptimize(liste(a));
        })->Unit(benchmark::kMillisecond)->UseRealTime();
        benchmark::RegisterBenchmark((std::string(l.name) + "/bare").c_str(), [a = l.abfrage, &bare](benchmark::State& st) {
            const bench::Statements s = bench::record(*g_dm->connection, [&] { liste(a); });
            for (auto _ : st) benchmark::DoNotOptimize(bare.run(s));
        })->Unit(benchmark::kMillisecond)->UseRealTime();
    }
    const contacts::KarteiAbfrage kunde = listen().front().abfrage;
    benchmark::RegisterBenchmark("KarteiKundeErsterSchirm", [kunde](benchmark::State& st) {
        for (auto _ : st) st.counters["rows_read"] = ersterSchirm(kunde);
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("KarteiKundeErsterSchirm/bare", [kunde, &bare](benchmark::State& st) {
        const bench::Statements s = bench::record(*g_dm->connection, [&] { ersterSchirm(kunde); });
        for (auto _ : st) benchmark::DoNotOptimize(bare.run(s));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Run with --benchmark_filter=KarteiKunde/real_time$ for the peak of the large customer's card alone.
    std::printf("peak memory: %ld kB, of which %ld kB after opening the database\n", peakKb(), peakKb() - startKb);
    return 0;
}
