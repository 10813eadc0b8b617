/*
 * Builds the form's two list pages, findings and tasks, and turns clicks on them into queries,
 * pop-ups and editor calls. A page gets its record through `zeige`, which stores it in `bezug_`
 * and runs `laden`; `laden` asks the rules in the header for a query, fills the grid model and
 * selects a row. The pop-ups float over the page outside its layout and are filled from the
 * pressed row. Opening an editor follows a fixed order: get the call, open the window, restore the
 * form's rights, then read the list again and tell the owner through `satzGeaendert` when the
 * editor reports a change.
 */
#include "playgrounds/SPP_Objekte_2_Befunde_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace playgrounds {

using core::GridColumn;
using core::GridFormat;
using platform::MessageService;

// A small grid over the page; a click hides it.
class ErledigungsPopup : public QTableWidget {
public:
    // The size is fixed at the 5 rows of 3 cells that an `ErledigungsAnzeige` carries. As a child
    // of the page without a place in its layout, the grid can be moved freely and starts hidden
    // until `zeige` has something to show.
    explicit ErledigungsPopup(QWidget* parent) : QTableWidget(5, 3, parent) {
        setObjectName(QStringLiteral("SGErledigung"));
        horizontalHeader()->hide();
        verticalHeader()->hide();
        setEditTriggers(NoEditTriggers);
        hide();
        connect(this, &QTableWidget::cellClicked, this, &QWidget::hide);
    }
    // Shows the rows 20 pixels above `unten` (page coordinates), its right edge 20 pixels inside the page.
    void zeige(const ErledigungsAnzeige& a, const QPoint& unten) {
        // Hiding comes before the check, so pressing a row with nothing to show also removes the
        // pop-up of the row pressed before.
        hide();
        if (!a.zeigen) return;
        // `value` yields an empty text for a missing row or cell, so a shorter list blanks the old
        // cells. `setItem` deletes the item it replaces; the table owns them all.
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 3; ++c) setItem(r, c, new QTableWidgetItem(a.zeilen.value(r).value(c)));
        auto* seite = parentWidget();
        // The columns share the width 1:4:1. A page 800 wide gives min(760, 600) = 600 and columns
        // of 100, 400 and 100; one 400 wide gives 360 and columns of 60, 240 and 60. The 4 extra
        // pixels in `resize` keep the cells from filling the whole widget, frame included.
        const int breite = std::min(seite->width() - 40, 600);
        setColumnWidth(0, breite / 6);
        setColumnWidth(1, breite * 4 / 6);
        setColumnWidth(2, breite / 6);
        const int zeile = fontMetrics().height() + 10;
        for (int r = 0; r < 5; ++r) setRowHeight(r, zeile);
        resize(breite + 4, 5 * zeile + 4);
        // With a page width of 800 and a pop-up width of 604 the left edge is 800 - 20 - 604 =
        // 176. A pop-up 134 high for a mouse at y = 300 starts at 146 and ends at 280; for a mouse
        // at y = 100 the result would be negative, so it stays at 0 and may then cover the mouse
        // position.
        move(std::max(0, seite->width() - 20 - width()), std::max(0, unten.y() - 20 - height()));
        raise();
        show();
    }
};

namespace {

// Runs `f` on a double click into the watched widget (a list's empty area, the recommendation memo).
class Doppelklick : public QObject {
public:
    // The watched widget is the parent, so the filter is deleted together with it and callers need
    // not keep the pointer. Callers pass the viewport, because that is where scroll areas such as
    // lists and memos receive their mouse events.
    Doppelklick(QWidget* w, std::function<void()> f) : QObject(w), f_(std::move(f)) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::MouseButtonDblClick) f_();
        // The event is passed on, so the widget's own handling of the double click still takes
        // place.
        return false;
    }

private:
    std::function<void()> f_;
};

