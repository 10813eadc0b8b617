/*
 * Drives a dialog that maintains a two-level catalogue of material classes. One list holds the
 * main classes, the other the sub-classes of the selected main class, and akt_ebene decides which
 * list supplies the current class. A load fills a list through MaterialStamm, VersorgBS_Klasse()
 * copies the current row into the fields and takes the snapshot by which typed input is recognised
 * later, and SetzStatus() switches between browsing 'B', editing 'E' and inserting 'I'. Saving and
 * deleting go through MaterialStamm and then read the list again. The level has to be set before a
 * load, and the load has to come before the display.
 */
#include "findings/Material_Stamm_form.h"

#include "core/FeldBindung_form.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_Listen.h"
#include "findings/KatalogSeiten_form.h"
#include "findings/Objekt_Befund_Stamm.h"
#include "platform/MessageService.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace findings {

using platform::MessageService;

namespace {
constexpr int kListenZeilen = 15;

// The colour replaces %1 in the rule for ordinary items. Selected items need their own rule, since
// the fixed item background would otherwise cover the highlight.
QListWidget* klassenListe(const QString& name, const QString& farbe) {
    auto* l = new QListWidget;
    l->setObjectName(name);
    l->setStyleSheet(QStringLiteral("QListWidget::item { background: %1; color: black; } "
                                    "QListWidget::item:selected { background: palette(highlight); color: palette(highlighted-text); }")
                         .arg(farbe));
    return l;
}

// List row i stands for rows.at(i), so the order must not be changed afterwards. The blocker keeps
// currentRowChanged silent during the refill, which means the caller has to update the fields
// itself. *stehe receives the row to stand on: with LfdNr 4, 7, 9 and aufNr 7 it is 1, while aufNr
// 0 or an unknown number leaves it at 0.
void fuelleListe(QListWidget* l, const db::Rows& rows, int aufNr, int* stehe) {
    const QSignalBlocker b(l);
    l->clear();
    *stehe = 0;
    for (int i = 0; i < rows.size(); ++i) {
        const db::Row& r = rows.at(i);
        l->addItem(r.str(QStringLiteral("Bezeichnung")) + QStringLiteral("   [") + r.str(QStringLiteral("LfdNr")) + QLatin1Char(']'));
        if (aufNr > 0 && r.toInt(QStringLiteral("LfdNr")) == aufNr && *stehe == 0) *stehe = i;
    }
    // An empty result has no current row, so -1 is set instead of 0.
    l->setCurrentRow(rows.isEmpty() ? -1 : *stehe);
}
} // namespace

// buildUi() has to run first, because the scaling, the resize and the hidden document table all
// need the finished widgets. The data module is kept by reference and must outlive the dialog.
TFrm_Material_Stamm::TFrm_Material_Stamm(core::TDataModule01& dm, QWidget* AOwner) : QDialog(AOwner), dm_(dm), stamm_(dm) {
    setWindowTitle(QStringLiteral("Material-Stamm-Daten"));
    buildUi();
    core::TA_UnivScreen::Scale(this, 768);
    // Only the height is adapted: 1040 available pixels and a GLTBHeight of 40 give a window 1000
    // high.
    if (const QScreen* s = screen()) resize(width(), s->availableGeometry().height() - dm_.GLTBHeight);
    move(5, 0);
    dok_.DBG091->hide();
}

// The registered function builds the dialog on the stack and runs it modally, so window and state
// are gone once exec() returns. The argument list is ignored.
void TFrm_Material_Stamm::registerWindow() {
    core::WindowRegistry::add(kMaterialStammWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        TFrm_Material_Stamm f(dm, parent);
        return f.exec();
    });
}

