#pragma once
#include <QDialog>

#include "playgrounds/SPP_PlatzUmzug.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace playgrounds {

// "Platz-Übertragung": hands a playground with its objects over to another client. Run it with exec(),
// then read erg_MandNr (0 = no client picked).
class TFrm_SPP_PlatzUmzug : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_PlatzUmzug(core::TDataModule01& dm, int u_LfdNrPlatz, QWidget* parent = nullptr);

    int erg_MandNr = 0;

    // Adds "TFrm_SPP_PlatzUmzug" (kPlatzUmzugWindow) to core::WindowRegistry.
    static void registerWindow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct Block {
        QLabel* nr = nullptr;
        QLineEdit *suchName = nullptr, *name1 = nullptr, *name2 = nullptr, *name3 = nullptr, *plz = nullptr, *ort = nullptr,
                  *strasse = nullptr;
    };
    QWidget* baueBlock(Block& b, const QString& titel, const QString& praefix);
    void Lies_Mandant(int u_lfdnr001, int von_nach);
    void Lies_ObjektDaten();
    void BtnSuchMandantClick();
    void Schreib_Umzug();

    core::TDataModule01& dm_;
    const int platz_;
    int neuerMandant_ = 0;
    bool opened_ = false;
    Block alt_, neu_;
    QLineEdit *EdPlatz = nullptr, *EdInvNr = nullptr, *EdPlatzNr = nullptr, *EdStrasse = nullptr, *EdPlz = nullptr, *EdOrt = nullptr,
              *EdOrtsteil = nullptr, *EdDatum = nullptr, *EdBemerkung = nullptr;
    QPushButton *BtnSuchMandant = nullptr, *BtnUmzug = nullptr, *BtnAbbruch = nullptr;
};

} // namespace playgrounds
