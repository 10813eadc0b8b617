#pragma once
#include <QDate>
#include <QString>

#include "platform/SettingsStore.h"

namespace db { class Row; }

namespace core {

struct TDataModule01;

extern const QString kProgramVersion;       // "V221209.1"
extern const QString kSecondInstance;       // message for a second start

// The start sequence after connecting: settings from the configuration file, date checks, formats,
// VAT rates, PDF folder, own-company row. False when the start cannot go on (nobody may log in).
bool Version(TDataModule01& dm, const QDate& today = QDate::currentDate());
// The own company's names, address and abbreviation from its `VAKO013` row into the program-wide state.
void firmaUebernehmen(TDataModule01& dm, const db::Row& firma);

// Build date of a version text "VyymmddX": 09.12.2022 for "V221209.1".
QDate buildDate(const QString& version);
// Tenant as the start normalises it: "007" -> "7", missing or not a number -> "0".
QString normaliseTenant(const QString& configured);

void A_Set_Windows_Time_Format();
QString Read_Registry(platform::RegistryRoot root, const QString& key, const QString& entry);
void Write_Registry(platform::RegistryRoot root, const QString& key, const QString& entry, const QString& value);

// The program writes its PDF files itself and so takes the PDF printer's place: always installed.
void Check_PDFCreatorInst(TDataModule01& dm);
int Check_PDFCreator_PFad(TDataModule01& dm, bool unused = false);
extern const QString kPdfPrinterKey;        // "Software\PDFCreator\Program"

// Volume information of "<drive>:\" (label, serial as hex, serial, longest name, file system).
bool A_Get_FestplattenInfos(QChar drive, QString& label, QString& serialHex, quint32& serial, int& maxNameLength,
                            QString& fileSystem);

// Factor of TA_UnivScreen.Scale for a design height and screen height (percent of 96 dpi).
int scaleFactor(int designHeight, int screenHeight);

} // namespace core
