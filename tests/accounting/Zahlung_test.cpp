/*
 * Runs payments, refunds, discounts and cancellations of invoices through zahlungBuchen against a
 * test database and reads back what was written. A test books an invoice with the fixture's
 * helper, fills a Zahlungseingang, books it and then compares two places: the invoice row in
 * VAKO062 (state, received total, dates) and the journal rows in VAKO065, tied to it by
 * ReferenzNr. Debits are negative and credits positive, so a complete transaction adds up to 0.00.
 * For a refusal the tests compare the state before and after, because a refused payment must leave
 * neither rows nor a changed invoice behind.
 */
#include "accounting/Buchen.h"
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

// One expected or found journal row: account, contra account and amount. The amount is kept as
// text with two decimals, so 50.00 and -50.00 differ at a glance in a failure and no rounding
// enters the comparison.
struct Zeile {
    QString v, g, betrag;
    bool operator==(const Zeile& o) const { return v == o.v && g == o.g && betrag == o.betrag; }
};
// Google Test finds this through the type's namespace when a comparison of row lists fails;
// without it the elements would be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Zeile& z) {
    return os << z.v.toStdString() << "->" << z.g.toStdString() << " " << z.betrag.toStdString();
}

// Books on a database that holds customer 1 and the two extra accounts the expected rows name. The
// helpers below go from an invoice's LfdNr to its ReferenzNr and from there to its journal rows.
class Zahlung_ : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base class leaves only the base's SetUp, so without this return
        // the inserts below would run on a database that was not set up.
        if (HasFatalFailure()) return;
        testrech::grundlage(dm(), ordner_.path());
        // 1401 takes payments of last year's invoices and 1210 is the bank used throughout. Both
        // must stand in the chart VAKO022: a payment to an account missing there fails, which a
        // later test shows with 1299.
        for (auto [nr, konto, bez] : {std::tuple{40, "1401", "Forderungen Vorjahr"}, std::tuple{41, "1210", "Bank 1"}})
            core::insertRecord(dm().db(), "VAKO022",
                               core::Record{{"Mandant", 1}, {"LfdNr", nr}, {"Konto", konto}, {"KontoBez", bez}, {"KtoArt", 1},
                                            {"Verwendung", 1}});
        testrech::kunde(dm(), 1, "Ahrensburg");
        // Read once for the whole test. A test that changes the parameters afterwards has to read
        // them again, as this copy keeps the old values.
        konten_ = BuchParameter(dm()).konten();
    }
    // A booked invoice of customer 1: net amounts by rate.
    qint64 rechnung(const QDate& datum, const QList<std::pair<const char*, const char*>>& netto) {
        // One position per pair of net amount and rate. The parsed decimals are dereferenced
        // unchecked, so the literals must be valid numbers written with a point.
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
        b.gebucht = QDateTime(datum, QTime(12, 0));
        b.faellig = datum.addDays(14);
        // The sums per rate have to be in the Beleg before it is booked, as the booking gets no
        // positions, only these totals. For 100.00 at 19 % the gross amount is 119.00.
        EXPECT_TRUE(berechneSummen(mwstSaetze(dm()), pos, b.summen).ok());
        const RechnungGebucht g = Rechnungen(dm()).rechnungBuchen(b, konten_);
        EXPECT_TRUE(g.ok()) << g.message.toStdString();
        return g.lfdNr;
    }
    // The callers hold an invoice's LfdNr in VAKO062, while the journal knows the invoice by its
    // ReferenzNr.
    qint64 referenz(qint64 re) { return conn().scalar("SELECT ReferenzNr FROM VAKO062 WHERE LfdNr=?", {re}).toLongLong(); }
    // Returns the rows after the first `ab` ones. Called with the row count taken before a
    // payment, it leaves out the invoice's own postings and shows just what the payment added.
    QList<Zeile> zeilenAb(qint64 ref, int ab) {
        QList<Zeile> out;
        int i = 0;
        // The expected lists depend on this order: journal number first, then the row within the
        // transaction. Trimming removes the padding of the account columns, which would otherwise
        // break the comparison.
        for (const db::Row& r : conn().select("SELECT VKonto, GKonto, Betrag FROM VAKO065 WHERE ReferenzNr=? ORDER BY JournalNr, SLfdNr", {ref}))
            if (i++ >= ab) out << Zeile{r.str("VKonto").trimmed(), r.str("GKonto").trimmed(), Decimal::fromDb(r.value("Betrag"), 2).toString()};
        return out;
    }
    // KdKto/DebKredKto/DebKredName of the rows from the `ab`-th on
    QStringList kundeAb(qint64 ref, int ab) {
        QStringList out;
        int i = 0;
        for (const db::Row& r : conn().select("SELECT KdKto, DebKredKto, DebKredName FROM VAKO065 WHERE ReferenzNr=? ORDER BY JournalNr, SLfdNr", {ref}))
            if (i++ >= ab) out << r.str("KdKto").trimmed() + "/" + r.str("DebKredKto").trimmed() + "/" + r.str("DebKredName").trimmed();
        return out;
    }
    // Counts cancelled and deleted rows too, so an unchanged number means that nothing was added
    // and nothing physically removed.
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
    // The discount cases split the open rest over the rates by their share of the gross amount.
    // For 19 % and 7 % together the invoice is 119.00 + 107.00 = 226.00; 223.74 is paid, 2.26 is
    // left. Of that 1.19 falls to 19 % (1.00 net, 0.19 VAT) and 1.07 to 7 % (1.00 net, 0.07 VAT).
    // The receivable gets one row of 2.26, the discount and VAT accounts a row per rate.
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
        // Each case gets its own invoice. The first of January is never later than today and stays
        // in the current year; the December date makes it an invoice of the year before, whose
        // payment goes to 1401 instead of 1400.
        const qint64 re = rechnung(f.vorjahr ? QDate(heute.year() - 1, 12, 15) : QDate(heute.year(), 1, 1), f.netto);
        const qint64 ref = referenz(re);
        const int vorher = anzahl(ref);
        Zahlungseingang z;
        z.rechnung = re;
        // The account is given together with its name and a trailing blank. The expected rows
        // carry just 1210, so the number has to be taken out of this text.
        z.konto = "1210  Bank 1 ";
        z.datum = heute;
        // Without an amount the field stays unset, which is different from an amount of 0.00:
        // cancelling and the dunning stop are meant to work with no payment entered.
        if (f.betrag) z.betrag = *Decimal::fromString(f.betrag);
        z.zustand = f.zustand;
        z.skonto = f.skonto;
        z.kdNr = "1001";
        z.name = "AHRENSBURG";
        const ZahlungGebucht g = zahlungBuchen(dm(), z, konten_);
        ASSERT_TRUE(g.ok()) << g.message.toStdString();
        EXPECT_EQ(zeilenAb(ref, vorher), f.zeilen);
        // Every new row names the customer. With no new rows, as for the dunning stop, both lists
        // are empty and still equal.
        EXPECT_EQ(kundeAb(ref, vorher), QStringList(f.zeilen.size(), "1001/1001/AHRENSBURG"));
        // Taken over the whole reference, invoice and payment together, so an error in either half
        // of the transaction shows.
        EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {ref}), 2).toString(), "0.00");
        const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
        EXPECT_EQ(r.str("ErlKz"), f.erlKz);
        EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), f.gesEingang);
        // The journal keeps its own settled mark on the primary row (BuchKZ 'P'). It knows J and N
        // here: the dunning stop, M on the invoice, leaves it at N.
        const QString p = conn().scalar("SELECT MAX(ErlKz) FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {ref}).toString();
        // the journal's open item of a cancelled invoice is settled by its reversal rows
        EXPECT_EQ(p, QString(f.erlKz) == "J" || QString(f.erlKz) == "S" ? QString("J") : QString("N"));
        if (f.zustand == ReZustand::Storniert) { EXPECT_TRUE(r.isNull("NaechstFaellig")); }
        if (f.betrag) {
            EXPECT_EQ(r.value("ErstEinDat").toDate(), heute);
            if (f.vorjahr) {
                // The invoice itself was posted to 1400, so the payment wrote the one row on 1401
                // and MAX just picks its text.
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
    // Two payments on different days tell the first receipt date from the last one. 50.00 twice
    // makes 100.00 of 119.00, so 19.00 stays open for the refusals below.
    z.datum = QDate(QDate::currentDate().year(), 1, 1);
    z.betrag = Decimal(5000, 2);
    ASSERT_TRUE(zahlungBuchen(dm(), z, konten_).ok());
    z.datum = QDate::currentDate();
    ASSERT_TRUE(zahlungBuchen(dm(), z, konten_).ok());
    db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
    EXPECT_EQ(r.value("ErstEinDat").toDate(), QDate(QDate::currentDate().year(), 1, 1));
    EXPECT_EQ(r.value("LetztEinDat").toDate(), QDate::currentDate());
    EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), "100.00");
    // Taken after both accepted payments; the refused ones must leave this count as it is.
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
    // Just the failure is asserted here, not the status Refused, since this payment gets further
    // than the two before it. The checks after it prove the rollback: the received total is still
    // 100.00 and no row was added.
    EXPECT_FALSE(zahlungBuchen(dm(), fremd, konten_).ok());
    r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
    EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), "100.00");
    EXPECT_EQ(anzahl(ref), rows);
}

