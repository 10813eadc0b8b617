#pragma once
#include <QString>
#include <QStringList>
#include <functional>

namespace platform {

struct CommandResult {
    bool started = false;
    int exitCode = -1;
    QString output;   // standard output and error together
};

// Runs a configured command line (dial-up, drive mapping, backup tools) and waits for it.
// The line is split like a shell would split words, with double quotes grouping.
CommandResult runCommand(const QString& commandLine, int timeoutMs = 60000);
CommandResult runProgram(const QString& program, const QStringList& args, int timeoutMs = 60000);
QStringList splitCommandLine(const QString& commandLine);

// Starts a program without waiting: for the configured program entries alone (update installer, remote
// support, external tools), never for a name taken from stored or typed data.
bool startDetached(const QString& program, const QStringList& args = {}, const QString& workDir = {});

// Opens a web or mail address, or a configured program entry, with the program the desktop associates with
// it. A document goes through dateiZeigen / dokumentZeigen (DokumentZeigen.h), which never start a program.
bool openWithAssociatedProgram(const QString& pathOrUrl);

// What a test puts in place of the desktop: every program started and every file or address opened goes to
// it instead, and its answer counts as the desktop's. Empty gives the desktop back; the one before is returned.
struct Start {
    bool programm = false;   // startDetached; else openWithAssociatedProgram
    QString ziel;
    QStringList argumente;
};
using Starter = std::function<bool(const Start&)>;
Starter setzeStarter(Starter starter);

} // namespace platform