// Builds the widgets first and connects the signals last, so that adding tabs or setting up fields
// does not run handlers that rely on pages still to be created.
void TFrm_Material_Stamm::buildUi() {
    auto* haupt = new QVBoxLayout(this);
    auto* tb = new QHBoxLayout;
    katalogKnoepfe(tb, BtnEnde, BtnHoeher, BtnTiefer, BtnNeu, BtnAendern, BtnSpeichern, BtnLoeschen, BtnCancel);
    tb->addStretch();
    haupt->addLayout(tb);

    auto* mitte = new QHBoxLayout;
    auto* links = new QVBoxLayout;
    katalogSuche(links, EdSuche, LblTitel);
    DBCtrlGrid1 = klassenListe(QStringLiteral("DBCtrlGrid1"), QStringLiteral("#F4FAFF"));   // $FFFAF4
    DBCtrlGrid2 = klassenListe(QStringLiteral("DBCtrlGrid2"), QStringLiteral("#DDFFDD"));   // $DDFFDD
    links->addWidget(DBCtrlGrid1, 1);
    links->addWidget(DBCtrlGrid2, 1);
    mitte->addLayout(links, 1);

    // The pages have to be added in the order of the enum Seite, because its values 0 to 3 are
    // compared with currentIndex() and passed to setCurrentIndex().
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Beschreibung
    auto* sB = new QWidget;
    auto* gB = new QGridLayout(sB);
    LblArt = core::label(QStringLiteral("Material-Klasse"), QStringLiteral("LblArt"));
    StatusK = core::label(QStringLiteral("INFO"), QStringLiteral("StatusK"));
    EdObjektKlasse = bindung_.zeile(core::edit(QStringLiteral("EdObjektKlasse")), QStringLiteral("Bezeichnung"), QStringLiteral("Bezeichnung"));
    lblanzverwendung = core::label(QString(), QStringLiteral("lblanzverwendung"));
    EdKurzText = bindung_.zeile(core::edit(QStringLiteral("EdKurzText")), QStringLiteral("Kurztext"), QStringLiteral("Kurztext"));
    MLangtext = bindung_.memo(new QPlainTextEdit, QStringLiteral("Langtext"), QStringLiteral("Langtext"));
    MLangtext->setObjectName(QStringLiteral("MLangtext"));
    // The number is display only and has no binding. Saving takes the key from the current row,
    // not from this field.
    DBLfdNr = core::edit(QStringLiteral("DBLfdNr"));
    DBLfdNr->setReadOnly(true);
    gB->addWidget(LblArt, 0, 0, 1, 2);
    gB->addWidget(StatusK, 0, 2);
    core::addFeld(gB, 1, 0, QStringLiteral("Bezeichnung"), EdObjektKlasse);
    gB->addWidget(lblanzverwendung, 1, 2);
    core::addFeld(gB, 2, 0, QStringLiteral("Bezeichnung"), EdKurzText, 2);
    core::addFeld(gB, 3, 0, QStringLiteral("Langtext"), MLangtext, 2);
    core::addFeld(gB, 4, 0, QStringLiteral("LfdNr"), DBLfdNr);
    gB->setRowStretch(5, 1);
    // a long usage text wraps instead of squeezing the name field
    lblanzverwendung->setWordWrap(true);
    gB->setColumnStretch(1, 1);
    PageControl1->addTab(sB, QStringLiteral("Beschreibung"));
    dok_ = katalogDokumentSeite();
    PageControl1->addTab(dok_.seite, QStringLiteral("Dokumente"));
    // This page stays empty: selecting it runs karteikarte(), which turns back to the description
    // page when it is done.
    PageControl1->addTab(new QWidget, QStringLiteral("Karteikarte"));
    // The dialog is the parent and deletes the model. Its query is set when the usage page is
    // opened, not here.
    verwendung_ = new core::GridModel(dm_.db(), this);
    verwendung_->setColumns({{QStringLiteral("Ident"), QStringLiteral("Objekt-Id"), 18},
                             {QStringLiteral("platz"), QStringLiteral("Platz"), 30},
                             {QStringLiteral("objekt"), QStringLiteral("Objekt"), 60}});
    verw_ = katalogVerwendungSeite(verwendung_);
    PageControl1->addTab(verw_.seite, QStringLiteral("Verwendung"));
    mitte->addWidget(PageControl1, 2);
    haupt->addLayout(mitte, 1);

    connect(BtnEnde, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnTiefer, &QPushButton::clicked, this, [this] { tiefer(); });
    connect(BtnHoeher, &QPushButton::clicked, this, [this] { hoeher(); });
    connect(BtnNeu, &QPushButton::clicked, this, [this] { neu(); });
    // Editing starts on the description page only, since the editable fields are there.
    connect(BtnAendern, &QPushButton::clicked, this, [this] {
        if (PageControl1->currentIndex() == Beschreibung) SetzStatus(QLatin1Char('E'));
    });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { speichern(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { abbrechen(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    // Changes count only after activation and while the field has the focus, so a clear() made by
    // the program while the focus is elsewhere loads nothing.
    connect(EdSuche, &QLineEdit::textChanged, this, [this] {
        if (b_first || !EdSuche->hasFocus()) return;
        // Cancel is enabled even while browsing, because abbrechen() also empties the search.
        BtnCancel->setEnabled(true);
        // the search looks through the list shown: below a main class, its sub-classes
        if (akt_ebene == 1) ladeUnterklassen(0);
        else ladeHauptklassen(0);
        VersorgBS_Klasse();
    });
    // The order of the tests matters: activation and the wrong level are ruled out before
    // klasseWechseln() can ask its question. Without the level test, the hidden main list could
    // overwrite the fields of a sub-class.
    connect(DBCtrlGrid1, &QListWidget::currentRowChanged, this, [this] {
        if (b_first || akt_ebene != 0 || (!laden_ && !klasseWechseln(DBCtrlGrid1))) return;
        VersorgBS_Klasse();
    });
    // A click on the row that is already current sends no currentRowChanged, so the click has to
    // ask klasseWechseln() itself. That way it ends an input mode in this case too.
    connect(DBCtrlGrid1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        // a refused row change has put the list back: the click is over
        if (DBCtrlGrid1->row(it) != DBCtrlGrid1->currentRow() || !klasseWechseln(DBCtrlGrid1)) return;
        PageControl1->setCurrentIndex(Beschreibung);
        VersorgBS_Klasse();
        SetzStatus(QLatin1Char('B'));
    });
    // Mirror of the handler for the main list; it counts on level 1 only.
    connect(DBCtrlGrid2, &QListWidget::currentRowChanged, this, [this] {
        if (b_first || akt_ebene != 1 || (!laden_ && !klasseWechseln(DBCtrlGrid2))) return;
        VersorgBS_Klasse();
    });
    // The open tab stays as it is here, whereas a click in the main list goes to the description
    // page.
    connect(DBCtrlGrid2, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        if (DBCtrlGrid2->row(it) != DBCtrlGrid2->currentRow() || !klasseWechseln(DBCtrlGrid2)) return;
        VersorgBS_Klasse();
        SetzStatus(QLatin1Char('B'));
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int s) { seiteGewechselt(s); });
    // textEdited reports typing only. The setText() calls of VersorgBS_Klasse() therefore do not
    // mark the name as modified.
    connect(EdObjektKlasse, &QLineEdit::textEdited, this, [this] { b_modified_33 = true; });
    connect(dok_.CBGesamt, &QCheckBox::toggled, this, [this] { zeigeDokumente(); });
    connect(dok_.BtnDokVw, &QPushButton::clicked, this, [this] {
        dokumentenVerwaltung();
        zeigeDokumente();
    });
    // The table row is used as an index into dokumente_, so table and list must keep the same
    // order. A row outside the list opens nothing.
    connect(dok_.DBG091, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < dokumente_.size()) katalogDokumentOeffnen(dm_, dokumente_.at(row).str(QStringLiteral("DateiName")));
    });
    connect(verw_.BtnExport, &QPushButton::clicked, this, [this] { exportieren(); });
}

