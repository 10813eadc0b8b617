#pragma once
// Printing through QPrinter belongs to the windows library; pages and PDF are in Output.h.
#include "report/Output.h"

#include <QPrinter>
#include <optional>

class QWidget;

namespace report {

// What a printer assignment decides: empty name = the default printer; a bin or duplex mode left unset
// stays as the printer has it.
struct PrinterSettings {
    QString printerName;
    int copies = 1;
    std::optional<QPrinter::PaperSource> paperSource;
    std::optional<QPrinter::DuplexMode> duplex;
    QString documentName;              // the print job's name; empty: the report's title
    QString inputSlot;                 // paper bin by its CUPS name ("Tray2"); empty: as the printer has it
};
void applyPrinterSettings(QPrinter& printer, const PrinterSettings& settings);

// Prints on a configured printer (its page range, when one is set). Paper size and orientation are the
// report's. False with a reason when the printer cannot be opened.
bool print(const Document& doc, QPrinter& printer, QString* error = nullptr);
// Shows the print dialog first; false when it is cancelled or printing fails (the error box is shown).
bool printWithDialog(const Document& doc, QPrinter& printer, QWidget* parent = nullptr);

} // namespace report
