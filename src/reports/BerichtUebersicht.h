#pragma once
#include "core/Grid.h"
#include "platform/DateiImOrdner.h"

#include <QString>

namespace core { struct TDataModule01; }

// The registered inspection reports of an order or playground, and where their files lie.
namespace reports {

// The inspection reports ("PB_" names) in the list register of the current tenant; with an order only
// that order's, with a customer (> 0) only that customer's, with a playground (> 0) only that playground's.
// Ordered by file name and creation date.
core::GridQuery berichtsUebersicht(core::TDataModule01& dm, const QString& auftrag, int kunde, int platz);

// The report folder the overview opens files from, held open: in client mode the customer's subfolder
// "M" + `kunde`, never reached through a link. Not ok() when there is none.
platform::OffenerOrdner uebersichtsOrdner(const core::TDataModule01& dm, int kunde);

} // namespace reports
