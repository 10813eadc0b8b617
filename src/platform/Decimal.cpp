/*
 * Exact decimal numbers, held as a 64-bit mantissa and a count of decimals: 12.50 is 1250 with
 * scale 2. Text, doubles and database values are turned into this form, arithmetic runs in 128
 * bits, and narrow or fits checks the result before it goes back into 64 bits. Where digits must
 * go, halves are rounded away from zero, except in truncated and wholePart, which cut. Arithmetic
 * that leaves the range throws, while the text parsers return an empty optional.
 */
#include "platform/Decimal.h"

#include <charconv>

#include <QLocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace platform {
namespace {
__extension__ typedef __int128 Wide;

constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();

// Has no overflow check: 10^38 is the last power that fits. The exponents passed in come from
// scales, which kMaxScale bounds.
Wide pow10(int n) {
    Wide p = 1;
    for (int i = 0; i < n; ++i) p *= 10;
    return p;
}

// v * 10^n, refusing what a 128-bit number cannot hold.
Wide scaleUp(Wide v, int n) {
    // Tested before each step: a value up to 2^120 times 10 stays below 2^124, which leaves room
    // for the doubling in divRoundHalfAway.
    constexpr Wide limit = (Wide(1) << 120);
    for (int i = 0; i < n; ++i) {
        if (v > limit || v < -limit) throw std::overflow_error("Decimal: Zahl zu groß");
        v *= 10;
    }
    return v;
}

bool fits(Wide v) { return v >= kMin && v <= kMax; }

std::int64_t narrow(Wide v) {
    if (!fits(v)) throw std::overflow_error("Decimal: Zahl zu groß");
    return static_cast<std::int64_t>(v);
}

// v / 10^n, halves away from zero.
Wide divRoundHalfAway(Wide v, Wide d) {
    // Needs d > 0. Division cuts toward zero and the remainder has the sign of v: -25 / 10 gives
    // -2 with remainder -5, twice 5 reaches 10, so the result is -3.
    Wide q = v / d;
    const Wide r = v % d;
    const Wide twice = (r < 0 ? -r : r) * 2;
    if (twice >= d) q += (v < 0 ? -1 : 1);
    return q;
}

struct Aligned {
    Wide a, b;
    int scale;
};

// Brings both to the larger scale so that the mantissas can be added or compared directly: 1.5 and
// 2.25 become 150 and 225 at scale 2.
Aligned align(const Decimal& x, const Decimal& y) {
    const int s = std::max(x.scale(), y.scale());
    return {Wide(x.mantissa()) * pow10(s - x.scale()), Wide(y.mantissa()) * pow10(s - y.scale()), s};
}

// Drops trailing zero decimals while the value does not fit, so a sum like 1e17 + 0.50 - 0.50 survives.
Decimal make(Wide m, int scale) {
    // Only zeros are dropped, so the value stays exact; if it still does not fit, narrow throws.
    while (!fits(m) && scale > 0 && m % 10 == 0) {
        m /= 10;
        --scale;
    }
    return Decimal(narrow(m), scale);
}

// ASCII digits only; QChar::isDigit would let digits of other scripts through.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool allDigits(const QString& s) {
    for (QChar c : s)
        if (!isDigit(c)) return false;
    return true;
}

// Builds the value from its digits, the number of decimals among them and the sign.
std::optional<Decimal> fromDigits(QString digits, int scale, bool negative) {
    // A negative scale comes from an exponent: "1.5e3" arrives as "15" with scale -2 and becomes
    // "1500".
    if (scale < 0) {
        digits += QString(-scale, QLatin1Char('0'));
        scale = 0;
    }
    int roundUp = 0;
    if (scale > Decimal::kMaxScale) {
        const int cut = scale - Decimal::kMaxScale;
        // More places are cut than there are digits, so the value is under a tenth of the last
        // place kept and becomes 0.
        if (cut > digits.size()) {
            digits.clear();
        } else {
            // The first digit cut off decides alone, as 5 or more there means at least half.
            roundUp = digits.at(digits.size() - cut).digitValue() >= 5 ? 1 : 0;
            digits.chop(cut);
        }
        scale = Decimal::kMaxScale;
    }
    while (digits.size() > 1 && digits.at(0) == QLatin1Char('0')) digits.remove(0, 1);
    // Leading zeros are gone by now, so they do not count. Nineteen digits may still exceed 64
    // bits, which fits tests below once the rounding is added.
    if (digits.size() > 19) return std::nullopt;
    Wide m = 0;
    for (QChar c : digits) m = m * 10 + c.digitValue();
    // Added before the sign is applied, so negative values round away from zero too.
    m += roundUp;
    if (negative) m = -m;
    if (!fits(m)) return std::nullopt;
    return Decimal(static_cast<std::int64_t>(m), scale);
}

