/*
 * Records which workstation is logged in and which areas it has open, and reads these records back
 * for the monitor. APZTabelle() writes to VAKO029: it first clears or closes what the workstation
 * left there, then inserts a new row when something is opened. On the reading side one function
 * builds the query for a single table, and the all-databases view runs it database by database and
 * turns the rows into display lines. Web accounts have a query of their own on another database.
 * Write errors are shown to the user, while most read errors just lead to fewer or no rows.
 */
#include "core/APZTabelle.h"
#include "core/Feldlaenge.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"

#include <QSet>
#include <algorithm>

namespace core {

using platform::MessageService;

const QString kApzLogin = QStringLiteral("LOGIN");
const QString kNichtKorrektAbgemeldet = QStringLiteral(
    "Hinweis <LOGIN>:\r\n\r\nDer Arbeitsplatz wurde nicht korrekt abgemeldet\r\nVerbliebenen Anmeldesätze werden gelöscht.");

namespace {
// The code in the message identifies the failing statement: d1 to d3 are the clean-up steps, w1 is
// the insert.
QString schreibFehler(const char* code, const QString& art = QStringLiteral("Anmeldung")) {
    return QStringLiteral("Fehler <") + QLatin1String(code) + QStringLiteral(">:\r\n\r\nDie Nutzer-") + art +
           QStringLiteral(" kann nicht geschrieben werden!");
}

// One step of APZTabelle: its failure is shown and the next step still runs.
void step(db::Connection& c, const QString& sql, const QVariantList& binds, const QString& fehler) {
    try {
        c.execute(sql, binds);
    } catch (const db::DbError&) {
        MessageService::error(fehler);
    }
}

// Counts the workstation's log-in rows that have no AUS yet. A failed count is treated as 0, so
// the log-in goes on without warning or clean-up.
int offeneAnmeldungen(db::Connection& c, const TDataModule01& dm) {
    const db::Dialect& d = c.dialect();
    try {
        return c.scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO029 WHERE ") + d.equalsCI(QStringLiteral("ApzCode")) +
                            QStringLiteral(" AND ") + d.equalsCI(QStringLiteral("PrgFkt")) + QStringLiteral(" AND AUS IS NULL"),
                        {dm.GlHDNr, kApzLogin})
            .toInt();
    } catch (const db::DbError&) {
        return 0;
    }
}

// Loesch_Alle: closes the workstation's open log-in rows and removes its function rows.
void Loesch_Alle(db::Connection& c, const TDataModule01& dm, const QDateTime& now) {
    const db::Dialect& d = c.dialect();
    const QString apz = d.equalsCI(QStringLiteral("ApzCode")), fkt = d.equalsCI(QStringLiteral("PrgFkt"));
    // Log-in rows are kept as history and only get their end time. The binds follow the question
    // marks: AUS first, then ApzCode and PrgFkt.
    step(c, QStringLiteral("UPDATE VAKO029 SET AUS=? WHERE ") + apz + QStringLiteral(" AND ") + fkt +
                QStringLiteral(" AND AUS IS NULL"),
         {now, dm.GlHDNr, kApzLogin}, schreibFehler("ApzTab_029_d2"));
    // Function rows carry no history and are deleted, so after this step the workstation has no
    // open area left.
    step(c, QStringLiteral("DELETE FROM VAKO029 WHERE ") + apz + QStringLiteral(" AND NOT (") + fkt + QLatin1Char(')'),
         {dm.GlHDNr, kApzLogin}, schreibFehler("ApzTab_029_d3"));
}

// Inserts the row with EIN set and without AUS, which is what marks it as open. Texts are cut to a
// fixed length first, for example a user name to 32 characters for TreeTitle and to 40 for
// Benutzer.
void Schreib_Neu(TDataModule01& dm, const QString& u_fkt, const QDateTime& now) {
    Record rec{{QStringLiteral("TreeTitle"), ersteZeichen(dm.GlBenutzer, 32)},
               {QStringLiteral("LfdNr_VAKO005"), dm.GlLfdNr005},
               {QStringLiteral("PersonalNr"), dm.GlPersNr},
               {QStringLiteral("ApzCode"), dm.GlHDNr},
               {QStringLiteral("PrgFkt"), core::ersteZeichen(u_fkt, 40)},
               {QStringLiteral("Benutzer"), core::ersteZeichen(dm.GlBenutzer, 40)},
               {QStringLiteral("EIN"), now},
               {QStringLiteral("PrgVer"), core::ersteZeichen(dm.GlVersion, 10)}};
    if (!postRow(dm, QStringLiteral("VAKO029"), rec, PostMode::Insert).ok())
        MessageService::error(schreibFehler("ApzTab_029_w1"));
}
} // namespace

