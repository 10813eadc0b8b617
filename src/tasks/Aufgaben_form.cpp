/*
 * Builds and runs the modal task editor, with the input fields above and the related lists below.
 * A numeric context says which place, object, finding and task it opens for; showing the dialog
 * loads the list once, and picking a row reads the stored task into the fields. One mode letter in
 * v_stat drives the buttons and locks, while the akt_ keys, the last read row gelesen_ and the
 * finding in befund_ are shared by reading, proposing and saving. Input passes from the fields
 * through eingabe() to the write functions, and b_aufgabe and b_aend tell the caller afterwards
 * what happened. Mode changes clear the change mark, so a method fills the fields first and sets
 * the browsing mode after that.
 */
#include "tasks/Aufgaben_form.h"

#include "core/FeldBindung_form.h"
#include "core/APZTabelle.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_Listen.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2_form.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::MessageService;

namespace tasks {

namespace {
// Asked by done() when the window closes with unsaved input; "Ja" leads to speichern(). The next
// question points the other way, since its "Ja" throws the input away, so the two must not be
// swapped.
const QString kEingabeSpeichernFrage = QStringLiteral(
    "WARNUNG:\r\n\r\nWollen Sie Ihre durchgeführten Eingaben SPEICHERN?\r\nwenn NICHT, klicken Sie bitte auf \"nein\"!");
const QString kEingabeVerwerfenFrage = QStringLiteral(
    "ACHTUNG:\r\n\r\nWollen Sie die eventuell am aktuellen Datensatz\r\ndurchgeführten Eingaben VERWERFEN?");
} // namespace

namespace {

const QString kAufgabenFunktion = QStringLiteral("SPP-Aufgaben");

// Colour of a class: 1 and 2 green, 3 and 4 olive, 5 and 6 red, and grey for the rest, including 0
// for a blank column. The pairs are the same as in radioAusKlasse(), so the grid colour and the
// radio item of a completion agree.
QColor erledigungsFarbe(int fk) {
    if (fk == 1 || fk == 2) return QColor(0x00, 0x80, 0x00);
    if (fk == 3 || fk == 4) return QColor(0x80, 0x80, 0x00);
    if (fk == 5 || fk == 6) return QColor(0xFF, 0x00, 0x00);
    return QColor(0x80, 0x80, 0x80);
}

// An invalid date becomes an empty text, so callers can pass a blank database date straight to a
// label or a message.
QString datumOderLeer(const QDate& d) { return d.isValid() ? platform::dateText(d) : QString(); }

} // namespace

// baue() has to come before Scale(), which works on the widgets that exist by then. Nothing is
// read from the task tables here; that waits for the first showEvent(). The APZTabelle call with 1
// is paired with the one with 0 in the destructor, and both must use the same function name.
TFrm_Aufgaben::TFrm_Aufgaben(core::TDataModule01& dm, const AufgabenKontext& k, QWidget* parent)
    : QDialog(parent), dm_(dm), k_(k) {
    setObjectName(QStringLiteral("TFrm_Aufgaben"));
    setWindowTitle(QStringLiteral("Aufgaben"));
    baue();
    core::TA_UnivScreen::Scale(this, 768);
    move(0, 0);
    core::APZTabelle(dm_, 1, kAufgabenFunktion);
}

TFrm_Aufgaben::~TFrm_Aufgaben() { core::APZTabelle(dm_, 0, kAufgabenFunktion); }

// Makes the editor available under its window name, so that callers open it through the registry
// with a positional argument list instead of including this class.
void TFrm_Aufgaben::registerWindow() {
    // The arguments are taken by position: 2, 4, 5 and 6 fill AufgabenKontext in the order in
    // which it declares its members, so a change there or in the caller's list has to be made in
    // both. A missing or non-numeric argument becomes 0, which the editor treats as "none given".
    core::WindowRegistry::add(QStringLiteral("TFrm_Aufgaben"),
                              [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) -> core::WindowResult {
                                  // VArt, u_datum and u_fehlerklasse are handed over but not needed
                                  const AufgabenKontext k{args.value(2).toInt(), args.value(4).toInt(), args.value(5).toInt(),
                                                          args.value(6).toInt()};
                                  // The dialog lives on the stack for the length of exec(), so its
                                  // result flags must be copied into the WindowResult before the
                                  // lambda returns.
                                  TFrm_Aufgaben f(dm, k, parent);
                                  const int code = f.exec();
                                  return core::WindowResult{code,
                                                            {{QStringLiteral("b_aufgabe"), f.b_aufgabe}, {QStringLiteral("b_aend"), f.b_aend}}};
                              });
}

// ---- layout ------------------------------------------------------------------------------------

void TFrm_Aufgaben::baue() {
    // Creates the widgets, top to bottom, and wires the buttons. The pages are built here once;
    // later calls just fill, lock or hide what exists, so a widget used by setzeModus() or
    // leereEditor() must be created somewhere below this method.
    auto* v = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    wwNav_Close = core::knopf(QStringLiteral("wwNav_Close"), QStringLiteral("Ende"));
    wwNav_Insert = core::knopf(QStringLiteral("wwNav_Insert"), QStringLiteral("Neu"));
    wwNav_Edit = core::knopf(QStringLiteral("wwNav_Edit"), QStringLiteral("Ändern"));
    wwNav_Post = core::knopf(QStringLiteral("wwNav_Post"), QStringLiteral("Speichern"));
    wwNav_Delete = core::knopf(QStringLiteral("wwNav_Delete"), QStringLiteral("Löschen"));
    wwNav_Cancel = core::knopf(QStringLiteral("wwNav_Cancel"), QStringLiteral("Abbruch"));
    wwNav_Erledigt = core::knopf(QStringLiteral("wwNav_Erledigt"), QStringLiteral("Aufg. Erledigt"));
    wwNav_Objekt = core::knopf(QStringLiteral("wwNav_Objekt"), QStringLiteral("Objekt-Vw"));
    for (QPushButton* b : {wwNav_Close, wwNav_Insert, wwNav_Edit, wwNav_Post, wwNav_Delete, wwNav_Cancel, wwNav_Erledigt, wwNav_Objekt})
        nav->addWidget(b);
    nav->addStretch();
    PVStatus = core::statusFeld(nav);
    v->addLayout(nav);
    // accept() ends in the overridden done(), as do Escape and the close box through reject(), so
    // the question about unsaved input needs no separate handling on this button.
    connect(wwNav_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(wwNav_Insert, &QPushButton::clicked, this, &TFrm_Aufgaben::neu);
    connect(wwNav_Edit, &QPushButton::clicked, this, &TFrm_Aufgaben::aendern);
    connect(wwNav_Post, &QPushButton::clicked, this, &TFrm_Aufgaben::speichern);
    connect(wwNav_Delete, &QPushButton::clicked, this, &TFrm_Aufgaben::loeschen);
    connect(wwNav_Cancel, &QPushButton::clicked, this, &TFrm_Aufgaben::abbruch);
    connect(wwNav_Erledigt, &QPushButton::clicked, this, &TFrm_Aufgaben::erledigt);
    connect(wwNav_Objekt, &QPushButton::clicked, this, &TFrm_Aufgaben::objektVw);

    auto* kopf = new QHBoxLayout;
    lblPlatz = core::label(dm_.GlNameEbene0, QStringLiteral("lblPlatz"));
    lblObjekt = core::label(aufgabeObjektTitel(dm_), QStringLiteral("lblObjekt"));
    lblObjektId = core::label(dm_.GlObjektId, QStringLiteral("lblObjektId"));
    lblONr = core::label(QString(), QStringLiteral("lblONr"));
    lblANrBNr = core::label(QString(), QStringLiteral("lblANrBNr"));
    lblANNr = core::label(QString(), QStringLiteral("lblANNr"));
    for (QLabel* l : {lblPlatz, lblObjekt, lblObjektId, lblONr, lblANrBNr, lblANNr}) kopf->addWidget(l);
    kopf->addStretch();
    v->addLayout(kopf);

    PC_Haupt = new QTabWidget;
    PC_Haupt->setObjectName(QStringLiteral("PC_Haupt"));
    TSHaupt = baueHauptSeite();
    PC_Haupt->addTab(TSHaupt, QStringLiteral("Aufgaben"));
    PC_Haupt->addTab(baueDetailSeite(), QStringLiteral("Detaildaten"));
    PC_Haupt->addTab(baueBefundSeite(), QStringLiteral("Befund/Empfehlung"));
    v->addWidget(PC_Haupt);
    baueListen();
    v->addWidget(PC_Ausgabe, 1);
}

// Builds the input page: grid rows 0 to 3 hold the task fields, row 4 the finding and row 5 the
// completion panel. The finding search shares the cells of the input rows and is shown or hidden
// on top of them.
QWidget* TFrm_Aufgaben::baueHauptSeite() {
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TSHaupt"));
    auto* g = new QGridLayout(seite);
    // The binding gets each bound edit together with its column name and the label for messages.
    // leseAufgabe() fills the same edits by the same column names, so renaming a column means
    // changing both places.
    wwDBEd_KText = bindung_.zeile(core::edit(QStringLiteral("wwDBEd_KText")), QStringLiteral("Kurztext"), QStringLiteral("Kurztext"));
    wwDBEd_KText->setToolTip(QStringLiteral("Aufgaben-Kurztext"));
    wwDBSEd_Prioritaet = bindung_.zeile(core::edit(QStringLiteral("wwDBSEd_Prioritaet"), 1), QStringLiteral("Prioritaet"), QStringLiteral("Priorität"));
    // The validator admits 0 to 6, but an empty field can still be left behind. speichern()
    // therefore hands FeldPlausi a separate flag for a blank priority, because eingabe() turns
    // blank text into 0 and the difference would be lost.
    wwDBSEd_Prioritaet->setValidator(new QIntValidator(0, 6, wwDBSEd_Prioritaet));
    wwDBSEd_Prioritaet->setToolTip(QStringLiteral("Priorität"));
    core::zeichenBreit(wwDBSEd_Prioritaet, 3);
    wwDBSEd_Prioritaet->setMaximumWidth(wwDBSEd_Prioritaet->minimumWidth());
    wwDBREAufgaben = bindung_.memo(new QPlainTextEdit, QStringLiteral("Aufgabe"), QStringLiteral("Aufgabe"));
    wwDBREAufgaben->setObjectName(QStringLiteral("wwDBREAufgaben"));
    wwDBEd_Name = bindung_.zeile(core::edit(QStringLiteral("wwDBEd_Name")), QStringLiteral("Name"), QStringLiteral("Name"));
    wwDBEd_Gewerk = bindung_.zeile(core::edit(QStringLiteral("wwDBEd_Gewerk")), QStringLiteral("Gewerk"), QStringLiteral("Gewerk"));
    EdLfdNr001_A = core::edit(QStringLiteral("EdLfdNr001_A"));
    // Name, trade and number of the contractor are locked in every mode: the user changes them
    // through the search and detach buttons, which set auftragnehmer_ along with the texts. Free
    // typing would let the name drift away from the stored key.
    for (QLineEdit* e : {wwDBEd_Name, wwDBEd_Gewerk, EdLfdNr001_A}) core::nurLesen(e, true);
    core::zeichenBreit(EdLfdNr001_A, 7);
    EdLfdNr001_A->setMaximumWidth(EdLfdNr001_A->minimumWidth());
    auto picker = [](const char* name) { return new core::DatumFeld(QLatin1String(name)); };
    DTP_Datum = picker("DTP_Datum");
    DTP_Termin = picker("DTP_Termin");
    DTP_Vorlage = picker("DTP_Vorlage");
    // When the user moves the due date, the Vorlage date follows seven days later: 10 March gives
    // 17 March. Clearing the due date leaves Vorlage as it is. Dates set by the program raise no
    // signal, so proposals that carry their own Vorlage date are not overwritten by this rule.
    connect(DTP_Termin, &core::DatumFeld::datumGeaendert, this, [this](const QDate& t) {
        if (t.isValid()) setzeDatum(DTP_Vorlage, t.addDays(7));
    });
    connect(wwDBEd_KText, &QLineEdit::textEdited, this, &TFrm_Aufgaben::kurztextGetippt);

    BtnAdrSuche = core::knopf(QStringLiteral("BtnAdrSuche"), QStringLiteral("..."), QStringLiteral("Firma/Gewerk suchen und der Aufgabe zuordnen"));
    BtnAdrEntf = core::knopf(QStringLiteral("BtnAdrEntf"), QStringLiteral("X"), QStringLiteral("Aufgabe vom Auftragnehmer Lösen"));
    connect(BtnAdrSuche, &QPushButton::clicked, this, &TFrm_Aufgaben::auftragnehmerSuchen);
    // textEdited fires for typing but not for setText(), so filling the field from a stored task
    // does not count as a change. Code that sets a field on the user's behalf has to set
    // geaendert_ itself, as the contractor and finding buttons do.
    connect(wwDBEd_KText, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    connect(wwDBSEd_Prioritaet, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    // A QPlainTextEdit has no signal limited to typing; textChanged also fires on setPlainText().
    // The read-only check keeps fills while browsing from counting. Fills in an open mode do set
    // the mark, which is why a reload is followed by setzeModus(), where it is cleared.
    connect(wwDBREAufgaben, &QPlainTextEdit::textChanged, this, [this] {
        if (!wwDBREAufgaben->isReadOnly()) geaendert_ = true;
    });
    // only the user's changes: the field signals none when the program sets it
    for (core::DatumFeld* d : {DTP_Datum, DTP_Termin, DTP_Vorlage})
        connect(d, &core::DatumFeld::datumGeaendert, this, [this] { geaendert_ = true; });
    connect(BtnAdrEntf, &QPushButton::clicked, this, &TFrm_Aufgaben::auftragnehmerLoesen);

    core::addFeld(g, 0, 0, QStringLiteral("Kurztext:"), wwDBEd_KText, 3);
    core::addFeld(g, 0, 4, QStringLiteral("Priorität"), wwDBSEd_Prioritaet);
    core::addFeld(g, 1, 0, QStringLiteral("Aufgaben:"), wwDBREAufgaben, 5);
    auto* empf = new QHBoxLayout;
    empf->addWidget(core::label(QStringLiteral("Name/Firma:")));
    empf->addWidget(wwDBEd_Name);
    empf->addWidget(core::label(QStringLiteral("Gewerk:")));
    empf->addWidget(wwDBEd_Gewerk);
    empf->addWidget(EdLfdNr001_A);
    empf->addWidget(BtnAdrSuche);
    empf->addWidget(BtnAdrEntf);
    g->addWidget(core::label(QStringLiteral("Empfänger:")), 2, 0);
    g->addLayout(empf, 2, 1, 1, 5);
    auto* daten = new QHBoxLayout;
    for (auto [text, w] : {std::pair{QStringLiteral("Datum"), DTP_Datum}, std::pair{QStringLiteral("zu erledigen bis:"), DTP_Termin},
                           std::pair{QStringLiteral("Vorlage:"), DTP_Vorlage}}) {
        daten->addWidget(core::label(text));
        daten->addWidget(w);
    }
    g->addLayout(daten, 3, 1, 1, 5);
    g->setColumnStretch(1, 1);

    // finding panel
    auto* befund = new QHBoxLayout;
    lblbefund = core::label(QString(), QStringLiteral("lblbefund"));
    lblbefunddatum = core::label(QString(), QStringLiteral("lblbefunddatum"));
    lblbefundfk = core::label(QString(), QStringLiteral("lblbefundfk"));
    lblbefundfk2 = core::label(QString(), QStringLiteral("lblbefundfk2"));
    BtnBefund = core::knopf(QStringLiteral("BtnBefund"), QStringLiteral("..."), QStringLiteral("Aufgabe einem Befund zuordnen / Zuordnung ändern"));
    BtnBefundEntf = core::knopf(QStringLiteral("BtnBefundEntf"), QStringLiteral("X"), QStringLiteral("Aufgabe vom Befund Lösen"));
    connect(BtnBefund, &QPushButton::clicked, this, &TFrm_Aufgaben::befundSuchen);
    connect(BtnBefundEntf, &QPushButton::clicked, this, &TFrm_Aufgaben::befundLoesen);
    befund->addWidget(core::label(QStringLiteral("Befund:")));
    befund->addWidget(lblbefund, 1);
    befund->addWidget(core::label(QStringLiteral("vom")));
    befund->addWidget(lblbefunddatum);
    befund->addWidget(core::label(QStringLiteral("FK")));
    befund->addWidget(lblbefundfk);
    befund->addWidget(lblbefundfk2);
    befund->addWidget(BtnBefund);
    befund->addWidget(BtnBefundEntf);
    g->addLayout(befund, 4, 0, 1, 6);

    // finding search over the short-text area
    PBefundsuche = new QGroupBox(QStringLiteral("Befund Übernehmen mit Doppelklick"));
    PBefundsuche->setObjectName(QStringLiteral("PBefundsuche"));
    PBefundsuche->setAutoFillBackground(true);   // it lies over the fields: they must not show through
    auto* sv = new QVBoxLayout(PBefundsuche);
    wwDBGrid020 = new QTableView;
    wwDBGrid020->setObjectName(QStringLiteral("wwDBGrid020"));
    sucheModel_ = new core::GridModel(dm_.db(), this);
    sucheModel_->setColumns(befundSuchSpalten());
    core::setupGridView(wwDBGrid020, sucheModel_, {false, [this](int r) { befundGewaehlt(r); }});
    auto* abbrechen = core::knopf(QStringLiteral("BtnSucheAbbrechen"), QStringLiteral("Abbrechen"), QStringLiteral("Befundsuche OHNE Übernahme beenden"));
    // Hiding the panel is all that cancelling needs, because akt_befund is not touched before a
    // row is chosen in befundGewaehlt().
    connect(abbrechen, &QPushButton::clicked, PBefundsuche, &QWidget::hide);
    sv->addWidget(wwDBGrid020);
    sv->addWidget(abbrechen);
    // Rows 0 to 3 are the cells of the input fields, so the search covers them while it is shown.
    // Row 4 with the finding line and its buttons stays visible below it.
    g->addWidget(PBefundsuche, 0, 0, 4, 6);

    // completion panel: always read-only
    PErledigt = new QGroupBox(QStringLiteral("Erledigt:"));
    PErledigt->setObjectName(QStringLiteral("PErledigt"));
    auto* ev = new QGridLayout(PErledigt);
    EdErlDat = core::edit(QStringLiteral("EdErlDat"));
    ErlBem = core::edit(QStringLiteral("ErlBem"));
    wwDBREErlBem = new QPlainTextEdit;
    wwDBREErlBem->setObjectName(QStringLiteral("wwDBREErlBem"));
    for (QWidget* w : QList<QWidget*>{EdErlDat, ErlBem, wwDBREErlBem}) core::nurLesen(w, true);
    auto* rg = new QGroupBox(QStringLiteral("Status nach Erledigung:"));
    rg->setObjectName(QStringLiteral("wwRGOrdnungsNr"));
    rg->setToolTip(QStringLiteral("Wenn kein 'Status nach Erledigung' angegeben wird, bleibt der ursprüngliche Objektsatatus bestehen"));
    auto* rgl = new QHBoxLayout(rg);
    wwRGOrdnungsNr = new QButtonGroup(this);
    // the traffic-light images of the object form (grey, green, yellow, red) with the traffic light's
    // texts; no status leaves the object's status as it was
    static const char* const texte[] = {"unverändert", "Mängelfrei", "leichte Mängel", "Schwere Mängel"};
    // The index i serves as button id, traffic-light image and text at once, and leseAufgabe()
    // looks the button up by the radio number of ErledigungAnzeige. A class of 3 gives radio 2 and
    // so "leichte Mängel". Reordering the texts alone would show a wrong status.
    for (int i = 0; i < 4; ++i) {
        auto* rb = new QRadioButton(QString::fromUtf8(texte[i]));
        rb->setIcon(playgrounds::ampelBild(i));
        rb->setObjectName(QStringLiteral("RGItem%1").arg(i));
        rb->setEnabled(false);
        wwRGOrdnungsNr->addButton(rb, i);
        rgl->addWidget(rb);
    }
    core::addFeld(ev, 0, 0, QStringLiteral("Erledigt:"), EdErlDat);
    core::addFeld(ev, 0, 2, QStringLiteral("Bemerkung"), ErlBem);
    ev->addWidget(rg, 1, 0, 1, 4);
    ev->addWidget(wwDBREErlBem, 2, 0, 1, 4);
    PAchtung = new QWidget;
    PAchtung->setObjectName(QStringLiteral("PAchtung"));
    auto* al = new QHBoxLayout(PAchtung);
    al->addWidget(core::label(QStringLiteral("⚠")));
    lblbefunddat = core::label(QString(), QStringLiteral("lblbefunddat"));
    lblbefunddat->setStyleSheet(QStringLiteral("color: #FF0000;"));
    al->addWidget(lblbefunddat);
    ImgOffen = core::label(QStringLiteral("offen"), QStringLiteral("ImgOffen"));
    ImgErledigt = core::label(QStringLiteral("erledigt"), QStringLiteral("ImgErledigt"));
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(PAchtung);
    rechts->addWidget(ImgOffen);
    rechts->addWidget(ImgErledigt);
    rechts->addStretch();
    g->addWidget(PErledigt, 5, 0, 1, 5);
    g->addLayout(rechts, 5, 5);
    return seite;
}

// stempelSeite() hands back its grid through g, which starts as null and is used right after, so
// that call must come first. The relation line goes into row 3 of that grid; aktivieren() decides
// by access level whether it is visible.
QWidget* TFrm_Aufgaben::baueDetailSeite() {
    QGridLayout* g = nullptr;
    QWidget* seite = core::stempelSeite(g, lblErst, lblAend, lblLoe);
    PRelation = new QWidget;
    PRelation->setObjectName(QStringLiteral("PRelation"));
    auto* r = new QVBoxLayout(PRelation);
    lblRelation = core::label(QString(), QStringLiteral("lblRelation"));
    r->addWidget(lblRelation);
    g->addWidget(PRelation, 3, 0, 1, 2);
    g->setRowStretch(4, 1);
    return seite;
}

QWidget* TFrm_Aufgaben::baueBefundSeite() {
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TSBefund"));
    auto* v = new QVBoxLayout(seite);
    befundKurz_ = core::label(QString(), QStringLiteral("lblBefundKurz"));
    befundText_ = new QPlainTextEdit;
    befundText_->setObjectName(QStringLiteral("MBefund"));
    empfehlungKurz_ = core::label(QString(), QStringLiteral("lblEmpfKurz"));
    empfehlungText_ = new QPlainTextEdit;
    empfehlungText_->setObjectName(QStringLiteral("MEmpfehlung"));
    for (QPlainTextEdit* t : {befundText_, empfehlungText_}) core::nurLesen(t, true);
    v->addWidget(befundKurz_);
    v->addWidget(befundText_);
    v->addWidget(core::label(QStringLiteral("Empfehlung:")));
    v->addWidget(empfehlungKurz_);
    v->addWidget(empfehlungText_);
    return seite;
}

// Creates the four list pages and their three models. The two task pages share listeModel_, so
// loading the list for one of them replaces what the other showed; the page change handler reloads
// it with the columns and filter of the page that is now in front.
void TFrm_Aufgaben::baueListen() {
    PC_Ausgabe = new QTabWidget;
    PC_Ausgabe->setObjectName(QStringLiteral("PC_Ausgabe"));
    listeModel_ = new core::GridModel(dm_.db(), this);
    befundeModel_ = new core::GridModel(dm_.db(), this);
    erledigungenModel_ = new core::GridModel(dm_.db(), this);
    befundeModel_->setColumns(befundSpalten());
    erledigungenModel_->setColumns(erledigungSpalten());

    // A factory for the row style: the outer call fixes whether the finding page or the object
    // page is meant and returns the hook itself. The page change handler captures a copy, because
    // this local variable is gone once baueListen() returns.
    const auto aufgabenFarbe = [this](bool aufBefund) {
        return [this, aufBefund](const db::Row& r, int, int) {
            core::GridStyle s;
            // Deleted tasks leave here with their grey struck-out style, so that a completion date
            // or a foreign finding cannot recolour them below.
            if (r.dateTime(QStringLiteral("LoeDat")).isValid()) {
                s.foreground = QColor(0x80, 0x80, 0x80);
                s.italic = s.strikeOut = true;
                return s;
            }
            // A row is foreign when it is linked to another finding than the one the editor was
            // opened for. It turns italic on both pages, but blue just on the finding page and
            // while not completed; green for completed takes precedence over blue.
            const bool fremd = r.toInt(QStringLiteral("lfdnrB")) != k_.befund;
            s.italic = fremd;
            if (r.date(QStringLiteral("Erledigt")).isValid()) s.foreground = QColor(0x00, 0x80, 0x00);
            else if (aufBefund && fremd) s.foreground = QColor(0x00, 0x00, 0xFF);
            return s;
        };
    };
    befundeModel_->setStyleHook([this](const db::Row& r, int, int) {
        core::GridStyle s;
        s.foreground = erledigungsFarbe(r.toInt(QStringLiteral("lfk")));
        s.italic = r.toInt(QStringLiteral("lfdnr020")) != k_.befund;
        return s;
    });
    erledigungenModel_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        s.foreground = erledigungsFarbe(r.toInt(QStringLiteral("Fehlerklasse")));
        return s;
    });

    auto seite = [this](const char* name, const QString& titel, QTableView*& view) {
        auto* w = new QWidget;
        w->setObjectName(QLatin1String(name));
        auto* l = new QVBoxLayout(w);
        view = new QTableView;
        l->addWidget(view);
        PC_Ausgabe->addTab(w, titel);
        return w;
    };
    TSA2B = seite("TSA2B", QStringLiteral("Aufgaben zum Befund"), wwDBGA2B);
    TSB2A = seite("TSB2A", QStringLiteral("Befunde zur Aufgabe"), wwDBGB2A);
    TSE2A = seite("TSE2A", QStringLiteral("Erledigungen zur Aufgabe"), wwDBGE2A);
    TSA2O = seite("TSA2O", QStringLiteral("Aufgaben zum Objekt"), wwDBGA2O);
    wwDBGA2B->setObjectName(QStringLiteral("wwDBGA2B"));
    wwDBGB2A->setObjectName(QStringLiteral("wwDBGB2A"));
    wwDBGE2A->setObjectName(QStringLiteral("wwDBGE2A"));
    wwDBGA2O->setObjectName(QStringLiteral("wwDBGA2O"));

    // both task pages show the one task list; each sets its columns and colours when shown
    listeModel_->setColumns(aufgabenSpalten(false));
    listeModel_->setStyleHook(aufgabenFarbe(true));
    // Leaving begun input is asked for before the read, since leseAufgabe() overwrites the fields
    // and the akt_ keys. Row numbers outside the model are ignored, so a click into an empty grid
    // changes nothing.
    core::setupGridView(wwDBGA2B, listeModel_, {false, [this](int r) {
                            if (r < 0 || r >= listeModel_->rowCount() || !eingabeVerlassen()) return;
                            leseAufgabe(listeModel_->row(r).toInt(QStringLiteral("lfdnrA")));
                            // the fields show the stored task now; input begun before is dropped
                            setzeModus(QLatin1Char('B'));
                        }});
    core::setupGridView(wwDBGA2O, listeModel_);
    core::setupGridView(wwDBGB2A, befundeModel_);
    // as "Aufg. Erledigt", only while browsing: the task is read again afterwards
    core::setupGridView(wwDBGE2A, erledigungenModel_, {false, [this](int) {
                            if (v_stat == QLatin1Char('B')) erledigt();
                        }});
    // Connected after the pages were added, since adding the first tab already changes the current
    // page. Columns and colours are set before the reading below, so the new rows appear in the
    // right layout.
    connect(PC_Ausgabe, &QTabWidget::currentChanged, this, [this, aufgabenFarbe](int) {
        const bool objekt = PC_Ausgabe->currentWidget() == TSA2O;
        if (objekt || PC_Ausgabe->currentWidget() == TSA2B) {
            listeModel_->setColumns(aufgabenSpalten(objekt));
            listeModel_->setStyleHook(aufgabenFarbe(!objekt));
        }
        // Before aktivieren() has finished there are no current keys to read with, so page changes
        // up to then load nothing.
        if (aktiviert_) leseUnterseite();
    });
}

// ---- reading -----------------------------------------------------------------------------------

void TFrm_Aufgaben::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!aktiviert_) aktivieren();
}

