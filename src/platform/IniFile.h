#pragma once
#include <QString>
#include <QStringList>

namespace platform {

// INI files as Windows programs read and write them, so a firm's existing vako.ini reads as it is: sections and keys
// case-insensitive, values verbatim (backslashes kept), Windows-1252 or UTF-8.
// Each call opens and closes the file, so writes reach the file at once. A read takes the file itself (no
// link) and only a regular file of a sane size; anything else reads as a missing file.
QString readIniValue(const QString& file, const QString& section, const QString& key);
// Replaces the file in its folder held open (a temporary renamed into place), read and written under the
// lock of a file beside it (".<name>.lock"), so two program instances writing at once keep both keys; false,
// nothing written, with `fehler` saying why in German: a section, key or value holding a line break or any
// other control character (naming it), a name that is a link or no regular file, a file too large, or the
// lock not to be had.
bool writeIniValue(const QString& file, const QString& section, const QString& key, const QString& value, QString* fehler = nullptr);
QStringList iniSections(const QString& file);
QStringList iniKeys(const QString& file, const QString& section);

} // namespace platform
