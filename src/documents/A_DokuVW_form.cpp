/*
 * Runs the document archive window: a filtered list of stored documents, a panel with the fields
 * and links of one of them, a preview, and buttons to file, change, delete, check and print. The
 * letter in zustand_ steers it: 'B' browses, 'I' holds a new document, 'E' changes the one shown.
 * liesListe reads the rows and hands one to zeigeZeile, which fills the panel and remembers the
 * row as read; speichern collects the panel through panelDaten, calls dokumentAblegen or
 * dokumentAendern and reads the list again. Links live as numbers in the l..._ members, their edit
 * fields only show them. geaendert_ marks unsaved input, which zeigeZeile and reject respect.
 */
#include "documents/A_DokuVW_form.h"

#include "core/DokumentAblage.h"
#include "platform/DateiName.h"
#include "core/AnzeigeText.h"
#include "documents/A_DokListe.h"
#include "report/Output.h"
#include "report/Preview_form.h"
#include "report/Report.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Feldlaenge.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/ITB_Func.h"
#include "core/KundIdentErg.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/DokumentZeigen.h"
#include "platform/DateiImOrdner.h"
#include "platform/DatenbankDatei.h"
#include "platform/FileDialogs_form.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QComboBox>
#include <algorithm>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImageReader>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

using platform::MessageService;

