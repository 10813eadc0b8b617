#pragma once
#include <QString>

namespace db {
class Connection;

// Copies the connection's current database into `file`: SQLite through its online backup
// (a consistent copy while others keep working), PostgreSQL through pg_dump of the schema.
// Throws DbError on failure; a half-written file is removed.
// The copy made on the way lives in a folder of its own in the temporary folder, removed on every way out.
void backupDatabase(Connection& c, const QString& file);
// Removes the copies that backups killed midway left in the temporary folder (their process is gone);
// every backup does so first.
void sicherungsResteEntfernen();
}
