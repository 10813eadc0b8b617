#pragma once
#include "report/Layout.h"
#include "tasks/SPP_AufgabenLi_Anf.h"

#include <QList>
#include <QVariantList>
#include <functional>

class QWidget;

namespace core { struct TDataModule01; }

namespace tasks {

// "TFrmSPP_Aufgaben_Liste" as another window opens it with the tasks it lists: one list of those tasks in the
// screen preview with the print dialog; printed, or also wanted as PDF, its files go into the list folder and
// its tasks are booked.
class TFrmSPP_Aufgaben_Liste_Druck {
public:
    explicit TFrmSPP_Aufgaben_Liste_Druck(core::TDataModule01& dm, QWidget* parent = nullptr);
    static void registerWindow();

    // The call's arguments: u_vart, u_sort, u_prf_dat_von, u_prf_dat_bis, u_atrnr, u_objekt_nr, u_aufgaben (task
    // numbers). What the list came to: without `ausgabe` no list remains and nothing is booked.
    ListenLauf drucken(const QVariantList& args);

    // Replaceable for tests: the screen run of a list, true when it was printed.
    std::function<bool(const report::Document&)> zeigeVorschau;

private:
    core::TDataModule01& dm_;
};

} // namespace tasks
