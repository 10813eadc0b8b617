/*
 * Turns the text typed into a field into the value its column stores, and decides when the value
 * as read is kept instead. getipptAlsSpalte() picks the conversion by column type and throws
 * FieldRefused when the text doesn't fit. wieGezeigt() stands before such a conversion and runs it
 * only for a changed field or one without a value read. The functions keep no state between calls;
 * the record read is passed in by the caller.
 */
#include "core/FeldWert.h"

#include "core/DatumZeit.h"
#include "core/Eingabe.h"
#include "core/Feldlaenge.h"
#include "core/Vako_Tables.h"
#include "db/Schema.h"

#include <QRegularExpression>

namespace core {

int feldGrenze(const QString& tabelle, const QString& spalte) {
    const int text = feldBreite(tabelle, spalte);
    return text > 0 ? text : zahlBreite(tabelle, spalte);
}

// "1.234.567" becomes "1234567", while "1.23" (no group of three), "1234.567" (four leading
// digits) and "1.234,50" (a comma) stay as they are.
QString tausenderOhnePunkt(const QString& text) {
    // a point followed by groups of three digits and no comma: thousands, as German writes them
    static const QRegularExpression tausender(QStringLiteral("^\\s*[-+]?\\d{1,3}(\\.\\d{3})+\\s*$"));
    return tausender.match(text).hasMatch() ? QString(text).remove(QLatin1Char('.')) : text;
}

namespace {
const db::ColumnDef* feldSpalte(const QString& tabelle, const QString& spalte) {
    const db::TableDef* t = vakoTable(tabelle.section(QLatin1Char('.'), -1));
    return t ? t->column(spalte) : nullptr;
}

// The caller's caption wins, then the column's own caption, then the bare column name, so a
// message can still name the field.
QString feldNameFuer(const QString& tabelle, const QString& spalte, const QString& caption) {
    if (!caption.isEmpty()) return caption;
    const QString b = feldBeschriftung(tabelle, spalte);
    return b.isEmpty() ? spalte : b;
}

FieldRefused feldAbgelehnt(const QString& text, const QString& spalte) {
    return FieldRefused(QStringLiteral("ACHTUNG\r\n\r\n") + text + QStringLiteral("\r\nDer Datensatz wurde nicht gespeichert."), spalte);
}

QVariant getipptZahl(const QString& tabelle, const QString& spalte, const db::ColumnDef& c, const QString& text, const QString& name) {
    const bool dezimal = c.type == db::ColumnType::Decimal;
    // Empty input becomes a null that still carries the column's type, text for decimals and int
    // for the rest.
    if (text.trimmed().isEmpty()) return QVariant(QMetaType(dezimal ? QMetaType::QString : QMetaType::Int));
    // read as typed, never rounded: more places than the column keeps are refused
    const BetragEingabe z = betragEingabe(name, tausenderOhnePunkt(text), dezimal ? c.scale : 0);
    if (!z.betrag) throw feldAbgelehnt(z.fehler, spalte);
    // Whole numbers are held in 64 bits until the range check has passed; narrowing to int first
    // could turn a number that is too large into one that seems to fit.
    const QVariant wert = dezimal ? z.betrag->toVariant() : QVariant(z.betrag->toString().toLongLong());
    if (wertPasstNicht(tabelle, Record{{spalte, wert}})) throw FieldRefused(zuGrossMeldung(name, dezimal ? zahlStellen(tabelle, spalte) : 9), spalte);
    return dezimal ? wert : QVariant(wert.toInt());
}

QVariant getipptZeit(const db::ColumnDef& c, const QString& text, const QString& format, const QString& spalte, const QString& name) {
    const QString t = text.trimmed();
    const bool mitZeit = c.type == db::ColumnType::DateTime;
    if (t.isEmpty()) return QVariant(QMetaType(mitZeit ? QMetaType::QDateTime : QMetaType::QDate));
    // A format with an hour must match exactly, and a mismatch is refused without trying
    // liesDatum(). A date column drops the time; a date-time column given only a day gets 00:00.
    if (format.contains(QLatin1Char('h'))) {
        const QDateTime d = QDateTime::fromString(t, format);
        if (d.isValid()) return mitZeit ? QVariant(d) : QVariant(d.date());
    } else if (const DatumEingabe d = liesDatum(t); d.gueltig() && d.datum.isValid()) {
        return mitZeit ? QVariant(QDateTime(d.datum, QTime(0, 0))) : QVariant(d.datum);
    }
    throw feldAbgelehnt(QStringLiteral("Im Feld \"%1\" steht kein gültiges Datum: >%2<.").arg(name, t), spalte);
}
} // namespace

QVariant getipptAlsSpalte(const QString& tabelle, const QString& spalte, const QString& text, const QString& caption,
                          const QString& format) {
    const db::ColumnDef* c = feldSpalte(tabelle, spalte);
    // A column without a definition takes the text unconverted and unchecked.
    if (!c) return text;
    switch (c->type) {
    case db::ColumnType::Decimal:
    case db::ColumnType::Integer:
    case db::ColumnType::Bit: return getipptZahl(tabelle, spalte, *c, text, feldNameFuer(tabelle, spalte, caption));
    case db::ColumnType::Date:
    case db::ColumnType::DateTime: return getipptZeit(*c, text, format, spalte, feldNameFuer(tabelle, spalte, caption));
    default: return text;
    }
}

QVariant wieGezeigt(const GelesenerSatz& g, const QString& spalte, const QString& gezeigtBeimLesen, const QString& gezeigtJetzt,
                    const std::function<QVariant()>& neu) {
    // A record read without this column has nothing to give back, so the typed value is used even
    // if the display never changed.
    if (gezeigtJetzt != gezeigtBeimLesen || !g.werte.has(spalte)) return neu();
    return wieGelesen(g, spalte, QVariant(), [](const QVariant&) { return true; });
}

QVariant getipptInForm(const GelesenerSatz& g, const QString& spalte, const QString& getippt,
                       const std::function<QString(const QString&)>& norm) {
    // Compares with the stored text, not a displayed one: with "AB" read, a typed "ab" counts as
    // changed and passes through norm.
    return wieGezeigt(g, spalte, g.werte.str(spalte), getippt, [&] { return QVariant(norm(getippt)); });
}

void wieGelesenLassen(Record& rec, const GelesenerSatz& g, const QStringList& spalten) {
    // Replaces only columns already present in rec, so a listed column the save left out is not
    // added.
    for (const QString& f : spalten)
        if (rec.has(f)) rec.set(f, wieGelesen(g, f, rec.value(f), [](const QVariant&) { return true; }));
}

} // namespace core
