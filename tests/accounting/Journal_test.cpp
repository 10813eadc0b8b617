/*
 * Books invoices, offers, incoming invoices, payments, opening balances, cancellations, deletions
 * and period closings against a test database and checks the rows they leave, to the cent. The
 * fixture prepares accounts and a customer; its helpers build input, which vorgangsBuchung or
 * berechneSummen completes and Journal or Rechnungen writes. The later tests race two
 * workstations: a hook called in the middle of the first one's work starts the second, whose
 * result is fetched before the rows are checked. Hooks that outlive a round refer to its locals,
 * so they are cleared before the round ends.
 */
#include "accounting/Journal.h"
#include "accounting/Buchen.h"
#include "accounting/BuchPar.h"
#include "accounting/KontenVw.h"
#include "core/Vako_Tables.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "accounting/Rechnung.h"
#include "Kontenplan.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDate>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include "support/Testaufbau.h"

using namespace accounting;
using platform::Decimal;

namespace {

// Amounts are written as text so that no double comes between the literal and the Decimal. The
// result of fromString is dereferenced directly, so pass only literals that parse as a number.
Decimal d(const char* s) { return *Decimal::fromString(QString::fromLatin1(s)); }

// satz is the rate in whole percent. bruttoBetrag keeps its default, so the tax comes from the net
// amount: pos("100.00", 19) brings 19.00 of tax.
Position pos(const char* netto, int satz) {
    Position p;
    p.betrag = d(netto);
    p.steuer = Decimal::fromInt(satz);
    return p;
}

// What one workstation does to the open item of an incoming invoice (119,00, 6th of its month).
enum class Handlung { Storno, Zahlung, Aenderung, Text, Loeschen };

// An open item noted before a race. ref names the transaction, primaerZeile is the SLfdNr of its
// row with BuchKZ 'P', which the Text action describes anew. Whoever acts second still works from
// the item as it stood before the race.
struct Posten {
    qint64 ref = 0, primaerZeile = 0;
    QList<AenderZeile> neuesDatum;   // its rows, each dated a day later
};

// One journal row as the table of expectations states it.
struct Zeile {
    // zeilen() and the tables of expected rows fill this struct by position, so a field moved here
    // has to be moved in all of them. betrag is text with two decimals, as in "-5000.00", and is
    // compared as text.
    qint64 ref, jnr;
    QString vKonto, gKonto, betrag, buchKz, erlKz;
    int stKz, kontoArt;
};

// Gives each test a chart of accounts, saved standard accounts and customer 123. Helpers that
// return a value check with EXPECT, because a gtest ASSERT needs a function returning void: a
// failure there is reported and the test runs on.
class Buchhaltung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base set-up leaves only that function, so it has to be asked for
        // here before anything is written on top of it.
        if (HasFatalFailure()) return;
        testkonten::legeAn(dm());
        // The accounts are saved as parameters and kept in konten_ as well. Tests on the main
        // workstation pass konten_ along; other workstations can read the same accounts back
        // through BuchParameter.
        konten_ = testkonten::speichereParameter(dm());
        dm().DBName = "VAKO_001";
        testsupport::zeilenDa(conn(), "VAKO001", {123});   // the customer every invoice here is written for
    }
    // Works out the sums from the positions, so the result is ready to book: one position of
    // 100.00 at 19 % brings a gross of 119.00. Document day, booking time and due date are fixed
    // relative to datum, which keeps the expected numbers independent of the clock.
    Beleg beleg(const QList<Position>& positionen, QDate datum = QDate(2024, 3, 5)) {
        Beleg b;
        b.lfdNr001 = 123;
        b.suchName = "MUSTERSTADT";
        b.datum = datum;
        b.gebucht = QDateTime(datum, QTime(15, 10));
        b.faellig = datum.addDays(14);
        EXPECT_TRUE(berechneSummen(mwstSaetze(dm()), positionen, b.summen).ok());
        return b;
    }
    // The account decides the kind of open item: 4000 leads to a payable on 1600, while 8400, set
    // by one of the tests, leads to a receivable on 1400. vorgangsBuchung splits the gross amount
    // by satz, here 119.00 into 100.00 and 19.00.
    Vorgang eingangsrechnung(const char* brutto) {
        Vorgang v;
        v.belegDatum = QDate(2024, 3, 6);
        v.belegNr = "er-77";
        v.text = "Holz";
        v.konto = "4000";
        v.brutto = d(brutto);
        v.satz = Decimal::fromInt(19);
        v.stKz = 1;
        return v;
    }
    // Returns the rows in booking order. SLfdNr has to break ties, because the opening balances of
    // a year share one journal number, 2024000001 in the first test. where goes into the SQL as it
    // stands and must begin with WHERE; its values are bound through werte.
    QList<Zeile> zeilen(const QString& where = {}, const QVariantList& werte = {}) {
        QList<Zeile> out;
        for (const db::Row& r : conn().select("SELECT * FROM VAKO065 " + where + " ORDER BY JournalNr, SLfdNr", werte))
            out << Zeile{r.toLongLong("ReferenzNr"), r.toLongLong("JournalNr"), r.str("VKonto"), r.str("GKonto"),
                         Decimal::fromDb(r.value("Betrag"), 2).toString(), r.str("BuchKZ"), r.str("ErlKz"), r.toInt("StKz"),
                         r.toInt("KontoArt")};
        return out;
    }
    int anzahl(const QString& sql, const QVariantList& werte = {}) { return conn().scalar(sql, werte).toInt(); }

    // Books an incoming invoice of 119.00 dated tag, which writes three rows. The rows for
    // neuesDatum are read back right after the booking and only their date is moved; that alone
    // makes aendern cancel the transaction, as the refusal in the case AenderungDannZahlung shows.
    Posten posten(const QDate& tag) {
        Buchung b;
        EXPECT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("119.00"), konten_, b).ok());
        b.belegDatum = tag;
        Posten p;
        p.ref = Journal(dm()).buchen(b).referenzNr;
        p.primaerZeile = conn().scalar("SELECT SLfdNr FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {p.ref}).toLongLong();
        p.neuesDatum = aenderZeilen(dm(), "VAKO065", p.ref);
        for (AenderZeile& z : p.neuesDatum) z.bDat = tag.addDays(1);
        return p;
    }

    StandardKonten konten_;
};

// The sizes are asserted first because the loop indexes both lists up to the expected length and
// would read past the end of a shorter one. The assertion leaves only this function, so the
// calling test goes on with its own checks. SCOPED_TRACE adds the row's index to a failure.
void vergleiche(const QList<Zeile>& ist, const QList<Zeile>& soll) {
    ASSERT_EQ(ist.size(), soll.size());
    for (int i = 0; i < soll.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ist[i].ref, soll[i].ref);
        EXPECT_EQ(ist[i].jnr, soll[i].jnr);
        EXPECT_EQ(ist[i].vKonto, soll[i].vKonto);
        EXPECT_EQ(ist[i].gKonto, soll[i].gKonto);
        EXPECT_EQ(ist[i].betrag, soll[i].betrag);
        EXPECT_EQ(ist[i].buchKz, soll[i].buchKz);
        EXPECT_EQ(ist[i].erlKz, soll[i].erlKz);
        EXPECT_EQ(ist[i].stKz, soll[i].stKz);
        EXPECT_EQ(ist[i].kontoArt, soll[i].kontoArt);
    }
}

// ---- the table of transactions -------------------------------------------------------------------

