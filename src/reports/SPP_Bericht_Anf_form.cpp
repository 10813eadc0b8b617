/*
 * Runs the modal dialog in which a user chooses a list kind, an order, a period and filters, looks
 * over the matching playgrounds and prepares them for output. showEvent() calls einrichten(),
 * which settles the customer and fills k_; after that artGewaehlt() arranges the panels and
 * ladeLinks() fills the left list. A row chosen there goes through platzGeklickt(), often on to
 * berichtsDaten(), and ladeRechts() fills the right tree from Qry_Liste1. The care list takes its
 * own path through klassenWaehlen() and klassenObjekteLaden(). The widgets themselves hold much of
 * the state: auswahl() collects it for the query builders, and the text of PAuftragNr decides
 * whether an order is set.
 */
#include "reports/SPP_Bericht_Anf_form.h"

#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Fehlerklassen.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/KundIdentErg.h"
#include "core/Lesefehler.h"
#include "core/WindowRegistry.h"
#include "core/a_ZFkt_SPP_Auftrag.h"
#include "core/a_ZFkt_SPP_Pruefart.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "platform/DateText.h"
#include "reports/SPP_Bericht_Ablage.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace reports {

namespace {

// Passed to core::APZTabelle with 1 in the constructor and with 0 in done(); both calls have to
// carry the same text to refer to the same function.
const QString kFunktion = QStringLiteral("Listen-Anforderung");
const QString kKeinAuftrag =
    QStringLiteral("Hinweis:\r\n\r\nSie haben keinen zu bearbeitenden Auftrag identifiziert.\r\nDie Verarbeitung wird abgebrochen.");
const QString kKundeAbgebrochen = QStringLiteral("Kunden-Identifikation abgebrochen");
const QString kAlleHinweis = QStringLiteral(
    "Hinwese:\r\n\r\nBei der Einstellung ALLE Listen ausgeben,\r\nwerden die Ausgaben sofort gedruckt und nicht am Bildschirm dargestellt");
const QString kQualitaetHinweis =
    QStringLiteral("Hinweis:\r\n\r\nBei der Einstellung \"hohe Bildqualität\",\r\nerhalten Sie sehr große PDF-Dateien");
const QString kAbbruchFrage = QStringLiteral("DRUCK-Steuerung:\r\n\r\nWollen Sie den laufenden DRUCK-Vorgang ABBRECHEN?");

QString datumText(const QDate& d) { return platform::dateText(d); }

// The traffic light of a class as a small round icon; a removed object (9) is crossed out.
QIcon ampelIcon(int klasse) {
    // The cache is keyed by traffic light, not by class, so classes that share a light share one
    // icon. Class 9 takes key -1 because its cross must not end up on the plain icon of whatever
    // light core::ampel(9) yields. QPixmap belongs to the GUI thread, and so does this cache.
    static QHash<int, QIcon> cache;
    const core::Ampel a = core::ampel(klasse);
    const int key = klasse == 9 ? -1 : int(a);
    if (!cache.contains(key)) {
        QPixmap p(12, 12);
        p.fill(Qt::transparent);
        QPainter g(&p);
        g.setRenderHint(QPainter::Antialiasing);
        g.setBrush(a == core::Ampel::Neutral ? QColor(0xc8, 0xc8, 0xc8) : core::ampelFarbe(a));
        g.setPen(Qt::darkGray);
        g.drawEllipse(1, 1, 10, 10);
        if (klasse == 9) {
            g.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
            g.drawLine(3, 3, 9, 9);
            g.drawLine(9, 3, 3, 9);
        }
        cache.insert(key, QIcon(p));
    }
    return cache.value(key);
}

// "a;b;c" of a row as the tree shows it: the fields joined by blanks, dates as "dd.mm.yyyy".
QString anzeigeText(const db::Row& r, const QString& felder) {
    QStringList teile;
    for (const QString& f : felder.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QVariant v = r.value(f);
        const QDate d = db::dateOf(v);
        // A date can arrive as a real date type or as text. Text counts as a date when it has at
        // least 10 characters, a '-' at position 4 and db::dateOf can read it: "2024-03-05"
        // becomes "05.03.2024", while a plain number such as "2024" stays as it is.
        QString t = (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime ||
                     (v.typeId() == QMetaType::QString && d.isValid() && v.toString().size() >= 10 && v.toString().at(4) == QLatin1Char('-')))
                        ? datumText(d)
                        : r.str(f).trimmed();
        // Empty fields are left out before joining, so "a;b;c" with an empty b gives two parts and
        // one gap, not two gaps.
        if (!t.isEmpty()) teile << t;
    }
    return teile.join(QStringLiteral("  "));
}

} // namespace

// Takes the caller's presets but loads no list; that waits for showEvent(). Blank dates become 1
// January of the current year and today. The unnamed int is accepted for the callers' sake and has
// no effect here.
TFrm_SPP_BerichtAnford::TFrm_SPP_BerichtAnford(core::TDataModule01& dm, QChar u_liart, int u_SPPNr, const QString& u_atrnrs,
                                               const QString& u_datvon, const QString& u_datbis, int, QWidget* AOwner)
    : QDialog(AOwner), akt_spp(u_SPPNr), dm_(dm), ueb_liart(u_liart), ueb_spp(u_SPPNr), ueb_atrnrs(u_atrnrs),
      ueb_datvon(u_datvon), ueb_datbis(u_datbis) {
    setObjectName(QStringLiteral("TFrm_SPP_BerichtAnford"));
    setWindowTitle(QStringLiteral("VAKO   Listen - Anforderung"));
    if (ueb_datvon.trimmed().isEmpty()) ueb_datvon = datumText(QDate(QDate::currentDate().year(), 1, 1));
    if (ueb_datbis.trimmed().isEmpty()) ueb_datbis = datumText(QDate::currentDate());
    buildUi();
    verbinde();
    RBAtrInhalt->setVisible(true);
    RBAtrInhalt->setEnabled(true);
    if (dm_.GlZugriff < 99) {
        RBErgLi->setEnabled(false);
        RBErgLi->hide();
    }
    // The counterpart with 0 is in done(), through which both accepting and rejecting a QDialog
    // pass.
    core::APZTabelle(dm_, 1, kFunktion);
    dm_.GlChildLi.clear();
    // The starting kind matters in einrichten(): with 'M' the first set-up does not open the order
    // picker by itself, which it would do for 'E', 'P' or 'S'.
    h_Liart = QLatin1Char('M');
}

TFrm_SPP_BerichtAnford::~TFrm_SPP_BerichtAnford() = default;

void TFrm_SPP_BerichtAnford::registerWindow() {
    // The arguments are positional: kind, playground number, order number, from, to, and the
    // unused int. A missing entry turns into 0 or an empty text, because QList::value() then
    // returns an invalid QVariant. An empty kind is passed as a blank, which einrichten() takes as
    // "no kind preset".
    core::WindowRegistry::add(QStringLiteral("TFrm_SPP_BerichtAnford"),
                              core::WindowRegistry::ModalOpener([](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
                                  const QString art = a.value(0).toString();
                                  TFrm_SPP_BerichtAnford f(dm, art.isEmpty() ? QLatin1Char(' ') : art.at(0), a.value(1).toInt(),
                                                           a.value(2).toString(), a.value(3).toString(), a.value(4).toString(),
                                                           a.value(5).toInt(), parent);
                                  return f.exec();
                              }));
}

// ---- layout ----

TFrm_SPP_BerichtAnford::Gruppe TFrm_SPP_BerichtAnford::gruppe(const QString& name, const QString& titel, const QStringList& eintraege,
                                                             int spalten) {
    // The id of each button is its position in eintraege, and the handlers and setzeWahl() work
    // with that number. Reordering the texts therefore changes what a choice means. The grid fills
    // row by row: with 3 columns, entry 4 lands in row 1, column 1.
    Gruppe g;
    g.box = new QGroupBox(titel);
    g.box->setObjectName(name);
    g.knoepfe = new QButtonGroup(g.box);
    auto* l = new QGridLayout(g.box);
    l->setContentsMargins(6, 2, 6, 2);
    l->setVerticalSpacing(0);
    for (int i = 0; i < eintraege.size(); ++i) {
        auto* b = new QRadioButton(eintraege.at(i));
        b->setObjectName(name + QString::number(i));
        g.knoepfe->addButton(b, i);
        l->addWidget(b, i / spalten, i % spalten);
    }
    return g;
}

// Gives -1 while no button of the group is checked; auswahl() turns that into 0.
int TFrm_SPP_BerichtAnford::wahl(const Gruppe& g) { return g.knoepfe->checkedId(); }

// Checking a button that is already checked emits nothing, so the handler runs on a real change
// and not on each call. An id without a button is ignored. Callers that want no reaction at all
// block the signals of the group first.
void TFrm_SPP_BerichtAnford::setzeWahl(const Gruppe& g, int i) {
    if (auto* b = g.knoepfe->button(i)) b->setChecked(true);   // a change runs the group's handler
}

