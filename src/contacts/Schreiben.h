#pragma once
#include <QString>
#include <functional>

#include "core/Record.h"

namespace core { struct TDataModule01; }
namespace db { class Connection; }

// Writing one row of a form (contact, staff member) together with what belongs to it. No widgets here.
namespace contacts {

// What a form's save came to; the form decides what to show.
struct SchreibErgebnis {
    enum class Status { Gespeichert, Abgelehnt, Fehler };
    Status status = Status::Gespeichert;
    QString fehler;   // Fehler: the database's message
    int lfdNr = 0;    // the written row
    bool ok() const { return status == Status::Gespeichert; }
};

// Stamps and writes `rec` into `tabelle` (inserts when `neu`), then runs `danach` with the row's running
// number, all in one transaction. Any failure undoes everything, leaves Fehler with its message in `r`
// and returns false.
bool schreibeZeile(core::TDataModule01& dm, const QString& tabelle, core::Record& rec, bool neu, SchreibErgebnis& r,
                   const std::function<void(db::Connection&, int lfdNr)>& danach = {});

} // namespace contacts
