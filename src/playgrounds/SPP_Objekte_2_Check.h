#pragma once
#include <QList>
#include <QString>

#include "core/WriteResult.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"

namespace core { struct TDataModule01; }

// The object form's "Check" command: re-rating the playgrounds of its list and repairing objects that
// carry no object class number.
namespace playgrounds {

extern const QString kStatusLaeuft;          // hint panel while the re-rating runs
extern const QString kFrageKlassenId;        // service log-in: start the class number repair?
extern const QString kFrageObjektstatus;     // tenants 386 and 999: open the status check?
QString kFrageKlassenIdKunde(int kunde);
extern const QString kFrageKlassenIdAlle;
extern const QString kKlassenIdAbbruch;
extern const QString kKeineKlassenIdNull;
extern const QString kFehlerLesen010;
extern const QString kFehlerLesen033;
extern const QString kFehlerSchreiben010;
QString kKlassenIdErgebnis(int aend, int unbestimmt);

// Re-rates the playground classes from their objects (Reorg_FK_ONr): in playground mode every listed
// playground that is not permanently removed, in one roll-up over the whole list; in object mode the
// playground of the current row. Failures show their box; ok false then.
core::ObjektStatusErgebnis Reorg_FK_ONr(core::TDataModule01& dm, bool nurPlaetze, const QList<int>& gelistet, int aktuelleZeile);

// Whether "Check" offers the class number repair (service log-in) and the status check (tenants 386, 999).
bool bietetKlassenIdPruefung(const core::TDataModule01& dm);
bool bietetStatusPruefung(const core::TDataModule01& dm);

// What the class number repair did. Failed with the box text when a read or the writes failed
// (the writes then changed nothing).
struct KlassenIdErgebnis : core::WriteResult {
    bool keineZeilen = false;   // no object with class number 0 (or they could not be read)
    int aend = 0;               // i_aend: rows given a number
    int unbestimmt = 0;         // i_unbestimmt: rows given 1 because their class text is unknown
};

// Check_ObjektKlassenId: every object (ObjektArt above 1) with ObjektKlassenId 0, of the active customer
// only or of all, gets the number of its class text in VAKO033 (the lowest LfdNr when a text is there
// twice), 1 when the text is empty or unknown. All rows are written in one transaction.
KlassenIdErgebnis Check_ObjektKlassenId(core::TDataModule01& dm, bool nurKunde);

} // namespace playgrounds
