// What the object form shows of other parts of the program: the record-card entries on the main page,
// the pages "Berichte", "Dokumente" and "Kartei", and the produced report and task-list files.
#include "playgrounds/SPP_Objekte_2_form.h"

#include "core/Befugnis.h"
#include "core/DokumentAblage.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_Listen.h"
#include "platform/DateiName.h"
#include "platform/DateiImOrdner.h"
#include "platform/DokumentZeigen.h"
#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "playgrounds/Karte.h"
#include "playgrounds/SPP_Objekte_2_Berichte.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
// Function name that karteiOeffnen passes to Funktions_Zugriff on its way back to the first page,
// whether or not the record card was opened.
const QString kRecht = QStringLiteral("Objekte-Vw");

// Shared by the three lists of this form part. The view is created without a parent, so the caller
// has to put it into a layout or a parent widget. An empty doppelklick leaves the list without an
// action on a double click.
QTableView* liste(const char* name, core::GridModel* m, const std::function<void(int)>& doppelklick) {
    auto* v = new QTableView;
    v->setObjectName(QLatin1String(name));
    core::GridViewOptions o;
    o.activated = doppelklick;
    core::setupGridView(v, m, o);
    v->verticalHeader()->hide();
    return v;
}

// A list read anew; a failure shows the list's own message and leaves it empty.
void lies(core::GridModel* m, const core::GridQuery& q, const QString& fehler) {
    if (!m->setQuery(q)) {
        MessageService::error(fehler);
        // The callers read rowCount or total right after this, so the rows of the previously shown
        // record must not stay in the model.
        m->clear();
    }
}
} // namespace

// Builds the list without reading anything; karteiListe fills it later. The view is returned
// without a parent, and the caller has to place it.
QWidget* TFrm_SPP_Objekte_2::baueKarteiListe() {
    kartei_ = new core::GridModel(dm_.db(), this);
    kartei_->setColumns({{QStringLiteral("DokDat"), QStringLiteral("Datum"), 11, core::GridFormat::Date},
                         {QStringLiteral("SA"), QStringLiteral("SA"), 8},
                         {QStringLiteral("Text"), QStringLiteral("Text"), 60},
                         {QStringLiteral("ErstDat"), QStringLiteral("Erstellt"), 10, core::GridFormat::Date},
                         {QStringLiteral("ErstKenn"), QStringLiteral("Kenn"), 5},
                         {QStringLiteral("LfdNr_VAKO010_A"), QStringLiteral("PId"), 5, core::GridFormat::Integer, 0, {}, true},
                         {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("OId"), 5, core::GridFormat::Integer, 0, {}, true}});
    wwDBG011 = liste("wwDBG011", kartei_, {});
    // Starts hidden, because karteiListe shows the list only when the query brought rows.
    wwDBG011->hide();
    return wwDBG011;
}

// Builds the page only; berichteLesen fills the list and the number in the heading.
QWidget* TFrm_SPP_Objekte_2::baueBerichte() {
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TSBerichte"));
    auto* v = new QVBoxLayout(seite);
    auto* kopf = new QHBoxLayout;
    kopf->addWidget(core::label(QStringLiteral("für den Platz verfügbare Überprüfungs-Berichte:")));
    lblAnzBerichte = core::label({}, QStringLiteral("lblAnzBerichte"));
    kopf->addWidget(lblAnzBerichte);
    kopf->addStretch();
    v->addLayout(kopf);
    berichte_ = new core::GridModel(dm_.db(), this);
    berichte_->setColumns({{QStringLiteral("AtrNrS"), QStringLiteral("Auftrag"), 17},
                           {QStringLiteral("ErstDat"), QStringLiteral("Erstellt"), 20, core::GridFormat::DateTime},
                           {QStringLiteral("TreeTitle"), QStringLiteral("Name"), 60},
                           {QStringLiteral("LfdNr"), QStringLiteral("Nr"), 6, core::GridFormat::Integer}});
    // a double click opens the report file in the customer's report folder
    v->addWidget(liste("wwDBG052", berichte_, [this](int row) {
        // Folder and customer are worked out at the double click, not when the page is built, so a
        // later change of customer is followed. The file name is the row's TreeTitle.
        core::zeigeImOrdner(platform::OffenerOrdner::oeffnen(dm_.paths.sReportDir, berichtsKunde(dm_)), berichte_->row(row).str(QStringLiteral("TreeTitle")),
                            QStringLiteral("dem Namen des Berichts"));
    }), 1);
    return seite;
}

