/*
 * Follows a table definition from column text to the engine and back: parseColumns reads the text,
 * createTable builds the table and its indexes, and readCatalog reports what the database then
 * holds. completeTable compares a newer definition with such a catalog and adds what an older
 * table lacks, so the tests read the catalog anew before each call. The tests run on SQLite or
 * PostgreSQL, and expectations branch where the two differ.
 */
#include "db/Resolver.h"
#include "db/Schema.h"
#include "support/TestDb.h"

#include <stdexcept>

using namespace db;

namespace {

// `cols` must name LfdNr, Gruppe and Nr, because both indexes are built on them. For T1 the
// indexes become ux_t1, unique, and ix_t1_gruppe_nr.
TableDef demo(const QString& name, const QString& cols) {
    TableDef t;
    t.name = name;
    t.columns = parseColumns(cols);
    t.indexes = {IndexDef{{"LfdNr"}, true, {}}, IndexDef{{"Gruppe", "Nr"}, false, "gruppe_nr"}};
    return t;
}

// The tests check these columns by position and count: 8 here, 9 once an identity is appended.
const QString kCols = "LfdNr Integer, Gruppe int, Nr varchar(10), Betrag decimal(16,2), Datum Date, Zeit DateTime, Ok bit, Bild image";

} // namespace

TEST(SchemaParse, ReadsEveryTypeAndRefusesUnknownOnes) {
    const auto cols = parseColumns(kCols + ", Id identity");
    ASSERT_EQ(cols.size(), 9);
    EXPECT_EQ(cols[2].type, ColumnType::Varchar);
    EXPECT_EQ(cols[2].length, 10);
    EXPECT_EQ(cols[3].type, ColumnType::Decimal);
    EXPECT_EQ(cols[3].length, 16);
    EXPECT_EQ(cols[3].scale, 2);
    EXPECT_EQ(cols[6].type, ColumnType::Bit);
    EXPECT_EQ(cols[8].type, ColumnType::Identity);
    EXPECT_THROW(parseColumns("Nr text"), std::invalid_argument);
    EXPECT_THROW(parseColumns("Nr varchar"), std::invalid_argument);
}

// The name is ux_ or ix_, the table name in lower case, then the suffix if there is one. The
// prefix matters because both engines refuse an index named like a table in the same schema.
TEST(SchemaParse, IndexNamesDifferFromTableNames) {
    const IndexDef ux{{"LfdNr"}, true, {}}, ix{{"Gruppe"}, false, "gruppe"};
    EXPECT_EQ(indexName(ux, "VAKO010"), "ux_vako010");
    EXPECT_EQ(indexName(ux, "VAKO010_17"), "ux_vako010_17");
    EXPECT_EQ(indexName(ix, "VAKO010_17"), "ix_vako010_17_gruppe");
}

class Schema : public testsupport::DbTest {};

TEST_F(Schema, CreatesTableWithMappedTypesAndIndexes) {
    createTable(conn(), demo("T1", kCols), "T1");
    const Catalog cat = readCatalog(conn());
    // Lookups ignore case: T1 is found as t1, Nr as nr.
    const CatalogTable* t = cat.table("t1");
    ASSERT_TRUE(t);
    ASSERT_EQ(t->columns.size(), 8);
    const bool pg = conn().engine() == Engine::PostgreSQL;
    EXPECT_EQ(t->column("nr")->length, 10);
    EXPECT_EQ(t->column("Betrag")->type, "NUMERIC(16,2)");
    EXPECT_EQ(t->column("Zeit")->type, pg ? "TIMESTAMP WITHOUT TIME ZONE" : "TIMESTAMP");
    EXPECT_EQ(t->column("Ok")->type, "SMALLINT");
    EXPECT_EQ(t->column("Bild")->type, pg ? "BYTEA" : "BLOB");
    EXPECT_TRUE(cat.hasIndex("ux_t1"));
    EXPECT_TRUE(cat.hasIndex("IX_T1_GRUPPE_NR"));

    conn().execute("INSERT INTO T1 (LfdNr, Nr) VALUES (?, ?)", {1, "a"});
    // Only LfdNr repeats, so it is the unique index that refuses this row.
    EXPECT_THROW(conn().execute("INSERT INTO T1 (LfdNr, Nr) VALUES (?, ?)", {1, "b"}), DbError) << "unique LfdNr";
}

