#pragma once
#include <QDialog>

#include "playgrounds/Objekt_Sitemap.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace playgrounds {

// "Objekt-Sitemap": the client's playgrounds and objects as a tree with the traffic light of each
// node's defect class; it opens on the red classes. Create it, ask keinObjekt(), then exec(): with no
// row found at the start the window closes at once with Cancel.
class TFrm_Objekt_Sitemap : public QDialog {
    Q_OBJECT
public:
    // u_fk and u_lfdnr001 are kept and not read: the tenant and the active customer decide.
    TFrm_Objekt_Sitemap(core::TDataModule01& dm, int u_parent, int u_fk, int u_lfdnr001, const QString& u_OTeil,
                        QWidget* AOwner = nullptr);

    // Class "TFrm_Objekt_Sitemap", arguments u_parent, u_fk, u_lfdnr001, u_OTeil.
    static void registerWindow();

    bool keinObjekt() const { return keinObjekt_; }
    // Builds and reads the tree; the number of rows (0 after a failed read, which shows its error box).
    int SQL_Sitemap();

private:
    void buildUi();
    void filter(bool rot);

    core::TDataModule01& dm_;
    SitemapAuswahl auswahl_;
    bool keinObjekt_ = false;
    QLabel* PHinweis2 = nullptr;
    QTreeWidget* dxDBTreeView_Objekte = nullptr;
    QPushButton *wwDBNav1Close = nullptr, *wwDBNav1BaumAuf = nullptr, *wwDBNav1BaumZu = nullptr, *wwDBNav1Rot = nullptr,
                *wwDBNav1Alle = nullptr;
};

} // namespace playgrounds
