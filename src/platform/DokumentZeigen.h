#pragma once
#include <QString>

class QFile;

// Showing a document, a picture, a list or an archived file in the viewer of its type. Nothing shown here
// ever starts a program: programs start only from the configured program entries (Process.h).
namespace platform {

class OffenerOrdner;
struct DateiImOrdner;

// "" when the opened file `datei` may go to a viewer; else the refusal naming it (`anzeige`). Only a document
// is shown: its ending names a type of the documents allowed (PDF, pictures, RTF, Word/Excel/PowerPoint and
// OpenDocument files, the macro-enabled ones not; plain text and CSV) and its first bytes are that type (an
// office document: its container); a text with the executable bit set, or anything starting with "#!", never.
QString programmDateiFehler(QFile& datei, const QString& anzeige);

// What is shown is what was checked: the open file's bytes are copied read-only into a folder of this process
// alone (removed when it ends), and that copy, checked as above, goes to the viewer; never a path looked up
// again. A file the user edits there is a copy.

// Shows the file `datei` that the program wrote (the answer its writer wrote through) or the user chose
// (gewaehlteDatei): a file of a program folder as the entry of its folder held open (no link, a regular file,
// not the open database), a chosen one as a chosen file is read; only a document. There is no opener by
// path: a path is a file of a program folder or a chosen one only once its caller said which. Any refusal
// or failure is shown naming the file; false then.
bool dateiZeigen(const DateiImOrdner& datei);

// Shows entry `name` of the opened folder `ordner`, a name from stored or typed data: a plain name (else
// refused naming where it came from, `herkunft`), the entry itself (no link, a regular file, not the open
// database) and only a document. False with `fehler` naming the file; `fehler` is empty when the
// file is just not there, so the caller names what is missing in its own words.
bool dokumentZeigen(const OffenerOrdner& ordner, const QString& name, const QString& herkunft, QString* fehler);

} // namespace platform
