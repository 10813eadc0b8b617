#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QFile;

namespace platform {

struct DateiImOrdner;

// A configured folder held open: every operation acts on the entries of this very folder, whatever is
// renamed or swapped for a link meanwhile. The configured folder itself is opened as the administrator set
// it up (links followed); each subfolder below it is opened without following links. Names are single
// entries of the folder (no separator, no "." or ".."); an entry that is a link is acted on itself, and a
// link whose target lies outside the configured folder is refused naming the folder.
class OffenerOrdner {
public:
    OffenerOrdner() = default;
    // `ordner` as configured, then each part of `unter` ("M1", "ReAus\\2024") below it, made when missing
    // with `anlegen` (the configured folder too, on a drive that is there).
    static OffenerOrdner oeffnen(const QString& ordner, const QString& unter = {}, bool anlegen = false);
    OffenerOrdner(OffenerOrdner&& o) noexcept;
    OffenerOrdner& operator=(OffenerOrdner&& o) noexcept;
    OffenerOrdner(const OffenerOrdner&) = delete;
    OffenerOrdner& operator=(const OffenerOrdner&) = delete;
    ~OffenerOrdner();

    bool ok() const { return fd_ >= 0; }
    const QString& fehler() const { return fehler_; }
    bool ordnerFehlt() const { return ordnerFehlt_; }   // not there on a drive that is: it holds nothing
    QString pfad() const;                              // native, as opened, for readers and messages
    QString pfad(const QString& name) const;
    const QString& gezeigt() const { return gezeigt_; }   // as configured, for messages

    // The subfolder `name` (parts separated by "/" or "\"), opened without following links.
    OffenerOrdner unterordner(const QString& name, bool anlegen = false) const;

    enum class Art { Fehlt, Datei, Ordner, Link, Anderes };
    Art art(const QString& name) const;
    QStringList eintraege() const;   // every entry that is no folder (files and links), hidden ones too
    qint64 geaendertSeit(const QString& name) const;   // last write, ms since the epoch; -1 when unknown

    // May entry `name` be touched: a single entry, and no link whose target lies outside. Else `fehler`.
    bool pruefe(const QString& name, QString* fehler = nullptr) const;
    // false with `fehler` set; the entry missing counts as done.
    bool entfernen(const QString& name, QString* fehler = nullptr) const;
    // Moves entry `name` to `ziel` as `zielName`: in one rename, replacing an entry of that name only with
    // `ersetzen` (else false when taken: `*belegt` set).
    bool verschieben(const QString& name, const OffenerOrdner& ziel, const QString& zielName, bool ersetzen,
                     QString* fehler = nullptr, bool* belegt = nullptr) const;
    // Opens an existing file for reading, never through a link: a link, anything no regular file and an
    // open database (or its -wal/-shm) are refused with `fehler` naming it (empty when it is missing).
    bool lesen(const QString& name, QFile& datei, QString* fehler = nullptr) const;
    // Creates file `name` for writing: never an existing entry, never through a link.
    bool neu(const QString& name, QFile& datei) const;
    // Appends `inhalt` to file `name`, made when missing: never through a link; a link, a file with another
    // name (a hard link), anything no regular file and an open database (or its -wal/-shm) are refused with
    // `fehler` naming it. Whole or not at all: under a lock of the file, and an append cut short (a full
    // disk) is cut back to the size before.
    bool anhaengen(const QString& name, const QByteArray& inhalt, QString* fehler = nullptr) const;
    // Holds an exclusive lock (flock) on file `name` of this folder, made when missing and never through a
    // link, until the descriptor returned is closed (-1 when it cannot be had): for a read, change and write
    // of another file that must not interleave with another process's.
    int sperren(const QString& name) const;
    // Writes file `name`: `fuellen` fills a hidden temporary created beside it (never through a link), which
    // is renamed into place in one step. When anything fails (`fuellen` too) the temporary goes and the entry
    // of that name stays as it was; false with `fehler`.
    bool schreiben(const QString& name, const std::function<bool(QFile&)>& fuellen, QString* fehler = nullptr) const;
    bool schreiben(const QString& name, const QByteArray& inhalt, QString* fehler = nullptr) const;
    // Writes a new file, never replacing an entry: filled as schreiben fills it, it takes `name` in one step
    // when that is free; when it is taken (meanwhile too) `naechster` names the next one to try (empty: none).
    // The name written; empty when nothing was written, with `fehler`.
    QString schreibenNeu(const QString& name, const std::function<bool(QFile&)>& fuellen,
                         const std::function<QString(const QString& belegt)>& naechster, QString* fehler = nullptr) const;

private:
    // A descriptor kept open, closed when it goes.
    struct Sperre {
        int fd = -1;
        ~Sperre();
    };
    // The hidden temporary of `name` filled, synced and closed, with the mode it is to have there; its
    // lock held in `sperre` until the caller has given it its name.
    bool zwischendatei(const QString& name, const std::function<bool(QFile&)>& fuellen, bool neu, QByteArray& temp,
                       Sperre& sperre, QString* fehler) const;
    friend DateiImOrdner dateiImOrdner(const QString& ordner, const QString& name, bool anlegen);
    int fd_ = -1;
    QString pfad_;     // native path as opened
    QString wurzel_;   // the configured folder, resolved: where a link's target must lie
    QString gezeigt_, fehler_;
    bool ordnerFehlt_ = false;
};

// The one rule for every file the program reads, deletes, moves or writes in a folder of its own: the
// folder is mapped through the drive mapping and exists, and the entry named lies inside that folder.
// Otherwise nothing may be touched, and `fehler` tells the user so, naming the folder. (A folder on a
// missing drive maps to "" and a relative name would land in the working folder; "../", an absolute name
// outside, a subfolder that is a link, or a link whose target lies outside would leave the folder.) A link
// inside the folder counts as the entry itself: deleting or moving it touches the link, never its target.
// The answer holds the folder it checked open: reading, writing and deleting act on that folder, so a
// folder swapped for a link since the check redirects nothing.
struct DateiImOrdner {
    QString pfad;     // the native path of the entry named, when allowed
    QString ordner;   // the folder, native and resolved
    QString fehler;   // German refusal, empty when allowed
    bool ordnerFehlt = false;   // refused only because the folder is not there on a drive that is: it holds nothing
    std::shared_ptr<const OffenerOrdner> offen;   // the deepest folder of `pfad` that was there, held since the check
    QString rest;     // the entry below `offen`: "x.pdf", or "neu/x.pdf" while "neu" is not there yet
    bool gewaehlt = false;   // a path the user chose: read as platform::oeffneGewaehlteDatei reads it
    bool ok() const { return fehler.isEmpty(); }

