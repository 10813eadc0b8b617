#pragma once
#include <QDialog>

#include "core/FeldBindung_form.h"
#include "core/FormBits_form.h"
#include "contacts/Vako_Kunden.h"

class QCalendarWidget;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace contacts {

class KundenReiter;

// "Kunden": the contact form. Contacts of every kind are chosen, shown, created, changed and retired by
// status here; never deleted. Create it, ask startFehlgeschlagen(), then exec(); the record card and the
// booking form read ueb_lfdnr and ueb_names afterwards.
class TFrm_Kunden : public QDialog {
    Q_OBJECT
public:
    TFrm_Kunden(core::TDataModule01& dm, QChar OArt, QChar VArt, QChar Aufruf, const QString& Kunde, QWidget* AOwner = nullptr);

    // Makes the form known to the main windows: class "TFrm_Kunden", arguments OArt, VArt, Aufruf, Kunde.
    // The opener answers 2 when the form could not start (nothing chosen) and was not shown.
    static void registerWindow();

    // The opening ended without a contact: the caller does not show the window (modal result Cancel).
    bool startFehlgeschlagen() const { return startFehlgeschlagen_; }

    int ueb_lfdnr = 0;   // the contact taken over or saved; 0 after "Schließen" and "Abbruch"
    QString ueb_names;   // its search name

    Modus modus() const { return state_.modus(); }
    int lfdNr() const { return lfdNr_; }
    int gruppe() const { return gruppe_; }   // the reference contact

public Q_SLOTS:
    void reject() override;   // the close box and Escape close as "Schließen" does

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Wahl { Nichts, Kontakt, Neu };

    // building
    void buildUi();
    QWidget* buildKopf();
    QWidget* buildNavigator();
    QWidget* buildAnschrift();
    QWidget* buildDetail();
    QWidget* buildBemerkung();
    QLineEdit* feld(const QString& column, const QString& objectName = {});

    // opening and choosing
    bool oeffnen();
    Wahl kontaktWaehlen();
    bool bestaetigen();
    KundIdentErg suche(QChar KArt, QChar Aufruf, bool Neu);
    bool ladeKontakt(int lfdNr);
    void zeigeKontakt(const db::Row& row);
    void zeigeKeinenKontakt();
    void felderLeeren();

    // actions of the navigator
    void suchen();
    void neuerKontakt();
    void aendern();
    void speichern();
    bool schreibeKontakt();
    void abbruch();
    void schliessen();
    void bewegen(Richtung r);
    void referenzZeigen(int lfdNr);
    void zahlungseingang();

    // fields
    void setModus(Modus m, bool rechtVomAufrufer = false);
    void updateNavigator();
    void setzeReiter();
    void tabGewechselt(int index);
    bool speichernBeimWechsel(QWidget* page);
    void setArten(const AdrArten& a);
    AdrArten arten() const;
    // What the form hands the save; nullopt when a field holds what its column cannot take (shown, focused).
    std::optional<KontaktEingabe> eingabe();
    void kdNrErzeugen();
    void kdNrPruefen();
    bool gueltBisNormalisieren(bool fokusHalten);
    void fokusAuf(const QString& spalte);
    void markiereGeaendert();
    void zeigeStatusText();
    void zeigeNameLabel();
    void referenzWaehlen();
    void zeigeReferenz();
    void bemerkungBearbeiten();
    void bemerkungSichtbar();
    void karteiOeffnen();
    void vpnOeffnen();
    void kommOeffnen();
    void schliesseFenster(bool angenommen);

    core::TDataModule01& dm_;
    KundenAufruf aufruf_;
    bool vako001_ = false;
    bool startFehlgeschlagen_ = false;
    core::EditState state_;       // the caller's rights; later right checks do not change the form's buttons
    int lfdNr_ = 0;               // the shown contact, 0 for a new row or none
    core::GelesenerSatz gelesen_;   // the shown contact as read: a save writes what differs from it
    bool kontaktDa_ = false;      // a contact (or a new row) is shown
    bool laden_ = false;          // fields are being filled by the program
    bool schliesst_ = false;
    bool speichert_ = false;      // the contact is being written
    int gruppe_ = 0;              // reference contact
    QString kdNrVorschlag_;
    NeuWerte neu_;
    KundenReiter* reiter_ = nullptr;   // the tab pages' own code

    static constexpr int kBemerkungMax = 1000;
    core::FeldBindung bindung_{QStringLiteral("VAKO001")};   // every field the save writes as typed
    QList<std::pair<QString, QLineEdit*>> felder_;     // column -> edit
    QList<std::pair<QString, QLineEdit*>> nurLesen_;   // read-only columns of the detail tab
    QLabel *lblKopf = nullptr, *lblName = nullptr, *lblArt = nullptr, *ImgWarnung = nullptr, *ImgStop = nullptr;
    QFrame* PKopf = nullptr;
    QLabel* PStatus = nullptr;
    core::Navigator nav_;                    // wwDBNav_001
    QPushButton* BtnZahEin = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget *TabAnschrift = nullptr, *TabDetail = nullptr, *TabAnsprech = nullptr, *TabKartei = nullptr,
            *TabDokumente = nullptr, *TabObjekte = nullptr, *TabNachweise = nullptr, *TabAuftraege = nullptr,
            *TabAufgaben = nullptr, *TabRechnung = nullptr, *TabBilder = nullptr, *TabGefahr = nullptr;
    QLineEdit *EdSuchName = nullptr, *EdKdNr = nullptr, *EdName1 = nullptr, *EdLfdNr = nullptr, *EdGueltBis = nullptr,
              *EdRefKdNr = nullptr;
    QCheckBox *CBKunde = nullptr, *CBAllgAdr = nullptr, *CBLieferant = nullptr, *CBAuftragnehmer = nullptr,
              *CBInteressent = nullptr, *CBMandSys = nullptr, *CBQVX = nullptr, *CBPARVEX = nullptr,
              *CBObjektbild = nullptr, *CBAbwAdr = nullptr, *CBBemerkung = nullptr;
    QLabel *lblMandSys = nullptr, *lblMandSysWert = nullptr, *lblReferenz = nullptr, *lblStatusText = nullptr;
    QPushButton *BtnReferenz = nullptr, *BtnVPN = nullptr, *BtnKomm = nullptr;
    QComboBox* CBStatus = nullptr;
    QCalendarWidget* MonthCalendar = nullptr;
    QFrame *PExtDB = nullptr, *PDLDB = nullptr, *PPraxis = nullptr, *PAbwAdr = nullptr, *PBemerkung = nullptr;
    QPlainTextEdit* Bemerkung = nullptr;
};

} // namespace contacts
