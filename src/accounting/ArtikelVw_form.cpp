/*
 * Runs the article window: a searchable tree on one side, tabs for the article, its use and its
 * documents on the other, and buttons to create, change, save, delete or hand over. liesListe
 * builds the tree and picks an item, zeige loads that row into satz_ and fills the fields, and
 * setzeZustand enables widgets by the state letter in zustand_. Saving goes back from the fields
 * through a Record, pruefeArtikel and speichereArtikel, then reads the list again. satz_ is empty
 * while a new article is entered, and geaendert_ marks unsaved input. Code that ends an edit sets
 * zustand_ to 'B' before it reads the list.
 */
#include "accounting/ArtikelVw_form.h"

#include "accounting/ArtikelVw.h"
#include "core/Befugnis.h"
#include "core/DokumentAblage.h"
#include "core/Baum.h"
#include "core/DataModule.h"
#include "core/Eingabe.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "core/WindowRegistry.h"
#include "core/a_univ_rout.h"
#include "core/a_VAKO_Listen.h"
#include "platform/DateiName.h"
#include "platform/DateText.h"
#include "core/FeldWert.h"
#include "platform/Decimal.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <tuple>

using platform::MessageService;

namespace accounting {
namespace {

// Each tree item carries its row's LfdNr under this role. Clicks, drops and the list selection
// find the article through it, never through the item's text.
constexpr int kNrRolle = Qt::UserRole + 1;
constexpr int kSuchRolle = Qt::UserRole + 2;   // number, text and group in upper case

// A null amount gives an empty field, so it stays distinct from a stored zero. The text has two
// decimals even where the column holds more, which is why speichern must not simply write an
// untouched field back.
QString betrag(const QVariant& v) { return v.isNull() ? QString() : platform::Decimal::fromDb(v, 2).toGerman(2); }

} // namespace

// baue has to come first, because the search text goes into a widget it creates and connects. A
// preset number already triggers liesListe through textChanged; an empty one changes nothing and
// emits no signal, so the list is also read explicitly below. The unnamed string parameter is
// accepted and ignored.
TFrm_ArtikelVw::TFrm_ArtikelVw(core::TDataModule01& dm, bool u_ueb, const QString& u_artnr, const QString&, int u_lfdnr001KD,
                               int u_lfdnr001HL, QWidget* parent)
    : QDialog(parent), dm_(dm), ueb_(u_ueb), kunde_(u_lfdnr001KD), herstellerFilter_(u_lfdnr001HL) {
    setObjectName(kArtikelFenster);
    setWindowTitle(QStringLiteral("VAKO     Artikel-Verwaltung"));
    baue();
    EdSuchArtNr->setText(u_artnr);
    // With a customer the window works for that customer: the label names it, anlegen offers a
    // customer-specific copy, and speichern passes kunde_ on to speichereArtikel.
    if (kunde_ > 0) {
        if (const auto k = dm_.db().first(QStringLiteral("SELECT KdNr, SuchName, Name1, Ort FROM VAKO001 WHERE LfdNr=?"), {kunde_})) {
            LblKunde->setText(k->str(QStringLiteral("KdNr")) + QStringLiteral("  ") + k->str(QStringLiteral("SuchName")) +
                              QStringLiteral(", ") + k->str(QStringLiteral("Ort")));
            // Kept apart from LblKunde because anlegen writes it into LblNurKunde when an article
            // is copied for this customer.
            kundeNrName_ = k->str(QStringLiteral("KdNr")).trimmed() + QStringLiteral(": ") + k->str(QStringLiteral("Name1")).trimmed();
        }
    }
    setzeZustand(QLatin1Char('B'));
    liesListe();
    EdSuchArtNr->setFocus();
}

// Creates all widgets before it makes the connections at the end. The order matters for the tabs:
// adding the first page to a QTabWidget already emits currentChanged, and its handler reaches
// grids that exist only further down.
void TFrm_ArtikelVw::baue() {
    auto* v = new QVBoxLayout(this);
    auto* such = new QHBoxLayout;
    EdSuchArtNr = core::edit(QStringLiteral("EdSuchArtNr"), 20);
    EdSuchText = core::edit(QStringLiteral("EdSuchText"), 80);
    LblKunde = core::label(QString(), QStringLiteral("LblKunde"));
    such->addWidget(core::label(QStringLiteral("Art-Nr:")));
    such->addWidget(EdSuchArtNr);
    such->addWidget(core::label(QStringLiteral("Text:")));
    such->addWidget(EdSuchText, 1);
    such->addWidget(LblKunde);
    v->addLayout(such);

    auto* mitte = new QHBoxLayout;
    TreeArtikel = new QTreeWidget;
    TreeArtikel->setObjectName(QStringLiteral("TreeArtikel"));
    TreeArtikel->setHeaderHidden(true);
    TreeArtikel->setContextMenuPolicy(Qt::CustomContextMenu);
    TreeArtikel->setDragDropMode(QAbstractItemView::InternalMove);
    TreeArtikel->viewport()->setAcceptDrops(true);
    // Drops on an item view are delivered to its viewport, not to the view itself, so the filter
    // that takes over the move must sit there. eventFilter compares against the same object.
    TreeArtikel->viewport()->installEventFilter(this);
    auto* links = new QVBoxLayout;
    PnlSuche = new QWidget;
    PnlSuche->setObjectName(QStringLiteral("PnlSuche"));
    auto* ps = new QGridLayout(PnlSuche);
    EdSNr = core::edit(QStringLiteral("EdSNr"), 20);
    EdSText = core::edit(QStringLiteral("EdSText"), 80);
    EdSGruppe = core::edit(QStringLiteral("EdSGruppe"), 20);
    auto* ok = core::knopf(QStringLiteral("BtnSucheOk"), QStringLiteral("&OK"));
    auto* ab = core::knopf(QStringLiteral("BtnSucheAbbrechen"), QStringLiteral("&Abbrechen"));
    ps->addWidget(core::label(QStringLiteral("Artikel-Suche:")), 0, 0, 1, 2);
    core::addFeld(ps, 1, 0, QStringLiteral("Art-Nr:"), EdSNr);
    core::addFeld(ps, 2, 0, QStringLiteral("Text:"), EdSText);
    core::addFeld(ps, 3, 0, QStringLiteral("Gruppe:"), EdSGruppe);
    ps->addWidget(ok, 4, 0);
    ps->addWidget(ab, 4, 1);
    PnlSuche->hide();
    links->addWidget(PnlSuche);
    links->addWidget(TreeArtikel, 1);
    mitte->addLayout(links, 2);
    for (QLineEdit* e : {EdSNr, EdSText, EdSGruppe}) connect(e, &QLineEdit::textEdited, this, &TFrm_ArtikelVw::sucheImBaum);
    // Ends the tree search by keeping the article it found and showing it within the full list.
    // The number is taken before the search fields are cleared, and the blockers stop each clear()
    // from reading the list by itself and selecting another article.
    connect(ok, &QPushButton::clicked, this, [this] {
        PnlSuche->hide();
        const int nr = aktuelleNr();
        for (QLineEdit* e : {EdSuchArtNr, EdSuchText}) {
            const QSignalBlocker b(e);
            e->clear();
        }
        zustand_ = QLatin1Char('B');
        liesListe(nr);
    });
    connect(ab, &QPushButton::clicked, this, [this] { PnlSuche->hide(); });

    Seiten = new QTabWidget;
    Seiten->setObjectName(QStringLiteral("Seiten"));
    auto* seite = new QWidget;
    seite->setObjectName(QStringLiteral("TSArtikel"));
    auto* g = new QGridLayout(seite);
    // zeile() returns the edit it was given and ties it to a column name and a caption. zeige
    // reports the row as read to bindung_, and speichern asks it how the fields stood then.
    // EdHersteller and EdBestdat are not tied to it; speichern converts these two itself.
    EdArtNr = bindung_.zeile(core::edit(QStringLiteral("EdArtNr"), 20), QStringLiteral("ArtNr"), QStringLiteral("Artikel-Nr"));
    EdText = bindung_.zeile(core::edit(QStringLiteral("EdText"), 0), QStringLiteral("Text"), QStringLiteral("Text"));
    EdArtGruppe = bindung_.zeile(core::edit(QStringLiteral("EdArtGruppe"), 0), QStringLiteral("ArtGruppe"), QStringLiteral("Gruppe"));
    EdUSTKz = bindung_.zeile(core::edit(QStringLiteral("EdUSTKz"), 0), QStringLiteral("USTKz"), QStringLiteral("MwSt-Kz"));
    LblMwSt = core::label(QString(), QStringLiteral("LblMwSt"));
    EdLangText = bindung_.zeile(core::edit(QStringLiteral("EdLangText"), 0), QStringLiteral("LangText"), QStringLiteral("Langtext"));
    EdLangText2 = bindung_.zeile(core::edit(QStringLiteral("EdLangText2"), 0), QStringLiteral("LangText2"), QStringLiteral("Langtext 2"));
    EdVK = bindung_.zeile(core::edit(QStringLiteral("EdVK"), 0), QStringLiteral("VK"), QStringLiteral("VK netto"));
    EdEK = bindung_.zeile(core::edit(QStringLiteral("EdEK"), 0), QStringLiteral("EK"), QStringLiteral("EK"));
    // Read-only in every state: the number comes only from zeigeHersteller, either for the row
    // shown or after a contact was picked. speichern reads the maker back from this text.
    EdHersteller = core::edit(QStringLiteral("EdHersteller"), 10);
    EdHersteller->setReadOnly(true);
    EdLagerBest = bindung_.zeile(core::edit(QStringLiteral("EdLagerBest"), 0), QStringLiteral("LagerBest"), QStringLiteral("Lagerbestand"));
    EdResBest = bindung_.zeile(core::edit(QStringLiteral("EdResBest"), 0), QStringLiteral("ResBest"), QStringLiteral("reserviert"));
    EdGrenzBest = bindung_.zeile(core::edit(QStringLiteral("EdGrenzBest"), 0), QStringLiteral("GrenzBest"), QStringLiteral("Mindestbestand"));
    EdBestmenge = bindung_.zeile(core::edit(QStringLiteral("EdBestmenge"), 0), QStringLiteral("Bestmenge"), QStringLiteral("Bestellmenge"));
    EdBestdat = core::edit(QStringLiteral("EdBestdat"), 10);
    LblNurKunde = core::label(QString(), QStringLiteral("LblNurKunde"));
    BtnHersteller = core::knopf(QStringLiteral("BtnHersteller"), QStringLiteral("Hersteller/Lieferant"));
    for (auto [e, zeichen] : {std::pair{EdArtNr, 22}, {EdArtGruppe, 22}, {EdUSTKz, 3}, {EdVK, 14}, {EdEK, 14}, {EdHersteller, 10},
                                   {EdLagerBest, 14}, {EdResBest, 14}, {EdGrenzBest, 14}, {EdBestmenge, 14}, {EdBestdat, 11}})
        core::zeichenBreit(e, zeichen);
    LblHersteller = core::label(QString(), QStringLiteral("LblHersteller"));
    LblVerwendung = core::label(QString(), QStringLiteral("LblVerwendung"));
    BtnGruppe = core::knopf(QStringLiteral("BtnGruppe"), QStringLiteral("..."), QStringLiteral("Gruppensuche aufrufen"));
    int r = 0;
    core::addFeld(g, r++, 0, QStringLiteral("Artikel-Nr:"), EdArtNr);
    core::addFeld(g, r++, 0, QStringLiteral("Bezeichnung:"), EdText);
    core::addFeld(g, r, 0, QStringLiteral("Artikel-Gruppe:"), EdArtGruppe);
    g->addWidget(BtnGruppe, r++, 2);
    core::addFeld(g, r, 0, QStringLiteral("MWSt:"), EdUSTKz);
    g->addWidget(LblMwSt, r++, 2);
    core::addFeld(g, r++, 0, QStringLiteral("Langtext:"), EdLangText);
    core::addFeld(g, r++, 0, QStringLiteral("Langtext variabel:"), EdLangText2);
    core::addFeld(g, r++, 0, QStringLiteral("VK netto:"), EdVK);
    core::addFeld(g, r++, 0, QStringLiteral("EK:"), EdEK);
    core::addFeld(g, r++, 0, QStringLiteral("Lagerbestand:"), EdLagerBest);
    core::addFeld(g, r++, 0, QStringLiteral("reserviert:"), EdResBest);
    core::addFeld(g, r++, 0, QStringLiteral("Mindestbestand:"), EdGrenzBest);
    core::addFeld(g, r++, 0, QStringLiteral("Bestellmenge:"), EdBestmenge);
    core::addFeld(g, r++, 0, QStringLiteral("Bestelldatum:"), EdBestdat);
    core::addFeld(g, r, 0, QStringLiteral("Hersteller:"), EdHersteller);
    g->addWidget(BtnHersteller, r++, 2);
    g->addWidget(LblHersteller, r++, 1, 1, 2);
    core::addFeld(g, r++, 0, QStringLiteral("Verwendung:"), LblVerwendung);
    g->addWidget(LblNurKunde, r++, 0, 1, 3);
    g->setRowStretch(r, 1);
    Seiten->addTab(seite, QStringLiteral("Artikel"));

    auto* verw = new QWidget;
    verw->setObjectName(QStringLiteral("TSVerwendung"));
    auto* vv = new QVBoxLayout(verw);
    LblPositionen = core::label(QString(), QStringLiteral("LblPositionen"));
    GridPositionen = new QTableView;
    GridPositionen->setObjectName(QStringLiteral("GridPositionen"));
    positionen_ = new core::GridModel(dm_.db(), this);
    positionen_->setColumns({{QStringLiteral("KIdent"), QStringLiteral("KIdent"), 8, core::GridFormat::Integer},
                             {QStringLiteral("Datum"), QStringLiteral("Datum"), 10, core::GridFormat::Date},
                             {QStringLiteral("Anzahl"), QStringLiteral("Anzahl"), 8, core::GridFormat::Number},
                             {QStringLiteral("Status"), QStringLiteral("Status"), 6},
                             {QStringLiteral("ReNr"), QStringLiteral("ReNr"), 8, core::GridFormat::Integer},
                             {QStringLiteral("Betrag"), QStringLiteral("Betrag"), 10, core::GridFormat::Amount},
                             {QStringLiteral("Kunde"), QStringLiteral("Kunde"), 30}});
    core::setupGridView(GridPositionen, positionen_);
    GridObjekte = new QTableView;
    GridObjekte->setObjectName(QStringLiteral("GridObjekte"));
    objekte_ = new core::GridModel(dm_.db(), this);
    objekte_->setColumns({{QStringLiteral("IdNr"), QStringLiteral("IdNr"), 14},
                          {QStringLiteral("Platz"), QStringLiteral("Platz"), 25},
                          {QStringLiteral("Objekt"), QStringLiteral("Objekt"), 25},
                          {QStringLiteral("Inbetrieb"), QStringLiteral("Inst."), 10, core::GridFormat::Date},
                          {QStringLiteral("EntferntDat"), QStringLiteral("Entf."), 10, core::GridFormat::Date}});
    core::setupGridView(GridObjekte, objekte_);
    auto* datum = new QHBoxLayout;
    EdVerwVon = core::edit(QStringLiteral("EdVerwVon"), 10);
    EdVerwBis = core::edit(QStringLiteral("EdVerwBis"), 10);
    auto* leeren = core::knopf(QStringLiteral("BtnVerwLeeren"), QStringLiteral("X"), QStringLiteral("Zeitraum leeren"));
    datum->addWidget(core::label(QStringLiteral("Zeitraum von:")));
    datum->addWidget(EdVerwVon);
    datum->addWidget(core::label(QStringLiteral("bis:")));
    datum->addWidget(EdVerwBis);
    datum->addWidget(leeren);
    datum->addStretch(1);
    vv->addLayout(datum);
    vv->addWidget(LblPositionen);
    vv->addWidget(GridPositionen, 1);
    for (QLineEdit* e : {EdVerwVon, EdVerwBis}) {
        // a date typed far enough is completed; an empty or whole one reads the positions again
        connect(e, &QLineEdit::textEdited, this, [this, e](const QString& t) {
            // Tries completion at 6 to 9 characters, so "010124" is tried and "01.01" is not yet.
            // setText emits no textEdited, so replacing the text does not run this handler again.
            if (t.size() > 5 && t.size() < 10) {
                QString x = t;
                bool ok = false;
                int start = 0, len = 0;
                if (core::GesamtPlausiDatum(x, ok, start, len, false) && ok && x != t) e->setText(x);
            }
            // Looks at the field and not at t, because the completion above may just have turned a
            // short entry into a full date.
            if (e->text().isEmpty() || e->text().size() >= 10) zeigePositionen();
        });
        // Leaving the field checks the date. An empty field is allowed and means no limit; an
        // entry that is no date gets the focus back.
        connect(e, &QLineEdit::editingFinished, this, [e] {
            QString x = e->text();
            if (x.isEmpty()) return;
            bool ok = false;
            int start = 0, len = 0;
            if (core::GesamtPlausiDatum(x, ok, start, len, true) && ok) e->setText(x);
            else e->setFocus();
        });
    }
    // clear() emits textChanged but not textEdited, so the handlers above stay silent and the
    // positions must be read here.
    connect(leeren, &QPushButton::clicked, this, [this] {
        EdVerwVon->clear();
        EdVerwBis->clear();
        zeigePositionen();
    });
    vv->addWidget(GridObjekte, 1);
    Seiten->addTab(verw, QStringLiteral("Verwendung"));

    auto* dok = new QWidget;
    dok->setObjectName(QStringLiteral("TSDokumente"));
    auto* dv = new QVBoxLayout(dok);
    GridDokumente = new QTableView;
    GridDokumente->setObjectName(QStringLiteral("GridDokumente"));
    dokumente_ = new core::GridModel(dm_.db(), this);
    dokumente_->setColumns({{QStringLiteral("Art"), QStringLiteral("Art"), 15},
                            {QStringLiteral("Datum"), QStringLiteral("Datum"), 9, core::GridFormat::Date},
                            {QStringLiteral("Titel"), QStringLiteral("Titel"), 50},
                            {QStringLiteral("DateiName"), QStringLiteral("Datei-Name"), 25}});
    core::setupGridView(GridDokumente, dokumente_);
    BtnDokumentenVw = core::knopf(QStringLiteral("BtnDokumentenVw"), QStringLiteral("Dokumenten-Vw"));
    dv->addWidget(GridDokumente, 1);
    dv->addWidget(BtnDokumentenVw);
    Seiten->addTab(dok, QStringLiteral("Dokumente"));
    mitte->addWidget(Seiten, 3);
    v->addLayout(mitte, 1);

    auto* kn = new QHBoxLayout;
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("Schließen"));
    BtnSuchen = core::knopf(QStringLiteral("BtnSuchen"), QStringLiteral("Suchen"));
    BtnAnlegen = core::knopf(QStringLiteral("BtnAnlegen"), QStringLiteral("Anlegen"));
    BtnAendern = core::knopf(QStringLiteral("BtnAendern"), QStringLiteral("Ändern"));
    BtnSpeichern = core::knopf(QStringLiteral("BtnSpeichern"), QStringLiteral("Speichern"));
    BtnAbbruch = core::knopf(QStringLiteral("BtnAbbruch"), QStringLiteral("Abbruch"));
    BtnLoeschen = core::knopf(QStringLiteral("BtnLoeschen"), QStringLiteral("Löschen"));
    BtnUebernehmen = core::knopf(QStringLiteral("BtnUebernehmen"), QStringLiteral("Übernehmen"));
    // Handing an article over makes sense only when another window opened this one to pick from,
    // so the button is hidden otherwise.
    BtnUebernehmen->setVisible(ueb_);
    LblStatus = core::label(QString(), QStringLiteral("LblStatus"));
    for (QPushButton* b : {BtnSchliessen, BtnSuchen, BtnAnlegen, BtnAendern, BtnSpeichern, BtnAbbruch, BtnLoeschen, BtnUebernehmen}) kn->addWidget(b);
    kn->addWidget(LblStatus);
    v->addLayout(kn);

