/*
 * Builds two pages of the monitoring board and handles what happens on them: the inspection page
 * with its order tree, content tree and findings list, and the order page with its grid. On the
 * inspection page data flows from left to right: pruefungSuchen fills the order tree, a click on a
 * playground there fills the content tree, and a click in that tree fills the findings. Each step
 * empties the lists to its right first, so they do not show rows of an earlier choice. The akt_
 * fields carry the current playground, object, finding and task to the menus and editors shared
 * with the rest of the board, so a selection has to be stored there before a menu opens. On the
 * order page a press marks an order and a double click opens it.
 */
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/AnzeigeText.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "core/a_ZFkt_SPP.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2_form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

// Pages 0 "Überprüfungen" and 3 "Aufträge" of the monitoring board.
namespace tasks {

namespace {
using platform::MessageService;

// The order tree mixes rows of different queries, so a row's kind is told by the columns it has
// and not by a value. A row with "platz" is a playground even if it also has "Status"; a row with
// neither is a customer header. A query that gains or loses one of these columns changes how its
// rows are drawn and clicked.
bool istPlatz(const db::Row& r) { return r.has(QStringLiteral("platz")); }
bool istAuftrag(const db::Row& r) { return r.has(QStringLiteral("Status")) && !istPlatz(r); }

// A missing or unreadable date gives the text in offen, so each caller decides whether an open
// date shows as a word or as an empty cell.
QString datum(const db::Row& r, const QString& feld, const QString& offen) {
    const QDate d = r.date(feld);
    return d.isValid() ? platform::dateText(d) : offen;
}

// Order tree: customer headers, orders, playgrounds of an order. With all customers an order shows its
// customer's name in place of its kind.
QVariant auftragsZelle(const db::Row& r, int spalte, int role, bool alleKunden) {
    // Playgrounds are tested before orders, the same precedence istAuftrag keeps. Column 0 of a
    // playground carries the traffic light alone and falls through to the empty default for its
    // text.
    if (istPlatz(r)) {
        if (role == Qt::DecorationRole && spalte == 0) return playgrounds::ampelBild(ampel(r.value(QStringLiteral("OrdnungsNr"))));
        if (role == Qt::ForegroundRole && spalte == 4) return QColor(0x01, 0x01, 0xDF);
        if (role != Qt::DisplayRole) return {};
        switch (spalte) {
        case 1: return r.str(QStringLiteral("OrdnungsNr"));
        case 2: return datum(r, QStringLiteral("PrfDatum"), QStringLiteral(" (offen) "));
        case 3: return r.str(QStringLiteral("ObjektKlasse")) + QLatin1Char(' ') + r.str(QStringLiteral("ObjektIdNr"));
        case 4: return r.str(QStringLiteral("platz"));
        default: return {};
        }
    }
    if (istAuftrag(r)) {
        if (role == Qt::ForegroundRole) {
            // The status cell takes its colour from the status, while the date and the last column
            // take theirs from the plan. The other cells return an empty value and keep the view's
            // own colour.
            if (spalte == 1) return statusFarbe(r.str(QStringLiteral("Status")));
            if (spalte == 2 || spalte == 4) return planFarbe(r);
            return {};
        }
        if (role != Qt::DisplayRole) return {};
        switch (spalte) {
        case 0: return r.str(QStringLiteral("AtrKat"));
        case 1: return r.str(QStringLiteral("Status"));
        case 2: return datum(r, QStringLiteral("StartDatum"), QString());
        case 3: return r.str(QStringLiteral("AtrNrS"));
        case 4: return alleKunden ? r.str(QStringLiteral("KdName1")) : r.str(QStringLiteral("AtrArt")).toUpper();
        default: return {};
        }
    }
    // What is left is a customer header. It has text in column 0 alone; the other columns and
    // roles stay empty.
    if (role == Qt::DisplayRole && spalte == 0)
        return QStringLiteral("KdNr: ") + r.str(QStringLiteral("KdNr")) + QStringLiteral("      ") + r.str(QStringLiteral("Name1"));
    return {};
}

// Titles and cell function both depend on alleKunden, so they are set together. pruefungSuchen
// calls this again before each fill, because the customer may have changed since the last one. The
// flag is captured by value and stays as it was at that call.
void auftragsSpalten(BaumModell* m, bool alleKunden) {
    m->setTitel({QStringLiteral("Prüf-Art"), QStringLiteral("Status"), QStringLiteral("Datum"), QStringLiteral("Auftrag"),
                 alleKunden ? QStringLiteral("AG") : QStringLiteral("AtrArt")});
    m->setZelle([alleKunden](const db::Row& r, int, int spalte, int role) { return auftragsZelle(r, spalte, role, alleKunden); });
}

// Content tree: the playground and its objects.
QVariant inhaltsZelle(const db::Row& r, int ebene, int spalte, int role) {
    // Both levels share these columns and differ in column 3: level 0 takes its name from "platz",
    // deeper levels from "objekt". The order number feeds the light and also stands beside it as a
    // number.
    if (role == Qt::DecorationRole && spalte == 0) return playgrounds::ampelBild(ampel(r.value(QStringLiteral("OrdnungsNr"))));
    if (role != Qt::DisplayRole) return {};
    switch (spalte) {
    case 0: return r.toInt(QStringLiteral("OrdnungsNr"));
    case 1: return r.toInt(QStringLiteral("LfdNr_VAKO010"));
    case 2: return datum(r, QStringLiteral("PrfDatum"), QStringLiteral("(offen)"));
    case 3:
        return r.str(ebene == 0 ? QStringLiteral("platz") : QStringLiteral("objekt")) +
               core::klammerZusatz(r.str(QStringLiteral("ObjektIdNr")));
    default: return {};
    }
}

// The model is set before the widths, because a header ignores a width for a column it does not
// have yet; the model therefore needs its titles before it comes here. The view is created without
// a parent and gets one when the splitter takes it.
QTreeView* baum(const QString& name, BaumModell* m, const QList<int>& breiten) {
    auto* v = new QTreeView;
    v->setObjectName(name);
    v->setModel(m);
    v->setUniformRowHeights(true);
    v->setWordWrap(true);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->header()->setStretchLastSection(true);
    v->header()->setStyleSheet(QStringLiteral("QHeaderView::section { color: #0000FF; }"));
    for (int c = 0; c < breiten.size(); ++c) v->setColumnWidth(c, breiten.at(c));
    return v;
}

// The position in this list is the button id and goes to the queries as the class choice, so
// entries must not be reordered. The defects page has a list of its own that joins classes 5 and
// 6: id 5 is "6 SOFORT" here but ">2" there.
const QStringList kKlassenPrf = {QStringLiteral("ALLE erh. Befunde"), QStringLiteral("1    Fehlerfreie"),
                                 QStringLiteral("2    Pflegemängel"), QStringLiteral("3,4 Leichte Mängel"),
                                 QStringLiteral("5    Schw. Mängel, 1 Woche"), QStringLiteral("6    Schw. Mängel, SOFORT"),
                                 QStringLiteral(">2  Alle Mängel")};

// Page 0's findings: the clicked order's in blue and navy by turns, the others in the window-frame grey
// and black; the class columns as on the defects page.
core::GridStyle pruefBefundStil(const db::Row& r, int rowIndex, int col, const QString& atrNrS) {
    // Starts from the style shared with the defects page, so the icon in column 0 and the class
    // colours in 6 and 7 are kept. Below, only columns 2, 5, 8 and 9 are recoloured.
    core::GridStyle s = befundStil(r, col);
    const bool ungerade = rowIndex % 2 == 0;   // the node count after adding this one is odd
    const bool text = col == 2 || col == 8 || col == 9;
    // Row 0 of the clicked order is blue and row 1 navy; row 0 of another order is grey and row 1
    // black, except that its column 5 is black in both. An empty atrNrS matches no row, so then
    // the whole list takes the second scheme.
    if (!atrNrS.isEmpty() && r.str(QStringLiteral("AtrNrS")) == atrNrS) {
        if (text || col == 5) s.foreground = ungerade ? QColor(Qt::blue) : QColor(0x00, 0x00, 0x80);
    } else if (col == 5) {
        s.foreground = Qt::black;
    } else if (text) {
        s.foreground = ungerade ? QColor(0x64, 0x64, 0x64) : QColor(Qt::black);
    }
    return s;
}
} // namespace

// Runs inside buildUi before the period pickers and the sort group exist. The handlers below may
// use those because they run on a user's click, but the building code itself must not touch them.
QWidget* TFrm_SPP_Monitoring_TMS::seitePruefung() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    // P_PruefStatus: the order status and the order strip come here with the kind grid (auswahlEinsetzen)
    auto* strip = new QHBoxLayout;
    // This layout and pruefArten_ stay empty here. auswahlEinsetzen fills them when the page is
    // entered, as the same selection controls also serve the order page.
    pruefStatus_ = new QVBoxLayout;
    strip->addLayout(pruefStatus_);
    RG_FehlerKlasse_Prf = radioGruppe(w, strip, QStringLiteral("RG_FehlerKlasse_Prf"), QStringLiteral("Fehlerklassen"), kKlassenPrf, 0);
    // two columns, as the group is laid out, so the trees keep their height
    auto* fk = static_cast<QWidget*>(RG_FehlerKlasse_Prf->parent());
    fk->setObjectName(QStringLiteral("P_FK_Prf"));
    fk->hide();   // an order status click shows it (RG_Prf_ErgClick)
    // A widget holds one layout at a time, so the column made by radioGruppe has to go before the
    // grid can be installed. The buttons survive this, being children of the box and not of the
    // layout.
    delete fk->layout();
    auto* spalten = new QGridLayout(fk);
    // Fills downwards with four buttons to a column: button 3 lands in row 3, column 0 and button
    // 5 in row 1, column 1.
    for (int i = 0; i < kKlassenPrf.size(); ++i) spalten->addWidget(RG_FehlerKlasse_Prf->button(i), i % 4, i / 4);
    pruefArten_ = new QVBoxLayout;
    strip->addLayout(pruefArten_, 1);
    l->addLayout(strip);
    // The search refills the trees, so the marked playground, object, finding and task are dropped
    // first; otherwise a menu or button could still act on a row that is gone.
    connect(RG_FehlerKlasse_Prf, &QButtonGroup::idClicked, this, [this] {
        akt_spp = akt_objekt = akt_befund = akt_aufgabe = 0;
        Start_Suche();
    });

