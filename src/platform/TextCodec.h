#pragma once
#include <QByteArray>
#include <QString>

namespace platform {

// Windows-1252 is what the original's files (INI, protocols, CSV, RTF) are written in.
QString fromCp1252(const QByteArray& bytes);
QByteArray toCp1252(const QString& text);   // characters outside the code page become '?'

// UTF-8 when the bytes are valid UTF-8, else Windows-1252. `wasUtf8` tells which.
QString decodeUtf8OrCp1252(const QByteArray& bytes, bool* wasUtf8 = nullptr);

} // namespace platform
