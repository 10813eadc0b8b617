#pragma once
#include <QString>

namespace db { class DbError; }

namespace core {

// A statement that failed while a window or rule read what it shows: the engine's text is logged with
// its statement and the user reads `was` (what could not be read, in German) and the cause
// (datenbankFehler). Nothing is passed over in silence.
void zeigeLesefehler(const db::DbError& e, const QString& was);

} // namespace core
