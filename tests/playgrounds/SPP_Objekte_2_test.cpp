/*
 * Tests the management of playgrounds and their objects against a test database: window modes and
 * captions, edit rights, numbering, lists, prompts and above all saving. Most tests put rows into
 * VAKO010 directly, set the globals in dm(), call one function and then read the stored row back.
 * A save takes an ObjektEingabe, which is what the form holds, and a SpeicherKontext, which says
 * whether a row is new or changed and which playground it belongs to. Its result is ok, refused
 * with a message and field, or failed. The globals act as hidden input to nearly every call, so a
 * test sets them before the call that depends on them.
 */
#include "playgrounds/SPP_Objekte_2.h"

#include "core/SchreibPruefung.h"
#include "core/Feldlaenge.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>

using namespace playgrounds;
using core::Record;

namespace {

// Fixture in which customer 5 and staff member 3 are active and VAKO010 starts empty. Expected
// running numbers build on that: a test that stores rows 1 to 3 gets 4 for the next save.
class Objekte : public testsupport::VakoDbTest {
protected:
    // The base SetUp comes first because the following lines already use dm() and conn(). Staff 3
    // gets a row in VAKO005 since saved rows carry the active staff number, and class 3 is created
    // because eingabe() refers to it.
    void SetUp() override {
        VakoDbTest::SetUp();
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        // the class the input below names
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 3}, {"Gruppe", 3}, {"Klasse", "KSP"}});
    }
    // A row written directly, as another workstation or an older program left it.
    void zeile(int lfdNr, int kunde, int art, int oLfdNr, int gruppe = 0, int oGruppe = 0, const char* loeDat = nullptr) {
        // A group of 0 means "its own": the row then takes lfdNr as Gruppe and oLfdNr as oGruppe,
        // as a playground does. zeile(42, 5, 1, 16) gives group 42 and object group 16, while
        // objects pass their playground's two numbers. A stored group of 0 can therefore not be
        // made with this helper.
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", kunde}, {"ObjektArt", art}, {"OLfdNr", oLfdNr},
                 {"Gruppe", gruppe ? gruppe : lfdNr}, {"oGruppe", oGruppe ? oGruppe : oLfdNr},
                 {"ObjektBezeichnung", QString("Zeile %1").arg(lfdNr)}, {"Dauer_Entf", "0"}};
        // The column is left out of the insert when no date is given, so a present row has
        // whatever the table itself supplies and not an explicit value.
        if (loeDat) r.set("LoeDat", QDate::fromString(loeDat, Qt::ISODate));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    // Form input with valid defaults. The class carries its long text in brackets as the form
    // shows it, and the save stores just the "KSP" before the bracket. SperrDatum is a typed null
    // date, so the field counts as shown and empty. An empty ident asks the save to build one.
    static ObjektEingabe eingabe(const QString& name, const QString& ident = {}) {
        ObjektEingabe e;
        e.felder = Record{{"ObjektBezeichnung", name}, {"ObjektIdNr", ident}, {"ObjektStandort", "Park"},
                          {"SperrDatum", QVariant(QMetaType(QMetaType::QDate))}};
        e.klasse = "KSP (Kinderspielplatz)";
        e.klassenNr = "3";
        return e;
    }
    // For an object, platz is the LfdNr of its playground; a new playground leaves it at 0 because
    // it becomes its own group.
    static SpeicherKontext neu(int art, int platz = 0) {
        SpeicherKontext k;
        k.modus = Modus::Neu;
        k.objektArt = art;
        k.platz = platz;
        return k;
    }
    // Leaves k.gelesen unset. Tests about what the window had read before the change must fill it
    // themselves with gelesenerSatz().
    static SpeicherKontext aendern(int lfdNr, int art) {
        SpeicherKontext k;
        k.modus = Modus::Aendern;
        k.lfdNr = lfdNr;
        k.objektArt = art;
        return k;
    }
    // Dereferences the result without a check, so the row must exist; call it after the save has
    // been asserted as ok.
    db::Row satz(int lfdNr) { return *conn().first("SELECT * FROM VAKO010 WHERE LfdNr=?", {lfdNr}); }
    // The table name is put into the SQL text because a name cannot be a bound parameter, so pass
    // literals. Rows with a LoeDat are counted too.
    int anzahl(const char* tabelle) { return conn().scalar(QString("SELECT COUNT(*) FROM %1").arg(tabelle)).toInt(); }
};

} // namespace

// ---- call modes and caption ----------------------------------------------------------------------

TEST(ObjekteAufrufe, KindListModeAndChildList) {
    const ObjekteAufruf menue = objekteAufruf(0, 0, 'S', 'M', 'V', true, false);
    EXPECT_FALSE(menue.b_glchildli) << "the caller's child list counts only with a playground";
    EXPECT_TRUE(menue.nurPlaetze());
    EXPECT_EQ(menue.akt_objart(), 1);
    EXPECT_EQ(objekteAufruf(0, 0, 'L', 'M', 'V', false, false).akt_objart(), 0);
    EXPECT_FALSE(objekteAufruf(4, 9, 'S', 'B', 'V', false, false).nurPlaetze()) << "an object opens its playground's objects";
    EXPECT_TRUE(objekteAufruf(4, 0, 'S', 'B', 'V', true, false).b_glchildli);
}

