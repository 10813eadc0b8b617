/*
 * Runs the catalogue window: main classes or the sub-classes of one of them on the left, pages for
 * class, findings, recommendations, documents and usage on the right, and an import view that
 * takes their place. Rows read through stamm_ are kept in lists such as haupt_ and befunde_, whose
 * indexes match the rows of the widgets. Input goes through schreiber_ to the database, and the
 * lists are then read again. Three things steer the methods: akt_ebene (0 main, 1 sub-class),
 * v_status ('B' showing, 'I' new, 'E' changing) and the modified flags. Leaving a row with typed
 * input asks first.
 */
#include "findings/Objekt_Befund_Stamm_form.h"

#include "core/FeldBindung_form.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "findings/KatalogSeiten_form.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace findings {

using platform::MessageService;

namespace {
// What a bound field hands its save: the text as read while the field shows what it showed then.
QString gebunden(const core::FeldBindung& felder, const char* spalte) {
    core::Record r;
    felder.werte(r);
    return r.str(QLatin1String(spalte));
}

QTableWidget* tabelle(const QString& name, const QStringList& titel) {
    auto* t = new QTableWidget;
    t->setObjectName(name);
    t->setColumnCount(int(titel.size()));
    t->setHorizontalHeaderLabels(titel);
    // Whole single rows and no cell editing: the current row serves as index into the list of rows
    // read, and changes go through the fields above the table.
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->verticalHeader()->hide();
    return t;
}

// Fills a table with the rows as the columns show them and stands on the first row.
// The row numbered `lfdNr` stays current when it is listed again, else the first.
void fuelle(QTableWidget* t, const db::Rows& rows, const QList<core::GridColumn>& spalten, int lfdNr = 0) {
    // Filling would otherwise raise currentCellChanged, whose handler can ask whether to discard
    // input or cancel it in the middle of a reload. Because the signals are held back, the caller
    // has to refresh the detail fields itself afterwards.
    const QSignalBlocker b(t);
    t->setRowCount(int(rows.size()));
    // An empty list gets -1, no current row. With rows 11, 12, 15 and a wanted number 12 the table
    // stands on index 1; if 12 is gone it stands on index 0.
    int aktuell = rows.isEmpty() ? -1 : 0;
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < spalten.size(); ++c)
            t->setItem(r, c, new QTableWidgetItem(core::gridText(rows.at(r).value(spalten.at(c).field), spalten.at(c))));
        if (lfdNr > 0 && rows.at(r).toInt(QStringLiteral("LfdNr")) == lfdNr) aktuell = r;
    }
    t->setCurrentCell(aktuell, 0);
}

// No row gives 0, which fuelle takes as "no particular row wanted".
int lfdNrVon(const db::Row* r) { return r ? r->toInt(QStringLiteral("LfdNr")) : 0; }

const QList<core::GridColumn>& empfehlungSpalten() {
    static const QList<core::GridColumn> s = {{QStringLiteral("Langtext"), QStringLiteral("Empfehlung"), 90},
                                              {QStringLiteral("ErstDat"), QStringLiteral("erstellt"), 10, core::GridFormat::Date},
                                              {QStringLiteral("AendDat"), QStringLiteral("geändert"), 10, core::GridFormat::Date},
                                              {QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 5, core::GridFormat::Integer}};
    return s;
}

QStringList titel(const QList<core::GridColumn>& s) {
    QStringList t;
    for (const core::GridColumn& c : s) t << c.title;
    return t;
}

// The pointer leads into the list passed in and is good only until that list is read again.
// Callers that reload afterwards must copy the number or text they still need. No current row, or
// one beyond the list, gives null.
const db::Row* zeile(const QTableWidget* t, const db::Rows& rows) {
    const int i = t->currentRow();
    return i >= 0 && i < rows.size() ? &rows.at(i) : nullptr;
}

// A class tree of the import view: main classes as roots, each other row below the root added last.
void baueBaum(QTreeWidget* baum, const db::Rows& rows, bool mitZuordnung) {
    baum->clear();
    QTreeWidgetItem* wurzel = nullptr;
    for (const db::Row& r : rows) {
        QStringList texte{r.str(QStringLiteral("Klasse")), r.str(QStringLiteral("Gruppe")), r.str(QStringLiteral("LfdNr"))};
        if (mitZuordnung) texte << zuordnungsText(r);
        auto* item = new QTreeWidgetItem(texte);
        item->setForeground(0, QColor(0x00, 0x00, 0x80));
        // A main class is a row whose Gruppe equals its LfdNr. Rows 5/5, 5/8, 9/9 give the root 5
        // with child 8 and then the root 9. A first row that is no main class becomes a root as
        // well, since there is nothing yet to hang it under.
        if (r.toInt(QStringLiteral("Gruppe")) == r.toInt(QStringLiteral("LfdNr")) || !wurzel) {
            baum->addTopLevelItem(item);
            wurzel = item;
        } else {
            wurzel->addChild(item);
        }
    }
    baum->expandAll();
}
} // namespace

TFrm_Objekt_Befund_Stamm::TFrm_Objekt_Befund_Stamm(core::TDataModule01& dm, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), stamm_(dm), schreiber_(dm), import_(dm) {
    setWindowTitle(QStringLiteral("Objekt-Stamm-Daten"));
    // The order matters: buildUi creates the dialog's layout, to which buildImport appends its
    // panel, and the access checks below use widgets made by both.
    buildUi();
    buildImport();
    core::TA_UnivScreen::Scale(this, 768);
    CBDBNr->setEnabled(dm_.GlZugriff == 99);
    ImgBefundImport->setEnabled(dm_.GlZugriff == 99);
}

void TFrm_Objekt_Befund_Stamm::registerWindow() {
    core::WindowRegistry::add(kObjektBefundStammWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        // The window lives on the stack for one modal run, so exec must return before it goes; the
        // arguments of the call are not used.
        TFrm_Objekt_Befund_Stamm f(dm, parent);
        return f.exec();
    });
}

