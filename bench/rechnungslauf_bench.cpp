// The invoice run over 1,000 customers with 10 open billing positions each (customers of their own,
// numbered from 900001, made anew before every run): each customer's document read and laid out, its
// archive PDF written, its invoice booked (number, row, postings, positions) and the file renamed.
// Reported per invoice: render, PDF write and booking; and the resident memory after the first 100
// customers and at the end. Beside it, a customer's printing selection and the bare engine's time for it.
#include "Bare.h"
#include "BenchDb.h"

#include "accounting/BuchPar.h"
#include "accounting/Rech01.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>
#include <cstdio>

namespace {

constexpr int kKunden = 1000, kPositionen = 10, kErster = 900001;
core::TDataModule01* g_dm = nullptr;
QString g_ordner;

long residentKb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& z : f.readAll().split('\n'))
        if (z.startsWith("VmRSS:")) return z.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// Chart, standard accounts and company as the run needs them; the bench customers and their open
// positions; nothing of an earlier run left.
void vorbereiten(db::Connection& c) {
    db::Transaction tx(c);
    const QList<std::pair<QString, QString>> konten{{"KontoFord", "R1400"},   {"KontoErloes", "R8000"}, {"KontoVorg0", "R8120"},
                                                    {"KontoVorg19", "R8400"}, {"KontoVorg7", "R8300"},  {"KontoUSt19", "R1776"},
                                                    {"KontoUSt7", "R1771"},   {"KontoVorg16", "R8410"}, {"KontoVorg5", "R8310"},
                                                    {"KontoUSt16", "R1775"},  {"KontoUSt5", "R1773"}};
    c.execute(QStringLiteral("DELETE FROM VAKO022 WHERE LfdNr BETWEEN 80001 AND 80100"));
    int lfd = 80001;
    for (const auto& [name, konto] : konten)
        c.execute(QStringLiteral("INSERT INTO VAKO022 (Mandant, LfdNr, Konto, KontoBez, KtoArt, Verwendung) VALUES (1, ?, ?, ?, ?, 1)"),
                  {lfd++, konto, name, konto.startsWith(QLatin1String("R8")) ? 4 : (konto == QLatin1String("R1400") ? 1 : 2)});
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO013")).toInt() == 0)
        core::insertRecord(c, QStringLiteral("VAKO013"),
                           core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Spielplatz-Prüfdienst GmbH"}, {"Strasse", "Hafenstraße 4"},
                                        {"PLZ", "20457"}, {"Ort", "Hamburg"}, {"Bank1", "Hamburger Sparkasse"}, {"IBAN1", "DE12200505501234567890"},
                                        {"BIC1", "HASPDEHHXXX"}, {"Register", "Amtsgericht Hamburg HRB 4711"}});
    const QVariantList bereich{kErster, kErster + kKunden - 1};
    c.execute(QStringLiteral("DELETE FROM VAKO065 WHERE ReferenzNr IN (SELECT ReferenzNr FROM VAKO062 WHERE LfdNr_VAKO001 BETWEEN ? AND ?)"), bereich);
    c.execute(QStringLiteral("DELETE FROM VAKO062 WHERE LfdNr_VAKO001 BETWEEN ? AND ?"), bereich);
    c.execute(QStringLiteral("DELETE FROM VAKO060 WHERE LfdNr_VAKO001 BETWEEN ? AND ?"), bereich);
    c.execute(QStringLiteral("DELETE FROM VAKO003 WHERE LfdNr_VAKO001 BETWEEN ? AND ?"), bereich);
    c.execute(QStringLiteral("DELETE FROM VAKO001 WHERE LfdNr BETWEEN ? AND ?"), bereich);
    const QDate tag = QDate::currentDate().addDays(-5);
    const qint64 posBasis = 800000000LL;
    for (int k = 0; k < kKunden; ++k) {
        const int nr = kErster + k;
        c.execute(QStringLiteral("INSERT INTO VAKO001 (Mandant, LfdNr, KdNr, SuchName, Name1, Name2, Strasse, PLZS, Ort) "
                                 "VALUES (1, ?, ?, ?, ?, 'Bauhof', 'Marktplatz 1', '21465', 'Reinbek')"),
                  {nr, QString::number(nr), QStringLiteral("GEMEINDE%1").arg(k), QStringLiteral("Gemeinde %1").arg(k)});
        c.execute(QStringLiteral("INSERT INTO VAKO003 (Mandant, LfdNr, LfdNr_VAKO001, ZKond) VALUES (1, ?, ?, ?)"), {nr, nr, 1 + k % 3});
        for (int p = 0; p < kPositionen; ++p)
            c.execute(QStringLiteral("INSERT INTO VAKO060 (Mandant, LfdNr, LfdNr_VAKO001, LDat, ArtNr, ArtText, Anzahl, Faktor, Betrag, "
                                     "BruttoBetrag, Steuer, Status, LfdNrX) VALUES (1, ?, ?, ?, ?, ?, ?, 1, ?, 0, ?, ' ', 0)"),
                      {posBasis + qint64(k) * kPositionen + p, nr, tag, QStringLiteral("JHU-%1").arg(p),
                       QStringLiteral("Jahreshauptuntersuchung Spielplatz %1").arg(p), 1 + p % 3, QStringLiteral("%1.50").arg(20 + p * 7),
                       p % 4 == 3 ? 7 : 19});
    }
    tx.commit();
    accounting::BuchParameter(*g_dm).speichern(accounting::par::KtoPar, konten);
}

