/*
 * Checks how playground and object positions are listed, set by hand, numbered by inspection date
 * and reset, by running the functions on a test database and reading the columns back. The fixture
 * writes a small set of rows for two customers before each of its tests, with deleted rows and
 * foreign rows among them to show what must stay untouched. A SortKontext chooses between
 * playgrounds, optionally limited to districts, and the objects of one playground. The last
 * fixture test lets a second workstation write in the middle of a first one's operation.
 */
#include "playgrounds/VAKO_SortObjekt.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>
#include <functional>

using namespace playgrounds;
using core::Record;

namespace {

// Customer 5 (active, tenant mode): playgrounds 1 to 5 in "Nord", 6 and 7 in "Süd", 8 deleted; objects of
// playground 1: 10 and 11 play objects, 12 furniture, 13 deleted. Customer 6: playgrounds 20 and 21.
class Reihenfolge : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp() leaves only that function, so without this check
        // the inserts would go on with a database that was not set up.
        if (HasFatalFailure()) return;
        dm().GlMandSys = 1;
        testsupport::kundeWaehlen(dm(), 5);
        // Positions start out equal to the record numbers, so a row that was not written is
        // recognised by its old value.
        for (int p = 1; p <= 8; ++p) zeile(p, 5, 1, p, p <= 5 ? "Nord" : "Süd", p == 8);
        zeile(10, 5, 2, 1, {}, false, 1);
        zeile(11, 5, 2, 2, {}, false, 1);
        zeile(12, 5, 3, 3, {}, false, 1);
        zeile(13, 5, 2, 4, {}, true, 1);
        // The other customer's positions run against the record numbers (20 has 9, 21 has 8), so
        // renumbering them by mistake would show.
        zeile(20, 6, 1, 9);
        zeile(21, 6, 1, 8);
    }
    // Inserts one row. With gruppe 0 the row becomes its own group, as a playground does; objects
    // pass their playground's number instead. Only LoeDat marks a row as deleted, and TreeSort1
    // starts as "A" everywhere so that a rewritten key stands out.
    void zeile(int lfdNr, int kunde, int art, int nsort, const QString& ot = {}, bool geloescht = false, int gruppe = 0) {
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", gruppe ? gruppe : lfdNr}, {"LfdNr_VAKO001", kunde}, {"ObjektArt", art},
                 {"NSort", nsort}, {"TreeSort1", "A"}, {"ObjektBezeichnung", QString("Zeile %1").arg(lfdNr)}, {"Ort_OT", ot}};
        if (geloescht) r.set("LoeDat", QDate(2024, 1, 2));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    // Adds an inspection interval of kind kz to a playground or an object. The static counter
    // keeps LfdNr unique over the calls; an invalid date is stored as a null that still has the
    // date-time type.
    void intervall(int objekt, const char* kz, QDate letzt) {
        static int nr = 0;
        Record r{{"Mandant", 1}, {"LfdNr", ++nr}, {"LfdNr_VAKO010", objekt}, {"PruefArtKZ", kz}};
        r.set("LetztPrf", letzt.isValid() ? QVariant(letzt.startOfDay()) : QVariant(QMetaType(QMetaType::QDateTime)));
        testsupport::mitGenannten(conn(), "VAKO017", r);
    }
    int nsort(int lfdNr) { return conn().scalar("SELECT NSort FROM VAKO010 WHERE LfdNr=?", {lfdNr}).toInt(); }
    // A placeholder can bind a value but not a column name, so the name is put into the SQL text;
    // the callers pass literals.
    QString feld(const char* f, int lfdNr) { return conn().scalar(QString("SELECT %1 FROM VAKO010 WHERE LfdNr=?").arg(f), {lfdNr}).toString(); }
    // Runs the grid query as it stands and keeps the order of its rows, so comparing with a list
    // checks the sorting as well as the selection.
    QList<int> liste(const core::GridQuery& q) {
        QList<int> out;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) out << r.toInt("LfdNr");
        return out;
    }
    // An empty district list means no limit: the first query of the source list test returns rows
    // from both "Nord" and "Süd".
    static SortKontext plaetze(QStringList ot = {}) { return SortKontext{ot, 0, true}; }
    static SortKontext objekteVon(int platz) { return SortKontext{{}, platz, false}; }
};

} // namespace

