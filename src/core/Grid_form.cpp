/*
 * Binds a GridModel to a QTableView and reads the view's layout back. Setup attaches the model
 * before it sizes the columns, then adds sorting and row activation if the options ask for them; a
 * double click and Enter end in the same callback. The visible column order comes back as model
 * column numbers, the form the CSV export takes.
 */
#include "core/Grid_form.h"

#include "core/Grid.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>

namespace core {

namespace {
// Enter on a row acts as a double click.
class EnterFilter : public QObject {
public:
    // The view is also the parent, so the filter is deleted together with the view it points to.
    EnterFilter(QTableView* view, std::function<void(int)> f) : QObject(view), view_(view), f_(std::move(f)) {}
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(e)->key();
        if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !view_->currentIndex().isValid()) return false;
        f_(view_->currentIndex().row());
        return true;
    }

private:
    QTableView* view_;
    std::function<void(int)> f_;
};
} // namespace

// A declared width of 10 with a '0' 7 pixels wide gives 10 * 7 + 14 = 84 pixels.
void applyGridWidths(QTableView* view, const GridModel* model) {
    const int zeichen = view->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    for (int c = 0; c < model->columns().size(); ++c) view->setColumnWidth(c, model->columns().at(c).width * zeichen + 14);
}

void setupGridView(QTableView* view, GridModel* model, const GridViewOptions& options) {
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    applyGridWidths(view, model);
    if (options.sortable) {
        // no indicator at first: the list keeps its query's own order until a title is clicked
        view->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
        // Enabling sorting makes the view sort at once by the header's current indicator, so the
        // -1 has to be set before this call.
        view->setSortingEnabled(true);
    }
    if (options.activated) {
        QObject::connect(view, &QTableView::doubleClicked, view, [f = options.activated](const QModelIndex& i) {
            if (i.isValid()) f(i.row());
        });
        view->installEventFilter(new EnterFilter(view, options.activated));
    }
}

QList<int> shownColumns(const QTableView* view) {
    QList<int> out;
    const QHeaderView* h = view->horizontalHeader();
    // Walks visual positions: with column 2 dragged in front of 0 and 1, and 0 hidden, the result
    // is 2, 1.
    for (int v = 0; v < h->count(); ++v) {
        const int logical = h->logicalIndex(v);
        if (!h->isSectionHidden(logical)) out.append(logical);
    }
    return out;
}

} // namespace core
