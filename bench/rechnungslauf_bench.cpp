// The invoice run over 1,000 customers with 10 open billing positions each (customers of their own,
// numbered from 900001, made anew before every run): each customer's document read and laid out, its
// archive PDF written, its invoice booked (number, row, postings, positions) and the file renamed.
// Reported per invoice: render, PDF write and booking; and the resident memory after the first 100
// customers and at the end. Beside it its limit, InvoiceRun1000/bare: per customer the same one-page
// invoice read, written with QPdfWriter and QPainter directly and booked with bare SQL in one
// transaction. And a customer's printing selection beside the bare engine's time for it.
#include "Bare.h"
#include "BenchDb.h"

#include "accounting/BuchPar.h"
#include "accounting/Rech01.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "report/PdfMeta.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// The statement in InvoiceRunLimit that reads the articles' texts has ten placeholders written
// out, so a change of kPositionen needs the same change there.
constexpr int kPositionen = 10, kErster = 900001;
// QUORVIK_BENCH_RECHNUNGEN=3000 runs more customers, to see whether memory stays flat
int kKunden = 1000;
// Points at the data module that lives in main. It has to be set before the first vorbereiten,
// which saves the account parameters through it.
core::TDataModule01* g_dm = nullptr;
// Root of the files the benchmarks write. It is removed with all its contents before and after the
// runs, so nothing worth keeping may lie in it.
QString g_ordner;

// Finds the line that starts with VmRSS: and takes the first word after it, so "VmRSS:   51200 kB"
// gives 51200. Without that file or line the result is 0, which then appears in the counters as it
// is.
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
    // One transaction around the clearing and the inserts: 1,000 customers make 12,000 rows
    // (customer, terms and ten positions each), and a commit per row would dominate the
    // preparation.
    db::Transaction tx(c);
    // The list serves twice: its accounts become rows of the chart here, and the same pairs are
    // saved as the booking parameters at the end, so both name the same accounts.
    const QList<std::pair<QString, QString>> konten{{"KontoFord", "R1400"},   {"KontoErloes", "R8000"}, {"KontoVorg0", "R8120"},
                                                    {"KontoVorg19", "R8400"}, {"KontoVorg7", "R8300"},  {"KontoUSt19", "R1776"},
                                                    {"KontoUSt7", "R1771"},   {"KontoVorg16", "R8410"}, {"KontoVorg5", "R8310"},
                                                    {"KontoUSt16", "R1775"},  {"KontoUSt5", "R1773"}};
    // The numbers 80001 to 80100 belong to the bench. The eleven accounts take 80001 to 80011, and
    // clearing the block first lets the inserts below reuse them on each call.
    c.execute(QStringLiteral("DELETE FROM VAKO022 WHERE LfdNr BETWEEN 80001 AND 80100"));
    int lfd = 80001;
    // KtoArt follows from the account number: those starting with R8 get 4, R1400 gets 1 and the
    // remaining R177x accounts get 2.
    for (const auto& [name, konto] : konten)
        c.execute(QStringLiteral("INSERT INTO VAKO022 (Mandant, LfdNr, Konto, KontoBez, KtoArt, Verwendung) VALUES (1, ?, ?, ?, ?, 1)"),
                  {lfd++, konto, name, konto.startsWith(QLatin1String("R8")) ? 4 : (konto == QLatin1String("R1400") ? 1 : 2)});
    // A company row already in the database stays as it is; one is added just for an empty table.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO013")).toInt() == 0)
        core::insertRecord(c, QStringLiteral("VAKO013"),
                           core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Spielplatz-Prüfdienst GmbH"}, {"Strasse", "Hafenstraße 4"},
                                        {"PLZ", "20457"}, {"Ort", "Hamburg"}, {"Bank1", "Hamburger Sparkasse"}, {"IBAN1", "DE12200505501234567890"},
                                        {"BIC1", "HASPDEHHXXX"}, {"Register", "Amtsgericht Hamburg HRB 4711"}});
    // Both ends count, as BETWEEN includes them: 1,000 customers give 900001 to 901000.
    const QVariantList bereich{kErster, kErster + kKunden - 1};
    // Postings carry no customer number that is used here, they are found through the ReferenzNr
    // of the customer's invoices. They must therefore go before the invoices, or the subquery
    // would no longer find them.
    c.execute(QStringLiteral("DELETE FROM VAKO065 WHERE ReferenzNr IN (SELECT ReferenzNr FROM VAKO062 WHERE LfdNr_VAKO001 BETWEEN ? AND ?)"), bereich);
    c.execute(QStringLiteral("DELETE FROM VAKO062 WHERE LfdNr_VAKO001 BETWEEN ? AND ?"), bereich);
    c.execute(QStringLiteral("DELETE FROM VAKO060 WHERE LfdNr_VAKO001 BETWEEN ? AND ?"), bereich);
    c.execute(QStringLiteral("DELETE FROM VAKO003 WHERE LfdNr_VAKO001 BETWEEN ? AND ?"), bereich);
    c.execute(QStringLiteral("DELETE FROM VAKO001 WHERE LfdNr BETWEEN ? AND ?"), bereich);
    // twinRechnung prints the same day, five days back, without reading it from the table; change
    // both together.
    const QDate tag = QDate::currentDate().addDays(-5);
    // Position numbers are built from customer and position, k * 10 + p above this base, so they
    // never collide within a run: customer 2, position 3 gets 800000023.
    const qint64 posBasis = 800000000LL;
    for (int k = 0; k < kKunden; ++k) {
        const int nr = kErster + k;
        c.execute(QStringLiteral("INSERT INTO VAKO001 (Mandant, LfdNr, KdNr, SuchName, Name1, Name2, Strasse, PLZS, Ort) "
                                 "VALUES (1, ?, ?, ?, ?, 'Bauhof', 'Marktplatz 1', '21465', 'Reinbek')"),
                  {nr, QString::number(nr), QStringLiteral("GEMEINDE%1").arg(k), QStringLiteral("Gemeinde %1").arg(k)});
        // The terms cycle through 1, 2 and 3 by customer. twinRechnung and the invoice row of
        // InvoiceRunLimit repeat the formula 1 + k % 3 and have to follow it.
        c.execute(QStringLiteral("INSERT INTO VAKO003 (Mandant, LfdNr, LfdNr_VAKO001, ZKond) VALUES (1, ?, ?, ?)"), {nr, nr, 1 + k % 3});
        // Position 7 gets quantity 2, price 69.50 and 7 % tax; positions 3 and 7 carry 7 %, the
        // other eight 19 %. The blank Status marks them as open for the twin's queries, which trim
        // it and compare with the empty string. twinRechnung computes the same values again, so
        // the formulas must stay equal.
        for (int p = 0; p < kPositionen; ++p)
            c.execute(QStringLiteral("INSERT INTO VAKO060 (Mandant, LfdNr, LfdNr_VAKO001, LDat, ArtNr, ArtText, Anzahl, Faktor, Betrag, "
                                     "BruttoBetrag, Steuer, Status, LfdNrX) VALUES (1, ?, ?, ?, ?, ?, ?, 1, ?, 0, ?, ' ', 0)"),
                      {posBasis + qint64(k) * kPositionen + p, nr, tag, QStringLiteral("JHU-%1").arg(p),
                       QStringLiteral("Jahreshauptuntersuchung Spielplatz %1").arg(p), 1 + p % 3, QStringLiteral("%1.50").arg(20 + p * 7),
                       p % 4 == 3 ? 7 : 19});
    }
    // The account parameters are saved after the commit, outside this transaction and through g_dm
    // instead of c.
    tx.commit();
    accounting::BuchParameter(*g_dm).speichern(accounting::par::KtoPar, konten);
}