void TFrm_Objekt_Befund_Stamm::buildUi() {
    auto* haupt = new QVBoxLayout(this);
    PToolbar = new QWidget;
    auto* tb = new QHBoxLayout(PToolbar);
    katalogKnoepfe(tb, BtnEnde, BtnHoeher, BtnTiefer, BtnNeu, BtnAendern, BtnSpeichern, BtnLoeschen, BtnCancel);
    tb->addStretch();
    haupt->addWidget(PToolbar);

    PRechts = new QWidget;   // class list and pages; the import view takes their place
    auto* mitte = new QHBoxLayout(PRechts);
    mitte->setContentsMargins(0, 0, 0, 0);
    PLinks = new QWidget;
    auto* links = new QVBoxLayout(PLinks);
    katalogSuche(links, EdSuche, LblTitel);
    DBCtrlGrid1 = new QListWidget;
    DBCtrlGrid1->setObjectName(QStringLiteral("DBCtrlGrid1"));
    DBCtrlGrid2 = new QListWidget;
    DBCtrlGrid2->setObjectName(QStringLiteral("DBCtrlGrid2"));
    links->addWidget(DBCtrlGrid1, 1);
    links->addWidget(DBCtrlGrid2, 1);
    mitte->addWidget(PLinks, 1);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    // Beschreibung
    auto* sB = new QWidget;
    auto* gB = new QGridLayout(sB);
    LblArt = core::label(QStringLiteral("Objekt-Klasse"), QStringLiteral("LblArt"));
    StatusK = core::label(QStringLiteral("INFO"), QStringLiteral("StatusK"));
    DBLfdNr_K = core::edit(QStringLiteral("DBLfdNr_K"));
    DBLfdNr_K->setToolTip(QStringLiteral("Id des Objektes innerhalb der Kategorie"));
    DbLfdNr_HK = core::edit(QStringLiteral("DbLfdNr_HK"));
    // The binding ties the field to a column and hands the field back. The column name given here
    // is the one speichern asks for through gebunden, so a change has to be made in both places.
    EdKlasse = klasseFelder_.zeile(core::edit(QStringLiteral("EdKlasse")), QStringLiteral("Klasse"), QStringLiteral("Bezeichnung"));
    CBStatLi = core::box(QStringLiteral("CBStatLi"), QStringLiteral(" Klasse in Objektübersicht ausgeben"));
    LblStatistik = core::label(QString(), QStringLiteral("LblStatistik"));
    lblanzverwendung = core::label(QString(), QStringLiteral("lblanzverwendung"));
    for (QLineEdit* e : {DBLfdNr_K, DbLfdNr_HK}) e->setReadOnly(true);
    gB->addWidget(LblArt, 0, 0, 1, 2);
    gB->addWidget(StatusK, 0, 2);
    core::addFeld(gB, 1, 0, QStringLiteral("Klasse"), DBLfdNr_K);
    core::addFeld(gB, 2, 0, QStringLiteral("Hauptklasse"), DbLfdNr_HK);
    core::addFeld(gB, 3, 0, QStringLiteral("Bezeichnung"), EdKlasse, 2);
    gB->addWidget(CBStatLi, 4, 1);
    gB->addWidget(LblStatistik, 4, 2);
    gB->addWidget(lblanzverwendung, 5, 1, 1, 2);
    gB->setRowStretch(6, 1);
    // The pages are told apart by their index throughout the window, in seiteGewechselt, bereich,
    // neu and speichern among others. A tab added or moved here shifts those indexes and needs the
    // page constants changed with it.
    PageControl1->addTab(sB, QStringLiteral("Beschreibung"));
    // Befund/e
    auto* sF = new QWidget;
    auto* vF = new QVBoxLayout(sF);
    auto* gF = new QGridLayout;
    LblOK = core::label(QString(), QStringLiteral("LblOK"));
    LblUKCap = core::label(QStringLiteral("Unter-Klasse:"));
    LblUK = core::label(QString(), QStringLiteral("LblUK"));
    StatusB = core::label(QStringLiteral("INFO"), QStringLiteral("StatusB"));
    EdBefundNr = core::edit(QStringLiteral("EdBefundNr"));
    EdBefundNr->setReadOnly(true);
    LblPruefer = core::label(QStringLiteral("Selektion für Prüfer:"), QStringLiteral("LblPruefer"));
    CBPruefer = new QComboBox;
    CBPruefer->setObjectName(QStringLiteral("CBPruefer"));
    EdWebId = core::edit(QStringLiteral("EdWebId"));
    // Digits or nothing: the text is handed to the findings query as the inspector filter, and
    // empty text shows the findings unfiltered.
    EdWebId->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), EdWebId));
    EdKurztext = befundFelder_.zeile(core::edit(QStringLiteral("EdKurztext")), QStringLiteral("Kurztext"), QStringLiteral("Befund"));
    MLangtext = befundFelder_.memo(new QPlainTextEdit, QStringLiteral("Langtext"), QStringLiteral("Langtext"));
    MLangtext->setObjectName(QStringLiteral("MLangtext"));
    MLangtext->setMaximumHeight(80);
    LblBenutzer = core::label(QString(), QStringLiteral("LblBenutzer"));
    ImgBefundImport = core::knopf(QStringLiteral("ImgBefundImport"), QStringLiteral("Import"), QStringLiteral("Befund aus Standard-Vorrat übernehmen"));
    gF->addWidget(core::label(QStringLiteral("Objekt-Klasse:")), 0, 0);
    gF->addWidget(LblOK, 0, 1);
    gF->addWidget(LblUKCap, 1, 0);
    gF->addWidget(LblUK, 1, 1);
    gF->addWidget(StatusB, 0, 2);
    gF->addWidget(EdBefundNr, 1, 2);
    gF->addWidget(LblPruefer, 2, 0);
    gF->addWidget(CBPruefer, 2, 1);
    gF->addWidget(EdWebId, 2, 2);
    core::addFeld(gF, 3, 0, QStringLiteral("Befund"), EdKurztext, 2);
    core::addFeld(gF, 4, 0, QStringLiteral("Langtext"), MLangtext, 2);
    core::addFeld(gF, 5, 0, QStringLiteral("Benutzer"), LblBenutzer);
    gF->addWidget(ImgBefundImport, 5, 2);
    vF->addLayout(gF);
    LblOben = core::label(QString(), QStringLiteral("LblOben"));
    vF->addWidget(LblOben);
    wwDBG_BefundeAkt = tabelle(QStringLiteral("wwDBG_BefundeAkt"), titel(ObjektBefundStamm::befundSpalten()));
    vF->addWidget(wwDBG_BefundeAkt, 1);
    PUnten = new QWidget;
    auto* vU = new QVBoxLayout(PUnten);
    vU->setContentsMargins(0, 0, 0, 0);
    LblUnten = core::label(QStringLiteral("Allgemeine Befunde der Hauptklasse"));
    wwDBG_BefundeHK = tabelle(QStringLiteral("wwDBG_BefundeHK"), titel(ObjektBefundStamm::befundSpalten()));
    vU->addWidget(LblUnten);
    vU->addWidget(wwDBG_BefundeHK);
    vF->addWidget(PUnten, 1);
    for (QTableWidget* t : {wwDBG_BefundeAkt, wwDBG_BefundeHK}) {
        t->setDragEnabled(true);
        t->setAcceptDrops(true);
        t->viewport()->setAcceptDrops(true);
        t->setDragDropMode(QAbstractItemView::DragDrop);
        // Drag events of an item view arrive at its viewport. Filtering them there lets
        // eventFilter decide before the table would insert a dropped row itself.
        t->viewport()->installEventFilter(this);
    }
    PageControl1->addTab(sF, QStringLiteral("Befund/e"));
    // Empfehlung
    TabEmpfehlung = new QWidget;
    auto* vE = new QVBoxLayout(TabEmpfehlung);
    LblEOK = core::label(QString(), QStringLiteral("LblEOK"));
    LblEUK = core::label(QString(), QStringLiteral("LblEUK"));
    LblEBefund = core::label(QString(), QStringLiteral("LblEBefund"));
    StatusE = core::label(QStringLiteral("INFO"), QStringLiteral("StatusE"));
    MEmpfehlung = empfehlungFelder_.memo(new QPlainTextEdit, QStringLiteral("Langtext"), QStringLiteral("Empfehlung"));
    MEmpfehlung->setObjectName(QStringLiteral("MEmpfehlung"));
    MEmpfehlung->setMaximumHeight(100);
    wwDBG_Empfehlung = tabelle(QStringLiteral("wwDBG_Empfehlung"), titel(empfehlungSpalten()));
    for (QWidget* w : {static_cast<QWidget*>(LblEOK), static_cast<QWidget*>(LblEUK), static_cast<QWidget*>(LblEBefund),
                       static_cast<QWidget*>(StatusE)})
        vE->addWidget(w);
    vE->addWidget(core::label(QStringLiteral("Empfehlung")));
    vE->addWidget(MEmpfehlung);
    vE->addWidget(wwDBG_Empfehlung, 1);
    PageControl1->addTab(TabEmpfehlung, QStringLiteral("Empfehlung"));
    const KatalogDokumentSeite d = katalogDokumentSeite();
    BtnDokVw = d.BtnDokVw;
    CBGesamt = d.CBGesamt;
    DBG091 = d.DBG091;
    LblKeineDok = d.LblKeineDok;
    PageControl1->addTab(d.seite, QStringLiteral("Dokumente"));
    PageControl1->addTab(new QWidget, QStringLiteral("Karteikarte"));
    verwendung_ = new core::GridModel(dm_.db(), this);
    verwendung_->setColumns(ObjektBefundStamm::verwendungsSpalten());
    // The page hands a row number back to objektOeffnen, which looks it up in the same model, so
    // the table and verwendung_ must stay in step.
    const KatalogVerwendungSeite v = katalogVerwendungSeite(verwendung_, [this](int row) { objektOeffnen(row); });
    LblVerwKopf = v.LblVerwKopf;
    LblIdNr = v.LblIdNr;
    lblanzverwendung2 = v.lblanzverwendung2;
    PHinweis = v.PHinweis;
    BtnExport = v.BtnExport;
    wwDBGVerwendung = v.wwDBGVerwendung;
    PageControl1->addTab(v.seite, QStringLiteral("Verwendung"));
    mitte->addWidget(PageControl1, 2);
    haupt->addWidget(PRechts, 1);

    connect(BtnEnde, &QPushButton::clicked, this, &QDialog::close);
    connect(BtnTiefer, &QPushButton::clicked, this, [this] { tiefer(); });
    connect(BtnHoeher, &QPushButton::clicked, this, [this] { hoeher(); });
    connect(BtnNeu, &QPushButton::clicked, this, [this] { neu(); });
    connect(BtnAendern, &QPushButton::clicked, this, [this] { aendern(); });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { speichern(); });
    connect(BtnCancel, &QPushButton::clicked, this, [this] { abbrechen(true); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    connect(EdSuche, &QLineEdit::textChanged, this, [this] {
        // Reacts to typing alone. Text cleared by the program while the field has no focus starts
        // no reload, and b_first holds the handler back while aktivieren fills the window.
        if (b_first || !EdSuche->hasFocus()) return;
        // Cancel is opened although nothing is being edited, because abbrechen is also the way to
        // drop a search.
        BtnCancel->setEnabled(true);
        // the search looks through the list shown: below a main class, its sub-classes
        if (akt_ebene == 1) ladeUnterklassen(0);
        else ladeHauptklassen(0);
        zeigeKlasse();
    });
    connect(DBCtrlGrid1, &QListWidget::currentRowChanged, this, [this] {
        // klasseWechseln has to come before the numbers are set: when the user keeps the input, it
        // needs klasseNr_ to still name the old class in order to put the list back on it.
        if (b_first || !klasseWechseln(DBCtrlGrid1)) return;
        if (const db::Row* h = aktHaupt()) {
            hauptNr_ = h->toInt(QStringLiteral("Gruppe"));
            klasseNr_ = h->toInt(QStringLiteral("LfdNr"));
            akt_objLfdNr = klasseNr_;
            akt_gruppe = hauptNr_;
        }
        if (akt_ebene == 0) zeigeKlasse();
    });
    connect(DBCtrlGrid1, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        // a refused row change has put the list back: the click is over
        if (DBCtrlGrid1->row(it) != DBCtrlGrid1->currentRow() || !klasseWechseln(DBCtrlGrid1)) return;
        // A click on a main class leads back to its description, even when it was the current row
        // already and no row change was announced.
        PageControl1->setCurrentIndex(Beschreibung);
        zeigeKlasse();
        setzStatus(KlasseB, QLatin1Char('B'));
    });
    connect(DBCtrlGrid2, &QListWidget::currentRowChanged, this, [this] {
        if (b_first || !klasseWechseln(DBCtrlGrid2)) return;
        if (const db::Row* u = aktUnter()) {
            akt_objLfdNr = klasseNr_ = u->toInt(QStringLiteral("LfdNr"));
            akt_gruppe = u->toInt(QStringLiteral("Gruppe"));
        }
        zeigeKlasse();
    });
    connect(DBCtrlGrid2, &QListWidget::itemClicked, this, [this](QListWidgetItem* it) {
        if (DBCtrlGrid2->row(it) != DBCtrlGrid2->currentRow() || !klasseWechseln(DBCtrlGrid2)) return;
        // A click on a sub-class keeps the page open, unlike one on a main class. The row change
        // has refreshed the description and, if open, the findings through zeigeKlasse, but not
        // the usage list, so that is read here.
        if (PageControl1->currentIndex() == Verwendung) zeigeVerwendung();
        setzStatus(BefundB, QLatin1Char('B'));
    });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int s) { seiteGewechselt(s); });
    connect(CBPruefer, &QComboBox::textActivated, this, [this](const QString& t) {
        EdWebId->setText(webIdAusEintrag(t, EdWebId->text()));
        if (PageControl1->currentIndex() == Befunde && klasseNr_ > 0) zeigeBefunde();
    });
    // The third argument of the signal is the previous row, which zeileWechseln needs to go back
    // when the user wants to keep the input.
    connect(wwDBG_BefundeAkt, &QTableWidget::currentCellChanged, this, [this](int, int, int vorher) {
        if (zeileWechseln(wwDBG_BefundeAkt, vorher)) befundGewaehlt();
    });
    // A click on the row that is current already raises no change, so the fields are filled from
    // here. While a finding is being typed, befundGewaehlt leaves them alone.
    connect(wwDBG_BefundeAkt, &QTableWidget::cellClicked, this, [this] { befundGewaehlt(); });
    connect(wwDBG_Empfehlung, &QTableWidget::currentCellChanged, this, [this](int, int, int vorher) {
        if (!zeileWechseln(wwDBG_Empfehlung, vorher)) return;
        // zeigeEmpfehlungen puts the focus into this memo, and a text change with focus counts as
        // typing. Without the blocker, walking through the list would set b_modified_34_e.
        const QSignalBlocker still(MEmpfehlung);
        if (const db::Row* e = aktEmpfehlung()) MEmpfehlung->setPlainText(e->str(QStringLiteral("Langtext")));
    });
    connect(EdKlasse, &QLineEdit::textEdited, this, [this] { b_modified_33 = true; });
    connect(EdKurztext, &QLineEdit::textEdited, this, [this] { b_modified_34_b = true; });
    // QPlainTextEdit has no signal for user edits alone, as QLineEdit has with textEdited. The
    // focus stands in for it, so code that sets the text must block the signals or do so before
    // giving the memo the focus.
    connect(MLangtext, &QPlainTextEdit::textChanged, this, [this] {
        if (MLangtext->hasFocus()) b_modified_34_b = true;
    });
    connect(MEmpfehlung, &QPlainTextEdit::textChanged, this, [this] {
        if (MEmpfehlung->hasFocus()) b_modified_34_e = true;
    });
    connect(CBGesamt, &QCheckBox::toggled, this, [this] { zeigeDokumente(); });
    connect(BtnDokVw, &QPushButton::clicked, this, [this] {
        dokumentenVerwaltung(false);
        zeigeDokumente();
    });
    connect(DBG091, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        if (row >= 0 && row < dokumente_.size()) katalogDokumentOeffnen(dm_, dokumente_.at(row).str(QStringLiteral("DateiName")));
    });
    connect(BtnExport, &QPushButton::clicked, this, [this] { exportieren(); });
    connect(ImgBefundImport, &QPushButton::clicked, this, [this] { importOeffnen(); });
}

