/*
 * Keeps registry-like values in one INI file, the root's name as the outermost group and the key
 * path below it. Each call opens the file anew at the path settingsFile() gives, so a changed
 * environment variable counts from the next call on.
 */
#include "platform/SettingsStore.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

namespace platform {
namespace {
QString group(RegistryRoot root, QString key) {
    // Indexed by the enum's value: the order must match RegistryRoot. CurrentUser with
    // "\Software\X" gives "HKEY_CURRENT_USER/Software/X".
    static const char* names[] = {"HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_CLASSES_ROOT"};
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.startsWith(QLatin1Char('/'))) key.remove(0, 1);
    return QLatin1String(names[int(root)]) + QLatin1Char('/') + key;
}
} // namespace

QString settingsFile() {
    const QByteArray env = qgetenv("QUORVIK_SETTINGS_FILE");
    if (!env.isEmpty()) return QString::fromLocal8Bit(env);
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.config");
    return dir + QStringLiteral("/quorvik/registry.ini");
}

bool registryKeyExists(RegistryRoot root, const QString& key) {
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.beginGroup(group(root, key));
    // A key exists only through what it holds: without entries or subkeys it counts as absent.
    return !s.childKeys().isEmpty() || !s.childGroups().isEmpty();
}

QString registryRead(RegistryRoot root, const QString& key, const QString& entry) {
    QSettings s(settingsFile(), QSettings::IniFormat);
    return s.value(group(root, key) + QLatin1Char('/') + entry).toString();
}

bool registryWrite(RegistryRoot root, const QString& key, const QString& entry, const QString& value) {
    QDir().mkpath(QFileInfo(settingsFile()).path());
    QSettings s(settingsFile(), QSettings::IniFormat);
    s.setValue(group(root, key) + QLatin1Char('/') + entry, value);
    // Writes the file now; before that, status() could not report a failed write.
    s.sync();
    return s.status() == QSettings::NoError;
}

} // namespace platform
