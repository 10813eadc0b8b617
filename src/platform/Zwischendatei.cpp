#include "platform/Zwischendatei.h"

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
} // namespace platform::testnaht

namespace platform::zwischen {

namespace {

// Room for the target's name in its temporary: far below any file system's limit for a name, with the tail.
constexpr qsizetype kNameHoechstens = 96;
constexpr int kHostStellen = 4;
constexpr int kZufallStellen = 6;
constexpr time_t kMinute = 60;
constexpr time_t kTag = 24 * 60 * 60;

QByteArray base36(quint64 n, int stellen) {
    QByteArray s = QByteArray::number(n, 36);
    return stellen > 0 && s.size() < stellen ? QByteArray(stellen - s.size(), '0') + s : s;
}

// This host, short: temporaries of a folder shared by several workstations tell whose they are.
const QByteArray& host() {
    static const QByteArray h = [] {
        char n[256] = {};
        ::gethostname(n, sizeof n - 1);
        quint32 f = 2166136261u;   // FNV-1a
        for (const char* p = n; *p; ++p) f = (f ^ quint8(*p)) * 16777619u;
        return base36(f % (36u * 36u * 36u * 36u), kHostStellen);
    }();
    return h;
}

bool base36Zeichen(const QByteArray& s) {
    if (s.isEmpty()) return false;
    for (const char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

struct Kennung {
    QByteArray host;
    pid_t pid = 0;
};

// The writer of a temporary by its name; false for any other name.
bool kennung(const char* eintrag, Kennung& k) {
    if (eintrag[0] != '.') return false;
    const QByteArray n(eintrag);
    const qsizetype marke = n.lastIndexOf(".~");
    if (marke <= 0) return false;
    const QList<QByteArray> teile = n.mid(marke + 2).split('-');
    if (teile.size() != 3 || teile[0].size() != kHostStellen || teile[2].size() != kZufallStellen) return false;
    for (const QByteArray& t : teile)
        if (!base36Zeichen(t)) return false;
    bool ok = false;
    k.host = teile[0];
    k.pid = pid_t(teile[1].toLongLong(&ok, 36));
    return ok && k.pid > 0;
}

// Is someone writing it: its writer holds a lock while it grows. Unknown counts as held.
bool gesperrt(int fd, const char* eintrag) {
    const int f = ::openat(fd, eintrag, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (f < 0) return true;
    const bool frei = ::flock(f, LOCK_EX | LOCK_NB) == 0;
    ::close(f);
    return !frei;
}

bool laeuft(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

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

} // namespace

QByteArray name(const QByteArray& ziel) {
    qsizetype n = std::min(ziel.size(), kNameHoechstens);
    while (n > 0 && n < ziel.size() && (quint8(ziel.at(n)) & 0xC0) == 0x80) --n;   // never half a character
    const quint64 zufall = QRandomGenerator::global()->generate64() % 2176782336ull;   // 36^6
    return '.' + ziel.left(n) + ".~" + host() + '-' + base36(quint64(::getpid()), 0) + '-' + base36(zufall, kZufallStellen);
}

int anlegen(int fd, const QByteArray& ziel, QByteArray& temp) {
    int f = -1;
    for (int versuch = 0; versuch < 100 && f < 0; ++versuch) {
        temp = name(ziel);
        f = ::openat(fd, temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (f < 0 && errno != EEXIST) return -1;
    }
    if (f >= 0) ::flock(f, LOCK_EX | LOCK_NB);   // held until it is closed: a writer at work
    return f;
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
        struct stat st {};
        if (::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        const time_t ruhig = jetzt - st.st_mtime;
        bool rest;
        if (k.host == host())
            rest = !laeuft(k.pid) || (ruhig > kMinute && !gesperrt(fd, e->d_name));
        else
            rest = ruhig > kTag && !gesperrt(fd, e->d_name);
        if (rest && ::unlinkat(fd, e->d_name, 0) == 0) ++weg;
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
