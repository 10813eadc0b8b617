// The monitoring board's objects, hints and overdue pages on the generated large customer (run generate
// first): the objects of each status in the current year, the hints with their objects and playgrounds,
// the overdue inspections and the schedule completion with nothing left to change, each beside the bare
// engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "core/NextPrf.h"
#include "db/Connection.h"
#include "tasks/SPP_Monitoring_Objekte.h"
#include "tasks/SPP_Monitoring_Ueber.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

core::TDataModule01* g_dm = nullptr;
std::unique_ptr<core::GridModel> g_grid;
tasks::MonitorTabellen g_tabellen;

int zeige(const core::GridQuery& q) {
    g_grid->setQuery(q);
    return g_grid->total() + g_grid->rowCount();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO017")) return 1;
    g_dm = &dm;
    g_grid = std::make_unique<core::GridModel>(dm.db());
    g_tabellen = tasks::monitorTabellen(dm, {});
    std::printf("%s\n", qPrintable(bench::describe()));
    QElapsedTimer t;
    t.start();
    const core::NextPrfErgebnis erst = core::NextPrf(dm);
    std::printf("first schedule completion: %lld ms%s\n", t.elapsed(), erst.write.ok() ? "" : " (failed)");
    static const char* namen[] = {"ObjectsAll", "ObjectsLocked", "ObjectsRemoved", "ObjectsRemovedForGood", "ObjectsNew",
                                  "ObjectsChanged"};
    for (int s = 0; s <= 5; ++s)
        bench::registerWithBare(dm.db(), namen[s], 1, [s](std::size_t) {
            tasks::ObjekteAuswahl a;
            a.status = s;
            a.von = QDate(QDate::currentDate().year(), 1, 1);
            a.bis = QDate(QDate::currentDate().year(), 12, 31);
            a.akt_kunde = bench::kKunde;
            benchmark::DoNotOptimize(zeige(tasks::objekteAbfrage(*g_dm, g_tabellen, a)));
        });
    bench::registerWithBare(dm.db(), "ObjectHints", 1, [](std::size_t) {
        benchmark::DoNotOptimize(zeige(tasks::hinweisAbfrage(*g_dm, g_tabellen, bench::kKunde)) + tasks::hinweisAnzahl(*g_dm));
    });
    bench::registerWithBare(dm.db(), "OverdueInspections", 1, [](std::size_t) {
        tasks::UeberAuswahl a;
        a.heute = QDate::currentDate();
        a.akt_kunde = bench::kKunde;
        benchmark::DoNotOptimize(zeige(tasks::ueberAbfrage(*g_dm, g_tabellen, a)));
    });
    bench::registerWithBare(dm.db(), "ScheduleCompletion", 1,
                            [](std::size_t) { benchmark::DoNotOptimize(core::NextPrf(*g_dm).write.ok()); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
