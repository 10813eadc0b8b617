/*
 * Checks the monitor's defect and task lists in two layers. The plain tests call functions that
 * need no database: start preset, period choice, refresh timer, status icon and list period. The
 * Monitoring fixture seeds playgrounds and objects first, then each test adds findings, tasks and
 * link rows, has a query built from a selection struct, runs it, and compares the numbers that
 * come back, mostly in list order. The global fields of dm(), such as tenant mode and customer
 * access, feed into those queries too, so a test that sets them changes what later calls in the
 * same test return.
 */
#include "tasks/SPP_Monitoring_Aufgaben.h"
#include "tasks/SPP_Monitoring_Maengel.h"
#include "tasks/SPP_Monitoring_TMS.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace tasks;
using core::Record;

namespace {

// Noon by default, so a finding lies well inside its day; tests of the period borders pass hour
// and minute themselves.
QDateTime am(int y, int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

TEST(MonitorPreset, StartPageFollowsMenuFlagAndArguments) {
    struct Fall {
        const char* was;
        QString menu;
        int activePage;
        MonitorStart start;
        int seite, aufgabenStatus, atrStatus, prfErg, prfArt;
        bool suchen;
    };
    // The cases fix an order of precedence. An empty menu flag gives page 0 without a search; '1'
    // as second character, or GlActivePage 2, gives page 2 with task status 2; otherwise the
    // arguments decide. So {3, 1, 5, 0, 0} opens page 3 with order status 5 under "00", but page 2
    // under "x1". With 0 as second argument, {2, 0, 4, 0, 0} keeps its page while status 4 is
    // dropped. -1 means that the field gets no preset.
    const Fall faelle[] = {
        {"tile Aufgaben", "01", 0, {2, 1, 2, 0, 0}, 2, 2, -1, -1, -1, true},
        {"empty menu flag: page 0, no search", "", 0, {2, 1, 2, 0, 0}, 0, -1, -1, -1, -1, false},
        {"'1' as second character wins over the arguments", "x1", 0, {3, 1, 5, 0, 0}, 2, 2, -1, -1, -1, true},
        {"'1' with all arguments 0", "01", 0, {0, 0, 0, 0, 0}, 2, 2, -1, -1, -1, true},
        {"GlActivePage 2", "00", 2, {0, 0, 0, 3, 2}, 2, 2, -1, -1, -1, true},
        {"orders with status", "00", 0, {3, 1, 5, 0, 0}, 3, -1, 5, -1, -1, true},
        {"page without panel preset", "00", 0, {2, 0, 4, 0, 0}, 2, -1, -1, -1, -1, true},
        {"overdue inspections", "00", 0, {0, 0, 0, 3, 2}, 0, -1, -1, 3, 2, true},
        {"all zeros", "00", 0, {0, 0, 0, 0, 0}, 0, -1, -1, -1, -1, true},
    };
    for (const Fall& f : faelle) {
        // A new module for each case, so no menu flag or page carries over from the case before.
        core::TDataModule01 dm;
        dm.GlMenu = f.menu;
        dm.GlActivePage = f.activePage;
        const MonitorPreset p = monitorPreset(dm, f.start);
        EXPECT_EQ(p.seite, f.seite) << f.was;
        EXPECT_EQ(p.aufgabenStatus, f.aufgabenStatus) << f.was;
        EXPECT_EQ(p.atrStatus, f.atrStatus) << f.was;
        EXPECT_EQ(p.prfErgIdx, f.prfErg) << f.was;
        EXPECT_EQ(p.prfArtIdx, f.prfArt) << f.was;
        EXPECT_EQ(p.suchen, f.suchen) << f.was;
    }
}

TEST(MonitorZeitraum, PeriodChoices) {
    const QDate heute(2025, 3, 15);   // a Saturday
    // Both ends belong to the period. For the Saturday, index 0 gives Monday 10 to Sunday 16
    // March, 1 the month, 2 the calendar year, 3 the year before, and 4 runs from 2010 to the end
    // of the current year.
    struct Fall {
        int index;
        QDate von, bis;
    } const faelle[] = {
        {0, QDate(2025, 3, 10), QDate(2025, 3, 16)},
        {1, QDate(2025, 3, 1), QDate(2025, 3, 31)},
        {2, QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {3, QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {4, QDate(2010, 1, 1), QDate(2025, 12, 31)},
    };
    for (const Fall& f : faelle) {
        const Zeitraum z = zeitraum(f.index, heute);
        EXPECT_EQ(z.von, f.von) << f.index;
        EXPECT_EQ(z.bis, f.bis) << f.index;
    }
    // 365 days back from 31.12.2024 (a leap year) is still 2024
    EXPECT_EQ(zeitraum(3, QDate(2024, 12, 31)).von, QDate(2024, 1, 1));
}

TEST(MonitorTimer, TicksSearchPagesZeroAndOneUntilTheFirstNewSearch) {
    RefreshTimer t;
    // A tick does not use the timer up: the second call still returns true, and the tasks page is
    // turned down because of its page alone.
    EXPECT_TRUE(t.tickSucht(SeitePruefung));
    EXPECT_TRUE(t.tickSucht(SeiteMaengel));
    EXPECT_FALSE(t.tickSucht(SeiteAufgaben));
    // From here on the two pages that were refreshed a moment ago get false, so a search started
    // by the user is not replaced by a timed one.
    t.neueSuche();
    EXPECT_FALSE(t.aktiv());
    EXPECT_FALSE(t.tickSucht(SeitePruefung));
    EXPECT_FALSE(t.tickSucht(SeiteMaengel));
}

// Tenant 1, customers 12, 15 and 20: one playground each (100 + customer) with objects; findings and
// tasks on them.
class Monitoring : public testsupport::VakoDbTest {
protected:
    // The base class has to run first because the rows go in through its connection. A fatal
    // failure there only leaves the base SetUp, hence the check before anything is written.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        for (int k : {12, 15, 20}) objekt(100 + k, 100 + k, k, 1);
        // Objects 1 to 3 differ in how far they are removed: 1 not at all, 2 permanently
        // (Dauer_Entf 9), 3 with a removal date but Dauer_Entf 1, which keeps its findings in the
        // list. Objects 4 and 5 give customers 15 and 20 something to filter on.
        objekt(1, 112, 12, 2);
        objekt(2, 112, 12, 2, {{"Dauer_Entf", "9"}});
        objekt(3, 112, 12, 2, {{"EntferntDat", am(2024, 5, 1)}, {"Dauer_Entf", "1"}});
        objekt(4, 115, 15, 2);
        objekt(5, 120, 20, 2);
    }
    void objekt(int nr, int gruppe, int kunde, int art, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"LfdNr_VAKO001", kunde}, {"ObjektArt", art},
                 {"TreeTitle", QString("Obj %1").arg(nr)}, {"ObjektBezeichnung", QString("Bez %1").arg(nr)}};
        // Extra fields are set last so that they replace a default of the same name; befund() and
        // aufgabe() work the same way.
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    // Current class (Letzt_FK) and class when found (Fehlerklasse) start out equal. ErstDat is the
    // date the normal period filter looks at, and Befund_Art "I" keeps the finding out of the
    // citizen reports unless a test passes "BM".
    void befund(int nr, int obj, int fk, const QDateTime& erst, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", obj}, {"ObjektArt", 2}, {"Letzt_FK", fk},
                 {"Fehlerklasse", fk}, {"ErstDat", erst}, {"Befund_Art", "I"}, {"Kurztext", QString("B%1").arg(nr)}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO020", r);
    }
    // The customer is derived from the object (4 gives 15, 5 gives 20, otherwise 12) and has to
    // agree with the objects made in SetUp, or the customer filter test would compare mismatched
    // rows. The default date, 1 June 2025, is the first day of the June period used below.
    void aufgabe(int nr, int obj, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", obj}, {"LfdNr_VAKO001", obj == 4 ? 15 : obj == 5 ? 20 : 12},
                 {"Datum", QDate(2025, 6, 1)}, {"Kurztext", QString("A%1").arg(nr)}, {"ErgOrdNr", 0}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO040", r);
    }
    // A finding counts as having a task through this row; a task on the same object is not enough.
    void link(int befund, int aufgabe, int obj) {
        testsupport::mitGenannten(conn(), "VAKO042", Record{{"Mandant", 1}, {"LfdNr_VAKO020", befund}, {"LfdNr_VAKO040", aufgabe},
                                                     {"LfdNr_VAKO010", obj}});
    }
    // Keeps the order of the result rows, so comparing with a QList checks the sorting of the
    // query as well as its content.
    QList<int> nummern(const core::GridQuery& q, const QString& feld) {
        QList<int> n;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) n << r.toInt(feld);
        return n;
    }
    // Takes the selection by value because it fills in the year 2025 when von is not set. Only von
    // is looked at, so a test that gives von has to give bis too.
    QList<int> maengel(MaengelAuswahl a) {
        if (!a.von.isValid()) a.von = QDate(2025, 1, 1), a.bis = QDate(2025, 12, 31);
        return nummern(maengelAbfrage(dm(), monitorTabellen(dm(), {}), a), "LfdNr");
    }
    db::Rows aufgabenRows(AufgabenAuswahl a) {
        const core::GridQuery q = aufgabenAbfrage(dm(), a);
        return conn().select(core::gridSql(q), q.binds);
    }
    // Unlike maengel() this adds no period; tests that leave it out still expect their tasks of 1
    // June 2025.
    QList<int> aufgaben(const AufgabenAuswahl& a) {
        return nummern(aufgabenAbfrage(dm(), a), "lfdnrA");
    }
};

TEST_F(Monitoring, DefectsListCurrentClassesAndLeavePermanentlyRemovedObjectsOut) {
    // Findings 1 to 9 get their own number as class, so the expected lists can be read as lists of
    // classes.
    int nr = 1;
    for (int fk : {1, 2, 3, 4, 5, 6, 7, 8, 9}) befund(nr++, 1, fk, am(2025, 5, 1));
    befund(20, 2, 5, am(2025, 5, 1));   // permanently removed object
    befund(21, 3, 5, am(2025, 5, 1));   // removal date only
    // Without a class choice, classes 3 to 6 remain. Finding 21 (class 5, object 3) stays, 20 on
    // object 2 drops out, and findings of the same date come with the highest number first.
    EXPECT_EQ(maengel({}), (QList<int>{21, 6, 5, 4, 3}));
    EXPECT_EQ(maengel({.ordnungsNr = 1}), (QList<int>{1}));
    EXPECT_EQ(maengel({.ordnungsNr = 4}), (QList<int>{21, 6, 5}));
    // 0 lifts the class limit but not the one on removed objects: 9 + 2 findings less number 20
    // make 10.
    EXPECT_EQ(maengel({.ordnungsNr = 0}).size(), 10);
}

TEST_F(Monitoring, APeriodCoversExactlyItsDays) {
    // Two findings lie just inside March and two outside. Number 3, at 23:59 on the last day,
    // would be lost if the end were compared with midnight at the start of 31 March.
    befund(1, 1, 5, am(2025, 2, 28, 10, 0));
    befund(2, 1, 5, am(2025, 3, 1, 0, 0));
    befund(3, 1, 5, am(2025, 3, 31, 23, 59));
    befund(4, 1, 5, am(2025, 4, 1, 0, 5));
    EXPECT_EQ(maengel({.von = QDate(2025, 3, 1), .bis = QDate(2025, 3, 31)}), (QList<int>{3, 2}));
    // "bearbeitete Befunde" filters the change date
    conn().execute("UPDATE VAKO020 SET AendDat=? WHERE LfdNr=?", {am(2025, 3, 31, 23, 59), 1});
    conn().execute("UPDATE VAKO020 SET AendDat=? WHERE LfdNr=?", {am(2025, 4, 1, 0, 5), 2});
    // The result turns round: finding 1, recorded in February, comes in through its change on 31
    // March, and finding 2, recorded on 1 March, drops out through its change five minutes into
    // April.
    EXPECT_EQ(maengel({.befund = 4, .von = QDate(2025, 3, 1), .bis = QDate(2025, 3, 31)}), (QList<int>{1}));
}

TEST_F(Monitoring, TaskLinksAndCitizenReports) {
    befund(1, 1, 5, am(2025, 5, 1));
    befund(2, 1, 5, am(2025, 5, 2));
    befund(3, 1, 5, am(2025, 5, 3), {{"Befund_Art", "BM"}});
    befund(4, 1, 5, am(2025, 5, 4), {{"Befund_Art", "BM"}});
    aufgabe(50, 1);
    link(2, 50, 1);
    link(4, 50, 1);
    // Of four findings, 2 and 4 are linked and 3 and 4 are citizen reports, so each combination
    // occurs once. Choice 1 means without a task, 2 with one; citizen reports are part of both.
    EXPECT_EQ(maengel({.befund = 1}), (QList<int>{3, 1}));
    EXPECT_EQ(maengel({.befund = 2}), (QList<int>{4, 2}));
    EXPECT_EQ(maengel({.modus = MaengelModus::Buerger}), (QList<int>{4, 3}));
    // In citizen mode statusBM 1 keeps the reports without a task, which leaves 3 because 4 is
    // linked.
    EXPECT_EQ(maengel({.modus = MaengelModus::Buerger, .statusBM = 1}), (QList<int>{3}));
    // A finding number overrides the period: finding 2 dates from 2 May 2025 and is found although
    // only 1 January 2020 is asked for.
    EXPECT_EQ(maengel({.von = QDate(2020, 1, 1), .bis = QDate(2020, 1, 1), .befundNr = 2}), (QList<int>{2}));
    EXPECT_TRUE(maengel({.befundNr = 99}).isEmpty());
}

TEST_F(Monitoring, CustomerFilterInTenantModeOnly) {
    befund(1, 1, 5, am(2025, 5, 1));
    befund(2, 4, 5, am(2025, 5, 1));
    befund(3, 5, 5, am(2025, 5, 1));
    // Task numbers are ten times the object number, so 10, 40 and 50 belong to customers 12, 15
    // and 20.
    for (int a : {1, 4, 5}) aufgabe(a * 10, a);
    EXPECT_EQ(maengel({}), (QList<int>{3, 2, 1}));   // no tenant mode: everything
    dm().GlMandSys = 1;
    dm().GlLiZugriff001 = QStringList{"12", "15"};
    EXPECT_EQ(maengel({}), (QList<int>{2, 1}));
    EXPECT_EQ(aufgaben({.sortFeld = "LFDNRA"}), (QList<int>{10, 40}));
    // A customer named in the selection takes the place of the access list: 20 is not in the list,
    // yet its finding is shown.
    EXPECT_EQ(maengel({.akt_kunde = 20}), (QList<int>{3}));
    // An empty access list means no restriction, even in tenant mode.
    dm().GlLiZugriff001.clear();
    EXPECT_EQ(maengel({}), (QList<int>{3, 2, 1}));
}

TEST_F(Monitoring, QuestionableFindingsWithAndWithoutTheWebUserDatabase) {
    // The 7 in ErstKenn is the link to the user with Id 7 that is added further down; finding 2
    // has no such mark.
    befund(1, 1, 5, am(2025, 5, 1), {{"ErstKenn", "W7"}});
    befund(2, 1, 5, am(2025, 5, 1));
    // The marker text inside a remark is what makes a finding questionable. It may follow other
    // text, and the remark "erledigt" leaves finding 2 out.
    testsupport::mitGenannten(conn(), "VAKO041", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 1}, {"Bemerkung", "x >fraglicher Befund<"}});
    testsupport::mitGenannten(conn(), "VAKO041", Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO020", 2}, {"Bemerkung", "erledigt"}});
    const QString userDb = uniqueName("UserDB");
    MaengelAuswahl a{.modus = MaengelModus::Fraglich, .befund = 3, .von = QDate(2025, 1, 1), .bis = QDate(2025, 12, 31),
                     .userDb = userDb};
    // Builds the query anew on each call, since its shape depends on whether the user database
    // exists at that moment.
    auto rows = [&] {
        const core::GridQuery q = maengelAbfrage(dm(), monitorTabellen(dm(), {}), a);
        return conn().select(core::gridSql(q), q.binds);
    };
    db::Rows ohne = rows();   // no user database: listed, names empty
    ASSERT_EQ(ohne.size(), 1);
    EXPECT_EQ(ohne[0].toInt("LfdNr"), 1);
    EXPECT_EQ(ohne[0].str("NachName"), "");
    db::Resolver r(conn());
    for (const core::ExternalTable& t : core::webTables())
        if (t.database == QLatin1String("UserDB")) {
            r.createDatabase(userDb);
            db::createTable(conn(), t.def, r.inDatabase(userDb, t.def.name));
        }
    // The Id matches "W7", so the second run returns the same single finding, now with the name
    // filled in.
    conn().execute("INSERT INTO " + r.inDatabase(userDb, "Users") + " (Id, NachName, Vorname) VALUES (?,?,?)", {7, "Prüfer", "Paul"});
    db::Rows mit = rows();
    ASSERT_EQ(mit.size(), 1);
    EXPECT_EQ(mit[0].str("NachName"), "Prüfer");
    EXPECT_EQ(mit[0].str("Vorname"), "Paul");
}

