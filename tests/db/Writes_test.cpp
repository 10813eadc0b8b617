// Writes through Connection::execute: what they store, what they count, and how a refused one fails and
// leaves its statement and the database for the next.
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "support/TestDb.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <limits>
#include "support/Testaufbau.h"

using namespace db;

namespace {
const QString kBesetzt = QStringLiteral("Die Datenbank wird gerade von einem anderen Arbeitsplatz beschrieben");
const QString kDoppelt = QStringLiteral("Ein Datensatz mit dieser Nummer ist bereits vorhanden");
} // namespace

class Writes : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        conn().exec("CREATE TABLE Kunde (LfdNr INTEGER NOT NULL, SuchName VARCHAR(30))");
        conn().exec("CREATE UNIQUE INDEX ux_kunde ON Kunde (LfdNr)");
    }
    // Another workstation on the same database that waits `lockWaitMs` for a lock.
    std::unique_ptr<Connection> other(int lockWaitMs) {
        ConnectionParams p = conn().params();
        p.lockWaitMs = lockWaitMs;
        auto c = std::make_unique<Connection>(p);
        QString err;
        EXPECT_TRUE(c->open(&err)) << err.toStdString();
        return c;
    }
    // The engine's error of `sql`, or a failure when it ran.
    static DbError failureOf(Connection& c, const QString& sql, const QVariantList& binds) {
        try {
            c.execute(sql, binds);
        } catch (const DbError& e) {
            return e;
        }
        ADD_FAILURE() << "no error: " << sql.toStdString();
        return DbError({});
    }
};

// Every kind of value is stored as Qt's SQLite driver stored it: the same storage class and the same value,
// in a column that converts nothing.
TEST_F(Writes, ValuesOfEveryKindAreStoredAsTheDriverStoresThem) {
    if (conn().engine() != Engine::SQLite) GTEST_SKIP() << "storage classes of SQLite";
    conn().exec("CREATE TABLE Werte (Nr INTEGER, Wert)");
    const QString insert = "INSERT INTO Werte (Nr, Wert) VALUES (?, ?)";
    struct Case {
        const char* name;
        QVariant value;
        const char* type;
        QVariant back;   // as a list reads it
    };
    const QString lang = QString::fromUtf8("Spielgerät Nr. ").repeated(20);   // past any short-text path
    const QByteArray blob("\x00\x01\xff" "Kette\x00", 9);
    const Case cases[] = {
        {"int", QVariant(42), "integer", QVariant(qlonglong(42))},
        {"negative int", QVariant(-7), "integer", QVariant(qlonglong(-7))},
        {"qlonglong", QVariant(qlonglong(1) << 40), "integer", QVariant(qlonglong(1) << 40)},
        {"double", QVariant(0.1 + 0.2), "real", QVariant(0.1 + 0.2)},
        {"bool", QVariant(true), "integer", QVariant(qlonglong(1))},
        {"ascii text", QVariant(QString("Rutsche")), "text", QVariant(QString("Rutsche"))},
        {"non-ASCII text", QVariant(QString::fromUtf8("Müller-Lüdenscheidt ß €")), "text", QVariant(QString::fromUtf8("Müller-Lüdenscheidt ß €"))},
        {"long text", QVariant(lang), "text", QVariant(lang)},
        {"empty text", QVariant(QString("")), "text", QVariant(QString(""))},
        {"ascii text with NUL", QVariant(QString("Rut") + QChar(0) + QString("sche")), "text", QVariant(QString("Rutsche"))},
        {"non-ASCII text with NUL", QVariant(QString::fromUtf8("Gerät") + QChar(0)), "text", QVariant(QString::fromUtf8("Gerät"))},
        {"long text with NUL", QVariant(QChar(0) + lang), "text", QVariant(lang)},
        {"null text", QVariant(QString()), "null", QVariant()},
        {"blob", QVariant(blob), "blob", QVariant(blob)},
        {"empty blob", QVariant(QByteArray("")), "blob", QVariant(QByteArray())},
        {"null blob", QVariant(QByteArray()), "null", QVariant()},
        {"null", QVariant(), "null", QVariant()},
        {"null of a type", QVariant(QMetaType::fromType<int>()), "null", QVariant()},
        {"date", QVariant(QDate(2024, 2, 29)), "text", QVariant(QString("2024-02-29"))},
        {"invalid date", QVariant(QDate()), "null", QVariant()},
        {"date-time", QVariant(QDateTime(QDate(2023, 12, 31), QTime(23, 59, 59, 500))), "text",
         QVariant(QString("2023-12-31T23:59:59.500"))},
    };
    int nr = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++nr;
        EXPECT_EQ(conn().execute(insert, {nr, c.value}), 1);
        // the same value through the driver itself, beside it
        QSqlQuery q(conn().handle());
        ASSERT_TRUE(q.prepare(insert));
        q.bindValue(0, -nr);
        q.bindValue(1, Connection::storable(c.value));
        ASSERT_TRUE(q.exec());
        const auto row = conn().first("SELECT a.Wert AS Wert, typeof(a.Wert) AS Art, typeof(b.Wert) AS Treiber, "
                                      "a.Wert IS b.Wert AS Gleich FROM Werte a, Werte b WHERE a.Nr=? AND b.Nr=?",
                                      {nr, -nr});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->str("Treiber").toStdString(), c.type);
        EXPECT_EQ(row->str("Art").toStdString(), c.type);
        EXPECT_EQ(row->toInt("Gleich"), 1);
        EXPECT_EQ(row->value("Wert").isNull(), c.back.isNull());
        if (!c.back.isNull()) {
            EXPECT_EQ(row->value("Wert"), c.back);
        }
    }
}

