#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace core {

struct TDataModule01;

// "Erstellen Mandanten-Datenbank": makes the database of a new tenant from the template database.
// Modal, no arguments, no results.
class TFrm_A_CreateMandant : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_A_CreateMandant(TDataModule01& dm, QWidget* AOwner = nullptr);

    static void registerWindow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ErstellenClick();
    void Label1DblClick();
    void zeile(const QString& text);

    TDataModule01& dm_;
    QLabel* Label1 = nullptr;
    QLineEdit *EdMandantNr = nullptr, *EdVorlage = nullptr;
    QPushButton *Erstellen = nullptr, *BtnSchliessen = nullptr;
    QPlainTextEdit* MemoMeldungen = nullptr;
};

} // namespace core
