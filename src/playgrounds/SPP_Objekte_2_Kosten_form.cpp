/*
 * Runs an object's cost page: a filtered list with sums on top, and a box below in which one
 * record is added, changed or deleted. zeige() takes the object and reads the list; from then on
 * the mode in state_ decides what the box holds and which commands work, and setzeModus() brings
 * the widgets into line with it. Input travels from the box through eingabe() to the write
 * functions, and their result comes back through zeigeErgebnis(). Two flags are shared: laden_
 * keeps program-made changes from counting as typing or rereading the list, and pruefe_ keeps a
 * field check from starting inside itself.
 */
#include "playgrounds/SPP_Objekte_2_Kosten_form.h"

#include "core/AnzeigeText.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FeldWert.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_ZFkt01.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Ident.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace playgrounds {

using core::Modus;
using platform::MessageService;

namespace {
// The voucher-date picker's blank: no date chosen.
const QString kGelb = QStringLiteral("background: yellow;");

// Selects text in the box. If the list lacks it, findText gives -1 and the selection is cleared:
// an editable box still shows the text, so a stored kind outside the list stays visible, while a
// fixed box ends up empty.
void waehleText(QComboBox* box, const QString& text) {
    const int i = box->findText(text);
    box->setCurrentIndex(i);
    if (box->isEditable()) box->setEditText(text);
}
} // namespace

// buildUi() has to run before setzeModus(), which touches the widgets of the record box, the grid
// and its model.
KostenSeite::KostenSeite(core::TDataModule01& dm, const core::Bearbeitungsrechte& rechte, QWidget* parent)
    : ZeilenSeite(rechte, parent), dm_(dm) {
    setObjectName(QStringLiteral("TSKosten"));
    buildUi();
    setzeModus(false);
}

KostenSeite::~KostenSeite() = default;

void KostenSeite::buildUi() {
    auto* main = new QVBoxLayout(this);
    main->addWidget(baueFilter());

    wwDBG015 = new QTableView;
    wwDBG015->setObjectName(QStringLiteral("wwDBG015"));
    modell_ = new core::GridModel(dm_.db(), this);
    using core::GridFormat;
    // LfdNr is not among the columns, yet the page reads it from the current row for changing,
    // deleting and finding a record again, so the query has to deliver it all the same.
    modell_->setColumns({{QStringLiteral("BelegDat"), QStringLiteral("Datum"), 10, GridFormat::Date},
                         {QStringLiteral("BelegNr"), QStringLiteral("Beleg-Nr"), 15},
                         {QStringLiteral("Betrag"), QStringLiteral("Betrag"), 10, GridFormat::Amount},
                         {QStringLiteral("HHJahr"), QStringLiteral("HHJahr"), 4, GridFormat::Integer},
                         {QStringLiteral("Vermoegen"), QStringLiteral("VR"), 1, GridFormat::Integer},
                         {QStringLiteral("KostenArt"), QStringLiteral("Art"), 25},
                         {QStringLiteral("Vorgang"), QStringLiteral("Vorgang"), 40},
                         {QStringLiteral("TreeTitle"), QStringLiteral("Objekt"), 30},
                         {QStringLiteral("ErstDat"), QStringLiteral("erstellt"), 8, GridFormat::Date},
                         {QStringLiteral("AendDat"), QStringLiteral("geändert"), 8, GridFormat::Date},
                         {QStringLiteral("LfdNr_VAKO010"), QStringLiteral("OId"), 8, GridFormat::Integer}});
    modell_->setStyleHook([](const db::Row& r, int, int) {
        core::GridStyle s;
        const QString art = r.str(QStringLiteral("KostenArt"));
        // The first letter of the kind picks the row's colour, so a kind beginning with R is drawn
        // in blue. An empty kind gives 0 and falls to the default, black, without at(0) being
        // called on an empty string.
        switch (art.isEmpty() ? 0 : art.at(0).unicode()) {
        case 'E': s.foreground = QColor(Qt::darkCyan); break;
        case 'I': s.foreground = QColor(Qt::darkGreen); break;
        case 'P': s.foreground = QColor(128, 0, 128); break;
        case 'R': s.foreground = QColor(Qt::blue); break;
        default: s.foreground = QColor(Qt::black);
        }
        return s;
    });
    core::setupGridView(wwDBG015, modell_);
    main->addWidget(wwDBG015, 1);
    main->addWidget(baueBox());

    // This comes after baueBox(), which creates the fields listed here. The lambda hands over
    // laden_, so that filling the box can be told apart from input.
    core::meldeAenderungen(state_, {EdBelegNr, EdVorgang, EdBetrag, EdKostenstelle, EdDebKred, EdAbschrDauer, EdLebensDauer,
                                    EdHHJahr, CBKostenArt_E->lineEdit(), CBKostenArt_E, CB_VR},
                           [this] { return laden_; });
    // The voucher date is not in the list above and reports its own edits. textEdited is not
    // emitted by setText, and the laden_ test covers the time in which the box is filled.
    connect(AdvDTPBelegDat, &QLineEdit::textEdited, this, [this] {
        if (!laden_) state_.getippt();
    });
}

