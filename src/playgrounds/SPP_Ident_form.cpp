/*
 * Runs the search dialog: a change in a field restarts a short timer, and its timeout collects the
 * fields, refills the paged grid and selects a row. The level buttons and a press on a row change
 * the shared stand_, which shapes the next search. The first search starts when the dialog is
 * first shown, and focus changes count only after that. A pick is written into the dialog's own
 * SPPIdentErg base, from which the registered opener builds the result map once exec() has
 * returned.
 */
#include "playgrounds/SPP_Ident_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace playgrounds {

namespace {
// Focus set by code or regained with the window is left out; otherwise setFocus() in FormatPSuch
// or the return from another window would start a search.
bool userFocus(const QFocusEvent* e) {
    const Qt::FocusReason r = e->reason();
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason ||
           r == Qt::ShortcutFocusReason;
}
} // namespace

TFrm_SPPIdent::TFrm_SPPIdent(core::TDataModule01& dm, bool u_entf, bool u_neu, bool u_alle, bool u_ebene, int /*u_LfdNr001*/,
                             int u_spp, int u_onr, const QString& u_objart, QWidget* parent)
    : QDialog(parent), dm_(dm), b_sppneu(u_neu), b_ebene(u_ebene), u_spp_(u_spp) {
    setObjectName(QStringLiteral("TFrm_SPPIdent"));
    setWindowTitle(QStringLiteral("Objekt-Identifikation/-Suche"));
    stand_.b_entf = u_entf;
    stand_.b_alle = u_alle;
    stand_.s_objart = u_objart;
    stand_.ueb_spp = u_spp;
    stand_.ueb_onr = u_onr;

    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(kPauseMs);
    connect(timer_, &QTimer::timeout, this, [this] { runSearch(pending_); });

    auto* main = new QVBoxLayout(this);
    auto* form = new QGridLayout;
    main->addLayout(form);
    s_bezeichnung = feld("s_bezeichnung", IdentFeld::Bezeichnung);
    s_standort = feld("s_standort", IdentFeld::Standort);
    s_strasse = feld("s_strasse", IdentFeld::Strasse);
    s_plz = feld("s_plz", IdentFeld::Plz);
    s_ort = feld("s_ort", IdentFeld::Ort);
    s_InvNr = feld("s_InvNr", IdentFeld::InvNr);
    s_identnr = feld("s_identnr", IdentFeld::IdentNr);
    EdBefundNr = feld("EdBefundNr", IdentFeld::Keins);
    // Digits or nothing. befundObjekt then fails to parse a typed number only when it is too long
    // for an int.
    EdBefundNr->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), EdBefundNr));
    LblStrasse = new QLabel(QStringLiteral("Strasse:"));
    LblPlzOrt = new QLabel(QStringLiteral("PLZ/Ort:"));
    form->addWidget(new QLabel(QStringLiteral("Bezeichnung:")), 0, 0);
    form->addWidget(s_bezeichnung, 0, 1, 1, 2);
    form->addWidget(new QLabel(QStringLiteral("Standort:")), 1, 0);
    form->addWidget(s_standort, 1, 1, 1, 2);
    form->addWidget(LblStrasse, 2, 0);
    form->addWidget(s_strasse, 2, 1, 1, 2);
    form->addWidget(LblPlzOrt, 3, 0);
    form->addWidget(s_plz, 3, 1);
    form->addWidget(s_ort, 3, 2);
    form->addWidget(new QLabel(QStringLiteral("Inv.Nr.:")), 0, 3);
    form->addWidget(s_InvNr, 0, 4);
    form->addWidget(new QLabel(QStringLiteral("Ident.Nr.:")), 1, 3);
    form->addWidget(s_identnr, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("Befund-Nr:")), 2, 3);
    form->addWidget(EdBefundNr, 2, 4);
    CB_PO = new QCheckBox(QStringLiteral("Plätze und Objekte"));
    CB_PO->setObjectName(QStringLiteral("CB_PO"));
    form->addWidget(CB_PO, 3, 4);
    // Runs at once, without the typing pause, and sorts by inventory number because no field
    // started it.
    connect(CB_PO, &QCheckBox::clicked, this, [this] { runSearch(IdentFeld::Keins); });

    model_ = new core::GridModel(dm_.db(), this);
    model_->setChunkSize(100);   // one page per keystroke; the view reads on as it scrolls
    model_->setColumns(identSpalten(false));
    model_->setStyleHook([](const db::Row& r, int, int) { return identStil(r); });
    wwDBGrid1 = new QTableView;
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    // The row number handed to the callback is not used; BtnOkClick takes the view's current row.
    core::setupGridView(wwDBGrid1, model_, {false, [this](int) { BtnOkClick(); }});
    main->addWidget(wwDBGrid1, 1);
    // A press just notes the playground and leaves the list as it is. After a press on playground
    // 12, a change to the object level lists the objects of 12.
    connect(wwDBGrid1, &QTableView::pressed, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() < model_->rowCount()) stand_.ueb_spp = platzDerZeile(model_->row(i.row()));
    });
    buildButtons();

    // Tests the argument, not stand_.ueb_spp, which changes with each pressed row. Objects have no
    // site address of their own, so inside a playground these fields would find nothing, and the
    // tick has no effect on a list confined to one.
    if (u_spp > 0) {
        CB_PO->hide();
        for (QWidget* w : {static_cast<QWidget*>(s_strasse), static_cast<QWidget*>(s_plz), static_cast<QWidget*>(s_ort)}) {
            w->setEnabled(false);
            w->setStyleSheet(QStringLiteral("background-color: #C0C0C0;"));
        }
        LblStrasse->setEnabled(false);
        LblPlzOrt->setEnabled(false);
    }
    BtnNeu->setVisible(b_sppneu && u_spp == 0);

    // Must follow the last widget, since findChildren sees only the children that exist at this
    // moment.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
    resize(900, 600);
    core::TA_UnivScreen::Scale(this, 768);
    move(20, 20);
}

