#pragma once
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

class Connection;

// Sees every INSERT and UPDATE with bound values before any connection of the program runs it, and may
// refuse it by throwing DbError: the program checks the values a statement would store against their columns,
// and the rows they name, on the connection that is to run it.
using WriteCheck = std::function<void(Connection& c, const QString& sql, const QVariantList& binds)>;
// Whether a statement with values needs a transaction around itself and its check, when none is open: what
// the check found must still hold when the statement is committed.
using WriteHolds = std::function<bool(const QString& sql)>;
void setWriteCheck(WriteCheck check, WriteHolds holds = {});

} // namespace db
