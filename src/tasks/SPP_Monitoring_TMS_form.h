#pragma once
#include <QDialog>
#include <functional>

#include "tasks/SPP_Monitoring_Aufgaben.h"
#include "tasks/SPP_Monitoring_Auswahl.h"
#include "tasks/SPP_Monitoring_Maengel.h"
#include "tasks/SPP_Monitoring_Pruefung.h"
#include "tasks/SPP_Monitoring_Rahmen.h"
#include "tasks/SPP_Monitoring_TMS.h"

class QButtonGroup;
class QModelIndex;
class QComboBox;
class QLayout;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTableView;
class QSplitter;
class QTimer;
class QTreeView;

namespace core { class GridModel; struct GridStyle; class DatumFeld; }

namespace tasks {

// "TFrm_SPP_Monitoring_TMS": the monitoring board, eight pages over the inspections, defects, tasks,
// orders, citizen reports, objects, hints and overdue inspections of one customer or all.
class TFrm_SPP_Monitoring_TMS : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_Monitoring_TMS(core::TDataModule01& dm, int u_register, int u_panel, int u_index, int u_PrfErgIdx,
                            int U_PrfArtIdx, QWidget* AOwner = nullptr);
    ~TFrm_SPP_Monitoring_TMS() override;

    // Class "TFrm_SPP_Monitoring_TMS", arguments u_register, u_panel, u_index, u_PrfErgIdx, U_PrfArtIdx.
    static void registerWindow();

    // What activation does: period, presets and the preset page's search.
    void Vorlauf();
    void Neue_Suche();
    void Start_Suche();
    void timerTick();
    int aktiveSeite() const;
    void setSeite(int seite);
    core::GridModel* befundModell() const { return befunde_; }
    core::GridModel* aufgabenModell() const { return aufgaben_; }
    const RefreshTimer& refreshTimer() const { return timer_; }
    // The finding editor / task editor for a row of the shown list.
    void befundBearbeiten(int row);
    void aufgabeBearbeiten(int row);
    // The task editor for a task; `zeile` is its list row when the list shows it.
    void aufgabeOeffnen(int aufgabe, const db::Row* zeile);
    // A click on a title of the task list: sorts by that column, the same title again the other way.
    void aufgabenTitelKlick(int spalte);
    const Sortierung& sortierung() const { return sort_; }
    // A press on a task row: the row becomes the current one and its note panel is shown.
    void aufgabeGewaehlt(int row);
    // The popup's task lists of a finding or object, and "Befund/Mangel an Aufgabe binden " for the row
    // chosen in that list: the finding of the page shown.
    void aufgabenListe(int befund, int objekt, int status);
    void binden();
    // "Befund ist \"fraglicher\" Befund" for a row of the defects list.
    void fraglicherBefund(int row);
    // "Berichte" and "Terminierung".
    void berichte();
    void berichtDrucken();
    // "&Liste erstellen" on the task page: the task-list request with the page's trade, period and status.
    void aufgabenListeAnfordern();
    void terminierung();

    // ---- list button (pages 1, 2 and 4) and grid export (pages 1 and 5) ----
    // "&Liste erstellen": the defect list of pages 1 and 4, the task-list request of page 2; then the
    // page is searched again.
    void Listen_druck();
    void Maengel_Liste(QChar art);
    // "&Export" on pages 1 and 5: the question csv/xml, the file, the notice.
    void exportieren();

