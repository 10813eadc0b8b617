/*
 * Runs the order selection as a modal dialog. registerWindow opens it and returns the exit code
 * with the fields of `ergebnis`; showing it triggers aktivieren, which resets the display and
 * loads the list. The filter controls change auswahl_ and then call SQL_VAKO061, so auswahl_ is
 * the one place that says what the list contains. Moving the cursor runs Zeig_Auftrag, which also
 * writes the order number to dm_.GlAtrNrS, and leaving without a choice has to clear that number
 * again.
 */
#include "orders/vako_AtrIdent_form.h"

#include "core/AnzeigeText.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "core/MenShared.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace orders {

using platform::MessageService;

// The unnamed first number and the last flag are not used; the customer comes from dm_.GlLfdNr001.
// Nothing is queried here, that waits for showEvent.
TFrm_AtrIdent::TFrm_AtrIdent(core::TDataModule01& dm, int, int ueb_vako005, QChar u_status, QChar ueb_atrart, bool, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm) {
    setObjectName(atrident::kFenster);
    setWindowTitle(QStringLiteral("Auftrags-Identifikation"));
    auswahl_.mandantenSystem = dm_.GlMandSys > 0;
    auswahl_.kunde = dm_.GlLfdNr001;
    auswahl_.ausfuehrender = ueb_vako005;
    auswahl_.status = u_status;
    auswahl_.atrArt = ueb_atrart;
    // Needs auswahl_ filled, because the grid columns depend on tenant mode, and has to run before
    // the frames below are hidden or shown.
    buildUi();
    PDBGMA->hide();
    PKunde->setVisible(auswahl_.mandantenSystem);
    resize(1000, 640);
}

void TFrm_AtrIdent::registerWindow() {
    // Arguments are read by position. A missing one turns into 0, a blank character or false, so
    // the window also opens with a shorter list.
    core::WindowRegistry::add(atrident::kFenster, core::WindowRegistry::Opener([](QWidget* parent, core::TDataModule01& dm,
                                                                                   const QVariantList& a) {
        const auto zeichen = [&a](int i) {
            const QString s = a.value(i).toString();
            return s.isEmpty() ? QLatin1Char(' ') : s.at(0);
        };
        TFrm_AtrIdent f(dm, a.value(0).toInt(), a.value(1).toInt(), zeichen(2), zeichen(3), a.value(4).toBool(), parent);
        const int code = f.exec();
        // The fields are copied into the result while the local dialog still exists.
        return core::WindowResult{code, f.ergebnis.felder()};
    }));
}

