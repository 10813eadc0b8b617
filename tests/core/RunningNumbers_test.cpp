#include "core/DataModule.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/TableDataset.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/VakoDb.h"

#include <atomic>
#include <thread>

using namespace core;

class RunningNumbers : public testsupport::VakoDbTest {
protected:
    void contact(int mandant, int lfdNr) {
        insertRecord(conn(), "VAKO001", Record{{"Mandant", mandant}, {"LfdNr", lfdNr}, {"SuchName", "X"}});
    }
    void object(int lfdNr, int customer, int oLfdNr, int art, int nsort = 0) {
        insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", customer},
                                               {"OLfdNr", oLfdNr}, {"ObjektArt", art}, {"NSort", nsort}});
    }
    int count(const QString& table) { return conn().scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    platform::ScriptedMessages msgs_;
};

TEST_F(RunningNumbers, HighestOfTheWholeTablePlusOne) {
    EXPECT_EQ(GetMaxRecNr(dm(), "VAKO001"), 1);
    contact(5, 41);   // another tenant's row counts too
    contact(1, 7);
    EXPECT_EQ(GetMaxRecNr(dm(), "VAKO001"), 42);
    Record r{{"SuchName", "Neu"}};
    EXPECT_EQ(insertWithNextLfdNr(conn(), "VAKO001", r), 42);
    EXPECT_EQ(r.toInt("LfdNr"), 42);
    EXPECT_THROW(GetMaxRecNr(dm(), "VAKO001; DROP TABLE VAKO001"), db::DbError);
}

TEST_F(RunningNumbers, ObjectNumberWithinTheActiveCustomer) {
    dm().GlLfdNr001 = 17;
    EXPECT_EQ(GetMaxORecNr(dm(), "VAKO010"), 1);
    object(1, 17, 8, 2);
    object(2, 18, 20, 2);
    EXPECT_EQ(GetMaxORecNr(dm(), "VAKO010"), 9);
}

