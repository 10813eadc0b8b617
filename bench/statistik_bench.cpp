// The status statistics of the generated large customer and the inspection counts of a year (run generate
// first), each beside the bare engine running the same grouped statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "reports/PrfUebersicht.h"
#include "reports/SPP_Statistik.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
reports::StatKontext g_stat;
reports::PrfKontext g_prf;
reports::PrfAuswahl g_jahr;

// What the window computes when it opens: classes, inventory, sand areas.
void statistik() {
    db::Connection& c = g_dm->db();
    benchmark::DoNotOptimize(reports::klassenZahlen(c, g_stat));
    benchmark::DoNotOptimize(reports::bestand(c, g_stat));
    benchmark::DoNotOptimize(reports::sandZahlen(c, g_stat));
}

// The list page: the grid counts its rows and reads its first chunk.
void liste() {
    core::GridModel m(g_dm->db());
    m.setColumns(reports::pruefSpalten(g_prf.mitKunden));
    m.setChunkSize(200);
    if (!m.setQuery(reports::pruefListe(g_prf, g_jahr))) std::fprintf(stderr, "%s\n", qPrintable(m.lastError()));
    benchmark::DoNotOptimize(m.total());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO020")) return 1;
    g_dm = &dm;
    dm.GlMandSysKund = 1;
    // the generator writes no inspection head rows: one per playground and quarter over ten years, inside a
    // transaction rolled back at the end so that the other programs' data stays as generated
    dm.db().begin();
    {
        const int start = dm.db().scalar(QStringLiteral("SELECT MAX(LfdNr) FROM VAKO020")).toInt();
        const QDate heute = QDate::currentDate();
        int nr = start;
        const QStringList pruefer{QStringLiteral("12"), QStringLiteral("W7"), QStringLiteral("31")};
        for (int q = 0; q < 40; ++q)
            for (int p = 1; p <= bench::kPlaetze; ++p) {
                const QDateTime am(heute.addDays(-q * 91 - p % 80), QTime(8 + p % 9, p % 60));
                dm.db().execute(QStringLiteral("INSERT INTO VAKO020 (Mandant, LfdNr, LfdNr_VAKO010, ObjektArt, LfdNr_VAKO001, Prf_Datum, AtrNrS, "
                                               "ErstKenn, Kurztext) VALUES (1, ?, ?, 1, ?, ?, ?, ?, ?)"),
                                {++nr, p, bench::kKunde, am, QStringLiteral("%1-%2").arg(am.date().year()).arg(q % 4 + 1, 4, 10, QLatin1Char('0')),
                                 pruefer.at(p % 3), p % 50 == 0 && q == 0 ? QStringLiteral("Prüfung begonnen") : QStringLiteral("Prüfung")});
            }
    }
    dm.db().exec(bench::usingPostgres() ? QStringLiteral("ANALYZE VAKO020") : QStringLiteral("ANALYZE"));
    g_stat = reports::statKontext(dm, bench::kKunde);
    g_prf = reports::prfKontext(dm);
    g_jahr.bis = QDate::currentDate();
    g_jahr.von = g_jahr.bis.addYears(-1).addDays(1);

    const reports::KlassenZahlen z = reports::klassenZahlen(dm.db(), g_stat);
    const reports::Kennzahlen k = reports::kennzahlen(dm.db(), g_prf, g_jahr);
    std::printf("customer %d: %d playgrounds, %d objects; a year: %d inspections of %d playgrounds, %d customers\n", bench::kKunde,
                z.platz[9], z.objekt[9], k.selektion, k.gepruefte, int(reports::kundenUebersicht(dm.db(), g_prf, g_jahr).size()));

    using namespace reports;
    bench::registerWithBare(dm.db(), "StatistikKlassen", 1, [](std::size_t) { benchmark::DoNotOptimize(klassenZahlen(g_dm->db(), g_stat)); });
    bench::registerWithBare(dm.db(), "StatistikBestand", 1, [](std::size_t) { benchmark::DoNotOptimize(bestand(g_dm->db(), g_stat)); });
    bench::registerWithBare(dm.db(), "StatistikSand", 1, [](std::size_t) { benchmark::DoNotOptimize(sandZahlen(g_dm->db(), g_stat)); });
    bench::registerWithBare(dm.db(), "StatistikFenster", 1, [](std::size_t) { statistik(); });
    bench::registerWithBare(dm.db(), "PrfKennzahlenJahr", 1, [](std::size_t) { benchmark::DoNotOptimize(kennzahlen(g_dm->db(), g_prf, g_jahr)); });
    bench::registerWithBare(dm.db(), "PrfKomboJahr", 1, [](std::size_t) { benchmark::DoNotOptimize(komboListen(g_dm->db(), g_prf, g_jahr)); });
    bench::registerWithBare(dm.db(), "PrfListeJahr", 1, [](std::size_t) { liste(); });
    bench::registerWithBare(dm.db(), "PrfKundenJahr", 1, [](std::size_t) { benchmark::DoNotOptimize(kundenUebersicht(g_dm->db(), g_prf, g_jahr)); });
    benchmark::RunSpecifiedBenchmarks();
    dm.db().rollback();
    benchmark::Shutdown();
    return 0;
}
