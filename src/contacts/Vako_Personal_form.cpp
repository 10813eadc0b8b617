/*
 * Runs the staff master data window: searching, showing, editing and saving a staff member and
 * stepping through the result list. A search fills liste_; a pressed row, "OK" and the moves lead
 * to ladePersonal, which reads one row and has zeigePersonal spread it over the fields. Saving
 * goes the other way: eingabe collects the fields, speicherePersonal checks and writes them, then
 * the row is read back. state_ holds the mode (Info, Aendern, Neu), from which setZustand derives
 * what can be typed and pressed. lfdNr_ is 0 while a new record is typed, and laden_ is raised
 * while code fills the widgets.
 */
#include "contacts/Vako_Personal_form.h"

#include "core/FormBits_form.h"
#include "contacts/Rich.h"
#include "contacts/Vako_Kunden.h"
#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Funktions_Zugriff.h"
#include "core/Funktions_Zugriff_form.h"
#include "core/KundIdentErg.h"
#include "core/UnivScreen.h"
#include "core/VakoZugang.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>

#include <utility>

namespace contacts {

using namespace core;   // the shared form pieces

using core::WindowRegistry;
using platform::MessageService;

namespace {
const QStringList kDatumSpalten = {QStringLiteral("GebDat"), QStringLiteral("TaetigAb"), QStringLiteral("TaetigBis")};
} // namespace

// buildUi has to come before oeffnen, which uses the tabs, fields and grid at once. Of the three
// letters only VArt is kept; anlegen compares it with 'M'.
TFrm_Personal::TFrm_Personal(core::TDataModule01& dm, QChar /*OArt*/, QChar VArt, QChar /*Aufruf*/, const QString& Kunde,
                             QWidget* AOwner)
    : QDialog(AOwner), dm_(dm), VArt_(VArt) {
    setObjectName(QStringLiteral("TFrm_Personal"));
    setWindowTitle(QStringLiteral("Benutzer-Stammdaten-Verwaltung"));
    buildUi();
    resize(1010, 720);
    core::TA_UnivScreen::Scale(this, 768);
    move(0, 0);
    oeffnen(Kunde);
}

void TFrm_Personal::registerWindow() {
    // The arguments arrive as three letters and the staff number or search start, in the
    // constructor's order. value(i) gives an empty QVariant for a missing one, so a short list
    // does not fail. The form lives on the stack and is gone once exec returns.
    WindowRegistry::add(QStringLiteral("TFrm_Personal"), [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrm_Personal f(dm, ersterBuchstabe(args.value(0)), ersterBuchstabe(args.value(1)), ersterBuchstabe(args.value(2)),
                        args.value(3).toString(), parent);
        return f.exec();
    });
}

// ---- opening, search and choosing -----------------------------------------------------------------

void TFrm_Personal::oeffnen(const QString& kunde) {
    CLGewerke->clear();
    CLMandanten->clear();
    PageControl->setTabVisible(PageControl->indexOf(TabMandanten), dm_.GlMandSys == 1);
    PageControl->setCurrentWidget(TabAnschrift);
    setzeBeschriftung(true);
    felderLeeren();
    bool ok = false;
    // " 12 " opens record 12 directly; an empty text, "0" or "abc" starts with the search panel
    // instead.
    const int nr = kunde.trimmed().toInt(&ok);
    if (ok && nr > 0) {
        PSuche->hide();
        if (ladePersonal(nr)) zeigeDienstleisterInfo();
    } else {
        suchen();
    }
    // Comes last because the buttons depend on lfdNr_, which ladePersonal has just set.
    setZustand(Zustand::Info);
}

void TFrm_Personal::suchen() {
    CLGewerke->clear();
    // The page is switched before PSuche is shown further down, since tabGewechselt hides that
    // panel.
    PageControl->setCurrentWidget(TabAnschrift);
    PInfo->hide();
    for (const auto& [e, f] : suchFelder_) e->clear();
    PSuche->show();
    suchFelder_.first().first->setFocus();
    BtnOK->setDefault(true);
    sucheAusfuehren(SuchFeld::Keins);
}

void TFrm_Personal::sucheAusfuehren(SuchFeld ausloeser) {
    PersonalSuche s;
    // The order must match suchFelder_: its field 0 goes to suchName, field 4 to plz. More than
    // eight search fields would run past this array.
    QString* ziele[] = {&s.suchName, &s.name1, &s.name2, &s.strasse, &s.plz, &s.ort, &s.telefon, &s.taetigkeit};
    for (int i = 0; i < suchFelder_.size(); ++i) *ziele[i] = suchFelder_[i].first->text();
    if (!liste_->setQuery(personalAbfrage(dm_, s, ausloeser))) MessageService::error(kPersonalNichtLesbar);
    if (liste_->rowCount() > 0) wwDBGrid1->setCurrentIndex(liste_->index(0, 1));
    // total() is used because rowCount() covers only the rows fetched so far.
    lblAnzahl->setText(QString::number(liste_->total()));
}

// Loads the pressed row for viewing while the search panel stays open; uebernehmen is what closes
// it.
void TFrm_Personal::zeileGedrueckt(int row) {
    if (row < 0 || row >= liste_->rowCount()) return;
    const int nr = liste_->row(row).toInt(QStringLiteral("LfdNr"));
    if (state_.modus() == Zustand::Aendern && nr == lfdNr_) return;   // the record being edited stays as typed
    if (state_.modus() != Zustand::Info) {
        // another row replaces the record being typed into: only when the user gives the input up
        if (!verwerfenErlaubt(kEingabenVerwerfen)) {
            // The input is kept, so the grid's mark goes back from the pressed row to the record
            // being edited, provided that row has been fetched.
            for (int i = 0; i < liste_->rowCount(); ++i)
                if (liste_->row(i).toInt(QStringLiteral("LfdNr")) == lfdNr_) wwDBGrid1->setCurrentIndex(liste_->index(i, 1));
            return;
        }
        state_.geladen();
        setZustand(Zustand::Info);
    }
    if (!ladePersonal(nr)) MessageService::error(kPersonalZeileFehlt);
}

// Double click or "OK": the pressed row becomes the form's staff member.
void TFrm_Personal::uebernehmen() {
    const int zeile = wwDBGrid1->currentIndex().row();
    if (zeile < 0 || zeile >= liste_->rowCount()) return;
    const int nr = liste_->row(zeile).toInt(QStringLiteral("LfdNr"));
    // A row already loaded by the press is not read a second time.
    if (nr != lfdNr_ && !ladePersonal(nr)) {
        MessageService::error(kPersonalZeileFehlt);
        return;
    }
    PSuche->hide();
    zeigeDienstleisterInfo();
    setZustand(Zustand::Info);
}

// False has two meanings: the read failed, which is reported here, or there is no such row, which
// is left to the caller. In both cases the fields and lfdNr_ keep the previous record.
bool TFrm_Personal::ladePersonal(int lfdNr) {
    db::Rows rows;
    try {
        rows = SQL_VAKO005(dm_, lfdNr);
    } catch (const db::DbError&) {
        MessageService::error(kPersonalNichtLesbar);
        return false;
    }
    if (rows.isEmpty()) return false;
    zeigePersonal(rows.first());
    return true;
}

// Puts one row into all fields and makes it the current record. The order at the end matters:
// bindung_ notes what the fields show, so they must be filled by then, and hoeherSperren needs the
// stored level set further up.
void TFrm_Personal::zeigePersonal(const db::Row& row) {
    laden_ = true;
    lfdNr_ = row.toInt(QStringLiteral("LfdNr"));
    gelesen_ = gelesenerBenutzer(row);
    fuelleFelder(felder_, row, kDatumSpalten);
    // A stored 0 means no service provider and is shown as an empty field.
    if (row.toInt(QStringLiteral("Dienstleister")) == 0) EdDienstleister->clear();
    EdLfdNr->setText(QString::number(lfdNr_));
    // These fields are found by object name, which must equal the column name; after a renaming
    // findChild would return null here.
    for (const char* c : {"ErstDat", "AendDat"})
        findChild<QLineEdit*>(QLatin1String(c))->setText(zeitText(row, QLatin1String(c), QStringLiteral("dd.MM.yyyy hh:mm")));
    for (const char* c : {"ErstKenn", "AendKenn"}) findChild<QLineEdit*>(QLatin1String(c))->setText(row.str(QLatin1String(c)));
    Bemerkung->setPlainText(row.str(QStringLiteral("Bemerkung")));
    lblKopf->setText(personalKopf(row));
    lblBenutzername->setText(row.str(QStringLiteral("SuchName")));
    setzeBeschriftung(row.toInt(QStringLiteral("Dienstleister")) <= 0);
    setzeStatusWahl(row.str(QStringLiteral("Status")).trimmed());
    // Kept beside the combo box because the box may have no entry for the stored level; eingabe
    // falls back to this value.
    gespeicherterZugriff_ = row.toInt(QStringLiteral("Zugriff"));
    CBZugriff->setCurrentIndex(zugriffsIndex(gespeicherterZugriff_));
    gespeichertesKennwort_ = row.str(QStringLiteral("Kennwort"));
    // The stored password is never put into the fields. A fixed placeholder shows that one exists;
    // without one both fields stay empty.
    const QString platzhalter = gespeichertesKennwort_.isEmpty() ? QString() : kKennwortPlatzhalter;
    EdKennwort->setText(platzhalter);
    EdKennwortWh->setText(platzhalter);
    lblKennwortHinweis->clear();
    menuWahl_ = menuProfilAus(row.str(QStringLiteral("Menu")), menuWahl_);
    // An exclusive button group does not let its checked button be unchecked. Lifting this for a
    // moment allows a state with no button checked when no id equals menuWahl_.
    RGMenu->setExclusive(false);
    for (QAbstractButton* b : RGMenu->buttons()) b->setChecked(RGMenu->id(b) == menuWahl_);
    RGMenu->setExclusive(true);
    bindung_.gelesen(gelesen_);   // what each field shows of the row as read
    state_.geladen();
    laden_ = false;
    hoeherSperren();
    // an open list page shows the lists of the user now shown
    if (PageControl->currentWidget() == TabBerechtigung || PageControl->currentWidget() == TabMandanten) leseWebUndMandanten();
}

// Empties the record's fields and forgets the row as read. lfdNr_, the password fields and the two
// lists are not touched, so a caller starting a new record resets them itself, as anlegen does.
void TFrm_Personal::felderLeeren() {
    gelesen_ = {};
    laden_ = true;
    for (const auto& [col, e] : felder_) e->clear();
    EdLfdNr->clear();
    for (const char* c : {"ErstDat", "ErstKenn", "AendDat", "AendKenn"}) findChild<QLineEdit*>(QLatin1String(c))->clear();
    Bemerkung->clear();
    lblKopf->clear();
    lblBenutzername->clear();
    CBStatus->setCurrentIndex(-1);
    CBZugriff->setCurrentIndex(-1);
    bindung_.gelesen({});
    laden_ = false;
}

// The same four name fields serve own staff and staff of a service provider; only their captions
// change. The date of birth is shown for own staff alone.
void TFrm_Personal::setzeBeschriftung(bool eigenesPersonal) {
    lblName1->setText(eigenesPersonal ? QStringLiteral("Nachname") : QStringLiteral("Name 1"));
    lblName2->setText(eigenesPersonal ? QStringLiteral("Vorname") : QStringLiteral("Name 2"));
    lblName3->setText(eigenesPersonal ? QStringLiteral("Titel") : QStringLiteral("Name 3"));
    lblName4->setText(eigenesPersonal ? QStringLiteral("Tätigkeit") : QStringLiteral("Branche"));
    lblGebDat->setVisible(eigenesPersonal);
    EdGebDat->setVisible(eigenesPersonal);
}

void TFrm_Personal::zeigeDienstleisterInfo() {
    const int nr = dienstleisterNr(EdDienstleister->text());
    std::optional<DienstleisterInfo> info;
    // isHidden() tells whether the panel itself was hidden, even while the window is not on screen
    // yet, as when the constructor calls oeffnen. isVisible() would be false then in either case.
    if (nr != 0 && PSuche->isHidden()) {
        try {
            // A failed read is treated like a missing provider: the panel disappears without a
            // message and the record stays usable.
            info = dienstleisterInfo(dm_, nr);
        } catch (const db::DbError&) {
        }
    }
    PInfo->setVisible(info.has_value());
    if (!info) return;
    // One arg() call with all eight values replaces the markers in a single pass, so a "%2" inside
    // a name or address is not taken for a marker.
    lblInfo->setText(QStringLiteral("Firmen-IdNr: %1\nName 1: %2\nName 2: %3\nStrasse: %4\nPLZ/Ort: %5\nTelefon: %6\n"
                                    "Mobil: %7\neMail: %8")
                         .arg(info->idNr, info->name1, info->name2, info->strasse, info->plzOrt, info->telefon,
                              info->mobil, info->email));
    lblInfoDB->setText(info->dbZeile);
    lblInfoDB->setStyleSheet(info->dbAktiv ? QStringLiteral("color: blue;") : QStringLiteral("color: gray;"));
}

// ---- actions -------------------------------------------------------------------------------------

void TFrm_Personal::anlegen() {
    lblKopf->clear();
    // Done while lfdNr_ still names the previous user: a tab change writes his pending lists, and
    // once lfdNr_ is 0 both write methods return without writing.
    PageControl->setCurrentWidget(TabAnschrift);
    PInfo->hide();
    PSuche->hide();
    felderLeeren();
    CLGewerke->clear();
    gewerkeGeaendert_ = false;
    lfdNr_ = 0;
    gespeichertesKennwort_.clear();
    // With the level box empty, eingabe takes this value, so the previous user's level cannot pass
    // to the new one.
    gespeicherterZugriff_ = 0;
    // a new user types his own password: nothing of the previous row is taken over
    EdKennwort->clear();
    EdKennwortWh->clear();
    laden_ = true;
    // Entry 0 is the status "A", see setzeStatusWahl.
    CBStatus->setCurrentIndex(0);
    laden_ = false;
    setzeBeschriftung(true);
    setZustand(Zustand::Neu);
    if (VArt_ == QLatin1Char('M')) {
        try {
            // Only a proposal: if it cannot be determined the field stays empty and the user can
            // type a number.
            EdPersonalNr->setText(PersNr_Neu(dm_));
        } catch (const db::DbError&) {
        }
    }
    EdSuchName->setFocus();
}

void TFrm_Personal::aendern() {
    if (lfdNr_ <= 0) return;
    setZustand(Zustand::Aendern);
}

// Collects everything the save needs without writing anything. No value comes back when bindung_
// cannot take over a field; speichern then stops without a further message.
std::optional<PersonalEingabe> TFrm_Personal::eingabe() {
    PersonalEingabe e;
    if (!bindung_.werteOderMelden(e.felder)) return std::nullopt;
    // the log-in name and the staff number typed are stored without blanks at their ends; left so, as read
    const QStringList wieGelesen = bindung_.wieBeimLesen();
    for (QLineEdit* ed : {EdSuchName, EdPersonalNr}) {
        const QString col = ed == EdSuchName ? QStringLiteral("SuchName") : QStringLiteral("PersonalNr");
        if (!wieGelesen.contains(col)) e.felder.set(col, core::ohneRand(ed->text()));
    }
    const int gewaehlt = zugriffsWert(CBZugriff->currentIndex());
    // No choice in the box (a value below 0) keeps the stored level instead of overwriting it; for
    // a new record that is 0.
    e.zugriff = gewaehlt >= 0 ? gewaehlt : gespeicherterZugriff_;
    e.menuIndex = RGMenu->checkedId();
    e.dienstleister = EdDienstleister->text();
    // Only the first letter of the chosen entry is passed on; no choice gives an empty status.
    e.status = CBStatus->currentIndex() < 0 ? QString() : CBStatus->currentText().left(1);
    // If the user did not touch the password, this is still the placeholder set by zeigePersonal.
    e.kennwort = EdKennwort->text();
    e.wiederholung = EdKennwortWh->text();
    e.berechtigungSeite = PageControl->currentWidget() == TabBerechtigung;
    return e;
}

// True means there is nothing left to save, which is also the case in Info mode; rechteOeffnen
// relies on that. After false the mode and the typed input stay, so the user can correct and save
// again.
bool TFrm_Personal::speichern() {
    if (state_.modus() == Zustand::Info) {
        PageControl->setCurrentWidget(TabAnschrift);
        dm_.GlModify = true;
        return true;
    }
    const bool neu = state_.modus() == Zustand::Neu;
    const std::optional<PersonalEingabe> e = eingabe();
    if (!e) return false;
    // A new record goes in with number 0 and an empty read row, an existing one with its number
    // and the row as it was read.
    const PersonalErgebnis r = speicherePersonal(dm_, *e, neu ? 0 : lfdNr_, neu ? core::GelesenerSatz{} : gelesen_);
    const PersonalPruefung& p = r.pruefung;
    // notes that did not stop the save are information once it succeeded, never an error
    if (!p.ok && !p.eingabeText().isEmpty()) MessageService::error(p.eingabeText());
    if (!p.kennwortFehler.isEmpty()) MessageService::error(p.kennwortFehler);
    if (!p.kennwortWarnung.isEmpty()) MessageService::warning(p.kennwortWarnung);
    if (r.isRefused()) {
        // The jumps to the page at fault below are tab changes too. While this is set,
        // tabGewechselt does not write the lists, so a refused save does not store half of the
        // input. The old value returns when the block is left.
        const QScopedValueRollback<bool> ruhen(listenRuhen_, true);
        // a refusal past the input check (a level above one's own) says why here
        if (p.ok) MessageService::error(r.message);
        if (r.field == QLatin1String("Zugriff")) PageControl->setCurrentWidget(TabBerechtigung);
        if (p.seiteAnschrift) PageControl->setCurrentWidget(TabAnschrift);
        // If both pages are named, this later switch wins. The focus is set after it, since the
        // field must be on the page shown.
        if (p.seiteBerechtigung) PageControl->setCurrentWidget(TabBerechtigung);
        fokusAuf(r.field);
        return false;
    }
    if (r.isFailed()) {
        zeigeSchreibFehler(r);
        return false;
    }
    // Must precede schreibeGewerke, which writes nothing for number 0; a new record has its number
    // only from here on.
    lfdNr_ = int(r.key);
    state_.geladen();
    if (gewerkeGeaendert_) schreibeGewerke();
    sucheAusfuehren(SuchFeld::Keins);
    // Reading back renews gelesen_, the stored level and the password placeholder, so the next
    // change starts from what is stored now.
    ladePersonal(lfdNr_);
    // Built from the fields as "Name1 Name2, Ort", for example "Muster Eva, Ulm".
    lblKopf->setText(findChild<QLineEdit*>(QStringLiteral("Name1"))->text() + QLatin1Char(' ') +
                     findChild<QLineEdit*>(QStringLiteral("Name2"))->text() + QStringLiteral(", ") +
                     findChild<QLineEdit*>(QStringLiteral("Ort"))->text());
    PageControl->setCurrentWidget(TabAnschrift);
    setZustand(Zustand::Info);
    if (!p.meldungen.isEmpty()) MessageService::information(kSpeicherHinweis + p.meldungen);
    if (r.dienstAnmeldungGeschlossen) MessageService::information(core::dienstAnmeldungGeschlossen(dm_));
    return true;
}

void TFrm_Personal::fokusAuf(const QString& spalte) {
    // The password field is not found through felder_, so it is tried when the column search
    // fails.
    if (!fokusAufSpalte(felder_, spalte) && spalte == QLatin1String("Kennwort")) EdKennwort->setFocus();
}

// Asks only if something would be lost: typed fields or a changed trades or client list. Without
// changes it agrees silently.
bool TFrm_Personal::verwerfenErlaubt(const QString& frage) {
    if (!state_.geaendert() && !gewerkeGeaendert_ && !mandantenGeaendert_) return true;
    return MessageService::confirmDestructive(frage);
}

// False means the user keeps his input, and nothing has been altered by then; bewegen stops in
// that case.
bool TFrm_Personal::abbruch() {
    if (!verwerfenErlaubt(kEingabenVerwerfen)) return false;
    state_.geladen();
    // the lists' changes are given up too: a later tab change must not write them
    gewerkeGeaendert_ = false;
    mandantenGeaendert_ = false;
    sucheAusfuehren(SuchFeld::Keins);
    // Runs after both list flags are reset, because leseWebUndMandanten skips a list marked as
    // changed and the rejected ticks would stay on screen. A cancelled new record has number 0, so
    // there the fields are just emptied.
    if (lfdNr_ > 0) ladePersonal(lfdNr_);
    else felderLeeren();
    setZustand(Zustand::Info);
    return true;
}

// The moves cancel as "Abbruch" does, then step through the result list.
void TFrm_Personal::bewegen(Richtung r) {
    if (!abbruch()) return;
    // The list is read in portions; without this the last row fetched so far would pass for the
    // last one.
    if (r == Richtung::Letzter) liste_->fetchAll();
    auto nr = [this](int zeile) { return liste_->row(zeile).toInt(QStringLiteral("LfdNr")); };
    // Stays -1 if the record is not among the fetched rows; both "Vor" and "Zurueck" then lead to
    // row 0.
    int aktuell = -1;
    for (int i = 0; i < liste_->rowCount() && aktuell < 0; ++i)
        if (nr(i) == lfdNr_) aktuell = i;
    // a step past the rows read so far reads the next ones
    if (r == Richtung::Vor && aktuell == liste_->rowCount() - 1) liste_->fetchMore();
    // Counted only after the fetches above. With 5 rows and the mark on row 4, "Vor" gives min(5,
    // 4) = 4 and stays; had more rows arrived, it would go to row 5.
    const int anzahl = liste_->rowCount();
    if (anzahl == 0) return;
    int ziel = 0;
    switch (r) {
    case Richtung::Erster: ziel = 0; break;
    case Richtung::Letzter: ziel = anzahl - 1; break;
    case Richtung::Vor: ziel = aktuell < 0 ? 0 : std::min(aktuell + 1, anzahl - 1); break;
    case Richtung::Zurueck: ziel = std::max(aktuell - 1, 0); break;
    }
    wwDBGrid1->setCurrentIndex(liste_->index(ziel, 1));
    // abbruch has already reloaded this record, so a second read is not needed.
    if (ziel == aktuell) return;
    if (!ladePersonal(nr(ziel))) {
        MessageService::error(kPersonalZeileFehlt);
        return;
    }
    zeigeDienstleisterInfo();
    setZustand(Zustand::Info);
}

void TFrm_Personal::schliessen() {
    if (!verwerfenErlaubt(kVerlassenOhneSpeichern)) return;
    // Set before closing, so that a reject arriving from now on passes through without asking
    // again.
    schliesst_ = true;
    done(QDialog::Accepted);
}

// Escape and the window's close button end up here in a QDialog. They are sent through schliessen
// so that unsaved input is asked about on these ways too.
void TFrm_Personal::reject() {
    if (schliesst_) {
        QDialog::reject();
        return;
    }
    schliessen();
}

// Only empties the two fields; the stored password changes with the next save. From Info the form
// goes into Aendern first, as otherwise speichern would return without writing.
void TFrm_Personal::kennwortZuruecksetzen() {
    if (lfdNr_ <= 0 && state_.modus() != Zustand::Neu) return;
    if (!MessageService::confirmDestructive(kKennwortZuruecksetzen)) return;
    if (state_.modus() == Zustand::Info) setZustand(Zustand::Aendern);
    EdKennwort->clear();
    EdKennwortWh->clear();
    EdKennwort->setFocus();
}

void TFrm_Personal::kennwortVerlassen() { lblKennwortHinweis->setText(core::kennwortHinweis(EdKennwort->text())); }

// In Info mode nothing is being typed, so no comparison is made. On a mismatch the focus goes to
// the first field, since either of the two entries may be the wrong one.
void TFrm_Personal::wiederholungVerlassen() {
    if (state_.modus() == Zustand::Info || EdKennwortWh->text() == EdKennwort->text()) return;
    MessageService::error(kKennwortUngleich);
    EdKennwort->setFocus();
}

// Entry 0 of the box has to begin with "A" and entry 1 with "S", because eingabe takes the letter
// back from the entry's text. Other stored values show as no choice.
void TFrm_Personal::setzeStatusWahl(const QString& status) {
    if (status == QLatin1String("A")) CBStatus->setCurrentIndex(0);
    else if (status == QLatin1String("S")) CBStatus->setCurrentIndex(1);
    else CBStatus->setCurrentIndex(-1);
}

void TFrm_Personal::gueltigAbVerlassen() {
    // An empty answer means the date gives no reason to change the status, so the chosen one
    // stays.
    const QString s = statusNachGueltigAb(datumAus(EdTaetigAb->text()), QDate::currentDate());
    if (!s.isEmpty()) setzeStatusWahl(s);
}

void TFrm_Personal::gueltigBisVerlassen() {
    const QString s = statusNachGueltigBis(datumAus(EdTaetigBis->text()), QDate::currentDate());
    if (!s.isEmpty()) setzeStatusWahl(s);
}

void TFrm_Personal::dienstleisterWaehlen() {
    const core::KundIdentErg e = core::pickContact(this, dm_, QLatin1Char('A'), QLatin1Char('U'), false, QStringLiteral("0"));
    // Choosing nobody leaves all fields as they were and only closes the info panel.
    if (e.Erg_LfdNr < 1) {
        PInfo->hide();
        return;
    }
    EdDienstleister->setText(QString::number(e.Erg_LfdNr));
    // The provider's two names are copied into Name3, whose caption changes to "Name 3" below.
    findChild<QLineEdit*>(QStringLiteral("Name3"))->setText(e.Erg_Name1 + QLatin1Char(' ') + e.Erg_name2);
    // The fields were filled by code, so the change is marked here by hand; verwerfenErlaubt needs
    // it to ask before discarding.
    state_.getippt();
    setzeBeschriftung(false);
    zeigeDienstleisterInfo();
    // The mode stays the same; setZustand is where the visibility of BtnDLAufheben is tied to the
    // provider number.
    setZustand(state_.modus());
}

void TFrm_Personal::dienstleisterAufheben() {
    if (!MessageService::confirmDestructive(kDienstleisterAufheben)) return;
    // Only the form changes here; the row keeps its provider until the next save, and "Abbruch"
    // brings it back.
    EdDienstleister->clear();
    state_.getippt();
    setzeBeschriftung(true);
    PInfo->hide();
    BtnDLAufheben->hide();
}

// The rights editor works on a stored row: a new or changed row goes through the save and its checks first.
void TFrm_Personal::rechteOeffnen() {
    if (state_.modus() != Zustand::Info && !speichern()) return;
    // Still 0 when the window is in Info mode with no record loaded; after a successful save it is
    // the new record's number.
    if (lfdNr_ <= 0) return;
    core::TFrm_Zugriff editor(dm_, lfdNr_, this);
    editor.exec();
}

// The remark goes through the note editor by way of a temporary file; the next save stores it.
void TFrm_Personal::bemerkungBearbeiten() {
    if (lfdNr_ <= 0 && state_.modus() != Zustand::Neu) return;
    if (state_.modus() == Zustand::Info) setZustand(Zustand::Aendern);
    // No result leaves the remark unchanged, whereas an empty text counts as a result and clears
    // it.
    if (const auto text = bemerkungImEditor(this, dm_, Bemerkung->toPlainText(), 1000)) Bemerkung->setPlainText(*text);
}

// PSuche is hidden first because zeigeDienstleisterInfo shows nothing while the search is open.
// Pending lists are written before leseWebUndMandanten reads them again, so the page shows the
// stored state.
void TFrm_Personal::tabGewechselt(int index) {
    QWidget* seite = PageControl->widget(index);
    PSuche->hide();
    PInfo->hide();
    if (!listenRuhen_) schreibeGeaenderteListen();
    if (seite == TabAnschrift) zeigeDienstleisterInfo();
    if (seite != TabBerechtigung && seite != TabMandanten) return;
    // An emptied password field gets the placeholder back while the user still has a stored
    // password; a new record has none and stays empty.
    if (seite == TabBerechtigung && EdKennwort->text().isEmpty() && !gespeichertesKennwort_.isEmpty() &&
        state_.modus() != Zustand::Neu) {
        EdKennwort->setText(kKennwortPlatzhalter);
        EdKennwortWh->setText(kKennwortPlatzhalter);
    }
    leseWebUndMandanten();
}

// Nothing on the form changes if state_ refuses the mode.
void TFrm_Personal::setZustand(Zustand z) {
    if (!state_.wechsle(z)) return;
    const bool info = z == Zustand::Info;
    zeigeModus(PStatus, z);
    for (QWidget* w : sperrbar_) {
        // Text fields become read-only rather than disabled, so their content can still be
        // selected and copied; other widgets have no such state and are disabled.
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(info);
        else if (auto* t = qobject_cast<QPlainTextEdit*>(w)) t->setReadOnly(info);
        else w->setEnabled(!info);
        // the grey of read-only fields follows the property only after a fresh polish
        w->style()->unpolish(w);
        w->style()->polish(w);
    }
    // Must follow the loop, whose enabled states it overrides, and precede the buttons, which use
    // the hoeher_ it computes.
    hoeherSperren();
    nav_.anlegen->setEnabled(info);
    nav_.aendern->setEnabled(info && lfdNr_ > 0);
    nav_.speichern->setEnabled(!info);
    nav_.abbruch->setEnabled(!info);
    BtnKennwortReset->setEnabled((lfdNr_ > 0 || !info) && !hoeher_);
    // Also open for a new record, since rechteOeffnen saves it first.
    BtnRechte->setEnabled(lfdNr_ > 0 || !info);
    BtnDLAufheben->setVisible(z == Zustand::Aendern && dienstleisterNr(EdDienstleister->text()) != 0);
}

// Nothing of a user above one's own level (as stored now) is changed here; the save refuses it too. Every
// field, his password and his client list stay as they are while he is shown.
void TFrm_Personal::hoeherSperren() {
    // Compares the stored level, not the one chosen in the box, so a different choice does not
    // lift the lock. With an own level of 3 a user at 3 can be changed, one at 4 cannot.
    hoeher_ = lfdNr_ > 0 && state_.modus() != Zustand::Neu && gespeicherterZugriff_ > core::eigeneStufe(dm_);
    const bool info = state_.modus() == Zustand::Info;
    for (QWidget* w : sperrbar_) {
        // text fields stay readable (read-only outside a change); the others follow the mode
        const bool text = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
        // For a higher user only text fields in Info mode stay enabled, and nothing does in a
        // change. Otherwise text fields are enabled in both modes and the rest only outside Info.
        w->setEnabled(hoeher_ ? info && text : text || !info);
    }
    // These do not depend on the mode: the client list has its own save button and can be changed
    // in Info too. The casts give the braced list one common element type.
    for (QWidget* w : {static_cast<QWidget*>(EdKennwort), static_cast<QWidget*>(EdKennwortWh), static_cast<QWidget*>(CBAlleMandanten),
                       static_cast<QWidget*>(CBBestimmteMandanten), static_cast<QWidget*>(CLMandanten), static_cast<QWidget*>(BtnMandant)})
        w->setEnabled(!hoeher_);
    BtnKennwortReset->setEnabled((lfdNr_ > 0 || !info) && !hoeher_);
}

bool TFrm_Personal::eventFilter(QObject* watched, QEvent* event) {
    // A text edit receives mouse events on its viewport, not on itself, hence the comparison.
    // Returning true ends the event, so the double click does not also select a word.
    if (event->type() == QEvent::MouseButtonDblClick && watched == Bemerkung->viewport()) {
        bemerkungBearbeiten();
        return true;
    }
    // The event is passed on afterwards, as the fields need it to finish losing the focus. The
    // exchange on the date flags comes before the mode test, so a flag is used up even in Info
    // mode and cannot act on a later visit.
    if (event->type() == QEvent::FocusOut) {
        if (watched == EdKennwort) kennwortVerlassen();
        else if (watched == EdKennwortWh) wiederholungVerlassen();
        // only a date typed there sets its status; passing through keeps the status chosen
        else if (watched == EdTaetigAb && std::exchange(abGetippt_, false) && state_.modus() != Zustand::Info) gueltigAbVerlassen();
        else if (watched == EdTaetigBis && std::exchange(bisGetippt_, false) && state_.modus() != Zustand::Info) gueltigBisVerlassen();
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace contacts