TEST_F(Reihenfolge, SourceListShowsTheCustomersUndeletedRowsOfTheModeWithoutPlacedOnes) {
    EXPECT_EQ(liste(SQL_Sort(dm(), plaetze())), (QList<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(liste(SQL_Sort(dm(), plaetze({"Süd"}))), (QList<int>{6, 7}));
    // The third argument holds the numbers already placed in the target list; 2 and 4 therefore
    // drop out of the five rows in "Nord".
    EXPECT_EQ(liste(SQL_Sort(dm(), plaetze({"Nord"}), {2, 4})), (QList<int>{1, 3, 5}));
    EXPECT_EQ(liste(SQL_Sort(dm(), objekteVon(1))), (QList<int>{10, 11, 12}));
    // The list holds record numbers as text. Object 10 is not in it and disappears, although it
    // belongs to playground 1.
    dm().GlChildLi = QStringList{"1", "11", "12"};
    EXPECT_EQ(liste(SQL_Sort(dm(), objekteVon(1))), (QList<int>{11, 12})) << "the program's child list narrows the objects";
}

TEST_F(Reihenfolge, ThreeOfFivePlacedGetPositionsOneToThree) {
    EXPECT_EQ(kFrageNichtEingereiht(3, 2),
              "ACHTUNG:\r\n\r\nEs sind erst 3 von 2 Objekte eingereiht!\r\nSollen diese unberücksichtigt bleiben?");
    // The place in the list becomes the position: 4 gets 1, 2 gets 2 and 5 gets 3, whatever their
    // record numbers are.
    ASSERT_TRUE(sortierungSetzen(dm(), plaetze({"Nord"}), {4, 2, 5}).ok());
    EXPECT_EQ(nsort(4), 1);
    EXPECT_EQ(nsort(2), 2);
    EXPECT_EQ(nsort(5), 3);
    // A partial order leaves duplicates: playgrounds 1 and 4 now share position 1, and 3 and 5
    // share position 3.
    EXPECT_EQ(nsort(1), 1) << "rows left in the source list keep theirs";
    EXPECT_EQ(nsort(3), 3);
    EXPECT_TRUE(dm().GlModify);
    // a number that the dialog does not list is not written
    ASSERT_TRUE(sortierungSetzen(dm(), plaetze({"Nord"}), {20}).ok());
    // Playground 20 belongs to customer 6. The call still reports success, and the row keeps the 9
    // it was inserted with.
    EXPECT_EQ(nsort(20), 9);
}

TEST_F(Reihenfolge, ObjectModeSetsUnplacedFurnitureToZero) {
    // Only 11 is placed, moving from 2 to 1. Of the unplaced rows, the kind decides: 12 (ObjektArt
    // 3) falls from 3 to 0, while 10 (ObjektArt 2) stays at 1 and so shares that position with 11.
    ASSERT_TRUE(sortierungSetzen(dm(), objekteVon(1), {11}).ok());
    EXPECT_EQ(nsort(11), 1);
    EXPECT_EQ(nsort(12), 0) << "furniture not placed";
    EXPECT_EQ(nsort(10), 1) << "play objects not placed keep their position";
    EXPECT_EQ(nsort(13), 4) << "deleted objects are not listed";
}

TEST_F(Reihenfolge, RunByInspectionDateNumbersTheCustomersPlaygroundsAndTheirObjects) {
    // HU: playgrounds 1..7 with dates in reverse, 3 without a date; 8 deleted; 20 another customer's
    const QDate tag(2024, 1, 1);
    // Playground 7 gets the earliest date, 25 December 2023, and playground 1 the latest, 31
    // December. Playground 3 has an interval without a date, which must sort before all dated
    // ones.
    for (int p = 1; p <= 7; ++p) intervall(p, "HU", p == 3 ? QDate() : tag.addDays(-p));
    // These dates are older than those of the numbered playgrounds, so 8 or 20 would push the
    // others back if the run took them in.
    intervall(8, "HU", tag.addDays(-100));
    intervall(20, "HU", tag.addDays(-200));
    // An interval of another kind: if it counted in the HU run, playground 4 would move ahead of 7
    // instead of coming fifth.
    intervall(4, "RK", tag.addDays(-500));
    intervall(10, "HU", tag);
    intervall(11, "HU", {});
    intervall(12, "HU", tag.addDays(-400));
    // Taken by its older date, object 12 would come before 10; with the latest one it follows,
    // which gives 11 (no date), 10, 12.
    intervall(12, "HU", tag.addDays(10));   // the latest date of an object counts
    intervall(13, "HU", {});

    const SortlaufErgebnis r = sortNachPruefung(dm(), plaetze({"Nord"}), "HU");
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.plaetze, 7) << "the run lists the customer's playgrounds whatever the districts";
    EXPECT_EQ(r.objekte, 3);
    const QList<std::pair<int, int>> positionen = {{3, 1}, {7, 2}, {6, 3}, {5, 4}, {4, 5}, {2, 6}, {1, 7}};
    for (const auto& [platz, pos] : positionen) EXPECT_EQ(nsort(platz), pos) << platz;
    EXPECT_EQ(feld("TreeSort3", 1), "0007");
    EXPECT_EQ(nsort(11), 1);
    EXPECT_EQ(nsort(10), 2);
    EXPECT_EQ(nsort(12), 3);
    EXPECT_EQ(feld("TreeSort3", 12), "0003");
    EXPECT_EQ(nsort(8), 8) << "deleted playgrounds are not numbered";
    EXPECT_EQ(nsort(13), 4) << "deleted objects are not numbered";
    EXPECT_EQ(nsort(20), 9) << "another customer's playground";
    EXPECT_EQ(kSortlaufFertig(r.plaetze, r.objekte),
              "Meldung:\r\n\r\nIm Sortierlauf wurde für: \r\n7 Plätze und 3 Objekte\r\ndie Prüfreihenfolge eingetragen!");

    // Neither playground 1 nor its objects have an RK interval. Both counts are 0, and the run
    // still ends as a success; the text has "Platz" for 0 where it had "Plätze" for 7.
    const SortlaufErgebnis o = sortNachPruefung(dm(), objekteVon(1), "RK");
    EXPECT_TRUE(o.ok());
    EXPECT_EQ(kSortlaufFertig(o.plaetze, o.objekte), "Meldung:\r\n\r\nIm Sortierlauf wurde für: \r\n0 Platz und 0 Objekte\r\ndie Prüfreihenfolge eingetragen!");
}

TEST_F(Reihenfolge, ResetRenumbersTheListedRowsOnly) {
    // Turns the sequence round: playground 1 gets 49 and playground 7 gets 43. The reset must
    // therefore number by record number and not by the old position, and an untouched row is known
    // by its 50 minus LfdNr, such as 30 for row 20.
    conn().execute("UPDATE VAKO010 SET NSort=?-LfdNr", {50});
    ASSERT_TRUE(zuruecksetzen(dm(), plaetze()).ok());
    for (int p = 1; p <= 7; ++p) {
        EXPECT_EQ(nsort(p), p);
        // TreeSort1 receives the plain number, without the leading zeros that TreeSort3 has.
        EXPECT_EQ(feld("TreeSort1", p), QString::number(p));
    }
    EXPECT_EQ(nsort(20), 30) << "another customer's sequence stays";
    EXPECT_EQ(nsort(21), 29);
    EXPECT_EQ(feld("TreeSort1", 20), "A");
    EXPECT_EQ(nsort(10), 40) << "objects are not listed in playground mode";

    ASSERT_TRUE(zuruecksetzen(dm(), objekteVon(1)).ok());
    EXPECT_EQ(nsort(10), 1);
    EXPECT_EQ(nsort(11), 2);
    EXPECT_EQ(nsort(12), 38) << "furniture counts but keeps its position";
    EXPECT_EQ(nsort(13), 37) << "deleted objects are not listed";
}

// Workstation A resets the playgrounds' order, or runs the sort by inspection date, while B, started once A
// has read the rows, sets the reverse order by hand: the result is A's write followed by B's order whole, not
// B's order with A's few changes written over it (rows A found in place and skipped).
TEST_F(Reihenfolge, AnOrderSetDuringAResetOrARunFollowsIt) {
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    // Workstation A has a data module of its own, so the tenant mode and customer set up by the
    // fixture have to be set here again.
    a->GlMandSys = 1;
    a->GlLfdNr001 = 5;
    for (int p = 1; p <= 7; ++p) intervall(p, "HU", QDate(2024, 1, p));   // the run's order: 1 to 7
    const struct {
        const char* was;
        const char* gelesen;
        // Both operations are brought to the common WriteResult, so one loop can check them; the
        // run's counts are not needed here.
        std::function<core::WriteResult()> erste;
    } faelle[] = {
        {"reset", "sortierung.zurueckGelesen", [&] { return zuruecksetzen(*a, plaetze()); }},
        {"run by inspection date", "sortierung.nachPruefungGelesen", [&]() -> core::WriteResult { return sortNachPruefung(*a, plaetze(), "HU"); }},
    };
    const QList<int> umgekehrt{7, 6, 5, 4, 3, 2, 1};
    for (const auto& f : faelle)
        for (int runde = 0; runde < 2; ++runde) {
            SCOPED_TRACE(f.was);
            SCOPED_TRACE(runde);
            // Each round starts from the same state. Rows 2 to 7 already have the position and the
            // key that A would give them, so A has nothing to write there.
            for (int p = 2; p <= 7; ++p) conn().execute("UPDATE VAKO010 SET NSort=?, TreeSort3=? WHERE LfdNr=?", {p, sortSchluessel(p), p});
            // If B's write slipped in between A's reading and writing, A would afterwards put row
            // 1 back to 1, and the final check would read 1, 2, 3, 4, 5, 6, 1.
            conn().execute("UPDATE VAKO010 SET NSort=? WHERE LfdNr=?", {9, 1});   // the only row A has to move
            testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) {
                ws.GlMandSys = 1;
                ws.GlLfdNr001 = 5;
                return sortierungSetzen(ws, plaetze(), umgekehrt);
            });
            // Has to be set before A starts, because B is launched from the named point inside A's
            // operation.
            b.startetBei(f.gelesen);
            const core::WriteResult erste = f.erste();
            const core::WriteResult zweite = b.ende();
            // Without this check the case would also pass if A never came to the named point and B
            // did not run during it.
            ASSERT_TRUE(b.gestartet());
            EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
            QList<int> folge;
            // Reads the positions in the sequence B set, so B's complete order appears as 1 to 7.
            for (const int p : umgekehrt) folge << nsort(p);
            EXPECT_EQ(folge, (QList<int>{1, 2, 3, 4, 5, 6, 7})) << "B's order whole";
        }
    a->connection->close();
}

TEST(ReihenfolgeTexte, KindsAndKeys) {
    EXPECT_EQ(pruefArtKz(0), "RK");
    EXPECT_EQ(pruefArtKz(1), "QU");
    EXPECT_EQ(pruefArtKz(2), "HU");
    // Keys are text, and leading zeros make them sort like numbers: "0007" comes before "0010".
    // Four digits are a minimum, so a longer number is not cut.
    EXPECT_EQ(sortSchluessel(7), "0007");
    EXPECT_EQ(sortSchluessel(12345), "12345");
}
