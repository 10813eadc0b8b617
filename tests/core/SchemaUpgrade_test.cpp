/*
 * Exercises the path that brings a database up to the current schema, against real tables on
 * PostgreSQL or SQLite. One fixture builds tables with columns left out and a narrower password
 * column, then runs ensureSchema or the single-table checks and compares their reports with what
 * the catalog and the rows show. The other fixture only fills in connection settings and lets
 * VAKO_DBConnect open, upgrade or refuse a database itself. In the first fixture the data module
 * owns the connection from set-up to tear-down, so its tests reach it through conn(). A second run
 * that reports no change is the recurring proof that an upgrade was complete.
 */
#include "core/DataModule.h"
#include "core/Vako_CreateDB.h"
#include "core/Vako_Tables.h"
#include "core/Vako_Upgrade.h"
#include "core/ZDM01.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <algorithm>

using namespace core;

namespace {

bool containsCI(const QStringList& list, const QString& item) { return list.contains(item, Qt::CaseInsensitive); }

// A table as an older program version made it: without some columns, a narrower password column.
db::TableDef older(const QString& name, const QStringList& without) {
    // Works on a copy, so the registered definition stays whole for ensureSchema to compare
    // against. The name must be a registered one, because the pointer is dereferenced unchecked.
    db::TableDef def = *vakoTable(name);
    def.columns.removeIf([&](const db::ColumnDef& c) { return without.contains(c.name, Qt::CaseInsensitive); });
    for (db::ColumnDef& c : def.columns)
        if (c.name == "Kennwort") c.length = 50;
    // an index on a missing column came with that column; the findings had theirs on object and date
    def.indexes.removeIf([&](const db::IndexDef& i) {
        // One missing column is enough to drop the whole index, since an index cannot be created
        // on a column the table lacks.
        return std::any_of(i.columns.begin(), i.columns.end(), [&](const QString& c) { return without.contains(c, Qt::CaseInsensitive); });
    });
    // Leaving out Letzt_FK has just removed the three-column index, so the two-column one is put
    // in its place. This comparison is case-sensitive, unlike the filters above: the caller must
    // spell Letzt_FK exactly so.
    if (name == "VAKO020" && without.contains("Letzt_FK"))
        def.indexes << db::IndexDef{{"LfdNr_VAKO010", "Prf_Datum"}, false, "lfdnr_vako010_prf_datum"};
    return def;
}

} // namespace

// A database made by an older version, completed at the next connection.
class OlderDatabase : public testsupport::DbTest {
protected:
    void SetUp() override {
        DbTest::SetUp();
        // From here until TearDown db_ is empty and dm_ owns the connection; the code under test
        // takes the data module, not a bare connection.
        dm_.connection = std::move(db_);
        registerVakoTables();
        const QHash<QString, QStringList> missing{
            {"VAKO005", {"Menu"}},
            {"VAKO010", {"ObjektKat", "Ort_OT", "HWartEmpf", "Fehlerklasse"}},
            {"VAKO011", {"Zuordnung1"}},
            {"VAKO020", {"Letzt_Dat", "Letzt_FK"}},
            {"VAKO061", {"EBelegDat", "EBelegNr", "EBelegErl"}},
        };
        db::Transaction t(conn());
        for (const db::TableDef& def : vakoTables()) {
            // Tables made on demand are left out as they would be in a normal database. VAKO017
            // and VAKO091 are left out on purpose, so that ensureSchema has exactly two tables to
            // create.
            if (isOnDemandOnly(def.name) || def.name == "VAKO017" || def.name == "VAKO091") continue;
            // For a table not listed in missing, value() gives an empty list, and the table gets
            // all its columns.
            db::createTable(conn(), older(def.name, missing.value(def.name)), def.name);
        }
        // A customer's own copy of the objects table, lacking the same four columns, shows that
        // suffixed tables are upgraded along with the plain one.
        db::createTable(conn(), older("VAKO010", missing.value("VAKO010")), "VAKO010_5");
        t.commit();
        // a furniture row and a play object, a finding without its current class
        conn().execute("INSERT INTO VAKO010 (LfdNr, ObjektArt) VALUES (?, ?)", {1, 3});
        conn().execute("INSERT INTO VAKO010 (LfdNr, ObjektArt) VALUES (?, ?)", {2, 1});
        conn().execute("INSERT INTO VAKO010_5 (LfdNr, ObjektArt) VALUES (?, ?)", {1, 3});
        // Fehlerklasse 2 and this date are the values the upgrade has to carry into Letzt_FK and
        // Letzt_Dat.
        conn().execute("INSERT INTO VAKO020 (LfdNr, Prf_Datum, Fehlerklasse) VALUES (?, ?, ?)",
                       {1, QDateTime(QDate(2023, 5, 4), QTime(10, 0)), 2});
    }
    void TearDown() override {
        // Hands the connection back before the base class tears down, since it was taken from
        // there.
        db_ = std::move(dm_.connection);
        DbTest::TearDown();
    }
    db::Connection& conn() { return dm_.db(); }
    TDataModule01 dm_;
    platform::ScriptedMessages msgs_;
};