TEST_F(Monitoring, TaskStatusFilters) {
    // With 10 June as today, task 1 was due yesterday and is overdue, while task 2 is due today
    // and is merely open. Task 4 has an older due date, but its completion takes it out of both
    // lists.
    aufgabe(1, 1, {{"Termin", QDate(2025, 6, 9)}});
    aufgabe(2, 1, {{"Termin", QDate(2025, 6, 10)}});
    aufgabe(3, 1);   // no due date
    aufgabe(4, 1, {{"Termin", QDate(2025, 5, 1)}, {"Erledigt", QDate(2025, 6, 5)}});
    aufgabe(5, 1, {{"Datum", QDate(2025, 6, 30)}, {"LoeDat", am(2025, 6, 30)}});
    aufgabe(6, 2, {{"Datum", QDate(2025, 5, 31)}});   // removed object
    aufgabe(7, 1, {{"Vorlage", QDate(2025, 6, 15)}});
    // Task 6 is dated 31 May, one day before this period, and so is missing even from StatusAlle.
    // Task 5 falls on the last day and is expected there although it is deleted.
    AufgabenAuswahl a{.von = QDate(2025, 6, 1), .bis = QDate(2025, 6, 30), .heute = QDate(2025, 6, 10), .sortFeld = "LFDNRA"};
    struct Fall {
        int status;
        QList<int> nummern;
    } const faelle[] = {
        {StatusOffen, {1, 2, 3, 7}},
        {StatusUeberfaellig, {1}},
        {StatusErledigt, {4}},
        {StatusAlle, {1, 2, 3, 4, 5, 7}},
        {StatusGeloescht, {5}},
        {StatusVorlage, {7}},
    };
    // The selection is shared and only its status changes, so differences between the lists come
    // from the status alone.
    for (const Fall& f : faelle) {
        a.status = f.status;
        EXPECT_EQ(aufgaben(a), f.nummern) << f.status;
    }
}

