// The payments window's sums on invoices and their journal as the program books them: in a database of its
// own (kept between runs, made on the first), 2,000 customers with 10 invoices this year and 5 last year and
// one large customer with every 11th invoice (2,000 this year, 1,000 last year), each booked with
// Rechnungen::rechnungBuchen (receivable, revenue and VAT per rate; every 97th a credit note) and settled by
// zahlungBuchen: 40 % paid, 10 % paid in part, 15 % paid with the rest booked off as discount, 5 % cancelled,
// 5 % paid in part and then cancelled, the rest open. Measured beside the bare engine running the same two
// statements per sum and adding up the same amounts by the same rule: the open total of this year beside
// the invoice area, and a customer's turnover of this year and of all years (an ordinary and the large one).
#include "Bare.h"
#include "BenchDb.h"
#include "RechDaten.h"   // the chart and customers the accounting tests book on

#include "accounting/BuchPar.h"
#include "accounting/Rechnung.h"
#include "accounting/Zahlung.h"
#include "db/Connection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

using accounting::RechnungsSumme;
using platform::Decimal;

const int kKunden = bench::scaled(2000);
const int kGross = kKunden + 1;   // the large customer
constexpr int kJeKundeJahr = 10, kJeKundeVorjahr = 5;
// the data as this bench makes it, of this year up to today; another text (a new year) makes it anew
const QString kStand = QStringLiteral("1/%1/%2").arg(kKunden).arg(QDate::currentDate().year());

// --- the data, booked through the program's rules ---

Decimal betragVon(const Decimal& d) { return d < Decimal(0, 2) ? -d : d; }

void buche(const core::WriteResult& r, const char* was) {
    if (!r.ok()) throw std::runtime_error(std::string(was) + ": " + r.message.toStdString());
}

// The invoices of a year in date order up to `bis`, every 11th the large customer's, and what is received on
// each; payments fall 10 to 39 days after the invoice, today at the latest (last year's partly this year).
void jahrBuchen(core::TDataModule01& dm, const accounting::StandardKonten& k, int jahr, int jeKunde, const QDate& bis) {
    accounting::Rechnungen rechnungen(dm);
    const QDate heute = QDate::currentDate();
    const int anzahl = kKunden * jeKunde * 11 / 10;
    const qint64 tage = QDate(jahr, 1, 1).daysTo(bis);
    int gewoehnlich = 0;
    for (int i = 0; i < anzahl; ++i) {
        const bool gross = i % 11 == 10;
        const int kunde = gross ? kGross : 1 + gewoehnlich++ % kKunden;
        const QDate datum = QDate(jahr, 1, 1).addDays(qint64(i) * tage / anzahl);
        const int vz = i % 97 == 13 ? -1 : 1;   // a credit note
        QList<accounting::Position> pos;
        accounting::Position p19;
        p19.betrag = Decimal(vz * (5000 + (i * 7919LL) % 100000), 2);
        p19.steuer = Decimal::fromInt(19);
        pos << p19;
        if (i % 4 == 1) {
            accounting::Position p7;
            p7.betrag = Decimal(vz * (2000 + (i * 104729LL) % 20000), 2);
            p7.steuer = Decimal::fromInt(7);
            pos << p7;
        }
        accounting::Beleg b;
        b.lfdNr001 = kunde;
        b.suchName = QStringLiteral("KUNDE%1").arg(kunde);
        b.datum = datum;
        b.gebucht = QDateTime(datum, QTime(12, 0));
        b.faellig = datum.addDays(14);
        buche(accounting::berechneSummen(accounting::mwstSaetze(dm), pos, b.summen), "Summen");
        const accounting::RechnungGebucht re = rechnungen.rechnungBuchen(b, k);
        buche(re, "Rechnung");

        accounting::Zahlungseingang z;
        z.rechnung = re.lfdNr;
        z.konto = QStringLiteral("1200");
        z.datum = std::min(datum.addDays(10 + i % 30), heute);
        const Decimal brutto = betragVon(b.summen.brutto);
        // spread by a hash, so every customer and the credit notes get each kind
        quint32 h = quint32(i) * 0x9E3779B1u;
        h = (h ^ (h >> 16)) * 0x85EBCA6Bu;
        const int art = int((h ^ (h >> 13)) % 20);
        if (art < 8) z.betrag = brutto;
        else if (art < 10 || art == 14) z.betrag = brutto.mulDiv(Decimal::fromInt(1), Decimal::fromInt(2), 2);
        else if (art < 13) z.betrag = brutto.mulDiv(Decimal::fromInt(97), Decimal::fromInt(100), 2), z.skonto = true;
        else if (art == 13) z.zustand = accounting::ReZustand::Storniert;
        else continue;   // open
        buche(accounting::zahlungBuchen(dm, z, k), "Zahlung");
        if (art == 14) {
            z.betrag.reset();
            z.skonto = false;
            z.zustand = accounting::ReZustand::Storniert;
            buche(accounting::zahlungBuchen(dm, z, k), "Storno");
        }
        if ((i + 1) % 5000 == 0) std::printf("  %d: %d of %d invoices\n", jahr, i + 1, anzahl);
    }
}