QWidget* KostenSeite::baueFilter() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(0, 0, 0, 0);
    CBKostenArt = new QComboBox;
    CBKostenArt->setObjectName(QStringLiteral("CBKostenArt"));
    // The presets are added before the signal is connected, so building the page triggers no read
    // of the list.
    CBKostenArt->addItems(kostenArtenVorgabe());
    core::zeichenBreit(CBKostenArt, 25);
    CBKostenArt->installEventFilter(this);
    // currentTextChanged also fires when the program changes the box. Without the laden_ test,
    // clearing and refilling it in fuelleArten() would query the list for intermediate kinds.
    connect(CBKostenArt, &QComboBox::currentTextChanged, this, [this] {
        if (!laden_) liesListe();
    });
    DTP_KostenVon = datumsFeld("DTP_KostenVon");
    DTP_KostenBis = datumsFeld("DTP_KostenBis");
    for (core::DatumFeld* d : {DTP_KostenVon, DTP_KostenBis})
        connect(d, &core::DatumFeld::datumGeaendert, this, [this] {
            if (!laden_) liesListe();
        });
    lblinbetrieb = core::label({}, QStringLiteral("lblinbetrieb"));
    lblinbetrieb->setStyleSheet(QStringLiteral("color: green;"));
    lblsumme = core::label({}, QStringLiteral("lblsumme"));
    lblletztjahressu = core::label({}, QStringLiteral("lblletztjahressu"));
    lbljahressu = core::label({}, QStringLiteral("lbljahressu"));
    lblteilsutitel = core::label(QStringLiteral("Teil-Summe:"), QStringLiteral("lblteilsutitel"));
    lblteilsu = core::label({}, QStringLiteral("lblteilsu"));
    for (QLabel* l : {lblsumme, lblletztjahressu, lbljahressu, lblteilsu}) l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    core::addFeld(g, 0, 0, QStringLiteral("Kostenart"), CBKostenArt);
    core::addFeld(g, 0, 2, QStringLiteral("von"), DTP_KostenVon);
    core::addFeld(g, 0, 4, QStringLiteral("bis"), DTP_KostenBis);
    g->addWidget(lblinbetrieb, 1, 0, 1, 6);
    core::addFeld(g, 0, 6, QStringLiteral("Gesamt-Summe:"), lblsumme);
    core::addFeld(g, 1, 6, QStringLiteral("letztes Jahr:"), lblletztjahressu);
    core::addFeld(g, 2, 6, QStringLiteral("aktuelles Jahr:"), lbljahressu);
    core::addFeld(g, 3, 6, lblteilsutitel, lblteilsu);
    g->setColumnStretch(5, 1);
    return w;
}

