/*
 * Shows a year as a table with a column per month and a row per day, and the orders of a clicked
 * day in a list floating above it. The constructor fixes the year, the opening date and the
 * holidays first, because building the widgets, filling the cells and reading the marks all depend
 * on them. The marks are kept in marken_ and not in the cells: the delegate asks the form for them
 * while painting, so after versorgMarken() a repaint of the viewport is enough. A click passes
 * through the event filter, which notes its x position, and then through tagGeklickt(), which
 * loads the day's orders and lets zeigeTagesListe() place the list. Resizing adapts the cells at
 * once and reads the marks again after a short pause.
 */
#include "orders/PrfAtrKalender_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "core/WriteResult.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

using platform::MessageService;

namespace orders {

namespace {

const QColor kKopf(232, 116, 0);
const QColor kFeiertag(215, 215, 255);
const QColor kSonntag(255, 201, 147);
const QColor kSamstag(255, 225, 196);
// The date travels with the item under its own role, so painting and clicking need not parse the
// cell text. A cell without it is a month heading or lies past the end of its month.
constexpr int kTagRolle = Qt::UserRole + 1;   // the cell's date

// Draws a day cell: its colour and text, the calendar week on Mondays, the marks of a working day.
class KalenderZelle : public QStyledItemDelegate {
public:
    // The form is the delegate's parent and so deletes it; a view does not take ownership of its
    // delegate. form_ therefore stays valid for as long as the delegate is in use.
    explicit KalenderZelle(TFrm_PrfAtrKalender* form) : QStyledItemDelegate(form), form_(form) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QRect r = option.rect;
        const QBrush fuellung = index.data(Qt::BackgroundRole).value<QBrush>();
        // The painter is shared by all cells of the view; without save and restore, the font and
        // pen set here would carry over into the next cell.
        p->save();
        // A plain working day has no background of its own and gets the palette's base colour.
        p->fillRect(r, fuellung.style() == Qt::NoBrush ? option.palette.base() : fuellung);
        QFont f = option.font;
        // Just the boldness is taken from the item; family and size remain those of the view.
        f.setBold(index.data(Qt::FontRole).value<QFont>().bold());
        p->setFont(f);
        const QVariant vorn = index.data(Qt::ForegroundRole);
        p->setPen(vorn.isValid() ? vorn.value<QBrush>().color() : option.palette.text().color());
        p->drawText(r.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
        const QDate tag = index.data(kTagRolle).toDate();
        // Month headings and empty cells carry no date and end up with their text alone.
        if (tag.isValid()) zeichneTag(p, option, r, tag);
        // Drawn last, so that the marks do not cover the focus frame.
        if (option.state & QStyle::State_HasFocus) {
            p->setPen(QPen(option.palette.highlight().color(), 2));
            p->drawRect(r.adjusted(1, 1, -1, -1));
        }
        p->restore();
    }

private:
    // Fills a box just wide enough for the text plus 4 pixels, on the same top line as the day
    // text. It leaves the pen black, so whatever is drawn afterwards must set its own.
    void kaestchen(QPainter* p, const QRect& zelle, int x, const QString& text, const QColor& grund) const {
        const QFontMetrics fm(p->font());
        const QRect box(zelle.left() + x, zelle.top() + 2, fm.horizontalAdvance(text) + 4, fm.height());
        p->fillRect(box, grund);
        p->setPen(Qt::black);
        p->drawText(box, Qt::AlignCenter, text);
    }

    void zeichneTag(QPainter* p, const QStyleOptionViewItem& option, const QRect& r, const QDate& tag) const {
        const QColor fenster = option.palette.base().color();
        // This comes before the test for marks, so a Monday that is a holiday still shows its
        // week. The label starts 28 pixels before the column's right edge. weekNumber() counts ISO
        // weeks: Monday, 30 December 2024 shows [1].
        if (tag.dayOfWeek() == 1)
            kaestchen(p, r, 2 + form_->spaltenBreite() - 30, QStringLiteral("[%1]").arg(tag.weekNumber()), fenster);
        const int d = tag.dayOfYear();
        // value() gives an empty string for an index outside the list, where at() would fail.
        if (!traegtMarken(tag, form_->feiertage().value(d))) return;
        const Jahresmarken& m = form_->marken();
        if (m.proPruefer) {   // tenant "98": the inspectors, not the kinds
            // The x offset follows the column, not the number of marks drawn, so an inspector
            // stands at the same place in each cell: column 2 at 52 + 60 = 112, with a gap where
            // another has no order.
            for (int i = 0; i < m.kuerzel.size(); ++i)
                if (const QString k = m.pruefer(d, i); !k.isEmpty()) kaestchen(p, r, 52 + 30 * i, k, fenster);
            return;
        }
        for (const Markenart& a : markenArten())
            if (m.hatArt(d, a.art)) kaestchen(p, r, a.x, a.text, a.pinsel);
    }