// A show event can come more than once, for instance when the window is shown again after hiding.
// The flag lets the initial load run the first time only, so level, search and selection are kept
// later.
void TFrm_Material_Stamm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (!aktiviert_) {
        aktiviert_ = true;
        aktivieren();
    }
}

// Sets the start state: level 0, no search, main list visible. b_first silences the search and
// list handlers meanwhile, so the first class is displayed once, by the direct call after the
// load. SetzStatus() comes last because the button states depend on the level.
void TFrm_Material_Stamm::aktivieren() {
    b_first = true;
    v_status = QLatin1Char('B');
    verw_.PHinweis->hide();
    LblArt->setText(QStringLiteral("Material-Klasse"));
    lblanzverwendung->clear();
    LblTitel->setText(QStringLiteral("(1) Material-Klassen"));
    akt_ebene = 0;
    BtnHoeher->setEnabled(false);
    EdSuche->clear();
    PageControl1->setCurrentIndex(Beschreibung);
    DBCtrlGrid1->show();
    DBCtrlGrid2->hide();
    ladeHauptklassen(0);
    b_first = false;
    if (!haupt_.isEmpty()) VersorgBS_Klasse();
    SetzStatus(QLatin1Char('B'));
}

// Reads the main classes that match the search and stands on aufNr, or on the first row if that
// number is absent or 0. The text fields are not touched, so callers follow with
// VersorgBS_Klasse() where the class is to be shown. Row pointers taken from haupt_ before this
// call must not be used after it.
void TFrm_Material_Stamm::ladeHauptklassen(int aufNr) {
    haupt_ = stamm_.hauptklassen(EdSuche->text().trimmed());
    int stehe = 0;
    laden_ = true;
    fuelleListe(DBCtrlGrid1, haupt_, aufNr, &stehe);
    laden_ = false;
    const db::Row* h = aktHaupt();
    akt_matLfdNr = h ? h->toInt(QStringLiteral("LfdNr")) : 0;
    akt_matgruppe = h ? h->toInt(QStringLiteral("Gruppe")) : 0;
}

