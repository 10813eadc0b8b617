#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/WriteResult.h"

namespace core { struct TDataModule01; }

// The life cycle of a playground or object row: lock and removal taken back, permanent removal with
// its findings and tasks, deletion, undo of a deletion and undelete. The lock and removal texts are
// prepared here and written by the save; deletion and undo write at once. No widgets here.
namespace playgrounds {

// ---- lock, removal, permanent removal: questions and record-card texts ----------------------------

extern const QString kKeineSperrung;          // "aufgehoben" without a lock date
QString sperreAufhebenFrage(const QDate& sperrDatum);
// " PLATZ-Sperrung AUFGEHOBEN | <playground>" or " OBJEKT-Sperrung AUFGEHOBEN | <playground> | <object>"
QString sperreAufgehobenText(bool platz, const QString& platzName, const QString& objektName);
extern const QString kHinweisLoeschenFrage;   // whether the reason is emptied too

extern const QString kNichtEntfernt;          // "Objekt zurück" without a removal date
QString objektZurueckFrage(const QDate& entfernt);

// Ticking " dauerhaft entfernt" on a playground.
QString dauerhaftPlatzFrage(const QString& bezeichnung);
extern const QString kDauerhaftZurueckFrage;  // unticking it
// "dauerhaft Entfernt (OV): <date> | <playground>[ | <object>] (<reason>)"
QString dauerhaftText(const QDate& datum, bool platz, const QString& platzName, const QString& objektName,
                      const QString& grund);
// "dauerhaft Entfernt (OV): ZURÜCK | <playground>[ | <object>]"
QString dauerhaftZurueckText(bool platz, const QString& platzName, const QString& objektName);

// Findings (Letzt_FK) and tasks (ErgOrdNr) of a permanently removed object. Setting turns every value
// above 1 into 9 and keeps the value it replaced beside it (Letzt_FK_Entf, ErgOrdNr_Entf); taking back
// gives exactly those values back, so partly settled findings stay settled. Values at 9 without a kept
// value are left alone. Runs inside the caller's transaction; throws db::DbError with the message.
void Reorg_020_040(core::TDataModule01& dm, bool b_setzen, int u_objnr);

// ---- delete --------------------------------------------------------------------------------------

extern const QString kLagerplatzLoeschenHier;   // a storage place in playground mode

// What keeps a row from being removed: its children in any state, and the costs, findings, tasks,
// completion records and order contents that name it (deleted ones counted too).
struct LoeschPruefung {
    int kinder = 0;
    bool abhaengige = false;
    bool entfernbar() const { return kinder == 0 && !abhaengige; }
};
// Counts and EXISTS only; dependent rows are looked at only for a row without children.
// Throws db::DbError with the message of the read that failed.
LoeschPruefung Check_Loeschen(core::TDataModule01& dm, int lfdNr);

// What "Löschen" may do with a row, decided before anything is written. Without full access nothing
// (no right check grants deleting). A row that Check_Loeschen finds removable is removed; any other is
// marked deleted with the children it holds when the deletion runs.
struct LoeschPlan {
    enum class Art { Keine, Entfernen, Kennzeichnen };
    Art art = Art::Keine;
    QString warnung;     // Keine: why; Kennzeichnen: the hint on the children shown before the question
    QString frage;       // the question to confirm
    int lfdNr = 0, gruppe = 0, objektArt = 0;
    QString platzName, objektName;   // for the record-card entry
};
LoeschPlan loeschPlan(core::TDataModule01& dm, int lfdNr, bool nurPlaetze);   // throws db::DbError

// Carries out a confirmed plan in one transaction with its record-card entry (" PLATZ-Löschung | ..."
// or " OBJEKT-Löschung | ..."); a failure leaves nothing half written. A removed row takes what belongs
// to it along (intervals, address, descriptions, readings, plot numbers, hint, additional entries),
// the rows that keep their history let go of it (record card, the deletion's entry too, move history,
// reports, documents), and its pictures move into "geloescht" after the commit. When something that
// keeps a row has been hung on it since the plan, it is marked deleted instead.
core::WriteResult loescheObjekt(core::TDataModule01& dm, const LoeschPlan& plan);

// ---- undo of a deletion (BtnEntLoe) ----------------------------------------------------------------

extern const QString kNichtGeloescht;   // the row carries no deletion date

struct RueckgaengigPlan {
    QString hinweis;      // nothing to undo: the information to show
    QString frage;        // the question to confirm
    QList<int> zeilen;    // the row first, then every other row of its group, deleted or not
    int lfdNr = 0, gruppe = 0, objektArt = 0;
    QString platzName, objektName;   // the record header's names, in every entry of the undo
    bool moeglich() const { return !zeilen.isEmpty(); }
};
RueckgaengigPlan rueckgaengigPlan(core::TDataModule01& dm, int lfdNr);   // throws db::DbError

struct RueckgaengigErgebnis : core::WriteResult {
    bool neubewertet = false;   // a permanent removal was taken back and the playground re-rated
};
// Clears deletion and permanent removal of every row of the plan, gives their findings and tasks back
// what a permanent removal replaced, and writes one record-card entry per row (" Löschung AUFGEHOBEN |
// ..."), all in one transaction with the re-rating of the playground when a permanent removal was
// taken back: a failure writes nothing.
RueckgaengigErgebnis loeschungRueckgaengig(core::TDataModule01& dm, const RueckgaengigPlan& plan);

// ---- undelete of the main tab ----------------------------------------------------------------------

extern const QString kEntloeschenFrage;
// "Ent-Lösch-fehler: ..." naming the row.
QString entloeschenFehler(int gruppe, int lfdNr, const QString& name);
// Empties LoeDat and LoeKenn of this one row as a change of the record. Refused (without a message)
// when the row is not deleted; failed with entloeschenFehler.
core::WriteResult entloescheSatz(core::TDataModule01& dm, int lfdNr);

} // namespace playgrounds
