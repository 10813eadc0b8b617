#pragma once
#include <QDate>
#include <QHash>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

#include "core/WriteResult.h"
#include "platform/Decimal.h"

#include "core/Series.h"

namespace core { struct TDataModule01; }

// The booking journal VAKO065: one row per posting, the rows of one business transaction share a
// ReferenzNr. Every writer of the bookkeeping goes through Journal: it checks a transaction whole
// (accounts in the chart and bookable, amounts in whole cents, debits and credits equal, period open),
// draws ReferenzNr and JournalNr and writes every row in one database transaction or none.
// Amounts are signed: below 0 a debit, above 0 a credit.
namespace accounting {

struct StandardKonten;

struct Buchungszeile {
    QString vKonto, gKonto;
    platform::Decimal betrag{0, 2};
    QString vorgang;
    QVariant bDat;   // QDate or QDateTime; invalid: the voucher date of the transaction
    std::optional<platform::Decimal> steuer;   // rate in percent; none: NULL
    std::optional<int> stKz;
    QString buchKz, erlKz;   // empty: NULL
    QDate faellig;
    std::optional<platform::Decimal> sconto;
    QString betrieb, kostenstelle;
};

struct Buchung {
    QDate belegDatum;   // its year numbers the transaction
    QString belegNr, debKredName, debKredKto;
    QString kdKto;   // customer account: written by the incoming payments only
    QString wkz = QStringLiteral("E");
    QList<Buchungszeile> zeilen;
};

// ReferenzNr and first JournalNr of a new transaction of the year `jahr`, drawn in the open transaction
// of a writer that locked the journal's series together with its own (Journal::sperren).
struct JournalNummern {
    int jahr = 0;
    qint64 referenzNr = 0, ersteJournalNr = 0;   // referenzNr 0: not drawn
};

// What the locks of a writer read (Journal::sperren): the highest numbers of its own series, in the
// order given, and the journal's next numbers of each year locked.
struct JournalSperren {
    QList<qint64> eigene;
    QHash<int, JournalNummern> jahre;
};

struct Gebucht : core::WriteResult {
    qint64 referenzNr = 0;
    qint64 ersteJournalNr = 0;
    int zeilen = 0;
    Gebucht() = default;
    Gebucht(const core::WriteResult& r) : core::WriteResult(r) {}
};

// A counter-booking of an open item (kind G): payment P of the transaction `referenzNr` on finance
// account F; with the discount accepted the rest of the open item is booked off to the discount and
// tax accounts of the transaction's own tax key.
struct Gegenbuchung {
    qint64 referenzNr = 0;
    QDate datum;
    QString belegNr, text, finanzKonto;
    platform::Decimal betrag{0, 2};   // P, the amount paid, positive
    bool skontoAkzeptiert = false;
};

// A new transaction as the entry form types it (kinds R, D, U, Z): gross amount on account A, the open
// item on the receivables account when A is a revenue account (begins with "8"), else on the payables.
struct Vorgang {
    QDate belegDatum;
    QString belegNr, text, konto;
    platform::Decimal brutto{0, 2}, satz{0, 2};
    int stKz = 0;
    QDate faellig;
    std::optional<platform::Decimal> sconto;
    QString erlKz = QStringLiteral("N");
    QString betrieb, kostenstelle, debKredName, debKredKto;
};
// The rows 2.1.1 (open item), 2.1.2 (net) and 2.1.3 (tax, only with a rate), signed by the open item's side
// (a payable credits the open item, a receivable debits it), so they balance whatever kinds the accounts
// have. The tax is the gross amount less the net amount rounded to cents, so the rows balance exactly.
// Refused when an account has no kind 1 to 4.
core::WriteResult vorgangsBuchung(core::TDataModule01& dm, const Vorgang& v, const StandardKonten& k, Buchung& out);

// The largest amount the journal's Betrag column holds exactly on every engine (9.999.999.999.999,99).
platform::Decimal groessterBetrag();
// Why a booking of 0,00 typed into `feld` is not written.
QString nullBetragFehler(const QString& feld);

extern const QString kAusgangsRechnung;      // an invoice's open item is not counter-booked in the journal
extern const QString kPeriodeAbgeschlossen;   // the refusal of every change in a closed period
// ReferenzNr and JournalNr: year * 10^6 + running number. Neither has a unique index (the rows of a
// transaction share ReferenzNr, the opening balances of a year share year000000 and year000001): every
// number is drawn inside the writing transaction with the year's series locked (core/Series.h) until it
// commits, and the two numbers of the opening balances lie below every number drawn.
constexpr qint64 kJahrBand = 1000000;

class Journal {
public:
    // `tabelle`: the journal as db::Resolver names it; empty: the active business unit's (core::journalTable).
    explicit Journal(core::TDataModule01& dm, QString tabelle = {});
    const QString& tabelle() const { return tabelle_; }

