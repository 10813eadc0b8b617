// The order selection list (TFrm_AtrIdent) on the generated orders (run generate first): this year's
// orders, the status selector '3' and the status-independent list of all years, each beside the bare
// engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "orders/vako_AtrIdent.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
constexpr int kBildschirm = 40;   // rows a screen shows

// The list as the dialog reads it: the count for its label, every chunk down to the end, and the
// colours of one screen of rows.
std::size_t liste(const orders::atrident::Auswahl& a) {
    core::GridModel m(g_dm->db());
    m.setQuery(orders::atrident::SQL_VAKO061(*g_dm, a));
    benchmark::DoNotOptimize(m.total());
    m.fetchAll();
    int blau = 0;
    orders::atrident::ZeilenStile stil(a.ausfuehrender);
    for (int r = 0; r < std::min(kBildschirm, m.rowsRead()); ++r) blau += stil(m.row(r)).farbe == QColor(0, 0, 255);
    benchmark::DoNotOptimize(blau);
    return std::size_t(m.rowsRead());
}

void registriere(const char* name, const orders::atrident::Auswahl& a) {
    bench::registerListWithBare(g_dm->db(), name, [a] { return liste(a); });
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO061")) return 1;
    dm.GlMandant = QStringLiteral("1");
    dm.GlMandSys = 1;
    g_dm = &dm;
    // the generator writes no category: the orders become inspection orders, as the dialog lists them
    dm.db().execute(QStringLiteral("UPDATE VAKO061 SET AtrKat=? WHERE AtrKat IS NULL"), {QStringLiteral("SPP-HU")});
    std::printf("%s\n", qPrintable(bench::describe()));
    orders::atrident::Auswahl a;
    a.mandantenSystem = true;
    a.kunde = bench::kKunde;
    registriere("OrderSelectionThisYear", a);
    a.status = QLatin1Char('3');
    registriere("OrderSelectionStatus3", a);
    a.statusUnabhaengig = true;
    registriere("OrderSelectionAllYears", a);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
