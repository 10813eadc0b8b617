/*
 * Runs the input side of the record card: it fills, checks, saves, opens and deletes one entry,
 * manages its tickets and serves one shared pick list to the entry, filter and billing fields.
 * Events come in through the signal connections and the event filter, run a field check, and open
 * the pick list when a value is not recognised. The mode of eintrag() decides whether a save
 * starts from a blank record or from offen_, the entry last opened. The sel_ members hold the
 * current selection, the rem members hold the presets for the next entry, and pickFeld_ records
 * which field the open list serves. After a save or delete the lists are reloaded and the input is
 * reset. The billing input, fakt_, may be absent, so its uses are guarded.
 */
#include "contacts/VAKO_Kartei_Fakt_form.h"
#include "core/AnzeigeText.h"
#include "contacts/VAKO_Kartei_form.h"
#include "contacts/VAKO_Kartei_model.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/FormBits_form.h"
#include "core/KundIdentErg.h"
#include "core/WindowRegistry.h"
#include "core/WriteResult.h"
#include "platform/DateText.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_ZFkt_SPP.h"
#include "core/a_univ_rout.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QFileInfo>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTime>

// The entry input of the record card: typing, saving, opening, deleting, tickets, the pick list popup.
namespace contacts {

using core::WindowCall;
using core::WindowRegistry;
using platform::MessageService;

namespace {
const QString kKeinKunde = QStringLiteral("Hinweis:\r\n\r\nSie haben keinen Kunden identifiziert.");
const QString kNichtGelesen = QStringLiteral("Fehler:\r\n\r\nDer angewählte Datensatz konnte nicht gelesen werden.");
const QString kKeinDatensatz = QStringLiteral("FEHLER\r\n\r\nDer Dokumentations-Datensatz kann nicht gelesen werden!");
const QString kGeloescht = QStringLiteral("Bestätigung:\r\n\r\nDer Datensatz wurde -wunschgemäß- GELÖSCHT!");
const QString kTicketFehler = QStringLiteral("Fehler:\r\n\r\nFehler bei Ermittlung Tickets!");

QDate datum(const QLineEdit* e) { return platform::dateFromText(e->text()); }
QString text(const QDate& d) { return platform::dateText(d); }

// Leaving a field means the user moved on, not that a message box or another window came up.
bool verlassen(QEvent* e) {
    if (e->type() != QEvent::FocusOut) return false;
    // The cast is valid only because the type was checked on the line before.
    const Qt::FocusReason r = static_cast<QFocusEvent*>(e)->reason();
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

// A field holding nothing but the colon counts as empty, so callers can test isEmpty() instead of
// knowing the separator.
QString zeitText(const QLineEdit* e) {
    const QString t = e->text().trimmed();
    return t == QLatin1String(":") ? QString() : t;
}
} // namespace

const QString kKarteiVerwerfenFrage = QStringLiteral("Verarbeitungs-Frage:\r\n\r\nWollen Sie die ausgeführten Eingaben verwerfen?");

// The choice of signal matters here. textChanged also fires for setText(), so the save button
// follows text filled in by code. textEdited fires only for typing, so filling EdSA, EdAtrNr_K or
// EdMANR_k from code neither marks the entry as changed through these handlers nor opens the pick
// list.
void TFrmVAKO_Kartei::verbindeEingabe() {
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { speichern(); });
    connect(BtnVerwerfen, &QPushButton::clicked, this, [this] { verwerfen(); });
    connect(BtnLoeschen, &QPushButton::clicked, this, [this] { loeschen(); });
    connect(BtnSuchKontakt, &QPushButton::clicked, this, [this] { kontaktSuchen(); });
    connect(BtnTicketNeu, &QPushButton::clicked, this, [this] {
        // The suggestion is remembered so that eingabe() can later tell a freshly drawn number
        // from one typed by hand.
        ticketVorschlag_ = neueTicketNummer(dm_);
        EdTicketNr->setText(QString::number(ticketVorschlag_));
    });
    connect(BtnDelTNr, &QPushButton::clicked, EdTicketNr, &QLineEdit::clear);
    connect(BtnZeitVon, &QPushButton::clicked, this, [this] { EdZeitVon_K->setText(QTime::currentTime().toString(QStringLiteral("hh:mm"))); });
    connect(BtnZeitBis, &QPushButton::clicked, this, [this] { EdZeitBis_K->setText(QTime::currentTime().toString(QStringLiteral("hh:mm"))); });
    connect(EdDokText, &QLineEdit::textChanged, this, [this] { setzeSpeichernAktiv(); });
    connect(EdSA, &QLineEdit::textEdited, this, [this] {
        markiere(true);
        artPruefen();
    });
    connect(EdAtrNr_K, &QLineEdit::textEdited, this, [this] {
        markiere(true);
        atrPruefen(EdAtrNr_K, false);
    });
    connect(EdMANR_k, &QLineEdit::textEdited, this, [this] {
        markiere(true);
        maPruefen(EdMANR_k, LblMAName_K, Feld::EingabeMA);
    });
    connect(RBOffene, &QRadioButton::toggled, this, [this] { ticketsLaden(0); });
    connect(DBGTickets, &QTableView::doubleClicked, this, [this] { ticketDoppelklick(); });
    connect(DBGQuery, &QTableView::doubleClicked, this, [this] { uebernimmPickzeile(); });
    connect(BtnPickAbbrechen, &QPushButton::clicked, this, [this] {
        // Hiding the list leaves pickFeld_ as it was, so the lines below can still tell which
        // field was being served. Leaving an order list counts as an answer: the field gets "0"
        // and the text for no order. For the other lists, cancelling changes nothing.
        versteckePickliste();
        if (pickFeld_ != Feld::FilterAtr && pickFeld_ != Feld::FaktAtr && pickFeld_ != Feld::EingabeAtr) return;
        if (pickFeld_ == Feld::FilterAtr) {
            EdFAtr->setText(QStringLiteral("0"));
            LblFAtr->setText(kNichtAuftragsbezogen);
        } else if (pickFeld_ == Feld::FaktAtr && fakt_) {
            fakt_->setAuftragFeld(QStringLiteral("0"), kNichtAuftragsbezogen);
        } else {
            EdAtrNr_K->setText(QStringLiteral("0"));
            LblAtrBez_K->setText(kNichtAuftragsbezogen);
        }
    });
    // A single click fills the field and leaves the calendar open for another choice; activating a
    // day, handled below, fills the field and closes it.
    connect(Kalender, &QCalendarWidget::clicked, this, [this](const QDate& d) {
        if (kalenderFeld_) kalenderFeld_->setText(text(d));
    });
    connect(Kalender, &QCalendarWidget::activated, this, [this](const QDate& d) {
        if (kalenderFeld_) kalenderFeld_->setText(text(d));
        Kalender->hide();
    });
    // the entry's other fields count as typed input as well as its kind, order and staff member
    core::meldeAenderungen(eintrag(), {EdDokDat, EdDokText, EdVorDat, EdErlDat, EdTicketNr, EdZeitVon_K, EdZeitBis_K});
    // Without the filter these fields would get no check on leaving, no list or calendar on double
    // click and no start of a new entry on focus.
    for (QWidget* w : std::initializer_list<QWidget*>{EdDokDat, EdSA, EdDokText, EdAtrNr_K, EdMANR_k, EdVorDat, EdErlDat, EdTicketNr,
                                                      EdZeitVon_K, EdZeitBis_K, EdFArt, EdFMA, EdFAtr, EdFKontakt, EdFVorVon,
                                                      EdFErlVon, EdFDokVon, EdFDokBis, EdFVorBis, EdFErlBis})
        w->installEventFilter(this);
}

// ---- resetting and beginning --------------------------------------------------------------------

void TFrmVAKO_Kartei::eingabeZuruecksetzenFenster() {
    PTicketUebersicht->hide();
    const int h = screen() ? screen()->geometry().height() : 0;
    // The font follows the screen height, and the first matching range wins: 1440 gives 16 pixels,
    // 1080 gives 15, 800 gives 14. A height of 2160 lies above the first range and so gets 15.
    // Below 768, or without a screen, px stays 0 and the fonts are left alone.
    const int px = h >= 1200 && h <= 2000 ? 16 : h >= 1024 ? 15 : h >= 768 ? 14 : 0;
    if (px > 0) {
        QFont f = wwDBG011->font();
        f.setPixelSize(px);
        wwDBG011->setFont(f);
        if (fakt_) fakt_->grid()->setFont(f);
    }
    BtnSpeichern->setEnabled(false);
    BtnLoeschen->setEnabled(false);
    eingaben_.verworfen();
    if (fakt_) {
        fakt_->setRememberedDate(remDatum_);   // both inputs start on the card's date
        fakt_->resetInput(true);
    }
    eingabeZuruecksetzen(true);
    // The eleventh character of s_btnwkz hides the button when it is '0'. A shorter string leaves
    // it visible, and the size test must come first because at(10) needs eleven characters.
    DBN_KStamm->setVisible(s_btnwkz.size() < 11 || s_btnwkz.at(10) != QLatin1Char('0'));
}

// Puts the input back to an empty entry in mode Info. With presets, the date, staff member and
// order of the previous work are offered again; without them these fields are emptied, except a
// staff number equal to dm_.GlNKz. Typed input is dropped without a question, so callers have to
// ask beforehand.
void TFrmVAKO_Kartei::eingabeZuruecksetzen(bool presets) {
    ImgPDF->hide();
    BtnLoeschen->setEnabled(false);
    eintrag().wechsle(core::Modus::Info);
    // Emptying offen_ together with the change to mode Info cuts the tie to the entry opened
    // before, so a later save or delete cannot reach that row.
    offen_ = KKEingabe{};
    bindung_.gelesen({});
    angebot_ = false;
    PVStatus->setStyleSheet(QStringLiteral("QFrame#PVStatus { background: rgb(166,202,240); }"));
    EdDokDat->setText(text(remDatum_));
    // Set before the staff check below, because maPruefen() may replace both numbers with those of
    // the person it finds.
    eingabeMA_ = sel_lfdnr005;
    if (presets) {
        // A selected staff member takes precedence over the remembered number, which is used only
        // when sel_lfdnr005 is not positive.
        EdMANR_k->setText(sel_lfdnr005 > 0 ? maPersNr(picklisten_, sel_lfdnr005) : remMA_);
        if (!EdMANR_k->text().trimmed().isEmpty()) maPruefen(EdMANR_k, LblMAName_K, Feld::EingabeMA);
        EdAtrNr_K->setText(remAtr_);
        LblAtrBez_K->setText(remAtrBez_);
    } else {
        for (QLineEdit* e : {EdDokDat, EdAtrNr_K, EdSA}) e->clear();
        LblAtrBez_K->clear();
        if (EdMANR_k->text().trimmed() != dm_.GlNKz) {
            EdMANR_k->clear();
            LblMAName_K->clear();
        }
    }
    for (QLineEdit* e : {EdVorDat, EdErlDat, EdSA, EdDokText, EdTicketNr, EdZeitVon_K, EdZeitBis_K}) e->clear();
    ticketVorschlag_ = 0;
    LblEingabe->setText(QStringLiteral("Eingabe"));
    lblkontakt->clear();
    gesuchterKontakt_ = 0;
    // When the card belongs to a contact, its number is shown and locked and the search is off.
    // Without one, the field and the search button are open for a free choice.
    EdKontakt->setText(sel_lfdnr001 > 0 ? QString::number(sel_lfdnr001) : QString());
    EdKontakt->setEnabled(sel_lfdnr001 <= 0);
    BtnSuchKontakt->setEnabled(sel_lfdnr001 <= 0);
    for (QLineEdit* e : {EdDokDat, EdSA, EdDokText}) e->setEnabled(true);
    BtnSpeichern->setEnabled(false);
    // Has to come after the presets: a staff number that is not found makes maPruefen() open the
    // pick list, which should not stay up after a reset.
    versteckePickliste();
}

// Moves on only from mode Info. An entry opened for changing stays in its mode when the text field
// gets the focus, otherwise saving it would create a new row.
void TFrmVAKO_Kartei::eingabeBeginnen() {
    versteckePickliste();
    if (eintrag().modus() == core::Modus::Info) eintrag().wechsle(core::Modus::Neu);
}

// Saving needs one of the three flags set to 1 and some text. The button also becomes the dialog's
// default, so Enter saves while no pick list is open.
void TFrmVAKO_Kartei::setzeSpeichernAktiv() {
    const bool recht = dm_.GlZ1 == 1 || dm_.GlZ3 == 1 || dm_.GlZ4 == 1;
    const bool an = recht && !EdDokText->text().isEmpty();
    BtnSpeichern->setEnabled(an);
    BtnSpeichern->setDefault(an);
}

// Here kk picks the side: true marks the card entry as typed into, false the billing input.
// verwerfen() reads the two marks separately.
void TFrmVAKO_Kartei::markiere(bool kk) {
    (kk ? eintrag() : faktura()).getippt();
}

// ---- saving, opening, deleting ------------------------------------------------------------------

KKEingabe TFrmVAKO_Kartei::eingabe() const {
    // In change mode the record starts as a copy of the one read, so values without a field on the
    // form, such as its row number, survive the save. A new entry starts blank.
    KKEingabe e = eintrag().modus() == core::Modus::Aendern ? offen_ : KKEingabe{};
    e.dokDat = datum(EdDokDat);
    e.sa = EdSA->text();
    e.text = EdDokText->text();
    e.atrNr = EdAtrNr_K->text();
    e.persNr = EdMANR_k->text();
    e.vorlage = datum(EdVorDat);
    e.erledigt = datum(EdErlDat);
    e.ticket = EdTicketNr->text().trimmed().toInt();
    // True only for an unchanged suggestion: with 512 suggested, 512 in the field counts as new
    // and 498 does not. The test for a positive number is needed because an empty field and a
    // missing suggestion are both 0 and would otherwise match.
    e.ticketNeu = e.ticket > 0 && e.ticket == ticketVorschlag_;
    e.zeitVon = zeitText(EdZeitVon_K);
    e.zeitBis = zeitText(EdZeitBis_K);
    e.lfdNr001 = eingabeKontakt();
    // Taken from eingabeMA_ and not from sel_lfdnr005, because picking a staff member for the
    // filter changes sel_lfdnr005 and must not change whose entry is saved.
    e.lfdNr005 = eingabeMA_;
    e.lfdNr010 = sel_lfdnr010;
    e.lfdNr010A = sel_lfdnr010_A;
    e.lfdNr030 = sel_lfdnr030;
    e.zuordnung = sel_zuordnung;
    e.lfdNr061 = sel_lfdnr061;
    // Only an opened entry has a read state to pass on; bindung_ received it in oeffneEintrag().
    if (eintrag().modus() == core::Modus::Aendern) e.wieBeimLesen = bindung_.wieBeimLesen();
    return e;
}

// Collects the fields once and works with that copy throughout, since the reset further down
// empties the form. A refused or failed write returns early and leaves the input on screen for
// another try.
void TFrmVAKO_Kartei::speichern() {
    const KKEingabe e = eingabe();
    // The date becomes the preset for the next entry even if the write is refused afterwards; an
    // invalid date keeps the old preset.
    remDatum_ = e.dokDat.isValid() ? e.dokDat : remDatum_;
    if (fakt_) fakt_->setRememberedDate(remDatum_);
    const KKErgebnis r = speichereEintrag(dm_, e);
    // A refusal names the field at fault, and the focus goes there. Any name other than DokDat or
    // SA leads to the text field.
    if (r.isRefused()) {
        MessageService::error(r.message);
        (r.field == QLatin1String("DokDat") ? EdDokDat : r.field == QLatin1String("SA") ? EdSA : EdDokText)->setFocus();
        return;
    }
    if (r.isFailed()) {
        core::zeigeSchreibFehler(r);
        return;
    }
    // The number written can differ from the suggestion. If 512 was offered and the result says
    // 513, the user has to hear of it, because the form is about to be emptied.
    if (e.ticketNeu && r.ticket != e.ticket) MessageService::information(ticketVergebenHinweis(e.ticket, r.ticket));
    // A completion date on an entry with a ticket also leads to closing that ticket. This has to
    // happen before the reset, while the contact searched for is still part of the input.
    if (e.erledigt.isValid() && r.ticket > 0) ticketSchliessenNach(r.ticket);
    eingabeZuruecksetzen(true);
    // the list returns to the card's view: the filter button must not look set
    b_filter = false;
    DBN_Filter->setStyleSheet(QString());
    ladeListen();
    ticketsLaden(0);
    eintrag().verworfen();   // billing input typed before stays typed
    BtnLoeschen->setEnabled(false);
}

// Loads one entry into the form for changing. If reading fails or the row is gone, it shows a
// message and returns false before any field content or the mode has been touched.
bool TFrmVAKO_Kartei::oeffneEintrag(int lfdNr) {
    for (QLineEdit* e : {EdDokDat, EdSA, EdDokText}) e->setEnabled(true);
    std::optional<KKGelesen> g;
    try {
        g = leseEintrag(dm_, lfdNr);
    } catch (const db::DbError&) {
        MessageService::error(kNichtGelesen);
        return false;
    }
    if (!g) {
        MessageService::error(kKeinDatensatz);
        return false;
    }
    const KKEingabe& e = g->eingabe;
    offen_ = e;
    eintrag().wechsle(core::Modus::Info);   // a new row begun gives way to the opened entry
    eintrag().wechsle(core::Modus::Aendern);
    PVStatus->setStyleSheet(QStringLiteral("QFrame#PVStatus { background: rgb(0,0,255); }"));
    EdDokDat->setText(text(e.dokDat));
    EdSA->setText(e.sa);
    EdDokText->setText(e.text);
    EdAtrNr_K->setText(e.atrNr);
    EdMANR_k->setText(e.persNr);
    EdVorDat->setText(text(e.vorlage));
    EdErlDat->setText(text(e.erledigt));
    EdTicketNr->setText(e.ticket > 0 ? QString::number(e.ticket) : QString());
    EdZeitVon_K->setText(e.zeitVon);
    EdZeitBis_K->setText(e.zeitBis);
    bindung_.gelesen(e.gelesen);
    // Both numbers are set: eingabeMA_ goes into the saved record, sel_lfdnr005 is the current
    // selection that later resets offer as preset.
    sel_lfdnr005 = eingabeMA_ = e.lfdNr005;
    sel_lfdnr061 = e.lfdNr061;
    // An entry without a personnel number gets one looked up from its staff row, so that the
    // preset is still usable.
    remMA_ = e.persNr.isEmpty() ? maPersNr(picklisten_, e.lfdNr005) : e.persNr;
    remAtr_ = e.atrNr;
    EdKontakt->setText(e.lfdNr001 > 0 ? QString::number(e.lfdNr001) : QString());
    lblkontakt->clear();
    // The name is only for display, so a failed lookup leaves the label empty and the entry still
    // opens.
    if (e.lfdNr001 > 0 && !gesamtAktiv()) {
        try {
            lblkontakt->setText(core::SQL_KundenName(dm_, e.lfdNr001));
        } catch (const db::DbError&) {
        }
    }
    LblMAName_K->setText(sel_lfdnr005 > 0 ? core::Lies_MA(dm_, QString(), sel_lfdnr005) : QString());
    if (sel_lfdnr061 >= 1) {
        const auto atr = dm_.db().first(QStringLiteral("SELECT AtrBezeichnung FROM VAKO061 WHERE (LfdNr=?)"), {sel_lfdnr061});
        if (!atr) {
            MessageService::error(QStringLiteral("FEHLER\r\n\r\nDer Auftrags-Datensatz Nr. ") + QString::number(sel_lfdnr061) +
                                  QStringLiteral(" kann nicht gelesen werden!"));
        } else {
            LblAtrBez_K->setText(atr->str(QStringLiteral("AtrBezeichnung")));
            remAtrBez_ = LblAtrBez_K->text();
        }
    }
    angebot_ = g->angebot;
    // For an offer the date, kind and text are locked, while staff, order, ticket and the other
    // dates stay editable. A click on the image shown here reaches angebotZeigen(), which uses the
    // entry text to find the offer, one more reason for that text to stay unchanged.
    if (angebot_) {
        for (QLineEdit* f : {EdDokDat, EdSA, EdDokText}) f->setEnabled(false);
        ImgPDF->show();
    }
    // Called directly because setText() emits no textChanged when the field already held the same
    // text; the button would then keep its earlier state.
    setzeSpeichernAktiv();
    return true;
}

// Works only on an opened entry with a valid row number. The question quotes offen_, the values as
// read, so it names the stored entry even if the fields have been edited since. A failed delete
// leaves the form as it is.
void TFrmVAKO_Kartei::loeschen() {
    if (eintrag().modus() != core::Modus::Aendern || offen_.lfdNr <= 0) return;
    if (!MessageService::confirmDestructive(loeschFrage(offen_.sa, offen_.dokDat, offen_.text))) return;
    if (const core::WriteResult r = loescheEintrag(dm_, offen_.lfdNr); !r.ok()) {
        core::zeigeSchreibFehler(r);
        return;
    }
    ladeListen();
    b_filter = false;
    DBN_Filter->setStyleSheet(QString());
    MessageService::information(kGeloescht);
    eingabeZuruecksetzen(false);
    eintrag().verworfen();   // what was typed into the deleted entry went with it
    EdSA->setFocus();
}

// Takes the same path as a double click in the list and goes on only if an entry is then in change
// mode. The confirmation still comes from loeschen().
void TFrmVAKO_Kartei::loeschenAusListe() {
    doppelklick();
    if (eintrag().modus() == core::Modus::Aendern) loeschen();
}

void TFrmVAKO_Kartei::vorlageEntfernenAusListe() {
    const db::Row* r = aktuelleZeile();
    if (!r) return;
    // the input is emptied afterwards: typed input goes only when given up
    if (eintrag().geaendert() && !MessageService::confirmDestructive(kKarteiVerwerfenFrage)) return;
    vorlageEntfernen(dm_, r->toInt(QStringLiteral("lfdnr")));
    eingabeZuruecksetzen(true);
}

// Gives up one side's input at a time. A running pass of the billing side comes first and only
// skips its current position; otherwise c_verarb decides between billing and entry. The question
// appears only if that side was typed into.
void TFrmVAKO_Kartei::verwerfen() {
    if (fakt_ && fakt_->altNeuLaeuft()) {
        // the run skips its prepared position; what the user typed into it goes only when given up
        if (faktura().geaendert() && !MessageService::confirmDestructive(kKarteiVerwerfenFrage)) return;
        faktura().verworfen();
        fakt_->verwerfen();
        return;
    }
    // the input shown goes; the other side's typed input stays typed
    const bool faktSeite = c_verarb == QLatin1Char('F') && fakt_;
    core::EditState& seite = faktSeite ? faktura() : eintrag();
    if (seite.geaendert() && !MessageService::confirmDestructive(kKarteiVerwerfenFrage)) return;
    seite.verworfen();
    LblModus->setText(QStringLiteral("Neu"));
    LblModus->setStyleSheet(QStringLiteral("color: rgb(0,0,128);"));
    if (faktSeite) {
        fakt_->resetInput(false);
        return;
    }
    // Read before the reset, which empties EdSA. If a kind had been entered, the focus goes to the
    // text and a new entry begins at once; otherwise it goes to the kind field.
    const bool mitArt = !EdSA->text().trimmed().isEmpty();
    eingabeZuruecksetzen(false);
    if (mitArt) EdDokText->setFocus();
    else EdSA->setFocus();
}

// ---- tickets ------------------------------------------------------------------------------------

void TFrmVAKO_Kartei::ticketsLaden(int ticket, int kontakt) {
    // The panel is hidden first and shown again only at the end, so it stays away when there is no
    // contact, the query fails or no ticket is found.
    PTicketUebersicht->hide();
    // A negative contact means "take it from the list": the current row's contact, or the card's
    // own if no row is current. A caller that knows the contact passes it directly.
    if (kontakt < 0) {
        const db::Row* r = aktuelleZeile();
        kontakt = r ? r->toInt(QStringLiteral("lfdnr_vako001")) : sel_lfdnr001;
    }
    if (kontakt <= 0) {
        ticketModel_->clear();
        return;
    }
    if (!ticketModel_->setQuery(ticketAbfrage(dm_, kontakt, ticket, RBOffene->isChecked()))) {
        MessageService::error(kTicketFehler);
        return;
    }
    const int zeichen = DBGTickets->fontMetrics().horizontalAdvance(QLatin1Char('0'));
    // Widths are counted in digits plus 14 pixels of margin: with a digit 8 pixels wide the
    // columns become 94 and 70.
    DBGTickets->setColumnWidth(0, 10 * zeichen + 14);
    DBGTickets->setColumnWidth(1, 7 * zeichen + 14);
    if (ticketModel_->rowCount() > 0) PTicketUebersicht->show();
}

// Loads the entries of this ticket first because their total decides whether to ask: with one or
// none the ticket is closed straight away, with two or more the user must agree. Declining leaves
// the saved entry as it is.
void TFrmVAKO_Kartei::ticketSchliessenNach(int ticket) {
    ticketsLaden(ticket, eingabeKontakt());
    if (ticketModel_->total() > 1 && !MessageService::confirm(ticketSchliessenFrage(ticket))) return;
    if (!ticketSchliessen(dm_, eingabeKontakt(), ticket).ok())
        MessageService::error(QStringLiteral("Fehler bei Erledigtsetzen Ticket ") + QString::number(ticket) + QStringLiteral("!!"));
}

// Asks up to two independent questions: whether to replace a number already entered, then whether
// to filter the list by ticket.
void TFrmVAKO_Kartei::ticketDoppelklick() {
    const QModelIndex i = DBGTickets->currentIndex();
    if (!i.isValid() || i.row() >= ticketModel_->rowCount()) return;
    const QString neu = ticketModel_->row(i.row()).str(QStringLiteral("Ticket_1"));
    const QString alt = EdTicketNr->text().trimmed();
    if (alt.isEmpty() || MessageService::confirmDestructive(QStringLiteral("ACHTUNG:\r\n\r\nSoll die bereits eingetragene TicketNummer ") + alt +
                                                 QStringLiteral(" überschrieben werden?")))
        EdTicketNr->setText(neu);
    // Read again from the field because the replacement may have been declined. With 12 entered
    // and 15 double-clicked, answering no means the filter question is about 12.
    const QString t = EdTicketNr->text().trimmed();
    if (!MessageService::confirm(QStringLiteral("Selektion:\r\n\r\nSoll eine Selektion der Ausgabe NUR auf Sätze mit der TicketNummer ") +
                                 t + QStringLiteral(" ausgeführt werden?")))
        return;
    KarteiAbfrage a = nurKontakt(sel_lfdnr001);
    a.ticket = t.toInt();
    b_filter = true;
    DBN_Filter->setStyleSheet(QStringLiteral("color: red;"));
    ladeEintraege(a);
}

// ---- contact, notes, offer ----------------------------------------------------------------------

void TFrmVAKO_Kartei::kontaktSuchen() {
    // A card that already belongs to a contact offers no free choice.
    if (sel_lfdnr001 > 0) return;
    const core::KundIdentErg erg = core::pickContact(this, dm_, QLatin1Char('A'), QLatin1Char('U'), true, QString());
    // Number 0 alone does not mean that nothing was chosen; the result must also not be flagged as
    // new.
    if (erg.Erg_LfdNr == 0 && !erg.Erg_Neu) {
        MessageService::warning(kKeinKunde);
        return;
    }
    gesuchterKontakt_ = erg.Erg_LfdNr;
    EdKontakt->setText(QString::number(erg.Erg_LfdNr));
    lblkontakt->setText(erg.Erg_SName);
}

void TFrmVAKO_Kartei::notizen() {
    QString fehler;
    // An empty path has two causes. Without a table folder no file is requested and fehler stays
    // empty, which selects the fixed message below; otherwise the text reported by the call is
    // shown.
    const QString datei = dm_.paths.sTableDir.isEmpty()
                              ? QString()
                              : notizDateiBereitstellen(dm_.paths.sTableDir, sel_lfdnr001, sel_lfdnr005, sel_lfdnr010, &fehler);
    if (datei.isEmpty()) {
        MessageService::error(fehler.isEmpty() ? QStringLiteral("Es ist kein Datenordner eingestellt.") : fehler);
        return;
    }
    // value() is used below because it yields an empty string when a head line is missing. The
    // first editor is also the one requested when neither of the two is registered.
    const QStringList z = kopfZeilen();
    // the card's note editor; the plain remark editor where that one is not there
    if (WindowRegistry::has(QStringLiteral("TFrm_a_RichNotiz")) || !WindowRegistry::has(QStringLiteral("TFrmRich"))) {
        oeffne({QStringLiteral("TFrm_a_RichNotiz"), QStringLiteral("Notiz Erstellen/Ändern"), {"u_dokname", "text1", "text2"},
                {datei, z.value(0), z.value(1)}});
    } else {
        oeffne({QStringLiteral("TFrmRich"), QStringLiteral("Notiz Erstellen/Ändern"), {"AFileName", "FFileName"}, {datei, datei}});
    }
}

// The namespace prefix is required: inside the class the plain name finds this method and hides
// the free function with the two arguments.
void TFrmVAKO_Kartei::angebotZeigen() { contacts::angebotZeigen(dm_, EdDokText->text()); }

// ---- field checks -------------------------------------------------------------------------------

bool TFrmVAKO_Kartei::datumVerlassen(QLineEdit* e, bool leerHeute) {
    // the field reads what was typed ("1.6.25") first; what it refuses goes on to the message below
    if (auto* f = qobject_cast<core::PruefFeld*>(e)) f->uebernehmen();
    // An empty date is accepted, or replaced by today when leerHeute is set. A rejected one
    // returns false with the focus back in the field, so callers must not use the date without
    // checking the result.
    QString t = e->text().trimmed();
    if (t.isEmpty()) {
        if (leerHeute) e->setText(text(QDate::currentDate()));
        return true;
    }
    bool ok = false;
    int start = 0, len = 0;
    core::GesamtPlausiDatum(t, ok, start, len, true);
    if (!ok) {
        // The start position counts from 1 while setSelection() counts from 0: start 4 selects
        // from index 3. The lower bound keeps a start of 0 from becoming -1.
        e->setSelection(std::max(0, start - 1), len);
        e->setFocus();
        return false;
    }
    e->setText(t);
    return true;
}

// Accepts 09:30 and rejects 25:00. On rejection the focus returns to the field, which is why the
// event filter leaves out this check while the user moves between the time fields and their
// buttons.
bool TFrmVAKO_Kartei::zeitVerlassen(QLineEdit* e) {
    if (auto* f = qobject_cast<core::PruefFeld*>(e)) f->uebernehmen();
    const QString t = zeitText(e);
    if (QTime::fromString(t, QStringLiteral("hh:mm")).isValid()) return true;
    MessageService::warning(QStringLiteral("Fehler-Hinweis:\r\n\r\nDie eingegebene Zeit >") + t +
                            QStringLiteral("< ist keine zulässige Zeitangabe.") + QStringLiteral("\r\n") +
                            QStringLiteral("Bitte geben Sie eine korrekte Zeit ein!"));
    e->setFocus();
    return false;
}

// Runs on each typed character and again on leaving. XXX and HINWEIS are special words that change
// only the mode label and are not looked up. Anything else needs an exact match on Abk; without
// one the pick list opens with the typed text as search value.
void TFrmVAKO_Kartei::artPruefen() {
    const QString t = EdSA->text().trimmed();
    if (t == QLatin1String("XXX")) {
        LblModus->setText(QStringLiteral("Besonderheiten"));
        return;
    }
    if (t == QLatin1String("HINWEIS")) {
        LblModus->setText(QStringLiteral(">> HINWEIS <<"));
        return;
    }
    const Treffer tr = suche(picklisten_.liste(PickListe::Arten), QStringLiteral("Abk"), t);
    if (tr.genau) {
        LblEingabe->setText(tr.genau->str(QStringLiteral("Bezeichnung")));
        versteckePickliste();
    } else {
        LblEingabe->setText(QStringLiteral("Eingabe"));
        zeigePickliste(Feld::EingabeArt, EdSA, t);
    }
}

// Returns true for an empty field or a person found. A database error is treated like no match and
// leads to the pick list, so the user can still choose.
bool TFrmVAKO_Kartei::maPruefen(QLineEdit* e, QLabel* name, Feld pickFeld) {
    const QString t = e->text().trimmed();
    if (t.isEmpty()) return true;
    std::optional<MaTreffer> ma;
    try {
        ma = maSuchen(picklisten_, t);
    } catch (const db::DbError&) {
    }
    if (ma) {
        name->setText(ma->name);
        // The staff numbers follow only when the entry field is checked; a name checked for
        // another field must not change whose entry is being written.
        if (pickFeld == Feld::EingabeMA) sel_lfdnr005 = eingabeMA_ = ma->lfdNr005;   // the entry's staff member is the one named
        versteckePickliste();
        return true;
    }
    name->clear();
    zeigePickliste(pickFeld, e, t);
    // The list takes the focus so that it can be used from the keyboard. The field loses it by
    // this, but the event filter runs no second check when the focus goes to the list.
    DBGQuery->setFocus();
    return false;
}

// Serves both the filter and the entry field; e decides the label, the contact and the pick list
// target. While typing, meldung is false and the list opens without a message; on leaving, it is
// true, and the user gets the message and is put back into the field.
bool TFrmVAKO_Kartei::atrPruefen(QLineEdit* e, bool meldung) {
    const QString t = e->text().trimmed();
    QLabel* lbl = e == EdFAtr ? LblFAtr : LblAtrBez_K;
    if (t == QLatin1String("0")) lbl->setText(kOhneAuftragsbezug);
    if (auftragAkzeptiert(dm_, e == EdFAtr ? sel_lfdnr001 : eingabeKontakt(), t)) {
        versteckePickliste();
        return true;
    }
    if (meldung) MessageService::error(kAuftragFehlt);
    zeigePickliste(e == EdFAtr ? Feld::FilterAtr : Feld::EingabeAtr, e);
    if (meldung) e->setFocus();
    return false;
}

// ---- pick list ----------------------------------------------------------------------------------

void TFrmVAKO_Kartei::zeigePickliste(Feld f, QWidget* neben, const QString& getippt) {
    // Maps the target field to a source list, its columns and, for staff and kinds, the column
    // searched with the typed text. Contacts and orders leave suchSpalte empty. Contacts are the
    // preset source, so that case sets only its columns.
    QList<core::GridColumn> spalten;
    PickListe liste = PickListe::Kontakte;
    QString suchSpalte;
    switch (f) {
    case Feld::FilterKontakt:
        spalten = {{"KdNr", "AdrNr", 10}, {"SuchName", "Suchname", 20}, {"Name1", "Name 1", 25}, {"Name2", "Name 2", 25}};
        break;
    case Feld::FilterMA:
    case Feld::EingabeMA:
    case Feld::FaktMA:
        liste = PickListe::Personal;
        suchSpalte = QStringLiteral("PersonalNr");
        spalten = {{"PersonalNr", "Pers.Nr", 10}, {"SuchName", "MA-Abk", 20}, {"Name1", "Name 1", 25}, {"Name2", "Name 2", 25}};
        break;
    case Feld::FilterArt:
    case Feld::EingabeArt:
        liste = PickListe::Arten;
        suchSpalte = QStringLiteral("Abk");
        spalten = {{"Abk", "Abk", 10}, {"Bezeichnung", "Dokumentationsart", 60}};
        break;
    case Feld::FilterAtr:
    case Feld::EingabeAtr:
    case Feld::FaktAtr:
        liste = PickListe::Auftraege;
        spalten = {{"TreeTitle", "Auftrag", 15}, {"LfdNr_VAKO005", "MA", 8}, {"AtrBezeichnung", "Bezeichnung", 60}};
        break;
    case Feld::Keins:
        return;
    }
    pickModel_->setColumns(spalten);
    QString fehler;
    // Orders for the entry depend on the contact of the entry, which may have been searched for by
    // hand; the other lists use the card's contact.
    const int kontakt = f == Feld::EingabeAtr ? eingabeKontakt() : sel_lfdnr001;
    if (!pickModel_->setQuery(pickAbfrage(dm_, liste, kontakt, suchSpalte, getippt), &fehler)) {
        MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + fehler);
        return;
    }
    // Set only after the query has succeeded, so a failed call does not redirect the field that
    // the accept and cancel handlers will write to.
    pickFeld_ = f;
    const int zeichen = DBGQuery->fontMetrics().averageCharWidth();
    for (int c = 0; c < spalten.size(); ++c) DBGQuery->setColumnWidth(c, spalten.at(c).width * zeichen + 14);
    // an empty list offers nothing to take: it can always be left
    BtnPickAbbrechen->setEnabled(liste == PickListe::Auftraege || pickModel_->rowCount() == 0);
    // With the first row selected, Enter can take it at once.
    if (pickModel_->rowCount() > 0) DBGQuery->selectRow(0);
    QPoint p = neben->mapTo(this, QPoint(neben->width() + 4, 0));
    // Centres the panel on the field's upper edge and keeps it inside the window. In a window 600
    // high with a panel of 200, an edge at 550 gives 450 and is cut to 400; an edge at 50 gives
    // -50 and becomes 0.
    p.setY(std::max(0, std::min(p.y() - PDBGQuery->height() / 2, height() - PDBGQuery->height())));
    // Pushes the panel left when it would stick out: at width 800 and panel width 300, a position
    // of 620 becomes 500.
    p.setX(std::min(p.x(), std::max(0, width() - PDBGQuery->width())));
    PDBGQuery->move(p);
    PDBGQuery->show();
    PDBGQuery->raise();
}

