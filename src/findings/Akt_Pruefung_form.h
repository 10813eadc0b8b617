#pragma once
#include <QDialog>

#include "findings/Akt_Pruefung.h"

namespace core { class DatumFeld; }

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace findings {

// "Überprüfungs-Initialisierung": shows the current order and starts (or resumes) the inspection of the
// current playground on the chosen date.
class TFrm_Akt_Pruefung : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Akt_Pruefung(core::TDataModule01& dm, QWidget* AOwner = nullptr);
    // no arguments; results "b_neu", "b_leeren" (and the program-wide inspection state)
    static void registerWindow();

    bool b_neu = false;
    bool b_leeren = false;

protected:
    // Escape and the close box give the start up as "Abbrechen" does.
    void reject() override;

private:
    void starten();

    core::TDataModule01& dm_;
    AktVorlauf v_;
    QLabel *PAtrNrS = nullptr, *PAtrArt = nullptr, *lblAtrStatus = nullptr, *lblplatzstatus = nullptr;
    QPlainTextEdit* MAtrBezeichnung = nullptr;
    core::DatumFeld* Ed_PrfDatum = nullptr;
    QPushButton *BtnCancelAnf = nullptr, *Btn_Start_Prf = nullptr;
};

} // namespace findings
