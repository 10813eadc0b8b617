#pragma once
#include "platform/DatenbankDatei.h"

#include <QString>

class QWidget;

namespace platform {

// Every file dialog of the program comes from here. A dialog never opens a file it lists: type and icon
// follow the name alone (content sniffing would open and close an SQLite database or its -wal/-shm in
// this process, and closing any descriptor of a file drops every POSIX lock the process holds on it),
// and database files are neither listed nor taken.
struct DateiDialog {
    QString titel;
    QString ordner;       // native folder (or a proposed file name when saving)
    QString filter;       // "Bilder (*.jpg *.jpeg)", several separated by ";;"
    QString objektName;   // object name of the dialog, for the tests
    bool speichern = false;   // a name to write to (may not exist yet), else an existing file
    bool jederName = false;   // opening: a typed name that does not exist is handed back too (the caller says so)
};

// The file chosen (native path), or empty when the user cancelled or chose a database file (by name, or a
// link to an open one by identity: the refusal names it, and `abgelehnt` is set, so that the caller shows
// no message of a cancelled choice after it).
QString waehleDatei(QWidget* parent, const DateiDialog& d, bool* abgelehnt = nullptr);

} // namespace platform
