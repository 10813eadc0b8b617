#pragma once
#include <QChar>
#include <QString>
#include <map>

// The edit state of a form: browse, change, new or delete, the change flag that typing sets, and the
// rights that allow each move. No widgets here; EditState_form binds it to a status panel and edits.
namespace core {

struct TDataModule01;

// 'B' browse ("Info"), 'E' change ("Aend"), 'I' new ("Neu"), 'D' delete ("LOE").
enum class Modus { Info, Aendern, Neu, Loeschen };
QChar modusBuchstabe(Modus m);
Modus modusAus(QChar buchstabe);   // 'N' counts as new too; anything unknown is browse

// The four moves of a navigator.
enum class Richtung { Erster, Zurueck, Vor, Letzter };

// What a user may do in the area of the last right check.
struct Bearbeitungsrechte {
    bool voll = false;      // GlZ1: full access
    bool aendern = false;   // GlZ3
    bool anlegen = false;   // GlZ4
    bool loeschen = false;  // GlZ5; no right check grants it, so deleting needs full access
    static Bearbeitungsrechte aus(const TDataModule01& dm);
    static Bearbeitungsrechte alle() { return {true, true, true, true}; }
};

// Text and colours of the status panel (CSS colour names or rgb()).
struct ModusAnzeige {
    QString text, hintergrund, schrift;
    bool operator==(const ModusAnzeige&) const = default;
};
ModusAnzeige modusAnzeige(Modus m);

class EditState {
public:
    // `immerOffen`: the input stays open for a new row while the form browses (the record card's entry
    // line), so typing counts in every mode.
    explicit EditState(Bearbeitungsrechte rechte = Bearbeitungsrechte::alle(), bool immerOffen = false)
        : rechte_(rechte), immerOffen_(immerOffen) {}

    Modus modus() const { return modus_; }
    QChar buchstabe() const { return modusBuchstabe(modus_); }
    bool bearbeitet() const { return modus_ != Modus::Info; }
    bool geaendert() const { return geaendert_; }
    const Bearbeitungsrechte& rechte() const { return rechte_; }
    ModusAnzeige anzeige() const { return modusAnzeige(modus_); }

    // Change, new and delete start from browse, delete also from change, each only with its right;
    // back to browse is always allowed. Staying in the same mode is no move.
    bool erlaubt(Modus ziel) const { return erlaubt(ziel, rechte_); }
    // Moves to `ziel` when allowed; false leaves everything as it was. The change flag stays: only a
    // save, a discard or a fresh fill clears it. `rechtVomAufrufer`: the opener checked the right itself
    // (a window opened to create a row, a search's "Neu"), so only the moves themselves are checked.
    bool wechsle(Modus ziel, bool rechtVomAufrufer = false);
    // Typing: sets the change flag unless the form only shows.
    void getippt();
    // The row was written: the flag is cleared and the form browses, or goes on changing the saved row.
    void gespeichert(Modus danach = Modus::Info);
    // The input was thrown away: back to browse, flag cleared.
    void verworfen();
    // The program filled the fields anew: nothing is typed yet, the mode stays.
    void geladen() { geaendert_ = false; }

private:
    bool erlaubt(Modus ziel, const Bearbeitungsrechte& r) const;

    Bearbeitungsrechte rechte_;
    bool immerOffen_ = false;
    Modus modus_ = Modus::Info;
    bool geaendert_ = false;
};

// A form that edits several tables at once (a record and its dependent records): each table keeps
// its own mode letter and change flag; all share the form's rights.
class EditStates {
public:
    explicit EditStates(Bearbeitungsrechte rechte = Bearbeitungsrechte::alle(), bool immerOffen = false)
        : rechte_(rechte), immerOffen_(immerOffen) {}
    EditState& operator[](const QString& tabelle);
    const EditState& operator[](const QString& tabelle) const;
    bool geaendert() const;   // any table typed in
    void verworfen();         // every table back to browse

private:
    bool erlaubt(Modus ziel, const Bearbeitungsrechte& r) const;

    Bearbeitungsrechte rechte_;
    bool immerOffen_ = false;
    std::map<QString, EditState> states_;   // node-based: a table's state stays where it is
    EditState leer_;
};

} // namespace core