QWidget* KostenSeite::baueBox() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);

    // baueNavigator() comes first because the next lines use nav_, both to add a button to its bar
    // and to set it into the page head.
    baueNavigator(QStringLiteral("wwDBNav015"), QStringLiteral("wwNav015"), wwNav015_Del);
    // The cast is unchecked: the navigator bar has to keep a QHBoxLayout, or the behaviour here is
    // undefined.
    auto* leiste = static_cast<QHBoxLayout*>(nav_.leiste->layout());
    wwNav015_AendObj = core::knopf(QStringLiteral("wwNav015_AendObj"), QStringLiteral("Obj Änd."));
    connect(wwNav015_AendObj, &QPushButton::clicked, this, [this] { objektAendern(); });
    leiste->addWidget(wwNav015_AendObj);

    QHBoxLayout* kopf = seitenKopf(nav_, PKostenstatus, QStringLiteral("PKostenstatus"));
    // Not the form's cancel button: Esc never deletes.
    BtnLoeKosten = core::knopf(QStringLiteral("BtnLoeKosten"), QStringLiteral("LÖSCHEN"));
    // In a dialog, Enter can press an auto-default button. Switched off, Enter in a field does not
    // start a deletion.
    BtnLoeKosten->setAutoDefault(false);
    connect(BtnLoeKosten, &QPushButton::clicked, this, [this] { knopfLoeschen(); });
    kopf->insertWidget(1, BtnLoeKosten);   // between the navigator and the status panel
    v->addLayout(kopf);

    auto* g = new QGridLayout;
    // Each field is tied to its column as it is created. The column names given here are also the
    // ones betragVerlassen() and hhJahrVerlassen() look up in wieBeimLesen(), so a renamed column
    // has to change in both places.
    CBKostenArt_E = bindung_.auswahl(new QComboBox, QStringLiteral("KostenArt"));
    CBKostenArt_E->setObjectName(QStringLiteral("CBKostenArt_E"));
    CBKostenArt_E->setEditable(true);
    // A kind typed by hand is kept as the record's text, but Enter does not add it to the choices.
    CBKostenArt_E->setInsertPolicy(QComboBox::NoInsert);
    // Takes the presets at index 1 to 8, so the first one, which the filter box does offer, cannot
    // be picked for a record.
    CBKostenArt_E->addItems(kostenArtenVorgabe().mid(1, 8));
    CBKostenArt_E->lineEdit()->setMaxLength(25);
    core::zeichenBreit(CBKostenArt_E, 25);
    CBKostenArt_E->installEventFilter(this);
    AdvDTPBelegDat = new core::DatumFeld(QStringLiteral("AdvDTPBelegDat"));   // blank until given, a key gives today
    bindung_.zeile(AdvDTPBelegDat, QStringLiteral("BelegDat"), QStringLiteral("Beleg-Datum"));
    EdBelegNr = bindung_.zeile(core::edit(QStringLiteral("EdBelegNr")), QStringLiteral("BelegNr"));
    EdVorgang = bindung_.zeile(core::edit(QStringLiteral("EdVorgang")), QStringLiteral("Vorgang"));
    EdBetrag = bindung_.zeile(core::edit(QStringLiteral("EdBetrag")), QStringLiteral("Betrag"), QStringLiteral("Betrag"));
    connect(EdBetrag, &QLineEdit::editingFinished, this, [this] { betragVerlassen(); });
    EdKostenstelle = bindung_.zeile(core::edit(QStringLiteral("EdKostenstelle")), QStringLiteral("Kostenstelle"));
    EdDebKred = bindung_.zeile(core::edit(QStringLiteral("EdDebKred")), QStringLiteral("DebKredName"));
    BtnAdrSuche = core::knopf(QStringLiteral("BtnAdrSuche"), QStringLiteral("..."),
                              QStringLiteral("Firma/Gewerk suchen und der Aufgabe zuordnen"));
    connect(BtnAdrSuche, &QPushButton::clicked, this, [this] { kreditorSuchen(); });
    lbldebkredkto = core::label({}, QStringLiteral("lbldebkredkto"));
    // numbers stored longer than they are typed are shown whole
    EdAbschrDauer = bindung_.zeile(core::edit(QStringLiteral("EdAbschrDauer")), QStringLiteral("AbschrDauer"));
    // The depreciation period is checked at each keystroke, whereas amount and budget year are
    // checked on leaving the field.
    connect(EdAbschrDauer, &QLineEdit::textEdited, this, [this] { abschrGetippt(); });
    EdLebensDauer = bindung_.zeile(core::edit(QStringLiteral("EdLebensDauer")), QStringLiteral("LebensDauer"));
    EdHHJahr = bindung_.zeile(core::edit(QStringLiteral("EdHHJahr")), QStringLiteral("HHJahr"));
    connect(EdHHJahr, &QLineEdit::editingFinished, this, [this] { hhJahrVerlassen(); });
    CB_VR = bindung_.haken(core::box(QStringLiteral("CB_VR"), QStringLiteral(" relevant für Vermögen")), QStringLiteral("Vermoegen"));
    // The yellow mark of a missing kind goes as soon as the field is left with something in it;
    // Vorgang below works the same way. The amount clears its mark in betragVerlassen(), after its
    // check has passed.
    connect(CBKostenArt_E->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!CBKostenArt_E->currentText().isEmpty()) CBKostenArt_E->setStyleSheet({});
    });
    connect(EdVorgang, &QLineEdit::editingFinished, this, [this] {
        if (!EdVorgang->text().isEmpty()) EdVorgang->setStyleSheet({});
    });

    core::addFeld(g, 0, 0, QStringLiteral("Kostenart:"), CBKostenArt_E);
    core::addFeld(g, 0, 2, QStringLiteral("Beleg-Datum:"), AdvDTPBelegDat);
    core::addFeld(g, 0, 4, QStringLiteral("Beleg-Nr:"), EdBelegNr);
    core::addFeld(g, 1, 0, QStringLiteral("Vorgang:"), EdVorgang, 3);
    core::addFeld(g, 1, 4, QStringLiteral("Betrag:"), EdBetrag);
    core::addFeld(g, 2, 0, QStringLiteral("Kostenstelle:"), EdKostenstelle);
    auto* kreditor = new QHBoxLayout;
    kreditor->addWidget(EdDebKred, 1);
    kreditor->addWidget(BtnAdrSuche);
    kreditor->addWidget(lbldebkredkto);
    g->addWidget(core::label(QStringLiteral("Kreditor:")), 2, 2);
    g->addLayout(kreditor, 2, 3, 1, 3);
    core::addFeld(g, 3, 0, QStringLiteral("Abschreibungsdauer [Jahre]:"), EdAbschrDauer);
    core::addFeld(g, 3, 2, QStringLiteral("Lebenssdauer [Jahre]:"), EdLebensDauer);
    core::addFeld(g, 4, 0, QStringLiteral("vom Belegdatum abweichendes Haushaltsjahr:"), EdHHJahr);
    g->addWidget(CB_VR, 4, 2, 1, 2);
    g->setColumnStretch(5, 1);
    // number and amount stay readable when the page is at its narrowest
    for (QWidget* w : {static_cast<QWidget*>(EdBelegNr), static_cast<QWidget*>(EdBetrag)}) core::zeichenBreit(w, 10);
    v->addLayout(g);
    return w;
}