// Opening sequence, run once by the first showEvent(). The finding is read first because
// leereEditor() takes its date ranges from befund_. leseListe() then sets the akt_ keys from the
// first row of the finding, and a task named by the caller replaces akt_aufgabe afterwards. The
// fields stay blank until a task is picked, except for the case handled near the end. setzeModus()
// comes last so that the buttons fit the final field contents.
void TFrm_Aufgaben::aktivieren() {
    b_aufgabe = b_aend = false;
    akt_platz = k_.platz;
    akt_objekt = k_.objekt;
    akt_befund = k_.befund;
    akt_aufgabe = 0;
    PRelation->setVisible(dm_.GlZugriff >= 9);
    PC_Ausgabe->setCurrentWidget(TSA2B);
    PAchtung->hide();
    PBefundsuche->hide();
    PErledigt->hide();
    BtnBefund->setEnabled(false);
    BtnBefundEntf->setEnabled(false);
    zeigeBefund(k_.befund);

    leseListe(befundListeObjekt(), k_.befund);
    if (k_.aufgabe > 0) {
        akt_aufgabe = k_.aufgabe;
        // The named task need not be in the list; then akt_aufgabe still holds it, while the
        // marked row remains the one chosen by leseListe().
        for (int r = 0; r < listeModel_->rowCount(); ++r)
            if (listeModel_->row(r).toInt(QStringLiteral("lfdnrA")) == k_.aufgabe) {
                wwDBGA2B->selectRow(r);
                break;
            }
    }
    leereEditor(false);
    const QModelIndex aktuell = wwDBGA2B->currentIndex();
    if (aktuell.isValid()) {
        const db::Row& r = listeModel_->row(aktuell.row());
        // a task linked to this finding later (it belongs to another) is shown at once
        if (r.toInt(QStringLiteral("lfdnrB")) != k_.befund) leseAufgabe(r.toInt(QStringLiteral("lfdnrA")));
    }
    aktiviert_ = true;
    PC_Haupt->setCurrentWidget(TSHaupt);
    setzeModus(QLatin1Char('B'));
}

