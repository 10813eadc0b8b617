/*
 * Tests two repairs of the object table VAKO010 and the two conditions under which each is
 * offered. One repair writes ObjektKlassenId by looking up the class text in VAKO033, the other
 * takes a playground's Fehlerklasse from its objects. The fixture selects customer 5 on dm(); a
 * test then places rows with zeile(), runs the repair and reads single columns back with wert().
 * One test lets a second workstation delete a class in the middle of the repair.
 */
#include "playgrounds/SPP_Objekte_2_Check.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

using namespace playgrounds;
using core::Record;

namespace {

class ObjektCheck : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp() ends only that function, so without this check the
        // code below would go on with a setup that failed.
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 5);
    }
    // Rows may be placed in any order, because a missing playground is created first. zeile(30, 6,
    // 2, 29) finds no row 29, so it calls itself with 29 as both number and group; there the two
    // are equal and the recursion ends after one level.
    void zeile(int lfdNr, int kunde, int art, int gruppe, const QString& klasse = {}, int klassenId = 0, int fk = 0, int dauerEntf = 0) {
        // what the row names: its customer, its class and its playground
        testsupport::zeilenDa(conn(), "VAKO001", {kunde});
        testsupport::zeilenDa(conn(), "VAKO033", {klassenId});
        if (gruppe != lfdNr && !conn().first("SELECT 1 FROM VAKO010 WHERE LfdNr=?", {gruppe})) zeile(gruppe, kunde, 1, gruppe);
        testsupport::mitGenannten(conn(), "VAKO010",
                           Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"LfdNr_VAKO001", kunde}, {"ObjektArt", art},
                                  {"ObjektKlasse", klasse}, {"ObjektKlassenId", klassenId}, {"Fehlerklasse", fk}, {"Dauer_Entf", dauerEntf}});
    }
    // A column name cannot be bound as an SQL parameter, so it is put into the text; pass only
    // literal column names.
    int wert(const char* f, int lfdNr) { return conn().scalar(QString("SELECT %1 FROM VAKO010 WHERE LfdNr=?").arg(f), {lfdNr}).toInt(); }
};

} // namespace

TEST_F(ObjektCheck, ClassRepairFindsTextsWithApostropheAndCountsUnknownOnes) {
    // class 1 takes the rows whose class text is empty or unknown
    for (const auto& [nr, text] : QList<std::pair<int, QString>>{{1, "Unbestimmt"}, {2, "O'Brien Rutsche"}, {3, "Schaukel"}, {4, "Schaukel"}, {5, "Wippe"}})
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", nr}, {"Gruppe", nr}, {"Klasse", text}});
    zeile(1, 5, 1, 1);                          // a playground is no object
    zeile(10, 5, 2, 1, "O'Brien Rutsche");
    zeile(11, 5, 2, 1, "Unbekannt");
    zeile(12, 5, 3, 1, "");
    zeile(13, 5, 2, 1, "schaukel");             // compared without regard to case; the first row wins
    zeile(14, 5, 2, 1, "Wippe", 7);             // has its number
    zeile(30, 6, 2, 29, "Schaukel");

    // With true only the selected customer is repaired. The four changes are rows 10 to 13; row 14
    // keeps its 7 although its text "Wippe" belongs to class 5, and row 30 stays at 0 because it
    // belongs to customer 6.
    const KlassenIdErgebnis kunde = Check_ObjektKlassenId(dm(), true);
    ASSERT_TRUE(kunde.ok()) << kunde.message.toStdString();
    EXPECT_EQ(kunde.aend, 4);
    EXPECT_EQ(kunde.unbestimmt, 1) << "the empty class text gets 1 without being counted";
    const QList<std::pair<int, int>> erwartet = {{1, 0}, {10, 2}, {11, 1}, {12, 1}, {13, 3}, {14, 7}, {30, 0}};
    for (const auto& [lfdNr, id] : erwartet) EXPECT_EQ(wert("ObjektKlassenId", lfdNr), id) << lfdNr;
    EXPECT_EQ(kKlassenIdErgebnis(kunde.aend, kunde.unbestimmt),
              "Verarbeitungshinweis:\r\n\r\nEs wurden insgesamt 4 ObjektklassenId angepasst\r\nDavon 1 unbestimmt (1)");

    // With false the customers are no longer told apart, so row 30 is the one left to change. The
    // run after it finds nothing to do, although the playgrounds 1 and 29 still have the number 0.
    const KlassenIdErgebnis alle = Check_ObjektKlassenId(dm(), false);
    EXPECT_EQ(alle.aend, 1);
    EXPECT_EQ(wert("ObjektKlassenId", 30), 3);
    EXPECT_TRUE(Check_ObjektKlassenId(dm(), false).keineZeilen);
}

