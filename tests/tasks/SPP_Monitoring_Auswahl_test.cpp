/*
 * Checks how the marks of the kind grid and the page's status, period, customer and sort choices
 * turn into a list of orders. The plain tests work on values alone: marks, sort text, hint text,
 * status lock. The Auftraege tests write rows to VAKO061, let auftragAbfrage build a statement
 * from an AuftragsAuswahl, run it and compare the LfdNr values in the order returned. A wrong sort
 * therefore fails them just as a wrong filter does.
 */
#include "tasks/SPP_Monitoring_Auswahl.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace tasks;
using core::Record;

namespace {

// Kinds 0, 1 and 2, all marked. The grid puts its own row 0 in front, so kind n sits in row n + 1
// and count() is 4.
PrfArtAuswahl dreiArten() {
    PrfArtAuswahl a;
    a.setzeArten({{true, "0", "HU", "Hauptuntersuchung"}, {true, "1", "QU", "Quartal"}, {true, "2", "RK", "Routine"}});
    return a;
}
// Reads row 0 as well, so an index in the result is the same row number that doppelklick takes.
QList<bool> marken(const PrfArtAuswahl& a) {
    QList<bool> m;
    for (int i = 0; i < a.count(); ++i) m << a.zeile(i).ja;
    return m;
}

TEST(PrfArtAuswahl, DoubleClicksOnTheKindGrid) {
    PrfArtAuswahl a = dreiArten();
    ASSERT_EQ(a.count(), 4);
    EXPECT_EQ(a.zeile(0).nr, "A");
    // every kind "NEIN" one by one: row 0 turns "NEIN" with the first one and stays so
    a.doppelklick(1);
    // Row 0 follows the kinds: it is marked exactly while all three are, so one kind switched off
    // clears it too.
    EXPECT_EQ(marken(a), (QList<bool>{false, false, true, true}));
    a.doppelklick(2);
    a.doppelklick(3);
    EXPECT_EQ(marken(a), (QList<bool>{false, false, false, false}));
    EXPECT_TRUE(a.li_prfart().isEmpty());
    // the last kind back to "JA" makes row 0 "JA" again
    a.doppelklick(1), a.doppelklick(2), a.doppelklick(3);
    EXPECT_EQ(marken(a), (QList<bool>{true, true, true, true}));
    // row 0 takes every row with it, both ways
    a.doppelklick(0);
    EXPECT_EQ(marken(a), (QList<bool>{false, false, false, false}));
    a.doppelklick(0);
    EXPECT_EQ(marken(a), (QList<bool>{true, true, true, true}));
    EXPECT_EQ(a.li_prfart(), (QStringList{"HU", "QU", "RK"}));
    a.doppelklick(7);   // outside the grid
    EXPECT_EQ(marken(a), (QList<bool>{true, true, true, true}));
}

TEST(PrfArtAuswahl, StartPresetMarksOneKind) {
    PrfArtAuswahl a = dreiArten();
    // nurArt takes the number of the kind, not the row: 2 marks RK in row 3. gewaehlt gives such
    // numbers back, li_prfart the codes.
    a.nurArt(2);
    EXPECT_EQ(marken(a), (QList<bool>{false, false, false, true}));
    EXPECT_EQ(a.gewaehlt(), (QList<int>{2}));
    EXPECT_EQ(a.li_prfart(), (QStringList{"RK"}));
}

TEST(AuftragOrder, SortFieldsAreWhitelisted) {
    // The field is matched whatever its case, but the statement gets the fixed spelling of the
    // column.
    EXPECT_EQ(auftragOrder("ATRNRS", ""), "AtrNrS");
    // The direction is trimmed and goes to the chosen field alone; the columns added behind it to
    // break ties stay ascending.
    EXPECT_EQ(auftragOrder("enddatumplan", " DESC "), "EndDatumPlan DESC, AtrArt, EndDatumTats, StartDatum");
    EXPECT_EQ(auftragOrder("", ""), "AtrNrS");
    // anything else sorts by the order number; no text of the caller reaches the statement
    EXPECT_EQ(auftragOrder("1; DROP TABLE VAKO061", " DESC; x"), "AtrNrS");
}

TEST(AuftragTexte, PeriodInTheNoOrdersHint) {
    // The one-day text begins with a blank and the longer one does not, so whoever joins it to a
    // sentence must allow for both.
    EXPECT_EQ(zeitraumText(QDate(2025, 3, 10), QDate(2025, 3, 10)), " dem 10.03.2025");
    EXPECT_EQ(zeitraumText(QDate(2025, 3, 1), QDate(2025, 3, 10)), "vom 01.03.2025 bis 10.03.2025");
    core::TDataModule01 dm;
    dm.GlZugriff = 8;
    // The lock depends on access level and status together: level 8 locks status 3 but not 5, and
    // level 99 opens 3 again.
    EXPECT_TRUE(statusGesperrt(dm, 3));
    EXPECT_FALSE(statusGesperrt(dm, 5));
    dm.GlZugriff = 99;
    EXPECT_FALSE(statusGesperrt(dm, 3));
}

// Orders of customers 12 and 15 in tenant 1.
class Auftraege : public testsupport::VakoDbTest {
protected:
    // The fields in mehr are set last, so they replace the defaults (kind 1, customer 12) or add
    // further columns.
    void auftrag(int nr, const QString& atrNrS, const QString& status, const QVariant& start, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"AtrNrS", atrNrS}, {"Status", status}, {"StartDatum", start},
                 {"AtrArtKz", 1}, {"LfdNr_VAKO001", 12}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO061", r);
    }
    // Runs the selection and returns the order numbers as sorted by the statement. Without a start
    // date the period becomes the year 2025; a caller who sets von must set bis as well, because
    // bis is then taken as given.
    QList<int> liste(AuftragsAuswahl a, bool baum = false, const QString& sort = {}) {
        if (!a.von.isValid()) a.von = QDate(2025, 1, 1), a.bis = QDate(2025, 12, 31);
        // A grid with every mark off still has 4 rows and is kept as it is; the three marked kinds
        // replace just a grid without rows.
        if (a.arten.count() == 0) a.arten = dreiArten();
        const core::GridQuery q = auftragAbfrage(dm(), monitorTabellen(dm(), {}), a, baum, sort, {});
        QList<int> n;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) n << r.toInt("LfdNr");
        return n;
    }
};

