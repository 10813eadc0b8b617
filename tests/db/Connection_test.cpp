#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/DatenbankDatei.h"
#include "db/Sperrfolge.h"
#include "platform/MessageService.h"
#include "platform/OffeneTransaktion.h"
#include "support/DatenbankLinks.h"
#include "support/Files.h"
#include "support/TestDb.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <optional>
#include "support/Testaufbau.h"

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
    EXPECT_EQ(conn().first("SELECT ErstDat, GebDat FROM VAKO001 WHERE LfdNr=?", {3})->dateTime("erstdat"), t3);
    EXPECT_TRUE(conn().first("SELECT GebDat FROM VAKO001 WHERE LfdNr=?", {3})->isNull("GebDat"));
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

// A commit either keeps the writes or says it did not: PostgreSQL ends a transaction in which a
// statement failed with a rollback, even when the caller caught that failure and went on.
TEST_F(ConnectionTest, CommitAfterACaughtFailureKeepsTheWritesOrThrows) {
    conn().begin();
    insert(1, "first");
    EXPECT_THROW(conn().execute("INSERT INTO NichtDa (LfdNr) VALUES (?)", {1}), DbError);
    bool committed = true;
    try {
        conn().commit();
    } catch (const DbError&) {
        committed = false;
    }
    EXPECT_FALSE(conn().inTransaction());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), committed ? 1 : 0);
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

// Levels inside one begun Whole set no savepoints; a rollback of any of them spoils it, so it can only end
// rolled back, and a level around it (with its own savepoint) keeps its own writes.
TEST_F(ConnectionTest, LevelsInsideAWholeLevelSetNoSavepointsAndFailTogether) {
    struct Case {
        const char* name;
        bool wholeNested;     // the Whole level sits inside a level with savepoints
        bool innerFails;      // the innermost level rolls back after its write
        bool failedStatement;  // ... because its statement failed
        int rowsAfter;
    };
    const Case cases[] = {
        {"all commit", false, false, false, 3},
        {"inner rolled back", false, true, false, 0},
        {"inner statement failed", false, true, true, 0},
        {"whole inside savepoints, inner rolled back", true, true, false, 1},
        {"whole inside savepoints, inner statement failed", true, true, true, 1},
        {"whole inside savepoints, all commit", true, false, false, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        conn().execute("DELETE FROM VAKO001");
        QStringList savepoints;
        conn().setTrace([&](const QString& sql, const QVariantList&) {
            if (sql.contains("SAVEPOINT")) savepoints << sql;
        });
        std::optional<Transaction> around;
        if (c.wholeNested) {
            around.emplace(conn());
            insert(10, "around");
        }
        bool committed = true;
        {
            Transaction whole(conn(), Nesting::Whole);
            insert(1, "whole");
            {
                Transaction middle(conn());
                insert(2, "middle");
                {
                    Transaction inner(conn());
                    if (c.failedStatement) {
                        EXPECT_THROW(conn().execute("INSERT INTO NichtDa (LfdNr) VALUES (?)", {1}), DbError);
                    } else {
                        insert(3, "inner");
                        if (!c.innerFails) inner.commit();
                    }
                }
                middle.commit();
            }
            try {
                whole.commit();
            } catch (const DbError&) {
                committed = false;
            }
        }
        EXPECT_EQ(committed, !c.innerFails);
        EXPECT_EQ(conn().transactionDepth(), c.wholeNested ? 1 : 0);
        if (around) around->commit();
        conn().setTrace({});
        EXPECT_FALSE(conn().inTransaction());
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), c.rowsAfter);
        // only the Whole level's own savepoint when it is nested, and its rollback when it failed
        const int expected = c.wholeNested ? (c.innerFails ? 3 : 2) : 0;
        EXPECT_EQ(savepoints.size(), expected) << savepoints.join(" | ").toStdString();
    }
}

// Nobody waits for the user while a transaction holds its locks: a message raised inside is shown once the
// outermost level has ended, however it ends.
TEST_F(ConnectionTest, AMessageRaisedInsideATransactionIsShownWhenItEnds) {
    enum class Ende { Commit, Rollback, CommitFails, Close };
    struct Case {
        const char* name;
        Ende ende;
    };
    const Case cases[] = {{"commit", Ende::Commit}, {"rollback", Ende::Rollback}, {"failed commit", Ende::CommitFails}, {"closed", Ende::Close}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ScriptedMessages msgs;
        {
            Transaction outer(conn(), c.ende == Ende::CommitFails ? Nesting::Whole : Nesting::Savepoints);
            {
                Transaction inner(conn());
                platform::MessageService::error("Eintrag nicht geschrieben");
                if (c.ende != Ende::CommitFails) inner.commit();
            }
            EXPECT_TRUE(platform::transaktionOffen());
            EXPECT_TRUE(msgs.shown().empty()) << "shown while the transaction is open";
            switch (c.ende) {
            case Ende::Commit: outer.commit(); break;
            case Ende::Rollback: break;
            case Ende::CommitFails: EXPECT_THROW(outer.commit(), DbError); break;
            case Ende::Close: conn().close(); break;
            }
        }
        EXPECT_FALSE(platform::transaktionOffen());
        EXPECT_EQ(msgs.texts(), QStringList{"Eintrag nicht geschrieben"});
        if (c.ende == Ende::Close) {
            ASSERT_TRUE(conn().open());
        }
    }
    // outside a transaction a box is shown at once
    platform::ScriptedMessages msgs;
    platform::MessageService::information("sofort");
    EXPECT_EQ(msgs.texts(), QStringList{"sofort"});
}

