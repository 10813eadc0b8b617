#pragma once
#include "core/BerichtsAblage.h"
#include "core/WriteResult.h"
#include "platform/DateiImOrdner.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace core { struct TDataModule01; }

// Where report PDFs go, how they are named, and the booking of an inspection report: report date on the
// playground's inspection rows, its order content marked as reported, its row in the list register VAKO052
// and the order "3 FERTIG" once no playground of it is left unreported.
namespace reports {

// The report folder of the current customer as a native path: the data folder's report folder, in client
// mode its subfolder "M" + the active customer's number. Empty when no report folder is configured.
QString berichtsOrdner(const core::TDataModule01& dm);
// The same, made when missing (only on a drive that is there, never through a link out of the data's
// report folder); empty when it cannot be made.
QString berichtsOrdnerAnlegen(const core::TDataModule01& dm);
// The file `datei` of the report folder, the folder made as above and held open for the writer.
using core::berichtsDatei;
// A file at `pfad`: in the report folder it keeps that folder's rule (its customer folder opened without
// following links); anywhere else it is a path the user chose, in its own folder as it is.
platform::DateiImOrdner berichtsZiel(const core::TDataModule01& dm, const QString& pfad);

// The kind codes of a list kind letter ('B', 'E', 'M', 'O', 'P', 'S', 'X').
struct Kennungen {
    QString lauf;            // the print run's code
    bool laufMitAuftrag = false;
    QString pdf;             // the code of the PDF file's name
    bool pdfMitAuftrag = false;
};
Kennungen kennungen(QChar listenArt);

// What a report name is made of.
struct NamensTeile {
    QString kennung;         // kind code
    QString mandant;         // GlMandant
    QString platzNr;         // the playground's running number as text, empty for none
    QString auftrag;         // order number text, empty for none
    QChar listenArt;         // the request's list kind letter
    QString bezeichnung;     // designation of the playground-object row
};

// The name without folder and extension. `zeit` is the moment the file is written: its day and minute
// make the time stamp (a run past midnight names its files with the new day).
QString berichtsName(const NamensTeile& t, const QDateTime& zeit);

// One playground of an order, as the report request's playground list holds it.
struct BuchungsZeile {
    QVariant platz;          // LfdNr_VAKO010
    QString atrNrS;          // AtrNrS of the order content
    QVariant kunde;          // LfdNr_VAKO001
    QVariant auftragNr;      // LfdNr_VAKO061
};

// Books the report `name` (without ".pdf") of the row's playground in order `auftrag` (the order number
// shown in the request), all in one transaction: every step or none. Without order or name nothing is
// booked (saved, key 0). The same file registered before gets its change date and user; otherwise a new
// register row (key: its number). A report that went to paper only (`mitDatei` false) is booked without a
// register row: the register names files, and that one was never written. A failure names the step and
// leaves every row as it was.
core::WriteResult berichtBuchen(core::TDataModule01& dm, const QString& auftrag, const QString& name, const BuchungsZeile& zeile,
                                const QDateTime& jetzt = QDateTime::currentDateTime(), bool mitDatei = true);

// The order's playgrounds (ObjektArt 1) in its content: reported ones (AtrStatus 3), or the others
// (below 3 or none). Throws db::DbError.
int auftragsPlaetze(core::TDataModule01& dm, const QString& auftrag, bool gemeldet);
// Whether the report of `platz` in the order is booked as printed (AtrStatus 3) now. Throws db::DbError.
bool platzGemeldet(core::TDataModule01& dm, const QString& auftrag, int platz);

// The messages of the booking steps: head + playground + "'\r\naus dem Auftrag:'" + order + "'\r\n" + tail.
QString buchungsFehler(int schritt, const QString& platz, const QString& atrNrS);

} // namespace reports
