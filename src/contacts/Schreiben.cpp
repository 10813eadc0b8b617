#include "contacts/Schreiben.h"

#include "core/DataModule.h"
#include "core/TableDataset.h"
#include "db/Connection.h"

namespace contacts {

bool schreibeZeile(core::TDataModule01& dm, const QString& tabelle, core::Record& rec, bool neu, SchreibErgebnis& r,
                   const std::function<void(db::Connection&, int lfdNr)>& danach) {
    try {
        db::Connection& c = dm.db();
        db::Transaction tx(c);
        const core::PostResult p = core::postRow(dm, tabelle, rec, neu ? core::PostMode::Insert : core::PostMode::Edit);
        if (!p.ok()) {
            r.status = SchreibErgebnis::Status::Fehler;
            r.fehler = p.message;
            return false;
        }
        r.lfdNr = int(p.key);
        if (danach) danach(c, r.lfdNr);
        tx.commit();
    } catch (const db::DbError& ex) {
        r.status = SchreibErgebnis::Status::Fehler;
        r.fehler = ex.message();
        r.lfdNr = 0;
        return false;
    }
    return true;
}

} // namespace contacts