TEST_F(Monitoring, TaskRowColours) {
    aufgabe(1, 1, {{"Termin", QDate(2025, 6, 9)}});
    aufgabe(2, 1, {{"Termin", QDate(2025, 6, 10)}});
    aufgabe(3, 1);
    aufgabe(4, 1, {{"Termin", QDate(2025, 5, 1)}, {"Erledigt", QDate(2025, 6, 5)}});
    aufgabe(5, 2, {{"Termin", QDate(2025, 7, 1)}});
    const QDate heute(2025, 6, 10);
    QList<AufgabenZustand> z;
    // Sorting by task number puts the states in the order of the tasks, so the first state belongs
    // to task 1 and so on.
    for (const db::Row& r : aufgabenRows({.status = StatusAlle, .von = QDate(2025, 6, 1), .bis = QDate(2025, 6, 30), .heute = heute,
                                          .sortFeld = "LFDNRA"}))
        z << aufgabenZustand(r, StatusAlle, heute);
    // Task 3 has no due date and is coloured as overdue, although the overdue filter above does
    // not list such a task. Task 5 is due in July, but its removed object decides: the row is
    // still listed and gets the state Weg.
    EXPECT_EQ(z, (QList<AufgabenZustand>{AufgabenZustand::Ueberfaellig, AufgabenZustand::Offen, AufgabenZustand::Ueberfaellig,
                                          AufgabenZustand::Erledigt, AufgabenZustand::Weg}));
    EXPECT_EQ(aufgabenFarbe(AufgabenZustand::Ueberfaellig).farbe, QColor(0xFF, 0, 0));
    EXPECT_EQ(aufgabenFarbe(AufgabenZustand::Offen).farbe, QColor(Qt::black));
    EXPECT_EQ(aufgabenFarbe(AufgabenZustand::Erledigt).farbe, QColor(0, 0x80, 0));
    EXPECT_TRUE(aufgabenFarbe(AufgabenZustand::Weg).grauDurchgestrichen);
}

