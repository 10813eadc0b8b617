#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include "core/Grid.h"
#include "core/WindowRegistry.h"

// The monitoring board's defect list (pages 1 and 4, through the report form) and its grid export
// (pages 1 and 5) as ';'-separated text or XML.
namespace tasks {

// The list of a page: 'M' defects, 'F' questionable findings (page 1 with RGBefund 3), 'B' citizen
// reports (page 4); a null character for a page without list.
QChar listenArt(int seite, int rgBefund);

struct MaengelListe {
    QChar art;
    QString titel;
    QString name;              // the PDF's name, valid as a file name
    QString vu2, vu3, vu4;     // the headings (VuString2 to VuString4)
};
// Title, name and headings. The headings follow the controls of page 1 also for page 4.
MaengelListe maengelListe(QChar art, int rgBefund, int rgOrdnungsNr, const QDate& von, const QDate& bis, const QDateTime& jetzt);

// A time stamp for file names: "20240305_140703".
QString dateiZeitstempel(const QDateTime& t);
// The text without the characters a file name cannot hold.
QString dateiNameOhneSonderzeichen(const QString& name);

// The report form with the defects result, the kind, the title, the period and the PDF the user may
// ask for (list folder + name + ".pdf"); sets VuString2 to VuString4.
core::WindowCall maengelListeCall(core::TDataModule01& dm, const core::GridQuery& abfrage, const QString& order,
                                  const MaengelListe& l, const QDate& von, const QDate& bis);

// ---- export ----

extern const QString kExportFrage;   // "Ja" csv, "Nein" xml
// The export file of a page as a Windows path: "C:\JYMGmbH\Exp_Maengel_yyyyMMdd.csv" (page 1) or
// "Exp_Objekte_" (page 5), ".xml" for XML; "" for the other pages.
QString exportDatei(int seite, const QDate& heute, bool csv);
QString exportFertig(const QString& datei);
// Every column of the defects result (questionable findings also with their remark and inspector),
// German dates.
QList<core::GridColumn> maengelExportSpalten(bool fraglich);
// Writes the rows of the query in `order` to `datei` (a Windows path, mapped to this machine): ';'-separated
// with a header row (code page 1252) or XML (UTF-8), through a file renamed at the end. False with `fehler`
// when the folder is missing or the file cannot be written; `pfad` is the file written.
bool exportiereListe(core::TDataModule01& dm, const core::GridQuery& q, const QString& order, const QList<core::GridColumn>& spalten,
                     const QString& datei, bool csv, QString* pfad, QString* fehler);

} // namespace tasks