    TFrm_PrfAtrKalender* form_;
};

// Day and month without leading zeros: 5 March 2024 becomes "5.3.2024".
QString ohneNullen(const QDate& d) { return QStringLiteral("%1.%2.%3").arg(d.day()).arg(d.month()).arg(d.year()); }

} // namespace

// An invalid u_datum opens the calendar on today's date. The year shown is that of the opening
// date and is not changed by later clicks.
TFrm_PrfAtrKalender::TFrm_PrfAtrKalender(core::TDataModule01& dm, const QDate& u_datum, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), ueb_date(u_datum.isValid() ? u_datum : QDate::currentDate()) {
    setObjectName(QStringLiteral("TFrm_PrfAtrKalender"));
    setWindowTitle(QStringLiteral("Auftrags-Übersicht"));
    akt_jahr = ueb_date.year();
    akt_mon = ueb_date.month();
    akt_tag = ueb_date.day();
    s_datum = platform::dateText(ueb_date);
    // 2 makes versorgMarken() load the inspector columns, 1 the order kinds alone.
    i_ausgabeart = proPruefer(dm_) ? 2 : 1;
    Li_Feiertage = InitFeiertage(akt_jahr);
    buildUi();
    // Needs the widgets, because making the opening date the current cell already runs
    // zelleGewaehlt(), which writes to lblseldate.
    fuelleRaster();
    versorgMarken();
    groessen();
    if (const QScreen* s = screen()) resize(s->availableGeometry().size());   // also where no window manager maximizes
    setWindowState(Qt::WindowMaximized);
}

TFrm_PrfAtrKalender::~TFrm_PrfAtrKalender() = default;

void TFrm_PrfAtrKalender::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_PrfAtrKalender"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        // The window lives on the stack for the length of the modal exec(). With an empty argument
        // list value(0) is an invalid variant, toDate() an invalid date, and the constructor falls
        // back to today.
        TFrm_PrfAtrKalender f(dm, args.value(0).toDate(), parent);
        return f.exec();
    });
}

// ---- construction ------------------------------------------------------------------------------

