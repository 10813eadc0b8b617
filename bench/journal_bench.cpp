// The booking journal on a bench set of its own: 200 accounts, 1,000,000 postings over the last five
// years, 50,000 of them invoices, sized by QUORVIK_BENCH_SCALE as the playgrounds are (made here on the
// first run of each size, in one statement per year and kind, so the generator of the playground set stays
// as fast as it was). Measured: booking one invoice with its
// postings (number, journal numbers, checks, rows, commit) and an account's balance for a year beside
// the bare engine running the same statement.
#include "Bare.h"
#include "BenchDb.h"

#include "accounting/BuchPar.h"
#include "accounting/Journal.h"
#include "accounting/Rechnung.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kKonten = 200, kJahre = 5;
const int kRechnungenJeJahr = bench::scaled(10000);   // 3 postings each
const int kVorgaengeJeJahr = bench::scaled(85000);    // 2 postings each: 200,000 postings a year at scale 1
// Journal and reference numbers of a year start at year times kBand, so the year can be told from
// the number. A year's highest journal number is its base + 3 * invoices + 2 * transactions + 1,
// at scale 1 base + 200,001, and must stay below the next year's base.
constexpr qint64 kBand = accounting::kJahrBand;

core::TDataModule01* g_dm = nullptr;
int g_letztesJahr = 0;

// i runs from 0 to kKonten - 1 and gives accounts 1000 to 1199. The SQL in erzeuge() builds the
// same numbers through kontoAus, so both must change together.
QString konto(int i) { return QString::number(1000 + i); }

// Day `tag` of the year as the engine adds days to a date.
QString tagDesJahres(bool pg, const QString& tag) {
    // The text holds one placeholder, to which the caller binds 1 January. PostgreSQL adds only an
    // INTEGER to a DATE, hence the cast of the BIGINT day.
    return pg ? QStringLiteral("CAST(CAST(? AS DATE) + CAST(%1 AS INTEGER) AS TIMESTAMP)").arg(tag)
              : QStringLiteral("date(?, '+' || (%1) || ' days')").arg(tag);
}

