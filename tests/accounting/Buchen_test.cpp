/*
 * Posts bookings into a test database and checks the journal rows, balances, lists and voucher
 * files that result. An input record goes through the fixture's buche(), which writes to VAKO065;
 * zeilen() reads the transaction back in journal order so it can be compared row by row. Later
 * steps such as a change, cancellation, deletion, counter-booking or PDF build on transactions
 * posted this way and find them by the returned referenzNr. The standard accounts are loaded in
 * SetUp, held in konten_ and passed along with bookings, so a test that stores other parameters
 * has to reload them. Refusals are checked twice over: by status, field or message, and by an
 * unchanged row count.
 */
#include "accounting/Buchen.h"
#include "accounting/Journal.h"
#include "accounting/Rech01.h"
#include "accounting/Rechnung.h"
#include "accounting/Zahlung.h"
#include "Kontenplan.h"
#include "RechDaten.h"
#include "core/DokumentAblage.h"
#include "core/Record.h"
#include "core/RowUpdate.h"
#include "core/TableDataset.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/Aufzeichnung.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace accounting;
using platform::Decimal;

namespace {

// Dereferences the parsed value without a check, so it takes only literals that parse, written
// with a decimal point ("119.00", not "119,00").
Decimal betrag(const char* s) { return *Decimal::fromString(QString::fromLatin1(s)); }

// One journal row cut down to the columns the tests compare. In betrag credits are positive and
// debits negative, so paying a payable of 119.00 shows as -119.00 on 1600 and 119.00 on 1200. The
// amount is kept as text with two decimals, which makes the comparison exact down to the cent.
struct Zeile {
    QString vKonto, gKonto, betrag, buchKz, erlKz;
    int stKz;
    bool operator==(const Zeile&) const = default;
};
// GoogleTest picks this up to print rows when a comparison fails; without it a mismatch would show
// raw bytes instead of accounts and amounts.
std::ostream& operator<<(std::ostream& o, const Zeile& z) {
    return o << z.vKonto.toStdString() << "/" << z.gKonto.toStdString() << " " << z.betrag.toStdString() << " " << z.buchKz.toStdString()
             << " " << z.erlKz.toStdString() << " k" << z.stKz;
}

// Gives each test its own chart of accounts and parameters, plus short helpers to build inputs,
// post them and read the rows back. The object is created anew for each test, so changes to
// konten_ do not carry over.
class Buchen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, not this one. Without the
        // check the chart would be created on a database that failed to open.
        if (HasFatalFailure()) return;
        testkonten::legeAn(dm());
        konten_ = testkonten::speichereParameter(dm());
        // Invoice file names in the archive depend on the name of the business database, so it is
        // pinned here; the test of the archived PDFs switches it on purpose.
        dm().DBName = "VAKO_001";
    }
    // Builds a complete input for kinds without a counter-account. Kinds that pay at once (D, U,
    // Z) need gegenKonto or the g-fields filled in by the caller. The amount is given positive for
    // payables and receivables alike; the booking derives the signs from the account.
    BuchEingabe eingabe(QChar art, const char* konto, const char* brutto, const char* satz, QDate datum) {
        BuchEingabe e;
        e.art = art;
        e.belegDatum = datum;
        e.belegNr = "B-17";
        e.konto = konto;
        e.brutto = betrag(brutto);
        e.steuerFeld = QString::fromLatin1(satz);
        e.text = "Reparatur Schaukel";
        return e;
    }
    // a payment on the bank account against the transaction `ref`
    static BuchEingabe zahlung(qint64 ref, const Decimal& summe, QDate datum = QDate(2024, 3, 18), const QString& belegNr = "B-17") {
        // A counter-booking reads its values from the g-fields and finds its open item by
        // referenzNr. The amount is passed positive here too: against a payable it becomes -119.00
        // on 1600, against a receivable 119.00 on 1400.
        BuchEingabe gg;
        gg.art = 'G';
        gg.referenzNr = ref;
        gg.belegNr = belegNr;
        gg.gDatum = datum;
        gg.gKonto = "1200";
        gg.gBetrag = summe;
        gg.gText = "Zahlung";
        return gg;
    }
    // Returns the rows of a transaction in the order they were written, so the first is the
    // primary row and a payment's rows follow those of the item. Callers rely on this when they
    // skip the item with mid(3). Cancelled rows are not filtered out.
    QList<Zeile> zeilen(qint64 ref) {
        QList<Zeile> out;
        for (const db::Row& r : conn().select("SELECT * FROM VAKO065 WHERE ReferenzNr=? ORDER BY JournalNr, SLfdNr", {ref}))
            out << Zeile{r.str("VKonto"), r.str("GKonto"), Decimal::fromDb(r.value("Betrag"), 2).toString(), r.str("BuchKZ"), r.str("ErlKz"),
                         r.toInt("StKz")};
        return out;
    }
    // Counts rows of the whole table, cancelled and deleted ones included, so an unchanged number
    // before and after a call shows that it inserted nothing.
    int anzahl() { return conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt(); }
    // Posts with a fresh Journal and the accounts currently held in konten_. The inner call has to
    // be qualified because this member hides the function of the same name in the namespace.
    Gebucht buche(const BuchEingabe& e) {
        Journal j(dm());
        return accounting::buche(dm(), j, e, konten_);
    }

    StandardKonten konten_;
};

// Checks sign, settlement mark and tax key of the rows for one input after the other. The gross
// row comes first, then the net row, then the tax row; a posting that pays at once adds two more
// rows for the money.
TEST_F(Buchen, ManualBookingsWriteTheirRowsSignsAndTaxRows) {
    struct Fall {
        const char* name;
        BuchEingabe e;
        QList<Zeile> erwartet;
    };
    // the rate field left empty: the form puts in what the voucher date proposes
    BuchEingabe corona = eingabe('R', "4000", "116.00", "", QDate(2020, 8, 15));
    // 15 August 2020 lies in the months of lowered VAT, so the empty field becomes 16 % with key
    // 3, and 116.00 splits into 100.00 net and 16.00 tax.
    corona.steuerFeld = steuerWahl({}, corona.belegDatum, dm()).text;
    BuchEingabe direkt = eingabe('D', "4000", "107.00", "7", QDate(2024, 3, 6));
    // The counter-account makes the booking settle at once: 107.00 at 7 % gives 100.00 and 7.00,
    // then 1600 is cleared against the bank with -107.00 and 107.00, and the primary row carries J
    // instead of N.
    direkt.gegenKonto = "1200";
    // The tax account follows both direction and rate: input VAT goes to 1576, 1575, 1571 or 1570
    // for 19, 16, 7 and 5 %, VAT on revenue at 19 % to 1776. At rate 0 the tax row is left out
    // altogether rather than written with zero.
    const QList<Fall> faelle{
        {"expense with input VAT", eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 6)),
         {{"1600", "4000", "119.00", "P", "N", 1}, {"4000", "1600", "-100.00", "", "", 1}, {"1576", "1600", "-19.00", "", "", 1}}},
        {"revenue with VAT", eingabe('R', "8400", "238.00", "19 %", QDate(2024, 3, 6)),
         {{"1400", "8400", "-238.00", "P", "N", 1}, {"8400", "1400", "200.00", "", "", 1}, {"1776", "1400", "38.00", "", "", 1}}},
        {"reduced rate proposed by the date", corona,
         {{"1600", "4000", "116.00", "P", "N", 3}, {"4000", "1600", "-100.00", "", "", 3}, {"1575", "1600", "-16.00", "", "", 3}}},
        {"reduced 5 % rate", eingabe('R', "4000", "10.50", "5", QDate(2020, 9, 1)),
         {{"1600", "4000", "10.50", "P", "N", 4}, {"4000", "1600", "-10.00", "", "", 4}, {"1570", "1600", "-0.50", "", "", 4}}},
        {"tax free: no tax row", eingabe('R', "4000", "50.00", "0", QDate(2024, 3, 6)),
         {{"1600", "4000", "50.00", "P", "N", 0}, {"4000", "1600", "-50.00", "", "", 0}}},
        {"direct posting settles itself", direkt,
         {{"1600", "4000", "107.00", "P", "J", 2},
          {"4000", "1600", "-100.00", "", "", 2},
          {"1571", "1600", "-7.00", "", "", 2},
          {"1600", "1200", "-107.00", "", "", 2},
          {"1200", "1600", "107.00", "", "", 2}}},
        {"opening balance", eingabe('A', "1000", "1000.00", "", QDate(2024, 1, 1)), {{"1000", "1000A", "-1000.00", "PA", "J", 0}}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Gebucht g = buche(f.e);
        ASSERT_TRUE(g.ok()) << g.message.toStdString();
        EXPECT_EQ(zeilen(g.referenzNr), f.erwartet);
        // An opening balance is a single row against a pseudo account such as 1000A, so its
        // transaction cannot sum to zero.
        if (f.e.art != QLatin1Char('A')) {
            EXPECT_TRUE(Journal(dm()).summeReferenz(g.referenzNr).isZero());
        }
    }
    // Numbers restart with the year of the voucher date. Four of the 2024 cases get a running
    // number from 2024000001 on; the opening balance takes 2024000000 and the two 2020 cases lie
    // below the limit, so none of these three is counted.
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT ReferenzNr) FROM VAKO065 WHERE ReferenzNr>=?", {2024000001}).toInt(), 4);
}