QString notAnAmount(const QString& text) {
    return QStringLiteral("Fehler:\r\n\r\n\"") + text + QStringLiteral("\" ist kein gültiger Betrag.");
}

} // namespace

Decimal::Decimal(std::int64_t mantissa, int scale) : m_(mantissa), s_(scale) {
    if (scale < 0 || scale > kMaxScale) throw std::invalid_argument("Decimal: ungültige Nachkommastellen");
}

// Reads the machine form: optional sign, digits with at most one point, optional exponent. ".5"
// and "5." are accepted; a comma or any other rest makes the result empty.
std::optional<Decimal> Decimal::fromString(const QString& text) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) negative = t[i++] == QLatin1Char('-');
    QString digits;
    int decimals = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (isDigit(c)) {
            digits += c;
            if (point) ++decimals;
        } else if (c == QLatin1Char('.') && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.isEmpty()) return std::nullopt;
    int exponent = 0;
    if (i < t.size() && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        bool ok = false;
        exponent = t.mid(i + 1).toInt(&ok);
        // The bound keeps fromDigits from appending huge runs of zeros.
        if (!ok || std::abs(exponent) > 400) return std::nullopt;
        i = t.size();
    }
    if (i != t.size()) return std::nullopt;
    return fromDigits(digits, decimals - exponent, negative);
}

// Reads typed German amounts. A comma marks the decimals and points before it group thousands:
// "1.234,56" is 1234.56. Without a comma a single point is a decimal point, so "1.234" is a little
// over one, while "1.234.567" is grouped.
std::optional<Decimal> Decimal::parseGerman(const QString& text, QString* error) {
    auto fail = [&](const QString& message) -> std::optional<Decimal> {
        if (error) *error = message;
        return std::nullopt;
    };
    QString t = text.trimmed();
    bool negative = false;
    if (!t.isEmpty() && (t[0] == QLatin1Char('-') || t[0] == QLatin1Char('+'))) {
        negative = t[0] == QLatin1Char('-');
        t = t.mid(1).trimmed();
    }
    const int commas = t.count(QLatin1Char(','));
    QString whole, fraction;
    if (commas > 1) return fail(QStringLiteral("In einer Zahl darf max. 1 Komma enthalten sein!"));
    if (commas == 1) {
        whole = t.section(QLatin1Char(','), 0, 0);
        fraction = t.section(QLatin1Char(','), 1);
        if (whole.contains(QLatin1Char('.'))) {
            const QStringList groups = whole.split(QLatin1Char('.'));
            for (int g = 0; g < groups.size(); ++g) {
                const int len = groups[g].size();
                // The first group has one to three digits, each later one exactly three, so
                // "1.23,4" is refused.
                if (!allDigits(groups[g]) || len == 0 || len > 3 || (g > 0 && len != 3)) return fail(notAnAmount(text));
            }
            whole = groups.join(QString());
        }
    } else if (t.count(QLatin1Char('.')) > 1) {
        // "9.999.999" is grouped by thousands; anything else with two points is no number
        const QStringList groups = t.split(QLatin1Char('.'));
        for (int g = 0; g < groups.size(); ++g) {
            const int len = groups[g].size();
            if (!allDigits(groups[g]) || len == 0 || len > 3 || (g > 0 && len != 3))
                return fail(QStringLiteral("In einer Zahl darf max. 1 Komma enthalten sein!"));
        }
        whole = groups.join(QString());
    } else {
        whole = t.section(QLatin1Char('.'), 0, 0);
        fraction = t.section(QLatin1Char('.'), 1);
    }
    // One side may be empty, as in ",50" or "12,", but not both. Too many decimals are refused
    // rather than rounded, so a typed amount is never changed silently.
    if (!allDigits(whole) || !allDigits(fraction) || (whole.isEmpty() && fraction.isEmpty()) ||
        fraction.size() > kMaxScale)
        return fail(notAnAmount(text));
    auto v = fromDigits(whole + fraction, int(fraction.size()), negative);
    if (!v) return fail(notAnAmount(text));
    return v;
}

