#pragma once
#include <QString>
#include <functional>

namespace db { class DbError; }

// What a write of the rules came to: saved, refused with a message and the field to put the focus on,
// or failed with a German sentence (the database's own text goes to the log, never to a window).
// Rules return it; the window decides what to show, so a database error never reaches a window as an
// exception. No widgets here.
namespace core {

struct WriteResult {
    enum class Status { Saved, Refused, Failed };
    Status status = Status::Saved;
    QString message;   // Refused: why, in German; Failed: what to show
    QString field;     // Refused: the column whose field takes the focus, "" for none
    qint64 key = 0;    // the written row's LfdNr (or the number the database gave it)
    bool wegenDerWerte = false;   // Failed: the database refused the row's values (core::wegenDerWerte)

    bool ok() const { return status == Status::Saved; }
    bool isRefused() const { return status == Status::Refused; }
    bool isFailed() const { return status == Status::Failed; }
    // Refused, or failed for the row's own values: a writer of many rows may skip this one. Any other failure
    // (a full disk, a lost connection, ...) would meet the next row as well.
    bool nurDieserSatz() const { return isRefused() || (isFailed() && wegenDerWerte); }

    static WriteResult saved(qint64 key = 0) { return {Status::Saved, {}, {}, key}; }
    static WriteResult refused(const QString& why, const QString& field = {}) { return {Status::Refused, why, field, 0}; }
    static WriteResult failed(const QString& error) { return {Status::Failed, error, {}, 0}; }
    // A database error: logged with its statement, shown as a German sentence.
    static WriteResult failed(const db::DbError& error);
};

// Runs `write`; a refused value (FieldRefused) becomes Refused with its field, any other db::DbError
// Failed (see datenbankFehler).
WriteResult guardWrite(const std::function<WriteResult()>& write);

// What a user is shown for a database error. The engine's own text (an error that carries its
// statement) is logged with the statement and replaced by a German sentence that names the cause
// where it is one a user can act on (another workstation writing, a number taken, a missing table, a
// lost connection, a full disk), else kDatenbankFehler; the program's own messages pass unchanged.
QString datenbankFehler(const db::DbError& error);
// Whether the engine refused the statement for the values it carries: a constraint, a width, a type
// (SQLSTATE class 22 or 23; SQLITE_CONSTRAINT, SQLITE_TOOBIG, SQLITE_MISMATCH). Anything else is a failure of
// the database (a full disk, a lost connection, an I/O error, a lock not had) or of the program, which another
// statement would meet as well.
bool wegenDerWerte(const db::DbError& error);
extern const QString kDatenbankFehler;

} // namespace core
