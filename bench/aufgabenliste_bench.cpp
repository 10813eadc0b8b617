// The task list on the generated large customer (run generate first): the tasks of one list for all
// contractors, with their finding, object, playground and site, read whole as the list prints them, beside
// the bare engine running the same statement.
#include "Bare.h"
#include "BenchDb.h"

#include "db/Connection.h"
#include "tasks/SPP_AufgabenLi_Anf.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

namespace {
core::TDataModule01* g_dm = nullptr;

tasks::ListenAuswahl alleAufgaben(int status) {
    tasks::ListenAuswahl a;
    a.status = status;
    a.von = QDate(2000, 1, 2);
    a.bis = QDate(2099, 12, 31);
    return a;
}
} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO040")) return 1;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    bench::registerListWithBare(dm.db(), "TaskListOpen", [] {
        return std::size_t(tasks::SQL_Aufgaben(*g_dm, alleAufgaben(tasks::AnfOffen)).size());
    });
    bench::registerListWithBare(dm.db(), "TaskListAll", [] {
        return std::size_t(tasks::SQL_Aufgaben(*g_dm, alleAufgaben(tasks::AnfAlle)).size());
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
