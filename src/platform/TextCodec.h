#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace platform {

// Windows-1252 is what the original's files (INI, protocols, CSV, RTF) are written in.
QString fromCp1252(QByteArrayView bytes);
QByteArray toCp1252(const QString& text);   // characters outside the code page become '?'
// The same for text given as valid UTF-8 (check it first), appended to `out` without a QString on the way.
void appendCp1252(QByteArray& out, QByteArrayView utf8);

// UTF-8 when the bytes are valid UTF-8, else Windows-1252. `wasUtf8` tells which. NUL bytes are decoded
// as they stand: a reader of files that may come in another encoding asks fremdeKodierung first.
QString decodeUtf8OrCp1252(const QByteArray& bytes, bool* wasUtf8 = nullptr);

// The encoding of a file that is text in neither UTF-8 nor Windows-1252: "UTF-16 LE"/"UTF-16 BE"/"UTF-32 LE"/
// "UTF-32 BE" by the byte-order mark, or when its NUL bytes say so (most characters Latin-1 in that encoding,
// or every line feed a unit of it). Empty for anything else: a NUL byte there stands in the text, for the
// reader to name where.
QString fremdeKodierung(const QByteArray& bytes);

// Whether `bytes` hold a well-formed UTF-8 sequence of more than one byte (text in UTF-8 beyond ASCII).
bool enthaeltUtf8Folge(QByteArrayView bytes);

} // namespace platform
