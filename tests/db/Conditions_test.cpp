/*
 * Checks that the conditions built with Conditions select the right rows and give the right SQL
 * text. The fixture fills one small table whose rows sit on the edges of the rules, and found()
 * runs a condition against it and returns the matching numbers. Long lists get a test of their own
 * because they are bound differently, and the last test compares only the text, without running
 * it.
 */
#include "db/Conditions.h"
#include "db/Connection.h"
#include "support/TestDb.h"

#include <functional>

using namespace db;

class ConditionsTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        conn().exec("CREATE TABLE T (LfdNr INTEGER, Name VARCHAR(30), Code VARCHAR(10), Tag DATE, Zeit TIMESTAMP)");
        struct R { int nr; const char* name; const char* code; QDate tag; QDateTime zeit; };
        // Rows 1 and 2 differ in umlaut case, 3 and 4 in a real percent sign, 5 and 6 in a real
        // underscore. The times lie around midnight: row 1 is the last millisecond of 4 March, row
        // 2 the first moment of 5 March. Row 5 has no code, date or time.
        const R rows[] = {
            {1, "Müller", "ab", {2024, 3, 4}, {{2024, 3, 4}, {23, 59, 59, 999}}},
            {2, "MÜLLERIN", "AB", {2024, 3, 5}, {{2024, 3, 5}, {0, 0}}},
            {3, "100% Spiel", "cd", {2024, 3, 6}, {{2024, 3, 6}, {12, 30}}},
            {4, "1000 Spiele", "CD", {2024, 3, 7}, {{2024, 3, 7}, {0, 0}}},
            {5, "a_b", nullptr, {}, {}},
            {6, "axb", "x", {2024, 3, 8}, {{2024, 3, 8}, {0, 0, 0, 1}}},
        };
        // A missing code and invalid dates are turned into an empty QVariant, so that they are
        // stored as null and not as text.
        for (const R& r : rows)
            conn().execute("INSERT INTO T VALUES (?,?,?,?,?)",
                           {r.nr, QString::fromUtf8(r.name), r.code ? QVariant(QString::fromLatin1(r.code)) : QVariant(),
                            r.tag.isValid() ? QVariant(r.tag) : QVariant(), r.zeit.isValid() ? QVariant(r.zeit) : QVariant()});
    }
    // The text and the bound values must come from the same object, because the marks are filled
    // by position. The fixed order makes the lists comparable.
    QList<int> found(const Conditions& c) {
        QList<int> got;
        for (const Row& r : conn().select("SELECT LfdNr FROM T" + c.where() + " ORDER BY LfdNr", c.binds())) got << r.toInt("LfdNr");
        return got;
    }
};

