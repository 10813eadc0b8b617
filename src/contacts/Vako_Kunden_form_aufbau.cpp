/*
 * Assembles the widget tree of the contact form and wires its signals; buildUi() is the entry
 * point and calls one builder per area, each returning a finished widget for the layout. The
 * builders fill the form's member pointers, so the later steps of buildUi(), which hide widgets
 * and hand them to KundenReiter, rely on having run after them. Plain text columns go through
 * feld(), which registers the edit in both bindung_ and felder_. User input ends in
 * markiereGeaendert(); signals that also fire when the program fills a field are guarded by
 * laden_. Lambdas read members when the signal arrives, so they may name widgets built later.
 */
#include "contacts/Vako_Kunden_form.h"

#include "core/FormBits_form.h"
#include "contacts/Vako_Kunden_Tabs_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

// The widgets of the contact form; what they do is in Vako_Kunden_form.cpp.
namespace contacts {

using namespace core;   // the shared form pieces

namespace {
// Columns of the address tab that the form edits as plain text.
const char* const kAnschrift[] = {"Anrede1", "Name1", "Name2", "Name3", "Name4", "Anrede2", "Strasse", "Postfach",
                                  "PLZP", "LKZ", "PLZS", "Ort", "Telefon", "Telefax", "Mobil", "EMail", "WWW"};
// Columns of the PARVEX panel. The names serve as captions too, so renaming an entry changes both
// the label and the column that is bound.
const char* const kPraxis[] = {"PRXBSNr", "PRXLANrN", "PRXPraxArt", "PRXFach", "PRXKV"};

// Makes an icon label that starts hidden. The widget passed in lends its style for the icon and
// does not become the parent; the layout gives the label its parent later. The explicit hide()
// keeps the icon hidden when the header around it is shown.
QLabel* bild(const QString& name, QStyle::StandardPixmap p, QWidget* w) {
    auto* l = new QLabel;
    l->setObjectName(name);
    l->setPixmap(w->style()->standardIcon(p).pixmap(20, 20));
    l->hide();
    return l;
}
} // namespace

// Creates one editable text field and enters it in bindung_ and felder_, so a field made by hand
// instead would be missing from both. The object name falls back to the column name when none is
// given, as with KdNr.
QLineEdit* TFrm_Kunden::feld(const QString& column, const QString& objectName) {
    auto* e = new QLineEdit;
    e->setObjectName(objectName.isEmpty() ? column : objectName);
    bindung_.zeile(e, column);
    felder_.append({column, e});
    // textEdited fires for typing but not for setText(), so filling the field from a row does not
    // mark the contact as changed and no laden_ guard is needed here.
    connect(e, &QLineEdit::textEdited, this, [this] { markiereGeaendert(); });
    return e;
}

// Needs vako001_ to be settled beforehand, because the visibility of several boxes is decided here
// once. The order is: builders, tab signal, layout, event filter, visibility, and KundenReiter
// last.
void TFrm_Kunden::buildUi() {
    // read-only fields light grey, editable ones in the window colour
    setStyleSheet(nurLesenStil(245));
    auto* main = new QVBoxLayout(this);
    main->addWidget(buildKopf());
    main->addWidget(buildNavigator());

    PageControl = new QTabWidget;
    PageControl->setObjectName(QStringLiteral("PageControl"));
    // Adds a page under the given object name. Without a page it creates an empty one that
    // KundenReiter or other code can fill. The order of the calls below is the order of the tabs,
    // and therefore the index that tabGewechselt() receives.
    auto seite = [this](const char* name, const QString& caption, QWidget* page = nullptr) {
        if (!page) page = new QWidget;   // filled by the tabs' own code
        page->setObjectName(QLatin1String(name));
        PageControl->addTab(page, caption);
        return page;
    };
    TabAnschrift = seite("TabAnschrift", QStringLiteral("Anschrift"), buildAnschrift());
    TabDetail = seite("TabDetail", QStringLiteral("Detaildaten"), buildDetail());
    TabAnsprech = seite("TabAnsprech", QStringLiteral("Ansprechpartner"));
    TabObjekte = seite("TabObjekte", QStringLiteral("Objekte"));
    TabNachweise = seite("TabNachweise", QStringLiteral("Nachweise"));
    TabAuftraege = seite("TabAuftraege", QStringLiteral("Aufträge"));
    TabAufgaben = seite("TabAufgaben", QStringLiteral("Aufgaben"));
    TabKartei = seite("TabKartei", QStringLiteral("Karteikarte"));
    TabDokumente = seite("TabDokumente", QStringLiteral("Dokumente"));
    TabRechnung = seite("TabRechnung", QStringLiteral("Rechnungs-&Grunddaten"));
    TabBilder = seite("TabBilder", QStringLiteral("Bilder"));
    TabGefahr = seite("TabGefahr", QStringLiteral("Gefährdungsanalyse"));
    // Connected after all pages are in, because adding the first page to an empty QTabWidget
    // already emits currentChanged; tabGewechselt() would otherwise run while the form is half
    // built.
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int i) { tabGewechselt(i); });

    auto* body = new QHBoxLayout;
    // The note panel sits outside the tabs and so stays in view when the page changes. Shown, it
    // shares the width with the tabs at 1 to 2; hidden, it leaves the whole width to them.
    body->addWidget(buildBemerkung(), 1);
    body->addWidget(PageControl, 2);
    main->addLayout(body, 1);

    // findChildren() sees widgets that already have the form as an ancestor, which they get when
    // the layouts are added above. The loop must therefore follow addLayout(body), and a widget
    // created after it does not get the filter here.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);

    // creation steps 2 and 3
    PBemerkung->hide();
    MonthCalendar->hide();
    // The property marks the two database number fields whatever the user's level is; the level
    // itself decides here about the VPN button alone.
    const bool level99 = dm_.GlZugriff >= 99;
    for (const auto& [col, e] : felder_)
        if (col == QLatin1String("ExtDBNr") || col == QLatin1String("DLDBNr")) e->setProperty("nurAb99", true);
    // By now these widgets have a parent. On a widget without one, setVisible(true) would open a
    // separate window.
    BtnVPN->setVisible(level99);
    CBMandSys->setVisible(vako001_);
    lblMandSys->setVisible(vako001_);
    lblMandSysWert->setVisible(vako001_);
    CBQVX->setVisible(vako001_);
    CBPARVEX->setVisible(vako001_);
    // Starts hidden to match the unticked CBPARVEX. The box reacts to clicked, which setChecked()
    // does not emit, so code that ticks it for a loaded contact has to set the panel's visibility
    // itself.
    PPraxis->hide();
    // Built last because it receives the finished pages and the address panel as pointers. Until
    // this line reiter_ is null; the navigator's callback uses it, but not before a click.
    reiter_ = new KundenReiter(*this, dm_,
                               {PageControl, TabAnschrift, TabAnsprech, TabObjekte, TabNachweise, TabAuftraege, TabAufgaben,
                                TabDokumente, TabRechnung, PAbwAdr, CBAbwAdr},
                               [this](int lfdNr) { referenzZeigen(lfdNr); });
}

