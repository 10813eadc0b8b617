#pragma once
#include <QString>

namespace db { class Connection; }

namespace core {

struct TDataModule01;

// Upgrades of single tables while the program runs, and tables made on demand. The column types come
// from the table definitions (Vako_Tables.h). ensureSchema (Vako_CreateDB.h) does all of this at
// connect time; these routines serve the forms that check a table again.

// Another database by name: 0 when it exists, 1 when it was created now, 9 on failure. No message.
int CREATE_DB(TDataModule01& dm, const QString& name);

// Adds `column`, as the definition of the table's base table types it; false on any failure
// (also for a column the definition lacks), without a message.
bool AddFeldInTab(TDataModule01& dm, const QString& tableName, const QString& column);

// True when the table exists or was created now. For the tables made on demand (VAKO009, VAKO016 ...
// VAKO092) and b_mit_create, a missing table is created with its creation routine; a new VAKO017
// is filled from the objects at once. In tenant mode a per-customer table is looked up (and made)
// under the active customer's name. b_mandant has no effect.
bool Check_Tab_Exisitenz(TDataModule01& dm, const QString& name, bool b_mandant, bool b_mit_create);

// Runs the upgrade step of the table whose name begins like `name` ("VAKO010_12" -> VAKO010's step):
// adds missing columns, each failure shown with its code; creates the on-demand tables; widens
// VAKO058.Abk; repairs data after ObjektKat and Letzt_Dat were added. True when it created VAKO018.
bool Check_DB(TDataModule01& dm, const QString& name);

// Data repairs after an added column, on the data module's table (with their error boxes) ...
void Versorg_ObjektKat(TDataModule01& dm);
void Versorg_LetztFK(TDataModule01& dm);
// ... and the same statements on a given table, throwing db::DbError (used by ensureSchema).
void fillObjektKat(db::Connection& c, const QString& table);
void fillLetztFK(db::Connection& c, const QString& table);

} // namespace core
