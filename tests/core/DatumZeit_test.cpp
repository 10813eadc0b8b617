/*
 * Checks how typed text becomes a date or a time, using tables that pair each input with the
 * expected value and whether it is refused. Each row runs through core::liesDatum or
 * core::liesZeit, and the result is compared by validity, value and, for refused input, message
 * text. Dates are read against a fixed day, so the rows with a short or missing year do not depend
 * on when the tests run.
 */
#include "core/DatumZeit.h"

#include <gtest/gtest.h>

namespace {

// Passed to liesDatum as today: "1.6." takes its year 2026 from it, and it puts "31.12.76" in 2076
// but "1.1.77" in 1977. Moving it changes these expected values.
const QDate kHeute(2026, 3, 15);

// ergibt is null for a refused row as well, so abgelehnt is what separates a refusal from empty
// input.
struct DatumFall {
    const char* getippt;
    QDate ergibt;   // null: empty
    bool abgelehnt;
};

// What typed text gives which date, as of 15.03.2026.
TEST(DatumZeit, TypedDates) {
    const DatumFall faelle[] = {
        {"01.06.2025", QDate(2025, 6, 1), false},
        {"1.6.25", QDate(2025, 6, 1), false},
        {"010625", QDate(2025, 6, 1), false},
        {"01062025", QDate(2025, 6, 1), false},
        {" 1.6.2025 ", QDate(2025, 6, 1), false},
        {"1/6/25", QDate(2025, 6, 1), false},
        {"1-6-2025", QDate(2025, 6, 1), false},
        {"2025-06-01", QDate(2025, 6, 1), false},
        {"1.6.", QDate(2026, 6, 1), false},    // this year
        {"1.6", QDate(2026, 6, 1), false},
        {"0106", QDate(2026, 6, 1), false},
        {"29.02.2024", QDate(2024, 2, 29), false},
        {"31.12.76", QDate(2076, 12, 31), false},   // at most 50 years ahead
        {"1.1.77", QDate(1977, 1, 1), false},
        {"31.12.2099", QDate(2099, 12, 31), false},
        {"", QDate(), false},
        {"   ", QDate(), false},
        {"31.02.2025", QDate(), true},
        {"29.02.2025", QDate(), true},
        {"32.01.2025", QDate(), true},
        {"01.13.2025", QDate(), true},
        {"00.01.2025", QDate(), true},
        {"01.06.225", QDate(), true},
        {"01.06.0225", QDate(), true},
        {"12345", QDate(), true},
        {"1.6.2025x", QDate(), true},
        {"heute", QDate(), true},
        {"01..2025", QDate(), true},
    };
    for (const DatumFall& f : faelle) {
        const core::DatumEingabe e = core::liesDatum(QString::fromUtf8(f.getippt), kHeute);
        EXPECT_EQ(!e.gueltig(), f.abgelehnt) << f.getippt;
        EXPECT_EQ(e.datum, f.ergibt) << f.getippt;
        // "   " must set leer, while "31.02.2025" has the same null date and must not.
        EXPECT_EQ(e.leer, !f.abgelehnt && f.ergibt.isNull()) << f.getippt;
        if (f.abgelehnt) { EXPECT_TRUE(e.fehler.contains(QStringLiteral("kein gültiges Datum"))) << f.getippt; }
    }
}

// Digits without a separator are split by their count: "800" is 8:00, "1745" is 17:45, and five
// digits are refused. After a separator the minutes need two digits, so "8:5" is refused, while
// "__:__" and ":" hold no digit and count as empty.
TEST(DatumZeit, TypedTimes) {
    const struct {
        const char* getippt;
        QTime ergibt;
        bool abgelehnt;
    } faelle[] = {
        {"0800", QTime(8, 0), false},   {"8:00", QTime(8, 0), false},    {"08:00", QTime(8, 0), false},
        {"800", QTime(8, 0), false},    {"8", QTime(8, 0), false},       {"8.30", QTime(8, 30), false},
        {"1745", QTime(17, 45), false}, {"0:00", QTime(0, 0), false},    {"23:59", QTime(23, 59), false},
        {"", QTime(), false},           {"__:__", QTime(), false},       {":", QTime(), false},
        {"24:00", QTime(), true},       {"08:60", QTime(), true},        {"2500", QTime(), true},
        {"8:5", QTime(), true},         {"12345", QTime(), true},        {"acht", QTime(), true},
    };
    for (const auto& f : faelle) {
        const core::ZeitEingabe e = core::liesZeit(QString::fromUtf8(f.getippt));
        EXPECT_EQ(!e.gueltig(), f.abgelehnt) << f.getippt;
        EXPECT_EQ(e.zeit, f.ergibt) << f.getippt;
        if (f.abgelehnt) { EXPECT_TRUE(e.fehler.contains(QStringLiteral("keine gültige Uhrzeit"))) << f.getippt; }
    }
    EXPECT_EQ(core::uhrzeitText(QTime(8, 0)), "08:00");
    EXPECT_EQ(core::uhrzeitText(QTime()), "");
}

} // namespace
