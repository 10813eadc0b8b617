/*
 * Checks how running numbers are drawn, for the LfdNr of a table as well as for series that count
 * within a year or a customer. A draw takes the highest number so far plus one under a lock that
 * lasts until the transaction ends, so drawing and inserting have to share one transaction.
 * Functions that only look up the highest number take no lock and give a hint. Several tests run
 * workstations in parallel, with a thread and a connection for each, and then compare the distinct
 * count and the maximum with the rows written. Other tests cover conditions on a maximum, firm
 * parameters, transactions and the unique indexes behind the series.
 */
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/RunningNumbers.h"
#include "core/Series.h"
#include "core/TableDataset.h"
#include "core/Vako_CreateDB.h"
#include "core/Vako_Tables.h"
#include "core/a_VAKO_ZFkt01.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

using namespace core;

namespace {

// `work(c, t)` on `threads` workstations at once, each on a connection of its own (Qt SQL connections
// belong to the thread that made them); returns how many could not connect.
int aufArbeitsplaetzen(const db::ConnectionParams& params, int threads, const std::function<void(db::Connection&, int)>& work) {
    // Atomic, because several threads may fail to connect at the same moment.
    std::atomic<int> ohne{0};
    std::vector<std::thread> laeufe;
    for (int t = 0; t < threads; ++t)
        laeufe.emplace_back([&, t] {
            // The connection is made inside the thread and also ends there.
            db::Connection c(params);
            if (!c.open()) {
                ++ohne;
                return;
            }
            work(c, t);
        });
    // The threads hold references to `ohne`, `params` and `work`, so they must have finished
    // before this function returns.
    for (auto& l : laeufe) l.join();
    return ohne;
}

} // namespace

// Offers short inserts with numbers chosen by hand, which bypass the drawing and set the state a
// draw then has to respect.
class RunningNumbers : public testsupport::VakoDbTest {
protected:
    void contact(int mandant, int lfdNr) {
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", mandant}, {"LfdNr", lfdNr}, {"SuchName", "X"}});
    }
    // `oLfdNr` counts within `customer`, while `lfdNr` is unique in the whole table. `art` 1 is a
    // playground, which the objects-only cases leave out.
    void object(int lfdNr, int customer, int oLfdNr, int art, int nsort = 0) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", customer},
                                               {"OLfdNr", oLfdNr}, {"ObjektArt", art}, {"NSort", nsort}});
    }
    // The table name goes into the statement unquoted, so pass only names fixed in the test code.
    int count(const QString& table) { return conn().scalar("SELECT COUNT(*) FROM " + table).toInt(); }
    platform::ScriptedMessages msgs_;
};

TEST_F(RunningNumbers, HighestOfTheWholeTablePlusOne) {
    EXPECT_EQ(GetMaxRecNr(dm(), "VAKO001"), 1);
    contact(5, 41);   // another tenant's row counts too
    contact(1, 7);
    EXPECT_EQ(GetMaxRecNr(dm(), "VAKO001"), 42);
    // The asked number was only a hint and reserved nothing, so the insert gets the same 42. The
    // number is also written back into the record.
    Record r{{"SuchName", "Neu"}};
    EXPECT_EQ(insertWithNextLfdNr(conn(), "VAKO001", r), 42);
    EXPECT_EQ(r.toInt("LfdNr"), 42);
    // A table name cannot be bound as a value. It is checked instead, and anything but a plain
    // name ends in a DbError.
    EXPECT_THROW(GetMaxRecNr(dm(), "VAKO001; DROP TABLE VAKO001"), db::DbError);
}

