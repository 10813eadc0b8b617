/*
 * Decides whether a text can serve as a single folder entry and words the refusal when it cannot.
 * dateiNameFehler holds the rule and returns the first reason that applies; the other two
 * functions call it, so test and message cannot disagree. Nothing here touches the disk.
 */
#include "platform/DateiName.h"

namespace platform {

QString dateiNameFehler(const QString& name) {
    if (name.isEmpty()) return QStringLiteral("er ist leer");
    if (name == QLatin1String(".") || name == QLatin1String("..")) return QStringLiteral("er verweist auf einen Ordner");
    for (const QChar ch : name) {
        if (ch == QLatin1Char('/') || ch == QLatin1Char('\\'))
            return QStringLiteral("er enthält ein Trennzeichen für Ordner (\"/\" oder \"\\\")");
        if (ch.category() == QChar::Other_Control) return QStringLiteral("er enthält ein Steuerzeichen");
    }
    // The limit counts UTF-8 bytes, not characters: 128 times "ä" is 256 bytes and is refused.
    if (name.toUtf8().size() > kDateiNameMaxBytes)
        return QStringLiteral("er ist länger als %1 Byte").arg(kDateiNameMaxBytes);
    return {};
}

namespace {
// Readable in a message box: a control character as its code, a long name cut.
QString gezeigt(const QString& name) {
    QString s;
    for (const QChar ch : name)
        s += ch.category() == QChar::Other_Control
                 ? QStringLiteral("\\x") + QString::number(ch.unicode(), 16).rightJustified(2, QLatin1Char('0')).toUpper()
                 : QString(ch);
    // The cut comes after the replacement, so a control character shown as "\x0D" takes four of
    // the 80 places.
    return s.size() > 80 ? s.left(80) + QStringLiteral("...") : s;
}
} // namespace

QString dateiNameAbgelehnt(const QString& name, const QString& herkunft) {
    return QStringLiteral("Der Dateiname \"%1\" aus %2 ist kein einfacher Dateiname: %3. Es wurde keine Datei angelegt oder geöffnet.")
        .arg(gezeigt(name), herkunft, dateiNameFehler(name));
}

bool pruefeDateiName(const QString& name, const QString& herkunft, QString* fehler, const QString& vorspann) {
    if (dateiNameFehler(name).isEmpty()) return true;
    // `fehler` is written only on refusal; on success it keeps its old text.
    if (fehler) *fehler = vorspann + dateiNameAbgelehnt(name, herkunft);
    return false;
}

} // namespace platform
