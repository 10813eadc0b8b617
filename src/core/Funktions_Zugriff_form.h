#pragma once
#include <QDialog>

#include "core/EditState.h"
#include "core/FeldBindung_form.h"
#include "db/Connection.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace core {
struct TDataModule01;
struct RechteZeile;

// Rights editor for one staff member: creates his missing rows with defaults by access level, shows
// and changes them. Sets GlModify when it saved rows.
class TFrm_Zugriff : public QDialog {
    Q_OBJECT
public:
    TFrm_Zugriff(TDataModule01& dm, int u_LfdNrVako005, QWidget* parent = nullptr);

    QTableWidget* wwDBG_VAKO028 = nullptr;
    QGroupBox* PEingabe = nullptr;
    QCheckBox* CBVollzugriff = nullptr;
    QCheckBox* CBLesen = nullptr;
    QCheckBox* CBAendern = nullptr;
    QCheckBox* CBSchreiben = nullptr;
    QLineEdit* EdBemerkung = nullptr;
    QPushButton* BtnAendern = nullptr;
    QPushButton* BtnSpeichern = nullptr;
    QPushButton* BtnCancel = nullptr;
    QPushButton* BtnSchliessen = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void Vorlauf();
    void DefDBGrid1();
    void Filter_VAKO028();
    void SetzStatus(QChar mode);
    void Setze_DBNav001(bool close, bool edit, bool post, bool cancel);
    void Versorg_Eingabe();
    void cellChanged(int row, int column);
    void panelChanged();
    bool post();
    RechteZeile zeile(int row) const;

    TDataModule01& dm_;
    int lfdNr005_;
    bool ueberEigener_ = false;   // the user stands above the caller's level: his rights are shown only
    QLabel* LblFunktion = nullptr;
    QChar mode_ = QLatin1Char('I');
    int editRow_ = -1;
    db::Rows zeilen_;   // the rows as read, one per grid row
    bool filling_ = false;
    EditState state_;   // whether the row being changed was typed into
    FeldBindung bindung_{QStringLiteral("VAKO028")};   // the panel's fields: one left alone is saved as read
};

} // namespace core
