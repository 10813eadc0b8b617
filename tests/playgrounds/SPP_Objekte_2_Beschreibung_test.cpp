/*
 * Checks how descriptions of playgrounds and of their objects are converted, saved and read back.
 * The conversion functions are tested on their own; most other tests save through speichere, which
 * hands speichereObjekt a hook that writes the description, so that record and description succeed
 * or fail together. A playground's description is one row of VAKO016, an object's is a set of
 * VAKO018 rows told apart by SA. The results are read straight from the tables or through the load
 * functions, whose gelesen part travels back into the next save of a playground.
 */
#include "playgrounds/SPP_Objekte_2_Beschreibung.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

using namespace playgrounds;
using core::Record;

namespace {

class Beschreibung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function. Without this check the
        // inserts below would run on a database that may not have been set up.
        if (HasFatalFailure()) return;
        dm().GlLfdNr001 = 5;
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 5}, {"Name1", "Stadt Kiel"}});
        // playground 1 with the swing 2 and the slide 3
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1}, {"OLfdNr", 1},
                                                     {"oGruppe", 1}, {"LfdNr_VAKO001", 5}, {"ObjektBezeichnung", "Nord"}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 2}, {"ObjektArt", 2}, {"Gruppe", 1}, {"OLfdNr", 2},
                                                     {"oGruppe", 1}, {"LfdNr_VAKO001", 5}, {"ObjektBezeichnung", "Nestschaukel"}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 3}, {"ObjektArt", 2}, {"Gruppe", 1}, {"OLfdNr", 3},
                                                     {"oGruppe", 1}, {"LfdNr_VAKO001", 5}, {"ObjektBezeichnung", "Rutsche"}});
    }
    // The record saved as the object form saves it, the description written with it.
    SpeicherErgebnis speichere(int lfdNr, const BeschreibungEingabe& b, bool scheitert = false) {
        ObjektEingabe e;
        // The name is read back from the record, so that saving the description does not rename
        // the object; TreeTitle is later expected to carry this same name.
        e.felder.set("ObjektBezeichnung", conn().scalar("SELECT ObjektBezeichnung FROM VAKO010 WHERE LfdNr=?", {lfdNr}));
        SpeicherKontext k;
        k.modus = core::Modus::Aendern;
        k.lfdNr = lfdNr;
        k.objektArt = conn().scalar("SELECT ObjektArt FROM VAKO010 WHERE LfdNr=?", {lfdNr}).toInt();
        // The hook captures by reference, which holds because speichereObjekt uses it before this
        // function returns. The optional throw comes after the description is written, so a
        // failing save has real changes to undo.
        k.danach = [&](int nr) {
            schreibeBeschreibung(dm(), nr, b);
            if (scheitert) throw db::DbError("später gescheitert");
        };
        return speichereObjekt(dm(), e, k);
    }
    QStringList zeilen(int objekt, const QString& sa) {
        QStringList l;
        // The running number gives the order of the lines within one SA; without the ORDER BY a
        // memo could come back shuffled.
        for (const db::Row& r : conn().select("SELECT Text FROM VAKO018 WHERE LfdNr_VAKO010=? AND SA=? ORDER BY LfdNr", {objekt, sa}))
            l << r.str("Text");
        return l;
    }
    // Needs a row for playground 1, since the result is dereferenced without a check; call it only
    // after a save that went through.
    db::Row platz016() { return *conn().first("SELECT * FROM VAKO016 WHERE LfdNr_VAKO010=?", {1}); }
    // A table name cannot be a bound parameter, so it is joined into the statement. Pass only
    // fixed names.
    int anzahl(const char* tabelle) { return conn().scalar(QString("SELECT COUNT(*) FROM ") + tabelle).toInt(); }
};

// Fills the fields beside the memo with values whose stored form partly differs from what was
// typed: "3,5" becomes "3.50" and "12,25" becomes "12.25", while the dimensions stay as they are.
// Only the memo lines vary between tests.
ObjektBeschreibung objektBeschreibung(const QStringList& zeilen) {
    ObjektBeschreibung b;
    b.zeilen = zeilen;
    b.mass = "2 x 1 x 2,5";
    b.massKG = "3,5";
    b.flaeche = "12,25";
    b.maschinell = true;
    return b;
}

} // namespace