// Builds the header strip. The name label takes the spare width, which keeps the kind and the
// status panel at the right edge. Filling the background lets a palette colour set on the strip or
// on PStatus become visible.
QWidget* TFrm_Kunden::buildKopf() {
    PKopf = new QFrame;
    PKopf->setObjectName(QStringLiteral("PKopf"));
    PKopf->setFrameShape(QFrame::StyledPanel);
    PKopf->setAutoFillBackground(true);
    auto* h = new QHBoxLayout(PKopf);
    lblKopf = new QLabel;
    lblKopf->setObjectName(QStringLiteral("lblKopf"));
    lblName = new QLabel;
    lblName->setObjectName(QStringLiteral("lblName"));
    QFont f = lblName->font();
    f.setBold(true);
    lblName->setFont(f);
    lblArt = new QLabel;
    lblArt->setObjectName(QStringLiteral("lblArt"));
    lblArt->hide();
    ImgWarnung = bild(QStringLiteral("ImgWarnung"), QStyle::SP_MessageBoxWarning, this);
    ImgStop = bild(QStringLiteral("ImgStop"), QStyle::SP_BrowserStop, this);
    PStatus = new QLabel;
    PStatus->setObjectName(QStringLiteral("PStatus"));
    PStatus->setMinimumWidth(80);
    PStatus->setAlignment(Qt::AlignCenter);
    PStatus->setAutoFillBackground(true);
    h->addWidget(lblKopf);
    h->addWidget(ImgWarnung);
    h->addWidget(ImgStop);
    h->addWidget(lblName, 1);
    h->addWidget(lblArt);
    h->addWidget(PStatus);
    return PKopf;
}

