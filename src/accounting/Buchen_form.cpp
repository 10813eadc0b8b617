/*
 * Runs the dialog for entering bookings: it builds the widgets, adapts them to the kind of booking
 * and checks input as the focus leaves a field. The letter in modus_ steers it: artVerlassen
 * derives it from the kind box, setzeModus turns it into enabled buttons, locked fields and
 * visible panels, and the field checks consult it before they act. The standard accounts are read
 * at the first show, and the booking kinds are offered only if that check succeeds. journal_ works
 * on the database named in dm_.GlAktDBName, so the name has to be set before a Journal is created.
 * While laden_ is set, the field checks stay silent.
 */
#include "accounting/Buchen_form.h"
#include "accounting/Buchen_form_teile.h"

#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid_form.h"
#include "core/ITB_Func.h"
#include "core/KundIdentErg.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_ZFkt01.h"
#include "core/a_univ_rout.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "report/Output.h"
#include "report/Preview_form.h"
#include "report/Report.h"

#include <QScopedValueRollback>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QScreen>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounting {

using platform::Decimal;
using platform::MessageService;
using core::WriteResult;
using namespace buchform;

namespace {

// The positions matter: fuelleBuchArten takes entry 0 as the information kind, 1 to 4 as the
// booking kinds and 5 as the one reserved for certain databases. The first letter of an entry is
// what artBuchstabe reads back, so it has to stay the kind's letter.
const QStringList& artenTexte() {
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static const QStringList t{QStringLiteral("I   Information zu Vorgang          "), QStringLiteral("R   Eingangs-Rechnung/Vorgang erfassen"),
                               QStringLiteral("G   Vorgang Ausbuchen/Gegenbuchen   "), QStringLiteral("D   Konto DIREKT bebuchen           "),
                               QStringLiteral("A   Anfangsbestand Buchen           "), QStringLiteral("U   Umbuchung vornehmen             ")};
    return t;
}

// The frame is returned without a parent; the caller has to put it into a layout or give it a
// parent, which then owns it.
QFrame* rahmen(const QString& name) {
    auto* f = new QFrame;
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// Makes the drive of the second unit reachable. Success is judged by a marker file, before and
// after the connect command, so the result tells whether the file can be seen and not how the
// command ended. A missing drive setting is reported to the user, a missing command just yields
// false.
bool Betrieb_Map(core::TDataModule01& dm) {
    if (dm.GLVPNLW2.isEmpty()) {
        MessageService::warning(QStringLiteral("Pfad für Betrieb 2:\r\n\r\nIn der Initialisierungsdatei ist kein Laufwerk für den Betrieb "
                                               "eingetragen!\r\n\r\nDas erforderliche Laufwerk kann nicht verbunden werden!"));
        return false;
    }
    // Looks at the disk anew on every call, which the second test after connecting depends on.
    // With "X:" as the drive it looks for X:\Dokumente\QVX_DokKtrl.ini, translated by mapPath; an
    // empty translation counts as not found.
    const auto marker = [&] {
        const QString p = platform::mapPath(dm.GLVPNLW2 + QStringLiteral("\\Dokumente\\QVX_DokKtrl.ini"));
        return !p.isEmpty() && QFileInfo::exists(p);
    };
    // A drive that is already connected must not be connected a second time.
    if (marker()) return true;
    QStringList args = platform::splitCommandLine(core::programIni(dm, "VPN", "VPNMountCmd"));
    if (args.isEmpty()) return false;   // nothing configured to connect it with
    // takeFirst removes the program from the list, so what remains are its own parameters; drive
    // and share follow as the last two. A setting "verbinde /q" thus runs verbinde with /q, the
    // drive and the share.
    const QString program = args.takeFirst();
    platform::runProgram(program, args << dm.GLVPNLW2 << dm.GlVPNFreigabe);
    return marker();
}

TFrm_VAKO_Buchen::TFrm_VAKO_Buchen(core::TDataModule01& dm, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), par_(dm) {
    // The name lives in the shared data module and may be left from elsewhere. Empty stands for
    // the connected database itself, so it is cleared before the first Journal is created.
    dm_.GlAktDBName.clear();
    journal_ = std::make_unique<Journal>(dm_);
    setObjectName(kBuchenWindow);
    setWindowTitle(QStringLiteral("Buchungsdaten-Erfassung"));
    rechDir_ = dm_.paths.sRechDir;
    buildUi();
    fuelleBuchArten();   // information only until the standard accounts are read
    fuelleBetriebe();
    setzeModus(QLatin1Char('I'));
    leereFelder();
    PnlListe->hide();
    EdGegenKonto->hide();
    EdRefSuche->hide();
    // Needed once more after the hide calls above: setzeModus has already set the captions, but at
    // that time the two fields were not hidden yet and their captions would remain.
    zeigeBeschriftungen();
    CbBuchArt->setFocus();
}

TFrm_VAKO_Buchen::~TFrm_VAKO_Buchen() {
    // the unit chosen here must not send another window's postings into its journal
    dm_.GlAktDBName.clear();
}

// show and exec both pass through here, so the standard accounts are read at the first showing,
// whichever way the dialog is opened. kontenGelesen_ is set before the reading starts; a further
// call arriving while a message is open returns at once.
void TFrm_VAKO_Buchen::setVisible(bool visible) {
    QDialog::setVisible(visible);
    if (!visible || kontenGelesen_) return;
    kontenGelesen_ = true;
    // on the screen first, so that the hint stands there while the parameters are read
    LblHinweis->show();
    // repaint draws immediately. An ordinary update would wait for the event loop, which gets no
    // turn until the parameters are read.
    LblHinweis->repaint();
    kontenOk_ = pruefeStandardKonten();
    LblHinweis->hide();
    // Kind list and buttons are set up a second time because both depend on kontenOk_: the booking
    // kinds and the change button were withheld while it was unknown.
    fuelleBuchArten();
    setzeModus(QLatin1Char('I'));
    CbBuchArt->setFocus();
}

// Registers a factory under the window name. The dialog is a local object run modally, so its
// destructor clears the chosen unit as soon as the window is closed.
void TFrm_VAKO_Buchen::registerWindow() {
    core::WindowRegistry::add(kBuchenWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        TFrm_VAKO_Buchen f(dm, parent);
        return f.exec();
    });
}

// ---- building ----------------------------------------------------------------------------------------------

void TFrm_VAKO_Buchen::buildUi() {
    // The panels have to be built before the account picker further down, because the picker
    // attaches itself to EdKonto and EdGegenKonto from belegPanel and to EdGKonto from gegenPanel.
    auto* haupt = new QVBoxLayout(this);
    LblHinweis = core::label(QStringLiteral("Die Rechnungs-Parameter werden gelesen"), QStringLiteral("LblHinweis"));
    LblHinweis->setFrameShape(QFrame::StyledPanel);
    LblHinweis->setAlignment(Qt::AlignCenter);
    // keeps its place when it goes, so no field moves under the cursor once the parameters are read
    core::platzHalten(LblHinweis);
    LblHinweis->hide();
    haupt->addWidget(LblHinweis);
    auto* oben = new QHBoxLayout;
    belegBox_ = belegPanel();
    oben->addWidget(belegBox_, 3);
    oben->addWidget(loeschPanel(), 3);
    auto* rechts = new QVBoxLayout;
    rechts->addWidget(gegenPanel());
    rechts->addWidget(tKontoPanel());
    oben->addLayout(rechts, 2);
    haupt->addLayout(oben);
    haupt->addWidget(selektionPanel());
    haupt->addWidget(listenPanel(), 1);
    haupt->addWidget(aenderPanel(), 1);
    haupt->addWidget(navigator());
    // laid out for a screen 768 high, grown to the screen it opens on, at its top left
    resize(1280, 740);
    core::TA_UnivScreen::Scale(this, 768);
    if (const QScreen* sc = screen()) {
        const QRect frei = sc->availableGeometry();
        // boundedTo takes the smaller value per side and so never enlarges: a window of 1600 x 925
        // on a free area of 1536 x 824 becomes 1536 x 824.
        resize(size().boundedTo(frei.size()));
        move(frei.topLeft());
    }

    // The picker is a direct child of the dialog and in no layout, so it can float above the
    // fields. Without the filled background the widgets below would show through.
    PnlKontoWahl = rahmen(QStringLiteral("PnlKontoWahl"));
    PnlKontoWahl->setParent(this);
    PnlKontoWahl->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(PnlKontoWahl);
    v->setContentsMargins(2, 2, 2, 2);
    v->addWidget(core::label(QStringLiteral("Kontenrahmen Buchhaltung")));
    GridKonten = new QTableView;
    GridKonten->setObjectName(QStringLiteral("GridKonten"));
    konten_wahl_ = new core::GridModel(dm_.db(), this);
    konten_wahl_->setColumns({{QStringLiteral("Konto"), QStringLiteral("Konto"), 7}, {QStringLiteral("KontoBez"), QStringLiteral("Bezeichnung"), 30}});
    core::GridViewOptions o;
    o.activated = [this](int row) { uebernimmKonto(row); };
    core::setupGridView(GridKonten, konten_wahl_, o);
    v->addWidget(GridKonten);
    PnlKontoWahl->hide();
    // The three account fields share this one picker; wahlFeld_ remembers which of them it serves.
    // textEdited reports typing only, so the setText in uebernimmKonto does not open the list
    // again.
    for (QLineEdit* e : {EdKonto, EdGegenKonto, EdGKonto}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, [this, e] { zeigeKontoWahl(e); });
    }
    // the picker goes when the focus goes anywhere but to it or its field
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* neu) {
        // neu is null when the application itself loses the focus; the picker then stays open and
        // is still there on return.
        if (PnlKontoWahl->isVisible() && neu && neu != wahlFeld_ && !PnlKontoWahl->isAncestorOf(neu)) PnlKontoWahl->hide();
        // entering the account: the list has done its part
        if (neu == EdKonto && QStringLiteral("RADUZ").contains(modus_)) PnlListe->hide();
    });
}