namespace documents {
namespace {

// Used both as the object name of the window and as the key under which registerWindow enters it,
// so callers that open it through the registry depend on this exact text.
const QString kFensterName = QStringLiteral("TFrmA_DokuVW");
const QString kNameBeimSpeichern = QStringLiteral("Dokumenten-Name wird beim Speichern ermittelt!");
const QString kVerwerfen = QStringLiteral(
    "ACHTUNG:\r\n\r\nSie haben Ihre Eingabe noch nicht gespeichert.\r\nSollen die durchgeführten Eingaben verworfen werden?");
const QString kAbgebrochen =
    QStringLiteral("Meldung:\r\n\r\nDie Dateiselektion wurde abgebrochen!\r\nEs wird kein Dokument übernommen!");
const QString kZeitraumFalsch = QStringLiteral("Hinweis:\r\n\r\nDas Datum „von“ liegt nach dem Datum „bis“.\r\nBitte den Zeitraum berichtigen.");
const QString kAlleLinksWeg = QStringLiteral(
    "ACHTUNG:\r\n\r\nSie sind dabei ALLE Zuordnungen zum Dokument zu entfernen!\r\nSollen dieses ENDGÜLTIG und ALLE entfernt werden?");

QString nichtAnzeigbar(const QString& name, const QString& ordner) {
    return QStringLiteral("Fehlerhinweis:\r\n\r\nDas Dokument kann nicht angezeigt werden.\r\nDie Datei: ") + name +
           QStringLiteral("\r\nim Verzeichnis: ") + core::anzeigePfad(ordner) + QStringLiteral("\r\nwurde nicht gefunden.");
}

QString fertigFrage(const QString& ordner, const QString& name) {
    return QStringLiteral("Das Dokument wurde korrekt übernommen!\r\nZielverzeichnis: ") + core::anzeigePfad(ordner) +
           QStringLiteral("\r\nvergebener Dateiname: ") + name +
           QStringLiteral("\r\n\r\nSoll das Ursprungsdokument gelöscht werden?\r\n(bitte schliessen Sie das Dokument, falls es noch geöffnet ist)");
}

QString pfadFrage(const QString& neu, const QString& standard) {
    return QStringLiteral("FRAGE zur Bildquelle:\r\n\r\nDer aktuell gewählte Dokumenten-Importpfad \r\n> ") + core::anzeigePfad(neu) +
           QStringLiteral(" <weicht vom Standardpfad \r\n> ") + core::anzeigePfad(standard) +
           QStringLiteral(" < ab.\r\nSoll der aktuell gewählte Pfad als neuer Standard-Pfad übernommen werden?");
}

// These columns decide only what the grid shows. The code also reads fields by name that are not
// listed here, such as LfdNr, UebDatum, DateiNameOrg and the link numbers, so the list query has
// to deliver those as well.
const QList<core::GridColumn> kSpalten = {
    {QStringLiteral("Art"), QStringLiteral("Art"), 15},
    {QStringLiteral("Datum"), QStringLiteral("Übern."), 9, core::GridFormat::Date},
    {QStringLiteral("Titel"), QStringLiteral("Titel/Text"), 50},
    {QStringLiteral("Stichwort"), QStringLiteral("Stichwort"), 50},
    {QStringLiteral("OrgDatum"), QStringLiteral("Org.Datum"), 9, core::GridFormat::Date},
    {QStringLiteral("DateiName"), QStringLiteral("Datei-Name"), 25},
    {QStringLiteral("LoeDat"), QStringLiteral("LÖ"), 9, core::GridFormat::Date},
};

// Falls back to the path as written when the mapping yields nothing, so the caller gets an empty
// result only for an empty input.
QString nativ(const QString& p) {
    const QString n = platform::mapPath(p);
    return n.isEmpty() ? p : n;
}

// The configured import folder; never the document store itself, whose files a user must not pick as
// sources to be deleted: the user's home folder then.
QString importOrdner(core::TDataModule01& dm) {
    const QString ini = core::GetIniItem(dm.paths.sIniFileName, QStringLiteral("Directories"), QStringLiteral("DokImp_Dir")).trimmed();
    // The setting goes back as written in the ini file; only the comparison uses the mapped form.
    // Whoever needs a native folder maps the result again, as importieren does for the dialog and
    // for its own comparison.
    if (!ini.isEmpty() && !imDokumentOrdner(dm, nativ(ini))) return ini;
    return QDir::homePath();
}

// Typed input takes kEingabeBreite characters; a longer stored text is shown whole and may be shortened.
constexpr int kEingabeBreite = 60;
void zeigeText(QLineEdit* e, const char* spalte, const QString& text) {
    // the whole stored text: a limit in UTF-16 units would cut a character of two units in half
    e->setMaxLength(std::max<int>(core::feldBreite(QStringLiteral("VAKO091"), QString::fromLatin1(spalte)), int(text.size())));
    e->setText(text);
    // The limit has to be wide while the text is set, because QLineEdit cuts a text longer than
    // its maximum; only then is it narrowed for typing. A stored text of 75 units ends with a
    // limit of 75, so it can be edited but not grow, while one of 10 ends with 60.
    e->setMaxLength(std::max<int>(kEingabeBreite, int(text.size())));
}

} // namespace

// Static hooks shared by all instances of the window: when set, they stand in for the file dialog
// in importieren and for the input box in suchen. An empty string returned here counts as a
// cancelled choice.
std::function<QString(QWidget*, const QString&)> TFrmA_DokuVW::dateiWahl;
std::function<QString(QWidget*)> TFrmA_DokuVW::suchWahl;

// The two steps depend on each other: baue creates and connects the widgets, and vorlauf then
// fills them, looks at the document folder and reads the first list. Nothing may touch a widget
// member before baue has run.
TFrmA_DokuVW::TFrmA_DokuVW(core::TDataModule01& dm, const DokuKontext& k, QWidget* parent) : QDialog(parent), dm_(dm), k_(k) {
    setObjectName(kFensterName);
    setWindowTitle(QStringLiteral("Dokumenten - Verwaltung"));
    baue();
    vorlauf();
}

TFrmA_DokuVW::~TFrmA_DokuVW() = default;

// The connections come last on purpose. CBSort, for instance, changes its current index as soon as
// items are added, and with the signal already connected that would read the list before the
// model, the dates and the panel exist.
void TFrmA_DokuVW::baue() {
    auto* v = new QVBoxLayout(this);
    // filter line
    auto* filter = new QHBoxLayout;
    CBArtFilter = new QComboBox;
    CBArtFilter->setObjectName(QStringLiteral("CBArtFilter"));
    CBArtFilter->setEditable(true);
    EdVon = new core::DatumFeld(QStringLiteral("EdVon"));
    EdBis = new core::DatumFeld(QStringLiteral("EdBis"));
    CBSort = new QComboBox;
    CBSort->setObjectName(QStringLiteral("CBSort"));
    CBSort->addItems({QStringLiteral("N   Objekt-Ident"), QStringLiteral("O   Datum Originaldok."), QStringLiteral("U   Datum Übernahme"),
                      QStringLiteral("D   Dokumenten-Titel")});
    LblAnzahl = core::label(QString(), QStringLiteral("LblAnzahl"));
    filter->addWidget(core::label(QStringLiteral("Art:")));
    filter->addWidget(CBArtFilter, 1);
    filter->addWidget(core::label(QStringLiteral("von:")));
    filter->addWidget(EdVon);
    filter->addWidget(core::label(QStringLiteral("bis:")));
    filter->addWidget(EdBis);
    filter->addWidget(CBSort);
    filter->addWidget(LblAnzahl);
    v->addLayout(filter);

    PnlZuordnung = new QGroupBox(QStringLiteral("Zuordnung"));
    PnlZuordnung->setObjectName(QStringLiteral("PnlZuordnung"));
    baueZuordnung(PnlZuordnung);
    PnlZuordnung->hide();
    v->addWidget(PnlZuordnung);

    auto* mitte = new QHBoxLayout;
    GridDok = new QTableView;
    GridDok->setObjectName(QStringLiteral("GridDok"));
    model_ = new core::GridModel(dm_.db(), this);
    model_->setColumns(kSpalten);
    // Decides the look of a row while the grid draws it. Deletion is tested first, because a
    // deleted document's file has been moved out of the folder and would otherwise be painted red
    // as missing. The disk is asked only while check_ is on, so plain scrolling costs no file
    // access.
    model_->setStyleHook([this](const db::Row& r, int, int) {
        core::GridStyle s;
        if (!r.value(QStringLiteral("LoeDat")).isNull()) {
            s.foreground = Qt::gray;
            s.strikeOut = true;
        } else if (check_ && !QFileInfo::exists(dokumentPfad(dm_, r.str(QStringLiteral("DateiName"))))) {
            s.foreground = Qt::red;
        }
        return s;
    });
    core::setupGridView(GridDok, model_);
    mitte->addWidget(GridDok, 3);

    // document panel
    auto* dok = new QWidget;
    auto* g = new QGridLayout(dok);
    LblId = core::label(QString(), QStringLiteral("LblId"));
    LblOrgName = core::label(QString(), QStringLiteral("LblOrgName"));
    LblOrgDatum = core::label(QString(), QStringLiteral("LblOrgDatum"));
    LblUebDatum = core::label(QString(), QStringLiteral("LblUebDatum"));
    LblDateiName = core::label(QString(), QStringLiteral("LblDateiName"));
    LblOrdner = core::label(QString(), QStringLiteral("LblOrdner"));
    LblGroesse = core::label(QString(), QStringLiteral("LblGroesse"));
    // Registering the kind, title and keyword fields with bindung_ under their column names is
    // what lets panelDaten report later which of them still show what was read. A further editable
    // column would need the same registration.
    CBDokArt = bindung_.auswahl(new QComboBox, QStringLiteral("DokArt"));
    CBDokArt->setObjectName(QStringLiteral("CBDokArt"));
    CBDokArt->setEditable(true);
    CBDokArt->lineEdit()->setMaxLength(core::feldBreite(QStringLiteral("VAKO091"), QStringLiteral("DokArt")));
    EdTitel = bindung_.zeileOhneGrenze(core::spaltenFeld(QStringLiteral("VAKO091"), QStringLiteral("Titel"), QStringLiteral("EdTitel")),
                                       QStringLiteral("Titel"), QStringLiteral("Titel"));
    EdStichwort = bindung_.zeileOhneGrenze(core::spaltenFeld(QStringLiteral("VAKO091"), QStringLiteral("Stichwort"), QStringLiteral("EdStichwort")),
                                           QStringLiteral("Stichwort"), QStringLiteral("Stichwort"));
    zeigeText(EdTitel, "Titel", QString());
    zeigeText(EdStichwort, "Stichwort", QString());
    LblLinks = core::label(QString(), QStringLiteral("LblLinks"));
    int r = 0;
    core::addFeld(g, r++, 0, QStringLiteral("Id:"), LblId);
    core::addFeld(g, r++, 0, QStringLiteral("Original-Name:"), LblOrgName);
    core::addFeld(g, r++, 0, QStringLiteral("Original-Datum:"), LblOrgDatum);
    core::addFeld(g, r++, 0, QStringLiteral("Übernahme:"), LblUebDatum);
    core::addFeld(g, r++, 0, QStringLiteral("Datei-Name:"), LblDateiName);
    core::addFeld(g, r++, 0, QStringLiteral("abgelegt:"), LblOrdner);
    core::addFeld(g, r++, 0, QStringLiteral("Größe:"), LblGroesse);
    core::addFeld(g, r++, 0, QStringLiteral("Art:"), CBDokArt);
    core::addFeld(g, r++, 0, QStringLiteral("Titel:"), EdTitel);
    core::addFeld(g, r++, 0, QStringLiteral("Stichwort:"), EdStichwort);
    core::addFeld(g, r++, 0, QStringLiteral("Zuordnung:"), LblLinks);
    g->setRowStretch(r, 1);
    mitte->addWidget(dok, 2);

    // preview
    PnlVorschau = new QWidget;
    PnlVorschau->setObjectName(QStringLiteral("PnlVorschau"));
    auto* pv = new QVBoxLayout(PnlVorschau);
    LblVorschau = core::label(QString(), QStringLiteral("LblVorschau"));
    vorschauStapel_ = new QStackedWidget;
    // One PDF document serves the view for the whole life of the window; zeigeVorschau loads it
    // from vorschauDatei_ and schliesseVorschau closes it, so the view never has to be given
    // another one.
    pdf_ = new QPdfDocument(this);
    PdfView = new QPdfView;
    PdfView->setObjectName(QStringLiteral("PdfView"));
    PdfView->setDocument(pdf_);
    PdfView->setZoomMode(QPdfView::ZoomMode::FitInView);
    LblBild = new QLabel;
    LblBild->setObjectName(QStringLiteral("LblBild"));
    LblBild->setAlignment(Qt::AlignCenter);
    LblBild->setMinimumSize(200, 200);
    vorschauStapel_->addWidget(PdfView);
    vorschauStapel_->addWidget(LblBild);
    BtnVorschauZu = core::knopf(QStringLiteral("BtnVorschauZu"), QStringLiteral("Vorschau Schliessen"));
    BtnOeffnen = core::knopf(QStringLiteral("BtnOeffnen"), QStringLiteral("Datei öffnen"));
    auto* pk = new QHBoxLayout;
    pk->addWidget(BtnVorschauZu);
    pk->addWidget(BtnOeffnen);
    pv->addWidget(LblVorschau);
    pv->addWidget(vorschauStapel_, 1);
    pv->addLayout(pk);
    PnlVorschau->hide();
    mitte->addWidget(PnlVorschau, 3);
    v->addLayout(mitte, 1);

    // buttons
    auto* kn = new QHBoxLayout;
    BtnImport = core::knopf(QStringLiteral("BtnImport"), QStringLiteral("Import / Neu"));
    BtnAendern = core::knopf(QStringLiteral("BtnAendern"), QStringLiteral("Ändern"));
    BtnLoeschen = core::knopf(QStringLiteral("BtnLoeschen"), QStringLiteral("Löschen"));
    BtnSpeichern = core::knopf(QStringLiteral("BtnSpeichern"), QStringLiteral("Speichern"));
    BtnAbbrechen = core::knopf(QStringLiteral("BtnAbbrechen"), QStringLiteral("Abbrechen"));
    BtnSuchen = core::knopf(QStringLiteral("BtnSuchen"), QStringLiteral("Suchen"));
    BtnEndeSel = core::knopf(QStringLiteral("BtnEndeSel"), QStringLiteral("Ende Selektion"));
    BtnZuordnung = core::knopf(QStringLiteral("BtnZuordnung"), QStringLiteral("Zuordnung"));
    BtnCheck = core::knopf(QStringLiteral("BtnCheck"), QStringLiteral("Check"));
    BtnListe = core::knopf(QStringLiteral("BtnListe"), QStringLiteral("Liste"));
    BtnSchliessen = core::knopf(QStringLiteral("BtnSchliessen"), QStringLiteral("Schließen"));
    LblStatus = core::label(QString(), QStringLiteral("LblStatus"));
    for (QPushButton* b : {BtnImport, BtnAendern, BtnLoeschen, BtnSpeichern, BtnAbbrechen, BtnSuchen, BtnEndeSel, BtnZuordnung, BtnCheck,
                           BtnListe, BtnSchliessen})
        kn->addWidget(b);
    kn->addWidget(LblStatus);
    v->addLayout(kn);
    BtnEndeSel->hide();

    connect(BtnImport, &QPushButton::clicked, this, &TFrmA_DokuVW::importieren);
    connect(BtnSpeichern, &QPushButton::clicked, this, &TFrmA_DokuVW::speichern);
    connect(BtnAendern, &QPushButton::clicked, this, &TFrmA_DokuVW::aendern);
    connect(BtnLoeschen, &QPushButton::clicked, this, &TFrmA_DokuVW::loeschen);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &TFrmA_DokuVW::abbrechen);
    connect(BtnSuchen, &QPushButton::clicked, this, &TFrmA_DokuVW::suchen);
    connect(BtnEndeSel, &QPushButton::clicked, this, &TFrmA_DokuVW::endeSelektion);
    connect(BtnCheck, &QPushButton::clicked, this, &TFrmA_DokuVW::check);
    connect(BtnListe, &QPushButton::clicked, this, &TFrmA_DokuVW::druckeListe);
    connect(BtnSchliessen, &QPushButton::clicked, this, &TFrmA_DokuVW::reject);
    connect(BtnZuordnung, &QPushButton::clicked, this, [this] {
        // what "Zurück" goes back to
        linksVorher_ = panelDaten();
        geaendertVorher_ = geaendert_;
        PnlZuordnung->setVisible(true);
    });
    connect(BtnVorschauZu, &QPushButton::clicked, this, &TFrmA_DokuVW::schliesseVorschau);
    connect(BtnOeffnen, &QPushButton::clicked, this, &TFrmA_DokuVW::oeffneDatei);
    // Moving the current row, by mouse or keyboard, shows the document's data; a click
    // additionally opens its preview. They are separate signals because clicking the row that is
    // already current changes no row but must still bring up the preview.
    connect(GridDok->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& i) { zeigeZeile(i.row()); });
    connect(GridDok, &QTableView::clicked, this, [this](const QModelIndex& i) { klickZeile(i.row()); });
    connect(CBArtFilter, &QComboBox::textActivated, this, [this] { liesListe(); });
    connect(CBArtFilter->lineEdit(), &QLineEdit::editingFinished, this, [this] { liesListe(); });
    connect(CBSort, &QComboBox::currentIndexChanged, this, [this] { liesListe(); });
    for (core::DatumFeld* e : {EdVon, EdBis}) connect(e, &QLineEdit::editingFinished, this, [this] { liesListe(); });
    // textEdited fires for typing only, not for setText, so filling the fields from a row or from
    // presets leaves geaendert_ alone.
    for (QLineEdit* e : {EdTitel, EdStichwort}) connect(e, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    connect(CBDokArt->lineEdit(), &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    // a kind chosen while the title is still empty leads on to the title
    connect(CBDokArt, &QComboBox::textActivated, this, [this] {
        geaendert_ = true;
        if (EdTitel->text().trimmed().isEmpty() && !EdTitel->isReadOnly()) EdTitel->setFocus();
    });
}

// Builds one line per link that can be chosen here. The links l040_ and l041_ have no line: they
// come in through ladeLinks alone, and the only button that drops them is the one that removes all
// links.
void TFrmA_DokuVW::baueZuordnung(QWidget* host) {
    auto* g = new QGridLayout(host);
    // The field is assigned through the reference to the member, so the pick and clear actions
    // find it when a button is pressed. Both buttons join zuordnungsKnoepfe_, which setzeZustand
    // locks while browsing; the apply and back buttons stay out of it, so the panel can be closed
    // in any state.
    auto zeile = [&](int r, const QString& text, const char* name, QLineEdit*& feld, std::function<void()> suche, std::function<void()> leere) {
        feld = core::edit(QString::fromLatin1(name));
        feld->setReadOnly(true);
        auto* such = core::knopf(QString::fromLatin1(name) + QStringLiteral("Such"), QStringLiteral("..."));
        auto* weg = core::knopf(QString::fromLatin1(name) + QStringLiteral("Weg"), QStringLiteral("X"));
        connect(such, &QPushButton::clicked, this, suche);
        connect(weg, &QPushButton::clicked, this, [this, leere] {
            leere();
            geaendert_ = true;
        });
        zuordnungsKnoepfe_ << such << weg;
        g->addWidget(core::label(text), r, 0);
        g->addWidget(feld, r, 1);
        g->addWidget(such, r, 2);
        g->addWidget(weg, r, 3);
    };
    zeile(0, QStringLiteral("Kontakt:"), "EdKontakt", EdKontakt, [this] { pickKontakt(); }, [this] { l001_ = 0; EdKontakt->clear(); });
    zeile(1, QStringLiteral("Platz:"), "EdPlatz", EdPlatz, [this] { pickPlatz(false); }, [this] { l010A_ = 0; EdPlatz->clear(); });
    zeile(2, QStringLiteral("Objekt:"), "EdObjekt", EdObjekt, [this] { pickPlatz(true); }, [this] { l010_ = 0; EdObjekt->clear(); });
    zeile(3, QStringLiteral("Klasse:"), "EdKlasse", EdKlasse, [this] { pickKlasse(); }, [this] { l030_ = 0; EdKlasse->clear(); });
    zeile(4, QStringLiteral("Artikel:"), "EdArtNr", EdArtNr, [this] { pickArtikel(); }, [this] { lArtNr_.clear(); EdArtNr->clear(); });
    auto* alle = core::knopf(QStringLiteral("BtnAlleWeg"), QStringLiteral("Alle entfernen"));
    auto* setzen = core::knopf(QStringLiteral("BtnSetzen"), QStringLiteral("Setzen"));
    auto* zurueck = core::knopf(QStringLiteral("BtnZurueck"), QStringLiteral("Zurück"));
    zuordnungsKnoepfe_ << alle;
    g->addWidget(alle, 5, 1);
    g->addWidget(setzen, 5, 2);
    g->addWidget(zurueck, 5, 3);
    connect(alle, &QPushButton::clicked, this, [this] {
        if (!MessageService::confirmDestructive(kAlleLinksWeg)) return;
        // Default data has every link at 0 or empty, so this clears the numbers, the fields and
        // the summary in one call. Nothing is written yet; the row changes only when speichern
        // runs.
        ladeLinks(DokumentDaten{});
        geaendert_ = true;
        // confirmed as final: "Zurück" does not bring them back
        linksVorher_ = panelDaten();
        geaendertVorher_ = true;
        liesListe(aktLfdNr_);
    });
    // The links were already taken over when they were picked or cleared. This button only brings
    // the summary up to date and closes the panel; storing them is left to speichern.
    connect(setzen, &QPushButton::clicked, this, [this] {
        PnlZuordnung->hide();
        LblLinks->setText(linkZusammenfassung(dm_, panelDaten()));
    });
    connect(zurueck, &QPushButton::clicked, this, [this] {
        // back without the panel's choices: the links saved stay the ones the summary names
        ladeLinks(linksVorher_);
        geaendert_ = geaendertVorher_;
        PnlZuordnung->hide();
    });
}

void TFrmA_DokuVW::vorlauf() {
    EdVon->setDatum(QDate(2000, 1, 1));
    EdBis->setDatum(QDate::currentDate());
    // The index change would otherwise start a list read here, before the folder has been looked
    // at and the kinds are loaded. Index 2 is the entry beginning with "U", the same order
    // liesListe falls back to.
    CBSort->blockSignals(true);
    CBSort->setCurrentIndex(2);
    CBSort->blockSignals(false);
    // A missing folder is reported before the second call creates it. A folder without its marker
    // is only reported, and the window opens all the same, so the list can still be looked at.
    switch (pruefeOrdner(dm_, false)) {
    case OrdnerZustand::Fehlt:
        MessageService::error(kOrdnerFehlt);
        pruefeOrdner(dm_, true);
        break;
    case OrdnerZustand::OhneMarker: MessageService::error(ordnerOhneMarker(core::dokumentOrdner(dm_))); break;
    case OrdnerZustand::Ok: break;
    }
    CBArtFilter->addItems(QStringList{QStringLiteral("ALLE"), QStringLiteral("GELÖSCHTE")} + dokumentArten(dm_));
    // Adding items to an empty combo box selects the first one, here "ALLE". The text is cleared
    // again so that the first list is read without a kind filter.
    CBArtFilter->setCurrentText(QString());
    CBDokArt->addItems(dokumentArten(dm_));
    CBDokArt->setCurrentText(k_.ueb_dokart);
    if (!k_.ueb_titel.isEmpty()) zeigeText(EdTitel, "Titel", k_.ueb_titel);
    // Berecht 0 allows looking only, and 2 also forbids new documents and changes. setzeZustand
    // works out import and change again on every switch, but it never touches BtnZuordnung, so the
    // lock set here is the one that lasts.
    const bool lesen = k_.Berecht == 0, keinNeu = k_.Berecht == 0 || k_.Berecht == 2;
    if (keinNeu) BtnImport->setEnabled(false);
    if (keinNeu) BtnAendern->setEnabled(false);
    if (lesen) BtnZuordnung->setEnabled(false);
    setzeZustand(QLatin1Char('B'));
    liesListe();
    GridDok->setFocus();
}

// The one place that turns a state into enabled buttons and editable fields. Saving and cancelling
// need 'I' or 'E', deleting needs 'E', and searching needs 'B'. Changing also needs a current
// document, so aktLfdNr_ must be set before the call. It loads and clears no data; callers do that
// themselves.
void TFrmA_DokuVW::setzeZustand(QChar z) {
    zustand_ = z;
    const bool b = z == QLatin1Char('B'), i = z == QLatin1Char('I'), e = z == QLatin1Char('E');
    const bool keinNeu = k_.Berecht == 0 || k_.Berecht == 2;
    BtnImport->setEnabled((b || i) && !keinNeu);
    BtnAendern->setEnabled(b && !keinNeu && aktLfdNr_ > 0);
    BtnLoeschen->setEnabled(e);
    BtnSpeichern->setEnabled(i || e);
    BtnSuchen->setEnabled(b);
    BtnAbbrechen->setEnabled(i || e);
    LblStatus->setText(b ? QStringLiteral("Info") : i ? QStringLiteral("NEU") : QStringLiteral("Ändern"));
    // The kind cannot be edited when the caller preset one or when the field shows the site plan
    // kind at the moment of the call.
    const bool artFest = !k_.ueb_dokart.isEmpty() || CBDokArt->currentText() == kLageplan;
    CBDokArt->setEnabled(!b && !artFest);
    core::nurLesen(EdTitel, b);
    core::nurLesen(EdStichwort, b);
    for (QPushButton* k : zuordnungsKnoepfe_) k->setEnabled(!b && k_.Berecht != 0);
}

// Takes the texts exactly as typed, without trimming, and the links from the members rather than
// from their display fields. The list of unchanged columns is added only in state 'E', since a new
// document has no row it could have been read from.
DokumentDaten TFrmA_DokuVW::panelDaten() const {
    DokumentDaten d;
    d.dokArt = CBDokArt->currentText();
    d.titel = EdTitel->text();
    d.stichwort = EdStichwort->text();
    d.u_001 = l001_;
    d.u_010A = l010A_;
    d.u_010 = l010_;
    d.u_030 = l030_;
    d.u_040 = l040_;
    d.u_041 = l041_;
    d.artikelNr = lArtNr_;
    d.zuordnung = k_.u_zuordnung;
    if (zustand_ == QLatin1Char('E')) d.wieBeimLesen = bindung_.wieBeimLesen();
    return d;
}

// Replaces all links at once and rebuilds their display, so numbers and texts cannot drift apart.
// It neither sets nor clears geaendert_; each caller decides whether the new links count as input.
void TFrmA_DokuVW::ladeLinks(const DokumentDaten& d) {
    l001_ = d.u_001;
    l010A_ = d.u_010A;
    l010_ = d.u_010;
    l030_ = d.u_030;
    l040_ = d.u_040;
    l041_ = d.u_041;
    lArtNr_ = d.artikelNr;
    // Gets the name behind a single link by asking for the summary of data that holds nothing
    // else, then dropping everything up to the first colon. Later colons survive: a line "X: Foo:
    // Bar" gives "Foo: Bar".
    auto text = [&](auto setze) {
        DokumentDaten x;
        setze(x);
        return linkZusammenfassung(dm_, x).section(QLatin1Char(':'), 1).trimmed();
    };
    EdKontakt->setText(d.u_001 > 0 ? text([&](DokumentDaten& x) { x.u_001 = d.u_001; }) : QString());
    EdPlatz->setText(d.u_010A > 0 ? text([&](DokumentDaten& x) { x.u_010A = d.u_010A; }) : QString());
    // An object equal to the playground is left blank, because it only repeats it: with both
    // numbers at 7 the playground field shows the name, the object field stays empty, and l010_
    // still holds 7.
    EdObjekt->setText(d.u_010 > 0 && d.u_010 != d.u_010A ? text([&](DokumentDaten& x) { x.u_010 = d.u_010; }) : QString());
    // With a catalogue named in zuordnung the number does not belong to the object catalogue,
    // which the helper would search because its data carries no zuordnung. The bare number is
    // shown rather than a name from the wrong catalogue.
    EdKlasse->setText(d.u_030 > 0 ? (d.zuordnung.isEmpty() ? text([&](DokumentDaten& x) { x.u_030 = d.u_030; }) : QString::number(d.u_030))
                                  : QString());
    EdArtNr->setText(d.artikelNr);
    LblLinks->setText(linkZusammenfassung(dm_, d));
}

namespace {
// Turns the caller's context into the links of a new document. u_005 and u_030A are left out: they
// only narrow the list in liesListe, and a document has no such links.
DokumentDaten presets(const DokuKontext& k) {
    DokumentDaten d;
    d.u_001 = k.u_001;
    d.u_010A = k.u_010A;
    d.u_010 = k.u_010;
    d.u_030 = k.u_030;
    d.u_040 = k.u_040;
    d.u_041 = k.u_041;
    d.artikelNr = k.ueb_artnr;
    d.zuordnung = k.u_zuordnung;
    return d;
}
} // namespace

// Returns false after telling the user and putting the focus on the field at fault. The order is
// checked only when both ends are filled, so an empty end leaves the period open, and the same day
// in both fields is accepted.
bool TFrmA_DokuVW::zeitraumGut() {
    // a date typed and not yet left counts, as leaving the field would take it
    for (auto [feld, name] : {std::pair{EdVon, "von"}, std::pair{EdBis, "bis"}}) {
        if (feld->uebernehmen()) continue;
        MessageService::warning(QStringLiteral("Hinweis:\r\n\r\n„%1“: %2").arg(QString::fromUtf8(name), feld->fehler()));
        feld->setFocus();
        return false;
    }
    if (!EdVon->leer() && !EdBis->leer() && EdVon->datum() > EdBis->datum()) {
        MessageService::warning(kZeitraumFalsch);
        EdVon->setFocus();
        return false;
    }
    return true;
}

// Restores the starting kind, search and period, but keeps the sort order and the caller's links,
// so a document outside those links stays hidden. It does not read the list; the caller has to
// follow with liesListe.
void TFrmA_DokuVW::filterZuruecksetzen() {
    CBArtFilter->setCurrentText(QString());
    suchText_.clear();
    BtnEndeSel->hide();
    EdVon->setDatum(QDate(2000, 1, 1));
    EdBis->setDatum(QDate::currentDate());
}

// Reads the list and then selects the row with the given number, or the first row when none is
// given or it is not found. Because of that fallback a caller that needs one particular document
// compares aktLfdNr_ afterwards, as speichern does.
void TFrmA_DokuVW::liesListe(int lfdNrAktuell) {
    // a refused period leaves the list as it was, never one read with an open bound
    if (!zeitraumGut()) return;
    ListenFilter f;
    f.links.u_001 = k_.u_001;
    f.links.u_005 = k_.u_005;
    f.links.u_010A = k_.u_010A;
    f.links.u_010 = k_.u_010;
    f.links.u_033 = k_.u_030;
    f.links.u_033A = k_.u_030A;
    f.links.u_040 = k_.u_040;
    f.links.u_041 = k_.u_041;
    f.links.u_artnr = k_.ueb_artnr;
    f.links.u_zuordnung = k_.u_zuordnung;
    f.art = CBArtFilter->currentText();
    // The letter in front of each sort entry is the code the query takes, so the entries in baue
    // must keep it as their first character. The test for an empty text keeps at(0) from reading
    // past the end.
    f.sortierung = CBSort->currentText().isEmpty() ? QLatin1Char('U') : CBSort->currentText().at(0);
    f.von = EdVon->datum();
    f.bis = EdBis->datum();
    f.suchText = suchText_;
    QString fehler;
    // A query that fails clears the model, so the rows of an earlier filter do not stay on screen
    // under the new one; the count then reads 0.
    if (!model_->setQuery(dokumentListe(dm_, f), &fehler)) model_->clear();
    // the list reads on as it scrolls; only a row asked for is looked for further down
    const int n = model_->rowCount() > 0 ? model_->total() : 0;
    LblAnzahl->setText(QStringLiteral("Anzahl gefunden: ") + QString::number(n));
    int ziel = n > 0 ? 0 : -1;
    // Walks the loaded rows and fetches the next portion when they run out. With 100 rows loaded
    // and the document in row 120, r reaches 100, more rows are fetched, and the search goes on at
    // 100. The second count test ends the loop when a fetch brought nothing, which would otherwise
    // read a row that is not there.
    for (int r = 0; lfdNrAktuell > 0; ++r) {
        if (r >= model_->rowCount()) {
            if (!model_->canFetchMore({})) break;
            model_->fetchMore({});
            if (r >= model_->rowCount()) break;
        }
        if (model_->row(r).toInt(QStringLiteral("LfdNr")) == lfdNrAktuell) {
            ziel = r;
            break;
        }
    }
    if (ziel >= 0) {
        // Selecting the row normally reaches zeigeZeile through the signal as well; the direct
        // call shows it even when the view reports no change of row. In the middle of a change, or
        // with input for a new document, zeigeZeile declines and only the selection moves.
        GridDok->setCurrentIndex(model_->index(ziel, 0));
        zeigeZeile(ziel);
    } else if (zustand_ == QLatin1Char('B')) {
        // while a document is typed into, the panel stays with it whatever the list shows
        aktLfdNr_ = 0;
        leereDokument();
    }
}

// Empties the panel when the list has no row to show. It keeps the link members and the state, and
// forgets the read values so that nothing is compared with a document no longer shown. The kind
// goes back to the caller's preset.
void TFrmA_DokuVW::leereDokument() {
    for (QLabel* l : {LblId, LblOrgName, LblOrgDatum, LblUebDatum, LblDateiName, LblOrdner, LblGroesse, LblLinks}) l->clear();
    zeigeText(EdTitel, "Titel", QString());
    zeigeText(EdStichwort, "Stichwort", QString());
    bindung_.gelesen({});
    CBDokArt->setCurrentText(k_.ueb_dokart);
}

// Makes a list row the current document and returns the window to browsing. It does nothing while
// a document is being changed or a new one has input, so moving through the list cannot overwrite
// what was typed.
void TFrmA_DokuVW::zeigeZeile(int row) {
    if ((zustand_ != QLatin1Char('B') && !neuOhneEingabe()) || row < 0 || row >= model_->rowCount()) return;
    schliesseVorschau();
    const db::Row& r = model_->row(row);
    // The row is kept apart from the model, which liesListe refills at any filter change; loeschen
    // works from this copy.
    aktZeile_ = r;
    aktLfdNr_ = r.toInt(QStringLiteral("LfdNr"));
    try {
        gelesen_ = gelesenesDokument(dm_, r);
    } catch (const db::DbError&) {
        gelesen_ = {};   // the save then writes what the window shows, as a new read would
    }
    const QString name = r.str(QStringLiteral("DateiName"));
    LblId->setText(QString::number(aktLfdNr_));
    LblOrgName->setText(r.str(QStringLiteral("DateiNameOrg")));
    LblOrgDatum->setText(platform::dateText(r.date(QStringLiteral("OrgDatum"))));
    LblUebDatum->setText(platform::dateText(r.date(QStringLiteral("UebDatum"))));
    LblDateiName->setText(name);
    LblOrdner->setText(core::anzeigePfad(core::dokumentOrdner(dm_)));
    const QFileInfo fi(dokumentPfad(dm_, name));
    LblGroesse->setText(fi.exists() ? QString::number(fi.size()) + QStringLiteral(" Bytes") : QString());
    CBDokArt->setCurrentText(r.str(QStringLiteral("DokArt")));
    zeigeText(EdTitel, "Titel", r.str(QStringLiteral("Titel")));
    zeigeText(EdStichwort, "Stichwort", r.str(QStringLiteral("Stichwort")));
    // Called once the fields hold the row's values, as it is against these that the fields are
    // later judged unchanged.
    bindung_.gelesen(gelesen_);
    DokumentDaten d;
    d.u_001 = r.toInt(QStringLiteral("LfdNr_VAKO001"));
    d.u_010A = r.toInt(QStringLiteral("LfdNr_VAKO010_A"));
    d.u_010 = r.toInt(QStringLiteral("LfdNr_VAKO010"));
    d.u_030 = r.toInt(QStringLiteral("LfdNr_VAKO030"));
    d.u_040 = r.toInt(QStringLiteral("LfdNr_VAKO040"));
    d.u_041 = r.toInt(QStringLiteral("LfdNr_VAKO041"));
    d.artikelNr = r.str(QStringLiteral("ArtikelNr"));
    d.zuordnung = r.str(QStringLiteral("Zuordnung1"));
    // The row's own links are set aside because the next line may load the caller's presets
    // instead. aendern returns to them, and the summary is set once more below so that it names
    // the row's links and not the presets.
    zeilenLinks_ = d;
    ladeLinks(k_.u_ueb ? presets(k_) : d);
    LblLinks->setText(linkZusammenfassung(dm_, d));
    geaendert_ = false;
    // Comes last, since the change button and the lock on the kind depend on the number and the
    // kind set above.
    setzeZustand(QLatin1Char('B'));
}

// Opens the preview of the clicked row. During a change the panel stays with its own document, so
// the row previewed and the one being edited can differ; that is why loeschen does not go by the
// grid's selection.
void TFrmA_DokuVW::klickZeile(int row) {
    if (row < 0 || row >= model_->rowCount()) return;
    if (neuOhneEingabe()) zeigeZeile(row);   // nothing of a new document to lose
    PnlZuordnung->hide();
    const db::Row& r = model_->row(row);
    // This is the name registerWindow hands back to the caller. It is set before the checks below,
    // so clicking a deleted row, or one whose file is missing, is reported too.
    ueb_dokname = r.str(QStringLiteral("DateiName"));
    if (!r.value(QStringLiteral("LoeDat")).isNull()) return;
    // The name comes from the row and is about to become part of a path, so it is checked first
    // and refused with a message.
    if (QString fehler; !platform::pruefeDateiName(ueb_dokname, core::kDokumentHerkunft, &fehler)) {
        MessageService::warning(fehler);
        return;
    }
    const QString pfad = dokumentPfad(dm_, ueb_dokname);
    if (!QFileInfo::exists(pfad)) {
        MessageService::warning(nichtAnzeigbar(ueb_dokname, core::dokumentOrdner(dm_)));
        return;
    }
    zeigeVorschau(pfad, QStringLiteral("Vorschau Dokument"));
}

// isVisible also depends on the parents, so both queries answer false until the window itself is
// on screen, even with a preview loaded.
bool TFrmA_DokuVW::vorschauPdf() const { return PnlVorschau->isVisible() && vorschauStapel_->currentWidget() == PdfView; }
bool TFrmA_DokuVW::vorschauBild() const { return PnlVorschau->isVisible() && vorschauStapel_->currentWidget() == LblBild; }

// Tries the preview inside the window first and falls back to the associated program. The suffix
// alone decides between PDF and image, in any case of letters, and a PDF that cannot be loaded is
// not tried as an image. A file that could not be opened but brought no refusal also takes the
// fallback.
void TFrmA_DokuVW::zeigeVorschau(const QString& pfad, const QString& titel) {
    schliesseVorschau();
    // the preview reads what was checked, so a name swapped for a link to the database meanwhile is not
    // read; a file of the store through the store as opened (a link there is refused naming it)
    QString nein;
    const bool offen = platform::dateiAusPfad({core::dokumentOrdner(dm_)}, pfad).lesen(vorschauDatei_, &nein);
    if (!nein.isEmpty()) {
        MessageService::error(nein);
        return;
    }
    vorschauPfad_ = pfad;
    LblVorschau->setText(titel);
    bool gezeigt = false;
    if (offen && QFileInfo(pfad).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) == 0) {
        // The PDF document goes on reading from this file while pages are shown, so the file has
        // to be a member and stay open until schliesseVorschau. The image below is decoded
        // completely by read, so its file can be closed at once.
        pdf_->load(&vorschauDatei_);
        gezeigt = pdf_->status() == QPdfDocument::Status::Ready && pdf_->pageCount() > 0;
        if (gezeigt) vorschauStapel_->setCurrentWidget(PdfView);
    } else if (offen) {
        QImageReader leser(&vorschauDatei_);
        leser.setAutoTransform(true);
        const QImage bild = leser.read();
        vorschauDatei_.close();
        if (!bild.isNull()) {
            // Fits the picture into 480 by 480 and keeps its proportions: 1920 by 1080 becomes 480
            // by 270. Smaller pictures are enlarged the same way, 48 by 24 to 480 by 240.
            LblBild->setPixmap(QPixmap::fromImage(bild.scaled(480, 480, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            vorschauStapel_->setCurrentWidget(LblBild);
            gezeigt = true;
        }
    }
    if (gezeigt) {
        PnlVorschau->show();
        return;
    }
    vorschauPfad_.clear();
    vorschauDatei_.close();
    // other files open with the program the desktop associates with them, one of the store through the store
    core::pfadZeigen({core::dokumentOrdner(dm_)}, pfad);
}

// May be called at any time, also with no preview open. It releases the file, which matters before
// a move or a deletion, as Windows can refuse both while the file is held open.
void TFrmA_DokuVW::schliesseVorschau() {
    if (!PnlVorschau) return;
    PnlVorschau->hide();
    pdf_->close();
    vorschauDatei_.close();   // after the document that reads it
    LblBild->clear();
    vorschauPfad_.clear();
}

void TFrmA_DokuVW::oeffneDatei() {
    if (vorschauPfad_.isEmpty()) return;
    // Asks the disk again, because the file may have been removed since the preview was opened.
    if (!QFileInfo::exists(vorschauPfad_)) {
        MessageService::warning(dateiFehlt(vorschauPfad_));
        return;
    }
    core::pfadZeigen({core::dokumentOrdner(dm_)}, vorschauPfad_);
}

void TFrmA_DokuVW::importieren() {
    // a new document starts from the presets; choosing its file again keeps what was typed for it, and
    // the file chosen before until another one is taken
    if (zustand_ != QLatin1Char('I')) {
        CBArtFilter->setCurrentText(QString());
        neuesDokument();
    }
    const QString ordner = importOrdner(dm_);
    QString datei;
    bool abgelehnt = false;   // the dialog refused the file and said so
    if (dateiWahl) {
        datei = dateiWahl(this, ordner);
    } else {
        datei = platform::waehleDatei(this, {QStringLiteral("Dokument wählen"), nativ(ordner), QStringLiteral("*.*"), QStringLiteral("DokDialog")},
                                      &abgelehnt);
    }
    if (datei.isEmpty()) {
        if (!abgelehnt) MessageService::warning(kAbgebrochen);
        return;
    }
    const QFileInfo fi(datei);
    if (!fi.isFile()) {
        MessageService::error(QStringLiteral("Die angegebene Datei ") + fi.fileName() + QStringLiteral("existiert nicht!"));
        return;
    }
    // the preview would read it
    if (const QString nein = platform::datenbankDateiFehler(datei); !nein.isEmpty()) {
        MessageService::error(nein);
        return;
    }
    quelle_ = fi.absoluteFilePath();
    geaendert_ = true;   // a file chosen and not filed is input that closing would drop
    LblOrgName->setText(fi.fileName());
    LblUebDatum->setText(platform::dateText(QDate::currentDate()));
    LblOrgDatum->setText(fi.lastModified().toString(QStringLiteral("dd.MM.yyyy hh:mm")));
    LblDateiName->setText(QStringLiteral("Name wird beim Speichern ermittelt!"));
    LblGroesse->setText(QString::number(fi.size()) + QStringLiteral(" Bytes"));
    zeigeVorschau(quelle_, QStringLiteral("Vorschau des gewählten Dokuments"));
    // The question appears only for a folder that differs from the one just used and lies outside
    // the document store, which importOrdner would ignore anyway. Comparing QDir objects instead
    // of texts keeps a trailing slash from counting as another folder.
    if (QDir(fi.absolutePath()) != QDir(nativ(ordner)) && !imDokumentOrdner(dm_, quelle_) &&
        MessageService::confirm(pfadFrage(fi.absolutePath(), ordner))) {
        QString fehler;
        // Failing to store the new default is only a warning; the chosen file stays selected and
        // can be filed.
        if (!core::WriteIniItem(dm_.paths.sIniFileName, QStringLiteral("Directories"), QStringLiteral("DokImp_Dir"), fi.absolutePath(), &fehler))
            MessageService::warning(fehler);
    }
    (CBDokArt->isEnabled() ? static_cast<QWidget*>(CBDokArt) : EdTitel)->setFocus();
}

// Prepares an empty panel in state 'I' with the caller's presets, both for a new import and after
// a cancel. It does not touch geaendert_: abbrechen clears it beforehand, and importieren sets it
// once a file has been chosen.
void TFrmA_DokuVW::neuesDokument() {
    schliesseVorschau();
    quelle_.clear();
    setzeZustand(QLatin1Char('I'));
    ladeLinks(presets(k_));
    for (QLabel* l : {LblId, LblOrgName, LblOrgDatum, LblUebDatum, LblOrdner, LblGroesse}) l->clear();
    LblDateiName->setText(kNameBeimSpeichern);
    CBDokArt->setCurrentText(k_.ueb_dokart);
    zeigeText(EdTitel, "Titel", k_.ueb_titel);   // the preset title, a site plan's included
    zeigeText(EdStichwort, "Stichwort", QString());
}

// True while a new document consists of presets alone. zeigeZeile and klickZeile use it to let the
// user go back to the list without pressing anything.
bool TFrmA_DokuVW::neuOhneEingabe() const { return zustand_ == QLatin1Char('I') && quelle_.isEmpty() && !geaendert_; }

// Every failure returns before the state is reset, so the input, the chosen file and the links
// stay in place for another try. Kind and title must hold more than blanks, but they are stored as
// typed.
void TFrmA_DokuVW::speichern() {
    const DokumentDaten d = panelDaten();
    if (d.dokArt.trimmed().isEmpty()) {
        MessageService::warning(kKeineArt);
        CBDokArt->setFocus();
        return;
    }
    if (d.titel.trimmed().isEmpty()) {
        MessageService::warning(kKeinTitel);
        EdTitel->setFocus();
        return;
    }
    const QDateTime jetzt = QDateTime::currentDateTime();
    int geschrieben = 0;
    if (zustand_ == QLatin1Char('I')) {
        if (quelle_.isEmpty()) {
            // no file chosen: nothing is filed, so no row without a file
            MessageService::warning(kAbgebrochen);
            return;
        }
        const AblageErgebnis a = dokumentAblegen(dm_, quelle_, d, jetzt);
        if (!a.ok()) {
            // A refusal carries its own explanation and is shown as it is, and so is the transfer
            // error. Any other failure is replaced by the general write error.
            MessageService::error(a.isRefused() ? a.message : (a.message == kUebertragFehler ? kUebertragFehler : kSchreibFehler));
            return;
        }
        geschrieben = int(a.key);
        const QString src = quelle_;
        schliesseVorschau();
        // it deletes the user's own file: Enter keeps it. A file of the store itself (or of its
        // "Geloescht") may belong to another document and is never offered.
        if (!imDokumentOrdner(dm_, src) && MessageService::confirmDestructive(fertigFrage(core::dokumentOrdner(dm_), a.dateiName))) {
            // Ends when the file is gone, whoever removed it, or when the user gives up. Testing
            // for existence first means a source that has already vanished raises no question.
            while (QFileInfo::exists(src) && !QFile::remove(src)) {
                if (!MessageService::warnNoOk(QStringLiteral("ACHTUNG ACHTUNG:\r\n\r\nDas Ursprungsdokument konnte nicht gelöscht werden. "
                                                             "U.U. ist es noch geöffnet\r\nBitte schliessen Sie das Dokument!")))
                    break;   // the user gives up: the source stays
            }
        }
    } else {
        // Passing the row as read limits the write to what differs from it, so a column untouched
        // here is not written back. When zeigeZeile could not read it, gelesen_ is empty and every
        // field is written.
        const core::WriteResult w = dokumentAendern(dm_, aktLfdNr_, d, jetzt, gelesen_);
        if (!w.ok()) {
            MessageService::error(w.message);
            return;
        }
        geschrieben = aktLfdNr_;
    }
    quelle_.clear();
    geaendert_ = false;
    schliesseVorschau();
    PnlZuordnung->hide();
    // Browsing has to be restored before the list is read, because zeigeZeile would refuse to show
    // the saved row in state 'E'.
    setzeZustand(QLatin1Char('B'));
    // The kinds are loaded again because the saved document may have brought in a new one. The
    // text itself is set by zeigeZeile once the list is read.
    CBDokArt->clear();
    CBDokArt->addItems(dokumentArten(dm_));
    liesListe(geschrieben);
    if (aktLfdNr_ != geschrieben) {
        // the filter hides what was saved: the whole list, so that it is the one shown and changed next
        filterZuruecksetzen();
        liesListe(geschrieben);
    }
    GridDok->setFocus();
}

void TFrmA_DokuVW::abbrechen() {
    // the input goes and the panel waits for a new document; a click into the list shows a stored one again
    geaendert_ = false;
    PnlZuordnung->hide();
    // With no current number, aendern and loeschen have nothing to act on until a row is shown
    // again.
    aktLfdNr_ = 0;
    neuesDokument();
}

void TFrmA_DokuVW::aendern() {
    // The button can still be enabled from the last setzeZustand although liesListe has since
    // found no rows and set the number to 0, so the number is tested here as well.
    if (aktLfdNr_ <= 0) return;
    // a change starts from the document's own links, not the caller's: saving must not drop them
    ladeLinks(zeilenLinks_);
    setzeZustand(QLatin1Char('E'));
}

void TFrmA_DokuVW::loeschen() {
    // the document in hand, whichever row was clicked since to look at its preview
    if (aktLfdNr_ <= 0 || aktZeile_.toInt(QStringLiteral("LfdNr")) != aktLfdNr_) return;
    const db::Row r = aktZeile_;
    const QString name = r.str(QStringLiteral("DateiName"));
    // Both the question and the move need a file name, so a row without one is left as it is.
    if (name.trimmed().isEmpty()) return;
    if (!MessageService::confirmDestructive(loeschFrage(name, r.dateTime(QStringLiteral("UebDatum"))))) return;
    // The preview may be holding the very file that is about to be moved.
    schliesseVorschau();
    switch (dokumentLoeschen(dm_, r.toInt(QStringLiteral("LfdNr")), QDateTime::currentDateTime())) {
    // The row has been marked as deleted in this case too; the message only says that its file was
    // no longer there.
    case Loeschung::DateiFehlte: MessageService::error(loeschFehltText(name)); break;
    case Loeschung::Geloescht: MessageService::information(kGeloeschtOk); break;
    case Loeschung::Fehlgeschlagen: MessageService::error(kLoeschFehler); break;
    case Loeschung::OhneDatei: break;
    }
    // liesListe shows another row only while browsing, so the state is switched to 'B' for the
    // read and put back afterwards. setzeZustand at the end brings the buttons in line with the
    // restored state.
    const QChar z = zustand_;
    zustand_ = QLatin1Char('B');
    liesListe();
    setzeZustand(z);
}

void TFrmA_DokuVW::suchen() {
    const QString text = suchWahl ? suchWahl(this)
                                  : QInputDialog::getText(this, QStringLiteral("Suchen"), QStringLiteral("Titel oder Stichwort enthält:"));
    // Blank or cancelled input keeps the current search; only endeSelektion or a filter reset
    // removes it.
    if (text.trimmed().isEmpty()) return;
    suchText_ = text.trimmed();
    BtnEndeSel->show();
    liesListe();
}

void TFrmA_DokuVW::endeSelektion() {
    suchText_.clear();
    BtnEndeSel->hide();
    liesListe();
}

// Works as a switch: the first press marks rows whose file is missing, the next one takes the
// marks away. The folder has to be usable first, since without it every row not deleted would turn
// red.
void TFrmA_DokuVW::check() {
    if (check_) {
        check_ = false;
        BtnCheck->setStyleSheet(QString());
        liesListe(aktLfdNr_);
        return;
    }
    switch (pruefeOrdner(dm_, false)) {
    case OrdnerZustand::Fehlt: MessageService::error(kOrdnerFehlt); return;
    case OrdnerZustand::OhneMarker: MessageService::error(ordnerOhneMarker(core::dokumentOrdner(dm_))); return;
    case OrdnerZustand::Ok: break;
    }
    // Leftovers of broken filings are settled before the list is read, so the check shows the
    // store after the tidying. The default limit of 600 seconds spares anything from the last ten
    // minutes, which may belong to a filing still running.
    importResteRegeln(dm_);
    check_ = true;
    BtnCheck->setStyleSheet(QStringLiteral("color: red;"));
    liesListe(aktLfdNr_);
}

void TFrmA_DokuVW::druckeListe() {
    // the rows printed are the ones the period in the fields selects, a date typed and not left included
    if (!zeitraumGut()) return;
    liesListe(aktLfdNr_);
    // The model loads rows in portions as the grid scrolls; without this call only the portion
    // loaded so far would be printed.
    model_->fetchAll();
    report::Report r;
    bool firma = true;
    baueDokListe(r, dm_, model_->rows(), EdVon->text(), EdBis->text(), &firma);
    // Missing company data is reported, but the list is still produced.
    if (!firma) MessageService::error(kFirmenFehler);
    if (dm_.Glpdfcreator) {
        report::showPreview(r, this);
        return;
    }
    // without the PDF printer the list goes straight into a PDF file, opened once it is written
    platform::DateiImOrdner liste;
    QString fehler;
    if (!dokListeSchreiben(dm_, r, &liste, &fehler)) {
        MessageService::error(fehler);
        return;
    }
    platform::dateiZeigen(liste);
}

// QDialog sends Escape and the window's close button through here as well, so the question about
// unsaved input covers every way out, not just BtnSchliessen.
void TFrmA_DokuVW::reject() {
    if (geaendert_ && !MessageService::confirmDestructive(kVerwerfen)) return;
    schliesseVorschau();
    QDialog::reject();
}

void TFrmA_DokuVW::pickKontakt() {
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('A'), QLatin1Char('U'), true, QString());
    if (e.Erg_LfdNr <= 0) return;
    l001_ = e.Erg_LfdNr;
    EdKontakt->setText(e.Erg_SName);
    geaendert_ = true;
}

// Serves both searches. An object is looked for within the playground already chosen, passed as
// u_spp. Picking playground 7 with no object set stores 7 in both links, while an object 12 chosen
// earlier stays. A search left without a result changes nothing.
void TFrmA_DokuVW::pickPlatz(bool objekt) {
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_,
        {QStringLiteral("TFrm_SPPIdent"), QStringLiteral("Objekt-Suche"),
         {"u_entf", "u_neu", "u_alle", "u_ebene", "u_LfdNr001", "u_spp", "u_onr", "u_objart"},
         objekt ? QVariantList{false, true, false, false, 0, l010A_, 0, QStringLiteral("> 1")}
                : QVariantList{false, true, true, false, 0, 0, 0, QStringLiteral("<2")}});
    const int nr = r.field(QStringLiteral("Erg_LfdNr")).toInt();
    if (nr <= 0) return;
    (objekt ? l010_ : l010A_) = nr;
    (objekt ? EdObjekt : EdPlatz)->setText(r.field(QStringLiteral("Erg_Bez")).toString());
    // a playground's own document names it in both links
    if (!objekt && l010_ <= 0) l010_ = nr;
    geaendert_ = true;
}

void TFrmA_DokuVW::pickKlasse() {
    // This preselection is shared through the data module, so a value left by an earlier use is
    // cleared before the selection opens.
    dm_.paths.sPreSelect0.clear();
    const core::WindowResult r =
        core::WindowRegistry::open(this, dm_, {QStringLiteral("TFrmBefund_Auswahl"), QStringLiteral("Klassen-Auswahl"), {"u_befund"}, {false}});
    if (r.field(QStringLiteral("ueb_ObjektKlasse")).toString().isEmpty()) return;
    l030_ = r.field(QStringLiteral("ueb_ObjLfdnr")).toInt();
    EdKlasse->setText(r.field(QStringLiteral("ueb_ObjektBez")).toString());
    geaendert_ = true;
}

void TFrmA_DokuVW::pickArtikel() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Artikel-Verwaltung"))) return;
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_,
        {QStringLiteral("TFrm_ArtikelVw"), QStringLiteral("Artikel-Verwaltung"), {"u_ueb", "u_artnr", "u_artgruppe", "u_lfdnr001KD", "u_lfdnr001HL"},
         {true, QString(), QString(), 0, 0}});
    if (r.field(QStringLiteral("Erg_ArtNr")).toString().isEmpty()) return;
    // The article is linked by its number as text, unlike the other links, so "no article" is an
    // empty string and not 0.
    lArtNr_ = r.field(QStringLiteral("Erg_ArtNr")).toString();
    EdArtNr->setText(lArtNr_);
    geaendert_ = true;
}

