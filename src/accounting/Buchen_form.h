#pragma once
#include <QDialog>
#include <memory>
#include <optional>

#include "accounting/BuchPar.h"
#include "accounting/Buchen.h"
#include "accounting/Journal.h"
#include "core/Grid.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace core { struct TDataModule01; }

namespace accounting {

// "Buchungsdaten-Erfassung": manual bookings of every kind, the journal list with its selection, the
// T-account of a transaction, changing, cancelling and deleting, counter-bookings and vouchers.
// Connects the private business unit's drive GLVPNLW2 through the configured mount command ([VPN]
// VPNMountCmd, given the drive and GlVPNFreigabe) unless its marker file is there already; a warning when no
// drive is configured. True when the marker file is there afterwards.
bool Betrieb_Map(core::TDataModule01& dm);

class TFrm_VAKO_Buchen : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_VAKO_Buchen(core::TDataModule01& dm, QWidget* AOwner = nullptr);
    ~TFrm_VAKO_Buchen() override;
    static void registerWindow();

    QChar modus() const { return modus_; }
    bool standardKontenOk() const { return kontenOk_; }

    void setVisible(bool visible) override;

protected:
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    QWidget* belegPanel();
    QWidget* gegenPanel();
    QWidget* listenPanel();
    QWidget* selektionPanel();
    QWidget* tKontoPanel();
    QWidget* aenderPanel();
    QWidget* loeschPanel();
    bool zeigeLoeschPanel(qint64 referenzNr);
    void loeschPanelZu();
    QWidget* navigator();

    bool pruefeStandardKonten();
    void fuelleBuchArten();
    void fuelleBetriebe();
    void setzeModus(QChar m);
    void leereFelder();
    void sperre(bool primaer, bool gegen);
    void zeigeBeschriftungen();
    QChar artBuchstabe() const;

    // field checks on leaving
    void artVerlassen();
    void betriebVerlassen();
    void datumVerlassen();
    void belegNrVerlassen();
    void kontoVerlassen();
    void gegenKontoVerlassen();
    void betragVerlassen();
    void pruefeBetragTippen(QLineEdit* e);
    bool feldPruefen(QLineEdit* e) const;
    void faelligVerlassen();
    void scontoVerlassen();
    void zurueckIns(QLineEdit* e);
    void steuerVerlassen();
    void vorgangVerlassen();
    void gDatumVerlassen();
    void gKontoVerlassen();
    void gBetragVerlassen();
    void zeigeNettoSteuer();
    void zeigeNummern();
    // the payment proposed for an open amount, less the discount when paid by the due date
    void schlageZahlungVor(const platform::Decimal& offen, bool forderung);
    void schlageDirektZahlungVor();

    // list, T-account, loading
    void ladeListe(bool datumsFilter = true, bool ersteZeile = false);
    std::optional<db::Row> gewaehlteZeile() const;
    std::optional<db::Row> frischeZeile() const;
    std::optional<db::Row> primaerZeile(qint64 ref, const QString& konto) const;
    void waehleReferenz(qint64 ref, const QString& konto);
    void zeileGewaehlt();
    void zeileAktiviert(int row);
    void ladeVorgang(const db::Row& zeile);
    void zeigeTKonto(qint64 referenzNr, const QString& konto);

    // commands
    void speichern();
    void abbruch();
    void ende();
    void aendern();
    void aenderungBuchen();
    void aenderPanelSchliessen();
    static QStringList aenderTexte(const AenderZeile& a);
    bool aenderungVerwerfen();
    bool eingabeDa() const;
    void storno();
    void loeschen();
    void suchen();
    void selektionSetzen();
    void beleg();
    void druckeBeleg(const db::Row& zeile);
    void debKredSuchen();
    void infoKonten();
    void buchungsListe();
    void zeigeKontoWahl(QLineEdit* feld);
    void uebernimmKonto(int row);
    bool wahlHatFokus() const;

    BuchEingabe eingabe() const;
    QString rechnungTabelle() const;

