#include "platform/DateiImOrdner.h"

#include "platform/DatenbankDatei.h"
#include "platform/PathMapping.h"
#include "platform/Zwischendatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <functional>
#include <utility>

namespace platform {

namespace {

const QString kNichtsAngefasst = QStringLiteral("\r\nEs wurde keine Datei gelöscht, verschoben oder überschrieben.");

QString nichtErreichbar(const QString& ordner) {
    return QStringLiteral("Der Ordner \"") + ordner + QStringLiteral("\" ist nicht erreichbar.") + kNichtsAngefasst;
}

QString ausserhalb(const QString& ordner, const QString& name) {
    return QStringLiteral("Die Datei \"") + name + QStringLiteral("\" liegt nicht im Ordner \"") + ordner + QStringLiteral("\".") +
           kNichtsAngefasst;
}

QString nichtGeloescht(const QString& pfad) {
    return QStringLiteral("Die Datei \"") + pfad + QStringLiteral("\" konnte nicht gelöscht werden.");
}

QByteArray nativ(const QString& name) { return QFile::encodeName(name); }

// Why a move without replacing failed, after the sentence that it did.
QString verschiebeGrund(const QString& von, const QString& nach, int grund, zwischen::Schritt woran, bool beide) {
    if (beide)
        return QStringLiteral("\r\nSie steht jetzt unter beiden Namen: \"") + von + QStringLiteral("\" konnte nicht entfernt werden (") +
               QString::fromLocal8Bit(std::strerror(grund)) + QStringLiteral(").");
    if (woran == zwischen::Schritt::Verknuepfen && (grund == EPERM || grund == EOPNOTSUPP))
        return QStringLiteral("\r\nDas Dateisystem des Ordners kennt keine festen Verknüpfungen; ein Verschieben, das keine "
                              "andere Datei ersetzt, ist dort nicht möglich.");
    if (woran == zwischen::Schritt::Entfernen)
        return QStringLiteral("\r\n\"") + von + QStringLiteral("\" konnte nicht entfernt werden (") + QString::fromLocal8Bit(std::strerror(grund)) +
               QStringLiteral("); \"") + nach + QStringLiteral("\" wurde nicht angelegt.");
    return grund == EEXIST ? QString() : QStringLiteral(" (") + QString::fromLocal8Bit(std::strerror(grund)) + QLatin1Char(')');
}

// One entry of a folder: no separator, not "." or "..".
bool einEintrag(const QString& name) {
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") && !name.contains(QLatin1Char('/')) &&
           !name.contains(QLatin1Char('\\')) && !name.contains(QChar(0));
}

// "a\b/c" as its parts; false for an empty part, "." or "..".
bool teile(const QString& name, QStringList& out) {
    QString n = name;
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    out = n.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString& t : out)
        if (!einEintrag(t)) return false;
    return !out.isEmpty();
}

QString angehaengt(const QString& gezeigt, const QString& unter) {
    if (unter.isEmpty()) return gezeigt;
    const QChar trenner = isWindowsPath(gezeigt) ? QLatin1Char('\\') : QLatin1Char('/');
    return gezeigt.endsWith(trenner) ? gezeigt + unter : gezeigt + trenner + unter;
}

// The path resolved as far as it exists (links followed); the parts below stay as written. Empty for a
// link that leads nowhere: where it would write is not known.
QString aufgeloest(const QString& pfad) {
    QFileInfo fi(QDir::cleanPath(QFileInfo(pfad).absoluteFilePath()));
    QStringList rest;
    while (!fi.exists()) {
        if (fi.isSymLink()) return {};
        if (fi.isRoot() || fi.fileName().isEmpty()) return {};
        rest.prepend(fi.fileName());
        fi = QFileInfo(fi.path());
    }
    QString basis = fi.canonicalFilePath();
    if (basis.isEmpty()) return {};
    for (const QString& r : rest) basis += QLatin1Char('/') + r;
    return QDir::cleanPath(basis);
}

bool darunter(const QString& pfad, const QString& ordner) {
    return pfad == ordner || pfad.startsWith(ordner.endsWith(QLatin1Char('/')) ? ordner : ordner + QLatin1Char('/'));
}

QString fdPfad(int fd) {
    return QFileInfo(QStringLiteral("/proc/self/fd/") + QString::number(fd)).symLinkTarget();
}

int oeffneUnter(int fd, const QString& teil) {
    return ::openat(fd, nativ(teil).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

} // namespace

// ---- the opened folder

OffenerOrdner OffenerOrdner::oeffnen(const QString& ordner, const QString& unter, bool anlegen) {
    OffenerOrdner o;
    o.gezeigt_ = ordner.trimmed();
    if (o.gezeigt_.isEmpty()) {
        o.fehler_ = QStringLiteral("Es ist kein Ordner eingestellt.") + kNichtsAngefasst;
        return o;
    }
    const QString n = mapPath(o.gezeigt_);
    if (n.isEmpty() || !QDir::isAbsolutePath(n)) {
        o.fehler_ = nichtErreichbar(o.gezeigt_);
        return o;
    }
    const QFileInfo fi(n);
    o.ordnerFehlt_ = !fi.exists() && !fi.isSymLink();
    if (o.ordnerFehlt_ && anlegen) QDir().mkpath(n);   // the configured folder, as the administrator named it
    o.fd_ = ::open(nativ(n).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (o.fd_ < 0) {
        o.fehler_ = nichtErreichbar(o.gezeigt_);
        return o;
    }
    o.ordnerFehlt_ = false;
    o.pfad_ = o.wurzel_ = fdPfad(o.fd_);
    if (unter.trimmed().isEmpty()) return o;
    return o.unterordner(unter.trimmed(), anlegen);
}

OffenerOrdner::OffenerOrdner(OffenerOrdner&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), pfad_(std::move(o.pfad_)), wurzel_(std::move(o.wurzel_)), gezeigt_(std::move(o.gezeigt_)),
      fehler_(std::move(o.fehler_)), ordnerFehlt_(o.ordnerFehlt_) {}

OffenerOrdner& OffenerOrdner::operator=(OffenerOrdner&& o) noexcept {
    if (this != &o) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(o.fd_, -1);
        pfad_ = std::move(o.pfad_);
        wurzel_ = std::move(o.wurzel_);
        gezeigt_ = std::move(o.gezeigt_);
        fehler_ = std::move(o.fehler_);
        ordnerFehlt_ = o.ordnerFehlt_;
    }
    return *this;
}

OffenerOrdner::~OffenerOrdner() {
    if (fd_ >= 0) ::close(fd_);
}

QString OffenerOrdner::pfad() const { return pfad_; }
QString OffenerOrdner::pfad(const QString& name) const { return pfad_.isEmpty() ? QString() : pfad_ + QLatin1Char('/') + name; }

OffenerOrdner OffenerOrdner::unterordner(const QString& name, bool anlegen) const {
    OffenerOrdner u;
    QStringList t;
    const bool gueltig = teile(name, t);
    u.gezeigt_ = angehaengt(gezeigt_, gueltig ? t.join(isWindowsPath(gezeigt_) ? QLatin1Char('\\') : QLatin1Char('/')) : name);
    if (!ok()) {
        u.fehler_ = fehler_;
        u.ordnerFehlt_ = ordnerFehlt_;
        return u;
    }
    if (!gueltig) {
        u.fehler_ = ausserhalb(gezeigt_, name);
        return u;
    }
    int fd = ::dup(fd_);
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    QString pfad = pfad_;
    for (const QString& teil : t) {
        int weiter = oeffneUnter(fd, teil);
        if (weiter < 0 && errno == ENOENT && anlegen) {
            if (::mkdirat(fd, nativ(teil).constData(), 0777) == 0 || errno == EEXIST) weiter = oeffneUnter(fd, teil);
        }
        const int grund = errno;
        struct stat st {};
        const bool link = weiter < 0 && ::fstatat(fd, nativ(teil).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
        ::close(fd);
        if (weiter < 0) {
            // missing: nothing in it; a link is no folder of ours; a file stands where the folder belongs
            u.ordnerFehlt_ = grund == ENOENT;
            if (link)
                u.fehler_ = ausserhalb(gezeigt_, name);
            else if (grund == ENOTDIR && anlegen)
                u.fehler_ = QStringLiteral("Der Ordner \"") + pfad + QLatin1Char('/') + teil + QStringLiteral("\" kann nicht angelegt werden.");
            else if (grund == ENOTDIR)
                u.fehler_ = ausserhalb(gezeigt_, name);
            else
                u.fehler_ = nichtErreichbar(u.gezeigt_);
            return u;
        }
        fd = weiter;
        pfad += QLatin1Char('/') + teil;
    }
    u.fd_ = fd;
    u.pfad_ = pfad;
    u.wurzel_ = wurzel_;
    return u;
}

OffenerOrdner::Art OffenerOrdner::art(const QString& name) const {
    struct stat st {};
    if (!ok() || !einEintrag(name) || ::fstatat(fd_, nativ(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Art::Fehlt;
    if (S_ISLNK(st.st_mode)) return Art::Link;
    if (S_ISDIR(st.st_mode)) return Art::Ordner;
    return S_ISREG(st.st_mode) ? Art::Datei : Art::Anderes;
}

QStringList OffenerOrdner::eintraege() const {
    QStringList l;
    if (!ok()) return l;
    const int fd = ::openat(fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);   // a listing of its own, at its own offset
    if (fd < 0) return l;
    DIR* d = ::fdopendir(fd);
    if (!d) {
        ::close(fd);
        return l;
    }
    while (const dirent* e = ::readdir(d)) {
        const QString n = QFile::decodeName(e->d_name);
        if (n == QLatin1String(".") || n == QLatin1String("..")) continue;
        if (e->d_type == DT_DIR || (e->d_type == DT_UNKNOWN && art(n) == Art::Ordner)) continue;
        l << n;
    }
    ::closedir(d);
    l.sort();
    return l;
}

qint64 OffenerOrdner::geaendertSeit(const QString& name) const {
    struct stat st {};
    if (!ok() || !einEintrag(name) || ::fstatat(fd_, nativ(name).constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) return -1;
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

bool OffenerOrdner::pruefe(const QString& name, QString* fehler) const {
    const auto nein = [&](const QString& text) {
        if (fehler) *fehler = text;
        return false;
    };
    if (!ok()) return nein(fehler_);
    if (!einEintrag(name)) return nein(ausserhalb(gezeigt_, name));
    if (art(name) != Art::Link) return true;
    // a link is acted on itself; one that leads out of the folder is not ours to touch at all
    QByteArray ziel(4096, '\0');
    const ssize_t n = ::readlinkat(fd_, nativ(name).constData(), ziel.data(), size_t(ziel.size()));
    if (n < 0 || n >= ziel.size()) return nein(ausserhalb(gezeigt_, name));
    ziel.truncate(n);
    const QString z = QFile::decodeName(ziel);
    const QString wohin = QDir::isAbsolutePath(z) ? z : pfad_ + QLatin1Char('/') + z;
    const QString a = aufgeloest(wohin);
    if (a.isEmpty() || !darunter(a, wurzel_) || a == wurzel_) return nein(ausserhalb(gezeigt_, name));
    return true;
}

bool OffenerOrdner::entfernen(const QString& name, QString* fehler) const {
    if (!pruefe(name, fehler)) return false;
    const Art a = art(name);
    if (a == Art::Fehlt) return true;
    if (a == Art::Ordner || ::unlinkat(fd_, nativ(name).constData(), 0) != 0) {
        if (errno == ENOENT && a != Art::Ordner) return true;
        if (fehler) *fehler = nichtGeloescht(pfad(name));
        return false;
    }
    return true;
}

bool OffenerOrdner::verschieben(const QString& name, const OffenerOrdner& ziel, const QString& zielName, bool ersetzen, QString* fehler,
                                bool* belegt) const {
    if (belegt) *belegt = false;
    // a name taken is refused by the rename itself unless it may be replaced
    if (!pruefe(name, fehler) || (ersetzen && !ziel.pruefe(zielName, fehler))) return false;
    const QString nichtVerschoben = QStringLiteral("Die Datei \"") + pfad(name) + QStringLiteral("\" konnte nicht nach \"") +
                                    ziel.pfad(zielName) + QStringLiteral("\" verschoben werden.");
    const Art a = art(name);
    if (a != Art::Datei && a != Art::Link) {
        if (fehler) *fehler = nichtVerschoben;
        return false;
    }
    const QByteArray von = nativ(name), nach = nativ(zielName);
    int grund = 0;
    zwischen::Schritt woran = zwischen::Schritt::Umbenennen;
    bool beide = false;
    if (ersetzen) {
        int r = ::renameat2(fd_, von.constData(), ziel.fd_, nach.constData(), 0);
        if (r != 0 && errno == ENOSYS) r = ::renameat(fd_, von.constData(), ziel.fd_, nach.constData());
        grund = r == 0 ? 0 : errno;
    } else {
        grund = zwischen::ohneErsetzen(fd_, von, ziel.fd_, nach, &woran, &beide);
    }
    if (grund == 0) {
        // the new entry on disk, and the old one gone there too
        ::fsync(ziel.fd_);
        if (ziel.fd_ != fd_) ::fsync(fd_);
        return true;
    }
    if (grund == EEXIST && belegt) *belegt = true;
    if (fehler) *fehler = nichtVerschoben + verschiebeGrund(pfad(name), ziel.pfad(zielName), grund, woran, beide);
    return false;
}

bool OffenerOrdner::lesen(const QString& name, QFile& datei, QString* fehler) const {
    if (fehler) fehler->clear();
    if (!ok() || !einEintrag(name)) {
        if (fehler) *fehler = ok() ? ausserhalb(gezeigt_, name) : fehler_;
        return false;
    }
    // taken without opening it, a link as the link: what is checked is what is read
    const int ort = ::openat(fd_, nativ(name).constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    return ort >= 0 && oeffneOrt(ort, pfad(name), datei, fehler, true);
}

bool OffenerOrdner::neu(const QString& name, QFile& datei) const {
    if (!ok() || !einEintrag(name)) return false;
    const int fd = ::openat(fd_, nativ(name).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    if (!datei.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

OffenerOrdner::Sperre::~Sperre() {
    if (fd >= 0) ::close(fd);
}

bool OffenerOrdner::anhaengen(const QString& name, const QByteArray& inhalt, QString* fehler) const {
    if (fehler) fehler->clear();
    if (!ok() || !einEintrag(name)) {
        if (fehler) *fehler = ok() ? ausserhalb(gezeigt_, name) : fehler_;
        return false;
    }
    const QByteArray n = nativ(name);
    QFile datei;
    for (int versuch = 0; versuch < 100 && !datei.isOpen(); ++versuch) {
        // the entry taken without opening it, a link as the link: a database is checked before any open of
        // it (closing one would drop its locks); a new file is made only where nothing stands
        const int ort = ::openat(fd_, n.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (ort >= 0) {
            if (!oeffneOrt(ort, pfad(name), datei, fehler, true, QIODevice::Append)) return false;
            break;
        }
        if (errno != ENOENT) return false;
        const int fd = ::openat(fd_, n.constData(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;   // made meanwhile: taken as it stands
        if (fd < 0) return false;
        if (!datei.open(fd, QIODevice::WriteOnly | QIODevice::Append, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return false;
        }
    }
    if (!datei.isOpen()) return false;
    // whole or not at all: another workstation's append waits for the lock, and one cut short (a full disk)
    // is cut back to where it began, so no half line stays for the next one to follow
    const int fd = datei.handle();
    if (::flock(fd, LOCK_EX) != 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0) return false;
    qsizetype geschrieben = 0;
    while (geschrieben < inhalt.size()) {
        const ssize_t n = ::write(fd, inhalt.constData() + geschrieben, size_t(inhalt.size() - geschrieben));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        geschrieben += n;
    }
    if (geschrieben == inhalt.size()) return true;
    const int grund = errno;
    if (geschrieben > 0 && ::ftruncate(fd, st.st_size) != 0 && fehler)
        *fehler = QStringLiteral("Die Datei \"%1\" endet jetzt mit einem unvollständigen Eintrag.").arg(pfad(name));
    errno = grund;
    return false;
}

int OffenerOrdner::sperren(const QString& name) const {
    if (!ok() || !einEintrag(name)) return -1;
    // never blocking on a pipe planted under the name
    const int fd = ::openat(fd_, nativ(name).constData(), O_RDONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) return -1;
    struct stat st {};
    int r;
    while ((r = ::flock(fd, LOCK_EX)) != 0 && errno == EINTR) {}
    if (r != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool OffenerOrdner::zwischendatei(const QString& name, const std::function<bool(QFile&)>& fuellen, bool neu, QByteArray& temp,
                                 Sperre& sperre, QString* fehler) const {
    const auto nein = [&](const QString& grund) {
        if (fehler) *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(pfad(name), grund);
        return false;
    };
    // what a writer stopped midway left here goes before this one adds its own
    zwischen::resteEntfernen(fd_);
    const QByteArray ziel = nativ(name);
    const int fd = zwischen::anlegen(fd_, ziel, temp);
    if (fd < 0) return nein(QString::fromLocal8Bit(std::strerror(errno)));
    // the temporary goes whatever fails: the entry of that name is left as it was
    const auto weg = [&](const QString& grund) {
        ::unlinkat(fd_, temp.constData(), 0);
        return nein(grund);
    };
    QFile datei;
    if (!datei.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) {
        ::close(fd);
        return weg(datei.errorString());
    }
    struct stat vorher {};
    const bool vorherBekannt = ::fstat(fd, &vorher) == 0;
    const bool gefuellt = fuellen(datei);
    datei.close();   // flushes: a full disk shows here
    const QString grund = datei.error() != QFileDevice::NoError ? datei.errorString() : QString();
    // the mode it is to have (one the filler set itself stays: a copied program keeps its mode), and its data
    // on disk before a name points to it
    struct stat nachher {};
    const bool selbstGesetzt = vorherBekannt && ::fstat(fd, &nachher) == 0 && (nachher.st_mode & 07777) != (vorher.st_mode & 07777);
    int fehlerNr = 0;
    if ((!selbstGesetzt && ::fchmod(fd, neu ? zwischen::modus(fd_, QByteArray()) : zwischen::modus(fd_, ziel)) != 0) || ::fsync(fd) != 0)
        fehlerNr = errno;
    // its lock stays with a duplicate until the name is taken: unlocked, a sweep could take it for a leftover
    const int halt = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (::close(fd) != 0 && fehlerNr == 0) fehlerNr = errno;
    const auto loslassen = [&] {
        if (halt >= 0) ::close(halt);
    };
    if (halt < 0 && fehlerNr == 0) fehlerNr = errno;
    if (!gefuellt || !grund.isEmpty()) {
        loslassen();
        return weg(grund.isEmpty() ? QStringLiteral("sie wurde nicht vollständig geschrieben") : grund);
    }
    if (fehlerNr != 0) {
        loslassen();
        return weg(QString::fromLocal8Bit(std::strerror(fehlerNr)));
    }
    sperre.fd = halt;
    return true;
}

bool OffenerOrdner::schreiben(const QString& name, const std::function<bool(QFile&)>& fuellen, QString* fehler) const {
    if (!pruefe(name, fehler)) return false;
    if (art(name) == Art::Ordner) {
        if (fehler) *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: es ist ein Ordner").arg(pfad(name));
        return false;
    }
    QByteArray temp;
    Sperre sperre;
    if (!zwischendatei(name, fuellen, false, temp, sperre, fehler)) return false;
    if (::renameat(fd_, temp.constData(), fd_, nativ(name).constData()) != 0) {
        const int grund = errno;
        ::unlinkat(fd_, temp.constData(), 0);
        if (fehler) *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(pfad(name), QString::fromLocal8Bit(std::strerror(grund)));
        return false;
    }
    ::fsync(fd_);   // the folder's entry on disk too
    return true;
}

QString OffenerOrdner::schreibenNeu(const QString& name, const std::function<bool(QFile&)>& fuellen,
                                    const std::function<QString(const QString&)>& naechster, QString* fehler) const {
    if (!pruefe(name, fehler)) return {};
    QByteArray temp;
    Sperre sperre;
    if (!zwischendatei(name, fuellen, true, temp, sperre, fehler)) return {};
    QString n = name;
    for (int versuch = 0; versuch < 1000 && !n.isEmpty(); ++versuch) {
        zwischen::Schritt woran = zwischen::Schritt::Umbenennen;
        bool beide = false;
        const int grund = einEintrag(n) ? zwischen::ohneErsetzen(fd_, temp, fd_, nativ(n), &woran, &beide) : EINVAL;
        if (grund == 0) {
            ::fsync(fd_);
            return n;
        }
        if (beide) return n;   // written whole under its name; the temporary's name is left over
        if (grund != EEXIST) {
            ::unlinkat(fd_, temp.constData(), 0);
            if (fehler)
                *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden.").arg(pfad(n)) +
                          verschiebeGrund(pfad(QFile::decodeName(temp)), pfad(n), grund, woran, false);
            return {};
        }
        n = naechster ? naechster(n) : QString();   // taken, also by another workstation meanwhile
    }
    ::unlinkat(fd_, temp.constData(), 0);
    if (fehler) *fehler = QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: der Name ist vergeben.").arg(pfad(name));
    return {};
}

bool OffenerOrdner::schreiben(const QString& name, const QByteArray& inhalt, QString* fehler) const {
    return schreiben(name, [&](QFile& f) { return f.write(inhalt) == inhalt.size(); }, fehler);
}

// ---- the rule for callers that name a path

namespace {

DateiImOrdner ausOrdner(const OffenerOrdner& o) {
    DateiImOrdner d;
    d.fehler = o.fehler();
    d.ordnerFehlt = o.ordnerFehlt();
    if (o.ok()) d.ordner = d.pfad = o.pfad();
    return d;
}

DateiImOrdner abgelehnt(const QString& text) {
    DateiImOrdner d;
    d.fehler = text;
    return d;
}

// `name` relative to the opened folder: a relative name cleaned ("x/../y"), never above the folder. A
// Windows or absolute name below the folder as configured or as resolved: the rest as written (its
// subfolders are walked without following links, as any name's); elsewhere as its folders resolve (a
// path that reaches the folder through a link above it), the entry itself not: a link named is the link.
// "." for the folder itself; empty when it leads out.
QString relativ(const OffenerOrdner& o, const QString& name) {
    QString n = name.trimmed();
    n.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (isWindowsPath(n)) n = mapPath(n);
    if (n.isEmpty()) return {};
    if (QDir::isAbsolutePath(n)) {
        n = QDir::cleanPath(n);
        const QString wie = QDir::cleanPath(mapPath(o.gezeigt()));
        for (const QString& basis : {wie, o.pfad()}) {
            if (basis.isEmpty()) continue;
            if (n == basis) return QStringLiteral(".");
            if (n.startsWith(basis + QLatin1Char('/'))) return n.mid(basis.size() + 1);
        }
        const QFileInfo fi(n);
        const QString ueber = aufgeloest(fi.path());
        if (ueber.isEmpty() || fi.fileName().isEmpty()) return {};
        const QString a = ueber + QLatin1Char('/') + fi.fileName();
        if (aufgeloest(a) == o.pfad()) return QStringLiteral(".");
        return darunter(a, o.pfad()) && a != o.pfad() ? a.mid(o.pfad().size() + 1) : QString();
    }
    n = QDir::cleanPath(n);
    return n == QLatin1String(".") || n == QLatin1String("..") || n.startsWith(QLatin1String("../")) ? QString() : n;
}

} // namespace

DateiImOrdner ordnerDa(const QString& ordner) { return ausOrdner(OffenerOrdner::oeffnen(ordner)); }

DateiImOrdner dateiImOrdner(const QString& ordner, const QString& name, bool anlegen) {
    OffenerOrdner o = OffenerOrdner::oeffnen(ordner, {}, anlegen);
    if (!o.ok()) return ausOrdner(o);
    const QString wurzel = o.wurzel_, gezeigt = o.gezeigt();
    const QString rel = relativ(o, name);
    QStringList t;
    if (rel == QLatin1String(".")) {
        DateiImOrdner d = ausOrdner(o);
        d.offen = std::make_shared<const OffenerOrdner>(std::move(o));
        return d;
    }
    if (rel.isEmpty() || !teile(rel, t)) return abgelehnt(ausserhalb(gezeigt, name));
    const QString blatt = t.takeLast();
    // subfolders as far as they exist (made with `anlegen`), none of them a link; below a missing one
    // nothing exists yet
    qsizetype i = 0;
    for (; i < t.size(); ++i) {
        const OffenerOrdner::Art a = o.art(t.at(i));
        if (a == OffenerOrdner::Art::Fehlt && !anlegen) break;
        if (a != OffenerOrdner::Art::Ordner && a != OffenerOrdner::Art::Fehlt) return abgelehnt(ausserhalb(gezeigt, name));
        OffenerOrdner u = o.unterordner(t.at(i), anlegen);
        if (!u.ok()) return abgelehnt(u.ordnerFehlt() ? u.fehler() : ausserhalb(gezeigt, name));
        u.gezeigt_ = gezeigt;
        o = std::move(u);
    }
    QString fehler;
    if (i == t.size() && !o.pruefe(blatt, &fehler)) return abgelehnt(fehler);
    DateiImOrdner d;
    d.ordner = wurzel;
    QString pfad = o.pfad();
    for (qsizetype k = i; k < t.size(); ++k) pfad += QLatin1Char('/') + t.at(k);
    d.pfad = pfad + QLatin1Char('/') + blatt;
    d.rest = (t.mid(i) << blatt).join(QLatin1Char('/'));
    d.offen = std::make_shared<const OffenerOrdner>(std::move(o));
    return d;
}

DateiImOrdner gewaehlteDatei(const QString& pfad) {
    const QFileInfo fi(pfad);
    if (pfad.trimmed().isEmpty() || fi.fileName().isEmpty()) return abgelehnt(ausserhalb(fi.absolutePath(), pfad));
    auto o = std::make_shared<const OffenerOrdner>(OffenerOrdner::oeffnen(fi.absolutePath()));
    if (!o->ok()) return ausOrdner(*o);
    DateiImOrdner d = imOrdner(std::move(o), fi.fileName());
    d.gewaehlt = true;
    return d;
}

DateiImOrdner eigeneDatei(const QString& pfad) {
    const QFileInfo fi(pfad);
    if (pfad.isEmpty() || !QDir::isAbsolutePath(pfad) || fi.fileName().isEmpty()) return abgelehnt(ausserhalb(fi.path(), pfad));
    return dateiImOrdner(fi.absolutePath(), fi.fileName());
}

DateiImOrdner dateiAusPfad(const QStringList& ordner, const QString& pfad) {
    const QString p = QDir::cleanPath(QFileInfo(isWindowsPath(pfad) ? mapPath(pfad) : pfad).absoluteFilePath());
    for (const QString& o : ordner) {
        const QString wie = o.trimmed().isEmpty() ? QString() : mapPath(o.trimmed());
        if (wie.isEmpty() || !QDir::isAbsolutePath(wie)) continue;
        // the configured folder as it resolves (set up so); below it the path as written, never as it
        // resolves now: a subfolder swapped for a link would lead elsewhere
        for (const QString& basis : {QDir::cleanPath(wie), QFileInfo(wie).canonicalFilePath()})
            if (!basis.isEmpty() && p.startsWith(basis + QLatin1Char('/'))) return dateiImOrdner(o, p.mid(basis.size() + 1));
    }
    return gewaehlteDatei(p);
}

DateiImOrdner imOrdner(std::shared_ptr<const OffenerOrdner> ordner, const QString& name) {
    if (!ordner || !ordner->ok()) return ordner ? ausOrdner(*ordner) : abgelehnt(nichtErreichbar(QString()));
    DateiImOrdner d;
    if (!ordner->pruefe(name, &d.fehler)) return d;
    d.ordner = ordner->pfad();
    d.pfad = ordner->pfad(name);
    d.rest = name;
    d.offen = std::move(ordner);
    return d;
}

namespace {
// The folder of the entry below the one held (never through a link), and the entry's name.
OffenerOrdner blattOrdner(const DateiImOrdner& d, QString& name) {
    const qsizetype schnitt = d.rest.lastIndexOf(QLatin1Char('/'));
    name = d.rest.mid(schnitt + 1);
    return d.offen->unterordner(d.rest.left(schnitt));
}
} // namespace

bool DateiImOrdner::schreiben(const std::function<bool(QFile&)>& fuellen, QString* grund) const {
    if (!ok() || !offen || rest.isEmpty()) {
        if (grund) *grund = ok() ? ausserhalb(ordner, pfad) : fehler;
        return false;
    }
    if (!rest.contains(QLatin1Char('/'))) return offen->schreiben(rest, fuellen, grund);
    QString name;
    const OffenerOrdner o = blattOrdner(*this, name);   // made only by a check asked to make them
    if (!o.ok()) {
        if (grund) *grund = o.fehler();
        return false;
    }
    return o.schreiben(name, fuellen, grund);
}

bool DateiImOrdner::schreiben(const QByteArray& inhalt, QString* grund) const {
    return schreiben([&](QFile& f) { return f.write(inhalt) == inhalt.size(); }, grund);
}

bool DateiImOrdner::lesen(QFile& datei, QString* grund) const {
    if (grund) grund->clear();
    if (gewaehlt && ok()) return oeffneGewaehlteDatei(pfad, datei, grund);
    if (!ok() || !offen || rest.isEmpty()) {
        if (grund) *grund = fehler;
        return false;
    }
    if (!rest.contains(QLatin1Char('/'))) return offen->lesen(rest, datei, grund);
    return false;   // its folder was not there: nor is the file
}

bool DateiImOrdner::entfernen(QString* grund) const {
    if (!ok() || !offen || rest.isEmpty()) {
        if (grund) *grund = ok() ? ausserhalb(ordner, pfad) : fehler;
        return false;
    }
    return rest.contains(QLatin1Char('/')) || offen->entfernen(rest, grund);   // below a missing folder nothing is there
}

bool schreibeImOrdner(const QString& pfad, const QByteArray& inhalt, QString* fehler, const QString& ordner) {
    const DateiImOrdner d = dateiImOrdner(ordner, pfad);
    if (!d.ok()) {
        if (fehler) *fehler = d.fehler;
        return false;
    }
    return d.schreiben(inhalt, fehler);
}

DateiImOrdner entferneImOrdner(const QString& ordner, const QString& name) {
    DateiImOrdner d = dateiImOrdner(ordner, name);
    if (!d.ok()) return d;
    // acted on through the folder the check opened, whatever happened to the path since
    if (!d.entfernen(&d.fehler)) d.pfad.clear();
    return d;
}

} // namespace platform
