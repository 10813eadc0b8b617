/*
 * Runs the interactive side of a journal booking dialog: it checks counter-booking fields as they
 * are left, lists the journal with a T-account for the chosen transaction, and carries out
 * booking, changing, cancelling, deleting and printing. The mode letter in modus_ decides which of
 * these paths is open. A row picked in the list passes through ladeVorgang() into the fields;
 * eingabe() later collects the fields into one BuchEingabe, which speichern() checks and hands to
 * buche(). referenzNr_, offen_, forderung_ and skonto_ carry the current transaction between the
 * methods, and zeigeTKonto() has to run before a payment is proposed because it sets offen_. Once
 * a write has succeeded, the list is loaded again before a row is selected in it.
 */
#include "accounting/Buchen_form.h"
#include "core/FeldWert.h"
#include "accounting/Buchen_form_teile.h"

#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/FormBits_form.h"
#include "core/Funktions_Zugriff.h"
#include "core/Grid_form.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/WindowRegistry.h"
#include "core/a_univ_rout.h"
#include "db/Conditions.h"
#include "db/Resolver.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "report/Output.h"
#include "report/Preview_form.h"
#include "report/Report.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accounting {

using platform::Decimal;
using platform::MessageService;
using core::WriteResult;
using namespace buchform;

// ---- counter-booking fields -------------------------------------------------------------------------------

void TFrm_VAKO_Buchen::gDatumVerlassen() {
    // Applies to counter-bookings only, and stays silent while ladeVorgang() fills the fields.
    // Each refusal below puts the focus back into the date field, so the user stays there until
    // the date passes.
    if (laden_ || modus_ != QLatin1Char('G')) return;
    if (EdGDatum->text().trimmed().isEmpty()) {
        MessageService::warning(QStringLiteral("ACHTUNG: bitte geben Sie das Datum des Zahlungsausgangs ein!"));
        EdGDatum->setFocus();
        return;
    }
    const QDate d = datumAus(EdGDatum);
    if (!d.isValid()) {
        MessageService::error(QStringLiteral("ACHTUNG: ungültige Datumseingabe!"));
        EdGDatum->setFocus();
        return;
    }
    if (const QString f = core::datumFehler(QStringLiteral("Datum der Gegenbuchung"), d); !f.isEmpty()) {
        MessageService::error(f);
        EdGDatum->setFocus();
        return;
    }
    // A voucher date that cannot be read simply skips this comparison. An earlier counter date is
    // a question and not a refusal, so the user can let it stand.
    const QDate beleg = datumAus(EdBelegDatum);
    if (beleg.isValid() && d < beleg &&
        !MessageService::confirm(QStringLiteral("ACHTUNG: Das Datum der Gegenbuchung liegt vor dem Belegdatum! Trotzdem übernehmen?"))) {
        EdGDatum->setFocus();
        return;
    }
    if (d > QDate::currentDate()) {
        MessageService::error(QStringLiteral("ACHTUNG: Das Datum der Gegenbuchung liegt in der Zukunft!\r\nBitte korrigieren Sie Ihre Eingabe!"));
        EdGDatum->setFocus();
        return;
    }
    // The limit is 90 days, not calendar months. A counter date of 01.01.2025 gives 01.04.2025, so
    // the hint is still absent on that day and first appears on 02.04.2025. It is information only
    // and the date is kept.
    if (QDate::currentDate() > d.addDays(90))
        MessageService::information(QStringLiteral("HINWEIS: Das Datum der Gegenbuchung liegt mehr 3 Monate zurück!"));
    try {
        // The number follows the year of the counter date, not the current year. It is display
        // only: eingabe() does not read this label, so a database failure here may pass without a
        // message and leaves the label as it was.
        LblGJNr->setText(QString::number(journal_->naechsteNummern(d.year()).second));
    } catch (const db::DbError&) {
    }
}

void TFrm_VAKO_Buchen::gKontoVerlassen() {
    // Must come before the panel is hidden: when wahlHatFokus() holds, the account field is not
    // treated as finished, so PnlKontoWahl stays open and no complaint about an empty account
    // appears.
    if (wahlHatFokus()) return;
    PnlKontoWahl->hide();
    if (laden_ || modus_ != QLatin1Char('G')) return;
    const QString k = EdGKonto->text().trimmed();
    if (k.isEmpty()) {
        MessageService::error(QStringLiteral("ACHTUNG: Die Eingabe des Gegen-Kontos ist zwingend erforderlich!"));
        EdGKonto->setFocus();
        return;
    }
    const WriteResult r = pruefeKonto(dm_, k, QStringLiteral("GKonto"));
    if (!r.ok()) {
        MessageService::warning(r.message);
        EdGKonto->setFocus();
        return;
    }
    LblGKonto->setText(kontoBeschriftung(dm_, k));
}

// Compares the typed amount with what is still open and derives the discount decision and the done
// mark from the difference. The remainder is shown first, so the user sees the figure while
// answering the questions.
void TFrm_VAKO_Buchen::gBetragVerlassen() {
    if (laden_ || modus_ != QLatin1Char('G')) return;
    const QString t = EdGBetrag->text().trimmed();
    if (t.isEmpty()) {
        if (offen_ > Decimal(0, 2)) EdErledigt->setText(QStringLiteral("N"));
        else EdGBetrag->setStyleSheet(QStringLiteral("background: #ffd0d0;"));
        return;
    }
    EdGBetrag->setStyleSheet({});
    // The result carries both an optional amount and an error text. A missing amount means the
    // text was not readable, and the error text is then appended to the message.
    const core::BetragEingabe gelesen = core::betragEingabe(QStringLiteral("Betrag der Gegenbuchung"), t);
    const auto& p = gelesen.betrag;
    if (!p) {
        MessageService::error(QStringLiteral("ACHTUNG: ungültige, nicht nummerische Eingabe!\r\n\r\n") + gelesen.fehler);
        EdGBetrag->setFocus();
        return;
    }
    EdGBetrag->setText(betragText(*p));
    // the open amount as a positive number, for receivables and payables alike
    const Decimal basis = forderung_ ? -offen_ : offen_;
    // With offen_ at -119,00 for a receivable, the basis is 119,00. A payment of 116,62 leaves
    // 2,38 and leads to the discount question; 119,00 leaves zero and is done; 120,00 leaves -1,00
    // and asks about overpayment. The payment is rounded to two places so that a third decimal
    // cannot keep the remainder from reaching zero.
    const Decimal rest = basis - p->rounded(2);
    LblGSaldo->setText(rest.toGerman(2));
    farbe(LblGSaldo, rest.isZero() ? "green" : "red");
    // Cleared before any question, so that a discount accepted for an earlier amount does not
    // stick to the new one, even if the user declines below and goes back to the field.
    skonto_ = false;
    if (rest < Decimal(0, 2)) {
        if (!MessageService::confirm(QStringLiteral("Der Ausgangsbetrag ist GRÖSSER als der Belegbetrag! Trotzdem übernehmen?"))) {
            EdGBetrag->setFocus();
            return;
        }
        EdErledigt->setText(QStringLiteral("N"));
    } else if (rest > Decimal(0, 2)) {
        if (!MessageService::confirm(QStringLiteral("Der Ausgangsbetrag ist KLEINER als der Belegbetrag! Trotzdem übernehmen?"))) {
            EdGBetrag->setFocus();
            return;
        }
        // Only an accepted shortfall gets this second question. Yes closes the item although money
        // is missing, because the difference is booked as discount; no leaves it open with the
        // remainder. skonto_ is what eingabe() passes on to the booking.
        skonto_ = MessageService::confirm(QStringLiteral("Soll die Differenz von > ") + rest.toGerman(2) +
                                          QStringLiteral(" < als Sconto gebucht werden?"));
        EdErledigt->setText(skonto_ ? QStringLiteral("J") : QStringLiteral("N"));
    } else {
        EdErledigt->setText(QStringLiteral("J"));
    }
}

