/*
 * Builds the whole widget tree of the record card and leaves nearly all behaviour to other
 * methods. buildUi() stacks a header, a button bar, a splitter with the lists and a lower stack
 * with the input pages; the filter frame, the pick list and the calendar lie outside that layout.
 * The build methods hand their results over through the member pointers, so buildUi() has to run
 * before other code touches those widgets. It reads geschaeft_ to decide whether a billing side
 * exists, so that flag must be settled first. Few signals are connected here; several labels and
 * the pick list send their events to eventFilter() instead.
 */
#include "contacts/VAKO_Kartei_Fakt_form.h"
#include "contacts/VAKO_Kartei_form.h"
#include "contacts/VAKO_Kartei_model.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Feldlaenge.h"
#include "core/FormBits_form.h"
#include "core/Grid_form.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

// The widgets of the record card; what they do is in VAKO_Kartei_form.cpp.
namespace contacts {

using core::knopf;

namespace {

// The field is made without a parent and belongs to nobody until a layout takes it over. A breite
// of 0 leaves the width to the layout. The callers that pass a maxLen of 0 hand the field straight
// on to bindung_.
QLineEdit* edit(const char* name, int maxLen, int breite = 0) {
    auto* e = new QLineEdit;
    e->setObjectName(QLatin1String(name));
    core::grenzeZeichen(e, maxLen);
    if (breite > 0) e->setFixedWidth(breite);
    return e;
}

// Fixing the width at the field's own minimum keeps a layout from stretching it, so date fields
// stay equally narrow wherever they stand.
QLineEdit* datumsFeld(const char* name) {
    auto* e = new core::DatumFeld(QLatin1String(name));
    e->setFixedWidth(e->minimumWidth());
    return e;
}

using core::grossschreibung;

// Labels made without a text start empty and are filled when a record is shown.
QLabel* label(const char* name, const QString& text = {}) {
    auto* l = new QLabel(text);
    l->setObjectName(QLatin1String(name));
    return l;
}

// The icon starts hidden and takes no room in its layout until other code shows it. The widget w
// only lends its style for the pixmap; it does not become the parent.
QLabel* bild(const char* name, QStyle::StandardPixmap p, QWidget* w, const QString& hint = {}) {
    auto* l = label(name);
    l->setPixmap(w->style()->standardIcon(p).pixmap(22, 22));
    l->setToolTip(hint);
    l->hide();
    return l;
}

// Common settings for the entry, ticket and pick lists: read-only, with one whole row selected at
// a time, so the current row stands for the chosen record.
QTableView* grid(const char* name) {
    auto* v = new QTableView;
    v->setObjectName(QLatin1String(name));
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The vertical header sets the row height even while it is hidden, so rows stay 20 pixels
    // high.
    v->verticalHeader()->setDefaultSectionSize(20);
    v->verticalHeader()->hide();
    v->horizontalHeader()->setStretchLastSection(true);
    return v;
}
} // namespace

// The order matters in two places: fakt_ must exist before the splitter and the lower stack ask
// for its parts, and the floating frames come after the laid-out widgets so that they stack above
// them.
void TFrmVAKO_Kartei::buildUi() {
    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(4, 4, 4, 4);
    main->addWidget(buildKopf());
    main->addWidget(buildNavigator());

    splitter_ = new QSplitter(Qt::Horizontal);
    splitter_->setObjectName(QStringLiteral("Splitter"));
    wwDBG011 = grid("wwDBG011");
    // With this policy a right click only emits a signal; the menu popup_ built below does not
    // open by itself.
    wwDBG011->setContextMenuPolicy(Qt::CustomContextMenu);
    model_ = new KarteiModel(dm_.db(), this);
    model_->setDbName(dm_.DBName);
    wwDBG011->setModel(model_);
    splitter_->addWidget(wwDBG011);
    // Without geschaeft_ the pointer fakt_ stays null, so code that uses the billing side has to
    // test it. The flag also shifts the splitter's indexes: with billing the entry list is 0, the
    // billing grid 1 and the tickets 2; without it the tickets are 1.
    if (geschaeft_) {
        fakt_ = new KarteiFaktPanel(dm_, this);
        // The panel itself goes into no layout here, only its grid and its input do. Hiding it
        // keeps it from appearing as a loose child on top of the dialog.
        fakt_->hide();
        splitter_->addWidget(fakt_->grid());
        fakt_->grid()->hide();
    }
    splitter_->addWidget(buildTickets());
    // The splitter is the one item with a stretch factor, so extra window height goes to the
    // lists.
    main->addWidget(splitter_, 1);

    unten_ = new QStackedWidget;
    unten_->setObjectName(QStringLiteral("PUnten"));
    // The entry input is page 0; the billing input, where there is one, is page 1.
    unten_->addWidget(buildEingabe());
    if (fakt_) unten_->addWidget(fakt_->input());
    // Maximum makes the size hint the upper limit for the height. A stacked widget's hint covers
    // its largest page, so the lower part keeps its height when the pages are switched.
    unten_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    main->addWidget(unten_);

    // The return values are not needed: both frames are created as children of the dialog and
    // float above the layout, and the members keep the pointers.
    buildFilter();
    buildPickliste();

    Kalender = new QCalendarWidget(this);
    Kalender->setObjectName(QStringLiteral("Kalender"));
    // As a popup the calendar becomes a window of its own that closes on a click outside it, while
    // the dialog still owns it.
    Kalender->setWindowFlags(Qt::Popup);
    Kalender->hide();

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupKartei"));
    // Changing an entry from the menu runs the same method as a double click, so both ways of
    // opening one stay alike.
    popup_->addAction(QStringLiteral("KK-Eintrag ÄNDERN"), this, [this] { doppelklick(); });
    popup_->addAction(QStringLiteral("KK-Eintrag LÖSCHEN"), this, [this] { loeschenAusListe(); });
    popup_->addAction(QStringLiteral("Vorlagedatum ENTFERNEN"), this, [this] { vorlageEntfernenAusListe(); });
}

// The frame is returned without a parent; buildUi() adds it to the layout, which makes the dialog
// its owner.
QWidget* TFrmVAKO_Kartei::buildKopf() {
    auto* kopf = new QFrame;
    kopf->setObjectName(QStringLiteral("PKopf"));
    kopf->setFrameShape(QFrame::StyledPanel);
    auto* h = new QHBoxLayout(kopf);
    ImgACHTUNG = bild("ImgACHTUNG", QStyle::SP_MessageBoxWarning, this, QStringLiteral("Gültigkeit abgelaufen"));
    ImgSTOP = bild("ImgSTOP", QStyle::SP_MessageBoxCritical, this, QStringLiteral("gesperrt oder gelöscht"));
    auto* zeilen = new QVBoxLayout;
    LblKunde_01 = label("LblKunde_01");
    QFont f = LblKunde_01->font();
    f.setBold(true);
    // The size is relative to the label's own font and so follows the system setting: 10 points
    // become 12.
    f.setPointSizeF(f.pointSizeF() * 1.2);
    LblKunde_01->setFont(f);
    LblKunde_02 = label("LblKunde_02");
    zeilen->addWidget(LblKunde_01);
    zeilen->addWidget(LblKunde_02);
    h->addWidget(ImgACHTUNG);
    h->addWidget(ImgSTOP);
    // The two text lines get all spare width, which pushes the number frame and PZeiger to the
    // right edge.
    h->addLayout(zeilen, 1);

    // Both numbers and their captions sit in one frame, so a single call can show or hide them
    // together.
    PObjNr = new QFrame;
    PObjNr->setObjectName(QStringLiteral("PObjNr"));
    auto* o = new QGridLayout(PObjNr);
    o->addWidget(new QLabel(QStringLiteral("Platz-Nr:")), 0, 0);
    o->addWidget(LblPlatzNr = label("LblPlatzNr"), 0, 1);
    o->addWidget(new QLabel(QStringLiteral("Obj.Nr:")), 1, 0);
    o->addWidget(LblObjNr = label("LblObjNr"), 1, 1);
    h->addWidget(PObjNr);
    PZeiger = label("PZeiger");
    PZeiger->setMinimumWidth(60);
    PZeiger->setFrameShape(QFrame::Panel);
    PZeiger->setAlignment(Qt::AlignCenter);
    h->addWidget(PZeiger);
    return kopf;
}

// Creates the buttons and the status field but connects no click handler; a new button also needs
// its connection elsewhere.
QWidget* TFrmVAKO_Kartei::buildNavigator() {
    auto* bar = new QFrame;
    bar->setObjectName(QStringLiteral("PNavigator"));
    auto* h = new QHBoxLayout(bar);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(2);
    DBN_Beenden = knopf("DBN_Beenden", QStringLiteral("Beenden"));
    DBN_Auftrag = knopf("DBN_Auftrag", QStringLiteral("Auftrag"), QStringLiteral("Auftrags-Verwaltung"));
    DBN_Filter = knopf("DBN_Filter", QStringLiteral("Filter"));
    DBN_Liste = knopf("DBN_Liste", QStringLiteral("Liste"), QStringLiteral("Liste drucken"));
    DBN_Rechnung = knopf("DBN_Rechnung", QStringLiteral("Rechnung"));
    DBN_DokuVW = knopf("DBN_DokuVW", QStringLiteral("DokuVw"), QStringLiteral("Dokumenten-Verwaltung"));
    DBN_Kuerzel = knopf("DBN_Kuerzel", QStringLiteral("Kürzel"), QStringLiteral("Eingabearten verwalten"));
    DBN_Param = knopf("DBN_Param", QStringLiteral("Param"));
    DBN_Param->setEnabled(false);
    DBN_Vorlage = knopf("DBN_Vorlage", QStringLiteral("Vorlage"), QStringLiteral("Wiedervorlagen"));
    DBN_Eigene = knopf("DBN_Eigene", QStringLiteral("Eigene"), QStringLiteral("nur eigene Einträge"));
    DBN_Notiz = knopf("DBN_Notiz", QStringLiteral("Notizen"));
    DBN_KStamm = knopf("DBN_KStamm", QStringLiteral("K-Stamm"), QStringLiteral("Kontakt-Stammdaten"));
    DBN_Gesamt = knopf("DBN_Gesamt", QStringLiteral("Gesamt"), QStringLiteral("zurück zur Gesamtansicht"));
    DBN_ZahEin = knopf("DBN_ZahEin", QStringLiteral("ZahEin"), QStringLiteral("Zahlungseingang"));
    DBN_Aktualisieren = knopf("DBN_Aktualisieren", QStringLiteral("Aktual."));
    // The order in this list is the order on screen from left to right. A button missing here
    // would have no place in the bar.
    for (QPushButton* b : {DBN_Beenden, DBN_Auftrag, DBN_Filter, DBN_Liste, DBN_Rechnung, DBN_DokuVW, DBN_Kuerzel, DBN_Param,
                           DBN_Vorlage, DBN_Eigene, DBN_Notiz, DBN_KStamm, DBN_Gesamt, DBN_ZahEin, DBN_Aktualisieren})
        h->addWidget(b);
    h->addSpacing(12);
    // The ampersand makes Alt+F the shortcut, so a text set later needs its own ampersand to keep
    // one.
    BtnDok_Leist = knopf("BtnDok_Leist", QStringLiteral("zur &Faktura"));
    BtnKom = knopf("BtnKom", QString(), QStringLiteral("Kommunikations-Übersicht"));
    BtnKom->setIcon(style()->standardIcon(QStyle::SP_FileDialogInfoView));
    BtnAnzPrf = knopf("BtnAnzPrf", QStringLiteral("Prf"), QStringLiteral("Prüfungen"));
    BtnAnzPrf->hide();
    h->addWidget(BtnDok_Leist);
    h->addWidget(BtnKom);
    h->addWidget(BtnAnzPrf);
    LblProdukt = label("LblProdukt");
    h->addWidget(LblProdukt);
    h->addStretch(1);

    PVStatus = new QFrame;
    PVStatus->setObjectName(QStringLiteral("PVStatus"));
    // Without this the frame would not paint a background colour set through its palette.
    PVStatus->setAutoFillBackground(true);
    PVStatus->setFrameShape(QFrame::Panel);
    auto* sv = new QHBoxLayout(PVStatus);
    sv->setContentsMargins(6, 2, 6, 2);
    LblModus = label("LblModus", QStringLiteral("Info (alle)"));
    LblAnzahl = label("LblAnzahl");
    sv->addWidget(LblModus);
    sv->addWidget(LblAnzahl);
    // Labels and frames have no clicked signal, so their events go to eventFilter(). The frame
    // alone is not enough: the labels cover most of it and receive the mouse events first.
    LblModus->installEventFilter(this);
    LblAnzahl->installEventFilter(this);
    PVStatus->installEventFilter(this);
    h->addWidget(PVStatus);
    return bar;
}

// Lays the entry fields out in a grid of eight columns, 0 to 7. Four text fields are registered
// with bindung_ under their VAKO011 column; dates, times, contact and ticket are not, so code that
// loads or saves an entry has to treat those separately.
QWidget* TFrmVAKO_Kartei::buildEingabe() {
    PKKEingabe = new QFrame;
    PKKEingabe->setObjectName(QStringLiteral("PKKEingabe"));
    auto* g = new QGridLayout(PKKEingabe);
    EdDokDat = datumsFeld("EdDokDat");
    // the kind the entry stores (the code list's kinds and the picker fill it too): as long as its column
    EdSA = bindung_.zeile(edit("EdSA", 0, 90), QStringLiteral("SA"), QStringLiteral("Eingabeart"));
    grossschreibung(EdSA);
    EdDokText = bindung_.zeile(edit("EdDokText", 0), QStringLiteral("Text"), QStringLiteral("Text"));
    EdAtrNr_K = bindung_.zeile(edit("EdAtrNr_K", 0, 110), QStringLiteral("AtrNr"), QStringLiteral("Auftrag"));
    EdMANR_k = bindung_.zeile(edit("EdMANR_k", 0, 70), QStringLiteral("PersNr"), QStringLiteral("Mitarbeiter"));
    EdVorDat = datumsFeld("EdVorDat");
    // This is a plain line edit of up to 16 characters, not a DatumFeld like the two dates above,
    // so nothing the date field does by itself applies here.
    EdErlDat = edit("EdErlDat", 16, 120);
    EdKontakt = edit("EdKontakt", 10, 70);
    // The user cannot type a contact or a ticket number; both fields change through code alone,
    // with the buttons beside them as the way in.
    EdKontakt->setReadOnly(true);
    EdTicketNr = edit("EdTicketNr", 10, 60);
    EdTicketNr->setReadOnly(true);
    EdZeitVon_K = new core::ZeitFeld(QStringLiteral("EdZeitVon_K"));
    EdZeitBis_K = new core::ZeitFeld(QStringLiteral("EdZeitBis_K"));
    LblEingabe = label("LblEingabe", QStringLiteral("Eingabe"));
    LblAtrBez_K = label("LblAtrBez_K");
    LblMAName_K = label("LblMAName_K");
    lblkontakt = label("lblkontakt");
    ImgPDF = bild("ImgPDF", QStyle::SP_FileIcon, this, QStringLiteral("angewähltes Angebot als PDF anzeigen"));
    // The icon is a label, so a click on it can only be noticed through eventFilter().
    ImgPDF->installEventFilter(this);
    BtnSpeichern = knopf("BtnSpeichern", QStringLiteral("Speichern"));
    BtnVerwerfen = knopf("BtnVerwerfen", QStringLiteral("Eingabe verwerfen"));
    BtnLoeschen = knopf("BtnLoeschen", QStringLiteral("LÖSCHEN"));
    BtnSuchKontakt = knopf("BtnSuchKontakt", QStringLiteral("..."), QStringLiteral("Kontakt suchen"));
    BtnTicketNeu = knopf("BtnTicketNeu", QStringLiteral("Neu"), QStringLiteral("Neue Ticketnummer ermitteln und eintragen"));
    BtnDelTNr = knopf("BtnDelTNr", QStringLiteral("X"), QStringLiteral("TicketNummer entfernen"));
    BtnZeitVon = knopf("BtnZeitVon", QStringLiteral("jetzt"));
    BtnZeitBis = knopf("BtnZeitBis", QStringLiteral("jetzt"));
    // The width follows the caption instead of the style's usual button size: a text 20 pixels
    // wide gives a button of 44.
    for (QPushButton* b : {BtnSuchKontakt, BtnTicketNeu, BtnDelTNr, BtnZeitVon, BtnZeitBis}) b->setFixedWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);

