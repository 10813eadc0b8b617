/*
 * Checks what was typed into a form field and words the German message when it is refused. The
 * readers for dates, whole numbers and amounts trim the text, treat empty input as neither value
 * nor error, then parse it and check the limits. The other checks take values that are already
 * parsed and return an empty string when there is no objection. eingabeFehler puts the common
 * heading on top.
 */
#include "core/Eingabe.h"

#include "platform/DateText.h"

namespace core {

const QDate kErstesDatum(1900, 1, 1);
const QDate kLetztesDatum(2099, 12, 31);

// Empty stays empty, so a check's result can be passed through without testing it first.
QString eingabeFehler(const QString& satz) { return satz.isEmpty() ? satz : QStringLiteral("Eingabe-Fehler:\r\n\r\n") + satz; }

// An invalid date counts as no date and passes; both limit days are allowed.
QString datumFehler(const QString& caption, const QDate& d) {
    if (!d.isValid() || (d >= kErstesDatum && d <= kLetztesDatum)) return {};
    return QStringLiteral("Das Datum im Feld \"%1\" (%2) liegt außerhalb des erlaubten Bereichs.\r\nErlaubt sind Tage vom %3 bis %4.")
                         .arg(caption, platform::dateText(d), platform::dateText(kErstesDatum), platform::dateText(kLetztesDatum));
}

DatumImBereich datumEingabe(const QString& caption, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("..") || t == QLatin1String("  .  .    ")) return {};
    const QDate d = platform::dateFromText(t);
    if (!d.isValid())
        return {{}, QStringLiteral(">%1< im Feld \"%2\" ist kein gültiges Datum.\r\nBitte als TT.MM.JJJJ eingeben.").arg(t, caption)};
    // A date outside the range is returned together with its message, so the message decides, not
    // the date's validity.
    return {d, datumFehler(caption, d)};
}

// 7 and 8 are refused in either case; 9 passes only with mitEntfernt.
QString klassenFehler(int klasse, bool mitEntfernt) {
    if ((klasse >= 0 && klasse <= 6) || (mitEntfernt && klasse == 9)) return {};
    return QStringLiteral("Die Fehlerklasse %1 gibt es nicht.\r\nErlaubt sind die Klassen 0 bis 6%2.")
                         .arg(klasse)
                         .arg(mitEntfernt ? QStringLiteral(" und 9 (entfernt)") : QString());
}

QString negativFehler(const QString& caption) {
    return QStringLiteral("Der Wert im Feld \"%1\" darf nicht negativ sein.").arg(caption);
}

QString keineZahlFehler(const QString& caption, const QString& text) {
    return QStringLiteral(">%1< im Feld \"%2\" ist keine gültige ganze Zahl.").arg(text.trimmed(), caption);
}

ZahlEingabe ganzeZahl(const QString& caption, const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    bool ok = false;
    // toInt also fails on grouping points and on values beyond int, so 1.000 and 3000000000 are
    // reported as no whole number.
    const int n = t.toInt(&ok);
    if (!ok) return {std::nullopt, keineZahlFehler(caption, t)};
    if (n < 0) return {std::nullopt, negativFehler(caption)};
    return {n, {}};
}

namespace {
QString zuVieleStellen(const QString& caption, const QString& text, int nachkomma) {
    return QStringLiteral(">%1< im Feld \"%2\" hat mehr als %3 Stellen nach dem Komma.\r\n"
                          "Bitte geben Sie den Betrag genau ein (Tausenderpunkte nur vor einem Komma, z. B. 1.234,00).")
        .arg(text, caption)
        .arg(nachkomma);
}
} // namespace

// The number of typed decimals counts, not the value: with nachkomma 2, both 12,345 and 12,500 are
// refused.
BetragEingabe betragEingabe(const QString& caption, const QString& text, int nachkomma) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    if (t.count(QLatin1Char(',')) > 1)
        return {std::nullopt, QStringLiteral(">%1< im Feld \"%2\" ist kein gültiger Betrag: es ist nur ein Komma zulässig.").arg(t, caption)};
    const auto d = platform::Decimal::parseGerman(t);
    if (!d) return {std::nullopt, QStringLiteral(">%1< im Feld \"%2\" ist kein gültiger Betrag.").arg(t, caption)};
    // the parser keeps every decimal typed, so its scale is what the user typed
    if (d->scale() > nachkomma) return {std::nullopt, zuVieleStellen(caption, t, nachkomma)};
    return {d, {}};
}

QString nachkommaFehler(const QString& caption, const platform::Decimal& betrag, int nachkomma) {
    // A larger scale alone is no objection here: the amount passes when rounding leaves it equal.
    // At two places 12,345 changes and is refused.
    if (betrag.scale() <= nachkomma || betrag.rounded(nachkomma) == betrag) return {};
    return zuVieleStellen(caption, betrag.toGerman(), nachkomma);
}

} // namespace core
