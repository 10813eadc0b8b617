/*
 * Builds the contact search dialog and keeps its hit list in step with what is typed, ticked or
 * clicked. Typing, or entering a field by key or mouse, restarts a single-shot timer; its timeout
 * and the kind boxes lead to runSearch, which picks the order, gathers the input and calls search.
 * Title clicks and the box for linked contacts call search with arguments of their own. search
 * fills the model, the hit count and the details. The dialog carries its own result: takeOver and
 * neu write its KundIdentErg part before they accept.
 */
#include "contacts/Kund_Ident_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "db/Connection.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace contacts {

namespace {
// Made without a parent; the layout it is added to hands it to the widget being laid out, which
// then owns it.
QCheckBox* checkBox(const QString& name, const QString& text, const QString& hint = {}) {
    auto* c = new QCheckBox(text);
    c->setObjectName(name);
    c->setToolTip(hint);
    return c;
}

// Leaves out focus set by the program and focus that comes back when the window is activated
// again, so neither starts a search.
bool userFocus(const QFocusEvent* e) {
    const Qt::FocusReason r = e->reason();
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
           r == Qt::ShortcutFocusReason;
}
} // namespace

// The order of the steps matters: fields and tick boxes must exist before buildButtons connects
// and presets them, and the event filter comes after the last widget. Nothing is searched yet;
// that waits for open().
TFrm_KundIdent::TFrm_KundIdent(core::TDataModule01& dm, QChar KArt, QChar Aufruf, bool Neu, const QString& Kunde,
                               QWidget* parent)
    : QDialog(parent), dm_(dm), start_(startFor(dm, KArt, Aufruf, Kunde)) {
    setObjectName(QStringLiteral("TFrm_KundIdent"));
    rightsCheck = [this](const QString& f) { return core::Funktions_Zugriff(dm_, f); };
    setWindowTitle(QStringLiteral("Identifikation/Suche"));
    timer_ = new QTimer(this);
    // Each start() during the pause begins it anew, so fast typing ends in one search, kPauseMs
    // after the last change.
    timer_->setSingleShot(true);
    timer_->setInterval(kPauseMs);
    connect(timer_, &QTimer::timeout, this, [this] { runSearch(pending_); });

    auto* main = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* form = new QGridLayout;
    top->addLayout(form, 1);
    main->addLayout(top);

    // Ort must directly follow PLZ, since it is placed beside it. The last element points to the
    // member that receives the new edit.
    const std::tuple<const char*, const char*, Feld, QLineEdit**> edits[] = {
        {"s_suchname", "S-Name:", Feld::SuchName, &s_suchname}, {"s_kdnr", "KdNr:", Feld::KdNr, &s_kdnr},
        {"s_lfdnr", "LfdNr:", Feld::LfdNr, &s_lfdnr},           {"s_name1", "Name 1:", Feld::Name1, &s_name1},
        {"s_name2", "Name 2:", Feld::Name2, &s_name2},          {"s_Branche", "Branche:", Feld::Branche, &s_Branche},
        {"s_strasse", "Strasse:", Feld::Strasse, &s_strasse},   {"s_plzs", "PLZ/Ort:", Feld::Plzs, &s_plzs},
        {"s_ort", nullptr, Feld::Ort, &s_ort},                  {"s_telefon", "Telefon:", Feld::Telefon, &s_telefon},
    };
    int row = 0;
    for (const auto& [name, label, feld, target] : edits) {
        *target = addField(QLatin1String(name), feld);
        // row has already moved on, so row - 1 is the line of PLZ: PLZ sits in row 7, column 1,
        // Ort in row 7, column 2, and Telefon in row 8.
        if (feld == Feld::Ort) {
            form->addWidget(*target, row - 1, 2);
            continue;
        }
        form->addWidget(new QLabel(QString::fromUtf8(label)), row, 0);
        form->addWidget(*target, row, 1, 1, feld == Feld::Plzs ? 1 : 2);
        ++row;
    }
    CBQVX = checkBox(QStringLiteral("CBQVX"), QStringLiteral("QVX"), QStringLiteral("QVX-Kunden selektieren"));
    CBPRX = checkBox(QStringLiteral("CBPRX"), QStringLiteral("PARVEX"), QStringLiteral("PARVEX-Kunden selektieren"));
    form->addWidget(CBQVX, 0, 3);
    form->addWidget(CBPRX, 1, 3);

    buildKindPanel();
    top->addWidget(PAdrArt);

    auto* hits = new QHBoxLayout;
    lblanzfound = new QLabel(QStringLiteral("0"));
    lblanzfound->setObjectName(QStringLiteral("lblanzfound"));
    CBVerbunden = checkBox(QStringLiteral("CBVerbunden"), QStringLiteral("mit Kontakt verbundene"));
    hits->addWidget(lblanzfound);
    hits->addStretch();
    hits->addWidget(CBVerbunden);
    main->addLayout(hits);

    model_ = new ContactListModel(dm_.db(), 100, this);
    wwDBGrid1 = new QTableView;
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    core::setupGridView(wwDBGrid1, model_);
    wwDBGrid1->horizontalHeader()->setSectionsClickable(true);
    main->addWidget(wwDBGrid1, 1);
    connect(wwDBGrid1, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        wwDBGrid1->setCurrentIndex(i);   // the row clicked is the one taken over
        takeOver();
    });
    connect(wwDBGrid1->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int c) { titleClicked(c); });
    // The view has a selection model only once it has its model, so this must come after
    // setupGridView.
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { updateDetails(); });
    connect(CBVerbunden, &QCheckBox::clicked, this, [this](bool on) { linkedClicked(on); });

    PErgebnis = new QFrame;
    PErgebnis->setObjectName(QStringLiteral("PErgebnis"));
    auto* det = new QHBoxLayout(PErgebnis);
    // Each edit is stored with its field name, so updateDetails follows this list without one of
    // its own.
    for (const char* f : {"KdNr", "SuchName", "Name1", "Name2", "Strasse", "PLZS", "Ort", "Name4", "Telefon"}) {
        auto* e = new QLineEdit;
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        det->addWidget(e);
        details_.append({e, QLatin1String(f)});
    }
    // Stays hidden until the first key press that eventFilter sees.
    PErgebnis->hide();
    main->addWidget(PErgebnis);
    buildButtons();
    BtnNeu->setVisible(Neu);

    // Reaches only the widgets that exist by now; one added later would miss the handling of Enter
    // and the arrow keys.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    resize(1100, 700);
    core::TA_UnivScreen::Scale(this, 1080);
    move(20, 20);
    s_suchname->setFocus();
}