// Loads the shared task list and marks a row in both grids. While browsing with a finding given,
// the akt_ keys move to the first row linked to that finding; with finding 0 they stay and row 0
// is marked. Callers that need the old keys after a reload must save them first, as speichern()
// does. A failed query empties the list instead of leaving rows of an earlier filter.
void TFrm_Aufgaben::leseListe(int objekt, int befund) {
    QString fehler;
    if (!listeModel_->setQuery(aufgabenListe(dm_, objekt, befund), &fehler)) listeModel_->clear();
    listeModel_->fetchAll();
    const int n = listeModel_->rowCount();
    if (n == 0) {
        wwDBEd_KText->clear();
        wwDBREAufgaben->clear();
        return;
    }
    int aktuell = 0;
    // while a task is typed the keys stay those of the task in the fields
    const bool bearbeitet = v_stat == QLatin1Char('N') || v_stat == QLatin1Char('E');
    // Several links of one task give several rows, so the search goes by the finding of the link
    // and stops at the first match. During input it stops after finding the row and leaves the
    // keys alone; otherwise a page change would redirect the save to another task.
    if (befund > 0)
        for (int r = 0; r < n; ++r)
            if (listeModel_->row(r).toInt(QStringLiteral("lfdnrB")) == befund) {
                aktuell = r;
                if (bearbeitet) break;
                const db::Row& z = listeModel_->row(r);
                akt_platz = z.toInt(QStringLiteral("LfdNr_VAKO010_A"), akt_platz);
                akt_objekt = z.toInt(QStringLiteral("lfdnrO"));
                akt_befund = befund;
                akt_aufgabe = z.toInt(QStringLiteral("lfdnrA"));
                break;
            }
    // the task in the fields stays the marked row
    if (bearbeitet && akt_aufgabe > 0)
        for (int r = 0; r < n; ++r)
            if (listeModel_->row(r).toInt(QStringLiteral("lfdnrA")) == akt_aufgabe) aktuell = r;
    for (QTableView* v : {wwDBGA2B, wwDBGA2O}) v->selectRow(aktuell);
}

