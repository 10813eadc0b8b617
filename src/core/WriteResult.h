#pragma once
#include <QString>
#include <functional>

// What a write of the rules came to: saved, refused with a message and the field to put the focus on,
// or failed with the database's error. Rules return it; the window decides what to show, so a database
// error never reaches a window as an exception. No widgets here.
namespace core {

struct WriteResult {
    enum class Status { Saved, Refused, Failed };
    Status status = Status::Saved;
    QString message;   // Refused: why, in German; Failed: the database's error
    QString field;     // Refused: the column whose field takes the focus, "" for none
    qint64 key = 0;    // the written row's LfdNr (or the number the database gave it)

    bool ok() const { return status == Status::Saved; }
    bool isRefused() const { return status == Status::Refused; }
    bool isFailed() const { return status == Status::Failed; }

    static WriteResult saved(qint64 key = 0) { return {Status::Saved, {}, {}, key}; }
    static WriteResult refused(const QString& why, const QString& field = {}) { return {Status::Refused, why, field, 0}; }
    static WriteResult failed(const QString& error) { return {Status::Failed, error, {}, 0}; }
};

// Runs `write`; a db::DbError it throws becomes Failed with the database's message.
WriteResult guardWrite(const std::function<WriteResult()>& write);

} // namespace core
