/*
 * Books a small set of transactions into a test database and checks the accounting lists computed
 * from them, both as figures and as printed pages. SetUp writes through Journal; the tests then
 * read back through the list functions, passing journal_ as the table and a date range, and
 * compare with figures worked out by hand. The VAT pre-return takes the totals list as its input
 * and the layouts take finished lists, so an error in the totals also shows further on. Amounts
 * carry their side as a sign: debit negative, credit positive. Where a test needs undisturbed
 * figures, it books into a month that SetUp leaves empty.
 */
#include "accounting/BuchJournal.h"
#include "accounting/BuchListen.h"
#include "core/Record.h"
#include "accounting/BuchPar.h"
#include "accounting/Journal.h"
#include "Kontenplan.h"
#include "accounting/Buchen.h"
#include "report/Abstand.h"
#include "report/Layout.h"
#include "report/Output.h"
#include "report/Report.h"
#include "report/PdfProbe.h"
#include "report/PdfText.h"
#include "support/VakoDb.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using namespace accounting;
using platform::Decimal;

namespace {

// The result is dereferenced at once, so s has to be a plain decimal with a point, as in
// "-1166.20"; the printed texts further down use the German comma instead.
Decimal dz(const char* s) { return *Decimal::fromString(QString::fromLatin1(s)); }

// vk is the account the line posts on, gk the counter-account. The sign of betrag picks the side:
// zl("1400", "8400", "-1190.00") lands in the debit column of 1400, and the lines of one
// transaction add up to zero (-1190.00 + 1000.00 + 190.00). bDat stays an empty QVariant unless a
// line needs a date and time of its own.
Buchungszeile zl(const char* vk, const char* gk, const char* betrag, QVariant bDat = {}) {
    Buchungszeile z;
    z.vKonto = vk;
    z.gKonto = gk;
    z.betrag = dz(betrag);
    z.vorgang = QStringLiteral("Vorgang ") + vk;
    z.bDat = bDat;
    return z;
}

// A month of postings worked out by hand: invoices at 19 %, 7 % and the 2020 rates, a payment with
// discount, a purchase, a cancelled and a deleted transaction, opening balances and postings outside.
class BuchListen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A failed ASSERT in the base SetUp only returns from that function, so the failure is
        // looked up here; without this line the postings would run against a database that was not
        // set up.
        if (HasFatalFailure()) return;
        testkonten::legeAn(dm());
        konten_ = testkonten::speichereParameter(dm());
        dm().DBName = "VAKO_001";
        Journal j(dm());
        // Name of the table the journal writes to; the tests hand it to the list functions and
        // splice it into their own SQL.
        journal_ = j.tabelle();
        ASSERT_TRUE(j.anfangsbestand("1200", 2024, dz("1000.00"), "AB", "AB Bank").ok());
        ASSERT_TRUE(j.anfangsbestand("1400", 2024, dz("250.00"), "AB", "AB Ford").ok());
        ASSERT_TRUE(j.anfangsbestand("1000", 2024, dz("300.00"), "AB", "AB Kasse").ok());
        // 1190.00 gross is 1000.00 net plus 190.00 VAT at 19 %. The reference number is kept
        // because the payment is added to this transaction below and several tests look it up by
        // number.
        t1_ = buche(QDate(2024, 3, 5), {zl("1400", "8400", "-1190.00"), zl("8400", "1400", "1000.00"), zl("1776", "1400", "190.00")});
        t2_ = buche(QDate(2024, 3, 10), {zl("1400", "8300", "-107.00"), zl("8300", "1400", "100.00"), zl("1771", "1400", "7.00")});
        // the payment with discount settles the invoice within its transaction
        Buchung zahlung;
        zahlung.belegDatum = QDate(2024, 3, 20);
        // The bank receives 1190.00 less 2 % discount, 1166.20. The discount of 23.80 is split
        // into 20.00 net on 8736 and 3.80 VAT taken back on 1776. The fourth line credits 1400
        // with the full 1190.00, so the receivable is settled although less money came in.
        zahlung.zeilen = {zl("1200", "1400", "-1166.20"), zl("8736", "1400", "-20.00"), zl("1776", "1400", "-3.80"), zl("1400", "1200", "1190.00")};
        ASSERT_TRUE(j.ergaenzen(t1_, zahlung).ok());
        t4_ = buche(QDate(2024, 3, 15), {zl("4000", "1600", "-500.00"), zl("1576", "1600", "-95.00"), zl("1600", "4000", "595.00")});
        // 23:30 on the last day tells a whole-day bound from one cut at midnight: a period ending
        // at 00:00 on 31 March would lose these five lines.
        const QDateTime spaet(QDate(2024, 3, 31), QTime(23, 30));
        // One invoice with two rates: 100.00 net with 16.00 VAT and 100.00 net with 5.00 VAT,
        // together 221.00. Its number is not kept, yet the open items test reaches it by counting
        // on from t2_, so the order of the bookings here matters.
        buche(QDate(2024, 3, 31), {zl("1400", "8410", "-221.00", spaet), zl("8410", "1400", "100.00", spaet), zl("1775", "1400", "16.00", spaet),
                                   zl("8310", "1400", "100.00", spaet), zl("1773", "1400", "5.00", spaet)});
        // Cancelling keeps the two lines in the journal and adds a reversal. The control list
        // shows all four rows as cancelled, while the totals have to skip them.
        const qint64 storno = buche(QDate(2024, 3, 12), {zl("1400", "8400", "-50.00"), zl("8400", "1400", "50.00")});
        ASSERT_TRUE(j.stornieren(storno, QDate(2024, 3, 12)).ok());
        const qint64 geloescht = buche(QDate(2024, 3, 13), {zl("1400", "8400", "-70.00"), zl("8400", "1400", "70.00")});
        ASSERT_TRUE(j.loeschen(geloescht).ok());
        // The last two bookings lie one day outside March on either side (29 February exists in
        // 2024), so a period bound that is off by a day changes the March totals at once.
        buche(QDate(2024, 4, 1), {zl("1400", "8400", "-10.00"), zl("8400", "1400", "10.00")});
        buche(QDate(2024, 2, 29), {zl("1200", "8400", "-5.00"), zl("8400", "1200", "5.00")});
    }
    // Books the lines as one transaction dated datum and returns its reference number. EXPECT is
    // used because ASSERT needs a function that returns void; after a failed booking the test goes
    // on with the number that came back.
    qint64 buche(QDate datum, QList<Buchungszeile> zeilen) {
        Buchung b;
        b.belegDatum = datum;
        b.belegNr = "B1";
        b.zeilen = zeilen;
        const Gebucht g = Journal(dm()).buchen(b);
        EXPECT_TRUE(g.ok()) << g.message.toStdString();
        return g.referenzNr;
    }
    // Both days belong to the period; the two empty account fields set no limit on the accounts.
    static ListenBereich maerz() { return {QDate(2024, 3, 1), QDate(2024, 3, 31), {}, {}}; }

    StandardKonten konten_;
    QString journal_;
    qint64 t1_ = 0, t2_ = 0, t4_ = 0;
};