// Chooses the object filter for the finding page. With finding 12 the list is read with (0, 12)
// and holds that finding's tasks whatever their object; with no finding and object 7 it is read
// with (7, 0).
int TFrm_Aufgaben::befundListeObjekt() const {
    // without a finding the list would hold every task of the tenant
    return k_.befund > 0 ? 0 : k_.objekt;
}

// Reads just the page in front, so the others are refreshed when the user turns to them. It
// depends on akt_aufgabe and akt_objekt, so these have to be set before it is called. Without a
// current task the completion page is emptied rather than queried.
void TFrm_Aufgaben::leseUnterseite() {
    QWidget* s = PC_Ausgabe->currentWidget();
    QString fehler;
    if (s == TSA2B) {
        leseListe(befundListeObjekt(), k_.befund);
    } else if (s == TSA2O) {
        // The object of the task last read takes precedence, because a task may belong to another
        // object than the one the editor was opened for.
        leseListe(akt_objekt > 0 ? akt_objekt : k_.objekt, 0);
    } else if (s == TSB2A) {
        if (!befundeModel_->setQuery(befundeDerAufgabe(dm_, akt_aufgabe, k_.befund), &fehler)) befundeModel_->clear();
        befundeModel_->fetchAll();
        li_befunde.clear();
        for (const db::Row& r : befundeModel_->rows()) li_befunde << r.str(QStringLiteral("lfdnr020"));
    } else if (s == TSE2A) {
        if (akt_aufgabe <= 0 || !erledigungenModel_->setQuery(erledigungenDerAufgabe(dm_, akt_aufgabe), &fehler))
            erledigungenModel_->clear();
    }
}

