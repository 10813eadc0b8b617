// The record card on the generated large customer (run generate first): its lists as the card loads them.
#include "BenchDb.h"

#include "contacts/VAKO_Kartei.h"
#include "contacts/VAKO_Kartei_model.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;

db::Rows liste(const contacts::KarteiSicht& s) { return contacts::karteiListe(*g_dm, contacts::standardAbfrage(s)); }

// The card of the large customer: every one of its 100,000 entries.
void KarteiKunde(benchmark::State& st) {
    contacts::KarteiSicht s;
    s.lfdNr001 = bench::kKunde;
    s.mitSuchname = true;
    for (auto _ : st) benchmark::DoNotOptimize(liste(s).size());
}

// The overall view: the newest 1,000 entries of every contact.
void KarteiGesamt(benchmark::State& st) {
    contacts::KarteiSicht s;
    s.gesamt = true;
    s.mitSuchname = true;
    for (auto _ : st) benchmark::DoNotOptimize(liste(s).size());
}

// The resubmission view the main window's marker opens: every due entry, no cut.
void KarteiVorlagen(benchmark::State& st) {
    contacts::KarteiSicht s;
    s.vorlageBis = QDate::currentDate();
    s.mitSuchname = true;
    for (auto _ : st) benchmark::DoNotOptimize(liste(s).size());
}

// A content search over the customer's entries ("Eintrag 4711" and its relatives).
void KarteiInhalt(benchmark::State& st) {
    contacts::KarteiAbfrage a;
    a.lfdNr001 = bench::kKunde;
    a.inhalt = QStringLiteral("4711");
    for (auto _ : st) benchmark::DoNotOptimize(contacts::karteiListe(*g_dm, a).size());
}

// The card of the large customer as the window opens it: the grid counts the entries and reads the rows of
// the last screen (the card selects its newest entry), 40 rows of every column.
void KarteiKundeErsterSchirm(benchmark::State& st) {
    contacts::KarteiSicht s;
    s.lfdNr001 = bench::kKunde;
    s.mitSuchname = true;
    const contacts::KarteiAbfrage a = contacts::standardAbfrage(s);
    for (auto _ : st) {
        contacts::KarteiModel m(g_dm->db());
        m.setListe(contacts::karteiListenSql(*g_dm, a, true), true, true);
        for (int r = std::max(0, m.rowCount() - 40); r < m.rowCount(); ++r)
            for (int c = 0; c < m.columnCount(); ++c) benchmark::DoNotOptimize(m.data(m.index(r, c), Qt::DisplayRole));
        st.counters["rows_read"] = m.rowsRead();
    }
}

// The same statements on the bare engine: the count, the band count and the last page read backwards,
// their values read by position.
void KarteiKundeErsterSchirmRoh(benchmark::State& st) {
    contacts::KarteiSicht s;
    s.lfdNr001 = bench::kKunde;
    s.mitSuchname = true;
    const contacts::KarteiAbfrage a = contacts::standardAbfrage(s);
    db::Connection& c = g_dm->db();
    for (auto _ : st) {
        const contacts::KarteiSql q = contacts::karteiListenSql(*g_dm, a, true);
        const int total = c.scalar("SELECT COUNT(*) FROM (" + q.text + ") g", q.binds).toInt();
        const int start = (std::max(0, total - 40) / 200) * 200, end = total;
        QSqlQuery rows = c.exec(q.text + " ORDER BY dokdat DESC, lfdnr DESC LIMIT ? OFFSET 0", q.binds + QVariantList{end - start + 1});
        QVariant erste;
        int n = 0;
        while (rows.next()) {
            for (int i = 0; i < rows.record().count(); ++i) benchmark::DoNotOptimize(rows.value(i));
            erste = rows.value(0);
            ++n;
        }
        QSqlQuery b = c.exec("SELECT COUNT(DISTINCT CASE WHEN g.dokdat<? THEN g.dokdat END), MAX(CASE WHEN g.dokdat IS NULL THEN 1 "
                             "ELSE 0 END), COUNT(DISTINCT g.dokdat) FROM (" + q.text + ") g",
                             QVariantList{erste} + q.binds);
        while (b.next()) benchmark::DoNotOptimize(b.value(0));
        st.counters["rows_read"] = n;
    }
}

BENCHMARK(KarteiKunde)->Unit(benchmark::kMillisecond);
BENCHMARK(KarteiKundeErsterSchirm)->Unit(benchmark::kMillisecond);
BENCHMARK(KarteiKundeErsterSchirmRoh)->Unit(benchmark::kMillisecond);
BENCHMARK(KarteiGesamt)->Unit(benchmark::kMillisecond);
BENCHMARK(KarteiVorlagen)->Unit(benchmark::kMillisecond);
BENCHMARK(KarteiInhalt)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::openGenerated(dm, "VAKO011")) return 1;
    g_dm = &dm;
    std::printf("%s\n", qPrintable(bench::describe()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