// A credit note of -59,50 is refunded, settled and cancelled as an invoice is paid, with every sign
// mirrored: its receivable, revenue and VAT are gone once it is refunded or cancelled. The caller names
// no customer: the rows take the invoice's.
TEST_F(Zahlung_, ACreditNoteIsRefundedAndCancelledWithTheSignsMirrored) {
    const QDate heute = QDate::currentDate();
    struct Fall {
        const char* name;
        const char* vorher;   // an earlier partial refund
        const char* betrag;
        ReZustand zustand;
        bool skonto;
        QList<Zeile> zeilen;
        const char* erlKz;
        const char* gesEingang;
        const char* offen;    // the balance on the receivables account afterwards
        const char* erloes;   // and on revenue 19 %: what was refunded stays
    };
    // The amounts are entered positive although the credit note is negative; the booking turns the
    // signs. After a partial refund of 20.00 the open rest is 39.50, which cancelling splits into
    // 33.19 net and 6.31 VAT (39.50 / 1.19 = 33.193). Revenue then stands at -50.00 + 33.19 =
    // -16.81, the net part of the 20.00 already refunded.
    const QList<Fall> faelle{
        {"erstattet", nullptr, "59.50", ReZustand::Offen, false, {{"1400", "1210", "-59.50"}, {"1210", "1400", "59.50"}}, "J", "-59.50", "0.00", "-50.00"},
        {"teilweise", nullptr, "20.00", ReZustand::Offen, false, {{"1400", "1210", "-20.00"}, {"1210", "1400", "20.00"}}, "N", "-20.00", "39.50", "-50.00"},
        {"skonto", nullptr, "50.00", ReZustand::Offen, true,
         {{"1400", "1210", "-50.00"}, {"1210", "1400", "50.00"}, {"1400", "8736", "-9.50"}, {"8736", "1400", "7.98"}, {"1776", "1400", "1.52"}},
         "J", "-50.00", "0.00", "-50.00"},
        {"storniert", nullptr, nullptr, ReZustand::Storniert, false, {{"1400", "8400", "-59.50"}, {"8400", "1400", "50.00"}, {"1776", "1400", "9.50"}},
         "S", "0.00", "0.00", "0.00"},
        {"storniert nach Teilerstattung", "20.00", nullptr, ReZustand::Storniert, false,
         {{"1400", "8400", "-39.50"}, {"8400", "1400", "33.19"}, {"1776", "1400", "6.31"}}, "S", "-20.00", "0.00", "-16.81"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const qint64 re = rechnung(QDate(heute.year(), 1, 1), {{"-50.00", "19"}});
        const qint64 ref = referenz(re);
        Zahlungseingang z;
        z.rechnung = re;
        z.konto = "1210  Bank 1 ";
        z.datum = heute;
        if (f.vorher) {
            z.betrag = *Decimal::fromString(f.vorher);
            ASSERT_TRUE(zahlungBuchen(dm(), z, konten_).ok());
        }
        // Counted after the earlier partial refund, so that its two rows are not compared with the
        // expected ones.
        const int vorher = anzahl(ref);
        // The same object carried the earlier refund. If its amount stayed set, the cancellation
        // would arrive with 20.00 entered.
        z.betrag.reset();
        if (f.betrag) z.betrag = *Decimal::fromString(f.betrag);
        z.zustand = f.zustand;
        z.skonto = f.skonto;
        const ZahlungGebucht g = zahlungBuchen(dm(), z, konten_);
        ASSERT_TRUE(g.ok()) << g.message.toStdString();
        EXPECT_EQ(zeilenAb(ref, vorher), f.zeilen);
        EXPECT_EQ(kundeAb(ref, vorher), QStringList(f.zeilen.size(), "1001/1001/AHRENSBURG"));
        Journal j(dm());
        EXPECT_EQ(j.summeReferenz(ref).toString(), "0.00");
        EXPECT_EQ(j.saldoReferenz(ref, "1400").toString(), f.offen);
        EXPECT_EQ(j.saldoReferenz(ref, "8400").toString(), f.erloes);
        const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
        EXPECT_EQ(r.str("ErlKz"), f.erlKz);
        EXPECT_EQ(Decimal::fromDb(r.value("GesEingang"), 2).toString(), f.gesEingang);
    }

    // more than the credit note is refused, naming what is open
    const qint64 re = rechnung(QDate(heute.year(), 1, 1), {{"-50.00", "19"}});
    const int vorher = anzahl(referenz(re));
    Zahlungseingang z;
    z.rechnung = re;
    z.konto = "1210";
    z.datum = heute;
    // One cent above the 59.50 open, the smallest overpayment there is. The message must show the
    // open amount in German notation and without a minus sign.
    z.betrag = Decimal(5951, 2);
    const ZahlungGebucht g = zahlungBuchen(dm(), z, konten_);
    EXPECT_TRUE(g.isRefused());
    EXPECT_TRUE(g.message.contains("(59,50)")) << g.message.toStdString();
    EXPECT_EQ(anzahl(referenz(re)), vorher);
}

// What is open counts the discount booked, not only the received total: an invoice or credit note
// settled with a discount takes no further payment, discount or cancellation, and none is settled with
// money left open.
TEST_F(Zahlung_, ASettledInvoiceTakesNoFurtherMoneyAndNoneIsSettledWithMoneyOpen) {
    const QDate heute = QDate::currentDate();
    struct Versuch {
        const char* name;
        const char* betrag;
        bool skonto;
        ReZustand zustand;
        const char* meldung;
    };
    // "rest" stands for the amount that was booked off as discount, different for the invoice and
    // the credit note, and is replaced in the loop. Judged by the received total alone, that
    // amount would still look open.
    const QList<Versuch> versuche{
        {"the discount paid", "rest", false, ReZustand::Offen, "bereits erledigt"},
        {"one cent", "0.01", false, ReZustand::Erledigt, "bereits erledigt"},
        {"a second discount", "0.00", true, ReZustand::Erledigt, "bereits erledigt"},
        {"cancelled", nullptr, true, ReZustand::Storniert, "nicht mehr storniert"},
    };
    struct Beleg_ {
        const char* name;
        const char* netto;
        const char* bezahlt;   // with the rest as discount
        const char* rest;
    };
    // The gross amounts are 119.00 and -59.50. Paying 113.05 and refunding 56.53 leaves 5.95 and
    // 2.97, which the discount takes, so both receivables end at zero.
    for (const Beleg_ b : {Beleg_{"invoice", "100.00", "113.05", "5.95"}, Beleg_{"credit note", "-50.00", "56.53", "2.97"}}) {
        SCOPED_TRACE(b.name);
        const qint64 re = rechnung(QDate(heute.year(), 1, 1), {{b.netto, "19"}});
        const qint64 ref = referenz(re);
        Zahlungseingang z;
        z.rechnung = re;
        z.konto = "1210";
        z.datum = heute;
        z.betrag = *Decimal::fromString(b.bezahlt);
        z.skonto = true;
        ASSERT_TRUE(zahlungBuchen(dm(), z, konten_).ok());
        Journal j(dm());
        ASSERT_TRUE(j.saldoReferenz(ref, "1400").isZero());
        // Puts row count, invoice state, received total and the balances of revenue and 19 % VAT
        // into one string, so a single comparison catches a change in any of them. The two
        // balances cover the whole ledger, not just this reference; no other invoice may be booked
        // between two calls that are compared.
        auto stand = [&] {
            const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
            return QString("%1/%2/%3/%4/%5")
                .arg(anzahl(ref))
                .arg(r.str("ErlKz"))
                .arg(Decimal::fromDb(r.value("GesEingang"), 2).toString())
                .arg(j.saldo("8400", {}, {}).toString())
                .arg(j.saldo("1776", {}, {}).toString());
        };
        const QString vorher = stand();
        for (const Versuch& v : versuche) {
            SCOPED_TRACE(v.name);
            // Starts from the settling payment, hence the reset: the attempt to cancel has no
            // amount of its own and must not inherit the one already paid.
            Zahlungseingang n = z;
            n.betrag.reset();
            if (v.betrag) n.betrag = *Decimal::fromString(QString(v.betrag) == "rest" ? b.rest : v.betrag);
            n.skonto = v.skonto;
            n.zustand = v.zustand;
            const ZahlungGebucht g = zahlungBuchen(dm(), n, konten_);
            EXPECT_TRUE(g.isRefused()) << g.message.toStdString();
            EXPECT_TRUE(g.message.contains(v.meldung)) << g.message.toStdString();
            EXPECT_EQ(stand().toStdString(), vorher.toStdString());
        }
        // the dunning data of a settled invoice may still be saved: nothing is booked
        Zahlungseingang m = z;
        m.betrag.reset();
        m.skonto = false;
        m.zustand = ReZustand::Mahnsperre;
        m.naechstFaellig = heute;
        ASSERT_TRUE(zahlungBuchen(dm(), m, konten_).ok());
        // The string includes the invoice's state, so J has to survive although the dunning stop
        // was passed as the new state.
        EXPECT_EQ(stand().toStdString(), vorher.toStdString());

        // "Erledigt" with money open and no discount is no settlement
        const qint64 offen = rechnung(QDate(heute.year(), 1, 1), {{b.netto, "19"}});
        const int zeilen = anzahl(referenz(offen));
        Zahlungseingang e = z;
        e.rechnung = offen;
        e.betrag = Decimal(0, 2);
        e.skonto = false;
        e.zustand = ReZustand::Erledigt;
        const ZahlungGebucht g = zahlungBuchen(dm(), e, konten_);
        EXPECT_TRUE(g.isRefused());
        EXPECT_TRUE(g.message.contains("kann nicht auf Erledigt gesetzt werden")) << g.message.toStdString();
        EXPECT_EQ(anzahl(referenz(offen)), zeilen);
        EXPECT_NE(conn().scalar("SELECT ErlKz FROM VAKO062 WHERE LfdNr=?", {offen}).toString(), "J");
        EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {referenz(offen)}).toString(), "N");
    }
}

