// The bookkeeping lists on the bench journal of quorvik_bench_journal (run it first: it makes the
// 1,000,000 postings of scale 1). Measured beside the bare engine running the same statements: the totals and
// balances list of last year and the VAT pre-return of a month (its totals list and the page's sums).
#include "Bare.h"
#include "BenchDb.h"

#include "accounting/BuchListen.h"
#include "accounting/BuchPar.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::open(dm, false)) return 1;
    platform::MessageService::setResponder([](const platform::Message&) { return platform::MsgAnswer::Ok; });
    db::Connection& c = dm.db();
    const qint64 n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO065")).toLongLong();
    if (n < bench::scaled(1000000)) {
        std::fprintf(stderr, "buchlisten: %lld postings; run quorvik_bench_journal first\n", n);
        return 1;
    }
    std::printf("%s: %lld postings\n", qPrintable(bench::describe()), n);
    const int jahr = QDate::currentDate().year() - 1;
    const accounting::StandardKonten konten = accounting::BuchParameter(dm).konten();
    const QString journal = QStringLiteral("VAKO065");
    bench::registerListWithBare(c, "TotalsListYear", [&dm, &journal, jahr] {
        return std::size_t(accounting::summenSalden(dm, journal, {QDate(jahr, 1, 1), QDate(jahr, 12, 31), {}, {}}).konten.size());
    });
    // "NUR Finanzkonten": the same year on cash and bank accounts only
    bench::registerListWithBare(c, "TotalsListYearFinanceOnly", [&dm, &journal, jahr] {
        accounting::ListenBereich b{QDate(jahr, 1, 1), QDate(jahr, 12, 31), {}, {}};
        b.finanz = 1;
        return std::size_t(accounting::summenSalden(dm, journal, b).konten.size());
    });
    bench::registerListWithBare(c, "VatPreReturnMonth", [&dm, &journal, &konten, jahr] {
        const accounting::SummenListe l = accounting::summenSalden(dm, journal, {QDate(jahr, 5, 1), QDate(jahr, 5, 31), {}, {}});
        benchmark::DoNotOptimize(accounting::ustVoranmeldung(l, konten).anmeldebetrag());
        return std::size_t(l.konten.size());
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
