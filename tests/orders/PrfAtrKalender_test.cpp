/*
 * Compares two views of the same orders: the marks for a whole year from Versorg_AdvSGKalender and
 * the list for one day from SQL_VAKO061_Akt. Both work out an order's days from its planned and
 * actual dates, so they have to agree on each day, and the first test checks them side by side.
 * The others look at what a mark holds: a bit per kind of order and, for tenant 98, the
 * abbreviations of inspectors.
 */
#include "orders/PrfAtrKalender.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace orders;
using core::Record;

namespace {

class Kalender : public testsupport::VakoDbTest {
protected:
    // An order as the order management leaves it; an invalid date stays null.
    void auftrag(int lfdNr, const QDate& start, const QDate& endePlan, int art = 0, const Record& mehr = {}) {
        // The number is padded to five digits, so 17 gives 2024-00017. The fields of mehr are set
        // last and replace these, which is how a test gives an order another AtrNrS.
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"AtrNrS", QStringLiteral("2024-%1").arg(lfdNr, 5, 10, QLatin1Char('0'))},
                 {"AtrJahr", 2024}, {"AtrArtKz", art}, {"Status", "1 Aktiv"}, {"AtrBezeichnung", "Park"}};
        if (start.isValid()) r.set("StartDatum", start);
        if (endePlan.isValid()) r.set("EndDatumPlan", endePlan);
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO061", r);
    }
    // Keeps the order of the query, so a comparison with a list also checks the sorting.
    QList<int> amTag(const QDate& d) {
        const core::GridQuery q = SQL_VAKO061_Akt(dm(), d);
        QList<int> ids;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) ids.append(r.toInt("LfdNr"));
        return ids;
    }
};

// The days from `von` to `bis` (both marked), the rest of the year not.
struct Fall {
    const char* was;
    QDate start, startIst, endePlan, endeTats;
    QDate von, bis;   // marked in 2024; invalid: none
};

} // namespace

// Each order alone: the year's marks carry exactly its days, and a day's list holds it exactly on them.
TEST_F(Kalender, MarksAndDayListAgreeOnEveryOrderShape) {
    const QDate kein;
    // The actual start of 12 June replaces the planned one because it lies before the end of 20
    // June; one of 25 June would leave no days, and 10 June holds. With no end, or one before
    // 2000, the order runs to start + 7: 4 to 11 March is eight days.
    const Fall faelle[] = {
        {"from the year before", {2023, 12, 15}, kein, {2024, 1, 10}, kein, {2024, 1, 1}, {2024, 1, 10}},
        {"no end: eight days", {2024, 3, 4}, kein, kein, kein, {2024, 3, 4}, {2024, 3, 11}},
        {"120 days, listed to its last day", {2024, 2, 1}, kein, {2024, 5, 30}, kein, {2024, 2, 1}, {2024, 5, 30}},
        {"actual end wins", {2024, 4, 1}, kein, {2024, 4, 5}, {2024, 4, 12}, {2024, 4, 1}, {2024, 4, 12}},
        {"actual start before planned end", {2024, 6, 10}, {2024, 6, 12}, {2024, 6, 20}, kein, {2024, 6, 12}, {2024, 6, 20}},
        {"actual start after planned end", {2024, 6, 10}, {2024, 6, 25}, {2024, 6, 20}, kein, {2024, 6, 10}, {2024, 6, 20}},
        {"end before 2000: start + 7", {2024, 7, 1}, kein, {1999, 12, 31}, kein, {2024, 7, 1}, {2024, 7, 8}},
        {"longer than the year", {2023, 6, 1}, kein, {2025, 6, 1}, kein, {2024, 1, 1}, {2024, 12, 31}},
        {"into the next year", {2024, 12, 20}, kein, {2025, 1, 20}, kein, {2024, 12, 20}, {2024, 12, 31}},
        {"ended before it began", {2024, 8, 10}, kein, {2024, 8, 1}, kein, kein, kein},
        {"no start", kein, kein, {2024, 9, 1}, kein, kein, kein},
        {"last year only", {2023, 11, 1}, kein, {2023, 12, 24}, kein, kein, kein},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        conn().execute("DELETE FROM VAKO061");
        Record mehr;
        if (f.startIst.isValid()) mehr.set("StartDatumIST", f.startIst);
        if (f.endeTats.isValid()) mehr.set("EndDatumTats", f.endeTats);
        auftrag(1, f.start, f.endePlan, 0, mehr);
        const Jahresmarken m = Versorg_AdvSGKalender(dm(), 2024, false);
        // Days of the year count from 1, so 31 December of a leap year needs index 366 and the
        // list 367 entries.
        ASSERT_EQ(m.arten.size(), 367);
        QList<QDate> proben = {QDate(2024, 1, 1), QDate(2024, 12, 31)};
        // Eight days to each side of a border reach past the seven-day default length. An order
        // without marks is probed around its own dates instead.
        if (f.von.isValid())
            for (int i = -8; i <= 8; ++i) proben << f.von.addDays(i) << f.bis.addDays(i);
        else
            for (const QDate& d : {f.start, f.endePlan}) if (d.isValid()) for (int i = -8; i <= 8; ++i) proben << d.addDays(i);
        for (const QDate& d : proben) {
            // A day of another year would be read as the wrong day of 2024: 24 December 2023 is
            // day 358, which in 2024 is 23 December.
            if (d.year() != 2024) continue;
            const bool erwartet = f.von.isValid() && f.von <= d && d <= f.bis;
            EXPECT_EQ(m.hatArt(d.dayOfYear(), 0), erwartet) << d.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(amTag(d), erwartet ? QList<int>{1} : QList<int>{}) << "day list " << d.toString(Qt::ISODate).toStdString();
        }
    }
}

