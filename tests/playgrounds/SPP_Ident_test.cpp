/*
 * Tests the object search without its dialog: the query built from a level state, the search
 * fields and the field typed in, the lookup of a finding's object, and the values handed over for
 * a chosen row. liste and satz execute the generated SQL, so the checks are on rows found and not
 * on SQL text. Running number (LfdNr) and object number (OLfdNr) differ for some rows, so mixing
 * them up makes tests fail.
 */
#include "playgrounds/SPP_Ident.h"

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

// Two playgrounds of customer 5 with their objects, and one playground of customer 6.
class Ident : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        zeile(1, 1, 1, 1, "Spielplatz Mühlenweg");
        zeile(2, 1, 2, 2, "Spielplatz Nord");
        zeile(10, 2, 1, 10, "Schaukel", {{"ObjektStandort", "Wiese am Teich"}});
        zeile(11, 2, 1, 11, "Max' Rutsche", {{"SperrDatum", QDate(2024, 3, 1)}});
        zeile(12, 2, 1, 21, "Wippe 50%");
        zeile(13, 2, 1, 20, "Sandkasten", {{"LoeDat", QDateTime(QDate(2024, 1, 2), QTime(9, 0))}});
        zeile(20, 2, 2, 3, "Kletterturm");
        zeile(30, 1, 30, 30, "Mühlrad", {{"LfdNr_VAKO001", 6}});
        // The one site address written here belongs to playground 1, so a search by street or town
        // finds that row alone.
        testsupport::mitGenannten(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1},
                                                     {"Adr_Strasse", "Mühlenweg 3"}, {"Adr_PLZ", "50667"}, {"Adr_Ort", "Köln"}});
        // finding 13 belongs to object 20, whose object number is 3; object 13 has the object number 20
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 13}, {"LfdNr_VAKO010", 20}, {"ObjektArt", 2}});
    }
    // oLfdNr is what the object number search compares, lfdNr what results and links use: row 12
    // is found under 21. Fields in mehr are set last and override the defaults, as customer 6 does
    // for row 30.
    void zeile(int lfdNr, int art, int gruppe, int oLfdNr, const QString& name, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art}, {"Gruppe", gruppe},
                 {"OLfdNr", oLfdNr}, {"ObjektBezeichnung", name}, {"ObjektIdNr", QString("SP-%1").arg(lfdNr)}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    QList<int> liste(const IdentStand& st, const IdentSuche& s, IdentFeld feld = IdentFeld::Keins) {
        const core::GridQuery q = identAbfrage(dm(), st, s, feld);
        QList<int> nr;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) nr << r.toInt("LfdNr");
        return nr;
    }
    static QList<int> sortiert(QList<int> l) {
        std::sort(l.begin(), l.end());
        return l;
    }
    // Looks the row up in the unfiltered search list, so it has the columns of that query. An
    // unknown number gives an empty row.
    db::Row satz(int lfdNr) {
        const core::GridQuery q = identAbfrage(dm(), {}, {}, IdentFeld::Keins);
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds))
            if (r.toInt("LfdNr") == lfdNr) return r;
        return {};
    }
};

struct Fall {
    const char* was;
    IdentStand stand;
    IdentSuche suche;
    QList<int> gefunden;   // sorted
};

