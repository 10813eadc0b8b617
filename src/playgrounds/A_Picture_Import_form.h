#pragma once
#include <functional>
#include <QDialog>

#include "playgrounds/A_Picture_Import.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace core { struct TDataModule01; }

namespace playgrounds {

// "Bild-Import": takes one picture over into the picture folder under the caller's name. The photo
// program and the first choice run while the dialog is made; exec() it, then read name_bild_neu
// (empty: nothing taken over).
class TFrm_A_Picture_Import : public QDialog {
    Q_OBJECT
public:
    TFrm_A_Picture_Import(core::TDataModule01& dm, const BildImportAufruf& aufruf, QWidget* parent = nullptr);

    QString name_bild_neu;
    QString name_bild_org, pfad_bild_org, file_ext_bild;

    // Adds kPictureImportWindow to core::WindowRegistry; its result field is "name_bild_neu".
    static void registerWindow();
    // Chooses the picture file in place of the file dialog when set (tests answer here; a real dialog
    // fills its list in the background, so a scripted choice could come too early).
    static std::function<QString(QWidget* parent, const QString& ordner)> dateiWahl;

    // "Import": choose the picture again.
    void BildVerwaltung();
    // "Übernehmen".
    void Verarbeitung();

private:
    void baue();
    void Vorlauf();
    void Lies_Bild(const QString& ordner, const QString& name);
    void waehle(const QString& pfad, const QString& standard);

    core::TDataModule01& dm_;
    BildImportAufruf a_;

    QLineEdit *EdBildNr = nullptr, *EdBildName = nullptr, *EdAufnahme = nullptr, *EdTitel = nullptr, *EdText = nullptr;
    QLabel *LblTitel = nullptr, *LblText = nullptr, *LblQuellTab = nullptr, *LblQuellNr = nullptr, *LblQuelle = nullptr;
    QLabel *ImgBild = nullptr, *PHinweis = nullptr;
    QPushButton *BtnEnde = nullptr, *BtnImport = nullptr, *BtnExport = nullptr, *BtnUebernehmen = nullptr;
};

} // namespace playgrounds