TEST_F(Buchhaltung, TransactionsWriteTheirRowsWithSignsKindsAndNumbers) {
    Rechnungen re(dm());
    Journal& j = re.journal();
    // Asking for the next numbers uses none up. The first invoice below still gets 2024000001 and
    // 2024000002, even after two opening balances, since those are booked under reference
    // 2024000000 and journal number 2024000001.
    EXPECT_EQ(j.naechsteNummern(2024), std::make_pair(qint64(2024000001), qint64(2024000002)));
    ASSERT_TRUE(j.anfangsbestand("1200", 2024, d("5000.00"), "AB", "Anfangsbestand Bank").ok());
    ASSERT_TRUE(j.anfangsbestand("1000", 2024, d("150.00"), "AB", "Anfangsbestand Kasse").ok());

    // One position for each of the four rates and one tax-free: net 210.00 plus tax 19.00 + 3.50 +
    // 1.60 + 1.50 = 25.60 gives 235.60. That makes ten rows: the receivable, five revenue rows and
    // four tax rows, as the tax-free position has no tax to post.
    const RechnungGebucht r1 = re.rechnungBuchen(
        beleg({pos("100.00", 19), pos("50.00", 7), pos("20.00", 0), pos("10.00", 16), pos("30.00", 5)}), konten_);
    ASSERT_TRUE(r1.ok()) << r1.message.toStdString();
    // The number as text is the year followed by the running number, 2024 and 1. The document name
    // appends the customer number padded to six digits.
    EXPECT_EQ(r1.nummerText, "20241");
    EXPECT_EQ(r1.dokumentName, "R20241_000123");

    // A negative position makes a credit note. It draws from the same numbers as the invoices,
    // hence nr 2, and its rows carry the opposite signs: the receivable gets 59.50, revenue -50.00
    // and tax -9.50.
    const RechnungGebucht gut = re.rechnungBuchen(beleg({pos("-50.00", 19)}), konten_);
    ASSERT_TRUE(gut.ok());
    EXPECT_EQ(gut.nr, 2);

    // Offers count separately from invoices, so this is number 1 again. Nothing reaches the
    // journal: in the expected rows the incoming invoice follows the credit note without a gap in
    // either number.
    const RechnungGebucht ang = re.angebotBuchen(beleg({pos("200.00", 19)}));
    ASSERT_TRUE(ang.ok());
    EXPECT_EQ(ang.nr, 1);
    EXPECT_EQ(ang.nummerText, "A2403151");

    Buchung er;
    ASSERT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("119.00"), konten_, er).ok());
    const Gebucht e = j.buchen(er);
    ASSERT_TRUE(e.ok()) << e.message.toStdString();
    // 116.62 is paid on 119.00, and the last value, true, books the remaining 2.38 as discount.
    // That splits into 2.00 on the discount account 3736 and 0.38 taken back on the tax account
    // 1576, so the payment adds five rows.
    Gegenbuchung zahlung{e.referenzNr, QDate(2024, 3, 20), {}, "Zahlung", "1200", d("116.62"), true};
    ASSERT_TRUE(j.gegenbuchen(zahlung, konten_).ok());

    // The sign depends on the account: an open receivable stands negative on 1400, an open payable
    // positive on 1600. Reference numbers count transactions and journal numbers count rows, so
    // the payment keeps reference 2024000003 while its journal numbers run on from 18 to 22.
    vergleiche(zeilen(), {
        {2024000000, 2024000001, "1200", "1200A", "-5000.00", "PA", "J", 0, 1},
        {2024000000, 2024000001, "1000", "1000A", "-150.00", "PA", "J", 0, 1},
        {2024000001, 2024000002, "1400", "8000", "-235.60", "P", "N", 1, 1},
        {2024000001, 2024000003, "8120", "1400", "20.00", "", "", 0, 4},
        {2024000001, 2024000004, "8400", "1400", "100.00", "", "", 1, 4},
        {2024000001, 2024000005, "8300", "1400", "50.00", "", "", 2, 4},
        {2024000001, 2024000006, "8410", "1400", "10.00", "", "", 1, 4},
        {2024000001, 2024000007, "8310", "1400", "30.00", "", "", 2, 4},
        {2024000001, 2024000008, "1776", "1400", "19.00", "", "", 1, 2},
        {2024000001, 2024000009, "1771", "1400", "3.50", "", "", 2, 2},
        {2024000001, 2024000010, "1775", "1400", "1.60", "", "", 1, 2},
        {2024000001, 2024000011, "1773", "1400", "1.50", "", "", 2, 2},
        {2024000002, 2024000012, "1400", "8000", "59.50", "P", "N", 1, 1},
        {2024000002, 2024000013, "8400", "1400", "-50.00", "", "", 1, 4},
        {2024000002, 2024000014, "1776", "1400", "-9.50", "", "", 1, 2},
        {2024000003, 2024000015, "1600", "4000", "119.00", "P", "J", 1, 2},
        {2024000003, 2024000016, "4000", "1600", "-100.00", "", "", 1, 3},
        {2024000003, 2024000017, "1576", "1600", "-19.00", "", "", 1, 1},
        {2024000003, 2024000018, "1600", "1200", "-116.62", "", "", 1, 2},
        {2024000003, 2024000019, "1200", "1600", "116.62", "", "", 1, 1},
        {2024000003, 2024000020, "1600", "3736", "-2.38", "", "", 1, 2},
        {2024000003, 2024000021, "3736", "1600", "2.00", "", "", 1, 3},
        {2024000003, 2024000022, "1576", "1600", "0.38", "", "", 1, 1},
    });
    // every transaction balances to exactly zero, the opening balances alone do not
    for (qint64 ref : {2024000001, 2024000002, 2024000003}) EXPECT_EQ(j.summeReferenz(ref), Decimal(0, 2)) << ref;
    // An opening balance is a single row without a counter row, so the shared reference sums to
    // -5000.00 - 150.00.
    EXPECT_EQ(j.summeReferenz(2024000000), d("-5150.00"));
    EXPECT_EQ(j.saldoReferenz(2024000003, "1600"), Decimal(0, 2));

    const auto inv = conn().first("SELECT * FROM VAKO062 WHERE ReNr=?", {1});
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->toInt("ReJahr"), 2024);
    EXPECT_EQ(inv->str("TreeTitle"), "20241");
    EXPECT_EQ(inv->toInt("LfdNr_VAKO001"), 123);
    EXPECT_EQ(dm().GlLfdNr001, 0) << "the program's current customer is kept";
    EXPECT_EQ(Decimal::fromDb(inv->value("ReBetrag"), 2), d("235.60"));
    // The invoice keeps tax by slot, not by position: slot 1 is 19 %, 2 is 7 %, 3 is 16 % and 4 is
    // 5 %. Slot 3 therefore holds the 1.60 on the 10.00 at 16 %.
    EXPECT_EQ(Decimal::fromDb(inv->value("MWStBetrag3"), 2), d("1.60"));
    EXPECT_EQ(Decimal::fromDb(inv->value("MWStSatz4"), 2), d("5"));
    EXPECT_EQ(inv->toLongLong("ReferenzNr"), 2024000001);
    EXPECT_EQ(inv->toLongLong("JournalNr"), 2024000002);
    const auto an = conn().first("SELECT * FROM VAKO066");
    ASSERT_TRUE(an);
    EXPECT_EQ(Decimal::fromDb(an->value("AngBetrag"), 2), d("238.00"));
    EXPECT_EQ(an->str("TreeTitle"), "A2403151");
}

// The first invoice of 2025 gets number 1 although one dated 30 December 2024 was booked just
// before, so the year is taken from the document's date. With 80.00 tax-free only the receivable
// and the revenue are written.
TEST_F(Buchhaltung, NumbersStartAgainEachYearAndOnlyTaxFreeWritesTwoRows) {
    Rechnungen re(dm());
    ASSERT_TRUE(re.rechnungBuchen(beleg({pos("10.00", 19)}, QDate(2024, 12, 30)), konten_).ok());
    const RechnungGebucht r = re.rechnungBuchen(beleg({pos("80.00", 0)}, QDate(2025, 1, 2)), konten_);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.nr, 1);
    EXPECT_EQ(r.referenzNr, 2025000001);
    EXPECT_EQ(r.journalNr, 2025000002) << "year000001 is kept for the opening balances";
    EXPECT_EQ(zeilen("WHERE ReferenzNr=?", {qlonglong(2025000001)}).size(), 2);
    // Here the customer number goes into the name unpadded, as 123, unlike the document name
    // R20241_000123 in the first test.
    EXPECT_EQ(rechnungsName("QVX", 2025, "1", 123), "RA_20251_123");
}

