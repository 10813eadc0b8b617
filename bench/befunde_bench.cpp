// The object form's findings page on the generated large customer (run generate first): the first page
// of the lazy grid and its count, for a playground and for an object, each beside the bare engine
// running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "playgrounds/SPP_Objekte_2_Befunde.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

core::TDataModule01* g_dm = nullptr;
std::unique_ptr<core::GridModel> g_grid;

// What the page does when it is opened: the query in its order, the first chunk, and the count.
int seite(int lfdNr, int objektArt) {
    playgrounds::ObjektBezug b;
    b.lfdNr = lfdNr;
    b.objektArt = objektArt;
    g_grid->setQuery(playgrounds::befundeAbfrage(*g_dm, b, {}));
    return g_grid->rowCount() + g_grid->total();
}

int platz(std::size_t i) { return 1 + int((i * 7919) % bench::kPlaetze); }   // spread, the same every run
int objekt(std::size_t i) { return bench::kPlaetze + 1 + int((i * 104729) % bench::kObjekte); }

void registriere(const char* name, int calls, const std::function<void(std::size_t)>& call) {
    benchmark::RegisterBenchmark(name, [call](benchmark::State& st) {
        std::size_t i = 0;
        for (auto _ : st) call(i++);
    })->Unit(benchmark::kMillisecond);
    bench::registerBare(g_dm->db(), name, calls, call);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO020")) return 1;
    dm.GlMandant = QStringLiteral("1");
    dm.GlMandSys = 1;
    dm.GlLfdNr001 = bench::kKunde;
    g_dm = &dm;
    g_grid = std::make_unique<core::GridModel>(dm.db());
    std::printf("%s\n", qPrintable(bench::describe()));
    registriere("FindingsOfPlayground", 256, [](std::size_t i) { benchmark::DoNotOptimize(seite(platz(i), 1)); });
    registriere("FindingsOfObject", 256, [](std::size_t i) { benchmark::DoNotOptimize(seite(objekt(i), 2)); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_grid.reset();
    return 0;
}