// One expected row with its amounts as text for dz(): soll is zero or negative, haben zero or
// positive.
struct KontoErwartet {
    const char *konto, *soll, *haben;
};

// Compares row by row, so soll has to name the accounts in ascending order, as the list returns
// them. The size is asserted first, since a shorter list would be read past its end. That ASSERT
// leaves only this function; the calling test goes on.
void vergleiche(const SummenListe& l, const QList<KontoErwartet>& soll) {
    ASSERT_EQ(l.konten.size(), soll.size());
    // The grand totals are added up afresh from the rows, which checks that l.soll and l.haben
    // cover the listed accounts and nothing else.
    Decimal s(0, 2), h(0, 2);
    for (int i = 0; i < soll.size(); ++i) {
        SCOPED_TRACE(soll[i].konto);
        EXPECT_EQ(l.konten[i].konto, soll[i].konto);
        EXPECT_EQ(l.konten[i].soll, dz(soll[i].soll));
        EXPECT_EQ(l.konten[i].haben, dz(soll[i].haben));
        s += l.konten[i].soll;
        h += l.konten[i].haben;
    }
    EXPECT_EQ(l.soll, s);
    EXPECT_EQ(l.haben, h);
}

TEST_F(BuchListen, TotalsOfAMonthLeaveOutCancelledDeletedAndOpeningBalances) {
    // 1400 shows how a row comes about: -1190.00, -107.00 and -221.00 make the debit -1518.00, and
    // the payment alone makes the credit 1190.00. Counting the deleted 70.00 as well would turn
    // the debit into -1588.00.
    const SummenListe l = summenSalden(dm(), journal_, maerz());
    vergleiche(l, {{"1200", "-1166.20", "0"}, {"1400", "-1518.00", "1190.00"}, {"1576", "-95.00", "0"}, {"1600", "0", "595.00"},
                   {"1771", "0", "7.00"},     {"1773", "0", "5.00"},           {"1775", "0", "16.00"},  {"1776", "-3.80", "190.00"},
                   {"4000", "-500.00", "0"},  {"8300", "0", "100.00"},         {"8310", "0", "100.00"}, {"8400", "0", "1000.00"},
                   {"8410", "0", "100.00"},   {"8736", "-20.00", "0"}});
    EXPECT_EQ(l.soll, dz("-3303.00"));
    EXPECT_EQ(l.haben, dz("3303.00"));
    // Zero because each transaction counted balances in itself and has all its lines within March;
    // a period that cut T1 between invoice and payment would still balance, as both parts do so
    // separately.
    EXPECT_TRUE(l.saldo().isZero());
    EXPECT_EQ(l.konten[0].bezeichnung, "BA Bank");
    EXPECT_EQ(l.konten[3].bezeichnung, "BP Verbindlichkeiten");
}