TEST_F(Buchhaltung, BookingMarksThePrintedPositionsAndAnOfferItsRecordCard) {
    // The tuples are position, status, invoice number and offer number. Positions 1 and 3 match
    // the documents booked below, 2 and 4 name others and must stay as they are. An invoice
    // position is matched by year and number, 20241, an offer position by the bare number, 1.
    for (auto [nr, status, reNr, angNr] : {std::tuple{1, "T", 20241, 0}, {2, "T", 20231, 0}, {3, "A", 0, 1}, {4, "A", 0, 2}})
        testsupport::mitGenannten(conn(), "VAKO060", core::Record{{"LfdNr", nr}, {"LfdNr_VAKO001", 123}, {"Status", status}, {"ReNr", reNr},
                                                           {"AngNr", angNr}, {"LfdNrX", 1}});
    Rechnungen re(dm());
    ASSERT_TRUE(re.rechnungBuchen(beleg({pos("10.00", 19)}), konten_).ok());
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr=1").toString(), "L");
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO060 WHERE LfdNr=?", {2}).toString(), "T") << "another invoice's position";

    Beleg ohne = beleg({pos("200.00", 19)});
    // Without the sum the offer is still booked, but it is stored with 0.00 and its record card
    // says so in place of the amount. With a sum the card shows two decimals, so 1238.5 becomes
    // 1238.50.
    ohne.mitSumme = false;
    const RechnungGebucht a = re.angebotBuchen(ohne);
    ASSERT_TRUE(a.ok()) << a.message.toStdString();
    EXPECT_EQ(Decimal::fromDb(conn().scalar("SELECT AngBetrag FROM VAKO066"), 2), Decimal(0, 2));
    EXPECT_EQ(conn().scalar("SELECT LfdNrX FROM VAKO060 WHERE LfdNr=?", {3}).toInt(), 0);
    EXPECT_EQ(conn().scalar("SELECT LfdNrX FROM VAKO060 WHERE LfdNr=?", {4}).toInt(), 1);
    const auto kk = conn().first("SELECT * FROM VAKO011 WHERE SA='ANGEBOT'");
    ASSERT_TRUE(kk);
    EXPECT_EQ(kk->str("Text"), "A2403151_000123.pdf  ohne Angebotssumme");
    EXPECT_EQ(kk->toInt("LfdNr_VAKO001"), 123);
    EXPECT_EQ(angebotsKarteiText("A2403152_000123", d("1238.5")), "A2403152_000123.pdf  Angebotssumme: 1238.50");
}

// A position with a gross price takes its tax from that price: 11.90 at 19 % contains 1.90. Net
// amounts are rounded to the cent as well, 0.333 to 0.33, so the gross equals the rounded net and
// tax amounts added up.
TEST_F(Buchhaltung, VatIsRoundedOncePerLineAndTheGrossBalances) {
    MwStSummen s;
    Position brutto;
    brutto.bruttoBetrag = d("11.90");
    brutto.betrag = d("10.00");
    brutto.steuer = Decimal::fromInt(19);
    ASSERT_TRUE(berechneSummen(mwstSaetze(dm()), {brutto, pos("0.05", 19), pos("0.05", 19), pos("0.333", 7)}, s).ok());
    EXPECT_EQ(s.mwst[1], d("1.92")) << "1.90 from the gross price plus 0.01 + 0.01 (each 0.0095 rounded half away)";
    EXPECT_EQ(s.netto[2], d("0.33"));
    EXPECT_EQ(s.brutto, s.nettoGesamt + s.mwst[1] + s.mwst[2]);
    // 13 % is none of the configured rates. The calculation is refused instead of putting the
    // position into some other slot.
    EXPECT_TRUE(berechneSummen(mwstSaetze(dm()), {pos("1.00", 13)}, s).isRefused());
}

TEST_F(Buchhaltung, ReducedRateDiscountGoesToThatRatesAccounts) {
    Journal j(dm());
    struct Fall {
        int stKz, satz;
        const char *skonto, *steuer;
    };
    // Each rate has its own discount account and its own input tax account, so a mix-up between
    // the rates shows up as a wrong count. The pairs are the accounts saved in SetUp.
    for (const Fall& f : {Fall{1, 19, "3736", "1576"}, Fall{2, 7, "3731", "1571"}, Fall{3, 16, "3733", "1575"}, Fall{4, 5, "3734", "1570"}}) {
        SCOPED_TRACE(f.satz);
        Vorgang v = eingangsrechnung("105.00");
        v.satz = Decimal::fromInt(f.satz);
        v.stKz = f.stKz;
        Buchung b;
        ASSERT_TRUE(vorgangsBuchung(dm(), v, konten_, b).ok());
        const Gebucht g = j.buchen(b);
        ASSERT_TRUE(g.ok()) << g.message.toStdString();
        // 100.00 paid on 105.00 leaves 5.00 as discount, split at the rate of the invoice: at 5 %
        // that is 4.76 and 0.24, at 19 % it is 4.20 and 0.80.
        ASSERT_TRUE(j.gegenbuchen({g.referenzNr, QDate(2024, 3, 20), {}, "Zahlung", "1200", d("100.00"), true}, konten_).ok());
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {g.referenzNr, f.skonto}), 1);
        // Two rows on the tax account: the tax of the invoice itself and the part taken back with
        // the discount.
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {g.referenzNr, f.steuer}), 2);
        EXPECT_EQ(j.summeReferenz(g.referenzNr), Decimal(0, 2));
        EXPECT_EQ(j.saldoReferenz(g.referenzNr, "1600"), Decimal(0, 2));
    }
}

TEST_F(Buchhaltung, ReceivableDiscountClosesTheOpenItem) {
    Journal j(dm());
    Vorgang v = eingangsrechnung("119.00");
    // A revenue account in place of the cost account turns the entry into a receivable: 1400
    // instead of 1600, and with the opposite sign.
    v.konto = "8400";
    Buchung b;
    ASSERT_TRUE(vorgangsBuchung(dm(), v, konten_, b).ok());
    const Gebucht g = j.buchen(b);
    ASSERT_TRUE(g.ok());
    EXPECT_EQ(j.saldoReferenz(g.referenzNr, "1400"), d("-119.00"));
    ASSERT_TRUE(j.gegenbuchen({g.referenzNr, QDate(2024, 3, 20), {}, "Eingang", "1200", d("116.62"), true}, konten_).ok());
    EXPECT_EQ(j.saldoReferenz(g.referenzNr, "1400"), Decimal(0, 2));
    EXPECT_EQ(j.summeReferenz(g.referenzNr), Decimal(0, 2));
    EXPECT_EQ(j.saldo("8736", {}, {}), d("-2.00"));
    // The discount of 2.38 takes back 0.38 of the 19.00 booked as sales tax, leaving 18.62, while
    // its net part of 2.00 goes to 8736.
    EXPECT_EQ(j.saldo("1776", {}, {}), d("19.00") - d("0.38"));
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE BuchKZ='P'").toString(), "J");
}

TEST_F(Buchhaltung, PartPaymentWithoutDiscountLeavesTheItemOpen) {
    Journal j(dm());
    Buchung b;
    ASSERT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("119.00"), konten_, b).ok());
    const Gebucht g = j.buchen(b);
    // With false as the last value the missing 19.00 is not treated as discount. Only the two
    // payment rows are written, the rest stays on 1600 and the primary row keeps its mark N.
    const Gebucht t = j.gegenbuchen({g.referenzNr, QDate(2024, 3, 20), {}, "Teil", "1200", d("100.00"), false}, konten_);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.zeilen, 2);
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE BuchKZ='P'").toString(), "N");
    EXPECT_EQ(j.saldoReferenz(g.referenzNr, "1600"), d("19.00"));
}

// ---- checks ----------------------------------------------------------------------------------------