void TFrm_PrfAtrKalender::buildUi() {
    auto* main = new QVBoxLayout(this);
    auto* oben = new QHBoxLayout;
    BtnEnde = core::knopf(QStringLiteral("BtnEnde"), QStringLiteral("Beenden"), QStringLiteral("Auftrags-Terminierung verlassen"));
    connect(BtnEnde, &QPushButton::clicked, this, &QDialog::reject);
    EdDatum = new core::DatumFeld(QStringLiteral("EdDatum"));
    EdDatum->setDatum(ueb_date);
    EdDatum->setReadOnly(true);
    EdKW = core::edit(QStringLiteral("EdKW"));
    EdKW->setReadOnly(true);
    EdKW->setText(QString::number(ueb_date.weekNumber()));
    EdKW->setMaximumWidth(EdKW->fontMetrics().horizontalAdvance(QStringLiteral("000000")));
    // The heading names today's date, while EdDatum and EdKW show the date the window was opened
    // with.
    const QDate heute = QDate::currentDate();
    lblwochentag = core::label(QStringLiteral("Heute ist ") + QLocale(QLocale::German).dayName(heute.dayOfWeek(), QLocale::LongFormat) +
                                   QStringLiteral(" der ") + platform::dateText(heute) + QStringLiteral(" KW ") +
                                   QString::number(heute.weekNumber()),
                               QStringLiteral("lblwochentag"));
    lblseldate = core::label(s_datum, QStringLiteral("lblseldate"));
    oben->addWidget(BtnEnde);
    oben->addWidget(EdDatum);
    oben->addWidget(core::label(QStringLiteral("KW")));
    oben->addWidget(EdKW);
    oben->addSpacing(20);
    oben->addWidget(lblwochentag);
    oben->addSpacing(20);
    oben->addWidget(lblseldate);
    oben->addStretch();
    main->addLayout(oben);

    // Row 0 holds the month names and rows 1 to 31 the days, so the row number is the day and the
    // column is the month minus 1. The cell methods below rely on this.
    AdvSGKalender = new QTableWidget(32, 12, this);
    AdvSGKalender->setObjectName(QStringLiteral("AdvSGKalender"));
    AdvSGKalender->horizontalHeader()->hide();
    AdvSGKalender->verticalHeader()->hide();
    AdvSGKalender->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AdvSGKalender->setSelectionMode(QAbstractItemView::SingleSelection);
    AdvSGKalender->setShowGrid(true);
    AdvSGKalender->setItemDelegate(new KalenderZelle(this));
    // Mouse presses reach the viewport and not the table itself, so the filter has to sit there to
    // learn the x position.
    AdvSGKalender->viewport()->installEventFilter(this);
    // Also fires when the user moves with the keyboard. With the mouse it comes on the press and
    // cellClicked on the release, so the text set by tagGeklickt() is the one that stays.
    connect(AdvSGKalender, &QTableWidget::currentCellChanged, this, [this](int row, int col) { zelleGewaehlt(row, col); });
    connect(AdvSGKalender, &QTableWidget::cellClicked, this, [this](int row, int col) { tagGeklickt(row, col); });
    main->addWidget(AdvSGKalender, 1);

    buildTagesListe();
    neuAufbau_ = new QTimer(this);
    // Each start() begins the 100 ms again, so a window dragged to a new size causes one read of
    // the orders after it comes to rest, not one per resize event.
    neuAufbau_->setSingleShot(true);
    neuAufbau_->setInterval(100);
    connect(neuAufbau_, &QTimer::timeout, this, [this] {
        groessen();   // the grid has its final height only after the layout ran
        versorgMarken();
        AdvSGKalender->viewport()->update();
    });
}

void TFrm_PrfAtrKalender::buildTagesListe() {
    // A child of the window that is put into no layout: it floats above the grid, and its place
    // comes from zeigeTagesListe() and from dragging.
    PAtrTag = new QFrame(this);
    PAtrTag->setObjectName(QStringLiteral("PAtrTag"));
    PAtrTag->setFrameShape(QFrame::Panel);
    PAtrTag->setFrameShadow(QFrame::Raised);
    PAtrTag->setAutoFillBackground(true);
    auto* l = new QVBoxLayout(PAtrTag);
    l->setContentsMargins(2, 2, 2, 2);
    auto* kopf = new QHBoxLayout;
    PAtrTagTitle = core::label(QString(), QStringLiteral("PAtrTagTitle"));
    PAtrTagTitle->setCursor(Qt::OpenHandCursor);
    BtnEndeAtrTag = core::knopf(QStringLiteral("BtnEndeAtrTag"), QStringLiteral("X"));
    // Closing only hides the panel; the widgets and the model are kept for the next click on a
    // day.
    connect(BtnEndeAtrTag, &QPushButton::clicked, PAtrTag, &QWidget::hide);
    kopf->addWidget(PAtrTagTitle, 1);
    kopf->addWidget(BtnEndeAtrTag);
    l->addLayout(kopf);
    DBG_AtrTag = new QTableView;
    DBG_AtrTag->setObjectName(QStringLiteral("DBG_AtrTag"));
    tagModell_ = new core::GridModel(dm_.db(), this);
    using F = core::GridFormat;
    tagModell_->setColumns({{QStringLiteral("AtrNrS"), QStringLiteral("Atr-Nr")},
                            {QStringLiteral("AtrBezeichnung"), QStringLiteral("Bezeichnung")},
                            {QStringLiteral("Ausf_Name1"), QStringLiteral("Prüfer")},
                            {QStringLiteral("StartDatum"), QStringLiteral("Start SOLL"), 10, F::Date},
                            {QStringLiteral("StartDatumIST"), QStringLiteral("Start IST"), 10, F::Date},
                            {QStringLiteral("EndDatumPlan"), QStringLiteral("Ende SOLL"), 10, F::Date},
                            {QStringLiteral("EndDatumTats"), QStringLiteral("Ende IST"), 10, F::Date}});
    core::setupGridView(DBG_AtrTag, tagModell_);
    // Without this policy the view would not emit customContextMenuRequested, to which the popup
    // is connected below.
    DBG_AtrTag->setContextMenuPolicy(Qt::CustomContextMenu);
    l->addWidget(DBG_AtrTag, 1);

    Popup_Atr = new QMenu(this);
    Popup_Atr->setObjectName(QStringLiteral("Popup_Atr"));
    // Disabled, so it serves as a heading of the menu and cannot be chosen.
    Popup_Atr->addAction(QStringLiteral("Bitte wählen Sie:"))->setEnabled(false);
    Popup_Atr->addSeparator();
    Popup_Atr->addAction(QStringLiteral("Auftrag bearbeiten"), this, [this] { auftragBearbeiten(); });
    connect(DBG_AtrTag, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        const QModelIndex i = DBG_AtrTag->indexAt(p);
        // auftragBearbeiten() works on the current row, so the row under the pointer must become
        // current before the menu opens. A click below the last row keeps the earlier one.
        if (i.isValid()) DBG_AtrTag->setCurrentIndex(i);
        Popup_Atr->exec(DBG_AtrTag->viewport()->mapToGlobal(p));
    });
    // Panel and title are both watched, so the list can be dragged by its heading as well as by
    // its free border.
    PAtrTag->installEventFilter(this);
    PAtrTagTitle->installEventFilter(this);
    PAtrTag->hide();
}

