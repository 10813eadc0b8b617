#pragma once
#include <QString>

namespace platform {

// A file name made from stored or typed data (a customer number, an account, a register's title) is a
// plain name: one entry of the folder it is meant for. This is the one check for every such name, made
// on the whole name once it is made and before any folder is created or any file opened by it.

inline constexpr int kDateiNameMaxBytes = 255;   // one entry, as the file systems take it (UTF-8)

// Why `name` is no plain file name, in German ("" when it is one): empty, "." or "..", a separator of
// either kind ("/" or "\"), a control character (CR, LF, NUL ...), or longer than kDateiNameMaxBytes.
QString dateiNameFehler(const QString& name);

// The refusal for the user: the name (control characters shown as "\x0D"), where it came from
// (`herkunft`, e.g. "der Kundennummer (Feld \"IdNr\")") and why.
QString dateiNameAbgelehnt(const QString& name, const QString& herkunft);

// True when `name` is a plain file name; else false with `fehler` set to `vorspann` + the refusal.
bool pruefeDateiName(const QString& name, const QString& herkunft, QString* fehler, const QString& vorspann = {});

} // namespace platform
