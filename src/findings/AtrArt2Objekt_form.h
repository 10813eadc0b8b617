#pragma once
#include <QDialog>

#include "core/AuftragsArten.h"
#include "findings/AtrArt2Objekt.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

namespace core { struct TDataModule01; }

namespace findings {

// "Objektklassen-Auftragsarten-Zuordnung": the objects of chosen object classes without (left) and with
// (right) an order kind; the marked ones on the left get it.
class TFrm_AtrArt2Objekt : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_AtrArt2Objekt(core::TDataModule01& dm, QWidget* AOwner = nullptr);
    static void registerWindow();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildUi();
    void artGewaehlt(int index);
    void klassenWaehlen();
    void baueLinks();
    void baueRechts();
    void setzen();
    QList<int> klassenNummern() const;
    std::optional<int> artLfdNr() const;
    void terminplanVervollstaendigen();   // after a run that wrote entries

    core::TDataModule01& dm_;
    AtrArt2Objekt rules_;
    QList<Auftragsart> arten_;
    QList<std::pair<QString, int>> SGOKlassen;   // the chosen classes: name and LfdNr
    bool b_expandQ = true, b_expandZ = true;

    QPushButton *BtnKlasse = nullptr, *BtnSetzen = nullptr, *BtnVerlassen = nullptr, *BtnExpandQ = nullptr, *BtnExpandZ = nullptr;
    QLabel *lblObjektKlasse = nullptr, *lblaktitem = nullptr, *PTitelQ = nullptr, *PTitelZ = nullptr;
    QLabel* LblKeineArten = nullptr;   // the hint while the code list holds no order kind for objects
    core::Abstand angeboten_;          // the interval last offered from a kind
    QComboBox *AUFTRAGSART = nullptr, *CB_Einheit = nullptr;
    QLineEdit *EdAtrArtLfdNr = nullptr, *EdPruefArtKz = nullptr, *Ed_Abstand = nullptr;
    QTreeWidget *OTreeViewQ = nullptr, *OTreeViewZ = nullptr;
};

} // namespace findings
