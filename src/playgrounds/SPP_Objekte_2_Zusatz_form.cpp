/*
 * Shows and edits the supplementary fields of one object record: maker, model, article and serial
 * number, dates, block, removal and deletion. fuelle loads a row into the widgets and into members
 * that remember its state, and eingabeIn copies both into the input of the form. The page itself
 * writes to the database only when a deletion is undone. User changes are reported through the
 * callback getippt, while darfRueckgaengig and nachRueckgaengig connect the undo with the form.
 * Some actions leave a text in karteiText_, which travels with the input until leere or an undo
 * clears it.
 */
#include "playgrounds/SPP_Objekte_2_Zusatz_form.h"

#include "core/AnzeigeText.h"
#include "core/Lesefehler.h"
#include "core/KundenDaten.h"
#include "core/DataModule.h"
#include "core/FeldBindung_form.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/KundIdentErg.h"
#include "core/WindowRegistry.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace playgrounds {

using platform::MessageService;

namespace {
const QString kTabelle = QStringLiteral("VAKO010");
const QString kArtikelFenster = QStringLiteral("TFrm_ArtikelVw");

// A record without a change date shows its creation date followed by "/--".
QString datumOderStriche(const db::Row& r, const QString& feld) {
    const QDate d = r.date(feld);
    return d.isValid() ? platform::dateText(d) : QStringLiteral("--");
}

// The rights of the last right check; a check for another function overwrites them program-wide.
struct Rechte {
    // Copies the five values on construction. There is no destructor that restores them, so each
    // way out of the caller has to call zurueck. z[0] to z[4] stand for GlZ1 to GlZ5 in both
    // functions.
    explicit Rechte(const core::TDataModule01& dm) : z{dm.GlZ1, dm.GlZ2, dm.GlZ3, dm.GlZ4, dm.GlZ5} {}
    void zurueck(core::TDataModule01& dm) const {
        dm.GlZ1 = z[0]; dm.GlZ2 = z[1]; dm.GlZ3 = z[2]; dm.GlZ4 = z[3]; dm.GlZ5 = z[4];
    }
    int z[5];
};
} // namespace

// ---- date picker ---------------------------------------------------------------------------------

// ---- page ----------------------------------------------------------------------------------------

ZusatzSeite::ZusatzSeite(core::TDataModule01& dm, QWidget* parent) : QWidget(parent), dm_(dm) {
    setObjectName(QStringLiteral("TSZusatz"));
    // baue comes first, since the next two calls work on its widgets. The page starts blank and
    // locked.
    baue();
    leere();
    setzeBearbeitbar(false);
}

