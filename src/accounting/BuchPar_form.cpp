/*
 * Builds and runs the dialog in which the bookkeeping parameters are viewed, edited and saved, one
 * page per parameter group. The page builders register their input widgets in felder_ under the
 * parameter name, and loading, checking and saving then go through that map by name. Choosing a
 * page or a dunning level first asks about unsaved input, then reads the group through par_ and
 * leaves the fields read-only until "Ändern". Saving checks the input, brings some values into
 * their stored form and writes the whole page in one call. The flag laden_ keeps filling from
 * counting as input, geaendert_ covers the parameter pages, and the printer rows carry flags of
 * their own and are written per workstation.
 */
#include "accounting/BuchPar_form.h"

#include "core/FeldBindung_form.h"
#include "core/FeldWert.h"
#include "core/DataModule.h"
#include "core/Einstellungen.h"
#include "core/Drucker_print.h"
#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_ZFkt01.h"
#include "platform/MessageService.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace accounting {

using platform::MessageService;

namespace {


// The left column holds the accounts of 0, 7 and 19 %, the right one those of the reduced rates.
constexpr int kKontenLinks = 17;

// Surrounding blanks and one leading sign are accepted: " 14 ", "-3" and the empty text pass,
// "1,5" and "7d" do not. Empty has to pass because a field without a value is a legal state.
bool ganzzahlOderLeer(const QString& t) {
    static const QRegularExpression re(QStringLiteral("^[+-]?\\d+$"));
    return t.trimmed().isEmpty() || re.match(t.trimmed()).hasMatch();
}

// The stored printer codes for what the print dialog chose; -1 when Qt's value has no code.
int binCode(QPrinter::PaperSource s) {
    // Searches backwards through the core mapping: codes 1 to 15 are translated one after the
    // other and the first that yields the chosen source wins. If two codes mapped to the same
    // source, the lower one would be returned.
    for (int code = 1; code <= 15; ++code)
        if (core::paperSourceOfBin(code) == s) return code;
    return -1;
}
// Same backward search over the codes 1 to 3, but a mode without a code gives 0 here, which the
// printer page shows as an empty field.
int duplexCode(QPrinter::DuplexMode m) {
    for (int code = 1; code <= 3; ++code)
        if (core::duplexOfCode(code) == m) return code;
    return 0;
}

} // namespace

// The widgets must exist before anything else here touches them, so buildUi runs first. The load
// comes last because it ends by setting the buttons and the read-only state for the current page.
TFrmBuchPar::TFrmBuchPar(core::TDataModule01& dm, QWidget* AOwner) : QDialog(AOwner), dm_(dm), par_(dm) {
    setObjectName(kBuchParWindow);
    setWindowTitle(QStringLiteral("Parameter Buchhaltung"));
    buildUi();
    // the hint comes and goes while pages load and save; its room stays, so no field moves under the cursor
    core::platzHalten(PnlHinweis);
    PnlHinweis->hide();
    // Building the dunning page puts the standard footer into MaFuss, and that fires textChanged
    // like typing does. Without this reset a freshly opened window could already ask about unsaved
    // changes.
    geaendert_ = false;
    PageControl1->setCurrentIndex(Rechnung);
    // Loaded by hand, since selecting a tab that is already current emits no currentChanged and
    // the page would stay empty.
    ladeSeite(Rechnung);
}

// Makes the window available under its name. The dialog lives on the stack while exec runs, so it
// is built and read anew at each opening; the argument list is not used.
void TFrmBuchPar::registerWindow() {
    core::WindowRegistry::add(kBuchParWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList&) {
        TFrmBuchPar f(dm, parent);
        return f.exec();
    });
}

namespace {
// The caption of a text of several lines stands at its first line.
QLabel* oben(const QString& text) {
    QLabel* l = core::label(text);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}
} // namespace

// The map key is the parameter name, so a name may occur on one page only: a second insert would
// replace the first widget. textEdited fires for typing but not for setText, which is why loading
// needs no guard here, and why code that changes a line by setText must set geaendert_ itself.
QLineEdit* TFrmBuchPar::zeile(const QString& name, int maxLen) {
    QLineEdit* e = core::edit(name, maxLen);
    felder_.insert(name, e);
    connect(e, &QLineEdit::textEdited, this, [this] { geaendert_ = true; });
    return e;
}

// A QPlainTextEdit has no signal for typing alone: textChanged also fires for setPlainText. Hence
// the test of laden_, which ladeSeite holds while it fills the fields.
QPlainTextEdit* TFrmBuchPar::text(const QString& name, int maxLen) {
    auto* t = new QPlainTextEdit;
    t->setObjectName(name);
    core::begrenzeText(t, maxLen);
    felder_.insert(name, t);
    connect(t, &QPlainTextEdit::textChanged, this, [this] {
        if (!laden_) geaendert_ = true;
    });
    return t;
}

