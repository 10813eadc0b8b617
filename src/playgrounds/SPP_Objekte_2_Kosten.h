#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/EditState.h"
#include "core/Grid.h"
#include "core/WriteResult.h"
#include "platform/Decimal.h"
#include "playgrounds/ObjektBezug.h"

namespace core { struct TDataModule01; }
namespace db { class Row; }

// The cost records (VAKO015) of the record the object form shows: the list with its filters and sums,
// the checks of the record box, saving, deleting (the row is kept, marked) and moving a record to
// another object. The cost overview (SPP_ObjektKosten.h) builds on the same pieces. No widgets here.
namespace playgrounds {

extern const QString kKostenTabelle;   // "VAKO015"
extern const QString kGesamtkosten;    // "Gesamtkosten": the filter that lists every kind
// The kinds of the filter and entry boxes while the code list has none.
QStringList kostenArtenVorgabe();
// The short texts of the code-list family "KOSTENART"; empty when it has none. Throws db::DbError.
QStringList kostenArtenCodeliste(core::TDataModule01& dm);

// ---- messages ------------------------------------------------------------------------------------

extern const QString kKostenLesefehler;         // the list could not be read
extern const QString kKostenSummenFehler;       // a sum could not be read
extern const QString kKeinKostensatzZumLoeschen;
extern const QString kKostenLoeschFehler;
extern const QString kKostenVerwerfenFrage;     // "Abbruch" with typed input
extern const QString kKeinAnderesObjekt;        // "Obj Änd." without a chosen object
extern const QString kAbschrDauerNichtNumerisch;
extern const QString kLebensDauerNichtNumerisch;
extern const QString kHHJahrStellen;            // a budget year of 1 or 3 characters

// The question of the navigator's "Löschen" and of "LÖSCHEN", each naming the row it deletes.
QString kostenLoeschFrage(const db::Row& zeile);
QString kostenLoeschFrageKnopf(const db::Row& zeile);
// The question before a record is bound to object `gruppe`-`lfdNr`.
QString kostenZuordnungFrage(const db::Row& zeile, int gruppe, int lfdNr);
// The warning for a depreciation period above ten years.
QString abschrDauerHinweis(const QString& jahre);
// The warning for a budget year more than one year away from the voucher's.
QString hhJahrUnplausibel(const QString& jahr, const QDate& belegDat);

// ---- amounts -------------------------------------------------------------------------------------

// An amount as typed ("1.234,56", "12.5", "-3"); nullopt for an empty text or one that is no number
// (then `fehler` says why).
std::optional<platform::Decimal> kostenBetrag(const QString& text, QString* fehler = nullptr);
// An amount as the box and the sum labels show it: "1.234.567,89".
QString betragText(const platform::Decimal& d);
// A Betrag as the database hands it back, exact to the cent; 0 for null.
platform::Decimal betragAus(const QVariant& v);
// SQL for an amount column in whole cents, which both engines sum exactly (SQLite keeps NUMERIC as a
// double), and such a sum read back.
QString betragInCent(const QString& spalte);
platform::Decimal ausCent(const QVariant& summe);

// ---- field checks --------------------------------------------------------------------------------

// The budget year on leaving its field. `jahr` is the year to show (two digits completed with the
// century of the voucher year); `fehler` refuses the text (other than 2 or 4 digits), `warnung` only warns
// (more than one year from the voucher year). The voucher year is today's without a voucher date.
struct HHJahrPruefung {
    QString jahr;
    QString fehler;
    QString warnung;
};
HHJahrPruefung pruefeHHJahr(const QString& text, const QDate& belegDat, const QDate& heute);

// The depreciation period while it is typed: a warning above ten years, an error for other than digits.
struct DauerPruefung {
    QString warnung;
    QString fehler;
};
DauerPruefung pruefeAbschrDauer(const QString& text);

// What the record box holds.
struct KostenEingabe {
    QString kostenArt;
    QDate belegDat;   // invalid: no voucher date chosen
    QString belegNr, vorgang, betrag, kostenstelle, debKredName;
    int debKredNr = 0;
    QString abschrDauer, lebensDauer, hhJahr;
    bool vermoegen = false;
    core::GelesenerSatz gelesen;   // Aendern: the cost row as the page opened it; a save writes what differs
    QStringList wieBeimLesen;      // columns whose fields show what they showed at read: not judged, kept as read
};
// The box filled from a row of the list.
KostenEingabe kostenEingabe(const db::Row& zeile);

// A missing or wrong item of the box: the column whose control turns yellow, and its line.
struct KostenMangel {
    QString feld;   // "KostenArt", "BelegDat", "Vorgang", "Betrag"
    QString zeile;
};
// The completeness check: kind, a voucher date not after tomorrow, transaction and amount.
QList<KostenMangel> pruefeKostenSatz(const KostenEingabe& e, const QDate& heute);
// The warning that lists them.
QString kostenSatzFehler(const QList<KostenMangel>& maengel);

// ---- list and sums -------------------------------------------------------------------------------

struct KostenFilter {
    QString kostenArt;   // "" or "Gesamtkosten": every kind; else exactly this kind
    QDate von, bis;      // voucher dates; a date not after 01.01.1950 leaves that end open
};

// The records of the record shown, deleted ones left out: an object's own, a playground's or storage
// place's own and those of every object below it. Newest voucher first. Key LfdNr. Throws db::DbError.
core::GridQuery kostenAbfrage(core::TDataModule01& dm, const ObjektBezug& bezug, const KostenFilter& f);

struct KostenSummen {
    platform::Decimal gesamt, letztesJahr, aktuellesJahr;
};
// The sums of the record's costs of the filter's kind, whatever the voucher range: a playground's count
// the rows of its playground number, an object's its own. Throws db::DbError.
KostenSummen kostenSummen(core::TDataModule01& dm, const ObjektBezug& bezug, const QString& kostenArt, const QDate& heute);

// The commissioning date of the record; invalid when it has none. Throws db::DbError.
QDate inbetriebnahme(core::TDataModule01& dm, int lfdNr010);

// ---- writes --------------------------------------------------------------------------------------

// Neu inserts a record for the record shown (its name, number and playground); Aendern writes row
// `lfdNr` and keeps its object. Refused: an incomplete box (kostenSatzFehler), an amount, period or
// budget year that is no number, an amount with more places than the column keeps, a customer's own
// database. A field left as it showed at read (KostenEingabe::wieBeimLesen) is not judged and goes back
// as read.
core::WriteResult speichereKosten(core::TDataModule01& dm, const ObjektBezug& bezug, core::Modus modus, int lfdNr,
                                  const KostenEingabe& e, const QDate& heute);
// Saves row `lfdNr` with the box's input and binds it to object `objekt` of playground `platz`
// (its name as title).
core::WriteResult ordneKostenZu(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr, const KostenEingabe& e,
                                int objekt, int platz, const QDate& heute);
// Marks row `lfdNr` deleted. Refused without a row; a failure, also a row that is gone, gives
// kKostenLoeschFehler.
core::WriteResult loescheKosten(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr);

} // namespace playgrounds
