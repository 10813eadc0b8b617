/*
 * Tests the cost records of VAKO015 without the form: which rows a list selects, what the sums
 * contain, how typed fields are checked, and what saving, reassigning and deleting write. The
 * fixture builds two playgrounds with their objects and hands them to the functions as
 * ObjektBezug, while KostenEingabe carries the typed texts. The usual path is neu() to save a
 * record, then liste(), kostenSummen() or zeile() to look at the result. The KostenFelder tests
 * check the field rules alone and need no database.
 */
#include "playgrounds/SPP_Objekte_2_Kosten.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace playgrounds;
using core::Modus;
using core::Record;
using platform::Decimal;

namespace {

// The functions take today as an argument. With this fixed day 2021 is the current year and 2020
// the last one, whenever the tests run.
const QDate kHeute(2021, 6, 15);

class Kosten : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // playground 1 with a swing (2) and a slide (3); playground 4 with a bench (5)
        const auto objekt = [&](int lfdNr, int art, int gruppe, const char* name) {
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", art}, {"Gruppe", gruppe},
                                                         {"ObjektBezeichnung", name}, {"TreeTitle", name}});
        };
        objekt(1, 1, 1, "Nord");
        objekt(2, 2, 1, "Nestschaukel");
        objekt(3, 2, 1, "Rutsche");
        objekt(4, 1, 4, "Süd");
        objekt(5, 3, 4, "Bank");
        // These must agree with the rows above. A playground is its own platz and has no object
        // name; an object names the playground it stands on.
        platz = bezug(1, 1, 1, "Nord", {});
        schaukel = bezug(2, 1, 2, "Nord", "Nestschaukel");
        rutsche = bezug(3, 1, 2, "Nord", "Rutsche");
        bank = bezug(5, 4, 3, "Süd", "Bank");
    }
    static ObjektBezug bezug(int lfdNr, int platzNr, int art, const QString& platzName, const QString& name) {
        ObjektBezug b;
        b.lfdNr = lfdNr;
        b.platz = platzNr;
        b.objektArt = art;
        b.platzName = platzName;
        b.objektName = name;
        return b;
    }
    // Complete enough to be saved, so a test can spoil a single field and know that the refusal
    // comes from that field.
    static KostenEingabe eingabe(const QString& betrag, const QDate& beleg = QDate(2021, 3, 1), const QString& art = "Reparatur") {
        KostenEingabe e;
        e.kostenArt = art;
        e.belegDat = beleg;
        e.belegNr = "B-1";
        e.vorgang = "Kette erneuert";
        e.betrag = betrag;
        return e;
    }
    // Uses EXPECT because the ASSERT macros return without a value and cannot stand in a function
    // that returns one.
    int neu(const ObjektBezug& b, const KostenEingabe& e) {
        const core::WriteResult r = speichereKosten(dm(), b, Modus::Neu, 0, e, kHeute);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    }
    // The row must exist, since the result is dereferenced unchecked. Rows marked as deleted are
    // found too, which the deletion test makes use of.
    db::Row zeile(int lfdNr) { return *conn().first("SELECT * FROM VAKO015 WHERE LfdNr=?", {lfdNr}); }
    // By default it lists all kinds from 2000 up to kHeute. The numbers keep the order of the
    // query, so comparing two lists also checks the sorting.
    QList<int> liste(const ObjektBezug& b, const KostenFilter& f = {QString(), QDate(2000, 1, 1), kHeute}) {
        const core::GridQuery q = kostenAbfrage(dm(), b, f);
        QList<int> out;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) out.append(r.toInt("LfdNr"));
        return out;
    }

    ObjektBezug platz, schaukel, rutsche, bank;
};

} // namespace

