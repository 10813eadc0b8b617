// Writing and moving through an opened folder: leftovers of stopped writers, modes, long names, moves
// where the file system has no exclusive rename, and new files that never replace one.
#include "platform/DateiImOrdner.h"
#include "platform/IniFile.h"
#include "platform/Zwischendatei.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

class Schreiben : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override {
        for (pid_t k : kinder_) {
            ::kill(k, SIGKILL);
            ::waitpid(k, nullptr, 0);
        }
    }
    QString pfad(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QStringList alle() const { return QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }
    QStringList temporaere(const QString& ziel) const {
        return alle().filter(QRegularExpression("^" + QRegularExpression::escape("." + ziel + ".")));
    }
    static mode_t modus(const QString& p) {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
    }
    static void schreibe(const QString& p, const QByteArray& b, mode_t m) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        f.close();
        ASSERT_EQ(::chmod(QFile::encodeName(p).constData(), m), 0);
    }
    static QByteArray lies(const QString& p) {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }

    // A writer in a process of its own whose temporary keeps growing; returns once it holds a megabyte.
    pid_t schreiberImGange(const QString& ziel) {
        int rohr[2];
        EXPECT_EQ(::pipe(rohr), 0);
        const QString ordner = dir_.path();
        const pid_t kind = ::fork();
        if (kind == 0) {
            ::close(rohr[0]);
            const OffenerOrdner o = OffenerOrdner::oeffnen(ordner);
            o.schreiben(ziel, [&](QFile& f) {
                const QByteArray mb(1 << 20, 'x');
                for (bool erstes = true;; erstes = false) {
                    f.write(mb);
                    f.flush();
                    if (erstes) (void)!::write(rohr[1], "1", 1);
                    ::usleep(20000);
                }
                return true;
            });
            ::_exit(1);
        }
        ::close(rohr[1]);
        char c = 0;
        EXPECT_EQ(::read(rohr[0], &c, 1), 1);
        ::close(rohr[0]);
        kinder_ << kind;
        return kind;
    }

    QTemporaryDir dir_;
    QList<pid_t> kinder_;
};

// A writer killed while its temporary grows leaves it behind, readable by its owner alone; the next write
// to that folder removes it, and a temporary whose writer still runs stays.
TEST_F(Schreiben, TheNextWriteRemovesTheTemporaryOfAKilledWriterOnly) {
    for (const char* ziel : {"list.csv", "vako.bak"}) {
        SCOPED_TRACE(ziel);
        schreibe(pfad(ziel), "alt", 0644);
        schreiberImGange(ziel);
        const QStringList lebt = temporaere(ziel);
        ASSERT_EQ(lebt.size(), 1) << alle().join(' ').toStdString();
        const pid_t getoetet = schreiberImGange(ziel);
        QStringList tot = temporaere(ziel);
        tot.removeAll(lebt[0]);
        ASSERT_EQ(tot.size(), 1) << alle().join(' ').toStdString();
        EXPECT_EQ(modus(pfad(tot[0])), 0600u) << "a partial copy is for its owner alone";
        EXPECT_GE(QFileInfo(pfad(tot[0])).size(), 1 << 20);
        ASSERT_EQ(::kill(getoetet, SIGKILL), 0);
        ASSERT_EQ(::waitpid(getoetet, nullptr, 0), getoetet);
        kinder_.removeAll(getoetet);
        ASSERT_EQ(temporaere(ziel).size(), 2) << "a killed writer leaves its temporary";

        ASSERT_TRUE(OffenerOrdner::oeffnen(dir_.path()).schreiben("anderes.txt", "neu"));
        EXPECT_EQ(temporaere(ziel).join(" ").toStdString(), lebt[0].toStdString()) << "the killed writer's temporary went, the running one's stayed";
        EXPECT_EQ(lies(pfad(ziel)), "alt");
        TearDown();
        kinder_.clear();
        ASSERT_TRUE(OffenerOrdner::oeffnen(dir_.path()).schreiben("anderes.txt", "neu"));
        EXPECT_TRUE(temporaere(ziel).isEmpty());
    }
}

