/*
 * Checks how a follow-up order is made from an earlier one. Versorg_BS_FOLGE builds it from the
 * predecessor with shifted dates; Folge_Speichern then stores it and, when its flag is true,
 * copies the predecessor's rows in VAKO051. The predecessor has to be saved and read back first,
 * because the later steps find its content by the order number it was given. The shift in days,
 * folgeTage, is also tested by itself without a database.
 */
#include "orders/vako_AtrFolge.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace orders;
using core::Record;

namespace {

// Passed in as today's date, so the expected dates do not depend on the clock.
const QDate kHeute(2024, 6, 12);

TEST(FolgeTage, RepetitionOrElseTheKindMovesTheDates) {
    struct Fall {
        const char *anz, *einh;
        int art, tage;
    };
    // A month counts as 30 days, so 3 M gives 90, and a week as 7, so 2 W gives 14 although kind 1
    // alone would give 90. With a count of 0 or no unit the kind decides: "5" without a unit gives
    // 90 for kind 1, not 5.
    const Fall faelle[] = {
        {"3", "M", 1, 90},  {"2", "W", 1, 14},  {"10", "T", 1, 10},   // by the repetition, whatever the kind
        {"", "", 0, 14},    {"0", "M", 1, 90},  {"", "", 2, 365},     // no repetition: by the kind
        {"5", "", 1, 90},                                              // a count without unit is ignored
        {"", "", 7, 0},     {"", "", 4, 0},                            // other kinds: the dates stay
    };
    for (const Fall& f : faelle) EXPECT_EQ(folgeTage(f.anz, f.einh, f.art), f.tage) << f.anz << f.einh << " kind " << f.art;
}

class FolgeAuftraege : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // the order kind the orders name: an order is saved only while its kind is there
        testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 9004}, {"Gruppe", 9004}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"Bezeichnung", "Jahreshauptuntersuchung"}, {"ArtLfdNr", 4}});
        testsupport::zeilenDa(conn(), "VAKO005", {3});   // the executor the orders name
        // two playgrounds, the first with two objects, the second with one
        objekt(100, 100, 1, "Stadtpark");
        objekt(101, 100, 2, "Schaukel");
        objekt(102, 100, 2, "Rutsche");
        objekt(200, 200, 1, "Rheinaue");
        objekt(201, 200, 3, "Bank");
    }
    void objekt(int lfdNr, int gruppe, int art, const QString& bez) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                     {"ObjektBezeichnung", bez}, {"NSort", lfdNr % 100}, {"LfdNr_VAKO001", 7}});
    }
    // A content row as an older writer left it: Gruppe is the row's own number.
    void inhalt(int lfdNr, const QString& atrNrS, int objekt, int gruppe, int art) {
        // OrdnungsNr 4 and AtrStatus 3 differ from the 0 and NULL expected in a copy, so values
        // merely carried over would be noticed. The same goes for Gruppe: row 2 has 2 here, while
        // its copy must have 100.
        testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", lfdNr}, {"AtrNrS", atrNrS},
                                                     {"LfdNr_VAKO010", objekt}, {"Gruppe_VAKO010", gruppe}, {"ObjektArt", art},
                                                     {"OrdnungsNr", 4}, {"AtrStatus", 3}});
    }
    // Saving and reading back gives the returned order its LfdNr and AtrNrS, which the tests need
    // for content rows and comparisons. The planned end lies five days after the start, a distance
    // the follow-up has to keep.
    Auftrag vorgaenger(const QDate& start, const QString& anz, const QString& einh, const QString& kz) {
        Auftrag a;
        a.atrDatum = start;
        a.startDatum = start;
        a.endDatumPlan = start.addDays(5);
        a.status = "1 Aktiv";
        a.atrArt = "Quartalsprüfung";
        a.atrKat = "SPP-QU";
        a.atrArtKz = kz;
        a.bezeichnung = "Prüfung Stadtpark";
        a.ausfuehrender = "3";
        a.ausfName = "Meier, Eva";
        a.whAnz = anz;
        a.whEinh = einh;
        a.bemerkung = "nur vormittags";
        const Speichern s = speichern(dm(), a, kHeute);
        EXPECT_TRUE(s.ok()) << s.message.toStdString();
        Auftrag gelesen;
        EXPECT_TRUE(lesen(dm(), s.key, gelesen));
        return gelesen;
    }
    int zeilen(const QString& atrNrS) { return conn().scalar("SELECT COUNT(*) FROM VAKO051 WHERE AtrNrS=?", {atrNrS}).toInt(); }
};

} // namespace

