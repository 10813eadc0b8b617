// Roll-up, overdue counts and tree walks on the generated large customer (run generate first), the reading
// ones each beside the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/a_ZFkt_SPP.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <random>

namespace {

core::TDataModule01* g_dm = nullptr;

// The arguments a benchmark walks in turn; its bare twin replays the statements of the same calls.
constexpr std::size_t kCalls = 256;

// Playgrounds in a fixed shuffled order, so that runs do not walk the table in key order.
int platz(std::size_t i) {
    static const std::vector<int> order = [] {
        std::vector<int> v(bench::kPlaetze);
        for (int p = 0; p < bench::kPlaetze; ++p) v[p] = p + 1;
        std::shuffle(v.begin(), v.end(), std::mt19937(7));
        return v;
    }();
    return order[i % order.size()];
}

void RollUpPlayground(benchmark::State& st) {
    std::size_t i = 0;
    for (auto _ : st) benchmark::DoNotOptimize(core::Check_ObjektStatus_1(*g_dm, false, "VAKO010", "VAKO020", platz(i++ % kCalls), false));
}

// After a change: one object of the playground carries a stale class, which the roll-up corrects.
void RollUpPlaygroundAfterChange(benchmark::State& st) {
    std::size_t i = 0;
    for (auto _ : st) {
        st.PauseTiming();
        const int p = platz(i++ % kCalls);
        g_dm->db().execute("UPDATE VAKO010 SET Fehlerklasse=5 WHERE LfdNr=(SELECT MIN(LfdNr) FROM VAKO010 WHERE Gruppe=? AND "
                           "ObjektArt>=2 AND Dauer_Entf IS NULL AND (Fehlerklasse IS NULL OR Fehlerklasse<>8))",
                           {p});
        st.ResumeTiming();
        benchmark::DoNotOptimize(core::Check_ObjektStatus_1(*g_dm, false, "VAKO010", "VAKO020", p, false));
    }
}

void RollUpCustomer(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(core::Check_ObjektStatus_Kunde(*g_dm, false, "VAKO010", "VAKO020", bench::kKunde, false));
}

void OverdueResubmissions(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(core::SQL_KKVorlage(*g_dm, 0));
}
void OverdueOrders(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(core::SQL_Atr_UebTermin(*g_dm, 5));
}
void OverdueTasks(benchmark::State& st) {
    for (auto _ : st) benchmark::DoNotOptimize(core::SQL_Aufgaben_UebTermin(*g_dm, 5));
}

void ChildrenOfPlayground(benchmark::State& st) {
    std::size_t i = 0;
    QStringList li;
    for (auto _ : st) benchmark::DoNotOptimize(core::Find_Children(*g_dm, li, true, '1', 9, "VAKO010", platz(i++ % kCalls)));
}
void DirectChildrenOfPlayground(benchmark::State& st) {
    std::size_t i = 0;
    QStringList li;
    for (auto _ : st) benchmark::DoNotOptimize(core::Find_Children_SQL(*g_dm, li, true, '0', "VAKO010", platz(i++ % kCalls), "LfdNr"));
}
void RootOfObject(benchmark::State& st) {
    std::size_t i = 0;
    for (auto _ : st)
        benchmark::DoNotOptimize(core::Find_Root(*g_dm, "VAKO010", bench::kPlaetze + 1 + int(i++ % kCalls), 4));
}

void bare(const char* name, int calls, const std::function<void(std::size_t)>& call) {
    bench::registerBare(g_dm->db(), name, calls, call);
}

void registerBare() {
    QStringList li;
    bare("RollUpPlayground", kCalls, [](std::size_t i) { core::Check_ObjektStatus_1(*g_dm, false, "VAKO010", "VAKO020", platz(i), false); });
    bare("RollUpCustomer", 1, [](std::size_t) { core::Check_ObjektStatus_Kunde(*g_dm, false, "VAKO010", "VAKO020", bench::kKunde, false); });
    bare("OverdueResubmissions", 1, [](std::size_t) { core::SQL_KKVorlage(*g_dm, 0); });
    bare("OverdueOrders", 1, [](std::size_t) { core::SQL_Atr_UebTermin(*g_dm, 5); });
    bare("OverdueTasks", 1, [](std::size_t) { core::SQL_Aufgaben_UebTermin(*g_dm, 5); });
    bare("ChildrenOfPlayground", kCalls, [&li](std::size_t i) { core::Find_Children(*g_dm, li, true, '1', 9, "VAKO010", platz(i)); });
    bare("DirectChildrenOfPlayground", kCalls,
         [&li](std::size_t i) { core::Find_Children_SQL(*g_dm, li, true, '0', "VAKO010", platz(i), "LfdNr"); });
    bare("RootOfObject", kCalls, [](std::size_t i) { core::Find_Root(*g_dm, "VAKO010", bench::kPlaetze + 1 + int(i), 4); });
}

BENCHMARK(RollUpPlayground)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RollUpPlaygroundAfterChange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RollUpCustomer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OverdueResubmissions)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OverdueOrders)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OverdueTasks)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ChildrenOfPlayground)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DirectChildrenOfPlayground)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RootOfObject)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO020")) return 1;
    g_dm = &dm;
    // The generated classes are random: the first roll-up of the customer corrects most of them.
    const bool pg = bench::usingPostgres();
    // committed synchronously, so that the VACUUM below can mark the rewritten pages all-visible
    if (pg) dm.db().exec(QStringLiteral("SET synchronous_commit TO on"));
    QElapsedTimer t;
    t.start();
    const auto erg = core::Check_ObjektStatus_Kunde(dm, false, "VAKO010", "VAKO020", bench::kKunde, false);
    std::printf("%s\nfirst roll-up of the customer: %d objects and %d playgrounds changed in %lld ms\n",
                qPrintable(bench::describe()), erg.objekteAngepasst, erg.plaetzeAngepasst, t.elapsed());
    // on PostgreSQL those updates left dead rows and pages no longer all-visible; a settled table (as
    // autovacuum keeps it) is what the benchmarks and their bare twins should both read
    if (pg && erg.objekteAngepasst + erg.plaetzeAngepasst > 0) dm.db().exec(QStringLiteral("VACUUM ANALYZE VAKO010"));
    if (pg) dm.db().exec(QStringLiteral("RESET synchronous_commit"));
    registerBare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