// Creates the widgets, sets them out in one grid and connects them. Rows are numbered by r++, so a
// line can be moved or inserted without renumbering the others.
void ZusatzSeite::baue() {
    auto* g = new QGridLayout;
    // Ties an edit to its column of VAKO010. Fields without such a column text, like the maker's
    // number, are made with core::edit instead.
    const auto feld = [](const char* spalte, const char* name) {
        return core::spaltenFeld(kTabelle, QString::fromLatin1(spalte), QString::fromLatin1(name));
    };
    EdHersteller = feld("Hersteller", "EdHersteller");
    EdHerstellerNr = core::edit(QStringLiteral("EdHerstellerNr"));
    EdModellname = feld("Modellname", "EdModellname");
    EdHArtNr = feld("HArtNr", "EdHArtNr");
    EdHSerNr = feld("HSerNr", "EdHSerNr");
    DBEd_SperrungText = feld("Status0Info", "DBEd_SperrungText");
    DBEd_LoeschDat = core::edit(QStringLiteral("DBEd_LoeschDat"));
    DBEd_LoeschDat->setToolTip(QStringLiteral("LÖSCHDATUM  Datensatz"));
    // Maker and number are filled by a search and the deletion date by the record, not by typing.
    // setzeBearbeitbar leaves these three out, so they stay read-only during a change.
    for (QLineEdit* e : {EdHersteller, EdHerstellerNr, DBEd_LoeschDat}) core::nurLesen(e, true);
    AdvDBEd_Garantie = new DatumFeld(QStringLiteral("AdvDBEd_Garantie"));
    AdvDBEd_Inbetrieb = new DatumFeld(QStringLiteral("AdvDBEd_Inbetrieb"));
    AdvDBEd_EntferntDat = new DatumFeld(QStringLiteral("AdvDBEd_EntferntDat"));
    AdvDBEd_Sperrung = new DatumFeld(QStringLiteral("AdvDBEd_Sperrung"));

    BtnSuchHersteller = core::knopf(QStringLiteral("BtnSuchHersteller"), QStringLiteral("..."),
                                    QStringLiteral("Hersteller in allgemeiner Adressdatei suchen"));
    BtnDelHersteller = core::knopf(QStringLiteral("BtnDelHersteller"), QStringLiteral("X"));
    BtnSuchArtNr = core::knopf(QStringLiteral("BtnSuchArtNr"), QStringLiteral("..."),
                               QStringLiteral("Artikel/nummer in Artikeldatei suchen"));
    BtnDelGarantie = core::knopf(QStringLiteral("BtnDelGarantie"), QStringLiteral("X"));
    BtnDelInbetrieb = core::knopf(QStringLiteral("BtnDelInbetrieb"), QStringLiteral("X"));
    BtnObjektZurueck = core::knopf(QStringLiteral("BtnObjektZurueck"), QStringLiteral("Objekt zurück"), QStringLiteral("Gerät zurück"));
    BtnEntSperr = core::knopf(QStringLiteral("BtnEntSperr"), QStringLiteral("aufgehoben"), QStringLiteral("Sperrung aufheben"));
    BtnEntLoe = core::knopf(QStringLiteral("BtnEntLoe"), QStringLiteral("<-"), QStringLiteral("LÖSCHUNG rückgängig machen"));
    CBDauer_Entf = core::box(QStringLiteral("CBDauer_Entf"), QStringLiteral(" dauerhaft entfernt"));
    for (QPushButton* b : {BtnSuchHersteller, BtnDelHersteller, BtnSuchArtNr, BtnDelGarantie, BtnDelInbetrieb, BtnEntLoe})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("MMM")));

    // Puts a field and its button into one widget, so that the pair takes a single grid cell; the
    // stretch keeps both to the left.
    const auto zeile = [](QWidget* a, QWidget* b) {
        auto* w = new QWidget;
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b);
        h->addStretch(1);
        return w;
    };
    auto* hersteller = new QWidget;
    auto* hh = new QHBoxLayout(hersteller);
    hh->setContentsMargins(0, 0, 0, 0);
    hh->addWidget(EdHersteller, 1);
    hh->addWidget(EdHerstellerNr);
    hh->addWidget(BtnSuchHersteller);
    hh->addWidget(BtnDelHersteller);
    core::zeichenBreit(EdHerstellerNr, 6);

    lblArtNr = core::label(QStringLiteral("Art.Nr.:"));
    lblSerNr = core::label(QStringLiteral("Ser.Nr.:"));
    lblGarantie = core::label(QStringLiteral("Garantie bis:"));
    int r = 0;
    core::addFeld(g, r++, 0, QStringLiteral("Hersteller:"), hersteller);
    core::addFeld(g, r++, 0, QStringLiteral("Modell:"), EdModellname);
    core::addFeld(g, r++, 0, lblArtNr, zeile(EdHArtNr, BtnSuchArtNr));
    core::addFeld(g, r++, 0, lblSerNr, EdHSerNr);
    core::addFeld(g, r++, 0, lblGarantie, zeile(AdvDBEd_Garantie, BtnDelGarantie));
    core::addFeld(g, r++, 0, QStringLiteral("Inbetriebnahme:"), zeile(AdvDBEd_Inbetrieb, BtnDelInbetrieb));
    core::addFeld(g, r++, 0, QStringLiteral("Entfernt:"), zeile(AdvDBEd_EntferntDat, BtnObjektZurueck));
    g->addWidget(CBDauer_Entf, r++, 1);
    core::addFeld(g, r++, 0, QStringLiteral("Sperrung am:"), zeile(AdvDBEd_Sperrung, BtnEntSperr));
    core::addFeld(g, r++, 0, QStringLiteral("wegen:"), DBEd_SperrungText);
    core::addFeld(g, r++, 0, QStringLiteral("gelöscht:"), zeile(DBEd_LoeschDat, BtnEntLoe));
    lblerstaend = core::label(QString(), QStringLiteral("lblerstaend"));
    core::addFeld(g, r++, 0, QStringLiteral("Erst/Änd.:"), lblerstaend);
    for (DatumFeld* d : {AdvDBEd_Garantie, AdvDBEd_Inbetrieb, AdvDBEd_EntferntDat, AdvDBEd_Sperrung}) core::zeichenBreit(d, 13);
    core::zeichenBreit(DBEd_LoeschDat, 17);
    g->setColumnStretch(2, 1);   // fields as wide as their columns
    auto* v = new QVBoxLayout(this);
    v->addLayout(g);
    v->addStretch(1);

    // textEdited comes only from the user's typing, not from setText or clear. Loading a record
    // therefore reports no change through these edits, and code that alters them on the user's
    // behalf has to call melde itself.
    for (QLineEdit* e : {EdModellname, EdHArtNr, EdHSerNr, DBEd_SperrungText})
        connect(e, &QLineEdit::textEdited, this, [this] { melde(); });
    for (DatumFeld* d : {AdvDBEd_Garantie, AdvDBEd_Inbetrieb, AdvDBEd_EntferntDat, AdvDBEd_Sperrung})
        d->geaendert = [this] { melde(); };

    connect(BtnEntSperr, &QPushButton::clicked, this, [this] { sperreAufheben(); });
    connect(BtnObjektZurueck, &QPushButton::clicked, this, [this] { objektZurueck(); });
    connect(CBDauer_Entf, &QCheckBox::clicked, this, [this] { dauerhaftGeklickt(); });   // the user's click only
    connect(BtnEntLoe, &QPushButton::clicked, this, [this] { rueckgaengig(); });
    connect(BtnSuchHersteller, &QPushButton::clicked, this, [this] { herstellerSuchen(); });
    connect(BtnSuchArtNr, &QPushButton::clicked, this, [this] { artikelSuchen(); });
    connect(BtnDelHersteller, &QPushButton::clicked, this, [this] {
        if (!bearbeitet()) return;
        // the maker goes with its number
        EdHersteller->clear();
        EdHerstellerNr->clear();
        melde();
    });
    // Shared by the X buttons of warranty and start of operation. An empty QDate blanks the field.
    const auto datumLoeschen = [this](DatumFeld* d) {
        if (!bearbeitet()) return;   // not while a new record is entered
        d->setDatum({});
        melde();
    };
    // datumLoeschen is local to baue, so it is captured by copy; a reference would dangle as soon
    // as baue returns.
    connect(BtnDelGarantie, &QPushButton::clicked, this, [this, datumLoeschen] { datumLoeschen(AdvDBEd_Garantie); });
    connect(BtnDelInbetrieb, &QPushButton::clicked, this, [this, datumLoeschen] { datumLoeschen(AdvDBEd_Inbetrieb); });
}

