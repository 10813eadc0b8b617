#pragma once
#include <QDialog>

#include "core/HinweisVw.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace core {

struct TDataModule01;

// "Hinweis zu Objekt": the hint of object u_objnr for its next inspection; u_text a proposed new hint,
// u_objekt the object's label shown at the top. Modal, no results.
class TFrm_HinweisVw : public QDialog {
    Q_OBJECT
public:
    TFrm_HinweisVw(TDataModule01& dm, int u_objnr, const QString& u_text, const QString& u_objekt, QWidget* AOwner = nullptr);

    // Makes the dialog known to the windows that open it by name (arguments u_objnr, u_text, u_objekt).
    static void registerWindow();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildUi(const QString& u_objekt);
    void zeigen();   // mirrors the rules into the widgets

    HinweisVw rules_;
    bool zeigt_ = false;
    QLabel* LblObjekt = nullptr;
    QPlainTextEdit *Memo1 = nullptr, *Memo2 = nullptr;
    QWidget *PHinweis2 = nullptr, *PUebernahme = nullptr;
    QPushButton *btnEintragen = nullptr, *btnHinzufuegen = nullptr;
    QPushButton *btnEnde = nullptr, *btnSpeichern = nullptr, *btnLoeschen = nullptr;
};

} // namespace core
