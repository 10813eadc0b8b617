// The order content editor on the generated large customer (run generate first): the source list of an
// empty order for kinds below 3 and from 3, an order's content, each beside the bare engine running the
// same statements, and adding the whole customer to an order at once.
#include "Bare.h"
#include "BenchDb.h"

#include "core/Record.h"
#include "db/Connection.h"
#include "orders/SPP_AtrInhalt.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
const QString kLeer = QStringLiteral("BENCH-LEER");   // an order without content
QString g_auftrag;                                    // a generated order with content

orders::AtrInhalt editor(const QString& atrNrS, int art) {
    orders::AtrInhalt e(*g_dm, orders::InhaltKontext{atrNrS, 999999, 1, 2024, bench::kKunde, 1, {}});
    e.setzeAuftrag(QLatin1Char('1'), art, false);
    return e;
}

void quelle(int art) {
    orders::AtrInhalt e = editor(kLeer, art);
    const orders::InhaltBaum b = e.SQL_SPP_Quelle();
    benchmark::DoNotOptimize(b.anzObjekte);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openCustomer(dm, "VAKO051")) return 1;
    g_dm = &dm;
    g_auftrag = dm.db().scalar(QStringLiteral("SELECT AtrNrS FROM VAKO061 WHERE LfdNr=1")).toString();
    // content is added only to an order that exists: the empty one is an order row of its own
    if (dm.db().scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO061 WHERE LfdNr=?"), {999999}).toInt() == 0)
        core::insertRecord(dm.db(), QStringLiteral("VAKO061"),
                           core::Record{{QStringLiteral("Mandant"), 1}, {QStringLiteral("LfdNr"), 999999}, {QStringLiteral("AtrJahr"), 2024},
                                        {QStringLiteral("AtrNr"), 999999}, {QStringLiteral("AtrNrS"), kLeer},
                                        {QStringLiteral("LfdNr_VAKO001"), bench::kKunde}, {QStringLiteral("Status"), QStringLiteral("1 Aktiv")}});
    {
        orders::AtrInhalt e = editor(kLeer, 3);
        const orders::InhaltBaum b = e.SQL_SPP_Quelle();
        const orders::InhaltBaum z = editor(g_auftrag, 3).SQL_Sort(g_auftrag);
        std::printf("source from kind 3: %d playgrounds, %d objects; order %s: %d rows\n", b.anzPlaetze, b.anzObjekte,
                    qPrintable(g_auftrag), z.zeilen);
    }
    bench::registerWithBare(dm.db(), "InhaltSourceKindBelow3", 1, [](std::size_t) { quelle(1); });
    bench::registerWithBare(dm.db(), "InhaltSourceKindFrom3", 1, [](std::size_t) { quelle(3); });
    bench::registerWithBare(dm.db(), "InhaltOrderContent", 1, [](std::size_t) {
        const orders::InhaltBaum z = editor(g_auftrag, 3).SQL_Sort(g_auftrag);
        benchmark::DoNotOptimize(z.anzObjekte);
    });
    // Every playground and object of the customer into one order, in one transaction; taken out again
    // outside the timing.
    benchmark::RegisterBenchmark("InhaltAddAllCustomer", [](benchmark::State& st) {
        orders::AtrInhalt e = editor(kLeer, 3);
        const orders::InhaltBaum b = e.SQL_SPP_Quelle();
        for (auto _ : st) {
            if (const core::WriteResult w = e.BtnAlleHinzu(b); !w.ok()) {
                st.SkipWithError(("add-all failed: " + w.message.toStdString()).c_str());
                break;
            }
            st.PauseTiming();
            e.BtnAlleZurueck();
            st.ResumeTiming();
        }
        st.counters["rows"] = double(b.anzPlaetze + b.anzObjekte);
    })->Unit(benchmark::kMillisecond)->Iterations(3);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
