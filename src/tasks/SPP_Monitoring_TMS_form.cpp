/*
 * Builds and runs the monitoring dialog: its button bar, the tab pages, the controls the pages
 * share and the lists of findings and tasks below them. The constructor creates the widgets, but
 * the first showing runs Vorlauf, which loads the tables and widths, sets the period and applies
 * the preset the dialog was opened with. A change of page or customer goes through Neue_Suche,
 * which arranges the buttons and panels and then calls Start_Suche; a changed filter calls
 * Start_Suche directly, which hands over to the search of the active page. The akt_ fields hold
 * the current playground, object, finding and task and are shared by the menus, editors and note
 * panel. After an editor closes, a list is read again and its row is marked only if it still holds
 * the same record.
 */
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/Lesefehler.h"
#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/Fehlerklassen.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "core/WindowRegistry.h"
#include "core/a_ZFkt_SPP.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "platform/DateText.h"
#include "playgrounds/SPP_Objekte_2_form.h"
#include "platform/MessageService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace tasks {

// The button ids are the positions in items, and the searches use them as filter values. The group
// belongs to its box, and callers reach the box through parent() to hide or rearrange it, so that
// parentage must stay. A preset outside the list, such as -1, leaves nothing checked and
// checkedId() at -1.
QButtonGroup* radioGruppe(QWidget* owner, QLayout* into, const QString& name, const QString& titel, const QStringList& items,
                          int vorwahl) {
    auto* box = new QGroupBox(titel, owner);
    box->setObjectName(name);
    auto* l = new QVBoxLayout(box);
    auto* g = new QButtonGroup(box);
    g->setObjectName(name);
    for (int i = 0; i < items.size(); ++i) {
        auto* rb = new QRadioButton(items.at(i), box);
        rb->setObjectName(name + QString::number(i));
        g->addButton(rb, i);
        l->addWidget(rb);
    }
    if (vorwahl >= 0 && vorwahl < items.size()) g->button(vorwahl)->setChecked(true);
    into->addWidget(box);
    return g;
}

// A row can become current through focus alone without being selected. When the keys move the
// current row, the selection is updated before the change is signalled, so this test already sees
// the new state.
bool zeileGewaehlt(const QTableView* v, const QModelIndex& i) {
    return i.isValid() && v->selectionModel()->isRowSelected(i.row(), i.parent());
}

namespace {

// The findings opened from the board are changed and deleted from this level on (the editor checks it at its save).
constexpr int kStufeBefundeAendern = 8;

using platform::MessageService;

// Used for the defects, task and citizen report pages. The position is the filter value, so texts
// may change but not their order; seiteBM does just that with entries 0 and 5.
const QStringList kKlassen = {QStringLiteral("ALLE  Befunde"), QStringLiteral("1    Fehlerfreie"), QStringLiteral("2    Pflegemängel"),
                              QStringLiteral("3,4 Leichte Mängel"), QStringLiteral("5,6 Schwere Mängel"),
                              QStringLiteral(">2 leichte + schwere")};

// As high as the page shown, not as its tallest page: the lists below the pages of 1, 2 and 4 keep the room.
class Seiten : public QTabWidget {
public:
    // A tab widget normally asks for room for its largest page, so a change of page would not make
    // the layout measure again. This tells it to.
    explicit Seiten(QWidget* parent) : QTabWidget(parent) {
        connect(this, &QTabWidget::currentChanged, this, [this] { updateGeometry(); });
    }
    QSize sizeHint() const override { return mitSeite(QTabWidget::sizeHint(), currentWidget() ? currentWidget()->sizeHint() : QSize()); }
    QSize minimumSizeHint() const override {
        return mitSeite(QTabWidget::minimumSizeHint(), currentWidget() ? currentWidget()->minimumSizeHint() : QSize());
    }

private:
    // Takes the height of the current page plus tab bar and frame, but never more than the usual
    // hint. With a usual height of 400, a page of 120, a tab bar of 30 and a frame of 2 the result
    // is 120 + 30 + 4 = 154. The width stays that of the usual hint, so the dialog does not jump
    // sideways between pages.
    QSize mitSeite(const QSize& alle, const QSize& seite) const {
        return {alle.width(), std::min(alle.height(), seite.height() + tabBar()->sizeHint().height() + 2 * frameWidth())};
    }
    int frameWidth() const { return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this); }
};

// The status filter is part of the decision, so the same task can look different in two lists: the
// task page passes its checked status, the floating list passes StatusAlle. Greyed tasks are set
// in italics and struck out together.
core::GridStyle aufgabenStil(const db::Row& r, int status) {
    const AufgabenFarbe f = aufgabenFarbe(aufgabenZustand(r, status, QDate::currentDate()));
    core::GridStyle s;
    s.foreground = f.farbe;
    s.italic = s.strikeOut = f.grauDurchgestrichen;
    return s;
}
} // namespace

// Shared by the defects list and the findings of the inspection page. It goes by column number, so
// in both lists column 0 must be the light, 6 the class and 7 the later class. Other columns get a
// default style.
core::GridStyle befundStil(const db::Row& r, int col) {
    core::GridStyle s;
    if (col == 0) s.icon = playgrounds::ampelBild(befundAmpel(r));
    if (col == 6 || col == 7) {
        const int fk = r.toInt(col == 6 ? QStringLiteral("Fehlerklasse") : QStringLiteral("Letzt_FK"));
        s.foreground = core::klassenFarbe(fk);
    }
    return s;
}

// The database number and the customer are taken from the shared data before buildUi, which needs
// the number to decide on tabs and buttons. zeigeKunde comes after it because it writes into
// labels made there. No search runs here; that waits for the first showing.
TFrm_SPP_Monitoring_TMS::TFrm_SPP_Monitoring_TMS(core::TDataModule01& dm, int u_register, int u_panel, int u_index,
                                                 int u_PrfErgIdx, int U_PrfArtIdx, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), start_{u_register, u_panel, u_index, u_PrfErgIdx, U_PrfArtIdx} {
    setObjectName(QStringLiteral("TFrm_SPP_Monitoring_TMS"));
    core::APZTabelle(dm_, 1, kMonitoringFunktion);
    dm_.GlAtrNrI = 0;
    akt_extdbnr = dm_.GlExtDBNr.trimmed();
    akt_kunde = dm_.GlLfdNr001;
    terminplanVervollstaendigen();
    buildUi();
    resize(1200, 800);   // the lists need the room; the layout alone makes a cramped board
    zeigeKunde();
    WhQryTimer1 = new QTimer(this);
    WhQryTimer1->setInterval(RefreshTimer::kIntervallMs);
    connect(WhQryTimer1, &QTimer::timeout, this, &TFrm_SPP_Monitoring_TMS::timerTick);
    WhQryTimer1->start();
}

// Counterpart of the call with 1 in the constructor. As it stands in the destructor, it also runs
// when the dialog is closed without a result.
TFrm_SPP_Monitoring_TMS::~TFrm_SPP_Monitoring_TMS() { core::APZTabelle(dm_, 0, kMonitoringFunktion); }

void TFrm_SPP_Monitoring_TMS::registerWindow() {
    // The arguments are read by position in the order of the constructor's parameters. value()
    // gives an empty variant for a missing position, so a caller may pass fewer than five and the
    // rest become 0. The dialog lives on the stack and is gone when exec() returns.
    core::WindowRegistry::add(kMonitoringWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
        TFrm_SPP_Monitoring_TMS f(dm, a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toInt(),
                                  a.value(4).toInt(), parent);
        f.setWindowState(Qt::WindowMaximized);
        return f.exec();
    });
}