    // A new business transaction: ReferenzNr and JournalNr of the voucher date's year, the rows numbered
    // one after the other. Inside a caller's transaction the numbers stay locked until it ends.
    Gebucht buchen(const Buchung& b);
    // The same with the numbers the caller drew: taken when they are of the voucher date's year and a
    // transaction is open, else drawn here.
    Gebucht buchen(const Buchung& b, const JournalNummern& gezogen);
    // The locks of every writer of journal rows, in this one order, taken before it reads a row it changes:
    //   1. the series of its own document (`eigene`: an invoice's number; the period closing: the number
    //      of its parameter row),
    //   2. ReferenzNr of each year of `jahre` (with `referenzNr`: the writer opens a transaction there),
    //   3. JournalNr of each year of `jahre` (the writer writes rows there),
    //   4. the closing lock: shared; the period closing takes it alone (lockAlone),
    //   5. the rows it changes, locked (zeilenSperren, FOR UPDATE) or read only now; the accounts it books
    //      on, held shared (FOR SHARE) while they are checked, so the chart's writer waits for the commit.
    // Years go in ascending order; 1 to 4 are taken in one statement. So a second workstation waits at
    // the first lock both need and then reads the rows as the first left them: it refuses for the real
    // reason (cancelled, settled, closed). A crossed order ends on PostgreSQL as a deadlock, a stamp read
    // before the closing lock lets a change into a closed period. Inside an open transaction; locks this
    // transaction holds already are taken again at once.
    JournalSperren sperren(const QList<int>& jahre, bool referenzNr, const QList<core::SeriesScope>& eigene = {});
    // Step 5 for the rows of a transaction (an opening balance: those of its account), in JournalNr order.
    // The rows are read afterwards, in a statement of their own: one read with the lock would leave out
    // rows that a writer it waited for has added.
    void zeilenSperren(qint64 referenzNr, const QString& konto = {});
    // More rows of an existing transaction (its ReferenzNr); they need not balance alone.
    Gebucht ergaenzen(qint64 referenzNr, const Buchung& b, bool mussAusgleichen = true);
    // The counter-booking rows 2.2.1 to 2.2.5 and the settling of the primary row. Refused for an item
    // settled, cancelled or deleted, and for an invoice of the invoice run (booked off by its payment).
    Gebucht gegenbuchen(const Gegenbuchung& g, const StandardKonten& k);
    // One opening balance row: ReferenzNr year000000, JournalNr year000001, at most one per account and year.
    // `betrag` as typed: a debit balance positive.
    Gebucht anfangsbestand(const QString& konto, int jahr, const platform::Decimal& betrag, const QString& belegNr,
                           const QString& vorgang, const QString& betrieb = {});
    // The warning that the account's opening balance of the year is booked already ("ACHTUNG ACHTUNG!! ...
    // wurde bereits am .. mit .. gebucht!"); empty when there is none.
    QString anfangsbestandGebucht(const QString& konto, int jahr);
    // Cancels a transaction: reversal rows with the opposite amounts dated `datum`, every row marked "S".
    // An opening balance is named by its account, as all of a year share one ReferenzNr.
    Gebucht stornieren(qint64 referenzNr, const QDate& datum, const QString& konto = {});
    // Stamps LoeDat/LoeKenn on every row of the transaction, those a writer added while this waited for
    // their locks too; rows are never removed. Refused for a transaction deleted already.
    core::WriteResult loeschen(qint64 referenzNr, const QString& konto = {});
    // Cancelling, deleting and changing the amounts of an invoice's own transaction are refused: the
    // invoice is cancelled together with its postings in the incoming payments window.
    enum class Eingriff { Stornieren, Loeschen, Aendern };
    core::WriteResult rechnungGesperrt(qint64 referenzNr, Eingriff e) const;
    // Voucher number and description of rows of a transaction, changed in place and written as given (a
    // number the window normalises): nothing booked changes. A text not given is left as the row holds it
    // (NULL stays NULL, "" stays ""), and only a row with a text given gets the change stamp.
    // Refused for a row of another transaction, a cancelled or deleted one, or one in a closed period.
    struct Beschreibung {
        qint64 sLfdNr = 0;
        std::optional<QString> belegNr, vorgang;
    };
    core::WriteResult beschreiben(qint64 referenzNr, const QList<Beschreibung>& zeilen);
    // Closes the period: every row of it gets the stamp, the period is remembered so that no new
    // posting enters it. Returns the rows stamped in key.
    core::WriteResult periodeAbschliessen(const QDate& von, const QDate& bis, const QDateTime& jetzt = QDateTime::currentDateTime());
    bool periodeAbgeschlossen(const QDate& tag) const;

    // The numbers a new transaction of that year would probably take (ReferenzNr, first JournalNr), for
    // display while a booking is typed; the numbers written are drawn when it is written.
    std::pair<qint64, qint64> naechsteNummern(int jahr) const;

    // Balance of an account over whole days (deleted rows left out); invalid dates leave that end open.
    platform::Decimal saldo(const QString& konto, const QDate& von, const QDate& bis) const;
    // Balance of a transaction on one account, every row of it counted (the open item's balance B).
    platform::Decimal saldoReferenz(qint64 referenzNr, const QString& konto) const;
    // Sum of every amount of a transaction (0 for a balanced one).
    platform::Decimal summeReferenz(qint64 referenzNr) const;

    // Tests inject a failure after row n (1-based) has been written.
    std::function<void(int)> nachZeile;

    // From now on the accounts read for a check are kept for the life of this object (a run of many
    // bookings on the same accounts), not read again for every booking until another connection has
    // committed a change to the database. Where the engine locks rows (PostgreSQL) every booking still
    // reads and holds its accounts.
    void kontenBehalten() { konten_.emplace(); }

private:
    Gebucht schreiben(qint64 referenzNr, const Buchung& b, bool mussAusgleichen, std::optional<qint64> journalNr = {});
    core::WriteResult pruefen(const Buchung& b, bool mussAusgleichen, QHash<QString, int>& arten) const;
    qint64 naechsteJournalNr(int jahr);
    QString rechnungTabelle() const;   // VAKO062 beside the journal
    QString betragSumme() const;   // SUM of Betrag as exact cents or exact numeric
    platform::Decimal summe(const QString& where, const QVariantList& binds) const;

    core::TDataModule01& dm_;
    QString tabelle_;
    struct KontoStand {
        int art = 0;
        bool buchbar = false, sammel = false;
    };
    mutable std::optional<QHash<QString, KontoStand>> konten_;
    mutable qint64 kontenStand_ = -1;   // SQLite's data version the kept accounts were read at
};

} // namespace accounting
