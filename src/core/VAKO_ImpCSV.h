#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace core {

struct TDataModule01;

// The kinds of master-data file, in the order of the dialog's choice.
enum class ImportArt { Keine = -1, Kunden = 0, Konten = 1, ObjektBefund = 2 };

// Lines read, rows written, rows that failed, rows that existed and were overwritten.
struct ImportZaehler {
    int lfdnrl = 0;
    int lfdnrs = 0;
    int lfdnrF = 0;
    int lfdnrd = 0;
};

// Where a file refused a line or a row could not be written; feld 0 when no single field is to blame.
struct ImportStelle {
    QString datei;
    int zeile = 0;
    int feld = 0;
    QString feldName;
    QString text;
    QString beschreibung() const;   // "kunden.csv, Zeile 3, Feld 10 (PLZ Straße): ..."
};

struct ImportErgebnis {
    enum class Status {
        Beendet,          // committed; rows the database refused are skipped and listed
        KeineArt,         // no kind chosen: nothing read
        DateiFehlt,       // the file cannot be read
        Datenbank,        // the file is a database file held open (reading it would drop its locks): `fehler` names it
        Kodierung,        // the file is in neither UTF-8 nor Windows-1252 (UTF-16...), in both, or reads well in both: nothing
                          // read, `fehler` names why and the line
        Ungueltig,        // lines whose fields do not fit: nothing imported, the lines listed
        Abgebrochen,      // stopped by the user: nothing imported
        Fehlgeschlagen,   // the database failed, not for one line's values: nothing imported, `fehler` names the cause
        Geaendert,        // the file changed while it was read (still being written): nothing imported, `fehler` says so
    };
    Status status = Status::Beendet;
    QString datei;   // file name without folder
    ImportZaehler zaehler;
    QList<ImportStelle> stellen;
    QString fehler;   // Fehlgeschlagen: the database's message; Datenbank, Kodierung, Geaendert: the refusal
    QString zeichensatz;   // the encoding the file was read in ("UTF-8", "Windows-1252 (ANSI)")
    QString meldung() const;   // the step text shown in the dialog afterwards
};

extern const QString kStammLeerenFrage;

// One line split into exactly `anzahl` fields: up to each ';' (quotes do not protect it), every '"'
// removed, blanks trimmed; missing trailing fields are empty, surplus ones dropped.
QStringList csvFelder(QStringView zeile, int anzahl);

// An account field: digits form the number (one to three digits padded to four), "S" marks a collective
// account, anything else but blanks and control characters is the additional-function text.
struct KontoFeld {
    QString konto;
    bool sammel = false;
    QString zusatz;
};
KontoFeld kontoAusFeld(QStringView feld);
// The account name as KontoBez holds it: at most 100 characters, a longer one cut to 90 and "...".
QString kontoBezeichnung(const QString& name);

// Called before each line with the counters so far; false stops the import (nothing is kept).
using ImportFortschritt = std::function<bool(const ImportZaehler&, int zeile, int zeilen)>;

// Imports one ';'-separated file (Windows-1252 or UTF-8, first line a header) of the given kind for the
// current tenant, all in one transaction: a line whose row the rules or the database refuse for its values is
// rolled back to its savepoint, counted and listed; any other failure of the database (a full disk, a lost
// connection) ends the import with nothing kept (Fehlgeschlagen); lines whose fields do not fit their columns
// refuse the whole file before anything is written. Keys are matched among the current tenant's rows as the database matches them: account numbers
// exactly, customer numbers and whole catalogue titles without regard to case as upper() folds it
// (db::Dialect::gross: "MAß1" is not "MASS1"). A control or invisible character in a key refuses the file
// naming line and field; a final DOS end-of-file mark (0x1A) ends the file. A file that changes while it is read (still being
// written) is refused before anything is committed. `stammLeeren` first removes the tenant's catalogue (kind
// O only).
ImportErgebnis Import_CSV_File(TDataModule01& dm, const QString& dateiname, ImportArt art, bool stammLeeren,
                               const ImportFortschritt& fortschritt = {});

// Shows what the import did, when there is something to tell beyond the counters.
void zeigeImportErgebnis(const ImportErgebnis& erg);

} // namespace core