// A group of radio buttons named <name>0, <name>1, ...; the first is checked.
QButtonGroup* radioGruppe(QWidget* owner, QBoxLayout* ziel, const QString& name, const QString& titel, const QStringList& texte) {
    // Each button's id is its index in `texte`. The pages cast `checkedId` straight to their
    // enums, so the order of the texts must match the order of the enum values. `texte` must not
    // be empty, since button 0 is checked without a test.
    auto* box = new QGroupBox(titel);
    box->setObjectName(name);
    auto* h = new QHBoxLayout(box);
    auto* gruppe = new QButtonGroup(owner);
    for (int i = 0; i < texte.size(); ++i) {
        auto* rb = new QRadioButton(texte.at(i));
        rb->setObjectName(name + QString::number(i));
        gruppe->addButton(rb, i);
        h->addWidget(rb);
    }
    gruppe->button(0)->setChecked(true);
    ziel->addWidget(box);
    return gruppe;
}

// The pop-ups' lower edge: where the mouse is over the page.
QPoint mausAuf(QWidget* seite) { return seite->mapFromGlobal(QCursor::pos()); }

// A null or non-numeric class becomes 0 and is drawn grey; a number outside 0 to 6 gets the pale
// default colour.
QColor klassenFarbe(const QVariant& fk) {
    switch (fk.toInt()) {
    case 0: return QColor(0xC8, 0xC8, 0xC8);
    case 1: case 2: return QColor(0x90, 0xE0, 0x90);
    case 3: case 4: return QColor(0xFF, 0xF0, 0x80);
    case 5: case 6: return QColor(0xFF, 0x80, 0x80);
    default: return QColor(0xE0, 0xFF, 0xFF);
    }
}

} // namespace

// ---- findings ------------------------------------------------------------------------------------

BefundeSeite::BefundeSeite(core::TDataModule01& dm, QWidget* parent) : ObjektSeite(parent), dm_(dm) {
    setObjectName(QStringLiteral("TSBefunde"));
    auto* v = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    RGBefundArt = radioGruppe(this, oben, QStringLiteral("RGBefundArt"), QStringLiteral("Anzeige:"), befundAnzeigeTexte());
    RGStatus = radioGruppe(this, oben, QStringLiteral("RGStatus"), QStringLiteral("Status:"), befundStatusTexte());
    BtnBefund = core::knopf(QStringLiteral("BtnBefund"), QStringLiteral("zum Befund wechseln"));
    oben->addWidget(BtnBefund);
    oben->addStretch();
    v->addLayout(oben);

    AdvTMSG020 = new QTableView;
    AdvTMSG020->setObjectName(QStringLiteral("AdvTMSG020"));
    AdvTMSG020->setWordWrap(true);
    modell_ = new core::GridModel(dm_.db(), this);
    // The style hook below addresses the class columns by position, 2 for FK1 and 3 for FK2, so
    // moving a column means changing the hook too. The last text of `fk2` and `kurzbefund` names
    // the field to sort by, as both are worked out for display and are not fields to order by.
    modell_->setColumns({
        {QStringLiteral("Prf_Datum"), QStringLiteral("geprüft"), 10, GridFormat::Date},
        {QStringLiteral("Letzt_Dat"), QStringLiteral("zuletzt"), 10, GridFormat::Date},
        {QStringLiteral("Fehlerklasse"), QStringLiteral("FK1"), 3, GridFormat::Integer},
        {QStringLiteral("fk2"), QStringLiteral("FK2"), 3, GridFormat::Integer, 2, QStringLiteral("Letzt_FK")},
        {QStringLiteral("Befund_Art"), QStringLiteral("Art"), 4},
        {QStringLiteral("kurzbefund"), QStringLiteral("Kurz-Befund"), 40, GridFormat::Text, 2, QStringLiteral("Kurztext")},
        {QStringLiteral("Befund1"), QStringLiteral("Befund (lang)"), 60},
        {QStringLiteral("LfdNr"), QStringLiteral("BId"), 8, GridFormat::Integer},
        {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("OId"), 8, GridFormat::Integer},
        {QStringLiteral("AtrNrS"), QStringLiteral("AtrNr"), 20},
        {QStringLiteral("LfdNr_VAKO041"), QStringLiteral("AId"), 8, GridFormat::Integer},
        {QStringLiteral("AendDat"), QStringLiteral("geändert"), 10, GridFormat::Date},
    });
    modell_->setStyleHook([](const db::Row& r, int, int spalte) {
        core::GridStyle s;
        if (spalte == 2) s.background = klassenFarbe(r.value(QStringLiteral("Fehlerklasse")));
        // `fk2` is filled only where the latest class differs from the one found, so an unchanged
        // finding keeps a plain cell here.
        if (spalte == 3 && !r.isNull(QStringLiteral("fk2"))) s.background = klassenFarbe(r.value(QStringLiteral("fk2")));
        if (!r.isNull(QStringLiteral("LoeDat"))) {   // a deleted finding
            s.foreground = QColor(Qt::darkGray);
            s.italic = s.strikeOut = true;
        }
        return s;
    });
    core::setupGridView(AdvTMSG020, modell_, {false, [this](int) { zumBefund(); }});
    AdvTMSG020->horizontalHeader()->setSectionsClickable(true);
    connect(AdvTMSG020->horizontalHeader(), &QHeaderView::sectionClicked, this, &BefundeSeite::titelGeklickt);
    connect(AdvTMSG020, &QTableView::pressed, this, &BefundeSeite::zeileGedrueckt);
    // A view has a selection model only once it has a model, so this connection must come after
    // `setupGridView`.
    connect(AdvTMSG020->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &BefundeSeite::zeileGewechselt);
    v->addWidget(AdvTMSG020, 1);

    // The memo is not added to the layout; `zeileGedrueckt` places it over the list. Being
    // read-only, it can use the double click to close both pop-ups.
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->hide();
    new Doppelklick(Memo1->viewport(), [this] { versteckePopups(); });
    SGErledigung = new ErledigungsPopup(this);

    connect(RGBefundArt, &QButtonGroup::idClicked, this, [this] { auswahlGeklickt(); });
    connect(RGStatus, &QButtonGroup::idClicked, this, [this] { auswahlGeklickt(); });
    connect(BtnBefund, &QPushButton::clicked, this, [this] { oeffne(false); });
}