// ---- the grid ----------------------------------------------------------------------------------

void TFrm_PrfAtrKalender::fuelleRaster() {
    // Deletes the old items; cells past the end of a month get no new one, such as row 31 in
    // April, and zellDatum() reports them as invalid.
    AdvSGKalender->clearContents();
    QFont fett = AdvSGKalender->font();
    fett.setBold(true);
    for (int mon = 1; mon <= 12; ++mon) {
        auto* kopf = new QTableWidgetItem(QStringLiteral("  ") + kMonate.at(mon - 1));
        kopf->setBackground(kKopf);
        kopf->setForeground(Qt::white);
        kopf->setFont(fett);
        // Enabled but not selectable, as a heading stands for no day.
        kopf->setFlags(Qt::ItemIsEnabled);
        AdvSGKalender->setItem(0, mon - 1, kopf);
        const int tage = QDate(akt_jahr, mon, 1).daysInMonth();
        for (int t = 1; t <= tage; ++t) {
            const QDate d(akt_jahr, mon, t);
            const QString feiertag = Li_Feiertage.value(d.dayOfYear());
            auto* it = new QTableWidgetItem(zellText(d, feiertag));
            it->setData(kTagRolle, d);
            // the weekend colours win over the holiday colour
            if (d.dayOfWeek() == 7) it->setBackground(kSonntag);
            else if (d.dayOfWeek() == 6) it->setBackground(kSamstag);
            else if (!feiertag.isEmpty()) it->setBackground(kFeiertag);
            // Set after the weekend and holiday colours, so the opening date is yellow with red
            // text whatever day it falls on.
            if (mon == akt_mon && t == akt_tag) {
                it->setBackground(Qt::yellow);
                it->setForeground(Qt::red);
            }
            AdvSGKalender->setItem(t, mon - 1, it);
        }
    }
    AdvSGKalender->setCurrentCell(akt_tag, akt_mon - 1);
}

void TFrm_PrfAtrKalender::groessen() {
    // A little over six months fit into the window: a width of 1900 gives columns of 311 pixels.
    // The lower limit of 1 keeps the sizes positive in a tiny window.
    sp_b = std::max(1, int(width() / 6.1));
    // The heading and 31 days share the visible height: 1000 pixels give rows of 31.
    zeil_h = std::max(1, AdvSGKalender->viewport()->height() / 32);
    for (int c = 0; c < 12; ++c) AdvSGKalender->setColumnWidth(c, sp_b);
    for (int r = 0; r < 32; ++r) AdvSGKalender->setRowHeight(r, zeil_h);
    // January to April from January, May to August from April, the rest from July
    const int erste = akt_mon <= 4 ? 0 : (akt_mon <= 8 ? 3 : 6);
    AdvSGKalender->horizontalScrollBar()->setValue(AdvSGKalender->columnViewportPosition(erste) +
                                                   AdvSGKalender->horizontalScrollBar()->value());
}

