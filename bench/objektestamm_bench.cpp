// The object catalogue (VAKO030) window's reads: the top-level list, a search over names and long texts,
// the sub-rows of a head row, its finding templates, the whole tree and the walk a deletion makes, each
// beside the bare engine running the same statements. The catalogue (300 head rows with 8 sub-rows each
// and 20 finding templates per head row, 8,700 rows) is added to the generated database on the first run.
#include "Bare.h"
#include "BenchDb.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "db/Connection.h"
#include "findings/SPP_Objekte_Stamm.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
constexpr int kKoepfe = 300, kUnter = 8, kVorlagen = 20;

void katalogAnlegen(db::Connection& c) {
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO030")).toInt() > 0) return;
    db::Transaction t(c);
    const QString ins = QStringLiteral("INSERT INTO VAKO030 (Mandant, LfdNr, Gruppe, TreeTitle, TreeImageIndex, ObjektKlasse, "
                                       "ObjektBezeichnung, Langtext1, Befund) VALUES (1,?,?,?,?,?,?,?,?)");
    int nr = 0;
    for (int k = 1; k <= kKoepfe; ++k) {
        const int kopf = ++nr;
        const QString klasse = QStringLiteral("Klasse %1").arg(k);
        c.execute(ins, {kopf, kopf, klasse, 1, klasse, klasse, QStringLiteral("Gerät der Gruppe %1, Prüfung nach Norm").arg(k), 0});
        for (int u = 1; u <= kUnter; ++u) {
            const QString name = QStringLiteral("Ausführung %1-%2").arg(k).arg(u);
            c.execute(ins, {++nr, kopf, name, 2, klasse, name, QStringLiteral("Übergröße %1").arg(u), 0});
        }
        for (int v = 1; v <= kVorlagen; ++v) {
            const QString text = QStringLiteral("Befund %1 an %2").arg(v).arg(klasse);
            c.execute(ins, {++nr, kopf, text.left(32), 3, klasse, text, QStringLiteral("Schaden festgestellt"), 1});
        }
    }
    t.commit();
}

std::size_t zeilen(const core::GridQuery& q) { return std::size_t(g_dm->db().select(core::gridSql(q), q.binds).size()); }

void registriere(const char* name, const std::function<std::size_t()>& f) { bench::registerListWithBare(g_dm->db(), name, f); }

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO010")) return 1;
    dm.GlMandant = QStringLiteral("1");
    g_dm = &dm;
    katalogAnlegen(dm.db());
    std::printf("%s\n", qPrintable(bench::describe()));
    const int kopf = 1 + (kKoepfe / 2) * (1 + kUnter + kVorlagen);
    findings::SPPObjekteStamm stamm(dm);
    registriere("ObjectCatalogueTopLevel", [&] { return zeilen(stamm.liste(0, 0, {})); });
    registriere("ObjectCatalogueSearch", [&] { return zeilen(stamm.liste(0, 0, QStringLiteral("gruppe 15"))); });
    registriere("ObjectCatalogueSubRows", [&] { return zeilen(stamm.liste(1, kopf, {})); });
    registriere("ObjectCatalogueTemplates", [&] { return zeilen(stamm.befunde(kopf, {})); });
    registriere("ObjectCatalogueTree", [&] { return std::size_t(stamm.baum().size()); });
    registriere("ObjectCatalogueDeletionWalk", [&] { return std::size_t(stamm.loeschung(kopf).darunter.size()); });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