TEST(ObjekteAufrufe, ListRowsByScreenHeight) {
    // The values sit on both sides of each step. 800, 1024 and 1080 already belong to the higher
    // count, whereas 1200 still gives 9 rows and 10 begin at 1201.
    const std::pair<int, int> faelle[] = {{600, 5}, {799, 5}, {800, 6}, {1023, 6}, {1024, 8}, {1079, 8},
                                          {1080, 9}, {1200, 9}, {1201, 10}, {10000, 10}, {12000, 10}};
    for (const auto& [hoehe, zeilen] : faelle) EXPECT_EQ(listenZeilen(hoehe), zeilen) << hoehe;
}

TEST_F(Objekte, CaptionCountsPresentPlaygroundsAndObjectsOfTheCustomer) {
    dm().GlSuchName = "Stadt Köln";
    const ObjekteAufruf plaetze = objekteAufruf(0, 0, 'S', 'M', 'V', false, false);
    EXPECT_EQ(fensterTitel(dm(), plaetze, platzZahlen(dm())), "Platz-Verwaltung (2)    Mandant: Stadt Köln") << "no playground, no counts";

    zeile(1, 5, 1, 1);
    // Rows 2 to 4 are the three objects the caption must show. The next two rows differ from
    // counted ones in just one respect each, deletion or customer, so a lost condition shows up as
    // a wrong number.
    for (int i = 2; i <= 4; ++i) zeile(i, 5, 2, i, 1, 1);
    zeile(5, 5, 2, 5, 1, 1, "2024-01-02");   // deleted: not counted
    zeile(6, 6, 1, 1);                       // another customer's
    EXPECT_EQ(fensterTitel(dm(), plaetze, platzZahlen(dm())), "Platz-Verwaltung (2)    Mandant: Stadt Köln (1 Platz, 3 Objekte)");
    // The second playground also checks the plural, "1 Platz" becoming "2 Plätze".
    zeile(7, 5, 1, 6);
    EXPECT_EQ(fensterTitel(dm(), plaetze, platzZahlen(dm())), "Platz-Verwaltung (2)    Mandant: Stadt Köln (2 Plätze, 3 Objekte)");

    // Playgrounds 1 and 7 of customer 5 and playground 6 of customer 6 now count together, which
    // makes 3.
    dm().GlLfdNr001 = 0;
    EXPECT_EQ(platzZahlen(dm()).plaetze, 3) << "without an active customer every customer's";
    EXPECT_TRUE(fensterTitel(dm(), objekteAufruf(0, 0, 'L', 'M', 'V', false, false), {}).startsWith("Lagerplatz-Verwaltung (2)"));
    dm().GlMandant = "";
    // The counts 2 and 3 are handed in on purpose: the empty tenant number has to suppress them
    // along with the name.
    EXPECT_EQ(fensterTitel(dm(), plaetze, {2, 3}), "Platz-Verwaltung (2)") << "without a tenant number nothing is appended";
}

// ---- edit states and commands --------------------------------------------------------------------

TEST_F(Objekte, ChangeAndWriteRightsWithoutFullAccessEditAndInsertButNeverDelete) {
    // GlZ1 stands for full access here and the other flags for partial rights. They are read by
    // objektRechte() when the states are built, so a changed flag needs a newly built state, as
    // further down.
    dm().GlZ1 = 0;
    dm().GlZ3 = dm().GlZ4 = dm().GlZ5 = 1;
    core::EditStates states(objektRechte(dm()));
    core::EditState& satz = states[kSatz];
    EXPECT_TRUE(befehle(satz, false).neu);
    EXPECT_TRUE(befehle(satz, false).aendern);
    EXPECT_FALSE(satz.erlaubt(Modus::Loeschen));
    ASSERT_TRUE(satz.wechsle(Modus::Aendern));
    EXPECT_EQ(satz.buchstabe(), 'E');
    EXPECT_EQ(states[kAdresse].buchstabe(), 'B') << "each table keeps its own letter";
    const Befehle aend = befehle(satz, false);
    EXPECT_TRUE(aend.speichern && aend.abbruch);
    EXPECT_FALSE(aend.loeschen) << "deleting needs full access";
    EXPECT_FALSE(satz.wechsle(Modus::Loeschen));
    // Discarding ends the change mode, and the same state can then go into insert mode.
    satz.verworfen();
    ASSERT_TRUE(satz.wechsle(Modus::Neu));
    // Compares the whole struct, so any other command that is on while inserting, searching
    // included, fails the test.
    EXPECT_EQ(befehle(satz, false), (Befehle{.speichern = true, .abbruch = true}));

    // GlZ5 stays 1, which shows that it alone gives neither insert nor change.
    dm().GlZ3 = dm().GlZ4 = 0;
    const core::EditState ohne(objektRechte(dm()));
    EXPECT_FALSE(befehle(ohne, false).neu);
    EXPECT_FALSE(befehle(ohne, false).aendern);
    EXPECT_TRUE(befehle(ohne, false).suchen);
}

TEST_F(Objekte, FullAccessWithAnExternalObjectDatabaseGetsNoWritingCommand) {
    dm().GlZ1 = 1;
    core::EditState voll(objektRechte(dm()));
    ASSERT_TRUE(voll.wechsle(Modus::Aendern));
    EXPECT_TRUE(befehle(voll, false).loeschen);

    // GlZ1 is still 1, so the external database number has to override full access. Closing,
    // searching and sorting remain because they write nothing.
    dm().GlExtDBNr = "12";
    core::EditState extern_(objektRechte(dm()));
    EXPECT_FALSE(extern_.erlaubt(Modus::Aendern));
    EXPECT_FALSE(extern_.erlaubt(Modus::Neu));
    const Befehle b = befehle(extern_, true);
    EXPECT_FALSE(b.neu || b.aendern || b.speichern || b.loeschen || b.abbruch || b.drucken || b.reihenfolge);
    EXPECT_TRUE(b.ende && b.suchen && b.sortierung);
}