TEST_F(Kosten, APlaygroundListsItsOwnAndBothObjectsRecordsItsSumsCountByPlaygroundNumber) {
    // The two amounts of 2021 add up to 1.234.567,89, the slide's 0,50 belongs to 2020, and the
    // 1000 of 1999 counts only in the total. The bench stands on playground 4 and must not appear
    // in any of them.
    const int p = neu(platz, eingabe("100,00", QDate(2021, 1, 10)));
    const int s = neu(schaukel, eingabe("1.234.467,89", QDate(2021, 2, 10)));
    const int r = neu(rutsche, eingabe("0,5", QDate(2020, 5, 1)));
    neu(bank, eingabe("7,00"));
    const int alt = neu(schaukel, eingabe("1000", QDate(1999, 12, 31)));   // before the default range

    EXPECT_EQ(liste(platz), (QList<int>{s, p, r})) << "newest voucher first; the old one outside the range";
    EXPECT_EQ(liste(schaukel), QList<int>{s});
    EXPECT_EQ(liste(bank).size(), 1);
    // An invalid QDate as the end means no upper limit. Starting in 1950 the record of 1999 is
    // included, which makes four.
    EXPECT_EQ(liste(platz, {QString(), QDate(1950, 1, 1), QDate()}).size(), 4) << "open range";

    // The sums ignore the list's period: 1.234.467,89 + 100,00 + 0,50 + 1.000,00 = 1.235.568,39.
    const KostenSummen su = kostenSummen(dm(), platz, {}, kHeute);
    EXPECT_EQ(betragText(su.gesamt), "1.235.568,39") << "the old record counts, exact to the cent";
    EXPECT_EQ(betragText(su.aktuellesJahr), "1.234.567,89");
    EXPECT_EQ(betragText(su.letztesJahr), "0,50");
    EXPECT_EQ(betragText(kostenSummen(dm(), schaukel, {}, kHeute).gesamt), "1.235.467,89");

    // The record belongs to the swing but is deleted while the playground is shown; its own number
    // decides, not the object passed along.
    ASSERT_TRUE(loescheKosten(dm(), platz, alt).ok());
    ASSERT_TRUE(loescheKosten(dm(), platz, p).ok());
    EXPECT_EQ(liste(platz), (QList<int>{s, r})) << "deleted records are not listed";
    EXPECT_EQ(betragText(kostenSummen(dm(), platz, {}, kHeute).gesamt), "1.234.468,39");
    // The row is still there and only carries the deletion mark. Lists and sums have to leave such
    // rows out themselves.
    EXPECT_EQ(zeile(p).str("LoeKenn"), "1");
    // Number 0 stands for no record and is refused.
    EXPECT_TRUE(loescheKosten(dm(), platz, 0).isRefused());
}

TEST_F(Kosten, TheKindFilterSelectsItsKindExactly) {
    const int aufst = neu(platz, eingabe("10", QDate(2021, 3, 1), "Aufstellung"));
    neu(platz, eingabe("20", QDate(2021, 3, 2), "Arbeitszeit"));
    const int rep = neu(schaukel, eingabe("30", QDate(2021, 3, 3), "Reparatur"));
    // "A" finds nothing although two kinds begin with it, so the whole text is compared, without
    // regard to case. "Gesamtkosten" is no kind of its own and selects everything, just as the
    // empty text does.
    const std::pair<const char*, int> faelle[] = {{"Aufstellung", 1}, {"aufstellung", 1}, {"Reparatur", 1}, {"Gesamtkosten", 3}, {"", 3}, {"A", 0}};
    for (const auto& [art, n] : faelle) EXPECT_EQ(liste(platz, {art, QDate(2000, 1, 1), kHeute}).size(), n) << art;
    EXPECT_EQ(liste(platz, {"Aufstellung", QDate(2000, 1, 1), kHeute}), QList<int>{aufst});
    EXPECT_EQ(liste(platz, {"Reparatur", QDate(2000, 1, 1), kHeute}), QList<int>{rep});
    EXPECT_EQ(betragText(kostenSummen(dm(), platz, "Aufstellung", kHeute).gesamt), "10,00");
}