// A question cannot wait for the end: asked inside a transaction it is a fault, reported, answered No
// without a box, and the transaction goes on.
TEST_F(ConnectionTest, AQuestionInsideATransactionIsAFaultAndAnsweredNoWithoutABox) {
    QStringList gemeldet;
    platform::ScriptedMessages::setFailureReporter([&](const QString& t) { gemeldet << t; });
    {
        platform::ScriptedMessages msgs;
        Transaction tx(conn());
        EXPECT_FALSE(platform::MessageService::confirm("Wirklich löschen?"));
        EXPECT_EQ(platform::MessageService::askCancel("Speichern?"), platform::MsgAnswer::Cancel);
        insert(1, "weiter");
        tx.commit();
        EXPECT_TRUE(msgs.shown().empty());
    }
    platform::ScriptedMessages::setFailureReporter([](const QString& t) { ADD_FAILURE() << t.toStdString(); });
    ASSERT_EQ(gemeldet.size(), 2);
    EXPECT_TRUE(gemeldet[0].contains("Wirklich löschen?")) << gemeldet[0].toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), 1);
}

// The lock order is checked per transaction: a rank below one already taken crosses it and is refused
// (reported in tests); rising or equal ranks, ranks outside a transaction and a new transaction pass.
TEST_F(ConnectionTest, ALockOfALowerRankAfterAHigherOneCrossesTheOrder) {
    struct Case {
        const char* name;
        QList<QList<int>> transaktionen;   // the ranks each transaction takes, in turn
        bool gekreuzt;
    };
    const Case cases[] = {
        {"rising", {{10, 20, 30, 90}}, false},
        {"equal", {{20, 20, 30, 30}}, false},
        {"lower after higher", {{10, 30, 20}}, true},
        {"staff row not last", {{90, 50}}, true},
        {"each transaction anew", {{30}, {10, 20}}, false},
    };
    QStringList gemeldet;
    setSperrfolgeMelder([&](const QString& t) { gemeldet << t; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gemeldet.clear();
        bool refused = false;
        for (const QList<int>& ranks : c.transaktionen) {
            Transaction tx(conn());
            try {
                for (int r : ranks) sperrRang(conn(), r, r == 20 ? "Spielplatz" : "Auftrag");
                tx.commit();
            } catch (const DbError& e) {
                refused = true;
                EXPECT_TRUE(e.message().startsWith("Sperrfolge gekreuzt")) << e.message().toStdString();
            }
        }
        EXPECT_EQ(refused, c.gekreuzt);
        EXPECT_EQ(gemeldet.size(), c.gekreuzt ? 1 : 0);
    }
    // outside a transaction nothing is held
    sperrRang(conn(), 90, "Personal");
    sperrRang(conn(), 10, "Auftrag");
    EXPECT_TRUE(gemeldet.isEmpty());
    // an inner level belongs to the outer transaction: its locks stay until the outer one ends
    {
        Transaction outer(conn());
        sperrRang(conn(), 20, "Spielplatz");
        Transaction inner(conn());
        EXPECT_THROW(sperrRang(conn(), 10, "Auftrag"), DbError);
    }
    EXPECT_EQ(gemeldet, QStringList{"Sperrfolge gekreuzt: Auftrag nach Spielplatz gesperrt"});
    // a level rolled back to its savepoint gave its locks back
    {
        Transaction outer(conn());
        sperrRang(conn(), 10, "Auftrag");
        {
            Transaction inner(conn());
            sperrRang(conn(), 30, "Objekt");
        }
        EXPECT_NO_THROW(sperrRang(conn(), 20, "Spielplatz"));
    }
    EXPECT_EQ(gemeldet.size(), 1);
    setSperrfolgeMelder([](const QString& t) { ADD_FAILURE() << t.toStdString(); });
}

TEST_F(ConnectionTest, ColumnsAreFoundWithoutRegardToCase) {
    EXPECT_TRUE(conn().columnExists("VAKO001", "suchname"));
    EXPECT_TRUE(conn().columnExists("vako001", "SUCHNAME"));
    EXPECT_FALSE(conn().columnExists("VAKO001", "KdNr"));
    EXPECT_FALSE(conn().tableExists("VAKO999"));
    EXPECT_THROW(conn().exec("SELECT nothing FROM nowhere"), DbError);
}

// Whichever way a statement's rows arrive (kept, planned per call, read one by one), every column is found
// by any spelling of its name: the engines hand back names in their own case.
TEST_F(ConnectionTest, RowValuesAreFoundByAnyCaseOfTheirName) {
    insert(7, QString::fromUtf8("Jürgen"), QDateTime(QDate(2024, 3, 5), QTime(8, 0)), QDate(2024, 3, 6));
    const QString spalten = QString::fromUtf8("*, SuchName AS Länge, LfdNr*2 AS DoppelteNr, Mandant AS m1, Mandant+1 AS M2, "
                                              "LfdNr+3 AS x_lfdnr FROM VAKO001");
    const QString cols = testsupport::testaufbau("SELECT " + spalten);
    const QString perCall = testsupport::testaufbau(QString("SELECT ") + kPlanPerCall + spalten);
    QList<std::pair<const char*, Row>> rows;
    for (int round = 0; round < 2; ++round) {   // the second time from the kept statement
        rows.append({"select", conn().select(cols + " WHERE LfdNr=?", {7}).value(0)});
        rows.append({"first", *conn().first(cols + " WHERE LfdNr=?", {7})});
        rows.append({"per call", *conn().first(perCall + " WHERE LfdNr=?", {7})});
        conn().eachRow(cols + " WHERE LfdNr>=?", {7}, [&](const Row& r) {
            rows.append({"eachRow", r});
            return true;
        });
    }
    struct Case {
        QStringList spellings;
        QVariant value;
    };
    const Case cases[] = {
        {{"LfdNr", "lfdnr", "LFDNR", "lFdNr"}, 7},
        {{"SuchName", "suchname", "SUCHNAME"}, QString::fromUtf8("Jürgen")},
        {{QString::fromUtf8("Länge"), QString::fromUtf8("LÄNGE"), QString::fromUtf8("länge")}, QString::fromUtf8("Jürgen")},
        {{"DoppelteNr", "doppeltenr", "DOPPELTENR"}, 14},
        {{"m1", "M1"}, 1},
        {{"m2", "M2"}, 2},
        {{"X_LFDNR", "x_LfdNr"}, 10},
        {{"GebDat", "GEBDAT"}, QDate(2024, 3, 6)},
    };
    ASSERT_EQ(rows.size(), 8);
    for (const auto& [how, row] : rows) {
        SCOPED_TRACE(how);
        for (const Case& c : cases)
            for (const QString& name : c.spellings) {
                if (c.value.typeId() == QMetaType::QDate) EXPECT_EQ(row.date(name), c.value.toDate()) << name.toStdString();
                else if (c.value.typeId() == QMetaType::Int) EXPECT_EQ(row.toInt(name), c.value.toInt()) << name.toStdString();
                else EXPECT_EQ(row.str(name), c.value.toString()) << name.toStdString();
            }
        for (int i = 0; i < row.count(); ++i) {
            EXPECT_EQ(row.indexOf(row.fieldName(i).toUpper()), i) << row.fieldName(i).toStdString();
            EXPECT_EQ(row.indexOf(row.fieldName(i).toLower()), i) << row.fieldName(i).toStdString();
        }
        for (const char* none : {"LfdN", "LfdNrr", "", "Lange", "m3"}) EXPECT_EQ(row.indexOf(none), -1) << none;
    }
}

// Rows read some values in place (a text's bytes, an integer, a double, a date's digits) instead of through a
// QVariant; whatever a column holds, both ways must give the same.
TEST_F(ConnectionTest, ValuesReadInPlaceEqualThoseReadThroughTheirVariant) {
    conn().exec("CREATE TABLE Werte (Nr INTEGER, Gross BIGINT, Txt VARCHAR(40), Betrag NUMERIC(12,2), Anteil DOUBLE PRECISION, "
                "Tag DATE, Zeit TIMESTAMP, ZahlText VARCHAR(10))");
    const QVariantList zeilen[] = {
        {1, Q_INT64_C(9000000000), QString::fromUtf8("Grüße € \xF0\x9F\x98\x80"), QStringLiteral("12.50"), 0.1,
         QDate(2024, 2, 29), QDateTime(QDate(2024, 3, 5), QTime(23, 59, 58)), QStringLiteral(" 42 ")},
        {-7, Q_INT64_C(-1), QString(""), QStringLiteral("-0.01"), 1e-7, QDate(1900, 1, 1), QDateTime(QDate(2099, 12, 31), QTime(0, 0)),
         QStringLiteral("x1")},
        {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant()},
    };
    for (const QVariantList& z : zeilen)
        conn().execute("INSERT INTO Werte (Nr, Gross, Txt, Betrag, Anteil, Tag, Zeit, ZahlText) VALUES (?, ?, ?, ?, ?, ?, ?, ?)", z);
    // what a row read before it read anything in place
    const auto str = [](const QVariant& v) {
        if (v.isNull()) return QString();
        return v.typeId() == QMetaType::QDate ? v.toDate().toString(Qt::ISODate) : v.toString();
    };
    const auto toInt = [](const QVariant& v) {
        bool ok = false;
        const int n = v.toInt(&ok);
        if (ok) return n;
        const double d = v.toString().trimmed().toDouble(&ok);
        return ok ? int(d) : -99;
    };
    const QString sql = testsupport::testaufbau("SELECT Nr, Gross, Txt, Betrag, Anteil, Tag, Zeit, ZahlText FROM Werte ORDER BY COALESCE(Nr, -100)");
    QList<Row> rows = conn().select(sql);
    conn().eachRow(sql, {}, [&](const Row& r) {
        rows << r;
        return true;
    });
    ASSERT_EQ(rows.size(), 6);
    for (const Row& r : rows)
        for (int i = 0; i < r.count(); ++i) {
            SCOPED_TRACE(r.fieldName(i).toStdString());
            const QVariant v = r.value(i);
            EXPECT_EQ(r.str(i), str(v));
            EXPECT_EQ(r.str(i).isNull(), v.isNull());
            if (i != 1) {   // 9,000,000,000 is no int either way
                EXPECT_EQ(r.toInt(i, -99), toInt(v));
            }
            bool ok = false;
            const qint64 ll = v.toLongLong(&ok);
            EXPECT_EQ(r.toLongLong(i, -99), ok ? ll : -99);
            EXPECT_EQ(r.date(i), dateOf(v));
            if (const auto b = r.utf8(i)) {
                EXPECT_EQ(QString::fromUtf8(*b), v.toString());
            }
            if (const auto n = r.integer(i)) {
                EXPECT_EQ(*n, v.toLongLong());
            }
            if (const auto d = r.real(i)) {
                EXPECT_EQ(*d, v.toDouble());
            }
        }
    // what the fast ways must see: the texts and numbers as the engine holds them
    EXPECT_EQ(rows[2].str(2), QString::fromUtf8("Grüße € \xF0\x9F\x98\x80"));
    EXPECT_EQ(rows[2].toLongLong(1), Q_INT64_C(9000000000));
    EXPECT_EQ(rows[2].toInt(7), 42);
    EXPECT_EQ(rows[2].date(6), QDate(2024, 3, 5));
    EXPECT_EQ(rows[1].date(5), QDate(1900, 1, 1));
    EXPECT_FALSE(rows[0].date(5).isValid());
}

// Kept statements are found again by where a caller's text lies when it is the same text (a literal); a
// text built anew for each call may lie where another text of the same length lay before, and must still
// run its own statement.
TEST_F(ConnectionTest, ATextBuiltForEachCallRunsItsOwnStatement) {
    static const QString literal = testsupport::testaufbau(QStringLiteral("SELECT 7 AS x"));
    for (int i = 0; i < 200; ++i) {
        const int want = i % 3;
        {
            const QString sql = testsupport::testaufbau(QStringLiteral("SELECT %1 AS x").arg(want));   // same length every time
            ASSERT_EQ(conn().first(sql)->toInt(0), want) << i;
        }
        ASSERT_EQ(conn().first(literal)->toInt(0), 7) << i;
    }
}

// A kept statement keeps its own text, whatever becomes of the caller's characters: a text over a raw buffer
// that is rewritten runs the statement of what the buffer says now; a literal whose statement was dropped
// for other texts runs its own again.
TEST_F(ConnectionTest, KeptStatementsDoNotRelyOnTheCallersCharacters) {
    // texts that differ by a name, not by a value written into them: the name tells which statement ran
    char16_t buffer[] = u"SELECT CAST(? AS INTEGER) AS x0";
    const QString over = QString::fromRawData(reinterpret_cast<const QChar*>(buffer), qsizetype(std::size(buffer)) - 1);
    for (int round = 0; round < 2; ++round)
        for (int d = 1; d <= 9; ++d) {
            buffer[std::size(buffer) - 2] = char16_t(u'0' + d);
            const auto row = conn().first(over, {d});
            ASSERT_TRUE(row);
            ASSERT_EQ(row->fieldName(0).toLower().toStdString(), "x" + std::to_string(d)) << "round " << round;
        }

    // Other texts after the literal, as many as are kept give or take a few: in one round the last of them
    // drops the literal's statement, just before the literal runs again.
    static const QString literal = testsupport::testaufbau(QStringLiteral("SELECT 7 AS x"));
    int name = 0;
    const auto others = [&](int n) {
        for (int i = 0; i < n; ++i, ++name) ASSERT_EQ(conn().first(QString("SELECT CAST(? AS INTEGER) AS y%1").arg(name), {name})->toInt(0), name);
    };
    others(kKeptStatements);
    for (int n = kKeptStatements - 3; n <= kKeptStatements + 3; ++n) {
        ASSERT_EQ(conn().first(literal)->toInt(0), 7) << n;
        ASSERT_EQ(conn().first(literal)->toInt(0), 7) << n;   // found where it lies
        others(n);
    }
    EXPECT_EQ(conn().first(literal)->toInt(0), 7);
}

// An export reads a large result row by row; stopping early or a failing statement leaves the connection
// ready for the next statement.
TEST_F(ConnectionTest, RowsReadOneByOneStopWhenAskedAndLeaveTheConnectionReady) {
    {
        Transaction tx(conn());
        for (int i = 1; i <= 300; ++i) insert(i, QString("N%1").arg(i));
        tx.commit();
    }
    const QString sql = "SELECT LfdNr, SuchName FROM VAKO001 WHERE LfdNr>=? ORDER BY LfdNr";
    QList<int> seen;
    conn().eachRow(sql, {2}, [&](const Row& r) {
        seen << r.toInt("lfdnr");
        return seen.size() < 5;
    });
    EXPECT_EQ(seen, (QList<int>{2, 3, 4, 5, 6}));
    // a row kept past its call keeps its own values, also one read in place
    QList<Row> kept;
    conn().eachRow(sql, {297}, [&](const Row& r) {
        kept << r;
        return true;
    });
    QStringList names;
    for (const Row& r : kept) names << r.str("SuchName") + "/" + QString::number(r.toLongLong(0));
    EXPECT_EQ(names.join(", ").toStdString(), "N297/297, N298/298, N299/299, N300/300");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001 WHERE LfdNr>=?", {2}).toInt(), 299);
    int n = 0;
    conn().eachRow(sql, {1}, [&](const Row& r) { return r.str("SuchName") == QString("N%1").arg(++n); });
    EXPECT_EQ(n, 300);
    EXPECT_THROW(conn().eachRow("SELECT Nichtda FROM VAKO001 WHERE LfdNr=?", {1}, [](const Row&) { return true; }), DbError);
    if (conn().engine() == Engine::PostgreSQL) {   // fails after the first rows went out
        EXPECT_THROW(conn().eachRow(testsupport::testaufbau("SELECT LfdNr FROM VAKO001 WHERE LfdNr>=? AND 1/(LfdNr-250) > -10 ORDER BY LfdNr"), {1},
                                    [](const Row&) { return true; }),
                     DbError);
    }
    EXPECT_THROW(conn().eachRow(sql, {1}, [](const Row&) -> bool { throw std::runtime_error("stop"); }), std::runtime_error);
    EXPECT_EQ(conn().first(sql, {300})->str("SuchName"), "N300");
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

// A new database's name planted in the data folder (a link to another database of the folder, to a file
// outside, or leading nowhere; a file left there): SQLite would open or make what it leads to. Creating is
// refused naming the file, nothing is attached and what the name leads to stays as it was; a free name is
// made and attached as before.
TEST_F(ConnectionTest, ANewDatabaseIsNeverMadeThroughANamePlantedInTheDataFolder) {
    Resolver::registerTables({"VAKO001"});
    Resolver r(conn());
    const auto angehaengt = [&](const QString& name) {
        for (const Row& row : conn().select("PRAGMA database_list"))
            if (row.str("name").compare(name, Qt::CaseInsensitive) == 0) return true;
        return false;
    };
    if (conn().engine() == Engine::SQLite) {
        const QDir daten(conn().params().dataFolder);
        QTemporaryDir aussen;
        testsupport::writeFile(aussen.filePath("x.sqlite"), "aussen");
        const QString alt = uniqueName("VAKO");
        r.createDatabase(alt);
        conn().exec("CREATE TABLE " + r.inDatabase(alt, "VAKO001") + " (LfdNr INTEGER)");
        conn().exec("DETACH DATABASE " + alt);
        const struct {
            const char* was;
            QString ziel;   // where the link leads; empty: a plain file
        } faelle[] = {
            {"a link to another database of the folder", alt + ".sqlite"},
            {"a link to a file outside", aussen.filePath("x.sqlite")},
            {"a link leading nowhere", aussen.filePath("neu.sqlite")},
            {"a file left under the name", ""},
        };
        for (const auto& f : faelle) {
            SCOPED_TRACE(f.was);
            const QString neu = uniqueName("VAKO");
            const QString pfad = daten.filePath(neu + ".sqlite");
            if (f.ziel.isEmpty()) testsupport::writeFile(pfad, "");
            else ASSERT_TRUE(QFile::link(f.ziel, pfad));
            const std::string vorher = testsupport::ordnerInhalt(aussen.path()) + testsupport::ordnerInhalt(daten.path());
            const QByteArray altVorher = testsupport::readAll(daten.filePath(alt + ".sqlite"));
            QString fehler;
            try {
                r.createDatabase(neu);
            } catch (const DbError& e) {
                fehler = e.message();
            }
            EXPECT_TRUE(fehler.contains(neu + ".sqlite")) << "refused naming the file: " << fehler.toStdString();
            EXPECT_FALSE(angehaengt(neu));
            EXPECT_EQ(testsupport::ordnerInhalt(aussen.path()) + testsupport::ordnerInhalt(daten.path()), vorher);
            EXPECT_EQ(testsupport::readAll(daten.filePath(alt + ".sqlite")), altVorher);
        }
    }
    const QString neu = uniqueName("VAKO");
    r.createDatabase(neu);
    EXPECT_TRUE(r.databaseExists(neu));
    conn().exec("CREATE TABLE " + r.inDatabase(neu, "VAKO001") + " (LfdNr INTEGER)");
    conn().execute("INSERT INTO " + neu + ".VAKO001 (LfdNr) VALUES (?)", {3});
    EXPECT_EQ(conn().scalar("SELECT LfdNr FROM " + neu + ".VAKO001").toInt(), 3);
}

// A database's side files follow it or go with it, and never silently: a -wal or -journal planted under the
// new name refuses the rename before anything moves, and a side file that cannot be removed fails the
// removal naming it.
TEST_F(ConnectionTest, ADatabasesSideFilesAreRenamedAndRemovedOrTheActIsRefused) {
    if (conn().engine() != Engine::SQLite) GTEST_SKIP() << "files of SQLite databases";
    Resolver::registerTables({"VAKO001"});
    Resolver r(conn());
    const QDir daten(conn().params().dataFolder);
    const auto neueDatenbank = [&] {
        const QString n = uniqueName("VAKO");
        r.createDatabase(n);
        conn().exec("CREATE TABLE " + r.inDatabase(n, "VAKO001") + " (LfdNr INTEGER)");
        conn().exec("DETACH DATABASE " + n);
        return n;
    };
    for (const char* seite : {"-wal", "-journal"}) {
        SCOPED_TRACE(seite);
        const QString von = neueDatenbank(), nach = uniqueName("VAKO");
        const QString gepflanzt = daten.filePath(nach + ".sqlite" + seite);
        testsupport::writeFile(gepflanzt, "gepflanzt");
        const std::string vorher = testsupport::ordnerInhalt(daten.path());
        QString fehler;
        try {
            r.renameDatabase(von, nach);
        } catch (const DbError& e) {
            fehler = e.message();
        }
        EXPECT_TRUE(fehler.contains(nach + ".sqlite" + seite)) << fehler.toStdString();
        EXPECT_EQ(testsupport::ordnerInhalt(daten.path()), vorher) << "nothing moved";
        QFile::remove(gepflanzt);
    }
    const QString weg = neueDatenbank();
    ASSERT_TRUE(daten.mkpath(weg + ".sqlite-wal/bleibt"));   // a folder no file removal takes
    QString fehler;
    try {
        r.dropDatabase(weg);
    } catch (const DbError& e) {
        fehler = e.message();
    }
    EXPECT_TRUE(fehler.contains(weg + ".sqlite-wal")) << fehler.toStdString();
    QDir(daten.filePath(weg + ".sqlite-wal")).removeRecursively();
}

// A file chosen elsewhere is refused by identity while it is a database file this connection holds open,
// its own or an attached one, and taken again once the connection has closed.
TEST(ConnectionDateien, OwnAndAttachedFilesAreKnownUntilTheConnectionCloses) {
    QTemporaryDir dir;
    ConnectionParams p;
    p.dataFolder = dir.path();
    p.database = QStringLiteral("VAKO_100");
    Connection c(p);
    ASSERT_TRUE(c.open());
    Resolver(c).createDatabase(QStringLiteral("VAKO_101"));
    for (const char* datei : {"VAKO_100.sqlite", "VAKO_101.sqlite"}) {
        const QString plan = dir.filePath(QStringLiteral("plan.pdf"));
        ASSERT_TRUE(testsupport::legeLinkAn(dir.filePath(QLatin1String(datei)), {false, ""}, plan));
        EXPECT_TRUE(platform::istOffeneDatenbank(plan)) << datei;
        c.close();
        EXPECT_FALSE(platform::istOffeneDatenbank(plan)) << datei;
        ASSERT_TRUE(c.open());
        Resolver(c).attach(QStringLiteral("VAKO_101"));
    }
}

// ---- rows and kept statements ----

TEST_F(ConnectionTest, RowsMatchTheDriverValueForValue) {
    // what a list reads must be what the driver hands out: names, types, nulls, dates to the millisecond
    insert(1, "a", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 3)), QDate(1970, 1, 2));
    insert(2, "b", QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 500)), QVariant());
    insert(3, QString::fromUtf8("Jürgen"), QDateTime(QDate(2024, 2, 29), QTime(0, 0, 0, 123)), QDate(2099, 12, 31));
    insert(4, QString(), QVariant(), QVariant());
    const QString sql = testsupport::testaufbau("SELECT LfdNr, SuchName AS Name, ErstDat, GebDat, Mandant*2 AS Doppelt, Mandant*1.5 AS Anteil, "
                                                "(SELECT COUNT(*) FROM VAKO001) AS Anzahl FROM VAKO001 ORDER BY LfdNr");
    const Rows rows = conn().select(sql);
    QSqlQuery q = conn().exec(sql);
    ASSERT_EQ(rows.size(), 4);
    for (const Row& row : rows) {
        ASSERT_TRUE(q.next());
        ASSERT_EQ(row.count(), q.record().count());
        for (int i = 0; i < row.count(); ++i) {
            EXPECT_EQ(row.fieldName(i), q.record().fieldName(i));
            EXPECT_EQ(row.value(i).typeId(), q.value(i).typeId()) << row.fieldName(i).toStdString();
            EXPECT_EQ(row.value(i).isNull(), q.value(i).isNull()) << row.fieldName(i).toStdString();
            EXPECT_EQ(row.value(i), q.value(i)) << row.fieldName(i).toStdString();
            EXPECT_EQ(row.value(i).toString(), q.value(i).toString()) << row.fieldName(i).toStdString();   // time zone too
        }
    }
    EXPECT_EQ(rows[1].dateTime("ERSTDAT"), QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 500)));
    EXPECT_EQ(rows[2].dateTime("erstdat").time(), QTime(0, 0, 0, 123));
    EXPECT_EQ(rows[2].date("GebDat"), QDate(2099, 12, 31));
    EXPECT_EQ(rows[2].str("NAME"), QString::fromUtf8("Jürgen"));
    EXPECT_TRUE(rows[3].isNull("ErstDat"));
    EXPECT_TRUE(rows[3].date("gebdat").isNull());
    EXPECT_FALSE(rows[3].has("Nichts"));
    EXPECT_FALSE(rows[3].value("Nichts").isValid());
}