void ZusatzSeite::melde() {
    // The callback may be unset; a change is then simply not reported.
    if (getippt) getippt();
}

// Resets the members together with the widgets. lfdNr_ 0 makes rueckgaengig return at once, and an
// empty grundGespeichert_ keeps hinweisLoeschenFragen from asking.
void ZusatzSeite::leere() {
    lfdNr_ = objektArt_ = 0;
    platzName_.clear();
    objektName_.clear();
    grundGespeichert_.clear();
    // A null typed as date and time, because eingabeIn passes it on as the value of column LoeDat.
    loeDat_ = QVariant(QMetaType(QMetaType::QDateTime));
    dauerEntf_ = false;
    karteiText_.clear();
    for (QLineEdit* e : {EdHersteller, EdHerstellerNr, EdModellname, EdHArtNr, EdHSerNr, DBEd_SperrungText, DBEd_LoeschDat})
        e->clear();
    for (DatumFeld* d : {AdvDBEd_Garantie, AdvDBEd_Inbetrieb, AdvDBEd_EntferntDat, AdvDBEd_Sperrung}) d->setDatum({});
    CBDauer_Entf->setChecked(false);
    lblerstaend->clear();
}

void ZusatzSeite::fuelle(const db::Row& satz) {
    // Clears first, so that nothing of the previous record survives where the new one has no
    // value: loeDat_ and platzName_ are set below only under conditions, and a karteiText_ left
    // over would be saved with the wrong record.
    leere();
    lfdNr_ = satz.toInt(QStringLiteral("LfdNr"));
    objektArt_ = satz.toInt(QStringLiteral("ObjektArt"));
    const int gruppe = satz.toInt(QStringLiteral("Gruppe"));
    // A place carries its own name. For an object, the place is the row whose number stands in
    // Gruppe: with Gruppe 12, the name is read from row 12.
    if (istPlatz()) {
        platzName_ = satz.str(QStringLiteral("ObjektBezeichnung"));
    } else {
        objektName_ = satz.str(QStringLiteral("ObjektBezeichnung"));
        try {
            const auto p = dm_.db().first(QStringLiteral("SELECT ObjektBezeichnung FROM ") + core::spp::objectTable(dm_) +
                                              QStringLiteral(" WHERE LfdNr=?"),
                                          {gruppe});
            // If no row is found or the read fails, platzName_ stays empty and the rest of the
            // page is filled all the same.
            if (p) platzName_ = p->str(QStringLiteral("ObjektBezeichnung"));
        } catch (const db::DbError& e) {
            core::zeigeLesefehler(e, QStringLiteral("Der Name des Platzes kann nicht gelesen werden!"));
        }
    }
    EdHersteller->setText(satz.str(QStringLiteral("Hersteller")));
    EdHerstellerNr->setText(satz.isNull(QStringLiteral("LfdNr_Hersteller")) ? QString() : satz.str(QStringLiteral("LfdNr_Hersteller")));
    EdModellname->setText(satz.str(QStringLiteral("Modellname")));
    EdHArtNr->setText(satz.str(QStringLiteral("HArtNr")));
    EdHSerNr->setText(satz.str(QStringLiteral("HSerNr")));
    AdvDBEd_Garantie->setDatum(satz.date(QStringLiteral("Garantie")));
    AdvDBEd_Inbetrieb->setDatum(satz.date(QStringLiteral("Inbetrieb")));
    AdvDBEd_Sperrung->setDatum(satz.date(QStringLiteral("SperrDatum")));
    AdvDBEd_EntferntDat->setDatum(satz.date(QStringLiteral("EntferntDat")));
    // Kept beside the field, so that hinweisLoeschenFragen can tell whether the record came with a
    // reason.
    grundGespeichert_ = satz.str(QStringLiteral("Status0Info"));
    DBEd_SperrungText->setText(grundGespeichert_);
    // loeDat_ keeps the value as read, while the field shows only its date; reading it back from
    // the field would lose the time of day.
    if (!satz.isNull(QStringLiteral("LoeDat"))) loeDat_ = satz.value(QStringLiteral("LoeDat"));
    DBEd_LoeschDat->setText(platform::dateText(satz.date(QStringLiteral("LoeDat"))));
    // Only the number 9 counts as permanently removed. dauerEntf_ holds the accepted state,
    // against which dauerhaftGeklickt judges a click.
    dauerEntf_ = satz.toInt(QStringLiteral("Dauer_Entf")) == 9;
    CBDauer_Entf->setChecked(dauerEntf_);
    lblerstaend->setText(datumOderStriche(satz, QStringLiteral("ErstDat")) + QLatin1Char('/') +
                         datumOderStriche(satz, QStringLiteral("AendDat")));
    // warranty, article and serial number belong to objects only
    for (QWidget* w : std::initializer_list<QWidget*>{lblGarantie, AdvDBEd_Garantie, BtnDelGarantie, lblArtNr, EdHArtNr,
                                                      BtnSuchArtNr, lblSerNr, EdHSerNr})
        w->setVisible(!istPlatz());
}