    prfAtr_ = new BaumModell(dm_.db(), this);
    auftragsSpalten(prfAtr_, false);
    prfInhalt_ = new BaumModell(dm_.db(), this);
    prfInhalt_->setTitel({QStringLiteral("Status"), QStringLiteral("ObjId"), QStringLiteral("Datum"), QStringLiteral("Platz/Objekt")});
    prfInhalt_->setZelle(inhaltsZelle);
    prfBefunde_ = new core::GridModel(dm_.db(), this);
    // the columns of the defects page without "VId"; "Platz" and "Aufg.Id" stay empty here
    prfBefunde_->setColumns({{"Fehlerklasse", "Status", 9}, {"Befund_Art", "B.Art", 4}, {"ErstDat", "Datum", 10, core::GridFormat::Date},
                             {"AendDat", "geänd.", 10, core::GridFormat::Date}, {"Platz_leer", "Platz", 0}, {"TreeTitle", "Objekt", 20},
                             {"Fehlerklasse", "FK", 3}, {"Letzt_FK", "FK2", 3}, {"KTEXT", "Text", 30}, {"Befund1", "Langtext", 40},
                             {"LfdNr_VAKO010", "Obj.Id", 8}, {"LfdNr", "Bef.Id", 10}, {"Aufg_leer", "Aufg.Id", 0}, {"AtrNrS", "Atr-Nr", 12}});
    // The hook reads prfBefundAtr_ each time a cell is styled. inhaltsKnoten must therefore set
    // the order number before the findings are read, or the rows would be coloured for the
    // previous order.
    prfBefunde_->setStyleHook(
        [this](const db::Row& r, int rowIndex, int col) { return pruefBefundStil(r, rowIndex, col, prfBefundAtr_); });

