/*
 * Checks which objects, hints and overdue inspections the monitoring queries list, and what a
 * change of an object's status writes. The tests fill the tables, let monitorTabellen choose
 * between the shared tables and a customer's own database, and run the built query on the test
 * connection. A status change goes from objektStatus, which reads the row, to aendObjStatus, which
 * updates it and adds an entry to VAKO011. Since the status is a copy of the row at that moment,
 * the tests read it anew before each change.
 */
#include "tasks/SPP_Monitoring_Objekte.h"
#include "tasks/SPP_Monitoring_Ueber.h"

#include "core/DataModule.h"
#include "core/NextPrf.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace tasks;
using core::Record;

namespace {

// Without a time this is midnight, the first moment of the day, which the period tests use as a
// boundary.
QDateTime am(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Tenant 1; playground 100 of customer 12 and 200 of customer 15, objects below them.
class MonitoringObjekte : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        objekt(100, 100, 1, "Platz A", {{"LfdNr_VAKO001", 12}});
        objekt(200, 200, 1, "Platz B", {{"LfdNr_VAKO001", 15}});
    }
    // gruppe is the number of the playground; a playground has its own number there. The customer
    // follows from it, 15 for group 200 and otherwise 12, unless mehr says something else, as its
    // fields are set last. A table name with a dot means a table in another database.
    void objekt(int nr, int gruppe, int art, const QString& bez, const Record& mehr = {}, const QString& tabelle = "VAKO010") {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art}, {"ObjektBezeichnung", bez},
                 {"LfdNr_VAKO001", gruppe == 200 ? 15 : 12}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        // a customer's own database holds his objects alone: the test writes their playground there itself
        if (tabelle.contains('.')) core::insertRecord(conn(), tabelle, r);
        else testsupport::mitGenannten(conn(), tabelle, r);
    }
    // Without a start date the period is the year 2025, so a case without dates still filters by a
    // period. The numbers come back in the order of the statement.
    QList<int> objekte(ObjekteAuswahl a) {
        if (!a.von.isValid()) a.von = QDate(2025, 1, 1), a.bis = QDate(2025, 12, 31);
        const core::GridQuery q = objekteAbfrage(dm(), monitorTabellen(dm(), {}), a);
        QList<int> n;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) n << r.toInt("LfdNr");
        return n;
    }
    // The result is dereferenced unchecked, so the row must exist.
    db::Row objektZeile(int nr, const QString& tabelle = "VAKO010") {
        return *conn().first("SELECT * FROM " + tabelle + " WHERE LfdNr=?", {nr});
    }
    // Sorted by number, so that last() is the entry written most recently.
    db::Rows karte() { return conn().select("SELECT * FROM VAKO011 ORDER BY LfdNr"); }
};

