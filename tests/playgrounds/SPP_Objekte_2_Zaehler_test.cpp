/*
 * Tests the rules for meter readings without a window. Plausi_Zaehler judges typed input against
 * the latest reading that letzteAblesung finds, Schreib_VAKO031 writes it, zaehlerAbfrage lists it
 * and loescheZaehlerstand marks it as deleted. The database tests share a tap and its playground
 * as objects, while the test of the delete question builds its record in memory. Values go in as
 * typed text and come back through zaehlerStand and zaehlerText, so a rounded value or a misread
 * point would show.
 */
#include "playgrounds/SPP_Objekte_2_Zaehler.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QSqlField>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace playgrounds;
using core::Modus;
using Ergebnis = ZaehlerPruefung::Ergebnis;

namespace {

class Zaehler : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // a playground (1) with a water tap (2)
        testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Nord"}});
        testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"ObjektArt", 2}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Wasserspiel"}});
        zapfstelle.lfdNr = 2;
        zapfstelle.platz = 1;
        zapfstelle.objektArt = 2;
        // The playground is its own place, so both numbers are 1, whereas the tap is object 2 on
        // place 1.
        platz.lfdNr = platz.platz = 1;
        platz.objektArt = 1;
    }
    // The arguments stand in another order than the fields of ZaehlerEingabe, which are filled by
    // position: kind, number, date, value, text. Kind 0 is water, 1 electricity and 2 gas.
    static ZaehlerEingabe ablesung(const QString& nummer, const QString& stand, QDate datum, int art = 0) {
        return {art, nummer, datum, stand, QStringLiteral("abgelesen")};
    }
    // Returns the key of the new row. A refused write is reported with its message but does not
    // stop the test, because ASSERT cannot be used in a function that returns a value.
    int neu(const ObjektBezug& b, const ZaehlerEingabe& e) {
        const core::WriteResult r = Schreib_VAKO031(dm(), b, Modus::Neu, 0, e);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    }
    // The result is dereferenced unchecked, so the row has to exist. Rows marked as deleted are
    // found as well, since LoeDat is not part of the condition.
    db::Row zeile(int lfdNr) { return *conn().first("SELECT * FROM VAKO031 WHERE LfdNr=?", {lfdNr}); }
    // Runs the list query as the SQL text and binds it consists of and keeps the order of the
    // rows, so comparing the result with a QList checks selection and sorting at once.
    QList<int> liste(const ObjektBezug& b, const ZaehlerFilter& f) {
        const core::GridQuery q = zaehlerAbfrage(dm(), b.lfdNr, f);
        QList<int> nr;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) nr << r.toInt("LfdNr");
        return nr;
    }

    ObjektBezug zapfstelle, platz;
};

// The days ascend around 10 May, the date of the latest A1 reading in the first test: one lies
// before it and one after.
const QDate kMai1(2021, 5, 1), kMai10(2021, 5, 10), kMai12(2021, 5, 12);

} // namespace

