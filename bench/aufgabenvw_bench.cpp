// The task view by object on the generated large customer (run generate first): the tasks of the tenant in
// each status and its findings unbounded and as main inspections of the last year, each as the list reads it
// (its first chunk and the count), beside the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "tasks/SPP_AufgabenVw.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

core::TDataModule01* g_dm = nullptr;
std::unique_ptr<core::GridModel> g_grid;

int zeige(const core::GridQuery& q) {
    g_grid->setQuery(q);
    return g_grid->total() + g_grid->rowCount();
}

tasks::AufgabenVwAuswahl imJahr() {
    tasks::AufgabenVwAuswahl a;
    a.heute = QDate::currentDate();
    a.von = QDate(a.heute.year(), 1, 1);
    a.bis = QDate(a.heute.year(), 12, 31);
    return a;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO040")) return 1;
    dm.GlMandant = QStringLiteral("1");
    g_dm = &dm;
    g_grid = std::make_unique<core::GridModel>(dm.db());
    std::printf("%s\n", qPrintable(bench::describe()));
    static const char* namen[] = {"TaskViewAll", "TaskViewOpen", "TaskViewDoneThisYear"};
    for (int s = tasks::VwAlle; s <= tasks::VwErledigt; ++s)
        bench::registerWithBare(dm.db(), namen[s], 1, [s](std::size_t) {
            tasks::AufgabenVwAuswahl a = imJahr();
            a.aufgabenStatus = s;
            benchmark::DoNotOptimize(zeige(tasks::aufgabenVwAbfrage(*g_dm, a)));
        });
    bench::registerWithBare(dm.db(), "FindingsViewAll", 1, [](std::size_t) {
        benchmark::DoNotOptimize(zeige(tasks::befundeVwAbfrage(*g_dm, imJahr())));
    });
    bench::registerWithBare(dm.db(), "FindingsViewMainInspectionsLastYear", 1, [](std::size_t) {
        tasks::AufgabenVwAuswahl a = imJahr();
        a.prfArt = 3;
        a.prfDatum = 1;
        benchmark::DoNotOptimize(zeige(tasks::befundeVwAbfrage(*g_dm, a)));
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
