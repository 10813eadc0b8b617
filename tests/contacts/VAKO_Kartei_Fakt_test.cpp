/*
 * Checks how billing positions are calculated, saved, changed, deleted, listed and copied from an
 * old invoice. The calculation tests need only a data module holding the VAT rates; the others
 * share a database fixture that supplies customers and a valid input. Typically a test alters one
 * thing in that input, passes it to positionSpeichern and reads VAKO060 and VAKO063 back with
 * plain SQL, so a mistake in the reading code cannot hide one in the writing code. A change starts
 * from positionOeffnen, because the opened input carries the row's key and the values the save
 * compares against. The concurrency tests let a second workstation or an invoice run act between
 * that opening and the end of the save.
 */
#include "contacts/VAKO_Kartei_Fakt.h"
#include "accounting/ArtikelVw.h"
#include "accounting/Rech01.h"
#include "core/Eingabe.h"
#include "core/Feldlaenge.h"
#include "../accounting/RechDaten.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>

using namespace contacts;
using core::Record;
using platform::Decimal;

namespace {

// Sets both pairs of rates explicitly, so the expected figures below do not depend on what a data
// module holds by default.
void saetze(core::TDataModule01& dm) {
    dm.GlMWSt1 = 19;
    dm.GlMWSt2 = 7;
    // This pair is expected for service dates from 1 July to 31 December 2020, the pair above for
    // dates on either side of it.
    dm.GlMWSt1C = 16;
    dm.GlMWSt2C = 5;
}

// Gives each test its database with the VAT rates set and the customers in place, plus helpers
// that save through the code under test and read back around it.
class KarteiFakt : public testsupport::VakoDbTest {
protected:
    // The base class must run first, since dm() and conn() are used right after it. kunden() is
    // virtual so that a derived fixture can supply other customers at this same point, before any
    // position refers to them.
    void SetUp() override {
        VakoDbTest::SetUp();
        saetze(dm());
        kunden();
    }
    // The customers the positions are written for.
    virtual void kunden() { testsupport::zeilenDa(conn(), "VAKO001", {7, 8}); }
    // Inserts the article directly and not through accounting::speichereArtikel, so the number is
    // stored exactly as given. The price is written in database form with a point, while the
    // position inputs use the German comma.
    void artikel(const QString& nr, const QString& vk, const QString& ustKz = "1", const QString& langText2 = {}) {
        core::insertRecordReturningId(conn(), "VAKO046",
                                      Record{{"ArtNr", nr}, {"Text", "Text " + nr}, {"LangText", "Lang " + nr},
                                             {"LangText2", langText2}, {"VK", vk}, {"USTKz", ustKz}},
                                      "LfdNr");
    }
    // A complete input that saves as it stands: 2 x 50,00 net at 19 % comes to 119,00 on an
    // invoice. It carries no row key, so saving it inserts a row. Numbers are text, as a user
    // would type them.
    static FaktEingabe eingabe(const QString& artNr = "WART", const QString& betrag = "50,00") {
        FaktEingabe e;
        e.lfdNr001 = 7;
        e.lDat = QDate(2024, 3, 5);
        e.artNr = artNr;
        e.artText = "Wartung";
        e.betrag = betrag;
        e.anzahl = "2";
        e.faktor = "1,0";
        e.mwst = "19,00";
        return e;
    }
    // Saves and returns the row's key. It uses EXPECT because ASSERT cannot be used in a function
    // that returns a value; after a failed save the test therefore goes on with whatever key the
    // result holds.
    int speichern(const FaktEingabe& e) {
        const FaktErgebnis r = positionSpeichern(dm(), e);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    }
    // The row must exist, as the result is dereferenced unchecked. Deleted positions are still
    // found, because deleting only marks them.
    db::Row pos(int lfdNr) { return *conn().first("SELECT * FROM VAKO060 WHERE LfdNr=?", {lfdNr}); }
    // Ordered by line number, so comparing the list checks the sequence of the lines as well as
    // their text.
    QStringList zeilen(int lfdNr) {
        QStringList out;
        for (const db::Row& r : conn().select("SELECT Text FROM VAKO063 WHERE LfdNr_VAKO060=? ORDER BY LfdNr_Zeile", {lfdNr}))
            out << r.str("Text");
        return out;
    }
    // Goes through Decimal so that columns compare as numbers: a stored count equals d("2")
    // however the database formats it.
    Decimal dec(const db::Row& r, const char* f) { return Decimal::fromDb(r.value(f), 2); }
    // Counts deleted positions too, so a difference before and after a save means that a row was
    // really inserted.
    int anzahl060() { return conn().scalar("SELECT COUNT(*) FROM VAKO060").toInt(); }
};

// For valid literals with a decimal point only; text that is not a number would dereference an
// empty result.
Decimal d(const char* s) { return *Decimal::fromString(QString::fromLatin1(s)); }

} // namespace

// ---- VAT ------------------------------------------------------------------------------------------

