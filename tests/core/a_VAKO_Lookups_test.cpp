/*
 * Tests for searching contacts in VAKO001 and for the short lookups of contact persons, staff,
 * firms and article texts. SetUp loads seven contacts that differ in kind, status, group and
 * spelling, and the search cases name the record numbers they expect from that set. Tenant mode
 * and its access list are read from dm(), so changing them between two calls changes the result of
 * the same search. Many lookups report a missing record through emptied or unchanged output
 * values, which the tests check one by one.
 */
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/a_VAKO_Lookups.h"
#include "support/VakoDb.h"

using namespace core;

class ContactLookups : public testsupport::VakoDbTest {
protected:
    // AdrArt is a row of ten flags: in this data the first marks customers, the second general
    // addresses and the third suppliers. Contact 5 is removed through Status L, contacts 1 and 6
    // share group 1, and the number of contact 4 contains a percent sign on purpose.
    void SetUp() override {
        VakoDbTest::SetUp();
        contact(1, "00001", "Müller", "1000000000", {{"Name1", "Hans Müller"}, {"Ort", "München"}, {"PLZS", "80331"}, {"Gruppe", 1}});
        contact(2, "00002", "OBRIEN", "1100000000", {{"Name1", "Seán O'Brien"}, {"Name2", "Ltd"}, {"Ort", "Köln"}, {"Telefon", "0221 12345"}});
        contact(3, "", "Stadt", "0100000000", {{"Name3", "Müllerstraße 4"}, {"Ort", "Berlin"}});
        contact(4, "1%00", "Lieferant", "0010000000", {{"Name1", "Spielgeräte GmbH"}});
        contact(5, "00005", "Alt Müller", "1000000000", {{"Status", "L"}});
        contact(6, "00006", "Müller Filiale", "1000000000", {{"Gruppe", 1}, {"Strasse", "Hauptstraße 1"}});
        contact(7, "100", "Hundert", "0010000000", {});
    }
    // Sets the columns that all contacts share and then copies the extra fields of the single
    // case.
    void contact(int nr, const QString& kdNr, const QString& sname, const QString& adrArt, const Record& more) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"KdNr", kdNr}, {"SuchName", sname}, {"AdrArt", adrArt}};
        for (const QString& f : more.fields()) r.set(f, more.value(f));
        insertRecord(conn(), "VAKO001", r);
    }
    // Sorts by LfdNr when a case names no order, which makes the expected lists stable. A search
    // for one record number is passed on without that order.
    QList<int> found(Search001Args a) {
        if (a.sort_feld.isEmpty() && a.u_lfdnr.isEmpty()) a.sort_feld = "LfdNr";
        QList<int> out;
        for (const db::Row& r : Search_001(dm(), a)) out << r.toInt("LfdNr");
        return out;
    }
};

TEST_F(ContactLookups, SearchByKindNameNumberAndPlace) {
    struct Case { const char* what; Search001Args args; QList<int> expected; };
    // A short kind and a full one differ: 1 finds contacts that are customers and nothing else,
    // while 1000000000 also finds contact 2, which is a general address too. Ten zeros set no
    // limit on the kind. A search name alone is also looked for in the name fields, so contact 3
    // is found through Müllerstraße; with a first name added, it has to match SuchName itself.
    const Case cases[] = {
        {"customers only", {.adr_art = "1"}, {1, 6}},
        {"every customer", {.adr_art = "1000000000"}, {1, 2, 6}},
        {"general addresses", {.adr_art = "01"}, {2, 3}},
        {"umlaut any case", {.adr_art = "1", .u_sname = "mÜLLER"}, {1, 6}},
        {"search name also in Name1-4", {.adr_art = "0000000000", .u_sname = "müller"}, {1, 3, 6}},
        {"removed too", {.h_status = "X", .adr_art = "0000000000", .u_sname = "MÜLLER"}, {1, 3, 5, 6}},
        {"apostrophe", {.adr_art = "0000000000", .u_sname = "o'brien"}, {2}},
        {"with first name: search name only", {.adr_art = "0000000000", .u_sname = "müller", .u_name1 = "HANS"}, {1}},
        {"name 2", {.adr_art = "0000000000", .u_name2 = "ltd"}, {2}},
        {"town", {.adr_art = "0000000000", .u_ort = "KÖLN"}, {2}},
        {"street", {.adr_art = "0000000000", .u_strasse = "hauptstr"}, {6}},
        {"postcode", {.adr_art = "0000000000", .u_plzs = "033"}, {1}},
        {"phone", {.adr_art = "0000000000", .u_telefon = "12345"}, {2}},
        {"number prefix", {.adr_art = "0000000000", .u_kdNr = "0000"}, {1, 2, 6}},
        {"typed % is literal in the prefix", {.adr_art = "0000000000", .u_kdNr = "1%"}, {4}},
        {"prefix", {.adr_art = "0000000000", .u_kdNr = "10"}, {7}},
        {"typed _ keeps its meaning in a name", {.adr_art = "0000000000", .u_sname = "M_LLER"}, {1, 3, 6}},
        {"one contact whatever its kind", {.adr_art = "1", .u_lfdnr = "4"}, {4}},
        {"one removed contact", {.adr_art = "1", .u_lfdnr = "5"}, {}},
        {"one removed contact, removed wanted", {.h_status = "X", .u_lfdnr = "5"}, {5}},
        {"sub-addresses without the contact", {.adr_art = "1", .u_gruppe = "1"}, {6}},
        {"running number that is no number", {.u_lfdnr = "5 OR 1=1"}, {}},
        {"sort list that is none", {.adr_art = "0000000000", .sort_feld = "LfdNr; DELETE FROM VAKO001"}, {}},
    };
    // For customer numbers a typed percent sign stands for itself: as a wildcard, 1% would also
    // find contact 7 with the number 100. In names the underscore still matches one character, so
    // M_LLER finds Müller. A postcode may match in the middle, as 033 does in 80331.
    for (const Case& c : cases) EXPECT_EQ(found(c.args), c.expected) << c.what;
    // All seven contacts must still be there after the cases that carry SQL in the record number
    // and the sort list.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), 7);
}

