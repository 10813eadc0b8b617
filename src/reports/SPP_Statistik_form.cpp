/*
 * Builds a dialog that shows defect class counts as two pies and a table, the inventory as two
 * grids and the sand figures as text, and prints the same figures as a list. Showing the window or
 * choosing a customer leads to Vorlauf, which runs statFk and then statBestand. These two fill
 * zahlen, bestandDaten and sand, and the flags b_sel_s and b_sel_b keep a finished part from being
 * read twice. statFk has to come first because the inventory grids take their totals from zahlen.
 * The list is put together from these members, so it agrees with what the window shows.
 */
#include "reports/SPP_Statistik_form.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/KundIdentErg.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "report/Preview_form.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QDir>
#include <QFontDatabase>
#include <QGraphicsScene>
#include <QPainter>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPieSeries>
#include <QPieSlice>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace reports {

namespace {

// Shown by liste() instead of the list when GlZugriff is 8 or less.
const QString kListeNochNicht = QStringLiteral("Hinweis:\r\n\r\nBitte noch etwas Geduld, die Liste ist noch nicht fertig entwickelt!");

// Makes a view with an empty pie. The series is added once here and statTorteFuellen only refills
// it. The chart owns the series and the view owns the chart, so nothing has to be deleted by hand.
QChartView* statTorte(const QString& name, const QString& titel) {
    auto* chart = new QChart;
    chart->setTitle(titel);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    auto* serie = new QPieSeries;
    serie->setPieSize(0.6);
    chart->addSeries(serie);
    auto* v = new QChartView(chart);
    v->setObjectName(name);
    v->setRenderHint(QPainter::Antialiasing);
    v->setMinimumSize(300, 240);
    return v;
}

// Both headers are hidden, so the callers write the column titles into row 0 as ordinary cells
// with the kopf colours. Data rows therefore start below row 0.
QTableWidget* statGitter(const QString& name, int spalten) {
    auto* g = new QTableWidget(0, spalten);
    g->setObjectName(name);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->hide();
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // The row height follows the font, so larger system fonts are not cut off: a text height of 15
    // pixels gives rows of 21.
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    return g;
}

// setItem deletes the item that stood in the cell before, so a cell can be written again and
// again. An invalid colour leaves the background alone, and kopf wins over grund because it is
// applied last.
void statZelle(QTableWidget* g, int r, int c, const QString& t, const QColor& grund = {}, bool kopf = false) {
    auto* i = new QTableWidgetItem(t);
    if (grund.isValid()) i->setBackground(grund);
    if (kopf) {
        i->setForeground(QColor(0x00, 0x00, 0x80));
        i->setBackground(QColor(0xA6, 0xCA, 0xF0));
    }
    g->setItem(r, c, i);
}

QString fuenf(int n) { return rechtsBuendig(QString::number(n), 5); }

// Seven slices in class order. The thin slices are turned to the right side of the pie, where their marks
// stand one under the other instead of side by side on top of each other.
void statTorteFuellen(QChart* chart, const std::array<int, 10>& z) {
    // The cast is unchecked: the first series of the chart has to exist and be a pie, which
    // statTorte and statTorteBild see to before they call this.
    auto* serie = static_cast<QPieSeries*>(chart->series().constFirst());
    serie->clear();
    // The sum is taken from classes 0 to 6 and not from z[9], because the angles worked out below
    // must fit the slices that are really drawn.
    int summe = 0, vorDuennen = -1, bisDuenne = 0;
    for (int fk = 0; fk <= 6; ++fk) summe += z[fk];
    // The count of all slices before the current one, which is the place on the pie where this
    // slice begins.
    int lauf = 0;
    for (int fk = 0; fk <= 6; ++fk) {
        // The label gets z[9] as its total, while the size of the slice comes from the class count
        // alone.
        QPieSlice* s = serie->append(tortenText(fk, z[fk], z[9]), z[fk]);
        s->setColor(statistikFarbe(fk));
        // a slice that is all of the pie or none of it has no edges: its border would be a radius line
        if (z[fk] > 0 && z[fk] < summe)
            s->setBorderColor(Qt::darkGray);
        else
            s->setPen(Qt::NoPen);
        // an empty slice has no place to show its mark
        s->setLabelVisible(z[fk] > 0);
        // Thin means below 6 percent, reckoned in whole numbers: of 200, a count of 11 is thin
        // (1100 < 1200) and 12 is not. The range runs from the start of the first thin slice to
        // the end of the last one, with thicker slices between them included.
        if (z[fk] > 0 && z[fk] * 100 < summe * 6) {
            if (vorDuennen < 0) vorDuennen = lauf;
            bisDuenne = lauf + z[fk];
        }
        lauf += z[fk];
    }
    // The angle of the middle of the thin range, measured from the start of the pie. If the thin
    // slices fill 90 to 100 of 100, it is 180 * 190 / 100 = 342 degrees. Without thin slices 90
    // remains and the pie starts at the top. An empty pie has no thin slice, so the division by
    // summe is never reached with 0.
    qreal mitte = 90;
    if (vorDuennen >= 0) mitte = 180.0 * (vorDuennen + bisDuenne) / summe;
    // Qt counts pie angles clockwise from the top, so 90 is the right side. With 342 the pie runs
    // from -252 to 108, and its middle of the thin range lands on -252 + 342 = 90. Both ends move
    // together, which keeps the full 360 degrees.
    serie->setPieStartAngle(90 - mitte);
    serie->setPieEndAngle(450 - mitte);
}

// The chart as the list prints it: drawn anew at a size where its texts read well on paper, twice as sharp.
QImage statTorteBild(const QString& titel, const std::array<int, 10>& z) {
    // A scene and chart of its own leave the chart in the window untouched. The scene takes over
    // the chart with addItem and frees it at the end of the function.
    QGraphicsScene szene;
    auto* chart = new QChart;
    chart->setTitle(titel);
    chart->legend()->hide();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    auto* serie = new QPieSeries;
    serie->setPieSize(0.55);
    chart->addSeries(serie);
    szene.addItem(chart);
    const QSizeF groesse(480, 300);
    chart->resize(groesse);
    statTorteFuellen(chart, z);
    // RGB32 has no transparency and a new image holds undefined pixels, hence the white fill
    // before painting.
    QImage img((groesse * 2).toSize(), QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // The 480 x 300 layout is scaled onto 960 x 600 pixels. Doubling only the target keeps the
    // proportion of texts to pie; a chart resized to 960 x 600 would have been laid out with
    // relatively smaller texts.
    szene.render(&p, QRectF(QPointF(0, 0), groesse * 2), QRectF(QPointF(0, 0), groesse));
    return img;
}

} // namespace

// Only builds the widgets. The figures are read on the first showEvent or by a direct call of
// Vorlauf, so until then the data members hold their defaults.
TFrm_a_SPP_Statistik::TFrm_a_SPP_Statistik(core::TDataModule01& dm, QWidget* AOwner) : QDialog(AOwner), dm_(dm) {
    setObjectName(QStringLiteral("Frm_a_SPP_Statistik"));
    setWindowTitle(QStringLiteral("Platz Status-Statistik"));
    // Set as a member so that a caller can replace it after construction. exec() returns when the
    // preview is closed, so liste() is still running while the list is on screen.
    zeigeListe = [this](const report::Report& r) {
        report::PreviewDialog d(report::layout(r), this);
        d.setWindowState(d.windowState() | Qt::WindowMaximized);
        d.setPdfFileName(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("SPP_Bestandsreport.pdf")));
        d.exec();
    };