// Creates the widgets and the grid model without connecting anything. verbinde() must come
// afterwards, since it dereferences the pointers set here and in baueRechts().
void TFrm_SPP_BerichtAnford::buildUi() {
    auto* main = new QVBoxLayout(this);
    // top bar
    auto* oben = new QHBoxLayout;
    BtnBeenden = core::knopf(QStringLiteral("BtnBeenden"), QStringLiteral("&Beenden"));
    BtnAbbruch = core::knopf(QStringLiteral("BtnAbbruch"), QStringLiteral("Druck ABBRECHEN"), QStringLiteral("laufenden Druck abbrechen"));
    RG_Drucker = gruppe(QStringLiteral("RG_Drucker"), QStringLiteral("Druckausgabe"),
                        {QStringLiteral("Drucker +  PDF"), QStringLiteral("nur PDF ausg."), QStringLiteral("Vorschau")}, 3);
    BtnDruck = core::knopf(QStringLiteral("BtnDruck"), QStringLiteral("&Drucken"), QStringLiteral("Bericht/e ausgeben"));
    lblAnzSPPText = core::label(QStringLiteral("Plätze:"), QStringLiteral("lblAnzSPPText"));
    lblAnzSPP = core::label(QString(), QStringLiteral("lblAnzSPP"));
    lblanzObj = core::label(QString(), QStringLiteral("lblanzObj"));
    for (QLabel* l : {lblAnzSPP, lblanzObj}) l->setMinimumWidth(50);
    oben->addWidget(BtnBeenden);
    oben->addWidget(BtnAbbruch);
    oben->addWidget(RG_Drucker.box);
    oben->addWidget(BtnDruck);
    oben->addStretch();
    oben->addWidget(lblAnzSPPText);
    oben->addWidget(lblAnzSPP);
    oben->addWidget(core::label(QStringLiteral("Befunde:")));
    oben->addWidget(lblanzObj);
    main->addLayout(oben);

    // customer line
    auto* kz = new QHBoxLayout;
    PKunde = core::label(QString(), QStringLiteral("PKunde"));
    PKunde->setToolTip(QStringLiteral("derzeit aktiver Kunde"));
    PKunde->setStyleSheet(QStringLiteral("QLabel { background: #fffbe6; border: 1px solid #c8c0a0; padding: 3px; font-weight: bold; }"));
    PKIdent = core::knopf(QStringLiteral("PKIdent"), QStringLiteral("..."), QStringLiteral("Kunde und Auswahl neu einrichten"));
    kz->addWidget(PKunde, 1);
    kz->addWidget(PKIdent);
    main->addLayout(kz);

    auto* mitte = new QHBoxLayout;
    // left: the two trees with their labels, or the class tree of the care list
    PLinks = new QFrame;
    PLinks->setObjectName(QStringLiteral("PLinks"));
    auto* links = new QVBoxLayout(PLinks);
    links->setContentsMargins(0, 0, 0, 0);
    auto* split = new QSplitter(Qt::Horizontal);
    PBaeume = split;
    dxDBTreeView2 = new QTreeView;
    dxDBTreeView2->setObjectName(QStringLiteral("dxDBTreeView2"));
    dxDBTreeView2->setRootIsDecorated(false);
    dxDBTreeView2->setUniformRowHeights(true);
    dxDBTreeView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBTreeView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    Qry_SPP = new core::GridModel(dm_.db(), this);
    Qry_SPP->setChunkSize(200);
    // The model has to be set before verbinde() runs: setModel() gives the view a new selection
    // model, and the handler for moving with the keys is connected to exactly that object.
    dxDBTreeView2->setModel(Qry_SPP);
    split->addWidget(dxDBTreeView2);
    auto* rechtsBaum = new QWidget;
    auto* rb = new QVBoxLayout(rechtsBaum);
    rb->setContentsMargins(0, 0, 0, 0);
    PLabels = new QFrame;
    PLabels->setObjectName(QStringLiteral("PLabels"));
    auto* lg = new QGridLayout(PLabels);
    lg->setContentsMargins(4, 2, 4, 2);
    Lbl_SPP = core::label(QString(), QStringLiteral("Lbl_SPP"));
    Lbl_SPP->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Lbl_SPP_Ort = core::label(QString(), QStringLiteral("Lbl_SPP_Ort"));
    lbl_ObjId = core::label(QString(), QStringLiteral("lbl_ObjId"));
    Lbl_SPP_Nr = core::label(QString(), QStringLiteral("Lbl_SPP_Nr"));
    Lbl_PrfArt = core::label(QString(), QStringLiteral("Lbl_PrfArt"));
    lbl_maname = core::label(QString(), QStringLiteral("lbl_maname"));
    lbl_prfdatum = core::label(QString(), QStringLiteral("lbl_prfdatum"));
    lg->addWidget(Lbl_SPP, 0, 0, 1, 2);
    lg->addWidget(Lbl_SPP_Nr, 0, 2);
    lg->addWidget(Lbl_SPP_Ort, 1, 0);
    lg->addWidget(lbl_ObjId, 1, 1, 1, 2);
    lg->addWidget(Lbl_PrfArt, 2, 0);
    lg->addWidget(lbl_maname, 2, 1);
    lg->addWidget(lbl_prfdatum, 2, 2);
    lg->setColumnStretch(0, 3);
    lg->setColumnStretch(1, 2);
    lg->setColumnStretch(2, 1);
    rb->addWidget(PLabels);
    dxDBTreeView1 = new QTreeWidget;
    dxDBTreeView1->setObjectName(QStringLiteral("dxDBTreeView1"));
    dxDBTreeView1->setHeaderHidden(true);
    rb->addWidget(dxDBTreeView1, 1);
    PHinweis = core::label(QString(), QStringLiteral("PHinweis"));
    PHinweis->setStyleSheet(QStringLiteral("QLabel { background: #ffe9a8; padding: 4px; font-weight: bold; }"));
    rb->addWidget(PHinweis);
    split->addWidget(rechtsBaum);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    links->addWidget(split, 1);
    // care list
    PTitelTreeView = core::label(QString(), QStringLiteral("PTitelTreeView"));
    PTitelTreeView->setStyleSheet(QStringLiteral("QLabel { background: #dfe8f0; padding: 3px; font-weight: bold; }"));
    BtnExp = core::knopf(QStringLiteral("BtnExp"), QStringLiteral("+/-"), QStringLiteral("alle auf- oder zuklappen"));
    auto* titel = new QHBoxLayout;
    titel->addWidget(PTitelTreeView, 1);
    titel->addWidget(BtnExp);
    links->addLayout(titel);
    // Shares the left column with the splitter above. normalesLayout() shows one of the two sets
    // and hides the other, so both can stay in the same layout.
    OTreeView1 = new QTreeWidget;
    OTreeView1->setObjectName(QStringLiteral("OTreeView1"));
    OTreeView1->setHeaderHidden(true);
    links->addWidget(OTreeView1, 1);
    mitte->addWidget(PLinks, 3);
    mitte->addWidget(baueRechts(), 1);
    main->addLayout(mitte, 1);
    resize(1280, 760);
}

// Returns the column without a parent; buildUi() adds it to its layout, which gives it one and
// with it an owner.
QWidget* TFrm_SPP_BerichtAnford::baueRechts() {
    auto* rechts = new QWidget;
    auto* r = new QVBoxLayout(rechts);
    r->setContentsMargins(0, 0, 0, 0);
    PListenArt = new QFrame;
    PListenArt->setObjectName(QStringLiteral("PListenArt"));
    auto* la = new QGridLayout(PListenArt);
    la->setContentsMargins(2, 2, 2, 2);
    la->addWidget(core::label(QStringLiteral("gewünschte Liste:")), 0, 0, 1, 2);
    auto rb = [](const char* name, const char* text) {
        auto* b = new QRadioButton(QString::fromUtf8(text));
        b->setObjectName(QString::fromLatin1(name));
        // Exclusive among buttons with the same parent, so all eight have to stay in PListenArt.
        // There is no QButtonGroup behind them, which is why the other methods ask each button
        // with isChecked().
        b->setAutoExclusive(true);
        return b;
    };
    RBPruefLi = rb("RBPruefLi", "Pruef-Liste");
    RBErgLi = rb("RBErgLi", "Prüf-Bericht");
    RBObjListe = rb("RBObjListe", "Inventar-Liste");
    RBMaengel = rb("RBMaengel", "Mängel-Liste");
    RBBMLi = rb("RBBMLi", "Bürger-Meldungen");
    RBPflegeLi = rb("RBPflegeLi", "Pflege-Liste");
    RBSonderLi = rb("RBSonderLi", "Sonder-Atr-Liste");
    RBAtrInhalt = rb("RBAtrInhalt", "Plätze im Auftrag");
    const QList<QRadioButton*> arten = {RBPruefLi, RBErgLi, RBObjListe, RBMaengel, RBBMLi, RBPflegeLi, RBSonderLi, RBAtrInhalt};
    // Row 0 belongs to the caption. RBPflegeLi at i = 5 lands in row 1 + 5 / 2 = 3, column 1.
    for (int i = 0; i < arten.size(); ++i) la->addWidget(arten.at(i), 1 + i / 2, i % 2);
    r->addWidget(PListenArt);

    PAuftrag = new QFrame;
    PAuftrag->setObjectName(QStringLiteral("PAuftrag"));
    PAuftrag->setFrameShape(QFrame::StyledPanel);
    auto* pa = new QGridLayout(PAuftrag);
    pa->setContentsMargins(4, 2, 4, 2);
    PAuftragNr = core::label(QString(), QStringLiteral("PAuftragNr"));
    PAuftragNr->setStyleSheet(QStringLiteral("font-weight: bold; color: #1a4d8f;"));
    Btn_AtrSuch = core::knopf(QStringLiteral("Btn_AtrSuch"), QStringLiteral("Auftrag..."), QStringLiteral("Auftrag für Berichterstellung auswählen"));
    lblatrmanr = core::label(QString(), QStringLiteral("lblatrmanr"));
    BtnOhneAtr = core::knopf(QStringLiteral("BtnOhneAtr"), QStringLiteral("Auftragsbezug entfernen"));
    pa->addWidget(core::label(QStringLiteral("Ausgabe für Auftrag:")), 0, 0);
    pa->addWidget(PAuftragNr, 0, 1);
    pa->addWidget(Btn_AtrSuch, 0, 2);
    pa->addWidget(lblatrmanr, 1, 0);
    pa->addWidget(BtnOhneAtr, 1, 1, 1, 2);
    r->addWidget(PAuftrag);

    RGBerichtStatus = gruppe(QStringLiteral("RGBerichtStatus"), QStringLiteral("Bericht-Status"),
                             {QStringLiteral(" ungedruckt"), QStringLiteral(" bereits gedruckt"), QStringLiteral(" ALLE")}, 3);
    r->addWidget(RGBerichtStatus.box);
    CBAlle = core::box(QStringLiteral("CBAlle"), QStringLiteral("Liste für ALLE selektierten Plätze ausgeben"));
    r->addWidget(CBAlle);

    PDatum = new QFrame;
    PDatum->setObjectName(QStringLiteral("PDatum"));
    auto* pd = new QHBoxLayout(PDatum);
    pd->setContentsMargins(0, 0, 0, 0);
    DTP_Von = new core::DatumFeld(QStringLiteral("DTP_Von"));
    DTP_Bis = new core::DatumFeld(QStringLiteral("DTP_Bis"));
    DTP_Von->setPflicht(true);
    DTP_Bis->setPflicht(true);
    pd->addWidget(core::label(QStringLiteral("von")));
    pd->addWidget(DTP_Von);
    pd->addWidget(core::label(QStringLiteral("bis   (einschliesslich)")));
    pd->addWidget(DTP_Bis);
    r->addWidget(PDatum);

    // The positions are the case numbers in zeitraumGewaehlt(): 0 is today and 4 the whole
    // history. einrichten() and artGewaehlt() preset 3 and 2 by number.
    RGPrfDatum = gruppe(QStringLiteral("RGPrfDatum"), QStringLiteral("Ausgabe-Zeitraum"),
                        {QStringLiteral("Heute"), QStringLiteral("Woche"), QStringLiteral("Monat "), QStringLiteral("Jahr "),
                         QStringLiteral("gesamte Historie")},
                        3);
    r->addWidget(RGPrfDatum.box);
    // The position goes to klassenBereich(), which turns it into the lower and upper class;
    // position 5 is the preset for the defect list.
    RGFehlerklasse = gruppe(QStringLiteral("RGFehlerklasse"), QStringLiteral("Fehlerklassen"),
                            {QStringLiteral("ALLE"), QStringLiteral("Fehlerfreie (1)"), QStringLiteral("Pflegemängel (2)"),
                             QStringLiteral("Leichte Mängel (3,4)"), QStringLiteral("Schwere Mängel (5,6)"), QStringLiteral("Mängel (3-6)")},
                            2);
    r->addWidget(RGFehlerklasse.box);
    RGSort = gruppe(QStringLiteral("RGSort"), QStringLiteral("Sortierung "),
                    {QStringLiteral("Name"), QStringLiteral("Prüfdatum, Name"), QStringLiteral("Prüfdatum, IdenNr"), QStringLiteral("Ident-Nr"),
                     QStringLiteral("Ortsteil, Name")},
                    2);
    r->addWidget(RGSort.box);
    CBHighQuality = core::box(QStringLiteral("CBHighQuality"), QStringLiteral("Hohe Bildqualität ausgeben"));
    r->addWidget(CBHighQuality);

    PKlasse = new QFrame;
    PKlasse->setObjectName(QStringLiteral("PKlasse"));
    auto* pk = new QVBoxLayout(PKlasse);
    pk->setContentsMargins(0, 0, 0, 0);
    auto* kz = new QHBoxLayout;
    kz->addWidget(core::label(QStringLiteral(" Objektklasse:")));
    BtnObjektsuche = core::knopf(QStringLiteral("BtnObjektsuche"), QStringLiteral("Suchen..."),
                                 QStringLiteral("zu bearbeitende Objektklasse suchen"));
    kz->addWidget(BtnObjektsuche);
    pk->addLayout(kz);
    // Column 0 holds the text, column 1 the number that klassenObjekteLaden() reads back. The
    // table is the store of the chosen classes; there is no second list of them.
    SGOKlassen = new QTableWidget(0, 2);
    SGOKlassen->setObjectName(QStringLiteral("SGOKlassen"));
    SGOKlassen->setHorizontalHeaderLabels({QStringLiteral("Objektklasse"), QStringLiteral("OId")});
    SGOKlassen->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    SGOKlassen->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    SGOKlassen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SGOKlassen->verticalHeader()->hide();
    pk->addWidget(SGOKlassen, 1);
    r->addWidget(PKlasse, 1);
    // Takes up the free height while PKlasse is hidden, so that the controls above stay together
    // at the top.
    r->addStretch();
    return rechts;
}

