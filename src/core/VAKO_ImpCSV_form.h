#pragma once
#include <QDialog>

#include "core/VAKO_ImpCSV.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace core {

struct TDataModule01;

// "Stammdaten-Import": customers, chart of accounts or object catalogue from a ';'-separated file.
// Modal, no arguments, no results.
class TFrmVAKO_ImpCSV : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVAKO_ImpCSV(TDataModule01& dm, QWidget* AOwner = nullptr);

    static void registerWindow();

    // The file to import, as the file dialog would hand it over (tests and BtnPfadClick).
    void dateiWaehlen(const QString& datei);
    void BtnStartClick();

protected:
    void reject() override;   // not while an import runs: it would go on unseen

private:
    void BtnPfadClick();
    void BtnAbbruchClick();
    bool fortschritt(const ImportZaehler& z, int zeile, int zeilen);
    void zaehlerZeigen(const ImportZaehler& z);
    ImportArt art() const;

    TDataModule01& dm_;
    QString dateiname;
    bool abbruch = false;
    bool laeuft_ = false;
    QGroupBox* RGAdrAuswahl = nullptr;
    QButtonGroup* arten_ = nullptr;
    QLabel *PPfad = nullptr, *PDateiName = nullptr, *PMeldung = nullptr;
    QLabel *Panel1 = nullptr, *Panel5 = nullptr, *Panel6 = nullptr, *Panel7 = nullptr;
    QProgressBar* Fortschritt = nullptr;
    QPushButton *BtnPfad = nullptr, *BtnStart = nullptr, *BtnAbbruch = nullptr, *BtnOk = nullptr;
};

} // namespace core