// ---- numbering -----------------------------------------------------------------------------------

TEST_F(Objekte, NewPlaygroundIsItsOwnGroupWithTheNumbersItGets) {
    // The highest LfdNr in the table is 42, so the new row gets 43 whoever owns it. The highest
    // OLfdNr of customer 5 is 16, giving 17; the 30 of customer 9 must not lead to 31.
    zeile(41, 9, 1, 30);   // another customer: running numbers count over the table, object numbers per customer
    zeile(42, 5, 1, 16);
    // Old group numbers that must not reach the new row. Its groups come from its own fresh
    // numbers, 43 and 17, and after the save GlGruppe holds 43.
    dm().GlGruppe = 7;     // left over from elsewhere
    dm().GloGruppe = 3;
    const SpeicherErgebnis r = speichereObjekt(dm(), eingabe("Spielplatz Nord"), neu(1));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.key, 43);
    const db::Row s = satz(43);
    EXPECT_EQ(s.toInt("OLfdNr"), 17);
    EXPECT_EQ(s.toInt("Gruppe"), 43);
    EXPECT_EQ(s.toInt("oGruppe"), 17);
    EXPECT_EQ(s.str("ObjektIdNr"), "SP-17");
    EXPECT_EQ(s.toInt("LfdNr_VAKO001"), 5);
    EXPECT_EQ(s.toInt("ObjektArt"), 1);
    EXPECT_EQ(s.str("ObjektKlasse"), "KSP");
    EXPECT_EQ(s.toInt("ObjektKlassenId"), 3);
    EXPECT_EQ(s.str("TreeSort1"), "0");
    EXPECT_EQ(dm().GlGruppe, 43);
}

// Playgrounds and objects share one number series per customer. The playground holds 17 and the
// existing object 3, so the next number is 18 and not 4, and the ident joins object group and
// number to SP-17-18.
TEST_F(Objekte, NewObjectTakesItsPlaygroundsGroupAndATypedIdentStays) {
    zeile(10, 5, 1, 17);
    zeile(11, 5, 2, 3, 10, 17);
    const SpeicherErgebnis r = speichereObjekt(dm(), eingabe("Schaukel"), neu(2, 10));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.ident, "SP-17-18");
    const db::Row s = satz(int(r.key));
    EXPECT_EQ(s.toInt("Gruppe"), 10);
    EXPECT_EQ(s.toInt("oGruppe"), 17);
    EXPECT_EQ(s.toInt("ObjektArt"), 2);
    EXPECT_EQ(s.str("HWartEmpf"), QString(20, '0'));

    const SpeicherErgebnis getippt = speichereObjekt(dm(), eingabe("Rutsche", "INV-0815"), neu(2, 10));
    ASSERT_TRUE(getippt.ok());
    EXPECT_EQ(satz(int(getippt.key)).str("ObjektIdNr"), "INV-0815");
}

// The playground belongs to customer 0, so its 17 is no part of customer 5's series. That series
// ends at 3, the new object gets 4, and the 17 enters the ident through the object group alone.
TEST_F(Objekte, ObjectFourOfPlaygroundSeventeen) {
    zeile(20, 0, 1, 17);        // a playground whose object group is 17
    zeile(21, 5, 2, 3, 20, 17); // the customer's object numbers so far end at 3
    const SpeicherErgebnis r = speichereObjekt(dm(), eingabe("Wippe"), neu(2, 20));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.ident, "SP-17-4");
}

// The 25 belongs to customer 9. Customer 8 has no rows, so the search for a highest number finds
// nothing and numbering must begin at 1.
TEST_F(Objekte, ACustomersFirstObjectNumberIsOne) {
    zeile(1, 9, 1, 25);
    testsupport::kundeWaehlen(dm(), 8);
    const SpeicherErgebnis r = speichereObjekt(dm(), eingabe("Platz Süd"), neu(1));
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.oLfdNr, 1);
    EXPECT_EQ(r.ident, "SP-1");
}

// The flag leaves the group alone without the object number. In tenant mode the active customer's
// number goes in front, so group 12 and object 3 of customer 40 read 40-12-3.
TEST_F(Objekte, PositionText) {
    EXPECT_EQ(positionsText(dm(), false, 12, 3), "12-3");
    EXPECT_EQ(positionsText(dm(), true, 12, 12), "12");
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 40);
    EXPECT_EQ(positionsText(dm(), false, 12, 3), "40-12-3");
}

TEST_F(Objekte, InspectionSequenceField) {
    zeile(1, 5, 1, 1);
    // Text that is no number is saved as 0 and does not refuse the record. The two saved objects
    // get LfdNr 2 and 3 with sequence 0 and 7, which the suggestions below build on.
    for (const auto& [feld, nsort] : {std::pair{"abc", 0}, {"7", 7}}) {
        ObjektEingabe e = eingabe("Schaukel");
        e.reihenfolge = feld;
        const SpeicherErgebnis r = speichereObjekt(dm(), e, neu(2, 1));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(satz(int(r.key)).toInt("NSort"), nsort) << feld;
    }
    // The suggestion is the highest sequence plus one: 7 gives 8.
    EXPECT_EQ(vorgeschlageneReihenfolge(dm(), 1), 8) << "without a child list the playground's objects count";
    EXPECT_EQ(vorgeschlageneReihenfolge(dm(), 9), 1) << "a playground without objects starts at 1";
    // The child list names the two objects just saved, so both ways of finding the objects must
    // arrive at the same 8.
    dm().GlChildLi = {"2", "3"};
    EXPECT_EQ(vorgeschlageneReihenfolge(dm(), 1), 8);
    EXPECT_EQ(reihenfolgeAus("  "), std::nullopt) << "empty: unchanged";
    EXPECT_EQ(reihenfolgeAus("1.000"), 1000) << "a thousand as German writes it";
}