TEST(FaktMWSt, RateFollowsTheServiceDate) {
    core::TDataModule01 dm;
    saetze(dm);
    // The dates sit on both edges of the reduced period: 30 June 2020 still gives 19, 1 July gives
    // 16, 31 December gives 5 for code "2" and 1 January 2021 is back at 19 and 7. Code "0" is
    // expected to give the same rate as "1".
    const struct { QDate datum; const char* ustKz; int satz; } faelle[] = {
        {QDate(2020, 11, 15), "1", 16}, {QDate(2020, 11, 15), "2", 5}, {QDate(2021, 1, 1), "1", 19},
        {QDate(2021, 1, 1), "2", 7},    {QDate(2020, 6, 30), "1", 19}, {QDate(2020, 7, 1), "1", 16},
        {QDate(2020, 12, 31), "2", 5},  {QDate(2020, 11, 15), "0", 16}, {QDate(2024, 3, 5), "0", 19},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(mwstSatz(dm, f.datum, f.ustKz), Decimal::fromInt(f.satz)) << f.datum.toString().toStdString() << f.ustKz;
}

// mwstHinweis answers with an empty text when the rate is acceptable for the date and with a
// message otherwise, so emptiness is the verdict.
TEST(FaktMWSt, OnlyTheRatesOfTheDateAreValid) {
    core::TDataModule01 dm;
    saetze(dm);
    // The comparison is by value, so "19,00" and "7" both pass in 2021. Zero is accepted as well,
    // while 16 is valid only in the 2020 period. Text that is no number gets a message too.
    const struct { QDate datum; const char* text; bool gueltig; } faelle[] = {
        {QDate(2021, 1, 1), "19,00", true}, {QDate(2021, 1, 1), "7", true},   {QDate(2021, 1, 1), "0", true},
        {QDate(2021, 1, 1), "16", false},   {QDate(2020, 11, 15), "16,00", true}, {QDate(2020, 11, 15), "19", false},
        {QDate(2021, 1, 1), "abc", false},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(mwstHinweis(dm, f.datum, f.text).isEmpty(), f.gueltig) << f.text;
    EXPECT_EQ(mwstHinweis(dm, QDate(2021, 1, 1), "16"),
              "Verarbeitungshinweis-Hinweis:\r\n\r\nSie haben einen MWSt-Satz von >16< eingegeben.\r\n"
              "Bitte geben Sie einen korrekten MWSt-Satz ein!");
    // A factor other than 1 only draws a hint here; positionSpeichern accepts 1,5, as a later test
    // shows.
    EXPECT_TRUE(faktorHinweis("1,0").isEmpty());
    EXPECT_TRUE(faktorHinweis("1").isEmpty());
    EXPECT_TRUE(faktorHinweis("1,5").contains(">1,5<"));
    EXPECT_FALSE(faktorHinweis("x").isEmpty());
}

// A gross amount is divided by 1 plus the rate and rounded to the cent: 10,00 at 7 % gives 9,3457
// and so 9,35. A net amount is taken as it is and leaves the gross value at 0,00, which is how a
// net entry is told from a gross one later.
TEST(FaktBetraege, GrossAmountsAreSplitExactly) {
    // The smallest amount shows the rounding: 0,01 / 1,19 is 0,0084 and comes out as 0,01, not 0.
    // A negative amount keeps its sign in both values.
    const struct { const char* betrag; bool brutto; const char* mwst; const char* netto; const char* bruttoWert; } faelle[] = {
        {"119,00", true, "19", "100.00", "119.00"}, {"10,00", true, "7", "9.35", "10.00"},
        {"1.234,50", false, "19", "1234.50", "0.00"}, {"0,01", true, "19", "0.01", "0.01"},
        {"-119", true, "19,00", "-100.00", "-119.00"},
    };
    for (const auto& f : faelle) {
        const auto b = betraege(f.betrag, f.brutto, f.mwst);
        // Must be fatal, because the next lines dereference the result.
        ASSERT_TRUE(b) << f.betrag;
        EXPECT_EQ(b->netto, d(f.netto)) << f.betrag;
        EXPECT_EQ(b->brutto, d(f.bruttoWert)) << f.betrag;
    }
    EXPECT_FALSE(betraege("12,3,4", false, "19"));
}

TEST(FaktStatus, ItemsAndNormalisedTexts) {
    // Eight entries for the nine cases below, since an empty status and a blank one share the
    // entry for open positions.
    EXPECT_EQ(faktStatusEintraege().size(), 8);
    const std::pair<const char*, const char*> faelle[] = {{" ", "  offen"}, {"", "  offen"}, {"A", "A Angebot"},
                                                         {"1", "1 AB"}, {"2", "2 Lieferschein"}, {"L", "L Liquidiert"},
                                                         {"S", "S Storno"}, {"X", "X Leistung AUSGESETZT"},
                                                         {"9", "9 Angebot AUSGESETZT"}};
    for (const auto& [s, text] : faelle) EXPECT_EQ(faktStatusText(s), QString::fromUtf8(text)) << s;
    // An entry starts with its one-letter status. For the open entry that character is the leading
    // blank, which is why its text begins with spaces.
    for (const QString& item : faktStatusEintraege()) EXPECT_EQ(faktStatusAusEintrag(item), item.left(1));
}

// ---- saving ---------------------------------------------------------------------------------------

TEST_F(KarteiFakt, RequiredFieldsInOrderAndNothingIsWritten) {
    // Where a case empties two fields, the one checked first must be named: the date wins over the
    // article number and the amount over the count. An article number of blanks counts as missing.
    const struct { void (*leeren)(FaktEingabe&); const char* feld; const char* satz; } faelle[] = {
        {[](FaktEingabe& e) { e.lDat = {}; e.artNr.clear(); }, "LDat", "Die Angabe eine DATUMS ist zwingend erforderlich!"},
        {[](FaktEingabe& e) { e.artNr = " "; }, "ArtNr", "Die Angabe der abzurechnenden Position ist zwingend erforderlich!"},
        {[](FaktEingabe& e) { e.betrag.clear(); e.anzahl.clear(); }, "Betrag", "Die Angabe des Betrages ist zwingend erforderlich!"},
        {[](FaktEingabe& e) { e.anzahl.clear(); }, "Anzahl", "Die Angabe der Anzahl ist zwingend erforderlich!"},
        {[](FaktEingabe& e) { e.faktor.clear(); }, "Faktor", "Die Angabe des Faktors ist zwingend erforderlich!"},
        {[](FaktEingabe& e) { e.mwst.clear(); }, "Steuer",
         "Die Angabe des korrekten Mehrwertsteuersatzes ist zwingend erforderlich!"},
    };
    for (const auto& f : faelle) {
        FaktEingabe e = eingabe();
        f.leeren(e);
        const FaktErgebnis r = positionSpeichern(dm(), e);
        EXPECT_TRUE(r.isRefused());
        EXPECT_EQ(r.field, f.feld);
        EXPECT_EQ(r.message, "Eingabe-Fehler:\r\n\r\n" + QString::fromUtf8(f.satz));
    }
    FaktEingabe e = eingabe();
    // Filled in but not a number, so it passes the check for empty fields and must still be
    // refused on the same field.
    e.anzahl = "zwei";
    EXPECT_EQ(positionSpeichern(dm(), e).field, "Anzahl");
    FaktEingabe negativ = eingabe("WART", "119,00");   // -19 % would put the net amount above the gross one
    negativ.brutto = true;
    // Splitting would divide 119,00 by 0,81 and give 146,91 net.
    negativ.mwst = "-19";
    const FaktErgebnis steuer = positionSpeichern(dm(), negativ);
    EXPECT_TRUE(steuer.isRefused());
    EXPECT_EQ(steuer.field, "Steuer");
    EXPECT_TRUE(steuer.message.contains("\"MWSt-Satz\"")) << steuer.message.toStdString();
    // Covers all refusals above at once: no row was inserted, and the flag that a successful save
    // sets is still false.
    EXPECT_EQ(anzahl060(), 0);
    EXPECT_FALSE(dm().GlModify);
}

// A gross amount the column holds is split without leaving the number type's range; what the columns
// cannot hold is refused with the field's caption before anything is written.
TEST_F(KarteiFakt, LargeAmountsAreSavedUpToTheColumnsRange) {
    FaktEingabe gross = eingabe("WART", "6000000000");
    gross.brutto = true;
    const FaktErgebnis r = positionSpeichern(dm(), gross);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(dec(pos(int(r.key)), "Betrag"), d("5042016806.72"));
    EXPECT_EQ(dec(pos(int(r.key)), "BruttoBetrag"), d("6000000000.00"));

    // One value per case is too large while the rest of the input stays valid. The caption is
    // listed separately because the message uses the name shown to the user: field Steuer appears
    // as MWSt-Satz.
    const struct { void (*setze)(FaktEingabe&); const char* feld; const char* caption; } faelle[] = {
        {[](FaktEingabe& e) { e.betrag = "100000000000000"; }, "Betrag", "Betrag"},
        {[](FaktEingabe& e) { e.betrag = "-100.000.000.000.000,00"; e.brutto = true; }, "Betrag", "Betrag"},
        {[](FaktEingabe& e) { e.anzahl = "100000000000000"; }, "Anzahl", "Anzahl"},
        {[](FaktEingabe& e) { e.mwst = "1000000000000000"; }, "Steuer", "MWSt-Satz"},
    };
    for (const auto& f : faelle) {
        FaktEingabe e = eingabe();
        f.setze(e);
        const FaktErgebnis abgelehnt = positionSpeichern(dm(), e);
        EXPECT_TRUE(abgelehnt.isRefused()) << f.feld;
        EXPECT_EQ(abgelehnt.field, f.feld);
        // 13 is the number of digits allowed before the comma; the amounts and the count above
        // have 15.
        EXPECT_EQ(abgelehnt.message, core::zuGrossMeldung(QString::fromUtf8(f.caption), 13));
    }
    // 16 significant digits: SQLite would keep ,98 of ,99
    FaktEingabe sechzehn = eingabe("WART", "99.999.999.999.999,99");
    sechzehn.brutto = true;
    sechzehn.mwst = "0";
    EXPECT_TRUE(positionSpeichern(dm(), sechzehn).isRefused());
    // The largest amount accepted: 13 digits before the comma and 2 after it, 15 in all.
    FaktEingabe groesste = eingabe("WART", "9.999.999.999.999,99");
    groesste.brutto = true;
    groesste.mwst = "0";
    // The default count of 2 would double the position to 19.999.999.999.999,98, which is refused
    // because an invoice could not hold it.
    groesste.anzahl = "1";
    EXPECT_TRUE(positionSpeichern(dm(), groesste).ok());
    // Only the two accepted positions exist; the refused ones left no row.
    EXPECT_EQ(anzahl060(), 2);
}

// What an invoice makes of the position (count x factor x amount with its VAT) must fit the invoice, or
// every invoice run of the customer would fail on it; refused when saved, naming the count.
TEST_F(KarteiFakt, APositionAnInvoiceCannotHoldIsRefused) {
    // The limit applies to the product including VAT. 9.999.999.999.999 net fits the column but
    // becomes 11.899.999.999.998,81 with 19 %, one digit too many. For gross entries VAT is
    // already contained: 5.000.000.000.000 x 2 reaches 14 digits and is refused, while x 1,5 gives
    // 7.500.000.000.000 and passes.
    const struct { const char* betrag; const char* anzahl; const char* faktor; bool brutto; bool passt; } faelle[] = {
        {"9.999.999.999", "999999", "1", false, false},
        {"9999999999999", "1", "1", false, false},        // the column holds it, with 19 % the invoice does not
        {"8.403.361.344.537,81", "1", "1", false, true},  // 9.999.999.999.999,99 with its VAT
        {"5.000.000.000.000", "1", "2", true, false},
        {"5.000.000.000.000", "1", "1,5", true, true},
        {"99.999.999.999", "99999999999", "99", false, false},   // beyond even the number type
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(std::string(f.betrag) + " x " + f.anzahl + " x " + f.faktor);
        FaktEingabe e = eingabe("WART", f.betrag);
        e.anzahl = f.anzahl;
        e.faktor = f.faktor;
        e.brutto = f.brutto;
        // Taken anew for each case, because the accepted cases add rows of their own.
        const int vorher = anzahl060();
        const FaktErgebnis r = positionSpeichern(dm(), e);
        if (f.passt) {
            EXPECT_TRUE(r.ok()) << r.message.toStdString();
            continue;
        }
        EXPECT_TRUE(r.isRefused());
        EXPECT_EQ(r.field, "Anzahl");
        EXPECT_TRUE(r.message.contains("Die Position ist zu groß")) << r.message.toStdString();
        EXPECT_EQ(anzahl060(), vorher);
    }
}

// A number is stored as typed or refused naming its field, never rounded to the cent.
TEST_F(KarteiFakt, NumbersAreStoredAsTypedOrRefused) {
    // Each value has exactly one decimal place too many, so rounding it would store a number the
    // user never typed.
    const struct { const char* feld; const char* getippt; const char* caption; } abgelehnt[] = {
        {"Betrag", "0,005", "Betrag"}, {"Anzahl", "1,004", "Anzahl"}, {"Faktor", "1,005", "Faktor"}, {"Steuer", "19,001", "MWSt-Satz"}};
    for (const auto& f : abgelehnt) {
        SCOPED_TRACE(f.getippt);
        FaktEingabe e = eingabe();
        // Selects the input field by its name. All branches are members of the same type, so the
        // conditional expression yields the member itself and the assignment changes the input,
        // not a copy.
        const QString feld = QString::fromLatin1(f.feld);
        (feld == "Betrag" ? e.betrag : feld == "Anzahl" ? e.anzahl : feld == "Faktor" ? e.faktor : e.mwst) = f.getippt;
        const FaktErgebnis r = positionSpeichern(dm(), e);
        EXPECT_TRUE(r.isRefused());
        EXPECT_EQ(r.field, feld);
        EXPECT_TRUE(r.message.contains(QString(">%1< im Feld \"%2\" hat mehr als 2 Stellen").arg(f.getippt, f.caption)))
            << r.message.toStdString();
    }
    // Checked before the accepted save below, which adds the only row.
    EXPECT_EQ(anzahl060(), 0);
    FaktEingabe e = eingabe("WART", "1.234,56");
    // Fewer than two decimal places are fine; only digits that would be lost are refused.
    e.anzahl = "2,5";
    const db::Row p = pos(speichern(e));
    EXPECT_EQ(dec(p, "Betrag"), d("1234.56"));
    EXPECT_EQ(dec(p, "Anzahl"), d("2.5"));
}

// Two positions are saved before either is read, so a save that returned another row's key would
// show up as mixed values.
TEST_F(KarteiFakt, InsertWritesTheInputAndReadsItsOwnNumberBack) {
    FaktEingabe e = eingabe("wart", "1.234,50");
    // The rows that the position points to through LfdNr_VAKO005 and AtrNr are put in place before
    // it is saved.
    testsupport::zeilenDa(conn(), "VAKO005", {3});
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 12}, {"LfdNr_VAKO001", 7}, {"AtrNrS", "2024-00012"}, {"TreeTitle", "2024-00012"}});
    e.lfdNr005 = 3;
    e.status = "A";
    e.atrNr = "2024-00012";
    const int erste = speichern(e);
    FaktEingabe zweite = eingabe("PRUEF", "119,00");
    zweite.brutto = true;
    const int zweiteNr = speichern(zweite);
    ASSERT_NE(erste, zweiteNr);

    const db::Row a = pos(erste);
    EXPECT_EQ(a.str("ArtNr"), "WART");
    EXPECT_EQ(dec(a, "Betrag"), d("1234.50"));   // the thousands point is read, not written through
    // A gross value of zero marks the position as entered net; positionOeffnen has to show it as
    // net again.
    EXPECT_EQ(dec(a, "BruttoBetrag"), d("0.00"));
    EXPECT_EQ(dec(a, "Anzahl"), d("2"));
    EXPECT_EQ(dec(a, "Steuer"), d("19"));
    EXPECT_EQ(a.str("Status"), "A");
    EXPECT_EQ(a.str("AtrNr"), "2024-00012");
    EXPECT_EQ(a.toInt("LfdNr_VAKO001"), 7);
    EXPECT_EQ(a.toInt("LfdNr_VAKO005"), 3);
    EXPECT_EQ(a.date("LDat"), QDate(2024, 3, 5));
    EXPECT_EQ(a.str("ErstKenn"), "1");
    EXPECT_EQ(a.toInt("APZ_Nr"), 1);
    EXPECT_TRUE(a.str("ZText").isEmpty());
    EXPECT_TRUE(dm().GlModify);

    const db::Row b = pos(zweiteNr);
    EXPECT_EQ(b.str("ArtNr"), "PRUEF");
    // 119,00 / 1,19 is exactly 100,00, and both values are kept.
    EXPECT_EQ(dec(b, "Betrag"), d("100.00"));
    EXPECT_EQ(dec(b, "BruttoBetrag"), d("119.00"));
}