// An invoice's own postings go only with the invoice: the journal neither cancels, changes the amounts of
// nor deletes them, and an invoice whose postings an earlier version cancelled or deleted takes no payment.
TEST_F(Zahlung_, AnInvoicesOwnTransactionGoesOnlyWithItsInvoice) {
    const QDate heute = QDate::currentDate();
    const qint64 re = rechnung(heute, {{"100.00", "19"}});
    const qint64 ref = referenz(re);
    // Three figures: rows marked cancelled or deleted, the settled mark of the primary row, and
    // the number of rows. Each of the refused calls below would change at least one of them if it
    // went through.
    auto stand = [&] {
        return conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=? AND (ErlKz='S' OR LoeDat IS NOT NULL)", {ref}).toString() + "/" +
               conn().scalar("SELECT ErlKz FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {ref}).toString() + "/" +
               QString::number(anzahl(ref));
    };
    const QString vorher = stand();
    Journal j(dm());
    const Gebucht s = j.stornieren(ref, heute);
    EXPECT_TRUE(s.isRefused());
    EXPECT_TRUE(s.message.contains("\"Rechnungen ausbuchen\"")) << s.message.toStdString();
    EXPECT_TRUE(j.loeschen(ref).isRefused());
    EXPECT_TRUE(loeschenErlaubt(dm(), j, ref).isRefused()) << "the newest transaction of the year, but an invoice's";
    QList<AenderZeile> z = aenderZeilen(dm(), j.tabelle(), ref);
    ASSERT_EQ(z.size(), 3);
    QList<AenderZeile> betrag = z;
    // Keeps the transaction balanced: -129.00 + 110.00 + 19.00 = 0.00, with the VAT row untouched.
    // The refusal therefore comes from the rows belonging to an invoice and not from a wrong sum.
    betrag[0].betrag = Decimal(-12900, 2);
    betrag[1].betrag = Decimal(11000, 2);
    EXPECT_TRUE(aendern(dm(), j, ref, betrag).isRefused());
    EXPECT_EQ(stand(), vorher);
    // its description is no booking: that may change
    z[1].vorgang = "Rechnung mit Zusatz";
    const Gebucht text = aendern(dm(), j, ref, z);
    ASSERT_TRUE(text.ok()) << text.message.toStdString();
    Zahlungseingang p;
    p.rechnung = re;
    p.konto = "1210";
    p.datum = heute;
    p.betrag = Decimal(11900, 2);
    ASSERT_TRUE(zahlungBuchen(dm(), p, konten_).ok());
    EXPECT_EQ(j.saldoReferenz(ref, "1400").toString(), "0.00");

    // postings cancelled or deleted by an earlier version while the invoice stayed open
    for (const char* wie : {"ErlKz='S'", "LoeDat=BDat"}) {
        SCOPED_TRACE(wie);
        const qint64 alt = rechnung(heute, {{"100.00", "19"}});
        const qint64 altRef = referenz(alt);
        conn().execute(QString("UPDATE VAKO065 SET %1 WHERE ReferenzNr=?").arg(wie), {altRef});
        const int zeilen = anzahl(altRef);
        // Still the full payment of 119.00 from above, now aimed at the invoice with the cancelled
        // or deleted postings.
        p.rechnung = alt;
        const ZahlungGebucht g = zahlungBuchen(dm(), p, konten_);
        EXPECT_TRUE(g.isRefused());
        EXPECT_TRUE(g.message.contains("storniert oder gelöscht")) << g.message.toStdString();
        EXPECT_EQ(anzahl(altRef), zeilen);
        EXPECT_TRUE(Decimal::fromDb(conn().scalar("SELECT GesEingang FROM VAKO062 WHERE LfdNr=?", {alt}), 2).isZero());
        // cancelling the invoice makes it follow its postings, with nothing more to reverse
        Zahlungseingang st = p;
        st.betrag.reset();
        st.zustand = ReZustand::Storniert;
        ASSERT_TRUE(zahlungBuchen(dm(), st, konten_).ok());
        // The row count proves that no reversal was written, while the invoice's state still
        // changes to S. A second reversal would post the receivable the other way round.
        EXPECT_EQ(anzahl(altRef), zeilen);
        EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO062 WHERE LfdNr=?", {alt}).toString(), "S");
    }
}

// A payment that needs a standard account the parameters leave empty or hold unusable is refused naming the
// field of "Verwendete Konten" and the number; the invoice and the journal stay as they were.
TEST_F(Zahlung_, AMissingOrUnusableStandardAccountIsNamedByItsFieldAndNumber) {
    const QDate heute = QDate::currentDate();
    const qint64 re = rechnung(heute, {{"100.00", "16"}});
    const qint64 ref = referenz(re);
    Zahlungseingang z;
    z.rechnung = re;
    z.konto = "1210";
    z.datum = heute;
    z.betrag = Decimal(11000, 2);   // 110,00 of 116,00, the rest as discount
    z.skonto = true;
    struct Fall {
        const char *name, *wert;
        QStringList teile;
    };
    // 4711 is a filled field with an unusable account, so the message has to give the number as
    // well; for an empty field it names the window where the account is entered. The contra
    // accounts of discount and VAT matter because 6.00 of the 116.00 is left as discount.
    const QList<Fall> faelle{
        {"KontoGewSkonti16", "", {"\"gew.Skonti 16% MWSt\"", "\"Verwendete Konten\""}},
        {"KontoGewSkonti16", "4711", {"\"gew.Skonti 16% MWSt\"", "4711"}},
        {"KontoUSt16", "", {"\"Umsatzsteuer 16% MWSt\"", "\"Verwendete Konten\""}},
        {"KontoFord", "", {"\"Forderungen\"", "\"Verwendete Konten\""}},
    };
    const int vorher = anzahl(ref);
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + "=" + f.wert);
        // Taken from the copy made in SetUp, which the loop never reloads, so it is the original
        // value in each round.
        const QString alt = konten_.wert(f.name);
        ASSERT_TRUE(BuchParameter(dm()).speichern(par::KtoPar, {{f.name, f.wert}}).ok());
        // The accounts are read anew to pick up the value just saved; konten_ would still hold the
        // good one and the payment would go through.
        const ZahlungGebucht g = zahlungBuchen(dm(), z, BuchParameter(dm()).konten());
        EXPECT_TRUE(g.isRefused()) << g.message.toStdString();
        for (const QString& t : f.teile) EXPECT_TRUE(g.message.contains(t)) << t.toStdString() << "\n" << g.message.toStdString();
        EXPECT_EQ(anzahl(ref), vorher);
        EXPECT_TRUE(conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re})->isNull("GesEingang"));
        ASSERT_TRUE(BuchParameter(dm()).speichern(par::KtoPar, {{f.name, alt}}).ok());
    }
    // With the original accounts back, the same payment succeeds, so the refusals left the invoice
    // payable. Rows 0 and 1 are the payment; the discount follows with 6.00 on the receivable and,
    // at index 1 of the list, its net part: 6.00 / 1.16 = 5.17, leaving 0.83 VAT. value(1) gives
    // an empty row instead of crashing if the list is too short.
    const ZahlungGebucht g = zahlungBuchen(dm(), z, BuchParameter(dm()).konten());
    EXPECT_TRUE(g.ok()) << g.message.toStdString();
    EXPECT_EQ(zeilenAb(ref, vorher + 2).value(1), (Zeile{"8733", "1400", "-5.17"})) << "the discount on the 16 % account";
}

