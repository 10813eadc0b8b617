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
    bench::registerWithBare(dm.db(), "FindingsOfPlayground", 256, [](std::size_t i) { benchmark::DoNotOptimize(seite(bench::platzNr(i), 1)); });
    bench::registerWithBare(dm.db(), "FindingsOfObject", 256, [](std::size_t i) { benchmark::DoNotOptimize(seite(bench::objektNr(i), 2)); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_grid.reset();
    return 0;
}