TEST_F(Zaehler, ANewReadingIsCheckedAgainstTheLatestOfTheList) {
    neu(zapfstelle, ablesung("A1", "480", kMai1));
    neu(zapfstelle, ablesung("A1", "500", kMai10));
    neu(zapfstelle, ablesung("G3", "900", kMai12, 2));   // a gas meter: another list
    // Kind 0 without a number prefix leaves the two A1 readings, of which 10 May is the later. The
    // gas reading of 12 May is later still and would be found if the kind were ignored.
    const LetzteAblesung letzte = letzteAblesung(dm(), 2, {0, {}});
    ASSERT_EQ(letzte.nummer, "A1");
    EXPECT_EQ(letzte.datum, kMai10);
    EXPECT_EQ(letzte.stand, platform::Decimal(500, 0));
    EXPECT_EQ(letzte.art, 0);

    // Each row is judged as new input against 500 on A1 of 10 May. An error outweighs a question:
    // on B7 a readable 510 only asks, but an empty or unreadable value is refused. In the same way
    // 450 asks on A1, yet is refused when the number or the date is missing.
    const struct {
        const char* stand;
        QDate datum;
        const char* nummer;
        Ergebnis erwartet;
    } faelle[] = {
        {"450", kMai12, "A1", Ergebnis::Frage},    // smaller, later
        {"600", kMai1, "A1", Ergebnis::Fehler},    // earlier, not smaller
        {"450", kMai1, "A1", Ergebnis::Frage},     // smaller and earlier
        {"510", kMai12, "A1", Ergebnis::Ok},
        {"510", kMai12, " A1 ", Ergebnis::Ok},     // blanks around the number do not count
        {"510", kMai12, "B7", Ergebnis::Frage},    // another meter number
        {"", kMai12, "B7", Ergebnis::Fehler},      // no reading, whatever else
        {"5x0", kMai12, "B7", Ergebnis::Fehler},   // no number is never saved
        {"450", kMai12, "", Ergebnis::Fehler},
        {"450", QDate(), "A1", Ergebnis::Fehler},
    };
    for (const auto& f : faelle) {
        const ZaehlerPruefung p = Plausi_Zaehler(ablesung(f.nummer, f.stand, f.datum), Modus::Neu, letzte);
        // The input is printed with a mismatch, since the line number is the same for all the
        // rows.
        EXPECT_EQ(p.ergebnis, f.erwartet) << f.stand << " " << f.nummer << " " << f.datum.toString().toStdString();
    }

    // The texts are compared to the last character. The ending follows the verdict: a question
    // asks whether to save anyway, an error requests a correction. If value and date are both
    // objected to, the two sentences are joined by "und" and the text ends as a question.
    EXPECT_EQ(Plausi_Zaehler(ablesung("A1", "450", kMai12), Modus::Neu, letzte).meldung,
              "ACHTUNG ACHTUNG:\r\n\r\n* Der neue Zählerstand ist KLEINER als der alte!\r\n\r\n\r\n"
              "Wollen Sie die Eingabe TROTZDEM SPEICHERN?");
    EXPECT_EQ(Plausi_Zaehler(ablesung("A1", "600", kMai1), Modus::Neu, letzte).meldung,
              "ACHTUNG ACHTUNG:\r\n\r\nDas eingegebene DATUM liegt VOR dem Datum der letzten Ablesung!\r\n\r\n\r\n"
              "Bitte korrigieren Sie Ihre Eingaben!");
    EXPECT_EQ(Plausi_Zaehler(ablesung("A1", "450", kMai1), Modus::Neu, letzte).meldung,
              "ACHTUNG ACHTUNG:\r\n\r\n* Der neue Zählerstand ist KLEINER als der alte!\r\nund\r\n"
              "Das eingegebene DATUM liegt VOR dem Datum der letzten Ablesung!\r\n\r\n\r\n"
              "Wollen Sie die Eingabe TROTZDEM SPEICHERN?");
    // a change is not compared with the latest reading's value
    EXPECT_EQ(Plausi_Zaehler(ablesung("A1", "450", kMai12), Modus::Aendern, letzte).ergebnis, Ergebnis::Ok);
}

// With no reading stored, the value behaves as if it were compared with zero: 0 passes and -1
// asks. Neither the date nor the number A1 raises an objection.
TEST_F(Zaehler, WithoutReadingsOnlyANegativeReadingAsks) {
    const LetzteAblesung keine = letzteAblesung(dm(), 2, {0, {}});
    EXPECT_TRUE(keine.leer());
    EXPECT_EQ(Plausi_Zaehler(ablesung("A1", "0", kMai1), Modus::Neu, keine).ergebnis, Ergebnis::Ok);
    EXPECT_EQ(Plausi_Zaehler(ablesung("A1", "-1", kMai1), Modus::Neu, keine).ergebnis, Ergebnis::Frage);
}