TEST_F(BuchListen, PeriodBoundsAreWholeDaysAndAccountRangeLimits) {
    // one day holds both bounds; the posting at 23:30 belongs to it
    vergleiche(summenSalden(dm(), journal_, {QDate(2024, 3, 31), QDate(2024, 3, 31), {}, {}}),
               {{"1400", "-221.00", "0"}, {"1773", "0", "5.00"}, {"1775", "0", "16.00"}, {"8310", "0", "100.00"}, {"8410", "0", "100.00"}});
    // 8399 as the upper account shuts out 8400 and 8410, which both have postings in March.
    vergleiche(summenSalden(dm(), journal_, {QDate(2024, 3, 1), QDate(2024, 3, 31), "8000", "8399"}),
               {{"8300", "0", "100.00"}, {"8310", "0", "100.00"}});
    // an account with only its opening balance is listed with zeros
    const SummenListe q1 = summenSalden(dm(), journal_, {QDate(2024, 1, 1), QDate(2024, 3, 31), "1000", "1000"});
    vergleiche(q1, {{"1000", "0", "0"}});
}

TEST_F(BuchListen, UnknownAccountIsNamedNotFailed) {
    // The account is taken out of the chart after it was posted on. 15 March holds just the
    // purchase, so the list has 1576, 1600 and 4000, and the row without a name is the last of
    // three.
    dm().db().execute("DELETE FROM VAKO022 WHERE Konto=?", {QStringLiteral("4000")});
    const SummenListe l = summenSalden(dm(), journal_, {QDate(2024, 3, 15), QDate(2024, 3, 15), {}, {}});
    ASSERT_EQ(l.konten.size(), 3);
    EXPECT_EQ(l.konten[2].konto, "4000");
    EXPECT_EQ(l.konten[2].bezeichnung, "--> Konto nicht angelegt");
}

TEST_F(BuchListen, VatPreReturnSubtractsDiscountsAndCountsEachAccountOnce) {
    const UStVoranmeldung u = ustVoranmeldung(summenSalden(dm(), journal_, maerz()), konten_);
    // Expected figures of one rate p. skonti is the net discount as a positive number although
    // 8736 holds -20.00, while vorsteuer keeps the negative sign of the debit on 1576.
    struct Satz {
        int p;
        const char *umsatz, *skonti, *vorsteuer;
    };
    // 1576 and 8736 are the standard 19 % accounts and also fixed 16 % numbers: they count at 19 % only
    for (const Satz& s : {Satz{19, "1000.00", "20.00", "-95.00"}, Satz{7, "100.00", "0", "0"}, Satz{16, "100.00", "0", "0"},
                          Satz{5, "100.00", "0", "0"}}) {
        SCOPED_TRACE(s.p);
        const UStSatz& x = u.satz(s.p);
        EXPECT_EQ(x.umsatz, dz(s.umsatz));
        EXPECT_EQ(x.skonti, dz(s.skonti));
        EXPECT_EQ(x.vorsteuer, dz(s.vorsteuer));
    }
    EXPECT_EQ(u.satz(19).steuer, dz("186.20"));   // (1000 - 20) x 19 %
    EXPECT_EQ(u.satz(7).steuer, dz("7.00"));
    EXPECT_EQ(u.satz(16).steuer, dz("16.00"));
    EXPECT_EQ(u.satz(5).steuer, dz("5.00"));
    EXPECT_EQ(u.steuerfrei, dz("0"));
    // 1300.00 net revenue over the four rates less the 20.00 discount.
    EXPECT_EQ(u.gesamtUmsatz(), dz("1280.00"));
    // 186.20 + 7.00 + 16.00 + 5.00. The input VAT of -95.00 is added to this with its sign, which
    // leaves 119.20 to pay.
    EXPECT_EQ(u.gesamtSteuer(), dz("214.20"));
    EXPECT_EQ(u.gesamtVorsteuer(), dz("-95.00"));
    EXPECT_EQ(u.anmeldebetrag(), dz("119.20"));
}

// Tax-free invoice revenue is booked to the standard account KontoVorg0: the pre-return counts it as tax-free sales
// beside the fixed 8565.
TEST_F(BuchListen, VatPreReturnCountsTheTaxFreeRevenueAccount) {
    // May holds no other posting, so the 300.00 can only come from 8120.
    buche(QDate(2024, 5, 6), {zl("1400", "8120", "-300.00"), zl("8120", "1400", "300.00")});
    const UStVoranmeldung u = ustVoranmeldung(summenSalden(dm(), journal_, {QDate(2024, 5, 1), QDate(2024, 5, 31), {}, {}}), konten_);
    EXPECT_EQ(u.steuerfrei, dz("300.00"));
    EXPECT_EQ(u.gesamtSteuer(), dz("0"));
}

TEST_F(BuchListen, VatPreReturnOfAnEmptyPeriodIsZero) {
    const UStVoranmeldung u = ustVoranmeldung(summenSalden(dm(), journal_, {QDate(2023, 1, 1), QDate(2023, 1, 31), {}, {}}), konten_);
    EXPECT_TRUE(u.gesamtUmsatz().isZero());
    EXPECT_TRUE(u.anmeldebetrag().isZero());
    // The list of rates keeps its four entries without any posting; only the amounts drop to zero.
    EXPECT_EQ(u.saetze.size(), 4);
}

