#pragma once
#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace core {
class GridModel;
struct TDataModule01;
}

namespace reports {

// " Quorvik   Übersicht erstellte Prüfberichte": the registered inspection reports of an order or a
// playground; a double click or "Bericht anzeigen" opens the chosen report's PDF with the desktop's program.
class TFrm_BerichtUebersicht : public QDialog {
    Q_OBJECT
public:
    TFrm_BerichtUebersicht(core::TDataModule01& dm, const QString& ueb_atrnrs, int ueb_LfdNr001, int ueb_PlatzNr, QWidget* AOwner = nullptr);
    static void registerWindow();

    void selektion();
    void berichtAnzeigen(bool ausKnopf);

    QPushButton *BtnBeenden, *BtnAnzeigen;
    QLineEdit *EdAtrNrS, *EdPlatzNr, *EdDatumVon, *EdDatumbis;
    QLabel *lblfound, *PHinweis;
    QTableView* wwDBGAusgabe;
    core::GridModel* Qry_Berichte;

private:
    core::TDataModule01& dm_;
    int kunde_, platz_;
    int anzahl_ = 0;
};

extern const QString kBerichtNichtGefunden;
extern const QString kKeinBerichtMarkiert;

} // namespace reports
