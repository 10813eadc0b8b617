/*
 * Runs the dialog for browsing, entering, changing, deleting and illustrating the findings of one
 * object. The mode letter v_stat steers it: setzeModus stores it, and buttons and write access are
 * derived from it. leseListe refills the grid from the database and zeigeBefund copies one row
 * into the fields, with laedt_ raised so that the change handlers do not take filling for typing.
 * b_modified, b_modify021 and b_modify014 mark unsaved input in the finding, the recommendation
 * and the inspector hint, and are asked about before input is lost on closing. registerWindow
 * hands the result fields to the caller.
 */
#include "findings/SPP_Befunde_form.h"

#include "core/FeldBindung_form.h"
#include "core/BildAblage.h"
#include "core/KundenDaten.h"
#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Fehlerklassen.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/a_ZFkt_SPP.h"
#include "core/a_ZFkt_SPP_Auftrag.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "core/a_ZFkt_SPP_Hinweis.h"
#include "core/a_ZFkt_SPP_Pruefart.h"
#include "findings/Befund_Aufrufe_form.h"
#include "findings/Befund_Auswahl.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "playgrounds/A_BildAnzeige.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::MessageService;

namespace findings {

namespace {

const QString kFunktion = QStringLiteral("SPP-Befund");
const QString kNichtErfassung = QStringLiteral("Nicht im Erfassungs- oder Änderungsmodus !");
const QString kBereitsErledigt = QStringLiteral("HINWEIS:\r\n\r\nDer Befund wurde bereits als \"Erledigt\" gekennzeichnet!");
const QString kAufgabeVorhanden = QStringLiteral(
    "HINWEIS:\r\n\r\nFür diesen Befund wurde schon mindestens eine Aufgabe erfasst.\r\nBitte setzen Sie die Aufgabe/n auf ERLEDIGT!");
const QString kEntferntText = QStringLiteral("Das Objekt wurde vom Platz entfernt");
const QString kGesperrtText = QStringLiteral("Das Objekt wurde GESPERRT");

// Where this is true the window does not read tasks and completions, and the buttons for new,
// repair, task, object and print stay off.
bool externeDb(const core::TDataModule01& dm) { return core::eigeneKundenDatenbank(dm); }

QColor zeilenFarbe(int letztFk) {
    if (letztFk == 9) return QColor(0xC0, 0xC0, 0xC0);   // removed objects are greyed out here
    return core::klassenFarbe(letztFk);
}

} // namespace

// The mode, kind and number are taken over before baue, and the object row is read after it
// because its result goes into widgets baue creates. The list itself is not read here but in
// aktivieren, on the first show. An object that is not found is reported, yet the window still
// opens.
TFrm_SPP_Befunde::TFrm_SPP_Befunde(core::TDataModule01& dm, const BefundKontext& k, QWidget* parent)
    : QDialog(parent), dm_(dm), k_(k) {
    setObjectName(QStringLiteral("TFrm_SPP_Befunde"));
    setWindowTitle(QStringLiteral("Objekt-Befund"));
    h_prfart = k.prfArt;
    dm_.GlAktPrfArt = k.prfArt;
    v_stat = k.vStatus;
    akt_lfdnr020 = k.befund;
    baue();
    // Counterpart of the call with 0 in schliessen.
    core::APZTabelle(dm_, 1, kFunktion);
    // the object row: its class name for the picker, its lock and removal for the header
    const db::Rows obj = core::SQL_VAKO010_Einzel(dm_, k_.objekt);
    if (obj.isEmpty()) {
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDas Objekt mit der laufenden Nr: ") + QString::number(k_.objekt) +
                              QStringLiteral(" wurde nicht gefunden.\r\nBeenden Sie die Befundung und starten diese neu."));
    } else {
        const db::Row& o = obj.first();
        objektKlasse_ = o.str(QStringLiteral("ObjektKlasse"));
        // setChecked does not emit clicked, so ticking the box here does not ask the question of
        // entferntGeklickt.
        if (o.has(QStringLiteral("EntferntDat")) && o.date(QStringLiteral("EntferntDat")).isValid()) CBEntfernt->setChecked(true);
    }
    // An empty text and a single blank both fail the comparison; setzeModus stores that blank for
    // a new finding of unknown kind.
    lblpruefart->setText(h_prfart > QLatin1String(" ") ? core::Plausi_PrfArt(h_prfart) : QStringLiteral("unbekannte Kontrollart"));
}

// Widgets, layouts and both grid models belong to Qt parents and go with the dialog, so nothing is
// deleted by hand.
TFrm_SPP_Befunde::~TFrm_SPP_Befunde() = default;

// ---- layout ------------------------------------------------------------------------------------

void TFrm_SPP_Befunde::baue() {
    auto* v = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    wwNav_Close = core::knopf(QStringLiteral("wwNav_Close"), QStringLiteral("Ende"), QStringLiteral("Verarbeitung beenden, Funktion verlassen"));
    wwNav_Insert = core::knopf(QStringLiteral("wwNav_Insert"), QStringLiteral("Neu"), QStringLiteral("Neuen Datensatz hinzufügen"));
    wwNav_Edit = core::knopf(QStringLiteral("wwNav_Edit"), QStringLiteral("Ändern"), QStringLiteral("angewählten Datensatz ÄNDERN"));
    wwNav_Post = core::knopf(QStringLiteral("wwNav_Post"), QStringLiteral("Speichern"), QStringLiteral("Durchgeführte Eingaben/Änderungen SPEICHERN"));
    wwNav_Delete = core::knopf(QStringLiteral("wwNav_Delete"), QStringLiteral("Löschen"), QStringLiteral("angewählten Datensatz LÖSCHEN"));
    wwNav_Cancel = core::knopf(QStringLiteral("wwNav_Cancel"), QStringLiteral("Abbruch"), QStringLiteral("Vorgenommene Änderungen nicht übernehmen"));
    wwNav_Rep = core::knopf(QStringLiteral("wwNav_Rep"), QStringLiteral("Mangel beseit."), QStringLiteral("Beseitigung eines Befunds dokumentieren"));
    wwNav_Aufgabe = core::knopf(QStringLiteral("wwNav_Aufgabe"), QStringLiteral("Aufgabe bearb."), QStringLiteral("Aufgabe zum Befund erstellen/ändern"));
    wwNav_Hinweis = core::knopf(QStringLiteral("wwNav_Hinweis"), QStringLiteral("Objekt-Hinweis"), QStringLiteral("Prüfer-Hinweis für Objekt erstellen"));
    wwNav_Objekt = core::knopf(QStringLiteral("wwNav_Objekt"), QStringLiteral("Objekt-Vw"));
    wwNav_Druck = core::knopf(QStringLiteral("wwNav_Druck"), QStringLiteral("Druck"), QStringLiteral("Drucken des Einzelbefundes"));
    // The loop sets the visible order of the buttons from left to right.
    for (QPushButton* b : {wwNav_Close, wwNav_Insert, wwNav_Edit, wwNav_Post, wwNav_Delete, wwNav_Cancel, wwNav_Rep, wwNav_Aufgabe,
                           wwNav_Hinweis, wwNav_Objekt, wwNav_Druck})
        nav->addWidget(b);
    nav->addStretch();
    PVStatus = core::statusFeld(nav);
    v->addLayout(nav);

    auto* kopf = new QHBoxLayout;
    // These are the names the caller passed; aktivieren replaces them with the ones stored for the
    // object.
    Lbl_Bez_1 = core::label(k_.sppName, QStringLiteral("Lbl_Bez_1"));
    Lbl_Bez_2 = core::label(k_.objName, QStringLiteral("Lbl_Bez_2"));
    LblObjektIdNr = core::label(k_.objektId, QStringLiteral("LblObjektIdNr"));
    lblatrnrs = core::label(QString(), QStringLiteral("lblatrnrs"));
    for (QLabel* l : {Lbl_Bez_1, Lbl_Bez_2, LblObjektIdNr, lblatrnrs}) kopf->addWidget(l);
    kopf->addStretch();
    v->addLayout(kopf);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    TSHaupt = baueBefundSeite();
    TSDetail = baueDetailSeite();
    TSEmpfehlung = baueEmpfehlungSeite();
    TSAufgaben = new QWidget;
    TSAufgaben->setObjectName(QStringLiteral("TSAufgaben"));
    {
        auto* l = new QVBoxLayout(TSAufgaben);
        wwDBGridA = new QTableView;
        wwDBGridA->setObjectName(QStringLiteral("wwDBGridA"));
        aufgabenModel_ = new core::GridModel(dm_.db(), this);
        aufgabenModel_->setColumns(aufgabenSpalten());
        // A completed task is green even if its deadline has passed. An open one turns red once
        // the deadline lies before today; a task due today keeps the normal colour.
        aufgabenModel_->setStyleHook([](const db::Row& r, int, int) {
            core::GridStyle s;
            if (!r.isNull(QStringLiteral("Erledigt"))) s.foreground = QColor(0x00, 0x80, 0x00);
            else if (r.date(QStringLiteral("Termin")).isValid() && r.date(QStringLiteral("Termin")) < QDate::currentDate())
                s.foreground = QColor(0xFF, 0x00, 0x00);
            return s;
        });
        core::setupGridView(wwDBGridA, aufgabenModel_);
        l->addWidget(wwDBGridA);
    }
    TSErledigung = new QWidget;
    TSErledigung->setObjectName(QStringLiteral("TSErledigung"));
    {
        auto* l = new QVBoxLayout(TSErledigung);
        // Five rows are the most erledigungsTabelle returns. zeigeBefund only places items and
        // never adds rows, so a longer result would not show.
        erledigung_ = new QTableWidget(5, 2);
        erledigung_->setObjectName(QStringLiteral("TabErledigung"));
        erledigung_->horizontalHeader()->hide();
        erledigung_->verticalHeader()->hide();
        erledigung_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        erledigung_->horizontalHeader()->setStretchLastSection(true);
        l->addWidget(erledigung_);
    }
    PageControl1->addTab(TSHaupt, QStringLiteral("Befund"));
    PageControl1->addTab(TSDetail, QStringLiteral("Detaildaten"));
    PageControl1->addTab(TSEmpfehlung, QStringLiteral("Empfehlung"));
    PageControl1->addTab(TSAufgaben, QStringLiteral("Aufgaben"));
    PageControl1->addTab(TSErledigung, QStringLiteral("Erledigungen"));
    // 3 and 4 are the positions of the task and completion pages in the addTab calls above.
    // zeigeBefund and setzeModus use the same numbers, so a new page further left means changing
    // them all.
    PageControl1->setTabVisible(3, false);
    PageControl1->setTabVisible(4, false);
    v->addWidget(PageControl1, 3);
    v->addWidget(baueHinweisPanel());

    wwDBGrid020 = new QTableView;
    wwDBGrid020->setObjectName(QStringLiteral("wwDBGrid020"));
    model_ = new core::GridModel(dm_.db(), this);
    model_->setColumns(befundSpalten());
    // Later rules override earlier ones: first the colour, blue for certain objects of kind 1 and
    // otherwise by the current class, then italics, and last the grey strike-out of a deleted
    // finding.
    model_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        const int fk = r.toInt(QStringLiteral("Fehlerklasse")), letzt = r.toInt(QStringLiteral("Letzt_FK"));
        if (r.toInt(QStringLiteral("ObjektArt")) == 1 && r.toInt(QStringLiteral("TreeImageIndex")) != 1) s.foreground = QColor(0, 0, 0xFF);
        else s.foreground = zeilenFarbe(letzt);
        // Italics mean that the class has changed since the finding was made. Found 4 and now 1 is
        // italic, 4 and 4 is upright, and 4 with 0 is upright too because 0 counts as no later
        // class.
        s.italic = (letzt > 0 && letzt != fk) || r.str(QStringLiteral("Befund_Art")) == QLatin1String("BM");
        if (!r.isNull(QStringLiteral("LoeDat"))) {
            s.foreground = QColor(0xC0, 0xC0, 0xC0);
            s.italic = s.strikeOut = true;
        }
        return s;
    });
    core::setupGridView(wwDBGrid020, model_, {false, [this](int z) { doppelklick(z); }});
    v->addWidget(wwDBGrid020, 2);
    // By the time pressed arrives the grid has already moved to the clicked row. eingabeVerlassen
    // therefore selects the old row again when the user wants to keep the input, and the handler
    // stops before anything is overwritten.
    connect(wwDBGrid020, &QTableView::pressed, this, [this](const QModelIndex& i) {
        if (!eingabeVerlassen()) return;
        zeigeBefund(i.row());
        setzeModus(QLatin1Char('B'));
        const db::Row* z = aktuelleZeile();
        wwDBGrid020->setToolTip(z ? z->str(QStringLiteral("Befund1")) : QString());
    });

    connect(wwNav_Close, &QPushButton::clicked, this, &TFrm_SPP_Befunde::ende);
    connect(wwNav_Insert, &QPushButton::clicked, this, &TFrm_SPP_Befunde::neu);
    // The lambda drops the bool that clicked carries. Connected directly it would land in
    // mitSperre, false for a plain button, and skip the check by bearbeiten.
    connect(wwNav_Edit, &QPushButton::clicked, this, [this] { aendern(); });
    connect(wwNav_Post, &QPushButton::clicked, this, &TFrm_SPP_Befunde::speichern);
    connect(wwNav_Delete, &QPushButton::clicked, this, &TFrm_SPP_Befunde::loeschen);
    connect(wwNav_Cancel, &QPushButton::clicked, this, &TFrm_SPP_Befunde::abbruch);
    connect(wwNav_Rep, &QPushButton::clicked, this, &TFrm_SPP_Befunde::mangelBeseitigt);
    connect(wwNav_Aufgabe, &QPushButton::clicked, this, &TFrm_SPP_Befunde::aufgabe);
    connect(wwNav_Hinweis, &QPushButton::clicked, this, &TFrm_SPP_Befunde::hinweisUmschalten);
    connect(wwNav_Objekt, &QPushButton::clicked, this, &TFrm_SPP_Befunde::objektVw);
    connect(wwNav_Druck, &QPushButton::clicked, this, &TFrm_SPP_Befunde::druck);
    // Connected only after the tabs were added and the grid exists: adding the first tab changes
    // the current page, and seiteGewechselt asks the grid for its row.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrm_SPP_Befunde::seiteGewechselt);
    // Printing needs a stored finding; zeigeBefund enables the button once one is shown.
    wwNav_Druck->setEnabled(false);
    resize(1000, 740);
    move(5, 0);
}

