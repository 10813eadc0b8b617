#pragma once
#include <QDialog>

#include "orders/vako_AtrIdent.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTableView;

namespace core { class GridModel; }

namespace orders {

// "Auftrags-Identifikation": picks one inspection order and hands it back in `ergebnis`
// (Erg_AtrNrS empty: none taken). The list is kept to this year, the executor, status and kind the
// caller gives; in tenant mode to the active customer, whom only "Such" changes.
class TFrm_AtrIdent : public QDialog {
    Q_OBJECT
public:
    // ueb_vako001 and b_zugriff are accepted and not used: the customer is the active one.
    TFrm_AtrIdent(core::TDataModule01& dm, int ueb_vako001, int ueb_vako005, QChar u_status, QChar ueb_atrart, bool b_zugriff,
                  QWidget* AOwner = nullptr);

    // Class "TFrm_AtrIdent", arguments ueb_vako001, ueb_vako005, u_status, ueb_atrart, b_zugriff; the
    // result carries the Erg_ fields of `ergebnis`.
    static void registerWindow();

    atrident::Ergebnis ergebnis;

protected:
    void showEvent(QShowEvent* e) override;
    // Escape and the close box leave as "Abbrechen" does: no order taken, none left as the current one.
    void reject() override;

private:
    void buildUi();
    void aktivieren();
    void SQL_VAKO061();
    void Zeig_Auftrag(int row);
    void zeigeKunde();
    void uebernehmen();
    void ergebnisLeeren();
    void kundeSuchen();
    void mitarbeiterSuchen();
    void mitarbeiterGewaehlt();
    void atrVw();

    core::TDataModule01& dm_;
    atrident::Auswahl auswahl_;
    core::GridModel* modell_ = nullptr;
    core::GridModel* plaetze_ = nullptr;
    core::GridModel* ma_ = nullptr;
    QTableView *wwDBGrid1 = nullptr, *DBGQuery = nullptr, *DBGMA = nullptr;
    QLabel *LblAnzFound = nullptr, *LblPruefer = nullptr, *LblAtrInhalt = nullptr, *lblatrnrO = nullptr, *LblKunde = nullptr;
    QPushButton *BtnOk = nullptr, *BtnAbbrechen = nullptr, *BtnNeueSuche = nullptr, *BtnAtrVw = nullptr;
    QPushButton *BtnSuchPruefer = nullptr, *BtnOhneMA = nullptr, *BtnKundIdent = nullptr, *BtnAlleKd = nullptr;
    QPushButton *BtnMAOk = nullptr, *BtnMACancel = nullptr;
    QCheckBox* CBStatus = nullptr;
    QFrame *PKunde = nullptr, *PDBGMA = nullptr;
};

} // namespace orders
