#pragma once
#include <QString>
#include <optional>

#include "db/Connection.h"

namespace core { struct TDataModule01; }

// Frame pieces of the monitoring board the pages share: the column-title sort, the one-task read before
// the task editor, and the customer the object form is opened for.
namespace tasks {

// Sort_Feld and sort_richtung. The field only ever chooses among a page's own orders (each page
// whitelists it), so a title text never reaches the statement.
struct Sortierung {
    QString Sort_Feld;       // upper-case field of the last clicked title
    QString sort_richtung;   // "" ascending, " DESC " descending

    // A click on a column title: a new field sorts ascending, the same field again the other way.
    void titelKlick(const QString& feld);
    bool absteigend() const { return !sort_richtung.isEmpty(); }
    // Whether a column of that field has its title drawn red and bold.
    bool markiert(const QString& feld) const { return !feld.isEmpty() && feld.toUpper() == Sort_Feld; }
};

inline const QString kEineAufgabeFehler = QStringLiteral("FEHLER\r\n\r\nFehler in der Selektion <MON_040 <4221>!");

// The board's one-task read: the task with its object and playground names (Platzname, Objekt) and the
// fields of a task list row. nullopt when the tenant has no such task. Throws db::DbError.
std::optional<db::Row> eineAufgabe(core::TDataModule01& dm, int aufgabe);

// The row the task editor is called with: the list row when it is that task and names its playground and
// object, else the task read alone. nullopt: no such task. Throws db::DbError.
std::optional<db::Row> aufgabeFuerEditor(core::TDataModule01& dm, const db::Row* listenZeile, int aufgabe);

// "Objekt-Vw" in tenant mode: the customer's search name, names, postcode and town go to the transfer
// strings the object form reads (VuString2, 3, 4, 9, 6). Without tenant mode nothing changes.
void objektVwKunde(core::TDataModule01& dm, int akt_kunde);
inline const QString kObjektdatenLaden = QStringLiteral("Die Objektdaten werden geladen ...");

} // namespace tasks