    // textChanged also fires when code sets the text. Whoever clears these two fields and then
    // reads the list itself has to block their signals first, or the list is read for each field
    // as well.
    connect(EdSuchArtNr, &QLineEdit::textChanged, this, [this] { liesListe(); });
    connect(EdSuchText, &QLineEdit::textChanged, this, [this] { liesListe(); });
    // A click may replace open input, so it asks first; a refusal leaves the fields as they are.
    connect(TreeArtikel, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i) {
        if (!i || !verwerfenErlaubt()) return;
        zeige(i->data(0, kNrRolle).toInt());
    });
    // Covers the selection changes that come without a click, by keyboard or from sucheImBaum. It
    // never asks: outside 'B' or with open input it does nothing.
    connect(TreeArtikel, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* i) {
        if (i && zustand_ == QLatin1Char('B') && !geaendert_) zeige(i->data(0, kNrRolle).toInt());
    });
    // The entries act on the article held in satz_, not on whatever item lies at p. When the menu
    // is closed without a choice, exec returns null and none of the branches applies.
    connect(TreeArtikel, &QWidget::customContextMenuRequested, this, [this](const QPoint& p) {
        QMenu m(this);
        // This removes the row for good through entfernen, unlike the button BtnLoeschen, which
        // only marks the article as deleted.
        QAction* loe = m.addAction(QStringLiteral("LÖSCHEN"));
        loe->setEnabled(satz_ && !benutzt_);
        QAction* akt = m.addAction(QStringLiteral("Aktualisieren"));
        QAction* hoch = m.addAction(QStringLiteral("&Hochstufen"));
        QAction* a = m.exec(TreeArtikel->viewport()->mapToGlobal(p));
        if (a == loe) entfernen();
        else if (a == akt) liesListe(aktuelleNr());
        else if (a == hoch) hochstufen();
    });
    // textEdited fires for typing only, so filling the fields in zeige does not count as a change.
    // Values set by the maker and group pickers raise no such signal, and those methods set
    // geaendert_ themselves.
    for (QLineEdit* e : {EdArtNr, EdText, EdArtGruppe, EdUSTKz, EdLangText, EdLangText2, EdVK, EdEK, EdLagerBest, EdResBest, EdGrenzBest,
                         EdBestmenge, EdBestdat})
        connect(e, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    core::grossschreibung(EdArtNr);
    core::grossschreibung(EdArtGruppe);
    // Checked on leaving the field only while editing. In 'B' the field merely shows what is
    // stored.
    connect(EdUSTKz, &QLineEdit::editingFinished, this, [this] {
        if (zustand_ != QLatin1Char('B')) pruefeMwSt();
    });
    connect(BtnSchliessen, &QPushButton::clicked, this, &TFrm_ArtikelVw::reject);
    connect(BtnSuchen, &QPushButton::clicked, this, [this] {
        PnlSuche->setVisible(!PnlSuche->isVisible());
        if (PnlSuche->isVisible()) EdSNr->setFocus();
    });
    connect(BtnAnlegen, &QPushButton::clicked, this, &TFrm_ArtikelVw::anlegen);
    connect(BtnAendern, &QPushButton::clicked, this, &TFrm_ArtikelVw::aendern);
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { speichern(false); });
    connect(BtnAbbruch, &QPushButton::clicked, this, &TFrm_ArtikelVw::abbruch);
    connect(BtnLoeschen, &QPushButton::clicked, this, &TFrm_ArtikelVw::loeschen);
    connect(BtnUebernehmen, &QPushButton::clicked, this, &TFrm_ArtikelVw::uebernehmen);
    connect(BtnHersteller, &QPushButton::clicked, this, &TFrm_ArtikelVw::herstellerSuchen);
    connect(BtnGruppe, &QPushButton::clicked, this, &TFrm_ArtikelVw::gruppeSuchen);
    connect(GridObjekte, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        if (!i.isValid()) {
            MessageService::warning(QStringLiteral("Hinweis:\r\n\r\nEs ist noch kein Objekt eindeutig markiert"));
            return;
        }
        const db::Row& o = objekte_->row(i.row());
        core::WindowRegistry::open(this, dm_,
                                   {QStringLiteral("TFrm_SPP_Objekte_2"), QStringLiteral("Objekt-Verwaltung"),
                                    {"spp_nr", "obj_nr", "OArt", "VArt", "PArt", "u_childli", "u_entf"},
                                    {o.toInt(QStringLiteral("PlatzNr")), o.toInt(QStringLiteral("LfdNr")), QStringLiteral("S"),
                                     QStringLiteral("M"), QStringLiteral("V"), false, false}});
    });
    // The use and the documents are queried when their tab is opened, not for each article passed
    // in the tree. zeige refreshes whichever of the two is open at that moment.
    connect(Seiten, &QTabWidget::currentChanged, this, [this](int i) {
        if (Seiten->widget(i)->objectName() == QLatin1String("TSVerwendung")) zeigeVerwendung();
        if (Seiten->widget(i)->objectName() == QLatin1String("TSDokumente")) zeigeDokumente();
    });
    connect(BtnDokumentenVw, &QPushButton::clicked, this, [this] {
        if (!satz_) return;
        core::WindowRegistry::open(this, dm_,
                                   {QStringLiteral("TFrmA_DokuVW"), QStringLiteral("Dokumenten - Verwaltung"),
                                    {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr",
                                     "ueb_dokart", "ueb_titel", "Berecht"},
                                    {true, satz_->toInt(QStringLiteral("LfdNr_VAKO001_HL")), 0, 0, 0, 0, 0, 0, 0,
                                     satz_->str(QStringLiteral("ArtNr")), QString(), QString(), core::dokumentRechte(dm_)}});
        // Documents may have been added or changed in the window just closed, so the grid is read
        // again.
        zeigeDokumente();
    });
    connect(GridDokumente, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
        core::dokumentZeigen(dm_, dokumente_->row(i.row()).str(QStringLiteral("DateiName")));
    });
}