// The pages are built before the tab signals are connected, so adding tabs triggers no load.
// TabMahn comes from mahnSeite and must exist when its signal is connected below.
void TFrmBuchPar::buildUi() {
    auto* haupt = new QVBoxLayout(this);
    auto* leiste = new QHBoxLayout;
    BtnEnde = core::knopf(QStringLiteral("BtnEnde"), QStringLiteral("&Beenden"));
    BtnAendern = core::knopf(QStringLiteral("BtnAendern"), QStringLiteral("Ändern"));
    BtnSpeichern = core::knopf(QStringLiteral("BtnSpeichern"), QStringLiteral("Speichern"));
    BtnLoeschen = core::knopf(QStringLiteral("BtnLoeschen"), QStringLiteral("Löschen"), QStringLiteral("Leert die Felder der Seite; Speichern entfernt die Werte"));
    BtnAbbruch = core::knopf(QStringLiteral("BtnAbbruch"), QStringLiteral("Abbruch"));
    for (QPushButton* b : {BtnEnde, BtnAendern, BtnSpeichern, BtnLoeschen, BtnAbbruch}) {
        // Push buttons in a QDialog are auto-default otherwise, and Enter in an input line would
        // then press one of them.
        b->setAutoDefault(false);
        leiste->addWidget(b);
    }
    leiste->addStretch();
    haupt->addLayout(leiste);
    PnlHinweis = core::label(QString(), QStringLiteral("PnlHinweis"));
    PnlHinweis->setStyleSheet(QStringLiteral("background: #FFFFC0; padding: 4px;"));
    haupt->addWidget(PnlHinweis);

    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(rechnungsSeite(), QStringLiteral("Rechnungs-Parameter"));
    PageControl1->addTab(mahnSeite(), QStringLiteral("Mahn-Parameter"));
    PageControl1->addTab(angebotsSeite(), QStringLiteral("Angebots-Parameter"));
    PageControl1->addTab(kontenSeite(), QStringLiteral("Verwendete Konten"));
    PageControl1->addTab(druckerSeite(), QStringLiteral("Druckerzuordnung"));
    haupt->addWidget(PageControl1, 1);

    connect(BtnEnde, &QPushButton::clicked, this, &TFrmBuchPar::reject);
    connect(BtnAendern, &QPushButton::clicked, this, &TFrmBuchPar::aendern);
    connect(BtnSpeichern, &QPushButton::clicked, this, &TFrmBuchPar::speichern);
    connect(BtnLoeschen, &QPushButton::clicked, this, &TFrmBuchPar::loeschen);
    connect(BtnAbbruch, &QPushButton::clicked, this, &TFrmBuchPar::abbruch);
    // The tab has already changed when this runs, while seite_ still names the page being left, so
    // the question concerns the old page. On refusal the tab is set back with its signals blocked,
    // so that the step back does not count as another change. seite_ is updated before the load,
    // so both agree from then on.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int neu) {
        if (neu == seite_) return;
        if (!verwerfenErlaubt(seite_)) {
            // the input stays on its page
            const QSignalBlocker sperre(PageControl1);
            PageControl1->setCurrentIndex(seite_);
            return;
        }
        seite_ = neu;
        ladeSeite(neu);
    });
    // Tab indexes count from 0, levels from 1: a click on the second tab gives i = 1, so
    // mahnStufe_ becomes 2 and the group "MahnPar2" is read. The question must come before
    // mahnStufe_ changes, because its text names the level being left.
    connect(TabMahn, &QTabBar::currentChanged, this, [this](int i) {
        if (i + 1 == mahnStufe_) return;
        if (!verwerfenErlaubt(Mahnung)) {
            const QSignalBlocker sperre(TabMahn);
            TabMahn->setCurrentIndex(mahnStufe_ - 1);
            return;
        }
        mahnStufe_ = i + 1;
        // The load works on the visible page's buttons and fields, so it is left out while another
        // page is open; entering the dunning page later reads the level set here.
        if (PageControl1->currentIndex() == Mahnung) ladeSeite(Mahnung);
    });
    setStyleSheet(core::nurLesenStil(0xFB));
    resize(900, 640);
}

