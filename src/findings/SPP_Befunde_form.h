#pragma once
#include <QDialog>
#include <QStringList>

#include "core/FeldBindung_form.h"
#include "findings/SPP_Befunde.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QWidget;

namespace core { class GridModel; class DatumFeld; }

namespace findings {

// "Objekt-Befund": the findings of one object (or of a playground itself) with their class, texts,
// pictures, recommendation, reporter, tasks and completions. Opened modally through the window
// registry; the caller reads b_Befund and the classes afterwards.
class TFrm_SPP_Befunde : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_Befunde(core::TDataModule01& dm, const BefundKontext& k, QWidget* parent = nullptr);
    ~TFrm_SPP_Befunde() override;

    // Without the right "Befund-Verwaltung" the window does not open (code NotStarted).
    static void registerWindow();

    bool b_Befund = false;           // a finding or recommendation was saved, or a task
    bool b_aend = false;             // something was written
    int ueb_lfdnr_befund = 0;        // the finding current when the window closed
    int befund_fehlerklasse = -1;    // class of the last written finding
    int objekt_fehlerklasse = -1;    // recomputed object class
    int spp_fehlerklasse = -1;       // recomputed playground class

    QChar modus() const { return v_stat; }

protected:
    void showEvent(QShowEvent* e) override;
    void reject() override;

private:
    void baue();
    QWidget* baueBefundSeite();
    QWidget* baueDetailSeite();
    QWidget* baueEmpfehlungSeite();
    QWidget* baueHinweisPanel();

    void aktivieren();
    void leseListe(int befund);
    const db::Row* aktuelleZeile() const;
    void zeigeBefund(int zeile);
    void setzeModus(QChar m);
    void setzeKnoepfe();
    void eingabeAktiv(bool an);
    void setzeMarker(int gefunden, int aktuell);
    void zeigeGeloescht();
    void klasseGewaehlt(int klasse);
    BefundEingabe eingabe() const;
    void neueEingabe();

    void neu();
    void aendern(bool mitSperre = true);
    // "Speichern": the finding when it is new or typed (or the page is its own), then a typed recommendation.
    bool speichern();
    bool speichereBefundEingabe();
    void loeschen();
    void abbruch();
    void ende();
    // Unsaved input of modes 'N' and 'E': moving to another row asks to discard it, closing asks to
    // save it; false keeps the input (and the window).
    bool eingabeVerlassen();
    bool eingabeOffen() const;   // typed into the finding or its recommendation in modes 'N' and 'E'
    bool eingabeSichern();
    void eingabeAufgeben();   // the stored finding shown again, nothing of the input kept
    void schliessen();
    void wiederherstellen();
    void doppelklick(int zeile);
    void auswahl();
    void mangelBeseitigt();
    void aufgabe();
    void objektVw();
    void druck();
    void entferntGeklickt(bool an);
    void gesperrtGeaendert(bool an);
    void seiteGewechselt(int index);
    void empfehlungGetippt();
    void empfehlungVerwerfen();   // typed recommendation given up

    // pictures
    void leseBilder(bool befundBilder);
    void zeigeBild(int i);
    void blaettern(int schritt);
    void bildNeu(bool kamera);
    void bildLoeschen();
    void bildAnzeigen();
    // hint
    void hinweisUmschalten();
    void hinweisSpeichern();
    void hinweisLoeschen();
    void hinweisSchliessen();
    // A typed hint is given up only after the question; false keeps it (and the panel).
    bool hinweisAufgeben();

    core::TDataModule01& dm_;
    BefundKontext k_;
    QChar v_stat = QLatin1Char('B');
    QString h_prfart;
    int akt_lfdnr020 = 0;
    core::GelesenerSatz gelesen_;   // the finding shown, as read: a save writes what differs from it
    core::FeldBindung bindung_{QStringLiteral("VAKO020")};   // its texts: one left alone is saved as read
    int zeile_ = -1;   // the list row shown in the fields
    int neuHier_ = 0;  // the finding made new here and stored early for its picture: still the one being made
    bool b_modified = false;
    bool b_modify014 = false;
    bool b_gesperrt = false;
    bool laedt_ = false;
    bool aktiviert_ = false;
    QString s_Auftragsstatus;
    QString objektKlasse_;
    Empfehlung empfehlung_;
    bool b_modify021 = false;
    int melderFuer_ = -1;   // the finding whose reporter the reporter fields show
    core::GelesenerSatz melderGelesen_;   // that reporter's row as loaded
    QStringList LiBild, LiBildErst;
    bool befundBilder_ = true;
    BildOrdner bildOrdner_;   // where the pictures listed in LiBild lie
    int i_bildnr = 0;
    QString bildAktuell_;

    core::GridModel* model_ = nullptr;
    core::GridModel* aufgabenModel_ = nullptr;
    QTableView* wwDBGrid020 = nullptr;
    QTableView* wwDBGridA = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget *TSHaupt = nullptr, *TSDetail = nullptr, *TSEmpfehlung = nullptr, *TSAufgaben = nullptr, *TSErledigung = nullptr;
    QLabel *Lbl_Bez_1 = nullptr, *Lbl_Bez_2 = nullptr, *LblObjektIdNr = nullptr, *lblatrnrs = nullptr, *PVStatus = nullptr;
    QLabel *lblBefundNr = nullptr, *lblpruefart = nullptr, *lblaufgaben = nullptr, *lblfk = nullptr, *lblAmpel = nullptr;
    core::DatumFeld* DTP_PrfDatum = nullptr;
    QLineEdit* wwDBEd_BKText = nullptr;
    QPushButton* SBtn_Befund = nullptr;
    QPlainTextEdit* wwDBRE_Befund = nullptr;
    QList<QPushButton*> PFK;
    QList<QLabel*> PFX;
    QWidget* PBewertung = nullptr;
    QCheckBox *CBEntfernt = nullptr, *CBGesperrt = nullptr;
    QLabel *ImgBefund_01 = nullptr, *lblBildZaehler = nullptr, *lblBildName = nullptr;
    QPushButton *BtnBildNeu = nullptr, *BtnKamera = nullptr, *BtnBildLoe = nullptr, *BtnAnzeige = nullptr, *SpinVor = nullptr,
                *SpinZurueck = nullptr;
    QLabel *lblErst = nullptr, *lblAend = nullptr, *lblLoe = nullptr, *ImgObj = nullptr;
    QPushButton* BtnEntLoe = nullptr;
    QList<QLineEdit*> melder_;
    QPlainTextEdit* MEmpfLtext = nullptr;
    QLabel* lblEmpfMax = nullptr;
    QTableWidget* erledigung_ = nullptr;
    QWidget* P_PrfHinweis = nullptr;
    QPlainTextEdit* MPruefHinweis = nullptr;
    QPushButton *BtnHinweisPost = nullptr, *BtnHinwAend = nullptr, *BtnHinweisDel = nullptr, *BtnCloseHinweis = nullptr;
    QPushButton *wwNav_Close = nullptr, *wwNav_Insert = nullptr, *wwNav_Edit = nullptr, *wwNav_Post = nullptr, *wwNav_Delete = nullptr,
                *wwNav_Cancel = nullptr, *wwNav_Rep = nullptr, *wwNav_Aufgabe = nullptr, *wwNav_Hinweis = nullptr, *wwNav_Objekt = nullptr,
                *wwNav_Druck = nullptr;
};

} // namespace findings