// The order of building matters. BtnTermin must exist before seiteAuftrag moves it, and the pages
// are made before the period and sort controls they refer to, which works because their handlers
// run later. The handler for a change of page is connected near the end, so adding the tabs does
// not set it off.
void TFrm_SPP_Monitoring_TMS::buildUi() {
    auto* main = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    auto* beenden = core::knopf(QStringLiteral("wwDBNavigator1Beenden"), QStringLiteral("&Beenden"), QStringLiteral("Funktion verlassen"));
    auto* suchen = core::knopf(QStringLiteral("wwDBNavigator1Suchen"), QStringLiteral("&Suchen"),
                               QStringLiteral("Daten nach eingegebenen Kriterien suchen"));
    wwDBNavigator1Liste = core::knopf(QStringLiteral("wwDBNavigator1Liste"), QStringLiteral("&Liste erstellen"),
                                      QStringLiteral("Such-Ergebnis als Liste ausgeben"));
    wwDBNavigator1Liste->hide();
    connect(wwDBNavigator1Liste, &QPushButton::clicked, this, &TFrm_SPP_Monitoring_TMS::Listen_druck);
    wwDBNavigator1Export = core::knopf(QStringLiteral("wwDBNavigator1Export"), QStringLiteral("&Export"), QStringLiteral("Suchergebnis exportieren"));
    wwDBNavigator1Export->hide();
    connect(wwDBNavigator1Export, &QPushButton::clicked, this, &TFrm_SPP_Monitoring_TMS::exportieren);
    // the database check has no action: it is shown, but cannot be pressed
    wwDBNavigator1Check = core::knopf(QStringLiteral("wwDBNavigator1Check"), QStringLiteral("&Datencheck"),
                                      QStringLiteral("Datenbank-Überprüfung ausführen"));
    wwDBNavigator1Check->setEnabled(false);
    auto* wiederh = core::knopf(QStringLiteral("wwDBNavigatorWiederh"), QStringLiteral("neu Ausgeben"));
    auto* objekt = core::knopf(QStringLiteral("wwDBNavigator1Objekt"), QStringLiteral("Objekt-Vw"));
    wwDBNavigator1SuchKunde = core::knopf(QStringLiteral("wwDBNavigator1SuchKunde"), QStringLiteral("KundIdent"),
                                          QStringLiteral("Kundenidentifikation für Anzeige "));
    auto* achtung = core::knopf(QStringLiteral("wwDBNavigator1Achtung"), QStringLiteral("z.Beachtung"),
                                QStringLiteral("\"Problem\"-Objekte anzeigen"));
    wwDBNavigator1Bericht = core::knopf(QStringLiteral("wwDBNavigator1Bericht"), QStringLiteral("Berichte"),
                                        QStringLiteral("erstellte Bericht/e zum Auftrag, Platz anzeigen"));
    wwDBNavigator1Bericht->hide();
    wwDBNavigator1Druck = core::knopf(QStringLiteral("wwDBNavigator1Druck"), QStringLiteral("Bericht drucken"),
                                      QStringLiteral("Prüf-Bericht zum Auftrag, Platz erstellen"));
    wwDBNavigator1Druck->hide();
    auto* statistik = core::knopf(QStringLiteral("wwDBNavigator1Statistik"), QStringLiteral("Statistik"));
    for (QPushButton* b : {beenden, suchen, wwDBNavigator1Liste, wwDBNavigator1Export, wwDBNavigator1Check, wiederh, objekt,
                           wwDBNavigator1SuchKunde, achtung, wwDBNavigator1Bericht, wwDBNavigator1Druck, statistik})
        nav->addWidget(b);
    connect(wwDBNavigator1Bericht, &QPushButton::clicked, this, &TFrm_SPP_Monitoring_TMS::berichte);
    connect(wwDBNavigator1Druck, &QPushButton::clicked, this, &TFrm_SPP_Monitoring_TMS::berichtDrucken);
    nav->addStretch();
    main->addLayout(nav);
    // Ends the dialog through reject(), which leads to done(), where the panel widths are saved.
    connect(beenden, &QPushButton::clicked, this, &QDialog::reject);
    // Searching drops the direction left by a title click, while "neu Ausgeben" repeats the search
    // and keeps it.
    connect(suchen, &QPushButton::clicked, this, [this] {
        sort_.sort_richtung.clear();
        Start_Suche();
    });
    connect(wiederh, &QPushButton::clicked, this, [this] { Start_Suche(); });
    connect(objekt, &QPushButton::clicked, this, &TFrm_SPP_Monitoring_TMS::objektVw);
    connect(wwDBNavigator1SuchKunde, &QPushButton::clicked, this, &TFrm_SPP_Monitoring_TMS::kundeWaehlen);
    connect(achtung, &QPushButton::clicked, this, [this] {
        core::WindowRegistry::open(this, dm_, {QStringLiteral("TFrm_Objekt_Sitemap"), QStringLiteral("Monitoring"),
                                               {"u_parent", "u_fk", "u_lfdnr001", "u_OTeil"}, {0, 9, 0, QString()}});
    });
    connect(statistik, &QPushButton::clicked, this, [this] {
        core::WindowRegistry::open(this, dm_, {QStringLiteral("TFrm_a_SPP_Statistik"), QStringLiteral("Statistik"), {}, {}});
    });
    // Choosing a customer makes sense in tenant mode alone; zeigeKunde hides the customer label
    // and the "ALLE" button by the same condition.
    wwDBNavigator1SuchKunde->setVisible(dm_.GlMandSys > 0);

    PageControl1 = new Seiten(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // The order of these calls fixes the page numbers, and the Seite constants are compared with
    // the current index. A page added or moved here needs the constants changed with it.
    PageControl1->addTab(seitePruefung(), QStringLiteral("Überprüfungen"));
    PageControl1->addTab(seiteMaengel(), QStringLiteral("Mängel"));
    PageControl1->addTab(seiteAufgaben(), QStringLiteral("Aufgaben"));
    auto* auftrag = new QWidget;
    BtnTermin = core::knopf(QStringLiteral("BtnTermin"), QStringLiteral("Terminierung"), QStringLiteral("Terminierungsübersicht aufrufen"));
    (new QHBoxLayout(auftrag))->addWidget(BtnTermin, 0, Qt::AlignLeft);
    connect(BtnTermin, &QPushButton::clicked, this, &TFrm_SPP_Monitoring_TMS::terminierung);
    PageControl1->addTab(seiteAuftrag(auftrag), QStringLiteral("Aufträge"));
    PageControl1->addTab(seiteBM(), QStringLiteral("Bürger-Meldungen"));
    PageControl1->addTab(seiteObjekte(), QStringLiteral("Objekte"));
    PageControl1->addTab(seiteHinweis(), QStringLiteral("Objekt-Hinweise"));
    PageControl1->addTab(seiteUeber(), QStringLiteral("Überfällige Prüfungen"));
    PageControl1->setTabVisible(SeiteUeber, dm_.GlZugriff >= 99);
    // Both an empty number and "0" stand for the board's own database.
    const bool eigeneDb = !akt_extdbnr.isEmpty() && akt_extdbnr != QStringLiteral("0");
    // Hidden tabs keep their index, so the page constants stay valid when these four are not
    // shown.
    for (int s : {SeiteAufgaben, SeiteAuftrag, SeiteBM, SeiteObjekte}) PageControl1->setTabVisible(s, !eigeneDb);
    if (eigeneDb)
        for (QPushButton* b : {suchen, objekt, statistik, wwDBNavigator1SuchKunde, achtung, wwDBNavigator1Check}) b->setVisible(false);
    // below level 9 the check goes with the export
    if (dm_.GlZugriff < 9) wwDBNavigator1Check->hide();
    main->addWidget(PageControl1);

    auto* panel1 = new QHBoxLayout;
    // P_Datum: the period choice and its pickers, hidden where the page reads no period
    P_Datum = new QWidget(this);
    P_Datum->setObjectName(QStringLiteral("P_Datum"));
    auto* pDatum = new QHBoxLayout(P_Datum);
    pDatum->setContentsMargins(0, 0, 0, 0);
    panel1->addWidget(P_Datum);
    RG_Zeitraum = radioGruppe(this, pDatum, QStringLiteral("RG_Zeitraum"), QStringLiteral("Vorwahl Zeitraum:"),
                              {QStringLiteral("Woche"), QStringLiteral("Monat"), QStringLiteral("Jahr"), QStringLiteral("Vorjahr"),
                               QStringLiteral("ALLES")},
                              2);
    auto* datum = new QVBoxLayout;
    DTP_Von = new core::DatumFeld(QStringLiteral("DTP_Von"), this);
    DTP_Bis = new core::DatumFeld(QStringLiteral("DTP_Bis"), this);
    for (core::DatumFeld* d : {DTP_Von, DTP_Bis}) d->setPflicht(true);
    datum->addWidget(core::label(QStringLiteral("von")));
    datum->addWidget(DTP_Von);
    datum->addWidget(core::label(QStringLiteral("bis ")));
    datum->addWidget(DTP_Bis);
    pDatum->addLayout(datum);
    // Creates RG_Sort and places it in this row, so it has to run before a search, since the
    // searches read the checked sort.
    sortierGruppe(panel1);
    auto* zaehler = new QVBoxLayout;
    zaehler->addWidget(core::label(QStringLiteral("Anzahlen:")));
    lblerg_1 = core::label(QString(), QStringLiteral("lblerg_1"));
    zaehler->addWidget(lblerg_1);
    lblerg_2 = core::label(QString(), QStringLiteral("lblerg_2"));
    lblerg_3 = core::label(QString(), QStringLiteral("lblerg_3"));
    zaehler->addWidget(lblerg_2);
    zaehler->addWidget(lblerg_3);
    // the customer strip: a double click on it or its label chooses the customer
    PKunde = new QFrame(this);
    PKunde->setObjectName(QStringLiteral("PKunde"));
    auto* kundeL = new QHBoxLayout(PKunde);
    kundeL->setContentsMargins(0, 0, 0, 0);
    lblKunde = core::label(QString(), QStringLiteral("lblKunde"));
    BtnALLEKunden = core::knopf(QStringLiteral("BtnALLEKunden"), QStringLiteral("ALLE"), QStringLiteral("Übersicht für ALLE Kunden anzeigen"));
    kundeL->addWidget(lblKunde, 1);
    kundeL->addWidget(BtnALLEKunden);
    // Neither widget has a signal for a double click, so eventFilter has to watch both.
    PKunde->installEventFilter(this);
    lblKunde->installEventFilter(this);
    zaehler->addWidget(PKunde);
    zaehler->addStretch();
    panel1->addLayout(zaehler);
    panel1->addStretch();
    main->addLayout(panel1);
    connect(RG_Zeitraum, &QButtonGroup::idClicked, this, &TFrm_SPP_Monitoring_TMS::zeitraumGewaehlt);
    connect(BtnALLEKunden, &QPushButton::clicked, this, &TFrm_SPP_Monitoring_TMS::alleKunden);
    // A date typed by the user starts a search at once. zeitraumGewaehlt blocks this signal while
    // it sets both dates; otherwise one click would search once per date and once more at its end.
    for (core::DatumFeld* d : {DTP_Von, DTP_Bis})
        connect(d, &core::DatumFeld::datumGeaendert, this, [this] { Start_Suche(); });

    PHinweis = core::label(QString(), QStringLiteral("PHinweis"));
    PHinweis->setStyleSheet(QStringLiteral("background:#FFFFB7"));
    PHinweis->hide();
    main->addWidget(PHinweis);

    befunde_ = new core::GridModel(dm_.db(), this);
    // the finding's columns sort by the finding's table: the joined objects have columns of those names too
    const auto T = core::GridFormat::Text, D = core::GridFormat::Date;
    // The class appears twice: column 0 carries it as a light, column 6 as a coloured number.
    // befundStil finds both by index, so a new column belongs at the end or the numbers there must
    // follow.
    befunde_->setColumns({{"Fehlerklasse", "Status", 9, T, 2, "b.Fehlerklasse"}, {"Befund_Art", "B.Art", 4},
                          {"ErstDat", "Datum", 10, D, 2, "b.ErstDat"}, {"AendDat", "geänd.", 10, D, 2, "b.AendDat"},
                          {"Platz", "Platz", 28}, {"Treetitle", "Objekt", 20}, {"Fehlerklasse", "FK", 3, T, 2, "b.Fehlerklasse"},
                          {"Letzt_FK", "FK2", 3}, {"KTEXT", "Text", 30}, {"Befund1", "Langtext", 40},
                          {"LfdNr_VAKO010", "Obj.Id", 8, T, 2, "b.LfdNr_VAKO010"}, {"LfdNr", "Bef.Id", 8, T, 2, "b.LfdNr"},
                          {"LfdNr_VAKO040", "Aufg.Id", 8},
                          {"LfdNr042", "VId", 6}, {"AtrNrS", "Atr-Nr", 12}, {"gruppe_VAKO010", " PId", 1}});
    befunde_->setStyleHook([](const db::Row& r, int, int col) { return befundStil(r, col); });
    ATV_Befunde = new QTableView(this);
    ATV_Befunde->setObjectName(QStringLiteral("ATV_Befunde"));
    core::setupGridView(ATV_Befunde, befunde_, {true, [this](int row) { befundBearbeiten(row); }});
    ATV_Befunde->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ATV_Befunde, &QTableView::customContextMenuRequested, this, &TFrm_SPP_Monitoring_TMS::befundMenue);
    // Stores the row's finding, object and task for the menus and editors and climbs from the
    // object to its playground. It serves mouse and keyboard alike, so both ways leave the same
    // state. An index that no longer fits the model is ignored.
    const auto befundGewaehlt = [this](const QModelIndex& i) {
        if (!i.isValid() || i.row() >= befunde_->rowCount()) return;
        const db::Row& r = befunde_->row(i.row());
        akt_befund = r.toInt(QStringLiteral("LfdNr"));
        akt_objekt = r.toInt(QStringLiteral("LfdNr_VAKO010"));
        akt_aufgabe = r.toInt(QStringLiteral("LfdNr_VAKO040"));
        akt_spp = core::Find_Root(dm_, tabellen_.vako010, akt_objekt, 10);
        dm_.GlParentLfdNr = akt_spp;
    };
    connect(ATV_Befunde, &QTableView::clicked, this, befundGewaehlt);
    // a row reached with the keys is marked as a clicked one; the focus alone marks none
    connect(ATV_Befunde->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this, befundGewaehlt](const QModelIndex& i) {
        if (zeileGewaehlt(ATV_Befunde, i)) befundGewaehlt(i);
    });
    main->addWidget(ATV_Befunde, 1);

    aufgaben_ = new core::GridModel(dm_.db(), this);
    aufgaben_->setColumns({{"Platzname", "Platz", 25}, {"Objekt", "Objekt", 15}, {"Datum", "Atr-Datum", 10, core::GridFormat::Date},
                           {"Prioritaet", "Prio", 2}, {"Termin", "Termin", 10, core::GridFormat::Date},
                           {"Vorlage", "Vorlage", 10, core::GridFormat::Date}, {"Erledigt", "Erledigt", 10, core::GridFormat::Date},
                           {"Fehlerklasse", "FK1", 3}, {"ErgOrdNr", "FK2", 3}, {"KTEXT", "Aufgabe", 45}, {"Gewerk", "Gewerk", 20},
                           {"NAME", "Name", 20}, {"gedruckt", "Druck", 10, core::GridFormat::Date}, {"lfdnrA", "Aufg-Id", 7},
                           {"lfdnrB", "Befund-Id", 7}, {"lfdnrO", "Objekt-Id", 7}, {"lfdnrP", "P-Id", 7}});
    // The status is read when a cell is styled, so the colours follow the checked button without
    // the hook being set again.
    aufgaben_->setStyleHook([this](const db::Row& r, int, int) { return aufgabenStil(r, RG_AufgabenStatus->checkedId()); });
    wwDBGridA = new QTableView(this);
    wwDBGridA->setObjectName(QStringLiteral("wwDBGridA"));
    core::setupGridView(wwDBGridA, aufgaben_, {false, [this](int row) { aufgabeBearbeiten(row); }});
    wwDBGridA->horizontalHeader()->setSectionsClickable(true);
    connect(wwDBGridA->horizontalHeader(), &QHeaderView::sectionClicked, this, &TFrm_SPP_Monitoring_TMS::aufgabenTitelKlick);
    // Pressing a row that is already current changes no row and would go unnoticed by the signal
    // below, so a press is handled on its own. This is how a closed note panel can be brought
    // back.
    connect(wwDBGridA, &QTableView::pressed, this, [this](const QModelIndex& i) { aufgabeGewaehlt(i.row()); });
    connect(wwDBGridA->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) {
                if (zeileGewaehlt(wwDBGridA, i)) aufgabeGewaehlt(i.row());
            });
    main->addWidget(wwDBGridA, 1);

    // the floating task list of a finding or object
    PUebersicht = new QFrame(this);
    PUebersicht->setObjectName(QStringLiteral("PUebersicht"));
    PUebersicht->setFrameShape(QFrame::Box);
    auto* pl = new QVBoxLayout(PUebersicht);
    auto* kopf = new QHBoxLayout;
    PUebersKopf = core::label(QString(), QStringLiteral("PUebersKopf"));
    auto* ende = core::knopf(QStringLiteral("BtnEndeBericht"), QStringLiteral("X"));
    kopf->addWidget(PUebersKopf, 1);
    kopf->addWidget(ende);
    pl->addLayout(kopf);
    ausgabe_ = new core::GridModel(dm_.db(), this);
    // Cuts the columns out of the task list by position. mid(2, 10) takes 2 to 11, from the order
    // date to the name, and mid(13, 3) takes 13 to 15, the task, finding and object numbers.
    // Playground, object, print date and the last column are left out. A column inserted above
    // shifts these ranges.
    ausgabe_->setColumns(aufgaben_->columns().mid(2, 10) + aufgaben_->columns().mid(13, 3));
    ausgabe_->setStyleHook([](const db::Row& r, int, int) { return aufgabenStil(r, StatusAlle); });
    wwDBGAusgabe = new QTableView(PUebersicht);
    wwDBGAusgabe->setObjectName(QStringLiteral("wwDBGAusgabe"));
    core::setupGridView(wwDBGAusgabe, ausgabe_);
    wwDBGAusgabe->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(wwDBGAusgabe, &QTableView::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        m.setTitle(QStringLiteral("Bitte wählen Sie "));
        m.addAction(QStringLiteral("Befund/Mangel an Aufgabe binden "), this, &TFrm_SPP_Monitoring_TMS::binden);
        m.exec(wwDBGAusgabe->viewport()->mapToGlobal(p));
    });
    pl->addWidget(wwDBGAusgabe);
    connect(ende, &QPushButton::clicked, PUebersicht, &QWidget::hide);
    PUebersicht->hide();
    main->addWidget(PUebersicht, 1);

    // the note panel: a finding's recommendation, a task's note
    PMemo1 = new QFrame(this);
    PMemo1->setObjectName(QStringLiteral("PMemo1"));
    PMemo1->setFrameShape(QFrame::Box);
    auto* ml = new QVBoxLayout(PMemo1);
    auto* mkopf = new QHBoxLayout;
    PtitelMemo1 = core::label(QString(), QStringLiteral("PtitelMemo1"));
    BtnAufgabe = core::knopf(QStringLiteral("BtnAufgabe"), QStringLiteral("Aufg"));
    BtnBefund = core::knopf(QStringLiteral("BtnBefund"), QStringLiteral("Bef"));
    auto* zu = core::knopf(QStringLiteral("BitBtn1"), QStringLiteral("X"));
    mkopf->addWidget(PtitelMemo1, 1);
    for (QPushButton* b : {BtnAufgabe, BtnBefund, zu}) mkopf->addWidget(b);
    ml->addLayout(mkopf);
    Memo1 = new QPlainTextEdit(PMemo1);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // Mouse events in a text field arrive at its viewport and not at the field itself, so the
    // filter has to sit there.
    Memo1->viewport()->installEventFilter(this);
    ml->addWidget(Memo1);
    connect(zu, &QPushButton::clicked, PMemo1, &QWidget::hide);
    // On the task page the button edits the marked row of the grid, which is then read again.
    // Elsewhere there is just the task number stored with the finding, so the task is opened
    // without a row and the finding's row is refreshed afterwards.
    connect(BtnAufgabe, &QPushButton::clicked, this, [this] {
        PMemo1->hide();
        if (aktiveSeite() == SeiteAufgaben) return aufgabeBearbeiten(wwDBGridA->currentIndex().row());
        aufgabeOeffnen(akt_aufgabe, nullptr);
        // the findings list shows the task link as the task editor left it
        const int s = aktiveSeite();
        const QModelIndex i = ATV_Befunde->currentIndex();
        if ((s == SeiteMaengel || s == SeiteBM) && i.isValid()) befundNeuGelesen(i.row(), befunde_->row(i.row()).toInt(QStringLiteral("LfdNr")));
    });
    connect(BtnBefund, &QPushButton::clicked, this, [this] {
        PMemo1->hide();
        // the finding of the list the recommendation was asked from
        if (aktiveSeite() == SeitePruefung) return pruefBefundBearbeiten(ATV_Befunde_P->currentIndex().row());
        befundBearbeiten(ATV_Befunde->currentIndex().row());
    });
    PMemo1->hide();
    main->addWidget(PMemo1);

    seiteEinpassen();
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] {
        seiteEinpassen();
        // Vorlauf switches pages before the board is ready. Until it has set this flag, a change
        // of page only adjusts the layout.
        if (!aktiviert_) return;
        PMemo1->hide();
        PUebersicht->hide();
        PHinweis->hide();
        // the new page's list has no row marked yet: nothing of the page before is opened from it
        akt_spp = akt_objekt = akt_befund = akt_aufgabe = 0;
        // each page sorts by its own field: a title clicked on one page must not order the next
        sort_ = {};
        // The search for a finding number on the defects page may have locked the pickers, and the
        // other pages need them usable.
        DTP_Von->setEnabled(true);
        DTP_Bis->setEnabled(true);
        Neue_Suche();
    });
    // Comes last, when the pages and their empty layouts exist. The controls themselves are put in
    // place by auswahlEinsetzen.
    auswahlAufbauen();
}