// Fills the payment amount, the discount flag and the remainder from one proposal. The discount
// and the due date are read from their fields, so a caller must have filled EdSconto and EdFaellig
// first. The done mark is left to the caller.
void TFrm_VAKO_Buchen::schlageZahlungVor(const Decimal& offen, bool forderung) {
    const ZahlVorschlag z = zahlungsVorschlag(offen, forderung, betragAus(EdSconto->text()), datumAus(EdFaellig));
    EdGBetrag->setText(betragText(z.zahlung));
    skonto_ = z.skonto;
    LblGSaldo->setText(z.rest.toGerman(2));
    farbe(LblGSaldo, z.rest.isZero() ? "green" : "red");
}

// A direct posting pays its own voucher: the gross amount typed is the open amount.
void TFrm_VAKO_Buchen::schlageDirektZahlungVor() {
    if (modus_ != QLatin1Char('D')) return;
    const auto b = betragAus(EdBetrag->text());
    // An empty or unreadable gross amount leaves the payment group exactly as it is, hidden or
    // shown.
    if (!b) return;
    GrpGegen->show();
    schlageZahlungVor(*b, false);
    EdErledigt->setText(QStringLiteral("J"));
}

// ---- list, T-account, loading -------------------------------------------------------------------------------

void TFrm_VAKO_Buchen::ladeListe(bool datumsFilter, bool ersteZeile) {
    // Turns the state of the dialog into a filter, loads the list and selects one row. The fields
    // are read at the moment of the call, so callers that want the list to open at the voucher
    // date must not clear EdBelegDatum beforehand.
    ListenFilter f;
    // A hidden search field counts as empty; text left in it would otherwise narrow the list
    // without the user seeing why.
    f.refSuche = EdRefSuche->isVisible() ? EdRefSuche->text() : QString();
    f.selektion = selektion_;
    if (selektion_) {
        f.belegVon = DtBelegVon->date();
        f.belegBis = DtBelegBis->date();
        f.kontoVon = EdKontoVon->text();
        f.kontoBis = EdKontoBis->text();
        f.betragVon = betragAus(EdBetragVon->text());
        f.betragBis = betragAus(EdBetragBis->text());
        f.vorgang = EdSelVorgang->text();
        // Without the tick the booking date stays unset in the filter, whatever the date field
        // shows.
        if (CbBuchDat->isChecked()) f.buchDatum = DtBuchDat->date();
        // The combo box counts from 0 and the sort orders from 1, so the first entry gives 1.
        // Inserting an entry in the box shifts the numbers of those after it.
        f.sortierung = CbSortierung->currentIndex() + 1;
    }
    f.datumsFilter = datumsFilter;
    f.belegDatum = datumAus(EdBelegDatum);
    f.belegNr = EdBelegNr->text();
    f.art = artBuchstabe();
    // Depends on modus_, so the mode has to be set before the list is loaded: in mode G the list
    // offers open items only.
    f.nurOffene = modus_ == QLatin1Char('G');
    const core::GridQuery q = journalListe(dm_, journal_->tabelle(), f);
    // the place of the voucher date is counted with the rows, and the page there read from it
    liste_->setQuery(q, ersteZeile ? core::GridAnchor() : listenAnker(dm_, q, f.belegDatum));   // a failing list stays empty
    PnlListe->show();
    const int n = liste_->rowCount();
    // With no row to select, the T-account of a previously shown transaction is taken away instead
    // of standing beside an empty list.
    if (n == 0) {
        PnlTKonto->hide();
        return;
    }
    GridJournal->selectRow(ersteZeile ? 0 : listenPosition(liste_->anchorRow(), n));
}

std::optional<db::Row> TFrm_VAKO_Buchen::gewaehlteZeile() const {
    const QModelIndex i = GridJournal->currentIndex();
    // The row bound is checked besides the index itself, so an index beyond the rows now loaded
    // yields no row rather than an access past the end.
    if (!i.isValid() || i.row() >= liste_->rowCount()) return std::nullopt;
    return liste_->row(i.row());
}

std::optional<db::Row> TFrm_VAKO_Buchen::frischeZeile() const {
    // read again: another workstation may have closed the period or cancelled it meanwhile
    const auto z = gewaehlteZeile();
    if (!z) return std::nullopt;
    try {
        if (auto neu = dm_.db().first(QStringLiteral("SELECT * FROM ") + journal_->tabelle() + QStringLiteral(" WHERE SLfdNr=?"),
                                      {z->toLongLong(QStringLiteral("SLfdNr"))}))
            return neu;
    } catch (const db::DbError&) {
    }
    // Reached when the row is no longer in the table as well as when the read failed. Callers
    // therefore get the list's own copy and cannot take a result as proof that the row still
    // exists; loeschen() reads the rows once more for that reason.
    return z;
}

void TFrm_VAKO_Buchen::zeileGewaehlt() {
    const auto z = gewaehlteZeile();
    if (!z) return;
    zeigeTKonto(z->toLongLong(QStringLiteral("ReferenzNr")), z->str(QStringLiteral("VKonto")));
    // The label is offered only if the file for this row is really on disk, so it is worked out
    // again for each selection.
    LblBeleg->setVisible(QFileInfo::exists(belegDatei(dm_, rechDir_, *z, konten_.wert(QStringLiteral("KontoFord")))));
}