// A large result keeps every value whole, whatever its size and wherever it falls among the values
// before it, and keeps it after its statement has run again and the connection has closed.
TEST_F(ConnectionTest, LargeResultsKeepEveryValueWhole) {
    conn().exec("CREATE TABLE Werte (Nr INTEGER, Txt VARCHAR(100000), Bin " + conn().dialect().blobType() + ", Zahl REAL)");
    const auto text = [](int nr) -> QVariant {
        switch (nr) {
        case 7: return QVariant();
        case 8: return QString("");
        case 100: return QString(65535, QChar('x')) + QString::fromUtf8("ä");   // just past 64 KB in bytes
        case 101: return QString(65536, QChar('y'));
        case 102: return QString(65537, QChar('z'));
        case 1500: return QString::fromUtf8("Größe ").repeated(12000);
        }
        return QString::fromUtf8("Prüfung %1 ").arg(nr).repeated(1 + nr * 37 % 45);
    };
    const auto blob = [](int nr) -> QVariant {
        if (nr % 500 == 3) return QByteArray(70000 + nr, char(nr % 7));   // NULs among them
        if (nr % 10 == 4) return QVariant();
        return QByteArray("\0a\0b", 4).repeated(1 + nr % 9);
    };
    constexpr int kRows = 2600;
    {
        Transaction tx(conn());
        for (int nr = 1; nr <= kRows; ++nr)
            conn().execute("INSERT INTO Werte (Nr, Txt, Bin, Zahl) VALUES (?, ?, ?, ?)",
                           {nr, text(nr), blob(nr), nr % 3 ? QVariant(nr / 8.0) : QVariant()});
        tx.commit();
    }
    const QString sql = "SELECT Nr, Txt, Bin, Zahl FROM Werte WHERE Nr>=? ORDER BY Nr";
    const Rows rows = conn().select(sql, {1});
    ASSERT_EQ(rows.size(), kRows);
    QSqlQuery q = conn().exec("SELECT Nr, Txt, Bin, Zahl FROM Werte ORDER BY Nr");
    for (const Row& row : rows) {
        ASSERT_TRUE(q.next());
        for (int i = 0; i < row.count(); ++i) {
            ASSERT_EQ(row.value(i).typeId(), q.value(i).typeId()) << row.toInt("Nr") << " " << i;
            ASSERT_EQ(row.value(i).isNull(), q.value(i).isNull()) << row.toInt("Nr") << " " << i;
            ASSERT_EQ(row.value(i), q.value(i)) << row.toInt("Nr") << " " << i;
        }
    }
    q.finish();
    EXPECT_EQ(conn().select(sql, {kRows}).size(), 1);   // the same statement again
    conn().close();
    for (const Row& row : rows) {
        const int nr = row.toInt("Nr");
        ASSERT_EQ(row.value("Txt").isNull(), text(nr).isNull()) << nr;
        ASSERT_EQ(row.str("Txt"), text(nr).toString()) << nr;
        ASSERT_EQ(row.value("Bin").isNull(), blob(nr).isNull()) << nr;
        ASSERT_EQ(row.value("Bin").toByteArray(), blob(nr).toByteArray()) << nr;
    }
    EXPECT_DOUBLE_EQ(rows[1000].toDouble("Zahl"), 1001 / 8.0);
    EXPECT_TRUE(rows[2].isNull("Zahl"));
}

