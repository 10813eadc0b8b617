/*
 * Turns errors of the database layer into WriteResult values and German sentences. guardWrite runs
 * the write and catches; a db::DbError goes on to WriteResult::failed, which takes its sentence
 * from datenbankFehler and its flag from wegenDerWerte. Both judge the error by its code, with
 * grundCode reducing SQLite's extended codes.
 */
#include "core/WriteResult.h"

#include "core/Feldlaenge.h"
#include "db/Connection.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcDatenbank, "quorvik.db")

namespace core {

const QString kDatenbankFehler = QStringLiteral(
    "Die Datenbank hat den Vorgang abgelehnt; er wurde nicht ausgeführt.\r\n"
    "Die Einzelheiten stehen im Protokoll des Programms.");

namespace {
// The causes a user can act on: by the engine's code (SQLSTATE on PostgreSQL, result code on SQLite),
// else by its text, which a server set to another language words differently.
struct Ursache {
    QStringList codes;
    // Fragments looked for anywhere in the message, ignoring case.
    QStringList merkmale;
    const char* satz;
};
// The first entry that matches by code or by text wins, so the order of the entries counts.
const Ursache kUrsachen[] = {
    {{"5", "6", "40P01", "55P03", "57014"},
     {"database is locked", "database table is locked", "deadlock detected", "could not obtain lock", "lock timeout"},
     "Die Datenbank wird gerade von einem anderen Arbeitsplatz beschrieben; der Vorgang wurde nicht ausgeführt.\r\n"
     "Bitte versuchen Sie es in einem Augenblick noch einmal."},
    {{"23505"}, {"UNIQUE constraint failed", "duplicate key value"},
     "Ein Datensatz mit dieser Nummer ist bereits vorhanden; der Vorgang wurde nicht ausgeführt."},
    {{"42P01", "42703"}, {"no such table", "no such column", "has no column", "does not exist"},
     "Eine Tabelle oder Spalte fehlt in der Datenbank; der Vorgang wurde nicht ausgeführt.\r\n"
     "Bitte lassen Sie die Datenbank prüfen."},
    {{"08000", "08003", "08006", "57P01"}, {"server closed the connection", "no connection to the server", "terminating connection"},
     "Die Verbindung zur Datenbank ist unterbrochen; der Vorgang wurde nicht ausgeführt."},
    {{"53100", "13"}, {"database or disk is full", "No space left on device", "could not extend file"},
     "Der Datenträger der Datenbank ist voll; der Vorgang wurde nicht ausgeführt.\r\n"
     "Bitte schaffen Sie dort Platz und versuchen Sie es dann noch einmal."},
};

// SQLite's extended result code ("3338") as the result code it extends ("10"); a SQLSTATE as it stands.
QString grundCode(const QString& code) {
    bool zahl = false;
    const int n = code.toInt(&zahl);
    // The length keeps an all-digit SQLSTATE whole: "23505" parses as a number too and would
    // become "209". SQLite's "2067" becomes "19".
    return zahl && code.size() < 5 ? QString::number(n & 0xFF) : code;
}
} // namespace

QString datenbankFehler(const db::DbError& error) {
    // Returns before the log line, so a message of the program itself is not logged here.
    if (error.sql().isEmpty()) return error.message();
    qCWarning(lcDatenbank).noquote() << error.message() << "| SQL:" << error.sql();
    for (const Ursache& u : kUrsachen) {
        // SQLite's "517" matches the first entry as "5". Its "2067" reduces to "19", which no
        // entry lists, so there the text "UNIQUE constraint failed" decides.
        if (!error.code().isEmpty() && (u.codes.contains(error.code()) || u.codes.contains(grundCode(error.code())))) return QString::fromUtf8(u.satz);
        for (const QString& m : u.merkmale)
            if (error.message().contains(m, Qt::CaseInsensitive)) return QString::fromUtf8(u.satz);
    }
    return kDatenbankFehler;
}

bool wegenDerWerte(const db::DbError& error) {
    const QString code = grundCode(error.code());
    // Five characters mean a SQLSTATE, judged by its class; an empty code falls through to false.
    if (code.size() == 5) return code.startsWith(u"22") || code.startsWith(u"23");
    return code == u"18" || code == u"19" || code == u"20";   // SQLITE_TOOBIG, SQLITE_CONSTRAINT, SQLITE_MISMATCH
}

WriteResult WriteResult::failed(const db::DbError& error) {
    WriteResult r = failed(datenbankFehler(error));
    // The qualifier is needed: inside the struct the plain name means the member.
    r.wegenDerWerte = core::wegenDerWerte(error);
    return r;
}

// FieldRefused is itself a db::DbError, so its handler has to come first; otherwise a refusal
// would end as Failed and lose its field. Exceptions of other types pass through.
WriteResult guardWrite(const std::function<WriteResult()>& write) {
    try {
        return write();
    } catch (const FieldRefused& ex) {
        return WriteResult::refused(ex.message(), ex.field());
    } catch (const db::DbError& ex) {
        return WriteResult::failed(ex);
    }
}

} // namespace core