TEST_F(BuchListen, CashBasisSumsTheTransactionsThatMovedCash) {
    // February: 1200/8400 5,00; March: the invoice paid on 1200 with discount (without 1400)
    const EuerListe e = einnahmenUeberschuss(dm(), journal_, {QDate(2024, 2, 1), QDate(2024, 3, 31), {}, {}});
    QStringList ist;
    for (const EuerZeile& z : e.zeilen) ist << z.konto + " " + z.einnahmen.toString() + " " + z.ausgaben.toString();
    EXPECT_EQ(ist, QStringList({"1776 186.20 0.00", "8400 1005.00 0.00", "8736 0.00 20.00"}));
    EXPECT_EQ(e.einnahmen, dz("1191.20"));
    EXPECT_EQ(e.ausgaben, dz("20.00"));
    // Equal to the money that came in on 1200, 1166.20 + 5.00.
    EXPECT_EQ(e.ueberschuss(), dz("1171.20"));
}

TEST_F(BuchListen, AccountSheetsShowTheLinesTheirSumsAndOpeningBalance) {
    // T2 goes on in 2025: its line is marked
    Buchung weiter;
    // The added lines are dated after the range queried below, so they do not appear on the sheet;
    // they show only through fortgesetzt on T2's March line.
    weiter.belegDatum = QDate(2025, 1, 10);
    weiter.zeilen = {zl("1400", "1200", "107.00"), zl("1200", "1400", "-107.00")};
    ASSERT_TRUE(Journal(dm()).ergaenzen(t2_, weiter).ok());

    const QList<Kontenblatt> b = kontenblaetter(dm(), journal_, {QDate(2024, 1, 1), QDate(2024, 12, 31), "1200", "1400"});
    ASSERT_EQ(b.size(), 2);
    EXPECT_EQ(b[0].konto, "1200");
    EXPECT_EQ(b[0].bezeichnung, "BA Bank");
    ASSERT_EQ(b[0].zeilen.size(), 2);
    // -5.00 of 29 February and -1166.20 of 20 March. The opening balance stands apart in its own
    // field, with the debit sign, and is not part of the sum.
    EXPECT_EQ(b[0].soll, dz("-1171.20"));
    EXPECT_EQ(b[0].anfangsbestand, dz("-1000.00"));
    const Kontenblatt& f = b[1];
    EXPECT_EQ(f.konto, "1400");
    QList<std::pair<QDate, QString>> ist;
    for (const BlattZeile& z : f.zeilen) ist << std::pair{z.bDat, z.betrag.toString()};
    const QList<std::pair<QDate, QString>> soll{{QDate(2024, 3, 5), "-1190.00"},  {QDate(2024, 3, 10), "-107.00"},
                                                 {QDate(2024, 3, 20), "1190.00"}, {QDate(2024, 3, 31), "-221.00"},
                                                 {QDate(2024, 4, 1), "-10.00"}};
    EXPECT_EQ(ist, soll);
    EXPECT_EQ(f.soll, dz("-1528.00"));
    EXPECT_EQ(f.haben, dz("1190.00"));
    // -1528.00 + 1190.00; with the opening balance of -250.00 included it would be -588.00.
    EXPECT_EQ(f.saldo(), dz("-338.00"));
    EXPECT_EQ(f.anfangsbestand, dz("-250.00"));
    // T1 was extended later as well, but its payment falls inside the range, hence no mark.
    EXPECT_FALSE(f.zeilen[0].fortgesetzt);
    EXPECT_TRUE(f.zeilen[1].fortgesetzt);
    // The number shown is the remainder by kJahrBand, padded to six digits: a remainder of 17
    // reads 000017.
    EXPECT_EQ(f.zeilen[0].referenzText(), QString::number(t1_ % kJahrBand).rightJustified(6, '0'));
}

TEST_F(BuchListen, ClosedPeriodStampsEveryRowAndStaysClosed) {
    Journal j(dm());
    // Counted straight from the table without a filter on status, so the comparison below also
    // takes in rows that the totals leave out, such as the cancelled ones.
    const int imMaerz = dm().db().scalar("SELECT COUNT(*) FROM " + journal_ + " WHERE BDat>=? AND BDat<?", {QDate(2024, 3, 1), QDate(2024, 4, 1)}).toInt();
    const core::WriteResult r = j.periodeAbschliessen(QDate(2024, 3, 1), QDate(2024, 3, 31));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(dm().db().scalar("SELECT COUNT(*) FROM " + journal_ + " WHERE Periodenabschl IS NOT NULL").toInt(), imMaerz);
    // A reversal date in April does not help: the transaction itself lies in the closed month.
    EXPECT_EQ(j.stornieren(t1_, QDate(2024, 4, 2)).message, kPeriodeAbgeschlossen);
    EXPECT_EQ(j.loeschen(t4_).message, kPeriodeAbgeschlossen);
    Buchung neu;
    // 31 March is the last day of the closed period and is still refused; the same booking dated 2
    // April goes through below.
    neu.belegDatum = QDate(2024, 3, 31);
    neu.zeilen = {zl("1400", "8400", "-1.00"), zl("8400", "1400", "1.00")};
    const Gebucht g = j.buchen(neu);
    EXPECT_FALSE(g.ok());
    // Only the start is compared, unlike the two exact matches above, so further text may follow
    // the message.
    EXPECT_TRUE(g.message.startsWith(kPeriodeAbgeschlossen));
    // the lists read a closed period as before
    EXPECT_EQ(summenSalden(dm(), journal_, maerz()).soll, dz("-3303.00"));
    neu.belegDatum = QDate(2024, 4, 2);
    EXPECT_TRUE(j.buchen(neu).ok());
}

