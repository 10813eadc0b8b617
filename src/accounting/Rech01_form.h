#pragma once
#include <QDialog>
#include <functional>

#include "accounting/Rech01.h"
#include "core/Grid.h"
#include "report/Output_print.h"

class QCheckBox;
class QItemSelection;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

namespace core { struct TDataModule01; }

namespace accounting {

// "Rechnungslegung": the open billing positions of one customer (opened from the record card) or of
// every customer become invoices, credit notes, trial invoices or offers; each is shown or printed,
// then booked and archived by Rechnungslauf.
class TFrmVAKO_Rech01 : public QDialog {
    Q_OBJECT
public:
    TFrmVAKO_Rech01(core::TDataModule01& dm, QWidget* AOwner, int u_lfdnr_vako001, int u_lfdnr_vako061 = 0,
                    const QString& ParArt = QStringLiteral(" "));
    static void registerWindow();

    // False when the opening found no standard accounts or no company data (its message was shown).
    bool bereit() const { return bereit_; }
    int aktuellerKunde() const { return kunde_; }

    // The output of one document before it is booked; true: printed, to be booked. Unset: the preview
    // with "mit Vorschau", else the printer of the document's printer group. Tests replace it.
    std::function<bool(const report::Document&, const report::PrinterSettings&, bool vorschau)> ausgeben;
    // The installed printer of that name, else the default one, "" when the desk has none. Tests replace it.
    std::function<QString(const QString&)> druckerSuchen;

    // The output ("&Drucken").
    void drucken();
    void kundeGewaehlt(int row);
    void kundeSperrenUmschalten(int row);
    void positionSperrenUmschalten(int row);
    void markerSetzen();
    void auswahlGeaendert(const QItemSelection& an, const QItemSelection& ab);
    void angebotUmgeschaltet();
    void rechnungGewaehlt(int row);
    void druckWiederholung();
    void neuErstellen();

    QTabWidget* PageControl = nullptr;
    QTableView* GridOben = nullptr;
    QTableView* GridPos = nullptr;
    QLabel* LblKunde = nullptr;
    QLabel* LblAtr = nullptr;
    QLabel* PnlKdNr = nullptr;
    QLabel* LblSummeAlle = nullptr;
    QLabel* LblSummeMarkiert = nullptr;
    QCheckBox* CBAngebot = nullptr;
    QCheckBox* CBVorschau = nullptr;
    QCheckBox* CBProbe = nullptr;
    QCheckBox* CBAlle = nullptr;
    QCheckBox* CBNurPdf = nullptr;
    QPushButton* BtnSchliessen = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
    QPushButton* BtnDrucken = nullptr;

private:
    void buildUi();
    bool vorlauf();
    void ladeOben();
    void ladePositionen();
    void setzeKunde(int lfdNr001);
    void zeigeParameter();
    void zeigeMarkierteSumme();
    report::PrinterSettings druckerGruppe(const QString& gruppe, const QString& jobName) const;
    QPageLayout::Orientation ausrichtung(const QString& gruppe) const;
    // How a document went out: not at all, on paper, or as a PDF file (saved from the preview, or the
    // archive file with "nur PDF").
    enum class Ausgang { Keiner, Drucker, Pdf };
    Ausgang ausgabe(const report::Document& doc, const QString& gruppe, bool vorschau);
    // False after the message that names what to do when the output would need a printer and there is none.
    bool druckerPruefen(const QString& gruppe, bool vorschau, bool nurPdf);
    // The original once more, with the number it was booked under, the way the first one went out.
    void originalNeu(const RechDokument& d, const KundenErgebnis& e, const QString& gruppe, Ausgang wie);
    enum class Liste { Kunden, Rechnungen, Angebote };

    core::TDataModule01& dm_;
    int kunde_ = 0;
    bool alleKunden_ = false;
    bool bereit_ = false;
    Liste liste_ = Liste::Kunden;
    core::GridModel* oben_ = nullptr;
    core::GridModel* pos_ = nullptr;
    int reJahr_ = 0, reNr_ = 0, reKunde_ = 0;
    QList<QLineEdit*> parFelder_;
    bool markiert_ = false;
    bool druckFehler_ = false;   // marks being written: the selection's own changes are no user's
    QString letztesPdf_;         // the file the preview saved last
};

} // namespace accounting