// Article numbers are folded as the database's upper() folds them: "maß1" is MAß1, never MASS1 (another
// article), and found again as typed.
TEST_F(KarteiFakt, ArticleNumbersWithSharpSAreStoredAndFoundAsTyped) {
    // This article is the trap: Unicode upper-casing turns ß into SS, so a number folded that way
    // would end up at MASS1.
    artikel("MASS1", "10.00");
    // Each case writes the typed number along a different path and returns what was stored, so
    // that both paths are held to the same folding.
    struct Fall { const char* writer; const char* getippt; const char* gespeichert; std::function<QString(const QString&)> schreibe; };
    const Fall faelle[] = {
        {"billing position", " maß1 ", "MAß1",
         [&](const QString& nr) {
             // Saving a position does not create its article, so the article is inserted here for
             // the lookup after the write.
             artikel("MAß1", "20.00");
             return pos(speichern(eingabe(nr))).str("ArtNr");
         }},
        {"article", "maß2 ", "MAß2",
         [&](const QString& nr) {
             const core::WriteResult w = accounting::speichereArtikel(
                 dm(), Record{{"ArtNr", nr}, {"Text", "Maß"}, {"VK", "5.00"}, {"USTKz", "1"}}, 0);
             EXPECT_TRUE(w.ok()) << w.message.toStdString();
             return conn().scalar("SELECT ArtNr FROM VAKO046 WHERE LfdNr=?", {w.key}).toString();
         }},
    };
    for (const Fall& f : faelle) {
        const QString gespeichert = f.schreibe(QString::fromUtf8(f.getippt));
        EXPECT_EQ(gespeichert, QString::fromUtf8(f.gespeichert)) << f.writer;
        // Looks up the text exactly as typed, blanks and small letters included; it only matches
        // if search and storage fold the number alike.
        const ArtikelPruefung p = artikelPruefen(dm(), QString::fromUtf8(f.getippt), true);
        ASSERT_EQ(p.anzahl, 1) << f.writer;
        EXPECT_EQ(p.rows.front().str("ArtNr"), QString::fromUtf8(f.gespeichert)) << f.writer;
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO046 WHERE ArtNr=?", {"MASS1"}).toInt(), 1) << "the other article is left alone";
}

// Whether an amount was gross or net is not typed again when a position is reopened; it has to
// come back from the stored values.
TEST_F(KarteiFakt, OpenedPositionShowsGrossOrNetAsEntered) {
    FaktEingabe brutto = eingabe("A1", "10,00");
    brutto.brutto = true;
    brutto.mwst = "7";
    const auto b = positionOeffnen(dm(), speichern(brutto));
    ASSERT_TRUE(b);
    EXPECT_TRUE(b->brutto);
    // The amount shown is the stored gross 10,00, not the 9,35 net beside it. Saving the opened
    // position would otherwise change what the customer pays.
    EXPECT_EQ(b->betrag, "10,00");
    EXPECT_EQ(b->mwst, "7,00");
    EXPECT_EQ(dec(pos(b->lfdNr), "Betrag"), d("9.35"));

    const auto n = positionOeffnen(dm(), speichern(eingabe("A2", "1234,5")));
    ASSERT_TRUE(n);
    EXPECT_FALSE(n->brutto);
    // Amounts come back with two decimal places, but count and factor without trailing zeros:
    // "1234,5" shows as "1234,50" and the factor "1,0" as "1".
    EXPECT_EQ(n->betrag, "1234,50");
    EXPECT_EQ(n->anzahl, "2");
    EXPECT_EQ(n->faktor, "1");
    // No order is shown as "0", whereas no invoice number is shown as an empty text.
    EXPECT_EQ(n->atrNr, "0");
    EXPECT_TRUE(n->reNr.isEmpty());
}

TEST_F(KarteiFakt, UpdateChangesTheOpenedPosition) {
    const int nr = speichern(eingabe());
    // The opened input carries the key of its row, which makes the following save an update. The
    // row count at the end shows that no second position came into being.
    auto e = *positionOeffnen(dm(), nr);
    e.anzahl = "3";
    e.status = "S";
    speichern(e);
    const db::Row r = pos(nr);
    EXPECT_EQ(dec(r, "Anzahl"), d("3"));
    EXPECT_EQ(r.str("Status"), "S");
    EXPECT_EQ(r.str("AendKenn"), "1");
    EXPECT_EQ(anzahl060(), 1);
}

TEST_F(KarteiFakt, InvoicedPositionCannotBeChangedOrDeleted) {
    const int berechnet = speichern(eingabe());
    // Sets the invoice number directly, with a status other than the 'L' of an invoice run. The
    // refusals below thus depend on the number and not on the status.
    conn().execute("UPDATE VAKO060 SET ReNr=?, Status='T' WHERE LfdNr=?", {2024000017, berechnet});
    auto e = *positionOeffnen(dm(), berechnet);
    EXPECT_EQ(e.reNr, "2024000017");
    e.anzahl = "99";
    e.reNr.clear();   // emptying the field does not unlock it
    EXPECT_EQ(positionSpeichern(dm(), e).message, kFaktGesperrt);
    EXPECT_EQ(positionLoeschen(dm(), berechnet).message, kFaktGesperrt);
    // Both refusals must leave the row untouched: the old count, no deletion date and no change
    // date.
    const db::Row r = pos(berechnet);
    EXPECT_EQ(dec(r, "Anzahl"), d("2"));
    EXPECT_TRUE(r.isNull("LoeDat"));
    EXPECT_TRUE(r.isNull("AendDat"));

    // A status picked by hand locks nothing: 'L' without an invoice number is deleted like any other.
    FaktEingabe liquidiert = eingabe();
    liquidiert.status = "L";
    const int frei = speichern(liquidiert);
    const FaktErgebnis r2 = positionLoeschen(dm(), frei);
    EXPECT_TRUE(r2.ok());
    EXPECT_EQ(r2.message, "Verarbeitungshinweis:\r\n\r\nDie Position wurde -wunschgemäß- GELÖSCHT!");
    // Deleting keeps the row and stamps it with the time and the workstation; '1' is the one this
    // fixture works as, and a deletion from workstation B leaves 'B'.
    EXPECT_FALSE(pos(frei).isNull("LoeDat"));
    EXPECT_EQ(pos(frei).str("LoeKenn"), "1");
}

// The record card saves or deletes a position it read before while an invoice run books it. The card
// starts once the run has marked the position and not committed; on PostgreSQL the run commits only once
// the card waits for a lock. The card must then see the position invoiced and refuse, as it does when the
// run has committed before.
// Bookkeeping and invoicing set up, the card's contact 7 a customer the invoice run bills.
class KarteiMitLauf : public KarteiFakt {
protected:
    // A fatal failure in the base SetUp only returns from that function, so it is asked for here
    // before the bookkeeping is written to a database that may not be ready.
    void SetUp() override {
        KarteiFakt::SetUp();
        if (HasFatalFailure()) return;
        testrech::grundlage(dm(), ordner_.path());
    }
    // Called from the base SetUp, so the customer exists before the bookkeeping is set up. It
    // replaces the base version, which means that customer 8 is not created here.
    void kunden() override { testrech::kunde(dm(), 7, "Ort"); }
    // A member, so that the directory lasts for the whole test and is removed with the fixture.
    QTemporaryDir ordner_;
};

// The parameter chooses what the card does during the run: false saves a changed amount, true
// deletes the position.
class KarteiWaehrendLauf : public KarteiMitLauf, public ::testing::WithParamInterface<bool> {};

TEST_P(KarteiWaehrendLauf, APositionOnAnInvoiceStaysAsInvoiced) {
    constexpr int kRunden = 3;
    const bool loeschen = GetParam();
    const db::ConnectionParams params = conn().params();
    // The run works on a connection of its own. That leaves conn() outside both transactions, free
    // to watch for the card's lock and to read the results.
    const auto a = testsupport::workstation(params, "A");
    ASSERT_TRUE(a);
    testrech::saetze(*a, ordner_.path());
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        // Each round bills a new position, and those of earlier rounds already have their invoice,
        // so the invoice's net amount is 100,00 every time.
        const int nr = speichern(eingabe());   // 2 x 50,00
        // Opened before the run begins: the card holds the position as not yet invoiced and must
        // not act on that knowledge.
        FaktEingabe gelesen = *positionOeffnen(dm(), nr);
        gelesen.betrag = "250,00";

        // Shared between the card's thread and the waiting test thread, hence atomic. It stays 0
        // until the card's connection has reported its process.
        std::atomic<qint64> pidKarte{0};
        std::atomic<bool> karteFertig{false};
        // Written by the second thread and read only after join(), which is what makes a plain
        // object sufficient.
        FaktErgebnis karte;
        // Declared outside the callback because the thread outlives it: the callback has to return
        // so that the run can commit and release the waiting card.
        std::thread zweiter;
        accounting::Rechnungslauf lauf(*a);
        // Called by the run when its changes are made but not committed. Capturing by reference
        // works because every captured variable lives until after the join below.
        lauf.vorCommit = [&](int) {
            zweiter = std::thread([&] {
                const auto ws = testsupport::workstation(params, "B");
                if (ws) {
                    // The server process number identifies the card's session, so that another
                    // connection can ask whether it is waiting for a lock.
                    if (testsupport::usingPostgres()) pidKarte = ws->db().scalar("SELECT pg_backend_pid()").toLongLong();
                    karte = loeschen ? positionLoeschen(*ws, nr) : positionSpeichern(*ws, gelesen);
                    ws->connection->close();
                }
                // Set on every path, also when the workstation could not be opened, so the end of
                // the thread is visible in any case.
                karteFertig = true;
            });
            // SQLite: the card's write transaction waits for the run's
            if (testsupport::usingPostgres() && !testsupport::wartetAufSperre(conn(), pidKarte, karteFertig))
                ADD_FAILURE() << "the card never waited for the run";
        };
        const accounting::KundenErgebnis e = lauf.einKunde(7);
        // Joined before the next assertion, since leaving the scope with a running std::thread
        // would terminate the whole program. If the run failed before its callback, no thread was
        // started and there is nothing to join.
        if (zweiter.joinable()) zweiter.join();
        ASSERT_TRUE(e.gebucht) << e.status.message.toStdString();
        EXPECT_EQ(karte.message, kFaktGesperrt);

        const db::Row p = pos(nr);
        EXPECT_EQ(p.str("Status"), "L");
        // The position stores year and number written one after the other: year 2026 and number 1
        // give 20261.
        EXPECT_EQ(p.toLongLong("ReNr"), (QString::number(e.jahr) + QString::number(e.gebuchtNr)).toLongLong());
        // The card's 250,00 must not have come through, before or after the commit.
        EXPECT_EQ(dec(p, "Betrag"), d("50.00"));
        EXPECT_TRUE(p.isNull("LoeDat"));
        // the invoice equals its positions, and the next run finds nothing to bill again
        const db::Row re = *conn().first("SELECT ReBetrag, MWStBetrag1 FROM VAKO062 WHERE ReJahr=? AND ReNr=?", {e.jahr, e.gebuchtNr});
        // Gross less VAT is the net amount of 2 x 50,00.
        EXPECT_EQ(dec(re, "ReBetrag") - dec(re, "MWStBetrag1"), d("100.00"));
        EXPECT_TRUE(accounting::druckPositionen(conn(), 7, false).isEmpty());
    }
    a->connection->close();
}

