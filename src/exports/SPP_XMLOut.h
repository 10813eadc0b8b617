#pragma once
#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

class QFile;

namespace core { struct TDataModule01; }
namespace db { class Row; using Rows = QList<Row>; }

// The XML interface file: an "ehd" envelope naming the provider and the interface "SPP-Daten", and
// one SPP-Daten element per exported playground with its objects and their findings of the period.
namespace exports {

// The export folder; an empty setting becomes "c:\jymgmbh\daten\export" for the rest of the run.
QString xmlExportOrdner(core::TDataModule01& dm);
// folder + "\E" + workstation + "_" + customer number + "_" + yymmddhhnn + ".XML"; "" when that is no plain
// file name (a customer number "../x" as stored), with `fehler` naming the customer number.
QString xmlDateiName(const QString& ordner, const QString& wsNr, const QString& kdNr, const QDateTime& start,
                     QString* fehler = nullptr);

// The playground inspections of the period without a report yet (inspection head rows joined to their
// playground), the active customer's only in client mode.
db::Rows xmlPruefungen(core::TDataModule01& dm, const QDate& von, const QDate& bis);

// The objects of playgrounds `plaetze` (the playground row and the rows under it) joined to their
// findings inspected from `von` through the whole day `bis`; one row per object and finding, ordered
// by playground, object kind, defect class and title. A playground without a finding in the period has
// no rows.
db::Rows xmlObjekte(core::TDataModule01& dm, const QList<int>& plaetze, const QDate& von, const QDate& bis);

struct XmlAnbieter {
    QString name, strasse, hausNr, plz, ort, telefon, email, web;
};
const XmlAnbieter& xmlAnbieter();

// Writes the file `pfad` from the rows of xmlObjekte(dm, plaetze, von, bis), each written as it is read (one
// SPP-Daten element a playground that has rows, in the order of their numbers): whole or not at all, an
// existing file of that name replaced. `exportiert` the number of playgrounds written. A value XML cannot
// hold writes nothing, `fehler` naming the row and field; every `fehler` in German.
bool xmlExport(core::TDataModule01& dm, const QString& pfad, const QList<int>& plaetze, const QDate& von, const QDate& bis,
               int* exportiert, QString* fehler);
// The same file's bytes from rows held (from xmlObjekte); empty when a value was refused, with `fehler`.
QByteArray xmlInhalt(const db::Rows& zeilen, int* exportiert = nullptr, QString* fehler = nullptr);
// "... Objekt 101, Befund 2, Feld "Kurztext" (Befund) enthält ein Steuerzeichen ..."
QString xmlZeichenFehler(const QString& feld);

// Writes the export file at `pfad` (Windows form, through the drive mapping) inside its folder: `fuellen`
// streams into a temporary of the folder held since its check, renamed into place once complete; whole or
// not at all. `fehler` in German.
bool xmlSchreiben(const QString& pfad, const std::function<bool(QFile&)>& fuellen, QString* fehler);

extern const QString kXmlHinweisAlle;
extern const QString kXmlKeineDaten;
QString xmlVollzug(int plaetze);

} // namespace exports
