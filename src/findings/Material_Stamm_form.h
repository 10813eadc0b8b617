#pragma once
#include <QDialog>

#include "core/FeldBindung_form.h"
#include "findings/KatalogSeiten_form.h"
#include "findings/Material_Stamm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace core { class GridModel; struct TDataModule01; }

namespace findings {

// "Material-Stamm-Daten": the material classes in two levels with their texts, documents, record card and
// usage, laid out as the object-class catalogue.
class TFrm_Material_Stamm : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Material_Stamm(core::TDataModule01& dm, QWidget* AOwner = nullptr);
    static void registerWindow();

    enum Seite { Beschreibung, Dokumente, Karteikarte, Verwendung };

protected:
    void showEvent(QShowEvent* e) override;
    // "Ende", the close box and Escape: typed input is given up only after the question.
    void done(int r) override;

private:
    void buildUi();
    void aktivieren();
    void ladeHauptklassen(int aufNr);
    void ladeUnterklassen(int aufNr);
    void VersorgBS_Klasse();
    QStringList eingaben() const;
    bool eingabeOffen() const;
    bool klasseWechseln(QListWidget* liste);
    void SetzStatus(QChar status);
    void seiteGewechselt(int seite);
    void sucheAufgeben();
    void tiefer();
    void hoeher();
    void neu();
    void speichern();
    void abbrechen();
    void loeschen();
    void zeigeDokumente();
    void karteikarte();
    void dokumentenVerwaltung();
    void exportieren();
    const db::Row* aktHaupt() const;
    const db::Row* aktUnter() const;
    const db::Row* aktKlasse() const;   // the shown class: main class on level 0, sub-class on level 1

    core::TDataModule01& dm_;
    MaterialStamm stamm_;
    db::Rows haupt_, unter_, dokumente_;
    int akt_ebene = 0, akt_matLfdNr = 0, akt_matgruppe = 0, akt_klfdnr = 0;
    QChar v_status = QLatin1Char('B');
    bool b_ok_neu = false, b_modified_33 = false, b_first = false, aktiviert_ = false;
    bool laden_ = false;    // the program moves the list, not the user
    QStringList gezeigt_;   // name, short and long text as last shown
    core::FeldBindung bindung_{QStringLiteral("VAKO058")};   // those fields: one left alone is saved as read
    int gezeigtNr_ = 0;     // the class they belong to

    QPushButton *BtnEnde = nullptr, *BtnHoeher = nullptr, *BtnTiefer = nullptr, *BtnNeu = nullptr, *BtnAendern = nullptr,
                *BtnSpeichern = nullptr, *BtnLoeschen = nullptr, *BtnCancel = nullptr;
    QLineEdit* EdSuche = nullptr;
    QLabel* LblTitel = nullptr;
    QListWidget *DBCtrlGrid1 = nullptr, *DBCtrlGrid2 = nullptr;
    QTabWidget* PageControl1 = nullptr;
    // Beschreibung
    QLabel *LblArt = nullptr, *StatusK = nullptr, *lblanzverwendung = nullptr;
    QLineEdit *EdObjektKlasse = nullptr, *EdKurzText = nullptr, *DBLfdNr = nullptr;
    QPlainTextEdit* MLangtext = nullptr;
    KatalogDokumentSeite dok_;
    KatalogVerwendungSeite verw_;
    core::GridModel* verwendung_ = nullptr;
};

} // namespace findings
