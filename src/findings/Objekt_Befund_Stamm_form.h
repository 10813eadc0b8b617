/*
 * Declares the dialog that maintains object classes together with the findings and recommendations
 * kept for them. It works on copies: the listed rows sit in db::Rows members, and three
 * FeldBindung members hold the texts shown for class, finding and recommendation. Each of these
 * three areas has its own modified flag, so open input in one can be told from open input in
 * another. The import view lives in the same window and keeps its own selection numbers beside
 * those of the normal view.
 */
#pragma once
#include <QDialog>

#include "core/FeldBindung_form.h"
#include "findings/Objekt_Befund_Stamm.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"
#include "findings/Objekt_Befund_Stamm_Import.h"

// The widgets are held through pointers, so forward declarations are enough and this header need
// not include the Qt widget headers itself.
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace core { class GridModel; struct TDataModule01; }

namespace findings {

// "Objekt-Stamm-Daten": the object classes in two levels, their catalogue findings and recommendations,
// documents, record card and usage, and (access level 99) the import view with the class mapping.
class TFrm_Objekt_Befund_Stamm : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Objekt_Befund_Stamm(core::TDataModule01& dm, QWidget* AOwner = nullptr);
    static void registerWindow();

    // The values run from 0 to 5, so a page inserted in the middle shifts the numbers of those
    // behind it.
    enum Seite { Beschreibung, Befunde, Empfehlung, Dokumente, Karteikarte, Verwendung };
    // Unscoped enums put their names into the class scope. Without the B suffix, Empfehlung would
    // be declared twice, here and in Seite.
    enum Bereich { KlasseB, BefundB, EmpfehlungB };

protected:
    // Qt sends a show event each time the dialog becomes visible, not just the first time, so work
    // that may run only once needs a flag.
    void showEvent(QShowEvent* e) override;
    // "Ende", the close box and Escape: typed input is given up only after the question.
    void done(int r) override;
    // Receives events only from objects on which this dialog was installed as event filter.
    // Returning true keeps an event from its object.
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void buildImport();
    void aktivieren();
    void ladeHauptklassen(int aufNr);
    void ladeUnterklassen(int aufNr);
    void zeigeKlasse();
    void zeigeBefunde();
    void zeigeEmpfehlungen();
    void zeigeDokumente();
    void zeigeVerwendung();
    void seiteGewechselt(int seite);
    void setzStatus(Bereich b, QChar status);
    void sucheAufgeben();
    void tiefer();
    void hoeher();
    void neu();
    void aendern();
    void speichern();
    // neuLesen: "Abbruch" itself reads what is stored now; a change of row gives up the input only
    void abbrechen(bool neuLesen = false);
    bool klasseWechseln(QListWidget* liste);
    bool zeileWechseln(QTableWidget* liste, int vorher);
    void loeschen();
    void karteikarte();
    void dokumentenVerwaltung(bool mitKunde);
    void objektOeffnen(int row);
    void exportieren();
    void befundGewaehlt();
    bool verschiebenNach(QTableWidget* ziel, QTableWidget* quelle);
    void importOeffnen();
    void importSchliessen();
    void eigeneKlasseGewaehlt(QTreeWidgetItem* item);
    void quellKlasseGewaehlt(QTreeWidgetItem* item);
    void uebernehmen();
    Bereich bereich() const;
    // The four row getters hand out bare pointers. Copy what is needed before a list is reloaded,
    // since refilling a container invalidates pointers into it.
    const db::Row* aktHaupt() const;
    const db::Row* aktUnter() const;
    const db::Row* aktBefund() const;
    const db::Row* aktEmpfehlung() const;