TEST(KostenFelder, BudgetYearAgainstTheVoucherYear) {
    struct Fall {
        const char* text;
        QDate beleg;
        const char* jahr;
        bool fehler, warnung;
    };
    // Two digits are completed to 20xx, one or three are an error and stay as typed. Against a
    // voucher of 2021 the following year passes, while 2019 and 2023 bring a warning. Blanks give
    // an empty year without any message.
    const Fall faelle[] = {{"21", QDate(2021, 5, 1), "2021", false, false}, {"2019", QDate(2021, 5, 1), "2019", false, true},
                           {"202", QDate(2021, 5, 1), "202", true, false},  {"1", QDate(2021, 5, 1), "1", true, false},
                           {"2022", QDate(2021, 5, 1), "2022", false, false}, {"23", QDate(2021, 5, 1), "2023", false, true},
                           {"  ", QDate(2021, 5, 1), "", false, false},     {"20", QDate(), "2020", false, false}};
    for (const Fall& f : faelle) {
        const HHJahrPruefung p = pruefeHHJahr(f.text, f.beleg, QDate(2020, 7, 1));
        EXPECT_EQ(p.jahr, f.jahr) << f.text;
        EXPECT_EQ(!p.fehler.isEmpty(), f.fehler) << f.text;
        EXPECT_EQ(!p.warnung.isEmpty(), f.warnung) << f.text;
    }
    EXPECT_EQ(pruefeHHJahr("202", QDate(2021, 5, 1), kHeute).fehler, kHHJahrStellen);
    EXPECT_EQ(pruefeHHJahr("2019", QDate(2021, 5, 1), kHeute).warnung, hhJahrUnplausibel("2019", QDate(2021, 5, 1)));
    EXPECT_TRUE(hhJahrUnplausibel("2019", QDate(2021, 5, 1)).contains(">2019< erscheint im Bezug zum Belegdatum >01.05.2021<"));

    // 12 years is accepted with a hint and 10 without one, whereas a text that is no number is an
    // error.
    EXPECT_EQ(pruefeAbschrDauer("12").warnung, abschrDauerHinweis("12"));
    EXPECT_TRUE(abschrDauerHinweis("12").contains("Wert von \"12\" Jahren"));
    EXPECT_TRUE(pruefeAbschrDauer("10").warnung.isEmpty());
    EXPECT_EQ(pruefeAbschrDauer("1x").fehler, kAbschrDauerNichtNumerisch);
}

TEST(KostenFelder, AmountsAreReadAsExactGermanDecimals) {
    // In "1.234,56" the point groups thousands, but in "12.5", which has no comma, it is the
    // decimal point. The comparison is made on Decimal values, so no rounding of binary fractions
    // can hide a difference.
    const std::pair<const char*, const char*> faelle[] = {{"1.234,56", "1234.56"}, {"12.5", "12.5"}, {"-3", "-3"}, {"0,1", "0.1"}};
    for (const auto& [text, wert] : faelle) EXPECT_EQ(kostenBetrag(text), Decimal::fromString(wert)) << text;
    QString fehler;
    // A second comma gives no value and fills the error text; an empty text gives no value either,
    // so the result must be tested before it is dereferenced.
    EXPECT_FALSE(kostenBetrag("1,2,3", &fehler));
    EXPECT_FALSE(fehler.isEmpty());
    EXPECT_FALSE(kostenBetrag(""));
    EXPECT_EQ(betragText(*Decimal::fromString("1234567.89")), "1.234.567,89");
}