void TFrm_Objekt_Befund_Stamm::buildImport() {
    PImport = new QWidget(this);
    PImport->setObjectName(QStringLiteral("PImport"));
    auto* v = new QVBoxLayout(PImport);
    auto* kopf = new QHBoxLayout;
    BtnCloseBefundImport = core::knopf(QStringLiteral("BtnCloseBefundImport"), QStringLiteral("X"));
    PZiel = core::label(QString(), QStringLiteral("PZiel"));
    ImgUebernahme = core::knopf(QStringLiteral("ImgUebernahme"), QStringLiteral("<<"));
    PQuelle = core::label(QString(), QStringLiteral("PQuelle"));
    kopf->addWidget(BtnCloseBefundImport);
    kopf->addWidget(PZiel, 1);
    kopf->addWidget(ImgUebernahme);
    kopf->addWidget(PQuelle, 1);
    v->addLayout(kopf);
    auto* quelle = new QHBoxLayout;
    CBDBNr = new QComboBox;
    CBDBNr->setObjectName(QStringLiteral("CBDBNr"));
    CBDBNr->setToolTip(QStringLiteral("DB-Nummer zur Übernahme"));
    CBPrueferImp = new QComboBox;
    CBPrueferImp->setObjectName(QStringLiteral("CBPrueferImp"));
    EdWebIdImp = core::edit(QStringLiteral("EdWebIdImp"));
    EdWebIdImp->setReadOnly(true);
    quelle->addStretch();
    quelle->addWidget(core::label(QStringLiteral("Quell-DB")));
    quelle->addWidget(CBDBNr);
    quelle->addWidget(core::label(QStringLiteral("Quell-WebId")));
    quelle->addWidget(EdWebIdImp);
    quelle->addWidget(CBPrueferImp);
    v->addLayout(quelle);
    auto* baeume = new QHBoxLayout;
    TMS_AktKlasse = new QTreeWidget;
    TMS_AktKlasse->setObjectName(QStringLiteral("TMS_AktKlasse"));
    TMS_AktKlasse->setHeaderLabels({QStringLiteral("Z-Klasse"), QStringLiteral("KGr"), QStringLiteral("KId"), QStringLiteral("Imp")});
    TMS_ExtKlasse = new QTreeWidget;
    TMS_ExtKlasse->setObjectName(QStringLiteral("TMS_ExtKlasse"));
    TMS_ExtKlasse->setHeaderLabels({QStringLiteral("Klasse"), QStringLiteral("KGr"), QStringLiteral("KId")});
    for (QTreeWidget* t : {TMS_AktKlasse, TMS_ExtKlasse}) t->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    baeume->addWidget(TMS_AktKlasse);
    baeume->addWidget(TMS_ExtKlasse);
    v->addLayout(baeume, 1);
    PImport->hide();
    // The panel shares the dialog's vertical layout with PRechts. At most one of the two is
    // visible in the import's change of views, so each gets the whole space.
    static_cast<QVBoxLayout*>(layout())->addWidget(PImport, 1);

    connect(BtnCloseBefundImport, &QPushButton::clicked, this, [this] { importSchliessen(); });
    // A database choice merely lists its inspectors; the classes of the database are read once an
    // inspector entry is chosen.
    connect(CBDBNr, &QComboBox::textActivated, this, [this](const QString& nr) {
        CBPrueferImp->clear();
        CBPrueferImp->addItems(import_.quellPruefer(nr));
    });
    connect(CBPrueferImp, &QComboBox::textActivated, this, [this](const QString& t) {
        const int a = t.indexOf(QLatin1Char('/'));
        // From "Name    [4/12]" the part after the slash is "12]", and without its last character
        // the web id 12. The blank entry has no slash and clears the web id.
        EdWebIdImp->setText(a < 0 ? QString() : t.mid(a + 1).chopped(1));
        // Override cursors are stacked in Qt, so every path has to restore this one exactly once.
        // The return in the error branch keeps the restore below from running a second time.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        try {
            baueBaum(TMS_ExtKlasse, import_.quellKlassen(CBDBNr->currentText()), false);
        } catch (const db::DbError& e) {
            core::zeigeLesefehler(e, QStringLiteral("Die Klassen der Fremd-Datenbank können nicht gelesen werden!"));
            TMS_ExtKlasse->clear();
            QApplication::restoreOverrideCursor();
            MessageService::error(kFremdKlassenFehler);
            return;
        }
        QApplication::restoreOverrideCursor();
    });
    connect(TMS_AktKlasse, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { eigeneKlasseGewaehlt(i); });
    connect(TMS_ExtKlasse, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) { quellKlasseGewaehlt(i); });
    connect(ImgUebernahme, &QPushButton::clicked, this, [this] { uebernehmen(); });
}

