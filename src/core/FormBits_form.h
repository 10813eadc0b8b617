#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <tuple>
#include <utility>

#include "core/EditState.h"
#include "core/WriteResult.h"

namespace db { class Row; }

class QCheckBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QObject;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Widget pieces the forms build alike: buttons, edits, fields, the navigator and the status panel.
namespace core {

QPushButton* knopf(const QString& name, const QString& text, const QString& hint = {});
QCheckBox* box(const QString& name, const QString& text);
QLabel* label(const QString& text, const QString& name = {});
// `maxLength` counts characters, as the columns do (grenzeZeichen).
QLineEdit* edit(const QString& name, int maxLength = 0);
// Holds `e` to `max` characters (0: no limit): typing or a paste never cuts inside a character that takes
// two UTF-16 units. A validator `e` has keeps judging first.
void grenzeZeichen(QLineEdit* e, int max);
// A widget that comes and goes keeps its room, so nothing beside or below it moves under the cursor.
void platzHalten(QWidget* w);
// Typed letters turn upper case as they are typed; the cursor stays where the user types.
void grossschreibung(QLineEdit* e);
// An edit for a column of `tabelle`, as long as the column allows.
QLineEdit* spaltenFeld(const QString& tabelle, const QString& column, const QString& objectName = {});
// Caption in column `col`, the widget beside it over `span` columns.
void addFeld(QGridLayout* g, int row, int col, QWidget* caption, QWidget* w, int span = 1);
void addFeld(QGridLayout* g, int row, int col, const QString& caption, QWidget* w, int span = 1);

// Read-only edits get this grey background.
QString nurLesenStil(int grau);
// Makes a line or text edit read-only or editable and lets the style sheet show it at once (a style
// sheet keyed on the property is not re-read when the property changes).
void nurLesen(QWidget* w, bool ja);
// At least `zeichen` average characters wide.
void zeichenBreit(QWidget* w, int zeichen);
// Keeps a window with its frame (title bar, borders) inside the free area of its screen: a window given
// that whole area as its inside reaches below the screen by the height of its title bar.
void rahmenEinpassen(QWidget* fenster);
// Cuts a remark to `max` characters while it is typed, never inside a character.
void begrenzeText(QPlainTextEdit* t, int max);

// The main navigator of the contact and staff forms: the actions and the four moves.
struct Navigator {
    QWidget* leiste = nullptr;
    QPushButton *schliessen = nullptr, *suchen = nullptr, *anlegen = nullptr, *aendern = nullptr, *speichern = nullptr,
                *abbruch = nullptr, *erster = nullptr, *zurueck = nullptr, *vor = nullptr, *letzter = nullptr;
    QList<QPushButton*> moves() const { return {erster, zurueck, vor, letzter}; }
};
struct NavAktionen {
    std::function<void()> schliessen, suchen, anlegen, aendern, speichern, abbruch;
    std::function<void(Richtung)> bewegen;
};
// Buttons connected to `a` for the lifetime of `ctx`; `extra` buttons follow the moves.
Navigator baueNavigator(QObject* ctx, const QString& name, const NavAktionen& a, const QList<QPushButton*>& extra = {});

// The status panel: "Info" grey-beige, "Aend" yellow with blue text, "Neu" blue with white text,
// "LOE" red.
void zeigeModus(QLabel* status, Modus m);
// The status panel "Info" (PVStatus) at the end of a navigator row.
QLabel* statusFeld(QHBoxLayout* nav);
// Typing into any of `edits` (line and text edits, check and combo boxes; others are skipped) sets the
// change flag of `state`, which must outlive them. Line edits count typing only; for the others nothing
// is marked while `laden` answers true (the program fills them).
void meldeAenderungen(EditState& state, const QList<QWidget*>& edits, const std::function<bool()>& laden = {});

// A failed write as the error box shows it: "Fehler:" and the database's message.
void zeigeSchreibFehler(const WriteResult& r);

// Puts the focus on the edit of `spalte`; false when none of `felder` shows it.
bool fokusAufSpalte(const QList<std::pair<QString, QLineEdit*>>& felder, const QString& spalte);

// Fills each edit from its column; columns in `datumSpalten` show as "dd.mm.yyyy".
void fuelleFelder(const QList<std::pair<QString, QLineEdit*>>& felder, const db::Row& row, const QStringList& datumSpalten = {});

// The first letter of a window argument, ' ' for none.
QChar ersterBuchstabe(const QVariant& v);
// A stamp column as date and time in `format`; a text that is no date-time shows as stored.
QString zeitText(const db::Row& row, const QString& col, const QString& format);

// The stamp labels of a detail page: "erstellt:", "geändert:" and "gelöscht:" in three rows of `g` from
// `row`, each label named as given.
std::tuple<QLabel*, QLabel*, QLabel*> stempelLabels(QGridLayout* g, int row, const QString& erst, const QString& aend,
                                                   const QString& loe);
// The page "TSDetail" of the finding and task editors: its grid `g` with the stamp labels lblErst, lblAend
// and lblLoe in the first three rows.
QWidget* stempelSeite(QGridLayout*& g, QLabel*& erst, QLabel*& aend, QLabel*& loe);
// Each stamp as "dd.MM.yyyy hh:mm", the separator and the user's sign (ErstDat/ErstKenn, AendDat/AendKenn,
// LoeDat/LoeKenn); the creation stamp has its own separator.
void zeigeStempel(QLabel* erst, QLabel* aend, QLabel* loe, const db::Row& row, const QString& trennerErst,
                  const QString& trenner);

} // namespace core
