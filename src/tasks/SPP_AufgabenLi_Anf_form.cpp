/*
 * A dialog that gathers the conditions for printed task lists, shows the matching objects in a
 * tree, produces the lists and reopens archived ones. The constructor builds the widgets and
 * stores the caller's trade, then Vorlauf() sets the presets and reads once. Changes of trade,
 * period, status, sorting or defect class lead to objekteLesen(), which takes the conditions from
 * auswahl() and refills the tree. The print button runs Bericht_Druck() on those same conditions,
 * once for a chosen trade or once per recipient, while anzahl_ and stop_ carry the count and the
 * wish to end across the run. gewerkNr_, gewerk_ and sppNr_ are kept apart from the widgets, so
 * they must be set before anything calls auswahl().
 */
#include "tasks/SPP_AufgabenLi_Anf_form.h"

#include "core/APZTabelle.h"
#include "core/BerichtsAblage.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "platform/DokumentZeigen.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "report/Preview_form.h"
#include "playgrounds/SPP_Objekte_2_form.h"
#include "tasks/SPP_Aufgaben_Liste.h"
#include "tasks/SPP_Monitoring_Pruefung.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace tasks {

namespace {
// Constructor and destructor pass this same text to APZTabelle, with 1 and with 0, so the closing
// call names the entry the opening call made.
const QString kFunktion = QStringLiteral("Aufgaben-Listen");
// Grey means the list covers all playgrounds, yellow that it is limited to the playground named in
// the panel.
const char* const kPanelOhne = "background-color:#F5F5F5;";
const char* const kPanelMit = "background-color:#FFFFA6;";   // $A6FFFF

// The button's position in `texte` becomes its id, and callers use that id as a value: as
// AnfStatus, as sort item and as printer choice. Reordering or inserting texts therefore changes
// what is selected. Nothing is ticked at first, so checkedId() gives -1 until a button is set.
QButtonGroup* radios(QObject* owner, QGroupBox* box, const QStringList& texte) {
    auto* g = new QButtonGroup(owner);
    auto* l = new QVBoxLayout(box);
    for (int i = 0; i < texte.size(); ++i) {
        auto* r = new QRadioButton(texte.at(i));
        // The id is given explicitly because Qt otherwise hands out negative ids from -2
        // downwards.
        g->addButton(r, i);
        l->addWidget(r);
    }
    return g;
}
} // namespace

// The unnamed int keeps the position of the eighth window argument and is not used. The order in
// the body matters: widgets first, then trade number and name, then Vorlauf(), which reads all of
// them.
TFrm_SPP_AufgabenLi_Anf::TFrm_SPP_AufgabenLi_Anf(core::TDataModule01& dm, int SPP_Nr, bool u_alle, const QString& u_gewerk,
                                                 const QString& u_datvon, const QString& u_datbis, int u_lfdnr001, int u_status,
                                                 int, QWidget* parent)
    : QDialog(parent), dm_(dm), sppNr_(SPP_Nr), uAlle_(u_alle), uGewerk_(u_gewerk), uDatVon_(u_datvon), uDatBis_(u_datbis),
      uLfdNr001_(u_lfdnr001), uStatus_(u_status) {
    setObjectName(QStringLiteral("Frm_SPP_AufgabenLi_Anf"));
    setWindowTitle(QStringLiteral("VAKO   Listen - Anforderung erstellte Aufgaben"));
    // The result is whether the document was printed, not how the preview was closed;
    // Bericht_Druck() asks about a PDF when it is false.
    zeigeVorschau = [this](const report::Document& doc) {
        report::PreviewDialog d(doc, this);
        d.exec();
        return d.printed();
    };
    buildUi();
    resize(1000, 680);   // the tree and the archive's list names need more than the layout asks for
    core::TA_UnivScreen::Scale(this, 768);
    core::APZTabelle(dm_, 1, kFunktion);
    // Set before Vorlauf(), because the trade box preselects its entry from these two and the
    // first reading of the tree filters by them.
    gewerkNr_ = u_lfdnr001;
    gewerk_ = u_gewerk;
    lblgewerknr->setText(QString::number(gewerkNr_));
    lblgewerk->setText(gewerk_);
    ordner_ = listenOrdner(dm_);
    core::berichtsOrdnerOeffnen(dm_);   // made when missing, never through a link
    lbl_anzspp->setText(QString());
    Vorlauf();
}

