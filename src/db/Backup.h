#pragma once
#include <QString>

namespace db {
class Connection;

// Copies the connection's current database into `file`: SQLite through its online backup
// (a consistent copy while others keep working), PostgreSQL through pg_dump of the schema.
// Throws DbError on failure; a half-written file is removed.
void backupDatabase(Connection& c, const QString& file);
}