    // ---- pages 0, 3 and 7: the order and inspection-kind selection ----
    // The selection as the controls stand, and the condition it gives (kinds, status, period, order
    // number, customer). Page 7 reads only the kinds (artFilter with prfArten()).
    AuftragsAuswahl auftragsAuswahl() const;
    AuftragsSelektion auftragsSelektionJetzt();
    const PrfArtAuswahl& prfArten() const { return prfArten_; }
    // Puts the kind grid (PPrfArtAuswahl) and the status group with the order strip (P_AtrNr_2) into
    // the layouts of the page shown; `status` may be null (page 7 shows the kinds only).
    void auswahlEinsetzen(QLayout* arten, QLayout* status);
    // SQL_Auftraege: runs the order query into `ziel` (page 0's tree source with baum, page 3's grid),
    // with its count, hint and error; false when it failed (`ziel` is then empty).
    bool SQL_Auftraege(core::GridModel* ziel, bool baum);
    void SGPrfArtenDblClick(int row);
    void RG_Prf_ErgClick();
    // BtnAtrNrS_2 (zweiter) and SpeedButton2: the order picker, the order goes to EdAtrNr_2 or EdAtrNr_1.
    void BtnAtrNrS_2Click(bool zweiter);
    void BtnOhneAtrClick();
    // The class groups of pages 1 and 4: a new class forgets the marked rows and the direction.
    void RGOrdnungsNrClick();
    void setAtrNr1(const QString& nr);
    void setAtrNr2(const QString& nr);
    int prfErg() const;
    QString AtrNrS_Org;

private:
    void auswahlAufbauen();
    void auswahlVorlauf(const MonitorPreset& p);
    void prfArtenZeigen();
    void EdAtrNr_1Change(bool suchen);
    // The order query of the selection (page 0's tree with baum, page 3's list), and what its row count
    // shows: the count, "Berichte", the hint when no order ended in the period.
    core::GridQuery auftraegeAbfrage(bool baum);
    void auftraegeGezaehlt(int n, bool baum);
    PrfArtAuswahl prfArten_;
    QStringList li_prfart;
    QFrame *PPrfArtAuswahl = nullptr, *P_AtrNr_2 = nullptr;
    QTableWidget* SGPrfArten = nullptr;
    QButtonGroup *RGAtrStatus = nullptr, *RG_Prf_Erg = nullptr;
    QLineEdit *EdAtrNr_1 = nullptr, *EdAtrNr_2 = nullptr;
    QPushButton* BitBtn2 = nullptr;   // the strip's order management, page 3 only
    // ---- end of pages 0, 3 and 7 ----

protected:
    void showEvent(QShowEvent* e) override;
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void seiteEinpassen();
    QWidget* seiteMaengel();
    QWidget* seiteAufgaben();
    QWidget* seiteBM();
    void zeitraumGewaehlt(int index);
    // The page shown reads the period and its end lies before its start.
    bool zeitraumVerdreht() const;
    void kundeWaehlen();
    void alleKunden();
    void zeigeKunde();
    void maengelSuchen();
    void aufgabenSuchen();
    void befundMenue(const QPoint& pos);
    void objektVw();
    void zeigeNotiz(const Notiz& n, bool aufgabe, bool befund);

    core::TDataModule01& dm_;
    MonitorStart start_;
    MonitorTabellen tabellen_;
    RefreshTimer timer_;
    Sortierung sort_;
    int akt_kunde = 0;
    QString akt_extdbnr;
    int akt_spp = 0, akt_objekt = 0, akt_befund = 0, akt_aufgabe = 0;
    bool b_selbnr = false;
    bool b_info = false;   // the info flag the finding editor call last set
    int grid_breite_l = 250, ATV_PrfInhalt_breite = 250;   // the left panel's designed width
    QString atrNrS_;       // the order number of page 0's order edit
    bool aktiviert_ = false;