TFrm_SPP_AufgabenLi_Anf::~TFrm_SPP_AufgabenLi_Anf() { core::APZTabelle(dm_, 0, kFunktion); }

// Arguments are taken by position. QVariantList::value() gives an empty variant past the end, so a
// shorter list is allowed: a missing number becomes 0, a missing flag false and a missing text "".
// A missing status is thus 0 and not the 99 of the menus.
void TFrm_SPP_AufgabenLi_Anf::registerWindow() {
    core::WindowRegistry::add(QStringLiteral("TFrm_SPP_AufgabenLi_Anf"),
                              [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
                                  TFrm_SPP_AufgabenLi_Anf f(dm, a.value(0).toInt(), a.value(1).toBool(), a.value(2).toString(),
                                                            a.value(3).toString(), a.value(4).toString(), a.value(5).toInt(),
                                                            a.value(6).toInt(), a.value(7).toInt(), parent);
                                  // The dialog lives on the stack and runs modally, so it is gone
                                  // when open() gets the result.
                                  return f.exec();
                              });
}

void TFrm_SPP_AufgabenLi_Anf::buildUi() {
    auto* main = new QHBoxLayout(this);
    dxDBTreeView1 = new QTreeView;
    dxDBTreeView1->setObjectName(QStringLiteral("dxDBTreeView1"));
    objekte_ = new BaumModell(dm_.db(), this);
    objekte_->setTitel({QStringLiteral("Objekte")});
    // One function serves both tree levels: `ebene` 0 is a playground, 1 an object. Roles other
    // than text and icon return an empty variant, which leaves them to the view's defaults.
    objekte_->setZelle([](const db::Row& r, int ebene, int, int role) -> QVariant {
        if (role == Qt::DisplayRole) return baumText(r, ebene);
        if (role == Qt::DecorationRole) return playgrounds::ampelBild(ampel(baumKlasse(r, ebene)));
        return {};
    });
    dxDBTreeView1->setModel(objekte_);
    // Rows are all one line of text with an icon, so the view may measure one and need not ask for
    // the height of each.
    dxDBTreeView1->setUniformRowHeights(true);
    dxDBTreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    main->addWidget(dxDBTreeView1, 2);

    // the archive takes the place of the selection while it is shown
    auto* spalte = new QVBoxLayout;
    main->addLayout(spalte, 3);
    seiten_ = new QStackedWidget;
    spalte->addWidget(seiten_, 1);
    auswahlSeite_ = new QWidget;
    auto* rechts = new QVBoxLayout(auswahlSeite_);
    rechts->setContentsMargins(0, 0, 0, 0);
    seiten_->addWidget(auswahlSeite_);

    auto* gz = new QHBoxLayout;
    CBGewerkname = new QComboBox;
    CBGewerkname->setObjectName(QStringLiteral("CBGewerkname"));
    CBGewerkname->setToolTip(QStringLiteral("Auswahl des gewünschten Gewerkes, Anzeige nur Gewerke für die Aufgaben eingetragen wurden"));
    auto* del = core::knopf(QStringLiteral("BtnDelGewerk"), QStringLiteral("X"), QStringLiteral("Inhalt Löschen, Alle Auftragwempfänger/Gewerke"));
    gz->addWidget(CBGewerkname, 1);
    gz->addWidget(del);
    rechts->addLayout(gz);
    auto* nurFuer = new QHBoxLayout;
    nurFuer->addWidget(core::label(QStringLiteral("Aufgaben NUR für: ")));
    lblgewerknr = core::label(QStringLiteral("0"), QStringLiteral("lblgewerknr"));
    lblgewerk = core::label(QString(), QStringLiteral("lblgewerk"));
    nurFuer->addWidget(lblgewerknr);
    nurFuer->addWidget(lblgewerk, 1);
    rechts->addLayout(nurFuer);

    CBGewerk = core::box(QStringLiteral("CBGewerk"), QStringLiteral(" je Gewerk/Firma 1 Liste über alle Objekte"));
    CBAlle_SPP = core::box(QStringLiteral("CBAlle_SPP"), QStringLiteral("  Liste über ALLE Spielplätze"));
    CBAlle_SPP->setToolTip(QStringLiteral("Aufgaben für alle Plätze auf die selbe Liste"));
    CBAlle_Listen = core::box(QStringLiteral("CBAlle_Listen"), QStringLiteral("  alle Listen OHNE Nachfrage erstellen"));
    for (QCheckBox* b : {CBGewerk, CBAlle_SPP, CBAlle_Listen}) rechts->addWidget(b);

    PObjektDaten = new QWidget;
    PObjektDaten->setObjectName(QStringLiteral("PObjektDaten"));
    PObjektDaten->setAutoFillBackground(true);
    PObjektDaten->setStyleSheet(QString::fromLatin1(kPanelOhne));
    // A plain QWidget has no double-click signal, so eventFilter() catches the event for the
    // panel.
    PObjektDaten->installEventFilter(this);
    auto* pl = new QVBoxLayout(PObjektDaten);
    lblPlatz_ = core::label(QString());
    lblOrt_ = core::label(QString());
    lblIdNr_ = core::label(QString());
    for (QLabel* l : {lblPlatz_, lblOrt_, lblIdNr_}) pl->addWidget(l);
    rechts->addWidget(PObjektDaten);

    auto* daten = new QGridLayout;
    DTP_Von = new core::DatumFeld(QStringLiteral("DTP_Von"));
    DTP_Bis = new core::DatumFeld(QStringLiteral("DTP_Bis"));
    DTPTerminVon = new core::DatumFeld(QStringLiteral("DTPTerminVon"));
    DTPTerminBis = new core::DatumFeld(QStringLiteral("DTPTerminBis"));
    core::addFeld(daten, 0, 0, QStringLiteral("Erfasst:"), DTP_Von);
    core::addFeld(daten, 0, 2, QStringLiteral("bis "), DTP_Bis);
    core::addFeld(daten, 1, 0, QStringLiteral("Termin:"), DTPTerminVon);
    core::addFeld(daten, 1, 2, QStringLiteral("bis "), DTPTerminBis);
    rechts->addLayout(daten);

    auto* gruppen = new QHBoxLayout;
    auto* gStatus = new QGroupBox(QStringLiteral("Ausgabe für"));
    // The texts stand in the order of AnfStatus, 0 to 3, since auswahl() hands the id on as
    // status.
    RG_AufgabenStatus = radios(this, gStatus, {QStringLiteral(" OFFENE Aufgaben (ungebucht)"), QStringLiteral(" ALLE Aufgaben im Zeitraum"),
                                               QStringLiteral(" ERLEDIGTE Aufgaben im Zeitraum"), QStringLiteral("OFFENE Aufgaben (gebucht/ungebucht)")});
    auto* gSort = new QGroupBox(QStringLiteral("Sortierung:"));
    // No item is preset here. Until the user clicks one, auswahl() passes -1, which
    // Bericht_Druck() hands on to the list as "none chosen".
    RGSort = radios(this, gSort, {QStringLiteral(" nach Gewerk/Aufgabenempf. "), QStringLiteral(" Aufgabendatum "),
                                  QStringLiteral(" Aufgabendatum > Objekt-IdNr"), QStringLiteral(" Termin > Objekt-IdNr"),
                                  QStringLiteral(" nach Objekt-IdentNr")});
    gruppen->addWidget(gStatus);
    gruppen->addWidget(gSort);
    rechts->addLayout(gruppen);

    auto* unten = new QHBoxLayout;
    auto* gDruck = new QGroupBox(QStringLiteral("Druckausgabe"));
    // Bericht_Druck() tests for id 1, the PDF without preview.
    RG_Drucker = radios(this, gDruck, {QStringLiteral("Drucker u. PDF"), QStringLiteral("nur PDF-Erstellung")});
    RG_Drucker->button(0)->setChecked(true);
    auto* gKlassen = new QGroupBox(QStringLiteral("Ausgabe für Fehlerklassen:"));
    auto* kl = new QVBoxLayout(gKlassen);
    CBFK12 = core::box(QStringLiteral("CBFK12"), QStringLiteral("  Fehlerklassen 1 + 2 "));
    CBFK34 = core::box(QStringLiteral("CBFK34"), QStringLiteral("  Fehlerklassen 3 + 4"));
    CBFK56 = core::box(QStringLiteral("CBFK56"), QStringLiteral("  Fehlerklassen 5 + 6"));
    CBFKAlle = core::box(QStringLiteral("CBFKAlle"), QStringLiteral("   ALLE Fehlerklassen"));
    CBFKAlle->setChecked(true);
    for (QCheckBox* b : {CBFK12, CBFK34, CBFK56, CBFKAlle}) kl->addWidget(b);
    unten->addWidget(gDruck);
    unten->addWidget(gKlassen);
    rechts->addLayout(unten);
    CBAutoMail = core::box(QStringLiteral("CBAutoMail"), QStringLiteral("  erstellte Listen  sofort per Mail versenden"));
    rechts->addWidget(CBAutoMail);
    lbl_anzspp = core::label(QString(), QStringLiteral("lbl_anzspp"));
    rechts->addWidget(lbl_anzspp);

    PListenGrid = new QGroupBox(QStringLiteral("Erstellte Aufgabenlisten"));
    PListenGrid->setObjectName(QStringLiteral("PListenGrid"));
    auto* al = new QVBoxLayout(PListenGrid);
    auto* az = new QHBoxLayout;
    BtnZurueck = core::knopf(QStringLiteral("BtnZurueck"), QStringLiteral("&Zurück"), QStringLiteral("Aufgabenlisten-Übersicht schliessen"));
    EdSuch = core::edit(QStringLiteral("EdSuch"));
    EdSuch->setPlaceholderText(QStringLiteral("Suchbegriff"));
    az->addWidget(BtnZurueck);
    az->addWidget(EdSuch, 1);
    al->addLayout(az);
    wwDBGListen = new QTableView;
    wwDBGListen->setObjectName(QStringLiteral("wwDBGListen"));
    archiv_ = new core::GridModel(dm_.db(), this);
    archiv_->setColumns({{QStringLiteral("ErstDat"), QStringLiteral("Erstellt"), 10, core::GridFormat::Date},
                         {QStringLiteral("AtrNrS"), QStringLiteral("Auftrag"), 15},
                         {QStringLiteral("TreeTitle"), QStringLiteral("Listenname"), 30}});   // stretched over the rest
    // The row passed in is ignored; archivOeffnen() takes the current row of the grid itself.
    core::setupGridView(wwDBGListen, archiv_, {false, [this](int) { archivOeffnen(); }});
    wwDBGListen->horizontalHeader()->setStretchLastSection(true);
    al->addWidget(wwDBGListen);
    seiten_->addWidget(PListenGrid);

    auto* knoepfe = new QHBoxLayout;
    BtnBericht = core::knopf(QStringLiteral("BtnBericht"), QStringLiteral("&Drucken"), QStringLiteral("Bericht/e ausgeben"));
    auto* beenden = core::knopf(QStringLiteral("BtnBeenden"), QStringLiteral("&Beenden"));
    BtnListenArchiv = core::knopf(QStringLiteral("BtnListenArchiv"), QStringLiteral("&Erstellte Listen"));
    for (QPushButton* b : {BtnBericht, BtnListenArchiv, beenden}) knoepfe->addWidget(b);
    spalte->addLayout(knoepfe);

    connect(beenden, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnBericht, &QPushButton::clicked, this, [this] { BtnBerichtClick(); });
    connect(BtnListenArchiv, &QPushButton::clicked, this, [this] { archivZeigen(); });
    // Undoes archivZeigen(). The two buttons are kept opposite, so only the one that leads to the
    // other page can be pressed.
    connect(BtnZurueck, &QPushButton::clicked, this, [this] {
        seiten_->setCurrentWidget(auswahlSeite_);
        BtnListenArchiv->setEnabled(true);
        BtnZurueck->setEnabled(false);
    });
    connect(EdSuch, &QLineEdit::textChanged, this, [this] { archivLesen(); });
    // Index 0 is the "ALLE" entry with number 0, so gewerkGewaehlt() clears the trade and rereads
    // the tree. If it is already current, Qt sends no signal and nothing is read.
    connect(del, &QPushButton::clicked, this, [this] { CBGewerkname->setCurrentIndex(0); });
    connect(CBGewerkname, &QComboBox::currentIndexChanged, this, [this](int i) { gewerkGewaehlt(i); });
    // toggled also fires on setChecked(), hence the check of imVorlauf_. Switching the box off
    // only recolours the panel: the tree stays as read, and a playground can still be picked in
    // it.
    connect(CBAlle_SPP, &QCheckBox::toggled, this, [this](bool an) {
        PObjektDaten->setStyleSheet(QString::fromLatin1(an ? kPanelOhne : kPanelMit));
        if (an && !imVorlauf_) objekteLesen();
    });
    // clicked and not toggled, because klasseGeaendert() ticks and clears the boxes itself; with
    // toggled each of these changes would call it again and reread the tree.
    for (QCheckBox* b : {CBFK12, CBFK34, CBFK56, CBFKAlle})
        connect(b, &QCheckBox::clicked, this, [this, b] { klasseGeaendert(b); });
    for (core::DatumFeld* d : {DTP_Von, DTP_Bis, DTPTerminVon, DTPTerminBis}) {
        // Vorlauf() sets four dates in a row and then reads once itself, so this stays silent
        // meanwhile. Later the trade box must be refilled too, as its entries depend on the same
        // periods.
        d->geaendert = [this] {
            if (imVorlauf_) return;
            objekteLesen();
            gewerkeFuellen();
        };
    }
    // idClicked comes only from the user, so the status preset in Vorlauf() starts no reading.
    connect(RG_AufgabenStatus, &QButtonGroup::idClicked, this, [this] { objekteLesen(); });
    connect(RGSort, &QButtonGroup::idClicked, this, [this] { objekteLesen(); });
    // Must come after setModel(), which gives the view a new selection model; a connection made
    // earlier would hang on the old one.
    connect(dxDBTreeView1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { platzGewaehlt(); });
}