void TFrm_AtrIdent::buildUi() {
    auto* main = new QVBoxLayout(this);

    // tenant mode: the active customer, another one, or all
    PKunde = new QFrame;
    PKunde->setObjectName(QStringLiteral("PKunde"));
    auto* kz = new QHBoxLayout(PKunde);
    LblKunde = core::label(QString(), QStringLiteral("LblKunde"));
    BtnKundIdent = core::knopf(QStringLiteral("BtnKundIdent"), QStringLiteral("Such"), QStringLiteral("anderen Kunden wählen"));
    BtnAlleKd = core::knopf(QStringLiteral("BtnAlleKd"), QStringLiteral("alle"), QStringLiteral("Aufträge aller Kunden"));
    kz->addWidget(LblKunde, 1);
    kz->addWidget(BtnKundIdent);
    kz->addWidget(BtnAlleKd);
    main->addWidget(PKunde);

    auto* filter = new QHBoxLayout;
    BtnSuchPruefer = core::knopf(QStringLiteral("BtnSuchPruefer"), QStringLiteral("Prüfer"), QStringLiteral("Ausführenden wählen"));
    BtnOhneMA = core::knopf(QStringLiteral("BtnOhneMA"), QStringLiteral("ohne MA"), QStringLiteral("alle Ausführenden"));
    LblPruefer = core::label(QString(), QStringLiteral("LblPruefer"));
    CBStatus = core::box(QStringLiteral("CBStatus"), QStringLiteral(" Status-unabhängig"));
    LblAnzFound = core::label(QString(), QStringLiteral("LblAnzFound"));
    for (QWidget* w : QList<QWidget*>{BtnSuchPruefer, BtnOhneMA, LblPruefer, CBStatus}) filter->addWidget(w);
    filter->addStretch();
    filter->addWidget(LblAnzFound);
    main->addLayout(filter);

    auto* mitte = new QHBoxLayout;
    wwDBGrid1 = new QTableView;
    wwDBGrid1->setObjectName(QStringLiteral("wwDBGrid1"));
    modell_ = new core::GridModel(dm_.db(), this);
    modell_->setColumns(atrident::spalten(auswahl_.mandantenSystem));
    // Reads auswahl_.ausfuehrender at each call, so the colours follow a changed executor without
    // setting the hook again.
    modell_->setStyleHook([this](const db::Row& row, int, int) {
        const atrident::ZeilenStil z = atrident::ZeilenStile(auswahl_.ausfuehrender)(row);
        core::GridStyle g;
        g.foreground = z.farbe;
        g.italic = z.kursiv;
        return g;
    });
    // The row passed in is only checked for being valid; uebernehmen takes the grid's current row.
    core::setupGridView(wwDBGrid1, modell_, {false, [this](int row) {
                                                 if (row >= 0) uebernehmen();
                                             }});
    mitte->addWidget(wwDBGrid1, 3);
    DBGQuery = new QTableView;
    DBGQuery->setObjectName(QStringLiteral("DBGQuery"));
    DBGQuery->setToolTip(QStringLiteral("Zum angewählten Auftrag gehörende Objekte"));
    plaetze_ = new core::GridModel(dm_.db(), this);
    // Placeholder title; Zeig_Auftrag sets the real count before it shows the grid.
    plaetze_->setColumns(atrident::platzSpalten(0));
    core::setupGridView(DBGQuery, plaetze_);
    mitte->addWidget(DBGQuery, 1);
    main->addLayout(mitte, 1);

    auto* info = new QHBoxLayout;
    LblAtrInhalt = core::label(QString(), QStringLiteral("LblAtrInhalt"));
    lblatrnrO = core::label(QString(), QStringLiteral("lblatrnrO"));
    info->addWidget(LblAtrInhalt, 1);
    info->addWidget(lblatrnrO);
    main->addLayout(info);

    auto* knoepfe = new QHBoxLayout;
    BtnAtrVw = core::knopf(QStringLiteral("BtnAtrVw"), QStringLiteral("Atr-Vw"), QStringLiteral("Auftrags-Verwaltung"));
    BtnNeueSuche = core::knopf(QStringLiteral("BtnNeueSuche"), QStringLiteral("neue Suche"));
    BtnOk = core::knopf(QStringLiteral("BtnOk"), QStringLiteral("Übernehmen"));
    BtnAbbrechen = core::knopf(QStringLiteral("BtnAbbrechen"), QStringLiteral("Abbrechen"));
    BtnOk->setDefault(true);
    knoepfe->addWidget(BtnAtrVw);
    knoepfe->addWidget(BtnNeueSuche);
    knoepfe->addStretch();
    knoepfe->addWidget(BtnOk);
    knoepfe->addWidget(BtnAbbrechen);
    main->addLayout(knoepfe);

    // the staff pick list lies over the window
    PDBGMA = new QFrame(this);
    PDBGMA->setObjectName(QStringLiteral("PDBGMA"));
    PDBGMA->setFrameShape(QFrame::Box);
    PDBGMA->setAutoFillBackground(true);
    auto* ml = new QVBoxLayout(PDBGMA);
    DBGMA = new QTableView;
    DBGMA->setObjectName(QStringLiteral("DBGMA"));
    ma_ = new core::GridModel(dm_.db(), this);
    ma_->setColumns({{QStringLiteral("Name1"), QStringLiteral("Name 1"), 20}, {QStringLiteral("Name2"), QStringLiteral("Name 2"), 20}});
    core::setupGridView(DBGMA, ma_, {false, [this](int row) {
                                         if (row >= 0) mitarbeiterGewaehlt();
                                     }});
    ml->addWidget(DBGMA);
    auto* mk = new QHBoxLayout;
    BtnMAOk = core::knopf(QStringLiteral("BtnMAOk"), QStringLiteral("Übernehmen"));
    BtnMACancel = core::knopf(QStringLiteral("BtnMACancel"), QStringLiteral("Abbrechen"));
    mk->addStretch();
    mk->addWidget(BtnMAOk);
    mk->addWidget(BtnMACancel);
    ml->addLayout(mk);

    // Comes after setupGridView, because a view gets its selection model together with its data
    // model; setting another model later would lose this connection.
    connect(wwDBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& cur) { Zeig_Auftrag(cur.row()); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { uebernehmen(); });
    // Closes with 2, apart from the 1 of accept and the 0 of reject. done does not pass through
    // reject, hence the clearing here.
    connect(BtnAbbrechen, &QPushButton::clicked, this, [this] {
        ergebnisLeeren();
        done(2);
    });
    // Forgets the result but leaves the list, the filters and the window as they are.
    connect(BtnNeueSuche, &QPushButton::clicked, this, [this] { ergebnisLeeren(); });
    connect(CBStatus, &QCheckBox::toggled, this, [this](bool an) {
        auswahl_.statusUnabhaengig = an;
        SQL_VAKO061();
    });
    connect(BtnOhneMA, &QPushButton::clicked, this, [this] {
        DBGQuery->hide();
        // 0 drops the executor condition from the query.
        auswahl_.ausfuehrender = 0;
        LblPruefer->clear();
        SQL_VAKO061();
    });
    connect(BtnSuchPruefer, &QPushButton::clicked, this, [this] { mitarbeiterSuchen(); });
    connect(BtnMAOk, &QPushButton::clicked, this, [this] { mitarbeiterGewaehlt(); });
    connect(BtnMACancel, &QPushButton::clicked, PDBGMA, &QWidget::hide);
    connect(BtnAlleKd, &QPushButton::clicked, this, [this] {
        // Only the list's filter is lifted; the active customer in dm_ stays.
        auswahl_.kunde = 0;
        SQL_VAKO061();
    });
    connect(BtnKundIdent, &QPushButton::clicked, this, [this] { kundeSuchen(); });
    connect(BtnAtrVw, &QPushButton::clicked, this, [this] { atrVw(); });
}