    ATV_PrfAtr = baum(QStringLiteral("ATV_PrfAtr"), prfAtr_, {110, 90, 95, 150, 500});
    ATV_PrfAtrInhalt = baum(QStringLiteral("ATV_PrfAtrInhalt"), prfInhalt_, {100, 50, 95, 300});
    ATV_Befunde_P = new QTableView;
    ATV_Befunde_P->setObjectName(QStringLiteral("ATV_Befunde_P"));
    ATV_Befunde_P->setToolTip(
        QStringLiteral("max. Befunde mit Fehlerklasse oder akt. Auftragsnummer, weitere siehe Stammdaten des Objekts!"));
    core::setupGridView(ATV_Befunde_P, prfBefunde_, {false, [this](int row) { pruefBefundBearbeiten(row); }});
    // "Platz_leer" and "Aufg_leer" are placeholders that keep columns 0 to 12 at the same index as
    // in the defects list. befundStil and pruefBefundStil pick columns by number, so removing a
    // placeholder would shift the colours; hiding it in the view does not.
    ATV_Befunde_P->setColumnHidden(4, true);
    ATV_Befunde_P->setColumnHidden(12, true);
    ATV_Befunde_P->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ATV_Befunde_P, &QTableView::clicked, this, [this](const QModelIndex& i) { pruefBefundGewaehlt(i.row()); });
    connect(ATV_Befunde_P, &QTableView::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex i = ATV_Befunde_P->indexAt(pos);
        if (!i.isValid()) return;
        // The right-clicked row is made current before the menu opens, because the menu's task and
        // recommendation entries work on akt_befund and akt_objekt and not on a row handed to
        // them.
        pruefBefundGewaehlt(i.row());
        PopupMaengel(ATV_Befunde_P->viewport()->mapToGlobal(pos), [this, i] { pruefBefundBearbeiten(i.row()); },
                     [this, i] { pruefBefundFraglich(i.row()); });
    });
    Splitter1 = new QSplitter(Qt::Horizontal);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(ATV_PrfAtr);
    Splitter1->addWidget(ATV_PrfAtrInhalt);
    Splitter1->addWidget(ATV_Befunde_P);
    l->addWidget(Splitter1, 1);
    // a moved divider is remembered at once
    connect(Splitter1, &QSplitter::splitterMoved, this, [this](int, int index) {
        // Handle 1 lies between the first two panels, handle 2 between the last two. The width
        // stored is that of the panel to the left of the moved handle: sizes of 300, 250 and 650
        // store 300 for handle 1 and 250 for handle 2.
        const QList<int> b = Splitter1->sizes();
        if (index == 1) {
            grid_breite_l = b.value(0);
            schreibeBreite(dm_, kBreiteListe, grid_breite_l);
        } else {
            ATV_PrfInhalt_breite = b.value(1);
            schreibeBreite(dm_, kBreiteInhalt, ATV_PrfInhalt_breite);
        }
    });
    connect(ATV_PrfAtr, &QTreeView::clicked, this, &TFrm_SPP_Monitoring_TMS::auftragsKnoten);
    connect(ATV_PrfAtrInhalt, &QTreeView::clicked, this, &TFrm_SPP_Monitoring_TMS::inhaltsKnoten);
    return w;
}