TEST_F(Monitoring, TradeFilterAndTradeBox) {
    aufgabe(1, 1, {{"Gewerk", "Maler"}, {"Name", "Farb GmbH"}, {"LfdNr_VAKO001_A", 7}});
    aufgabe(2, 1, {{"Gewerk", "Tischler"}, {"Name", "Holz"}, {"LfdNr_VAKO001_A", 8}});
    aufgabe(3, 1, {{"Gewerk", "Maler"}, {"Name", "Farb GmbH"}, {"LfdNr_VAKO001_A", 7}});
    aufgabe(4, 1, {{"Gewerk", "Maler"}, {"LfdNr_VAKO001_A", 0}});
    // Trade and contractor number are given together here; the next call shows that the number
    // alone is enough.
    EXPECT_EQ(aufgaben({.gewerk = "Tischler", .gewerkNr = 8, .sortFeld = "LFDNRA"}), (QList<int>{2}));
    EXPECT_EQ(aufgaben({.gewerkNr = 7, .sortFeld = "LFDNRA"}), (QList<int>{1, 3}));
    QStringList texte;
    for (const GewerkEintrag& e : gewerkeListe(dm())) texte << e.text;
    // Tasks 1 and 3 share trade, name and number and give a single entry. Task 4 has contractor
    // number 0 and gives none. "ALLE" stands first.
    EXPECT_EQ(texte, (QStringList{"ALLE", "Maler: Farb GmbH [7]", "Tischler: Holz [8]"}));
}

