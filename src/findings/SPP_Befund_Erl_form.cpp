/*
 * Runs the modal dialog that records how a finding or one of its tasks was completed, together
 * with the picture, the documents and the costs of that completion. The upper tabs list findings,
 * tasks and completions, and the lower tabs show one completion whose stored row is held in satz_
 * and gelesen_. modus_ steers the fields and the navigator: 'B' is browsing, 'N' a new record and
 * 'E' a change, and setzeModus() has to follow a change of satz_ so that the buttons fit it. The
 * first show event loads the lists through aktivieren(), Speichern_Meldung() stores the input, and
 * ende() closes the window. What happened is left in b_erledigt, b_aend and erl_fehlerklasse,
 * which the function registered with WindowRegistry copies into its result.
 */
#include "findings/SPP_Befund_Erl_form.h"

#include "core/Befugnis.h"
#include "core/DokumentAblage.h"
#include "core/AnzeigeText.h"
#include "core/BildAblage.h"
#include "core/Lesefehler.h"
#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/Fehlerklassen.h"
#include "core/Feldlaenge.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "core/Vako_Tables.h"
#include "core/WindowRegistry.h"
#include "core/a_ZFkt_Bilder.h"
#include "findings/Befund_Aufrufe_form.h"
#include "findings/SPP_Befunde.h"
#include "platform/DateiImOrdner.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

namespace findings {

using platform::MessageService;

namespace {

// Asked when another completion is picked from a list while the open one has unsaved input;
// kVerwerfenAbbruch is its counterpart for the cancel button.
const QString kVerwerfenSatz = QStringLiteral(
    "ACHTUNG:\r\n\r\nWollen Sie alle eventuell am aktuellen Datensatz\r\ndurchgeführten Eingaben VERWERFEN?");
const QString kVerwerfenAbbruch = QStringLiteral(
    "ACHTUNG:\r\n\r\nWollen Sie die eventuell am aktuellen Datensatz\r\ndurchgeführten Eingaben VERWERFEN?");
const QString kNichtLesbar = QStringLiteral("FEHLER:\r\n\r\nDer Datensatz kann nicht gelesen werden.");
const QString kKostenVerwerfen = QStringLiteral(
    "ACHTUNG:\r\n\r\nWollen Sie die eventuell am aktuellen Kostensatz\r\ndurchgeführten Eingaben VERWERFEN?");
const QString kEntferntText = QStringLiteral("Das Objekt wurde vom Platz entfernt");
const QString kGesperrtText = QStringLiteral("Das Objekt wurde GESPERRT");

// The class colour is set first and then overwritten for a row with a deletion date, so a deleted
// row appears grey, italic and struck out whatever its class. The field name is a parameter
// because the findings are coloured by Letzt_FK and the completions by Fehlerklasse.
core::GridStyle zeilenStil(const db::Row& r, const QString& klassenFeld) {
    core::GridStyle s;
    s.foreground = core::klassenFarbe(r.toInt(klassenFeld));
    if (!r.isNull(QStringLiteral("LoeDat"))) {
        s.foreground = QColor(0x80, 0x80, 0x80);
        s.italic = s.strikeOut = true;
    }
    return s;
}

QTableView* tabelle(const char* name) {
    auto* t = new QTableView;
    t->setObjectName(QLatin1String(name));
    return t;
}

QLineEdit* zeitFeld(const char* name) { return new core::ZeitFeld(QLatin1String(name)); }

// A time that zeitLeer() counts as empty is shown as a blank field instead of its stored text.
void setzeZeit(QLineEdit* e, const QString& text) { e->setText(zeitLeer(text) ? QString() : text); }

QList<core::GridColumn> befundSpaltenErl() {
    return {{QStringLiteral("Prf_Datum"), QStringLiteral("erhoben"), 10, core::GridFormat::Date},
            {QStringLiteral("Letzt_Dat"), QStringLiteral("zuletzt"), 10, core::GridFormat::Date},
            {QStringLiteral("TreeTitle"), QStringLiteral("Objekt"), 20},
            {QStringLiteral("Fehlerklasse"), QStringLiteral("FK1"), 2},
            {QStringLiteral("Letzt_FK"), QStringLiteral("FK2"), 2},
            {QStringLiteral("Befund_Art"), QStringLiteral("Art"), 3},
            {QStringLiteral("AtrNrS"), QStringLiteral("Atr-Nr"), 15},
            {QStringLiteral("Kurztext"), QStringLiteral("Kurz-Befund"), 20},
            {QStringLiteral("Befund1"), QStringLiteral("Befund (lang)"), 60},
            {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("OId"), 6},
            {QStringLiteral("LfdNr"), QStringLiteral("BId"), 7}};
}

QList<core::GridColumn> aufgabenSpaltenErl() {
    return {{QStringLiteral("Datum"), QStringLiteral("Datum"), 10, core::GridFormat::Date},
            {QStringLiteral("Prioritaet"), QStringLiteral("Prio"), 3},
            {QStringLiteral("Gewerk"), QStringLiteral("Gewerk"), 20},
            {QStringLiteral("KurzText"), QStringLiteral("Aufgabe"), 30},
            {QStringLiteral("Aufgabe"), QStringLiteral("Beschreibung"), 30},
            {QStringLiteral("Name"), QStringLiteral("Name"), 15},
            {QStringLiteral("Termin"), QStringLiteral("Termin"), 10, core::GridFormat::Date},
            {QStringLiteral("Erledigt"), QStringLiteral("Erledigt"), 10, core::GridFormat::Date},
            {QStringLiteral("LfdNr_VAKO020"), QStringLiteral("BId"), 7},
            {QStringLiteral("LfdNr"), QStringLiteral("AId"), 5},
            {QStringLiteral("LfdNr_VAKO041"), QStringLiteral("EId"), 5},
            {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("OId"), 7}};
}

// Columns of the completion list: field, caption.
const QList<std::pair<QString, QString>> kErlSpalten = {
    {QStringLiteral("Meld_Dat"), QStringLiteral("Meldung")},   {QStringLiteral("Erl_Dat"), QStringLiteral("Erledigt")},
    {QStringLiteral("Fehlerklasse"), QStringLiteral("FK")},    {QStringLiteral("Bemerkung"), QStringLiteral("Text")},
    {QStringLiteral("Erl_Name"), QStringLiteral("Text")},      {QStringLiteral("Sperr_Kz"), QStringLiteral("Sperre")},
    {QStringLiteral("Entf_Kz"), QStringLiteral("Entf")},       {QStringLiteral("LfdNr_VAKO040"), QStringLiteral("A-Nr")},
    {QStringLiteral("LfdNr_VAKO020"), QStringLiteral("B-Nr")}, {QStringLiteral("LfdNr"), QStringLiteral("E-Nr")},
    {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("O-Nr")}};

// The position in this list is the class number: baueMeldung() uses the index as button id, and
// eingabe() returns that id as the class to store. "3  3 Monate" therefore has to stay at index 3.
// Reordering or inserting entries would change the meaning of the classes already stored.
const QStringList kKlassen = {QStringLiteral("0  keine Prüfung"), QStringLiteral("1  mangelfrei"), QStringLiteral("2  Pflegemangel"),
                              QStringLiteral("3  3 Monate"),      QStringLiteral("4  1 Monat"),    QStringLiteral("5  1 Woche"),
                              QStringLiteral("6   SOFORT")};

} // namespace

// The builder methods create the widgets, and the two mode calls at the end touch widgets from
// several of those pages, so they have to come after the last builder. No record is read here;
// that waits for the first show event.
TFrm_SPP_Befund_Erl::TFrm_SPP_Befund_Erl(core::TDataModule01& dm, const ErlKontext& k, QWidget* parent)
    : QDialog(parent), dm_(dm), k_(k) {
    setObjectName(QStringLiteral("TFrm_SPP_Befund_Erl"));
    setWindowTitle(QStringLiteral("Meldung Befund-/Aufgaben-Erledigung"));
    setModal(true);
    // This overwrites whatever the caller passed in info. A user below the level kStufeErlLoeschen
    // gets info = true, which keeps the delete button disabled and makes loeschen() return at
    // once.
    k_.info = dm_.GlZugriff < kStufeErlLoeschen;
    auto* v = new QVBoxLayout(this);
    v->addWidget(baueKopf());
    v->addWidget(baueListen(), 2);
    PageControl1 = new QTabWidget;
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->addTab(baueMeldung(), QStringLiteral("Meldung"));
    PageControl1->addTab(baueDetail(), QStringLiteral("Detaildaten"));
    PageControl1->addTab(baueDokumente(), QStringLiteral("Dokumente"));
    PageControl1->addTab(baueKosten(), QStringLiteral("Kosten"));
    // The numbers are the positions from the addTab() calls above: 2 is "Dokumente" and 3 is
    // "Kosten". Documents are read when their tab is opened, so they fit the completion shown at
    // that moment. The cost panel is shown again here because saving or closing a cost entry hides
    // it. Inserting a tab before these means changing the numbers.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == 2) dokumenteLesen();
        if (i == 3) PKosten->show();
    });
    v->addWidget(PageControl1, 3);
    v->addWidget(baueNavigator());
    PKosten->hide();
    kostenModus(QLatin1Char('B'));   // a cost entry starts with its "Neu"
    // Starts locked; aktivieren() later either shows a stored completion or switches to a new one.
    setzeModus(QLatin1Char('B'));
}

