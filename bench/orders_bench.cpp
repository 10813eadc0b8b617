// The order list of the order management on the generated orders (run generate first): all years, one
// year, the overdue, status and client filters and two other sort orders, each beside the bare engine
// running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "orders/vako_AtrVw.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
constexpr int kBildschirm = 40;   // rows a screen shows

// The list as the grid reads it, every chunk down to its end, and the colours of one screen of rows.
std::size_t liste(const orders::ListFilter& f) {
    core::GridModel m(g_dm->db());
    m.setQuery(orders::liste(*g_dm, f));
    m.fetchAll();
    orders::ZeilenStile stil;
    int rot = 0;
    for (int r = 0; r < std::min(kBildschirm, m.rowsRead()); ++r) rot += stil(m.row(r)).farbe == Qt::red;
    benchmark::DoNotOptimize(rot);
    return std::size_t(m.rowsRead());
}

orders::ListFilter filter(int jahr) {
    orders::ListFilter f;
    f.jahr = jahr;
    return f;
}

void registriere(const char* name, const orders::ListFilter& f) {
    bench::registerListWithBare(g_dm->db(), name, [f] { return liste(f); });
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
    std::printf("%s\n", qPrintable(bench::describe()));
    const int jahr = QDate::currentDate().year();
    registriere("OrderListAllYears", filter(0));
    registriere("OrderListLastYear", filter(jahr - 1));
    orders::ListFilter ueber = filter(0);
    ueber.ueberfaellig = true;
    registriere("OrderListOverdue", ueber);
    orders::ListFilter aktiv = filter(0);
    aktiv.status = QStringLiteral("1");
    registriere("OrderListStatusActive", aktiv);
    orders::ListFilter kunde = filter(0);
    kunde.kunde = bench::kKunde;
    kunde.kundeGewaehlt = true;
    registriere("OrderListOfClient", kunde);
    orders::ListFilter nummer = filter(0);
    nummer.sortFeld = orders::sortFeld(1);
    nummer.absteigend = false;
    registriere("OrderListByNumber", nummer);
    orders::ListFilter text = filter(0);
    text.sortFeld = orders::sortFeld(5);
    registriere("OrderListByDescription", text);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
