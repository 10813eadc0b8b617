#pragma once
#include <QString>

namespace platform {

// The one rule for every file the program deletes, moves or overwrites: its folder is mapped through the
// drive mapping and exists, and the file, links followed, lies inside that folder. Otherwise nothing may
// be touched, and `fehler` tells the user so, naming the folder. (A folder on a missing drive maps to ""
// and a relative name would land in the working folder; "../" or an absolute name, or a link, would
// leave the folder.)
struct DateiImOrdner {
    QString pfad;     // the native path to touch (links resolved), when allowed
    QString ordner;   // the folder, native and resolved
    QString fehler;   // German refusal, empty when allowed
    bool ordnerFehlt = false;   // refused only because the folder is not there on a drive that is: it holds nothing
    bool ok() const { return fehler.isEmpty(); }
};

// `ordner` as configured (Windows form "R:\Pict_DB" or native), `name` relative to it (a subfolder such as
// "geloescht/x.jpg" allowed; "\" counts as a separator). The file need not exist; a dangling link is
// refused, as writing through it would create its target.
DateiImOrdner dateiImOrdner(const QString& ordner, const QString& name);

// The folder alone: mapped and existing (its native, resolved path in `ordner` and `pfad`).
DateiImOrdner ordnerDa(const QString& ordner);

// The subfolder `unter` of `ordner` ("ReAus\\2024", "MAHN"; empty: `ordner` itself), made when missing.
// `ordner` must be reachable: a configured folder that is not there yet is made only on a drive that
// is; the subfolder, links followed, lies inside it. `pfad` and `ordner` are the subfolder, native and
// resolved.
DateiImOrdner unterordnerAnlegen(const QString& ordner, const QString& unter);

// Deletes `name` of `ordner` under that rule. ok when it is gone (also when it was not there); else
// `fehler` names the folder, or the file that could not be deleted.
DateiImOrdner entferneImOrdner(const QString& ordner, const QString& name);

} // namespace platform
