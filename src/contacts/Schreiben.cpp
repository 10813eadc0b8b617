/*
 * Inserts or edits one row and runs the caller's follow-up work in the same transaction, which is
 * committed last.
 */
#include "contacts/Schreiben.h"

#include "core/DataModule.h"
#include "core/TableDataset.h"
#include "db/Connection.h"

namespace contacts {

core::WriteResult schreibeZeile(core::TDataModule01& dm, const QString& tabelle, core::Record& rec, bool neu,
                                const std::function<void(db::Connection&, int lfdNr)>& danach, core::GelesenerSatz gelesen) {
    return core::guardWrite([&] {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        core::WriteResult p = neu ? core::postRow(dm, tabelle, rec, core::PostMode::Insert) : core::postEdit(dm, tabelle, rec, gelesen);
        // Passed on unaltered, so callers can tell a row changed elsewhere from other errors,
        // which become Failed. Both returns leave before the commit.
        if (p.isRefused() && p.message == core::kInzwischenGeaendert.arg(gelesen.name)) return p;   // named as refused
        if (!p.ok()) return core::WriteResult::failed(p.message);
        if (danach) danach(c, int(p.key));
        tx.commit();
        return p;
    });
}

} // namespace contacts
