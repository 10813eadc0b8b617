// The map of the generated large customer (run generate first): the markers of its 2,000 playgrounds,
// which carry no position and come with their site addresses, beside the bare engine running the same
// statements.
#include "Bare.h"
#include "BenchDb.h"

#include "playgrounds/Karte.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
core::TDataModule01* g_dm = nullptr;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO010")) return 1;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    bench::registerWithBare(dm.db(), "MapMarkersOfCustomer", 1, [](std::size_t) {
        benchmark::DoNotOptimize(playgrounds::listenMarker(*g_dm, playgrounds::KartenDienst::OSM));
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
