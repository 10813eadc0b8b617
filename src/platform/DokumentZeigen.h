#pragma once
#include <QString>

class QFile;

// Showing a document, a picture, a list or an archived file in the viewer of its type. Nothing shown here
// ever starts a program: programs start only from the configured program entries (Process.h).
namespace platform {

class OffenerOrdner;

// "" when the opened file `datei` may go to a viewer; else the refusal naming it (`anzeige`): a program or a
// launcher — a script ("#!"), or by its name or its first bytes an executable, a script, a launcher
// (".desktop") or a Windows program or shortcut — and, with the executable bit set, anything whose first
// bytes are no document a viewer shows (PDF, photo, office document, RTF).
QString programmDateiFehler(QFile& datei, const QString& anzeige);

// Shows file `nativ` that the program wrote or the user chose, read as a chosen file is (no open database,
// nothing but a regular file) and no program or launcher. Any refusal or failure is shown naming the file;
// false then.
bool dateiZeigen(const QString& nativ);

// Shows entry `name` of the opened folder `ordner`, a name from stored or typed data: a plain name (else
// refused naming where it came from, `herkunft`), the entry itself (no link, a regular file, not the open
// database) and no program or launcher. False with `fehler` naming the file; `fehler` is empty when the
// file is just not there, so the caller names what is missing in its own words.
bool dokumentZeigen(const OffenerOrdner& ordner, const QString& name, const QString& herkunft, QString* fehler);

} // namespace platform