TEST_F(OlderDatabase, IsCompletedAndRepairedOnceAndASecondRunChangesNothing) {
    const SchemaReport first = ensureSchema(dm_);
    // Compared as a whole list, so an additional table or a different order fails too.
    EXPECT_EQ(first.createdTables, QStringList({"VAKO017", "VAKO091"}));
    for (const char* c : {"VAKO005.Menu", "VAKO010.ObjektKat", "VAKO010.Ort_OT", "VAKO010.Fehlerklasse", "VAKO020.Letzt_Dat",
                          "VAKO061.EBelegNr", "VAKO010_5.ObjektKat", "VAKO010_5.HWartEmpf", "VAKO011.Zuordnung1"})
        EXPECT_TRUE(containsCI(first.addedColumns, c)) << c;
    // 1 for VAKO005, 4 for VAKO010, 1 for VAKO011, 2 for VAKO020 and 3 for VAKO061 make 11; the 4
    // of VAKO010_5 bring it to 15. A change to the missing columns in SetUp changes this number.
    EXPECT_EQ(first.addedColumns.size(), 15);
    // SQLite does not enforce a declared VARCHAR length, so there is nothing to widen and the
    // report stays empty.
    if (conn().engine() == db::Engine::PostgreSQL) EXPECT_EQ(first.widenedColumns, QStringList{"VAKO005.Kennwort"});
    else EXPECT_TRUE(first.widenedColumns.isEmpty());
    EXPECT_TRUE(first.failedIndexes.isEmpty());
    EXPECT_TRUE(msgs_.shown().empty());

    // furniture keeps its fine kind in ObjektKat and counts as a play object
    const auto rows = conn().select("SELECT LfdNr, ObjektArt, ObjektKat FROM VAKO010 ORDER BY LfdNr");
    ASSERT_EQ(rows.size(), 2);
    // The old ObjektArt 3 moves to ObjektKat and ObjektArt becomes 2; the row with ObjektArt 1
    // keeps it and gets the same 1 as its ObjektKat.
    EXPECT_EQ(rows[0].toInt("ObjektArt"), 2);
    EXPECT_EQ(rows[0].toInt("ObjektKat"), 3);
    EXPECT_EQ(rows[1].toInt("ObjektArt"), 1);
    EXPECT_EQ(rows[1].toInt("ObjektKat"), 1);
    EXPECT_EQ(conn().scalar("SELECT ObjektKat FROM VAKO010_5").toInt(), 3);
    const auto finding = conn().first("SELECT Letzt_Dat, Letzt_FK FROM VAKO020");
    EXPECT_EQ(finding->dateTime("Letzt_Dat"), QDateTime(QDate(2023, 5, 4), QTime(10, 0)));
    EXPECT_EQ(finding->toInt("Letzt_FK"), 2);
    // 128 characters do not fit the old width of 50, so on PostgreSQL the insert succeeds only if
    // the column was really widened.
    const QString digest(128, QChar('$'));
    conn().execute("INSERT INTO VAKO005 (LfdNr, Kennwort) VALUES (?, ?)", {1, digest});
    EXPECT_EQ(conn().scalar("SELECT Kennwort FROM VAKO005").toString(), digest);

    const SchemaReport second = ensureSchema(dm_);
    // Had the repair run again, or an index been rebuilt at each connection, changed() would be
    // true; the lists name the culprit.
    EXPECT_FALSE(second.changed()) << second.addedColumns.join(",").toStdString() << second.createdIndexes.join(",").toStdString();
}

