#pragma once
#include <QString>
#include <QStringList>

#include "platform/DateiImOrdner.h"

// Pictures, files and small text conversions shared by the object, finding, report, task and staff forms.
// Paths may be given in Windows form ("C:\jymgmbh\...") or native; they go through platform::mapPath.
namespace core {

// Full native path of the picture to show, or empty. With b_thumbnail the thumbnail "TH_" + name beside
// the picture (at most 300 x 300), made or renewed when the picture is newer by at least a minute; the
// picture itself when no thumbnail can be made. Bild_Pfad2 is accepted and not used.
QString Bild_Einlesen(const QString& Bild_Pfad, const QString& Bild_Pfad2, const QString& Bild_Name, bool b_thumbnail);

// True for a picture file by its extension (jpg, jpeg, png, bmp, gif, tif, tiff): the picture deletes
// take no other file, whatever name a row carries.
bool istBildDatei(const QString& name);
// The refusal for a stored picture name that is no picture.
QString keinBildMeldung(const QString& name);

// Copies li_quelle to li_ziel, trying again while the source is busy (another program may still write
// it). The old target stays whole until a copy succeeds. True only when the copy was made.
bool Copy_Liste(const QString& li_quelle, const QString& li_ziel, int versuche = 21, int wartenMs = 2000);

// Moves entry `name` of the opened folder (a link: the link) into its subfolder "geloescht" (made when
// missing) as `ziel`; a file there of that name stays: the moved one then takes "ziel(2)", "ziel(3)" ...
// before the extension. Acts on the opened folders only, so a folder swapped for a link meanwhile moves
// nothing out; a link leading out of the folder is refused naming it. `pfad` where it went, or `fehler`
// (a missing file is one too).
platform::DateiImOrdner inGeloescht(const platform::OffenerOrdner& ordner, const QString& name, const QString& ziel);

// The warning "Fehler-Hinweis" when a file could not be opened; code as the shell's: 2 file missing,
// 3 folder missing, others.
QString showDocumentWarning(int code, const QString& file, const QString& parameters);

// File-name-safe text of at most u_maxlength characters (umlauts spelt out where both letters fit).
QString StringToDateiName(const QString& u_string, int u_maxlength, bool u_ersetzen);

// Values reach the database as bound values, so quotes are data: the text comes back as it is.
QString Check_Hochkomma(const QString& ein);

// Appends the pieces of Inhalt split at the one-character separator TZ; always true.
bool A_DecodeInhaltString(QStringList& ueb_li, const QString& Inhalt, const QString& TZ);

QString Check_FeldLaenge(const QString& u_string, int u_length);

// Height of the panel at the bottom of the primary screen; -1 without a screen.
int GetTaskbarHeight();

} // namespace core