TEST_F(FolgeAuftraege, FollowUpTakesOverTheOrderMovesItsDatesAndCopiesItsContent) {
    const Auftrag v = vorgaenger(QDate(2024, 3, 1), "3", "M", "1");
    // Each playground comes before its own objects, and the copy has to keep this sequence, as the
    // titles compared further down show.
    for (const auto& [nr, obj, gr, art] : {std::tuple{1, 100, 100, 1}, {2, 101, 100, 2}, {3, 102, 100, 2}, {4, 200, 200, 1}, {5, 201, 200, 3}})
        inhalt(nr, v.atrNrS, obj, gr, art);

    Auftrag f = Versorg_BS_FOLGE(v, kHeute);
    // Three months are 90 days: from 1 March 30 days lead to 31 March, 60 to 30 April and 90 to 30
    // May. The planned end moves by the same 90 days, from 6 March to 4 June.
    EXPECT_EQ(f.startDatum, QDate(2024, 5, 30));
    EXPECT_EQ(f.endDatumPlan, QDate(2024, 6, 4));
    EXPECT_EQ(f.status, "0 Inaktiv");
    EXPECT_EQ(f.atrDatum, kHeute);
    EXPECT_TRUE(f.bemerkung.isEmpty());
    EXPECT_EQ(f.bezeichnung, v.bezeichnung);
    EXPECT_EQ(f.ausfuehrender, "3");

    const FolgeSpeichern s = Folge_Speichern(dm(), f, true, kHeute);
    ASSERT_TRUE(s.ok()) << s.message.toStdString();
    EXPECT_EQ(s.atrNrS, "2024-00002");
    EXPECT_EQ(s.kopiert, 5);
    const db::Row neu = *conn().first("SELECT * FROM VAKO061 WHERE LfdNr=?", {s.key});
    // The new order refers back to its predecessor twice, by order number and by key.
    EXPECT_EQ(neu.str("AtrOrgS"), v.atrNrS);
    EXPECT_EQ(neu.toLongLong("AtrOrglfdNr"), v.lfdNr);
    EXPECT_TRUE(neu.str("Status").startsWith("0"));
    EXPECT_TRUE(neu.isNull("EndDatumTats"));

    const db::Rows kopie = conn().select("SELECT * FROM VAKO051 WHERE AtrNrS=? ORDER BY LfdNr", {s.atrNrS});
    ASSERT_EQ(kopie.size(), 5);
    // The content rows were inserted without a TreeTitle; the titles expected in the copy are the
    // object names from VAKO010.
    QStringList titel;
    for (const db::Row& r : kopie) {
        titel << r.str("TreeTitle");
        EXPECT_EQ(r.toInt("Gruppe"), r.toInt("Gruppe_VAKO010")) << "each row hangs under its playground";
        EXPECT_EQ(r.toInt("OrdnungsNr"), 0);
        EXPECT_TRUE(r.isNull("AtrStatus"));
        EXPECT_EQ(r.toLongLong("LfdNr_VAKO061"), s.key);
        EXPECT_EQ(r.toInt("LfdNr_VAKO005"), 3);
        EXPECT_EQ(r.toInt("AtrJahr"), 2024);
    }
    EXPECT_EQ(titel, (QStringList{"Stadtpark", "Schaukel", "Rutsche", "Rheinaue", "Bank"}));

    // the predecessor keeps its status, dates and content
    Auftrag danach;
    // Read again from the database, because v is only the copy in memory and would not show a
    // change to the stored row.
    ASSERT_TRUE(lesen(dm(), v.lfdNr, danach));
    EXPECT_EQ(danach.status, v.status);
    EXPECT_EQ(danach.startDatum, v.startDatum);
    EXPECT_EQ(zeilen(v.atrNrS), 5);
}

