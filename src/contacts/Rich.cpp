#include "contacts/Rich.h"
#include "core/AnzeigeText.h"

#include "core/DataModule.h"
#include "core/WindowRegistry.h"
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
    const QString datei = platform::mapPath(dm.paths.sTableDirLoc + QStringLiteral("\\KdTmp.rtf"));
    if (datei.isEmpty()) return std::nullopt;
    QFile out(datei);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        platform::MessageService::error(QStringLiteral("Fehler:\r\n\r\n") + core::anzeigePfad(datei) + QStringLiteral("\r\n") + out.errorString());
        return std::nullopt;
    }
    out.write(text.toUtf8());   // the editor opens plain text as it is
    out.close();
    core::WindowRegistry::open(parent, dm, core::WindowCall{QStringLiteral("TFrmRich"), QStringLiteral("Notiz Erstellen/Ändern"),
                                                            {"AFileName", "FFileName"}, {datei, datei}});
    QFile in(datei);
    if (!in.open(QIODevice::ReadOnly)) return text;
    // the editor saves RTF; the remark column keeps the plain text
    return report::rtfToPlainText(in.readAll()).left(maxLen);
}

} // namespace contacts
