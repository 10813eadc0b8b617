// The order and inspection-kind selection that pages 0, 3 and 7 of the monitoring board share.
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace tasks {

namespace {
using platform::MessageService;

// Two columns of radio buttons, as the order-status groups are laid out.
QButtonGroup* zweiSpaltig(QWidget* owner, const QString& name, const QString& titel, const QStringList& items, int vorwahl,
                          QGroupBox** box) {
    *box = new QGroupBox(titel, owner);
    (*box)->setObjectName(name);
    // The box goes back through this pointer for the caller to place. It also owns the layout, the
    // group and the buttons, so deleting the box frees them all.
    auto* l = new QGridLayout(*box);
    auto* g = new QButtonGroup(*box);
    g->setObjectName(name);
    // Rounds up so that an odd count puts the extra button in the left column: 5 items give 3
    // rows, 6 items also 3. With 6 items, item 4 lands in row 4 % 3 = 1, column 4 / 3 = 1.
    const int zeilen = int((items.size() + 1) / 2);
    for (int i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(items.at(i), *box);
        rb->setObjectName(name + QString::number(i));
        // The id is the item's index, so checkedId() can be compared with the number that starts
        // each caption.
        g->addButton(rb, i);
        l->addWidget(rb, i % zeilen, i / zeilen);
    }
    // vorwahl must be an index of items: for any other id button() returns null and the call would
    // crash.
    g->button(vorwahl)->setChecked(true);
    return g;
}
} // namespace

// Builds the widgets of the selection once, as children of the board and hidden. auswahlEinsetzen
// later moves the two frames into the layout of the page that needs them, so the pages work on the
// same widgets and the choice survives a page change.
void TFrm_SPP_Monitoring_TMS::auswahlAufbauen() {
    PPrfArtAuswahl = new QFrame(this);
    PPrfArtAuswahl->setObjectName(QStringLiteral("PPrfArtAuswahl"));
    // Starts without rows; prfArtenZeigen sets the row count and fills the four columns, the last
    // of which stretches.
    SGPrfArten = new QTableWidget(0, 4, PPrfArtAuswahl);
    SGPrfArten->setObjectName(QStringLiteral("SGPrfArten"));
    SGPrfArten->setToolTip(QStringLiteral("Zur Auswahl Prüfarten bitte DOPPELKLICKEN"));
    SGPrfArten->setSelectionBehavior(QAbstractItemView::SelectRows);
    SGPrfArten->setSelectionMode(QAbstractItemView::SingleSelection);
    SGPrfArten->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGPrfArten->horizontalHeader()->hide();
    SGPrfArten->verticalHeader()->hide();
    SGPrfArten->setColumnWidth(0, 50);
    SGPrfArten->setColumnWidth(1, 35);
    SGPrfArten->setColumnWidth(2, 100);
    SGPrfArten->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(PPrfArtAuswahl))->addWidget(SGPrfArten);
    // The table row is passed on as the index into prfArten_, which holds as long as
    // prfArtenZeigen draws the kinds in their own order.
    connect(SGPrfArten, &QTableWidget::cellDoubleClicked, this, [this](int row) { SGPrfArtenDblClick(row); });
    PPrfArtAuswahl->hide();

    P_AtrNr_2 = new QFrame(this);
    P_AtrNr_2->setObjectName(QStringLiteral("P_AtrNr_2"));
    auto* sl = new QVBoxLayout(P_AtrNr_2);
    QGroupBox* statusBox = nullptr;
    RGAtrStatus = zweiSpaltig(P_AtrNr_2, QStringLiteral("RGAtrStatus"), QStringLiteral("Atr-Status:"),
                              {QStringLiteral("0   noch nicht aktive"), QStringLiteral("1   aktive "),
                               QStringLiteral("2   abgeschlossene "), QStringLiteral("3   ÜBERFÄLLIGE"),
                               QStringLiteral("4   ALLE "), QStringLiteral("5   Stornierte")},
                              4, &statusBox);
    sl->addWidget(statusBox);
    auto* strip = new QHBoxLayout;
    EdAtrNr_2 = core::edit(QStringLiteral("EdAtrNr_2"));
    EdAtrNr_2->setReadOnly(true);
    auto* suche = core::knopf(QStringLiteral("BtnAtrNrS_2"), QStringLiteral("..."), QStringLiteral("Auftragsnummer für Kontrolle suchen"));
    auto* gewuenscht = core::knopf(QStringLiteral("SpeedButton2"), QStringLiteral("?"), QStringLiteral("gewünschten Auftrag suchen"));
    auto* loeschen = core::knopf(QStringLiteral("SpeedButton3"), QStringLiteral("X"), QStringLiteral("Auftragsnummernsuche löschen"));
    BitBtn2 = core::knopf(QStringLiteral("BitBtn2"), QStringLiteral("Atr"), QStringLiteral("Auftrags-Verwaltung aufrufen"));
    strip->addWidget(core::label(QStringLiteral("Auftrag:")));
    strip->addWidget(EdAtrNr_2, 1);
    // The edit, the label and the buttons are made without a parent here; they get P_AtrNr_2 as
    // parent when the strip is added to its layout below.
    for (QPushButton* b : {suche, gewuenscht, loeschen, BitBtn2}) strip->addWidget(b);
    sl->addLayout(strip);
    // idClicked comes from a user's click and not from setChecked(), so the presets and
    // EdAtrNr_1Change can move the buttons without starting a search. Both status groups share
    // this handler.
    connect(RGAtrStatus, &QButtonGroup::idClicked, this, [this] { RG_Prf_ErgClick(); });
    // The flag tells which edit receives the number found: true fills EdAtrNr_2, false fills
    // EdAtrNr_1.
    connect(suche, &QPushButton::clicked, this, [this] { BtnAtrNrS_2Click(true); });
    connect(gewuenscht, &QPushButton::clicked, this, [this] { BtnAtrNrS_2Click(false); });
    connect(loeschen, &QPushButton::clicked, this, &TFrm_SPP_Monitoring_TMS::BtnOhneAtrClick);
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        // the order of the row shown current, opened and read back as its double click does
        const QModelIndex i = wwdbgridatr->currentIndex();
        if (aktiveSeite() == SeiteAuftrag && i.isValid()) return auftragOeffnen(i.row());
        core::WindowRegistry::open(this, dm_,
                                   {QStringLiteral("TFrm_AtrVw"), QStringLiteral("Auftrags-Verwaltung"), {"u_lfdnr061", "u_lfdnr001", "u_MANr"},
                                    {dm_.GlAtrNrI, 0, 0}});
    });
    BitBtn2->hide();
    P_AtrNr_2->hide();

    // hidden, but their values act: page 0's order and mode
    EdAtrNr_1 = core::edit(QStringLiteral("EdAtrNr_1"));
    EdAtrNr_1->setReadOnly(true);
    // No layout adopts this edit, so it gets its parent by hand; without one it would be a window
    // of its own and nobody would delete it.
    EdAtrNr_1->setParent(this);
    EdAtrNr_1->hide();
    QGroupBox* prfErgBox = nullptr;
    RG_Prf_Erg = zweiSpaltig(this, QStringLiteral("RG_Prf_Erg"), QStringLiteral("Aufträge nach Status:"),
                             {QStringLiteral("0 Abgeschlossen"), QStringLiteral("1 Storniert"), QStringLiteral("2 AKTIV "),
                              QStringLiteral("3 noch nicht begonnen"), QStringLiteral("4 letzter/nächster"),
                              QStringLiteral("5 ALLE Beauftragten ")},
                             5, &prfErgBox);
    prfErgBox->setToolTip(QStringLiteral("Betrifft den unten angegebenen Zeitraum!"));
    prfErgBox->hide();
    connect(RG_Prf_Erg, &QButtonGroup::idClicked, this, [this] { RG_Prf_ErgClick(); });
}

