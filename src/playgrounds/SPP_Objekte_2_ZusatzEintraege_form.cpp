/*
 * Shows the additional entries of one object record as a list above a set of fields, and lets the
 * user enter, change or delete one of them. The commands change the mode held in state_ and then
 * call setzeModus, which refills or empties the fields, colours the status panel and switches
 * fields and buttons to match. Input leaves through eingabe to the save function, and after a save
 * the list is read again. laden_ marks the time in which the program itself fills the fields, so
 * that this does not count as typing; aktLfdNr_ is the entry in the fields, 0 when they are blank.
 */
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege_form.h"

#include "core/DataModule.h"
#include "core/Lesefehler.h"
#include "core/Grid.h"
#include "core/Feldlaenge.h"
#include "core/Grid_form.h"
#include "core/KundIdentErg.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "core/DatumFeld_form.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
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

QString modusText(Modus m) {
    switch (m) {
    case Modus::Aendern: return QStringLiteral("ÄNDERN Eintrag");
    case Modus::Neu: return QStringLiteral("NEUER Eintrag");
    case Modus::Loeschen: return QStringLiteral("Löschen");
    default: return QStringLiteral("INFO");
    }
}

// The cases mirror modusText; a mode added to one needs its case in the other, or text and colour
// of the panel no longer belong together.
QString modusStil(Modus m) {
    switch (m) {
    case Modus::Aendern: return QStringLiteral("background: purple; color: white;");
    case Modus::Neu: return QStringLiteral("background: blue; color: white;");
    case Modus::Loeschen: return QStringLiteral("background: red; color: white;");
    default: return QStringLiteral("background: grey; color: white;");
    }
}

} // namespace

ZusatzEintraegeSeite::ZusatzEintraegeSeite(core::TDataModule01& dm, const core::Bearbeitungsrechte& rechte, QWidget* parent)
    : ZeilenSeite(rechte, parent), dm_(dm) {
    setObjectName(QStringLiteral("PZusatzEintraege"));
    // buildUi comes first, because setzeModus works on the widgets and the model created there.
    // The list stays unread until zeige is called.
    buildUi();
    setzeModus(false);
}

ZusatzEintraegeSeite::~ZusatzEintraegeSeite() = default;