// Sets the presets with imVorlauf_ raised, so that the handlers of the dates and of the box for
// all playgrounds do not read the database for half-set conditions. The one reading comes at the
// end, when every preset is in place.
void TFrm_SPP_AufgabenLi_Anf::Vorlauf() {
    imVorlauf_ = true;
    BtnListenArchiv->setEnabled(true);
    BtnZurueck->setEnabled(false);
    const AnfVorgabe v = anfVorgabe(uStatus_, uDatVon_, uDatBis_, QDate::currentDate());
    // Creation and due period start with the same dates and can be changed apart afterwards.
    DTP_Von->setDatum(v.von);
    DTP_Bis->setDatum(v.bis);
    DTPTerminVon->setDatum(v.von);
    DTPTerminBis->setDatum(v.bis);
    CBAlle_Listen->setChecked(false);
    CBAlle_SPP->setChecked(uAlle_);
    // Comes after the box is set, whose handler may already have coloured the panel. If the list
    // is for one playground, platzGewaehlt() turns it yellow as soon as a node is current.
    PObjektDaten->setStyleSheet(QString::fromLatin1(kPanelOhne));
    RG_AufgabenStatus->button(v.status)->setChecked(true);
    // Locked before the reading, because objekteLesen() releases it when it finds objects.
    BtnBericht->setEnabled(false);
    gewerkeFuellen();
    objekteLesen();
    imVorlauf_ = false;
}