// Brings the selection to its start state without searching: load the kinds, take over the current
// order, apply the presets, then draw the kind grid. auswahlAufbauen must have run before, since
// the edits, groups and grid are used here.
void TFrm_SPP_Monitoring_TMS::auswahlVorlauf(const MonitorPreset& p) {
    try {
        prfArten_ = PrfArtAuswahl::laden(dm_);
    } catch (const db::DbError&) {
        prfArten_.setzeArten({});   // no code list: row 0 alone, every kind shown
    }
    // the current order first: the start presets below may change what it set
    EdAtrNr_1->setText(dm_.GlAtrNrS);
    EdAtrNr_1Change(false);
    // Set after EdAtrNr_1Change, which empties AtrNrS_Org when there is no order number.
    AtrNrS_Org = dm_.GlAtrNrS_Org;
    // A negative index means no preset, and an index without a button is skipped. The preset for
    // the kind counts only together with a valid one for the status.
    if (p.prfErgIdx >= 0 && RG_Prf_Erg->button(p.prfErgIdx)) {
        RG_Prf_Erg->button(p.prfErgIdx)->setChecked(true);
        if (p.prfArtIdx > 0) prfArten_.nurArt(p.prfArtIdx);
    }
    if (p.atrStatus >= 0 && RGAtrStatus->button(p.atrStatus)) RGAtrStatus->button(p.atrStatus)->setChecked(true);
    // Derived again after nurArt may have changed the choice; li_prfart is a copy and does not
    // follow prfArten_ by itself.
    li_prfart = prfArten_.li_prfart();
    prfArtenZeigen();
}