// Creates the payment button first, since it is handed to baueNavigator() as an extra button. The
// callbacks are matched by position: close, search, new, change, save, cancel, move. When
// reordering them, remember that the first six share the same signature, so a swapped pair is hard
// to notice. A new contact is begun only if eingabeGesichert() returns true.
QWidget* TFrm_Kunden::buildNavigator() {
    BtnZahEin = knopf(QStringLiteral("BtnZahEin"), QStringLiteral("ZahEin"), QStringLiteral("Zahlungseingang"));
    connect(BtnZahEin, &QPushButton::clicked, this, [this] { zahlungseingang(); });
    nav_ = baueNavigator(this, QStringLiteral("wwDBNav_001"),
                         {[this] { schliessen(); }, [this] { suchen(); },
                          [this] { if (reiter_->eingabeGesichert()) neuerKontakt(); },   // the pages' input first
                          [this] { aendern(); }, [this] { speichern(); }, [this] { abbruch(); },
                          [this](Richtung r) { bewegen(r); }},
                         {BtnZahEin});
    return nav_.leiste;
}

// Lays the address tab out in one grid: row 0 holds the search name and both numbers, rows 1 to 17
// the 17 columns of kAnschrift, and the rows below the reference contact and the deviating
// address.
QWidget* TFrm_Kunden::buildAnschrift() {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    EdSuchName = feld(QStringLiteral("SuchName"), QStringLiteral("EdSuchName"));
    EdKdNr = feld(QStringLiteral("KdNr"));
    EdKdNr->setToolTip(QStringLiteral("Externe Identifikation,  Kundennummer (frei vergebbar)"));
    // Made without feld(), so the internal number is neither bound for saving nor listed in
    // felder_; it only displays.
    EdLfdNr = new QLineEdit;
    EdLfdNr->setObjectName(QStringLiteral("LfdNr"));
    EdLfdNr->setReadOnly(true);
    addFeld(g, 0, 0, QStringLiteral("Suchname"), EdSuchName);
    addFeld(g, 0, 2, QStringLiteral("IdNr"), EdKdNr);
    addFeld(g, 0, 4, QStringLiteral("Interner Ident"), EdLfdNr);
    // A column added to kAnschrift without an entry here gets an empty caption, because value()
    // returns an empty string for an unknown key.
    static const QHash<QString, QString> captions{
        {"Anrede1", "Anrede"}, {"Name1", "Name 1"}, {"Name2", "Name 2"}, {"Name3", "Name 3"}, {"Name4", "Branche/Gewerk"},
        {"Anrede2", "Briefanrede"}, {"Strasse", "Straße"}, {"Postfach", "Postfach"}, {"PLZP", "PLZ Postfach"},
        {"LKZ", "LKZ"}, {"PLZS", "PLZ"}, {"Ort", "Ort"}, {"Telefon", "Telefon"}, {"Telefax", "Telefax"},
        {"Mobil", "Mobil"}, {"EMail", "E-Mail"}, {"WWW", "Internet"}};
    int row = 1;
    for (const char* c : kAnschrift) {
        const QString col = QLatin1String(c);
        QLineEdit* e = feld(col);
        if (col == QLatin1String("Name1")) EdName1 = e;
        addFeld(g, row++, 0, captions.value(col), e, 3);
    }
    BtnKomm = knopf(QStringLiteral("BtnKomm"), QStringLiteral("Kommunikation"), QStringLiteral("Kommunikations-Übersicht"));
    // After the loop row is 18, and "Telefon" is the 13th entry and so sits in row 13, which is 18
    // - 5. Adding or removing a column behind "Telefon" in kAnschrift means adjusting the 5.
    g->addWidget(BtnKomm, row - 5, 4);   // beside "Telefon"
    connect(BtnKomm, &QPushButton::clicked, this, [this] { kommOeffnen(); });

    auto* arten = new QFrame;
    arten->setObjectName(QStringLiteral("PAdrArt"));
    arten->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(arten);
    CBKunde = box(QStringLiteral("CBKunde"), QStringLiteral("Kunde/Mandant"));
    CBAllgAdr = box(QStringLiteral("CBAllgAdr"), QStringLiteral("Allgemein"));
    CBLieferant = box(QStringLiteral("CBLieferant"), QStringLiteral("Lieferant"));
    CBAuftragnehmer = box(QStringLiteral("CBAuftragnehmer"), QStringLiteral("Auftragnehmer"));
    CBInteressent = box(QStringLiteral("CBInteressent"), QStringLiteral("Interessent"));
    CBMandSys = box(QStringLiteral("CBMandSys"), QStringLiteral("  Mandantensystem"));
    CBQVX = box(QStringLiteral("CBQVX"), QStringLiteral("  QVX-Kunde"));
    CBPARVEX = box(QStringLiteral("CBPARVEX"), QStringLiteral("  PARVEX-Kunde"));
    // Each of these kinds can influence which tabs are offered, so a click also runs
    // setzeReiter(). CBObjektbild further down does not belong to the group and just marks the
    // change.
    for (QCheckBox* c : {CBKunde, CBAllgAdr, CBLieferant, CBAuftragnehmer, CBInteressent, CBMandSys, CBQVX, CBPARVEX}) {
        v->addWidget(c);
        connect(c, &QCheckBox::clicked, this, [this] {
            markiereGeaendert();
            setzeReiter();
        });
    }
    connect(CBMandSys, &QCheckBox::clicked, this, [this](bool on) { lblMandSysWert->setText(on ? QStringLiteral("JA") : QStringLiteral("NEIN")); });
    // PPraxis does not exist yet at this point, as buildDetail() runs after this builder. The
    // lambda reads the member at click time, which is why it captures this and not the pointer.
    connect(CBPARVEX, &QCheckBox::clicked, this, [this](bool on) { PPraxis->setVisible(on && vako001_); });
    auto* ms = new QHBoxLayout;
    lblMandSys = new QLabel(QStringLiteral("Mandantensystem:"));
    lblMandSysWert = new QLabel(QStringLiteral("NEIN"));
    lblMandSysWert->setObjectName(QStringLiteral("lblMandSysWert"));
    ms->addWidget(lblMandSys);
    ms->addWidget(lblMandSysWert);
    v->addLayout(ms);
    CBObjektbild = box(QStringLiteral("CBObjektbild"), QStringLiteral("Objektbild auf Prüfbericht ausgeben"));
    connect(CBObjektbild, &QCheckBox::clicked, this, [this] { markiereGeaendert(); });
    v->addWidget(CBObjektbild);
    v->addStretch();
    g->addWidget(arten, 1, 5, 9, 1);

    auto* ref = new QHBoxLayout;
    BtnReferenz = knopf(QStringLiteral("BtnReferenz"), QStringLiteral("Referenz-(Haupt-) Kunde identifizieren"));
    EdRefKdNr = new QLineEdit;
    EdRefKdNr->setObjectName(QStringLiteral("EdRefKdNr"));
    EdRefKdNr->setReadOnly(true);
    lblReferenz = new QLabel;
    lblReferenz->setObjectName(QStringLiteral("lblReferenz"));
    lblReferenz->setStyleSheet(QStringLiteral("color: red;"));
    EdRefKdNr->setStyleSheet(QStringLiteral("color: red;"));
    ref->addWidget(BtnReferenz);
    ref->addWidget(EdRefKdNr);
    ref->addWidget(lblReferenz, 1);
    g->addLayout(ref, row++, 0, 1, 6);
    connect(BtnReferenz, &QPushButton::clicked, this, [this] { referenzWaehlen(); });

    // The deviating delivery and invoice addresses live in this panel (filled by their own code).
    CBAbwAdr = box(QStringLiteral("CBAbwAdr"), QStringLiteral("  abweichende Lieferschein/Rechnungs-Adresse"));
    PAbwAdr = new QFrame;
    PAbwAdr->setObjectName(QStringLiteral("PAbwAdr"));
    PAbwAdr->hide();
    // Uses toggled, not clicked, so the panel also follows when the program ticks the box. toggled
    // reports changes only, hence the panel is hidden above to match the unticked start.
    connect(CBAbwAdr, &QCheckBox::toggled, PAbwAdr, &QWidget::setVisible);
    g->addWidget(CBAbwAdr, row++, 0, 1, 4);
    g->addWidget(PAbwAdr, row++, 0, 1, 6);
    g->setRowStretch(row, 1);

    connect(EdName1, &QLineEdit::textEdited, this, [this] { zeigeNameLabel(); });
    return page;
}