TEST_F(Zaehler, ReadingsAreStoredAsExactDecimals) {
    // The first text of a pair is typed, the second is what the stored row displays, so a pair
    // covers parsing, storing and formatting together. 98765,432 uses all three decimals and gains
    // a thousands point; 7,2500 has four digits after the comma, yet its value fits into three.
    const std::pair<const char*, const char*> faelle[] = {
        {"12.5", "12,500"},           // a lone point is the decimal comma
        {"12,5", "12,500"},
        {"1.234,5", "1.234,500"},     // a thousands point before the comma
        {"98765,432", "98.765,432"},
        {"0,001", "0,001"},
        {"7,2500", "7,250"},          // trailing zeros are no decimals too many
    };
    for (const auto& [getippt, gespeichert] : faelle) {
        const int nr = neu(zapfstelle, ablesung("A1", getippt, kMai1));
        EXPECT_EQ(zaehlerText(zaehlerStand(zeile(nr))), gespeichert) << getippt;
    }
    // no number, or more decimals than the column keeps: refused naming the field, never rounded away
    for (const char* getippt : {"12,5,1", "0,0004", "7,0005"}) {
        // The write refuses by itself, without Plausi_Zaehler having run before it, and the check
        // has to reach the same verdict on the same text. 0,0004 and 7,0005 both need a fourth
        // decimal.
        const core::WriteResult r = Schreib_VAKO031(dm(), zapfstelle, Modus::Neu, 0, ablesung("A1", getippt, kMai1));
        EXPECT_TRUE(r.isRefused()) << getippt;
        EXPECT_EQ(r.field, "Zaehler") << getippt;
        const ZaehlerPruefung p = Plausi_Zaehler(ablesung("A1", getippt, kMai1), Modus::Neu, LetzteAblesung{});
        EXPECT_EQ(p.ergebnis, Ergebnis::Fehler) << getippt;
    }
    EXPECT_TRUE(Schreib_VAKO031(dm(), zapfstelle, Modus::Neu, 0, ablesung("A1", "0,0004", kMai1)).message.contains("Zählerstand"));
    // One row for each of the six pairs above; the refused writes left none behind.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO031").toInt(), 6);
}

TEST_F(Zaehler, ANewReadingIsStampedAChangeKeepsItsCreation) {
    // Keys are counted over the whole table and not per object: after this row with 40 the first
    // reading of the tap gets 41.
    testsupport::mitGenannten(conn(), "VAKO031", core::Record{{"LfdNr", 40}, {"LfdNr_VAKO010", 9}});   // another object's
    const int nr = neu(zapfstelle, ablesung("A1", "500", kMai10, 1));
    ASSERT_EQ(nr, 41);
    db::Row r = zeile(nr);
    EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 2);
    EXPECT_EQ(r.toInt("Gruppe"), 1);
    EXPECT_EQ(r.toInt("ObjektArt"), 2);
    EXPECT_EQ(r.toInt("Zaehlerart"), 1);
    EXPECT_EQ(r.date("AbleseDat"), kMai10);
    EXPECT_EQ(r.str("ErstKenn"), "1");
    EXPECT_FALSE(r.isNull("ErstDat"));
    EXPECT_TRUE(r.isNull("AendDat"));

    // A different user mark before the change keeps the two stamps apart: ErstKenn must stay 1
    // while AendKenn takes the 7. With equal marks an overwritten ErstKenn would go unnoticed.
    dm().GlNKz = "7";
    ASSERT_TRUE(Schreib_VAKO031(dm(), zapfstelle, Modus::Aendern, nr, ablesung("A2", "510,25", kMai12, 1)).ok());
    r = zeile(nr);
    EXPECT_EQ(r.str("ZaehlerNr"), "A2");
    EXPECT_EQ(zaehlerText(zaehlerStand(r)), "510,250");
    EXPECT_EQ(r.str("ErstKenn"), "1");
    EXPECT_EQ(r.str("AendKenn"), "7");
    EXPECT_FALSE(r.isNull("AendDat"));

    // The copy differs from the tap in this flag alone, so the refusal is due to externeDb.
    ObjektBezug fremd = zapfstelle;
    fremd.externeDb = true;
    EXPECT_TRUE(Schreib_VAKO031(dm(), fremd, Modus::Neu, 0, ablesung("A1", "1", kMai1)).isRefused());
    // A change needs the key of a row, and 0 is refused rather than turned into a new reading.
    EXPECT_TRUE(Schreib_VAKO031(dm(), zapfstelle, Modus::Aendern, 0, ablesung("A1", "1", kMai1)).isRefused());
    // The row of object 9 and the one reading of the tap; the refused writes added nothing.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO031").toInt(), 2);
}