QWidget* TFrmBuchPar::rechnungsSeite() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    core::addFeld(g, 0, 0, QStringLiteral("Anz. Rechnungskopien:"), zeile(QStringLiteral("ReAnzKop"), 1000));
    QLineEdit* vorschau = zeile(QStringLiteral("ReVorschau"), 1000);
    // A line edit has no signal for a double-click, so eventFilter of the dialog catches it and
    // switches between the two answers.
    vorschau->installEventFilter(this);
    vorschau->setToolTip(QStringLiteral(
        "\"ja\": jede Rechnung erscheint vor dem Buchen in der Vorschau; dort wird sie gedruckt oder als PDF gespeichert "
        "und erst dann gebucht.\n"
        "\"nein\": die Rechnungen werden ohne Vorschau direkt gedruckt (ohne Drucker mit \"nur PDF\" als PDF-Datei "
        "abgelegt) und gebucht.\n"
        "Die Rechnungslegung zeigt diese Vorgabe auf ihrer Seite \"Rechnungs-Parameter\"; gewählt wird beim Erstellen "
        "mit \"mit Vorschau\".\n"
        "Doppelklick wechselt zwischen \"ja\" und \"nein\"."));
    // what the two answers do, readable without hovering
    auto* vorschauZeile = new QWidget;
    auto* vz = new QHBoxLayout(vorschauZeile);
    vz->setContentsMargins(0, 0, 0, 0);
    core::zeichenBreit(vorschau, 6);
    vz->addWidget(vorschau);
    vz->addWidget(core::label(QStringLiteral("\"ja\" = Vorschau vor dem Buchen, \"nein\" = direkt drucken bzw. PDF"),
                              QStringLiteral("LblReVorschauHinweis")));
    vz->addStretch();
    core::addFeld(g, 1, 0, QStringLiteral("Anzeige Rechnungsvorschau: "), vorschauZeile);
    core::addFeld(g, 2, 0, QStringLiteral("Abrechnen bis zum:"), zeile(QStringLiteral("ReAbrEnde"), 1000));
    core::addFeld(g, 3, 0, QStringLiteral("Abrechnungs-Mindestsumme::"), zeile(QStringLiteral("ReMinSu"), 1000));
    core::addFeld(g, 4, 0, QStringLiteral("Zahlungsbedingungen:"), zeile(QStringLiteral("ReZahBed"), 1000));
    core::addFeld(g, 5, 0, QStringLiteral("Eingangs-Frist:"), zeile(QStringLiteral("ReZahFrist"), 1000));
    core::addFeld(g, 6, 0, oben(QStringLiteral("Rechnungstext (vor Positionen):")), text(QStringLiteral("ReText1")));
    core::addFeld(g, 7, 0, oben(QStringLiteral("Zusatztext (unter Positionen)")), text(QStringLiteral("ReText2")));
    g->setRowStretch(6, 1);
    g->setRowStretch(7, 1);
    return w;
}

// One set of fields serves the three levels. TabMahn holds no pages of its own; it decides which
// group ladeSeite reads into the fields and speichern writes from them.
QWidget* TFrmBuchPar::mahnSeite() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    TabMahn = new QTabBar;
    TabMahn->setObjectName(QStringLiteral("TabMahn"));
    for (int i = 1; i <= 3; ++i) TabMahn->addTab(QStringLiteral("Mahnstufe %1").arg(i));
    v->addWidget(TabMahn);
    auto* g = new QGridLayout;
    core::addFeld(g, 0, 0, QStringLiteral("Bezeichnung der Mahnstufe:"), zeile(QStringLiteral("MaBez"), 1000), 3);
    QPlainTextEdit* maText = text(QStringLiteral("MaText"));
    core::addFeld(g, 1, 0, oben(QStringLiteral("Mahntext:\n(maximal 1000 Zeichen)")), maText, 3);
    QPlainTextEdit* fuss = text(QStringLiteral("MaFuss"));
    // ladeSeite leaves MaFuss out when it empties the fields, so this text stays visible until a
    // stored footer, typing or "Löschen" replaces it.
    fuss->setPlainText(kMaFussStandard);
    core::addFeld(g, 2, 0, oben(QStringLiteral("Fußtext:")), fuss, 3);
    QLineEdit* abst = zeile(QStringLiteral("MaAbst"), 2);
    QLineEdit* frist = zeile(QStringLiteral("MaFrist"), 2);
    // the four short numbers in a grid of their own, so the texts above keep their width
    auto* zahlen = new QGridLayout;
    core::addFeld(zahlen, 0, 0, QStringLiteral("Mahn-Abstand [Tage]"), abst);
    core::addFeld(zahlen, 0, 2, QStringLiteral("Zahlungs-Frist [Tage]"), frist);
    core::addFeld(zahlen, 1, 0, QStringLiteral("Mahngebühr €"), zeile(QStringLiteral("MaGebuehr"), 5));
    core::addFeld(zahlen, 1, 2, QStringLiteral("Verzugszins"), zeile(QStringLiteral("MaZins"), 4));
    zahlen->setColumnStretch(4, 1);
    g->addLayout(zahlen, 3, 0, 1, 4);
    for (QWidget* e : std::initializer_list<QWidget*>{abst, frist, felder_.value(QStringLiteral("MaGebuehr")), felder_.value(QStringLiteral("MaZins"))})
        e->setMaximumWidth(90);
    // editingFinished comes with Enter or when the field loses the focus, so a wrong entry is
    // reported at once. Fee and interest have no such check here; they are handed to
    // pruefeMahnstufe on saving.
    connect(abst, &QLineEdit::editingFinished, this, [this, abst] {
        pruefeGanzzahl(abst, QStringLiteral("Die Eingabe für den Mahnabstand muß ganzzahlig nummerisch sein!"));
    });
    connect(frist, &QLineEdit::editingFinished, this, [this, frist] {
        pruefeGanzzahl(frist, QStringLiteral("Die Eingabe für die Zahlungsfrist muß ganzzahlig nummerisch sein!"));
    });
    g->setRowStretch(1, 2);
    g->setRowStretch(2, 1);
    v->addLayout(g, 1);
    return w;
}

QWidget* TFrmBuchPar::angebotsSeite() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    core::addFeld(g, 0, 0, oben(QStringLiteral("Text vor Angebots-Positionen:")), text(QStringLiteral("AngText1")));
    core::addFeld(g, 1, 0, oben(QStringLiteral("Zusatztext unter Positionen")), text(QStringLiteral("AngText2")));
    return w;
}