// Watches the line edit of the tax box and the three account fields. The focus event is passed on
// after the check; the arrow keys are consumed, since they move from the field into the picker.
bool TFrm_VAKO_Buchen::eventFilter(QObject* o, QEvent* e) {
    // the rate is proposed whenever the field is left, also when nothing was typed into it
    if (e->type() == QEvent::FocusOut && o == CbSteuer->lineEdit()) steuerVerlassen();
    if (e->type() == QEvent::KeyPress && o == wahlFeld_ && PnlKontoWahl->isVisible()) {
        const int k = static_cast<QKeyEvent*>(e)->key();
        if (k == Qt::Key_Down || k == Qt::Key_Up) {
            GridKonten->setFocus();
            const int n = konten_wahl_->rowCount();
            // Without a current row the index is -1: Down gives 0, Up gives -2 and is bounded to
            // 0. At the last of five rows, Down gives 5 and is bounded to 4.
            if (n > 0) GridKonten->selectRow(qBound(0, GridKonten->currentIndex().row() + (k == Qt::Key_Down ? 1 : -1), n - 1));
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

// Runs on every edit of an account field and queries the accounts again with the text typed so
// far. Read-only fields get no picker.
void TFrm_VAKO_Buchen::zeigeKontoWahl(QLineEdit* feld) {
    if (feld->isReadOnly()) return;
    wahlFeld_ = feld;
    konten_wahl_->setQuery(kontenAuswahl(dm_, feld->text()));
    // The field sits inside nested panels while the picker belongs to the dialog, so the position
    // has to be converted into dialog coordinates.
    const QPoint p = feld->mapTo(this, QPoint(feld->width() + 4, 0));
    // Keeps the picker of 370 x 250 inside the dialog with 10 pixels to spare: at a width of 1280
    // its left edge is at most 900, at a height of 740 its top is at most 480.
    PnlKontoWahl->setGeometry(qMin(p.x(), width() - 380), qMin(p.y(), height() - 260), 370, 250);
    PnlKontoWahl->show();
    PnlKontoWahl->raise();
}

// Takes the activated row into the field the picker was opened for and shows the account's caption
// at once. The account check itself is left to the field's own handler, which is why the focus
// goes back there.
void TFrm_VAKO_Buchen::uebernimmKonto(int row) {
    if (!wahlFeld_ || row < 0 || row >= konten_wahl_->rowCount()) return;
    QLineEdit* feld = wahlFeld_;
    const db::Row& r = konten_wahl_->row(row);
    feld->setText(r.str(QStringLiteral("Konto")).trimmed());
    QLabel* name = feld == EdKonto ? LblKonto : feld == EdGegenKonto ? LblGegenKonto : LblGKonto;
    name->setText(kontoBeschriftung(dm_, feld->text()));
    PnlKontoWahl->hide();
    feld->setFocus();   // leaving it checks the account as if typed
}

// Lets the account checks tell a move into the picker from really leaving the field. Without it a
// half-typed number would be rejected while the user is still choosing from the list.
bool TFrm_VAKO_Buchen::wahlHatFokus() const {
    QWidget* f = QApplication::focusWidget();
    return f && PnlKontoWahl->isAncestorOf(f);
}

// Creates the fields, places them, sets the tab order and then connects the checks. Some connected
// code touches widgets such as GrpGegen that gegenPanel creates later; this works because it runs
// on user input, after buildUi is through.
QWidget* TFrm_VAKO_Buchen::belegPanel() {
    auto* box = new QGroupBox(QStringLiteral("Belegdaten"));
    auto* g = new QGridLayout(box);
    CbBuchArt = new QComboBox;
    CbBuchArt->setObjectName(QStringLiteral("CbBuchArt"));
    CbBuchArt->setEditable(true);
    // The user may type just a letter such as "r". With the default policy Enter would add that
    // text to the list as an entry of its own.
    CbBuchArt->setInsertPolicy(QComboBox::NoInsert);
    core::zeichenBreit(CbBuchArt, 34);
    CbBetrieb = new QComboBox;
    CbBetrieb->setObjectName(QStringLiteral("CbBetrieb"));
    CbBetrieb->setEditable(true);
    CbBetrieb->setInsertPolicy(QComboBox::NoInsert);
    EdBelegDatum = core::edit(QStringLiteral("EdBelegDatum"), 10);
    EdBelegNr = core::edit(QStringLiteral("EdBelegNr"), 15);
    EdKonto = core::edit(QStringLiteral("EdKonto"), 5);
    EdGegenKonto = core::edit(QStringLiteral("EdGegenKonto"), 5);
    EdGegenKonto->setToolTip(QStringLiteral("Finanzkonto (1000 Kasse, 1210 Bank1, 1220 Bank2 ..."));
    EdBetrag = core::edit(QStringLiteral("EdBetrag"), 20);
    EdFaellig = core::edit(QStringLiteral("EdFaellig"), 10);
    EdSconto = core::edit(QStringLiteral("EdSconto"), 6);
    CbSteuer = new QComboBox;
    CbSteuer->setObjectName(QStringLiteral("CbSteuer"));
    CbSteuer->setEditable(true);
    CbSteuer->setInsertPolicy(QComboBox::NoInsert);
    CbSteuer->addItems({QStringLiteral("0   % Mehrwertsteuerfrei"), QStringLiteral("7   % Mehrwertsteuer"), QStringLiteral("19 %  Mehrwertsteuer"),
                        QStringLiteral("5   % Mehrwertsteuer (CORONA)"), QStringLiteral("16 % Mehrwertsteuer (CORONA)")});
    EdVorgang = core::edit(QStringLiteral("EdVorgang"), 110);
    EdDebKredName = core::edit(QStringLiteral("EdDebKredName"), 40);
    EdDebKredKto = core::edit(QStringLiteral("EdDebKredKto"), 20);
    core::nurLesen(EdDebKredName, true);
    core::nurLesen(EdDebKredKto, true);
    auto* btnDebKred = core::knopf(QStringLiteral("BtnDebKred"), QStringLiteral("..."), QStringLiteral("Debitor/Kreditor suchen"));
    connect(btnDebKred, &QPushButton::clicked, this, &TFrm_VAKO_Buchen::debKredSuchen);
    CbStatus = new QComboBox;
    CbStatus->setObjectName(QStringLiteral("CbStatus"));
    // leereFelder and setzeModus choose the state of a new booking by index 0, so "Offen" has to
    // stay the first entry.
    CbStatus->addItems({QStringLiteral("Offen"), QStringLiteral("Erledigt"), QStringLiteral("Storniert")});
    CbStatus->setEnabled(false);
    CbEigenbeleg = core::box(QStringLiteral("CbEigenbeleg"), QStringLiteral("  Eigenbeleg erstellen"));
    auto* btnInfo = core::knopf(QStringLiteral("BtnInfoKonten"), QStringLiteral("Info Konten"));
    connect(btnInfo, &QPushButton::clicked, this, &TFrm_VAKO_Buchen::infoKonten);
    LblKonto = core::label({}, QStringLiteral("LblKonto"));
    LblGegenKonto = core::label({}, QStringLiteral("LblGegenKonto"));
    LblNetto = core::label({}, QStringLiteral("LblNetto"));
    LblSteuer = core::label({}, QStringLiteral("LblSteuer"));
    LblRefNr = core::label({}, QStringLiteral("LblRefNr"));
    LblJNr = core::label({}, QStringLiteral("LblJNr"));
    LblCorona = core::label(QStringLiteral("-> CORONA-Steuersatz?"), QStringLiteral("LblCorona"));
    farbe(LblCorona, "red");
    LblPeriode = core::label({}, QStringLiteral("LblPeriode"));
    farbe(LblPeriode, "darkgreen");
    LblBeleg = core::label(QStringLiteral("<a href='#'>Originalbeleg anzeigen</a>"), QStringLiteral("LblBeleg"));
    connect(LblBeleg, &QLabel::linkActivated, this, [this] { beleg(); });
    EdRefSuche = core::edit(QStringLiteral("EdRefSuche"), 10);
    EdRefSuche->setPlaceholderText(QStringLiteral("mit RefNr identifizieren"));

    // r is the running grid row and is raised with the last widget placed in a row. A new field
    // therefore goes before the r++ of its row, or brings an r++ of its own.
    int r = 0;
    core::addFeld(g, r, 0, QStringLiteral("Buchungsart"), CbBuchArt, 2);
    capBetrieb_ = core::label(QStringLiteral("Betrieb"));
    core::addFeld(g, r++, 3, capBetrieb_, CbBetrieb);
    core::addFeld(g, r, 0, QStringLiteral("Beleg-Datum"), EdBelegDatum);
    core::addFeld(g, r++, 3, QStringLiteral("Beleg-Nummer"), EdBelegNr);
    core::addFeld(g, r, 0, QStringLiteral("Vorg. Konto"), EdKonto);
    g->addWidget(LblKonto, r++, 2, 1, 3);
    capGegenKonto_ = core::label(QStringLiteral("Gegen-Konto"));
    core::addFeld(g, r, 0, capGegenKonto_, EdGegenKonto);
    g->addWidget(LblGegenKonto, r++, 2, 1, 3);
    core::addFeld(g, r, 0, QStringLiteral("Bruttobetrag €"), EdBetrag);
    core::addFeld(g, r++, 3, QStringLiteral("Fälligkeit"), EdFaellig);
    core::addFeld(g, r, 0, QStringLiteral("Sconto %"), EdSconto);
    core::addFeld(g, r++, 3, QStringLiteral("Steuersatz"), CbSteuer);
    g->addWidget(LblCorona, r, 4);
    core::addFeld(g, r, 0, QStringLiteral("Netto"), LblNetto);
    g->addWidget(core::label(QStringLiteral("Steuer")), r, 2);
    g->addWidget(LblSteuer, r++, 3);
    core::addFeld(g, r++, 0, QStringLiteral("Vorgang"), EdVorgang, 4);
    core::addFeld(g, r, 0, QStringLiteral("RefNr:"), LblRefNr);
    g->addWidget(core::label(QStringLiteral("JNr:")), r, 2);
    g->addWidget(LblJNr, r, 3);
    g->addWidget(LblPeriode, r++, 4);
    auto* dk = new QHBoxLayout;
    dk->addWidget(EdDebKredName, 3);
    dk->addWidget(btnDebKred);
    dk->addWidget(EdDebKredKto, 1);
    g->addWidget(core::label(QStringLiteral("Deb/Kred")), r, 0);
    g->addLayout(dk, r++, 1, 1, 4);
    core::addFeld(g, r, 0, QStringLiteral("Status"), CbStatus);
    g->addWidget(CbEigenbeleg, r, 2);
    g->addWidget(btnInfo, r, 3);
    g->addWidget(LblBeleg, r++, 4);
    capRefSuche_ = core::label(QStringLiteral("Referenz"));
    core::addFeld(g, r++, 0, capRefSuche_, EdRefSuche);
    // r is 12 here, with rows 0 to 11 in use. The empty row 12 takes up the spare height and keeps
    // the fields together at the top; the account panel below spans the twelve used rows in column
    // 5.
    g->setRowStretch(r, 1);

    PnlStdKonten = rahmen(QStringLiteral("PnlStdKonten"));
    auto* sv = new QVBoxLayout(PnlStdKonten);
    sv->addWidget(core::label(QStringLiteral("Parameter: Standardkonten ")));
    LblStdKonten = core::label({}, QStringLiteral("LblStdKonten"));
    sv->addWidget(LblStdKonten);
    sv->addWidget(core::label(QStringLiteral("Erfassen/Ändern Standardkonten in Administration > Konfiguration ")));
    auto* schliessen = core::knopf(QStringLiteral("BtnStdSchliessen"), QStringLiteral("Schliessen"));
    connect(schliessen, &QPushButton::clicked, PnlStdKonten, &QWidget::hide);
    sv->addWidget(schliessen);
    g->addWidget(PnlStdKonten, 0, 5, r, 1);
    PnlStdKonten->hide();

    // the tab order is the order of the booking
    QWidget::setTabOrder(CbBuchArt, CbBetrieb);
    // A call places its second widget directly behind its first, so the pairs must form an
    // unbroken chain. Inserting a field means splitting a pair in two: predecessor with the new
    // field, new field with successor.
    QWidget::setTabOrder(CbBetrieb, EdBelegDatum);
    QWidget::setTabOrder(EdBelegDatum, EdBelegNr);
    QWidget::setTabOrder(EdBelegNr, EdKonto);
    QWidget::setTabOrder(EdKonto, EdGegenKonto);
    QWidget::setTabOrder(EdGegenKonto, EdBetrag);
    QWidget::setTabOrder(EdBetrag, EdFaellig);
    QWidget::setTabOrder(EdFaellig, EdSconto);
    QWidget::setTabOrder(EdSconto, CbSteuer);
    QWidget::setTabOrder(CbSteuer, EdVorgang);
    QWidget::setTabOrder(EdVorgang, CbEigenbeleg);

    // Choosing from the list and then leaving the box can lead to artVerlassen through both
    // connections; its guard flag keeps a call from nesting in a running one.
    connect(CbBuchArt->lineEdit(), &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::artVerlassen);
    // activated is sent for a choice by the user and not for setCurrentIndex or setEditText, so
    // the form's own changes to the box do not start the check.
    connect(CbBuchArt, &QComboBox::activated, this, [this] {
        artVerlassen();
        (CbBetrieb->isVisible() ? static_cast<QWidget*>(CbBetrieb) : EdBelegDatum)->setFocus();
    });
    connect(CbBetrieb->lineEdit(), &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::betriebVerlassen);
    connect(EdBelegDatum, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::datumVerlassen);
    core::grossschreibung(EdBelegNr);
    connect(EdBelegNr, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::belegNrVerlassen);
    connect(EdBelegNr, &QLineEdit::textEdited, this, [this] { ladeListe(); });
    connect(EdKonto, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::kontoVerlassen);
    connect(EdGegenKonto, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::gegenKontoVerlassen);
    connect(EdBetrag, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::betragVerlassen);
    connect(EdBetrag, &QLineEdit::textEdited, this, [this] { pruefeBetragTippen(EdBetrag); });
    connect(EdFaellig, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::faelligVerlassen);
    connect(EdSconto, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::scontoVerlassen);
    CbSteuer->lineEdit()->installEventFilter(this);
    connect(CbSteuer, &QComboBox::activated, this, &TFrm_VAKO_Buchen::steuerVerlassen);
    connect(EdVorgang, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::vorgangVerlassen);
    connect(EdVorgang, &QLineEdit::textEdited, this, [this](const QString& t) {
        // Carries the text over to the counter booking letter by letter. In G it has a text of its
        // own, which must not be overwritten.
        if (GrpGegen->isVisible() && modus_ != QLatin1Char('G')) EdGText->setText(t);
    });
    connect(EdRefSuche, &QLineEdit::textEdited, this, [this] { ladeListe(); });
    return box;
}

QWidget* TFrm_VAKO_Buchen::gegenPanel() {
    GrpGegen = new QGroupBox(QStringLiteral("Gegenbuchung"));
    GrpGegen->setObjectName(QStringLiteral("GrpGegen"));
    auto* g = new QGridLayout(GrpGegen);
    EdGDatum = core::edit(QStringLiteral("EdGDatum"), 10);
    EdGKonto = core::edit(QStringLiteral("EdGKonto"), 5);
    EdGBetrag = core::edit(QStringLiteral("EdGBetrag"), 20);
    EdGText = core::edit(QStringLiteral("EdGText"), 110);
    EdErledigt = core::edit(QStringLiteral("EdErledigt"), 1);
    // the settlement follows from the balance and the discount answer; the field only shows it
    core::nurLesen(EdErledigt, true);
    LblGKonto = core::label({}, QStringLiteral("LblGKonto"));
    LblGRefNr = core::label({}, QStringLiteral("LblGRefNr"));
    LblGJNr = core::label({}, QStringLiteral("LblGJNr"));
    LblGSaldo = core::label({}, QStringLiteral("LblGSaldo"));
    core::addFeld(g, 0, 0, QStringLiteral("Datum:"), EdGDatum);
    core::addFeld(g, 1, 0, QStringLiteral("GKonto:"), EdGKonto);
    g->addWidget(LblGKonto, 1, 2, 1, 2);
    core::addFeld(g, 2, 0, QStringLiteral("Betrag: €"), EdGBetrag);
    core::addFeld(g, 2, 2, QStringLiteral("Saldo:"), LblGSaldo);
    core::addFeld(g, 3, 0, QStringLiteral("Vorgang:"), EdGText, 3);
    core::addFeld(g, 4, 0, QStringLiteral("Erledigt:"), EdErledigt);
    core::addFeld(g, 5, 0, QStringLiteral("ReferenzNr"), LblGRefNr);
    core::addFeld(g, 5, 2, QStringLiteral("JournalNr"), LblGJNr);
    connect(EdGDatum, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::gDatumVerlassen);
    connect(EdGKonto, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::gKontoVerlassen);
    connect(EdGBetrag, &QLineEdit::editingFinished, this, &TFrm_VAKO_Buchen::gBetragVerlassen);
    connect(EdGBetrag, &QLineEdit::textEdited, this, [this] { pruefeBetragTippen(EdGBetrag); });
    connect(EdGText, &QLineEdit::editingFinished, this, [this] {
        // Checked in G alone: there the text is entered in this field, while the other kinds copy
        // it from EdVorgang, where vorgangVerlassen demands it.
        if (laden_ || modus_ != QLatin1Char('G')) return;
        if (EdGText->text().trimmed().isEmpty()) {
            MessageService::error(kTextPflicht);
            EdGText->setFocus();
        }
    });
    return GrpGegen;
}

QWidget* TFrm_VAKO_Buchen::tKontoPanel() {
    PnlTKonto = rahmen(QStringLiteral("PnlTKonto"));
    auto* v = new QVBoxLayout(PnlTKonto);
    v->addWidget(core::label(QStringLiteral("zum Beleg gebuchte Sätze")));
    LblTKontoTitel = core::label({}, QStringLiteral("LblTKontoTitel"));
    v->addWidget(LblTKontoTitel);
    GridTKonto = new QTableWidget(0, 8);
    GridTKonto->setObjectName(QStringLiteral("GridTKonto"));
    GridTKonto->setHorizontalHeaderLabels({QStringLiteral("Konto"), QStringLiteral("GKonto"), QStringLiteral("SOLL"), QStringLiteral("HABEN"),
                                           QStringLiteral("BelegDat"), QStringLiteral("BuchDat"), QStringLiteral("JNr"), QStringLiteral("RefNr")});
    // One width for each header above, in the same order. The loop reads the array up to index 7,
    // so a further column needs a header, a width and a higher count in both the table and the
    // loop.
    const int breiten[] = {70, 70, 90, 90, 90, 120, 100, 100};
    for (int i = 0; i < 8; ++i) GridTKonto->setColumnWidth(i, breiten[i]);
    GridTKonto->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GridTKonto->setWordWrap(false);
    GridTKonto->setColumnWidth(5, 120);
    GridTKonto->verticalHeader()->hide();
    v->addWidget(GridTKonto);
    LblSaldo = core::label({}, QStringLiteral("LblSaldo"));
    v->addWidget(LblSaldo);
    auto* zu = core::knopf(QStringLiteral("BtnTKontoSchliessen"), QStringLiteral("Schliessen"));
    connect(zu, &QPushButton::clicked, PnlTKonto, &QWidget::hide);
    v->addWidget(zu);
    return PnlTKonto;
}

QWidget* TFrm_VAKO_Buchen::selektionPanel() {
    PnlSelektion = rahmen(QStringLiteral("PnlSelektion"));
    auto* g = new QGridLayout(PnlSelektion);
    g->addWidget(core::label(QStringLiteral("Ihre Selektion")), 0, 0);
    EdSelVorgang = core::edit(QStringLiteral("EdSelVorgang"), 80);
    EdBetragVon = core::edit(QStringLiteral("EdBetragVon"), 20);
    EdBetragBis = core::edit(QStringLiteral("EdBetragBis"), 20);
    EdKontoVon = core::edit(QStringLiteral("EdKontoVon"), 5);
    EdKontoBis = core::edit(QStringLiteral("EdKontoBis"), 5);
    auto datum = [](const char* name) {
        auto* d = new QDateEdit;
        d->setObjectName(QLatin1String(name));
        d->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
        d->setCalendarPopup(true);
        return d;
    };
    DtBelegVon = datum("DtBelegVon");
    DtBelegBis = datum("DtBelegBis");
    DtBuchDat = datum("DtBuchDat");
    CbBuchDat = core::box(QStringLiteral("CbBuchDat"), QStringLiteral("Buchungsdatum:"));
    // A QDateEdit always holds some date and cannot be left empty, so a tick box is needed to say
    // that the posting date is wanted.
    connect(CbBuchDat, &QCheckBox::toggled, DtBuchDat, &QWidget::setEnabled);
    CbSortierung = new QComboBox;
    CbSortierung->setObjectName(QStringLiteral("CbSortierung"));
    CbSortierung->addItems(sortierungen());
    core::addFeld(g, 1, 0, QStringLiteral("Vorgang:"), EdSelVorgang, 3);
    core::addFeld(g, 1, 4, QStringLiteral("Sortierung"), CbSortierung);
    core::addFeld(g, 2, 0, QStringLiteral("Betrag von / bis:"), EdBetragVon);
    g->addWidget(EdBetragBis, 2, 2);
    core::addFeld(g, 2, 4, QStringLiteral("Konto von / bis:"), EdKontoVon);
    g->addWidget(EdKontoBis, 2, 6);
    core::addFeld(g, 3, 0, QStringLiteral("Belegdatum von / bis:"), DtBelegVon);
    g->addWidget(DtBelegBis, 3, 2);
    g->addWidget(CbBuchDat, 3, 4);
    g->addWidget(DtBuchDat, 3, 5);
    auto* setzen = core::knopf(QStringLiteral("BtnSelektion"), QStringLiteral("Selektion setzen"));
    connect(setzen, &QPushButton::clicked, this, &TFrm_VAKO_Buchen::selektionSetzen);
    auto* zu = core::knopf(QStringLiteral("BtnSelSchliessen"), QStringLiteral("Schliessen"));
    connect(zu, &QPushButton::clicked, this, [this] {
        // Cleared before the list is loaded again, so that ladeListe no longer finds a selection
        // in force.
        selektion_ = false;
        PnlSelektion->hide();
        ladeListe();
    });
    g->addWidget(setzen, 4, 5);
    g->addWidget(zu, 4, 6);
    return PnlSelektion;
}

QWidget* TFrm_VAKO_Buchen::listenPanel() {
    PnlListe = rahmen(QStringLiteral("PnlListe"));
    auto* v = new QVBoxLayout(PnlListe);
    GridJournal = new QTableView;
    GridJournal->setObjectName(QStringLiteral("GridJournal"));
    liste_ = new core::GridModel(dm_.db(), this);
    QList<core::GridColumn> spalten{{QStringLiteral("BDat"), QStringLiteral("Beleg vom"), 10, core::GridFormat::Date}};
    // The unit column is there only if units are in use; the columns are fixed here once, when the
    // dialog is built.
    if (dm_.GlBetriebe) spalten << core::GridColumn{QStringLiteral("Betrieb"), QStringLiteral("B"), 2};
    spalten << core::GridColumn{QStringLiteral("BelegNr"), QStringLiteral("Beleg-Nr."), 12}
            << core::GridColumn{QStringLiteral("ReferenzNr"), QStringLiteral("ReferenzNr."), 10, core::GridFormat::Integer}
            << core::GridColumn{QStringLiteral("Betrag"), QStringLiteral("Betrag"), 10, core::GridFormat::Amount}
            << core::GridColumn{QStringLiteral("ErlKz"), QStringLiteral("Erl"), 2}
            << core::GridColumn{QStringLiteral("VKonto"), QStringLiteral("Vorg-Kto"), 8}
            << core::GridColumn{QStringLiteral("GKonto"), QStringLiteral("Gegen-Kto"), 9}
            << core::GridColumn{QStringLiteral("Vorgang"), QStringLiteral("Vorgang"), 40}
            << core::GridColumn{QStringLiteral("BuchDat"), QStringLiteral("Gebucht"), 10, core::GridFormat::Date}
            << core::GridColumn{QStringLiteral("AendDat"), QStringLiteral("Geändert"), 10, core::GridFormat::Date}
            << core::GridColumn{QStringLiteral("Periodenabschl"), QStringLiteral("Abschluss"), 10, core::GridFormat::Date};
    liste_->setColumns(spalten);
    // the journal is long: only the pages shown are read, so the list opens at its end at once
    liste_->setRandomAccess(true);
    // Gives the same style to a whole row, as the cell position is ignored. J is green, N blue, S
    // grey and struck out; blanks and lower case do not matter, so "j " counts as J. The
    // background depends on the closing date alone: a cancelled row in a closed period is grey,
    // struck out and on light green.
    liste_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        const QString erl = r.str(QStringLiteral("ErlKz")).trimmed().toUpper();
        if (erl == QStringLiteral("J")) s.foreground = QColor(0, 128, 0);
        else if (erl == QStringLiteral("N")) s.foreground = Qt::blue;
        else if (erl == QStringLiteral("S")) {
            s.foreground = Qt::gray;
            s.strikeOut = true;
        }
        if (!r.isNull(QStringLiteral("Periodenabschl"))) s.background = QColor(220, 245, 220);
        return s;
    });
    core::GridViewOptions o;
    o.activated = [this](int row) { zeileAktiviert(row); };
    core::setupGridView(GridJournal, liste_, o);
    // Connected after setupGridView because the view gets a new selection model when a model is
    // set, and a connection to the earlier one would be lost. The navigator's selectRow arrives
    // here as well, so browsing with the buttons acts like moving in the list.
    connect(GridJournal->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { zeileGewaehlt(); });
    v->addWidget(GridJournal);
    return PnlListe;
}

QWidget* TFrm_VAKO_Buchen::loeschPanel() {
    PnlLoeschen = rahmen(QStringLiteral("PnlLoeschen"));
    auto* v = new QVBoxLayout(PnlLoeschen);
    auto* titel = core::label(QStringLiteral("Löschen Buchung"));
    farbe(titel, "red");
    v->addWidget(titel);
    LblLoeschRef = core::label({}, QStringLiteral("LblLoeschRef"));
    v->addWidget(LblLoeschRef);
    GridLoeschen = new QTableView;
    GridLoeschen->setObjectName(QStringLiteral("GridLoeschen"));
    // A model of its own, so that showing the rows to be deleted leaves the journal list and its
    // current row untouched.
    loeschZeilen_ = new core::GridModel(dm_.db(), this);
    loeschZeilen_->setColumns({{QStringLiteral("JournalNr"), QStringLiteral("JNr"), 10, core::GridFormat::Integer},
                               {QStringLiteral("BDat"), QStringLiteral("Beleg vom"), 10, core::GridFormat::Date},
                               {QStringLiteral("BelegNr"), QStringLiteral("Beleg-Nr."), 12},
                               {QStringLiteral("VKonto"), QStringLiteral("Vorg-Kto"), 8},
                               {QStringLiteral("GKonto"), QStringLiteral("Gegen-Kto"), 9},
                               {QStringLiteral("Betrag"), QStringLiteral("Betrag"), 10, core::GridFormat::Amount},
                               {QStringLiteral("ErlKz"), QStringLiteral("Erl"), 3},
                               {QStringLiteral("Vorgang"), QStringLiteral("Vorgang"), 30}});
    core::setupGridView(GridLoeschen, loeschZeilen_, {});
    v->addWidget(GridLoeschen, 1);
    PnlLoeschen->hide();
    return PnlLoeschen;
}

QWidget* TFrm_VAKO_Buchen::aenderPanel() {
    PnlAendern = rahmen(QStringLiteral("PnlAendern"));
    auto* v = new QVBoxLayout(PnlAendern);
    v->addWidget(core::label(QStringLiteral("Ändern Buchung")));
    LblAendRef = core::label({}, QStringLiteral("LblAendRef"));
    v->addWidget(LblAendRef);
    auto* hinweis = core::label(QStringLiteral("ACHTUNG: Betrag, Konto, Datum oder Steuer geändert: die Buchung wird storniert und "
                                               "geändert neu gebucht."));
    farbe(hinweis, "red");
    v->addWidget(hinweis);
    GridAendern = new QTableWidget(0, 9);
    GridAendern->setObjectName(QStringLiteral("GridAendern"));
    GridAendern->setHorizontalHeaderLabels({QStringLiteral("SLfdNr"), QStringLiteral("B-Datum"), QStringLiteral("BelegNr"), QStringLiteral("Betrag"),
                                            QStringLiteral("Vorgang"), QStringLiteral("V-Konto"), QStringLiteral("G-Konto"),
                                            QStringLiteral("Steuer"), QStringLiteral("StKz")});
    // The nine widths follow the order of the headers, with 0 for the hidden first column; the
    // loop below relies on both having nine entries.
    const int breiten[] = {0, 100, 150, 110, 500, 60, 60, 50, 40};
    for (int i = 0; i < 9; ++i) GridAendern->setColumnWidth(i, breiten[i]);
    // Hidden but still filled and readable through its cells, so a row keeps its SLfdNr without
    // the user seeing or editing it.
    GridAendern->hideColumn(0);
    v->addWidget(GridAendern);
    auto* h = new QHBoxLayout;
    auto* buchen = core::knopf(QStringLiteral("BtnAendBuchen"), QStringLiteral("Änderung buchen"));
    auto* zu = core::knopf(QStringLiteral("BtnAendSchliessen"), QStringLiteral("Schliessen"));
    connect(buchen, &QPushButton::clicked, this, &TFrm_VAKO_Buchen::aenderungBuchen);
    connect(zu, &QPushButton::clicked, this, [this] {
        // The panel closes only if aenderungVerwerfen agrees; otherwise the changes typed into the
        // grid remain.
        if (aenderungVerwerfen()) aenderPanelSchliessen();
    });
    h->addStretch();
    h->addWidget(buchen);
    h->addWidget(zu);
    v->addLayout(h);
    return PnlAendern;
}

QWidget* TFrm_VAKO_Buchen::navigator() {
    // The common parent of the buttons. feldPruefen and vorgangVerlassen recognise a move to the
    // navigator by comparing the focused widget's parent with that of BtnEnde, so the buttons must
    // stay direct children of this widget.
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    // Takes the member pointer by reference, so that one call creates the button, stores it,
    // connects it and adds it to the row. setzeModus needs the stored pointers.
    auto k = [&](QPushButton*& b, const char* name, const QString& text, void (TFrm_VAKO_Buchen::*slot)()) {
        b = core::knopf(QLatin1String(name), text);
        // In a dialog push buttons are auto-default: Enter in an entry field would press one of
        // them, for instance while typing an amount.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        h->addWidget(b);
    };
    k(BtnEnde, "BtnEnde", QStringLiteral("Ende"), &TFrm_VAKO_Buchen::ende);
    k(BtnAendern, "BtnAendern", QStringLiteral("Ändern"), &TFrm_VAKO_Buchen::aendern);
    k(BtnSpeichern, "BtnSpeichern", QStringLiteral("Speichern"), &TFrm_VAKO_Buchen::speichern);
    k(BtnStorno, "BtnStorno", QStringLiteral("Storno"), &TFrm_VAKO_Buchen::storno);
    k(BtnLoeschen, "BtnLoeschen", QStringLiteral("Löschen"), &TFrm_VAKO_Buchen::loeschen);
    k(BtnAbbruch, "BtnAbbruch", QStringLiteral("Abbruch"), &TFrm_VAKO_Buchen::abbruch);
    auto bewegen = [&](QPushButton*& b, const char* name, const QString& text, int wohin) {
        b = core::knopf(QLatin1String(name), text);
        b->setAutoDefault(false);
        // wohin is captured by value because the click comes long after bewegen has returned.
        connect(b, &QPushButton::clicked, this, [this, wohin] {
            const int n = liste_->rowCount();
            if (n == 0) return;
            const int jetzt = GridJournal->currentIndex().row();
            // 0 goes to the first row, 1 one back, 2 one on, 3 to the last. Of 50 rows, going on
            // from row 49 stays at 49 and going back from 0 stays at 0; with no current row (-1)
            // going on selects row 0.
            const int ziel = wohin == 0 ? 0 : wohin == 3 ? n - 1 : qBound(0, jetzt + (wohin == 1 ? -1 : 1), n - 1);
            GridJournal->selectRow(ziel);
        });
        h->addWidget(b);
    };
    bewegen(BtnErster, "BtnErster", QStringLiteral("|<"), 0);
    bewegen(BtnZurueck, "BtnZurueck", QStringLiteral("<"), 1);
    bewegen(BtnVor, "BtnVor", QStringLiteral(">"), 2);
    bewegen(BtnLetzter, "BtnLetzter", QStringLiteral(">|"), 3);
    k(BtnSuchen, "BtnSuchen", QStringLiteral("Suchen"), &TFrm_VAKO_Buchen::suchen);
    k(BtnBeleg, "BtnBeleg", QStringLiteral("Beleg"), &TFrm_VAKO_Buchen::beleg);
    k(BtnListe, "BtnListe", QStringLiteral("Liste"), &TFrm_VAKO_Buchen::buchungsListe);
    h->addStretch();
    LblModus = core::label({}, QStringLiteral("LblModus"));
    LblModus->setMinimumWidth(80);
    LblModus->setAlignment(Qt::AlignCenter);
    h->addWidget(LblModus);
    // Shares its slot with BtnSpeichern and adds Alt+S. setzeModus switches the two separately:
    // for deletion BtnSpeichern is enabled and this one is not.
    k(BtnSpeichern2, "BtnSpeichern2", QStringLiteral("&Speichern"), &TFrm_VAKO_Buchen::speichern);
    return w;
}

// ---- standard accounts and kinds ------------------------------------------------------------------------------

bool TFrm_VAKO_Buchen::pruefeStandardKonten() {
    // The keys looked up in konten_. The same list feeds the count, the overview label and the
    // message about missing accounts, so a new account needs to be entered here just once.
    static const QStringList namen{"KontoFord",       "KontoVerb",       "KontoErloes",      "KontoVorg0",      "KontoVorg7",
                                   "KontoVorg19",     "KontoUSt7",       "KontoUSt19",       "KontoUSt5",       "KontoUSt16",
                                   "KontoVSt7",       "KontoVSt19",      "KontoVSt5",        "KontoVSt16",      "KontoErhSkonti00",
                                   "KontoErhSkonti7", "KontoErhSkonti19", "KontoGewSkonti0", "KontoGewSkonti7", "KontoGewSkonti19"};
    // A failed read is treated like an empty set of accounts: the test for empty values below then
    // reports it and returns false, which keeps the booking kinds locked.
    try {
        konten_ = par_.konten();
    } catch (const db::DbError&) {
        konten_ = {};
    }
    int gezaehlt = 0;
    QStringList zeilen;
    for (const QString& n : namen) {
        const QString w = konten_.wert(n).trimmed();
        if (!w.isEmpty()) ++gezaehlt;
        zeilen << (w.isEmpty() ? QStringLiteral("<span style='color:red'>") + n + QStringLiteral(": -</span>") : n + QStringLiteral(": ") + w);
    }
    // Filled before the tests, so the panel shows the accounts and marks the missing ones in red
    // even when the check fails.
    LblStdKonten->setText(zeilen.join(QStringLiteral("<br>")));
    if (konten_.werte.isEmpty()) {
        MessageService::error(QStringLiteral("Parameter Buchungs-Konten:\r\n\r\nDie ERFORDERLICHEN Konten sind nicht definiert!\r\n"
                                             "Bitte führen Sie keine Buchungen aus!"));
        return false;
    }
    // Of the 20 names at least 14 must have a value, no matter which: 14 pass, 13 lead to the
    // message and keep the form at information only.
    if (gezaehlt < 14) {
        MessageService::error(QStringLiteral("Parameter Buchungs-Konten:\r\n\r\nEs sind NICHT ALLE ERFORDERLICHEN Konten definiert!\r\n"
                                             "Bitte führen Sie keine Buchungen aus!") +
                              kontenFehlenZeilen(konten_, namen));
        return false;
    }
    return true;
}

// Can be called repeatedly: the list is cut back to its first entry and extended again, so the
// second call after reading the accounts leaves no duplicates.
void TFrm_VAKO_Buchen::fuelleBuchArten() {
    // the list grows or shrinks behind the information kind: the text standing in the field stays
    if (CbBuchArt->count() == 0) CbBuchArt->addItem(artenTexte().at(0));
    while (CbBuchArt->count() > 1) CbBuchArt->removeItem(CbBuchArt->count() - 1);
    if (kontenOk_) {
        for (int i = 1; i <= 4; ++i) CbBuchArt->addItem(artenTexte().at(i));
        // The transfer kind is offered in these three databases only; the name is compared without
        // regard to blanks and case.
        const QString db = dm_.DBName.trimmed().toUpper();
        if (db == QStringLiteral("VEREIN_001") || db == QStringLiteral("VAKO_001") || db == QStringLiteral("VAKO_999"))
            CbBuchArt->addItem(artenTexte().at(5));
    }
    if (CbBuchArt->currentIndex() != 0) CbBuchArt->setCurrentIndex(0);
}

// The unit box appears in one database only and only if units are switched on. Elsewhere it stays
// hidden and the Journal from the constructor remains in use.
void TFrm_VAKO_Buchen::fuelleBetriebe() {
    const bool betriebe = dm_.GlBetriebe && dm_.DBName == QStringLiteral("VAKO_001");
    CbBetrieb->setVisible(betriebe);
    if (betriebe) {
        CbBetrieb->addItems({QStringLiteral("I  ") + eigenerBetrieb(dm_), QStringLiteral("P  Privat ")});
        CbBetrieb->setCurrentIndex(0);
        // the in-house unit is the connected database itself
        dm_.GlAktDBName.clear();
        journal_ = std::make_unique<Journal>(dm_);
    }
}

// Yields the kind's letter in upper case, whether a single letter was typed or a full entry
// chosen. An empty box gives a null character, which artVerlassen takes as no choice yet.
QChar TFrm_VAKO_Buchen::artBuchstabe() const {
    const QString t = CbBuchArt->currentText().trimmed();
    return t.isEmpty() ? QChar() : t.at(0).toUpper();
}

// Takes over a kind in a fixed order: recognise the letter, refuse what is not allowed, ask before
// input is lost, then empty the fields and switch the mode. Until the user has agreed, modus_ and
// the fields stay as they were.
void TFrm_VAKO_Buchen::artVerlassen() {
    if (artWirdGeprueft_) return;
    // The popup, the question and the setFocus calls below move the focus and can trigger
    // editingFinished again in the middle of the check. The rollback resets the flag on every
    // return path.
    const QScopedValueRollback<bool> pruefung(artWirdGeprueft_, true);
    const QChar a = artBuchstabe();
    if (a.isNull()) {
        CbBuchArt->showPopup();
        return;
    }
    // Without a sufficient set of standard accounts nothing may be booked, but looking up
    // transactions stays possible, even if a booking letter is typed by hand.
    const bool erlaubt = kontenOk_ || a == QLatin1Char('I');
    QString text;
    bool gegen = false, gegenAn = false;
    switch (a.unicode()) {
    case 'A': text = QStringLiteral("A   Anfangsbestand Buchen        "); break;
    case 'D':
    case 'U': text = QStringLiteral("D   Konto/Gegenk. direkt Bebuchen"); gegen = gegenAn = true; break;
    case 'E':
    case 'R': text = QStringLiteral("R   Eingangs-Rechnung/-Vorgang   "); break;
    case 'G': text = QStringLiteral("G   Gegenbuchung zu Primärbuchung"); break;
    case 'I': text = QStringLiteral("I   Information zu Vorgang       "); gegen = true; break;
    case 'Z': text = QStringLiteral("Z   Zahlungseingang direkt Buchen"); gegen = gegenAn = true; break;
    default: break;
    }
    // An unknown letter left the text empty. Such a letter and a kind that is not allowed are
    // treated alike: the list opens and the previous mode stays in force.
    if (text.isEmpty() || !erlaubt) {
        CbBuchArt->setFocus();
        CbBuchArt->showPopup();
        return;
    }
    if (eingabeDa() && !MessageService::confirmDestructive(kVerwerfen)) {
        // the kind and its input stay
        CbBuchArt->setEditText(artText_);
        return;
    }
    artText_ = text;
    CbBuchArt->setEditText(text);
    // Has to come before setzeModus: it resets referenzNr_, and in the information mode a number
    // still standing there would make sperre lock date and document number.
    leereFelder();
    EdGegenKonto->setVisible(gegen);
    EdGegenKonto->setEnabled(gegenAn);
    // The mode comes from the text and not from the letter typed. "u" has received the text
    // beginning with D and runs as D, and "e" runs as R.
    setzeModus(text.at(0));
    EdRefSuche->setVisible(modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G'));
    zeigeBeschriftungen();
    // the list shows what the kind offers: the open items for G, every transaction otherwise
    if (modus_ == QLatin1Char('G') || PnlListe->isVisible()) ladeListe(false);
}

// Switches the form between the in-house unit and the private one: database name, invoice folder
// and window title first, then a new Journal on that database. Any other letter opens the list and
// changes nothing.
void TFrm_VAKO_Buchen::betriebVerlassen() {
    const QString t = CbBetrieb->currentText().trimmed();
    if (t.isEmpty()) {
        CbBetrieb->showPopup();
        return;
    }
    const QChar c = t.at(0).toUpper();
    if (c == QLatin1Char('P')) {
        CbBetrieb->setEditText(QStringLiteral("P  Privat, Verm."));
        // A drive that cannot be connected does not end the switch; it is taken back only if the
        // Journal cannot be opened.
        Betrieb_Map(dm_);
        // Set before the Journal is created further down. If the setting is empty, VAKO_002 is
        // used, since an empty name would mean the connected database.
        dm_.GlAktDBName = platform::readIniValue(dm_.paths.sIniFileName, QStringLiteral("Betriebe"), QStringLiteral("PrivatDB"));
        if (dm_.GlAktDBName.isEmpty()) dm_.GlAktDBName = QStringLiteral("VAKO_002");
        // Without a drive for the second unit the regular invoice folder is used; with one, it is
        // Rechnungen_Privat on that drive.
        rechDir_ = dm_.GLVPNLW2.isEmpty() ? dm_.paths.sRechDir : QDir(dm_.GLVPNLW2).filePath(QStringLiteral("Rechnungen_Privat"));
        setWindowTitle(QStringLiteral("Buchungsdaten-Erfassung PRIVAT"));
        CbSteuer->setEditText({});
    } else if (c == QLatin1Char('I')) {
        dm_.GlAktDBName.clear();
        rechDir_ = dm_.paths.sRechDir;
        setWindowTitle(QStringLiteral("Buchungsdaten-Erfassung ") + eigenerBetrieb(dm_));
    } else {
        CbBetrieb->showPopup();
        return;
    }
    try {
        // A new Journal is what puts the changed name into effect. If creating it throws, journal_
        // still holds the earlier object, until the handler replaces it.
        journal_ = std::make_unique<Journal>(dm_);
    } catch (const db::DbError& e) {
        MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDie Datenbank des Betriebs >") + dm_.GlAktDBName +
                              QStringLiteral("< kann nicht geöffnet werden.\r\n") + e.message());
        // The message above still needs the name. It is cleared before the replacement Journal is
        // created, which would otherwise try the same database again.
        dm_.GlAktDBName.clear();
        CbBetrieb->setCurrentIndex(0);
        rechDir_ = dm_.paths.sRechDir;
        journal_ = std::make_unique<Journal>(dm_);
    }
    // The numbers on display were taken from the previous Journal and have to be read again from
    // the new one.
    if (!EdBelegDatum->text().isEmpty()) zeigeNummern();
}

// ---- modes ----------------------------------------------------------------------------------------------

void TFrm_VAKO_Buchen::setzeModus(QChar m) {
    // Stored first because sperre, called in the cases below, decides by modus_ and not by a
    // parameter.
    modus_ = m;
    const char c = char(m.unicode());
    QString wort;
    QList<QPushButton*> an;
    // The loop at the end enables what is in "an" and disables the rest of this list, so a button
    // missing here would keep its state through every change of mode.
    const QList<QPushButton*> alle{BtnEnde, BtnAendern, BtnSpeichern, BtnSpeichern2, BtnStorno, BtnLoeschen, BtnAbbruch, BtnErster,
                                   BtnZurueck, BtnVor, BtnLetzter, BtnSuchen, BtnBeleg, BtnListe};
    switch (c) {
    case 'R':
    case 'A':
        wort = QStringLiteral("Neu");
        an = {BtnSpeichern, BtnSpeichern2, BtnAbbruch};
        // Primary fields open, counter booking locked: these kinds take no counter entry from the
        // user.
        sperre(false, true);
        break;
    case 'D':
    case 'U':
    case 'Z':
        wort = QStringLiteral("Neu");
        an = {BtnSpeichern, BtnSpeichern2, BtnAbbruch};
        sperre(false, false);
        break;
    case 'G':
        wort = QStringLiteral("Gegen");
        an = {BtnSpeichern, BtnSpeichern2, BtnAbbruch};
        // The reverse case: the primary booking already exists and is just shown, and only the
        // counter booking can be typed.
        sperre(true, false);
        break;
    case 'L':
        wort = QStringLiteral("LÖSCHEN");
        an = {BtnSpeichern, BtnLoeschen, BtnAbbruch};
        break;
    // "an" stays empty, so the whole navigator is disabled. The change panel brings its own
    // buttons for booking and closing.
    case 'X': wort = QStringLiteral("ÄNDERN"); break;
    default:
        wort = QStringLiteral("Info");
        // cancellation and deletion act on the row selected in the list
        an = {BtnEnde, BtnSuchen, BtnErster, BtnZurueck, BtnVor, BtnLetzter, BtnAbbruch, BtnBeleg, BtnListe, BtnStorno, BtnLoeschen};
        // kontenOk_ alone is not enough: while the kind box still says G, changing is not offered
        // either.
        if (kontenOk_ && artBuchstabe() != QLatin1Char('G')) an << BtnAendern;
        sperre(true, true);
        break;
    }
    for (QPushButton* b : alle) b->setEnabled(an.contains(b));
    LblModus->setText(wort);
    zeigeBeschriftungen();
    const bool neu = QStringLiteral("RADUZG").contains(m);
    if (neu) CbStatus->setCurrentIndex(0);
    // every mode starts without an own voucher: a tick left over would make the next booking one unasked
    CbEigenbeleg->setChecked(false);
    CbEigenbeleg->setVisible(QStringLiteral("RADUG").contains(m));
    // The letter sets differ on purpose of the kinds: Z shows the counter booking but no own
    // voucher, R and A the voucher but no counter booking, and D, U and G both.
    GrpGegen->setVisible(QStringLiteral("DUZG").contains(m));
}

// Asks isHidden and not isVisible: before the dialog is on the screen isVisible is false for every
// field, and the captions would all be switched off.
void TFrm_VAKO_Buchen::zeigeBeschriftungen() {
    // a caption goes with its field
    capBetrieb_->setVisible(!CbBetrieb->isHidden());
    capGegenKonto_->setVisible(!EdGegenKonto->isHidden());
    LblGegenKonto->setVisible(!EdGegenKonto->isHidden());
    capRefSuche_->setVisible(!EdRefSuche->isHidden());
}

// Locks the two halves of the form independently: primaer for the booking itself, gegen for the
// counter booking. It reads modus_ and referenzNr_, so both must be up to date before the call.
void TFrm_VAKO_Buchen::sperre(bool primaer, bool gegen) {
    for (QLineEdit* e : {EdKonto, EdGegenKonto, EdBetrag, EdFaellig, EdSconto, EdVorgang}) core::nurLesen(e, primaer);
    const bool kopf = modus_ == QLatin1Char('G') || (primaer && modus_ == QLatin1Char('I') && referenzNr_ != 0);
    core::nurLesen(EdBelegDatum, kopf);
    core::nurLesen(EdBelegNr, kopf);
    CbSteuer->setEnabled(!primaer);
    CbBetrieb->setEnabled(!kopf);
    for (QLineEdit* e : {EdGDatum, EdGKonto, EdGBetrag, EdGText}) core::nurLesen(e, gegen);
}

// Brings the form back to the state before any input. laden_ silences the checks meanwhile, since
// hiding a panel that has the focus moves it on. It ends with laden_ false whatever it was before,
// so a caller that wants to fill fields silently sets it after this call.
void TFrm_VAKO_Buchen::leereFelder() {
    laden_ = true;
    for (QLineEdit* e : {EdBelegDatum, EdBelegNr, EdKonto, EdGegenKonto, EdBetrag, EdFaellig, EdSconto, EdVorgang, EdDebKredName,
                         EdDebKredKto, EdGDatum, EdGKonto, EdGBetrag, EdGText})
        e->clear();
    CbSteuer->setEditText({});
    for (QLabel* l : {LblKonto, LblGegenKonto, LblNetto, LblSteuer, LblRefNr, LblJNr, LblPeriode, LblGKonto, LblGRefNr, LblGJNr, LblGSaldo})
        l->clear();
    farbe(LblGSaldo, "gray");
    LblCorona->hide();
    LblBeleg->hide();
    if (PnlKontoWahl) PnlKontoWahl->hide();
    EdErledigt->setText(QStringLiteral("N"));
    CbStatus->setCurrentIndex(0);
    PnlTKonto->hide();
    PnlSelektion->hide();
    PnlAendern->hide();
    // 0 stands for no transaction loaded.
    referenzNr_ = 0;
    // Forgotten so that the same date is checked again under the next kind, where other rules may
    // hold, such as 1 January for opening balances.
    datumGeprueft_.clear();
    offen_ = Decimal(0, 2);
    skonto_ = forderung_ = false;
    laden_ = false;
}

// ---- field checks -----------------------------------------------------------------------------------------

void TFrm_VAKO_Buchen::datumVerlassen() {
    // In the information mode the date is optional. Elsewhere an empty date is only marked in red
    // and the focus may go on; belegNrVerlassen then insists on it.
    if (laden_ || (modus_ == QLatin1Char('I') && EdBelegDatum->text().isEmpty())) return;
    if (EdBelegDatum->text().trimmed().isEmpty()) {
        EdBelegDatum->setStyleSheet(QStringLiteral("background: #ffd0d0;"));
        return;
    }
    EdBelegDatum->setStyleSheet({});
    // a date checked once is not checked again when the focus merely passes (a box closing, say)
    if (EdBelegDatum->text() == datumGeprueft_) return;
    QDate d = datumAus(EdBelegDatum);
    if (!d.isValid()) {
        MessageService::error(QStringLiteral("ACHTUNG: ungültiges Belegdatum!\r\nBitte korrigieren Sie Ihre Eingabe!"));
        EdBelegDatum->setFocus();
        return;
    }
    // A date can exist in the calendar and still be refused here; an empty string means no
    // objection.
    if (const QString f = core::datumFehler(QStringLiteral("Belegdatum"), d); !f.isEmpty()) {
        MessageService::error(f);
        EdBelegDatum->setFocus();
        return;
    }
    // Opening balances are moved to the start of the year: 15.03.2024 becomes 01.01.2024. This
    // happens before the text is remembered as checked, so the corrected date is the one
    // remembered.
    if (modus_ == QLatin1Char('A') && !(d.day() == 1 && d.month() == 1)) {
        MessageService::warning(QStringLiteral("Hinweis: Anfangsbestand!\r\nAnfangsbestände sind immer zum \"01.01.\" zu buchen!\r\n"
                                               "Es wird der Jahresangang eingesetzt!"));
        d = QDate(d.year(), 1, 1);
        EdBelegDatum->setText(datumText(d));
    }
    if (d > QDate::currentDate()) {
        MessageService::error(QStringLiteral("ACHTUNG: Das Belegdatum liegt in der Zukunft!\r\nBitte korrigieren Sie Ihre Eingabe!"));
        // The message appears for everybody, but access level 99 may continue with the future
        // date. For the others the date is not remembered, so it is checked again on the next
        // leaving.
        if (dm_.GlZugriff != 99) {
            EdBelegDatum->setFocus();
            return;
        }
    }
    datumGeprueft_ = EdBelegDatum->text();
    ladeListe();   // what was booked from that day on
    // A reminder only, the date stays accepted. For 01.01.2024 the limit is 31.03.2024, so it
    // appears from 1 April on.
    if (modus_ != QLatin1Char('I') && QDate::currentDate() > d.addDays(90))
        MessageService::information(QStringLiteral("ACHTUNG: Das Belegdatum liegt mehr als 3 Monate zurück!"));
    if (modus_ != QLatin1Char('I')) {
        // The hint depends on the date as well as on the rate, so a new date needs it evaluated
        // again. Just the hint changes; the rate in the box stays.
        const SteuerWahl s = steuerWahl(CbSteuer->currentText(), d, dm_);
        LblCorona->setVisible(!CbSteuer->currentText().trimmed().isEmpty() && s.coronaHinweis);
    }
}

void TFrm_VAKO_Buchen::belegNrVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G')) return;
    if (EdBelegDatum->text().trimmed().isEmpty()) {
        MessageService::error(QStringLiteral("Die Eingabe des Beleg-Datums ist erforderlich!!"));
        EdBelegDatum->setFocus();
        return;
    }
    if (EdBelegNr->text().trimmed().isEmpty()) {
        MessageService::error(QStringLiteral("Die Eingabe einer Belegnummer ist erforderlich!!"));
        EdBelegNr->setFocus();
        return;
    }
    zeigeNummern();
    PnlListe->hide();
}