TEST_F(Kalender, KindsMarkTheirOwnBitAndNumberedSOrdersAreLeftOut) {
    auftrag(1, {2024, 3, 4}, {2024, 3, 6}, 8);   // "SPK"
    auftrag(2, {2024, 3, 4}, {2024, 3, 6}, 9);   // no mark
    auftrag(3, {2024, 3, 5}, {2024, 3, 5}, 2);
    // Kind 1 would set bit 1 in the exact values below, so a number beginning with S or s that
    // slipped through would show.
    auftrag(4, {2024, 3, 4}, {2024, 3, 6}, 1, {{"AtrNrS", "S-2024-1"}});
    auftrag(5, {2024, 3, 4}, {2024, 3, 6}, 1, {{"AtrNrS", "s-2024-2"}});
    const Jahresmarken m = Versorg_AdvSGKalender(dm(), 2024, false);
    const int d4 = QDate(2024, 3, 4).dayOfYear();
    EXPECT_EQ(m.arten.at(d4), 1u << 8);
    EXPECT_EQ(m.arten.at(d4 + 1), (1u << 8) | (1u << 2));
    EXPECT_EQ(m.arten.at(d4 + 3), 0u);
    EXPECT_TRUE(m.kuerzel.isEmpty());
    EXPECT_FALSE(m.proPruefer);
    // the list shows every order running that day, by number
    EXPECT_EQ(amTag({2024, 3, 5}), (QList<int>{1, 2, 3}));
}

TEST_F(Kalender, TenantNinetyEightMarksInspectorsByTheirFirstThreeLetters) {
    dm().GlMandant = "98";
    ASSERT_TRUE(proPruefer(dm()));
    auftrag(1, {2024, 1, 8}, {2024, 1, 9}, 0, {{"Ausf_LfdNr", 1}, {"Ausf_Name1", "Meier"}});
    auftrag(2, {2024, 1, 10}, {2024, 1, 10}, 0, {{"Ausf_LfdNr", 2}, {"Ausf_Name1", "Meissner"}});
    auftrag(3, {2024, 1, 8}, {2024, 1, 8}, 0, {{"Ausf_LfdNr", 3}, {"Ausf_Name1", "Schulz"}});
    // Lies three years back, so Alt gets no column.
    auftrag(4, {2021, 1, 8}, {2021, 1, 8}, 0, {{"Ausf_LfdNr", 4}, {"Ausf_Name1", "Alt"}, {"AtrJahr", 2021}});
    const Jahresmarken m = Versorg_AdvSGKalender(dm(), 2024, true);
    EXPECT_EQ(m.kuerzel, (QStringList{"Mei", "Mei", "Sch"})) << "inspectors of the last two years, by name";
    const auto spalten = [&](const QDate& d) {
        QStringList k;
        for (int i = 0; i < m.kuerzel.size(); ++i) k << m.pruefer(d.dayOfYear(), i);
        return k;
    };
    EXPECT_EQ(spalten({2024, 1, 8}), (QStringList{"Mei", "", "Sch"}));
    // The order of 10 January is Meissner's, the second column, but the lookup goes by the three
    // letters and gives the first Mei.
    EXPECT_EQ(spalten({2024, 1, 10}), (QStringList{"Mei", "", ""})) << "a shared abbreviation takes the first column";
    EXPECT_EQ(spalten({2024, 1, 11}), (QStringList{"", "", ""}));
    EXPECT_EQ(m.arten.at(QDate(2024, 1, 8).dayOfYear()), 1u) << "the kinds are marked as well";
}
