#pragma once
#include "core/DataModule.h"
#include "platform/DateiImOrdner.h"
#include "platform/DateiName.h"

#include <QString>
#include <memory>

// Where report PDFs and lists are filed: the report folder as the administrator set it up and, in client
// mode, its subfolder "M" + the active customer's number, opened without following links. One opening
// serves the check and the write, so a customer folder swapped for a link meanwhile takes nothing.
namespace core {

inline QString berichtsUnterordner(const TDataModule01& dm) {
    return dm.GlMandSys > 0 ? QStringLiteral("M") + QString::number(dm.GlLfdNr001) : QString();
}

// The customer's report folder opened, made when missing (only on a drive that is there, never through a
// link out of the report folder); not ok() with the reason otherwise.
inline std::shared_ptr<const platform::OffenerOrdner> berichtsOrdnerOeffnen(const TDataModule01& dm) {
    return std::make_shared<const platform::OffenerOrdner>(platform::OffenerOrdner::oeffnen(dm.paths.sReportDir, berichtsUnterordner(dm), true));
}

// The file `datei` (a single name) of that folder, held open for the writer; otherwise `fehler` names the
// folder and nothing may be written.
// `datei` is made from stored data: anything but a plain file name is refused, naming it, before any folder is made.
inline platform::DateiImOrdner berichtsDatei(const TDataModule01& dm, const QString& datei) {
    if (!platform::dateiNameFehler(datei).isEmpty())
        return platform::DateiImOrdner{.fehler = platform::dateiNameAbgelehnt(datei, QStringLiteral("der Auftrags-Nr. und der Bezeichnung des Platzes"))};
    return platform::imOrdner(berichtsOrdnerOeffnen(dm), datei);
}

} // namespace core