void InvoiceRun1000(benchmark::State& st) {
    db::Connection& c = g_dm->db();
    for (auto _ : st) {
        st.PauseTiming();
        vorbereiten(c);
        QDir(g_ordner).removeRecursively();
        QList<int> kunden;
        for (int k = 0; k < kKunden; ++k) kunden << kErster + k;
        accounting::Rechnungslauf lauf(*g_dm);
        long nach100 = 0;
        lauf.fortschritt = [&](int i, int, int) {
            if (i == 100) nach100 = residentKb();
            return true;
        };
        st.ResumeTiming();
        const QList<accounting::KundenErgebnis> erg = lauf.laufen(kunden);
        st.PauseTiming();
        int gebucht = 0;
        for (const auto& e : erg) gebucht += e.gebucht ? 1 : 0;
        if (gebucht != kKunden) st.SkipWithError(qPrintable(QStringLiteral("only %1 booked: %2").arg(gebucht).arg(erg.value(0).status.message)));
        const double n = std::max(1, lauf.zeiten.belege);
        st.counters["render_ms_per_invoice"] = lauf.zeiten.renderNs / 1e6 / n;
        st.counters["pdf_ms_per_invoice"] = lauf.zeiten.pdfNs / 1e6 / n;
        st.counters["booking_ms_per_invoice"] = lauf.zeiten.buchenNs / 1e6 / n;
        st.counters["rss_kb_after_100"] = double(nach100);
        st.counters["rss_kb_after_1000"] = double(residentKb());
        st.counters["pdf_files"] = double(QDir(lauf.archivOrdner(QDate::currentDate().year())).entryList(QDir::Files).size());
        st.ResumeTiming();
    }
}

} // namespace

int main(int argc, char** argv) {
    // the report layer lays out text with the platform's fonts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::open(dm, false)) return 1;
    platform::MessageService::setResponder([](const platform::Message&) { return platform::MsgAnswer::Ok; });
    dm.GlMandant = QStringLiteral("1");
    dm.GlMWSt1 = 19;
    dm.GlMWSt2 = 7;
    dm.GlMWSt1C = 16;
    dm.GlMWSt2C = 5;
    dm.DBName = QStringLiteral("VAKO_001");
    g_ordner = QDir::current().absoluteFilePath(QStringLiteral("bench-rechnungen"));
    dm.paths.sRechDir = g_ordner;
    g_dm = &dm;
    try {
        vorbereiten(dm.db());
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "rechnungslauf: %s (%s)\n", qPrintable(e.message()), qPrintable(e.sql()));
        return 1;
    }
    std::printf("%s\n", qPrintable(bench::describe()));
    // the selection first: the run leaves no open position behind
    db::Connection& c = dm.db();
    bench::registerWithBare(c, "InvoicePrintSelection", 100, [&c](std::size_t i) {
        benchmark::DoNotOptimize(accounting::druckPositionen(c, kErster + int((i * 37) % kKunden), false).size());
    });
    benchmark::RegisterBenchmark("InvoiceRun1000", InvoiceRun1000)->Unit(benchmark::kSecond)->Iterations(1);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(g_ordner).removeRecursively();
    return 0;
}