    auto cap = [](const QString& t) { return new QLabel(t); };
    g->addWidget(cap(QStringLiteral("Datum")), 0, 0);
    g->addWidget(cap(QStringLiteral("DokArt")), 0, 1);
    g->addWidget(LblEingabe, 0, 2, 1, 5);
    g->addWidget(EdDokDat, 1, 0);
    g->addWidget(EdSA, 1, 1);
    // The text spans columns 2 to 6 and leaves column 7 to the PDF icon, whose place stays
    // reserved for it in the grid.
    g->addWidget(EdDokText, 1, 2, 1, 5);
    g->addWidget(ImgPDF, 1, 7);

    g->addWidget(cap(QStringLiteral("Atr-/ProjektNr")), 2, 0);
    g->addWidget(EdAtrNr_K, 2, 1);
    g->addWidget(LblAtrBez_K, 2, 2, 1, 2);
    g->addWidget(cap(QStringLiteral("MA-Nr")), 2, 4);
    g->addWidget(EdMANR_k, 2, 5);
    g->addWidget(LblMAName_K, 2, 6, 1, 2);

    auto* zeile3 = new QHBoxLayout;
    // The element type is spelled out because the list mixes labels, line edits and buttons, from
    // which the compiler could not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{cap(QStringLiteral("Vorlage")), EdVorDat, cap(QStringLiteral("Erledigt")), EdErlDat,
                                                      cap(QStringLiteral("Kontakt")), EdKontakt, BtnSuchKontakt, lblkontakt,
                                                      cap(QStringLiteral("Ticket:")), EdTicketNr, BtnTicketNeu, BtnDelTNr,
                                                      cap(QStringLiteral("Zeit von")), EdZeitVon_K, BtnZeitVon,
                                                      cap(QStringLiteral("Zeit bis")), EdZeitBis_K, BtnZeitBis})
        zeile3->addWidget(w);
    zeile3->addStretch(1);
    // The long row has a layout of its own across all eight columns, so its many widths do not
    // distort the columns above.
    g->addLayout(zeile3, 3, 0, 1, 8);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    knoepfe->addWidget(BtnLoeschen);
    knoepfe->addWidget(BtnVerwerfen);
    knoepfe->addWidget(BtnSpeichern);
    g->addLayout(knoepfe, 4, 0, 1, 8);
    // Spare width goes to column 3, which lies under both the entry text and the order
    // description. These two grow with the window while the number fields keep their size.
    g->setColumnStretch(3, 1);
    g->setRowStretch(5, 1);   // the billing input may make the lower part taller
    return PKKEingabe;
}