// Four threads insert five playgrounds each for the same customer. If two of them read the same
// highest number before either had written, they would share a number or one save would fail.
TEST_F(Objekte, WorkstationsInsertingPlaygroundsAtOnceGetNumbersAndGroupsOfTheirOwn) {
    constexpr int kArbeitsplaetze = 4, kPlaetze = 5;
    const db::ConnectionParams params = conn().params();
    std::atomic<int> fehler{0};
    std::vector<std::thread> threads;
    for (int a = 0; a < kArbeitsplaetze; ++a)
        threads.emplace_back([&] {
            // Every thread opens a workstation of its own, so the saves compete in the database
            // and share neither a connection nor globals.
            const auto ap = testsupport::workstation(params);
            if (!ap) {
                ++fehler;
                return;
            }
            ap->GlLfdNr001 = 5;
            for (int i = 0; i < kPlaetze; ++i)
                if (!speichereObjekt(*ap, eingabe("Platz"), neu(1)).ok()) ++fehler;
        });
    // The threads hold references to fehler and params, so they must be joined before these go out
    // of scope. The counter is checked after that, when no thread can still change it.
    for (auto& t : threads) t.join();
    EXPECT_EQ(fehler, 0);
    constexpr int n = kArbeitsplaetze * kPlaetze;
    // All 20 running numbers and all 20 object numbers must differ. The last query also makes sure
    // that no playground took its group from a row inserted at the same time.
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT LfdNr) FROM VAKO010").toInt(), n);
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT OLfdNr) FROM VAKO010").toInt(), n);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO010 WHERE Gruppe=LfdNr AND oGruppe=OLfdNr").toInt(), n);
}

// ---- panel lists ---------------------------------------------------------------------------------

namespace {
// Keeps the order of the rows, so comparing with a list checks the sorting as well as the
// selection.
QList<int> nummern(const db::Rows& rows) {
    QList<int> n;
    for (const db::Row& r : rows) n << r.toInt("LfdNr");
    return n;
}
} // namespace

// With 'C' the dates outrank the class: deleted gives 10, removed 9, locked 8. Without a date
// class 5 gives 3, class 3 gives 2 and class 2 gives 1, while 9 stays 9. The day 31.12.1899 counts
// as no date, so that case falls back to its class. 'O' yields 0 even with a removal date.
TEST(Ampeln, DatesDecideOnlyInThePlaygroundList) {
    const QDate tag(2024, 3, 1), leer;
    struct Fall { QChar ampel; int fk; QDate entfernt, gesperrt, geloescht; int stufe; };
    const Fall faelle[] = {
        {'C', 5, leer, leer, tag, 10},   // a deleted red playground
        {'C', 5, tag, tag, leer, 9},     // removed before locked
        {'C', 1, leer, tag, leer, 8},
        {'C', 3, leer, leer, QDate(1899, 12, 31), 2},
        {'D', 5, leer, leer, tag, 3},    // the object list shows the class
        {'D', 9, leer, leer, leer, 9},
        {'O', 7, tag, leer, leer, 0},
        {'B', 2, leer, leer, leer, 1},
        {'C', 0, leer, leer, leer, 0},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(ampelStufe(f.ampel, f.fk, f.entfernt, f.gesperrt, f.geloescht), f.stufe) << f.ampel.toLatin1() << f.fk;
}

// A playground takes its category from the text in ObjektKlasse, an object from its
// ObjektKlassenId. Class 2, "Nestschaukel", lies in group 1, so object 2 is shown as "Schaukeln",
// the entry that heads the group.
TEST_F(Objekte, PlaygroundListCarriesCategoryCountAndHintInOneStatement) {
    testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 1}, {"Gruppe", 1}, {"Klasse", "Schaukeln"}});
    testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 2}, {"Gruppe", 1}, {"Klasse", "Nestschaukel"}});
    zeile(1, 5, 1, 1);
    zeile(2, 5, 2, 2, 1, 1);
    zeile(3, 5, 2, 3, 1, 1, "2024-01-02");   // deleted: not counted
    zeile(4, 5, 1, 4, 0, 0, "2024-01-02");   // deleted playground: not listed
    zeile(5, 6, 1, 1);                       // another customer's: listed only outside tenant mode
    conn().execute("UPDATE VAKO010 SET ObjektKlasse=? WHERE LfdNr=1", {QStringLiteral("KSP")});
    conn().execute("UPDATE VAKO010 SET ObjektKlassenId=? WHERE LfdNr=?", {2, 2});
    // SA_1 holds the number of the object as text and ties the hint to row 2, so the playground's
    // own row must show none.
    testsupport::mitGenannten(conn(), "VAKO014", Record{{"LfdNr", 1}, {"SA_1", "2"}, {"SA_2", "Hinweis_Befund"}, {"Einstellung", "Kette prüfen"}});
    dm().GlMandSys = 1;

    const core::GridQuery plaetze = listenAbfrage(dm(), ListenAuswahl{});
    const db::Rows p = conn().select(core::gridSql(plaetze), plaetze.binds);
    ASSERT_EQ(nummern(p), QList<int>{1});
    EXPECT_EQ(p[0].str("Kategorie"), "KSP");
    EXPECT_EQ(p[0].toInt("AnzObjekte"), 1);

    // With a playground chosen, the list starts with the playground itself and then shows its
    // present objects; object 3 is deleted and stays out.
    ListenAuswahl einPlatz;
    einPlatz.nurPlaetze = false;
    einPlatz.platz = 1;
    const core::GridQuery o = listenAbfrage(dm(), einPlatz);
    const db::Rows rows = conn().select(core::gridSql(o), o.binds);
    ASSERT_EQ(nummern(rows), (QList<int>{1, 2}));
    EXPECT_EQ(rows[1].str("Kategorie"), "Schaukeln") << "an object shows its main class";
    EXPECT_EQ(rows[1].toInt("Hinweis"), 1);
    EXPECT_EQ(rows[0].toInt("Hinweis"), 0);
}