// A replaced file keeps its mode; a new one follows the umask.
TEST_F(Schreiben, AReplacedFileKeepsItsModeANewOneFollowsTheUmask) {
    struct Fall {
        const char* was;
        mode_t umaske;
        mode_t vorher;   // 0: no file before
        mode_t danach;
    };
    const Fall faelle[] = {
        {"owner-only file rewritten", 022, 0600, 0600},
        {"new file, umask 027", 027, 0, 0640},
        {"0644 file rewritten under umask 027", 027, 0644, 0644},
        {"new file, umask 022", 022, 0, 0644},
    };
    const mode_t alt = ::umask(022);
    for (const Fall& f : faelle) {
        const QString p = pfad("datei.rtf");
        QFile::remove(p);
        if (f.vorher) schreibe(p, "alt", f.vorher);
        ::umask(f.umaske);
        QString fehler;
        EXPECT_TRUE(OffenerOrdner::oeffnen(dir_.path()).schreiben("datei.rtf", "neu", &fehler)) << f.was << ": " << fehler.toStdString();
        EXPECT_EQ(modus(p), f.danach) << f.was;
        EXPECT_EQ(lies(p), "neu") << f.was;
    }
    ::umask(alt);
}

// Under a umask that gives others nothing, every writer keeps the mode of the file it replaces and gives a
// new file the umask's.
TEST_F(Schreiben, EveryWriterKeepsTheModeOfTheFileReplacedANewOneTheUmasks) {
    const OffenerOrdner o = OffenerOrdner::oeffnen(dir_.path());
    const struct {
        const char* was;
        std::function<bool(const QString&)> schreibe;
        bool ersetzt;   // also writes over a file there
    } schreiber[] = {
        {"schreiben", [&](const QString& n) { return o.schreiben(n, "neu"); }, true},
        {"dateiImOrdner", [&](const QString& n) { return dateiImOrdner(dir_.path(), n).schreiben(QByteArray("neu")); }, true},
        {"schreibenNeu", [&](const QString& n) { return !o.schreibenNeu(n, [](QFile& f) { return f.write("neu") == 3; }, nullptr).isEmpty(); }, false},
        {"anhaengen", [&](const QString& n) { return o.anhaengen(n, "neu"); }, true},
        {"writeIniValue", [&](const QString& n) { return writeIniValue(pfad(n), "Pfade", "Daten", "neu"); }, true},
    };
    const mode_t alt = ::umask(077);
    for (const auto& w : schreiber) {
        for (const mode_t vorher : {mode_t(0), mode_t(0644), mode_t(0640), mode_t(0600)}) {
            if (vorher && !w.ersetzt) continue;
            SCOPED_TRACE(std::string(w.was) + " over " + std::to_string(vorher));
            const QString n = QStringLiteral("datei.ini");
            QFile::remove(pfad(n));
            if (vorher) schreibe(pfad(n), "[Pfade]\r\n", vorher);
            EXPECT_TRUE(w.schreibe(n));
            EXPECT_EQ(modus(pfad(n)), vorher ? vorher : 0600u);
        }
    }
    ::umask(alt);
}