TEST_F(ConnectionTest, RepeatedNamesFindTheFirstColumnAndRecordsRoundTrip) {
    insert(7, "x");
    const Row row = *conn().first("SELECT LfdNr, SuchName AS lfdnr, Mandant AS LFDNR FROM VAKO001");
    EXPECT_EQ(row.toInt("LFDNR"), 7);
    EXPECT_EQ(row.indexOf("Lfdnr"), 0);
    const QSqlRecord rec = row.record();
    ASSERT_EQ(rec.count(), 3);
    EXPECT_EQ(rec.value(1).toString(), "x");
    const Row copy(rec);
    EXPECT_EQ(copy.fieldName(2), row.fieldName(2));
    EXPECT_EQ(copy.toInt("lfdnr"), 7);
}

TEST_F(ConnectionTest, KeptStatementsGiveFreshResultsAndFreeTheirTables) {
    const QString count = "SELECT COUNT(*) FROM VAKO001 WHERE Mandant=?";
    EXPECT_EQ(conn().scalar(count, {1}).toInt(), 0);
    insert(1, "a");
    insert(2, "b");
    EXPECT_EQ(conn().scalar(count, {1}).toInt(), 2);   // the same statement again, new rows
    EXPECT_EQ(conn().scalar(count, {2}).toInt(), 0);   // other values
    EXPECT_GT(conn().cachedStatements(), 0);

    // a statement left after its first row holds the table no longer
    EXPECT_EQ(conn().first("SELECT LfdNr FROM VAKO001 ORDER BY LfdNr")->toInt("LfdNr"), 1);
    conn().execute("UPDATE VAKO001 SET SuchName=? WHERE LfdNr=?", {"c", 2});
    EXPECT_EQ(conn().first("SELECT LfdNr FROM VAKO001 ORDER BY LfdNr")->toInt("LfdNr"), 1);
    conn().exec("DROP TABLE VAKO001");
    EXPECT_FALSE(conn().tableExists("VAKO001"));

    // a failing statement does not spoil its text
    conn().exec("CREATE TABLE VAKO001 (Mandant INTEGER NOT NULL, LfdNr INTEGER)");
    const QString add = "INSERT INTO VAKO001 (Mandant, LfdNr) VALUES (?, ?)";
    EXPECT_THROW(conn().execute(add, {QVariant(), 3}), DbError);
    EXPECT_EQ(conn().execute(add, {1, 3}), 1);
    EXPECT_EQ(conn().scalar(count, {1}).toInt(), 1);
}