// Builds the main page in three columns: the finding's fields, the class panel and the pictures.
// It also connects the handlers of these widgets, so which Qt signal is chosen here decides
// whether a change made by code counts as input.
QWidget* TFrm_SPP_Befunde::baueBefundSeite() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("TSHaupt"));
    auto* h = new QHBoxLayout(w);
    auto* g = new QGridLayout;
    lblBefundNr = core::label(QStringLiteral("Befund-Nr.: "), QStringLiteral("lblBefundNr"));
    lblpruefart = core::label(QString(), QStringLiteral("lblpruefart"));
    lblaufgaben = core::label(aufgabenText(0), QStringLiteral("lblaufgaben"));
    g->addWidget(lblBefundNr, 0, 0);
    g->addWidget(lblpruefart, 0, 1);
    g->addWidget(lblaufgaben, 0, 2);
    DTP_PrfDatum = new core::DatumFeld(QStringLiteral("DTP_PrfDatum"));   // no date yet
    core::addFeld(g, 1, 0, QStringLiteral("Datum:"), DTP_PrfDatum);
    // bindung_ learns which field stands for which column. zeigeBefund tells it the row that was
    // read, and eingabe takes its wieBeimLesen() along when a stored finding is saved.
    wwDBEd_BKText = bindung_.zeile(core::edit(QStringLiteral("wwDBEd_BKText")), QStringLiteral("Kurztext"), QStringLiteral("Befund"));
    wwDBEd_BKText->setToolTip(QStringLiteral("Standard-Befund , kurzbeschreibung"));
    SBtn_Befund = core::knopf(QStringLiteral("SBtn_Befund"), QStringLiteral("..."));
    auto* kurz = new QHBoxLayout;
    kurz->addWidget(wwDBEd_BKText);
    kurz->addWidget(SBtn_Befund);
    auto* kurzW = new QWidget;
    kurzW->setLayout(kurz);
    kurz->setContentsMargins(0, 0, 0, 0);
    core::addFeld(g, 2, 0, QStringLiteral("Befund:"), kurzW, 2);
    wwDBRE_Befund = bindung_.memo(new QPlainTextEdit, QStringLiteral("Befund1"), QStringLiteral("Befund"));
    wwDBRE_Befund->setObjectName(QStringLiteral("wwDBRE_Befund"));
    wwDBRE_Befund->setToolTip(QStringLiteral("Zusätzliche Angaben zum Befund"));
    g->addWidget(wwDBRE_Befund, 3, 0, 1, 3);
    auto* ticks = new QHBoxLayout;
    CBEntfernt = core::box(QStringLiteral("CBEntfernt"), QStringLiteral("entfernt"));
    CBGesperrt = core::box(QStringLiteral("CBGesperrt"), QStringLiteral("gesperrt"));
    lblAmpel = core::label(QString(), QStringLiteral("Ampel_Befund"));
    lblAmpel->setMinimumSize(24, 24);
    ticks->addWidget(lblAmpel);
    ticks->addWidget(CBEntfernt);
    ticks->addWidget(CBGesperrt);
    ticks->addStretch();
    g->addLayout(ticks, 4, 0, 1, 3);
    h->addLayout(g, 3);

    // class panel: seven rows in the class colours, a marker beside each
    PBewertung = new QWidget;
    PBewertung->setObjectName(QStringLiteral("PBewertung"));
    auto* pb = new QGridLayout(PBewertung);
    pb->addWidget(core::label(QStringLiteral("Bewertung:")), 0, 0);
    lblfk = core::label(QString(), QStringLiteral("lblfk"));
    pb->addWidget(lblfk, 0, 1);
    // The loop index is the class. PFK and PFX are filled in this order because setzeMarker uses
    // the class directly as an index; the grid row is one higher, as row 0 holds the heading.
    for (int i = 0; i < 7; ++i) {
        auto* b = core::knopf(QStringLiteral("PFK%1").arg(i), core::klassenFeldText(i));
        // Class 0 keeps the normal button look, the others take their class colour.
        if (i > 0) b->setStyleSheet(QStringLiteral("background: %1; text-align: left;").arg(core::klassenFeldFarbe(i)));
        b->setMinimumWidth(200);
        auto* x = core::label(QString(), QStringLiteral("PFX%1").arg(i));
        x->setFixedWidth(40);
        x->setAlignment(Qt::AlignCenter);
        pb->addWidget(b, i + 1, 0);
        pb->addWidget(x, i + 1, 1);
        PFK << b;
        PFX << x;
        connect(b, &QPushButton::clicked, this, [this, i] { klasseGewaehlt(i); });
    }
    h->addWidget(PBewertung, 2);

    // the finding's pictures
    auto* bild = new QVBoxLayout;
    ImgBefund_01 = core::label(QStringLiteral("kein Bild"), QStringLiteral("ImgBefund_01"));
    ImgBefund_01->setFixedSize(220, 165);
    ImgBefund_01->setAlignment(Qt::AlignCenter);
    ImgBefund_01->setFrameShape(QFrame::Box);
    lblBildZaehler = core::label(QString(), QStringLiteral("lblBildZaehler"));
    lblBildName = core::label(QString(), QStringLiteral("lblBildName"));
    BtnBildNeu = core::knopf(QStringLiteral("BtnBildNeu"), QStringLiteral("+ "), QStringLiteral("Bild für Befund importieren"));
    BtnKamera = core::knopf(QStringLiteral("BtnKamera"), QStringLiteral("Kamera"), QStringLiteral("Foto für Befund erstellen"));
    BtnBildLoe = core::knopf(QStringLiteral("BtnBildLoe"), QStringLiteral(" - "), QStringLiteral("Befund-Bild entfernen"));
    BtnAnzeige = core::knopf(QStringLiteral("BtnAnzeige"), QStringLiteral("Anzeige"));
    SpinZurueck = core::knopf(QStringLiteral("SpinZurueck"), QStringLiteral("<"));
    SpinVor = core::knopf(QStringLiteral("SpinVor"), QStringLiteral(">"));
    auto* bk = new QHBoxLayout;
    for (QPushButton* b : {BtnBildNeu, BtnKamera, BtnBildLoe, BtnAnzeige, SpinZurueck, SpinVor}) {
        b->setMinimumWidth(20);
        bk->addWidget(b);
    }
    bild->addWidget(ImgBefund_01);
    bild->addWidget(lblBildZaehler);
    bild->addWidget(lblBildName);
    bild->addLayout(bk);
    bild->addStretch();
    auto* bildSpalte = new QWidget;
    bildSpalte->setLayout(bild);
    bildSpalte->setFixedWidth(330);
    h->addWidget(bildSpalte);

    connect(SBtn_Befund, &QPushButton::clicked, this, &TFrm_SPP_Befunde::auswahl);
    // clicked fires for the user only, so code may set this box without asking. The lock box below
    // uses toggled, which fires for setChecked as well, and its handler has to test laedt_ for
    // that reason.
    connect(CBEntfernt, &QCheckBox::clicked, this, &TFrm_SPP_Befunde::entferntGeklickt);
    connect(CBGesperrt, &QCheckBox::toggled, this, &TFrm_SPP_Befunde::gesperrtGeaendert);
    connect(DTP_PrfDatum, &QLineEdit::textEdited, this, [this] {
        if (!laedt_ && (v_stat == QLatin1Char('E') || v_stat == QLatin1Char('N'))) b_modified = true;
    });
    // textChanged also fires when code sets the text, so the strike-out of a deleted finding
    // follows each new content.
    connect(wwDBEd_BKText, &QLineEdit::textChanged, this, &TFrm_SPP_Befunde::zeigeGeloescht);
    // textEdited comes from typing alone and needs no check of laedt_. QPlainTextEdit has no such
    // signal, so the memo below must rule out filling and read-only state itself.
    connect(wwDBEd_BKText, &QLineEdit::textEdited, this, [this] { b_modified = true; });
    connect(wwDBRE_Befund, &QPlainTextEdit::textChanged, this, [this] {
        if (!laedt_ && !wwDBRE_Befund->isReadOnly()) b_modified = true;
    });
    connect(BtnBildNeu, &QPushButton::clicked, this, [this] { bildNeu(false); });
    connect(BtnKamera, &QPushButton::clicked, this, [this] { bildNeu(true); });
    connect(BtnBildLoe, &QPushButton::clicked, this, &TFrm_SPP_Befunde::bildLoeschen);
    connect(BtnAnzeige, &QPushButton::clicked, this, &TFrm_SPP_Befunde::bildAnzeigen);
    connect(SpinVor, &QPushButton::clicked, this, [this] { blaettern(1); });
    connect(SpinZurueck, &QPushButton::clicked, this, [this] { blaettern(-1); });
    return w;
}

