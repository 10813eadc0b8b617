#pragma once
#include <QDate>
#include <QString>

namespace platform {

// Dates as the program shows and reads them: "05.03.2024".
QString dateText(const QDate& d);              // "" for an invalid date
QDate dateFromText(const QString& text);       // invalid unless the text is "dd.mm.yyyy" (blanks around allowed)

} // namespace platform