TEST_F(MonitoringObjekte, StatusFiltersAndTheirPeriods) {
    objekt(1, 100, 2, "gesperrt", {{"SperrDatum", QDate(2025, 3, 1)}});
    objekt(2, 100, 2, "gesperrt 1999", {{"SperrDatum", QDate(1999, 6, 1)}});
    // Locked and removed for good at once: Dauer_Entf 9 wins, and the object is found under status
    // 3, not under 1.
    objekt(3, 100, 2, "gesperrt und dauerhaft weg", {{"SperrDatum", QDate(2025, 3, 1)}, {"Dauer_Entf", 9}});
    objekt(4, 100, 2, "entfernt", {{"EntferntDat", QDate(2025, 4, 1)}, {"Dauer_Entf", 1}});
    objekt(5, 100, 2, "dauerhaft", {{"EntferntDat", QDate(2025, 4, 1)}, {"Dauer_Entf", 9}});
    // Has no EntferntDat, so a period that looks at the date of removal cannot find it.
    objekt(6, 100, 2, "gelöscht, nie entfernt", {{"LoeDat", am(2025, 4, 1)}});
    objekt(7, 100, 2, "neu in Betrieb", {{"Inbetrieb", QDate(2025, 3, 1)}});
    // Lies on the day before the period from 01.03. to 31.03.; the next one lies in its last
    // minute.
    objekt(8, 100, 2, "erstellt am Vortag", {{"ErstDat", am(2025, 2, 28, 10, 0)}});
    objekt(9, 100, 2, "erstellt am letzten Tag", {{"ErstDat", am(2025, 3, 31, 23, 59)}});
    objekt(10, 100, 2, "geändert", {{"AendDat", am(2025, 3, 31, 18, 0)}});
    // Midnight after the last day: an upper bound that included the start of the following day
    // would wrongly list this one.
    objekt(11, 100, 2, "geändert danach", {{"AendDat", am(2025, 4, 1, 0, 0)}});
    const QDate m1(2025, 3, 1), m31(2025, 3, 31);
    // Dates before 2000 stand for no bound. With both set to 01.01.1999, status 3 lists object 5
    // although it was removed in 2025, and also 3 and 6, which have no removal date. With the
    // default year a removal date is required and just 5 remains. Status 4 accepts Inbetrieb or
    // ErstDat in the period, which gives 7 and 9.
    struct Fall {
        const char* was;
        ObjekteAuswahl a;
        QList<int> erwartet;
    } const faelle[] = {
        {"locked", {.status = 1}, {1}},
        {"locked, no lower bound before 2000", {.status = 1, .von = QDate(1999, 1, 1), .bis = QDate(2025, 12, 31)}, {1, 2}},
        {"removed for a while", {.status = 2}, {4}},
        {"removed for good or deleted", {.status = 3, .von = QDate(1999, 1, 1), .bis = QDate(1999, 1, 1)}, {3, 5, 6}},
        {"a bound leaves deleted objects without removal date out", {.status = 3}, {5}},
        {"new: exactly the days of the period", {.status = 4, .von = m1, .bis = m31}, {7, 9}},
        {"changed: exactly the days of the period", {.status = 5, .von = m1, .bis = m31}, {10}},
        {"objects only", {.status = 1, .oart = QLatin1Char('2')}, {1}},
        {"playgrounds only", {.oart = QLatin1Char('1')}, {100, 200}},
    };
    for (const Fall& f : faelle) {
        QList<int> ist = objekte(f.a);
        // The cases compare membership alone; the order is checked once after the loop.
        std::sort(ist.begin(), ist.end());
        EXPECT_EQ(ist, f.erwartet) << f.was;
    }
    // a playground before its objects
    EXPECT_EQ(objekte({.sortierung = 2}).mid(0, 3), (QList<int>{100, 1, 2}));
}

TEST_F(MonitoringObjekte, CustomerFilterInTenantMode) {
    objekt(1, 100, 2, "A1");
    objekt(2, 200, 2, "B1");
    // Switches to tenant mode, in which the objects are narrowed to a customer. Object 1 belongs
    // to 12 and object 2 to 15, derived from their groups.
    dm().GlMandSys = 1;
    EXPECT_EQ(objekte({.akt_kunde = 15, .oart = QLatin1Char('2')}), (QList<int>{2}));
    // No customer is chosen this time, so the access list alone does the narrowing.
    dm().GlLiZugriff001 = QStringList{"12"};
    EXPECT_EQ(objekte({.oart = QLatin1Char('2')}), (QList<int>{1}));
}

TEST_F(MonitoringObjekte, StatusMenuEntriesFollowTheRecord) {
    objekt(1, 100, 2, "Schaukel");
    objekt(2, 100, 2, "Rutsche", {{"EntferntDat", QDate(2025, 4, 1)}, {"Dauer_Entf", 9}});
    objekt(3, 100, 2, "Wippe", {{"EntferntDat", QDate(2025, 4, 1)}, {"Dauer_Entf", 1}});
    const MonitorTabellen t = monitorTabellen(dm(), {});
    // The codes offered follow from EntferntDat and Dauer_Entf: 5 and 6 remove an object in use,
    // for a while or for good. After that 2 takes the removal back, while 3 and 4 switch between
    // the two kinds of removal.
    EXPECT_EQ(statusAktionen(*objektStatus(dm(), t, 1)), (QList<int>{5, 6}));
    EXPECT_EQ(statusAktionen(*objektStatus(dm(), t, 2)), (QList<int>{2, 3}));
    EXPECT_EQ(statusAktionen(*objektStatus(dm(), t, 3)), (QList<int>{2, 4}));
    // An unknown number gives an empty optional, so the result may be dereferenced only for
    // objects that exist.
    EXPECT_FALSE(objektStatus(dm(), t, 99).has_value());
    // after code 3 the object is removed, no longer for good
    ASSERT_TRUE(aendObjStatus(dm(), t, *objektStatus(dm(), t, 2), 3).ok());
    EXPECT_EQ(statusAktionen(*objektStatus(dm(), t, 2)), (QList<int>{2, 4}));
    EXPECT_EQ(statusFrage(*objektStatus(dm(), t, 1), 5),
              QString::fromUtf8("Änderung Objekt-Status für\r\n> Schaukel <\r\n\r\nStatus auf >ENTFERNT<.\n\r"
                                "Es wird das aktuelle Datum eingetragen.\r\n\r\nSoll die Änderung durchgeführt werden?"));
}

