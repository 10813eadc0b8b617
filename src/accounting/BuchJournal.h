#pragma once
#include "accounting/BuchListen.h"

#include <QDateTime>

// The journal lists: the booking control list, the cash list and the invoice journal.
namespace accounting {

enum class JournalArt { Kontroll, Kasse, Rechnungen };

struct JournalAuswahl : ListenBereich {
    QDate buchVon, buchBis;   // booking dates (BuchDat), whole days; invalid: open
    int sortierung = 1;       // 0 voucher date, 1 booking date, 2 account, 3 counter account, 4 transaction
    QString betrieb;          // the rows of this business unit letter only; empty: all
};

struct JournalZeile {
    QDate bDat;
    QDateTime buchDat;
    QString belegNr, vKonto, gKonto, vorgang, erlKz;
    qint64 referenzNr = 0, journalNr = 0;
    platform::Decimal betrag{0, 2};
    bool datumZeigen = true;   // the cash list and the invoice journal print a date when it changes
    bool storniert() const { return erlKz.trimmed().compare(QStringLiteral("S"), Qt::CaseInsensitive) == 0; }
};

struct JournalListe {
    JournalArt art = JournalArt::Kontroll;
    QList<JournalZeile> zeilen;
    platform::Decimal soll{0, 2}, haben{0, 2};   // of the lines shown
    // The from-account's opening balance of the year (control list without an account: of every account)
    // and, for the cash list, its balance at the period's end (opening balance and every posting from
    // 1 January), both with a debit balance positive.
    platform::Decimal anfangsbestand{0, 2}, bestand{0, 2};
    platform::Decimal periodenSaldo() const { return -(soll + haben); }
};

// Deleted rows never show; the cash list also leaves cancelled transactions out, the control list and
// the invoice journal show them marked. `rechnungen`: the invoice table (VAKO062) for the invoice journal.
JournalListe journalListe(core::TDataModule01& dm, const QString& journal, const QString& rechnungen, JournalArt art,
                          const JournalAuswahl& a);

report::Document layoutJournalListe(const JournalListe& l, const ListenKopf& kopf, const QString& konto);

} // namespace accounting
