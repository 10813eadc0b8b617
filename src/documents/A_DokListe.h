#pragma once
#include <QString>

#include "db/Connection.h"
#include "platform/DateiImOrdner.h"

namespace core { struct TDataModule01; }
namespace report { class Report; }

// The check list of the documents the archive form shows: one entry per document, whether its stored
// file is in the document folder, and the totals.
namespace documents {

extern const QString kFirmenFehler;   // the own-company row cannot be read

struct DokListeZahlen {
    int gesamt = 0, vorhanden = 0, fehlend = 0;
};
// Rows with a title count as present or missing by their stored file; rows without title count neither.
DokListeZahlen zaehleDokumente(core::TDataModule01& dm, const db::Rows& rows);

// Title line 4 from the texts of the form's two date fields.
QString zeitraumText(const QString& von, const QString& bis);

// `TFrma_Liste`: declares the report over `rows` in their order. `firmaGefunden` false when the own
// company row is missing (the caller shows kFirmenFehler; the first two title lines stay empty).
void baueDokListe(report::Report& r, core::TDataModule01& dm, const db::Rows& rows, const QString& von, const QString& bis,
                  bool* firmaGefunden = nullptr);

// Writes the list as "DokKontolle.pdf" into the client's report folder (tenant mode: "\M" and the active
// customer, made when missing). False with the German message when no report folder is configured or
// reachable, or the file cannot be written; `ziel` the file, in the folder held open, to be shown from there.
bool dokListeSchreiben(core::TDataModule01& dm, const report::Report& r, platform::DateiImOrdner* ziel, QString* fehler);

} // namespace documents