// Extends the page passed in and returns the same widget. The caller must already have given it a
// box layout that holds BtnTermin; the cast near the end relies on that layout type.
QWidget* TFrm_SPP_Monitoring_TMS::seiteAuftrag(QWidget* seite) {
    auto* spalte = new QWidget;
    auto* l = new QVBoxLayout(spalte);
    // P_Auftrag_Status: the order status, the order strip and the kind grid (auswahlEinsetzen)
    auto* strip = new QHBoxLayout;
    auftragStatus_ = new QVBoxLayout;
    strip->addLayout(auftragStatus_);
    auftragArten_ = new QVBoxLayout;
    strip->addLayout(auftragArten_, 1);
    // "Terminierung" stands right of the status panel
    seite->layout()->removeWidget(BtnTermin);
    // Position 1 puts the button between the status layout added first and the kind layout added
    // second, which moves on to position 2.
    strip->insertWidget(1, BtnTermin, 0, Qt::AlignTop);
    l->addLayout(strip);
    auftraege_ = new core::GridModel(dm_.db(), this);
    auftraege_->setColumns({{"TreeTitle", "AtrNr", 15}, {"StartDatum", "Start-Plan", 10, core::GridFormat::Date},
                            {"StartDatumIST", "Start-Ist", 10, core::GridFormat::Date},
                            {"EndDatumPlan", "Ende-Plan", 10, core::GridFormat::Date},
                            {"EndDatumTats", "Ende-Ist", 10, core::GridFormat::Date}, {"AtrKat", "Atr-Kat", 10}, {"AtrArt", "Atr-Art", 25},
                            {"AtrBezeichnung", "Inhalt", 30}, {"Ausf_Name1", "Ausführend", 20}, {"Status", "Status", 10},
                            {"AtrArtKz", "AAKz", 3}, {"LfdNr", "AId", 5}, {"EBelegNr", "ReNr", 15},
                            {"EBelegDat", "ReDat", 10, core::GridFormat::Date}, {"EIBelegNr", "BelegNr", 15},
                            {"EIBelegDat", "BelegDat", 10, core::GridFormat::Date}, {"EBelegErl", "Erledigt", 10, core::GridFormat::Date}});
    // The colour depends on the row and today's date and not on the column, so an order is
    // coloured across its whole line. The date is taken anew at each call, which lets a board left
    // open follow the change of day.
    auftraege_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        s.foreground = auftragsFarbe(r, QDate::currentDate());
        return s;
    });
    wwdbgridatr = new QTableView;
    wwdbgridatr->setObjectName(QStringLiteral("wwdbgridatr"));
    wwdbgridatr->setStyleSheet(QStringLiteral("QTableView { background: #F2FFF2; }"));
    core::setupGridView(wwdbgridatr, auftraege_);
    wwdbgridatr->horizontalHeader()->setSectionsClickable(true);
    connect(wwdbgridatr->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrm_SPP_Monitoring_TMS::auftragTitelKlick);
    l->addWidget(wwdbgridatr, 1);
    // A double click starts with a press, so auftragGewaehlt has set the current order and its
    // count before auftragOeffnen runs.
    connect(wwdbgridatr, &QTableView::pressed, this, [this](const QModelIndex& i) { auftragGewaehlt(i.row()); });
    connect(wwdbgridatr, &QTableView::doubleClicked, this, [this](const QModelIndex& i) { auftragOeffnen(i.row()); });
    seite->layout()->addWidget(spalte);
    static_cast<QBoxLayout*>(seite->layout())->setStretchFactor(spalte, 1);
    return seite;
}

