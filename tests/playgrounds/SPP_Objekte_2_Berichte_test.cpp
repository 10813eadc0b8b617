/*
 * Checks the lists on the record card, report and document pages, and the file filters for
 * produced reports. A test inserts rows that differ from the wanted ones in one respect, such as
 * customer, class or deletion mark, and compares the record numbers the query returns, in order.
 * The file choices need no rows; they are built from the customer, tenant and report folder in the
 * data module.
 */
#include "playgrounds/SPP_Objekte_2_Berichte.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace playgrounds;
using core::Record;

namespace {

class Berichte : public testsupport::VakoDbTest {
protected:
    QList<int> nummern(const core::GridQuery& q) {
        QList<int> l;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) l << r.toInt("LfdNr");
        return l;
    }
    // Writes one record card entry. A platz or klasse of 0 means the entry is not linked that way,
    // and LoeKenn is left unset unless given, which counts as not deleted. Entries share the date
    // 1 March 2024 unless a test passes another, so their number decides the order.
    void eintrag(int lfdNr, int kunde, int platz, int objekt, int klasse = 0, const char* loeKenn = nullptr,
                 const QDate& dokDat = QDate(2024, 3, 1)) {
        Record r{{"LfdNr", lfdNr}, {"LfdNr_VAKO001", kunde}, {"LfdNr_VAKO010_A", platz}, {"LfdNr_VAKO010", objekt},
                 {"LfdNr_VAKO030", klasse}, {"DokDat", dokDat}, {"SA", "NOTIZ"}, {"Text", QString("Eintrag %1").arg(lfdNr)}};
        if (loeKenn) r.set("LoeKenn", loeKenn);
        // The rows the entry points to are put in place before the entry itself is inserted.
        testsupport::zeilenDa(conn(), "VAKO001", {kunde});
        testsupport::zeilenDa(conn(), "VAKO010", {platz, objekt});
        testsupport::zeilenDa(conn(), "VAKO030", {klasse});
        core::insertRecord(conn(), "VAKO011", r);
    }
};

