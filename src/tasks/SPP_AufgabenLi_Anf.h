#pragma once
#include "core/Grid.h"
#include "core/WriteResult.h"
#include "db/Connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace core { struct TDataModule01; }

// Rules of the task-list request: presets, the selection of objects and tasks, the trade box, the list run,
// the archive of lists and the mail hand-over.
namespace tasks {

class TFrmSPP_Aufgaben_Liste;

// Items of "Ausgabe für".
enum AnfStatus { AnfOffenUngebucht = 0, AnfAlle = 1, AnfErledigt = 2, AnfOffen = 3 };

// Periods and status item at activation. u_status 99 (menus): 01.01. of this year to 31.12.2099, item 0;
// otherwise the caller's period ("dd.mm.yyyy") and the board's task filter index mapped to an item.
struct AnfVorgabe {
    QDate von, bis;
    int status = AnfOffenUngebucht;
};
AnfVorgabe anfVorgabe(int u_status, const QString& u_datvon, const QString& u_datbis, const QDate& heute);

// What the dialog has chosen. Tree and list select with these same conditions.
struct ListenAuswahl {
    int status = AnfOffenUngebucht;
    bool alleSpp = true;
    int spp = 0;                    // chosen playground, used without alleSpp
    int gewerkNr = 0;               // contractor LfdNr_VAKO001_A, 0 = none
    QString gewerk;                 // trade, used when there is no contractor number
    bool fk12 = false, fk34 = false, fk56 = false;   // none ticked: all classes
    QDate von, bis;                 // creation period (Datum)
    QDate terminVon, terminBis;     // due period; a task without due date always passes
    int sort = -1;                  // RGSort item, -1 = none chosen
    // Tasks another window has listed: exactly these of the tenant, the selection above does not apply.
    std::optional<QList<int>> nurAufgaben;
};

// Objects with selected tasks, one row each (key ObjektNr), ordered by playground and object name. PlatzNr is
// the object's playground, or the object itself when it has none.
core::GridQuery SQL_SPP_mit_Aufgaben(core::TDataModule01& dm, const ListenAuswahl& a);
// The tree over them: its playgrounds (key PlatzNr), and the objects below one playground.
core::GridQuery SQL_SPP_Plaetze(core::TDataModule01& dm, const ListenAuswahl& a);
core::GridQuery SQL_SPP_Objekte(core::TDataModule01& dm, const ListenAuswahl& a, int platzNr);
// Node text: ident number and name joined by ":  "; level 0 shows the playground, level 1 the object.
QString baumText(const db::Row& r, int ebene);
// The defect class whose traffic light a node shows.
int baumKlasse(const db::Row& r, int ebene);
// "KEIN Objekt/Platz mit Aufgaben nach Selektion", "1 Objekt mit Aufgabe/n", "n Objekte mit Aufgaben".
QString objektAnzahlText(int anzahl);

// The tasks of one list with what the list prints of their finding, object and playground (read once here).
db::Rows SQL_Aufgaben(core::TDataModule01& dm, const ListenAuswahl& a);

// Trade box: "ALLE" (number 0), then "trade: name [number]" per contractor of open, unordered tasks in the periods.
struct GewerkWahl {
    QString text;
    int nummer = 0;
    QString gewerk;
    QString name;
};
QList<GewerkWahl> Such_Gewerk(core::TDataModule01& dm, const QDate& von, const QDate& bis, const QDate& terminVon,
                              const QDate& terminBis);

// Who gets a list in a run over "ALLE": each contractor of the trade box once, in its order; a contractor
// with several trades gets one list over all of them.
QList<GewerkWahl> listenEmpfaenger(const QList<GewerkWahl>& gewerke);

// The folder the lists are written to: the report folder, in client mode its "\M<customer>" subfolder.
QString listenOrdner(const core::TDataModule01& dm);

// What one list came to.
struct ListenLauf {
    bool ausgabe = false;           // a file exists: the register row is final
    QStringList dateien;            // the PDFs written, the first is the list's own name
    int nummer = 0;
    QString name;                   // full name of the list
    QString fehler;                 // a message to show, "" for none
};
// Ends one list: with `ausgabe` its PDFs are written into `ordner`; a list that got a file is made final and
// (with `buchen`) books its tasks, one without file deletes its register row and books nothing.
ListenLauf listeAbschliessen(TFrmSPP_Aufgaben_Liste& liste, bool ausgabe, bool buchen);

// Archive: register rows of task lists ("AL" and more, no order link), newest first; a search text (not
// "Suchbegriff") limits them to titles or order-number texts that contain it.
core::GridQuery listenArchiv(core::TDataModule01& dm, const QString& suchtext);
// The archived list's file in the list folder; "" when the stored title makes no plain file name, with
// `fehler` naming it.
QString archivDatei(const core::TDataModule01& dm, const QString& treeTitle, QString* fehler = nullptr);
QString listeFehlt(const QString& datei);

// Recipient of the mail: the contractor's VAKO001 row, only when exactly one row has that number.
struct MailEmpfaenger {
    QString email, suchName, name3;
};
std::optional<MailEmpfaenger> mailEmpfaenger(core::TDataModule01& dm, int lfdnr001);
// The 13 lines handed to the mail form; `anhang` "" gives " ".
QStringList mailZeilen(const MailEmpfaenger& e, const QString& anhang, const QString& gewerkText, const QString& dateiName,
                       const QDateTime& jetzt);

extern const QString kKeineListe;
extern const QString kNaechsteListe;
QString vollzugsMeldung(int anzahl);   // "" for none: the warning kKeineListe is shown instead

} // namespace tasks