// Builds the detail tab: status and expiry date on top, the two database numbers in rows 3 and 4,
// read-only columns from row 5, and the PARVEX panel to the right of them all.
QWidget* TFrm_Kunden::buildDetail() {
    auto* page = new QWidget;
    auto* g = new QGridLayout(page);
    CBStatus = new QComboBox;
    CBStatus->setObjectName(QStringLiteral("Status"));
    // The empty first entry stands for a contact without a status. Filling the box selects that
    // entry and emits currentIndexChanged, so the handler is connected further down, once
    // lblStatusText exists.
    CBStatus->addItems({QString(), QStringLiteral("A"), QStringLiteral("S"), QStringLiteral("L")});
    bindung_.auswahl(CBStatus, QStringLiteral("Status"));
    lblStatusText = new QLabel;
    lblStatusText->setObjectName(QStringLiteral("lblStatusText"));
    // This signal fires for program changes too. The status text should follow in both cases,
    // while the change mark is left out as long as laden_ is set.
    connect(CBStatus, &QComboBox::currentIndexChanged, this, [this] {
        zeigeStatusText();
        if (!laden_) markiereGeaendert();
    });
    g->addWidget(new QLabel(QStringLiteral("Status")), 0, 0);
    g->addWidget(CBStatus, 0, 1);
    g->addWidget(lblStatusText, 0, 2);

    // Bound directly because feld() creates plain edits; the date field is therefore not in
    // felder_, and its change signal has to be connected by hand.
    EdGueltBis = bindung_.zeile(new core::DatumFeld(QStringLiteral("GueltBis")), QStringLiteral("GueltBis"), QStringLiteral("gültig BIS"));
    connect(EdGueltBis, &QLineEdit::textEdited, this, [this] { markiereGeaendert(); });
    MonthCalendar = new QCalendarWidget;
    MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
    // Reacts to a date confirmed by Enter or double click, not to mere selection. setText() emits
    // no textEdited, so the change is marked explicitly.
    connect(MonthCalendar, &QCalendarWidget::activated, this, [this](QDate d) {
        EdGueltBis->setText(datumText(d));
        markiereGeaendert();
        MonthCalendar->hide();
    });
    g->addWidget(new QLabel(QStringLiteral("gültig BIS")), 1, 0);
    g->addWidget(EdGueltBis, 1, 1);
    g->addWidget(MonthCalendar, 2, 1, 1, 2);

    // Puts caption and field in one frame so that both can be shown or hidden together through a
    // single pointer.
    auto panel = [&](const char* name, const QString& caption, const QString& column, int row) {
        auto* p = new QFrame;
        p->setObjectName(QLatin1String(name));
        auto* h = new QHBoxLayout(p);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(new QLabel(caption));
        h->addWidget(feld(column));
        g->addWidget(p, row, 0, 1, 3);
        return p;
    };
    PExtDB = panel("PExtDB", QStringLiteral("externe Objekt-DB"), QStringLiteral("ExtDBNr"), 3);
    PDLDB = panel("PDLDB", QStringLiteral("Dienstleister-Nr"), QStringLiteral("DLDBNr"), 4);

    // The eight columns fill rows 5 to 12 and go into nurLesen_ instead of bindung_, so they are
    // displayed and not collected as input.
    int row = 5;
    for (const char* c : {"KoordN", "KoordO", "ErstDat", "ErstKenn", "AendDat", "AendKenn", "LoeDat", "LoeKenn"}) {
        auto* e = new QLineEdit;
        e->setObjectName(QLatin1String(c));
        e->setReadOnly(true);
        nurLesen_.append({QLatin1String(c), e});
        addFeld(g, row++, 0, QLatin1String(c), e);
    }
    CBBemerkung = box(QStringLiteral("CBBemerkung"), QStringLiteral("   Bemerkung zum Kontakt"));
    connect(CBBemerkung, &QCheckBox::toggled, this, [this] { bemerkungSichtbar(); });
    g->addWidget(CBBemerkung, row++, 0, 1, 2);
    BtnVPN = knopf(QStringLiteral("BtnVPN"), QStringLiteral("Kunden-VPN"));
    g->addWidget(BtnVPN, row++, 0);
    connect(BtnVPN, &QPushButton::clicked, this, [this] { vpnOeffnen(); });

    PPraxis = new QFrame;
    PPraxis->setObjectName(QStringLiteral("PPraxis"));
    auto* pg = new QGridLayout(PPraxis);
    pg->addWidget(new QLabel(QStringLiteral("  PARVEX-Praxisdaten")), 0, 0, 1, 2);
    int pr = 1;
    // These fields enter felder_ like the others, even while the panel around them is hidden.
    for (const char* c : kPraxis) addFeld(pg, pr++, 0, QLatin1String(c), feld(QLatin1String(c)));
    // row is 15 here (5, plus 8 read-only columns, plus the note box and the VPN button), so the
    // panel spans rows 0 to 14 and the stretch goes to row 15 beneath everything.
    g->addWidget(PPraxis, 0, 4, row, 1);
    g->setRowStretch(row, 1);
    return page;
}

// Builds the note panel, whose visibility is switched through CBBemerkung on the detail tab.
QWidget* TFrm_Kunden::buildBemerkung() {
    PBemerkung = new QFrame;
    PBemerkung->setObjectName(QStringLiteral("PBemerkung"));
    PBemerkung->setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(PBemerkung);
    auto* t = new QHBoxLayout;
    t->addWidget(new QLabel(QStringLiteral(" Bemerkung:")));
    t->addStretch();
    t->addWidget(new QLabel(QStringLiteral("(max. 1000 Zeichen)")));
    v->addLayout(t);
    Bemerkung = bindung_.memo(new QPlainTextEdit, QStringLiteral("Bemerkung"));   // held to its column's 1000 characters
    Bemerkung->setObjectName(QStringLiteral("Bemerkung"));
    v->addWidget(Bemerkung, 1);
    // textChanged also fires when the program sets the text, unlike textEdited of the line edits,
    // so laden_ has to keep loading from marking the contact as changed.
    connect(Bemerkung, &QPlainTextEdit::textChanged, this, [this] {
        if (!laden_) markiereGeaendert();
    });
    return PBemerkung;
}


} // namespace contacts
