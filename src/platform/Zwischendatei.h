#pragma once
#include <QByteArray>
#include <sys/types.h>

// What the writes of an opened folder share: the hidden temporary beside the target (its name, its
// mode, its lock while it grows), moving a finished file under a name without replacing one, and the
// leftovers of writers that were stopped.
namespace platform::zwischen {

// ".<name>.~<machine>-<pid>-<random>": the target's name cut to a bounded length (at a character's
// boundary), so a name as long as the file system allows still has its temporary; the machine (its id,
// 32 hex digits) and process tell whose it is.
QByteArray name(const QByteArray& ziel);

// Creates the temporary for `ziel` in folder `fd`, readable by its owner alone and locked (flock) while
// this descriptor or a duplicate of it is open: the writer keeps it until the name is taken. The
// descriptor (-1 with errno), the name in `temp`.
int anlegen(int fd, const QByteArray& ziel, QByteArray& temp);

// The process's umask, read without changing it (setting it to learn it would change it for every thread).
mode_t umaske();

// The mode a file written under `ziel` in folder `fd` takes: that of the regular file it replaces, else
// what a new file gets under the process's umask.
mode_t modus(int fd, const QByteArray& ziel);

// Removes the temporaries in folder `fd` whose writer no longer runs, only ever one whose lock it takes:
// one of this machine whose process is gone here (else untouched for a minute); one of another machine
// when untouched for a day. A name of any other shape is no temporary. How many went.
int resteEntfernen(int fd);

// Moves `von` of folder `vonFd` to `nach` of `nachFd` without replacing an entry: 0, else errno (EEXIST:
// taken) and the step that failed. Where the file system has no exclusive rename, a second name, then the
// first goes; when that fails the second goes again, and when that fails too `beide` says both remain.
enum class Schritt { Umbenennen, Verknuepfen, Entfernen };
int ohneErsetzen(int vonFd, const QByteArray& von, int nachFd, const QByteArray& nach, Schritt* woran = nullptr,
                 bool* beide = nullptr);

} // namespace platform::zwischen

// For tests: the system calls a move without replacing falls back on, to reach that path where the file
// system has the exclusive rename, and to make the second name or the first name's removal fail; the
// process number a temporary carries, for a writer whose number is not seen here.
namespace platform::testnaht {
extern bool ohneExklusivesUmbenennen;
extern int (*linkat)(int, const char*, int, const char*, int);
extern int (*unlinkat)(int, const char*, int);
// The process number a temporary's name carries (null: the process's own).
extern pid_t (*getpid)();
// The lock a writer takes on its new temporary (a sweep may have taken it first).
extern int (*flock)(int, int);
} // namespace platform::testnaht
