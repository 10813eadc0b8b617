#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "core/EditState.h"
#include "core/Grid.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"
#include "playgrounds/ObjektBezug.h"

namespace core { struct TDataModule01; }
namespace db { class Row; }

// The inspection intervals of the record the object form shows (VAKO017, one row per order kind):
// the list, the checks, and saving, deleting (the row is kept, marked) and undeleting a row.
// No widgets here.
namespace playgrounds {

extern const QString kPruefArtenTabelle;   // "VAKO017"

// ---- messages ------------------------------------------------------------------------------------

extern const QString kPruefArtenLesefehler;      // the list could not be read
extern const QString kPruefArtLesefehler;        // the duplicate check could not be read
extern const QString kAbstandNichtNumerisch;     // interval typed with other than digits
extern const QString kEinheitUnzulaessig;        // unit other than "Tag", "Woche", "Monat"
extern const QString kKeinePruefArtZumLoeschen;  // "Löschen" without an order kind shown
extern const QString kPruefArtLoeschFehler;      // the deletion failed
extern const QString kPruefHinweisLoeschFrage;   // deleting the inspector's hint

// The warning for an order kind the record already has.
QString pruefArtDoppelt(const QString& kz, const QString& titel);
// The question before a row is deleted: with its creation date when it was never inspected, else with
// the date of its last inspection.
QString pruefArtLoeschFrage(const db::Row& zeile);

// ---- order kinds and field checks ----------------------------------------------------------------

// An order kind of the code list (family "AUFTRAGSART").
struct AuftragsArt {
    QString artNr;       // code, "SPP-HU"
    QString titel;       // Bezeichnung
    QString kurzText;
    QString nummer;      // ArtLfdNr as text
    QString abstand;     // its standard interval as the page takes it ("12", "Monat"); empty without one
    QString einheit;
    QString eintrag() const { return artNr + QStringLiteral(" (") + titel + QStringLiteral(")"); }
};
// The order kinds whose code begins with "S", in their number's order, with their standard interval.
// Throws db::DbError.
QList<AuftragsArt> auftragsArten(core::TDataModule01& dm);

// The inspection kind code stored for an order kind's code: what follows its first "-", the whole
// code when it holds none ("SPP-HU" -> "HU").
QString pruefArtKZ(const QString& artNr);

// A unit as stored, decided by its first letter in either case ("m" -> "Monat", "t" -> "Tag",
// "W" -> "Woche"); an empty text stays empty; any other letter ("Jahr") gives nothing.
std::optional<QString> einheitAus(const QString& text);
// An interval field: empty, or a whole number.
bool abstandZulaessig(const QString& text);

// The title a row gets: the object's name for play objects and furniture, "Platz-Daten" for a
// playground, "Lagerplatz-Daten" for a storage place.
QString pruefArtTitel(const ObjektBezug& bezug);

// ---- list ----------------------------------------------------------------------------------------

// Every row of the record, deleted ones included, by kind code. Key LfdNr.
core::GridQuery pruefArtenAbfrage(core::TDataModule01& dm, int lfdNr010);

// The running number of a row of record `u_spp` with order kind number `u_prfart`, or with the kind
// code `kz` (rows the upgrade step wrote carry the code only), deleted rows included, other than row
// `ausser`; 0 for none. Throws db::DbError.
int SQL_VAKO017_PrfArt(core::TDataModule01& dm, int u_spp, int u_prfart, const QString& kz = {}, int ausser = 0);

// ---- writes --------------------------------------------------------------------------------------

// What the entry fields hold.
struct PruefArtEingabe {
    QString artCode;       // the kind code field: the chosen kind's code, or the row's PruefArtKZ
    QString artNummer;     // the kind number field (ArtLfdNr)
    QString titel;         // PruefArt
    QString abstand;
    QString einheit;
    QString bemerkung;
    QDate letztPrf;        // the picker's date; one not after 01.01.1900 means never inspected
    QString letztStatus;   // the class field
    bool loeschungAufheben = false;   // the row's deletion is undone with this save
    core::GelesenerSatz gelesen;      // Aendern: the row as the page read it; a save writes what differs
    QStringList wieBeimLesen;         // columns whose fields show what they showed at read: stored as read
};

// Neu inserts a row for the record, of the active customer; Aendern writes row `lfdNr`, which keeps its
// customer (only a change writes the last inspection and its class, and only with it the undone
// deletion; a last inspection of 01.01.1900 the field shows empty stays while it is left so). Refused:
// an interval that is no number, a unit other than day, week or month, an order kind the record already
// has in another row (deleted ones count), a customer's own database. The next due date is never written.
core::WriteResult speicherePruefArt(core::TDataModule01& dm, const ObjektBezug& bezug, core::Modus modus, int lfdNr,
                                   const PruefArtEingabe& e);

// Marks row `lfdNr` deleted (it stays in the list). Refused without a row (kKeinePruefArtZumLoeschen);
// a failure, also a row that is gone, gives kPruefArtLoeschFehler.
core::WriteResult loeschePruefArt(core::TDataModule01& dm, const ObjektBezug& bezug, int lfdNr);

// The inspector's hint of the record; empty when it has none.
QString pruefHinweis(core::TDataModule01& dm, const ObjektBezug& bezug);
// Deletes the record's inspector's hint (none is no failure).
core::WriteResult loeschePruefHinweis(core::TDataModule01& dm, const ObjektBezug& bezug);

} // namespace playgrounds