// Each record starts with the newest check date first, while the two radio choices stay as the
// user left them.
void BefundeSeite::zeige(const ObjektBezug& bezug) {
    bezug_ = bezug;
    auswahl_.sortFeld = QStringLiteral("PRF_DATUM");
    auswahl_.absteigend = true;
    versteckePopups();
    laden();
}

// `befund` is the number of the finding to select after reading; 0 selects the first row. The
// choices are read from the buttons each time, and `max` turns the -1 of a group with nothing
// checked into the first choice.
void BefundeSeite::laden(int befund) {
    auswahl_.anzeige = static_cast<BefundAnzeige>(std::max(0, RGBefundArt->checkedId()));
    auswahl_.status = static_cast<BefundStatus>(std::max(0, RGStatus->checkedId()));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    // An empty reference, such as a record not saved yet, has nothing to query; the list is
    // emptied and this does not count as an error.
    if (bezug_.leer()) {
        modell_->clear();
    } else {
        // Reading can fail in two ways, by an exception or by `setQuery` answering false. Both end
        // in `ok`, so there is one message, shown after the wait cursor is gone.
        try {
            ok = modell_->setQuery(befundeAbfrage(dm_, bezug_, auswahl_));
        } catch (const db::DbError&) {
            ok = false;
        }
    }
    // Override cursors are stacked, so this call must match the one above on the error path as
    // well, before the early return.
    QApplication::restoreOverrideCursor();
    if (!ok) {
        MessageService::error(kBefundeLesenFehler);
        return;
    }
    // Shared state in the data module: the `ErstDat` of the first row in the order now shown, or
    // an empty text for an empty list. It therefore changes with sorting and filtering, not only
    // with the record.
    dm_.GlLetztDat = modell_->rowCount() > 0 ? platform::dateText(modell_->row(0).date(QStringLiteral("ErstDat"))) : QString();
    // Without a match, for instance when the filter hides the finding, the first row stays
    // selected. An empty list gives -1 and no selection.
    int zeile = modell_->rowCount() > 0 ? 0 : -1;
    for (int r = 0; befund > 0 && r < modell_->rowCount(); ++r)
        if (modell_->row(r).toInt(QStringLiteral("LfdNr")) == befund) zeile = r;
    if (zeile >= 0) AdvTMSG020->selectRow(zeile);
    // The list wraps its words, so row heights depend on the texts just read and are set anew
    // after each load.
    AdvTMSG020->resizeRowsToContents();
}