// Ties the field to its search order twice: the lambda serves typing, and the entry in fields_
// serves eventFilter. The edit gets its parent when the constructor puts it into the layout.
QLineEdit* TFrm_SPPIdent::feld(const char* name, IdentFeld f) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    fields_.append({e, f});
    connect(e, &QLineEdit::textChanged, this, [this, f] { scheduleSearch(f); });
    return e;
}

void TFrm_SPPIdent::buildButtons() {
    BtnOk = core::knopf(QStringLiteral("BtnOk"), QStringLiteral("Übernehmen"), QStringLiteral("Auswahl übernehmen, Suchfenster schliessen"));
    BtnNeueSuche = core::knopf(QStringLiteral("BtnNeueSuche"), QStringLiteral("neue Suche"),
                               QStringLiteral("Suchfelder leeren, neue Suche beginnen"));
    BtnAbbruch = core::knopf(QStringLiteral("BtnAbbruch"), QStringLiteral("Abbruch"), QStringLiteral("Suche Abbrechen, nichts übernehmen"));
    BtnNeu = core::knopf(QStringLiteral("BtnNeu"), QStringLiteral("Neues Objekt"), QStringLiteral("NEUES Objekt anlegen"));
    BtnEbeneHoch = core::knopf(QStringLiteral("BtnEbeneHoch"), QStringLiteral("Platz-Ebene"), QStringLiteral("Auf PLATZ-Ebene wechseln"));
    BtnEbeneRunter = core::knopf(QStringLiteral("BtnEbeneRunter"), QStringLiteral("Objekt-Ebene"), QStringLiteral("Auf OBJEKT-Ebene wechseln"));
    auto* row = new QHBoxLayout;
    for (QPushButton* b : {BtnOk, BtnNeueSuche, BtnNeu, BtnEbeneHoch, BtnEbeneRunter}) row->addWidget(b);
    row->addStretch();
    row->addWidget(BtnAbbruch);
    // Needs the constructor's main layout in place, and the cast holds only as long as that layout
    // is a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->addLayout(row);
    // Makes Enter in a search field press this button, which is why BtnOkClick may meet a search
    // that is still waiting.
    BtnOk->setDefault(true);
    connect(BtnOk, &QPushButton::clicked, this, [this] { BtnOkClick(); });
    connect(BtnNeu, &QPushButton::clicked, this, [this] { BtnNeuClick(); });
    connect(BtnNeueSuche, &QPushButton::clicked, this, [this] { FormatPSuch(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnEbeneHoch, &QPushButton::clicked, this, [this] { BtnEbeneHochClick(); });
    connect(BtnEbeneRunter, &QPushButton::clicked, this, [this] { BtnEbeneRunterClick(); });
    BtnEbeneHoch->hide();
    BtnEbeneRunter->hide();
}

void TFrm_SPPIdent::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A dialog can receive several show events; without this test a later one would empty the
    // fields the user has filled.
    if (opened_) return;
    opened_ = true;
    FormatPSuch();
    // showing focuses the name field on its own; the first search has run
    QTimer::singleShot(0, this, [this] { settled_ = true; });
}

// Level buttons in place of "Neues Objekt", the fields emptied, the list filled anew.
void TFrm_SPPIdent::FormatPSuch() {
    if (b_ebene) {
        BtnNeu->hide();
        ebeneKnoepfe();
    }
    // The tick, the level and the noted playground are kept, so "neue Suche" still searches inside
    // the same limits. Signals are blocked because the single search below stands in for the one
    // each cleared field would schedule.
    for (QLineEdit* e : {s_bezeichnung, s_standort, s_strasse, s_plz, s_ort, s_InvNr, s_identnr, EdBefundNr}) {
        const QSignalBlocker block(e);
        e->clear();
    }
    s_bezeichnung->setFocus();
    runSearch(IdentFeld::Bezeichnung);
}

// Offers the level the list is not on; without b_ebene both buttons stay hidden.
void TFrm_SPPIdent::ebeneKnoepfe() {
    BtnEbeneRunter->setVisible(b_ebene && stand_.b_alle);
    BtnEbeneHoch->setVisible(b_ebene && !stand_.b_alle);
}

// The typed fields stay and go on filtering. On this level runSearch then selects the playground
// that was last pressed, if the list holds it.
void TFrm_SPPIdent::BtnEbeneHochClick() {
    aufPlatzEbene(stand_);
    ebeneKnoepfe();
    runSearch(IdentFeld::Keins);
}

void TFrm_SPPIdent::BtnEbeneRunterClick() {
    aufObjektEbene(stand_);
    ebeneKnoepfe();
    runSearch(IdentFeld::Keins);
}

// Starting a running timer begins its interval again, so quick typing ends in one search. The last
// field touched decides the order.
void TFrm_SPPIdent::scheduleSearch(IdentFeld trigger) {
    pending_ = trigger;
    timer_->start();
}

// More than a read of the widgets: a filled finding number is looked up in the database on each
// call.
IdentSuche TFrm_SPPIdent::suche() {
    IdentSuche s;
    s.bezeichnung = s_bezeichnung->text();
    s.standort = s_standort->text();
    s.strasse = s_strasse->text();
    s.plz = s_plz->text();
    s.ort = s_ort->text();
    s.invnr = s_InvNr->text();
    s.identnr = s_identnr->text();
    s.befundObjekt = befundObjekt(dm_, EdBefundNr->text());
    s.plaetzeUndObjekte = CB_PO->isChecked();
    return s;
}

void TFrm_SPPIdent::runSearch(IdentFeld trigger) {
    // Drops a waiting search, which would otherwise repeat this one with the older trigger.
    timer_->stop();
    const IdentSuche s = suche();
    // The columns change only when the address part appears or disappears, and before the new rows
    // arrive, so that the grid fits the query's result.
    if (mitAdresse(s) != mitAdr_) {
        mitAdr_ = mitAdresse(s);
        model_->setColumns(identSpalten(mitAdr_));
        core::applyGridWidths(wwDBGrid1, model_);
    }
    try {
        // a failing search lists nothing, without a message
        if (!model_->setQuery(identAbfrage(dm_, stand_, s, trigger))) model_->clear();
    } catch (const db::DbError&) {
        model_->clear();
    }
    if (model_->rowCount() == 0) return;
    // On the playground level the row of ueb_spp is sought, on the object level that of ueb_onr;
    // zeileVon may load further pages for it. If neither is set or the row is not in the list, -1
    // becomes row 0.
    int r = -1;
    if (model_->rowCount() > 1) {
        if (stand_.b_alle && stand_.ueb_spp > 0) r = zeileVon(dm_.db(), *model_, stand_.ueb_spp);
        else if (!stand_.b_alle && stand_.ueb_onr > 0) r = zeileVon(dm_.db(), *model_, stand_.ueb_onr);
    }
    const QModelIndex i = model_->index(std::max(r, 0), 0);
    wwDBGrid1->setCurrentIndex(i);
    wwDBGrid1->scrollTo(i);
}

// The bounds test covers a current index that lies beyond the model's rows; -1 stands for no
// usable row.
int TFrm_SPPIdent::currentRow() const {
    const QModelIndex i = wwDBGrid1->currentIndex();
    return i.isValid() && i.row() < model_->rowCount() ? i.row() : -1;
}

void TFrm_SPPIdent::BtnOkClick() {
    if (timer_->isActive()) runSearch(pending_);   // Enter right after typing takes a hit of what was typed
    const int r = currentRow();
    if (r >= 0) {
        const db::Row& row = model_->row(r);
        if (const auto warnung = uebernahmeWarnung(row, stand_.b_entf)) platform::MessageService::warning(*warnung);
        // Assigns the result base alone and leaves the dialog part untouched.
        static_cast<SPPIdentErg&>(*this) = uebernehmen(row, suche());
    } else {
        // Without a row the dialog still closes as accepted, so the caller has to recognise
        // "nothing chosen" by Erg_LfdNr 0 with erg_neu false.
        static_cast<SPPIdentErg&>(*this) = SPPIdentErg();
    }
    accept();
}

void TFrm_SPPIdent::BtnNeuClick() {
    static_cast<SPPIdentErg&>(*this) = neuesObjekt();
    accept();
}

// Entering a field by mouse or keyboard schedules a search, which re-sorts the list by that field
// if it is filled. settled_ keeps out the focus changes made while the dialog opens. The event is
// passed on in either case.
bool TFrm_SPPIdent::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && settled_ && userFocus(static_cast<QFocusEvent*>(event))) {
        for (const auto& [edit, f] : fields_)
            if (edit == watched) scheduleSearch(f);
    }
    return QDialog::eventFilter(watched, event);
}

void TFrm_SPPIdent::registerWindow() {
    core::WindowRegistry::add(kSPPIdentWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
        // Missing arguments read as false, 0 or empty text.
        TFrm_SPPIdent dlg(dm, a.value(0).toBool(), a.value(1).toBool(), a.value(2).toBool(), a.value(3).toBool(), a.value(4).toInt(),
                          a.value(5).toInt(), a.value(6).toInt(), a.value(7).toString(), parent);
        const int code = dlg.exec();
        // Also runs after a cancel; the fields then hold their defaults, because the two methods
        // that fill them both end in accept().
        return core::WindowResult{code, identFelder(dlg.ergebnis())};
    });
}

} // namespace playgrounds