QWidget* TFrm_SPP_Monitoring_TMS::seiteMaengel() {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    RGOrdnungsNr = radioGruppe(w, l, QStringLiteral("RGOrdnungsNr"), QStringLiteral("Fehlerklassen"), kKlassen, 5);
    RGBefund = radioGruppe(w, l, QStringLiteral("RGBefund"), QStringLiteral("Befunde - Aufgaben"),
                           {QStringLiteral("0  Alle Befunde"), QStringLiteral("1  Befunde OHNE Aufgabe"),
                            QStringLiteral("2  Befunde MIT Aufgabe"), QStringLiteral("3  fragliche Befunde"),
                            QStringLiteral("4  bearbeitete Befunde")},
                           0);
    auto* such = new QGroupBox(QStringLiteral("Befund nach Nummer suchen:"), w);
    such->setObjectName(QStringLiteral("PSuchBefund"));
    auto* sl = new QVBoxLayout(such);
    EdBefundNr = core::edit(QStringLiteral("EdBefundNr"), 9);
    // Nine digits are the limit of the field, and 999999999 still fits an int, so the conversions
    // below cannot overflow.
    EdBefundNr->setValidator(new QIntValidator(0, 999999999, EdBefundNr));
    EdBefundNr->setToolTip(QStringLiteral("Nummer des gesuchten Befundes"));
    auto* btn = core::knopf(QStringLiteral("BtnSuchBefund"), QStringLiteral("Suche"), QStringLiteral("Suche starten"));
    auto* reset = core::knopf(QStringLiteral("SpeedButton1"), QStringLiteral("X"));
    CBMangelPlaetze = core::box(QStringLiteral("CBMangelPlaetze"), QStringLiteral("   nur Plätze mit Mangel anzeigen"));
    sl->addWidget(core::label(QStringLiteral("Befund-Nr.:")));
    sl->addWidget(EdBefundNr);
    sl->addWidget(btn);
    sl->addWidget(reset);
    sl->addWidget(CBMangelPlaetze);
    l->addWidget(such);
    l->addStretch();
    // Switches between the number search and the filters. b_selbnr tells maengelSuchen to use the
    // number and zeitraumVerdreht to disregard the period; the locked controls show the user that
    // they have no effect meanwhile.
    auto sperren = [this](bool an) {
        b_selbnr = an;
        for (QButtonGroup* g : {RGOrdnungsNr, RGBefund, RG_Zeitraum})
            for (QAbstractButton* b : g->buttons()) b->setEnabled(!an);
        DTP_Von->setEnabled(!an);
        DTP_Bis->setEnabled(!an);
    };
    // The filters are locked only after the input has passed the checks, so a rejected entry
    // leaves the page as it was.
    connect(btn, &QPushButton::clicked, this, [this, sperren] {
        const QString t = EdBefundNr->text().trimmed();
        bool ok = false;
        t.toInt(&ok);
        if (t.isEmpty()) return MessageService::warning(QStringLiteral("Achtung:\r\n\r\nBitte geben Nummer des gesuchten Befundes ein!"));
        if (!ok) return MessageService::warning(QStringLiteral("Achtung:\r\n\r\nDie Befundnummer muss eine Zahl ein!"));
        // no finding has number 0: the search would list them all under the locked filters
        if (t.toInt() <= 0) return MessageService::warning(keinBefundMitNummer(t.toInt()));
        sperren(true);
        Start_Suche();
    });
    connect(reset, &QPushButton::clicked, this, [this, sperren] {
        EdBefundNr->clear();
        sperren(false);
        Start_Suche();
    });
    // Choosing the doubtful findings shows a note and does not search. The button stays checked,
    // so the next search runs in that mode.
    connect(RGBefund, &QButtonGroup::idClicked, this, [this](int id) {
        if (id == 3) return MessageService::information(kFraglichHinweis);
        Start_Suche();
    });
    connect(RGOrdnungsNr, &QButtonGroup::idClicked, this, &TFrm_SPP_Monitoring_TMS::RGOrdnungsNrClick);
    connect(CBMangelPlaetze, &QCheckBox::toggled, this, [this] { Start_Suche(); });
    return w;
}