bool KostenSeite::eventFilter(QObject* o, QEvent* e) {
    // Entering a kind box offers the code list's kinds when it has some.
    if (e->type() == QEvent::FocusIn && (o == CBKostenArt || o == CBKostenArt_E)) fuelleArten(static_cast<QComboBox*>(o));
    // The event is passed on in either case, so the box still receives its focus normally.
    return ObjektSeite::eventFilter(o, e);
}

// Replaces the choices of a kind box with those of the code list and keeps the text it showed. An
// empty code list or a failed read leaves the box as it is.
void KostenSeite::fuelleArten(QComboBox* box) {
    QStringList arten;
    try {
        arten = kostenArtenCodeliste(dm_);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Kostenarten können nicht gelesen werden!"));
        return;   // the box keeps its items
    }
    if (arten.isEmpty()) return;
    if (box == CBKostenArt) arten.append(QString());   // the empty choice lists every kind
    const QString text = box->currentText();
    // The old value is put back at the end instead of false, so a call made while the page is
    // already loading does not end that state early.
    const bool war = laden_;
    laden_ = true;
    box->clear();
    box->addItems(arten);
    waehleText(box, text);
    laden_ = war;
    // The signals were held back while refilling, so a changed filter has to be applied by hand.
    // This happens when the code list lacks the kind chosen before: the fixed box is then empty
    // and the list must be read for that.
    if (box == CBKostenArt && box->currentText() != text) liesListe();
}

// Switches the page to another object. Open input is dropped without a question, so a caller that
// wants to keep it has to save first. The period is reset to 1 January 2000 until today, while the
// chosen kind stays.
void KostenSeite::zeige(const ObjektBezug& bezug) {
    bezug_ = bezug;
    state_.verworfen();
    // Setting the two dates would otherwise read the list for each of them; so it is read once, by
    // liesListe() below.
    laden_ = true;
    DTP_KostenVon->setDatum(QDate(2000, 1, 1));
    DTP_KostenBis->setDatum(QDate::currentDate());
    laden_ = false;
    // The date stays invalid without an object, without a stored date or after a failed read. The
    // label is then hidden and the rest of the page loads as usual.
    QDate inbetrieb;
    try {
        if (!bezug_.leer()) inbetrieb = inbetriebnahme(dm_, bezug_.lfdNr);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Das Datum der Inbetriebnahme kann nicht gelesen werden!"));
    }
    lblinbetrieb->setText(QStringLiteral("Inbetriebnahme: ") + platform::dateText(inbetrieb));
    lblinbetrieb->setVisible(inbetrieb.isValid());
    liesListe();
    setzeModus(false);
}

// The state is reset first because setzeModus() derives colours, locks and buttons from the mode
// it finds there.
void KostenSeite::verwirf() {
    state_.verworfen();
    setzeModus(false);
}

QString KostenSeite::kostenArtText() const { return CBKostenArt_E->currentText(); }

// Reads the list with the current filter and puts the cursor on lfdNr; with 0 no particular row is
// asked for. Without an object it only empties list and sums and leaves the buttons alone, so the
// caller has to follow with setzeModus(), as zeige() does.
void KostenSeite::liesListe(int lfdNr) {
    if (bezug_.leer()) {
        modell_->clear();
        zeigeSummen();
        return;
    }
    const KostenFilter f{CBKostenArt->currentText(), DTP_KostenVon->datum(), DTP_KostenBis->datum()};
    QString fehler;
    bool ok = false;
    // A read can fail by exception or by returning false. Both leave ok false and end in the same
    // emptied list and message.
    try {
        ok = modell_->setQuery(kostenAbfrage(dm_, bezug_, f), &fehler);
    } catch (const db::DbError&) {
    }
    if (!ok) {
        modell_->clear();
        MessageService::error(kKostenLesefehler);
    }
    // The row looked for may lie beyond those loaded so far, so all are fetched before stelleAuf()
    // searches for it.
    if (lfdNr > 0) modell_->fetchAll();
    stelleAuf(wwDBG015, modell_, QStringLiteral("LfdNr"), lfdNr);
    zeigeSummen();
    befehleSetzen();
}

