/*
 * Tests for routines that fill pick lists and read linked records: code families from VAKO058,
 * object classes from VAKO033, completions from VAKO041 and documents from VAKO091. Each fixture
 * has small helpers that insert one row, so a test reads as a table of rows followed by the lists
 * expected from them. The list routines return parallel string lists with a count, and the
 * completion routine fills a struct that the caller passes in and may reuse. Several cases pin
 * down what remains in that struct or list when nothing is found.
 */
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_CreateDB.h"
#include "core/a_VAKO_Listen.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

using namespace core;

class PickLists : public testsupport::VakoDbTest {
protected:
    // Adds one row of a code family. In these tests a family starts with a head row whose LfdNr
    // equals Gruppe and whose Bezeichnung repeats the family name, and the entries follow with the
    // same Gruppe. TreeTitle holds the first 32 characters of the Bezeichnung.
    void code(int nr, int gruppe, const QString& family, const QString& bez, const QString& kurz = {},
              const QString& artNr = {}, const QVariant& artLfdNr = {}) {
        insertRecord(conn(), "VAKO058", Record{{"LfdNr", nr}, {"Gruppe", gruppe}, {"SA", "FI"}, {"Abk", family},
                                               {"Bezeichnung", bez}, {"TreeTitle", bez.left(32)}, {"Kurztext", kurz},
                                               {"ArtNr", artNr}, {"ArtLfdNr", artLfdNr}});
    }
    // A main class has LfdNr equal to Gruppe, such as 4 and 4 for Rutschen. A sub-class carries
    // the number of its main class in Gruppe, such as 5 and 4 for Anbaurutsche. Without bez or key
    // those columns stay empty, and the lists then show Klasse in their place.
    void objectClass(int nr, int gruppe, const QString& klasse, const QVariant& bez = {}, const QVariant& key = {}) {
        insertRecord(conn(), "VAKO033", Record{{"LfdNr", nr}, {"Gruppe", gruppe}, {"Klasse", klasse},
                                               {"ObjektBezeichnung", bez}, {"ObjektKlasse", key}});
    }
};

TEST_F(PickLists, FieldFamiliesWithoutTheirHeadRow) {
    code(10, 10, "KOSTENART", "KOSTENART");
    code(11, 10, "KOSTENART", "Wartung", "W");
    code(12, 10, "KOSTENART", "Material", "M");
    code(20, 20, "FALLSCHUTZ", "FALLSCHUTZ");
    code(25, 25, "DOKUMENTART", "DOKUMENTART");
    code(26, 25, "DOKUMENTART", "Lageplan", "Plan");
    code(40, 40, "PLATZKATEGORIE", "PLATZKATEGORIE");
    code(41, 40, "PLATZKATEGORIE", "Spielplatz", "SP", "SPK", 1);

    // This family fills two of the four lists: titles go to li_ergabk and short texts to
    // li_ergtext. The other two stay empty although count is 2, so count must not be used as an
    // index limit for them.
    const Liste058 kosten = Versorg_Liste_vako058(dm(), "SPP", "KOSTENART");
    EXPECT_EQ(kosten.count, 2);
    EXPECT_EQ(kosten.li_ergabk, QStringList({"Material", "Wartung"})) << "by TreeTitle";
    EXPECT_EQ(kosten.li_ergtext, QStringList({"M", "W"}));
    EXPECT_TRUE(kosten.li_ergbez.isEmpty());
    EXPECT_TRUE(kosten.li_idnr.isEmpty());

    EXPECT_EQ(Versorg_Liste_vako058(dm(), "SPP", "FALLSCHUTZ").count, 0) << "head row only";
    // The family name is given in lower case and still finds the rows stored in upper case.
    const Liste058 dok = Versorg_Liste_vako058(dm(), "DOK", "dokumentart");
    EXPECT_EQ(dok.count, 1) << "head row and one entry: one entry";
    EXPECT_EQ(dok.li_ergabk, QStringList{"Lageplan"});

    // Here all four lists are filled, and li_ergabk takes the ArtNr SPK and not the title as it
    // does for the families above. li_idnr holds the ArtLfdNr as text.
    const Liste058 platz = Versorg_Liste_vako058(dm(), "S", "PLATZKATEGORIE");
    EXPECT_EQ(platz.li_ergbez, QStringList{"Spielplatz"});
    EXPECT_EQ(platz.li_ergtext, QStringList{"SP"});
    EXPECT_EQ(platz.li_ergabk, QStringList{"SPK"});
    EXPECT_EQ(platz.li_idnr, QStringList{"1"});
}