    PKopf = new QLabel;
    PKopf->setObjectName(QStringLiteral("PKopf"));
    // This heading font is used again below for the titles on the first two tabs.
    QFont kf = PKopf->font();
    kf.setBold(true);
    kf.setPointSizeF(kf.pointSizeF() * 1.3);
    PKopf->setFont(kf);
    BtnEndStat = core::knopf(QStringLiteral("BtnEndStat"), QStringLiteral("&Beenden"));
    BtnListe = core::knopf(QStringLiteral("BtnListe"), QStringLiteral("&Liste"));
    BtnMandant = core::knopf(QStringLiteral("BtnMandant"), QStringLiteral("Mandant"), QStringLiteral("Auswahl des gewünschten Mandanten "));
    auto* kopfZeile = new QHBoxLayout;
    kopfZeile->addWidget(PKopf, 1);
    kopfZeile->addWidget(BtnMandant);
    kopfZeile->addWidget(BtnListe);
    kopfZeile->addWidget(BtnEndStat);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));

    auto* status = new QWidget;
    status->setObjectName(QStringLiteral("TSStatus"));
    Chart_Plaetze_1 = statTorte(QStringLiteral("Chart_Plaetze_1"), QStringLiteral("Status Plätze:"));
    Chart_Objekte_1 = statTorte(QStringLiteral("Chart_Objekte_1"), QStringLiteral("Status Objekte:"));
    SGStatistik = statGitter(QStringLiteral("SGStatistik"), 7);
    // Row 0 is the head, rows 1 to 7 are classes 0 to 6, row 8 stays blank as a gap and row 9
    // holds the totals.
    SGStatistik->setRowCount(10);
    auto* torten = new QHBoxLayout;
    torten->addWidget(Chart_Plaetze_1);
    torten->addWidget(Chart_Objekte_1);
    auto* sl = new QVBoxLayout(status);
    sl->addLayout(torten, 3);
    auto* ueber = new QLabel(QStringLiteral("Platz/Objekt-Status"));
    ueber->setFont(kf);
    sl->addWidget(ueber);
    sl->addWidget(SGStatistik, 2);
    PageControl1->addTab(status, QStringLiteral("Status-Informationen"));

    auto* bestand = new QWidget;
    bestand->setObjectName(QStringLiteral("TSBestand"));
    SGBestandPlaetze = statGitter(QStringLiteral("SGBestandPlaetze"), 2);
    SGBestandObjekte = statGitter(QStringLiteral("SGBestandObjekte"), 4);
    auto* bl = new QVBoxLayout(bestand);
    auto* bu = new QLabel(QStringLiteral("Bestandsdaten Plätze und Objekte"));
    bu->setFont(kf);
    bl->addWidget(bu);
    auto* bg = new QHBoxLayout;
    bg->addWidget(SGBestandPlaetze, 4);
    bg->addWidget(SGBestandObjekte, 6);
    bl->addLayout(bg, 1);
    PageControl1->addTab(bestand, QStringLiteral("Bestands-Informationen"));

    MSand = new QPlainTextEdit;
    MSand->setObjectName(QStringLiteral("MSand"));
    MSand->setReadOnly(true);
    MSand->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    PageControl1->addTab(MSand, QStringLiteral("Sandflächen"));

    auto* anzPrf = new QWidget;
    anzPrf->setObjectName(QStringLiteral("TSAnzPrf"));
    // The index is kept because the currentChanged handler below recognises the tab by it. Hiding
    // a tab does not shift the indexes, so it stays valid either way.
    tabUeberpruefungen_ = PageControl1->addTab(anzPrf, QStringLiteral("Überprüfungen"));
    PageControl1->setTabVisible(tabUeberpruefungen_, dm_.DBName == QLatin1String("VAKO_001") || dm_.GlZugriff == 99);

    PHinweis = new QLabel(QStringLiteral("Die Daten werden ermittelt ..."));
    PHinweis->setObjectName(QStringLiteral("PHinweis"));
    PHinweis->setStyleSheet(QStringLiteral("background:#FFFF80; padding:6px; font-weight:bold"));
    PHinweis->setAlignment(Qt::AlignCenter);
    PHinweis->hide();

    auto* l = new QVBoxLayout(this);
    l->addLayout(kopfZeile);
    l->addWidget(PHinweis);
    l->addWidget(PageControl1, 1);

    // Without a primary screen a size of 1600 x 1000 is assumed, which gives a window of 1440 x
    // 900.
    const QRect s = QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect(0, 0, 1600, 1000);
    resize(int(s.width() * 0.9), int(s.height() * 0.9));
    move(10, 10);
    kopf(QStringLiteral("Platz/Objekt-Status ") + dm_.FName1);

    // exec() then returns 8, and the opener in registerWindow passes that on. Leaving with Esc
    // gives 0 instead.
    connect(BtnEndStat, &QPushButton::clicked, this, [this] { done(8); });
    connect(BtnListe, &QPushButton::clicked, this, [this] { liste(); });
    connect(BtnMandant, &QPushButton::clicked, this, [this] { Mand_Auswahl(); });
    connect(SGBestandObjekte, &QTableWidget::cellDoubleClicked, this, [this](int r, int) { markeUmschalten(r); });
    // Connected after the tabs are added, because adding the first one already emits
    // currentChanged. The tab has no content of its own: choosing it opens the other window and
    // then goes back to the first tab. That switch calls the handler once more, which ends at the
    // index test.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i != tabUeberpruefungen_) return;
        core::WindowRegistry::open(this, dm_, {QStringLiteral("TFrm_PrfUebersicht"), QStringLiteral("Statistik"), {}, {}});
        PageControl1->setCurrentIndex(0);
    });
}