// Page heading shared by the print tests. The print time is fixed at 2 April 2024, 09:05, so a
// text such as "Buchungen bis einschliesslich 02.04.2024" comes out the same on every run.
ListenKopf kopf(const char* liste) {
    return {"Prüf GmbH", liste, "Sortierung: Konto", "", QDate(2024, 3, 1), QDate(2024, 3, 31), QDateTime(QDate(2024, 4, 2), QTime(9, 5))};
}

TEST_F(BuchListen, PrintedTotalsListAndVatPageReadBack) {
    const SummenListe l = summenSalden(dm(), journal_, maerz());
    const UStVoranmeldung u = ustVoranmeldung(l, konten_);
    const QString t = pdfprobe::textOf(layoutSummenListe(l, kopf("Summen und Salden - Liste"), &u));
    // The texts have to be found in this order, so a figure named twice must also be printed
    // twice: 3303,00 stands for the debit and the credit total. The debit column prints without
    // its sign and the balance keeps it, hence 1166,20 and then -1166,20 for 1200.
    EXPECT_GE(pdfprobe::findInOrder(t, {"Summen und Salden - Liste", "01.03.2024 - 31.03.2024", "Konto", "SOLL", "HABEN", "1200",
                                        "BA Bank", "1166,20", "0,00", "-1166,20", "8400", "EE Erlöse 19", "1000,00", "3303,00", "3303,00",
                                        "Perioden-Saldo:", "0,00", "Erklärung:"}),
              0)
        << t.toStdString();
    EXPECT_GE(pdfprobe::findInOrder(t, {"Umsatzsteuer-Voranmeldung", "Buchungen bis einschliesslich 02.04.2024", "Umsätze 19 % MWSt:",
                                        "1000,00", "gew. Sconti 19 % MWSt:", "20,00", "MWSt 19 %:", "186,20", "Gesamtumsatz (netto):",
                                        "1280,00", "214,20", "Vorsteuer 19 % MWSt:", "-95,00", "Anmeldebetrag:", "119,20"}),
              0)
        << t.toStdString();
    EXPECT_EQ(t.count("Anmeldebetrag:"), 1) << "once, in its frame";

    // to pay: black in a red frame; a refund (more input VAT than VAT): green in a green frame
    UStVoranmeldung erstattung = u;
    // 500.00 more input VAT, added with the negative sign it carries, turns 214.20 - 95.00 =
    // 119.20 into 214.20 - 595.00 = -380.80. Which rate takes it makes no difference to the amount
    // due.
    erstattung.saetze[1].vorsteuer = erstattung.saetze[1].vorsteuer - Decimal(50000, 2);
    const struct {
        const UStVoranmeldung* ust;
        const char* betrag;
        QColor text, rahmen;
    } faelle[]{{&u, "119,20", Qt::black, Qt::red}, {&erstattung, "-380,80", QColor(0, 128, 0), QColor(0, 128, 0)}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.betrag);
        const report::Document d = layoutSummenListe(l, kopf("Summen und Salden - Liste"), fall.ust);
        // Both pointers refer to items inside d and are valid only as long as d lives. The amount
        // is searched first because the frame is recognised by it: the one whose rectangle
        // contains the centre of the amount. Of several matches the last one wins.
        const report::DrawItem* betrag = nullptr;
        const report::DrawItem* rahmen = nullptr;
        for (const report::DrawItem& i : d.pages.back().items)
            if (i.kind == report::DrawItem::Kind::Text && i.text == fall.betrag) betrag = &i;
        ASSERT_NE(betrag, nullptr);
        for (const report::DrawItem& i : d.pages.back().items)
            if (i.kind == report::DrawItem::Kind::Frame && i.rect.contains(betrag->rect.center())) rahmen = &i;
        ASSERT_NE(rahmen, nullptr) << "the amount stands in its frame";
        EXPECT_EQ(betrag->style.color.name().toStdString(), fall.text.name().toStdString());
        EXPECT_EQ(rahmen->color.name().toStdString(), fall.rahmen.name().toStdString());
    }
}