TEST_F(Buchhaltung, ATransactionIsRefusedWholeWhenARowIsWrong) {
    Journal j(dm());
    Buchung gut;
    ASSERT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("119.00"), konten_, gut).ok());
    // verderben changes exactly one thing in a copy of a booking that is otherwise valid, so the
    // refusal can only come from that change. meldung is a part of the expected message that tells
    // the checks apart.
    struct Fall {
        const char* was;
        std::function<void(Buchung&)> verderben;
        const char* meldung;
    };
    // The rows of the valid booking are 119.00, -100.00 and -19.00. With -18.99 in the third a
    // single cent is left over, and that is enough for a refusal. The count after the loop shows
    // that no sound row of a refused booking was written either.
    const QList<Fall> faelle{
        {"unknown account", [](Buchung& b) { b.zeilen[1].vKonto = "4711"; }, "ist im Kontenrahmen nicht vorhanden"},
        {"not bookable", [](Buchung& b) { b.zeilen[1].vKonto = "9999"; }, "nicht als bebuchbar"},
        {"fraction of a cent", [](Buchung& b) { b.zeilen[1].betrag = d("-100.004"); }, "nicht auf den Cent genau"},
        {"unbalanced", [](Buchung& b) { b.zeilen[2].betrag = d("-18.99"); }, "nicht ausgeglichen"},
        {"no voucher date", [](Buchung& b) { b.belegDatum = {}; }, "Beleg-Datums"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        Buchung b = gut;
        f.verderben(b);
        const Gebucht g = j.buchen(b);
        EXPECT_TRUE(g.isRefused());
        EXPECT_TRUE(g.message.contains(QString::fromUtf8(f.meldung))) << g.message.toStdString();
    }
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065"), 0);
}

// A journal that keeps the accounts it checked writes their kinds on every booking and still refuses an
// account it has not seen in the chart, or one that is not bookable.
TEST_F(Buchhaltung, AJournalKeepingItsAccountsChecksEveryBookingAlike) {
    Journal j(dm());
    j.kontenBehalten();
    Buchung gut;
    ASSERT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("119.00"), konten_, gut).ok());
    // The second booking is the one that can use the kept accounts; the first has to look them up.
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(j.buchen(gut).ok());
    // 4711 comes twice so that a journal which remembered a refused account would be caught the
    // second time.
    for (const char* konto : {"4711", "9999", "4711"}) {
        Buchung b = gut;
        b.zeilen[1].vKonto = konto;
        EXPECT_TRUE(j.buchen(b).isRefused()) << konto;
    }
    const QList<Zeile> z = zeilen();
    ASSERT_EQ(z.size(), 6);
    // Rows 0 to 2 belong to the first booking, 3 to 5 to the second. kontoArt must also be above
    // 0, as two bookings that both lost the kind would still be equal.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(z[i + 3].vKonto, z[i].vKonto);
        EXPECT_EQ(z[i + 3].kontoArt, z[i].kontoArt) << z[i].vKonto.toStdString();
        EXPECT_GT(z[i].kontoArt, 0) << z[i].vKonto.toStdString();
    }
}

TEST_F(Buchhaltung, AFailureAfterTheSecondRowLeavesNoRowOfTheInvoice) {
    Rechnungen re(dm());
    // nachZeile is called with the count of rows written so far. Throwing at 2 breaks the booking
    // off between its rows, when the receivable and one more row are already written, so only a
    // rollback can leave the tables empty.
    re.journal().nachZeile = [](int n) {
        if (n == 2) throw db::DbError("Schreibfehler nach Zeile 2");
    };
    const RechnungGebucht r = re.rechnungBuchen(beleg({pos("100.00", 19), pos("50.00", 7)}), konten_);
    EXPECT_TRUE(r.isFailed());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), 0);
    // The hook is taken off and the same object used again: a failed booking must leave Rechnungen
    // and its connection fit for the next one.
    re.journal().nachZeile = {};
    const RechnungGebucht danach = re.rechnungBuchen(beleg({pos("100.00", 19)}), konten_);
    ASSERT_TRUE(danach.ok());
    EXPECT_EQ(danach.nr, 1) << "the failed invoice used up no number";
    EXPECT_EQ(danach.referenzNr, 2024000001);
}

TEST_F(Buchhaltung, StandardAccountsComeFromTheParameters) {
    BuchParameter p(dm());
    // 1775 normally takes the tax at 16 %. The invoice has only a 19 % position, so a row on 1775
    // can come only from the changed parameter. konten() is called again after each save, because
    // konten_ still holds the accounts from SetUp.
    ASSERT_TRUE(p.speichern(par::KtoPar, {{"KontoUSt19", "1775"}}).ok());
    Rechnungen re(dm());
    ASSERT_TRUE(re.rechnungBuchen(beleg({pos("100.00", 19)}), p.konten()).ok());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE VKonto=?", {QStringLiteral("1775")}), 1);
    // a missing account stops only the invoices of its rate, named as the parameter window labels it
    ASSERT_TRUE(p.speichern(par::KtoPar, {{"KontoVorg5", ""}}).ok());
    EXPECT_TRUE(re.rechnungBuchen(beleg({pos("100.00", 19)}), p.konten()).ok());
    // The account for 5 % is now empty. The invoice at 19 % just before went through, so an empty
    // account counts only when a position needs it.
    const RechnungGebucht ohne = re.rechnungBuchen(beleg({pos("100.00", 5)}), p.konten());
    EXPECT_TRUE(ohne.isRefused());
    EXPECT_TRUE(ohne.message.contains("Erlöse  5% MWSt:")) << ohne.message.toStdString();
}

// ---- cancelling, deleting, period closing ------------------------------------------------------------

TEST_F(Buchhaltung, CancellingWritesReversalRowsAndKeepsTheBookedAmounts) {
    Journal j(dm());
    Buchung b;
    ASSERT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("119.00"), konten_, b).ok());
    const Gebucht g = j.buchen(b);
    const Gebucht s = j.stornieren(g.referenzNr, QDate(2024, 4, 2));
    ASSERT_TRUE(s.ok()) << s.message.toStdString();
    EXPECT_EQ(s.zeilen, 3);
    // The reversal repeats the three rows with opposite amounts, under the same reference and with
    // new journal numbers. All six rows are marked S, but only the original row keeps P, so a
    // search for BuchKZ 'P' still finds one row per transaction.
    vergleiche(zeilen(), {
        {2024000001, 2024000002, "1600", "4000", "119.00", "P", "S", 1, 2},
        {2024000001, 2024000003, "4000", "1600", "-100.00", "", "S", 1, 3},
        {2024000001, 2024000004, "1576", "1600", "-19.00", "", "S", 1, 1},
        {2024000001, 2024000005, "1600", "4000", "-119.00", "", "S", 1, 2},
        {2024000001, 2024000006, "4000", "1600", "100.00", "", "S", 1, 3},
        {2024000001, 2024000007, "1576", "1600", "19.00", "", "S", 1, 1},
    });
    EXPECT_EQ(j.saldo("4000", {}, {}), Decimal(0, 2));
    EXPECT_TRUE(j.stornieren(g.referenzNr, QDate(2024, 4, 3)).isRefused()) << "twice";
}

TEST_F(Buchhaltung, AnOpeningBalanceIsCancelledAndDeletedAlone) {
    Journal j(dm());
    ASSERT_TRUE(j.anfangsbestand("1200", 2024, d("1000.00"), "AB", "AB Bank").ok());
    ASSERT_TRUE(j.anfangsbestand("1000", 2024, d("50.00"), "AB", "AB Kasse").ok());
    EXPECT_TRUE(j.anfangsbestand("1200", 2024, d("1.00"), "AB", "nochmal").isRefused());
    // The opening balances of a year share reference 2024000000, so the reference alone would name
    // the bank's and the cash account's row together.
    EXPECT_TRUE(j.loeschen(2024000000).isRefused()) << "an opening balance needs its account";
    ASSERT_TRUE(j.loeschen(2024000000, "1000").ok());
    // Deleting stamps LoeDat and leaves the row in the table. The balances below skip such rows,
    // which brings 1000 to zero while 1200 keeps its -1000.00.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE LoeDat IS NOT NULL"), 1);
    EXPECT_EQ(j.saldo("1200", {}, {}), d("-1000.00"));
    EXPECT_EQ(j.saldo("1000", {}, {}), Decimal(0, 2));
}

