/*
 * Keeps a process-wide list of the database files held open and opens other files only after
 * comparing them with it. Files are compared by device and inode, so links and other names for a
 * database are recognised too. A chosen path is first taken as an O_PATH descriptor, which
 * oeffneOrt checks and then reopens for real; ganzLesen can afterwards read the result up to a
 * limit. The list is shared by all threads under one mutex, and a database is recognised by
 * identity only between merkeOffeneDatenbank and vergissOffeneDatenbanken.
 */
#include "platform/DatenbankDatei.h"

#include "platform/PathMapping.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

using Kennung = std::pair<dev_t, ino_t>;

// Follows links, since stat() does. Empty for an empty path or when stat() fails, and an empty
// result never equals a real Kennung in istOffen.
std::optional<Kennung> kennung(const QString& pfad) {
    struct stat st {};
    if (pfad.isEmpty() || ::stat(QFile::encodeName(pfad).constData(), &st) != 0) return std::nullopt;
    return Kennung{st.st_dev, st.st_ino};
}

// One file held by one connection. `halter` is only compared, never dereferenced.
struct Offen {
    const void* halter;
    QString datei;
    std::optional<Kennung> beimOeffnen;   // the file itself, should its name later lead elsewhere
};

// Guards offene(); whoever reads or changes the list holds it.
QMutex& sperre() {
    static QMutex m;
    return m;
}

std::vector<Offen>& offene() {
    static std::vector<Offen> o;
    return o;
}

const QString kDatenbankGewaehlt = QStringLiteral(
    "Die Datei %1 ist eine Datenbank-Datei des Programms und kann hier nicht gewählt werden.");

const QString kDatenbankGelesen = QStringLiteral("Die Datei %1 ist eine Datenbank-Datei des Programms und wird nicht gelesen.");
const QString kKeineDatei = QStringLiteral("Die Datei %1 ist keine gewöhnliche Datei und wird nicht gelesen.");
const QString kDatenbankBeschrieben = QStringLiteral("Die Datei %1 ist eine Datenbank-Datei des Programms und wird nicht beschrieben.");
const QString kKeineDateiBeschrieben = QStringLiteral("Die Datei %1 ist keine gewöhnliche Datei und wird nicht beschrieben.");
const QString kMehrereNamen = QStringLiteral(
    "Die Datei %1 steht noch unter einem anderen Namen (feste Verknüpfung) und wird nicht beschrieben.");

QString nativerPfad(const QString& pfad) { return isWindowsPath(pfad) ? mapPath(pfad) : pfad; }

// Compares with the identity noted at opening and with what the name leads to now. The first still
// finds a database that was renamed, the second one that did not exist yet when it was noted.
bool istOffen(const Kennung& k) {
    QMutexLocker l(&sperre());
    for (const Offen& o : offene()) {
        if (o.beimOeffnen == k) return true;
        // -wal and -shm come and go while the database is open: asked for as they are now
        for (const char* zusatz : {"", "-wal", "-shm"})
            if (kennung(o.datei + QLatin1String(zusatz)) == k) return true;
    }
    return false;
}

} // namespace

// Looks at the last path part only, ignoring case. A plain ".db" does not match, though its
// companions such as ".db-wal" do.
bool istDatenbankDatei(const QString& name) {
    const QString n = QFileInfo(name).fileName().toLower();
    for (const char* endung : {".sqlite", ".sqlite-wal", ".sqlite-shm", ".sqlite-journal", ".db-wal", ".db-shm", ".db-journal"})
        if (n.endsWith(QLatin1String(endung))) return true;
    return false;
}

void merkeOffeneDatenbank(const void* halter, const QString& datei) {
    // Made absolute so that a later change of the working folder does not lead the stored name
    // elsewhere.
    const QString absolut = QFileInfo(datei).absoluteFilePath();
    const std::optional<Kennung> k = kennung(absolut);
    QMutexLocker l(&sperre());
    for (const Offen& o : offene())
        if (o.halter == halter && o.datei == absolut && o.beimOeffnen == k) return;   // attached again
    offene().push_back({halter, absolut, k});
}

void vergissOffeneDatenbanken(const void* halter) {
    QMutexLocker l(&sperre());
    // Drops the entries of this holder only: a file also held by another connection has its own
    // entry and stays protected.
    std::erase_if(offene(), [halter](const Offen& o) { return o.halter == halter; });
}

bool istOffeneDatenbank(const QString& pfad) {
    const std::optional<Kennung> k = kennung(nativerPfad(pfad));
    // A path that cannot be looked up counts as not open.
    return k && istOffen(*k);
}

QString datenbankDateiFehler(const QString& pfad, bool auchNachName) {
    if ((auchNachName && istDatenbankDatei(pfad)) || istOffeneDatenbank(pfad)) return kDatenbankGewaehlt.arg(pfad);
    return {};
}

