// The status check over every playground of the generated large customer (run generate first), beside the
// bare engine running the same statements. The first run corrects the random classes of the data; the
// timed runs after it read everything and find nothing left to write.
#include "Bare.h"
#include "BenchDb.h"

#include "core/DataModule.h"
#include "db/Connection.h"
#include "findings/Check_Status.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;

findings::CheckStatusZaehler lauf() {
    findings::CheckStatus check(*g_dm);
    check.Verarbeitung(check.SQL_Plaetze());
    return check.zaehler();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO020")) return 1;
    g_dm = &dm;
    // the protocol is written as in use
    const QString ordner = QDir::temp().filePath(QStringLiteral("quorvik-bench-status"));
    QDir().mkpath(ordner);
    dm.paths.sTableDir = ordner;
    dm.GlWSNr = QStringLiteral("1");
    // the generator writes findings without the tree mark the finding editor gives them
    if (dm.db().execute(QStringLiteral("UPDATE VAKO020 SET TreeImageIndex=1 WHERE (TreeImageIndex IS NULL) OR (TreeImageIndex=0)")) > 0)
        dm.db().exec(bench::usingPostgres() ? QStringLiteral("VACUUM ANALYZE VAKO020") : QStringLiteral("ANALYZE VAKO020"));
    QElapsedTimer t;
    t.start();
    const findings::CheckStatusZaehler erst = lauf();
    std::printf("first run: %d playgrounds, %d objects examined; %d findings, %d objects, %d playgrounds corrected, in %lld ms\n",
                erst.chkplatz, erst.chkobjekt, erst.aendbefund, erst.aendobjekt, erst.aendplatz,
                static_cast<long long>(t.elapsed()));
    if (bench::usingPostgres()) {
        dm.db().exec(QStringLiteral("VACUUM ANALYZE VAKO020"));
        dm.db().exec(QStringLiteral("VACUUM ANALYZE VAKO010"));
    }
    bench::registerWithBare(dm.db(), "StatusCheckAllPlaygrounds", 1, [](std::size_t) { benchmark::DoNotOptimize(lauf()); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
