#pragma once
#include <QDialog>
#include <functional>

#include "findings/Check_Status.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace findings {

// "Überprüfung Platz-/Objektstatus": the status check over one playground or all active ones, its steps
// shown and written to the day's protocol, which the window also prints.
class TFrm_Check_Status : public QDialog {
    Q_OBJECT
public:
    // u_onr and u_bnr are kept and not used; u_plaetze are the rows of the caller's list.
    TFrm_Check_Status(core::TDataModule01& dm, int u_pnr, int u_onr, int u_bnr, bool u_alle, const QList<int>& u_plaetze,
                      QWidget* AOwner = nullptr);
    static void registerWindow();   // arguments "u_pnr", "u_onr", "u_bnr", "u_alle", "u_plaetze"

    // Replaceable for tests: the choice of the protocol to print ("" when cancelled) and its print.
    static std::function<QString(QWidget* parent, const QString& ordner)> dateiWahl;
    static std::function<void(QWidget* parent, core::TDataModule01& dm, const QString& datei, bool alle)> drucken;

    const CheckStatus& check() const { return check_; }

protected:
    void reject() override;

private:
    void artWahl(bool alle);
    void start();
    void abbruch();
    void liste();
    void zeigeStand();
    void zeigeAusgabe();

    core::TDataModule01& dm_;
    CheckStatus check_;
    int u_platznr = 0, u_onr_ = 0, u_bnr_ = 0, i_objanz = 0;
    bool b_alle = false, laeuft_ = false;
    QList<CheckPlatz> plaetze_;
    QStringList ausgabe_;   // protocol lines not yet in the memo
    QRadioButton *RBALLE = nullptr, *RBEiner = nullptr;
    QLabel *PCheckArt = nullptr, *LPlatz = nullptr, *LPlatzZahl = nullptr, *LObjekt = nullptr, *LObjektZahl = nullptr;
    QPlainTextEdit* MAusgabe = nullptr;
    QPushButton *BtnStart = nullptr, *BtnAbbruch = nullptr, *BtnListe = nullptr, *BtnBeenden = nullptr;
};

} // namespace findings