QWidget* TFrm_SPP_Befund_Erl::baueKopf() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    LblSpp = core::label(k_.sppName, QStringLiteral("LblSpp"));
    LblObjekt = core::label(QString(), QStringLiteral("LblObjekt"));
    LblIdent = core::label(QString(), QStringLiteral("LblIdent"));
    LblBefund = core::label(QString(), QStringLiteral("LblBefund"));
    LblBefundNr = core::label(QString(), QStringLiteral("LblBefundNr"));
    LblAufgabe = core::label(QString(), QStringLiteral("LblAufgabe"));
    LblAufgabeNr = core::label(QString(), QStringLiteral("LblAufgabeNr"));
    LblAtr = core::label(k_.atrNrS, QStringLiteral("LblAtr"));
    core::addFeld(g, 0, 0, QStringLiteral("Platz:"), LblSpp);
    core::addFeld(g, 0, 2, QStringLiteral("Objekt:"), LblObjekt);
    core::addFeld(g, 0, 4, QStringLiteral("Id:"), LblIdent);
    core::addFeld(g, 1, 0, QStringLiteral("Befund:"), LblBefund, 3);
    core::addFeld(g, 1, 4, QStringLiteral("B-Nr:"), LblBefundNr);
    core::addFeld(g, 2, 0, QStringLiteral("Aufgabe:"), LblAufgabe, 3);
    // The caption gets an object name because aktivieren() looks it up with findChild() to hide it
    // when there is no task. Renaming it here alone would make that lookup return null, and the
    // result is dereferenced without a test.
    auto* aNr = core::label(QStringLiteral("A-Nr:"), QStringLiteral("LblAufgabeNrText"));
    core::addFeld(g, 2, 4, aNr, LblAufgabeNr);
    core::addFeld(g, 3, 0, QStringLiteral("Auftrag:"), LblAtr);
    return w;
}

QWidget* TFrm_SPP_Befund_Erl::baueListen() {
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));

    wwDBGrid020 = tabelle("wwDBGrid020");
    befunde_ = new core::GridModel(dm_.db(), this);
    befunde_->setColumns(befundSpaltenErl());
    befunde_->setStyleHook([](const db::Row& r, int, int) { return zeilenStil(r, QStringLiteral("Letzt_FK")); });
    core::setupGridView(wwDBGrid020, befunde_);
    PageControl2->addTab(wwDBGrid020, QStringLiteral("Befund/e "));

    auto* seite = new QWidget;
    auto* l = new QVBoxLayout(seite);
    auto* knoepfe = new QHBoxLayout;
    RBBefund = new QRadioButton(QStringLiteral("alle Aufgaben zum Befund anzeigen"));
    RBBefund->setObjectName(QStringLiteral("RBBefund"));
    RBObjekt = new QRadioButton(QStringLiteral("alle Aufgaben zum Objekt anzeigen"));
    RBObjekt->setObjectName(QStringLiteral("RBObjekt"));
    RBBefund->setChecked(true);
    knoepfe->addWidget(RBBefund);
    knoepfe->addWidget(RBObjekt);
    knoepfe->addStretch();
    l->addLayout(knoepfe);
    wwDBGrid040 = tabelle("wwDBGrid040");
    aufgaben_ = new core::GridModel(dm_.db(), this);
    aufgaben_->setColumns(aufgabenSpaltenErl());
    // The number is copied into the style hook, which paints the task the dialog was opened for in
    // blue. With no task (0) no row is marked.
    const int aufgabe = k_.aufgabe;
    aufgaben_->setStyleHook([aufgabe](const db::Row& r, int, int) {
        core::GridStyle s;
        if (aufgabe > 0 && r.toInt(QStringLiteral("LfdNr")) == aufgabe) s.foreground = QColor(0x00, 0x00, 0xFF);
        return s;
    });
    core::setupGridView(wwDBGrid040, aufgaben_);
    l->addWidget(wwDBGrid040);
    PageControl2->addTab(seite, QStringLiteral("Aufgabe"));
    // clicked is used and not toggled, so setting a radio button from code does not start a query.
    // The code that does so calls leseAufgaben() itself.
    connect(RBBefund, &QRadioButton::clicked, this, [this] { leseAufgaben(false); });
    connect(RBObjekt, &QRadioButton::clicked, this, [this] { leseAufgaben(true); });
    // Pressing a task switches the completion list to that task's finding and number and shows its
    // first completion. It also prepares the write-back at closing: the completion number of the
    // task goes to s_lfdnr041 and the finding is read again for comparison.
    connect(wwDBGrid040, &QTableView::pressed, this, [this](const QModelIndex& i) {
        if (i.row() < 0 || i.row() >= aufgaben_->rowCount()) return;
        const db::Row r = aufgaben_->row(i.row());
        leseErledigungen(r.toInt(QStringLiteral("LfdNr_VAKO020")), r.toInt(QStringLiteral("LfdNr")));
        zeigeErledigung(0);
        s_lfdnr041 = r.toInt(QStringLiteral("LfdNr_VAKO041"));
        // ende() calls Rueckschreiben() just while this flag is false. Clearing it here means that
        // a save made earlier in the dialog does not suppress the write-back for the newly chosen
        // task.
        b_schreib = false;
        leseBefundZumSchliessen();
    });

    DBGridErl = new QTableWidget(0, int(kErlSpalten.size()));
    DBGridErl->setObjectName(QStringLiteral("DBGridErl"));
    QStringList titel;
    for (const auto& [feld, text] : kErlSpalten) titel << text;
    DBGridErl->setHorizontalHeaderLabels(titel);
    DBGridErl->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGridErl->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGridErl->verticalHeader()->hide();
    // The clicked table row is used directly as an index into erledigungen_, so the table has to
    // keep the order in which leseErledigungen() filled it.
    connect(DBGridErl, &QTableWidget::cellClicked, this, [this](int row, int) { zeigeErledigung(row); });
    PageControl2->addTab(DBGridErl, QStringLiteral("Erledigung/en"));

    // tabBarClicked reacts to the user's click, also on the tab that is already open, so a click
    // serves as a refresh. The setCurrentIndex() call in aktivieren() does not trigger it.
    connect(PageControl2, &QTabWidget::tabBarClicked, this, [this](int i) {
        if (i == 0) leseBefunde();
        if (i == 1) {
            RBBefund->setChecked(true);
            leseAufgaben(false);
        }
        // Goes back to the completions of the finding and task the dialog was opened for,
        // replacing a list loaded by pressing another task.
        if (i == 2) leseErledigungen(k_.befund, k_.aufgabe);
    });
    return PageControl2;
}