// The parent is the current row of the main list, which keeps its selection while hidden. Without
// a main class no query runs and the list becomes empty.
void TFrm_Material_Stamm::ladeUnterklassen(int aufNr) {
    const db::Row* h = aktHaupt();
    unter_ = h ? stamm_.unterklassen(h->toInt(QStringLiteral("LfdNr")), EdSuche->text().trimmed()) : db::Rows{};
    int stehe = 0;
    laden_ = true;
    fuelleListe(DBCtrlGrid2, unter_, aufNr, &stehe);
    laden_ = false;
    const db::Row* u = aktUnter();
    akt_matLfdNr = u ? u->toInt(QStringLiteral("LfdNr")) : 0;
    akt_matgruppe = u ? u->toInt(QStringLiteral("Gruppe")) : 0;
}

// Brings the fields, the current numbers and the usage texts in line with the current class.
// gezeigtNr_ remembers which class the fields belong to, so that klasseWechseln() can return the
// list to it. Without a class everything is emptied and the numbers become 0.
void TFrm_Material_Stamm::VersorgBS_Klasse() {
    const db::Row* k = aktKlasse();
    katalogSperren(EdObjektKlasse, true);
    gezeigtNr_ = k ? k->toInt(QStringLiteral("LfdNr")) : 0;
    if (!k) {
        akt_matLfdNr = akt_matgruppe = akt_klfdnr = 0;
        for (QLineEdit* e : {EdObjektKlasse, EdKurzText, DBLfdNr}) e->clear();
        MLangtext->clear();
        lblanzverwendung->clear();
        verw_.lblanzverwendung2->clear();
        gezeigt_ = eingaben();
        bindung_.gelesen({});
        return;
    }
    const bool haupt = akt_ebene == 0;
    akt_matLfdNr = akt_klfdnr = k->toInt(QStringLiteral("LfdNr"));
    akt_matgruppe = k->toInt(QStringLiteral("Gruppe"));
    EdObjektKlasse->setText(k->str(QStringLiteral("Bezeichnung")));
    EdKurzText->setText(k->str(QStringLiteral("Kurztext")));
    MLangtext->setPlainText(k->str(QStringLiteral("Langtext")));
    DBLfdNr->setText(k->str(QStringLiteral("LfdNr")));
    // The snapshot must follow the setters and is read back from the widgets. Text that a widget
    // stores in a slightly different form, such as line breaks in the memo, then does not look
    // like typed input.
    gezeigt_ = eingaben();
    bindung_.gelesen({core::Record::fromRow(*k), QStringLiteral("Die Klasse ") + k->str(QStringLiteral("Bezeichnung"))});
    verw_.LblIdNr->setText(QStringLiteral("IdNr [") + QString::number(akt_klfdnr) + QLatin1Char(']'));
    verw_.LblVerwKopf->setText(QStringLiteral("  Verwendung für: ") + k->str(QStringLiteral("Bezeichnung")));
    // nothing links objects to materials, so the count is 0
    const QString zeile = verwendungsZeile(haupt, haupt ? k->toInt(QStringLiteral("AnzGruppe")) : 0, 0);
    lblanzverwendung->setText(zeile);
    verw_.lblanzverwendung2->setText(zeile);
}

