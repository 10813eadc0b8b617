#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>

#include "accounting/Journal.h"
#include "core/WriteResult.h"
#include "platform/Decimal.h"

namespace core { struct TDataModule01; }

// Invoices VAKO062 and offers VAKO066: numbers per calendar year, the five VAT slots, document and
// archive names, and the postings of a booked invoice, written through the journal in the same
// database transaction as the invoice row. Numbers and postings live in the connected database.
namespace accounting {

struct StandardKonten;

// A billing position as the document counts it.
struct Position {
    platform::Decimal anzahl{1, 0}, betrag{0, 2}, faktor{1, 0};
    platform::Decimal bruttoBetrag{0, 2};   // above 0: the VAT comes from the gross price
    platform::Decimal steuer{0, 2};          // rate in percent
};

// The rates of slots 1 to 4 (19, 7, 16, 5) from the program state.
std::array<platform::Decimal, 5> mwstSaetze(const core::TDataModule01& dm);
// VAT slot of a rate: below 0.01 -> 0, then 1 to 4 by the rates; -1 for a rate that is none of them.
int mwstSlot(const std::array<platform::Decimal, 5>& saetze, const platform::Decimal& steuer);

struct MwStSummen {
    std::array<platform::Decimal, 5> netto{}, mwst{}, saetze{};   // mwst[0] stays 0
    platform::Decimal nettoGesamt{0, 2}, brutto{0, 2};
    bool gutschrift() const { return brutto < platform::Decimal(-1, 2); }   // below -0.01: a credit note
};

// Line net and line VAT rounded to cents once each, summed per slot; slots 3 and 4 take their VAT from
// the slot's net sum. The gross total is the net total plus the VAT amounts, so it balances exactly.
// Refused for a position whose rate is in no slot.
core::WriteResult berechneSummen(const std::array<platform::Decimal, 5>& saetze, const QList<Position>& positionen,
                                 MwStSummen& out);

// The VAT slots in which the document has a net amount: the rates its positions use.
QList<int> verwendeteSlots(const MwStSummen& s);
// The run's refusal when standard accounts are missing, naming each as the parameter window labels it.
QString kontenFehlenText(const QStringList& fehlend);
// The labels a refusal of kontenFehlenText names; empty for any other message.
QStringList kontenFehlenAus(const QString& meldung);

struct Beleg {
    int lfdNr001 = 0;          // the customer
    QString suchName;          // DebKredName of the postings
    QDate datum;               // invoice or offer date; its year numbers it, every posting carries it
    QDateTime gebucht;         // when booked (the invoice row's BuchDat, the offer's number text)
    QString zahlBed = QStringLiteral("2");
    QDate faellig;
    MwStSummen summen;
    bool mitSumme = true;      // offers only: without totals the offer is stored with 0
    // The number the caller drew already in its open transaction (the series stays locked until it ends);
    // 0: drawn when booked.
    int nr = 0;
    // With nr: the journal's numbers drawn with it (Journal::sperren after the invoice's series).
    JournalNummern journal;
    // The caller marked the invoiced positions 'L' with the invoice's number itself, in the same transaction.
    bool positionenGesetzt = false;
};

struct RechnungGebucht : core::WriteResult {
    int jahr = 0, nr = 0;
    QString nummerText, dokumentName;
    qint64 lfdNr = 0, referenzNr = 0, journalNr = 0;
    RechnungGebucht() = default;
    RechnungGebucht(const core::WriteResult& r) : core::WriteResult(r) {}
};

// "R2024" + number + "_" + customer filled to 6 digits in database "VAKO_001", else "RA_2024" + number +
// "_" + customer; `nummer` "PROBE" for a trial invoice.
QString rechnungsName(const QString& datenbank, int jahr, const QString& nummer, int lfdNr001);
// The same name from the invoice number as printed and as its postings carry it in BelegNr (year and
// number, "20242"): the one rule for writing the archive file and for finding it.
QString rechnungsName(const QString& datenbank, const QString& nummerText, int lfdNr001);
// "A" + yy + MM + hh + number (the offer's TreeTitle); the document name adds "_" and the customer.
QString angebotsNummer(const QDateTime& gebucht, int nr);
QString angebotsName(const QDateTime& gebucht, int nr, int lfdNr001);
// The record card text of a booked offer: its document name, ".pdf" and "  Angebotssumme: " with the gross
// total, or "  ohne Angebotssumme" when that is not above 0.
QString angebotsKarteiText(const QString& name, const platform::Decimal& brutto);
// The archive PDF of a booked invoice: <invoice folder>\ReAus\<year of the run>\<name>.pdf, in the
// configuration's form (platform::mapPath makes it a native path).
QString archivDatei(const core::TDataModule01& dm, const QString& name, int laufJahr);

class Rechnungen {
public:
    explicit Rechnungen(core::TDataModule01& dm);

    // The invoice row and its postings in one transaction: the number of the year, then the receivables
    // posting, one revenue posting per slot with a net sum and one VAT posting per slot with VAT; the
    // positions printed on it (Status 'T' with its number) become invoiced ('L'). A caller that drew the
    // number inside its own open transaction before printing (core::Neue_RechNr) gets that same number
    // (handed over in Beleg::nr it is not drawn again).
    RechnungGebucht rechnungBuchen(const Beleg& b, const StandardKonten& k);
    // The offer row with the number of its year, its positions unmarked and its record card entry
    // "ANGEBOT"; no postings.
    RechnungGebucht angebotBuchen(const Beleg& b);

    // The journal rows of an invoice, as rechnungBuchen writes them (for checks and tests).
    Buchung buchungssatz(const Beleg& b, const StandardKonten& k, int jahr, int nr) const;

    Journal& journal() { return journal_; }

private:
    core::TDataModule01& dm_;
    Journal journal_;
};

} // namespace accounting
