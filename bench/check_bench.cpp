// The object form's "Check" re-rating and the inspection sequence on the generated large customer (run
// generate first), each beside the bare engine running the same statements.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Grid.h"
#include "db/Connection.h"
#include "playgrounds/SPP_Objekte_2_Check.h"
#include "playgrounds/VAKO_SortObjekt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
QList<int> g_plaetze;   // the playgrounds the object form lists

playgrounds::SortKontext plaetze() { return playgrounds::SortKontext{{}, 0, true}; }

std::size_t sortListe() {
    const core::GridQuery q = playgrounds::SQL_Sort(*g_dm, plaetze());
    return g_dm->db().select(core::gridSql(q), q.binds).size();
}

// The generator writes the schedule of the playgrounds only: one HU interval per object, its last
// inspection spread over three years by running number, numbered after the playgrounds' rows.
void intervalle(db::Connection& c) {
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO017 s JOIN VAKO010 o ON o.LfdNr=s.LfdNr_VAKO010 WHERE o.ObjektArt>=2"))
            .toInt() > 0)
        return;
    const QDate start(2022, 1, 1);
    int n = c.scalar(QStringLiteral("SELECT COALESCE(MAX(LfdNr), 0) FROM VAKO017")).toInt();
    db::Transaction tx(c);
    for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr, Gruppe FROM VAKO010 WHERE LfdNr_VAKO001=? AND ObjektArt>=2 ORDER BY LfdNr"),
                                     {bench::kKunde})) {
        const int nr = r.toInt(QStringLiteral("LfdNr"));
        const QVariant letzt = nr % 17 == 0 ? QVariant(QMetaType(QMetaType::QDateTime)) : QVariant(start.addDays((nr * 7919) % 1095).startOfDay());
        c.execute(QStringLiteral("INSERT INTO VAKO017 (Mandant, LfdNr, Gruppe, LfdNr_VAKO001, LfdNr_VAKO010, PruefArtKZ, LetztPrf) VALUES (?,?,?,?,?,?,?)"),
                  {1, ++n, r.toInt(QStringLiteral("Gruppe")), bench::kKunde, nr, QStringLiteral("HU"), letzt});
    }
    tx.commit();
    if (bench::usingPostgres()) c.exec(QStringLiteral("VACUUM ANALYZE VAKO017"));
    else c.exec(QStringLiteral("ANALYZE VAKO017"));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO020")) return 1;
    g_dm = &dm;
    intervalle(dm.db());
    for (const db::Row& r : dm.db().select(QStringLiteral("SELECT LfdNr FROM VAKO010 WHERE LfdNr_VAKO001=? AND ObjektArt=1 AND LoeDat IS NULL ORDER BY LfdNr"),
                                           {bench::kKunde}))
        g_plaetze << r.toInt(QStringLiteral("LfdNr"));
    std::printf("%lld listed playgrounds\n", static_cast<long long>(g_plaetze.size()));
    // a first run that writes every position; the timed runs after it find the positions in place
    dm.db().execute(QStringLiteral("UPDATE VAKO010 SET NSort=0, TreeSort3='0' WHERE LfdNr_VAKO001=?"), {bench::kKunde});
    QElapsedTimer t;
    t.start();
    const auto erst = playgrounds::sortNachPruefung(dm, plaetze(), QStringLiteral("HU"));
    std::printf("first run by inspection date: %d playgrounds and %d objects numbered, every row written, in %lld ms\n", erst.plaetze,
                erst.objekte, static_cast<long long>(t.elapsed()));
    bench::registerWithBare(dm.db(), "ReRatingListedPlaygrounds", 1,
                            [](std::size_t) { benchmark::DoNotOptimize(playgrounds::Reorg_FK_ONr(*g_dm, true, g_plaetze, 0)); });
    bench::registerWithBare(dm.db(), "SequenceList", 1, [](std::size_t) { benchmark::DoNotOptimize(sortListe()); });
    bench::registerWithBare(dm.db(), "SequenceRunByInspectionDate", 1,
                            [](std::size_t) { benchmark::DoNotOptimize(playgrounds::sortNachPruefung(*g_dm, plaetze(), QStringLiteral("HU"))); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