QWidget* TFrm_SPP_Monitoring_TMS::seiteAufgaben() {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    RG_AufgabenStatus = radioGruppe(w, l, QStringLiteral("RG_AufgabenStatus"), QStringLiteral("Aufgaben-Status:"),
                                    {QStringLiteral("ALLE (Atr-Datum) "), QStringLiteral("VORLAGE "), QStringLiteral("OFFENE "),
                                     QStringLiteral("ERLEDIGTE "), QStringLiteral("GELÖSCHTE "), QStringLiteral("ÜBERFÄLLIGE ")},
                                    2);
    RGOrdnungsNr_A = radioGruppe(w, l, QStringLiteral("RGOrdnungsNr_A"), QStringLiteral("Fehlerklassen"), kKlassen, 0);
    CBGewerk = new QComboBox(w);
    CBGewerk->setObjectName(QStringLiteral("CBGewerk"));
    CBGewerk->setToolTip(QStringLiteral("Auswahl des gewünschten Gewerkes"));
    auto* gl = new QVBoxLayout;
    gl->addWidget(core::label(QStringLiteral("Gewerk:")));
    gl->addWidget(CBGewerk);
    gl->addStretch();
    l->addLayout(gl);
    l->addStretch();
    // For open tasks the notice replaces the period controls, since those tasks are listed without
    // a period. The marked task is dropped because it may not be in the new list.
    connect(RG_AufgabenStatus, &QButtonGroup::idClicked, this, [this](int id) {
        PHinweis->setVisible(id == StatusOffen);
        PHinweis->setText(kAlleOffenen);
        P_Datum->setVisible(id != StatusOffen);
        akt_aufgabe = 0;
        Start_Suche();
    });
    connect(RGOrdnungsNr_A, &QButtonGroup::idClicked, this, [this] {
        PHinweis->hide();
        Start_Suche();
    });
    // activated is sent for a user's choice only, so filling the box from code starts no search.
    connect(CBGewerk, &QComboBox::activated, this, [this] { Start_Suche(); });
    return w;
}

QWidget* TFrm_SPP_Monitoring_TMS::seiteBM() {
    auto* w = new QWidget;
    auto* l = new QHBoxLayout(w);
    // Works on a copy, so the new texts stay on this page while the ids keep the meaning they have
    // in the shared list.
    QStringList klassen = kKlassen;
    klassen[0] = QStringLiteral("ALLE erh. Befunde");
    klassen[5] = QStringLiteral(">2 leichte + schwere M.");
    RGOrdnungsNr_BM = radioGruppe(w, l, QStringLiteral("RGOrdnungsNr_BM"), QStringLiteral("Fehlerklassen"), klassen, 0);
    RGStatus_BM = radioGruppe(w, l, QStringLiteral("RGStatus_BM"), QStringLiteral("Status:"),
                              {QStringLiteral("ALLE"), QStringLiteral("OHNE Aufgabe")}, 0);
    l->addStretch();
    connect(RGOrdnungsNr_BM, &QButtonGroup::idClicked, this, &TFrm_SPP_Monitoring_TMS::RGOrdnungsNrClick);
    connect(RGStatus_BM, &QButtonGroup::idClicked, this, [this] { Start_Suche(); });
    return w;
}