// 0 stands for no stored article: an empty list, or a new article or copy being entered, since
// anlegen resets satz_. liesListe takes 0 as "select the first one".
int TFrm_ArtikelVw::aktuelleNr() const { return satz_ ? satz_->toInt(QStringLiteral("LfdNr")) : 0; }

// Rebuilds the tree from the search fields and selects `aktuell`, or the first top-level item when
// it is 0. Signals stay blocked during the rebuild, otherwise clearing the tree and adding items
// could call zeige on a half-built tree. Ends either in zeige or with empty fields and state 'B'.
void TFrm_ArtikelVw::liesListe(int aktuell) {
    TreeArtikel->blockSignals(true);
    TreeArtikel->clear();
    db::Rows rows;
    // A failed query leaves rows empty, so the window goes on as with a search that finds nothing:
    // empty tree, empty fields, no satz_.
    try {
        const core::GridQuery q = artikelListe(dm_, EdSuchArtNr->text().toUpper(), EdSuchText->text().toUpper(), herstellerFilter_);
        rows = dm_.db().select(core::gridSql(q), q.binds);
    } catch (const db::DbError&) {
    }
    // Items are created in a first pass and hung into the tree in a second, because a row can come
    // before the row of its parent in the result.
    QHash<int, QTreeWidgetItem*> knoten;
    for (const db::Row& r : rows) {
        auto* i = new QTreeWidgetItem({r.str(QStringLiteral("ArtNr")) + QStringLiteral(" - ") + r.str(QStringLiteral("Text"))});
        i->setData(0, kNrRolle, r.toInt(QStringLiteral("LfdNr")));
        i->setData(0, kSuchRolle, QStringList{r.str(QStringLiteral("ArtNr")).toUpper(), r.str(QStringLiteral("Text")).toUpper(),
                                              r.str(QStringLiteral("ArtGruppe")).toUpper()});
        knoten.insert(r.toInt(QStringLiteral("LfdNr")), i);
    }
    QHash<qint64, qint64> gruppen;
    for (const db::Row& r : rows) gruppen.insert(r.toInt(QStringLiteral("LfdNr")), r.toInt(QStringLiteral("Gruppe")));
    // a group number that names no shown article (or an object class of the group search) is top level, as
    // are the articles of a ring
    const QHash<qint64, qint64> angezeigt = core::angezeigteEltern(gruppen);
    QTreeWidgetItem* erstes = nullptr;
    for (const db::Row& r : rows) {
        QTreeWidgetItem* i = knoten.value(r.toInt(QStringLiteral("LfdNr")));
        // Example: article 12 has Gruppe 7. With 7 in the list, g is 7 and 12 hangs below it; when
        // the search hides 7, g is 0 and 12 appears at top level. A g above 0 must be a key of
        // knoten, since the item found there is used without a check.
        const int g = int(angezeigt.value(r.toInt(QStringLiteral("LfdNr"))));
        if (g > 0) knoten.value(g)->addChild(i);
        else TreeArtikel->addTopLevelItem(i);
        if (!erstes) erstes = i;
    }
    TreeArtikel->sortItems(0, Qt::AscendingOrder);
    TreeArtikel->expandAll();
    TreeArtikel->blockSignals(false);
    // An `aktuell` that is not in the list gives null here and does not fall back to the first
    // item. speichern relies on this to notice that the search hides the article it has just
    // saved.
    QTreeWidgetItem* ziel = aktuell > 0 ? knoten.value(aktuell) : TreeArtikel->topLevelItem(0);
    if (ziel) {
        TreeArtikel->setCurrentItem(ziel);
        // Called directly because the currentItemChanged handler shows nothing while input is open
        // or the state is not 'B'.
        zeige(ziel->data(0, kNrRolle).toInt());
    } else {
        // Without satz_ aktuelleNr() gives 0 and the actions that need an article return early.
        // The fields are emptied before setzeZustand, which reads EdArtNr to decide on BtnAendern.
        satz_.reset();
        leereFelder();
        setzeZustand(QLatin1Char('B'));
    }
}

