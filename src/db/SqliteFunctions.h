#pragma once
class QSqlDatabase;

namespace db {
// Registers qv_upper (Unicode upper case, umlauts included) on a SQLite connection.
bool registerSqliteFunctions(QSqlDatabase& db);
}
