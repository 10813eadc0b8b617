#include "findings/SPP_Objekte_Stamm_form.h"

#include "core/FeldBindung_form.h"
#include "core/Baum.h"
#include "core/BildAblage.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_Listen.h"
#include "findings/KatalogSeiten_form.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"
#include "findings/SPP_Befunde.h"
#include "platform/PathMapping.h"
#include "playgrounds/A_Picture_Import.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace findings {

using platform::MessageService;

namespace {
const QString kFeldLfdNr = QStringLiteral("LfdNr");
const QString kFeldGruppe = QStringLiteral("Gruppe");

// The list panel darkens with each level.
QString listenFarbe(int ebene) {
    // Levels from 2 on share the last colour.
    return ebene == 0 ? QStringLiteral("#F4FAFF") : ebene == 1 ? QStringLiteral("#DFEFFF") : QStringLiteral("#AAD5FF");
}
} // namespace

// The widgets must exist before Scale can work on them, and the geometry comes last because it
// takes over the scaled width. The height is the available screen height less GLTBHeight, but at
// least 500: 1040 available and 60 taken off give 980, while 520 available would give 460 and so
// becomes 500.
TFrm_SPP_Objekte_Stamm::TFrm_SPP_Objekte_Stamm(core::TDataModule01& dm, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), stamm_(dm) {
    setObjectName(kSPPObjekteStammWindow);
    setWindowTitle(QStringLiteral("Objekt-Stamm-Daten"));
    buildUi();
    core::TA_UnivScreen::Scale(this, 768);
    if (const QScreen* sc = QApplication::primaryScreen()) {
        const QRect r = sc->availableGeometry();
        setGeometry(r.left() + 5, r.top(), width(), std::max(500, r.height() - dm_.GLTBHeight));
    }
}

// The dialog lives on the stack for the length of exec(), so level, search and input mode start
// afresh with each opening, and callers reach it by its registered name.
void TFrm_SPP_Objekte_Stamm::registerWindow() {
    core::WindowRegistry::add(kSPPObjekteStammWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        TFrm_SPP_Objekte_Stamm f(dm, parent);
        return f.exec();
    });
}