void TFrm_SPP_BerichtAnford::verbinde() {
    connect(BtnBeenden, &QPushButton::clicked, this, &QDialog::reject);
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { abbrechen(); });
    connect(BtnDruck, &QPushButton::clicked, this, [this] { drucken(); });
    connect(PKIdent, &QPushButton::clicked, this, [this] {
        // Without GlMandSys there is no customer to choose, in step with kundeWaehlen(), and
        // showEvent() hides the button in that case.
        if (dm_.GlMandSys <= 0) return;
        if (dm_.GlLfdNr001 < 1) PKunde->setText(QStringLiteral("noch kein aktiver Kunde "));
        else kundenZeile();
        // without a customer the set-up asks for one
        if (!einrichten()) reject();
    });
    connect(Btn_AtrSuch, &QPushButton::clicked, this, [this] { auftragWaehlen(); });
    connect(BtnOhneAtr, &QPushButton::clicked, this, [this] { ohneAuftrag(); });
    const QList<std::pair<QRadioButton*, char>> arten = {{RBPruefLi, 'P'}, {RBErgLi, 'E'},    {RBObjListe, 'O'}, {RBMaengel, 'M'},
                                                         {RBBMLi, 'B'},    {RBPflegeLi, 'X'}, {RBSonderLi, 'S'}, {RBAtrInhalt, 'I'}};
    for (const auto& [b, art] : arten) {
        const QChar a = QLatin1Char(art);
        // a click loads; a button the program checks only arranges the panels
        connect(b, &QRadioButton::clicked, this, [this, a] { artGewaehlt(a, true); });
    }
    // idToggled fires twice per change, once for the button going off and once for the one going
    // on. The handlers here act on the second, otherwise each choice would load its list twice.
    // Yellow marks id 0, the setting that also goes to the printer.
    connect(RG_Drucker.knoepfe, &QButtonGroup::idToggled, this, [this](int id, bool an) {
        if (an) RG_Drucker.box->setStyleSheet(id == 0 ? QStringLiteral("QGroupBox { background: yellow; }") : QStringLiteral("QGroupBox { background: #ffffe1; }"));
    });
    connect(RGPrfDatum.knoepfe, &QButtonGroup::idToggled, this, [this](int, bool an) { if (an) zeitraumGewaehlt(); });
    connect(RGFehlerklasse.knoepfe, &QButtonGroup::idToggled, this, [this](int, bool an) { if (an) klassenGewaehlt(); });
    connect(RGBerichtStatus.knoepfe, &QButtonGroup::idToggled, this, [this](int, bool an) { if (an) statusGewaehlt(); });
    connect(RGSort.knoepfe, &QButtonGroup::idToggled, this, [this](int, bool an) { if (an) sortGewaehlt(); });
    connect(DTP_Von, &core::DatumFeld::datumGeaendert, this, [this] { datumGeaendert(); });
    connect(DTP_Bis, &core::DatumFeld::datumGeaendert, this, [this] { datumGeaendert(); });
    connect(CBAlle, &QCheckBox::toggled, this, [this](bool an) {
        b_dru_alle = an;
        if (an && RBErgLi->isChecked()) platform::MessageService::warning(kAlleHinweis);
    });
    connect(CBHighQuality, &QCheckBox::toggled, this, [](bool an) {
        if (an) platform::MessageService::warning(kQualitaetHinweis);
    });
    connect(BtnExp, &QPushButton::clicked, this, [this] {
        // The first top-level node stands for the whole tree: if it is closed everything opens,
        // otherwise everything closes, including nodes the user opened one by one.
        const bool auf = OTreeView1->topLevelItemCount() > 0 && !OTreeView1->topLevelItem(0)->isExpanded();
        auf ? OTreeView1->expandAll() : OTreeView1->collapseAll();
    });
    connect(BtnObjektsuche, &QPushButton::clicked, this, [this] { klassenWaehlen(); });
    connect(SGOKlassen, &QTableWidget::cellDoubleClicked, this, [this](int zeile, int) { klassenEntfernen(zeile); });
    // a press on a playground (again on the same one reads it again) or moving to another with the keys;
    // a list that selects its top row itself loads nothing on the right
    connect(dxDBTreeView2, &QTreeView::pressed, this, [this](const QModelIndex& i) {
        if (!i.isValid()) return;
        linksZeile_ = i.row();
        platzGeklickt();
    });
    // The property "laden" is set by ladeLinks() while it selects row 0, which keeps the program's
    // own selection apart from a move by the user. Comparing with linksZeile_ leaves out a row
    // that is already the current one.
    connect(dxDBTreeView2->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        if (i.isValid() && i.row() != linksZeile_ && !dxDBTreeView2->property("laden").toBool()) {
            linksZeile_ = i.row();
            platzGeklickt();
        }
    });
}

void TFrm_SPP_BerichtAnford::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (eingerichtet_) return;
    // once, when the window first shows: nested pickers return here without starting over
    eingerichtet_ = true;
    // While this is false the handlers for class, status and sorting return before loading, and
    // the one for the period just sets the dates. artGewaehlt() turns it on once a kind is chosen.
    b_mitplatz = false;
    for (QLabel* l : {Lbl_SPP, Lbl_SPP_Ort, lbl_ObjId, Lbl_SPP_Nr, Lbl_PrfArt, lbl_maname, lbl_prfdatum, lblAnzSPP, lblanzObj, lblatrmanr})
        l->clear();
    i_sonder = 0;
    PHinweis->hide();
    RGBerichtStatus.box->hide();
    PKIdent->setVisible(dm_.GlMandSys > 0);
    normalesLayout(true);
    // Queued, because exec() has not yet started its event loop while the window is being shown. A
    // reject() at this point would find no loop to end, and the dialog would go on waiting.
    if (!einrichten()) QMetaObject::invokeMethod(this, [this] { reject(); }, Qt::QueuedConnection);
}

// Undoes what the constructor registered, and does so before QDialog::done() ends exec().
// GlChildLi lives in the shared data module, so it is emptied here to leave no entries for the
// next window.
void TFrm_SPP_BerichtAnford::done(int r) {
    core::APZTabelle(dm_, 0, kFunktion);
    dm_.GlChildLi.clear();
    Qry_Liste1.clear();
    QDialog::done(r);
}