bool vollstaendig(db::Connection& c) {
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO057 WHERE SA_1='Bench' AND SA_2='zahlung' AND Einstellung=?"), {kStand}).toInt() == 1;
}

void erzeuge(core::TDataModule01& dm) {
    db::Connection& c = dm.db();
    testkonten::legeAn(dm);
    // receivables of earlier years, which a payment in a later year books against
    core::insertRecord(c, QStringLiteral("VAKO022"),
                       core::Record{{"Mandant", 1}, {"LfdNr", 40}, {"Konto", accounting::kKontoFordVorjahr},
                                    {"KontoBez", "Forderungen Vorjahr"}, {"KtoArt", 1}, {"Verwendung", 1}});
    const accounting::StandardKonten k = testkonten::speichereParameter(dm);
    {
        db::Transaction tx(c);
        for (int kunde = 1; kunde <= kGross; ++kunde) testrech::kunde(dm, kunde, QStringLiteral("Ort%1").arg(kunde));
        tx.commit();
    }
    const QDate heute = QDate::currentDate();
    jahrBuchen(dm, k, heute.year() - 1, kJeKundeVorjahr, QDate(heute.year() - 1, 12, 31));
    jahrBuchen(dm, k, heute.year(), kJeKundeJahr, heute);
    c.execute(QStringLiteral("INSERT INTO VAKO057 (LfdNr, WSNr, SA_1, SA_2, Einstellung) "
                             "VALUES ((SELECT COALESCE(MAX(LfdNr),0)+1 FROM VAKO057), '00', 'Bench', 'zahlung', ?)"),
              {kStand});
    c.exec(c.engine() == db::Engine::PostgreSQL ? QStringLiteral("VACUUM ANALYZE") : QStringLiteral("ANALYZE"));
}

// --- the twin: the same statements on the engine, the same sums in whole cents ---

long long cent(const char* v, int n) {
    if (!v || n == 0) return 0;
    const std::string_view t(v, std::size_t(n));
    // SQLite gives a REAL as its shortest digits, rarely with an exponent
    if (t.find_first_of("eE") != std::string_view::npos) return std::llround(std::strtod(std::string(t).c_str(), nullptr) * 100);
    std::size_t i = 0;
    const bool minus = t[0] == '-';
    if (minus || t[0] == '+') ++i;
    long long ganz = 0;
    for (; i < t.size() && t[i] != '.'; ++i) ganz = ganz * 10 + (t[i] - '0');
    long long teil = 0;
    int stellen = 0;
    bool aufrunden = false;
    if (i < t.size()) ++i;
    for (; i < t.size(); ++i, ++stellen) {
        if (stellen < 2) teil = teil * 10 + (t[i] - '0');
        else if (stellen == 2) aufrunden = t[i] >= '5';
    }
    for (; stellen < 2; ++stellen) teil *= 10;
    const long long c = ganz * 100 + teil + (aufrunden ? 1 : 0);
    return minus ? -c : c;
}