// Takes a copy of the current conditions, so a caller can change its own, as Bericht_Druck() does
// with the recipient. nurAufgaben stays unset, which means the conditions apply.
ListenAuswahl TFrm_SPP_AufgabenLi_Anf::auswahl() const {
    ListenAuswahl a;
    // checkedId() is -1 when no button is ticked; that becomes 0, the open unbooked tasks.
    a.status = std::max(0, RG_AufgabenStatus->checkedId());
    a.alleSpp = CBAlle_SPP->isChecked();
    // Filled in every case, but it counts only while alleSpp is false.
    a.spp = sppNr_;
    a.gewerkNr = gewerkNr_;
    a.gewerk = gewerk_;
    // With "ALLE" ticked the three flags stay false, which the selection reads as no limit.
    // Ticking 1 + 2 and 5 + 6 gives fk12 and fk56 true and fk34 false.
    if (!CBFKAlle->isChecked()) {
        a.fk12 = CBFK12->isChecked();
        a.fk34 = CBFK34->isChecked();
        a.fk56 = CBFK56->isChecked();
    }
    a.von = DTP_Von->datum();
    a.bis = DTP_Bis->datum();
    a.terminVon = DTPTerminVon->datum();
    a.terminBis = DTPTerminBis->datum();
    a.sort = RGSort->checkedId();
    return a;
}