TEST_F(ConditionsTest, FindsWhatEachKindOfConditionNames) {
    struct Case { const char* what; std::function<void(Conditions&)> build; QList<int> found; };
    // The last day of a range counts in full, even for times: 5 to 6 March finds row 3 at 12:30 on
    // the 6th, but not row 4 at midnight on the 7th. An open end is an invalid date, and row 5
    // with its null stays out of each range. An empty IN list finds nothing, while an empty group
    // leaves the other conditions as they are.
    const Case cases[] = {
        {"no condition, every row", [](Conditions&) {}, {1, 2, 3, 4, 5, 6}},
        {"umlaut folds", [](Conditions& c) { c.contains("Name", QString::fromUtf8("müller")); }, {1, 2}},
        {"upper-case umlaut", [](Conditions& c) { c.startsWith("Name", QString::fromUtf8("MÜLLERI")); }, {2}},
        {"typed % is plain", [](Conditions& c) { c.startsWith("Name", "100%"); }, {3}},
        {"typed _ is plain", [](Conditions& c) { c.contains("Name", "_"); }, {5}},
        {"caller's pattern keeps its wildcards", [](Conditions& c) { c.likeCI("Name", "A_B"); }, {5, 6}},
        {"equality without case", [](Conditions& c) { c.equalsCI("Code", "Ab"); }, {1, 2}},
        {"empty IN finds nothing", [](Conditions& c) { c.in("LfdNr", QList<int>{}); }, {}},
        {"IN list", [](Conditions& c) { c.in("LfdNr", QList<int>{6, 2, 99}); }, {2, 6}},
        {"IN list without case", [](Conditions& c) { c.inCI("Name", {QString::fromUtf8("müller"), "AXB"}); }, {1, 6}},
        {"empty IN list without case", [](Conditions& c) { c.inCI("Name", {}); }, {}},
        {"null", [](Conditions& c) { c.isNull("Code"); }, {5}},
        {"compare", [](Conditions& c) { c.compare("LfdNr", ">=", 5); }, {5, 6}},
        {"one day of dates", [](Conditions& c) { c.days("Tag", {2024, 3, 5}, {2024, 3, 5}); }, {2}},
        {"one day of times, both ends", [](Conditions& c) { c.days("Zeit", {2024, 3, 5}, {2024, 3, 6}); }, {2, 3}},
        {"last moment of the day before is out", [](Conditions& c) { c.days("Zeit", {2024, 3, 5}, {}); }, {2, 3, 4, 6}},
        {"midnight after the last day is out", [](Conditions& c) { c.days("Zeit", {}, {2024, 3, 6}); }, {1, 2, 3}},
        {"OR group inside AND",
         [](Conditions& c) {
             // The group finds 3 and 4 by code and 1 by day; the limit below 4 then leaves 1 and
             // 3. Without brackets around the group, AND would bind tighter and 4 would come back.
             Conditions any(c.dialect(), Conditions::Join::Or);
             any.equalsCI("Code", "cd").days("Tag", {2024, 3, 4}, {2024, 3, 4});
             c.add(any).compare("LfdNr", "<", 4);
         },
         {1, 3}},
        {"empty group adds nothing", [](Conditions& c) { c.add(Conditions(c.dialect())).equals("LfdNr", 4); }, {4}},
        {"nothing", [](Conditions& c) { c.equals("LfdNr", 1).nothing(); }, {}},
    };
    for (const Case& k : cases) {
        // A new object for each case, since conditions add up.
        Conditions c(conn().dialect());
        k.build(c);
        EXPECT_EQ(found(c), k.found) << k.what;
    }
}

TEST_F(ConditionsTest, LongInListsAreBoundAsOneValue) {
    QList<int> numbers;
    // Even numbers are negated, so of the six rows only 1, 3 and 5 can match.
    for (int i = 0; i < 40000; ++i) numbers << (i % 2 ? i : -i);   // holds 1, 3 and 5 far apart
    Conditions c(conn().dialect());
    c.in("LfdNr", numbers);
    EXPECT_EQ(c.binds().size(), 1);
    EXPECT_EQ(found(c), (QList<int>{1, 3, 5}));
    QVariantList names;
    // Fills the list up to kMaxMarks with names that no row has; the two real names added after it
    // push it over that limit.
    for (int i = 0; i < Conditions::kMaxMarks; ++i) names << QString("n%1").arg(i);
    names << "axb" << QString::fromUtf8("Müller");
    Conditions t(conn().dialect());
    t.in("Name", names);
    EXPECT_EQ(found(t), (QList<int>{1, 6}));
    QStringList folded;
    // The names are passed in upper case while the table holds "axb" and "Müller", so a match
    // needs folding on the column side too.
    for (const QVariant& n : names) folded << n.toString().toUpper();
    Conditions ci(conn().dialect());
    ci.inCI("Name", folded);
    EXPECT_EQ(ci.binds().size(), 1);
    EXPECT_EQ(found(ci), (QList<int>{1, 6})) << "umlauts fold in the long form too";
}

TEST_F(ConditionsTest, TextForms) {
    Conditions c(conn().dialect());
    EXPECT_EQ(c.where(), "");
    EXPECT_EQ(c.andText(), "");
    c.equals("A", 1).equals("B", 2);
    EXPECT_EQ(c.where(), " WHERE (A=?) AND (B=?)");
    // The outer brackets keep the conditions together when the text is appended to an existing
    // WHERE.
    EXPECT_EQ(c.andText(), " AND ((A=?) AND (B=?))");
    // The values stand in the order of the calls, matching the marks in the text.
    EXPECT_EQ(c.binds(), (QVariantList{1, 2}));
}
