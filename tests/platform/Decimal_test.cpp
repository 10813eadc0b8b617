/*
 * Pins down an exact decimal number: how it is read from plain text, German input and database
 * values, how it rounds and calculates, and how it is written back. Where the number of places
 * matters the cases compare toString(), because == ignores trailing zeros and would let a wrong
 * scale through. The tests share no state, just the helper that turns a literal into a value.
 */
#include "platform/Decimal.h"

#include <gtest/gtest.h>

using platform::Decimal;

namespace {
// Throws on a mistyped literal instead of dereferencing an empty optional; the tests below that
// expect a throw from arithmetic name other exception types, so such a typo cannot pass for the
// expected error.
Decimal dec(const char* text) {
    const auto v = Decimal::fromString(QString::fromLatin1(text));
    if (!v) throw std::invalid_argument(text);
    return *v;
}
} // namespace

TEST(Decimal, RoundsHalfAwayFromZero) {
    struct Case { const char* value; int places; const char* expected; };
    // Rounding looks at the whole value once: 1.994999 gives 1.99, while going digit by digit
    // would climb over 1.995 to 2.00. A result of zero loses its minus, and missing places are
    // filled up (12 becomes 12.00).
    const Case cases[] = {
        {"1.005", 2, "1.01"},   {"-1.005", 2, "-1.01"}, {"2.5", 0, "3"},       {"-2.5", 0, "-3"},
        {"2.4999", 0, "2"},     {"0.125", 2, "0.13"},   {"-0.125", 2, "-0.13"}, {"0.124", 2, "0.12"},
        {"1.994999", 2, "1.99"}, {"9.995", 2, "10.00"}, {"12", 2, "12.00"},    {"-0.004", 2, "0.00"},
        {"123456789012.345", 2, "123456789012.35"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dec(c.value).rounded(c.places).toString(), QString::fromLatin1(c.expected)) << c.value << " @" << c.places;
}

TEST(Decimal, ParsesGermanAmounts) {
    struct Case { const char* text; const char* expected; };
    // A single dot with no comma is a decimal point, so "1.234" stays 1.234; with a comma or a
    // second dot the dots separate thousands, so "9.999.999" is 9999999.
    const Case cases[] = {
        {"1.234,50", "1234.50"}, {"12.50", "12.50"},   {"12,5", "12.5"},      {"-3", "-3"},
        {"1.234.567,00", "1234567.00"}, {"+7", "7"},   {" 0,05 ", "0.05"},    {",5", "0.5"},
        {"5,", "5"},             {"1.234", "1.234"},   {"-1.234,5", "-1234.5"}, {"9.999.999", "9999999"},
    };
    for (const Case& c : cases) {
        QString error;
        const auto v = Decimal::parseGerman(QString::fromUtf8(c.text), &error);
        // ASSERT, not EXPECT: the next line dereferences v.
        ASSERT_TRUE(v.has_value()) << c.text << ": " << error.toStdString();
        EXPECT_EQ(v->toString(), QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST(Decimal, RefusesTextsThatAreNoAmountWithAMessage) {
    struct Case { const char* text; const char* message; };
    // Two dots that do not form groups of three get the comma message too. A number too large for
    // the type is refused with a message like any other bad text, not with an exception.
    const Case cases[] = {
        {"1,234,50", "In einer Zahl darf max. 1 Komma enthalten sein!"},
        {"1.2.3", "In einer Zahl darf max. 1 Komma enthalten sein!"},
        {"abc", "Fehler:\r\n\r\n\"abc\" ist kein gültiger Betrag."},
        {"", "Fehler:\r\n\r\n\"\" ist kein gültiger Betrag."},
        {"-", "Fehler:\r\n\r\n\"-\" ist kein gültiger Betrag."},
        {"12,5.0", "Fehler:\r\n\r\n\"12,5.0\" ist kein gültiger Betrag."},
        {"1.23,50", "Fehler:\r\n\r\n\"1.23,50\" ist kein gültiger Betrag."},
        {"12a", "Fehler:\r\n\r\n\"12a\" ist kein gültiger Betrag."},
        {"99999999999999999999", "Fehler:\r\n\r\n\"99999999999999999999\" ist kein gültiger Betrag."},
    };
    for (const Case& c : cases) {
        QString error;
        EXPECT_FALSE(Decimal::parseGerman(QString::fromUtf8(c.text), &error).has_value()) << c.text;
        EXPECT_EQ(error, QString::fromUtf8(c.message)) << c.text;
    }
}

TEST(Decimal, FormatsInGermanForm) {
    EXPECT_EQ(dec("1234.5").toGerman(2), "1.234,50");
    EXPECT_EQ(dec("-1234567.891").toGerman(2), "-1.234.567,89");
    // The carry adds a digit, so the thousands dot has to be set after rounding.
    EXPECT_EQ(dec("999.995").toGerman(2), "1.000,00");
    EXPECT_EQ(dec("0.5").toGerman(0), "1");
    // Without an argument the value keeps its own number of places.
    EXPECT_EQ(dec("-0.07").toGerman(), "-0,07");
    EXPECT_EQ(dec("100").toGerman(), "100");
}

TEST(Decimal, ArithmeticIsExact) {
    Decimal sum;
    // With doubles ten times 0.1 adds up to 0.9999999999999999.
    for (int i = 0; i < 10; ++i) sum += dec("0.1");
    EXPECT_EQ(sum, dec("1"));
    EXPECT_EQ((dec("19.99") * dec("3")).toString(), "59.97");
    EXPECT_EQ((dec("100.00") * dec("0.19")).rounded(2).toString(), "19.00");
    EXPECT_EQ((dec("1.15") * dec("1.19")).rounded(2).toString(), "1.37");   // 1.3685
    EXPECT_EQ((dec("10") - dec("10.005")).toString(), "-0.005");
    EXPECT_EQ(dec("119").divided(dec("1.19"), 2).toString(), "100.00");
    EXPECT_EQ(dec("1").divided(dec("3"), 4).toString(), "0.3333");
    EXPECT_EQ(dec("-2").divided(dec("3"), 2).toString(), "-0.67");
    EXPECT_EQ(dec("2.5").truncated(0).toString(), "2");
    // Cut towards zero; rounding down would give -8.
    EXPECT_EQ(dec("-7.9").wholePart(), -7);
    EXPECT_THROW(dec("1").divided(Decimal(), 2), std::domain_error);
    // Each operand fits, their sum does not, and it must throw rather than wrap around.
    EXPECT_THROW(dec("9000000000000000000") + dec("9000000000000000000"), std::overflow_error);
    // a share of a large amount: the product alone leaves the type, the share does not
    EXPECT_THROW(dec("66030158.08") * dec("66030158.08"), std::overflow_error);
    EXPECT_EQ(dec("66030158.08").mulDiv(dec("66030158.07"), dec("66030158.08"), 2).toString(), "66030158.07");
    EXPECT_EQ(dec("-1").mulDiv(dec("2"), dec("3"), 2).toString(), "-0.67");
    // A negative divisor turns the sign: 1.9 / -1.19 is -1.59663..., rounded once at the end.
    EXPECT_EQ(dec("10").mulDiv(dec("0.19"), dec("-1.19"), 4).toString(), "-1.5966");
}

TEST(Decimal, ComparesValuesNotRepresentations) {
    EXPECT_EQ(dec("1.50"), dec("1.5"));
    EXPECT_LT(dec("-0.01"), Decimal());
    // Different scales must be aligned first: by bare digits 10 would lose against 9999.
    EXPECT_GT(dec("10"), dec("9.999"));
    EXPECT_TRUE(dec("0.000").isZero());
    EXPECT_EQ(dec("-3.2").sign(), -1);
}

TEST(Decimal, ReadsDatabaseValuesAtTheColumnScale) {
    // Rounding starts from the shortest decimal text of the double, 1.005; its exact binary value
    // would give 1.00.
    EXPECT_EQ(Decimal::fromDb(QVariant(1.005), 2).toString(), "1.01");   // the double is 1.00499999...
    EXPECT_EQ(Decimal::fromDb(QVariant(0.1 + 0.2), 2).toString(), "0.30");
    EXPECT_EQ(Decimal::fromDb(QVariant(-2.675), 2).toString(), "-2.68");
    EXPECT_EQ(Decimal::fromDb(QVariant(qlonglong(42)), 2).toString(), "42.00");
    EXPECT_EQ(Decimal::fromDb(QVariant(QStringLiteral("1234.5")), 2).toString(), "1234.50");
    EXPECT_EQ(Decimal::fromDb(QVariant(1e-7), 2).toString(), "0.00");
    EXPECT_EQ(Decimal::fromDb(QVariant(1.5e6), 2).toString(), "1500000.00");
    EXPECT_EQ(Decimal::fromDb(QVariant(1e17), 0).toString(), "100000000000000000");   // shortest text has an exponent
    EXPECT_EQ(Decimal::fromDb(QVariant(0.1234567890123456789), 4).toString(), "0.1235");   // 17 digits
    EXPECT_EQ(Decimal::fromDb(QVariant(-0.0), 2).toString(), "0.00");
    // A null column reads as zero, so a caller who must tell the two apart has to look at the
    // QVariant first.
    EXPECT_EQ(Decimal::fromDb(QVariant(), 2).toString(), "0.00");
    EXPECT_THROW(Decimal::fromDb(QVariant(QStringLiteral("x")), 2), std::invalid_argument);
    EXPECT_EQ(dec("-1234.50").toVariant().toString(), "-1234.50");
}
