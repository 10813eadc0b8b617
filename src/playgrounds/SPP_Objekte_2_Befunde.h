#pragma once
#include <QChar>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/Grid.h"
#include "core/WindowRegistry.h"
#include "playgrounds/ObjektBezug.h"

namespace core { struct TDataModule01; }
namespace db { class Row; }

// The rules of the object form's pages "Befunde" and "Aufgaben": the findings and tasks of the record
// shown, the texts of their pop-ups and hints, and the calls of the finding, citizen report and task
// editors. No widgets here.
namespace playgrounds {

// ---- findings ------------------------------------------------------------------------------------

// "Anzeige:" and "Status:" of the findings page, in the order of their captions.
enum class BefundAnzeige { Alle, NurPruef, NurBuerger };
enum class BefundStatus { Alle, K12, K34, K56 };
QStringList befundAnzeigeTexte();   // "Alle Befunde", "nur Prüf-Befunde", "nur Bürgermeld."
QStringList befundStatusTexte();    // "Alle", "1/2", "2/3", "4/5"

struct BefundAuswahl {
    BefundAnzeige anzeige = BefundAnzeige::Alle;
    BefundStatus status = BefundStatus::Alle;
    QString sortFeld = QStringLiteral("PRF_DATUM");   // upper-case field name of the order
    bool absteigend = true;
};

// The order of a sort field (its tie-break, LfdNr, follows in the grid); empty for a field without one.
// Empty values sort as the smallest, on either engine.
QString befundOrdnung(const QString& sortFeld, bool absteigend);

// Findings of the record shown: a playground or storage place lists the playground findings
// (ObjektArt 1) of itself and its present objects, an object its own object findings; "nur
// Bürgermeld." lists citizen reports of all of them. Read from the customer's own database when its
// objects are kept there. Key LfdNr; the result also carries `fk2` (Letzt_FK where it differs from
// Fehlerklasse) and `kurzbefund` (the short text, marked when the object was removed). Throws db::DbError.
core::GridQuery befundeAbfrage(core::TDataModule01& dm, const ObjektBezug& b, const BefundAuswahl& a);

extern const QString kBefundeLesenFehler;    // "Fehler <SQL_020 6507>: ..."
extern const QString kObjektEntferntMarke;   // "\r\n>> Objekt wurde entfernt"

// The row hint of a finding: its short text, its long text, and for a finding whose class is still
// that found (2 or more) its first task or that it has none. Links are kept in this database only,
// so a finding of the customer's own database gets no task line.
QString befundHinweis(core::TDataModule01& dm, const db::Row& befund, bool externeDb);

// The recommendation pop-up of a finding (LfdNr, LfdNr_VAKO010, TreeTitle); shown only with a long text.
struct Empfehlung {
    QString text;
    bool zeigen = false;
};
Empfehlung empfehlung(core::TDataModule01& dm, const db::Row& befund, bool externeDb);

// The completion pop-up of a finding or a task: 5 rows of 3 cells. Without completion record it shows
// for a citizen report only.
struct ErledigungsAnzeige {
    bool zeigen = false;
    QList<QStringList> zeilen;
};
// lfdNr010: the object the row belongs to; the finding is read by its number.
ErledigungsAnzeige erledigungsAnzeige(core::TDataModule01& dm, int lfdNr020, int lfdNr040, int lfdNr010, bool externeDb);

// ---- finding editor and citizen report --------------------------------------------------------------

extern const QString kNeuaufbauHinweis;   // a record not saved yet has no findings to edit
extern const QString kObjektLesenFehler;  // "Fehler <SQL_010 8756>: ..."

// 'M' (citizen report) for the "Bürger" command or a citizen report row, else 'B'.
QChar befundModus(bool buergerBefehl, const QString& befundArt);

struct EditorAufruf {
    std::optional<core::WindowCall> call;   // none: refused (the right check said why) or `fehler`
    QString fehler;
};
// The right "Befund-Verwaltung", the record read, the state handed over (no current order, the names
// of playground and object) and the call of TFrm_SPP_Befunde ('B') or TFrm_SPP_FehlerMeldung ('M') for
// object lfdNr010 and finding lfdNr020 (0: none). Restoring the form's rights is the caller's, once
// the editor closed (`restoreRechte`).
EditorAufruf befundAufruf(core::TDataModule01& dm, const ObjektBezug& b, QChar modus, int lfdNr010, int lfdNr020);
// The form's own rights again ("Objekte-Vw").
void restoreRechte(core::TDataModule01& dm);

// ---- tasks ---------------------------------------------------------------------------------------

enum class AufgabenAnzeige { Offene, Erledigte, Alle };
QStringList aufgabenAnzeigeTexte();   // "Offene", "Erledigte", "Alle"

// Tasks of the record and its present objects (a storage place also those linked to it as
// playground), newest due date first. No query with the customer's own database. Key LfdNr.
core::GridQuery aufgabenAbfrage(core::TDataModule01& dm, const ObjektBezug& b, AufgabenAnzeige a);

extern const QString kAufgabenLesenFehler;   // "Fehler <SQL_040 6776>: ..."
extern const QString kKeineAufgaben;         // double click on an empty list

// How a task row is drawn: done, due (no due date or before today), or neither.
enum class AufgabenZustand { Erledigt, Faellig, Offen };
AufgabenZustand aufgabenZustand(const db::Row& aufgabe, const QDate& heute = QDate::currentDate());

// The right "Aufgaben-Verwaltung", the state handed over and the call of TFrm_Aufgaben for the task
// row (none: a new task of the record shown).
EditorAufruf aufgabenAufruf(core::TDataModule01& dm, const ObjektBezug& b, const db::Row* aufgabe);

} // namespace playgrounds