// Redraws the whole grid from prfArten_, which holds the choice; the table only displays it. Call
// it after each change to prfArten_.
void TFrm_SPP_Monitoring_TMS::prfArtenZeigen() {
    SGPrfArten->setRowCount(prfArten_.count());
    for (int r = 0; r < prfArten_.count(); ++r) {
        const PrfArtZeile& z = prfArten_.zeile(r);
        const QStringList texte{PrfArtAuswahl::text(z.ja), z.nr, z.artNr, z.bezeichnung};
        for (int c = 0; c < 4; ++c) {
            auto* item = new QTableWidgetItem(texte.at(c));
            if (c == 0) item->setForeground(z.ja ? QColor(0x00, 0x80, 0x00) : QColor(Qt::red));
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // redraws don't pile up items.
            SGPrfArten->setItem(r, c, item);
        }
    }
}

// The model decides what a double click on the row means. The copy in li_prfart and the grid are
// refreshed before the search, so that it runs with the new choice.
void TFrm_SPP_Monitoring_TMS::SGPrfArtenDblClick(int row) {
    prfArten_.doppelklick(row);
    li_prfart = prfArten_.li_prfart();
    prfArtenZeigen();
    const int s = aktiveSeite();
    // Other pages are not searched again; there the click just changes the stored choice.
    if (s == SeitePruefung || s == SeiteMaengel || s == SeiteAufgaben || s == SeiteAuftrag || s == SeiteUeber) Start_Suche();
}

int TFrm_SPP_Monitoring_TMS::prfErg() const { return RG_Prf_Erg->checkedId(); }

// Handles a click in either status group. A blocked status ends with a warning before the dates,
// the classes or the sort order are touched.
void TFrm_SPP_Monitoring_TMS::RG_Prf_ErgClick() {
    if (statusGesperrt(dm_, prfErg())) return MessageService::warning(kStatusGesperrt);
    // The period can be edited only while no order is set in EdAtrNr_1; EdAtrNr_1Change keeps the
    // same rule.
    const bool ohneAuftrag = EdAtrNr_1->text().isEmpty();
    DTP_Von->setEnabled(ohneAuftrag);
    DTP_Bis->setEnabled(ohneAuftrag);
    // "2 AKTIV" shows orders still running: no class applies yet
    auto* klassen = static_cast<QWidget*>(RG_FehlerKlasse_Prf->parent());
    if (prfErg() == 2) {
        // An exclusive group refuses to leave no button checked, so exclusivity is lifted just for
        // the unchecking. Afterwards checkedId() gives -1 until a class is chosen again.
        RG_FehlerKlasse_Prf->setExclusive(false);
        if (QAbstractButton* b = RG_FehlerKlasse_Prf->checkedButton()) b->setChecked(false);
        RG_FehlerKlasse_Prf->setExclusive(true);
        klassen->hide();
    } else {
        klassen->show();
    }
    sort_.sort_richtung.clear();
    Start_Suche();
}