TEST_F(Ident, SearchFieldsLevelsAndTypedCharacters) {
    // With ueb_spp = 1 the cases list the objects of playground 1, unless s_objart is "<2", where
    // playgrounds 1, 2 and 30 come back.
    const IdentStand objektEbene{.b_alle = false, .s_objart = ">1", .ueb_spp = 1};
    // The digit "1" is contained in the object numbers 1, 10, 11 and 21, which are rows 1, 10, 11
    // and 12, while "1 " with its blank asks for exactly 1. befundObjekt has three meanings: 0
    // sets no filter, a positive value is a running number, -1 matches nothing.
    const Fall faelle[] = {
        {"object number with a trailing blank: exactly that number", {}, {.identnr = "1 "}, {1}},
        {"object number without the blank: every number holding the digits", {}, {.identnr = "1"}, {1, 10, 11, 12}},
        {"a trailing blank after no number finds nothing", {}, {.identnr = "x "}, {}},
        {"umlaut in lower case", {}, {.bezeichnung = "müh"}, {1, 30}},
        {"umlaut in capitals", {}, {.bezeichnung = "MÜH"}, {1, 30}},
        {"a quote is searched for", {}, {.bezeichnung = "x' R"}, {11}},
        {"% is a plain character", {}, {.bezeichnung = "%"}, {12}},
        {"_ is a plain character", {}, {.bezeichnung = "_"}, {}},
        {"inventory number", {}, {.invnr = "sp-2"}, {2, 20}},
        {"location alone finds objects, which have no site address", {}, {.standort = "teich"}, {10}},
        {"street and town from the site address", {}, {.strasse = "mühlen", .ort = "KÖLN"}, {1}},
        {"playground level lists playgrounds only", {.b_alle = true}, {}, {1, 2, 30}},
        {"\"Plätze und Objekte\" lists objects too", {.b_alle = true}, {.plaetzeUndObjekte = true}, {1, 2, 10, 11, 12, 13, 20, 30}},
        {"playground level with an object number lists objects", {.b_alle = true}, {.identnr = "21 "}, {12}},
        {"inside a playground on the object level", objektEbene, {}, {10, 11, 12, 13}},
        {"playground level inside a playground keeps to playgrounds", {.b_alle = true, .s_objart = "<2", .ueb_spp = 1}, {}, {1, 2, 30}},
        {"playground level confined to a playground lists its objects", {.b_alle = true, .ueb_spp = 1}, {}, {10, 11, 12, 13}},
        {"only deleted or permanently removed rows", {.b_entf = true}, {}, {13}},
        {"the finding's object by its running number", {}, {.befundObjekt = 20}, {20}},
        {"the finding's object also on the playground level", {.b_alle = true}, {.befundObjekt = 20}, {20}},
        {"a finding that does not exist finds nothing", {}, {.befundObjekt = -1}, {}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(sortiert(liste(f.stand, f.suche)), f.gefunden) << f.was;
}

TEST_F(Ident, ClientModeListsTheActiveCustomersRowsOnly) {
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 5);
    // Playground 30 "Mühlrad" matches too but belongs to customer 6; outside client mode it is
    // found, as the case table shows.
    EXPECT_EQ(liste({}, {.bezeichnung = "müh"}), QList<int>{1});
    EXPECT_EQ(liste({}, {.bezeichnung = "müh", .strasse = "weg"}), QList<int>{1}) << "the address form filters the same";
}

TEST_F(Ident, OrderFollowsTheFieldTypedIn) {
    // The order by name is Kletterturm, Max' Rutsche, Sandkasten, Schaukel, the two Spielplatz
    // rows, Wippe; Mühlrad has no e and drops out.
    EXPECT_EQ(liste({}, {.bezeichnung = "e"}, IdentFeld::Bezeichnung), (QList<int>{20, 11, 13, 10, 1, 2, 12}))
        << "by name without regard to case";
    EXPECT_EQ(liste({}, {.identnr = "1"}, IdentFeld::IdentNr), (QList<int>{1, 10, 11, 12}));
    EXPECT_EQ(liste({}, {.bezeichnung = "Spiel"}, IdentFeld::InvNr), (QList<int>{1, 2}))
        << "a blank field keeps the order by inventory number";
}

TEST_F(Ident, FindingNumberGivesItsObjectNotTheObjectNumber) {
    EXPECT_EQ(befundObjekt(dm(), "13"), 20);
    EXPECT_EQ(liste({}, {.befundObjekt = befundObjekt(dm(), "13")}), QList<int>{20})
        << "object 13 carries the object number 20 and must not be found";
    // An unknown finding gives -1, so the search comes up empty instead of listing everything; a
    // blank entry gives 0, which leaves the search unfiltered.
    EXPECT_EQ(befundObjekt(dm(), "99"), -1);
    EXPECT_EQ(befundObjekt(dm(), " "), 0);
}

TEST_F(Ident, TakingARowWarnsAboutLockedAndDeletedRowsAndTakesThem) {
    const db::Row gesperrt = satz(11), geloescht = satz(13), normal = satz(10);
    // An absent warning becomes an empty text here and fails the comparison. The second argument
    // stands for the list of removed rows, which turns the deletion warning off.
    EXPECT_EQ(uebernahmeWarnung(gesperrt, false).value_or(""), "ACHTUNG:\r\n\r\nDas angewählte Objekt\r\n>>  Max' Rutsche\r\nist GESPERRT!");
    EXPECT_EQ(uebernahmeWarnung(geloescht, false).value_or(""),
              "ACHTUNG:\r\n\r\nDas angewählte Objekt\r\n>>  Sandkasten\r\nwurde ENTFERNT bzw. GELÖSCHT!");
    EXPECT_FALSE(uebernahmeWarnung(geloescht, true)) << "the list of removed rows warns about none";
    EXPECT_FALSE(uebernahmeWarnung(normal, false));

    const SPPIdentErg e = uebernehmen(gesperrt, {});
    EXPECT_EQ(e.Erg_LfdNr, 11);
    EXPECT_EQ(e.Erg_Gruppe, 1);
    EXPECT_EQ(e.Erg_Bez, "Max' Rutsche");
    EXPECT_EQ(e.Erg_invnr, "SP-11");
    EXPECT_FALSE(e.erg_neu);
    // Results are turned into named fields and read back; the name with its quote and the flag for
    // a new object must survive the round trip.
    EXPECT_EQ(identErg(identFelder(e)).Erg_Bez, "Max' Rutsche");
    EXPECT_TRUE(identErg(identFelder(neuesObjekt())).erg_neu);
}

TEST_F(Ident, AddressResultsOnlyWhenAnAddressFieldWasFilled) {
    const IdentSuche mitOrt{.ort = "köln"};
    const core::GridQuery q = identAbfrage(dm(), {}, mitOrt, IdentFeld::Ort);
    const db::Rows rows = conn().select(core::gridSql(q), q.binds);
    ASSERT_EQ(rows.size(), 1);
    const SPPIdentErg e = uebernehmen(rows.first(), mitOrt);
    EXPECT_EQ(e.erg_strasse, "Mühlenweg 3");
    EXPECT_EQ(e.erg_plz, "50667");
    EXPECT_EQ(e.erg_ort, "Köln");
    // The same row again, but with no address field in the search: the town stays empty even
    // though the row carries it.
    EXPECT_TRUE(uebernehmen(rows.first(), {}).erg_ort.isEmpty());
}

TEST_F(Ident, ClickedRowPutsTheSearchInsideItsPlayground) {
    EXPECT_EQ(platzDerZeile(satz(2)), 2);
    EXPECT_EQ(platzDerZeile(satz(20)), 2) << "an object's playground, not the object";
}

TEST_F(Ident, PositioningReadsFurtherPagesOnlyForARowTheListHolds) {
    core::GridModel m(conn());
    m.setChunkSize(2);
    m.setQuery(identAbfrage(dm(), {}, {.plaetzeUndObjekte = true}, IdentFeld::IdentNr));
    EXPECT_EQ(zeileVon(conn(), m, 999), -1);
    EXPECT_EQ(m.rowsRead(), 2) << "an absent row reads no further page";
    // The IdentNr field is blank, so the order is by inventory number as text: SP-1, SP-10, SP-11,
    // SP-12, SP-13, SP-2, SP-20, SP-30. Row 20 is therefore at index 6, on the fourth page of two
    // rows, and reading has to go on past the first page.
    EXPECT_EQ(zeileVon(conn(), m, 20), 6);
}

} // namespace