// Sets the columns whether or not they were changed. Hidden fields go in too, so for a place the
// warranty, article and serial number are passed on as loaded.
void ZusatzSeite::eingabeIn(ObjektEingabe& e) const {
    e.felder.set(QStringLiteral("Hersteller"), EdHersteller->text());
    // An empty number gives 0, and 0 becomes a null of type int: "37" is passed on as 37, "" as
    // null.
    const int hersteller = EdHerstellerNr->text().trimmed().toInt();
    e.felder.set(QStringLiteral("LfdNr_Hersteller"), hersteller > 0 ? QVariant(hersteller) : QVariant(QMetaType(QMetaType::Int)));
    e.felder.set(QStringLiteral("Modellname"), EdModellname->text());
    e.felder.set(QStringLiteral("HArtNr"), EdHArtNr->text());
    e.felder.set(QStringLiteral("HSerNr"), EdHSerNr->text());
    e.felder.set(QStringLiteral("Status0Info"), DBEd_SperrungText->text());
    e.felder.set(QStringLiteral("Garantie"), AdvDBEd_Garantie->wert());
    e.felder.set(QStringLiteral("Inbetrieb"), AdvDBEd_Inbetrieb->wert());
    e.felder.set(QStringLiteral("SperrDatum"), AdvDBEd_Sperrung->wert());
    e.felder.set(QStringLiteral("EntferntDat"), AdvDBEd_EntferntDat->wert());
    // Passed on as loaded, or as null after an undo, so that an ordinary save leaves the deletion
    // mark as it was.
    e.felder.set(QStringLiteral("LoeDat"), loeDat_);
    e.dauerhaftEntfernt = CBDauer_Entf->isChecked();
    // Empty unless an action such as lifting the block has set it. There is room for one text: a
    // later action replaces the earlier one.
    e.karteiText = karteiText_;
}