TEST_F(Buchhaltung, AClosedPeriodRefusesEveryChangeButTheSettlingOfItsOpenItems) {
    Journal j(dm());
    Buchung b;
    ASSERT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("119.00"), konten_, b).ok());
    const Gebucht g = j.buchen(b);
    const QDateTime stempel(QDate(2024, 4, 1), QTime(9, 30));
    const core::WriteResult abschluss = j.periodeAbschliessen(QDate(2024, 3, 1), QDate(2024, 3, 31), stempel);
    ASSERT_TRUE(abschluss.ok());
    // key carries the number of rows stamped, here the three of the incoming invoice.
    EXPECT_EQ(abschluss.key, 3);

    EXPECT_EQ(j.stornieren(g.referenzNr, QDate(2024, 4, 2)).message, kPeriodeAbgeschlossen);
    EXPECT_EQ(j.loeschen(g.referenzNr).message, kPeriodeAbgeschlossen);
    // the payable is paid in the open period: new rows there, the closed rows keep all but the settlement mark
    EXPECT_TRUE(j.gegenbuchen({g.referenzNr, QDate(2024, 3, 31), {}, "Zahlung", "1200", d("119.00"), false}, konten_)
                    .message.startsWith(kPeriodeAbgeschlossen));
    // The same payment as the one just refused, only dated 2 April instead of 31 March. The date
    // of the payment decides, not that of the item it settles.
    const Gebucht zahlung = j.gegenbuchen({g.referenzNr, QDate(2024, 4, 2), {}, "Zahlung", "1200", d("119.00"), false}, konten_);
    ASSERT_TRUE(zahlung.ok()) << zahlung.message.toStdString();
    EXPECT_EQ(zahlung.zeilen, 2);
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE BuchKZ='P'").toString(), "J");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE Periodenabschl IS NOT NULL"), 3);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE Periodenabschl IS NULL AND BDat>=? AND BDat<?", {QStringLiteral("2024-04-02"), QStringLiteral("2024-04-03")}), 2);
    // Settling changes ErlKz on a closed row; the closing stamp on that row has to stay the one
    // given to periodeAbschliessen.
    EXPECT_EQ(conn().first("SELECT Periodenabschl FROM VAKO065 WHERE BuchKZ='P'")->dateTime("Periodenabschl"), stempel);
    EXPECT_TRUE(j.saldoReferenz(g.referenzNr, "1600").isZero());
    EXPECT_TRUE(j.summeReferenz(g.referenzNr).isZero());
    EXPECT_EQ(j.stornieren(g.referenzNr, QDate(2024, 4, 2)).message, kPeriodeAbgeschlossen) << "still not cancelled once settled";
    Buchung neu = b;
    // The two days on either side of the limit: 31 March is the last closed day and is refused, 1
    // April is open again.
    neu.belegDatum = QDate(2024, 3, 31);
    EXPECT_TRUE(j.buchen(neu).message.startsWith(kPeriodeAbgeschlossen));
    neu.belegDatum = QDate(2024, 4, 1);
    EXPECT_TRUE(j.buchen(neu).ok());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE ErlKz='S' OR LoeDat IS NOT NULL"), 0);
}

TEST_F(Buchhaltung, BalanceOfAnAccountForAPeriodIsExact) {
    Journal j(dm());
    // many small amounts whose double sum drifts
    for (int i = 0; i < 30; ++i) {
        Vorgang v = eingangsrechnung("0.10");
        v.satz = Decimal(0, 2);
        // 30 bookings on the 10th of each month in turn: January to June get three each, July to
        // December two. Up to 10 March that is 9 times 0.10, which also shows that the last day
        // counts, and December holds 0.20.
        v.belegDatum = QDate(2024, 1 + i % 12, 10);
        Buchung b;
        ASSERT_TRUE(vorgangsBuchung(dm(), v, konten_, b).ok());
        ASSERT_TRUE(j.buchen(b).ok());
    }
    EXPECT_EQ(j.saldo("4000", {}, {}), d("-3.00"));
    EXPECT_EQ(j.saldo("4000", QDate(2024, 1, 1), QDate(2024, 3, 10)), d("-0.90"));
    EXPECT_EQ(j.saldo("1600", QDate(2024, 12, 1), QDate(2024, 12, 31)), d("0.20"));
}

TEST_F(Buchhaltung, ABusinessUnitBooksAndNumbersInItsOwnJournal) {
    db::Resolver res(conn());
    const QString betrieb = uniqueName("VAKO");
    res.createDatabase(betrieb);
    // The business unit's database gets nothing but a journal table. What is not kept per unit,
    // such as accounts and invoices, has to come from the connected database.
    db::createTable(conn(), *core::vakoTable("VAKO065"), res.inDatabase(betrieb, "VAKO065"));
    Buchung b;
    ASSERT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("119.00"), konten_, b).ok());
    ASSERT_TRUE(Journal(dm()).buchen(b).ok());   // the connected database's journal
    // From here on a new Journal without a table name works on the unit's table. The one built a
    // line earlier still wrote to the connected database.
    dm().GlAktDBName = betrieb;
    Journal j(dm());
    EXPECT_EQ(j.tabelle(), res.inDatabase(betrieb, "VAKO065"));
    const Gebucht g = j.buchen(b);
    ASSERT_TRUE(g.ok()) << g.message.toStdString();
    EXPECT_EQ(g.referenzNr, 2024000001) << "counted in the business unit's journal";
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + j.tabelle()).toInt(), 3);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065"), 3);
    EXPECT_EQ(j.saldo("4000", {}, {}), d("-100.00"));
    EXPECT_EQ(KontenVw(dm()).Verwendungsnachweis_KontoNr("4000"), 2) << "both journals name the account";
    // invoices stay in the connected database with their numbers and postings
    Rechnungen re(dm());
    // GlAktDBName still names the business unit, yet the invoice gets 2024000002, the number after
    // the transaction booked first in the connected database.
    const RechnungGebucht r = re.rechnungBuchen(beleg({pos("10.00", 19)}), konten_);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.referenzNr, 2024000002);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=?", {2024000002}), 3);
}

// An invoice shown before midnight and booked after it: every posting carries the invoice date printed on
// the document, also at the turn of the year (its VAT belongs to December).
TEST_F(Buchhaltung, EveryPostingOfAnInvoiceCarriesTheInvoiceDate) {
    // gebucht lies one minute after midnight on the following day. In the second case that is
    // already 2025, so taking the booking time for the date or for the numbers would put the
    // invoice into the wrong year.
    const struct {
        QDate datum;
        QDateTime gebucht;
    } faelle[] = {{QDate(2024, 12, 12), QDateTime(QDate(2024, 12, 13), QTime(0, 1))},
                  {QDate(2024, 12, 31), QDateTime(QDate(2025, 1, 1), QTime(0, 1))}};
    Rechnungen re(dm());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datum.toString(Qt::ISODate).toStdString());
        Beleg b = beleg({pos("100.00", 19), pos("50.00", 7)}, f.datum);
        b.gebucht = f.gebucht;
        const RechnungGebucht r = re.rechnungBuchen(b, konten_);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        // A reference number is the year times kJahrBand plus a running number, so the division
        // gives back the year it was drawn for.
        EXPECT_EQ(r.referenzNr / kJahrBand, f.datum.year());
        const db::Rows zeilen = conn().select("SELECT BDat FROM VAKO065 WHERE ReferenzNr=?", {r.referenzNr});
        ASSERT_EQ(zeilen.size(), 5);
        for (const db::Row& z : zeilen) EXPECT_EQ(z.date("BDat"), f.datum);
        EXPECT_EQ(conn().first("SELECT ReDat FROM VAKO062 WHERE ReferenzNr=?", {r.referenzNr})->date("ReDat"), f.datum);
    }
}

// ---- several workstations ---------------------------------------------------------------------------

using testsupport::ZweiterArbeitsplatz;