QWidget* TFrm_SPP_Befund_Erl::baueMeldung() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    DTP_MeldDat = new core::DatumFeld(QStringLiteral("DTP_MeldDat"));
    DTP_ErlDat = new core::DatumFeld(QStringLiteral("DTP_ErlDat"));
    // The two names and the measure text are registered with bindung_ under their column names.
    // When a change is saved, eingabe() fetches from it the values as they were read. Dates, times
    // and class are not registered here.
    EdMeldName = bindung_.zeile(core::spaltenFeld(QStringLiteral("VAKO041"), QStringLiteral("Meld_Name"), QStringLiteral("EdMeldName")),
                                QStringLiteral("Meld_Name"));
    EdErlName = bindung_.zeile(core::spaltenFeld(QStringLiteral("VAKO041"), QStringLiteral("Erl_Name"), QStringLiteral("EdErlName")),
                               QStringLiteral("Erl_Name"));
    BtnSuchMA = core::knopf(QStringLiteral("BtnSuchMA"), QStringLiteral("..."), QStringLiteral("Bearbeiter des Auftrags angeben/ändern"));
    BtnAdrSuche = core::knopf(QStringLiteral("BtnAdrSuche"), QStringLiteral("..."), QStringLiteral("Firma/Gewerk suchen und der Aufgabe zuordnen"));
    MemoBemerkung = new QPlainTextEdit;
    MemoBemerkung->setObjectName(QStringLiteral("MemoBemerkung"));
    bindung_.memo(MemoBemerkung, QStringLiteral("Bemerkung"));

    auto* meld = new QHBoxLayout;
    meld->addWidget(EdMeldName);
    meld->addWidget(BtnSuchMA);
    auto* meldW = new QWidget;
    meldW->setLayout(meld);
    auto* erl = new QHBoxLayout;
    erl->addWidget(EdErlName);
    erl->addWidget(BtnAdrSuche);
    auto* erlW = new QWidget;
    erlW->setLayout(erl);
    core::addFeld(g, 0, 0, QStringLiteral("Meldung am:"), DTP_MeldDat);
    core::addFeld(g, 0, 2, QStringLiteral("gemeldet an:"), meldW);
    core::addFeld(g, 1, 0, QStringLiteral("Maßnahme:"), MemoBemerkung, 3);
    core::addFeld(g, 2, 0, QStringLiteral("ausgeführt am:"), DTP_ErlDat);
    core::addFeld(g, 2, 2, QStringLiteral("ausgeführt von:"), erlW);

    ME_ZeitVon = zeitFeld("ME_ZeitVon");
    ME_ZeitBis = zeitFeld("ME_ZeitBis");
    ME_ZeitNetto = zeitFeld("ME_ZeitNetto");
    ME_ZeitNetto->setToolTip(QStringLiteral("Nettozeit in der Form \"Stunden:Minuten\" eingeben"));
    BtnZeitVon = core::knopf(QStringLiteral("BtnZeitVon"), QStringLiteral("jetzt"));
    BtnZeitBis = core::knopf(QStringLiteral("BtnZeitBis"), QStringLiteral("jetzt"));
    auto* zeiten = new QHBoxLayout;
    // The elements of a braced list in a range-for must share one type, hence the casts to
    // QWidget* for the mix of labels, fields and buttons.
    for (QWidget* x : {static_cast<QWidget*>(core::label(QStringLiteral("Uhrzeit von:"))), static_cast<QWidget*>(ME_ZeitVon),
                       static_cast<QWidget*>(BtnZeitVon), static_cast<QWidget*>(core::label(QStringLiteral("bis:"))),
                       static_cast<QWidget*>(ME_ZeitBis), static_cast<QWidget*>(BtnZeitBis),
                       static_cast<QWidget*>(core::label(QStringLiteral("Nettozeit:"))), static_cast<QWidget*>(ME_ZeitNetto)})
        zeiten->addWidget(x);
    zeiten->addStretch();
    g->addLayout(zeiten, 3, 0, 1, 4);

    auto* klasse = new QGroupBox(QStringLiteral("Ergebnis"));
    klasse->setObjectName(QStringLiteral("RGKlasse"));
    auto* kl = new QVBoxLayout(klasse);
    RGKlasse = new QButtonGroup(this);
    for (int i = 0; i < kKlassen.size(); ++i) {
        auto* rb = new QRadioButton(kKlassen.at(i));
        rb->setObjectName(QStringLiteral("RGKlasse_%1").arg(i));
        // The id is the class number, so checkedId() gives the class directly and -1 when no
        // button is checked.
        RGKlasse->addButton(rb, i);
        kl->addWidget(rb);
    }
    auto* zustand = new QGroupBox(QStringLiteral("Objekt wurde:"));
    auto* zl = new QVBoxLayout(zustand);
    CBEntfernt = core::box(QStringLiteral("CBEntfernt"), QStringLiteral("entfernt"));
    CBGesperrt = core::box(QStringLiteral("CBGesperrt"), QStringLiteral("gesperrt"));
    zl->addWidget(CBEntfernt);
    zl->addWidget(CBGesperrt);
    kl->addWidget(zustand);
    g->addWidget(klasse, 0, 4, 4, 1);

    // idClicked and clicked are raised by the user, not by setChecked(). Filling the fields from a
    // record therefore neither marks the input as changed nor writes the sentences about removal
    // or blocking into the memo.
    connect(RGKlasse, &QButtonGroup::idClicked, this, [this](int id) { klasseGewaehlt(id); });
    connect(CBEntfernt, &QCheckBox::clicked, this, [this](bool an) { zustandGetickt(true, an); });
    connect(CBGesperrt, &QCheckBox::clicked, this, [this](bool an) { zustandGetickt(false, an); });
    connect(BtnSuchMA, &QPushButton::clicked, this, [this] { mitarbeiterListe(); });
    connect(BtnAdrSuche, &QPushButton::clicked, this, [this] { ausfuehrenderSuchen(); });
    connect(BtnZeitVon, &QPushButton::clicked, this, [this] { ME_ZeitVon->setText(QTime::currentTime().toString(QStringLiteral("hh:mm"))); });
    // setText() does not raise editingFinished, so the check of the end time and the net time
    // calculation are called explicitly after the button has filled the field.
    connect(BtnZeitBis, &QPushButton::clicked, this, [this] {
        ME_ZeitBis->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
        bisVerlassen();
    });
    // An invalid start time is reported and the focus goes back to the field. The net time is not
    // recalculated here; that happens when the end time is left.
    connect(ME_ZeitVon, &QLineEdit::editingFinished, this, [this] {
        if (const QString f = zeitFehler(ME_ZeitVon->text()); !f.isEmpty()) {
            MessageService::error(f);
            ME_ZeitVon->setFocus();
        }
    });
    connect(ME_ZeitBis, &QLineEdit::editingFinished, this, [this] { bisVerlassen(); });
    connect(MemoBemerkung, &QPlainTextEdit::textChanged, this, [this] {
        if (!laden_) b_modified = true;
    });
    // every field of the record counts as input, not only the measure text
    const auto getippt = [this] {
        // laden_ is set while code fills the fields, and in mode 'B' no record is open, so neither
        // case counts as input. What remains sets b_modified, on which the questions about
        // discarding or saving depend.
        if (!laden_ && modus_ != QLatin1Char('B')) b_modified = true;
    };
    // textChanged is needed here and not textEdited: the staff list, the search for the executor
    // and the "jetzt" buttons set the text from code, and their values count as input too.
    for (QLineEdit* e : {EdMeldName, EdErlName, ME_ZeitVon, ME_ZeitBis, ME_ZeitNetto}) connect(e, &QLineEdit::textChanged, this, getippt);
    DTP_MeldDat->geaendert = getippt;
    DTP_ErlDat->geaendert = getippt;

    // reporter picker: the staff list below the button
    DBGridMA = tabelle("DBGridMA");
    mitarbeiter_ = new core::GridModel(dm_.db(), this);
    mitarbeiter_->setColumns({{QStringLiteral("SuchName"), QStringLiteral("Such-Name"), 15},
                              {QStringLiteral("Name1"), QStringLiteral("Name 1"), 20},
                              {QStringLiteral("Name2"), QStringLiteral("Name 2"), 20},
                              {QStringLiteral("PersonalNr"), QStringLiteral("Pers.Nr"), 10},
                              {QStringLiteral("LfdNr"), QStringLiteral("LfdNr"), 5}});
    // The row handler takes over the chosen staff member. It first checks the row against the
    // current row count, then sets the name, which marks the record as changed through
    // textChanged, and hides the list again.
    core::setupGridView(DBGridMA, mitarbeiter_, {false, [this](int z) {
                            if (z < 0 || z >= mitarbeiter_->rowCount()) return;
                            const db::Row r = mitarbeiter_->row(z);
                            // a staff member without a second name gets no trailing comma
                            EdMeldName->setText(core::verbunden({r.str(QStringLiteral("Name1")), r.str(QStringLiteral("Name2"))},
                                                                QStringLiteral(", ")));
                            DBGridMA->hide();
                        }});
    // The list shares the grid of the page in its own row below the fields and stays hidden until
    // mitarbeiterListe() has loaded it.
    g->addWidget(DBGridMA, 4, 0, 1, 5);
    DBGridMA->hide();
    return w;
}

QWidget* TFrm_SPP_Befund_Erl::baueDetail() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    // The tuple is unpacked by position, so the order created, changed, deleted has to match the
    // object names passed in the call.
    std::tie(LblErstellt, LblGeaendert, LblGeloescht) = core::stempelLabels(
        g, 0, QStringLiteral("LblErstellt"), QStringLiteral("LblGeaendert"), QStringLiteral("LblGeloescht"));
    LblBildName = core::label(QString(), QStringLiteral("LblBildName"));
    core::addFeld(g, 3, 0, QStringLiteral("Bild-Name:"), LblBildName);
    auto* bild = new QGroupBox(QStringLiteral("Bilddokumentation:"));
    auto* bl = new QVBoxLayout(bild);
    auto* knoepfe = new QHBoxLayout;
    BtnBildNeu = core::knopf(QStringLiteral("BtnBildNeu"), QStringLiteral("Import"), QStringLiteral("Bild für Objekt importieren"));
    BtnKamera = core::knopf(QStringLiteral("BtnKamera"), QStringLiteral("Kamera"), QStringLiteral("Foto für Objekt erstellen"));
    BtnBildLoe = core::knopf(QStringLiteral("BtnBildLoe"), QStringLiteral("Löschen"), QStringLiteral("Bild von Objekt trennen"));
    for (QPushButton* b : {BtnBildNeu, BtnKamera, BtnBildLoe}) knoepfe->addWidget(b);
    bl->addLayout(knoepfe);
    Img_Erledigt = core::label(QStringLiteral("kein Bild"), QStringLiteral("Img_Erledigt"));
    Img_Erledigt->setMinimumSize(240, 180);
    bl->addWidget(Img_Erledigt);
    g->addWidget(bild, 0, 2, 5, 1);
    connect(BtnBildNeu, &QPushButton::clicked, this, [this] { bildImport(false); });
    connect(BtnKamera, &QPushButton::clicked, this, [this] { bildImport(true); });
    connect(BtnBildLoe, &QPushButton::clicked, this, [this] { bildLoeschen(); });
    // This button is not handled by setzeModus(). Its state follows the picture name of the record
    // shown and is set in zeigeErledigung() and zeigeBild().
    BtnBildLoe->setEnabled(false);
    return w;
}

QWidget* TFrm_SPP_Befund_Erl::baueDokumente() {
    auto* w = new QWidget;
    auto* l = new QVBoxLayout(w);
    auto* kopf = new QHBoxLayout;
    LblDokuErl = core::label(QStringLiteral("zu Erledigungs-Id: "), QStringLiteral("LblDokuErl"));
    BtnDokuVw = core::knopf(QStringLiteral("BtnDokuVw"), QStringLiteral("Dokument hinzufügen"),
                            QStringLiteral("Dokumenten-Verwaltung aufrufen, Dokumente verwalten"));
    kopf->addWidget(LblDokuErl);
    kopf->addStretch();
    kopf->addWidget(BtnDokuVw);
    l->addLayout(kopf);
    DBG091 = tabelle("DBG091");
    dokumente_ = new core::GridModel(dm_.db(), this);
    dokumente_->setColumns({{QStringLiteral("Art"), QStringLiteral("Art"), 10},
                            {QStringLiteral("Datum"), QStringLiteral("Datum"), 10, core::GridFormat::Date},
                            {QStringLiteral("Titel"), QStringLiteral("Titel"), 40},
                            {QStringLiteral("DateiName"), QStringLiteral("Datei-Name"), 30}});
    // The row handler opens the document by its file name and then reads the list again, so the
    // grid shows the stored state after the viewing call.
    core::setupGridView(DBG091, dokumente_, {false, [this](int z) {
                            if (z < 0 || z >= dokumente_->rowCount()) return;
                            core::dokumentZeigen(dm_, dokumente_->row(z).str(QStringLiteral("DateiName")),
                                                 QStringLiteral("Meldung:\r\n\r\nDas Dokument:\r\n%1\r\nwurde nicht gefunden!"));
                            dokumenteLesen();
                        }});
    l->addWidget(DBG091);
    connect(BtnDokuVw, &QPushButton::clicked, this, [this] { dokumentVerwaltung(); });
    return w;
}

