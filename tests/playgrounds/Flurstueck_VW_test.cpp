/*
 * Checks the rules for the plot numbers of playgrounds against the table VAKO032: the duplicate
 * question, the delete mark, the stamps and the messages when the table fails. The fixture fills
 * VAKO010 with three playgrounds and one object, and its helpers file a number or run a grid query
 * and return just the keys. The tests write through rules_ and then look at the raw row or at the
 * grid queries, so a rule and its storage are checked together. Plot rows exist only where a test
 * files them.
 */
#include "playgrounds/Flurstueck_VW.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace playgrounds;
using core::Record;

namespace {

// The fixed time handed to the writes, so that their stamps can be compared for equality instead
// of with a clock reading.
const QDateTime kJetzt(QDate(2024, 6, 3), QTime(9, 30, 15));

// Two playgrounds of customer 5 with an object, a playground of customer 6.
class Flurstueck : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A failed ASSERT leaves only the function it stands in, so a failure in the base SetUp()
        // has to be looked for here before rows are inserted.
        if (HasFatalFailure()) return;
        platz(1, "Spielplatz Mühlenweg", 5);
        platz(2, "Spielplatz Nord", 5);
        platz(3, "Bolzplatz Süd", 6);
        // Object 10 lies in group 1 with playground 1 but has ObjektArt 2; the playground choice
        // and platz(10) must pass it over.
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 10}, {"ObjektArt", 2}, {"Gruppe", 1},
                                                     {"LfdNr_VAKO001", 5}, {"TreeTitle", "Schaukel"}});
    }
    void platz(int lfdNr, const QString& name, int kunde) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", 1}, {"Gruppe", lfdNr},
                                                     {"LfdNr_VAKO001", kunde}, {"TreeTitle", name},
                                                     {"ObjektIdNr", QString("SP-%1").arg(lfdNr)}});
    }
    // Keeps the order the query delivers, because the tests compare the sorting as well as the
    // content.
    QStringList nummern(int p) {
        const core::GridQuery q = rules_.flurAbfrage(p);
        QStringList n;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) n << r.str("FlurNr");
        return n;
    }
    QList<int> plaetze(const QString& name, const QString& id) {
        const core::GridQuery q = rules_.platzAbfrage(name, id);
        QList<int> n;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) n << r.toInt("LfdNr");
        return n;
    }
    // Returns the new row's key and therefore uses EXPECT: an ASSERT would need a void function.
    qint64 neu(int p, const QString& text) {
        const core::WriteResult r = rules_.neu(p, text, kJetzt);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return r.key;
    }
    // Initialised while the fixture is constructed, before SetUp(), so dm() must already be usable
    // then.
    FlurstueckVW rules_{dm()};
};

TEST_F(Flurstueck, ANumberAnotherPlaygroundHoldsIsAskedAboutAndNamed) {
    neu(2, "123/4a");
    const QString frage = "ACHTUNG!\r\n\r\nDie eingetragene Flurstück-Nummer > 123/4A <\r\nist bereits für den Platz: \r\n>>> "
                          "Spielplatz Nord\r\n(Objekt-Id: SP-2) eingetragen!!\r\n\r\nSoll die Flurnummer trotzdem gespeichert werden?";
    EXPECT_EQ(rules_.SQL_VAKO032_ok(" 123/4A ").frage, frage) << "trimmed and without regard to case; the text as typed";
    EXPECT_TRUE(rules_.SQL_VAKO032_ok(" 123/4A ").fehler.isEmpty());
    EXPECT_EQ(rules_.SQL_VAKO032_ok("123/4a").frage, flurDoppelFrage("123/4a", "Spielplatz Nord", "SP-2"))
        << "the same number for the same playground asks too";
    // The stored 123/4a begins with 123/4, yet only the whole number counts as a duplicate.
    EXPECT_TRUE(rules_.SQL_VAKO032_ok("123/4").frage.isEmpty());
}

TEST_F(Flurstueck, ADeletedNumberNoLongerCountsNorShows) {
    const qint64 nr = neu(2, "77");
    neu(2, "5");
    ASSERT_TRUE(rules_.loeschen(nr, kJetzt).ok());
    EXPECT_TRUE(rules_.SQL_VAKO032_ok("77").frage.isEmpty());
    EXPECT_EQ(nummern(2), QStringList{"5"});
    // Deleting marks the row and leaves it in the table, so it is read directly here; the grid
    // query no longer shows it.
    const auto row = conn().first("SELECT LoeDat, LoeKenn FROM VAKO032 WHERE LfdNr=?", {nr});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->dateTime("LoeDat"), kJetzt);
    EXPECT_EQ(row->str("LoeKenn"), dm().GlNKz);
    EXPECT_EQ(rules_.loeschen(999, kJetzt).message, kFlurLoeschfehler) << "a row that is not there";
}