// Reads a finding into befund_ and shows it on both pages. befund_ is more than display data: the
// date ranges, the proposals and the offer to take over the recommendation use it, so a change of
// akt_befund in the editor should go together with this call. A number above 0 that cannot be
// found is shown in red; 0 means no finding and is not reported.
void TFrm_Aufgaben::zeigeBefund(int befund) {
    befund_ = Lies_Befund(dm_, befund);
    if (befund > 0 && !befund_.gefunden) {
        lblbefund->setText(QStringLiteral("Befund nicht gefunden"));
        lblbefund->setStyleSheet(QStringLiteral("color: #FF0000;"));
    } else {
        lblbefund->setText(befund_.kurztext);
        lblbefund->setStyleSheet({});
    }
    lblbefunddatum->setText(datumOderLeer(befund_.prfDatum));
    lblbefundfk->setText(QString::number(befund_.fehlerklasse));
    lblbefundfk2->setText(QString::number(befund_.letztFk));
    befundKurz_->setText(befund_.kurztext);
    befundText_->setPlainText(befund_.befund1);
    empfehlungKurz_->setText(befund_.empfKurz);
    empfehlungText_->setPlainText(befund_.empfLang);
}

void TFrm_Aufgaben::setzeDatum(core::DatumFeld* e, const QDate& d) { e->setDatum(d); }

void TFrm_Aufgaben::leer(core::DatumFeld* e) { e->setDatum({}); }

bool TFrm_Aufgaben::istLeer(const core::DatumFeld* e) const { return e->leer(); }

QDate TFrm_Aufgaben::datum(const core::DatumFeld* e) const { return e->datum(); }

// Shows the text in the warning strip, or hides the strip when the text is empty, so callers can
// pass the result of a condition without testing it first.
void TFrm_Aufgaben::zeigeWarnung(const QString& text) {
    lblbefunddat->setText(text);
    PAchtung->setVisible(!text.isEmpty());
    if (!text.isEmpty()) PAchtung->raise();
}

// Blanks the fields, and with neueAufgabe sets the three dates to today. It leaves gelesen_ and
// the akt_ keys alone; a caller that gives up the current task must reset those itself. The ranges
// come from befund_, so that has to be current.
void TFrm_Aufgaben::leereEditor(bool neueAufgabe) {
    ImgOffen->hide();
    ImgErledigt->hide();
    PErledigt->hide();
    for (QLineEdit* e : {wwDBEd_KText, wwDBSEd_Prioritaet, wwDBEd_Name, wwDBEd_Gewerk, EdLfdNr001_A, EdErlDat, ErlBem}) e->clear();
    wwDBREAufgaben->clear();
    auftragnehmer_ = 0;
    lblANNr->clear();
    const QDate heute = QDate::currentDate();
    const QDate von = befund_.prfDatum.isValid() ? befund_.prfDatum : heute;
    // For a new task the date lies between the finding date, or today if there is none, and
    // tomorrow. The blank editor gets a wider range, from one day before that to one year ahead.
    DTP_Datum->setBereich(neueAufgabe ? von : von.addDays(-1), neueAufgabe ? heute.addDays(1) : heute.addDays(365));
    for (core::DatumFeld* d : {DTP_Termin, DTP_Vorlage}) d->setBereich(von, heute.addDays(365));
    for (core::DatumFeld* d : {DTP_Datum, DTP_Termin, DTP_Vorlage}) {
        if (neueAufgabe) setzeDatum(d, heute);
        else leer(d);
    }
}

// Reads a stored task into the fields and makes it the current one. If it cannot be read, the
// method returns before touching anything, so fields, keys and gelesen_ keep their former state.
// It does not change the mode; callers that come from input set the browsing mode afterwards.
void TFrm_Aufgaben::leseAufgabe(int aufgabe) {
    const std::optional<db::Row> gelesen = Lies_Aufgabe(dm_, aufgabe);
    if (!gelesen) return;
    const db::Row& a = *gelesen;
    // The row is kept as the state the user started from: aendern() and loeschen() judge by it,
    // and speichern() passes it on with the new values.
    gelesen_ = a;
    const int befund = a.toInt(QStringLiteral("LfdNr_VAKO020"));
    zeigeBefund(befund);
    const QDate heute = QDate::currentDate();
    // Without a finding date the range starts 3650 days back. The task's own date may lie another
    // 365 days earlier, so 4015 days before today in that case, and at most one day ahead.
    const QDate von = befund_.prfDatum.isValid() ? befund_.prfDatum : heute.addDays(-3650);
    DTP_Datum->setBereich(von.addDays(-365), heute.addDays(1));
    for (core::DatumFeld* d : {DTP_Termin, DTP_Vorlage}) d->setBereich(von, heute.addDays(365));
    const std::pair<core::DatumFeld*, const char*> pickers[] = {{DTP_Datum, "Datum"}, {DTP_Termin, "Termin"}, {DTP_Vorlage, "Vorlage"}};
    // The range is widened first and the date set after it. With a finding of 1 June and a stored
    // due date of 20 May, the lower limit moves from 1 June to 20 May; merely opening and saving a
    // task then does not shift its dates.
    for (const auto& [d, spalte] : pickers) {
        const QDate wert = a.date(QLatin1String(spalte));
        // a stored date outside the range stays as it is
        if (wert.isValid() && (wert < d->von() || wert > d->bis()))
            d->setBereich(std::min(wert, d->von()), std::max(wert, d->bis()));
        if (wert.isValid()) setzeDatum(d, wert);
        else leer(d);
    }
    wwDBEd_KText->setText(a.str(QStringLiteral("Kurztext")));
    wwDBREAufgaben->setPlainText(a.str(QStringLiteral("Aufgabe")));
    // NULL shows as an empty field and not as 0, so a priority that was not set can be told from
    // one entered as 0.
    wwDBSEd_Prioritaet->setText(a.isNull(QStringLiteral("Prioritaet")) ? QString() : a.str(QStringLiteral("Prioritaet")));
    wwDBEd_Name->setText(a.str(QStringLiteral("Name")));
    wwDBEd_Gewerk->setText(a.str(QStringLiteral("Gewerk")));
    auftragnehmer_ = a.toInt(QStringLiteral("LfdNr_VAKO001_A"));
    EdLfdNr001_A->setText(QString::number(auftragnehmer_));
    core::zeigeStempel(lblErst, lblAend, lblLoe, a, QStringLiteral(" von "), QStringLiteral(" von "));
    QStringList rel;
    for (const auto& [titel, spalte] : {std::pair{"Gewerk", "LfdNr_VAKO001"}, std::pair{"Ansprechp.", "LfdNr_VAKO002"},
                                        std::pair{"Mitarbeiter", "LfdNr_VAKO005"}, std::pair{"Objekt", "LfdNr_VAKO010"},
                                        std::pair{"Befund", "LfdNr_VAKO020"}})
        rel << QLatin1String(titel) + QStringLiteral(": ") + a.str(QLatin1String(spalte));
    lblRelation->setText(rel.join(QStringLiteral("   ")));

    const QDate erledigt = a.date(QStringLiteral("Erledigt"));
    const QDate termin = a.date(QStringLiteral("Termin"));
    // The strip appears for an open task whose due date has passed. A due date of today does not
    // count as late, and a completed task gets no warning however late it was.
    zeigeWarnung(!erledigt.isValid() && termin.isValid() && termin < heute
                     ? QStringLiteral("Befund vom: ") + datumOderLeer(befund_.prfDatum)
                     : QString());
    // A completion alone does not make a task look done: with an ErgOrdNr of 2 the "erledigt" sign
    // shows, with 3 or more it stays "offen" although a completion date is stored.
    const bool offenBild = !erledigt.isValid() || a.toInt(QStringLiteral("ErgOrdNr")) >= 3;
    bindung_.gelesen(geleseneAufgabe(a));
    ImgOffen->setVisible(offenBild);
    ImgErledigt->setVisible(!offenBild);

    // the task's own finding, also none, is what a save keeps unless it is detached or changed
    akt_aufgabe = aufgabe;
    akt_befund = befund;
    akt_objekt = a.toInt(QStringLiteral("LfdNr_VAKO010"), akt_objekt);
    if (const int platz = a.toInt(QStringLiteral("LfdNr_VAKO010_A")); platz > 0) akt_platz = platz;
    if (befund <= 0) {
        lblbefundfk->setText(QStringLiteral("0"));
        lblbefundfk2->setText(QStringLiteral("0"));
    }
    lblANNr->setText(QStringLiteral("ANNr: ") + QString::number(auftragnehmer_));

    const ErledigungAnzeige e = erledigungAnzeige(dm_, a);
    if (!e.fehler.isEmpty()) MessageService::error(e.fehler);
    PErledigt->setVisible(e.sichtbar);
    EdErlDat->setText(datumOderLeer(e.datum));
    // The lookup gives null for a number without a button; then the former selection stays and
    // nothing is dereferenced.
    if (QAbstractButton* b = wwRGOrdnungsNr->button(e.radio)) b->setChecked(true);
    ErlBem->setText(e.bemerkung);
    wwDBREErlBem->setPlainText(e.bemerkung2);
    setzeKoepfe();
}