// An append goes to a file of the folder alone and whole: never through a link, never to a file with
// another name (a hard link may lead anywhere); one cut short by a full disk is cut back.
TEST_F(Schreiben, AnAppendGoesOnlyToTheFolderOwnFileAndWholeOrNotAtAll) {
    QTemporaryDir aussen;
    const QString fremd = QDir(aussen.path()).filePath("fremd.log");
    const struct {
        const char* was;
        std::function<void(const QString&)> pflanze;
        bool angehaengt;
    } faelle[] = {
        {"its own file", [&](const QString& p) { schreibe(p, "alt\n", 0644); }, true},
        {"none yet", [](const QString&) {}, true},
        {"a link to a file outside", [&](const QString& p) { ASSERT_TRUE(QFile::link(fremd, p)); }, false},
        {"a hard link to a file outside",
         [&](const QString& p) { ASSERT_EQ(::link(QFile::encodeName(fremd).constData(), QFile::encodeName(p).constData()), 0); }, false},
        {"its own file with a second name in the folder",
         [&](const QString& p) {
             schreibe(p, "alt\n", 0644);
             ASSERT_EQ(::link(QFile::encodeName(p).constData(), QFile::encodeName(pfad("zweiter.log")).constData()), 0);
         },
         false},
    };
    const OffenerOrdner o = OffenerOrdner::oeffnen(dir_.path());
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QFile::remove(pfad("fehler.log"));
        QFile::remove(pfad("zweiter.log"));
        QFile::remove(fremd);
        schreibe(fremd, "fremd\n", 0644);
        f.pflanze(pfad("fehler.log"));
        const QByteArray vorher = QFileInfo(pfad("fehler.log")).isSymLink() ? QByteArray() : lies(pfad("fehler.log"));
        QString fehler;
        EXPECT_EQ(o.anhaengen("fehler.log", "neu\n", &fehler), f.angehaengt) << fehler.toStdString();
        EXPECT_EQ(lies(fremd), "fremd\n");
        if (f.angehaengt) {
            EXPECT_EQ(lies(pfad("fehler.log")), (vorher == "<fehlt>" ? QByteArray() : vorher) + "neu\n");
        } else {
            EXPECT_TRUE(fehler.contains(o.pfad("fehler.log"))) << fehler.toStdString();
        }
    }

    // a full disk, as a file size limit makes it: room for a few bytes of the line
    QFile::remove(pfad("zweiter.log"));
    QFile::remove(pfad("fehler.log"));
    schreibe(pfad("fehler.log"), "erste Zeile\n", 0644);
    struct rlimit vorher {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &vorher), 0);
    const auto signal = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit eng = vorher;
    eng.rlim_cur = 12 + 5;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &eng), 0);
    const bool ok = o.anhaengen("fehler.log", "zweite Zeile, die nicht mehr passt\n");
    ::setrlimit(RLIMIT_FSIZE, &vorher);
    std::signal(SIGXFSZ, signal);
    EXPECT_FALSE(ok);
    EXPECT_EQ(lies(pfad("fehler.log")), "erste Zeile\n") << "no half line stays";
    EXPECT_TRUE(o.anhaengen("fehler.log", "dritte Zeile\n"));
    EXPECT_EQ(lies(pfad("fehler.log")), "erste Zeile\ndritte Zeile\n");
}

// A sweep of another writer may lock a new temporary before its writer does: the writer leaves it, takes
// another, and the one it left goes too, so nothing stays beside the file written.
TEST_F(Schreiben, ATemporaryASweepLockedFirstDoesNotStay) {
    static int verweigert = 0;
    testnaht::flock = [](int fd, int op) {
        if (verweigert > 0) {
            --verweigert;
            errno = EWOULDBLOCK;
            return -1;
        }
        return ::flock(fd, op);
    };
    verweigert = 3;
    QString fehler;
    const bool ok = OffenerOrdner::oeffnen(dir_.path()).schreiben("liste.csv", "neu", &fehler);
    testnaht::flock = ::flock;
    EXPECT_TRUE(ok) << fehler.toStdString();
    EXPECT_EQ(verweigert, 0);
    EXPECT_EQ(alle().join(' ').toStdString(), "liste.csv");
}

// A name as long as the file system allows is written, in one or more bytes a character.
TEST_F(Schreiben, ANameOf250BytesIsWritten) {
    for (const QString& name : {QString(246, 'n') + ".csv", QString(123, QChar(0xE4)) + ".csv"}) {
        ASSERT_EQ(QFile::encodeName(name).size(), 250);
        QString fehler;
        EXPECT_TRUE(OffenerOrdner::oeffnen(dir_.path()).schreiben(name, "inhalt", &fehler)) << fehler.toStdString();
        EXPECT_EQ(lies(pfad(name)), "inhalt");
    }
    EXPECT_EQ(alle().size(), 2) << "no temporary stays";
}

