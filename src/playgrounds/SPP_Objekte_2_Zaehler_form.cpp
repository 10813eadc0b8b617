/*
 * Runs the page on which meter readings are browsed, entered, changed and deleted. The kind
 * buttons and the number field serve both as list filters and as fields of the reading, so a
 * user's change to them rereads the list through liesListe, which also refreshes letzte_, the
 * reading a new entry is checked against. state_ holds the mode, and setzeModus brings fields,
 * status panel and buttons in line with it, so it has to follow a mode change. laden_ marks values
 * set by the program, which must neither reread the list nor count as typed input.
 */
#include "playgrounds/SPP_Objekte_2_Zaehler_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Grid.h"
#include "core/Grid_form.h"
#include "core/Lesefehler.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace playgrounds {

using core::Modus;
using platform::MessageService;

namespace {
// The picker's blank: no reading date.

struct Anzeige {
    const char* text;
    const char* stil;
};
Anzeige anzeige(Modus m) {
    switch (m) {
    case Modus::Aendern: return {"ÄNDERN Zählerstand", "background: purple; color: white;"};
    case Modus::Neu: return {"NEUER Zählerstand", "background: blue; color: white;"};
    case Modus::Loeschen: return {"LÖSCHEN Zählerstand", "background: red; color: white;"};
    default: return {"INFO Zählerstand", "background: silver; color: white;"};
    }
}
} // namespace

ZaehlerSeite::ZaehlerSeite(core::TDataModule01& dm, const core::Bearbeitungsrechte& rechte, QWidget* parent)
    : ZeilenSeite(rechte, parent), dm_(dm) {
    setObjectName(QStringLiteral("TSZaehler"));
    setToolTip(QStringLiteral("Übersicht der Zählereintragungne (Strom, Wasser)"));
    buildUi();
    // setzeModus writes to the widgets, so buildUi has to run first.
    setzeModus(false);
}

ZaehlerSeite::~ZaehlerSeite() = default;

void ZaehlerSeite::buildUi() {
    auto* main = new QVBoxLayout(this);
    main->addWidget(core::label(QStringLiteral("Objekt-Zählerstände")));

    baueNavigator(QStringLiteral("wwDBNa031"), QStringLiteral("wwNav031"), wwNav031_Del);

    main->addLayout(seitenKopf(nav_, PZaehlerStatus, QStringLiteral("PZaehlerStatus"), 140));

    // kind and number: the list's filters while browsing, the reading's fields otherwise
    auto* filter = new QHBoxLayout;
    auto* artBox = new QGroupBox(QStringLiteral("Zähler-Art"));
    artBox->setObjectName(QStringLiteral("RGZaehlerart"));
    auto* artZeile = new QHBoxLayout(artBox);
    RGZaehlerart = new QButtonGroup(this);
    for (int i = 0; i < zaehlerArten().size(); ++i) {
        auto* b = new QRadioButton(zaehlerArten().at(i));
        b->setObjectName(QStringLiteral("RGZaehlerart_%1").arg(i));
        // The id is the stored kind, which gewaehlteArt and setzeArt rely on.
        RGZaehlerart->addButton(b, i);
        artZeile->addWidget(b);
    }
    RGZaehlerart->button(0)->setChecked(true);
    // idClicked comes from a click, not from setChecked(), so setzeArt can run without a reread.
    connect(RGZaehlerart, &QButtonGroup::idClicked, this, [this] { liesListe(); });
    filter->addWidget(artBox);
    filter->addWidget(core::label(QStringLiteral("Zähler-Nr:")));
    EdZaehlerNr = core::spaltenFeld(kZaehlerTabelle, QStringLiteral("ZaehlerNr"), QStringLiteral("EdZaehlerNr"));
    EdZaehlerNr->setToolTip(QStringLiteral("Zählernummer der Messstelle"));
    // textChanged fires for setText() too, hence the test of laden_. The list follows the typing
    // in Neu and Aendern as well, so letzte_ belongs to the number now in the field.
    connect(EdZaehlerNr, &QLineEdit::textChanged, this, [this] {
        if (!laden_) liesListe();
    });
    filter->addWidget(EdZaehlerNr);
    filter->addStretch(1);
    main->addLayout(filter);

    wwDBG031 = new QTableView;
    wwDBG031->setObjectName(QStringLiteral("wwDBG031"));
    modell_ = new core::GridModel(dm_.db(), this);
    modell_->setColumns({{QStringLiteral("ZaehlerNr"), QStringLiteral("Zähler-Nr"), 11},
                         {QStringLiteral("AbleseDat"), QStringLiteral("Abgelesen"), 9, core::GridFormat::Date},
                         zaehlerStandSpalte(QStringLiteral("Zähler-Stand"), 10),
                         {QStringLiteral("Bemerkung"), QStringLiteral("Bemerkung"), 40},
                         {QStringLiteral("ErstDat"), QStringLiteral("erstellt"), 10, core::GridFormat::Date},
                         {QStringLiteral("AendDat"), QStringLiteral("geändert"), 10, core::GridFormat::Date}});
    core::GridViewOptions o;
    o.activated = [this](int) { aendern(); };
    core::setupGridView(wwDBG031, modell_, o);
    connect(wwDBG031, &QTableView::pressed, this, [this] { zeileGeklickt(); });
    main->addWidget(wwDBG031, 1);

    auto* g = new QGridLayout;
    AdvDTPAblesetag = new core::DatumFeld(QStringLiteral("AdvDTPAblesetag"));
    connect(AdvDTPAblesetag, &QLineEdit::textEdited, this, [this] {
        if (!laden_) state_.getippt();
    });
    edzaehler = core::edit(QStringLiteral("edzaehler"), 20);
    edzaehler->setToolTip(QStringLiteral("Zählerstand zum angegebenen Datum"));
    EdBemerkung = core::spaltenFeld(kZaehlerTabelle, QStringLiteral("Bemerkung"), QStringLiteral("EdBemerkung"));
    lbllfdnr031 = core::label({}, QStringLiteral("lbllfdnr031"));
    core::addFeld(g, 0, 0, QStringLiteral("Ablesedatum:"), AdvDTPAblesetag);
    core::addFeld(g, 0, 2, QStringLiteral("Nr"), lbllfdnr031);
    core::addFeld(g, 1, 0, QStringLiteral("Zählerstand:"), edzaehler);
    core::addFeld(g, 2, 0, QStringLiteral("Bemerkung:"), EdBemerkung, 3);
    g->setColumnStretch(3, 1);
    main->addLayout(g);

    // a typed reading or remark is input to keep, not only a changed date: leaving would lose it unasked
    core::meldeAenderungen(state_, {edzaehler, EdBemerkung, EdZaehlerNr}, [this] { return laden_; });
}

