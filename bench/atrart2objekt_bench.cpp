// Order kinds for the objects of a class on the generated large customer (run generate first): the two
// trees of main class 1 with its sub-classes (about 2,000 objects), without a kind and with it, and an
// assignment run over all of them once they have it (the existence tests of every object, nothing written).
// The entries the setup writes are rolled back at the end.
#include "Bare.h"
#include "BenchDb.h"

#include "core/DataModule.h"
#include "db/Connection.h"
#include "findings/AtrArt2Objekt.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
QList<int> g_klassen;
QList<int> g_objekte;
const findings::Auftragsart kArt{QStringLiteral("Hygiene-Kontrolle"), QStringLiteral("SPP-HYG"), 7};

// Without: a kind no object has, so every object of the group is listed; with: the kind all of them got.
std::size_t baum(bool mitArt) {
    return std::size_t(findings::AtrArt2Objekt(*g_dm).objekte(g_klassen, mitArt ? kArt.artLfdNr : kArt.artLfdNr + 1, mitArt).size());
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO033")) return 1;
    dm.GlMandant = QStringLiteral("1");
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT LfdNr FROM VAKO033 WHERE Gruppe=1 ORDER BY LfdNr"))) g_klassen << r.toInt(QStringLiteral("LfdNr"));
    db::Transaction keep(dm.db());   // never committed
    findings::AtrArt2Objekt rules(dm);
    for (const db::Row& r : rules.objekte(g_klassen, {}, false)) g_objekte << r.toInt(QStringLiteral("LfdNr"));
    bench::registerListWithBare(dm.db(), "OrderKindTreeWithoutKind", [] { return baum(false); });
    const findings::ZuordnungsErgebnis erst = rules.zuordnen({g_objekte, kArt, QStringLiteral("12"), QStringLiteral("Monat")}, QDateTime::currentDateTime());
    std::printf("%d objects of class group 1, %d entries written\n", int(g_objekte.size()), erst.geschrieben);
    bench::registerListWithBare(dm.db(), "OrderKindTreeWithKind", [] { return baum(true); });
    bench::registerWithBare(dm.db(), "OrderKindRunAllExisting", 1, [](std::size_t) {
        const findings::ZuordnungsErgebnis e =
            findings::AtrArt2Objekt(*g_dm).zuordnen({g_objekte, kArt, QStringLiteral("12"), QStringLiteral("Monat")}, QDateTime::currentDateTime());
        benchmark::DoNotOptimize(e.vorhanden);
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
