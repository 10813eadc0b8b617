/*
 * Lets the user build an inspection sequence by moving rows from a database-backed source list
 * into a target list, then writes it through the functions of VAKO_SortObjekt.h. ziel_ holds the
 * LfdNr of the placed rows in their order and is passed to SQL_Sort as the rows to leave out, so
 * each placing or removal changes ziel_ first and then reads the source list again. The panel
 * PSelekt switches the dialog to a run by inspection date; while it is open, placing and
 * "Sortierung setzen" are blocked. b_modified marks a placing that is not yet written and decides
 * whether closing asks first.
 */
#include "playgrounds/VAKO_SortObjekt_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QButtonGroup>
#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
// The source rows can be dragged onto the target list.
class QuellModell : public core::GridModel {
public:
    using core::GridModel::GridModel;
    // Qt starts a drag only from items that carry ItemIsDragEnabled, so the flag is added to
    // whatever the base model reports. An invalid index keeps the plain base flags.
    Qt::ItemFlags flags(const QModelIndex& i) const override {
        return i.isValid() ? core::GridModel::flags(i) | Qt::ItemIsDragEnabled : core::GridModel::flags(i);
    }
};

const QString kZeilenFormat = QStringLiteral("application/x-qabstractitemmodeldatalist");

// The rows a drag out of a list view carries.
QList<int> gezogeneZeilen(const QMimeData* m) {
    // Qt's item views encode a drag as a sequence of row, column and role map, one entry per
    // selected cell. The role map has to be read although it is not used, or the next entry would
    // start at the wrong place. Null data or another format gives an empty list.
    QList<int> zeilen;
    if (!m || !m->hasFormat(kZeilenFormat)) return zeilen;
    QByteArray daten = m->data(kZeilenFormat);
    QDataStream st(&daten, QIODevice::ReadOnly);
    while (!st.atEnd()) {
        int zeile = -1, spalte = -1;
        QMap<int, QVariant> werte;
        st >> zeile >> spalte >> werte;
        if (st.status() != QDataStream::Ok) break;
        // A selected row comes once per column: row 4 with three columns is read as 4, 4, 4 and
        // yields the single entry 4.
        if (!zeilen.contains(zeile)) zeilen << zeile;
    }
    return zeilen;
}

// The first strings are the field names SQL_Sort delivers. The widths count characters and also
// size the columns of SGSortiert, so both lists look alike; the order must match the columns 0, 1,
// 2 filled there.
const QList<core::GridColumn> kSpalten = {{QStringLiteral("LfdNr"), QStringLiteral("IdNr"), 5, core::GridFormat::Integer},
                                          {QStringLiteral("NSort"), QStringLiteral("Sort"), 5, core::GridFormat::Integer},
                                          {QStringLiteral("ObjektBezeichnung"), QStringLiteral("Objekt"), 50}};
}