TEST(KostenFelder, VoucherDateTomorrowPassesTheDayAfterIsInTheFuture) {
    KostenEingabe e;
    e.kostenArt = "Kauf";
    e.vorgang = "x";
    e.betrag = "1";
    // The limit is one day after today: 16 June 2021 still passes, 17 June is reported as lying in
    // the future.
    e.belegDat = kHeute.addDays(1);
    EXPECT_TRUE(pruefeKostenSatz(e, kHeute).isEmpty());
    e.belegDat = kHeute.addDays(2);
    const QList<KostenMangel> m = pruefeKostenSatz(e, kHeute);
    ASSERT_EQ(m.size(), 1);
    EXPECT_EQ(m.at(0).feld, "BelegDat");
    EXPECT_EQ(m.at(0).zeile, "=> Ungültiges Beleg-Datum ->ZUKUNFT!");

    const QList<KostenMangel> alle = pruefeKostenSatz(KostenEingabe{}, kHeute);
    // One entry for each required field: kind, voucher date, text and amount. The message lists
    // them in this order.
    ASSERT_EQ(alle.size(), 4);
    EXPECT_EQ(kostenSatzFehler(alle),
              "Fehler im Datensatz:\r\n\r\n=> Es ist keine Kostenart angegeben.\r\n=> Falsches oder fehlendes Beleg-Datum!\r\n"
              "=> Es ist KEIN Vorgang angegeben.\r\n=> Es ist KEIN Betrag angegeben.\r\n\r\n\r\n"
              "Der Kostensatz kann ohne diese Angaben nicht gespeichert werden");
}

TEST_F(Kosten, ANewRecordIsLinkedToTheRecordShownAndStampedAnIncompleteOneIsNotSaved) {
    KostenEingabe e = eingabe("1.234,5");
    e.kostenstelle = "KST 4";
    e.debKredName = "Holz & Co";
    e.debKredNr = 17;
    // Creditor 17 has to exist in the customer table before a record refers to it.
    testsupport::zeilenDa(conn(), "VAKO001", {17});   // the creditor picked
    e.abschrDauer = "8";
    e.hhJahr = "21";
    e.vermoegen = true;
    const int nr = neu(schaukel, e);
    const db::Row r = zeile(nr);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 2);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010_A"), 1);
    EXPECT_EQ(r.str("TreeTitle"), "Nestschaukel");
    // 1.234,5 is stored as 1234.50; the column is read through betragAus() so that it is compared
    // as an exact decimal.
    EXPECT_EQ(betragAus(r.value("Betrag")), *Decimal::fromString("1234.50"));
    EXPECT_EQ(r.date("BelegDat"), QDate(2021, 3, 1));
    EXPECT_EQ(r.toInt("HHJahr"), 2021);
    EXPECT_EQ(r.toInt("AbschrDauer"), 8);
    // A field left empty is stored as NULL, not as 0, which would be a lifetime of no years.
    EXPECT_TRUE(r.isNull("LebensDauer"));
    EXPECT_EQ(r.toInt("Vermoegen"), 1);
    EXPECT_EQ(r.toInt("DebKredNr"), 17);
    EXPECT_EQ(r.str("ErstKenn"), "1");
    EXPECT_EQ(zeile(neu(platz, eingabe("1"))).str("TreeTitle"), "Nord") << "a playground's own record";

    KostenEingabe ohneVorgang = eingabe("5");
    // A single blank counts as no text at all.
    ohneVorgang.vorgang = " ";
    const core::WriteResult unvollstaendig = speichereKosten(dm(), schaukel, Modus::Neu, 0, ohneVorgang, kHeute);
    EXPECT_TRUE(unvollstaendig.isRefused());
    // The result names the field at fault besides giving the message; the next cases check the
    // same for the budget year and the amount.
    EXPECT_EQ(unvollstaendig.field, "Vorgang");
    EXPECT_TRUE(unvollstaendig.message.contains("=> Es ist KEIN Vorgang angegeben."));
    KostenEingabe jahr = eingabe("5");
    jahr.hhJahr = "202";
    EXPECT_EQ(speichereKosten(dm(), schaukel, Modus::Neu, 0, jahr, kHeute).field, "HHJahr");
    EXPECT_EQ(speichereKosten(dm(), schaukel, Modus::Neu, 0, eingabe("1,2,3"), kHeute).field, "Betrag");
    KostenEingabe dauer = eingabe("5");
    dauer.lebensDauer = "lang";
    EXPECT_EQ(speichereKosten(dm(), schaukel, Modus::Neu, 0, dauer, kHeute).message, kLebensDauerNichtNumerisch);
    // A copy, so that the fixture's swing stays as it is. The input is complete, so the refusal
    // comes from the external database alone.
    ObjektBezug extern_ = schaukel;
    extern_.externeDb = true;
    EXPECT_TRUE(speichereKosten(dm(), extern_, Modus::Neu, 0, eingabe("5"), kHeute).isRefused());
    // Only the swing's record and the playground's own one are there, so none of the refused saves
    // left a row behind.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO015").toInt(), 2);
}