TEST_F(Monitoring, TasksOfAFindingOrObject) {
    befund(1, 1, 5, am(2025, 5, 1));
    aufgabe(10, 1);
    aufgabe(11, 1, {{"Erledigt", QDate(2025, 6, 2)}});
    aufgabe(12, 4);
    link(1, 10, 1);
    link(1, 11, 1);
    // Asks by finding: tasks 10 and 11 are both linked to it, but 11 is done and drops out under
    // StatusOffen.
    EXPECT_EQ(nummern(aufgabenVonBefund(dm(), 1, 0, StatusOffen, 0), "lfdnrA"), (QList<int>{10}));
    // Asks by object, with 0 for the finding: 10 and 11 count, 12 is on object 4.
    EXPECT_EQ(nummern(aufgabenVonBefund(dm(), 0, 1, StatusAlle, 0), "lfdnrA").size(), 2);
}

TEST_F(Monitoring, LinkingRefusalsWriteNothing) {
    befund(1, 1, 5, am(2025, 5, 1), {{"Kurztext", "Kette"}});
    befund(2, 1, 5, am(2025, 5, 1));
    aufgabe(10, 1);
    aufgabe(11, 1, {{"Erledigt", QDate(2025, 6, 2)}});
    aufgabe(12, 4);
    link(2, 10, 1);
    // The single link made above is the baseline, so any count other than 1 after a refusal means
    // that something was written.
    auto anzahl = [&] { return conn().first("SELECT COUNT(*) AS n FROM VAKO042")->toInt("n"); };
    const BindenBefund b{1, 1, "01.05.2025", "Obj 1", "Kette"};
    struct Fall {
        const char* was;
        BindenBefund befund;
        BindenAufgabe aufgabe;
        const char* anfang;
    } const faelle[] = {
        {"other object", b, {12, 4, QDate(2025, 6, 1), "A12", false}, "ACHTUNG:\r\n\r\nDas ausgewählte Objekt mit der Id [1]"},
        {"already linked", {2, 1}, {10, 1, QDate(2025, 6, 1), "A10", false}, "ACHTUNG:\r\n\r\nDer ausgewählte Befund [2]"},
        {"task done", b, {11, 1, QDate(2025, 6, 1), "A11", true}, "ACHTUNG:\r\n\r\nDie ausgewählte Aufgabe [11] ist bereits ERLEDIGT!"},
    };
    for (const Fall& f : faelle) {
        const core::WriteResult w = befundAnAufgabeBinden(dm(), f.befund, f.aufgabe);
        EXPECT_TRUE(w.isRefused()) << f.was;
        EXPECT_TRUE(w.message.startsWith(QString::fromUtf8(f.anfang))) << f.was << " " << w.message.toStdString();
        EXPECT_EQ(anzahl(), 1) << f.was;
    }
    // The same finding that was refused twice above is now accepted. Task 10 already carries
    // finding 2, so a task may hold several findings, whereas a finding that is already linked is
    // turned down.
    const BindenAufgabe offen{10, 1, QDate(2025, 6, 1), "A10", false};
    EXPECT_TRUE(bindenFrage(b, offen).contains("mit der Aufgabe [10], erstellt am 01.06.2025"));
    ASSERT_TRUE(befundAnAufgabeBinden(dm(), b, offen).ok());
    EXPECT_EQ(anzahl(), 2);
    EXPECT_TRUE(befundHatAufgabe(dm(), 1));
    EXPECT_FALSE(befundHatAufgabe(dm(), 3));
}

