/*
 * Turns typed text into a date or a time and decides how stored values are shown. Both readers
 * trim the text, answer empty input first, pick out the parts by pattern and check the result
 * last, so a caller gets either empty, a value or a message. Nothing is kept between calls apart
 * from the compiled patterns.
 */
#include "core/DatumZeit.h"

#include <QRegularExpression>

namespace core {

namespace {

// Two digits are placed in 2000 to 2099 and moved back a century when more than 50 years ahead:
// with heute in 2025, 75 gives 2075 and 76 gives 1976. Other lengths are taken as written.
int jahrAus(const QString& j, const QDate& heute) {
    const int y = j.toInt();
    if (j.size() != 2) return y;
    const int voll = 2000 + y;
    return voll > heute.year() + 50 ? voll - 100 : voll;
}

DatumEingabe datumAbgelehnt(const QString& text) {
    DatumEingabe e;
    e.fehler = QStringLiteral("\"%1\" ist kein gültiges Datum. Bitte als TT.MM.JJJJ eingeben, z. B. 01.06.2025.")
                   .arg(text.trimmed());
    return e;
}

} // namespace

DatumEingabe liesDatum(const QString& text, const QDate& heute) {
    const QString t = text.trimmed();
    if (t.isEmpty()) {
        DatumEingabe e;
        e.leer = true;
        return e;
    }
    QString tag, monat, jahr;
    static const QRegularExpression ziffern(QStringLiteral("^\\d+$"));
    static const QRegularExpression getrennt(
        QStringLiteral("^(\\d{1,2})[./,-](\\d{1,2})(?:[./,-](\\d{2}|\\d{4})?)?$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    if (ziffern.match(t).hasMatch()) {
        // The parts are cut by position: 010625 gives 01, 06 and 25, while 0106 leaves the year
        // empty. Five or seven digits would be ambiguous.
        if (t.size() != 4 && t.size() != 6 && t.size() != 8) return datumAbgelehnt(t);
        tag = t.mid(0, 2);
        monat = t.mid(2, 2);
        jahr = t.mid(4);
    } else if (const auto m = iso.match(t); m.hasMatch()) {
        jahr = m.captured(1);
        monat = m.captured(2);
        tag = m.captured(3);
    } else if (const auto m = getrennt.match(t); m.hasMatch()) {
        tag = m.captured(1);
        monat = m.captured(2);
        jahr = m.captured(3);
    } else {
        return datumAbgelehnt(t);
    }
    const int y = jahr.isEmpty() ? heute.year() : jahrAus(jahr, heute);
    const QDate d(y, monat.toInt(), tag.toInt());
    // QDate rejects days the month lacks, so 29.02. typed without a year passes only in a leap
    // year.
    if (!d.isValid() || y < 1900 || y > 2999) return datumAbgelehnt(t);
    DatumEingabe e;
    e.datum = d;
    return e;
}

ZeitEingabe liesZeit(const QString& text) {
    QString t = text.trimmed();
    t.remove(QLatin1Char('_'));   // what is left of an old "__:__" mask
    ZeitEingabe e;
    if (t.isEmpty() || t == QLatin1String(":")) {
        e.leer = true;
        return e;
    }
    static const QRegularExpression ziffern(QStringLiteral("^\\d{1,4}$"));
    static const QRegularExpression getrennt(QStringLiteral("^(\\d{1,2})[:.,](\\d{2})$"));
    // -1 survives when neither pattern matches, so the range check below refuses that text too.
    int h = -1, m = -1;
    if (ziffern.match(t).hasMatch()) {
        // Up to two digits are hours alone; otherwise the last two are minutes, so 800 gives 8 and
        // 00.
        const int stellen = t.size() <= 2 ? 0 : 2;
        h = t.left(t.size() - stellen).toInt();
        m = stellen ? t.right(2).toInt() : 0;
    } else if (const auto g = getrennt.match(t); g.hasMatch()) {
        h = g.captured(1).toInt();
        m = g.captured(2).toInt();
    }
    if (h < 0 || h > 23 || m < 0 || m > 59) {
        e.fehler = QStringLiteral("\"%1\" ist keine gültige Uhrzeit. Bitte als HH:MM eingeben, z. B. 08:00.").arg(t);
        return e;
    }
    e.zeit = QTime(h, m);
    return e;
}

QString uhrzeitText(const QTime& t) { return t.isValid() ? t.toString(QStringLiteral("hh:mm")) : QString(); }

bool zeigtKeinenTag(const QDate& d) { return !d.isValid() || d <= QDate(1900, 1, 1); }

} // namespace core