// Adds an opener under the class name. The dialog lives only as long as its exec(), so every
// opening starts with cleared flags and counts anew.
void TFrm_a_SPP_Statistik::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_a_SPP_Statistik"),
                              core::WindowRegistry::ModalOpener([](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
                                  TFrm_a_SPP_Statistik f(dm, parent);
                                  return f.exec();
                              }));
}

void TFrm_a_SPP_Statistik::kopf(const QString& text) { PKopf->setText(text); }

// Show events can come again, for instance after minimising. gezeigt_ lets only the first one
// start the counting, and it is set before the work because Vorlauf itself processes events.
void TFrm_a_SPP_Statistik::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (gezeigt_) return;
    gezeigt_ = true;
    BtnMandant->setVisible(dm_.GlMandSys > 0);
    // With tenants in use and no customer active, the choice comes first. Mand_Auswahl ends in
    // Vorlauf on its own, so going on here would run it a second time.
    if (dm_.GlMandSys > 0 && dm_.GlLfdNr001 == 0) {
        Mand_Auswahl();
        return;
    }
    // Without GlMandSys the customer number in the data module is ignored and 0 is used.
    i_lfdnr001 = dm_.GlMandSys > 0 ? dm_.GlLfdNr001 : 0;
    if (i_lfdnr001 > 0) {
        QString t = QStringLiteral("Platz/Objekt-Status: ") + dm_.GlKName1 + QLatin1Char(' ') + dm_.GlKName2;
        if (!dm_.GlKPLZ.isEmpty() || !dm_.GlKOrt.isEmpty()) t += QStringLiteral(", ") + dm_.GlKPLZ + QLatin1Char(' ') + dm_.GlKOrt;
        kopf(t);
    }
    Vorlauf();
}