TEST_F(Zaehler, TheListShowsOneKindByNumberPrefixOldestFirstWithoutDeletedReadings) {
    // The later reading is written first, so a list sorted by key would begin with a2. The
    // expected order a1, b, a2 follows the dates 1, 10 and 12 May.
    const int a2 = neu(zapfstelle, ablesung("120-7", "20", kMai12));
    const int a1 = neu(zapfstelle, ablesung("120-7", "10", kMai1));
    const int b = neu(zapfstelle, ablesung("99", "5", kMai10));
    const int gas = neu(zapfstelle, ablesung("12_G", "5", kMai10, 2));
    const int eigen = neu(platz, ablesung("120-9", "1", kMai10));   // the playground's own

    EXPECT_EQ(liste(zapfstelle, {0, {}}), (QList<int>{a1, b, a2}));
    EXPECT_EQ(liste(zapfstelle, {0, "12"}), (QList<int>{a1, a2}));
    EXPECT_EQ(liste(zapfstelle, {2, {}}), (QList<int>{gas}));
    // In an SQL LIKE pattern an underscore matches one character, so an unescaped 12_ would find
    // both 120-7 readings. The number that really begins with 12_ belongs to the gas meter, which
    // kind 0 leaves out.
    EXPECT_EQ(liste(zapfstelle, {0, "12_"}), (QList<int>{})) << "an underscore is no wildcard";
    EXPECT_EQ(liste(platz, {0, {}}), (QList<int>{eigen})) << "not the readings of its objects";

    dm().GlNKz = "9";
    ASSERT_TRUE(loescheZaehlerstand(dm(), zapfstelle, a2).ok());
    // Deleting keeps the row and sets LoeDat; the list query is what hides it.
    EXPECT_FALSE(zeile(a2).isNull("LoeDat"));
    EXPECT_EQ(zeile(a2).str("AendKenn"), "9") << "who deleted it";
    EXPECT_EQ(liste(zapfstelle, {0, {}}), (QList<int>{a1, b}));
    // With the reading of 12 May deleted, the latest one under prefix 120 is the 10 of 1 May, so
    // deleted readings no longer serve as the value to compare with.
    EXPECT_EQ(letzteAblesung(dm(), 2, {0, "120"}).stand, platform::Decimal(10, 0));
    EXPECT_TRUE(loescheZaehlerstand(dm(), zapfstelle, 0).isRefused());
}

TEST(ZaehlerText, TheDeleteQuestionNamesTheReading) {
    // A record with just these four fields is enough for the question, so no fixture is needed.
    QSqlRecord rec;
    for (const char* f : {"Zaehlerart", "ZaehlerNr", "Zaehler", "AbleseDat"}) rec.append(QSqlField(f));
    rec.setValue("Zaehlerart", 1);
    rec.setValue("ZaehlerNr", "S-17");
    // The value arrives as text with a decimal point and is shown in display form, so 1234.5
    // becomes 1.234,500.
    rec.setValue("Zaehler", "1234.5");
    rec.setValue("AbleseDat", QDate(2021, 5, 10));
    EXPECT_EQ(zaehlerLoeschFrage(db::Row(rec)),
              "ACHTUNG:\r\n\r\nWollen Sie den Zählerstand \r\n-> Strom S-17: 1.234,500 vom 10.05.2021\r\n\r\nwirklich LÖSCHEN?");
}
