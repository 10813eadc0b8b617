// The inspections and orders pages of the monitoring board on the generated large customer (run generate
// first): the order tree of a year as page 0 opens it for one customer, an order's playgrounds, the recent
// findings of an object and the order grid of page 3, beside the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "tasks/SPP_Monitoring_Auswahl.h"
#include "tasks/SPP_Monitoring_Pruefung.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

core::TDataModule01* g_dm = nullptr;
std::unique_ptr<core::GridModel> g_grid;
std::unique_ptr<tasks::BaumModell> g_baum;
tasks::MonitorTabellen g_tabellen;
QStringList g_auftraege;

tasks::AuftragsAuswahl jahr() {
    const tasks::Zeitraum z = tasks::zeitraum(2, QDate::currentDate());
    tasks::AuftragsAuswahl a;
    a.von = z.von;
    a.bis = z.bis;
    a.akt_kunde = bench::kKunde;
    return a;
}

const QString& auftrag(std::size_t i) { return g_auftraege.at(int((i * 7919) % std::size_t(g_auftraege.size()))); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO061")) return 1;
    g_dm = &dm;
    g_grid = std::make_unique<core::GridModel>(dm.db());
    g_baum = std::make_unique<tasks::BaumModell>(dm.db());
    g_tabellen = tasks::monitorTabellen(dm, {});
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT AtrNrS FROM VAKO061 ORDER BY LfdNr")))
        g_auftraege << r.str(QStringLiteral("AtrNrS"));
    std::printf("%s\n", qPrintable(bench::describe()));

    // page 0 for one customer: the customer header, its orders read on opening it, and the count
    bench::registerWithBare(dm.db(), "InspectionOrdersOfAYear", 1, [](std::size_t) {
        const core::GridQuery q = tasks::auftragAbfrage(*g_dm, g_tabellen, jahr(), true, {}, {});
        g_baum->setEbenen(tasks::auftragsKunden(*g_dm, q),
                          {[q](const db::Row& k) { return tasks::auftraegeVonKunde(*g_dm, q, k.toInt(QStringLiteral("LfdNr_VAKO001"))); }});
        g_baum->lesen(g_baum->index(0, 0));
        benchmark::DoNotOptimize(g_dm->db().scalar(QStringLiteral("SELECT COUNT(*) FROM (") + q.sql + QStringLiteral(") g"), q.binds));
    });
    bench::registerWithBare(dm.db(), "InspectionOrderContent", 20, [](std::size_t i) {
        g_baum->setEbenen(tasks::inhaltAbfrage(*g_dm, g_tabellen, {.atrNrS = auftrag(i)}), {});
        benchmark::DoNotOptimize(g_baum->rowCount());
    });
    bench::registerWithBare(dm.db(), "InspectionObjectFindings", 20, [](std::size_t i) {
        g_grid->setQuery(tasks::objektBefunde(*g_dm, g_tabellen, bench::platzNr(i), bench::objektNr(i), auftrag(i), QDate::currentDate()));
        benchmark::DoNotOptimize(g_grid->total() + g_grid->rowCount());
    });
    // page 3: the grid of the year's orders and the playground count of a clicked order
    bench::registerWithBare(dm.db(), "OrdersOfAYear", 1, [](std::size_t) {
        g_grid->setQuery(tasks::auftragAbfrage(*g_dm, g_tabellen, jahr(), false, QStringLiteral("ATRNRS"), {}));
        benchmark::DoNotOptimize(g_grid->total() + g_grid->rowCount());
    });
    bench::registerWithBare(dm.db(), "OrderPlaygroundCount", 20, [](std::size_t i) {
        benchmark::DoNotOptimize(tasks::auftragsPlaetze(*g_dm, g_tabellen, auftrag(i), bench::kKunde));
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
