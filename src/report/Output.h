#pragma once
#include "report/Layout.h"

#include <QPrinter>
#include <QString>
#include <optional>

class QPainter;
class QWidget;

namespace report {

class Report;

// Paints page `index` of the document; the painter's origin is the paper's top left corner and its unit
// the device pixel of a device with `deviceDpi`.
void paintPage(QPainter& painter, const Document& doc, int index, qreal deviceDpi);
// The page as a picture, white paper, for the preview.
QImage renderPage(const Document& doc, int index, qreal dpi);

// PDF/A-1b with the document's title and author, fonts embedded. False with a reason when the file
// cannot be written.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);
bool writePdf(const Report& report, const QString& path, QString* error = nullptr);

// What a printer assignment decides: empty name = the default printer; a bin or duplex mode left unset
// stays as the printer has it.
struct PrinterSettings {
    QString printerName;
    int copies = 1;
    std::optional<QPrinter::PaperSource> paperSource;
    std::optional<QPrinter::DuplexMode> duplex;
};
void applyPrinterSettings(QPrinter& printer, const PrinterSettings& settings);

// Prints on a configured printer (its page range, when one is set). Paper size and orientation are the
// report's. False with a reason when the printer cannot be opened.
bool print(const Document& doc, QPrinter& printer, QString* error = nullptr);
// Shows the print dialog first; false when it is cancelled or printing fails (the error box is shown).
bool printWithDialog(const Document& doc, QPrinter& printer, QWidget* parent = nullptr);

} // namespace report
