#pragma once
#include <QList>

class QWidget;

namespace core { struct TDataModule01; }

namespace playgrounds {

// The object form's "Check" command: at the service log-in the class number repair (with its questions),
// for the tenants 386 and 999 the status check window "TFrm_Check_Status" on the current playground or the
// listed playgrounds. Switching the lists afterwards is the form's part.
void pruefCheck(QWidget* parent, core::TDataModule01& dm, bool nurPlaetze, int platz, const QList<int>& gelistetePlaetze);

// The class number repair with its questions and its closing count.
void klassenIdPruefen(core::TDataModule01& dm);

} // namespace playgrounds
