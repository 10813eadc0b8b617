// The meter-reading overview on the generated large customer (run generate first). The window opens
// empty; a sort or filter click fills the grid with this year's readings (its first chunk and count), and
// a filter box dropped down reads the pick lists. Each beside the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "playgrounds/SPP_ObjektZaehler.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <memory>

namespace {

core::TDataModule01* g_dm = nullptr;

playgrounds::ZaehlerAuswahl diesesJahr() {
    playgrounds::ZaehlerAuswahl a;
    a.bis = QDate::currentDate();
    a.von = QDate(a.bis.year(), 1, 1);
    return a;
}

// Every row of the list, in the window's first order (as the export reads it).
std::size_t liste() {
    const core::GridQuery q = playgrounds::zaehlerUebersicht(*g_dm, diesesJahr(), {});
    return g_dm->db().select(core::gridSql(q), q.binds).size();
}

// A sort or filter click: the window's grid takes the query and shows its first chunk.
std::unique_ptr<core::GridModel> g_grid;
int klick() {
    g_grid->setQuery(playgrounds::zaehlerUebersicht(*g_dm, diesesJahr(), {}));
    return g_grid->rowCount();
}

std::size_t filterListen() {
    const playgrounds::ZaehlerFilterListen l = playgrounds::zaehlerFilterListen(*g_dm, diesesJahr());
    return l.ortsteile.size() + l.platzarten.size() + l.objektklassen.size() + l.hersteller.size() + l.modelle.size() +
           l.artNr.size();
}

void registriere(const char* name, const std::function<void(std::size_t)>& call) {
    bench::registerWithBare(g_dm->db(), name, 1, call);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO031")) return 1;
    dm.GlMandant = QStringLiteral("1");
    dm.GlMandSys = 1;
    dm.GlLfdNr001 = bench::kKunde;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    std::printf("list rows: %zu, filter list entries: %zu\n", liste(), filterListen());
    g_grid = std::make_unique<core::GridModel>(dm.db());
    g_grid->setColumns(playgrounds::zaehlerUebersichtSpalten());
    std::printf("rows shown after a click: %d\n", klick());
    registriere("MeterOverviewClick", [](std::size_t) { benchmark::DoNotOptimize(klick()); });
    registriere("MeterOverviewAllRows", [](std::size_t) { benchmark::DoNotOptimize(liste()); });
    registriere("MeterFilterLists", [](std::size_t) { benchmark::DoNotOptimize(filterListen()); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