INSTANTIATE_TEST_SUITE_P(Karte, KarteiWaehrendLauf, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) { return i.param ? std::string("Loeschen") : std::string("Speichern"); });

// The record card opened a position (2 x "Wartung", text line "alt"); before its save takes the row another
// workstation changes it: the invoice run's window blocks it, or another card saves a change. The card's
// save writes only what it changed against what it opened: the other's change stays, and a field or the
// text both changed to different values refuses the save, writing nothing.
TEST_F(KarteiFakt, ASaveKeepsWhatAnotherWorkstationChangedMeanwhile) {
    using Aendern = std::function<void(FaktEingabe&)>;
    using Inzwischen = std::function<core::WriteResult(core::TDataModule01&, int)>;
    // Turns a single change into a complete open, alter and save on the other workstation. The
    // change is captured by value because the returned function is used long after this call has
    // ended.
    const auto andereKarte = [](Aendern aendern) -> Inzwischen {
        return [aendern](core::TDataModule01& w, int nr) {
            FaktEingabe e = *positionOeffnen(w, nr);
            aendern(e);
            return positionSpeichern(w, e);
        };
    };
    const Inzwischen sperren = [](core::TDataModule01& w, int nr) { return accounting::positionSperren(w, nr); };
    const Aendern text = [](FaktEingabe& e) { e.artText = "Wartung Nord"; };
    const Aendern sieben = [](FaktEingabe& e) { e.anzahl = "7"; };
    // The last columns are what the row must hold afterwards. When the other card turns the count
    // from 2 to 5 and this one from 2 to 7, the save is refused and 5 stays; when the other
    // changed the text instead, both changes stand.
    const struct {
        const char* name;
        Inzwischen inzwischen;   // none: nothing changes meanwhile
        Aendern karte;
        bool gespeichert;
        const char *status, *artText, *anzahl;
        QStringList zeilen;
    } faelle[] = {
        {"blocked meanwhile, card changes the text", sperren, text, true, "X", "Wartung Nord", "2", {"alt"}},
        {"blocked meanwhile, card changes the lines", sperren, [](FaktEingabe& e) { e.textZeilen = {"neu"}; }, true, "X", "Wartung", "2", {"neu"}},
        {"text changed meanwhile, card changes the count", andereKarte([](FaktEingabe& e) { e.artText = "Prüfung"; }), sieben, true, "",
         "Prüfung", "7", {"alt"}},
        {"lines changed meanwhile, card changes the count", andereKarte([](FaktEingabe& e) { e.textZeilen = {"B1", "B2"}; }), sieben, true,
         "", "Wartung", "7", {"B1", "B2"}},
        {"count changed both ways", andereKarte([](FaktEingabe& e) { e.anzahl = "5"; }), sieben, false, "", "Wartung", "5", {"alt"}},
        {"lines changed both ways", andereKarte([](FaktEingabe& e) { e.textZeilen = {"B"}; }),
         [](FaktEingabe& e) { e.textZeilen = {"A"}; }, false, "", "Wartung", "2", {"B"}},
        {"nothing meanwhile", {}, [](FaktEingabe& e) { e.anzahl = "7"; e.artText = "Wartung Nord"; }, true, "", "Wartung Nord", "7", {"alt"}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        FaktEingabe neu = eingabe();
        neu.zText = true;
        neu.textZeilen = {"alt"};
        const int nr = speichern(neu);
        // Opened before the other workstation acts, so this copy still holds the original values
        // against which the save works out what the card changed.
        FaktEingabe karte = *positionOeffnen(dm(), nr);
        f.karte(karte);

        std::optional<core::Record> nachInzwischen;
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& w) {
            const core::WriteResult r = f.inzwischen(w, nr);
            // The row as the other workstation left it, taken on its own connection right after
            // its change; a refused save must leave exactly this.
            nachInzwischen = core::Record::fromRow(*w.db().first("SELECT * FROM VAKO060 WHERE LfdNr=?", {nr}));
            return r;
        });
        // Starts the other change when the save below reaches this point and holds the save until
        // it is done. Without a fixed point the change could land before or after the save and the
        // case would prove nothing.
        if (f.inzwischen) b.startetBei("fakt.geprueft", testsupport::ZweiterArbeitsplatz::Warten::BisZumEnde);
        const FaktErgebnis r = positionSpeichern(dm(), karte);
        const core::WriteResult anderer = b.ende();
        if (f.inzwischen) {
            // If the save never reached the starting point, there was no interference and the
            // expectations below would test a plain save.
            ASSERT_TRUE(b.gestartet());
            ASSERT_TRUE(anderer.ok()) << anderer.message.toStdString();
        }

        const db::Row p = pos(nr);
        EXPECT_EQ(r.ok(), f.gespeichert) << r.message.toStdString();
        // An open position may be stored with a blank status, which counts as equal to an empty
        // one here.
        EXPECT_EQ(p.str("Status").trimmed(), f.status);
        EXPECT_EQ(p.str("ArtText"), QString::fromUtf8(f.artText));
        EXPECT_EQ(dec(p, "Anzahl"), d(f.anzahl));
        EXPECT_EQ(zeilen(nr), f.zeilen);
        if (f.gespeichert) continue;
        EXPECT_TRUE(r.isRefused());
        EXPECT_EQ(r.message.toStdString(),
                  core::kInzwischenGeaendert.arg(QString("Die Position vom 05.03.2024 (WART, LfdNr %1)").arg(nr)).toStdString());
        ASSERT_TRUE(nachInzwischen);
        // Compares all columns, so a refused save that merely refreshed the change stamp would be
        // noticed too.
        const core::Record jetzt = core::Record::fromRow(p);
        for (const QString& feld : jetzt.fields())   // nothing written: the row as the other left it
            EXPECT_EQ(jetzt.value(feld).toString(), nachInzwischen->value(feld).toString()) << feld.toStdString();
    }
}

