#pragma once
#include <QString>

// The rules of the hint dialog "Hinweis zu Objekt": which texts the two fields show, which buttons
// are enabled, and what saving and deleting write. The window (HinweisVw_form.h) only mirrors them.
namespace core {

struct TDataModule01;

class HinweisVw {
public:
    // Reads the stored hint of object u_objnr; u_text is a proposed new hint (may be empty).
    HinweisVw(TDataModule01& dm, int u_objnr, const QString& u_text);

    const QString& memo1() const { return memo1_; }   // the hint
    const QString& memo2() const { return memo2_; }   // the proposed new hint
    bool uebernahmeSichtbar() const { return uebernahme_; }   // PHinweis2 and PUebernahme shown
    bool speichernAktiv() const { return speichern_; }
    bool loeschenAktiv() const { return loeschen_; }
    bool hinweisVorhanden() const { return vorhanden_; }
    // The hint was changed here (typed, a proposal taken over) and is not stored yet.
    bool ungespeichert() const { return speichern_ && geaendert_; }

    void memo1Geaendert(const QString& text);   // any change, also by the buttons
    void memo2Geaendert(const QString& text) { memo2_ = text; }
    void tasteGedrueckt() { editiert_ = true; }   // a key in either field or on the two buttons
    void eintragen();                             // "Neuen Hinweis eintragen"
    void hinzufuegen();                           // "Neuen Hinweis HINZUFÜGEN"
    // "SPEICHERN": writes a non-empty hint; an empty one deletes the stored hint only when one existed
    // at opening and the user edited the field. False when the write failed (its box was shown); the
    // hint then stays unsaved.
    bool speichern();
    // "Löschen": asks, then journals the deletion on the record card and deletes a hint that existed
    // at opening, in one transaction. False when the user said no or the write failed.
    bool loeschen();

    static QString frageLoeschen();
    static QString frageSpeichern();   // asked when the window closes with an unsaved hint

private:
    void buttons(bool an) { speichern_ = loeschen_ = an; }

    TDataModule01& dm_;
    int objnr_;
    QString memo1_, memo2_;
    bool uebernahme_ = false, speichern_ = false, loeschen_ = false;
    bool vorhanden_ = false, editiert_ = false;
    bool geaendert_ = false;
};

} // namespace core