    QTabWidget* PageControl1 = nullptr;
    QButtonGroup *RG_Zeitraum = nullptr, *RGOrdnungsNr = nullptr, *RGBefund = nullptr, *RG_AufgabenStatus = nullptr,
                 *RGOrdnungsNr_A = nullptr, *RGOrdnungsNr_BM = nullptr, *RGStatus_BM = nullptr;
    core::DatumFeld *DTP_Von = nullptr, *DTP_Bis = nullptr;
    QCheckBox* CBMangelPlaetze = nullptr;
    QLineEdit* EdBefundNr = nullptr;
    QComboBox* CBGewerk = nullptr;
    QList<GewerkEintrag> gewerke_;
    QLabel *lblerg_1 = nullptr, *lblKunde = nullptr, *PHinweis = nullptr;
    QPushButton *BtnALLEKunden = nullptr, *wwDBNavigator1SuchKunde = nullptr;
    QTableView *ATV_Befunde = nullptr, *wwDBGridA = nullptr, *wwDBGAusgabe = nullptr;
    QFrame *PUebersicht = nullptr, *PMemo1 = nullptr;
    QLabel* PtitelMemo1 = nullptr;
    QPlainTextEdit* Memo1 = nullptr;
    QPushButton *BtnAufgabe = nullptr, *BtnBefund = nullptr, *wwDBNavigator1Bericht = nullptr, *wwDBNavigator1Druck = nullptr, *BtnTermin = nullptr,
                *wwDBNavigator1Liste = nullptr, *wwDBNavigator1Export = nullptr, *wwDBNavigator1Check = nullptr;
    QWidget* P_Datum = nullptr;
    QFrame* PKunde = nullptr;
    QSplitter* Splitter1 = nullptr;   // page 0: order tree | content tree | findings
    // The remembered widths onto page 0's panels; a list narrower than 100 pixels gets a quarter.
    void breitenAnwenden();
    QLabel* PUebersKopf = nullptr;
    core::GridModel *befunde_ = nullptr, *aufgaben_ = nullptr, *ausgabe_ = nullptr;
    QTimer* WhQryTimer1 = nullptr;
    // ---- pages 0 "Überprüfungen" and 3 "Aufträge" ----
public:
    // Page 0's findings: a click makes the finding current, a double click opens the finding editor.
    void pruefBefundGewaehlt(int row);
    void pruefBefundBearbeiten(int row);
    void pruefBefundFraglich(int row);
    // The current finding, object and playground the findings lists set.
    int aktBefund() const { return akt_befund; }
    int aktObjekt() const { return akt_objekt; }
    int aktSpp() const { return akt_spp; }
    BaumModell* auftragsBaum() const { return prfAtr_; }
    BaumModell* inhaltsBaum() const { return prfInhalt_; }
    core::GridModel* pruefBefunde() const { return prfBefunde_; }
    core::GridModel* auftragsModell() const { return auftraege_; }
    // A click on a node of the order tree / the content tree.
    void auftragsKnoten(const QModelIndex& i);
    void inhaltsKnoten(const QModelIndex& i);
    // Page 3: a press on an order row (counts its playgrounds), a double click (order management).
    void auftragGewaehlt(int row);
    // A click on a title of the order list: sorts by that column, the same title again the other way.
    void auftragTitelKlick(int spalte);
    void auftragOeffnen(int row);

private:
    // The finding editor / the completion form of a questionable finding for a findings row; true when
    // it saved (pages 0 and 1 share them, and the findings popup menu).
    bool befundEditor(const db::Row& r);
    bool fraglich(const db::Row& r);
    // The defects list read again after an editor saved the finding of `row`: it stays the current row.
    void befundNeuGelesen(int row, int befund);
    // The same for the task list and the task of `row`.
    void aufgabeNeuGelesen(int row, int aufgabe);
    void PopupMaengel(const QPoint& wo, const std::function<void()>& bearbeiten, const std::function<void()>& fraglich);
    void sortierGruppe(QLayout* panel1);
    // `befund` > 0: that finding's row becomes the current one when it is listed.
    void pruefBefundeLesen(int befund = 0);
    QButtonGroup *RG_Sort = nullptr, *RG_FehlerKlasse_Prf = nullptr;
    int prfBefundPlatz_ = 0;
    QString prfBefundAtr_;   // the order whose findings show in blue
    QWidget* seitePruefung();
    QWidget* seiteAuftrag(QWidget* seite);
    void pruefungSuchen();
    void auftraegeSuchen();
    QString akt_atrnrs, sel_atrnrs;
    BaumModell *prfAtr_ = nullptr, *prfInhalt_ = nullptr;
    core::GridModel *prfBefunde_ = nullptr, *auftraege_ = nullptr;
    QTreeView *ATV_PrfAtr = nullptr, *ATV_PrfAtrInhalt = nullptr;
    QTableView *ATV_Befunde_P = nullptr, *wwdbgridatr = nullptr;
    QLabel *lblerg_2 = nullptr, *lblerg_3 = nullptr;
    // where the selection goes on page 0 (P_PruefStatus and the kind grid) and on page 3 (P_Auftrag_Status)
    QLayout *pruefStatus_ = nullptr, *pruefArten_ = nullptr, *auftragStatus_ = nullptr, *auftragArten_ = nullptr,
            *ueberArten_ = nullptr;
    // ---- end of pages 0 and 3 ----

    // ---- pages 5 "Objekte", 6 "Objekt-Hinweise" and 7 "Überfällige Prüfungen" ----
public:
    core::GridModel* objekteModell() const { return objekte_; }
    core::GridModel* hinweisModell() const { return hinweise_; }
    core::GridModel* ueberModell() const { return ueber_; }
    void SQL_Objekte(int ObjektNr);
    int Versorg_TSOHinweis(int ObjektNr);   // the number of hints read
    // `ObjektNr` > 0: that object's row becomes the current one when it is listed.
    void Ausgabe_Faellige(int ObjektNr = 0);
    // A press on a row of the objects or overdue grid: the marked object and playground.
    void objektGewaehlt(const core::GridModel* m, int row);
    void hinweisGewaehlt(int row);
    void hinweisBearbeiten();
    // The status menu for the marked object, its entries enabled from the object's record.
    QMenu* statusMenue();
    void Aend_ObjStatus(int code);

private:
    QWidget* seiteObjekte();
    QWidget* seiteHinweis();
    QWidget* seiteUeber();
    void terminplanVervollstaendigen();
    void objektDoppelklick(const core::GridModel* m, int row);
    QButtonGroup* RGStatus = nullptr;
    QTableView *wwDBGridObj = nullptr, *ADVSGMitteilung = nullptr, *wwDBGUeberfaellig = nullptr;
    core::GridModel *objekte_ = nullptr, *hinweise_ = nullptr, *ueber_ = nullptr;
    QMenu* PopupObjekte = nullptr;
    int row_hinweis = -1;
    bool b_ueberfirst = true;     // the overdue page shows the schedule completion's hint once
    QString nextPrfHinweis_;
};

// A radio group in a titled box added to `into`; `vorwahl` -1 chooses nothing.
QButtonGroup* radioGruppe(QWidget* owner, QLayout* into, const QString& name, const QString& titel, const QStringList& items,
                          int vorwahl);
// The row of `i` became current by the user's click or keys (it is selected), not by the focus alone.
bool zeileGewaehlt(const QTableView* v, const QModelIndex& i);
// The icon and class colours of a findings list row (pages 0, 1 and 4).
core::GridStyle befundStil(const db::Row& r, int col);

} // namespace tasks