// Runs one action on the item for either side of a race. j must belong to ws, because aendern is
// given both. tag matters only for cancelling and paying; a change takes its dates from
// p.neuesDatum, and describing or deleting has no date.
core::WriteResult eingreifen(core::TDataModule01& ws, Journal& j, Handlung e, const Posten& p, const QDate& tag) {
    switch (e) {
    case Handlung::Storno: return j.stornieren(p.ref, tag);
    case Handlung::Zahlung:
        return j.gegenbuchen({p.ref, tag, {}, "Zahlung", "1200", d("119.00"), false}, BuchParameter(ws).konten());
    case Handlung::Aenderung: return aendern(ws, j, p.ref, p.neuesDatum);
    case Handlung::Text: return j.beschreiben(p.ref, {{p.primaerZeile, "ER-78", "Holz, neu beschrieben"}});
    case Handlung::Loeschen: return j.loeschen(p.ref);
    }
    return core::WriteResult::failed(QStringLiteral("unbekannt"));
}

// Two workstations pay one open item at once. The second starts its counter-booking while the first has
// written its rows and not yet committed; on PostgreSQL the first commits only once the second waits for a
// lock. The second must then see the item settled, whatever it read before.
TEST_F(Buchhaltung, TwoWorkstationsSettlingOneItemPayItOnce) {
    constexpr int kRunden = 5;
    const db::ConnectionParams params = conn().params();
    const auto a = testsupport::workstation(params, "A");
    ASSERT_TRUE(a);
    Journal erster(*a);
    const StandardKonten k = BuchParameter(*a).konten();
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        Buchung b;
        ASSERT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("4108.61"), konten_, b).ok());
        const Gebucht offen = Journal(dm()).buchen(b);
        ASSERT_TRUE(offen.ok());
        const Gegenbuchung zahlung{offen.referenzNr, QDate(2024, 3, 20), {}, "Zahlung", "1200", d("4108.61"), false};

        // The second workstation has its own connection and builds its own Journal, so nothing the
        // first has read is shared with it. The action runs once starte() is called, and ende()
        // hands back its result.
        ZweiterArbeitsplatz zweiter(conn(), params, [&](core::TDataModule01& ws) -> core::WriteResult {
            return Journal(ws).gegenbuchen(zahlung, BuchParameter(ws).konten());
        });
        // The hook fires after the first payment row, when the item is being settled but the
        // second cannot see it yet. That is the moment in which a plain check of the open item
        // would let both payments through.
        erster.nachZeile = [&](int zeile) {
            if (zeile == 1) zweiter.starte();
        };
        const Gebucht erste = erster.gegenbuchen(zahlung, k);
        // erster is used again in the next round, while the hook refers to this round's zweiter.
        // It is cleared before the first assertion, so a failure cannot leave it behind either.
        erster.nachZeile = nullptr;
        const core::WriteResult zweite = zweiter.ende();
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
        EXPECT_TRUE(zweite.message.contains("bereits erledigt")) << zweite.message.toStdString();
        // paid once: two payment rows, the payable closed, the item settled
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=?", {offen.referenzNr}), 5);
        const Journal j(dm());
        EXPECT_TRUE(j.saldoReferenz(offen.referenzNr, "1600").isZero()) << j.saldoReferenz(offen.referenzNr, "1600").toString().toStdString();
        EXPECT_TRUE(j.summeReferenz(offen.referenzNr).isZero());
    }
    // All rounds together: 5 times 4108.61 is 20543.05 on the bank account. A payment booked twice
    // in some round would show here as well.
    EXPECT_EQ(Journal(dm()).saldo("1200", {}, {}), d("4108.61") * Decimal::fromInt(kRunden));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE BuchKZ='P' AND ErlKz<>'J'"), 0);
    a->connection->close();
}

// A period is closed on one workstation while another books into it. The second starts once the first
// has written and not committed; on PostgreSQL the first commits only once the second waits for a lock.
// Either the closing comes first and the booking is refused, or the booking comes first and the closing
// stamps its rows: never a row dated in a closed period without the stamp.
struct AbschlussFall {
    const char* name;
    bool abschlussZuerst;
    bool rechnung;   // the invoice's booking (numbers drawn with the invoice's), else a booking of the entry form
};

// gtest calls this to show the parameter in its messages; without it the struct would be printed
// as raw bytes.
void PrintTo(const AbschlussFall& f, std::ostream* os) { *os << f.name; }

class AbschlussWettlauf : public Buchhaltung, public ::testing::WithParamInterface<AbschlussFall> {};

TEST_P(AbschlussWettlauf, NoRowOfAClosedPeriodGoesWithoutTheStamp) {
    constexpr int kRunden = 3;
    const AbschlussFall fall = GetParam();
    const db::ConnectionParams params = conn().params();
    const auto a = testsupport::workstation(params, "A");
    ASSERT_TRUE(a);
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        // Each round takes a month of its own, as the one before is closed by then. Round 1 runs
        // from 1 to 29 February 2024, with the new booking on the 15th.
        const QDate von(2024, runde + 1, 1), bis = von.addMonths(1).addDays(-1), tag = von.addDays(14);
        // Taken anew each round. A refused invoice must leave this count unchanged, or a document
        // would exist whose postings were turned away.
        const int rechnungenVorher = anzahl("SELECT COUNT(*) FROM VAKO062");
        // a transaction of the month exists already: the closing has rows to stamp
        Buchung alt;
        ASSERT_TRUE(vorgangsBuchung(dm(), eingangsrechnung("59.50"), konten_, alt).ok());
        alt.belegDatum = von;
        ASSERT_TRUE(Journal(dm()).buchen(alt).ok());

        // Books on whichever workstation it is given, so one lambda serves as first and as second.
        // Only the first gets a hook; the second passes an empty one. Either way three rows are
        // written.
        const auto buchen = [&](core::TDataModule01& ws, const std::function<void(int)>& nachZeile) -> core::WriteResult {
            if (fall.rechnung) {
                Rechnungen re(ws);
                re.journal().nachZeile = nachZeile;
                Beleg b = beleg({pos("100.00", 19)}, tag);
                return re.rechnungBuchen(b, BuchParameter(ws).konten());
            }
            Buchung b;
            EXPECT_TRUE(vorgangsBuchung(ws, eingangsrechnung("119.00"), konten_, b).ok());
            b.belegDatum = tag;
            Journal j(ws);
            j.nachZeile = nachZeile;
            return j.buchen(b);
        };
        const auto abschliessen = [&](core::TDataModule01& ws) { return Journal(ws, "VAKO065").periodeAbschliessen(von, bis); };

        ZweiterArbeitsplatz zweiter(conn(), params, [&](core::TDataModule01& ws) {
            return fall.abschlussZuerst ? buchen(ws, {}) : abschliessen(ws);
        });
        core::WriteResult erste;
        if (fall.abschlussZuerst) {
            // The closing has no nachZeile, so it is caught through the global haltepunkt, by the
            // name of the step that follows the stamping. The booking in the other branch uses its
            // own row hook.
            core::haltepunkt = [&](const char* schritt) {
                if (QByteArray(schritt) == "abschluss.nachStempel") zweiter.starte();
            };
            erste = abschliessen(*a);
        } else {
            erste = buchen(*a, [&](int zeile) {
                if (zeile == 1) zweiter.starte();
            });
        }
        const core::WriteResult zweite = zweiter.ende();
        // Cleared only after ende(), when the second is done, and before the first assertion: a
        // failing ASSERT returns from the test at once and would leave the global hook referring
        // to a dead zweiter.
        core::haltepunkt = nullptr;
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        if (fall.abschlussZuerst) {
            EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
            EXPECT_TRUE(zweite.message.startsWith(kPeriodeAbgeschlossen)) << zweite.message.toStdString();
            EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), rechnungenVorher) << "no invoice without its postings";
        } else {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        }
        // BDat can carry a time of day, so the range ends before the day after the period instead
        // of at the last day itself; a row stamped at 08:00 on the 31st still counts.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE BDat >= ? AND BDat < ? AND Periodenabschl IS NULL",
                                {von, bis.addDays(1)}).toInt(),
                  0);
        // The earlier transaction has three rows. If the booking came first its own three are
        // added, if the closing came first it was refused. This keeps the check for unstamped rows
        // from passing on an empty month.
        EXPECT_GE(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE BDat >= ? AND BDat < ?", {von, bis.addDays(1)}).toInt(),
                  fall.abschlussZuerst ? 3 : 6);
    }
    a->connection->close();
}