// Shows the reference and journal number for the year of the document date. Without a valid date
// the labels stay as they are; if the database fails they are emptied without a message.
void TFrm_VAKO_Buchen::zeigeNummern() {
    const QDate d = datumAus(EdBelegDatum);
    if (!d.isValid()) return;
    // Opening balances do not draw from the running numbers: both labels show the year followed by
    // six zeros, 2024000000 for 2024.
    if (modus_ == QLatin1Char('A')) {
        LblRefNr->setText(QString::number(d.year()) + QStringLiteral("000000"));
        LblJNr->setText(QString::number(d.year()) + QStringLiteral("000000"));
        return;
    }
    try {
        const auto [ref, jnr] = journal_->naechsteNummern(d.year());
        LblRefNr->setText(QString::number(ref));
        LblJNr->setText(QString::number(jnr));
    } catch (const db::DbError&) {
        LblRefNr->clear();
        LblJNr->clear();
    }
}

// Checks the account, shows its caption and then looks for earlier bookings. A missing or refused
// account takes the focus back; a booking found already only leads to a warning.
void TFrm_VAKO_Buchen::kontoVerlassen() {
    // The user is choosing from the picker. The check follows when uebernimmKonto has given the
    // focus back and the field is left again.
    if (wahlHatFokus()) return;
    PnlKontoWahl->hide();
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G')) return;
    const QString k = EdKonto->text().trimmed();
    if (k.isEmpty()) {
        MessageService::error(kKontoPflicht);
        EdKonto->setFocus();
        return;
    }
    const WriteResult r = pruefeKonto(dm_, k);
    if (!r.ok()) {
        MessageService::warning(r.message);
        EdKonto->setFocus();
        return;
    }
    LblKonto->setText(kontoBeschriftung(dm_, k));
    const QDate d = datumAus(EdBelegDatum);
    // Opening balances end in this branch: they need no duplicate search by document number and
    // get no tax rate proposed.
    if (modus_ == QLatin1Char('A')) {
        // told now, not only when saving refuses it
        QString da;
        try {
            if (d.isValid()) da = journal_->anfangsbestandGebucht(k, d.year());
        } catch (const db::DbError&) {
            MessageService::error(QStringLiteral("Fehler bei Ermittlung AB-Buchung <5.1.1>!!"));
        }
        if (!da.isEmpty()) {
            MessageService::warning(da);
            MessageService::warning(QStringLiteral("ACHTUNG: \r\n\r\nDer Anfangsbestand für das Konto: ") + k + QStringLiteral("\r\n für den ") +
                                    datumText(d) + QStringLiteral(" wurde bereits gebucht!"));
        }
        // Proposed only into an empty field, so a text typed by the user survives a second pass
        // through the account field.
        if (EdVorgang->text().trimmed().isEmpty()) EdVorgang->setText(QStringLiteral("Anfangsbestand ") + LblKonto->text());
        return;
    }
    // Helps against entering a document twice: same number, same account, same day. A database
    // error is swallowed here because the search yields just a warning and must not stop the
    // entry.
    try {
        db::Conditions w(dm_.db().dialect());
        w.equals(QStringLiteral("BelegNr"), EdBelegNr->text().trimmed().toUpper()).equals(QStringLiteral("VKonto"), k).days(QStringLiteral("BDat"), d, d);
        // The conditions are built beforehand, but the query runs only with a valid date and a
        // document number; the order of the terms sees to that.
        if (d.isValid() && !EdBelegNr->text().trimmed().isEmpty() &&
            dm_.db().first(QStringLiteral("SELECT SLfdNr FROM ") + journal_->tabelle() + w.where(), w.binds()))
            MessageService::warning(QStringLiteral("ACHTUNG: \r\n\r\nUnter der Beleg-Nr: \"") + EdBelegNr->text().trimmed() +
                                    QStringLiteral("\" vom \"") + datumText(d) + QStringLiteral("\" wurde bereits ein Vorgang für das Konto: \"") +
                                    k + QStringLiteral("\" gebucht!"));
    } catch (const db::DbError&) {
    }
    // Only the flag is of interest, not the number: for an account beginning with 8, "4711" passes
    // quietly and "RE-17" brings the warning.
    bool zahl = false;
    EdBelegNr->text().trimmed().toLongLong(&zahl);
    if (k.startsWith(QLatin1Char('8')) && !zahl)
        MessageService::warning(QStringLiteral("ACHTUNG: \r\n\r\nBei Zahlungseingängen auf über das System erstellte Rechnungen sind nur "
                                               "nummerische Belegnummern zugelassen!"));
    // The rate follows the account whenever this field is left; the user can still change it in
    // the tax box afterwards.
    CbSteuer->setEditText(steuerVorschlag(k));
}