TEST_F(BuchListen, PrintedCashBasisLeavesZeroColumnsEmpty) {
    const EuerListe e = einnahmenUeberschuss(dm(), journal_, {QDate(2024, 2, 1), QDate(2024, 3, 31), {}, {}});
    const QString t = pdfprobe::textOf(layoutEinnahmenUeberschuss(e, kopf("Einnahmen-Überschuss-Rechnung")));
    // A row with income shows the figure twice, in its column and as the balance. 8736 has an
    // expense instead, so 20,00 is followed by the balance -20,00.
    EXPECT_GE(pdfprobe::findInOrder(t, {"Ausgaben", "Einnahmen", "1776", "186,20", "186,20", "8400", "1005,00", "1005,00", "8736",
                                        "20,00", "-20,00", "20,00", "1191,20", "Überschuss:", "1171,20"}),
              0)
        << t.toStdString();
    // The pattern asks for a line start or a blank before 0,00, because the printed 20,00 ends in
    // the same characters.
    EXPECT_FALSE(t.contains(QRegularExpression("(^|\\s)0,00")));   // a zero column prints nothing
    EXPECT_FALSE(t.contains("Erklärung:"));
}

TEST_F(BuchListen, PrintedAccountSheetsReadBack) {
    const QList<Kontenblatt> b = kontenblaetter(dm(), journal_, {QDate(2024, 3, 1), QDate(2024, 3, 31), "1400", "1400"});
    const QString t = pdfprobe::textOf(layoutKontenblaetter(b, kopf("Liste Geschäftsvorfälle")));
    const QString ref = QString::number(t1_ % kJahrBand).rightJustified(6, '0');
    // The closing line adds up the month alone, -1518,00 + 1190,00 = -328,00; the opening balance
    // follows it and is not included.
    EXPECT_GE(pdfprobe::findInOrder(t, {"B-Datum", "HABEN", "1400", "BA Forderungen", "05.03.2024", ref, "1190,00", "20.03.2024", "1190,00",
                                        "Summen/Salden BA Forderungen", "-1518,00", "1190,00", "-328,00", "Anfangsbestand:", "-250,00"}),
              0)
        << t.toStdString();
}

TEST_F(BuchListen, JournalListsShowTheirRowsAndSums) {
    JournalAuswahl a;
    a.von = QDate(2024, 3, 1);
    a.bis = QDate(2024, 3, 31);
    a.sortierung = 0;
    // control list: the cancelled transaction and its reversal shown and marked, the deleted one not
    const JournalListe k = journalListe(dm(), journal_, "VAKO062", JournalArt::Kontroll, a);
    // 7 rows of T1 with its payment, 3 of T2, 3 of the purchase, 5 of the invoice on 31 March, and
    // 4 of the cancelled transaction with its reversal.
    EXPECT_EQ(k.zeilen.size(), 22);
    int storniert = 0;
    for (const JournalZeile& z : k.zeilen) storniert += z.storniert() ? 1 : 0;
    EXPECT_EQ(storniert, 4);
    EXPECT_EQ(k.soll, dz("-3403.00"));   // the month's 3303,00 and 50,00 each of the cancelled transaction and its reversal
    EXPECT_TRUE((k.soll + k.haben).isZero());
    // finanz splits the rows in two: 1 finds a single row, 2 the other 21, and 0 all 22 again.
    // Just one March line posts on the bank account 1200.
    a.finanz = 1;
    EXPECT_EQ(journalListe(dm(), journal_, "VAKO062", JournalArt::Kontroll, a).zeilen.size(), 1);
    a.finanz = 2;
    EXPECT_EQ(journalListe(dm(), journal_, "VAKO062", JournalArt::Kontroll, a).zeilen.size(), 21);
    a.finanz = 0;
    // every row was booked today: a booking period from tomorrow finds none
    a.buchVon = a.buchBis = QDate::currentDate();
    EXPECT_EQ(journalListe(dm(), journal_, "VAKO062", JournalArt::Kontroll, a).zeilen.size(), 22);
    a.buchVon = a.buchBis = QDate::currentDate().addDays(1);
    EXPECT_TRUE(journalListe(dm(), journal_, "VAKO062", JournalArt::Kontroll, a).zeilen.isEmpty());
    // Null dates switch the booking-period filter off again for the queries that follow.
    a.buchVon = a.buchBis = QDate();
    a.sortierung = 2;   // by account
    const JournalListe nachKonto = journalListe(dm(), journal_, "VAKO062", JournalArt::Kontroll, a);
    EXPECT_EQ(nachKonto.zeilen.first().vKonto, "1200");
    EXPECT_EQ(nachKonto.zeilen.last().vKonto, "8736");
    // by transaction: every row of the transactions found in the period, also those dated after it
    a.sortierung = 4;
    a.bis = QDate(2024, 3, 10);
    // The lambda reads a by reference, so each call works with the period and account range set
    // just before it.
    auto referenzen = [&] {
        const JournalListe l = journalListe(dm(), journal_, "VAKO062", JournalArt::Kontroll, a);
        EXPECT_TRUE((l.soll + l.haben).isZero());   // whole transactions balance
        QList<qint64> out;
        for (const JournalZeile& z : l.zeilen) out << z.referenzNr;
        return out;
    };
    // Round brackets build seven copies of t1_; braces would make a list of the two numbers 7 and
    // t1_.
    EXPECT_EQ(referenzen(), QList<qint64>(7, t1_) + QList<qint64>(3, t2_));
    // an account range picks the transactions that post on it
    a.bis = QDate(2024, 3, 31);
    a.kontoVon = a.kontoBis = "4000";
    // The purchase is found through its line on 4000 and comes back with its lines on 1576 and
    // 1600 as well.
    EXPECT_EQ(referenzen(), QList<qint64>(3, t4_));
    a.kontoVon = a.kontoBis = QString();
    a.sortierung = 0;

    // cash list of the bank: the payment, the opening balance and the balance from 1 January
    a.finanz = 0;
    a.kontoVon = a.kontoBis = "1200";
    const JournalListe kasse = journalListe(dm(), journal_, "VAKO062", JournalArt::Kasse, a);
    ASSERT_EQ(kasse.zeilen.size(), 1);
    // The cash list turns the sign round: the debit of -1166.20 on the bank account counts as
    // money received.
    EXPECT_EQ(kasse.periodenSaldo(), dz("1166.20"));
    EXPECT_EQ(kasse.anfangsbestand, dz("1000.00"));
    // 1000.00 opening balance, 5.00 of 29 February and 1166.20. The February booking lies before
    // the period, so it enters the balance without being listed.
    EXPECT_EQ(kasse.bestand, dz("2171.20"));

    // invoice journal: the transactions of the invoices dated in the period, a date printed when it changes
    core::insertRecord(conn(), "VAKO062", core::Record{{"Mandant", 1}, {"ReJahr", 2024}, {"ReNr", 1}, {"ReDat", QDate(2024, 3, 5)},
                                                       {"ReferenzNr", t1_}});
    const JournalListe re = journalListe(dm(), journal_, "VAKO062", JournalArt::Rechnungen, a);
    ASSERT_EQ(re.zeilen.size(), 7);   // the invoice and its payment
    EXPECT_EQ(re.zeilen[0].referenzNr, t1_);
    EXPECT_TRUE(re.zeilen[0].datumZeigen);
    EXPECT_FALSE(re.zeilen[1].datumZeigen);
    // The first three rows are dated 5 March and the payment 20 March, so the date changes on row
    // 3.
    EXPECT_TRUE(re.zeilen[3].datumZeigen);

    const QString t = pdfprobe::textOf(layoutJournalListe(kasse, kopf("Bestands-Kontroll-Liste"), "1200"));
    EXPECT_GE(pdfprobe::findInOrder(t, {"Bestands-Kontroll-Liste", "Konto: 1200", "Beleg-Dat.", "Journal-Nr", "20.03.2024", "1200",
                                        "1166,20", "Perioden-Saldo:", "1166,20", "Anfangsbestand zum: 01.01.2024", "1000,00",
                                        "Bestand zum 31.03.2024", "2171,20"}),
              0)
        << t.toStdString();
}