void TFrm_SPP_Objekte_Stamm::buildUi() {
    auto* haupt = new QVBoxLayout(this);
    auto* tb = new QHBoxLayout;
    katalogKnoepfe(tb, BtnEnde, BtnHoeher, BtnTiefer, BtnNeu, BtnAendern, BtnSpeichern, BtnLoeschen, BtnCancel);
    BtnNavi = core::knopf(QStringLiteral("BtnNavi"), QStringLiteral("Navi"));
    tb->addWidget(BtnNavi);
    tb->addStretch();
    haupt->addLayout(tb);

    auto* mitte = new QHBoxLayout;
    PLinks = new QWidget;
    PLinks->setObjectName(QStringLiteral("PLinks"));
    auto* links = new QVBoxLayout(PLinks);
    katalogSuche(links, EdSuche, LblTitel);
    DBCtrlGrid1 = new QTableView;
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    liste_ = new core::GridModel(dm_.db(), this);
    liste_->setColumns(SPPObjekteStamm::listenSpalten());
    liste_->setStyleHook([](const db::Row&, int, int spalte) {
        core::GridStyle s;
        if (spalte == 1) s.foreground = QColor(0x80, 0x80, 0x80);   // the number small and grey
        return s;
    });
    core::setupGridView(DBCtrlGrid1, liste_);
    links->addWidget(DBCtrlGrid1, 1);
    mitte->addWidget(PLinks, 1);

    auto* rechts = new QVBoxLayout;
    auto* kopf = new QHBoxLayout;
    LblKopf = core::label(QStringLiteral("Objekt-Stammsatz"), QStringLiteral("LblKopf"));
    Status = core::label(QStringLiteral("INFO"), QStringLiteral("Status"));
    kopf->addWidget(LblKopf);
    kopf->addStretch();
    kopf->addWidget(Status);
    rechts->addLayout(kopf);

    // The page constants such as Befunde and Dokumente are compared with, and used as, tab
    // indexes, so the order of the addTab calls below has to agree with them.
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Beschreibung
    auto* sB = new QWidget;
    auto* gB = new QGridLayout(sB);
    EdSuchname = bindung_.zeile(core::edit(QStringLiteral("EdSuchname")), QStringLiteral("TreeTitle"), QStringLiteral("Suchname"));
    OBJEKTKLASSE = new QComboBox;
    OBJEKTKLASSE->setObjectName(QStringLiteral("OBJEKTKLASSE"));
    OBJEKTKLASSE->setEditable(true);
    OBJEKTKLASSE->setInsertPolicy(QComboBox::NoInsert);
    bindung_.auswahl(OBJEKTKLASSE, QStringLiteral("ObjektKlasse"));
    EdBezeichnung = bindung_.zeile(core::edit(QStringLiteral("EdBezeichnung")), QStringLiteral("ObjektBezeichnung"), QStringLiteral("Bezeichnung"));
    MLangtext = bindung_.memo(new QPlainTextEdit, QStringLiteral("Langtext1"), QStringLiteral("Langtext"));
    MLangtext->setObjectName(QStringLiteral("MLangtext"));
    EdBildNr = core::edit(QStringLiteral("EdBildNr"));
    DBGruppe = core::edit(QStringLiteral("DBGruppe"));
    DBLfdNr = core::edit(QStringLiteral("DBLfdNr"));
    // EdBildNr is more than a display: zeigeBild and bildWeg take the picture's name from this
    // field, so it has to be kept up to date whenever the picture changes.
    for (QLineEdit* e : {EdBildNr, DBGruppe, DBLfdNr}) core::nurLesen(e, true);
    core::addFeld(gB, 0, 0, QStringLiteral("Suchname"), EdSuchname, 3);
    core::addFeld(gB, 1, 0, QStringLiteral("Objektklasse"), OBJEKTKLASSE, 3);
    core::addFeld(gB, 2, 0, QStringLiteral("Bezeichnung"), EdBezeichnung, 3);
    core::addFeld(gB, 3, 0, QStringLiteral("Langtext"), MLangtext, 3);
    ImgBild = new QLabel;
    ImgBild->setObjectName(QStringLiteral("ImgBild"));
    ImgBild->setFixedSize(240, 180);
    ImgBild->setFrameShape(QFrame::Box);
    ImgBild->setAlignment(Qt::AlignCenter);
    BtnKamera = core::knopf(QStringLiteral("BtnKamera"), QStringLiteral("Kamera"), QStringLiteral("Bild für Objekt importieren"));
    BtnDatei = core::knopf(QStringLiteral("BtnDatei"), QStringLiteral("Datei"), QStringLiteral("Bild für Objekt importieren"));
    BtnBildWeg = core::knopf(QStringLiteral("BtnBildWeg"), QStringLiteral("Entfernen"), QStringLiteral("Bild von Objekt trennen"));
    auto* bildKnoepfe = new QHBoxLayout;
    for (QPushButton* b : {BtnKamera, BtnDatei, BtnBildWeg}) bildKnoepfe->addWidget(b);
    bildKnoepfe->addStretch();
    core::addFeld(gB, 4, 0, QStringLiteral("Objekt-Bild"), ImgBild);
    core::addFeld(gB, 5, 0, QStringLiteral("Bild"), EdBildNr, 3);
    gB->addLayout(bildKnoepfe, 6, 1, 1, 3);
    core::addFeld(gB, 7, 0, QStringLiteral("Gruppe"), DBGruppe);
    core::addFeld(gB, 7, 2, QStringLiteral("LfdNr"), DBLfdNr);
    gB->setRowStretch(3, 1);
    PageControl1->addTab(sB, QStringLiteral("Beschreibung"));
    // Befund/e
    auto* sF = new QWidget;
    auto* gF = new QGridLayout(sF);
    LblBefBezeichnung = core::label(QString(), QStringLiteral("LblBefBezeichnung"));
    LblBefKlasse = core::label(QString(), QStringLiteral("LblBefKlasse"));
    EdBefBezeichnung = core::edit(QStringLiteral("EdBefBezeichnung"));
    MBefLangtext = new QPlainTextEdit;
    MBefLangtext->setObjectName(QStringLiteral("MBefLangtext"));
    // the templates are written by the finding editor; what is typed here would never be stored
    core::nurLesen(EdBefBezeichnung, true);
    core::nurLesen(MBefLangtext, true);
    DBG_Befunde = new QTableView;
    DBG_Befunde->setObjectName(QStringLiteral("DBG_Befunde"));
    befunde_ = new core::GridModel(dm_.db(), this);
    befunde_->setColumns(SPPObjekteStamm::befundSpalten());
    core::setupGridView(DBG_Befunde, befunde_);
    core::addFeld(gF, 0, 0, QStringLiteral("Objekt:"), LblBefBezeichnung);
    core::addFeld(gF, 1, 0, QStringLiteral("Klasse:"), LblBefKlasse);
    gF->addWidget(core::label(QStringLiteral("Einzahl")), 2, 1);
    core::addFeld(gF, 3, 0, QStringLiteral("Bezeichnung"), EdBefBezeichnung);
    core::addFeld(gF, 4, 0, QStringLiteral("Langtext"), MBefLangtext);
    gF->addWidget(DBG_Befunde, 5, 0, 1, 2);
    gF->setRowStretch(5, 1);
    PageControl1->addTab(sF, QStringLiteral("Befund/e"));
    // Dokumente
    auto* sD = new QWidget;
    auto* vD = new QVBoxLayout(sD);
    BtnDokVw = core::knopf(QStringLiteral("BtnDokVw"), QStringLiteral("Dokumenten-Vw"));
    DBG091 = new QTableView;
    DBG091->setObjectName(QStringLiteral("DBG091"));
    dokumente_ = new core::GridModel(dm_.db(), this);
    dokumente_->setColumns({{QStringLiteral("Art"), QStringLiteral("Art"), 15},
                            {QStringLiteral("Datum"), QStringLiteral("Datum"), 9, core::GridFormat::Date},
                            {QStringLiteral("Titel"), QStringLiteral("Titel"), 50},
                            {QStringLiteral("DateiName"), QStringLiteral("Datei-Name"), 25}});
    core::setupGridView(DBG091, dokumente_,
                        {false, [this](int row) { katalogDokumentOeffnen(dm_, dokumente_->row(row).str(QStringLiteral("DateiName"))); }});
    LblKeineDok = core::label(kKeineDokumente030, QStringLiteral("LblKeineDok"));
    vD->addWidget(BtnDokVw, 0, Qt::AlignLeft);
    vD->addWidget(DBG091, 1);
    vD->addWidget(LblKeineDok);
    vD->addStretch();
    PageControl1->addTab(sD, QStringLiteral("Dokumente"));
    // The page itself is empty. Entering it runs karteikarte(), which opens the card and may
    // switch back to the description.
    PageControl1->addTab(new QWidget, QStringLiteral("Karteikarte"));
    // Detaildaten
    auto* sX = new QWidget;
    auto* gX = new QGridLayout(sX);
    EdErstDat = core::edit(QStringLiteral("EdErstDat"));
    EdErstKenn = core::edit(QStringLiteral("EdErstKenn"));
    EdAendDat = core::edit(QStringLiteral("EdAendDat"));
    EdAendKenn = core::edit(QStringLiteral("EdAendKenn"));
    EdLoeDat = core::edit(QStringLiteral("EdLoeDat"));
    EdLoeKenn = core::edit(QStringLiteral("EdLoeKenn"));
    core::addFeld(gX, 0, 0, QStringLiteral("erstellt"), EdErstDat);
    core::addFeld(gX, 0, 2, QString(), EdErstKenn);
    core::addFeld(gX, 1, 0, QStringLiteral("geändert"), EdAendDat);
    core::addFeld(gX, 1, 2, QString(), EdAendKenn);
    core::addFeld(gX, 2, 0, QStringLiteral("gelöscht"), EdLoeDat);
    core::addFeld(gX, 2, 2, QString(), EdLoeKenn);
    for (QLineEdit* e : {EdErstDat, EdErstKenn, EdAendDat, EdAendKenn, EdLoeDat, EdLoeKenn}) core::nurLesen(e, true);
    gX->setRowStretch(3, 1);
    PageControl1->addTab(sX, QStringLiteral("Detaildaten"));
    rechts->addWidget(PageControl1, 1);

    // Shares the right-hand column with PageControl1. navi() and knotenGewaehlt() show one and
    // hide the other, so the two must be switched together.
    dxDBTreeView1 = new QTreeWidget;
    dxDBTreeView1->setObjectName(QStringLiteral("dxDBTreeView1"));
    dxDBTreeView1->setHeaderHidden(true);
    dxDBTreeView1->hide();
    rechts->addWidget(dxDBTreeView1, 1);
    mitte->addLayout(rechts, 2);
    haupt->addLayout(mitte, 1);

    connect(BtnEnde, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnTiefer, &QPushButton::clicked, this, [this] { tiefer(); });
    connect(BtnHoeher, &QPushButton::clicked, this, [this] { hoeher(); });
    connect(BtnNeu, &QPushButton::clicked, this, [this] { neu(); });
    connect(BtnAendern, &QPushButton::clicked, this, [this] { setzStatus(QLatin1Char('A')); });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { speichern(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { abbrechen(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    connect(BtnNavi, &QPushButton::clicked, this, [this] { navi(); });
    connect(BtnKamera, &QPushButton::clicked, this, [this] { bildNeu(true); });
    connect(BtnDatei, &QPushButton::clicked, this, [this] { bildNeu(false); });
    connect(BtnBildWeg, &QPushButton::clicked, this, [this] { bildWeg(); });
    // Searches while the user types. The focus test and b_hochtief shut out changes made by the
    // code, which runs its own query afterwards. Passing akt_gruppe keeps a head row selected as
    // long as it still matches, since its Gruppe is its own LfdNr; if that number is not in the
    // list, the first row is taken. Cancel is enabled because abbrechen() also ends a search.
    connect(EdSuche, &QLineEdit::textChanged, this, [this] {
        if (b_first || b_hochtief || !EdSuche->hasFocus()) return;
        BtnCancel->setEnabled(true);
        abfrage(akt_gruppe);
    });
    // A view has a selection model only once its model is set, so this connection has to come
    // after setupGridView. The same goes for the findings below.
    connect(DBCtrlGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        if (!b_first) zeileGewaehlt();
    });
    connect(DBG_Befunde->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& i) {
        const bool da = i.isValid() && i.row() < befunde_->rowCount();
        EdBefBezeichnung->setText(da ? befunde_->row(i.row()).str(QStringLiteral("ObjektBezeichnung")) : QString());
        MBefLangtext->setPlainText(da ? befunde_->row(i.row()).str(QStringLiteral("Langtext1")) : QString());
    });
    // Findings and documents are read when their page is entered. While a page stays open,
    // abfrage, zeileGewaehlt and lies refresh it for the new row.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int s) {
        if (b_first) return;
        if (s == Befunde) zeigeBefunde();
        else if (s == Dokumente) zeigeDokumente();
        else if (s == Karteikarte) karteikarte();
    });
    connect(BtnDokVw, &QPushButton::clicked, this, [this] {
        dokumentenVerwaltung(false);
        zeigeDokumente();
    });
    connect(dxDBTreeView1, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* i) { knotenGewaehlt(i); });
    // textEdited reports typing only, not setText, so filling the fields from a row does not count
    // as a change. The combo box and the memo have no such signal connected here and test the
    // focus instead.
    for (QLineEdit* e : {EdSuchname, EdBezeichnung}) connect(e, &QLineEdit::textEdited, this, [this] { b_modified = true; });
    connect(OBJEKTKLASSE, &QComboBox::editTextChanged, this, [this] {
        if (OBJEKTKLASSE->hasFocus()) b_modified = true;
    });
    connect(MLangtext, &QPlainTextEdit::textChanged, this, [this] {
        if (MLangtext->hasFocus()) b_modified = true;
    });
}