TEST_F(Writes, EachWriteCountsTheRowsItChanged) {
    struct Case {
        const char* sql;
        QVariantList binds;
        int rows;
    };
    const Case cases[] = {
        {"INSERT INTO Kunde (LfdNr, SuchName) VALUES (?, ?)", {1, "A"}, 1},
        {"INSERT INTO Kunde (LfdNr, SuchName) VALUES (?, ?)", {2, "B"}, 1},
        {"INSERT INTO Kunde (LfdNr, SuchName) SELECT LfdNr + ?, SuchName FROM Kunde", {10}, 2},
        {"UPDATE Kunde SET SuchName=? WHERE LfdNr > ?", {"X", 1}, 3},
        {"UPDATE Kunde SET SuchName=? WHERE LfdNr = ?", {"Y", 99}, 0},
        {"DELETE FROM Kunde WHERE LfdNr >= ?", {11}, 2},
        {"DELETE FROM Kunde WHERE LfdNr = ?", {11}, 0},
        {"DELETE FROM Kunde WHERE SuchName = ?", {"X"}, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(conn().execute(c.sql, c.binds), c.rows) << c.sql;
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM Kunde WHERE LfdNr=?", {1}).toString(), "A");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM Kunde").toInt(), 1);
}

// A second row of the same number is refused with the engine's code and its own sentence; the statement
// then runs again with another number, holds no lock meanwhile, and the refused row is nowhere.
TEST_F(Writes, ADuplicateIsRefusedWithItsCodeAndTheStatementRunsAgain) {
    const QString insert = "INSERT INTO Kunde (LfdNr, SuchName) VALUES (?, ?)";
    ASSERT_EQ(conn().execute(insert, {1, "Erster"}), 1);
    const int kept = conn().cachedStatements();
    const DbError e = failureOf(conn(), insert, {1, "Zweiter"});
    EXPECT_EQ(e.code().toStdString(), conn().engine() == Engine::SQLite ? "2067" : "23505") << e.message().toStdString();
    EXPECT_TRUE(e.message().contains(conn().engine() == Engine::SQLite ? "UNIQUE constraint failed" : "duplicate key value"))
        << e.message().toStdString();
    EXPECT_EQ(e.sql(), insert);
    EXPECT_TRUE(core::datenbankFehler(e).startsWith(kDoppelt)) << core::datenbankFehler(e).toStdString();

    // the refused statement holds nothing: another workstation writes at once
    auto zweiter = other(200);
    EXPECT_EQ(zweiter->execute(insert, {5, "Anderswo"}), 1);
    EXPECT_EQ(conn().execute(insert, {2, "Zweiter"}), 1);
    EXPECT_EQ(conn().cachedStatements(), kept);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM Kunde").toInt(), 3);
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM Kunde WHERE LfdNr=?", {1}).toString(), "Erster");
}

