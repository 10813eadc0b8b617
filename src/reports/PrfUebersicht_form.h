#pragma once
#include "reports/PrfUebersicht.h"

#include <QDialog>

class QButtonGroup;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableView;
class QTableWidget;

namespace core {
class DatumFeld;
class GridModel;
struct TDataModule01;
}

namespace reports {

// "Übersicht durchgeführte Kontrollen": key figures, the list of the period's inspections, the customers
// with their counts, and the list as a CSV file.
class TFrm_PrfUebersicht : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_PrfUebersicht(core::TDataModule01& dm, QWidget* AOwner = nullptr);
    static void registerWindow();

    PrfAuswahl auswahl() const;
    // The CSV file of the current selection; the path written, "" when nothing was written.
    QString exportCsv();

    core::DatumFeld* EdAnzPrfVon = nullptr;
    core::DatumFeld* EdAnzPrfBis = nullptr;
    QComboBox *CBAtr = nullptr, *CBKunde = nullptr, *CBPruefer = nullptr;
    QButtonGroup* Quartale = nullptr;
    QTabWidget* Seiten = nullptr;
    QTableWidget* AdvSG_PrfAnz = nullptr;
    QTableView* AdvSG_PlatzListe = nullptr;
    QTableWidget* AdvSG_Kunden = nullptr;
    QPushButton *Btn_CSV = nullptr, *BtnSchliessen = nullptr;
    QLabel *PZaehler = nullptr, *PHinweis = nullptr;
    bool b_abbruch = false, b_sel_kd = false;

private:
    bool zeitraumGut();
    void versorgKomboboxen();
    void ermittlePrfAnz();
    void listeGepruefte();
    void kundenListe();
    void seiteNeu();
    void auswahlGeaendert();
    void quartalGewaehlt(int index);
    void hinweis(const QString& text);
    void sqlFehler(const db::DbError& e);

    core::TDataModule01& dm_;
    PrfKontext k_;
    core::GridModel* Qry_Liste = nullptr;
    bool fuelle_ = false;
};

} // namespace reports
