#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace core {

struct TDataModule01;

// Appends one line to the day's protocol file of this workstation in <sTableDir>\Protokolle:
// "AP" (run protocol, only while GlFehPro is 1) or "CS" (status check, always). u_aufruf is not written.
// A folder or file that cannot be written never stops the caller: the run protocol switches itself
// off (GlFehPro = 0) and the call returns false.
bool FehlerPro(TDataModule01& dm, const QString& u_ProArt, const QString& u_string, const QString& u_aufruf = {},
               const QDateTime& now = QDateTime::currentDateTime());
// The same for many lines stamped with one time, the file opened once: a long run writes its protocol
// by the batch.
bool FehlerPro(TDataModule01& dm, const QString& u_ProArt, const QStringList& u_strings,
               const QDateTime& now = QDateTime::currentDateTime());

// Offers a newer program version from the update folder and fetches its update program into the
// program folder. GlUpdate holds the fetched copy's path, or is empty.
void CheckQVXVersion(TDataModule01& dm, const QString& u_datei, const QString& u_updname);

// At program end with GlUpdate set: backs up the program file (default: the running program) as
// vako_<version>_<date>.exe in the program folder and starts the fetched update program.
// False when there was nothing to start or it could not be started.
bool StartUpdateAtExit(TDataModule01& dm, const QDate& today = QDate::currentDate(), const QString& programFile = {});

} // namespace core