// Loads when the window appears, not when it is built, so each showing starts with a fresh list.
void TFrm_AtrIdent::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    aktivieren();
}

// Escape and closing the window end up here, so they clear the result just as the cancel button
// does.
void TFrm_AtrIdent::reject() {
    ergebnisLeeren();
    QDialog::reject();
}

// Brings the window back to its starting state; used on showing and again after the order
// management was called.
void TFrm_AtrIdent::aktivieren() {
    DBGQuery->hide();
    for (QLabel* l : {LblAnzFound, LblPruefer, LblAtrInhalt, lblatrnrO}) l->clear();
    const QString menu = dm_.GlMenu;
    // One '1' in either of the first two places of GlMenu is enough: "01" enables the buttons,
    // "00" or an empty text disables them. The size tests keep the access within the text.
    const bool frei = (menu.size() >= 1 && menu[0] == QLatin1Char('1')) || (menu.size() >= 2 && menu[1] == QLatin1Char('1'));
    for (QPushButton* b : {BtnAtrVw, BtnSuchPruefer, BtnOhneMA}) b->setEnabled(frei);
    // in tenant mode the list keeps to the customer, whoever carries the orders out
    if (auswahl_.mandantenSystem) auswahl_.ausfuehrender = 0;
    zeigeKunde();
    // Last of the data steps, since the query reads the executor that may just have been reset
    // above.
    SQL_VAKO061();
    wwDBGrid1->setFocus();
}

void TFrm_AtrIdent::zeigeKunde() {
    LblKunde->setText(dm_.GlLfdNr001 > 0 ? core::kundenPanelPlain(dm_) : QStringLiteral("noch kein aktiver Kunde "));
}

// Reloads the list from auswahl_ and reports the number found: red for none or an error, green
// otherwise. On an error it returns before the count and the column widths are touched.
void TFrm_AtrIdent::SQL_VAKO061() {
    QString fehler;
    if (!modell_->setQuery(atrident::SQL_VAKO061(dm_, auswahl_), &fehler)) {
        LblAnzFound->setText(QStringLiteral("FEHLER"));
        LblAnzFound->setStyleSheet(QStringLiteral("color: red;"));
        return;
    }
    const int n = modell_->total();
    LblAnzFound->setText(atrident::anzahlText(n));
    LblAnzFound->setStyleSheet(n == 0 ? QStringLiteral("color: red;") : QStringLiteral("color: green;"));
    core::applyGridWidths(wwDBGrid1, modell_);
}

// Follows the cursor: shows the order's details and its playgrounds. The playground grid is hidden
// first and shown again only when there is something in it, so it does not keep the places of the
// previous order.
void TFrm_AtrIdent::Zeig_Auftrag(int row) {
    DBGQuery->hide();
    // The row is -1 when no row is current. The upper bound is what has been read so far, which
    // can be less than total().
    if (row < 0 || row >= modell_->rowsRead()) return;
    const db::Row& r = modell_->row(row);
    LblPruefer->setText(r.str(QStringLiteral("Ausf_Name1")));
    LblAtrInhalt->setText(r.str(QStringLiteral("AtrBezeichnung")));
    lblatrnrO->setText(r.str(QStringLiteral("ExtAtrNrS")));
    // Set by merely moving the cursor, not only by taking an order; atrVw looks for this number
    // after its reload.
    dm_.GlAtrNrS = r.str(QStringLiteral("AtrNrS"));
    if (!plaetze_->setQuery(atrident::SQL_VAKO051(dm_, dm_.GlAtrNrS))) return;
    const int n = plaetze_->total();
    if (n == 0) return;
    plaetze_->setColumns(atrident::platzSpalten(n));
    DBGQuery->show();
}

