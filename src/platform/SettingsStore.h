#pragma once
#include <QString>

namespace platform {

// Stands in for the registry: keys and values per root in one file of the user's
// (QUORVIK_SETTINGS_FILE, else the user's configuration folder).
enum class RegistryRoot { CurrentUser, LocalMachine, ClassesRoot };

QString settingsFile();
bool registryKeyExists(RegistryRoot root, const QString& key);
QString registryRead(RegistryRoot root, const QString& key, const QString& entry);   // "" when absent
bool registryWrite(RegistryRoot root, const QString& key, const QString& entry, const QString& value);

} // namespace platform
