#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "accounting/Journal.h"
#include "core/Grid.h"
#include "core/WriteResult.h"
#include "platform/Decimal.h"

namespace core { struct TDataModule01; }
namespace report { class Report; }

// The rules of the booking entry form: tax keys and rates, the input check, posting every booking kind
// through Journal, the journal list, the T-account of a transaction, changing, cancelling and deleting,
// the payment proposal of an open item, and the stored and own vouchers.
namespace accounting {

inline const QString kBuchenWindow = QStringLiteral("TFrm_VAKO_Buchen");

// ---- tax rate and key ------------------------------------------------------------------------------
// The reduced rates of the second half of 2020.
bool imCoronaFenster(const QDate& belegDatum);

// The in-house business unit as the user's company calls itself: its abbreviation, else its name.
QString eigenerBetrieb(const core::TDataModule01& dm);

struct SteuerWahl {
    int stKz = 1;
    platform::Decimal satz{0, 2};
    QString text;                 // what the rate field shows afterwards
    bool coronaHinweis = false;   // the key does not fit the voucher date
    bool listeZeigen = false;     // the first character named no rate: the list drops down
};
// The rate field mapped onto the five rates by its first digits; an empty field proposes 16 inside the
// reduced-rate window and 19 outside.
SteuerWahl steuerWahl(const QString& feld, const QDate& belegDatum, const core::TDataModule01& dm);
// The rate proposed when an account is left: "0" for cash, bank and the tax-free accounts, else "".
QString steuerVorschlag(const QString& konto);
// Net and tax of a gross amount at rate r, each in cents; they add up to the gross amount.
std::pair<platform::Decimal, platform::Decimal> nettoUndSteuer(const platform::Decimal& brutto, const platform::Decimal& satz);

// ---- input ---------------------------------------------------------------------------------------
// A booking as the form holds it when "Speichern" is pressed.
struct BuchEingabe {
    QChar art = QLatin1Char('I');   // R, D (U), Z, A, G
    bool betriebNoetig = false;     // the business-unit input applies
    QString betrieb;                // the unit typed ("I  JYM-GmbH"); empty when none
    QString betriebKz;              // "P" for the private unit, written into Betrieb
    QDate belegDatum;
    QString belegNr, konto, gegenKonto;
    std::optional<platform::Decimal> brutto;
    QString steuerFeld;
    QDate faellig;
    std::optional<platform::Decimal> sconto;
    QString text, debKredName, debKredKto;
    // counter-booking (kind G, and the second half of D and Z)
    qint64 referenzNr = 0;
    QDate gDatum;
    QString gKonto, gText;
    std::optional<platform::Decimal> gBetrag;
    bool skontoAkzeptiert = false;
};
// Input check by kind: the messages found, in the order the form reports them; none: go on. Kind D copies
// its date, "Gegen-Konto", amount and description into the counter-booking; with the discount accepted the
// payment given stays.
QStringList pruefeEingabe(BuchEingabe& e);
// The error box of the messages: "Eingabe-Hinweis:" ... "Bitte korrigieren bzw. ergänzen Sie Ihre Eingabe!".
QString eingabeHinweis(const QStringList& meldungen);

// An account that can be booked: in the chart, with a kind, bookable and no collective account. Refused
// with the form's German message naming `feld`.
core::WriteResult pruefeKonto(core::TDataModule01& dm, const QString& konto, const QString& feld = QStringLiteral("VKonto"));
// "kind text: name" beside an account field; "> unbekannt <" for an account not in the chart.
QString kontoBeschriftung(core::TDataModule01& dm, const QString& konto);

// Writes the booking by its kind, all rows or none: R the rows 2.1.x; D and Z the rows 2.1.x and the
// counter-booking in one transaction; G the counter-booking; A the opening balance.
Gebucht buche(core::TDataModule01& dm, Journal& j, const BuchEingabe& e, const StandardKonten& k);

// ---- the journal list ---------------------------------------------------------------------------------
struct ListenFilter {
    QString refSuche;              // reference search: numbers ending with it
    bool selektion = false;        // the selection panel's inputs apply
    QDate belegVon, belegBis;
    QString kontoVon, kontoBis;
    std::optional<platform::Decimal> betragVon, betragBis;
    QString vorgang;               // "*" as wildcard
    QDate buchDatum;               // invalid: not used
    int sortierung = 1;            // 1 .. 6 as the sort choice lists them
    bool datumsFilter = true;      // the entry fields' voucher date and number
    QDate belegDatum;
    QString belegNr;
    QChar art;                     // the kind field's letter; null: no kind filter
    bool nurOffene = false;        // mode G: neither settled nor cancelled
};
core::GridQuery journalListe(core::TDataModule01& dm, const QString& tabelle, const ListenFilter& f);
const QStringList& sortierungen();   // " 1   Beleg-Datum " ..
// Where the list stands when it opens: on its last row whose voucher date is not later than `bis`, the row
// ahead of this anchor (lists ordered by voucher date; any other order, or no date: no anchor, the last row).
core::GridAnchor listenAnker(core::TDataModule01& dm, const core::GridQuery& q, const QDate& bis);
// The row the list opens on, by the anchor the model counted (GridModel::anchorRow; -1: none).
inline int listenPosition(int anchorRow, int anzahl) { return anzahl <= 0 ? -1 : anchorRow < 0 ? anzahl - 1 : std::max(0, anchorRow - 1); }

// The account picker: bookable accounts; a text beginning with a digit searches the number, any other
// the name; ordered by what was searched.
core::GridQuery kontenAuswahl(core::TDataModule01& dm, const QString& text);

// ---- the T-account of a transaction ---------------------------------------------------------------------
struct TKonto {
    struct Zeile {
        QString konto, gKonto;
        platform::Decimal soll{0, 2}, haben{0, 2};
        QDate belegDat;
        QDateTime buchDat;
        qint64 jnr = 0, refNr = 0;
        bool geloescht = false;
    };
    QList<Zeile> zeilen;
    QString saldoKonto;
    platform::Decimal offen{0, 2};     // the open balance, from the primary row on
    platform::Decimal saldo{0, 2};     // -1 x the balance on the balance account without deleted rows
    bool storniert = false;
    bool ausgeglichen() const { return offen.isZero() && saldo.isZero(); }
    QString saldoText() const;          // "STORNIERT" or "Saldo: 12,34"
};
TKonto tKonto(core::TDataModule01& dm, const QString& tabelle, qint64 referenzNr, const QString& listenKonto = {});

// ---- change, cancellation, deletion ---------------------------------------------------------------------
// One row of a transaction as the change panel edits it.
struct AenderZeile {
    qint64 sLfdNr = 0;
    QDate bDat;
    QString belegNr, vorgang, vKonto, gKonto;
    platform::Decimal betrag{0, 2};
    std::optional<platform::Decimal> steuer;
    std::optional<int> stKz;
};
QList<AenderZeile> aenderZeilen(core::TDataModule01& dm, const QString& tabelle, qint64 referenzNr);
// Writes the changed rows of a transaction. Voucher number and description change in place; a changed
// amount, account, date or tax becomes a cancellation of the transaction and a new posting of the changed
// rows, checked like a new one, in one database transaction; its primary row is settled when the changed
// rows leave nothing open on its account, else open. A closed period refuses both.
// `gelesen`: the rows as the panel read them. A field of such a row left as read takes what the row holds
// now; one changed where another workstation wrote another value meanwhile refuses the change naming the
// transaction. Empty: every field of `neu` as given.
Gebucht aendern(core::TDataModule01& dm, Journal& j, qint64 referenzNr, const QList<AenderZeile>& neu, const QList<AenderZeile>& gelesen = {});

QString periodenText(const QString& stempel);   // "Der Periodenabschluss ... am >stamp< durchgeführt"
QString stornoFrage(const QDate& belegDatum, const QString& belegNr, qint64 referenzNr);
QString loeschFrageBuchung(const QDate& belegDatum, const QString& belegNr, qint64 referenzNr);
// Only the newest transaction of the current year may be deleted, and never an invoice's own; refused
// with the form's message.
core::WriteResult loeschenErlaubt(core::TDataModule01& dm, Journal& j, qint64 referenzNr, const QDate& heute = QDate::currentDate());

// ---- counter-booking of an open item --------------------------------------------------------------------
struct ZahlVorschlag {
    platform::Decimal zahlung{0, 2};
    bool skonto = false;
    platform::Decimal rest{0, 2};    // what the discount books off
};
// The payment of an open item: the open amount as a positive number, less the discount percent when
// paid by the due date.
ZahlVorschlag zahlungsVorschlag(const platform::Decimal& offen, bool forderung, const std::optional<platform::Decimal>& sconto,
                                const QDate& faellig, const QDate& heute = QDate::currentDate());
// The invoice table beside the journal of the active business unit.
QString rechnungTabelle(core::TDataModule01& dm);
// Why an open item cannot be counter-booked (settled, cancelled, an invoice of the invoice run); "" when it can.
QString gegenbuchungGesperrt(core::TDataModule01& dm, const QString& rechnungTabelle, const db::Row& primaer);

// ---- vouchers -----------------------------------------------------------------------------------------
// The stored voucher of a journal row below the invoice folder: an invoice of the invoice run for a row
// on the receivables account, else the voucher of the transaction below "ReEin". "" when the name made
// from the row's texts is no plain file name, with `fehler` naming the field.
QString belegDatei(const core::TDataModule01& dm, const QString& rechDir, const db::Row& zeile, const QString& forderungsKonto,
                   QString* fehler = nullptr);
// Shows that voucher from its year's folder held open (core::zeigeImOrdner): never through a link, only a
// document. False when it is refused or not there (said to the user).
bool belegZeigen(const core::TDataModule01& dm, const QString& rechDir, const db::Row& zeile, const QString& forderungsKonto);
// Where the own voucher of the row is written: named by its ReferenzNr, which no other transaction has
// ("" as belegDatei).
QString eigenbelegDatei(const QString& rechDir, const db::Row& zeile, const QString& forderungsKonto, QString* fehler = nullptr);
struct BelegBetraege {
    platform::Decimal netto{0, 2}, steuer{0, 2}, brutto{0, 2}, satz{0, 2};
};
BelegBetraege belegBetraege(const db::Row& zeile);
// "Buchungs-Beleg" of the row with the own company.
void eigenbelegReport(report::Report& r, core::TDataModule01& dm, const db::Row& zeile);
// Writes the own voucher into its folder (created when missing); the file appears whole or not at all.
// Refused, before any folder is made, when its name is no plain file name.
core::WriteResult eigenbelegSpeichern(core::TDataModule01& dm, const QString& rechDir, const db::Row& zeile,
                                      const QString& forderungsKonto, QString* datei = nullptr);
extern const QString kKeinBelegFrage;   // "Hinweis zum Beleg: ... Soll ein Eigenbeleg ERSTELLT werden?"
extern const QString kBelegAlsPdfFrage; // "Hinweis zum Beleg: Soll der Beleg als PDF abgelegt werden?"

} // namespace accounting
