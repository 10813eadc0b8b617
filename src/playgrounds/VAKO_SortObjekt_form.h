#pragma once
#include <QDialog>
#include <QList>
#include <QStringList>

#include "playgrounds/VAKO_SortObjekt.h"

class QButtonGroup;
class QGroupBox;
class QPushButton;
class QTableView;
class QTableWidget;
class QToolButton;

namespace core {
class GridModel;
struct TDataModule01;
}

namespace playgrounds {

// "VAKO  Objektsortierung für Überprüfung": the inspection sequence of the playgrounds (ueb_alle) or of the
// objects of playground u_LfdNr010. Writes at once on each command; nothing is handed back.
class TFrm_VAKO_SortObjekt : public QDialog {
    Q_OBJECT
public:
    // i_lfdnr001 and i_lfdnr005 are kept for the caller's sake; nothing reads them.
    TFrm_VAKO_SortObjekt(core::TDataModule01& dm, const QStringList& OT_Liste_Str, int i_lfdnr001, int i_lfdnr005, int u_LfdNr010,
                         bool ueb_alle, QWidget* parent = nullptr);

    // Adds "TFrm_VAKO_SortObjekt" to core::WindowRegistry (arguments OT_Liste_Str, i_lfdnr001, i_lfdnr005,
    // u_LfdNr010, ueb_alle).
    static void registerWindow();

    void reject() override;   // "Schließen" and the window's close button

protected:
    bool eventFilter(QObject* o, QEvent* e) override;   // rows dropped on the target list

private:
    void quelleLesen();
    void Quelle2Sortiert();
    void ImgEntfernenClick();
    void wwDBNav1PostClick();
    void wwDBNav1RueckClick();
    void SortNachPrf();
    void sortlauf();
    void abbrechen();
    void knoepfe();
    int quelleAnzahl();

    core::TDataModule01& dm_;
    SortKontext k_;
    bool b_modified = false;
    core::GridModel* quelle_ = nullptr;
    QList<int> ziel_;   // placed rows, in their order

    QTableView* SGQuelle = nullptr;
    QTableWidget* SGSortiert = nullptr;
    QToolButton *ImgMove = nullptr, *ImgEntfernen = nullptr;
    QPushButton *BtnSchliessen = nullptr, *BtnSetzen = nullptr, *BtnRueck = nullptr, *BtnSortPrf = nullptr, *BtnCancel = nullptr;
    QGroupBox* PSelekt = nullptr;
    QButtonGroup* RGArt = nullptr;
    QPushButton *BtnLaufStart = nullptr, *BtnLaufAbbruch = nullptr;
};

} // namespace playgrounds