// Switches between the two trees with their filters and the class tree of the care list.
// Visibility is more than looks here: datenGueltig() skips the dates when PDatum is hidden, and
// auswahl() reports whether the class and status panels are shown. Hiding a panel therefore
// changes what gets queried.
void TFrm_SPP_BerichtAnford::normalesLayout(bool normal) {
    for (QWidget* w : {static_cast<QWidget*>(PBaeume), static_cast<QWidget*>(dxDBTreeView2), static_cast<QWidget*>(PLabels),
                       static_cast<QWidget*>(CBAlle), static_cast<QWidget*>(PAuftrag), static_cast<QWidget*>(RGPrfDatum.box),
                       static_cast<QWidget*>(RGFehlerklasse.box), static_cast<QWidget*>(PDatum), static_cast<QWidget*>(RGSort.box),
                       static_cast<QWidget*>(CBHighQuality)})
        w->setVisible(normal);
    // The report status belongs to the inspection report alone, so it is not in the common set
    // above.
    if (normal) RGBerichtStatus.box->setVisible(RBErgLi->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(OTreeView1), static_cast<QWidget*>(PTitelTreeView), static_cast<QWidget*>(BtnExp),
                       static_cast<QWidget*>(PKlasse)})
        w->setVisible(!normal);
    if (!normal) OTreeView1->collapseAll();
}

void TFrm_SPP_BerichtAnford::kundenZeile() {
    if (dm_.GlMandSys <= 0) {
        PKunde->setText(QStringLiteral(" ") + dm_.FName1 + QStringLiteral(" ") + dm_.FName2 + QStringLiteral(" "));
        return;
    }
    // With number 12, customer number "4711" and two names the line reads "[12/4711]  Name1, Name2
    // ". The comma is added when both names are filled, so a single name stands without it.
    QString t = QStringLiteral("[") + QString::number(dm_.GlLfdNr001) + QStringLiteral("/") + dm_.GlKdNr + QStringLiteral("]  ") + dm_.GlKName1;
    if (!dm_.GlKName1.isEmpty() && !dm_.GlKName2.isEmpty()) t += QStringLiteral(", ");
    PKunde->setText(t + dm_.GlKName2 + QStringLiteral(" "));
}

// Runs when the window first shows and again from PKIdent. The order is fixed: first the customer,
// then k_, then the presets, and last the kind, whose lists need all of them. False means that
// there is no customer or no readable data, and both callers then close the dialog.
bool TFrm_SPP_BerichtAnford::einrichten() {
    BtnDruck->setEnabled(true);
    b_dru_alle = false;
    if (dm_.GlMandSys > 0 && dm_.GlLfdNr001 < 1) {
        // The number is checked once more after the picker, because a successful return alone does
        // not prove that a customer is active.
        if (!kundeWaehlen() || dm_.GlLfdNr001 < 1) return false;
    }
    try {
        // Every query builder called here gets this context, so it has to be read again whenever
        // the active customer changes; auftragWaehlen() does the same.
        k_ = anfKontext(dm_);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Daten des Kunden können nicht gelesen werden!"));
        return false;
    }
    berichtsOrdnerAnlegen(dm_);
    ausf_ma = 0;
    lblatrmanr->setText(dm_.GlAtrMANr > 0 ? QString::number(dm_.GlAtrMANr) : QString());
    CBHighQuality->setChecked(false);
    PListenArt->show();
    setzeWahl(RG_Drucker, 2);
    RGPrfDatum.box->show();
    // Printing stays off until there is something to print. ladeLinks() and klassenObjekteLaden()
    // turn it on when they find rows, and choosing an order or showing a playground's data does so
    // too.
    BtnDruck->setEnabled(false);
    BtnAbbruch->setEnabled(false);
    kundenZeile();
    // An unchecked status group marks the first run. A later run through PKIdent keeps the filters
    // the user has set. The signals are blocked since no kind has been arranged yet and the
    // handlers would query too early.
    if (!RGBerichtStatus.knoepfe->checkedButton()) {
        const QSignalBlocker b1(RGBerichtStatus.knoepfe), b2(RGFehlerklasse.knoepfe), b3(RGSort.knoepfe);
        setzeWahl(RGBerichtStatus, 2);
        setzeWahl(RGFehlerklasse, 5);
        setzeWahl(RGSort, 0);
    }
    // the class range is the one the window shows, also before the user changes it
    const auto [von, bis] = klassenBereich(wahl(RGFehlerklasse));
    prf_stat_von = QString::number(von);
    prf_stat_bis = QString::number(bis);
    dxDBTreeView1->hide();
    // Filling PAuftragNr is what makes mitAuftrag() true, so from here on the lists are those of
    // the given order.
    if (!ueb_atrnrs.isEmpty()) {
        h_atrnrs = ueb_atrnrs;
        PAuftragNr->setText(ueb_atrnrs);
    } else {
        // Blocked so that zeitraumGewaehlt() neither loads a list nor sets dates; the period comes
        // from ueb_datvon and ueb_datbis just below.
        const QSignalBlocker b(RGPrfDatum.knoepfe);
        setzeWahl(RGPrfDatum, 3);
    }
    {
        // Each field would otherwise start datumGeaendert() and with it a load, the first of them
        // with one new and one old date.
        const QSignalBlocker b1(DTP_Von), b2(DTP_Bis);
        DTP_Von->setDatum(platform::dateFromText(ueb_datvon));
        DTP_Bis->setDatum(platform::dateFromText(ueb_datbis));
    }
    // h_Liart still holds the kind of the previous run, so this concerns a new set-up through
    // PKIdent: those three kinds work with an order, and the order of the previous customer does
    // not serve the new one.
    if (ueb_atrnrs.isEmpty() && (h_Liart == QLatin1Char('E') || h_Liart == QLatin1Char('P') || h_Liart == QLatin1Char('S')))
        auftragWaehlen();
    // A blank kind leaves the choice to the user, and nothing is loaded until one of the buttons
    // is clicked.
    if (ueb_liart == QLatin1Char(' ')) {
        h_Liart = QLatin1Char('M');
        return true;
    }
    // A kind given by the caller is fixed: six of the buttons are locked and the requested one is
    // released again below.
    for (QRadioButton* b : {RBObjListe, RBPruefLi, RBErgLi, RBMaengel, RBBMLi, RBSonderLi}) b->setEnabled(false);
    QRadioButton* b = nullptr;
    switch (ueb_liart.toLatin1()) {
    case 'B': b = RBBMLi; break;
    case 'E': b = RBErgLi; break;
    case 'M': b = RBMaengel; break;
    case 'O': b = RBObjListe; break;
    case 'P': b = RBPruefLi; break;
    case 'S': b = RBSonderLi; break;
    case 'X': b = RBPflegeLi; break;
    default: b = RBMaengel; break;
    }
    // An unknown kind such as 'Z' falls back to the defect list. Its button is then checked but
    // stays locked, as 'Z' is not in the text.
    b->setEnabled(QString("BEMOPSX").contains(ueb_liart));
    b->setChecked(true);
    artGewaehlt(b == RBMaengel ? QLatin1Char('M') : ueb_liart, false);
    // the inspection report of a given order: its playgrounds at once, ready to print
    if (h_Liart == QLatin1Char('E') && mitAuftrag()) ladeLinks(Links::AuftragsPlaetze);
    return true;
}

bool TFrm_SPP_BerichtAnford::kundeWaehlen() {
    if (dm_.GlMandSys <= 0) return true;
    dm_.Gl_ObjLfdNr = dm_.Gl_ParentLfdNr = dm_.GlParentLfdNr = 0;
    // The previous customer and its selected objects are dropped before the picker opens, so a
    // cancelled choice does not quietly go on with the old customer. Erg_LfdNr of 0 or less is
    // taken as cancelled.
    core::setActiveCustomer(dm_, core::KundIdentErg{}, QString());
    dm_.GlAktPrfArt = QStringLiteral(" ");
    dm_.GlAktPrfDatum = QDate::currentDate();
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('K'), QLatin1Char('U'), false, QString());
    if (e.Erg_LfdNr <= 0) {
        PKunde->setText(kKundeAbgebrochen);
        return false;
    }
    core::setActiveCustomer(dm_, e, e.Erg_ExtDBNr);
    return true;
}

// ---- kinds and selections ----

bool TFrm_SPP_BerichtAnford::mitAuftrag() const { return !PAuftragNr->text().isEmpty(); }

// Takes a snapshot of the widgets and fields, so that the query builders need not know the dialog.
// It has to be taken anew for each load, because later changes do not reach a copy already made.
AnfAuswahl TFrm_SPP_BerichtAnford::auswahl() const {
    AnfAuswahl a;
    a.art = h_Liart;
    a.auftrag = PAuftragNr->text();
    // The order number stands in when GlAtrNrS_Org is empty, so auftragOrg has a value whenever an
    // order is set.
    a.auftragOrg = dm_.GlAtrNrS_Org.isEmpty() ? a.auftrag : dm_.GlAtrNrS_Org;
    a.platz = akt_spp;
    a.von = DTP_Von->datum();
    a.bis = DTP_Bis->datum();
    a.klasse = std::max(0, wahl(RGFehlerklasse));
    a.status = std::max(0, wahl(RGBerichtStatus));
    a.sort = std::max(0, wahl(RGSort));
    // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
    // the window as a whole is not on screen yet, and the filter would be missed during set-up.
    a.klassenPanel = !RGFehlerklasse.box->isHidden();
    a.statusPanel = !RGBerichtStatus.box->isHidden();
    a.mitPlatz = b_mitplatz;
    a.sonderListe = RBSonderLi->isChecked();
    a.sonderAuftrag = i_sonder == 1;
    a.stufeVon = prf_stat_von.toInt();
    a.stufeBis = prf_stat_bis.toInt();
    return a;
}