TEST_F(MonitoringObjekte, StatusChangesWriteTheRowAndTheRecordCard) {
    objekt(1, 100, 2, "Schaukel", {{"LfdNr_VAKO001", 12}, {"Fehlerklasse", 5}, {"SperrDatum", QDate(2025, 1, 2)}});
    objekt(2, 100, 2, "Rutsche", {{"EntferntDat", QDate(2025, 4, 1)}, {"Dauer_Entf", 9}});
    // The number of the user logged in here has to appear in LfdNr_VAKO005 of each entry.
    anmelden(33);
    const MonitorTabellen t = monitorTabellen(dm(), {});
    // Passed in so that the date in the row and the time in the text can be compared exactly.
    const QDateTime jetzt = am(2025, 5, 20, 10, 15);
    // The cases build on each other and must keep their order. Object 1 is removed, then removed
    // for good, then back in use with its date cleared, then removed for good at once with a new
    // date. Object 2 starts as removed for good and goes back to plain removal. An empty dauer
    // expects NULL in Dauer_Entf.
    struct Fall {
        int objekt, code;
        bool entfernt;
        QVariant dauer;
        QString text;
    } const faelle[] = {
        {1, 5, true, {}, ">Entfernt< 20.05.2025 10:15:00 Schaukel"},
        {1, 4, true, 9, ">DAUERHAFT Entfernt< (Mo) 20.05.2025 10:15:00 Schaukel"},
        {1, 2, false, {}, ">ENTFERNT zurückgesetzt< (Mo) 20.05.2025 10:15:00 Schaukel"},
        {1, 6, true, 9, ">Entfernt auf DAUERHAFT Entfernt< (Mo) 20.05.2025 10:15:00 Schaukel"},
        {2, 3, true, {}, ">DAUERHAFT Entfernt auf ENTFERNT< (Mo) 20.05.2025 10:15:00 Rutsche"},
    };
    int n = 0;
    for (const Fall& f : faelle) {
        const ObjektStatus o = *objektStatus(dm(), t, f.objekt);
        ASSERT_TRUE(aendObjStatus(dm(), t, o, f.code, jetzt).ok()) << f.code;
        const db::Row r = objektZeile(f.objekt);
        EXPECT_EQ(!r.isNull("EntferntDat"), f.entfernt) << f.code;
        // NULL becomes an invalid QVariant, so a stored 0 would not pass for an empty column.
        EXPECT_EQ(r.isNull("Dauer_Entf") ? QVariant() : QVariant(r.toInt("Dauer_Entf")), f.dauer) << f.code;
        const db::Rows k = karte();
        // A change adds exactly one entry; none is replaced.
        ASSERT_EQ(k.size(), ++n);
        EXPECT_EQ(k.last().str("Text"), f.text) << f.code;
        EXPECT_EQ(k.last().str("SA"), "XXX");
        EXPECT_EQ(k.last().toInt("LfdNr_VAKO010"), f.objekt);
        // The entry names the playground beside the object, here 100, the group of both objects.
        EXPECT_EQ(k.last().toInt("LfdNr_VAKO010_A"), 100);
        EXPECT_EQ(k.last().toInt("LfdNr_VAKO005"), 33);
    }
    EXPECT_EQ(objektZeile(1).toInt("LfdNr_VAKO001"), 12);
    EXPECT_EQ(karte().first().toInt("LfdNr_VAKO001"), 12);
    // code 5 wrote the day; class and lock date untouched, the playground too
    EXPECT_EQ(objektZeile(1).date("EntferntDat"), jetzt.date());
    EXPECT_EQ(objektZeile(1).toInt("Fehlerklasse"), 5);
    EXPECT_EQ(objektZeile(1).date("SperrDatum"), QDate(2025, 1, 2));
    EXPECT_TRUE(objektZeile(100).isNull("EntferntDat"));
    // a code outside 2 to 6 writes nothing
    EXPECT_TRUE(aendObjStatus(dm(), t, *objektStatus(dm(), t, 1), 7).isRefused());
    // The refused code left no entry either.
    EXPECT_EQ(karte().size(), n);
}