// Many texts in turn: the connection keeps only so many, and those it dropped run again prepared anew.
TEST_F(ConnectionTest, KeptStatementsStayBoundedAndTheDroppedOnesRunAgain) {
    insert(1, "a");
    const int before = conn().cachedStatements();   // the insert's
    // texts that differ by a name, not by a value written into them
    const auto sql = [](int i) { return QString("SELECT LfdNr + ? AS n%1 FROM VAKO001 WHERE LfdNr=?").arg(i); };
    for (int round = 0; round < 2; ++round)
        for (int i = 0; i < 3 * kKeptStatements; ++i) {
            ASSERT_EQ(conn().first(sql(i), {i, 1})->toInt(QString("n%1").arg(i)), 1 + i) << i;
            ASSERT_LE(conn().cachedStatements(), before + kKeptStatements) << i;
        }
}

TEST_F(ConnectionTest, KeptStatementFollowsTheTableThroughSchemaChanges) {
    insert(1, "a");
    const QString all = "SELECT * FROM VAKO001 WHERE LfdNr=?";
    const QString named = "SELECT LfdNr, SuchName FROM VAKO001 WHERE LfdNr=?";
    EXPECT_EQ(conn().first(all, {1})->count(), 5);
    EXPECT_EQ(conn().first(named, {1})->str("SuchName"), "a");
    conn().exec("ALTER TABLE VAKO001 ADD COLUMN Ort VARCHAR(20)");
    EXPECT_EQ(conn().first(all, {1})->count(), 6);

    // another workstation changes the table underneath the kept statements
    Connection other(testsupport::testParams(dir_.path(), dbName_));
    ASSERT_TRUE(other.open());
    other.exec("ALTER TABLE VAKO001 ADD COLUMN Plz VARCHAR(10)");
    other.execute("UPDATE VAKO001 SET Plz=?, SuchName=? WHERE LfdNr=?", {"12345", "b", 1});
    EXPECT_EQ(conn().first(named, {1})->str("SuchName"), "b");
    const auto row = conn().first(all, {1});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->count(), 7);
    EXPECT_EQ(row->str("PLZ"), "12345");
}