TEST_F(RunningNumbers, ObjectNumberWithinTheActiveCustomer) {
    dm().GlLfdNr001 = 17;
    // A customer without objects starts at 1. Later customer 17 holds 8 and gets 9, while the 20
    // of customer 18 does not count.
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
    // The four rows carry 50 (playground), 5 and 30 for customer 17, and 40 for customer 18. An
    // i_max of 45 drops the 50 and leaves 40, while 0 means no limit. Nodes 1 and 2 give 50; nodes
    // 1 to 3 without playgrounds give 30. With an empty list the single node u_lfdnr decides, so
    // node 2 gives 5. No matching row gives 0, the same as an empty table.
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
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", 4}});
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 2}, {"SA", "FI"}, {"Abk", "Auftragsart_2"}, {"ArtLfdNr", 7}});
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 3}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", 40}});
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 4}, {"SA", "FI"}, {"Abk", "AUFTRAGSARTX"}, {"ArtLfdNr", 9}});
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 5}, {"SA", "K"}, {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", 11}});
    // The limit of 31 removes the 40 and the condition on "SA" removes the 11 of row 5. Of 4, 7
    // and 9, which start with the prefix in either case of letters, 9 is the highest.
    MaxWertArgs a{"VAKO058", "ArtLfdNr", 31};
    a.u_zusatz = {{"SA", MaxCondition::Op::EqCI, "fi"}, {"Abk", MaxCondition::Op::StartsWithCI, "auftragsart"}};
    EXPECT_EQ(GetMaxWert(conn(), a), 9);
    // This list replaces the former conditions. Read as a wildcard, the '_' would also match
    // AUFTRAGSARTX and give 9; taken literally it leaves only the 7 of Auftragsart_2.
    a.u_zusatz = {{"Abk", MaxCondition::Op::StartsWithCI, "AUFTRAGSART_"}};   // '_' is no wildcard
    EXPECT_EQ(GetMaxWert(conn(), a), 7);
    // SQL in a value is just a text that matches no row, hence 0. SQL in a column name cannot be
    // bound and is refused below.
    a.u_zusatz = {{"Abk", MaxCondition::Op::Eq, "x') OR (1=1"}};
    EXPECT_EQ(GetMaxWert(conn(), a), 0);
    a.u_zusatz = {{"Abk) OR (1=1", MaxCondition::Op::Eq, "x"}};
    EXPECT_THROW(GetMaxWert(conn(), a), db::DbError);
}

TEST_F(RunningNumbers, FirmParameterByExactName) {
    // A missing parameter reads as "0", so a caller cannot tell it from one that is stored as "0".
    // Upper and lower case make no difference, but the name must match in full.
    EXPECT_EQ(GetFirmPara(dm(), "NUM0"), "0");
    testsupport::mitGenannten(conn(), "VAKO999", Record{{"Mandant", 1}, {"LfdNr", 1}, {"parametername", "NUM0"}, {"parameterwert", "815"}});
    EXPECT_EQ(GetFirmPara(dm(), "NUM0"), "815");
    EXPECT_EQ(GetFirmPara(dm(), "num0"), "815");
    EXPECT_EQ(GetFirmPara(dm(), "NUM%"), "0") << "a name, not a pattern";
    EXPECT_EQ(GetFirmPara(dm(), "NUM"), "0");
}

TEST_F(RunningNumbers, FailureOtherThanAClashIsPassedOnAndWritesNothing) {
    // The unknown column makes the insert fail for a reason that drawing another number cannot
    // cure. The error therefore reaches the caller, with the transaction already closed and the
    // table still empty.
    Record r{{"SuchName", "A"}, {"KeineSpalte", 1}};
    EXPECT_THROW(insertWithNextLfdNr(conn(), "VAKO001", r), db::DbError);
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(count("VAKO001"), 0);
}

