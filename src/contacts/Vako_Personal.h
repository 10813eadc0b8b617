#pragma once
#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

#include "contacts/Schreiben.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }

// The rules of the staff form TFrm_Personal: numbering, menu profile, checks, the save with password
// digest and default rights, the search list and what a staff row shows. No widgets here.
namespace contacts {

extern const QString kPersonalNichtLesbar;     // "Fehler <005_rea>..."
extern const QString kPersonalZeileFehlt;      // "Lese-Fehler <FK_005_1310>..."
extern const QString kPersonalSuchnameLeer;
extern const QString kAdminNichtZulaessig;
extern const QString kVornameLeer;
extern const QString kTaetigkeitLeer;
extern const QString kPersonalNrLeer;
extern const QString kKeinKennwort;            // warning: "Fehler:\r\n\r\n" + ...
extern const QString kKennwortNeuFehlt;        // error: a new user without a password
extern const QString kKennwortWiederholen;     // error: password and repetition differ
extern const QString kKennwortUngleich;        // leaving the repetition field
extern const QString kKennwortZuruecksetzen;   // question
extern const QString kDienstleisterAufheben;   // question
extern const QString kEingabenVerwerfen;       // question of "Abbruch"
extern const QString kVerlassenOhneSpeichern;  // question of "Schließen"
extern const QString kKennwortPlatzhalter;     // "*****": the stored password, not replaced

// ---- numbering -----------------------------------------------------------------------------------

// Personnel number of a numbered staff member: "00" before one digit, else "0" (7 -> "007", 123 -> "0123").
QString personalNrFuer(int lfdNr);
// Provisional personnel number of a new row: the highest running number, '0' in front up to 5 characters.
QString PersNr_Neu(core::TDataModule01& dm);

// ---- menu profile --------------------------------------------------------------------------------

extern const QStringList kMenuProfile;   // the four entries of "Zusatz-Buttons für"
// 25 characters '0' with a '1' at position index + 1; index -1 (none chosen): all '0'.
QString menuProfil(int index);
// The entry a stored Menu shows: the first position whose character is above '0', minus one; -1 when
// none is or it lies beyond the four entries. A Menu shorter than 25 characters keeps `bisher`.
int menuProfilAus(const QString& menu, int bisher);

// ---- access level and status ---------------------------------------------------------------------

extern const QStringList kZugriffsStufen;   // "0   Gast" ... "8   Administrator"
int zugriffsWert(int index);                // 0, 1, 2, 8; -1 for no choice
int zugriffsIndex(int zugriff);             // -1 for a value outside the list
extern const QString kStatusAktiv;          // "A   aktiv"
extern const QString kStatusGesperrt;       // "S   gesperrt"

// Status choice after leaving "Gültig ab": "A" when that date is today or later, else no change ("").
QString statusNachGueltigAb(const QDate& ab, const QDate& heute);
// After leaving "Gültig bis": "S" when today is on or after that date and it lies after 01.01.2000.
QString statusNachGueltigBis(const QDate& bis, const QDate& heute);

// ---- checks --------------------------------------------------------------------------------------

bool istAdminName(const QString& suchName);   // "admin" or "administrator" in any case

// What the form hands to the check and the save.
struct PersonalEingabe {
    core::Record felder;          // VAKO005 columns typed in the form (SuchName, Name1..4, PersonalNr, dates ...)
    int zugriff = 0;              // access level 0, 1, 2 or 8
    int menuIndex = -1;           // chosen menu profile, -1 none
    QString dienstleister;        // the service-provider field as typed
    QString status;               // "A", "S" or "" (no choice)
    QString kennwort;             // password field: "" or "*****" keep the stored one
    QString wiederholung;         // repetition field
    bool berechtigungSeite = false;   // the tab "Berechtigung" is the active page
};

int dienstleisterNr(const QString& feld);   // empty or not a number: 0
// A password that replaces the stored one: neither empty nor the placeholder.
bool neuesKennwort(const QString& kennwort);

struct PersonalPruefung {
    bool ok = true;
    QString meldungen;        // the collected lines of the input check
    QString fokus;            // column of the field to focus ("Kennwort": the password), "" for none
    bool seiteAnschrift = false;    // show the page "Anschrift"
    bool seiteBerechtigung = false; // show the page "Berechtigung" (password errors)
    QString kennwortFehler;   // error of the password step (shown after the input-check box)
    QString kennwortWarnung;  // no password typed on the rights tab: warning, the save goes on
    QString eingabeText() const;   // "Eingabe-Fehler:\r\n\r\n" + meldungen, "" when none
};
// Plausi_BSEingabe. `neu`: the row is being inserted; a new user needs a password.
PersonalPruefung Plausi_BSEingabe(const PersonalEingabe& e, bool neu);

// ---- save ----------------------------------------------------------------------------------------

struct PersonalErgebnis : core::WriteResult {
    PersonalPruefung pruefung;
    QString personalNr;    // as stored
    QString statusWert;    // "A" or "S" as stored
    bool rechteAngelegt = false;   // default rights were written
    bool dienstAnmeldungGeschlossen = false;   // the first administrator with rights: the service log-in is closed now
};

// The row as the form read it (SELECT * of the user shown), for its later save.
core::GelesenerSatz gelesenerBenutzer(const db::Row& zeile);

// Checks and writes the staff row in one transaction. A new row (lfdNr 0) gets the next running number
// and its personnel number, the default rights of his level as far as the caller holds them himself and,
// from a caller restricted to certain clients, the caller's client list; a changed row keeps both and is
// saved against `gelesen`, the row as the form read it (core::postEdit: only what the user changed is
// written, a field another workstation changed meanwhile refuses the save; empty: the row as it stands
// now). Who may do what to whom is core::befugnis's: nothing of a user above the caller's level changes,
// nor a level above his own, nor the password of a user holding more than he does. A new password is
// stored as an argon2id digest; a user without rows in the rights table gets the default rights of his
// access level. Sets GlModify.
PersonalErgebnis speicherePersonal(core::TDataModule01& dm, const PersonalEingabe& e, int lfdNr, core::GelesenerSatz gelesen = {},
                                   const QDate& heute = QDate::currentDate());

// ---- reading and searching -----------------------------------------------------------------------

// SQL_VAKO005: every staff row ordered by TreeTitle, or the one row `lfdNr` (> 0). Throws db::DbError.
db::Rows SQL_VAKO005(core::TDataModule01& dm, int lfdNr = 0);

enum class SuchFeld { Keins, SuchName, Name1, Name2, Strasse, Plz, Ort, Telefon, Taetigkeit };
struct PersonalSuche {
    QString suchName, name1, name2, strasse, plz, ort, telefon, taetigkeit;
};
// Filter_005: staff rows whose fields contain the typed texts, without regard to case, in the order
// of the field that triggered the search. Throws db::DbError.
db::Rows Filter_005(core::TDataModule01& dm, const PersonalSuche& s, SuchFeld ausloeser);
core::GridQuery personalAbfrage(core::TDataModule01& dm, const PersonalSuche& s, SuchFeld ausloeser);   // the same list for the grid

// Colour of a row of the result list: a later rule wins.
enum class ZeilenFarbe { Standard, Blau, GrauKursiv, Rot };
ZeilenFarbe zeilenFarbe(const db::Row& row, const QDateTime& jetzt = QDateTime::currentDateTime());

// "PersonalNr/LfdNr: Name1 Name2, Ort (SuchName)"; empty for a row without running number.
QString personalKopf(const db::Row& row);

// The information panel of a service provider.
struct DienstleisterInfo {
    QString idNr, name1, name2, strasse, plzOrt, telefon, mobil, email;
    QString dbZeile;
    bool dbAktiv = false;   // the blue line
};
std::optional<DienstleisterInfo> dienstleisterInfo(core::TDataModule01& dm, int lfdNr001);

} // namespace contacts
