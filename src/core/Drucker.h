#pragma once
#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <optional>

namespace core {

struct TDataModule01;

// The printer assignment of a printer group ("DruReOrg", "DruReKop", "DruAngebot", ...) for a workstation:
// rows of VAKO057 with SA_1 = the group and SA_2 = DruckerName, Einzug, EinzugName, Duplex, Orientation.
// The numbers are the stored printer codes: bin numbers as the printer drivers number their bins
// (1 upper, 2 lower, 4 manual, 7 automatic ...), duplex 1 none, 2 long edge, 3 short edge, orientation
// 1 portrait, 2 landscape. An empty or non-numeric number reads as 0 (not set).
struct Druckerzuordnung {
    QString DruckerName;
    int Einzug = 0;
    QString EinzugName;
    int Duplex = 0;
    int Orientation = 0;
};

// Reads the five values of the group for the workstation ("00": any workstation).
Druckerzuordnung Lies_Druckerzuordnung(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1);
// Writes the five values of the group for the workstation, all or none. False after the error box.
bool Schreib_Druckerzuordnung(TDataModule01& dm, const QString& u_wsnr, const QString& u_sa1, const Druckerzuordnung& z);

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

// Code conversions between the stored numbers and Qt; nullopt for codes Qt has no value for.
std::optional<QPrinter::PaperSource> paperSourceOfBin(int bin);
std::optional<QPrinter::DuplexMode> duplexOfCode(int duplex);
std::optional<QPageLayout::Orientation> orientationOfCode(int orientation);

} // namespace core