// textChanged also follows setText and clear, so code that fills a field blocks its signals to
// avoid a second, delayed search.
QLineEdit* TFrm_KundIdent::addField(const QString& name, Feld feld) {
    auto* e = new QLineEdit;
    e->setObjectName(name);
    fields_.append({e, feld});
    connect(e, &QLineEdit::textChanged, this, [this, feld] { scheduleSearch(feld); });
    return e;
}

void TFrm_KundIdent::buildKindPanel() {
    PAdrArt = new QFrame;
    PAdrArt->setObjectName(QStringLiteral("PAdrArt"));
    PAdrArt->setFrameShape(QFrame::StyledPanel);
    auto* l = new QVBoxLayout(PAdrArt);
    l->addWidget(new QLabel(QStringLiteral("Adressart")));
    CBKunde = checkBox(QStringLiteral("CBKunde"), QStringLiteral("Kunde/Mandant"));
    CBAllgAdr = checkBox(QStringLiteral("CBAllgAdr"), QStringLiteral("Allgemein"));
    CBLieferant = checkBox(QStringLiteral("CBLieferant"), QStringLiteral("Lieferant"));
    CBAuftragnehmer = checkBox(QStringLiteral("CBAuftragnehmer"), QStringLiteral("Auftragnehmer"));
    CBInteressent = checkBox(QStringLiteral("CBInteressent"), QStringLiteral("Interessent"));
    CBAlle = checkBox(QStringLiteral("CBAlle"), QStringLiteral("auch gelöschte"));
    for (QCheckBox* c : {CBKunde, CBAllgAdr, CBLieferant, CBAuftragnehmer, CBInteressent, CBAlle}) l->addWidget(c);
    auto* ok = core::knopf(QStringLiteral("BtnAdrArtOk"), QStringLiteral("Adressart-Auswahl übernehmen"));
    auto* cancel = core::knopf(QStringLiteral("BtnAdrArtAbbrechen"), QStringLiteral("Auswahl abbrechen, nichts übernehmen"));
    l->addWidget(ok);
    l->addWidget(cancel);
    connect(ok, &QPushButton::clicked, this, [this] { runSearch(Feld::Keins); });
    // Hides the panel but leaves the ticks as they are, and kinds() goes on reading them.
    connect(cancel, &QPushButton::clicked, PAdrArt, &QWidget::hide);
}