// A write that waits for another workstation's open write gives up after its wait with the busy sentence, and
// its statement runs once the other is done.
TEST_F(Writes, AWriteBlockedByAnotherWorkstationGivesUpAfterItsWait) {
    const QString insert = "INSERT INTO Kunde (LfdNr, SuchName) VALUES (?, ?)";
    const QString rename = "UPDATE Kunde SET SuchName=? WHERE LfdNr=?";
    conn().execute(insert, {1, "Erster"});
    constexpr int kWait = 300;
    auto zweiter = other(kWait);
    ASSERT_EQ(zweiter->execute(rename, {"vorher", 1}), 1);   // kept before it is blocked

    conn().begin();
    conn().execute(rename, {"Erster, neu", 1});
    QElapsedTimer t;
    t.start();
    const DbError e = failureOf(*zweiter, rename, {"Zweiter", 1});
    EXPECT_GE(t.elapsed(), kWait - 50) << "it waited for the lock";
    EXPECT_EQ(e.code().toStdString(), conn().engine() == Engine::SQLite ? "5" : "55P03") << e.message().toStdString();
    EXPECT_TRUE(core::datenbankFehler(e).startsWith(kBesetzt)) << core::datenbankFehler(e).toStdString();
    EXPECT_FALSE(zweiter->inTransaction());
    conn().commit();

    EXPECT_EQ(zweiter->execute(rename, {"Zweiter", 1}), 1);
    EXPECT_EQ(conn().execute(insert, {2, "danach"}), 1) << "the second holds no lock";
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM Kunde WHERE LfdNr=?", {1}).toString(), "Zweiter");
}

// The same text run again while a run of it is still being read: the inner one prepares its own.
TEST_F(Writes, TheSameTextRunsAgainWhileItIsBeingRead) {
    if (conn().engine() != Engine::SQLite) GTEST_SKIP() << "PostgreSQL reads a result before the next statement";
    const QString insert = "INSERT INTO Kunde (LfdNr, SuchName) VALUES (?, ?)";
    for (int i = 1; i <= 3; ++i) conn().execute(insert, {i, "n"});
    const QString sql = "SELECT LfdNr FROM Kunde WHERE LfdNr < ? ORDER BY LfdNr";
    QList<int> seen;
    conn().eachRow(sql, {10}, [&](const Row& r) {
        seen << r.toInt("LfdNr");
        conn().execute(sql, {r.toInt("LfdNr")});
        conn().execute(insert, {10 + r.toInt("LfdNr"), "innen"});
        return true;
    });
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM Kunde WHERE SuchName=?", {"innen"}).toInt(), 3);
}