// The second workstation waits for the first one's commit instead of drawing the same number.
TEST_F(RunningNumbers, AnotherWorkstationWaitsForTheNumber) {
    const db::ConnectionParams params = conn().params();
    std::atomic<bool> started{false};
    int otherNumber = 0, attempts = 0;
    std::thread other;
    int n = 0;
    // Runs inside withNextLfdNr, after the number was drawn and before the commit. The other
    // workstation is started from here because it must meet a lock that is still held. A retry
    // would run this a second time, which `attempts` would show.
    const auto mine = [&](int next) {
        ++attempts;
        other = std::thread([&] {
            db::Connection c(params);
            if (!c.open()) return;
            Record r{{"SuchName", "Andere"}};
            // Set before the insert, not after it: the insert is expected to block until the first
            // workstation commits, which in turn waits for this flag.
            started = true;
            try {
                otherNumber = insertWithNextLfdNr(c, "VAKO001", r);
            } catch (const db::DbError& e) {
                // An exception leaving a thread function would end the whole test program, so it
                // is turned into a test failure.
                ADD_FAILURE() << e.message().toStdString();
            }
        });
        while (!started) std::this_thread::yield();
        // The pause makes it likely that the other thread is already waiting. If it comes later,
        // it still gets 2, so slow machines do not break the test.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));   // let it reach the lock
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"LfdNr", next}, {"SuchName", "Meine"}});
    };
    // Caught here so that the join below is still reached; destroying a thread that was not joined
    // ends the program.
    try {
        n = withNextLfdNr(conn(), "VAKO001", mine);
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.message().toStdString();
    }
    // The thread exists only if `mine` was called, and joining one that never started would throw.
    if (other.joinable()) other.join();
    EXPECT_EQ(attempts, 1) << "nothing retried";
    EXPECT_EQ(n, 1);
    EXPECT_EQ(otherNumber, 2);
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM VAKO001 WHERE LfdNr=1").toString(), "Meine");
}

// Several workstations insert into one table at once: every row arrives, no number twice.
TEST_F(RunningNumbers, ParallelInsertsGetDistinctNumbers) {
    // 4 workstations with 25 rows each make 100 rows. A distinct count of 100 rules out
    // duplicates, and a maximum of 100 rules out gaps.
    constexpr int kThreads = 4, kRows = 25;
    const db::ConnectionParams params = conn().params();
    std::atomic<int> failures{0};
    // Workstations that could not connect are added to the failed inserts, so a run with fewer
    // threads cannot pass as a success.
    failures += aufArbeitsplaetzen(params, kThreads, [&](db::Connection& c, int t) {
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

    // The first row is posted but not committed. Starting again discards it, so after the commit
    // only "B" is left.
    ASSERT_TRUE(TransaktionsStart(dm()));
    ASSERT_TRUE(postRow(dm(), "VAKO001", a, PostMode::Insert).ok());
    ASSERT_TRUE(TransaktionsStart(dm())) << "a transaction still open is rolled back first";
    Record b{{"SuchName", "B"}};
    ASSERT_TRUE(postRow(dm(), "VAKO001", b, PostMode::Insert).ok());
    ASSERT_TRUE(TransaktionOk(dm()));
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM VAKO001").toString(), "B");
    EXPECT_EQ(count("VAKO001"), 1);
    EXPECT_TRUE(msgs_.shown().empty());

    // Committing with nothing open is an error and tells the user so. Cancelling in the same state
    // succeeds without a message, so an error path may call it either way.
    EXPECT_FALSE(TransaktionOk(dm()));
    EXPECT_EQ(msgs_.texts(), QStringList{"Fehler beim Datenbank-Commit!!"});
    EXPECT_TRUE(TransaktionCancel(dm())) << "nothing open: nothing to roll back";
}

// ---- numbering series ---------------------------------------------------------------------------

namespace {
// A row that carries `number` of the series in the given scope.
Record seriesRow(const Series& s, const QVariant& scope, qint64 number, int lfdNr) {
    Record r{{s.column, number}};
    if (!s.scope.isEmpty()) r.set(s.scope.first(), scope);
    if (!vakoTable(s.table)->hasIdentity()) r.set("LfdNr", lfdNr);
    return r;
}
// The value standing for "no number yet", one below the first to be drawn. A series with a year
// band starts at the year times the band: journal numbers of 2024 begin after 2024000000. Other
// series start after 0.
qint64 none(const Series& s, const QVariant& scope) { return s.yearBand > 0 ? scope.toLongLong() * s.yearBand : 0; }
} // namespace

TEST_F(RunningNumbers, EverySeriesCountsWithinItsScopeAndStartsAgainInANewOne) {
    struct Case {
        const char* what;
        const Series& s;
        QVariant scope, other;
    };
    // `scope` is filled with three numbers and `other` stays unused until the end. The last case
    // takes an earlier year as the new scope, which must start at its own beginning although
    // higher numbers of 2024 exist.
    const Case cases[] = {
        {"orders per year", series::atrNr, 2024, 2025},
        {"invoices per year", series::reNr, 2024, 2025},
        {"offers per year", series::angNr, 2024, 2025},
        {"objects per customer", series::oLfdNr, 17, 18},
        {"journal numbers within the year", series::journalNr, 2024, 2025},
        {"reference numbers within the year", series::referenzNr, 2024, 2023},
    };
    int lfdNr = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const qint64 first = none(k.s, k.scope) + 1;
        // The three rounds return `first` to first + 2, and each writes its row inside the
        // callback while the number is still locked.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(withNextNumber(conn(), k.s, {k.scope},
                                     [&](qint64 n) { testsupport::mitGenannten(conn(), k.s.table, seriesRow(k.s, k.scope, n, ++lfdNr)); }),
                      first + i);
        EXPECT_EQ(peekHighestNumber(conn(), k.s, {k.scope}), first + 2);
        // nextNumber works only inside a transaction. This one is never committed and ends with
        // the loop body, so the numbers drawn here leave no trace, and the check after the loop
        // finds no transaction open.
        db::Transaction tx(conn());
        EXPECT_EQ(nextNumber(conn(), k.s, {k.other}), none(k.s, k.other) + 1) << "a new scope starts at 1";
        EXPECT_EQ(nextNumber(conn(), k.s, {k.scope}), first + 3);
    }
    EXPECT_FALSE(conn().inTransaction());
}