// A run that fails is reported and left: the timer may be neither paused nor resumed after the error. A
// write of the bare twin left open is rolled back and the run's files go.
void scheitern(benchmark::State& st, const std::exception& e, const QString& ordner) {
    // SkipWithError marks the benchmark as failed; the caller then has to leave its loop, which
    // both do with a break right after this function.
    st.SkipWithError(e.what());
    try {
        // The twin opens its transaction with a plain BEGIN statement, so no db::Transaction
        // object exists that could end it. The rollback does so by hand, or the open transaction
        // would reach into whatever uses the connection next. Without an open one the engine
        // reports an error, which is swallowed.
        g_dm->db().exec(QStringLiteral("ROLLBACK"));
    } catch (const db::DbError&) {   // none open
    }
    QDir(ordner).removeRecursively();
}

// One iteration is a complete run over kKunden customers. The clock covers just the call of
// laufen; preparing the data, checking the outcome and filling the counters happen while it is
// paused. The try block is the loop's body, so the break in the handler leaves the loop.
void InvoiceRun1000(benchmark::State& st) {
    db::Connection& c = g_dm->db();
    for (auto _ : st) try {
        st.PauseTiming();
        // A run uses up the open positions by booking them, so each iteration needs a fresh set.
        vorbereiten(c);
        // The PDFs are counted after the run, so files left from an earlier one would falsify the
        // check.
        QDir(g_ordner).removeRecursively();
        QList<int> kunden;
        for (int k = 0; k < kKunden; ++k) kunden << kErster + k;
        accounting::Rechnungslauf lauf(*g_dm);
        long nach100 = 0, sqlite100 = 0;
        // Reads the memory once, as i reaches 100, for comparison with the reading after the run.
        // kKunden is 1000 or an override above 100, so that point lies inside the run. The two
        // variables are captured by reference and have to outlive the call of laufen.
        lauf.fortschritt = [&](int i, int, int) {
            if (i == 100) {
                nach100 = residentKb();
                // SQLite reports bytes; the division brings them to the kilobytes in which
                // residentKb answers.
                sqlite100 = long(sqlite3_memory_used() / 1024);
            }
            return true;
        };
        st.ResumeTiming();
        const QList<accounting::KundenErgebnis> erg = lauf.laufen(kunden);
        st.PauseTiming();
        int gebucht = 0;
        QString warum;   // the first customer's not booked
        for (const auto& e : erg) {
            gebucht += e.gebucht ? 1 : 0;
            if (!e.gebucht && warum.isEmpty()) warum = e.status.message;
        }
        // Counts the files directly in the archive folder of the current year, the folder the run
        // asks the same object for.
        const qsizetype pdfs = QDir(lauf.archivOrdner(QDate::currentDate().year())).entryList(QDir::Files).size();
        // A run that skips customers would finish early and look fast, so a missing booking or PDF
        // turns the measurement into an error. The message carries the reason of the first
        // customer not booked.
        if (gebucht != kKunden || pdfs != kKunden)
            throw std::runtime_error(qPrintable(QStringLiteral("%1 booked, %2 PDFs of %3: %4").arg(gebucht).arg(pdfs).arg(kKunden).arg(warum)));
        // At least 1, so that a run without a single document does not divide by zero.
        const double n = std::max(1, lauf.zeiten.belege);
        // Nanoseconds over the whole run become milliseconds per invoice: 2,500,000,000 ns over
        // 1,000 invoices are 2.5 ms. The two counters below are worked out alike.
        st.counters["render_ms_per_invoice"] = lauf.zeiten.renderNs / 1e6 / n;
        st.counters["pdf_ms_per_invoice"] = lauf.zeiten.pdfNs / 1e6 / n;
        st.counters["booking_ms_per_invoice"] = lauf.zeiten.buchenNs / 1e6 / n;
        st.counters["rss_kb_after_100"] = double(nach100);
        st.counters["rss_kb_after_all"] = double(residentKb());
        // what of it the SQLite page cache holds (it grows to its set size as pages are read and written)
        st.counters["sqlite_kb_after_100"] = double(sqlite100);
        st.counters["sqlite_kb_after_all"] = double(sqlite3_memory_used() / 1024);
        st.counters["pdf_files"] = double(pdfs);
        // The end of the loop stops the timer itself, so the timer has to be running again by
        // then.
        st.ResumeTiming();
    } catch (const std::exception& e) {
        scheitern(st, e, g_ordner);
        break;
    }
}