TEST_F(PickLists, OrderKindsOfOneApplicationByKindNumber) {
    code(30, 30, "AUFTRAGSART", "AUFTRAGSART");
    code(31, 30, "AUFTRAGSART", "Hauptuntersuchung", "HU", "SPP-HU", 2);
    code(32, 30, "AUFTRAGSART", "Sichtkontrolle", "SK", "SPP-SK", 1);
    code(33, 30, "AUFTRAGSART", "Wartung", "W", "S-W", 3);
    code(34, 30, "AUFTRAGSART", "Fremd", "F", "X_1", 4);
    // Order kinds are chosen by the start of ArtNr and sorted by ArtLfdNr. Sichtkontrolle with 1
    // therefore comes before Hauptuntersuchung with 2, although its LfdNr is higher.
    const Liste058 spp = Versorg_Liste_vako058(dm(), "SPP", "AUFTRAGSART");
    EXPECT_EQ(spp.li_ergbez, QStringList({"Sichtkontrolle", "Hauptuntersuchung"}));
    EXPECT_EQ(spp.li_ergtext, QStringList({"SK", "HU"}));
    EXPECT_EQ(spp.li_ergabk, QStringList({"SPP-SK", "SPP-HU"}));
    EXPECT_EQ(spp.li_idnr, QStringList({"1", "2"}));
    // The prefix S also fits SPP-SK and SPP-HU, so the kinds of both applications appear, in the
    // order 1, 2, 3.
    EXPECT_EQ(Versorg_Liste_vako058(dm(), "S", "AUFTRAGSART").li_ergabk, QStringList({"SPP-SK", "SPP-HU", "S-W"}));
    EXPECT_EQ(Versorg_Liste_vako058(dm(), "X_", "AUFTRAGSART").li_ergabk, QStringList{"X_1"}) << "prefix taken literally";
    // An empty prefix sets no limit. Five rows were seeded, and the head row is still left out,
    // which gives 4.
    EXPECT_EQ(Versorg_Liste_vako058(dm(), "", "AUFTRAGSART").count, 4);
}

TEST_F(PickLists, ObjectClassesAndTheirGroups) {
    objectClass(1, 1, "Schaukeln");
    objectClass(2, 1, "Nestschaukel", QString::fromUtf8("Nestschaukel Ø 1m"), "NS");
    objectClass(3, 1, "Doppelschaukel");
    objectClass(4, 4, "Rutschen");
    objectClass(5, 4, "Anbaurutsche");
    objectClass(6, 6, "Tische");

    // An empty class name asks for the main classes. They come by name, so Rutschen with number 4
    // stands before Schaukeln with number 1.
    const Liste033 main = Versorg_Liste_vako033(dm(), "");
    EXPECT_EQ(main.li_ergbez, QStringList({"Rutschen", "Schaukeln", "Tische"}));
    EXPECT_EQ(main.count, 3);

    // The list of a main class contains the class itself and ignores case in the name. Row 2 has
    // its own label and key, so it appears as the label in li_ergbez and as NS in li_ergtext,
    // while the other two rows fall back to Klasse in both.
    const Liste033 schaukeln = Versorg_Liste_vako033(dm(), "schaukeln");
    EXPECT_EQ(schaukeln.li_ergbez, QStringList({"Doppelschaukel", QString::fromUtf8("Nestschaukel Ø 1m"), "Schaukeln"}));
    EXPECT_EQ(schaukeln.li_ergtext, QStringList({"Doppelschaukel", "NS", "Schaukeln"}));
    EXPECT_EQ(schaukeln.count, 3);

    const Liste033 rutschen = Versorg_Liste_vako033(dm(), "Rutschen");
    EXPECT_EQ(rutschen.li_ergbez, QStringList({"Anbaurutsche", "Rutschen"})) << "main class with exactly one class";
    EXPECT_EQ(rutschen.count, 2);
    // The main class alone is not offered as a list of one. With a single sub-class, as for
    // Rutschen, its own row counts again and the result is 2.
    EXPECT_EQ(Versorg_Liste_vako033(dm(), "Tische").count, 0) << "main class without sub-classes";
    EXPECT_TRUE(Versorg_Liste_vako033(dm(), "Tische").li_ergbez.isEmpty());
    EXPECT_EQ(Versorg_Liste_vako033(dm(), "Nestschaukel").count, 0) << "not a main class";

    // The starting text shows that klasse is written in both cases: with the name when the number
    // exists, and with an empty text when it does not.
    QString klasse = "vorher";
    EXPECT_EQ(SQL_VAKO033_OK(dm(), 2, klasse), 1);
    EXPECT_EQ(klasse, "Nestschaukel");
    EXPECT_EQ(SQL_VAKO033_OK(dm(), 99, klasse), 0);
    EXPECT_EQ(klasse, "");
}