// Checks the counter account like kontoVerlassen does the account, then carries it over to the
// counter booking panel. Copying comes last, so a refused account does not get there.
void TFrm_VAKO_Buchen::gegenKontoVerlassen() {
    if (wahlHatFokus()) return;
    PnlKontoWahl->hide();
    // The field is enabled for the kinds with a direct counter booking only; in the others it is
    // hidden or just displays.
    if (laden_ || !EdGegenKonto->isEnabled() || modus_ == QLatin1Char('I')) return;
    const QString k = EdGegenKonto->text().trimmed();
    if (k.isEmpty()) {
        MessageService::error(kKontoPflicht);
        EdGegenKonto->setFocus();
        return;
    }
    const WriteResult r = pruefeKonto(dm_, k, QStringLiteral("GKonto"));
    if (!r.ok()) {
        MessageService::warning(r.message);
        EdGegenKonto->setFocus();
        return;
    }
    LblGegenKonto->setText(kontoBeschriftung(dm_, k));
    const QDate d = datumAus(EdBelegDatum);
    // D and U book both sides on the document date. In Z the payment counts as made today,
    // whatever the date of the document.
    EdGDatum->setText(datumText(modus_ == QLatin1Char('D') || modus_ == QLatin1Char('U') ? d : QDate::currentDate()));
    EdGKonto->setText(k);
    LblGKonto->setText(LblGegenKonto->text());
}

