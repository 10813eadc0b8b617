#pragma once
#include <QDate>
#include <QString>
#include <optional>

#include "platform/Decimal.h"

// Checks of typed values that the rules of several windows share. Each gives a sentence that names the
// field as the window shows it (`caption`) and says what the field allows; "" means the value passes.
namespace core {

// "Eingabe-Fehler:" and the sentence, the whole warning; "" stays "".
QString eingabeFehler(const QString& satz);

// The days a user may enter: 01.01.1900 to 31.12.2099.
extern const QDate kErstesDatum;
extern const QDate kLetztesDatum;

// "" for a valid day between kErstesDatum and kLetztesDatum; an invalid date passes (the caller decides
// whether the field is required).
QString datumFehler(const QString& caption, const QDate& d);

// A typed date "dd.mm.yyyy": blank text gives no date and no message; text that is no day, or a day
// outside the range above, gives the message.
struct DatumImBereich {
    QDate datum;
    QString fehler;
};
DatumImBereich datumEingabe(const QString& caption, const QString& text);

// Defect classes a user enters: 0 to 6, and 9 (removed for good) where `mitEntfernt`.
QString klassenFehler(int klasse, bool mitEntfernt = false);

// A count, duration, reading or rate that cannot be below zero.
QString negativFehler(const QString& caption);
// Typed text that should be a whole number.
QString keineZahlFehler(const QString& caption, const QString& text);
// A whole number from typed text: blank gives nullopt without a message; other text that is no whole
// number, or a negative one, the message.
struct ZahlEingabe {
    std::optional<int> zahl;
    QString fehler;
};
ZahlEingabe ganzeZahl(const QString& caption, const QString& text);

// An amount as typed in German form: "1.234,56" (points group thousands before a comma), "12,5", "-3";
// a lone point stands for the comma ("12.50"). Never rounded: more than `nachkomma` decimals typed
// ("0,005", "1.500") are refused, not cut. Blank gives nullopt without a message; any other text that is
// no such amount gives the message naming the field.
struct BetragEingabe {
    std::optional<platform::Decimal> betrag;
    QString fehler;
};
BetragEingabe betragEingabe(const QString& caption, const QString& text, int nachkomma = 2);
// "" when `betrag` carries no more than `nachkomma` decimals (trailing zeros aside); else the message.
QString nachkommaFehler(const QString& caption, const platform::Decimal& betrag, int nachkomma = 2);

} // namespace core
