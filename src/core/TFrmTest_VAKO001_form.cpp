/*
 * Shows the VAKO001 table in an editable grid with navigation, insert, delete, post, cancel and
 * refresh buttons. The model loads rows by the page and keeps two copies of each: cell edits
 * change only the shown copy, and the stored one remembers what was read. Posting writes the
 * current line and makes both copies equal again, while cancelling goes back to the stored copy.
 * The buttons work on the grid's current row, and moving beyond the loaded rows fetches further
 * pages.
 */
#include "core/TFrmTest_VAKO001_form.h"

#include "core/DataModule.h"
#include "core/TableDataset.h"
#include "core/UnivScreen.h"
#include "core/a_VAKO_Lookups.h"
#include "core/Verweise.h"
#include "db/Connection.h"
#include "platform/MessageService.h"

#include <QAbstractTableModel>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace core {

// Rows of a table dataset, fetched a page at a time; edits stay in the row until it is posted.
class RecordTableModel : public QAbstractTableModel {
public:
    RecordTableModel(TDataModule01& dm, TableDataset& ds, QObject* parent) : QAbstractTableModel(parent), dm_(dm), ds_(ds) {}

    // The stored copy is the base that postCurrent compares against and cancelCurrent returns to,
    // so it may change only after a successful write.
    struct Line {
        Record stored;   // as in the database (empty for a new row)
        Record shown;
        bool isNew = false;
    };

    // Drops every line, including new rows and edits not yet posted. With a closed dataset more_
    // is false and the grid stays empty.
    void reload() {
        beginResetModel();
        lines_.clear();
        more_ = ds_.isOpen();
        endResetModel();
        if (canFetchMore({})) fetchMore({});
    }
    int rowCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(lines_.size()); }
    int columnCount(const QModelIndex& p = {}) const override { return p.isValid() ? 0 : int(ds_.columns().size()); }
    bool canFetchMore(const QModelIndex& p) const override { return !p.isValid() && more_; }
    void fetchMore(const QModelIndex& p) override {
        if (p.isValid() || !more_) return;
        // The offset counts database rows, not lines: with 200 rows read and one new line appended
        // it is 200, not 201, so no row is skipped.
        const db::Rows rows = ds_.fetch(dm_, int(stored()), kPage);
        // A full page means there may be more. A table of exactly 400 rows takes a third, empty
        // fetch to clear more_.
        more_ = rows.size() == kPage;
        if (rows.isEmpty()) return;
        beginInsertRows({}, int(lines_.size()), int(lines_.size() + rows.size() - 1));
        for (const db::Row& r : rows) lines_.append({Record::fromRow(r), Record::fromRow(r), false});
        endInsertRows();
    }
    QVariant data(const QModelIndex& i, int role) const override {
        if (!i.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
        return lines_[i.row()].shown.value(ds_.columns()[i.column()]);
    }
    bool setData(const QModelIndex& i, const QVariant& v, int role) override {
        if (!i.isValid() || role != Qt::EditRole) return false;
        const QString text = v.toString();
        // A cleared cell becomes null rather than an empty string; anything else is kept as the
        // text typed.
        lines_[i.row()].shown.set(ds_.columns()[i.column()], text.isEmpty() ? QVariant() : QVariant(text));
        Q_EMIT dataChanged(i, i);
        return true;
    }
    Qt::ItemFlags flags(const QModelIndex& i) const override { return QAbstractTableModel::flags(i) | Qt::ItemIsEditable; }
    QVariant headerData(int s, Qt::Orientation o, int role) const override {
        if (role != Qt::DisplayRole) return {};
        return o == Qt::Horizontal ? QVariant(ds_.columns().value(s)) : QVariant(s + 1);
    }

    // The line exists only in memory until postCurrent writes it. The returned index lets the
    // caller select it.
    int appendNew() {
        beginInsertRows({}, int(lines_.size()), int(lines_.size()));
        lines_.append({Record(), Record(), true});
        endInsertRows();
        return int(lines_.size()) - 1;
    }
    Line& line(int row) { return lines_[row]; }
    void rowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1)); }
    void removeLine(int row) {
        beginRemoveRows({}, row, row);
        lines_.removeAt(row);
        endRemoveRows();
    }

private:
    qsizetype stored() const {
        qsizetype n = 0;
        for (const Line& l : lines_) n += l.isNew ? 0 : 1;
        return n;
    }
    static constexpr int kPage = 200;
    TDataModule01& dm_;
    TableDataset& ds_;
    QList<Line> lines_;
    bool more_ = false;
};

