/*
 * Checks the queries behind the view of tasks and findings, the lookup of a row's object and the
 * window call made from a row. SetUp fills the database with objects of two tenants, and the query
 * tests add their own tasks or findings before they build a query from an AufgabenVwAuswahl. Such
 * a query comes back as a core::GridQuery with its bind values; nummern() runs it and reduces the
 * rows to numbers, so that results are compared and not SQL text. The tests rely on the object
 * numbers 1 to 4 and 100 given out in SetUp.
 */
#include "tasks/SPP_AufgabenVw.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/SchreibPruefung.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "tasks/Vako_Aufgaben.h"

#include <gtest/gtest.h>

using namespace tasks;
using core::Record;

namespace {

// Tenant 1: playground 100 "Stadtpark" with objects 1 and 2; object 3 of tenant 2 (never shown); object 4 whose
// playground is gone.
class AufgabenVw : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp leaves only that function, so without this check the
        // inserts would go on after a failed setup.
        if (HasFatalFailure()) return;
        objekt(1, 100, 100, 1, "Platz Nord", "Stadtpark");
        objekt(1, 1, 100, 2, "Wippe");
        objekt(1, 2, 100, 2, "Rutsche");
        objekt(2, 3, 100, 2, "Fremd");
        objekt(1, 4, 555, 2, "ohne Platz");
        {
            // The guard lives until the closing brace, so within this fixture the delete is the
            // one statement that runs under it. It leaves object 4 with a Gruppe of 555 that leads
            // to no row.
            const core::VerweiseUngeprueft alteDaten;   // its playground removed by hand since, as older versions did
            conn().execute("DELETE FROM VAKO010 WHERE LfdNr=?", {555});
        }
    }
    void objekt(int mandant, int nr, int gruppe, int art, const QString& bez, const QString& standort = {}) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", mandant}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                            {"TreeTitle", bez}, {"ObjektBezeichnung", bez}, {"ObjektStandort", standort}});
    }
    // The tenant follows from the object: SetUp creates object 3 for tenant 2, so its tasks must
    // carry 2 as well. An invalid date is stored as NULL, which is what makes a task open; callers
    // pass QDate() for that.
    void aufgabe(int nr, int obj, const QVariant& ergebnis, const QDate& erledigt) {
        testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", obj == 3 ? 2 : 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", obj},
                                                            {"Ergebnis", ergebnis},
                                                            {"Erledigt", erledigt.isValid() ? QVariant(erledigt) : QVariant()},
                                                            {"Kurztext", QString("Aufgabe %1").arg(nr)}, {"Name", "Meier"}});
    }
    void befund(int nr, int obj, const QString& art, const QDateTime& prf, int fk) {
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", obj == 3 ? 2 : 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", obj},
                                                            {"ObjektArt", 2}, {"Befund_Art", art}, {"Prf_Datum", prf}, {"Fehlerklasse", fk}});
    }
    // Keeps the order in which the query delivers its rows; a caller to whom the order doesn't
    // matter sorts the result itself.
    QList<int> nummern(const core::GridQuery& q, const QString& feld) {
        QList<int> out;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) out << r.toInt(feld);
        return out;
    }
};

TEST_F(AufgabenVw, OpenAndDoneFollowTheCompletionDate) {
    aufgabe(10, 1, 3, QDate(2025, 3, 1));       // done, the class after the measure as result
    aufgabe(11, 1, QVariant(), QDate());        // open without any result
    aufgabe(12, 2, 1, QDate(2024, 12, 31));     // done the year before
    aufgabe(13, 2, 0, QDate());                 // open, result 0
    aufgabe(14, 3, QVariant(), QDate());        // another tenant
    struct Fall {
        const char* was;
        int status;
        // Tasks 11 and 13 have no date and are still expected with the period 2025 set, so the
        // period doesn't limit open tasks. It does limit done ones: 2025 takes task 10 (1 March
        // 2025) and leaves out task 12 (31 December 2024).
        QDate von, bis;
        QList<int> erwartet;
    } const faelle[] = {
        {"all tasks of the tenant", VwAlle, {}, {}, {10, 11, 12, 13}},
        {"open: no completion date, whatever the result", VwOffen, QDate(2025, 1, 1), QDate(2025, 12, 31), {11, 13}},
        {"done in 2025", VwErledigt, QDate(2025, 1, 1), QDate(2025, 12, 31), {10}},
        {"done, both ends included", VwErledigt, QDate(2024, 12, 31), QDate(2025, 3, 1), {10, 12}},
    };
    for (const Fall& f : faelle) {
        AufgabenVwAuswahl a;
        a.aufgabenStatus = f.status;
        a.von = f.von;
        a.bis = f.bis;
        QList<int> n = nummern(aufgabenVwAbfrage(dm(), a), "lfdnrA");
        std::sort(n.begin(), n.end());
        EXPECT_EQ(n, f.erwartet) << f.was;
    }
}

