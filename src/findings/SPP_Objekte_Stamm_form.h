/*
 * Declares a dialog over the rows of VAKO030 that holds one record at a time in satz_ and ties its
 * fields to the inputs through bindung_. The level, group and number last in use, the status
 * character and the flags are members, so the private methods share them instead of passing them
 * along. The widgets are plain pointers that start as null, so code that uses them has to run
 * after they have been assigned.
 */
#pragma once
#include <QDialog>
#include <QMap>

#include "core/FeldBindung_form.h"
#include "findings/SPP_Objekte_Stamm.h"

// Forward declarations are enough here because the class holds these widgets only as pointers;
// whoever dereferences one needs the full Qt header.
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTreeWidget;
class QTreeWidgetItem;

namespace core { class GridModel; struct TDataModule01; }

namespace findings {

// "Objekt-Stamm-Daten": the class rows of the object catalogue by level, their finding templates,
// documents and record card, and a tree of the whole catalogue.
class TFrm_SPP_Objekte_Stamm : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SPP_Objekte_Stamm(core::TDataModule01& dm, QWidget* AOwner = nullptr);
    static void registerWindow();

    // The values count from 0 for Beschreibung to 4 for Detaildaten, so a new entry anywhere but
    // at the end shifts the numbers of those behind it.
    enum Seite { Beschreibung, Befunde, Dokumente, Karteikarte, Detaildaten };

protected:
    void showEvent(QShowEvent* e) override;
    // the close box, "Ende" and Escape all end here
    void reject() override;

private:
    void buildUi();
    void aktivieren();
    void abfrage(int aufNr);
    void zeileGewaehlt();
    void lies(int lfdNr);
    void zeigeSatz();
    void zeigeBefunde();
    void zeigeDokumente();
    void setzStatus(QChar status);
    void tiefer();
    void hoeher();
    void titel();
    void neu();
    void speichern();
    void abbrechen();
    void loeschen();
    void karteikarte();
    void dokumentenVerwaltung(bool mitKunde);
    void zeigeBild();
    void bildNeu(bool kamera);
    void bildWeg();
    void navi();
    void knotenGewaehlt(QTreeWidgetItem* item);
    int zeileVon(int lfdNr);
    void stelleAuf(int zeile);

    // Held by reference and not owned, so the data module has to outlive the dialog.
    core::TDataModule01& dm_;
    SPPObjekteStamm stamm_;
    db::Row satz_;   // the row shown on the right
    core::FeldBindung bindung_{QStringLiteral("VAKO030")};   // its fields: one left alone is saved as read
    QChar v_status = QLatin1Char('I');
    int akt_ebene = 0, akt_gruppe = 0, akt_objLfdNr = 0;
    // On a QMap, value() returns 0 for a missing key and leaves the map alone, while operator[] on
    // a non-const map inserts the key.
    QMap<int, int> li_gruppe;
    QMap<int, QString> li_grpbez;
    bool b_modified = false, b_ok_neu = false, b_first = false, b_hochtief = false, aktiviert_ = false;
    KatalogEingabe kopie_;   // the copy buffer
    bool b_kopie = false;
    QString h_bildname;   // the picture shown last

    // Once such a widget has a parent, Qt deletes it together with that parent, so these pointers
    // own nothing.
    QPushButton *BtnEnde = nullptr, *BtnHoeher = nullptr, *BtnTiefer = nullptr, *BtnNeu = nullptr, *BtnAendern = nullptr,
                *BtnSpeichern = nullptr, *BtnLoeschen = nullptr, *BtnCancel = nullptr, *BtnNavi = nullptr;
    QWidget* PLinks = nullptr;
    QLineEdit* EdSuche = nullptr;
    QLabel *LblTitel = nullptr, *LblKopf = nullptr, *Status = nullptr;
    QTableView* DBCtrlGrid1 = nullptr;
    core::GridModel* liste_ = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QTreeWidget* dxDBTreeView1 = nullptr;
    // Beschreibung
    QLineEdit *EdSuchname = nullptr, *EdBezeichnung = nullptr, *DBGruppe = nullptr, *DBLfdNr = nullptr, *EdBildNr = nullptr;
    QComboBox* OBJEKTKLASSE = nullptr;
    QPlainTextEdit* MLangtext = nullptr;
    QLabel* ImgBild = nullptr;
    QPushButton *BtnKamera = nullptr, *BtnDatei = nullptr, *BtnBildWeg = nullptr;
    // Befund/e
    QLabel *LblBefBezeichnung = nullptr, *LblBefKlasse = nullptr;
    QTableView* DBG_Befunde = nullptr;
    core::GridModel* befunde_ = nullptr;
    QLineEdit* EdBefBezeichnung = nullptr;
    QPlainTextEdit* MBefLangtext = nullptr;
    // Dokumente
    QPushButton* BtnDokVw = nullptr;
    QTableView* DBG091 = nullptr;
    core::GridModel* dokumente_ = nullptr;
    QLabel* LblKeineDok = nullptr;
    // Detaildaten
    QLineEdit *EdErstDat = nullptr, *EdErstKenn = nullptr, *EdAendDat = nullptr, *EdAendKenn = nullptr, *EdLoeDat = nullptr,
              *EdLoeKenn = nullptr;
};

} // namespace findings