// Builds the page with the stamps, the object's picture and the nine contact fields of the
// reporter. The order of the fields is a contract: speichereBefundEingabe and seiteGewechselt
// address melder_ by position, from name at 0 to town at 8.
QWidget* TFrm_SPP_Befunde::baueDetailSeite() {
    QGridLayout* g = nullptr;
    QWidget* w = core::stempelSeite(g, lblErst, lblAend, lblLoe);
    BtnEntLoe = core::knopf(QStringLiteral("BtnEntLoe"), QStringLiteral("Löschung aufheben"), QStringLiteral("Löschung des Befundes rückgängig machen"));
    // Shown by setzeModus, and only while a deleted finding is open for change.
    BtnEntLoe->hide();
    g->addWidget(BtnEntLoe, 3, 1);
    connect(BtnEntLoe, &QPushButton::clicked, this, &TFrm_SPP_Befunde::wiederherstellen);
    ImgObj = core::label(QString(), QStringLiteral("ImgObj"));
    ImgObj->setToolTip(QStringLiteral("Objektbild"));
    ImgObj->setFixedSize(220, 165);
    g->addWidget(ImgObj, 0, 3, 4, 1);
    g->addWidget(core::label(QStringLiteral("Kontaktdaten zur Meldung")), 5, 0, 1, 2);
    // each field takes what its column of the reporter table holds
    const QList<std::tuple<const char*, const char*, const char*>> felder{
        {"ed_mname", "Name", "Name1"},          {"ed_mnname", "Vorname", "Name2"}, {"ed_mtel1", "Telefon", "Telefon1"},
        {"ed_mtel2", "Mobil", "Mobil"},         {"ed_mfax", "Fax", "Telefon2"},    {"ed_mmail", "EMail", "EMail"},
        {"ed_mstrasse", "Strasse", "Strasse"}, {"ed_mplz", "PLZ/Ort", "PLZ"},     {"ed_mort", "", "Ort"}};
    int zeile = 6;
    for (const auto& [name, titel, spalte] : felder) {
        auto* e = core::spaltenFeld(QStringLiteral("VAKO006"), QString::fromLatin1(spalte), QString::fromLatin1(name));
        melder_ << e;
        connect(e, &QLineEdit::textEdited, this, [this] { b_modified = true; });
        // The town shares the line of the postcode. That field took row 13 and moved zeile on to
        // 14, so zeile - 1 leads back to it, and column 2 is the place to its right.
        if (QString::fromLatin1(name) == QLatin1String("ed_mort")) g->addWidget(e, zeile - 1, 2);
        else core::addFeld(g, zeile++, 0, QString::fromUtf8(titel), e);
    }
    g->setRowStretch(zeile, 1);
    return w;
}

// The recommendation is kept apart from the finding, with its own flag b_modify021 and its own
// save step. The length limit is set on the field itself, and empfehlungGetippt shows the notice.
QWidget* TFrm_SPP_Befunde::baueEmpfehlungSeite() {
    auto* w = new QWidget;
    w->setObjectName(QStringLiteral("TSEmpfehlung"));
    auto* l = new QVBoxLayout(w);
    l->addWidget(core::label(QStringLiteral("  Empfehlung (maximal 240 Zeichen)")));
    lblEmpfMax = core::label(QString(), QStringLiteral("lblEmpfMax"));
    l->addWidget(lblEmpfMax);
    MEmpfLtext = new QPlainTextEdit;
    MEmpfLtext->setObjectName(QStringLiteral("MEmpfLtext"));
    core::begrenzeText(MEmpfLtext, kEmpfehlungLang);
    l->addWidget(MEmpfLtext);
    connect(MEmpfLtext, &QPlainTextEdit::textChanged, this, &TFrm_SPP_Befunde::empfehlungGetippt);
    return w;
}

// The hint belongs to the object, not to a finding. It therefore has its own buttons and its own
// flag and works independently of v_stat. The panel starts hidden and hinweisUmschalten fills it.
QWidget* TFrm_SPP_Befunde::baueHinweisPanel() {
    P_PrfHinweis = new QWidget;
    P_PrfHinweis->setObjectName(QStringLiteral("P_PrfHinweis"));
    auto* l = new QHBoxLayout(P_PrfHinweis);
    l->addWidget(core::label(QStringLiteral("Hinweis für Prüfer des Objekts:")));
    MPruefHinweis = new QPlainTextEdit;
    MPruefHinweis->setObjectName(QStringLiteral("MPruefHinweis"));
    MPruefHinweis->setToolTip(QStringLiteral("Hinweis erscheint so lange bei der Prüfung des Objekts, bis der Hinweis wieder gelöscht wird!"));
    MPruefHinweis->setMaximumHeight(60);
    core::begrenzeText(MPruefHinweis, core::kHinweisLaenge);
    l->addWidget(MPruefHinweis, 1);
    BtnHinweisPost = core::knopf(QStringLiteral("BtnHinweisPost"), QStringLiteral("Speichern"));
    BtnHinwAend = core::knopf(QStringLiteral("BtnHinwAend"), QStringLiteral("Ändern"));
    BtnHinweisDel = core::knopf(QStringLiteral("BtnHinweisDel"), QStringLiteral("Löschen"));
    BtnCloseHinweis = core::knopf(QStringLiteral("BtnCloseHinweis"), QStringLiteral("Schließen"));
    for (QPushButton* b : {BtnHinweisPost, BtnHinwAend, BtnHinweisDel, BtnCloseHinweis}) l->addWidget(b);
    // Filling and read-only text are not input. The first real change marks the hint as unsaved
    // and makes saving possible.
    connect(MPruefHinweis, &QPlainTextEdit::textChanged, this, [this] {
        if (laedt_ || MPruefHinweis->isReadOnly()) return;
        b_modify014 = true;
        BtnHinweisPost->setEnabled(true);
    });
    // Only opens the field; the save button follows with the first change in the text.
    connect(BtnHinwAend, &QPushButton::clicked, this, [this] { core::nurLesen(MPruefHinweis, false); });
    connect(BtnHinweisPost, &QPushButton::clicked, this, &TFrm_SPP_Befunde::hinweisSpeichern);
    connect(BtnHinweisDel, &QPushButton::clicked, this, &TFrm_SPP_Befunde::hinweisLoeschen);
    connect(BtnCloseHinweis, &QPushButton::clicked, this, &TFrm_SPP_Befunde::hinweisSchliessen);
    P_PrfHinweis->hide();
    return P_PrfHinweis;
}

// ---- activation and list -------------------------------------------------------------------------

void TFrm_SPP_Befunde::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events come again whenever the window is hidden and shown, but the list must be read
    // once. The flag is set before the call, so a show event during a message box in aktivieren
    // does not start it a second time.
    if (aktiviert_) return;
    aktiviert_ = true;
    aktivieren();
}

// Completes the opening: refreshes the names, reads the list with the passed finding selected, and
// sets the first mode. The names from the context serve only where the database gives none.
void TFrm_SPP_Befunde::aktivieren() {
    b_modified = false;
    PageControl1->setCurrentIndex(0);
    QString platz, objekt;
    core::Objekt_Name(dm_, k_.objekt, platz, objekt);
    if (!platz.isEmpty()) k_.sppName = platz;
    if (!objekt.isEmpty()) k_.objName = objekt;
    const QChar gegeben = v_stat;
    leseListe(akt_lfdnr020);
    // With findings in the list and a known kind the window starts in browsing mode, whatever the
    // caller asked for. The passed mode takes effect only for an empty list or an empty kind.
    setzeModus(model_->rowCount() > 0 && !h_prfart.isEmpty() ? QLatin1Char('B') : gegeben);
    Lbl_Bez_1->setText(k_.sppName);
    // If object and site have the same name, it is shown once.
    QString name = k_.objName == k_.sppName ? QString() : k_.objName;
    Lbl_Bez_2->setStyleSheet(QStringLiteral("color: blue;"));
    if (const db::Rows o = core::SQL_VAKO010_Einzel(dm_, k_.objekt); !o.isEmpty()) {
        QStringList rot;
        if (o.first().date(QStringLiteral("SperrDatum")).isValid())
            rot << QStringLiteral(", gesperrt seit: ") + platform::dateText(o.first().date(QStringLiteral("SperrDatum")));
        // Removal dates up to 1 January 2000 are not mentioned. A missing date is an invalid
        // QDate, which compares as smaller, so it needs no test of its own.
        if (o.first().has(QStringLiteral("EntferntDat")) && o.first().date(QStringLiteral("EntferntDat")) > QDate(2000, 1, 1))
            rot << QStringLiteral(", ausser Betrieb seit: ") + platform::dateText(o.first().date(QStringLiteral("EntferntDat")));
        // The span turns the label into rich text: the name stays blue through the style sheet and
        // the additions become red.
        if (!rot.isEmpty()) name += QStringLiteral("<span style='color:red'>") + rot.join(QString()) + QStringLiteral("</span>");
    }
    Lbl_Bez_2->setText(name);
    LblObjektIdNr->setText(k_.objektId);
}

// Reads the list anew and shows the wanted finding, or the first row if it is not in the list. An
// empty list clears fields and counters instead. The mode stays as it is, so callers set it
// afterwards. The old rows are replaced, and row pointers taken before this call must not be used
// any more.
void TFrm_SPP_Befunde::leseListe(int befund) {
    QString fehler;
    // A failed query leaves an empty model and is then handled like an object without findings.
    if (!model_->setQuery(befundListe(dm_, k_.objekt), &fehler)) model_->clear();
    // The search below and the row count need all rows, not just the part loaded for display.
    model_->fetchAll();
    if (model_->rowCount() == 0) {
        laedt_ = true;
        wwDBEd_BKText->clear();
        wwDBRE_Befund->clear();
        DTP_PrfDatum->setDatum({});
        lblBefundNr->setText(QStringLiteral("Befund-Nr.: "));
        laedt_ = false;
        // Set to 0 before leseBilder runs, which then looks for no files and shows the empty
        // picture.
        akt_lfdnr020 = 0;
        empfehlung_ = {};
        lblaufgaben->setText(aufgabenText(0));
        wwNav_Aufgabe->setText(QStringLiteral("Aufgabe bearb."));
        leseBilder(true);
        return;
    }
    int zeile = 0;
    for (int r = 0; r < model_->rowCount(); ++r)
        if (befund > 0 && model_->row(r).toInt(QStringLiteral("LfdNr")) == befund) zeile = r;
    wwDBGrid020->selectRow(zeile);
    zeigeBefund(zeile);
    QString hinweis;
    // The hint hangs on the object, but the caption is refreshed with the list so that it follows
    // changes made in other windows.
    wwNav_Hinweis->setText(core::SQL_ObjektHinweis(dm_, k_.objekt, hinweis) > 0 ? QStringLiteral("Hinweis (1)") : QStringLiteral("Objekt-Hinweis"));
}

