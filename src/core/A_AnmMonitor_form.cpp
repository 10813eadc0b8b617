/*
 * Shows who is logged in, with one page for the Windows log-ins and one for the web accounts. The
 * controls are turned into a filter, the query functions of APZTabelle build or run the query, and
 * the result goes into a grid model or, for the view over all databases, into a plain table. Reads
 * stop the timer at the start and restart it at the end if automatic refresh is on. That switch
 * outlives the dialog. FormCreate() sets it from the user's access level, and a click on one of
 * the two check boxes turns it off.
 */
#include "core/A_AnmMonitor_form.h"

#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "db/Connection.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace core {

namespace {
// Automatic refresh, kept across openings of the monitor in one run.
bool b_aktualisierung = false;

// The table is created without a parent; the layout it is added to gives it one.
QTableWidget* grid(const QString& name) {
    auto* g = new QTableWidget;
    g->setObjectName(name);
    g->verticalHeader()->hide();
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    return g;
}

// The row and the columns must exist already, because an item set outside the table's size is not
// shown.
void setRow(QTableWidget* g, int row, const QStringList& cells) {
    for (int c = 0; c < cells.size(); ++c) g->setItem(row, c, new QTableWidgetItem(cells[c]));
}
} // namespace

TFrmA_AnmMonitor::TFrmA_AnmMonitor(TDataModule01& dm, QWidget* parent) : QDialog(parent), dm_(dm) {
    setObjectName(QStringLiteral("FrmA_AnmMonitor"));
    setWindowTitle(QStringLiteral("Quorvik               Anmelde-Kontroll-Monitor"));
    auto* layout = new QVBoxLayout(this);

    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("Anmeldeinformation: angemeldete Arbeitsplätze")));
    head->addStretch();
    BtnWiederholung = new QPushButton(QStringLiteral("&Wiederholen"));
    head->addWidget(BtnWiederholung);
    layout->addLayout(head);

    PC_Anmeldungen = new QTabWidget;
    auto* win = new QWidget;
    auto* winLayout = new QVBoxLayout(win);
    wwDBG029 = new QTableView;
    wwDBG029->setObjectName(QStringLiteral("wwDBG029"));
    anmeldungen_ = new GridModel(dm.db(), wwDBG029);
    anmeldungen_->setRandomAccess(true);   // opens at the newest log-ins
    setupGridView(wwDBG029, anmeldungen_);
    wwDBG029->verticalHeader()->hide();
    SGWINAlleDB = grid(QStringLiteral("SGWINAlleDB"));
    winLayout->addWidget(wwDBG029);
    winLayout->addWidget(SGWINAlleDB);
    SGWEB = new QTableView;
    SGWEB->setObjectName(QStringLiteral("SGWEB"));
    web_ = new GridModel(dm.db(), SGWEB);
    web_->setColumns({{"Mandant", QString(), 6, GridFormat::Text, 0, {}, false, true},
                      {"IntId", "Id", 6},
                      {"LastName", "Nachname", 18},
                      {"FirstName", "Vorname", 14},
                      {"UserName", "UserName", 14},
                      {"VAKO_ID", "VakoId", 6},
                      {"LastActionDate", "Letzter Login", 19, GridFormat::DateTimeSeconds},
                      {"LastAction", "letzte Aktion", 20}});
    web_->setBandField(QStringLiteral("Mandant"));   // the tenant shows once, above its accounts
    // Columns 2 and 6 are LastName and LastActionDate in the list above, counted from 0, so
    // reordering that list means changing these numbers too.
    web_->setStyleHook([](const db::Row& r, int, int col) {
        GridStyle st;
        const QDate last = r.date(QStringLiteral("LastActionDate"));
        if ((col == 2 || col == 6) && last.isValid() && last >= QDate::currentDate()) st.background = Qt::yellow;   // active today
        return st;
    });
    setupGridView(SGWEB, web_);
    SGWEB->verticalHeader()->hide();
    PC_Anmeldungen->addTab(win, QStringLiteral("WIN-Anmeldungen"));
    PC_Anmeldungen->addTab(SGWEB, QStringLiteral("WEB-Anmeldungen"));
    layout->addWidget(PC_Anmeldungen);

    auto* footer = new QHBoxLayout;
    PAuswahl = new QFrame;
    auto* sel = new QHBoxLayout(PAuswahl);
    RBAlles = new QRadioButton(QStringLiteral("ALLES "));
    RBFkt = new QRadioButton(QStringLiteral("Funktionen"));
    RBLogout = new QRadioButton(QStringLiteral("NICHT abgemeldet"));
    auto* auswahl = new QButtonGroup(this);   // exclusive, none chosen at the start
    for (QRadioButton* b : {RBAlles, RBFkt, RBLogout}) auswahl->addButton(b);
    sel->addWidget(RBAlles);
    sel->addWidget(new QLabel(QStringLiteral("(1 Jahr zurück)")));
    sel->addWidget(RBFkt);
    sel->addWidget(RBLogout);
    footer->addWidget(PAuswahl);
    CBAlleDB = new QCheckBox(QStringLiteral("   ALLE DB's"));
    CBHeute = new QCheckBox(QStringLiteral("   NUR heute aktive"));
    CBHeute->setChecked(true);
    footer->addWidget(CBAlleDB);
    footer->addWidget(CBHeute);
    RBV1 = new QRadioButton(QStringLiteral("WEB V1"));
    RBV2 = new QRadioButton(QStringLiteral("WEB V2"));
    auto* version = new QButtonGroup(this);
    version->addButton(RBV1);
    version->addButton(RBV2);
    RBV2->setChecked(true);
    footer->addWidget(RBV1);
    footer->addWidget(RBV2);
    footer->addStretch();
    BtnVerlassen = new QPushButton(QStringLiteral("&Verlassen"));
    footer->addWidget(BtnVerlassen);
    layout->addLayout(footer);

    Timer1 = new QTimer(this);
    Timer1->setInterval(kRefreshMs);
    // Without this the timer would go on querying the database for a dialog that is closed but not
    // yet destroyed.
    connect(this, &QDialog::finished, Timer1, &QTimer::stop);

    // The timer reads the Windows list whichever page is in front. The web list is read again only
    // on a tab change or a click.
    connect(Timer1, &QTimer::timeout, this, [this] { SQL_WINAnmeldungen(); });
    connect(BtnWiederholung, &QPushButton::clicked, this, [this] { readCurrentPage(); });
    connect(BtnVerlassen, &QPushButton::clicked, this, &QDialog::close);
    for (QRadioButton* b : {RBAlles, RBFkt, RBLogout}) connect(b, &QRadioButton::clicked, this, [this] { SQL_WINAnmeldungen(); });
    for (QRadioButton* b : {RBV1, RBV2}) connect(b, &QRadioButton::clicked, this, [this] { readCurrentPage(); });
    // clicked, not toggled: only the user's click stops the automatic refresh
    for (QCheckBox* b : {CBAlleDB, CBHeute}) connect(b, &QCheckBox::clicked, this, [this] { CBAlleDBClick(); });
    // Connected only after the tabs and all controls exist: adding the first tab already emits
    // currentChanged, and the handler would then use members that are not set yet.
    connect(PC_Anmeldungen, &QTabWidget::currentChanged, this, [this] { PC_AnmeldungenChange(); });

    resize(1000, 640);
    TA_UnivScreen::Scale(this, 768);
    FormCreate();
}