// The choice is also handed to the data module by setActiveCustomer, so it reaches beyond this
// window. Leaving the selection without a customer is a choice too: it switches to all customers
// and recounts.
void TFrm_a_SPP_Statistik::Mand_Auswahl() {
    if (dm_.GlMandSys < 1) return;
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('K'), QLatin1Char('U'), false, QString());
    if (e.Erg_LfdNr == 0) {
        // nothing chosen: every customer of the tenant, and no customer active (all its fields together)
        i_lfdnr001 = 0;
        core::setActiveCustomer(dm_, core::KundIdentErg{}, QString());
        kopf(QStringLiteral("Platz/Objekt-Status ") + dm_.FName1);
    } else {
        core::setActiveCustomer(dm_, e, e.Erg_DLDBNr);
        i_lfdnr001 = e.Erg_LfdNr;
        QString t = QStringLiteral("Platz/Objekt-Status: ") + e.Erg_Name1 + QLatin1Char(' ') + e.Erg_name2;
        if (!e.erg_plz.isEmpty() || !e.erg_ort.isEmpty()) t += QStringLiteral(", ") + e.erg_plz + QLatin1Char(' ') + e.erg_ort;
        kopf(t);
    }
    // Both flags have to fall, or statFk and statBestand would return at once and leave the
    // previous customer's figures under the new heading.
    b_sel_s = b_sel_b = false;
    Vorlauf();
}

// Can be called repeatedly, since finished parts are skipped. After a DbError the flag of the
// failed part is still false, so the next call tries that part again and keeps the one that
// succeeded.
void TFrm_a_SPP_Statistik::Vorlauf() {
    PHinweis->show();
    PHinweis->raise();
    // The queries block the event loop, so the hint has to be painted now. User input is held back
    // so that no click can start a second run from in here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // Keep this order: fuelleBestand prints the totals that statFk puts into zahlen.
        statFk();
        statBestand();
    } catch (const db::DbError& e) {
        // Override cursors are stacked, so each path needs exactly one restore. It comes before
        // the message, which waits for the user.
        QApplication::restoreOverrideCursor();
        PHinweis->hide();
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\nDie Statistik konnte nicht ermittelt werden.\r\n") + e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    PHinweis->hide();
}

// The flag is set last, so an exception from the query leaves the part marked as not computed.
void TFrm_a_SPP_Statistik::statFk() {
    if (b_sel_s) return;
    zahlen = klassenZahlen(dm_.db(), statKontext(dm_, i_lfdnr001));
    fuelleTorte(Chart_Plaetze_1, zahlen.platz);
    fuelleTorte(Chart_Objekte_1, zahlen.objekt);
    fuelleTabelle();
    b_sel_s = true;
}

void TFrm_a_SPP_Statistik::fuelleTorte(QChartView* v, const std::array<int, 10>& z) { statTorteFuellen(v->chart(), z); }

