#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

#include "core/WriteResult.h"
#include "playgrounds/A_Picture_Import.h"
#include "playgrounds/ObjektBezug.h"

namespace core { struct TDataModule01; }

// The picture files of playgrounds, storage places and objects: the folders, the names, the list of a
// record's pictures, the name of the next one, deletion into "geloescht" and the column BildNr.
// Folders may be Windows paths from the configuration; files go through the path mapping.
namespace playgrounds {

// The customer object lfdNr belongs to (LfdNr_VAKO001, 0 for none); the active one when it cannot be read.
int objektKunde(core::TDataModule01& dm, int lfdNr);
// The folders of the pictures of object lfdNr, by the one rule of core/BildAblage.h: its customer's
// subfolders; where it has none there but pictures stored before the rule in the active customer's
// folder or the store itself, that folder (new pictures join them). `lokal` is empty without a local folder.
struct BildOrdnerPaar {
    QString bilder, lokal;
};
BildOrdnerPaar bildOrdnerDesObjekts(core::TDataModule01& dm, int lfdNr);
// folder + "\" + name ("/" in a native folder; no second separator when the folder ends with one).
QString bildPfad(const QString& ordner, const QString& name);

QString objektBildStamm(int lfdNr);   // "S010_17"
QString schildBildStamm(int lfdNr);   // "T010_5"
// The sign picture files of playground lfdNr in the folder: "T010_5" with ".jpg" or ".jpeg", any case.
QStringList schildBilder(const QString& ordner, int lfdNr);
// The sign picture the form shows, opens and deletes: the one stored ("T010_5.jpeg" when taken over
// from a ".jpeg" file), "T010_5.jpg" while there is none.
QString schildBildDatei(const QString& ordner, int lfdNr);

// The pictures of a record as Find_Picture lists them, with their time stamps.
struct BildListe {
    QStringList namen;
    QStringList erstellt;   // "dd.MM.yyyy hh:mm:ss"
    int anzahl() const { return int(namen.size()); }
};
BildListe sucheBilder(const QString& ordner, const QString& stamm);

// Only ".jpg" and ".jpeg" files (any case) are shown.
bool istAnzeigbar(const QString& name);
QString zaehlerText(int index, int anzahl);   // "Bild 2 von 3", "kein Bild" without pictures
extern const QString kKeinBild;

// The name, without extension, that the next object picture of record lfdNr takes: "S010_<n>" while the
// record has no picture, else "_" and the number after the highest numbered picture in the folder (two
// digits at least). An existing file is never replaced, whatever Find_Picture lists.
QString naechsterBildName(const QString& ordner, int lfdNr);

// The import dialog's arguments for a picture of the record: imp_art 'K' camera, 'D' picture stock; the
// target name without extension, into the customer's picture folder and local folder.
BildImportAufruf bildImportFuer(core::TDataModule01& dm, const ObjektBezug& bezug, QChar imp_art, const QString& zielname);

extern const QString kKeinBearbeitungsmodus;   // a take-over without an open record
extern const QString kWeiteresBildFrage;       // the record has pictures already
extern const QString kLoeschFrage;             // before a picture is deleted

// Sets BildNr of the record in the customer's object table.
core::WriteResult setzeBildNr(core::TDataModule01& dm, int lfdNr, const QString& name);

// An empty BildNr of record lfdNr that has pictures names the first listed one: repairs what a take-over
// or deletion cut off midway leaves. Does nothing while the folder cannot be reached or the objects live
// in the customer's own database.
core::WriteResult bildNrAbgleichen(core::TDataModule01& dm, const QString& ordner, int lfdNr);

// After a take-over of an object picture: BildNr names it when the record had none, and is set right
// when an earlier take-over was cut off before it named its picture.
core::WriteResult bildUebernommen(core::TDataModule01& dm, int lfdNr, bool hatteBilder, const QString& gespeichert);

// "yymmddhhnn_" + name: the name of a deleted picture in "geloescht".
QString geloeschtName(const QString& name, const QDateTime& wann);
// True when the picture or its thumbnail is there, so the deletion asks first.
bool loeschenFragt(const QString& ordner, const QString& name);

extern const QString kSchildLadeFehler;  // the sign picture cannot be loaded
extern const QString kThumbnailFehler;   // "<Del_Pic_002>"
extern const QString kVerschiebeFehler;  // the picture could not be moved into "geloescht"

// After a picture of record lfdNr was deleted: BildNr names a picture that is still there (the first one
// listed when it named the deleted one or none that exists), empty once the record has none left.
core::WriteResult bildNrNachLoeschen(core::TDataModule01& dm, const QString& ordner, int lfdNr);

// Deletes picture `name` of the folder: it moves into "geloescht" (a missing picture is no error; a
// deleted picture there of the same name stays), its thumbnail is deleted (a failure shows
// kThumbnailFehler and the deletion goes on). With lfdNr above 0 (an object picture) BildNr is emptied,
// before the file moves, when it is the record's last picture, else it follows (bildNrNachLoeschen).
// Refused with kVerschiebeFehler when the picture stays where it is (BildNr then names it again).
core::WriteResult loescheBild(core::TDataModule01& dm, const QString& ordner, const QString& name, int lfdNr,
                              const QDateTime& wann = QDateTime::currentDateTime());

// Moves every picture, sign picture and thumbnail named for row lfdNr into "geloescht": the files of a
// removed row, or ones left behind when the number is drawn again.
void verwaisteBilderWeg(const core::TDataModule01& dm, const QString& ordner, int lfdNr, const QDateTime& wann = QDateTime::currentDateTime());

} // namespace playgrounds
