// The selections of the report request on the generated large customer (run generate first): each list of
// the left tree as the dialog opens it (count and first chunk of the grid) and each list of one playground
// read whole, each beside the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "reports/SPP_Bericht_Anf.h"

#include <QCoreApplication>
#include <QHash>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
reports::AnfKontext g_k;
QString g_auftrag;     // an order with content
int g_auftragsPlatz = 0;

reports::AnfAuswahl jahrNeu(QChar art) {
    reports::AnfAuswahl a;
    a.art = art;
    a.bis = QDate::currentDate();
    a.von = a.bis.addYears(-1);
    a.klassenPanel = true;
    a.klasse = 0;
    return a;
}
// The dialog holds its selection; a click only builds the statement and reads.
const reports::AnfAuswahl& jahr(QChar art) {
    static QHash<QChar, reports::AnfAuswahl> cache;
    if (!cache.contains(art)) cache.insert(art, jahrNeu(art));
    return cache[art];
}
reports::AnfAuswahl imAuftrag(QChar art) {
    reports::AnfAuswahl a = jahrNeu(art);
    a.auftrag = g_auftrag;
    a.auftragOrg = g_auftrag;
    a.klassenPanel = false;
    a.stufeVon = 0;
    a.stufeBis = 8;
    return a;
}

// The left tree: the grid counts its rows and reads its first chunk.
void links(const core::GridQuery& q) {
    core::GridModel m(g_dm->db());
    m.setChunkSize(200);
    if (!m.setQuery(q)) std::fprintf(stderr, "%s\n", qPrintable(m.lastError()));
    benchmark::DoNotOptimize(m.total());
}

std::size_t ganz(const core::GridQuery& q) { return std::size_t(reports::zeilen(g_dm->db(), q).size()); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO051")) return 1;
    g_dm = &dm;
    g_k = reports::anfKontext(dm);
    // the generator leaves the date of a finding's current class empty; a finding never changed since its
    // inspection has that date as its inspection date. Filled inside a transaction that is rolled back at
    // the end, so the other programs' data stays as generated.
    dm.db().begin();
    dm.db().execute(QStringLiteral("UPDATE VAKO020 SET Letzt_Dat=Prf_Datum WHERE Letzt_Dat IS NULL"));
    // the planner sees the dates as in a database in use, not the empty column of the generated data
    dm.db().exec(QStringLiteral("ANALYZE VAKO020"));
    g_auftrag = dm.db().scalar(QStringLiteral("SELECT AtrNrS FROM VAKO061 WHERE LfdNr=1")).toString();
    g_auftragsPlatz = dm.db().scalar(QStringLiteral("SELECT MIN(Gruppe_VAKO010) FROM VAKO051 WHERE AtrNrS=?"), {g_auftrag}).toInt();
    std::printf("order %s, playground %d; playground list %zu rows\n", qPrintable(g_auftrag), g_auftragsPlatz,
                ganz(reports::platzListe(g_k, jahr('O'))));

    using namespace reports;
    bench::registerWithBare(dm.db(), "AnfPlatzListe", 1, [](std::size_t) { links(platzListe(g_k, jahr('O'))); });
    bench::registerWithBare(dm.db(), "AnfPlaetzeMitBefunden", 1, [](std::size_t) { links(plaetzeMitBefunden(g_k, jahr('M'))); });
    bench::registerWithBare(dm.db(), "AnfAuftragsPlaetze", 1, [](std::size_t) { links(auftragsPlaetze(g_k, imAuftrag('P'))); });
    bench::registerWithBare(dm.db(), "AnfDatierteAuftragsPlaetze", 1,
                            [](std::size_t) { links(datierteAuftragsPlaetze(g_k, jahr('E'))); });
    bench::registerWithBare(dm.db(), "AnfPlaetzeDesAuftrags", 1, [](std::size_t) { links(plaetzeDesAuftrags(g_k, imAuftrag('I'))); });
    bench::registerWithBare(dm.db(), "AnfPlaetzeMitBefundenDesAuftrags", 1,
                            [](std::size_t) { links(plaetzeMitBefundenDesAuftrags(g_k, imAuftrag('M'))); });
    bench::registerWithBare(dm.db(), "AnfAuftragsInhalt", 1, [](std::size_t) { links(auftragsInhalt(g_k, imAuftrag('I'))); });

    // one playground's rows, read whole for the right tree; spread over the customer's playgrounds
    bench::registerWithBare(dm.db(), "AnfPlatzObjekte", 20, [](std::size_t i) { ganz(platzObjekte(g_k, bench::platzNr(i))); });
    bench::registerWithBare(dm.db(), "AnfBefundeDesPlatzes", 20,
                            [](std::size_t i) { ganz(befundeDesPlatzes(g_k, jahr('M'), bench::platzNr(i))); });
    bench::registerWithBare(dm.db(), "AnfBefundeAllerPlaetze", 1, [](std::size_t) {
        AnfAuswahl a = jahr('M');
        a.von = a.bis.addMonths(-1);
        links(befundeDesPlatzes(g_k, a, 0));
    });
    bench::registerWithBare(dm.db(), "AnfBefundeImAuftrag", 1,
                            [](std::size_t) { ganz(befundeImAuftrag(g_k, imAuftrag('E'), g_auftragsPlatz)); });
    bench::registerWithBare(dm.db(), "AnfObjekteImAuftrag", 1,
                            [](std::size_t) { ganz(objekteImAuftrag(g_k, imAuftrag('P'), g_auftragsPlatz)); });
    bench::registerWithBare(dm.db(), "AnfObjekteDesPlatzes", 20,
                            [](std::size_t i) { ganz(objekteDesPlatzes(g_k, jahr('O'), bench::platzNr(i))); });
    bench::registerWithBare(dm.db(), "AnfObjekteDerKlassen", 1, [](std::size_t) { ganz(objekteDerKlassen(g_k, {11, 12, 13})); });
    bench::registerWithBare(dm.db(), "AnfObjekteDesSonderauftrags", 1,
                            [](std::size_t) { ganz(objekteDesSonderauftrags(g_k, g_auftrag, true, 0)); });
    benchmark::RunSpecifiedBenchmarks();
    dm.db().rollback();
    benchmark::Shutdown();
    return 0;
}