QWidget* TFrm_SPP_Befund_Erl::baueKosten() {
    auto* seite = new QWidget;
    auto* sl = new QVBoxLayout(seite);
    PKosten = new QWidget;
    PKosten->setObjectName(QStringLiteral("PKosten"));
    auto* g = new QGridLayout(PKosten);
    CBKostenArt_E = new QComboBox;
    CBKostenArt_E->setObjectName(QStringLiteral("CBKostenArt_E"));
    CBKostenArt_E->setEditable(true);
    CBKostenArt_E->addItems(kostenArtenErl());
    // No cost type is preselected, so the user has to choose or type one.
    CBKostenArt_E->setCurrentIndex(-1);
    // The box is editable, so the typed text is limited to the width of the column it will be
    // stored in.
    CBKostenArt_E->lineEdit()->setMaxLength(core::feldBreite(QStringLiteral("VAKO015"), QStringLiteral("KostenArt")));
    DTP_BelegDat = new core::DatumFeld(QStringLiteral("DTP_BelegDat"));
    EdBelegNr = core::spaltenFeld(QStringLiteral("VAKO015"), QStringLiteral("BelegNr"), QStringLiteral("EdBelegNr"));
    EdKostenStelle = core::spaltenFeld(QStringLiteral("VAKO015"), QStringLiteral("Kostenstelle"), QStringLiteral("EdKostenStelle"));
    EdKostenStelle->setToolTip(QStringLiteral("Kostenstelle, der die Kosten zugeordnet werden sollen"));
    EdKreditor = core::spaltenFeld(QStringLiteral("VAKO015"), QStringLiteral("DebKredName"), QStringLiteral("EdKreditor"));
    EdKreditor->setToolTip(QStringLiteral("WER hat die Rechnung gestellt, die Kosten berechnet"));
    BtnKreditor = core::knopf(QStringLiteral("BtnKreditor"), QStringLiteral("..."));
    EdVorgang = core::spaltenFeld(QStringLiteral("VAKO015"), QStringLiteral("Vorgang"), QStringLiteral("EdVorgang"));
    EdVorgang->setToolTip(QStringLiteral("Vorgang als Buchungstext zur Aufgabenerledigung"));
    EdBetrag = core::edit(QStringLiteral("EdBetrag"), 20);
    EdBetrag->setToolTip(QStringLiteral("Kosten der Aufgabenerledigung "));
    PKStatus = core::label(QString(), QStringLiteral("PKStatus"));
    core::addFeld(g, 0, 0, QStringLiteral("Kosten_Art:"), CBKostenArt_E);
    core::addFeld(g, 0, 2, QStringLiteral("Beleg-Datum:"), DTP_BelegDat);
    core::addFeld(g, 1, 0, QStringLiteral("Beleg-Nr:"), EdBelegNr);
    core::addFeld(g, 1, 2, QStringLiteral("Kostenstelle:"), EdKostenStelle);
    core::addFeld(g, 2, 0, QStringLiteral("Kreditor:"), EdKreditor);
    g->addWidget(BtnKreditor, 2, 2);
    core::addFeld(g, 3, 0, QStringLiteral("Vorgang:"), EdVorgang, 3);
    core::addFeld(g, 4, 0, QStringLiteral("Betrag:"), EdBetrag);
    g->addWidget(PKStatus, 4, 2);
    auto* knoepfe = new QHBoxLayout;
    BtnKNeu = core::knopf(QStringLiteral("BtnKNeu"), QStringLiteral("Neu"));
    BtnKSpeichern = core::knopf(QStringLiteral("BtnKSpeichern"), QStringLiteral("Speichern"));
    BtnKVerwerfen = core::knopf(QStringLiteral("BtnKVerwerfen"), QStringLiteral("Verwerfen"));
    BtnKSchliessen = core::knopf(QStringLiteral("BtnKSchliessen"), QStringLiteral("Schliessen"));
    for (QPushButton* b : {BtnKNeu, BtnKSpeichern, BtnKVerwerfen, BtnKSchliessen}) knoepfe->addWidget(b);
    g->addLayout(knoepfe, 5, 0, 1, 4);
    sl->addWidget(PKosten);
    sl->addStretch();

    // textEdited reports typing alone, so defaults set by kostenVorgabeSetzen() do not count as
    // input. A creditor taken from the search is set from code as well, which is why
    // kreditorSuchen() sets k_modified itself.
    for (QLineEdit* e : {EdBelegNr, EdKostenStelle, EdKreditor, EdBetrag, EdVorgang})
        connect(e, &QLineEdit::textEdited, this, [this] { k_modified = true; });
    // Unlike the line edits above, this signal also fires when code changes the text.
    // kostenVorgabeSetzen() and kostenModus() therefore clear k_modified as their last step.
    connect(CBKostenArt_E, &QComboBox::currentTextChanged, this, [this] { k_modified = true; });
    DTP_BelegDat->geaendert = [this] { k_modified = true; };
    // The defaults are filled in while the fields are still locked, then mode 'I' opens them. From
    // then on k_modified stands for the user's own input.
    connect(BtnKNeu, &QPushButton::clicked, this, [this] {
        kostenVorgabeSetzen();
        kostenModus(QLatin1Char('I'));
    });
    connect(BtnKSpeichern, &QPushButton::clicked, this, [this] { kostenSpeichern(); });
    // After the user agrees, the defaults replace the typed values and the panel is locked until
    // "Neu" is pressed again. If the user declines, the entry stays open untouched.
    connect(BtnKVerwerfen, &QPushButton::clicked, this, [this] {
        if (kostenVerwerfen()) {
            kostenVorgabeSetzen();
            kostenModus(QLatin1Char('B'));
        }
    });
    connect(BtnKSchliessen, &QPushButton::clicked, this, [this] {
        if (kostenVerwerfen()) PKosten->hide();
    });
    connect(BtnKreditor, &QPushButton::clicked, this, [this] { kreditorSuchen(); });
    return seite;
}

QWidget* TFrm_SPP_Befund_Erl::baueNavigator() {
    auto* w = new QWidget;
    auto* h = new QHBoxLayout(w);
    PVStatus = core::label(QString(), QStringLiteral("PVStatus"));
    NavEnde = core::knopf(QStringLiteral("wwDBNav1Close"), QStringLiteral("Ende"));
    NavNeu = core::knopf(QStringLiteral("wwDBNav1Insert"), QStringLiteral("Neu"));
    NavAendern = core::knopf(QStringLiteral("wwDBNav1Edit"), QStringLiteral("Ändern"));
    NavSpeichern = core::knopf(QStringLiteral("wwDBNav1Post"), QStringLiteral("Speichern"));
    NavLoeschen = core::knopf(QStringLiteral("wwNav_Delete"), QStringLiteral("Löschen"));
    NavAbbruch = core::knopf(QStringLiteral("wwDBNav1Cancel"), QStringLiteral("Abbruch"));
    h->addWidget(PVStatus);
    for (QPushButton* b : {NavEnde, NavNeu, NavAendern, NavSpeichern, NavLoeschen, NavAbbruch}) h->addWidget(b);
    h->addStretch();
    connect(NavEnde, &QPushButton::clicked, this, [this] { ende(); });
    connect(NavNeu, &QPushButton::clicked, this, [this] { neu(); });
    connect(NavAendern, &QPushButton::clicked, this, [this] { aendern(); });
    connect(NavSpeichern, &QPushButton::clicked, this, [this] { speichern(); });
    connect(NavLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    connect(NavAbbruch, &QPushButton::clicked, this, [this] { abbrechen(); });
    return w;
}

// ---- activation and lists -----------------------------------------------------------------------

void TFrm_SPP_Befund_Erl::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Show events can come more than once, for example when a minimised window is restored. A
    // second run would read everything again and overwrite input in progress.
    if (!aktiviert_) aktivieren();
}

