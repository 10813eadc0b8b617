/*
 * Tests the rules for giving an order kind to play objects, without a window. AtrArt2Objekt reads
 * the kinds from the code list, lists the objects of some classes with or without a kind, and
 * writes a VAKO017 entry for each marked object that lacks it. The fixture's rows each stand for
 * one reason to be listed, left out or counted, so expected numbers depend on that data. The later
 * tests cover another workstation writing in between and a run that fails halfway, which must
 * leave nothing behind.
 */
#include "findings/AtrArt2Objekt.h"

#include "contacts/EinfuegenScheitert.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace findings;
using core::Record;

namespace {

const QDateTime kJetzt(QDate(2024, 6, 3), QTime(9, 30));
// Matches code list row 51 of the fixture. Its number 7 is what links a schedule entry to the
// kind.
const Auftragsart kHygiene{"Hygiene-Kontrolle", "SPP-HYG", 7};

// Object classes 30 "Schaukel" and its sub-class 31. Playground 1 "Platz Nord" (district "Nord") holds
// objects 101 (class 30) and 102 (class 31); playground 2 "Platz Süd" (no district) holds 103, which already
// has kind 7, and 106 "O'Brien"; 104 is deleted and 105 removed for good. A schedule entry of kind 7 has no object.
class Zuordnen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        for (auto [nr, gr, k] : {std::tuple{30, 30, "Schaukel"}, {31, 30, "Nestschaukel"}})
            core::insertRecord(conn(), "VAKO033", Record{{"LfdNr", nr}, {"Gruppe", gr}, {"Klasse", k}});
        objekt(1, 1, 0, "Platz Nord", {}, "Nord");
        objekt(2, 2, 0, "Platz Süd", {}, {});
        objekt(101, 1, 2, "Wippe", 30);
        objekt(102, 1, 2, "Nest", 31);
        objekt(103, 2, 2, "Doppel", 30);
        // Objects 104 and 105 have class 30 like 101, so they would turn up in the lists below if
        // either mark of removal were ignored.
        objekt(104, 2, 2, "Alt", 30, {}, {}, kJetzt);
        objekt(105, 2, 2, "Weg", 30, {}, 9);
        objekt(106, 2, 2, "O'Brien", 30);
        plan(1, 103, 7);
        // An entry without an object. In SQL a NULL inside a NOT IN list keeps the condition from
        // being true for any row, so one such entry could empty the list of objects without the
        // kind.
        plan(2, {}, 7);
        core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", 50}, {"Gruppe", 50}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "AUFTRAGSART"}});
        // Inserted with 53 first, so that the expected order, 51 before 53, cannot come from the
        // order of insertion. "ALT" does not begin with S and must be left out.
        for (auto [nr, artNr, artLfdNr, name] : {std::tuple{53, "SPP-X", 8, "Sonder"}, {51, "SPP-HYG", 7, "Hygiene-Kontrolle"}, {52, "ALT", 1, "Alt"}})
            core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", nr}, {"Gruppe", 50}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                         {"Bezeichnung", name}, {"ArtNr", artNr}, {"ArtLfdNr", artLfdNr}});
    }
    void objekt(int nr, int gruppe, int art, const QString& name, const QVariant& klasse, const QVariant& ort = {}, const QVariant& dauerEntf = {},
                const QVariant& loeDat = {}) {
        core::insertRecord(conn(), "VAKO010", Record{{"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art}, {"ObjektBezeichnung", name},
                                                     {"TreeTitle", name}, {"ObjektIdNr", "ID-" + QString::number(nr)}, {"ObjektKlassenId", klasse},
                                                     {"Ort_OT", ort}, {"Dauer_Entf", dauerEntf}, {"LoeDat", loeDat}});
    }
    // The object is a QVariant so that an entry can be stored with none.
    void plan(int nr, const QVariant& objekt, int art) {
        core::insertRecord(conn(), "VAKO017", Record{{"LfdNr", nr}, {"LfdNr_VAKO010", objekt}, {"PruefLfdNr", art}});
    }
    static QList<int> nummern(const db::Rows& rows) {
        QList<int> out;
        for (const db::Row& r : rows) out << r.toInt("LfdNr");
        return out;
    }
    int eintraege() { return conn().scalar("SELECT COUNT(*) FROM VAKO017").toInt(); }
    // Created with the fixture, before SetUp() inserts the rows. The tests see those rows because
    // the lists are read at each call.
    AtrArt2Objekt rules_{dm()};
};