// Removes a character that cannot belong to an amount as soon as it is typed. setText does not
// send textEdited, so the correction does not call this method again.
void TFrm_VAKO_Buchen::pruefeBetragTippen(QLineEdit* e) {
    // digits, minus signs, points and commas; whether they make an amount is checked on leaving, so
    // nothing typed is turned into something else ("1.234,56" stays as typed)
    QString t = e->text();
    if (t == QStringLiteral("-")) return;
    const int cursor = e->cursorPosition();
    for (int i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (!c.isDigit() && c != QLatin1Char('-') && c != QLatin1Char(',') && c != QLatin1Char('.')) {
            MessageService::warning(QStringLiteral("ACHTUNG: alle Eingaben müssen Nummerisch sein!"));
            t.remove(i, 1);
            e->setText(t);
            // setText puts the cursor at the end, so it is set back, limited to the shortened
            // text: after "12a" the cursor was at 3 and now stands at 2.
            e->setCursorPosition(qMin(cursor, int(t.size())));
            e->setFocus();
            return;
        }
    }
}

// Turns the typed amount into its standard form and updates what depends on it. The order counts:
// only an amount that is readable and not zero reaches the counter booking, the payment proposal
// and the net and tax labels.
void TFrm_VAKO_Buchen::betragVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G')) return;
    const QString t = EdBetrag->text().trimmed();
    if (t.isEmpty()) {
        MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\nBeim Betrag ist keine Eingabe vorhanden!"));
        EdBetrag->setFocus();
        return;
    }
    // Returns either an amount or the text saying why there is none, so fehler is read only when
    // betrag is empty.
    const core::BetragEingabe b = core::betragEingabe(QStringLiteral("Bruttobetrag"), t);
    if (!b.betrag) {
        MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\n") + b.fehler);
        EdBetrag->setFocus();
        return;
    }
    EdBetrag->setText(betragText(*b.betrag));
    // Accounts beginning with 8 expect incoming money as a positive amount. A negative one is
    // pointed out but accepted.
    if (*b.betrag < Decimal(0, 2) && EdKonto->text().trimmed().startsWith(QLatin1Char('8')))
        MessageService::warning(QStringLiteral("ACHTUNG:\r\n\r\nFalls Sie einen EINGANGS-Betrag eingeben wollen,\r\n"
                                               "Sollten Sie diesen NICHT NEGATIV eingeben!"));
    if (b.betrag->isZero()) {
        // a booking without an amount writes rows that mean nothing: it is not taken
        MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\n") + nullBetragFehler(QStringLiteral("Bruttobetrag")));
        EdBetrag->setFocus();
        return;
    }
    // A direct payment settles the transaction in full, so the counter booking takes the same
    // amount and is marked as settled.
    if (modus_ == QLatin1Char('Z')) {
        EdGBetrag->setText(EdBetrag->text());
        EdErledigt->setText(QStringLiteral("J"));
    }
    schlageDirektZahlungVor();
    zeigeNettoSteuer();
}