TEST_F(MonitoringObjekte, StatusChangeOnACustomersOwnDatabaseChangesThatRow) {
    // Same number as the object in the other database, so a change to the wrong table shows up
    // below.
    objekt(1, 100, 2, "hier");
    db::Resolver r(conn());
    const QString name = uniqueName("VAKO");
    r.createDatabase(name);
    // The qualified name contains a dot, which makes objekt() insert the bare row there.
    const QString fremd = r.inDatabase(name, "VAKO010");
    db::createTable(conn(), *core::vakoTable("VAKO010"), fremd);
    objekt(100, 100, 1, "Platz dort", {}, fremd);
    objekt(1, 100, 2, "dort", {}, fremd);
    // The first five characters of the name are cut off; monitorTabellen finds the database by the
    // rest.
    const MonitorTabellen t = monitorTabellen(dm(), name.mid(5));
    ASSERT_TRUE(t.eigeneDb);
    const ObjektStatus o = *objektStatus(dm(), t, 1);
    EXPECT_EQ(o.bezeichnung, "dort");
    ASSERT_TRUE(aendObjStatus(dm(), t, o, 5).ok());
    // The row in the customer's database has the date and its namesake in the shared table has
    // none, so the update used the table name from t.
    EXPECT_FALSE(objektZeile(1, fremd).isNull("EntferntDat"));
    EXPECT_TRUE(objektZeile(1).isNull("EntferntDat"));
}

TEST_F(MonitoringObjekte, HintsWithTheirObjectsAndPlaygrounds) {
    objekt(1, 100, 2, "Schaukel");
    objekt(2, 100, 2, "weg", {{"LoeDat", am(2024, 1, 1)}});
    objekt(3, 100, 2, "dauerhaft weg", {{"Dauer_Entf", 9}});
    objekt(4, 100, 2, "alt gelöscht", {{"LoeDat", am(1999, 12, 31)}});
    objekt(5, 5, 2, "Platz A");   // object named as its own playground
    int nr = 1;
    // SA_1 holds the number of the object as text, so it can also hold something that is no
    // number. The counter gives each hint its own LfdNr.
    auto hinweis = [&](const QString& sa1, const QString& text, const QString& sa2 = "Hinweis_Befund") {
        testsupport::mitGenannten(conn(), "VAKO014", Record{{"Mandant", 1}, {"LfdNr", nr++}, {"SA_1", sa1}, {"SA_2", sa2}, {"Einstellung", text},
                                                            {"ErstDat", am(2025, 3, 4, 8, 0)}});
    };
    hinweis("1", "Kette prüfen");
    hinweis("abc", "ohne Objekt");
    hinweis("2", "gelöscht");
    hinweis("3", "dauerhaft");
    hinweis("4", "vor 2000 gelöscht");
    hinweis("100", "am Platz");
    hinweis("999", "gibt es nicht");
    hinweis("5", "gleich benannt");
    // For an existing object, but with another SA_2, so it belongs neither in the list nor in the
    // count.
    hinweis("1", "anderes", "Hinweis_Anderes");
    const core::GridQuery q = hinweisAbfrage(dm(), monitorTabellen(dm(), {}), 0);
    QStringList ist;
    for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) ist << r.str("SA_1") + "|" + r.str("ObjektPlatz");
    // Sorted as text, which puts 100 before 4. Objects 2 and 3 are hidden as deleted and removed
    // for good, while a deletion dated before 2000 counts as none, so 4 stays. 999 has no object
    // and keeps an empty name; abc is not a number and reads "unbekannt".
    EXPECT_EQ(ist, (QStringList{"1|Schaukel\r\nPlatz A", "100|Platz A (Platz)", "4|alt gelöscht\r\nPlatz A",
                                "5|Platz A (Platz)", "999| (Platz)", "abc|unbekannt"}));
    EXPECT_EQ(hinweisAnzahl(dm()), 8);   // the hidden ones count
}