// Counts the objects first, then fills the tree with the same conditions. If the count fails, the
// tree, the label and the print button keep their former state.
void TFrm_SPP_AufgabenLi_Anf::objekteLesen() {
    QString fehler;
    const bool mitTrade = gewerkNr_ != 0 || !gewerk_.isEmpty();
    // One list per trade makes sense only without a fixed trade, so the box follows the trade and
    // is locked while one is chosen.
    CBGewerk->setChecked(!mitTrade);
    CBGewerk->setEnabled(!mitTrade);
    const ListenAuswahl a = auswahl();
    int n = 0;
    try {
        const core::GridQuery q = SQL_SPP_mit_Aufgaben(dm_, a);
        // The object query is wrapped as a subselect and keeps its own binds, so the number shown
        // follows from exactly the conditions of the tree.
        n = dm_.db().scalar(QStringLiteral("SELECT COUNT(*) FROM (") + q.sql + QStringLiteral(") g"), q.binds).toInt();
    } catch (const db::DbError& e) {
        platform::MessageService::error(e.what());
        return;
    }
    lbl_anzspp->setText(objektAnzahlText(n));
    lbl_anzspp->setStyleSheet(n > 0 ? QStringLiteral("color:green;") : QStringLiteral("color:red;"));
    if (n == 0) {
        // a lazy tree cannot keep nodes whose objects are gone: their children would be read empty
        objekte_->clear();
        return;
    }
    // The playgrounds are read now, the objects of a node through the function given here. It
    // holds `a` by value, so a node opened later is read with the conditions of this reading,
    // whatever the widgets show by then.
    if (!objekte_->setEbenen(SQL_SPP_Plaetze(dm_, a),
                             {[this, a](const db::Row& p) { return SQL_SPP_Objekte(dm_, a, p.toInt(QStringLiteral("PlatzNr"))); }},
                             &fehler)) {
        platform::MessageService::error(fehler);
        return;
    }
    BtnBericht->setEnabled(true);
    dxDBTreeView1->show();
    // Making the first playground current triggers platzGewaehlt(), which fills the panel and sets
    // sppNr_.
    dxDBTreeView1->setCurrentIndex(objekte_->index(0, 0));
}