    core::TDataModule01& dm_;
    BuchParameter par_;
    StandardKonten konten_;
    std::unique_ptr<Journal> journal_;   // of the business unit chosen
    QChar modus_ = QLatin1Char('I');
    bool kontenOk_ = false;
    bool artWirdGeprueft_ = false;   // the kind's popup takes the focus and leaves the field once more
    bool kontenGelesen_ = false;   // the standard accounts are read once the window is on the screen
    bool selektion_ = false;
    bool laden_ = false;
    bool zurueck_ = false;   // the focus is being put back into a field that failed its check
    platform::Decimal offen_{0, 2};
    bool forderung_ = false, skonto_ = false;
    qint64 referenzNr_ = 0;    // the transaction loaded or last written
    QString rechDir_;
    QString datumGeprueft_;   // the voucher date as last checked
    QString artText_;         // the kind as last taken

    core::GridModel* liste_ = nullptr;
    // the rows of the transaction being deleted, shown in place of the entry fields
    QFrame* PnlLoeschen = nullptr;
    QWidget* belegBox_ = nullptr;
    QLabel* LblLoeschRef = nullptr;
    QTableView* GridLoeschen = nullptr;
    core::GridModel* loeschZeilen_ = nullptr;
    QTableView* GridJournal = nullptr;
    QComboBox *CbBuchArt = nullptr, *CbBetrieb = nullptr, *CbSteuer = nullptr, *CbStatus = nullptr, *CbSortierung = nullptr;
    QLineEdit *EdBelegDatum = nullptr, *EdBelegNr = nullptr, *EdKonto = nullptr, *EdGegenKonto = nullptr, *EdBetrag = nullptr,
              *EdFaellig = nullptr, *EdSconto = nullptr, *EdVorgang = nullptr, *EdDebKredName = nullptr, *EdDebKredKto = nullptr,
              *EdRefSuche = nullptr;
    QLineEdit *EdGDatum = nullptr, *EdGKonto = nullptr, *EdGBetrag = nullptr, *EdGText = nullptr, *EdErledigt = nullptr;
    QLineEdit *EdSelVorgang = nullptr, *EdBetragVon = nullptr, *EdBetragBis = nullptr, *EdKontoVon = nullptr, *EdKontoBis = nullptr;
    QDateEdit *DtBelegVon = nullptr, *DtBelegBis = nullptr, *DtBuchDat = nullptr;
    QCheckBox *CbBuchDat = nullptr, *CbEigenbeleg = nullptr;
    QLabel *LblKonto = nullptr, *LblGegenKonto = nullptr, *LblNetto = nullptr, *LblSteuer = nullptr, *LblRefNr = nullptr,
           *LblJNr = nullptr, *LblCorona = nullptr, *LblPeriode = nullptr, *LblModus = nullptr, *LblGKonto = nullptr,
           *LblGRefNr = nullptr, *LblGJNr = nullptr, *LblGSaldo = nullptr, *LblTKontoTitel = nullptr, *LblSaldo = nullptr,
           *LblAendRef = nullptr, *LblBeleg = nullptr, *LblStdKonten = nullptr, *LblHinweis = nullptr;
    QGroupBox* GrpGegen = nullptr;
    QLabel *capBetrieb_ = nullptr, *capGegenKonto_ = nullptr, *capRefSuche_ = nullptr;
    QFrame *PnlListe = nullptr, *PnlSelektion = nullptr, *PnlTKonto = nullptr, *PnlAendern = nullptr, *PnlStdKonten = nullptr;
    QTableWidget *GridTKonto = nullptr, *GridAendern = nullptr;
    QPushButton *BtnEnde = nullptr, *BtnAendern = nullptr, *BtnSpeichern = nullptr, *BtnStorno = nullptr, *BtnLoeschen = nullptr,
                *BtnAbbruch = nullptr, *BtnErster = nullptr, *BtnZurueck = nullptr, *BtnVor = nullptr, *BtnLetzter = nullptr,
                *BtnSuchen = nullptr, *BtnBeleg = nullptr, *BtnListe = nullptr, *BtnSpeichern2 = nullptr;
    QList<AenderZeile> aenderVorher_;
    QFrame* PnlKontoWahl = nullptr;   // the account picker beside the field it was opened for
    QTableView* GridKonten = nullptr;
    core::GridModel* konten_wahl_ = nullptr;
    QLineEdit* wahlFeld_ = nullptr;
};

} // namespace accounting
