#pragma once
// Small SQL-text helpers shared by the a_VAKO_* sources; not for other units.
#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

namespace core::vako {

// A comma-separated list of plain column names (or "*"), normalised; nullopt for anything else.
std::optional<QString> columnList(const QString& names);
// A list for ORDER BY: plain column names, each optionally followed by ASC or DESC; nullopt otherwise.
std::optional<QString> orderList(const QString& names);
// A LIKE pattern that finds the typed text anywhere. Wildcards the user typed keep their meaning;
// a backslash, our escape character, stays a plain backslash.
QString containsPattern(const QString& typed);
// A whole number typed as text (leading and trailing blanks allowed); nullopt otherwise.
std::optional<int> wholeNumber(const QString& text);

} // namespace core::vako