// Where the file system has no exclusive rename, the move makes a second name and removes the first; when
// that fails the move fails naming the file, and says so when both names remain.
TEST_F(Schreiben, AMoveWithoutExclusiveRenameReportsWhatFailed) {
    static QByteArray scheitert;   // the name whose removal fails; "*": every removal
    static int linkFehler = 0;
    testnaht::ohneExklusivesUmbenennen = true;
    testnaht::unlinkat = [](int fd, const char* n, int flags) {
        if (scheitert == "*" || scheitert == n) {
            errno = EACCES;
            return -1;
        }
        return ::unlinkat(fd, n, flags);
    };
    testnaht::linkat = [](int a, const char* b, int c, const char* d, int e) {
        if (linkFehler) {
            errno = linkFehler;
            return -1;
        }
        return ::linkat(a, b, c, d, e);
    };
    struct Fall {
        const char* was;
        QByteArray scheitert;
        int linkFehler;
        bool verschoben;
        QStringList danach;
        QStringList meldung;   // parts of the message
    };
    const QString von = pfad("a.jpg"), nach = pfad("geloescht/b.jpg");
    const Fall faelle[] = {
        {"both steps work", "", 0, true, {"geloescht/b.jpg"}, {}},
        {"the first name stays", "a.jpg", 0, false, {"a.jpg"}, {von, nach, "konnte nicht entfernt werden", "wurde nicht angelegt"}},
        {"both names remain", "*", 0, false, {"a.jpg", "geloescht/b.jpg"}, {von, nach, "beiden Namen"}},
        {"no hard links", "", EPERM, false, {"a.jpg"}, {von, "keine festen Verknüpfungen"}},
    };
    for (const Fall& f : faelle) {
        QDir(pfad("geloescht")).removeRecursively();
        QDir(dir_.path()).mkpath("geloescht");
        schreibe(von, "bild", 0644);
        scheitert = f.scheitert;
        linkFehler = f.linkFehler;
        const OffenerOrdner o = OffenerOrdner::oeffnen(dir_.path());
        QString fehler;
        EXPECT_EQ(o.verschieben("a.jpg", o.unterordner("geloescht"), "b.jpg", false, &fehler), f.verschoben) << f.was;
        QStringList da = alle();
        for (const QString& n : QDir(pfad("geloescht")).entryList(QDir::Files)) da << "geloescht/" + n;
        EXPECT_EQ(da, f.danach) << f.was;
        for (const QString& teil : f.meldung) EXPECT_TRUE(fehler.contains(teil)) << f.was << ": " << fehler.toStdString();
        scheitert.clear();
        QFile::remove(von);
    }
    testnaht::ohneExklusivesUmbenennen = false;
    testnaht::unlinkat = ::unlinkat;
    testnaht::linkat = ::linkat;
}