// In playground mode platz is forced to 0, whatever u_LfdNr010 holds. The two unnamed numbers are
// accepted and ignored.
TFrm_VAKO_SortObjekt::TFrm_VAKO_SortObjekt(core::TDataModule01& dm, const QStringList& OT_Liste_Str, int, int, int u_LfdNr010,
                                           bool ueb_alle, QWidget* parent)
    : QDialog(parent), dm_(dm), k_{OT_Liste_Str, ueb_alle ? 0 : u_LfdNr010, ueb_alle} {
    setObjectName(QStringLiteral("TFrm_VAKO_SortObjekt"));
    setWindowTitle(QStringLiteral("VAKO  Objektsortierung für Überprüfung"));

    SGQuelle = new QTableView(this);
    SGQuelle->setObjectName(QStringLiteral("SGQuelle"));
    SGQuelle->setToolTip(QStringLiteral("Objekt-Liste"));
    quelle_ = new QuellModell(dm_.db(), this);
    quelle_->setColumns(kSpalten);
    core::GridViewOptions o;
    // The row handed over is ignored, because Quelle2Sortiert takes the current index of the view;
    // the arrow button and the drop use the same way in.
    o.activated = [this](int) { Quelle2Sortiert(); };
    core::setupGridView(SGQuelle, quelle_, o);
    // a source row dragged with the left button onto the target list is placed like a double click
    SGQuelle->setDragEnabled(true);
    // The source only gives rows away. With the copy action the view does not try to remove the
    // dragged rows from its model after the drop; they leave the list when quelleLesen runs.
    SGQuelle->setDragDropMode(QAbstractItemView::DragOnly);
    SGQuelle->setDefaultDropAction(Qt::CopyAction);

    SGSortiert = new QTableWidget(0, 3, this);
    SGSortiert->setObjectName(QStringLiteral("SGSortiert"));
    SGSortiert->setToolTip(QStringLiteral("Objekt-Liste, neue Reihenfolge"));
    SGSortiert->setHorizontalHeaderLabels({QStringLiteral("IdNr"), QStringLiteral("Sort"), QStringLiteral("Objekt")});
    SGSortiert->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGSortiert->setSelectionMode(QAbstractItemView::SingleSelection);
    SGSortiert->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGSortiert->verticalHeader()->hide();
    const int zeichen = fontMetrics().averageCharWidth();
    // Characters become pixels here: at an average character width of 7, the object column gets 50
    // * 7 = 350.
    for (int i = 0; i < kSpalten.size(); ++i) SGSortiert->setColumnWidth(i, kSpalten.at(i).width * zeichen);
    connect(SGSortiert, &QTableWidget::cellDoubleClicked, this, [this] { ImgEntfernenClick(); });
    SGSortiert->setAcceptDrops(true);
    SGSortiert->viewport()->setAcceptDrops(true);
    // Drag and drop events of a scrolling view arrive at its viewport, not at the table, so the
    // filter has to sit there.
    SGSortiert->viewport()->installEventFilter(this);

    ImgMove = new QToolButton(this);
    ImgMove->setObjectName(QStringLiteral("ImgMove"));
    ImgMove->setArrowType(Qt::RightArrow);
    ImgMove->setToolTip(QStringLiteral("Selektiertes Objekt in Sortierliste übernehmen"));
    ImgEntfernen = new QToolButton(this);
    ImgEntfernen->setObjectName(QStringLiteral("ImgEntfernen"));
    ImgEntfernen->setArrowType(Qt::LeftArrow);
    ImgEntfernen->setToolTip(QStringLiteral("selekties Objekt aus Liste entfernen"));
    ImgMove->hide();
    ImgEntfernen->hide();
    connect(ImgMove, &QToolButton::clicked, this, [this] { Quelle2Sortiert(); });
    connect(ImgEntfernen, &QToolButton::clicked, this, [this] { ImgEntfernenClick(); });

    // These buttons are created without a parent; the layouts they are added to below hand them to
    // the dialog, which then owns them.
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("Schließen"));
    BtnSetzen = core::knopf(QStringLiteral("BtnSetzen"), QStringLiteral("Sortierung setzen"), QStringLiteral("Durchgeführte Eingaben/Änderungen SPEICHERN"));
    BtnRueck = core::knopf(QStringLiteral("BtnRueck"), QStringLiteral("zurücksetzen"),
                           QStringLiteral("Reihenfolge auf Erfassungsreihenfolge (interne Laufnummer)  zurücksetzen"));
    BtnSortPrf = core::knopf(QStringLiteral("BtnSortPrf"), QStringLiteral("Sort nach Prüfung"), QStringLiteral("Sortierung nach letzter Überprüfung setzen"));
    BtnCancel = core::knopf(QStringLiteral("BtnCancel"), QStringLiteral("Vorgang ABBRECHEN"), QStringLiteral("Sortiervorgang abbrechen"));
    connect(BtnSchliessen, &QPushButton::clicked, this, &TFrm_VAKO_SortObjekt::reject);
    connect(BtnSetzen, &QPushButton::clicked, this, [this] { wwDBNav1PostClick(); });
    connect(BtnRueck, &QPushButton::clicked, this, [this] { wwDBNav1RueckClick(); });
    connect(BtnSortPrf, &QPushButton::clicked, this, [this] { SortNachPrf(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { abbrechen(); });

    PSelekt = new QGroupBox(QStringLiteral("Setzen Numerische Sortierung"), this);
    PSelekt->setObjectName(QStringLiteral("PSelekt"));
    auto* pl = new QVBoxLayout(PSelekt);
    pl->addWidget(new QLabel(QStringLiteral("nach Letzter"), PSelekt));
    RGArt = new QButtonGroup(PSelekt);
    const QStringList arten{QStringLiteral("    RK "), QStringLiteral("    QU "), QStringLiteral("    HU ")};
    for (int i = 0; i < arten.size(); ++i) {
        auto* rb = new QRadioButton(arten.at(i), PSelekt);
        rb->setObjectName(QStringLiteral("RGArt%1").arg(i));
        // The button id is the index pruefArtKz expects, so the order of arten must stay in step
        // with it: 0 RK, 1 QU, 2 HU.
        RGArt->addButton(rb, i);
        pl->addWidget(rb);
    }
    RGArt->button(2)->setChecked(true);   // the kind shown is the kind the run uses
    BtnLaufStart = core::knopf(QStringLiteral("BtnLaufStart"), QStringLiteral("Sortierung SETZEN"), QStringLiteral("Sortiervorgang nach Atr STARTEN"));
    BtnLaufAbbruch = core::knopf(QStringLiteral("BtnLaufAbbruch"), QStringLiteral("Vorgang ABBRECHEN"));
    pl->addWidget(BtnLaufStart);
    pl->addWidget(BtnLaufAbbruch);
    connect(BtnLaufStart, &QPushButton::clicked, this, [this] { sortlauf(); });
    connect(BtnLaufAbbruch, &QPushButton::clicked, this, [this] { abbrechen(); });
    PSelekt->hide();

    auto* pfeile = new QVBoxLayout;
    pfeile->addStretch();
    pfeile->addWidget(ImgMove);
    pfeile->addWidget(ImgEntfernen);
    pfeile->addStretch();
    auto* listen = new QHBoxLayout;
    listen->addWidget(SGQuelle, 1);
    listen->addLayout(pfeile);
    listen->addWidget(SGSortiert, 1);
    listen->addWidget(PSelekt);
    auto* leiste = new QHBoxLayout;
    for (QPushButton* b : {BtnSchliessen, BtnSetzen, BtnRueck, BtnSortPrf, BtnCancel}) leiste->addWidget(b);
    leiste->addStretch();
    auto* v = new QVBoxLayout(this);
    v->addLayout(leiste);
    v->addLayout(listen, 1);

    // Only the arrow that fits the list clicked last is shown. The same click, in either list,
    // makes BtnCancel usable.
    connect(SGQuelle, &QTableView::clicked, this, [this] {
        ImgMove->show();
        ImgEntfernen->hide();
        BtnCancel->setEnabled(true);
    });
    connect(SGSortiert, &QTableWidget::cellClicked, this, [this] {
        ImgEntfernen->show();
        ImgMove->hide();
        BtnCancel->setEnabled(true);
    });
    // Both calls need the finished widgets: quelleLesen fills the model, and knoepfe reads whether
    // PSelekt has been hidden.
    quelleLesen();
    knoepfe();
    BtnCancel->setEnabled(false);
    resize(900, 600);
}

void TFrm_VAKO_SortObjekt::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_VAKO_SortObjekt"), core::WindowRegistry::ModalOpener(
        [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
            // QVariantList::value gives an invalid variant for a missing argument, which converts
            // to an empty list, 0 or false. Without arguments platz is therefore 0 and the dialog
            // opens in playground mode.
            TFrm_VAKO_SortObjekt dlg(dm, a.value(0).toStringList(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt(),
                                     a.value(4).toBool(), parent);
            return dlg.exec();
        }));
}

