#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace report {

// The document information of a PDF. Qt's writer sets title and creator only; the author goes in by an
// incremental update that appends a new information dictionary, and into the XMP packet PDF/A asks for.
struct PdfMeta {
    QString title;
    QString author;
    QString creator;
    QDateTime created;
};

QByteArray xmpMetadata(const PdfMeta& meta);
// Appends the update to the finished file's bytes. False with a reason when they are not a PDF with a
// classic cross-reference table.
bool appendPdfInfo(QByteArray& pdf, const PdfMeta& meta, QString* error = nullptr);

} // namespace report