TEST_F(FolgeAuftraege, ShiftFollowsTheKindWithoutRepetitionAndNumbersInTheNewYear) {
    // Without a repetition kind 0 gives 14 days, so 20 December 2024 becomes 3 January 2025. The
    // order number follows the year of the new start, not that of today, and counting begins again
    // at 1.
    const Auftrag v = vorgaenger(QDate(2024, 12, 20), "", "", "0");
    Auftrag f = Versorg_BS_FOLGE(v, kHeute);
    EXPECT_EQ(f.startDatum, QDate(2025, 1, 3));
    const FolgeSpeichern s = Folge_Speichern(dm(), f, true, kHeute);
    ASSERT_TRUE(s.ok()) << s.message.toStdString();
    EXPECT_EQ(s.atrNrS, "2025-00001");
    EXPECT_EQ(s.kopiert, 0) << "a predecessor without content leaves the follow-up empty";
}

TEST_F(FolgeAuftraege, ContentIsCopiedOnlyIntoAnEmptyOrder) {
    const Auftrag v = vorgaenger(QDate(2024, 3, 1), "2", "W", "1");
    inhalt(1, v.atrNrS, 100, 100, 1);
    inhalt(2, v.atrNrS, 101, 100, 2);
    Auftrag f = Versorg_BS_FOLGE(v, kHeute);
    EXPECT_EQ(f.startDatum, QDate(2024, 3, 15));
    const FolgeSpeichern s = Folge_Speichern(dm(), f, false, kHeute);
    ASSERT_TRUE(s.ok());
    EXPECT_EQ(zeilen(s.atrNrS), 0) << "without the copy the order stays empty";
    // One row is enough to make the follow-up count as filled.
    inhalt(10, s.atrNrS, 200, 200, 1);

    const core::WriteResult r = Schreib_Atr_Folge(dm(), f, v.atrNrS);
    ASSERT_TRUE(r.ok());
    // Declining to copy is not an error: the result is ok with key 0, and the order keeps its
    // single row instead of growing to three with the predecessor's two.
    EXPECT_EQ(r.key, 0);
    EXPECT_EQ(zeilen(s.atrNrS), 1);
    EXPECT_EQ(dm().GlGruppe, 0);
}

TEST_F(FolgeAuftraege, AFailedCopySavesNothingAndSaysSo) {
    const Auftrag v = vorgaenger(QDate(2024, 3, 1), "10", "T", "1");
    inhalt(1, v.atrNrS, 100, 100, 1);
    Auftrag f = Versorg_BS_FOLGE(v, kHeute);
    EXPECT_EQ(f.startDatum, QDate(2024, 3, 11));
    // the content table is gone: the copy fails after the order row is written
    conn().execute("DROP TABLE VAKO051");
    const FolgeSpeichern s = Folge_Speichern(dm(), f, true, kHeute);
    EXPECT_TRUE(s.isFailed());
    EXPECT_EQ(s.message, kKopierFehler);
    // The order in memory must look unsaved again; a key or number kept here would point to a row
    // that does not exist.
    EXPECT_EQ(f.lfdNr, 0);
    EXPECT_TRUE(f.atrNrS.isEmpty());
    // The one row left is the predecessor.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 1) << "the follow-up is not saved without its content";
    // GlGruppe is shared through the data module, so it must be 0 after a failed copy as well.
    EXPECT_EQ(dm().GlGruppe, 0);
}