// Lays the standard accounts out in two blocks of three grid columns: caption, account number and
// the name found in the chart. Field and label share the parameter name as key in felder_ and
// kontoLabels_, which is how kontoLabel finds its target.
QWidget* TFrmBuchPar::kontenSeite() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    auto* sonder = core::label(QStringLiteral("Sonderfall \"CORONA\" gültig für Leistungen vom 01.07.2020 bis 31.12.2020"));
    sonder->setWordWrap(true);
    g->addWidget(sonder, 0, 3, 1, 3);
    auto spalte = [&](const QStringList& liste, int col) {
        // Row 0 belongs to the note above the right block, so both blocks start at row 1 and stay
        // level.
        int row = 1;
        for (const QString& name : liste) {
            QLineEdit* e = zeile(name, 5);
            core::zeichenBreit(e, 6);
            auto* lbl = core::label(QString(), QStringLiteral("Lbl") + name);
            lbl->setMinimumWidth(200);
            // an account name appearing while the user types moves no field of the page
            lbl->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            kontoLabels_.insert(name, lbl);
            g->addWidget(core::label(par::kontoFeldText(name)), row, col);
            g->addWidget(e, row, col + 1);
            g->addWidget(lbl, row, col + 2);
            // textChanged instead of textEdited, because the account name must also appear when
            // ladeSeite fills the field by setText.
            connect(e, &QLineEdit::textChanged, this, [this, name] { kontoLabel(name); });
            ++row;
        }
    };
    // The two slices together cover the list without gap or overlap: with 28 names, 17 go to the
    // left block from column 0 and the other 11 to the right one from column 3. A name added to
    // the list lands at the end of the right block unless kKontenLinks changes.
    spalte(par::kontoNamen().mid(0, kKontenLinks), 0);
    spalte(par::kontoNamen().mid(kKontenLinks), 3);
    // The left block fills rows 1 to 17; the empty row 18 takes the spare height, so the fields
    // stay together at the top.
    g->setRowStretch(kKontenLinks + 1, 1);
    g->setColumnStretch(2, 1);
    g->setColumnStretch(5, 1);
    return w;
}

// Builds one row per printer group and keeps its widgets in drucker_ instead of felder_. The
// general page methods therefore find no names for this page, and loading and saving go through
// ladeDrucker and einstellungenSetzen.
QWidget* TFrmBuchPar::druckerSeite() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    LblDruckerTitel = core::label(QString(), QStringLiteral("LblDruckerTitel"));
    v->addWidget(LblDruckerTitel);
    auto* g = new QGridLayout;
    const QStringList koepfe{QString(), QStringLiteral("Drucker"), QStringLiteral("Nr."), QStringLiteral("Einzug"),
                             QStringLiteral("Einzug-Name"), QStringLiteral("Duplex"), QStringLiteral("Ausrichtung"), QString()};
    for (int c = 0; c < koepfe.size(); ++c) g->addWidget(core::label(koepfe[c]), 0, c);
    const std::pair<QString, QString> gruppen[] = {{par::DruReOrg, QStringLiteral("Rechnungs-Original")},
                                                   {par::DruReKop, QStringLiteral("Rechnungs-Kopie")},
                                                   {par::DruAngebot, QStringLiteral("Angebote")}};
    for (const auto& [gruppe, text] : gruppen) {
        // The headings occupy row 0, so the first group, added while drucker_ is still empty, gets
        // row 1.
        const int row = int(drucker_.size()) + 1;
        DruckerZeile z;
        z.gruppe = gruppe;
        z.name = core::edit(gruppe + QStringLiteral("_Name"));
        z.position = core::edit(gruppe + QStringLiteral("_Nr"));
        z.einzug = core::edit(gruppe + QStringLiteral("_Einzug"));
        z.einzugName = core::edit(gruppe + QStringLiteral("_EinzugName"), 1000);
        z.duplex = core::edit(gruppe + QStringLiteral("_Duplex"));
        z.orientation = core::edit(gruppe + QStringLiteral("_Orientation"), 2);
        z.waehlen = core::knopf(gruppe + QStringLiteral("_Waehlen"), QStringLiteral("..."), QStringLiteral("Drucker wählen"));
        // Printer, number, bin and duplex come from the print dialog and cannot be typed; bin name
        // and orientation stay open for input.
        for (QLineEdit* e : {z.name, z.position, z.einzug, z.duplex}) core::nurLesen(e, true);
        for (QLineEdit* e : {z.position, z.einzug, z.duplex, z.orientation}) e->setMaximumWidth(70);
        core::zeichenBreit(z.name, 30);
        g->addWidget(core::label(text), row, 0);
        g->addWidget(z.name, row, 1);
        g->addWidget(z.position, row, 2);
        g->addWidget(z.einzug, row, 3);
        g->addWidget(z.einzugName, row, 4);
        g->addWidget(z.duplex, row, 5);
        g->addWidget(z.orientation, row, 6);
        g->addWidget(z.waehlen, row, 7);
        // Taken before z is appended, so it is the position z will have. The slots capture this
        // index and not the row itself, because z is a local copy and the list may move its
        // elements as it grows.
        const int index = int(drucker_.size());
        auto markiere = [this, index] {
            if (laden_) return;
            drucker_[index].geaendert = true;
            BtnEinstellungen->setEnabled(true);
        };
        connect(z.einzugName, &QLineEdit::textEdited, this, markiere);
        connect(z.orientation, &QLineEdit::textEdited, this, markiere);
        connect(z.waehlen, &QPushButton::clicked, this, [this, index] { waehleDrucker(index); });
        drucker_ << z;
    }
    v->addLayout(g);
    BtnEinstellungen = core::knopf(QStringLiteral("BtnEinstellungen"), QStringLiteral("Einstellungen setzen"));
    connect(BtnEinstellungen, &QPushButton::clicked, this, &TFrmBuchPar::einstellungenSetzen);
    auto* unten = new QHBoxLayout;
    unten->addWidget(BtnEinstellungen);
    unten->addStretch();
    v->addLayout(unten);
    v->addStretch();
    return w;
}

