#pragma once
#include <functional>

namespace db {

class Connection;

// Told after each transaction level of a connection ends, with the depth now and whether the level's writes
// were undone (a savepoint or the transaction rolled back). A level inside one begun Whole ends as kept: its
// writes go only with that level. For what a caller keeps beside its writes (the numbers a run has drawn).
// Called on the connection's thread; a watcher must not watch or unwatch from inside the call.
using LevelEnded = std::function<void(int depth, bool undone)>;
int watchLevels(const Connection& c, LevelEnded f);   // the id for unwatchLevels
void unwatchLevels(const Connection& c, int id);

} // namespace db