// Replaces the whole set in one transaction: accounts, then per year the invoices with their
// postings and the other transactions, last the account parameters that main() reads back through
// BuchParameter.
void erzeuge(db::Connection& c, int ersteJahr) {
    const bool pg = c.engine() == db::Engine::PostgreSQL;
    db::Transaction tx(c);
    // Postings and invoices go completely, whoever wrote them; of the accounts only the numbers
    // above 90000, which the loop below fills again.
    c.execute(QStringLiteral("DELETE FROM VAKO065"));
    c.execute(QStringLiteral("DELETE FROM VAKO062"));
    c.execute(QStringLiteral("DELETE FROM VAKO022 WHERE LfdNr>90000"));
    for (int i = 0; i < kKonten; ++i)
        c.execute(QStringLiteral("INSERT INTO VAKO022 (Mandant, LfdNr, Konto, KontoBez, KtoArt, Verwendung) VALUES (1, ?, ?, ?, ?, 1)"),
                  {90001 + i, konto(i), QStringLiteral("Konto %1").arg(i), 1 + i % 4});
    // Numbers 1 to the bound limit, so the row count is the first bind of each statement using it.
    // BIGINT is needed for the products below: 85,000 * 104729 is about 8.9 billion, beyond 32
    // bits.
    const QString zahlen = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT CAST(1 AS BIGINT) UNION ALL SELECT i+1 FROM n WHERE i<?) ");
    const QString kontoAus = QStringLiteral("CAST(1000 + %1 AS VARCHAR(20))");
    for (int j = 0; j < kJahre; ++j) {
        const int jahr = ersteJahr + j;
        const QDate beginn(jahr, 1, 1);
        const qint64 b = jahr * kBand;
        // invoices: receivables 1000, revenue 1003, VAT 1007; net a cents, VAT v cents
        const QString a = QStringLiteral("(100 + (n.i * 7919) % 100000)");
        // Integer arithmetic, the + 50 rounding half a cent up: for i = 1 the net is 8019 cents,
        // and (152361 + 50) / 100 gives 1524 cents VAT.
        const QString v = QStringLiteral("((%1 * 19 + 50) / 100)").arg(a);
        // Each invoice number meets k = 0, 1, 2 and yields gross negative, net and VAT positive,
        // which add up to zero. Invoice i takes journal numbers b + 3i - 1 to b + 3i + 1. The day
        // (i * 364) / count runs from 0 to 364 and so never leaves the year. The binds follow the
        // placeholders in the finished text, where the date stands before the document number.
        c.execute(QStringLiteral("INSERT INTO VAKO065 (ReferenzNr, JournalNr, BDat, BelegNr, Vorgang, VKonto, GKonto, Betrag, WKz, "
                                 "DebKredKto, Steuer, StKz, BuchKZ, ErlKz, KontoArt) ") +
                      zahlen +
                      QStringLiteral("SELECT ? + n.i, ? + 1 + 3 * n.i - 2 + r.k, %1, CAST(? + n.i AS VARCHAR(15)), 'Rechnung', "
                                     "CASE r.k WHEN 0 THEN '1000' WHEN 1 THEN '1003' ELSE '1007' END, "
                                     "CASE r.k WHEN 0 THEN '1001' ELSE '1000' END, "
                                     "CAST(CASE r.k WHEN 0 THEN -(%2 + %3) WHEN 1 THEN %2 ELSE %3 END AS NUMERIC(16,2)) / 100.0, "
                                     "'EUR', CAST(1 + n.i % 2000 AS VARCHAR(20)), 19, 1, CASE r.k WHEN 0 THEN 'P' END, "
                                     "CASE r.k WHEN 0 THEN 'N' END, CASE r.k WHEN 0 THEN 1 WHEN 1 THEN 4 ELSE 2 END "
                                     "FROM n CROSS JOIN (SELECT 0 AS k UNION ALL SELECT 1 UNION ALL SELECT 2) r")
                          .arg(tagDesJahres(pg, QStringLiteral("(n.i * 364) / %1").arg(kRechnungenJeJahr)), a, v),
                  {kRechnungenJeJahr, b, b, beginn, jahr * 100000LL});
        // Must repeat the formulas of the postings: 3i - 1 is the journal number of the invoice's
        // first posting, b + i their shared reference, and the title equals their BelegNr,
        // 202400001 for the first invoice of 2024.
        c.execute(QStringLiteral("INSERT INTO VAKO062 (Mandant, ReJahr, ReNr, TreeTitle, LfdNr_VAKO001, ReDat, ReBetrag, ReWKz, "
                                 "JournalNr, ReferenzNr) ") +
                      zahlen +
                      QStringLiteral("SELECT 1, ?, n.i, CAST(? + n.i AS VARCHAR(32)), 1 + n.i % 2000, %1, "
                                     "CAST(%2 + %3 AS NUMERIC(16,2)) / 100.0, 'EUR', ? + 3 * n.i - 1, ? + n.i FROM n")
                          .arg(tagDesJahres(pg, QStringLiteral("(n.i * 364) / %1").arg(kRechnungenJeJahr)), a, v),
                  {kRechnungenJeJahr, jahr, jahr * 100000LL, beginn, b, b});
        // other transactions: two postings on two of the 200 accounts
        const QString x = QStringLiteral("(1 + (n.i * 104729) % 500000)");
        // Numbers go on where the invoices stop: their last journal number is b + 3 * invoices +
        // 1, the first here one higher. The second row swaps the accounts and the sign. For i = 1
        // they are 1037 and 1064; they never coincide, as 37i and 53i + 11 differ by an odd number
        // and 200 is even.
        c.execute(QStringLiteral("INSERT INTO VAKO065 (ReferenzNr, JournalNr, BDat, BelegNr, Vorgang, VKonto, GKonto, Betrag, WKz, "
                                 "Steuer, StKz, BuchKZ, ErlKz, KontoArt) ") +
                      zahlen +
                      QStringLiteral("SELECT ? + %5 + n.i, ? + 1 + 3 * %5 + 2 * n.i - 1 + r.k, %1, CAST(n.i AS VARCHAR(15)), 'Vorgang', "
                                     "CASE r.k WHEN 0 THEN %2 ELSE %3 END, CASE r.k WHEN 0 THEN %3 ELSE %2 END, "
                                     "CAST(CASE r.k WHEN 0 THEN -%4 ELSE %4 END AS NUMERIC(16,2)) / 100.0, 'E', 0, 0, "
                                     "CASE r.k WHEN 0 THEN 'P' END, CASE r.k WHEN 0 THEN 'J' END, 1 "
                                     "FROM n CROSS JOIN (SELECT 0 AS k UNION ALL SELECT 1) r")
                          .arg(tagDesJahres(pg, QStringLiteral("(n.i * 364) / %1").arg(kVorgaengeJeJahr)),
                               kontoAus.arg(QStringLiteral("(n.i * 37) % %1").arg(kKonten)),
                               kontoAus.arg(QStringLiteral("(n.i * 53 + 11) % %1").arg(kKonten)), x)
                          .arg(kRechnungenJeJahr),
                  {kVorgaengeJeJahr, b, b, beginn});
    }
    c.execute(QStringLiteral("DELETE FROM VAKO057 WHERE SA_1='KtoPar'"));
    // The second value is an index for konto(): KontoFord becomes 1000, KontoVorg19 1003 and
    // KontoUSt19 1007, the accounts the generated invoices use.
    const QList<std::pair<QString, int>> par{{"KontoFord", 0},  {"KontoErloes", 1}, {"KontoVorg0", 2}, {"KontoVorg19", 3},
                                             {"KontoVorg7", 4}, {"KontoVorg16", 5}, {"KontoVorg5", 6},  {"KontoUSt19", 7},
                                             {"KontoUSt7", 8},  {"KontoUSt16", 9},  {"KontoUSt5", 10}};
    int lfd = 1 + c.scalar(QStringLiteral("SELECT COALESCE(MAX(LfdNr),0) FROM VAKO057")).toInt();
    for (const auto& [name, i] : par)
        c.execute(QStringLiteral("INSERT INTO VAKO057 (LfdNr, WSNr, SA_1, SA_2, Einstellung) VALUES (?, '00', 'KtoPar', ?, ?)"),
                  {lfd++, name, konto(i)});
    tx.commit();
    // Only after the commit, as PostgreSQL refuses VACUUM inside a transaction. The fresh
    // statistics let the planner see the new row counts.
    c.exec(pg ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// An invoice dated today with one position at 19 and one at 7 percent. It takes the rates from
// g_dm, which must be set before the first call.
accounting::Beleg rechnung() {
    accounting::Beleg b;
    b.lfdNr001 = 17;
    b.suchName = QStringLiteral("BENCH");
    b.datum = QDate::currentDate();
    b.gebucht = QDateTime::currentDateTime();
    accounting::Position p19, p7;
    p19.betrag = platform::Decimal(12345, 2);
    p19.steuer = platform::Decimal::fromInt(19);
    p7.betrag = platform::Decimal(5000, 2);
    p7.steuer = platform::Decimal::fromInt(7);
    accounting::berechneSummen(accounting::mwstSaetze(*g_dm), {p19, p7}, b.summen);
    return b;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::open(dm, false)) return 1;
    // Answers each message with Ok at once, so that none waits for a user during the run.
    platform::MessageService::setResponder([](const platform::Message&) { return platform::MsgAnswer::Ok; });
    dm.GlMWSt1 = 19;
    dm.GlMWSt2 = 7;
    dm.GlMWSt1C = 16;
    dm.GlMWSt2C = 5;
    g_dm = &dm;
    g_letztesJahr = QDate::currentDate().year();
    const int ersteJahr = g_letztesJahr - kJahre + 1;
    db::Connection& c = dm.db();
    try {
        const qint64 n = c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO065 WHERE JournalNr<?"), {(g_letztesJahr + 1) * kBand}).toLongLong();
        // Regenerates only when rows are lacking, at scale 1 below 1,000,000. Invoices booked by
        // earlier runs merely raise the count.
        if (n < qint64(kJahre) * (3 * kRechnungenJeJahr + 2 * kVorgaengeJeJahr)) {
            QElapsedTimer t;
            t.start();
            erzeuge(c, ersteJahr);
            std::printf("journal generated in %.1f s\n", t.elapsed() / 1000.0);
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "journal: %s (%s)\n", qPrintable(e.message()), qPrintable(e.sql()));
        return 1;
    }
    std::printf("%s: %lld postings, %lld invoices\n", qPrintable(bench::describe()),
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO065")).toLongLong(),
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO062")).toLongLong());

    // Read after erzeuge(), which writes these parameters. Static, so that the benchmark's lambda
    // can use them without a capture.
    static const accounting::StandardKonten konten = accounting::BuchParameter(dm).konten();
    static accounting::Rechnungen re(dm);
    // every call books a new invoice of this year: its number, the journal's numbers, five postings, the row
    benchmark::RegisterBenchmark("InvoiceBooking", [](benchmark::State& st) {
        for (auto _ : st) {
            // Building the invoice is part of the measured time. The bookings are not taken out
            // again, so the journal grows with each iteration.
            const accounting::RechnungGebucht r = re.rechnungBuchen(rechnung(), konten);
            if (!r.ok()) st.SkipWithError(qPrintable(r.message));
        }
    })->Unit(benchmark::kMillisecond)->UseRealTime();

    static accounting::Journal journal(dm, QStringLiteral("VAKO065"));
    // The year before the current one: it is generated in full, and InvoiceBooking, which dates
    // its invoices today, adds nothing to it.
    const QDate von(g_letztesJahr - 1, 1, 1), bis(g_letztesJahr - 1, 12, 31);
    // 37 shares no factor with 200, so successive calls hit different accounts: 1000, 1037, 1074
    // and so on, starting to repeat only after 200 calls.
    bench::registerWithBare(c, "AccountBalanceYear", 50, [von, bis](std::size_t i) {
        benchmark::DoNotOptimize(journal.saldo(konto(int((i * 37) % kKonten)), von, bis));
    });
    // The same spread with step 53, over the whole generated span; this range includes the
    // invoices InvoiceBooking has added.
    bench::registerWithBare(c, "AccountBalanceFiveYears", 20, [ersteJahr](std::size_t i) {
        benchmark::DoNotOptimize(journal.saldo(konto(int((i * 53) % kKonten)), QDate(ersteJahr, 1, 1), QDate(g_letztesJahr, 12, 31)));
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