// Makes the first read and then fits the dialog to the access level. Level 99 gets the extra
// selections and reads by hand; everyone else gets the plain list with automatic refresh, and the
// extra controls are hidden.
void TFrmA_AnmMonitor::FormCreate() {
    if (b_aktualisierung) Timer1->start();
    PC_Anmeldungen->setCurrentIndex(0);
    SQL_WINAnmeldungen();   // the day view for every user
    if (dm_.GlZugriff == 99) {
        CBAlleDB->show();
        PAuswahl->show();
        b_aktualisierung = false;
        Timer1->stop();
        return;
    }
    // setChecked() does not emit clicked, so CBAlleDBClick() does not run and the list is not read
    // again here. Later reads use the new values.
    CBAlleDB->setChecked(false);
    CBAlleDB->hide();
    CBHeute->setChecked(false);
    CBHeute->hide();
    PAuswahl->hide();
    b_aktualisierung = true;
    Timer1->start();
}

// With no button chosen, as after opening, the selection is Keine. The filter is built anew for
// each read, so its date moves on when the monitor stays open past midnight.
AnmeldeFilter TFrmA_AnmMonitor::filter() const {
    AnmeldeFilter f;
    using A = AnmeldeFilter::Auswahl;
    f.auswahl = RBLogout->isChecked() ? A::NichtAbgemeldet : RBAlles->isChecked() ? A::Alles
                : RBFkt->isChecked()  ? A::Funktionen
                                      : A::Keine;
    f.nurHeute = CBHeute->isChecked();
    return f;
}

// Starting a running timer begins its interval again, so the next refresh comes a full interval
// after the last read.
void TFrmA_AnmMonitor::restartTimer() {
    if (b_aktualisierung) Timer1->start();
}