TEST_F(Flurstueck, ChangingARowIsNoDuplicateOfItself) {
    const qint64 nr = neu(1, "12a");
    // The second argument names the row being changed and takes it out of the search. Without it
    // the row's own 12a answers to 12A and brings up the question.
    EXPECT_TRUE(rules_.SQL_VAKO032_ok("12A", nr).frage.isEmpty());
    EXPECT_FALSE(rules_.SQL_VAKO032_ok("12A").frage.isEmpty());
}

TEST_F(Flurstueck, NewAndChangedRowsCarryTheirStamp) {
    const qint64 a = neu(1, "  9/1  ");
    const qint64 b = neu(1, "10");
    EXPECT_EQ(b, a + 1) << "the database numbers the rows";
    EXPECT_EQ(rules_.naechsteNr(), b + 1);
    auto row = conn().first("SELECT * FROM VAKO032 WHERE LfdNr=?", {a});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->toInt("Gruppe"), 1);
    EXPECT_EQ(row->toInt("Mandant"), 1);
    EXPECT_EQ(row->str("FlurNr"), "9/1") << "stored as the duplicate check compares it";
    EXPECT_EQ(row->dateTime("ErstDat"), kJetzt);
    EXPECT_EQ(row->str("ErstKenn"), dm().GlNKz);
    EXPECT_TRUE(row->isNull("AendDat"));

    const QDateTime spaeter = kJetzt.addDays(1);
    ASSERT_TRUE(rules_.aendern(a, "9/2", spaeter).ok());
    row = conn().first("SELECT * FROM VAKO032 WHERE LfdNr=?", {a});
    EXPECT_EQ(row->str("FlurNr"), "9/2");
    EXPECT_EQ(row->dateTime("AendDat"), spaeter);
    EXPECT_EQ(row->str("AendKenn"), dm().GlNKz);
    // 10 stands before 9/2, as text order has it; by numeric value the 9 would come first.
    EXPECT_EQ(nummern(1), (QStringList{"10", "9/2"})) << "by number";
}

TEST_F(Flurstueck, NoNumberIsFiledUnderNoPlayground) {
    const core::WriteResult r = rules_.neu(0, "1", kJetzt);
    EXPECT_TRUE(r.isRefused());
    EXPECT_TRUE(rules_.neu(1, "   ", kJetzt).isRefused());
    // Both refusals, for playground 0 and for a number made of blanks, must come before the
    // insert, so the table is still empty.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO032").toInt(), 0);
    // Works from the two numbers alone: record 10 in group 1 gives 1, and a playground, whose
    // group is its own number, gives itself.
    EXPECT_EQ(flurPlatzDesSatzes(1, 10), 1) << "an object's numbers are its playground's";
    EXPECT_EQ(flurPlatzDesSatzes(2, 2), 2);
}

TEST_F(Flurstueck, SaveIsOfferedForANewTextOnly) {
    struct Fall {
        char vstat;
        const char* text;
        const char* gespeichert;
        bool anbieten;
    };
    const Fall faelle[] = {
        {'I', "1", "", true},   {'I', "  ", "", false},    {'E', "12 ", " 12", false},
        {'E', "13", "12", true}, {'E', "", "12", false},   {'B', "13", "12", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(flurSpeichernAnbieten(QChar(f.vstat), f.text, f.gespeichert), f.anbieten) << f.vstat << " '" << f.text << "'";
}

TEST_F(Flurstueck, PlaygroundChoiceFindsPlaygroundsByNameOrIdent) {
    // The names decide the order: Bolzplatz Süd (3), Spielplatz Mühlenweg (1), Spielplatz Nord
    // (2).
    EXPECT_EQ(plaetze("", ""), (QList<int>{3, 1, 2})) << "playgrounds only, by name";
    EXPECT_EQ(plaetze(" nord ", ""), QList<int>{2});
    EXPECT_EQ(plaetze("", "sp-1"), QList<int>{1});
    // From here on the query is narrowed to customer 5, so playground 3 of customer 6 drops out;
    // the checks above need this mode still off.
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 5);
    EXPECT_EQ(plaetze("", ""), (QList<int>{1, 2})) << "client mode: the active customer's";
    EXPECT_EQ(rules_.platz(10), std::nullopt) << "an object is no playground";
    ASSERT_TRUE(rules_.platz(2));
    EXPECT_EQ(rules_.platz(2)->str("TreeTitle"), "Spielplatz Nord");
}

TEST_F(Flurstueck, AMissingTableGivesTheMessagesAndWritesNothing) {
    // Without the table the statements on VAKO032 fail, which shows that the rules turn a database
    // error into their own message and do not let it through to the caller.
    conn().execute("DROP TABLE VAKO032");
    EXPECT_EQ(rules_.SQL_VAKO032_ok("1").fehler, kFlurDoppelLesefehler);
    EXPECT_EQ(rules_.neu(1, "1", kJetzt).message, kFlurSchreibfehler);
    EXPECT_EQ(rules_.aendern(1, "1", kJetzt).message, kFlurSchreibfehler);
    EXPECT_EQ(rules_.loeschen(1, kJetzt).message, kFlurLoeschfehler);
}

} // namespace