// Fills the T-account panel for one transaction and, as a side effect the rest relies on, stores
// its open amount in offen_. gBetragVerlassen() and the payment proposal in ladeVorgang() both
// calculate from that value.
void TFrm_VAKO_Buchen::zeigeTKonto(qint64 referenzNr, const QString& konto) {
    TKonto t;
    try {
        t = tKonto(dm_, journal_->tabelle(), referenzNr, konto);
    } catch (const db::DbError&) {
        return;
    }
    // titled with the transaction shown, which the list's selection may hide
    auto z = gewaehlteZeile();
    if (!z || z->toLongLong(QStringLiteral("ReferenzNr")) != referenzNr) z = primaerZeile(referenzNr, konto);
    if (z)
        LblTKontoTitel->setText(datumText(z->date(QStringLiteral("BDat"))) + QStringLiteral(": ") + z->str(QStringLiteral("BelegNr")) +
                                QStringLiteral(" - ") + QString::number(z->toLongLong(QStringLiteral("ReferenzNr"))));
    GridTKonto->setRowCount(int(t.zeilen.size()));
    for (int i = 0; i < t.zeilen.size(); ++i) {
        const TKonto::Zeile& z = t.zeilen.at(i);
        // A line is shown on one side only, and the debit decides which. A debit of 119,00 fills
        // column 2 and leaves column 3 empty; with a zero debit the credit is printed even if it
        // is zero too, so a line always shows an amount.
        const QStringList werte{z.konto,
                                z.gKonto,
                                z.soll.isZero() ? QString() : z.soll.toGerman(2),
                                z.soll.isZero() ? z.haben.toGerman(2) : QString(),
                                datumText(z.belegDat),
                                z.buchDat.toString(QStringLiteral("dd.MM.yyyy hh:mm")),
                                QString::number(z.jnr),
                                QString::number(z.refNr)};
        for (int c = 0; c < werte.size(); ++c) {
            auto* item = new QTableWidgetItem(werte.at(c));
            if (c == 2 || c == 3) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (c == 1) item->setForeground(QColor(160, 160, 160));
            if (z.geloescht) {
                QFont f = item->font();
                f.setStrikeOut(true);
                item->setFont(f);
            }
            // The table takes ownership of the item and deletes it when it is replaced, so nothing
            // has to be freed here.
            GridTKonto->setItem(i, c, item);
        }
    }
    LblSaldo->setText(t.saldoText());
    PnlTKonto->setStyleSheet(t.storniert ? QStringLiteral("QFrame#PnlTKonto { background: #ffff99; }") : QString());
    // Cancelled is tested before balanced. A cancelled transaction is written in black on the
    // yellow panel, whether or not its sides agree.
    farbe(LblSaldo, t.storniert ? "black" : t.ausgeglichen() ? "green" : "red");
    offen_ = t.offen;
    PnlTKonto->show();
}

// Takes over a list row as the transaction to work on. The question about typed input comes before
// anything is changed, so declining leaves mode, selection and fields untouched.
void TFrm_VAKO_Buchen::zeileAktiviert(int row) {
    if (row < 0 || row >= liste_->rowCount()) return;
    // the row's transaction takes the place of what was typed
    if (eingabeDa() && !MessageService::confirmDestructive(kVerwerfen)) return;
    const db::Row z = liste_->row(row);
    GridJournal->selectRow(row);
    PnlSelektion->hide();
    // The kind given by artBuchstabe() decides here, not the current mode. A transaction that may
    // not receive a counter-booking is still shown, but in info mode and with the reason.
    if (artBuchstabe() == QLatin1Char('G')) {
        const QString m = gegenbuchungGesperrt(dm_, rechnungTabelle(), z);
        if (!m.isEmpty()) {
            MessageService::warning(QStringLiteral("ACHTUNG: \r\n\r\n") + m + QStringLiteral("\r\n-> Es wird in den Info-Modus gewechselt."));
            setzeModus(QLatin1Char('I'));
        } else {
            setzeModus(QLatin1Char('G'));
        }
    } else {
        setzeModus(QLatin1Char('I'));
    }
    // Only the leading P matters later: eingabe() turns this text into the mark "P" by looking at
    // its first letter.
    if (dm_.GlBetriebe && CbBetrieb->isVisible() && z.str(QStringLiteral("Betrieb")) == QStringLiteral("P"))
        CbBetrieb->setEditText(QStringLiteral("P  Privat, Verm."));
    // Has to follow the mode change, because ladeVorgang() fills the payment group only if modus_
    // is already G.
    ladeVorgang(z);
}

