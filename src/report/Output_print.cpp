/*
 * Sends a laid-out document to a QPrinter, painting each page through paintPage, as the PDF output
 * does. Settings go onto the printer first; the dialog then works on that same printer object, so
 * the user's choices override them. Paper size and orientation are set last, from the document,
 * just before painting begins.
 */
#include "report/Output_print.h"

#include "platform/MessageService.h"

#include <QPainter>
#include <QPrintEngine>
#include <QPrintDialog>
#include <algorithm>

namespace report {

void applyPrinterSettings(QPrinter& printer, const PrinterSettings& settings) {
    if (!settings.printerName.isEmpty()) printer.setPrinterName(settings.printerName);
    printer.setCopyCount(std::max(1, settings.copies));
    if (settings.paperSource) printer.setPaperSource(*settings.paperSource);
    if (settings.duplex) printer.setDuplex(*settings.duplex);
    if (!settings.documentName.isEmpty()) printer.setDocName(settings.documentName);
    if (!settings.inputSlot.isEmpty() && printer.outputFormat() == QPrinter::NativeFormat && printer.printEngine()) {
        // the CUPS engine takes job options as name/value pairs (its PPK_CupsOptions key)
        const auto cupsOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
        QStringList options = printer.printEngine()->property(cupsOptions).toStringList();
        const qsizetype at = options.indexOf(QStringLiteral("InputSlot"));
        // The list alternates name and value, so only an even index is a name: in {"media", "A4",
        // "InputSlot", "Tray1"} the hit at 2 replaces entry 3. Otherwise a new pair is appended
        // and the other options stay.
        if (at >= 0 && at % 2 == 0 && at + 1 < options.size()) options[at + 1] = settings.inputSlot;
        else options << QStringLiteral("InputSlot") << settings.inputSlot;
        printer.printEngine()->setProperty(cupsOptions, options);
    }
}

bool print(const Document& doc, QPrinter& printer, QString* error) {
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(doc.pageSize, doc.orientation, QMarginsF(0, 0, 0, 0)));
    if (printer.docName().isEmpty()) printer.setDocName(doc.title);
    int first = 0, last = doc.pageCount() - 1;
    // The printer counts pages from 1, the loop from 0: pages 2 to 4 give first = 1 and last = 3.
    // An end beyond the document is cut to its last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, printer.toPage() - 1);
    }
    QPainter p;
    if (!p.begin(&printer)) {
        if (error) *error = QStringLiteral("Der Drucker \"%1\" kann nicht angesprochen werden.").arg(printer.printerName());
        return false;
    }
    for (int i = first; i <= last; ++i) {
        // begin() has already opened the first sheet, so a new one is started only between pages.
        if (i > first) printer.newPage();
        paintPage(p, doc, i, printer.resolution());
    }
    return p.end();
}

bool printWithDialog(const Document& doc, QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setMinMax(1, doc.pageCount());
    if (dialog.exec() != QDialog::Accepted) return false;
    QString error;
    if (print(doc, printer, &error)) return true;
    platform::MessageService::error(QStringLiteral("Der Bericht konnte nicht gedruckt werden.\r\n\r\n") + error);
    return false;
}

} // namespace report
