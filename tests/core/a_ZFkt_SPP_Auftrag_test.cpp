/*
 * Runs the order content check and the queries around it against a test database. OrderContent
 * prepares one order on playground 10; its tests add objects and earlier content rows, run
 * Check_AtrInhalt through lauf() and read VAKO051 back. The later SppDb tests call the query
 * functions directly for findings, tasks, moves and overdue counts. The expected numbers follow
 * from the rows each test inserts, so adding a row can shift several assertions. Dates hang on the
 * fixed day kHeute or are written out, not taken from the clock.
 */
#include "core/a_ZFkt_SPP_Auftrag.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/SchreibPruefung.h"

#include "SppDb.h"
#include "support/Kunde.h"
#include "support/Testaufbau.h"
#include "support/ZweiterArbeitsplatz.h"

using namespace core;

namespace {
const QDate kHeute(2024, 6, 15);

// The current order is number 2024-00001 with row 5. The run takes it from the data module's Gl
// fields and not from arguments, so a test switches the order kind by changing those fields.
class OrderContent : public SppDb {
protected:
    void SetUp() override {
        // The base set-up comes first, because the lines below already work on its data module and
        // connection.
        SppDb::SetUp();
        dm().GlAtrNrS = "2024-00001";
        dm().GlAtrNrI = 1;
        dm().GlAtrJahr = 2024;
        dm().GlLfdNr061 = 5;
        dm().GlAtrArtKz = "1";
        dm().GlAktPrfArt = "HU";
        dm().GlWSNr = "4";
        platz(10, {{"LfdNr_VAKO001", 7}});
        testsupport::zeilenDa(conn(), "VAKO061", {5});   // the order the content rows name, by its row and its number
        testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2024-00001");
    }
    // Both fields are set after the caller's extras and so override them. NSort is ten times the
    // number, which gives 110 for object 11.
    void obj(int lfdnr, core::Record extra = {}) {
        extra.set("LfdNr_VAKO001", 7);
        extra.set("NSort", lfdnr * 10);
        objekt(lfdnr, 10, std::move(extra));
    }
    // Lays down a content row as an earlier run would have left it. An OrdnungsNr other than 0
    // stands for a recorded result, and another atrNrS puts the row into a different order.
    void inhalt(int lfdnr051, int objekt, int ordnungsNr = 0, const QString& atrNrS = "2024-00001") {
        testsupport::mitGenannten(conn(), "VAKO051", {{"Mandant", 1}, {"LfdNr", lfdnr051}, {"LfdNr_VAKO010", objekt}, {"AtrNrS", atrNrS},
                                         {"LfdNr_VAKO001", 7}, {"OrdnungsNr", ordnungsNr}});
    }
    // The counter gives each row its own LfdNr, so one test can add several kinds, also for
    // another tenant.
    void art017(int objekt, const QString& kz, int mandant = 1) {
        testsupport::mitGenannten(conn(), "VAKO017", {{"Mandant", mandant}, {"LfdNr", ++nr017_}, {"LfdNr_VAKO010", objekt}, {"PruefArtKz", kz}});
    }
    // object -> OrdnungsNr of the current order's rows
    QMap<int, int> marken() {
        // The map is keyed by object, so a second row for the same object would replace the first
        // unseen. A test that looks for duplicates has to count rows itself.
        QMap<int, int> out;
        for (const db::Row& r : conn().select("SELECT LfdNr_VAKO010, OrdnungsNr FROM VAKO051 WHERE AtrNrS=?", {QStringLiteral("2024-00001")}))
            out.insert(r.toInt("LfdNr_VAKO010"), r.toInt("OrdnungsNr"));
        return out;
    }
    // Joins all columns of each row in LfdNr order, so two snapshots are equal only if no value
    // changed and no row came or went.
    QStringList alleZeilen() {
        QStringList out;
        for (const db::Row& r : conn().select("SELECT * FROM VAKO051 ORDER BY LfdNr")) {
            QStringList f;
            for (int i = 0; i < r.record().count(); ++i) f << r.record().value(i).toString();
            out << f.join('|');
        }
        return out;
    }
    // Returns just the ok flag; a test that needs the error text calls Check_AtrInhalt itself.
    bool lauf() { return Check_AtrInhalt(dm(), SQL_PlatzObjekte(dm(), 10), kHeute).ok; }
    int nr017_ = 0;
};

// Two workstations run the content check of one order at once (two reports printed): the second starts once
// the first has read the order's rows and written none. Under the order's lock the second finds the first's
// rows: one row per object.
TEST_F(OrderContent, TwoRunsOnOneOrderAtOnceAddEachObjectOnce) {
    obj(11);
    obj(12);
    testsupport::mitGenannten(conn(), "VAKO061", {{"Mandant", 1}, {"LfdNr", 5}, {"AtrNrS", "2024-00001"}, {"AtrJahr", 2024}, {"AtrNr", 1}});
    // The second workstation has its own data module, so the order's context is copied into it
    // field by field. Without that the two runs would not work on the same order.
    testsupport::ZweiterArbeitsplatz zweiter(conn(), conn().params(), [&](core::TDataModule01& ws) {
        ws.GlMandant = dm().GlMandant;
        ws.GlAtrNrS = dm().GlAtrNrS;
        ws.GlAtrNrI = dm().GlAtrNrI;
        ws.GlAtrJahr = dm().GlAtrJahr;
        ws.GlLfdNr061 = dm().GlLfdNr061;
        ws.GlAtrArtKz = dm().GlAtrArtKz;
        ws.GlAktPrfArt = dm().GlAktPrfArt;
        ws.GlWSNr = dm().GlWSNr;
        return Check_AtrInhalt(ws, SQL_PlatzObjekte(ws, 10), kHeute).ok ? WriteResult::saved() : WriteResult::failed("nicht geprüft");
    });
    // Has to be armed before lauf(), since the named point is reached during that run.
    zweiter.startetBei("inhalt.gelesen");
    EXPECT_TRUE(lauf());
    EXPECT_TRUE(zweiter.ende().ok());
    // Counts rows per object instead of using marken(), which would hide a duplicate.
    QMap<int, int> zeilen;
    for (const db::Row& r : conn().select("SELECT LfdNr_VAKO010 FROM VAKO051 WHERE AtrNrS=?", {QStringLiteral("2024-00001")}))
        ++zeilen[r.toInt("LfdNr_VAKO010")];
    EXPECT_EQ(zeilen, (QMap<int, int>{{11, 1}, {12, 1}}));
}

// Covers the fates of a row in one run: added, marked 8 or 9, kept or removed. Objects 11 to 17
// each stand for one case, and the expected map lists those that still have a row afterwards.
TEST_F(OrderContent, RowsAreWrittenMarkedAndRemoved) {
    obj(11);
    obj(12, {{"Dauer_Entf", 9}});                                            // removed for good: row stays
    obj(13, {{"EntferntDat", kHeute}});                                      // removed today: row goes
    obj(14, {{"EntferntDat", kHeute.addDays(3)}});                           // removal ahead: mark 9
    obj(15, {{"EntferntDat", kHeute.addDays(3)}, {"SperrDatum", kHeute}});   // locked and removed: 8
    obj(16, {{"Fehlerklasse", 8}});
    obj(17, {{"ObjektBezeichnung", QString(40, 'L')}});                     // result recorded: stays
    inhalt(1, 12);
    inhalt(2, 13);
    inhalt(3, 17, 3);
    inhalt(4, 11, 0, "2023-00009");   // another order
    // Set to a value other than 0 so that the reset checked after the run is visible.
    dm().GlGruppe = 10;

    EXPECT_TRUE(lauf());
    // Object 13 is missing because its row was removed. 15 qualifies for both marks and gets 8, so
    // the lock outranks the coming removal. 11 gets a new row although it has one in order
    // 2023-00009, since only rows of the current order count.
    EXPECT_EQ(marken(), (QMap<int, int>{{11, 0}, {12, 0}, {14, 9}, {15, 8}, {16, 8}, {17, 3}}));
    EXPECT_EQ(dm().GlGruppe, 0);
    EXPECT_TRUE(dm().GlModify);
    // The new row draws on several sources: title, group and sort number from the object, order
    // numbers and workstation 4 from the data module. PrfDatum stays null.
    const auto neu = conn().first("SELECT * FROM VAKO051 WHERE LfdNr_VAKO010=? AND AtrNrS=?", {11, QStringLiteral("2024-00001")});
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->str("TreeTitle"), "Objekt 11");
    EXPECT_EQ(neu->toInt("Gruppe_VAKO010"), 10);
    EXPECT_EQ(neu->toInt("NSort"), 110);
    EXPECT_EQ(neu->toInt("LfdNr_VAKO001"), 7);
    EXPECT_EQ(neu->toInt("LfdNr_VAKO061"), 5);
    EXPECT_EQ(neu->toInt("AtrNr"), 1);
    EXPECT_EQ(neu->toInt("AtrJahr"), 2024);
    EXPECT_EQ(neu->toInt("Gruppe"), 10);
    EXPECT_EQ(neu->toInt("Mandant"), 1);
    EXPECT_EQ(neu->toInt("APZ_Nr"), 4);
    EXPECT_TRUE(neu->isNull("PrfDatum"));
    // inhalt() wrote no title for row 3, so the run filled it in, cut from 40 to 32 characters,
    // while the recorded result 3 stayed.
    EXPECT_EQ(conn().scalar("SELECT TreeTitle FROM VAKO051 WHERE LfdNr=?", {3}).toString(), QString(32, 'L'));