// A failed statement, read or write, at its preparing or its running, carries the engine's message and code.
TEST_F(Writes, AFailedStatementCarriesTheEnginesMessageAndCode) {
    conn().execute("INSERT INTO Kunde (LfdNr, SuchName) VALUES (?, ?)", {1, "bleibt"});
    struct Case {
        const char* name;
        QString sql;
        QVariantList binds;
        bool read;
        const char* sqliteCode;
        const char* pgCode;
    };
    const Case cases[] = {
        {"missing table, read", "SELECT COUNT(*) FROM Fehlt WHERE LfdNr=?", {1}, true, "1", "42P01"},
        {"missing column, read", "SELECT Fehlt FROM Kunde WHERE LfdNr=?", {1}, true, "1", "42703"},
        {"missing table, write", "UPDATE Fehlt SET SuchName=? WHERE LfdNr=?", {"x", 1}, false, "1", "42P01"},
        {"overflow while running, read", "SELECT abs(CAST(? AS BIGINT)) FROM Kunde", {std::numeric_limits<qlonglong>::min()}, true, "1", "22003"},
        {"NOT NULL while running, write", "UPDATE Kunde SET LfdNr=? WHERE LfdNr=?", {QVariant(), 1}, false, "1299", "23502"},
        {"a value too few, write", "UPDATE Kunde SET SuchName=? WHERE LfdNr=?", {"x"}, false, "", "08P01"},
        {"a value too many, write", "UPDATE Kunde SET SuchName=? WHERE LfdNr=?", {"x", 1, 2}, false, "", "08P01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            if (c.read) conn().select(c.sql, c.binds);
            else conn().execute(c.sql, c.binds);
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(e.code().toStdString(), conn().engine() == Engine::SQLite ? c.sqliteCode : c.pgCode)
                << e.message().toStdString();
            EXPECT_FALSE(e.message().isEmpty());
            EXPECT_EQ(e.sql(), c.sql);
        }
    }
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM Kunde WHERE LfdNr=?", {1}).toString(), "bleibt");
}

// Two statements in one text are refused whole: the second would otherwise be passed over without a word.
TEST_F(Writes, TwoStatementsInOneTextAreRefusedWhole) {
    conn().execute("INSERT INTO Kunde (LfdNr, SuchName) VALUES (?, ?)", {1, "bleibt"});
    EXPECT_THROW(conn().execute("UPDATE Kunde SET SuchName=? WHERE LfdNr=?; DELETE FROM Kunde", {"neu", 1}), DbError);
    EXPECT_THROW(conn().select("SELECT LfdNr FROM Kunde WHERE LfdNr=?; DELETE FROM Kunde", {1}), DbError);
    EXPECT_EQ(conn().scalar("SELECT SuchName FROM Kunde WHERE LfdNr=?", {1}).toString(), "bleibt");
    // a closing semicolon, blank lines or a comment after the statement are no second one
    EXPECT_EQ(conn().execute("UPDATE Kunde SET SuchName=? WHERE LfdNr=?;\n  -- Ende\n", {"neu", 1}), 1);
}

// Each insert answers the number of its own row, also after writes to other tables in between.
TEST_F(Writes, AnInsertAnswersTheNumberOfItsOwnRow) {
    conn().exec("CREATE TABLE Nummern (ID " + conn().dialect().identityColumn() + ", Text VARCHAR(20) NOT NULL)");
    const QString add = "INSERT INTO Nummern (Text) VALUES (?)";
    const qint64 a = conn().insertReturningId(add, {"a"}, "ID");
    for (int i = 1; i <= 3; ++i) conn().execute("INSERT INTO Kunde (LfdNr, SuchName) VALUES (?, ?)", {100 + i, "x"});
    const qint64 b = conn().insertReturningId(add, {"b"}, "ID");
    EXPECT_NE(a, b);
    EXPECT_EQ(conn().scalar("SELECT Text FROM Nummern WHERE ID=?", {a}).toString(), "a");
    EXPECT_EQ(conn().scalar("SELECT Text FROM Nummern WHERE ID=?", {b}).toString(), "b");
    EXPECT_THROW(conn().insertReturningId(add, {QVariant()}, "ID"), DbError);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM Nummern").toInt(), 2);
}

namespace {
// A text as it reads back: without NUL characters, half a surrogate pair alone as QString::toUtf8 writes it.
QString storedText(const QString& s) { return QString::fromUtf8(QString(s).remove(QChar(0)).toUtf8()); }
QString utf16(std::initializer_list<char16_t> units) { return QString(reinterpret_cast<const QChar*>(units.begin()), qsizetype(units.size())); }
} // namespace