// Refills the box for the current periods and restores the choice without changing gewerkNr_ or
// gewerk_.
void TFrm_SPP_AufgabenLi_Anf::gewerkeFuellen() {
    // clear(), the first addItem() and setCurrentIndex() would each signal a new index;
    // gewerkGewaehlt() would then overwrite the trade that is to be restored and read the tree
    // every time.
    const QSignalBlocker sperre(CBGewerkname);
    gewerke_ = Such_Gewerk(dm_, DTP_Von->datum(), DTP_Bis->datum(), DTPTerminVon->datum(), DTPTerminBis->datum());
    CBGewerkname->clear();
    int gewaehlt = 0;
    for (int i = 0; i < gewerke_.size(); ++i) {
        CBGewerkname->addItem(gewerke_.at(i).text);
        if (gewerkNr_ > 0 && gewerke_.at(i).nummer == gewerkNr_) gewaehlt = i;
    }
    // 0 means the number was not found or there is none. The extra item lies one past gewerke_:
    // with five entries, 0 to 4, it gets index 5, and gewerkGewaehlt() relies on that.
    if (gewaehlt == 0 && !gewerk_.isEmpty()) {
        CBGewerkname->addItem(gewerk_);   // the caller's trade stays chosen
        gewaehlt = CBGewerkname->count() - 1;
    }
    CBGewerkname->setCurrentIndex(gewaehlt);
}

// Three cases: an index within gewerke_ takes over that entry, -1 (empty box) clears the trade,
// and the index past the end is the caller's trade, for which number and name stay as they are.
void TFrm_SPP_AufgabenLi_Anf::gewerkGewaehlt(int index) {
    if (index >= 0 && index < gewerke_.size()) {
        gewerkNr_ = gewerke_.at(index).nummer;
        gewerk_ = gewerke_.at(index).gewerk;
    } else if (index < 0) {
        gewerkNr_ = 0;
        gewerk_.clear();
    }
    lblgewerknr->setText(QString::number(gewerkNr_));
    lblgewerk->setText(gewerk_);
    objekteLesen();
}