// Returns the row under the grid's cursor, or null when there is none. The pointer leads into the
// model and is good only until the next leseListe; callers that reload or open windows copy the
// row first. In mode N the cursor still stands on the old finding, so this is not the record being
// entered.
const db::Row* TFrm_SPP_Befunde::aktuelleZeile() const {
    const QModelIndex i = wwDBGrid020->currentIndex();
    if (!i.isValid() || i.row() >= model_->rowCount()) return nullptr;
    return &model_->row(i.row());
}

// Copies one row into all parts of the window and makes it the current finding. Rows out of range
// or without a number are ignored. It overwrites the fields without asking, so whoever calls it
// must have dealt with unsaved input first.
void TFrm_SPP_Befunde::zeigeBefund(int zeile) {
    if (zeile < 0 || zeile >= model_->rowCount()) return;
    wwDBGrid020->selectRow(zeile);
    const db::Row& r = model_->row(zeile);
    const int nr = r.toInt(QStringLiteral("LfdNr"));
    if (nr <= 0) return;
    // Remembered so that eingabeVerlassen can return to this row and eingabeAufgeben can show it
    // again.
    zeile_ = zeile;
    // The state as read is handed to speichereBefund later, provided it still belongs to the
    // finding being saved.
    gelesen_ = gelesenerBefund(r);
    laedt_ = true;
    // Access levels above 8 may print, but not on an external database.
    wwNav_Druck->setEnabled(dm_.GlZugriff > 8 && !externeDb(dm_));
    akt_lfdnr020 = nr;
    lblBefundNr->setText(QStringLiteral("Befund-Nr.: ") + QString::number(nr));
    wwDBEd_BKText->setText(r.str(QStringLiteral("Kurztext")));
    wwDBRE_Befund->setPlainText(r.str(QStringLiteral("Befund1")));
    DTP_PrfDatum->setDatum(r.date(QStringLiteral("Prf_Datum")));
    lblatrnrs->setText(r.str(QStringLiteral("AtrNrS")));
    const int fk = r.toInt(QStringLiteral("Fehlerklasse")), letzt = r.toInt(QStringLiteral("Letzt_FK"));
    lblfk->setText(klasseText(fk, letzt));
    // the tick shows this finding's lock; one shown is not one set (b_gesperrt)
    CBGesperrt->setChecked(fk > 7 && letzt == 8);
    // Classes above 7 have no line among the seven of the panel. They show through the two boxes,
    // so the markers are set only for the lower ones.
    if (fk > 7) {
        if (letzt == 9) CBEntfernt->setChecked(true);
    } else {
        setzeMarker(fk, letzt);
    }
    laedt_ = false;
    bindung_.gelesen(gelesen_);
    // Needed although textChanged already calls it: Qt sends that signal only for a different
    // text. Two findings with the same short text, one of them deleted, would otherwise share the
    // font of the first.
    zeigeGeloescht();
    const QString art = r.str(QStringLiteral("Befund_Art"));
    if (!art.isEmpty()) lblpruefart->setText(core::Plausi_PrfArt(art));
    // Without an order number there is nothing to look up and the status is 0.
    if (const QString atr = r.str(QStringLiteral("AtrNrS")).trimmed(); atr.isEmpty()) {
        s_Auftragsstatus = QStringLiteral("0");
    } else {
        QString a, b, c, d;
        s_Auftragsstatus = core::SQL_VAKO061_AtrStatus(dm_, QStringLiteral("VAKO061"), atr, a, b, c, d);
    }
    // tasks and completions of this finding
    QStringList aufgaben;
    // A negative result is treated like no tasks, and an external database is not asked at all.
    const int n = externeDb(dm_) ? 0 : std::max(0, core::SQL_VAKO042(dm_, aufgaben, nr, 0));
    lblaufgaben->setText(aufgabenText(n));
    wwNav_Aufgabe->setText(n > 0 ? aufgabenKnopf(n) : QStringLiteral("Aufgabe bearb."));
    PageControl1->setTabVisible(3, n > 0);
    const QList<QStringList> erl = externeDb(dm_) ? QList<QStringList>{} : erledigungsTabelle(dm_, nr, platform::dateText(r.date(QStringLiteral("Prf_Datum"))));
    erledigung_->clearContents();
    // clearContents above emptied all cells, so rows the new result does not reach stay blank
    // instead of showing the previous finding.
    for (int i = 0; i < erl.size(); ++i)
        for (int j = 0; j < 2; ++j) erledigung_->setItem(i, j, new QTableWidgetItem(erl.at(i).value(j)));
    PageControl1->setTabVisible(4, !erl.isEmpty());
    // detail stamps
    core::zeigeStempel(lblErst, lblAend, lblLoe, r, QStringLiteral("  von "), QStringLiteral("  "));
    // the recommendation follows the finding shown; a changed one of the previous finding is not carried over
    if (empfehlung_.befund != nr) {
        empfehlung_ = {};
        b_modify021 = false;
        if (PageControl1->currentWidget() == TSEmpfehlung) seiteGewechselt(PageControl1->currentIndex());
    }
    leseBilder(true);
}

void TFrm_SPP_Befunde::zeigeGeloescht() {
    if (v_stat == QLatin1Char('I')) return;
    const db::Row* z = aktuelleZeile();
    const bool geloescht = v_stat != QLatin1Char('N') && z && !z->isNull(QStringLiteral("LoeDat"));
    for (QWidget* w : {static_cast<QWidget*>(wwDBEd_BKText), static_cast<QWidget*>(wwDBRE_Befund)}) {
        QFont f = w->font();
        f.setItalic(geloescht);
        f.setStrikeOut(geloescht);
        w->setFont(f);
    }
}

// ---- modes ------------------------------------------------------------------------------------

void TFrm_SPP_Befunde::setzeModus(QChar m) {
    // Switches the whole window to a mode: E change, N new, D delete; other letters are displayed
    // as plain information. The step is unconditional, so questions about unsaved input belong
    // before the call. v_stat is stored first because setzeKnoepfe and eingabeAktiv at the end
    // read it.
    BtnEntLoe->hide();
    v_stat = m;
    core::Modus anzeige = core::Modus::Info;
    if (m == QLatin1Char('E')) anzeige = core::Modus::Aendern;
    else if (m == QLatin1Char('N')) anzeige = core::Modus::Neu;
    else if (m == QLatin1Char('D')) anzeige = core::Modus::Loeschen;
    core::zeigeModus(PVStatus, anzeige);
    if (m == QLatin1Char('E')) {
        const db::Row* z = aktuelleZeile();
        // Restoring is offered only here, so a deleted finding must be opened for change before it
        // can come back.
        if (z && !z->isNull(QStringLiteral("LoeDat"))) BtnEntLoe->show();
        (PageControl1->currentWidget() == TSDetail ? static_cast<QWidget*>(melder_.first()) : wwDBEd_BKText)->setFocus();
    } else if (m == QLatin1Char('N')) {
        // Empties the form for a new finding. Neither the grid cursor nor akt_lfdnr020 moves, so
        // both still mean the old finding until saving; code for mode N must pass 0 as the number
        // itself, as speichereBefundEingabe does. laedt_ keeps the clearing from counting as
        // input.
        laedt_ = true;
        setzeMarker(0, 0);
        wwDBEd_BKText->clear();
        wwDBRE_Befund->clear();
        lblBefundNr->setText(QStringLiteral("Befund-Nr.: "));
        ImgBefund_01->setPixmap({});
        ImgBefund_01->setText(QStringLiteral("kein Bild"));
        LiBild.clear();
        LiBildErst.clear();
        lblBildZaehler->clear();
        // nothing of the finding shown before stays: its picture's name, its tasks and completions, its stamps
        lblBildName->clear();
        bildAktuell_.clear();
        i_bildnr = 0;
        for (QWidget* w : {SpinVor, SpinZurueck, BtnAnzeige}) w->hide();
        lblaufgaben->setText(aufgabenText(0));
        wwNav_Aufgabe->setText(QStringLiteral("Aufgabe bearb."));
        PageControl1->setTabVisible(3, false);
        PageControl1->setTabVisible(4, false);
        erledigung_->clearContents();
        for (QLabel* l : {lblErst, lblAend, lblLoe}) l->clear();
        DTP_PrfDatum->setDatum(k_.pruefDatum);
        laedt_ = false;
        if (h_prfart.trimmed().isEmpty()) {
            h_prfart = QStringLiteral(" ");
            lblpruefart->setText(QStringLiteral("unbekannte Kontrollart"));
        } else {
            lblpruefart->setText(core::Plausi_PrfArt(h_prfart));
        }
        for (QLineEdit* e : melder_) e->clear();
        empfehlung_ = Empfehlung{};
        laedt_ = true;   // emptied, not typed
        MEmpfLtext->clear();
        laedt_ = false;
        (PageControl1->currentWidget() == TSEmpfehlung ? static_cast<QWidget*>(MEmpfLtext) : wwDBEd_BKText)->setFocus();
    }
    setzeKnoepfe();
    eingabeAktiv(m == QLatin1Char('E') || m == QLatin1Char('N'));
}

// Starts with only the close button on and switches the others on by mode, then takes away what
// access level, info flag, missing order or external database forbid. The restrictions come last
// so that no mode can undo them.
void TFrm_SPP_Befunde::setzeKnoepfe() {
    const QChar m = v_stat;
    bool ende = true, neu = false, aendern = false, speichern = false, loeschen = false, abbruch = false, rep = false;
    // M is browsing without the offer of a new finding. Kind V allows only the repair entry, and
    // an external database allows nothing here.
    if (m == QLatin1Char('B') || m == QLatin1Char('M')) {
        if (externeDb(dm_)) {
        } else if (h_prfart == QLatin1String("V")) {
            rep = true;
        } else {
            aendern = true;
            neu = m == QLatin1Char('B');
        }
    } else if (m == QLatin1Char('E')) {
        speichern = loeschen = abbruch = true;
    } else if (m == QLatin1Char('I')) {
        rep = true;
    } else if (m == QLatin1Char('N')) {
        speichern = abbruch = true;
    } else if (m != QLatin1Char('D')) {
        neu = rep = true;
    }
    // Level 99 lifts the info flag for the rest of the window's life, not just for this call, so
    // doppelklick sees it lifted too.
    if (dm_.GlZugriff == 99) k_.info = false;
    // the info flag guards the stored findings; a new one ("Neu" is offered) can be saved, also after its
    // picture had it stored
    const bool wirdGemacht = m == QLatin1Char('N') || (m == QLatin1Char('E') && neuHier_ > 0 && akt_lfdnr020 == neuHier_);
    if (k_.info) aendern = loeschen = false;
    if (k_.info && !wirdGemacht) speichern = false;
    // Without a current order number a new finding is possible only for kind I.
    if (neu && dm_.GlAtrNrS.isEmpty()) neu = h_prfart == QLatin1String("I");
    if (externeDb(dm_)) {
        neu = rep = false;
        wwNav_Aufgabe->setEnabled(false);
        wwNav_Objekt->setEnabled(false);
        wwNav_Druck->setEnabled(false);
    }
    wwNav_Close->setEnabled(ende);
    wwNav_Insert->setEnabled(neu);
    wwNav_Edit->setEnabled(aendern);
    wwNav_Post->setEnabled(speichern);
    wwNav_Delete->setEnabled(loeschen);
    wwNav_Cancel->setEnabled(abbruch);
    wwNav_Rep->setEnabled(rep);
}