// Sorting 5 selects the removed view. An object gets there in two ways, by a LoeDat as in row 3 or
// by Dauer_Entf '9' as in row 4.
TEST_F(Objekte, RemovedViewInsideAPresentAndADeletedPlayground) {
    zeile(1, 5, 1, 1);
    zeile(2, 5, 2, 2, 1, 1);
    zeile(3, 5, 2, 3, 1, 1, "2024-01-02");
    zeile(4, 5, 2, 4, 1, 1);
    conn().execute("UPDATE VAKO010 SET Dauer_Entf='9' WHERE LfdNr=?", {4});
    ListenAuswahl a;
    a.nurPlaetze = false;
    a.platz = 1;
    a.sortierung = 5;
    const core::GridQuery q = listenAbfrage(dm(), a);
    EXPECT_EQ(nummern(conn().select(core::gridSql(q), q.binds)), (QList<int>{3, 4})) << "its removed objects, never the playground";

    // Once the playground itself is deleted the filter falls away, and all four rows appear,
    // present objects and the playground included.
    a.platzGeloescht = true;
    const core::GridQuery alle = listenAbfrage(dm(), a);
    EXPECT_EQ(nummern(conn().select(core::gridSql(alle), alle.binds)), (QList<int>{1, 2, 3, 4}));

    ListenAuswahl plaetze;
    plaetze.sortierung = 5;
    const core::GridQuery leer = listenAbfrage(dm(), plaetze);
    EXPECT_TRUE(conn().select(core::gridSql(leer), leer.binds).isEmpty()) << "no removed playground";
}

// The address row hangs on playground 1 and object 2 has none, so the lookup has to go through the
// object's group. An unknown number gives an empty record, not an error.
TEST_F(Objekte, RecordDisplayShowsThePlaygroundsAddressForAnObject) {
    zeile(1, 5, 1, 1);
    zeile(2, 5, 2, 2, 1, 1);
    testsupport::mitGenannten(conn(), "VAKO012", Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"Adr_Ort", "Köln"}});
    const SatzAnzeige s = ladeSatz(dm(), 2);
    ASSERT_TRUE(s.satz && s.adresse);
    EXPECT_EQ(s.adresse->str("Adr_Ort"), "Köln");
    EXPECT_FALSE(ladeSatz(dm(), 9).satz);
}

// ---- commands ------------------------------------------------------------------------------------

TEST_F(Objekte, ListClickAsksOnlyWithUnsavedInputAndNamesTheMode) {
    core::EditState satz;
    EXPECT_TRUE(listenKlickFrage(satz, "Platz A").isEmpty());
    ASSERT_TRUE(satz.wechsle(Modus::Aendern));
    EXPECT_TRUE(listenKlickFrage(satz, "Platz A").isEmpty()) << "nothing typed yet";
    // Marks the state as having input. Change mode alone does not ask, since leaving it would lose
    // nothing.
    satz.getippt();
    EXPECT_EQ(listenKlickFrage(satz, "Platz A"),
              "Sie befinden Sich im Änderungs-Modus!\r\n\r\nWollen Sie die Bearbeitung des aktuellen Datensatzes\r\n"
              ">> Platz A <<\r\n abbrechen und eventuell durchgeführte Eingaben VERWERFEN?");
    satz.verworfen();
    ASSERT_TRUE(satz.wechsle(Modus::Neu));
    satz.getippt();
    EXPECT_TRUE(listenKlickFrage(satz, "").startsWith("Sie befinden Sich im Einfüge-Modus!"));
}

// The category code is looked up in VAKO058 and its text replaces the general label of a
// playground. A code without a row falls back to "PLATZ", and for kind 0 the text handed in is
// ignored.
TEST_F(Objekte, KindLabelAndCategoryText) {
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"LfdNr", 1}, {"SA", "FI"}, {"Abk", "PLATZKATEGORIE"}, {"ArtNr", "KSP"},
                                                 {"Kurztext", "Kinderspielplatz"}});
    EXPECT_EQ(objektArtText(1, Lies_OArt(dm(), "KSP")), "Kinderspielplatz");
    EXPECT_EQ(objektArtText(1, Lies_OArt(dm(), "XYZ")), "PLATZ");
    EXPECT_EQ(objektArtText(0, "x"), "LAGERPLATZ");
    EXPECT_EQ(objektArtText(3, ""), "Möblierung");
    EXPECT_EQ(objektArtText(7, ""), "Objektart nicht definiert");
}

