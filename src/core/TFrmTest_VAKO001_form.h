#pragma once
#include "core/WriteResult.h"

#include <QDialog>
#include <memory>

class QAbstractItemModel;
class QTableView;

namespace core {
struct TDataModule01;
class TableDataset;
class RecordTableModel;

// Small test window over the contacts: a grid and a navigator; rows are written through postRow and
// get the contacts' stamp.
class TFrmTest_VAKO001 : public QDialog {
    Q_OBJECT
public:
    explicit TFrmTest_VAKO001(TDataModule01& dm, QWidget* parent = nullptr);
    ~TFrmTest_VAKO001() override;

    QTableView* grid() const { return grid_; }
    QAbstractItemModel* model() const;
    // Navigator commands, also for tests.
    void first();
    void prior();
    void next();
    void last();
    void insertRow();
    bool postCurrent();
    void cancelCurrent();
    bool deleteCurrent();
    void refresh();

private:
    int currentRow() const;
    WriteResult loeschen(qint64 lfdNr);
    void moveTo(int row);
    TDataModule01& dm_;
    std::unique_ptr<TableDataset> dataset_;
    RecordTableModel* model_ = nullptr;
    QTableView* grid_ = nullptr;
};

} // namespace core