void TFrm_AtrIdent::uebernehmen() {
    const int row = wwDBGrid1->currentIndex().row();
    // Without a current row nothing happens and the window stays open.
    if (row < 0 || row >= modell_->rowsRead()) return;
    // The note only informs; the order is taken all the same.
    if (const QString hinweis = atrident::eigeneDatenbankHinweis(dm_); !hinweis.isEmpty()) MessageService::information(hinweis);
    // Has to be filled before accept, because registerWindow reads it as soon as exec returns.
    ergebnis = atrident::uebernehmen(modell_->row(row));
    accept();
}

// Empties the order number, customer, kind, description and kind letter, and leaves the other
// fields alone. GlAtrNrS is cleared too, since Zeig_Auftrag filled it while the cursor moved.
void TFrm_AtrIdent::ergebnisLeeren() {
    ergebnis.Erg_AtrNrS.clear();
    ergebnis.Erg_LfdNrVAKO001 = 0;
    ergebnis.Erg_AtrArt.clear();
    ergebnis.Erg_AtrBez.clear();
    ergebnis.Erg_PrfArt = QLatin1Char(' ');
    dm_.GlAtrNrS.clear();
}

void TFrm_AtrIdent::kundeSuchen() {
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('K'), QLatin1Char('U'), false, QString());
    atrident::kundeGewaehlt(dm_, e);
    // Read after kundeGewaehlt, which may have changed the active customer. After a cancelled
    // search this also puts the list back on the active customer if "alle" had lifted the filter.
    auswahl_.kunde = dm_.GlLfdNr001;
    zeigeKunde();
    SQL_VAKO061();
}

// The staff are read anew at each call, and the frame opens only when that worked.
void TFrm_AtrIdent::mitarbeiterSuchen() {
    QString fehler;
    if (!ma_->setQuery(atrident::SQL_MA(dm_), &fehler)) {
        MessageService::error(fehler);
        return;
    }
    // Leaves 120 pixels of the window's height free but never goes below 200: a height of 640
    // gives 520, one of 300 gives 200.
    PDBGMA->setGeometry(20, 60, 460, std::max(200, height() - 120));
    PDBGMA->show();
    PDBGMA->raise();
}

void TFrm_AtrIdent::mitarbeiterGewaehlt() {
    const int row = DBGMA->currentIndex().row();
    if (row < 0 || row >= ma_->rowsRead()) return;
    const db::Row& r = ma_->row(row);
    auswahl_.ausfuehrender = r.toInt(QStringLiteral("LfdNr"));
    LblPruefer->setText(core::verbunden({r.str(QStringLiteral("Name1")), r.str(QStringLiteral("Name2"))}, QStringLiteral(", ")));
    PDBGMA->hide();
    // Only after the last use of `r`, which refers to a row inside this model.
    ma_->clear();
    SQL_VAKO061();
}

void TFrm_AtrIdent::atrVw() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Auftrags-Verwaltung"))) return;
    const int row = wwDBGrid1->currentIndex().row();
    // A copy, because aktivieren reloads the list the row comes from. With no order under the
    // cursor an empty row is used and the order management is opened all the same.
    const db::Row r = row >= 0 && row < modell_->rowsRead() ? modell_->row(row) : db::Row();
    const int kunde = auswahl_.mandantenSystem ? r.toInt(QStringLiteral("LfdNr_VAKO001")) : 0;
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_AtrVw"), QStringLiteral("Auftrags-Verwaltung"), {"u_lfdnr061", "u_lfdnr001", "u_MANr"},
                                {r.toInt(QStringLiteral("LfdNr")), kunde, auswahl_.ausfuehrender}});
    // Shows what was changed in the order management; the labels and the playground grid start
    // empty again.
    aktivieren();
    if (dm_.GlAtrNrS.isEmpty()) return;
    // The order looked for may lie beyond the rows read so far.
    modell_->fetchAll();
    for (int i = 0; i < modell_->rowsRead(); ++i)
        if (modell_->row(i).str(QStringLiteral("AtrNrS")) == dm_.GlAtrNrS) {
            // Makes the row current, which brings its details back through Zeig_Auftrag. If the
            // filters no longer let the order through, no row is selected here.
            wwDBGrid1->selectRow(i);
            break;
        }
}

} // namespace orders