bool oeffneGewaehlteDatei(const QString& pfad, QFile& datei, QString* fehler) {
    if (fehler) fehler->clear();
    const QString n = nativerPfad(pfad);
    if (n.isEmpty() || datei.isOpen()) {
        // EBUSY tells the caller that `datei` was already open; an empty path, also one left empty
        // by the mapping, reads as a missing file.
        errno = n.isEmpty() ? ENOENT : EBUSY;
        return false;
    }
    // O_PATH takes the file without opening it: closing this descriptor drops no POSIX lock, even on a
    // database, and the file it names can no longer change
    const int ort = ::open(QFile::encodeName(n).constData(), O_PATH | O_CLOEXEC);
    if (ort < 0) return false;
    // oeffneOrt closes `ort` in every case, so it must not be closed here as well.
    return oeffneOrt(ort, pfad, datei, fehler, false);
}

DateiStand dateiStand(const QFile& datei) {
    struct stat st {};
    if (datei.handle() < 0 || ::fstat(datei.handle(), &st) != 0) return {};
    // Time in whole nanoseconds, so that two changes within the same second can still differ.
    return {qint64(st.st_size), qint64(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

bool ganzLesen(QFile& datei, qint64 hoechstens, const QString& anzeige, QByteArray& inhalt, QString* fehler) {
    inhalt.clear();
    const auto zuGross = [&](qint64 groesse) {
        if (fehler)
            *fehler = QStringLiteral("Die Datei \"%1\" ist zu groß (%2 Bytes, höchstens %3 Bytes) und wird nicht gelesen.")
                          .arg(anzeige, QLocale(QLocale::German).toString(groesse), QLocale(QLocale::German).toString(hoechstens));
        return false;
    };
    // The size is only a first hint. If it cannot be had it is -1, and the loop below still
    // enforces the limit by itself.
    const DateiStand stand = dateiStand(datei);
    if (stand.groesse - datei.pos() > hoechstens) return zuGross(stand.groesse);
    // read in pieces up to one byte more than allowed, which tells a file that grew meanwhile
    inhalt.reserve(qsizetype(std::clamp<qint64>(stand.groesse, 0, hoechstens)));
    // With a limit of 10 the buffer has 11 bytes: a file of 10 gives 10 bytes and then 0, which
    // ends the loop, while an eleventh byte proves the file too large.
    QByteArray stueck(qsizetype(std::min<qint64>(hoechstens + 1, 1 << 16)), Qt::Uninitialized);
    for (;;) {
        const qint64 n = datei.read(stueck.data(), std::min<qint64>(stueck.size(), hoechstens + 1 - inhalt.size()));
        if (n < 0) {
            inhalt.clear();
            if (fehler) *fehler = QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden.").arg(anzeige);
            return false;
        }
        if (n == 0) return true;
        inhalt.append(stueck.constData(), qsizetype(n));
        if (inhalt.size() > hoechstens) {
            inhalt.clear();
            // A file that grew may have been within the limit at the start, so the size reported
            // is at least one byte over it.
            return zuGross(std::max(stand.groesse, hoechstens + 1));
        }
    }
}

bool oeffneOrt(int ort, const QString& anzeige, QFile& datei, QString* fehler, bool nurDatei, QIODevice::OpenMode modus) {
    if (fehler) fehler->clear();
    const bool anhaengen = modus.testFlag(QIODevice::Append);
    // The first branch that applies decides, and `fd` is set only when none refused. The database
    // test must come before the real open, because closing a normal descriptor of a database would
    // drop its locks.
    int fd = -1, grund = 0;
    struct stat st {};
    if (datei.isOpen()) {
        grund = EBUSY;
    } else if (::fstat(ort, &st) != 0) {
        grund = errno;
    } else if (istOffen({st.st_dev, st.st_ino})) {
        if (fehler) *fehler = (anhaengen ? kDatenbankBeschrieben : nurDatei ? kDatenbankGelesen : kDatenbankGewaehlt).arg(anzeige);
        grund = EACCES;
    } else if (!S_ISREG(st.st_mode)) {
        if (fehler && nurDatei) *fehler = (anhaengen ? kKeineDateiBeschrieben : kKeineDatei).arg(anzeige);
        grund = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;   // a pipe or device would block or never end
    } else if (anhaengen && st.st_nlink > 1) {
        // its other name may lie outside the folder, or be another database closed now
        if (fehler) *fehler = kMehrereNamen.arg(anzeige);
        grund = EMLINK;
    } else if ((fd = ::open(("/proc/self/fd/" + std::to_string(ort)).c_str(),
                            (anhaengen ? O_WRONLY | O_APPEND : O_RDONLY) | O_CLOEXEC)) < 0) {
        // Reopening through /proc/self/fd reaches the very inode checked above; opening by path
        // again could reach another file.
        grund = errno;
    }
    ::close(ort);
    if (fd < 0) {
        // Set after the close, which may itself change errno.
        errno = grund;
        return false;
    }
    // From here `datei` owns `fd` and closes it; only when this open fails is it closed by hand.
    if (datei.open(fd, anhaengen ? QIODevice::WriteOnly | QIODevice::Append : QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        return true;
    ::close(fd);
    return false;
}

} // namespace platform
