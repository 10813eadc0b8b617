#pragma once
#include <QChar>
#include <QString>

namespace platform {

enum class DriveType { None, Fixed, Removable, CdRom };

// Folder bound to a drive letter: QUORVIK_DRIVE_<letter>; drive C defaults to the home folder.
// Empty when the drive does not exist.
QString driveFolder(QChar letter);
// QUORVIK_DRIVE_<letter>_TYPE ("removable", "cdrom") overrides what the system says.
DriveType driveType(QChar letter);

// Turns a Windows path ("C:\jymgmbh\prog\vako.ini") into a native one. Below the drive folder each
// component matches an existing entry without regard to case, as on Windows. Native paths stay as
// they are, with "\" turned into "/". A path on a drive that does not exist maps to an empty text.
QString mapPath(const QString& path);

// True for "X:..." paths.
bool isWindowsPath(const QString& path);

} // namespace platform
