/*
 * Keeps one callback to the main window's customer panel and calls it when a pick becomes the
 * active customer.
 */
#include "core/KundenPanel.h"

#include "core/DataModule.h"
#include "core/KundIdentErg.h"
#include "core/MenCommands.h"
#include "core/MenShared.h"

namespace core {

namespace {
KundenPanelHook& hook() {
    static KundenPanelHook h;
    return h;
}
} // namespace

void setKundenPanelHook(KundenPanelHook h) { hook() = std::move(h); }

void zeigeKundenPanel(const QString& text) {
    if (hook()) hook()(text);
}

void takeCustomer(TDataModule01& dm, const KundIdentErg& e, const QString& extDbNr) {
    resetForAssignment(dm);
    setActiveCustomer(dm, e, extDbNr);
    // Comes last because the text is built from the values setActiveCustomer has just stored.
    zeigeKundenPanel(kundenPanelPlain(dm));
}

} // namespace core