// The frame is a child of the dialog and in no layout, so whoever shows it also decides where it
// stands.
QWidget* TFrmVAKO_Kartei::buildFilter() {
    PFilter = new QFrame(this);
    PFilter->setObjectName(QStringLiteral("PFilter"));
    PFilter->setFrameShape(QFrame::Box);
    PFilter->setAutoFillBackground(true);
    auto* g = new QGridLayout(PFilter);
    auto* titel = new QLabel(QStringLiteral("Filter auf Dokumentationseinträge:"));
    QFont f = titel->font();
    f.setBold(true);
    titel->setFont(f);
    g->addWidget(titel, 0, 0, 1, 4);
    EdFArt = edit("EdFArt", core::feldBreite(QStringLiteral("VAKO058"), QStringLiteral("SA")), 100);
    // digits only, and still no more than ten characters: the limit wraps the field's own validator
    EdFMA = new QLineEdit;
    EdFMA->setObjectName(QStringLiteral("EdFMA"));
    // This must come before the limit below: a line edit holds one validator, and setting this one
    // afterwards would replace the one that enforces the length. The pattern also accepts an empty
    // field, which the user needs to clear it.
    EdFMA->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), EdFMA));
    core::grenzeZeichen(EdFMA, 10);
    EdFMA->setFixedWidth(100);
    // The length is looked up for the column being filtered, so the field follows the table
    // definition instead of a number kept here.
    EdFAtr = edit("EdFAtr", core::feldBreite(QStringLiteral("VAKO011"), QStringLiteral("AtrNr")), 100);
    EdFDokVon = datumsFeld("EdFDokVon");
    EdFDokBis = datumsFeld("EdFDokBis");
    EdFVorVon = datumsFeld("EdFVorVon");
    EdFVorBis = datumsFeld("EdFVorBis");
    EdFErlVon = edit("EdFErlVon", 10, 90);
    EdFErlBis = edit("EdFErlBis", 10, 90);
    EdFInhalt = edit("EdFInhalt", 60);
    EdFKontakt = edit("EdFKontakt", 10, 100);
    grossschreibung(EdFArt);
    grossschreibung(EdFInhalt);
    LblFArt = label("LblFArt");
    LblFMA = label("LblFMA");
    LblFAtr = label("LblFAtr");
    LblFKontakt = label("LblFKontakt");
    LblFKontaktCap = label("LblFKontaktCap", QStringLiteral("Adressat:"));
    CBGeloeschte = new QCheckBox(QStringLiteral("nur GELÖSCHTE Datensätze anzeigen"));
    CBGeloeschte->setObjectName(QStringLiteral("CBGeloeschte"));
    // Both helpers below capture r by reference and move it on by one row. The title has row 0;
    // three single fields fill rows 1 to 3 and three ranges rows 4 to 6, so the content field
    // lands in row 7 and the buttons in row 10.
    int r = 1;
    auto zeile = [&](const QString& cap, QLineEdit* e, QLabel* l) {
        g->addWidget(new QLabel(cap), r, 0);
        g->addWidget(e, r, 1);
        // A null label is allowed and leaves the columns beside the field empty.
        if (l) g->addWidget(l, r, 2, 1, 2);
        ++r;
    };
    auto bereich = [&](const QString& cap, QLineEdit* von, QLineEdit* bis) {
        g->addWidget(new QLabel(cap), r, 0);
        g->addWidget(von, r, 1);
        g->addWidget(new QLabel(QStringLiteral("Datum bis:")), r, 2);
        g->addWidget(bis, r, 3);
        ++r;
    };
    zeile(QStringLiteral("Dok.Art:"), EdFArt, LblFArt);
    zeile(QStringLiteral("Mitarbeiter:"), EdFMA, LblFMA);
    zeile(QStringLiteral("Atr/Projekt:"), EdFAtr, LblFAtr);
    bereich(QStringLiteral("Eintrag von:"), EdFDokVon, EdFDokBis);
    bereich(QStringLiteral("Vorlage von:"), EdFVorVon, EdFVorBis);
    bereich(QStringLiteral("Erledigt zwischen:"), EdFErlVon, EdFErlBis);
    g->addWidget(new QLabel(QStringLiteral("Inhalt:")), r, 0);
    // The caption above used r unchanged; the increment here closes the row. Whatever is added to
    // this row must come before it.
    g->addWidget(EdFInhalt, r++, 1, 1, 3);
    g->addWidget(LblFKontaktCap, r, 0);
    g->addWidget(EdFKontakt, r, 1);
    g->addWidget(LblFKontakt, r++, 2, 1, 2);
    g->addWidget(CBGeloeschte, r++, 0, 1, 4);
    auto* knoepfe = new QHBoxLayout;
    auto* setzen = knopf("BtnFilterSetzen", QStringLiteral("F&ilter setzen"));
    auto* loeschen = knopf("BtnFilterLoeschen", QStringLiteral("Filter löschen"));
    auto* abbrechen = knopf("BtnFilterAbbrechen", QStringLiteral("Abbrechen"));
    knoepfe->addStretch(1);
    knoepfe->addWidget(setzen);
    knoepfe->addWidget(loeschen);
    knoepfe->addWidget(abbrechen);
    g->addLayout(knoepfe, r, 0, 1, 4);
    // These three buttons have no member pointer, so they are connected right here; elsewhere they
    // can be found only by object name.
    connect(setzen, &QPushButton::clicked, this, [this] { filterSetzen(); });
    connect(loeschen, &QPushButton::clicked, this, [this] { filterLoeschen(); });
    // Cancelling only hides the frame: typed values stay in the fields and a filter already set
    // remains in force.
    connect(abbrechen, &QPushButton::clicked, PFilter, &QWidget::hide);
    // No layout sizes the floating frame, so it has to take its size from its content once all
    // rows are in.
    PFilter->adjustSize();
    // The explicit hide keeps the frame closed when the dialog is shown; otherwise child widgets
    // appear together with their parent.
    PFilter->hide();
    return PFilter;
}

