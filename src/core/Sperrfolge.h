#pragma once
#include <QList>

namespace db {
class Connection;
}

namespace core {

// The one order in which a transaction locks rows, for every writer (docs/architecture.md, "Lock order"):
// the order's row, then playgrounds by number, their objects, findings, classes, the contact, and the
// caller's staff row last. A writer that needs an earlier kind after a later one takes it first, before it
// knows whether it needs the later. Rows of one kind are locked by number in one statement.
enum class Sperre : int { Auftrag = 10, Platz = 20, Objekt = 30, Befund = 40, Klasse = 45, Kontakt = 50, Personal = 90 };

// Told by each lock helper before it locks (db::sperrRang): a crossing fails in tests.
// `zeilen`: the rows it locks, so taking rows the transaction holds already again is no crossing.
void sperrfolge(db::Connection& c, Sperre s, const QList<int>& zeilen = {});

} // namespace core
