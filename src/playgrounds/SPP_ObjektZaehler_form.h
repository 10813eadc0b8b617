#pragma once
#include <QDialog>

#include "playgrounds/SPP_ObjektZaehler.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTableView;

namespace core { struct TDataModule01; class DatumFeld; }

namespace playgrounds {

class ZaehlerListe;
class FilterBox;

// "QVX Objekt-Zählerstände": the meter readings of all objects of the tenant or the active customer,
// filtered and sorted; opens the object form on a reading's object and exports the list as CSV.
class TFrm_SPP_ObjektZaehler : public QDialog {
public:
    explicit TFrm_SPP_ObjektZaehler(core::TDataModule01& dm, QWidget* parent = nullptr);
    ~TFrm_SPP_ObjektZaehler() override;

    static void registerWindow();

    // Reads the list; `lfdNr` > 0: the row of that reading becomes current (SQL_ObjektZaehler).
    void SQL_ObjektZaehler(int lfdNr = 0);
    const ZaehlerSortierung& sortierung() const { return sort_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void buildUi();
    void einrichten();
    ZaehlerAuswahl auswahl() const;
    void fuelleFilterListe(FilterBox* box);
    void sortierungGewaehlt(int wahl);
    void titelGeklickt(int spalte);
    void eingabeDatumUmgeschaltet();
    void wwNav_ObjektClick();
    void wwNav_ExportClick();

    core::TDataModule01& dm_;
    ZaehlerSortierung sort_;
    bool eingerichtet_ = false;
    bool laden_ = false;   // the program sets the filters: no list read

    ZaehlerListe* modell_ = nullptr;
    QTableView* DBG031 = nullptr;
    QLabel *PKunde = nullptr, *PHinweis = nullptr, *ImgAchtung = nullptr, *LblVon = nullptr, *LblBis = nullptr;
    core::DatumFeld *DTP_Von = nullptr, *DTP_Bis = nullptr, *DTP_EingabeDat = nullptr;
    QCheckBox* CBEingabedatum = nullptr;
    QComboBox* CBZaehlerart = nullptr;
    QList<QRadioButton*> RGSort;
    FilterBox *CBOrtsteil = nullptr, *CBPlatzart = nullptr, *CBObjektKlasse = nullptr, *CBHersteller = nullptr,
              *CBModell = nullptr, *CBArtNr = nullptr;
    QPushButton *wwNav_Ende = nullptr, *wwNav_Abbruch = nullptr, *wwNav_Objekt = nullptr, *wwNav_Druck = nullptr,
                *wwNav_Export = nullptr;
};

} // namespace playgrounds