void TFrm_a_SPP_Statistik::fuelleTabelle() {
    QTableWidget* g = SGStatistik;
    g->clearContents();
    const QStringList koepfe{QStringLiteral("FK"), QStringLiteral("Bewertung"), QStringLiteral("Reaktion"), QStringLiteral("Plätze"),
                             QStringLiteral("%-Anteil"), QStringLiteral("Objekte"), QStringLiteral("%Anteil")};
    // Column widths are multiples of the font's pixel size: at 16 pixels the 13 for the second
    // column gives 208.
    const int fw = QFontInfo(g->font()).pixelSize();
    const int breiten[] = {5, 13, 10, 6, 10, 6, 10};
    for (int c = 0; c < 7; ++c) {
        statZelle(g, 0, c, koepfe.at(c), {}, true);
        g->setColumnWidth(c, fw * breiten[c]);
    }
    for (int fk = 0; fk <= 6; ++fk) {
        const int r = fk + 1;
        statZelle(g, r, 0, QString::number(fk), statistikFarbe(fk));
        statZelle(g, r, 1, statBewertung(fk));
        statZelle(g, r, 2, statReaktion(fk));
        statZelle(g, r, 3, fuenf(zahlen.platz[fk]));
        // Index 9 is the total, so the share is the class count against all playgrounds, and
        // further down against all objects.
        statZelle(g, r, 4, rechtsBuendig(anteilText(zahlen.platz[fk], zahlen.platz[9]), 5) + QStringLiteral(" %"));
        statZelle(g, r, 5, fuenf(zahlen.objekt[fk]));
        statZelle(g, r, 6, rechtsBuendig(anteilText(zahlen.objekt[fk], zahlen.objekt[9]), 5) + QStringLiteral(" %"));
    }
    statZelle(g, 9, 1, QStringLiteral("Gesamt-Anzahl"));
    statZelle(g, 9, 3, fuenf(zahlen.platz[9]));
    statZelle(g, 9, 4, QStringLiteral("Plätze"));
    statZelle(g, 9, 5, fuenf(zahlen.objekt[9]));
    statZelle(g, 9, 6, QStringLiteral("Objekte"));
    // Runs after all cells are written, because the alignment belongs to the items. Row 8 has
    // none, hence the null test.
    for (int r = 1; r < 10; ++r)
        for (int c : {3, 4, 5, 6})
            if (auto* i = g->item(r, c)) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

// Inventory and sand figures are read with the same context, so both belong to the same customer.
void TFrm_a_SPP_Statistik::statBestand() {
    if (b_sel_b) return;
    const StatKontext k = statKontext(dm_, i_lfdnr001);
    bestandDaten = bestand(dm_.db(), k);
    fuelleBestand();
    sand = sandZahlen(dm_.db(), k);
    MSand->setPlainText(sandZeilen(sand).join(QLatin1Char('\n')));
    // Set before the message: unreadable sand entries are reported and left out of the sums, but
    // they do not make the run a failed one.
    b_sel_b = true;
    if (!sand.fehlerhaft.isEmpty())
        platform::MessageService::error(kSandFehler + QStringLiteral("\r\n\r\nNicht als Fläche lesbar (nicht mitgezählt): ") +
                                        sand.fehlerhaft.join(QStringLiteral(", ")));
}

// Setting the row count to 0 first throws away the old rows with their items. Row 0 is the head
// and row 1 a gap. Row 2 with the total and the data rows from 3 on appear only if there is an
// inventory.
void TFrm_a_SPP_Statistik::fuelleBestand() {
    const int fw = QFontInfo(font()).pixelSize();
    QTableWidget* p = SGBestandPlaetze;
    p->setRowCount(0);
    p->setRowCount(2);
    statZelle(p, 0, 0, QStringLiteral("Platz-Namen"), {}, true);
    statZelle(p, 0, 1, QStringLiteral("Anzahlen"), {}, true);
    p->setColumnWidth(0, fw * 20);
    p->setColumnWidth(1, fw * 18);
    if (!bestandDaten.plaetze.isEmpty()) {
        p->setRowCount(3);
        statZelle(p, 2, 0, QStringLiteral("> PLÄTZE:  <"));
        // The total comes from zahlen and is not the sum of the rows below.
        statZelle(p, 2, 1, QStringLiteral("> Plätze  gesamt: ") + fuenf(zahlen.platz[9]));
        for (const BestandZeile& z : bestandDaten.plaetze) {
            const int r = p->rowCount();
            p->insertRow(r);
            statZelle(p, r, 0, z.name);
            statZelle(p, r, 1, QString::number(z.anzahl));
        }
    }
    QTableWidget* o = SGBestandObjekte;
    o->setRowCount(0);
    o->setRowCount(2);
    const QStringList ko{QStringLiteral("J/N"), QStringLiteral("Objekt-Namen"), QStringLiteral("Anzahlen"), QStringLiteral("Id")};
    const int ob[] = {5, 30, 18, 6};
    for (int c = 0; c < 4; ++c) {
        statZelle(o, 0, c, ko.at(c), {}, true);
        o->setColumnWidth(c, fw * ob[c]);
    }
    if (!bestandDaten.objekte.isEmpty()) {
        o->setRowCount(3);
        statZelle(o, 2, 1, QStringLiteral("> OBJEKTE: <"));
        statZelle(o, 2, 2, QStringLiteral("> Objekte gesamt: ") + fuenf(zahlen.objekt[9]));
        for (const BestandZeile& z : bestandDaten.objekte) {
            const int r = o->rowCount();
            o->insertRow(r);
            statZelle(o, r, 0, z.marke);
            statZelle(o, r, 1, z.name);
            statZelle(o, r, 2, QString::number(z.anzahl));
            statZelle(o, r, 3, QString());
        }
    }
}

// Works on a double click in any column. The class name in column 1 is the key for saving, so that
// cell must hold the unchanged name.
void TFrm_a_SPP_Statistik::markeUmschalten(int zeile) {
    // only class rows carry a mark; the head and section rows name no class
    if (zeile < 3 || zeile >= SGBestandObjekte->rowCount()) return;
    QTableWidgetItem* m = SGBestandObjekte->item(zeile, 0);
    const QString klasse = SGBestandObjekte->item(zeile, 1) ? SGBestandObjekte->item(zeile, 1)->text() : QString();
    if (!m || klasse.isEmpty()) return;
    // Whatever is not the tick counts as unmarked, so an empty cell and NEIN both turn into the
    // tick.
    const bool neu = m->text() != QStringLiteral("√");
    QString fehler;
    // The database goes first: if saving fails, the cell and bestandDaten keep the old mark.
    if (!setzeListenMarke(dm_.db(), statKontext(dm_, i_lfdnr001), klasse, neu, &fehler)) {
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\nDie Listen-Markierung konnte nicht gespeichert werden.\r\n") + fehler);
        return;
    }
    m->setText(neu ? QStringLiteral("√") : QStringLiteral("NEIN"));
    // listenDaten copies bestandDaten, so without this step the list would be handed the old mark
    // until the next count.
    for (BestandZeile& z : bestandDaten.objekte)
        if (z.name == klasse) z.marke = m->text();
}

// Counts nothing itself, it copies what the last Vorlauf left in the members. Only the two
// pictures are drawn anew, from the same numbers as the charts in the window.
StatistikDaten TFrm_a_SPP_Statistik::listenDaten() const {
    StatistikDaten d;
    d.firma = dm_.FName1;
    // One time stamp serves both the field and the text in titel3, so the two cannot differ.
    d.erstellt = QDateTime::currentDateTime();
    d.titel3 = standText(d.erstellt);
    d.titel4 = QStringLiteral("Mandantennummer: ") + dm_.GlMandant + QLatin1Char('/') + QString::number(dm_.GlLfdNr001);
    d.logo = dm_.logoFile();
    d.zahlen = zahlen;
    d.bestand = bestandDaten;
    d.sand = sand;
    d.tortePlaetze = statTorteBild(QStringLiteral("Status Plätze:"), zahlen.platz);
    d.torteObjekte = statTorteBild(QStringLiteral("Status Objekte:"), zahlen.objekt);
    return d;
}

void TFrm_a_SPP_Statistik::liste() {
    if (dm_.GlZugriff <= 8) {
        platform::MessageService::information(kListeNochNicht);
        return;
    }
    try {
        // Reading the texts for the list can still throw although the figures are there, so
        // building and showing stand in one try block. The context uses the same customer number
        // as the counts.
        report::Report r = statistikListe(dm_.db(), statKontext(dm_, i_lfdnr001), listenDaten());
        r.setTitle(QStringLiteral("SPP-Statistik"));
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        zeigeListe(r);
    } catch (const db::DbError& e) {
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\nDie Liste konnte nicht erstellt werden.\r\n") + e.message());
    }
}

} // namespace reports