TFrmTest_VAKO001::TFrmTest_VAKO001(TDataModule01& dm, QWidget* parent)
    : QDialog(parent), dm_(dm), dataset_(std::make_unique<TableDataset>(QStringLiteral("VAKO001"))) {
    setWindowTitle(QStringLiteral("Test_VAKO001"));
    auto* layout = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    auto button = [&](const QString& text, const QString& name, auto slot) {
        auto* b = new QPushButton(text);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, slot);
        nav->addWidget(b);
    };
    button(QStringLiteral("|<"), QStringLiteral("First"), [this] { first(); });
    button(QStringLiteral("<"), QStringLiteral("Prior"), [this] { prior(); });
    button(QStringLiteral(">"), QStringLiteral("Next"), [this] { next(); });
    button(QStringLiteral(">|"), QStringLiteral("Last"), [this] { last(); });
    button(QStringLiteral("+"), QStringLiteral("Insert"), [this] { insertRow(); });
    button(QStringLiteral("-"), QStringLiteral("Delete"), [this] { deleteCurrent(); });
    button(QStringLiteral("\u2713"), QStringLiteral("Post"), [this] { postCurrent(); });
    button(QStringLiteral("\u2717"), QStringLiteral("Cancel"), [this] { cancelCurrent(); });
    button(QStringLiteral("\u21bb"), QStringLiteral("Refresh"), [this] { refresh(); });
    nav->addStretch();
    layout->addLayout(nav);

    model_ = new RecordTableModel(dm_, *dataset_, this);
    grid_ = new QTableView;
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(model_);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(grid_);
    resize(900, 560);
    TA_UnivScreen::Scale(this, 768);

    // On any other result nothing is loaded and the grid stays empty.
    if (OpenDatei(dm_, *dataset_) == 0) refresh();
}

TFrmTest_VAKO001::~TFrmTest_VAKO001() = default;

QAbstractItemModel* TFrmTest_VAKO001::model() const { return model_; }

// Returns -1 without a current cell; next() then goes to row 0, and prior() is clamped to it.
int TFrmTest_VAKO001::currentRow() const { return grid_->currentIndex().isValid() ? grid_->currentIndex().row() : -1; }

// Fetches until the wanted row is loaded or the table ends: from row 199 of 200 loaded, next()
// asks for row 200 and brings in the second page. The current column is kept.
void TFrmTest_VAKO001::moveTo(int row) {
    while (row >= model_->rowCount() && model_->canFetchMore({})) model_->fetchMore({});
    row = qBound(0, row, model_->rowCount() - 1);
    if (model_->rowCount() > 0) grid_->setCurrentIndex(model_->index(row, qMax(0, grid_->currentIndex().column())));
}

void TFrmTest_VAKO001::first() { moveTo(0); }
void TFrmTest_VAKO001::prior() { moveTo(currentRow() - 1); }
void TFrmTest_VAKO001::next() { moveTo(currentRow() + 1); }
// Loads all remaining pages first, one query per 200 rows, so this can take a while on a large
// table.
void TFrmTest_VAKO001::last() {
    while (model_->canFetchMore({})) model_->fetchMore({});
    moveTo(model_->rowCount() - 1);
}

void TFrmTest_VAKO001::refresh() {
    model_->reload();
    first();
}

void TFrmTest_VAKO001::insertRow() {
    if (!dataset_->isOpen()) return;
    moveTo(model_->appendNew());
}

bool TFrmTest_VAKO001::postCurrent() {
    const int row = currentRow();
    if (row < 0) return false;
    auto& l = model_->line(row);
    // Works on a copy, so a refused write leaves the line as typed, to be corrected or cancelled.
    Record rec = l.shown;
    // a changed row against the row as the page read it: another workstation's change of another field stays
    GelesenerSatz gelesen{l.stored, QStringLiteral("Der Datensatz LfdNr %1").arg(l.stored.str(dataset_->key()))};
    const WriteResult r = l.isNew ? postRow(dm_, dataset_->tableName(), rec, PostMode::Insert) : postEdit(dm_, dataset_->tableName(), rec, gelesen);
    if (!r.ok()) {
        platform::MessageService::error(r.message);
        return false;
    }
    // After an edit the line takes the values from gelesen instead of the typed ones. They become
    // the stored copy, against which the next edit of this row is compared.
    if (!l.isNew) rec = gelesen.werte;
    l.stored = l.shown = rec;
    l.isNew = false;
    model_->rowChanged(row);
    return true;
}

void TFrmTest_VAKO001::cancelCurrent() {
    const int row = currentRow();
    if (row < 0) return;
    auto& l = model_->line(row);
    if (l.isNew) {
        // This destroys the line l refers to, so the branch must return without touching l again.
        model_->removeLine(row);
        moveTo(row - 1);
        return;
    }
    l.shown = l.stored;
    model_->rowChanged(row);
}

// A new line was never written, so it is only taken out of the grid. A stored one leaves the grid
// only once the database delete has succeeded.
bool TFrmTest_VAKO001::deleteCurrent() {
    const int row = currentRow();
    if (row < 0) return false;
    if (!platform::MessageService::confirmDestructive(QStringLiteral("Datensatz löschen?"))) return false;
    auto& l = model_->line(row);
    if (!l.isNew) {
        // The key comes from the stored copy, so a key typed over in the grid cannot direct the
        // delete to another row.
        const WriteResult r = loeschen(l.stored.value(dataset_->key()).toLongLong());
        if (!r.ok()) {
            platform::MessageService::error(r.message);
            return false;
        }
    }
    model_->removeLine(row);
    // The following row has moved up to this index and becomes current; after deleting the last
    // line, moveTo clamps to the one before.
    moveTo(row);
    return true;
}

WriteResult TFrmTest_VAKO001::loeschen(qint64 lfdNr) { return kontaktLoeschen(dm_, lfdNr); }

} // namespace core