// Due date and discount are checked where they are typed; saving checks them again.
bool TFrm_VAKO_Buchen::feldPruefen(QLineEdit* e) const {
    // false means there is nothing to check, not that the input is wrong: fields are being filled,
    // the focus is just being sent back, the mode takes no such input, or the field is locked or
    // empty.
    if (laden_ || zurueck_ || !QStringLiteral("RADUZ").contains(modus_) || e->isReadOnly() || e->text().trimmed().isEmpty())
        return false;
    // the navigator ("Abbruch", "Ende") is reached without the check
    const QWidget* nach = QApplication::focusWidget();
    // With no focused widget at all, for example after switching to another program, the check
    // does take place.
    return !(nach && nach->parentWidget() == BtnEnde->parentWidget());
}

// The due date is optional, so an empty field passes without a message. A wrong one goes back
// through zurueckIns and not by a plain setFocus, so the neighbouring field is not checked on the
// way.
void TFrm_VAKO_Buchen::faelligVerlassen() {
    if (!feldPruefen(EdFaellig)) return;
    if (!datumAus(EdFaellig).isValid()) {
        MessageService::error(QStringLiteral("ACHTUNG: ungültiges Fälligkeits-Datum!\r\nBitte korrigieren Sie Ihre Eingabe!"));
        zurueckIns(EdFaellig);
        return;
    }
    schlageDirektZahlungVor();   // the discount holds only until the due date
}

