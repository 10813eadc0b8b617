// The object-class catalogue on the generated large customer (run generate first): the main-class list
// with the sub-class count of every panel, the usage count and usage list of a main class over its whole
// group (about 2,000 objects) and of a sub-class, and the usage export, each beside the bare engine running
// the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "db/Connection.h"
#include "findings/Objekt_Befund_Stamm.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;

std::size_t hauptklassen() { return std::size_t(findings::ObjektBefundStamm(*g_dm).hauptklassen({}).size()); }

// The usage list as the page shows it: count for the grid, then every chunk down to the end.
std::size_t liste(int klasse, bool haupt) {
    core::GridModel m(g_dm->db());
    m.setQuery(findings::ObjektBefundStamm(*g_dm).verwendungAbfrage(klasse, haupt));
    benchmark::DoNotOptimize(m.total());
    m.fetchAll();
    return std::size_t(m.rowsRead());
}

void registriere(const char* name, const std::function<std::size_t()>& f) {
    bench::registerListWithBare(g_dm->db(), name, f);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO033")) return 1;
    dm.GlMandant = QStringLiteral("1");
    g_dm = &dm;
    QTemporaryDir ordner;
    dm.paths.sDatExpDir = ordner.path();
    std::printf("%s\n", qPrintable(bench::describe()));
    registriere("CatalogueMainClasses", [] { return hauptklassen(); });
    registriere("CatalogueUsageCountMainClass", [] { return std::size_t(findings::ObjektBefundStamm(*g_dm).verwendung(1, true)); });
    registriere("CatalogueUsageListMainClass", [] { return liste(1, true); });
    registriere("CatalogueUsageListSubClass", [] { return liste(11, false); });
    registriere("CatalogueUsageExportMainClass", [] {
        QString pfad;
        return std::size_t(findings::ObjektBefundStamm(*g_dm).exportVerwendung(1, true, QStringLiteral("Klasse 1"), &pfad).ok());
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