void TFrm_Objekt_Befund_Stamm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // A show event comes again whenever the window is shown anew; the flag limits the first load
    // to the first one, so that later ones do not reset the level, the search and the row chosen.
    if (!aktiviert_) {
        aktiviert_ = true;
        aktivieren();
    }
}

void TFrm_Objekt_Befund_Stamm::aktivieren() {
    // While b_first is set, the search field and the two class lists ignore their signals. It is
    // dropped before zeigeKlasse, when the lists, the level and the numbers fit together.
    b_first = true;
    PHinweis->hide();
    PImport->hide();
    PageControl1->setTabVisible(Empfehlung, false);
    CBPruefer->clear();
    LblPruefer->hide();
    CBPruefer->hide();
    LblArt->setText(QStringLiteral("Objekt-Klasse"));
    CBDBNr->clear();
    // Until the import view is opened the combo box holds the own tenant number alone;
    // importOeffnen replaces it with the database list.
    CBDBNr->addItem(dm_.GlMandant);
    const QStringList pruefer = stamm_.pruefer();
    if (!pruefer.isEmpty()) {
        CBPruefer->addItems(pruefer);
        LblPruefer->show();
        CBPruefer->show();
    }
    LblTitel->setText(QStringLiteral("(1) Objekt-Klassen"));
    akt_ebene = 0;
    akt_objLfdNr = akt_gruppe = 0;
    EdSuche->clear();
    PageControl1->setCurrentIndex(Beschreibung);
    DBCtrlGrid1->show();
    DBCtrlGrid2->hide();
    CBStatLi->setChecked(true);
    ladeHauptklassen(0);
    b_first = false;
    if (!haupt_.isEmpty()) zeigeKlasse();
    setzStatus(KlasseB, QLatin1Char('B'));
}

// The search text filters the query, so a wanted class may be missing from the result; the list
// then stands on its first row, as it does for aufNr 0. List rows and haupt_ share their index,
// which aktHaupt relies on, and must be filled together.
void TFrm_Objekt_Befund_Stamm::ladeHauptklassen(int aufNr) {
    haupt_ = stamm_.hauptklassen(EdSuche->text().trimmed());
    const QSignalBlocker b(DBCtrlGrid1);
    DBCtrlGrid1->clear();
    int stehe = 0;
    for (int i = 0; i < haupt_.size(); ++i) {
        const db::Row& r = haupt_.at(i);
        // the panel: name, the sub-class count in small type, the number
        DBCtrlGrid1->addItem(r.str(QStringLiteral("Klasse")) + QStringLiteral("\n   ") + unterklassenText(r.toInt(QStringLiteral("AnzGruppe"))) +
                             QStringLiteral("   [") + r.str(QStringLiteral("LfdNr")) + QLatin1Char(']'));
        if (aufNr > 0 && r.toInt(QStringLiteral("LfdNr")) == aufNr && stehe == 0) stehe = i;
    }
    // With no class left the four numbers go to 0, so that a later delete or reload does not work
    // on a class that is no longer listed.
    if (haupt_.isEmpty()) {
        DBLfdNr_K->setText(QStringLiteral("0"));
        DbLfdNr_HK->setText(QStringLiteral("0"));
        klasseNr_ = hauptNr_ = akt_objLfdNr = akt_gruppe = 0;
        return;
    }
    DBCtrlGrid1->setCurrentRow(stehe);
    // The blocked list announces no row change, so the numbers its handler would set are set here.
    const db::Row& r = haupt_.at(stehe);
    hauptNr_ = akt_gruppe = r.toInt(QStringLiteral("Gruppe"));
    klasseNr_ = akt_objLfdNr = r.toInt(QStringLiteral("LfdNr"));
}

// Reads the group of hauptNr_, which must be set before the call. The pages for findings and
// recommendations follow at once if one of them is open.
void TFrm_Objekt_Befund_Stamm::ladeUnterklassen(int aufNr) {
    unter_ = stamm_.unterklassen(hauptNr_, EdSuche->text().trimmed());
    const QSignalBlocker b(DBCtrlGrid2);
    DBCtrlGrid2->clear();
    int stehe = 0;
    for (int i = 0; i < unter_.size(); ++i) {
        DBCtrlGrid2->addItem(unter_.at(i).str(QStringLiteral("Klasse")) + QStringLiteral("   [") + unter_.at(i).str(QStringLiteral("LfdNr")) +
                             QLatin1Char(']'));
        if (aufNr > 0 && unter_.at(i).toInt(QStringLiteral("LfdNr")) == aufNr && stehe == 0) stehe = i;
    }
    DBCtrlGrid2->setCurrentRow(unter_.isEmpty() ? -1 : stehe);
    if (unter_.isEmpty()) {
        // hauptNr_ is kept although the list is empty: neu needs it to create the first sub-class,
        // zeigeBefunde to show the general findings, and hoeher to return to the right main class.
        klasseNr_ = akt_objLfdNr = akt_gruppe = 0;
    } else {
        const db::Row& r = unter_.at(stehe);
        klasseNr_ = akt_objLfdNr = r.toInt(QStringLiteral("LfdNr"));
        hauptNr_ = akt_gruppe = r.toInt(QStringLiteral("Gruppe"));
    }
    if (PageControl1->currentIndex() == Befunde) zeigeBefunde();
    if (PageControl1->currentIndex() == Empfehlung) zeigeEmpfehlungen();
}

void TFrm_Objekt_Befund_Stamm::zeigeKlasse() {
    const bool haupt = akt_ebene == 0;
    const db::Row* r = haupt ? aktHaupt() : aktUnter();
    katalogSperren(EdKlasse, true);
    DBLfdNr_K->setText(QString::number(klasseNr_));
    DbLfdNr_HK->setText(QString::number(hauptNr_));
    if (!r) {
        EdKlasse->clear();
        // Drops the read copy of the class shown before, so that the binding no longer compares
        // with a row that is not on screen.
        klasseFelder_.gelesen({});
        lblanzverwendung->clear();
        lblanzverwendung2->clear();
        return;
    }
    const QString name = r->str(QStringLiteral("Klasse"));
    EdKlasse->setText(name);
    // The binding gets the row as it was read. On a save it can then tell a field the user changed
    // from one that still shows the stored text.
    klasseFelder_.gelesen({core::Record::fromRow(*r), {}});
    const db::Row* h = aktHaupt();
    LblOK->setText(haupt ? name : (h ? h->str(QStringLiteral("Klasse")) : QString()));
    LblUK->setText(haupt ? QString() : name);
    // akt_klfdnr is the number the usage is counted by: the Gruppe for a main class, the own LfdNr
    // for a sub-class. Main class 5 is therefore counted with 5 and its sub-class 8 with 8. gruppe
    // matters for a main class only and stays 1 otherwise.
    int gruppe = 1;
    if (haupt) {
        akt_objLfdNr = klasseNr_ = r->toInt(QStringLiteral("LfdNr"));
        akt_klfdnr = r->toInt(QStringLiteral("Gruppe"));
        gruppe = r->toInt(QStringLiteral("AnzGruppe"));
    } else {
        akt_objLfdNr = akt_klfdnr = klasseNr_ = r->toInt(QStringLiteral("LfdNr"));
        akt_gruppe = r->toInt(QStringLiteral("Gruppe"));
    }
    CBStatLi->setChecked(statLiAngehakt(r->value(QStringLiteral("StatLi"))));
    LblStatistik->setText(r->str(QStringLiteral("Statistik")));
    LblIdNr->setText(QStringLiteral("IdNr [") + QString::number(akt_klfdnr) + QLatin1Char(']'));
    LblVerwKopf->setText(QStringLiteral("  Verwendung für: ") + name);
    QString fehler;
    const int n = stamm_.verwendung(akt_klfdnr, haupt, &fehler);
    if (!fehler.isEmpty()) MessageService::error(fehler);
    // A negative count is shown as 0, after the error text has been reported.
    const QString zeile = verwendungsZeile(haupt, gruppe, std::max(n, 0));
    lblanzverwendung->setText(zeile);
    lblanzverwendung2->setText(zeile);
    if (PageControl1->currentIndex() == Befunde) zeigeBefunde();
}