// Comma and point both count as the decimal sign here, and the result has a point and two places,
// 3.125 being rounded up to 3.13. Empty input is valid and stays empty; std::nullopt is kept for
// text that is no number.
TEST(ObjekteBefehle, DecimalCheckAndQuestions) {
    EXPECT_EQ(Check_numerisch(" 2,5 "), "2.50");
    EXPECT_EQ(Check_numerisch("3.125"), "3.13");
    EXPECT_EQ(Check_numerisch(""), "");
    EXPECT_EQ(Check_numerisch("zwei"), std::nullopt);
    EXPECT_TRUE(neuerPlatzFrage(true).startsWith("Soll ein NEUER LAGERPLATZ angelegt werden?"));
    EXPECT_EQ(endeFrage("Nord"), "Verarbeitungsfrage:\r\n\r\nSie haben Änderungen durchgeführt!\r\n"
                                 "Wollen Sie die Bearbeitung des aktuellen Platzes\r\n>Nord<\r\n trotzdem Beenden?");
}

TEST_F(Objekte, CloseForgetsTheActiveCustomerOnlyOutsideTenantMode) {
    dm().GlMandSys = 1;
    beenden(dm());
    EXPECT_EQ(dm().GlLfdNr001, 5);
    dm().GlMandSys = 0;
    beenden(dm());
    EXPECT_EQ(dm().GlLfdNr001, 0);
}

// ---- save ----------------------------------------------------------------------------------------

TEST_F(Objekte, MissingNameIsRefusedWithNothingWritten) {
    ObjektEingabe e = eingabe("   ");
    const SpeicherErgebnis r = speichereObjekt(dm(), e, neu(1));
    EXPECT_TRUE(r.isRefused());
    EXPECT_EQ(r.message, kBezeichnungFehlt);
    EXPECT_EQ(r.field, "ObjektBezeichnung");
    EXPECT_EQ(anzahl("VAKO010"), 0);
    EXPECT_EQ(e.felder.str("ObjektStandort"), "Park") << "the input stays for correction";
}

TEST_F(Objekte, PlaygroundWithoutCategoryIsSavedWithAHint) {
    ObjektEingabe e = eingabe("Platz");
    // Clearing the class number alone gives no hint, because the category text is still there; the
    // hint needs klasse to be empty as well.
    e.klassenNr = "";
    EXPECT_TRUE(speichereObjekt(dm(), e, neu(1)).hinweis.isEmpty()) << "a playground's class is its category";
    e.klasse = "";
    const SpeicherErgebnis r = speichereObjekt(dm(), e, neu(1));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.hinweis, kKlasseHinweis);
    EXPECT_TRUE(speichereObjekt(dm(), e, neu(2, int(r.key))).hinweis.isEmpty()) << "only playgrounds";
}

// A category or class too long for the column is refused by the caption the form shows, not by the column.
TEST_F(Objekte, AnOverlongCategoryIsRefusedByTheFieldsCaption) {
    // The same column has a different caption for a playground and for an object, so both kinds
    // are tried. Only the 21 characters before the bracket count against the limit of 20, and the
    // umlaut counts as one.
    const std::pair<int, const char*> faelle[] = {{1, "P-Kategorie"}, {2, "G-Klasse"}};
    for (const auto& [art, caption] : faelle) {
        ObjektEingabe e = eingabe("Platz");
        e.klasse = QString::fromUtf8("Spielplatz öffentlich (öffentlich)");   // 21 characters before the bracket
        const SpeicherErgebnis r = speichereObjekt(dm(), e, neu(art, art == 1 ? 0 : 1));
        EXPECT_TRUE(r.isRefused()) << caption;
        EXPECT_EQ(r.message, core::zuLangMeldung(QString::fromUtf8(caption), 20));
        EXPECT_EQ(r.field, "ObjektKlasse");
    }
    EXPECT_EQ(anzahl("VAKO010"), 0);
}

TEST_F(Objekte, EditKeepsTheRowsCustomerAndStampsTheChange) {
    zeile(1, 7, 1, 4);
    conn().execute("UPDATE VAKO010 SET LfdNr_Objektklasse='7', Fehlerklasse=? WHERE LfdNr=1", {4});
    // Saving with customer 9 active must not move the row, which belongs to customer 7. A new row
    // takes the active customer, an existing one keeps its own.
    testsupport::kundeWaehlen(dm(), 9);   // another customer is active, outside tenant mode
    ObjektEingabe e = eingabe("Neuer Name");
    const SpeicherErgebnis r = speichereObjekt(dm(), e, aendern(1, 1));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const db::Row s = satz(1);
    EXPECT_EQ(s.toInt("LfdNr_VAKO001"), 7);
    EXPECT_EQ(s.str("ObjektBezeichnung"), "Neuer Name");
    EXPECT_EQ(s.toInt("OLfdNr"), 4);
    EXPECT_EQ(s.str("LfdNr_Objektklasse"), "7");
    EXPECT_EQ(s.toInt("Fehlerklasse"), 4) << "a stored class stays";
    EXPECT_FALSE(s.isNull("AendDat"));

    // A missing row is reported as failed and not as refused, since no field could be corrected to
    // make the save work.
    EXPECT_TRUE(speichereObjekt(dm(), e, aendern(99, 1)).isFailed()) << "a row that is gone";
}

