#pragma once
#include <QDialog>
#include <QList>
#include <functional>
#include <optional>

#include "playgrounds/SPP_ObjektKosten.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace core { class GridModel; struct TDataModule01; class DatumFeld; }
namespace db { class Row; }

namespace playgrounds {

extern const QString kKostenAbbruchFrage;

// "QVX Objekt-Kosten": the cost records of all playgrounds and objects with their filters and sums, the
// change of one record's kind, asset flag and budget year, the object form on a record's object and the
// export of the list.
class TFrm_SPP_ObjektKosten : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SPP_ObjektKosten(core::TDataModule01& dm, QWidget* parent = nullptr);
    ~TFrm_SPP_ObjektKosten() override;

    // Adds "TFrm_SPP_ObjektKosten" to core::WindowRegistry.
    static void registerWindow();

    // SQL_ObjektKosten: reads the list and both sums, standing on cost record `lfdNr` when it is listed.
    void SQL_ObjektKosten(int lfdNr = 0);
    KostenAuswahl auswahl() const;

protected:
    void showEvent(QShowEvent* e) override;
    // Ende, Escape and the close box: a change typed into the open change panel is not dropped unasked.
    void done(int r) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    QWidget* baueFilter();
    QWidget* baueAenderung();
    void aktivieren();
    void zeigeSummen();
    std::optional<db::Row> aktuelleZeile() const;
    KostenSortierung sortierung() const;
    void spalteGeklickt(int spalte);
    void fuelleFilterListe(QComboBox* box);
    void hhJahrFilter(int schritt);
    void eingabedatumGeklickt();
    void filterGeaendert();
    void objektVw();
    void exportieren();
    void aenderungZeigen(const QPoint& pos);
    void aenderungSpeichern();

    core::TDataModule01& dm_;
    bool b_first = true;
    bool aktiviert_ = false;
    QStringList li_kostenarten;
    int sortSpalte_ = -1;      // sort_feld1: the column of a title click, -1 for "Ausgabe-Sortierung"
    bool absteigend_ = false;  // sort_richtung

    core::GridModel* modell_ = nullptr;
    QTableView* DBG015 = nullptr;
    QPushButton *BtnEnde = nullptr, *BtnAbbruch = nullptr, *BtnObjektVw = nullptr, *BtnDruck = nullptr, *BtnExport = nullptr;
    QLabel *PKunde = nullptr, *PHinweis = nullptr, *ImgAchtung = nullptr, *lblgeskosten = nullptr, *lblRelevant = nullptr;
    core::DatumFeld *DTP_Von = nullptr, *DTP_Bis = nullptr, *DTP_EingabeDat = nullptr;
    QCheckBox *CBEingabedatum = nullptr, *CB_VR = nullptr;
    QList<QComboBox*> kostenarten_;   // CBKostenart1 to CBKostenart4
    QLineEdit* EdVRJahr = nullptr;
    QPushButton *UpDown1_Ab = nullptr, *UpDown1_Auf = nullptr, *BtnEnfHJ = nullptr;
    QButtonGroup* RGSort = nullptr;
    QComboBox *CBOrtsteil = nullptr, *CBPlatzart = nullptr, *CBObjektKlasse = nullptr, *CBHersteller = nullptr, *CBModell = nullptr,
              *CBArtNr = nullptr;

    QFrame* PAend = nullptr;
    QLabel* lblvorgang = nullptr;
    QComboBox* KOSTENART = nullptr;
    QCheckBox* CBVermoegen = nullptr;
    QLineEdit* EdHHJahr = nullptr;
    int aendLfdNr_ = 0;
    QDate aendBeleg_;
    core::GelesenerSatz aendGelesen_;   // the row as the panel opened it
    QString aendGezeigt_;   // the change panel's values as shown, to see whether the user changed them
    QString aenderungsStand() const;
    // true when no typed change is in the panel or the user gives it up
    bool aenderungVerwerfen();
};

} // namespace playgrounds