void TFrm_VAKO_Buchen::ladeVorgang(const db::Row& zeile) {
    const qint64 ref = zeile.toLongLong(QStringLiteral("ReferenzNr"));
    // Comes first because it sets offen_, from which the payment is proposed further down.
    zeigeTKonto(ref, zeile.str(QStringLiteral("VKonto")));
    db::Rows rows;
    try {
        db::Conditions w(dm_.db().dialect());
        w.equals(QStringLiteral("ReferenzNr"), ref);
        // A reference number divisible by kJahrBand does not identify a transaction by itself, so
        // the account is added as a second key. The same rule is applied in aendern(),
        // waehleReferenz() and primaerZeile(); all of them have to agree or different rows would
        // be shown and changed.
        if (ref % kJahrBand == 0) w.equals(QStringLiteral("VKonto"), zeile.str(QStringLiteral("VKonto")).trimmed());
        rows = dm_.db().select(QStringLiteral("SELECT * FROM ") + journal_->tabelle() + w.where() + QStringLiteral(" ORDER BY JournalNr"), w.binds());
    } catch (const db::DbError&) {
        return;
    }
    if (rows.isEmpty()) return;
    // The row marked P supplies the fields. If there is none, the row with the lowest journal
    // number stands in, since the rows are sorted by it.
    db::Row q = rows.first();
    for (const db::Row& r : rows)
        if (r.str(QStringLiteral("BuchKZ")).trimmed().toUpper() == QStringLiteral("P")) {
            q = r;
            break;
        }
    // From here until the flag is cleared the leave handlers ignore the fields. A return added in
    // between would leave those checks switched off for good.
    laden_ = true;
    referenzNr_ = ref;
    // the side as the journal writer decides it: the receivables account of the parameters
    forderung_ = q.str(QStringLiteral("VKonto")).trimmed() == konten_.wert(QStringLiteral("KontoFord")).trimmed();
    EdBelegDatum->setText(datumText(q.date(QStringLiteral("BDat"))));
    EdBelegNr->setText(q.str(QStringLiteral("BelegNr")));
    EdBetrag->setText(betragText(Decimal::fromDb(q.value(QStringLiteral("Betrag")), 2)));
    LblRefNr->setText(QString::number(ref));
    LblJNr->setText(QString::number(q.toLongLong(QStringLiteral("JournalNr"))));
    EdFaellig->setText(datumText(q.date(QStringLiteral("Faellig"))));
    // A missing discount gives an empty field, which is different from a stored zero shown as
    // 0,00.
    EdSconto->setText(q.isNull(QStringLiteral("Sconto")) ? QString() : Decimal::fromDb(q.value(QStringLiteral("Sconto")), 2).toGerman(2));
    EdKonto->setText(q.str(QStringLiteral("VKonto")).trimmed());
    LblKonto->setText(kontoBeschriftung(dm_, EdKonto->text()));
    EdGegenKonto->setText(q.str(QStringLiteral("GKonto")).trimmed());
    LblGegenKonto->setText(kontoBeschriftung(dm_, EdGegenKonto->text()));
    EdVorgang->setText(q.str(QStringLiteral("Vorgang")));
    EdDebKredName->setText(q.str(QStringLiteral("DebKredName")));
    EdDebKredKto->setText(q.str(QStringLiteral("DebKredKto")));
    if (!q.isNull(QStringLiteral("Steuer"))) {
        // The rate is looked up together with the voucher date, not today's date, so an old
        // voucher is matched against its own day.
        const SteuerWahl s = steuerWahl(Decimal::fromDb(q.value(QStringLiteral("Steuer")), 2).toString(), q.date(QStringLiteral("BDat")), dm_);
        CbSteuer->setEditText(s.text);
        LblCorona->setVisible(s.coronaHinweis);
    }
    zeigeNettoSteuer();
    const QString erl = q.str(QStringLiteral("ErlKz")).trimmed().toUpper();
    // J selects entry 1 and S entry 2; an empty or other mark falls to entry 0. The order of the
    // entries in the box is therefore part of this rule.
    CbStatus->setCurrentIndex(erl == QStringLiteral("J") ? 1 : erl == QStringLiteral("S") ? 2 : 0);
    const QString stempel = zeile.str(QStringLiteral("Periodenabschl"));
    LblPeriode->setText(stempel.isEmpty() ? QString() : QStringLiteral("Periodenabschluss ") + datumText(zeile.date(QStringLiteral("Periodenabschl"))));
    LblBeleg->setVisible(QFileInfo::exists(belegDatei(dm_, rechDir_, zeile, konten_.wert(QStringLiteral("KontoFord")))));
    if (modus_ == QLatin1Char('G')) {
        LblGRefNr->setText(QString::number(ref));
        EdGText->setText(q.str(QStringLiteral("Vorgang")));
        EdGDatum->setText(datumText(QDate::currentDate()));
        // Placed after the discount and due date have been filled, since the proposal reads both
        // from their fields, and after forderung_ has been set for this transaction.
        schlageZahlungVor(offen_, forderung_);
        EdErledigt->setText(QStringLiteral("J"));
        try {
            // The counter date was just set to today, so today's year is the matching one. If the
            // user changes the date, gDatumVerlassen() looks the number up again for the new year.
            LblGJNr->setText(QString::number(journal_->naechsteNummern(QDate::currentDate().year()).second));
        } catch (const db::DbError&) {
        }
    }
    laden_ = false;
    sperre(true, modus_ != QLatin1Char('G'));
    PnlListe->hide();
    if (modus_ == QLatin1Char('G')) {
        // Only a notice: a transaction with nothing open stays loaded in mode G, and the focus
        // still goes to the counter date.
        if (offen_.isZero()) MessageService::information(QStringLiteral("ACHTUNG: \r\n\r\nDer Vorgang ist bereits ausgebucht!!!"));
        EdGDatum->setFocus();
    }
}

// The namespace is needed: inside the class the bare name would find this member, which takes no
// argument, and not the free function.
QString TFrm_VAKO_Buchen::rechnungTabelle() const { return accounting::rechnungTabelle(dm_); }

// ---- commands -----------------------------------------------------------------------------------------------

BuchEingabe TFrm_VAKO_Buchen::eingabe() const {
    // Collects the fields without judging them. Dates that cannot be read become invalid and
    // amounts become empty, just like fields left blank, so speichern() has to look at the raw
    // text to tell the two apart.
    BuchEingabe e;
    e.art = modus_;
    e.betriebNoetig = CbBetrieb->isVisible();
    e.betrieb = CbBetrieb->currentText();
    // The text "P  Privat, Verm." gives "P"; any other entry, or a hidden box, gives an empty
    // mark.
    e.betriebKz = CbBetrieb->isVisible() && CbBetrieb->currentText().trimmed().startsWith(QLatin1Char('P')) ? QStringLiteral("P") : QString();
    e.belegDatum = datumAus(EdBelegDatum);
    e.belegNr = EdBelegNr->text().trimmed().toUpper();
    e.konto = EdKonto->text().trimmed();
    e.gegenKonto = EdGegenKonto->text().trimmed();
    e.brutto = betragAus(EdBetrag->text());
    e.steuerFeld = CbSteuer->currentText();
    e.faellig = datumAus(EdFaellig);
    e.sconto = betragAus(EdSconto->text());
    e.text = EdVorgang->text();
    e.debKredName = EdDebKredName->text();
    e.debKredKto = EdDebKredKto->text();
    e.referenzNr = referenzNr_;
    e.gDatum = datumAus(EdGDatum);
    e.gKonto = EdGKonto->text().trimmed();
    e.gBetrag = betragAus(EdGBetrag->text());
    e.gText = EdGText->text();
    e.skontoAkzeptiert = skonto_;
    // Overrides the amount and the discount flag gathered above, so in mode D a payment typed by
    // hand into the group does not reach the booking. The side is passed as false, as in
    // schlageDirektZahlungVor().
    if (modus_ == QLatin1Char('D') && e.brutto) {
        // the proposal as the fields stand now, whichever field was left last
        const ZahlVorschlag z = zahlungsVorschlag(*e.brutto, false, e.sconto, e.faellig);
        e.gBetrag = z.zahlung;
        e.skontoAkzeptiert = z.skonto;
    }
    if (modus_ == QLatin1Char('Z')) {
        // the payment as its group shows it, filled from the voucher where the user left it empty
        if (!e.gDatum.isValid()) e.gDatum = e.belegDatum;
        if (e.gKonto.isEmpty()) e.gKonto = e.gegenKonto;
        if (!e.gBetrag) e.gBetrag = e.brutto;
        if (e.gText.trimmed().isEmpty()) e.gText = e.text;
    }
    return e;
}