// For every series the program declares, and the running numbers of a table (drawn one by one and from a run's
// block): the row with the highest number deleted, the next draw gives a new number, never the deleted one.
TEST_F(RunningNumbers, ADeletedRowsNumberIsNeverGivenAgain) {
    struct Case {
        QString what;
        const Series* s;
        QVariant scope;
        QString table;
        bool block = false;
    };
    QList<Case> cases;
    // Going through the declared list brings a newly declared series into this test by itself. A
    // series with neither scope nor year band gets no scope value, object numbers get a customer,
    // and the others a year.
    for (const Series* s : series::declared()) {
        // a year, or the customer of the object numbers
        const QVariant scope = s->scope.isEmpty() && s->yearBand == 0 ? QVariant() : s->scope == QStringList{"LfdNr_VAKO001"} ? QVariant(17) : QVariant(2024);
        cases << Case{s->table + "." + s->column, s, scope, s->table};
    }
    // series::lfdNr serves many tables and names none itself, so the table travels separately in
    // the case and in the calls.
    cases << Case{"running numbers", &series::lfdNr, {}, "VAKO011"} << Case{"running numbers from a block", &series::lfdNr, {}, "VAKO018", true};
    int lfdNr = 100;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what.toStdString());
        const QVariantList scope = k.scope.isValid() ? QVariantList{k.scope} : QVariantList{};
        // Inserts a row with a number given by hand; the draws below use it as their callback, and
        // further down it is called directly.
        const auto zeile = [&](qint64 n) {
            testsupport::mitGenannten(conn(), k.table, k.s->table.isEmpty() ? Record{{"LfdNr", n}} : seriesRow(*k.s, k.scope, n, ++lfdNr));
        };
        const auto ziehen = [&] { return withNextNumber(conn(), *k.s, scope, zeile, k.table); };
        qint64 hoechste = 0;
        if (k.block) {
            // The block reserves five numbers before the transaction opens, and the two draws
            // inside take theirs from it. The check after the deletion expects the very next
            // number, so the three unused ones must not be skipped once the block is gone.
            const NumberBlock block(conn(), *k.s, 5, scope, k.table);
            db::Transaction tx(conn());
            ziehen();
            hoechste = ziehen();
            tx.commit();
        } else {
            ziehen();
            hoechste = ziehen();
        }
        // Exactly one row must go, or the following draw would prove nothing. Taking the maximum
        // of the remaining rows would hand out the deleted number again; the expected result is
        // one above it.
        ASSERT_EQ(conn().execute("DELETE FROM " + k.table + " WHERE " + k.s->column + "=?", {hoechste}), 1);
        EXPECT_EQ(ziehen(), hoechste + 1);
        // a row that holds a number it never drew (older data), deleted before the next draw
        zeile(hoechste + 10);
        // If the draws ended at 2, the next gave 3 and the hand-written row holds 12. After its
        // deletion the next draw must give 13, though the series never handed out 12 itself.
        ASSERT_EQ(conn().execute("DELETE FROM " + k.table + " WHERE " + k.s->column + "=?", {hoechste + 10}), 1);
        EXPECT_EQ(ziehen(), hoechste + 11);
    }
}

