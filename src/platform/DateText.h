#pragma once
#include <QDate>
#include <QString>

namespace platform {

// Dates as the program shows and reads them: "05.03.2024".
QString dateText(const QDate& d);              // "" for an invalid date
// The same ten characters written into `out`, for a writer of bytes; false (nothing written) for an invalid
// date or a year outside 1..9999.
bool dateDigits(const QDate& d, char* out);
QDate dateFromText(const QString& text);       // invalid unless the text is "dd.mm.yyyy" (blanks around allowed)

} // namespace platform
