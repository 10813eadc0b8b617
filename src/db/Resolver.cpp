#include "db/Resolver.h"

#include "platform/DatenbankDatei.h"
#include "platform/DateiImOrdner.h"

#include "db/Connection.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace db {
namespace {
const QString kPartial = QStringLiteral("_partial");

// SQLite: attaches the database's file unless it is attached or current. SQLite would make an empty
// file under any name it is given, so a missing one is refused: only createDatabase makes one.
void attachDatabase(Connection& c, const Resolver& r, const QString& database) {
    if (c.engine() != Engine::SQLite) return;
    if (!Resolver::validDatabaseName(database)) throw DbError(QStringLiteral("Ungültiger Datenbankname: ") + database);
    if (database.compare(c.databaseName(), Qt::CaseInsensitive) == 0) return;
    for (const Row& row : c.select(QStringLiteral("PRAGMA database_list")))
        if (row.str(QStringLiteral("name")).compare(database, Qt::CaseInsensitive) == 0) return;
    if (!QFile::exists(r.databaseFile(database)))
        throw DbError(QStringLiteral("Die Datenbank ") + database + QStringLiteral(" ist nicht vorhanden."));
    c.execute(QStringLiteral("ATTACH DATABASE ? AS ") + database, {r.databaseFile(database)});
    platform::merkeOffeneDatenbank(&c, r.databaseFile(database));
}

QSet<QString>& known() {
    static QSet<QString> s;
    return s;
}
} // namespace

void Resolver::registerTables(const QStringList& baseNames) {
    for (const QString& n : baseNames) known().insert(n.toUpper());
}

bool Resolver::isKnownTable(const QString& name) {
    static const QRegularExpression perCustomer(QStringLiteral("^(.+)_(\\d+)$"));
    const QString up = name.toUpper();
    if (known().contains(up)) return true;
    const auto m = perCustomer.match(up);
    return m.hasMatch() && known().contains(m.captured(1));
}

bool Resolver::validDatabaseName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString Resolver::table(const QString& name) const {
    if (!isKnownTable(name)) throw DbError(QStringLiteral("Unbekannte Tabelle: ") + name);
    return name;
}

QString Resolver::perCustomer(const QString& base, int customer) const {
    return table(base + QLatin1Char('_') + QString::number(customer));
}

QString Resolver::databaseFile(const QString& database) const {
    return QDir(c_.params().dataFolder).filePath(database + QStringLiteral(".sqlite"));
}

QString Resolver::schemaName(const QString& database) const { return database.toLower(); }

QString Resolver::inDatabase(const QString& database, const QString& tbl) {
    if (!validDatabaseName(database)) throw DbError(QStringLiteral("Ungültiger Datenbankname: ") + database);
    table(tbl);
    if (database.compare(c_.databaseName(), Qt::CaseInsensitive) == 0) return tbl;
    if (c_.engine() == Engine::SQLite) {
        attach(database);
        return database + QLatin1Char('.') + tbl;
    }
    return schemaName(database) + QLatin1Char('.') + tbl;
}

bool Resolver::databaseExists(const QString& database) {
    if (!validDatabaseName(database)) return false;
    if (c_.engine() == Engine::SQLite) return QFile::exists(databaseFile(database));
    return c_.scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name=?"),
                     {schemaName(database)})
               .toInt() > 0;
}

QString Resolver::partialName(const QString& database) { return database + kPartial; }