// The order of the names is also the order of saving, and the first one gets the focus in aendern.
// The printer page yields an empty list, so loops over the names do nothing there.
QStringList TFrmBuchPar::namenDerSeite(int seite) const {
    switch (seite) {
    case Rechnung: return par::reNamen();
    case Mahnung: return par::mahnNamen();
    case Angebot: return par::angNamen();
    case Konten: return par::kontoNamen();
    default: return {};
    }
}

// For the dunning page the result depends on mahnStufe_, so the level must be set before a load or
// save asks for the group.
QString TFrmBuchPar::gruppeDerSeite(int seite) const {
    switch (seite) {
    case Rechnung: return par::RePar;
    case Mahnung: return par::mahnPar(mahnStufe_);
    case Angebot: return par::AngPar;
    case Konten: return par::KtoPar;
    default: return {};
    }
}

// An unknown name yields a null widget; both casts then fail and the result is the empty text, the
// same as for an empty field.
QString TFrmBuchPar::wertVon(const QString& name) const {
    QWidget* w = felder_.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return core::memoText(t);
    return {};
}

// Setting a multi-line field fires textChanged, so a caller that only loads must hold laden_; a
// name without a widget is ignored.
void TFrmBuchPar::setzeWert(const QString& name, const QString& wert) {
    QWidget* w = felder_.value(name);
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setText(wert);
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setPlainText(wert);
}

// An empty text hides the hint, so hinweis({}) ends a message.
void TFrmBuchPar::hinweis(const QString& text) {
    PnlHinweis->setText(text);
    PnlHinweis->setVisible(!text.isEmpty());
}

// Empties the page, reads its group, fills in what is stored and returns to the read-only state.
// The printer page branches off first, since the message tables below are indexed by page number
// and have no entry for it; their null entry belongs to the dunning page, whose text is built with
// the level.
void TFrmBuchPar::ladeSeite(int seite) {
    if (seite == Drucker) {
        ladeDrucker();
        return;
    }
    static const char* const lesen[] = {"Die Rechnungs-Parameter werden gelesen", nullptr, "Die Angebots-Parameter werden gelesen",
                                        "Die Buchungs-Parameter werden gelesen"};
    hinweis(seite == Mahnung ? QStringLiteral("Die Mahnparameter Stufe (%1) werden gelesen").arg(mahnStufe_)
                             : QString::fromUtf8(lesen[seite]));
    laden_ = true;
    // The read returns stored rows only, so a parameter without a row would keep the value shown
    // before, for example from another dunning level. MaFuss is skipped so that its standard text
    // is not wiped.
    for (const QString& n : namenDerSeite(seite))
        if (n != QStringLiteral("MaFuss")) setzeWert(n, QString());
    for (QLabel* l : std::as_const(kontoLabels_))
        if (seite == Konten) l->clear();
    QList<std::pair<QString, QString>> werte;
    try {
        werte = par_.gruppe(gruppeDerSeite(seite));
    } catch (const db::DbError&) {
        // Must be taken back on this way out too, otherwise later typing in the multi-line fields
        // would not count as a change.
        laden_ = false;
        hinweis({});
        MessageService::error(core::kPar057LeseFehler);
        return;
    }
    // An empty group is no failure: after the warning the method runs on, so "Ändern" becomes
    // available and the first values can be entered.
    if (werte.isEmpty()) {
        static const char* const fehlt[] = {
            "Parameter Rechnung:\r\n\r\nDie ERFORDERLICHEN Rechnungs-Parameter sind noch nicht erfaßt!", nullptr,
            "Parameter Angebot:\r\n\r\nDie ERFORDERLICHEN Angebots-Parameter sind noch nicht erfaßt!",
            "Parameter Buchungs-Konten:\r\n\r\nDie ERFORDERLICHEN Konten sind noch nicht definiert!"};
        MessageService::warning(seite == Mahnung ? QStringLiteral("Parameter Mahnstufe %1:\r\n\r\nFür diese Mahnstufe sind noch keine Parameter erfaßt!").arg(mahnStufe_)
                                                 : QString::fromUtf8(fehlt[seite]));
    }
    const QStringList namen = namenDerSeite(seite);
    gelesen_ = {};
    // Names are compared without regard to case, so a row "rezahfrist" fills ReZahFrist, and rows
    // with other names are passed over. If a name comes twice, the later row wins. gelesen_ keeps
    // the value as read, which speichern needs to tell typed values from untouched ones.
    for (const auto& [name, wert] : werte)
        for (const QString& n : namen)
            if (n.compare(name, Qt::CaseInsensitive) == 0) {
                setzeWert(n, wert);
                gelesen_.werte.set(n, wert);
            }
    laden_ = false;
    geaendert_ = false;   // the fields hold the stored values now
    setzeBearbeiten(false);
    hinweis({});
    // Runs last, so the page is already filled and usable behind the message box. An empty group
    // has had its own warning above.
    if (seite == Konten && !werte.isEmpty()) meldeGespeicherteMaengel(StandardKonten{werte});
}

