#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace core {
struct TDataModule01;
class LoginThrottle;

// Log-in dialog: name and password of a staff member. The outcome is in the data module (GlZugriff,
// user fields); exec() returns Accepted only after an accepted log-in that passed the rights check.
class TFrmVakoZugang : public QDialog {
    Q_OBJECT
public:
    explicit TFrmVakoZugang(TDataModule01& dm, QWidget* parent = nullptr);
    TFrmVakoZugang(TDataModule01& dm, LoginThrottle& throttle, QWidget* parent = nullptr);

    QLineEdit* EdName = nullptr;
    QLineEdit* EdPwd = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnAbbruch = nullptr;
    QTableWidget* dbgBenutzer = nullptr;

public Q_SLOTS:
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BtnOkClick();
    void BtnAbbruchClick();
    void LblNameClick();
    void dbgBenutzerDblClick();

    TDataModule01& dm_;
    LoginThrottle& throttle_;
    QLabel* LblName = nullptr;
    bool busy_ = false;
};

// The start's log-in (after the start sequence): shows the log-in dialog once. True when somebody above
// guest level logged in; a cancelled log-in, or a guest, whose log-in row is closed again, ends the program.
bool StartAnmeldung(TDataModule01& dm, QWidget* parent = nullptr);
// At program end: closes the workstation's log-in row.
void EndeAnmeldung(TDataModule01& dm);

// The logged-in user changes his own password.
class TFrmKennwortAend : public QDialog {
    Q_OBJECT
public:
    explicit TFrmKennwortAend(TDataModule01& dm, QWidget* parent = nullptr);
    int exec() override;   // Rejected at once when the user's row could not be read

    QLabel* LblBName = nullptr;
    QLabel* LblSuchName = nullptr;
    QLabel* lblpwdhinweis = nullptr;
    QLineEdit* EdPWDAlt = nullptr;
    QLineEdit* EdPWDNeu = nullptr;
    QLineEdit* EdPWDNeuWh = nullptr;
    QPushButton* BtnOk = nullptr;
    QPushButton* BtnAbbruch = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormatBS();
    void LiesKennung();
    void SchreibKennung();
    void EdPWDAltExit();
    void EdPWDNeuExit();

    TDataModule01& dm_;
    bool startFailed_ = false;
};

} // namespace core