void BefundeSeite::auswahlGeklickt() {
    versteckePopups();
    laden();
}

// From the starting order PRF_DATUM descending, a click on "geprüft" turns to ascending. A click
// on "zuletzt" then sorts by LETZT_DAT ascending, and a second one there descending.
void BefundeSeite::titelGeklickt(int spalte) {
    const GridColumn& c = modell_->columns().at(spalte);
    // Upper case is needed for the comparison below, because `sortFeld` holds upper-case names.
    // Column `fk2` becomes LETZT_FK here.
    const QString feld = (c.sortBy.isEmpty() ? c.field : c.sortBy).toUpper();
    // a title clicked again turns the order round; another title starts ascending
    auswahl_.absteigend = feld == auswahl_.sortFeld ? !auswahl_.absteigend : false;
    auswahl_.sortFeld = feld;
    AdvTMSG020->horizontalHeader()->setSortIndicatorShown(true);
    AdvTMSG020->horizontalHeader()->setSortIndicator(spalte, auswahl_.absteigend ? Qt::DescendingOrder : Qt::AscendingOrder);
    laden();
}

// The pointer leads into the model's rows and must not be used after the list has been read again.
// It is null when no row is current.
const db::Row* BefundeSeite::aktuelleZeile() const {
    const int r = AdvTMSG020->currentIndex().row();
    return r >= 0 && r < modell_->rowCount() ? &modell_->row(r) : nullptr;
}

void BefundeSeite::zeileGewechselt() {
    const db::Row* z = aktuelleZeile();
    AdvTMSG020->setToolTip(z ? befundHinweis(dm_, *z, bezug_.externeDb) : QString());
}

void BefundeSeite::zeileGedrueckt(const QModelIndex& index) {
    if (!index.isValid()) return;
    const db::Row& z = modell_->row(index.row());
    // Both pop-ups go first, because the memo is touched below only when the new finding has a
    // recommendation to show.
    versteckePopups();
    const Empfehlung e = empfehlung(dm_, z, bezug_.externeDb);
    if (e.zeigen) {
        Memo1->setPlainText(e.text);
        Memo1->setGeometry(20, 40, std::min(width() - 40, 500), 120);
        Memo1->raise();
        Memo1->show();
    }
    // The task number is 0 because the row is a finding. The object number comes from the row, not
    // from `bezug_`, since a playground's list also holds findings of its objects.
    SGErledigung->zeige(erledigungsAnzeige(dm_, z.toInt(QStringLiteral("LfdNr")), 0, z.toInt(QStringLiteral("LfdNr_VAKO010")),
                                           bezug_.externeDb),
                        mausAuf(this));
}

void BefundeSeite::versteckePopups() {
    Memo1->hide();
    SGErledigung->hide();
}

void BefundeSeite::buerger() { oeffne(true); }

void BefundeSeite::zumBefund() { oeffne(false); }

