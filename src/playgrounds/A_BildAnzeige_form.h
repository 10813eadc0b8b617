#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QScrollArea;

namespace core { struct TDataModule01; }

namespace playgrounds {

// "QVX Bildausgabe": one picture unscaled with its name, date, playground and object, and its export.
// A picture that is not there is reported while the window is made; bildDa() is then false and the
// window is not to be shown.
class TFrmA_BildAnzeige : public QDialog {
    Q_OBJECT
public:
    TFrmA_BildAnzeige(core::TDataModule01& dm, const QString& ueb_bild, const QString& ueb_bilderst, const QString& ueb_sppname,
                      const QString& ueb_objektname, QWidget* parent = nullptr);

    bool bildDa() const { return bildDa_; }
    // Adds kBildAnzeigeWindow to core::WindowRegistry.
    static void registerWindow();

    void BtnExportClick();

private:
    void Bild_Ausgabe();

    core::TDataModule01& dm_;
    const QString bild_, sppName_, objektName_;
    bool bildDa_ = false;
    QLabel *LblBild = nullptr, *LblSpp = nullptr, *LblObjekt = nullptr, *ImgBild = nullptr, *PHinweis = nullptr;
    QPushButton *BtnSchliessen = nullptr, *BtnExport = nullptr;
};

} // namespace playgrounds
