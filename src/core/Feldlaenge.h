#pragma once
#include <QString>

namespace core {

// Width of a varchar column as the schema defines it; 0 when the table or column is unknown or not text.
int feldBreite(const QString& table, const QString& column);

// The message for input longer than its field may hold.
QString zuLangMeldung(const QString& caption, int width);

} // namespace core
