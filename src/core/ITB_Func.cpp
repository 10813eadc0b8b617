/*
 * Locates the program's configuration file, passes reads and writes of its items on to the
 * platform layer, and scrambles texts with a repeating key.
 */
#include "core/ITB_Func.h"

#include "core/DataModule.h"

#include "platform/IniFile.h"
#include "platform/PathMapping.h"

#include <QFileInfo>

namespace core {

const QString kIniMissing = QStringLiteral(
    "INITIALISIERUNGS-FEHLER:\r\n\r\nEs konnte kein Programmlaufwerk gefunden werden!\r\nEs erfolgt ein Programm-Abbruch!");

QString findIniFile() {
    const QString onC = platform::mapPath(QStringLiteral("c:\\jymgmbh\\prog\\vako.ini"));
    if (!onC.isEmpty() && QFileInfo(onC).isFile()) return onC;
    // Drives are tried in alphabetical order, so with the file on both D and E the one on D wins.
    // Drives that are not fixed are skipped before their path is looked at.
    for (char l = 'A'; l <= 'Z'; ++l) {
        const QChar drive(l);
        if (platform::driveType(drive) != platform::DriveType::Fixed) continue;
        const QString p = platform::mapPath(QString(drive) + QStringLiteral(":\\jymgmbh\\prog\\vako.ini"));
        if (!p.isEmpty() && QFileInfo(p).isFile()) return p;
    }
    return {};
}

QString GetIniItem(const QString& f, const QString& s, const QString& k) { return platform::readIniValue(f, s, k); }

bool WriteIniItem(const QString& f, const QString& s, const QString& k, const QString& v, QString* fehler) {
    return platform::writeIniValue(f, s, k, v, fehler);
}

QString XORverschl(const QString& s) {
    static const QString key = QStringLiteral("Qv7#rK!p2Lm@Zx");   // 14 characters
    QString out = s;
    int k = 0;
    for (int i = 0; i < out.size(); ++i) {
        const char16_t c = out[i].unicode();
        if (c >= 32) {
            const char16_t x = c ^ key[k].unicode();
            // A result below 32 would be a control character, so the original stays; a second pass
            // keeps it again.
            if (x >= 32) out[i] = QChar(x);
        }
        // Advances for unchanged characters too, so that both passes pair each position with the
        // same key character.
        k = (k + 1) % key.size();
    }
    return out;
}

QString programIni(const TDataModule01& dm, const char* section, const char* key) {
    return GetIniItem(dm.paths.sIniFileName, QLatin1String(section), QLatin1String(key));
}

} // namespace core
