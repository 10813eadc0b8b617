#include "contacts/Rich.h"
#include "core/Feldlaenge.h"
#include "core/AnzeigeText.h"

#include "core/DataModule.h"
#include "core/WindowRegistry.h"
#include "platform/DateiImOrdner.h"
#include "platform/DatenbankDatei.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "report/Rtf.h"

#include <QFile>

#include <QGuiApplication>
#include <QFileInfo>

namespace contacts {

QString richCaption(const QString& datei) {
    return QStringLiteral("%1 - %2").arg(QFileInfo(datei).fileName(), QGuiApplication::applicationDisplayName());
}

QString aenderungenSpeichernText(const QString& datei) {
    return QStringLiteral("Änderungen speichern %1?").arg(datei);
}

std::optional<QString> bemerkungImEditor(QWidget* parent, core::TDataModule01& dm, const QString& text, int maxLen) {
    // written and read back through the local data folder as opened here: a link of the name is refused,
    // never written or read through
    const platform::DateiImOrdner ziel = platform::dateiImOrdner(dm.paths.sTableDirLoc, QStringLiteral("KdTmp.rtf"));
    const QString datei = ziel.ok() ? ziel.pfad : platform::mapPath(dm.paths.sTableDirLoc + QStringLiteral("\\KdTmp.rtf"));
    if (datei.isEmpty()) return std::nullopt;
    QString fehler;
    // the editor opens plain text as it is; the mark says UTF-8 whatever characters the remark holds
    if (!ziel.schreiben("\xEF\xBB\xBF" + text.toUtf8(), &fehler)) {
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::anzeigePfad(datei) + QStringLiteral("\r\n") + fehler);
        return std::nullopt;
    }
    core::WindowRegistry::open(parent, dm, core::WindowCall{QStringLiteral("TFrmRich"), QStringLiteral("Notiz Erstellen/Ändern"),
                                                            {"AFileName", "FFileName"}, {datei, datei}});
    QFile in;
    if (!ziel.lesen(in)) return text;
    // the editor saves RTF; the remark column keeps the plain text (the remark as it was when it is unreadable)
    bool lesbar = false;
    QByteArray rtf;
    const QString neu = platform::ganzLesen(in, report::kGroessteNotiz, datei, rtf) ? report::rtfToPlainText(rtf, &lesbar) : QString();
    return lesbar ? core::ersteZeichen(neu, maxLen) : text;
}

} // namespace contacts
