#pragma once
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include "db/Connection.h"

// Order contents (VAKO051: the playgrounds and objects of an inspection order) and order look-ups.
namespace core {

struct TDataModule01;

// The rows of a playground that Check_AtrInhalt works on: the playground row and its objects from
// VAKO010 (LfdNr, ObjektArt, ObjektBezeichnung, Gruppe, NSort, LfdNr_VAKO001, LfdNr_VAKO005,
// EntferntDat, Dauer_Entf, SperrDatum, Fehlerklasse), by NSort and LfdNr. Throws db::DbError.
db::Rows SQL_PlatzObjekte(TDataModule01& dm, int u_lfdnr010);

// Brings the content of the current order (GlAtrNrS, GlAtrNrI, GlAtrJahr, GlLfdNr061, GlAtrArtKz,
// GlAktPrfArt) up to date for the objects among platzObjekte (rows as SQL_PlatzObjekte reads them;
// rows with ObjektArt 1 or below are passed over): every eligible object that is due gets its row,
// an eligible object that must not be inspected loses it, and each row carries the class mark
// (0, 8 locked, 9 removed; a result already recorded stays). A row copies its object's customer and staff
// row as they stand now; one that names a row gone is copied as none and named in `hinweis`. All rows in
// one transaction: on a failure nothing is written and `fehler` ("Fehler Hinzufügen zu prüfende Objekte!")
// names the device that could not be added and why; a report must not be made from the content then. The
// caller shows both once the transaction has ended. GlGruppe is 0 afterwards.
struct InhaltErgebnis {
    bool ok = true;
    QString fehler;
    QString hinweis;
};
extern const QString kInhaltFehler;
InhaltErgebnis Check_AtrInhalt(TDataModule01& dm, const db::Rows& platzObjekte, const QDate& heute = QDate::currentDate());

// Whether object u_lfdnr may be put into the current order: it exists, is not permanently removed,
// and for the order kinds 4, 5 and 6 has the inspection kind "HYG", "WS" or "RDS". Throws db::DbError.
bool Objekt_Pruefen(TDataModule01& dm, int u_lfdnr);
// The same for several objects in one query: those of u_lfdnr that may be put into the order.
QSet<int> Objekte_Pruefen(TDataModule01& dm, const QList<int>& u_lfdnr);

// Orders of table u_tab (VAKO061), those with order number u_atrnrs when it is given; no rows when
// the query fails.
db::Rows SQL_VAKO061(TDataModule01& dm, const QString& u_tab, const QString& u_atrnrs);

// Status of order u_atrnrs (empty without one); u_part its kind, u_atrstart, u_atrende, u_atrendeT
// its start, planned end and actual end as "dd.MM.yyyy", each only when set (otherwise the variable
// keeps its value). A failure changes nothing.
QString SQL_VAKO061_AtrStatus(TDataModule01& dm, const QString& u_tab, const QString& u_atrnrs, QString& u_part,
                              QString& u_atrstart, QString& u_atrende, QString& u_atrendeT);

// Headers of the tenant's playground inspections (VAKO020 rows with ObjektArt 1) inspected from
// u_datvon through the whole day u_datbis, with their playground's VAKO010 columns and objnr (the
// playground number). u_bericht 0: only those without a report yet, joined to their playground;
// 2: all, joined; 1: all, also those whose playground row is missing. Sorted by u_sort (columns such
// as "o.LfdNr"). Throws db::DbError.
db::Rows SQL_Objekt_Pruefungen(TDataModule01& dm, const QDate& u_datvon, const QDate& u_datbis, const QString& u_sort,
                               int u_bericht);

} // namespace core