// Texts and byte arrays come back as they were written, alone and many to one statement, past the bytes a
// run plans for plain ASCII; a read finds each by the same value.
TEST_F(Writes, TextsAndBytesComeBackAsTheyWereWritten) {
    conn().exec("CREATE TABLE Werte (Nr INTEGER, Art INTEGER, Text TEXT, Daten " + conn().dialect().blobType() + ")");
    const QChar nul(0);
    const QString ascii = QString("Schaukel-").repeated(40);   // longer than any run's first bytes
    const QString bunt = QString::fromUtf8("ä€😀").repeated(300);
    struct Case {
        const char* name;
        QVariant text;
        QVariant bytes;
    };
    const Case cases[] = {
        {"ascii", QString("Rutsche"), QByteArray("Rutsche")},
        {"umlauts", QString::fromUtf8("Spielgerät Größe ß"), QByteArray("\xc3\xa4\x00", 3)},
        {"emoji", QString::fromUtf8("Wippe 😀🛝"), QByteArray(300, '\0')},
        {"long ascii", ascii, QByteArray(70000, 'x')},
        {"long ascii, umlaut at its end", ascii + QString::fromUtf8("ü"), QByteArray("\xff")},
        {"long non-ASCII", bunt, QByteArray()},
        {"NUL in ascii", QString("Netz") + nul + QString("schaukel"), QByteArray("")},
        {"NUL in non-ASCII", nul + QString::fromUtf8("Drehkarussell ö") + nul, QVariant()},
        {"NULs only", QString(3, nul), QVariant()},
        {"empty", QString(""), QVariant()},
        {"null", QString(), QVariant()},
        {"pair split by a NUL", utf16({u'a', 0xd83d, 0, 0xde00}), QVariant()},
        {"high half alone", utf16({u'b', 0xd83d, u'c'}), QVariant()},
        {"low half alone at the end", utf16({u'd', 0xde00}), QVariant()},
        {"high half alone at the end", utf16({0xe9, 0xd83d}), QVariant()},
        {"two high halves, then a low", utf16({0xd83d, 0xd83d, 0xde00}), QVariant()},
        {"last characters of the plane", utf16({0xffff, 0xfffe, 0xfeff, 0x7ff, 0x800}), QVariant()},
    };
    const int n = int(std::size(cases));
    // a null text or byte array is NULL on SQLite, as Qt's driver stored it there; PostgreSQL's stored it empty
    auto storedNull = [&](const QVariant& v) {
        if (!v.isValid()) return true;
        if (conn().engine() != Engine::SQLite) return false;
        return v.typeId() == QMetaType::QString ? v.toString().isNull() : v.toByteArray().isNull();
    };
    auto check = [&](int art, int count) {
        const Rows rows = conn().select("SELECT Nr, Text, Daten FROM Werte WHERE Art=? ORDER BY Nr", {art});
        ASSERT_EQ(rows.size(), count);
        for (int r = 0; r < rows.size(); ++r) {
            const Case& c = cases[r % n];
            SCOPED_TRACE(testing::Message() << c.name << ", row " << r);
            EXPECT_EQ(rows[r].isNull(1), storedNull(c.text));
            EXPECT_EQ(rows[r].value(1).toString().toStdString(), storedText(c.text.toString()).toStdString());
            EXPECT_EQ(rows[r].isNull(2), storedNull(c.bytes));
            EXPECT_EQ(rows[r].value(2).toByteArray(), c.bytes.toByteArray());
        }
    };
    // alone: and read again by the same values
    const QString one = "INSERT INTO Werte (Nr, Art, Text, Daten) VALUES (?, 1, ?, ?)";
    for (int i = 0; i < n; ++i) ASSERT_EQ(conn().execute(one, {i, cases[i].text, cases[i].bytes}), 1) << cases[i].name;
    check(1, n);
    for (int i = 0; i < n; ++i) {
        if (storedNull(cases[i].text)) continue;
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM Werte WHERE Text=? AND Nr=?", {cases[i].text, i}).toInt(), 1) << cases[i].name;
    }
    // many rows to one statement, every case several times
    constexpr int kRows = 100;
    QString many = "INSERT INTO Werte (Nr, Art, Text, Daten) VALUES ";
    QVariantList binds;
    for (int r = 0; r < kRows; ++r) {
        many += r ? ", (?, 2, ?, ?)" : "(?, 2, ?, ?)";
        binds << r << cases[r % n].text << cases[r % n].bytes;
    }
    ASSERT_EQ(conn().execute(many, binds), kRows);
    check(2, kRows);
    ASSERT_EQ(conn().execute("DELETE FROM Werte WHERE Art=?", {2}), kRows);
    ASSERT_EQ(conn().execute(many, binds), kRows);   // the kept statement again
    check(2, kRows);
}

