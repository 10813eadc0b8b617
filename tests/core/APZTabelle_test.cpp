/*
 * Checks the log-in table VAKO029, which APZTabelle writes with 1 for opening and 0 for closing an
 * area, and the queries that read it for a monitor. Tests either go through APZTabelle or insert
 * rows with addRow, which allows past times and other workstations. Times count from the fixed t0,
 * and the filters get their "today" from it, so no result depends on the clock. The last test
 * reads web accounts from a separate database, filtered by tenant, day and access level.
 */
#include "core/APZTabelle.h"
#include "core/Vako_CreateDB.h"
#include "db/Resolver.h"
#include "core/LoginDb.h"

using namespace core;

namespace {

class LoginRows : public testsupport::LoginDb {
protected:
    void SetUp() override {
        // The base class must run first, since the last line of this method already writes through
        // conn().
        LoginDb::SetUp();
        dm_.GlBenutzer = "Meier";
        dm_.GlLfdNr005 = 4;
        dm_.GlPersNr = "004";
        // The value "000" in this field switches the writing and closing of rows off, as the
        // service log-in test shows.
        dm_.GlNKz = "4";
        testsupport::zeilenDa(conn(), "VAKO005", {4});   // the logged-in staff member the log-in rows name
    }
    // A row as another run or workstation left it.
    void addRow(db::Connection& c, int lfdNr, const QString& apz, const QString& fkt, const QDateTime& ein,
                const QVariant& aus = {}, const QString& benutzer = "Alt", int mandant = 1) {
        // Leaving out aus stores NULL, which marks the row as still open.
        insertRecord(c, "VAKO029", Record{{"Mandant", mandant}, {"LfdNr", lfdNr}, {"ApzCode", apz}, {"PrgFkt", fkt},
                                          {"EIN", ein}, {"AUS", aus}, {"Benutzer", benutzer}});
    }
    // Counts open rows of this workstation alone, because ApzCode is compared with GlHDNr.
    int open(const QString& fkt) {
        return count("VAKO029 WHERE ApzCode=? AND PrgFkt=? AND AUS IS NULL", {dm_.GlHDNr, fkt});
    }
    const QDateTime t0{QDate(2025, 6, 18), QTime(8, 0)};
};

TEST_F(LoginRows, LoginRowIsWrittenAtLoginAndClosedAtExit) {
    APZTabelle(dm_, 1, kApzLogin, t0);
    EXPECT_EQ(open("LOGIN"), 1);
    APZTabelle(dm_, 1, "Karteikarte", t0.addSecs(60));
    EXPECT_EQ(open("Karteikarte"), 1);
    // Logging out treats the two kinds of rows differently. The log-in row stays and gets its AUS
    // time, while the "Karteikarte" row, still open since one minute after the log-in, is deleted.
    APZTabelle(dm_, 0, kApzLogin, t0.addSecs(3600));
    EXPECT_TRUE(msgs_.shown().empty()) << "a regular log-out warns of nothing";
    const auto row = conn().first("SELECT * FROM VAKO029");
    ASSERT_TRUE(row);
    EXPECT_EQ(count("VAKO029"), 1) << "function rows go with the log-out";
    EXPECT_EQ(row->dateTime("AUS"), t0.addSecs(3600));
    EXPECT_EQ(row->toInt("Mandant"), 1);
    EXPECT_EQ(row->str("ErstKenn"), "4");
    EXPECT_GT(row->toInt("LfdNr"), 0);
}

TEST_F(LoginRows, StaleRowsOfACrashedRunAreClosedWithAWarning) {
    // Rows 1 and 2 carry this workstation's code, rows 3 and 4 another one. The new log-in may
    // touch the first pair alone.
    addRow(conn(), 1, dm_.GlHDNr, "LOGIN", t0.addDays(-1));
    addRow(conn(), 2, dm_.GlHDNr, "SPP-Befund", t0.addDays(-1));
    addRow(conn(), 3, "FFFF0000", "LOGIN", t0.addDays(-1));        // another workstation
    addRow(conn(), 4, "FFFF0000", "Karteikarte", t0.addDays(-1));
    APZTabelle(dm_, 1, kApzLogin, t0);
    EXPECT_EQ(msgs_.texts(), QStringList{kNichtKorrektAbgemeldet});
    // The time of the crash is not known, so the old log-in row is closed with the time of the new
    // log-in. The old function row 2 is deleted instead of closed.
    EXPECT_EQ(conn().first("SELECT AUS FROM VAKO029 WHERE LfdNr=1")->dateTime("AUS"), t0);
    EXPECT_EQ(count("VAKO029 WHERE LfdNr=?", {2}), 0);
    EXPECT_EQ(count("VAKO029 WHERE ApzCode=? AND AUS IS NULL", {QStringLiteral("FFFF0000")}), 2) << "other workstations untouched";
    EXPECT_EQ(open("LOGIN"), 1);
    EXPECT_EQ(conn().first("SELECT * FROM VAKO029 WHERE ApzCode=? AND AUS IS NULL", {dm_.GlHDNr})->str("Benutzer"), "Meier");
}

TEST_F(LoginRows, FunctionRowsOneAtATimeAndNamesWithoutCase) {
    APZTabelle(dm_, 1, "Karteikarte", t0);
    APZTabelle(dm_, 1, "KARTEIKARTE", t0.addSecs(5));
    EXPECT_EQ(count("VAKO029"), 1) << "an area opened twice keeps one row";
    APZTabelle(dm_, 0, "Objekte-Vw", t0.addSecs(6));   // not open: nothing happens
    EXPECT_EQ(count("VAKO029"), 1);
    APZTabelle(dm_, 0, "karteikarte", t0.addSecs(7));
    EXPECT_EQ(count("VAKO029"), 0);
    EXPECT_TRUE(msgs_.shown().empty());
}

// The service log-in ("000") neither writes nor closes rows, for the log-in as for any working area;
// a row of another user on the same workstation stays as it is.
TEST_F(LoginRows, ServiceLoginLeavesTheRowsAlone) {
    // A normal log-in would close this open row of user "Alt" and warn. Under "000" all four
    // combinations of area and on/off return true and leave it as it is.
    addRow(conn(), 1, dm_.GlHDNr, "LOGIN", t0.addDays(-1));
    dm_.GlNKz = "000";
    for (const char* fkt : {"LOGIN", "Listen-Anforderung"})
        for (int an : {1, 0}) {
            EXPECT_TRUE(APZTabelle(dm_, an, fkt, t0));
            EXPECT_EQ(count("VAKO029"), 1) << fkt << " " << an;
            EXPECT_EQ(open("LOGIN"), 1) << fkt << " " << an;
        }
    EXPECT_TRUE(msgs_.shown().empty());
}

// ---- monitor queries --------------------------------------------------------------------------

TEST_F(LoginRows, MonitorViewsOfOneDatabase) {
    const QDate today = t0.date();
    // The ages sit on both sides of the views' limits: today, 3, 100 and 400 days. Row 4, at 100
    // days, appears under Alles alone, and row 5, at 400 days, in none of the lists. The expected
    // lists run from the oldest EIN to the newest.
    addRow(conn(), 1, "A", "LOGIN", t0.addSecs(60));
    addRow(conn(), 2, "A", "Karteikarte", t0.addSecs(120));
    addRow(conn(), 3, "B", "LOGIN", t0.addDays(-3), t0.addDays(-3).addSecs(600));
    addRow(conn(), 4, "C", "LOGIN", t0.addDays(-100));
    addRow(conn(), 5, "D", "LOGIN", t0.addDays(-400));
    auto lfdNrs = [&](AnmeldeFilter::Auswahl a, bool heute) {
        AnmeldeFilter f;
        f.auswahl = a;
        f.nurHeute = heute;
        f.heute = today;
        QList<int> out;
        for (const db::Row& r : SQL_VAKO029(conn(), "VAKO029", f)) out << r.toInt("LfdNr");
        return out;
    };
    using A = AnmeldeFilter::Auswahl;
    EXPECT_EQ(lfdNrs(A::Keine, true), (QList<int>{1, 2}));
    EXPECT_EQ(lfdNrs(A::Alles, false), (QList<int>{4, 3, 1, 2}));
    EXPECT_EQ(lfdNrs(A::Funktionen, false), (QList<int>{3, 1, 2})) << "a week back";
    // Row 2 is open too but is no log-in, row 3 has an AUS time, and rows 4 and 5 are open log-ins
    // that are too old for this view.
    EXPECT_EQ(lfdNrs(A::NichtAbgemeldet, false), (QList<int>{1}));
    EXPECT_EQ(lfdNrs(A::NichtAbgemeldet, true), (QList<int>{1}));
}

TEST_F(LoginRows, MonitorListsTheRowsOfEveryDatabase) {
    const QDate today = t0.date();
    // two more databases of the program beside the current one
    const QString second = uniqueName("VAKO"), empty = uniqueName("VAKO");
    for (const QString& name : {second, empty}) {
        TDataModule01 other;
        other.connection = std::make_unique<db::Connection>(testsupport::testParams(dir_.path(), name));
        ASSERT_TRUE(other.connection->open());
        ensureSchema(other);
        // The other database gets its tables but no log-ins, so it must show up as a line with
        // nothing but its number.
        if (name == second) {
            addRow(other.db(), 1, "A", "LOGIN", t0.addSecs(60), {}, "Anna", 7);
            addRow(other.db(), 2, "A", "Karteikarte", t0.addSecs(90), {}, "Anna", 7);
            addRow(other.db(), 3, "B", "LOGIN", t0.addSecs(30), {}, "Berta", 8);
        }
    }
    addRow(conn(), 1, "C", "LOGIN", t0, {}, "Bernd");

    AnmeldeFilter f;
    f.heute = today;
    const QList<AnmeldeZeile> lines = SQL_WINAlleDB(conn(), f);
    auto index = [&](const QString& benutzer, const QString& funktion) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].benutzer == benutzer && lines[i].funktion == funktion) return i;
        return -1;
    };
    const int annaFkt = index("Anna", "Karteikarte"), anna = index("Anna", "LOGIN"), berta = index("Berta", "LOGIN");
    ASSERT_GE(index("Bernd", "LOGIN"), 0);
    ASSERT_GE(annaFkt, 0);
    // Anna's function row began 90 seconds after t0, her log-in 60 and Berta's log-in 30, so they
    // follow each other in this order.
    EXPECT_EQ(anna, annaFkt + 1) << "newest first";
    EXPECT_EQ(berta, anna + 1);
    // The tenant is written in the first line of a run with the same tenant: "7" for Anna's newer
    // row, empty for her older one, then "8" for Berta.
    EXPECT_EQ(lines[annaFkt].mandant, "7");
    EXPECT_EQ(lines[anna].mandant, "") << "the tenant opens a run of equal tenants";
    EXPECT_EQ(lines[berta].mandant, "8");
    EXPECT_EQ(lines[anna].ein, t0.addSecs(60).toString("dd.MM.yyyy hh:mm:ss"));
    const QString number = datenbankNummer(empty);
    const auto emptyLine = std::find_if(lines.begin(), lines.end(), [&](const AnmeldeZeile& z) {
        return z.mandant.compare(number, Qt::CaseInsensitive) == 0;
    });
    ASSERT_NE(emptyLine, lines.end()) << "a database without log-ins shows its number";
    EXPECT_TRUE(emptyLine->leereDB);
    EXPECT_TRUE(emptyLine->ein.isEmpty());

    f.auswahl = AnmeldeFilter::Auswahl::NichtAbgemeldet;
    const QList<AnmeldeZeile> open = SQL_WINAlleDB(conn(), f);
    // A database without log-ins gets no line in this view, since there is nothing open to report.
    EXPECT_TRUE(std::none_of(open.begin(), open.end(), [](const AnmeldeZeile& z) { return z.leereDB; }));
    EXPECT_EQ(SQL_WINAlleDB(conn(), f).size(), open.size()) << "reading again reaches every database again";
}