// Empties the display only. satz_, geaendert_, benutzt_ and gruppe_ keep their values, so callers
// that start a new article have to reset what they need.
void TFrm_ArtikelVw::leereFelder() {
    for (QLineEdit* e : {EdArtNr, EdText, EdArtGruppe, EdUSTKz, EdLangText, EdLangText2, EdVK, EdEK, EdHersteller, EdLagerBest, EdResBest,
                         EdGrenzBest, EdBestmenge, EdBestdat})
        e->clear();
    for (QLabel* l : {LblMwSt, LblVerwendung, LblHersteller, LblNurKunde}) l->clear();
}

// Reads the row afresh instead of using the list's copy, so satz_ is the state a later change is
// compared with. It replaces whatever is in the fields without asking; callers that may meet open
// input use verwerfenErlaubt first.
void TFrm_ArtikelVw::zeige(int lfdNr) {
    satz_ = dm_.db().first(QStringLiteral("SELECT * FROM VAKO046 WHERE LfdNr=?"), {lfdNr});
    geaendert_ = false;
    // -1 means that no group was chosen since the article was shown. speichern then leaves Gruppe
    // out of the record, and the article keeps its place in the tree.
    gruppe_ = -1;
    if (!satz_) return;
    const db::Row& r = *satz_;
    EdArtNr->setText(r.str(QStringLiteral("ArtNr")));
    EdText->setText(r.str(QStringLiteral("Text")));
    EdArtGruppe->setText(r.str(QStringLiteral("ArtGruppe")));
    EdUSTKz->setText(r.str(QStringLiteral("USTKz")));
    EdLangText->setText(r.str(QStringLiteral("LangText")));
    EdLangText2->setText(r.str(QStringLiteral("LangText2")));
    EdVK->setText(betrag(r.value(QStringLiteral("VK"))));
    EdEK->setText(betrag(r.value(QStringLiteral("EK"))));
    for (auto [feld, e] : {std::pair{QStringLiteral("LagerBest"), EdLagerBest}, {QStringLiteral("ResBest"), EdResBest},
                           {QStringLiteral("GrenzBest"), EdGrenzBest}, {QStringLiteral("Bestmenge"), EdBestmenge}})
        e->setText(betrag(r.value(feld)));
    // A null date turns into an invalid QDate, whose text is empty, so no special case is needed.
    EdBestdat->setText(r.value(QStringLiteral("Bestdat")).toDate().toString(QStringLiteral("dd.MM.yyyy")));
    LblNurKunde->clear();
    // A number above 0 marks an article that belongs to one customer. If that customer's row is
    // gone, its index is shown instead, so the restriction stays visible.
    if (const int kd = r.toInt(QStringLiteral("LfdNr_VAKO001")); kd > 0) {
        const auto k = dm_.db().first(QStringLiteral("SELECT SuchName, Ort FROM VAKO001 WHERE LfdNr=?"), {kd});
        LblNurKunde->setText(QStringLiteral("nur für Kunde: ") +
                             (k ? k->str(QStringLiteral("SuchName")).trimmed() + QStringLiteral(", ") + k->str(QStringLiteral("Ort")).trimmed()
                                : QStringLiteral("Kd-Index: ") + QString::number(kd) + QStringLiteral(" kann nicht gelesen werden")));
    }
    // Comes after the tied fields have their texts, because bindung_ has to know them as they were
    // shown for this row.
    bindung_.gelesen(gelesenerArtikel(r));
    zeigeHersteller(r.toInt(QStringLiteral("LfdNr_VAKO001_HL")));
    // Only fills the rate label as long as zustand_ is already 'B'. If a caller left an editing
    // state set, a row with another tax code would raise the error message while merely being
    // displayed.
    pruefeMwSt();
    // Without dates the whole period counts. Three positions and two objects give "5 mal" and set
    // benutzt_, which blocks both ways of deleting; setzeZustand below reads it, so it must be set
    // before.
    const Verwendung v = verwendung(dm_, r.str(QStringLiteral("ArtNr")), r.value(QStringLiteral("LfdNr_VAKO001_HL")));
    benutzt_ = v.benutzt();
    LblVerwendung->setText(benutzt_ ? QString::number(v.positionen + v.objekte) + QStringLiteral(" mal  ") + kArtikelBenutzt
                                    : QStringLiteral(" keine"));
    LblVerwendung->setStyleSheet(benutzt_ ? QStringLiteral("color: purple;") : QString());
    setzeZustand(QLatin1Char('B'));
    if (Seiten->currentWidget()->objectName() == QLatin1String("TSVerwendung")) zeigeVerwendung();
    if (Seiten->currentWidget()->objectName() == QLatin1String("TSDokumente")) zeigeDokumente();
}