// The sums follow the chosen kind but not the from and to dates: only the kind and today's date
// are handed over. Changing the period therefore changes the rows but not these figures.
void KostenSeite::zeigeSummen() {
    lblteilsu->clear();
    if (bezug_.leer()) {
        for (QLabel* l : {lblsumme, lblletztjahressu, lbljahressu}) l->clear();
        return;
    }
    try {
        const KostenSummen s = kostenSummen(dm_, bezug_, CBKostenArt->currentText(), QDate::currentDate());
        lblsumme->setText(betragText(s.gesamt));
        lblletztjahressu->setText(betragText(s.letztesJahr));
        lbljahressu->setText(betragText(s.aktuellesJahr));
    } catch (const db::DbError&) {
        // A dash replaces the old figures, so that sums of the object shown before are not taken
        // for this one's.
        for (QLabel* l : {lblsumme, lblletztjahressu, lbljahressu}) l->setText(QStringLiteral("-"));
        MessageService::error(kKostenSummenFehler);
    }
}

std::optional<db::Row> KostenSeite::aktuelleZeile() const { return playgrounds::aktuelleZeile(wwDBG015, modell_); }

// Brings the whole page into line with the mode in state_, so the mode has to be switched before
// the call. With mitDaten the box shows the current row; without it, or when there is no current
// row, it is emptied.
void KostenSeite::setzeModus(bool mitDaten) {
    laden_ = true;
    markiere({});
    const std::optional<db::Row> r = mitDaten ? aktuelleZeile() : std::nullopt;
    if (r) fuelleBox(kostenEingabe(*r), r->toInt(QStringLiteral("DebKredKto")));
    else leereBox();
    // Only a change has an earlier state to compare with. In the other modes an empty record is
    // handed over, so nothing of the row opened before lingers.
    bindung_.gelesen(r && state_.modus() == Modus::Aendern ? gelesen_ : core::GelesenerSatz{});
    laden_ = false;
    state_.geladen();

    const Modus m = state_.modus();
    if (m == Modus::Info) PKostenstatus->setStyleSheet(QStringLiteral("background: silver; color: white;"));
    if (m == Modus::Aendern) PKostenstatus->setStyleSheet(QStringLiteral("background: purple; color: white;"));
    if (m == Modus::Neu) PKostenstatus->setStyleSheet(QStringLiteral("background: blue; color: white;"));
    if (m == Modus::Info) PKostenstatus->setText(QStringLiteral("INFO"));
    if (m == Modus::Aendern) PKostenstatus->setText(QStringLiteral("ÄNDERN"));
    if (m == Modus::Neu) PKostenstatus->setText(QStringLiteral("NEUER"));

    // In delete mode the box is filled but stays locked: fields open only for a new or changed
    // record, and never with an external database.
    const bool offen = (m == Modus::Neu || m == Modus::Aendern) && !bezug_.externeDb;
    for (QLineEdit* e : {EdBelegNr, EdVorgang, EdBetrag, EdKostenstelle, EdDebKred, EdAbschrDauer, EdLebensDauer, EdHHJahr})
        core::nurLesen(e, !offen);
    for (QWidget* w : {static_cast<QWidget*>(CBKostenArt_E), static_cast<QWidget*>(CB_VR), static_cast<QWidget*>(AdvDTPBelegDat),
                       static_cast<QWidget*>(BtnAdrSuche)})
        w->setEnabled(offen);
    // while a record is new or changed the list stays on it
    wwDBG015->setEnabled(!state_.bearbeitet());
    befehleSetzen();
    // This comes last because it may show a message; by then fields, locks and buttons already
    // match the mode.
    if (r) pruefeGeladen();
}

// Also sets debKredNr_, which no field displays in full, so filling the box with an empty record
// replaces the previous creditor's number too. An account number of 0 is shown as blank.
void KostenSeite::fuelleBox(const KostenEingabe& e, int debKredKto) {
    waehleText(CBKostenArt_E, e.kostenArt);
    CB_VR->setChecked(e.vermoegen);
    AdvDTPBelegDat->setDatum(e.belegDat);
    EdBelegNr->setText(e.belegNr);
    EdVorgang->setText(e.vorgang);
    EdAbschrDauer->setText(e.abschrDauer);
    EdLebensDauer->setText(e.lebensDauer);
    EdBetrag->setText(e.betrag);
    EdKostenstelle->setText(e.kostenstelle);
    EdDebKred->setText(e.debKredName);
    lbldebkredkto->setText(debKredKto > 0 ? QString::number(debKredKto) : QString());
    EdHHJahr->setText(e.hhJahr);
    debKredNr_ = e.debKredNr;
}

void KostenSeite::leereBox() {
    fuelleBox(KostenEingabe{}, 0);
}