void TFrm_SPP_Monitoring_TMS::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A dialog can be shown more than once, for instance after being hidden. The start sequence
    // must run once, or it would throw away the user's page and period.
    if (!aktiviert_) Vorlauf();
}

bool TFrm_SPP_Monitoring_TMS::eventFilter(QObject* o, QEvent* e) {
    // The customer strip gets its filter before Memo1 is created, so the pointer is checked first.
    // The press hides the panel but is passed on; the double click on the strip is used up here.
    if (Memo1 && o == Memo1->viewport() && e->type() == QEvent::MouseButtonPress) PMemo1->hide();
    if ((o == PKunde || o == lblKunde) && e->type() == QEvent::MouseButtonDblClick) {
        kundeWaehlen();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Both accepting and rejecting the dialog pass through here, so the widths are saved whichever way
// it ends.
void TFrm_SPP_Monitoring_TMS::done(int r) {
    schreibeBreite(dm_, kBreiteListe, grid_breite_l);
    schreibeBreite(dm_, kBreiteInhalt, ATV_PrfInhalt_breite);
    QDialog::done(r);
}

// Prepares the board on its first showing. Everything up to aktiviert_ = true sets values without
// searching; after that the preset is applied. If the preset asks for no search, the board stays
// on the inspection page and waits for the user.
void TFrm_SPP_Monitoring_TMS::Vorlauf() {
    tabellen_ = monitorTabellen(dm_, akt_extdbnr);
    grid_breite_l = leseBreite(dm_, kBreiteListe, grid_breite_l);
    // The content panel falls back to the width just read for the list, so this line has to follow
    // the one above.
    ATV_PrfInhalt_breite = leseBreite(dm_, kBreiteInhalt, grid_breite_l);
    breitenAnwenden();
    // Sets the dates of the period with index 2, the year. Its search is held back because
    // aktiviert_ is still false. The button is checked separately, as setting dates does not touch
    // it.
    zeitraumGewaehlt(2);
    RG_Zeitraum->button(2)->setChecked(true);
    ATV_Befunde->hide();
    wwDBGridA->hide();
    PageControl1->setCurrentIndex(SeitePruefung);
    aktiviert_ = true;
    const MonitorPreset p = monitorPreset(dm_, start_);
    auswahlVorlauf(p);
    auswahlEinsetzen(pruefArten_, pruefStatus_);
    // A preset without a task status has a negative value, and a status without a button is
    // skipped too; in both cases the group keeps its own preset.
    if (p.aufgabenStatus >= 0 && RG_AufgabenStatus->button(p.aufgabenStatus)) RG_AufgabenStatus->button(p.aufgabenStatus)->setChecked(true);
    if (!p.suchen) return;
    // If the preset names another page, the change would start a search and the call below a
    // second one. If it names the current page, no signal would come at all. Blocking the signal
    // and calling both steps by hand gives exactly one search in either case.
    QSignalBlocker sperre(PageControl1);
    PageControl1->setCurrentIndex(p.seite);
    seiteEinpassen();
    Neue_Suche();
}

// Pages 1, 2 and 4 show their list below the shared controls; the others hold it and take the room.
void TFrm_SPP_Monitoring_TMS::seiteEinpassen() {
    const int s = aktiveSeite();
    const bool listeDarunter = s == SeiteMaengel || s == SeiteAufgaben || s == SeiteBM;
    // With stretch 0 the tab area takes no more than it needs and the list below gets the rest;
    // with 1 the page itself grows.
    static_cast<QBoxLayout*>(layout())->setStretchFactor(PageControl1, listeDarunter ? 0 : 1);
}

int TFrm_SPP_Monitoring_TMS::aktiveSeite() const { return PageControl1->currentIndex(); }

// On an active board this also clears the selection and starts the page's search, as a click on
// the tab does. Setting the page already shown does nothing.
void TFrm_SPP_Monitoring_TMS::setSeite(int seite) { PageControl1->setCurrentIndex(seite); }

// Sets both ends of the chosen period and then searches once. The two blockers last until the
// method ends, so the pickers stay silent in between. The marked records are dropped since they
// may lie outside the new period.
void TFrm_SPP_Monitoring_TMS::zeitraumGewaehlt(int index) {
    const Zeitraum z = zeitraum(index, QDate::currentDate());
    QSignalBlocker a(DTP_Von), b(DTP_Bis);
    DTP_Von->setDatum(z.von);
    DTP_Bis->setDatum(z.bis);
    akt_spp = akt_objekt = akt_befund = akt_aufgabe = 0;
    if (aktiviert_) Start_Suche();
}

// Brings the board into the state the active page needs and then searches. It is meant for a new
// page or customer; for a changed filter Start_Suche is enough. The lists and panels are hidden
// first, and the search that needs one shows it again.
void TFrm_SPP_Monitoring_TMS::Neue_Suche() {
    WhQryTimer1->stop();
    timer_.neueSuche();
    ATV_Befunde->hide();
    wwDBGridA->hide();
    PUebersicht->hide();
    PMemo1->hide();
    const int s = aktiveSeite();
    // The three pages share one set of selection controls, so they are put into the layouts of
    // whichever page is entered.
    if (s == SeitePruefung) auswahlEinsetzen(pruefArten_, pruefStatus_);
    else if (s == SeiteAuftrag) auswahlEinsetzen(auftragArten_, auftragStatus_);
    else if (s == SeiteUeber) auswahlEinsetzen(ueberArten_, nullptr);
    BitBtn2->setVisible(s == SeiteAuftrag);
    wwDBNavigator1Bericht->setVisible(s == SeitePruefung || s == SeiteAuftrag);
    wwDBNavigator1Druck->setVisible(s == SeitePruefung);
    // In a customer's own database the list of findings is not offered, so its button stays hidden
    // there.
    const bool maengel = (s == SeiteMaengel || s == SeiteBM) && !tabellen_.eigeneDb;
    const bool objekte = s == SeiteObjekte || s == SeiteUeber;
    // The task list needs a level above 8, so level 9 is the first to see the button on that page;
    // the other pages do not ask for a level.
    wwDBNavigator1Liste->setVisible((s == SeiteAufgaben && dm_.GlZugriff > 8) || maengel || objekte);
    // an empty result of the page before does not keep it off; the page's search decides
    wwDBNavigator1Liste->setEnabled(true);
    // the export serves the defects and the objects; on the other pages it would do nothing
    wwDBNavigator1Export->setVisible((s == SeiteMaengel && !tabellen_.eigeneDb) || s == SeiteObjekte);
    // the open tasks are listed without a period
    P_Datum->setVisible(s != SeiteAufgaben || RG_AufgabenStatus->checkedId() != StatusOffen);
    if (s == SeitePruefung) breitenAnwenden();
    // page 0 shows its class panel only after an order status is chosen (RG_Prf_ErgClick)
    if (s == SeitePruefung) static_cast<QWidget*>(RG_FehlerKlasse_Prf->parent())->hide();
    // The sort box is reached as the parent of its group. Tasks are sorted by clicking a column
    // title instead.
    static_cast<QWidget*>(RG_Sort->parent())->setVisible(s != SeiteAufgaben);
    if (s == SeiteAufgaben) {
        // The box and gewerke_ must be filled together and in the same order, because
        // aufgabenSuchen takes the box's index to look up the trade.
        gewerke_ = gewerkeListe(dm_);
        QSignalBlocker b(CBGewerk);
        CBGewerk->clear();
        for (const GewerkEintrag& e : gewerke_) CBGewerk->addItem(e.text);
        const bool offen = RG_AufgabenStatus->checkedId() == StatusOffen;
        PHinweis->setText(kAlleOffenen);
        PHinweis->setVisible(offen);
    } else {
        PHinweis->hide();
    }
    Start_Suche();
}

// Reports a reversed period only where the search would use it, so that a user is not stopped by
// dates that have no effect. Equal dates are a valid period of one day.
bool TFrm_SPP_Monitoring_TMS::zeitraumVerdreht() const {
    if (!DTP_Von->isEnabled() || DTP_Von->datum() <= DTP_Bis->datum()) return false;
    switch (aktiveSeite()) {
    case SeiteMaengel: return !b_selbnr;
    case SeiteBM:
    case SeitePruefung:
    case SeiteAuftrag: return true;
    case SeiteAufgaben: {
        const int status = RG_AufgabenStatus->checkedId();
        // Open and overdue tasks are exempt, so a reversed period does not block their lists.
        return status != StatusOffen && status != StatusUeberfaellig;
    }
    // On the objects page the period counts from status 1 on; with status 0, or none checked, it
    // is ignored.
    case SeiteObjekte: return RGStatus->checkedId() > 0;
    default: return false;
    }
}

// Runs the search of the active page with the filters as they stand. The counters 2 and 3 belong
// to a marked row and are cleared first; counter 1 is left to the searches. Called by filter
// clicks, date changes and the timer.
void TFrm_SPP_Monitoring_TMS::Start_Suche() {
    lblerg_2->clear();
    lblerg_3->clear();
    if (zeitraumVerdreht()) {
        // no list of another period stays on the page
        lblerg_1->clear();
        // The lists of the other pages are emptied too, so that switching pages does not bring
        // back rows read for the earlier period.
        for (core::GridModel* m : {befunde_, aufgaben_, prfBefunde_, auftraege_, objekte_}) m->clear();
        prfAtr_->clear();
        prfInhalt_->clear();
        return MessageService::warning(kZeitraumVerdreht);
    }
    switch (aktiveSeite()) {
    case SeiteMaengel:
    case SeiteBM: maengelSuchen(); break;
    case SeiteAufgaben: aufgabenSuchen(); break;
    case SeitePruefung: pruefungSuchen(); break;
    case SeiteAuftrag: auftraegeSuchen(); break;
    case SeiteObjekte: SQL_Objekte(0); break;
    case SeiteHinweis: Versorg_TSOHinweis(0); break;
    case SeiteUeber: Ausgabe_Faellige(); break;
    default: lblerg_1->clear(); break;
    }
}

void TFrm_SPP_Monitoring_TMS::timerTick() {
    // a reversed period was told when it was typed; the timer does not tell it again
    if (timer_.tickSucht(aktiveSeite()) && !zeitraumVerdreht()) Start_Suche();
}

// Serves the defects page and the citizen reports with one list. The controls of both pages are
// copied into the selection, and modus tells the query which of them count.
void TFrm_SPP_Monitoring_TMS::maengelSuchen() {
    MaengelAuswahl a;
    const bool bm = aktiveSeite() == SeiteBM;
    a.modus = bm ? MaengelModus::Buerger : RGBefund->checkedId() == 3 ? MaengelModus::Fraglich : MaengelModus::Normal;
    a.ordnungsNr = RGOrdnungsNr->checkedId();
    a.befund = RGBefund->checkedId();
    a.mangelPlaetze = CBMangelPlaetze->isChecked();
    a.ordnungsNrBM = RGOrdnungsNr_BM->checkedId();
    a.statusBM = RGStatus_BM->checkedId();
    a.von = DTP_Von->datum();
    a.bis = DTP_Bis->datum();
    a.akt_kunde = akt_kunde;
    // The number is passed only while the number search is active and not for citizen reports,
    // which have no such field.
    if (b_selbnr && !bm) a.befundNr = EdBefundNr->text().trimmed().toInt();
    QString fehler;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = befunde_->setQuery(maengelAbfrage(dm_, tabellen_, a), &fehler);
    QGuiApplication::restoreOverrideCursor();
    if (!ok) MessageService::error(kMaengelFehler);
    // After an error the count is 0, so the counter does not repeat an old number and the list
    // button is disabled.
    const int n = ok ? befunde_->total() : 0;
    // The warning needs a successful query: after a failed one an empty list says nothing about
    // whether the finding exists.
    if (a.befundNr > 0 && ok && n == 0) MessageService::warning(keinBefundMitNummer(a.befundNr));
    lblerg_1->setText(QString::number(n));
    wwDBNavigator1Liste->setEnabled(n > 0);
    ATV_Befunde->show();
    ATV_Befunde->setFocus();
}

void TFrm_SPP_Monitoring_TMS::aufgabenSuchen() {
    AufgabenAuswahl a;
    a.status = RG_AufgabenStatus->checkedId();
    a.ordnungsNr = RGOrdnungsNr_A->checkedId();
    const int g = CBGewerk->currentIndex();
    // Entry 0 stands for no restriction by trade, and an empty box gives -1. In both cases the
    // trade fields keep their defaults.
    if (g > 0 && g < gewerke_.size()) {
        a.gewerk = gewerke_.at(g).gewerk;
        a.gewerkNr = gewerke_.at(g).nummer;
    }
    a.von = DTP_Von->datum();
    a.bis = DTP_Bis->datum();
    a.heute = QDate::currentDate();
    a.akt_kunde = akt_kunde;
    a.sortFeld = sort_.Sort_Feld;
    a.absteigend = sort_.absteigend();
    // Marks the column title the list is sorted by, so it has to get the same field as the query.
    aufgaben_->setMarkedTitle(sort_.Sort_Feld);
    QString fehler;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = aufgaben_->setQuery(aufgabenAbfrage(dm_, a), &fehler);
    QGuiApplication::restoreOverrideCursor();
    if (!ok) MessageService::error(kAufgabenFehler);
    lblerg_1->setText(QString::number(ok ? aufgaben_->total() : 0));
    wwDBGridA->show();
}

void TFrm_SPP_Monitoring_TMS::befundBearbeiten(int row) {
    if (row < 0 || row >= befunde_->rowCount()) return;
    // The number is noted before the editor opens, because afterwards the row may hold a different
    // finding; befundNeuGelesen compares against it.
    const int befund = befunde_->row(row).toInt(QStringLiteral("LfdNr"));
    if (befundEditor(befunde_->row(row))) befundNeuGelesen(row, befund);
    ATV_Befunde->setFocus();
}

void TFrm_SPP_Monitoring_TMS::befundNeuGelesen(int row, int befund) {
    // the finding edited stays the current row where its stored values put it
    const int neu = befunde_->refresh(row);
    // A finding may leave the list through the edit, for example when it no longer fits the
    // filter. Then its neighbour must not be marked in its place, so the current row is cleared
    // and the next action has nothing to act on.
    if (neu >= 0 && befunde_->row(neu).toInt(QStringLiteral("LfdNr")) == befund) ATV_Befunde->selectRow(neu);
    else ATV_Befunde->setCurrentIndex({});
    const int n = befunde_->total();
    lblerg_1->setText(QString::number(n));
    wwDBNavigator1Liste->setEnabled(n > 0);
}

// Opens the finding editor for a row of either findings list. The result is true only if the
// editor reports a change through "b_Befund", and the callers read their list again on that.
// Lacking access, a failed read or a missing object all give false.
bool TFrm_SPP_Monitoring_TMS::befundEditor(const db::Row& r) {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Befund-Verwaltung"), false)) return false;
    const int objekt = r.toInt(QStringLiteral("LfdNr_VAKO010")), befund = r.toInt(QStringLiteral("LfdNr"));
    std::optional<db::Row> o;
    try {
        // The row may lack the playground and the kind of the object, so both are read from the
        // object itself. The table name comes from tabellen_, as it depends on the database in
        // use; the number is bound as a value.
        o = dm_.db().first(QStringLiteral("SELECT LfdNr, Gruppe, ObjektArt, TreeTitle FROM ") + tabellen_.vako010 +
                               QStringLiteral(" WHERE LfdNr=?"),
                           {objekt});
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Das Objekt kann nicht gelesen werden!"));
    }
    if (!o) return false;
    akt_spp = o->toInt(QStringLiteral("Gruppe"));
    akt_objekt = objekt;
    dm_.GlParentLfdNr = akt_spp;
    // Level 7 gives true and level 8 false. The flag goes to the editor together with the level
    // itself.
    b_info = dm_.GlZugriff < kStufeBefundeAendern;
    const QString objName = o->toInt(QStringLiteral("ObjektArt")) == 1 ? QStringLiteral("Platz-Befund") : o->str(QStringLiteral("TreeTitle"));
    // Names and values are matched by position, so both lists must keep the same length and order.
    // The object numbers are passed as text, the kind as a number.
    const core::WindowResult erg = core::WindowRegistry::open(
        this, dm_,
        {QStringLiteral("TFrm_SPP_Befunde"), QStringLiteral("Befund-Verwaltung"),
         {"VStatus", "PArt", "u_lfdnr010_A", "u_lfdnr010", "u_lfdnr020", "u_sppname", "u_objname", "u_objid", "aktprf_datum",
          "akt_objart", "u_info", "u_stufe"},
         {QStringLiteral("B"), befundEditorArt(dm_), QString::number(akt_spp), QString::number(objekt), QString::number(befund),
          r.str(QStringLiteral("Treetitle")), objName, QString::number(objekt), platform::dateText(r.date(QStringLiteral("ErstDat"))),
          o->toInt(QStringLiteral("ObjektArt")), b_info, kStufeBefundeAendern}});
    return erg.field(QStringLiteral("b_Befund")).toBool();
}

void TFrm_SPP_Monitoring_TMS::aufgabeBearbeiten(int row) {
    if (row < 0 || row >= aufgaben_->rowCount()) return;
    // A copy, because its address goes to aufgabeOeffnen and has to stay valid while the editor is
    // open and the model may change.
    const db::Row r = aufgaben_->row(row);
    const int aufgabe = r.toInt(QStringLiteral("lfdnrA"));
    aufgabeOeffnen(aufgabe, &r);
    // Read again after each call, since aufgabeOeffnen does not tell whether the task was changed
    // or the window opened at all.
    aufgabeNeuGelesen(row, aufgabe);
}

void TFrm_SPP_Monitoring_TMS::aufgabeNeuGelesen(int row, int aufgabe) {
    // the task edited stays the current row where its stored values put it
    const int neu = aufgaben_->refresh(row);
    // Follows the same rule as for findings: the row is marked only if it still holds the edited
    // task; otherwise no row stays current.
    if (neu >= 0 && aufgaben_->row(neu).toInt(QStringLiteral("lfdnrA")) == aufgabe) wwDBGridA->selectRow(neu);
    else wwDBGridA->setCurrentIndex({});
    lblerg_1->setText(QString::number(aufgaben_->total()));
}

// Opens the task editor. zeile may be null when only the number is known, as from the note panel;
// aufgabeFuerEditor then has to supply the data. A number of 0 stands for a finding without a task
// and is ignored.
void TFrm_SPP_Monitoring_TMS::aufgabeOeffnen(int aufgabe, const db::Row* zeile) {
    if (aufgabe <= 0) return;
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Aufgaben-Verwaltung"), false)) return;
    std::optional<db::Row> r;
    try {
        r = aufgabeFuerEditor(dm_, zeile, aufgabe);
    } catch (const db::DbError&) {
        return MessageService::error(kEineAufgabeFehler);
    }
    if (!r) return;
    // The task window gets just numbers as parameters; the names travel through the shared data
    // and must be set before it opens.
    dm_.paths.VuString4 = r->str(QStringLiteral("Platzname")) + QStringLiteral(": ") + r->str(QStringLiteral("Objekt"));
    dm_.GlNameEbene0 = r->str(QStringLiteral("Platzname"));
    dm_.GlNameEbene1 = r->str(QStringLiteral("Objekt"));
    dm_.GlObjektId = r->str(QStringLiteral("ObjektIdNr"));
    akt_aufgabe = aufgabe;
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_Aufgaben"), QStringLiteral("Aufgaben-Verwaltung"),
                                {"VArt", "u_datum", "u_spp", "u_fehlerklasse", "u_lfdnr010", "u_lfdnr020", "u_lfdnr040"},
                                {QStringLiteral("S"), QString(), dm_.GlParentLfdNr, 0, r->toInt(QStringLiteral("lfdnrO")),
                                 r->toInt(QStringLiteral("lfdnrB")), aufgabe}});
}