void TFrm_ArtikelVw::zeigeHersteller(int nr) {
    // The number goes into the field before the contact is looked up. If the contact cannot be
    // read, the link is still there and a save does not drop it.
    EdHersteller->setText(nr > 0 ? QString::number(nr) : QString());
    LblHersteller->clear();
    if (nr <= 0) return;
    const auto text = herstellerAnzeige(dm_, nr);
    if (!text) {
        MessageService::error(QStringLiteral("Hinweis:\r\n\r\nder Hersteller mit der IdentNr. ") + QString::number(nr) +
                              QStringLiteral(" kann nicht gelesen werden!"));
        return;
    }
    LblHersteller->setText(*text);
}

// Updates the rate label in every state, but reports a wrong code only while editing. With GlMWSt1
// at 19, code "1" shows "19,00 %"; any code other than 0, 1 or 2 empties the label. Returns false
// only after it has reported an error and set the focus.
bool TFrm_ArtikelVw::pruefeMwSt() {
    const QString kz = EdUSTKz->text().trimmed();
    LblMwSt->setText(kz == QLatin1String("1")   ? satzText(dm_.GlMWSt1) + QStringLiteral(" %")
                     : kz == QLatin1String("2") ? satzText(dm_.GlMWSt2) + QStringLiteral(" %")
                     : kz == QLatin1String("0") ? QStringLiteral("0,00 %")
                                                : QString());
    if (zustand_ == QLatin1Char('B') || kz == QLatin1String("0") || kz == QLatin1String("1") || kz == QLatin1String("2")) return true;
    MessageService::error(mwstFehler(dm_.GlMWSt1, dm_.GlMWSt2));
    EdUSTKz->setFocus();
    return false;
}

