#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace db { class Row; }
namespace platform { class Decimal; }

namespace report {

// How a field's value is printed. Auto prints dates and date-times in German form and anything else as text.
enum class Format {
    Auto,
    Text,
    Date,       // "05.03.2024"
    DateTime,   // "05.03.2024 14:07"
    Time,       // "14:07"
    Integer,    // "1234"
    Amount,     // "1.234,50": always two decimals
    Number      // German separators with the element's decimals: "1.234,5"
};

QString germanDate(const QDate& d);            // "" for an invalid date
QString germanDateTime(const QDateTime& dt);   // "dd.MM.yyyy hh:mm"
QString germanAmount(const platform::Decimal& amount);   // "1.234,50"

// A value as printed; null prints as "". `decimals` applies to Format::Number.
QString formatValue(const QVariant& v, Format format, int decimals = 2);
// The field of a row as printed.
QString formatField(const db::Row& row, const QString& field, Format format, int decimals = 2);

// Places a value of the format keeps when summed (2 for amounts, `decimals` for numbers, 0 else).
int sumScale(Format format, int decimals);

} // namespace report
