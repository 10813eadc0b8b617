/*
 * Pins the text and number helpers that forms rely on: rounding, typed amounts, time texts and a
 * contact-kind mask. Most tests walk a table of inputs and expected results, so a new edge case is
 * one more row. CheckKommaBetrag rewrites the text it is given and reports through the message
 * service, while betragEingabe returns either an amount or an error text. No database is involved,
 * and the tests share only the dec() helper.
 */
#include "core/Eingabe.h"
#include "core/a_VAKO_Kartei.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_VAKO_ZFkt01.h"
#include "platform/MessageService.h"

#include <gtest/gtest.h>

using namespace core;
using platform::Decimal;

namespace {
// Takes a point as decimal mark and dereferences the result at once, so use it only with literals
// that parse.
Decimal dec(const char* text) { return *Decimal::fromString(QString::fromLatin1(text)); }
} // namespace

TEST(CommercialRounding, HalvesGoAwayFromZero) {
    struct Case { const char* value; int nk; const char* expected; };
    const Case cases[] = {
        {"1.005", 2, "1.01"}, {"-1.005", 2, "-1.01"}, {"0.125", 2, "0.13"}, {"-0.125", 2, "-0.13"},
        {"0.124", 2, "0.12"}, {"2.5", 0, "3"},        {"-2.5", 0, "-3"},    {"2.4999", 0, "2"},
        {"1234.5", -2, "1200"}, {"1250", -2, "1300"}, {"19.99", 1, "20.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundX(dec(c.value), c.nk), dec(c.expected)) << c.value << " @" << c.nk;
    EXPECT_EQ(RoundX(dec("0.125"), 2).toString(), "0.13");
    // RoundUp goes away from zero too: a ceiling would turn -2.5 into -2.
    EXPECT_EQ(RoundUp(dec("-2.5")).toString(), "-3");
}

// The field is edited in place. A lone point becomes the comma, points beside a comma are dropped
// as thousands marks, and refused text stays as typed. Empty text passes.
TEST(TypedAmounts, CheckKommaBetragNormalisesOrRefuses) {
    platform::ScriptedMessages msgs;
    struct Case { const char* typed; bool ok; const char* after; };
    const Case cases[] = {
        {"12.50", true, "12,50"},    {"1.234,50", true, "1234,50"}, {"12,5", true, "12,5"},
        {"-3", true, "-3"},          {"", true, ""},                {"1,234,50", false, "1,234,50"},
        {"1.2.3", false, "1.2.3"},   {"zwölf", false, "zwölf"},
    };
    for (const Case& c : cases) {
        QString field = QString::fromUtf8(c.typed);
        EXPECT_EQ(CheckKommaBetrag(field), c.ok) << c.typed;
        EXPECT_EQ(field, QString::fromUtf8(c.after)) << c.typed;
    }
    // Messages come in the order of the refused rows; 1.2.3 gets the comma message although it
    // contains no comma.
    EXPECT_EQ(msgs.texts(), QStringList({"In einer Zahl darf max. 1 Komma enthalten sein!", "In einer Zahl darf max. 1 Komma enthalten sein!",
                                         QString::fromUtf8("Fehler:\r\n\r\n\"zwölf\" ist kein gültiger Betrag.")}));
}

// There are three outcomes: an amount, a refusal with a message, or neither for blank input. A
// single point without a comma counts as the decimal mark, so 1.234 is refused for three decimals
// and not read as 1234.
TEST(TypedAmounts, AnAmountIsWhatWasTypedOrRefusedNamingTheField) {
    struct Case { const char* typed; const char* value; const char* message; };   // value nullptr: refused
    const Case cases[] = {
        {"1.234,56", "1234.56", nullptr},   {"1.234.567,8", "1234567.8", nullptr}, {"12,5", "12.5", nullptr},
        {"12.50", "12.50", nullptr},        {"-3", "-3", nullptr},                 {" 0,01 ", "0.01", nullptr},
        {"0,00", "0.00", nullptr},          {"", nullptr, ""},                     {"   ", nullptr, ""},
        {"1,2,3", nullptr, ">1,2,3< im Feld \"Bruttobetrag\" ist kein gültiger Betrag: es ist nur ein Komma zulässig."},
        {"0,005", nullptr, ">0,005< im Feld \"Bruttobetrag\" hat mehr als 2 Stellen nach dem Komma."},
        {"1,004", nullptr, ">1,004< im Feld \"Bruttobetrag\" hat mehr als 2 Stellen nach dem Komma."},
        {"1,500", nullptr, ">1,500< im Feld \"Bruttobetrag\" hat mehr als 2 Stellen nach dem Komma."},
        {"1.234", nullptr, ">1.234< im Feld \"Bruttobetrag\" hat mehr als 2 Stellen nach dem Komma."},
        {"1.23,50", nullptr, ">1.23,50< im Feld \"Bruttobetrag\" ist kein gültiger Betrag."},
        {"12a", nullptr, ">12a< im Feld \"Bruttobetrag\" ist kein gültiger Betrag."},
    };
    for (const Case& c : cases) {
        const BetragEingabe b = betragEingabe("Bruttobetrag", QString::fromUtf8(c.typed));
        if (c.value) {
            ASSERT_TRUE(b.betrag.has_value()) << c.typed << ": " << b.fehler.toStdString();
            EXPECT_EQ(b.betrag->toString(), c.value) << c.typed;
            EXPECT_TRUE(b.fehler.isEmpty()) << c.typed;
        } else {
            EXPECT_FALSE(b.betrag.has_value()) << c.typed;
            // An empty expected message means that no error may be set; otherwise only the start
            // of the text is pinned.
            if (*c.message) EXPECT_TRUE(b.fehler.startsWith(QString::fromUtf8(c.message))) << c.typed << ": " << b.fehler.toStdString();
            else EXPECT_TRUE(b.fehler.isEmpty()) << c.typed;
        }
    }
    // a computed amount to the cent passes, one beyond it is named
    EXPECT_EQ(nachkommaFehler("Betrag", Decimal(150, 2)), "");
    // 1500 at scale 3 is 1.500 and passes because its third decimal is zero, whereas the typed
    // 1,500 above is refused.
    EXPECT_EQ(nachkommaFehler("Betrag", Decimal(1500, 3)), "");
    EXPECT_TRUE(nachkommaFehler("Betrag", Decimal(4, 3)).startsWith(">0,004< im Feld \"Betrag\" hat mehr als 2 Stellen"));
}

// Hours may exceed a day (123 * 60 + 40 = 7420) and minutes may exceed 59 (12 * 60 + 75 = 795).
// Unfilled or misshapen texts give 0, but letters among the digits throw.
TEST(TimeTexts, MinutesAndBack) {
    struct Case { const char* text; int minutes; };
    const Case toMinutes[] = {
        {"00:00", 0}, {"07:05", 425}, {"123:40", 7420}, {"100:00", 6000}, {"1:30", 0},
        {"__:__", 0}, {"12:3_", 0},   {"12 30", 0},     {"", 0},          {"12:75", 795},
    };
    for (const Case& c : toMinutes) EXPECT_EQ(Time2Min(c.text), c.minutes) << c.text;
    EXPECT_THROW(Time2Min("12:3a"), TimeTextError);
    EXPECT_THROW(Time2Min("ab:30"), TimeTextError);

    const Case toText[] = {{"00:00", 0}, {"00:01", 1}, {"02:05", 125}, {"100:00", 6000}, {"123:40", 7420}};
    for (const Case& c : toText) EXPECT_EQ(Min2Time(c.minutes), c.text) << c.minutes;
    // 99999 minutes make 1666:39, so four-digit hours must survive the way back too.
    for (int m : {0, 59, 60, 61, 1439, 6000, 99999}) EXPECT_EQ(Time2Min(Min2Time(m)), m);

    EXPECT_TRUE(PlausiZeit("12:3a"));
    EXPECT_FALSE(PlausiZeit("12:3A"));
    EXPECT_FALSE(PlausiZeit("12:3_"));
    EXPECT_FALSE(PlausiZeit("12 30"));
    EXPECT_TRUE(PlausiZeit(""));
    EXPECT_EQ(A_Make_NOW_JJMMTTHHMM(QDateTime(QDate(2024, 3, 5), QTime(7, 9))), "202403050709");
}

// Each given 0 turns into an underscore, positions not given are filled with 0, and anything past
// ten characters is cut off.
TEST(ContactKinds, MaskFromTheWantedKinds) {
    EXPECT_EQ(adrArtMaske("1"), "1000000000");
    EXPECT_EQ(adrArtMaske("1000000000"), "1_________");
    EXPECT_EQ(adrArtMaske("01"), "_100000000");
    EXPECT_EQ(adrArtMaske(""), "0000000000");
    EXPECT_EQ(adrArtMaske("11111111111"), "1111111111");
}