// The one place that turns the state letter into enabled widgets: 'B' shows, 'E' changes, 'I' is a
// new article, 'K' a new one from a copy. It reads satz_, benutzt_ and the text of EdArtNr, so
// these must be up to date before the call.
void TFrm_ArtikelVw::setzeZustand(QChar z) {
    zustand_ = z;
    const bool b = z == QLatin1Char('B'), e = z == QLatin1Char('E');
    // GlZ1 grants both creating and changing; GlZ4 adds only creating and GlZ3 only changing.
    const bool anlegenRecht = dm_.GlZ1 || dm_.GlZ4, aendernRecht = dm_.GlZ1 || dm_.GlZ3;
    BtnSchliessen->setEnabled(b);
    BtnSuchen->setEnabled(b);
    BtnAnlegen->setEnabled(b && anlegenRecht);
    BtnAendern->setEnabled(b && aendernRecht && !EdArtNr->text().isEmpty() && satz_.has_value());
    BtnSpeichern->setEnabled(!b);
    BtnAbbruch->setEnabled(!b);
    BtnLoeschen->setEnabled(e && !benutzt_);
    // Another article cannot be selected during an edit, because zeige would overwrite the fields.
    TreeArtikel->setEnabled(b);
    // a search reads the list anew and would show another article over the input
    for (QLineEdit* f : {EdSuchArtNr, EdSuchText}) f->setEnabled(b);
    PnlSuche->setEnabled(b);
    for (QLineEdit* f : {EdText, EdArtGruppe, EdUSTKz, EdLangText, EdLangText2, EdVK, EdEK, EdLagerBest, EdResBest, EdGrenzBest, EdBestmenge,
                         EdBestdat})
        core::nurLesen(f, b);
    // The number can be typed for a new article and for a copy without a customer. A customer's
    // copy keeps the number of its original, and a stored article is not renumbered here.
    core::nurLesen(EdArtNr, !(z == QLatin1Char('I') || (z == QLatin1Char('K') && kunde_ <= 0)));
    BtnHersteller->setEnabled(!b);
    BtnGruppe->setEnabled(!b);
    static const QHash<QChar, QString> worte{{'B', "INFO"}, {'E', "ÄNDERN"}, {'I', "NEU"}, {'K', "NAK"}, {'D', "LÖSCHEN"}};
    LblStatus->setText(worte.value(z));
}

// Saying yes also clears geaendert_, so the steps that follow do not ask a second time. Call it
// only when the input really is about to be dropped.
bool TFrm_ArtikelVw::verwerfenErlaubt() {
    if (!geaendert_) return true;
    if (!MessageService::confirmDestructive(kVerwerfenArtikel)) return false;
    geaendert_ = false;
    return true;
}

// Starts a new article, either from the one shown or empty. In both cases satz_ is reset, so
// speichern finds no LfdNr and creates a row instead of changing the one that was on display.
void TFrm_ArtikelVw::anlegen() {
    Seiten->setCurrentIndex(0);
    if (!EdText->text().trimmed().isEmpty()) {
        const QString frage = kunde_ > 0 ? QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll diese Position mit Kundenbezug als neue eigene "
                                                          "Position erstellt werden?\r\n\r\n")
                                         : QStringLiteral("Verarbeitungs-Frage:\r\n\r\nSoll ein Neuaufbau aus Kopie durchgeführt werden?\r\n\r\n");
        if (MessageService::confirm(frage)) {
            // The fields keep their contents as the copy's starting values. Only the number is
            // cleared, and only without a customer; with one, the copy is the customer's own
            // variant under the same number.
            satz_.reset();
            if (kunde_ <= 0) EdArtNr->clear();
            else LblNurKunde->setText(QStringLiteral("nur für Kunde: ") + kundeNrName_);
            // The use that was counted belongs to the original; the new article has none yet.
            benutzt_ = false;
            setzeZustand(QLatin1Char('K'));
            (kunde_ > 0 ? EdText : EdArtNr)->setFocus();
            return;
        }
    }
    satz_.reset();
    leereFelder();
    // Code 1 is the preset for an empty new article. pruefeMwSt then fills the rate label, which
    // setText alone would not do.
    EdUSTKz->setText(QStringLiteral("1"));
    pruefeMwSt();
    benutzt_ = false;
    setzeZustand(QLatin1Char('I'));
    EdArtNr->setFocus();
}

void TFrm_ArtikelVw::aendern() {
    if (!satz_) return;
    // The row is not read again here: satz_ stays as zeige loaded it, and speichern passes that
    // state on as the one the user saw.
    setzeZustand(QLatin1Char('E'));
    EdText->setFocus();
}

