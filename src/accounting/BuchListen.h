#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "platform/Decimal.h"

namespace core { struct TDataModule01; }

// The journal read for the bookkeeping lists: totals and balances per account, the VAT pre-return and
// the account sheets. Each list is one grouped query over a whole-day range of BDat; deleted rows
// (LoeDat) and cancelled transactions (ErlKz 'S', the original and its reversal) never count, and every
// total is the exact sum of the lines the list shows.
namespace accounting {

struct StandardKonten;

struct KontoSumme {
    QString konto;
    QString bezeichnung;   // "BA ", "BP ", "EA ", "EE " or "-- " and the label; "--> Konto nicht angelegt"
    QString kontoBez;      // the label alone; empty when the account is not in the chart
    int ktoArt = 0;
    bool nebenkosten = false;
    platform::Decimal soll{0, 2}, haben{0, 2};   // soll <= 0, haben >= 0, as the journal signs them
    platform::Decimal saldo() const { return soll + haben; }
};

struct SummenListe {
    QList<KontoSumme> konten;
    platform::Decimal soll{0, 2}, haben{0, 2};
    platform::Decimal saldo() const { return soll + haben; }
    platform::Decimal nebenkosten() const;   // the balances of the running-cost accounts
};

struct ListenBereich {
    QDate von, bis;              // voucher dates, whole days; invalid: open
    QString kontoVon, kontoBis;  // empty: open
    int finanz = 0;              // 1: only cash and bank accounts (1000 to 1299), 2: none of them
};

// The condition on VKonto for ListenBereich::finanz; empty for 0.
QString finanzBedingung(int finanz);

// One line per account with postings in the period; opening-balance rows are left out.
SummenListe summenSalden(core::TDataModule01& dm, const QString& journal, const ListenBereich& f);

// The VAT pre-return from the account balances of a totals list. Sales and input VAT are balances as
// the journal signs them (sales credit, positive; input VAT debit, negative); discounts granted are
// shown as the positive amount granted and reduce the base. Every account counts in one total only:
// the standard accounts first, the fixed numbers only for an account no standard account names.
struct UStSatz {
    int prozent = 0;
    platform::Decimal umsatz{0, 2}, skonti{0, 2}, steuer{0, 2}, vorsteuer{0, 2};
    platform::Decimal basis() const { return umsatz - skonti; }
};
struct UStVoranmeldung {
    platform::Decimal steuerfrei{0, 2};
    QList<UStSatz> saetze;   // 7, 19, 5, 16 %
    platform::Decimal gesamtUmsatz() const;
    platform::Decimal gesamtSteuer() const;
    platform::Decimal gesamtVorsteuer() const;
    platform::Decimal anmeldebetrag() const { return gesamtSteuer() + gesamtVorsteuer(); }
    const UStSatz& satz(int prozent) const;
};
UStVoranmeldung ustVoranmeldung(const SummenListe& liste, const StandardKonten& k);

// The cash-basis statement: income (a positive balance) and expense per account.
struct EuerZeile {
    QString konto, bezeichnung;
    platform::Decimal einnahmen{0, 2}, ausgaben{0, 2};   // both >= 0, one of them 0
};
struct EuerListe {
    QList<EuerZeile> zeilen;
    platform::Decimal einnahmen{0, 2}, ausgaben{0, 2};
    platform::Decimal ueberschuss() const { return einnahmen - ausgaben; }
};
// Every transaction that moved a cash or bank account (1000 to 1299) in the period, summed per other
// account, without opening balances and without receivables 1400 and payables 1600.
EuerListe einnahmenUeberschuss(core::TDataModule01& dm, const QString& journal, const ListenBereich& f);

// Account sheets: the rows of each account in the period, their sums and the account's opening balance
// of the year of `von`.
struct BlattZeile {
    QDate bDat;
    QString belegNr, vKonto, gKonto, vorgang;
    qint64 referenzNr = 0, journalNr = 0;
    platform::Decimal betrag{0, 2};
    bool fortgesetzt = false;   // the transaction has rows after the listed year
    platform::Decimal offen{0, 2};   // open items: what is still open of the transaction at the month's end
    QString referenzText() const;   // the number without its year
};
struct Kontenblatt {
    QString konto, bezeichnung;
    QList<BlattZeile> zeilen;
    platform::Decimal soll{0, 2}, haben{0, 2}, anfangsbestand{0, 2};
    platform::Decimal offen{0, 2};   // open items: the sum of what is open
    platform::Decimal saldo() const { return soll + haben; }
};
QList<Kontenblatt> kontenblaetter(core::TDataModule01& dm, const QString& journal, const ListenBereich& f);

// Open items at the end of a month: the primary rows (BuchKZ 'P') on receivables 1400 and payables 1600
// of that year and the four before, whose transaction still has a balance on 1400, 1401, 1600 or 1601 on
// the month's last day; grouped by account, the sums over the items shown.
QList<Kontenblatt> offenePosten(core::TDataModule01& dm, const QString& journal, int jahr, int monat);

// The accounts of the chart for an account input: by number when the text starts with a digit, else by a
// part of the label; (account, label). A failing look-up finds none.
QList<std::pair<QString, QString>> kontenSuche(core::TDataModule01& dm, const QString& text);
// The label of one account; empty when it is not in the chart.
QString kontoBezeichnung(core::TDataModule01& dm, const QString& konto);

} // namespace accounting

namespace report { struct Document; }

namespace accounting {

// What the title of every bookkeeping list shows.
struct ListenKopf {
    QString firma, liste, sortierung, betrieb;
    QDate von, bis;
    QDateTime gedruckt;
    QString logo;   // picture file; missing: no logo
    QDate buchVon, buchBis;   // booking period of the control list; invalid: not selected
    QString zeitraum() const;   // "von" or "von - bis"
    QString buchZeitraum() const;
};

// The footer of every bookkeeping list: the program as the edition names itself, as on the other reports.
QString listenFuss();

// Amounts as the lists print them: fixed notation, two decimals, "1234,50".
QString festBetrag(const platform::Decimal& d);

// The totals and balances list; with `ust` its VAT pre-return page follows. `euer`: the cash-basis
// statement's columns ("Ausgaben", "Einnahmen", "Überschuss:").
// `nebenkosten`: the running-cost statement, its accounts marked "*NK " and the running costs split.
report::Document layoutSummenListe(const SummenListe& l, const ListenKopf& kopf, const UStVoranmeldung* ust, bool nebenkosten = false);
report::Document layoutEinnahmenUeberschuss(const EuerListe& l, const ListenKopf& kopf);
report::Document layoutKontenblaetter(const QList<Kontenblatt>& blaetter, const ListenKopf& kopf, bool offenePosten = false);

} // namespace accounting
