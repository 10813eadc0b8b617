#pragma once
#include <QDialog>

namespace core {
struct TDataModule01;

// Read-only view of the workstation's configuration.
class TFrmA_CheckINI : public QDialog {
    Q_OBJECT
public:
    TFrmA_CheckINI(const TDataModule01& dm, QWidget* parent = nullptr);
};
}