TEST(BeschreibungFelder, FlagsMeasuresAndArea) {
    // The text is filled up to 20 places unless a length is given, so one set flag yields a 1 and
    // nineteen zeros.
    EXPECT_EQ(flagText({true}), "1" + QString(19, '0'));
    EXPECT_EQ(flagText({false, true, false, true}, 4), "0101");
    // The way back fills up too: four characters asked for as six flags give two more that are
    // false.
    EXPECT_EQ(flagsAus("0101", 6), (QList<bool>{false, true, false, true, false, false}));

    // Nine boxes come back whatever the length of the text. From eleven characters on the first
    // nine count, so in "01000000010" the 1 in tenth place is dropped and only the second box is
    // set.
    const std::pair<const char*, QString> wartung[] = {
        {"0100000001", QString(9, '0')},           // 10 characters: read as none
        {"01000000010", "010000000"},
        {"11111111100000000000", "111111111"},
        {"", QString(9, '0')}};
    for (const auto& [hWartEmpf, boxen] : wartung) EXPECT_EQ(wartungText(wartungAus(hWartEmpf)), boxen) << hWartEmpf;

    // A number gets a decimal point and two places, and an empty text stays empty instead of
    // turning into zero. Text that is not a number keeps its words, but its comma still becomes a
    // point.
    const std::pair<const char*, const char*> masse[] = {{"3,5", "3.50"}, {"2.5", "2.50"}, {"", ""}, {"7", "7.00"},
                                                         {"ca. 3,5", "ca. 3.5"}};
    for (const auto& [text, gespeichert] : masse) EXPECT_EQ(massText(text), gespeichert) << text;

    for (const char* gut : {"", "120", " 7 "}) EXPECT_TRUE(flaecheZulaessig(gut)) << gut;
    for (const char* schlecht : {"12,5", "groß"}) EXPECT_FALSE(flaecheZulaessig(schlecht)) << schlecht;
}

TEST_F(Beschreibung, APlaygroundsDescriptionIsInsertedOnceThenChanged) {
    core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 9}, {"ObjektArt", 1}, {"Gruppe", 9}, {"LfdNr_VAKO001", 5}, {"ObjektBezeichnung", "Süd"}});
    // Number 4 is taken by playground 9, so the 5 expected below shows that numbers run across the
    // whole table and not per playground.
    core::insertRecord(conn(), "VAKO016", Record{{"Mandant", 1}, {"LfdNr", 4}, {"LfdNr_VAKO010", 9}});   // another playground's
    EXPECT_FALSE(ladePlatzBeschreibung(dm(), 1)) << "no row yet";

    PlatzBeschreibung b;
    b.umgebung = "Schule";
    b.flaeche = "350";
    b.alter = {true, false, false, true};
    b.schildAngaben = {true};   // only "Adresse"
    b.bewertung = 0;            // mark "1"
    ASSERT_TRUE(speichere(1, {b, {}}).ok());
    db::Row r = platz016();
    EXPECT_EQ(r.toInt("LfdNr"), 5) << "the next running number of VAKO016";
    EXPECT_EQ(r.str("SchildAngaben"), "1" + QString(19, '0'));
    // The test ticks a detail of the sign but never sets schild itself; the ticked detail is
    // enough to store the sign as present.
    EXPECT_EQ(r.toInt("Schild"), 1);
    EXPECT_EQ(r.str("ZielAlter"), "1001" + QString(16, '0'));
    EXPECT_EQ(r.toInt("Bewertung"), 0);
    EXPECT_EQ(r.toInt("PFlaeche"), 350);
    EXPECT_EQ(r.toInt("Mandant"), 1);
    EXPECT_EQ(r.str("ErstKenn"), "1");

    PlatzBeschreibung ohne = *ladePlatzBeschreibung(dm(), 1);
    EXPECT_EQ(ohne.umgebung, "Schule");
    EXPECT_EQ(ohne.schildAngaben.first(), true);
    ohne.schildAngaben = {};
    ohne.schild = false;
    // The value -1 is stored as it stands and so stays distinct from 0, which is the mark "1".
    ohne.bewertung = -1;
    ASSERT_TRUE(speichere(1, {ohne, {}}).ok());
    r = platz016();
    // Two rows are playground 9's and this one's; a second insert would make three.
    EXPECT_EQ(anzahl("VAKO016"), 2) << "the row is changed, not added";
    EXPECT_EQ(r.toInt("Schild"), 0);
    EXPECT_EQ(r.str("SchildAngaben"), QString(20, '0'));
    EXPECT_EQ(r.toInt("Bewertung"), -1);
    EXPECT_EQ(r.str("AendKenn"), "1");

    // The save above changed the row, so the state read before it is out of date and is replaced
    // before the next save.
    ohne.gelesen = ladePlatzBeschreibung(dm(), 1)->gelesen;   // the page shows the saved row again
    ohne.schild = true;   // "vorhanden" alone
    ASSERT_TRUE(speichere(1, {ohne, {}}).ok());
    EXPECT_EQ(platz016().toInt("Schild"), 1);
}