// Sets the mark on the fields named in the list and removes it from the others, so an empty list
// clears all four. A fault in some other field leaves no mark.
void KostenSeite::markiere(const QList<KostenMangel>& maengel) {
    const std::pair<const char*, QWidget*> felder[] = {
        {"KostenArt", CBKostenArt_E}, {"BelegDat", AdvDTPBelegDat}, {"Vorgang", EdVorgang}, {"Betrag", EdBetrag}};
    for (const auto& [feld, w] : felder) {
        bool fehlt = false;
        for (const KostenMangel& m : maengel) fehlt = fehlt || m.feld == QLatin1String(feld);
        w->setStyleSheet(fehlt ? kGelb : QString());
    }
}

// A record loaded into the box is checked at once, so a change starts from what is missing.
void KostenSeite::pruefeGeladen() {
    const QList<KostenMangel> m = pruefeKostenSatz(eingabe(), QDate::currentDate());
    markiere(m);
    if (!m.isEmpty()) MessageService::warning(kostenSatzFehler(m));
}

// Derives the buttons from mode, rights and rows. It has to run after any change of these, which
// is why both liesListe() and setzeModus() end with it.
void KostenSeite::befehleSetzen() {
    const Modus m = state_.modus();
    const bool schreibt = !bezug_.externeDb && !bezug_.leer();
    const bool zeilen = modell_->rowCount() > 0;
    setzeGrundBefehle(schreibt, zeilen);
    nav_.speichern->setEnabled(schreibt && (m == Modus::Neu || m == Modus::Aendern));
    const bool loeschRecht = state_.rechte().voll || state_.rechte().loeschen;
    // The two delete buttons take turns: this one works while a record is open for change,
    // BtnLoeKosten only in info mode with rows in the list. Both need full access or the delete
    // right.
    wwNav015_Del->setEnabled(schreibt && (m == Modus::Aendern || m == Modus::Loeschen) && loeschRecht);
    wwNav015_AendObj->setEnabled(schreibt && m == Modus::Aendern);
    BtnLoeKosten->setEnabled(schreibt && m == Modus::Info && zeilen && loeschRecht);
}

KostenEingabe KostenSeite::eingabe() const {
    KostenEingabe e;
    e.kostenArt = CBKostenArt_E->currentText();
    const QDate d = AdvDTPBelegDat->datum();
    e.belegDat = d;
    e.belegNr = EdBelegNr->text();
    e.vorgang = EdVorgang->text();
    e.betrag = EdBetrag->text();
    e.kostenstelle = EdKostenstelle->text();
    e.debKredName = EdDebKred->text();
    e.debKredNr = e.debKredName.trimmed().isEmpty() ? 0 : debKredNr_;   // an emptied name lets the creditor go
    e.abschrDauer = EdAbschrDauer->text();
    e.lebensDauer = EdLebensDauer->text();
    e.hhJahr = EdHHJahr->text();
    e.vermoegen = CB_VR->isChecked();
    // The record as read goes along only if it belongs to the row being changed. gelesen_ can hold
    // another row, since aendern() fills it before the mode switch that may still be refused.
    if (state_.modus() == Modus::Aendern && gelesen_.werte.toInt(QStringLiteral("LfdNr")) == aktLfdNr_) {
        e.gelesen = gelesen_;
        e.wieBeimLesen = bindung_.wieBeimLesen();
    }
    return e;
}

// Shows what a write came to; true when it was saved.
bool KostenSeite::zeigeErgebnis(const core::WriteResult& r) {
    // A refusal keeps mode and input, marks what is missing and puts the cursor into the field
    // named, so the user can correct it and save again. An empty field name matches none and
    // leaves the focus alone.
    if (r.isRefused()) {
        if (!r.message.isEmpty()) MessageService::warning(r.message);
        markiere(pruefeKostenSatz(eingabe(), QDate::currentDate()));
        const std::pair<const char*, QWidget*> felder[] = {
            {"KostenArt", CBKostenArt_E}, {"BelegDat", AdvDTPBelegDat}, {"Vorgang", EdVorgang},     {"Betrag", EdBetrag},
            {"AbschrDauer", EdAbschrDauer}, {"LebensDauer", EdLebensDauer}, {"HHJahr", EdHHJahr}};
        for (const auto& [feld, w] : felder)
            if (r.field.compare(QLatin1String(feld), Qt::CaseInsensitive) == 0) w->setFocus();
        return false;
    }
    if (r.isFailed()) {
        core::zeigeSchreibFehler(r);
        return false;
    }
    // The state leaves the edit mode first, because liesListe() and setzeModus() both set the
    // buttons by it. The box is empty afterwards.
    state_.gespeichert();
    liesListe(int(r.key));
    setzeModus(false);
    return true;
}

