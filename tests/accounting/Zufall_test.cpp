/*
 * Plays a seeded random sequence of bookings against the accounting code and keeps a second ledger
 * in plain integer cents to compare with. The member lauf draws a kind of step, calls the program,
 * and only when the call is accepted enters the same effect into its own rows, invoices, payables
 * and card positions. Where a refusal is due, it checks that nothing was written. The pruefe
 * methods then compare the database and the lists built from it with that ledger. One wrong entry
 * makes later steps meaningless, so a run ends at its first failure.
 */
#include "accounting/BuchListen.h"
#include "accounting/BuchPar.h"
#include "accounting/Buchen.h"
#include "accounting/Journal.h"
#include "accounting/Mahnung.h"
#include "accounting/Rech01.h"
#include "accounting/Rechnung.h"
#include "accounting/Zahlung.h"
#include "contacts/VAKO_Kartei_Fakt.h"
#include "RechDaten.h"
#include "support/TestDb.h"
#include "support/VakoDb.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <random>
#include <thread>

// Thousands of random bookings against a ledger the test keeps itself: after every step each business
// transaction balances, the totals list, the VAT pre-return and the account sheets equal the test's own
// sums, a settled item has nothing open, every invoice's own postings equal its positions, every billing
// position of the record card is as the test left it (a billed one keeps its invoice and amount), and
// nothing dated in a closed period moves.
using namespace accounting;
using platform::Decimal;