// Mode 'B' locks the three text fields, 'E' and 'I' open them. 'I' also empties them and takes the
// empty state as the snapshot, so leaving a new class without typing raises no question.
void TFrm_Material_Stamm::SetzStatus(QChar status) {
    v_status = status;
    const bool info = status == QLatin1Char('B');
    katalogStatus(StatusK, status, akt_ebene, BtnHoeher, BtnTiefer, BtnNeu, BtnAendern, BtnSpeichern, BtnLoeschen, BtnCancel, EdSuche);
    for (QWidget* w : {static_cast<QWidget*>(EdObjektKlasse), static_cast<QWidget*>(EdKurzText), static_cast<QWidget*>(MLangtext)})
        katalogSperren(w, info);
    if (status == QLatin1Char('I')) {
        for (QLineEdit* e : {EdObjektKlasse, EdKurzText}) e->clear();
        MLangtext->clear();
        lblanzverwendung->clear();
        gezeigt_ = eingaben();
        bindung_.gelesen({});
    }
}

// Both sides of the comparison in eingabeOffen() come from here, so the order of the three texts
// is the same in each snapshot.
QStringList TFrm_Material_Stamm::eingaben() const { return {EdObjektKlasse->text(), EdKurzText->text(), core::memoText(MLangtext)}; }

// The flag makes any typing in the name count, even if it was undone: "Holz" changed to "Holzx"
// and back equals the snapshot but is still open input. Short and long text count only while they
// differ from the snapshot.
bool TFrm_Material_Stamm::eingabeOffen() const { return v_status != QLatin1Char('B') && (b_modified_33 || eingaben() != gezeigt_); }

// Another class replaces the one being typed into only when the user gives the input up; otherwise the list
// goes back to the class the input belongs to.
bool TFrm_Material_Stamm::klasseWechseln(QListWidget* liste) {
    if (v_status == QLatin1Char('B')) return true;
    // An input mode in which nothing was typed ends without a question.
    if (eingabeOffen() && !MessageService::confirmDestructive(kVerwerfenFrage)) {
        katalogZeileZurueck(this, liste, liste == DBCtrlGrid1 ? &haupt_ : &unter_, gezeigtNr_);
        return false;
    }
    // On a row change the list already stands on the new row, so abbrechen() fills the fields from
    // the new class. The status is set once more because abbrechen() does so only on the
    // description page.
    abbrechen();
    SetzStatus(QLatin1Char('B'));
    return true;
}

// Each page reads its data when it is opened, so it follows the class that is current then. The
// hint and the document table are hidden first, so nothing from an earlier visit shows through.
void TFrm_Material_Stamm::seiteGewechselt(int seite) {
    verw_.PHinweis->hide();
    dok_.DBG091->hide();
    switch (seite) {
    case Dokumente: zeigeDokumente(); break;
    case Karteikarte: karteikarte(); break;
    case Verwendung: verwendung_->setQuery(stamm_.verwendungAbfrage()); break;
    default: break;
    }
}

// Clearing must not reload a list here, as both callers go on to load the list of their new level.
// In tiefer() a reload of the main classes would jump to the first row and show the sub-classes of
// the wrong main class.
void TFrm_Material_Stamm::sucheAufgeben() {
    // a search belongs to the level it was typed on
    const QSignalBlocker still(EdSuche);
    EdSuche->clear();
}

// The level changes before the load because aktKlasse() picks its list by it. The main list is
// only hidden: its current row remains the parent for loading, adding and saving sub-classes.
void TFrm_Material_Stamm::tiefer() {
    sucheAufgeben();
    const db::Row* h = aktHaupt();
    const QString name = h ? h->str(QStringLiteral("Bezeichnung")) : QString();
    akt_ebene = 1;
    LblTitel->setText(QStringLiteral("zu ") + name);
    LblArt->setText(QStringLiteral("Unterklasse zu ") + name);
    DBCtrlGrid1->hide();
    DBCtrlGrid2->show();
    BtnHoeher->setEnabled(true);
    BtnTiefer->setEnabled(false);
    PageControl1->setCurrentIndex(Beschreibung);
    ladeUnterklassen(0);
    VersorgBS_Klasse();
}

