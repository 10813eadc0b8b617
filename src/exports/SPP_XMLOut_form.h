#pragma once
#include <QDialog>

#include "db/Connection.h"

class QCheckBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QTreeWidget;

namespace core { struct TDataModule01; }

namespace exports {

// The XML interface export: the playground inspections of a period without a report, the objects and
// findings of one of them, and the file of the chosen playgrounds (all of the list while
// "Alle Objekte zum angegebenen Datum" is ticked).
class TFrm_SPP_XMLOut : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_XMLOut(core::TDataModule01& dm, int SPP_Nr, QWidget* parent = nullptr);
    static void registerWindow();

    QString letzteDatei() const { return letzteDatei_; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Vorlauf();
    void pruefungenLesen();
    bool zeitraumGut();
    void SPP_Daten();
    void BtnExportClick();

    core::TDataModule01& dm_;
    int akt_spp = 0;
    db::Rows pruefungen_;
    QString letzteDatei_;

    QTreeWidget *dxDBTreeView2 = nullptr, *dxDBTreeView1 = nullptr;
    QLabel *LblNr = nullptr, *LblBezeichnung = nullptr, *LblStandort = nullptr, *LblIdNr = nullptr;
    QLabel *LblOrdner = nullptr, *LblDatei = nullptr, *lblanzObj = nullptr;
    QDateEdit *DTP_Von = nullptr, *DTP_Bis = nullptr;
    QCheckBox* CBAlle = nullptr;
    QPushButton *BtnExport = nullptr, *BtnBeenden = nullptr;
};

} // namespace exports
