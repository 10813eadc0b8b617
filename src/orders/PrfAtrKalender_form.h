#pragma once
#include <QDate>
#include <QDialog>
#include <QPoint>
#include <QStringList>

#include "orders/PrfAtrKalender.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTableWidget;
class QTimer;

namespace core { class GridModel; class DatumFeld; }

namespace orders {

// "Auftrags-Übersicht": the year of the opening date as twelve month columns of 31 day rows, with
// holidays, weekends and the order marks of each working day. A click on a day lists the orders that run
// on it; "Auftrag bearbeiten" opens one in the order management. Reads only.
class TFrm_PrfAtrKalender : public QDialog {
    Q_OBJECT
public:
    TFrm_PrfAtrKalender(core::TDataModule01& dm, const QDate& u_datum, QWidget* AOwner = nullptr);
    ~TFrm_PrfAtrKalender() override;

    // Class "TFrm_PrfAtrKalender", argument u_datum (a date or date-time).
    static void registerWindow();

    const Jahresmarken& marken() const { return marken_; }
    const QStringList& feiertage() const { return Li_Feiertage; }
    int spaltenBreite() const { return sp_b; }
    // The cell's date; invalid for headings and days a month lacks.
    QDate zellDatum(int row, int column) const;
    // A click on a day cell, as the grid's click handler runs it.
    void tagGeklickt(int row, int column);

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi();
    void buildTagesListe();
    void fuelleRaster();       // cell texts and colours of the year
    void groessen();           // column widths and row heights from the window's size
    void versorgMarken();      // the year's order marks
    void zelleGewaehlt(int row, int column);
    void zeigeTagesListe(int row);
    void auftragBearbeiten();

    core::TDataModule01& dm_;
    QDate ueb_date;
    int akt_jahr = 0, akt_mon = 0, akt_tag = 0;
    QString s_datum;
    QDate sel_date;
    int sp_b = 100, zeil_h = 20;
    int i_links = 0, i_oben = 0;
    int i_ausgabeart = 1;
    QStringList Li_Feiertage;
    Jahresmarken marken_;
    QPoint ziehStart_;
    bool zieht_ = false;

    QPushButton* BtnEnde = nullptr;
    core::DatumFeld* EdDatum = nullptr;
    QLineEdit* EdKW = nullptr;
    QLabel *lblwochentag = nullptr, *lblseldate = nullptr;
    QTableWidget* AdvSGKalender = nullptr;
    QFrame* PAtrTag = nullptr;
    QLabel* PAtrTagTitle = nullptr;
    QPushButton* BtnEndeAtrTag = nullptr;
    QTableView* DBG_AtrTag = nullptr;
    core::GridModel* tagModell_ = nullptr;
    QMenu* Popup_Atr = nullptr;
    QTimer* neuAufbau_ = nullptr;
};

} // namespace orders
