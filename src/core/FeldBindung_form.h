#pragma once
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/Feldlaenge.h"
#include "core/Record.h"
#include "core/TableDataset.h"

namespace db { class Row; }

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace core {

// What a memo holds as the user typed it (toPlainText() hands a no-break space as a blank).
QString memoText(const QPlainTextEdit* t);

// The fields of a window bound to the columns of one table, in one place. Binding a field sets its limit
// to its column's length in characters (typing and pasting never cut inside a character). When the
// window has filled the fields from a row as read, gelesen() remembers what each field shows then; the
// save takes werte(): a field that shows what it showed at read hands the value as read (exactly, as the
// engine gave it, whatever the widget made of it: a cut, a rounded number, line ends, a blank), any
// other the typed value converted by its column's type (numbers as German numbers, refused naming the
// field when the column cannot hold them as typed).
class FeldBindung {
public:
    explicit FeldBindung(QString tabelle) : tabelle_(std::move(tabelle)) {}
    const QString& tabelle() const { return tabelle_; }

    // A line edit of a text, number or date column; `format` for a date-time shown with its time
    // ("dd.MM.yyyy hh:mm"); `caption` names the field in a refusal (default: feldBeschriftung).
    QLineEdit* zeile(QLineEdit* e, const QString& spalte, const QString& caption = {}, const QString& format = {});
    // The same without a limit, for a window whose save refuses an over-long text by name instead.
    QLineEdit* zeileOhneGrenze(QLineEdit* e, const QString& spalte, const QString& caption = {});
    QPlainTextEdit* memo(QPlainTextEdit* t, const QString& spalte, const QString& caption = {});
    // A tick for a number column: ticked `angehakt`, unticked 0 (NULL, 0 or any other value shows unticked).
    QCheckBox* haken(QCheckBox* c, const QString& spalte, int angehakt = 1);
    // A combo box whose text is the column's value.
    QComboBox* auswahl(QComboBox* c, const QString& spalte);

    // Fills every field from `row` in its plain form (a text as stored, a number in German form, a date
    // "dd.MM.yyyy" or its format) and remembers it as read.
    void fuelle(const GelesenerSatz& g);
    // Remembers what each field shows now as the form of the record read as `g` (the window filled them
    // itself); an empty `g`, a new record: every field hands what it holds.
    void gelesen(const GelesenerSatz& g);
    // Empties every field and forgets the record read.
    void leeren();

    // The values of every bound field for the save; a refusal names the field (FieldRefused::field()
    // is its column).
    std::optional<FieldRefused> werte(Record& rec) const;
    // The columns whose fields show what they showed at read (for a save that converts typed text itself).
    // A column may be bound to more than one field (a window showing it in one field or another by the
    // kind of record): it is as read only while none of them was changed.
    QStringList wieBeimLesen() const;
    // The same, a refusal shown as a warning with the focus on its field; false then.
    bool werteOderMelden(Record& rec) const;
    // The field bound to `spalte` gets the focus, the tab pages holding it brought forward; false when none is.
    bool fokus(const QString& spalte) const;
    QWidget* feld(const QString& spalte) const;
    QList<QWidget*> felder() const;
    const GelesenerSatz& satz() const { return satz_; }

private:
    enum class Art { Zeile, Memo, Haken, Auswahl };
    struct Feld {
        Art art;
        QWidget* w;
        QString spalte, caption, format;
        int angehakt = 1;
        QString gezeigt;   // what the field showed when the row was read
    };
    QString zeigt(const Feld& f) const;
    // Every field bound to `spalte` shows what it showed at read.
    bool unberuehrt(const QString& spalte) const;
    void zeige(const Feld& f, const QVariant& wert) const;
    QVariant getippt(const Feld& f) const;

    QString tabelle_;
    QList<Feld> felder_;
    GelesenerSatz satz_;
};

} // namespace core