// The roll-up reads a finding's class from the index: an older database gets the column, then the
// wider index in place of the old one.
TEST_F(OlderDatabase, FindingsIndexGainsTheClassAfterItsColumn) {
    // Makes sure the old index is there at first; otherwise its absence at the end would prove
    // nothing.
    ASSERT_TRUE(db::readCatalog(conn()).hasIndex("ix_vako020_lfdnr_vako010_prf_datum"));
    const SchemaReport rep = ensureSchema(dm_);
    EXPECT_TRUE(containsCI(rep.addedColumns, "VAKO020.Letzt_FK"));
    EXPECT_TRUE(containsCI(rep.createdIndexes, "ix_vako020_lfdnr_vako010_prf_datum_letzt_fk"));
    const db::Catalog cat = db::readCatalog(conn());
    EXPECT_TRUE(cat.hasIndex("ix_vako020_lfdnr_vako010_prf_datum_letzt_fk"));
    // The wider index begins with the same two columns, so it also serves the look-ups the old one
    // served.
    EXPECT_FALSE(cat.hasIndex("ix_vako020_lfdnr_vako010_prf_datum"));
    EXPECT_TRUE(rep.failedIndexes.isEmpty());
}

// An order's content holds one object once: an older database whose order holds one twice keeps both rows
// and its plain index on the order number and is still upgraded; once one of them goes, the next
// connection makes the key.
TEST_F(OlderDatabase, ContentKeyWaitsForDuplicateRowsAndTakesOverTheOrderIndex) {
    const QString key = "ux_vako051_atrnrs_lfdnr_vako010_lfdnr_vako001";
    // The unique key has to go before the two equal rows can be inserted.
    conn().exec("DROP INDEX " + key);
    conn().exec("CREATE INDEX ix_vako051_atrnrs ON VAKO051 (AtrNrS)");
    testsupport::zeilenDa(conn(), "VAKO010", {7});   // the object and customer the order's rows name
    testsupport::zeilenDa(conn(), "VAKO001", {3});
    testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2024-00001");   // the order they name by its number
    for (int lfdNr : {1, 2})
        conn().execute("INSERT INTO VAKO051 (LfdNr, AtrNrS, LfdNr_VAKO010, LfdNr_VAKO001) VALUES (?, ?, ?, ?)", {lfdNr, "2024-00001", 7, 3});
    const SchemaReport erste = ensureSchema(dm_);
    // A unique index cannot be built over duplicates. The failure is reported by name instead of
    // ending the upgrade, and no row is deleted to make it fit.
    EXPECT_EQ(erste.failedIndexes, QStringList{key});
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO051").toInt(), 2);
    EXPECT_TRUE(db::readCatalog(conn()).hasIndex("ix_vako051_atrnrs")) << "the old index still serves";

    conn().execute("DELETE FROM VAKO051 WHERE LfdNr=?", {2});
    const SchemaReport zweite = ensureSchema(dm_);
    EXPECT_TRUE(containsCI(zweite.createdIndexes, key));
    EXPECT_TRUE(zweite.failedIndexes.isEmpty());
    const db::Catalog cat = db::readCatalog(conn());
    EXPECT_TRUE(cat.hasIndex(key));
    EXPECT_FALSE(cat.hasIndex("ix_vako051_atrnrs"));
    // LfdNr 3 is new, so what collides is the order, object and customer together: the key is
    // enforced, not just listed.
    EXPECT_THROW(conn().execute("INSERT INTO VAKO051 (LfdNr, AtrNrS, LfdNr_VAKO010, LfdNr_VAKO001) VALUES (?, ?, ?, ?)",
                                {3, "2024-00001", 7, 3}),
                 db::DbError);
}