// The position 20,00 deleted on another workstation and changed to 30,00 on this one: refused naming the
// position, the row keeps 20,00 and stays deleted, so the invoice run bills nothing; also for a save without
// the position as opened. Not deleted, the change is saved.
TEST_F(KarteiFakt, AChangeOfAPositionDeletedMeanwhileIsRefusedNamingIt) {
    const struct {
        const char* name;
        bool geloescht, mitGelesenem;
    } faelle[] = {{"deleted meanwhile", true, true}, {"deleted meanwhile, saved without the copy", true, false}, {"not deleted", false, true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const int nr = speichern(eingabe("WART", "20,00"));
        FaktEingabe karte = *positionOeffnen(dm(), nr);
        karte.betrag = "30,00";
        // Without the opened copy the save has nothing to compare with, yet it must still notice
        // the deletion.
        if (!f.mitGelesenem) karte.gelesen = {};
        if (f.geloescht) {
            const auto b = testsupport::workstation(conn().params(), "B");
            ASSERT_TRUE(b);
            ASSERT_TRUE(positionLoeschen(*b, nr).ok());
        }
        const FaktErgebnis r = positionSpeichern(dm(), karte);
        const db::Row p = pos(nr);
        if (!f.geloescht) {
            EXPECT_TRUE(r.ok()) << r.message.toStdString();
            EXPECT_EQ(dec(p, "Betrag"), d("30.00"));
            EXPECT_EQ(accounting::druckPositionen(conn(), 7, false).size(), 1);
            // Removes the one billable row, so the check for nothing to bill holds whatever the
            // order of the cases.
            conn().execute("DELETE FROM VAKO060 WHERE LfdNr=?", {nr});
            continue;
        }
        EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
        EXPECT_TRUE(r.message.startsWith(QString("Die Position vom 05.03.2024 (WART, LfdNr %1)").arg(nr))) << r.message.toStdString();
        EXPECT_TRUE(r.message.contains("gelöscht")) << r.message.toStdString();
        EXPECT_EQ(dec(p, "Betrag"), d("20.00"));
        // Still the mark of the workstation that deleted the position; the refused save has not
        // overwritten it.
        EXPECT_EQ(p.str("LoeKenn"), "B");
        EXPECT_TRUE(accounting::druckPositionen(conn(), 7, false).isEmpty()) << "nothing to bill";
    }
}

// A field the input shows in its own form (the article number upper-cased, numbers, one status letter,
// "0" for no order, NULL as blank or 0) and lines left as opened are no change: a save of another field
// keeps them as stored.
TEST_F(KarteiFakt, FieldsLeftAsOpenedKeepTheirStoredForm) {
    FaktEingabe neu = eingabe();
    neu.zText = true;
    neu.textZeilen = {"alt"};
    const int nr = speichern(neu);
    conn().execute("UPDATE VAKO060 SET ArtNr=?, Status=NULL, ReNr=NULL, AtrNr=NULL, LfdNr_VAKO005=NULL, Faktor=?, ZText=? WHERE LfdNr=?",
                   {" wart", "1.0", "T", nr});
    // A marker on the stored text line: if the save wrote the lines again, it would be gone.
    conn().execute("UPDATE VAKO063 SET ErstKenn=? WHERE LfdNr_VAKO060=?", {"XY", nr});
    const core::Record vorher = core::Record::fromRow(pos(nr));
    FaktEingabe e = *positionOeffnen(dm(), nr);
    // The only real change. Everything else that differs afterwards, apart from the change stamp,
    // was altered without the user's doing.
    e.anzahl = "3";
    // what the window's binding hands over for the fields the user left as they showed
    e.wieGelesen = {"LDat", "ArtNr", "Faktor", "Steuer", "AtrNr"};
    speichern(e);
    const core::Record nachher = core::Record::fromRow(pos(nr));
    for (const QString& feld : vorher.fields()) {
        // Names are compared without regard to case, because PostgreSQL returns unquoted column
        // names in small letters.
        if (QStringList{"Anzahl", "AendDat", "AendKenn"}.contains(feld, Qt::CaseInsensitive)) continue;
        // Checked separately, since NULL and an empty text both turn into an empty string in the
        // next comparison.
        EXPECT_EQ(nachher.value(feld).isNull(), vorher.value(feld).isNull()) << feld.toStdString();
        EXPECT_EQ(nachher.value(feld).toString(), vorher.value(feld).toString()) << feld.toStdString();
    }
    EXPECT_EQ(dec(pos(nr), "Anzahl"), d("3"));
    // the lines were not written again
    EXPECT_EQ(conn().scalar("SELECT ErstKenn FROM VAKO063 WHERE LfdNr_VAKO060=?", {nr}).toString(), "XY");
    EXPECT_EQ(zeilen(nr), QStringList{"alt"});
}

// A position carries only the number of the invoice that billed it. Typed onto a new position or an open
// one, another invoice's number is refused naming the field, so that invoice still equals its positions
// and the next run bills the open one; marked billed without a number (billed elsewhere) it is saved.
TEST_F(KarteiMitLauf, APositionCarriesOnlyTheNumberOfTheInvoiceThatBilledIt) {
    speichern(eingabe());   // 2 x 50,00 + 19 % = 119,00
    // Bills the position saved above, which gives the test a real invoice whose number can be
    // typed elsewhere.
    const accounting::KundenErgebnis lauf = accounting::Rechnungslauf(dm()).einKunde(7);
    ASSERT_TRUE(lauf.gebucht) << lauf.status.message.toStdString();
    const QString nummer = QString::number(lauf.jahr) + QString::number(lauf.gebuchtNr);   // 20261 in 2026
    FaktEingabe dreissig = eingabe("WART", "30,00");
    dreissig.anzahl = "1";
    // Saved after the run, so it is not on that invoice and stays open for the next one.
    const int offen = speichern(dreissig);
    FaktEingabe neu = eingabe("WART", "50,00");
    neu.anzahl = "1";
    neu.status = "L";

    const struct {
        const char* name;
        FaktEingabe e;
    } faelle[] = {{"new", neu}, {"changed", *positionOeffnen(dm(), offen)}};
    // Taken by value, because the loop writes the status and the number into the input.
    for (auto f : faelle) {
        SCOPED_TRACE(f.name);
        f.e.status = "L";
        // Together with status 'L' this would make the position look billed. The number alone is
        // the reason for the refusal, as the same status without one is saved at the end.
        f.e.reNr = nummer;
        const int vorher = anzahl060();
        const FaktErgebnis r = positionSpeichern(dm(), f.e);
        EXPECT_TRUE(r.isRefused());
        EXPECT_EQ(r.field, "ReNr");
        EXPECT_TRUE(r.message.contains("Rechnungs-Nr >" + nummer + "<")) << r.message.toStdString();
        EXPECT_EQ(anzahl060(), vorher);
    }
    const db::Row p = pos(offen);
    EXPECT_TRUE(p.str("Status").trimmed().isEmpty());
    EXPECT_EQ(p.toLongLong("ReNr"), 0);
    // Builds the invoice again from the positions that carry its number. With the open 30,00
    // attached it would come to 154,70 instead of 119,00.
    const accounting::KundenErgebnis neuErstellt = accounting::Rechnungslauf(dm()).neuErstellen(lauf.jahr, int(lauf.gebuchtNr));
    ASSERT_TRUE(neuErstellt.status.ok()) << neuErstellt.status.message.toStdString();
    EXPECT_EQ(neuErstellt.brutto.toString().toStdString(), "119.00");
    const db::Rows naechster = accounting::druckPositionen(conn(), 7, false);
    // Must be fatal, because the next line reads the first row.
    ASSERT_EQ(naechster.size(), 1);
    EXPECT_EQ(naechster.front().toInt("LfdNr"), offen);

    // billed elsewhere: marked so, without a number
    const db::Row anderweitig = pos(speichern(neu));
    EXPECT_EQ(anderweitig.str("Status"), "L");
    EXPECT_EQ(anderweitig.toLongLong("ReNr"), 0);
}

// A service date outside the program's range is refused naming the field; its edges are taken.
TEST_F(KarteiFakt, ServiceDatesOutsideTheRangeAreRefused) {
    // The last two dates are the edges that are still accepted. The year 100 is a valid date for
    // Qt, so only the range check can refuse it.
    const struct { QDate datum; bool gespeichert; } faelle[] = {
        {QDate(1899, 12, 31), false}, {QDate(2100, 1, 1), false}, {QDate(9999, 1, 1), false},
        {QDate(100, 1, 1), false},    {QDate(1900, 1, 1), true},  {QDate(2099, 12, 31), true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.datum.toString(Qt::ISODate).toStdString());
        FaktEingabe e = eingabe();
        e.lDat = f.datum;
        const int vorher = anzahl060();
        const FaktErgebnis r = positionSpeichern(dm(), e);
        EXPECT_EQ(r.ok(), f.gespeichert) << r.message.toStdString();
        EXPECT_EQ(anzahl060(), vorher + (f.gespeichert ? 1 : 0));
        if (f.gespeichert) continue;
        EXPECT_EQ(r.field, "LDat");
        EXPECT_EQ(r.message, "Eingabe-Fehler:\r\n\r\n" + core::datumFehler("Datum", f.datum));
    }
    // an opened position is not changed to such a date either
    auto e = *positionOeffnen(dm(), speichern(eingabe()));
    e.lDat = QDate(2100, 1, 1);
    EXPECT_EQ(positionSpeichern(dm(), e).field, "LDat");
}

TEST_F(KarteiFakt, DeleteQuestionNamesThePosition) {
    FaktEingabe e = eingabe();
    // The question is built from the input alone; nothing needs to be saved for it.
    EXPECT_EQ(faktLoeschFrage(e), "Verarbeitungs-Frage:\r\n\r\nSoll der selektierte Fakturasatz:\r\nvom 05.03.2024: 2 x WART\r\n"
                              "wirklich GELÖSCHT werden?\r\nWenn Sie sich NICHT sicher sind, klicken Sie auf \"NEIN\"");
    // No position has this number. Deleting it has to report the failed write instead of claiming
    // success.
    EXPECT_EQ(positionLoeschen(dm(), 4711).message, "Fehler bei Schreiben FaktPos <RW060_D>!!");
}

// ---- text lines -----------------------------------------------------------------------------------

TEST_F(KarteiFakt, TextLinesAreRewrittenWithThePosition) {
    FaktEingabe e = eingabe();
    e.zText = true;
    // The empty line in the middle belongs to the text and must be stored as a line of its own.
    e.textZeilen = {"erste Zeile", "", "dritte Zeile"};
    const int nr = speichern(e);
    EXPECT_EQ(pos(nr).str("ZText"), "T");
    EXPECT_EQ(zeilen(nr), e.textZeilen);
    // Looks at the empty second line: it too carries the customer's number.
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO001 FROM VAKO063 WHERE LfdNr_VAKO060=? AND LfdNr_Zeile=?", {nr, 2}).toInt(), 7);

    auto offen = *positionOeffnen(dm(), nr);
    EXPECT_TRUE(offen.zText);
    EXPECT_EQ(offen.textZeilen, e.textZeilen);
    // One line replaces three, so the rows of the former second and third line have to disappear.
    offen.textZeilen = {"neu"};
    speichern(offen);
    EXPECT_EQ(pos(nr).str("ZText"), "T");   // left ticked: the mark stays as stored
    EXPECT_EQ(zeilen(nr), QStringList{"neu"});

    // a line longer than the column goes on in the next line instead of failing the write
    offen = *positionOeffnen(dm(), nr);
    offen.textZeilen = {QString(300, 'x')};
    speichern(offen);
    // Joined before comparing: nothing may be lost, wherever the text is divided.
    EXPECT_EQ(zeilen(nr).join(""), QString(300, 'x'));
    // counted in characters: one outside the BMP at the column's end stays whole on its line
    const QString emoji = QString::fromUtf8("\U0001F600");
    offen = *positionOeffnen(dm(), nr);
    // 239 letters and the emoji make 240 characters, the width of a line, so only the y moves on.
    // In a QString the emoji takes two units; counting units would split it or push it to the next
    // line.
    offen.textZeilen = {QString(239, 'x') + emoji + "y"};
    speichern(offen);
    EXPECT_EQ(zeilen(nr), (QStringList{QString(239, 'x') + emoji, "y"}));

    // ticked on a change
    conn().execute("UPDATE VAKO060 SET ZText=NULL WHERE LfdNr=?", {nr});
    offen = *positionOeffnen(dm(), nr);
    // With the mark set to NULL the position opens unticked, so this counts as a change made by
    // the user.
    offen.zText = true;
    offen.textZeilen = {"wieder"};
    speichern(offen);
    // Ticking on a change stores '1', whereas a new position gets 'T'. Code that reads the mark
    // has to accept both.
    EXPECT_EQ(pos(nr).str("ZText"), "1");
    EXPECT_EQ(zeilen(nr), QStringList{"wieder"});
}

TEST_F(KarteiFakt, FailedTextLinesLeaveThePositionUnwritten) {
    const int nr = speichern(eingabe());
    // Makes the writing of the text lines fail while VAKO060 remains writable. Position and lines
    // must therefore stand or fall together.
    conn().execute("DROP TABLE VAKO063");
    auto e = *positionOeffnen(dm(), nr);
    e.anzahl = "5";
    e.zText = true;
    e.textZeilen = {"Zeile"};
    // The code in the message tells the two ways apart: this one for a change, another for a new
    // position further down.
    EXPECT_EQ(positionSpeichern(dm(), e).message, "Fehler bei Schreiben FaktPos <RW060_1>!!");
    EXPECT_EQ(dec(pos(nr), "Anzahl"), d("2"));

    FaktEingabe neu = eingabe("NEU");
    neu.zText = true;
    neu.textZeilen = {"Zeile"};
    EXPECT_EQ(positionSpeichern(dm(), neu).message, "Fehler bei Schreiben FaktPos <I060_1>!!");
    // Only the position saved at the start exists; the new one was not left behind without its
    // lines.
    EXPECT_EQ(anzahl060(), 1);
}

// ---- list and articles ----------------------------------------------------------------------------

TEST_F(KarteiFakt, BillingListFilters) {
    // Writes rows directly, because the filters need values that saving would set itself, such as
    // the workstation in ErstKenn.
    const auto zeile = [&](int kunde, const QDate& dat, const QString& atr, const QString& pers, const QString& erst) {
        core::insertRecordReturningId(conn(), "VAKO060",
                                      Record{{"LfdNr_VAKO001", kunde}, {"LDat", dat}, {"AtrNr", atr}, {"PersNr", pers},
                                             {"ErstKenn", erst}, {"ArtNr", "X"}},
                                      "LfdNr");
    };
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 7}, {"AtrNrS", "A-1"}, {"TreeTitle", "A-1"}});
    // Inserted out of date order, so the expected lists also show that the result is sorted by
    // service date.
    zeile(7, QDate(2024, 3, 9), "0", "5", "1");
    zeile(7, QDate(2024, 3, 1), "A-1", "6", "2");
    zeile(7, QDate(2024, 4, 1), "A-1", "5", "1");
    zeile(8, QDate(2024, 3, 2), "A-1", "5", "1");
    // Marks the position of 1 April as deleted; it may appear only in the last case, which asks
    // for deleted ones.
    conn().execute("UPDATE VAKO060 SET LoeDat=?, LoeKenn='1' WHERE LDat=?", {QDateTime(QDate(2024, 5, 1), QTime(8, 0)), QDate(2024, 4, 1)});

    const auto daten = [&](const FaktFilter& f) {
        QStringList out;
        // Kept in a variable because a range-for over a member of a temporary would use it after
        // it is gone.
        const auto rows = faktListe(dm(), f);
        for (const db::Row& r : rows.value()) out << r.date("LDat").toString("dd.MM");
        return out.join(' ');
    };
    // The values are customer, order, PersNr, own entries only, from, to and deleted. Customer 0
    // stands for all customers. "Own only" drops 1 March, which was entered by workstation 2, and
    // the date limits are inclusive: 2 and 9 March both remain.
    const struct { FaktFilter f; const char* erwartet; } faelle[] = {
        {{7}, "01.03 09.03"},
        {{0}, "01.03 02.03 09.03"},
        {{7, "A-1"}, "01.03"},
        {{7, "0", "5"}, "09.03"},
        {{0, "", "", true}, "02.03 09.03"},
        {{0, "", "", false, QDate(2024, 3, 2), QDate(2024, 3, 9)}, "02.03 09.03"},
        {{7, "", "", false, {}, {}, true}, "01.04"},
    };
    for (const auto& f : faelle) EXPECT_EQ(daten(f.f), QString::fromLatin1(f.erwartet)) << f.erwartet;
}