void ZusatzEintraegeSeite::buildUi() {
    auto* aussen = new QVBoxLayout(this);
    aussen->setContentsMargins(0, 0, 0, 0);
    auto* rahmen = new QGroupBox(QStringLiteral("Planung und Ausführung "));
    aussen->addWidget(rahmen);
    auto* main = new QVBoxLayout(rahmen);

    baueNavigator(QStringLiteral("wwDBNav009"), QStringLiteral("Nav009"), Nav009_Del, QStringLiteral("_Cancel"));
    // The static_cast takes for granted that baueNavigator gives the bar a QHBoxLayout; the two
    // must change together.
    auto* leiste = static_cast<QHBoxLayout*>(nav_.leiste->layout());
    Nav009_Drucken = core::knopf(QStringLiteral("Nav009_Drucken"), QStringLiteral("Drucken"));
    Nav009_Drucken->hide();
    leiste->addWidget(Nav009_Drucken);

    main->addLayout(seitenKopf(nav_, PStatusVAKO009, QStringLiteral("PStatusVAKO009")));

    wwDBG009 = new QTableView;
    wwDBG009->setObjectName(QStringLiteral("wwDBG009"));
    modell_ = new core::GridModel(dm_.db(), this);
    // The first string of a column is an alias from zusatzEintraegeAbfrage; renaming one there
    // needs the same change here and in fuelleFelder.
    modell_->setColumns({{QStringLiteral("datum"), QStringLiteral("Datum"), 9, core::GridFormat::Date},
                         {QStringLiteral("sa"), QStringLiteral("Betreff"), 15},
                         {QStringLiteral("treetitle"), QStringLiteral("Name"), 30},
                         {QStringLiteral("name4"), QStringLiteral("Gewerk"), 25},
                         {QStringLiteral("bemerkung"), QStringLiteral("Bemerkung"), 30},
                         {QStringLiteral("ort"), QStringLiteral("Ort"), 20},
                         {QStringLiteral("telefon"), QStringLiteral("Telefon"), 20},
                         {QStringLiteral("lfdnr_vako001"), QStringLiteral("AdrNr"), 5, core::GridFormat::Integer}});
    core::setupGridView(wwDBG009, modell_, {});
    // A table view receives its mouse presses on the viewport, so a filter on the view itself
    // would miss them.
    wwDBG009->viewport()->installEventFilter(this);
    main->addWidget(wwDBG009, 1);

    CBVAKO009SA = new QComboBox;
    CBVAKO009SA->setObjectName(QStringLiteral("CBVAKO009SA"));
    CBVAKO009SA->setEditable(true);
    // Keeps a typed role as mere text of the entry; with Qt's default policy, Enter would add it
    // to the offered roles.
    CBVAKO009SA->setInsertPolicy(QComboBox::NoInsert);
    CBVAKO009SA->addItems(kZusatzRollen);
    CBVAKO009SA->lineEdit()->setMaxLength(core::feldBreite(kZusatzTabelle, QStringLiteral("SA")));
    CBVAKO009SA->installEventFilter(this);
    core::zeichenBreit(CBVAKO009SA, 20);
    EdVAKO009TreeTitle = core::spaltenFeld(kZusatzTabelle, QStringLiteral("TreeTitle"), QStringLiteral("EdVAKO009TreeTitle"));
    EdVAKO009TreeTitle->installEventFilter(this);
    EdVAKO009Bemerkung = core::spaltenFeld(kZusatzTabelle, QStringLiteral("Bemerkung"), QStringLiteral("EdVAKO009Bemerkung"));
    EdVAKO009LfdNr001 = core::edit(QStringLiteral("EdVAKO009LfdNr001"), 9);
    AdvEdVAKO009Datum = new core::DatumFeld(QStringLiteral("AdvEdVAKO009Datum"));
    AdvEdVAKO009Datum->installEventFilter(this);
    for (QLineEdit* e : AdvEdVAKO009Datum->findChildren<QLineEdit*>()) e->installEventFilter(this);   // clicks land there
    // The date field reports through this callback and is not among the widgets given to
    // meldeAenderungen below, so it needs its own test of laden_.
    AdvEdVAKO009Datum->geaendert = [this] {
        if (!laden_) state_.getippt();
    };
    BtnHersteller = core::knopf(QStringLiteral("BtnHersteller"), QStringLiteral("..."), QStringLiteral("Adresse suchen"));
    connect(BtnHersteller, &QPushButton::clicked, this, [this] { adresseSuchen(); });
    lbllfdnr009 = core::label({}, QStringLiteral("lbllfdnr009"));

    auto* g = new QGridLayout;
    core::addFeld(g, 0, 0, QStringLiteral("Betreff:"), CBVAKO009SA);
    core::addFeld(g, 0, 2, QStringLiteral("Datum:"), AdvEdVAKO009Datum);
    core::addFeld(g, 0, 4, QStringLiteral("Nr.:"), lbllfdnr009);
    core::addFeld(g, 1, 0, QStringLiteral("Name:"), EdVAKO009TreeTitle, 3);
    g->addWidget(BtnHersteller, 1, 4);
    core::addFeld(g, 1, 5, QStringLiteral("AdrNr:"), EdVAKO009LfdNr001);
    core::addFeld(g, 2, 0, QStringLiteral("Bemerkung:"), EdVAKO009Bemerkung, 3);
    g->setColumnStretch(3, 1);
    main->addLayout(g);

    // The lambda lets laden_ be asked at the moment of a change; its value now would say nothing
    // about later fills.
    core::meldeAenderungen(state_, {CBVAKO009SA->lineEdit(), CBVAKO009SA, EdVAKO009Bemerkung, EdVAKO009LfdNr001,
                                    EdVAKO009TreeTitle},
                           [this] { return laden_; });
}