void TFrm_Material_Stamm::hoeher() {
    const db::Row* h = aktHaupt();
    // The number is copied out before ladeHauptklassen() replaces the rows, and it takes the user
    // back to the main class he came from.
    const int zurueck = h ? h->toInt(QStringLiteral("LfdNr")) : 0;
    sucheAufgeben();
    akt_ebene = 0;
    LblTitel->setText(QStringLiteral("Material-Klasse"));
    LblArt->setText(QStringLiteral("Material-Klasse"));
    DBCtrlGrid2->hide();
    DBCtrlGrid1->show();
    BtnHoeher->setEnabled(false);
    BtnTiefer->setEnabled(true);
    PageControl1->setCurrentIndex(Beschreibung);
    ladeHauptklassen(zurueck);   // read again: its sub-class count may have changed below
    VersorgBS_Klasse();
}

// What is new depends on the open page: documents go to their administration, the description
// starts a new class on the current level. A main class is confirmed first, a sub-class is not,
// and the remaining pages do nothing.
void TFrm_Material_Stamm::neu() {
    switch (PageControl1->currentIndex()) {
    case Dokumente:
        dokumentenVerwaltung();
        zeigeDokumente();
        return;
    case Beschreibung:
        if (akt_ebene == 0) {
            if (!MessageService::confirm(kNeueMaterialFrage)) return;
            b_ok_neu = true;
            akt_matgruppe = 0;
        } else if (!aktHaupt()) {
            return;   // a sub-class needs its main class
        }
        SetzStatus(QLatin1Char('I'));
        EdObjektKlasse->setFocus();
        return;
    default: return;
    }
}

// Writes the fields as a new class or as a change of the current one, then reads the list again
// and stands on the saved key. The rows behind h and k are used up before that reload.
void TFrm_Material_Stamm::speichern() {
    if (PageControl1->currentIndex() != Beschreibung) return;
    const QDateTime jetzt = QDateTime::currentDateTime();
    const db::Row* h = aktHaupt();
    const db::Row* k = aktKlasse();
    core::WriteResult r;
    if (v_status == QLatin1Char('I')) {
        // The first argument is the parent: on level 1 below main class 12 it is 12, for a new
        // main class it is 0.
        r = stamm_.neueKlasse(akt_ebene == 1 && h ? h->toInt(QStringLiteral("LfdNr")) : 0, EdObjektKlasse->text(), EdKurzText->text(),
                              core::memoText(MLangtext), jetzt);
    } else if (v_status == QLatin1Char('E') && k) {
        r = stamm_.klasseAendern(k->toInt(QStringLiteral("LfdNr")), EdObjektKlasse->text(), EdKurzText->text(), core::memoText(MLangtext),
                                 jetzt, {core::Record::fromRow(*k), QStringLiteral("Die Klasse ") + k->str(QStringLiteral("Bezeichnung"))},
                                 bindung_.wieBeimLesen());
    } else {
        return;
    }
    // Leaving before the reload keeps the typed texts, since the refill at the end would overwrite
    // them with stored ones.
    if (!r.ok()) {
        MessageService::error(r.message);   // the input stays in its mode
        if (r.isRefused()) EdObjektKlasse->setFocus();
        return;
    }
    b_ok_neu = b_modified_33 = false;
    const auto lade = [this, &r] {
        if (akt_ebene == 1) ladeUnterklassen(int(r.key));
        else ladeHauptklassen(int(r.key));
    };
    lade();
    // Example: with the search "holz", a class renamed to "Stahl" is missing after the first load.
    // The list then stands on another class or on none, so the key differs and a second load runs
    // without the search.
    if (const db::Row* s = aktKlasse(); (!s || s->toInt(QStringLiteral("LfdNr")) != int(r.key)) && !EdSuche->text().isEmpty()) {
        // the search would hide the class just saved: it gives way, so the window shows what was saved
        EdSuche->clear();
        lade();
    }
    SetzStatus(QLatin1Char('B'));
    // The fields are filled from the row just read, so they show the texts as stored.
    VersorgBS_Klasse();
}

