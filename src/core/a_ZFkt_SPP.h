#pragma once
#include <QChar>
#include <QString>
#include <QStringList>

#include "db/Connection.h"

// Read routines of the playground domain: the tree of playgrounds and objects (VAKO010) and other
// self-referencing tables, and small look-ups of names, classes and rows. Results are handed back as
// values; nothing stays open between calls. Table names go through db::Resolver.
//
// The rest of the unit: a_ZFkt_SPP_Fehlerklasse.h (defect classes and their roll-up),
// a_ZFkt_SPP_Auftrag.h (order contents), a_ZFkt_SPP_Befund.h (findings, tasks, moves, overdue counts),
// a_ZFkt_SPP_Pruefart.h (inspection kinds, code-list values, picture files), a_ZFkt_SPP_Hinweis.h
// (object hints).
namespace core {

struct TDataModule01;

// ---- tree walks ----

// Every row below u_start_lfdnr in the tree of table ueb_Tab (parent column u_ParField, key column
// u_keyfield), at any depth, with one query per level; the start row itself is listed unless
// mit_parent is false.
// u_status '1' drops deleted rows and rows whose Dauer_Entf is above 8, '2' deleted rows and rows
// above 7, any other status drops nothing. Rows whose ObjektArt is above u_maxtiefe are dropped; a
// negative u_maxtiefe walks a table without ObjektArt. Parents come before their children, siblings
// by key. child_li receives the keys as text; the answer is their count. Throws db::DbError.
int Find_Children(TDataModule01& dm, QStringList& child_li, bool mit_parent, QChar u_status, int u_maxtiefe,
                  const QString& ueb_Tab, int u_start_lfdnr, const QString& u_keyfield = QStringLiteral("LfdNr"),
                  const QString& u_ParField = QStringLiteral("Gruppe"));

// The direct children (u_ParField = u_start_lfdnr) of table ueb_Tab, ordered by u_keyfield (a column
// or a list such as "Gruppe,LfdNr"); without mit_parent the row that is its own group is left out.
// u_status filters as in Find_Children. A failing query answers 0 and leaves child_li untouched.
int Find_Children_SQL(TDataModule01& dm, QStringList& child_li, bool mit_parent, QChar u_status,
                      const QString& ueb_Tab, int u_start_lfdnr, const QString& u_keyfield = QStringLiteral("LfdNr"),
                      const QString& u_ParField = QStringLiteral("Gruppe"));

// The root of the row's Gruppe chain, read in one query: the first row that is its own group, or,
// once more than u_tiefe steps were taken, the Gruppe of the row reached. 0 for a missing row or a
// chain longer than ten steps. Throws db::DbError.
int Find_Root(TDataModule01& dm, const QString& u_tabname, int u_lfdnr, int u_tiefe);

// ---- look-ups ----

enum class MinMax { Max, Min };

// MAX or MIN of a column over the whole table; 0 when null or not numeric. Throws db::DbError.
int SQL_Max(TDataModule01& dm, const QString& u_tabname, const QString& u_feld, MinMax u_minmax);

// "Platz: <playground>" and, for an object, "\r\nObjekt :<object>"; empty when the row is missing
// or the read fails. The names are not cleared first.
QString Objekt_Name(TDataModule01& dm, int u_lfdnr010, QString& PlatzName, QString& ObjektName);

// A column of the row LfdNr = u_lfdnr as text; empty without a row. Throws db::DbError.
QString Lies_Feld(TDataModule01& dm, const QString& tab_name, const QString& feld_name, int u_lfdnr);

// Number of objects of a playground (rows of its group but itself); with u_aktiv 1 only objects
// neither deleted nor permanently removed. A failure shows "<ZFkt 1107>" and answers 0.
int SQL_AnzObjekte(TDataModule01& dm, const QString& u_tabname010, int u_lfdnr, int u_aktiv);

// LfdNr of the first row whose ObjektKlasse and ObjektBezeichnung both equal u_inhalt (without
// regard to case); 0 without a row or for an empty u_inhalt. Throws db::DbError.
int SQL_ObjektKlasseNr(TDataModule01& dm, const QString& tab_name, const QString& u_inhalt);

// TreeTitle of the tenant's row when exactly one is found, else empty. Throws db::DbError.
QString SQL_Platzname(TDataModule01& dm, int lfdnr_platz);
QString SQL_Objektname(TDataModule01& dm, int lfdnr_objekt);
// Suchname of the contact when exactly one row is found, else empty. Throws db::DbError.
QString SQL_KundenName(TDataModule01& dm, int u_lfdnr001);

// Whole rows; a failure shows its error box and answers no rows.
db::Rows SQL_Objekt(TDataModule01& dm, int u_lfdnr);            // VAKO010, "<ObjE_010>"
db::Rows SQL_Kunde_VAKO001(TDataModule01& dm, int u_lfdnr);     // VAKO001, "<Kd_001_ZFkt2619>"
// Objects of kind u_oart, of playground u_parent when above 0; in client mode of the active customer.
// u_status 1 active, 2 locked, 3 deleted or removed, other: all. "<Obj_010>"
db::Rows SQL_VAKO010(TDataModule01& dm, int u_parent, int u_oart, int u_status);
db::Rows SQL_VAKO010_Einzel(TDataModule01& dm, int u_lfdnr);    // "<Obj_010_E>"
db::Rows SQL_VAKO012(TDataModule01& dm, int u_lfdnr);           // site address, "<Obj_012>"

namespace a_ZFkt_SPP {
// Addresses with a postcode whose AdrArt matches the LIKE pattern u_adrart ("1%"), by postcode,
// for the map markers. "<Adr_001_Zfkt>"
db::Rows SQL_VAKO001(TDataModule01& dm, const QString& u_adrart);
} // namespace a_ZFkt_SPP

// Main class and sub-class names of object class u_lfdnr (a main class answers its name twice).
// A missing class leaves both names unchanged; a failure shows "<OK_033>". Always true.
bool SQL_OKlassen(TDataModule01& dm, int u_lfdnr, QString& u_hklasse, QString& u_uklasse);

// Text of the object's first description line of kind u_sa; empty without one. Throws db::DbError.
QString SQL_VAKO018(TDataModule01& dm, int u_lfdnr, const QString& u_sa);

} // namespace core