// Ties each edit to its column and to the caption it has on the page. Maker and maker's number
// share one caption, as they stand in one line. The date fields and the check box are not bound
// here.
void ZusatzSeite::binde(core::FeldBindung& b) {
    b.zeile(EdHersteller, QStringLiteral("Hersteller"), QStringLiteral("Hersteller"));
    b.zeile(EdHerstellerNr, QStringLiteral("LfdNr_Hersteller"), QStringLiteral("Hersteller"));
    b.zeile(EdModellname, QStringLiteral("Modellname"), QStringLiteral("Modell"));
    b.zeile(EdHArtNr, QStringLiteral("HArtNr"), QStringLiteral("Art.Nr."));
    b.zeile(EdHSerNr, QStringLiteral("HSerNr"), QStringLiteral("Ser.Nr."));
    b.zeile(DBEd_SperrungText, QStringLiteral("Status0Info"), QStringLiteral("wegen"));
}

void ZusatzSeite::setzeBearbeitbar(bool ja) {
    for (QLineEdit* e : {EdModellname, EdHArtNr, EdHSerNr, DBEd_SperrungText}) core::nurLesen(e, !ja);
    for (DatumFeld* d : {AdvDBEd_Garantie, AdvDBEd_Inbetrieb, AdvDBEd_EntferntDat, AdvDBEd_Sperrung}) d->setReadOnly(!ja);
    for (QWidget* w : std::initializer_list<QWidget*>{CBDauer_Entf, BtnSuchHersteller, BtnDelHersteller, BtnSuchArtNr,
                                                      BtnDelGarantie, BtnDelInbetrieb, BtnObjektZurueck, BtnEntSperr})
        w->setEnabled(ja);
    // Does not depend on ja: a deletion can be undone while nothing is being edited. The callback
    // is tested before the call because it may be unset; the button is then off.
    BtnEntLoe->setEnabled(!core::eigeneKundenDatenbank(dm_) && darfRueckgaengig && darfRueckgaengig());
}

