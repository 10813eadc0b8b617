#include "accounting/Rechnung.h"
#include "accounting/Zahlung.h"
#include "RechDaten.h"
#include "support/TestDb.h"
#include "support/VakoDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace accounting;
using platform::Decimal;

namespace {

struct Zeile {
    QString v, g, betrag;
    bool operator==(const Zeile& o) const { return v == o.v && g == o.g && betrag == o.betrag; }
};
std::ostream& operator<<(std::ostream& os, const Zeile& z) {
    return os << z.v.toStdString() << "->" << z.g.toStdString() << " " << z.betrag.toStdString();
}

class Zahlung_ : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testrech::grundlage(dm(), ordner_.path());
        for (auto [nr, konto, bez] : {std::tuple{40, "1401", "Forderungen Vorjahr"}, std::tuple{41, "1210", "Bank 1"}})
            core::insertRecord(dm().db(), "VAKO022",
                               core::Record{{"Mandant", 1}, {"LfdNr", nr}, {"Konto", konto}, {"KontoBez", bez}, {"KtoArt", 1},
                                            {"Verwendung", 1}});
        testrech::kunde(dm(), 1, "Ahrensburg");
        konten_ = BuchParameter(dm()).konten();
    }
    // A booked invoice of customer 1: net amounts by rate.
    qint64 rechnung(const QDate& datum, const QList<std::pair<const char*, const char*>>& netto) {
        QList<Position> pos;
        for (auto [betrag, satz] : netto) {
            Position p;
            p.betrag = *Decimal::fromString(betrag);
            p.steuer = *Decimal::fromString(satz);
            pos << p;
        }
        Beleg b;
        b.lfdNr001 = 1;
        b.suchName = "AHRENSBURG";
        b.datum = datum;
        b.faellig = datum.addDays(14);
        EXPECT_TRUE(berechneSummen(mwstSaetze(dm()), pos, b.summen).ok());
        const RechnungGebucht g = Rechnungen(dm()).rechnungBuchen(b, konten_);
        EXPECT_TRUE(g.ok()) << g.message.toStdString();
        return g.lfdNr;
    }
    qint64 referenz(qint64 re) { return conn().scalar("SELECT ReferenzNr FROM VAKO062 WHERE LfdNr=?", {re}).toLongLong(); }
    QList<Zeile> zeilenAb(qint64 ref, int ab) {
        QList<Zeile> out;
        int i = 0;
        for (const db::Row& r : conn().select("SELECT VKonto, GKonto, Betrag FROM VAKO065 WHERE ReferenzNr=? ORDER BY JournalNr, SLfdNr", {ref}))
            if (i++ >= ab) out << Zeile{r.str("VKonto").trimmed(), r.str("GKonto").trimmed(), Decimal::fromDb(r.value("Betrag"), 2).toString()};
        return out;
    }
    int anzahl(qint64 ref) { return conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=?", {ref}).toInt(); }

    QTemporaryDir ordner_;
    StandardKonten konten_;
};

TEST_F(Zahlung_, PaymentsWriteTheirRowsBalanceAndSettleTheInvoice) {
    const QDate heute = QDate::currentDate();
    struct Fall {
        const char* name;
        QList<std::pair<const char*, const char*>> netto;
        bool vorjahr;
        const char* betrag;   // nullptr: none entered
        ReZustand zustand;
        bool skonto;
        QList<Zeile> zeilen;
        const char* erlKz;
        const char* gesEingang;
    };
    const QList<Fall> faelle{
        {"voll", {{"100.00", "19"}}, false, "119.00", ReZustand::Offen, false,
         {{"1400", "1210", "119.00"}, {"1210", "1400", "-119.00"}}, "J", "119.00"},
        {"teil", {{"100.00", "19"}}, false, "50.00", ReZustand::Offen, false,
         {{"1400", "1210", "50.00"}, {"1210", "1400", "-50.00"}}, "N", "50.00"},
        {"skonto 19", {{"100.00", "19"}}, false, "95.20", ReZustand::Offen, true,
         {{"1400", "1210", "95.20"}, {"1210", "1400", "-95.20"}, {"1400", "8736", "23.80"}, {"8736", "1400", "-20.00"},
          {"1776", "1400", "-3.80"}}, "J", "95.20"},
        {"skonto 7", {{"100.00", "7"}}, false, "104.86", ReZustand::Offen, true,
         {{"1400", "1210", "104.86"}, {"1210", "1400", "-104.86"}, {"1400", "8731", "2.14"}, {"8731", "1400", "-2.00"},
          {"1771", "1400", "-0.14"}}, "J", "104.86"},
        {"skonto 19 und 7", {{"100.00", "19"}, {"100.00", "7"}}, false, "223.74", ReZustand::Offen, true,
         {{"1400", "1210", "223.74"}, {"1210", "1400", "-223.74"}, {"1400", "8736", "2.26"}, {"8736", "1400", "-1.00"},
          {"1776", "1400", "-0.19"}, {"8731", "1400", "-1.00"}, {"1771", "1400", "-0.07"}}, "J", "223.74"},
        {"vorjahr", {{"100.00", "19"}}, true, "100.00", ReZustand::Offen, false,
         {{"1401", "1210", "100.00"}, {"1210", "1401", "-100.00"}}, "N", "100.00"},
        {"storno", {{"100.00", "19"}}, false, nullptr, ReZustand::Storniert, false,
         {{"1400", "8400", "119.00"}, {"8400", "1400", "-100.00"}, {"1776", "1400", "-19.00"}}, "S", "0.00"},
        {"mahnsperre", {{"100.00", "19"}}, false, nullptr, ReZustand::Mahnsperre, false, {}, "M", "0.00"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const qint64 re = rechnung(f.vorjahr ? QDate(heute.year() - 1, 12, 15) : QDate(heute.year(), 1, 1), f.netto);
        const qint64 ref = referenz(re);
        const int vorher = anzahl(ref);
        Zahlungseingang z;
        z.rechnung = re;
        z.konto = "1210  Bank 1 ";
        z.datum = heute;
        if (f.betrag) z.betrag = *Decimal::fromString(f.betrag);
        z.zustand = f.zustand;
        z.skonto = f.skonto;
        z.kdNr = "1001";
        z.name = "AHRENSBURG";
        const ZahlungGebucht g = zahlungBuchen(dm(), z, konten_);
        ASSERT_TRUE(g.ok()) << g.message.toStdString();
        EXPECT_EQ(zeilenAb(ref, vorher), f.zeilen);
        EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {ref}), 2).toString(), "0.00");
        const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
        EXPECT_EQ(r.str("ErlKz"), f.erlKz);
        EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), f.gesEingang);
        const QString p = conn().scalar("SELECT MAX(ErlKz) FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {ref}).toString();
        // the journal's open item of a cancelled invoice is settled by its reversal rows
        EXPECT_EQ(p, QString(f.erlKz) == "J" || QString(f.erlKz) == "S" ? QString("J") : QString("N"));
        if (f.zustand == ReZustand::Storniert) EXPECT_TRUE(r.isNull("NaechstFaellig"));
        if (f.betrag) {
            EXPECT_EQ(r.value("ErstEinDat").toDate(), heute);
            if (f.vorjahr) {
                EXPECT_EQ(conn().scalar("SELECT MAX(Vorgang) FROM VAKO065 WHERE ReferenzNr=? AND VKonto='1401'", {ref}).toString(),
                          "Eingang VorjahresRe.  " + r.str("ReJahr") + r.str("ReNr"));
            }
        }
    }
}

