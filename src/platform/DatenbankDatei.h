#pragma once
#include <QFile>
#include <QString>

namespace platform {

// Reading and closing any descriptor of an open SQLite database or its -wal/-shm drops every POSIX lock this
// process holds on that file: another process may then checkpoint and delete the write-ahead files under
// the program's feet. So a file the user chose is refused when it is one of them, by name and by identity.

// True for an SQLite database file and its companions by name ("*.sqlite", "*.sqlite-wal", "*-shm", "*-journal").
bool istDatenbankDatei(const QString& name);

// The db layer names each database file it holds open (`halter` its connection) and forgets them at close.
void merkeOffeneDatenbank(const void* halter, const QString& datei);
void vergissOffeneDatenbanken(const void* halter);

// True when `pfad` (native or Windows form), links followed, is a database file held open here or its -wal or -shm: same device and
// inode. Only stat(), the candidate is never opened.
bool istOffeneDatenbank(const QString& pfad);

// "" when the program may open `pfad`, else the refusal naming it: an open database (or -wal/-shm) by
// identity, and with `auchNachName` any database file by its name.
QString datenbankDateiFehler(const QString& pfad, bool auchNachName = false);

// Opens the file the user chose at `pfad` (native or Windows form, links followed) for reading into `datei`
// (not open yet). What is checked is what is read: the file is taken by a descriptor that is no open of it
// (closing that releases no lock), refused when it is an open database or its -wal/-shm by identity or
// not a regular file, else that very file is opened, whatever its name leads to meanwhile. False when it
// cannot be read; `fehler` then holds the refusal naming `pfad` for a database file and is empty otherwise,
// so the caller names its own failure (errno tells why). Whoever reads a chosen file reads it through this.
bool oeffneGewaehlteDatei(const QString& pfad, QFile& datei, QString* fehler = nullptr);

// Size and time of the last change of a file opened so, read from its descriptor (the very file being read,
// whatever its name leads to meanwhile). A file another program is still writing grows or changes between
// two of them.
struct DateiStand {
    qint64 groesse = -1;
    qint64 geaendertNs = 0;
    bool operator==(const DateiStand&) const = default;
};
DateiStand dateiStand(const QFile& datei);

// The most a document, picture or import file is read whole to be copied or imported: beyond it a file
// was planted or chosen by mistake, and read whole it would fill the memory.
constexpr qint64 kGroessteDatei = qint64(512) << 20;

// Reads the rest of the opened `datei` into `inhalt`, at most `hoechstens` bytes: a file larger (or growing
// beyond it while read) is refused with `fehler` naming `anzeige` and the limit, so a planted file of
// gigabytes never fills the memory. False with `fehler` also when reading fails.
bool ganzLesen(QFile& datei, qint64 hoechstens, const QString& anzeige, QByteArray& inhalt, QString* fehler = nullptr);

// The same check for a descriptor `ort` of O_PATH (closed here) that names the file to read: an open
// database (or its -wal/-shm) by identity and, with `nurDatei`, anything that is no regular file (a link
// taken without following it) are refused with `fehler` naming `anzeige`; for appending also a file with more
// than one name (a hard link: its other name may lie anywhere). Else that very file is opened, for reading
// or, with `modus` Append, for appending.
bool oeffneOrt(int ort, const QString& anzeige, QFile& datei, QString* fehler, bool nurDatei,
               QIODevice::OpenMode modus = QIODevice::ReadOnly);

} // namespace platform
