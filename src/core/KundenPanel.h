#pragma once
#include <QString>
#include <functional>

namespace core {

struct TDataModule01;
struct KundIdentErg;

// The main window shows the active customer in its panel. A dialog opened from anywhere that changes the
// active customer tells the panel through this hook, so it never shows another customer than the one
// that is active. The main window sets it while it lives; without one nothing is shown.
using KundenPanelHook = std::function<void(const QString& text)>;
void setKundenPanelHook(KundenPanelHook hook);
void zeigeKundenPanel(const QString& text);

// The contact becomes the active customer, every field of it together (setActiveCustomer); the values
// that position the object form on the previous customer's rows are reset, and the main window's panel
// shows the new customer.
void takeCustomer(TDataModule01& dm, const KundIdentErg& e, const QString& extDbNr);

} // namespace core
