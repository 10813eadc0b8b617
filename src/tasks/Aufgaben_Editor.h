#pragma once
#include "core/Grid.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "tasks/Vako_Aufgaben.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace core { struct TDataModule01; }

// What the task editor reads and proposes besides the record rules of Vako_Aufgaben.h; no widgets.
namespace tasks {

// The editor's task list: link rows (VAKO042) with their tasks, of the object and finding where these are
// above 0; a task with several links shows once per link, deleted tasks too.
core::GridQuery aufgabenListe(core::TDataModule01& dm, int objekt, int befund);
// Columns of "Aufgaben zum Befund"; aufObjekt: "Aufgaben zum Objekt" shows the link's finding instead.
QList<core::GridColumn> aufgabenSpalten(bool aufObjekt);

// Findings linked to the task, or to the finding's links while no task is current.
core::GridQuery befundeDerAufgabe(core::TDataModule01& dm, int aufgabe, int befund);
QList<core::GridColumn> befundSpalten();
// Completion records of the task.
core::GridQuery erledigungenDerAufgabe(core::TDataModule01& dm, int aufgabe);
QList<core::GridColumn> erledigungSpalten();
// Findings a task can be attached to: those of the object, not deleted.
core::GridQuery befundeDesObjekts(core::TDataModule01& dm, int objekt);
QList<core::GridColumn> befundSuchSpalten();

// The finding shown in the editor's finding panel, with its recommendation.
struct BefundAnzeige {
    bool gefunden = false;
    int lfdNr = 0, objekt = 0, objektArt = 0, fehlerklasse = 0, letztFk = 0;
    QString kurztext, befund1, atrNrS;
    QDate prfDatum;
    QString empfKurz, empfLang;
};
BefundAnzeige Lies_Befund(core::TDataModule01& dm, int befund);

// The stored task; none when it cannot be read.
std::optional<db::Row> Lies_Aufgabe(core::TDataModule01& dm, int aufgabe);

// Radio item of "Status nach Erledigung:" for a class: 1-2 item 1, 3-4 item 2, 5-6 item 3, else 0.
int radioAusKlasse(int klasse);

// The completion panel of a read task: from its completion record when there is one, else from the
// task's own result columns.
struct ErledigungAnzeige {
    bool sichtbar = false;
    QDate datum;
    int radio = 0;
    QString bemerkung, bemerkung2;
    QString fehler;   // the completion record could not be read
};
ErledigungAnzeige erledigungAnzeige(core::TDataModule01& dm, const db::Row& aufgabe);

// Due date proposed while the short text is typed and the pickers are blank (2: +14, 3: +90, 4: +28,
// 5: +7, 6: +1 days from the finding date); a proposal in the past moves to tomorrow with the warning.
std::optional<AufgabeVorschlag> kurztextTermin(const AufgabeBefund& b, const QDate& heute);

// Search text of the contractor search: the task's name up to its first "-".
QString auftragnehmerSuchtext(const QString& name);
// The executor the completion window proposes: name, and ", " + trade when it differs.
QString ausfuehrenderName(const QString& name, const QString& gewerk);

// "Aufg. Erledigt": the completion window for the task, its finding and the names of the editor.
inline const QString kErledigungWindow = QStringLiteral("TFrm_SPP_Befund_Erl");
core::WindowCall erledigungAufruf(const core::TDataModule01& dm, const db::Row& aufgabe, const BefundAnzeige& befund);
// In client mode the object form takes the customer of the object from the transfer strings: search name,
// name 1, name 2, postcode and town into VuString2, 3, 4, 9 and 6. Nothing outside client mode.
void objektKundeUebergeben(core::TDataModule01& dm, int objekt);

// The warning before a task with completion records is completed again.
QString erledigtHinweis(const QString& erledigtText);

} // namespace tasks