    // A reference member, so the data module must outlive the dialog. It is declared first and
    // therefore bound before stamm_, schreiber_ and import_ are constructed.
    core::TDataModule01& dm_;
    ObjektBefundStamm stamm_;
    KatalogSchreiber schreiber_;
    KatalogImport import_;
    db::Rows haupt_, unter_, befunde_, befundeHK_, empfehlungen_, dokumente_;
    int akt_ebene = 0, akt_objLfdNr = 0, akt_gruppe = 0, akt_klfdnr = 0;
    int klasseNr_ = 0, hauptNr_ = 0;     // DBLfdNr_K, DbLfdNr_HK
    // the texts of the class, the finding and the recommendation shown: one left alone is saved as read
    core::FeldBindung klasseFelder_{QStringLiteral("VAKO033")}, befundFelder_{QStringLiteral("VAKO034")},
        empfehlungFelder_{QStringLiteral("VAKO034")};
    QChar v_status = QLatin1Char('B');
    // Finding and recommendation share the table VAKO034, so that table needs two flags, just as
    // it has two bindings above.
    bool b_modified_33 = false, b_modified_34_b = false, b_modified_34_e = false, b_first = false;
    bool aktiviert_ = false;
    // import view
    int ext_hklasse = 0, ext_uklasse = 0, akt_hklasse = 0, akt_uklasse = 0, i_sel_Klassen = 0, i_schreib_Klassen = 0;
    QString quelleName_, zielName_;
    // Tree items belong to their tree widget. Clearing the tree deletes the item, so this pointer
    // must be reset at that moment.
    QTreeWidgetItem* zielKnoten_ = nullptr;

    // The widget pointers start as null and can be used only after the window has been built. Qt
    // deletes child widgets with their parent, and no destructor is declared here.
    QPushButton *BtnEnde = nullptr, *BtnHoeher = nullptr, *BtnTiefer = nullptr, *BtnNeu = nullptr, *BtnAendern = nullptr,
                *BtnSpeichern = nullptr, *BtnLoeschen = nullptr, *BtnCancel = nullptr;
    QWidget *PLinks = nullptr, *PRechts = nullptr, *PToolbar = nullptr, *PImport = nullptr;
    QLineEdit* EdSuche = nullptr;
    QLabel* LblTitel = nullptr;
    QListWidget *DBCtrlGrid1 = nullptr, *DBCtrlGrid2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabEmpfehlung = nullptr;
    // Beschreibung
    QLabel *LblArt = nullptr, *StatusK = nullptr, *lblanzverwendung = nullptr, *LblStatistik = nullptr;
    QLineEdit *DBLfdNr_K = nullptr, *DbLfdNr_HK = nullptr, *EdKlasse = nullptr;
    QCheckBox* CBStatLi = nullptr;
    // Befund/e
    QLabel *LblOK = nullptr, *LblUK = nullptr, *LblUKCap = nullptr, *StatusB = nullptr, *LblPruefer = nullptr, *LblBenutzer = nullptr,
           *LblOben = nullptr, *LblUnten = nullptr;
    QComboBox* CBPruefer = nullptr;
    QLineEdit *EdWebId = nullptr, *EdBefundNr = nullptr, *EdKurztext = nullptr;
    QPlainTextEdit* MLangtext = nullptr;
    QPushButton* ImgBefundImport = nullptr;
    QTableWidget *wwDBG_BefundeAkt = nullptr, *wwDBG_BefundeHK = nullptr;
    QWidget* PUnten = nullptr;
    // Empfehlung
    QLabel *LblEOK = nullptr, *LblEUK = nullptr, *LblEBefund = nullptr, *StatusE = nullptr;
    QPlainTextEdit* MEmpfehlung = nullptr;
    QTableWidget* wwDBG_Empfehlung = nullptr;
    // Dokumente
    QPushButton* BtnDokVw = nullptr;
    QCheckBox* CBGesamt = nullptr;
    QTableWidget* DBG091 = nullptr;
    QLabel* LblKeineDok = nullptr;
    // Verwendung
    QLabel *LblVerwKopf = nullptr, *LblIdNr = nullptr, *lblanzverwendung2 = nullptr, *PHinweis = nullptr;
    QPushButton* BtnExport = nullptr;
    QTableView* wwDBGVerwendung = nullptr;
    // The usage list is the one QTableView, and a view holds no cells of its own: what it shows
    // comes from a model, unlike the QTableWidget lists.
    core::GridModel* verwendung_ = nullptr;
    // import view
    QPushButton *BtnCloseBefundImport = nullptr, *ImgUebernahme = nullptr;
    QLabel *PQuelle = nullptr, *PZiel = nullptr;
    QComboBox *CBDBNr = nullptr, *CBPrueferImp = nullptr;
    QLineEdit* EdWebIdImp = nullptr;
    QTreeWidget *TMS_AktKlasse = nullptr, *TMS_ExtKlasse = nullptr;
};

} // namespace findings