TEST_F(ContactLookups, SortedByTheGivenColumns) {
    QStringList names;
    // The order may contain a direction. Stadt belongs to the result because of its Name3, and it
    // comes first when sorted downwards by SuchName.
    for (const db::Row& r : Search_001(dm(), {.adr_art = "0000000000", .u_sname = "müller", .sort_feld = "SuchName DESC"}))
        names << r.str("SuchName");
    EXPECT_EQ(names, QStringList({"Stadt", "Müller Filiale", "Müller"}));
}

TEST_F(ContactLookups, TenantModeLimitsCustomerSearchesToTheAccessList) {
    dm().GlMandSys = 1;
    // Contact 3 is on the list but is no customer, so it adds nothing. Contact 2 is a customer but
    // not on the list, so it drops out.
    dm().GlLiZugriff001 = QStringList{"1", "6", "3"};
    EXPECT_EQ(found({.adr_art = "1000000000"}), QList<int>({1, 6}));
    EXPECT_EQ(found({.adr_art = "001"}), QList<int>({4, 7})) << "suppliers are not restricted";
    // A list with unusable entries allows nobody, while the empty list further down allows
    // everybody. The two must not be treated alike.
    dm().GlLiZugriff001 = QStringList{"x"};
    EXPECT_EQ(found({.adr_art = "1000000000"}), QList<int>()) << "a list without numbers allows none";
    dm().GlLiZugriff001.clear();
    EXPECT_EQ(found({.adr_art = "1000000000"}), QList<int>({1, 2, 6})) << "empty list: all";
    dm().GlMandSys = 0;
    dm().GlLiZugriff001 = QStringList{"1"};
    EXPECT_EQ(found({.adr_art = "1000000000"}), QList<int>({1, 2, 6})) << "not in tenant mode";
}

TEST_F(ContactLookups, SingleContactReadings) {
    ASSERT_TRUE(SQL_VAKO001(dm(), 2).has_value());
    EXPECT_EQ(SQL_VAKO001(dm(), 2)->str("Name1"), "Seán O'Brien");
    EXPECT_FALSE(SQL_VAKO001(dm(), 999).has_value());

    // The customer number comes back through the third argument. For a missing contact the text
    // says so and kdnr keeps the number of the previous call, so it must not be taken as belonging
    // to the contact asked for.
    QString kdnr = "vorher";
    EXPECT_EQ(SQL_VAKO001_Referenz(dm(), 2, kdnr), "Seán O'Brien Ltd, Köln");
    EXPECT_EQ(kdnr, "00002");
    EXPECT_EQ(SQL_VAKO001_Referenz(dm(), 999, kdnr), "Datensatz 999 fehlt");
    EXPECT_EQ(kdnr, "00002");

    // Contact 8 has a single flag. The result is then ten blanks, the same as for a missing
    // contact, so the returned text has ten positions in each of these cases.
    contact(8, "", "Kurz", "1", {});
    EXPECT_EQ(SQL_VAKO001_AdrArt(dm(), 2), "1100000000");
    EXPECT_EQ(SQL_VAKO001_AdrArt(dm(), 8), QString(10, ' ')) << "fewer than ten flags";
    EXPECT_EQ(SQL_VAKO001_AdrArt(dm(), 999), QString(10, ' '));
}

