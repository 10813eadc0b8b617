#include "platform/DateText.h"

namespace platform {

namespace {
const QString kFormat = QStringLiteral("dd.MM.yyyy");
}

bool dateDigits(const QDate& d, char* out) {
    int jahr = 0, monat = 0, tag = 0;
    d.getDate(&jahr, &monat, &tag);
    if (!d.isValid() || jahr < 1 || jahr > 9999) return false;
    const auto zwei = [](char* p, int z) { p[0] = char('0' + z / 10), p[1] = char('0' + z % 10); };
    zwei(out, tag), out[2] = '.', zwei(out + 3, monat), out[5] = '.', zwei(out + 6, jahr / 100), zwei(out + 8, jahr % 100);
    return true;
}

// a list shows many dates: written from their digits, QDate's own formatting only for a year it cannot show so
QString dateText(const QDate& d) {
    char buf[10];
    if (dateDigits(d, buf)) return QString::fromLatin1(buf, 10);
    return d.isValid() ? d.toString(kFormat) : QString();
}

QDate dateFromText(const QString& text) { return QDate::fromString(text.trimmed(), kFormat); }

} // namespace platform