// Rebuilds the order tree for the chosen inspection state. State 3 lists playgrounds straight
// away, state 4 leaves the tree empty, and the others list orders with their playgrounds beneath.
// In tenant mode a level of customer headers is put on top, so the same queries sit one level
// deeper.
void TFrm_SPP_Monitoring_TMS::pruefungSuchen() {
    akt_objekt = 0;
    prfInhalt_->clear();
    prfBefunde_->clear();
    const bool mandant = dm_.GlMandSys > 0;
    // True when tenant mode is on and no customer is chosen. It changes the titles and cells of
    // the tree and is also handed to the content query.
    const bool alle = mandant && akt_kunde < 1;
    auftragsSpalten(prfAtr_, alle);
    QString fehler;
    bool ok = true;
    int n = 0;
    // No return stands between this and the matching restore below. Keep it that way: an override
    // cursor left on the stack would stay for the whole application.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    if (prfErg() == 3) {
        // the playgrounds not yet inspected, grouped by customer in tenant mode
        const OffenAuswahl o{atrNrS_, DTP_Von->datum(), DTP_Bis->datum(), akt_kunde, -1};
        // The level function keeps a copy because it is called again later, when a node is read.
        // By then auftragsKnoten may have set tabellen_ anew, and the tree must go on reading from
        // the tables it was built with.
        const MonitorTabellen t = tabellen_;
        if (mandant)
            ok = prfAtr_->setEbenen(nichtBegonnenKunden(dm_, t, o),
                                    {[this, o, t](const db::Row& k) {
                                        // The captured selection is const and shared by the
                                        // headers, so each header narrows a copy of its own to its
                                        // customer.
                                        OffenAuswahl e = o;
                                        e.kunde = k.toInt(QStringLiteral("LfdNr_VAKO001"));
                                        return nichtBegonnen(dm_, t, e);
                                    }},
                                    &fehler);
        else ok = prfAtr_->setEbenen(nichtBegonnen(dm_, t, o), {}, &fehler);
        if (ok) n = prfAtr_->total();
    } else if (prfErg() == 4) {
        prfAtr_->clear();   // "4 letzter/nächster" has no query of its own
    } else {
        const core::GridQuery q = auftraegeAbfrage(true);
        const MonitorTabellen t = tabellen_;
        // checkedId gives -1 when no button is checked, which is how the sort group starts. The
        // sort goes on as -1, whereas the class is raised to 0, the entry for all recorded
        // findings.
        const int sortierung = RG_Sort->checkedId(), klasse = std::max(0, RG_FehlerKlasse_Prf->checkedId());
        BaumModell::Ebene inhalt = [this, t, alle, sortierung, klasse](const db::Row& a) {
            // an order of a customer's own database is looked up there under its number
            const QString ext = a.str(QStringLiteral("ExtDBNr")).trimmed().isEmpty() ? QString() : a.str(QStringLiteral("ExtAtrNrS"));
            return inhaltAbfrage(dm_, t, {.atrNrS = a.str(QStringLiteral("AtrNrS")), .altAtrNrS = ext, .klasse = klasse,
                                          .sortierung = sortierung, .alleKunden = alle});
        };
        // With tenants there are two levels below the roots: customer, then orders, then
        // playgrounds. Without them the orders are the roots and the playgrounds the one level
        // below. The order query q is the same in both cases.
        if (mandant)
            ok = prfAtr_->setEbenen(auftragsKunden(dm_, q),
                                    {[this, q](const db::Row& k) { return auftraegeVonKunde(dm_, q, k.toInt(QStringLiteral("LfdNr_VAKO001"))); }, inhalt},
                                    &fehler);
        else ok = prfAtr_->setEbenen(q, {inhalt}, &fehler);
        try {
            // In tenant mode the roots are customers, so the orders are counted by wrapping their
            // own query with the same bound values. If the count fails, n stays 0 and the tree is
            // still shown.
            if (ok) n = int(dm_.db().scalar(QStringLiteral("SELECT COUNT(*) FROM (") + q.sql + QStringLiteral(") g"), q.binds).toInt());
        } catch (const db::DbError&) {
        }
    }
    // Restored before a possible message, so that the box does not open under a waiting cursor.
    QGuiApplication::restoreOverrideCursor();
    if (!ok) return MessageService::error(prfErg() == 3 ? kInhaltFehler : kAuftragFehler);
    if (prfErg() == 3) lblerg_1->setText(QString::number(n));
    else if (prfErg() != 4) auftraegeGezaehlt(n, true);
    // one customer: everything open; all customers: the headers closed
    if (mandant && akt_kunde > 0) ATV_PrfAtr->expandToDepth(0);
}