// Checks the input, books it, then shows the result and offers another round. Nothing is written
// until all messages are cleared, and a failed booking leaves the fields and the mode in place for
// correction.
void TFrm_VAKO_Buchen::speichern() {
    if (!QStringLiteral("RADUZG").contains(modus_)) return;
    BuchEingabe e = eingabe();
    QStringList m = pruefeEingabe(e);
    // a text that reads as no date or number is refused, not stored as none
    if (!EdFaellig->text().trimmed().isEmpty() && !e.faellig.isValid()) m << QStringLiteral("Die Fälligkeit ist kein gültiges Datum.");
    if (!EdSconto->text().trimmed().isEmpty() && !e.sconto) m << QStringLiteral("Der Sconto ist keine gültige Zahl.");
    // an amount typed that is none is named as such, not reported as missing
    QStringList betraege;
    for (const auto& [feld, name] : {std::pair{EdBetrag, QStringLiteral("Bruttobetrag")}, std::pair{EdGBetrag, QStringLiteral("Betrag der Gegenbuchung")}})
        if (const QString f = core::betragEingabe(name, feld->text()).fehler; !f.isEmpty()) betraege << f;
    // Replaces the whole list rather than adding to it. Other findings, such as a missing account,
    // are reported at the next attempt, once the amounts can be read.
    if (!betraege.isEmpty()) m = betraege;
    if (!m.isEmpty()) {
        MessageService::error(eingabeHinweis(m));
        // Finds the case by the exact wording of the message from pruefeEingabe(). If that
        // sentence is reworded there, the tax box no longer opens by itself.
        if (m.contains(QStringLiteral("Der Steuersatz ist nicht eingegeben."))) CbSteuer->showPopup();
        return;
    }
    const Gebucht g = buche(dm_, *journal_, e, konten_);
    if (!g.ok()) {
        // A refusal is a rule that said no; it brings a message and the name of the field
        // concerned. Other failures go to the common display for write errors and do not move the
        // focus.
        if (g.status == WriteResult::Status::Refused) {
            MessageService::warning(g.message);
            // "GKonto" means the payment account in mode G, but the voucher's own counter account
            // in the other modes. A name not listed here falls back to EdKonto.
            QLineEdit* feld = g.field == QStringLiteral("GKonto") ? (modus_ == QLatin1Char('G') ? EdGKonto : EdGegenKonto)
                              : g.field == QStringLiteral("Betrag") ? EdBetrag
                              : g.field == QStringLiteral("BDat")   ? EdBelegDatum
                                                                    : EdKonto;
            feld->setFocus();
        } else {
            core::zeigeSchreibFehler(g);
        }
        return;
    }
    dm_.GlModify = true;
    const qint64 ref = g.referenzNr;
    // Loaded while the fields still hold the voucher date, so that the list opens near the new
    // transaction. The search that follows looks only around the selected row and depends on this.
    ladeListe(false);
    // the transaction just written is the row shown
    waehleReferenz(ref, e.konto);
    zeigeTKonto(ref, e.konto);
    PnlListe->hide();
    // The slip is printed from the row as stored, read again by reference number, and not from the
    // fields. If no row can be read, printing is skipped.
    if (CbEigenbeleg->isChecked())
        if (const auto z = primaerZeile(ref, e.konto)) druckeBeleg(*z);
    if (MessageService::confirm(QStringLiteral("Verarbeitungsfrage:\r\n\r\nWeiteren Buchungsvorgang erfassen?"))) {
        // Kept before the fields are cleared, so that the next round starts in the same mode.
        const QChar art = modus_;
        leereFelder();
        setzeModus(art);
        // the next counter-booking is picked from the open items
        if (art == QLatin1Char('G')) ladeListe(false);
        CbBuchArt->setFocus();
    } else {
        accept();
    }
}

void TFrm_VAKO_Buchen::abbruch() {
    PnlTKonto->hide();
    // In info mode this works as a switch: with the list in view the fields are emptied, otherwise
    // the list is brought back. In the input modes it drops what was typed, after asking, and
    // returns to info mode.
    if (modus_ == QLatin1Char('I')) {
        if (PnlListe->isVisible()) leereFelder();
        else ladeListe(false);
        GridJournal->setFocus();
        return;
    }
    if (eingabeDa() && !MessageService::confirmDestructive(kVerwerfen)) return;
    setzeModus(QLatin1Char('I'));
    leereFelder();
    CbBuchArt->setFocus();
}

void TFrm_VAKO_Buchen::ende() {
    if (modus_ == QLatin1Char('I') || modus_ == QLatin1Char('L')) {
        // The base class is named on purpose: the dialog's own reject() leads back to ende(), and
        // a bare call would go round without end.
        QDialog::reject();
        return;
    }
    if (eingabeDa() && !MessageService::confirmDestructive(kVerwerfen)) return;
    QDialog::reject();
}

bool TFrm_VAKO_Buchen::eingabeDa() const {
    // the amount is not the only input: the date, the account or the text typed so far count as well
    if (!QStringLiteral("RADUZG").contains(modus_)) return false;
    // Only text fields are looked at, so a choice in a combo box does not count. In mode G the
    // values filled in by ladeVorgang() count as well, because nothing records whether a text was
    // typed or loaded.
    for (QLineEdit* e : {EdBelegDatum, EdBelegNr, EdKonto, EdGegenKonto, EdBetrag, EdFaellig, EdSconto, EdVorgang, EdGDatum, EdGKonto,
                         EdGBetrag, EdGText})
        if (!e->text().trimmed().isEmpty()) return true;
    return false;
}

void TFrm_VAKO_Buchen::reject() {
    // Escape and the window's close box ask like "Ende"
    if (modus_ == QLatin1Char('X')) {
        // While the change panel is open, Escape closes that panel and returns to the list, not
        // the whole dialog. If the user declines to discard, the panel stays open.
        if (aenderungVerwerfen()) aenderPanelSchliessen();
        return;
    }
    ende();
}

void TFrm_VAKO_Buchen::aendern() {
    const auto z = frischeZeile();
    if (!z) return;
    setzeModus(QLatin1Char('E'));
    // The stamp comes from the row read afresh, so a period closed at another workstation in the
    // meantime is noticed. This is the one state that ends the command; the done and cancelled
    // marks below only bring a notice.
    if (!z->isNull(QStringLiteral("Periodenabschl"))) {
        MessageService::information(QStringLiteral("Bitte beachten Sie: \r\n\r\n") +
                                    periodenText(z->dateTime(QStringLiteral("Periodenabschl")).toString(QStringLiteral("dd.MM.yyyy hh:mm"))) +
                                    QStringLiteral("\r\nDiese Buchung kann nicht mehr geändert werden!"));
        setzeModus(QLatin1Char('I'));
        return;
    }
    const QString erl = z->str(QStringLiteral("ErlKz")).trimmed().toUpper();
    if (erl == QStringLiteral("J")) MessageService::information(QStringLiteral("Bitte beachten Sie: \r\n\r\n--> Der Vorgang ist bereits ERLEDIGT!"));
    if (erl == QStringLiteral("S")) MessageService::information(QStringLiteral("Bitte beachten Sie: \r\n\r\n--> Der Vorgang ist STORNIERT!"));
    const qint64 ref = z->toLongLong(QStringLiteral("ReferenzNr"));
    try {
        // Kept as the state before the change. It serves as the base for each edited row, as the
        // comparison when discarding, and as the old side handed over when booking.
        aenderVorher_ = aenderZeilen(dm_, journal_->tabelle(), ref);
    } catch (const db::DbError&) {
        aenderVorher_.clear();
    }
    if (ref % kJahrBand == 0) {
        const QString k = z->str(QStringLiteral("VKonto")).trimmed();
        aenderVorher_.removeIf([&k](const AenderZeile& a) { return a.vKonto != k; });
    }
    if (aenderVorher_.isEmpty()) return;
    referenzNr_ = ref;
    LblAendRef->setText(QStringLiteral("Referenz-Nummer: ") + QString::number(ref));
    // Grid row i belongs to entry i of aenderVorher_. aenderungBuchen() and aenderungVerwerfen()
    // rely on that, so the rows must not be sorted or removed while the panel is open.
    GridAendern->setRowCount(int(aenderVorher_.size()));
    for (int i = 0; i < aenderVorher_.size(); ++i) {
        const QStringList w = aenderTexte(aenderVorher_.at(i));
        for (int c = 0; c < w.size(); ++c) GridAendern->setItem(i, c, new QTableWidgetItem(w.at(c)));
    }
    PnlListe->hide();
    PnlAendern->show();
    setzeModus(QLatin1Char('X'));
}

