/*
 * Shows and edits the billing conditions of one contact on a tab page, and holds the dialog for
 * the turnover selection. lesen loads the row into a_, zeige puts it into the fields and setModus
 * locks or opens them; speichern collects the fields into a copy, stores it and loads the row
 * again. bindung_ knows which fields still show what they showed at read, so those columns go back
 * unchanged. laden_ keeps the change handlers from reacting while zeige fills the fields. The page
 * opens the turnover dialog by name through WindowRegistry, so registerWindow has to have run
 * before.
 */
#include "contacts/Vako_Kunden_Rechnung_form.h"

#include "core/Eingabe.h"
#include "core/FeldWert.h"

#include "core/FormBits_form.h"
#include "contacts/Vako_Kunden.h"
#include "contacts/Vako_Kunden_Tabs_form.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/WindowRegistry.h"
#include "core/WriteResult.h"
#include "platform/MessageService.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace contacts {

using namespace core;   // the shared form pieces

using core::WindowCall;
using core::WindowRegistry;
using platform::Decimal;
using platform::MessageService;

namespace {
const QString kLoeschFrage = QStringLiteral("Frage:\r\n\r\nSoll der Rechnungs-Grunddatensatz gelöscht werden?");
// These texts have to match the results of fahrtkostenText to the last blank, because zeige looks
// the entry up by its whole text. An entry not found would be shown as the first one, "K".
const QStringList kFahrtkosten = {QStringLiteral("K  nach gefahrenen Km"), QStringLiteral("P  Anfahrtspauschale"),
                                  QStringLiteral("   keine Fahrtkosten")};
constexpr core::GridFormat kDatum = core::GridFormat::Date;   // as the list always showed them
// The keys are the column names selected by kundenAnmeldungenAbfrage; renaming or removing a
// column there has to be followed here.
const QList<Spalte> kAnmeldeSpalten = {{"EIN", "Ein", 16, kDatum}, {"AUS", "Aus", 16, kDatum},       {"Benutzer", "Benutzer", 20},
                                       {"PersonalNr", "PersNr", 8}, {"PrgFkt", "Funktion", 20}, {"PrgVer", "Version", 8},
                                       {"APzCode", "Arbeitsplatz", 12}, {"WEBInfo", "Web", 30}};

// Zero is shown as an empty field. The way back is handled on saving, where an empty amount that
// was 0 at read keeps its stored value.
QString betragText(const Decimal& d) { return d.isZero() ? QString() : d.toGerman(2); }
QString betragText(const std::optional<Decimal>& d) { return d ? betragText(*d) : QString(); }
QString zahlText(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }
} // namespace