TEST(AtrArt2ObjektTexte, KindCodeAndObjectNodes) {
    // The result is what a schedule entry stores in PruefArtKZ. "SPP-HYG" gives "HYG", "SONDER"
    // stays whole, and two of the codes give an empty text.
    for (auto [artNr, kz] : {std::pair{"SPP-HYG", "HYG"}, {"SPP-X", ""}, {"S1234", ""}, {"SONDER", "SONDER"}})
        EXPECT_EQ(pruefArtKz(artNr), kz) << artNr;
    // 0 means that the node is no object. This is how marked district and playground nodes can be
    // passed over.
    for (auto [knoten, nr] : {std::pair{"[102] Nest (Nestschaukel)", 102}, {"Nord", 0}, {"Platz Nord", 0}})
        EXPECT_EQ(objektNr(knoten), nr) << knoten;
    // A count of 0 leaves its line out, so with both at 0 only the heading remains.
    EXPECT_EQ(ergebnisMeldung(0, 0), "Verarbeitungs-Meldung:\r\n\r\n") << "marked district and playground nodes alone";
    EXPECT_EQ(ergebnisMeldung(3, 1), "Verarbeitungs-Meldung:\r\n\r\nbei 3 Objekten Auftrags-Arten hinzugefügt.\r\n"
                                     "bei 1Objekten war die Auftrags-Art bereits eingetragen.");
    // Empty is valid because an interval left blank is stored as 0.
    EXPECT_TRUE(abstandGueltig(""));
    EXPECT_TRUE(abstandGueltig("12"));
    EXPECT_FALSE(abstandGueltig("12a"));
}

TEST_F(Zuordnen, OrderKindsAndTheObjectsWithAndWithoutAKind) {
    const QList<Auftragsart> arten = rules_.arten();
    ASSERT_EQ(arten.size(), 2) << "only kinds beginning with S, without the family's head row";
    EXPECT_EQ(arten.at(0).artNr, "SPP-HYG");
    EXPECT_EQ(arten.at(0).artLfdNr, 7);
    // No kind is given, so 103 is listed although it has kind 7. Playground 2 has no district and
    // comes first with "Doppel" and "O'Brien", then "Nest" and "Wippe" of playground 1.
    EXPECT_EQ(nummern(rules_.objekte({30, 31}, {}, false)), (QList<int>{103, 106, 102, 101})) << "by district (none first), playground, name";
    EXPECT_EQ(nummern(rules_.objekte({30, 31}, 7, false)), (QList<int>{106, 102, 101})) << "an entry without object hides nothing";
    // The last argument turns the selection round: true lists the objects that have the kind,
    // false those that lack it.
    EXPECT_EQ(nummern(rules_.objekte({30, 31}, 7, true)), QList<int>{103});
    EXPECT_EQ(nummern(rules_.objekte({31}, 7, false)), QList<int>{102});
    // No classes must mean no objects, not a list without a class filter.
    EXPECT_TRUE(rules_.objekte({}, 7, false).isEmpty());
}