// A kept statement run again reads only the values of its own run: others in their place, and null where it
// was given fewer.
TEST_F(Writes, AKeptStatementRunAgainReadsNoValueOfItsLastRun) {
    if (conn().engine() != Engine::SQLite) GTEST_SKIP() << "PostgreSQL refuses a value too few";
    const QString sql = "SELECT ? AS a, ? AS b, ? AS c, ? AS d";
    const QString lang = QString::fromUtf8("Sandkasten mit Abdeckplane ä ").repeated(50);
    struct Case {
        QVariantList binds;
        QVariantList back;   // four, null where nothing was bound
    };
    const Case cases[] = {
        {{"eins", QByteArray("zwei"), QString::fromUtf8("drei-ü"), lang},
         {"eins", QByteArray("zwei"), QString::fromUtf8("drei-ü"), lang}},
        {{"x"}, {"x", QVariant(), QVariant(), QVariant()}},
        {{lang, QString::fromUtf8("€")}, {lang, QString::fromUtf8("€"), QVariant(), QVariant()}},
        {{}, {QVariant(), QVariant(), QVariant(), QVariant()}},
        {{1, 2.5, "c", QByteArray(5, 'e')}, {qlonglong(1), 2.5, "c", QByteArray(5, 'e')}},
        {{QVariant(), ""}, {QVariant(), "", QVariant(), QVariant()}},
    };
    const int kept = conn().cachedStatements();
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "round " << round << ", " << c.binds.size() << " values");
            const auto row = conn().first(sql, c.binds);
            ASSERT_TRUE(row);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(row->isNull(i), c.back[i].isNull()) << i;
                if (!c.back[i].isNull()) {
                    EXPECT_EQ(row->value(i), c.back[i]) << i;
                }
            }
        }
    }
    EXPECT_EQ(conn().cachedStatements(), kept + 1);
}

// The values of a statement being read stay its own: the same text run further up with other texts, and the
// caller's list changed meanwhile, change nothing in what it reads.
TEST_F(Writes, AStatementBeingReadKeepsItsValues) {
    if (conn().engine() != Engine::SQLite) GTEST_SKIP() << "PostgreSQL reads a result before the next statement";
    conn().exec("CREATE TABLE Teile (Nr INTEGER, Name TEXT, Daten " + conn().dialect().blobType() + ")");
    const QByteArray daten(200000, 'd');   // as large as a photo
    for (int i = 1; i <= 3; ++i) {
        conn().execute("INSERT INTO Teile (Nr, Name, Daten) VALUES (?, ?, ?)", {i, QString::fromUtf8("Gerät %1").arg(i), daten});
    }
    // no ORDER BY: SQLite compares each row's values as it steps to it, not all of them before the first
    const QString sql = "SELECT Nr FROM Teile WHERE Name >= ? AND Daten = ?";
    QVariantList binds{QString::fromUtf8("Gerät"), QByteArray(200000, 'd')};   // the list's own
    QList<int> seen;
    std::vector<QByteArray> danach;   // other bytes, likely where the list's lay
    conn().eachRow(sql, binds, [&](const Row& r) {
        seen << r.toInt("Nr");
        // the same text with other values, on a statement of its own
        EXPECT_EQ(conn().select(sql, {QString::fromUtf8("Zaun"), QByteArray(200000, 'z')}).size(), 0);
        binds[0] = QString::fromUtf8("Zaun");
        binds[1] = QVariant();
        danach.emplace_back(200000, 'z');
        return true;
    });
    EXPECT_EQ(seen, (QList<int>{1, 2, 3}));
}