// One main class leaves nothing to choose from, so the top list is empty even though the class has
// a sub-class. Asking for the class by name still returns both rows.
TEST_F(PickLists, SingleMainClassGivesNoList) {
    objectClass(1, 1, "Schaukeln");
    objectClass(2, 1, "Nestschaukel");
    EXPECT_EQ(Versorg_Liste_vako033(dm(), "").count, 0);
    EXPECT_EQ(Versorg_Liste_vako033(dm(), "Schaukeln").count, 2);
}

// Completion records hang either on a task or directly on a finding, and the fixture builds both
// kinds.
class Completions : public testsupport::VakoDbTest {
protected:
    // Pass 0 for the link that is not used. Name, error class and remark are the same in each row,
    // so records are told apart by objekt, erl and nr.
    void completion(const QString& table, int nr, int task, int finding, const QString& objekt, const QDate& erl) {
        testsupport::mitGenannten(conn(), table, Record{{"LfdNr", nr}, {"LfdNr_VAKO040", task}, {"LfdNr_VAKO020", finding}, {"TreeTitle", objekt},
                                                        {"Erl_Dat", erl}, {"Erl_Name", "Berg"}, {"Fehlerklasse", 1}, {"Bemerkung", "repariert"}});
    }
};

TEST_F(Completions, OfTheLinkedTaskOrOfTheFindingItself) {
    // This row connects finding 200 with task 300, and its ErstDat is the date expected in
    // u_atrdat.
    testsupport::mitGenannten(conn(), "VAKO042", Record{{"LfdNr_VAKO020", 200}, {"LfdNr_VAKO040", 300}, {"ErstDat", QDateTime(QDate(2024, 4, 2), QTime(10, 0))}});
    // Record 2 is inserted before record 1, so the order of insertion cannot produce the expected
    // first record.
    completion("VAKO041", 2, 300, 0, "Schaukel 2", QDate(2024, 5, 3));
    completion("VAKO041", 1, 300, 0, "Schaukel 1", QDate(2024, 5, 1));
    completion("VAKO041", 3, 0, 201, "Bank", QDate(2024, 6, 1));

    Erledigung041 e;
    // No completion names finding 200 itself. The two records are reached through its task 300,
    // the single fields describe the first of them, and rows holds both.
    EXPECT_EQ(SQL_VAKO041(dm(), 200, 0, e), 2);
    EXPECT_EQ(e.u_atrdat, "02.04.2024") << "link date of the task";
    EXPECT_EQ(e.u_Objekt, "Schaukel 1") << "oldest record first";
    EXPECT_EQ(e.u_ErlDat, "01.05.2024");
    EXPECT_EQ(e.u_ErlName, "Berg");
    EXPECT_EQ(e.u_ErlFK, "1");
    EXPECT_EQ(e.u_erlbemerkung, "repariert");
    EXPECT_EQ(e.u_ELfdnr, "1");
    EXPECT_EQ(e.rows.size(), 2);

    // The struct still holds the values of the last call, so this also checks that the old link
    // date is cleared when a finding has no task.
    EXPECT_EQ(SQL_VAKO041(dm(), 201, 0, e), 1) << "finding without task";
    EXPECT_EQ(e.u_atrdat, "");
    EXPECT_EQ(e.u_Objekt, "Bank");
    // Asking by task finds the same two records, but without a finding no link date is given.
    EXPECT_EQ(SQL_VAKO041(dm(), 0, 300, e), 2);
    EXPECT_EQ(e.u_atrdat, "");

    // Without a hit u_Objekt is emptied while u_ELfdnr keeps its old value. A caller has to test
    // the returned count, because u_ELfdnr may still name an earlier record.
    e.u_ELfdnr = "7";
    EXPECT_EQ(SQL_VAKO041(dm(), 202, 0, e), 0);
    EXPECT_EQ(e.u_Objekt, "");
    EXPECT_EQ(e.u_ELfdnr, "7") << "kept when there is no record";
    // The seeded records were given 0 for their unused link, so a plain comparison with 0 could
    // pick up records that have nothing to do with the call.
    EXPECT_EQ(SQL_VAKO041(dm(), 0, 0, e), 0) << "neither finding nor task: not every record";
    EXPECT_TRUE(e.rows.isEmpty());
}

// In tenant mode the completion records lie in the plain table, where the completion editor writes them.
TEST_F(Completions, TenantModeReadsTheTableTheEditorWrites) {
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 17);
    completion("VAKO041", 1, 0, 201, "Bank des Kunden", QDate(2024, 6, 1));
    Erledigung041 e;
    EXPECT_EQ(SQL_VAKO041(dm(), 201, 0, e), 1);
    EXPECT_EQ(e.u_Objekt, "Bank des Kunden");
}