// Does nothing without a panel, and leaves pickFeld_ alone because the cancel handler reads it
// after hiding.
void TFrmVAKO_Kartei::versteckePickliste() {
    if (PDBGQuery) PDBGQuery->hide();
}

// Writes the chosen row into the field named by pickFeld_. For an empty order list, accepting
// means "no order" and enters "0"; the check for a valid row then closes the list.
void TFrmVAKO_Kartei::uebernimmPickzeile() {
    const QModelIndex i = DBGQuery->currentIndex();
    const Feld f = pickFeld_;
    const bool leer = pickModel_->rowCount() == 0;
    if (f == Feld::FilterAtr && leer) {
        EdFAtr->setText(QStringLiteral("0"));
        LblFAtr->setText(QStringLiteral("nicht Auftragsbezogen"));
    } else if ((f == Feld::EingabeAtr || f == Feld::FaktAtr) && leer) {
        auftragGewaehlt(QStringLiteral("0"), kNichtAuftragsbezogen, 0);
    }
    if (!i.isValid() || i.row() >= pickModel_->rowCount()) {
        versteckePickliste();
        return;
    }
    const db::Row r = pickModel_->row(i.row());
    auto name = [&r] { return r.str(QStringLiteral("Name1")) + QStringLiteral(", ") + r.str(QStringLiteral("Name2")); };
    switch (f) {
    case Feld::FilterKontakt:
        EdFKontakt->setText(r.str(QStringLiteral("LfdNr")));
        LblFKontakt->setText(r.str(QStringLiteral("SuchName")) + QStringLiteral(": ") + name());
        break;
    case Feld::FilterMA:
        EdFMA->setText(r.str(QStringLiteral("LfdNr")));
        LblFMA->setText(name());
        // Changes the current selection but not eingabeMA_, so the entry being typed keeps its own
        // staff member.
        sel_lfdnr005 = r.toInt(QStringLiteral("LfdNr"));
        break;
    case Feld::FilterArt:
        EdFArt->setText(r.str(QStringLiteral("Abk")).trimmed());
        LblFArt->setText(r.str(QStringLiteral("Bezeichnung")));
        break;
    case Feld::FilterAtr:
        EdFAtr->setText(r.str(QStringLiteral("TreeTitle")));
        LblFAtr->setText(r.str(QStringLiteral("AtrBezeichnung")));
        break;
    case Feld::EingabeMA:
    case Feld::FaktMA:
        // A person picked for either input becomes the preset for both: the card keeps number and
        // name, and the billing side is given them below whichever field was served.
        sel_lfdnr005 = r.toInt(QStringLiteral("LfdNr"));
        remMA_ = r.str(QStringLiteral("PersonalNr"));
        remMAName_ = name();
        if (f == Feld::EingabeMA) {
            eingabeMA_ = sel_lfdnr005;
            EdMANR_k->setText(remMA_);
            LblMAName_K->setText(remMAName_);
        } else if (fakt_) {
            fakt_->setStaffFeld(sel_lfdnr005, remMA_, remMAName_);
        }
        if (fakt_) fakt_->setRememberedStaff(sel_lfdnr005, remMAName_);
        break;
    case Feld::EingabeArt:
        EdSA->setText(r.str(QStringLiteral("Abk")).trimmed());
        LblEingabe->setText(r.str(QStringLiteral("Bezeichnung")));
        EdSA->setFocus();
        break;
    case Feld::EingabeAtr:
    case Feld::FaktAtr:
        auftragGewaehlt(r.str(QStringLiteral("TreeTitle")), r.str(QStringLiteral("AtrBezeichnung")), r.toInt(QStringLiteral("LfdNr")));
        break;
    case Feld::Keins:
        break;
    }
    // Must stay last: setting the focus to EdSA above can run the filter's focus branch, which
    // opens the list of kinds again.
    versteckePickliste();
}