// Clears the right side, hides the filter panels and shows again those the kind uses. With laden
// set it goes on to load the list, asking for an order first where the kind wants one.
void TFrm_SPP_BerichtAnford::artGewaehlt(QChar art, bool laden) {
    PHinweis->hide();
    normalesLayout(true);
    const QList<QRadioButton*> arten = {RBPruefLi, RBErgLi, RBObjListe, RBMaengel, RBBMLi, RBPflegeLi, RBSonderLi, RBAtrInhalt};
    // Read in parallel with arten: the letter at position i belongs to the button at position i. A
    // new kind has to be added to both at the same place.
    const QString kinds = QStringLiteral("PEOMBXSI");
    for (int i = 0; i < arten.size(); ++i)
        arten.at(i)->setStyleSheet(kinds.at(i) == art ? QStringLiteral("QRadioButton { color: blue; font-weight: bold; }") : QString());
    for (QWidget* w : {static_cast<QWidget*>(PAuftrag), static_cast<QWidget*>(RGBerichtStatus.box), static_cast<QWidget*>(PDatum),
                       static_cast<QWidget*>(RGPrfDatum.box), static_cast<QWidget*>(RGFehlerklasse.box)})
        w->hide();
    // Set before the presets further down, so a preset that changes a choice lets its handler
    // work. For 'B', going from year to month runs zeitraumGewaehlt(), which then loads the list
    // itself.
    b_mitplatz = true;
    dxDBTreeView1->clear();
    Qry_Liste1.clear();
    for (QLabel* l : {Lbl_SPP, Lbl_SPP_Ort, lbl_ObjId, Lbl_SPP_Nr}) l->clear();
    // Has to be set before the presets as well, because the handlers and auswahl() read the kind
    // from here and would otherwise query for the previous one.
    h_Liart = art;
    switch (art.toLatin1()) {
    case 'B':
        RGPrfDatum.box->show();
        RGFehlerklasse.box->show();
        PDatum->show();
        setzeWahl(RGPrfDatum, 2);
        if (laden) ladeLinks(Links::PlaetzeMitBefunden);
        break;
    case 'E':
        PAuftrag->show();
        RGBerichtStatus.box->show();
        RGPrfDatum.box->show();
        PDatum->show();
        setzeWahl(RGBerichtStatus, 2);
        setzeWahl(RGPrfDatum, 2);
        if (laden) {
            // The report is offered for one order first. If the user cancels the picker, the list
            // falls back to the playgrounds of all orders within the period.
            if (!mitAuftrag()) auftragWaehlen();
            ladeLinks(mitAuftrag() ? Links::AuftragsPlaetze : Links::DatierteAuftragsPlaetze);
        }
        break;
    case 'I':
        PAuftrag->show();
        // The contents list makes no sense without an order, so it asks for one and loads nothing
        // if none is chosen.
        if (!mitAuftrag()) auftragWaehlen();
        if (mitAuftrag()) ladeLinks(Links::AuftragsInhalt);
        break;
    case 'M':
        RGPrfDatum.box->show();
        RGFehlerklasse.box->show();
        PDatum->show();
        PAuftrag->show();
        setzeWahl(RGPrfDatum, 2);
        setzeWahl(RGFehlerklasse, 5);
        if (laden) ladeLinks(mitAuftrag() ? Links::PlaetzeMitBefundenDesAuftrags : Links::PlaetzeMitBefunden);
        break;
    case 'O':
        PAuftrag->show();
        if (laden) ladeLinks(Links::Plaetze);
        break;
    case 'P':
        PAuftrag->show();
        if (laden) ladeLinks(mitAuftrag() ? Links::AuftragsPlaetze : Links::Plaetze);
        break;
    case 'S':
        PAuftrag->show();
        // Asks for an order at each click, even if one is set, because the picker is limited to
        // "S" for this kind. auftragWaehlen() itself loads the list afterwards.
        if (laden) auftragWaehlen();
        break;
    case 'X':
        PAuftrag->show();
        // The care list goes by object classes, not by order or period. It shows OTreeView1 in
        // place of the two trees, and klassenWaehlen() takes over the loading from ladeLinks().
        normalesLayout(false);
        dxDBTreeView1->hide();
        if (laden) klassenWaehlen();
        break;
    default: break;
    }
}

// The order is held in several places: the labels, the data module, the h_ fields and PAuftragNr.
// They are emptied together, since a leftover in one of them would still steer queries or texts.
// The customer and the loaded lists are not touched.
void TFrm_SPP_BerichtAnford::auftragVergessen() {
    for (QLabel* l : {Lbl_PrfArt, lbl_maname, lbl_prfdatum, lblatrmanr}) l->clear();
    dm_.GlLfdNr061 = dm_.GlAtrMANr = dm_.GlAtrNrI = dm_.GlAtrJahr = 0;
    dm_.GlAtrNrS.clear();
    dm_.GlAtrNrS_Org.clear();
    dm_.GlAktPrfArt = QStringLiteral(" ");
    h_atrbezeichnung.clear();
    h_atrnrs.clear();
    s_part.clear();
    i_sonder = 0;
    // From here on mitAuftrag() is false.
    PAuftragNr->clear();
}

void TFrm_SPP_BerichtAnford::auftragWaehlen() {
    for (QLabel* l : {Lbl_SPP, Lbl_SPP_Ort, lbl_ObjId}) l->clear();
    // Customer and order are both dropped before the picker opens, because the chosen order brings
    // its own customer. After a cancel there is thus no order set, whatever was set before.
    core::setActiveCustomer(dm_, core::KundIdentErg{}, QString());
    auftragVergessen();
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_,
        core::WindowCall{QStringLiteral("TFrm_AtrIdent"), QStringLiteral("Auftrags-Identifikation"),
                         {QStringLiteral("ueb_vako001"), QStringLiteral("ueb_vako005"), QStringLiteral("u_status"), QStringLiteral("ueb_atrart"),
                          QStringLiteral("b_zugriff")},
                         {0, dm_.GlLfdNr005, QStringLiteral(" "), RBSonderLi->isChecked() ? QStringLiteral("S") : QStringLiteral(" "), false}});
    const QString atr = r.field(QStringLiteral("Erg_AtrNrS")).toString();
    // An empty order number means that nothing was chosen. The context is read again even so, as
    // the customer was reset above and k_ would still describe the earlier one.
    if (atr.isEmpty()) {
        for (QLabel* l : {Lbl_PrfArt, lbl_maname, lbl_prfdatum}) l->clear();
        platform::MessageService::warning(kKeinAuftrag);
        kundenZeile();
        try {
            k_ = anfKontext(dm_);
        } catch (const db::DbError&) {
        }
        return;
    }
    Lbl_PrfArt->setText(r.field(QStringLiteral("Erg_AtrBez")).toString() + QStringLiteral(" (") + atr + QStringLiteral(")"));
    lbl_prfdatum->setText(r.field(QStringLiteral("Erg_StartIST")).toString());
    lbl_maname->setText(r.field(QStringLiteral("Erg_Ausf")).toString());
    const int kunde = r.field(QStringLiteral("Erg_LfdNrVAKO001")).toInt();
    dm_.GlLfdNr061 = r.field(QStringLiteral("Erg_LfdNr061")).toInt();
    dm_.GlAtrNrS = atr;
    dm_.GlAtrNrS_Org = r.field(QStringLiteral("Erg_AtrNrS_Org")).toString();
    dm_.GlAtrMANr = r.field(QStringLiteral("Erg_AtrMANr")).toInt();
    dm_.GlAtrNrI = r.field(QStringLiteral("Erg_AtrNrI")).toInt();
    dm_.GlAtrJahr = r.field(QStringLiteral("Erg_AtrJahr")).toInt();
    dm_.GlAtrArtKz = r.field(QStringLiteral("Erg_AtrArtKz")).toString();
    dm_.GlAktPrfArt = r.field(QStringLiteral("Erg_PrfArt")).toString();
    h_atrbezeichnung = r.field(QStringLiteral("Erg_AtrBez")).toString();
    h_atrnrs = atr;
    // Turns mitAuftrag() on. It comes before the lists are loaded at the end, which choose their
    // query by it.
    PAuftragNr->setText(atr);
    i_sonder = core::SQL_SonderAtrArt(dm_, dm_.GlAtrArtKz.toInt());
    try {
        // the order's customer becomes the active customer, all of its fields together
        if (kunde > 0) {
            // The full row is needed because name, number and database of the customer have to
            // match. If there is no such row, the number alone is taken over.
            if (const auto row = dm_.db().first(QStringLiteral("SELECT * FROM VAKO001 WHERE LfdNr=?"), {kunde})) {
                const core::KundIdentErg e = core::kundIdentErg(*row);
                core::setActiveCustomer(dm_, e, e.Erg_ExtDBNr);
            } else {
                dm_.GlLfdNr001 = kunde;
            }
        }
        // Comes after the customer is set and before the order's dates are read, since that
        // statement filters by k_.mandant.
        k_ = anfKontext(dm_);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Daten des Kunden können nicht gelesen werden!"));
    }
    kundenZeile();
    lblatrmanr->setText(dm_.GlAtrMANr > 0 ? QString::number(dm_.GlAtrMANr) : QString());
    {
        // Holds until the end of this block. The dates are set up to twice below, and without the
        // blockers each change would start a load; instead the list is loaded once, after the
        // block, with the final dates.
        const QSignalBlocker b1(DTP_Von), b2(DTP_Bis);
        try {
            if (const auto o = dm_.db().first(QStringLiteral("SELECT StartDatum, EndDatumTats, EndDatumPlan FROM VAKO061 WHERE AtrNrS=? AND Mandant=?"),
                                              {atr, k_.mandant})) {
                const QDate start = o->date(QStringLiteral("StartDatum"));
                // The actual end comes first, then the planned one, then today. Without a start
                // date the period begins seven days back: on 15 March that is 8 March.
                QDate ende = o->date(QStringLiteral("EndDatumTats"));
                if (!ende.isValid()) ende = o->date(QStringLiteral("EndDatumPlan"));
                DTP_Von->setDatum(start.isValid() ? start : QDate::currentDate().addDays(-7));
                DTP_Bis->setDatum(ende.isValid() ? ende : QDate::currentDate());
            }
        } catch (const db::DbError&) {
        }
        QString art, start, ende, endeT;
        // Fills art and the three date texts through its parameters. Where they are not empty, the
        // dates below replace those just read from VAKO061.
        const QString status = core::SQL_VAKO061_AtrStatus(dm_, QStringLiteral("VAKO061"), atr, art, start, ende, endeT);
        s_part = art;
        const QString auftrag = QStringLiteral("'") + atr + QStringLiteral("'\r\n");
        // An empty or blank status gives no message. '0' stands for not begun, '1' for not
        // finished and '2' for finished, as the texts show.
        if (status > QStringLiteral(" ")) {
            const QChar z = status.at(0);
            if (z == QLatin1Char('0'))
                platform::MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nDer ausgewählte Auftrag ") + auftrag + QStringLiteral("wurde noch nicht begonnen!"));
            else if (z == QLatin1Char('1'))
                platform::MessageService::information(QStringLiteral("HINWEIS:\r\n\r\nDer ausgewählte Auftrag ") + auftrag + QStringLiteral("ist noch nicht abgeschlossen!"));
            else if (z == QLatin1Char('2'))
                platform::MessageService::information(QStringLiteral("HINWEIS:\r\n\r\nDer Auftrag ") + auftrag + QStringLiteral("wurde am ") + endeT +
                                                      QStringLiteral(" abgeschlossen!"));
            // Printed reports are counted for orders that have been started. If the count cannot
            // be read, n stays 0 and the hint is left out; the choice of the order does not depend
            // on it.
            if (z > QLatin1Char('0')) {
                int n = 0;
                try {
                    n = reports::auftragsPlaetze(dm_, atr, true);
                } catch (const db::DbError&) {
                }
                if (n == 1)
                    platform::MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nZum ausgewählten Auftrag ") + auftrag +
                                                      QStringLiteral("wurde schon für 1 Platz ein Bericht gedruckt!"));
                else if (n > 1)
                    platform::MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nZum ausgewählten Auftrag ") + auftrag + QStringLiteral("wurden schon für ") +
                                                      QString::number(n) + QStringLiteral(" Plätze Berichte gedruckt!"));
            }
        }
        if (!start.isEmpty()) DTP_Von->setDatum(platform::dateFromText(start));
        if (!endeT.isEmpty())
            DTP_Bis->setDatum(platform::dateFromText(endeT));
        else if (!ende.isEmpty())
            DTP_Bis->setDatum(platform::dateFromText(ende));
    }
    BtnDruck->setEnabled(true);
    b_dru_alle = false;
    // Loads what fits the checked kind. 'B' goes through artGewaehlt(), which also arranges its
    // panels again. For the inventory and the care list no load is started here.
    if (RBAtrInhalt->isChecked())
        ladeLinks(Links::AuftragsInhalt);
    else if (RBMaengel->isChecked())
        ladeLinks(Links::PlaetzeMitBefundenDesAuftrags);
    else if (RBPruefLi->isChecked() || RBSonderLi->isChecked() || RBErgLi->isChecked())
        ladeLinks(Links::AuftragsPlaetze);
    else if (RBBMLi->isChecked())
        artGewaehlt(QLatin1Char('B'), true);
}