TEST_F(KarteiFakt, ArticleCheckExactAndByPrefix) {
    artikel("AB1", "10.00");
    artikel("AB10", "12.00");
    artikel("AX_1", "1.00");
    // An exact search counts the number itself, ignoring case. The other form counts the articles
    // beginning with it: AB1 finds AB1 and AB10. AB gives 0 because no article is called that,
    // although rows still offers both. The underscore, a wildcard in SQL LIKE, matches nothing by
    // itself here.
    const struct { const char* nr; bool exakt; int anzahl; } faelle[] = {
        {"ab1", true, 1}, {"AB1", false, 2}, {"AB", false, 0}, {"AB2", true, 0}, {"A_", false, 0}, {"AX_", false, 0},
        {"AX_1", false, 1}, {"", false, 0},
    };
    for (const auto& f : faelle) EXPECT_EQ(artikelPruefen(dm(), f.nr, f.exakt).anzahl, f.anzahl) << f.nr;
    const ArtikelPruefung p = artikelPruefen(dm(), "AB1", true);
    ASSERT_TRUE(p.artikel());
    EXPECT_EQ(p.artikel()->str("Langtext"), "Lang AB1");
    EXPECT_EQ(artikelPruefen(dm(), "AB", false).rows.size(), 2);   // the pick list's rows
}