void ZaehlerSeite::zeige(const ObjektBezug& bezug) {
    bezug_ = bezug;
    // The mode is reset first: a change open on the previous record must not carry over. The list
    // comes before setzeModus, which reads letzte_.
    state_.verworfen();
    aktLfdNr_ = 0;
    liesListe();
    setzeModus(false);
}

void ZaehlerSeite::verwirf() {
    state_.verworfen();
    aktLfdNr_ = 0;
    setzeModus(false);
}

// checkedId() is -1 with no button checked; max turns that into the first kind, since a negative
// art would lift the filter.
int ZaehlerSeite::gewaehlteArt() const { return std::max(0, RGZaehlerart->checkedId()); }

void ZaehlerSeite::setzeArt(int art) {
    if (QAbstractButton* b = RGZaehlerart->button(art)) b->setChecked(true);
}

// Sets the number without a reread; callers follow with liesListe when the list must match.
void ZaehlerSeite::setzeNummer(const QString& nummer) {
    laden_ = true;
    EdZaehlerNr->setText(nummer);
    laden_ = false;
}

void ZaehlerSeite::liesListe(int standAuf) {
    // Cleared before anything can return, so an empty or unreadable list leaves no reading of
    // another meter to check against.
    letzte_ = {};
    if (bezug_.leer()) {
        modell_->clear();
        befehleSetzen();
        return;
    }
    QString fehler;
    if (!modell_->setQuery(zaehlerAbfrage(dm_, bezug_.lfdNr, {gewaehlteArt(), EdZaehlerNr->text()}), &fehler)) {
        MessageService::error(kZaehlerLesefehler);   // the list counts as empty
        modell_->clear();
        befehleSetzen();
        return;
    }
    modell_->fetchAll();   // an object has a few readings a year
    const int n = modell_->rowCount();
    // The query sorts oldest first, so the last row is the latest reading. This holds only once
    // fetchAll() has brought in the whole list.
    if (n > 0) letzte_ = letzteAblesung(modell_->row(n - 1));
    stelleAuf(wwDBG031, modell_, QStringLiteral("LfdNr"), standAuf, true);
    befehleSetzen();
}

// Qualified, because the bare name would find this method and not the free function.
std::optional<db::Row> ZaehlerSeite::aktuelleZeile() const { return playgrounds::aktuelleZeile(wwDBG031, modell_); }