    // Writes the entry as OffenerOrdner::schreiben does, in the folder held (a subfolder that was not there
    // at the check is opened below it without following links; it is not made). False with `fehler`.
    bool schreiben(const std::function<bool(QFile&)>& fuellen, QString* fehler = nullptr) const;
    bool schreiben(const QByteArray& inhalt, QString* fehler = nullptr) const;
    // Opens the entry for reading as OffenerOrdner::lesen does (a chosen file: oeffneGewaehlteDatei).
    bool lesen(QFile& datei, QString* fehler = nullptr) const;
    // Deletes the entry (a link: the link); missing counts as done.
    bool entfernen(QString* fehler = nullptr) const;
};

// Does `name` lie in folder `ordner`, and where: `ordner` as configured (Windows form "R:\Pict_DB" or
// native), `name` relative to it (a subfolder such as "geloescht/x.jpg" allowed; "\" counts as a
// separator) or a path the user chose (absolute, taken as it resolves, links followed: the folder it
// really is in). Below the configured folder no folder that is a link is followed. The file need not
// exist; the folder itself counts as lying in it. With `anlegen` the folders of `name` are made when
// missing (the configured folder too, on a drive that is there).
DateiImOrdner dateiImOrdner(const QString& ordner, const QString& name, bool anlegen = false);

// A file at a path the user chose: its own folder held open as it is (links followed), the file named a
// single entry of it. Refused when the folder is not there.
DateiImOrdner gewaehlteDatei(const QString& pfad);

// A file at `pfad` (native, absolute) that the program writes or wrote itself: its own folder held open as it
// is (links followed up to it), the file a single entry of it and, being the program's, never followed when
// a link (as dateiImOrdner holds it). Refused for a relative or empty path.
DateiImOrdner eigeneDatei(const QString& pfad);

// `pfad` (native or Windows form) as a file of the first configured folder of `ordner` it lies in
// (below the folder as configured or as resolved): that folder's rule, its subfolders walked without
// following links. A path in none of them is one the user chose.
DateiImOrdner dateiAusPfad(const QStringList& ordner, const QString& pfad);

// The entry `name` of an opened folder.
DateiImOrdner imOrdner(std::shared_ptr<const OffenerOrdner> ordner, const QString& name);

// The folder alone: mapped and existing (its native, resolved path in `ordner` and `pfad`).
DateiImOrdner ordnerDa(const QString& ordner);

// Deletes `name` of `ordner` under that rule (a link: the link). ok when it is gone (also when it was not
// there); else `fehler` names the folder, or the file that could not be deleted.
DateiImOrdner entferneImOrdner(const QString& ordner, const QString& name);

// Writes file `pfad` (native) of the configured folder `ordner`: dateiImOrdner(ordner, pfad) written.
bool schreibeImOrdner(const QString& pfad, const QByteArray& inhalt, QString* fehler, const QString& ordner);

} // namespace platform