TEST_F(Zuordnen, MarkedPlayObjectsGetOneEntryEachWithBoundValues) {
    // Of the seven numbers 101, 102 and 106 are written and 103 already has the kind. 1 is a
    // playground and enters no count, 999 does not exist and is reported as not read, and the
    // repeated 101 is neither written again nor counted as present.
    const ZuordnungsErgebnis e = rules_.zuordnen({{101, 102, 106, 103, 1, 999, 101}, kHygiene, "12", "Monat"}, kJetzt);
    ASSERT_TRUE(e.write.ok()) << e.write.message.toStdString();
    EXPECT_EQ(e.geschrieben, 3);
    EXPECT_EQ(e.vorhanden, 1);
    EXPECT_EQ(e.nichtGelesen, QList<int>{999});
    // Leaves out the fixture's own entries 1 and 2, so the new ones are numbered 3 to 5.
    const db::Rows rows = conn().select("SELECT * FROM VAKO017 WHERE LfdNr>? ORDER BY LfdNr", {2});
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(nummern(rows), (QList<int>{3, 4, 5}));
    // Entries are numbered in the order in which the objects were passed, so the third belongs to
    // 106, whose title contains the quote.
    const db::Row& o = rows.at(2);
    EXPECT_EQ(o.toInt("LfdNr_VAKO010"), 106);
    EXPECT_EQ(o.str("TreeTitle"), "O'Brien") << "a quote in a title saves";
    EXPECT_EQ(o.toInt("Gruppe"), 2);
    EXPECT_EQ(o.str("ObjektIdNr"), "ID-106");
    EXPECT_EQ(o.str("PruefArtKZ"), "HYG");
    EXPECT_EQ(o.str("PruefArt"), "Hygiene-Kontrolle");
    EXPECT_EQ(o.toInt("PruefAbstand"), 12);
    EXPECT_EQ(o.str("Einheit"), "Monat");
    EXPECT_EQ(o.toInt("PruefLfdNr"), 7);
    EXPECT_EQ(o.toInt("Mandant"), 1);
    EXPECT_EQ(o.str("ErstKenn"), dm().GlNKz);
    // A new entry gets no dates at this level; both columns stay null.
    EXPECT_TRUE(o.value("NextPrf").isNull());
    EXPECT_TRUE(o.value("LetztPrf").isNull());
}

TEST_F(Zuordnen, AnEmptyIntervalIsZeroAndTheUnitIsWrittenAsTyped) {
    ASSERT_TRUE(rules_.zuordnen({{101}, kHygiene, "", "Quartal"}, kJetzt).write.ok());
    const db::Row r = *conn().first("SELECT PruefAbstand, Einheit FROM VAKO017 WHERE LfdNr_VAKO010=?", {101});
    EXPECT_EQ(r.toInt("PruefAbstand"), 0);
    // Checked apart from the value, since 0 from toInt() alone would not prove that a number was
    // stored.
    EXPECT_FALSE(r.value("PruefAbstand").isNull());
    EXPECT_EQ(r.str("Einheit"), "Quartal");
}

TEST_F(Zuordnen, AnObjectThatGotTheKindMeanwhileIsCountedNotWrittenTwice) {
    // Shows the state a user would see before the other workstation writes: 101 is still offered
    // as lacking the kind.
    ASSERT_EQ(nummern(rules_.objekte({30}, 7, false)), (QList<int>{106, 101}));
    auto andere = testsupport::workstation(conn().params());
    ASSERT_TRUE(andere);
    ASSERT_TRUE(AtrArt2Objekt(*andere).zuordnen({{101}, kHygiene, "12", "Monat"}, kJetzt).write.ok());
    // Passes the now outdated choice. The kind must be looked for again when writing: 101 counts
    // as present and only 106 is new.
    const ZuordnungsErgebnis e = rules_.zuordnen({{101, 106}, kHygiene, "12", "Monat"}, kJetzt);
    EXPECT_EQ(e.geschrieben, 1);
    EXPECT_EQ(e.vorhanden, 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO017 WHERE LfdNr_VAKO010=?", {101}).toInt(), 1);
}

TEST_F(Zuordnen, AFailingEntryLeavesNoneOfTheRun) {
    // 106 is the last of the three, so the failure comes after 101 and 102 have had their turn.
    // Only undoing the whole run leaves the two entries of the fixture.
    testsupport::einfuegenScheitert(conn(), "VAKO017", "LfdNr_VAKO010", 106);
    const ZuordnungsErgebnis e = rules_.zuordnen({{101, 102, 106}, kHygiene, "12", "Monat"}, kJetzt);
    ASSERT_TRUE(e.write.isFailed());
    EXPECT_EQ(e.write.message, kSchreibArtFehler);
    EXPECT_EQ(e.geschrieben, 0);
    EXPECT_EQ(eintraege(), 2);
    EXPECT_TRUE(rules_.zuordnen({{101}, {"Sonder", "SPP-SONDER", 9}, "", ""}, kJetzt).write.isRefused())
        << "a kind code too long for its column is refused before anything is sent";
    EXPECT_EQ(eintraege(), 2);
}

} // namespace