TEST_F(AufgabenVw, FindingsByKindPeriodAndClassGroupedByObject) {
    befund(20, 2, "H", QDateTime(QDate(2024, 6, 10), QTime(8, 0)), 1);
    befund(21, 1, "H", QDateTime(QDate(2025, 6, 10), QTime(17, 0)), 3);
    befund(22, 2, "H", QDateTime(QDate(2024, 6, 9), QTime(12, 0)), 5);
    befund(23, 1, "R", QDateTime(QDate(2025, 1, 1), QTime(12, 0)), 2);
    befund(24, 3, "H", QDateTime(QDate(2025, 1, 1), QTime(12, 0)), 5);
    // The last year thus runs from 10 June 2024 to 10 June 2025. Finding 20 (08:00 on the first
    // day) and finding 21 (17:00 on the last day) belong to it, finding 22 of 9 June 2024 doesn't.
    // Whole days count, whatever the time.
    const QDate heute(2025, 6, 10);
    struct Fall {
        const char* was;
        // In these cases art 0 takes both kinds, 1 takes "R" and 3 takes "H"; datum 0 uses von and
        // bis, 1 the year up to heute, 2 no period. With erg 1 finding 20 (class 1) drops out and
        // finding 21 (class 3) stays.
        int art, erg, datum;
        QDate von, bis;
        QList<int> erwartet;   // in the list's order: by object, then number
    } const faelle[] = {
        {"everything of the tenant, object 1 first", 0, 0, 2, {}, {}, {21, 23, 20, 22}},
        {"main inspections of the last year, both ends", 3, 0, 1, {}, {}, {21, 20}},
        {"and only with defects", 3, 1, 1, {}, {}, {21}},
        {"routine checks on the pickers' day", 1, 0, 0, QDate(2025, 1, 1), QDate(2025, 1, 1), {23}},
        {"quarterly checks: none", 2, 0, 2, {}, {}, {}},
    };
    for (const Fall& f : faelle) {
        AufgabenVwAuswahl a;
        a.prfArt = f.art;
        a.prfErg = f.erg;
        a.prfDatum = f.datum;
        a.von = f.von;
        a.bis = f.bis;
        a.heute = heute;
        // Not sorted, unlike in the task test, because the order by object is part of the
        // expectation.
        EXPECT_EQ(nummern(befundeVwAbfrage(dm(), a), "LfdNr"), f.erwartet) << f.was;
    }
}

// In tenant mode the view reads the tables the task editor writes, limited to the active customer.
TEST_F(AufgabenVw, TenantModeShowsTheTasksTheEditorSavedForTheActiveCustomer) {
    testsupport::zeilenDa(conn(), "VAKO001", {12, 13});
    // The playground and objects 1 and 2 go to customer 12, object 4 to customer 13, so a row on
    // object 4 shows up if the limit to the active customer fails.
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr IN (?, ?, ?)", {12, 1, 2, 100});
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr=?", {13, 4});
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 12);
    AufgabeEingabe e;
    e.objekt = 1;
    e.platz = 100;
    e.kurztext = "Kette tauschen";
    e.datum = QDate(2024, 5, 2);
    // Written by the editor's own insert function and not by the fixture's helper, so the task's
    // number is known only from w.key.
    const core::WriteResult w = aufgabeEinfuegen(dm(), e);
    ASSERT_TRUE(w.ok()) << w.message.toStdString();
    aufgabe(50, 4, {}, {});   // another customer's object
    befund(60, 2, "R", QDateTime(QDate(2024, 5, 2), QTime(9, 0)), 3);
    befund(61, 4, "R", QDateTime(QDate(2024, 5, 2), QTime(9, 0)), 3);

    AufgabenVwAuswahl a;
    a.aufgabenStatus = VwOffen;
    a.prfDatum = 2;
    a.heute = QDate(2024, 6, 1);
    EXPECT_EQ(nummern(aufgabenVwAbfrage(dm(), a), "lfdnrA"), QList<int>{int(w.key)});
    EXPECT_EQ(nummern(befundeVwAbfrage(dm(), a), "LfdNr"), QList<int>{60});
    EXPECT_FALSE(conn().tableExists("VAKO040_12")) << "no per-customer copy is made";
}

TEST_F(AufgabenVw, ARowNamesItsObjectAndPlayground) {
    // Object 1 has Gruppe 100, so sppName comes from row 100, here its designation "Platz Nord".
    // When 100 itself is asked for, the site "Stadtpark" is given instead.
    const VwObjekt o = vwObjekt(dm(), 1);
    EXPECT_TRUE(o.gefunden);
    EXPECT_EQ(o.parent, 100);
    EXPECT_EQ(o.objName, "Wippe");
    EXPECT_EQ(o.sppName, "Platz Nord");
    const VwObjekt p = vwObjekt(dm(), 100);
    EXPECT_TRUE(p.gefunden);
    EXPECT_EQ(p.sppName, "Stadtpark") << "a playground is named by its site";
    EXPECT_FALSE(vwObjekt(dm(), 99).gefunden);
    EXPECT_FALSE(vwObjekt(dm(), 3).gefunden) << "another tenant's object";
    EXPECT_FALSE(vwObjekt(dm(), 4).gefunden) << "its playground is missing";
}

TEST_F(AufgabenVw, ARowsEditorGetsItsTaskAndTheTransferStrings) {
    aufgabe(10, 1, QVariant(), QDate());
    core::GridQuery q = aufgabenVwAbfrage(dm(), {});
    const db::Rows rows = conn().select(core::gridSql(q), q.binds);
    ASSERT_EQ(rows.size(), 1);
    dm().GlParentLfdNr = 100;
    // The last argument is the task's number 10; 100 is the playground. The call also has a side
    // effect, checked below: it leaves the task's short text and the text "object, playground" in
    // dm().paths.
    const core::WindowCall c = aufgabeVwCall(dm(), rows[0], vwObjekt(dm(), 1));
    EXPECT_EQ(c.className, "TFrm_Aufgaben");
    EXPECT_EQ(c.args, (QVariantList{"S", QString(), 100, 0, 1, 0, 10}));
    EXPECT_EQ(dm().paths.VuString2, "Aufgabe 10");
    EXPECT_EQ(dm().paths.VuString4, "Wippe, Platz Nord");
}

} // namespace