// Show events can come more than once in a dialog's life, for example after it was hidden. The
// flag limits the start-up to the first, so a later one does not throw the user back to the top
// level.
void TFrm_SPP_Objekte_Stamm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!aktiviert_) {
        aktiviert_ = true;
        aktivieren();
    }
}

// Puts the dialog into its starting state: top level, no search, first row shown. With b_first
// set, the search, selection and page handlers do nothing and a missing picture raises no message.
// setzStatus comes last because the buttons depend on the row abfrage has found.
void TFrm_SPP_Objekte_Stamm::aktivieren() {
    b_first = true;
    v_status = QLatin1Char('I');
    akt_ebene = akt_gruppe = akt_objLfdNr = 0;
    LblTitel->setText(QStringLiteral("(1) Objekt-Klassen"));
    LblKopf->setText(QStringLiteral("Objekt-Stammsatz"));
    EdSuche->clear();
    PageControl1->setCurrentIndex(Beschreibung);
    abfrage(0);
    b_first = false;
    setzStatus(QLatin1Char('I'));
}

// Finds the list position of a row by its number, or -1. The model loads its rows in portions, so
// more are fetched whenever the search reaches the end of those loaded: with 100 rows loaded and
// the target at position 300, fetching goes on until row 300 is there. A number that is not in the
// list therefore loads the whole list.
int TFrm_SPP_Objekte_Stamm::zeileVon(int lfdNr) {
    for (int i = 0;; ++i) {
        while (i >= liste_->rowCount() && liste_->canFetchMore()) liste_->fetchMore();
        if (i >= liste_->rowCount()) return -1;
        if (liste_->row(i).toInt(kFeldLfdNr) == lfdNr) return i;
    }
}

