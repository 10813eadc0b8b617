// The cost overview and the object form's cost page on the generated large customer (run generate
// first): the overview's list of the current year with its two sums and the pick lists of its filter
// boxes, and one playground's cost page with its three sums, each beside the bare engine running the
// same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "playgrounds/SPP_ObjektKosten.h"
#include "playgrounds/SPP_Objekte_2_Kosten.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;

playgrounds::KostenAuswahl diesesJahr() {
    playgrounds::KostenAuswahl a;
    a.bis = QDate::currentDate();
    a.von = QDate(a.bis.year(), 1, 1);
    return a;
}

// Every row of the list (as the export or a grid scrolled to its end reads them) and both sums.
std::size_t uebersicht(const playgrounds::KostenAuswahl& a) {
    const core::GridQuery q = playgrounds::kostenUebersicht(*g_dm, a, playgrounds::KostenSortierung::LfdNr);
    const std::size_t n = g_dm->db().select(core::gridSql(q), q.binds).size();
    benchmark::DoNotOptimize(playgrounds::kostenUebersichtSummen(*g_dm, a));
    return n;
}

// What the window reads: the grid's first chunk in its order and both sums.
std::size_t ersteSeite(const playgrounds::KostenAuswahl& a) {
    core::GridModel m(g_dm->db());
    m.setQuery(playgrounds::kostenUebersicht(*g_dm, a, playgrounds::KostenSortierung::LfdNr));
    benchmark::DoNotOptimize(playgrounds::kostenUebersichtSummen(*g_dm, a));
    return std::size_t(m.rowCount());
}

std::size_t filterListen(const playgrounds::KostenAuswahl& a) {
    using L = playgrounds::KostenFilterListe;
    std::size_t n = playgrounds::kostenArtenDerSaetze(*g_dm).size();
    for (L l : {L::Ortsteil, L::Platzart, L::ObjektKlasse, L::Hersteller, L::Modell, L::ArtNr})
        n += std::size_t(playgrounds::kostenFilterListe(*g_dm, l, a.von, a.bis).size());
    return n;
}

std::size_t seite(std::size_t i) {
    playgrounds::ObjektBezug b;
    b.lfdNr = b.platz = 1 + int((i * 7919) % bench::kPlaetze);   // spread over the table, the same every run
    b.objektArt = 1;
    const core::GridQuery q =
        playgrounds::kostenAbfrage(*g_dm, b, {QString(), QDate(2000, 1, 1), QDate::currentDate()});
    const std::size_t n = g_dm->db().select(core::gridSql(q), q.binds).size();
    benchmark::DoNotOptimize(playgrounds::kostenSummen(*g_dm, b, QString(), QDate::currentDate()));
    return n;
}

void registriere(const char* name, int calls, const std::function<void(std::size_t)>& call) {
    bench::registerWithBare(g_dm->db(), name, calls, call);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO015")) return 1;
    dm.GlMandant = QStringLiteral("1");
    dm.GlMandSys = 1;
    dm.GlLfdNr001 = bench::kKunde;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    registriere("CostOverviewYear", 1, [](std::size_t) { benchmark::DoNotOptimize(uebersicht(diesesJahr())); });
    // no range: every record of the customer, as the window shows it and as the export reads it
    registriere("CostOverviewAllFirstPage", 1, [](std::size_t) { benchmark::DoNotOptimize(ersteSeite({})); });
    registriere("CostOverviewAllRows", 1, [](std::size_t) { benchmark::DoNotOptimize(uebersicht({})); });
    registriere("CostFilterLists", 1, [](std::size_t) { benchmark::DoNotOptimize(filterListen(diesesJahr())); });
    registriere("CostPagePlayground", 256, [](std::size_t i) { benchmark::DoNotOptimize(seite(i)); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
