#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "core/Grid.h"
#include "tasks/SPP_Monitoring_TMS.h"

// Page 7 "Überfällige Prüfungen" of the monitoring board: the playgrounds whose next inspection of a kind
// is due (its next-due date before today or missing). The dates come from the schedule completion
// (core/NextPrf.h), which the board runs when it opens.
namespace tasks {

struct UeberAuswahl {
    QList<int> arten;   // the chosen order kinds (ArtLfdNr); empty: every kind
    QDate heute;
    int akt_kunde = 0;
};
core::GridQuery ueberAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const UeberAuswahl& a);

extern const QString kUeberFehler;   // "SQL_Fehler <SPP_Mon-7317>..."

} // namespace tasks