// ---- the limit: the same invoices written and booked the shortest way the libraries allow ----------------

QString cent(long long c) { return QStringLiteral("%1.%2").arg(c / 100).arg(qAbs(c % 100), 2, 10, QLatin1Char('0')); }
// The page wants a decimal comma, the SQL statements a point, hence the two functions: 13900 cents
// are "139.00" from cent and "139,00" from here. Cents below ten are padded, 5 becomes "0,05".
QString komma(long long c) { return cent(c).replace(QLatin1Char('.'), QLatin1Char(',')); }

// The texts are ready for printing, amounts with a comma. Nothing is calculated from them; the
// sums are kept as whole cents in TwinRechnung.
struct TwinPosition {
    QString datum, artNr, text, betrag, anzahl, netto;
    int steuer = 19;
};

// One customer's invoice: its positions as vorbereiten made them, and its sums in cents.
struct TwinRechnung {
    QList<TwinPosition> pos;
    long long netto[2] = {0, 0}, mwst[2] = {0, 0}, brutto = 0;   // [0] 19 %, [1] 7 %
    int zkond = 1;   // as vorbereiten gives the customer: 14 days, 30 days, 10 days with 2 % discount
    // Has to agree with the wording of the terms in twinSeite, which prints these days in the
    // footer: 1 gives 14 days, 3 gives 10 and 2 gives 30.
    int frist() const { return zkond == 1 ? 14 : zkond == 3 ? 10 : 30; }
};

// Works the invoice out from the customer's index with the formulas of vorbereiten, without
// touching the database. InvoiceRunLimit does run the matching reads, but prints and books these
// values.
TwinRechnung twinRechnung(int k) {
    TwinRechnung r;
    const QString tag = QDate::currentDate().addDays(-5).toString(QStringLiteral("dd.MM.yyyy"));
    for (int p = 0; p < kPositionen; ++p) {
        TwinPosition t;
        // All in cents, so the sums stay exact: position 7 has 69 * 100 + 50 = 6950 at quantity 2,
        // which makes 13900.
        const long long betrag = (20 + p * 7) * 100 + 50, anzahl = 1 + p % 3, netto = betrag * anzahl;
        t.datum = tag;
        t.artNr = QStringLiteral("JHU-%1").arg(p);
        t.text = QStringLiteral("Jahreshauptuntersuchung Spielplatz %1").arg(p);
        t.betrag = komma(betrag);
        t.anzahl = QString::number(anzahl);
        t.netto = komma(netto);
        t.steuer = p % 4 == 3 ? 7 : 19;
        // The index follows the order of the arrays, 1 for 7 % and 0 for anything else.
        r.netto[t.steuer == 7 ? 1 : 0] += netto;
        // the tax of each position, rounded, as the invoice sums it
        r.mwst[t.steuer == 7 ? 1 : 0] += std::llround(netto * t.steuer / 100.0);
        r.pos << t;
    }
    r.zkond = 1 + k % 3;
    // With ten positions the nets are 818.00 and 180.50 and the taxes 155.45 and 12.64, together
    // 1166.59. Rounding by position matters: 19 % of the summed 818.00 would be 155.42, three
    // cents less.
    r.brutto = r.netto[0] + r.netto[1] + r.mwst[0] + r.mwst[1];
    return r;
}

