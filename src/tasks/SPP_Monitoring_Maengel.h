#pragma once
#include <QDate>
#include <QString>

#include "core/Grid.h"
#include "core/WriteResult.h"
#include "tasks/SPP_Monitoring_TMS.h"

// Pages 1 "Mängel" and 4 "Bürger-Meldungen" of the monitoring board: the defects query and linking a
// finding to an open task of its object.
namespace tasks {

enum class MaengelModus { Normal, Fraglich /* "F" */, Buerger /* "B" */ };

struct MaengelAuswahl {
    MaengelModus modus = MaengelModus::Normal;
    int ordnungsNr = 5;          // RGOrdnungsNr (page 1)
    int befund = 0;              // RGBefund (page 1)
    bool mangelPlaetze = false;  // CBMangelPlaetze
    int ordnungsNrBM = 0;        // RGOrdnungsNr_BM (page 4)
    int statusBM = 0;            // RGStatus_BM (page 4): 1 = without task
    QDate von, bis;              // the period, whole days
    int befundNr = 0;            // search by number when above 0
    int akt_kunde = 0;
    QString userDb = QStringLiteral("UserDB");   // the web application's user database (mode F)
};

// The defects query, newest finding first (page 4: newest object first). Mode F joins the web users for
// the inspector's name only when their database is there; without it the names stay empty.
core::GridQuery maengelAbfrage(core::TDataModule01& dm, const MonitorTabellen& t, const MaengelAuswahl& a);

// The traffic light of the "Status" column, as a step of the program's traffic-light icons: 0 without a
// current class, 9 when the current class is 7, 8 or 9 (removed), else by the class found.
int befundAmpel(const db::Row& r);

extern const QString kMaengelFehler;        // "Fehler <042_Uebers 3849>..."
extern const QString kFraglichHinweis;      // choosing "3  fragliche Befunde"
QString keinBefundMitNummer(int nr);

// Class filter on a defect class column: 1 =1, 2 =2, 3 3/4, 4 5/6, 5 >2 (page 1 and 4 also <7), 0 none.
void klassenFilter(db::Conditions& w, const QString& column, int index, bool bisSechs);

// ---- linking a finding to a task ----

struct BindenAufgabe {     // the current row of the task list
    int lfdnrA = 0;
    int lfdnrO = 0;         // the task's object
    QDate datum;
    QString ktext;
    bool erledigt = false;
};
struct BindenBefund {
    int befund = 0;
    int objekt = 0;         // akt_objekt
    QString datum;          // the row's date text
    QString objektTitel, kurztext;
};

// The refusal (object differs, finding already linked, task done), else an empty text.
QString bindenVerweigert(core::TDataModule01& dm, const BindenBefund& b, const BindenAufgabe& a);
QString bindenFrage(const BindenBefund& b, const BindenAufgabe& a);
QString bindenErledigt(const BindenBefund& b, const BindenAufgabe& a);
extern const QString kBindenFehler;
// Checks again and writes the link row; a refusal writes nothing.
core::WriteResult befundAnAufgabeBinden(core::TDataModule01& dm, const BindenBefund& b, const BindenAufgabe& a);

// The inspection kind the finding editor opens with: the current one, else "I" (an internal finding, as from
// the object form), so that a finding made there is saved with a kind.
QString befundEditorArt(const core::TDataModule01& dm);

// The questionable action is refused for a finding that already has a task.
bool befundHatAufgabe(core::TDataModule01& dm, int befund);
extern const QString kFraglichHatAufgabe;

} // namespace tasks
