#pragma once
#include <QByteArray>
#include <QString>

class QTextDocument;

namespace report {

// Rich text files in RTF on QTextDocument: fonts, sizes, bold, italic, underline, colour, paragraph
// alignment, line breaks and tabs. Bytes that are no RTF are read as plain text by
// platform::textDateiLesen, so an old plain remark file still opens; a text it refuses (mixed encodings,
// UTF-16 without a mark, a NUL) gives false with the German reason and leaves `doc` untouched.
bool readRtf(QTextDocument& doc, const QByteArray& bytes, QString* error = nullptr);
// RTF 1, ansi, code page 1252; characters outside the code page as \u escapes. readRtf gives back
// what writeRtf wrote.
QByteArray writeRtf(const QTextDocument& doc);

// The text of an RTF file without its formatting; empty, with `lesbar` false, for a text readRtf refuses.
QString rtfToPlainText(const QByteArray& bytes, bool* lesbar = nullptr);

// A note is text: a file larger than this was planted, and read whole it would fill the memory.
constexpr qint64 kGroessteNotiz = qint64(32) << 20;

// File forms; false with the system's reason when the file cannot be read or written, or readRtf's when
// it refuses the file's text; a file larger than kGroessteNotiz is refused naming it and the limit.
bool loadRtfFile(QTextDocument& doc, const QString& path, QString* error = nullptr);
// `ordner`: a configured folder the path lies in (as platform::dateiImOrdner takes it): the folders below
// it are opened without following links. Without it the path is one the user chose.
bool saveRtfFile(const QTextDocument& doc, const QString& path, QString* error = nullptr, const QString& ordner = {});

} // namespace report