// Seven documents are spread over contacts, playgrounds, classes and an article, so that each
// filter has rows to find and rows to leave out. Document 3 is the one marked as deleted, and
// document 4 repeats the keyword under another contact.
class Documents : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        doc(1, {{"LfdNr_VAKO001", 1}, {"Titel", QString::fromUtf8("Lageplan Süd")}, {"DokArt", "Lageplan"}, {"LfdNr_VAKO010_A", 100},
                {"UebDatum", QDate(2024, 3, 1)}});
        doc(2, {{"LfdNr_VAKO001", 1}, {"Titel", QString::fromUtf8("Prüfbericht")}, {"Stichwort", "Schaukel defekt"}, {"DokArt", "Bericht"},
                {"LfdNr_VAKO010_A", 100}, {"LfdNr_VAKO010", 101}, {"UebDatum", QDate(2024, 5, 1)}, {"OrgDatum", QDate(2023, 1, 1)}});
        doc(3, {{"LfdNr_VAKO001", 1}, {"Titel", "Alt"}, {"Stichwort", "Schaukel"}, {"LoeDat", QDate(2024, 1, 1)}});
        doc(4, {{"LfdNr_VAKO001", 2}, {"Titel", "Fremd"}, {"Stichwort", "schaukel"}, {"LfdNr_VAKO010", 102}});
        doc(5, {{"LfdNr_VAKO030", 7}, {"Titel", "Norm"}});
        doc(6, {{"LfdNr_VAKO030", 8}, {"Titel", "Norm 2"}});
        doc(7, {{"LfdNr_VAKO001", 9}, {"ArtikelNr", "ART-1"}, {"Titel", "Datenblatt"}});
    }
    // Adds the tenant and the record number to the given fields, so a case lists just the fields
    // that matter to it.
    void doc(int nr, const Record& values) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}};
        for (const QString& f : values.fields()) r.set(f, values.value(f));
        testsupport::mitGenannten(conn(), "VAKO091", r);
    }
    // Swaps the default order for LfdNr, so that expected numbers can be written in ascending
    // order. A case with another order, such as OrgDatum, keeps it. The arguments are taken by
    // value, which leaves the case table unchanged.
    QList<int> found(Dokumente091Args a) {
        if (a.u_sort == "Titel,UebDatum") a.u_sort = "LfdNr";
        QList<int> out;
        for (const db::Row& r : SQL_VAKO091(dm(), a)) out << r.toInt("LfdNr");
        return out;
    }
};

TEST_F(Documents, FilteredByLinksStateTextKindAndPeriod) {
    struct Case { const char* what; Dokumente091Args args; QList<int> expected; };
    // With u_010 equal to u_010A the whole playground is meant, so document 2 is found although
    // its object is 101. With 101 the search narrows to that object. The two class arguments are
    // joined by or, and both compare with LfdNr_VAKO030. The period applies to the date named in
    // u_sort, so with OrgDatum document 1, which has no such date, drops out.
    const Case cases[] = {
        {"contact, not deleted", {.u_001 = 1}, {1, 2}},
        {"deleted ones", {.u_001 = 1, .u_status = "L"}, {3}},
        {"keyword stays within the contact", {.u_001 = 1, .u_text = "SCHAUKEL"}, {2}},
        {"title text", {.u_text = QString::fromUtf8("süd")}, {1}},
        {"playground in both", {.u_010A = 100, .u_010 = 100}, {1, 2}},
        {"object", {.u_010A = 100, .u_010 = 101}, {2}},
        {"object alone", {.u_010 = 102}, {4}},
        {"either class", {.u_033 = 7, .u_033A = 8}, {5, 6}},
        {"one class", {.u_033 = 8}, {6}},
        {"kind", {.u_dokart = "lageplan"}, {1}},
        {"article", {.u_artnr = "art-1"}, {7}},
        {"after the day, exclusive", {.u_001 = 1, .u_datvon = QDate(2024, 3, 1)}, {2}},
        {"original date", {.u_001 = 1, .u_sort = "OrgDatum", .u_datbis = QDate(2023, 6, 1)}, {2}},
        {"unknown table", {.tab_name091 = "VAKO091; DROP TABLE VAKO091"}, {}},
        {"bad order", {.u_sort = "Titel; DROP TABLE VAKO091"}, {}},
    };
    // The last two cases put further SQL into the table name and the order. They must give an
    // empty result, and the query below shows that the table still exists.
    for (const Case& c : cases) EXPECT_EQ(found(c.args), c.expected) << c.what;

    // This call bypasses found(), so the default order applies and Lageplan Süd comes before
    // Prüfbericht. The document kind and date are read under the result names Art and Datum.
    const db::Rows rows = SQL_VAKO091(dm(), {.u_010A = 100, .u_010 = 100});
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].str("Art"), "Lageplan") << "default order Titel,UebDatum";
    EXPECT_EQ(rows[0].date("Datum"), QDate(2024, 3, 1));
}