TEST_F(Beschreibung, ObjectLinesAreReplacedAsAWholeOnEverySave) {
    // a line of the swing written while another customer was active, and the slide's own line
    core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Name1", "Stadt Bonn"}});
    core::insertRecord(conn(), "VAKO018", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 7}, {"LfdNr_VAKO010", 2}, {"SA", "OB"}, {"Text", "alt"}});
    core::insertRecord(conn(), "VAKO018", Record{{"LfdNr", 2}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 3}, {"SA", "OB"}, {"Text", "Rutsche"}});
    const ObjektBeschreibung b = objektBeschreibung({"Holz", "", "Seile erneuert"});
    // Saved twice with the same input: if the lines were added instead of replaced, six OB rows
    // would be left and not three.
    for (int mal = 0; mal < 2; ++mal) ASSERT_TRUE(speichere(2, {{}, b}).ok());

    // The line "alt" is gone although it carries customer 7, so old lines are found by object and
    // not by customer. The empty middle line keeps a row of its own, or the memo would lose its
    // blank line.
    EXPECT_EQ(zeilen(2, "OB"), (QStringList{"Holz", "", "Seile erneuert"}));
    EXPECT_EQ(zeilen(3, "OB"), QStringList{"Rutsche"}) << "other objects keep their lines";
    EXPECT_EQ(zeilen(2, "OMassKG"), QStringList{"3.50"});
    EXPECT_EQ(zeilen(2, "OFlaeche"), QStringList{"12.25"});
    EXPECT_EQ(zeilen(2, "ORMasch"), QStringList{"maschinell"});
    EXPECT_EQ(zeilen(2, "OMass"), QStringList{"2 x 1 x 2,5"}) << "the dimensions are text";
    const db::Row r = *conn().first("SELECT * FROM VAKO018 WHERE LfdNr_VAKO010=? AND SA='OB' ORDER BY LfdNr", {2});
    EXPECT_EQ(r.str("TreeTitle"), "Nestschaukel");
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 5);
    // The first memo line forms its own group: Gruppe repeats the row's running number.
    EXPECT_EQ(r.toInt("Gruppe"), r.toInt("LfdNr"));

    const ObjektBeschreibung gelesen = ladeObjektBeschreibung(dm(), 2);
    EXPECT_EQ(gelesen.zeilen, b.zeilen);
    // The weight typed as "3,5" returns in its stored form with a point, unlike the area below.
    EXPECT_EQ(gelesen.massKG, "3.50");
    EXPECT_EQ(gelesen.flaeche, "12,25") << "the area shows a decimal comma";
    EXPECT_TRUE(gelesen.maschinell);
}

TEST_F(Beschreibung, AnEmptyFieldDeletesItsLineAndALongMemoLineIsKeptWhole) {
    // This first save fills the measures, so that the second has lines to delete.
    ASSERT_TRUE(speichere(2, {{}, objektBeschreibung({})}).ok());
    ASSERT_EQ(zeilen(2, "OMass").size(), 1);
    ObjektBeschreibung b;
    const QString lang = QString("Seil ").repeated(20) + "Ende";   // 104 characters
    b.zeilen = {lang};
    ASSERT_TRUE(speichere(2, {{}, b}).ok());
    EXPECT_TRUE(zeilen(2, "OMass").isEmpty()) << "cleared dimensions";
    EXPECT_TRUE(zeilen(2, "ORMasch").isEmpty());
    const QStringList teile = zeilen(2, "OB");
    ASSERT_EQ(teile.size(), 2);
    // A memo line is split into pieces of at most 80 characters, so 104 characters need two rows.
    EXPECT_LE(teile.at(0).size(), 80);
    // Joined with nothing in between, the pieces must give the exact text; a blank trimmed at the
    // break would show here.
    EXPECT_EQ(teile.join(QString()), lang);
}

TEST_F(Beschreibung, AFailedSaveKeepsTheOldLines) {
    ASSERT_TRUE(speichere(2, {{}, objektBeschreibung({"eins", "zwei"})}).ok());
    // The error comes after the old lines were already replaced by "neu". Only undoing the whole
    // save can bring "eins" and "zwei" back.
    ASSERT_FALSE(speichere(2, {{}, objektBeschreibung({"neu"})}, true).ok());
    EXPECT_EQ(zeilen(2, "OB"), (QStringList{"eins", "zwei"}));
    EXPECT_EQ(zeilen(2, "OMassKG"), QStringList{"3.50"});

    PlatzBeschreibung p;
    p.umgebung = "Schule";
    // The same for an insert: the new row of VAKO016 must vanish with the failed save.
    ASSERT_FALSE(speichere(1, {p, {}}, true).ok());
    EXPECT_EQ(anzahl("VAKO016"), 0);
}