void BefundeSeite::oeffne(bool buergerBefehl) {
    versteckePopups();
    const db::Row* z = aktuelleZeile();
    const QChar modus = befundModus(buergerBefehl, z ? z->str(QStringLiteral("Befund_Art")) : QString());
    if (bezug_.leer()) {
        MessageService::warning(kNeuaufbauHinweis);
        return;
    }
    // a finding opens with its own object: on a playground's list it may belong to one of its objects
    const int objekt = z && z->toInt(QStringLiteral("LfdNr_VAKO010")) > 0 ? z->toInt(QStringLiteral("LfdNr_VAKO010")) : bezug_.lfdNr;
    // The numbers are copied out before the editor opens, so nothing below depends on `z`, which
    // the later `laden` would invalidate.
    const int befund = z ? z->toInt(QStringLiteral("LfdNr")) : 0;
    const EditorAufruf a = befundAufruf(dm_, bezug_, modus, objekt, befund);
    if (!a.fehler.isEmpty()) MessageService::error(a.fehler);
    // No call and no error text means the right was refused and the user has already been told.
    // With an error text the form's own rights are set again here, as no editor will open and
    // close to do so.
    if (!a.call) {
        if (!a.fehler.isEmpty()) restoreRechte(dm_);
        return;
    }
    const core::WindowResult erg = core::WindowRegistry::open(this, dm_, *a.call);
    restoreRechte(dm_);
    // the finding editor and the citizen report form both answer b_Befund when they saved
    if (erg.field(QStringLiteral("b_Befund")).toBool()) {
        // After saving, the list returns to the newest check date first, without a sort arrow, and
        // selects the finding that was current before; if none was, the first row.
        auswahl_.sortFeld = QStringLiteral("PRF_DATUM");
        auswahl_.absteigend = true;
        AdvTMSG020->horizontalHeader()->setSortIndicatorShown(false);
        laden(befund);
        if (satzGeaendert) satzGeaendert();
    }
}

// ---- tasks ---------------------------------------------------------------------------------------

AufgabenSeite::AufgabenSeite(core::TDataModule01& dm, QWidget* parent) : ObjektSeite(parent), dm_(dm) {
    setObjectName(QStringLiteral("TSAufgaben"));
    auto* v = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    RGSortAufgaben = radioGruppe(this, oben, QStringLiteral("RGSortAufgaben"), QStringLiteral("Anzeige:"), aufgabenAnzeigeTexte());
    BtnAufgaben = core::knopf(QStringLiteral("BtnAufgaben"), QStringLiteral("zu Aufgaben wechseln"));
    oben->addWidget(BtnAufgaben);
    oben->addStretch();
    v->addLayout(oben);

    wwDBG040 = new QTableView;
    wwDBG040->setObjectName(QStringLiteral("wwDBG040"));
    modell_ = new core::GridModel(dm_.db(), this);
    modell_->setColumns({
        {QStringLiteral("Datum"), QStringLiteral("Erstellt"), 10, GridFormat::Date},
        {QStringLiteral("TreeTitle"), QStringLiteral("Objekt"), 25},
        {QStringLiteral("Termin"), QStringLiteral("Termin"), 10, GridFormat::Date},
        {QStringLiteral("Erledigt"), QStringLiteral("Erledigt"), 10, GridFormat::Date},
        {QStringLiteral("Prioritaet"), QStringLiteral("Prio"), 5, GridFormat::Integer},
        {QStringLiteral("ErgOrdNr"), QStringLiteral("FK"), 5, GridFormat::Integer},
        {QStringLiteral("Kurztext"), QStringLiteral("Aufgabe"), 50},
        {QStringLiteral("Gewerk"), QStringLiteral("Gewerk"), 20},
        {QStringLiteral("Name"), QStringLiteral("Name"), 20},
        {QStringLiteral("Atr_Nummer"), QStringLiteral("AtrId"), 20},
        {QStringLiteral("LfdNr"), QStringLiteral("AId"), 5, GridFormat::Integer},
    });
    // The state is worked out against today's date each time a cell is styled, so a task turns red
    // once its due date has passed without the list being read again.
    modell_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        switch (aufgabenZustand(r)) {
        case AufgabenZustand::Erledigt: s.foreground = QColor(0x00, 0x80, 0x00); break;
        case AufgabenZustand::Faellig: s.foreground = QColor(Qt::red); break;
        case AufgabenZustand::Offen: break;
        }
        return s;
    });
    core::setupGridView(wwDBG040, modell_, {false, [this](int) { doppelklick(); }});
    connect(wwDBG040, &QTableView::pressed, this, &AufgabenSeite::zeileGedrueckt);
    // the grid reports double clicks on rows only; an empty list answers with its hint
    new Doppelklick(wwDBG040->viewport(), [this] {
        // The filter sees double clicks on rows too; the row count keeps the hint from appearing
        // along with the task editor.
        if (modell_->rowCount() == 0) MessageService::information(kKeineAufgaben);
    });
    v->addWidget(wwDBG040, 1);
    SGErledigung = new ErledigungsPopup(this);

    connect(RGSortAufgaben, &QButtonGroup::idClicked, this, [this] { laden(); });
    connect(BtnAufgaben, &QPushButton::clicked, this, &AufgabenSeite::zuAufgaben);
}