void TFrm_SPP_BerichtAnford::ohneAuftrag() {
    // the customer stays; its order's number, inspector and kind no longer steer the lists
    auftragVergessen();
    setzeWahl(RGPrfDatum, 2);
    // The first three kinds can be arranged and loaded afresh. The inspection report goes straight
    // to the dated list: artGewaehlt('E') would find no order and open the picker again, right
    // after the user has removed the order.
    if (RBObjListe->isChecked() || RBPruefLi->isChecked() || RBMaengel->isChecked())
        artGewaehlt(h_Liart, true);
    else if (RBErgLi->isChecked())
        ladeLinks(Links::DatierteAuftragsPlaetze);
}

// Translates the chosen period into the two date fields; the end is today in each case.
void TFrm_SPP_BerichtAnford::zeitraumGewaehlt() {
    const QDate heute = QDate::currentDate();
    QDate von = heute;
    switch (wahl(RGPrfDatum)) {
    // dayOfWeek() counts from Monday = 1. On a Wednesday this is 1 - 3 = -2 days, which gives the
    // Monday of the same week; on a Monday it is 0.
    case 1: von = heute.addDays(1 - heute.dayOfWeek()); break;
    case 2: von = QDate(heute.year(), heute.month(), 1); break;
    case 3: von = QDate(heute.year(), 1, 1); break;
    case 4: von = QDate(2000, 1, 1); break;
    default: break;
    }
    {
        // Both dates change as one step. Unblocked, the first setDatum() would already load a list
        // for a mixed period.
        const QSignalBlocker b1(DTP_Von), b2(DTP_Bis);
        DTP_Von->setDatum(von);
        DTP_Bis->setDatum(heute);
    }
    // Just 'B' loads from here, and not before a kind has been arranged. Other kinds pick up the
    // new dates with their next load, because auswahl() reads the fields at that time.
    if (h_Liart == QLatin1Char('B') && b_mitplatz) ladeLinks(mitAuftrag() ? Links::AuftragsPlaetze : Links::PlaetzeMitBefunden);
}

// The range is stored before the check on b_mitplatz, so that a preset also takes effect on the
// next load. auswahl() turns the two texts back into numbers.
void TFrm_SPP_BerichtAnford::klassenGewaehlt() {
    const auto [von, bis] = klassenBereich(wahl(RGFehlerklasse));
    prf_stat_von = QString::number(von);
    prf_stat_bis = QString::number(bis);
    if (!b_mitplatz) return;   // the program's preset, before a kind is chosen
    dxDBTreeView1->clear();
    if (mitAuftrag())
        ladeLinks(RBMaengel->isChecked() ? Links::PlaetzeMitBefundenDesAuftrags : Links::AuftragsPlaetze);
    else
        ladeLinks(h_Liart == QLatin1Char('B') || h_Liart == QLatin1Char('M') ? Links::PlaetzeMitBefunden : Links::Plaetze);
}

void TFrm_SPP_BerichtAnford::statusGewaehlt() {
    if (!b_mitplatz) return;
    ladeLinks(mitAuftrag() ? Links::AuftragsPlaetze : Links::DatierteAuftragsPlaetze);
}

void TFrm_SPP_BerichtAnford::sortGewaehlt() {
    // The contents kind switches to a flat list of the order's playgrounds when sorted, since its
    // usual list shows objects under their playgrounds.
    if (!b_mitplatz) return;
    if (mitAuftrag())
        ladeLinks(RBAtrInhalt->isChecked() ? Links::PlaetzeDesAuftrags : Links::AuftragsPlaetze);
    else
        ladeLinks(Links::DatierteAuftragsPlaetze);
}

// Has no check on b_mitplatz, so code that sets the date fields has to block their signals, as
// einrichten(), auftragWaehlen() and zeitraumGewaehlt() do.
void TFrm_SPP_BerichtAnford::datumGeaendert() {
    if (h_Liart == QLatin1Char('B'))
        ladeLinks(Links::PlaetzeMitBefunden);
    else if (h_Liart == QLatin1Char('M'))
        ladeLinks(mitAuftrag() ? Links::PlaetzeMitBefundenDesAuftrags : Links::PlaetzeMitBefunden);
    else
        ladeLinks(mitAuftrag() ? Links::AuftragsPlaetze : Links::DatierteAuftragsPlaetze);
}

// Guards each load in ladeLinks(). The first invalid entry ends the check with a message and puts
// the focus on that field, so the user sees one error at a time.
bool TFrm_SPP_BerichtAnford::datenGueltig() {
    // what the user typed is taken before a statement reads it
    for (auto [feld, name] : {std::pair{DTP_Von, "Zeitraum von"}, std::pair{DTP_Bis, "Zeitraum bis"}}) {
        // Kinds without a period hide the panel, and a half-typed date in it must not stop their
        // lists.
        if (PDatum->isHidden()) break;
        if (!feld->uebernehmen() || feld->leer()) {
            platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\nIm Feld \"") + QString::fromUtf8(name) +
                                            QStringLiteral("\" steht kein gültiges Datum.\r\n") + feld->fehler());
            feld->setFocus();
            return false;
        }
    }
    // Equal dates pass: from and to on the same day is a period of one day, as the end is
    // included.
    if (!PDatum->isHidden() && DTP_Von->datum() > DTP_Bis->datum()) {
        platform::MessageService::error(
            QStringLiteral("Fehler:\r\n\r\nDas Datum im Feld \"Zeitraum von\" liegt nach dem Datum im Feld \"Zeitraum bis\"."));
        DTP_Von->setFocus();
        return false;
    }
    return true;
}

// ---- the trees ----