// Rows in ziel_ are left out of the query, so a row cannot be placed twice and the total is the
// number still to be placed. Call it after every change of ziel_.
void TFrm_VAKO_SortObjekt::quelleLesen() {
    QString fehler;
    if (!quelle_->setQuery(SQL_Sort(dm_, k_, ziel_), &fehler)) MessageService::error(fehler);
}

int TFrm_VAKO_SortObjekt::quelleAnzahl() { return quelle_->total(); }

// isHidden tells whether the panel itself was hidden, not whether it is on screen, so the test
// also works in the constructor before the dialog is shown.
void TFrm_VAKO_SortObjekt::knoepfe() { BtnSetzen->setEnabled(!ziel_.isEmpty() && !!PSelekt->isHidden()); }

// Appends the current source row to ziel_ and, at the same position, to SGSortiert;
// ImgEntfernenClick relies on both having the same row numbers. Without a current row, or with the
// panel open, nothing happens.
void TFrm_VAKO_SortObjekt::Quelle2Sortiert() {
    const QModelIndex i = SGQuelle->currentIndex();
    if (!i.isValid() || !PSelekt->isHidden()) return;
    const db::Row row = quelle_->row(i.row());
    ziel_ << row.toInt(QStringLiteral("LfdNr"));
    const int r = SGSortiert->rowCount();
    SGSortiert->insertRow(r);
    SGSortiert->setItem(r, 0, new QTableWidgetItem(QString::number(ziel_.last())));
    SGSortiert->setItem(r, 2, new QTableWidgetItem(row.str(QStringLiteral("ObjektBezeichnung"))));
    // Every row is numbered again, not just the new one, because rows may have been taken out of
    // the middle: rows showing 1 and 3 plus a new one become 1, 2, 3. setItem deletes the item it
    // replaces.
    for (int n = 0; n < SGSortiert->rowCount(); ++n) SGSortiert->setItem(n, 1, new QTableWidgetItem(QString::number(n + 1)));
    b_modified = true;
    ImgMove->hide();
    quelleLesen();
    knoepfe();
}