// Opens or locks the fields, separately from the buttons. Memo and line fields become read-only
// instead of disabled where text should stay selectable, and their handlers rely on that read-only
// state.
void TFrm_SPP_Befunde::eingabeAktiv(bool an) {
    SBtn_Befund->setEnabled(an);
    core::nurLesen(wwDBEd_BKText, !an);
    core::nurLesen(wwDBRE_Befund, !an);
    PBewertung->setEnabled(an);
    DTP_PrfDatum->setEnabled(an);
    core::nurLesen(MEmpfLtext, !an);
    for (QLineEdit* e : melder_) core::nurLesen(e, !an);
    BtnKamera->setEnabled(an);
    BtnBildNeu->setEnabled(an);
    // A new finding has no stored pictures yet, so removing one needs mode E.
    BtnBildLoe->setEnabled(an && v_stat == QLatin1Char('E'));
    // With GlZ1 equal to 1 the removal box stays usable outside editing, and the lock box is not
    // touched here at all.
    CBEntfernt->setEnabled(an || dm_.GlZ1 == 1);
    if (dm_.GlZ1 != 1) CBGesperrt->setEnabled(an);
}

void TFrm_SPP_Befunde::setzeMarker(int gefunden, int aktuell) {
    for (QLabel* x : PFX) {
        x->clear();
        x->setStyleSheet(QStringLiteral("background: #C0C0C0;"));
    }
    if (gefunden >= 0 && gefunden <= 6) PFX.at(gefunden)->setText(QStringLiteral("*"));
    if (aktuell >= 0 && aktuell <= 6) {
        PFX.at(aktuell)->setText(QStringLiteral("X"));
        PFX.at(aktuell)->setStyleSheet(QStringLiteral("background: %1;").arg(core::klassenFeldFarbe(aktuell)));
    }
    const int g = ampelGruppe(aktuell);
    // The object name carries the group, so it changes with every call and the label cannot be
    // looked up under a fixed name.
    lblAmpel->setObjectName(QStringLiteral("Ampel_Befund_%1").arg(g));
    lblAmpel->setToolTip(core::ampelText(core::Ampel(g)));
    lblAmpel->setStyleSheet(QStringLiteral("background: %1; border-radius: 12px;").arg(core::ampelFarbe(core::Ampel(g)).name().toUpper()));
}

// A click sets both found and current class, since a finding being entered has no later class yet.
// lblfk is more than display: eingabe reads the class from its text.
void TFrm_SPP_Befunde::klasseGewaehlt(int klasse) {
    if (v_stat != QLatin1Char('E') && v_stat != QLatin1Char('N')) return;
    lblfk->setText(QString::number(klasse));
    setzeMarker(klasse, klasse);
    b_modified = true;
}

// Collects the form into one value for checking and saving. The class goes over as text and is
// interpreted by the checks. sperreGesetzt tells a lock set by hand from one that was merely
// shown.
BefundEingabe TFrm_SPP_Befunde::eingabe() const {
    BefundEingabe e;
    e.kurztext = wwDBEd_BKText->text();
    e.langtext = core::memoText(wwDBRE_Befund);
    e.datum = DTP_PrfDatum->datum();
    e.klasseText = lblfk->text();
    e.entfernt = CBEntfernt->isChecked();
    e.gesperrt = CBGesperrt->isChecked();
    e.sperreGesetzt = b_gesperrt;
    // A new finding was never read, so there is nothing to compare with.
    if (v_stat != QLatin1Char('N')) e.wieBeimLesen = bindung_.wieBeimLesen();
    return e;
}

// ---- navigator ---------------------------------------------------------------------------------

void TFrm_SPP_Befunde::neu() {
    // The question comes first because setzeModus empties the fields.
    if (eingabeVerlassen()) setzeModus(QLatin1Char('N'));
}

// Opens the selected finding for change. With mitSperre set, bearbeiten decides and may warn,
// refuse or both; a refusal goes back to browsing, so callers such as bildNeu look at v_stat
// afterwards. doppelklick passes false and skips that check.
void TFrm_SPP_Befunde::aendern(bool mitSperre) {
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    if (mitSperre) {
        const Bearbeiten b = bearbeiten(dm_, *z);
        if (!b.warnung.isEmpty()) MessageService::warning(b.warnung);
        if (!b.erlaubt) {
            setzeModus(QLatin1Char('B'));
            return;
        }
    }
    // Only the first letter is kept, so BM becomes B. Kind and global then follow the finding
    // being changed and no longer the one the window was opened with.
    h_prfart = z->str(QStringLiteral("Befund_Art")).left(1);
    dm_.GlAktPrfArt = h_prfart;
    akt_lfdnr020 = z->toInt(QStringLiteral("LfdNr"));
    setzeModus(QLatin1Char('E'));
}

// Saves finding and recommendation in that order, as the recommendation needs the finding's
// number. On the recommendation page an unchanged stored finding is skipped. False means that
// something was not saved and the user has been told or has declined; callers must then stop.
bool TFrm_SPP_Befunde::speichern() {
    const bool aufEmpfehlung = PageControl1->currentWidget() == TSEmpfehlung;
    // the typed recommendation is kept aside: saving the finding shows the list anew
    Empfehlung empfehlung = empfehlung_;
    empfehlung.lang = core::memoText(MEmpfLtext);
    const bool mitEmpfehlung = aufEmpfehlung || b_modify021;
    // the finding is saved when it is new or typed (the recommendation belongs to it), and always from its own pages
    if ((!aufEmpfehlung || v_stat == QLatin1Char('N') || b_modified) && !speichereBefundEingabe()) return false;
    if (mitEmpfehlung) {
        // For a new finding the number exists only now, after speichereBefundEingabe has set it.
        if (empfehlung.befund <= 0) empfehlung.befund = akt_lfdnr020;
        const core::WriteResult w = speichereEmpfehlung(dm_, k_, empfehlung);
        if (w.isRefused()) MessageService::warning(w.message);
        else if (!w.ok()) core::zeigeSchreibFehler(w);
        if (!w.ok()) {
            // the finding may be stored by now: its recommendation stays typed and open for another save
            empfehlung_ = empfehlung;
            b_modify021 = true;
            laedt_ = true;
            MEmpfLtext->setPlainText(empfehlung.lang);
            laedt_ = false;
            // Saving the finding has already switched to browsing. Mode E is needed again, or the
            // kept text would be read-only and could not be saved.
            if (v_stat == QLatin1Char('B')) setzeModus(QLatin1Char('E'));
            return false;
        }
        b_Befund = b_aend = true;
        empfehlung_ = empfehlung;
        b_modify021 = false;
        // The reload after saving the finding may have replaced the text in the field, so the
        // saved one is put back without marking it as changed.
        laedt_ = true;
        MEmpfLtext->setPlainText(empfehlung_.lang);
        laedt_ = false;
    }
    setzeModus(QLatin1Char('B'));
    return true;
}

// Checks, asks, writes and then shows what was stored. Nothing is written before the plausibility,
// the date and class check and the question have passed. True means the finding is stored, even if
// the reporter data or the learned standard text failed; those errors are only shown.
bool TFrm_SPP_Befunde::speichereBefundEingabe() {
    const BefundEingabe e = eingabe();
    if (const QString p = befundPlausi(e); !p.isEmpty()) {
        MessageService::warning(p);
        return false;
    }
    const SpeichernPruefung p = speichernPruefung(e);
    if (!p.fehler.isEmpty()) {
        MessageService::error(p.fehler);
        // Of these errors a missing date alone has one clear field to go to.
        if (p.fehler == kDatumFehlt) DTP_PrfDatum->setFocus();
        return false;
    }
    if (!p.frage.isEmpty() && !MessageService::confirm(p.frage)) return false;
    // the finding made in this window is saved again without the level stored findings take
    BefundKontext k = k_;
    if (v_stat == QLatin1Char('N') || (neuHier_ > 0 && akt_lfdnr020 == neuHier_)) k.stufe = 0;
    // Number 0 stands for a new row. The state as read goes along only if it belongs to this
    // finding; after another one was shown an empty record is passed instead.
    const SpeicherErgebnis s = speichereBefund(dm_, k, v_stat == QLatin1Char('N') ? 0 : akt_lfdnr020, e, QDate::currentDate(),
                                                 akt_lfdnr020 == gelesen_.werte.toInt(QStringLiteral("LfdNr")) ? gelesen_ : core::GelesenerSatz{});
    if (!s.ok()) {
        if (s.isFailed()) MessageService::error(s.message);
        else MessageService::warning(s.message);
        leseListe(akt_lfdnr020);   // the list shows what is stored
        return false;
    }
    // From here a new finding has its number, and the reporter data, the reload and the
    // recommendation use it.
    akt_lfdnr020 = s.befund;
    b_Befund = b_aend = true;
    befund_fehlerklasse = s.befundKlasse;
    objekt_fehlerklasse = s.klassen.objekt;
    spp_fehlerklasse = s.klassen.platz;
    if (s.zustandHinweis) MessageService::warning(kZustandHinweis);
    if (!s.verweisHinweis.isEmpty()) MessageService::warning(s.verweisHinweis);
    if (mitMelder(h_prfart)) {
        // The positions follow the field list of baueDetailSeite, name first and town last.
        Melder m{melder_[0]->text(), melder_[1]->text(), melder_[2]->text(), melder_[3]->text(), melder_[4]->text(),
                 melder_[5]->text(), melder_[6]->text(), melder_[7]->text(), melder_[8]->text()};
        // The read state of the reporter counts only if it was loaded for this very finding.
        if (melderFuer_ == akt_lfdnr020) m.gelesen = melderGelesen_;
        const core::WriteResult w = speichereMelder(dm_, akt_lfdnr020, m);
        if (!w.ok()) MessageService::error(w.message);
    }
    leseListe(akt_lfdnr020);
    setzeModus(QLatin1Char('B'));
    b_modified = false;
    // The typed text is taken from e, since the fields were filled again by the reload. Without a
    // suggestion, or if the user declines, nothing is learned.
    if (dm_.GlLern == 1) {
        if (const auto v = lernVorschlag(dm_, k_.objekt, e.langtext); v && MessageService::confirm(lernFrage(*v))) {
            const core::WriteResult w = schreibeStandardBefund(dm_, *v, e.langtext);
            if (w.ok()) MessageService::information(lernErfolg(v->text));
            else MessageService::error(w.message);
        }
    }
    return true;
}

