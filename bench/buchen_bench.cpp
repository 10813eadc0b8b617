// The booking form's journal list and T-account on the bench journal (1,000,000 postings over five years,
// made by quorvik_bench_journal on its first run). Measured beside the bare engine running the same
// statements: opening the list of one row per transaction at its end (count, place of the voucher date,
// the page shown), the same list from a voucher date on, a selection by account range and amount, and
// the T-account of a transaction.
#include "Bare.h"
#include "BenchDb.h"

#include "accounting/Buchen.h"
#include "accounting/Journal.h"
#include "core/Grid.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

core::TDataModule01* g_dm = nullptr;
int g_jahr = 0;

// What the form does when the list opens: the rows counted, the place found, the page there read.
std::size_t oeffne(const accounting::ListenFilter& f, const QDate& datum) {
    core::GridModel m(g_dm->db());
    m.setRandomAccess(true);
    m.setColumns({{QStringLiteral("BDat"), QStringLiteral("Beleg vom"), 10, core::GridFormat::Date}});
    m.setQuery(accounting::journalListe(*g_dm, QStringLiteral("VAKO065"), f));
    const int n = m.rowCount();
    const int ziel = accounting::listenPosition(*g_dm, m.query(), datum, n);
    if (ziel >= 0) benchmark::DoNotOptimize(m.row(ziel));
    return std::size_t(n);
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
    if (n < 1000000) {
        std::fprintf(stderr, "buchen: the bench journal has %lld postings; run quorvik_bench_journal first\n", n);
        return 1;
    }
    std::printf("%s: %lld postings\n", qPrintable(bench::describe()), n);

    // "Abbruch" in the info mode: every transaction of kind R, placed at a voucher date of last year
    bench::registerWithBare(c, "JournalListAllAtDate", 12, [](std::size_t i) {
        accounting::ListenFilter f;
        f.art = QLatin1Char('R');
        f.datumsFilter = false;
        oeffne(f, QDate(g_jahr, 1 + int(i), 15));
    });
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