// The payments window's sums count what the journal leaves open on each invoice: one settled with a
// discount is not open, a partly paid one by its rest, a credit note not yet refunded against the rest.
TEST_F(Zahlung_, TheWindowsSumsCountWhatTheBookingLeavesOpen) {
    const QDate heute = QDate::currentDate();
    const int jahr = heute.year();
    auto zahle = [&](qint64 re, const char* betrag, bool skonto) {
        Zahlungseingang z;
        z.rechnung = re;
        z.konto = "1210";
        z.datum = heute;
        z.betrag = *Decimal::fromString(betrag);
        z.skonto = skonto;
        const ZahlungGebucht g = zahlungBuchen(dm(), z, konten_);
        ASSERT_TRUE(g.ok()) << g.message.toStdString();
    };
    zahle(rechnung(QDate(jahr, 1, 1), {{"80.00", "19"}}), "90.44", true);     // 95,20: 4,76 booked off as discount
    zahle(rechnung(QDate(jahr, 1, 1), {{"100.00", "19"}}), "50.00", false);   // 119,00: 69,00 open
    rechnung(QDate(jahr, 1, 1), {{"-50.00", "19"}});                           // credit note -59,50
    rechnung(QDate(jahr - 1, 12, 15), {{"100.00", "19"}});                     // last year's 119,00
    // The turnover counts gross invoice amounts, untouched by discounts: 95.20 + 119.00 - 59.50 =
    // 154.70. Open are 0.00 + 69.00 - 59.50 = 9.50. Year 0 takes the years together: 154.70 +
    // 119.00 = 273.70 and 9.50 + 119.00 = 128.50.
    const struct {
        int jahr;
        const char *umsatz, *offen;
    } faelle[] = {{jahr, "154.70", "9.50"}, {jahr - 1, "119.00", "119.00"}, {0, "273.70", "128.50"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.jahr);
        const RechnungsSumme u = kundenUmsatz(dm(), 1, f.jahr, konten_);
        EXPECT_EQ(u.betrag.toString().toStdString(), f.umsatz);
        EXPECT_EQ(u.offen.toString().toStdString(), f.offen);
    }
    // beside the invoice area: the invoices neither settled nor cancelled
    EXPECT_EQ(offeneSummeJahr(dm(), jahr, konten_).toString().toStdString(), "9.50");
    EXPECT_EQ(offeneSummeJahr(dm(), jahr - 1, konten_).toString().toStdString(), "119.00");
}