TEST_F(RunningNumbers, DrawingOutsideATransactionOrWithTheWrongScopeIsRefused) {
    // No transaction is open yet. A lock taken here would end at once and protect nothing, so the
    // draw is refused.
    EXPECT_THROW(nextNumber(conn(), series::atrNr, {2024}), db::DbError);
    db::Transaction tx(conn());
    // An incomplete scope, a year that is no number and a table name that is no plain name are
    // refused as well. The last call shows that the transaction is still usable afterwards and
    // that the refusals used up no number.
    EXPECT_THROW(nextNumber(conn(), series::atrNr, {}), db::DbError);
    EXPECT_THROW(nextNumber(conn(), series::journalNr, {"20x4"}), db::DbError);
    EXPECT_THROW(nextNumber(conn(), series::lfdNr, {}, "VAKO001; DROP TABLE VAKO001"), db::DbError);
    EXPECT_EQ(nextNumber(conn(), series::lfdNr, {}, "VAKO001"), 1);
}

TEST_F(RunningNumbers, NumbersOfOneRowEachAreGuardedByAUniqueIndex) {
    struct Case {
        const Series& s;
        const char* index;
    };
    const Case cases[] = {
        {series::atrNr, "ux_vako061_atrjahr_atrnr"},   {series::reNr, "ux_vako062_rejahr_renr"},
        {series::angNr, "ux_vako066_angjahr_angnr"},   {series::oLfdNr, "ix_vako010_lfdnr_vako001_olfdnr"},
        {series::journalNr, "ix_vako065_journalnr"},   {series::referenzNr, "ix_vako065_referenznr"},
        {series::ticket, "ix_vako011_ticket_1"},
    };
    // Fails as soon as a series is declared without an entry in the table above, which forces a
    // decision about its index.
    ASSERT_EQ(std::size(cases), series::declared().size());
    const db::Catalog cat = db::readCatalog(conn());
    int lfdNr = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        EXPECT_TRUE(cat.hasIndex(k.index));
        const QVariant scope = 2024;
        // The 5 is arbitrary; it only has to lie within the band of the year where the series has
        // one. For the object numbers 2024 simply serves as a customer.
        const qint64 n = none(k.s, scope) + 5;
        testsupport::mitGenannten(conn(), k.s.table, seriesRow(k.s, scope, n, ++lfdNr));
        // A shared series may carry one number on several rows, so the second insert has to pass.
        // For the others the same number under a different LfdNr must fail on the index, which
        // protects them even from code that does not draw properly.
        if (k.s.shared) EXPECT_NO_THROW(testsupport::mitGenannten(conn(), k.s.table, seriesRow(k.s, scope, n, ++lfdNr)));
        else EXPECT_THROW(testsupport::mitGenannten(conn(), k.s.table, seriesRow(k.s, scope, n, ++lfdNr)), db::DbError);
    }
}

