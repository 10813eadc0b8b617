#pragma once
#include "playgrounds/SPP_Objekte_2.h"
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/Grid.h"

namespace core { struct TDataModule01; }

// The meter-reading overview across objects: the readings (VAKO031) of the tenant's or the active
// customer's objects with their object and playground, the filters and orders, the filter lists and the
// CSV export. Deleted readings are never listed. No widgets here.
namespace playgrounds {

extern const QString kZaehlerSelektionsFehler;   // the list could not be read
extern const QString kZaehlerOrdnerFehlt;        // %1: the export folder

// The message after an export: names the file.
QString zaehlerExportFertig(const QString& datei);

// The items of "Ausgabe-Sortierung", in order.
const QStringList& zaehlerSortierungen();
// The meter kinds of the kind box after its empty item: "0  Wasserzähler", ...
const QStringList& zaehlerArtEintraege();

// What the filters of the window hold.
struct ZaehlerAuswahl {
    QDate von, bis;                 // the pickers as they stand
    bool nachEingabe = false;       // "Oder: Eingabe-Datum": only the readings entered on `eingabeTag`
    QDate eingabeTag;
    int art = -1;                   // meter kind, -1 every kind
    QString ortsteil, platzart, objektklasse, hersteller, modell, artNr;   // "" = no filter
};

// The order: its first part, " DESC " or "", the following part. Starts on the newest reading first.
struct ZaehlerSortierung {
    QString feld1 = QStringLiteral("z.LfdNr"), richtung = QStringLiteral(" DESC "), feld2;

    // An item of "Ausgabe-Sortierung" (0 to 3).
    static ZaehlerSortierung fest(int wahl);
    // A click on the title of the column showing `field`: the same column again reverses the order,
    // another one sorts by it ascending.
    ZaehlerSortierung nachSpalte(const QString& field) const;
    // The column the list is sorted by, upper case without a table prefix ("ZAEHLERNR").
    QString spalte() const;
    QString orderBy() const;
};

// The list's columns as the grid shows and the export writes them.
QList<core::GridColumn> zaehlerUebersichtSpalten();
// The export's first line: the columns' field names.
QStringList zaehlerExportKopf(const QList<core::GridColumn>& spalten);

// The list. Key LfdNr.
core::GridQuery zaehlerUebersicht(core::TDataModule01& dm, const ZaehlerAuswahl& a, const ZaehlerSortierung& s);

// The drop-down lists of the filter boxes: the values of the readings in the reading-date range (the
// pickers, whatever mode of dates is chosen), each sorted, without empty values; the object classes by
// object kind first.
struct ZaehlerFilterListen {
    QStringList ortsteile, platzarten, objektklassen, hersteller, modelle, artNr;
};
// Throws db::DbError.
ZaehlerFilterListen zaehlerFilterListen(core::TDataModule01& dm, const ZaehlerAuswahl& a);

// The export file: the export folder, "von" and "bis" as yymmdd: "<folder>/210101_210615.csv". Empty
// when no export folder is configured.
QString zaehlerExportDatei(const core::TDataModule01& dm, const QDate& von, const QDate& bis);
// Writes the list in its order to `datei` (Windows-1252, CR LF; a field holding ';', a quote or a line
// break is quoted). False with a message in `fehler` for a missing folder or a failed write; an
// existing file is replaced only by a complete one.
bool zaehlerExport(core::TDataModule01& dm, const core::GridQuery& q, const QString& orderBy, const QString& datei,
                   QString* fehler);

} // namespace playgrounds