void TFrm_SPP_Monitoring_TMS::aufgabenTitelKlick(int spalte) {
    if (spalte < 0 || spalte >= aufgaben_->columns().size()) return;
    // titelKlick changes field and direction, and the search then reads both. It is called
    // directly because the filters have not changed.
    sort_.titelKlick(aufgaben_->columns().at(spalte).field);
    aufgabenSuchen();
}

void TFrm_SPP_Monitoring_TMS::befundMenue(const QPoint& pos) {
    const QModelIndex i = ATV_Befunde->indexAt(pos);
    if (!i.isValid()) return;
    // Sends the signal of a left click, so the row's numbers are stored before the menu opens. The
    // menu's entries rely on them.
    emit ATV_Befunde->clicked(i);
    PopupMaengel(ATV_Befunde->viewport()->mapToGlobal(pos), [this, i] { befundBearbeiten(i.row()); },
                 [this, i] { fraglicherBefund(i.row()); });
}

// Common menu for the findings of both lists. Editing and marking as doubtful depend on the list
// and come from the caller; the other entries use the akt_ fields, which the caller must have set.
// exec() returns when the menu closes, so the functions passed in need not outlive the call.
void TFrm_SPP_Monitoring_TMS::PopupMaengel(const QPoint& wo, const std::function<void()>& bearbeiten,
                                           const std::function<void()>& fraglich) {
    QMenu m(this);
    m.setTitle(QStringLiteral("Bitte wählen Sie aus"));
    m.addAction(QStringLiteral("Befund-&Verwaltung "), this, bearbeiten);
    m.addAction(QStringLiteral("ALLE Aufgaben zum &BEFUND"), this, [this] { aufgabenListe(akt_befund, 0, StatusOffen); });
    m.addAction(QStringLiteral("ALLE Aufgaben zum &OBJEKT"), this, [this] { aufgabenListe(0, akt_objekt, StatusAlle); });
    m.addAction(QStringLiteral("OFFNE Aufgaben zum Objekt"), this, [this] { aufgabenListe(0, akt_objekt, StatusOffen); });
    // The note's buttons are offered only for what exists: without a task number the button for
    // the task stays hidden.
    m.addAction(QStringLiteral("&Empfehlung zum Befund anzeigen"), this,
                [this] { zeigeNotiz(empfehlungNotiz(dm_, akt_objekt, akt_befund), akt_aufgabe > 0, akt_befund > 0); });
    m.addAction(QStringLiteral("Befund ist \"fraglicher\" Befund"), this, fraglich)
        ->setToolTip(QStringLiteral("Befund als fraglichen Befund korrigieren"));
    m.exec(wo);
}

