#pragma once
#include "reports/SPP_StatistikLi.h"

#include <QDialog>
#include <functional>

class QChartView;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace core { struct TDataModule01; }

namespace reports {

// "Platz Status-Statistik": playgrounds and objects per defect class with two pie charts, the inventory by
// category and object class, the sand areas; prints the list and opens the inspection counts.
class TFrm_a_SPP_Statistik : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_a_SPP_Statistik(core::TDataModule01& dm, QWidget* AOwner = nullptr);
    static void registerWindow();

    // Computes what is not computed yet (the window does it when first shown).
    void Vorlauf();
    // The customer choice of the button "Mandant".
    void Mand_Auswahl();
    // The figures as the list prints them, with the charts as pictures.
    StatistikDaten listenDaten() const;

    // Shows the laid-out list; the preview by default, tests look at the report instead.
    std::function<void(const report::Report&)> zeigeListe;

    int i_lfdnr001 = 0;
    bool b_sel_s = false, b_sel_b = false;
    KlassenZahlen zahlen;
    Bestand bestandDaten;
    SandZahlen sand;

    QLabel* PKopf = nullptr;
    QPushButton *BtnEndStat = nullptr, *BtnListe = nullptr, *BtnMandant = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QChartView *Chart_Plaetze_1 = nullptr, *Chart_Objekte_1 = nullptr;
    QTableWidget* SGStatistik = nullptr;
    QTableWidget *SGBestandPlaetze = nullptr, *SGBestandObjekte = nullptr;
    QPlainTextEdit* MSand = nullptr;
    QLabel* PHinweis = nullptr;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void statFk();
    void statBestand();
    void fuelleTorte(QChartView* v, const std::array<int, 10>& z);
    void fuelleTabelle();
    void fuelleBestand();
    void markeUmschalten(int zeile);
    void liste();
    void kopf(const QString& text);

    core::TDataModule01& dm_;
    int tabUeberpruefungen_ = -1;
    bool gezeigt_ = false;
};

} // namespace reports
