#pragma once
#include <QDialog>

#include "contacts/Vako_Install.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace contacts {

class VpnModell;

// "VPN-Verwaltung": the installation records of one customer. The grid changes values in place;
// "Anlegen" appends a prefilled set. Create it, ask startFehlgeschlagen(), then exec().
class TFrm_VPNVw : public QDialog {
    Q_OBJECT
public:
    TFrm_VPNVw(core::TDataModule01& dm, int u_lfdnr_vako001, const QString& u_kunde, QWidget* AOwner = nullptr);
    ~TFrm_VPNVw() override;

    // Class "TFrm_VPNVw", arguments u_lfdnr_vako001, u_kunde; answers 2 when the table could not be made.
    static void registerWindow();

    bool startFehlgeschlagen() const { return startFehlgeschlagen_; }

private:
    void buildUi();
    void lesen();
    void anlegen();

    core::TDataModule01& dm_;
    VPNVw rules_;
    QString kunde_;
    bool startFehlgeschlagen_ = false;
    VpnModell* modell_ = nullptr;
    QLabel *lblKopf = nullptr, *PStatus = nullptr;
    QLineEdit *EdKunde = nullptr, *EdLfdNr = nullptr;
    QPushButton *BtnSchliessen = nullptr, *BtnAnlegen = nullptr, *BtnDrucken = nullptr;
    QTableView* Grid = nullptr;
};

} // namespace contacts