// Both Windows views share one page: the grid for the current database and the table for all
// databases, of which only one is visible. The timer is off while reading, so a slow query over
// many databases does not use up the waiting time before the next refresh.
void TFrmA_AnmMonitor::SQL_WINAnmeldungen() {
    Timer1->stop();
    const AnmeldeFilter f = filter();
    db::Connection& c = dm_.db();
    if (!CBAlleDB->isChecked()) {
        wwDBG029->show();
        SGWINAlleDB->hide();
        DefDBG029(f.auswahl == AnmeldeFilter::Auswahl::Alles);
        // a failing query leaves the list empty
        anmeldungen_->setQuery(anmeldungenAbfrage(c, QStringLiteral("VAKO029"), f));
        // The query sorts the oldest first, so the newest log-ins are at the bottom.
        if (anmeldungen_->rowCount() > 0) wwDBG029->scrollToBottom();
    } else {
        wwDBG029->hide();
        SGWINAlleDB->show();
        // clear() also removes the header texts but keeps the table's size, so the headers are set
        // again and setRowCount() below drops surplus rows.
        SGWINAlleDB->clear();
        SGWINAlleDB->setColumnCount(7);
        SGWINAlleDB->setHorizontalHeaderLabels({QStringLiteral("Mandant"), QStringLiteral("EIN"), QStringLiteral("AUS"),
                                                QStringLiteral("Benutzer"), QStringLiteral("Funktion"),
                                                QStringLiteral("Version"), QStringLiteral("APZ")});
        // The two time columns get double width. At a table width of 1000 that is five columns of
        // 100 and two of 200, 900 in all.
        const int tenth = SGWINAlleDB->width() / 10;
        for (int col = 0; col < 7; ++col) SGWINAlleDB->setColumnWidth(col, (col == 1 || col == 2) ? 2 * tenth : tenth);
        const QList<AnmeldeZeile> lines = SQL_WINAlleDB(c, f);
        SGWINAlleDB->setRowCount(int(lines.size()));
        for (int i = 0; i < lines.size(); ++i) {
            const AnmeldeZeile& z = lines[i];
            setRow(SGWINAlleDB, i, {z.mandant, z.ein, z.aus, z.benutzer, z.funktion, z.version, z.apz});
            // The item exists because setRow() fills every cell of the line, even with empty text.
            // Column 1 is EIN.
            if (z.leereDB) SGWINAlleDB->item(i, 1)->setBackground(Qt::red);   // a database without log-ins
        }
    }
    restartTimer();
}

// Columns and widths are set on the first call only, so widths the user has dragged survive later
// reads. A width of 18 characters at 7 pixels each gives 126 pixels.
void TFrmA_AnmMonitor::DefDBG029(bool alles) {
    if (anmeldungen_->columns().isEmpty()) {
        constexpr GridFormat zeit = GridFormat::DateTimeSeconds;
        anmeldungen_->setColumns({{"EIN", "Angemeldet", 18, zeit}, {"AUS", "Abgemeldet", 18, zeit}, {"Benutzer", "Benutzer", 18},
                                  {"PrgFkt", "Funktion", 18}, {"PrgVer", "Ver", 10}, {"ApzCode", "APZ", 10}});
        const int unit = fontMetrics().averageCharWidth();
        for (int col = 0; col < anmeldungen_->columns().size(); ++col)
            wwDBG029->setColumnWidth(col, anmeldungen_->columns().at(col).width * unit);
    }
    // Checked at each read because the selection can change: column 4 (Ver) needs access level 99,
    // column 5 (APZ) needs the Alles selection as well. The numbers depend on the column order
    // above.
    wwDBG029->setColumnHidden(4, dm_.GlZugriff != 99);
    wwDBG029->setColumnHidden(5, !(dm_.GlZugriff == 99 && alles));
}

// The first seven columns are fixed and add up to 670 pixels; the last one takes the rest. A
// viewport of 960 leaves it 290, while one of 700 would leave 30, so it gets the minimum of 45.
void TFrmA_AnmMonitor::Def_SGWEBV2() {
    const int widths[] = {45, 45, 135, 110, 110, 45, 180};
    int used = 0;
    for (int c = 0; c < 7; ++c) {
        SGWEB->setColumnWidth(c, widths[c]);
        used += widths[c];
    }
    SGWEB->setColumnWidth(7, std::max(45, SGWEB->viewport()->width() - used));
}

// Reads the accounts of the user's own tenant, or of all tenants when the box for all databases is
// checked.
void TFrmA_AnmMonitor::SQL_WEBAnmeldungen_V2() {
    Timer1->stop();
    WebFilter f;
    f.mandant = CBAlleDB->isChecked() ? QStringLiteral("0") : dm_.GlMandant;
    f.nurHeute = CBHeute->isChecked();
    f.zugriff = dm_.GlZugriff;
    std::optional<GridQuery> q;
    try {
        q = webUsersAbfrage(dm_.db(), f);
    } catch (const db::DbError&) {
    }
    // newest first; a list that cannot be read stays empty
    if (q) q->orderBy = reversedOrder(q->orderBy);
    // A missing web database, an error while building the query and a failing query all end here,
    // so no rows of an earlier read remain.
    if (!q || !web_->setQuery(*q)) web_->clear();
    Def_SGWEBV2();
    restartTimer();
}

void TFrmA_AnmMonitor::readCurrentPage() {
    if (PC_Anmeldungen->currentIndex() == 0) SQL_WINAnmeldungen();
    else SQL_WEBAnmeldungen_V2();
}

void TFrmA_AnmMonitor::PC_AnmeldungenChange() {
    PAuswahl->setVisible(PC_Anmeldungen->currentIndex() == 0);
    readCurrentPage();
}

void TFrmA_AnmMonitor::CBAlleDBClick() {
    // Has to be cleared before reading, because the read ends in restartTimer(), which would start
    // the timer again.
    b_aktualisierung = false;
    Timer1->stop();
    readCurrentPage();
}

void TFrmA_AnmMonitor::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Only the web page needs this, since its last column is computed from the viewport width.
    if (PC_Anmeldungen->currentIndex() == 1) Def_SGWEBV2();
}

} // namespace core