void TFrmBuchPar::meldeGespeicherteMaengel(const StandardKonten& k) {
    // shown as stored: the user corrects them, nothing is changed behind his back
    QStringList zeilen;
    // The check is an extra on loading: if the chart cannot be read, the page stays as loaded and
    // no message appears. speichern reads the chart again and does report such a failure.
    try {
        for (const KontoMangel& m : kontoMaengel(k, kontoArtenImKontenrahmen(dm_, k))) zeilen << m.zeile;
    } catch (const db::DbError&) {
        return;
    }
    if (zeilen.isEmpty()) return;
    MessageService::warning(QStringLiteral("Parameter Buchungs-Konten:\r\n\r\nDiese gespeicherten Konten passen nicht zum Kontenrahmen:\r\n") +
                            zeilen.join(QStringLiteral("\r\n")) +
                            QStringLiteral("\r\n\r\nBitte korrigieren Sie sie mit \"Ändern\" und \"Speichern\"."));
}

// Fills the rows for this workstation and clears their change flags, so the button for writing
// starts disabled and is enabled by the first change.
void TFrmBuchPar::ladeDrucker() {
    LblDruckerTitel->setText(QStringLiteral(" zugeordnete Drucker für aktuellen Arbeitsplatz Nr. ") + dm_.GlWSNr);
    hinweis(QStringLiteral("Die Drucker-Parameter werden gelesen"));
    BtnEinstellungen->setEnabled(false);
    laden_ = true;
    const QStringList drucker = QPrinterInfo::availablePrinterNames();
    for (DruckerZeile& z : drucker_) {
        const core::Druckerzuordnung d = par_.drucker(z.gruppe);
        z.name->setText(d.DruckerName);
        // The number shown is the index in the system's printer list, counted from 0: the second
        // printer shows 1. A stored printer that is not installed keeps its name with an empty
        // number, so -1 never appears here.
        const int pos = d.DruckerName.isEmpty() ? -1 : int(drucker.indexOf(d.DruckerName));
        z.position->setText(pos >= 0 ? QString::number(pos) : QString());
        // 0 stands for "not set" and is shown as an empty field here and for duplex and
        // orientation; einstellungenSetzen turns the empty text back into 0.
        z.einzug->setText(d.Einzug ? QString::number(d.Einzug) : QString());
        z.einzugName->setText(d.EinzugName);
        z.duplex->setText(d.Duplex ? QString::number(d.Duplex) : QString());
        z.orientation->setText(d.Orientation ? QString::number(d.Orientation) : QString());
        z.geaendert = false;
    }
    laden_ = false;
    setzeBearbeiten(false);
    hinweis({});
}

// Works on the tab that is visible, so it must be called after the page switch is complete.
void TFrmBuchPar::setzeBearbeiten(bool ja) {
    const int seite = PageControl1->currentIndex();
    const bool parameterSeite = seite != Drucker;
    // read-only rather than disabled: the stored values stay readable while browsing
    for (const QString& n : namenDerSeite(seite)) core::nurLesen(felder_.value(n), !ja);
    // "Ändern" and the pair "Speichern" and "Löschen" exclude each other. "Abbruch" stays enabled
    // in both states and rereads the page; on the printer page the four are off, as it has its own
    // button.
    BtnAendern->setEnabled(parameterSeite && !ja);
    BtnSpeichern->setEnabled(parameterSeite && ja);
    BtnLoeschen->setEnabled(parameterSeite && ja);
    BtnAbbruch->setEnabled(parameterSeite);
}

// The fields are opened for input first, then the cursor goes to the first one in saving order.
void TFrmBuchPar::aendern() {
    setzeBearbeiten(true);
    const QStringList namen = namenDerSeite(PageControl1->currentIndex());
    if (!namen.isEmpty()) felder_.value(namen.first())->setFocus();
}

