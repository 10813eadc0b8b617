#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "platform/Decimal.h"

namespace core { struct TDataModule01; }
namespace db { class Row; }

// An incoming payment booked off an invoice of VAKO062: the invoice row (received total, receipt dates,
// settlement state, dunning data) and the journal rows of the payment and of a discount or cancellation,
// in one database transaction or not at all.
namespace accounting {

struct StandardKonten;

enum class ReZustand { Erledigt, Offen, Mahnsperre, Storniert };
QString erlKz(ReZustand z);      // "J", "N", "M", "S"
QString reStatus(ReZustand z);   // "bezahlt", "offen", "MahnSperre", "STORNO"
// The state a window shows for a stored ErlKz: "J" and "E" settled, "M" blocked, "S" cancelled, else open.
ReZustand zustandVon(const QString& erlKz);

// Receivables of an invoice of an earlier year than the payment.
extern const QString kKontoFordVorjahr;   // "1401"

struct Zahlungseingang {
    qint64 rechnung = 0;   // LfdNr of the invoice; 0: none chosen
    QString konto;         // receiving account
    QDate datum;           // invalid: today
    std::optional<platform::Decimal> betrag;   // none: no amount entered
    ReZustand zustand = ReZustand::Offen;
    bool skonto = false;   // the rest left open is booked off as discount
    std::array<QDate, 3> mahnDat{};
    QDate naechstFaellig;
    QString kdNr, name;    // for the journal rows
    // The invoice row as the window read it (geleseneRechnung): the dunning dates, the next due date and an
    // open or blocked state are written only where they differ from it. Empty: written as given.
    core::GelesenerSatz gelesen;
    // Columns whose fields still show what they showed at read (core::FeldBindung::wieBeimLesen): saved as read.
    QStringList wieBeimLesen;
};

// The read copy of an invoice row (SELECT *) for Zahlungseingang::gelesen, named by its number as the dunning letter names it
// ("Die Rechnung 202417", a credit note "Die Gutschrift ...").
core::GelesenerSatz geleseneRechnung(const db::Row& zeile);

struct ZahlungGebucht : core::WriteResult {
    int zeilen = 0;
    QString erlKz;
    platform::Decimal gesEingang{0, 2};
    ZahlungGebucht() = default;
    ZahlungGebucht(const core::WriteResult& r) : core::WriteResult(r) {}
};

// The share of `betrag` in each VAT slot 0..4 of an invoice by its gross amounts per slot, net and tax
// part each; the shares add up to `betrag` to the cent.
struct SlotAnteil {
    int slot = 0;
    platform::Decimal satz{0, 2}, netto{0, 2}, steuer{0, 2};
};
QList<SlotAnteil> aufSlotsVerteilen(const platform::Decimal& betrag, const platform::Decimal& reBetrag,
                                    const std::array<platform::Decimal, 5>& mwstBetrag,
                                    const std::array<platform::Decimal, 5>& mwstSatz);

// +1 for an invoice, -1 for a credit note: the sign of what is received on it. A credit note is refunded
// and cancelled as an invoice is paid and cancelled, every amount mirrored; the amount entered stays positive.
int zahlungsRichtung(const platform::Decimal& reBetrag);

// What is open on an invoice (LfdNr) as the payment booking counts it: what the journal still holds on its
// receivable, payments, discounts and VAT corrections counted; positive for a credit note too; 0 without it.
platform::Decimal offenerBetrag(core::TDataModule01& dm, qint64 rechnung, const StandardKonten& k);

// Sums over invoices, each invoice's open part by offenerBetrag's rule (a discount booked off is not open);
// a credit note's open part counts against the rest.
struct RechnungsSumme {
    platform::Decimal betrag{0, 2};   // the invoice amounts
    platform::Decimal offen{0, 2};
};
// What is open on the invoices of a year that are neither settled nor cancelled.
platform::Decimal offeneSummeJahr(core::TDataModule01& dm, int jahr, const StandardKonten& k);
// A customer's turnover of a year (0: of every year), cancelled invoices left out, and what is open of it.
RechnungsSumme kundenUmsatz(core::TDataModule01& dm, int lfdNr001, int jahr, const StandardKonten& k);

// The archived PDF of an invoice in either name form the invoice run files: its name in the year's archive
// folder ("ReAus\<jahr>" below the invoice folder), "" when neither is there. The stored number makes a
// plain name or none: else "" with `fehler` naming the field.
QString archivierteRechnung(const core::TDataModule01& dm, int jahr, const QString& nr, int lfdNr001, QString* fehler = nullptr);
// Shows archived PDF `name` of `jahr` from its folder held open (core::zeigeImOrdner): never through a link,
// only a document; `fehlt` ("%1" the file) when it is not there.
bool rechnungZeigen(const core::TDataModule01& dm, int jahr, const QString& name, const QString& fehlt);

// Books the payment. The invoice is read again inside the transaction, so a payment saved meanwhile on
// another workstation counts. Refused without an invoice, for a cancelled one and for an overpayment.
// The window's dunning fields and state are saved as core::updateGelesen saves (only what the user changed;
// refused, nothing booked, when another workstation changed such a field meanwhile to another value), so a
// letter booked meanwhile keeps its raise; MahnKz follows the dunning dates stored.
ZahlungGebucht zahlungBuchen(core::TDataModule01& dm, const Zahlungseingang& z, const StandardKonten& k);

} // namespace accounting