// Checks the row, asks, and only then deletes. Afterwards the list looks for the same number
// again, so a finding still listed as deleted stays selected; if it is no longer in the list, the
// first row is shown.
void TFrm_SPP_Befunde::loeschen() {
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    const core::WriteResult p = loeschenPruefung(*z);
    if (!p.ok()) {
        MessageService::warning(p.message);
        return;
    }
    if (!MessageService::confirmDestructive(loeschenFrage(wwDBEd_BKText->text()))) return;
    const int nr = z->toInt(QStringLiteral("LfdNr"));
    const core::WriteResult w = loescheBefund(dm_, nr, QDateTime::currentDateTime(), k_.stufe);
    if (!w.ok()) {
        if (w.isRefused()) MessageService::warning(w.message);
        else MessageService::error(w.message);
        return;
    }
    b_aend = true;
    leseListe(nr);
    setzeModus(QLatin1Char('B'));
    b_modified = false;
}

// Asks with the time of deletion, taken from the row. The number is read before the list is
// reloaded, since the row pointer ends there.
void TFrm_SPP_Befunde::wiederherstellen() {
    const db::Row* z = aktuelleZeile();
    if (!z || !MessageService::confirm(wiederherstellenFrage(z->dateTime(QStringLiteral("LoeDat"))))) return;
    const int nr = z->toInt(QStringLiteral("LfdNr"));
    BtnEntLoe->hide();
    const core::WriteResult w = stelleBefundWiederHer(dm_, nr);
    if (!w.ok()) {
        MessageService::error(w.message);
        return;
    }
    b_aend = true;
    leseListe(nr);
    b_modified = true;
}

// Only a changed recommendation brings a question; typed finding data goes without one. The
// recommendation is dropped before zeigeBefund runs, so the stored one is loaded when its page is
// next shown.
void TFrm_SPP_Befunde::abbruch() {
    if (b_modify021 &&
        !MessageService::confirmDestructive(QStringLiteral("ACHTUNG:\r\n\r\nDie Empfehlung wurde geändert.\r\n\r\nWollen Sie die durchgeführten Eingaben VERWERFEN?")))
        return;
    empfehlungVerwerfen();
    wwDBEd_BKText->clear();
    setzeModus(QLatin1Char('B'));
    b_modified = false;
    if (model_->rowCount() > 0) zeigeBefund(model_->rowCount() - 1);
}

// True means the caller may go on, because nothing was open or the user gave it up. The fields
// still hold the old text then, and the caller is expected to fill or clear them.
bool TFrm_SPP_Befunde::eingabeVerlassen() {
    if (!eingabeOffen()) return true;
    if (MessageService::confirmDestructive(kEingabeVerwerfenFrage)) {
        b_modified = false;
        empfehlungVerwerfen();
        return true;
    }
    // the input stays: so does the row it belongs to
    if (zeile_ >= 0 && zeile_ < model_->rowCount()) wwDBGrid020->selectRow(zeile_);
    return false;
}

// The flags alone are not enough: outside modes E and N they do not count as open input. The
// inspector hint is missing here on purpose of its own check, hinweisAufgeben.
bool TFrm_SPP_Befunde::eingabeOffen() const {
    return (v_stat == QLatin1Char('E') || v_stat == QLatin1Char('N')) && (b_modified || b_modify021);
}

// Brings the form back to what the list holds, so that ende computes from stored values. The flags
// fall first and the mode changes before the row is shown.
void TFrm_SPP_Befunde::eingabeAufgeben() {
    b_modified = false;
    empfehlungVerwerfen();
    setzeModus(QLatin1Char('B'));
    if (zeile_ >= 0 && zeile_ < model_->rowCount()) zeigeBefund(zeile_);
    // Cleared by hand because toggled fires only on a change: if the stored finding is locked and
    // the box was already ticked, showing it again does not reset the flag.
    b_gesperrt = false;
}

// False only if saving was wanted and did not succeed. Nothing open and the answer "Nein" both
// give true, so the caller must ask eingabeOffen to tell them apart.
bool TFrm_SPP_Befunde::eingabeSichern() {
    if (!eingabeOffen() || !MessageService::confirm(kEingabeSpeichernFrage)) return true;
    // "Ja" saves; a save that fails has said why and keeps the window open
    return speichern();
}

// The close button does more than the close box: it also recomputes the classes of object and
// site. The hint is asked about first, then the finding; either can keep the window open. After
// that the window closes in every case, even if the check or the computation fails.
void TFrm_SPP_Befunde::ende() {
    if (!hinweisAufgeben() || !eingabeSichern()) return;
    // input given up ("Nein"): the classes are recomputed from what is stored
    if (eingabeOffen()) eingabeAufgeben();
    // closing recomputes the classes (a missing date or class is shown and recomputes nothing)
    const BefundEingabe e = eingabe();
    const SpeichernPruefung p = speichernPruefung(e);
    if (!p.fehler.isEmpty()) {
        MessageService::error(p.fehler);
    } else if (p.frage.isEmpty() || MessageService::confirm(p.frage)) {
        const SpeicherErgebnis s = rechneKlassenNeu(dm_, k_, e);
        if (s.ok()) {
            objekt_fehlerklasse = s.klassen.objekt;
            spp_fehlerklasse = s.klassen.platz;
            b_aend = true;
        } else {
            MessageService::error(s.message);
        }
    }
    schliessen();
}

// QDialog calls this for the Escape key and the close box, so the questions cannot be bypassed
// that way. Input declined for saving is simply left behind.
void TFrm_SPP_Befunde::reject() {
    // also the close box, which recomputes nothing
    if (hinweisAufgeben() && eingabeSichern()) schliessen();
}

// The common way out for ende and reject. The base class is named explicitly, as a plain reject()
// would come back to the override and ask again. The selected finding is noted before closing for
// registerWindow to pass on.
void TFrm_SPP_Befunde::schliessen() {
    const db::Row* z = aktuelleZeile();
    ueb_lfdnr_befund = z ? z->toInt(QStringLiteral("LfdNr")) : 0;
    core::APZTabelle(dm_, 0, kFunktion);
    QDialog::reject();
}

// Decides what a double click means: record a repair if the class has changed, then offer a repeat
// finding for older entries, or open today's entry for change. Kind V only returns to browsing.
void TFrm_SPP_Befunde::doppelklick(int zeile) {
    if (v_stat == QLatin1Char('I') || zeile < 0 || zeile >= model_->rowCount()) return;
    // the press before it kept the unsaved input (of this row or another): showing the row would overwrite it
    if (eingabeOffen()) return;
    zeigeBefund(zeile);
    // A copy, since mangelBeseitigt reloads the list and the model row would be gone.
    const db::Row r = model_->row(zeile);
    const int fk = r.toInt(QStringLiteral("Fehlerklasse")), letzt = r.toInt(QStringLiteral("Letzt_FK"));
    if (letzt > 0 && letzt != fk) mangelBeseitigt();
    const QString art = r.str(QStringLiteral("Befund_Art"));
    if (art == QLatin1String("V")) {
        setzeModus(QLatin1Char('B'));
        return;
    }
    // Entries made before today are not opened for change but offered as the source of a new one.
    // An entry from today goes to aendern at the end instead, unless the info flag is set.
    if (r.dateTime(QStringLiteral("ErstDat")).date() < QDate::currentDate()) {
        if (art > QLatin1String(" ") &&
            MessageService::confirm(QStringLiteral("Verarbeitungsfrage:\r\n\r\nSoll der Befundeintrag vom ") +
                                    platform::dateText(r.date(QStringLiteral("Prf_Datum"))) +
                                    QStringLiteral("\r\nals neuer Befund übernommen werden?"))) {
            // a repeat finding: a new row from this one's texts and class
            setzeModus(QLatin1Char('N'));
            // The mode was set first because it empties the form; the old texts go in afterwards,
            // with laedt_ raised so that copying is not taken for typing.
            laedt_ = true;
            wwDBEd_BKText->setText(r.str(QStringLiteral("Kurztext")));
            QString lang = r.str(QStringLiteral("Befund1"));
            if (!lang.isEmpty()) lang += QStringLiteral("\r\n");
            // The note follows on a new line. An old text "Riss" becomes "Riss", a line break and
            // the repeat note with the date of the old finding; an empty one becomes the note
            // alone.
            wwDBRE_Befund->setPlainText(lang + QStringLiteral("WIEDERHOLUNGSBEFUND vom ") + platform::dateText(r.date(QStringLiteral("Prf_Datum"))));
            lblfk->setText(QString::number(fk));
            setzeMarker(fk, fk);
            laedt_ = false;
            return;
        }
        setzeModus(QLatin1Char('B'));
        return;
    }
    if (!k_.info) aendern(false);
}

// Takes a standard text for the class of the object, replacing short and long text. Cancelling the
// choice changes nothing.
void TFrm_SPP_Befunde::auswahl() {
    if (v_stat != QLatin1Char('E') && v_stat != QLatin1Char('N')) {
        MessageService::information(kNichtErfassung);
        return;
    }
    const auto v = waehleVorlage(this, dm_, kBefundAuswahlWindow, objektKlasse_);
    if (!v) return;
    wwDBEd_BKText->setText(v->kurz);
    wwDBRE_Befund->setPlainText(v->lang);
    // Set here because setText on the line edit does not emit textEdited.
    b_modified = true;
}

// Opens the window that documents the repair. A finding with a task is turned away, as it has to
// be completed through the task. The list is read again even after a cancel, so the display
// matches the database in each case.
void TFrm_SPP_Befunde::mangelBeseitigt() {
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    const db::Row r = *z;
    const int nr = r.toInt(QStringLiteral("LfdNr"));
    QStringList aufgaben;
    if (core::SQL_VAKO042(dm_, aufgaben, nr, 0) > 0) {
        MessageService::warning(kAufgabeVorhanden);
        return;
    }
    // Names and values are parallel lists of fifteen, matched by position. The empty text and the
    // 0 stand for the task, since this call comes from the finding directly.
    const core::WindowCall call{
        QStringLiteral("TFrm_SPP_Befund_Erl"),
        kBefundRecht,
        {QStringLiteral("u_objart"), QStringLiteral("u_fk"), QStringLiteral("u_lfdnr010"), QStringLiteral("u_lfdnr010_A"),
         QStringLiteral("u_lfdnr020"), QStringLiteral("u_lfdnr040"), QStringLiteral("u_sppname"), QStringLiteral("u_objname"),
         QStringLiteral("u_befund"), QStringLiteral("u_aufgabe"), QStringLiteral("u_objid"), QStringLiteral("u_atrnrs"),
         QStringLiteral("u_prfdat"), QStringLiteral("u_ausfName"), QStringLiteral("u_info")},
        {k_.objektArt, r.toInt(QStringLiteral("Fehlerklasse")), k_.objekt, k_.platz, nr, 0, k_.sppName, k_.objName,
         r.str(QStringLiteral("Kurztext")), QString(), k_.objektId, r.str(QStringLiteral("AtrNrS")),
         platform::dateText(r.date(QStringLiteral("Prf_Datum"))), dm_.GlBenutzerName, k_.info}};
    const core::WindowResult erg = core::WindowRegistry::open(this, dm_, call);
    if (erg.field(QStringLiteral("b_erledigt")).toBool()) b_Befund = b_aend = true;
    leseListe(nr);
}