// Reads the data for the first display. The finding is captured first, then the completions decide
// the start: with at least one row the first is shown in browse mode, and with none the dialog
// opens straight into a new record. The headings come last, and if the object row cannot be read
// the dialog closes itself.
void TFrm_SPP_Befund_Erl::aktivieren() {
    aktiviert_ = true;
    // Keeps the finding as it stood before any input here; ende() hands it to Rueckschreiben().
    leseBefundZumSchliessen();
    leereFelder();
    EdErlName->setText(k_.ausfName);
    PageControl1->setCurrentIndex(0);
    leseErledigungen(k_.befund, k_.aufgabe);
    if (!erledigungen_.isEmpty()) zeigeErledigung(0);
    else neu();
    leseBefunde();
    leseAufgaben(false);
    // Index 2 is "Erledigung/en". This does not raise tabBarClicked, so the list read above is not
    // read a second time.
    PageControl2->setCurrentIndex(2);

    // heading from the finding and the object row
    if (const auto b = dm_.db().first(QStringLiteral("SELECT Prf_Datum,Fehlerklasse,Letzt_FK,LfdNr FROM ") +
                                          core::kundenTabelle(dm_, QStringLiteral("VAKO020")) + QStringLiteral(" WHERE LfdNr=?"),
                                      {k_.befund})) {
        // The date is added to the heading just when it is valid. The two classes are joined by a
        // slash, so Fehlerklasse 3 and Letzt_FK 2 appear as "FK: 3/2".
        const QDate vom = b->date(QStringLiteral("Prf_Datum"));
        LblBefund->setText(k_.befundText + (vom.isValid() ? QStringLiteral(", vom: ") + platform::dateText(vom) : QString()) +
                           QStringLiteral(", FK: ") + b->str(QStringLiteral("Fehlerklasse")) + QLatin1Char('/') + b->str(QStringLiteral("Letzt_FK")));
        LblBefundNr->setText(b->str(QStringLiteral("LfdNr")));
    } else {
        LblBefund->setText(k_.befundText);
    }
    if (k_.aufgabe > 0) {
        LblAufgabe->setText(k_.aufgabeText);
        LblAufgabeNr->setText(QString::number(k_.aufgabe));
    } else {
        LblAufgabe->setText(QStringLiteral("keine zugehörige Aufgabe"));
        LblAufgabeNr->hide();
        findChild<QLabel*>(QStringLiteral("LblAufgabeNrText"))->hide();
    }
    // An object with the same name as the place would repeat the label beside it, so it is left
    // empty. kostenVorgabeSetzen() reads an empty label as the sign to use the name of the place.
    LblObjekt->setText(k_.objName == k_.sppName ? QString() : k_.objName);
    std::optional<db::Row> o;
    // A database error is swallowed here on purpose of one common path: like a row that was not
    // found, it leaves o empty and leads to the message below.
    try {
        o = dm_.db().first(QStringLiteral("SELECT * FROM ") + core::kundenTabelle(dm_, QStringLiteral("VAKO010")) +
                               QStringLiteral(" WHERE LfdNr=?"),
                           {k_.objekt});
    } catch (const db::DbError&) {}
    if (!o) {
        MessageService::error(kNichtLesbar);
        // The dialog is still inside its show event, so the closing is queued until the event loop
        // runs. QDialog::reject() is named explicitly because the override in this class calls
        // ende(), which would ask about open input and write the finding back.
        QMetaObject::invokeMethod(this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
        return;
    }
    // Builds group and number, for example "12/345". When GlMandSys is above 0, the number from
    // LfdNr_VAKO001 goes in front, giving "7-12/345".
    QString ident = o->str(QStringLiteral("Gruppe")) + QLatin1Char('/') + o->str(QStringLiteral("LfdNr"));
    if (dm_.GlMandSys > 0) ident = o->str(QStringLiteral("LfdNr_VAKO001")) + QLatin1Char('-') + ident;
    LblIdent->setText(ident);
    QString objekt = LblObjekt->text();
    bool rot = false;
    // Blocked and removed are tested separately, so an object that is both gets both dates in its
    // label. Either one turns the label red.
    if (o->date(QStringLiteral("SperrDatum")).isValid()) {
        objekt += QStringLiteral(", gesperrt seit: ") + platform::dateText(o->date(QStringLiteral("SperrDatum")));
        rot = true;
    }
    if (o->date(QStringLiteral("EntferntDat")).isValid()) {
        objekt += QStringLiteral(", entfernt seit: ") + platform::dateText(o->date(QStringLiteral("EntferntDat")));
        rot = true;
    }
    LblObjekt->setText(objekt);
    if (rot) LblObjekt->setStyleSheet(QStringLiteral("color: #FF0000;"));

    // Text handed over by the caller goes below whatever the memo already holds. laden_ is set
    // meanwhile, so the memo's change signal does not treat it as typed input. The execution date
    // becomes today.
    if (!k_.uebBemerkung.isEmpty()) {
        laden_ = true;
        const QString alt = core::memoText(MemoBemerkung);
        MemoBemerkung->setPlainText(alt.isEmpty() ? k_.uebBemerkung : alt + QStringLiteral("\r\n") + k_.uebBemerkung);
        laden_ = false;
        DTP_ErlDat->setDatum(QDate::currentDate());
    }
}

void TFrm_SPP_Befund_Erl::leseBefundZumSchliessen() {
    try {
        befundGelesen_ = befundZumSchliessen(dm_, k_);
    } catch (const db::DbError&) {
        befundGelesen_.reset();   // closing then writes the finding as it stands
    }
}

// A query that fails empties the grid, so the rows of an earlier query cannot be mistaken for the
// current state.
void TFrm_SPP_Befund_Erl::leseBefunde() {
    QString fehler;
    if (!befunde_->setQuery(befundListeErl(dm_, k_.objekt, k_.befund), &fehler)) befunde_->clear();
}

// The filter by finding needs a finding number. Without one (k_.befund 0) the tasks of the object
// are listed even when the choice by finding is active. The number that is not used is passed as
// 0.
void TFrm_SPP_Befund_Erl::leseAufgaben(bool nachObjekt) {
    QString fehler;
    const bool nachBefund = !nachObjekt && k_.befund > 0;
    if (!aufgaben_->setQuery(nachBefund ? aufgabenListeErl(dm_, 0, k_.befund) : aufgabenListeErl(dm_, k_.objekt, 0), &fehler))
        aufgaben_->clear();
}

// Fills erledigungen_ and the table side by side, so table row r shows erledigungen_[r].
// zeigeErledigung() and the click handler rely on this match. Both the list and the table are
// replaced as a whole, so row numbers kept from before the call are no longer valid.
void TFrm_SPP_Befund_Erl::leseErledigungen(int befund, int aufgabe) {
    core::Erledigung041 erg;
    core::SQL_VAKO041(dm_, befund, aufgabe, erg);
    erledigungen_ = erg.rows;
    DBGridErl->setRowCount(int(erledigungen_.size()));
    for (int r = 0; r < erledigungen_.size(); ++r) {
        const db::Row& z = erledigungen_.at(r);
        const core::GridStyle s = zeilenStil(z, QStringLiteral("Fehlerklasse"));
        for (int c = 0; c < kErlSpalten.size(); ++c) {
            const QString& feld = kErlSpalten.at(c).first;
            // The two date columns are formatted through dateText(); the others show the field as
            // text.
            const bool datum = feld == QLatin1String("Meld_Dat") || feld == QLatin1String("Erl_Dat");
            auto* item = new QTableWidgetItem(datum ? platform::dateText(z.date(feld)) : z.str(feld));
            // Without a valid class colour the item keeps the default colour of the table.
            if (s.foreground.isValid()) item->setForeground(s.foreground);
            QFont f = item->font();
            f.setItalic(s.italic);
            f.setStrikeOut(s.strikeOut);
            item->setFont(f);
            // The table takes ownership of the item and deletes the one that was in this cell
            // before, so repeated filling does not leak.
            DBGridErl->setItem(r, c, item);
        }
    }
}

// Versorg_BS_Neu: reads a completion into the fields.
void TFrm_SPP_Befund_Erl::zeigeErledigung(int row) {
    // An open record has to be given up before another can be shown. If there is unsaved input the
    // user is asked, and on a no the fields, the mode and the record stay as they are.
    if (modus_ != QLatin1Char('B')) {
        if (b_modified && !MessageService::confirmDestructive(kVerwerfenSatz)) return;
        b_modified = false;
        setzeModus(QLatin1Char('B'));
    }
    // A row outside the list is ignored, and so is a row without a report date below; in both
    // cases the fields keep what they show.
    if (row < 0 || row >= erledigungen_.size()) return;
    const db::Row& z = erledigungen_.at(row);
    if (z.isNull(QStringLiteral("Meld_Dat"))) return;
    std::optional<ErlGelesen> g;
    try {
        // The record is read again by its number instead of being taken from the list row, so the
        // fields start from what is stored now. An error and a vanished record lead to the same
        // message, and satz_ is not touched until the read has succeeded.
        g = erledigungGelesen(dm_, k_, z.toInt(QStringLiteral("LfdNr")));
    } catch (const db::DbError&) {}
    if (!g) {
        MessageService::error(kNichtLesbar);
        return;
    }
    gelesen_ = g;
    satz_ = g->erledigung;
    const std::optional<db::Row>& s = satz_;
    // From here to the matching false, the change signals of the fields are ignored. A return in
    // between would leave the flag set, and later typing would no longer count as input.
    laden_ = true;
    const QString nr = s->str(QStringLiteral("LfdNr"));
    LblDokuErl->setText(QStringLiteral("zu Erledigungs-Id: ") + nr);
    const int klasse = s->toInt(QStringLiteral("Fehlerklasse"));
    if (QAbstractButton* b = RGKlasse->button(klasse)) b->setChecked(true);
    DTP_MeldDat->setDatum(s->date(QStringLiteral("Meld_Dat")));
    EdMeldName->setText(s->str(QStringLiteral("Meld_Name")));
    MemoBemerkung->setPlainText(s->str(QStringLiteral("Bemerkung")));
    EdErlName->setText(s->str(QStringLiteral("Erl_Name")));
    DTP_ErlDat->setDatum(s->date(QStringLiteral("Erl_Dat")));
    const ZeitAnzeige zeit = zeitAnzeige(*s);
    setzeZeit(ME_ZeitVon, zeit.von);
    setzeZeit(ME_ZeitBis, zeit.bis);
    setzeZeit(ME_ZeitNetto, zeit.netto);
    CBEntfernt->setChecked(s->toInt(QStringLiteral("Entf_Kz")) == 1);
    CBGesperrt->setChecked(s->toInt(QStringLiteral("Sperr_Kz")) == 1);
    // setChecked() does not raise clicked, so zustandGetickt() is not called and the two flags
    // have to be copied by hand. eingabe() reads the flags, not the boxes.
    b_entfernt = CBEntfernt->isChecked();
    b_gesperrt = CBGesperrt->isChecked();
    // Hands the stored row to bindung_, from which eingabe() later gets the values as read when
    // this record is changed.
    bindung_.gelesen({core::Record::fromRow(*s), {}});
    QFont f = MemoBemerkung->font();
    // A record with a deletion date is shown in italic and struck out, matching its row in the
    // list. Both properties are set on every load, so the look of a deleted record does not carry
    // over to the next one.
    f.setItalic(!s->isNull(QStringLiteral("LoeDat")));
    f.setStrikeOut(!s->isNull(QStringLiteral("LoeDat")));
    MemoBemerkung->setFont(f);
    core::zeigeStempel(LblErstellt, LblGeaendert, LblGeloescht, *s, QStringLiteral(" "), QStringLiteral(" "));
    LblBildName->setText(s->str(QStringLiteral("Bildnummer")));
    BtnBildLoe->setEnabled(!s->str(QStringLiteral("Bildnummer")).isEmpty());
    laden_ = false;
    // Repeated although the mode is already 'B': satz_ has a value now, and this call is what
    // enables "Ändern".
    setzeModus(QLatin1Char('B'));
}

// Brings the buttons, fields and lists in line with the mode. It does not save, ask or clear
// anything, so callers settle unsaved input first and set satz_ before the call, because "Ändern"
// depends on it.
void TFrm_SPP_Befund_Erl::setzeModus(QChar m) {
    modus_ = m;
    core::zeigeModus(PVStatus, core::modusAus(m));
    const bool offen = m != QLatin1Char('B');
    NavNeu->setEnabled(!offen);
    NavAendern->setEnabled(!offen && satz_.has_value());
    NavSpeichern->setEnabled(offen);
    NavAbbruch->setEnabled(offen);
    // Deleting is offered while a stored record is open for change, and not to a user limited to
    // information. To delete, the user therefore presses "Ändern" first.
    NavLoeschen->setEnabled(m == QLatin1Char('E') && !k_.info);
    // Text fields become read-only instead of disabled. Buttons, check boxes and the date fields
    // are disabled in the next loop.
    for (QWidget* w : {static_cast<QWidget*>(DTP_MeldDat), static_cast<QWidget*>(DTP_ErlDat), static_cast<QWidget*>(EdMeldName),
                       static_cast<QWidget*>(EdErlName), static_cast<QWidget*>(MemoBemerkung), static_cast<QWidget*>(ME_ZeitVon),
                       static_cast<QWidget*>(ME_ZeitBis), static_cast<QWidget*>(ME_ZeitNetto)})
        core::nurLesen(w, !offen);
    for (QWidget* w : {static_cast<QWidget*>(DTP_MeldDat), static_cast<QWidget*>(DTP_ErlDat), static_cast<QWidget*>(CBEntfernt),
                       static_cast<QWidget*>(CBGesperrt), static_cast<QWidget*>(BtnSuchMA), static_cast<QWidget*>(BtnAdrSuche),
                       static_cast<QWidget*>(BtnZeitVon), static_cast<QWidget*>(BtnZeitBis), static_cast<QWidget*>(BtnBildNeu),
                       static_cast<QWidget*>(BtnKamera)})
        w->setEnabled(offen);
    for (QAbstractButton* b : RGKlasse->buttons()) b->setEnabled(offen);
    // The lists are locked while a record is open, so a click cannot replace the record under the
    // user's input.
    for (QWidget* w : {static_cast<QWidget*>(wwDBGrid020), static_cast<QWidget*>(wwDBGrid040), static_cast<QWidget*>(DBGridErl)})
        w->setEnabled(!offen);
    if (m == QLatin1Char('N')) DTP_MeldDat->setFocus();
    // The focus moves to the name field just on the first page. bildImport() calls aendern() from
    // the detail page, where the focus should not be sent to a field out of sight.
    if (m == QLatin1Char('E') && PageControl1->currentIndex() == 0) EdMeldName->setFocus();
}

// Resets the input fields under laden_, so that clearing does not count as input. The report date
// becomes today and the execution date becomes empty. satz_, gelesen_ and the mode are left alone;
// callers handle those.
void TFrm_SPP_Befund_Erl::leereFelder() {
    laden_ = true;
    DTP_MeldDat->setDatum(QDate::currentDate());
    EdMeldName->clear();
    MemoBemerkung->clear();
    EdErlName->clear();
    DTP_ErlDat->setDatum(QDate());
    // An exclusive group does not let its checked button be unchecked, so exclusivity is lifted
    // for the loop and restored afterwards.
    RGKlasse->setExclusive(false);
    for (QAbstractButton* b : RGKlasse->buttons()) b->setChecked(false);
    RGKlasse->setExclusive(true);
    CBEntfernt->setChecked(false);
    CBGesperrt->setChecked(false);
    b_entfernt = b_gesperrt = false;
    for (QLineEdit* e : {ME_ZeitVon, ME_ZeitBis, ME_ZeitNetto}) e->clear();
    bindung_.gelesen({});
    laden_ = false;
}

// Collects the input without checking it; BS_Plausi() and Speichern_Meldung() receive it as it is.
// klasse is -1 when no class is chosen, and the times are passed as text.
ErlEingabe TFrm_SPP_Befund_Erl::eingabe() const {
    ErlEingabe e;
    e.meldDat = DTP_MeldDat->datum();
    e.erlDat = DTP_ErlDat->datum();
    e.meldName = EdMeldName->text();
    e.bemerkung = core::memoText(MemoBemerkung);
    e.erlName = EdErlName->text();
    e.klasse = RGKlasse->checkedId();
    e.entfernt = b_entfernt;
    e.gesperrt = b_gesperrt;
    e.zeitVon = ME_ZeitVon->text();
    e.zeitBis = ME_ZeitBis->text();
    e.zeitNetto = ME_ZeitNetto->text();
    // The values as read matter just for a change, where a stored record exists to compare with. A
    // new record leaves them at their default.
    if (modus_ == QLatin1Char('E')) e.wieBeimLesen = bindung_.wieBeimLesen();
    return e;
}

void TFrm_SPP_Befund_Erl::klasseGewaehlt(int) { b_modified = true; }

// Ticking a box notes the fact in the memo and sets class 0. In a change the sentence is appended,
// so "Ventil geprüft" becomes "Ventil geprüft Das Objekt wurde GESPERRT"; in a new record it
// replaces the memo text. Unticking resets the flag but leaves the text and the class as they are.
void TFrm_SPP_Befund_Erl::zustandGetickt(bool entfernt, bool an) {
    (entfernt ? b_entfernt : b_gesperrt) = an;
    b_modified = true;
    if (!an) return;
    const QString text = entfernt ? kEntferntText : kGesperrtText;
    const QString alt = core::memoText(MemoBemerkung);
    MemoBemerkung->setPlainText(modus_ == QLatin1Char('E') && !alt.isEmpty() ? alt + QLatin1Char(' ') + text : text);
    if (QAbstractButton* b = RGKlasse->button(0)) b->setChecked(true);
}

// ---- the navigator ------------------------------------------------------------------------------

void TFrm_SPP_Befund_Erl::neu() {
    // Without this the picture and document functions would still work on the completion shown
    // before. With satz_ empty, speichern() creates a record instead of changing one.
    satz_.reset();
    gelesen_.reset();
    LblDokuErl->setText(QStringLiteral("zu Erledigungs-Id: "));
    leereFelder();
    // leereFelder() has switched laden_ off again, so it is set once more for the default values.
    // A new record that the user has not touched can then be closed without a question.
    laden_ = true;
    if (QAbstractButton* b = RGKlasse->button(0)) b->setChecked(true);
    DTP_MeldDat->setDatum(QDate::currentDate());
    DTP_ErlDat->setDatum(QDate::currentDate());
    EdMeldName->setText(dm_.GlBenutzerName);
    EdErlName->setText(k_.ausfName);
    // The font may still be italic and struck out from a deleted record shown before.
    QFont f = MemoBemerkung->font();
    f.setItalic(false);
    f.setStrikeOut(false);
    MemoBemerkung->setFont(f);
    laden_ = false;
    setzeModus(QLatin1Char('N'));
}

// erledigungAendern() decides from the context, the record and the access level. Warning and
// permission are separate results: a warning may accompany a permitted change, so the message
// alone does not end the method.
void TFrm_SPP_Befund_Erl::aendern() {
    if (!satz_) return;
    const ErlEntscheidung e = erledigungAendern(k_, *satz_, dm_.GlZugriff);
    if (!e.warnung.isEmpty()) MessageService::warning(e.warnung);
    if (e.erlaubt) setzeModus(QLatin1Char('E'));
}

// Returns true when the record has been written. On false the mode and the fields are unchanged,
// so the user can correct the input, and callers such as ende() and bildImport() stop.
bool TFrm_SPP_Befund_Erl::speichern() {
    if (modus_ == QLatin1Char('B')) return false;
    ErlGelesen g = gelesen_.value_or(ErlGelesen{});
    // satz_ can be newer than gelesen_: bildImport() and bildLoeschen() read the row again after
    // writing the picture name. Passing the old row would compare the input with a state this
    // dialog has itself replaced.
    if (satz_) g.erledigung = *satz_;
    // A change passes the record as read; in any other case the 0 asks for a new record.
    const ErlErgebnis r = modus_ == QLatin1Char('E') && satz_ ? Speichern_Meldung(dm_, k_, eingabe(), g) : Speichern_Meldung(dm_, k_, eingabe(), 0);
    // A refusal is about the input, so it is shown as a warning on the first page. A failed write
    // is reported as an error further down.
    if (r.isRefused()) {
        PageControl1->setCurrentIndex(0);
        MessageService::warning(r.message);
        return false;
    }
    // Set as soon as a write has been attempted, also when it failed. ende() then skips
    // Rueckschreiben() until another task is pressed.
    b_schreib = true;
    if (!r.ok()) {
        MessageService::error(r.message);
        return false;
    }
    erl_fehlerklasse = r.klasse;
    b_erledigt = b_aend = true;
    if (r.zustandHinweis) MessageService::warning(kZustandWichtig);
    b_modified = false;
    // The mode is set directly, before any record is shown again. Otherwise zeigeErledigung()
    // would still find the record open.
    modus_ = QLatin1Char('B');
    leseErledigungen(k_.befund, k_.aufgabe);
    leseBefunde();
    leseAufgaben(false);
    MessageService::information(kGespeichert);
    // the saved record stays in the fields, so "Ändern" and the picture work on what is shown
    leereFelder();
    // Cleared so that satz_ tells after the loop whether zeigeErledigung() has loaded the saved
    // record.
    satz_.reset();
    gelesen_.reset();
    for (int i = 0; i < erledigungen_.size(); ++i)
        if (erledigungen_.at(i).toInt(QStringLiteral("LfdNr")) == r.lfdnr041) zeigeErledigung(i);
    // The saved record may not be in the list for this finding and task, or its row may have been
    // skipped. It is then read directly, so that "Ändern" and the picture functions still have
    // their record.
    if (!satz_) {
        gelesen_ = erledigungGelesen(dm_, k_, r.lfdnr041);
        if (gelesen_) satz_ = gelesen_->erledigung;
    }
    // Needed after the direct read, because satz_ was filled without zeigeErledigung() and
    // "Ändern" has to be enabled.
    setzeModus(QLatin1Char('B'));
    return true;
}

void TFrm_SPP_Befund_Erl::loeschen() {
    if (!satz_ || k_.info) return;
    // Supplies the permission, the warning, the question and the text for the closing message.
    // This method shows them in that order and stops at the first no.
    const ErlLoeschen l = erledigungLoeschen(*satz_);
    if (!l.erlaubt) return MessageService::warning(l.warnung);
    if (!MessageService::confirmDestructive(l.frage)) return;
    const core::WriteResult w = loescheErledigung(dm_, satz_->toInt(QStringLiteral("LfdNr")));
    // A refusal is shown as a warning and a failure as an error; both leave the record open for
    // change.
    if (w.isRefused()) return MessageService::warning(w.message);
    if (!w.ok()) return MessageService::error(w.message);
    b_aend = true;
    LblDokuErl->setText(QStringLiteral("zu Erledigungs-Id: "));
    leseAufgaben(true);
    leseErledigungen(k_.befund, k_.aufgabe);
    MessageService::information(geloeschtHinweis(l.text));
    // The fields are not loaded again, so the memo gets the look of a deleted record here by hand.
    QFont f = MemoBemerkung->font();
    f.setItalic(true);
    f.setStrikeOut(true);
    MemoBemerkung->setFont(f);
    b_modified = false;
    setzeModus(QLatin1Char('B'));
}

// With unsaved input the user has to agree first. A new record that is given up leaves empty
// fields, while a change that is given up brings the stored record back.
void TFrm_SPP_Befund_Erl::abbrechen() {
    if (b_modified && !MessageService::confirmDestructive(kVerwerfenAbbruch)) return;
    b_modified = false;
    if (k_.aufgabe <= 0) leseAufgaben(true);
    // Taken before setzeModus() below, since the number is derived from mode 'E'. A new record
    // gives 0, and then the search at the end does not run.
    const int geaendert = modus_ == QLatin1Char('E') && satz_ ? satz_->toInt(QStringLiteral("LfdNr")) : 0;
    leereFelder();
    setzeModus(QLatin1Char('B'));
    // a change given up shows the stored record again, so "Ändern" starts from it
    for (int i = 0; geaendert > 0 && i < erledigungen_.size(); ++i)
        if (erledigungen_.at(i).toInt(QStringLiteral("LfdNr")) == geaendert) zeigeErledigung(i);
}

// The steps go from the easily lost to the final: first the cost entry, then the open completion,
// then the write-back of the finding. A question about saving appears just with an open and
// changed record. Answering no discards the input, and a save that fails stops the closing.
void TFrm_SPP_Befund_Erl::ende() {
    // a cost entry being typed is given up only after its question
    if (!kostenVerwerfen()) return;
    // "Ja" saves; a save that is refused has said why and keeps the window open
    if (modus_ != QLatin1Char('B') && b_modified && MessageService::confirm(kEingabeSpeichernFrage) && !speichern()) return;
    b_modified = false;
    if (!b_schreib) {
        // Runs when no save was attempted since the dialog opened or since the last task was
        // pressed. A key above 0 in the result sets b_aend, so the caller learns of a change. An
        // error is reported, but the dialog closes all the same.
        const core::WriteResult w = Rueckschreiben(dm_, k_, s_lfdnr041, befundGelesen_);
        if (w.isFailed()) MessageService::error(w.message);
        else if (w.key > 0) b_aend = true;
    }
    // Accepted is returned whether or not anything was stored, so callers have to look at b_aend
    // and b_erledigt. Rejected comes from the failed read of the object in aktivieren().
    done(QDialog::Accepted);
}

// Escape and the close button of the window arrive here as well, so they go through the same
// questions as "Ende". If ende() returns early, the window stays open.
void TFrm_SPP_Befund_Erl::reject() { ende(); }

// ---- pickers ------------------------------------------------------------------------------------

void TFrm_SPP_Befund_Erl::mitarbeiterListe() {
    // The staff list is queried on each call. If that fails, the message is shown and the list is
    // not brought up.
    QString fehler;
    if (!mitarbeiter_->setQuery(mitarbeiterListeErl(dm_), &fehler)) return MessageService::error(fehler);
    DBGridMA->show();
    DBGridMA->raise();
}

void TFrm_SPP_Befund_Erl::ausfuehrenderSuchen() {
    // GlKdNr belongs to the shared data module, so a value left from an earlier action is removed
    // before the picker receives the module.
    dm_.GlKdNr.clear();
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('U'), QLatin1Char('A'), false, QStringLiteral("0"));
    // A number of 0 or less means nothing was chosen, and the present name stays. Empty name parts
    // are left to core::verbunden().
    if (e.Erg_LfdNr > 0) EdErlName->setText(core::verbunden({e.Erg_Name1, e.Erg_name2}, QStringLiteral(" ")));
}

