#pragma once
#include <QDialog>

#include "core/FeldBindung_form.h"
#include "core/FormBits_form.h"
#include "core/TableDataset.h"
#include "contacts/Vako_Kunden.h"
#include "contacts/Vako_Personal.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
namespace core { class GridModel; }

namespace contacts {

// "Benutzer-Stammdaten-Verwaltung": staff members and users. Staff are found, shown, created and
// changed here, never deleted (status "S" or an end of validity takes them out of use). The tab
// "Berechtigung" keeps log-in name, password, access level, menu profile and the web account's trades;
// in tenant mode "Mandanten-Zugriff" keeps the client access list. No result fields.
class TFrm_Personal : public QDialog {
    Q_OBJECT
public:
    TFrm_Personal(core::TDataModule01& dm, QChar OArt, QChar VArt, QChar Aufruf, const QString& Kunde,
                  QWidget* AOwner = nullptr);

    // Class "TFrm_Personal", arguments OArt, VArt, Aufruf, Kunde.
    static void registerWindow();

    using Zustand = core::Modus;
    Zustand zustand() const { return state_.modus(); }
    int lfdNr() const { return lfdNr_; }

public Q_SLOTS:
    void reject() override;   // the close box and Escape close as "Schließen" does

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // building (Vako_Personal_form_aufbau.cpp)
    void buildUi();
    QWidget* buildKopf();
    QWidget* buildNavigator();
    QWidget* buildSuche();
    QWidget* buildAnschrift();
    QWidget* buildDetail();
    QWidget* buildBerechtigung();
    QWidget* buildMandanten();
    QLineEdit* feld(const QString& column, const QString& objectName = {});
    QLineEdit* datumFeld(const QString& column);

    // opening, search and choosing
    void oeffnen(const QString& kunde);
    void suchen();
    void sucheAusfuehren(SuchFeld ausloeser);
    void zeileGedrueckt(int row);
    void uebernehmen();
    bool ladePersonal(int lfdNr);
    void zeigePersonal(const db::Row& row);
    void felderLeeren();
    void setzeBeschriftung(bool eigenesPersonal);
    void zeigeDienstleisterInfo();

    // actions
    void anlegen();
    void aendern();
    bool speichern();
    bool abbruch();   // false: the user kept his edits
    void bewegen(Richtung r);
    void schliessen();
    bool verwerfenErlaubt(const QString& frage);
    void kennwortZuruecksetzen();
    void kennwortVerlassen();
    void wiederholungVerlassen();
    void gueltigAbVerlassen();
    void gueltigBisVerlassen();
    void dienstleisterWaehlen();
    void dienstleisterAufheben();
    void rechteOeffnen();
    void bemerkungBearbeiten();
    void tabGewechselt(int index);
    std::optional<PersonalEingabe> eingabe();   // none: a field refused, said and focused
    void fokusAuf(const QString& spalte);
    void setZustand(Zustand z);
    void setzeStatusWahl(const QString& status);
    void hoeherSperren();

    // web account, trades and client list (Vako_PersonalWeb_form.cpp)
    void leseWebUndMandanten();
    void zeigeGewerke();
    void alleGewerkeGeklickt();
    void keineGewerkeGeklickt();
    void gewerkHinzufuegen();
    bool schreibeGewerke();
    void zeigeMandanten();
    void alleMandantenGeklickt();
    void bestimmteMandantenGeklickt();
    void mandantHinzufuegen();
    bool schreibeMandanten();
    void schreibeGeaenderteListen();
    void mandantenGeaendert();

    core::TDataModule01& dm_;
    QChar VArt_;
    core::EditState state_;
    int lfdNr_ = 0;                 // the shown staff member, 0 for none or a new row
    QString gespeichertesKennwort_; // Kennwort of the shown row (only whether it is empty matters)
    core::GelesenerSatz gelesen_;   // the row shown, for the keys left as read
    core::FeldBindung bindung_{QStringLiteral("VAKO005")};   // the row's typed fields: one left alone is saved as read
    int gespeicherterZugriff_ = 0;   // kept when the choice list does not offer the stored level
    bool hoeher_ = false;            // the user shown stands above the caller's level
    bool abGetippt_ = false, bisGetippt_ = false;   // a validity date was typed since the field was left
    bool gewerkeGeaendert_ = false;
    bool mandantenGeaendert_ = false;
    bool listenRuhen_ = false;      // a refused save shows its page: that tab change writes no list
    bool laden_ = false;            // fields are being filled by the program
    bool schliesst_ = false;
    int menuWahl_ = -1;
    QString webId1_, webId2_;

    QList<std::pair<QString, QLineEdit*>> felder_;   // column -> edit
    QList<QWidget*> sperrbar_;                        // read-only in the browse state
    QFrame *PKopf = nullptr, *PSuche = nullptr, *PInfo = nullptr, *PWeb = nullptr;
    QLabel *lblKopf = nullptr, *PStatus = nullptr, *lblAnzahl = nullptr, *lblBenutzername = nullptr;
    QLabel *lblName1 = nullptr, *lblName2 = nullptr, *lblName3 = nullptr, *lblName4 = nullptr, *lblGebDat = nullptr;
    QLabel *lblKennwortHinweis = nullptr, *lblWebId1 = nullptr, *lblWebId2 = nullptr, *lblInfo = nullptr, *lblInfoDB = nullptr;
    core::Navigator nav_;   // wwDBNav_005
    QPushButton *BtnOK = nullptr, *BtnDienstleister = nullptr,
                *BtnDLAufheben = nullptr, *BtnKennwortReset = nullptr, *BtnRechte = nullptr, *BtnGewerk = nullptr,
                *BtnMandant = nullptr, *BtnMandSpeichern = nullptr;
    QList<std::pair<QLineEdit*, SuchFeld>> suchFelder_;
    QTableView* wwDBGrid1 = nullptr;
    core::GridModel* liste_ = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget *TabAnschrift = nullptr, *TabDetail = nullptr, *TabBerechtigung = nullptr, *TabMandanten = nullptr;
    QLineEdit *EdSuchName = nullptr, *EdLfdNr = nullptr, *EdPersonalNr = nullptr, *EdName1 = nullptr,
              *EdDienstleister = nullptr, *EdGebDat = nullptr, *EdTaetigAb = nullptr, *EdTaetigBis = nullptr,
              *EdKennwort = nullptr, *EdKennwortWh = nullptr;
    QComboBox *CBStatus = nullptr, *CBZugriff = nullptr;
    QButtonGroup* RGMenu = nullptr;
    QPlainTextEdit* Bemerkung = nullptr;
    QListWidget *CLGewerke = nullptr, *CLMandanten = nullptr;
    QCheckBox *CBAlleGewerke = nullptr, *CBKeineGewerke = nullptr, *CBAlleMandanten = nullptr, *CBBestimmteMandanten = nullptr;
};

} // namespace contacts