// Input is saved first, because a task refers to the stored number of its finding. The
// plausibility check runs before speichern since that skips the finding on the recommendation page
// if it is unchanged.
void TFrm_SPP_Befunde::aufgabe() {
    if (v_stat == QLatin1Char('N') || v_stat == QLatin1Char('E')) {
        if (const QString p = befundPlausi(eingabe()); !p.isEmpty()) {
            MessageService::warning(p);
            return;
        }
        if (!speichern()) return;
    }
    const db::Row* z = aktuelleZeile();
    if (!z) return;
    const db::Row r = *z;
    const int nr = r.toInt(QStringLiteral("LfdNr"));
    // 0 stands for no task yet, and a failed read is treated the same way. With several tasks the
    // one linked first, by LfdNr, is passed.
    int aufgabeNr = 0;
    try {
        if (const auto a = dm_.db().first(QStringLiteral("SELECT LfdNr_VAKO040 FROM VAKO042 WHERE LfdNr_VAKO020=? ORDER BY LfdNr"), {nr}))
            aufgabeNr = a->toInt(QStringLiteral("LfdNr_VAKO040"));
    } catch (const db::DbError&) {}
    if (r.toInt(QStringLiteral("LfdNr_VAKO041")) > 0) MessageService::information(kBereitsErledigt);
    // Reset before the call so that it tells afterwards whether this visit changed something and
    // the list must be read again.
    dm_.GlModify = false;
    const core::WindowResult erg =
        oeffneAufgaben(this, dm_,
                       {r.str(QStringLiteral("Kurztext")), k_.objekt, k_.objName, objektKlasse_, k_.objektId, k_.sppName, k_.objName,
                        platform::dateText(k_.pruefDatum), k_.platz, r.toInt(QStringLiteral("Fehlerklasse")), nr, aufgabeNr});
    if (erg.field(QStringLiteral("b_aufgabe")).toBool()) b_Befund = true;
    if (erg.field(QStringLiteral("b_aend")).toBool()) b_aend = true;
    if (dm_.GlModify) leseListe(nr);
}

// Opens the object window for the current object. The list is read again without asking whether
// anything changed, as the object's data may differ afterwards.
void TFrm_SPP_Befunde::objektVw() {
    if (k_.objekt <= 0) {
        MessageService::warning(QStringLiteral("Hinweis:\r\n\r\nEs ist noch kein Objekt eindeutig markiert"));
        return;
    }
    core::objektKundeAnObjektform(dm_, k_.objekt);
    core::WindowRegistry::open(this, dm_,
                               core::WindowCall{QStringLiteral("TFrm_SPP_Objekte_2"), QStringLiteral("Objekte-Vw"),
                                                {QStringLiteral("spp_nr"), QStringLiteral("obj_nr"), QStringLiteral("OArt"), QStringLiteral("VArt"),
                                                 QStringLiteral("PArt"), QStringLiteral("u_childli"), QStringLiteral("u_entf")},
                                                {k_.platz, k_.objekt, QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("V"), false, false}});
    leseListe(akt_lfdnr020);
}

void TFrm_SPP_Befunde::druck() {
    if (akt_lfdnr020 <= 0) return;
    core::WindowRegistry::open(this, dm_, druckCall(dm_, akt_lfdnr020));
}

// The argument is the state after the click. The mark can be set here but not taken back, so an
// untick is reversed at once; setChecked emits no clicked and the handler does not call itself.
// Setting it asks first, and a refusal takes the tick away again.
void TFrm_SPP_Befunde::entferntGeklickt(bool an) {
    QPalette p = wwDBEd_BKText->palette();
    p.setColor(QPalette::Text, Qt::black);
    wwDBEd_BKText->setPalette(p);
    if (!an) {
        MessageService::warning(QStringLiteral("HINWEIS:\r\n\r\nDer Status ENTFERNT für das Objekt kann\r\nNUR in der Objektverwaltung zurückgesetzt werden."));
        CBEntfernt->setChecked(true);   // so the tick goes on showing the removal
        return;
    }
    if (!MessageService::confirmDestructive(QStringLiteral("ACHTUNG:\r\n\r\nWollen Sie das aktuelle Objekt\r\n-> ") + k_.objName +
                                 QStringLiteral("\r\nals ENTFERNT kennzeichnen?\r\n\r\n-> Die Platzbewertung wird entsprechend angepasst!"))) {
        CBEntfernt->setChecked(false);
        return;
    }
    // Class 9 reaches eingabe through this label.
    lblfk->setText(QStringLiteral("9"));
    // An existing short text is kept and the removal is added to the long text. Only an empty
    // short text is replaced by it.
    if (!wwDBEd_BKText->text().isEmpty()) {
        QString lang = wwDBRE_Befund->toPlainText();
        if (!lang.isEmpty()) lang += QStringLiteral("\r\n");
        wwDBRE_Befund->setPlainText(lang + kEntferntText);
    } else {
        wwDBEd_BKText->setText(kEntferntText);
    }
    p.setColor(QPalette::Text, Qt::red);
    wwDBEd_BKText->setPalette(p);
    // The current class 9 lies outside the seven lines, so the old X disappears and the traffic
    // light follows class 9.
    setzeMarker(klasseAusText(lblfk->text()), 9);
    b_modified = true;
}

// Runs for the user's click and for setChecked alike. The class text, the colour and the removed
// tick follow in both cases; the short text, b_gesperrt and b_modified change only for a real
// click, so showing a locked finding does not lock it anew.
void TFrm_SPP_Befunde::gesperrtGeaendert(bool an) {
    QPalette p = wwDBEd_BKText->palette();
    p.setColor(QPalette::Text, Qt::black);
    wwDBEd_BKText->setPalette(p);
    if (!an) {
        b_gesperrt = false;
        return;
    }
    // Locked and removed exclude each other. Clearing the box by code does not trigger the handler
    // for clicked.
    CBEntfernt->setChecked(false);
    lblfk->setText(QStringLiteral("8"));
    if (!laedt_) wwDBEd_BKText->setText(kGesperrtText);
    p.setColor(QPalette::Text, Qt::red);
    wwDBEd_BKText->setPalette(p);
    if (laedt_) return;
    b_gesperrt = true;
    if (v_stat == QLatin1Char('E') || v_stat == QLatin1Char('N')) b_modified = true;
}

// Loads the content of a page when it comes to the front. Pictures and tasks are read each time,
// while reporter data and recommendation are spared if typed text would be lost. zeigeBefund also
// calls it to refresh the recommendation page in place.
void TFrm_SPP_Befunde::seiteGewechselt(int) {
    QWidget* s = PageControl1->currentWidget();
    const db::Row* z = aktuelleZeile();
    // A new finding has no number, although the grid still stands on an old row; 0 keeps that
    // row's data off the page.
    const int nr = v_stat == QLatin1Char('N') ? 0 : (z ? z->toInt(QStringLiteral("LfdNr")) : 0);
    if (s == TSDetail) {
        leseBilder(false);
        const int fuer = v_stat == QLatin1Char('I') ? 0 : nr;
        // reporter data typed for the finding being edited stays when the page is shown again
        const bool getippt = (v_stat == QLatin1Char('E') || v_stat == QLatin1Char('N')) && b_modified && melderFuer_ == fuer;
        if (mitMelder(z ? z->str(QStringLiteral("Befund_Art")) : h_prfart) && !getippt) {
            const Melder m = ladeMelder(dm_, fuer);
            const QStringList werte{m.name, m.vorname, m.telefon, m.mobil, m.fax, m.mail, m.strasse, m.plz, m.ort};
            // setText emits no textEdited, so loading does not mark the finding as changed. The
            // order of the list must match the fields in melder_.
            for (int i = 0; i < melder_.size(); ++i) melder_[i]->setText(werte.at(i));
            melderFuer_ = fuer;
            melderGelesen_ = m.gelesen;
        }
    } else if (s == TSAufgaben) {
        QString fehler;
        aufgabenModel_->setQuery(aufgabenListe(dm_, z ? z->toInt(QStringLiteral("LfdNr_VAKO010")) : k_.objekt, nr), &fehler);
    } else if (s == TSEmpfehlung) {
        // the page shows the recommendation of the finding selected in the list
        if (nr > 0 && empfehlung_.befund != nr) {
            empfehlung_ = ladeEmpfehlung(dm_, k_.objekt, nr);
            laedt_ = true;
            MEmpfLtext->setPlainText(empfehlung_.lang);
            laedt_ = false;
            b_modify021 = false;
            // only while browsing: "Neu" during a change would drop the typed input
            if (dm_.GlZugriff == 99 && v_stat == QLatin1Char('B')) (empfehlung_.nr > 0 ? wwNav_Edit : wwNav_Insert)->setEnabled(true);
        }
    } else if (s == TSHaupt) {
        leseBilder(true);
    }
}

// Drops record, flag and text together. The clearing runs under laedt_, or empfehlungGetippt would
// mark the empty text as a change.
void TFrm_SPP_Befunde::empfehlungVerwerfen() {
    // forgetting which finding it belongs to makes the next finding shown load the stored one
    empfehlung_ = {};
    b_modify021 = false;
    laedt_ = true;
    MEmpfLtext->clear();
    laedt_ = false;
}

// Typing here enables the save button directly, without going through setzeKnoepfe. The notice
// appears as soon as the limit is reached, not only when it is exceeded, and disappears again with
// the next shorter text.
void TFrm_SPP_Befunde::empfehlungGetippt() {
    if (laedt_ || MEmpfLtext->isReadOnly()) return;
    b_modify021 = true;
    wwNav_Post->setEnabled(true);
    lblEmpfMax->setText(MEmpfLtext->toPlainText().size() >= kEmpfehlungLang
                            ? QStringLiteral("die maximale Länge der Empfehlung ist erreicht!  Der Text wird abgeschnitten.")
                            : QString());
}

// ---- pictures ----------------------------------------------------------------------------------

void TFrm_SPP_Befunde::leseBilder(bool befundBilder) {
    // Pictures of the finding and of the object share one list, index, folder and name; this flag
    // says which of the two is loaded and which label zeigeBild fills. Everything is reset first,
    // so no picture of the previous finding can be shown or deleted by mistake.
    befundBilder_ = befundBilder;
    LiBild.clear();
    LiBildErst.clear();
    i_bildnr = 0;
    bildAktuell_.clear();
    if (befundBilder) {
        bildNummerAbgleichen(dm_, akt_lfdnr020);   // a deletion cut off after the file moved
        bildOrdner_ = befundBildOrdner(dm_, befundKunde(dm_, akt_lfdnr020), akt_lfdnr020);
    } else {
        const playgrounds::BildOrdnerPaar o = playgrounds::bildOrdnerDesObjekts(dm_, k_.objekt);
        bildOrdner_ = {o.bilder, o.lokal};
    }
    // Finding 17 looks for files named B020_17, object 5 for S010_5.
    const QString praefix = befundBilder ? befundBildPraefix(akt_lfdnr020) : QStringLiteral("S010_") + QString::number(k_.objekt);
    // Without a finding number there is no search, as a prefix ending in 0 belongs to no finding.
    const int n = (befundBilder && akt_lfdnr020 <= 0) ? 0 : core::Find_Picture(bildOrdner_.bilder, praefix, LiBild, LiBildErst);
    SpinVor->setVisible(n > 1);
    SpinZurueck->setVisible(n > 1);
    BtnAnzeige->setVisible(n > 0);
    if (n == 0) {
        lblBildZaehler->clear();
        lblBildName->clear();
        if (befundBilder) {
            ImgBefund_01->setPixmap({});
            ImgBefund_01->setText(QStringLiteral("kein Bild"));
        } else {
            ImgObj->setPixmap({});
        }
        return;
    }
    zeigeBild(0);
}