// A new file never replaces one: a name taken (before or meanwhile) gives way to the next, with or
// without the exclusive rename.
TEST_F(Schreiben, ANewFileTakesTheNextNameWhenItsNameIsTaken) {
    for (const bool ohne : {false, true}) {
        testnaht::ohneExklusivesUmbenennen = ohne;
        for (const QString& n : alle()) QFile::remove(pfad(n));
        schreibe(pfad("B.jpg"), "erstes", 0644);
        const OffenerOrdner o = OffenerOrdner::oeffnen(dir_.path());
        QStringList gefragt;
        const auto naechster = [&](const QString& belegt) {
            gefragt << belegt;
            if (belegt == "B_01.jpg") schreibe(pfad("B_02.jpg"), "fremd", 0644);   // another workstation, meanwhile
            return "B_0" + QString::number(gefragt.size()) + ".jpg";
        };
        schreibe(pfad("B_01.jpg"), "zweites", 0644);
        QString fehler;
        EXPECT_EQ(o.schreibenNeu("B.jpg", [](QFile& f) { return f.write("neu") == 3; }, naechster, &fehler), "B_03.jpg") << fehler.toStdString();
        EXPECT_EQ(gefragt, (QStringList{"B.jpg", "B_01.jpg", "B_02.jpg"}));
        EXPECT_EQ(alle(), (QStringList{"B.jpg", "B_01.jpg", "B_02.jpg", "B_03.jpg"})) << "ohne=" << ohne;
        EXPECT_EQ(lies(pfad("B.jpg")), "erstes");
        EXPECT_EQ(lies(pfad("B_02.jpg")), "fremd");
        EXPECT_EQ(lies(pfad("B_03.jpg")), "neu");
        EXPECT_TRUE(o.schreibenNeu("B.jpg", [](QFile&) { return true; }, {}, &fehler).isEmpty()) << "no next name: nothing written";
        EXPECT_EQ(alle().size(), 4);
    }
    testnaht::ohneExklusivesUmbenennen = false;
}

// A writer whose process number is not seen here (another PID namespace on this machine, a sandbox, a
// cloned workstation) holds its temporary locked: it survives every sweep, a minute untouched too, and the
// write completes. The writer runs in a PID namespace of its own under a number that runs nowhere here;
// where the machine refuses the namespace, its number is faked.
namespace fremd {
pid_t nummer = 0;
pid_t gefaelscht() { return nummer; }
} // namespace fremd

TEST_F(Schreiben, ALiveWritersTemporarySurvivesTheSweepWhateverItsProcessNumber) {
    int pidMax = 32768;
    {
        QFile f("/proc/sys/kernel/pid_max");
        if (f.open(QIODevice::ReadOnly)) pidMax = f.readAll().trimmed().toInt();
    }
    fremd::nummer = pidMax - 2;
    while (fremd::nummer > 300 && !(::kill(fremd::nummer, 0) != 0 && errno == ESRCH)) --fremd::nummer;
    int bereit[2], los[2];
    ASSERT_EQ(::pipe(bereit), 0);
    ASSERT_EQ(::pipe(los), 0);
    const QString ordner = dir_.path();
    const auto schreiber = [&]() -> int {
        if (::getpid() != fremd::nummer) testnaht::getpid = fremd::gefaelscht;
        const pid_t gesehen = testnaht::getpid ? testnaht::getpid() : ::getpid();
        const bool ok = OffenerOrdner::oeffnen(ordner).schreiben("angebot.pdf", [&](QFile& f) {
            f.write("erster Teil ");
            f.flush();
            (void)!::write(bereit[1], &gesehen, sizeof gesehen);
            char c = 0;
            if (::read(los[0], &c, 1) != 1) return false;
            return f.write("zweiter Teil") == 12;
        });
        return ok ? 0 : 1;
    };
    const auto warte = [](pid_t k) {
        int status = 0;
        return ::waitpid(k, &status, 0) == k && WIFEXITED(status) ? WEXITSTATUS(status) : 9;
    };
    const pid_t kind = ::fork();
    if (kind == 0) {
        ::close(bereit[0]);
        ::close(los[1]);   // the writer waits for this end alone: closed, it gives up
        if (::unshare(CLONE_NEWPID) != 0) ::_exit(schreiber());
        const pid_t erster = ::fork();   // number 1 of the new namespace
        if (erster == 0) {
            // the next number given out there is the one that runs nowhere here
            const int f = ::open("/proc/sys/kernel/ns_last_pid", O_WRONLY | O_CLOEXEC);
            const QByteArray n = QByteArray::number(fremd::nummer - 1);
            if (f >= 0) {
                (void)!::write(f, n.constData(), size_t(n.size()));
                ::close(f);
            }
            const pid_t k = ::fork();
            if (k == 0) ::_exit(schreiber());
            ::_exit(warte(k));
        }
        ::_exit(warte(erster));
    }
    kinder_ << kind;
    ::close(bereit[1]);
    ::close(los[0]);
    // however the test ends, the writer is let go
    const std::unique_ptr<int, void (*)(int*)> loslassen(&los[1], [](int* f) {
        if (*f >= 0) ::close(*f);
    });
    pid_t gesehen = 0;
    ASSERT_EQ(::read(bereit[0], &gesehen, sizeof gesehen), ssize_t(sizeof gesehen));
    ::close(bereit[0]);
    ASSERT_EQ(gesehen, fremd::nummer);
    ASSERT_TRUE(::kill(gesehen, 0) != 0 && errno == ESRCH) << "the writer's number runs here";
    const QStringList temp = temporaere("angebot.pdf");
    ASSERT_EQ(temp.size(), 1) << alle().join(' ').toStdString();
    ASSERT_TRUE(temp[0].contains("-" + QString::number(gesehen, 36) + "-")) << temp[0].toStdString();

    ASSERT_TRUE(OffenerOrdner::oeffnen(dir_.path()).schreiben("anderes.txt", "neu"));
    EXPECT_EQ(temporaere("angebot.pdf").join(' ').toStdString(), temp[0].toStdString()) << "swept while its writer runs";
    // untouched for two minutes: still locked, still at work
    const struct timespec vorZwei[2] = {{::time(nullptr) - 120, 0}, {::time(nullptr) - 120, 0}};
    if (::utimensat(AT_FDCWD, QFile::encodeName(pfad(temp[0])).constData(), vorZwei, 0) == 0) {
        ASSERT_TRUE(OffenerOrdner::oeffnen(dir_.path()).schreiben("anderes.txt", "neuer"));
        EXPECT_EQ(temporaere("angebot.pdf").join(' ').toStdString(), temp[0].toStdString())
            << "swept while its writer runs, untouched for two minutes";
    }

    ASSERT_EQ(::write(los[1], "1", 1), 1);
    EXPECT_EQ(warte(kind), 0) << "the write failed";
    kinder_.removeAll(kind);
    EXPECT_EQ(lies(pfad("angebot.pdf")), "erster Teil zweiter Teil");
    EXPECT_TRUE(temporaere("angebot.pdf").isEmpty());
}

