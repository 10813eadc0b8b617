// The monitoring board on the generated large customer (run generate first): the defects of a year with the
// default filters, the citizen reports of a year and the task page in each status, each as the grid reads it
// (its first chunk and the count), beside the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "tasks/SPP_Monitoring_Aufgaben.h"
#include "tasks/SPP_Monitoring_Auswahl.h"
#include "tasks/SPP_Monitoring_Maengel.h"

#include <QCoreApplication>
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

// The current year ("Jahr") of the large customer.
template <class Auswahl>
Auswahl imJahr(Auswahl a) {
    const tasks::Zeitraum z = tasks::zeitraum(2, QDate::currentDate());
    a.von = z.von;
    a.bis = z.bis;
    a.akt_kunde = bench::kKunde;
    return a;
}

tasks::MaengelAuswahl jahr(tasks::MaengelModus m) {
    tasks::MaengelAuswahl a;
    a.modus = m;
    return imJahr(a);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO042")) return 1;
    g_dm = &dm;
    g_grid = std::make_unique<core::GridModel>(dm.db());
    g_tabellen = tasks::monitorTabellen(dm, {});
    std::printf("%s\n", qPrintable(bench::describe()));
    bench::registerWithBare(dm.db(), "DefectsOfAYear", 1, [](std::size_t) {
        benchmark::DoNotOptimize(zeige(tasks::maengelAbfrage(*g_dm, g_tabellen, jahr(tasks::MaengelModus::Normal))));
    });
    bench::registerWithBare(dm.db(), "CitizenReportsOfAYear", 1, [](std::size_t) {
        benchmark::DoNotOptimize(zeige(tasks::maengelAbfrage(*g_dm, g_tabellen, jahr(tasks::MaengelModus::Buerger))));
    });
    static const char* namen[] = {"TasksAll", "TasksVorlage", "TasksOpen", "TasksDone", "TasksDeleted", "TasksOverdue"};
    for (int s = 0; s <= tasks::StatusUeberfaellig; ++s)
        bench::registerWithBare(dm.db(), namen[s], 1, [s](std::size_t) {
            tasks::AufgabenAuswahl a;
            a.status = s;
            a.heute = QDate::currentDate();
            benchmark::DoNotOptimize(zeige(tasks::aufgabenAbfrage(*g_dm, imJahr(a))));
        });
    static const char* auftraege[] = {"OrdersNotActive", "OrdersActive", "OrdersClosed", "OrdersOverdue", "OrdersAll", "OrdersCancelled"};
    for (int s = 0; s <= 5; ++s)
        bench::registerWithBare(dm.db(), auftraege[s], 1, [s](std::size_t) {
            tasks::AuftragsAuswahl a;
            a.atrStatus = s;
            a.arten.setzeArten({});
            benchmark::DoNotOptimize(zeige(tasks::auftragAbfrage(*g_dm, g_tabellen, imJahr(a), false, {}, {})));
        });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