TEST_F(ContactLookups, ContactPersonStaffFirmAndArticle) {
    insertRecord(conn(), "VAKO002", Record{{"LfdNr", 1}, {"LfdNr_VAKO001", 1}, {"SuchName", "Meier"}, {"Name1", "Eva"},
                                           {"Name2", "Meier"}, {"Ort", "Ulm"}, {"EMail", "eva@example.org"}});
    // The same search name under contact 2 shows that the person is looked up within the given
    // contact.
    insertRecord(conn(), "VAKO002", Record{{"LfdNr", 2}, {"LfdNr_VAKO001", 2}, {"SuchName", "Meier"}, {"Name1", "Falsch"}});
    AnsprechPartner p;
    EXPECT_TRUE(SQL_AnsprechP(dm(), 1, "MEIER", p));
    EXPECT_EQ(p.Erg_Name1, "Eva");
    EXPECT_EQ(p.Erg_Ort, "Ulm");
    EXPECT_EQ(p.Erg_Mail, "eva@example.org");
    // An unknown person still gives true, with Erg_Name1 emptied. Callers have to look at the
    // fields to know whether somebody was found.
    EXPECT_TRUE(SQL_AnsprechP(dm(), 1, "Niemand", p));
    EXPECT_EQ(p.Erg_Name1, "");

    insertRecord(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 12}, {"PersonalNr", "012"}, {"Name1", "Berg"}, {"Name2", "Anna"}});
    insertRecord(conn(), "VAKO005", Record{{"Mandant", 2}, {"LfdNr", 7}, {"PersonalNr", "007"}, {"Name1", "Kurz"}, {"Name2", "Otto"}});
    insertRecord(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 20}, {"PersonalNr", "A12"}, {"Name1", "Lang"}, {"Name2", "Ute"}});
    struct Case { QString manr; int lfdnr; QString name; };
    // The personnel number goes before the record number, so 007 with 99 still gives Kurz, Otto.
    // Leading zeros may be left out, as in 7, and letters match in any case. With neither value
    // the name is empty, while a value that matches nobody gives unbekannt.
    const Case staff[] = {
        {"", 0, ""},           {"", 12, "Berg, Anna"},  {"", 99, "unbekannt"}, {"7", 0, "Kurz, Otto"},
        {"012", 0, "Berg, Anna"}, {"a12", 0, "Lang, Ute"}, {"x", 99, "unbekannt"}, {"007", 99, "Kurz, Otto"},
    };
    for (const Case& c : staff) EXPECT_EQ(Lies_MA(dm(), c.manr, c.lfdnr), c.name) << c.manr.toStdString() << "/" << c.lfdnr;

    insertRecord(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüf GmbH"}});
    insertRecord(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 2}, {"Name1", "Alt"}, {"LoeDat", QDate(2020, 1, 1)}});
    // The number 0 asks for all firms that are not deleted. Firm 2 is deleted and therefore not
    // found even when asked for by its own number.
    EXPECT_EQ(SQL_VAKO013(dm(), 0).size(), 1);
    EXPECT_EQ(SQL_VAKO013(dm(), 1).last().str("Name1"), "Prüf GmbH");
    EXPECT_TRUE(SQL_VAKO013(dm(), 2).isEmpty());

    // Article numbers match in any case. An unknown article gives true and clears both texts, so
    // nothing of the previous article remains.
    insertRecord(conn(), "VAKO046", Record{{"ArtNr", "ART-1"}, {"Text", "Schaukel"}, {"LangText", "Doppelschaukel, verzinkt"}});
    QString kurz = "x", lang = "x";
    EXPECT_TRUE(SQL_ArtikelText(dm(), "art-1", kurz, lang));
    EXPECT_EQ(kurz, "Schaukel");
    EXPECT_EQ(lang, "Doppelschaukel, verzinkt");
    EXPECT_TRUE(SQL_ArtikelText(dm(), "ART-2", kurz, lang));
    EXPECT_EQ(kurz, "");
    EXPECT_EQ(lang, "");
}