// Handles a click in the order tree in two ways. A header or order loads and opens its children
// and ends there; a playground goes on to fill the content tree. The panels on the right are
// emptied in either case, even when the index is invalid.
void TFrm_SPP_Monitoring_TMS::auftragsKnoten(const QModelIndex& i) {
    PMemo1->hide();
    PHinweis->hide();
    prfInhalt_->clear();
    prfBefunde_->clear();
    if (!i.isValid()) return;
    // The click may have hit a cell in another column, but the children hang on column 0, so
    // reading and expanding need that index.
    const QModelIndex knoten = i.siblingAtColumn(0);
    const db::Row r = prfAtr_->row(knoten);
    if (!istPlatz(r)) {
        // A customer header has no order number, so clicking one leaves the number of the last
        // order in place.
        if (istAuftrag(r)) akt_atrnrs = r.str(QStringLiteral("AtrNrS"));
        prfAtr_->lesen(knoten);   // an order's playgrounds, a header's orders
        ATV_PrfAtr->expand(knoten);
        return;
    }
    tabellen_ = monitorTabellen(dm_, akt_extdbnr);
    const int platz = r.toInt(QStringLiteral("LfdNr_VAKO010"));
    akt_spp = platz;
    InhaltAuswahl a{.atrNrS = r.str(QStringLiteral("AtrNrS")), .platz = platz, .nurPlatz = true,
                    .klasse = std::max(0, RG_FehlerKlasse_Prf->checkedId()), .sortierung = RG_Sort->checkedId(),
                    .alleKunden = dm_.GlMandSys > 0 && akt_kunde < 1};
    // One selection is used in two variants: a asks for the playground row alone, objekte for what
    // belongs to it without that row. Together they give the content tree its root and the level
    // below it.
    InhaltAuswahl objekte = a;
    objekte.nurPlatz = false;
    objekte.ohnePlatz = true;
    const MonitorTabellen t = tabellen_;
    QString fehler;
    if (!prfInhalt_->setEbenen(inhaltAbfrage(dm_, t, a), {[this, t, objekte](const db::Row&) { return inhaltAbfrage(dm_, t, objekte); }},
                               &fehler))
        return MessageService::error(kInhaltFehler);
    // A single playground is read and unfolded at once, which spares the user a click. With no row
    // the tree stays empty.
    if (prfInhalt_->rowCount() == 1) {
        prfInhalt_->lesen(prfInhalt_->index(0, 0));
        ATV_PrfAtrInhalt->expandAll();
    }
}

// The inspection report of the order or playground in hand: the report request preset with the kind
// "Prüf-Bericht", the way it prints it for every access level. Without an order in hand it asks for one.
void TFrm_SPP_Monitoring_TMS::berichtDrucken() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Spielplatz-Bericht"))) return;
    QString auftrag;
    int platz = 0;
    if (const QModelIndex i = ATV_PrfAtr->currentIndex(); i.isValid()) {
        const db::Row r = prfAtr_->row(i.siblingAtColumn(0));
        // An order node gives its number with playground 0, a playground node gives both values,
        // and a header or no current node gives an empty number and 0.
        if (istPlatz(r) || istAuftrag(r)) auftrag = r.str(QStringLiteral("AtrNrS"));
        if (istPlatz(r)) platz = r.toInt(QStringLiteral("LfdNr_VAKO010"));
    }
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_SPP_BerichtAnford"), QStringLiteral("Berichte und Listen"),
                                {"u_liart", "u_SPPNr", "u_atrnrs", "u_datvon", "u_datbis", "u_fkbereich"},
                                {QStringLiteral("E"), platz, auftrag, QString(), QString(), 0}});
}