TEST_F(LoginRows, WebAccountsOfTheProgramsOwnStaffAreHiddenBelowLevel99) {
    const QString web = uniqueName("VAKO_Web");
    {
        // The block closes this connection before the query reads the accounts through conn().
        db::Connection c(testsupport::testParams(dir_.path(), web));
        ASSERT_TRUE(c.open());
        c.exec("CREATE TABLE AspNetUsers (Mandant VARCHAR(10), IntId INTEGER, UserName VARCHAR(50), LastName VARCHAR(50), "
               "FirstName VARCHAR(50), VAKO_ID INTEGER, LastActionDate TIMESTAMP, LastAction VARCHAR(50))");
        const QString insert = "INSERT INTO AspNetUsers (Mandant, IntId, UserName, LastActionDate) VALUES (?,?,?,?)";
        c.execute(insert, {"1", 1, "jym-support", t0});
        c.execute(insert, {"1", 2, "stadt.bauhof", t0});
        c.execute(insert, {"2", 3, "verein", t0.addDays(-5)});
        // This account belongs to tenant "0" and is in none of the results. In the filter, "0"
        // means every other tenant, as accounts of tenants 1 and 2 are listed together.
        c.execute(insert, {"0", 4, "niemand", t0});
    }
    WebFilter f;
    f.database = web;
    f.heute = t0.date();
    f.mandant = "0";
    f.nurHeute = false;
    auto ids = [&] {
        QList<int> out;
        for (const db::Row& r : SQL_WEBUsers(conn(), f)) out << r.toInt("IntId");
        return out;
    };
    f.zugriff = 2;
    EXPECT_EQ(ids(), (QList<int>{2, 3}));
    f.zugriff = 99;
    EXPECT_EQ(ids(), (QList<int>{1, 2, 3}));
    // Account 3 was last active five days earlier, so it drops out when the list is limited to
    // today.
    f.nurHeute = true;
    EXPECT_EQ(ids(), (QList<int>{1, 2}));
    f.mandant = "2";
    f.nurHeute = false;
    EXPECT_EQ(ids(), (QList<int>{3}));
    f.database = uniqueName("VAKO_Fehlt");
    EXPECT_TRUE(ids().isEmpty());
    // SQLite creates a file when a missing database is opened, so the query has to ask for
    // existence first.
    EXPECT_FALSE(db::Resolver(conn()).databaseExists(f.database)) << "looking does not create it";
}

} // namespace