// Whatever kinds the chart gives the account typed and the finance account, every booking kind writes the
// same rows: a payable is credited and paid by a debit, a receivable the other way round.
TEST_F(Buchen, EveryBookingKindBalancesForEveryPairOfAccountKinds) {
    // Expectations are written once per booking kind and must hold for all 16 combinations of
    // account kinds, which is what shows that the kinds have no influence on the rows.
    struct Fall {
        const char* name;
        BuchEingabe e;
        QList<Zeile> erwartet;   // of the booking itself; kind G: of its counter-booking
    };
    // Fills gegenKonto as well as the g-fields with the same account and amount, so one helper
    // serves kinds D, U, Z and G whichever set they read.
    auto mitGegen = [&](QChar art, const char* konto, const char* brutto, const char* satz, const char* gKonto) {
        BuchEingabe e = eingabe(art, konto, brutto, satz, QDate(2024, 3, 6));
        e.gegenKonto = gKonto;
        e.gDatum = e.belegDatum;
        e.gKonto = gKonto;
        e.gBetrag = betrag(brutto);
        e.gText = "Zahlung";
        return e;
    };
    // These two inputs still lack a referenzNr; the loop sets it once it has posted the open item
    // they are to settle. The variable hides the fixture's helper of the same name within this
    // test.
    BuchEingabe zahlung = mitGegen('G', "4000", "119.00", "19", "1200");
    BuchEingabe eingang = mitGegen('G', "8400", "119.00", "19", "1200");
    const QList<Fall> faelle{
        {"R payable", eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 6)),
         {{"1600", "4000", "119.00", "P", "N", 1}, {"4000", "1600", "-100.00", "", "", 1}, {"1576", "1600", "-19.00", "", "", 1}}},
        {"R receivable", eingabe('R', "8400", "119.00", "19", QDate(2024, 3, 6)),
         {{"1400", "8400", "-119.00", "P", "N", 1}, {"8400", "1400", "100.00", "", "", 1}, {"1776", "1400", "19.00", "", "", 1}}},
        {"D paying the VAT debt", mitGegen('D', "1776", "500.00", "0", "1200"),
         {{"1600", "1776", "500.00", "P", "J", 0},
          {"1776", "1600", "-500.00", "", "", 0},
          {"1600", "1200", "-500.00", "", "", 0},
          {"1200", "1600", "500.00", "", "", 0}}},
        {"U receivable", mitGegen('U', "8400", "119.00", "19", "1000"),
         {{"1400", "8400", "-119.00", "P", "J", 1},
          {"8400", "1400", "100.00", "", "", 1},
          {"1776", "1400", "19.00", "", "", 1},
          {"1400", "1000", "119.00", "", "", 1},
          {"1000", "1400", "-119.00", "", "", 1}}},
        {"Z payable", mitGegen('Z', "4000", "107.00", "7", "1200"),
         {{"1600", "4000", "107.00", "P", "J", 2},
          {"4000", "1600", "-100.00", "", "", 2},
          {"1571", "1600", "-7.00", "", "", 2},
          {"1600", "1200", "-107.00", "", "", 2},
          {"1200", "1600", "107.00", "", "", 2}}},
        {"G paying a payable", zahlung, {{"1600", "1200", "-119.00", "", "", 1}, {"1200", "1600", "119.00", "", "", 1}}},
        {"G receiving a receivable", eingang, {{"1400", "1200", "119.00", "", "", 1}, {"1200", "1400", "-119.00", "", "", 1}}},
        {"A opening balance", eingabe('A', "1776", "1000.00", "", QDate(2024, 1, 1)), {{"1776", "1776A", "-1000.00", "PA", "J", 0}}},
    };
    Journal j(dm());
    for (const Fall& f : faelle) {
        // For R and A no finance account is set, so gKonto is empty and the inner loop repeats the
        // booking without changing a second account.
        const QString konto = f.e.konto, gKonto = f.e.gKonto;
        for (int artKonto = 1; artKonto <= 4; ++artKonto)
            for (int artGegen = 1; artGegen <= 4; ++artGegen) {
                SCOPED_TRACE(QString("%1, kinds %2/%3").arg(f.name).arg(artKonto).arg(artGegen).toStdString());
                // The kinds are written straight into the chart and stay there until the next pass
                // overwrites them, so the open item for kind G is posted under the same kinds as
                // its payment.
                conn().execute("UPDATE VAKO022 SET KtoArt=? WHERE Konto=?", {artKonto, konto});
                if (!gKonto.isEmpty()) conn().execute("UPDATE VAKO022 SET KtoArt=? WHERE Konto=?", {artGegen, gKonto});
                BuchEingabe e = f.e;
                qsizetype vorher = 0;
                if (e.art == QLatin1Char('G')) {
                    // Each pass needs an open item of its own, since the one from the pass before
                    // is already settled. Its three rows are counted into vorher so that only the
                    // payment's rows are compared below.
                    const Gebucht offen = buche(eingabe('R', qPrintable(konto), "119.00", "19", QDate(2024, 3, 6)));
                    ASSERT_TRUE(offen.ok()) << offen.message.toStdString();
                    e.referenzNr = offen.referenzNr;
                    vorher = zeilen(offen.referenzNr).size();
                } else if (e.art == QLatin1Char('A')) {
                    // 4 * artKonto + artGegen runs from 5 to 20 without repeating, so the 16
                    // passes use the years 2005 to 2020.
                    e.belegDatum = QDate(2000 + 4 * artKonto + artGegen, 1, 1);   // one opening balance per account and year
                }
                const Gebucht g = buche(e);
                ASSERT_TRUE(g.ok()) << g.message.toStdString();
                // A payment is written under the reference of the item it settles, so for kind G
                // the rows are looked up there and not under the result's own number.
                const qint64 ref = e.art == QLatin1Char('G') ? e.referenzNr : g.referenzNr;
                EXPECT_EQ(zeilen(ref).mid(vorher), f.erwartet);
                if (e.art == QLatin1Char('A')) continue;
                EXPECT_TRUE(j.summeReferenz(ref).isZero());
                if (e.art != QLatin1Char('R')) {
                    // The first row's VKonto is the payable or receivable account (1600 or 1400).
                    // Its balance within the transaction must be zero for kinds that pay; R is
                    // left out because its item stays open.
                    EXPECT_TRUE(j.saldoReferenz(ref, zeilen(ref).first().vKonto).isZero()) << "the open item is closed";
                }
            }
    }
}

// Checks how a typed rate and the voucher date lead to a tax key: 1 for 19 %, 2 for 7 %, 3 for 16
// %, 4 for 5 %, 0 for tax free. With nothing typed the date decides, and a rate that is none of
// these, such as 10, ends at 19 % in 2024.
TEST_F(Buchen, TaxKeysFollowTheRateAndTheVoucherDate) {
    struct Fall {
        const char* feld;
        QDate datum;
        int stKz;
        const char* text;
        // Expected where 16 or 19 % does not fit the date: German VAT was 16 instead of 19 % from
        // July to December 2020, so 16 in March 2021 and 19 in August 2020 raise the notice, yet
        // the rate typed is still kept.
        bool hinweis;
    } faelle[] = {
        {"16", QDate(2021, 3, 15), 3, "16,00 % Mehrwertsteuer", true},   {"", QDate(2020, 8, 15), 3, "16,00 % Mehrwertsteuer", false},
        {"", QDate(2024, 1, 2), 1, "19,00 % Mehrwertsteuer", false},     {"19 %  Mehrwertsteuer", QDate(2020, 8, 1), 1, "19,00 % Mehrwertsteuer", true},
        {"7   % Mehrwertsteuer", QDate(2024, 5, 1), 2, "7,00 % Mehrwertsteuer", false}, {"5", QDate(2020, 12, 31), 4, "5,00 % Mehrwertsteuer", false},
        {"0", QDate(2024, 5, 1), 0, "0%  Mehrwertsteuer-Frei", false},   {"10", QDate(2024, 5, 1), 1, "19,00 % Mehrwertsteuer", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.feld);
        const SteuerWahl s = steuerWahl(QString::fromLatin1(f.feld), f.datum, dm());
        EXPECT_EQ(s.stKz, f.stKz);
        EXPECT_EQ(s.text, QString::fromLatin1(f.text));
        EXPECT_EQ(s.coronaHinweis, f.hinweis);
    }
    // Text that is no rate at all is answered with the request to show the list of rates instead
    // of a silent default.
    EXPECT_TRUE(steuerWahl("x", QDate(2024, 1, 1), dm()).listeZeigen);
    // Some accounts propose tax free on their own, here 1200 and 4150. The empty answer for 4400
    // means no proposal, and an empty field is then decided by the voucher date.
    EXPECT_EQ(steuerVorschlag("1200"), "0");
    EXPECT_EQ(steuerVorschlag("4150"), "0");
    EXPECT_EQ(steuerVorschlag("4400"), "");
}