void TFrm_SPP_Monitoring_TMS::inhaltsKnoten(const QModelIndex& i) {
    prfBefunde_->clear();
    if (!i.isValid()) return;
    const db::Row r = prfInhalt_->row(i.siblingAtColumn(0));
    const int platz = r.toInt(QStringLiteral("Gruppe_VAKO010"));
    // A row without a playground number leaves the current selection as it is; the findings have
    // already been emptied.
    if (platz == 0) return;
    // These fields are the input of pruefBefundeLesen, which takes no object itself. They are kept
    // so that the same list can be read again after a finding was edited.
    akt_spp = prfBefundPlatz_ = platz;
    akt_objekt = r.toInt(QStringLiteral("LfdNr_VAKO010"));
    prfBefundAtr_ = r.str(QStringLiteral("AtrNrS"));
    pruefBefundeLesen();
}

// The recent findings of the object the content tree made current.
void TFrm_SPP_Monitoring_TMS::pruefBefundeLesen(int befund) {
    QString fehler;
    // On failure the date of the last finding is cleared as well, so that a date belonging to the
    // object shown before does not live on in the shared data.
    if (!prfBefunde_->setQuery(objektBefunde(dm_, tabellen_, prfBefundPlatz_, akt_objekt, prfBefundAtr_, QDate::currentDate()), &fehler)) {
        dm_.GlLetztDat.clear();
        return MessageService::error(kBefundeFehler);
    }
    const int n = prfBefunde_->total();
    lblerg_3->setText(QString::number(n));
    // The date comes from the last row, so it depends on the order in which objektBefunde sorts.
    // With no findings it is empty.
    dm_.GlLetztDat = n > 0 ? platform::dateText(prfBefunde_->row(n - 1).date(QStringLiteral("ErstDat"))) : QString();
    if (befund <= 0) return;
    // The model may hold fewer rows than total() reports, so the rest is fetched before the
    // finding is looked for. If it is no longer in the list, no row is selected.
    prfBefunde_->fetchAll();
    for (int i = 0; i < prfBefunde_->rowCount(); ++i)
        if (prfBefunde_->row(i).toInt(QStringLiteral("LfdNr")) == befund) return ATV_Befunde_P->selectRow(i);
}

void TFrm_SPP_Monitoring_TMS::pruefBefundGewaehlt(int row) {
    if (row < 0 || row >= prfBefunde_->rowCount()) return;
    const db::Row& r = prfBefunde_->row(row);
    akt_befund = r.toInt(QStringLiteral("LfdNr"));
    akt_objekt = r.toInt(QStringLiteral("LfdNr_VAKO010"));
    akt_aufgabe = 0;   // this list carries no task
    // the findings carry no playground of their own here: climb the object's chain
    akt_spp = core::Find_Root(dm_, tabellen_.vako010, akt_objekt, 10);
    // The playground is also put in the shared data, because aufgabeOeffnen passes it to the task
    // window from there.
    dm_.GlParentLfdNr = akt_spp;
}

void TFrm_SPP_Monitoring_TMS::pruefBefundBearbeiten(int row) {
    // The row may be -1, which is what the "Bef" button passes when the list has no current row.
    if (row < 0 || row >= prfBefunde_->rowCount()) return;
    // the finding edited stays the current row where its stored values put it
    if (befundEditor(prfBefunde_->row(row))) pruefBefundeLesen(prfBefunde_->row(row).toInt(QStringLiteral("LfdNr")));
    ATV_Befunde_P->setFocus();
}

void TFrm_SPP_Monitoring_TMS::pruefBefundFraglich(int row) {
    if (row < 0 || row >= prfBefunde_->rowCount()) return;
    // Reads the list again when the window for doubtful findings was opened, whatever was done in
    // it; a refusal beforehand returns false and leaves the list alone.
    if (fraglich(prfBefunde_->row(row))) pruefBefundeLesen(prfBefunde_->row(row).toInt(QStringLiteral("LfdNr")));
}

// The preset -1 leaves the group without a checked button, so no object sort is in force until the
// user picks one.
void TFrm_SPP_Monitoring_TMS::sortierGruppe(QLayout* panel1) {
    RG_Sort = radioGruppe(this, panel1, QStringLiteral("RG_Sort"), QStringLiteral("Objekt-Sortierung "),
                          {QStringLiteral("Nur nach Namen "), QStringLiteral("Prüfdatum > Name"), QStringLiteral("Prüfdatum > Platz-Nr"),
                           QStringLiteral("Fehlerklasse > Name")},
                          -1);
    connect(RG_Sort, &QButtonGroup::idClicked, this, [this] { Start_Suche(); });
}