// Shows the tasks of a finding or of an object; callers pass 0 for the one they do not mean. If
// there are none, a list left from before is hidden so that it cannot be taken for the answer.
void TFrm_SPP_Monitoring_TMS::aufgabenListe(int befund, int objekt, int status) {
    QString fehler;
    if (!ausgabe_->setQuery(aufgabenVonBefund(dm_, befund, objekt, status, akt_kunde), &fehler))
        return MessageService::error(kAufgabenFehler);
    if (ausgabe_->total() == 0) {
        PUebersicht->hide();
        return MessageService::information(kKeineAufgaben);
    }
    PUebersKopf->setText(befund > 0 ? QStringLiteral("   dem angewählten BEFUND (BId: ") + QString::number(befund) +
                                          QStringLiteral(") zugeordnete Aufgaben:")
                                    : QStringLiteral("   dem angewählten OBJEKT (OId: ") + QString::number(objekt) +
                                          QStringLiteral(") zugeordnete Aufgaben:"));
    PUebersicht->show();
}

// Ties the marked finding to the task marked in the floating list. The checks run first, then the
// question, then the write; until the user agrees nothing is stored.
void TFrm_SPP_Monitoring_TMS::binden() {
    // the finding comes from the list of the page the task list was opened from
    const bool seite0 = aktiveSeite() == SeitePruefung;
    const QModelIndex ai = wwDBGAusgabe->currentIndex();
    const QModelIndex bi = (seite0 ? ATV_Befunde_P : ATV_Befunde)->currentIndex();
    if (!ai.isValid() || !bi.isValid()) return;
    const db::Row t = ausgabe_->row(ai.row());
    const db::Row f = (seite0 ? prfBefunde_ : befunde_)->row(bi.row());
    // The numbers come from the stored selection, the date and texts from the marked row. Both are
    // copied, so reading the list again further down does not change what the closing message
    // says.
    const BindenBefund b{akt_befund, akt_objekt, platform::dateText(f.date(QStringLiteral("ErstDat"))), f.str(QStringLiteral("Treetitle")),
                         f.str(QStringLiteral("KTEXT"))};
    const BindenAufgabe a{t.toInt(QStringLiteral("lfdnrA")), t.toInt(QStringLiteral("LfdNr_VAKO010")), t.date(QStringLiteral("Datum")),
                          t.str(QStringLiteral("KTEXT")), !t.isNull(QStringLiteral("Erledigt"))};
    // An empty text means the binding is allowed; otherwise the text is the reason shown to the
    // user. A task that belongs to a different object is reported as an error, other reasons as a
    // warning.
    const QString nein = bindenVerweigert(dm_, b, a);
    if (!nein.isEmpty()) {
        if (a.lfdnrO != b.objekt) MessageService::error(nein);
        else MessageService::warning(nein);
        return;
    }
    if (!MessageService::confirm(bindenFrage(b, a))) return;
    const core::WriteResult w = befundAnAufgabeBinden(dm_, b, a);
    // A failed write shows a general message, while a refused one brings its own reason. In both
    // cases the floating list stays open for another try.
    if (w.isFailed()) return MessageService::error(kBindenFehler);
    if (w.isRefused()) return MessageService::warning(w.message);
    // the finding bound stays the current row of its list, shown with its task
    if (seite0) pruefBefundeLesen(b.befund);
    else befundNeuGelesen(bi.row(), b.befund);
    MessageService::information(bindenErledigt(b, a));
    PUebersicht->hide();
}

void TFrm_SPP_Monitoring_TMS::objektVw() {
    // An object number of 0 means no row has been marked since the page or period changed, so
    // there is nothing to open.
    if (akt_objekt == 0) return MessageService::warning(QStringLiteral("Hinweis:\r\n\r\nEs ist noch kein Objekt eindeutig markiert"));
    if (aktiveSeite() == SeiteHinweis) return hinweisBearbeiten();
    // Status 3 on the objects page makes the window open with the flag for removed objects; on
    // other pages it is false.
    const bool entfernte = aktiveSeite() == SeiteObjekte && RGStatus->checkedId() == 3;
    objektVwKunde(dm_, akt_kunde);   // a failed read is shown; the form opens without the customer's names
    // the page's own notice comes back afterwards
    const QString notiz = PHinweis->text();
    const bool notizDa = PHinweis->isVisible();
    PHinweis->setText(kObjektdatenLaden);
    PHinweis->show();
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_SPP_Objekte_2"), QStringLiteral("Objekt-Verwaltung"),
                                {"spp_nr", "obj_nr", "OArt", "VArt", "PArt", "u_childli", "u_entf"},
                                {akt_spp, akt_objekt, QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("V"), false, entfernte}});
    PHinweis->setText(notiz);
    PHinweis->setVisible(notizDa);
    // the row the object was opened from stays the current one
    const int objekt = akt_objekt, s = aktiveSeite();
    const QModelIndex befund = ATV_Befunde->currentIndex(), aufgabe = wwDBGridA->currentIndex();
    // Each page reads its list again in its own way. Findings and tasks refresh around their
    // marked row, the object lists get the number of the object to return to, and without a marked
    // row or on the remaining pages the whole search runs.
    if (s == SeiteObjekte) SQL_Objekte(objekt);
    else if (s == SeiteUeber) Ausgabe_Faellige(objekt);
    else if ((s == SeiteMaengel || s == SeiteBM) && befund.isValid())
        befundNeuGelesen(befund.row(), befunde_->row(befund.row()).toInt(QStringLiteral("LfdNr")));
    else if (s == SeiteAufgaben && aufgabe.isValid())
        aufgabeNeuGelesen(aufgabe.row(), aufgaben_->row(aufgabe.row()).toInt(QStringLiteral("lfdnrA")));
    else Start_Suche();
}