void TFrm_VAKO_Buchen::scontoVerlassen() {
    // feldPruefen refuses an empty field too, yet an emptied discount changes the payment
    // proposal. That case is therefore sorted out before returning.
    if (!feldPruefen(EdSconto)) {
        if (!laden_ && EdSconto->text().trimmed().isEmpty()) schlageDirektZahlungVor();   // no discount any more
        return;
    }
    // Checked on a copy that goes back into the field only after success, so refused input stays
    // there for correction as it was typed.
    QString t = EdSconto->text();
    if (!core::CheckKommaBetrag(t)) {   // shows why
        zurueckIns(EdSconto);
        return;
    }
    EdSconto->setText(t);
    schlageDirektZahlungVor();
}

// Works because setFocus delivers the focus events before it returns, so the flag covers exactly
// this one move. Otherwise a wrong due date and a wrong discount would send the focus back and
// forth between them.
void TFrm_VAKO_Buchen::zurueckIns(QLineEdit* e) {
    // the field the focus leaves meanwhile is not checked now: its check would pull the focus back again
    zurueck_ = true;
    e->setFocus();
    zurueck_ = false;
}

// Lets steuerWahl turn the typed text into a rate for the document date and shows the result.
// Opening balances are left out along with the kinds that enter no tax.
void TFrm_VAKO_Buchen::steuerVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G') || modus_ == QLatin1Char('A')) return;
    const SteuerWahl s = steuerWahl(CbSteuer->currentText(), datumAus(EdBelegDatum), dm_);
    CbSteuer->setEditText(s.text);
    LblCorona->setVisible(s.coronaHinweis);
    if (s.listeZeigen) {
        CbSteuer->setFocus();
        CbSteuer->showPopup();
    }
    // Comes after the box has its final text, because zeigeNettoSteuer reads the rate from there
    // again.
    zeigeNettoSteuer();
}