TEST_F(Beschreibung, EachKindOfRecordWritesItsOwnDescription) {
    PlatzBeschreibung p;
    p.umgebung = "Schule";
    // Both parts are filled on purpose, so that only the kind of the saved record can decide which
    // one is written.
    const BeschreibungEingabe beide{p, objektBeschreibung({"Holz"})};
    ASSERT_TRUE(speichere(2, beide).ok());
    EXPECT_EQ(anzahl("VAKO016"), 0) << "an object has no playground description";
    ASSERT_TRUE(speichere(1, beide).ok());
    EXPECT_TRUE(zeilen(1, "OB").isEmpty()) << "a playground has no object lines";
    EXPECT_EQ(anzahl("VAKO016"), 1);

    dm().GlExtDBNr = "12";   // the customer's own database: nothing is written here
    // Called directly and not through speichere, so only the description's own handling of
    // GlExtDBNr is tested. Object 3 had no lines before, so an empty result means nothing was
    // written.
    EXPECT_NO_THROW(schreibeBeschreibung(dm(), 3, beide));
    EXPECT_TRUE(zeilen(3, "OB").isEmpty());
}

TEST_F(Beschreibung, AnAreaWithTwoRowsShowsNoneAndTheMaintenanceBoxesComeFromTheRecord) {
    // Two rows for OMass2 leave no single value to show, so the field stays empty. OMass3 has one
    // row and is shown, which proves that the check is made per SA.
    for (int nr : {1, 2})
        core::insertRecord(conn(), "VAKO018", Record{{"LfdNr", nr}, {"LfdNr_VAKO010", 2}, {"SA", "OMass2"}, {"Text", "4.00"}});
    core::insertRecord(conn(), "VAKO018", Record{{"LfdNr", 3}, {"LfdNr_VAKO010", 2}, {"SA", "OMass3"}, {"Text", "1.00"}});
    EXPECT_EQ(ladeObjektBeschreibung(dm(), 2).mass2, "");
    EXPECT_EQ(ladeObjektBeschreibung(dm(), 2).mass3, "1.00");

    // Places three and nine are set among twenty; the nine boxes take the first nine places, which
    // gives "001000001".
    conn().execute("UPDATE VAKO010 SET HWartEmpf=? WHERE LfdNr=?", {"00100000100000000000", 2});
    EXPECT_EQ(wartungText(ladeWartung(dm(), 2)), "001000001");
}

// The page read the playground's description, another workstation deleted that row, then the page saved:
// refused as deleted meanwhile, and the row does not come back. Once after the deletion, once while it is
// under way (the save waits for it).
TEST_F(Beschreibung, ADescriptionDeletedMeanwhileDoesNotComeBack) {
    for (const bool waehrend : {false, true}) {
        SCOPED_TRACE(waehrend ? "during" : "after");
        conn().execute("DELETE FROM VAKO016");
        PlatzBeschreibung p;
        p.umgebung = "Park";
        p.alter = {false, false, false, false};
        p.schildAngaben = {false, false, false, false, false, false};
        Schreib_VAKO016(dm(), 1, p);
        PlatzBeschreibung gelesen = *ladePlatzBeschreibung(dm(), 1);
        gelesen.bemerkung = "Zaun neu";
        // Hides the fixture's speichere inside this test. It writes only the description and takes
        // the data module as a parameter, so that the same save can run here or on the second
        // workstation.
        const auto speichere = [&](core::TDataModule01& ws) {
            return core::guardWrite([&] { return core::WriteResult::saved(Schreib_VAKO016(ws, 1, gelesen)); });
        };
        core::WriteResult r;
        if (!waehrend) {
            conn().execute("DELETE FROM VAKO016");
            r = speichere(dm());
        } else {
            testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](core::TDataModule01& ws) {
                // The second workstation has a data module of its own, so the active customer has
                // to be set there again.
                ws.GlLfdNr001 = 5;
                return speichere(ws);
            });
            // The order matters. The row is deleted in an open transaction before the other save
            // starts, so that save meets the pending deletion. The commit must come before ende,
            // because the save waits for it and collecting the result first would block both.
            db::Transaction t(conn());
            conn().execute("DELETE FROM VAKO016");
            zweiter.starte();
            t.commit();
            r = zweiter.ende();
        }
        EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
        EXPECT_NE(r.message.indexOf("gelöscht"), -1) << r.message.toStdString();
        // A refusal alone is not enough: the save must not have inserted the row afresh either.
        EXPECT_EQ(anzahl("VAKO016"), 0);
    }
}