TEST_F(Zahlung_, SecondPaymentKeepsFirstReceiptAndRefusalsChangeNothing) {
    const qint64 re = rechnung(QDate(QDate::currentDate().year(), 1, 1), {{"100.00", "19"}});
    const qint64 ref = referenz(re);
    Zahlungseingang z;
    z.rechnung = re;
    z.konto = "1210";
    z.datum = QDate(QDate::currentDate().year(), 1, 1);
    z.betrag = Decimal(5000, 2);
    ASSERT_TRUE(zahlungBuchen(dm(), z, konten_).ok());
    z.datum = QDate::currentDate();
    ASSERT_TRUE(zahlungBuchen(dm(), z, konten_).ok());
    db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
    EXPECT_EQ(r.value("ErstEinDat").toDate(), QDate(QDate::currentDate().year(), 1, 1));
    EXPECT_EQ(r.value("LetztEinDat").toDate(), QDate::currentDate());
    EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), "100.00");
    const int rows = anzahl(ref);

    Zahlungseingang ohne = z;
    ohne.rechnung = 0;
    EXPECT_EQ(zahlungBuchen(dm(), ohne, konten_).status, core::WriteResult::Status::Refused);
    Zahlungseingang zuViel = z;
    zuViel.betrag = Decimal(2000, 2);   // 19.00 open
    EXPECT_EQ(zahlungBuchen(dm(), zuViel, konten_).status, core::WriteResult::Status::Refused);
    // an account outside the chart fails after the invoice update: that goes back too
    Zahlungseingang fremd = z;
    fremd.konto = "1299";
    fremd.betrag = Decimal(1000, 2);
    EXPECT_FALSE(zahlungBuchen(dm(), fremd, konten_).ok());
    r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
    EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), "100.00");
    EXPECT_EQ(anzahl(ref), rows);
}

TEST_F(Zahlung_, DiscountsAndCancellationsOfLargeInvoicesBalance) {
    // the open amount shared out over the rates must not leave the number type on the way
    const QDate heute = QDate::currentDate();
    for (const char* netto : {"55487527.80", "88884754.98"}) {
        for (const bool storno : {false, true}) {
            SCOPED_TRACE(std::string(netto) + (storno ? " storno" : " skonto"));
            const qint64 re = rechnung(QDate(heute.year(), 1, 1), {{netto, "19"}, {"1000.00", "7"}});
            const qint64 ref = referenz(re);
            Zahlungseingang z;
            z.rechnung = re;
            z.konto = "1210";
            z.datum = heute;
            z.betrag = Decimal(1, 2);
            z.skonto = !storno;   // a cancellation takes what the first payment left open
            const ZahlungGebucht erste = zahlungBuchen(dm(), z, konten_);
            ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
            const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
            EXPECT_EQ(r.str("ErlKz"), storno ? "N" : "J");
            if (storno) {
                Zahlungseingang s;
                s.rechnung = re;
                s.datum = heute;
                s.zustand = ReZustand::Storniert;
                const ZahlungGebucht g = zahlungBuchen(dm(), s, konten_);
                ASSERT_TRUE(g.ok()) << g.message.toStdString();
                EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO062 WHERE LfdNr=?", {re}).toString(), "S");
            }
            EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {ref}), 2).toString(), "0.00");
            // the receivable is gone: paid 0,01, the rest discounted or cancelled
            EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto='1400'", {ref}), 2).toString(),
                      "0.00");
        }
    }
}

} // namespace
