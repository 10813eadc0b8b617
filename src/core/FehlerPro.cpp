#include "core/FehlerPro.h"

#include "core/DataModule.h"
#include "core/a_univ_rout.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "platform/DateText.h"

#include <QCoreApplication>
#include <QDir>
#include <QCursor>
#include <QGuiApplication>

namespace core {

using platform::MessageService;

namespace {
QString inFolder(const QString& folder, const QString& name) { return folder + QLatin1Char('\\') + name; }

// yymmdd of the program's date text "dd.mm.yyyy"
QString yymmdd(const TDataModule01& dm, const QDate& fallback) {
    const QString d = dm.GlHeute.size() >= 10 ? dm.GlHeute : platform::dateText(fallback);
    return d.mid(8, 2) + d.mid(3, 2) + d.left(2);
}

class WaitCursor {
public:
    WaitCursor() : gui_(qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (gui_) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    ~WaitCursor() {
        if (gui_) QGuiApplication::restoreOverrideCursor();
    }

private:
    bool gui_;
};
} // namespace

bool FehlerPro(TDataModule01& dm, const QString& u_ProArt, const QString& u_string, const QString&, const QDateTime& now) {
    return FehlerPro(dm, u_ProArt, QStringList{u_string}, now);
}

bool FehlerPro(TDataModule01& dm, const QString& u_ProArt, const QStringList& u_strings, const QDateTime& now) {
    const bool run = u_ProArt == QLatin1String("AP");
    if (run && dm.GlFehPro != 1) return false;
    if (u_strings.isEmpty()) return true;
    const QString name = (run ? QStringLiteral("QVXPro_") : QStringLiteral("CSPro_")) + yymmdd(dm, now.date()) +
                         QLatin1Char('_') + dm.GlWSNr + QStringLiteral(".txt");
    // date, time (and for the run protocol the version), workstation and user before every line
    QString kopf = now.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) + QLatin1Char(' ');
    if (run) kopf += dm.GlVersion + QLatin1Char(' ');
    kopf += dm.GlWSNr + QLatin1Char('/') + dm.GlNKz + QStringLiteral(": ");
    QString text;
    text.reserve(u_strings.size() * (kopf.size() + 48));
    for (const QString& s : u_strings) text += kopf + s + QStringLiteral("\r\n");

    // appended through the data folder held open, never through a link: a protocol name planted as a link
    // (to the database too) or its folder swapped for one leads nowhere
    const platform::OffenerOrdner folder =
        dm.paths.sTableDir.isEmpty() ? platform::OffenerOrdner() : platform::OffenerOrdner::oeffnen(dm.paths.sTableDir, QStringLiteral("Protokolle"), true);
    // A protocol must never stop the work it traces: on failure the run protocol goes quiet.
    if (!folder.ok() || !folder.anhaengen(name, platform::toCp1252(text))) {
        dm.GlFehPro = 0;
        return false;
    }
    return true;
}

void CheckQVXVersion(TDataModule01& dm, const QString& u_datei, const QString& u_updname) {
    dm.GlUpdate.clear();
    if (dm.GlPfadUpd.isEmpty() || dm.GlPfadProg.isEmpty()) return;
    // read through the update folder as opened, never through a link
    QFile versionFile;
    if (!platform::dateiImOrdner(dm.GlPfadUpd, u_datei).lesen(versionFile)) return;
    const QString updProgram = inFolder(dm.GlPfadUpd, u_updname);
    if (!QFileInfo(platform::mapPath(updProgram)).isFile()) return;
    const QString line = platform::decodeUtf8OrCp1252(versionFile.readLine()).trimmed();
    versionFile.close();
    if (line.isEmpty()) return;
    if (!(dm.GlVersion.trimmed() < line)) return;

    if (!MessageService::confirm(QStringLiteral("QVX-Versions-Manager:\r\n\r\nEs steht eine neuere Quorvik-Version zur Verfügung!"
                                                "\r\n\r\nSoll die Version >") + line + QStringLiteral(" jetzt übertragen werden?")))
        return;
    MessageService::information(QStringLiteral("QVX-Versions-Manager:\r\n\r\nDie Version ") + line +
                                QStringLiteral(" wird heruntergeladen,") + QStringLiteral("\r\n") +
                                QStringLiteral("sobald Sie diese Meldung bestätigen.") + QStringLiteral("\r\n") +
                                QStringLiteral("\r\n") + QStringLiteral("Zum Installieren nach Verlassen des Quorviks:") +
                                QStringLiteral("\r\n") + QStringLiteral("1. extrahieren bestätigen ") + QStringLiteral("\r\n") +
                                QStringLiteral("2. danach 'Schliessen'") + QStringLiteral("\r\n") +
                                QStringLiteral("jetzt steht die aktuelle Version zur Verfügung!"));
    const QString target = inFolder(dm.GlPfadProg, u_updname);
    bool copied = false;
    {
        WaitCursor wait;
        QCoreApplication::processEvents();
        // into the program folder held open: a name there planted as a link is replaced, never followed
        copied = FileCopy(updProgram, platform::dateiImOrdner(dm.GlPfadProg, u_updname));
    }
    // an older copy left from an earlier run must not pass for this one
    if (copied && QFileInfo::exists(platform::mapPath(target))) dm.GlUpdate = target;
}

bool StartUpdateAtExit(TDataModule01& dm, const QDate& today, const QString& programFile) {
    if (dm.GlUpdate.isEmpty()) return false;
    MessageService::information(QStringLiteral(
        "QVX-Versions-Manager:\r\n\r\nDie übertragene Programm-Version wird installiert,\r\nsobald Sie diese Meldung "
        "bestätigen.\r\n\r\nZum Installieren verfahren Sie danach wie folgt:\r\n1. extrahieren bestätigen \r\n2. danach "
        "'Schliessen'\r\nIm Anschluss steht die aktuelle Version zur Verfügung!"));
    const QString self = programFile.isEmpty() ? QCoreApplication::applicationFilePath() : programFile;
    FileCopy(self, platform::dateiImOrdner(dm.GlPfadProg, QStringLiteral("vako_") + dm.GlVersion.left(7) + QLatin1Char('_') +
                                                           platform::dateText(today) + QStringLiteral(".exe")));
    const QString update = platform::mapPath(dm.GlUpdate);
    if (update.isEmpty() || !QFileInfo(update).isFile()) return false;
    return platform::startDetached(update, {}, QFileInfo(update).path()) || platform::openWithAssociatedProgram(update);
}

} // namespace core