// Lists and checks filter on these link and date columns; a database from before gets their indexes,
// a customer's own tables too.
TEST_F(OlderDatabase, LinkAndDateColumnsGainTheirIndexes) {
    // Nothing is left out here, so the suffixed table starts with all its indexes, named after
    // VAKO015_5.
    db::createTable(conn(), older("VAKO015", {}), "VAKO015_5");
    const QStringList added{"ix_vako015_lfdnr_vako010_a", "ix_vako015_belegdat", "ix_vako041_lfdnr_vako010",
                            "ix_vako040_lfdnr_vako010_a", "ix_vako040_lfdnr_vako001_a", "ix_vako051_gruppe_vako010",
                            "ix_vako011_lfdnr_vako061", "ix_vako010_objektklassenid",
                            "ix_vako015_5_lfdnr_vako010_a", "ix_vako015_5_belegdat"};
    // DROP INDEX without IF EXISTS is an error for an unknown name, so each index must have
    // existed under exactly this name.
    for (const QString& i : added) conn().exec("DROP INDEX " + i);
    ASSERT_FALSE(db::readCatalog(conn()).hasIndex("ix_vako015_belegdat"));
    const SchemaReport rep = ensureSchema(dm_);
    const db::Catalog cat = db::readCatalog(conn());
    for (const QString& i : added) {
        EXPECT_TRUE(containsCI(rep.createdIndexes, i)) << i.toStdString();
        EXPECT_TRUE(cat.hasIndex(i)) << i.toStdString();
    }
    EXPECT_TRUE(rep.failedIndexes.isEmpty());
    EXPECT_FALSE(ensureSchema(dm_).changed());
}

TEST_F(OlderDatabase, UpgradeStepOfOneTable) {
    // The step for another table leaves VAKO010 alone, as the next line shows. Check_DB also
    // returns false below where it adds columns; in this suite it returns true when it has created
    // a table.
    EXPECT_FALSE(Check_DB(dm_, "VAKO007"));
    EXPECT_FALSE(conn().columnExists("VAKO010", "ObjektKat"));
    // the step of the objects table, whatever the suffix of the name it is given
    EXPECT_FALSE(Check_DB(dm_, "VAKO010_12"));
    EXPECT_TRUE(conn().columnExists("VAKO010", "ObjektKat"));
    EXPECT_TRUE(conn().columnExists("VAKO010", "HWartEmpf"));
    EXPECT_FALSE(conn().columnExists("VAKO010", "Fehlerklasse")) << "not a column of the step";
    // The step converts the data as well: row 1 was stored with ObjektArt 3.
    EXPECT_EQ(conn().scalar("SELECT ObjektArt FROM VAKO010 WHERE LfdNr=1").toInt(), 2);
    EXPECT_FALSE(Check_DB(dm_, "VAKO020"));
    EXPECT_EQ(conn().scalar("SELECT Letzt_FK FROM VAKO020").toInt(), 2);
    EXPECT_FALSE(Check_DB(dm_, "VAKO061"));
    EXPECT_TRUE(conn().columnExists("VAKO061", "EBelegErl"));
    EXPECT_FALSE(Check_DB(dm_, "VAKO011"));
    EXPECT_TRUE(conn().columnExists("VAKO011", "Zuordnung1"));
    EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
}