void TFrm_SPP_BerichtAnford::ladeLinks(Links l) {
    // Checked before anything is changed, so after a wrong date the old list and its labels remain
    // as they were.
    if (!datenGueltig()) return;
    links_ = l;
    // Marks that no row is current. platzGeklickt() returns at once on -1, so a stale row number
    // cannot be applied to the new list.
    linksZeile_ = -1;
    const AnfAuswahl a = auswahl();
    core::GridQuery q;
    QList<core::GridColumn> spalten;
    // Name of the column from which the style hook takes the class for the traffic light. The
    // queries by order deliver it as OrdnungsNr, except for the list of findings, which keeps this
    // default.
    QString zustand = QStringLiteral("Fehlerklasse");
    QString titel = QStringLiteral("Plätze: ");
    const core::GridColumn name{QStringLiteral("platzname"), QStringLiteral("Platz"), 30};
    const core::GridColumn klasse{QStringLiteral("ObjektKlasse"), QStringLiteral("Art"), 8};
    const core::GridColumn nr{QStringLiteral("lfdnr_vako010"), QStringLiteral("Nr"), 7, core::GridFormat::Integer};
    const core::GridColumn datum{QStringLiteral("PrfDatum"), QStringLiteral("Prüfdatum"), 10, core::GridFormat::Date};
    const core::GridColumn auftrag{QStringLiteral("AtrNrS"), QStringLiteral("Auftrag"), 11};
    switch (l) {
    case Links::Plaetze:
        q = platzListe(k_, a);
        spalten = {name, klasse, nr};
        titel = QStringLiteral("Objekte: ");
        break;
    case Links::PlaetzeMitBefunden:
        q = plaetzeMitBefunden(k_, a);
        spalten = {name, klasse, nr};
        titel = QStringLiteral("Objekte: ");
        break;
    case Links::AuftragsPlaetze:
    case Links::DatierteAuftragsPlaetze:
        q = l == Links::AuftragsPlaetze ? auftragsPlaetze(k_, a) : datierteAuftragsPlaetze(k_, a);
        // For a single order its number would be the same in each row, so the column is shown just
        // for the list across orders.
        spalten = mitAuftrag() ? QList<core::GridColumn>{datum, name, nr} : QList<core::GridColumn>{datum, auftrag, name, nr};
        zustand = QStringLiteral("OrdnungsNr");
        if (l == Links::DatierteAuftragsPlaetze) titel = lblAnzSPPText->text();
        break;
    case Links::PlaetzeDesAuftrags:
        q = plaetzeDesAuftrags(k_, a);
        spalten = {core::GridColumn{QStringLiteral("Ort_OT"), QStringLiteral("Ortsteil"), 14}, name, nr};
        zustand = QStringLiteral("OrdnungsNr");
        break;
    case Links::PlaetzeMitBefundenDesAuftrags:
        q = plaetzeMitBefundenDesAuftrags(k_, a);
        spalten = {name, klasse, nr};
        break;
    case Links::AuftragsInhalt:
        q = auftragsInhalt(k_, a);
        spalten = {core::GridColumn{QStringLiteral("TreeTitle"), QStringLiteral("Platz / Objekt"), 30}, klasse, nr};
        zustand = QStringLiteral("OrdnungsNr");
        break;
    }
    // the labels and the right tree describe a row of the list before
    dxDBTreeView1->clear();
    Qry_Liste1.clear();
    for (QLabel* t : {Lbl_SPP, Lbl_SPP_Ort, lbl_ObjId, Lbl_SPP_Nr}) t->clear();
    PHinweis->hide();
    Qry_SPP->setColumns(spalten);
    // zustand is captured by value because the model keeps the hook and calls it long after this
    // method has returned. The icon sits in the first column; rows without a platzname, such as
    // those of the contents list, carry it in the second as well.
    Qry_SPP->setStyleHook([zustand](const db::Row& r, int, int column) {
        core::GridStyle s;
        if (column == 0 || (column == 1 && !r.has(QStringLiteral("platzname")))) s.icon = ampelIcon(r.toInt(zustand));
        return s;
    });
    QString fehler;
    // Columns and hook are set before the query so that the new rows are not shown with the layout
    // of the previous list. A failure ends here, before count and selection are touched.
    if (!Qry_SPP->setQuery(q, &fehler)) {
        if (l == Links::AuftragsInhalt)
            platform::MessageService::error(kAuftragInhaltFehler);
        else if (l != Links::PlaetzeMitBefunden)
            platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + fehler);
        return;
    }
    // room for the widest digits, and for the traffic light in the first column
    const QFontMetrics fm = dxDBTreeView2->fontMetrics();
    for (int c = 0; c < spalten.size(); ++c)
        dxDBTreeView2->header()->resizeSection(c, fm.horizontalAdvance(QString(spalten.at(c).width, QLatin1Char('0'))) + (c == 0 ? 36 : 12));
    const int n = Qry_SPP->total();
    lblAnzSPP->setText(QString::number(n));
    if (l != Links::DatierteAuftragsPlaetze) lblAnzSPPText->setText(titel);
    lblanzObj->clear();
    if (n == 0) {
        platform::MessageService::information(kKeineDatensaetze);
        return;
    }
    BtnDruck->setEnabled(true);
    // Encloses nothing but the selection of row 0. The handler for row changes sees the property
    // and does not load the right tree, which would cost a query for each new list.
    dxDBTreeView2->setProperty("laden", true);
    dxDBTreeView2->setCurrentIndex(Qry_SPP->index(0, 0));
    dxDBTreeView2->setProperty("laden", false);
    // Row 0 now counts as current for the key handler, while a press on it still loads its data.
    linksZeile_ = 0;
    // Depends on the order of the enumerators of Links: those up to DatierteAuftragsPlaetze
    // qualify, and moving one changes the behaviour. When the dialog was opened for a certain
    // playground, the first row is shown in detail without a click.
    if (akt_spp > 0 && int(l) <= int(Links::DatierteAuftragsPlaetze)) berichtsDaten(Qry_SPP->row(0));
}

// Common end of all loads on the right. anzeige lists the columns for the text, zustand the column
// for the icon; baum nests the rows by Gruppe, and zaehlen writes their number to lblanzObj.
// Qry_Liste1 keeps the rows, and callers test it afterwards to see whether anything was found.
void TFrm_SPP_BerichtAnford::ladeRechts(const core::GridQuery& q, const QString& anzeige, const QString& zustand, bool baum, bool zaehlen) {
    dxDBTreeView1->clear();
    try {
        Qry_Liste1 = zeilen(dm_.db(), q);
    } catch (const db::DbError& e) {
        Qry_Liste1.clear();
        core::zeigeLesefehler(e, kObjektFehler);
        return;
    }
    // one pass: rows whose parent is in the list hang below it (the playground's own row is its own group)
    QHash<int, QTreeWidgetItem*> knoten;
    for (const db::Row& r : Qry_Liste1) {
        const int nr = r.toInt(QStringLiteral("LfdNr"));
        const int eltern = r.toInt(QStringLiteral("Gruppe"));
        // A child finds its parent only if that came earlier in the result; otherwise it becomes a
        // top-level node. With rows 5 (Gruppe 5) and 7 (Gruppe 5), row 5 stands at the top and 7
        // hangs below it.
        QTreeWidgetItem* oben = baum && eltern != nr ? knoten.value(eltern) : nullptr;
        auto* it = oben ? new QTreeWidgetItem(oben) : new QTreeWidgetItem(dxDBTreeView1);
        it->setText(0, anzeigeText(r, anzeige));
        it->setIcon(0, ampelIcon(r.toInt(zustand)));
        // Objects with a deletion or removal date stay in the tree, but greyed out.
        if (!r.isNull(QStringLiteral("LoeDat")) || !r.isNull(QStringLiteral("EntferntDat")))
            it->setForeground(0, QColor(0x90, 0x90, 0x90));
        if (baum) knoten.insert(nr, it);
    }
    dxDBTreeView1->expandAll();
    dxDBTreeView1->show();
    if (zaehlen) lblanzObj->setText(QString::number(Qry_Liste1.size()));
}

void TFrm_SPP_BerichtAnford::platzObjekteLaden(int platz) {
    // Leaves the count in lblanzObj alone, because platzGeklickt() often replaces this tree with a
    // narrower one that sets the count itself.
    ladeRechts(platzObjekte(k_, platz), QStringLiteral("ObjektBezeichnung;LfdNr"), QStringLiteral("Fehlerklasse"), true, false);
    if (Qry_Liste1.isEmpty()) platform::MessageService::information(kKeinObjekt);
}

void TFrm_SPP_BerichtAnford::platzGeklickt() {
    // linksZeile_ may be -1 after a load without rows, or point past the end of a shorter list.
    if (linksZeile_ < 0 || linksZeile_ >= Qry_SPP->rowCount()) return;
    const db::Row r = Qry_SPP->row(linksZeile_);
    const bool inhalt = RBAtrInhalt->isChecked();
    // The rows of the contents list are objects, identified by LfdNr; in the other lists the
    // playground's number is in lfdnr_vako010.
    Lbl_SPP_Nr->setText(r.str(inhalt ? QStringLiteral("LfdNr") : QStringLiteral("lfdnr_vako010")));
    Lbl_SPP->setText(r.str(QStringLiteral("platzname")) + QStringLiteral(" (") + r.str(QStringLiteral("ObjektKlasse")) + QStringLiteral(")"));
    Lbl_SPP_Ort->setText(r.str(QStringLiteral("ObjektStandort")));
    lbl_ObjId->setText(r.str(QStringLiteral("ObjektIdNr")));
    // The contents list already shows the objects on the left, so the labels are all it needs.
    if (inhalt) return;
    const int platz = r.toInt(QStringLiteral("lfdnr_vako010"));
    const AnfAuswahl a = auswahl();
    if (RBMaengel->isChecked()) {
        dm_.GlChildLi.clear();
        // the findings the defect list prints for this playground
        if (mitAuftrag())
            ladeRechts(befundeImAuftrag(k_, a, platz), QStringLiteral("ObjektBezeichnung;Kurztext"), QStringLiteral("Letzt_FK"), false, true);
        else
            ladeRechts(befundeDesPlatzes(k_, a, platz), QStringLiteral("ObjektBezeichnung;ObjektKlasse;LfdNr"), QStringLiteral("letzt_fk"), false, true);
        return;
    }
    platzObjekteLaden(platz);
    // Here the complete list of the playground's objects is the result. For the check list this
    // holds when the order has an inspector number; without one berichtsDaten() goes on and
    // decides which objects to show.
    if (RBObjListe->isChecked() || (RBPruefLi->isChecked() && !lblatrmanr->text().isEmpty())) return;
    if (RBSonderLi->isChecked())
        ladeRechts(objekteImAuftrag(k_, a, platz), QStringLiteral("TreeTitle;ObjektKlasse;LfdNr"), QStringLiteral("OrdnungsNr"), true, true);
    else
        berichtsDaten(r);
}