void AufgabenSeite::zeige(const ObjektBezug& bezug) {
    bezug_ = bezug;
    SGErledigung->hide();
    // The group starts with its first button, "Offene", so "Alle" is set here for each record.
    // `idClicked` reports user clicks only, so this does not load the list, and the call below
    // reads it once.
    RGSortAufgaben->button(int(AufgabenAnzeige::Alle))->setChecked(true);
    laden();
}

void AufgabenSeite::laden() {
    bool ok = true;
    try {
        ok = modell_->setQuery(aufgabenAbfrage(dm_, bezug_, static_cast<AufgabenAnzeige>(std::max(0, RGSortAufgaben->checkedId()))));
    } catch (const db::DbError&) {
        ok = false;
    }
    if (!ok) {
        MessageService::error(kAufgabenLesenFehler);
        return;
    }
    if (modell_->rowCount() > 0) wwDBG040->selectRow(0);
}

void AufgabenSeite::zeileGedrueckt(const QModelIndex& index) {
    if (!index.isValid()) return;
    const db::Row& z = modell_->row(index.row());
    // Both numbers are passed, that of the finding the task is linked to and that of the task
    // itself.
    SGErledigung->zeige(erledigungsAnzeige(dm_, z.toInt(QStringLiteral("LfdNr_VAKO020")), z.toInt(QStringLiteral("LfdNr")),
                                           z.toInt(QStringLiteral("LfdNr_VAKO010")), bezug_.externeDb),
                        mausAuf(this));
}

// Without a current row the null pointer asks `verwalten` for a new task of the record shown.
void AufgabenSeite::zuAufgaben() {
    SGErledigung->hide();
    const int r = wwDBG040->currentIndex().row();
    verwalten(r >= 0 && r < modell_->rowCount() ? &modell_->row(r) : nullptr);
}

// In contrast to the button, a double click without a current row does nothing, so it cannot start
// a new task.
void AufgabenSeite::doppelklick() {
    const int r = wwDBG040->currentIndex().row();
    if (r >= 0 && r < modell_->rowCount()) verwalten(&modell_->row(r));
}

void AufgabenSeite::verwalten(const db::Row* aufgabe) {
    // Tasks can be edited only for a saved record whose objects are kept in this database;
    // otherwise the command is ignored without a message.
    if (bezug_.externeDb || bezug_.leer()) return;
    const db::Row kopie = aufgabe ? *aufgabe : db::Row();   // the list is read again below
    const EditorAufruf a = aufgabenAufruf(dm_, bezug_, aufgabe ? &kopie : nullptr);
    if (!a.call) return;
    const core::WindowResult erg = core::WindowRegistry::open(this, dm_, *a.call);
    restoreRechte(dm_);
    // The list is read again whether or not the editor saved, and the first row becomes current.
    // The owner is told only when the editor answers `b_aend`.
    laden();
    if (erg.field(QStringLiteral("b_aend")).toBool() && satzGeaendert) satzGeaendert();
}

} // namespace playgrounds