void TFrm_VAKO_Buchen::aenderungBuchen() {
    GridAendern->setCurrentIndex({});   // an open cell editor hands its text over first
    // Rows are collected here first and written together after the loop. A faulty cell in the
    // third row therefore stops the command before the first two have been booked.
    QList<AenderZeile> neu;
    for (int i = 0; i < GridAendern->rowCount(); ++i) {
        // Starts from the row as read, so values without a column of their own are carried along.
        // Column 0 shows the row number and is not read back, which means typing there has no
        // effect.
        AenderZeile a = aenderVorher_.value(i);
        auto roh = [&](int c) { return GridAendern->item(i, c) ? GridAendern->item(i, c)->text() : QString(); };
        auto text = [&](int c) { return roh(c).trimmed(); };
        a.bDat = QDate::fromString(text(1), QStringLiteral("dd.MM.yyyy"));
        // the voucher number typed is stored in its one form, left so as read; the text as typed
        a.belegNr = core::getipptInForm({core::Record{{QStringLiteral("BelegNr"), a.belegNr}}, {}}, QStringLiteral("BelegNr"), roh(2),
                                        core::ohneRandGross)
                        .toString();
        const auto b = betragAus(text(3));
        if (!b) {
            MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\nZeile %1, Betrag: ungültige, nicht nummerische Eingabe!").arg(i + 1));
            return;
        }
        a.betrag = *b;
        a.vorgang = roh(4);
        // the grid's cells take any length: what the column cannot hold is refused, not cut by the writer
        for (const auto& [spalte, wert, name] : {std::tuple{2, a.belegNr, QStringLiteral("BelegNr")}, {4, a.vorgang, QStringLiteral("Vorgang")}}) {
            // A width of zero or less skips the length check. The width is asked for by the same
            // field name that appears in the message.
            const int breite = core::feldBreite(QStringLiteral("VAKO065"), name);
            if (breite > 0 && core::zeichenZahl(wert) > breite) {
                MessageService::error(QStringLiteral("Zeile %1:\r\n").arg(i + 1) + core::zuLangMeldung(name, breite));
                GridAendern->setCurrentCell(i, spalte);
                return;
            }
        }
        a.vKonto = text(5);
        a.gKonto = text(6);
        a.steuer = betragAus(text(7));
        bool ok = false;
        const int kz = text(8).toInt(&ok);
        // "0" is a real mark of 0, while an empty or unreadable cell gives no value. The check
        // below separates those two by looking at the text again.
        a.stKz = ok ? std::optional<int>(kz) : std::nullopt;
        // an empty cell is no tax; one that cannot be read is refused, not booked as none
        for (const auto& [spalte, gelesen, name] : {std::tuple{7, a.steuer.has_value(), "Steuer"}, {8, a.stKz.has_value(), "StKz"}})
            if (!gelesen && !text(spalte).isEmpty()) {
                MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\nZeile %1, %2: ungültige, nicht nummerische Eingabe!")
                                          .arg(i + 1)
                                          .arg(QLatin1String(name)));
                GridAendern->setCurrentCell(i, spalte);
                return;
            }
        if (!a.bDat.isValid()) {
            MessageService::error(QStringLiteral("Eingabe-FEHLER:\r\n\r\nZeile %1, B-Datum: ungültiges Datum!").arg(i + 1));
            return;
        }
        const WriteResult k = pruefeKonto(dm_, a.vKonto);
        if (!k.ok()) {
            MessageService::warning(QStringLiteral("Zeile %1, V-Konto:\r\n").arg(i + 1) + k.message);
            return;
        }
        neu << a;
    }
    // The namespace is needed because the class has an aendern() of its own. The old rows are
    // handed over along with the new ones, both in the same order.
    const Gebucht g = accounting::aendern(dm_, *journal_, referenzNr_, neu, aenderVorher_);
    if (!g.ok()) {
        if (g.status == WriteResult::Status::Refused) MessageService::warning(g.message);
        else core::zeigeSchreibFehler(g);
        return;
    }
    dm_.GlModify = true;
    if (g.referenzNr != 0 && g.referenzNr != referenzNr_)
        MessageService::information(QStringLiteral("Die Buchung %1 wurde storniert und als %2 neu gebucht.").arg(referenzNr_).arg(g.referenzNr));
    // A change may end in a new reference number, and zero means that none was returned. The new
    // number is taken over before the panel closes, because aenderPanelSchliessen() selects the
    // row by it.
    if (g.referenzNr != 0) referenzNr_ = g.referenzNr;
    aenderPanelSchliessen();
}

// Fixes the column order of the change grid, 0 to 8. aenderungBuchen() reads the cells by these
// numbers, so a moved column must be moved there too. Absent tax values become empty cells.
QStringList TFrm_VAKO_Buchen::aenderTexte(const AenderZeile& a) {
    return {QString::number(a.sLfdNr), datumText(a.bDat), a.belegNr, betragText(a.betrag), a.vorgang,
            a.vKonto, a.gKonto, a.steuer ? a.steuer->toGerman(2) : QString(), a.stKz ? QString::number(*a.stKz) : QString()};
}

bool TFrm_VAKO_Buchen::aenderungVerwerfen() {
    GridAendern->setCurrentIndex({});   // an open cell editor hands its text over first
    bool getippt = false;
    // Compares texts, not values, and stops at the first difference. Typing "19" over a tax of
    // "19,00" counts as a change, whereas retyping the same text does not.
    for (int i = 0; i < GridAendern->rowCount() && !getippt; ++i) {
        const QStringList vorher = aenderTexte(aenderVorher_.value(i));
        for (int c = 0; c < vorher.size() && !getippt; ++c)
            getippt = (GridAendern->item(i, c) ? GridAendern->item(i, c)->text() : QString()) != vorher.at(c);
    }
    return !getippt || MessageService::confirmDestructive(kVerwerfen);
}

