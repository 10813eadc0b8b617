#pragma once
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>
#include <utility>

#include "core/Funktions_Zugriff.h"
#include "core/WriteResult.h"

namespace core {

struct TDataModule01;

// What a user may do to another is judged from the rows as stored now, by one rule for every door (the
// staff window's save, a new user's rights, the client access list, the rights editor, a password, the
// main menus' commands): nobody creates, changes or takes over a user holding more than he holds himself.

// A client access list: every client, or the clients named.
struct MandantenZugriff {
    bool alle = true;
    QSet<int> nummern;
};

// Why an account does not count now.
enum class Abweisung {
    Keine,
    Gesperrt,        // status "S"
    Ungueltig,       // outside his validity dates
    Geloescht,       // his staff row is gone
    DienstBeendet,   // a service session the first administrator's save has closed since
};

// What a user holds, read from his rows as stored now: his level and lock (status, validity), his program
// rights (the first row of a function decides, as the right check reads it) and his client access list.
struct Bestand {
    bool dienst = false;      // the service log-in: holds every level, right and client
    bool vorhanden = false;
    bool gesperrt = false;    // status "S" or outside his validity dates
    Abweisung grund = Abweisung::Keine;   // why he does not count (Keine while he does)
    int stufe = 0;            // Zugriff as stored
    QString name;             // search name, or the number for a row without one
    QHash<QString, Rechte> rechte;   // by function name in lower case
    QHash<QString, QString> funktionen;   // the name as stored, by the same key
    MandantenZugriff mandanten;

    // Whether his account counts at all: his row is there and not locked (a guest of level 0 counts too).
    bool gilt() const { return dienst || (vorhanden && !gesperrt); }
    // The level that counts for what he may do: none while his row is gone or locked.
    int wirksameStufe() const { return dienst ? 99 : gilt() ? stufe : 0; }
    // Whether he holds every flag set in `r` for `funktion` (full access holds them all).
    bool haelt(const QString& funktion, const Rechte& r) const;
    // Whether he holds every client of `m`.
    bool haelt(const MandantenZugriff& m) const;
};

// The logged-in user's rows now (the service log-in reads nothing).
Bestand aufruferJetzt(TDataModule01& dm, const QDate& heute = QDate::currentDate());
// User `lfdNr005`'s rows now; `sperren` reads his staff row under its lock (inside the writing transaction).
Bestand benutzerJetzt(TDataModule01& dm, int lfdNr005, bool sperren = false, const QDate& heute = QDate::currentDate());

// Every door that writes what a user holds. Each act names its door; befugnis refuses an act that names
// none, and the tests judge every door of this list with every caller.
enum class Tuer {
    Keine,
    Benutzer,        // the staff window's save (fields, level, status, password) and a new user
    Mandanten,       // the client access list
    Gewerke,         // the trades list of his web account
    Recht,           // a row of the rights editor
    RechteOeffnen,   // opening the rights editor, which writes the missing rows
};
struct TuerEintrag {
    Tuer tuer;
    const char* name;
};
const QList<TuerEintrag>& tueren();

// An act on user `ziel` (0: a user being created).
struct Vorhaben {
    Tuer tuer = Tuer::Keine;
    int ziel = 0;
    std::optional<int> stufe;                    // the level he gets, when it is set or changed
    bool felder = false;                         // other fields of his row change (names, validity, log-in name, status ...)
    bool kennwort = false;                       // his password is set
    std::optional<MandantenZugriff> mandanten;   // the client access list written for him
    QList<std::pair<QString, Rechte>> rechte;    // rights he gets (the flags raised, per function)
    // The trades list written for his web account ("ALLE": alle; none: no number), and the caller's own as his
    // web account holds it now (the door reads it: the web tables are the staff window's); asked after the
    // target's staff row is locked.
    std::optional<MandantenZugriff> gewerke;
    std::function<MandantenZugriff()> gewerkeDesAufrufers;
    bool tutEtwas() const { return stufe || felder || kennwort || mandanten || gewerke || !rechte.isEmpty(); }
};

extern const QString kKontoNichtMehrGueltig;     // the caller's own account is locked or gone
extern const QString kPersonalVerwaltung;        // the right that opens the staff doors
extern const QString kKennwortNichtUebernehmen;  // %1 the user, %2 what he holds beyond the caller
extern const QString kMandantNichtSelbst;        // %1 the client's number
extern const QString kAlleMandantenNichtSelbst;
extern const QString kGewerkNichtSelbst;         // %1 the trade's number
extern const QString kAlleGewerkeNichtSelbst;

// Saved (key 0) when the caller may do `v`, else refused naming why (and the field to show). Reads the caller
// and the target as stored now, the target's staff row under its lock: call inside the writing transaction.
// The service log-in may do all.
WriteResult befugnis(TDataModule01& dm, const Vorhaben& v);

// `r` with only the flags the caller holds for `funktion`: what a user he creates or raises gets by default.
Rechte gekappt(const Bestand& aufrufer, const QString& funktion, Rechte r);

// A user the caller creates gets the caller's client access list when that is restricted, so he sees no
// client the caller does not. Writes into the caller's transaction; throws db::DbError.
void mandantenVomAufrufer(TDataModule01& dm, int lfdNr005);

// The refusal for a caller whose account does not count, naming why and (when given) what he wanted.
QString kontoAbgewiesen(Abweisung grund, const QString& was = {});

// A command of a main menu open from level `stufe` on (0: any): the refusal naming the command and why, or
// empty when the caller as he stands now may run it. Every command is judged, whatever its level: his account
// locked, out of his validity or deleted, or the service log-in closed, since he logged in, opens nothing.
QString befehlVerweigert(TDataModule01& dm, const QString& befehl, int stufe);

// What the document window lets the caller do, from his rights as stored now: 1 (file, change, assign and
// delete documents) when he may change or write the record card and its documentation, else 0 (view only).
int dokumentRechte(TDataModule01& dm);

// The door of a write open from level `stufe` on (what a window offered from the log-in level): the refusal
// naming `was`, or empty when the caller's level as stored now reaches it, so a level lowered during his
// session counts at the next save. Reads his staff row under its lock: call inside the writing transaction,
// a change of his level on another workstation then waits for the write. The service log-in reaches all.
QString stufeVerweigert(TDataModule01& dm, const QString& was, int stufe);
// The same as a refused WriteResult.
WriteResult stufePruefen(TDataModule01& dm, const QString& was, int stufe);
// The save of a window any level opens: refused naming why when the caller's account does not count now
// (judged as stufePruefen, under his staff row's lock), so what he opened before he was locked writes nothing.
WriteResult kontoPruefen(TDataModule01& dm, const QString& was);

} // namespace core