// Each input has the defect its case is named for, and the answer must name it through the field,
// the message or both. The field stays empty where only the message says which entry is meant.
TEST_F(Buchen, InputIsRefusedWithTheFieldAndNothingIsWritten) {
    // Turns 8000 into a collective account and closes 2023 beforehand, so that the matching cases
    // below are stopped by these rules and not by an unknown account.
    core::updateWhere(conn(), "VAKO022", core::Record{{"SammelKZ", "S"}}, " WHERE Konto=?", {QStringLiteral("8000")});
    Journal(dm()).periodeAbschliessen(QDate(2023, 1, 1), QDate(2023, 12, 31));
    struct Fall {
        const char* name;
        BuchEingabe e;
        QString feld, text;
    };
    // Has a finance account but no amount, so the check gets as far as the amount. The case
    // without an account lacks the amount as well and reports GKonto, which shows that the account
    // is checked first.
    BuchEingabe zahlungOhneBetrag = eingabe('Z', "8400", "10.00", "19", QDate(2024, 3, 6));
    zahlungOhneBetrag.gKonto = "1200";
    BuchEingabe ohneText = eingabe('R', "4000", "10.00", "19", QDate(2024, 3, 6));
    ohneText.text.clear();
    BuchEingabe faelligFern = eingabe('R', "4000", "10.00", "19", QDate(2024, 3, 6));
    faelligFern.faellig = QDate(9999, 12, 31);
    // Names no open item, yet the answer expected is the one about the zero amount.
    BuchEingabe gegenNull = eingabe('G', "4000", "10.00", "19", QDate(2024, 3, 6));
    gegenNull.gDatum = QDate(2024, 3, 6);
    gegenNull.gKonto = "1200";
    gegenNull.gBetrag = betrag("0.00");
    // The limits are tested at their edges: 10000000000000.00 is one cent more than the column
    // holds, 0.005 is refused rather than rounded, and 31.12.9999 is refused as voucher date and
    // as due date. 4711 is missing from the chart, while 9999 exists but cannot be booked.
    const QList<Fall> faelle{
        {"zero amount", eingabe('R', "4000", "0.00", "19", QDate(2024, 3, 6)), "", "Im Feld \"Bruttobetrag\" steht 0,00"},
        {"zero opening balance", eingabe('A', "1200", "0.00", "0", QDate(2024, 1, 1)), "", "Im Feld \"Bruttobetrag\" steht 0,00"},
        {"zero counter-booking", gegenNull, "", "Im Feld \"Betrag der Gegenbuchung\" steht 0,00"},
        {"beyond the cent", eingabe('R', "4000", "0.005", "19", QDate(2024, 3, 6)), "", ">0,005< im Feld \"Bruttobetrag\" hat mehr als 2 Stellen"},
        {"before 1900", eingabe('R', "4000", "10.00", "19", QDate(1899, 1, 1)), "", "Das Datum im Feld \"Belegdatum\" (01.01.1899)"},
        {"year one", eingabe('R', "4000", "10.00", "19", QDate(1, 1, 1)), "", "Das Datum im Feld \"Belegdatum\""},
        {"last day of 9999", eingabe('R', "4000", "10.00", "19", QDate(9999, 12, 31)), "", "Das Datum im Feld \"Belegdatum\" (31.12.9999)"},
        {"due in 9999", faelligFern, "", "Das Datum im Feld \"Fälligkeit\" (31.12.9999)"},
        {"unknown account", eingabe('R', "4711", "10.00", "19", QDate(2024, 3, 6)), "VKonto", "4711 ist im Kontenrahmen nicht vorhanden"},
        {"not bookable", eingabe('R', "9999", "10.00", "19", QDate(2024, 3, 6)), "VKonto", "nicht als bebuchbar"},
        {"collective account", eingabe('R', "8000", "10.00", "19", QDate(2024, 3, 6)), "VKonto", "Sammelkonto"},
        {"beyond the column", eingabe('R', "4000", "10000000000000.00", "19", QDate(2024, 3, 6)), "", "zu groß"},
        {"closed period", eingabe('R', "4000", "10.00", "19", QDate(2023, 6, 1)), "BDat", "abgeschlossenen Periode"},
        {"missing description", ohneText, "", "Die Vorgangs-Beschreibung fehlt."},
        {"payment without finance account", eingabe('Z', "8400", "10.00", "19", QDate(2024, 3, 6)), "GKonto", "nicht vorhanden"},
        {"payment without amount", zahlungOhneBetrag, "Betrag", "Direktbuchung"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Gebucht g = buche(f.e);
        EXPECT_EQ(g.status, core::WriteResult::Status::Refused);
        EXPECT_EQ(g.field, f.feld);
        EXPECT_TRUE(g.message.contains(f.text)) << g.message.toStdString();
    }
    // Checked once after the loop, which is enough: a row left behind by any one of the refusals
    // would still be there.
    EXPECT_EQ(anzahl(), 0);
}

// Amounts already posted are not overwritten. The old transaction is reversed under its own number
// and the changed rows are posted under a new one, while a pure text change is written into the
// existing rows.
TEST_F(Buchen, AChangedAmountCancelsAndPostsAnewAndTheOriginalStays) {
    const Gebucht g = buche(eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 6)));
    ASSERT_TRUE(g.ok());
    Journal j(dm());
    // The rows come in journal order: index 0 is gross, 1 net, 2 tax. The tests below address them
    // by these positions.
    QList<AenderZeile> z = aenderZeilen(dm(), "VAKO065", g.referenzNr);
    ASSERT_EQ(z.size(), 3);

    // unbalanced: refused, nothing changes
    z[0].betrag = betrag("238.00");
    // Only the gross row was raised, so the rows sum to 238.00 - 100.00 - 19.00 = 119.00 instead
    // of zero and the change is turned down as a whole.
    const Gebucht schief = aendern(dm(), j, g.referenzNr, z);
    EXPECT_EQ(schief.status, core::WriteResult::Status::Refused);
    EXPECT_EQ(anzahl(), 3);

    // With net and tax adjusted the sum is zero again: 238.00 - 200.00 - 38.00.
    z[1].betrag = betrag("-200.00");
    z[2].betrag = betrag("-38.00");
    const Gebucht neu = aendern(dm(), j, g.referenzNr, z);
    ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
    // The new number tells the caller that the change was posted anew; the old number now stands
    // for the cancelled transaction.
    EXPECT_NE(neu.referenzNr, g.referenzNr);
    // original and reversal: six rows marked cancelled, balancing to zero; the new posting balances too
    EXPECT_EQ(zeilen(g.referenzNr).size(), 6);
    for (const Zeile& r : zeilen(g.referenzNr)) EXPECT_EQ(r.erlKz, "S");
    EXPECT_TRUE(j.summeReferenz(g.referenzNr).isZero());
    EXPECT_EQ(zeilen(neu.referenzNr), (QList<Zeile>{{"1600", "4000", "238.00", "P", "N", 1},
                                                      {"4000", "1600", "-200.00", "", "", 1},
                                                      {"1576", "1600", "-38.00", "", "", 1}}));
    // The original 119.00 and its reversal add nothing to the account, so only the new posting
    // remains. The empty dates leave the period open on both sides.
    EXPECT_EQ(j.saldo("1600", {}, {}), betrag("238.00"));

    // a text change stays in place
    QList<AenderZeile> t = aenderZeilen(dm(), "VAKO065", neu.referenzNr);
    t[0].vorgang = "Reparatur Rutsche";
    ASSERT_TRUE(aendern(dm(), j, neu.referenzNr, t).ok());
    // Six rows of the cancelled transaction plus three of the new one; the text change added none.
    EXPECT_EQ(anzahl(), 9);
    EXPECT_EQ(conn().scalar("SELECT Vorgang FROM VAKO065 WHERE SLfdNr=?", {t[0].sLfdNr}).toString(), "Reparatur Rutsche");
}