void TFrm_Objekt_Befund_Stamm::zeigeBefunde() {
    const int bisher = lfdNrVon(aktBefund());   // the finding shown (or being typed) stays current
    // The recommendations page is hidden first and comes back only when the list has a finding,
    // because a recommendation cannot exist without one.
    PageControl1->setTabVisible(Empfehlung, false);
    const bool unter = akt_ebene == 1;
    LblUKCap->setVisible(unter);
    LblUK->setVisible(unter);
    // Without a class there is nothing to show on the main level. On the sub-class level the
    // method goes on even with an empty list, since the main class's general findings still belong
    // in the lower table.
    if (klasseNr_ <= 0 && !unter) return;
    if (unter) {
        LblOben->setText(QStringLiteral("Spezielle Befunde der aktuellen Unter-Klasse"));
        // For main class 5 with sub-class 8, the upper table holds the findings of 8 and the lower
        // one those of 5. On the main level the findings of 5 stand in the upper table and the
        // lower one is hidden.
        befunde_ = klasseNr_ > 0 ? stamm_.befunde(klasseNr_, EdWebId->text()) : db::Rows{};
        befundeHK_ = stamm_.befunde(hauptNr_, EdWebId->text());
        fuelle(wwDBG_BefundeHK, befundeHK_, ObjektBefundStamm::befundSpalten());
        PUnten->show();
    } else {
        LblOben->setText(QStringLiteral("Allgemeine Befunde der Hauptklasse"));
        befunde_ = stamm_.befunde(akt_gruppe, EdWebId->text());
        PUnten->hide();
    }
    fuelle(wwDBG_BefundeAkt, befunde_, ObjektBefundStamm::befundSpalten(), bisher);
    PageControl1->setTabVisible(Empfehlung, !befunde_.isEmpty());
    // fuelle works with blocked signals, so the detail fields have to be brought in line with the
    // current row by this call.
    befundGewaehlt();
}

void TFrm_Objekt_Befund_Stamm::befundGewaehlt() {
    // A finding being typed must survive a reload of the list, so the fields are left as they are
    // outside 'B'. Whoever wants them refreshed after a save or cancel has to set the status
    // first.
    if (bereich() == BefundB && v_status != QLatin1Char('B')) return;
    const db::Row* b = aktBefund();
    EdBefundNr->setText(b ? b->str(QStringLiteral("LfdNr")) : QString());
    const QSignalBlocker s1(EdKurztext), s2(MLangtext);
    EdKurztext->setText(b ? b->str(QStringLiteral("Kurztext")) : QString());
    MLangtext->setPlainText(b ? b->str(QStringLiteral("Langtext")) : QString());
    befundFelder_.gelesen(b ? core::GelesenerSatz{core::Record::fromRow(*b), {}} : core::GelesenerSatz{});
    LblBenutzer->setText(b ? b->str(QStringLiteral("name")) : QString());
}

void TFrm_Objekt_Befund_Stamm::zeigeEmpfehlungen() {
    const db::Row* h = aktHaupt();
    LblEOK->setText(h ? h->str(QStringLiteral("Klasse")) : QString());
    LblEUK->setText(akt_ebene == 1 && aktUnter() ? aktUnter()->str(QStringLiteral("Klasse")) : QString());
    const db::Row* b = aktBefund();
    LblEBefund->setText(QStringLiteral("Befund: ") + (b ? b->str(QStringLiteral("Kurztext")) : QString()));
    // Taken before empfehlungen_ is replaced: afterwards the current table row would be looked up
    // in the new list and could name another recommendation.
    const int bisher = lfdNrVon(aktEmpfehlung());
    empfehlungen_ = b ? stamm_.empfehlungen(b->toInt(QStringLiteral("LfdNr"))) : db::Rows{};
    fuelle(wwDBG_Empfehlung, empfehlungen_, empfehlungSpalten(), bisher);
    MEmpfehlung->setFocus();
    // a recommendation being typed stays as typed
    if (b_modified_34_e) return;
    const QSignalBlocker s(MEmpfehlung);
    const db::Row* e = aktEmpfehlung();
    MEmpfehlung->setPlainText(e ? e->str(QStringLiteral("Langtext")) : QString());
    empfehlungFelder_.gelesen(e ? core::GelesenerSatz{core::Record::fromRow(*e), {}} : core::GelesenerSatz{});
    if (v_status == QLatin1Char('B')) core::nurLesen(MEmpfehlung, true);
}

void TFrm_Objekt_Befund_Stamm::zeigeDokumente() {
    dokumente_ = stamm_.dokumente(akt_objLfdNr, akt_gruppe, CBGesamt->isChecked());
    zeigeKatalogDokumente({nullptr, BtnDokVw, CBGesamt, DBG091, LblKeineDok}, dokumente_);
}

void TFrm_Objekt_Befund_Stamm::zeigeVerwendung() {
    QString fehler;
    // A query that is turned down and one that throws end in the same message. After an exception
    // the model is emptied, so that no rows of the class shown before stand under the new heading.
    try {
        if (!verwendung_->setQuery(stamm_.verwendungAbfrage(akt_ebene == 1 ? klasseNr_ : akt_klfdnr, akt_ebene == 0), &fehler))
            MessageService::error(kLeseVerwendungFehler);
    } catch (const db::DbError&) {
        verwendung_->clear();
        MessageService::error(kLeseVerwendungFehler);
    }
}

void TFrm_Objekt_Befund_Stamm::seiteGewechselt(int seite) {
    PHinweis->hide();
    DBG091->hide();
    // Pages read their data when they are opened. The description needs no case, because
    // zeigeKlasse keeps it filled with every change of class.
    switch (seite) {
    case Befunde: zeigeBefunde(); break;
    case Empfehlung: zeigeEmpfehlungen(); break;
    case Dokumente: zeigeDokumente(); break;
    case Karteikarte: karteikarte(); break;
    case Verwendung: zeigeVerwendung(); break;
    default: break;
    }
}

// Documents, record card and usage have no editing state of their own and count as part of the
// class.
TFrm_Objekt_Befund_Stamm::Bereich TFrm_Objekt_Befund_Stamm::bereich() const {
    switch (PageControl1->currentIndex()) {
    case Befunde: return BefundB;
    case Empfehlung: return EmpfehlungB;
    default: return KlasseB;
    }
}

// There is one v_status for the whole window; the area merely picks the label that shows it. In
// 'B' the text fields are locked, in 'I' and 'E' those of all three areas are opened together. A
// new entry starts with the overview box ticked.
void TFrm_Objekt_Befund_Stamm::setzStatus(Bereich b, QChar status) {
    v_status = status;
    const bool info = status == QLatin1Char('B');
    QLabel* feld = b == KlasseB ? StatusK : b == BefundB ? StatusB : StatusE;
    katalogStatus(feld, status, akt_ebene, BtnHoeher, BtnTiefer, BtnNeu, BtnAendern, BtnSpeichern, BtnLoeschen, BtnCancel, EdSuche);
    for (QWidget* w : {static_cast<QWidget*>(EdKurztext), static_cast<QWidget*>(MLangtext)}) core::nurLesen(w, info);
    for (QWidget* w : {static_cast<QWidget*>(EdKlasse), static_cast<QWidget*>(MEmpfehlung)}) katalogSperren(w, info);
    if (status == QLatin1Char('I')) CBStatLi->setChecked(true);
}

// The search field is cleared silently, because its handler would load a list while the level is
// just changing. The callers load the list they need afterwards.
void TFrm_Objekt_Befund_Stamm::sucheAufgeben() {
    // a search belongs to the level it was typed on
    const QSignalBlocker still(EdSuche);
    EdSuche->clear();
}

void TFrm_Objekt_Befund_Stamm::tiefer() {
    sucheAufgeben();
    const db::Row* h = aktHaupt();
    // With no main class there is no group to read. Both the list and unter_ are emptied, so that
    // aktUnter finds no row of a main class visited earlier.
    if (!h) {
        DBCtrlGrid2->clear();
        unter_.clear();
    }
    akt_ebene = 1;
    const QString name = h ? h->str(QStringLiteral("Klasse")) : QString();
    LblTitel->setText(name);
    LblArt->setText(QStringLiteral("Unterklasse zu ") + name);
    DBCtrlGrid1->hide();
    DBCtrlGrid2->show();
    PageControl1->setCurrentIndex(Beschreibung);
    if (h) {
        // Set before ladeUnterklassen, which reads the group of this number. The level is already
        // 1 here, so that zeigeKlasse then takes the sub-class row.
        hauptNr_ = h->toInt(QStringLiteral("LfdNr"));
        ladeUnterklassen(0);
    }
    zeigeKlasse();
    setzStatus(KlasseB, QLatin1Char('B'));
}