TEST(MonitoringHinweisZeile, FirstRowNotSortingBelowTheNumber) {
    const auto layout = std::make_shared<const db::RowLayout>(QStringList{"SA_1"});
    db::Rows rows;
    // In text order, as the hint list delivers them; hinweisZeile relies on that.
    for (const char* s : {"1", "100", "25", "7"}) rows << db::Row(layout, {QString::fromLatin1(s)});
    // The comparison is one of text: "100" sorts below "25", so row 2 is the first match. Compared
    // as numbers, 100 would already match in row 1.
    EXPECT_EQ(hinweisZeile(rows, 25), 2);
    EXPECT_EQ(hinweisZeile(rows, 100), 1);
    EXPECT_EQ(hinweisZeile(rows, 9), 3);    // beyond the last row: the last
    // "0" sorts before "1", so the first row is taken. Without any rows the result is -1, which
    // must not be used as an index.
    EXPECT_EQ(hinweisZeile(rows, 0), 0);
    EXPECT_EQ(hinweisZeile({}, 5), -1);
}

// Page 7 on the dates the schedule completion computes.
TEST_F(MonitoringObjekte, OverdueInspections) {
    objekt(300, 300, 1, "Platz C", {{"LoeDat", am(2024, 1, 1)}});
    objekt(400, 400, 1, "Platz D", {{"Dauer_Entf", 9}});
    objekt(1, 100, 2, "ein Objekt");
    int nr = 1;
    // Adds a schedule entry with an interval of 12 and returns its number, which the expected
    // lists below use.
    auto eintrag = [&](int obj, int art, const QVariant& einheit, const QVariant& letzt, const QVariant& next = {}) {
        testsupport::mitGenannten(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", obj}, {"PruefLfdNr", art},
                                                            {"PruefAbstand", 12}, {"Einheit", einheit}, {"LetztPrf", letzt},
                                                            {"NextPrf", next}, {"PruefArt", QString("Art %1").arg(nr)}});
        return nr++;
    };
    // Twelve months after 15.03.2024 is 15.03.2025; NextPrf has to work that out, as no next date
    // is given.
    const int monat = eintrag(100, 2, "Monat", am(2024, 3, 15));
    const int ohne = eintrag(200, 1, "Monat", {});
    // Twelve months after the last inspection would be 01.06.2025, but the next date is already
    // set to 2099.
    const int spaeter = eintrag(200, 0, "Monat", am(2024, 6, 1), am(2099, 6, 1));
    eintrag(300, 2, "Monat", {});   // deleted playground
    eintrag(400, 2, "Monat", {});   // removed for good
    eintrag(1, 2, "Monat", {});     // not a playground
    // Must run before the lists are read: it fills in the missing next dates that ueberAbfrage
    // compares with today.
    ASSERT_TRUE(core::NextPrf(dm()).write.ok());
    // An empty list of kinds means no restriction by kind.
    auto liste = [&](const QDate& heute, const QList<int>& arten = {}) {
        const core::GridQuery q = ueberAbfrage(dm(), monitorTabellen(dm(), {}), {arten, heute});
        QList<int> n;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) n << r.toInt("LfdNr017");
        return n;
    };
    // On the due day itself the inspection is not yet overdue, one day later it is. The entry
    // never inspected is listed on both days.
    EXPECT_EQ(liste(QDate(2025, 3, 15)), (QList<int>{ohne}));
    EXPECT_EQ(liste(QDate(2025, 3, 16)), (QList<int>{monat, ohne}));
    EXPECT_EQ(liste(QDate(2025, 3, 16), {2}), (QList<int>{monat}));
    // The entry of kind 0 is not due yet, so filtering by that kind leaves nothing.
    EXPECT_EQ(liste(QDate(2025, 3, 16), {0}), QList<int>{});
    // Still not listed in 2099, which shows that the completion kept the given date: a computed
    // 01.06.2025 would be long past.
    EXPECT_FALSE(liste(QDate(2099, 1, 1)).contains(spaeter));
}

} // namespace