// A row saved while the kind or period chosen would hide it: the list widens to show it.
void KostenSeite::zeigeGespeicherte(int lfdNr, const QDate& beleg) {
    // If the saved row is already the current one, the filter did not hide it and stays as chosen.
    const std::optional<db::Row> gezeigt = aktuelleZeile();
    if (gezeigt && gezeigt->toInt(QStringLiteral("LfdNr")) == lfdNr) return;
    // Three filter fields may change here; laden_ holds back their signals so that the list is
    // read once, at the end.
    laden_ = true;
    CBKostenArt->setCurrentIndex(CBKostenArt->findText(kGesamtkosten));
    // Only the end that excludes the voucher moves. With a period from 1 January 2000, a voucher
    // of 3 May 1998 moves the start to 3 May 1998 and leaves the end alone. Without a date the
    // period stays.
    if (beleg.isValid() && DTP_KostenVon->datum() > beleg) DTP_KostenVon->setDatum(beleg);
    if (beleg.isValid() && DTP_KostenBis->datum() < beleg) DTP_KostenBis->setDatum(beleg);
    laden_ = false;
    liesListe(lfdNr);
}

void KostenSeite::anlegen() {
    // The mode switch stands last in the condition, so it is attempted only when there is an
    // object that may be written to.
    if (bezug_.leer() || bezug_.externeDb || !state_.wechsle(Modus::Neu)) return;
    aktLfdNr_ = 0;
    setzeModus(false);
    CBKostenArt_E->setFocus();
}

void KostenSeite::aendern() {
    const std::optional<db::Row> r = aktuelleZeile();
    if (!r || r->toInt(QStringLiteral("LfdNr")) <= 0 || bezug_.externeDb) return;
    // The row is read from the database before the mode changes. If that fails, the page stays in
    // the mode it was in.
    if (!liesZumAendern(dm_, kKostenTabelle, r->toInt(QStringLiteral("LfdNr")),
                        QStringLiteral("Der Kostensatz ") + r->str(QStringLiteral("BelegNr")).trimmed(), kKostenLesefehler, gelesen_))
        return;
    if (!state_.wechsle(Modus::Aendern)) return;
    // Must be set before setzeModus(): its check of the loaded record calls eingabe(), which
    // compares this number with the record read.
    aktLfdNr_ = r->toInt(QStringLiteral("LfdNr"));
    setzeModus(true);
}

bool KostenSeite::speichern() {
    const Modus m = state_.modus();
    // With no record open there is nothing to save, and true lets the caller carry on.
    if (m != Modus::Neu && m != Modus::Aendern) return true;
    // Taken before saving, because a successful save empties the box and the date is still needed
    // to widen the period.
    const QDate beleg = AdvDTPBelegDat->datum();
    const core::WriteResult r = speichereKosten(dm_, bezug_, m, aktLfdNr_, eingabe(), QDate::currentDate());
    if (!zeigeErgebnis(r)) return false;
    zeigeGespeicherte(int(r.key), beleg);
    return true;
}

void KostenSeite::abbrechen() {
    // The question comes only when something was changed; declining it leaves mode and input
    // untouched.
    if (geaendert() && !MessageService::confirmDestructive(kKostenVerwerfenFrage)) return;
    verwirf();
}

// Deletes from the navigator: switches to delete mode, shows the record locked in the box and then
// asks. Whatever the answer or the result, verwirf() at the end leads back out of that mode.
void KostenSeite::loeschen() {
    const std::optional<db::Row> r = aktuelleZeile();
    if (!r || !state_.wechsle(Modus::Loeschen)) {
        MessageService::warning(kKeinKostensatzZumLoeschen);
        return;
    }
    setzeModus(true);
    if (MessageService::confirmDestructive(kostenLoeschFrage(*r))) {
        const core::WriteResult w = loescheKosten(dm_, bezug_, r->toInt(QStringLiteral("LfdNr")));
        if (w.isFailed()) MessageService::error(w.message);
        else if (w.isRefused() && !w.message.isEmpty()) MessageService::warning(w.message);
        liesListe();
    }
    verwirf();
}

// Deletes the current row straight from info mode, without loading it into the box. The list is
// read again even after a failure, so it shows what is really stored.
void KostenSeite::knopfLoeschen() {
    const std::optional<db::Row> r = aktuelleZeile();
    if (!r || state_.bearbeitet() || !BtnLoeKosten->isEnabled()) return;
    if (!MessageService::confirmDestructive(kostenLoeschFrageKnopf(*r))) return;
    const core::WriteResult w = loescheKosten(dm_, bezug_, r->toInt(QStringLiteral("LfdNr")));
    if (w.isFailed()) MessageService::error(w.message);
    liesListe();
    verwirf();
}