void TFrm_Objekt_Befund_Stamm::hoeher() {
    akt_ebene = 0;
    // Must come before the load: a text typed for sub-classes would filter the main classes, could
    // hide the one being returned to, and the list would stand on its first row.
    sucheAufgeben();
    const int auf = hauptNr_;
    ladeHauptklassen(auf);   // the panel's sub-class count afresh
    LblTitel->setText(QStringLiteral("Objekt-Klasse"));
    LblArt->setText(QStringLiteral("Objekt-Klasse"));
    DBCtrlGrid2->hide();
    DBCtrlGrid1->show();
    PageControl1->setCurrentIndex(Beschreibung);
    zeigeKlasse();
    setzStatus(KlasseB, QLatin1Char('B'));
}

void TFrm_Objekt_Befund_Stamm::neu() {
    switch (PageControl1->currentIndex()) {
    case Dokumente: dokumentenVerwaltung(true); return;
    case Befunde:
        setzStatus(BefundB, QLatin1Char('I'));
        LblBenutzer->clear();
        // The fields are emptied before one gets the focus, because a memo changed while it has
        // the focus counts as typed input and would lead to the discard question on leaving.
        EdKurztext->clear();
        MLangtext->clear();
        EdKurztext->setFocus();
        return;
    case Empfehlung:
        MEmpfehlung->clear();
        setzStatus(EmpfehlungB, QLatin1Char('I'));
        MEmpfehlung->setFocus();
        return;
    case Beschreibung:
        if (akt_ebene == 0) {
            if (!MessageService::confirm(kNeueKlasseFrage)) return;
            akt_gruppe = 0;
        } else {
            if (hauptNr_ <= 0) return;   // a sub-class needs its main class
            // klasseNr_ stays on the class shown so far, so that a cancelled entry returns to it;
            // speichern takes the parent of a new sub-class from hauptNr_.
            akt_gruppe = hauptNr_;
        }
        EdKlasse->clear();
        lblanzverwendung->clear();
        setzStatus(KlasseB, QLatin1Char('I'));
        EdKlasse->setFocus();
        return;
    default: return;
    }
}

void TFrm_Objekt_Befund_Stamm::aendern() {
    const int s = PageControl1->currentIndex();
    // These pages have no fields to change; switching the status there would unlock the fields of
    // the class without the user seeing them.
    if (s == Dokumente || s == Karteikarte || s == Verwendung) return;
    setzStatus(bereich(), QLatin1Char('E'));
}

namespace {
// The row of a list as the window shows it: the read copy of its save, named as a refusal names it.
core::GelesenerSatz wieGezeigt(const db::Row* r, const QString& name) {
    // An empty read copy makes the writer store every field without comparing, so a row the window
    // knows should be passed along whenever there is one.
    if (!r) return {};
    return {core::Record::fromRow(*r), name};
}
// A stored name Rutsche gives "Rutsche" with the quotes, which the callers put behind words such
// as "Die Objektklasse", so that a refusal names the row. A missing row gives an empty text.
QString inAnfuehrung(const db::Row* r, const char* feld) {
    return r ? QLatin1Char('"') + r->str(QString::fromLatin1(feld)).trimmed() + QLatin1Char('"') : QString();
}
} // namespace

// The page decides what is saved, v_status whether it is new. A new row takes the text straight
// from the fields; a change goes through gebunden and carries the row as read, so that the writer
// can refuse a field that was changed elsewhere meanwhile.
void TFrm_Objekt_Befund_Stamm::speichern() {
    const QDateTime jetzt = QDateTime::currentDateTime();
    const bool neu = v_status == QLatin1Char('I');
    core::WriteResult r;
    switch (PageControl1->currentIndex()) {
    case Beschreibung: {
        const db::Row* k = akt_ebene == 0 ? aktHaupt() : aktUnter();
        // A new class takes its parent from the level: with main class 5 open on the sub-class
        // level it is created below 5, on the main level with 0 as a main class of its own.
        r = neu ? schreiber_.neueKlasse(akt_ebene == 1 ? hauptNr_ : 0, EdKlasse->text(), CBStatLi->isChecked(), jetzt)
                : schreiber_.klasseAendern(klasseNr_, gebunden(klasseFelder_, "Klasse"), CBStatLi->isChecked(), jetzt,
                                           wieGezeigt(k, QStringLiteral("Die Objektklasse ") + inAnfuehrung(k, "Klasse")));
        break;
    }
    case Befunde: {
        const db::Row* b = aktBefund();
        if (!neu && !b) return;
        // On the sub-class level a new finding belongs to the sub-class, on the main level to the
        // group, where it counts as a general finding. These are the same numbers zeigeBefunde
        // reads by, so the finding appears in the upper table.
        r = neu ? schreiber_.neuerBefund(akt_ebene == 1 ? klasseNr_ : akt_gruppe, EdKurztext->text(), core::memoText(MLangtext), jetzt)
                : schreiber_.befundAendern(b->toInt(QStringLiteral("LfdNr")), gebunden(befundFelder_, "Kurztext"),
                                           gebunden(befundFelder_, "Langtext"), jetzt,
                                           wieGezeigt(b, QStringLiteral("Der Befund ") + inAnfuehrung(b, "Kurztext")));
        break;
    }
    case Empfehlung: {
        const db::Row* b = aktBefund();
        if (!b) return;
        const db::Row* e = aktEmpfehlung();
        // without a recommendation in the list a save adds one, also after "Ändern"
        r = neu || !e ? schreiber_.neueEmpfehlung(b->toInt(QStringLiteral("LfdNr")), klasseNr_, core::memoText(MEmpfehlung), jetzt)
                      : schreiber_.empfehlungAendern(e->toInt(QStringLiteral("LfdNr")), gebunden(empfehlungFelder_, "Langtext"), jetzt,
                                                     wieGezeigt(e, QStringLiteral("Die Empfehlung zum Befund ") + inAnfuehrung(b, "Kurztext")));
        break;
    }
    default: return;
    }
    // The status and the modified flags stay untouched after a refusal or failure, so the input
    // remains in the fields and can be saved again or cancelled.
    if (!r.ok()) {
        if (r.isRefused()) MessageService::error(r.message);
        else MessageService::error(r.message);
        return;
    }
    // Flags and status have to change before the reload below. zeigeEmpfehlungen keeps the typed
    // text while b_modified_34_e is set, and befundGewaehlt skips the fields while the status is
    // not 'B'.
    const Bereich b = bereich();
    if (b == KlasseB) b_modified_33 = false;
    if (b == BefundB) b_modified_34_b = false;
    if (b == EmpfehlungB) b_modified_34_e = false;
    setzStatus(b, QLatin1Char('B'));
    if (b == KlasseB) {
        // the list shows the saved class, with its new name or as the new entry; a search that may hide it
        // (or its main class) gives way
        sucheAufgeben();
        if (akt_ebene == 1) {
            // The main list must be loaded first: it sets klasseNr_ to the main class, and
            // ladeUnterklassen then puts it on the saved sub-class, whose number is in r.key.
            ladeHauptklassen(hauptNr_);   // its panel counts the new sub-class
            ladeUnterklassen(int(r.key));
        } else {
            ladeHauptklassen(int(r.key));
        }
        zeigeKlasse();
    }
    if (b == BefundB) {
        const int nr = int(r.key);
        zeigeBefunde();
        const auto gelistet = [this, nr] {
            for (const db::Row& z : befunde_)
                if (z.toInt(QStringLiteral("LfdNr")) == nr) return true;
            return false;
        };
        // an inspector filter that hides the saved finding gives way, so the finding shown is the one saved
        if (!gelistet() && !EdWebId->text().isEmpty()) {
            EdWebId->clear();
            zeigeBefunde();
        }
        // Unlike the filling of the table, this raises the row signal. The status is 'B' by now,
        // so no question is asked and the fields show the saved finding.
        for (int i = 0; i < befunde_.size(); ++i)
            if (befunde_.at(i).toInt(QStringLiteral("LfdNr")) == nr) wwDBG_BefundeAkt->setCurrentCell(i, 0);
    }
    if (b == EmpfehlungB) zeigeEmpfehlungen();
}