// A comment before the first word changes nothing: the statement is kept and bound as any other, and a change
// of the schema behind one drops the kept statements.
TEST_F(ConnectionTest, AStatementAfterALeadingCommentIsKeptAndItsSchemaChangeDropsTheKeptOnes) {
    insert(1, "a");
    const int before = conn().cachedStatements();
    EXPECT_EQ(conn().first("/* vorweg */ SELECT SuchName FROM VAKO001 WHERE LfdNr=?", {1})->str("SuchName"), "a");
    EXPECT_EQ(conn().execute("/* vorweg */\n/* zweiter */ UPDATE VAKO001 SET SuchName=? WHERE LfdNr=?", {"b", 1}), 1);
    EXPECT_EQ(conn().cachedStatements(), before + 2);
    conn().exec("/* vorweg */ ALTER TABLE VAKO001 ADD COLUMN Ort VARCHAR(20)");
    EXPECT_EQ(conn().cachedStatements(), 0);
    EXPECT_EQ(conn().first("SELECT * FROM VAKO001 WHERE LfdNr=?", {1})->str("SuchName"), "b");
}

TEST_F(ConnectionTest, QueryBeingReadKeepsItsRowsWhileTheSameTextRunsAgain) {
    for (int i = 1; i <= 5; ++i) insert(i, QString::number(i));
    const QString sql = "SELECT LfdNr FROM VAKO001 WHERE LfdNr>=? ORDER BY LfdNr";
    const Rows outer = conn().select(sql, {1});
    QList<int> seen;
    for (const Row& r : outer) {
        seen << r.toInt("LfdNr");
        EXPECT_EQ(conn().select(sql, {r.toInt("LfdNr")}).size(), 6 - r.toInt("LfdNr"));   // nested, same text
    }
    EXPECT_EQ(seen, (QList<int>{1, 2, 3, 4, 5}));
    if (!testsupport::usingPostgres()) {
        // SQLite reads an exec() query row by row: the kept statement of the same text runs beside it
        const QString all = "SELECT LfdNr FROM VAKO001 ORDER BY LfdNr";
        QSqlQuery q = conn().exec(all);
        int n = 0;
        while (q.next()) {
            ++n;
            EXPECT_EQ(conn().scalar(all).toInt(), 1);
            EXPECT_EQ(conn().scalar(sql, {q.value(0).toInt()}).toInt(), q.value(0).toInt());
        }
        EXPECT_EQ(n, 5);
    }
}

