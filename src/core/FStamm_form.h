#pragma once
#include <QDialog>
#include <QHash>

#include "core/EditState.h"
#include "core/FStamm.h"
#include "core/FeldBindung_form.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace core {

struct TDataModule01;

// The own-company record: the single row of VAKO013.
class TFrm_FStamm : public QDialog {
    Q_OBJECT
public:
    // Both main menus pass an empty ParArt. The openers check the right "Firmen-Stammdaten" first.
    TFrm_FStamm(TDataModule01& dm, const QString& ParArt = {}, QWidget* AOwner = nullptr);

    // Makes the form known to the main windows (class "TFrm_FStamm", argument ParArt).
    static void registerWindow();

    using Zustand = Modus;
    Zustand zustand() const { return state_.modus(); }
    bool geaendert() const { return state_.geaendert(); }

private:
    void buildUi();
    void laden();
    void anzeigen();
    void setZustand(Zustand z);
    void onEdited();
    bool speichern();
    void abbrechen();
    void schliessen();
    void reject() override;

    TDataModule01& dm_;
    FStamm rules_;
    FirmenStamm satz_;
    FeldBindung bindung_{QStringLiteral("VAKO013")};
    EditState state_;

    QTabWidget* tabs_ = nullptr;
    QHash<QString, QLineEdit*> edits_;
    QLineEdit* mandant_ = nullptr;
    QLineEdit* mandantenSystem_ = nullptr;
    QLabel* status_ = nullptr;
    QPushButton *schliessen_ = nullptr, *bearbeiten_ = nullptr, *abbrechen_ = nullptr, *speichern_ = nullptr;
};

} // namespace core
