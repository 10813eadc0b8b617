#pragma once
#include <QString>

namespace core {

// "vako.ini": "C:\jymgmbh\prog\vako.ini", else the first fixed drive A..Z that holds
// "\jymgmbh\prog\vako.ini". Native path, or "" when no drive holds it.
QString findIniFile();
extern const QString kIniMissing;   // the message when none is found

QString GetIniItem(const QString& sIniFile, const QString& sIniSection, const QString& sIniItem);
struct TDataModule01;
// An item of the program's own configuration file (dm.paths.sIniFileName).
QString programIni(const TDataModule01& dm, const char* section, const char* key);
// False, nothing written, with `fehler` saying why (platform::writeIniValue): the caller shows it.
bool WriteIniItem(const QString& sIniFile, const QString& sIniSection, const QString& sIniItem, const QString& sIniValue,
                  QString* fehler = nullptr);

// Scrambles and unscrambles stored credentials; its own inverse for every character whose result is >= 32.
QString XORverschl(const QString& s);

} // namespace core
