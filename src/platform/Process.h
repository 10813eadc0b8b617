#pragma once
#include <QString>
#include <QStringList>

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

// Starts a program without waiting (update installer, remote support, external backup).
bool startDetached(const QString& program, const QStringList& args = {}, const QString& workDir = {});

// Opens a file or web address with the program the desktop associates with it.
bool openWithAssociatedProgram(const QString& pathOrUrl);

} // namespace platform