// the cost's creditor, not the completion's executor
void TFrm_SPP_Befund_Erl::kreditorSuchen() {
    dm_.GlKdNr.clear();
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('U'), QLatin1Char('A'), false, QStringLiteral("0"));
    if (e.Erg_LfdNr <= 0) return;
    EdKreditor->setText(core::verbunden({e.Erg_Name1, e.Erg_name2}, QStringLiteral(" ")));
    // setText() does not raise textEdited, so the change has to be recorded here. Without it the
    // cost entry could be dropped without a question.
    k_modified = true;
}

// Checks the end time and derives the net time, with three outcomes. An invalid time is reported
// and gets the focus back. If nettoNachBis() returns a question, its proposal is taken over after
// a yes and the net time stays as it is after a no. Otherwise the text it returns goes into the
// net time field.
void TFrm_SPP_Befund_Erl::bisVerlassen() {
    if (const QString f = zeitFehler(ME_ZeitBis->text()); !f.isEmpty()) {
        MessageService::error(f);
        ME_ZeitBis->setFocus();
        return;
    }
    const NettoVorschlag v = nettoNachBis(ME_ZeitVon->text(), ME_ZeitBis->text(), ME_ZeitNetto->text());
    if (!v.frage.isEmpty()) {
        if (MessageService::confirm(v.frage)) ME_ZeitNetto->setText(v.vorschlag);
        return;
    }
    setzeZeit(ME_ZeitNetto, v.text);
}