TEST_F(ConnectionTest, KeptStatementsEndWithTheConnection) {
    insert(1, "a");
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM VAKO001 WHERE LfdNr=?", {1}).toString(), "a");
    EXPECT_GT(conn().cachedStatements(), 0);
    conn().close();
    EXPECT_EQ(conn().cachedStatements(), 0);
    EXPECT_THROW(conn().scalar("SELECT SuchName FROM VAKO001 WHERE LfdNr=?", {1}), DbError);
    ASSERT_TRUE(conn().open());
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM VAKO001 WHERE LfdNr=?", {1}).toString(), "a");
}

// A statement planned per call gives the rows of each call's values, far past the five calls after which
// PostgreSQL would reuse a generic plan, and is not kept; a failing one says why.
TEST_F(ConnectionTest, StatementPlannedPerCallGivesEachCallsRowsAndIsNotKept) {
    for (int i = 1; i <= 6; ++i) insert(i, QString("N%1").arg(i), QDateTime(QDate(2024, 1, i), QTime(8, 0)));
    const QString sql = QString("SELECT ") + kPlanPerCall + "LfdNr FROM VAKO001 WHERE ErstDat>=? ORDER BY LfdNr";
    const int kept = conn().cachedStatements();
    for (int call = 0; call < 8; ++call) {
        const int from = 1 + call % 6;
        const Rows rows = conn().select(sql, {QDateTime(QDate(2024, 1, from), QTime(0, 0))});
        ASSERT_EQ(rows.size(), 7 - from) << "call " << call;
        EXPECT_EQ(rows.first().toInt("LfdNr"), from);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM (" + sql + ") g", {QDateTime(QDate(2024, 1, from), QTime(0, 0))}).toInt(), 7 - from);
    }
    if (conn().engine() == Engine::PostgreSQL) { EXPECT_EQ(conn().cachedStatements(), kept); }
    try {
        conn().select(QString("SELECT ") + kPlanPerCall + "Nichtda FROM VAKO001");
        ADD_FAILURE() << "no error";
    } catch (const DbError& e) {
        EXPECT_TRUE(e.message().contains("nichtda", Qt::CaseInsensitive)) << e.message().toStdString();
    }
    EXPECT_EQ(conn().select(sql, {QDateTime(QDate(2024, 1, 6), QTime(0, 0))}).size(), 1);
}

// The session's settings for a large customer: SQLite's page cache of 64 MB, PostgreSQL without JIT.
TEST_F(ConnectionTest, SessionIsSetUpForLargeCustomers) {
    if (conn().engine() == Engine::SQLite) EXPECT_EQ(conn().scalar("PRAGMA cache_size").toInt(), -65536);
    else EXPECT_EQ(conn().scalar("SHOW jit").toString(), "off");
}