QWidget* TFrm_SPP_Objekte_2::baueDokumente() {
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TSDokumente"));
    auto* v = new QVBoxLayout(seite);
    auto* kopf = new QHBoxLayout;
    auto* vw = core::knopf(QStringLiteral("BtnDokuVw"), QStringLiteral("Dokumenten-Vw"),
                           QStringLiteral("Dokumenten-Verwaltung aufrufen, Dokumente verwalten"));
    // In a dialog, Qt makes push buttons auto-default, and Enter in another field could then press
    // this one and open the document management.
    vw->setAutoDefault(false);
    connect(vw, &QPushButton::clicked, this, [this] { dokumentenVerwaltung(); });
    CBDokKlasse = core::box(QStringLiteral("CBDokKlasse"), QStringLiteral("  + Dokumente der Objekt-Klasse"));
    CBDokHKlasse = core::box(QStringLiteral("CBDokHKlasse"), QStringLiteral("  + Dokumente der Objekt-Haupt-Klasse"));
    // clicked comes from the user's click and not from setChecked, so code can set the boxes
    // without causing a read. Either box reads the whole list again, since dokumenteLesen looks at
    // both.
    for (QCheckBox* b : {CBDokKlasse, CBDokHKlasse}) connect(b, &QCheckBox::clicked, this, [this] { dokumenteLesen(); });
    lblHKlasse = core::label({}, QStringLiteral("lblHKlasse"));
    kopf->addWidget(vw);
    kopf->addWidget(CBDokKlasse);
    kopf->addWidget(CBDokHKlasse);
    kopf->addWidget(core::label(QStringLiteral("H/Klasse")));
    kopf->addWidget(lblHKlasse);
    kopf->addStretch();
    v->addLayout(kopf);
    dokumente_ = new core::GridModel(dm_.db(), this);
    dokumente_->setColumns({{QStringLiteral("Art"), QStringLiteral("Art"), 15},
                            {QStringLiteral("Datum"), QStringLiteral("Datum"), 10, core::GridFormat::Date},
                            {QStringLiteral("Titel"), QStringLiteral("Titel"), 50},
                            {QStringLiteral("DateiName"), QStringLiteral("Datei-Name"), 25},
                            {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("Platz"), 5, core::GridFormat::Integer, 0, {}, true},
                            {QStringLiteral("LfdNr_VAKO010_A"), QStringLiteral("Objekt"), 5, core::GridFormat::Integer, 0, {}, true},
                            {QStringLiteral("LfdNr_VAKO030"), QStringLiteral("HKlasse"), 5, core::GridFormat::Integer, 0, {}, true}});
    DBG091 = liste("DBG091", dokumente_, [this](int row) { core::dokumentZeigen(dm_, dokumente_->row(row).str(QStringLiteral("DateiName"))); });
    v->addWidget(DBG091, 1);
    // Takes the same stretch as the list above it. dokumenteLesen shows just one of the two, and
    // that one fills the rest of the page.
    lblKeineDokumente = core::label(kKeineDokumente, QStringLiteral("lblKeineDokumente"));
    lblKeineDokumente->setAlignment(Qt::AlignCenter);
    v->addWidget(lblKeineDokumente, 1);
    return seite;
}

// Fills the record-card entries for the record in satz_. Without a record the list is emptied and
// hidden, and no query is run.
void TFrm_SPP_Objekte_2::karteiListe() {
    if (!satz_) {
        kartei_->clear();
        wwDBG011->hide();
        return;
    }
    KarteiBezug b;
    b.kunde = satz_->toInt(QStringLiteral("LfdNr_VAKO001"));
    b.lfdNr = aktNr_;
    b.platz = aktSpp_;
    b.klasse = satz_->toInt(QStringLiteral("ObjektKlassenId"));
    lies(kartei_, karteiAbfrage(dm_, b), kKarteiFehler);
    // After a failed read lies has cleared the model, so the list disappears just as it does for a
    // record without entries.
    wwDBG011->setVisible(kartei_->rowCount() > 0);
}

// Reads by the place aktSpp_ alone, so it needs no loaded record. The number is set after the
// read, also when that failed, so the count of the place shown before does not stay.
void TFrm_SPP_Objekte_2::berichteLesen() {
    lies(berichte_, berichteAbfrage(dm_, aktSpp_), kBerichteFehler);
    lblAnzBerichte->setText(QString::number(berichte_->total()));
}

// Also works without a record: the class is then 0 and the query goes by aktNr_ and the two boxes.
// Called again after each visit to the document management.
void TFrm_SPP_Objekte_2::dokumenteLesen() {
    DokumentAuswahl a;
    a.lfdNr = aktNr_;
    a.klasse = satz_ ? satz_->toInt(QStringLiteral("ObjektKlassenId")) : 0;
    QString klasse;
    // The main class is looked up only for a real class; without one it stays 0.
    a.hauptklasse = a.klasse > 0 ? core::SQL_VAKO033_OK(dm_, a.klasse, klasse) : 0;
    // Main class first, then class: main class 3 and class 12 give "3/12", and without a record
    // the label reads "0/0". It is shown whether or not the boxes are ticked.
    lblHKlasse->setText(QStringLiteral("%1/%2").arg(a.hauptklasse).arg(a.klasse));
    a.mitKlasse = CBDokKlasse->isChecked();
    a.mitHauptklasse = CBDokHKlasse->isChecked();
    lies(dokumente_, dokumenteAbfrage(dm_, a), kDokumenteFehler);
    const bool leer = dokumente_->rowCount() == 0;
    DBG091->setVisible(!leer);
    lblKeineDokumente->setVisible(leer);
}

