#include "platform/Zwischendatei.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::testnaht {
bool ohneExklusivesUmbenennen = false;
int (*linkat)(int, const char*, int, const char*, int) = ::linkat;
int (*unlinkat)(int, const char*, int) = ::unlinkat;
pid_t (*getpid)() = nullptr;
int (*flock)(int, int) = ::flock;
} // namespace platform::testnaht

namespace platform::zwischen {

namespace {

// Room for the target's name in its temporary: far below any file system's limit for a name, with the tail
// (".~", the 32 characters of the machine, the process, the random part: at most 146 bytes in all).
constexpr qsizetype kNameHoechstens = 96;
constexpr int kMaschineStellen = 32;
constexpr int kZufallStellen = 6;
constexpr time_t kMinute = 60;
constexpr time_t kTag = 24 * 60 * 60;

QByteArray base36(quint64 n, int stellen) {
    QByteArray s = QByteArray::number(n, 36);
    return stellen > 0 && s.size() < stellen ? QByteArray(stellen - s.size(), '0') + s : s;
}

bool hexZiffern(const QByteArray& s) {
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return !s.isEmpty();
}

// This machine, unmistakably: temporaries of a folder shared by several workstations tell whose they are.
// Its machine id, else a digest of its whole host name; never a short code two hosts could share.
const QByteArray& maschine() {
    static const QByteArray m = [] {
        for (const char* datei : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
            QFile f(QString::fromLatin1(datei));
            if (!f.open(QIODevice::ReadOnly)) continue;
            const QByteArray id = f.read(64).trimmed().toLower();
            if (id.size() == kMaschineStellen && hexZiffern(id)) return id;
        }
        char n[256] = {};
        ::gethostname(n, sizeof n - 1);
        return QCryptographicHash::hash(QByteArray(n), QCryptographicHash::Sha256).toHex().left(kMaschineStellen);
    }();
    return m;
}

pid_t prozess() { return testnaht::getpid ? testnaht::getpid() : ::getpid(); }

bool base36Zeichen(const QByteArray& s) {
    if (s.isEmpty()) return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

struct Kennung {
    QByteArray maschine;
    pid_t pid = 0;
};

// The writer of a temporary by its name; false for any other name.
bool kennung(const char* eintrag, Kennung& k) {
    if (eintrag[0] != '.') return false;
    const QByteArray n(eintrag);
    const qsizetype marke = n.lastIndexOf(".~");
    if (marke <= 0) return false;
    const QList<QByteArray> teile = n.mid(marke + 2).split('-');
    if (teile.size() != 3 || teile[0].size() != kMaschineStellen || !hexZiffern(teile[0]) || teile[1].size() > 7 ||
        !base36Zeichen(teile[1]) || teile[2].size() != kZufallStellen || !base36Zeichen(teile[2]))
        return false;
    bool ok = false;
    k.maschine = teile[0];
    k.pid = pid_t(teile[1].toLongLong(&ok, 36));
    return ok && k.pid > 0;
}

bool laeuft(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

} // namespace

mode_t umaske() {
    // read, not set: setting it to learn it would change it for every thread meanwhile
    const int f = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (f >= 0) {
        char buf[4096];
        const ssize_t n = ::read(f, buf, sizeof buf - 1);
        ::close(f);
        if (n > 0) {
            buf[n] = '\0';
            if (const char* u = std::strstr(buf, "\nUmask:")) return mode_t(std::strtoul(u + 7, nullptr, 8)) & 0777;
        }
    }
    const mode_t m = ::umask(022);
    ::umask(m);
    return m;
}

QByteArray name(const QByteArray& ziel) {
    qsizetype n = std::min(ziel.size(), kNameHoechstens);
    while (n > 0 && n < ziel.size() && (quint8(ziel.at(n)) & 0xC0) == 0x80) --n;   // never half a character
    const quint64 zufall = QRandomGenerator::global()->generate64() % 2176782336ull;   // 36^6
    return '.' + ziel.left(n) + ".~" + maschine() + '-' + base36(quint64(prozess()), 0) + '-' + base36(zufall, kZufallStellen);
}

int anlegen(int fd, const QByteArray& ziel, QByteArray& temp) {
    for (int versuch = 0; versuch < 100; ++versuch) {
        temp = name(ziel);
        const int f = ::openat(fd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f < 0 && errno == EEXIST) continue;
        if (f < 0) return -1;
        // locked while it grows: a writer at work. Before the lock is taken a sweep may have taken it and
        // removed the name: the file is still ours under its name only when the lock is and the name leads to it.
        struct stat eigen {}, unterNamen {};
        const bool gesperrt = testnaht::flock(f, LOCK_EX | LOCK_NB) == 0;
        const bool unterSeinemNamen = ::fstat(f, &eigen) == 0 && ::fstatat(fd, temp.constData(), &unterNamen, AT_SYMLINK_NOFOLLOW) == 0 &&
                                      eigen.st_dev == unterNamen.st_dev && eigen.st_ino == unterNamen.st_ino;
        if (gesperrt && unterSeinemNamen) return f;
        // a sweep locked it first: not ours to fill, but ours to remove while its name still leads to it
        if (unterSeinemNamen) ::unlinkat(fd, temp.constData(), 0);
        ::close(f);
    }
    errno = EEXIST;
    return -1;
}

mode_t modus(int fd, const QByteArray& ziel) {
    struct stat st {};
    if (::fstatat(fd, ziel.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
    return 0666 & ~umaske();
}

int resteEntfernen(int fd) {
    const int eigen = ::openat(fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);   // a listing at its own offset
    if (eigen < 0) return 0;
    DIR* d = ::fdopendir(eigen);
    if (!d) {
        ::close(eigen);
        return 0;
    }
    const time_t jetzt = ::time(nullptr);
    int weg = 0;
    while (const dirent* e = ::readdir(d)) {
        Kennung k;
        if (!kennung(e->d_name, k)) continue;
        // a writer holds its temporary locked until its name is taken: whoever holds it, in whatever process
        // namespace or on whatever host sharing the folder, is at work. The lock is held here until the
        // leftover is gone, so no writer takes it meanwhile.
        const int f = ::openat(fd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (f < 0) continue;
        struct stat st {}, unterNamen {};
        if (::fstat(f, &st) != 0 || !S_ISREG(st.st_mode) || ::flock(f, LOCK_EX | LOCK_NB) != 0) {
            ::close(f);
            continue;
        }
        const time_t ruhig = jetzt - st.st_mtime;
        // unlocked: a writer of this machine whose process is gone here stopped; one whose number runs
        // (taken again, or in a namespace of its own) once untouched for a minute; another host's after a day
        const bool rest = k.maschine == maschine() ? (!laeuft(k.pid) || ruhig > kMinute) : ruhig > kTag;
        if (rest && ::fstatat(fd, e->d_name, &unterNamen, AT_SYMLINK_NOFOLLOW) == 0 && unterNamen.st_dev == st.st_dev &&
            unterNamen.st_ino == st.st_ino && ::unlinkat(fd, e->d_name, 0) == 0)
            ++weg;
        ::close(f);
    }
    ::closedir(d);
    return weg;
}

int ohneErsetzen(int vonFd, const QByteArray& von, int nachFd, const QByteArray& nach, Schritt* woran, bool* beide) {
    Schritt s;
    if (!woran) woran = &s;
    if (beide) *beide = false;
    *woran = Schritt::Umbenennen;
    if (!testnaht::ohneExklusivesUmbenennen) {
        if (::renameat2(vonFd, von.constData(), nachFd, nach.constData(), RENAME_NOREPLACE) == 0) return 0;
        if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) return errno;
    }
    // a second name, taken only when free, then the first goes
    *woran = Schritt::Verknuepfen;
    if (testnaht::linkat(vonFd, von.constData(), nachFd, nach.constData(), 0) != 0) return errno;
    *woran = Schritt::Entfernen;
    if (testnaht::unlinkat(vonFd, von.constData(), 0) == 0) return 0;
    const int grund = errno;
    // not moved: the second name goes again, so the file stands once, where it stood
    if (testnaht::unlinkat(nachFd, nach.constData(), 0) != 0 && beide) *beide = true;
    return grund;
}

} // namespace platform::zwischen