void TFrm_KundIdent::buildButtons() {
    for (QCheckBox* c : {CBKunde, CBAllgAdr, CBLieferant, CBAuftragnehmer, CBInteressent, CBAlle, CBQVX, CBPRX})
        connect(c, &QCheckBox::clicked, this, [this] { runSearch(Feld::Keins); });
    // setChecked does not send clicked, so presetting the boxes starts no search.
    const KindBoxes k = start_.kinds;
    CBKunde->setChecked(k.kunde);
    CBAllgAdr->setChecked(k.allgAdr);
    CBLieferant->setChecked(k.lieferant);
    CBAuftragnehmer->setChecked(k.auftragnehmer);

    BtnUebernehmen = core::knopf(QStringLiteral("BtnUebernehmen"), QStringLiteral("Übernehmen"));
    BtnNeu = core::knopf(QStringLiteral("BtnNeu"), QStringLiteral("Neu"), QStringLiteral("Adressdatensatz NEU aufbauen"));
    BtnNeueSuche = core::knopf(QStringLiteral("BtnNeueSuche"), QStringLiteral("Neue Suche"),
                          QStringLiteral("Suchfelder leeren, neue Suche beginnen"));
    BtnAbbrechen = core::knopf(QStringLiteral("BtnAbbrechen"), QStringLiteral("Abbrechen"),
                          QStringLiteral("Suche Abbrechen, nichts übernehmen"));
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {BtnUebernehmen, BtnNeu, BtnNeueSuche}) row->addWidget(b);
    row->addStretch();
    row->addWidget(BtnAbbrechen);
    // Relies on the constructor having given the dialog a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] { takeOver(); });
    connect(BtnNeu, &QPushButton::clicked, this, [this] { neu(); });
    connect(BtnNeueSuche, &QPushButton::clicked, this, [this] { neueSuche(); });
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

// This event comes again whenever a hidden dialog is shown; without opened_ the presets would then
// overwrite what was typed.
void TFrm_KundIdent::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!opened_) {
        opened_ = true;
        open();
        // showing sends the search name field a focus event of its own; the first search has run
        QTimer::singleShot(0, this, [this] { settled_ = true; });
    }
}

// Runs once, when the window first shows: presets and the first search.
void TFrm_KundIdent::open() {
    s_lfdnr->setStyleSheet({});
    // The casts give the braced list a single element type.
    for (QWidget* w : {static_cast<QWidget*>(PAdrArt), static_cast<QWidget*>(CBQVX), static_cast<QWidget*>(CBPRX)})
        w->setVisible(start_.kindPanel);
    BtnUebernehmen->setDefault(true);
    s_suchname->setFocus();
    // startFor fills at most one of the two presets. The search runs at once here, so the blockers
    // keep setText from starting the timer as well.
    if (start_.activeCustomer > 0) {
        s_lfdnr->setStyleSheet(QStringLiteral("QLineEdit { background-color: yellow; color: blue; }"));
        const QSignalBlocker block(s_lfdnr);
        s_lfdnr->setText(QString::number(start_.activeCustomer));
        runSearch(Feld::LfdNr);
    } else if (!start_.name1.isEmpty()) {
        const QSignalBlocker block(s_name1);
        s_name1->setText(start_.name1);
        runSearch(Feld::Name1);
    } else {
        runSearch(Feld::SuchName);
    }
}

// The latest trigger wins: typing in Ort and then in Name 1 within the pause sorts by Name 1,
// while both texts filter.
void TFrm_KundIdent::scheduleSearch(Feld trigger) {
    pending_ = trigger;
    timer_->start();
}

// The trigger decides only the order; the filter is read afresh from the fields and boxes. That is
// why a pending search can be dropped, as this one covers it. An order chosen by a title click is
// replaced.
void TFrm_KundIdent::runSearch(Feld trigger) {
    timer_->stop();
    sort_feld = sortFor(trigger);
    search(searchArgs(fields(), kinds(), sort_feld));
}

void TFrm_KundIdent::search(const core::Search001Args& args) {
    // Only linkedArgs fills u_gruppe. For other searches the tick goes, because the list no longer
    // shows linked contacts.
    if (args.u_gruppe.isEmpty()) {
        const QSignalBlocker block(CBVerbunden);
        CBVerbunden->setChecked(false);
    }
    model_->setSortField(args.sort_feld);
    const int n = model_->search(contactSearchQuery(dm_, dm_.db().dialect(), args));
    lblanzfound->setText(QString::number(n));
    // n is the total, not the rows fetched so far. Without hits there is nothing to take over and
    // no contact whose links could be listed.
    BtnUebernehmen->setEnabled(n > 0);
    CBVerbunden->setVisible(n > 0);
    // The first hit becomes current, so Enter right after a search takes it.
    if (model_->rowCount() > 0) wwDBGrid1->setCurrentIndex(model_->index(0, 0));
    // Needed without hits too, to empty the details of the contact shown before.
    updateDetails();
}

// The arguments come from the fields, so a title click on a list of linked contacts returns to the
// ordinary search in the new order.
void TFrm_KundIdent::titleClicked(int column) {
    const QString field = ContactListModel::columnField(column);
    if (field.isEmpty()) return;
    timer_->stop();
    sort_feld = nextTitleSort(sort_feld, field);
    search(searchArgs(fields(), kinds(), sort_feld));
}

