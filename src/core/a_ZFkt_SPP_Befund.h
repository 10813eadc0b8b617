#pragma once
#include <QDate>
#include <QString>
#include <QStringList>

#include "db/Connection.h"

// Findings, tasks, finding-task links, moves, and the overdue counts the main menus show.
namespace core {

struct TDataModule01;

// Findings of table tab_name020 (in client mode of the active customer): of object u_lfdnr010 and
// finding u_lfdnr020 where these are above 0; without a finding number only objects' findings, no
// inspection headers; u_offen only open defects (classes 2 to 6). Their number; with `rows` the rows
// too. Throws db::DbError.
int SQL_VAKO020(TDataModule01& dm, const QString& tab_name020, int u_lfdnr010, int u_lfdnr020, bool u_offen,
                db::Rows* rows = nullptr);

// Finding u_lfdnr020, or (for 0) every finding of object u_lfdnr010, deleted ones included, by
// number. No rows when the query fails.
db::Rows SQL_VAKO020_Einzel(TDataModule01& dm, int u_lfdnr010, int u_lfdnr020);

// Columns u_was ("*" or a list of columns) of the tasks (VAKO040; in client mode of the active
// customer) of object u_lfdnr010 and finding u_lfdnr020 where these are above 0; u_offen only tasks
// not done. Throws db::DbError.
db::Rows SQL_VAKO040(TDataModule01& dm, const QString& u_was, int u_lfdnr010, int u_lfdnr020, bool u_offen);

// With u_lfdnr040 above 0 the findings of that task, otherwise the tasks of finding u_lfdnr020 (none
// for a number below 1). li_lfdnr is replaced only when there are some. Their number; -1 on failure.
int SQL_VAKO042(TDataModule01& dm, QStringList& li_lfdnr, int u_lfdnr020, int u_lfdnr040);

// "Letzter Befund vom <date>, Art: <kind>, Fehlerklasse: <class>[/<current class>]" of the object's
// latest finding (date and kind left out when the finding has none; of kind u_prfart when given; deleted findings count), "Noch kein Befund" without
// one, empty for object 0. u_fk: its current class, else 0. Throws db::DbError.
QString Last_Befund(TDataModule01& dm, int lfdnr_Objekt, const QString& u_prfart, int& u_fk);

// The latest inspection header (VAKO020, ObjektArt 1) of the playground, of kind u_prfart and order
// u_atrnrs where given: its LfdNr, kind and date "dd.MM.yyyy"; 0 when none. Throws db::DbError.
int Befund_Exists(TDataModule01& dm, int lfdnr_Objekt, const QString& u_prfart, const QString& u_atrnrs,
                  QString& ueb_prfart, QString& ueb_prfdat);

// The first live recommendation (table tab_name, "VAKO021") of the finding: its LfdNr, short and
// long text; 0 when none or on failure.
int Befund_Empfehlung(TDataModule01& dm, const QString& tab_name, int u_lfdnr010, int u_lfdnr020, QString& ktext,
                      QString& ltext);

// Findings of the object in order u_atrnrs that are live or were deleted before 2012. Throws db::DbError.
int SQL_AnzBefund(TDataModule01& dm, const QString& u_tabname020, int u_objnr, const QString& u_atrnrs);

// "<date>: <title> von <old playground> nach <new playground>" of the object's latest move; empty
// without one or on failure.
QString Umzug_VAKO019(TDataModule01& dm, int lfdnr_Objekt);

// ---- overdue counts (COUNT in the database) ----

// Record-card entries neither done nor deleted whose resubmission day is at most u_anztage days
// after `heute`; 0 on failure.
int SQL_KKVorlage(TDataModule01& dm, int u_anztage, const QDate& heute = QDate::currentDate());
// The tenant's orders with a status beginning with "0" or "1" and no actual end whose start or
// planned end lies before `heute` - u_anztage days; 0 on failure.
int SQL_Atr_UebTermin(TDataModule01& dm, int u_anztage, const QDate& heute = QDate::currentDate());
// The tenant's tasks not done whose resubmission date lies before `heute` - u_anztage days; 0 in
// client mode. Throws db::DbError.
int SQL_Aufgaben_UebTermin(TDataModule01& dm, int u_anztage, const QDate& heute = QDate::currentDate());

} // namespace core