void TFrm_PrfAtrKalender::versorgMarken() {
    try {
        // Assigned only once the read has succeeded, so marken_ never holds half a year. Callers
        // repaint the viewport themselves.
        marken_ = Versorg_AdvSGKalender(dm_, akt_jahr, i_ausgabeart == 2);
    } catch (const db::DbError& e) {
        // Empty marks answer "no order" for each day, so the calendar stays usable with its dates
        // and holidays, and no marks of an earlier read remain.
        marken_ = Jahresmarken{};
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::datenbankFehler(e));
    }
}

void TFrm_PrfAtrKalender::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Sizes are adapted immediately so the grid follows the window; the slower read from the
    // database is left to the timer.
    groessen();
    neuAufbau_->start();   // the orders are read again once the size settles
}

QDate TFrm_PrfAtrKalender::zellDatum(int row, int column) const {
    // There may be no item at all, and a month heading has an item without a date; both give an
    // invalid QDate.
    const QTableWidgetItem* it = AdvSGKalender->item(row, column);
    return it ? it->data(kTagRolle).toDate() : QDate();
}

void TFrm_PrfAtrKalender::zelleGewaehlt(int row, int column) {
    // Row 0 is the heading, and -1 is reported when there is no current cell.
    if (row < 1 || column < 0) return;
    const int mon = column + 1;
    // A cell past the end of the month counts as the month's last day: row 31 in April gives 30
    // April. Without the limit the date would be invalid.
    const QDate d(akt_jahr, mon, std::min(row, QDate(akt_jahr, mon, 1).daysInMonth()));
    s_datum = platform::dateText(d);
    lblseldate->setText(s_datum);
}

// ---- the day list ------------------------------------------------------------------------------

void TFrm_PrfAtrKalender::tagGeklickt(int row, int column) {
    const QDate d = zellDatum(row, column);
    // A click on a heading or an empty cell changes nothing; a list that is already open stays
    // open.
    if (!d.isValid()) return;
    // Set before the query, because zeigeTagesListe() takes the date of its title from here.
    sel_date = d;
    lblseldate->setText(QStringLiteral("selektiert ist ") + ohneNullen(d) + QStringLiteral(" [") + QString::number(d.dayOfYear()) +
                        QLatin1Char(']'));
    QString fehler;
    bool ok = false;
    // Two kinds of failure meet in `ok`: setQuery() returning false with a text in `fehler`, and a
    // DbError, which can already come from building the query. The latter leaves `ok` at false.
    try {
        ok = tagModell_->setQuery(SQL_VAKO061_Akt(dm_, d), &fehler);
    } catch (const db::DbError& e) {
        fehler = core::datenbankFehler(e);
    }
    if (!ok) {
        // Hidden first, so the list of the previously clicked day does not stand behind the
        // message under the new date.
        PAtrTag->hide();
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + fehler);
        return;
    }
    // A day without orders opens no empty list and closes the one of the day before, without a
    // message.
    if (tagModell_->rowCount() == 0) {
        PAtrTag->hide();
        return;
    }
    zeigeTagesListe(row);
}

