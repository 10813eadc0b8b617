#pragma once
#include <QDialog>

#include "findings/Sea_PrfObj.h"

class QPushButton;
class QTreeWidget;

namespace core { struct TDataModule01; }

namespace findings {

// "... suchen ...": a finding template chosen in a tree of classes. Baum is accepted and unused.
class TFrmSea_PrfObj : public QDialog {
    Q_OBJECT
public:
    TFrmSea_PrfObj(core::TDataModule01& dm, bool Baum, QWidget* AOwner = nullptr);
    const BefundAuswahlErgebnis& ergebnis() const { return erg_; }
    static void registerWindow();   // argument "Baum"

private:
    void lese();
    void beschrifte();
    const db::Row* aktVorlage() const;
    void nimm(const BefundTexte& t);

    core::TDataModule01& dm_;
    SeaPrfObj rules_;
    BefundAuswahlErgebnis erg_;
    db::Rows vorlagen_;
    bool filter_ = true, plural_ = false;
    QTreeWidget* dxDBTreeView1 = nullptr;
    QPushButton *wwDBNav1Alle = nullptr, *BtnMehrzahl = nullptr, *BtnSchliessen = nullptr, *BtnUebernehmen = nullptr;
};

} // namespace findings