void TFrm_SPP_Monitoring_TMS::auftraegeSuchen() {
    // A new search falls back to the start date. A title click must therefore call SQL_Auftraege
    // itself, since coming through here would overwrite the field it has just chosen.
    sort_.Sort_Feld = QStringLiteral("STARTDATUM");
    // Selecting a row from code sends no press signal, so auftragGewaehlt does not run and the
    // current order is not changed by this.
    if (SQL_Auftraege(auftraege_, false) && auftraege_->total() > 0) wwdbgridatr->selectRow(0);
}

void TFrm_SPP_Monitoring_TMS::auftragTitelKlick(int spalte) {
    if (spalte < 0 || spalte >= auftraege_->columns().size()) return;
    // the list is now ordered by the title, not by the object sort
    RG_Sort->setExclusive(false);
    // An exclusive group refuses to uncheck its checked button, hence the switch off before and on
    // again after.
    if (QAbstractButton* b = RG_Sort->checkedButton()) b->setChecked(false);
    RG_Sort->setExclusive(true);
    sort_.titelKlick(auftraege_->columns().at(spalte).field);
    if (SQL_Auftraege(auftraege_, false) && auftraege_->total() > 0) wwdbgridatr->selectRow(0);
}

// Divides the splitter from the two stored widths and gives the rest to the findings. With 1200 to
// share, a stored left width of 0 and a content width of 250, the left panel gets 1200 / 4 = 300
// and the findings 650.
void TFrm_SPP_Monitoring_TMS::breitenAnwenden() {
    // the panels share the room the dividers leave
    int platz = 0;
    for (int b : Splitter1->sizes()) platz += b;
    // Before the first layout the sizes can add up to 0, so the splitter's own width stands in.
    if (platz <= 0) platz = Splitter1->width();
    int links = grid_breite_l;
    if (links < 100) links = Splitter1->width() / 4;
    const int inhalt = ATV_PrfInhalt_breite;
    // The findings keep at least 50 even if the stored widths ask for more than there is; the
    // splitter then scales the three values to fit.
    Splitter1->setSizes({links, inhalt, std::max(50, platz - links - inhalt)});
}

void TFrm_SPP_Monitoring_TMS::auftragGewaehlt(int row) {
    if (row < 0 || row >= auftraege_->rowCount()) return;
    const db::Row r = auftraege_->row(row);
    dm_.GlAtrNrS = r.str(QStringLiteral("AtrNrS"));
    lblerg_1->clear();
    lblerg_2->clear();
    try {
        lblerg_2->setText(QString::number(auftragsPlaetze(dm_, tabellen_, dm_.GlAtrNrS, akt_kunde)));
    } catch (const db::DbError& e) {
        // A failed count is reported and leaves the label empty, but the order stays chosen.
        core::zeigeLesefehler(e, QStringLiteral("Die Plätze des Auftrags können nicht gezählt werden!"));
    }
    // An order stands for no single playground or object, so functions that need one have to wait
    // for a new choice.
    akt_spp = akt_objekt = 0;
}

void TFrm_SPP_Monitoring_TMS::auftragOeffnen(int row) {
    if (row < 0 || row >= auftraege_->rowCount()) return;
    const db::Row r = auftraege_->row(row);
    sel_atrnrs = dm_.GlAtrNrS = r.str(QStringLiteral("AtrNrS"));
    dm_.GlAtrNrI = r.toInt(QStringLiteral("LfdNr"));
    // only an order that is not active yet is told so; an ended or cancelled one is not "not yet active"
    const QString status = r.str(QStringLiteral("Status")).trimmed();
    // The note does not stop anything: after it the order window opens as usual. A blank status is
    // treated like one starting with 0.
    if (status.isEmpty() || status.startsWith(QLatin1Char('0')))
        MessageService::information(QStringLiteral("HINWEIS:\r\n\r\nDer Auftrag ") + sel_atrnrs + QStringLiteral(": ") +
                                    r.str(QStringLiteral("AtrArt")) + QStringLiteral("\r\nist noch nicht aktiv!"));
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_AtrVw"), QStringLiteral("Auftrags-Verwaltung"), {"u_lfdnr061", "u_lfdnr001", "u_MANr"},
                                {dm_.GlAtrNrI, 0, 0}});
    // Editing may move the order to another place in the sorted list. refresh reports the row to
    // mark, and a negative value means there is none.
    const int neu = auftraege_->refresh(row);
    lblerg_1->setText(QString::number(auftraege_->total()) + QStringLiteral(" Auftraege"));
    if (neu >= 0) wwdbgridatr->selectRow(neu);
}

} // namespace tasks