std::string_view text(const char* v, int n) { return v ? std::string_view(v, std::size_t(n)) : std::string_view(); }

std::string_view getrimmt(std::string_view s) {
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

struct Summe {
    long long betrag = 0, offen = 0;
};

// One sum from its two statements: the journal rows of the invoices, then the invoices.
Summe bareSumme(bench::Bare& bare, const bench::Statement& journal, const bench::Statement& rechnungen, const std::string& ford) {
    struct Transaktion {
        bool primaer = false, gueltig = false;
        std::string konto;
        std::vector<std::pair<std::string, long long>> saldo;   // by VKonto as stored
    };
    std::unordered_map<long long, Transaktion> tx;
    enum { Ref, VKonto, Betrag, BuchKZ, ErlKz, LoeDat };
    bare.rows(journal, [&](const char* const* v, const int* n, int) {
        Transaktion& t = tx[v[Ref] ? std::strtoll(v[Ref], nullptr, 10) : 0];
        const std::string_view konto = text(v[VKonto], n[VKonto]);
        if (!t.primaer && text(v[BuchKZ], n[BuchKZ]) == "P") {
            const std::string_view erl = getrimmt(text(v[ErlKz], n[ErlKz]));
            t.primaer = true;
            t.gueltig = !v[LoeDat] && !(erl == "S" || erl == "s");
            t.konto = getrimmt(konto);
        }
        const long long b = cent(v[Betrag], n[Betrag]);
        for (auto& [k, s] : t.saldo)
            if (k == konto) {
                s += b;
                return;
            }
        t.saldo.emplace_back(konto, b);
    });
    Summe out;
    enum { ReBetrag, GesEingang, ReferenzNr };
    bare.rows(rechnungen, [&](const char* const* v, const int* n, int) {
        const long long re = cent(v[ReBetrag], n[ReBetrag]), ges = cent(v[GesEingang], n[GesEingang]);
        const long long vz = re < 0 ? -1 : 1;
        const auto it = tx.find(v[ReferenzNr] ? std::strtoll(v[ReferenzNr], nullptr, 10) : 0);
        long long offen;
        if (it == tx.end() || !it->second.gueltig) {
            offen = vz * (re - ges);
        } else {
            const Transaktion& t = it->second;
            static const std::string vorjahr = accounting::kKontoFordVorjahr.toStdString();
            const std::string_view konten[] = {ford, vorjahr, t.konto};
            long long s = 0;
            for (int i = 0; i < 3; ++i) {
                if (konten[i].empty() || (i > 0 && konten[i] == konten[0]) || (i > 1 && konten[i] == konten[1])) continue;
                for (const auto& [k, b] : t.saldo)
                    if (k == konten[i]) s += b;
            }
            offen = -vz * s;
        }
        out.betrag += re;
        out.offen += vz * offen;
    });
    return out;
}

std::string alsText(long long c) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", c < 0 ? "-" : "", std::llabs(c) / 100, std::llabs(c) % 100);
    return buf;
}

using Aufruf = std::function<std::vector<RechnungsSumme>(std::size_t)>;

