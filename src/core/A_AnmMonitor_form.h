/*
 * Declares the log-in monitor dialog: a tab widget with three tables, radio buttons and check
 * boxes that narrow what is listed, and a timer for repeated reading.
 */
#pragma once
#include <QDialog>

class QCheckBox;
class QFrame;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimer;

namespace core {
struct TDataModule01;
struct AnmeldeFilter;
class GridModel;

// Log-in monitor: who is logged in where (this database, or every database of the server for the
// highest access level), and the web application's accounts.
class TFrmA_AnmMonitor : public QDialog {
    Q_OBJECT
public:
    explicit TFrmA_AnmMonitor(TDataModule01& dm, QWidget* parent = nullptr);

    QTabWidget* PC_Anmeldungen = nullptr;
    QTableView* wwDBG029 = nullptr;
    QTableWidget* SGWINAlleDB = nullptr;
    QTableView* SGWEB = nullptr;
    QFrame* PAuswahl = nullptr;
    QRadioButton* RBAlles = nullptr;
    QRadioButton* RBFkt = nullptr;
    QRadioButton* RBLogout = nullptr;
    QCheckBox* CBAlleDB = nullptr;
    QCheckBox* CBHeute = nullptr;
    QRadioButton* RBV1 = nullptr;
    QRadioButton* RBV2 = nullptr;
    QPushButton* BtnWiederholung = nullptr;
    QPushButton* BtnVerlassen = nullptr;
    QTimer* Timer1 = nullptr;

    // Refresh interval in milliseconds: 20000 is one reading every 20 seconds.
    static constexpr int kRefreshMs = 20000;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FormCreate();
    void SQL_WINAnmeldungen();
    void SQL_WEBAnmeldungen_V2();
    void DefDBG029(bool alles);
    void Def_SGWEBV2();
    void PC_AnmeldungenChange();
    void CBAlleDBClick();
    void readCurrentPage();
    void restartTimer();
    // AnmeldeFilter is only forward-declared here, which is enough to declare the return type;
    // code that calls or defines this needs the full type.
    AnmeldeFilter filter() const;

    // Held by reference, so the data module must outlive the dialog.
    TDataModule01& dm_;
    GridModel* anmeldungen_ = nullptr;
    GridModel* web_ = nullptr;
};

} // namespace core
