// The playground and object form on the generated large customer (run generate first): the playground
// list, one playground's objects and the reads of one record display, each beside the bare engine
// running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "db/Connection.h"
#include "core/Grid.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_Berichte.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

core::TDataModule01* g_dm = nullptr;

// Every row of a list as the grid reads it: category, object count and hint come with the rows.
std::size_t liste(const playgrounds::ListenAuswahl& a) {
    const core::GridQuery q = playgrounds::listenAbfrage(*g_dm, a);
    return g_dm->db().select(core::gridSql(q), q.binds).size();
}

// The record-card entries of the main page as the lazy grid reads them when a record is shown: its first
// chunk, no count.
std::unique_ptr<core::GridModel> g_kartei;
int kartei(int lfdNr, int platz) {
    playgrounds::KarteiBezug b;
    b.kunde = bench::kKunde;
    b.lfdNr = lfdNr;
    b.platz = platz;
    g_kartei->setQuery(playgrounds::karteiAbfrage(*g_dm, b));
    return g_kartei->rowCount();
}

playgrounds::ListenAuswahl einPlatz(std::size_t i) {
    playgrounds::ListenAuswahl a;
    a.nurPlaetze = false;
    a.platz = bench::platzNr(i);
    return a;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO014")) return 1;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    bench::registerWithBare(dm.db(), "PlaygroundList", 1, [](std::size_t) { benchmark::DoNotOptimize(liste(playgrounds::ListenAuswahl{})); });
    bench::registerWithBare(dm.db(), "ObjectsOfPlayground", 256, [](std::size_t i) { benchmark::DoNotOptimize(liste(einPlatz(i))); });
    bench::registerWithBare(dm.db(), "RecordDisplay", 256, [](std::size_t i) { benchmark::DoNotOptimize(playgrounds::ladeSatz(*g_dm, bench::objektNr(i))); });
    g_kartei = std::make_unique<core::GridModel>(dm.db());
    bench::registerWithBare(dm.db(), "RecordCardOfPlayground", 256, [](std::size_t i) {
        benchmark::DoNotOptimize(kartei(bench::platzNr(i), bench::platzNr(i)));
    });
    // an object's playground comes with the record shown; read beforehand, outside the measurement
    static std::vector<int> platzVon;
    for (std::size_t i = 0; i < 256; ++i)
        platzVon.push_back(dm.db().scalar(QStringLiteral("SELECT Gruppe FROM VAKO010 WHERE LfdNr=?"), {bench::objektNr(i)}).toInt());
    bench::registerWithBare(dm.db(), "RecordCardOfObject", 256, [](std::size_t i) {
        benchmark::DoNotOptimize(kartei(bench::objektNr(i), platzVon[i % platzVon.size()]));
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
