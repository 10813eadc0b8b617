#pragma once
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

class Connection;

// Sees every statement that stores or deletes rows (INSERT, UPDATE, DELETE, REPLACE, WITH; with bound values
// or without) before any connection of the program runs it, and may refuse it by throwing DbError: the program
// checks the values a statement would store against their columns, the rows they name and the rows a
// deletion would leave named, on the connection that is to run it.
using WriteCheck = std::function<void(Connection& c, const QString& sql, const QVariantList& binds)>;
// Whether such a statement needs a transaction around itself and its check, when none is open: what
// the check found must still hold when the statement is committed.
using WriteHolds = std::function<bool(const QString& sql)>;
void setWriteCheck(WriteCheck check, WriteHolds holds = {});

} // namespace db
