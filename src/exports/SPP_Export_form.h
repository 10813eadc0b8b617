/*
 * Declares the dialog around SPP_Export: it owns the export object and feeds it the window's memo
 * as message target.
 */
#pragma once
#include <QDialog>
#include <memory>

#include "exports/SPP_Export.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace core { struct TDataModule01; class GridModel; }

namespace exports {

// Copies the active customer's object data into the hand-over database and shows the protocol.
class TFrm_SPP_Export : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_SPP_Export(core::TDataModule01& dm, QWidget* parent = nullptr);
    ~TFrm_SPP_Export() override;
    static void registerWindow();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Vorlauf();
    void BtnStartClick();

    core::TDataModule01& dm_;
    // Its callback holds the dialog's `this`, so it must not outlive the dialog; being a member
    // ensures that.
    SPP_Export export_;
    // This model and the widgets below belong to Qt's parent tree and are not deleted by hand.
    core::GridModel* protokoll_ = nullptr;
    QLabel *LblKdNr = nullptr, *LblName1 = nullptr, *LblName2 = nullptr;
    QPushButton *BtnStart = nullptr, *BtnBeenden = nullptr, *BtnDrucken = nullptr;
    QPlainTextEdit* MemoMeldungen = nullptr;
    QTableView* DBGrid = nullptr;
};

} // namespace exports