// The change panel read the transaction; before its save another workstation changed the description of
// its first row. What the user left as read keeps the other's text, what he changed is his; both changing
// the same text differently refuses the change, nothing written.
TEST_F(Buchen, AChangeKeepsWhatAnotherWorkstationWroteMeanwhile) {
    // The first two text columns use the empty string for "no change", which the loop tests
    // through the first character of the literal.
    struct Fall {
        const char* name;
        const char* anderer;   // the first row's description written meanwhile; "": none
        const char* eigener;   // the user's; "": left as read
        const char* betrag;    // the user's gross amount; "": left as read
        bool gespeichert;
        const char* text;      // the first row's description afterwards
    };
    const QList<Fall> faelle{
        {"amount changed, text meanwhile", "Wartung Wippe", "", "238.00", true, "Wartung Wippe"},
        {"text changed, nothing meanwhile", "", "Reparatur Rutsche", "", true, "Reparatur Rutsche"},
        {"both changed the text", "Wartung Wippe", "Reparatur Rutsche", "", false, "Wartung Wippe"},
    };
    Journal j(dm());
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Gebucht g = buche(eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 6)));
        ASSERT_TRUE(g.ok());
        // The state the user saw. It is handed to aendern() later together with the edited rows,
        // so that the user's own edits can be told apart from what has changed in the database
        // since.
        const QList<AenderZeile> gelesen = aenderZeilen(dm(), "VAKO065", g.referenzNr);
        ASSERT_EQ(gelesen.size(), 3);
        ASSERT_EQ(gelesen[0].vorgang, "Reparatur Schaukel");
        if (*f.anderer) {
            // Opens a second connection with its own data module, so the other change is committed
            // by an independent session, as it would be from another machine.
            const auto b = testsupport::workstation(conn().params(), "B");
            ASSERT_TRUE(b);
            QList<AenderZeile> t = aenderZeilen(*b, "VAKO065", g.referenzNr);
            t[0].vorgang = f.anderer;
            Journal jb(*b);
            // The other workstation passes a fresh read as its baseline; nothing has changed
            // since, so its change goes through.
            ASSERT_TRUE(aendern(*b, jb, g.referenzNr, t, aenderZeilen(*b, "VAKO065", g.referenzNr)).ok());
            b->connection->close();
        }
        QList<AenderZeile> z = gelesen;
        if (*f.eigener) z[0].vorgang = f.eigener;
        // The three amounts have to change together, otherwise the rows would no longer sum to
        // zero and the change would be refused for that reason.
        if (*f.betrag) z[0].betrag = betrag(f.betrag), z[1].betrag = betrag("-200.00"), z[2].betrag = betrag("-38.00");
        const int vorher = anzahl();
        // The edited rows against the baseline show what the user changed, the stored rows against
        // the baseline what the other one did. Both touching the same text with different results
        // is the conflict that stops the save.
        const Gebucht neu = aendern(dm(), j, g.referenzNr, z, gelesen);
        if (f.gespeichert) {
            ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        } else {
            EXPECT_EQ(neu.message.toStdString(), core::kInzwischenGeaendert.arg(QString("Die Buchung %1").arg(g.referenzNr)).toStdString());
            EXPECT_EQ(anzahl(), vorher) << "nothing written";
        }
        // A new amount yields a new reference. After a refusal, or a result that carries no
        // reference, the first row is looked up under the original number.
        const qint64 ref = neu.ok() && neu.referenzNr ? neu.referenzNr : g.referenzNr;
        EXPECT_EQ(conn().scalar("SELECT Vorgang FROM VAKO065 WHERE ReferenzNr=? ORDER BY JournalNr, SLfdNr LIMIT 1", {ref}).toString().toStdString(),
                  f.text);
        if (*f.betrag) { EXPECT_EQ(j.saldoReferenz(ref, "1600"), betrag(f.betrag)); }
    }
}

// A change re-posts the payments with the item: its settlement mark follows what the changed rows leave
// open, so a settled item whose amount grew can be counter-booked again.
TEST_F(Buchen, AChangedPaidItemIsSettledOnlyWhenNothingIsLeftOpen) {
    // The item is posted, fully or partly paid, and then changed; what remains open decides the
    // mark. Example: 119.00 paid and the gross raised to 129.00 leaves 10.00 open, so J goes back
    // to N. With 100.00 paid and the gross lowered to 100.00 nothing is left, so N becomes J.
    struct Fall {
        const char* name;
        const char* bezahlt;
        QList<const char*> neu;   // gross, net, tax; empty: only the voucher date moves
        const char* erlKz;
        const char* offen;
    };
    const QList<Fall> faelle{
        {"settled, amount raised", "119.00", {"129.00", "-110.00", "-19.00"}, "N", "10.00"},
        {"settled, date moved", "119.00", {}, "J", "0.00"},
        {"part paid, amount lowered to the payment", "100.00", {"100.00", "-84.03", "-15.97"}, "J", "0.00"},
        {"part paid, amount raised", "100.00", {"129.00", "-110.00", "-19.00"}, "N", "29.00"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const Gebucht g = buche(eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 6)));
        ASSERT_TRUE(g.ok());
        ASSERT_TRUE(buche(zahlung(g.referenzNr, betrag(f.bezahlt), QDate(2024, 3, 18), QString())).ok());
        Journal j(dm());
        QList<AenderZeile> z = aenderZeilen(dm(), "VAKO065", g.referenzNr);
        // Three rows of the item followed by two of its payment. Only the first three are edited
        // below; the payment goes through the change as it was read.
        ASSERT_EQ(z.size(), 5);
        if (f.neu.isEmpty()) {
            // Moving the voucher date alone also leads to a new posting, and the settled item must
            // come out of it settled.
            for (int i = 0; i < 3; ++i) z[i].bDat = QDate(2024, 3, 7);
        } else {
            for (int i = 0; i < 3; ++i) z[i].betrag = betrag(f.neu[i]);
        }
        const Gebucht neu = aendern(dm(), j, g.referenzNr, z);
        ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
        // Read under the new reference, so this balance also proves that the payment moved along:
        // without it 129.00 would be open instead of 10.00.
        EXPECT_EQ(j.saldoReferenz(neu.referenzNr, "1600"), betrag(f.offen));
        const auto primaer = conn().first("SELECT * FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {neu.referenzNr});
        ASSERT_TRUE(primaer);
        EXPECT_EQ(primaer->str("ErlKz").toStdString(), f.erlKz);
        // an item with money open is offered for a counter-booking again
        EXPECT_EQ(gegenbuchungGesperrt(dm(), "VAKO062", *primaer).isEmpty(), QString(f.erlKz) == "N");
    }
}

// The booking is made while March is open and the month is closed afterwards, so what is refused
// is touching an existing transaction, not posting it.
TEST_F(Buchen, AClosedPeriodRefusesChangeCancellationAndDeletion) {
    const Gebucht g = buche(eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 6)));
    ASSERT_TRUE(g.ok());
    Journal j(dm());
    ASSERT_TRUE(j.periodeAbschliessen(QDate(2024, 3, 1), QDate(2024, 3, 31)).ok());
    QList<AenderZeile> z = aenderZeilen(dm(), "VAKO065", g.referenzNr);
    // Only a description is altered, yet the closed period refuses even that.
    z[0].vorgang = "anders";
    EXPECT_EQ(aendern(dm(), j, g.referenzNr, z).message, kPeriodeAbgeschlossen);
    // The reversal would be dated in April, which is open; what counts is that the original lies
    // in March.
    EXPECT_EQ(j.stornieren(g.referenzNr, QDate(2024, 4, 2)).message, kPeriodeAbgeschlossen);
    EXPECT_EQ(j.loeschen(g.referenzNr).message, kPeriodeAbgeschlossen);
    EXPECT_EQ(anzahl(), 3);
    // One query looks for traces of all three attempts: the cancellation mark, the deletion date
    // and the altered text.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ErlKz='S' OR LoeDat IS NOT NULL OR Vorgang=?", {QStringLiteral("anders")}).toInt(), 0);
}