// Nothing is written before the checks have passed, and the edit state ends only after a
// successful write. On any failure the method returns with the input and geaendert_ untouched, so
// the user can correct and save again.
void TFrmBuchPar::speichern() {
    const int seite = PageControl1->currentIndex();
    // Starts as passed, so a page without a check of its own, such as the offer texts, goes
    // straight to the write.
    core::WriteResult pruef = core::WriteResult::saved();
    if (seite == Mahnung)
        pruef = pruefeMahnstufe(wertVon(QStringLiteral("MaAbst")), wertVon(QStringLiteral("MaFrist")), wertVon(QStringLiteral("MaGebuehr")),
                                wertVon(QStringLiteral("MaZins")));
    if (seite == Rechnung) pruef = pruefeRechnung(wertVon(QStringLiteral("ReVorschau")));
    if (seite == Konten) {
        // The accounts are taken from the fields, not from the table, so the chart is asked about
        // what is about to be saved. Without the chart no judgement is possible, so a database
        // error ends the save here.
        StandardKonten k;
        for (const QString& n : par::kontoNamen()) k.werte.append({n, wertVon(n)});
        QHash<QString, int> kontenrahmen;
        try {
            kontenrahmen = kontoArtenImKontenrahmen(dm_, k);
        } catch (const db::DbError& e) {
            core::zeigeSchreibFehler(core::WriteResult::failed(e));
            return;
        }
        pruef = pruefeKonten(k, &kontenrahmen);
    }
    if (!pruef.ok()) {
        MessageService::error(pruef.message);
        // The check names its field by parameter name, which is the key in felder_; a result
        // without a known field leaves the focus where it is.
        if (QWidget* w = felder_.value(pruef.field)) w->setFocus();
        return;
    }
    static const char* const schreiben[] = {"Die Rechnungs-Parameter werden geschrieben", nullptr,
                                            "Die Angebots-Parameter werden geschrieben", "Die Konten-Parameter werden geschrieben"};
    hinweis(seite == Mahnung ? QStringLiteral("Die Mahnparameter Stufe (%1) werden geschrieben").arg(mahnStufe_)
                             : QString::fromUtf8(schreiben[seite]));
    QList<std::pair<QString, QString>> werte;
    // Every name of the page is passed on, empty ones too, because an empty value is what makes
    // speichern of BuchParameter remove the row.
    for (const QString& n : namenDerSeite(seite)) {
        QString w = wertVon(n);
        // account numbers and the preview switch typed are stored in their one form; one left so stays as read
        if (seite == Konten) w = core::getipptInForm(gelesen_, n, w, core::ohneRandGross).toString();
        // A typed " Ja " becomes "ja", which is the spelling the double-click also produces.
        if (seite == Rechnung && n == QStringLiteral("ReVorschau"))
            w = core::getipptInForm(gelesen_, n, w, [](const QString& s) { return s.trimmed().toLower(); }).toString();
        werte.append({n, w});
    }
    // No workstation is given, so the values go to "00" and hold for every workstation, just as
    // ladeSeite reads them.
    const core::WriteResult r = par_.speichern(gruppeDerSeite(seite), werte);
    hinweis({});
    if (!r.ok()) {
        if (!r.message.isEmpty()) core::zeigeSchreibFehler(r);
        return;   // the input stays for another try
    }
    geaendert_ = false;
    setzeBearbeiten(false);
}

// Empties the fields and leaves the table alone until "Speichern". Setting the lines by code fires
// no textEdited, so the change is recorded by hand.
void TFrmBuchPar::loeschen() {
    // a value is removed by saving it empty
    for (const QString& n : namenDerSeite(PageControl1->currentIndex())) setzeWert(n, QString());
    geaendert_ = true;
}

// Asks before input on the given page is lost and returns true at once when there is none. The
// parameter pages share geaendert_, while the printer rows count only when their page is being
// left. It changes no flag itself.
bool TFrmBuchPar::verwerfenErlaubt(int seite) {
    bool drucker = false;
    if (seite == Drucker)
        for (const DruckerZeile& z : drucker_) drucker = drucker || z.geaendert;
    if (!geaendert_ && !drucker) return true;
    const QString frage = seite == Mahnung    ? QStringLiteral("Sollen die Eingabe zur Mahnstufe <%1> verworfen werden?").arg(mahnStufe_)
                          : seite == Rechnung ? QStringLiteral("Sollen die Eingabe/n zu den Rechnugns-parametern verworfen werden?")
                                              : QStringLiteral("Sollen die Eingaben zu den Parametern dieser Seite verworfen werden?");
    return MessageService::confirmDestructive(frage);
}

// Going back means reading the stored values again, which also makes the fields read-only. After a
// refused question the input and the edit state remain.
void TFrmBuchPar::abbruch() {
    const int seite = PageControl1->currentIndex();
    if (!verwerfenErlaubt(seite)) return;
    geaendert_ = false;
    ladeSeite(seite);
}

// Writes the changed printer rows one by one, so a row that was not touched causes no write.
void TFrmBuchPar::einstellungenSetzen() {
    bool letzteOk = true;
    for (DruckerZeile& z : drucker_) {
        if (!z.geaendert) continue;
        core::Druckerzuordnung d;
        d.DruckerName = z.name->text();
        // toInt gives 0 for an empty text, the counterpart of ladeDrucker showing 0 as empty; an
        // orientation that is no number also ends up as 0.
        d.Einzug = z.einzug->text().toInt();
        d.EinzugName = z.einzugName->text();
        d.Duplex = z.duplex->text().toInt();
        d.Orientation = z.orientation->text().toInt();
        // Printers belong to a workstation, so its own number is used; a blank one falls back to
        // "00".
        const QString ws = dm_.GlWSNr.trimmed().isEmpty() ? kAlleArbeitsplaetze : dm_.GlWSNr.trimmed();
        letzteOk = core::Schreib_Druckerzuordnung(dm_, ws, z.gruppe, d);
        // A row whose write failed keeps its flag, so leaving the page or closing the window still
        // asks about it.
        if (letzteOk) z.geaendert = false;
    }
    if (letzteOk) BtnEinstellungen->setEnabled(false);
}

