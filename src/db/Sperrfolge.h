#pragma once
#include <QList>
#include <QString>
#include <functional>

namespace db {

class Connection;

// Rows are locked in one order for the whole program (its ranks: core/Sperrfolge.h), so two writers never
// each hold what the other waits for. Every lock helper tells its rank before it locks; one of a lower rank
// than a lock the open transaction already holds crosses the order. A level rolled back to its savepoint
// gives back the ranks it took; outside a transaction nothing is held. With a reporter set (the test
// programs) a crossing is reported and refused with DbError; else it is logged and the lock taken. Rows named
// by `zeilen` that the transaction already holds at that rank are no crossing: they are taken again, not waited for.
void sperrRang(Connection& c, int rang, const char* was, const QList<qint64>& zeilen = {});
using SperrfolgeMelder = std::function<void(const QString&)>;
void setSperrfolgeMelder(SperrfolgeMelder melder);

} // namespace db