// Follows a discounted payment from the proposal to the settled item. The discount lowers the
// expense and the deductible input VAT, so its rows correct both.
TEST_F(Buchen, ACounterBookingWithDiscountSettlesTheItemAndCorrectsTheTax) {
    BuchEingabe r = eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 6));
    r.sconto = betrag("2");
    r.faellig = QDate(2024, 3, 20);
    const Gebucht g = buche(r);
    ASSERT_TRUE(g.ok());
    Journal j(dm());
    // The open amount keeps the journal's sign, positive for a payable, while the text shown to
    // the user turns it round to -119,00.
    const TKonto t = tKonto(dm(), "VAKO065", g.referenzNr);
    EXPECT_EQ(t.saldoKonto, "1600");
    EXPECT_EQ(t.offen, betrag("119.00"));
    EXPECT_EQ(t.saldoText(), "Saldo: -119,00");

    // 2 % of 119.00 is 2.38, so 116.62 is proposed while the due date of 20 March has not passed.
    // On the 21st the discount is no longer offered. For a receivable, whose open amount is
    // negative, the payment still comes out positive.
    const ZahlVorschlag v = zahlungsVorschlag(t.offen, false, r.sconto, r.faellig, QDate(2024, 3, 18));
    EXPECT_TRUE(v.skonto);
    EXPECT_EQ(v.zahlung, betrag("116.62"));
    EXPECT_EQ(v.rest, betrag("2.38"));
    EXPECT_FALSE(zahlungsVorschlag(t.offen, false, r.sconto, r.faellig, QDate(2024, 3, 21)).skonto);
    EXPECT_EQ(zahlungsVorschlag(-t.offen, true, {}, {}, QDate(2024, 3, 21)).zahlung, betrag("119.00"));

    BuchEingabe gg = zahlung(g.referenzNr, v.zahlung);
    gg.skontoAkzeptiert = true;
    const Gebucht z = buche(gg);
    ASSERT_TRUE(z.ok()) << z.message.toStdString();
    const QList<Zeile> alle = zeilen(g.referenzNr);
    // Three rows of the item, two for the money and three for the discount.
    ASSERT_EQ(alle.size(), 8);
    // The discount of 2.38 contains tax: 2.38 / 1.19 = 2.00 goes to the discount account 3736 and
    // 0.38 takes back input VAT on 1576. With -2.38 on 1600 these rows cancel out, and the payable
    // is cleared by 116.62 + 2.38 = 119.00.
    EXPECT_EQ(alle.mid(3), (QList<Zeile>{{"1600", "1200", "-116.62", "", "", 1},
                                          {"1200", "1600", "116.62", "", "", 1},
                                          {"1600", "3736", "-2.38", "", "", 1},
                                          {"3736", "1600", "2.00", "", "", 1},
                                          {"1576", "1600", "0.38", "", "", 1}}));
    EXPECT_EQ(alle.first().erlKz, "J");
    EXPECT_TRUE(j.saldoReferenz(g.referenzNr, "1600").isZero());
    EXPECT_TRUE(j.summeReferenz(g.referenzNr).isZero());
    EXPECT_TRUE(tKonto(dm(), "VAKO065", g.referenzNr).ausgeglichen());
    const auto primaer = conn().first("SELECT * FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {g.referenzNr});
    EXPECT_EQ(gegenbuchungGesperrt(dm(), "VAKO062", *primaer), "Der Vorgang ist bereits erledigt!");
}

// A booking that needs a standard account the parameters leave empty, or hold with a number the chart cannot
// book, is refused naming the field of "Verwendete Konten" and the number; nothing is written.
TEST_F(Buchen, AMissingOrUnusableStandardAccountIsNamedByItsFieldAndNumber) {
    BuchEingabe r = eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 6));
    r.sconto = betrag("2");
    r.faellig = QDate(2024, 3, 20);
    // Posted while the parameters are still complete, because the counter-booking cases need an
    // open item to refer to.
    const Gebucht offen = buche(r);
    ASSERT_TRUE(offen.ok()) << offen.message.toStdString();
    BuchEingabe gg = zahlung(offen.referenzNr, betrag("116.62"));
    gg.skontoAkzeptiert = true;
    // Stores the value and reloads konten_, since buche() passes on the copy held by the fixture;
    // without the reload a booking would still use the old account. An assertion failing in here
    // leaves only the lambda, not the test.
    const auto setze = [&](const QString& name, const QString& wert) {
        ASSERT_TRUE(BuchParameter(dm()).speichern(par::KtoPar, {{name, wert}}).ok());
        konten_ = BuchParameter(dm()).konten();
    };
    struct Fall {
        // The stored parameter's name and the value that makes it unusable; an empty value stands
        // for an account not filled in.
        const char *name, *wert;
        bool gegenbuchung;
        QStringList teile;
    };
    // 4711 is not in the chart and 9999 is there but not bookable. The input VAT account appears
    // for the counter-booking too, because a discount corrects the tax on it.
    const QList<Fall> faelle{
        {"KontoVSt19", "", false, {"\"Vorsteuer 19% MWSt\"", "\"Verwendete Konten\""}},
        {"KontoVerb", "", false, {"\"Verbindlichkeiten\"", "\"Verwendete Konten\""}},
        {"KontoVSt19", "4711", false, {"\"Vorsteuer 19% MWSt\"", "4711"}},
        {"KontoVSt19", "9999", false, {"\"Vorsteuer 19% MWSt\"", "9999"}},
        {"KontoErhSkonti19", "", true, {"\"erh.Skonti 19% MWSt\"", "\"Verwendete Konten\""}},
        {"KontoErhSkonti19", "9999", true, {"\"erh.Skonti 19% MWSt\"", "9999"}},
        {"KontoVSt19", "", true, {"\"Vorsteuer 19% MWSt\"", "\"Verwendete Konten\""}},
    };
    const int vorher = anzahl();
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + "=" + f.wert + (f.gegenbuchung ? " G" : " R"));
        // Kept so the old account can be put back at the end of the pass; each case then runs with
        // exactly one unusable account.
        const QString alt = konten_.wert(f.name);
        setze(f.name, f.wert);
        const Gebucht g = buche(f.gegenbuchung ? gg : r);
        EXPECT_TRUE(g.isRefused()) << g.message.toStdString();
        for (const QString& t : f.teile) EXPECT_TRUE(g.message.contains(t)) << t.toStdString() << "\n" << g.message.toStdString();
        EXPECT_EQ(anzahl(), vorher);
        setze(f.name, alt);
    }
    // Succeeds only if the refused attempts left the item open, so it also confirms that none of
    // them marked it as settled.
    EXPECT_TRUE(buche(gg).ok()) << "with the accounts restored the item is settled";
}

TEST_F(Buchen, ACounterBookingSettlesAClosedPeriodsItemButNeverAnInvoiceOfTheInvoiceRun) {
    // an invoice is settled by its payment, which keeps the invoice in step: a counter-booking is refused
    Beleg re;
    // The invoice refers to record 5 of VAKO001, so that record is put in place before the invoice
    // is booked.
    re.lfdNr001 = 5;
    testsupport::zeilenDa(conn(), "VAKO001", {re.lfdNr001});
    re.datum = QDate(2024, 3, 6);
    re.gebucht = QDateTime(re.datum, QTime(10, 0));
    Position p;
    p.betrag = betrag("100.00");
    p.steuer = Decimal::fromInt(19);
    // One item of 100.00 net at 19 % makes 119.00 gross. The payment tried below has exactly this
    // amount, so the refusal cannot come from a difference in the sum.
    ASSERT_TRUE(berechneSummen(mwstSaetze(dm()), {p}, re.summen).ok());
    const RechnungGebucht rechnung = Rechnungen(dm()).rechnungBuchen(re, konten_);
    ASSERT_TRUE(rechnung.ok()) << rechnung.message.toStdString();
    const int vorher = anzahl();
    const Gebucht abgelehnt = buche(zahlung(rechnung.referenzNr, betrag("119.00"), QDate(2024, 3, 20)));
    EXPECT_TRUE(abgelehnt.isRefused());
    EXPECT_TRUE(abgelehnt.message.contains("AUSGANGS-Rechnung")) << abgelehnt.message.toStdString();
    EXPECT_EQ(anzahl(), vorher);
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {rechnung.referenzNr}).toString(), "N");
    // the journal itself refuses it, whoever calls
    for (const bool skonto : {false, true}) {
        // Calls the journal without the input checks of accounting::buche(), to show that the rule
        // holds at this level as well. It is tried with and without discount; 113.05 is 119.00
        // less 5 %.
        const Gebucht direkt = Journal(dm()).gegenbuchen(Gegenbuchung{rechnung.referenzNr, QDate(2024, 3, 20), "B-17", "Zahlung", "1200",
                                                                      betrag("113.05"), skonto},
                                                         konten_);
        EXPECT_TRUE(direkt.isRefused());
        EXPECT_TRUE(direkt.message.contains("AUSGANGS-Rechnung")) << direkt.message.toStdString();
    }
    EXPECT_EQ(anzahl(), vorher);

    // a payable of a closed period is paid in the open one
    const Gebucht g = buche(eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 6)));
    ASSERT_TRUE(g.ok());
    Journal j(dm());
    // The item's month is closed before it is paid. The payment is dated 2 April and therefore
    // allowed, and it still sets the mark on the item's primary row in March.
    ASSERT_TRUE(j.periodeAbschliessen(QDate(2024, 3, 1), QDate(2024, 3, 31)).ok());
    const Gebucht bezahlt = buche(zahlung(g.referenzNr, betrag("119.00"), QDate(2024, 4, 2)));
    ASSERT_TRUE(bezahlt.ok()) << bezahlt.message.toStdString();
    const QList<Zeile> alle = zeilen(g.referenzNr);
    ASSERT_EQ(alle.size(), 5);
    EXPECT_EQ(alle.first().erlKz, "J");
    EXPECT_EQ(alle.mid(3), (QList<Zeile>{{"1600", "1200", "-119.00", "", "", 1}, {"1200", "1600", "119.00", "", "", 1}}));
    EXPECT_TRUE(j.summeReferenz(g.referenzNr).isZero());
    EXPECT_TRUE(tKonto(dm(), "VAKO065", g.referenzNr).ausgeglichen());
}