bool APZTabelle(TDataModule01& dm, int u_an, const QString& u_fkt, const QDateTime& now) {
    // the built-in service log-in leaves no trace in the workstation's rows
    if (dm.GlNKz == QLatin1String("000")) return true;
    db::Connection& c = dm.db();
    const db::Dialect& d = c.dialect();
    // An area's row is deleted on opening and on closing alike; opening then inserts a fresh one
    // below. For LOGIN the open rows are closed instead, and a normal log-out (u_an 0) takes the
    // same path without the warning.
    if (u_fkt.compare(kApzLogin, Qt::CaseInsensitive) != 0) {
        // Loesch_Fkt: an area opened twice keeps one row
        step(c, QStringLiteral("DELETE FROM VAKO029 WHERE ") + d.equalsCI(QStringLiteral("ApzCode")) + QStringLiteral(" AND ") +
                    d.equalsCI(QStringLiteral("PrgFkt")),
             {dm.GlHDNr, u_fkt},
             schreibFehler("ApzTab_029_d1", u_an == 1 ? QStringLiteral("Anmeldung") : QStringLiteral("Abmeldung")));
    } else if (offeneAnmeldungen(c, dm) > 0) {
        if (u_an == 1) MessageService::warning(kNichtKorrektAbgemeldet);
        Loesch_Alle(c, dm, now);
    }
    // Has to follow the clean-up, which would otherwise close or delete the row just written.
    if (u_an == 1) Schreib_Neu(dm, u_fkt, now);
    return true;
}

// ---- log-in monitor ---------------------------------------------------------------------------

GridQuery anmeldungenAbfrage(db::Connection& c, const QString& table, const AnmeldeFilter& f) {
    db::Conditions w(c.dialect());
    w.compare(QStringLiteral("LfdNr"), QStringLiteral(">"), 0);
    using A = AnmeldeFilter::Auswahl;
    // Gives (PrgFkt is LOGIN or PrgVer is webApp) and AUS is empty. The Or group is built
    // separately so that the AUS test applies to both alternatives.
    if (f.auswahl == A::NichtAbgemeldet) {
        db::Conditions any(c.dialect(), db::Conditions::Join::Or);
        any.equalsCI(QStringLiteral("PrgFkt"), kApzLogin).equalsCI(QStringLiteral("PrgVer"), QStringLiteral("webApp"));
        w.add(any).isNull(QStringLiteral("AUS"));
    }
    // The day view takes precedence over the selection: even Alles then shows one day only.
    // Without it the range has no upper end; with heute on 10 March the normal views start on 3
    // March, and Alles starts 367 days back.
    if (f.nurHeute) w.days(QStringLiteral("EIN"), f.heute, f.heute);
    else w.days(QStringLiteral("EIN"), f.heute.addDays(f.auswahl == A::Alles ? -367 : -7), {});
    return {QStringLiteral("SELECT EIN, AUS, Benutzer, PrgFkt, PrgVer, ApzCode, Mandant, LfdNr FROM ") + table + w.where(), w.binds(),
            QStringLiteral("EIN, AUS"), QStringLiteral("LfdNr"), QStringLiteral("LfdNr")};
}

db::Rows SQL_VAKO029(db::Connection& c, const QString& table, const AnmeldeFilter& f) {
    const GridQuery q = anmeldungenAbfrage(c, table, f);
    return c.select(gridSql(q), q.binds);
}

QString datenbankNummer(const QString& database) {
    // The prefix is 5 characters long and matched in any case: "vako_012" gives "012", while
    // "Archiv" stays "Archiv".
    return database.startsWith(QLatin1String("VAKO_"), Qt::CaseInsensitive) ? database.mid(5) : database;
}

QString anzeigeZeit(const db::Row& r, const QString& field) {
    return gridText(r.value(field), GridColumn{field, {}, 19, GridFormat::DateTimeSeconds});
}