// ---- life cycle ----------------------------------------------------------------------------------

void ZusatzSeite::hinweisLoeschenFragen() {
    // Asks only when the record came with a reason and the field still holds one. A reason typed
    // into a record that had none is left alone.
    if (grundGespeichert_.isEmpty() || DBEd_SperrungText->text().isEmpty()) return;
    if (!MessageService::confirmDestructive(kHinweisLoeschenFrage)) return;
    // A yes clears the block date as well as the reason. The callers report the change, so melde
    // is not called here.
    AdvDBEd_Sperrung->setDatum({});
    DBEd_SperrungText->clear();
}

void ZusatzSeite::sperreAufheben() {
    if (AdvDBEd_Sperrung->leer()) {
        MessageService::information(kKeineSperrung);
        return;
    }
    // The question names the date, so the field is cleared only after the answer.
    if (!MessageService::confirm(sperreAufhebenFrage(AdvDBEd_Sperrung->datum()))) return;
    karteiText_ = sperreAufgehobenText(istPlatz(), platzName_, objektName_);
    AdvDBEd_Sperrung->setDatum({});
    hinweisLoeschenFragen();
    melde();
}

// Takes back the removal: without a removal date there is only a notice, otherwise date and check
// mark go together after a yes.
void ZusatzSeite::objektZurueck() {
    if (AdvDBEd_EntferntDat->leer()) {
        MessageService::information(kNichtEntfernt);
        return;
    }
    if (!MessageService::confirm(objektZurueckFrage(AdvDBEd_EntferntDat->datum()))) return;
    AdvDBEd_EntferntDat->setDatum({});
    // setChecked sends no clicked signal, so dauerhaftGeklickt does not run and dauerEntf_ has to
    // be reset here.
    CBDauer_Entf->setChecked(false);
    dauerEntf_ = false;
    hinweisLoeschenFragen();
    melde();
}

void ZusatzSeite::dauerhaftGeklickt() {
    // Qt has already switched the box when clicked arrives, so an is the new state and each
    // refusal has to set the box back. Doing that with setChecked does not call this method again.
    const bool an = CBDauer_Entf->isChecked();
    if (!bearbeitet()) {   // only a change of the record being edited counts
        CBDauer_Entf->setChecked(!an);
        return;
    }
    if (an) {
        // Only a record with objektArt_ 1 asks before the mark is set; the others take it at once.
        if (objektArt_ == 1 && !MessageService::confirmDestructive(dauerhaftPlatzFrage(platzName_))) {
            CBDauer_Entf->setChecked(false);
            return;
        }
        // Replaces a removal date entered before with today's. It has to come before
        // dauerhaftText, which takes the date from the field.
        AdvDBEd_EntferntDat->setDatum(QDate::currentDate());
        dauerEntf_ = true;
        karteiText_ = dauerhaftText(AdvDBEd_EntferntDat->datum(), istPlatz(), platzName_, objektName_, DBEd_SperrungText->text());
    } else {
        // dauerEntf_ is set by the loaded record or by an earlier click that was accepted; in both
        // cases the removal is taken back only after a yes.
        if (dauerEntf_ && !MessageService::confirm(kDauerhaftZurueckFrage)) {
            CBDauer_Entf->setChecked(true);
            return;
        }
        // The date goes with the mark, also one that was loaded with the record.
        AdvDBEd_EntferntDat->setDatum({});
        dauerEntf_ = false;
        karteiText_ = dauerhaftZurueckText(istPlatz(), platzName_, objektName_);
    }
    melde();
}

