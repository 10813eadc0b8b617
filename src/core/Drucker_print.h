#pragma once
// The printer side of the printer assignments: QPrinter belongs to the windows library.
#include "core/Drucker.h"

#include <QPrinter>

namespace core {

// Applies the group's assignment to `printer` before printing: the stored printer when it is installed, else
// the default printer; then A4 and the stored bin, duplex and orientation that are above 0. The applied
// values go to GlDruckername, GlDruckerEinzug, GlDruckerEinzugName, GlDruckerDuplex. Without a stored
// printer name only the default printer is selected and those fields stay as they were; the result is then
// false.
bool INI_Drucker(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1, QPrinter& printer);

// A4, and bin, duplex and orientation when each is above 0.
void Ini_Einstellungen(QPrinter& printer, int bin, int duplex, int orientation);

// Name of paper bin u_ibin of the printer followed by one blank ("Unterer Schacht "), "" when the printer has
// no such bin. The bins are the standard bins of the printer drivers.
QString GetBinnames(const QPrinter& printer, int u_ibin);

// The installed printer of that name, else the default printer ("" when there is none).
QString installedPrinterOrDefault(const QString& name);

// Code conversions between the stored numbers and QPrinter; nullopt for codes Qt has no value for.
std::optional<QPrinter::PaperSource> paperSourceOfBin(int bin);
std::optional<QPrinter::DuplexMode> duplexOfCode(int duplex);

} // namespace core
