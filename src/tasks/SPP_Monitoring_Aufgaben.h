#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/Grid.h"
#include "tasks/SPP_Monitoring_TMS.h"

// Page 2 "Aufgaben" of the monitoring board: the task query by status, trade and class, the state of a
// row that gives its colour, the task list of one finding or object, and the trade box.
namespace tasks {

// RG_AufgabenStatus
enum AufgabenStatus { StatusAlle = 0, StatusVorlage, StatusOffen, StatusErledigt, StatusGeloescht, StatusUeberfaellig };

struct AufgabenAuswahl {
    int status = StatusOffen;
    int ordnungsNr = 0;       // RGOrdnungsNr_A
    QString gewerk;           // lblgewerk
    int gewerkNr = 0;         // lblgewerknr, 0 = none
    QDate von, bis;           // the period, whole days
    QDate heute;
    int akt_kunde = 0;
    QString sortFeld;         // upper-case field of the last clicked title; "" = "DATUM"
    bool absteigend = false;
};

// Kind 'A': the page list. The task page always reads the tables of the current database.
core::GridQuery aufgabenAbfrage(core::TDataModule01& dm, const AufgabenAuswahl& a);
// Kind 'M': the tasks of one finding (befund > 0) or one object; status 2 open ones only.
core::GridQuery aufgabenVonBefund(core::TDataModule01& dm, int befund, int objekt, int status, int akt_kunde);
// The ORDER BY of a clicked column title; an unknown field sorts by "DATUM".
QString aufgabenOrder(const QString& sortFeld, bool absteigend);

enum class AufgabenZustand { Normal, Erledigt, Offen, Ueberfaellig, Weg };
// From a row of either query: done, open, overdue, or gone (removed object or deletion date), which wins.
AufgabenZustand aufgabenZustand(const db::Row& r, int status, const QDate& heute);
struct AufgabenFarbe {
    QColor farbe;   // invalid = the window's text colour
    bool grauDurchgestrichen = false;
};
AufgabenFarbe aufgabenFarbe(AufgabenZustand z);

// The trade box: "ALLE" and one entry per contractor with open, unsettled tasks.
struct GewerkEintrag {
    QString text;      // Gewerk + ": " + Name + " [" + number + "]"
    int nummer = 0;
    QString gewerk;
};
QList<GewerkEintrag> gewerkeListe(core::TDataModule01& dm);

// The note panel PMemo1: a title and the memo's lines; no lines, no panel.
struct Notiz {
    QString titel;
    QStringList zeilen;
};
extern const QString kEmpfehlungTitel;   // " Empfehlung Befund-Beseitigung:"
// The recommendation of a finding (the defects pages).
Notiz empfehlungNotiz(core::TDataModule01& dm, int objekt, int befund);
// A task row: "Aufgabe vom: " + its date, the recommendation of its finding and its first completion.
Notiz aufgabenNotiz(core::TDataModule01& dm, int objekt, int befund, int aufgabe, const QDate& datum);

// The period the task-list request gets: open tasks (status 2) from 01.01.2000 to the end of the current
// year (of the date text heute), else the board's period; "dd.mm.yyyy".
struct ListenZeitraum {
    QString von, bis;
};
ListenZeitraum listenZeitraum(int status, const QDate& von, const QDate& bis, const QString& heute);

extern const QString kAufgabenFehler;    // "<Mon 040_4598>"
extern const QString kKeineAufgaben;     // no task for the finding or object
extern const QString kAlleOffenen;       // the notice over status 2

} // namespace tasks
