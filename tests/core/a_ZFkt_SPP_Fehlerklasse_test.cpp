/*
 * Tests how the classes of findings roll up to objects and from there to the playground. The table
 * in kFaelle states the rules, and RollUp runs each case twice, once through the playground call
 * and once through the customer call, so both must agree. RollUpRuns then looks at the conduct of
 * a run: counts, messages, locking, failures and scope. All of them store rows first, run the
 * check for the fixed day kHeute and compare the stored classes through fk().
 */
#include "core/a_ZFkt_SPP_Fehlerklasse.h"

#include "SppDb.h"
#include "support/Testaufbau.h"

using namespace core;

namespace {
const QDate kHeute(2024, 6, 15);

// The time of day is fixed too, so an age in days gives the same moment on every run.
QDateTime tageZurueck(int tage, QTime zeit = QTime(10, 30)) { return QDateTime(kHeute.addDays(-tage), zeit); }

struct Befund {
    int tage;           // days before today
    int letztFK;
    bool geloescht = false;
};

// An empty optional stands for NULL, which the roll-up treats differently from a stored 0.
struct Obj {
    int lfdnr;
    std::optional<int> fk;           // stored class
    std::optional<int> dauerEntf;
    std::vector<Befund> befunde;
    std::optional<int> erwartet;     // class after the roll-up
};

struct Fall {
    const char* name;
    std::optional<int> platzFK;      // stored class of playground 10
    std::vector<Obj> objekte;
    int platzErwartet;
};

// An object gets the highest class below 7 among its findings of the last 1095 days, deleted ones
// included. The limit is in days: 16 June 2021 counts, 15 June 2021 (1096 days) does not. Objects
// of class 8 or 9 keep it and stay out of the playground's class. Dauer_Entf 9 takes an object out
// entirely, while 8 freezes its class but still counts it.
const Fall kFaelle[] = {
    {"FindingExactly1095DaysOldCounts", 0, {{11, 0, {}, {{1095, 4}}, 4}}, 4},
    {"Finding1096DaysOldDoesNot", 3, {{11, 3, {}, {{1096, 4}}, 0}}, 0},
    {"HighestClassBelow7Wins", {}, {{11, {}, {}, {{10, 2}, {20, 5}, {30, 3}}, 5}}, 5},
    {"Class7And8FindingsAreIgnored", {}, {{11, 6, {}, {{5, 7}, {6, 8}, {400, 2}}, 2}}, 2},
    {"OnlyClass7FindingsGiveClass0", 4, {{11, 4, {}, {{5, 7}}, 0}}, 0},
    {"DeletedFindingCounts", {}, {{11, {}, {}, {{5, 1}, {6, 5, true}}, 5}}, 5},
    {"ObjectsWithClass8Or9KeepIt", 2, {{11, 8, {}, {{5, 3}}, 8}, {12, 9, {}, {{5, 4}}, 9}, {13, 0, {}, {{5, 1}}, 1}}, 1},
    {"RemovedObjectNeitherReratedNorCounted", {}, {{11, 6, 9, {{5, 2}}, 6}, {12, 0, {}, {{5, 2}}, 2}}, 2},
    {"ObjectRemovedFor8KeepsClassButCounts", {}, {{11, 5, 8, {{5, 2}}, 5}, {12, 0, {}, {}, 0}}, 5},
    {"PlaygroundWithClass9IsOverwritten", 9, {{11, 0, {}, {{5, 3}}, 3}}, 3},
    {"AllObjectsRemovedGiveClass0", 4, {{11, 4, 9, {}, 4}}, 0},
    {"NullClassWithoutFindingsStaysNull", 0, {{11, {}, {}, {}, {}}}, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Fall.
// Failure output then names the case instead of dumping its bytes.
void PrintTo(const Fall& f, std::ostream* os) { *os << f.name; }

// Each case through the playground's roll-up and through the customer's, which reads all at once.
class RollUp : public SppDb, public ::testing::WithParamInterface<std::tuple<Fall, bool>> {};

TEST_P(RollUp, ClassesOfObjectsAndPlayground) {
    const auto& [f, ganzerKunde] = GetParam();
    platz(10, {{"Fehlerklasse", f.platzFK ? QVariant(*f.platzFK) : QVariant()}});
    for (const Obj& o : f.objekte) {
        objekt(o.lfdnr, 10, {{"Fehlerklasse", o.fk ? QVariant(*o.fk) : QVariant()},
                             {"Dauer_Entf", o.dauerEntf ? QVariant(*o.dauerEntf) : QVariant()}});
        for (const Befund& b : o.befunde)
            befund(o.lfdnr, b.letztFK, tageZurueck(b.tage), {{"LoeDat", b.geloescht ? QVariant(tageZurueck(1)) : QVariant()}});
    }

    testsupport::zeilenDa(conn(), "VAKO001", {7});
    // There is no WHERE clause because every row of the case belongs to customer 7; the customer
    // call needs this number to find them.
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=?", {7});
    const ObjektStatusErgebnis erg = ganzerKunde ? Check_ObjektStatus_Kunde(dm(), false, "VAKO010", "VAKO020", 7, false, kHeute)
                                                 : Check_ObjektStatus_1(dm(), false, "VAKO010", "VAKO020", 10, false, kHeute);

    EXPECT_TRUE(erg.ok);
    if (!ganzerKunde) { EXPECT_EQ(erg.platz, 10); }
    for (const Obj& o : f.objekte) EXPECT_EQ(fk(o.lfdnr), o.erwartet) << "object " << o.lfdnr;
    // A playground left at NULL shows up as -1 and so cannot pass for the expected class 0.
    EXPECT_EQ(fk(10).value_or(-1), f.platzErwartet);
}

// Twelve cases in two modes make 24 tests. GoogleTest requires unique names, hence the suffix for
// the customer run.
INSTANTIATE_TEST_SUITE_P(Cases, RollUp, ::testing::Combine(::testing::ValuesIn(kFaelle), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_Customer" : "");
                         });

// The findings are newer than the stored classes, so a full run has work to do: 11 goes from 1 to
// 4, 12 from 0 to 2 and the playground from 1 to 4.
class RollUpRuns : public SppDb {
protected:
    // Playground 10 with objects 11 (stored 1, finding class 4) and 12 (stored 0, finding class 2).
    void SetUp() override {
        SppDb::SetUp();
        platz(10, {{"Fehlerklasse", 1}});
        objekt(11, 10, {{"Fehlerklasse", 1}});
        objekt(12, 10, {{"Fehlerklasse", 0}});
        befund(11, 4, tageZurueck(3));
        befund(12, 2, tageZurueck(3));
    }
};

TEST_F(RollUpRuns, CalledWithAnObjectRollsUpItsPlaygroundAndReports) {
    // Emptied first, so that the entries checked by index below come from this run.
    dm().GlFehlerliste.clear();
    const ObjektStatusErgebnis erg = Check_ObjektStatus_1(dm(), false, "VAKO010", "VAKO020", 12, true, kHeute);
    EXPECT_EQ(erg.platz, 10);
    // Counts objects only; the playground's own change appears as the third entry in the list but
    // not here.
    EXPECT_EQ(erg.objekteAngepasst, 2);
    EXPECT_EQ(fk(11), 4);
    EXPECT_EQ(fk(12), 2);
    EXPECT_EQ(fk(10), 4);
    EXPECT_EQ(msgs_.texts(), QStringList{"Verarbeitungshinweis:\r\n\r\nDie Fehlerklasse wurde (bei 2 Objekten) angepasst!"});
    ASSERT_EQ(dm().GlFehlerliste.size(), 3);
    EXPECT_TRUE(dm().GlFehlerliste[0].endsWith("  Update ObjektNr: [11] FK von [1] auf [4]    (T11)"));
    // The playground comes last, as its class is derived from the objects' new ones.
    EXPECT_TRUE(dm().GlFehlerliste[2].endsWith("  Update ObjektNr: [10] FK von [1] auf [4]    (T10)"));
}

// Nothing to change, the common case: two reads, no transaction and no lock; a change found goes the
// locked way and is written.
TEST_F(RollUpRuns, NothingToChangeReadsWithoutTransactionOrLock) {
    // This first run brings the stored classes up to date, so that the traced one finds nothing to
    // do.
    Check_ObjektStatus_1(dm(), false, "VAKO010", "VAKO020", 10, false, kHeute);
    QStringList sql;
    conn().setTrace([&sql](const QString& s, const QVariantList&) { sql << s; });
    ObjektStatusErgebnis erg = Check_ObjektStatus_1(dm(), false, "VAKO010", "VAKO020", 10, false, kHeute);
    EXPECT_TRUE(erg.ok);
    EXPECT_EQ(erg.platz, 10);
    EXPECT_EQ(sql.size(), 2) << sql.join("\n").toStdString();
    for (const QString& s : sql) {
        EXPECT_FALSE(s.contains(" FOR ")) << s.toStdString();
        EXPECT_FALSE(s.startsWith("BEGIN")) << s.toStdString();
    }
    // Class 5 lifts object 12 from 2 and the playground from 4. The insert itself is traced as
    // well, so the list is cleared before the run.
    befund(12, 5, tageZurueck(1));
    sql.clear();
    erg = Check_ObjektStatus_1(dm(), false, "VAKO010", "VAKO020", 10, false, kHeute);
    // Tracing ends before fk() is called, which keeps its reads out of the list.
    conn().setTrace({});
    EXPECT_EQ(erg.objekteAngepasst, 1);
    EXPECT_EQ(fk(12), 5);
    EXPECT_EQ(fk(10), 5);
    EXPECT_TRUE(sql.first().startsWith("SELECT")) << "read before the transaction";
    EXPECT_TRUE(sql.contains("COMMIT"));
}

// The findings are not applied in this mode. The playground takes the highest stored class, max(1,
// 0) = 1, which it already has, so nothing is written or shown.
TEST_F(RollUpRuns, PlaygroundOnlyLeavesObjectsAndShowsNoBox) {
    const ObjektStatusErgebnis erg = Check_ObjektStatus_1(dm(), true, "VAKO010", "VAKO020", 10, false, kHeute);
    EXPECT_TRUE(erg.ok);
    EXPECT_EQ(fk(11), 1);
    EXPECT_EQ(fk(10), 1);
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

TEST_F(RollUpRuns, FailingQueryLeavesStoredClassesAndIsReported) {
    // a known table name that this database does not hold
    const ObjektStatusErgebnis erg = Check_ObjektStatus_1(dm(), false, "VAKO010", "VAKO020_99", 10, false, kHeute);
    EXPECT_FALSE(erg.ok);
    EXPECT_EQ(fk(11), 1);
    EXPECT_EQ(fk(12), 0);
    EXPECT_EQ(fk(10), 1);
    // The message carries the number the call was given, here the playground.
    EXPECT_EQ(msgs_.texts(), QStringList{"Schreib-Fehler <WRKorr_020>:\r\n\r\nDie Bewertung für das Objekt mit der LfdNr: 10\r\n"
                                         "kann nicht korrigiert werden!"});
}

// The objects' updates share a transaction with the playground's, so its failure takes them back
// too. The message names object 11, the number passed in.
TEST_F(RollUpRuns, FailingUpdateChangesNothing) {
    // the playground's update fails after the objects' updates ran
    if (conn().engine() == db::Engine::SQLite) {
        conn().exec(testsupport::testaufbau("CREATE TRIGGER nein BEFORE UPDATE ON VAKO010 WHEN NEW.LfdNr=10 BEGIN SELECT RAISE(ABORT,'nein'); END"));
    } else {
        conn().exec(testsupport::testaufbau("CREATE FUNCTION nein() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'nein'; END $$ LANGUAGE plpgsql"));
        conn().exec(testsupport::testaufbau("CREATE TRIGGER nein BEFORE UPDATE ON VAKO010 FOR EACH ROW WHEN (NEW.LfdNr=10) EXECUTE FUNCTION nein()"));
    }
    const ObjektStatusErgebnis erg = Check_ObjektStatus_1(dm(), false, "VAKO010", "VAKO020", 11, false, kHeute);
    EXPECT_FALSE(erg.ok);
    EXPECT_EQ(fk(11), 1);
    EXPECT_EQ(fk(12), 0);
    EXPECT_EQ(fk(10), 1);
    EXPECT_EQ(msgs_.texts(), QStringList{"Schreib-Fehler <WRKorr_020>:\r\n\r\nDie Bewertung für das Objekt mit der LfdNr: 11\r\n"
                                         "kann nicht korrigiert werden!"});
}

// An unknown number is no failure: ok stays true and platz is 0.
TEST_F(RollUpRuns, MissingRowDoesNothing) {
    const ObjektStatusErgebnis erg = Check_ObjektStatus_1(dm(), false, "VAKO010", "VAKO020", 99, false, kHeute);
    EXPECT_TRUE(erg.ok);
    EXPECT_EQ(erg.platz, 0);
    EXPECT_EQ(fk(11), 1);
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

TEST_F(RollUpRuns, WholeCustomerInOneRun) {
    testsupport::zeilenDa(conn(), "VAKO001", {7});
    // Must run before playgrounds 20 and 30 are added: without a WHERE clause it would move
    // playground 30 to customer 7 as well.
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=?", {7});
    platz(20, {{"LfdNr_VAKO001", 7}, {"Fehlerklasse", 0}});
    objekt(21, 20, {{"LfdNr_VAKO001", 7}});
    befund(21, 6, tageZurueck(1));
    platz(30, {{"LfdNr_VAKO001", 8}});   // another customer
    objekt(31, 30, {{"LfdNr_VAKO001", 8}});
    befund(31, 6, tageZurueck(1));

    const ObjektStatusErgebnis erg = Check_ObjektStatus_Kunde(dm(), false, "VAKO010", "VAKO020", 7, false, kHeute);
    EXPECT_TRUE(erg.ok);
    // Objects 11, 12 and 21 change, as do playgrounds 10 (1 to 4) and 20 (0 to 6).
    EXPECT_EQ(erg.objekteAngepasst, 3);
    EXPECT_EQ(erg.plaetzeAngepasst, 2);
    EXPECT_EQ(fk(10), 4);
    EXPECT_EQ(fk(20), 6);
    // Object 31 has a class 6 finding but belongs to customer 8, so its class stays NULL.
    EXPECT_EQ(fk(31), std::nullopt);
    // One message covers the whole run, not one per playground.
    EXPECT_EQ(msgs_.texts().size(), 1);
}

// The number after Max or Min is an exclusive upper limit and may be left out; an invalid date
// lifts the age limit. With no matching row the result is 0.
TEST_F(RollUpRuns, MaxAndMinQueries) {
    befund(11, 6, tageZurueck(2000));
    befund(11, 7, tageZurueck(1), {{"AtrNrS", "2024-00007"}});
    conn().execute("INSERT INTO VAKO020 (LfdNr, LfdNr_VAKO010, Prf_Datum) VALUES (?,?,?)", {99, 11, tageZurueck(1)});
    // Class 6 is 2000 days old and class 7 is not below the limit, which leaves 4.
    EXPECT_EQ(SQL_MaxFK_020(dm(), "VAKO020", MinMax::Max, 7, 11, "", Fehlerklasse_Ab(kHeute)), 4);
    EXPECT_EQ(SQL_MaxFK_020(dm(), "VAKO020", MinMax::Max, 8, 11, "", QDate()), 7);
    EXPECT_EQ(SQL_MaxFK_020(dm(), "VAKO020", MinMax::Max, {}, 11, "2024-00007", QDate()), 7);
    EXPECT_EQ(SQL_MaxFK_020(dm(), "VAKO020", MinMax::Min, 5, 11, "", QDate()), 4);   // the finding without a class passes
    EXPECT_EQ(SQL_MaxFK_020(dm(), "VAKO020", MinMax::Max, 7, 12345, "", QDate()), 0);
    // The query function lets the database error through, unlike Check_ObjektStatus_1, which turns
    // it into a message and ok = false.
    EXPECT_THROW(SQL_MaxFK_020(dm(), "VAKO020_99", MinMax::Max, 7, 11, "", QDate()), db::DbError);

    objekt(13, 10, {{"Fehlerklasse", 6}, {"Dauer_Entf", 9}});
    objekt(14, 10, {{"Fehlerklasse", 8}});
    // Object 13 is left out as removed and 14 for its class 8, so the highest is the 1 of object
    // 11. Without a limit 14 counts, but 13 still does not.
    EXPECT_EQ(SQL_MaxFK_010(dm(), "VAKO010", MinMax::Max, 7, 10), 1);
    EXPECT_EQ(SQL_MaxFK_010(dm(), "VAKO010", MinMax::Max, {}, 10), 8);
    EXPECT_EQ(SQL_MaxFK_010(dm(), "VAKO010", MinMax::Min, {}, 10), 0);

    conn().execute(testsupport::testaufbau("INSERT INTO VAKO040 (LfdNr, LfdNr_VAKO010, LfdNr_VAKO020, ErgOrdNr) VALUES (1,11,1,3),(2,11,2,5),(3,12,2,9)"));
    EXPECT_EQ(SQL_MaxFK_040(dm(), "VAKO040", MinMax::Max, "ErgOrdNr", 11, 0), 5);
    // Object and finding narrow the search together, and 0 in either place means no restriction by
    // it.
    EXPECT_EQ(SQL_MaxFK_040(dm(), "VAKO040", MinMax::Max, "ErgOrdNr", 11, 1), 3);
    EXPECT_EQ(SQL_MaxFK_040(dm(), "VAKO040", MinMax::Max, "ErgOrdNr", 0, 0), 9);   // the whole table
    EXPECT_EQ(SQL_MaxFK_040(dm(), "VAKO040", MinMax::Max, "ErgOrdNr", 77, 0), 0);
}

} // namespace