// Workstation A repairs the class numbers; B deletes the class A has just looked up. Either A's number is
// written first and emptied by the deletion, or A finds no class: no object names a deleted class.
TEST_F(ObjektCheck, AClassDeletedDuringTheRepairLeavesNoObjectNamingIt) {
    // A works on a data module of its own. The customer chosen in SetUp() belongs to dm(), so A is
    // given its customer separately.
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    a->GlLfdNr001 = 5;
    // Both rounds begin with one class and one object without a number; zeile() also brings back
    // playground 1, which the DELETE removed.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        conn().execute("DELETE FROM VAKO010");
        conn().execute("DELETE FROM VAKO033");
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 3}, {"Gruppe", 3}, {"Klasse", "Schaukel"}});
        zeile(10, 5, 2, 1, "Schaukel");
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) {
            findings::KatalogSchreiber k(ws);
            return k.klasseLoeschen(k.klassenLoeschung(3, false, "Schaukel"));
        });
        // Must be set before the repair runs: the deletion starts when A reaches this stop point,
        // after reading the class and before the end of the repair.
        b.startetBei("klassenId.gelesen");
        const KlassenIdErgebnis erste = Check_ObjektKlassenId(*a, false);
        const core::WriteResult zweite = b.ende();
        // If B had never started, the checks below would say nothing about the two running at the
        // same time.
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_EQ(erste.aend, 1);
        EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_FALSE(conn().first("SELECT LfdNr FROM VAKO033 WHERE LfdNr=?", {3}));
        EXPECT_EQ(wert("ObjektKlassenId", 10), 0) << "the number of the deleted class is emptied";
        // Only ObjektKlassenId is judged here; other dangling references in the test data do not
        // fail this test.
        for (const auto& d : testsupport::OrphanCheck::dangling(conn()))
            EXPECT_NE((d.table + "." + d.column).toStdString(), "VAKO010.ObjektKlassenId") << d.value.toStdString();
    }
    a->connection->close();
}

TEST_F(ObjektCheck, ReRatingSkipsPermanentlyRemovedPlaygrounds) {
    platform::ScriptedMessages msgs;
    zeile(1, 5, 1, 1, {}, 0, 1);
    zeile(2, 5, 1, 2, {}, 0, 1, 9);
    zeile(3, 5, 1, 3, {}, 0, 5);
    zeile(10, 5, 2, 1, {}, 0, 4);
    zeile(20, 5, 2, 2, {}, 0, 6);
    zeile(30, 5, 2, 3, {}, 0, 2);
    zeile(40, 5, 1, 40, {}, 0, 1);
    zeile(41, 5, 2, 40, {}, 0, 3);

    // Playground 1 goes up from 1 to 4 and playground 3 down from 5 to 2, so the objects' value
    // replaces the old one in both directions. Playground 2 has an object rated 6 but keeps its 1
    // because of Dauer_Entf 9.
    const core::ObjektStatusErgebnis r = Reorg_FK_ONr(dm(), true, {1, 2, 3}, 1);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.plaetzeAngepasst, 2);
    EXPECT_EQ(r.objekteAngepasst, 0) << "only the playgrounds are rated from their objects";
    EXPECT_EQ(wert("Fehlerklasse", 1), 4);
    EXPECT_EQ(wert("Fehlerklasse", 2), 1) << "permanently removed";
    EXPECT_EQ(wert("Fehlerklasse", 3), 2);
    EXPECT_EQ(wert("Fehlerklasse", 40), 1) << "not listed";

    // object mode: the current row's playground
    EXPECT_TRUE(Reorg_FK_ONr(dm(), false, {}, 41).ok);
    // With false the empty list does not matter: row 41 leads to its playground 40, which takes
    // the 3. With true an empty list changes nothing.
    EXPECT_EQ(wert("Fehlerklasse", 40), 3);
    EXPECT_EQ(Reorg_FK_ONr(dm(), true, {}, 0).plaetzeAngepasst, 0);
}

TEST_F(ObjektCheck, CommandOffersRepairAndStatusCheckByLevelAndTenant) {
    // The level decides on the repair, the tenant on the status check. " 999" shows that a leading
    // blank does no harm, "3860" that a tenant merely beginning with 386 does not count.
    const QList<std::tuple<int, QString, bool, bool>> faelle = {
        {99, "1", true, false}, {8, "386", false, true}, {8, " 999", false, true}, {99, "3860", true, false}, {8, "1", false, false}};
    for (const auto& [zugriff, mandant, reparatur, status] : faelle) {
        dm().GlZugriff = zugriff;
        dm().GlMandant = mandant;
        EXPECT_EQ(bietetKlassenIdPruefung(dm()), reparatur) << zugriff;
        EXPECT_EQ(bietetStatusPruefung(dm()), status) << mandant.toStdString();
    }
}