// ---- picture and documents ----------------------------------------------------------------------

void TFrm_SPP_Befund_Erl::bildImport(bool kamera) {
    // The input is checked first, because a new record is saved on the way to the picture and a
    // failed check should not open an import.
    const ErlPlausi p = BS_Plausi(k_, eingabe());
    if (!p.ok()) {
        PageControl1->setCurrentIndex(0);
        return MessageService::warning(p.meldung());
    }
    if (modus_ == QLatin1Char('N')) {
        // the picture is named after the record, so the record is saved first
        if (!speichern()) return;
        // speichern() ends in browse mode with satz_ filled. Opening the record again lets the
        // user continue where the picture was requested.
        aendern();
    }
    if (!satz_) return;
    const int nr = satz_->toInt(QStringLiteral("LfdNr"));
    QString name = satz_->str(QStringLiteral("Bildnummer"));
    // The folder is looked up with the file name, since an existing picture may lie elsewhere than
    // a new one. Without a stored name the one formed from the record number is used.
    const BildOrdner ordner = bildOrdnerFuer(name.isEmpty() ? erlBildName(nr) : name);
    QDir().mkpath(platform::mapPath(ordner.bilder));
    // The question depends on the file being there, not just on the name in the record. An entry
    // whose file is gone goes straight to the import.
    if (!name.isEmpty() && QFile::exists(platform::mapPath(ordner.bilder + QStringLiteral("\\") + name))) {
        if (!MessageService::confirm(QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nEs ist bereits ein Bild zum Befund gespeichert!\r\n"
                                                    "Soll ein weiteres hinzu gefügt werden?")))
            return;
    }
    if (name.isEmpty()) name = erlBildName(nr);
    const QString neu = importiereBild(this, dm_, kamera,
                                       {ordner.bilder, ordner.lokal, name, k_.befundText, QStringLiteral("VAKO041"), nr,
                                        satz_->str(QStringLiteral("LfdNr_VAKO010"))});
    // An empty result means that no picture came in, and the record keeps its present entry.
    if (neu.isEmpty()) return;
    // The picture name is written to the record at once and does not wait for "Speichern".
    // "Abbruch" afterwards therefore does not take it back.
    const core::WriteResult w = setzeErlBild(dm_, nr, neu);
    if (!w.ok()) return MessageService::error(w.message);
    // Reads the row again so that satz_ holds the new picture name; speichern() uses this row as
    // the state to compare with.
    satz_ = erledigungSatz(dm_, nr);
    LblBildName->setText(neu);
    zeigeBild(neu);
    b_modified = true;
}

// Deletes in the order file, local copy, entry in the record. If the file cannot be removed, the
// entry stays and still points to it. If the entry cannot be cleared, the file is already gone,
// and a repeated call then passes over the missing file.
void TFrm_SPP_Befund_Erl::bildLoeschen() {
    if (!satz_) return;
    const QString name = satz_->str(QStringLiteral("Bildnummer"));
    if (name.isEmpty()) return;
    const BildOrdner ordner = bildOrdnerFuer(name);
    // opened before the question: whatever is swapped meanwhile, the picture deleted is this folder's
    const platform::OffenerOrdner bilder = core::bildOrdnerOeffnen(dm_, ordner.bilder);
    QString fehler = bilder.fehler();
    // The name is checked against the opened folder just when that folder exists. With a missing
    // folder the method goes on, so that an entry without a file can still be cleared.
    if (!bilder.ordnerFehlt() && !bilder.pruefe(name, &fehler)) return MessageService::error(fehler);
    if (!core::istBildDatei(name)) return MessageService::error(core::keinBildMeldung(name));
    // The question is asked when there is something to delete. For a missing file the entry is
    // cleared without asking.
    if (bilder.art(name) != platform::OffenerOrdner::Art::Fehlt) {
        if (!MessageService::confirmDestructive(QStringLiteral("ACHTUNG:\r\n\r\nSie sind dabei das Bild zur Erledigung zu LÖSCHEN!\r\n"
                                                    "Soll dieses Bild ENDGÜLTIG GELÖSCHT werden?")))
            return;
        if (!bilder.entfernen(name))
            return MessageService::error(QStringLiteral("FEHLER:\r\n\r\nDas angegebene Bild konnte nicht gelöscht werden!\r\n"
                                                        "Der Der Bildeintrag beim Objekt bleibt stehen."));
    }
    // A non-empty result is a message about the local copy. It is a warning and does not stop the
    // entry from being cleared.
    if (!ordner.lokal.isEmpty())
        if (const QString kopie = core::bildEntfernen(dm_, ordner.lokal, name); !kopie.isEmpty()) MessageService::warning(kopie);
    const int nr = satz_->toInt(QStringLiteral("LfdNr"));
    const core::WriteResult w = setzeErlBild(dm_, nr, QString());
    if (!w.ok()) return MessageService::error(w.message);
    satz_ = erledigungSatz(dm_, nr);
    zeigeBild(QString());
    PageControl1->setCurrentIndex(0);
}