TEST_F(Objekte, AnObjectsAddressIsItsPlaygroundsAndIsWrittenOnce) {
    zeile(1, 5, 1, 1);
    ObjektEingabe e = eingabe("Schaukel");
    e.adresse = Adresse{"Domplatz 1", "", "50667", "Köln", "Altstadt"};
    const SpeicherErgebnis r = speichereObjekt(dm(), e, neu(2, 1));
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The first save creates the address under playground 1. The second, again made from the
    // object, must find that row and change it; a second row in VAKO012 would mean it was inserted
    // anew or filed under the object.
    e.adresse->strasse = "Domplatz 2";
    ASSERT_TRUE(speichereObjekt(dm(), e, aendern(int(r.key), 2)).ok());
    EXPECT_EQ(anzahl("VAKO012"), 1);
    const db::Row a = *conn().first("SELECT * FROM VAKO012");
    EXPECT_EQ(a.toInt("LfdNr_VAKO010"), 1);
    EXPECT_EQ(a.toInt("LfdNr"), 1);
    EXPECT_EQ(a.str("Adr_Strasse"), "Domplatz 2");
    EXPECT_EQ(a.str("Adr_OZusatz"), "Altstadt");
}

TEST_F(Objekte, AFailureLeavesNothingHalfWritten) {
    dm().GlGruppe = 4;
    ObjektEingabe e = eingabe("Platz");
    e.adresse = Adresse{"Weg 1", "", "10115", "Berlin", ""};
    e.karteiText = "Gesperrt";
    SpeicherKontext k = neu(1);
    // The hook throws during the save. Playground, address and card entry must be undone together,
    // and GlGruppe must keep its 4, so the global may not be left pointing at a row that was
    // rolled back.
    k.danach = [](int) { throw db::DbError("Beschreibung nicht geschrieben"); };
    const SpeicherErgebnis r = speichereObjekt(dm(), e, k);
    EXPECT_TRUE(r.isFailed());
    EXPECT_EQ(anzahl("VAKO010") + anzahl("VAKO012") + anzahl("VAKO011"), 0);
    EXPECT_EQ(dm().GlGruppe, 4);

    // The same input succeeds without the hook, which proves that the exception and not the data
    // caused the failure above.
    k.danach = {};
    ASSERT_TRUE(speichereObjekt(dm(), e, k).ok());
    EXPECT_EQ(anzahl("VAKO010"), 1);
    EXPECT_EQ(anzahl("VAKO012"), 1);
    const db::Row kk = *conn().first("SELECT * FROM VAKO011");
    EXPECT_EQ(kk.str("SA"), "XXX");
    EXPECT_EQ(kk.str("Text"), "Gesperrt");
}

// The first save does rename row 2 from "Zeile 2", but its lock date stays empty, and that must
// not rerate the playground. Setting the date must.
TEST_F(Objekte, LockingAnObjectReratesItsPlayground) {
    zeile(1, 5, 1, 1);
    zeile(2, 5, 2, 2, 1, 1);
    ObjektEingabe e = eingabe("Schaukel");
    EXPECT_FALSE(speichereObjekt(dm(), e, aendern(2, 2)).neubewertet) << "nothing changed";
    e.felder.set("SperrDatum", QDate(2024, 5, 2));
    EXPECT_TRUE(speichereObjekt(dm(), e, aendern(2, 2)).neubewertet);
}

