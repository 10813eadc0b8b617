/*
 * Checks the sort state behind the column titles, the reading of one task for the editor and the
 * handing over of a customer to the object form. The sort test needs no database; the others use
 * the Rahmen fixture with a playground, an object and a task for each of two tenants. Customer
 * data travels through the VuString fields of dm().paths, which keep their values between calls,
 * so the tests also check that old ones are emptied.
 */
#include "tasks/SPP_Monitoring_Rahmen.h"

#include "core/DataModule.h"
#include "core/KundenDaten.h"
#include "core/Record.h"
#include "platform/MessageService.h"
#include "tasks/Aufgaben_Editor.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace tasks;
using core::Record;

namespace {

// The field is kept in upper case and compared without regard to case, so Termin and termin are
// one title. The direction is SQL text, empty for ascending.
TEST(Sortierung, SecondClickOnATitleTurnsTheDirection) {
    Sortierung s;
    s.titelKlick("Termin");
    EXPECT_EQ(s.Sort_Feld, "TERMIN");
    EXPECT_EQ(s.sort_richtung, "");
    s.titelKlick("termin");
    EXPECT_EQ(s.sort_richtung, " DESC ");
    s.titelKlick("TERMIN");
    EXPECT_EQ(s.sort_richtung, "");
    // Leaves the direction descending; without this click the next title would look ascending even
    // if it did not reset the direction.
    s.titelKlick("TERMIN");
    s.titelKlick("Objekt");   // another title starts ascending
    EXPECT_EQ(s.Sort_Feld, "OBJEKT");
    EXPECT_FALSE(s.absteigend());
    EXPECT_TRUE(s.markiert("objekt"));
    EXPECT_FALSE(s.markiert("Termin"));
}

// Playground 10 with object 11 (tenant 1), a task on it, and the same numbers in tenant 2.
class Rahmen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // The numbers depend on the tenant: 1 gets playground 10, object 11 and task 41, while 2
        // gets 20, 21 and 42. So task 42 exists and is refused for its tenant alone.
        for (int m : {1, 2}) {
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", m}, {"LfdNr", 10 * m}, {"TreeTitle", "Platz"}, {"ObjektArt", 1}});
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", m}, {"LfdNr", 10 * m + 1}, {"Gruppe", 10 * m},
                                                                {"TreeTitle", "Schaukel"}, {"ObjektIdNr", "S-1"}, {"ObjektArt", 2}});
            testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", m}, {"LfdNr", 40 + m}, {"LfdNr_VAKO010", 10 * m + 1},
                                                                {"LfdNr_VAKO010_A", 10 * m}, {"LfdNr_VAKO020", 7},
                                                                {"Kurztext", "Kette"}, {"Datum", QDate(2025, 6, 1)}});
        }
    }
};

TEST_F(Rahmen, OneTaskReadAndTheEditorRow) {
    const auto a = eineAufgabe(dm(), 41);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->str("Platzname"), "Platz");
    EXPECT_EQ(a->str("Objekt"), "Schaukel");
    EXPECT_EQ(a->toInt("lfdnrO"), 11);
    EXPECT_EQ(a->toInt("lfdnrB"), 7);
    EXPECT_EQ(a->str("ObjektIdNr"), "S-1");
    EXPECT_FALSE(eineAufgabe(dm(), 42)) << "a task of another tenant";
    EXPECT_FALSE(eineAufgabe(dm(), 99));
    // This task has no LfdNr_VAKO010_A; a join that demanded the playground would lose it.
    testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", 43}, {"LfdNr_VAKO010", 11}});
    ASSERT_TRUE(eineAufgabe(dm(), 43)) << "no playground link: read with an empty playground";
    EXPECT_EQ(eineAufgabe(dm(), 43)->str("Platzname"), "");

    // The changed name marks the copy: if it comes back, the list row was used.
    QSqlRecord rec = a->record();
    rec.setValue("Platzname", QString("aus der Liste"));
    db::Row liste{rec};
    EXPECT_EQ(aufgabeFuerEditor(dm(), &liste, 41)->str("Platzname"), "aus der Liste");
    // a list row without its playground name is read again
    rec.setValue("Platzname", QVariant());
    liste = db::Row(rec);
    EXPECT_EQ(aufgabeFuerEditor(dm(), &liste, 41)->str("Platzname"), "Platz");
    EXPECT_EQ(aufgabeFuerEditor(dm(), nullptr, 41)->str("Objekt"), "Schaukel");
    // the row of another task is not taken for this one
    EXPECT_FALSE(aufgabeFuerEditor(dm(), &liste, 99));
}

TEST_F(Rahmen, ObjectFormGetsTheCustomerInTenantModeOnly) {
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 12}, {"SuchName", "STADT"}, {"Name1", "Stadt"},
                                                        {"Name2", "Grünamt"}, {"PLZP", "12345"}, {"Ort", "Au"}});
    dm().paths.VuString2 = "alt";
    objektVwKunde(dm(), 12);
    EXPECT_EQ(dm().paths.VuString2, "alt");
    dm().GlMandSys = 1;
    objektVwKunde(dm(), 12);
    const core::TDM_ITBBasis& p = dm().paths;
    EXPECT_EQ((QStringList{p.VuString2, p.VuString3, p.VuString4, p.VuString9, p.VuString6}),
              (QStringList{"STADT", "Stadt", "Grünamt", "12345", "Au"}));
    // Customer 0 empties the fields, so nothing of customer 12 stays behind.
    objektVwKunde(dm(), 0);
    EXPECT_EQ(p.VuString2, "");
    EXPECT_EQ(p.VuString6, "");
}

// The task editor's "Objekt-Vw" hands over the customer of the object (the postcode of its post box,
// as the board does); a read that fails is shown, never passed over in silence.
TEST_F(Rahmen, TaskEditorHandsTheObjectsCustomerToTheObjectForm) {
    // PLZS and PLZP differ, so 12345 in VuString9 shows that PLZP was taken.
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 12}, {"SuchName", "STADT"}, {"Name1", "Stadt"},
                                                        {"Name2", "Grünamt"}, {"PLZS", "99999"}, {"PLZP", "12345"}, {"Ort", "Au"}});
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 300}, {"Gruppe", 300}, {"ObjektArt", 1}, {"LfdNr_VAKO001", 12}});
    platform::ScriptedMessages boxes;
    dm().GlMandSys = 1;
    objektKundeUebergeben(dm(), 300);
    const core::TDM_ITBBasis& p = dm().paths;
    EXPECT_EQ((QStringList{p.VuString2, p.VuString3, p.VuString4, p.VuString9, p.VuString6}),
              (QStringList{"STADT", "Stadt", "Grünamt", "12345", "Au"}));
    EXPECT_TRUE(boxes.shown().empty());

    // The failing read has to follow the successful one: VuString2 still holds STADT at this
    // point, so finding it empty afterwards proves that it was cleared.
    dm().GlExtDBNr = "77";   // a customer database that is not there
    objektKundeUebergeben(dm(), 300);
    ASSERT_EQ(boxes.shown().size(), 1u);
    EXPECT_TRUE(boxes.shown().front().text.startsWith(core::kKundeNichtLesbar)) << boxes.shown().front().text.toStdString();
    EXPECT_EQ(p.VuString2, "") << "no names of an earlier call are left";
}

} // namespace