// Works for both levels, since object rows also carry the number of their playground.
void TFrm_SPP_AufgabenLi_Anf::platzGewaehlt() {
    const QModelIndex i = dxDBTreeView1->currentIndex();
    // After the tree has been cleared there is no current node; the panel and sppNr_ then keep the
    // last playground.
    if (!i.isValid()) return;
    const db::Row& r = objekte_->row(i);
    sppNr_ = r.toInt(QStringLiteral("PlatzNr"));
    lblPlatz_->setText(r.str(QStringLiteral("Platzname")));
    lblOrt_->setText(r.str(QStringLiteral("Platzstandort")));
    lblIdNr_->setText(r.str(QStringLiteral("PlatzIdNr")));
    if (!CBAlle_SPP->isChecked()) PObjektDaten->setStyleSheet(QString::fromLatin1(kPanelMit));
    BtnBericht->setEnabled(true);
}

// Keeps "ALLE" and the single classes exclusive. Ticking 3 + 4 clears "ALLE"; unticking it again
// as the last one brings "ALLE" back. Unticking "ALLE" itself leaves every box empty, which
// auswahl() also passes on as all classes.
void TFrm_SPP_AufgabenLi_Anf::klasseGeaendert(QCheckBox* box) {
    if (box == CBFKAlle) {
        if (CBFKAlle->isChecked()) for (QCheckBox* b : {CBFK12, CBFK34, CBFK56}) b->setChecked(false);
    } else if (box->isChecked()) {
        CBFKAlle->setChecked(false);
    } else if (!CBFK12->isChecked() && !CBFK34->isChecked() && !CBFK56->isChecked()) {
        CBFKAlle->setChecked(true);
    }
    objekteLesen();
}

// With a trade chosen it makes one list, otherwise one per recipient of the trade box. Both
// counters are reset first, because Bericht_Druck() only adds to anzahl_ and only ever sets stop_.
void TFrm_SPP_AufgabenLi_Anf::BtnBerichtClick() {
    stop_ = false;
    anzahl_ = 0;
    if (gewerkNr_ != 0 || !gewerk_.isEmpty()) {
        Bericht_Druck(gewerkNr_, gewerk_, false);
        if (anzahl_ == 0) platform::MessageService::warning(kKeineListe);
        objekteLesen();   // booked tasks leave the selection
        return;
    }
    const QList<GewerkWahl> liste = listenEmpfaenger(gewerke_);
    // The third argument is true while another recipient follows. With three recipients the
    // question about the next list can come after the first and the second, not after the last.
    for (int i = 0; i < liste.size() && !stop_; ++i)
        Bericht_Druck(liste.at(i).nummer, liste.at(i).gewerk, i + 1 < liste.size());
    if (anzahl_ == 0) platform::MessageService::warning(kKeineListe);
    else platform::MessageService::information(vollzugsMeldung(anzahl_));
    objekteLesen();
}

