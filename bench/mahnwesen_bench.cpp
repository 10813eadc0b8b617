// Dunning over 2,000 customers with 10 invoices each, in a database of its own made anew before the run (so
// the invoices other programs write never join the selection): half of the invoices open and overdue at
// levels 0 to 3, the rest settled or not yet due. Measured beside the bare engine: the dunning run's selection of every invoice due, and one customer's
// letter read and computed (open invoices, levels, fees, interest, company and address).
#include "Bare.h"
#include "BenchDb.h"

#include "accounting/BuchPar.h"
#include "accounting/Mahnung.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kKunden = 2000, kRechnungen = 10, kErster = 910001;

void vorbereiten(db::Connection& c) {
    db::Transaction tx(c);
    const QDate heute = QDate::currentDate();
    qint64 lfd = 910000000LL;
    for (int k = 0; k < kKunden; ++k) {
        const int nr = kErster + k;
        c.execute(QStringLiteral("INSERT INTO VAKO001 (Mandant, LfdNr, KdNr, SuchName, Name1, Strasse, PLZS, Ort) "
                                 "VALUES (1, ?, ?, ?, ?, 'Marktplatz 1', '21465', 'Reinbek')"),
                  {nr, QString::number(nr), QStringLiteral("GEMEINDE%1").arg(k), QStringLiteral("Gemeinde %1").arg(k)});
        for (int r = 0; r < kRechnungen; ++r) {
            const int art = (k + r) % 4;   // 0, 1: open and overdue; 2: settled; 3: not yet due
            const int stufe = r % 4;
            c.execute(QStringLiteral("INSERT INTO VAKO062 (Mandant, LfdNr, ReJahr, ReNr, LfdNr_VAKO001, ReDat, ReBetrag, GesEingang, ErlKz, "
                                     "MahnKz, ErstFaellig, NaechstFaellig) VALUES (1, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?)"),
                      {++lfd, 2000 + r, 900000 + k, nr, heute.addDays(-90 - r), QStringLiteral("%1.19").arg(100 + r * 13),
                       art == 2 ? QStringLiteral("J") : QStringLiteral("N"), stufe ? QVariant(QString::number(stufe)) : QVariant(),
                       heute.addDays(-60 - r), art == 3 ? QVariant(heute.addDays(5)) : QVariant(heute.addDays(-3))});
        }
    }
    tx.commit();
    // the planner knows the tables as it would in a database in use
    for (const char* t : {"VAKO001", "VAKO062"}) c.exec(QStringLiteral("ANALYZE ") + QLatin1String(t));
}

} // namespace

int main(int argc, char** argv) {
    bench::gleicherHeap();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    const QString datenbank = bench::openOwn(dm, "mahnwesen");
    if (datenbank.isEmpty()) return 1;
    dm.GlMandant = QStringLiteral("1");
    dm.DBName = QStringLiteral("VAKO_001");
    try {
        vorbereiten(dm.db());
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "mahnwesen: %s (%s)\n", qPrintable(e.message()), qPrintable(e.sql()));
        return 1;
    }
    accounting::BuchParameter(dm).speichern(accounting::par::mahnPar(2), {{"MaBez", "2. Mahnung"}, {"MaGebuehr", "5,00"}, {"MaZins", "5"}});
    std::printf("%s\n", qPrintable(datenbank));
    db::Connection& c = dm.db();
    accounting::Mahnlauf lauf(dm);
    bench::registerListWithBare(c, "DunningSelection", [&lauf] { return std::size_t(lauf.auswahl({}, {}, false).size()); });
    // the run takes today's date once for all its letters
    const QDate heute = QDate::currentDate();
    bench::registerWithBare(c, "DunningLetterRead", 100, [&dm, heute](std::size_t i) {
        accounting::MahnBrief b;
        accounting::ladeMahnung(dm, kErster + int((i * 37) % kKunden), heute, false, b);
        benchmark::DoNotOptimize(b.summe);
    });
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
