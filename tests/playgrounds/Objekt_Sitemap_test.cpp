/*
 * Tests the query and the tree behind the sitemap against a fixed set of rows. nummern runs the
 * SQL that sitemapAbfrage builds and returns the row numbers unsorted by the test, which checks
 * filters and order together; SQL_Sitemap turns a selection into nodes, roots and children. The
 * expected lists follow from the rows in SetUp, so a row added there can change several of them.
 */
#include "playgrounds/Objekt_Sitemap.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace playgrounds;
using core::Record;

namespace {

// Customer 5 of tenant 1: playground 1 (red) and playground 2 (yellow, district "Nord") with their
// objects; a playground of customer 6 and one of tenant 2.
class Sitemap : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 5);
        zeile(1, 1, 6);
        zeile(10, 1, 5);
        zeile(11, 1, 2);
        zeile(12, 1, 0);
        // Rows 13 to 17 mark the edge of being present: deleted in 2024 is gone, deleted in 1999
        // still counts, Dauer_Entf 8 and 9 are gone, 7 stays.
        zeile(13, 1, 6, {{"LoeDat", QDateTime(QDate(2024, 5, 2), QTime(10, 0))}});
        zeile(14, 1, 5, {{"LoeDat", QDateTime(QDate(1999, 12, 31), QTime(23, 0))}});
        zeile(15, 1, 6, {{"Dauer_Entf", 8}});
        zeile(16, 1, 6, {{"Dauer_Entf", 9}});
        zeile(17, 1, 6, {{"Dauer_Entf", 7}});
        zeile(18, 1, QVariant());
        zeile(2, 2, 3, {{"Ort_OT", "Nord"}});
        zeile(20, 2, 4, {{"Ort_OT", "Nord"}});
        zeile(21, 2, 6);   // red below a yellow playground
        zeile(3, 3, 6, {{"LfdNr_VAKO001", 6}});
        zeile(4, 4, 6, {{"Mandant", 2}});
    }
    // The extra fields are set last and override the defaults: row 3 ends up with customer 6 and
    // row 4 with tenant 2.
    void zeile(int lfdNr, int gruppe, const QVariant& fk, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", lfdNr == gruppe ? 1 : 2}, {"Gruppe", gruppe},
                 {"Fehlerklasse", fk}, {"TreeTitle", QString("Titel %1").arg(lfdNr)}, {"ObjektIdNr", QString("SP-%1").arg(lfdNr)}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    QList<int> nummern(const SitemapAuswahl& a) {
        const core::GridQuery q = sitemapAbfrage(dm(), a);
        QList<int> n;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) n << r.toInt("LfdNr");
        return n;
    }
};

TEST_F(Sitemap, RedAndAllListThePresentRowsOfTheClient) {
    struct Fall {
        const char* was;
        SitemapAuswahl auswahl;
        QList<int> nummern;   // in the list's order: by Gruppe, then LfdNr
    };
    // A selection left at its defaults shows red rows. Row 21 has no district, so it is missing
    // from the district cases although it is red and stands on playground 2.
    const Fall faelle[] = {
        {"red: playgrounds and objects of classes 5 and 6; deleted before 2000 counts as present; removed for good not",
         {}, {1, 10, 14, 17, 21}},
        {"all: every present row whatever its class, class 0 and none included",
         {.nurRot = false}, {1, 10, 11, 12, 14, 17, 18, 2, 20, 21}},
        {"one playground", {.akt_parent = 2, .nurRot = false}, {2, 20, 21}},
        {"one district, without regard to case", {.nurRot = false, .akt_ortsteil = "nord"}, {2, 20}},
        {"red in a district", {.akt_ortsteil = "Nord"}, {}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(nummern(f.auswahl), f.nummern) << f.was;
}

TEST_F(Sitemap, WithoutAnActiveCustomerEveryClientOfTheTenant) {
    // 0 lifts the customer filter but not the tenant: row 3 of customer 6 joins, row 4 of tenant 2
    // stays out.
    dm().GlLfdNr001 = 0;
    EXPECT_EQ(nummern({}), (QList<int>{1, 10, 14, 17, 21, 3}));
}

TEST_F(Sitemap, TreeHangsObjectsBelowTheirPlaygroundAndKeepsOrphansAsRoots) {
    const SitemapBaum rot = SQL_Sitemap(dm(), {});
    ASSERT_EQ(rot.anzahl(), 5);
    ASSERT_EQ(rot.wurzeln.size(), 2);
    // wurzeln and kinder hold positions in knoten, not row numbers, so both have to go through
    // knoten.at.
    const SitemapKnoten& platz = rot.knoten.at(rot.wurzeln.at(0));
    EXPECT_EQ(platz.lfdNr, 1);
    EXPECT_EQ(platz.text, "SP-1 -  Titel 1");
    EXPECT_EQ(platz.fehlerklasse, 6);
    QList<int> kinder;
    for (int i : platz.kinder) kinder << rot.knoten.at(i).lfdNr;
    EXPECT_EQ(kinder, (QList<int>{10, 14, 17}));
    const SitemapKnoten& waise = rot.knoten.at(rot.wurzeln.at(1));
    EXPECT_EQ(waise.lfdNr, 21) << "its yellow playground is filtered out, the red object still shows";
    EXPECT_TRUE(waise.kinder.isEmpty());

    const SitemapBaum alle = SQL_Sitemap(dm(), {.nurRot = false});
    EXPECT_EQ(alle.anzahl(), 10);
    EXPECT_EQ(alle.wurzeln.size(), 2);
    EXPECT_EQ(alle.knoten.at(alle.wurzeln.at(1)).kinder.size(), 2) << "playground 2 with 20 and 21";
}

TEST_F(Sitemap, RowsNamingEachOtherInARingStillShow) {
    // 30 names 31 as its playground and 31 names 30, so neither is a natural root and a plain
    // parent lookup would lose both.
    zeile(30, 31, 5);
    zeile(31, 30, 5);
    const SitemapBaum b = SQL_Sitemap(dm(), {});
    // A row reached twice or not at all shifts this count away from anzahl, here the 5 red rows
    // plus the two of the ring. If a root led into an uncut ring, the walk would not end.
    int gezaehlt = 0;
    std::function<void(int)> zaehle = [&](int i) {
        ++gezaehlt;
        for (int k : b.knoten.at(i).kinder) zaehle(k);
    };
    for (int w : b.wurzeln) zaehle(w);
    EXPECT_EQ(gezaehlt, b.anzahl()) << "every row is reachable from a root";
    EXPECT_EQ(b.anzahl(), 7);
}

} // namespace
