#pragma once
#include <QDialog>
#include <QWidget>

#include "contacts/Vako_Kunden.h"
#include "contacts/Vako_Kunden_Rechnung.h"
#include "core/FeldBindung_form.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableView;

namespace contacts {

// Tab "Rechnungs-&Grunddaten": the billing conditions of the shown contact with their own navigator.
class TRechnungSeite : public QWidget {
    Q_OBJECT
public:
    TRechnungSeite(core::TDataModule01& dm, QWidget* parent = nullptr);
    // Reads the contact's conditions (entering the tab); lfdNr001 0 shows nothing.
    void lesen(int lfdNr001, const QString& nameLabel);
    // Leaving the tab: a row still being edited is stored first; false (message shown, edits kept)
    // when that failed.
    bool verlassen();
    void abbrechen();
    bool bearbeitet() const { return state_.bearbeitet(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using Modus = contacts::Modus;
    void setModus(Modus m);
    void zeige(const Abrechnung& a);
    bool ausFeldern(Abrechnung& a);   // false: a field holds no valid number or date (message shown)
    void neu();
    void aendern();
    bool speichern();
    void loeschen();
    void zKondGeaendert();
    void rhythmusGeaendert();
    void artGeaendert();
    void liste(QListWidget* l);
    void artikel();
    void umsatz();
    void anmeldungen();

    core::TDataModule01& dm_;
    bool vako001_ = false;
    int lfdNr001_ = 0;
    QString nameLabel_;
    Abrechnung a_;
    core::FeldBindung bindung_{QStringLiteral("VAKO003")};   // the fields of the row's columns
    bool vorhanden_ = false;
    core::EditState state_;
    bool laden_ = false;

    QLineEdit *EdGueltVon = nullptr, *EdGueltBis = nullptr, *EdRythmus = nullptr, *EdArt = nullptr, *EdKmKosten = nullptr,
              *EdPauschale = nullptr, *EdAnfKm = nullptr, *EdAnfZone = nullptr, *EdStdSatz = nullptr, *EdBruttoStd = nullptr,
              *EdVorOrt = nullptr, *EdABE = nullptr, *EdMandRef = nullptr, *EdIBAN = nullptr, *EdBIC = nullptr,
              *EdDBName = nullptr;
    QLabel *lblRythmus = nullptr, *lblArt = nullptr, *lblDBName = nullptr;
    QComboBox *CBFahrtkosten = nullptr, *CBZKond = nullptr;
    QListWidget *LiRythmus = nullptr, *LiArt = nullptr;
    QPushButton *BtnRythmus = nullptr, *BtnArt = nullptr;
    QPushButton *BtnNeu = nullptr, *BtnLoeschen = nullptr, *BtnAendern = nullptr, *BtnSpeichern = nullptr,
                *BtnAbbruch = nullptr, *BtnArtikel = nullptr, *BtnUmsatz = nullptr;
    QFrame* PAnmeldungen = nullptr;
    QTableView* GridAnmeldungen = nullptr;
};

// "Umsatz-Auskunft": the turnover selection of a customer; a choice of period and evaluation only.
class TFrm_KundUmsatz : public QDialog {
    Q_OBJECT
public:
    TFrm_KundUmsatz(int u_lfdnr_vako001, const QString& u_kname, QWidget* AOwner = nullptr);
    static void registerWindow();
};

} // namespace contacts