// A user's own file whose name only looks like a temporary (a short host code, another shape) is no
// leftover: a sweep leaves it, however old.
TEST_F(Schreiben, AUsersFileShapedLikeATemporaryIsNotSwept) {
    const QString maschine(32, 'a');
    // the 4-character code this host's temporaries once carried, which another host's name could give too
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    quint32 fnv = 2166136261u;
    for (const char* p = host; *p; ++p) fnv = (fnv ^ quint8(*p)) * 16777619u;
    const QString kurz = QString::number(fnv % (36u * 36u * 36u * 36u), 36).rightJustified(4, '0');
    const QStringList namen = {
        ".angebot.pdf.~" + kurz + "-zz-abcdef",             // the shape of a short host code, this host's
        ".angebot.pdf.~" + maschine + "-zz-abcde",          // a random part too short
        ".angebot.pdf.~" + maschine.toUpper() + "-zz-abcdef",   // no machine id
        ".angebot.pdf.~" + maschine + "-zzzzzzzz-abcdef",   // no process number
        "angebot.pdf.~" + maschine + "-zz-abcdef",          // not hidden
    };
    const struct timespec alt[2] = {{::time(nullptr) - 3 * 86400, 0}, {::time(nullptr) - 3 * 86400, 0}};
    for (const QString& n : namen) {
        schreibe(pfad(n), "eigene Datei", 0644);
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(pfad(n)).constData(), alt, 0), 0);
    }
    ASSERT_TRUE(OffenerOrdner::oeffnen(dir_.path()).schreiben("anderes.txt", "neu"));
    for (const QString& n : namen) EXPECT_EQ(lies(pfad(n)), "eigene Datei") << n.toStdString();
}

} // namespace
