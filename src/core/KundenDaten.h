#pragma once
#include <QString>

// Where the active customer's rows live. Every reader and writer of a customer's rows asks here.
//
// A customer with a database of its own ("VAKO_" + GlExtDBNr, GlExtDBNr neither empty nor "0") keeps
// its object-side rows (the tables that have per-customer copies: objects, findings, tasks, completion
// records, site addresses, ...) in that database; contacts, orders and their contents stay in the
// connected database. Every other customer's rows, in tenant mode too, lie in the plain tables of the
// connected database, told apart by LfdNr_VAKO001. The per-customer copies ("VAKO010_17") are made only
// by the creation routines (vakoTableName); no list or form reads or writes them.
namespace core {

struct TDataModule01;

// The customer's own database ("VAKO_7"), empty when it has none (GlExtDBNr empty or "0").
QString kundenDatenbank(const TDataModule01& dm);
inline bool eigeneKundenDatenbank(const TDataModule01& dm) { return !kundenDatenbank(dm).isEmpty(); }

// The table of `base` that holds the active customer's rows, ready for SQL text. Throws db::DbError for
// an unknown table and for an own database that does not exist (nothing is created on the way).
QString kundenTabelle(TDataModule01& dm, const QString& base);

// "Objekt-Vw" in tenant mode (GlMandSys > 0): the search name, names, postcode (PLZP) and town of customer
// `kunde` go to VuString2, 3, 4, 9 and 6 for the object form, emptied first so that no earlier
// customer's are left. Without tenant mode nothing changes. A failed read is logged and shown
// (kKundeNichtLesbar with the cause); false then.
bool kundeAnObjektform(TDataModule01& dm, int kunde);
// The same for the customer of object `objekt` (its LfdNr_VAKO001).
bool objektKundeAnObjektform(TDataModule01& dm, int objekt);
extern const QString kKundeNichtLesbar;

// The customer object `objekt` belongs to (its LfdNr_VAKO001 in the active customer's object table), 0
// when it has none. A finding or inspection written for the object carries it, so that the customer's
// reports and counts, which select findings by their own LfdNr_VAKO001, find it. Throws db::DbError.
int kundeDesObjekts(TDataModule01& dm, int objekt);

} // namespace core
