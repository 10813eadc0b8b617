#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "core/Grid.h"
#include "core/WindowRegistry.h"

// The task view by object: the inspection findings or the repair tasks of the tenant, grouped by
// object, and the windows a row or the print button opens.
namespace tasks {

inline const QString kAufgabenVwWindow = QStringLiteral("TFrm_SPP_AufgabenVw");

enum class VwModus { Keiner, Pruefungen /* 'P' */, Aufgaben /* 'A' */ };

// RG_AufgabenStatus
enum VwStatus { VwAlle = 0, VwOffen = 1, VwErledigt = 2 };

struct AufgabenVwAuswahl {
    int prfArt = 0;          // RG_Prf_Art: 1 'R', 2 'Q', 3 'H'
    int prfErg = 0;          // RG_Prf_Erg: 1 class 2 and above
    int prfDatum = 2;        // RG_PrfDatum: 0 the pickers, 1 the last 365 days, 2 no bound
    int aufgabenStatus = VwAlle;
    QDate von, bis, heute;
};

// The tenant's tables (the active customer's copies in tenant mode).
struct VwTabellen {
    QString vako010, vako020, vako040;
};
VwTabellen vwTabellen(core::TDataModule01& dm);

// The findings of the tenant by object.
core::GridQuery befundeVwAbfrage(core::TDataModule01& dm, const AufgabenVwAuswahl& a);
// The tasks of the tenant's objects (tasks only: an object without a task has nothing to show). Open
// and done follow the completion date: open tasks have none, done ones one within the period.
core::GridQuery aufgabenVwAbfrage(core::TDataModule01& dm, const AufgabenVwAuswahl& a);

// A clicked row's object and its playground.
struct VwObjekt {
    bool gefunden = false;
    int objekt = 0, parent = 0;
    QString objName, sppName;
};
VwObjekt vwObjekt(core::TDataModule01& dm, int objekt);

extern const QString kVwObjektFehlt;    // "<mon_010>"
extern const QString kVwKeineDaten;     // "Keine Datensätze gefunden"
extern const QString kVwFehler;         // a query that failed

// The editor a row opens; the task mode also fills the transfer strings the task editor reads.
core::WindowCall befundVwCall(core::TDataModule01& dm, const db::Row& row, const VwObjekt& o);
core::WindowCall aufgabeVwCall(core::TDataModule01& dm, const db::Row& row, const VwObjekt& o);
// The numbers of the tasks a task query lists, read in one statement.
QList<int> vwAufgaben(core::TDataModule01& dm, const core::GridQuery& q);
// "&Drucken": the task list of the given tasks, or the inspection report over the period unless it is unbounded.
core::WindowCall aufgabenListeVwCall(int act_spp, const QList<int>& aufgaben);
core::WindowCall berichtVwCall(const AufgabenVwAuswahl& a, int act_spp);

} // namespace tasks