TEST_F(RunningNumbers, TheLockLastsUntilTheTransactionEndsAndAHintTakesNone) {
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "SQLite: BEGIN IMMEDIATE is the lock";
    // Restricting the count to the own backend keeps locks of other connections out of it.
    const QString held = "SELECT COUNT(*) FROM pg_locks WHERE locktype='advisory' AND pid=pg_backend_pid()";
    db::Transaction tx(conn());
    // Asking for the highest number must not make other workstations wait, so no advisory lock may
    // appear. Drawing an invoice number takes exactly one, and the commit releases it.
    EXPECT_EQ(GetMaxRecNr(conn(), "VAKO001"), 1);
    EXPECT_EQ(conn().scalar(held).toInt(), 0) << "a hint";
    EXPECT_EQ(Neue_RechNr(dm(), 'N', "2024"), 1);
    EXPECT_EQ(conn().scalar(held).toInt(), 1);
    tx.commit();
    EXPECT_EQ(conn().scalar(held).toInt(), 0);
}

// Several workstations draw order numbers of one year at once, some through withNextNumber and some
// inside their own transaction: every row arrives, no number twice, none skipped, nothing retried.
TEST_F(RunningNumbers, ParallelDrawsFromAYearSeriesGiveNoDuplicateAndLoseNoRow) {
    // 6 workstations with 20 rows each give 120 numbers, so the checks at the end expect 120
    // writes, 120 distinct numbers and a maximum of 120.
    constexpr int kThreads = 6, kRows = 20;
    const db::ConnectionParams params = conn().params();
    std::atomic<int> failures{0}, writes{0};
    failures += aufArbeitsplaetzen(params, kThreads, [&](db::Connection& c, int t) {
        const auto insert = [&](qint64 atrNr) {
            // Counts attempts rather than rows. A draw that was rolled back and tried again would
            // leave correct rows but push this above 120.
            ++writes;
            Record r{{"Mandant", t}, {"AtrJahr", 2024}, {"AtrNr", atrNr}};
            // Draws the LfdNr as a second number inside the transaction already open, so the row
            // depends on two locks that last until the commit.
            insertWithNextLfdNr(c, "VAKO061", r);
        };
        int prepared = -1;
        for (int i = 0; i < kRows; ++i) {
            try {
                // Even workstations let withNextNumber open and commit the transaction, odd ones
                // do both themselves. The two ways must exclude each other, as they draw from one
                // series.
                if (t % 2 == 0) {
                    withNextNumber(c, series::atrNr, {2024}, insert);
                } else {
                    db::Transaction tx(c);
                    insert(nextNumber(c, series::atrNr, {2024}));
                    tx.commit();
                }
            } catch (const db::DbError& e) {
                ++failures;
                ADD_FAILURE() << e.message().toStdString();
            }
            // The view read below exists only in PostgreSQL, so other engines skip the check.
            if (c.engine() != db::Engine::PostgreSQL) continue;
            // statements are not left prepared on the server draw after draw
            const int now = c.scalar("SELECT COUNT(*) FROM pg_prepared_statements").toInt();
            // The first round sets the measure, because some statements may rightly stay prepared.
            // Any later change means that draws leave statements behind.
            if (prepared < 0) prepared = now;
            else if (now != prepared) ADD_FAILURE() << "prepared statements " << prepared << " -> " << now;
        }
    });
    constexpr int kAll = kThreads * kRows;
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(writes, kAll) << "every number drawn once";
    EXPECT_EQ(count("VAKO061"), kAll);
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT AtrNr) FROM VAKO061 WHERE AtrJahr=?", {2024}).toInt(), kAll);
    EXPECT_EQ(conn().scalar("SELECT MAX(AtrNr) FROM VAKO061").toInt(), kAll);
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT LfdNr) FROM VAKO061").toInt(), kAll);
}