// The page the run prints: letterhead, address, number box, positions, sums and footer, in millimetres.
void twinSeite(QPainter& p, const TwinRechnung& r, int kunde, const QString& nummer) {
    // Dots per millimetre at 1200 dpi, the resolution a QPdfWriter has by default and which
    // InvoiceRunLimit leaves alone. Setting another resolution there would shrink or enlarge the
    // layout unless this number changes with it.
    const qreal mm = 1200 / 25.4;
    // Positions are given relative to a margin of 6.35 mm that is added here, because the writer's
    // own margins are set to zero. The font size is in points and needs no scaling by mm.
    const auto text = [&](qreal x, qreal y, qreal w, qreal h, const QString& t, qreal pt, bool fett = false, int align = Qt::AlignLeft) {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setStyleStrategy(QFont::PreferNoShaping);
        f.setPointSizeF(pt);
        f.setBold(fett);
        p.setFont(f);
        p.drawText(QRectF((6.35 + x) * mm, (6.35 + y) * mm, w * mm, h * mm), align | Qt::AlignTop, t);
    };
    // The pen set here stays on the painter after the call, and later drawing relies on that.
    const auto linie = [&](qreal x1, qreal y, qreal x2) {
        p.setPen(QPen(Qt::black, 0.3 * mm));
        p.drawLine(QPointF((6.35 + x1) * mm, (6.35 + y) * mm), QPointF((6.35 + x2) * mm, (6.35 + y) * mm));
    };
    text(0, 0, 115, 6, QStringLiteral("Spielplatz-Prüfdienst GmbH"), 14, true);
    text(0, 13, 115, 5, QStringLiteral("Hafenstraße 4 * 20457 Hamburg"), 9);
    text(0, 38, 95, 4, QStringLiteral("Spielplatz-Prüfdienst GmbH, Hafenstraße 4  *  20457 Hamburg"), 7);
    linie(0, 42.2, 95);
    text(0, 44, 95, 28, QStringLiteral("Gemeinde %1\nBauhof\nMarktplatz 1\n21465 Reinbek").arg(kunde - kErster), 11);
    // The frame sets no pen of its own and takes the 0.3 mm black one from the line drawn just
    // before.
    p.drawRect(QRectF((6.35 + 120) * mm, (6.35 + 36) * mm, 77 * mm, 24 * mm));
    text(122, 37, 73, 5, QStringLiteral("Bitte bei Bezahlung angeben:"), 9, true);
    const QStringList kasten{QStringLiteral("Rechnungs-Nr:"), nummer, QStringLiteral("Rech.Datum:"),
                             QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("Kunden-Nr:"), QString::number(kunde)};
    // Labels and values alternate in the list: for i = 1 entries 2 and 3 land side by side at 48.5
    // mm.
    for (int i = 0; i < 3; ++i) {
        text(122, 43 + i * 5.5, 30, 5, kasten[2 * i], 10);
        text(153, 43 + i * 5.5, 42, 5, kasten[2 * i + 1], 10, true);
    }
    text(0, 84, 197, 9, QStringLiteral("R E C H N U N G  ") + nummer, 18);
    text(0, 95, 197, 5, QStringLiteral("Wir erlauben uns wie folgt zu berechnen:"), 10);
    const QStringList kopf{QStringLiteral("Datum"), QStringLiteral("ArtNr/Bezeichnung"), QStringLiteral("E-Betrag"), QStringLiteral("Anz."),
                           QStringLiteral("Fakt."), QStringLiteral("StKz"), QStringLiteral("Betrag")};
    // Left edges and widths of the seven columns; the last ends at 171 + 26 = 197 mm, the length
    // of the full-width lines. The position rows below repeat the numbers by hand and split the
    // second column into number and text, so a moved column has to be changed in both places.
    const qreal x[] = {0, 22, 110, 132, 146, 159, 171}, w[] = {20, 88, 22, 14, 13, 12, 26};
    for (int i = 0; i < 7; ++i) text(x[i], 105, w[i], 5, kopf[i], 9, true, i >= 2 ? Qt::AlignRight : Qt::AlignLeft);
    linie(0, 110.5, 197);
    // From here y runs down the page without any page break. Ten rows end at 172 mm and the sums
    // and payment line at about 203 mm, above the footer at 262.3 mm. Many more positions would
    // run into the footer, and the page number is fixed text.
    qreal y = 112;
    for (const TwinPosition& t : r.pos) {
        text(0, y, 20, 4.5, t.datum, 9);
        text(22, y, 25, 4.5, t.artNr, 9);
        text(48, y, 62, 4.5, t.text, 9);
        text(110, y, 22, 4.5, t.betrag, 9, false, Qt::AlignRight);
        text(132, y, 14, 4.5, t.anzahl, 9, false, Qt::AlignRight);
        text(146, y, 13, 4.5, QStringLiteral("1"), 9, false, Qt::AlignRight);
        text(159, y, 12, 4.5, QString::number(t.steuer), 9, false, Qt::AlignRight);
        text(171, y, 26, 4.5, t.netto, 9, false, Qt::AlignRight);
        y += 6;
    }
    linie(0, y + 1, 197);
    y += 3;
    // The order counts: the entry with index 3 is treated as the total and gets the box and bold
    // type.
    const QList<std::pair<QString, long long>> summen{{QStringLiteral("Summe netto"), r.netto[0] + r.netto[1]},
                                                      {QStringLiteral("19,00% MWSt"), r.mwst[0]},
                                                      {QStringLiteral("7,00% MWSt"), r.mwst[1]},
                                                      {QStringLiteral("Rechnungs-Summe"), r.brutto}};
    for (int i = 0; i < summen.size(); ++i, y += 5) {
        if (i == 3) {   // the total in its box
            y += 1;
            p.setPen(QPen(Qt::black, 0.3 * mm));
            p.drawRect(QRectF((6.35 + 93) * mm, (6.35 + y - 0.5) * mm, 104 * mm, 6.5 * mm));
        }
        text(95, y, 70, 5, summen[i].first, 9, i == 3);
        text(165, y, 32, 5, komma(summen[i].second), 9, i == 3, Qt::AlignRight);
    }
    const QString bis = QDate::currentDate().addDays(r.frist()).toString(QStringLiteral("dd.MM.yyyy"));
    if (r.zkond == 3) {
        // Discount in cents, rounded: from 1166.59 it is 23.33, which leaves 1143.26 to pay.
        const long long skonto = std::llround(r.brutto * 2 / 100.0);
        text(0, y + 2, 197, 5, QStringLiteral("Bei Zahlung bis zum %1 abzüglich 2 % Skonto (%2 €): %3 €").arg(bis, komma(skonto), komma(r.brutto - skonto)), 9);
    } else {
        text(0, y + 2, 197, 5, QStringLiteral("Zahlbar bis: ") + bis, 9);
    }
    // Measured from the bottom of an A4 page of 297 mm, so the footer stays at 262.3 mm however
    // far the sums reach.
    const qreal fuss = 297 - 12.7 - 22;
    linie(0, fuss + 0.5, 197);
    const QString bedingung = r.zkond == 1 ? QStringLiteral("Zahlungsbedingungen: 14 Tage netto, ohne Abzug")
                            : r.zkond == 3 ? QStringLiteral("Zahlungsbedingungen: 10 Tage, 2% Sconto")
                                           : QStringLiteral("Zahlungsbedingungen: 30 Tage netto, ohne Abzug");
    text(0, fuss + 2, 197, 4, bedingung, 8);
    text(0, fuss + 6, 197, 4, QStringLiteral("Hamburger Sparkasse   IBAN: DE12200505501234567890   BIC: HASPDEHHXXX"), 8);
    linie(0, fuss + 14.5, 197);
    text(0, fuss + 15.5, 170, 4, QStringLiteral("Amtsgericht Hamburg HRB 4711"), 8);
    text(170, fuss + 15.5, 27, 4, QStringLiteral("Seite 1 von 1"), 8, false, Qt::AlignRight);
}