TEST_F(Kosten, AChangeKeepsTheRecordWithItsObjectAReassignmentMovesIt) {
    const int nr = neu(schaukel, eingabe("10"));
    // Reading a stored row back into the input gives the amount with two decimals, so 10 returns
    // as 10,00.
    KostenEingabe e = kostenEingabe(zeile(nr));
    EXPECT_EQ(e.betrag, "10,00");
    e.betrag = "12,75";
    e.hhJahr.clear();   // an empty budget year keeps the column
    // Written after the input was read, so the 2020 checked below can only come from a save that
    // leaves the column alone.
    conn().execute("UPDATE VAKO015 SET HHJahr=? WHERE LfdNr=?", {2020, nr});
    // A change does not move the record: playground 1 is passed, but the row keeps object 2 and
    // its title.
    ASSERT_TRUE(speichereKosten(dm(), platz, Modus::Aendern, nr, e, kHeute).ok()) << "changed while the playground is shown";
    db::Row r = zeile(nr);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 2);
    EXPECT_EQ(r.str("TreeTitle"), "Nestschaukel");
    EXPECT_EQ(r.toInt("HHJahr"), 2020);
    EXPECT_EQ(betragAus(r.value("Betrag")), *Decimal::fromString("12.75"));
    EXPECT_EQ(r.str("AendKenn"), "1");

    // 5 is the new object and 4 its playground. Number, playground number and title change
    // together, and the record moves from the swing's list to the bench's.
    ASSERT_TRUE(ordneKostenZu(dm(), schaukel, nr, e, 5, 4, kHeute).ok());
    r = zeile(nr);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 5);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010_A"), 4);
    EXPECT_EQ(r.str("TreeTitle"), "Bank");
    EXPECT_TRUE(liste(schaukel).isEmpty());
    EXPECT_EQ(liste(bank), QList<int>{nr});
}

TEST_F(Kosten, TheDeletionQuestionsNameTheRowTheyDelete) {
    KostenEingabe e = eingabe("1.234,5", QDate(2021, 3, 1), "Kauf");
    e.belegNr = "R-77";
    const db::Row r = zeile(neu(schaukel, e));
    // Date, amount, voucher number and text come from the stored row, so the typed 1.234,5 appears
    // as 1.234,50€.
    EXPECT_EQ(kostenLoeschFrageKnopf(r), "ACHTUNG:\r\n\r\nSind Sie sich sicher den Kostensatz\r\nvom: 01.03.2021, 1.234,50€, Beleg-Nr: R-77\r\n"
                                         "Vorgang: \"Kette erneuert\"\r\n\r\nLÖSCHEN zu wollen?");
    // The other wording names the kind and the text but no amount. The line ends are part of the
    // comparison in both questions.
    EXPECT_EQ(kostenLoeschFrage(r), "ACHTUNG:\r\n\r\nWollen Sie den Kostensatz >Kauf: \r\n> Vorgang:   Kette erneuert\r\n"
                                    "> Beleg vom: 01.03.2021\r\nwirklich LÖSCHEN?");
}
