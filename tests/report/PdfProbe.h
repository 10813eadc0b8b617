#pragma once
#include <QString>
#include <QStringList>

// Reads a PDF back with the poppler tools.
namespace pdfprobe {

QString text(const QString& pdf, int page = 0);      // pdftotext -layout; page 0: all pages
int pages(const QString& pdf);
QString info(const QString& pdf, const QString& key); // a line of pdfinfo: "Title", "Author", "Page size"
int imageCount(const QString& pdf);                   // pdfimages -list
// Index after the last of `parts` when they all occur in this order, else -1.
qsizetype findInOrder(const QString& text, const QStringList& parts);

} // namespace pdfprobe