// Drops the input flags, empties the search and refills the fields from the current row. On pages
// other than the description the fields are only made read-only and v_status is left to the
// caller.
void TFrm_Material_Stamm::abbrechen() {
    b_ok_neu = b_modified_33 = false;
    if (!EdSuche->text().isEmpty()) EdSuche->clear();
    // the fields show the stored class again: a following "Ändern" must not start from empty texts
    VersorgBS_Klasse();
    if (PageControl1->currentIndex() == Beschreibung) SetzStatus(QLatin1Char('B'));
    else
        for (QWidget* w : {static_cast<QWidget*>(EdObjektKlasse), static_cast<QWidget*>(EdKurzText), static_cast<QWidget*>(MLangtext)})
            core::nurLesen(w, true);
}

// Deletes only from edit mode on the description page. loeschung() prepares the question and the
// data for the deletion, and loeschen() receives that same object, so what is carried out is what
// was asked about.
void TFrm_Material_Stamm::loeschen() {
    const db::Row* k = aktKlasse();
    if (PageControl1->currentIndex() != Beschreibung || v_status != QLatin1Char('E') || !k) return;
    const bool haupt = akt_ebene == 0;
    // the question names the class that goes, whatever the name field holds
    const KlassenLoeschung l = stamm_.loeschung(k->toInt(QStringLiteral("LfdNr")), haupt, k->str(QStringLiteral("Bezeichnung")));
    if (!l.lesefehler.isEmpty()) MessageService::error(l.lesefehler);
    if (!MessageService::confirmDestructive(l.frage)) {
        abbrechen();
        return;
    }
    const core::WriteResult r = stamm_.loeschen(l, haupt);
    if (r.ok()) {
        b_modified_33 = false;
    } else {
        MessageService::error(kLoeschKlasseFehler);
        MessageService::warning(kLoeschAbbruch);
    }
    // The list is read again after a failure too, so it shows what the table holds.
    if (haupt) ladeHauptklassen(0);
    else ladeUnterklassen(0);
    for (QLineEdit* e : {EdObjektKlasse, EdKurzText}) e->clear();
    MLangtext->clear();
    // Taken after the clearing, so the emptied fields do not count as typed input.
    gezeigt_ = eingaben();
}

// The result is kept in dokumente_ because a double click looks up the file name there by row.
// Without a class the table is filled from an empty list.
void TFrm_Material_Stamm::zeigeDokumente() {
    const db::Row* k = aktKlasse();
    dokumente_ = k ? stamm_.dokumente(k->toInt(QStringLiteral("LfdNr")), k->toInt(QStringLiteral("Gruppe")), dok_.CBGesamt->isChecked()) : db::Rows{};
    zeigeKatalogDokumente(dok_, dokumente_);
}

void TFrm_Material_Stamm::karteikarte() {
    katalogKarteikarte(this, dm_, akt_matLfdNr, QStringLiteral("Objektklasse: ") + EdObjektKlasse->text(), LblArt->text(),
                       core::kZuordnungMaterial);
    // The page has no content of its own. This switch calls seiteGewechselt() once more, which
    // loads nothing for the description.
    PageControl1->setCurrentIndex(Beschreibung);
}

// Works on the number of the current class, which is 0 when there is none. The callers read the
// document list again afterwards, as it may have changed.
void TFrm_Material_Stamm::dokumentenVerwaltung() { katalogDokumentenVw(this, dm_, akt_matLfdNr, false, core::kZuordnungMaterial); }

void TFrm_Material_Stamm::exportieren() {
    katalogExport(verw_, [this](QString* pfad) { return stamm_.exportVerwendung(EdObjektKlasse->text(), pfad); });
}

// Closing and Escape both reach done() through reject(), so one check covers them. Returning
// without the base call leaves the dialog open with its input.
void TFrm_Material_Stamm::done(int r) {
    if (eingabeOffen() && !MessageService::confirmDestructive(kVerwerfenFrage)) return;
    QDialog::done(r);
}

const db::Row* TFrm_Material_Stamm::aktHaupt() const { return katalogZeile(DBCtrlGrid1, haupt_); }

const db::Row* TFrm_Material_Stamm::aktUnter() const { return katalogZeile(DBCtrlGrid2, unter_); }

// The pointer is null when the list has no current row and holds only until the next load of that
// list.
const db::Row* TFrm_Material_Stamm::aktKlasse() const { return akt_ebene == 0 ? aktHaupt() : aktUnter(); }

} // namespace findings