// Handles the drag events itself and returns true, so the table's own drop handling never sees
// them and inserts no cells. Other events pass on to QDialog.
bool TFrm_VAKO_SortObjekt::eventFilter(QObject* o, QEvent* e) {
    if (o != SGSortiert->viewport()) return QDialog::eventFilter(o, e);
    switch (e->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* d = static_cast<QDropEvent*>(e);
        if (gezogeneZeilen(d->mimeData()).isEmpty() || !PSelekt->isHidden()) {
            d->ignore();
        } else {
            d->setDropAction(Qt::CopyAction);
            d->accept();
        }
        return true;
    }
    case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(e);
        const QList<int> zeilen = gezogeneZeilen(d->mimeData());
        // Only the first dragged row is placed. Its number comes from the drag data, so it is
        // checked against the model before an index is made from it.
        if (zeilen.isEmpty() || zeilen.first() < 0 || zeilen.first() >= quelle_->rowCount()) {
            d->ignore();
            return true;
        }
        d->setDropAction(Qt::CopyAction);
        d->accept();
        SGQuelle->setCurrentIndex(quelle_->index(zeilen.first(), 0));
        Quelle2Sortiert();
        return true;
    }
    default:
        return QDialog::eventFilter(o, e);
    }
}

// The row number serves both ziel_ and the table. The test against ziel_.size() also refuses the
// rows a run has listed, since those are shown without being entered in ziel_.
void TFrm_VAKO_SortObjekt::ImgEntfernenClick() {
    const int r = SGSortiert->currentRow();
    if (r < 0 || r >= ziel_.size() || !SGSortiert->item(r, 0) || SGSortiert->item(r, 0)->text().isEmpty()) {
        MessageService::warning(kSortKeinObjektMarkiert);
        return;
    }
    ziel_.removeAt(r);
    SGSortiert->removeRow(r);
    b_modified = true;
    ImgEntfernen->hide();
    quelleLesen();
    knoepfe();
}

