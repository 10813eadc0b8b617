#pragma once
#include <QString>

#include "core/WindowRegistry.h"

namespace core { struct TDataModule01; }

// The rules of the picture viewer TFrmA_BildAnzeige: its texts and the export of the picture shown.
namespace playgrounds {

extern const QString kBildAnzeigeWindow;   // "TFrmA_BildAnzeige"

// How other windows open the viewer through core::WindowRegistry (nothing is handed back).
core::WindowCall bildAnzeigeCall(const QString& ueb_bild, const QString& ueb_bilderst, const QString& ueb_sppname,
                                 const QString& ueb_objektname);

// The picture line: path + "  erstellt am " + date text.
QString bildZeile(const QString& pfad, const QString& erstellt);
// The message for a picture that is not there.
QString nichtGefundenText(const QString& pfad);

extern const QString kExportFrage;
extern const QString kExportFehler;

// [Directories] Table_PicExp, "c:\jymgmbh" when empty.
QString exportOrdner(const core::TDataModule01& dm);
// playground + "_" + object, cleaned for a file name, + the picture's extension:
// "Straße/Weg", "Rutsche (alt)", "x.jpg" -> "StrasseWeg_Rutsche alt.jpg".
QString exportName(const QString& sppName, const QString& objektName, const QString& bild);

// Copies the picture into the export folder under its export name, replacing a file of that name.
// False (after kExportFehler) when the copy is not there.
bool exportiereBild(const core::TDataModule01& dm, const QString& bild, const QString& sppName, const QString& objektName);

} // namespace playgrounds
