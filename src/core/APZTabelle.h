#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; class Row; using Rows = QList<Row>; }

namespace core {

struct TDataModule01;

extern const QString kApzLogin;               // "LOGIN"
extern const QString kNichtKorrektAbgemeldet; // warning when a log-in finds an open log-in row

// Log-in rows of the workstation (GlHDNr) in VAKO029. u_an 1 opens, 0 closes; u_fkt "LOGIN" is the
// log-in row, any other text a working area. A log-in that finds an open log-in row of the workstation
// (a crashed run) warns, closes it and removes the workstation's function rows. Each step shows its own
// error and the next one still runs; always true. The service log-in (short sign "000") writes nothing.
bool APZTabelle(TDataModule01& dm, int u_an, const QString& u_fkt, const QDateTime& now = QDateTime::currentDateTime());

// ---- log-in monitor ---------------------------------------------------------------------------

struct AnmeldeFilter {
    enum class Auswahl { Keine, Alles, Funktionen, NichtAbgemeldet };
    Auswahl auswahl = Auswahl::Keine;
    bool nurHeute = true;
    QDate heute = QDate::currentDate();
};

// Rows of one VAKO029 table (`table` comes from db::Resolver), ordered by EIN and AUS. Views that are
// neither the day nor the year view reach back a week, enough for every current log-in.
db::Rows SQL_VAKO029(db::Connection& c, const QString& table, const AnmeldeFilter& f);
struct GridQuery;
GridQuery anmeldungenAbfrage(db::Connection& c, const QString& table, const AnmeldeFilter& f);   // the same list for the grid

// One line of the all-databases view: newest log-in first within each database; a database without
// rows in the period shows a line with its number only (leereDB).
struct AnmeldeZeile {
    QString mandant, ein, aus, benutzer, funktion, version, apz;
    bool leereDB = false;
};
// Every database of this server that holds log-in rows (db::Resolver::databases()), in name order.
// A database that cannot be read is left out.
QList<AnmeldeZeile> SQL_WINAlleDB(db::Connection& c, const AnmeldeFilter& f);
// A date-time column as the monitor shows it, "" when empty.
QString anzeigeZeit(const db::Row& r, const QString& field);
// Number shown for a database: the text after "VAKO_", else the whole name.
QString datenbankNummer(const QString& database);

// Accounts of the web application (VAKO_Users.AspNetUsers); empty when that database is not there.
struct WebFilter {
    QString mandant;     // "0": every tenant
    bool nurHeute = true;
    int zugriff = 0;     // below 99 hides the accounts of the program's own staff ("JYM...")
    QDate heute = QDate::currentDate();
    QString database = QStringLiteral("VAKO_Users");   // the web application's database
};
db::Rows SQL_WEBUsers(db::Connection& c, const WebFilter& f);
// The same list for the grid; nothing when that database is not there. Throws db::DbError.
std::optional<GridQuery> webUsersAbfrage(db::Connection& c, const WebFilter& f);

} // namespace core