QStringList Resolver::databases() {
    QStringList out;
    if (c_.engine() == Engine::SQLite) {
        for (const QString& f : QDir(c_.params().dataFolder).entryList({QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name)) {
            const QString n = f.chopped(7);
            if (validDatabaseName(n) && !n.endsWith(kPartial, Qt::CaseInsensitive)) out << n;
        }
        return out;
    }
    for (const Row& r : c_.select(QStringLiteral(
             "SELECT schema_name FROM information_schema.schemata WHERE schema_name NOT LIKE 'pg\\_%' "
             "AND schema_name <> 'information_schema' ORDER BY schema_name")))
        if (!r.str(QStringLiteral("schema_name")).endsWith(kPartial, Qt::CaseInsensitive)) out << r.str(QStringLiteral("schema_name"));
    return out;
}

// A database file is made, removed or renamed only inside the data folder: a link out of it is refused.
std::shared_ptr<const platform::OffenerOrdner> Resolver::imDatenordner(const QString& database) const {
    const platform::DateiImOrdner d = platform::dateiImOrdner(c_.params().dataFolder, database + QStringLiteral(".sqlite"));
    if (!d.ok() || !d.offen) throw DbError(d.fehler);
    return d.offen;
}

void Resolver::createDatabase(const QString& database) {
    if (!validDatabaseName(database)) throw DbError(QStringLiteral("Ungültiger Datenbankname: ") + database);
    if (c_.engine() == Engine::SQLite) {
        // made new in the folder checked, never through a link: SQLite would follow one planted under the
        // name and make or open its target. A name taken in any way (a link too) is refused.
        const auto ordner = imDatenordner(database);
        const QString f = database + QStringLiteral(".sqlite");
        QFile neu;
        if (!ordner->neu(f, neu)) {
            const int grund = errno;
            const QString nicht = QStringLiteral("Die Datenbank ") + database + QStringLiteral(" kann nicht angelegt werden: \"") + ordner->pfad(f);
            throw DbError(ordner->art(f) != platform::OffenerOrdner::Art::Fehlt
                              ? nicht + QStringLiteral("\" besteht bereits.")
                              : nicht + QStringLiteral("\" (") + QString::fromLocal8Bit(std::strerror(grund)) + QLatin1Char(')'));
        }
        attachDatabase(c_, *this, database);
        // what SQLite opened is the file made here, not what its name led to meanwhile
        struct stat gemacht {}, geoeffnet {};
        QString datei;
        for (const Row& r : c_.select(QStringLiteral("PRAGMA database_list")))
            if (r.str(QStringLiteral("name")).compare(database, Qt::CaseInsensitive) == 0) datei = r.str(QStringLiteral("file"));
        if (::fstat(neu.handle(), &gemacht) != 0 || ::stat(QFile::encodeName(datei).constData(), &geoeffnet) != 0 ||
            gemacht.st_dev != geoeffnet.st_dev || gemacht.st_ino != geoeffnet.st_ino) {
            c_.exec(QStringLiteral("DETACH DATABASE ") + database);
            throw DbError(QStringLiteral("Die Datenbank ") + database + QStringLiteral(" kann nicht angelegt werden: \"") + ordner->pfad(f) +
                          QStringLiteral("\" wurde während des Anlegens ersetzt."));
        }
        return;
    }
    c_.exec(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + schemaName(database));
}

void Resolver::dropDatabase(const QString& database) {
    if (!validDatabaseName(database)) throw DbError(QStringLiteral("Ungültiger Datenbankname: ") + database);
    if (database.compare(c_.databaseName(), Qt::CaseInsensitive) == 0)
        throw DbError(QStringLiteral("Die aktuelle Datenbank kann nicht gelöscht werden"));
    if (c_.engine() == Engine::SQLite) {
        // removed through the folder checked, never by its path again: a link is removed as the link
        const auto ordner = imDatenordner(database);
        for (const Row& r : c_.select(QStringLiteral("PRAGMA database_list")))
            if (r.str(QStringLiteral("name")).compare(database, Qt::CaseInsensitive) == 0)
                c_.exec(QStringLiteral("DETACH DATABASE ") + r.str(QStringLiteral("name")));
        // a side file left behind would be taken for the journal of a database made later under this name
        const QString f = database + QStringLiteral(".sqlite");
        for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
            QString fehler;
            if (!ordner->entfernen(f + QLatin1String(suffix), &fehler))
                throw DbError(QStringLiteral("Die Datenbank ") + database + QStringLiteral(" wurde nicht vollständig gelöscht: ") + fehler);
        }
        return;
    }
    c_.exec(QStringLiteral("DROP SCHEMA IF EXISTS ") + schemaName(database) + QStringLiteral(" CASCADE"));
}

void Resolver::renameDatabase(const QString& from, const QString& to) {
    if (!validDatabaseName(from) || !validDatabaseName(to)) throw DbError(QStringLiteral("Ungültiger Datenbankname: ") + from + QStringLiteral(" / ") + to);
    if (databaseExists(to)) throw DbError(QStringLiteral("Die Datenbank besteht bereits: ") + to);
    if (c_.engine() == Engine::PostgreSQL) {
        c_.exec(QStringLiteral("ALTER SCHEMA ") + schemaName(from) + QStringLiteral(" RENAME TO ") + schemaName(to));
        return;
    }
    // renamed in the folder checked, never replacing a file of the new name
    const auto ordner = imDatenordner(from);
    imDatenordner(to);
    for (const Row& r : c_.select(QStringLiteral("PRAGMA database_list")))
        if (r.str(QStringLiteral("name")).compare(from, Qt::CaseInsensitive) == 0)
            c_.exec(QStringLiteral("DETACH DATABASE ") + r.str(QStringLiteral("name")));
    const QString src = from + QStringLiteral(".sqlite"), dst = to + QStringLiteral(".sqlite");
    // a journal left beside the file belongs to it and goes with it; one that stands under the new name
    // already would be taken for the renamed database's: refused before anything moves
    const QStringList seiten{QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    for (const QString& s : seiten)
        if (ordner->art(dst + s) != platform::OffenerOrdner::Art::Fehlt)
            throw DbError(QStringLiteral("Die Datenbank ") + from + QStringLiteral(" kann nicht umbenannt werden: \"") + ordner->pfad(dst + s) +
                          QStringLiteral("\" besteht bereits."));
    QString fehler;
    if (!ordner->verschieben(src, *ordner, dst, false, &fehler))
        throw DbError(QStringLiteral("Die Datei kann nicht umbenannt werden: ") + databaseFile(from) + QStringLiteral("\r\n") + fehler);
    for (const QString& s : seiten)
        if (ordner->art(src + s) != platform::OffenerOrdner::Art::Fehlt && !ordner->verschieben(src + s, *ordner, dst + s, false, &fehler))
            throw DbError(QStringLiteral("Die Datenbank ") + from + QStringLiteral(" wurde umbenannt, ihre Datei \"") + ordner->pfad(src + s) +
                          QStringLiteral("\" aber nicht: ") + fehler);
}

// Refuses a database that does not exist unless it is to be created: only createDatabase makes one.
void Resolver::attach(const QString& database) { attachDatabase(c_, *this, database); }

} // namespace db
