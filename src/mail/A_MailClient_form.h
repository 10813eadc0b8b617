#pragma once
#include <QDialog>

#include "mail/A_MailClient.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace core { struct TDataModule01; }

namespace mail {

// One mail: a support mail or a mail to a recipient with an attachment. The request is read from
// GlStringListe when the window is made.
class TFrm_aMailClient : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_aMailClient(core::TDataModule01& dm, QWidget* parent = nullptr);
    static void registerWindow();

    bool gesendet() const { return gesendet_; }
    MailEingabe eingabe() const;
    // Where the SMTP ways send; tests point it at their own server.
    void setKontoFuerTest(const SmtpKonto& k) { testKonto_ = k; hatTestKonto_ = true; }

    void done(int r) override;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void vorbelegen();
    void faerben();
    void senden();
    void anhangSuchen();
    void mailLinkOeffnen();
    void parameterZeigen();
    void wegGewaehlt(int id);
    void parameterSpeichern();
    bool parameterVerwerfen();
    void parameterSchliessen();
    void parameterLoeschen();
    KontoEingabe kontoEingabe() const;

    core::TDataModule01& dm_;
    MailAnfrage anfrage_;
    MailWeg weg_;
    bool gesendet_ = false;
    bool parameterGeaendert_ = false;
    bool eingabeGeaendert_ = false;   // the user changed the mail's fields or attachments
    bool hatTestKonto_ = false;
    SmtpKonto testKonto_;

    QComboBox* CBBetreff = nullptr;
    QLineEdit *EdName = nullptr, *EdFirma = nullptr, *EdTelefon = nullptr, *EdEmail = nullptr;
    QGroupBox* PEmpfaenger = nullptr;
    QLineEdit *EdEmpfSuchName = nullptr, *EdEmpfName3 = nullptr, *EdEmpfEmail = nullptr;
    QLabel *LblVersender = nullptr, *LblNachricht = nullptr, *LblAnleitung = nullptr;
    QPlainTextEdit* MText = nullptr;
    QListWidget* LBAnhang = nullptr;
    QCheckBox* CBKopie = nullptr;
    QPushButton *BtnSenden = nullptr, *BtnSchliessen = nullptr, *BtnSuchen = nullptr, *BtnParameter = nullptr;
    QGroupBox* PParameter = nullptr;
    QButtonGroup* wege_ = nullptr;
    QCheckBox *CBWeg0 = nullptr, *CBWeg1 = nullptr, *CBWeg2 = nullptr;
    QLineEdit *EdSBenutzer = nullptr, *EdSPwd = nullptr, *EdSPwd2 = nullptr, *EdSHost = nullptr, *EdSPort = nullptr;
    QPushButton *BtnPSpeichern = nullptr, *BtnPSchliessen = nullptr, *BtnPLoeschen = nullptr;
};

extern const QString kMailFensterSchliessen;

} // namespace mail