void TFrm_SPP_Monitoring_TMS::zeigeKunde() {
    const bool mandant = dm_.GlMandSys > 0;
    lblKunde->setVisible(mandant);
    BtnALLEKunden->setVisible(mandant);
    lblKunde->setText(akt_kunde > 0 ? core::SQL_KundenName(dm_, akt_kunde) : kAlleMandanten);
    setWindowTitle(monitorCaption(dm_, akt_kunde));
}

void TFrm_SPP_Monitoring_TMS::kundeWaehlen() {
    if (dm_.GlMandSys > 0) {
        // The earlier customer, playground and inspection are dropped before the choice is
        // offered, so cancelling does not go back to them but leads to the view of all tenants.
        dm_.Gl_ObjLfdNr = dm_.GlLfdNr001 = dm_.Gl_ParentLfdNr = dm_.GlParentLfdNr = 0;
        dm_.GlKdNr.clear();
        dm_.GlAktPrfArt = QStringLiteral(" ");
        dm_.GlAktPrfDatum = QDate::currentDate();
        const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('K'), QLatin1Char('U'), false, QString());
        // A result of 0 means no customer was chosen.
        if (e.Erg_LfdNr != 0) {
            // This has to come before akt_kunde is read, since the number taken over two lines
            // below is the one in the shared data.
            core::setActiveCustomer(dm_, e, e.Erg_DLDBNr);
            akt_extdbnr = e.Erg_DLDBNr;
            akt_kunde = dm_.GlLfdNr001;
            zeigeKunde();
        } else {
            akt_kunde = 0;
            lblKunde->setText(kAlleMandanten);
            setWindowTitle(QStringLiteral("QVX-Monitoring     >> ALLE MANDANTEN <<"));
        }
    }
    // Also reached without tenant mode, where a double click on the strip just starts a new
    // search.
    Neue_Suche();
}

void TFrm_SPP_Monitoring_TMS::alleKunden() {
    // Cleared in the shared data as well as in the board, since windows opened from here may read
    // the customer from there.
    dm_.GlLfdNr001 = 0;
    akt_kunde = 0;
    lblKunde->setText(QStringLiteral("ALLE Kunden"));
    setWindowTitle(QStringLiteral("QVX-Monitoring     ALLE Mandanten"));
    Neue_Suche();
}

void TFrm_SPP_Monitoring_TMS::zeigeNotiz(const Notiz& n, bool aufgabe, bool befund) {
    // An empty note leaves the panel as it is, so a caller that wants an old note gone has to hide
    // the panel first, as aufgabeGewaehlt does.
    if (n.zeilen.isEmpty()) return;
    PtitelMemo1->setText(n.titel);
    Memo1->setPlainText(n.zeilen.join(QLatin1Char('\n')));
    BtnAufgabe->setVisible(aufgabe);
    BtnBefund->setVisible(befund);
    PMemo1->show();
}

void TFrm_SPP_Monitoring_TMS::aufgabeGewaehlt(int row) {
    PMemo1->hide();
    if (row < 0 || row >= aufgaben_->rowCount()) {
        // Without a valid row the four numbers are reset together, so that none of them points to
        // a record of another task.
        akt_spp = akt_objekt = akt_aufgabe = akt_befund = 0;
        return;
    }
    const db::Row& r = aufgaben_->row(row);
    akt_spp = r.toInt(QStringLiteral("lfdnrP"));
    akt_objekt = r.toInt(QStringLiteral("LfdNr_VAKO010"));
    akt_aufgabe = r.toInt(QStringLiteral("lfdnrA"));
    akt_befund = r.toInt(QStringLiteral("LfdNr_VAKO020"));
    // The note shows the button for the task but not the one for the finding, because this list
    // holds no finding that could be opened from it.
    zeigeNotiz(aufgabenNotiz(dm_, akt_objekt, akt_befund, akt_aufgabe, r.date(QStringLiteral("Datum"))), akt_aufgabe > 0, false);
}

void TFrm_SPP_Monitoring_TMS::fraglicherBefund(int row) {
    if (row < 0 || row >= befunde_->rowCount()) return;
    // Kept because the row may show another finding once the list has been read again.
    const int befund = befunde_->row(row).toInt(QStringLiteral("LfdNr"));
    if (fraglich(befunde_->row(row))) befundNeuGelesen(row, befund);
}

// Opens the window that settles a finding as doubtful. True means the window was shown, not that
// something was changed, so the callers read their list again in any case. A finding with a task
// is refused, and so is one whose check failed, because its state is then unknown.
bool TFrm_SPP_Monitoring_TMS::fraglich(const db::Row& r) {
    const int befund = r.toInt(QStringLiteral("LfdNr"));
    try {
        if (befundHatAufgabe(dm_, befund)) {
            MessageService::warning(kFraglichHatAufgabe);
            return false;
        }
    } catch (const db::DbError&) {
        MessageService::error(kMaengelFehler);
        return false;
    }
    // Sixteen names stand against sixteen values and are matched by position. The task number is 0
    // and the task text empty, since the check above has ruled out a task.
    core::WindowRegistry::open(
        this, dm_,
        {QStringLiteral("TFrm_SPP_Befund_Erl"), QStringLiteral("Befund-Verwaltung"),
         {"u_objart", "u_fk", "u_lfdnr010", "u_lfdnr010_A", "u_lfdnr020", "u_lfdnr040", "u_sppname", "u_objname", "u_befund",
          "u_aufgabe", "u_objid", "u_atrnrs", "u_prfdat", "u_ausfName", "u_info", "ueb_bemerkung"},
         {r.toInt(QStringLiteral("ObjektArt")), r.toInt(QStringLiteral("Fehlerklasse")), r.toInt(QStringLiteral("LfdNr_VAKO010")),
          r.toInt(QStringLiteral("platzNr")), befund, 0, r.str(QStringLiteral("Bezeichnung")), r.str(QStringLiteral("Geraet")),
          r.str(QStringLiteral("KTEXT")), QString(), r.str(QStringLiteral("ObjektIdNr")), r.str(QStringLiteral("AtrNrS")),
          platform::dateText(r.date(QStringLiteral("Prf_Datum"))), dm_.GlBenutzerName, b_info,
          QStringLiteral(">fraglicher Befund<")}});
    return true;
}

void TFrm_SPP_Monitoring_TMS::berichte() {
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_BerichtUebersicht"), QStringLiteral("Bericht-Übersicht"),
                                {"ueb_atrnrs", "ueb_LfdNr001", "ueb_PlatzNr"}, {atrNrS_, akt_kunde, 0}});
}

void TFrm_SPP_Monitoring_TMS::terminierung() {
    const QDate von = DTP_Von->datum();
    // A start date up to and including 1 January 2000 is not taken for a real choice, and an
    // invalid date does not pass the comparison either; the calendar then opens at today.
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_PrfAtrKalender"), QStringLiteral("Auftrags-Kalender"), {"u_datum"},
                                {von > QDate(2000, 1, 1) ? von : QDate::currentDate()}});
}

// Hands the filters of the task page to the window that requests task lists. The grid is hidden
// first and comes back through aufgabenSuchen at the end, which therefore also has to run when
// access is refused.
void TFrm_SPP_Monitoring_TMS::aufgabenListeAnfordern() {
    wwDBGridA->hide();
    if (core::Funktions_Zugriff(dm_, QStringLiteral("Aufgaben-Verwaltung"), false)) {
        // These shared texts may still hold values from an earlier window, so they are emptied
        // before the request window can read them.
        for (QString* v : {&dm_.paths.VuString1, &dm_.paths.VuString2, &dm_.paths.VuString3, &dm_.paths.VuString4,
                           &dm_.paths.VuString6, &dm_.paths.VuString9})
            v->clear();
        const int status = RG_AufgabenStatus->checkedId();
        const ListenZeitraum z = listenZeitraum(status, DTP_Von->datum(), DTP_Bis->datum(), dm_.GlHeute);
        const int g = CBGewerk->currentIndex();
        // Follows the same rule as aufgabenSuchen: entry 0 or an empty box means no restriction,
        // passed on as an empty text and number 0.
        const bool mitGewerk = g > 0 && g < gewerke_.size();
        dm_.Gl_ObjLfdNr = dm_.Gl_ParentLfdNr = 0;
        core::WindowRegistry::open(this, dm_,
                                   {QStringLiteral("TFrm_SPP_AufgabenLi_Anf"), QStringLiteral("Aufgaben-Listen"),
                                    {"SPP_Nr", "u_alle", "u_gewerk", "u_datvon", "u_datbis", "u_lfdnr001", "u_status", "u_sortierung"},
                                    {0, true, mitGewerk ? gewerke_.at(g).gewerk : QString(), z.von, z.bis,
                                     mitGewerk ? gewerke_.at(g).nummer : 0, status, 0}});
    }
    aufgabenSuchen();
}

} // namespace tasks
