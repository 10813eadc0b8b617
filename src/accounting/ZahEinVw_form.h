#pragma once
#include <QDialog>
#include <functional>

#include "accounting/Zahlung.h"
#include "core/FeldBindung_form.h"
#include "core/Grid.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace core { struct TDataModule01; }

namespace accounting {

extern const QString kZahEinVwWindow;   // "TFrmVAKO_ZahEinVw"

// "Ausbuchen Rechnung": an incoming payment booked off an invoice. The invoice is found by year and
// number (or among one customer's invoices), loaded into the input area, and saved through zahlungBuchen.
class TFrmVAKO_ZahEinVw : public QDialog {
    Q_OBJECT
public:
    TFrmVAKO_ZahEinVw(core::TDataModule01& dm, QWidget* AOwner, bool ext, int u_lfdnr_vako001, int u_lfdnr_vako062,
                      const QString& u_renr = {});
    static void registerWindow();

    void listeAufbauen();
    void bearbeiten();
    bool speichern();
    void zurueck();

    QLineEdit* EdtReNr = nullptr;
    QCheckBox* CBNurOffene = nullptr;
    QTableView* GridRe = nullptr;
    QTableView* GridJournal = nullptr;
    QComboBox* CmbKonto = nullptr;
    QLineEdit* EdtDatum = nullptr;
    QLineEdit* EdtBetrag = nullptr;
    QLineEdit* EdtMahn[3]{};
    QLineEdit* EdtNFaellig = nullptr;
    QPushButton* BtnStatus[4]{};   // Erledigt, Offen, Mahnsperre, Storniert
    QLabel* LblReBetrag = nullptr;
    QLabel* LblEingang = nullptr;
    QLineEdit* EdtLetztEin = nullptr;   // date of the last receipt: read only
    QLabel* LblSaldo = nullptr;
    QLabel* LblKunde = nullptr;
    QLabel* LblStrasse = nullptr;
    QLabel* LblOrt = nullptr;   // postcode and town
    QLineEdit* EdtReDat = nullptr;   // the loaded invoice's date, reference and first due date: read only
    QLineEdit* EdtRefNr = nullptr;
    QLineEdit* EdtErstFaellig = nullptr;
    QLabel* LblOk = nullptr;   // green sign: nothing open; a double-click saves
    QLabel* LblMahn[3]{};
    QLabel* LblNFaellig = nullptr;
    QLabel* LblOffenSumme = nullptr;
    QPushButton* BtnKdNr = nullptr;   // a click shows or hides the customer's turnover
    QLabel* LblUmsatz = nullptr;
    QPushButton* BtnSchliessen = nullptr;
    QPushButton* BtnRechnung = nullptr;
    QPushButton* BtnBearbeiten = nullptr;
    QPushButton* BtnSpeichern = nullptr;
    QPushButton* BtnZurueck = nullptr;
    QPushButton* BtnPdf = nullptr;   // shown when the chosen invoice's PDF is archived
    // The receiving account last chosen, preset for the rest of the program run; empty until one is chosen.
    static inline QString gemerktesKonto;

private:
    void buildUi();
    void eingabeZuruecksetzen();
    void kundeZeigen(int kunde, const QString& nummer);
    void zeileGewechselt();   // the list's current row: its customer and its PDF
    void mahnFarben();
    bool zurKnopfleiste() const;   // the focus went to the button bar: leaving a field checks nothing then
    void kontoVerlassen();
    bool eventFilter(QObject* o, QEvent* e) override;
    // Typed input may go: nothing typed, or the user says so (Enter keeps it).
    bool eingabeVerwerfen();
    void zeigeJournal();
    void zeigeSaldo();
    void waehleStatus(ReZustand z);
    void statusNachBetrag();
    bool kontoPruefen();
    bool betragVerlassen();
    // The payment date normalised; a date that is none or in the future keeps the focus.
    bool datumPruefen(bool hinweis);
    void datumVerlassen();
    platform::Decimal betrag(bool* ok = nullptr) const;
    platform::Decimal saldo() const;
    platform::Decimal offen() const;   // what is open before this input, positive for a credit note too
    platform::Decimal eingang() const;   // received so far with this input
    void reject() override;
    void pdfSuchen();
    void umsatzUmschalten();

    core::TDataModule01& dm_;
    bool ext_ = false;
    int kunde_ = 0;
    qint64 nurRechnung_ = 0;
    core::GridModel* re_ = nullptr;
    core::GridModel* journal_ = nullptr;
    qint64 rechnung_ = 0, referenz_ = 0;
    core::GelesenerSatz gelesen_;   // the loaded invoice as read: its save writes only what the user changed
    core::FeldBindung bindung_{QStringLiteral("VAKO062")};   // the dunning dates and the next due date
    int reKunde_ = 0;
    platform::Decimal reBetrag_{0, 2}, bisher_{0, 2}, offen_{0, 2};
    QString kdNr_, name_;
    QString pdf_;   // the chosen invoice's archived PDF, a name in the archive folder of pdfJahr_
    int pdfJahr_ = 0;
    ReZustand zustand_ = ReZustand::Offen;
    ReZustand gewaehlt_ = ReZustand::Offen;   // loaded or clicked, not derived from the amount
    bool geaendert_ = false, skonto_ = false;
};

} // namespace accounting