// Builds the widgets, connects them last and ends in the reading mode. The page holds no contact
// until lesen is called, so lfdNr001_ decides there which buttons become usable.
TRechnungSeite::TRechnungSeite(core::TDataModule01& dm, QWidget* parent) : QWidget(parent), dm_(dm), vako001_(istVako001(dm)) {
    setObjectName(QStringLiteral("TRechnungSeite"));
    auto* v = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    BtnNeu = knopf(QStringLiteral("BtnReNeu"), QStringLiteral("Anlegen"), QStringLiteral("Abrechnungs-Grunddaten erfassen"));
    BtnLoeschen = knopf(QStringLiteral("BtnReLoeschen"), QStringLiteral("Löschen"), QStringLiteral("LÖSCHEN des aktuellen Rechnungs-Grunddatensatzes"));
    BtnAendern = knopf(QStringLiteral("BtnReAendern"), QStringLiteral("Ändern"), QStringLiteral("Aktuelle Abrechnungsdaten BEARBEITEN"));
    BtnSpeichern = knopf(QStringLiteral("BtnReSpeichern"), QStringLiteral("Speichern"), QStringLiteral("Speichern der Eingaben"));
    BtnAbbruch = knopf(QStringLiteral("BtnReAbbruch"), QStringLiteral("Abbruch"), QStringLiteral("Bearbeitung Rechnungsdaten ABBRECHEN"));
    BtnArtikel = knopf(QStringLiteral("BtnArtikel"), QStringLiteral("Artikel"), QStringLiteral("dem Kunden zugeordnete Artikel verwalten"));
    BtnUmsatz = knopf(QStringLiteral("BtnUmsatz"), QStringLiteral("Umsatz"), QStringLiteral("Umsatz-Auskunft"));
    BtnUmsatz->setVisible(vako001_);
    for (QPushButton* b : {BtnNeu, BtnLoeschen, BtnAendern, BtnSpeichern, BtnAbbruch}) nav->addWidget(b);
    nav->addStretch();
    nav->addWidget(BtnArtikel);
    nav->addWidget(BtnUmsatz);
    v->addLayout(nav);

    auto* g = new QGridLayout;
    // Each field that can be saved is registered in bindung_ under its column name. That name has
    // to be the column's, while the object name may differ, as with ReGueltBis and GueltBis below.
    EdGueltVon = bindung_.zeile(new core::DatumFeld(QStringLiteral("GueltVon")), QStringLiteral("GueltVon"));
    EdGueltBis = bindung_.zeile(new core::DatumFeld(QStringLiteral("ReGueltBis")), QStringLiteral("GueltBis"));
    addFeld(g, 0, 0, QStringLiteral("Gültig ab"), EdGueltVon);
    addFeld(g, 0, 2, QStringLiteral("bis"), EdGueltBis);

    // Builds one row of code field, "..." button, label and hidden list. The widgets come in as
    // references to the member pointers, because the lambda creates them and the connections
    // further down need them.
    auto pick = [&](QLineEdit*& ed, QPushButton*& btn, QLabel*& lbl, QListWidget*& li, const char* name, const QStringList& items) {
        ed = bindung_.zeile(edit(QLatin1String(name), 1), QLatin1String(name));
        ed->setMaximumWidth(40);
        btn = knopf(QLatin1String(name) + QStringLiteral("Btn"), QStringLiteral("..."));
        btn->setMaximumWidth(30);
        lbl = new QLabel;
        lbl->setObjectName(QStringLiteral("lbl") + QLatin1String(name));
        li = new QListWidget;
        li->setObjectName(QStringLiteral("Li") + QLatin1String(name));
        li->addItems(items);
        li->setMaximumHeight(120);
        li->hide();
        auto* h = new QHBoxLayout;
        h->addWidget(ed);
        h->addWidget(btn);
        h->addWidget(lbl, 1);
        h->addWidget(li, 1);
        return h;
    };
    g->addWidget(new QLabel(QStringLiteral("Abr.Rythmus")), 1, 0);
    g->addLayout(pick(EdRythmus, BtnRythmus, lblRythmus, LiRythmus, "AbrRythmus", kRhythmusListe), 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Abr-Art")), 2, 0);
    g->addLayout(pick(EdArt, BtnArt, lblArt, LiArt, "AbrArt", kAbrArtListe), 2, 1, 1, 3);

    CBFahrtkosten = bindung_.auswahl(new QComboBox, QStringLiteral("AbrFahrtKosten"));
    CBFahrtkosten->setObjectName(QStringLiteral("AbrFahrtKosten"));
    CBFahrtkosten->addItems(kFahrtkosten);
    addFeld(g, 3, 0, QStringLiteral("Fahrtkosten"), CBFahrtkosten, 3);
    EdKmKosten = bindung_.zeile(edit(QStringLiteral("AbrKmKosten")), QStringLiteral("AbrKmKosten"));
    EdPauschale = bindung_.zeile(edit(QStringLiteral("AbrAnfPauschale")), QStringLiteral("AbrAnfPauschale"));
    EdAnfKm = bindung_.zeile(edit(QStringLiteral("AbrAnfKm"), 9), QStringLiteral("AbrAnfKm"));
    EdAnfZone = bindung_.zeile(edit(QStringLiteral("AbrAnfZone"), 9), QStringLiteral("AbrAnfZone"));
    addFeld(g, 4, 0, QStringLiteral("Km-Kosten [€]"), EdKmKosten);
    addFeld(g, 4, 2, QStringLiteral("Pauschale [€]"), EdPauschale);
    addFeld(g, 5, 0, QStringLiteral("Entfernung [Km]"), EdAnfKm);
    addFeld(g, 5, 2, QStringLiteral("Enf.Zone"), EdAnfZone);
    EdStdSatz = bindung_.zeile(edit(QStringLiteral("StdSatz1")), QStringLiteral("StdSatz1"));
    addFeld(g, 6, 0, QStringLiteral("Stundensatz [€]"), EdStdSatz);
    // These two are not registered in bindung_ and stay read-only in each mode: the save record
    // contains neither column, so input here would be lost.
    EdBruttoStd = edit(QStringLiteral("BruttoStd"));
    EdVorOrt = edit(QStringLiteral("VorOrtFaktor"));
    EdBruttoStd->setReadOnly(true);
    EdVorOrt->setReadOnly(true);
    addFeld(g, 7, 0, QStringLiteral("Einsatzzeit/Jahr Brutto"), EdBruttoStd);
    addFeld(g, 7, 2, QStringLiteral("Vor-Ort-Faktor [%]"), EdVorOrt);
    CBZKond = bindung_.auswahl(new QComboBox, QStringLiteral("ZKond"));
    CBZKond->setObjectName(QStringLiteral("ZKond"));
    CBZKond->addItems(kZKondListe);
    addFeld(g, 8, 0, QStringLiteral("Zahlungskond."), CBZKond, 3);
    EdABE = bindung_.zeile(new core::DatumFeld(QStringLiteral("ABEErteilt")), QStringLiteral("ABEErteilt"));
    EdMandRef = bindung_.zeile(edit(QStringLiteral("MandReferenz")), QStringLiteral("MandReferenz"));
    addFeld(g, 9, 0, QStringLiteral("ABB Erl. erteilt"), EdABE);
    addFeld(g, 9, 2, QStringLiteral("Mandats-Referenz"), EdMandRef);
    EdIBAN = bindung_.zeile(edit(QStringLiteral("IBAN")), QStringLiteral("IBAN"));
    EdBIC = bindung_.zeile(edit(QStringLiteral("BIC")), QStringLiteral("BIC"));
    addFeld(g, 10, 0, QStringLiteral("Kunden-IBAN"), EdIBAN);
    addFeld(g, 10, 2, QStringLiteral("Kunden-BIC"), EdBIC);
    EdDBName = bindung_.zeile(edit(QStringLiteral("DBName")), QStringLiteral("DBName"));
    EdDBName->setToolTip(QStringLiteral("Doppelklick: Anmeldungen der Kunden-Datenbank"));
    lblDBName = new QLabel(QStringLiteral("Datenbank"));
    g->addWidget(lblDBName, 11, 0);
    g->addWidget(EdDBName, 11, 1);
    // Hiding the field does not take it out of the record. DBName is still filled, bound and saved
    // with the others.
    lblDBName->setVisible(vako001_);
    EdDBName->setVisible(vako001_);
    // QLineEdit has no signal for a double-click, so the page watches the field's events itself.
    EdDBName->installEventFilter(this);
    // dates and numbers need no full-width field
    for (QLineEdit* e : {EdGueltVon, EdGueltBis, EdABE}) e->setMaximumWidth(110);
    for (QLineEdit* e : {EdKmKosten, EdPauschale, EdAnfKm, EdAnfZone, EdStdSatz, EdBruttoStd, EdVorOrt}) {
        e->setMaximumWidth(140);
        e->setAlignment(Qt::AlignRight);
    }
    EdIBAN->setMinimumWidth(280);
    EdMandRef->setMinimumWidth(240);
    EdDBName->setMinimumWidth(240);
    // With an alignment set, a field keeps its own width at the left and does not fill the
    // stretched column. Rows that are nested layouts return no widget here and are skipped.
    for (int i = 0; i < g->count(); ++i)
        if (auto* w = qobject_cast<QLineEdit*>(g->itemAt(i)->widget())) g->setAlignment(w, Qt::AlignLeft);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    v->addLayout(g);

    PAnmeldungen = new QFrame;
    PAnmeldungen->setObjectName(QStringLiteral("PAnmeldungen"));
    PAnmeldungen->setFrameShape(QFrame::StyledPanel);
    auto* pa = new QVBoxLayout(PAnmeldungen);
    auto* kopf = new QHBoxLayout;
    auto* neuLesen = knopf(QStringLiteral("BtnAnmAktualisieren"), QStringLiteral("Aktualisieren"));
    auto* zu = knopf(QStringLiteral("BtnAnmSchliessen"), QStringLiteral("X"));
    kopf->addWidget(new QLabel(QStringLiteral("Anmeldungen der Kunden-Datenbank")));
    kopf->addStretch();
    kopf->addWidget(neuLesen);
    kopf->addWidget(zu);
    pa->addLayout(kopf);
    GridAnmeldungen = neuesGrid(QStringLiteral("GridAnmeldungen"), kAnmeldeSpalten, {}, dm_);
    pa->addWidget(GridAnmeldungen);
    PAnmeldungen->hide();
    v->addWidget(PAnmeldungen, 1);
    v->addStretch();

    connect(BtnNeu, &QPushButton::clicked, this, [this] { neu(); });
    connect(BtnAendern, &QPushButton::clicked, this, [this] { aendern(); });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { speichern(); });
    connect(BtnAbbruch, &QPushButton::clicked, this, [this] { abbrechen(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    connect(BtnArtikel, &QPushButton::clicked, this, [this] { artikel(); });
    connect(BtnUmsatz, &QPushButton::clicked, this, [this] { umsatz(); });
    // Connected only after the combo has been filled: adding the first item to an empty combo
    // changes its index and would already call the handler.
    connect(CBZKond, &QComboBox::currentIndexChanged, this, [this] { zKondGeaendert(); });
    connect(EdRythmus, &QLineEdit::textChanged, this, [this] { rhythmusGeaendert(); });
    connect(EdArt, &QLineEdit::textChanged, this, [this] { artGeaendert(); });
    connect(BtnRythmus, &QPushButton::clicked, this, [this] { liste(LiRythmus); });
    connect(BtnArt, &QPushButton::clicked, this, [this] { liste(LiArt); });
    // Setting the text triggers textChanged, so the label beside the field follows without further
    // code. Only the code is copied: "3   Quartal" puts "3" into the field.
    connect(LiRythmus, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        EdRythmus->setText(i->text().left(1));
        LiRythmus->hide();
    });
    connect(LiArt, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* i) {
        EdArt->setText(i->text().left(1));
        LiArt->hide();
    });
    connect(neuLesen, &QPushButton::clicked, this, [this] { anmeldungen(); });
    connect(zu, &QPushButton::clicked, this, [this] {
        PAnmeldungen->hide();
    });
    // Comes last, because setModus touches widgets from all the sections above.
    setModus(Modus::Info);
}

// The event is passed on after the list has been opened, so the double-click keeps its usual
// effect in the field.
bool TRechnungSeite::eventFilter(QObject* watched, QEvent* event) {
    if (watched == EdDBName && event->type() == QEvent::MouseButtonDblClick) anmeldungen();
    return QWidget::eventFilter(watched, event);
}

// Loads a contact and puts the page back into the reading mode. After a database error the page
// shows empty conditions, just as for a contact without a row; a new row entered then is still
// checked against the table when it is saved.
void TRechnungSeite::lesen(int lfdNr001, const QString& nameLabel) {
    lfdNr001_ = lfdNr001;
    nameLabel_ = nameLabel;
    std::optional<Abrechnung> a;
    try {
        a = leseAbrechnung(dm_, lfdNr001);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
    }
    vorhanden_ = a.has_value();
    a_ = a.value_or(Abrechnung{});
    // An Abrechnung made for a contact without a row has contact number 0. The number is needed
    // for the link to the contact and for the mandate reference.
    a_.lfdNr001 = lfdNr001;
    zeige(a_);
    setModus(Modus::Info);
}

// Fills the fields from the given row. The order matters at both ends: laden_ is set before the
// first field changes, and bindung_ takes note of the contents after the last one.
void TRechnungSeite::zeige(const Abrechnung& a) {
    laden_ = true;
    EdGueltVon->setText(datumText(a.GueltVon));
    EdGueltBis->setText(datumText(a.GueltBis));
    EdRythmus->setText(zahlText(a.AbrRythmus));
    EdArt->setText(zahlText(a.AbrArt));
    lblRythmus->setText(rhythmusLabel(EdRythmus->text()).value_or(QString()));
    lblArt->setText(abrArtLabel(EdArt->text()).value_or(QString()));
    // indexOf gives -1 for a text that is not in the list; the lower limit of 0 keeps the combo
    // from ending up without a selection.
    CBFahrtkosten->setCurrentIndex(std::max(0, int(kFahrtkosten.indexOf(fahrtkostenText(a.AbrFahrtKosten)))));
    EdKmKosten->setText(betragText(a.AbrKmKosten));
    EdPauschale->setText(betragText(a.AbrAnfPauschale));
    EdAnfKm->setText(zahlText(a.AbrAnfKm));
    EdAnfZone->setText(zahlText(a.AbrAnfZone));
    EdStdSatz->setText(betragText(a.StdSatz1));
    EdBruttoStd->setText(betragText(a.BruttoStd));
    EdVorOrt->setText(betragText(a.VorOrtFaktor));
    // terms the list does not hold (none, or a key of another program) are shown as stored
    while (CBZKond->count() > kZKondListe.size()) CBZKond->removeItem(CBZKond->count() - 1);
    const QVariant zKond = a.gelesen.werte.value(QStringLiteral("ZKond"));
    // A stored 3 looks at entry 2, which starts with "3:", and counts as known. A stored 7 finds
    // no entry, so "7" is appended and selected. NULL also finds none and is shown as a blank
    // entry. A row not stored yet skips this and gets its default key.
    if (a.lfdNr > 0 && !kZKondListe.value(zKond.toInt() - 1).startsWith(zKond.toString().trimmed() + QLatin1Char(':'))) {
        CBZKond->addItem(zKond.toString());
        CBZKond->setCurrentIndex(CBZKond->count() - 1);
    } else {
        CBZKond->setCurrentIndex(zKondSchluessel(QString::number(a.ZKond)) - 1);
    }
    EdABE->setText(datumText(a.ABEErteilt));
    EdMandRef->setText(a.MandReferenz);
    EdIBAN->setText(a.IBAN);
    EdBIC->setText(a.BIC);
    EdDBName->setText(a.DBName);
    // Has to follow the last setText: what the fields show at this moment is what wieBeimLesen
    // compares with later. A field filled after this call would count as changed by the user.
    bindung_.gelesen(a.gelesen);
    laden_ = false;
}

// Switches fields and buttons to the given mode; if state_ does not accept the change, nothing is
// touched. Which buttons are usable also depends on lfdNr001_ and vorhanden_, so both have to be
// up to date before the call.
void TRechnungSeite::setModus(Modus m) {
    if (!state_.wechsle(m)) return;
    const bool edit = m != Modus::Info;
    for (QLineEdit* e : {EdGueltVon, EdGueltBis, EdRythmus, EdArt, EdKmKosten, EdPauschale, EdAnfKm, EdAnfZone, EdStdSatz,
                         EdMandRef, EdIBAN, EdBIC, EdDBName})
        core::nurLesen(e, !edit);
    // The date of the direct-debit authorisation can be edited only with key 4. Entries are
    // numbered from 0, so index 3 plus 1 gives that key. The combo has to show the row already,
    // which is why zeige runs before setModus.
    core::nurLesen(EdABE, !edit || CBZKond->currentIndex() + 1 != kZKondAbbuchung);
    for (QWidget* w : std::initializer_list<QWidget*>{CBFahrtkosten, CBZKond, BtnRythmus, BtnArt}) w->setEnabled(edit);
    const bool kontakt = lfdNr001_ > 0;
    BtnNeu->setEnabled(!edit && kontakt && !vorhanden_);   // one row per contact
    BtnAendern->setEnabled(!edit && vorhanden_);
    BtnLoeschen->setEnabled(!edit && vorhanden_);
    BtnSpeichern->setEnabled(edit);
    BtnAbbruch->setEnabled(edit);
    BtnArtikel->setEnabled(kontakt);
    BtnUmsatz->setEnabled(kontakt);
}

// Starts from an empty row with lfdNr 0, which makes speichereAbrechnung insert. Nothing reaches
// the database until it is saved.
void TRechnungSeite::neu() {
    a_ = Abrechnung{};
    a_.lfdNr001 = lfdNr001_;
    zeige(a_);
    setModus(Modus::Neu);
    EdGueltVon->setFocus();
}

void TRechnungSeite::aendern() {
    if (vorhanden_) setModus(Modus::Aendern);
}

namespace {
// Collects the faults of all fields in one pass, so the user gets a single message listing them
// together. The reading functions below add to it and go on, and ausFeldern decides at the end by
// whether text is empty.
struct Lesefehler {
    const core::FeldBindung& bindung;
    QStringList wieGelesen;   // the columns whose fields show what they showed at read
    QString text;
    QLineEdit* fokus = nullptr;   // the first field at fault
    // Translates the column names back into widgets through the binding, so the reading functions
    // can ask with the field they have at hand.
    bool gelassen(const QLineEdit* e) const {
        for (const QString& spalte : wieGelesen)
            if (bindung.feld(spalte) == e) return true;
        return false;
    }
    void add(const QString& feld, const QString& was) { text += QStringLiteral("Das Feld \"") + feld + QStringLiteral("\" ") + was + QStringLiteral("\r\n"); }
    void fehler(QLineEdit* e, const QString& meldung) {
        text += meldung + QStringLiteral("\r\n");
        if (!fokus) fokus = e;
    }
};
// A field left as it showed at read is not judged: it goes back as read.
QDate datum(const QLineEdit* e, const QString& feld, Lesefehler& f) {
    if (f.gelassen(e)) return {};
    const QString t = e->text().trimmed();
    const QDate d = datumAus(t);
    // An empty field is no fault: it gives an invalid date, which is stored as NULL. Only text
    // that is not a date is reported.
    if (!t.isEmpty() && !d.isValid()) f.add(feld, QStringLiteral("enthält kein gültiges Datum."));
    return d;
}
// An amount as typed, never rounded: more places than the column keeps are refused naming the field.
std::optional<Decimal> betrag(QLineEdit* e, const QString& feld, Lesefehler& f) {
    if (f.gelassen(e)) return std::nullopt;
    const core::BetragEingabe b = core::betragEingabe(feld, core::tausenderOhnePunkt(e->text()), 2);
    // Returns for a good amount and also for an empty field, which has neither an amount nor a
    // fault.
    if (b.betrag || b.fehler.isEmpty()) return b.betrag;
    // Two kinds of bad input are told apart here: "abc" is no number at all and gets the general
    // message, while "12,345" is a number with three decimal places and gets the more precise one
    // from betragEingabe.
    if (!Decimal::parseGerman(e->text().trimmed())) f.add(feld, QStringLiteral("enthält keinen gültigen Betrag."));
    else f.fehler(e, b.fehler);   // more places than the column keeps
    return b.betrag;
}
// Reads a whole number from 0 upwards; max sets the upper limit, and -1 means there is none. With
// max 5 the input "6" is reported, while an empty field gives nullopt and is stored as NULL.
std::optional<int> zahl(const QLineEdit* e, const QString& feld, Lesefehler& f, int max = -1) {
    const QString t = e->text().trimmed();
    if (t.isEmpty() || f.gelassen(e)) return std::nullopt;
    bool ok = false;
    const int n = t.toInt(&ok);
    if (!ok || n < 0 || (max >= 0 && n > max)) {
        f.add(feld, QStringLiteral("enthält keinen gültigen Wert."));
        return std::nullopt;
    }
    return n;
}
} // namespace

bool TRechnungSeite::ausFeldern(Abrechnung& a) {
    // Determined first, because each reading function below asks whether its field was left alone.
    // The same list travels on in `a`, so that speichereAbrechnung can put the read values back
    // for the fields skipped here.
    a.wieGelesen = bindung_.wieBeimLesen();
    Lesefehler f{bindung_, a.wieGelesen};
    a.GueltVon = datum(EdGueltVon, QStringLiteral("Gültig ab"), f);
    a.GueltBis = datum(EdGueltBis, QStringLiteral("bis"), f);
    // The limits 5 and 2 are the last codes of the rhythm and kind lists; they have to grow with
    // the lists.
    a.AbrRythmus = zahl(EdRythmus, QStringLiteral("Abr.Rythmus"), f, 5);
    a.AbrArt = zahl(EdArt, QStringLiteral("Abr-Art"), f, 2);
    a.AbrFahrtKosten = CBFahrtkosten->currentText();
    a.AbrKmKosten = betrag(EdKmKosten, QStringLiteral("Km-Kosten"), f);
    a.AbrAnfPauschale = betrag(EdPauschale, QStringLiteral("Pauschale"), f);
    a.AbrAnfKm = zahl(EdAnfKm, QStringLiteral("Entfernung"), f);
    a.AbrAnfZone = zahl(EdAnfZone, QStringLiteral("Enf.Zone"), f);
    a.StdSatz1 = betrag(EdStdSatz, QStringLiteral("Stundensatz"), f);
    // An extra entry such as "7" gives key 2 here. If the combo was not touched, its column is
    // among wieGelesen and the stored 7 is kept.
    a.ZKond = zKondSchluessel(CBZKond->currentText());
    a.ABEErteilt = datum(EdABE, QStringLiteral("ABB Erl. erteilt"), f);
    a.MandReferenz = EdMandRef->text();
    a.IBAN = EdIBAN->text();
    a.BIC = EdBIC->text();
    a.DBName = EdDBName->text();
    if (f.text.isEmpty()) return true;
    MessageService::error(kEingabeFehler + f.text);
    if (f.fokus) f.fokus->setFocus();
    return false;
}

// Gives true when nothing is being edited, so callers can use it as the question whether they may
// go on. False means the input or the write was refused and the page stays in editing.
bool TRechnungSeite::speichern() {
    if (!state_.bearbeitet()) return true;
    // Works on a copy: after a failed save a_ is still the row as read, and abbrechen can go back
    // to it.
    Abrechnung a = a_;
    a.lfdNr001 = lfdNr001_;
    if (!ausFeldern(a)) return false;
    const core::WriteResult r = speichereAbrechnung(dm_, a);
    if (!r.ok()) {
        MessageService::error(r.message);
        return false;
    }
    // Reading again brings in the number and reference made while saving, and gives the next edit
    // a fresh row to compare with. It also ends the editing mode.
    lesen(lfdNr001_, nameLabel_);
    return true;
}

// Leaving the page saves pending input without asking. False tells the caller to stay here.
bool TRechnungSeite::verlassen() {
    if (!speichern()) return false;   // the user corrects the row first
    PAnmeldungen->hide();
    return true;
}

// The pick lists are closed in any mode. The fields are then filled again from a_, without another
// read from the database.
void TRechnungSeite::abbrechen() {
    LiRythmus->hide();
    LiArt->hide();
    if (!state_.bearbeitet()) return;
    zeige(a_);
    setModus(Modus::Info);
}

void TRechnungSeite::loeschen() {
    if (!vorhanden_ || !MessageService::confirmDestructive(kLoeschFrage)) return;
    // Whether the delete worked or was refused, the page is read again afterwards, so it shows
    // what the table really holds.
    const core::WriteResult r = loescheAbrechnung(dm_, a_.lfdNr);
    if (!r.ok()) MessageService::error(r.message);
    lesen(lfdNr001_, nameLabel_);
}

// Follows a new choice of payment terms: it opens or locks the date field and lets zKondGewaehlt
// fill in a missing reference. While zeige is filling the fields it does nothing, since otherwise
// merely showing a row could create a reference.
void TRechnungSeite::zKondGeaendert() {
    if (laden_) return;
    const int key = zKondSchluessel(CBZKond->currentText());
    core::nurLesen(EdABE, !state_.bearbeitet() || key != kZKondAbbuchung);
    if (!state_.bearbeitet()) return;
    // Only the reference is taken from this copy, and a_ remains the row as read. The text now in
    // the field goes in first, so a reference typed by hand but not yet saved is kept as well.
    Abrechnung a = a_;
    a.lfdNr001 = lfdNr001_;
    a.MandReferenz = EdMandRef->text();
    zKondGewaehlt(dm_, a, key);
    EdMandRef->setText(a.MandReferenz);
}

// A code without a label, such as "7" or a letter, opens the pick list; an emptied field only
// clears the label. While a row is loading the list stays closed, even if the stored code is
// unknown.
void TRechnungSeite::rhythmusGeaendert() {
    const auto l = rhythmusLabel(EdRythmus->text());
    lblRythmus->setText(l.value_or(QString()));
    if (!l && !laden_) liste(LiRythmus);
}

void TRechnungSeite::artGeaendert() {
    const auto l = abrArtLabel(EdArt->text());
    lblArt->setText(l.value_or(QString()));
    if (!l && !laden_) liste(LiArt);
}

void TRechnungSeite::liste(QListWidget* l) {
    l->setVisible(!l->isVisible());
}

void TRechnungSeite::artikel() {
    if (lfdNr001_ <= 0 || !core::Funktions_Zugriff(dm_, QStringLiteral("Artikel-Verwaltung"))) return;
    // Names and values are parallel lists, so their order has to stay in step: lfdNr001_ is the
    // fourth value and belongs to u_lfdnr001KD.
    WindowRegistry::open(this, dm_,
                         WindowCall{QStringLiteral("TFrm_ArtikelVw"), QStringLiteral("Artikel-Verwaltung"),
                                    {"u_ueb", "u_artnr", "u_artgruppe", "u_lfdnr001KD", "u_lfdnr001HL"},
                                    {false, QStringLiteral("A"), QString(), lfdNr001_, 0}});
}

void TRechnungSeite::umsatz() {
    if (lfdNr001_ <= 0 || !core::Funktions_Zugriff(dm_, QStringLiteral("Zahlungseingang"))) return;
    dm_.Gl_ObjLfdNr = 0;
    dm_.Gl_ParentLfdNr = 0;
    // The values are read by position in registerWindow, the contact number first and the name
    // second; the names beside them do not change that order.
    WindowRegistry::open(this, dm_,
                         WindowCall{QStringLiteral("TFrm_KundUmsatz"), QStringLiteral("Umsatz-Auskunft"),
                                    {"u_lfdnr_vako001", "u_kname"}, {lfdNr001_, nameLabel_}});
}

// Takes the name now in the field, even if it has not been saved yet. The double-click and the
// refresh button both come here, so refreshing builds the query again with a current date limit.
void TRechnungSeite::anmeldungen() {
    const QString name = EdDBName->text().trimmed();
    if (!vako001_ || name.isEmpty()) return;
    std::optional<core::GridQuery> q;
    try {
        q = kundenAnmeldungenAbfrage(dm_, name);
    } catch (const db::DbError&) {
    }
    // An exception above leaves q empty. A failed lookup, an unknown database and a grid that
    // cannot be filled thus end in the same message, and a list still open from before is hidden.
    if (!q || !fuelleGrid(GridAnmeldungen, *q)) {
        MessageService::error(keineAnmeldeTabelle(name));
        PAnmeldungen->hide();
        return;
    }
    PAnmeldungen->show();
}

// ---- turnover selection --------------------------------------------------------------------------

TFrm_KundUmsatz::TFrm_KundUmsatz(int u_lfdnr_vako001, const QString& u_kname, QWidget* AOwner) : QDialog(AOwner) {
    Q_UNUSED(u_lfdnr_vako001);
    setObjectName(QStringLiteral("TFrm_KundUmsatz"));
    setWindowTitle(QStringLiteral("Umsatz-Auskunft"));
    auto* v = new QVBoxLayout(this);
    auto* name = new QLabel(u_kname);
    name->setObjectName(QStringLiteral("lblKName"));
    QFont f = name->font();
    f.setBold(true);
    name->setFont(f);
    v->addWidget(name);

    auto* h = new QHBoxLayout;
    // Builds a titled box of radio buttons in their own group, so the choice in one box does not
    // affect the other. The first entry is preselected, which requires a list with at least one
    // item.
    auto gruppe = [this](const QString& titel, const QStringList& items, const char* objName) {
        auto* box = new QGroupBox(titel);
        box->setObjectName(QLatin1String(objName));
        auto* bv = new QVBoxLayout(box);
        auto* bg = new QButtonGroup(this);
        for (const QString& i : items) {
            auto* r = new QRadioButton(i);
            bg->addButton(r);
            bv->addWidget(r);
        }
        bg->buttons().first()->setChecked(true);
        return box;
    };
    h->addWidget(gruppe(QStringLiteral("Zeitraum"), kUmsatzZeitraum, "RGZeitraum"));
    auto* datum = new QGroupBox(QStringLiteral("Datumsbereich "));
    datum->setObjectName(QStringLiteral("PDatumsbereich"));
    auto* dg = new QGridLayout(datum);
    dg->addWidget(new QLabel(QStringLiteral("von")), 0, 0);
    dg->addWidget(edit(QStringLiteral("EdVon"), 10), 0, 1);
    dg->addWidget(new QLabel(QStringLiteral("bis")), 1, 0);
    dg->addWidget(edit(QStringLiteral("EdBis"), 10), 1, 1);
    datum->hide();
    h->addWidget(datum);
    h->addWidget(gruppe(QStringLiteral("Auswertung über"), kUmsatzAuswertung, "RGAuswertung"));
    v->addLayout(h);

    v->addWidget(new QLabel(QStringLiteral("eingetragene Leistungen")));
    auto* grid = new QTableWidget(0, 4);
    grid->setObjectName(QStringLiteral("GridUmsatz"));
    v->addWidget(grid, 1);
    auto* zu = knopf(QStringLiteral("BtnVerlassen"), QStringLiteral("Auskunft verlassen"));
    connect(zu, &QPushButton::clicked, this, &QDialog::accept);
    auto* unten = new QHBoxLayout;
    unten->addStretch();
    unten->addWidget(zu);
    v->addLayout(unten);
    resize(720, 480);
}

// Makes the dialog available under the name that umsatz uses. It lives on the stack and exec
// blocks until it is closed, so its result can be returned directly. Missing arguments turn into 0
// and an empty name through QVariantList::value.
void TFrm_KundUmsatz::registerWindow() {
    WindowRegistry::add(QStringLiteral("TFrm_KundUmsatz"), [](QWidget* parent, core::TDataModule01&, const QVariantList& args) {
        TFrm_KundUmsatz f(args.value(0).toInt(), args.value(1).toString(), parent);
        return f.exec();
    });
}

} // namespace contacts