// Another class replaces the one being typed into only when the user gives the input up; otherwise the list
// goes back to the class the input belongs to.
bool TFrm_Objekt_Befund_Stamm::klasseWechseln(QListWidget* liste) {
    // Nothing is being edited in 'B', so the change of class goes through at once.
    if (v_status == QLatin1Char('B')) return true;
    // All three flags count, because the input may stand on another page than the one visible. An
    // edit that was opened but not typed into is given up without a question.
    if ((b_modified_33 || b_modified_34_b || b_modified_34_e) && !MessageService::confirmDestructive(kVerwerfenFrage)) {
        // The callers set klasseNr_ after a true result, so here it still names the class the
        // input belongs to.
        katalogZeileZurueck(this, liste, liste == DBCtrlGrid1 ? &haupt_ : &unter_, klasseNr_);
        return false;
    }
    abbrechen();
    return true;
}

// Another finding or recommendation row replaces the one being typed into only when the user gives the
// input up; otherwise the list goes back to the row the input belongs to.
bool TFrm_Objekt_Befund_Stamm::zeileWechseln(QTableWidget* liste, int vorher) {
    if (v_status == QLatin1Char('B')) return true;
    if ((b_modified_33 || b_modified_34_b || b_modified_34_e) && !MessageService::confirmDestructive(kVerwerfenFrage)) {
        // The list and row are captured by value, because the function runs once more from the
        // timer after this method has returned. Signals are blocked, since going back is itself a
        // row change and would ask the question again.
        const auto zurueck = [liste, vorher] {
            const QSignalBlocker b(liste);
            liste->setCurrentCell(vorher, 0);
        };
        zurueck();
        // a mouse press selects its row after announcing it; put the selection back once more then
        QTimer::singleShot(0, this, zurueck);
        return false;
    }
    abbrechen();
    return true;
}

void TFrm_Objekt_Befund_Stamm::abbrechen(bool neuLesen) {
    // The flags go first, so that the reloads below neither ask about the input nor keep it.
    b_modified_33 = b_modified_34_b = b_modified_34_e = false;
    if (!EdSuche->text().isEmpty()) EdSuche->clear();
    setzStatus(bereich(), QLatin1Char('B'));
    // the fields show what is stored now, read again: after a save refused because another workstation
    // changed the row, a following "Ändern" starts from what that one stored
    const int klasse = klasseNr_, haupt = hauptNr_;
    // Both numbers were copied beforehand, because ladeHauptklassen overwrites klasseNr_ and
    // hauptNr_. With sub-class 8 of main class 5, the main list returns to 5 and then the
    // sub-class list to 8; without the copy the 8 would be lost after the first call.
    if (neuLesen && akt_ebene == 0) {
        ladeHauptklassen(klasse);
    } else if (neuLesen) {
        ladeHauptklassen(haupt);
        ladeUnterklassen(klasse);
    }
    zeigeKlasse();
    if (neuLesen && akt_ebene == 0 && PageControl1->currentIndex() == Befunde) zeigeBefunde();
    if (neuLesen && akt_ebene == 0 && PageControl1->currentIndex() == Empfehlung) zeigeEmpfehlungen();
    befundGewaehlt();
    const QSignalBlocker still(MEmpfehlung);
    const db::Row* e = aktEmpfehlung();
    MEmpfehlung->setPlainText(e ? e->str(QStringLiteral("Langtext")) : QString());
}

void TFrm_Objekt_Befund_Stamm::loeschen() {
    const Bereich b = bereich();
    if (b == KlasseB) {
        // The classes and findings to go are gathered before the question, and the same list is
        // handed to klasseLoeschen, so the deletion covers what the question was built from. A
        // failed count is reported first, because the question then lacks its warning lines.
        const KlassenLoeschung l = schreiber_.klassenLoeschung(klasseNr_, akt_ebene == 0, EdKlasse->text());
        if (!l.lesefehler.isEmpty()) MessageService::error(l.lesefehler);
        if (klasseNr_ > 0 && MessageService::confirmDestructive(l.frage)) {
            const core::WriteResult r = schreiber_.klasseLoeschen(l);
            if (r.ok()) {
                // Findings and recommendations go with their class, so input for them is void as
                // well.
                b_modified_33 = b_modified_34_b = b_modified_34_e = false;
            } else {
                MessageService::error(kLoeschKlasseFehler);
                MessageService::warning(kLoeschAbbruch);
            }
            // The list is read again after a failure too, to show what is really stored. It stands
            // on the first row, as the former class may be gone.
            if (akt_ebene == 1) ladeUnterklassen(0);
            else ladeHauptklassen(0);
            zeigeKlasse();
        }
    } else if (b == BefundB) {
        const db::Row* f = aktBefund();
        if (f) {
            const int nr = f->toInt(QStringLiteral("LfdNr"));
            // A failed count arrives as -1 and is passed on to befundLoeschFrage, which has to
            // word the question for that case too.
            const int n = schreiber_.empfehlungAnzahl(nr);
            if (MessageService::confirmDestructive(befundLoeschFrage(n, f->str(QStringLiteral("Kurztext"))))) {
                const core::WriteResult r = schreiber_.befundLoeschen(nr);
                if (r.ok()) b_modified_34_b = b_modified_34_e = false;
                else MessageService::error(r.message);
                zeigeBefunde();
            }
        }
    } else if (const db::Row* e = aktEmpfehlung()) {
        if (MessageService::confirmDestructive(empfehlungLoeschFrage(e->str(QStringLiteral("Langtext"))))) {
            // One method deletes findings and recommendations alike; given a recommendation's
            // number it removes that one row.
            const core::WriteResult r = schreiber_.befundLoeschen(e->toInt(QStringLiteral("LfdNr")));
            if (r.ok()) b_modified_34_e = false;
            else MessageService::error(r.message);
            zeigeEmpfehlungen();
        }
    }
    // Every way out ends in showing, also when the question was answered with no.
    setzStatus(b, QLatin1Char('B'));
}

// This tab is an empty page: choosing it opens the record card of the class, and a true result
// leads back to the description, so that the empty page does not stay open.
void TFrm_Objekt_Befund_Stamm::karteikarte() {
    if (katalogKarteikarte(this, dm_, akt_objLfdNr, QStringLiteral("Objektklasse: ") + EdKlasse->text(), LblArt->text()))
        PageControl1->setCurrentIndex(Beschreibung);
}

void TFrm_Objekt_Befund_Stamm::dokumentenVerwaltung(bool mitKunde) { katalogDokumentenVw(this, dm_, akt_objLfdNr, mitKunde); }

void TFrm_Objekt_Befund_Stamm::objektOeffnen(int row) {
    const db::Row& r = verwendung_->row(row);
    if (r.toInt(QStringLiteral("o_lfdnr")) == 0) {
        MessageService::warning(kKeinObjektMarkiert);
        return;
    }
    PHinweis->setText(kObjektWirdGeladen);
    PHinweis->show();
    // Lets the hint be painted now; the lines after it would otherwise run before control returns
    // to the event loop.
    QApplication::processEvents();
    const int platz = r.toInt(QStringLiteral("o_gruppe")), objekt = r.toInt(QStringLiteral("o_lfdnr"));
    PHinweis->hide();
    // Names and values of the call are two parallel lists matched by position: spp_nr gets platz,
    // obj_nr gets objekt. An argument added to one needs its partner at the same place in the
    // other.
    core::WindowRegistry::open(this, dm_,
                               core::WindowCall{QStringLiteral("TFrm_SPP_Objekte_2"), QStringLiteral("Spielplatz-Verwaltung"),
                                                {"spp_nr", "obj_nr", "OArt", "VArt", "PArt", "u_childli", "u_entf"},
                                                {platz, objekt, QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("V"), false, false}});
}

void TFrm_Objekt_Befund_Stamm::exportieren() {
    // The level picks the same number as in zeigeVerwendung, so the export covers the class whose
    // usage list is on screen.
    const bool haupt = akt_ebene == 0;
    katalogExport({nullptr, LblVerwKopf, LblIdNr, lblanzverwendung2, PHinweis, BtnExport, wwDBGVerwendung},
                  [&](QString* pfad) { return stamm_.exportVerwendung(haupt ? akt_klfdnr : klasseNr_, haupt, EdKlasse->text(), pfad); });
}

// The target table gives the direction. With main class 5 and sub-class 8, a finding dropped on
// the upper table goes to 8, one dropped on the lower table to 5. True means the drop was a move
// the user was asked about, also when the answer was no; the main level has no second table to
// move to.
bool TFrm_Objekt_Befund_Stamm::verschiebenNach(QTableWidget* ziel, QTableWidget* quelle) {
    if (akt_ebene != 1) return false;
    const bool zurUnterklasse = ziel == wwDBG_BefundeAkt;
    const db::Row* b = zurUnterklasse ? zeile(quelle, befundeHK_) : zeile(quelle, befunde_);
    if (!b) return false;
    const db::Row* h = aktHaupt();
    const db::Row* u = aktUnter();
    const QString haupt = h ? h->str(QStringLiteral("Klasse")) : QString();
    const QString unter = u ? u->str(QStringLiteral("Klasse")) : QString();
    const int nr = b->toInt(QStringLiteral("LfdNr"));
    if (!MessageService::confirm(verschiebFrage(nr, b->str(QStringLiteral("Kurztext")), zurUnterklasse, haupt, unter))) return true;
    const core::WriteResult r = schreiber_.verschieben(nr, zurUnterklasse ? klasseNr_ : hauptNr_);
    if (!r.ok()) MessageService::error(r.message);
    // Read again after a failed move as well: the drop itself changes neither table, so both show
    // the stored state.
    zeigeBefunde();
    return true;
}