// Per customer: its positions, address (with the billing address) and articles' texts read, the PDF/A
// written in memory with its information and stored once, the invoice row, its five postings (one
// statement) and the positions' state written in one transaction with its numbers drawn under a lock and
// the closed periods read, the file renamed. The company is read once for the run.
void InvoiceRunLimit(benchmark::State& st) {
    db::Connection& c = g_dm->db();
    // Decides three things below: the kind of BEGIN, whether advisory locks are taken, and whether
    // the positions are read with FOR UPDATE, which SQLite does not know.
    const bool lite = c.engine() == db::Engine::SQLite;
    // A folder of its own, so that the count of PDFs at the end sees the twin's files alone.
    const QString ordner = g_ordner + QStringLiteral("/grenze");
    for (auto _ : st) try {
        st.PauseTiming();
        vorbereiten(c);
        QDir(ordner).removeRecursively();
        QDir().mkpath(ordner);
        const int jahr = QDate::currentDate().year();
        // The first numbers are looked up before the clock starts, and customer k then gets them
        // by adding k. That holds as long as nobody else books in this database during the run.
        const qint64 ersteNr = c.scalar(QStringLiteral("SELECT COALESCE(MAX(ReNr), 0) FROM VAKO062 WHERE ReJahr = ?"), {jahr}).toLongLong() + 1;
        // Reference and journal numbers of a year share a range that starts with the year: 2025
        // gives 2025000000 to 2025999999.
        const qint64 band = qint64(jahr) * 1000000;
        // The lower bound covers a year without postings, for which COALESCE yields 0: the first
        // number is then band + 2, for 2025 that is 2025000002. With a highest number of
        // 2025004000 it is 2025004001.
        const qint64 ersteRef = std::max(c.scalar(QStringLiteral("SELECT COALESCE(MAX(ReferenzNr), 0) FROM VAKO065 WHERE ReferenzNr BETWEEN ? AND ?"),
                                                  {band, band + 999999}).toLongLong(), band + 1) + 1;
        const qint64 ersteJnr = std::max(c.scalar(QStringLiteral("SELECT COALESCE(MAX(JournalNr), 0) FROM VAKO065 WHERE JournalNr BETWEEN ? AND ?"),
                                                  {band, band + 999999}).toLongLong(), band + 1) + 1;
        const QString jetzt = QDateTime::currentDateTime().toString(Qt::ISODate);
        const QString heute = QDate::currentDate().toString(Qt::ISODate), faellig = QDate::currentDate().addDays(30).toString(Qt::ISODate);
        bench::Bare bare(c);
        bare.run({{QStringLiteral("SELECT * FROM VAKO013 WHERE LoeDat IS NULL ORDER BY LfdNr"), {}}});
        QVariantList artikelNummern;
        for (int p = 0; p < kPositionen; ++p) artikelNummern << QStringLiteral("JHU-%1").arg(p);
        qint64 pdfNs = 0, buchenNs = 0;
        QElapsedTimer gesamt;
        gesamt.start();
        st.ResumeTiming();
        for (int k = 0; k < kKunden; ++k) {
            const int kunde = kErster + k;
            // An invoice takes one reference but five journal numbers, one per posting: customer 2
            // gets ersteJnr + 10 to ersteJnr + 14.
            const qint64 nr = ersteNr + k, ref = ersteRef + k, jnr = ersteJnr + qint64(k) * 5;
            // Year and number are joined as text without padding, so number 17 of 2025 becomes
            // 202517. The positions store it later as a number.
            const QString nummer = QString::number(jahr) + QString::number(nr);
            // The rows are read for their cost; no result is used, as twinRechnung supplies the
            // contents.
            bare.run({{QStringLiteral("SELECT LfdNr, LDat, ArtNr, ArtText, Anzahl, Faktor, Betrag, BruttoBetrag, Steuer, Status, ReNr FROM VAKO060 "
                                      "WHERE LfdNr_VAKO001 = ? AND LoeKenn IS NULL AND COALESCE(TRIM(Status), '') = '' ORDER BY LDat, LfdNr"),
                       {kunde}},
                      {QStringLiteral("SELECT k.KdNr, k.SuchName, k.Name1, k.Name2, k.Strasse, k.PLZS, k.Ort, b.ZKond, a.Name1 FROM VAKO001 k "
                                      "LEFT JOIN VAKO003 b ON b.LfdNr_VAKO001 = k.LfdNr LEFT JOIN VAKO002 a ON a.LfdNr_Vako001 = k.LfdNr "
                                      "AND a.TreeTitle = 'REAnschr' AND a.LoeDat IS NULL WHERE k.LfdNr = ?"),
                       {kunde}},
                      // the articles' texts the positions print (the company and the run's texts are the run's, read once)
                      {QStringLiteral("SELECT ArtNr, Text, LangText FROM VAKO046 WHERE ArtNr IN (?,?,?,?,?,?,?,?,?,?)"), artikelNummern}});
            const TwinRechnung r = twinRechnung(k);
            // Runs from the naming of the file to the finished .part file, then is restarted for
            // the booking, so the two counters do not overlap. The reads above belong to neither,
            // though they count towards the total time.
            QElapsedTimer t;
            t.start();
            const QString name = QStringLiteral("R%1_%2").arg(nummer).arg(kunde), datei = ordner + QLatin1Char('/') + name + QStringLiteral(".pdf");
            {
                // PDF/A with title, author and creator: Qt writes no author, so its information goes in as
                // an update appended to the bytes in memory, and the file is written once
                const report::PdfMeta meta{name, QStringLiteral("QVX"), QStringLiteral("Quorvik"), QDateTime::currentDateTime()};
                QByteArray pdf;
                {
                    QBuffer puffer(&pdf);
                    puffer.open(QIODevice::WriteOnly);
                    QPdfWriter w(&puffer);
                    w.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
                    w.setTitle(name);
                    w.setCreator(meta.creator);
                    // The XMP block and the information appended below come from the same meta,
                    // title and time included, as PDF/A wants the two to agree.
                    w.setDocumentXmpMetadata(report::xmpMetadata(meta));
                    w.setPageSize(QPageSize(QPageSize::A4));
                    // twinSeite adds its own margin to each coordinate; a margin here would shift
                    // the page a second time.
                    w.setPageMargins(QMarginsF(0, 0, 0, 0));
                    QPainter p(&w);
                    twinSeite(p, r, kunde, nummer);
                }
                // The bytes are complete only now: at the end of the block above the painter goes
                // first, then the writer, then the buffer, and ending the painter finishes the
                // document. Appending inside that block would work on an unfinished PDF.
                report::appendPdfInfo(pdf, meta);
                // The final name is given after the booking, so a failed booking leaves no file
                // that looks like a valid invoice. The file object closes at the end of this block
                // and so flushes its data before the rename.
                QFile f(datei + QStringLiteral(".part"));
                if (!f.open(QIODevice::WriteOnly) || f.write(pdf) != pdf.size())
                    throw std::runtime_error(qPrintable(QStringLiteral("twin: %1 not written: %2").arg(f.fileName(), f.errorString())));
            }
            pdfNs += t.nsecsElapsed();
            t.restart();
            // Values shared by the five postings. zeile picks them by index, so their order here
            // must not change on its own.
            const QVariantList gemein{ref, heute, nummer, QStringLiteral("Rechnung %1.%2").arg(jahr).arg(nr), QStringLiteral("EUR"),
                                      QStringLiteral("GEMEINDE%1").arg(k), jetzt, QStringLiteral("QVX")};
            // Builds the 18 values of one posting in the column order of the INSERT INTO VAKO065
            // below; a column added there needs its value at the same place here and one more
            // question mark in werte.
            const auto zeile = [&](int i, const QString& konto, const QString& gegen, long long betrag, const QVariant& satz, int stKz,
                                   const QVariant& buchKz, const QVariant& erlKz, const QVariant& fl) {
                return QVariantList{gemein[0], jnr + i, gemein[1], gemein[2], gemein[3], konto, gegen, cent(betrag), gemein[4], gemein[5],
                                    QString::number(kunde), gemein[6], gemein[7], fl, satz, stKz, buchKz, erlKz};
            };
            // The receivable is booked as minus the gross, the four rows after it as net and tax,
            // so the five sum to zero: -1166.59 + 818.00 + 180.50 + 155.45 + 12.64. Each <<
            // appends the 18 values flat, which gives the 90 values the five-row insert binds.
            QVariantList zeilen = zeile(0, QStringLiteral("R1400"), QStringLiteral("R8000"), -r.brutto, {}, 1, QStringLiteral("P"), QStringLiteral("N"), faellig);
            zeilen << zeile(1, QStringLiteral("R8400"), QStringLiteral("R1400"), r.netto[0], QStringLiteral("19.00"), 1, {}, {}, {});
            zeilen << zeile(2, QStringLiteral("R8300"), QStringLiteral("R1400"), r.netto[1], QStringLiteral("7.00"), 2, {}, {}, {});
            zeilen << zeile(3, QStringLiteral("R1776"), QStringLiteral("R1400"), r.mwst[0], QStringLiteral("19.00"), 1, {}, {}, {});
            zeilen << zeile(4, QStringLiteral("R1771"), QStringLiteral("R1400"), r.mwst[1], QStringLiteral("7.00"), 2, {}, {}, {});
            const QString werte = QStringLiteral("(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
            // BEGIN IMMEDIATE takes SQLite's write lock at once, so no other writer can get
            // between reading the highest numbers and inserting. PostgreSQL takes advisory locks
            // instead, with keys made from the year (2025 gives 20251 to 20254), and releases them
            // with the transaction.
            bench::Statements buchung{{lite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"), {}}};
            // several workstations book at once: the invoice's and the journal's numbers are drawn under a lock
            // (SQLite: the write transaction) in the booking, with the journal's closing lock shared, and the
            // journal refuses a closed period
            if (!lite)
                buchung.push_back({QStringLiteral("SELECT pg_advisory_xact_lock(CAST(? AS BIGINT)), pg_advisory_xact_lock(CAST(? AS BIGINT)), "
                                                  "pg_advisory_xact_lock(CAST(? AS BIGINT)), pg_advisory_xact_lock_shared(CAST(? AS BIGINT))"),
                                   {qint64(jahr) * 10 + 1, qint64(jahr) * 10 + 2, qint64(jahr) * 10 + 3, qint64(jahr) * 10 + 4}});
            // The highest numbers and the closed periods are read for their cost; the values bound
            // below were fixed before the loop. The UPDATE has the same condition as the SELECT of
            // the open positions, so it marks exactly the rows that were read and locked.
            bench::Statements rest{{QStringLiteral("SELECT (SELECT COALESCE(MAX(ReNr), 0) FROM VAKO062 WHERE ReJahr = ?), "
                                      "(SELECT MAX(ReferenzNr) FROM VAKO065 WHERE ReferenzNr BETWEEN ? AND ?), "
                                      "(SELECT MAX(JournalNr) FROM VAKO065 WHERE JournalNr BETWEEN ? AND ?)"),
                       {jahr, band, band + 999999, band, band + 999999}},
                      {QStringLiteral("SELECT Einstellung FROM VAKO057 WHERE SA_1 = ?"), {QStringLiteral("PerAbschl")}},
                      {QStringLiteral("SELECT LfdNr, Anzahl, Faktor, Betrag, BruttoBetrag, Steuer, LDat, ArtNr, ArtText FROM VAKO060 WHERE LfdNr_VAKO001 = ? "
                                      "AND LoeKenn IS NULL AND COALESCE(TRIM(Status), '') = ''") + (lite ? QString() : QStringLiteral(" FOR UPDATE")),
                       {kunde}},
                      {QStringLiteral("INSERT INTO VAKO065 (ReferenzNr, JournalNr, BDat, BelegNr, Vorgang, VKonto, GKonto, Betrag, WKz, DebKredName, "
                                      "DebKredKto, BuchDat, ErstKenn, Faellig, Steuer, StKz, BuchKZ, ErlKz) VALUES ") +
                           QStringList(5, werte).join(QLatin1Char(',')),
                       zeilen},
                      {QStringLiteral("INSERT INTO VAKO062 (Mandant, ReJahr, ReNr, TreeTitle, LfdNr_VAKO001, ReDat, ReBetrag, ReWKz, ZahlBed, JournalNr, "
                                      "ReferenzNr, BuchDat, MWStBetrag1, MWStSatz1, MWStBetrag2, MWStSatz2, ErstFaellig, NaechstFaellig, ErstDat, ErstKenn) "
                                      "VALUES (1,?,?,?,?,?,?,'EUR',?,?,?,?,?,'19.00',?,'7.00',?,?,?,'QVX')"),
                       {jahr, nr, nummer, kunde, heute, cent(r.brutto), QString::number(1 + k % 3), jnr, ref, jetzt, cent(r.mwst[0]), cent(r.mwst[1]),
                        faellig, faellig, jetzt}},
                      {QStringLiteral("UPDATE VAKO060 SET Status = 'L', ReNr = ? WHERE LfdNr_VAKO001 = ? AND LoeKenn IS NULL AND COALESCE(TRIM(Status), '') = ''"),
                       {nummer.toLongLong(), kunde}},
                      {QStringLiteral("COMMIT"), {}}};
            // Keeps the order begin, locks, reads, writes, commit. The locks have to come before
            // the first read of the numbers.
            buchung.insert(buchung.end(), rest.begin(), rest.end());
            bare.run(buchung);
            // a name already taken (another run in this folder) fails the rename, and the run
            QFile part(datei + QStringLiteral(".part"));
            if (!part.rename(datei))
                throw std::runtime_error(qPrintable(QStringLiteral("twin: %1 not renamed: %2").arg(part.fileName(), part.errorString())));
            buchenNs += t.nsecsElapsed();
        }
        // The final names are counted against the number of customers, as in InvoiceRun1000, so
        // that both times stand for the same amount of work.
        const qsizetype pdfs = QDir(ordner).entryList(QDir::Files).size();
        if (pdfs != kKunden) throw std::runtime_error(qPrintable(QStringLiteral("twin: %1 PDFs of %2 in %3").arg(pdfs).arg(kKunden).arg(ordner)));
        st.PauseTiming();
        st.counters["pdf_ms_per_invoice"] = pdfNs / 1e6 / kKunden;
        st.counters["booking_ms_per_invoice"] = buchenNs / 1e6 / kKunden;
        st.counters["pdf_files"] = double(pdfs);
        // The counters are already filled, so the files can go while the clock is paused.
        QDir(ordner).removeRecursively();
        // the twin's invoices and postings go again
        vorbereiten(c);
        st.ResumeTiming();
    } catch (const std::exception& e) {
        scheitern(st, e, ordner);
        break;
    }
}

} // namespace

int main(int argc, char** argv) {
    bench::gleicherHeap();
    // An unset or unreadable variable yields 0 and leaves 1000, as does any value up to 100, since
    // the memory reading is taken at customer 100. It has to be read before vorbereiten, which
    // sizes its data by it.
    if (const int n = qEnvironmentVariableIntValue("QUORVIK_BENCH_RECHNUNGEN"); n > 100) kKunden = n;
    // the report layer lays out text with the platform's fonts
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Qt chooses its platform as this object is built, so the variable has to be set before;
    // offscreen needs no display.
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    if (!bench::open(dm, false)) return 1;
    // Answers each message with Ok, as nobody is there to do so during a measurement.
    platform::MessageService::setResponder([](const platform::Message&) { return platform::MsgAnswer::Ok; });
    dm.GlMandant = QStringLiteral("1");
    // These two are the rates vorbereiten gives the positions and twinRechnung calculates with.
    dm.GlMWSt1 = 19;
    dm.GlMWSt2 = 7;
    dm.GlMWSt1C = 16;
    dm.GlMWSt2C = 5;
    dm.DBName = QStringLiteral("VAKO_001");
    g_ordner = QDir::current().absoluteFilePath(QStringLiteral("bench-rechnungen"));
    dm.paths.sRechDir = g_ordner;
    // From here on the functions above can be used; vorbereiten needs the pointer at its end.
    g_dm = &dm;
    try {
        // The selection benchmark below needs open positions before any invoice run has prepared
        // its own. A database error ends the program here, before anything is measured.
        vorbereiten(dm.db());
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "rechnungslauf: %s (%s)\n", qPrintable(e.message()), qPrintable(e.sql()));
        return 1;
    }
    std::printf("%s\n", qPrintable(bench::describe()));
    // the selection first: the run leaves no open position behind
    db::Connection& c = dm.db();
    // The step of 37 spreads the reads over the customers instead of taking neighbours: i = 1
    // gives 900038, and with 1,000 customers i = 28 wraps round to 900037. As 37 and 1,000 share
    // no factor, the first 100 values of i hit 100 different customers.
    bench::registerWithBare(c, "InvoicePrintSelection", 100, [&c](std::size_t i) {
        benchmark::DoNotOptimize(accounting::druckPositionen(c, kErster + int((i * 37) % kKunden), false).size());
    });
    // One iteration, because it already stands for a thousand invoices or more, and wall-clock
    // time, because waiting for disk and database belongs to the result and would be missing from
    // the CPU time.
    benchmark::RegisterBenchmark("InvoiceRun1000", InvoiceRun1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
    benchmark::RegisterBenchmark("InvoiceRun1000/bare", InvoiceRunLimit)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    QDir(g_ordner).removeRecursively();
    return 0;
}
