#pragma once
#include <QDialog>
#include <QTreeWidget>
#include <functional>

#include "orders/SPP_AtrInhalt.h"

class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace core { struct TDataModule01; }

namespace orders {

// A tree of the content editor: drags go only to the other tree; a drop there runs the move.
class InhaltTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit InhaltTree(QWidget* parent = nullptr);
    InhaltTree* partner = nullptr;
    QTreeWidgetItem* gewaehlt = nullptr;   // the node last clicked and let through (Sel_Node_Q / Sel_Node_Z)
signals:
    void gedrueckt(QTreeWidgetItem* item);
    void abgelegt();   // something was dropped here from the partner

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void startDrag(Qt::DropActions actions) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;
};

// "VAKO      Auftragsinhalt Verwalten": the playgrounds and objects an order covers. Left the available
// ones, right the content; every move is written at once. Leaving with "Verlassen" ends with 8.
class TFrm_SPP_AtrInhalt : public QDialog {
    Q_OBJECT
public:
    TFrm_SPP_AtrInhalt(core::TDataModule01& dm, int u_atrartkz, int u_atrjahr, qint64 u_lfdnr061_alt, qint64 u_lfdnr061,
                       qint64 u_atrnr, int u_lfdnr001, int u_LfdNr005, const QString& u_atrnrS_alt, const QString& u_atrnrS,
                       const QString& u_atrart, const QString& u_extdbnr = {}, QWidget* parent = nullptr);

    // Adds "TFrm_SPP_AtrInhalt" to core::WindowRegistry (arguments u_atrartkz, u_atrjahr, alt_lfdnr061,
    // akt_lfdnr061, akt_atrnr, u_lfdnr001, u_lfdnr005, alt_atrnrs, u_atrnrs, u_atrart, u_extdbnr).
    static void registerWindow();

    bool b_modified = false;

private:
    void bauen();
    void oeffnen(const QString& atrNrsAlt);
    void ladeQuelle();
    void ladeZiel();
    void fuelle(InhaltTree* tree, const InhaltBaum& baum, bool ziel);
    InhaltFilter filter() const;
    void quelleGedrueckt(QTreeWidgetItem* item);
    void zielGedrueckt(QTreeWidgetItem* item);
    void einzelHinzu();
    void einzelZurueck();
    void alleHinzu();
    void alleZurueck();
    void auswahl();
    void filterLeeren(QListWidget* liste, bool quelleLeeren);
    void drucken();
    void verlassen();
    void zeige(const core::WriteResult& r);
    void zeigeStatus();   // the order's status as last read: caption and the add-all panel
    const InhaltKnoten* knoten(QTreeWidgetItem* item, bool ziel) const;

    core::TDataModule01& dm_;
    AtrInhalt inhalt_;
    QString atrArt_;
    int max_lfdnr010 = 1;
    InhaltBaum quelle_, ziel_;

    InhaltTree *ATV_Quelle = nullptr, *ATV_Ziel = nullptr;
    QLabel *PQuelleTitel = nullptr, *PZielTitel = nullptr, *PAtrArt = nullptr, *PAuftrag = nullptr, *lblatrstatus = nullptr,
           *PHinweis = nullptr;
    QListWidget *CLB_OT = nullptr, *CLB_PlatzArt = nullptr, *CLB_ObjektArt = nullptr;
    QWidget *POTeile = nullptr, *PPlatzArt = nullptr, *PObjektArt = nullptr, *PHinzu = nullptr;
    QPushButton *BtnAuswahl = nullptr, *BtnSetzSelektion = nullptr, *BtnCloseCLBOT = nullptr, *BtnClosePlatzArt = nullptr,
                *BtnObjektArtClose = nullptr, *BtnAlleHinzu = nullptr, *BtnAlleZurueck = nullptr, *BtnDruck = nullptr,
                *BtnClose = nullptr;
};

} // namespace orders
