#pragma once
#include <QDate>
#include <QString>
#include <QTime>

// Dates and times as German users type them.
namespace core {

// What a typed date gives: nothing (an empty field), a date, or a refusal with its message.
struct DatumEingabe {
    bool leer = false;
    QDate datum;
    QString fehler;   // set when refused
    bool gueltig() const { return fehler.isEmpty(); }
};
// "01.06.2025", "1.6.25", "1.6." (this year), "010625", "01062025" and "0106" (this year) are all
// read; a two-digit year lies at most 50 years ahead of `heute`.
DatumEingabe liesDatum(const QString& text, const QDate& heute = QDate::currentDate());

struct ZeitEingabe {
    bool leer = false;
    QTime zeit;
    QString fehler;
    bool gueltig() const { return fehler.isEmpty(); }
};
// "8", "800", "0800", "8:00", "8.00" and "08:00" are all 08:00.
ZeitEingabe liesZeit(const QString& text);

// Whether a date field shows stored day `d` as none: no day, or 01.01.1900 and earlier, which older rows
// hold for "no date" (a last inspection not yet made). The date field and the saves share it.
bool zeigtKeinenTag(const QDate& d);

// A time as fields show it: "08:00", "" for none.
QString uhrzeitText(const QTime& t);

} // namespace core