// Serves the role box, the name field, the date field with its inner edits, and the viewport of
// the list. It is installed before buildUi has created the date field, hence the null test further
// down: with a null pointer, any object without a parent would pass for part of the date field.
bool ZusatzEintraegeSeite::eventFilter(QObject* o, QEvent* e) {
    const bool offen = state_.modus() == Modus::Neu || state_.modus() == Modus::Aendern;
    if (o == CBVAKO009SA && e->type() == QEvent::FocusIn && offen && CBVAKO009SA->currentText().isEmpty())
        CBVAKO009SA->showPopup();   // an empty role offers its list
    // Consumed, so that the line edit does not also select the word under the mouse.
    if (o == EdVAKO009TreeTitle && e->type() == QEvent::MouseButtonDblClick && offen) {
        adresseSuchen();
        return true;
    }
    const bool imDatum = AdvEdVAKO009Datum && (o == AdvEdVAKO009Datum || o->parent() == AdvEdVAKO009Datum);
    // The press is not consumed: the date field still receives it after today has been filled in.
    if (imDatum && e->type() == QEvent::MouseButtonPress && offen && AdvEdVAKO009Datum->leer()) {
        AdvEdVAKO009Datum->setDatum(QDate::currentDate());   // a click in the blank picker takes today
        state_.getippt();
    }
    // When the user keeps the input, the press is swallowed and the list stays on its row;
    // otherwise the view handles it and moves.
    if (o == wwDBG009->viewport() && e->type() == QEvent::MouseButtonPress && !listenKlick()) return true;
    return ObjektSeite::eventFilter(o, e);
}

// ---- showing -------------------------------------------------------------------------------------

void ZusatzEintraegeSeite::zeige(const ObjektBezug& bezug) {
    // Set first, because both liesListe and setzeModus read it. Input still open for the previous
    // record is dropped here without a question.
    bezug_ = bezug;
    state_.verworfen();
    liesListe();
    setzeModus(false);
}

void ZusatzEintraegeSeite::verwirf() {
    // The mode is reset before setzeModus, which derives panel, fields and buttons from it. The
    // list is not read again.
    state_.verworfen();
    setzeModus(false);
}

void ZusatzEintraegeSeite::liesListe(int lfdNr) {
    // Without a record the list is emptied, so that rows of the record shown before do not remain.
    if (bezug_.leer()) {
        modell_->clear();
        return;
    }
    QString fehler;
    if (!modell_->setQuery(zusatzEintraegeAbfrage(dm_, bezug_.lfdNr), &fehler)) {
        MessageService::warning(kZusatzLesefehler);
        return;
    }
    stelleAuf(wwDBG009, modell_, QStringLiteral("lfdnr"), lfdNr);
}

// The qualification is needed: the member hides the free function of the same name, and an
// unqualified call would look only at the member.
std::optional<db::Row> ZusatzEintraegeSeite::aktuelleZeile() const { return playgrounds::aktuelleZeile(wwDBG009, modell_); }

// mitDaten fills the fields from the current row of the list; without it, or without a current
// row, they are emptied and aktLfdNr_ becomes 0. loeschen changes only what is displayed and
// enabled, state_ keeps its mode.
void ZusatzEintraegeSeite::setzeModus(bool mitDaten, bool loeschen) {
    // From here to the reset below, field changes are the program's own. Leaving in between would
    // keep laden_ set, and later typing would go unnoticed.
    laden_ = true;
    const std::optional<db::Row> r = mitDaten ? aktuelleZeile() : std::nullopt;
    if (r) fuelleFelder(*r);
    else leereFelder();
    laden_ = false;
    state_.geladen();

    const Modus m = loeschen ? Modus::Loeschen : state_.modus();
    PStatusVAKO009->setText(modusText(m));
    PStatusVAKO009->setStyleSheet(modusStil(m));
    feldDef(!loeschen && state_.bearbeitet() && !bezug_.externeDb);
    befehleSetzen();
    // Has to follow befehleSetzen, which sets the same buttons from mode and rights and would undo
    // this.
    if (loeschen) {   // only "Löschen" and "Abbruch" while the question is up
        for (QPushButton* b : {nav_.anlegen, nav_.aendern, nav_.speichern}) b->setEnabled(false);
        Nav009_Del->setEnabled(true);
        nav_.abbruch->setEnabled(true);
    }
}