// Takes a fresh snapshot of the widgets at each call, so a query never works with an older choice.
// The order number comes from EdAtrNr_2 here, not from the hidden EdAtrNr_1 that belongs to page
// 0.
AuftragsAuswahl TFrm_SPP_Monitoring_TMS::auftragsAuswahl() const {
    AuftragsAuswahl a;
    a.arten = prfArten_;
    a.atrStatus = RGAtrStatus->checkedId();
    a.von = DTP_Von->datum();
    a.bis = DTP_Bis->datum();
    a.heute = QDate::currentDate();
    a.atrNrS = EdAtrNr_2->text();
    a.akt_kunde = akt_kunde;
    a.eigeneDb = tabellen_.eigeneDb;
    return a;
}

AuftragsSelektion TFrm_SPP_Monitoring_TMS::auftragsSelektionJetzt() { return auftragsSelektion(dm_, auftragsAuswahl()); }

// Either layout may be null when a page needs just one of the frames. A widget sits in one layout
// at a time, so adding it here takes it away from the page that had it before.
void TFrm_SPP_Monitoring_TMS::auswahlEinsetzen(QLayout* arten, QLayout* status) {
    if (arten) {
        arten->addWidget(PPrfArtAuswahl);
        // With an order set the kinds stay hidden, as in EdAtrNr_1Change.
        PPrfArtAuswahl->setVisible(EdAtrNr_1->text().isEmpty());
    }
    if (status) {
        status->addWidget(P_AtrNr_2);
        P_AtrNr_2->show();
    }
}

core::GridQuery TFrm_SPP_Monitoring_TMS::auftraegeAbfrage(bool baum) {
    akt_objekt = 0;
    // the tree sorts by start date on its own; page 3's list must not inherit that
    if (!baum && sort_.Sort_Feld.isEmpty()) sort_.Sort_Feld = QStringLiteral("ATRNRS");
    return auftragAbfrage(dm_, tabellen_, auftragsAuswahl(), baum, sort_.Sort_Feld, sort_.sort_richtung);
}

// Shows the number of orders and adapts the report button. An empty result hides it, a filled list
// shows it, and a filled tree leaves it as it was.
void TFrm_SPP_Monitoring_TMS::auftraegeGezaehlt(int n, bool baum) {
    lblerg_1->setText(QString::number(n) + QStringLiteral(" Auftraege"));
    if (n == 0) {
        wwDBNavigator1Bericht->hide();
        // Button 2 is "abgeschlossene", where the period explains an empty result; for the other
        // states the count alone has to do.
        if (RGAtrStatus->checkedId() == 2) MessageService::information(keineAuftraege(DTP_Von->datum(), DTP_Bis->datum()));
    } else if (!baum) {
        wwDBNavigator1Bericht->show();
    }
}

// Fills the given model for the tree or the list and returns whether it worked. After a failed
// read the title and the count keep their earlier values.
bool TFrm_SPP_Monitoring_TMS::SQL_Auftraege(core::GridModel* ziel, bool baum) {
    const core::GridQuery q = auftraegeAbfrage(baum);
    QString fehler;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = ziel->setQuery(q, &fehler);
    // Restored before the message below, which would otherwise stand under the wait cursor.
    // Override cursors are stacked, so each set needs its restore.
    QGuiApplication::restoreOverrideCursor();
    if (!ok) {
        MessageService::error(kAuftragFehler);
        return false;
    }
    ziel->setMarkedTitle(baum ? QString() : sort_.Sort_Feld);
    auftraegeGezaehlt(ziel->total(), baum);
    return true;
}