namespace {

// Rounds to two decimals and returns the number without its point: 12.34 becomes 1234. The test
// calculates in these whole cents, independent of the program's decimal arithmetic.
qint64 cent(const Decimal& d) { return d.rounded(2).mantissa(); }
Decimal euro(qint64 c) { return Decimal(c, 2); }
// Half away from zero, as amounts are rounded to cents everywhere.
qint64 steuerCent(qint64 netto, int prozent) {
    const qint64 x = netto * prozent;
    return x >= 0 ? (x + 50) / 100 : -((-x + 50) / 100);
}

// A posting in the test's own ledger, negative for a debit and positive for a credit. Cancelled
// rows stay in the vector and are merely left out of the sums.
struct ZRow {
    qint64 ref = 0;
    QString konto;
    qint64 betrag = 0;
    bool zaehlt = true;   // not cancelled
};

// An outgoing invoice or credit note as the test knows it. A discount is not added to `bezahlt`,
// so a settled invoice can still show a rest; whether it takes money is told by `offen` alone. For
// a credit note of -5950 with -2000 refunded, rest() is -1 * (-3950) = 3950.
struct ZRechnung {
    qint64 lfdNr = 0, ref = 0;
    int jahr = 0;
    QDate datum;
    qint64 brutto = 0, bezahlt = 0;   // signed: a credit note's and its refunds' below 0
    bool offen = true, gutschrift = false;
    std::map<QString, qint64> anteile;   // revenue and VAT of its positions
    int vz() const { return gutschrift ? -1 : 1; }
    qint64 rest() const { return vz() * (brutto - bezahlt); }   // what is open, positive
};

// An incoming invoice booked through the booking form's rules: a payable on KontoVerb.
struct ZVerbindlichkeit {
    qint64 ref = 0, brutto = 0, bezahlt = 0;
    int stKz = 0, prozent = 0;
    bool offen = true;
    qint64 rest = 0;   // what the payable still holds, its discount counted
};

// The net part of a gross amount in cents, half away from zero.
qint64 nettoCent(qint64 brutto, int prozent) {
    if (prozent == 0) return brutto;
    return (brutto * 200 + (100 + prozent)) / (2 * (100 + prozent));
}

// A billing position of the record card: what VAKO060 must hold.
struct ZPosition {
    int lfdNr = 0;
    qint64 netto = 0;   // single amount
    int anzahl = 1, prozent = 0;
    qint64 reNr = 0;    // the invoice that billed it, 0 while open
    bool geloescht = false;
};

// The date decides later whether cancelling must be refused: a transaction dated within a closed
// period may no longer change.
struct ZManuell {
    qint64 ref = 0;
    QDate datum;
    bool storniert = false;
};

// Holds the test's ledger next to the database. The members below the helpers are changed only by
// lauf, buche and storniere; the pruefe methods just read them.
class Zufall_ : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        anmelden(1, 8);   // a dunning run books only for a caller whose account counts
        testrech::grundlage(dm(), ordner_.path());
        // Needed because a run passes into 2021: an invoice of 2020 paid or cancelled after New
        // Year is posted to this account.
        core::insertRecord(dm().db(), "VAKO022",
                           core::Record{{"Mandant", 1}, {"LfdNr", 40}, {"Konto", "1401"}, {"KontoBez", "Forderungen Vorjahr"},
                                        {"KtoArt", 1}, {"Verwendung", 1}});
        testrech::kunde(dm(), 1, "Ahrensburg");
        konten_ = BuchParameter(dm()).konten();
        // The checks read the journal with their own SQL and must use the same table the Journal
        // writes to.
        tabelle_ = Journal(dm()).tabelle();
    }

    void lauf(unsigned seed, int schritte);

    // ---- the test's own ledger ----
    void buche(qint64 ref, const QString& konto, qint64 betrag) {
        if (betrag != 0) rows_.push_back({ref, konto, betrag, true});
    }
    // Marks the rows of the reference as a whole. The lists leave out a cancelled transaction, so
    // its rows must stop counting here as well.
    void storniere(qint64 ref) {
        for (ZRow& r : rows_)
            if (r.ref == ref) r.zaehlt = false;
    }
    // Debits are summed as negative numbers, which is why the balance is a plain addition: -11900
    // and 5000 give -6900.
    struct Summe {
        qint64 soll = 0, haben = 0;
        qint64 saldo() const { return soll + haben; }
    };
    std::map<QString, Summe> erwartet() const {
        std::map<QString, Summe> m;
        for (const ZRow& r : rows_) {
            if (!r.zaehlt) continue;
            (r.betrag < 0 ? m[r.konto].soll : m[r.konto].haben) += r.betrag;
        }
        return m;
    }

    // ---- the checks after every step ----
    void pruefeReferenzen(const QList<qint64>& refs) {
        Journal j(dm());
        for (qint64 ref : refs) EXPECT_EQ(j.summeReferenz(ref).toString(), "0.00") << "ReferenzNr " << ref;
    }
    // A primary row or invoice marked settled has nothing open: the rows of its transaction on its
    // account (an invoice's receivable paid in a later year on the account of earlier years counted)
    // add up to 0.
    void pruefeErledigte() {
        const QString ford = konten_.wert("KontoFord");
        // Joins each settled primary row with the rows of its transaction on the same account. The
        // second half of the OR adds the account for earlier years: an invoice posted to KontoFord
        // and paid the year after has its payment there, and without it the sum would not reach 0.
        // The amounts are rounded to whole cents before adding, so no fraction can pile up.
        for (const db::Row& r : conn().select("SELECT p.ReferenzNr, SUM(CAST(ROUND(z.Betrag*100) AS BIGINT)) AS S FROM " + tabelle_ + " p JOIN " +
                                                  tabelle_ + " z ON z.ReferenzNr=p.ReferenzNr AND (z.VKonto=p.VKonto OR (p.VKonto=? AND z.VKonto=?)) "
                                                  "WHERE p.BuchKZ='P' AND p.ErlKz='J' AND p.LoeDat IS NULL GROUP BY p.ReferenzNr",
                                              {ford, kKontoFordVorjahr}))
            EXPECT_EQ(r.toLongLong("S"), 0) << "settled with money open: ReferenzNr " << r.toLongLong("ReferenzNr");
        // The opposite direction: the invoice's state and the mark on its primary row are kept in
        // two tables and have to change together.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO062 r WHERE r.ErlKz='J' AND NOT EXISTS (SELECT 1 FROM " + tabelle_ +
                                " p WHERE p.ReferenzNr=r.ReferenzNr AND p.BuchKZ='P' AND p.ErlKz='J')")
                      .toInt(),
                  0)
            << "an invoice settled while its receivable is not";
    }
    // Every invoice's own postings (the rows without a customer account, which payments write) are its
    // positions: revenue and VAT per account and the receivable of the gross amount, also in VAKO062.
    // Those of `refs`; none given: all.
    void pruefeRechnungen(const QList<qint64>& refs = {}) {
        std::map<std::pair<qint64, QString>, qint64> soll, ist;
        std::map<qint64, qint64> bruttoSoll, bruttoIst;
        QString nur;
        QVariantList binds;
        // Builds the filter for both queries below. Two references give " AND ReferenzNr IN
        // (?,?)"; an empty list leaves the text empty, and the check then covers all invoices.
        for (qint64 ref : refs) {
            nur += nur.isEmpty() ? " AND ReferenzNr IN (?" : ",?";
            binds << ref;
        }
        if (!nur.isEmpty()) nur += ")";
        for (const ZRechnung& r : rechnungen_) {
            if (!refs.isEmpty() && !refs.contains(r.ref)) continue;
            // Zero amounts are skipped here and again when the database rows are read, as the two
            // maps are compared as a whole and an entry of 0 on one side would count as a
            // difference.
            for (const auto& [k, v] : r.anteile)
                if (v != 0) soll[{r.ref, k}] += v;
            soll[{r.ref, konten_.wert("KontoFord")}] += -r.brutto;
            bruttoSoll[r.ref] = r.brutto;
        }
        // KdKto IS NULL picks the invoice's own rows, since payments and cancellations name the
        // customer. The EXISTS drops references that belong to no invoice, so callers may pass
        // what a step touched unsorted. The filter is copied before replace, which changes its
        // string in place: the query on VAKO062 below needs it without the prefix.
        for (const db::Row& r : conn().select("SELECT j.ReferenzNr, j.VKonto, SUM(CAST(ROUND(j.Betrag*100) AS BIGINT)) AS S FROM " + tabelle_ +
                                              " j WHERE j.KdKto IS NULL AND EXISTS (SELECT 1 FROM VAKO062 r WHERE r.ReferenzNr=j.ReferenzNr)" + QString(nur).replace("ReferenzNr", "j.ReferenzNr") +
                                                  " GROUP BY j.ReferenzNr, j.VKonto",
                                              binds))
            if (r.toLongLong("S") != 0) ist[{r.toLongLong("ReferenzNr"), r.str("VKonto").trimmed()}] = r.toLongLong("S");
        EXPECT_EQ(ist, soll) << "an invoice's postings differ from its positions";
        for (const db::Row& r : conn().select("SELECT ReferenzNr, ReBetrag FROM VAKO062 WHERE 1=1" + nur, binds))
            bruttoIst[r.toLongLong("ReferenzNr")] = cent(Decimal::fromDb(r.value("ReBetrag"), 2));
        EXPECT_EQ(bruttoIst, bruttoSoll) << "an invoice's gross amount differs from its positions";
    }
    // The card's positions are the test's: amounts, rates, state and the invoice that billed each.
    void pruefePositionen() {
        std::map<int, std::string> soll, ist;
        for (const ZPosition& p : positionen_)
            soll[p.lfdNr] = QString("%1|%2|%3|%4|%5")
                                .arg(euro(p.netto).toString(), Decimal(p.anzahl * 100, 2).toString(), Decimal(p.prozent * 100, 2).toString())
                                .arg(p.reNr)
                                .arg(p.geloescht ? "weg" : p.reNr ? "L" : "")
                                .toStdString();
        for (const db::Row& r : conn().select("SELECT LfdNr, Betrag, Anzahl, Steuer, ReNr, Status, LoeKenn FROM VAKO060"))
            ist[r.toInt("LfdNr")] = QString("%1|%2|%3|%4|%5")
                                        .arg(Decimal::fromDb(r.value("Betrag"), 2).toString(), Decimal::fromDb(r.value("Anzahl"), 2).toString(),
                                             Decimal::fromDb(r.value("Steuer"), 2).toString())
                                        .arg(r.toLongLong("ReNr"))
                                        .arg(r.isNull("LoeKenn") ? r.str("Status").trimmed() : "weg")
                                        .toStdString();
        EXPECT_EQ(ist, soll) << "the record card's billing positions";
    }
    // Includes cancelled and deleted rows on purpose: a transaction has to balance in the table
    // itself and not just in what the lists select.
    void pruefeAlleReferenzen() {
        for (const db::Row& r : conn().select("SELECT ReferenzNr, SUM(Betrag) AS S FROM " + tabelle_ + " GROUP BY ReferenzNr"))
            EXPECT_EQ(cent(Decimal::fromDb(r.value("S"), 2)), 0) << "ReferenzNr " << r.toLongLong("ReferenzNr");
    }
    // Compares the lists the program builds with sums taken from the test's rows: totals list, VAT
    // pre-return, account sheets, then open items. The day of the step decides the month for which
    // the open items are asked.
    void pruefeListen(const QDate& tag) {
        const auto soll = erwartet();
        const SummenListe l = summenSalden(dm(), tabelle_, {});
        EXPECT_EQ(cent(l.saldo()), 0) << "the totals list does not balance";
        std::map<QString, Summe> ist;
        // Accounts without movement are removed on both sides, as the totals list may carry them
        // while the ledger does not know them.
        for (const KontoSumme& k : l.konten)
            if (!k.soll.isZero() || !k.haben.isZero()) ist[k.konto.trimmed()] = {cent(k.soll), cent(k.haben)};
        std::map<QString, Summe> sollOhneNull;
        for (const auto& [k, s] : soll)
            if (s.soll != 0 || s.haben != 0) sollOhneNull[k] = s;
        // Equal sizes, together with the loop over the expected accounts, also prove that the list
        // has no account too many.
        ASSERT_EQ(ist.size(), sollOhneNull.size()) << "accounts on the totals list";
        for (const auto& [k, s] : sollOhneNull) {
            ASSERT_TRUE(ist.count(k)) << "account " << k.toStdString() << " missing on the totals list";
            EXPECT_EQ(ist[k].soll, s.soll) << "debits of " << k.toStdString();
            EXPECT_EQ(ist[k].haben, s.haben) << "credits of " << k.toStdString();
        }

        // the VAT pre-return: sales, discounts granted and input VAT per rate are the balances of their
        // accounts; the tax is the rate applied to the base
        const UStVoranmeldung u = ustVoranmeldung(l, konten_);
        auto saldo = [&](const QString& k) { return soll.count(k) ? soll.at(k).saldo() : 0; };
        qint64 ust = 0, vst = 0;
        // Pairs each rate with its slot in the parameters. Sales are credits and come out
        // positive; discounts granted are debits, hence the minus. With 100.00 sales and 5.00
        // discount the base is 95.00 and the tax 18.05. It is calculated from the base rather than
        // read from the VAT account, whose balance may differ by the cents rounded on single
        // invoices.
        for (auto [prozent, slot] : {std::pair{19, 1}, {7, 2}, {16, 3}, {5, 4}}) {
            const qint64 umsatz = saldo(konten_.erloesKonto(slot)), skonti = -saldo(konten_.skontoKonto(slot, true));
            const qint64 vorsteuer = saldo(konten_.steuerKonto(slot, false));
            EXPECT_EQ(cent(u.satz(prozent).umsatz), umsatz) << "sales " << prozent;
            EXPECT_EQ(cent(u.satz(prozent).skonti), skonti) << "discounts " << prozent;
            EXPECT_EQ(cent(u.satz(prozent).vorsteuer), vorsteuer) << "input VAT " << prozent;
            EXPECT_EQ(cent(u.satz(prozent).steuer), steuerCent(umsatz - skonti, prozent)) << "VAT " << prozent;
            ust += steuerCent(umsatz - skonti, prozent);
            vst += vorsteuer;
        }
        EXPECT_EQ(cent(u.gesamtSteuer()), ust);
        // Input VAT is a debit and already negative, so adding it subtracts it: 18.05 and -4.00
        // leave 14.05 to pay.
        EXPECT_EQ(cent(u.anmeldebetrag()), ust + vst);

        // every account sheet
        int blaetter = 0;
        // A sheet is checked against itself, rows against balance, and against the ledger.
        // Counting the sheets with movement afterwards finds an account that got none, which the
        // loop alone would miss.
        for (const Kontenblatt& b : kontenblaetter(dm(), tabelle_, {})) {
            const QString k = b.konto.trimmed();
            qint64 zeilen = 0;
            for (const BlattZeile& z : b.zeilen) zeilen += cent(z.betrag);
            EXPECT_EQ(zeilen, cent(b.saldo())) << "rows of sheet " << k.toStdString();
            const Summe s = soll.count(k) ? soll.at(k) : Summe{};
            EXPECT_EQ(cent(b.soll), s.soll) << "sheet debits of " << k.toStdString();
            EXPECT_EQ(cent(b.haben), s.haben) << "sheet credits of " << k.toStdString();
            if (s.soll != 0 || s.haben != 0) ++blaetter;
        }
        EXPECT_EQ(blaetter, int(sollOhneNull.size())) << "account sheets";

        // open items at the month's end: every invoice and credit note whose receivable the ledger
        // still holds, and every incoming invoice not yet paid, with that amount
        std::map<qint64, qint64> offenSoll, offenIst;
        // Rows on KontoVerb count as open items only under a reference the test booked as an
        // incoming invoice, so other postings to that account stay out.
        const auto verbindlichkeit = [&](qint64 ref) {
            return std::any_of(verbindlichkeiten_.begin(), verbindlichkeiten_.end(), [&](const ZVerbindlichkeit& v) { return v.ref == ref; });
        };
        for (const ZRow& r : rows_)
            if (r.zaehlt && (r.konto == konten_.wert("KontoFord") || r.konto == kKontoFordVorjahr ||
                             (r.konto == konten_.wert("KontoVerb") && verbindlichkeit(r.ref))))
                offenSoll[r.ref] += r.betrag;
        // Settled references add up to 0 and are not open items; the list does not show them, so
        // they must leave the expected map too.
        std::erase_if(offenSoll, [](const auto& e) { return e.second == 0; });
        for (const Kontenblatt& b : offenePosten(dm(), tabelle_, tag.year(), tag.month()))
            for (const BlattZeile& z : b.zeilen) offenIst[z.referenzNr] += cent(z.offen);
        EXPECT_EQ(offenIst, offenSoll) << "open items";
    }
    // What the closed period holds: its rows and what the totals list shows for it.
    QString abdruck() {
        if (!geschlossenBis_.isValid()) return {};
        const auto r = conn().first("SELECT COUNT(*) AS N, SUM(Betrag) AS S, SUM(JournalNr) AS J, "
                                    "SUM(CASE WHEN ErlKz='S' THEN 1 ELSE 0 END) AS St, COUNT(LoeDat) AS L, "
                                    "COUNT(Periodenabschl) AS P FROM " + tabelle_ + " WHERE BDat<?",
                                    {geschlossenBis_.addDays(1)});
        QString out = QString("%1|%2|%3|%4|%5|%6")
                          .arg(r->toLongLong("N"))
                          .arg(Decimal::fromDb(r->value("S"), 2).toString())
                          .arg(r->toLongLong("J"))
                          .arg(r->toLongLong("St"))
                          .arg(r->toLongLong("L"))
                          .arg(r->toLongLong("P"));
        ListenBereich f;
        f.bis = geschlossenBis_;
        for (const KontoSumme& k : summenSalden(dm(), tabelle_, f).konten)
            out += "|" + k.konto.trimmed() + ":" + k.soll.toString() + "/" + k.haben.toString();
        return out;
    }

    QTemporaryDir ordner_;
    StandardKonten konten_;
    QString tabelle_;
    std::vector<ZRow> rows_;
    std::vector<ZRechnung> rechnungen_;
    std::vector<ZManuell> manuell_;
    std::vector<ZPosition> positionen_;
    std::vector<ZVerbindlichkeit> verbindlichkeiten_;
    QDate geschlossenBis_;
    QString abdruck_;
};