TEST_F(Berichte, RecordCardEntriesOfAPlaygroundAnObjectAndItsClass) {
    eintrag(1, 5, 10, 10);            // the playground itself
    eintrag(2, 5, 10, 11);            // one of its objects, linked to the playground
    eintrag(3, 5, 0, 11, 0, nullptr, QDate(2024, 5, 1));   // the object alone, newer
    eintrag(4, 5, 20, 21, 7);         // another object of class 7
    eintrag(5, 5, 20, 21, 7, "1");    // deleted
    eintrag(6, 6, 30, 31, 7);         // class 7, another customer
    eintrag(7, 5, 40, 41, 7);         // material class 7, the same number
    testsupport::zeilenDa(conn(), "VAKO058", {7});   // the material class
    // Entry 7 has class number 7 like entry 4, but this mark makes it a material class, a separate
    // number range. Matching on the number alone would list it wrongly.
    conn().execute("UPDATE VAKO011 SET Zuordnung1='MATERIAL' WHERE LfdNr=?", {7});
    struct Fall {
        const char* was;
        // The values are customer, record, playground and class, with 0 for no class.
        KarteiBezug b;
        QList<int> erwartet;
    } faelle[] = {
        {"a playground: its own and those linked to it as playground; a day's entries the latest first", {5, 10, 10, 0}, {2, 1}},
        {"an object: its own only, newest first", {5, 11, 10, 0}, {3, 2}},
        {"an object of class 7: its class's entries too, not deleted ones, another customer's nor material class 7's",
         {5, 11, 10, 7}, {3, 4, 2}},
        {"nothing shown: nothing listed", {5, 0, 0, 0}, {}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(nummern(karteiAbfrage(dm(), f.b)), f.erwartet) << f.was;
}

TEST_F(Berichte, ReportsOfAPlaygroundAreItsInspectionReportsNewestFirst) {
    // Each unwanted row fails for one reason: 2 has an X where the underscore belongs, 4 lies on
    // another playground, and 5 is a task list.
    for (const auto& [lfdNr, titel, platz] : {std::tuple{1, "PB_000005_SP00001_a.pdf", 1}, {2, "PBX_liste.pdf", 1},
                                              {3, "PB_000005_SP00001_b.pdf", 1}, {4, "PB_000005_SP00002_a.pdf", 2},
                                              {5, "AL_5_liste.pdf", 1}}) {
        testsupport::zeilenDa(conn(), "VAKO010", {platz});
        core::insertRecord(conn(), "VAKO052", Record{{"LfdNr", lfdNr}, {"TreeTitle", titel}, {"LfdNr_VAKO010", platz}});
    }
    // In SQL LIKE an underscore matches any character, so without escaping "PBX_liste.pdf" would
    // pass as a report too.
    EXPECT_EQ(nummern(berichteAbfrage(dm(), 1)), (QList<int>{3, 1})) << "\"_\" is a plain character";
    EXPECT_TRUE(nummern(berichteAbfrage(dm(), 9)).isEmpty());
}

TEST_F(Berichte, DocumentsOfTheRecordAndWhenTickedOfItsClasses) {
    // Document 1 hangs on the object, 2 on its class, 3 on the main class and 4 on a different
    // object, which no choice may bring in.
    for (const auto& [lfdNr, objekt, klasse, titel] : {std::tuple{1, 11, 0, "Prüfbuch"}, {2, 0, 7, "Norm"}, {3, 0, 3, "Hauptklasse"},
                                                       {4, 12, 0, "Fremd"}}) {
        testsupport::zeilenDa(conn(), "VAKO010", {objekt});
        testsupport::zeilenDa(conn(), "VAKO030", {klasse});
        core::insertRecord(conn(), "VAKO091", Record{{"LfdNr", lfdNr}, {"LfdNr_VAKO010", objekt}, {"LfdNr_VAKO030", klasse},
                                                     {"Titel", titel}, {"DateiName", QString("%1.pdf").arg(lfdNr)}});
    }
    // Object 11, class 7, main class 3, then the two tick boxes. The boxes add up: the second one
    // is set while the first stays on.
    DokumentAuswahl a{11, 7, 3, false, false};
    EXPECT_EQ(nummern(dokumenteAbfrage(dm(), a)), QList<int>{1});
    a.mitKlasse = true;
    EXPECT_EQ(nummern(dokumenteAbfrage(dm(), a)), (QList<int>{2, 1})) << "by title";
    a.mitHauptklasse = true;
    // The order is by title: Hauptklasse, Norm, Prüfbuch. The numbers run downwards just because
    // the titles were entered in reverse.
    EXPECT_EQ(nummern(dokumenteAbfrage(dm(), a)), (QList<int>{3, 2, 1}));
}

TEST_F(Berichte, ProducedFilesOfTheCustomer) {
    dm().paths.sReportDir = "C:\\jymgmbh\\Daten\\Berichte";
    testsupport::kundeWaehlen(dm(), 12);
    const DateiWahl p = pruefBerichte(dm(), 7);
    // Customer 12 is padded to six digits and playground 7 to five, as in the stored report names.
    // The task lists below use the plain number.
    EXPECT_EQ(p.filter, "Prüfberichte (PB_000012_SP00007*.pdf)|PB_000012_SP00007_*.pdf");
    EXPECT_EQ(p.titel, "Prüf-Berichte");
    // With a customer chosen, the folder gets a subfolder from "M" and the number; without one,
    // the report folder itself is used.
    EXPECT_EQ(p.ordner, "C:\\jymgmbh\\Daten\\Berichte\\M12");
    EXPECT_EQ(aufgabenListen(dm()).filter, "Aufgaben-Listen (AL_12_*.pdf)|AL_12_*.pdf");
    // Customer number 0 means none is chosen, and the tenant's number takes its place in the file
    // name.
    dm().GlLfdNr001 = 0;
    dm().GlMandant = "3";
    EXPECT_EQ(aufgabenListen(dm()).filter, "Aufgaben-Listen (AL_3_*.pdf)|AL_3_*.pdf") << "the tenant without a customer";
    EXPECT_EQ(aufgabenListen(dm()).ordner, "C:\\jymgmbh\\Daten\\Berichte");
}

} // namespace