// The names become part of the test names, so gtest needs them unique and made of letters, digits
// and underscores only.
INSTANTIATE_TEST_SUITE_P(Faelle, AbschlussWettlauf,
                         ::testing::Values(AbschlussFall{"AbschlussDannBuchung", true, false},
                                           AbschlussFall{"AbschlussDannRechnung", true, true},
                                           AbschlussFall{"BuchungDannAbschluss", false, false},
                                           AbschlussFall{"RechnungDannAbschluss", false, true}),
                         [](const ::testing::TestParamInfo<AbschlussFall>& i) { return std::string(i.param.name); });

TEST_F(Buchhaltung, EightWorkstationsInvoiceWithoutDuplicateNumbers) {
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "several connections write on PostgreSQL";
    constexpr int kPlaetze = 8, kRechnungen = 5;
    const db::ConnectionParams params = conn().params();
    testsupport::zeilenDa(conn(), "VAKO001", {7});   // the customer of every invoice
    // Counted from all threads at once, hence atomic. The failures are judged after the threads
    // have been joined.
    std::atomic<int> fehler{0};
    std::vector<std::thread> threads;
    for (int p = 0; p < kPlaetze; ++p)
        threads.emplace_back([&] {
            const auto ap = testsupport::workstation(params);
            if (!ap) {
                ++fehler;
                return;
            }
            // Each workstation gets its rates by hand here, in the slots the invoice uses. 19 and
            // 7 have to be among them for the sums of the positions below.
            ap->GlMWSt1 = 19;
            ap->GlMWSt2 = 7;
            ap->GlMWSt1C = 16;
            ap->GlMWSt2C = 5;
            const StandardKonten k = BuchParameter(*ap).konten();
            Rechnungen re(*ap);
            for (int i = 0; i < kRechnungen; ++i) {
                Beleg b;
                b.lfdNr001 = 7;
                b.datum = QDate(2024, 5, 2);
                berechneSummen(mwstSaetze(*ap), {pos("10.00", 19), pos("5.00", 7)}, b.summen);
                const RechnungGebucht r = re.rechnungBuchen(b, k);
                if (!r.ok()) ++fehler;
            }
            ap->connection->close();
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(fehler, 0);
    constexpr int kAlle = kPlaetze * kRechnungen;
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062"), kAlle);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT ReNr) FROM VAKO062"), kAlle);
    // 40 different numbers of which the highest is 40 leave no gap when counting starts at 1, so
    // no booking used up a number in vain.
    EXPECT_EQ(anzahl("SELECT MAX(ReNr) FROM VAKO062"), kAlle);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT ReferenzNr) FROM VAKO065"), kAlle);
    // Five rows per invoice, the receivable plus revenue and tax for each of the two rates: 200
    // rows, and as many different journal numbers.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065"), kAlle * 5);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT JournalNr) FROM VAKO065"), kAlle * 5);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO062 r WHERE NOT EXISTS (SELECT 1 FROM VAKO065 j WHERE j.ReferenzNr=r.ReferenzNr)"), 0);
}

} // namespace

namespace {

// Two workstations change one open item at once, each round forced into one interleaving. The second
// starts at a step of the first: `kNummern`, once the first holds its numbers and the closing lock but none
// of the item's rows (where two writers that lock in different orders would end in a deadlock), or
// `kGesperrt`, once the first holds every lock and has read the item. On PostgreSQL the first goes on only
// once the second waits for a lock. Every writer takes the journal's number and closing locks before the
// item's rows and reads the rows once they are locked, so the second waits for the first's commit and then
// sees the item as the first left it: refused for the real reason, or done on every row the item has by
// then. The outcome is always that of one serial order: each transaction balances and none stays deleted
// in part.
constexpr const char* kNummern = "journal.nummern";
constexpr const char* kGesperrt = "journal.gesperrt";

struct FolgeFall {
    const char* name;
    Handlung erster, zweiter;
    // Read only when the second cancels or pays. The first acts on 20 March 2024, so the cases of
    // January 2025 put the two into different years.
    QDate tagZweiter;
    const char* start;   // the first's step at which the second starts
    const char* grund;   // the second's refusal; nullptr: done
    // The change made by one round, as text with two decimals. "0.00" means that nothing was paid
    // or that the payment was taken back with the item.
    const char* bank;    // what the bank account holds of the round's item afterwards
};

void PrintTo(const FolgeFall& f, std::ostream* os) { *os << f.name; }

class SperrFolge : public Buchhaltung, public ::testing::WithParamInterface<FolgeFall> {
protected:
    // the live rows of the transaction on one account, in cents
    qint64 lebend(qint64 ref, const char* konto) {
        // The amounts are summed as whole cents so that the comparison with 0 is exact whatever
        // number type the database uses. If all rows are deleted SUM has nothing to add and gives
        // NULL, which COALESCE turns into 0.
        return conn().scalar("SELECT COALESCE(SUM(CAST(ROUND(Betrag*100) AS INTEGER)), 0) FROM VAKO065 WHERE ReferenzNr=? AND VKonto=? AND LoeDat IS NULL",
                             {ref, konto}).toLongLong();
    }
};

TEST_P(SperrFolge, TheSecondWaitsAndIsToldWhy) {
    constexpr int kRunden = 3;
    const FolgeFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    Journal erster(*a);
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        const Posten p = posten(QDate(2024, 3, 6));
        // The bank account keeps what earlier rounds left on it, up to 119.00 each, so only the
        // difference to this balance belongs to the round's item.
        const Decimal bankVorher = Journal(dm()).saldo("1200", {}, {});
        ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](core::TDataModule01& ws) {
            Journal j(ws);
            return eingreifen(ws, j, fall.zweiter, p, fall.tagZweiter);
        });
        core::haltepunkt = [&](const char* schritt) {
            // QByteArray compares the text of the step name; two const char pointers would be
            // compared by address.
            if (QByteArray(schritt) == fall.start) zweiter.starte();
        };
        const core::WriteResult erste = eingreifen(*a, erster, fall.erster, p, QDate(2024, 3, 20));
        const core::WriteResult zweite = zweiter.ende();
        core::haltepunkt = nullptr;
        // If the step were never reached, the second would not have run beside the first and the
        // outcome would prove nothing. This catches a step that was renamed or left out.
        ASSERT_TRUE(zweiter.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        if (fall.grund) {
            EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
            EXPECT_TRUE(zweite.message.contains(QString::fromUtf8(fall.grund))) << zweite.message.toStdString();
        } else {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        }
        EXPECT_EQ(lebend(p.ref, "1600"), 0) << "the open item is settled, cancelled or deleted whole";
        // A cancellation after the payment reverses the payment rows too, 119.00 - 119.00. After a
        // payment followed by a change the money is still on the bank account, which is why that
        // case alone expects 119.00.
        EXPECT_EQ((Journal(dm()).saldo("1200", {}, {}) - bankVorher).toString().toStdString(), fall.bank);
        EXPECT_EQ(anzahl(testsupport::testaufbau("SELECT COUNT(*) FROM (SELECT ReferenzNr FROM VAKO065 WHERE LoeDat IS NULL GROUP BY ReferenzNr "
                         "HAVING SUM(CAST(ROUND(Betrag*100) AS INTEGER)) <> 0) t")),
                  0)
            << "every transaction balances";
        // COUNT(LoeDat) skips NULL and so counts the deleted rows only. More than none but fewer
        // than all means that a row was written to the transaction while it was being deleted.
        EXPECT_EQ(anzahl(testsupport::testaufbau("SELECT COUNT(*) FROM (SELECT ReferenzNr FROM VAKO065 GROUP BY ReferenzNr "
                         "HAVING COUNT(LoeDat) > 0 AND COUNT(LoeDat) < COUNT(*)) t")),
                  0)
            << "no transaction is deleted in part";
        if (fall.erster == Handlung::Loeschen) {
            // LoeKenn holds the sign of the workstation that deleted, A for the first. When both
            // delete, this shows that the refused second did not stamp the rows over again.
            EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=? AND LoeKenn='A'", {p.ref}), 3) << "deleted by the first";
        }
    }
    a->connection->close();
}