void TFrm_PrfAtrKalender::zeigeTagesListe(int row) {
    const int gridH = AdvSGKalender->height();
    const int breite = 3 * sp_b;
    const int zeilen = tagModell_->total();
    PAtrTagTitle->setText(QStringLiteral(" Anzeige für: ") + ohneNullen(sel_date));
    PAtrTagTitle->setFixedHeight(std::max(12, int(0.9 * gridH / 32)));
    // Each step is 0.7 of a row, so the list opens above the clicked row. With a grid 992 high a
    // row is 31 and a step 21: row 10 puts the top at 210, row 20 at 21 * 16 = 336.
    const int stufe = int(gridH / 32.0 * 0.7);
    const int oben = stufe * (row <= 16 ? row : row - 4);
    // i_links is the x position noted by the event filter on the press that led here; divided by
    // the column width it gives the visible column.
    const int spalte = i_links / std::max(1, sp_b);
    // The list stands beside the clicked column and leaves it uncovered. With columns of 300 in a
    // viewport of 1900, a click at 350 is column 1 and the list starts at 600; a click at 1600 is
    // column 5 and the list, three columns wide, spans 600 to 1500.
    const int links = i_links < AdvSGKalender->viewport()->width() / 2 ? sp_b * (spalte + 1) : sp_b * (spalte - 3);
    const QPoint ursprung = AdvSGKalender->geometry().topLeft();
    // The offsets count from the grid while the panel is a child of the window, so the grid's own
    // corner is added. Three orders at a row height of 31 give (3 + 4) * 31 = 217.
    PAtrTag->setGeometry(ursprung.x() + std::max(0, links), ursprung.y() + std::max(0, oben), breite, (zeilen + 4) * (gridH / 32));
    // date columns at least as wide as a date in this font
    const int datum = std::max(70, DBG_AtrTag->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 12);
    // One width per column in the order set in buildTagesListe(); the inspector column takes what
    // is left of the panel but at least 40.
    const QList<int> px = {120, 180, std::max(40, breite - 620), datum, datum, datum, std::max(80, datum)};
    for (int c = 0; c < px.size(); ++c) DBG_AtrTag->setColumnWidth(c, px.at(c));
    // Makes the first order current, so the menu entry has a row to work on from the start.
    DBG_AtrTag->setCurrentIndex(tagModell_->index(0, 0));
    PAtrTag->show();
    PAtrTag->raise();
}

void TFrm_PrfAtrKalender::auftragBearbeiten() {
    if (tagModell_->rowCount() == 0) return;
    // Without a current index row() is -1, and the first order is taken.
    const int r = std::max(0, DBG_AtrTag->currentIndex().row());
    const db::Row& a = tagModell_->row(r);
    // The order's number goes into the shared data module before the window opens; its LfdNr is
    // passed as the first argument, matching the three parameter names.
    dm_.GlAtrNrS = a.str(QStringLiteral("AtrNrS"));
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrm_AtrVw"), QStringLiteral("Auftrags-Verwaltung"), {"u_lfdnr061", "u_lfdnr001", "u_MANr"},
                                {a.toInt(QStringLiteral("LfdNr")), 0, 0}});
    // the order may have moved or changed there: the marks and the day list show what is stored now
    versorgMarken();
    // The delegate reads the marks while painting, so new ones show only after a repaint.
    AdvSGKalender->viewport()->update();
    // A negative result closes the list; otherwise the returned row, which can differ from r,
    // becomes current.
    const int zeile = tagModell_->refresh(r);
    if (zeile < 0) PAtrTag->hide();
    else DBG_AtrTag->setCurrentIndex(tagModell_->index(zeile, 0));
}

// ---- mouse -------------------------------------------------------------------------------------

bool TFrm_PrfAtrKalender::eventFilter(QObject* watched, QEvent* event) {
    if (watched == AdvSGKalender->viewport() && event->type() == QEvent::MouseButtonPress) {
        const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
        // Only noted: the event goes on to the base class below, so the table still selects the
        // cell and emits cellClicked.
        i_links = p.x();
        i_oben = p.y();
    } else if ((watched == PAtrTag || watched == PAtrTagTitle) &&
               (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
                event->type() == QEvent::MouseButtonRelease)) {
        // the panels get every kind of event; only these three are mouse events
        auto* m = static_cast<QMouseEvent*>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (m->button() == Qt::LeftButton) {
                zieht_ = true;
                // Keeps the distance between pointer and panel corner. Pressed at 500 with the
                // panel at 300 it is 200; when the pointer moves to 510 the panel goes to 310,
                // without jumping to the pointer.
                ziehStart_ = m->globalPosition().toPoint() - PAtrTag->pos();
                PAtrTag->setCursor(Qt::ClosedHandCursor);
                return true;
            }
            break;
        case QEvent::MouseMove:
            // Moves count only after a left press on the panel or its title; others are passed on.
            if (zieht_) {
                PAtrTag->move(m->globalPosition().toPoint() - ziehStart_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            if (zieht_) {
                // The release of any button ends the drag and gives the panel back its normal
                // cursor.
                zieht_ = false;
                PAtrTag->unsetCursor();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace orders