// Makes one list from reading the tasks to the mail. False means there were no tasks or the list
// could not be registered; declining the output still gives true, as the list was handled to its
// end.
bool TFrm_SPP_AufgabenLi_Anf::Bericht_Druck(int gewerkNr, const QString& gewerk, bool mehrere) {
    ListenAuswahl a = auswahl();
    a.gewerkNr = gewerkNr;
    // A contractor number outranks the trade: the name is emptied so that the list takes in all
    // trades of that contractor.
    a.gewerk = gewerkNr > 0 ? QString() : gewerk;
    const db::Rows rows = SQL_Aufgaben(dm_, a);
    // Leaves before registering, so a recipient without tasks gets no register row and is not
    // counted.
    if (rows.isEmpty()) return false;
    ++anzahl_;
    const bool nurPdf = RG_Drucker->checkedId() == 1;
    // no sort item chosen keeps the collective heading; the tasks are ordered as for item 0 then
    TFrmSPP_Aufgaben_Liste liste(dm_, nurPdf ? QLatin1Char('P') : QLatin1Char('A'), a.sort,
                                 platform::dateText(a.von), platform::dateText(a.bis), QString(), a.alleSpp ? 0 : a.spp, rows);
    // From here on the list has a register row, and listeAbschliessen() must be reached to make it
    // final or delete it.
    if (!liste.registrieren().ok()) {
        platform::MessageService::error(kRegisterFehler);
        return false;
    }
    bool ausgabe = true;
    // A printed preview counts as output without a question; if it was closed unprinted, the user
    // decides whether the PDF is still written.
    if (!nurPdf) ausgabe = zeigeVorschau(liste.dokument()) || platform::MessageService::confirm(kPdfFrageListe);
    // The user is asked only if there will be output and the list wants the question. Without
    // output the value is true but has no effect, because a list without a file books nothing.
    const bool buchen = !ausgabe || !liste.buchenFragen() || platform::MessageService::confirm(kBuchenFrage);
    const ListenLauf lauf = listeAbschliessen(liste, ausgabe, buchen);
    if (!lauf.fehler.isEmpty()) platform::MessageService::error(lauf.fehler);
    // The first file bears the list's own name and becomes the attachment; when nothing was
    // written the former path is kept.
    if (!lauf.dateien.isEmpty()) letzteDatei_ = lauf.dateien.first();
    // Tests lauf.ausgabe and not the user's choice, so a mail goes out only when a file really
    // exists. After a mail the question about the next list is skipped and the run goes on.
    if (lauf.ausgabe && CBAutoMail->isChecked()) {
        if (const auto e = mailEmpfaenger(dm_, gewerkNr)) {
            empfaenger_ = *e;
            mailSenden(*e, letzteDatei_);
            return true;
        }
    }
    // Declining does not undo this list; stop_ just ends the loop in BtnBerichtClick().
    if (mehrere && !CBAlle_Listen->isChecked() && !platform::MessageService::confirm(kNaechsteListe)) stop_ = true;
    return true;
}

// Hands the mail over through the shared GlStringListe: it is filled before the window opens and
// emptied once open() returns, so the mail window has to take the lines before then and no later
// window finds them.
void TFrm_SPP_AufgabenLi_Anf::mailSenden(const MailEmpfaenger& e, const QString& anhang) {
    dm_.GlStringListe = mailZeilen(e, anhang, CBGewerkname->currentText(), QFileInfo(anhang).fileName(), QDateTime::currentDateTime());
    core::WindowRegistry::open(this, dm_, {QStringLiteral("TFrm_aMailClient"), QStringLiteral("Mail"), {}, {}});
    dm_.GlStringListe.clear();
}

bool TFrm_SPP_AufgabenLi_Anf::eventFilter(QObject* o, QEvent* e) {
    // the playground panel mails the recipient read last, without attachment
    if (o == PObjektDaten && e->type() == QEvent::MouseButtonDblClick) {
        mailSenden(empfaenger_, QString());
        // Consumes the double click; other events go on to QDialog.
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// The page is changed before reading, and the search text of the last visit still applies.
void TFrm_SPP_AufgabenLi_Anf::archivZeigen() {
    BtnListenArchiv->setEnabled(false);
    BtnZurueck->setEnabled(true);
    seiten_->setCurrentWidget(PListenGrid);
    archivLesen();
}

// Runs on opening the archive and again after every change of the search text.
void TFrm_SPP_AufgabenLi_Anf::archivLesen() {
    QString fehler;
    if (!archiv_->setQuery(listenArchiv(dm_, EdSuch->text()), &fehler)) platform::MessageService::error(fehler);
}

void TFrm_SPP_AufgabenLi_Anf::archivOeffnen() {
    const QModelIndex i = wwDBGListen->currentIndex();
    if (!i.isValid()) return;
    QString fehler;
    const QString datei = archivDatei(dm_, archiv_->row(i.row()).str(QStringLiteral("TreeTitle")), &fehler);
    // The stored title made no plain file name; `fehler` then holds the message naming it.
    if (datei.isEmpty()) {
        platform::MessageService::error(fehler);
        return;
    }
    // the entry of the list folder held open, never a link planted under the list's name
    const platform::DateiImOrdner d = core::berichtsDatei(dm_, QFileInfo(datei).fileName());
    // ok() is tested first because `offen` is followed only for an entry that could be opened.
    // Only a missing file gets its own message here; other failures are left to dateiZeigen().
    if (d.ok() && d.offen->art(d.rest) == platform::OffenerOrdner::Art::Fehlt) {
        platform::MessageService::error(listeFehlt(datei));
        return;
    }
    // Passes the entry just checked and not the path text, so the name is not looked up a second
    // time from the root.
    platform::dateiZeigen(d);
}

} // namespace tasks