void ZaehlerSeite::setzeModus(bool mitDaten) {
    const Modus m = state_.modus();
    const std::optional<db::Row> r = mitDaten ? aktuelleZeile() : std::nullopt;
    if (r) {
        fuelleFelder(*r);
    } else {
        // a typed prefix of the chosen kind becomes the number of the latest matching reading
        if (!EdZaehlerNr->text().isEmpty() && gewaehlteArt() == letzte_.art && EdZaehlerNr->text() != letzte_.nummer) {
            // Example: with "12" typed and "12-7" the latest match, the field becomes "12-7" and
            // the list narrows to it. In an empty list letzte_.art is -1, which gewaehlteArt
            // cannot return, so the number of a meter not yet read stays as typed.
            setzeNummer(letzte_.nummer);
            liesListe();
        }
        laden_ = true;
        lbllfdnr031->clear();
        AdvDTPAblesetag->setDatum(QDate::currentDate());
        edzaehler->clear();
        EdBemerkung->clear();
        laden_ = false;
    }
    state_.geladen();

    const bool offen = !bezug_.externeDb && !bezug_.leer();
    const bool eingabe = offen && (m == Modus::Aendern || m == Modus::Neu);
    // Stays open while browsing, where it is the filter; the three fields below open only for a
    // new or changed reading.
    EdZaehlerNr->setEnabled(m != Modus::Loeschen);
    for (QWidget* w : {static_cast<QWidget*>(AdvDTPAblesetag), static_cast<QWidget*>(edzaehler), static_cast<QWidget*>(EdBemerkung)})
        w->setEnabled(eingabe);
    const Anzeige a = anzeige(m);
    PZaehlerStatus->setText(QString::fromUtf8(a.text));
    PZaehlerStatus->setStyleSheet(QString::fromLatin1(a.stil));
    // while a reading is new, changed or to be deleted the list stays where it is
    wwDBG031->setEnabled(!state_.bearbeitet());
    befehleSetzen();
}

// Setting kind and number also sets the filter: a liesListe after this shows that meter. The guard
// keeps the assignments from triggering a reread midway, with half the fields filled.
void ZaehlerSeite::fuelleFelder(const db::Row& r) {
    laden_ = true;
    lbllfdnr031->setText(r.str(QStringLiteral("LfdNr")));
    setzeArt(r.toInt(QStringLiteral("Zaehlerart")));
    EdZaehlerNr->setText(r.str(QStringLiteral("ZaehlerNr")));
    const QDate d = r.date(QStringLiteral("AbleseDat"));
    AdvDTPAblesetag->setDatum(d);
    edzaehler->setText(zaehlerText(zaehlerStand(r)));
    EdBemerkung->setText(r.str(QStringLiteral("Bemerkung")));
    laden_ = false;
}

// The result depends on both the mode and the row count, so liesListe and setzeModus each end with
// this call.
void ZaehlerSeite::befehleSetzen() {
    const Modus m = state_.modus();
    const bool schreibt = !bezug_.externeDb && !bezug_.leer();
    const bool zeilen = modell_->rowCount() > 0;
    setzeGrundBefehle(schreibt, zeilen);
    nav_.speichern->setEnabled(schreibt && (m == Modus::Neu || m == Modus::Aendern));
    // deleting needs the delete right (full access), from a reading loaded for a change
    wwNav031_Del->setEnabled(schreibt && ((m == Modus::Aendern && state_.erlaubt(Modus::Loeschen)) || m == Modus::Loeschen));
}

void ZaehlerSeite::anlegen() {
    // wechsle comes last in the test, so the mode changes only for a record that can be written.
    if (bezug_.leer() || bezug_.externeDb || !state_.wechsle(Modus::Neu)) return;
    aktLfdNr_ = 0;
    setzeModus(false);
    edzaehler->setFocus();
}

void ZaehlerSeite::aendern() {
    if (state_.bearbeitet()) return;
    const std::optional<db::Row> r = aktuelleZeile();
    if (!r || r->str(QStringLiteral("ZaehlerNr")).isEmpty()) {
        MessageService::information(kKeinZaehlerSatz);
        return;
    }
    if (bezug_.externeDb) return;
    // Runs before the mode changes: if the row cannot be read for the change, the page keeps
    // browsing. gelesen_ is filled here and handed on by eingabe() when saving.
    if (!liesZumAendern(dm_, kZaehlerTabelle, r->toInt(QStringLiteral("LfdNr")),
                        QStringLiteral("Der Zählerstand ") + r->str(QStringLiteral("ZaehlerNr")).trimmed(), kZaehlerLesefehler, gelesen_))
        return;
    if (!state_.wechsle(Modus::Aendern)) return;
    aktLfdNr_ = r->toInt(QStringLiteral("LfdNr"));
    // the list narrows to the reading's meter, so the check sees that meter's latest reading
    fuelleFelder(*r);
    // aktLfdNr_ puts the cursor back on this reading after the reread; setzeModus(true) then fills
    // the fields from the current row.
    liesListe(aktLfdNr_);
    setzeModus(true);
}