void TFrm_SPP_Monitoring_TMS::BtnAtrNrS_2Click(bool zweiter) {
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_,
        {QStringLiteral("TFrm_AtrIdent"), QStringLiteral("Auftrags-Verwaltung"),
         {"ueb_vako001", "ueb_vako005", "u_status", "ueb_atrart", "b_zugriff"},
         {akt_kunde, 0, zweiter ? QStringLiteral(" ") : QStringLiteral("5"), QStringLiteral(" "), false}});
    // An empty number means that no order was chosen: both edits stay as they are and no search
    // starts.
    const QString nr = r.field(QStringLiteral("Erg_AtrNrS")).toString();
    if (nr.isEmpty()) {
        AtrNrS_Org.clear();
        return;
    }
    // The shared values are set before setAtrNr1 or setAtrNr2, because those start the search at
    // once.
    akt_extdbnr = r.field(QStringLiteral("erg_EXTDBNR")).toString();
    dm_.GlAtrNrS = nr;
    AtrNrS_Org = akt_extdbnr.isEmpty() ? nr : r.field(QStringLiteral("Erg_AtrNrS_Org")).toString();
    const bool eigeneDb = !akt_extdbnr.isEmpty();
    // These four pages are hidden while the order comes with an external database number and shown
    // again for an order without one.
    for (int s : {SeiteAufgaben, SeiteAuftrag, SeiteBM, SeiteObjekte}) PageControl1->setTabVisible(s, !eigeneDb);
    if (zweiter) setAtrNr2(nr);
    else setAtrNr1(nr);
}

void TFrm_SPP_Monitoring_TMS::setAtrNr2(const QString& nr) {
    // The same number again starts no search, which saves a second read of an unchanged page.
    if (EdAtrNr_2->text() == nr) return;
    EdAtrNr_2->setText(nr);
    Start_Suche();
}

void TFrm_SPP_Monitoring_TMS::setAtrNr1(const QString& nr) {
    if (EdAtrNr_1->text() == nr) return;
    EdAtrNr_1->setText(nr);
    EdAtrNr_1Change(true);
}

// Brings everything that depends on EdAtrNr_1 in line with its text. It is not connected to the
// edit's signal, so whoever changes the text must call it. Pass false when a search follows anyway
// or the board is still being set up.
void TFrm_SPP_Monitoring_TMS::EdAtrNr_1Change(bool suchen) {
    const bool leer = EdAtrNr_1->text().isEmpty();
    atrNrS_ = EdAtrNr_1->text();
    SGPrfArten->setEnabled(leer);
    // While its parent is still the board, the frame lies in no page; showing it then would lay it
    // over the others.
    PPrfArtAuswahl->setVisible(leer && PPrfArtAuswahl->parentWidget() != this);
    DTP_Von->setEnabled(leer);
    DTP_Bis->setEnabled(leer);
    if (leer) {
        AtrNrS_Org.clear();
        wwDBNavigator1Bericht->hide();
    } else {
        // With an order set, the status goes back to "5 ALLE Beauftragten", so that the status
        // does not filter that order out.
        RG_Prf_Erg->button(5)->setChecked(true);
        wwDBNavigator1Bericht->show();
    }
    sort_.sort_richtung.clear();
    if (suchen) Start_Suche();
}

void TFrm_SPP_Monitoring_TMS::BtnOhneAtrClick() {
    sel_atrnrs.clear();
    dm_.GlAtrNrS.clear();
    // both edits are emptied first, so the page is searched once for the two changes
    const bool geaendert = !EdAtrNr_1->text().isEmpty() || !EdAtrNr_2->text().isEmpty();
    // Emptied directly and not through setAtrNr2, which would start a search of its own.
    EdAtrNr_2->clear();
    if (!EdAtrNr_1->text().isEmpty()) {
        EdAtrNr_1->clear();
        EdAtrNr_1Change(false);
    }
    AtrNrS_Org.clear();
    if (geaendert) Start_Suche();
}

// The marks belong to rows of the old arrangement, so they are dropped together with the sort
// direction before the new search.
void TFrm_SPP_Monitoring_TMS::RGOrdnungsNrClick() {
    akt_spp = akt_objekt = akt_aufgabe = akt_befund = 0;
    sort_.sort_richtung.clear();
    Start_Suche();
}

} // namespace tasks
