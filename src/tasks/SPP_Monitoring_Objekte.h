#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

#include "core/Grid.h"
#include "core/WriteResult.h"
#include "tasks/SPP_Monitoring_TMS.h"

// Pages 5 "Objekte" and 6 "Objekt-Hinweise" of the monitoring board: objects by state, the object status
// menu (removal and its permanence, journalled on the record card) and the hints for the inspectors.
namespace tasks {

// RGStatus: 0 all, 1 locked, 2 temporarily removed, 3 permanently removed or deleted, 4 new, 5 changed.
struct ObjekteAuswahl {
    int status = 0;
    QDate von, bis;           // the period, whole days; filters 1 to 3 use a bound only after 01.01.2000
    int akt_kunde = 0;
    QChar oart = QLatin1Char(' ');   // '1' playgrounds only, another letter objects only, blank both
    int sortierung = -1;      // RG_Sort item; -1 none
};
core::GridQuery objekteAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const ObjekteAuswahl& a);

extern const QString kObjekteFehler;   // "SQL_Fehler <SPP_Mon-3044>..."

// ---- object status menu ----

struct ObjektStatus {
    int lfdnr = 0, gruppe = 0, kunde = 0;
    QString bezeichnung;
    bool entfernt = false;    // EntferntDat set
    bool dauerhaft = false;   // Dauer_Entf 9
};
// The object's state as the menu reads it, from the board's object table; none for a missing row.
// Throws db::DbError.
std::optional<ObjektStatus> objektStatus(core::TDataModule01& dm, const MonitorTabellen& t, int lfdnr);

// The action codes (2 to 6) whose menu entries are enabled.
QList<int> statusAktionen(const ObjektStatus& o);

QString statusFrage(const ObjektStatus& o, int code);   // "" for a code outside 2 to 6
QString statusGeaendert(const ObjektStatus& o);
QString statusFehler(const ObjektStatus& o);
extern const QString kKeineAenderung;      // "Objekt-Status\r\n\r\nEs wurde KEINE Änderung vorgenommen"

// The record card text of a change: the code's text, the time and the designation.
QString statusKarteiText(int code, const ObjektStatus& o, const QDateTime& jetzt);

// Writes the change of the code into the object's row of the board's object table (a customer's own
// database's row when the board reads one) and its record card entry, in one transaction; a failed record
// card entry takes the change back. Nothing but EntferntDat and Dauer_Entf of that one row changes.
core::WriteResult aendObjStatus(core::TDataModule01& dm, const MonitorTabellen& t, const ObjektStatus& o, int code,
                                const QDateTime& jetzt = QDateTime::currentDateTime());

// ---- hints ----

// The hints with their object and playground, in SA_1 order as text, without those on deleted or
// permanently removed objects. Fields SA_1, ObjektPlatz, Einstellung, ErstDat, AendDat, LfdNr_VAKO010
// (null when SA_1 is no number). In tenant mode only the hints on objects of the shown customers.
core::GridQuery hinweisAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, int akt_kunde);
// Every hint read, the hidden ones included. Throws db::DbError.
int hinweisAnzahl(core::TDataModule01& dm);
// The row to select for an object: the first whose SA_1 does not sort below the number as text, but not
// beyond the last row; -1 for no rows.
int hinweisZeile(const db::Rows& rows, int objektNr);

extern const QString kHinweisLeseFehler;   // "Fehler <Hinw_014>..."
extern const QString kHinweisNummerFehler; // a row whose SA_1 is no object number: "... <MON_ADVSG <6766>!"
extern const QString kKeineMitteilung;     // "Sie haben keine Mitteilung selektiert!"

} // namespace tasks
