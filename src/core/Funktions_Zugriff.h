#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/TableDataset.h"

namespace db { class Row; using Rows = QList<Row>; }

namespace core {

struct TDataModule01;

// The built-in service log-in (not a staff member of the same name) passes every right check and
// needs no client access list. A session opened with the built-in password is judged as stored now: once
// the first administrator is saved it is no service session any more (level 0, no staff row).
bool isServiceLogin(TDataModule01& dm);

QString keineBerechtigung(const QString& benutzer, const QString& modul);
// The refusal for a caller whose account is locked or gone now (`modul` empty: no function named).
QString kontoGesperrtFuer(const QString& modul);

// ---- levels: nobody gives more than he has -------------------------------------------------------

// The caller's own access level as his row holds it now (a level lowered during his session counts at
// once); the service log-in stands above every level, a locked or deleted account holds none.
int eigeneStufe(TDataModule01& dm);
extern const QString kStufeUeberEigener;        // %1 the level chosen, %2 the caller's own
extern const QString kBenutzerHoeherGestellt;   // %1 the user's search name or number
extern const QString kRechtNichtSelbst;         // %1 the function

// Right check before a working area opens: sets GlZ1..GlZ4 from the user's first row of the rights
// table for that function name (compared without regard to case; empty: any function) and answers
// whether any of them is granted. A caller whose row is locked or gone now passes no check, whatever
// his session was told at its log-in (his validity judged on `heute`). Warns when not. b_liste is kept for
// the callers and not used.
bool Funktions_Zugriff(TDataModule01& dm, const QString& u_modul, bool b_liste = true, const QDate& heute = QDate::currentDate());

// Fills GlLiZugriff001 with the customers the user may work for in tenant mode (empty: all).
// False when the query failed.
bool A_Zugriffsliste_001(TDataModule01& dm);

// ---- rights editor ----------------------------------------------------------------------------

// Every program function a right check names, in both editions: the editor creates a row for each, so a
// new administrator holds every right a window asks for. A check names no function outside this list.
QStringList funktionsListe();
// Names that get no default rights below access level 8.
bool isRestricted(const QString& funktion);

struct Rechte {
    int voll = 0, lesen = 0, aendern = 0, schreiben = 0;
    bool operator==(const Rechte&) const = default;
};
// Default flags of a created row for a user of access level `zugriff`.
Rechte defaultRechte(int zugriff, const QString& funktion);

struct ZugriffsBenutzer {
    bool found = false;
    int lfdNr = 0;
    int zugriff = 0;
    QString personalNr, name1, name2;
};
ZugriffsBenutzer zugriffsBenutzer(TDataModule01& dm, int lfdNr005);

extern const QString kZugriffErstellenFehler;
// Asked when the editor is closed with a changed row.
extern const QString kZugriffSpeichernFrage;

// Creates the user's missing rows of the function list with their defaults; at access level 8 the
// existing rows of the list are set to all rights. Only rights the caller holds himself are given (see
// core::befugnis); for a user above the caller's level, or by a caller core::befugnis refuses (locked,
// without the staff right now), nothing is written. False when a row could not be
// written (the rows that could be written stay). Sets GlModify when it wrote a row.
bool Funktionsliste(TDataModule01& dm, const ZugriffsBenutzer& user);

// The user's rows of the tenant, in the order they were created.
db::Rows rechteZeilen(TDataModule01& dm, int lfdNr005);

struct RechteZeile {
    qint64 lfdNr = 0;
    Rechte rechte;
    QString bemerkung;
    GelesenerSatz gelesen;   // the row as the window read it: only what differs is written (postEdit)
    QStringList wieBeimLesen;   // columns whose fields the user left as they showed: saved as read
};
// A row of rechteZeilen as the window read it, for its later save.
GelesenerSatz gelesenesRecht(const db::Row& zeile);
// Saves one row of the rights table. Refused when its user stands above the caller's level, or when a
// right is raised that the caller does not hold himself for that function (full access holds every flag);
// the service log-in may do all.
WriteResult speichereRecht(TDataModule01& dm, const RechteZeile& zeile);

// Whether the editor may change rows: the caller's own rights of the last check (full access or change).
bool editorDarfAendern(const TDataModule01& dm);

} // namespace core