namespace {
// Tells whether SQLite already has this database attached to the connection, by comparing the
// names in its own list.
bool attached(db::Connection& c, const QString& database) {
    for (const db::Row& r : c.select(QStringLiteral("PRAGMA database_list")))
        if (r.str(QStringLiteral("name")).compare(database, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Reads one database's log-in rows. On SQLite a database attached only for this is detached again,
// so a server with many databases never runs into SQLite's limit of attached files.
std::optional<db::Rows> readDatabase(db::Connection& c, const QString& database, const AnmeldeFilter& f) {
    db::Resolver res(c);
    const bool current = database.compare(c.databaseName(), Qt::CaseInsensitive) == 0;
    const bool detachAfter = c.engine() == db::Engine::SQLite && !current && !attached(c, database);
    std::optional<db::Rows> rows;
    try {
        rows = SQL_VAKO029(c, res.inDatabase(database, QStringLiteral("VAKO029")), f);
    } catch (const db::DbError&) {
        // a database without the table, or one that cannot be read: left out
    }
    if (detachAfter) {
        try {
            // A failed detach is ignored; the rows already read are still returned.
            c.exec(QStringLiteral("DETACH DATABASE ") + database);
        } catch (const db::DbError&) {}
    }
    // No value means the database could not be read, an empty list means it has no matching rows.
    // SQL_WINAlleDB() treats the two differently.
    return rows;
}

// PostgreSQL: only schemas that hold the log-in table are databases of this program.
QStringList programDatabases(db::Connection& c) {
    QStringList all = db::Resolver(c).databases();
    if (c.engine() != db::Engine::PostgreSQL) return all;
    QSet<QString> withTable;
    for (const db::Row& r : c.select(QStringLiteral(
             "SELECT table_schema FROM information_schema.tables WHERE lower(table_name)='vako029'")))
        withTable.insert(r.str(QStringLiteral("table_schema")).toLower());
    // Both sides are compared in lower case, so the spelling of a schema name does not decide
    // whether it is kept.
    all.erase(std::remove_if(all.begin(), all.end(), [&](const QString& s) { return !withTable.contains(s.toLower()); }),
              all.end());
    return all;
}
} // namespace

QList<AnmeldeZeile> SQL_WINAlleDB(db::Connection& c, const AnmeldeFilter& f) {
    QList<AnmeldeZeile> out;
    QStringList databases;
    try {
        databases = programDatabases(c);
    } catch (const db::DbError&) {
        return out;
    }
    for (const QString& database : databases) {
        const std::optional<db::Rows> rows = readDatabase(c, database, f);
        if (!rows) continue;
        int added = 0;
        QString lastMandant;
        // The query sorts ascending by EIN and AUS, so walking backwards puts the newest log-in
        // first.
        for (auto it = rows->crbegin(); it != rows->crend(); ++it) {
            const db::Row& r = *it;
            // Rows without any time are skipped and do not count as added, so a database holding
            // only such rows is treated as empty.
            if (r.isNull(QStringLiteral("EIN")) && r.isNull(QStringLiteral("AUS"))) continue;
            AnmeldeZeile z;
            const QString m = r.str(QStringLiteral("Mandant"));
            // The tenant is written only where it changes: rows with tenants 1, 1, 2 show "1", ""
            // and "2".
            if (added == 0 || m != lastMandant) z.mandant = m;
            lastMandant = m;
            z.ein = anzeigeZeit(r, QStringLiteral("EIN"));
            z.aus = anzeigeZeit(r, QStringLiteral("AUS"));
            z.benutzer = r.str(QStringLiteral("Benutzer"));
            z.funktion = r.str(QStringLiteral("PrgFkt"));
            z.version = r.str(QStringLiteral("PrgVer"));
            z.apz = r.str(QStringLiteral("ApzCode"));
            out << z;
            ++added;
        }
        // A readable database without rows gets a line with its number, except in the view of open
        // log-ins, where it is left out.
        if (added == 0 && f.auswahl != AnmeldeFilter::Auswahl::NichtAbgemeldet) {
            AnmeldeZeile z;
            z.mandant = datenbankNummer(database);
            z.leereDB = true;
            out << z;
        }
    }
    return out;
}

std::optional<GridQuery> webUsersAbfrage(db::Connection& c, const WebFilter& f) {
    const QString& webDb = f.database;
    const QString kTable = QStringLiteral("AspNetUsers");
    db::Resolver::registerTables({kTable});
    db::Resolver res(c);
    if (!res.databaseExists(webDb)) return std::nullopt;   // attaching a missing file would create it
    db::Conditions w(c.dialect());
    w.compare(QStringLiteral("Mandant"), QStringLiteral(">"), QStringLiteral("0"));
    // A filter of "0" or an empty text adds no condition here, so the list covers every tenant
    // above "0". The comparison is one of texts, not of numbers.
    if (f.mandant != QLatin1String("0") && f.mandant > QLatin1String("0")) w.equals(QStringLiteral("Mandant"), f.mandant);
    if (f.zugriff != 99) w.add(QStringLiteral("NOT (") + c.dialect().likeCI(QStringLiteral("UserName")) + QLatin1Char(')'), {QStringLiteral("JYM%")});
    if (f.nurHeute) w.compare(QStringLiteral("LastActionDate"), QStringLiteral(">"), QDateTime(f.heute.addDays(-1), QTime(0, 0)));
    return GridQuery{QStringLiteral("SELECT Mandant, IntId, UserName, LastName, FirstName, VAKO_ID, LastActionDate, LastAction FROM ") +
                         res.inDatabase(webDb, kTable) + w.where(),
                     w.binds(), QStringLiteral("Mandant, LastActionDate"), {}, QStringLiteral("IntId")};
}

// Unlike webUsersAbfrage(), this does not pass on a database error: a missing database and a
// failed query both give an empty list.
db::Rows SQL_WEBUsers(db::Connection& c, const WebFilter& f) {
    try {
        const std::optional<GridQuery> q = webUsersAbfrage(c, f);
        return q ? c.select(gridSql(*q), q->binds) : db::Rows{};
    } catch (const db::DbError&) {
        return {};
    }
}

} // namespace core
