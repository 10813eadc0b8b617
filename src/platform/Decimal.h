#pragma once
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace platform {

// The program's one exact number type for money, quantities and rates: value = mantissa / 10^scale.
// Sums and products are exact; rounding is always half away from zero (1.005 -> 1.01, -2.5 -> -3).
// Operations that do not fit throw std::overflow_error; nothing here goes through double.
class Decimal {
public:
    static constexpr int kMaxScale = 18;

    constexpr Decimal() = default;
    // mantissa / 10^scale; scale 0..kMaxScale (std::invalid_argument otherwise).
    Decimal(std::int64_t mantissa, int scale);
    static Decimal fromInt(std::int64_t whole) { return Decimal(whole, 0); }

    // Plain form as programs and databases write numbers: "-1234.50", "3", "1.5e-3" (no grouping).
    // More than kMaxScale decimals are rounded away. nullopt for anything else or too large.
    static std::optional<Decimal> fromString(const QString& text);
    // A number as a user types it in German form. The comma is the decimal separator; a point counts
    // as a thousands separator only when a comma follows it (then groups of three digits), a lone point
    // is read as the decimal separator: "1.234,50", "12,5", "12.50", "-3", "+7". On failure nullopt and,
    // when asked, a message for the user in `error`.
    static std::optional<Decimal> parseGerman(const QString& text, QString* error = nullptr);
    // A double (from a database driver, say) through its shortest round-trip text, rounded to `scale`.
    // Throws std::invalid_argument for NaN or infinity.
    static Decimal fromDouble(double value, int scale);
    // A value as the database hands it back (number, text or null), rounded to the column's `scale`.
    // Null and empty text give 0; other text that is not a number throws std::invalid_argument.
    static Decimal fromDb(const QVariant& value, int scale);

    std::int64_t mantissa() const { return m_; }
    int scale() const { return s_; }
    bool isZero() const { return m_ == 0; }
    int sign() const { return m_ > 0 ? 1 : (m_ < 0 ? -1 : 0); }

    // Rounded to `places` decimals, halves away from zero; the result has exactly that scale.
    Decimal rounded(int places) const;
    // Cut to `places` decimals (towards zero).
    Decimal truncated(int places) const;
    // Whole part, towards zero.
    std::int64_t wholePart() const;

    QString toString() const;                   // "-1234.50": for SQL values and files
    QString toGerman(int places = -1) const;    // "-1.234,50"; places >= 0 rounds and pads first
    // The same characters written into `out` (room for kGermanChars), for a writer of bytes; their count.
    static constexpr int kGermanChars = 48;
    int germanChars(char* out, int places = -1) const;
    QVariant toVariant() const { return toString(); }   // for binding into SQL
    double toDouble() const;                    // for display scales and charts only

    Decimal operator-() const;
    friend Decimal operator+(const Decimal& a, const Decimal& b);
    friend Decimal operator-(const Decimal& a, const Decimal& b);
    // Exact product; beyond kMaxScale decimals it is rounded half away from zero.
    friend Decimal operator*(const Decimal& a, const Decimal& b);
    Decimal& operator+=(const Decimal& b) { return *this = *this + b; }
    Decimal& operator-=(const Decimal& b) { return *this = *this - b; }
    Decimal& operator*=(const Decimal& b) { return *this = *this * b; }
    // Quotient rounded half away from zero to `places` decimals; std::domain_error for a zero divisor.
    Decimal divided(const Decimal& divisor, int places) const;
    // this x factor / divisor rounded once, half away from zero, to `places` decimals; the product is
    // kept whole on the way, so a share of a large amount does not overflow where the result fits.
    Decimal mulDiv(const Decimal& factor, const Decimal& divisor, int places) const;

    // Compare values, not representations: 1.50 == 1.5.
    friend bool operator==(const Decimal& a, const Decimal& b);
    friend std::strong_ordering operator<=>(const Decimal& a, const Decimal& b);

private:
    std::int64_t m_ = 0;
    int s_ = 0;
};

} // namespace platform