// ---- re-billing -----------------------------------------------------------------------------------

TEST_F(KarteiFakt, ReBillingFromAnOldInvoice) {
    // Stored in mixed order to show the sorting: by year and then by number, newest first. Sorting
    // the joined text would not do in general, as the number has no fixed width.
    for (const auto& [jahr, nr] : {std::pair{2023, 5}, {2024, 17}, {2024, 3}})
        core::insertRecordReturningId(conn(), "VAKO062", Record{{"ReJahr", jahr}, {"ReNr", nr}, {"LfdNr_VAKO001", 7}}, "LfdNr");
    QStringList texte;
    for (const AltRechnung& r : altRechnungen(dm(), 7)) texte << r.text();
    EXPECT_EQ(texte, (QStringList{"202417", "20243", "20235"}));
    EXPECT_TRUE(altRechnungen(dm(), 8).isEmpty());

    // The article costs 1250,00 while the old position was billed at 1234,50, and it has the
    // reduced tax code. Both matter when the position is copied.
    artikel("WART", "1250.00", "2");
    artikel("FAHRT", "0.80");
    FaktEingabe a = eingabe("WART", "1234,50");
    a.anzahl = "120";
    a.zText = true;
    a.textZeilen = {"Spielplatz Nord", "Schaukel"};
    const int altA = speichern(a);
    FaktEingabe b = eingabe("FAHRT", "0,80");
    b.status = "S";
    const int altB = speichern(b);
    // The invoice number is set directly after saving, since positionSpeichern refuses a number
    // typed by hand. This position is also deleted and cancelled, yet must still be offered for
    // copying.
    conn().execute("UPDATE VAKO060 SET ReNr=?, LoeDat=? WHERE LfdNr=?", {202417, QDateTime(QDate(2024, 4, 1), QTime()), altB});
    conn().execute("UPDATE VAKO060 SET ReNr=? WHERE LfdNr=?", {202417, altA});

    const db::Rows alt = altPositionen(dm(), 7, "202417");
    ASSERT_EQ(alt.size(), 2);   // deleted and cancelled ones too
    // A line with fixed columns for the pick list: the key filled with zeros to 6 digits, article,
    // text mark, count, price and the text padded to 35 characters.
    EXPECT_EQ(altZeile(alt[0]), QString("%1 WART       T  120 1234,50 ").arg(altA, 6, 10, QChar('0')) +
                                    QString("Wartung").leftJustified(35) + "... ");
    EXPECT_TRUE(altPositionen(dm(), 7, "kein").isEmpty());

    QString warnung;
    // Count, amount and text lines come from the old position, the article text from the article
    // itself, so "Wartung" becomes "Text WART". The VAT rate follows the new date: tax code 2 on
    // 15 November 2020 gives 5 %.
    const FaktEingabe neu = altNachNeu(dm(), alt[0], 7, QDate(2020, 11, 15), &warnung);
    EXPECT_EQ(neu.anzahl, "120");
    EXPECT_EQ(neu.betrag, "1234,50");
    EXPECT_EQ(neu.mwst, "5,00");   // the reduced rate of the new service date
    EXPECT_EQ(neu.artText, "Text WART");
    EXPECT_TRUE(neu.zText);
    EXPECT_EQ(neu.textZeilen, a.textZeilen);
    // The old price is kept and the difference only reported; the user decides whether to adjust
    // it.
    EXPECT_EQ(warnung, "ACHTUNG:\r\n\r\nDie Position WART wurde mit 1234,50 verrechnet.\r\n"
                       "In der Artikelverwaltung ist die Position mit 1250,00 versehen!");

    // Emptied first, so that the check below cannot be misled by the previous warning.
    warnung.clear();
    const FaktEingabe fahrt = altNachNeu(dm(), alt[1], 7, QDate(2025, 1, 2), &warnung);
    EXPECT_FALSE(fahrt.zText);
    EXPECT_TRUE(warnung.isEmpty());   // price unchanged
    EXPECT_EQ(fahrt.mwst, "19,00");

    const int neuNr = speichern(neu);
    // The copy is a new open position: it does not inherit the old invoice's number and can be
    // billed again.
    EXPECT_EQ(pos(neuNr).toLongLong("ReNr"), 0);
    EXPECT_EQ(zeilen(neuNr), a.textZeilen);
    EXPECT_EQ(pos(altA).toLongLong("ReNr"), 202417);   // the old positions stay as they were
    EXPECT_EQ(zeilen(altA), a.textZeilen);
    EXPECT_EQ(altNeuFertig(2, "202417"), "HINWEIS:\r\n\r\nAlle 2 Positionen, übernommen aus Rechnung: 202417 wurden bearbeitet!");
}