// ---- modes -------------------------------------------------------------------------------------

void TFrm_Aufgaben::setzeKoepfe() {
    lblONr->setText(QStringLiteral("ONr: ") + QString::number(akt_objekt));
    lblANrBNr->setText(akt_aufgabe > 0 ? QStringLiteral("ANr/BNr: ") + QString::number(akt_aufgabe) + QLatin1Char('/') + QString::number(akt_befund)
                                       : QStringLiteral("BNr: ") + QString::number(akt_befund));
    const bool b = v_stat == QLatin1Char('B');
    const bool text = !wwDBEd_KText->text().isEmpty();
    wwNav_Edit->setEnabled(b && text);
    wwNav_Erledigt->setEnabled(b && text);
}

// The single place where v_stat changes: 'N' new, 'E' edit, 'D' delete, and 'B' for browsing.
// Buttons and field locks follow from the letter. It also clears geaendert_, so calling it during
// input declares the current contents unchanged; done() and eingabeVerlassen() would then no
// longer ask.
void TFrm_Aufgaben::setzeModus(QChar m) {
    v_stat = m;
    geaendert_ = false;
    struct Anzeige {
        const char* text;
        const char* stil;
    };
    const Anzeige a = m == QLatin1Char('N')   ? Anzeige{"Neu", "background: #0000FF; color: #FFFFFF;"}
                      : m == QLatin1Char('E') ? Anzeige{"Aend", "background: #97FFB1; color: #000000;"}
                      : m == QLatin1Char('D') ? Anzeige{"LOE", "background: #FF0000; color: #000000;"}
                                              : Anzeige{"Info", "background: #EAE8E3; color: #000000;"};
    PVStatus->setText(QLatin1String(a.text));
    PVStatus->setStyleSheet(QLatin1String(a.stil));
    const bool b = m == QLatin1Char('B'), n = m == QLatin1Char('N'), e = m == QLatin1Char('E'), d = m == QLatin1Char('D');
    wwNav_Insert->setEnabled(b);
    wwNav_Post->setEnabled(n || e);
    // Deleting is offered from the edit mode and not while browsing, so a task must first pass the
    // check in aendern(). Mode 'D' keeps the button on for a second try.
    wwNav_Delete->setEnabled(e || d);
    wwNav_Cancel->setEnabled(n || e || d);
    const bool offen = n || e;
    for (QLineEdit* w : {wwDBEd_KText, wwDBSEd_Prioritaet}) core::nurLesen(w, !offen);
    core::nurLesen(wwDBREAufgaben, !offen);
    for (QWidget* w : QList<QWidget*>{DTP_Datum, DTP_Termin, DTP_Vorlage, BtnAdrSuche, BtnAdrEntf, BtnBefund, BtnBefundEntf})
        w->setEnabled(offen);
    // Overwrites what zeigeBefund() put into this label, so neu() has to show the finding before
    // it switches the mode.
    if (n && akt_befund <= 0) lblbefund->setText(QStringLiteral("Aufgabe ist keinem bestimmten Befund zugeordnet"));
    setzeKoepfe();
}

// A finding that could not be read is passed on as number 0, so the proposal functions can tell it
// from a real one.
AufgabeBefund TFrm_Aufgaben::befundFuerVorschlag() const {
    return {befund_.gefunden ? befund_.lfdNr : 0, befund_.fehlerklasse, befund_.prfDatum};
}

// Collects what a save writes, from the fields and from the keys that have no field. The state as
// read goes along just when gelesen_ is the very task akt_aufgabe names; a new task has none,
// because neu() resets gelesen_.
AufgabeEingabe TFrm_Aufgaben::eingabe() const {
    AufgabeEingabe e;
    e.objekt = akt_objekt;
    e.platz = akt_platz;
    e.befund = akt_befund;
    e.auftragnehmer = auftragnehmer_;
    e.kurztext = wwDBEd_KText->text();
    e.aufgabe = core::memoText(wwDBREAufgaben);
    e.name = wwDBEd_Name->text();
    e.gewerk = wwDBEd_Gewerk->text();
    e.datum = datum(DTP_Datum);
    e.termin = datum(DTP_Termin);
    e.vorlage = datum(DTP_Vorlage);
    e.prioritaet = wwDBSEd_Prioritaet->text().toInt();
    if (gelesen_ && gelesen_->toInt(QStringLiteral("LfdNr")) == akt_aufgabe) e.wieBeimLesen = bindung_.wieBeimLesen();
    return e;
}

// ---- buttons -----------------------------------------------------------------------------------

void TFrm_Aufgaben::neu() {
    // Further tasks for the same finding are allowed but need a confirmation. Declining returns
    // before any field or key has changed.
    if (const int anzahl = SQL_Aufgaben2Befund(dm_, k_.befund, akt_objekt); anzahl > 0 && k_.befund > 0) {
        if (!MessageService::confirm(frageWeitereAufgabeNeu(anzahl))) return setzeModus(QLatin1Char('B'));
    }
    // a new task belongs to the editor's finding, whichever task was read before
    akt_befund = k_.befund;
    akt_aufgabe = 0;
    // Forgets the task read before, here and in the binding, so that its values are not taken as
    // the starting state of the new one.
    gelesen_.reset();
    bindung_.gelesen({});
    zeigeBefund(k_.befund);
    leereEditor(true);
    setzeModus(QLatin1Char('N'));
    // The recommendation is offered after the switch to 'N', since setzeModus() clears the change
    // mark: text taken over after it can still count as input worth asking about on closing.
    if (!befund_.empfKurz.isEmpty() || !befund_.empfLang.isEmpty()) {
        if (MessageService::confirm(frageEmpfehlungUebernehmen())) {
            wwDBEd_KText->setText(befund_.empfKurz);
            wwDBREAufgaben->setPlainText(befund_.empfLang);
        }
    }
    // The proposal comes after leereEditor(), replacing today's date in the three pickers. Ranges
    // and priority are taken over only with a finding that was read, and the ranges are set before
    // the dates that must fit into them.
    const AufgabeVorschlag v = Versorg_BSFK(befundFuerVorschlag(), QDate::currentDate());
    if (befund_.gefunden) {
        DTP_Termin->setBereich(v.terminVon, v.terminBis);
        DTP_Vorlage->setBereich(v.terminVon, v.terminBis);
        wwDBSEd_Prioritaet->setText(QString::number(v.prioritaet));
    }
    setzeDatum(DTP_Datum, v.datum);
    setzeDatum(DTP_Termin, v.termin);
    setzeDatum(DTP_Vorlage, v.vorlage);
    zeigeWarnung(v.warnung ? v.warnText : QString());
    setzeKoepfe();
    wwDBEd_KText->setFocus();
}