// "<name>" (the program, `calls` inputs in turn) and "<name>/bare" (the same statements and sums on the
// engine). The twin counts only when its sums equal the program's for every input; `nurOffen`: the program
// gives only the open part.
bool mitZwilling(db::Connection& c, const char* name, int calls, bool nurOffen, const std::string& ford, const Aufruf& call) {
    std::vector<bench::Statements> recorded;
    {
        bench::Bare bare(c);
        for (int i = 0; i < calls; ++i) {
            std::vector<RechnungsSumme> programm;
            recorded.push_back(bench::record(c, [&] { programm = call(std::size_t(i)); }));
            const bench::Statements& s = recorded.back();
            if (s.size() != 2 * programm.size()) {
                std::fprintf(stderr, "%s: %zu statements for %zu sums\n", name, s.size(), programm.size());
                return false;
            }
            for (std::size_t j = 0; j < programm.size(); ++j) {
                const Summe b = bareSumme(bare, s[2 * j], s[2 * j + 1], ford);
                const std::string p = (nurOffen ? std::string() : programm[j].betrag.toString().toStdString() + " ") +
                                      programm[j].offen.toString().toStdString();
                const std::string z = (nurOffen ? std::string() : alsText(b.betrag) + " ") + alsText(b.offen);
                if (p != z) {
                    std::fprintf(stderr, "%s: input %d, sum %zu: program %s, twin %s\n", name, i, j, p.c_str(), z.c_str());
                    return false;
                }
                if (i == 0) std::printf("%s: %s\n", name, p.c_str());
            }
        }
    }
    const std::size_t n = recorded.size();
    benchmark::RegisterBenchmark(name, [call, n](benchmark::State& st) {
        std::size_t i = 0;
        for (auto _ : st) benchmark::DoNotOptimize(call(i++ % n));
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((std::string(name) + "/bare").c_str(), [&c, recorded, ford](benchmark::State& st) {
        bench::Bare bare(c);
        for (const bench::Statements& s : recorded) bare.prepare(s);
        std::size_t i = 0;
        for (auto _ : st) {
            const bench::Statements& s = recorded[i++ % recorded.size()];
            for (std::size_t j = 0; j + 1 < s.size(); j += 2) benchmark::DoNotOptimize(bareSumme(bare, s[j], s[j + 1], ford));
        }
    })->Unit(benchmark::kMillisecond)->UseRealTime();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bench::gleicherHeap();
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    core::TDataModule01 dm;
    QString datenbank = bench::openOwn(dm, "zahlung", false);
    if (datenbank.isEmpty()) return 1;
    dm.GlMWSt1 = 19;
    dm.GlMWSt2 = 7;
    dm.GlMWSt1C = 16;
    dm.GlMWSt2C = 5;
    try {
        if (!vollstaendig(dm.db())) {
            datenbank = bench::openOwn(dm, "zahlung", true);
            if (datenbank.isEmpty()) return 1;
            QElapsedTimer t;
            t.start();
            erzeuge(dm);
            std::printf("invoices and payments booked in %.1f s\n", t.elapsed() / 1000.0);
        }
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "zahlung: %s (%s)\n", qPrintable(e.message()), qPrintable(e.sql()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zahlung: %s\n", e.what());
        return 1;
    }
    db::Connection& c = dm.db();
    std::printf("%s: %lld invoices, %lld postings\n", qPrintable(datenbank), c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO062")).toLongLong(),
                c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO065")).toLongLong());

    static const accounting::StandardKonten konten = accounting::BuchParameter(dm).konten();
    const std::string ford = konten.wert(QStringLiteral("KontoFord")).toStdString();
    static core::TDataModule01* g = &dm;
    const int jahr = QDate::currentDate().year();
    const auto umsatz = [jahr](int kunde) {
        return std::vector<RechnungsSumme>{accounting::kundenUmsatz(*g, kunde, jahr, konten), accounting::kundenUmsatz(*g, kunde, 0, konten)};
    };
    const bool ok =
        mitZwilling(c, "PaymentsOpenTotalOfYear", 1, true, ford,
                    [jahr](std::size_t) { return std::vector<RechnungsSumme>{{Decimal(0, 2), accounting::offeneSummeJahr(*g, jahr, konten)}}; }) &&
        mitZwilling(c, "PaymentsCustomerTurnover", 256, false, ford, [umsatz](std::size_t i) { return umsatz(1 + int((i * 37) % kKunden)); }) &&
        mitZwilling(c, "PaymentsLargeCustomerTurnover", 1, false, ford, [umsatz](std::size_t) { return umsatz(kGross); });
    if (!ok) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
