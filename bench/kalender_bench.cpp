// The order calendar on the generated orders (run generate first): the marks of a whole year, as the
// calendar reads them when it opens, and the list of one day as a click shows it, each beside the bare
// engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "orders/PrfAtrKalender.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
int g_jahr = 0;   // last year: a whole year of orders

int markierteTage(bool proPruefer) {
    const orders::Jahresmarken m = orders::Versorg_AdvSGKalender(*g_dm, g_jahr, proPruefer);
    int n = 0;
    for (const quint16 a : m.arten) n += a != 0;
    return n;
}

// The i-th call lists a day of that year, every row read as the grid reads them.
int tagesListe(std::size_t i) {
    core::GridModel m(g_dm->db());
    m.setQuery(orders::SQL_VAKO061_Akt(*g_dm, QDate(g_jahr, 1, 1).addDays(int((i * 37) % 365))));
    m.fetchAll();
    return m.rowsRead();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO061")) return 1;
    dm.GlMandant = QStringLiteral("1");
    g_dm = &dm;
    g_jahr = QDate::currentDate().year() - 1;
    std::printf("%s\n", qPrintable(bench::describe()));
    std::printf("year %d: %d days marked; a day lists up to %d orders\n", g_jahr, markierteTage(false), [] {
        int most = 0;
        for (std::size_t i = 0; i < 365; ++i) most = std::max(most, tagesListe(i));
        return most;
    }());
    bench::registerWithBare(dm.db(), "CalendarYearMarks", 1, [](std::size_t) { benchmark::DoNotOptimize(markierteTage(false)); });
    bench::registerWithBare(dm.db(), "CalendarYearMarksPerInspector", 1,
                            [](std::size_t) { benchmark::DoNotOptimize(markierteTage(true)); });
    bench::registerWithBare(dm.db(), "CalendarDayList", 256, [](std::size_t i) { benchmark::DoNotOptimize(tagesListe(i)); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
