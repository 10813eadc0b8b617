#pragma once
#include <QString>
#include <QVariant>
#include <functional>

namespace db {

// Sees every INSERT and UPDATE with bound values before any connection of the program runs it, and may
// refuse it by throwing DbError: the program checks the values a statement would store against their columns.
using WriteCheck = std::function<void(const QString& sql, const QVariantList& binds)>;
void setWriteCheck(WriteCheck check);

} // namespace db
