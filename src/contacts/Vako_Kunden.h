#pragma once
#include <QChar>
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

#include "contacts/Schreiben.h"
#include "core/EditState.h"
#include "core/Record.h"
#include "db/Connection.h"

namespace core { struct TDataModule01; }

// The rules of the contact form TFrm_Kunden: arguments, address kinds, customer number, checks, the
// save, the active customer, what a contact shows and which tabs it gets. No widgets here.
namespace contacts {

struct KundIdentErg;

// Mode of the contact area: "Info", "Aend", "Neu".
using core::Modus;
using core::Richtung;

// The constructor arguments as the form keeps them.
struct KundenAufruf {
    QChar OArt = QLatin1Char(' ');
    QChar VArt = QLatin1Char(' ');
    QChar Aufruf = QLatin1Char('M');
    int akt_lfdnr001 = 0;   // the contact to show, 0: none
    bool neuModus() const { return OArt == QLatin1Char('N'); }
    // Record card and booking form: a viewer with a take-over button.
    bool uebernahme() const { return Aufruf == QLatin1Char('U') || Aufruf == QLatin1Char('K'); }
};
// `Kunde` that is empty, "0" or no whole number means none.
KundenAufruf kundenAufruf(QChar OArt, QChar VArt, QChar Aufruf, const QString& Kunde);

// Positions 8 to 10 of the address kinds, the practice data and the record card at a choice exist only
// in the business database "VAKO_001".
bool istVako001(const core::TDataModule01& dm);

// The ten address-kind flags of AdrArt.
struct AdrArten {
    bool kunde = false;           // 1 "Kunde/Mandant"
    bool allgAdr = false;         // 2 "Allgemein"
    bool lieferant = false;       // 3 "Lieferant"
    bool auftragnehmer = false;   // 4 "Auftragnehmer"
    bool interessent = false;     // 5 "Interessent"
    bool mandSys = false;         // 8 "  Mandantensystem"
    bool qvx = false;             // 9 "  QVX-Kunde"
    bool parvex = false;          // 10 "  PARVEX-Kunde"
    bool operator==(const AdrArten&) const = default;
};
// A text of fewer than 5 characters gives no flag; positions 8 to 10 count only in "VAKO_001".
AdrArten adrArtenAus(const QString& adrArt, bool vako001);
// "0000000000" with '1' at the set kinds; positions 6 and 7 always '0', 8 to 10 only in "VAKO_001".
QString adrArtText(const AdrArten& a, bool vako001);
// The caller's kind is ticked in addition: 'A' general address, 'I' prospect, 'S' customer.
void vArtAnkreuzen(AdrArten& a, QChar VArt);

// ---- customer number -----------------------------------------------------------------------------

// A running number as customer number: '0' in front up to 5 characters (42 -> "00042", 123456 stays).
QString kdNrFuer(int lfdNr);
// The number an empty customer number gets: a new contact the next running number of VAKO001 (shown
// until the save, which gives it the number the row really gets), an existing one its own.
QString kdNrVorschlag(core::TDataModule01& dm, Modus m, int eigeneLfdNr);

extern const QString kKdNrVergeben;
// Whether a customer number is taken, over all tenants, compared exactly and without regard to case:
// by two or more contacts, by another contact (mode E) or by any contact (mode N).
bool kdNrVergeben(core::TDataModule01& dm, const QString& kdNr, Modus m, int eigeneLfdNr);

// ---- checks --------------------------------------------------------------------------------------

extern const QString kEingabeFehler;     // "Eingabe-Fehler:\r\n\r\n"
extern const QString kSpeicherHinweis;   // "Hinweis:\r\n\r\n", before the notes of a successful save
extern const QString kSuchnameLeer;
extern const QString kName1Leer;
extern const QString kBrancheLeer;
extern const QString kKdNrLeer;
extern const QString kReferenzFehlt;     // %1: the reference contact (Gruppe) gone before the save
QString eMailFalsch(const QString& grund);   // the field "E-Mail" refused for `grund` (core::EmailFehler)

struct Pruefung {
    bool ok = true;             // false: a mandatory field is empty, nothing is saved
    QString meldungen;          // in the order of the checks; notes included
    QString fokus;              // column of the first field a message points at, "" for none
    bool hatMeldung() const { return !meldungen.isEmpty(); }
    QString text() const { return kEingabeFehler + meldungen; }
    // Notes only (nothing failed): shown as information once the row is saved.
    QString hinweisText() const { return kSpeicherHinweis + meldungen; }
};
// Checks the typed fields (SuchName, Name1, Name4, KdNr, EMail).
Pruefung pruefeKontakt(const core::Record& felder);

// ---- save ----------------------------------------------------------------------------------------

// What the form hands to the save.
struct KontaktEingabe {
    core::Record felder;       // VAKO001 columns typed in the form; GueltBis as a date or null, Gruppe as text
    AdrArten arten;
    bool objektbild = true;    // "Objektbild auf Prüfbericht ausgeben"
    QString kdNrVorschlag;     // the number the form put into an empty field ("" when none)
};

struct SpeicherKontext {
    Modus modus = Modus::Neu;   // Neu inserts a row, Aendern writes row `lfdNr`
    int lfdNr = 0;
    KundenAufruf aufruf;
    // Runs inside the save's transaction once the contact row is written (deviating addresses and the
    // contact person still being edited are written here); throwing db::DbError undoes the whole save.
    std::function<void(int lfdNr)> danach;
    core::GelesenerSatz gelesen;   // Aendern: the row as the form read it (gelesenerKontakt); a save writes what differs
};

struct SpeicherErgebnis : core::WriteResult {
    Pruefung pruefung;
    QString kdNr;               // as stored
    bool aktiverKunde = false;  // the contact became the active customer
};

// Writes the contact in one transaction: an empty or proposed customer number becomes the number the
// row gets, the checks run first (a failed check writes nothing), AdrArt, RefKdNr, Gruppe and in
// "VAKO_001" the practice data are built, the row is stamped and written. Then GlLfdNr001 takes the
// contact and GlModify is set; in tenant mode a new customer saved from the main menu becomes the
// active customer.
SpeicherErgebnis speichereKontakt(core::TDataModule01& dm, const KontaktEingabe& e, const SpeicherKontext& k);
// A contact's row as the form shows it, kept for its save: named "Der Kunde <Suchname> (<KdNr>)".
core::GelesenerSatz gelesenerKontakt(const db::Row& zeile);

// ---- active customer -----------------------------------------------------------------------------

// A contact chosen in the contact search becomes the active customer, with its object database.
void kontaktGewaehlt(core::TDataModule01& dm, const KundIdentErg& e);

// ---- display -------------------------------------------------------------------------------------

// What one contact row shows in the form's header and kind panel.
struct KontaktAnzeige {
    QString caption;            // "Kontakt: SuchName   [LfdNr/KdNr]"
    QString nameLabel;          // Name1 | Name2  in Ort, with the retirement marks behind it
    QString kopf;               // LfdNr, "/KdNr " when the two differ
    bool warnung = false;       // red name on a yellow header: expired, blocked or deleted
    bool abgelaufen = false;    // valid-until date before today: warning image and the date behind the name
    bool gueltBisRot = false;   // the same, for a contact whose kinds are shown: date red, kind label hidden
    bool stop = false;          // status 'S' or 'L': stop image
    QString artLabel;           // "QVX", "PRX" or "" (hidden for an expired contact)
    bool artenGezeigt = false;  // AdrArt has at least 5 characters
    AdrArten arten;             // with the caller's kind ticked
    bool mandSysJa = false;     // "JA"/"NEIN" of the client-system label
    bool objektbild = true;
    bool bemerkung = false;     // "   Bemerkung zum Kontakt" ticked
    bool referenz = false;      // Gruppe names another contact
    bool praxisdaten = false;   // PARVEX practice-data panel
};
KontaktAnzeige kontaktAnzeige(const db::Row& row, bool vako001, QChar VArt, const QDate& heute = QDate::currentDate());

// Dates as the form shows and takes them: "dd.mm.yyyy"; empty or wrong text gives an invalid date.
QString datumText(const QDate& d);
QDate datumAus(const QString& text);
// Empty valid-until counts as this date.
QDate gueltBisOderEwig(const QDate& gueltBis);
// The text beside the status box: "aktiv", "gesperrt", "gelöscht".
QString statusText(const QString& status);

// ---- tabs ----------------------------------------------------------------------------------------

struct Reiter {
    bool objekte = false, nachweise = false, auftraege = false, aufgaben = false, rechnung = false;
    bool operator==(const Reiter&) const = default;
};
// The conditional tabs for the ticked kinds. "Objekte" only in tenant mode outside "VEREIN_001" and
// "VAKO_001", for a customer or a client system.
Reiter reiterFuer(const core::TDataModule01& dm, const AdrArten& a);

// ---- new contact and browsing --------------------------------------------------------------------

// The texts a "Neu" in the contact search hands over (n_sname ... n_tel).
struct NeuWerte {
    QString n_sname, n_name1, n_name2, n_branche, n_strasse, n_plz, n_ort, n_tel;
};
NeuWerte neuWerteAus(const KundIdentErg& e);
// Pre-fill of a new contact: the active customer's search name, names and address when one is set,
// else the typed "Neu" texts. `kdNrErzeugen` tells whether the empty customer number is generated now.
core::Record neuVorbelegung(const core::TDataModule01& dm, const NeuWerte& n, bool* kdNrErzeugen = nullptr);

// The contact the navigator moves to, by running number; 0 when there is none.
int nachbarKontakt(core::TDataModule01& dm, int lfdNr, Richtung r);

} // namespace contacts