    // a second run changes nothing
    const QStringList vorher = alleZeilen();
    // The first run left the flag set; it is cleared here so that the second run would have to set
    // it again.
    dm().GlModify = false;
    EXPECT_TRUE(lauf());
    EXPECT_EQ(alleZeilen(), vorher);
    EXPECT_FALSE(dm().GlModify);
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

// For order kind 4 and for inspection kind WS an object belongs to the order only if VAKO017 holds
// a matching row. Objekt_Pruefen answers this for one object, and the run arrives at the same
// selection.
TEST_F(OrderContent, OrderKindsNeedTheirInspectionKind) {
    obj(21);
    obj(22);
    art017(21, "hyg");
    dm().GlAtrArtKz = "4";
    EXPECT_TRUE(Objekt_Pruefen(dm(), 21));
    EXPECT_FALSE(Objekt_Pruefen(dm(), 22));
    EXPECT_TRUE(lauf());
    EXPECT_EQ(marken().keys(), QList<int>({21}));

    // eddy-current inspections: an object without its WS row (of this tenant) loses its row
    dm().GlAtrArtKz = "1";
    dm().GlAktPrfArt = "WS";
    art017(22, "WS", 2);
    // Row 9 must go because the WS row of object 22 belongs to tenant 2. Object 21 loses its row
    // in the same run, as it has only the hyg row so far.
    inhalt(9, 22);
    EXPECT_TRUE(lauf());
    EXPECT_EQ(marken().keys(), QList<int>());
    // With its WS row in place, object 21 is taken in again by the next run.
    art017(21, "WS");
    EXPECT_TRUE(lauf());
    EXPECT_EQ(marken().keys(), QList<int>({21}));
}

// The run has an insert for 11, a removal for 13 and a failing insert for 16. Afterwards only the
// row of 13 is there, so whatever had been done before the failure was rolled back.
TEST_F(OrderContent, FailureWritesNothing) {
    obj(11);
    obj(13, {{"EntferntDat", kHeute}});
    obj(16);
    inhalt(2, 13);
    // SQLite raises the error inside the trigger body, while PostgreSQL needs a trigger function.
    // Both reject only the insert for object 16.
    if (conn().engine() == db::Engine::SQLite) {
        conn().exec(testsupport::testaufbau("CREATE TRIGGER nein BEFORE INSERT ON VAKO051 WHEN NEW.LfdNr_VAKO010=16 BEGIN SELECT RAISE(ABORT,'nein'); END"));
    } else {
        conn().exec(testsupport::testaufbau("CREATE FUNCTION nein() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'nein'; END $$ LANGUAGE plpgsql"));
        conn().exec(testsupport::testaufbau("CREATE TRIGGER nein BEFORE INSERT ON VAKO051 FOR EACH ROW WHEN (NEW.LfdNr_VAKO010=16) EXECUTE FUNCTION nein()"));
    }
    dm().GlGruppe = 10;
    const InhaltErgebnis r = Check_AtrInhalt(dm(), SQL_PlatzObjekte(dm(), 10), kHeute);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(marken(), (QMap<int, int>{{13, 0}}));
    // The group is reset on failure as well as on success.
    EXPECT_EQ(dm().GlGruppe, 0);
    // the device that could not be added is named, with the cause; the caller shows it
    EXPECT_TRUE(r.fehler.startsWith("Verarbeitungs-FEHLER:\r\n\r\nFehler Hinzufügen zu prüfende Objekte!\r\n\r\n"
                                    "Das Objekt „Objekt 16“ (Nr. 16) konnte nicht in den Auftrag aufgenommen werden:\r\n"))
        << r.fehler.toStdString();
    // The run itself opens no message; the text travels in the result.
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

TEST_F(OrderContent, OrderStatusAndInspectionHeaders) {
    testsupport::mitGenannten(conn(), "VAKO061", {{"LfdNr", 5}, {"AtrNrS", "2024-00001"}, {"Status", "1 aktiv"}, {"AtrArt", "Hauptuntersuchung"},
                                     {"StartDatum", QDate(2024, 5, 2)}});
    // The two end fields start with marker texts: the order has no end date, so the call must
    // leave them as they are.
    QString art, start, ende = "bleibt", endeT = "auch";
    EXPECT_EQ(SQL_VAKO061_AtrStatus(dm(), "VAKO061", "2024-00001", art, start, ende, endeT), "1 aktiv");
    EXPECT_EQ(art, "Hauptuntersuchung");
    EXPECT_EQ(start, "02.05.2024");
    EXPECT_EQ(ende + endeT, "bleibtauch");
    EXPECT_EQ(SQL_VAKO061(dm(), "VAKO061", "2024-00001").size(), 1);
    // An empty order number does not exclude the row, whereas an unknown one finds nothing.
    EXPECT_EQ(SQL_VAKO061(dm(), "VAKO061", "").size(), 1);
    EXPECT_EQ(SQL_VAKO061(dm(), "VAKO061", "9").size(), 0);

    // headers: one per day from 1 to 3 June, the last late in the day; the 2nd has a report; one has no playground
    befund(10, 0, QDateTime(QDate(2024, 6, 1), QTime(9, 0)), {{"ObjektArt", 1}});
    befund(10, 0, QDateTime(QDate(2024, 6, 2), QTime(9, 0)), {{"ObjektArt", 1}, {"Bericht", QDate(2024, 6, 4)}});
    befund(10, 0, QDateTime(QDate(2024, 6, 3), QTime(23, 0)), {{"ObjektArt", 1}});
    befund(99, 0, QDateTime(QDate(2024, 6, 2), QTime(9, 0)), {{"ObjektArt", 1}});
    {
        // The finding still refers to playground 99, so the delete needs reference checks
        // suspended. The block ends the guard's life right after it.
        const core::VerweiseUngeprueft alteDaten;
        conn().execute("DELETE FROM VAKO010 WHERE LfdNr=?", {99});   // its playground deleted since
    }
    befund(10, 0, QDateTime(QDate(2024, 6, 2), QTime(9, 0)));   // an object's finding, not a header
    const QDate von(2024, 6, 2), bis(2024, 6, 3);
    EXPECT_EQ(SQL_Objekt_Pruefungen(dm(), von, bis, "o.LfdNr", 0).size(), 1);
    EXPECT_EQ(SQL_Objekt_Pruefungen(dm(), von, bis, "o.LfdNr", 2).size(), 2);
    // Mode 1 returns the three headers in range: playground 10 on the 2nd and the 3rd, and 99 on
    // the 2nd. The one at 23:00 shows that the end day counts in full.
    const db::Rows alle = SQL_Objekt_Pruefungen(dm(), von, bis, "objnr DESC", 1);
    ASSERT_EQ(alle.size(), 3);
    // The header keeps its object number although the playground row is gone.
    EXPECT_EQ(alle.first().toInt("objnr"), 99);
    EXPECT_THROW(SQL_Objekt_Pruefungen(dm(), von, bis, "1;DROP", 1), db::DbError);
}

// ---- findings, tasks, moves ----

TEST_F(SppDb, FindingQueries) {
    platz(10);
    objekt(11, 10);
    befund(11, 6, QDateTime(QDate(2024, 1, 5), QTime(9, 0)), {{"Fehlerklasse", 6}, {"Befund_Art", "HU"}});   // 1
    befund(11, 7, QDateTime(QDate(2024, 1, 4), QTime(9, 0)));                                               // 2
    befund(11, 1, QDateTime(QDate(2023, 1, 4), QTime(9, 0)), {{"AtrNrS", "A1"}, {"LoeDat", QDate(2011, 5, 1)}});
    befund(11, 2, QDateTime(QDate(2024, 3, 1), QTime(9, 0)), {{"Fehlerklasse", 4}, {"Befund_Art", "RK"}, {"AtrNrS", "A1"}});
    befund(10, 0, QDateTime(QDate(2024, 3, 1), QTime(8, 0)), {{"ObjektArt", 1}, {"Befund_Art", "RK"}, {"AtrNrS", "A1"}});  // 5

    db::Rows rows;
    // With the flag set, the class 7 finding and the one with a LoeDat drop out.
    EXPECT_EQ(SQL_VAKO020(dm(), "VAKO020", 11, 0, true, &rows), 2);   // classes 6 and 2
    EXPECT_EQ(SQL_VAKO020(dm(), "VAKO020", 0, 0, false), 4);          // no header
    // Asking by finding number returns the header too, which the listing above leaves out.
    EXPECT_EQ(SQL_VAKO020(dm(), "VAKO020", 0, 5, false, &rows), 1);
    EXPECT_EQ(rows.first().toInt("ObjektArt"), 1);
    EXPECT_EQ(SQL_VAKO020_Einzel(dm(), 11, 0).size(), 4);
    EXPECT_EQ(SQL_VAKO020_Einzel(dm(), 12, 0).size(), 0);
    // Object 11 has findings 3 and 4 in order A1; finding 5 has the same order number but belongs
    // to object 10.
    EXPECT_EQ(SQL_AnzBefund(dm(), "VAKO020", 11, "A1"), 2);   // deleted before 2012 still counts

    int fk = -1;
    // The latest finding by date wins, not the last one inserted. Its two classes differ and are
    // shown as 4/2, and fk receives the second.
    EXPECT_EQ(Last_Befund(dm(), 11, "", fk), "Letzter Befund vom 01.03.2024, Art: RK, Fehlerklasse: 4/2");
    EXPECT_EQ(fk, 2);
    // The kind is matched regardless of case. Both classes are 6 here, so the text shows the
    // number once.
    EXPECT_EQ(Last_Befund(dm(), 11, "hu", fk), "Letzter Befund vom 05.01.2024, Art: HU, Fehlerklasse: 6");
    EXPECT_EQ(Last_Befund(dm(), 12, "", fk), "Noch kein Befund");
    // fk is overwritten with 0 when there is no finding, so no value is carried over from the call
    // before.
    EXPECT_EQ(fk, 0);

    QString art, dat;
    EXPECT_EQ(Befund_Exists(dm(), 10, "RK", "A1", art, dat), 5);
    EXPECT_EQ(art + " " + dat, "RK 01.03.2024");
    EXPECT_EQ(Befund_Exists(dm(), 10, "HU", "", art, dat), 0);

    // This recommendation has a LoeDat and must be passed over in favour of the next one.
    conn().execute(testsupport::testaufbau("INSERT INTO VAKO021 (LfdNr_VAKO010, LfdNr_VAKO020, Kurztext, Langtext, LoeDat) VALUES (?, ?, 'alt', ?, ?)"),{11, 1, QStringLiteral("x"), QDate(2024, 1, 1)});
    conn().execute("INSERT INTO VAKO021 (LfdNr_VAKO010, LfdNr_VAKO020, Kurztext, Langtext) VALUES (?, ?, ?, ?)", {11, 1, QStringLiteral("Kette"), QStringLiteral("Kette tauschen")});
    QString k, l;
    EXPECT_GT(Befund_Empfehlung(dm(), "VAKO021", 11, 1, k, l), 0);
    EXPECT_EQ(k + "/" + l, "Kette/Kette tauschen");

    QStringList li{"bleibt"};
    // Without links the list keeps its contents; with links it is replaced and not appended to.
    EXPECT_EQ(SQL_VAKO042(dm(), li, 1, 0), 0);
    EXPECT_EQ(li, QStringList{"bleibt"});
    testsupport::zeilenDa(conn(), "VAKO040", {30, 31});   // the tasks the links name
    conn().execute(testsupport::testaufbau("INSERT INTO VAKO042 (LfdNr_VAKO020, LfdNr_VAKO040) VALUES (1, 30), (1, 31), (2, 31)"));
    EXPECT_EQ(SQL_VAKO042(dm(), li, 1, 0), 2);
    EXPECT_EQ(li, QStringList({"30", "31"}));
    // The same function works in both directions: given a finding it lists tasks, given a task it
    // lists findings.
    EXPECT_EQ(SQL_VAKO042(dm(), li, 0, 31), 2);
    EXPECT_EQ(li, QStringList({"1", "2"}));

    testsupport::mitGenannten(conn(), "VAKO040", {{"LfdNr", 1}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 1}});
    testsupport::mitGenannten(conn(), "VAKO040", {{"LfdNr", 2}, {"LfdNr_VAKO010", 11}, {"Erledigt", QDate(2024, 2, 1)}});
    // The last argument limits the result to open tasks, so task 2 with its Erledigt date is left
    // out.
    EXPECT_EQ(SQL_VAKO040(dm(), "LfdNr, Erledigt", 11, 0, true).size(), 1);
    EXPECT_EQ(SQL_VAKO040(dm(), "*", 11, 0, false).size(), 2);
    EXPECT_THROW(SQL_VAKO040(dm(), "LfdNr; DELETE", 11, 0, false), db::DbError);

    platz(20, {{"TreeTitle", "Neuer Platz"}});
    testsupport::mitGenannten(conn(), "VAKO019", {{"LfdNr", 1}, {"LfdNr_VAKO010", 11}, {"U_Datum", QDate(2023, 4, 1)}, {"TreeTitle", "Alt"},
                                     {"Gruppe_VAKO010_alt", 99}, {"Gruppe_VAKO010_neu", 10}});
    testsupport::mitGenannten(conn(), "VAKO019", {{"LfdNr", 2}, {"LfdNr_VAKO010", 11}, {"U_Datum", QDate(2024, 4, 1)}, {"TreeTitle", "Wippe"},
                                     {"Gruppe_VAKO010_alt", 10}, {"Gruppe_VAKO010_neu", 20}});
    // The most recent of the two moves is reported, with both playground numbers resolved to their
    // titles.
    EXPECT_EQ(Umzug_VAKO019(dm(), 11), "01.04.2024: Wippe von T10 nach Neuer Platz");
    EXPECT_EQ(Umzug_VAKO019(dm(), 12), "");
}

// ---- overdue counts ----

TEST_F(SppDb, OverdueCounts) {
    const QDate h = kHeute;
    auto karte = [&](int nr, const QVariant& vorlage, const QVariant& erledigt = {}, const QVariant& loeKenn = {}) {
        testsupport::mitGenannten(conn(), "VAKO011", {{"LfdNr", nr}, {"VorlageDatum", vorlage}, {"Erledigt", erledigt}, {"LoeKenn", loeKenn}});
    };
    karte(1, QDateTime(h, QTime(15, 0)));                                // due today, later in the day
    karte(2, QDateTime(h.addDays(-3), QTime(0, 0)));
    karte(3, QDateTime(h.addDays(1), QTime(0, 0)));                      // tomorrow
    karte(4, QDateTime(h.addDays(-1), QTime(0, 0)), QDateTime(h, QTime(9, 0)));   // done
    karte(5, QDateTime(h.addDays(-1), QTime(0, 0)), {}, "1");           // deleted
    karte(6, {});
    EXPECT_EQ(SQL_KKVorlage(dm(), 0, h), 2);
    // Seven days of lead time bring in card 3, due tomorrow; card 6 has no date and counts in
    // neither call.
    EXPECT_EQ(SQL_KKVorlage(dm(), 7, h), 3);

    auto auftrag = [&](int nr, const QString& status, const QDate& start, const QVariant& endePlan, const QVariant& endeTats = {},
                       int mandant = 1) {
        testsupport::mitGenannten(conn(), "VAKO061", {{"Mandant", mandant}, {"LfdNr", nr}, {"Status", status}, {"StartDatum", start},
                                         {"EndDatumPlan", endePlan}, {"EndDatumTats", endeTats}});
    };
    auftrag(1, "1 aktiv", h.addDays(-10), h.addDays(10));               // started long ago
    auftrag(2, "0 geplant", h.addDays(-3), h.addDays(-6));              // planned end long past
    auftrag(3, "1 aktiv", h.addDays(-3), h.addDays(2));                 // within the last days
    auftrag(4, "1 aktiv", h.addDays(-5), h.addDays(-5));                // exactly five days back: not yet
    auftrag(5, "1 aktiv", h.addDays(-10), h.addDays(-9), h.addDays(-1));   // finished
    auftrag(6, "2 erledigt", h.addDays(-10), h.addDays(-9));
    auftrag(7, "1 aktiv", h.addDays(-10), h.addDays(-9), {}, 2);        // another tenant
    // Either date suffices if it is more than five days back: order 1 counts by its start ten days
    // ago, order 2 by its planned end six days ago.
    EXPECT_EQ(SQL_Atr_UebTermin(dm(), 5, h), 2);

    auto aufgabe = [&](int nr, const QDate& vorlage, const QVariant& erledigt = {}, int mandant = 1) {
        testsupport::mitGenannten(conn(), "VAKO040", {{"Mandant", mandant}, {"LfdNr", nr}, {"Vorlage", vorlage}, {"Erledigt", erledigt}});
    };
    aufgabe(1, h.addDays(-6));
    aufgabe(2, h.addDays(-5));
    aufgabe(3, h.addDays(-30), h.addDays(-1));
    aufgabe(4, h.addDays(-30), {}, 2);
    // Only task 1 counts: six days is past the limit, five days is not.
    EXPECT_EQ(SQL_Aufgaben_UebTermin(dm(), 5, h), 1);
    dm().GlMandSys = 1;
    EXPECT_EQ(SQL_Aufgaben_UebTermin(dm(), 5, h), 0);
}

} // namespace
