/*
 * Runs programs either waited for, with their output collected, or started and left alone. The
 * waiting calls use QProcess directly. The two that do not wait first ask one function shared by
 * the whole process, and reach the desktop only while it is empty.
 */
#include "platform/Process.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>
#include <utility>

namespace platform {

namespace {
Starter& starter() {
    static Starter s;
    return s;
}
} // namespace

Starter setzeStarter(Starter s) {
    std::swap(starter(), s);
    return s;
}

QStringList splitCommandLine(const QString& commandLine) {
    return QProcess::splitCommand(commandLine);
}

// Blocks the caller for up to 10 s to start, then timeoutMs, then 2 s more after a kill. A program
// that does not start leaves started false and exitCode -1.
CommandResult runProgram(const QString& program, const QStringList& args, int timeoutMs) {
    CommandResult r;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForStarted(10000)) return r;
    r.started = true;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Lets the killed process end before its output is read; what it wrote until then is still
        // returned.
        p.waitForFinished(2000);
        r.exitCode = -1;
    } else {
        // After a crash exitCode() means nothing, so -1 stands for it.
        r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
    r.output = QString::fromLocal8Bit(p.readAll());
    return r;
}

CommandResult runCommand(const QString& commandLine, int timeoutMs) {
    QStringList parts = splitCommandLine(commandLine);
    if (parts.isEmpty()) return {};
    const QString program = parts.takeFirst();
    return runProgram(program, parts, timeoutMs);
}

bool startDetached(const QString& program, const QStringList& args, const QString& workDir) {
    if (starter()) return starter()(Start{true, program, args});
    return QProcess::startDetached(program, args, workDir);
}

bool openWithAssociatedProgram(const QString& pathOrUrl) {
    if (starter()) return starter()(Start{false, pathOrUrl, {}});
    const QUrl url = pathOrUrl.contains(QLatin1String("://")) ? QUrl(pathOrUrl) : QUrl::fromLocalFile(pathOrUrl);
    return QDesktopServices::openUrl(url);
}

} // namespace platform