// The date fields show a stored 01.01.1900 as empty: a rename keeps it while the field is left so; a real
// day cleared is NULL.
TEST_F(Objekte, ADayShownEmptyForItsStandInAndLeftSoIsKept) {
    const struct Fall {
        const char* name;
        const char* feld;
        QDate gespeichert;
        QDate danach;   // invalid: NULL
    } faelle[] = {
        {"guarantee 01.01.1900", "Garantie", QDate(1900, 1, 1), QDate(1900, 1, 1)},
        {"commissioning 01.01.1900", "Inbetrieb", QDate(1900, 1, 1), QDate(1900, 1, 1)},
        {"locked 01.01.1900", "SperrDatum", QDate(1900, 1, 1), QDate(1900, 1, 1)},
        {"control: a real guarantee cleared", "Garantie", QDate(2024, 3, 5), QDate()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // Each case stores its row under LfdNr 1 again, so the previous one has to go first.
        conn().execute("DELETE FROM VAKO010");
        zeile(1, 5, 1, 4);
        conn().execute(QString("UPDATE VAKO010 SET %1=? WHERE LfdNr=?").arg(f.feld), {f.gespeichert, 1});
        SpeicherKontext k = aendern(1, 1);
        // Taken after the UPDATE, so it holds the stored day. The save needs it to tell a field
        // that was already shown empty from one the user has cleared.
        k.gelesen = gelesenerSatz(satz(1));
        ObjektEingabe e = eingabe("Neuer Name");
        e.felder.set(f.feld, QVariant(QMetaType(QMetaType::QDate)));   // the field shows nothing
        const SpeicherErgebnis r = speichereObjekt(dm(), e, k);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        const db::Row s = satz(1);
        EXPECT_EQ(s.str("ObjektBezeichnung"), "Neuer Name");
        // An invalid QDate becomes an empty string, so the NULL case can be compared in the same
        // way as a real day.
        EXPECT_EQ(s.date(f.feld).toString(Qt::ISODate).toStdString(), f.danach.toString(Qt::ISODate).toStdString());
    }
}

// A playground created by staff 9 and read by staff 3's window; another workstation saves it meanwhile.
// The saving user the program writes and the counter tick NULL shows unticked are no change of staff 3's:
// his rename is saved and keeps the other's change. The control saves the same with nothing changed
// meanwhile.
TEST_F(Objekte, ARenameIsSavedBesideAnotherWorkstationsSaveOfTheSamePlayground) {
    const struct Fall {
        const char* name;
        int andererMitarbeiter;
        std::function<void(ObjektEingabe&)> andererAendert;   // nothing: no other save
        const char* feld;
        QVariant danach;
    } faelle[] = {
        {"staff 7 moves it", 7, [](ObjektEingabe& e) { e.felder.set("ObjektStandort", "Wiese"); }, "ObjektStandort", "Wiese"},
        {"staff 9 ticks the counters", 9, [](ObjektEingabe& e) { e.zaehler = true; }, "HygieneKontr", 1},
        {"control: nobody else saves", 0, nullptr, "ObjektStandort", "Park"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        conn().execute("DELETE FROM VAKO010");
        zeile(1, 5, 1, 4);
        testsupport::zeilenDa(conn(), "VAKO005", {7, 9});   // the other staff members
        // Gives the row the values eingabe() sends for location, class and ident. The rename is
        // then staff 3's sole change to these fields; with other values here he would appear to
        // have edited them too.
        conn().execute("UPDATE VAKO010 SET LfdNr_VAKO005=?, ObjektStandort=?, ObjektKlasse=?, ObjektKlassenId=?, ObjektIdNr=? WHERE LfdNr=?",
                       {9, QStringLiteral("Park"), QStringLiteral("KSP"), 3, QStringLiteral(""), 1});
        SpeicherKontext k = aendern(1, 1);
        // Must be read before the other workstation saves, because it stands for what staff 3's
        // window still shows.
        k.gelesen = gelesenerSatz(satz(1));
        if (f.andererAendert) {
            auto ws = testsupport::workstation(conn().params());
            ASSERT_TRUE(ws);
            ws->GlLfdNr001 = 5;
            ws->GlLfdNr005 = f.andererMitarbeiter;
            // Sends the stored name unchanged, so the other workstation alters nothing beyond what
            // its case sets.
            ObjektEingabe anderer = eingabe("Zeile 1");
            f.andererAendert(anderer);
            SpeicherKontext ka = aendern(1, 1);
            ka.gelesen = gelesenerSatz(satz(1));
            const SpeicherErgebnis ra = speichereObjekt(*ws, anderer, ka);
            ASSERT_TRUE(ra.ok()) << ra.message.toStdString();
        }
        const SpeicherErgebnis r = speichereObjekt(dm(), eingabe("Neuer Name"), k);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        // Goes on to the next case, where an ASSERT would end the whole test at the first failure.
        if (!r.ok()) continue;
        const db::Row s = satz(1);
        EXPECT_EQ(s.str("ObjektBezeichnung"), "Neuer Name");
        // Staff 3 sends "Park", but that is also what he had read, so it is no change of his and
        // the "Wiese" stored meanwhile stays.
        EXPECT_EQ(s.value(f.feld).toString(), f.danach.toString());
        // This column goes from 9 to 7 to 3 in the first case: the saving user is overwritten each
        // time and must not be taken for a conflict.
        EXPECT_EQ(s.toInt("LfdNr_VAKO005"), 3) << "the saving user";
    }
}

// The customer a record names, as the window hands it: stored when the stored one is gone (old data), refused
// while it is there (a playground goes to another customer with its objects, by the "Platz-Umzug"); left
// alone it decides nothing.
TEST_F(Objekte, ACustomerIsChosenAnewOnlyForOneThatIsGone) {
    const struct Fall {
        const char* was;
        bool gespeicherterDa;
        QVariant wahl;
        bool gespeichert;
        int danach;
    } faelle[] = {
        {"gone: another chosen", false, 5, true, 5},
        {"gone: cleared", false, QVariant(QMetaType(QMetaType::Int)), true, 0},
        {"gone: left alone", false, 99999, true, 99999},
        {"there: another chosen", true, 5, false, 99999},
        {"there: left alone", true, 99999, true, 99999},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        conn().execute("DELETE FROM VAKO010");
        // Restores the customer for each case, since an earlier one may have deleted it and the
        // row inserted next refers to it.
        testsupport::zeilenDa(conn(), "VAKO001", {99999});
        zeile(1, 99999, 1, 1);
        if (!f.gespeicherterDa) {
            // Must live around the DELETE, because row 1 still refers to customer 99999. The block
            // ends before the save, which therefore runs without it.
            const core::VerweiseUngeprueft alteDaten;   // removed by hand, as older versions did
            conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {99999});
        }
        SpeicherKontext k = aendern(1, 1);
        k.gelesen = gelesenerSatz(satz(1));
        ObjektEingabe e = eingabe("Neuer Name");
        e.felder.set("LfdNr_VAKO001", f.wahl);
        const SpeicherErgebnis r = speichereObjekt(dm(), e, k);
        EXPECT_EQ(r.ok(), f.gespeichert) << r.message.toStdString();
        if (!f.gespeichert) {
            EXPECT_EQ(r.message, kKundeNurNeu);
            EXPECT_EQ(r.field, "LfdNr_VAKO001");
        }
        // A cleared customer is stored as NULL, which toInt() reads as 0.
        EXPECT_EQ(satz(1).toInt("LfdNr_VAKO001"), f.danach);
        // A refusal applies to the whole record: the new name sent along with the other customer
        // must not be stored either.
        EXPECT_EQ(satz(1).str("ObjektBezeichnung"), f.gespeichert ? "Neuer Name" : "Zeile 1");
    }
}
