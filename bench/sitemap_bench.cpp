// The defect-class site map on the generated large customer (run generate first): the rows of the red
// filter and of "Alle", read and built into the tree as the window shows it, each beside the bare engine
// running the same statement.
#include "Bare.h"
#include "BenchDb.h"

#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "db/Connection.h"
#include "playgrounds/Objekt_Sitemap.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {

core::TDataModule01* g_dm = nullptr;

int baum(bool rot) {
    playgrounds::SitemapAuswahl a;
    a.nurRot = rot;
    return playgrounds::SQL_Sitemap(*g_dm, a).anzahl();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO010")) return 1;
    g_dm = &dm;
    // the window shows the classes as the roll-up leaves them; the generated ones are random
    core::Check_ObjektStatus_Kunde(dm, false, "VAKO010", "VAKO020", bench::kKunde, false);
    std::printf("site map rows: red %d, all %d\n", baum(true), baum(false));
    bench::registerWithBare(dm.db(), "SitemapRed", 1, [](std::size_t) { benchmark::DoNotOptimize(baum(true)); });
    bench::registerWithBare(dm.db(), "SitemapAll", 1, [](std::size_t) { benchmark::DoNotOptimize(baum(false)); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
