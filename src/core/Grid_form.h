#pragma once
#include <QList>
#include <functional>

class QTableView;

namespace core {

class GridModel;

struct GridViewOptions {
    bool sortable = false;                  // a click on a title sorts by that column in the database
    std::function<void(int row)> activated;   // double click or Enter on a row
};

// Puts the grid's model into a table view: titles, widths from the declared characters, whole-row single
// selection, no editing.
void setupGridView(QTableView* view, GridModel* model, const GridViewOptions& options = {});
// Column widths from the declared characters in the view's font.
void applyGridWidths(QTableView* view, const GridModel* model);
// The model's columns in the order the view shows them, hidden ones left out (for exports).
QList<int> shownColumns(const QTableView* view);

} // namespace core