// Returns true once the article is stored and shown again. On any refusal it reports the reason,
// keeps the state and the input, and returns false, so uebernehmen stays in the window.
// `uebernahme` adds the notes on customer and tax rate.
bool TFrm_ArtikelVw::speichern(bool uebernahme) {
    core::Record a;
    // The LfdNr decides between changing and creating, and it is set only in 'E'. In 'I' and 'K'
    // the record goes out without it.
    if (satz_ && zustand_ == QLatin1Char('E')) a.set(QStringLiteral("LfdNr"), satz_->toInt(QStringLiteral("LfdNr")));
    // texts as typed; the keys are normalised by the rules; the number, read-only while changing, as read
    a.set(QStringLiteral("ArtNr"), a.has(QStringLiteral("LfdNr")) ? satz_->value(QStringLiteral("ArtNr")) : QVariant(EdArtNr->text()));
    a.set(QStringLiteral("Text"), EdText->text());
    a.set(QStringLiteral("ArtGruppe"), EdArtGruppe->text());
    a.set(QStringLiteral("USTKz"), EdUSTKz->text());
    a.set(QStringLiteral("LangText"), EdLangText->text());
    a.set(QStringLiteral("LangText2"), EdLangText2->text());
    for (auto [feld, caption, e] : {std::tuple{QStringLiteral("VK"), QStringLiteral("VK netto"), EdVK},
                                    std::tuple{QStringLiteral("EK"), QStringLiteral("EK"), EdEK},
                                    std::tuple{QStringLiteral("LagerBest"), QStringLiteral("Lagerbestand"), EdLagerBest},
                                    std::tuple{QStringLiteral("ResBest"), QStringLiteral("reserviert"), EdResBest},
                                    std::tuple{QStringLiteral("GrenzBest"), QStringLiteral("Mindestbestand"), EdGrenzBest},
                                    std::tuple{QStringLiteral("Bestmenge"), QStringLiteral("Bestellmenge"), EdBestmenge}}) {
        // a number is stored as typed, never rounded to the cent by the database
        const core::BetragEingabe b = core::betragEingabe(caption, e->text());
        if (!b.fehler.isEmpty()) {
            MessageService::error(QStringLiteral("Eingabefehler:\r\n\r\nBitte geben Sie einen gültigen Betrag ein!\r\n") + b.fehler);
            e->setFocus();
            return false;
        }
        // A field without an amount is stored as null, not as 0, matching how betrag shows null as
        // empty.
        a.set(feld, b.betrag ? b.betrag->toVariant() : QVariant());
    }
    QString bestdat = EdBestdat->text().trimmed();
    if (!bestdat.isEmpty()) {
        bool ok = false;
        int start = 0, len = 0;
        // The check may complete the text in place, so the field is set to the result and the
        // stored date is the one the user sees. An empty field skips the check and is stored as
        // null.
        core::GesamtPlausiDatum(bestdat, ok, start, len, true);
        if (!ok) {
            EdBestdat->setFocus();
            return false;
        }
        EdBestdat->setText(bestdat);
    }
    a.set(QStringLiteral("Bestdat"), bestdat.isEmpty() ? QVariant() : QVariant(platform::dateFromText(bestdat)));
    // An empty maker field converts to 0, which stands for no maker; zeigeHersteller shows 0 as
    // empty again.
    a.set(QStringLiteral("LfdNr_VAKO001_HL"), EdHersteller->text().toInt());
    // Sent only when gruppeSuchen chose an object class for this article. Its number then replaces
    // the parent article in Gruppe, and speichereArtikel refuses it if the class has been deleted
    // meanwhile.
    if (gruppe_ >= 0) a.set(QStringLiteral("Gruppe"), gruppe_);
    const bool neu = !a.has(QStringLiteral("LfdNr"));
    if (neu) {
        a.set(QStringLiteral("ErstKenn"), dm_.GlNKz);
        a.set(QStringLiteral("ErstDat"), QDateTime::currentDateTime());
    } else {
        a.set(QStringLiteral("AendKenn"), dm_.GlNKz);
        a.set(QStringLiteral("AendDat"), QDateTime::currentDateTime());
    }
    // Runs before the notes below, so that nobody is told about a customer or a rate for a record
    // that is refused anyway. Any refusal not about USTKz puts the focus on the number.
    const core::WriteResult p = pruefeArtikel(dm_, a);
    if (!p.ok()) {
        MessageService::error(p.message);
        (p.field == QLatin1String("USTKz") ? EdUSTKz : EdArtNr)->setFocus();
        return false;
    }
    if (uebernahme && kunde_ > 0)
        MessageService::information(QStringLiteral("Hinweis\r\n\r\nDer Datensatz wird als kundenspezifische Position gespeichert.\r\n"
                                                   "Die Zuordnung wird für folgenden Kunden vorgenommen: \r\n") +
                                    LblKunde->text());
    // pruefeArtikel has let only 0, 1 or 2 through, so a code other than 1 is 0 or 2 here. The
    // message is a note, not a question: the save goes on after it.
    const QString kz = a.str(QStringLiteral("USTKz")).trimmed();
    if (uebernahme && kz != QLatin1String("1"))
        MessageService::warning(QStringLiteral("ACHTUNG\r\n\r\nSie speichern einen abweichenden MWSt-Satz von ") +
                                (kz == QLatin1String("0") ? QStringLiteral("0 %") : QStringLiteral("7 %")) +
                                QStringLiteral("\r\nBitte ändern Sie den Datensatz, falls es sich um einen Irrtum handelt!"));
    // Only a changed article has a state as read to compare with; a new one is passed with an
    // empty GelesenerSatz. Example: an EK of 1.2345 is shown as 1,23. Left untouched, it goes back
    // as 1.2345 and does not count as a change.
    const bool gezeigt = !neu && satz_ && satz_->toInt(QStringLiteral("LfdNr")) == a.toInt(QStringLiteral("LfdNr"));
    // a field left as shown goes back as read: no cent rounded, no character cut
    if (gezeigt) core::wieGelesenLassen(a, gelesenerArtikel(*satz_), bindung_.wieBeimLesen());
    const core::WriteResult w = speichereArtikel(dm_, a, kunde_, gezeigt ? gelesenerArtikel(*satz_) : core::GelesenerSatz{});
    if (!w.ok()) {
        MessageService::error(w.message);
        return false;
    }
    // These are reset before the list is read: with input still marked as open, or an editing
    // state, the selection handler and pruefeMwSt would treat the saved article as unfinished.
    geaendert_ = false;
    benutzt_ = false;
    zustand_ = QLatin1Char('B');
    // For a new article the key from the write result is the only source of its LfdNr, as satz_ is
    // empty at this point.
    const int nr = int(w.key);
    liesListe(nr);
    if (aktuelleNr() != nr) {
        // the search typed above hides the saved article: it is shown without the search
        for (QLineEdit* e : {EdSuchArtNr, EdSuchText}) {
            const QSignalBlocker sperre(e);
            e->clear();
        }
        liesListe(nr);
        // The preset manufacturer still filters the list after the search is cleared. An article
        // saved with another maker is missing from the tree even then, so it is loaded directly
        // and satz_ holds it for uebernehmen.
        if (aktuelleNr() != nr) zeige(nr);
    }
    return true;
}

void TFrm_ArtikelVw::abbruch() {
    if (!verwerfenErlaubt()) return;
    benutzt_ = false;
    zustand_ = QLatin1Char('B');
    // After a change this loads the same article again and so drops the input. After anlegen there
    // is no satz_, the number is 0, and the first article is shown.
    liesListe(aktuelleNr());
}

void TFrm_ArtikelVw::loeschen() {
    if (!satz_ || !TreeArtikel->currentItem()) {
        MessageService::warning(QStringLiteral("Hinweis\r\n\r\nSie haben keinen Datensatz angewählt!"));
        return;
    }
    if (!MessageService::confirmDestructive(artikelLoeschFrage(satz_->str(QStringLiteral("ArtNr")), satz_->str(QStringLiteral("Text"))))) return;
    // loescheArtikel checks the use itself, so an article that came into use after it was shown is
    // still refused. Refused or not, the edit ends and the search is cleared.
    const core::WriteResult w = loescheArtikel(dm_, aktuelleNr());
    if (!w.ok()) MessageService::error(w.message);
    geaendert_ = false;
    zustand_ = QLatin1Char('B');
    // Keeps the two clears from reading the list, which happens once at the end.
    EdSuchArtNr->blockSignals(true);
    EdSuchText->blockSignals(true);
    EdSuchArtNr->clear();
    EdSuchText->clear();
    EdSuchArtNr->blockSignals(false);
    EdSuchText->blockSignals(false);
    // A deleted article no longer matches the list query, so the first one is selected. After a
    // refusal the same article is shown again.
    liesListe(w.ok() ? 0 : aktuelleNr());
}

void TFrm_ArtikelVw::entfernen() {
    if (!satz_ || !MessageService::confirmDestructive(artikelLoeschFrageBaum(satz_->str(QStringLiteral("ArtNr"))))) return;
    // Besides a use, articles hanging below this one also lead to a refusal, so no child loses its
    // parent row.
    const core::WriteResult w = entferneArtikel(dm_, aktuelleNr());
    if (!w.ok()) MessageService::error(w.message);
    liesListe();
}

void TFrm_ArtikelVw::hochstufen() {
    if (!satz_) return;
    const int nr = aktuelleNr();
    // The namespace is needed because the method of the same name hides the free function inside
    // the class.
    const core::WriteResult w = accounting::hochstufen(dm_, nr);
    if (!w.ok()) MessageService::error(w.message);
    liesListe(nr);
}

// Open input is saved first, and a failed save keeps the window open. speichern has then read the
// article back into satz_, so the result is built from the stored row and not from the typed
// texts.
void TFrm_ArtikelVw::uebernehmen() {
    if (zustand_ != QLatin1Char('B') && !speichern(true)) return;
    if (!satz_) return;
    ergebnis = artikelErgebnis(dm_, *satz_);
    QDialog::accept();
}

void TFrm_ArtikelVw::zeigeVerwendung() {
    if (!satz_) {
        positionen_->clear();
        objekte_->clear();
        return;
    }
    // Each article starts with its use over the whole period. Clearing by code emits no
    // textEdited, so the positions are read just once, below. The dates limit the positions only;
    // objects are queried without them.
    EdVerwVon->clear();
    EdVerwBis->clear();
    zeigePositionen();
    objekte_->setQuery(objekteAbfrage(dm_, satz_->str(QStringLiteral("ArtNr")), satz_->value(QStringLiteral("LfdNr_VAKO001_HL"))));
    GridObjekte->setVisible(objekte_->rowCount() > 0);
}

