#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// INI files as the original's profile functions read and wrote them: sections and keys
// case-insensitive, values verbatim (backslashes kept), Windows-1252 or UTF-8.
// Each call opens and closes the file, so writes reach the file at once.
QString readIniValue(const QString& file, const QString& section, const QString& key);
// Replaces the file in its folder held open (a temporary renamed into place), read and written under the
// lock of a file beside it (".<name>.lock"), so two program instances writing at once keep both keys; false,
// nothing written, when its name is a link or no regular file, or the lock cannot be had.
bool writeIniValue(const QString& file, const QString& section, const QString& key, const QString& value);
QStringList iniSections(const QString& file);
QStringList iniKeys(const QString& file, const QString& section);

} // namespace platform