TEST(MonitoringAmpel, StatusIconFollowsCurrentAndFoundClass) {
    // The rows are put together by hand, so the values have to be passed in the order of these two
    // column names.
    const auto layout = std::make_shared<const db::RowLayout>(QStringList{"Letzt_FK", "Fehlerklasse"});
    struct Fall { QVariant letzt, gefunden; int stufe; };
    // Pairs are current class, then class when found. A missing value on either side gives 0,
    // current class 7 or 8 gives 9, a higher class than before (3 after 2) gives 1, a lower one (2
    // after 4) gives 2, and a drop to class 1 gives 3.
    for (const Fall& c : {Fall{QVariant(), 5, 0}, Fall{8, 5, 9}, Fall{7, 1, 9}, Fall{3, 2, 1}, Fall{2, 4, 2}, Fall{1, 6, 3},
                          Fall{5, QVariant(), 0}}) {
        SCOPED_TRACE(qPrintable(c.letzt.toString() + "/" + c.gefunden.toString()));
        EXPECT_EQ(tasks::befundAmpel(db::Row(layout, {c.letzt, c.gefunden})), c.stufe);
    }
}

TEST(MonitoringListe, RequestPeriodOfOpenTasksIgnoresTheBoardsPeriod) {
    const QDate von(2025, 6, 1), bis(2025, 6, 30);
    // Open tasks get a fixed start in 2000 and run to the end of the year, so older ones are not
    // cut off by the June period. Completed ones keep the period given, turned into dd.MM.yyyy
    // text.
    const tasks::ListenZeitraum offen = tasks::listenZeitraum(tasks::StatusOffen, von, bis, "10.06.2025");
    EXPECT_EQ(offen.von, "01.01.2000");
    EXPECT_EQ(offen.bis, "31.12.2025");
    const tasks::ListenZeitraum erledigt = tasks::listenZeitraum(tasks::StatusErledigt, von, bis, "10.06.2025");
    EXPECT_EQ(erledigt.von, "01.06.2025");
    EXPECT_EQ(erledigt.bis, "30.06.2025");
}

} // namespace
