#pragma once
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/Feldlaenge.h"
#include "core/TableDataset.h"

// What a window's field hands its save, widget-free: the typed text converted by its column's type, and
// the rule that a field the user left as it showed at read goes back exactly as read.
namespace core {

// The limit of a field bound to a column, in characters: a text column's length, the German form of a
// decimal column's largest number (zahlBreite); 0 for others.
int feldGrenze(const QString& tabelle, const QString& spalte);

// A number typed as German writes it with points between groups of three digits and no comma ("1.234",
// "1.234.567") without them ("1234"), so it is read as the thousands it is, not as places; other text
// as it stands.
QString tausenderOhnePunkt(const QString& text);

// The typed text of a field bound to column `spalte` of `tabelle`, as its column stores it: a text as
// typed, a number as the German number it is (empty: NULL), a day or a date-time (`format` as shown,
// "dd.MM.yyyy" by default) as typed. Throws FieldRefused naming the field by `caption` (else its
// caption by feldBeschriftung) for a number the column cannot hold as typed (no number, more places than
// its scale, too many digits) or a date that is none.
QVariant getipptAlsSpalte(const QString& tabelle, const QString& spalte, const QString& text, const QString& caption = {},
                          const QString& format = {});

// The value the save hands for a field: the value as read (exactly, as the engine gave it) while the field
// shows what it showed when the row was read (`gezeigtBeimLesen`), else what `neu` makes of the typed text
// (only then: a value left alone is never converted, so never refused). Without a read copy `neu()`.
QVariant wieGezeigt(const GelesenerSatz& g, const QString& spalte, const QString& gezeigtBeimLesen, const QString& gezeigtJetzt,
                    const std::function<QVariant()>& neu);

// A key or code as the save writes it: the value exactly as read stays (a field left alone, see
// wieGelesenLassen), any other is the typed text in its column's one form (`norm`: no blanks at its ends,
// upper case), so a typed change is stored, never taken for the value read.
QVariant getipptInForm(const GelesenerSatz& g, const QString& spalte, const QString& getippt,
                       const std::function<QString(const QString&)>& norm);

// Sets every column of `spalten` (fields that show what they showed at read) in `rec` to its value as read.
void wieGelesenLassen(Record& rec, const GelesenerSatz& g, const QStringList& spalten);

} // namespace core
