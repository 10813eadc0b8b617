#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;

namespace core { struct TDataModule01; }

namespace contacts {

// "Kommunikation": every way of reaching one contact, read-only (cells can be typed into, nothing is
// stored). ueb_lfdnr001 is the contact, ueb_name the name for the heading.
class TFrm_Komm_Uebers : public QDialog {
    Q_OBJECT
public:
    TFrm_Komm_Uebers(core::TDataModule01& dm, int ueb_lfdnr001, const QString& ueb_name, QWidget* AOwner = nullptr);

    // Class "TFrm_Komm_Uebers", arguments ueb_lfdnr001, ueb_name.
    static void registerWindow();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void spaltenBreiten();

    QLabel* lblKopf = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* BtnVerlassen = nullptr;
};

} // namespace contacts