void ZusatzSeite::rueckgaengig() {
    // Asks the permission again, since it may have changed after setzeBearbeitbar last switched
    // the button.
    if (lfdNr_ <= 0 || !darfRueckgaengig || !darfRueckgaengig()) return;
    RueckgaengigPlan p;
    try {
        // The plan comes first because it supplies both the reason why an undo is impossible and
        // the question to ask. An error while planning arrives as an exception, a failed write as
        // the result r.
        p = rueckgaengigPlan(dm_, lfdNr_);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
        return;
    }
    if (!p.moeglich()) {
        MessageService::information(p.hinweis);
        return;
    }
    if (!MessageService::confirm(p.frage)) return;
    const RueckgaengigErgebnis r = loeschungRueckgaengig(dm_, p);
    if (!r.ok()) {
        core::zeigeSchreibFehler(r);
        return;
    }
    // Field and loeDat_ are cleared together. If loeDat_ kept its value, the next eingabeIn would
    // pass the old deletion date on again.
    DBEd_LoeschDat->clear();
    loeDat_ = QVariant(QMetaType(QMetaType::QDateTime));
    karteiText_.clear();
    // Comes last, so that the callback finds the page already without its deletion mark.
    if (nachRueckgaengig) nachRueckgaengig();
}

// ---- look-ups ------------------------------------------------------------------------------------

void ZusatzSeite::herstellerSuchen() {
    const core::KundIdentErg k = core::pickContact(this, dm_, QLatin1Char('L'), QLatin1Char('U'), false, QStringLiteral("0"));
    // Without a chosen address the maker stays as it was.
    if (k.Erg_LfdNr <= 0) return;
    EdHersteller->setText(core::verbunden({k.Erg_Name1, k.Erg_name2}, QStringLiteral(" ")));
    EdHerstellerNr->setText(QString::number(k.Erg_LfdNr));
    melde();
}

// Returns the result of the article window, also when no article was taken from it; without the
// right to open it, an empty result.
core::WindowResult ZusatzSeite::artikelSuchen() {
    // the check overwrites the program-wide rights; the form keeps working with its own
    const Rechte eigene(dm_);
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Artikel-Verwaltung"))) {
        // A refused check may have overwritten the rights as well, so they are put back on this
        // way out too.
        eigene.zurueck(dm_);
        return {};
    }
    dm_.Gl_ObjLfdNr = 0;
    dm_.Gl_ParentLfdNr = 0;
    // Names and values are matched by position: u_ueb gets true, u_artnr and u_artgruppe empty
    // texts, the two numbers 0. Both lists must keep the same order and length.
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_,
        core::WindowCall{kArtikelFenster, QStringLiteral("Artikel-Verwaltung"),
                         {"u_ueb", "u_artnr", "u_artgruppe", "u_lfdnr001KD", "u_lfdnr001HL"}, {true, QString(), QString(), 0, 0}});
    // Put back before the result is looked at, so that the early return below does not leave with
    // the rights of the other function.
    eigene.zurueck(dm_);
    const QString artNr = r.field(QStringLiteral("Erg_ArtNr")).toString();
    // A blank article number counts as no choice; the fields keep their values.
    if (artNr.trimmed().isEmpty()) return r;
    EdModellname->setText(r.field(QStringLiteral("Erg_Bezeichnung")).toString());
    EdHArtNr->setText(artNr);
    EdHersteller->setText(r.field(QStringLiteral("Erg_Hersteller")).toString());
    // Overwritten together with the name: an article without a maker's number empties the field,
    // so that the number of the previous maker does not stay beside the new name.
    const int hl = r.field(QStringLiteral("Erg_LfdNrHL")).toInt();
    EdHerstellerNr->setText(hl > 0 ? QString::number(hl) : QString());
    melde();
    return r;
}

} // namespace playgrounds