ZaehlerEingabe ZaehlerSeite::eingabe() const {
    ZaehlerEingabe e;
    e.art = gewaehlteArt();
    e.nummer = EdZaehlerNr->text();
    const QDate d = AdvDTPAblesetag->datum();
    e.datum = d;
    e.stand = edzaehler->text();
    e.bemerkung = EdBemerkung->text();
    // The state as read goes along only if it belongs to the row being changed; a new reading is
    // saved without one.
    if (state_.modus() == Modus::Aendern && gelesen_.werte.toInt(QStringLiteral("LfdNr")) == aktLfdNr_) e.gelesen = gelesen_;
    return e;
}

bool ZaehlerSeite::speichern() {
    const Modus m = state_.modus();
    if (m != Modus::Neu && m != Modus::Aendern) return true;
    const ZaehlerEingabe e = eingabe();
    const ZaehlerPruefung p = Plausi_Zaehler(e, m, letzte_);
    if (p.ergebnis == ZaehlerPruefung::Ergebnis::Fehler) {
        MessageService::error(p.meldung);
        return false;
    }
    if (p.ergebnis == ZaehlerPruefung::Ergebnis::Frage && !MessageService::confirm(p.meldung)) return false;
    const core::WriteResult r = Schreib_VAKO031(dm_, bezug_, m, aktLfdNr_, e);
    // A refusal returns before state_ is touched, so mode and input stay for another try. Only
    // Zaehler and ZaehlerNr move the focus.
    if (r.isRefused()) {
        if (!r.message.isEmpty()) MessageService::warning(r.message);
        if (r.field == QLatin1String("Zaehler")) edzaehler->setFocus();
        else if (r.field == QLatin1String("ZaehlerNr")) EdZaehlerNr->setFocus();
        return false;
    }
    if (r.isFailed()) {   // the box keeps its mode and what was typed
        core::zeigeSchreibFehler(r);
        return false;
    }
    state_.gespeichert();
    aktLfdNr_ = 0;
    // An empty number lists the kind's meters without a prefix again, and r.key puts the cursor on
    // the row just saved. It also keeps setzeModus(false) from taking over the number of letzte_.
    setzeNummer({});
    liesListe(int(r.key));
    setzeModus(false);
    return true;
}

// The button has to be pressed twice, and from browsing it does nothing, so a reading must be
// opened for a change first.
void ZaehlerSeite::loeschen() {
    const Modus m = state_.modus();
    if (m == Modus::Aendern) {   // first the reading is shown read-only, then the question
        if (!state_.wechsle(Modus::Loeschen)) return;
        setzeModus(true);
        return;
    }
    if (m != Modus::Loeschen) return;
    const std::optional<db::Row> r = aktuelleZeile();
    // The current row must still be the one opened, because the question describes the row while
    // the deletion uses aktLfdNr_.
    if (!r || aktLfdNr_ <= 0 || r->toInt(QStringLiteral("LfdNr")) != aktLfdNr_) {
        MessageService::information(kKeinZaehlerSatz);
        return;
    }
    if (!MessageService::confirmDestructive(zaehlerLoeschFrage(*r))) return;
    const core::WriteResult w = loescheZaehlerstand(dm_, bezug_, aktLfdNr_);
    if (w.isFailed()) {
        MessageService::error(w.message);
        return;
    }
    state_.verworfen();
    aktLfdNr_ = 0;
    // The marked row drops out of the list, and letzte_ moves to the latest reading left.
    liesListe();
    setzeModus(false);
}

void ZaehlerSeite::abbrechen() {
    if (state_.geaendert() && !MessageService::confirmDestructive(kZaehlerVerwerfenFrage)) return;
    verwirf();
}

void ZaehlerSeite::zeileGeklickt() {
    if (state_.modus() == Modus::Aendern) return;
    const std::optional<db::Row> r = aktuelleZeile();
    if (!r) return;
    const QString nummer = r->str(QStringLiteral("ZaehlerNr"));
    // A click on the meter already shown changes nothing, so an older reading of it can be chosen;
    // a reread would move the cursor away.
    if (nummer.isEmpty() || nummer == EdZaehlerNr->text()) return;
    setzeNummer(nummer);
    liesListe();   // on that meter's latest reading
}

} // namespace playgrounds