// With today on 20.05., a start on 14.05. is late and one on 15.05., five days back, is not. A
// planned end on 12.05. is late and one on 13.05., seven days back, is not. Either date is enough:
// order 3 started on 16.05. and is listed for its planned end.
TEST_F(Auftraege, OverdueOrdersOnTheTwentiethOfMay) {
    const QDate heute(2025, 5, 20);
    auftrag(1, "A-1", "1", QDate(2025, 5, 14));                 // started before 15.05.
    auftrag(2, "A-2", "0 neu", QDate(2025, 5, 15));             // on the 15th: not late by its start
    auftrag(3, "A-3", "1 AKTIV", QDate(2025, 5, 16), {{"EndDatumPlan", QDate(2025, 5, 12)}});   // planned end late
    auftrag(4, "A-4", "1", QDate(2025, 5, 16), {{"EndDatumPlan", QDate(2025, 5, 13)}});
    auftrag(5, "A-5", "1", QDate(2025, 5, 1), {{"EndDatumTats", QDate(2025, 5, 10)}});   // has ended
    auftrag(6, "A-6", "2", QDate(2025, 5, 1));
    auftrag(7, "S-7", "1", QDate(2025, 5, 1));                  // service numbers never
    auftrag(8, "A-8", "0", QDate(2024, 5, 1));                  // outside the period
    EXPECT_EQ(liste({.atrStatus = 3, .heute = heute}), (QList<int>{1, 3}));
    // Status 4 asks neither for lateness nor for a state, so orders 2, 4, 5 and 6 join in. The
    // service number and the order of 2024 stay out here too.
    EXPECT_EQ(liste({.atrStatus = 4, .heute = heute}), (QList<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(Auftraege, StatusComparesTheLeadingDigit) {
    auftrag(1, "A-1", "1", QDate(2025, 5, 1));
    auftrag(2, "A-2", "1 AKTIV", QDate(2025, 5, 2));
    auftrag(3, "A-3", "0", QDate(2025, 5, 3), {{"StartDatumIST", QDate(2025, 5, 3)}});
    auftrag(4, "A-4", "1", QDate(2025, 5, 4));   // not started: counts as not yet active too
    auftrag(5, "A-5", "7 STORNO", QDate(2025, 1, 4));
    auftrag(6, "A-6", "1", QDate(2025, 5, 6), {{"StartDatumIST", QDate(2025, 5, 6)}});
    const QDate heute(2025, 5, 20);
    // Status 0 takes orders whose digit is 0 or that have no StartDatumIST. Order 3 gets in by its
    // digit, order 5 by the missing start, and order 6 has neither. Status 5 of the page stands
    // for the leading digit 7 in the table, so the two numberings must not be mixed.
    struct Fall {
        int status;
        QList<int> nummern;
    } const faelle[] = {{0, {1, 2, 3, 4, 5}}, {1, {1, 2, 4, 6}}, {5, {5}}};
    for (const Fall& f : faelle) EXPECT_EQ(liste({.atrStatus = f.status, .heute = heute}), f.nummern) << f.status;
}

// Finished orders are picked by their actual end, as the starts all lie on the same day. An end at
// 23:30 still belongs to the last day, which a comparison with midnight of that day would lose.
// Page status 2 covers the leading digits 2 and 3.
TEST_F(Auftraege, PeriodsCoverTheirDays) {
    const QDate tag(2025, 3, 10);
    auftrag(1, "A-1", "2", tag, {{"EndDatumTats", QDateTime(tag, QTime(23, 30))}});
    auftrag(2, "A-2", "3 fertig", QDateTime(tag, QTime(8, 0)), {{"EndDatumTats", tag}});   // start with a time of day
    auftrag(3, "A-3", "2", tag, {{"EndDatumTats", QDate(2025, 3, 9)}});
    auftrag(4, "A-4", "2", tag, {{"EndDatumTats", QDate(2025, 3, 11)}});
    auftrag(5, "A-5", "2", tag);   // no actual end
    EXPECT_EQ(liste({.atrStatus = 2, .von = tag, .bis = tag}), (QList<int>{1, 2}));
}

TEST_F(Auftraege, KindsOrderNumberAndCustomers) {
    auftrag(1, "A-1", "1", QDate(2025, 5, 1), {{"AtrArtKz", 0}});
    auftrag(2, "A-2", "1", QDate(2025, 5, 2), {{"AtrArtKz", 2}, {"LfdNr_VAKO001", 15}});
    auftrag(3, "A-3", "1", QDate(2024, 5, 3), {{"AtrArtKz", 1}, {"LfdNr_VAKO001", 20}});
    PrfArtAuswahl arten = dreiArten();
    arten.doppelklick(1);   // HU off
    // Order 1 drops out as HU and order 3 by its date in 2024, which leaves order 2.
    EXPECT_EQ(liste({.arten = arten}), (QList<int>{2}));
    arten.doppelklick(2), arten.doppelklick(3);
    EXPECT_TRUE(liste({.arten = arten}).isEmpty()) << "no kind chosen lists no order";
    // the overdue page reads the same marks as "every kind"
    db::Conditions w(conn().dialect());
    artFilter(w, arten, "PruefLfdNr", false);
    EXPECT_TRUE(w.isEmpty());
    // an order number lists that order whatever its date and kind
    EXPECT_EQ(liste({.arten = arten, .atrNrS = "A-3"}), (QList<int>{3}));

    dm().GlMandSys = 1;
    dm().GlLiZugriff001 = QStringList{"12", "15"};
    // The period now reaches back to 2024, so order 3 is missing because its customer 20 is not in
    // the access list.
    EXPECT_EQ(liste({.atrStatus = 4, .von = QDate(2024, 1, 1), .bis = QDate(2025, 12, 31)}), (QList<int>{1, 2}));
    EXPECT_EQ(liste({.atrStatus = 4, .akt_kunde = 15}), (QList<int>{2}));
    // the orders of a customer's own database are that customer's whatever number they carry
    const AuftragsSelektion eigene =
        auftragsSelektion(dm(), {.arten = dreiArten(), .atrStatus = 4, .von = QDate(2024, 1, 1), .bis = QDate(2025, 12, 31),
                                 .akt_kunde = 15, .eigeneDb = true});
    // Orders of customers 12, 15 and 20 all count: with eigeneDb set, neither akt_kunde nor the
    // access list narrows the result.
    EXPECT_EQ(conn().select("SELECT LfdNr FROM VAKO061 WHERE " + eigene.bedingung, eigene.binds).size(), 3);
}

// Order 1 has the earliest start but belongs to customer 15, so it comes last under both fields;
// the chosen field sorts within a customer.
TEST_F(Auftraege, SortedByCustomerThenTheField) {
    auftrag(1, "A-3", "1", QDate(2025, 5, 1), {{"LfdNr_VAKO001", 15}});
    auftrag(2, "A-1", "1", QDate(2025, 5, 3));
    auftrag(3, "A-2", "1", QDate(2025, 5, 2));
    EXPECT_EQ(liste({}, false, "ATRNRS"), (QList<int>{2, 3, 1}));
    EXPECT_EQ(liste({}, false, "STARTDATUM"), (QList<int>{3, 2, 1}));
    // the tree always sorts by start date
    EXPECT_EQ(liste({}, true, "ATRNRS"), (QList<int>{3, 2, 1}));
}

TEST_F(Auftraege, KindGridFromTheCodeList) {
    // The head row of the group carries no ArtLfdNr and must not turn up as a kind of its own.
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 50}, {"Gruppe", 50}, {"SA", "FI"},
                                                        {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "AUFTRAGSART"}});
    int lfd = 51;
    // Written in the order 2, 0, 1, so that HU, QU, RK below can come from sorting by ArtLfdNr but
    // not from the order of insertion.
    for (auto [nr, code] : {std::pair{2, "RK"}, {0, "HU"}, {1, "QU"}})
        testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", lfd++}, {"Gruppe", 50}, {"SA", "FI"},
                                                            {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", nr}, {"ArtNr", code},
                                                            {"Bezeichnung", QString("Art %1").arg(nr)}});
    // Same SA but another group and Abk: loading has to leave this row out, or the grid would have
    // 5 rows.
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 60}, {"Gruppe", 61}, {"SA", "FI"},
                                                        {"Abk", "ANDERES"}, {"ArtLfdNr", 5}, {"ArtNr", "X"}});
    const PrfArtAuswahl a = PrfArtAuswahl::laden(dm());
    ASSERT_EQ(a.count(), 4);
    EXPECT_EQ(a.zeile(0).artNr, "ALLE");
    EXPECT_EQ(a.li_prfart(), (QStringList{"HU", "QU", "RK"}));
    EXPECT_EQ(marken(a), (QList<bool>{true, true, true, true}));
}

} // namespace
