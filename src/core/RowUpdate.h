#pragma once
#include <QString>
#include <QVariant>

#include "core/Record.h"

namespace db { class Conditions; class Connection; }

namespace core {

struct TDataModule01;

// Changes the rows of `table` that `where` finds (a condition is required): the fields of `set`, each
// checked against its column before anything is sent (FieldRefused names the column), and, when `stamp`,
// the change stamp AendDat/AendKenn where the table keeps one and `set` does not bring its own. Rules
// change rows through here or postRow, never through an UPDATE of their own. Rows changed; throws
// db::DbError.
int updateRows(TDataModule01& dm, const QString& table, Record set, const db::Conditions& where, bool stamp = true);

// "UPDATE table SET a=?,b=? <where>" with the values of `set` checked first (pruefeWerte) and bound
// before `whereBinds`; rows affected. `table` comes from db::Resolver, `where` (" WHERE ...") from code.
int updateWhere(db::Connection& c, const QString& table, const Record& set, const QString& where, const QVariantList& whereBinds);

} // namespace core