void TFrm_SPP_Objekte_2::dokumentenVerwaltung() {
    if (aktNr_ <= 0) return;
    // ObjektArt above 1 means the record is passed as an object on its place; otherwise, or
    // without a loaded record, the place itself stands in both numbers.
    const bool objekt = satz_ && satz_->toInt(QStringLiteral("ObjektArt")) > 1;
    // Names and values are paired by position, so both lists must be changed together. With
    // aktSpp_ 40 and aktNr_ 57, ObjektArt 2 passes u_010A = 40 and u_010 = 57, while ObjektArt 1
    // passes 40 for both.
    oeffne(core::WindowCall{QStringLiteral("TFrmA_DokuVW"), QStringLiteral("Dokumenten-Verwaltung"),
                            {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr",
                             "ueb_dokart", "ueb_titel", "Berecht"},
                            {true, 0, 0, aktSpp_, objekt ? aktNr_ : aktSpp_, 0, 0, 0, 0, QString(), QString(), QString(), core::dokumentRechte(dm_)}});
    // Documents may have been added or changed there, so the page is read again.
    dokumenteLesen();
}

// "NEU" on the page "Dokumente": the document management for a document of the record.
void TFrm_SPP_Objekte_2::dokumentAblegen() {
    // The reference handed over below is built from fields of satz_, so nothing can be filed
    // without a record.
    if (!satz_) return;
    Dokumenten_VW(this, dm_,
                  LageplanBezug{aktNr_, satz_->toInt(QStringLiteral("Gruppe")), aktSpp_, satz_->toInt(QStringLiteral("LfdNr_Hersteller")),
                                satz_->str(QStringLiteral("HArtNr")), platzName_},
                  QString(), QString());
    dokumenteLesen();
}

// "Kartei": the record card of the record, then back on the first page.
void TFrm_SPP_Objekte_2::karteiOeffnen() {
    // satz_ is tested first because the block reads its fields. If access is refused, only the
    // opening is skipped; the return to the first page below still happens.
    if (satz_ && core::Funktions_Zugriff(dm_, QStringLiteral("Karteikarte"), false)) {
        // Has to run before the window is opened, since the customer number it returns is the
        // first value passed.
        const int kunde = karteiUebergabe(dm_, EdBezeichnung->text(), platzName_, satz_->str(QStringLiteral("ObjektStandort")));
        // Paired by position as well, but here the record number comes before the place:
        // u_lfdnr010 gets aktNr_ and u_lfdnr010A gets aktSpp_, the other way round from the call
        // in dokumentenVerwaltung.
        oeffne(core::WindowCall{QStringLiteral("TFrmVAKO_Kartei"), QStringLiteral("Karteikarte"),
                                {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061", "u_btnwkz",
                                 "u_vorlage", "u_gesamt"},
                                {kunde, dm_.GlLfdNr005, aktNr_, aktSpp_, satz_->toInt(QStringLiteral("ObjektKlassenId")), 0,
                                 QStringLiteral("11111111110"), QString(), QStringLiteral("0")}});
    }
    // The answer is not used; the call is made for its effect, after the request for "Karteikarte"
    // above.
    core::Funktions_Zugriff(dm_, kRecht, false);
    // Keeps the page change from reaching slots connected to PageControl1. The block lasts to the
    // end of the method and so also covers anzeigen.
    const QSignalBlocker b(PageControl1);
    PageControl1->setCurrentIndex(0);
    // a record being started keeps its input; aktNr_ is still the row shown before
    if (aktNr_ > 0 && states_[kSatz].modus() != core::Modus::Neu) anzeigen(aktNr_);
}

// The produced report or task-list files of the customer, chosen in the report folder and opened.
void TFrm_SPP_Objekte_2::dateiWahl(const DateiWahl& w) {
    // The filter is expected as text, a '|', then the pattern.
    const int trenner = w.filter.indexOf(QLatin1Char('|'));
    // Turns it into Qt's form with the pattern in brackets. "Berichte (*.pdf)|*.pdf" is cut to
    // "Berichte " before the first bracket, then "(*.pdf)" is added from the part after the '|',
    // so the pattern does not appear twice.
    const QString filter = w.filter.left(trenner).section(QLatin1Char('('), 0, 0) + QLatin1Char('(') + w.filter.mid(trenner + 1) +
                           QLatin1Char(')');
    const QString datei = platform::waehleDatei(this, {w.titel, platform::mapPath(w.ordner), filter});
    // An empty name means the dialog was cancelled.
    if (datei.isEmpty()) return;
    // chosen in the report folder: its entry, not where a link planted there leads
    core::pfadZeigen({w.ordner}, datei);
}

} // namespace playgrounds