void KostenSeite::objektAendern() {
    const std::optional<db::Row> r = aktuelleZeile();
    if (state_.modus() != Modus::Aendern || !r) return;
    // Names and values are matched by position, eight of each, so an entry added to one list needs
    // its partner at the same place in the other.
    const core::WindowResult w = core::WindowRegistry::open(
        this, dm_,
        core::WindowCall{kSPPIdentWindow, QStringLiteral("Objekt-Identifikation/-Suche"),
                         {"u_entf", "u_neu", "u_alle", "u_ebene", "u_LfdNr001", "u_spp", "u_onr", "u_objart"},
                         {bezug_.entferntOderGeloescht(), false, false, true, 0, bezug_.platz,
                          r->toInt(QStringLiteral("LfdNr_VAKO010")), QStringLiteral(">1")}});
    const SPPIdentErg erg = identErg(w.fields);
    // A number of 0 or less means no object was chosen; the record then stays open for change.
    if (erg.Erg_LfdNr <= 0) {
        MessageService::warning(kKeinAnderesObjekt);
        return;
    }
    if (!MessageService::confirm(kostenZuordnungFrage(*r, erg.Erg_Gruppe, erg.Erg_LfdNr))) return;
    // The contents of the box go along with the new object, and the result is handled like that of
    // a save: when it succeeds the edit mode ends, when refused the input stays.
    zeigeErgebnis(ordneKostenZu(dm_, bezug_, aktLfdNr_, eingabe(), erg.Erg_LfdNr, erg.Erg_Gruppe, QDate::currentDate()));
}

void KostenSeite::kreditorSuchen() {
    const core::KundIdentErg k = core::pickContact(this, dm_, QLatin1Char('A'), QLatin1Char('U'), false, QString());
    if (k.Erg_LfdNr <= 0) return;   // "Abbruch" leaves the creditor as it was
    EdDebKred->setText(core::verbunden({k.Erg_Name1, k.Erg_name2}, QStringLiteral(" - ")).left(EdDebKred->maxLength()));
    debKredNr_ = k.Erg_LfdNr;
    // The number is not a field of its own, so the change is reported here. Otherwise choosing
    // another creditor with the same name could go unnoticed.
    state_.getippt();
    lbldebkredkto->setText(QString::number(debKredNr_));
}

// An amount typed is checked as the save reads it, and left as typed: never rounded here.
void KostenSeite::betragVerlassen() {
    // Not checked are an empty amount, a locked field and an amount still as it was read, so an
    // old stored value does not cause a message just by being passed through.
    if (pruefe_ || EdBetrag->isReadOnly() || EdBetrag->text().trimmed().isEmpty() || bindung_.wieBeimLesen().contains(QStringLiteral("Betrag")))
        return;
    // The message box takes the focus from the field, which can emit editingFinished again; the
    // flag keeps that from opening a second message.
    pruefe_ = true;
    try {
        // Called only for its exception: the converted value is dropped and the text in the field
        // stays.
        core::getipptAlsSpalte(kKostenTabelle, QStringLiteral("Betrag"), EdBetrag->text(), QStringLiteral("Betrag"));
        EdBetrag->setStyleSheet({});
    } catch (const core::FieldRefused& r) {
        MessageService::warning(r.message());
        EdBetrag->setFocus();
    }
    pruefe_ = false;
}

// Shows warning and error independently, so one input can bring both. Neither changes the text;
// only an error sets the focus back into the field.
void KostenSeite::abschrGetippt() {
    const DauerPruefung p = pruefeAbschrDauer(EdAbschrDauer->text());
    if (!p.warnung.isEmpty()) MessageService::warning(p.warnung);
    if (!p.fehler.isEmpty()) {
        MessageService::error(p.fehler);
        EdAbschrDauer->setFocus();
    }
}

void KostenSeite::hhJahrVerlassen() {
    // a year left as stored is not judged
    if (pruefe_ || EdHHJahr->isReadOnly() || bindung_.wieBeimLesen().contains(QStringLiteral("HHJahr"))) return;
    pruefe_ = true;
    const QDate d = AdvDTPBelegDat->datum();
    // Judged against voucher date and today. On success the field takes the year the check
    // returns, which may differ from what was typed, and a warning appears only after that. On an
    // error the text stays for correction.
    const HHJahrPruefung p = pruefeHHJahr(EdHHJahr->text(), d, QDate::currentDate());
    if (!p.fehler.isEmpty()) {
        MessageService::error(p.fehler);
        EdHHJahr->setFocus();
    } else {
        EdHHJahr->setText(p.jahr);
        if (!p.warnung.isEmpty()) MessageService::warning(p.warnung);
    }
    pruefe_ = false;
}

// The title handed in is not used; the question names the kind currently in the entry box, so it
// has to be asked before the box is emptied.
QString KostenSeite::verlassenFrage(const QString&) const {
    return QStringLiteral("ACHTUNG\r\n\r\nEs wurden Eingaben zu Objektkosten (") + kostenArtText() +
           QStringLiteral(") gemacht!\r\nSollen diese Eingaben GESPEICHERT werden?");
}

} // namespace playgrounds