// Display only: splits the gross amount by the rate in the box. It shows no messages and clears
// both labels when amount or rate is missing, so it can be called at any stage of the entry.
void TFrm_VAKO_Buchen::zeigeNettoSteuer() {
    const auto b = betragAus(EdBetrag->text());
    if (!b || CbSteuer->currentText().trimmed().isEmpty()) {
        LblNetto->clear();
        LblSteuer->clear();
        return;
    }
    const SteuerWahl s = steuerWahl(CbSteuer->currentText(), datumAus(EdBelegDatum), dm_);
    const auto [n, st] = nettoUndSteuer(*b, s.satz);
    LblNetto->setText(n.toGerman(2));
    LblSteuer->setText(st.toGerman(2));
}

// The text is required only when the user moves on.
void TFrm_VAKO_Buchen::vorgangVerlassen() {
    if (laden_ || modus_ == QLatin1Char('I') || modus_ == QLatin1Char('G')) return;
    QWidget* nach = QApplication::focusWidget();
    // Going back to an earlier field or to the navigator is allowed without a text. Otherwise the
    // user could neither correct the amount nor cancel before having typed something here.
    const bool nachOben = nach && (nach == EdBetrag || nach == EdKonto || nach == EdGegenKonto || nach == EdBelegNr ||
                                   nach == EdBelegDatum || nach == EdFaellig || nach == EdSconto || nach == CbBuchArt ||
                                   nach->parentWidget() == BtnEnde->parentWidget());
    if (EdVorgang->text().trimmed().isEmpty() && !nachOben) {
        MessageService::error(kTextPflicht);
        EdVorgang->setFocus();
        return;
    }
}


} // namespace accounting