bool TFrm_Objekt_Befund_Stamm::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::DragEnter || e->type() == QEvent::DragMove || e->type() == QEvent::Drop) {
        // The enter and move events derive from QDropEvent in Qt, so the cast holds for all three
        // types tested above.
        auto* de = static_cast<QDropEvent*>(e);
        QTableWidget* ziel = o == wwDBG_BefundeAkt->viewport() ? wwDBG_BefundeAkt : o == wwDBG_BefundeHK->viewport() ? wwDBG_BefundeHK : nullptr;
        QTableWidget* andere = ziel == wwDBG_BefundeAkt ? wwDBG_BefundeHK : wwDBG_BefundeAkt;
        if (ziel) {
            // only a row of the other list is taken; the lists are filled from the database, never by the drop
            if (de->source() != andere) {
                de->ignore();
                return true;
            }
            if (e->type() == QEvent::Drop) {
                // Qt removes the dragged rows from the source table after a completed move action.
                // IgnoreAction prevents that, so the row stays if the user says no or the write
                // fails. It is set before verschiebenNach, which opens a question and reloads both
                // tables.
                de->setDropAction(Qt::IgnoreAction);
                de->accept();
                verschiebenNach(ziel, andere);
            } else {
                de->acceptProposedAction();
            }
            return true;
        }
    }
    return QDialog::eventFilter(o, e);
}

void TFrm_Objekt_Befund_Stamm::importOeffnen() {
    if (dm_.GlZugriff != 99) return;
    // With the toolbar off, no class can be created, changed or deleted while the import view
    // covers its pages.
    PToolbar->setEnabled(false);
    PRechts->hide();
    PImport->show();
    i_sel_Klassen = i_schreib_Klassen = 0;
    PQuelle->clear();
    PZiel->clear();
    quelleName_.clear();
    // An empty name means that side is not chosen. Clearing both before the tree is rebuilt also
    // keeps uebernehmen from using zielKnoten_, which may point to an item the rebuild deletes.
    zielName_.clear();
    TMS_ExtKlasse->clear();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        baueBaum(TMS_AktKlasse, import_.eigeneKlassen(), true);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die eigenen Objektklassen können nicht gelesen werden!"));
        TMS_AktKlasse->clear();
        QApplication::restoreOverrideCursor();
        MessageService::error(kFremdKlassenFehler);
        return;
    }
    QApplication::restoreOverrideCursor();
    CBDBNr->clear();
    CBDBNr->addItems(import_.quellDatenbanken());
}

void TFrm_Objekt_Befund_Stamm::importSchliessen() {
    // i_sel_Klassen counts stored pairs and copies, i_schreib_Klassen the copies alone. Two pairs
    // stored and one class copied give 3 against 1, and the question comes up; with copies only,
    // both are equal and the view closes at once.
    if (i_schreib_Klassen < i_sel_Klassen && !MessageService::confirm(kImportEndeFrage)) return;
    PToolbar->setEnabled(true);
    PImport->hide();
    PRechts->show();
    // The class on display may have received findings in the import.
    zeigeBefunde();
}

// The order of the clicks decides what happens. Source first, then own class, stores the pair as a
// mapping; own class first, then source, takes the findings over. Columns 1 and 2 of the item hold
// Gruppe and LfdNr as baueBaum wrote them.
void TFrm_Objekt_Befund_Stamm::eigeneKlasseGewaehlt(QTreeWidgetItem* item) {
    akt_hklasse = item->text(1).toInt();
    akt_uklasse = item->text(2).toInt();
    zielName_ = klassenCaption(item->text(0), akt_hklasse, akt_uklasse);
    zielKnoten_ = item;
    PZiel->setText(zielName_);
    if (quelleName_.isEmpty()) return;
    if (!MessageService::confirm(zuordnungSpeichernFrage(quelleName_, zielName_))) {
        // Only the target is dropped after a no; the source stays chosen, so the next click on an
        // own class asks again with that one.
        zielName_.clear();
        PZiel->clear();
        return;
    }
    const Zuordnung z{CBDBNr->currentText(), EdWebIdImp->text(), akt_hklasse, akt_uklasse, ext_hklasse, ext_uklasse};
    // A stored 3/7 against a chosen 3/9 needs a second confirmation, since the old pair is
    // overwritten. The same pair, or none stored yet, is written without it.
    const ZuordnungsStand s = import_.stand(z);
    if (s.anders(z) && !MessageService::confirmDestructive(zuordnungTrotzdemFrage(
                            zielName_, QString::number(s.hKlasseE) + QLatin1Char('/') + QString::number(s.uKlasseE))))
        return;
    const core::WriteResult r = import_.schreibe(z, QDateTime::currentDateTime());
    if (!r.ok()) {
        MessageService::error(r.message);
        return;
    }
    item->setText(3, QString::number(ext_hklasse) + QLatin1Char('/') + QString::number(ext_uklasse));
    quelleName_.clear();
    zielName_.clear();
    PQuelle->clear();
    PZiel->clear();
    ++i_sel_Klassen;
}

void TFrm_Objekt_Befund_Stamm::quellKlasseGewaehlt(QTreeWidgetItem* item) {
    ext_hklasse = item->text(1).toInt();
    ext_uklasse = item->text(2).toInt();
    quelleName_ = klassenCaption(item->text(0), ext_hklasse, ext_uklasse);
    PQuelle->setText(quelleName_);
    if (zielName_.isEmpty()) return;
    // "Ja" takes the findings over; the pair is counted either way unless the answer is "Nein"
    if (!MessageService::confirm(QStringLiteral("FRAGE:\r\n\r\nSollen ALLE Stammbefunde der selektierten Klasse:\r\n") + quelleName_ +
                                 QStringLiteral("\r\n   in die Klasse\r\n") + zielName_ + QStringLiteral("\r\n   übernommen werden?")))
        return;
    uebernehmen();
}

void TFrm_Objekt_Befund_Stamm::uebernehmen() {
    // The names are emptied after each finished step, so both have to be chosen anew before the
    // button works again.
    if (quelleName_.isEmpty() || zielName_.isEmpty()) {
        MessageService::warning(kNixMarkiert);
        return;
    }
    // Coming from the tree, quellKlasseGewaehlt has asked already; only a press of the button
    // still needs the question.
    if (sender() == ImgUebernahme && !MessageService::confirm(uebernahmeFrage(quelleName_, zielName_))) return;
    // Classes are identified by LfdNr here, the second number of each caption; the Gruppe serves
    // the display alone. After a failure both names stay, so the step can be repeated with the
    // button.
    const core::WriteResult r = import_.befundeUebernehmen(CBDBNr->currentText(), ext_uklasse, akt_uklasse, QDateTime::currentDateTime());
    if (!r.ok()) {
        MessageService::error(r.message);
        return;
    }
    ++i_schreib_Klassen;
    ++i_sel_Klassen;
    if (zielKnoten_) zielKnoten_->setText(3, QString::number(ext_hklasse) + QLatin1Char('/') + QString::number(ext_uklasse));
    quelleName_.clear();
    zielName_.clear();
    PQuelle->clear();
    PZiel->clear();
}

// The close button, Escape and the window frame all end in done for a QDialog. Returning without
// the base call leaves the window open with the input in place.
void TFrm_Objekt_Befund_Stamm::done(int r) {
    if ((b_modified_33 || b_modified_34_b || b_modified_34_e) && !MessageService::confirmDestructive(kVerwerfenFrage)) return;
    QDialog::done(r);
}

// A list row is looked up in the cached rows by its index, here and in the three methods below.
// The result is null without a current row and becomes invalid with the next load of that list.
const db::Row* TFrm_Objekt_Befund_Stamm::aktHaupt() const { return katalogZeile(DBCtrlGrid1, haupt_); }

const db::Row* TFrm_Objekt_Befund_Stamm::aktUnter() const { return katalogZeile(DBCtrlGrid2, unter_); }

const db::Row* TFrm_Objekt_Befund_Stamm::aktBefund() const { return zeile(wwDBG_BefundeAkt, befunde_); }

const db::Row* TFrm_Objekt_Befund_Stamm::aktEmpfehlung() const { return zeile(wwDBG_Empfehlung, empfehlungen_); }

} // namespace findings