// A deletion in second place goes through after a payment, a cancellation or a change, as it takes
// whatever rows the item has by then. After a deletion the other actions tried here are refused, a
// second deletion among them.
INSTANTIATE_TEST_SUITE_P(
    Faelle, SperrFolge,
    ::testing::Values(FolgeFall{"StornoDannZahlung", Handlung::Storno, Handlung::Zahlung, QDate(2024, 3, 21), kNummern, "ist storniert", "0.00"},
                      FolgeFall{"StornoDannZahlungImFolgejahr", Handlung::Storno, Handlung::Zahlung, QDate(2025, 1, 10), kGesperrt, "ist storniert", "0.00"},
                      FolgeFall{"AenderungDannZahlung", Handlung::Aenderung, Handlung::Zahlung, QDate(2024, 3, 21), kNummern, "ist storniert", "0.00"},
                      FolgeFall{"StornoDannText", Handlung::Storno, Handlung::Text, QDate(2024, 3, 21), kGesperrt, "ist storniert", "0.00"},
                      FolgeFall{"ZahlungDannStorno", Handlung::Zahlung, Handlung::Storno, QDate(2024, 3, 21), kNummern, nullptr, "0.00"},
                      FolgeFall{"ZahlungDannStornoImFolgejahr", Handlung::Zahlung, Handlung::Storno, QDate(2025, 1, 10), kGesperrt, nullptr, "0.00"},
                      FolgeFall{"ZahlungDannAenderung", Handlung::Zahlung, Handlung::Aenderung, QDate(2024, 3, 21), kNummern, nullptr, "119.00"},
                      // a deletion shares no number with them: it waits for their rows
                      FolgeFall{"ZahlungDannLoeschen", Handlung::Zahlung, Handlung::Loeschen, QDate(2024, 3, 21), kGesperrt, nullptr, "0.00"},
                      FolgeFall{"StornoDannLoeschen", Handlung::Storno, Handlung::Loeschen, QDate(2024, 3, 21), kGesperrt, nullptr, "0.00"},
                      FolgeFall{"AenderungDannLoeschen", Handlung::Aenderung, Handlung::Loeschen, QDate(2024, 3, 21), kGesperrt, nullptr, "0.00"},
                      FolgeFall{"LoeschenDannZahlung", Handlung::Loeschen, Handlung::Zahlung, QDate(2024, 3, 21), kGesperrt, "ist gelöscht", "0.00"},
                      FolgeFall{"LoeschenDannStorno", Handlung::Loeschen, Handlung::Storno, QDate(2024, 3, 21), kGesperrt, "ist gelöscht", "0.00"},
                      FolgeFall{"LoeschenDannAenderung", Handlung::Loeschen, Handlung::Aenderung, QDate(2024, 3, 21), kGesperrt, "ist gelöscht", "0.00"},
                      FolgeFall{"LoeschenDannLoeschen", Handlung::Loeschen, Handlung::Loeschen, QDate(2024, 3, 21), kGesperrt, "ist gelöscht", "0.00"}),
    [](const ::testing::TestParamInfo<FolgeFall>& i) { return std::string(i.param.name); });

// A period closing on one workstation against a change of an item of that period on another, in both
// orders. Closing first (the second starts once the closing holds its lock and has stamped nothing yet, so a
// change that locked the item's rows before the closing lock would end in a deadlock with the stamping): the
// change waits and is refused, but a payment in the open period settles the item. Change first (the closing starts once the change has
// taken its locks and read the item): the closing waits and stamps every row of the period, the change's
// own included. Each of the four writers takes the closing lock for this; without it the first order lets
// a change into the closed period and the second ends in a deadlock or leaves rows unstamped.
struct AbschlussEingriffFall {
    const char* name;
    Handlung handlung;
    // Not the same as abgelehnt: when the closing comes first, a payment dated after the period is
    // still accepted, while cancelling, deleting and describing are turned away.
    bool abschlussZuerst;
    bool abgelehnt;   // the change is refused as in a closed period
};

void PrintTo(const AbschlussEingriffFall& f, std::ostream* os) { *os << f.name; }

class AbschlussGegenEingriff : public Buchhaltung, public ::testing::WithParamInterface<AbschlussEingriffFall> {};

TEST_P(AbschlussGegenEingriff, TheClosingAndTheChangeTakeTurns) {
    constexpr int kRunden = 3;
    const AbschlussEingriffFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        const QDate von(2024, runde + 1, 1), bis = von.addMonths(1).addDays(-1);
        // The item lies on the 6th of the month being closed. When the closing comes first the
        // action is dated two days after its end, 2 February in round 0, so a refusal is due to
        // the item's closed rows and not to the action's own date.
        const Posten p = posten(von.addDays(5));
        // closing first: the change is dated after the period, else inside it
        const QDate tag = fall.abschlussZuerst ? bis.addDays(2) : von.addDays(19);
        const auto abschliessen = [&](core::TDataModule01& ws) { return Journal(ws).periodeAbschliessen(von, bis); };
        const auto eingriff = [&](core::TDataModule01& ws) {
            Journal j(ws);
            return eingreifen(ws, j, fall.handlung, p, tag);
        };
        // The two lambdas have different types, which the conditional operator cannot bring
        // together by itself; wrapping both in std::function gives it one common type.
        ZweiterArbeitsplatz zweiter(conn(), conn().params(), fall.abschlussZuerst ? std::function(eingriff) : std::function(abschliessen));
        const QByteArray halt = fall.abschlussZuerst ? "abschluss.gesperrt" : "journal.gesperrt";
        core::haltepunkt = [&](const char* schritt) {
            if (halt == schritt) zweiter.starte();
        };
        const core::WriteResult erste = fall.abschlussZuerst ? abschliessen(*a) : eingriff(*a);
        const core::WriteResult zweite = zweiter.ende();
        core::haltepunkt = nullptr;
        ASSERT_TRUE(zweiter.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        if (fall.abgelehnt) {
            EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
            EXPECT_TRUE(zweite.message.startsWith(kPeriodeAbgeschlossen)) << zweite.message.toStdString();
        } else {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        }
        // Deleted rows are not left out of this count, so a transaction deleted just before the
        // closing must carry the stamp as well. Rows of a payment made after the period lie
        // outside the range.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE BDat >= ? AND BDat < ? AND Periodenabschl IS NULL",
                                {von, bis.addDays(1)}).toInt(),
                  0);
        if (fall.abgelehnt) {
            // One trace for each action that can be refused: S from a cancellation, LoeDat from a
            // deletion and voucher number ER-78 from a new description. None of the item's rows
            // may show any of them.
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=? AND (ErlKz='S' OR LoeDat IS NOT NULL OR BelegNr=?)",{p.ref, QStringLiteral("ER-78")}).toInt(),
                      0)
                << "the closed item is as it was";
        }
    }
    a->connection->close();
}

INSTANTIATE_TEST_SUITE_P(
    Faelle, AbschlussGegenEingriff,
    ::testing::Values(AbschlussEingriffFall{"AbschlussDannStorno", Handlung::Storno, true, true},
                      AbschlussEingriffFall{"AbschlussDannLoeschen", Handlung::Loeschen, true, true},
                      AbschlussEingriffFall{"AbschlussDannText", Handlung::Text, true, true},
                      AbschlussEingriffFall{"AbschlussDannZahlung", Handlung::Zahlung, true, false},
                      AbschlussEingriffFall{"StornoDannAbschluss", Handlung::Storno, false, false},
                      AbschlussEingriffFall{"LoeschenDannAbschluss", Handlung::Loeschen, false, false},
                      AbschlussEingriffFall{"TextDannAbschluss", Handlung::Text, false, false},
                      AbschlussEingriffFall{"ZahlungDannAbschluss", Handlung::Zahlung, false, false}),
    [](const ::testing::TestParamInfo<AbschlussEingriffFall>& i) { return std::string(i.param.name); });

} // namespace
