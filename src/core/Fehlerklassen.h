#pragma once
#include <QColor>
#include <QString>
#include <QStringList>

// The defect classes 0 to 9 as windows and reports show them: colours, texts and the traffic light, held
// once so that a list, the finding editor and a printed report never disagree.
namespace core {

// The traffic light of a class: 1-2 green, 3-4 yellow, 5-6 red, every other class neutral.
enum class Ampel { Neutral = 0, Gruen = 1, Gelb = 2, Rot = 3 };
Ampel ampel(int klasse);

// Text colour of a list row by its class; invalid (the list's own colour) outside 1 to 6.
QColor klassenFarbe(int klasse);
// Colour of the traffic light as a window and a report draw it.
QColor ampelFarbe(Ampel a);
// Background of the class number in a printed list: green 1-2, yellow 3-4, red 5-6, invalid otherwise.
QColor klassenHintergrund(int klasse);
// What the finding editor's traffic light says.
QString ampelText(Ampel a);

// The class panel of the finding editor, classes 0 to 6: field colour ("#RRGGBB") and caption.
QString klassenFeldFarbe(int klasse);
QString klassenFeldText(int klasse);
// Slice and cell colour of the class in the status statistics, classes 0 to 6 (class 0's for any other).
QColor klassenStatistikFarbe(int klasse);

// The class as a report prints it beside its number: "o.B." ... "SOFORT", "ungeprüft" for every other class.
QString klassenBerichtText(int klasse);
// The legend "Erklärung Status:" at the end of an inspection report, classes 0 to 6.
QStringList klassenLegende();

} // namespace core
