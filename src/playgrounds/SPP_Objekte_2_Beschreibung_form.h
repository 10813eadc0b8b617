#pragma once
#include <QList>
#include <QWidget>
#include <functional>

#include "core/FeldBindung_form.h"
#include "playgrounds/ObjektBezug.h"
#include "playgrounds/SPP_Objekte_2_Beschreibung.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

namespace core { struct TDataModule01; }

namespace playgrounds {

struct ObjektEingabe;

// The descriptions on the page "Details": a playground shows its description (PAllgDatenSPP), any other
// record its description lines and the maker's maintenance recommendation (PAllgDaten). What is typed is
// saved with the record: the form hands the maintenance boxes to the record (eingabeIn) and lets the
// panel write inside the save's transaction (schreibe); only a committed save clears the change flags.
class BeschreibungPanel : public QWidget {
public:
    explicit BeschreibungPanel(core::TDataModule01& dm, QWidget* parent = nullptr);

    // Shows the description of the record (an empty record: the empty panel of its kind).
    void zeige(const ObjektBezug& bezug);
    // Empties both panels; nothing typed.
    void leere();
    // Whether the fields take input (the record is being changed); never with the customer's own database.
    void setzeBearbeitbar(bool ja);
    // Input typed in a description (b_modify016, b_modify018) that is not saved yet.
    bool geaendert() const { return modify016_ || modify018_; }
    // The maintenance boxes as the record stores them (HWartEmpf).
    void eingabeIn(ObjektEingabe& e) const;
    // Writes what was typed for the saved record `lfdNr`; called inside the save's transaction, throws
    // db::DbError so that the save is undone. The change flags stay until gespeichert().
    void schreibe(core::TDataModule01& dm, int lfdNr);
    // The save was committed: nothing is pending any more.
    void gespeichert();

    std::function<void()> getippt;   // the user changed a description or a maintenance box

    bool zeigtPlatz() const { return platz_; }

private:
    QWidget* bauePlatz();
    QWidget* baueObjekt();
    void leerePlatz();
    void leereObjekt();
    void fuellePlatz(const PlatzBeschreibung& b);
    void fuelleObjekt(const ObjektBeschreibung& b);
    PlatzBeschreibung platzEingabe() const;
    ObjektBeschreibung objektEingabe() const;
    void zeigePanel(bool platz);
    void platzGetippt();
    void objektGetippt();
    void pruefeFlaeche();
    void pruefeMass(QLineEdit* e);
    void setzeBoxen(const QList<QCheckBox*>& boxen, const QList<bool>& an);
    void schildFarbe();
    void markeFarbe();

    core::TDataModule01& dm_;
    ObjektBezug bezug_;
    bool platz_ = false;
    bool bearbeitbar_ = false;
    bool laden_ = false;
    bool modify016_ = false, modify018_ = false;
    core::GelesenerSatz platzGelesen_;   // the playground's description as loaded, for its save
    std::shared_ptr<const ObjektBeschreibung> objektGelesen_;   // and an object's
    core::FeldBindung bindung016_{QStringLiteral("VAKO016")};   // the description's fields and their columns
    // what the mark, the sign's boxes and the object's memo showed at load (none bound to one column)
    int bewertungBeimLesen_ = -1;
    QList<bool> schildBeimLesen_;
    QString obBeimLesen_;
    QList<bool> schildGezeigt() const;

    // playground
    QWidget* PAllgDatenSPP = nullptr;
    QLabel *lbllfdnr016 = nullptr, *lblerstdat = nullptr, *Lblaenddat = nullptr;
    QComboBox *CBSPP_Umgebung = nullptr, *CBSPP_PlatzArt = nullptr, *CBSPP_Zielgruppe = nullptr, *CBSPP_Eingang = nullptr,
              *CBSPP_Umfriedung = nullptr, *CBSPP_Nutzung = nullptr, *CBSPP_Hygiene = nullptr;
    QLineEdit* EdPlatzFlaeche = nullptr;
    QList<QCheckBox*> alter_, schildAngaben_;
    QCheckBox* CBSPP_Schild = nullptr;
    QPlainTextEdit *MSPP_Schildinhalt = nullptr, *MSPP_Bemerkung = nullptr;
    QWidget* RGSPP_Bewertung = nullptr;
    QButtonGroup* bewertung_ = nullptr;

    // object
    QWidget* PAllgDaten = nullptr;
    QPlainTextEdit* MObjektbeschreibung = nullptr;
    QLineEdit *EdOMass = nullptr, *EdOMass2 = nullptr, *edOMass3 = nullptr, *EDOMassKG = nullptr, *EdObjektFlaeche = nullptr,
              *EdReinigungBem = nullptr;
    QCheckBox* CBMaschinell = nullptr;
    QList<QCheckBox*> wartung_;
};

} // namespace playgrounds