void TFrm_VAKO_Buchen::aenderPanelSchliessen() {
    PnlAendern->hide();
    setzeModus(QLatin1Char('I'));
    ladeListe(false);
    // Runs after the reload, since it searches the loaded rows. The empty account means that the
    // first row found with this number is taken.
    waehleReferenz(referenzNr_, {});
}

void TFrm_VAKO_Buchen::waehleReferenz(qint64 ref, const QString& konto) {
    // the list stands on the last row of the voucher date: the transaction is near it, never far
    const int von = GridJournal->currentIndex().row();
    if (von < 0) return;
    // Searches outwards from the selected row, up to 199 rows each way. From row 50 the order is
    // 50, 49, 51, 48, 52 and so on, so at equal distance the earlier row wins. If nothing matches,
    // the selection stays where it is.
    for (int d = 0; d < 200; ++d)
        for (int i : {von - d, von + d}) {
            if (i < 0 || i >= liste_->rowCount()) continue;
            const db::Row& r = liste_->row(i);
            if (r.toLongLong(QStringLiteral("ReferenzNr")) == ref &&
                (konto.isEmpty() || ref % kJahrBand != 0 || r.str(QStringLiteral("VKonto")).trimmed() == konto.trimmed())) {
                GridJournal->selectRow(i);
                return;
            }
        }
}

// Returns the row whose mark begins with P, or else the one with the lowest journal number. No
// rows and a failed read both give an empty result, so callers must test it.
std::optional<db::Row> TFrm_VAKO_Buchen::primaerZeile(qint64 ref, const QString& konto) const {
    try {
        db::Conditions w(dm_.db().dialect());
        w.equals(QStringLiteral("ReferenzNr"), ref);
        if (ref % kJahrBand == 0) w.equals(QStringLiteral("VKonto"), konto.trimmed());
        const db::Rows rows =
            dm_.db().select(QStringLiteral("SELECT * FROM ") + journal_->tabelle() + w.where() + QStringLiteral(" ORDER BY JournalNr"), w.binds());
        for (const db::Row& r : rows)
            if (r.str(QStringLiteral("BuchKZ")).trimmed().toUpper().startsWith(QLatin1Char('P'))) return r;
        if (!rows.isEmpty()) return rows.first();
    } catch (const db::DbError&) {
    }
    return std::nullopt;
}

void TFrm_VAKO_Buchen::storno() {
    const auto z = frischeZeile();
    if (!z) return;
    const qint64 ref = z->toLongLong(QStringLiteral("ReferenzNr"));
    // The closed period is checked on the fresh row before anything else, as it rules out
    // cancelling whatever the other checks would say.
    if (!z->isNull(QStringLiteral("Periodenabschl"))) {
        MessageService::warning(periodenText(z->dateTime(QStringLiteral("Periodenabschl")).toString(QStringLiteral("dd.MM.yyyy hh:mm"))) +
                                QStringLiteral("\r\nDas STORNIEREN dieses Satzes kann nicht mehr durchgeführt werden!"));
        return;
    }
    // asked before the question: the answer would change nothing
    const WriteResult e = core::guardWrite([&] { return journal_->rechnungGesperrt(ref, Journal::Eingriff::Stornieren); });
    if (!e.ok()) {
        if (e.status == WriteResult::Status::Refused) MessageService::warning(e.message);
        else core::zeigeSchreibFehler(e);
        return;
    }
    if (!MessageService::confirmDestructive(stornoFrage(z->date(QStringLiteral("BDat")), z->str(QStringLiteral("BelegNr")), ref))) return;
    // The cancellation is dated today, not with the voucher date. The account goes along because
    // the reference number alone may not be enough to identify the transaction.
    const Gebucht g = journal_->stornieren(ref, QDate::currentDate(), z->str(QStringLiteral("VKonto")));
    if (!g.ok()) {
        if (g.status == WriteResult::Status::Refused) MessageService::warning(g.message);
        else core::zeigeSchreibFehler(g);
        return;
    }
    dm_.GlModify = true;
    leereFelder();
    // The mode is reset before the reload, because ladeListe() shows open items only in mode G.
    setzeModus(QLatin1Char('I'));
    PnlTKonto->hide();
    ladeListe(false);
}

// Shows the rows about to be deleted and reports whether there are any. A failed query and an
// empty result both return false with the panel left closed; on success the panel takes the place
// of belegBox_ until loeschPanelZu() reverses it.
bool TFrm_VAKO_Buchen::zeigeLoeschPanel(qint64 referenzNr) {
    db::Conditions w(dm_.db().dialect());
    w.equals(QStringLiteral("ReferenzNr"), referenzNr);
    if (!loeschZeilen_->setQuery({QStringLiteral("SELECT * FROM ") + journal_->tabelle() + w.where(), w.binds(), QStringLiteral("JournalNr"),
                                  QStringLiteral("SLfdNr"), QStringLiteral("SLfdNr")}) ||
        loeschZeilen_->rowCount() == 0) {
        loeschZeilen_->clear();
        return false;
    }
    LblLoeschRef->setText(QStringLiteral("Referenz-Nummer: ") + QString::number(referenzNr));
    belegBox_->hide();
    PnlLoeschen->show();
    PnlLoeschen->raise();
    return true;
}

void TFrm_VAKO_Buchen::loeschPanelZu() {
    PnlLoeschen->hide();
    loeschZeilen_->clear();
    belegBox_->show();
}

