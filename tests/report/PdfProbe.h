#pragma once
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

// Reads a PDF back with the poppler tools.
namespace pdfprobe {

QString text(const QString& pdf, int page = 0);      // pdftotext -layout; page 0: all pages
int pages(const QString& pdf);
QString info(const QString& pdf, const QString& key); // a line of pdfinfo: "Title", "Author", "Page size"
int imageCount(const QString& pdf);                   // pdfimages -list
// The words as the PDF's reader tells them apart (pdftotext -bbox), each with its page (from 1) and box (pt).
struct Word {
    int page = 0;
    QString text;
    QRectF box;
};
std::vector<Word> words(const QString& pdf);
// Index after the last of `parts` when they all occur in this order, else -1.
qsizetype findInOrder(const QString& text, const QStringList& parts);

} // namespace pdfprobe
