#pragma once
#include <QDialog>
#include <optional>

#include "core/FeldBindung_form.h"
#include "db/Connection.h"
#include "findings/SPP_Befund_Erl.h"
#include "findings/SPP_Befunde.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QWidget;

namespace core { class DatumFeld; class GridModel; struct TDataModule01; }

namespace findings {

// "Meldung Befund-/Aufgaben-Erledigung": the completion records of a finding or task, entered,
// changed and deleted, with working times, a picture, documents and a cost entry.
class TFrm_SPP_Befund_Erl : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_Befund_Erl(core::TDataModule01& dm, const ErlKontext& k, QWidget* parent = nullptr);
    static void registerWindow();

    bool b_erledigt = false;
    bool b_aend = false;
    int erl_fehlerklasse = 0;

    QChar modus() const { return modus_; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    QWidget* baueKopf();
    QWidget* baueListen();
    QWidget* baueMeldung();
    QWidget* baueDetail();
    QWidget* baueDokumente();
    QWidget* baueKosten();
    QWidget* baueNavigator();

    void aktivieren();
    void leseBefundZumSchliessen();
    void leseBefunde();
    void leseAufgaben(bool nachObjekt);
    void leseErledigungen(int befund, int aufgabe);
    void zeigeErledigung(int row);
    void setzeModus(QChar m);
    void leereFelder();
    ErlEingabe eingabe() const;
    void klasseGewaehlt(int klasse);
    void zustandGetickt(bool entfernt, bool an);

    void neu();
    void aendern();
    bool speichern();
    void loeschen();
    void abbrechen();
    void ende();

    void mitarbeiterListe();
    void ausfuehrenderSuchen();
    void kreditorSuchen();
    void bisVerlassen();
    void bildImport(bool kamera);
    void bildLoeschen();
    void zeigeBild(const QString& name);
    BildOrdner bildOrdnerFuer(const QString& name);
    void dokumenteLesen();
    void dokumentVerwaltung();
    void kostenModus(QChar m);
    void kostenVorgabeSetzen();
    void kostenSpeichern();
    bool kostenVerwerfen();
    KostenEingabe kostenEingabe() const;

    core::TDataModule01& dm_;
    ErlKontext k_;
    QChar modus_ = QLatin1Char('B');
    bool b_modified = false, b_schreib = false, b_entfernt = false, b_gesperrt = false;
    bool laden_ = false, k_modified = false, aktiviert_ = false;
    bool kostenNeu_ = false;   // a cost entry is being typed
    int s_lfdnr041 = 0;               // completion of the task row last clicked
    std::optional<db::Row> satz_;     // the completion shown in the fields
    core::FeldBindung bindung_{QStringLiteral("VAKO041")};   // its texts: one left alone is saved as read
    std::optional<ErlGelesen> gelesen_;   // read with it: the rows its change writes into, as they stood
    // the finding as read when the window opened or a task row was clicked: closing without a save
    // judges by it what another workstation wrote since
    std::optional<db::Row> befundGelesen_;
    db::Rows erledigungen_;

    QLabel *LblSpp = nullptr, *LblBefund = nullptr, *LblBefundNr = nullptr, *LblAufgabe = nullptr, *LblAufgabeNr = nullptr,
           *LblObjekt = nullptr, *LblIdent = nullptr, *LblAtr = nullptr;
    QLabel* PVStatus = nullptr;
    QTabWidget *PageControl1 = nullptr, *PageControl2 = nullptr;
    QTableView *wwDBGrid020 = nullptr, *wwDBGrid040 = nullptr, *DBGridMA = nullptr, *DBG091 = nullptr;
    QTableWidget* DBGridErl = nullptr;
    core::GridModel *befunde_ = nullptr, *aufgaben_ = nullptr, *mitarbeiter_ = nullptr, *dokumente_ = nullptr;
    QRadioButton *RBBefund = nullptr, *RBObjekt = nullptr;
    core::DatumFeld *DTP_MeldDat = nullptr, *DTP_ErlDat = nullptr, *DTP_BelegDat = nullptr;
    QLineEdit *EdMeldName = nullptr, *EdErlName = nullptr, *ME_ZeitVon = nullptr, *ME_ZeitBis = nullptr, *ME_ZeitNetto = nullptr;
    QPlainTextEdit* MemoBemerkung = nullptr;
    QButtonGroup* RGKlasse = nullptr;
    QCheckBox *CBEntfernt = nullptr, *CBGesperrt = nullptr;
    QPushButton *BtnSuchMA = nullptr, *BtnAdrSuche = nullptr, *BtnZeitVon = nullptr, *BtnZeitBis = nullptr;
    QPushButton *BtnBildNeu = nullptr, *BtnKamera = nullptr, *BtnBildLoe = nullptr, *BtnDokuVw = nullptr;
    QLabel *Img_Erledigt = nullptr, *LblBildName = nullptr, *LblErstellt = nullptr, *LblGeaendert = nullptr, *LblGeloescht = nullptr,
           *LblDokuErl = nullptr;
    QPushButton *NavEnde = nullptr, *NavNeu = nullptr, *NavAendern = nullptr, *NavSpeichern = nullptr, *NavLoeschen = nullptr,
                *NavAbbruch = nullptr;
    // cost entry
    QWidget* PKosten = nullptr;
    QComboBox* CBKostenArt_E = nullptr;
    QLineEdit *EdBelegNr = nullptr, *EdKostenStelle = nullptr, *EdKreditor = nullptr, *EdVorgang = nullptr, *EdBetrag = nullptr;
    QLabel* PKStatus = nullptr;
    QPushButton *BtnKNeu = nullptr, *BtnKSpeichern = nullptr, *BtnKVerwerfen = nullptr, *BtnKSchliessen = nullptr, *BtnKreditor = nullptr;
};

} // namespace findings