TEST_F(Buchen, TheListFiltersSortsAndShowsDeletedTransactions) {
    QList<qint64> refs;
    // The three transactions share a voucher date and rise in amount, so refs[0] is 50.00, refs[1]
    // is 119.00 and refs[2] is 300.00. The checks below depend on this order.
    for (const char* b : {"50.00", "119.00", "300.00"}) refs << buche(eingabe('R', "4000", b, "19", QDate(2024, 3, 6))).referenzNr;
    Journal j(dm());
    ListenFilter f;
    f.art = 'R';
    f.datumsFilter = false;
    f.selektion = true;
    f.betragVon = betrag("100");
    f.sortierung = 5;
    const core::GridQuery q = journalListe(dm(), "VAKO065", f);
    db::Rows rows = conn().select(core::gridSql(q), q.binds);
    ASSERT_EQ(rows.size(), 2);   // one primary row each, at or above 100
    EXPECT_EQ(rows[0].toLongLong("ReferenzNr"), refs[1]);
    EXPECT_EQ(rows[1].toLongLong("ReferenzNr"), refs[2]);

    // only the newest transaction of the year can be deleted, and only once
    const QDate heute(2024, 12, 1);
    EXPECT_EQ(loeschenErlaubt(dm(), j, refs[1], heute).status, core::WriteResult::Status::Refused);
    ASSERT_TRUE(loeschenErlaubt(dm(), j, refs[2], heute).ok());
    ASSERT_TRUE(j.loeschen(refs[2]).ok());
    // Deleting marks the rows and leaves them in the table, so refs[2] remains the newest number
    // and refs[1] does not move up to become deletable.
    EXPECT_EQ(loeschenErlaubt(dm(), j, refs[1], heute).status, core::WriteResult::Status::Refused);
    rows = conn().select(core::gridSql(q), q.binds);
    EXPECT_EQ(rows.size(), 2);   // the deleted one is still listed
    EXPECT_TRUE(tKonto(dm(), "VAKO065", refs[2]).saldo.isZero());   // its balance leaves the deleted rows out
    // the open items to counter-book are those that can still be paid: not the deleted one
    ListenFilter offen;
    offen.art = 'G';
    offen.datumsFilter = false;
    offen.nurOffene = true;
    const core::GridQuery o = journalListe(dm(), "VAKO065", offen);
    QList<qint64> angeboten;
    for (const db::Row& r : conn().select(core::gridSql(o), o.binds)) angeboten << r.toLongLong("ReferenzNr");
    EXPECT_EQ(angeboten, (QList<qint64>{refs[0], refs[1]}));

    // the list opens on the last row not later than the voucher date, counted, not read
    ASSERT_TRUE(buche(eingabe('R', "4000", "20.00", "19", QDate(2024, 3, 7))).ok());
    ListenFilter alle;
    alle.art = 'R';
    alle.datumsFilter = false;
    const core::GridQuery a = journalListe(dm(), "VAKO065", alle);
    // Uses a fresh model for each date, switched to random access before the query is set. There
    // are four rows: three of 6 March at 0 to 2 and one of 7 March at 3. So 6 March gives 2, a
    // date before them all gives 0, and no date gives the last row, 3.
    auto position = [&](const QDate& bis) {
        core::GridModel m(conn());
        m.setRandomAccess(true);
        m.setQuery(a, listenAnker(dm(), a, bis));
        return listenPosition(m.anchorRow(), m.rowCount());
    };
    EXPECT_EQ(position(QDate(2024, 3, 6)), 2);
    EXPECT_EQ(position(QDate(2024, 3, 1)), 0);
    EXPECT_EQ(position({}), 3);

    // a booking date lists what was booked on that day, not on the day before or after it
    ListenFilter b = alle;
    b.selektion = true;
    // Bookings are stamped with the real current day, so the filter is built around today. All
    // four rows match it, the deleted one included, and neither neighbouring day matches any.
    for (const auto& [tag, zeilen] : {std::pair{0, 4}, std::pair{1, 0}, std::pair{-1, 0}}) {
        b.buchDatum = QDate::currentDate().addDays(tag);
        const core::GridQuery g = journalListe(dm(), "VAKO065", b);
        EXPECT_EQ(conn().select(core::gridSql(g), g.binds).size(), zeilen) << tag;
    }

    // Searches by the last two digits of the number, which end only one of the references. The
    // lower amount limit has to go first, as it would hide this 50.00 booking.
    f.refSuche = QString::number(refs[0]).right(2);
    f.betragVon.reset();
    const core::GridQuery r = journalListe(dm(), "VAKO065", f);
    rows = conn().select(core::gridSql(r), r.binds);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].toLongLong("ReferenzNr"), refs[0]);

    // the description search: "*" is the wildcard, a typed % or _ is searched as itself
    BuchEingabe anzahlung = eingabe('R', "4000", "10.00", "19", QDate(2024, 3, 7));
    anzahlung.text = "50% Anzahlung";
    ASSERT_TRUE(buche(anzahlung).ok());
    ListenFilter text = alle;
    text.selektion = true;
    // The pattern may match anywhere in the text and ignores case. Five rows exist, four of them
    // "Reparatur Schaukel". If % acted as a wildcard it would find 5 instead of 1, and
    // "reparatur_" would match the space and find 4 instead of 0.
    for (const auto& [muster, zeilen] : QList<std::pair<QString, int>>{
             {"schaukel", 4}, {"rep*kel", 4}, {"*", 5}, {"%", 1}, {"0% a", 1}, {"_", 0}, {"reparatur_", 0}}) {
        text.vorgang = muster;
        const core::GridQuery g = journalListe(dm(), "VAKO065", text);
        EXPECT_EQ(conn().select(core::gridSql(g), g.binds).size(), zeilen) << muster.toStdString();
    }
}