// Moves the mark without running zeileGewaehlt. The previous b_first is put back rather than
// false, since aktivieren() gets here through abfrage() while the flag still has to stay set. A
// row of -1 gives an invalid index and leaves nothing marked.
void TFrm_SPP_Objekte_Stamm::stelleAuf(int zeile) {
    // the caller reads the row itself
    const bool vorher = b_first;
    b_first = true;
    DBCtrlGrid1->selectionModel()->setCurrentIndex(liste_->index(zeile, 0),
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    DBCtrlGrid1->scrollTo(liste_->index(zeile, 0));
    b_first = vorher;
}

// Refills the list for the current level and search, then selects the row with number aufNr, or
// the first row when aufNr is 0 or not found. It sets akt_objLfdNr and akt_gruppe to the row
// selected, so a caller that still needs the old numbers has to save them first. It leaves the
// buttons alone; callers follow up with setzStatus where the mode or the row matters to them.
void TFrm_SPP_Objekte_Stamm::abfrage(int aufNr) {
    QString fehler;
    // Below the top level the list holds the sub-rows of the row that tiefer() noted for this
    // level.
    const int gruppe = akt_ebene > 0 ? li_gruppe.value(akt_ebene) : 0;
    if (!liste_->setQuery(stamm_.liste(akt_ebene, gruppe, EdSuche->text()), &fehler)) MessageService::error(fehler);
    PLinks->setStyleSheet(QStringLiteral("#PLinks { background: %1; }").arg(listenFarbe(akt_ebene)));
    // With nothing to select, satz_ and the fields keep the row read last. Only the number is
    // reset, which tiefer() relies on and then corrects.
    if (liste_->rowCount() == 0) {
        akt_objLfdNr = 0;
        if (akt_ebene == 0) akt_gruppe = 0;   // deeper the head row stays shown
        if (PageControl1->currentIndex() == Befunde) zeigeBefunde();
        return;
    }
    int zeile = aufNr > 0 ? zeileVon(aufNr) : -1;
    if (zeile < 0) zeile = 0;
    stelleAuf(zeile);
    const db::Row& r = liste_->row(zeile);
    akt_objLfdNr = r.toInt(kFeldLfdNr);
    akt_gruppe = r.toInt(kFeldGruppe);
    lies(akt_objLfdNr);
    if (PageControl1->currentIndex() == Befunde) zeigeBefunde();
}

// Follows the user's move in the list. Outside view mode it does nothing, so the row being written
// cannot be swapped under the input.
void TFrm_SPP_Objekte_Stamm::zeileGewaehlt() {
    const QModelIndex i = DBCtrlGrid1->currentIndex();
    if (!i.isValid() || v_status != QLatin1Char('I')) return;
    const db::Row& r = liste_->row(i.row());
    if (r.toInt(kFeldLfdNr) == 0) return;
    akt_objLfdNr = r.toInt(kFeldLfdNr);
    akt_gruppe = r.toInt(kFeldGruppe);
    lies(akt_objLfdNr);
    if (PageControl1->currentIndex() == Befunde) zeigeBefunde();
    setzStatus(QLatin1Char('I'));
}

// Reads the full row, as the list carries only its own columns, and shows it. If the row cannot be
// had, satz_ and the fields keep the previous row although akt_objLfdNr may already name the new
// one; speichern() compares the two numbers for that reason.
void TFrm_SPP_Objekte_Stamm::lies(int lfdNr) {
    if (lfdNr == 0) return;
    std::optional<db::Row> r;
    try {
        r = stamm_.satz(lfdNr);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Objektklasse kann nicht gelesen werden!"));
    }
    if (!r) {
        MessageService::error(kSatzNichtGelesen);
        return;
    }
    satz_ = *r;
    zeigeSatz();
    if (PageControl1->currentIndex() == Dokumente) zeigeDokumente();
}

void TFrm_SPP_Objekte_Stamm::zeigeSatz() {
    // These two report changes made by code as well, and with the focus in them that would set
    // b_modified for a row that was merely shown.
    const QSignalBlocker b1(OBJEKTKLASSE), b2(MLangtext);
    EdSuchname->setText(satz_.str(QStringLiteral("TreeTitle")));
    OBJEKTKLASSE->setEditText(satz_.str(QStringLiteral("ObjektKlasse")));
    EdBezeichnung->setText(satz_.str(QStringLiteral("ObjektBezeichnung")));
    MLangtext->setPlainText(satz_.str(QStringLiteral("Langtext1")));
    EdBildNr->setText(satz_.str(QStringLiteral("BildNr")));
    zeigeBild();
    DBGruppe->setText(satz_.str(kFeldGruppe));
    DBLfdNr->setText(satz_.str(kFeldLfdNr));
    LblBefBezeichnung->setText(satz_.str(QStringLiteral("ObjektBezeichnung")));
    LblBefKlasse->setText(satz_.str(QStringLiteral("ObjektKlasse")));
    const QString f = QStringLiteral("dd.MM.yyyy hh:mm");
    EdErstDat->setText(core::zeitText(satz_, QStringLiteral("ErstDat"), f));
    EdErstKenn->setText(satz_.str(QStringLiteral("ErstKenn")));
    EdAendDat->setText(core::zeitText(satz_, QStringLiteral("AendDat"), f));
    EdAendKenn->setText(satz_.str(QStringLiteral("AendKenn")));
    EdLoeDat->setText(core::zeitText(satz_, QStringLiteral("LoeDat"), f));
    EdLoeKenn->setText(satz_.str(QStringLiteral("LoeKenn")));
    // Follows the filling of the fields, because speichern() later asks the binding which columns
    // still show what they showed at read. Without a valid number the binding gets an empty
    // record, as it does for a new row.
    bindung_.gelesen(satz_.toInt(kFeldLfdNr) > 0 ? core::GelesenerSatz{core::Record::fromRow(satz_), {}} : core::GelesenerSatz{});
}

// Shows the templates below the row in satz_, filtered by the same search text as the list. A row
// without a number and a failed query both end in an empty list.
void TFrm_SPP_Objekte_Stamm::zeigeBefunde() {
    LblBefBezeichnung->setText(satz_.str(QStringLiteral("ObjektBezeichnung")));
    LblBefKlasse->setText(satz_.str(QStringLiteral("ObjektKlasse")));
    const int nr = satz_.toInt(kFeldLfdNr);
    if (nr <= 0 || !befunde_->setQuery(stamm_.befunde(nr, EdSuche->text()))) befunde_->clear();
    const bool da = befunde_->rowCount() > 0;
    if (da) DBG_Befunde->setCurrentIndex(befunde_->index(0, 0));
    // The text fields are filled here as well, because an empty list has no row to move to and the
    // selection handler could not be counted on to clear them.
    EdBefBezeichnung->setText(da ? befunde_->row(0).str(QStringLiteral("ObjektBezeichnung")) : QString());
    MBefLangtext->setPlainText(da ? befunde_->row(0).str(QStringLiteral("Langtext1")) : QString());
}

// Shows either the table or the "no documents" label, never both. da turns true only when a row is
// chosen, a query exists, it runs and it returns rows; a read error leaves it false, so old
// documents do not stay on display under a new row.
void TFrm_SPP_Objekte_Stamm::zeigeDokumente() {
    core::Dokumente091Args a;
    a.u_033 = akt_objLfdNr;
    a.u_status = QStringLiteral(" ");
    bool da = false;
    try {
        const auto q = core::SQL_VAKO091_Abfrage(dm_, a);
        da = akt_objLfdNr > 0 && q && dokumente_->setQuery(*q) && dokumente_->rowCount() > 0;
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Dokumente können nicht gelesen werden!"));
    }
    if (!da) dokumente_->clear();
    DBG091->setVisible(da);
    LblKeineDok->setVisible(!da);
}

// Sets the mode and derives buttons, locks and the class list from it. Deleting is possible only
// while changing, going deeper only from level 0, and going up only below it. It has to be called
// again after akt_objLfdNr or akt_ebene changes, even when the mode stays the same.
void TFrm_SPP_Objekte_Stamm::setzStatus(QChar status) {
    v_status = status;
    const bool info = status == QLatin1Char('I');
    Status->setText(info ? QStringLiteral("INFO") : status == QLatin1Char('A') ? QStringLiteral("ÄNDERN") : QStringLiteral("NEU"));
    Status->setStyleSheet(info ? QStringLiteral("color: black;")
                               : status == QLatin1Char('A') ? QStringLiteral("color: green;") : QStringLiteral("color: blue;"));
    BtnNeu->setEnabled(info);
    BtnAendern->setEnabled(info && akt_objLfdNr > 0);
    BtnSpeichern->setEnabled(!info);
    BtnCancel->setEnabled(!info);
    BtnLoeschen->setEnabled(status == QLatin1Char('A'));
    BtnHoeher->setEnabled(info && akt_ebene > 0);
    BtnTiefer->setEnabled(info && akt_ebene == 0 && akt_objLfdNr > 0);
    BtnNavi->setEnabled(info);
    for (QPushButton* b : {BtnKamera, BtnDatei, BtnBildWeg}) b->setEnabled(!info);
    // the row being written stays the one shown: no moving away meanwhile
    DBCtrlGrid1->setEnabled(info);
    EdSuche->setEnabled(info);
    for (QWidget* w : {static_cast<QWidget*>(EdSuchname), static_cast<QWidget*>(EdBezeichnung), static_cast<QWidget*>(MLangtext)})
        katalogSperren(w, info);
    // A new sub-row takes its class from the row it was started from and a copy from its original,
    // so the class is open only for a new top-level row and when changing.
    const bool klasseFest = info || (status == QLatin1Char('N') && (akt_ebene > 0 || b_kopie));
    OBJEKTKLASSE->setEnabled(!klasseFest);
    OBJEKTKLASSE->setStyleSheet(katalogStil(klasseFest));
    if (!info) {
        // the class names of the top-level rows, read afresh for each input
        const QString text = OBJEKTKLASSE->currentText();
        // Clearing and refilling the box would empty its text and report changes, so the text is
        // kept in a variable and put back with signals blocked. A failed read leaves the drop-down
        // empty but not the class shown.
        const QSignalBlocker b(OBJEKTKLASSE);
        OBJEKTKLASSE->clear();
        QStringList namen;
        try {
            for (const db::Row& r : stamm_.klassenNamen()) namen << r.str(QStringLiteral("ObjektBezeichnung"));
        } catch (const db::DbError& e) {
            core::zeigeLesefehler(e, QStringLiteral("Die Namen der Objektklassen können nicht gelesen werden!"));
        }
        namen.removeDuplicates();
        namen.sort(Qt::CaseInsensitive);
        OBJEKTKLASSE->addItems(namen);
        OBJEKTKLASSE->setEditText(text);
    }
}

void TFrm_SPP_Objekte_Stamm::titel() {
    QString pfad = li_grpbez.value(akt_ebene);
    // The path is joined on after arg() has run, so a percent sign in a class name is not taken
    // for a placeholder. On level 0 no path is shown.
    LblTitel->setText(akt_ebene == 0 ? QStringLiteral("ObjektKlassen: ") : QStringLiteral("(%1) ").arg(akt_ebene) + pfad);
}

// Makes the current row the head of the next level and lists its sub-rows. From row 12 "Dach" on
// level 0, li_gruppe[1] becomes 12, li_grpbez[1] "Dach" and the title "[1] Dach"; a further level
// would append ">" and its name. The name is taken from satz_, so the row has to have been read
// before.
void TFrm_SPP_Objekte_Stamm::tiefer() {
    if (akt_objLfdNr <= 0) return;
    const QString name = satz_.str(QStringLiteral("ObjektBezeichnung"));
    ++akt_ebene;
    b_hochtief = true;
    EdSuche->clear();
    b_hochtief = false;
    li_gruppe[akt_ebene] = akt_objLfdNr;
    li_grpbez[akt_ebene] = akt_ebene == 1 ? name : li_grpbez.value(akt_ebene - 1) + QLatin1Char('>') + name;
    LblTitel->setText(QStringLiteral("[%1] ").arg(akt_ebene) + li_grpbez.value(akt_ebene));
    // Findings, documents and the card are offered on the top level only. hoeher() enables them
    // again on reaching level 0.
    for (int s : {Befunde, Dokumente, Karteikarte}) PageControl1->setTabEnabled(s, false);
    if (PageControl1->currentIndex() != Beschreibung && PageControl1->currentIndex() != Detaildaten)
        PageControl1->setCurrentIndex(Beschreibung);
    abfrage(0);
    // abfrage has set the number to 0 for the empty list. Putting the head row's number back keeps
    // it in step with satz_, which still holds that row, so that it can be changed from here.
    if (liste_->rowCount() == 0) akt_objLfdNr = li_gruppe.value(akt_ebene);   // the head row stays shown
    setzStatus(QLatin1Char('I'));
}

// Goes up one level and selects the row the user came down from: its number is fetched from
// li_gruppe before akt_ebene changes, as the entry belongs to the lower level. Each call above
// level 0 lowers the level by one, which ends the loop in knotenGewaehlt().
void TFrm_SPP_Objekte_Stamm::hoeher() {
    if (akt_ebene == 0) return;
    const int zurueck = li_gruppe.value(akt_ebene);
    --akt_ebene;
    b_hochtief = true;
    EdSuche->clear();
    b_hochtief = false;
    if (akt_ebene == 0)
        for (int s : {Befunde, Dokumente, Karteikarte}) PageControl1->setTabEnabled(s, true);
    abfrage(zurueck);
    titel();
    setzStatus(QLatin1Char('I'));
}

// Prepares the fields for a new row; nothing is written until speichern(). On the documents page
// it opens the document management instead. On level 0 the user has to confirm a new main class,
// and b_ok_neu carries that answer to the save. satz_ is left untouched, since abbrechen() needs
// it to return to the old row.
void TFrm_SPP_Objekte_Stamm::neu() {
    const int seite = PageControl1->currentIndex();
    if (seite == Dokumente) {
        dokumentenVerwaltung(true);
        return;
    }
    b_ok_neu = false;
    b_kopie = false;
    kopie_ = {};
    int gruppe = akt_gruppe;
    if (seite == Beschreibung || seite == Befunde) {
        if (akt_ebene == 0) {
            if (!MessageService::confirm(seite == Beschreibung ? kNeueKlasseFrage : kHauptklasseBefundFrage)) return;
            gruppe = 0;
            b_ok_neu = true;
        } else {
            if (seite == Beschreibung) kopie_.ObjektKlasse = satz_.str(QStringLiteral("ObjektKlasse"));
            if (!satz_.str(QStringLiteral("TreeTitle")).trimmed().isEmpty() && MessageService::confirm(kKopieFrage) &&
                seite == Beschreibung) {
                // The plural texts have no field on the page, so they travel in kopie_ until
                // speichern() picks them up. That is why kopie_ is emptied at the start of each
                // new row and after saving or cancelling.
                b_kopie = true;
                kopie_.TreeTitle = satz_.str(QStringLiteral("TreeTitle"));
                kopie_.ObjektBezeichnung = satz_.str(QStringLiteral("ObjektBezeichnung"));
                kopie_.Langtext1 = satz_.str(QStringLiteral("Langtext1"));
                kopie_.ObjektBezeichnungM = satz_.str(QStringLiteral("ObjektBezeichnungM"));
                kopie_.LangtextM = satz_.str(QStringLiteral("LangtextM"));
            }
            // Works for an empty level too: satz_ then still holds the head row, whose Gruppe is
            // its own number. Below head row 12 the new row gets Gruppe 12, just as it would
            // beside an existing sub-row.
            gruppe = satz_.toInt(kFeldGruppe);
        }
    }
    akt_gruppe = gruppe;
    {
        const QSignalBlocker b1(OBJEKTKLASSE), b2(MLangtext);
        // A copy starts with the original's search name plus a hyphen, "Dach" becoming "Dach-", so
        // the two can be told apart in list and tree.
        EdSuchname->setText(b_kopie ? kopie_.TreeTitle + QLatin1Char('-') : QString());
        OBJEKTKLASSE->setEditText(akt_ebene > 0 ? kopie_.ObjektKlasse : QString());
        EdBezeichnung->setText(kopie_.ObjektBezeichnung);
        MLangtext->setPlainText(kopie_.Langtext1);
        EdBildNr->clear();
        DBLfdNr->clear();
        DBGruppe->clear();
    }
    bindung_.gelesen({});
    if (seite != Beschreibung) PageControl1->setCurrentIndex(Beschreibung);
    setzStatus(QLatin1Char('N'));
    EdSuchname->setFocus();
}

// Collects fields and context, lets stamm_ check and write them, and then shows the saved row. The
// checks are made there and not here; a refusal comes back as a message with the field concerned.
void TFrm_SPP_Objekte_Stamm::speichern() {
    KatalogEingabe e;
    e.TreeTitle = EdSuchname->text();
    e.ObjektKlasse = OBJEKTKLASSE->currentText();
    e.ObjektBezeichnung = EdBezeichnung->text();
    e.Langtext1 = core::memoText(MLangtext);
    e.ObjektBezeichnungM = kopie_.ObjektBezeichnungM;
    e.LangtextM = kopie_.LangtextM;
    KatalogKontext k;
    k.neu = v_status == QLatin1Char('N');
    k.lfdNr = akt_objLfdNr;
    k.ebene = akt_ebene;
    k.gruppe = akt_gruppe;
    k.neueHauptklasse = b_ok_neu;
    // Hands over the values as read only when satz_ really is the row being changed. After a
    // failed read it may hold another row, and comparing the input with that one would go wrong.
    if (!k.neu && satz_.toInt(kFeldLfdNr) == akt_objLfdNr) {
        k.gelesen = {core::Record::fromRow(satz_), QStringLiteral("Die Objektklasse ") + satz_.str(QStringLiteral("TreeTitle")).trimmed()};
        k.wieBeimLesen = bindung_.wieBeimLesen();
    }
    const KatalogErgebnis r = stamm_.speichern(e, k, [] { return MessageService::confirm(kKlasseFrage); });
    if (!r.ok()) {
        // the input stays in its mode to be corrected or saved again
        MessageService::error(r.message);
        if (r.field == QLatin1String("ObjektKlasse")) OBJEKTKLASSE->setFocus();
        else EdSuchname->setFocus();
        return;
    }
    akt_objLfdNr = int(r.key);
    akt_gruppe = r.gruppe;
    b_modified = b_ok_neu = b_kopie = false;
    kopie_ = {};
    // The mode is set directly at first, because setzStatus needs the number and level that hold
    // after the list has been read again.
    v_status = QLatin1Char('I');
    // a search that may hide the saved row gives way, so the row shown (and changed next) is the saved one
    if (!EdSuche->text().isEmpty()) {
        b_hochtief = true;
        EdSuche->clear();
        b_hochtief = false;
    }
    // abfrage overwrites akt_objLfdNr with whichever row it selects, so the saved number is kept
    // aside to notice when the list does not contain it.
    const int gespeichert = akt_objLfdNr;
    abfrage(gespeichert);
    if (akt_objLfdNr != gespeichert) {
        // saved on a level the list does not show: no row of it stays marked
        stelleAuf(-1);
        akt_objLfdNr = gespeichert;
        akt_gruppe = r.gruppe;
        lies(gespeichert);
    }
    setzStatus(QLatin1Char('I'));
}

// Drops the input and shows the stored row again. It also serves as the way out of a search, which
// it clears in view mode too; the list is then read again around the current row, while without a
// search reading that row is enough.
void TFrm_SPP_Objekte_Stamm::abbrechen() {
    b_modified = b_ok_neu = b_kopie = false;
    kopie_ = {};
    v_status = QLatin1Char('I');
    if (akt_objLfdNr > 0) akt_gruppe = satz_.toInt(kFeldGruppe);   // "Neu" may have moved it
    if (!EdSuche->text().isEmpty()) {
        b_hochtief = true;
        EdSuche->clear();
        b_hochtief = false;
        abfrage(akt_objLfdNr);
    } else if (akt_objLfdNr > 0) {
        lies(akt_objLfdNr);
    }
    setzStatus(QLatin1Char('I'));
}

// Deletes the current row with everything below it. The extent is counted first so that the
// question can name it, and if the count fails nothing is deleted. Declining also ends the change
// mode and drops the input, as the list is read again in either case.
void TFrm_SPP_Objekte_Stamm::loeschen() {
    if (v_status != QLatin1Char('A') || akt_objLfdNr <= 0) return;
    KatalogLoeschung l;
    try {
        l = stamm_.loeschung(akt_objLfdNr);
    } catch (const db::DbError& e) {
        MessageService::error(core::WriteResult::failed(e).message);
        return;
    }
    if (MessageService::confirmDestructive(loeschFrage030(satz_.str(QStringLiteral("TreeTitle")), akt_objLfdNr, l.unterSaetze, l.vorlagen))) {
        const core::WriteResult r = stamm_.loeschen(akt_objLfdNr);
        if (!r.ok()) MessageService::error(r.message);
    }
    b_modified = false;
    v_status = QLatin1Char('I');
    // On the top level this finds a head row again if it was not deleted. Otherwise the number is
    // not in the list and the first row is selected.
    abfrage(akt_gruppe);
    setzStatus(QLatin1Char('I'));
}

void TFrm_SPP_Objekte_Stamm::karteikarte() {
    if (katalogKarteikarte(this, dm_, akt_objLfdNr, QStringLiteral("Objektklasse: ") + satz_.str(QStringLiteral("ObjektKlasse")),
                           satz_.str(QStringLiteral("ObjektBezeichnung"))))
        PageControl1->setCurrentIndex(Beschreibung);
}

void TFrm_SPP_Objekte_Stamm::dokumentenVerwaltung(bool mitKunde) { katalogDokumentenVw(this, dm_, akt_objLfdNr, mitKunde); }

// Shows the picture named in EdBildNr. h_bildname remembers the one last tried, so reading the
// same row again neither loads the file twice nor repeats the message about a missing one. Whoever
// replaces a file under the same name has to clear it first.
void TFrm_SPP_Objekte_Stamm::zeigeBild() {
    const QString name = EdBildNr->text().trimmed();
    if (name.isEmpty()) {
        ImgBild->clear();
        h_bildname.clear();
        return;
    }
    // This path is only the key for that comparison; the loading below works with directory and
    // name.
    const QString pfad = dm_.paths.sTableDirPic + QLatin1Char('\\') + name;
    if (pfad == h_bildname) return;
    h_bildname = pfad;
    const QPixmap bild = QPixmap::fromImage(core::bildLaden(dm_, dm_.paths.sTableDirPic, name));
    if (bild.isNull()) {
        ImgBild->clear();
        // opening the window stays quiet about a missing picture
        if (!b_first) MessageService::error(playgrounds::lesefehlerText(dm_.paths.sTableDirPic, name));
        return;
    }
    ImgBild->setPixmap(bild.scaled(ImgBild->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

// Imports a picture from camera or file and enters it in the row. A new row is saved first; if
// that is refused, the mode is still N and the import stops. After a successful save the mode goes
// back to A so the user can carry on with the input.
void TFrm_SPP_Objekte_Stamm::bildNeu(bool kamera) {
    if (v_status == QLatin1Char('N')) {
        // the picture's name needs the row's number
        speichern();
        if (v_status != QLatin1Char('I') || akt_objLfdNr <= 0) return;
        setzStatus(QLatin1Char('A'));
    }
    if (akt_objLfdNr <= 0) return;
    QDir().mkpath(platform::mapPath(dm_.paths.sTableDirPic));
    // The local picture directory is optional; with an empty path nothing is created for it.
    if (!dm_.paths.sTableDirPic_Lok.trimmed().isEmpty()) QDir().mkpath(platform::mapPath(dm_.paths.sTableDirPic_Lok));
    const QString ziel = SPPObjekteStamm::bildName(akt_objLfdNr);
    // The target name depends on the row number alone, so a second import for the same row would
    // overwrite its first picture. The question comes up only if that file exists.
    if (QFileInfo::exists(QDir(platform::mapPath(dm_.paths.sTableDirPic)).filePath(ziel)) && !MessageService::confirmDestructive(kBildErsetzenFrage))
        return;
    playgrounds::BildImportAufruf a;
    a.u_impart = kamera ? QLatin1Char('K') : QLatin1Char('D');
    a.u_vart = QLatin1Char('K');
    a.u_quellpfad = dm_.paths.sTableDirPicImp;
    a.u_zielpfad = dm_.paths.sTableDirPic;
    a.u_ZielPFad2 = dm_.paths.sTableDirPic_Lok;
    a.u_TTitel = EdBezeichnung->text();
    a.u_zielname = ziel;
    a.u_quelltab = QStringLiteral("VAKO030");
    a.u_quellNr = a.u_lfdnr010 = QString::number(akt_objLfdNr);
    a.u_delete = true;
    const QString neu = core::WindowRegistry::open(this, dm_, playgrounds::bildImportCall(a)).field(QStringLiteral("name_bild_neu")).toString();
    // An empty name means no picture came back from the import, and row and display stay as they
    // are.
    if (neu.isEmpty()) return;
    // Written to the row at once and not with the next save, so a later cancel does not take the
    // picture away again.
    const core::WriteResult r = stamm_.bildEintragen(akt_objLfdNr, neu);
    if (!r.ok()) {
        MessageService::error(r.message);
        return;
    }
    b_modified = true;
    h_bildname.clear();   // a replaced file under the same name is shown anew
    EdBildNr->setText(neu);
    zeigeBild();
}

// Removes the picture file and then its name from the row. Existence is checked before the
// question, so the user is not asked about a file that is not there. If deleting fails, the row
// keeps the name and the field stays filled.
void TFrm_SPP_Objekte_Stamm::bildWeg() {
    const QString name = EdBildNr->text().trimmed();
    if (name.isEmpty() || akt_objLfdNr <= 0) return;
    if (!QFileInfo::exists(QDir(platform::mapPath(dm_.paths.sTableDirPic)).filePath(name))) {
        MessageService::error(kBildFehlt);
        return;
    }
    if (!MessageService::confirmDestructive(kBildEntfernenFrage)) return;
    core::WriteResult r = stamm_.bildDateiLoeschen(name);
    // the file is gone: the row forgets it at once rather than point at nothing until a save
    if (r.ok()) r = stamm_.bildEintragen(akt_objLfdNr, QString());
    if (!r.ok()) {
        MessageService::error(r.message);
        return;
    }
    EdBildNr->clear();
    // With the field now empty this clears the image and h_bildname, so a picture imported next
    // under the same name is loaded.
    zeigeBild();
}

// Switches between the pages and the tree. The tree is built anew each time it opens, so it shows
// the rows as stored now; if reading fails, the pages stay visible.
void TFrm_SPP_Objekte_Stamm::navi() {
    if (dxDBTreeView1->isVisible()) {
        dxDBTreeView1->hide();
        PageControl1->show();
        return;
    }
    dxDBTreeView1->clear();
    db::Rows rows;
    try {
        rows = stamm_.baum();
    } catch (const db::DbError& e) {
        MessageService::error(core::WriteResult::failed(e).message);
        return;
    }
    // Two passes, because a sub-row may come before its parent in the result: first an item for
    // each row, then the linking. The items have no owner until the second pass hands them to a
    // parent item or to the tree.
    QMap<int, QTreeWidgetItem*> knoten;
    for (const db::Row& r : rows) {
        auto* item = new QTreeWidgetItem(QStringList{r.str(QStringLiteral("TreeTitle"))});
        item->setData(0, Qt::UserRole, r.toInt(kFeldLfdNr));
        item->setData(0, Qt::UserRole + 1, r.toInt(kFeldGruppe));
        knoten.insert(r.toInt(kFeldLfdNr), item);
    }
    QHash<qint64, qint64> gruppen;
    for (const db::Row& r : rows) gruppen.insert(r.toInt(kFeldLfdNr), r.toInt(kFeldGruppe));
    // a row whose parent is gone, or that lies on a ring, shows on the top level rather than not at all
    const QHash<qint64, qint64> angezeigt = core::angezeigteEltern(gruppen);
    for (const db::Row& r : rows) {
        QTreeWidgetItem* item = knoten.value(r.toInt(kFeldLfdNr));
        // An unknown number gives a null pointer here, and the row goes to the top level. Row 15
        // with Gruppe 12 hangs below item 12 if that row was read.
        QTreeWidgetItem* eltern = knoten.value(int(angezeigt.value(r.toInt(kFeldLfdNr))));
        if (eltern) eltern->addChild(item);
        else dxDBTreeView1->addTopLevelItem(item);
    }
    dxDBTreeView1->expandAll();
    if (QTreeWidgetItem* akt = knoten.value(akt_objLfdNr)) dxDBTreeView1->setCurrentItem(akt);
    PageControl1->hide();
    dxDBTreeView1->show();
    dxDBTreeView1->raise();
}

// Brings list and fields to the row double-clicked in the tree. For row 15 with Gruppe 12 it
// returns to level 0, selects and reads 12, goes one level deeper and then marks 15. Reading 12
// first is needed because tiefer() takes number and name of the new head from the current row.
void TFrm_SPP_Objekte_Stamm::knotenGewaehlt(QTreeWidgetItem* item) {
    if (!item) return;
    const int nr = item->data(0, Qt::UserRole).toInt();
    const int gruppe = item->data(0, Qt::UserRole + 1).toInt();
    const bool kopf = nr == gruppe || !item->parent();
    // a head row is looked for on the top level, any other row below its parent
    while (akt_ebene > 0) hoeher();
    const int zeile = zeileVon(kopf ? nr : gruppe);
    // Happens when the top-level list lacks the row, for example because a search filters it out
    // or because the parent is itself a sub-row.
    if (zeile < 0) {
        if (liste_->rowCount() > 0) stelleAuf(0);
        return;   // the tree stays open
    }
    stelleAuf(zeile);
    akt_objLfdNr = liste_->row(zeile).toInt(kFeldLfdNr);
    akt_gruppe = liste_->row(zeile).toInt(kFeldGruppe);
    lies(akt_objLfdNr);
    dxDBTreeView1->hide();
    PageControl1->show();
    if (!kopf) {
        tiefer();
        // tiefer() has selected the first sub-row. The numbers are set to the wanted row even if
        // the list does not show it, so the fields follow the tree in any case.
        if (const int z = zeileVon(nr); z >= 0) stelleAuf(z);
        akt_objLfdNr = nr;
        akt_gruppe = gruppe;
        lies(nr);
    }
    setzStatus(QLatin1Char('I'));
}

// Both Esc and closing the window end up here, as QDialog turns a close into reject(), so the
// question about unsaved input is asked once for either way. Returning without the base call keeps
// the dialog open.
void TFrm_SPP_Objekte_Stamm::reject() {
    if (b_modified && !MessageService::confirmDestructive(kVerwerfenFrage)) return;
    QDialog::reject();
}

} // namespace findings