void Zufall_::lauf(unsigned seed, int schritte) {
    // The same seed repeats the same sequence with the same standard library, so a failing run can
    // be replayed. `zahl` includes both ends.
    std::mt19937 rnd(seed);
    auto zahl = [&](int von, int bis) { return std::uniform_int_distribution<int>(von, bis)(rnd); };
    Rechnungen re(dm());
    Journal j(dm());
    QDate tag(2020, 6, 1);   // through the reduced rates into the next year
    const QString bank = "1200";
    const QStringList manuelleKonten{"1000", "1200", "4000", "1576", "1571", "1600", "8000"};
    // The index is the slot number used by the account parameters: slot 1 is 19 %, 2 is 7 %, 3 is
    // 16 %, 4 is 5 %, and 0 is free of tax.
    const std::array<int, 5> satzProzent{0, 19, 7, 16, 5};

    for (int schritt = 0; schritt < schritte; ++schritt) {
        SCOPED_TRACE(QString("seed %1 step %2 day %3").arg(seed).arg(schritt).arg(tag.toString(Qt::ISODate)).toStdString());
        // The day moves forward in about half the steps and never back. 600 steps cover some 300
        // days, from June 2020 into spring 2021.
        if (zahl(0, 1) == 0) tag = tag.addDays(1);
        // The share of each kind of step is the width of its range out of 145. The branches are
        // tested from top to bottom and not in numerical order: `art >= 120` further down gets
        // just 120 to 124, because the larger numbers were taken before, and the last else gets
        // 105 to 109. A `continue` in a branch means there was nothing suitable to act on, and the
        // checks are skipped as well.
        const int art = zahl(0, 144);
        QList<qint64> beruehrt;

        if (art < 30) {   // invoice or credit note
            const bool gutschrift = zahl(0, 9) == 0;
            const bool fenster = tag >= QDate(2020, 7, 1) && tag <= QDate(2020, 12, 31);
            // Within the window the reduced rates 16 % and 5 % are offered, otherwise 19 % and 7
            // %, tax-free always. One time in four the window also allows the normal rates, so an
            // invoice can mix up to five slots. The shuffle and the cut afterwards leave at least
            // one.
            QList<int> wahl = fenster ? QList<int>{0, 3, 4} : QList<int>{0, 1, 2};
            if (fenster && zahl(0, 3) == 0) wahl << 1 << 2;
            std::shuffle(wahl.begin(), wahl.end(), rnd);
            wahl = wahl.mid(0, zahl(1, int(wahl.size())));
            QList<Position> pos;
            std::array<qint64, 5> netto{};
            // Each slot gets at most one position, so the VAT of the position equals the VAT on
            // the slot's sum and steuerCent can be applied per slot below.
            for (int s : wahl) {
                Position p;
                netto[s] = qint64(zahl(1, 250000)) * (gutschrift ? -1 : 1);
                p.betrag = euro(netto[s]);
                p.steuer = Decimal(satzProzent[s], 0);
                pos << p;
            }
            Beleg b;
            b.lfdNr001 = 1;
            b.suchName = "AHRENSBURG";
            b.datum = tag;
            b.gebucht = QDateTime(tag, QTime(12, 0));
            b.faellig = tag.addDays(14);
            ASSERT_TRUE(berechneSummen(mwstSaetze(dm()), pos, b.summen).ok());
            const RechnungGebucht g = re.rechnungBuchen(b, konten_);
            ASSERT_TRUE(g.ok()) << g.message.toStdString();
            qint64 brutto = 0;
            std::map<QString, qint64> anteile;
            // Enters what the invoice must have posted: net to revenue and VAT per slot, then the
            // gross amount against the receivable. 100.00 at 19 % gives +10000, +1900 and -11900.
            // The shares are added up per account, in case two slots use the same one;
            // pruefeRechnungen compares them from now on.
            for (int s = 0; s <= 4; ++s) {
                const qint64 st = steuerCent(netto[s], satzProzent[s]);
                buche(g.referenzNr, konten_.erloesKonto(s), netto[s]);
                anteile[konten_.erloesKonto(s)] += netto[s];
                if (s > 0) {
                    buche(g.referenzNr, konten_.ustKonto(s), st);
                    anteile[konten_.ustKonto(s)] += st;
                }
                brutto += netto[s] + st;
            }
            buche(g.referenzNr, konten_.wert("KontoFord"), -brutto);
            EXPECT_EQ(cent(b.summen.brutto), brutto);
            rechnungen_.push_back({g.lfdNr, g.referenzNr, g.jahr, tag, brutto, 0, true, gutschrift, anteile});
            beruehrt << g.referenzNr;
        } else if (art < 34) {   // offer: no posting
            // An offer gets a number of its own but must not reach the journal, which the
            // unchanged row count shows.
            const int vorher = conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt();
            Position p;
            p.betrag = euro(zahl(1, 100000));
            p.steuer = Decimal(19, 0);
            Beleg b;
            b.lfdNr001 = 1;
            b.suchName = "AHRENSBURG";
            b.datum = tag;
            b.gebucht = QDateTime(tag, QTime(12, 0));
            ASSERT_TRUE(berechneSummen(mwstSaetze(dm()), {p}, b.summen).ok());
            const RechnungGebucht g = re.angebotBuchen(b);
            ASSERT_TRUE(g.ok()) << g.message.toStdString();
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt(), vorher);
        } else if (art < 58) {   // payment or refund, with or without discount, sometimes one cent too much, or 0,00 settled
            // (refused without the discount: what is left open would stay open on a settled invoice)
            std::vector<ZRechnung*> offen;
            for (ZRechnung& r : rechnungen_)
                if (r.offen) offen.push_back(&r);
            if (offen.empty()) continue;
            ZRechnung& r = *offen[zahl(0, int(offen.size()) - 1)];
            const qint64 rest = r.rest();
            // 0 to 2 pay 97 % and take the rest as discount, 3 to 5 pay in full, 6 and 7 pay a
            // part of at least one cent, 8 enters 0.00 as settled, half the time with discount,
            // and 9 pays one cent too much. With 119.00 open, 97 % is 115.43 and the discount
            // 3.57.
            const int wie = zahl(0, 9);
            const bool skonto = wie < 3 || (wie == 8 && zahl(0, 1) == 0);
            const qint64 betrag = wie == 9 ? rest + 1 : wie == 8 ? 0 : skonto ? rest * 97 / 100 : wie < 6 ? rest : std::max<qint64>(1, rest * zahl(1, 99) / 100);
            Zahlungseingang z;
            z.rechnung = r.lfdNr;
            z.konto = bank;
            z.datum = tag;
            z.betrag = euro(betrag);
            z.skonto = skonto;
            if (wie == 8) z.zustand = ReZustand::Erledigt;
            if (zahl(0, 1) == 0) {   // as the window gives them; else read from the invoice
                z.kdNr = "1001";
                z.name = "AHRENSBURG";
            }
            const int vorher = conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt();
            // The highest number before the payment; the query for the customer below looks only
            // at rows above it, since the invoice's own rows carry no customer.
            const qint64 vorJnr = conn().scalar("SELECT MAX(JournalNr) FROM " + tabelle_).toLongLong();
            // Read before the booking, because the discount is split by the VAT figures the
            // invoice had at that moment.
            const db::Row vor = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {r.lfdNr});
            const ZahlungGebucht g = zahlungBuchen(dm(), z, konten_);
            if (betrag > rest || (wie == 8 && !skonto)) {
                EXPECT_FALSE(g.ok()) << (betrag > rest ? "an overpayment was booked" : "settled with money open");
                EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt(), vorher);
            } else {
                ASSERT_TRUE(g.ok()) << g.message.toStdString();
                // The year of the invoice against the day of payment decides the account, not the
                // current date of the machine.
                const QString f = r.jahr < tag.year() ? kKontoFordVorjahr : konten_.wert("KontoFord");
                buche(r.ref, f, r.vz() * betrag);
                buche(r.ref, bank, -r.vz() * betrag);
                r.bezahlt += r.vz() * betrag;
                if (skonto && betrag < rest) {
                    // aufSlotsVerteilen is given positive amounts for a credit note too, so its
                    // VAT fields are multiplied by the sign first. The parts that come back get
                    // the sign again when they are entered: on an invoice the discount and VAT
                    // rows are debits, on a credit note credits.
                    std::array<Decimal, 5> mb{}, ms{};
                    for (int s = 1; s <= 4; ++s) {
                        mb[s] = Decimal::fromInt(r.vz()) * Decimal::fromDb(vor.value(QString("MWStBetrag%1").arg(s)), 2);
                        ms[s] = Decimal::fromDb(vor.value(QString("MWStSatz%1").arg(s)), 2);
                    }
                    buche(r.ref, f, r.vz() * (rest - betrag));
                    for (const SlotAnteil& t : aufSlotsVerteilen(euro(rest - betrag), euro(r.vz() * r.brutto), mb, ms)) {
                        buche(r.ref, konten_.skontoKonto(t.slot, true), -r.vz() * cent(t.netto));
                        buche(r.ref, konten_.ustKonto(t.slot), -r.vz() * cent(t.steuer));
                    }
                }
                // the payment and refund rows name the customer
                EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + tabelle_ + " WHERE ReferenzNr=? AND JournalNr>? AND (KdKto<>? OR "
                                        "DebKredKto<>? OR KdKto IS NULL OR DebKredKto IS NULL)",{r.ref, vorJnr, QStringLiteral("1001"), QStringLiteral("1001")})
                              .toInt(),
                          0)
                    << "payment rows without the customer";
                // A discount settles the invoice whatever is left, and so does the accepted form
                // of case 8, which has a discount. Otherwise it closes only when the full gross
                // amount was paid.
                if (skonto || wie == 8 || r.bezahlt == r.brutto) r.offen = false;
                beruehrt << r.ref;
            }
        } else if (art < 62) {   // the booking form on an invoice's own transaction: only a text changes
            if (rechnungen_.empty()) continue;
            const ZRechnung& r = rechnungen_[zahl(0, int(rechnungen_.size()) - 1)];
            // Rows, deletions, cancellations and the receivable's balance of this one transaction.
            // None of the four actions below may change them, not even the permitted one, which
            // alters just a text.
            auto stand = [&] {
                const auto x = conn().first("SELECT COUNT(*) AS N, COUNT(LoeDat) AS L, SUM(CASE WHEN ErlKz='S' THEN 1 ELSE 0 END) AS St FROM " +
                                                tabelle_ + " WHERE ReferenzNr=?",
                                            {r.ref});
                return QString("%1|%2|%3|").arg(x->toLongLong("N")).arg(x->toLongLong("L")).arg(x->toLongLong("St")) +
                       Journal(dm()).saldoReferenz(r.ref, konten_.wert("KontoFord")).toString();
            };
            const auto vorher = stand();
            QList<AenderZeile> zeilen = aenderZeilen(dm(), tabelle_, r.ref);
            ASSERT_GE(zeilen.size(), 2);
            switch (zahl(0, 3)) {
            case 0:   // "Storno"
                EXPECT_FALSE(j.stornieren(r.ref, tag).ok()) << "an invoice's transaction was cancelled";
                break;
            case 1: {   // "Ändern" of an amount, balanced
                const qint64 um = qint64(zahl(1, 100000));
                // What the first row loses the second one gains, so the sum stays 0 and the
                // refusal cannot come from an unbalanced transaction.
                zeilen[0].betrag = zeilen[0].betrag - euro(um);
                zeilen[1].betrag = zeilen[1].betrag + euro(um);
                EXPECT_FALSE(aendern(dm(), j, r.ref, zeilen).ok()) << "an invoice's amounts were changed";
                break;
            }
            case 2:   // "Löschen"
                EXPECT_FALSE(loeschenErlaubt(dm(), j, r.ref, tag).ok());
                EXPECT_FALSE(j.loeschen(r.ref).ok()) << "an invoice's transaction was deleted";
                break;
            default: {   // a description: nothing booked changes; refused in a closed period
                // COUNT ignores NULL, so a result above 0 means that at least one row carries the
                // closing mark. The expected outcome of the text change turns on it.
                const bool geschlossen = conn().scalar("SELECT COUNT(Periodenabschl) FROM " + tabelle_ + " WHERE ReferenzNr=?", {r.ref}).toInt() > 0;
                zeilen[0].vorgang = QString("Text %1").arg(schritt);
                EXPECT_EQ(aendern(dm(), j, r.ref, zeilen).ok(), !geschlossen);
            }
            }
            EXPECT_EQ(stand(), vorher);
            beruehrt << r.ref;
        } else if (art < 66) {   // an open invoice or credit note cancelled, unpaid or partly paid
            std::vector<ZRechnung*> offen;
            for (ZRechnung& r : rechnungen_)
                if (r.offen) offen.push_back(&r);
            if (offen.empty()) continue;
            ZRechnung& r = *offen[zahl(0, int(offen.size()) - 1)];
            const db::Row vor = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {r.lfdNr});
            Zahlungseingang z;
            z.rechnung = r.lfdNr;
            z.konto = bank;
            z.datum = tag;
            z.zustand = ReZustand::Storniert;
            const ZahlungGebucht g = zahlungBuchen(dm(), z, konten_);
            ASSERT_TRUE(g.ok()) << g.message.toStdString();
            // the reversal rows take back the open rest, dated the day of the cancellation: unpaid, exactly
            // what the invoice booked; partly paid, the rest split over the rates
            const QString f = r.jahr < tag.year() ? kKontoFordVorjahr : konten_.wert("KontoFord");
            const qint64 rest = r.rest();
            // The open rest leaves the receivable; refunds and payments already booked stay. For
            // an unpaid invoice the stored shares are reversed one by one, which avoids the cents
            // a fresh split could shift between net and VAT. After a partial payment no such exact
            // figures exist and the rest is split as for a discount.
            buche(r.ref, f, r.vz() * rest);
            if (r.bezahlt == 0) {
                for (const auto& [k, v] : r.anteile) buche(r.ref, k, -v);
            } else {
                std::array<Decimal, 5> mb{}, ms{};
                for (int s = 1; s <= 4; ++s) {
                    mb[s] = Decimal::fromInt(r.vz()) * Decimal::fromDb(vor.value(QString("MWStBetrag%1").arg(s)), 2);
                    ms[s] = Decimal::fromDb(vor.value(QString("MWStSatz%1").arg(s)), 2);
                }
                for (const SlotAnteil& t : aufSlotsVerteilen(euro(rest), euro(r.vz() * r.brutto), mb, ms)) {
                    buche(r.ref, konten_.erloesKonto(t.slot), -r.vz() * cent(t.netto));
                    buche(r.ref, konten_.ustKonto(t.slot), -r.vz() * cent(t.steuer));
                }
            }
            r.offen = false;
            beruehrt << r.ref;
        } else if (art < 84) {   // manual posting; sometimes unbalanced or into the closed period
            const int fall = zahl(0, 19);
            Buchung b;
            // Case 0 dates the posting 0 to 20 days before the closing date, the date itself
            // included. While no period is closed it is an ordinary posting and must succeed.
            b.belegDatum = fall == 0 && geschlossenBis_.isValid() ? geschlossenBis_.addDays(-zahl(0, 20)) : tag;
            b.belegNr = QString("M%1").arg(schritt);
            const int n = zahl(2, 4);
            qint64 summe = 0;
            QList<std::pair<QString, qint64>> zeilen;
            for (int i = 0; i < n; ++i) {
                const QString k = manuelleKonten[zahl(0, int(manuelleKonten.size()) - 1)];
                // The last row takes whatever balances the ones before: after 300 and -120 it is
                // -180. In case 1 it is one cent off, the smallest error the journal has to
                // refuse.
                const qint64 v = i + 1 < n ? qint64(zahl(-500000, 500000)) : -summe + (fall == 1 ? 1 : 0);
                summe += v;
                zeilen << std::pair{k, v};
                Buchungszeile z;
                z.vKonto = k;
                z.gKonto = manuelleKonten[(i + 1) % manuelleKonten.size()];
                z.betrag = euro(v);
                z.vorgang = "Umbuchung";
                b.zeilen << z;
            }
            const int vorher = conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt();
            const Gebucht g = j.buchen(b);
            // Repeats the two conditions under which the posting was spoiled above. Only an
            // accepted posting enters the ledger and the list of transactions that can be
            // cancelled later.
            if (fall == 1 || (fall == 0 && geschlossenBis_.isValid())) {
                EXPECT_FALSE(g.ok()) << (fall == 1 ? "an unbalanced posting was booked" : "a posting entered a closed period");
                EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt(), vorher);
            } else {
                ASSERT_TRUE(g.ok()) << g.message.toStdString();
                for (const auto& [k, v] : zeilen) buche(g.referenzNr, k, v);
                manuell_.push_back({g.referenzNr, b.belegDatum, false});
                beruehrt << g.referenzNr;
            }
        } else if (art < 90) {   // cancelling a manual posting: refused in a closed period
            std::vector<ZManuell*> kandidaten;
            for (ZManuell& m : manuell_)
                if (!m.storniert) kandidaten.push_back(&m);
            if (kandidaten.empty()) continue;
            ZManuell& m = *kandidaten[zahl(0, int(kandidaten.size()) - 1)];
            const Gebucht g = j.stornieren(m.ref, tag);
            // The date of the transaction counts, not the day of cancelling, which always lies
            // after the closed period.
            if (geschlossenBis_.isValid() && m.datum <= geschlossenBis_) {
                EXPECT_FALSE(g.ok()) << "a transaction of a closed period was cancelled";
            } else {
                ASSERT_TRUE(g.ok()) << g.message.toStdString();
                storniere(m.ref);
                m.storniert = true;
                beruehrt << m.ref;
            }
        } else if (art < 91) {   // dunning: raises invoices, posts nothing
            MahnBrief brief;
            // Without a letter for customer 1 on this day there is nothing to dun and the step
            // ends.
            if (!ladeMahnung(dm(), 1, tag, false, brief).ok()) continue;
            const QString vorher = conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toString();
            const core::WriteResult w = Mahnlauf(dm()).buchen(brief);
            EXPECT_TRUE(w.ok()) << w.message.toStdString();
            EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toString(), vorher);
        } else if (art < 100) {   // period closing up to the end of the month before last
            // From the first of the current month back one month and one day: on 15 August 2020
            // that is 30 June. July stays open, so the day of a step never falls into a closed
            // period.
            const QDate bis = QDate(tag.year(), tag.month(), 1).addMonths(-1).addDays(-1);
            if (geschlossenBis_.isValid() && bis <= geschlossenBis_) continue;
            // Continues the day after the last closing, so the closed periods join without a gap.
            const QDate von = geschlossenBis_.isValid() ? geschlossenBis_.addDays(1) : QDate(2020, 1, 1);
            const core::WriteResult w = j.periodeAbschliessen(von, bis);
            ASSERT_TRUE(w.ok()) << w.message.toStdString();
            geschlossenBis_ = bis;
            // Taken straight after the closing; from here on the end of each step compares the
            // period with it.
            abdruck_ = abdruck();
        } else if (art < 105) {   // an incoming invoice entered in the booking form: an open payable
            // The text is what the form's tax field holds, the number the slot that the ledger
            // needs for the account.
            static const std::array<std::pair<const char*, int>, 3> saetze{{{"0", 0}, {"7", 2}, {"19", 1}}};
            const auto [feld, stKz] = saetze[zahl(0, 2)];
            const int prozent = stKz == 0 ? 0 : stKz == 2 ? 7 : 19;
            const qint64 brutto = zahl(100, 500000);
            BuchEingabe e;
            e.art = QLatin1Char('R');
            e.belegDatum = tag;
            e.belegNr = QString("ER%1").arg(schritt);
            e.konto = "4000";
            e.brutto = euro(brutto);
            e.steuerFeld = feld;
            e.text = "Eingangsrechnung";
            // The namespace is needed because the fixture's own buche hides the function of the
            // booking form.
            const Gebucht g = accounting::buche(dm(), j, e, konten_);
            ASSERT_TRUE(g.ok()) << g.message.toStdString();
            const qint64 netto = nettoCent(brutto, prozent);
            // An incoming invoice of 119.00 at 19 % is a credit of 11900 on the payable and debits
            // of -10000 on 4000 and -1900 on input VAT. The tax is the difference, so the three
            // rows add up to 0 however the net amount was rounded.
            buche(g.referenzNr, konten_.wert("KontoVerb"), brutto);
            buche(g.referenzNr, "4000", -netto);
            if (prozent > 0) buche(g.referenzNr, konten_.steuerKonto(stKz, false), netto - brutto);
            verbindlichkeiten_.push_back({g.referenzNr, brutto, 0, stKz, prozent, true, brutto});
            beruehrt << g.referenzNr;
        } else if (art >= 110 && art < 115) {   // more money on a settled or cancelled invoice or credit note: refused
            std::vector<ZRechnung*> zu;
            for (ZRechnung& r : rechnungen_)
                if (!r.offen) zu.push_back(&r);
            if (zu.empty()) continue;
            const ZRechnung& r = *zu[zahl(0, int(zu.size()) - 1)];
            Zahlungseingang z;
            z.rechnung = r.lfdNr;
            z.konto = bank;
            z.datum = tag;
            switch (zahl(0, 3)) {
            case 0:   // what the received total alone leaves open: a settled invoice's discount
                // For an invoice settled with a discount this is the discount; for one paid in
                // full it would be 0, so at least one cent is offered. Either way the invoice must
                // refuse it.
                z.betrag = euro(std::max<qint64>(1, r.vz() * (r.brutto - r.bezahlt)));
                break;
            case 1:
                z.betrag = euro(1);
                break;
            case 2:   // a second discount
                z.betrag = euro(0);
                z.skonto = true;
                z.zustand = ReZustand::Erledigt;
                break;
            default:
                z.zustand = ReZustand::Storniert;
            }
            auto stand = [&] {
                const db::Row x = *conn().first("SELECT * FROM VAKO062 WHERE LfdNr=?", {r.lfdNr});
                return conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toString() + "|" + x.str("ErlKz") + "|" + x.str("ReStatus") + "|" +
                       Decimal::fromDb(x.value("GesEingang"), 2).toString();
            };
            const QString vorher = stand();
            const ZahlungGebucht g = zahlungBuchen(dm(), z, konten_);
            EXPECT_TRUE(g.isRefused()) << "a settled or cancelled invoice took more: " << g.message.toStdString();
            EXPECT_EQ(stand().toStdString(), vorher.toStdString());
            beruehrt << r.ref;
        } else if (art >= 115 && art < 120) {   // part of a payable paid in the booking form
            std::vector<ZVerbindlichkeit*> offen;
            // At least two cents must be open: a part of up to 99 % is then smaller than the rest,
            // and the primary row can be expected to stay at N. With 2 cents the part is 1.
            for (ZVerbindlichkeit& v : verbindlichkeiten_)
                if (v.offen && v.rest >= 2) offen.push_back(&v);
            if (offen.empty()) continue;
            ZVerbindlichkeit& v = *offen[zahl(0, int(offen.size()) - 1)];
            const qint64 p = std::max<qint64>(1, v.rest * zahl(1, 99) / 100);
            BuchEingabe e;
            e.art = QLatin1Char('G');
            e.referenzNr = v.ref;
            e.gDatum = tag;
            e.gKonto = bank;
            e.gText = "Teilzahlung";
            e.gBetrag = euro(p);
            const Gebucht g = accounting::buche(dm(), j, e, konten_);
            ASSERT_TRUE(g.ok()) << g.message.toStdString();
            // Paying a payable debits it and credits the bank, the reverse of a customer's
            // payment.
            buche(v.ref, konten_.wert("KontoVerb"), -p);
            buche(v.ref, bank, p);
            v.bezahlt += p;
            v.rest -= p;
            EXPECT_EQ(conn().scalar("SELECT ErlKz FROM " + tabelle_ + " WHERE ReferenzNr=? AND BuchKZ='P'", {v.ref}).toString(), "N");
            beruehrt << v.ref;
        } else if (art >= 125 && art < 139) {   // the record card: a billing position entered, changed or deleted
            std::vector<ZPosition*> offen, berechnet;
            for (ZPosition& p : positionen_)
                if (!p.geloescht) (p.reNr ? berechnet : offen).push_back(&p);
            const int was = zahl(0, 9);
            const qint64 netto = qint64(zahl(1, 50000)) * (zahl(0, 9) == 0 ? -1 : 1);
            const int anzahl = zahl(1, 3);
            // 0 to 3 enter a new position, 4 and 5 change an open one, 6 deletes one, and 7 to 9
            // try a billed one. If there is no position of the wanted kind, a new one is entered
            // instead, so each draw does something.
            if (was < 4 || (offen.empty() && was < 7) || (berechnet.empty() && was >= 7)) {
                contacts::FaktEingabe e;
                e.lfdNr001 = 1;
                e.lDat = tag.addDays(-zahl(0, 3));
                e.artNr = "WART";
                e.artText = "Wartung";
                e.betrag = euro(netto).toGerman(2);
                e.anzahl = QString::number(anzahl);
                // The rate follows the date of the position, normal or reduced, and one in six is
                // free of tax. cent turns 19.00 into 1900, hence the division by 100.
                const int prozent = zahl(0, 5) == 0 ? 0 : int(cent(contacts::mwstSatz(dm(), e.lDat, zahl(0, 1) ? "1" : "2")) / 100);
                e.mwst = QString::number(prozent) + ",00";
                const contacts::FaktErgebnis w = contacts::positionSpeichern(dm(), e);
                ASSERT_TRUE(w.ok()) << w.message.toStdString();
                // The key the save returns is the position's LfdNr; later steps open, change and
                // delete it by that number.
                positionen_.push_back({int(w.key), netto, anzahl, prozent, 0, false});
            } else if (was < 7) {
                ZPosition& p = *offen[zahl(0, int(offen.size()) - 1)];
                if (was == 6) {
                    const contacts::FaktErgebnis w = contacts::positionLoeschen(dm(), p.lfdNr);
                    ASSERT_TRUE(w.ok()) << w.message.toStdString();
                    p.geloescht = true;
                } else {
                    auto e = contacts::positionOeffnen(dm(), p.lfdNr);
                    ASSERT_TRUE(e);
                    e->betrag = euro(netto).toGerman(2);
                    e->anzahl = QString::number(anzahl);
                    const contacts::FaktErgebnis w = contacts::positionSpeichern(dm(), *e);
                    ASSERT_TRUE(w.ok()) << w.message.toStdString();
                    p.netto = netto;
                    p.anzahl = anzahl;
                }
            } else {   // a billed position: refused, nothing changes
                const ZPosition& p = *berechnet[zahl(0, int(berechnet.size()) - 1)];
                contacts::FaktErgebnis w;
                // 9 deletes, 7 saves the billed position as it was opened, 8 saves it from a stale
                // card. In the last case the refusal cannot rest on what the caller sends and has
                // to come from the stored position.
                if (was == 9) {
                    w = contacts::positionLoeschen(dm(), p.lfdNr);
                } else {
                    auto e = contacts::positionOeffnen(dm(), p.lfdNr);
                    ASSERT_TRUE(e);
                    // a card opened before the run billed it still shows the position open
                    if (was == 8) {
                        e->reNr.clear();
                        e->status = " ";
                    }
                    e->betrag = euro(netto).toGerman(2);
                    e->anzahl = QString::number(anzahl);
                    w = contacts::positionSpeichern(dm(), *e);
                }
                EXPECT_TRUE(w.isRefused()) << "a billed position was changed: " << w.message.toStdString();
                EXPECT_EQ(w.message.toStdString(), contacts::kFaktGesperrt.toStdString());
            }
        } else if (art >= 139) {   // the invoice run bills the card's open positions
            std::vector<ZPosition*> offen;
            for (ZPosition& p : positionen_)
                if (!p.geloescht && !p.reNr) offen.push_back(&p);
            // slots 1 and 2 add each position's VAT, slots 3 and 4 take it from their net sum
            std::array<qint64, 5> netto{}, steuer{};
            for (const ZPosition* p : offen) {
                // Finds the slot by the rate. An unknown rate would give 5, past the end of the
                // arrays, which the assertion stops.
                const int s = int(std::find(satzProzent.begin(), satzProzent.end(), p->prozent) - satzProzent.begin());
                ASSERT_LT(s, 5);
                netto[s] += p->netto * p->anzahl;
                // The two ways of rounding can differ: two positions of 0.03 at 19 % give 0.01 VAT
                // each, together 0.02, while 19 % on 0.06 is 0.01.
                if (s == 1 || s == 2) steuer[s] += steuerCent(p->netto * p->anzahl, p->prozent);
            }
            qint64 brutto = 0;
            for (int s = 0; s <= 4; ++s) {
                if (s >= 3) steuer[s] = steuerCent(netto[s], satzProzent[s]);
                // Rounded position by position, tax can remain on a net sum of 0: 0.03 + 0.03 -
                // 0.06 at 19 % leaves 1 + 1 - 1 = 1 cent. A slot without a net amount is expected
                // to carry none.
                if (netto[s] == 0) steuer[s] = 0;
                brutto += netto[s] + steuer[s];
            }
            const int vorher = conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt();
            Rechnungslauf lauf(dm());
            lauf.datum = tag;
            const KundenErgebnis e = lauf.einKunde(1);
            // Positions that cancel each other out make no invoice. They stay open in the test's
            // list and go into the next run.
            if (offen.empty() || brutto == 0) {
                EXPECT_FALSE(e.gebucht) << "an invoice of nothing was booked";
                EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt(), vorher);
            } else {
                ASSERT_TRUE(e.gebucht) << e.status.message.toStdString();
                const db::Row re = *conn().first("SELECT LfdNr, ReferenzNr FROM VAKO062 WHERE ReJahr=? AND ReNr=?", {e.jahr, e.gebuchtNr});
                const qint64 ref = re.toLongLong("ReferenzNr");
                std::map<QString, qint64> anteile;
                for (int s = 0; s <= 4; ++s) {
                    buche(ref, konten_.erloesKonto(s), netto[s]);
                    anteile[konten_.erloesKonto(s)] += netto[s];
                    if (s > 0) {
                        buche(ref, konten_.ustKonto(s), steuer[s]);
                        anteile[konten_.ustKonto(s)] += steuer[s];
                    }
                }
                buche(ref, konten_.wert("KontoFord"), -brutto);
                // The card stores the year followed by the invoice number as one figure: 2020 and
                // 57 become 202057.
                const qint64 reNr = (QString::number(e.jahr) + QString::number(e.gebuchtNr)).toLongLong();
                for (ZPosition* p : offen) p->reNr = reNr;
                // The sign of the total decides whether later payments treat it as an invoice or
                // as a credit note, since positions may be negative one by one.
                rechnungen_.push_back({re.toLongLong("LfdNr"), ref, e.jahr, tag, brutto, 0, true, brutto < 0, anteile});
                beruehrt << ref;
            }
        } else if (art >= 120) {   // a payable's amount changed in the booking form, open, part paid or settled
            if (verbindlichkeiten_.empty()) continue;
            ZVerbindlichkeit& v = verbindlichkeiten_[zahl(0, int(verbindlichkeiten_.size()) - 1)];
            QList<AenderZeile> zeilen = aenderZeilen(dm(), tabelle_, v.ref);
            ASSERT_GE(zeilen.size(), 2);
            // the gross amount and the net row move together; part paid, sometimes down to what was paid
            const qint64 um = v.rest > 0 && v.bezahlt > 0 && zahl(0, 2) == 0 ? -v.rest : qint64(zahl(1, 50000));
            zeilen[0].betrag = zeilen[0].betrag + euro(um);
            zeilen[1].betrag = zeilen[1].betrag - euro(um);
            // Looks at the dates of the rows under this reference: one row in the closed period, a
            // payment included, is enough for the change to be refused.
            const bool geschlossen =
                geschlossenBis_.isValid() &&
                conn().scalar("SELECT COUNT(*) FROM " + tabelle_ + " WHERE ReferenzNr=? AND BDat<?", {v.ref, geschlossenBis_.addDays(1)}).toInt() > 0;
            const int vorher = conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt();
            const Gebucht g = aendern(dm(), j, v.ref, zeilen);
            if (geschlossen) {
                EXPECT_FALSE(g.ok()) << "a transaction of a closed period was changed";
                EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + tabelle_).toInt(), vorher);
            } else {
                ASSERT_TRUE(g.ok()) << g.message.toStdString();
                // An accepted change cancels the old transaction and books the rows anew under
                // another reference. The ledger does the same, and the payable has to take over
                // the new number, or later steps would act on the cancelled one.
                storniere(v.ref);
                for (const AenderZeile& z : std::as_const(zeilen)) buche(g.referenzNr, z.vKonto.trimmed(), cent(z.betrag));
                beruehrt << v.ref << g.referenzNr;
                v.ref = g.referenzNr;
                v.brutto += um;
                v.rest += um;
                v.offen = v.rest != 0;
                EXPECT_EQ(conn().scalar("SELECT ErlKz FROM " + tabelle_ + " WHERE ReferenzNr=? AND BuchKZ='P'", {v.ref}).toString(),
                          v.offen ? "N" : "J");
            }
        } else {   // two workstations settling one payable at the same moment
            std::vector<ZVerbindlichkeit*> offen;
            for (ZVerbindlichkeit& v : verbindlichkeiten_)
                if (v.offen) offen.push_back(&v);
            if (offen.empty()) continue;
            ZVerbindlichkeit& v = *offen[zahl(0, int(offen.size()) - 1)];
            const qint64 rest = v.rest;
            // 0: both pay the rest; 1: the first pays less and books the difference off as discount;
            // 2: the first pays a part, the second the rest
            const int wie = zahl(0, 2);
            const qint64 p1 = wie == 0 ? rest : wie == 1 ? std::max<qint64>(1, rest * 97 / 100) : std::max<qint64>(1, rest * zahl(1, 99) / 100);
            // With one cent open, a partial payment is already the whole rest, so the amount is
            // tested as well as the case. The second payment is then made for the full rest and
            // must be refused.
            const bool ersterErledigt = wie == 1 || p1 == rest;
            const qint64 p2 = wie == 2 && p1 < rest ? rest - p1 : rest;
            // Each side goes through the booking form or directly through gegenbuchen, independent
            // of the other, so both ways are tried in either role.
            const bool ersterDurchMaske = zahl(0, 1) == 0, zweiterDurchMaske = zahl(0, 1) == 0;
            auto zahlung = [&](qint64 betrag, bool skonto) {
                BuchEingabe e;
                e.art = QLatin1Char('G');
                e.referenzNr = v.ref;
                e.gDatum = tag;
                e.gKonto = bank;
                e.gText = "Zahlung";
                e.gBetrag = euro(betrag);
                e.skontoAkzeptiert = skonto;
                return e;
            };
            // Reads the accounts over the connection it is given, so the second workstation shares
            // no data module with the first.
            auto zahlen = [](core::TDataModule01& ws, Journal& jw, const BuchEingabe& e, bool maske) {
                const StandardKonten k = BuchParameter(ws).konten();
                if (maske) return accounting::buche(ws, jw, e, k);
                return jw.gegenbuchen(Gegenbuchung{e.referenzNr, e.gDatum, {}, e.gText, e.gKonto, *e.gBetrag, e.skontoAkzeptiert}, k);
            };
            const BuchEingabe erste = zahlung(p1, wie == 1), zweite = zahlung(p2, false);
            const db::ConnectionParams params = conn().params();
            std::atomic<qint64> pidZweiter{0};
            std::atomic<bool> zweiterFertig{false};
            Gebucht zweiterErfolg;
            std::thread zweiter;
            // Called by the journal while the first payment is still being written. After row 1
            // its transaction is open and not yet visible to others, the moment at which the
            // second one must start. The joinable test keeps a later call from starting another
            // thread.
            j.nachZeile = [&](int zeile) {
                if (zeile != 1 || zweiter.joinable()) return;
                zweiter = std::thread([&] {
                    if (const auto ws = testsupport::workstation(params, "B")) {
                        // The process number lets the first side ask whether this connection is
                        // waiting for a lock. The finished flag ends that waiting if the second
                        // one ran through without being held up.
                        if (testsupport::usingPostgres()) pidZweiter = ws->db().scalar("SELECT pg_backend_pid()").toLongLong();
                        Journal jw(*ws);
                        zweiterErfolg = zahlen(*ws, jw, zweite, zweiterDurchMaske);
                        ws->connection->close();
                    } else {
                        zweiterErfolg = core::WriteResult::refused("keine Verbindung");
                    }
                    zweiterFertig = true;
                });
                // SQLite: the second's write transaction waits for the first; PostgreSQL: wait until the
                // second waits for the first's row lock
                if (testsupport::usingPostgres() && !testsupport::wartetAufSperre(conn(), pidZweiter, zweiterFertig))
                    ADD_FAILURE() << "the second workstation never waited for the first";
            };
            const Gebucht g1 = zahlen(dm(), j, erste, ersterDurchMaske);
            // The hook refers to variables of this step and `j` lives on, so it has to go before
            // the step ends. Joining comes before the first assertion: leaving the block with a
            // running thread would end the whole program. After the join the second result can be
            // read without a lock.
            j.nachZeile = nullptr;
            if (zweiter.joinable()) zweiter.join();
            ASSERT_TRUE(g1.ok()) << g1.message.toStdString();
            const QString o = konten_.wert("KontoVerb");
            buche(v.ref, o, -p1);
            buche(v.ref, bank, p1);
            v.bezahlt += p1;
            if (wie == 1 && p1 < rest) {
                // Discount received is a credit and lowers the input VAT claimed. With 119.00 open
                // and 115.43 paid, 3.57 is left: 3.00 goes to the discount account and 0.57 back
                // to input VAT. Without tax the net part is the whole amount and the VAT entry is
                // dropped as 0.
                const qint64 ab = rest - p1, netto = v.stKz > 0 ? nettoCent(ab, v.prozent) : ab;
                buche(v.ref, o, -ab);
                buche(v.ref, konten_.skontoKonto(v.prozent == 0 ? 0 : v.stKz, false), netto);
                buche(v.ref, konten_.steuerKonto(v.stKz, false), ab - netto);
            }
            // If the first payment settled the payable, the second finds it closed once the lock
            // is free. If not, it was made for exactly the remaining rest and has to succeed.
            if (ersterErledigt) {
                EXPECT_TRUE(zweiterErfolg.isRefused()) << "paid twice: " << zweiterErfolg.message.toStdString();
                EXPECT_TRUE(zweiterErfolg.message.contains("bereits erledigt")) << zweiterErfolg.message.toStdString();
            } else {
                ASSERT_TRUE(zweiterErfolg.ok()) << zweiterErfolg.message.toStdString();
                buche(v.ref, o, -p2);
                buche(v.ref, bank, p2);
                v.bezahlt += p2;
            }
            v.offen = false;
            v.rest = 0;
            // settled once: the payable closed, its primary row settled, nothing paid beyond it
            EXPECT_EQ(cent(Journal(dm()).saldoReferenz(v.ref, o)), 0);
            EXPECT_EQ(conn().scalar("SELECT ErlKz FROM " + tabelle_ + " WHERE ReferenzNr=? AND BuchKZ='P'", {v.ref}).toString(), "J");
            beruehrt << v.ref;
        }

        pruefeReferenzen(beruehrt);
        pruefeAlleReferenzen();
        pruefeErledigte();
        pruefePositionen();
        // An empty list would mean all invoices, so the call is skipped when a step touched
        // nothing; the full comparison is made once after the last step.
        if (!beruehrt.isEmpty()) pruefeRechnungen(beruehrt);
        pruefeListen(tag);
        if (geschlossenBis_.isValid()) {
            EXPECT_EQ(abdruck(), abdruck_) << "the closed period changed";
        }
        // After a failure the database and the test's ledger no longer match, and each further
        // step would report the same error again.
        if (HasFailure()) return;
    }
    pruefeAlleReferenzen();
    pruefeRechnungen();
}

// Fewer steps on PostgreSQL, where every statement is a round trip. Each seed gets a fresh database: a
// closed period stays closed.
int schritte() { return testsupport::usingPostgres() ? 300 : 600; }

// One test per seed, so a failure names its seed and can be repeated alone. The fixture is built
// anew for each of them, with an empty ledger to match the new database.
TEST_F(Zufall_, RandomBookingsKeepEveryListBalancedSeed20201) { lauf(20201u, schritte()); }
TEST_F(Zufall_, RandomBookingsKeepEveryListBalancedSeed4711) { lauf(4711u, schritte()); }
TEST_F(Zufall_, RandomBookingsKeepEveryListBalancedSeed99) { lauf(99u, schritte()); }
TEST_F(Zufall_, RandomBookingsKeepEveryListBalancedSeed31337) { lauf(31337u, schritte()); }

} // namespace