void TFrm_VAKO_SortObjekt::wwDBNav1PostClick() {
    if (ziel_.isEmpty()) return;
    const int rest = quelleAnzahl();
    // The question comes only when rows are left over: with 5 of 8 placed it names 5 and 3. After
    // a refusal or a failed write, ziel_ and b_modified stay, so the placing can be continued or
    // written again.
    if (rest > 0 && !MessageService::confirm(kFrageNichtEingereiht(int(ziel_.size()), rest))) return;
    const core::WriteResult r = sortierungSetzen(dm_, k_, ziel_);
    if (!r.ok()) {
        core::zeigeSchreibFehler(r);
        return;
    }
    b_modified = false;
    quelleLesen();
    MessageService::information(kSortierungGesetzt(int(ziel_.size()), k_.plaetze()));
}

// The source list is read again even after a failed write, so it shows what the database holds.
void TFrm_VAKO_SortObjekt::wwDBNav1RueckClick() {
    if (!MessageService::confirmDestructive(kFrageZuruecksetzen)) return;
    const core::WriteResult r = zuruecksetzen(dm_, k_);
    if (!r.ok()) core::zeigeSchreibFehler(r);
    quelleLesen();
}

// BtnCancel is left alone here; it and the panel's own BtnLaufAbbruch both lead to abbrechen,
// which closes the panel and releases the buttons.
void TFrm_VAKO_SortObjekt::SortNachPrf() {
    PSelekt->show();
    for (QPushButton* b : {BtnSchliessen, BtnSetzen, BtnRueck, BtnSortPrf}) b->setEnabled(false);
}

// One radio button is checked from the start, so checkedId is 0, 1 or 2. After a failure both
// lists and an unwritten placing remain. The panel stays open in either case until abbrechen.
void TFrm_VAKO_SortObjekt::sortlauf() {
    const SortlaufErgebnis r = sortNachPruefung(dm_, k_, pruefArtKz(RGArt->checkedId()));
    if (!r.ok()) {
        MessageService::error(r.message);
        return;
    }
    MessageService::information(kSortlaufFertig(r.plaetze, r.objekte));
    b_modified = false;
    quelleLesen();
    // the playgrounds in their new order, in the target list
    ziel_.clear();
    SGSortiert->setRowCount(0);
    if (!k_.plaetze()) return;
    const core::GridQuery q = SQL_Sort_Erg(dm_, k_);
    try {
        // The rows go into the table only, not into ziel_. That does not upset the matching row
        // numbers, because placing is blocked while the panel is open and abbrechen empties the
        // table before it is possible again.
        for (const db::Row& row : dm_.db().select(core::gridSql(q), q.binds)) {
            const int n = SGSortiert->rowCount();
            SGSortiert->insertRow(n);
            SGSortiert->setItem(n, 0, new QTableWidgetItem(row.str(QStringLiteral("LfdNr"))));
            SGSortiert->setItem(n, 1, new QTableWidgetItem(row.str(QStringLiteral("NSort"))));
            SGSortiert->setItem(n, 2, new QTableWidgetItem(row.str(QStringLiteral("ObjektBezeichnung"))));
        }
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
    }
}

// With the panel open this ends the run mode. The panel must be hidden before knoepfe is called,
// since that reads its state; BtnSetzen is left to knoepfe because it also depends on placed rows.
void TFrm_VAKO_SortObjekt::abbrechen() {
    if (!PSelekt->isHidden()) {
        PSelekt->hide();
        for (QPushButton* b : {BtnSortPrf, BtnSchliessen, BtnRueck}) b->setEnabled(true);
        // the run's result list is no placement of the user's
        if (ziel_.isEmpty()) SGSortiert->setRowCount(0);
        knoepfe();
        return;
    }
    ImgMove->hide();
    ImgEntfernen->hide();
}

// Qt also comes here for Escape and the window's close button, even while BtnSchliessen is
// disabled. Returning without the base call keeps the dialog open.
void TFrm_VAKO_SortObjekt::reject() {
    // only a placing not yet written is lost; a written one stays whatever the answer
    if (b_modified && !MessageService::confirmDestructive(kFrageVerwerfen(int(ziel_.size()), quelleAnzahl()))) return;
    QDialog::reject();
}

} // namespace playgrounds
