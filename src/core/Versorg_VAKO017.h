#pragma once
#include <QString>

namespace core {

struct TDataModule01;

extern const QString kFehlerSchreibenVAKO017;

// Fills the inspection-kind table VAKO017 from the interval columns of the objects in VAKO010 (one row
// per object and wanted kind: HU, QU, RK, then hygiene), in one statement and one transaction; in
// tenant mode the active customer's copies of both tables (vakoTableName). Returns
// the number of objects read. A failing write shows kFehlerSchreibenVAKO017 and writes nothing; a
// failing read of VAKO010 throws db::DbError.
int Versorg_VAKO017(TDataModule01& dm);

} // namespace core