// Two series drawn together (one lock statement, one read) by some workstations and one by one by others:
// each sees what the others committed while it waited, so no number comes twice and none is skipped.
TEST_F(RunningNumbers, SeriesDrawnTogetherOrAloneGiveNoDuplicate) {
    // 6 workstations with 15 rounds draw one number per year and round, which makes 90 numbers for
    // 2024 and 90 for 2025.
    constexpr int kThreads = 6, kRows = 15;
    const db::ConnectionParams params = conn().params();
    std::atomic<int> failures{0};
    failures += aufArbeitsplaetzen(params, kThreads, [&](db::Connection& c, int t) {
        for (int i = 0; i < kRows; ++i) {
            try {
                db::Transaction tx(c);
                qint64 a = 0, b = 0;
                if (t % 2 == 0) {
                    // The results come in the order of the requests. They are the highest numbers
                    // used so far, hence the + 1, whereas nextNumber already returns the new one.
                    const QList<qint64> h = highestNumbers(c, {{&series::atrNr, {2024}, {}}, {&series::atrNr, {2025}, {}}});
                    a = h[0] + 1;
                    b = h[1] + 1;
                } else {
                    // Keep the years in this order in both branches. Workers taking the two locks
                    // the opposite way round could end up waiting for each other.
                    a = nextNumber(c, series::atrNr, {2024});
                    b = nextNumber(c, series::atrNr, {2025});
                }
                for (const auto& [jahr, nr] : {std::pair{2024, a}, std::pair{2025, b}}) {
                    Record r{{"Mandant", t}, {"AtrJahr", jahr}, {"AtrNr", nr}};
                    insertWithNextLfdNr(c, "VAKO061", r);
                }
                // Only the commit releases the numbers of both years, so either both rows become
                // visible or neither does.
                tx.commit();
            } catch (const db::DbError& e) {
                ++failures;
                ADD_FAILURE() << e.message().toStdString();
            }
        }
    });
    EXPECT_EQ(failures, 0);
    for (int jahr : {2024, 2025}) {
        SCOPED_TRACE(jahr);
        EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT AtrNr) FROM VAKO061 WHERE AtrJahr=?", {jahr}).toInt(), kThreads * kRows);
        EXPECT_EQ(conn().scalar("SELECT MAX(AtrNr) FROM VAKO061 WHERE AtrJahr=?", {jahr}).toInt(), kThreads * kRows);
    }
    // outside a transaction a hint, as highestNumber gives it; a year-band series without numbers starts at its band
    const QList<qint64> h = highestNumbers(conn(), {{&series::atrNr, {2024}, {}}, {&series::journalNr, {2030}, {}}});
    // The 2024 orders reached 90. No journal number exists for 2030, so its start value is 2030
    // times the band of 1000000.
    EXPECT_EQ(h, (QList<qint64>{kThreads * kRows, 2030000000LL}));
}

// Numbers already printed on invoices are never changed: a database that holds one number twice
// keeps both rows, lacks the unique index, and is still upgraded; the lock alone guards its series.
TEST_F(RunningNumbers, DuplicatesInAnOlderDatabaseDoNotStopTheUpgrade) {
    // The index has to go first, since it would refuse the second row with the same year and
    // number.
    conn().exec("DROP INDEX ux_vako062_rejahr_renr");
    for (int i = 0; i < 2; ++i)
        testsupport::mitGenannten(conn(), "VAKO062", Record{{"ReJahr", 2024}, {"ReNr", 5}, {"LfdNr_VAKO001", i}});
    SchemaReport rep;
    ASSERT_NO_THROW(rep = ensureSchema(dm()));
    // The index that could not be built is reported by name, but does not count as a change to the
    // schema. Otherwise each start on such a database would look like an upgrade.
    EXPECT_EQ(rep.failedIndexes, QStringList{"ux_vako062_rejahr_renr"});
    EXPECT_FALSE(rep.changed());
    EXPECT_EQ(count("VAKO062"), 2);
    // Drawing continues above the doubled 5, and the user is not bothered with a message about the
    // index.
    EXPECT_EQ(Neue_RechNr(dm(), 'N', "2024"), 6);
    EXPECT_TRUE(msgs_.shown().empty());
}