TEST_F(RunningNumbers, HighestValueUnderConditions) {
    EXPECT_EQ(GetMaxWert(conn(), {"VAKO010", "NSort"}), 0) << "no rows";
    object(1, 17, 1, 1, 50);   // playground
    object(2, 17, 2, 2, 5);
    object(3, 17, 3, 3, 30);
    object(4, 18, 1, 2, 40);
    struct Case {
        const char* what;
        MaxWertArgs args;
        int expected;
    };
    const Case cases[] = {
        {"all rows", {"VAKO010", "NSort"}, 50},
        {"below i_max", {"VAKO010", "NSort", 45}, 40},
        {"objects only", {"VAKO010", "NSort", 0, false}, 40},
        {"node list", {"VAKO010", "NSort", 0, true, true, {1, 2}}, 50},
        {"node list, objects only", {"VAKO010", "NSort", 0, false, true, {1, 2, 3}}, 30},
        {"empty list: u_lfdnr", {"VAKO010", "NSort", 0, true, true, {}, 2}, 5},
        {"bound condition", {"VAKO010", "NSort", 0, true, false, {}, 0, {{"LfdNr_VAKO001", MaxCondition::Op::Eq, 17}}}, 50},
        {"no match", {"VAKO010", "NSort", 0, true, false, {}, 0, {{"LfdNr_VAKO001", MaxCondition::Op::Eq, 99}}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(GetMaxWert(conn(), c.args), c.expected) << c.what;
}

TEST_F(RunningNumbers, HighestValueConditionsAreValuesNotSql) {
    insertRecord(conn(), "VAKO058", Record{{"LfdNr", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", 4}});
    insertRecord(conn(), "VAKO058", Record{{"LfdNr", 2}, {"SA", "FI"}, {"Abk", "Auftragsart_2"}, {"ArtLfdNr", 7}});
    insertRecord(conn(), "VAKO058", Record{{"LfdNr", 3}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", 40}});
    insertRecord(conn(), "VAKO058", Record{{"LfdNr", 4}, {"SA", "FI"}, {"Abk", "AUFTRAGSARTX"}, {"ArtLfdNr", 9}});
    insertRecord(conn(), "VAKO058", Record{{"LfdNr", 5}, {"SA", "K"}, {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", 11}});
    MaxWertArgs a{"VAKO058", "ArtLfdNr", 31};
    a.u_zusatz = {{"SA", MaxCondition::Op::EqCI, "fi"}, {"Abk", MaxCondition::Op::StartsWithCI, "auftragsart"}};
    EXPECT_EQ(GetMaxWert(conn(), a), 9);
    a.u_zusatz = {{"Abk", MaxCondition::Op::StartsWithCI, "AUFTRAGSART_"}};   // '_' is no wildcard
    EXPECT_EQ(GetMaxWert(conn(), a), 7);
    a.u_zusatz = {{"Abk", MaxCondition::Op::Eq, "x') OR (1=1"}};
    EXPECT_EQ(GetMaxWert(conn(), a), 0);
    a.u_zusatz = {{"Abk) OR (1=1", MaxCondition::Op::Eq, "x"}};
    EXPECT_THROW(GetMaxWert(conn(), a), db::DbError);
}

TEST_F(RunningNumbers, FirmParameterByExactName) {
    EXPECT_EQ(GetFirmPara(dm(), "NUM0"), "0");
    insertRecord(conn(), "VAKO999", Record{{"Mandant", 1}, {"LfdNr", 1}, {"parametername", "NUM0"}, {"parameterwert", "815"}});
    EXPECT_EQ(GetFirmPara(dm(), "NUM0"), "815");
    EXPECT_EQ(GetFirmPara(dm(), "num0"), "815");
    EXPECT_EQ(GetFirmPara(dm(), "NUM%"), "0") << "a name, not a pattern";
    EXPECT_EQ(GetFirmPara(dm(), "NUM"), "0");
}

TEST_F(RunningNumbers, FailureOtherThanAClashIsPassedOnAndWritesNothing) {
    Record r{{"SuchName", "A"}, {"KeineSpalte", 1}};
    EXPECT_THROW(insertWithNextLfdNr(conn(), "VAKO001", r), db::DbError);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count("VAKO001"), 0);
}

TEST_F(RunningNumbers, ANumberTakenMeanwhileIsTakenAgain) {
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "SQLite lets no other connection write inside BEGIN IMMEDIATE";
    db::Connection other(conn().params());
    ASSERT_TRUE(other.open());
    int attempts = 0;
    const int n = withNextLfdNr(conn(), "VAKO001", [&](int next) {
        if (++attempts == 1)   // another workstation commits the same number first
            insertRecord(other, "VAKO001", Record{{"LfdNr", next}, {"SuchName", "Andere"}});
        insertRecord(conn(), "VAKO001", Record{{"LfdNr", next}, {"SuchName", "Meine"}});
    });
    EXPECT_EQ(attempts, 2);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM VAKO001 WHERE LfdNr=2").toString(), "Meine");
}

// Several workstations insert into one table at once: every row arrives, no number twice.
TEST_F(RunningNumbers, ParallelInsertsGetDistinctNumbers) {
    constexpr int kThreads = 4, kRows = 25;
    const db::ConnectionParams params = conn().params();
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            db::Connection c(params);   // Qt SQL connections belong to the thread that made them
            if (!c.open()) {
                ++failures;
                return;
            }
            for (int i = 0; i < kRows; ++i) {
                Record r{{"Mandant", t}, {"SuchName", QString("W%1-%2").arg(t).arg(i)}};
                try {
                    insertWithNextLfdNr(c, "VAKO001", r);
                } catch (const db::DbError& e) {
                    ++failures;
                    ADD_FAILURE() << e.message().toStdString();
                }
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(count("VAKO001"), kThreads * kRows);
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT LfdNr) FROM VAKO001").toInt(), kThreads * kRows);
    EXPECT_EQ(conn().scalar("SELECT MAX(LfdNr) FROM VAKO001").toInt(), kThreads * kRows);
}

TEST_F(RunningNumbers, TransactionsCommitAndRollBack) {
    Record a{{"SuchName", "A"}};
    ASSERT_TRUE(TransaktionsStart(dm()));
    ASSERT_TRUE(postRow(dm(), "VAKO001", a, PostMode::Insert).ok());
    ASSERT_TRUE(TransaktionCancel(dm()));
    EXPECT_EQ(count("VAKO001"), 0);

    ASSERT_TRUE(TransaktionsStart(dm()));
    ASSERT_TRUE(postRow(dm(), "VAKO001", a, PostMode::Insert).ok());
    ASSERT_TRUE(TransaktionsStart(dm())) << "a transaction still open is rolled back first";
    Record b{{"SuchName", "B"}};
    ASSERT_TRUE(postRow(dm(), "VAKO001", b, PostMode::Insert).ok());
    ASSERT_TRUE(TransaktionOk(dm()));
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM VAKO001").toString(), "B");
    EXPECT_EQ(count("VAKO001"), 1);
    EXPECT_TRUE(msgs_.shown().empty());

    EXPECT_FALSE(TransaktionOk(dm()));
    EXPECT_EQ(msgs_.texts(), QStringList{"Fehler beim Datenbank-Commit!!"});
    EXPECT_TRUE(TransaktionCancel(dm())) << "nothing open: nothing to roll back";
}