// The label and the grid get the same number and dates, so the count above matches the rows below.
// An empty result hides the grid and leaves the label with its 0.
void TFrm_ArtikelVw::zeigePositionen() {
    if (!satz_) return;
    const QString nr = satz_->str(QStringLiteral("ArtNr"));
    const QDate von = platform::dateFromText(EdVerwVon->text()), bis = platform::dateFromText(EdVerwBis->text());
    const Verwendung v = verwendung(dm_, nr, satz_->value(QStringLiteral("LfdNr_VAKO001_HL")), von, bis);
    LblPositionen->setText(QString::number(v.positionen) + QStringLiteral(" Positionen mit Anzahl ") + v.anzahl);
    positionen_->setQuery(positionenAbfrage(dm_, nr, von, bis));
    GridPositionen->setVisible(positionen_->rowCount() > 0);
}

void TFrm_ArtikelVw::zeigeDokumente() {
    if (!satz_) {
        dokumente_->clear();
        return;
    }
    core::Dokumente091Args a;
    // Documents are looked up by maker and article number together, the same two values that
    // BtnDokumentenVw passes to the document window.
    a.u_001 = satz_->toInt(QStringLiteral("LfdNr_VAKO001_HL"));
    a.u_artnr = satz_->str(QStringLiteral("ArtNr"));
    a.u_sort = QStringLiteral("Titel,UebDatum");
    if (const auto q = core::SQL_VAKO091_Abfrage(dm_, a)) dokumente_->setQuery(*q);
    GridDokumente->setVisible(dokumente_->rowCount() > 0);
}

void TFrm_ArtikelVw::herstellerSuchen() {
    if (zustand_ == QLatin1Char('B')) return;
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('L'), QLatin1Char('U'), false, QStringLiteral("0"));
    if (e.Erg_LfdNr <= 0) return;
    // setText in zeigeHersteller does not emit textEdited, so the change has to be marked here, or
    // leaving would drop the new maker without asking. A closed picker gives no number and changes
    // nothing.
    geaendert_ = true;
    zeigeHersteller(e.Erg_LfdNr);
}

// Incremental search within the list: the first article whose number, text and group begin with what is typed.
void TFrm_ArtikelVw::sucheImBaum() {
    // Compares in upper case, as the values stored in kSuchRolle are. Typing "a1" stops at "A100"
    // but not at "BA1", since only beginnings count; several filled fields must all match.
    const QString nr = EdSNr->text().trimmed().toUpper(), text = EdSText->text().trimmed().toUpper(),
                  gruppe = EdSGruppe->text().trimmed().toUpper();
    for (QTreeWidgetItemIterator it(TreeArtikel); *it; ++it) {
        const QStringList w = (*it)->data(0, kSuchRolle).toStringList();
        // an empty search field matches everything (a null text would not start with it)
        const auto passt = [](const QString& wert, const QString& such) { return such.isEmpty() || wert.startsWith(such); };
        if (w.size() == 3 && passt(w[0], nr) && passt(w[1], text) && passt(w[2], gruppe)) {
            // Selecting the item loads the article through currentItemChanged. If nothing matches,
            // the previous selection stays.
            TreeArtikel->setCurrentItem(*it);
            return;
        }
    }
}

namespace {
// Counts the parents, so a top-level item has depth 0. eventFilter compares two such depths to
// decide where a dropped node goes.
int tiefe(const QTreeWidgetItem* i) {
    int t = 0;
    for (; i && i->parent(); i = i->parent()) ++t;
    return t;
}
} // namespace

// A node dropped onto one of its level goes beside it (the same parent), onto one a level higher below it;
// the tree moves nothing itself, the row's parent is written and the tree read anew.
bool TFrm_ArtikelVw::eventFilter(QObject* o, QEvent* e) {
    if (o != TreeArtikel->viewport() || e->type() != QEvent::Drop) return QDialog::eventFilter(o, e);
    auto* drop = static_cast<QDropEvent*>(e);
    // IgnoreAction tells the view that nothing was moved, so it does not remove the dragged item
    // from the tree afterwards. Each path below returns true, which also keeps the drop event from
    // the view.
    drop->setDropAction(Qt::IgnoreAction);
    drop->accept();
    QTreeWidgetItem* quelle = TreeArtikel->currentItem();
    QTreeWidgetItem* ziel = TreeArtikel->itemAt(drop->position().toPoint());
    if (!quelle || !ziel || quelle == ziel || zustand_ != QLatin1Char('B')) return true;
    int gruppe = -1;
    // Example: a node at depth 2 dropped on another at depth 2 whose parent is 7 gets group 7;
    // dropped on a node 4 at depth 1 it gets group 4. A target at depth 0 leaves -1 and nothing
    // happens. Between two top-level nodes the group is 0.
    if (tiefe(ziel) == tiefe(quelle)) gruppe = ziel->parent() ? ziel->parent()->data(0, kNrRolle).toInt() : 0;
    else if (tiefe(ziel) == tiefe(quelle) - 1) gruppe = ziel->data(0, kNrRolle).toInt();
    if (gruppe < 0) return true;
    const int nr = quelle->data(0, kNrRolle).toInt();
    // umhaengen refuses to hang an article under itself or one of its descendants. The list is
    // read after a refusal too, with the moved article selected.
    const core::WriteResult w = umhaengen(dm_, nr, gruppe);
    if (!w.ok()) MessageService::error(w.message);
    liesListe(nr);
    return true;
}

void TFrm_ArtikelVw::gruppeSuchen() {
    if (zustand_ == QLatin1Char('B')) return;
    // The group typed so far reaches the class window through this shared field of the data
    // module, not through the argument list, so it must be set before the window opens.
    dm_.paths.sPreSelect0 = EdArtGruppe->text();
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_, {QStringLiteral("TFrmOKlasse_Auswahl"), QStringLiteral("Objekt-Klassen"), {"u_klfdnr", "u_mitli"}, {0, false}});
    const int nr = r.field(QStringLiteral("ueb_KlasseLfdnr")).toInt();
    if (nr <= 0) return;
    const QString uk = r.field(QStringLiteral("ueb_UKText")).toString();
    // The text ueb_UKText is preferred and ueb_OKText used when it is empty. It is cut to 20
    // characters and put in upper case, like typed groups; the class itself is kept by its number
    // in gruppe_.
    EdArtGruppe->setText((uk.isEmpty() ? r.field(QStringLiteral("ueb_OKText")).toString() : uk).left(20).toUpper());
    gruppe_ = nr;
    geaendert_ = true;
}

// QDialog also calls this for Escape and the window's close button, which work during an edit
// although BtnSchliessen is disabled then. The question therefore has to be asked here.
void TFrm_ArtikelVw::reject() {
    if (zustand_ != QLatin1Char('B') && !verwerfenErlaubt()) return;
    QDialog::reject();
}

void TFrm_ArtikelVw::registerWindow() {
    // The arguments are taken by position, in the order of the constructor's parameters.
    // QList::value gives an empty QVariant past the end, so a shorter list means no pick mode, no
    // search text, no customer and no maker.
    core::WindowRegistry::add(kArtikelFenster, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
        TFrm_ArtikelVw dlg(dm, a.value(0).toBool(), a.value(1).toString(), a.value(2).toString(), a.value(3).toInt(), a.value(4).toInt(),
                           parent);
        const int code = dlg.exec();
        // The dialog lives on the stack, so its results are copied out before it goes. They are
        // filled only by uebernehmen; after any other way of closing, the map is empty.
        return core::WindowResult{code, dlg.ergebnis};
    });
}

} // namespace accounting