// Save and delete act on aktLfdNr_, so it is taken from the same row as the fields. A null address
// number shows as an empty field, which eingabe reads back as 0.
void ZusatzEintraegeSeite::fuelleFelder(const db::Row& r) {
    aktLfdNr_ = r.toInt(QStringLiteral("lfdnr"));
    lbllfdnr009->setText(QString::number(aktLfdNr_));
    EdVAKO009LfdNr001->setText(r.isNull(QStringLiteral("lfdnr_vako001")) ? QString() : r.str(QStringLiteral("lfdnr_vako001")));
    setzeText(CBVAKO009SA, r.str(QStringLiteral("sa")));
    EdVAKO009TreeTitle->setText(r.str(QStringLiteral("treetitle")));
    EdVAKO009Bemerkung->setText(r.str(QStringLiteral("bemerkung")));
    AdvEdVAKO009Datum->setDatum(r.date(QStringLiteral("datum")));
}

void ZusatzEintraegeSeite::leereFelder() {
    aktLfdNr_ = 0;
    lbllfdnr009->clear();
    for (QLineEdit* e : {EdVAKO009LfdNr001, EdVAKO009TreeTitle, EdVAKO009Bemerkung}) e->clear();
    setzeText(CBVAKO009SA, {});
    AdvEdVAKO009Datum->setDatum({});
}

void ZusatzEintraegeSeite::feldDef(bool aktiv) {
    for (QWidget* w : {static_cast<QWidget*>(BtnHersteller), static_cast<QWidget*>(CBVAKO009SA),
                       static_cast<QWidget*>(AdvEdVAKO009Datum)})
        w->setEnabled(aktiv);
    for (QLineEdit* e : {EdVAKO009TreeTitle, EdVAKO009Bemerkung, EdVAKO009LfdNr001}) core::nurLesen(e, !aktiv);
}

// schreibt is false for the customer's own database and without a record; that rules out saving
// and deleting whatever the rights say. Deleting also needs an entry opened for change and the
// right to delete.
void ZusatzEintraegeSeite::befehleSetzen() {
    const Modus m = state_.modus();
    const bool schreibt = !bezug_.externeDb && !bezug_.leer();
    const bool zeilen = modell_->rowCount() > 0;
    setzeGrundBefehle(schreibt, zeilen);
    nav_.speichern->setEnabled(schreibt && state_.bearbeitet());
    Nav009_Del->setEnabled(schreibt && m == Modus::Aendern && state_.erlaubt(Modus::Loeschen));
    Nav009_Drucken->setEnabled(false);
}

// ---- commands ------------------------------------------------------------------------------------

void ZusatzEintraegeSeite::anlegen() {
    // wechsle stands last, so the mode is only touched when record and database allow an entry; if
    // it refuses, the page stays as it is.
    if (bezug_.leer() || bezug_.externeDb || !state_.wechsle(Modus::Neu)) return;
    setzeModus(false);
    CBVAKO009SA->setFocus();
}

void ZusatzEintraegeSeite::aendern() {
    const std::optional<db::Row> r = aktuelleZeile();
    if (!r || bezug_.externeDb) return;
    // Reads the entry into gelesen_ before the mode changes, so that a failed read leaves the page
    // in its old mode.
    if (!liesZumAendern(dm_, kZusatzTabelle, r->toInt(QStringLiteral("lfdnr")),
                        QStringLiteral("Der Zusatzeintrag ") + r->str(QStringLiteral("treetitle")).trimmed(), kZusatzLesefehler, gelesen_))
        return;
    if (!state_.wechsle(Modus::Aendern)) return;
    setzeModus(true);
}