// A completion's pictures lie with the customer of its object; one stored before elsewhere is found there.
BildOrdner TFrm_SPP_Befund_Erl::bildOrdnerFuer(const QString& name) {
    // The object of the record shown goes before the one the dialog was opened for. Without a
    // record, or when its object number is not above 0, k_.objekt is used.
    const int objekt = satz_ && satz_->toInt(QStringLiteral("LfdNr_VAKO010")) > 0 ? satz_->toInt(QStringLiteral("LfdNr_VAKO010")) : k_.objekt;
    return bildOrdnerMit(dm_, objektKunde(dm_, objekt), name);
}

// Lies_Bild
void TFrm_SPP_Befund_Erl::zeigeBild(const QString& name) {
    // Shows the picture or, for an empty name, hides the label and disables deleting. If the file
    // cannot be read, deleting is disabled again and the message names both file and folder.
    BtnBildLoe->setEnabled(!name.isEmpty());
    Img_Erledigt->setVisible(!name.isEmpty());
    if (name.isEmpty()) return;
    const QString bilder = bildOrdnerFuer(name).bilder;
    const QImage gelesen = core::bildLaden(dm_, bilder, name);
    if (gelesen.isNull()) {
        BtnBildLoe->setEnabled(false);
        return MessageService::error(QStringLiteral("FEHLER  <PIC_E_001>\r\n\r\nDas angeforderte Dokumentations-Bild: >") + name +
                                     QStringLiteral("\r\n< im Verzeichnis\r\n>") + bilder + QStringLiteral("<\r\nkann nicht gelesen werden!"));
    }
    const QPixmap bild = QPixmap::fromImage(gelesen);
    // Fits the picture into the label without distorting it: with a label of 240 by 180, a picture
    // of 1600 by 900 is shown at 240 by 135.
    Img_Erledigt->setPixmap(bild.isNull() ? QPixmap() : bild.scaled(Img_Erledigt->size(), Qt::KeepAspectRatio));
}

void TFrm_SPP_Befund_Erl::dokumenteLesen() {
    // documents belong to the completion shown in the fields
    const int nr = satz_ ? satz_->toInt(QStringLiteral("LfdNr")) : 0;
    // A completion that is not saved yet has no number to which a document could be attached.
    BtnDokuVw->setEnabled(nr > 0);
    // Hidden first and shown again just after a query that returned rows. An empty result, a
    // failed query and a read error all leave no outdated list on the screen.
    DBG091->setVisible(false);
    if (nr <= 0) return;
    try {
        const auto q = core::SQL_VAKO091_Abfrage(dm_, erlDokumente(k_, nr));
        if (q && dokumente_->setQuery(*q) && dokumente_->rowCount() > 0) DBG091->setVisible(true);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Dokumente der Erledigung können nicht gelesen werden!"));
    }
}

void TFrm_SPP_Befund_Erl::dokumentVerwaltung() {
    const int nr = satz_ ? satz_->toInt(QStringLiteral("LfdNr")) : 0;
    if (nr <= 0) return;
    // The two lists belong together by position: thirteen names and thirteen values, so u_040
    // receives the task and u_041 the completion. An entry added to one list needs its partner at
    // the same place in the other.
    core::WindowRegistry::open(this, dm_,
                               {QStringLiteral("TFrmA_DokuVW"), QStringLiteral("Dokumenten-Verwaltung"),
                                {"u_ueb", "u_001", "u_005", "u_010A", "u_010", "u_030", "u_030A", "u_040", "u_041", "ueb_artnr",
                                 "ueb_dokart", "ueb_titel", "Berecht"},
                                {true, dm_.GlLfdNr001, dm_.GlLfdNr005, k_.platz, k_.objekt, 0, 0, k_.aufgabe, nr, QString(), QString(),
                                 QString(), core::dokumentRechte(dm_)}});
}

// ---- cost entry ---------------------------------------------------------------------------------

void TFrm_SPP_Befund_Erl::kostenModus(QChar m) {
    // 'I' opens the cost entry; any other letter locks the fields, saving and discarding and
    // leaves "Neu" available. kostenNeu_ keeps this state for kostenVerwerfen().
    const bool neu = m == QLatin1Char('I');
    kostenNeu_ = neu;
    PKStatus->setText(neu ? QStringLiteral("NEU") : QString());
    PKStatus->setStyleSheet(neu ? QStringLiteral("background-color: #64CDFF;") : QString());
    BtnKNeu->setEnabled(!neu);
    BtnKSpeichern->setEnabled(neu);
    BtnKVerwerfen->setEnabled(neu);
    for (QWidget* w : {static_cast<QWidget*>(CBKostenArt_E), static_cast<QWidget*>(DTP_BelegDat), static_cast<QWidget*>(EdBelegNr),
                       static_cast<QWidget*>(EdKostenStelle), static_cast<QWidget*>(EdKreditor), static_cast<QWidget*>(BtnKreditor),
                       static_cast<QWidget*>(EdVorgang), static_cast<QWidget*>(EdBetrag)})
        w->setEnabled(neu);
    // Changing the mode starts a fresh count of input, so values set before the call are not taken
    // for typed ones.
    k_modified = false;
}

// Fills the entry with defaults formed from the object or place name, the measure text, the
// executor and today's date. Because it reads the fields of the first page, the defaults follow
// what stands there at this moment, saved or not.
void TFrm_SPP_Befund_Erl::kostenVorgabeSetzen() {
    const KostenEingabe v = kostenVorgabe(LblObjekt->text().isEmpty() ? k_.sppName : k_.objName, MemoBemerkung->toPlainText(),
                                          EdErlName->text(), QDate::currentDate());
    DTP_BelegDat->setDatum(v.belegDat);
    EdVorgang->setText(v.vorgang);
    EdKreditor->setText(v.kreditor);
    CBKostenArt_E->setCurrentIndex(-1);
    // The text is cleared separately, because typed text can stand in the box while the index is
    // already -1, and setting the same index again would not remove it.
    CBKostenArt_E->setEditText(QString());
    EdBelegNr->clear();
    EdBetrag->clear();
    EdKostenStelle->clear();
    // Has to be the last step: clearing the box above raises currentTextChanged, which sets the
    // flag.
    k_modified = false;
}

// Passes the fields on as typed, with the amount still as text; the checking is left to
// Plausi_KostenSatz().
KostenEingabe TFrm_SPP_Befund_Erl::kostenEingabe() const {
    KostenEingabe e;
    e.kostenArt = CBKostenArt_E->currentText();
    e.belegDat = DTP_BelegDat->datum();
    e.belegNr = EdBelegNr->text();
    e.kostenStelle = EdKostenStelle->text();
    e.kreditor = EdKreditor->text();
    e.vorgang = EdVorgang->text();
    e.betrag = EdBetrag->text();
    return e;
}

void TFrm_SPP_Befund_Erl::kostenSpeichern() {
    const KostenEingabe e = kostenEingabe();
    const KostenPlausi p = Plausi_KostenSatz(e);
    // The keys have to match the names that Plausi_KostenSatz() puts into p.felder, otherwise a
    // faulty field is not highlighted.
    const QList<std::pair<QString, QWidget*>> felder = {{QStringLiteral("KostenArt"), CBKostenArt_E},
                                                       {QStringLiteral("BelegDat"), DTP_BelegDat},
                                                       {QStringLiteral("Vorgang"), EdVorgang},
                                                       {QStringLiteral("Betrag"), EdBetrag}};
    // Runs before the result is evaluated, so a field corrected since the last attempt loses its
    // yellow background even if another one is still wrong.
    for (const auto& [feld, w] : felder)
        w->setStyleSheet(p.felder.contains(feld) ? QStringLiteral("background-color: #FFFF00;") : QString());
    if (!p.ok()) return MessageService::warning(p.meldung());
    const core::WriteResult w = Schreib_KostenSatz(dm_, k_, e);
    if (!w.ok()) {
        // the entry stays on its panel, typed, to be corrected or saved again
        if (w.isRefused()) MessageService::warning(w.message);
        else MessageService::error(QStringLiteral("Fehler <Wr_051_1>:\r\n\r\nFehler beim Schreiben Kostensatz!"));
        return;
    }
    k_modified = false;
    // Locks the entry before the panel is hidden. When the cost tab is opened the next time, it
    // starts with "Neu", and ende() finds no open entry to ask about.
    kostenModus(QLatin1Char('B'));
    MessageService::information(kKostenGespeichert);
    PKosten->hide();
}

// Returns true when the entry may be given up: none is open, nothing was typed, or the user
// agreed. It changes nothing itself, so resetting or hiding the panel is up to the caller.
bool TFrm_SPP_Befund_Erl::kostenVerwerfen() { return !kostenNeu_ || !k_modified || MessageService::confirmDestructive(kKostenVerwerfen); }

// ---- registration -------------------------------------------------------------------------------

void TFrm_SPP_Befund_Erl::registerWindow() {
    // The dialog lives on the stack of this function and exec() blocks until it closes. The three
    // results are copied into the WindowResult before the dialog is destroyed.
    core::WindowRegistry::add(kErledigungWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) -> core::WindowResult {
        TFrm_SPP_Befund_Erl f(dm, erlKontext(args, dm.GlZugriff), parent);
        const int code = f.exec();
        return core::WindowResult{code,
                                  {{QStringLiteral("b_erledigt"), f.b_erledigt},
                                   {QStringLiteral("b_aend"), f.b_aend},
                                   {QStringLiteral("erl_fehlerklasse"), f.erl_fehlerklasse}}};
    });
}

} // namespace findings