TEST_F(BuchListen, OpenItemsAtTheMonthsEnd) {
    // the primary rows of the invoices and the purchase; the payment of T1 is no primary row
    dm().db().exec(testsupport::testaufbau("UPDATE " + journal_ + " SET BuchKZ='P' WHERE VKonto IN ('1400','1600') AND GKonto<>'1200' AND GKonto NOT LIKE '%A'"));
    const QList<Kontenblatt> o = offenePosten(dm(), journal_, 2024, 3);
    ASSERT_EQ(o.size(), 2);
    EXPECT_EQ(o[0].konto, "1400");
    QList<qint64> refs;
    for (const BlattZeile& z : o[0].zeilen) refs << z.referenzNr;
    // Reference numbers run on by one in booking order: T2, the purchase, then the invoice of 31
    // March, which makes it t2_ + 2.
    EXPECT_EQ(refs, QList<qint64>({t2_, t2_ + 2}));   // T1 is paid, the cancelled one and April's are not listed
    // -107.00 and -221.00. Nothing was paid on either, so the open amount equals the debit.
    EXPECT_EQ(o[0].soll, dz("-328.00"));
    EXPECT_EQ(o[0].offen, dz("-328.00"));
    EXPECT_EQ(o[1].konto, "1600");
    EXPECT_EQ(o[1].offen, dz("595.00"));
    // at the end of February nothing of March is open
    EXPECT_TRUE(offenePosten(dm(), journal_, 2024, 2).isEmpty());

    // With true as the last argument the sheets print the amount and the open amount side by side,
    // hence -107,00 twice in one row.
    const QString t = pdfprobe::textOf(layoutKontenblaetter(o, kopf("Offene Forderungen/Verbindlichkeiten"), true));
    EXPECT_GE(pdfprobe::findInOrder(t, {"Offene Forderungen/Verbindlichkeiten", "Betrag", "offen", "10.03.2024", "-107,00", "-107,00",
                                        "31.03.2024", "-221,00", "-221,00", "BA Forderungen", "offen:", "-328,00", "1600", "595,00"}),
              0)
        << t.toStdString();
}