// Shows picture i of the current list. If the file has vanished since the list was read, index and
// current name keep their values and only the labels are cleared.
void TFrm_SPP_Befunde::zeigeBild(int i) {
    lblBildName->clear();
    if (i < 0 || i >= LiBild.size()) return;
    const QString pfad = QDir(platform::mapPath(bildOrdner_.bilder)).filePath(LiBild.at(i));
    if (!QFileInfo::exists(pfad)) {
        lblBildZaehler->clear();
        return;
    }
    i_bildnr = i;
    lblBildZaehler->setText(QStringLiteral("Bild %1/%2").arg(i + 1).arg(LiBild.size()));
    const QPixmap bild = QPixmap::fromImage(core::bildLaden(dm_, bildOrdner_.bilder, LiBild.at(i)));
    QLabel* ziel = befundBilder_ ? ImgBefund_01 : ImgObj;
    // A file that cannot be decoded still becomes the current picture below, so it can be selected
    // and removed.
    if (bild.isNull()) {
        MessageService::error(QStringLiteral("Bild-FEHLER:\r\n\r\nDas Befund-Bild für das Objekt mit der laufenden Nr: ") + QString::number(k_.objekt) +
                              QStringLiteral("\r\nhat einen Fehler und kann nicht geladen werden."));
    } else {
        ziel->setText(QString());
        // The picture is fitted into the label without distortion: 4000 by 3000 becomes 220 by
        // 165, and 3000 by 3000 becomes 165 by 165.
        ziel->setPixmap(bild.scaled(ziel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    lblBildName->setText(QStringLiteral("Bild-Name: ") + LiBild.at(i) + QStringLiteral("  ") + LiBildErst.value(i).left(10));
    bildAktuell_ = LiBild.at(i);
}

// Turns round at both ends. The size is added because the remainder of a negative number is
// negative in C++: with three pictures, one step back from 0 gives (0 - 1 + 3) % 3 = 2.
void TFrm_SPP_Befunde::blaettern(int schritt) {
    if (LiBild.isEmpty()) return;
    zeigeBild((i_bildnr + schritt + int(LiBild.size())) % int(LiBild.size()));
}

// Adds a picture from a file or the camera. File name and link need a stored finding, so a new one
// is saved first and then reopened for change.
void TFrm_SPP_Befunde::bildNeu(bool kamera) {
    if (v_stat == QLatin1Char('N')) {
        // the picture needs the finding's number
        if (!speichern()) return;
        // Marks the finding as made in this window. setzeKnoepfe then allows saving it despite the
        // info flag, and speichereBefundEingabe saves it with level 0.
        neuHier_ = akt_lfdnr020;
        aendern();
        if (v_stat != QLatin1Char('E')) return;
    }
    if (akt_lfdnr020 <= 0) return;
    // a picture of the finding's object's customer, or beside the ones stored before
    const BildOrdner ziel = befundBildOrdner(dm_, befundKunde(dm_, akt_lfdnr020), akt_lfdnr020);
    const QString& ordner = ziel.bilder;
    const QString& lokal = ziel.lokal;
    // mkpath also succeeds for an existing folder, so this needs no test. It comes before the
    // import, which writes into it.
    QDir().mkpath(platform::mapPath(ordner));
    if (!lokal.isEmpty()) QDir().mkpath(platform::mapPath(lokal));
    const QString name = naechsterBildName(ordner, akt_lfdnr020);
    // Any name but the plain one with .jpg means that pictures exist already, for example
    // B020_17_01.jpg. Then the user is asked before another is added.
    if (name != befundBildPraefix(akt_lfdnr020) + QStringLiteral(".jpg") && !MessageService::confirm(kWeiteresBildFrage)) return;
    const QString neu = importiereBild(this, dm_, kamera,
                                       {ordner, lokal, name, wwDBEd_BKText->text(), QStringLiteral("VAKO020"), akt_lfdnr020,
                                        QString::number(k_.objekt), befundBildPraefix(akt_lfdnr020)});
    // An empty name means that nothing was imported, so neither the row nor the picture list needs
    // an update.
    if (!neu.isEmpty()) {
        // named only while the finding names none: another workstation may have added the first meanwhile
        const db::Row* z = aktuelleZeile();
        if (z && z->str(QStringLiteral("BildNummer")).isEmpty()) {
            const core::WriteResult w = setzeErsteBildNummer(dm_, akt_lfdnr020, neu);
            if (!w.ok()) MessageService::error(w.message);
            b_aend = true;
            // Reads the row again so that the next picture sees the name now stored.
            model_->refresh(wwDBGrid020->currentIndex().row());
        }
        leseBilder(true);
    }
    b_modified = true;
}

// Only pictures of the finding can be removed here. The detail page puts the object's picture into
// bildAktuell_, which the flag keeps out.
void TFrm_SPP_Befunde::bildLoeschen() {
    if (bildAktuell_.isEmpty() || !befundBilder_) return;
    const QString pfad = QDir(platform::mapPath(bildOrdner_.bilder)).filePath(bildAktuell_);
    if (!QFileInfo::exists(pfad)) {
        MessageService::error(kBildFehlt);
        return;
    }
    if (!MessageService::confirmDestructive(kBildLoeschenFrage)) return;
    const db::Row* z = aktuelleZeile();
    // The name from the list row goes along because loescheBild empties BildNummer only if it
    // names this picture.
    const core::WriteResult w = loescheBild(dm_, akt_lfdnr020, bildAktuell_, z ? z->str(QStringLiteral("BildNummer")) : QString());
    if (!w.ok()) {
        MessageService::error(w.message);
        return;
    }
    b_aend = true;
    leseListe(akt_lfdnr020);
}

void TFrm_SPP_Befunde::bildAnzeigen() {
    const QString pfad = QDir(platform::mapPath(bildOrdner_.bilder)).filePath(bildAktuell_);
    // The name is tested as well, since an empty one would make the path the folder itself, which
    // exists.
    if (bildAktuell_.isEmpty() || !QFileInfo::exists(pfad)) {
        MessageService::error(QStringLiteral("Bild-FEHLER:\r\n\r\nDas Bild für das Objekt mit der laufenden Nr: ") + QString::number(k_.objekt) +
                              QStringLiteral("\r\n wurde nicht gefunden."));
        return;
    }
    core::WindowRegistry::open(this, dm_, playgrounds::bildAnzeigeCall(pfad, QString(), k_.sppName, k_.objName));
}

// ---- inspector hint ------------------------------------------------------------------------------

void TFrm_SPP_Befunde::hinweisUmschalten() {
    // The same button opens and closes the panel. On opening the hint is read fresh; an existing
    // one is locked until the change button is used, while an empty panel is ready for typing at
    // once.
    if (P_PrfHinweis->isVisible()) return hinweisSchliessen();
    b_modify014 = false;
    BtnHinweisPost->setEnabled(false);
    QString text;
    const bool da = core::SQL_ObjektHinweis(dm_, k_.objekt, text) > 0;
    // laedt_ keeps the fill from setting b_modify014, which would bring a question on closing
    // without any input.
    laedt_ = true;
    MPruefHinweis->setPlainText(da ? text : QString());
    laedt_ = false;
    core::nurLesen(MPruefHinweis, da);
    BtnHinwAend->setEnabled(da);
    BtnHinweisDel->setEnabled(da);
    P_PrfHinweis->show();
    if (!da) MPruefHinweis->setFocus();
}

// If writing fails, the panel stays open with its text and the flag stays set, so the input can be
// saved again or given up knowingly.
void TFrm_SPP_Befunde::hinweisSpeichern() {
    if (!core::SQL_WriteObjektHinweis(dm_, k_.objekt, core::memoText(MPruefHinweis))) return;
    b_modify014 = false;
    P_PrfHinweis->hide();
    QString t;
    wwNav_Hinweis->setText(core::SQL_ObjektHinweis(dm_, k_.objekt, t) > 0 ? QStringLiteral("Hinweis (1)") : QStringLiteral("Objekt-Hinweis"));
}

// Deleting means writing an empty text for the object. The panel stays open and writable, so a new
// hint can follow directly.
void TFrm_SPP_Befunde::hinweisLoeschen() {
    if (!MessageService::confirmDestructive(QStringLiteral("Frage:\r\n\r\nSoll der Hinweis für die Prüfung GELÖSCHT werden?"))) return;
    core::SQL_WriteObjektHinweis(dm_, k_.objekt, QString());
    laedt_ = true;
    MPruefHinweis->clear();
    laedt_ = false;
    core::nurLesen(MPruefHinweis, false);
    BtnHinwAend->setEnabled(false);
    BtnHinweisDel->setEnabled(false);
    b_modify014 = false;
    wwNav_Hinweis->setText(QStringLiteral("Objekt-Hinweis"));
}

// Closing the panel goes through the same question as closing the window.
void TFrm_SPP_Befunde::hinweisSchliessen() {
    if (!hinweisAufgeben()) return;
    P_PrfHinweis->hide();
}

// True means the hint no longer holds anything back. It does not hide the panel or restore the
// text; it only drops the flag, so ende and reject do not ask twice.
bool TFrm_SPP_Befunde::hinweisAufgeben() {
    if (b_modify014 && !MessageService::confirmDestructive(QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSollen die Eingaben beim Objekt-Hinweis verworfen werden?")))
        return false;
    b_modify014 = false;
    BtnHinweisPost->setEnabled(false);
    return true;
}

// ---- registration ------------------------------------------------------------------------------

void TFrm_SPP_Befunde::registerWindow() {
    // Makes the window available under its name. The caller gets its results as named fields and
    // never holds the dialog itself, which lives on the stack until exec returns.
    core::WindowRegistry::add(kBefundeWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) -> core::WindowResult {
        // without the right the window does not open at all
        if (!core::Funktions_Zugriff(dm, kBefundRecht, false)) return core::WindowResult{core::WindowResult::NotStarted, {}};
        TFrm_SPP_Befunde f(dm, befundKontext(args), parent);
        const int code = f.exec();
        // schliessen ends the dialog with QDialog::reject even after successful saving. The code
        // therefore says little; whether something changed is told by b_Befund and b_aend.
        return core::WindowResult{code,
                                  {{QStringLiteral("b_Befund"), f.b_Befund},
                                   {QStringLiteral("b_aend"), f.b_aend},
                                   {QStringLiteral("ueb_lfdnr_befund"), f.ueb_lfdnr_befund},
                                   {QStringLiteral("befund_fehlerklasse"), f.befund_fehlerklasse},
                                   {QStringLiteral("objekt_fehlerklasse"), f.objekt_fehlerklasse},
                                   {QStringLiteral("spp_fehlerklasse"), f.spp_fehlerklasse}}};
    });
}

} // namespace findings