ZusatzEintrag ZusatzEintraegeSeite::eingabe() const {
    ZusatzEintrag e;
    e.sa = CBVAKO009SA->currentText();
    e.treeTitle = EdVAKO009TreeTitle->text();
    e.bemerkung = EdVAKO009Bemerkung->text();
    e.datum = AdvEdVAKO009Datum->datum();
    // Empty or non-numeric text gives 0, which is saved as no address.
    e.adresse = EdVAKO009LfdNr001->text().trimmed().toInt();
    // gelesen_ outlives the change it was read for, so it goes along only when its number matches
    // the entry in the fields. For a new entry e.gelesen stays empty.
    if (state_.modus() == Modus::Aendern && gelesen_.werte.toInt(QStringLiteral("LfdNr")) == aktLfdNr_) e.gelesen = gelesen_;
    return e;
}

bool ZusatzEintraegeSeite::speichern() {
    // True means that nothing is left open, also when nothing was being edited; false keeps the
    // mode and the input.
    if (!state_.bearbeitet()) return true;
    const core::WriteResult r = speichereZusatzEintrag(dm_, bezug_, state_.modus(), aktLfdNr_, eingabe());
    if (r.isRefused()) {   // the entry stays open for completion
        if (!r.message.isEmpty()) MessageService::warning(r.message);
        if (r.field == QLatin1String("SA")) CBVAKO009SA->setFocus();
        else if (r.field == QLatin1String("Datum")) AdvEdVAKO009Datum->setFocus();
        else if (r.field == QLatin1String("TreeTitle")) EdVAKO009TreeTitle->setFocus();
        return false;
    }
    if (r.isFailed()) {
        core::zeigeSchreibFehler(r);
        return false;
    }
    // The mode ends before setzeModus, which reads it. r.key brings the number of the saved row,
    // so that the list can go to a new entry too, for which aktLfdNr_ was 0.
    state_.gespeichert();
    liesListe(int(r.key));
    setzeModus(false);
    return true;
}

void ZusatzEintraegeSeite::loeschen() {
    if (state_.modus() != Modus::Aendern) return;
    // Copied before setzeModus, which refills the fields from the current row and sets aktLfdNr_
    // anew. The refill also replaces typed text, so the question names the entry as the list has
    // it.
    const int lfdNr = aktLfdNr_;   // the entry shown, whether or not it names an address
    setzeModus(true, true);
    if (lfdNr <= 0) {
        MessageService::warning(kKeinZusatzZumLoeschen);
    } else if (MessageService::confirmDestructive(zusatzLoeschFrage(CBVAKO009SA->currentText(), EdVAKO009TreeTitle->text()))) {
        const core::WriteResult w = Delete_VAKO009(dm_, bezug_, lfdNr);
        if (w.isFailed()) MessageService::error(w.message);
        else if (w.isRefused() && !w.message.isEmpty()) MessageService::warning(w.message);
        // Read again after a failure as well, since the entry may be gone already.
        liesListe();
    }
    // Reached after every answer: also after a no, the change is given up and the fields are
    // emptied.
    state_.verworfen();
    setzeModus(false);
}

void ZusatzEintraegeSeite::adresseSuchen() {
    if (state_.modus() != Modus::Neu && state_.modus() != Modus::Aendern) return;
    // Noted before the search opens, so the entry counts as changed even if no address is chosen.
    state_.getippt();
    const core::KundIdentErg k =
        core::pickContact(this, dm_, QLatin1Char(' '), QLatin1Char('U'), false, EdVAKO009TreeTitle->text());
    if (k.Erg_LfdNr > 0) {
        EdVAKO009TreeTitle->setText(k.Erg_SName);
        EdVAKO009LfdNr001->setText(QString::number(k.Erg_LfdNr));
    } else {
        MessageService::information(kKeineAdresseGewaehlt);
    }
    // Happens with or without a chosen address, as the entry cannot be saved without a role.
    if (CBVAKO009SA->currentText().isEmpty()) CBVAKO009SA->showPopup();
}

// Returns whether the press may reach the list. An opened entry nobody has typed in is closed
// without a question.
bool ZusatzEintraegeSeite::listenKlick() {
    if (!state_.bearbeitet()) return true;
    // typed input is thrown away only when the user agrees
    if (state_.geaendert() && !MessageService::confirmDestructive(kZusatzVerwerfenFrage)) return false;
    verwirf();
    return true;
}

} // namespace playgrounds