// Unticking the box, or ticking it without a current row, runs the ordinary search, ordered by
// LfdNr.
void TFrm_KundIdent::linkedClicked(bool on) {
    const int r = currentRow();
    if (!on || r < 0) {
        runSearch(Feld::Keins);
        return;
    }
    // The number is read from the current row before search() replaces the rows.
    const core::Search001Args args = linkedArgs(model_->row(r).toInt(QStringLiteral("LfdNr")));
    sort_feld = args.sort_feld;
    search(args);
}

void TFrm_KundIdent::updateDetails() {
    const int r = currentRow();
    for (const auto& [edit, field] : details_) edit->setText(r < 0 ? QString() : model_->row(r).str(field));
}

// Gives -1 without a current row and for an index beyond the fetched rows, so one test is enough
// before model_->row().
int TFrm_KundIdent::currentRow() const {
    const QModelIndex i = wwDBGrid1->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? i.row() : -1;
}

// A pending search makes its first hit current, and that is the one taken. Without a row the
// dialog still accepts and leaves the result as it was, so acceptance alone does not mean a
// contact was chosen.
void TFrm_KundIdent::takeOver() {
    if (timer_->isActive()) runSearch(pending_);   // Enter right after typing takes a hit of what was typed
    const int r = currentRow();
    // The cast limits the assignment to the result part of the dialog.
    if (r >= 0) static_cast<KundIdentErg&>(*this) = pickRow(model_->row(r), dm_);
    accept();
}

// Works without any hit. A refused right leaves the dialog open and the result untouched; with no
// rightsCheck set, nothing is asked.
void TFrm_KundIdent::neu() {
    if (rightsCheck && !rightsCheck(QStringLiteral("Adress-Verwaltung"))) return;
    static_cast<KundIdentErg&>(*this) = pickNew(fields(), dm_);
    accept();
}

// Blocked signals keep the clearing from starting the timer, so a single search follows. The kind
// boxes keep their ticks and go on filtering.
void TFrm_KundIdent::neueSuche() {
    for (QLineEdit* e : {s_kdnr, s_suchname, s_name1, s_name2, s_strasse, s_plzs, s_ort, s_telefon, s_lfdnr}) {
        const QSignalBlocker block(e);
        e->clear();
    }
    s_suchname->setFocus();
    runSearch(Feld::SuchName);
}

// The order must match the declaration of SearchFields. Its members are all QString, so a swap
// would compile and search the wrong column.
SearchFields TFrm_KundIdent::fields() const {
    return {s_suchname->text(), s_kdnr->text(), s_lfdnr->text(), s_name1->text(), s_name2->text(),
            s_Branche->text(), s_strasse->text(), s_plzs->text(), s_ort->text(), s_telefon->text()};
}

// Hidden boxes count too, which is how a kind preset from KArt filters when the panel is not
// shown.
KindBoxes TFrm_KundIdent::kinds() const {
    KindBoxes k;
    k.kunde = CBKunde->isChecked();
    k.allgAdr = CBAllgAdr->isChecked();
    k.lieferant = CBLieferant->isChecked();
    k.auftragnehmer = CBAuftragnehmer->isChecked();
    k.interessent = CBInteressent->isChecked();
    k.qvx = CBQVX->isChecked();
    k.prx = CBPRX->isChecked();
    k.alle = CBAlle->isChecked();
    return k;
}

// Returning true ends the event here; false passes it on to the widget it was meant for.
bool TFrm_KundIdent::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && settled_ && userFocus(static_cast<QFocusEvent*>(event))) {
        // Entering a field searches again in that field's order, even before anything is typed.
        for (const auto& [edit, feld] : fields_)
            if (edit == watched) scheduleSearch(feld);
    }
    if (event->type() != QEvent::KeyPress) return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent*>(event)->key();
    PErgebnis->show();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Enter on a focused button stays with that button, so on Abbrechen it does not take a hit
        // over.
        if (qobject_cast<QPushButton*>(watched)) return false;
        takeOver();
        // Passed on, the same Enter could reach the default button and call takeOver a second
        // time.
        return true;
    }
    // The arrows move through the hits while the focus stays in the field. The grid is left out
    // because it moves its own row.
    if ((key == Qt::Key_Down || key == Qt::Key_Up) && watched != wwDBGrid1) {
        const int r = currentRow() + (key == Qt::Key_Down ? 1 : -1);
        // With 100 rows fetched and row 99 current, Down asks for row 100, which exists only after
        // the next page is fetched. Without a current row Down gives 0, the first hit, and Up
        // gives -2, which moves nothing.
        if (r >= model_->rowCount() && model_->canFetchMore()) model_->fetchMore();
        if (r >= 0 && r < model_->rowCount()) wwDBGrid1->setCurrentIndex(model_->index(r, 0));
        return true;
    }
    return false;
}

} // namespace contacts
