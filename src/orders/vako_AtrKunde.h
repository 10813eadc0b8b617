#pragma once
#include <QDate>
#include <QList>
#include <QString>

#include "core/Grid.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"

namespace db { class Row; }
namespace core { struct TDataModule01; }

// Orders a customer placed for this provider in its own database, taken over into an own order; the
// invoicing data of an order; and the customer the monitoring board works on.
namespace orders {

struct Auftrag;

// ---- orders of the customer's database -----------------------------------------------------------

// The customer's open orders (status 0 or 1) meant for this tenant (DLDBNr), without those an own
// order is linked to already. Refused (empty sql, `fehler` set) when the customer's database is missing.
core::GridQuery SQL_Ext_VAKO061(core::TDataModule01& dm, const QString& extDbNr, QString* fehler = nullptr);
QList<core::GridColumn> kundenAuftragSpalten();
// The list's title: "Auftrag aus externer Datenbank: " and the client label.
QString kundenAuftragTitel(const QString& kunde);

// Whether a date of the customer's order replaces the form's only after asking: the form has another
// date of its own (after 01.01.2000).
bool terminFragen(const QDate& formular, const QDate& kunde);
extern const QString kFrageStart;
extern const QString kFrageEnde;
// Takes a row of the customer-order list into the order being edited; nothing is written until the
// order is saved. The kind number field takes kinds below 3 only.
void kundenAuftragUebernehmen(Auftrag& a, const db::Row& row, bool startNehmen, bool endeNehmen);
// Empty when no other own order than `eigeneAtrNrS` is linked to customer order `extAtrNrS` of that
// database, else the text that names it.
QString Verwendung_ExtAtr(core::TDataModule01& dm, const QString& extDbNr, const QString& extAtrNrS, const QString& eigeneAtrNrS);
// The error box for such a text.
QString verwendungsWarnung(const QString& text);

// ---- voucher data ----------------------------------------------------------------------------------

struct Beleg {
    QString reNr, reDat, iBelegNr, belegDat, erlDat;   // dates as typed, "dd.mm.yyyy"
    QStringList wieBeimLesen;   // columns whose fields show what they showed at read: saved as read, unchecked
};
Beleg Versorg_PExtBeleg(const db::Row& auftrag);
// The order's list row (orders::liste) as the read copy of its voucher data.
core::GelesenerSatz gelesenerBeleg(const db::Row& auftrag);
// Asked before the voucher data of an order that has not ended (no actual end on or after 01.01.2000).
QString belegFrage(const QDate& endeTats, const QString& atrNrS);
// Writes the five columns of order `lfdNr`; an empty date is stored as null, a date that is no date is
// refused with its field after the date check's own message (GesamtPlausiDatum).
// Read earlier as `gelesen`: only the columns that differ from it are written (a field left as shown goes back
// as read, see Beleg::wieBeimLesen); one another workstation
// changed meanwhile fails naming the order (core::postEdit).
core::WriteResult Schreib_BelegDaten(core::TDataModule01& dm, qint64 lfdNr, const Beleg& b, const core::GelesenerSatz& gelesen = {});
extern const QString kBelegLoeschen;
extern const QString kBelegVerwerfen;

// ---- monitoring ----------------------------------------------------------------------------------

// Before the monitoring board opens: the order's client becomes the active customer as a whole, and the
// order is the current one (GlAtrNrS, GlAtrNrS_Org: the customer's number when linked).
void monitoringKontext(core::TDataModule01& dm, const Auftrag& a);

} // namespace orders
