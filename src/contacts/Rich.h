#pragma once
#include <QString>
#include <optional>

class QWidget;
namespace core { struct TDataModule01; }

namespace contacts {

// Caption of both editors: the file's name without folder, " - " and the application's title.
QString richCaption(const QString& datei);
// The question before an edited note is closed or replaced.
QString aenderungenSpeichernText(const QString& datei);

// A remark field edited in the note editor by way of the temporary file "KdTmp.rtf" in the local data
// folder: the text as plain text afterwards (at most maxLen characters), nullopt when the file could not
// be written (the error was shown).
std::optional<QString> bemerkungImEditor(QWidget* parent, core::TDataModule01& dm, const QString& text, int maxLen);

} // namespace contacts
