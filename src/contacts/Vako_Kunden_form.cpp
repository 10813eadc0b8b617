/*
 * Shows one contact in a tabbed dialog and lets the user search, create, edit, save or hand it
 * over to the caller. Every contact shown comes through ladeKontakt, which reads the row, keeps it
 * in gelesen_ and fills the fields; saving goes through schreibeKontakt, which collects the
 * fields, writes them and loads the stored row again. setModus switches between viewing, changing
 * and creating, and fields, navigator and tab pages follow it. Two flags tie the parts together:
 * laden_ is on while code fills widgets, so that this does not count as typing, and speichert_ is
 * on during a save, so that a tab change caused by it does not start another one. The pages' own
 * input is kept by reiter_, which is asked before the shown contact is replaced or the window
 * closes.
 */
#include "contacts/Vako_Kunden_form.h"

#include "contacts/Kund_Ident_form.h"
#include "core/FormBits_form.h"
#include "contacts/Rich.h"
#include "contacts/VAKO_Kartei.h"
#include "contacts/Vako_Kunden_Tabs_form.h"
#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"
#include "core/WriteResult.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_univ_rout.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QTimer>

namespace contacts {

using namespace core;   // the shared form pieces

using core::WindowCall;
using core::WindowRegistry;
using platform::MessageService;

namespace {
const QString kNichtIdentifiziert = QStringLiteral("Hinweis:\r\n\r\nSie haben keinen Kontakt identifiziert.");
// For the contact number the caller passed in: oeffnen reports it and then goes on with a new
// contact or the search. kDatensatzNichtLesbar belongs to bestaetigen, where the failed load ends
// the attempt.
const QString kKontaktNichtLesbar = QStringLiteral("Fehler\r\n\r\nDie gewünschten Kontaktdaten können nicht gelesen werden!");
const QString kDatensatzNichtLesbar = QStringLiteral("Fehler\r\n\r\nder gewünschte Datensatz kann nicht gelesen werden!");
// Asked by speichern after a successful save in a takeover call; yes closes the window as
// accepted.
const QString kZurueckZurKartei =
    QStringLiteral("Frage?:\r\n\r\nDie Kontaktdaten wurden geändert.\r\nWollen Sie zurück zur Karteikarte?");
// Asked by schliessen when input would be lost, except in a takeover call, which closes without a
// question.
const QString kVerwerfen = QStringLiteral(
    "ACHTUNG Verlassen OHNE Speichern?:\r\n\r\nSind Sie sich ABSOLUT SICHER, daß Sie die durchgeführten Eingaben VERWERFEN wollen?");

// For the read-only columns whose name ends in "Dat"; the other read-only columns show their
// stored text.
const QString kZeitFormat = QStringLiteral("dd.MM.yyyy hh:mm:ss");
} // namespace

TFrm_Kunden::TFrm_Kunden(core::TDataModule01& dm, QChar OArt, QChar VArt, QChar Aufruf, const QString& Kunde, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), aufruf_(kundenAufruf(OArt, VArt, Aufruf, Kunde)), vako001_(istVako001(dm)),
      state_(core::Bearbeitungsrechte::aus(dm)) {
    setObjectName(QStringLiteral("TFrm_Kunden"));
    setWindowTitle(QStringLiteral("Kunden"));
    buildUi();
    resize(1010, 700);
    core::TA_UnivScreen::Scale(this, 768);
    move(0, 0);
    // A constructor cannot return failure, so it is kept in startFehlgeschlagen_; whoever creates
    // the window must test that before exec(), as registerWindow does.
    if (!oeffnen()) {
        startFehlgeschlagen_ = true;
        setResult(QDialog::Rejected);
    }
}

// Makes the window openable by name. The arguments count by position: 0 to 2 are the letters OArt,
// VArt and Aufruf, 3 is the text Kunde. The dialog lives on the stack of the opener, so ueb_lfdnr
// and ueb_names are copied into the result before it is destroyed.
void TFrm_Kunden::registerWindow() {
    WindowRegistry::Opener opener = [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrm_Kunden f(dm, ersterBuchstabe(args.value(0)), ersterBuchstabe(args.value(1)), ersterBuchstabe(args.value(2)),
                      args.value(3).toString(), parent);
        if (f.startFehlgeschlagen()) return core::WindowResult{core::WindowResult::NotStarted, {}};
        const int code = f.exec();
        // the record card and the booking form take the contact taken over or saved
        return core::WindowResult{code, {{QStringLiteral("ueb_lfdnr"), f.ueb_lfdnr}, {QStringLiteral("ueb_names"), f.ueb_names}}};
    };
    WindowRegistry::add(QStringLiteral("TFrm_Kunden"), opener);
}

// ---- opening and choosing ------------------------------------------------------------------------

bool TFrm_Kunden::oeffnen() {
    // The start has three ways: a contact number that can be read is shown, otherwise a call for a
    // new contact starts an empty one, otherwise the search comes up. A number that cannot be read
    // is set to 0 and so falls through to the second or third way.
    if (aufruf_.neuModus()) {
        PageControl->setEnabled(true);
        PageControl->setCurrentWidget(TabAnschrift);
    }
    int akt = aufruf_.akt_lfdnr001;
    if (akt > 0 && !core::SQL_VAKO001(dm_, akt)) {
        MessageService::error(kKontaktNichtLesbar);
        akt = 0;
    }
    CBAllgAdr->setChecked(true);
    state_.geladen();
    if (akt > 0) {
        lfdNr_ = akt;
        // bestaetigen loads the contact lfdNr_ points to, so the number must be set before; on
        // false the window does not start.
        if (!bestaetigen()) return false;
        setModus(Modus::Info);
    } else if (aufruf_.neuModus()) {
        neuerKontakt();
    } else {
        switch (kontaktWaehlen()) {
        case Wahl::Nichts:
            // Without a choice there is nothing to show; returning false makes the constructor
            // mark the start as failed.
            PageControl->setEnabled(false);
            return false;
        case Wahl::Neu: neuerKontakt(); break;   // the new row stays in mode N
        case Wahl::Kontakt: setModus(Modus::Info); break;
        }
    }
    setzeReiter();
    return true;
}

// Runs the search dialog modally and returns its result. The rights check is handed in before
// exec() so that the dialog can ask for functions while it is open.
KundIdentErg TFrm_Kunden::suche(QChar KArt, QChar Aufruf, bool Neu) {
    TFrm_KundIdent dlg(dm_, KArt, Aufruf, Neu, QString(), this);
    dlg.rightsCheck = [this](const QString& funktion) { return core::Funktions_Zugriff(dm_, funktion); };
    dlg.exec();
    return dlg.ergebnis();
}

TFrm_Kunden::Wahl TFrm_Kunden::kontaktWaehlen() {
    // Cleared first so that values from an earlier search cannot prefill a contact created later.
    neu_ = {};
    const KundIdentErg e = suche(QLatin1Char('A'), QLatin1Char('S'), true);
    if (e.Erg_LfdNr == 0 && !e.Erg_Neu) {
        MessageService::information(kNichtIdentifiziert);
        return Wahl::Nichts;
    }
    neu_ = neuWerteAus(e);
    // A request for a new contact wins over a number the search may have returned as well;
    // neuerKontakt then takes its prefill from neu_.
    if (e.Erg_Neu) return Wahl::Neu;
    kontaktGewaehlt(dm_, e);
    lfdNr_ = e.Erg_LfdNr;
    // A contact that was chosen but cannot be read counts as no choice, after bestaetigen has
    // shown its message.
    return bestaetigen() ? Wahl::Kontakt : Wahl::Nichts;
}

// Shows the chosen contact; in "VAKO_001" its record card opens, once per choice.
bool TFrm_Kunden::bestaetigen() {
    if (!ladeKontakt(lfdNr_)) {
        MessageService::error(kDatensatzNichtLesbar);
        zeigeKeinenKontakt();
        return false;
    }
    // With Aufruf 'K' the card is not opened from here; in that case tabGewechselt closes this
    // window when the card's tab is picked.
    if (vako001_ && aufruf_.Aufruf != QLatin1Char('K')) karteiOeffnen();
    return true;
}

// Reads before it changes anything: for a number of 0 or less, or a row that is not found, it
// returns false and lfdNr_, gelesen_ and the fields keep their state. That is why a failed move
// leaves the old contact on screen.
bool TFrm_Kunden::ladeKontakt(int lfdNr) {
    const auto row = lfdNr > 0 ? core::SQL_VAKO001(dm_, lfdNr) : std::nullopt;
    if (!row) return false;
    lfdNr_ = lfdNr;
    // Must precede zeigeKontakt, which passes gelesen_ on to bindung_ as the state the fields were
    // filled from.
    gelesen_ = gelesenerKontakt(*row);
    zeigeKontakt(*row);
    return true;
}

// Fills the whole form from one row. lfdNr_ must already be that row's number, since the number
// field, the reference display and the tab pages are set from it. What depends on rules, such as
// caption, warnings and kinds, is worked out by kontaktAnzeige and only applied here.
void TFrm_Kunden::zeigeKontakt(const db::Row& row) {
    const KontaktAnzeige a = kontaktAnzeige(row, vako001_, aufruf_.VArt);
    laden_ = true;
    kontaktDa_ = true;
    fuelleFelder(felder_, row);
    for (const auto& [col, e] : felder_) e->setStyleSheet(QString());
    EdLfdNr->setText(QString::number(lfdNr_));
    EdGueltBis->setText(datumText(row.date(QStringLiteral("GueltBis"))));
    // findText gives -1 for a status the list does not hold; max turns that into 0, so the first
    // entry is selected instead of none.
    CBStatus->setCurrentIndex(std::max(0, CBStatus->findText(row.str(QStringLiteral("Status")).trimmed().toUpper())));
    Bemerkung->setPlainText(row.str(QStringLiteral("Bemerkung")));
    for (const auto& [col, e] : nurLesen_) e->setText(col.endsWith(QLatin1String("Dat")) ? zeitText(row, col, kZeitFormat) : row.str(col));
    gruppe_ = row.toInt(QStringLiteral("Gruppe"));

    // The panel shows when the row has an ExtDBNr or the access level is above 8; at level 5 it
    // depends on the row alone, at level 9 it is there for an empty number too.
    PExtDB->setVisible(!row.str(QStringLiteral("ExtDBNr")).isEmpty() || dm_.GlZugriff > 8);
    PDLDB->setVisible(dm_.GlZugriff >= 9);
    setWindowTitle(a.caption);
    lblName->setText(a.nameLabel);
    lblName->setStyleSheet(a.warnung ? QStringLiteral("color: red;") : QStringLiteral("color: blue;"));
    PKopf->setStyleSheet(a.warnung ? QStringLiteral("QFrame#PKopf { background: yellow; }") : QString());
    ImgWarnung->setVisible(a.abgelaufen);
    ImgStop->setVisible(a.stop);
    zeigeReferenz();
    CBBemerkung->setChecked(a.bemerkung);
    lblKopf->setText(a.kopf);
    setArten(a.arten);
    CBObjektbild->setChecked(a.objektbild);
    lblArt->setText(a.artLabel);
    lblArt->setVisible(!a.artLabel.isEmpty());
    if (vako001_ && a.artenGezeigt) {
        lblMandSysWert->setText(a.mandSysJa ? QStringLiteral("JA") : QStringLiteral("NEIN"));
        // This shared value changes only when the kinds are shown in "VAKO_001"; otherwise it
        // keeps what an earlier contact left there.
        dm_.GlMandSysKund = a.mandSysJa ? 1 : 0;
    }
    PPraxis->setVisible(a.praxisdaten);
    EdGueltBis->setStyleSheet(a.gueltBisRot ? QStringLiteral("color: red;") : QString());
    zeigeStatusText();
    // Comes after all fields are filled, because the binding pairs the row as read with what each
    // field now shows of it.
    bindung_.gelesen(gelesen_);   // what each field shows of the row as read
    reiter_->kontaktGezeigt(lfdNr_);
    laden_ = false;
    state_.geladen();
}

void TFrm_Kunden::zeigeKeinenKontakt() {
    // kontaktDa_ and lfdNr_ together decide whether there is a contact to act on; with both reset,
    // updateNavigator turns off moving, changing and taking over.
    kontaktDa_ = false;
    lfdNr_ = 0;
    felderLeeren();
    lblKopf->setText(kOhneKunde);
    lblName->clear();
}

// Empties the fields and the pages but leaves mode, lfdNr_ and kontaktDa_ to the caller. It ends
// with laden_ off whatever it was before, so a caller that goes on filling fields must switch it
// on again.
void TFrm_Kunden::felderLeeren() {
    laden_ = true;
    for (const auto& [col, e] : felder_) {
        e->clear();
        e->setStyleSheet(QString());
    }
    for (QLineEdit* e : {EdLfdNr, EdGueltBis, EdRefKdNr}) e->clear();
    for (const auto& [col, e] : nurLesen_) e->clear();
    CBStatus->setCurrentIndex(0);
    Bemerkung->clear();
    setArten({});
    CBObjektbild->setChecked(true);
    gruppe_ = 0;
    zeigeReferenz();
    lblArt->hide();
    ImgWarnung->hide();
    ImgStop->hide();
    PKopf->setStyleSheet(QString());
    EdGueltBis->setStyleSheet(QString());
    reiter_->kontaktGezeigt(0);
    laden_ = false;
}

// ---- actions of the navigator --------------------------------------------------------------------

void TFrm_Kunden::suchen() {
    // Input on the pages is stored first, since the search may replace the contact; if that is
    // refused, the search does not start.
    if (!reiter_->eingabeGesichert()) return;
    PageControl->setCurrentWidget(TabAnschrift);
    switch (kontaktWaehlen()) {
    // Ending the search without a usable contact closes the whole window; it does not go back to
    // the contact shown before.
    case Wahl::Nichts: schliesseFenster(false); return;
    case Wahl::Neu: neuerKontakt(); return;
    case Wahl::Kontakt:
        setModus(Modus::Info);
        PageControl->setEnabled(true);
        setzeReiter();
        return;
    }
}

void TFrm_Kunden::neuerKontakt() {
    PageControl->setEnabled(true);
    PageControl->setCurrentWidget(TabAnschrift);
    felderLeeren();
    lfdNr_ = 0;
    kontaktDa_ = true;
    gelesen_ = {};
    // An empty row as the read state: a new contact has nothing stored that its fields could be
    // compared with.
    bindung_.gelesen({});
    AdrArten a;
    a.allgAdr = true;
    setArten(a);
    lblName->clear();
    setWindowTitle(QStringLiteral("Kunden"));
    lblKopf->clear();
    // felderLeeren has left laden_ off; without this the prefilled values could count as typed by
    // the user.
    laden_ = true;
    const core::Record vor = neuVorbelegung(dm_, neu_);
    for (const auto& [col, e] : felder_)
        if (vor.has(col)) e->setText(vor.str(col));
    laden_ = false;
    setModus(Modus::Neu, true);   // the opener, the search or the enabled button decided
    // Must follow setModus, because kdNrErzeugen returns at once while the mode is still Info.
    kdNrErzeugen();
    state_.geladen();
    setzeReiter();
}

void TFrm_Kunden::aendern() {
    // A new contact has lfdNr_ 0 until its first save, so only a stored one can be switched to
    // changing.
    if (!kontaktDa_ || lfdNr_ <= 0) return;
    setModus(Modus::Aendern);
    EdSuchName->setFocus();
}

// One button with two meanings. While viewing in a takeover call it hands over the contact shown
// without writing; while changing or creating it saves. While viewing in any other call it does
// nothing.
void TFrm_Kunden::speichern() {
    const bool uebernahme = aufruf_.uebernahme() && !aufruf_.neuModus();
    if (state_.modus() == Modus::Info) {
        if (uebernahme && kontaktDa_ && lfdNr_ > 0) {
            ueb_lfdnr = lfdNr_;
            ueb_names = EdSuchName->text();
            schliesseFenster(true);   // the caller reads the contact once the window is closed
        }
        return;
    }
    // On failure the mode stays as it is, so the user keeps the input and can correct it.
    if (!schreibeKontakt()) return;
    setModus(Modus::Info);
    PageControl->setCurrentWidget(TabAnschrift);
    setzeReiter();
    if (aufruf_.uebernahme() && MessageService::confirm(kZurueckZurKartei)) schliesseFenster(true);
}

// Checks and writes the contact and shows it as stored; false (message shown) when nothing was written.
bool TFrm_Kunden::schreibeKontakt() {
    const QScopedValueRollback<bool> guard(speichert_, true);   // a failed check moves to the address tab
    // the pages' input first: showing the stored contact afterwards reads the pages afresh
    if (!reiter_->eingabeGesichert()) return false;
    // The date and the contact number are completed before eingabe() reads the fields, so the
    // values written are the ones now on screen.
    if (!gueltBisNormalisieren(true)) return false;
    if (EdKdNr->text().trimmed().isEmpty()) kdNrErzeugen();
    SpeicherKontext k;
    k.modus = state_.modus();
    k.lfdNr = lfdNr_;
    k.aufruf = aufruf_;
    // The row as read goes along only if it belongs to the contact being changed; the save uses it
    // to notice a change made on another workstation meanwhile. A new contact has no such row.
    if (k.modus == Modus::Aendern && gelesen_.werte.toInt(QStringLiteral("LfdNr")) == lfdNr_) k.gelesen = gelesen_;
    // The number comes as an argument because lfdNr_ is still 0 while a new contact is being
    // written.
    k.danach = [this](int lfdNr) { reiter_->beimSpeichern(lfdNr); };
    const std::optional<KontaktEingabe> e = eingabe();
    if (!e) return false;
    const SpeicherErgebnis r = speichereKontakt(dm_, *e, k);
    // notes that did not stop the save are information once it succeeded, never an error
    const bool nurHinweise = r.pruefung.ok && !aufruf_.uebernahme();
    // When a message appears depends on the call. In a takeover call it is a warning before the
    // result is looked at; otherwise a failed check is an error at once, and notes of a passed
    // check wait until the contact is stored.
    if (r.pruefung.hatMeldung() && !nurHinweise) {
        if (aufruf_.uebernahme()) MessageService::warning(r.pruefung.text());
        else MessageService::error(r.pruefung.text());
    }
    if (r.isRefused()) {
        // If the check itself failed, its text has been shown above; only a refusal after a passed
        // check still has a message to show.
        if (r.pruefung.ok) MessageService::warning(r.message);   // changed meanwhile on another workstation
        fokusAuf(r.field);
        return false;
    }
    if (r.isFailed()) {
        zeigeSchreibFehler(r);
        return false;
    }
    kdNrVorschlag_.clear();
    reiter_->nachSpeichern();
    // Loading again gives a new contact its lfdNr_, shows the values as stored and renews
    // gelesen_, so that the next save compares with this state and not with the one before.
    ladeKontakt(int(r.key));
    ueb_lfdnr = int(r.key);
    ueb_names = EdSuchName->text();
    if (nurHinweise && r.pruefung.hatMeldung()) MessageService::information(r.pruefung.hinweisText());
    return true;
}

void TFrm_Kunden::abbruch() {
    // The pages drop their input first; the reload below would otherwise meet a page still being
    // edited.
    reiter_->abbruch();
    if (state_.modus() == Modus::Aendern) {
        ladeKontakt(lfdNr_);   // the edits are discarded
        setModus(Modus::Info);
        return;
    }
    // a new row is discarded; no contact is shown any more
    PageControl->setEnabled(false);
    zeigeKeinenKontakt();
    lblKopf->clear();
    kdNrVorschlag_.clear();
    state_.geladen();
    setModus(Modus::Info);
    // In a takeover call started for a new contact there is nothing left to hand over, so the
    // window closes with number 0.
    if (aufruf_.uebernahme()) {
        ueb_lfdnr = 0;
        schliesseFenster(false);
    }
}

void TFrm_Kunden::schliessen() {
    if (!reiter_->schliessenErlaubt()) return;
    // An earlier save in this window has left its contact here; closing this way hands none back.
    ueb_lfdnr = 0;
    ueb_names.clear();
    // the pages' own input (a contact person, billing conditions) is lost by closing as well
    const bool eingabe = (state_.geaendert() && state_.modus() != Modus::Info) || reiter_->eingabeOffen();
    if (!aufruf_.uebernahme() && eingabe && !MessageService::confirmDestructive(kVerwerfen)) return;
    schliesseFenster(false);
}

// Escape and the close button of the title bar reach a QDialog here, so they get the same
// questions as the navigator's button. schliesst_ marks a close already decided by
// schliesseFenster, which then passes without being asked again.
void TFrm_Kunden::reject() {
    if (schliesst_) {
        QDialog::reject();
        return;
    }
    schliessen();
}

void TFrm_Kunden::schliesseFenster(bool angenommen) {
    schliesst_ = true;
    if (angenommen) accept();
    else QDialog::reject();
    schliesst_ = false;
}

void TFrm_Kunden::bewegen(Richtung r) {
    if (!reiter_->eingabeGesichert()) return;
    const int ziel = nachbarKontakt(dm_, lfdNr_, r);
    // No neighbour, or the contact itself as target, leaves the display alone. The tabs are set
    // again because the new contact may have other kinds.
    if (ziel > 0 && ziel != lfdNr_ && ladeKontakt(ziel)) setzeReiter();
}

// A referenced or referencing contact replaces the shown one as a move does: not while the contact is
// being edited, and only once the pages' input is stored.
void TFrm_Kunden::referenzZeigen(int lfdNr) {
    if (state_.modus() != Modus::Info || !reiter_->eingabeGesichert()) return;
    if (ladeKontakt(lfdNr)) setzeReiter();
}

void TFrm_Kunden::zahlungseingang() {
    if (lfdNr_ <= 0 || !core::Funktions_Zugriff(dm_, QStringLiteral("Zahlungseingang"))) return;
    dm_.Gl_ObjLfdNr = 0;
    dm_.Gl_ParentLfdNr = 0;
    // Names and values belong together by position, so an argument added to one list needs its
    // partner at the same place in the other.
    WindowRegistry::open(this, dm_,
                         WindowCall{QStringLiteral("TFrmVAKO_ZahEinVw"), QStringLiteral("Zahlungseingang"),
                                    {"ext", "u_lfdnr_vako001", "u_lfdnr_vako062", "u_renr"}, {true, lfdNr_, 0, QString()}});
}

// ---- fields --------------------------------------------------------------------------------------

void TFrm_Kunden::setModus(Modus m, bool rechtVomAufrufer) {
    // The change can be refused; then neither fields nor buttons move, and the caller gets no
    // answer. rechtVomAufrufer says that the right was already decided outside.
    if (!state_.wechsle(m, rechtVomAufrufer)) return;
    const bool edit = m != Modus::Info;
    zeigeModus(PStatus, m);
    const bool level99 = dm_.GlZugriff >= 99;
    // Fields marked nurAb99 stay read-only below access level 99 even while editing: at level 50
    // they are locked in each mode, at 99 they open with the others.
    for (const auto& [col, e] : felder_) nurLesen(e, !edit || (e->property("nurAb99").toBool() && !level99));
    nurLesen(EdGueltBis, !edit);
    nurLesen(Bemerkung, !edit);
    for (QWidget* w : std::initializer_list<QWidget*>{CBStatus, CBKunde, CBAllgAdr, CBLieferant, CBAuftragnehmer, CBInteressent,
                                                      CBMandSys, CBQVX, CBPARVEX, CBObjektbild, CBAbwAdr, BtnReferenz})
        w->setEnabled(edit);
    reiter_->modusGeaendert();
    updateNavigator();
}

void TFrm_Kunden::updateNavigator() {
    const bool info = state_.modus() == Modus::Info;
    // A viewer was called to pick a contact: while viewing, the navigator leaves only closing and
    // "ÜBERN." to him.
    const bool viewer = aufruf_.uebernahme() && !aufruf_.neuModus();
    nav_.speichern->setText(viewer ? QStringLiteral("ÜBERN.") : QStringLiteral("Speichern"));
    const bool anschrift = PageControl->currentWidget() == TabAnschrift || !PageControl->isEnabled();
    // The contact persons have their own navigator, so on their tab the contact's search, new,
    // change and payment buttons are off.
    const bool nurSchliessen = PageControl->currentWidget() == TabAnsprech;
    const bool kontakt = kontaktDa_ && lfdNr_ > 0;
    const bool anlegen = state_.erlaubt(Modus::Neu);
    const bool aendern = state_.erlaubt(Modus::Aendern);
    nav_.schliessen->setEnabled(true);
    nav_.suchen->setEnabled(info && !viewer && !nurSchliessen);
    nav_.anlegen->setEnabled(info && !viewer && !nurSchliessen && anlegen);
    nav_.aendern->setEnabled(info && !viewer && !nurSchliessen && kontakt && aendern);
    // a viewer takes the contact shown over; a new one made from its search is saved by the same button
    nav_.speichern->setEnabled(viewer ? (info ? kontakt : true) : !info);
    nav_.abbruch->setEnabled(!info && !viewer);
    for (QPushButton* b : nav_.moves()) b->setEnabled(info && !viewer && kontakt && anschrift);
    BtnZahEin->setEnabled(info && !viewer && !nurSchliessen && kontakt);
}

// Shows the tabs that fit the kinds ticked at the moment, saved or not, so it has to run again
// whenever another contact or other kinds are in the form.
void TFrm_Kunden::setzeReiter() {
    const Reiter r = reiterFuer(dm_, arten());
    // hiding the shown tab moves to another one; that is no choice of the user
    const bool l = laden_;
    laden_ = true;
    auto zeig = [this](QWidget* page, bool on) { PageControl->setTabVisible(PageControl->indexOf(page), on); };
    for (QWidget* p : {TabAnschrift, TabDetail, TabAnsprech, TabKartei, TabDokumente}) zeig(p, true);
    zeig(TabObjekte, r.objekte);
    zeig(TabNachweise, r.nachweise);
    zeig(TabAuftraege, r.auftraege);
    zeig(TabAufgaben, r.aufgaben);
    zeig(TabRechnung, r.rechnung);
    zeig(TabBilder, false);
    zeig(TabGefahr, false);
    laden_ = l;
}

// The pages' own actions (contact persons, objects, orders, documents, billing conditions) hook in here.
void TFrm_Kunden::tabGewechselt(int index) {
    QWidget* page = PageControl->widget(index);
    // Only a user's tab change with unsaved edits gets here: not while widgets are filled, not
    // during a save, not while viewing. On false speichernBeimWechsel has already put the right
    // tab in front, so nothing more may happen for this page.
    if (!laden_ && !speichert_ && state_.geaendert() && state_.modus() != Modus::Info && !speichernBeimWechsel(page)) return;
    // While a contact is being created there is no stored number to publish; after the save above
    // the mode is Aendern and the new number is used.
    if (state_.modus() != Modus::Neu) dm_.GlSchluessel = lfdNr_;
    bemerkungSichtbar();
    updateNavigator();
    // This tab holds no page of its own to stay on: it opens the record card, if the user has the
    // right, and the address tab comes back to the front.
    if (page == TabKartei && !laden_ && kontaktDa_ && lfdNr_ > 0) {
        if (aufruf_.Aufruf == QLatin1Char('K')) {
            schliessen();
            return;
        }
        if (core::Funktions_Zugriff(dm_, QStringLiteral("Karteikarte"))) karteiOeffnen();
        PageControl->setCurrentWidget(TabAnschrift);
        return;
    }
    if (!laden_ && !reiter_->tabGewechselt(page)) PageControl->setCurrentWidget(TabAnschrift);
}

// A contact typed in is saved before another tab shows and stays in edit state; when it cannot be
// saved the address tab stays in front with the edits, or the page whose own input was refused.
bool TFrm_Kunden::speichernBeimWechsel(QWidget* page) {
    // schreibeKontakt sets the same flag, but its guard ends when it returns. This one keeps
    // speichert_ on for the tab switches below; after a refused save the edits are still there,
    // and a switch would start the save again.
    const QScopedValueRollback<bool> guard(speichert_, true);
    if (!schreibeKontakt()) {
        if (QWidget* seite = reiter_->seiteMitEingabe()) {
            const QScopedValueRollback<bool> l(laden_, true);   // its message was shown; no second try
            PageControl->setCurrentWidget(seite);
        } else {
            PageControl->setCurrentWidget(TabAnschrift);
        }
        bemerkungSichtbar();
        updateNavigator();
        return false;
    }
    // A contact just created is a stored one from here on; staying in Neu would make the next save
    // create it a second time.
    state_.gespeichert(Modus::Aendern);
    setModus(Modus::Aendern);
    setzeReiter();
    // The save may have moved to another tab, and setzeReiter may have hidden the wanted one
    // because of the kinds. The user's page comes back only if it is still visible; if not, the
    // result is false and tabGewechselt stops.
    if (PageControl->currentWidget() != page && PageControl->isTabVisible(PageControl->indexOf(page))) {
        const QScopedValueRollback<bool> l(laden_, true);
        PageControl->setCurrentWidget(page);
    }
    return PageControl->currentWidget() == page;
}

void TFrm_Kunden::setArten(const AdrArten& a) {
    // The old value is put back instead of false, because zeigeKontakt and felderLeeren call this
    // in the middle of their own filling.
    const bool l = laden_;
    laden_ = true;
    CBKunde->setChecked(a.kunde);
    CBAllgAdr->setChecked(a.allgAdr);
    CBLieferant->setChecked(a.lieferant);
    CBAuftragnehmer->setChecked(a.auftragnehmer);
    CBInteressent->setChecked(a.interessent);
    CBMandSys->setChecked(a.mandSys);
    CBQVX->setChecked(a.qvx);
    CBPARVEX->setChecked(a.parvex);
    laden_ = l;
}

AdrArten TFrm_Kunden::arten() const {
    AdrArten a;
    a.kunde = CBKunde->isChecked();
    a.allgAdr = CBAllgAdr->isChecked();
    a.lieferant = CBLieferant->isChecked();
    a.auftragnehmer = CBAuftragnehmer->isChecked();
    a.interessent = CBInteressent->isChecked();
    a.mandSys = CBMandSys->isChecked();
    a.qvx = CBQVX->isChecked();
    a.parvex = CBPARVEX->isChecked();
    return a;
}

std::optional<KontaktEingabe> TFrm_Kunden::eingabe() {
    KontaktEingabe e;
    // A value the binding does not accept stops the save before anything is written.
    if (!bindung_.werteOderMelden(e.felder)) return std::nullopt;
    // The reference is chosen through the search and kept in gruppe_, not in one of the bound
    // fields, so it is added by hand.
    e.felder.set(QStringLiteral("Gruppe"), QString::number(gruppe_));
    e.arten = arten();
    e.objektbild = CBObjektbild->isChecked();
    e.kdNrVorschlag = kdNrVorschlag_;
    return e;
}

void TFrm_Kunden::kdNrErzeugen() {
    // Fills only an empty number and never replaces a typed one, so it can be called as often as
    // needed: on entering Name1, on leaving the number and before the save.
    if (state_.modus() == Modus::Info || !EdKdNr->text().trimmed().isEmpty()) return;
    try {
        kdNrVorschlag_ = kdNrVorschlag(dm_, state_.modus(), lfdNr_);
        EdKdNr->setText(kdNrVorschlag_);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
    }
}

void TFrm_Kunden::kdNrPruefen() {
    // An emptied number is filled before the check, so that a proposal is checked rather than an
    // empty text.
    kdNrErzeugen();
    bool vergeben = false;
    try {
        vergeben = kdNrVergeben(dm_, EdKdNr->text(), state_.modus(), lfdNr_);
    } catch (const db::DbError& e) {
        MessageService::error(core::datenbankFehler(e));
        // If the database cannot answer, the field keeps its colour and the focus moves on.
        return;
    }
    EdKdNr->setStyleSheet(vergeben ? QStringLiteral("background: yellow;") : QString());
    if (!vergeben) return;
    // This runs while the focus is just leaving the field; the timer sets it back once that event
    // is done. With EdKdNr as context the call is dropped if the field no longer exists.
    QTimer::singleShot(0, EdKdNr, [e = EdKdNr] { e->setFocus(); });
    // While viewing, a number used twice is only marked yellow; the message comes when the user
    // can change it.
    if (state_.modus() != Modus::Info) MessageService::error(kKdNrVergeben);
}

// Typed dates become "dd.mm.yyyy"; a wrong one is reported, selected and keeps the focus.
bool TFrm_Kunden::gueltBisNormalisieren(bool fokusHalten) {
    QString text = EdGueltBis->text().trimmed();
    // An empty date is valid and stays empty.
    if (text.isEmpty()) return true;
    bool ok = true;
    int start = 0, len = 0;
    core::GesamtPlausiDatum(text, ok, start, len, true);
    // Written back also when the date is wrong, so that the selection below covers the text the
    // check has left.
    EdGueltBis->setText(text);
    if (ok) return true;
    EdGueltBis->selectAll();
    if (fokusHalten) QTimer::singleShot(0, EdGueltBis, [e = EdGueltBis] { e->setFocus(); });
    return false;
}

void TFrm_Kunden::fokusAuf(const QString& spalte) {
    PageControl->setCurrentWidget(TabAnschrift);
    fokusAufSpalte(felder_, spalte);
}

void TFrm_Kunden::markiereGeaendert() {
    // The one gate for the changed mark: whatever the program puts into a widget while laden_ is
    // on does not count.
    if (!laden_) state_.getippt();
}

void TFrm_Kunden::zeigeStatusText() {
    const QString s = CBStatus->currentText();
    lblStatusText->setText(statusText(s));
    const QString farbe = s == QLatin1String("S") ? QStringLiteral("magenta") : s == QLatin1String("L") ? QStringLiteral("red") : QStringLiteral("blue");
    lblStatusText->setStyleSheet(QStringLiteral("color: ") + farbe + QLatin1Char(';'));
}

// Builds the heading from the fields as typed: Name1 "Muster", Name2 "Nord" and Ort "Kiel" give
// "Muster | Nord  in Kiel"; empty parts drop out with their separators. The fields are found by
// object name, so those names must stay as the form creates them.
void TFrm_Kunden::zeigeNameLabel() {
    const auto text = [this](const char* c) { return findChild<QLineEdit*>(QLatin1String(c))->text(); };
    QString s = text("Name1");
    if (!text("Name2").isEmpty()) s += QStringLiteral(" | ") + text("Name2");
    if (!text("Ort").isEmpty()) s += QStringLiteral("  in ") + text("Ort");
    lblName->setText(s);
}

void TFrm_Kunden::referenzWaehlen() {
    const KundIdentErg e = suche(QLatin1Char(' '), QLatin1Char('K'), false);
    // Leaving the search without a contact keeps the reference chosen before.
    if (e.Erg_LfdNr <= 0) return;
    gruppe_ = e.Erg_LfdNr;
    // No field was typed into, so the change has to be marked here; it is written with the
    // contact's next save.
    markiereGeaendert();
    zeigeReferenz();
}

void TFrm_Kunden::zeigeReferenz() {
    // A contact whose Gruppe is its own number refers to nobody: with lfdNr_ 42, Gruppe 42 or 0
    // hides the reference and Gruppe 17 shows contact 17.
    const bool zeigen = gruppe_ > 0 && gruppe_ != lfdNr_;
    EdRefKdNr->setVisible(zeigen);
    lblReferenz->setVisible(zeigen);
    if (!zeigen) return;
    QString kdNr;
    lblReferenz->setText(core::SQL_VAKO001_Referenz(dm_, gruppe_, kdNr));
    EdRefKdNr->setText(kdNr);
}

// The remark goes through the note editor by way of a temporary file; the row is saved afterwards.
void TFrm_Kunden::bemerkungBearbeiten() {
    if (!kontaktDa_) return;
    if (state_.modus() == Modus::Info) {
        // The button's state carries the rules of updateNavigator (rights, call, tab), so a double
        // click cannot start a change the button would not allow.
        if (lfdNr_ <= 0 || !nav_.aendern->isEnabled()) return;
        aendern();
    }
    const auto text = bemerkungImEditor(this, dm_, Bemerkung->toPlainText(), kBemerkungMax);
    // Without a text from the editor nothing is saved, and a mode switched to by aendern() stays
    // on.
    if (!text) return;
    Bemerkung->setPlainText(*text);
    // Saves the whole contact, so other edits still open in the form are written along with the
    // remark.
    speichern();
}

void TFrm_Kunden::bemerkungSichtbar() {
    // Repeats the remark on the other tabs; on the address tab the panel stays hidden.
    PBemerkung->setVisible(CBBemerkung->isChecked() && PageControl->currentWidget() != TabAnschrift);
}

void TFrm_Kunden::karteiOeffnen() {
    core::TDM_ITBBasis& p = dm_.paths;
    auto text = [this](const char* c) { return findChild<QLineEdit*>(QLatin1String(c))->text(); };
    // The card gets name, postcode and town through these shared strings, not through its
    // arguments, so they must be set before it opens. They are read from the fields as shown; note
    // that the postcode goes to VuString9.
    p.VuString2 = EdSuchName->text();
    p.VuString3 = text("Name1");
    p.VuString4 = text("Name2");
    p.VuString9 = text("PLZS");
    p.VuString6 = text("Ort");
    WindowRegistry::open(this, dm_,
                         WindowCall{QStringLiteral("TFrmVAKO_Kartei"), QStringLiteral("Karteikarte"),
                                    {"u_lfdnr001", "u_lfdnr005", "u_lfdnr010", "u_lfdnr010A", "u_lfdnr030", "u_lfdnr061",
                                     "u_btnwkz", "u_vorlage", "u_gesamt"},
                                    {lfdNr_, 0, 0, 0, 0, 0, QStringLiteral("11111111110"), QString(), QStringLiteral("0")}});
}

void TFrm_Kunden::vpnOeffnen() {
    if (lfdNr_ <= 0 || !core::Funktions_Zugriff(dm_, QStringLiteral("VPN-Verwaltung"))) return;
    WindowRegistry::open(this, dm_, WindowCall{QStringLiteral("TFrm_VPNVw"), QStringLiteral("VPN-Verwaltung"),
                                               {"u_lfdnr_vako001", "u_kunde"}, {lfdNr_, lblName->text()}});
}

void TFrm_Kunden::kommOeffnen() {
    if (lfdNr_ <= 0) return;
    WindowRegistry::open(this, dm_, WindowCall{QStringLiteral("TFrm_Komm_Uebers"), QStringLiteral("Kommunikation"),
                                               {"ueb_lfdnr001", "ueb_name"}, {lfdNr_, lblName->text()}});
}

bool TFrm_Kunden::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type t = event->type();
    // Leaving a field means the user moved on, not that a message box or another window came up.
    const bool verlassen = t == QEvent::FocusOut && static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason &&
                           static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason;
    // Entering the first name line is the moment a number is proposed, so a contact being created
    // has one before its name is typed.
    if (watched == EdName1 && t == QEvent::FocusIn) {
        kdNrErzeugen();
    } else if (watched == EdKdNr && verlassen && !laden_) {
        kdNrPruefen();
    } else if (watched == EdGueltBis && t == QEvent::MouseButtonDblClick && state_.modus() != Modus::Info) {
        MonthCalendar->show();
    } else if (watched == EdGueltBis && verlassen) {
        // The calendar stays open if the focus has gone into it, otherwise no date could be picked
        // there.
        if (!MonthCalendar->hasFocus()) MonthCalendar->hide();
        QWidget* f = QApplication::focusWidget();
        // A click on the navigator skips the date check, so that a wrong date does not hold the
        // user back from cancelling or closing; schreibeKontakt checks it again before saving.
        const bool navigator = f && f->parentWidget() && f->parentWidget()->objectName() == QLatin1String("wwDBNav_001");
        if (state_.modus() != Modus::Info && !navigator) gueltBisNormalisieren(true);
    } else if (watched == Bemerkung->viewport() && t == QEvent::MouseButtonDblClick) {
        bemerkungBearbeiten();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace contacts
