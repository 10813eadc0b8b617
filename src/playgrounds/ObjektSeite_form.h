#pragma once
#include <QWidget>
#include <functional>
#include <optional>

#include "core/EditState.h"
#include "core/FormBits_form.h"

class QComboBox;
class QHBoxLayout;
class QLabel;
class QTableView;

namespace core { class DatumFeld; class GridModel; }
namespace db { class Row; }

#include "playgrounds/ObjektBezug.h"

// A page of the object form's tab control that lists or edits rows hanging on the record shown
// (intervals, findings, tasks, ...). The form calls zeige() when the page becomes active and whenever
// another record is shown while it is active; it asks geaendert() before anything would discard input.
namespace playgrounds {

class ObjektSeite : public QWidget {
public:
    using QWidget::QWidget;
    virtual void zeige(const ObjektBezug& bezug) = 0;
    // Input typed on the page that is not saved yet.
    virtual bool geaendert() const { return false; }
    // Saves pending input (the form asks first); false: refused or failed, the page showed why.
    virtual bool speichereOffenes() { return true; }
    // Throws pending input away.
    virtual void verwirf() {}
    // The question before the form leaves the page with unsaved input ("Ja" goes back to save it).
    virtual QString verlassenFrage(const QString& titel) const {
        return QStringLiteral("ACHTUNG:\r\n\r\nEs wurden Eingaben auf der Seite \"") + titel +
               QStringLiteral("\" gemacht!\r\nSollen diese Eingaben GESPEICHERT werden?");
    }

    // Set by the form: a page changed something the record's lists or icons show (a finding's class,
    // an interval's hint), so the form reads the record and its list row again.
    std::function<void()> satzGeaendert;
};

// A page that edits rows of its own in one edit state: its unsaved input is what the state holds,
// and saving it before leaving is the page's own save.
class ZeilenSeite : public ObjektSeite {
public:
    ZeilenSeite(const core::Bearbeitungsrechte& rechte, QWidget* parent) : ObjektSeite(parent), state_(rechte) {}
    bool geaendert() const override { return state_.bearbeitet() && state_.geaendert(); }
    bool speichereOffenes() override { return !state_.bearbeitet() || speichern(); }
    QChar modusBuchstabe() const { return state_.buchstabe(); }
    // false: refused or failed, the page showed why
    virtual bool speichern() = 0;

protected:
    // The navigator's commands; "Abbruch" throws the input away unless the page asks first.
    virtual void anlegen() = 0;
    virtual void aendern() = 0;
    virtual void loeschen() = 0;
    virtual void abbrechen() { verwirf(); }

    // The page's own navigator (see baueSeitenNavigator) wired to the commands above.
    void baueNavigator(const QString& name, const QString& praefix, QPushButton*& loeschKnopf,
                       const QString& abbruch = QStringLiteral("_cancel"));
    // "NEU", "Ändern" and "Abbruch" as every page allows them; `schreibt`: the page may write at all.
    void setzeGrundBefehle(bool schreibt, bool zeilen);

    core::EditState state_;
    core::Navigator nav_;
};

// The head row of a page: its navigator and, at the right, the status panel named `statusName`.
QHBoxLayout* seitenKopf(const core::Navigator& nav, QLabel*& status, const QString& statusName, int breite = 120);

// The row of `modell` the view stands on, if any.
std::optional<db::Row> aktuelleZeile(const QTableView* view, const core::GridModel* modell);
// Reads row `lfdNr` of `tabelle` as a page opens it for a change (gelesenerEintrag) into `gelesen`; false,
// with `lesefehler` shown, when it cannot be read.
bool liesZumAendern(core::TDataModule01& dm, const QString& tabelle, int lfdNr, const QString& name, const QString& lesefehler,
                    core::GelesenerSatz& gelesen);

// Puts the view on the row whose `spalte` holds `wert` (none when `wert` <= 0), else on the first row,
// or the last with `amEnde`.
void stelleAuf(QTableView* view, const core::GridModel* modell, const QString& spalte, int wert, bool amEnde = false);

// A date field that always holds a date (the bounds of a period).
core::DatumFeld* datumsFeld(const char* name);

// Shows `text` in an editable pick list without choosing one of its entries.
void setzeText(QComboBox* box, const QString& text);

// The navigator of a page's own rows: "NEU", "Ändern", "Speichern", "Löschen" and "Abbruch", named
// <praefix>_Neu, _Aend, _Post, _Del and <praefix><abbruch>, apart from the form's own commands; the
// general navigator's other buttons stay hidden. `loeschen` receives the delete button.
struct SeitenAktionen {
    std::function<void()> anlegen, aendern, speichern, loeschen, abbruch;
};
core::Navigator baueSeitenNavigator(QObject* ctx, const QString& name, const QString& praefix, const SeitenAktionen& a,
                                    QPushButton*& loeschen, const QString& abbruch = QStringLiteral("_cancel"));

} // namespace playgrounds