TEST_F(Zahlung_, DiscountsAndCancellationsOfLargeInvoicesBalance) {
    // the open amount shared out over the rates must not leave the number type on the way
    const QDate heute = QDate::currentDate();
    // With 55487527.80 at 19 % and 1000.00 at 7 % the gross amount is 66031228.08, about 6.6
    // billion cents. Two such figures multiplied give roughly 4.4 x 10^19, while a signed 64-bit
    // number ends near 9.2 x 10^18.
    for (const char* netto : {"55487527.80", "88884754.98"}) {
        for (const bool storno : {false, true}) {
            SCOPED_TRACE(std::string(netto) + (storno ? " storno" : " skonto"));
            const qint64 re = rechnung(QDate(heute.year(), 1, 1), {{netto, "19"}, {"1000.00", "7"}});
            const qint64 ref = referenz(re);
            Zahlungseingang z;
            z.rechnung = re;
            z.konto = "1210";
            z.datum = heute;
            // One cent paid leaves nearly the whole invoice to be split. With the discount it
            // settles the invoice at once; without, the invoice stays at N and the cancellation
            // has to split the same rest.
            z.betrag = Decimal(1, 2);
            z.skonto = !storno;   // a cancellation takes what the first payment left open
            const ZahlungGebucht erste = zahlungBuchen(dm(), z, konten_);
            ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
            const db::Row r = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {re});
            EXPECT_EQ(r.str("ErlKz"), storno ? "N" : "J");
            if (storno) {
                // No amount and no bank account are set: a cancellation moves no money, it turns
                // the open rest back against revenue and VAT.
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
            EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {ref, QStringLiteral("1400")}), 2).toString(),
                      "0.00");
        }
    }
}

} // namespace