TEST_F(OlderDatabase, CodeListAbbreviationIsWidenedWhereTheEngineKeepsWidths) {
    // Narrows the column to 20 so that the 30 characters below fit only after Check_DB has widened
    // it.
    if (conn().engine() == db::Engine::PostgreSQL) conn().exec("ALTER TABLE VAKO058 ALTER COLUMN Abk TYPE VARCHAR(20)");
    Check_DB(dm_, "VAKO058");
    const QString abk(30, QChar('A'));
    conn().execute("INSERT INTO VAKO058 (LfdNr, Abk) VALUES (?, ?)", {1, abk});
    EXPECT_EQ(conn().scalar("SELECT Abk FROM VAKO058").toString(), abk);
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(OlderDatabase, TablesMadeOnDemand) {
    // Only the last argument differs between these two calls: with false the missing table is not
    // made and no message appears, with true it is made and announced.
    EXPECT_FALSE(Check_Tab_Exisitenz(dm_, "VAKO091", true, false));
    EXPECT_TRUE(Check_Tab_Exisitenz(dm_, "VAKO091", true, true));
    EXPECT_EQ(msgs_.texts(), QStringList{"HINWEIS:\r\n\r\nDie Datenbank wurde für die Dokumentenverwaltung erweitert: >VAKO091<"});
    msgs_.clear();
    conn().exec("DROP TABLE VAKO006");
    EXPECT_FALSE(Check_Tab_Exisitenz(dm_, "VAKO006", true, true)) << "no creation routine";
    EXPECT_TRUE(msgs_.shown().empty());

    // VAKO017 is filled from the objects' intervals as soon as it is made
    conn().execute("UPDATE VAKO010 SET PrfAbstand_HU=?, PrfEinheit_HU=? WHERE LfdNr=?", {12, "Monat", 2});
    // The interval had to be stored first, because the rows are derived while the table is being
    // created; object 2 with 12 Monat yields one row.
    EXPECT_TRUE(Check_Tab_Exisitenz(dm_, "VAKO017", true, true));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO017 WHERE LfdNr_VAKO010=?", {2}).toInt(), 1);

    // tenant mode: the active customer's table is the one looked for and made
    dm_.GlMandSys = 1;
    dm_.GlLfdNr001 = 5;
    EXPECT_TRUE(Check_Tab_Exisitenz(dm_, "VAKO019", true, true));
    EXPECT_TRUE(conn().tableExists("VAKO019_5"));
    // True because VAKO018_5 was just created; the repeated call finds it and returns false.
    EXPECT_TRUE(Check_DB(dm_, "VAKO018"));
    EXPECT_TRUE(conn().tableExists("VAKO018_5"));
    EXPECT_FALSE(Check_DB(dm_, "VAKO018"));
}

TEST_F(OlderDatabase, DatabasesByName) {
    const QString other = uniqueName("VAKO");
    // 1 stands for a database that was created, 0 for one already there and 9 for a name that is
    // not accepted.
    EXPECT_EQ(CREATE_DB(dm_, other), 1);
    EXPECT_EQ(CREATE_DB(dm_, other), 0);
    EXPECT_EQ(CREATE_DB(dm_, "1; DROP"), 9);
}

// Connecting brings the database up to date before anything reads it.
class Connect : public testsupport::DbTest {
protected:
    // Unlike the other fixture, this leaves db_ where it is and opens nothing through dm_;
    // VAKO_DBConnect has to build its connection from these settings alone.
    void SetUp() override {
        DbTest::SetUp();
        dm_.paths.sIniFileName = dir_.path() + "/vako.ini";
        platform::writeIniValue(dm_.paths.sIniFileName, "Directories", "Table", dir_.path());
        const db::ConnectionParams p = testsupport::testParams(dir_.path(), dbName_);
        dm_.DBDriver = p.engine == db::Engine::PostgreSQL ? "PSQL" : "SQLITE";
        // Host, port and maintenance database travel in one string, in the form
        // host:port/database.
        dm_.DBServer = QString("%1:%2/%3").arg(p.host).arg(p.port).arg(p.pgDatabase);
        dm_.DBUser = p.user;
        dm_.DbPassword = p.password;
    }
    TDataModule01 dm_;
};

TEST_F(Connect, EmptyDatabaseGetsTheWholeSchemaAtItsFirstConnection) {
    const QString name = uniqueName("VAKO");
    QString err;
    ASSERT_TRUE(VAKO_DBConnect(dm_, name, &err)) << err.toStdString();
    EXPECT_TRUE(dm_.db().tableExists("VAKO001"));
    EXPECT_TRUE(dm_.db().tableExists("VAKO065"));
    EXPECT_FALSE(ensureSchema(dm_).changed());
    // dm_ is destroyed only after TearDown has run, so the connection is closed here, ahead of the
    // base class's clean-up.
    dm_.connection.reset();
}

TEST_F(Connect, DatabaseThatCannotBeUpgradedRefusesTheConnection) {
    const QString name = uniqueName("VAKO");
    {
        // The inner block closes this connection before VAKO_DBConnect opens its own.
        db::Connection c(testsupport::testParams(dir_.path(), name));
        ASSERT_TRUE(c.open());
        // Tables and views share one set of names, so creating the table VAKO002 must fail.
        c.exec("CREATE VIEW VAKO002 AS SELECT 1 AS LfdNr");   // stands where a table must go
    }
    QString err;
    EXPECT_FALSE(VAKO_DBConnect(dm_, name, &err));
    EXPECT_TRUE(err.startsWith("Die Datenbank >" + name + "< konnte nicht auf den Stand dieser Programmversion gebracht werden:")) << err.toStdString();
    EXPECT_FALSE(dm_.connection);
    // A separate connection sees only what was committed, so the missing VAKO001 shows that no
    // half-built schema stayed behind.
    db::Connection c(testsupport::testParams(dir_.path(), name));
    ASSERT_TRUE(c.open());
    EXPECT_FALSE(c.tableExists("VAKO001")) << "rolled back";
}
