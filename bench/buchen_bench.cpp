// The booking form's journal list and T-account on the bench journal (1,000,000 postings over five years at
// scale 1, made by quorvik_bench_journal on its first run). Opening the list of one row per transaction at a
// voucher date is measured beside a twin that makes the same screen the best way in bare SQL (one count,
// the page read from the date); the same list from a voucher date on, a selection by account range and
// amount, and the T-account of a transaction beside the bare engine replaying the program's statements.
#include "Bare.h"
#include "BenchDb.h"

#include "accounting/Buchen.h"
#include "accounting/Journal.h"
#include "core/Grid.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
int g_jahr = 0;

constexpr int kSeite = 200;   // the rows of a page the list reads (GridModel's chunk)

// What the form does when the list opens: the rows counted with the place of the date, the page there read.
std::size_t oeffne(const accounting::ListenFilter& f, const QDate& datum) {
    core::GridModel m(g_dm->db());
    m.setRandomAccess(true);
    m.setChunkSize(kSeite);
    m.setColumns({{QStringLiteral("BDat"), QStringLiteral("Beleg vom"), 10, core::GridFormat::Date}});
    const core::GridQuery q = accounting::journalListe(*g_dm, QStringLiteral("VAKO065"), f);
    m.setQuery(q, accounting::listenAnker(*g_dm, q, datum));
    const int n = m.rowCount();
    const int ziel = accounting::listenPosition(m.anchorRow(), n);
    if (ziel >= 0) benchmark::DoNotOptimize(m.row(ziel));
    return std::size_t(n);
}

// The same screen the best way the engine allows, in bare SQL: one pass counts the transactions and those up
// to the day, then the page holding the day's last row (and the row before the page) is read from the day
// on both sides of it, through the index on the voucher date.
void oeffneBare(bench::Bare& bare, const QDate& datum) {
    const QDate nach = datum.addDays(1);
    const QString von = QStringLiteral(" FROM VAKO065 WHERE ReferenzNr>0 AND BuchKZ LIKE 'P%'");
    const std::vector<long long> z = bare.firstRow(
        {QStringLiteral("SELECT COUNT(*), SUM(CASE WHEN BDat<? THEN 1 ELSE 0 END)") + von, {nach}});
    const int alle = int(z.at(0)), vor = int(z.at(1));
    const int ziel = std::max(0, vor - 1), start = ziel / kSeite * kSeite;
    const int erste = std::max(0, start - 1), ende = std::min(alle, start + kSeite);
    bench::Statements s;
    if (erste < vor)
        s.push_back({QStringLiteral("SELECT *") + von +
                         QStringLiteral(" AND BDat<? ORDER BY BDat DESC, ReferenzNr DESC, JournalNr DESC, SLfdNr DESC LIMIT ?"),
                     {nach, vor - erste}});
    if (ende > vor)
        s.push_back({QStringLiteral("SELECT *") + von + QStringLiteral(" AND BDat>=? ORDER BY BDat, ReferenzNr, JournalNr, SLfdNr LIMIT ?"),
                     {nach, ende - vor}});
    benchmark::DoNotOptimize(bare.run(s));
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::open(dm, false)) return 1;
    g_dm = &dm;
    g_jahr = QDate::currentDate().year() - 1;
    db::Connection& c = dm.db();
    const qint64 n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO065")).toLongLong();
    if (n < bench::scaled(1000000)) {
        std::fprintf(stderr, "buchen: the bench journal has %lld postings; run quorvik_bench_journal first\n", n);
        return 1;
    }
    std::printf("%s: %lld postings\n", qPrintable(bench::describe()), n);

    // "Abbruch" in the info mode: every transaction of kind R, placed at a voucher date of last year
    benchmark::RegisterBenchmark("JournalListAllAtDate", [](benchmark::State& st) {
        std::size_t i = 0;
        for (auto _ : st) {
            accounting::ListenFilter f;
            f.art = QLatin1Char('R');
            f.datumsFilter = false;
            oeffne(f, QDate(g_jahr, 1 + int(i++ % 12), 15));
        }
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("JournalListAllAtDate/bare", [&c](benchmark::State& st) {
        static bench::Bare bare(c);
        std::size_t i = 0;
        for (auto _ : st) oeffneBare(bare, QDate(g_jahr, 1 + int(i++ % 12), 15));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    // leaving the voucher date: the transactions from that day on
    bench::registerWithBare(c, "JournalListFromVoucherDate", 12, [](std::size_t i) {
        accounting::ListenFilter f;
        f.art = QLatin1Char('R');
        f.belegDatum = QDate(g_jahr, 1 + int(i), 15);
        oeffne(f, f.belegDatum);
    });
    // "Selektion setzen": an account range and an amount from, a year of voucher dates, by account
    bench::registerWithBare(c, "JournalListSelection", 10, [](std::size_t i) {
        accounting::ListenFilter f;
        f.art = QLatin1Char('R');
        f.selektion = true;
        f.kontoVon = QString::number(1010 + int(i) * 10);
        f.kontoBis = QString::number(1019 + int(i) * 10);
        f.betragVon = platform::Decimal::fromInt(500);
        f.belegVon = QDate(g_jahr, 1, 1);
        f.belegBis = QDate(g_jahr, 12, 31);
        f.sortierung = 4;
        oeffne(f, {});
    });
    bench::registerWithBare(c, "TAccount", 50, [](std::size_t i) {
        const qint64 ref = qint64(g_jahr) * accounting::kJahrBand + 1 + qint64((i * 7919) % 90000);
        benchmark::DoNotOptimize(accounting::tKonto(*g_dm, QStringLiteral("VAKO065"), ref));
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
