#include "contacts/Schreiben.h"

#include "core/DataModule.h"
#include "core/TableDataset.h"
#include "db/Connection.h"

namespace contacts {

core::WriteResult schreibeZeile(core::TDataModule01& dm, const QString& tabelle, core::Record& rec, bool neu,
                                const std::function<void(db::Connection&, int lfdNr)>& danach) {
    return core::guardWrite([&] {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        core::WriteResult p = core::postRow(dm, tabelle, rec, neu ? core::PostMode::Insert : core::PostMode::Edit);
        if (!p.ok()) return core::WriteResult::failed(p.message);
        if (danach) danach(c, int(p.key));
        tx.commit();
        return p;
    });
}

} // namespace contacts
