/*
 * Pins down the holiday calendar: the date of Easter, the holidays derived from it, the text of a
 * day cell, and the table of mark kinds. Expected values are written out as literals, so a change
 * of layout or offsets in the calendar has to be made here too.
 */
#include "orders/PrfAtrKalender.h"

#include <gtest/gtest.h>

using namespace orders;

namespace {

// The list is indexed by day of the year, counted from 1; a day without a holiday gives an empty
// string.
QString feiertag(const QDate& d) { return InitFeiertage(d.year()).value(d.dayOfYear()); }

} // namespace

TEST(KalenderFeiertage, EasterMatchesTheKnownDatesOfEveryYear) {
    for (const QDate& d : {QDate(2018, 4, 1), QDate(2019, 4, 21), QDate(2020, 4, 12), QDate(2021, 4, 4), QDate(2022, 4, 17),
                           QDate(2023, 4, 9), QDate(2024, 3, 31), QDate(2025, 4, 20), QDate(2026, 4, 5), QDate(2027, 3, 28),
                           QDate(2028, 4, 16), QDate(2029, 4, 1), QDate(2030, 4, 21), QDate(2031, 4, 13), QDate(2038, 4, 25),
                           QDate(2285, 3, 22), QDate(2038 + 5700000 % 1, 4, 25)})
        EXPECT_EQ(ostersonntag(d.year()), d) << d.year();
}

// The movable days hang on Easter: from 31 March 2024, minus 2 is 29 March, plus 39 is 9 May, plus
// 49 is 19 May and plus 60 is 30 May.
TEST(KalenderFeiertage, MovableAndFixedHolidaysFallOnTheirDays) {
    const struct {
        QDate tag;
        const char* name;
    } faelle[] = {
        {{2024, 1, 1}, "Neujahr"},
        {{2024, 3, 29}, "Karfreitag"},
        {{2024, 3, 31}, "Ostersonntag"},
        {{2024, 4, 1}, "Ostermontag"},
        {{2024, 5, 9}, "Christi Himmelfahrt"},
        {{2024, 5, 19}, "Pfingsten"},
        {{2024, 5, 20}, "Pfingstmontag"},
        {{2024, 5, 30}, "Fronleichnam"},
        {{2024, 12, 31}, "Silvester"},   // day 366 of a leap year
        {{2024, 2, 29}, ""},
        {{2038, 4, 25}, "Ostersonntag"},
        {{2038, 6, 3}, "Christi Himmelfahrt"},
        {{2031, 10, 3}, "Tag der Deutschen Einheit"},   // a year past any fixed table still has its holidays
        {{2008, 5, 1}, "Tag der Arbeit"},               // Ascension Day on the same day: the fixed name stands
    };
    for (const auto& f : faelle) EXPECT_EQ(feiertag(f.tag), QString::fromUtf8(f.name)) << f.tag.toString().toStdString();
    // Indices 0 to 366 exist in a common year too, so day 366 needs no special case.
    EXPECT_EQ(InitFeiertage(2023).size(), 367);
}

TEST(KalenderFeiertage, CellTextKeepsWeekdayAndHolidayMarkAtFixedPlaces) {
    const QString neujahr = zellText(QDate(2024, 1, 1), QStringLiteral("Neujahr"));
    // The day number fills columns 0 to 2, the weekday 4 and 5, the star 6, and the name starts at
    // 10. Without a holiday, column 6 holds a blank.
    EXPECT_EQ(neujahr, "  1 Mo*   Neujahr");
    EXPECT_EQ(zellText(QDate(2024, 1, 14), {}), " 14 So ");
    EXPECT_EQ(neujahr.mid(4, 2), "Mo");
    EXPECT_EQ(neujahr.at(6), QLatin1Char('*'));

    EXPECT_TRUE(traegtMarken(QDate(2024, 1, 2), {}));
    EXPECT_FALSE(traegtMarken(QDate(2024, 1, 1), QStringLiteral("Neujahr"))) << "a holiday gets no marks";
    EXPECT_FALSE(traegtMarken(QDate(2024, 1, 6), {})) << "Saturday";
    EXPECT_FALSE(traegtMarken(QDate(2024, 3, 31), QStringLiteral("Ostersonntag")));
}

TEST(KalenderFeiertage, KindsHaveTheirMarksAndOffsets) {
    QStringList texte;
    // Each kind is written as number:text@offset. Offsets go up by 30, except that 142 is left
    // out, and SPK shares 172 with SK3.
    for (const Markenart& a : markenArten()) texte << QStringLiteral("%1:%2@%3").arg(a.art).arg(a.text).arg(a.x);
    EXPECT_EQ(texte.join(' '), "0:RK@52 1:QK@82 2:HK@112 3:SK3@172 4:SK4@202 5:SK5@232 6:SK6@262 7:SK7@292 8:SPK@172");
    EXPECT_EQ(markenArten().last().pinsel, QColor(255, 166, 166));
}
