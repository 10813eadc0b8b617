#pragma once
#include "core/DataModule.h"

#include <QString>
#include <QStringList>

namespace platform { class OffenerOrdner; }

// Showing a file a stored or typed name names (a document, a picture, an archived offer) in the viewer of
// its type: a plain name, the entry of the folder it belongs to, held open from the check to the opening,
// and never a program or a launcher (platform::dokumentZeigen).
namespace core {

extern const QString kDokumentHerkunft;   // where a document's name comes from: the field "Datei-Name"
extern const QString kDateiFehlt;         // "Meldung: ... Die Datei: %1 wurde nicht gefunden!"

// The documents folder: the configured one, else the data folder's "\Dokumente", which is then kept.
QString dokumentOrdner(TDataModule01& dm);

// Shows entry `name` of the opened folder (`name` from `herkunft`). A refusal is shown naming the file; a
// file or folder that is not there is shown with `fehlt`, its "%1" the file as the user reads it.
bool zeigeImOrdner(const platform::OffenerOrdner& ordner, const QString& name, const QString& herkunft, const QString& fehlt = kDateiFehlt);

// The file at `pfad`: in one of the program's folders `ordner` (dateiAusPfad) shown as a name of that folder
// held open, as zeigeImOrdner shows it; any other path as a file the user chose (platform::dateiZeigen).
bool pfadZeigen(const QStringList& ordner, const QString& pfad);

// The stored document `dateiName` of the documents folder, shown as zeigeImOrdner shows it.
bool dokumentZeigen(TDataModule01& dm, const QString& dateiName, const QString& fehlt = kDateiFehlt);

// The stored picture `name` of picture folder `ordner` (the store, the local folder or a customer's
// subfolder of them, core::bildOrdnerOeffnen), shown as zeigeImOrdner shows it.
bool bildZeigen(const TDataModule01& dm, const QString& ordner, const QString& name, const QString& fehlt = kDateiFehlt);

} // namespace core
