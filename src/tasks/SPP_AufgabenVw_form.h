#pragma once
#include <QDialog>

#include "tasks/SPP_AufgabenVw.h"

namespace core { class DatumFeld; }

class QButtonGroup;
class QLabel;
class QTableView;
class QWidget;

namespace tasks {

// "TFrm_SPP_AufgabenVw": the findings or the tasks of the tenant by object; a row opens its editor.
class TFrm_SPP_AufgabenVw : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SPP_AufgabenVw(core::TDataModule01& dm, QWidget* AOwner = nullptr);

    // Class "TFrm_SPP_AufgabenVw", no arguments.
    static void registerWindow();

    // What every activation does: the selections back to their defaults; mode and list stay.
    void Vorlauf();
    // RG_AusgabeArt: 0 findings, 1 tasks.
    void setAusgabeArt(int art);
    void Suche();
    // A click on a row of the list: its editor.
    void zeileGewaehlt(int row);
    // "&Drucken"
    void drucken();
    VwModus modus() const { return modus_; }
    core::GridModel* modell() const { return liste_; }
    bool keineDaten() const;

protected:
    void changeEvent(QEvent* e) override;

private:
    void buildUi();
    void zeigePanels();
    AufgabenVwAuswahl auswahl() const;

    core::TDataModule01& dm_;
    VwModus modus_ = VwModus::Keiner;
    int act_spp = 0;   // nothing sets it: the prints cover every playground

    QButtonGroup *RG_AusgabeArt = nullptr, *RG_Prf_Art = nullptr, *RG_Prf_Erg = nullptr, *RG_PrfDatum = nullptr,
                 *RG_AufgabenStatus = nullptr;
    QWidget *P_Prf_Art = nullptr, *P_Sel_Pruefungen = nullptr, *P_Umfang_Pruefungen = nullptr, *P_Status_Aufgaben = nullptr,
            *P_Datum = nullptr;
    core::DatumFeld *DTP_Von = nullptr, *DTP_Bis = nullptr;
    QLabel* P_Hinweis = nullptr;
    QTableView* dxDBTreeView1 = nullptr;
    core::GridModel* liste_ = nullptr;
};

} // namespace tasks
