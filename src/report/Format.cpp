/*
 * Turns database values into the German text a report prints. A field is looked up in its row and
 * handed on as a variant; null ends there as an empty string, and the chosen format then picks the
 * date, time or decimal conversion. Sums take their number of places from here too.
 */
#include "report/Format.h"

#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/Decimal.h"

#include <QTime>
#include <stdexcept>

namespace report {

QString germanDate(const QDate& d) {
    return platform::dateText(d);
}

QString germanDateTime(const QDateTime& dt) {
    return dt.isValid() ? dt.toString(QStringLiteral("dd.MM.yyyy hh:mm")) : QString();
}

QString germanAmount(const platform::Decimal& amount) { return amount.toGerman(2); }

namespace {

QTime timeOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QTime) return v.toTime();
    const QString s = v.toString().trimmed();
    // Longer text such as "2024-03-05 08:30:00" carries a date, so it skips this parse and has its
    // time taken from the full date-time below.
    if (s.size() <= 8) {   // a bare time such as "08:30" or "08:30:00"
        const QTime t = QTime::fromString(s, Qt::ISODate);
        if (t.isValid()) return t;
    }
    return db::dateTimeOf(v).time();
}

// A number in German form; text that is no number prints unchanged rather than as a wrong zero.
QString germanNumber(const QVariant& v, int places) {
    try {
        return platform::Decimal::fromDb(v, places).toGerman(places);
    } catch (const std::exception&) {
        return v.toString();
    }
}

} // namespace

QString formatField(const db::Row& row, const QString& field, Format format, int decimals) {
    return formatValue(row.value(field), format, decimals);
}

QString formatValue(const QVariant& v, Format format, int decimals) {
    if (v.isNull()) return {};
    switch (format) {
    case Format::Auto:
        // Auto goes by the variant's stored type, so a date held as a string prints as it stands.
        if (v.typeId() == QMetaType::QDate) return germanDate(v.toDate());
        if (v.typeId() == QMetaType::QDateTime) return germanDateTime(v.toDateTime());
        return v.toString();
    case Format::Text: return v.toString();
    case Format::Date: return germanDate(db::dateOf(v));
    case Format::DateTime: return germanDateTime(db::dateTimeOf(v));
    case Format::Time: {
        const QTime t = timeOf(v);
        return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString();
    }
    // Takes out the thousands dots: 1234 comes back as "1.234" and prints as "1234".
    case Format::Integer: return germanNumber(v, 0).remove(QLatin1Char('.'));
    case Format::Amount: return germanNumber(v, 2);
    case Format::Number: return germanNumber(v, decimals);
    }
    return v.toString();
}

// The 2 and 0 match the places formatValue passes for Amount and Integer; change them together.
int sumScale(Format format, int decimals) {
    if (format == Format::Amount) return 2;
    if (format == Format::Number) return decimals;
    return 0;
}

} // namespace report