// Switches to editing if the stored task allows it. The decision rests on the read row and the
// access level, so a task must have been read; if none was, the marked row is read first. A
// warning and a permission are independent: a task can be editable and still bring a message.
void TFrm_Aufgaben::aendern() {
    if (!gelesen_) {
        // the fields show the task that is changed, never an empty editor over a stored task
        const QModelIndex i = wwDBGA2B->currentIndex();
        if (!i.isValid()) return;
        leseAufgabe(listeModel_->row(i.row()).toInt(QStringLiteral("lfdnrA")));
        if (!gelesen_) return;
    }
    const Entscheidung e = aufgabeAenderbar(gelesen_->toInt(QStringLiteral("Ergebnis")), datumOderLeer(gelesen_->date(QStringLiteral("Erledigt"))),
                                            dm_.GlZugriff);
    if (!e.warnung.isEmpty()) MessageService::warning(e.warnung);
    if (e.erlaubt) setzeModus(QLatin1Char('E'));
}

// Checks and writes the input of mode 'N' or 'E'. The return value tells done() whether the window
// may close: true when the input was stored or deliberately dropped, false when it is still in the
// fields and needs attention.
bool TFrm_Aufgaben::speichern() {
    const bool neu = v_stat == QLatin1Char('N');
    if (!neu && (v_stat != QLatin1Char('E') || !gelesen_)) return false;
    const PlausiErgebnis p = FeldPlausi({wwDBEd_KText->text(), core::memoText(wwDBREAufgaben), wwDBEd_Name->text(), wwDBEd_Gewerk->text(),
                                         false, false, false, wwDBSEd_Prioritaet->text().trimmed().isEmpty()});
    if (!p.ok()) {
        MessageService::error(p.fehler);
        return false;
    }
    if (!p.hinweis.isEmpty()) MessageService::warning(p.hinweis);
    if (neu) {
        // Counts for akt_befund and not for the editor's finding, because the user may have
        // attached the new task to another finding since "Neu". Without a finding there is nothing
        // to count and no question.
        const int anzahl = akt_befund > 0 ? SQL_Aufgaben2Befund(dm_, akt_befund, akt_objekt) : 0;
        if (anzahl > 0 && !MessageService::confirm(frageWeitereAufgabeSpeichern(anzahl))) {
            abbruch();   // "Nein" throws the input away, as the question says
            return true;
        }
    }
    AufgabeErgebnis w;
    // Inserting returns an AufgabeErgebnis, updating just its WriteResult base. The cast assigns
    // that part alone, so after an update verweisHinweis is still empty and the message further
    // down does not appear.
    if (neu) w = aufgabeEinfuegen(dm_, eingabe());
    else
        static_cast<core::WriteResult&>(w) = aufgabeSpeichern(dm_, akt_aufgabe, eingabe(),
                                                              gelesen_ && gelesen_->toInt(QStringLiteral("LfdNr")) == akt_aufgabe ? geleseneAufgabe(*gelesen_)
                                                                                                                         : core::GelesenerSatz{});
    if (!w.ok()) {
        // the input stays in the fields for another try
        MessageService::error(w.isRefused() ? w.message : QStringLiteral("Fehler <040_SQLwrite>\r\n\r\nFehler bei Schreiben Aufgabe!!"));
        return false;
    }
    if (!w.verweisHinweis.isEmpty()) MessageService::warning(w.verweisHinweis);
    const int gespeichert = neu ? int(w.key) : akt_aufgabe;
    // These copies are needed: the mode is set back to 'B' before the list is loaded, and while
    // browsing leseListe() moves the akt_ keys to the finding's first row. They are restored at
    // the end so that the header names the saved task.
    const int befund = akt_befund, objekt = akt_objekt;
    dm_.GlModify = true;
    b_aufgabe = b_aend = true;
    // After a save the editor is blank on purpose of the next steps: with gelesen_ gone and the
    // fields empty, "Ändern" and "Aufg. Erledigt" stay off until a task is read again.
    gelesen_.reset();
    leereEditor(false);
    PAchtung->hide();
    setzeModus(QLatin1Char('B'));
    if (PC_Ausgabe->currentWidget() == TSA2O) leseListe(objekt, 0);
    else leseListe(objekt, k_.befund);
    // the saved task is the current row, so a double click takes it up again; a task saved for another
    // finding is not in the finding's list, so the list gives way to the object's tasks
    if (!markiereAufgabe(gespeichert) && k_.befund > 0) {
        leseListe(objekt, 0);
        markiereAufgabe(gespeichert);
    }
    akt_aufgabe = gespeichert;
    akt_befund = befund;
    akt_objekt = objekt;
    setzeKoepfe();
    return true;
}

// Marks the first row of the task in both grids, since they share the model. The result is false
// when the list does not hold the task, which speichern() uses to fall back to the object's list.
bool TFrm_Aufgaben::markiereAufgabe(int aufgabe) {
    for (int r = 0; r < listeModel_->rowCount(); ++r)
        if (listeModel_->row(r).toInt(QStringLiteral("lfdnrA")) == aufgabe) {
            for (QTableView* v : {wwDBGA2B, wwDBGA2O}) v->selectRow(r);
            return true;
        }
    return false;
}

// The conditions are evaluated from left to right: without input or changes there is no question,
// and speichern() runs only after "Ja". "Nein" closes the window and the input is lost; a save
// that returns false keeps it open.
void TFrm_Aufgaben::done(int r) {
    // "Ende", the close box and Escape: unsaved input is asked for; "Ja" saves, a refused save keeps the window
    if ((v_stat == QLatin1Char('N') || v_stat == QLatin1Char('E')) && geaendert_ && MessageService::confirm(kEingabeSpeichernFrage) &&
        !speichern())
        return;
    QDialog::done(r);
}

// True means the caller may overwrite the fields: nothing is being typed, nothing was changed, or
// the user agreed to drop it. It discards nothing itself; the caller's read and mode change do
// that.
bool TFrm_Aufgaben::eingabeVerlassen() {
    if (!(v_stat == QLatin1Char('N') || v_stat == QLatin1Char('E')) || !geaendert_) return true;
    return MessageService::confirmDestructive(kEingabeVerwerfenFrage);
}

// Works on a task that has been read. The switch to 'D' locks the fields before the question
// appears. A refused deletion goes back to browsing, while answering "Nein" leaves the mode at
// 'D', from where "Löschen" asks again and "Abbruch" returns to browsing.
void TFrm_Aufgaben::loeschen() {
    if (!gelesen_) return;
    setzeModus(QLatin1Char('D'));
    const Entscheidung e = aufgabeLoeschbar(gelesen_->date(QStringLiteral("Erledigt")), wwDBEd_KText->text());
    if (!e.erlaubt) {
        MessageService::error(e.warnung);
        return setzeModus(QLatin1Char('B'));
    }
    if (!MessageService::confirmDestructive(e.warnung)) return;
    const core::WriteResult w = aufgabeLoeschen(dm_, akt_aufgabe);
    if (w.ok()) b_aend = true;
    else MessageService::error(w.isRefused() ? w.message : QStringLiteral("Fehler <040_SQLWrD>\r\n\r\nFehler bei Löschen Aufgabe!!"));
    setzeModus(QLatin1Char('B'));
    // the list stays the one its page names
    if (PC_Ausgabe->currentWidget() == TSA2O) leseListe(akt_objekt, 0);
    else leseListe(akt_objekt, k_.befund);
    // Shows the task that akt_aufgabe names after the reload. On the object page that is the same
    // task as before, while a list read for a finding may have moved the key to its first row.
    leseAufgabe(akt_aufgabe);
}

void TFrm_Aufgaben::abbruch() {
    PBefundsuche->hide();
    // typed input is dropped: the fields show the stored task again
    if (gelesen_) leseAufgabe(akt_aufgabe);
    else leereEditor(false);
    setzeModus(QLatin1Char('B'));
}