// Builds the ticket pane, the last one in the splitter. It starts hidden and without rows; loading
// them is left to other methods.
QWidget* TFrmVAKO_Kartei::buildTickets() {
    PTicketUebersicht = new QFrame;
    PTicketUebersicht->setObjectName(QStringLiteral("PTicketUebersicht"));
    PTicketUebersicht->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(PTicketUebersicht);
    auto* kopf = new QHBoxLayout;
    auto* titel = new QLabel(QStringLiteral("Tickets"));
    QFont f = titel->font();
    f.setBold(true);
    titel->setFont(f);
    RBOffene = new QRadioButton(QStringLiteral(" Offene"));
    RBOffene->setObjectName(QStringLiteral("RBOffene"));
    // Both radio buttons end up in the same parent and therefore exclude each other, so checking
    // one is enough to set the starting choice.
    RBOffene->setChecked(true);
    RBAlle = new QRadioButton(QStringLiteral(" alle"));
    RBAlle->setObjectName(QStringLiteral("RBAlle"));
    auto* zu = knopf("BtnTicketsZu", QStringLiteral("X"), QStringLiteral("schließen"));
    kopf->addWidget(titel);
    kopf->addWidget(RBOffene);
    kopf->addWidget(RBAlle);
    kopf->addStretch(1);
    kopf->addWidget(zu);
    v->addLayout(kopf);
    DBGTickets = grid("DBGTickets");
    ticketModel_ = new core::GridModel(dm_.db(), this);
    ticketModel_->setColumns(ticketSpalten());
    // The hook ignores the row and column numbers and looks at the record alone, so a ticket is
    // styled the same across its whole row.
    ticketModel_->setStyleHook([](const db::Row& r, int, int) { return ticketStil(r); });
    core::setupGridView(DBGTickets, ticketModel_);
    v->addWidget(DBGTickets);
    // Closing only hides the pane; the loaded tickets and the choice between open and all are kept
    // for the next time.
    connect(zu, &QPushButton::clicked, PTicketUebersicht, &QWidget::hide);
    // The splitter does not squeeze the visible pane below 380 pixels, though the user can still
    // collapse it completely.
    PTicketUebersicht->setMinimumWidth(380);
    PTicketUebersicht->hide();
    return PTicketUebersicht;
}

