// The XML interface export on the generated large customer (run generate first): the objects and
// findings of the last year of every playground, as the export with the box ticked reads them and
// writes the file's text, and the object tree of one playground, each beside the bare engine running
// the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "db/Connection.h"
#include "exports/SPP_XMLOut.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;

const QDate kBis = QDate::currentDate();
const QDate kVon = kBis.addYears(-1);

QList<int> allePlaetze() {
    QList<int> plaetze;
    for (int p = 1; p <= bench::kPlaetze; ++p) plaetze << p;
    return plaetze;
}

// the rows alone, and the rows with the file's text made from them
std::size_t alle(bool datei) {
    const QList<int> plaetze = allePlaetze();
    const db::Rows zeilen = exports::xmlObjekte(*g_dm, plaetze, kVon, kBis);
    if (datei) benchmark::DoNotOptimize(exports::xmlInhalt(plaetze, zeilen));
    return std::size_t(zeilen.size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO020")) return 1;
    g_dm = &dm;
    bench::registerListWithBare(dm.db(), "XmlExportYearRows", [] { return alle(false); });
    bench::registerListWithBare(dm.db(), "XmlExportYearFile", [] { return alle(true); });
    bench::registerWithBare(dm.db(), "XmlObjectTreeOnePlayground", 256, [](std::size_t i) {
        benchmark::DoNotOptimize(exports::xmlObjekte(*g_dm, {bench::platzNr(i)}, kVon, kBis).size());
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