// Writes the voucher PDF and reads its text back. The name of the file has to be the one
// belegDatei() works out, because that is how the voucher is found again later.
TEST_F(Buchen, TheOwnVoucherIsStoredUnderItsNameWithGermanAmounts) {
    QTemporaryDir dir;
    dm().FName = "Spielplatz-Prüfdienst GmbH";
    const Gebucht a = buche(eingabe('R', "4000", "119.00", "19", QDate(2024, 3, 5)));
    // Large enough to need the thousands separator: 12345.67 / 1.19 is rounded to 10374.51, and
    // the tax is the remainder of 1971.16.
    BuchEingabe gross = eingabe('R', "4000", "12345.67", "19", QDate(2024, 3, 5));
    const Gebucht b = buche(gross);
    ASSERT_TRUE(a.ok() && b.ok());
    for (const auto& [ref, netto, steuer, brutto] : {std::tuple{a.referenzNr, "100,00", "19,00", "119,00"},
                                                    std::tuple{b.referenzNr, "10.374,51", "1.971,16", "12.345,67"}}) {
        const auto z = conn().first("SELECT * FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {ref});
        ASSERT_TRUE(z);
        // Incoming vouchers go into ReEin and the folder of the year, named by reference and
        // voucher date as yymmdd: 5 March 2024 becomes 240305.
        const QString erwartet = dir.path() + "/ReEin/2024/" + QString::number(ref) + "_240305.pdf";
        EXPECT_EQ(QDir::cleanPath(belegDatei(dm(), dir.path(), *z, "1400")), erwartet);
        QString datei;
        const core::WriteResult w = eigenbelegSpeichern(dm(), dir.path(), *z, "1400", &datei);
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
        EXPECT_EQ(QDir::cleanPath(datei), erwartet);
        QProcess p;
        // Needs the pdftotext program on the search path. The dash sends the text to standard
        // output, and -layout keeps it arranged as on the page.
        p.start("pdftotext", {"-layout", datei, "-"});
        ASSERT_TRUE(p.waitForFinished(20000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        for (const char* s : {"Buchungs-Beleg", "Vorgangsdaten:", "Spielplatz-Prüfdienst GmbH", "B-17", netto, steuer, brutto, "19,00%"})
            EXPECT_TRUE(text.contains(QString::fromUtf8(s))) << s << "\n" << text.toStdString();
        // nothing half-written stays beside it
        EXPECT_EQ(QDir(dir.path() + "/ReEin/2024").entryList(QDir::Files).filter(QString::number(ref)).size(), 1);
    }
    // the opening balances of a year share their number: each voucher keeps its own name
    for (const char* k : {"1000", "1200"}) ASSERT_TRUE(buche(eingabe('A', k, "10.00", "", QDate(2024, 1, 1))).ok());
    QStringList namen;
    for (const db::Row& ab : conn().select("SELECT * FROM VAKO065 WHERE BuchKZ='PA' ORDER BY VKonto")) {
        QString datei;
        ASSERT_TRUE(eigenbelegSpeichern(dm(), dir.path(), ab, "1400", &datei).ok());
        namen << QFileInfo(datei).fileName();
    }
    // Both carry the reference 2024000000 and the same date, so without the account at the end the
    // second voucher would overwrite the first.
    EXPECT_EQ(namen, (QStringList{"2024000000_240101_1000.pdf", "2024000000_240101_1200.pdf"}));
    // an invoice of the invoice run on the receivables account
    testsupport::mitGenannten(conn(), "VAKO065", core::Record{{"ReferenzNr", 2024000007}, {"JournalNr", 2024000020}, {"VKonto", "1400"},
                                                       {"BelegNr", "RE-5"}, {"DebKredKto", "123"}, {"BDat", QDate(2024, 3, 5)},
                                                       {"Betrag", "-10.00"}});
    const auto rechnung = conn().first("SELECT * FROM VAKO065 WHERE ReferenzNr=?", {2024000007});
    // A row on the receivables account passed in leads to ReAus instead of ReEin. Its name is an
    // R, the voucher number and the customer account padded to six digits, so 123 becomes 000123.
    EXPECT_EQ(QDir::cleanPath(belegDatei(dm(), dir.path(), *rechnung, "1400")), dir.path() + "/ReAus/2024/RRE-5_000123.pdf");
}

// Voucher names made from stored texts that would leave the year's folder: refused naming the field, and
// nothing made or written anywhere.
TEST_F(Buchen, AVoucherNameThatLeavesItsFolderIsRefusedNamingTheField) {
    QTemporaryDir wurzel;
    // The archive lies several levels below the temporary directory. A name climbing out of the
    // year's folder would still end inside it, where the comparison of the directory's contents
    // would notice the file.
    const QString rech = wurzel.filePath("a/b/c/Rechnungen");
    QDir().mkpath(rech);
    testsupport::mitGenannten(conn(), "VAKO065", core::Record{{"ReferenzNr", 2024000000}, {"JournalNr", 2024000030}, {"VKonto", "../../../../../x"},
                                                       {"BuchKZ", "PA"}, {"BDat", QDate(2024, 1, 1)}, {"Betrag", "10.00"}});
    testsupport::mitGenannten(conn(), "VAKO065", core::Record{{"ReferenzNr", 2024000000}, {"JournalNr", 2024000031}, {"VKonto", "/tmp/x"},
                                                       {"BuchKZ", "PA"}, {"BDat", QDate(2024, 1, 1)}, {"Betrag", "10.00"}});
    testsupport::mitGenannten(conn(), "VAKO065", core::Record{{"ReferenzNr", 2024000008}, {"JournalNr", 2024000032}, {"VKonto", "1400"},
                                                       {"BelegNr", "/../../../x"}, {"DebKredKto", "123"}, {"BDat", QDate(2024, 3, 5)},
                                                       {"Betrag", "-10.00"}});
    const std::string vorher = testsupport::ordnerInhalt(wurzel.path());
    for (const db::Row& z : conn().select("SELECT * FROM VAKO065 WHERE JournalNr>=? ORDER BY JournalNr", {2024000030})) {
        // The receivables row builds its name from the voucher number, the opening balances from
        // their account, so the field expected in the message differs.
        const bool rechnung = z.str("VKonto") == "1400";
        const char* feld = rechnung ? "Beleg-Nummer" : "Vorg-Kto";
        SCOPED_TRACE(z.str("VKonto").toStdString());
        QString fehler;
        EXPECT_EQ(belegDatei(dm(), rech, z, "1400", &fehler), QString());
        EXPECT_TRUE(fehler.contains(feld)) << fehler.toStdString();
        // The own voucher is tried for the opening balances only; the invoice row is done once its
        // archive name has been refused.
        if (rechnung) continue;
        // Emptied so that the next check cannot pass on the message left by the call before.
        fehler.clear();
        EXPECT_EQ(eigenbelegDatei(rech, z, "1400", &fehler), QString());
        EXPECT_TRUE(fehler.contains(feld)) << fehler.toStdString();
        QString datei;
        const core::WriteResult w = eigenbelegSpeichern(dm(), rech, z, "1400", &datei);
        EXPECT_FALSE(w.ok());
        EXPECT_TRUE(w.message.contains(feld)) << w.message.toStdString();
        EXPECT_TRUE(datei.isEmpty()) << datei.toStdString();
    }
    // Compares the whole tree and not just the target folder, so a year's folder created before
    // the refusal would show up too.
    EXPECT_EQ(testsupport::ordnerInhalt(wurzel.path()), vorher);
}

// What the invoice run files in its archive is what the booking form finds for the invoice's receivables
// row, in each business database (each names its invoices its own way).
TEST_F(Buchen, TheInvoiceRunsArchivedPdfIsTheVoucherOfItsReceivablesRow) {
    QTemporaryDir ordner;
    testrech::firma(dm());
    testrech::kunde(dm(), 2, "Ahrensburg");
    int position = 0;
    for (const char* datenbank : {"VAKO_001", "VEREIN_001"}) {
        SCOPED_TRACE(datenbank);
        testrech::saetze(dm(), ordner.path());
        dm().DBName = datenbank;
        // The counter gives each pass its own item number, so the second run has something new to
        // invoice for the same customer.
        testrech::position(dm(), ++position, 2, "100.00", "19");
        const QList<KundenErgebnis> erg = Rechnungslauf(dm()).laufen({2});
        ASSERT_EQ(erg.size(), 1);
        ASSERT_TRUE(erg[0].status.ok() && erg[0].gebucht) << erg[0].status.message.toStdString();
        ASSERT_TRUE(QFileInfo::exists(erg[0].archiv));
        // On the second pass the row of the first invoice is still there, so the highest reference
        // is taken.
        const auto z = conn().first("SELECT * FROM VAKO065 WHERE BuchKZ='P' AND DebKredKto='2' ORDER BY ReferenzNr DESC");
        ASSERT_TRUE(z);
        const QString datei = belegDatei(dm(), dm().paths.sRechDir, *z, konten_.wert("KontoFord"));
        // Canonical paths resolve links and different spellings of the same place. For a file that
        // does not exist the result is empty, so a wrong name cannot pass: the archived file was
        // shown to exist above.
        EXPECT_EQ(QFileInfo(datei).canonicalFilePath(), QFileInfo(erg[0].archiv).canonicalFilePath()) << datei.toStdString();
    }
    // Environment variables last as long as the process; removing it keeps later tests from
    // inheriting it.
    qunsetenv("QUORVIK_DRIVE_R");
}

// The archived invoice (dunning, payments) and the journal's voucher are shown from their year's folder held
// open, as copies of what was checked: a link planted under the name is refused, whether it leads to a
// document or a script outside, and a stored invoice number leading out of the folder names no file at all.
TEST_F(Buchen, TheArchivedInvoiceAndTheVoucherAreShownFromTheirFolderNeverThroughALink) {
    QTemporaryDir ordner, aussen;
    testrech::firma(dm());
    testrech::kunde(dm(), 2, "Ahrensburg");
    testrech::saetze(dm(), ordner.path());
    dm().DBName = "VAKO_001";
    testrech::position(dm(), 1, 2, "100.00", "19");
    const QList<KundenErgebnis> erg = Rechnungslauf(dm()).laufen({2});
    ASSERT_EQ(erg.size(), 1);
    ASSERT_TRUE(erg[0].status.ok() && erg[0].gebucht) << erg[0].status.message.toStdString();
    const auto re = conn().first("SELECT ReJahr, ReNr FROM VAKO062 WHERE LfdNr_VAKO001=?", {2});
    const auto z = conn().first("SELECT * FROM VAKO065 WHERE BuchKZ='P' AND DebKredKto='2' ORDER BY ReferenzNr DESC");
    ASSERT_TRUE(re && z);
    const int jahr = re->toInt("ReJahr");
    const QString archiv = erg[0].archiv, name = QFileInfo(archiv).fileName();
    // Read now, because the later cases remove the archived file; it is the reference for the
    // copies given to the viewer.
    const QByteArray pdf = testsupport::readAll(archiv);
    testsupport::writeFile(aussen.filePath("fremd.pdf"), "%PDF-1.4\nfremd\n");
    testsupport::writeFile(aussen.filePath("skript.pdf"), "#!/bin/sh\ntouch /tmp/gestartet\n");
    const struct {
        const char* was;
        const char* link;   // where the name leads; null: the archived file itself
    } faelle[] = {{"the archived file", nullptr}, {"a link to a document outside", "fremd.pdf"}, {"a link to a script outside", "skript.pdf"}};
    // The order matters: the genuine file is tested first, and the following cases replace it for
    // good.
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        if (f.link) {
            // QFile::link does not replace an existing name, so the file or the link of the pass
            // before has to go first. Removing a link leaves its target alone.
            QFile::remove(archiv);
            ASSERT_TRUE(QFile::link(aussen.filePath(f.link), archiv));
        }
        // Both recorders are created anew in each pass, so the starts and messages counted below
        // belong to this case alone.
        testsupport::Aufzeichnung auf;
        platform::ScriptedMessages msgs;
        QString fehler;
        // Returns the bare file name, not a path; the year is passed separately when the invoice
        // is shown.
        const QString gefunden = archivierteRechnung(dm(), jahr, re->str("ReNr"), 2, &fehler);
        EXPECT_EQ(gefunden, f.link ? QString() : name) << "a link is no archived invoice";
        EXPECT_EQ(rechnungZeigen(dm(), jahr, name, core::kDateiFehlt), !f.link);
        EXPECT_EQ(belegZeigen(dm(), dm().paths.sRechDir, *z, konten_.wert("KontoFord")), !f.link);
        if (f.link) {
            EXPECT_EQ(auf.ziele(), "") << "nothing handed to the viewer";
            // One message from each of the two ways of showing the document, both naming the file
            // that was asked for.
            ASSERT_EQ(msgs.shown().size(), 2u);
            for (const auto& m : msgs.shown()) EXPECT_TRUE(m.text.contains(name)) << m.text.toStdString();
        } else {
            ASSERT_EQ(auf.starts.size(), 2u);
            for (const platform::Start& s : auf.starts) {
                // The viewer gets a different path with the same bytes, which shows that it works
                // on a copy and not on the archive.
                EXPECT_NE(s.ziel, archiv);
                EXPECT_EQ(testsupport::readAll(s.ziel), pdf);
            }
        }
    }

    // a stored number that leaves the folder: "ReAus/<year>/R<year>/../../draussen/geheim_000002.pdf"
    testsupport::writeFile(ordner.path() + "/Rechnungen/ReAus/draussen/geheim_000002.pdf", "%PDF-1.4\ngeheim\n");
    // The file written above really exists where the number leads, so an empty result means that
    // the name was refused and not that nothing was found.
    QString fehler;
    EXPECT_EQ(archivierteRechnung(dm(), jahr, "/../../draussen/geheim", 2, &fehler), QString());
    EXPECT_TRUE(fehler.contains("ReNr")) << fehler.toStdString();
    qunsetenv("QUORVIK_DRIVE_R");
}

} // namespace

namespace {

// Goes to Journal::buchen() directly, bypassing the input form's checks, to show which rules the
// journal enforces by itself.
TEST_F(Buchen, TheJournalItselfRefusesCollectiveAccountsAndAmountsBeyondItsColumn) {
    core::updateWhere(conn(), "VAKO022", core::Record{{"SammelKZ", "S"}}, " WHERE Konto=?", {QStringLiteral("8000")});
    Journal j(dm());
    // Builds a balanced pair of rows, the amount negative on 1000 and positive on the given
    // account, so a refusal cannot come from the sum.
    auto buchung = [](const char* konto, const char* b) {
        Buchung x;
        x.belegDatum = QDate(2024, 3, 6);
        Buchungszeile s, h;
        s.vKonto = "1000";
        s.betrag = -betrag(b);
        h.vKonto = QString::fromLatin1(konto);
        h.betrag = betrag(b);
        x.zeilen << s << h;
        return x;
    };
    const Gebucht sammel = j.buchen(buchung("8000", "10.00"));
    EXPECT_EQ(sammel.field, "VKonto");
    EXPECT_TRUE(sammel.message.contains("Sammelkonto")) << sammel.message.toStdString();
    // One cent beyond 9999999999999.99, the amount that is accepted at the end of this test.
    const Gebucht gross = j.buchen(buchung("8400", "10000000000000.00"));
    EXPECT_EQ(gross.field, "Betrag");
    // a transaction of nothing and days the journal cannot mean are refused by field, whoever writes them
    const Gebucht null = j.buchen(buchung("8400", "0.00"));
    EXPECT_EQ(null.field, "Betrag");
    EXPECT_TRUE(null.message.contains("steht 0,00")) << null.message.toStdString();
    Buchung alt = buchung("8400", "10.00");
    alt.belegDatum = QDate(1899, 12, 31);
    EXPECT_EQ(j.buchen(alt).field, "BDat");
    Buchung zeileFern = buchung("8400", "10.00");
    // Only the second row carries the impossible day while the voucher date is valid, so the
    // journal has to check the rows' own dates as well.
    zeileFern.zeilen[1].bDat = QDateTime(QDate(9999, 12, 31), QTime(0, 0));
    EXPECT_EQ(j.buchen(zeileFern).field, "BDat");
    const Gebucht groesster = j.buchen(buchung("8400", "9999999999999.99"));
    EXPECT_TRUE(groesster.ok()) << groesster.message.toStdString();
    // The two rows of the accepted booking; the refused ones left nothing behind.
    EXPECT_EQ(anzahl(), 2);
}

// An opening balance has a single row and no counterpart, so it may be changed without balancing
// to zero, but it still goes through cancellation and a new posting.
TEST_F(Buchen, AChangedOpeningBalanceIsCancelledAndBookedAnew) {
    const Gebucht ab = buche(eingabe('A', "1000", "1000.00", "", QDate(2024, 1, 1)));
    ASSERT_TRUE(ab.ok());
    // a second opening balance of the account and year is refused while the first stands
    EXPECT_EQ(buche(eingabe('A', "1000", "5.00", "", QDate(2024, 1, 1))).status, core::WriteResult::Status::Refused);
    Journal j(dm());
    QList<AenderZeile> z = aenderZeilen(dm(), "VAKO065", ab.referenzNr);
    ASSERT_EQ(z.size(), 1);
    // The rows carry the journal's sign: 1000.00 typed was stored as -1000.00, so the raised
    // amount is entered as a negative too.
    z[0].betrag = betrag("-1250.00");
    const Gebucht neu = aendern(dm(), j, ab.referenzNr, z);
    ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
    // The cancelled pair cancels out, so the day shows the new amount alone and not -2250.00.
    EXPECT_EQ(j.saldo("1000", QDate(2024, 1, 1), QDate(2024, 1, 1)), betrag("-1250.00"));
    // The original and its reversal both carry S, and exactly one valid opening row is left. The
    // cancelled one does not block the new posting, although a second opening balance was refused
    // before.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE VKonto='1000' AND ErlKz='S'").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE VKonto='1000' AND ErlKz='J' AND BuchKZ='PA'").toInt(), 1);
}

} // namespace
