/*
 * Leads the operator through the check command by asking first and acting after. pruefCheck offers
 * the class number repair, then the status check, each behind its own condition and question, so
 * declining the first still leads to the second. The repair's database work lies in
 * Check_ObjektKlassenId; here its result is turned into message boxes.
 */
#include "playgrounds/SPP_Objekte_2_Check_form.h"

#include "core/DataModule.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2_Check.h"

namespace playgrounds {

using platform::MessageService;

void klassenIdPruefen(core::TDataModule01& dm) {
    bool nurKunde = true;
    // A no to the current customer leads to the question for all customers; a second no ends
    // without touching data.
    if (!MessageService::confirm(kFrageKlassenIdKunde(dm.GlLfdNr001))) {
        if (!MessageService::confirm(kFrageKlassenIdAlle)) {
            MessageService::warning(kKlassenIdAbbruch);
            return;
        }
        nurKunde = false;
    }
    const KlassenIdErgebnis r = Check_ObjektKlassenId(dm, nurKunde);
    if (!r.ok()) MessageService::error(r.message);
    if (r.keineZeilen) {
        MessageService::information(kKeineKlassenIdNull);
        return;
    }
    MessageService::information(kKlassenIdErgebnis(r.aend, r.unbestimmt));
}

void pruefCheck(QWidget* parent, core::TDataModule01& dm, bool nurPlaetze, int platz, const QList<int>& gelistetePlaetze) {
    if (bietetKlassenIdPruefung(dm) && MessageService::confirm(kFrageKlassenId)) klassenIdPruefen(dm);
    if (!bietetStatusPruefung(dm) || !MessageService::confirm(kFrageObjektstatus)) return;
    // The window's parameters travel as variants, so the numbers are repacked one by one.
    QVariantList plaetze;
    for (int p : gelistetePlaetze) plaetze << p;
    core::WindowRegistry::open(parent, dm,
                               core::WindowCall{QStringLiteral("TFrm_Check_Status"), QStringLiteral("Überprüfung Platz-/Objektstatus"),
                                                {"u_pnr", "u_onr", "u_bnr", "u_alle", "u_plaetze"},
                                                {platz, 0, 0, nurPlaetze, plaetze}});
}

} // namespace playgrounds
