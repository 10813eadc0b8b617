// The deletion check of the playground and object form on the generated large customer (run generate
// first): whether a playground or an object may be removed for good, by counts and EXISTS reads, beside
// the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "db/Connection.h"
#include "playgrounds/SPP_Objekte_2_Lebenslauf.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

core::TDataModule01* g_dm = nullptr;

int platz(std::size_t i) { return 1 + int((i * 7919) % bench::kPlaetze); }
int objekt(std::size_t i) { return bench::kPlaetze + 1 + int((i * 104729) % bench::kObjekte); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO010")) return 1;
    g_dm = &dm;
    bench::registerWithBare(dm.db(), "DeletionCheckPlayground", 256,
                            [](std::size_t i) { benchmark::DoNotOptimize(playgrounds::Check_Loeschen(*g_dm, platz(i))); });
    bench::registerWithBare(dm.db(), "DeletionCheckObject", 256,
                            [](std::size_t i) { benchmark::DoNotOptimize(playgrounds::Check_Loeschen(*g_dm, objekt(i))); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