// One list serves several input fields, so its model gets no columns here; they have to be set for
// the field in question before the frame is shown.
QWidget* TFrmVAKO_Kartei::buildPickliste() {
    PDBGQuery = new QFrame(this);
    PDBGQuery->setObjectName(QStringLiteral("PDBGQuery"));
    PDBGQuery->setFrameShape(QFrame::Box);
    PDBGQuery->setAutoFillBackground(true);
    auto* v = new QVBoxLayout(PDBGQuery);
    v->setContentsMargins(2, 2, 2, 2);
    DBGQuery = grid("DBGQuery");
    pickModel_ = new core::GridModel(dm_.db(), this);
    core::setupGridView(DBGQuery, pickModel_);
    // The view holds the keyboard focus while the user picks, so key presses reach eventFilter()
    // before the table handles them.
    DBGQuery->installEventFilter(this);
    v->addWidget(DBGQuery);
    auto* h = new QHBoxLayout;
    BtnPickAbbrechen = knopf("BtnPickAbbrechen", QStringLiteral("Abbrechen"));
    h->addStretch(1);
    h->addWidget(BtnPickAbbrechen);
    v->addLayout(h);
    // The frame is in no layout and would otherwise keep an arbitrary size; only its position
    // remains to be set when it opens.
    PDBGQuery->resize(620, 260);
    PDBGQuery->hide();
    return PDBGQuery;
}

} // namespace contacts
