#pragma once
#include <QChar>
#include <QString>
#include <QVariantList>
#include <functional>

#include "core/WindowRegistry.h"

namespace core { struct TDataModule01; }

// The rules of the picture import dialog TFrm_A_Picture_Import: where the source comes from, the
// external photo program, and the take-over of one picture into the picture folder (and a full-size
// local copy) with the source's deletion afterwards. Messages go through platform::MessageService.
namespace playgrounds {

extern const QString kPictureImportWindow;   // "TFrm_A_Picture_Import"

// The constructor arguments, in their order.
struct BildImportAufruf {
    QChar u_impart = QLatin1Char('D');   // 'K' camera folder, else the picture stock
    QChar u_vart = QLatin1Char('K');     // layout; 'K' hides title and text
    QString u_quellpfad;                 // source folder when the configuration names none
    QString u_zielpfad;                  // picture folder
    QString u_ZielPFad2;                 // local copy folder
    QString u_TTitel;
    QString u_zielname;                  // target name, normally without extension
    QString u_quelltab, u_quellNr, u_lfdnr010;
    bool u_delete = true;
    QString u_stamm;                     // a new picture of a record ("B020_12", "S010_17"): never replaces a file

    bool kamera() const { return u_impart == QLatin1Char('K'); }
};

// How other windows open the dialog through core::WindowRegistry (result field "name_bild_neu"), and
// the arguments as the registered window reads them back.
core::WindowCall bildImportCall(const BildImportAufruf& a);
BildImportAufruf bildImportAufruf(const QVariantList& args);

// Empty target folders become the picture store and the local picture folder.
void ergaenzeZielOrdner(const core::TDataModule01& dm, BildImportAufruf& a);

// The folder the choice starts in: camera mode [Directories] Table_PicKamera, else (or when that is
// empty) Table_PicImp; the fallback source folder when the configuration names neither.
QString standardOrdner(const core::TDataModule01& dm, const BildImportAufruf& a);

// The one ".jpg" waiting in the folder (its full path), or empty when there are none or several.
QString einzigesKameraBild(const QString& ordner);

// Starts the photo program of [EXTPROG] Foto_ProgName in Foto_ProgPfad once per run: the first call with
// both keys set marks it as started, later calls start nothing. True when it was opened now.
bool starteFotoProgramm(const core::TDataModule01& dm,
                        const std::function<bool(const QString&)>& oeffnen = {});

// The question when a picture was picked outside the standard folder.
QString neuerStandardFrage(const QString& ordner, const QString& standard);
// "Yes" to it: the folder becomes [Directories] Table_PicImp and the dialog's fallback source. A folder
// the configuration file cannot hold (a line break in its name) is refused: false, nothing changed, `fehler`.
bool setzeStandardOrdner(const core::TDataModule01& dm, BildImportAufruf& a, const QString& ordner, QString* fehler = nullptr);

// What the picture belongs to, as the dialog names it: the record's kind for its table ("VAKO020" ->
// "Befund"), empty for a table it does not know; the number as "Nr. 17".
QString bildGehoertZu(const QString& tabelle);
QString bildSatzNummer(const QString& nummer);

// The preview's message for a source it cannot read (<PIC_R_001>).
QString lesefehlerText(const QString& ordner, const QString& name);

// The target name with the source's extension when it has none ("S010_17_01" + "IMG_4.JPG" -> "S010_17_01.JPG").
QString zielMitEndung(const QString& zielname, const QString& quellname);

extern const QString kLokalFehler;          // the local copy failed
extern const QString kKopierFehler;         // the main copy failed
extern const QString kQuelleOffen;          // a try to delete the source failed
extern const QString kQuelleNichtGeloescht; // the fifth try failed
QString quelleLoeschenFrage(const QString& zielname);

// One take-over. `quelle` the source file (full path); `ziel` the target name with extension.
struct BildKopie {
    QString quelle;
    QString zielOrdner, zielOrdner2, ziel;
    bool loeschenErlaubt = true;
    bool kamera = false;
    std::function<bool(const QString&)> entferne;   // deletes the source (native path); empty: QFile::remove
    // A new picture of the record with this name stem: it never replaces a file of the picture folder. Its
    // name is taken when its file is made there; taken already (another workstation's picture), the next
    // free number "<stamm>_<nn>" is, and the local copy follows that name.
    QString stamm;
};
// Copies the picture (reduced to 1024 x 1024 in hosted mode, a ".jpg" only) into the picture folder and
// full-size into the local folder, then deletes the source (camera pictures at once, others after a
// question; never at access level 99). True when the picture is in the picture folder. A failed local
// copy stops before the main copy, so the message "Die Übernahme wurde nicht durchgeführt" holds; a
// failed main copy takes back the local copy it made. `geschrieben` receives the name stored under.
bool Kopieren_Bild(const core::TDataModule01& dm, const BildKopie& k, QString* geschrieben = nullptr);

// "Übernehmen": the stored file name (name_bild_neu), empty when nothing was taken over.
QString Verarbeitung(const core::TDataModule01& dm, const BildImportAufruf& a, const QString& quellOrdner,
                     const QString& quellName);

} // namespace playgrounds
