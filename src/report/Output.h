#pragma once
#include "report/Layout.h"

#include <QString>

class QPainter;

namespace platform { struct DateiImOrdner; }

namespace report {

class Report;

// Paints page `index` of the document; the painter's origin is the paper's top left corner and its unit
// the device pixel of a device with `deviceDpi`.
void paintPage(QPainter& painter, const Document& doc, int index, qreal deviceDpi);
// The page as a picture, white paper, for the preview.
QImage renderPage(const Document& doc, int index, qreal dpi);

// PDF/A-1b with the document's title and author, fonts embedded. False with a reason when the file
// cannot be written.
// pdfData: the file's bytes, for a caller that writes the file its own way; empty with a reason on failure.
QByteArray pdfData(const Document& doc, QString* error = nullptr);
// A path the user chose: the file lands in the folder the path names, as opened; a link of its name out of
// that folder is refused.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr);
bool writePdf(const Report& report, const QString& path, QString* error = nullptr);
// A file of a program folder as the rule gave it (platform::dateiImOrdner): written in the folder the
// check held open.
bool writePdf(const Document& doc, const platform::DateiImOrdner& ziel, QString* error = nullptr);
bool writePdf(const Report& report, const platform::DateiImOrdner& ziel, QString* error = nullptr);

} // namespace report
