#pragma once
#include <QDialog>

#include "core/FeldBindung_form.h"

#include "orders/vako_AtrVw.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableView;
class QVBoxLayout;

namespace core { class DatumFeld; class GridModel; }

namespace orders {

class AtrModell;

// "Auftrags-Verwaltung": the order list below, the record of the selected order above. Orders are
// created ("Anlegen"), changed ("Bearb."), saved, discarded and deleted here; the client comes from
// the contact search, the executor from the staff list.
class TFrm_AtrVw : public QDialog {
    Q_OBJECT
public:
    // u_lfdnr061: the order to show first (0: none); u_lfdnr001 and u_MANr are accepted and not used:
    // the list keeps to the active customer.
    TFrm_AtrVw(core::TDataModule01& dm, int u_lfdnr061, int u_lfdnr001, int u_MANr, QWidget* AOwner = nullptr);
    ~TFrm_AtrVw() override;

    // Class "TFrm_AtrVw", arguments u_lfdnr061, u_lfdnr001, u_MANr.
    static void registerWindow();

    QChar modus() const { return v_status; }
    const Auftrag& auftrag() const { return auftrag_; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    QWidget* baueSatz();
    void aktivieren(bool auftragZeigen = false);
    bool SQL_VAKO061(qint64 zeigen);
    void zeigeInListe(qint64 lfdNr);
    void filterZeigen();
    void jahrFarbe();
    void zeileGewaehlt(int row);
    void ladeAuftrag(const Auftrag& a);
    void zeigeAuftrag(const Auftrag& a);
    void zeigeKunde();
    void zeigeZeiten();
    void SetzStatus(QChar status);
    void felderOffen(bool offen);
    void leeren();
    Auftrag ausPanel() const;
    void setzeStatusText(const QString& text);
    void Versorg_Combobox();
    void artGewaehlt(int index);
    void stundenGeaendert();
    void vorschauNummer();
    bool verwerfenFragen();

    void neu();
    void bearbeiten();
    void speichern();
    void abbrechen();
    void loeschen();
    void schliessen();
    void Such_AG_AN();
    void mitarbeiterSuchen();
    void mitarbeiterUebernehmen();
    void ausfuehrenderGetippt();
    void sortierung(int spalte);
    void statusAuswahl(const QString& digit);
    void folge();
    void inhalt(bool folgeAuftrag = false);
    void kalender();
    void berichte();
    void kontextMenue(const QPoint& p);
    void geaendert();

    // vako_AtrVw_form_befehle.cpp: texts, appointments, customer orders, vouchers, list request, monitoring
    void baueBefehle(QVBoxLayout* main);
    void zeigeTexte(qint64 lfdNr061);
    void texteSpeichern(const Auftrag& gespeichert);
    void termin();
    void inhaltKontext();
    void monitoring();
    void SQL_Ext_VAKO061();
    void kundenAuftragUebernehmen();
    void ohneKunde();
    void belegBearbeiten();
    void belegSpeichern();
    void belegSchliessen();
    void belegLeeren();
    bool belegDatumPruefen(QLineEdit* feld);
    void listeAnfordern();
    void listeSelektion();
    void listeDrucken();
    void listeMitarbeiter();

    core::TDataModule01& dm_;
    ListFilter filter_;
    Auftrag auftrag_;
    core::FeldBindung bindung_{QStringLiteral("VAKO061")};
    Kunde kunde_;
    qint64 akt_lfdnr061 = 0;
    qint64 alt_lfdnr061 = 0;   // a follow-up's predecessor, for the content editor
    QString alt_atrnrs;
    int akt_jahr = 0;
    QChar v_status = QLatin1Char('B');
    bool b_modified = false;
    bool laden_ = false;
    bool startGeaendert_ = false;   // the user changed the planned start since the mode began
    bool maGetippt_ = false;        // an executor's number was typed and not yet looked up
    bool aktiviert_ = false;
    bool b_plausi = false;
    QStringList artNamen_, artAbk_, artNr_;   // order kinds: name, code (category), number

    AtrModell* modell_ = nullptr;
    core::GridModel* maModell_ = nullptr;
    QLabel *PStatus = nullptr, *PHinweis = nullptr, *lbltest = nullptr, *lblatrnr = nullptr, *lblergabk = nullptr;
    QLabel *lblMAName_A = nullptr, *lbl_DLDBNr = nullptr, *lblDLNr = nullptr, *LblKunde_01 = nullptr, *LblKunde_02 = nullptr;
    QLabel *PANr = nullptr, *PExtDBNr = nullptr;
    QLabel *lblgesbrutto = nullptr, *lblgesnetto = nullptr, *lblerbrachtbrutto = nullptr, *lblerbrachtnetto = nullptr;
    QLabel *lblrestbrutto = nullptr, *lblrestnetto = nullptr;
    QPushButton *BtnSchliessen = nullptr, *BtnAnlegen = nullptr, *BtnBearb = nullptr, *BtnSpeichern = nullptr;
    QPushButton *BtnAbbruch = nullptr, *BtnLoeschen = nullptr, *BtnFolge = nullptr, *BtnDrucken = nullptr;
    QPushButton *BtnInhalt = nullptr, *BtnKalender = nullptr, *BtnBerichte = nullptr, *BtnUeberfaellig = nullptr;
    QPushButton *BtnSuchAGAN = nullptr, *BtnSuch2 = nullptr, *BtnEndeWeg = nullptr;
    QLineEdit *wwDBEdTreeTitle = nullptr, *EdAtrArtLfdNr = nullptr, *AtrBezeichnung = nullptr, *EdWiederhAnz = nullptr;
    QLineEdit *wwDBEdMANr_A = nullptr, *wwDBEdBruttoStd = nullptr, *wwDBEdStdFaktor = nullptr, *wwDBEdNettoStd = nullptr;
    core::DatumFeld *DTP_AtrDatum = nullptr, *DTP_Beginn = nullptr, *DTP_BeginnIST = nullptr, *DTP_Ende_Plan = nullptr,
              *DTP_Ende_Eff = nullptr;
    QComboBox *wwDBCBStatus = nullptr, *AUFTRAGSART = nullptr, *CBWiederhEinh = nullptr;
    QCheckBox *CBDauer = nullptr, *CBSeite = nullptr, *CBNurArt = nullptr;
    QPlainTextEdit* MBemerkung = nullptr;
    QSpinBox* EdAnzeigeJahr = nullptr;
    QFrame *PSelect = nullptr, *PStunden = nullptr, *PDBGQuery = nullptr;
    QList<std::pair<QPushButton*, QString>> statusKnoepfe_;   // status selection: button, status digit ("" all)
    QTableView *AdvSGAtr = nullptr, *DBGQuery = nullptr;

    bool b_suchListeMA = false;    // the staff search fills the list request's executor
    bool b_modifybdaten = false;   // a voucher field was typed into
    QCheckBox* CBFreiText = nullptr;
    QFrame *PFreitext = nullptr, *PExtAtrNr = nullptr, *PExtQuery = nullptr, *PExtBeleg = nullptr, *PDruckAnf = nullptr;
    QPlainTextEdit *TText1 = nullptr, *TText2 = nullptr;
    QLabel *lblextatrnrs = nullptr, *PExtTitel = nullptr, *LblMAName = nullptr;
    QPushButton *BtnExtAtr = nullptr, *BtnOhneKunde = nullptr;
    QLineEdit *EdBelegNr = nullptr, *EdReDat = nullptr, *EdIBelegNr = nullptr, *EdBelegDat = nullptr, *EdErlDat = nullptr;
    QLineEdit *EdLiJahr = nullptr, *EdLiMANr = nullptr, *EdLiKdNr = nullptr;
    QTableView *DBGQueryExt = nullptr, *wwDBGridListe = nullptr;
    core::GridModel *extModell_ = nullptr, *listeModell_ = nullptr;
    qint64 belegLfdNr_ = 0;
    core::GelesenerSatz belegGelesen_;   // the order as the list read it when its voucher data were opened
    core::FeldBindung belegBindung_{QStringLiteral("VAKO061")};   // the voucher fields
};

} // namespace orders