// Opens the completion window for the task in the fields or, if none was read, for the marked row.
// The task is read afresh, so the window starts from the stored values. Existing completion
// records bring a warning but do not stop the user.
void TFrm_Aufgaben::erledigt() {
    int nr = gelesen_ ? akt_aufgabe : 0;
    if (nr <= 0) {
        const QModelIndex i = wwDBGA2B->currentIndex();
        if (!i.isValid()) return;
        nr = listeModel_->row(i.row()).toInt(QStringLiteral("lfdnrA"));
    }
    const std::optional<db::Row> a = Lies_Aufgabe(dm_, nr);
    if (!a) return;
    core::Erledigung041 vorher;
    if (core::SQL_VAKO041(dm_, 0, nr, vorher) > 0) MessageService::warning(erledigtHinweis(datumOderLeer(a->date(QStringLiteral("Erledigt")))));
    const BefundAnzeige befund = Lies_Befund(dm_, a->toInt(QStringLiteral("LfdNr_VAKO020")));
    const core::WindowResult r = core::WindowRegistry::open(this, dm_, erledigungAufruf(dm_, *a, befund));
    // The flags are only raised here and not set to the returned value, so that an earlier save in
    // this editor is still reported when the completion window was left without a change.
    if (r.field(QStringLiteral("b_erledigt")).toBool()) b_aufgabe = true;
    if (r.field(QStringLiteral("b_aend")).toBool()) b_aend = true;
    // The completion window writes on its own, so fields, task list and the page in front are read
    // again one after the other. A negative result of refresh() means there is no row to mark.
    leseAufgabe(nr);
    const int zeile = listeModel_->refresh(wwDBGA2B->currentIndex().row());
    if (zeile >= 0) wwDBGA2B->selectRow(zeile);
    leseUnterseite();
}

// Lets the user pick a contractor, starting from the present name. A number of 0 or below means
// nothing was chosen, and the assignment stays as it is.
void TFrm_Aufgaben::auftragnehmerSuchen() {
    const core::KundIdentErg k =
        core::pickContact(this, dm_, QLatin1Char('U'), QLatin1Char('A'), true, auftragnehmerSuchtext(wwDBEd_Name->text()));
    if (k.Erg_LfdNr <= 0) return;
    // the fields are as wide as their columns, so a long contact name is cut, never refused at saving
    wwDBEd_Gewerk->setText(k.Erg_branche);
    wwDBEd_Name->setText(k.Erg_SName);
    auftragnehmer_ = k.Erg_LfdNr;
    // setText() does not raise textEdited, so the change is marked by hand; without this, closing
    // the window would drop a new contractor without asking.
    geaendert_ = true;
    EdLfdNr001_A->setText(QString::number(k.Erg_LfdNr));
    lblANNr->setText(QStringLiteral("ANr: ") + QString::number(k.Erg_LfdNr));
}

void TFrm_Aufgaben::auftragnehmerLoesen() {
    if (wwDBEd_Name->text().isEmpty() && wwDBEd_Gewerk->text().isEmpty()) {
        MessageService::information(QStringLiteral("Hinweis:\r\n\r\nDie aktuell bearbeitete Aufgabe ist nicht mit einem Auftragnehmer verbunden!"));
        return;
    }
    if (!MessageService::confirmDestructive(QStringLiteral("ACHTUNG:\r\n\r\nWollen Sie die Aufgabe vom Auftragnehmer\r\n") + wwDBEd_Gewerk->text() +
                                 QStringLiteral("\r\n") + wwDBEd_Name->text() + QStringLiteral("   LÖSEN\r\n")))
        return;
    wwDBEd_Gewerk->clear();
    wwDBEd_Name->clear();
    // The key 0 goes into eingabe() with the emptied texts. Nothing is written before speichern(),
    // and "Abbruch" brings the contractor of a stored task back.
    auftragnehmer_ = 0;
    geaendert_ = true;
    EdLfdNr001_A->setText(QStringLiteral("0"));
}

void TFrm_Aufgaben::befundLoesen() {
    if (akt_befund <= 0) {
        MessageService::information(QStringLiteral("Hinweis:\r\n\r\nDie aktuell bearbeitete Aufgabe ist nicht mit einem Befund verbunden!"));
        return;
    }
    if (!MessageService::confirmDestructive(QStringLiteral("ACHTUNG:\r\n\r\nWollen Sie die Verbindung der Aufgabe von dem Befund\r\n> ") +
                                 lblbefund->text() + QStringLiteral(" < ENTFERNEN\r\n")))
        return;
    // only the task in the fields lets go; the editor keeps its finding (for "Abbruch" and the next "Neu")
    akt_befund = 0;
    geaendert_ = true;
    zeigeBefund(0);
    setzeKoepfe();
}

// Shows the findings of the current object, or of the editor's object while no other is known. If
// the query fails the list is emptied, so that no finding of a formerly searched object can be
// picked.
void TFrm_Aufgaben::befundSuchen() {
    QString fehler;
    if (!sucheModel_->setQuery(befundeDesObjekts(dm_, akt_objekt > 0 ? akt_objekt : k_.objekt), &fehler)) sucheModel_->clear();
    PBefundsuche->show();
    PBefundsuche->raise();
}

// Takes the chosen finding into akt_befund; the link is written with the next save. A row outside
// the model counts as no choice: a message appears, the finding stays, and the panel closes in
// both cases.
void TFrm_Aufgaben::befundGewaehlt(int zeile) {
    const int nr = zeile >= 0 && zeile < sucheModel_->rowCount() ? sucheModel_->row(zeile).toInt(QStringLiteral("LfdNr")) : 0;
    if (nr >= 1) {
        akt_befund = nr;
        geaendert_ = true;
        zeigeBefund(nr);
        setzeKoepfe();
    } else {
        MessageService::information(
            QStringLiteral("Hinweis:\r\n\r\nEs wurde kein Befund übernommen.\r\nDie Aufgabe ist mit keinem/veränderten Befund verbunden"));
    }
    PBefundsuche->hide();
}

void TFrm_Aufgaben::objektVw() {
    if (akt_objekt <= 0) {
        MessageService::warning(QStringLiteral("Hinweis:\r\n\r\nEs ist noch kein Objekt eindeutig markiert"));
        return;
    }
    // Has to come before open(), because the object form picks the customer up from the transfer
    // strings. The names and values in the call below are parallel lists of seven, matched by
    // position.
    objektKundeUebergeben(dm_, akt_objekt);
    core::WindowRegistry::open(this, dm_,
                               core::WindowCall{QStringLiteral("TFrm_SPP_Objekte_2"), QStringLiteral("Objekte-Vw"),
                                                {QStringLiteral("spp_nr"), QStringLiteral("obj_nr"), QStringLiteral("OArt"), QStringLiteral("VArt"),
                                                 QStringLiteral("PArt"), QStringLiteral("u_childli"), QStringLiteral("u_entf")},
                                                {akt_platz, akt_objekt, QStringLiteral("S"), QStringLiteral("B"), QStringLiteral("V"), false, false}});
}

// Runs on each edit of the short text. While the task date is blank and the finding has a class,
// it proposes the due date: class 3 and a finding of 1 March give 30 May, 90 days later. With
// class 5 the proposal is 8 March; if today is already 20 March it becomes 21 March with the
// warning. The old warning is hidden first, so it reappears only if the new proposal still needs
// it.
void TFrm_Aufgaben::kurztextGetippt() {
    PAchtung->hide();
    if (istLeer(DTP_Datum) && befund_.fehlerklasse > 0) {
        if (const auto v = kurztextTermin(befundFuerVorschlag(), QDate::currentDate())) {
            setzeDatum(DTP_Termin, v->termin);
            if (v->vorlage.isValid()) setzeDatum(DTP_Vorlage, v->vorlage);
            if (v->warnung) zeigeWarnung(v->warnText);
        }
    }
    const bool offen = v_stat == QLatin1Char('N') || v_stat == QLatin1Char('E');
    // Adds a rule to the one in setzeModus(): once the short text has been edited, saving is
    // possible in an input mode only while the text is not empty.
    wwNav_Post->setEnabled(offen && !wwDBEd_KText->text().isEmpty());
}

} // namespace tasks