TEST_F(BuchListen, RunningCostStatementSplitsTheRunningCosts) {
    // An account counts as running costs once NK is set in the chart, so the mark has to be there
    // before the totals are read.
    dm().db().execute("UPDATE VAKO022 SET NK=? WHERE Konto=?", {1, QStringLiteral("4000")});
    const SummenListe l = summenSalden(dm(), journal_, maerz());
    EXPECT_EQ(l.nebenkosten(), dz("-500.00"));
    const UStVoranmeldung u = ustVoranmeldung(l, konten_);
    const QString t = pdfprobe::textOf(layoutSummenListe(l, kopf("SuSa-Liste / NK-Abrechnung"), &u, true));
    // 500,00 is split 80 to 20 into 400,00 and 100,00 a year; the monthly shares are a twelfth of
    // each, 33,33 and 8,33.
    EXPECT_GE(pdfprobe::findInOrder(t, {"SuSa-Liste / NK-Abrechnung", "1200", "Bank", "4000", "*NK Material", "500,00", "NEBENKOSTEN:",
                                        "Nebenkosten gesamt:", "500,00", "jährlich:", "monatlich:", "Praxis (80%):", "400,00", "33,33",
                                        "GmbH (20%):", "100,00", "8,33", "Umsatzsteuer-Voranmeldung"}),
              0)
        << t.toStdString();
    // In this form the names stand without their kind: Bank instead of BA Bank.
    EXPECT_FALSE(t.contains("BA Bank"));
}

} // namespace

// The printouts as they read the database, with the largest amount its column holds booked on both sides
// of an account: the texts side by side keep a visible gap and each amount is a word of its own in the PDF.
TEST_F(BuchListen, PrintoutsOfTheLargestBookedAmountsKeepTheirFiguresApart) {
    // The byte arrays own the characters that constData() points to, so they have to exist while
    // the lines below are built.
    const QByteArray plus = groessterBetrag().toString().toLatin1(), minus = "-" + plus;
    // an invoice and its payment in June: the receivables account has the largest debit and credit
    const qint64 rechnung = buche(QDate(2024, 6, 3), {zl("1400", "8400", minus.constData()), zl("8400", "1400", plus.constData())});
    buche(QDate(2024, 6, 4), {zl("1200", "1400", minus.constData()), zl("1400", "1200", plus.constData())});
    buche(QDate(2024, 6, 5), {zl("4000", "1600", minus.constData()), zl("1600", "4000", plus.constData())});
    // paid in cash: revenue and expense of the cash-basis statement
    buche(QDate(2024, 6, 6), {zl("1200", "8400", minus.constData()), zl("8400", "1200", plus.constData())});
    buche(QDate(2024, 6, 7), {zl("4000", "1200", minus.constData()), zl("1200", "4000", plus.constData())});
    const ListenBereich juni{QDate(2024, 6, 1), QDate(2024, 6, 30), {}, {}};
    JournalAuswahl a;
    a.von = juni.von;
    a.bis = juni.bis;
    // A copy, so that the limit to 1200 reaches the cash book only and the control list keeps all
    // accounts.
    JournalAuswahl kasse = a;
    kasse.kontoVon = kasse.kontoBis = "1200";
    dm().db().exec(testsupport::testaufbau("UPDATE " + journal_ + " SET BuchKZ='P' WHERE VKonto IN ('1400','1600') AND GKonto<>'1200' AND GKonto NOT LIKE '%A'"));
    const SummenListe summen = summenSalden(dm(), journal_, juni);
    const UStVoranmeldung ust = ustVoranmeldung(summen, konten_);
    report::Report beleg;
    eigenbelegReport(beleg, dm(), dm().db().select("SELECT * FROM " + journal_ + " WHERE ReferenzNr=? AND VKonto=?", {rechnung, "1400"}).first());
    beleg.setRows(db::Rows{db::Row()});
    // A printout is built when its turn comes in the loop, under the trace that names it. The
    // lambdas capture by reference, so summen, ust, a, kasse and beleg have to live until the loop
    // is done.
    struct Fall {
        const char* druck;
        std::function<report::Document()> dokument;
    };
    const std::vector<Fall> faelle{
        {"Kontenblatt", [&] { return layoutKontenblaetter(kontenblaetter(dm(), journal_, juni), kopf("Kontenblatt")); }},
        {"Offene Posten", [&] { return layoutKontenblaetter(offenePosten(dm(), journal_, 2024, 6), kopf("Offene Posten"), true); }},
        {"Summen und Salden, USt", [&] { return layoutSummenListe(summen, kopf("Summen und Salden"), &ust, false); }},
        {"NK-Abrechnung", [&] { return layoutSummenListe(summen, kopf("NK-Abrechnung"), nullptr, true); }},
        {"Einnahmen-Überschuss", [&] { return layoutEinnahmenUeberschuss(einnahmenUeberschuss(dm(), journal_, juni), kopf("EÜR")); }},
        {"Kontroll-Liste", [&] { return layoutJournalListe(journalListe(dm(), journal_, "VAKO062", JournalArt::Kontroll, a), kopf("Kontroll"), ""); }},
        {"Kassenbuch", [&] { return layoutJournalListe(journalListe(dm(), journal_, "VAKO062", JournalArt::Kasse, kasse), kopf("Kasse"), "1200"); }},
        {"Buchungs-Beleg", [&] { return report::layout(beleg); }},
    };
    const QString ziffern = festBetrag(groessterBetrag());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.druck);
        abstand::pruefe(f.dokument(), ziffern);
    }
}
