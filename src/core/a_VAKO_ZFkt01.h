#pragma once
#include <QChar>
#include <QDate>
#include <QString>
#include <optional>

#include "db/Connection.h"
#include "platform/Decimal.h"

// Invoice, offer and booking numbers, journal balances, the invoice and offer lists of a contact,
// the chart of accounts, commercial rounding and typed amounts. These routines only read.
namespace core {

struct TDataModule01;

// Next invoice (offer) number of the year: highest ReNr (AngNr) of that year in the current database
// plus one, 1 for the first of the year. u_vart other than 'N' (a trial print, say): 0 without reading.
// A failing query or a year that is no number: error box and 0. The two trailing numbers are accepted
// and not used. Drawn inside an open transaction, the year's numbers stay locked until it ends, so
// the row inserted there keeps the number (core/Series.h); outside one the number is a hint, and the
// unique index on year and number refuses a second row with it.
int Neue_RechNr(TDataModule01& dm, QChar u_vart, const QString& u_rejahr, int u_lfdnr_Vako001 = 0, int u_lfdnr_Vako061 = 0);
int Neue_AngNr(TDataModule01& dm, QChar u_vart, const QString& u_angjahr, int u_lfdnr_Vako001 = 0, int u_lfdnr_Vako061 = 0);
extern const QString kRechNrFehler;   // "Fehler:\r\n\r\nBeim Ermitteln der Rechnungs-Nummer trat ein Fehler auf."
extern const QString kAngNrFehler;    // "Fehler:\r\n\r\nBeim Ermitteln der Angebots-Nummer trat ein Fehler auf."

// The booking journal: VAKO065 of the current database, or of GlAktDBName when that is set.
QString journalTable(TDataModule01& dm);

// Highest journal number (u_art 'J') or reference number (any other u_art, 'R') of the year, which
// runs from year*10^6+1 to year*10^6+999999; year*10^6 when the year has none. The caller adds 1.
// Inside an open transaction the year's numbers stay locked until it ends, so the caller's postings
// keep the numbers above it. Throws db::DbError on a failing query or a year that is no number.
qint64 Neue_Buchungsnummer(TDataModule01& dm, QChar u_art, const QString& u_jahr);

// Sum of the journal amounts: with u_refnr the bookings of that reference on account u_kto (dates not
// used); else every given condition of account, from-date and to-date (inclusive). soll_haben "soll"
// sums negative amounts only, "haben" positive ones, anything else all. Throws db::DbError.
platform::Decimal SQL_VAKO065_Saldo(TDataModule01& dm, const QString& soll_haben, const QString& u_refnr,
                                    const QString& u_kto, const QDate& u_datvon, const QDate& u_datbis);

// Opening balance of account u_konto on u_ADatum: the amount of the last booking of that day whose
// counter account is the account followed by "A", 0 when there is none. u_dbname names the journal
// ("VAKO065", "<database>.dbo.VAKO065" or "<database>.VAKO065"). False, u_bestand unchanged, when the
// query fails or the name is not a journal.
bool Lies_AB_065(TDataModule01& dm, const QString& u_dbname, const QString& u_konto, const QDate& u_ADatum,
                 platform::Decimal& u_bestand);

// The invoices of a contact (all with u_lfdnr001 0), columns u_was, optionally of settled flag u_erlkz
// and with the date column u_feld after u_datvon and before u_datbis (both exclusive), by year and
// number. nullopt on failure (also for a column list that is not one).
std::optional<db::Rows> SQL_VAKO062(TDataModule01& dm, int u_lfdnr001, const QString& u_was, const QString& u_erlkz,
                                    const QString& u_feld, const QDate& u_datvon, const QDate& u_datbis);
// The offers of a contact (all with 0), AngDat after u_datvon and before u_datbis (exclusive), by year
// and number: LfdNr, AngJahr, AngNr, AngDat, AngBetrag. nullopt on failure.
std::optional<db::Rows> SQL_VAKO066(TDataModule01& dm, int u_lfdnr001, const QDate& u_datvon, const QDate& u_datbis);

// Account kinds of VAKO022.KtoArt: 1 "BA" -1, 2 "BP" +1, 3 "EA" -1, 4 "EE" +1.
QString kontoArtText(int ktoArt);   // "" for other kinds
int kontoArtVorzeichen(int ktoArt); // 0 for other kinds

// Name, kind text and kind of an account; false, the out values unchanged, when there is no such
// account. Throws db::DbError.
bool SQL_VAKO022_Txt_Art(TDataModule01& dm, const QString& u_konto, QString& u_ktotext, QString& u_kart, int& u_ktoart);
// Kind and sign of an account (sign unchanged for kinds outside 1-4, both unchanged without account).
// Always true. Throws db::DbError.
bool SQL_VAKO022_Art(TDataModule01& dm, const QString& u_konto, int& u_kart, int& u_sollhaben);

// Commercial rounding, halves away from zero: RoundUp to a whole number, RoundX to nk decimals.
platform::Decimal RoundUp(const platform::Decimal& x);
platform::Decimal RoundX(const platform::Decimal& Value, int nk);

// Checks a typed amount and hands it back in plain German form: thousands points dropped, the decimal
// point or comma as a comma ("1.234,50" -> "1234,50", "12.50" -> "12,50"). A text that is no amount
// shows an error box and gives false, hfeld unchanged. An empty text is accepted as it is.
bool CheckKommaBetrag(QString& hfeld);

} // namespace core