// An order taken from the pick list goes into the order fields of both inputs and is the next preset.
void TFrmVAKO_Kartei::auftragGewaehlt(const QString& atrNr, const QString& bezeichnung, int lfdNr061) {
    // setText() does not fire textEdited, so taking an order from the list does not start another
    // order check. A row number of 0 goes with the order number "0" and stands for no order.
    EdAtrNr_K->setText(atrNr);
    LblAtrBez_K->setText(bezeichnung);
    sel_lfdnr061 = lfdNr061;
    remAtr_ = atrNr;
    remAtrBez_ = bezeichnung;
    if (!fakt_) return;
    fakt_->setAuftragFeld(atrNr, bezeichnung);
    fakt_->setRememberedOrder(atrNr, bezeichnung);
}

// The date fields with the month calendar: those of the entry input and the billing side's service dates.
bool TFrmVAKO_Kartei::kalenderFeld(QObject* o) const {
    // What this accepts is a line edit, and the event filter relies on that for its static_cast.
    // For other objects the qobject_cast yields null.
    return o == EdDokDat || o == EdVorDat || o == EdErlDat || faktDaten_.contains(qobject_cast<QLineEdit*>(o));
}

// ---- events -------------------------------------------------------------------------------------

bool TFrmVAKO_Kartei::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the event; the other branches fall through to the base class, so the
    // widget still handles its own click or focus change.
    const QEvent::Type t = event->type();
    if (t == QEvent::MouseButtonDblClick) {
        if (watched == LblModus || watched == LblAnzahl || watched == PVStatus) {
            b_eigene = !b_eigene;
            LblModus->setText(b_eigene ? QStringLiteral("Info (eigene)") : QStringLiteral("Info (alle)"));
            return true;
        }
        if (kalenderFeld(watched)) {
            auto* e = static_cast<QLineEdit*>(watched);
            if (e->text().trimmed().isEmpty()) e->setText(text(QDate::currentDate()));
            kalenderFeld_ = e;
            Kalender->setSelectedDate(QDate::currentDate());
            // The calendar goes directly above the field: with the field's top at 500 and a hinted
            // height of 180 it starts at 320. The size hint is used because the calendar may not
            // have been laid out yet.
            Kalender->move(e->mapToGlobal(QPoint(0, -Kalender->sizeHint().height())));
            Kalender->show();
            return true;
        }
        if (watched == EdMANR_k) zeigePickliste(Feld::EingabeMA, EdMANR_k);
        else if (watched == EdAtrNr_K && !EdAtrNr_K->text().trimmed().isEmpty()) zeigePickliste(Feld::EingabeAtr, EdAtrNr_K);
        else if (watched == EdTicketNr) ticketsLaden(0);
        else if (watched == EdFArt) zeigePickliste(Feld::FilterArt, EdFArt);
        else if (watched == EdFKontakt) zeigePickliste(Feld::FilterKontakt, EdFKontakt);
        else if (watched == EdFMA) {
            // An empty filter field takes over the value of the entry input before its list opens;
            // the order filter below does the same.
            if (EdFMA->text().trimmed().isEmpty()) EdFMA->setText(EdMANR_k->text());
            zeigePickliste(Feld::FilterMA, EdFMA);
        } else if (watched == EdFAtr) {
            if (EdFAtr->text().trimmed().isEmpty()) EdFAtr->setText(EdAtrNr_K->text());
            zeigePickliste(Feld::FilterAtr, EdFAtr);
        }
    } else if (t == QEvent::MouseButtonPress && watched == ImgPDF) {
        angebotZeigen();
        return true;
    } else if (t == QEvent::MouseButtonPress && watched == EdErlDat && EdErlDat->text().trimmed().isEmpty()) {
        // Fills in today on a single click into the empty field. The event is passed on, so the
        // cursor is still placed as usual.
        EdErlDat->setText(text(QDate::currentDate()));
    } else if (t == QEvent::MouseButtonPress && fakt_ && c_verarb == QLatin1Char('K') && watched != nullptr &&
               (watched == fakt_->grid() || fakt_->grid()->isAncestorOf(qobject_cast<QWidget*>(watched)))) {
        // A click into the billing grid switches the card to that side. The ancestor test is
        // needed because clicks in a table arrive at its viewport, a child of the grid.
        setModus(QLatin1Char('F'));
    } else if (t == QEvent::FocusIn) {
        if (watched == EdDokText) eingabeBeginnen();
        else if (watched == EdSA) {
            // An empty date is filled with today as soon as the kind is entered.
            if (EdDokDat->text().trimmed().isEmpty()) EdDokDat->setText(text(QDate::currentDate()));
            zeigePickliste(Feld::EingabeArt, EdSA, EdSA->text());
        }
    } else if (verlassen(event)) {
        QWidget* neu = QApplication::focusWidget();
        // Moving to the discard button, the pick list or the entry list skips the checks below;
        // otherwise a message or a returned focus would get in the way of discarding or choosing.
        const bool ruhig = neu == BtnVerwerfen || (neu && (neu == DBGQuery || PDBGQuery->isAncestorOf(neu))) || neu == wwDBG011;
        // A click into the open calendar also takes the focus from the date field, so in that case
        // the calendar has to stay.
        if (!Kalender->isVisible() || neu != Kalender) {
            if (kalenderFeld(watched)) Kalender->hide();
        }
        if (ruhig) return QDialog::eventFilter(watched, event);
        if (watched == EdDokDat) {
            // A valid date also starts the clock: an empty start time gets the current time, one
            // already entered is kept.
            if (datumVerlassen(EdDokDat, true) && zeitText(EdZeitVon_K).isEmpty())
                EdZeitVon_K->setText(QTime::currentTime().toString(QStringLiteral("hh:mm")));
        } else if (watched == EdVorDat || watched == EdErlDat || watched == EdFDokVon || watched == EdFDokBis || watched == EdFVorBis ||
                   watched == EdFErlBis) {
            datumVerlassen(static_cast<QLineEdit*>(watched), false);
        } else if (watched == EdFVorVon || watched == EdFErlVon) {
            auto* von = static_cast<QLineEdit*>(watched);
            QLineEdit* bis = watched == EdFVorVon ? EdFVorBis : EdFErlBis;
            // Keeps the range in order by moving the end: with 10.06. as start and 01.06. as end,
            // the end becomes 10.06. An empty end stays empty.
            if (datumVerlassen(von, false) && datum(von).isValid() && datum(bis).isValid() && datum(bis) < datum(von))
                bis->setText(von->text());
        } else if (watched == EdSA && neu != EdDokDat) {
            if (EdSA->text().trimmed().isEmpty()) zeigePickliste(Feld::EingabeArt, EdSA);
            else artPruefen();
        } else if (watched == EdMANR_k) {
            maPruefen(EdMANR_k, LblMAName_K, Feld::EingabeMA);
        } else if (watched == EdAtrNr_K) {
            if (EdAtrNr_K->text().trimmed().isEmpty()) LblAtrBez_K->clear();
            atrPruefen(EdAtrNr_K, true);
        } else if (watched == EdZeitVon_K || watched == EdZeitBis_K) {
            // Moving between the two time fields and their buttons is not checked, so a button can
            // still fill a field that was left empty.
            if (neu != EdZeitVon_K && neu != EdZeitBis_K && neu != BtnZeitVon && neu != BtnZeitBis)
                zeitVerlassen(static_cast<QLineEdit*>(watched));
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Escape works in two steps: it closes an open pick list first and discards the input only when
// none is open. Neither step reaches QDialog, which would close the whole card. Enter takes the
// selected row while the list is open and otherwise goes on to the dialog's default button.
void TFrmVAKO_Kartei::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        if (!PDBGQuery->isHidden()) versteckePickliste();
        else verwerfen();
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !PDBGQuery->isHidden()) {
        uebernimmPickzeile();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace contacts