// Rounds the decimal text and not the binary value: the double nearest 1.005 lies slightly below
// it, yet "1.005" is read as 1005 with 3 decimals and becomes 1.01 at two places.
Decimal Decimal::fromDouble(double value, int scale) {
    if (!std::isfinite(value)) throw std::invalid_argument("Decimal: keine Zahl");
    // the shortest text that reads back as the same double, without the locale machinery
    char buf[64];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    if (ec != std::errc()) throw std::overflow_error("Decimal: Zahl zu groß");
    // the usual case, a plain number of at most 18 digits, read in place
    {
        const char* p = buf;
        const bool negative = *p == '-';
        if (negative) ++p;
        std::int64_t m = 0;
        int digits = 0, decimals = 0;
        bool point = false, plain = true;
        for (; p != end && plain; ++p) {
            if (*p >= '0' && *p <= '9') {
                m = m * 10 + (*p - '0');
                ++digits;
                if (point) ++decimals;
            } else if (*p == '.' && !point) {
                point = true;
            } else {
                plain = false;
            }
        }
        if (plain && digits > 0 && digits <= 18) return Decimal(negative ? -m : m, decimals).rounded(scale);
    }
    // Reached for text with an exponent, such as "1e-07", which the loop above does not take.
    const auto v = fromString(QString::fromLatin1(buf, end - buf));
    if (!v) throw std::overflow_error("Decimal: Zahl zu groß");
    return v->rounded(scale);
}

// NULL and blank text count as 0 at the wanted scale; text that is no number throws, so damaged
// data does not pass as 0.
Decimal Decimal::fromDb(const QVariant& value, int scale) {
    if (value.isNull() || !value.isValid()) return Decimal(0, scale);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(value.toDouble(), scale);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Bool:
        return Decimal(value.toLongLong(), 0).rounded(scale);
    default:
        break;
    }
    // Text is read in the machine form with a point, not as a German amount.
    const QString t = value.toString().trimmed();
    if (t.isEmpty()) return Decimal(0, scale);
    const auto v = fromString(t);
    if (!v) throw std::invalid_argument(("Decimal: keine Zahl: " + t).toStdString());
    return v->rounded(scale);
}

Decimal Decimal::rounded(int places) const {
    if (places < 0 || places > kMaxScale) throw std::invalid_argument("Decimal: ungültige Nachkommastellen");
    // Adding places only appends zeros, but the larger mantissa can leave the 64-bit range, and
    // then narrow throws.
    if (places >= s_) return Decimal(narrow(Wide(m_) * pow10(places - s_)), places);
    return Decimal(narrow(divRoundHalfAway(m_, pow10(s_ - places))), places);
}

Decimal Decimal::truncated(int places) const {
    if (places < 0 || places > kMaxScale) throw std::invalid_argument("Decimal: ungültige Nachkommastellen");
    if (places >= s_) return rounded(places);
    // Cuts toward zero: -1.29 at one place gives -1.2, where rounded gives -1.3.
    return Decimal(narrow(Wide(m_) / pow10(s_ - places)), places);
}

std::int64_t Decimal::wholePart() const { return narrow(Wide(m_) / pow10(s_)); }

QString Decimal::toString() const {
    // digits written backwards into one buffer: lists and letters format amounts by the thousand
    char buf[48];
    char* const end = buf + sizeof buf;
    char* p = end;
    // Negated as unsigned, because the smallest 64-bit value has no positive counterpart in the
    // signed type.
    unsigned long long a = m_ < 0 ? 0ULL - static_cast<unsigned long long>(m_) : static_cast<unsigned long long>(m_);
    int n = 0;
    do {
        // The loop runs until a digit stands before the point: mantissa 5 with scale 2 writes 5,
        // 0, then the point and 0, giving "0.05".
        if (s_ > 0 && n == s_) *--p = '.';
        *--p = char('0' + a % 10);
        a /= 10;
        ++n;
    } while (a != 0 || n <= s_);
    if (m_ < 0) *--p = '-';
    return QString::fromLatin1(p, end - p);
}

QString Decimal::toGerman(int places) const {
    char buf[kGermanChars];
    return QString::fromLatin1(buf, germanChars(buf, places));
}

