#include "db/Connection.h"
#include "db/Resolver.h"
#include "support/TestDb.h"

using namespace db;

class ConnectionTest : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        conn().exec("CREATE TABLE VAKO001 (Mandant INTEGER, LfdNr INTEGER, SuchName VARCHAR(30), ErstDat TIMESTAMP, GebDat DATE)");
    }
    void insert(int nr, const QString& name, const QVariant& when = {}, const QVariant& day = {}) {
        conn().execute("INSERT INTO VAKO001 (Mandant, LfdNr, SuchName, ErstDat, GebDat) VALUES (?, ?, ?, ?, ?)",
                       {1, nr, name, when, day});
    }
};

TEST_F(ConnectionTest, BoundValuesKeepQuotesSemicolonsAndUmlauts) {
    const QStringList names = {"O'Brien", "a; DROP TABLE VAKO001; --", QString::fromUtf8("Müller-Lüdenscheidt"), "\"quoted\"", "100%_x"};
    for (int i = 0; i < names.size(); ++i) insert(i + 1, names[i]);
    const Rows rows = conn().select("SELECT SuchName FROM VAKO001 ORDER BY LfdNr");
    ASSERT_EQ(rows.size(), names.size());
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(rows[i].str("suchname"), names[i]);
    EXPECT_TRUE(conn().tableExists("vako001"));
}

TEST_F(ConnectionTest, CaseInsensitiveSearchFindsUmlauts) {
    insert(1, QString::fromUtf8("Müller"));
    insert(2, "Mueller");
    insert(3, QString::fromUtf8("Schäfer"));
    insert(4, "100% Spiel");
    struct Case { QString pattern; QList<int> found; };
    const Case cases[] = {
        {QString::fromUtf8("MÜLLER"), {1}},
        {QString::fromUtf8("müll%"), {1}},
        {"m%", {1, 2}},
        {QString::fromUtf8("%ÄF%"), {3}},
        {Dialect::likeEscape("100%") + "%", {4}},
        {Dialect::likeEscape("100_") + "%", {}},
    };
    for (const Case& c : cases) {
        QList<int> got;
        for (const Row& r : conn().select("SELECT LfdNr FROM VAKO001 WHERE " + conn().dialect().likeCI("SuchName") + " ORDER BY LfdNr", {c.pattern}))
            got << r.toInt("LfdNr");
        EXPECT_EQ(got, c.found) << c.pattern.toStdString();
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001 WHERE " + conn().dialect().equalsCI("SuchName"), {QString::fromUtf8("müller")}).toInt(), 1);
}

TEST_F(ConnectionTest, DatesAndDateTimesRoundTripAndCompare) {
    const QDateTime t1(QDate(2024, 3, 5), QTime(14, 7, 3));
    const QDateTime t2(QDate(2024, 3, 5), QTime(9, 0, 0));
    const QDateTime t3(QDate(2023, 12, 31), QTime(23, 59, 59, 500));
    insert(1, "a", t1, QDate(1970, 1, 2));
    insert(2, "b", t2, QDate(2024, 2, 29));
    insert(3, "c", t3, QVariant());
    const Rows rows = conn().select("SELECT LfdNr, ErstDat, GebDat FROM VAKO001 WHERE ErstDat >= ? ORDER BY ErstDat",
                                    {QDateTime(QDate(2024, 1, 1), QTime(0, 0))});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toInt("LfdNr"), 2);
    EXPECT_EQ(rows[1].dateTime("ErstDat"), t1);
    EXPECT_EQ(rows[1].date("GebDat"), QDate(1970, 1, 2));
    EXPECT_EQ(conn().first("SELECT ErstDat, GebDat FROM VAKO001 WHERE LfdNr=3")->dateTime("erstdat"), t3);
    EXPECT_TRUE(conn().first("SELECT GebDat FROM VAKO001 WHERE LfdNr=3")->isNull("GebDat"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001 WHERE GebDat BETWEEN ? AND ?", {QDate(2024, 1, 1), QDate(2024, 12, 31)}).toInt(), 1);
}

TEST_F(ConnectionTest, FailedTransactionLeavesNothingBehind) {
    conn().exec("CREATE UNIQUE INDEX ux_vako001 ON VAKO001 (LfdNr)");
    try {
        Transaction t(conn());
        insert(1, "first");
        insert(1, "clash");   // throws
        t.commit();
        FAIL() << "the clash must throw";
    } catch (const DbError&) {
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), 0);
}

TEST_F(ConnectionTest, InnerTransactionRollsBackToItsSavepoint) {
    Transaction outer(conn());
    insert(1, "kept");
    {
        Transaction inner(conn());
        insert(2, "dropped");
    }
    outer.commit();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), 1);
}

TEST_F(ConnectionTest, ColumnsAreFoundWithoutRegardToCase) {
    EXPECT_TRUE(conn().columnExists("VAKO001", "suchname"));
    EXPECT_TRUE(conn().columnExists("vako001", "SUCHNAME"));
    EXPECT_FALSE(conn().columnExists("VAKO001", "KdNr"));
    EXPECT_FALSE(conn().tableExists("VAKO999"));
    EXPECT_THROW(conn().exec("SELECT nothing FROM nowhere"), DbError);
}

TEST_F(ConnectionTest, IdentityColumnsNumberTheirOwnRows) {
    conn().exec("CREATE TABLE VAKO009 (ID " + conn().dialect().identityColumn() + ", Text VARCHAR(20))");
    const qint64 a = conn().insertReturningId("INSERT INTO VAKO009 (Text) VALUES (?)", {"a"}, "ID");
    const qint64 b = conn().insertReturningId("INSERT INTO VAKO009 (Text) VALUES (?)", {"b"}, "ID");
    EXPECT_EQ(b, a + 1);
}

TEST_F(ConnectionTest, ResolverReachesOtherDatabasesAndRefusesUnknownNames) {
    Resolver::registerTables({"VAKO001", "VAKO010"});
    Resolver r(conn());
    EXPECT_EQ(r.perCustomer("VAKO010", 17), "VAKO010_17");
    EXPECT_THROW(r.table("VAKO001; DROP TABLE x"), DbError);
    EXPECT_THROW(r.table("sqlite_master"), DbError);
    EXPECT_THROW(r.inDatabase("a b", "VAKO001"), DbError);

    const QString other = uniqueName("VAKO");
    r.createDatabase(other);
    EXPECT_TRUE(r.databaseExists(other));
    const QString t = r.inDatabase(other, "VAKO001");
    conn().exec("CREATE TABLE " + t + " (LfdNr INTEGER)");
    conn().execute("INSERT INTO " + t + " (LfdNr) VALUES (?)", {7});
    EXPECT_EQ(conn().scalar("SELECT MAX(LfdNr) FROM " + t).toInt(), 7);
    EXPECT_TRUE(conn().tableExists(other + ".VAKO001"));
    EXPECT_TRUE(r.databases().contains(other, Qt::CaseInsensitive));
    EXPECT_EQ(r.inDatabase(conn().databaseName(), "VAKO001"), "VAKO001");
}
