#pragma once
#include <QPageLayout>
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

// Code conversion between the stored number and Qt; nullopt for codes Qt has no value for.
std::optional<QPageLayout::Orientation> orientationOfCode(int orientation);

} // namespace core
