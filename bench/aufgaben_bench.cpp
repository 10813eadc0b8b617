// The task editor's lists on the generated large customer (run generate first): the tasks of a finding and
// of an object, the findings and the completions of a task, each read whole as the grid shows them, beside
// the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "tasks/Aufgaben_Editor.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

core::TDataModule01* g_dm = nullptr;
std::unique_ptr<core::GridModel> g_grid;
std::vector<int> g_befunde;   // findings that have tasks, spread over the links
std::vector<int> g_erledigt;  // done tasks, spread over the completions

int zeige(const core::GridQuery& q) {
    g_grid->setQuery(q);
    g_grid->fetchAll();
    return g_grid->rowCount();
}

int aufgabeNr(std::size_t i) { return 1 + int((i * 7919) % bench::kAufgaben); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO042")) return 1;
    g_dm = &dm;
    g_grid = std::make_unique<core::GridModel>(dm.db());
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT LfdNr_VAKO020 FROM VAKO042 WHERE LfdNr % 185 = 0 ORDER BY LfdNr")))
        g_befunde.push_back(r.toInt(QStringLiteral("LfdNr_VAKO020")));
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT LfdNr_VAKO040 FROM VAKO041 WHERE LfdNr % 37 = 0 ORDER BY LfdNr")))
        g_erledigt.push_back(r.toInt(QStringLiteral("LfdNr_VAKO040")));
    if (g_befunde.empty() || g_erledigt.empty()) return 1;
    std::printf("%s\n", qPrintable(bench::describe()));
    bench::registerWithBare(dm.db(), "TaskEditorTasksOfFinding", 256, [](std::size_t i) {
        benchmark::DoNotOptimize(zeige(tasks::aufgabenListe(*g_dm, 0, g_befunde[i % g_befunde.size()])));
    });
    bench::registerWithBare(dm.db(), "TaskEditorTasksOfObject", 256, [](std::size_t i) {
        benchmark::DoNotOptimize(zeige(tasks::aufgabenListe(*g_dm, bench::objektNr(i), 0)));
    });
    bench::registerWithBare(dm.db(), "TaskEditorFindingsOfTask", 256, [](std::size_t i) {
        benchmark::DoNotOptimize(zeige(tasks::befundeDerAufgabe(*g_dm, aufgabeNr(i), 0)));
    });
    bench::registerWithBare(dm.db(), "TaskEditorCompletionsOfTask", 256, [](std::size_t i) {
        benchmark::DoNotOptimize(zeige(tasks::erledigungenDerAufgabe(*g_dm, aufgabeNr(i))));
    });
    bench::registerWithBare(dm.db(), "TaskEditorCompletionsOfDoneTask", 256, [](std::size_t i) {
        benchmark::DoNotOptimize(zeige(tasks::erledigungenDerAufgabe(*g_dm, g_erledigt[i % g_erledigt.size()])));
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