// Here zeile is an index into drucker_ and hides the method of that name. The row's printer is
// preselected, and a cancelled dialog leaves the row unchanged. The bin name is looked up only for
// a bin with a code, since binCode gives -1 for the others.
void TFrmBuchPar::waehleDrucker(int zeile) {
    QPrinter printer;
    const QString name = drucker_[zeile].name->text();
    if (!name.isEmpty()) printer.setPrinterName(name);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted) return;
    const int bin = binCode(printer.paperSource());
    druckerGewaehlt(zeile, printer.printerName(), bin, bin > 0 ? core::GetBinnames(printer, bin) : QString(), duplexCode(printer.duplex()));
}

void TFrmBuchPar::druckerGewaehlt(int zeile, const QString& name, int bin, const QString& binName, int duplex) {
    DruckerZeile& z = drucker_[zeile];
    z.name->setText(name);
    const int pos = int(QPrinterInfo::availablePrinterNames().indexOf(name));
    z.position->setText(pos >= 0 ? QString::number(pos) : QString());
    z.einzug->setText(QString::number(bin));
    // For a source without a code the Einzug field takes -1, while bin name and duplex keep what
    // they showed before.
    if (bin > 0) {
        z.einzugName->setText(binName);
        z.duplex->setText(duplex ? QString::number(duplex) : QString());
    }
    // The fields were set by code, which fires no textEdited, so the row is flagged here as typing
    // would do it.
    z.geaendert = true;
    BtnEinstellungen->setEnabled(true);
}

// Runs at every change of an account field, whether typed or loaded, and looks the number up
// without blanks and in capitals.
void TFrmBuchPar::kontoLabel(const QString& name) {
    const QString konto = wertVon(name).trimmed().toUpper();
    // the label names the account typed or none, never the one typed before
    kontoLabels_.value(name)->clear();
    // Up to three characters there is no query: "840" leaves the label empty, "8400" is looked up.
    // This spares the database the first keystrokes of each number.
    if (konto.size() <= 3) return;
    QString bez, art;
    int ktoArt = 0;
    try {
        // The kind is filled in first, then both texts in one call, so a percent sign followed by
        // a digit in the kind's text is not taken for a placeholder. With kind 4, text "X" and
        // name "Y" the label reads "(4 X) Y". A database error leaves it empty without a message,
        // which would otherwise return with each keystroke.
        if (core::SQL_VAKO022_Txt_Art(dm_, konto, bez, art, ktoArt))
            kontoLabels_.value(name)->setText(QStringLiteral("(%1 %2) %3").arg(ktoArt).arg(art, bez));
    } catch (const db::DbError&) {
    }
}

// A read-only field is never complained about, as the user could not correct it there.
void TFrmBuchPar::pruefeGanzzahl(QLineEdit* e, const QString& meldung) {
    if (ganzzahlOderLeer(e->text()) || e->isReadOnly()) return;
    // A click on "Beenden" takes the focus from the field and so triggers this check; closing must
    // not be held up by a message about input that is being given up.
    if (QApplication::focusWidget() == BtnEnde) return;
    MessageService::error(meldung);
    e->setFocus();
}

// Consumes the double-click on the preview field even while it is read-only, so the line edit does
// not select the word. The value is switched only in edit state, and geaendert_ is set by hand
// because setText does not report it.
bool TFrmBuchPar::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::MouseButtonDblClick && o == felder_.value(QStringLiteral("ReVorschau"))) {
        auto* f = static_cast<QLineEdit*>(o);
        if (!f->isReadOnly()) {
            f->setText(vorschauUmschalten(f->text()));
            geaendert_ = true;
        }
        return true;
    }
    return QDialog::eventFilter(o, e);
}

// Looks at the printer rows whatever page is open, unlike verwerfenErlaubt, since closing ends the
// whole window and not just one page.
bool TFrmBuchPar::darfSchliessen() {
    bool drucker = false;
    for (const DruckerZeile& z : drucker_) drucker = drucker || z.geaendert;
    if (!geaendert_ && !drucker) return true;
    return MessageService::confirmDestructive(QStringLiteral(
        "Verarbeitungsfrage:\r\n\r\nSie haben Änderungen bei den Parametern vorgenommen.\r\nWollen Sie trotzdem OHNE SPEICHERN Beenden?"));
}

// If the user declines, the base method is not called and the window stays open with its input.
void TFrmBuchPar::reject() {
    // Esc, the window's close button and "Beenden" alike
    if (darfSchliessen()) QDialog::reject();
}

} // namespace accounting