// Writes at most kGermanChars characters to `out`, without a terminating zero, and returns their
// number. A negative `places` keeps the number's own decimals. Mantissa 1234567 with scale 2 gives
// "12.345,67".
int Decimal::germanChars(char* out, int places) const {
    const Decimal v = places >= 0 ? rounded(places) : *this;
    // written backwards: decimals, comma, the whole part grouped by thousands, sign
    char buf[kGermanChars];
    char* const end = buf + sizeof buf;
    char* p = end;
    unsigned long long a = v.m_ < 0 ? 0ULL - static_cast<unsigned long long>(v.m_) : static_cast<unsigned long long>(v.m_);
    for (int n = 0; n < v.s_; ++n, a /= 10) *--p = char('0' + a % 10);
    if (v.s_ > 0) *--p = ',';
    int whole = 0;
    do {
        // The point goes in only when another digit follows, so 123456 does not start with one.
        if (whole > 0 && whole % 3 == 0) *--p = '.';
        *--p = char('0' + a % 10);
        a /= 10;
        ++whole;
    } while (a != 0);
    if (v.m_ < 0) *--p = '-';
    const int n = int(end - p);
    std::memcpy(out, p, std::size_t(n));
    return n;
}

// Converting the text rounds once, to the nearest double; dividing a converted mantissa by a power
// of ten could round twice.
double Decimal::toDouble() const { return toString().toDouble(); }

// Widened first, since negating the smallest mantissa would overflow; narrow then throws.
Decimal Decimal::operator-() const { return Decimal(narrow(-Wide(m_)), s_); }

Decimal operator+(const Decimal& a, const Decimal& b) {
    const Aligned x = align(a, b);
    return make(x.a + x.b, x.scale);
}

Decimal operator-(const Decimal& a, const Decimal& b) {
    const Aligned x = align(a, b);
    return make(x.a - x.b, x.scale);
}

Decimal operator*(const Decimal& a, const Decimal& b) {
    Wide m = Wide(a.m_) * Wide(b.m_);
    int scale = a.s_ + b.s_;
    // The scales add up, so 1.25 * 0.5 is 625 with scale 3, exactly 0.625. Rounding happens only
    // when the sum exceeds kMaxScale.
    if (scale > Decimal::kMaxScale) {
        m = divRoundHalfAway(m, pow10(scale - Decimal::kMaxScale));
        scale = Decimal::kMaxScale;
    }
    return make(m, scale);
}

Decimal Decimal::divided(const Decimal& divisor, int places) const { return mulDiv(Decimal(1, 0), divisor, places); }

// Multiplies before dividing and rounds once at the end, so no error of an intermediate quotient
// enters. 10.00 * 19 / 119 at two places: shift is 0, 19000 / 119 is 159 with remainder 79,
// rounded up to 160, which is 1.60.
Decimal Decimal::mulDiv(const Decimal& factor, const Decimal& divisor, int places) const {
    if (divisor.m_ == 0) throw std::domain_error("Decimal: Division durch 0");
    if (places < 0 || places > kMaxScale) throw std::invalid_argument("Decimal: ungültige Nachkommastellen");
    // (m_ * f.m_ / 10^(s_ + f.s_)) / (d.m_ / 10^d.s_) at `places` decimals
    const int shift = places + divisor.s_ - s_ - factor.s_;
    Wide num = Wide(m_) * Wide(factor.m_);
    Wide den = Wide(divisor.m_);
    if (shift >= 0)
        num = scaleUp(num, shift);
    else
        den = scaleUp(den, -shift);
    // divRoundHalfAway expects a positive divisor, so the sign moves to the numerator.
    if (den < 0) {
        num = -num;
        den = -den;
    }
    return Decimal(narrow(divRoundHalfAway(num, den)), places);
}

// Compares values, not representations: 1.5 equals 1.50 although toString shows them differently.
bool operator==(const Decimal& a, const Decimal& b) {
    const Aligned x = align(a, b);
    return x.a == x.b;
}

// Aligned as for ==, so the two operators agree on what is equal.
std::strong_ordering operator<=>(const Decimal& a, const Decimal& b) {
    const Aligned x = align(a, b);
    return x.a < x.b ? std::strong_ordering::less : (x.a > x.b ? std::strong_ordering::greater : std::strong_ordering::equal);
}

} // namespace platform