// The arguments are read by position, so their order is a contract with every caller. Missing ones
// at the end become 0, false or empty, because QList::value returns an invalid QVariant beyond the
// end.
void TFrmA_DokuVW::registerWindow() {
    core::WindowRegistry::add(kFensterName, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
        DokuKontext k;
        k.u_ueb = a.value(0).toBool();
        k.u_001 = a.value(1).toInt();
        k.u_005 = a.value(2).toInt();
        k.u_010A = a.value(3).toInt();
        k.u_010 = a.value(4).toInt();
        k.u_030 = a.value(5).toInt();
        k.u_030A = a.value(6).toInt();
        k.u_040 = a.value(7).toInt();
        k.u_041 = a.value(8).toInt();
        k.ueb_artnr = a.value(9).toString();
        k.ueb_dokart = a.value(10).toString();
        k.ueb_titel = a.value(11).toString();
        // Needs its own default: a missing value would read as 0 and lock the window to viewing. A
        // list of 12 entries ends at index 11 and therefore gets 9.
        k.Berecht = a.size() > 12 ? a.value(12).toInt() : 9;
        k.u_zuordnung = a.value(13).toString();
        TFrmA_DokuVW dlg(dm, k, parent);
        const int code = dlg.exec();
        // The name is handed back whatever way the dialog ended, and it is the last row clicked.
        // It stays empty when none was, so callers should test it rather than the code.
        return core::WindowResult{code, {{QStringLiteral("ueb_dokname"), dlg.ueb_dokname}}};
    });
}

} // namespace documents