// Shows inspector and details for a row of the left list. Called from platzGeklickt(), and from
// ladeLinks() when the dialog was opened for a certain playground. The kind and the order decide
// between objects and findings and between the order's share and the whole playground.
void TFrm_SPP_BerichtAnford::berichtsDaten(const db::Row& row) {
    BtnDruck->setEnabled(true);
    // Defect list and citizens' reports are not tied to one inspector, so they get 0 and show the
    // name in dm_.FName.
    ausf_ma = h_Liart == QLatin1Char('M') || h_Liart == QLatin1Char('B') ? 0 : row.toInt(QStringLiteral("LfdNr_VAKO005"));
    QString ausf = dm_.FName;
    if (ausf_ma > 0) {
        try {
            // The name is put together as Name3, Name2, Name1, with Name3 left out if blank. A
            // number without a row is shown in brackets before FName, as in "[17] ...", and after
            // a read error FName stands alone.
            const auto m = dm_.db().first(QStringLiteral("SELECT Name1, Name2, Name3 FROM VAKO005 WHERE LfdNr=?"), {ausf_ma});
            if (!m) {
                ausf = QStringLiteral("[") + QString::number(ausf_ma) + QStringLiteral("] ") + dm_.FName;
            } else {
                const QString t = m->str(QStringLiteral("Name3")).trimmed();
                ausf = (t.isEmpty() ? QString() : t + QLatin1Char(' ')) + m->str(QStringLiteral("Name2")).trimmed() + QLatin1Char(' ') +
                       m->str(QStringLiteral("Name1")).trimmed();
            }
        } catch (const db::DbError&) {
        }
    }
    lbl_maname->setText(ausf);
    PListenArt->show();
    const int platz = row.toInt(QStringLiteral("lfdnr_vako010"));
    // A row without a playground number has no objects to query, so the tree is hidden instead of
    // showing those of another row.
    if (platz < 1) {
        dxDBTreeView1->hide();
        return;
    }
    const AnfAuswahl a = auswahl();
    const bool objekte = h_Liart == QLatin1Char('O') || h_Liart == QLatin1Char('P');
    // the inventory is the playground's, whatever an order holds of it
    if (mitAuftrag() && h_Liart != QLatin1Char('O')) {
        if (objekte) {
            // Orders whose GlAtrArtKz is 4 or more skip this check. Text that is not a number
            // counts as 0 and is checked.
            if (dm_.GlAtrArtKz.toInt() < 4) {
                core::InhaltErgebnis inhalt;
                try {
                    inhalt = core::Check_AtrInhalt(dm_, core::SQL_PlatzObjekte(dm_, platz));
                } catch (const db::DbError& e) {
                    core::zeigeLesefehler(e, kObjektFehler);
                }
                if (!inhalt.hinweis.isEmpty()) platform::MessageService::warning(inhalt.hinweis);
                if (!inhalt.ok) {
                    // a list without a device of the playground is neither shown nor printed
                    platform::MessageService::error(inhalt.fehler);
                    dxDBTreeView1->clear();
                    Qry_Liste1.clear();
                    lblanzObj->clear();
                    BtnDruck->setEnabled(false);
                    return;
                }
            }
            ladeRechts(objekteImAuftrag(k_, a, platz), QStringLiteral("Platzname;LfdNr"), QStringLiteral("OrdnungsNr"), true, true);
        } else {
            // Every other kind shows findings, flat and with their dates. An empty result is
            // explained in PHinweis beside the tree, so moving through the list is not interrupted
            // by a message box.
            ladeRechts(befundeImAuftrag(k_, a, platz), QStringLiteral("Prf_Datum;otitel;ObjektBezeichnung"), QStringLiteral("Letzt_FK"), false, true);
            PHinweis->setText(kKeineObjekteHinweis);
            PHinweis->setVisible(Qry_Liste1.isEmpty());
        }
    } else if (objekte) {
        ladeRechts(objekteDesPlatzes(k_, a, platz), QStringLiteral("ObjektBezeichnung;ObjektKlasse;LfdNr"), QStringLiteral("Fehlerklasse"), true,
                   true);
    } else {
        ladeRechts(befundeDesPlatzes(k_, a, platz), QStringLiteral("ObjektBezeichnung;ObjektKlasse;LfdNr"), QStringLiteral("letzt_fk"), false, true);
    }
}

// ---- care list ----

void TFrm_SPP_BerichtAnford::klassenWaehlen() {
    dm_.paths.VuString5.clear();
    dm_.paths.VuString6.clear();
    dm_.paths.VuString7.clear();
    dm_.paths.sPreSelect0.clear();
    // Opens the class picker; its result is read from r by field name. Each choice is added to the
    // rows already in SGOKlassen, so several classes can be gathered one after the other.
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_,
        core::WindowCall{QStringLiteral("TFrmOKlasse_Auswahl"), QStringLiteral("Objektklassen"), {QStringLiteral("u_klfdnr"), QStringLiteral("u_mitli")},
                         {0, true}});
    const int klasse = r.field(QStringLiteral("ueb_KlasseLfdnr")).toInt();
    if (klasse > 0) {
        auto zeile = [this](const QString& text, int nr) {
            const int z = SGOKlassen->rowCount();
            SGOKlassen->insertRow(z);
            SGOKlassen->setItem(z, 0, new QTableWidgetItem(text));
            SGOKlassen->setItem(z, 1, new QTableWidgetItem(QString::number(nr)));
        };
        const QString uk = r.field(QStringLiteral("ueb_UKText")).toString();
        zeile(uk.isEmpty() ? r.field(QStringLiteral("ueb_OKText")).toString() : uk, klasse);
        // Entry 0 of both lists is the chosen class itself, which was added above. With 4 texts
        // the question speaks of 3 subclasses, and the loop adds entries 1 to 3.
        const QStringList texte = r.field(QStringLiteral("li_uebtext")).toStringList();
        const QVariantList nummern = r.field(QStringLiteral("li_ueblfdnr")).toList();
        if (texte.size() > 1) {
            if (platform::MessageService::confirm(QStringLiteral("Verarbeitungsfrage:\r\n\r\nSollen die zu: ") + texte.first() +
                                                  QStringLiteral("\r\ngehörenden ") + QString::number(texte.size() - 1) +
                                                  QStringLiteral(" Unterklassen mit angezogen werden?"))) {
                SGOKlassen->setHorizontalHeaderLabels({QStringLiteral("ObjektKlasse"), QStringLiteral("Ident")});
                for (int i = 1; i < texte.size(); ++i) zeile(texte.at(i), nummern.value(i).toInt());
            }
        }
    }
    // Also runs after a cancelled picker, which then simply reads the classes already in the table
    // again.
    klassenObjekteLaden();
}

void TFrm_SPP_BerichtAnford::klassenEntfernen(int zeile) {
    auto* t = SGOKlassen->item(zeile, 0);
    if (!t || t->text().isEmpty()) return;
    if (platform::MessageService::confirmDestructive(QStringLiteral("Verarbeitungsfrage:\r\n\r\nSoll die ObjektKlasse: ") + t->text() +
                                                     QStringLiteral(" aus der Auswahl entfernt werden?"))) {
        // The row is blanked, not removed. klassenObjekteLaden() skips rows without a number, and
        // since the table still has rows, removing the last class leads to the message about the
        // missing class instead of a silent return.
        t->setText(QString());
        if (auto* n = SGOKlassen->item(zeile, 1)) n->setText(QString());
    }
    klassenObjekteLaden();
}

void TFrm_SPP_BerichtAnford::klassenObjekteLaden() {
    // No row at all means that no class was ever chosen, for instance after cancelling the first
    // picker; the view stays as it is.
    if (SGOKlassen->rowCount() == 0) return;
    QList<int> klassen;
    for (int z = 0; z < SGOKlassen->rowCount(); ++z)
        if (auto* n = SGOKlassen->item(z, 1); n && !n->text().isEmpty()) klassen << n->text().toInt();
    OTreeView1->clear();
    if (klassen.isEmpty()) {
        platform::MessageService::warning(kKeineKlasse);
        return;
    }
    try {
        // All classes go into one query, whose rows are kept in Qry_Liste1 and grouped into the
        // tree below.
        Qry_Liste1 = zeilen(dm_.db(), objekteDerKlassen(k_, klassen));
    } catch (const db::DbError& e) {
        Qry_Liste1.clear();
        core::zeigeLesefehler(e, kKlassenFehler);
        lblanzObj->setText(QStringLiteral("0"));
        return;
    }
    BtnDruck->setEnabled(true);
    const int n = int(Qry_Liste1.size());
    QString titel = QStringLiteral(" Insgesamt ") + QString::number(n);
    // With no objects found, printing is turned off again and the title alone tells so.
    if (n == 0) {
        PTitelTreeView->setText(QStringLiteral(">> KEINE entsprechenden Objekte"));
        BtnDruck->setEnabled(false);
        return;
    }
    PTitelTreeView->setText(titel + (n < 2 ? QStringLiteral(" Objekt") : QStringLiteral(" Objekte")));
    QTreeWidgetItem *ort = nullptr, *platz = nullptr;
    QString ortText, platzText;
    // Groups by comparing each row with the one before, so it relies on rows sorted by district
    // and then playground. A district that came back later would get a second node.
    for (const db::Row& r : Qry_Liste1) {
        const QString o = r.str(QStringLiteral("Ort_OT")).isEmpty() ? QStringLiteral("ohne Ortsteilangabe") : r.str(QStringLiteral("Ort_OT"));
        if (!ort || o != ortText) {
            ort = new QTreeWidgetItem(OTreeView1, {o});
            ortText = o;
            // Forces a new playground node in each district. Otherwise a playground of the same
            // name and type at the start of the next district would hang its objects under the
            // previous one.
            platz = nullptr;
        }
        const QString p = r.str(QStringLiteral("platzname")) + QStringLiteral(" (") + r.str(QStringLiteral("Platzart")) + QStringLiteral(")");
        if (!platz || p != platzText) {
            platz = new QTreeWidgetItem(ort, {p});
            platzText = p;
        }
        platz->addChild(new QTreeWidgetItem({r.str(QStringLiteral("ObjektBezeichnung")) + QStringLiteral(" (") + r.str(QStringLiteral("Klasse")) +
                                             QStringLiteral(")")}));
    }
    lblanzObj->setText(QString::number(n));
}

// ---- output ----

void TFrm_SPP_BerichtAnford::abbrechen() {
    // Set before the question is asked, so the request already stands while the message is open.
    // Answering no withdraws it.
    b_abbruch = true;
    if (!platform::MessageService::confirm(kAbbruchFrage)) b_abbruch = false;
}

} // namespace reports