TEST_F(Schema, SameIndexNamesInAnotherDatabase) {
    // The first T1 already owns ux_t1 here, so the second one proves that index names are separate
    // per database.
    createTable(conn(), demo("T1", kCols), "T1");
    Resolver::registerTables({"T1"});
    Resolver r(conn());
    const QString other = uniqueName("X");
    r.createDatabase(other);
    const QString q = r.inDatabase(other, "T1");
    createTable(conn(), demo("T1", kCols), q);
    const Catalog cat = readCatalog(conn(), other);
    ASSERT_TRUE(cat.table("T1"));
    EXPECT_TRUE(cat.hasIndex("ux_t1"));
    EXPECT_EQ(cat.tables.size(), 1);
}

TEST_F(Schema, CompletesAnOlderTableOnceAndOnlyOnce) {
    createTable(conn(), demo("T2", "LfdNr Integer, Gruppe Integer, Nr varchar(5)"), "T2");
    // ux_t2 stays, so only the dropped index may be reported as created.
    conn().exec("DROP INDEX ix_t2_gruppe_nr");
    conn().execute("INSERT INTO T2 (LfdNr, Nr) VALUES (?, ?)", {1, "abc"});

    const TableDef now = demo("T2", "LfdNr Integer, Gruppe Integer, Nr varchar(30), Neu Date, Bild image");
    const TableChanges first = completeTable(conn(), now, "T2", readCatalog(conn()));
    EXPECT_EQ(first.addedColumns, QStringList({"Neu", "Bild"}));
    EXPECT_EQ(first.createdIndexes, QStringList{"ix_t2_gruppe_nr"});
    // SQLite does not enforce VARCHAR widths, so only PostgreSQL has something to widen
    EXPECT_EQ(first.widenedColumns.size(), conn().engine() == Engine::PostgreSQL ? 1 : 0);
    // Exactly the new width; PostgreSQL would refuse it if Nr were still varchar(5).
    const QString longText(30, QChar('x'));
    conn().execute("UPDATE T2 SET Nr=?, Neu=?", {longText, QDate(2024, 3, 5)});
    EXPECT_EQ(conn().scalar("SELECT Nr FROM T2").toString(), longText);

    const TableChanges second = completeTable(conn(), now, "T2", readCatalog(conn()));
    EXPECT_FALSE(second.changed());
}

TEST_F(Schema, RefusedUniqueIndexIsReportedAndTheRestGoesOn) {
    TableDef old = demo("T3", "LfdNr Integer, Gruppe Integer, Nr varchar(5)");
    // Without the unique index the table accepts LfdNr 7 twice, which later makes ux_t3
    // impossible.
    old.indexes.clear();
    createTable(conn(), old, "T3");
    conn().execute("INSERT INTO T3 (LfdNr) VALUES (?)", {7});
    conn().execute("INSERT INTO T3 (LfdNr) VALUES (?)", {7});
    // PostgreSQL rejects further statements in a transaction after an error, unless it is rolled
    // back to a savepoint. The second index and the commit therefore show that the refusal did not
    // spoil the open transaction.
    Transaction t(conn());
    const TableChanges ch = completeTable(conn(), demo("T3", "LfdNr Integer, Gruppe Integer, Nr varchar(5)"), "T3", readCatalog(conn()));
    EXPECT_EQ(ch.failedIndexes, QStringList{"ux_t3"});
    EXPECT_EQ(ch.createdIndexes, QStringList{"ix_t3_gruppe_nr"});
    t.commit();
    EXPECT_TRUE(readCatalog(conn()).hasIndex("ix_t3_gruppe_nr"));
}

TEST_F(Schema, IdentityNumbersRowsAndFollowsExplicitValues) {
    TableDef t;
    t.name = "T4";
    t.columns = parseColumns("Mandant Integer, LfdNr identity, Text varchar(20)");
    createTable(conn(), t, "T4");
    const qint64 first = conn().insertReturningId("INSERT INTO T4 (Text) VALUES (?)", {"a"}, "LfdNr");
    const qint64 second = conn().insertReturningId("INSERT INTO T4 (Text) VALUES (?)", {"b"}, "LfdNr");
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
    // An explicit value does not advance PostgreSQL's sequence, which would hand out 3 next; after
    // the resync numbering goes on from 40, giving 41.
    conn().execute("INSERT INTO T4 (LfdNr, Text) VALUES (?, ?)", {40, "explicit"});
    resyncIdentity(conn(), "T4", "LfdNr");
    EXPECT_EQ(conn().insertReturningId("INSERT INTO T4 (Text) VALUES (?)", {"c"}, "LfdNr"), 41);
}
