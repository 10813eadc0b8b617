/*
 * Runs Versorg_VAKO017 on a test database and checks the inspection rows it writes to VAKO017 from
 * the objects in VAKO010. The tests seed objects with object() or mitGenannten, call the function
 * on dm(), and read the table back through rows() or direct queries. The values SetUp puts into
 * the data module come back in the written rows. Messages raised on the way are collected in
 * msgs_, so a run can be checked for silence as well as for its error text.
 */
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_CreateDB.h"
#include "core/Versorg_VAKO017.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

using namespace core;

class InspectionKinds : public testsupport::VakoDbTest {
protected:
    // Three different values, so that a mix-up of the columns shows: 3 must arrive in Mandant, 7
    // in APZ_Nr and 12 in ErstKenn.
    void SetUp() override {
        VakoDbTest::SetUp();
        dm().GlMandant = "3";
        dm().GlWSNr = "7";
        dm().GlNKz = "12";
    }
    // Takes the record by value and adds the key fields, so a test states just the intervals it
    // cares about. Art 2 is the kind the function picks up.
    void object(int lfdNr, Record intervals, int art = 2) {
        intervals.set("LfdNr", lfdNr);
        intervals.set("LfdNr_VAKO001", 17);
        intervals.set("ObjektArt", art);
        intervals.set("TreeTitle", QString("Objekt %1").arg(lfdNr));
        testsupport::mitGenannten(conn(), "VAKO010", intervals);
    }
    // Sorted by number: in a table that started empty, r[i] is the row numbered i + 1.
    db::Rows rows() { return conn().select("SELECT * FROM VAKO017 ORDER BY LfdNr"); }
    platform::ScriptedMessages msgs_;
};

TEST_F(InspectionKinds, OneRowPerWantedKindInKindOrder) {
    const QDateTime hu(QDate(2024, 3, 5), QTime(10, 0));
    // Objects go in as 5, 3, 4, so the expected order 3, 5 can't come from the order of insertion.
    object(5, {{"PrfAbstand_HU", 12}, {"PrfEinheit_HU", "Monat"}, {"LetztDatumHU", hu}, {"LetztStatusHU", 2},
               {"PrfAbstand_RK", 1}, {"PrfEinheit_RK", "Woche"}, {"HygieneKontr", 0}});
    // An interval of 0 drops its kind: this object yields QU and HYG but no HU.
    object(3, {{"PrfAbstand_QU", 3}, {"PrfEinheit_QU", "Monat"}, {"HygieneKontr", 1}, {"PrfAbstand_HU", 0}});
    object(4, {{"PrfAbstand_HU", 0}, {"PrfAbstand_QU", 0}, {"PrfAbstand_RK", 0}});
    object(6, {{"PrfAbstand_HU", 12}}, 9);   // not an object of a playground

    // The result counts objects, not rows: 3, 4 and 5 are of art 2, and 4 counts although its zero
    // intervals yield no row. Four rows come from the other two.
    EXPECT_EQ(Versorg_VAKO017(dm()), 3);
    const db::Rows r = rows();
    ASSERT_EQ(r.size(), 4);
    struct Expected {
        int object;
        const char* kz;
        const char* art;
        const char* bemerkung;
    };
    const Expected expected[] = {{3, "QU", "Quartals-Untersuchung", "Operative Kontrolle"},
                                 {3, "HYG", "Hygiene-Kontrolle", "Hygiene-Kontrolle"},
                                 {5, "HU", "Haupt-Untersuchung", "Operative Kontrolle"},
                                 {5, "RK", "Routine-Kontrolle", "Sicht-Kontrolle"}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r[i].toInt("LfdNr"), i + 1);
        EXPECT_EQ(r[i].toInt("LfdNr_VAKO010"), expected[i].object);
        EXPECT_EQ(r[i].str("PruefArtKZ"), expected[i].kz);
        EXPECT_EQ(r[i].str("PruefArt"), expected[i].art);
        EXPECT_EQ(r[i].str("Bemerkung"), expected[i].bemerkung);
        EXPECT_EQ(r[i].toInt("LfdNr_VAKO001"), 17);
        EXPECT_EQ(r[i].str("TreeTitle"), QString("Objekt %1").arg(expected[i].object));
        EXPECT_EQ(r[i].toInt("Mandant"), 3);
        EXPECT_EQ(r[i].toInt("APZ_Nr"), 7);
        EXPECT_EQ(r[i].str("ErstKenn"), "12");
        EXPECT_TRUE(r[i].dateTime("ErstDat").isValid());
    }
    EXPECT_EQ(r[2].toInt("PruefAbstand"), 12);
    EXPECT_EQ(r[2].str("Einheit"), "Monat");
    EXPECT_EQ(r[2].dateTime("LetztPrf"), hu);
    EXPECT_EQ(r[2].toInt("LetztStatus"), 2);
    EXPECT_EQ(r[3].str("Einheit"), "Woche");
    // the hygiene row takes no interval and no last inspection
    EXPECT_TRUE(r[1].isNull("PruefAbstand"));
    EXPECT_TRUE(r[1].isNull("Einheit"));
    EXPECT_TRUE(r[1].isNull("LetztPrf"));
    // The fallback of -1 tells a stored 0 from a missing value.
    EXPECT_EQ(r[1].toInt("LetztStatus", -1), 0);
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(InspectionKinds, NoObjectsLeaveTheTableEmpty) {
    EXPECT_EQ(Versorg_VAKO017(dm()), 0);
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(InspectionKinds, NumbersFollowTheRowsAlreadyThere) {
    // Row 40 belongs to Mandant 1 while the run is for Mandant 3: numbering goes on from the
    // highest number of the whole table, hence 41.
    testsupport::mitGenannten(conn(), "VAKO017", Record{{"LfdNr", 40}, {"Mandant", 1}});
    object(1, {{"PrfAbstand_RK", 1}});
    EXPECT_EQ(Versorg_VAKO017(dm()), 1);
    EXPECT_EQ(conn().scalar("SELECT LfdNr FROM VAKO017 WHERE LfdNr_VAKO010=?", {1}).toInt(), 41);
}

TEST_F(InspectionKinds, AFailingWriteShowsTheErrorAndWritesNothing) {
    object(1, {{"PrfAbstand_RK", 1}});
    // With the table gone the write must fail after the objects were read. The caller then gets 0,
    // one message, and a connection with no transaction left open.
    conn().exec("DROP TABLE VAKO017");
    EXPECT_EQ(Versorg_VAKO017(dm()), 0);
    EXPECT_EQ(msgs_.texts(), QStringList{kFehlerSchreibenVAKO017});
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(InspectionKinds, TenantModeFillsTheCustomersOwnTable) {
    dm().GlMandSys = 1;
    dm().GlLfdNr001 = 17;
    // The customer's number 17 becomes the suffix of both table names; source and target must
    // exist before the run.
    ASSERT_TRUE(Create_Table(dm(), "VAKO010_17"));
    ASSERT_TRUE(Create_Table(dm(), "VAKO017_17"));
    object(1, {{"PrfAbstand_HU", 12}});   // another customer's objects stay out
    testsupport::mitGenannten(conn(), "VAKO010_17", Record{{"LfdNr", 2}, {"ObjektArt", 2}, {"PrfAbstand_QU", 3}});
    EXPECT_EQ(Versorg_VAKO017(dm()), 1);
    EXPECT_EQ(conn().scalar("SELECT PruefArtKZ FROM VAKO017_17 WHERE LfdNr_VAKO010=?", {2}).toString(), "QU");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO017_17").toInt(), 1);
    EXPECT_TRUE(rows().isEmpty());
}
