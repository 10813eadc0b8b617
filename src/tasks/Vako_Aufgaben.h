#pragma once
#include "core/TableDataset.h"
#include "core/WriteResult.h"

#include <QDate>
#include <QString>

namespace core { struct TDataModule01; }

// Rules of the task record (VAKO040) and its finding links (VAKO042); the task editor calls them.
namespace tasks {

// The finding a new task is derived from; befund 0 = none.
struct AufgabeBefund {
    int befund = 0;
    int fehlerklasse = 0;
    QDate prfDatum;
};

// Values a new task proposes. warnung: the due date had passed and was moved to tomorrow.
struct AufgabeVorschlag {
    QDate datum, termin, vorlage;
    QDate terminVon, terminBis;   // range the due-date and follow-up pickers allow
    int prioritaet = 0;
    bool warnung = false;
    QString warnText;             // "Befund vom: dd.mm.yyyy" while warnung
};
AufgabeVorschlag Versorg_BSFK(const AufgabeBefund& b, const QDate& heute);

// Link rows of the finding (of the object when objekt > 0), done and deleted tasks included.
int SQL_Aufgaben2Befund(core::TDataModule01& dm, int befund, int objekt);

// Question before a further task of a finding is set up ("Neu") or stored; "" when anzahl is 0.
QString frageWeitereAufgabeNeu(int anzahl);
QString frageWeitereAufgabeSpeichern(int anzahl);

// Question after "Neu" when the finding has a recommendation ("Ja" takes its texts over).
QString frageEmpfehlungUebernehmen();

// What the editor's fields show before a save; a picker "leer" shows no text at all.
struct AufgabePlausi {
    QString kurztext, aufgabe, name, gewerk;
    bool datumLeer = false, terminLeer = false, vorlageLeer = false, prioritaetLeer = false;
};
// fehler: the error box text (the save stops); hinweis: the warning box text (the save goes on); both "" when valid.
struct PlausiErgebnis {
    QString fehler, hinweis;
    bool ok() const { return fehler.isEmpty(); }
};
PlausiErgebnis FeldPlausi(const AufgabePlausi& p);

// TreeTitle of a new task: the object name, or "-> Platz" for the playground itself; cut to the column.
QString aufgabeObjektTitel(const core::TDataModule01& dm);

// The editor's fields. A null date is stored as NULL.
struct AufgabeEingabe {
    int objekt = 0, platz = 0;
    int befund = 0;            // the editor's finding at the moment of saving (0 after a detach)
    int auftragnehmer = 0;     // LfdNr_VAKO001_A, 0 = none
    QString kurztext, aufgabe, name, gewerk;
    QDate datum, termin, vorlage;
    int prioritaet = 0;
    QStringList wieBeimLesen;  // columns whose fields show what they showed at read: stored as read
};

// New task with the next running number and its link row, in one transaction; key = the task number.
// Ergebnis and ErgOrdNr start at 0. A playground that is gone (old data) is stored as none and named in
// verweisHinweis, which the window shows after the save.
struct AufgabeErgebnis : core::WriteResult {
    QString verweisHinweis;
};
AufgabeErgebnis aufgabeEinfuegen(core::TDataModule01& dm, const AufgabeEingabe& e);

// Stores the editor's fields on task lfdNr. Ergebnis/ErgOrdNr, customer, object and playground stay as stored.
// A finding detached or changed in the editor moves the task's own link row and LfdNr_VAKO020 with it.
// A task read earlier as `gelesen` writes only the fields that differ from it and is refused naming it
// when another workstation changed one of those meanwhile.
core::WriteResult aufgabeSpeichern(core::TDataModule01& dm, int lfdNr, const AufgabeEingabe& e, const core::GelesenerSatz& gelesen = {});
// A task's row as the window read it, kept for its save: "Die Aufgabe <LfdNr> (<Kurztext>)".
core::GelesenerSatz geleseneAufgabe(const db::Row& zeile);

// Whether a task may be changed ("Ändern"); warnung is shown first when not empty.
struct Entscheidung {
    bool erlaubt = false;
    QString warnung;
};
Entscheidung aufgabeAenderbar(int ergebnis, const QString& erledigtText, int zugriff);

// Whether a task may be soft-deleted: never once it is done; otherwise the question to ask.
Entscheidung aufgabeLoeschbar(const QDate& erledigt, const QString& kurztext);
core::WriteResult aufgabeLoeschen(core::TDataModule01& dm, int lfdNr);

// Change and delete windows of a completion record: created up to 7 days ago by everyone, older
// from access level kStufeAlteErledigung after the warning; deleted only while reported at most 7 days ago.
inline constexpr int kStufeAlteErledigung = 6;
Entscheidung erledigungAenderbar(const QDate& erstDat, const QDate& meldDat, int zugriff, const QDate& heute);
Entscheidung erledigungLoeschbar(const QDate& meldDat, const QDate& heute);

} // namespace tasks
