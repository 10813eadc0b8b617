#pragma once
#include <QString>
#include <functional>

#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/WriteResult.h"

namespace core { struct TDataModule01; }
namespace db { class Connection; }

// Writing one row of a form (contact, staff member) together with what belongs to it. No widgets here.
namespace contacts {

// Stamps and writes `rec` into `tabelle` (inserts when `neu`), then runs `danach` with the row's running
// number, all in one transaction. Any failure undoes everything and answers Failed with its message.
// A changed row read earlier as `gelesen` writes only what differs from it (core::postEdit); changed
// meanwhile on another workstation it is refused with that message.
core::WriteResult schreibeZeile(core::TDataModule01& dm, const QString& tabelle, core::Record& rec, bool neu,
                                const std::function<void(db::Connection&, int lfdNr)>& danach = {},
                                core::GelesenerSatz gelesen = {});

} // namespace contacts
