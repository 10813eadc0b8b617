#pragma once
#include <QDialog>

#include "playgrounds/SPP_Ident.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;

namespace core { class GridModel; }

namespace playgrounds {

// "Objekt-Identifikation/-Suche": picks a playground or an object. Run it with exec(), then read the
// Erg_ fields (Erg_LfdNr 0 = nothing chosen; erg_neu = "Neues Objekt").
class TFrm_SPPIdent : public QDialog, public SPPIdentErg {
    Q_OBJECT
public:
    // u_LfdNr001 is kept for the callers' sake; nothing reads it.
    TFrm_SPPIdent(core::TDataModule01& dm, bool u_entf, bool u_neu, bool u_alle, bool u_ebene, int u_LfdNr001, int u_spp,
                  int u_onr, const QString& u_objart, QWidget* parent = nullptr);

    const SPPIdentErg& ergebnis() const { return *this; }
    // Adds "TFrm_SPPIdent" (kSPPIdentWindow) to core::WindowRegistry.
    static void registerWindow();

    static constexpr int kPauseMs = 250;   // typing pause before the search runs

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* feld(const char* name, IdentFeld f);
    void buildButtons();
    void FormatPSuch();
    void scheduleSearch(IdentFeld trigger);
    void runSearch(IdentFeld trigger);
    void ebeneKnoepfe();
    void BtnEbeneHochClick();
    void BtnEbeneRunterClick();
    void BtnOkClick();
    void BtnNeuClick();
    int currentRow() const;
    IdentSuche suche();

    core::TDataModule01& dm_;
    IdentStand stand_;
    const bool b_sppneu, b_ebene;
    const int u_spp_;
    bool opened_ = false;
    bool settled_ = false;
    bool mitAdr_ = false;
    IdentFeld pending_ = IdentFeld::Keins;
    QTimer* timer_ = nullptr;
    core::GridModel* model_ = nullptr;
    QList<std::pair<QLineEdit*, IdentFeld>> fields_;

    QLineEdit *s_bezeichnung = nullptr, *s_standort = nullptr, *s_strasse = nullptr, *s_plz = nullptr, *s_ort = nullptr;
    QLineEdit *s_InvNr = nullptr, *s_identnr = nullptr, *EdBefundNr = nullptr;
    QLabel *LblStrasse = nullptr, *LblPlzOrt = nullptr;
    QCheckBox* CB_PO = nullptr;
    QTableView* wwDBGrid1 = nullptr;
    QPushButton *BtnOk = nullptr, *BtnNeueSuche = nullptr, *BtnAbbruch = nullptr, *BtnNeu = nullptr;
    QPushButton *BtnEbeneHoch = nullptr, *BtnEbeneRunter = nullptr;
};

} // namespace playgrounds
