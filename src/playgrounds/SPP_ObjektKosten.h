#pragma once
#include "playgrounds/SPP_Objekte_2.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/Grid.h"
#include "core/GridExport.h"
#include "core/WriteResult.h"
#include "platform/Decimal.h"

namespace core { struct TDataModule01; }
namespace db { class Row; }

// The cost overview across objects: the cost records of the tenant or of the active customer with
// their playground and object, the filters, the two sums, the change of kind, asset flag and budget
// year of one record, and the export as ';'-separated file. No widgets here.
namespace playgrounds {

extern const QString kKostenSelektionFehler;   // the list could not be read
extern const QString kKostenAenderungFehler;   // the change panel's save failed
extern const QString kKostenSelektiert;        // progress text while the list is read
extern const QString kObjektdatenGeladen;      // progress text while the object form opens
// The hint after an export, naming the file.
QString kostenExportHinweis(const QString& datei);

// RGSort, "Ausgabe-Sortierung".
enum class KostenSortierung { LfdNr, BelegDatum, PlatzObjektDatum };

// What the filters of the window hold.
struct KostenAuswahl {
    QDate von, bis;                 // DTP_Von, DTP_Bis: dates not after 01.01.2000 leave that end open
    bool nachEingabedatum = false;  // CBEingabedatum: only the records entered on `eingabeDat`
    QDate eingabeDat;
    bool nurVermoegen = false;      // CB_VR: asset-relevant costs of budget year `hhJahr` ("" any year)
    QString hhJahr;
    QStringList kostenArten;        // the four kind boxes; empty texts filter nothing
    QString ortsteil, platzart, objektKlasse, hersteller, modell, artNr;
};

// The records that match, deleted ones left out, each joined with its playground and object (a record
// whose playground or object row is missing is left out). Key LfdNr.
core::GridQuery kostenUebersicht(core::TDataModule01& dm, const KostenAuswahl& a, KostenSortierung s);
// The order of a choice of "Ausgabe-Sortierung".
QString kostenOrdnung(KostenSortierung s);

// The grid's columns: their fields, titles and widths.
QList<core::GridColumn> kostenSpalten();
// The order of a click on a column title: the column, then for the playground kind the playground and
// the object, for the playground the object, all in the same direction.
QString kostenSpaltenOrdnung(const core::GridColumn& spalte, bool absteigend);

struct UebersichtSummen {
    platform::Decimal gesamt, vermoegen;
};
// The total and the asset-relevant total of the list. Throws db::DbError.
UebersichtSummen kostenUebersichtSummen(core::TDataModule01& dm, const KostenAuswahl& a);

// The pick lists of the filter boxes, each drawn from the records in the pickers' range (and of the
// active customer in tenant mode).
enum class KostenFilterListe { Ortsteil, Platzart, ObjektKlasse, Hersteller, Modell, ArtNr };
QStringList kostenFilterListe(core::TDataModule01& dm, KostenFilterListe liste, const QDate& von, const QDate& bis);
// The kinds the records carry, for the four kind boxes; empty on failure.
QStringList kostenArtenDerSaetze(core::TDataModule01& dm);

// The change panel: kind, asset flag and budget year of record `lfdNr`; the budget year is stored only
// when it differs from the voucher year. Refused for a year that is no number. With `gelesen` (the row as
// the panel opened it) only what the user changed is written, refused when another workstation changed it
// meanwhile (core::postEdit).
core::WriteResult speichereKostenAenderung(core::TDataModule01& dm, int lfdNr, const QString& kostenArt, bool vermoegen,
                                           const QString& hhJahr, const QDate& belegDat, const core::GelesenerSatz& gelesen = {});
// The budget year the change panel shows for a row: its own when at least 1, else the voucher year.
QString hhJahrVorschlag(const db::Row& zeile);

// ---- export --------------------------------------------------------------------------------------

// "C:\JYMGmbH\Kosten_<von yymmdd>_<bis yymmdd>.csv" as a Windows path.
QString kostenExportDatei(const QDate& von, const QDate& bis);
// The export's columns in the grid's order `spalten` (fields of kostenSpalten()): the field names as
// header ("Platz-Nr", "Obj-Nr" for the two links), German dates and amounts, "ja"/"-" for the asset flag.
QList<core::CsvColumn> kostenExportSpalten(const QList<core::GridColumn>& spalten);
// Writes the list to `datei` (a Windows path, mapped to this machine) in code page 1252. False with
// `fehler` when the folder is missing or the file cannot be written; `pfad` is the file written.
bool exportiereKosten(core::TDataModule01& dm, const core::GridQuery& q, const QString& orderBy,
                      const QList<core::GridColumn>& spalten, const QString& datei, QString* pfad, QString* fehler);

} // namespace playgrounds