// The rows are put on view first, so the user has them in sight during the checks and the
// question. After that come the closed period, the permission and the confirmation, and only then
// the deletion.
void TFrm_VAKO_Buchen::loeschen() {
    const auto z = frischeZeile();
    if (!z) return;
    const qint64 ref = z->toLongLong(QStringLiteral("ReferenzNr"));
    // the rows are read again: another workstation may have removed them since the list was read
    if (!zeigeLoeschPanel(ref)) {
        MessageService::error(QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nDer Buchungsvorgang mit der Referenz-Nr.: >") + QString::number(ref) +
                              QStringLiteral(">\r\nwurde nicht gefunden!\r\nDas Löschen der Buchung kann nicht durchgeführt werden!"));
        return;
    }
    setzeModus(QLatin1Char('L'));
    PnlTKonto->hide();
    // Every way out that does not delete has to pass through here once mode L is set; otherwise
    // the panel would stay open and belegBox_ hidden.
    auto zurueck = [this] {
        loeschPanelZu();
        setzeModus(QLatin1Char('I'));
    };
    if (!z->isNull(QStringLiteral("Periodenabschl"))) {
        MessageService::warning(QStringLiteral("Verarbeitungs-Hinweis:\r\n\r\nDer Buchungsvorgang wurde schon mit der Periode >") +
                                z->dateTime(QStringLiteral("Periodenabschl")).toString(QStringLiteral("dd.MM.yyyy hh:mm")) +
                                QStringLiteral("< abgeschlossen\r\nDas Löschen dieses Satzes kann nicht mehr durchgeführt werden!\r\n\r\n"
                                               "Bitte füren Sie eine Korrekturbuchung durch!"));
        return zurueck();
    }
    const WriteResult e = loeschenErlaubt(dm_, *journal_, ref);
    if (!e.ok()) {
        if (e.status == WriteResult::Status::Refused) MessageService::warning(e.message);
        else core::zeigeSchreibFehler(e);
        return zurueck();
    }
    if (!MessageService::confirmDestructive(loeschFrageBuchung(z->date(QStringLiteral("BDat")), z->str(QStringLiteral("BelegNr")), ref))) return zurueck();
    const WriteResult r = journal_->loeschen(ref, z->str(QStringLiteral("VKonto")));
    if (!r.ok()) {
        if (r.status == WriteResult::Status::Refused) MessageService::warning(r.message);
        else core::zeigeSchreibFehler(r);
        return zurueck();
    }
    dm_.GlModify = true;
    loeschPanelZu();
    // Loaded with the date filter and from the first row, since the deleted transaction can no
    // longer be the place to return to. The fields are cleared only afterwards, because the filter
    // takes the voucher date from them.
    ladeListe(true, true);
    setzeModus(QLatin1Char('I'));
    leereFelder();
}

void TFrm_VAKO_Buchen::suchen() {
    // With several businesses in use, the search does not open until one has been chosen.
    if (dm_.GlBetriebe && CbBetrieb->isVisible() && CbBetrieb->currentText().trimmed().isEmpty()) return;
    // The range is preset from 1 January of the current year to today. Each opening resets dates
    // and sorting, while the account and amount limits keep their last entries.
    DtBelegVon->setDate(QDate(QDate::currentDate().year(), 1, 1));
    DtBelegBis->setDate(QDate::currentDate());
    DtBuchDat->setDate(QDate::currentDate());
    CbBuchDat->setChecked(false);
    DtBuchDat->setEnabled(false);
    CbSortierung->setCurrentIndex(0);
    PnlSelektion->show();
}

void TFrm_VAKO_Buchen::selektionSetzen() {
    // Set before loading, because ladeListe() reads the selection fields only when this flag is
    // on.
    selektion_ = true;
    ladeListe();
}

void TFrm_VAKO_Buchen::beleg() {
    const auto z = gewaehlteZeile();
    if (!z) return;
    QString fehler;
    const QString datei = belegDatei(dm_, rechDir_, *z, konten_.wert(QStringLiteral("KontoFord")), &fehler);
    // An empty path without an error text is not a failure: it falls through to the question
    // whether a slip should be printed instead.
    if (datei.isEmpty() && !fehler.isEmpty()) {
        MessageService::error(fehler);
        return;
    }
    if (QFileInfo::exists(datei)) {
        // Override cursors are stacked by Qt, so each one needs its matching restore. A return
        // between the two would leave the wait cursor on for the whole application.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        belegZeigen(dm_, rechDir_, *z, konten_.wert(QStringLiteral("KontoFord")));
        QApplication::restoreOverrideCursor();
        return;
    }
    if (MessageService::confirm(kKeinBelegFrage)) druckeBeleg(*z);
}

// Previews a slip for one row and then offers to store it as a PDF. The target path is worked out
// first, because it supplies both the report title and the file name suggested in the preview.
void TFrm_VAKO_Buchen::druckeBeleg(const db::Row& zeile) {
    const QString forderung = konten_.wert(QStringLiteral("KontoFord"));
    QString fehler;
    const QString pfad = eigenbelegDatei(rechDir_, zeile, forderung, &fehler);
    if (pfad.isEmpty() && !fehler.isEmpty()) {
        MessageService::error(fehler);
        return;
    }
    report::Report r;
    r.setTitle(QFileInfo(pfad).fileName()).setAuthor(QStringLiteral("quorvik"));
    eigenbelegReport(r, dm_, zeile);
    r.setRows(db::Rows{zeile});
    report::PreviewDialog vorschau(report::layout(r), this);
    vorschau.setPdfFileName(pfad);
    vorschau.exec();
    if (!vorschau.pdfPath().isEmpty()) return;   // stored from the preview already
    if (!MessageService::confirm(kBelegAlsPdfFrage)) return;
    QString datei;
    // Reached only if the preview stored nothing. The label for the stored voucher is switched on
    // after a successful write, so it does not point to a file that is not there.
    const WriteResult w = eigenbelegSpeichern(dm_, rechDir_, zeile, forderung, &datei);
    if (!w.ok()) MessageService::error(w.message);
    else LblBeleg->show();
}

void TFrm_VAKO_Buchen::debKredSuchen() {
    if (!core::Funktions_Zugriff(dm_, QStringLiteral("Debitoren/Kreditoren-Verwaltung"))) return;
    // the contact form, whose search offers "Neu": a supplier not yet known is made from here. A new booking
    // searches afresh; a transaction shown opens on its own contact.
    const bool neu = QStringLiteral("RADUZ").contains(modus_);
    // A number is passed on only if it reads as greater than zero; an empty field, text or "0"
    // opens the search without a contact. Mode G is not among the new bookings above, so a
    // counter-booking opens on the contact of its transaction.
    const QString kunde = !neu && EdDebKredKto->text().trimmed().toInt() > 0 ? EdDebKredKto->text().trimmed() : QString();
    const core::WindowResult r = core::WindowRegistry::open(
        this, dm_,
        {QStringLiteral("TFrm_Kunden"), QStringLiteral("Debitoren/Kreditoren-Verwaltung"), {"OArt", "VArt", "Aufruf", "Kunde"},
         {QStringLiteral(" "), QStringLiteral("U"), QStringLiteral("U"), kunde}});
    const int lfdNr = r.field(QStringLiteral("ueb_lfdnr")).toInt();
    // A result without a usable number, such as an absent field, reads as 0 and leaves the name
    // and number already entered unchanged.
    if (lfdNr <= 0) return;
    EdDebKredName->setText(r.field(QStringLiteral("ueb_names")).toString());
    EdDebKredKto->setText(QString::number(lfdNr));
}

void TFrm_VAKO_Buchen::buchungsListe() {
    core::WindowRegistry::open(this, dm_, {QStringLiteral("TFrmVAKO_BuchLi_Anf"), QStringLiteral("Buchungs-Kontroll-Listen"), {}, {}});
}

void TFrm_VAKO_Buchen::infoKonten() { PnlStdKonten->show(); }

} // namespace accounting
