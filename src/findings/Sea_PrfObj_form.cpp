/*
 * Shows the finding templates as a tree and hands the chosen one back as short and long text.
 * lese() fetches the rows into vorlagen_ and builds the tree, in which each item carries only the
 * index of its row; beschrifte() and aktVorlage() go back to the row through that index. Tree and
 * vorlagen_ therefore have to be replaced together. A choice ends in nimm(), which fills erg_ and
 * accepts, and registerWindow() passes that result to the caller.
 */
#include "findings/Sea_PrfObj_form.h"

#include "findings/Befund_Auswahl_form.h"

#include "core/AnzeigeText.h"
#include "core/Lesefehler.h"
#include "core/DataModule.h"
#include "core/FormBits_form.h"
#include "core/UnivScreen.h"
#include "core/WindowRegistry.h"

#include <QHBoxLayout>
#include <QHash>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace findings {

TFrmSea_PrfObj::TFrmSea_PrfObj(core::TDataModule01& dm, bool /*Baum*/, QWidget* AOwner) : QDialog(AOwner), dm_(dm), rules_(dm) {
    setWindowTitle(QStringLiteral("... suchen ..."));
    auto* layout = new QVBoxLayout(this);
    dxDBTreeView1 = new QTreeWidget;
    dxDBTreeView1->setObjectName(QStringLiteral("dxDBTreeView1"));
    dxDBTreeView1->setHeaderHidden(true);
    layout->addWidget(dxDBTreeView1, 1);
    wwDBNav1Alle = core::knopf(QStringLiteral("wwDBNav1Alle"), QStringLiteral("Alle"), QStringLiteral("Alle Befundsätze anzeigen"));
    BtnMehrzahl = core::knopf(QStringLiteral("BtnMehrzahl"), QStringLiteral("Mehrzahl"));
    layout->addLayout(auswahlNavigator(BtnSchliessen, BtnUebernehmen, {wwDBNav1Alle, BtnMehrzahl}));
    // Switching the filter changes the set of rows, so everything is read again; singular and
    // plural are both in the rows already, so that switch only relabels.
    connect(wwDBNav1Alle, &QPushButton::clicked, this, [this] {
        filter_ = !filter_;
        lese();
    });
    connect(BtnMehrzahl, &QPushButton::clicked, this, [this] {
        plural_ = !plural_;
        beschrifte();
    });
    connect(BtnUebernehmen, &QPushButton::clicked, this, [this] {
        if (const db::Row* v = aktVorlage()) nimm(SeaPrfObj::uebernehmen(*v, plural_));
    });
    connect(dxDBTreeView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (const db::Row* v = aktVorlage()) nimm(SeaPrfObj::doppelklick(*v, plural_));
    });
    // The result is emptied before closing, so the caller gets no texts from this button.
    connect(BtnSchliessen, &QPushButton::clicked, this, [this] {
        erg_ = {};
        reject();
    });
    core::TA_UnivScreen::Scale(this, 768);
    lese();
}

void TFrmSea_PrfObj::registerWindow() {
    core::WindowRegistry::add(kSeaPrfObjWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& args) {
        TFrmSea_PrfObj f(dm, args.value(0).toBool(), parent);
        const int code = f.exec();
        // The fields are taken while the dialog still exists; it is a local object and ends with
        // this function.
        return core::WindowResult{code, f.ergebnis().felder()};
    });
}

void TFrmSea_PrfObj::lese() {
    const QString pre = dm_.paths.sPreSelect0;
    // The caption names what the next click will show: "Alle" while the class filter is on,
    // "Klasse" while it is off. Without a pre-selection the filter has no effect and the caption
    // stays.
    if (!pre.isEmpty()) wwDBNav1Alle->setText(filter_ ? QStringLiteral("Alle") : QStringLiteral("Klasse"));
    try {
        vorlagen_ = rules_.vorlagen(pre, filter_);
    } catch (const db::DbError& e) {
        core::zeigeLesefehler(e, QStringLiteral("Die Prüfobjekt-Vorlagen können nicht gelesen werden!"));
        // After a failed read the tree is built from no rows, so it ends up empty and aktVorlage()
        // returns null.
        vorlagen_.clear();
    }
    // nodes hang below their Gruppe when it is among the rows, else at the top
    dxDBTreeView1->clear();
    QHash<int, QTreeWidgetItem*> knoten;
    // A first pass creates the items and a second one links them, because a row may come before
    // the row its Gruppe points to.
    for (int i = 0; i < vorlagen_.size(); ++i) {
        auto* item = new QTreeWidgetItem;
        item->setData(0, Qt::UserRole, i);
        knoten.insert(vorlagen_.at(i).toInt(QStringLiteral("LfdNr")), item);
    }
    for (int i = 0; i < vorlagen_.size(); ++i) {
        const db::Row& r = vorlagen_.at(i);
        QTreeWidgetItem* item = knoten.value(r.toInt(QStringLiteral("LfdNr")));
        QTreeWidgetItem* eltern = knoten.value(r.toInt(QStringLiteral("Gruppe")));
        // A row whose Gruppe equals its own LfdNr goes to the top, since an item cannot be its own
        // child.
        if (eltern && eltern != item) eltern->addChild(item);
        else dxDBTreeView1->addTopLevelItem(item);
    }
    // Sorting compares the item texts, so the labels have to be set first.
    beschrifte();
    dxDBTreeView1->sortItems(0, Qt::AscendingOrder);
    dxDBTreeView1->collapseAll();
    if (dxDBTreeView1->topLevelItemCount() > 0) dxDBTreeView1->setCurrentItem(dxDBTreeView1->topLevelItem(0));
}

void TFrmSea_PrfObj::beschrifte() {
    for (QTreeWidgetItemIterator it(dxDBTreeView1); *it; ++it) {
        const db::Row& r = vorlagen_.at((*it)->data(0, Qt::UserRole).toInt());
        const QString bez = plural_ ? r.str(QStringLiteral("ObjektBezeichnungM")) : r.str(QStringLiteral("ObjektBezeichnung"));
        (*it)->setText(0, core::verbunden({r.str(QStringLiteral("ObjektKlasse")), bez}, QStringLiteral(" - ")));
    }
}

// The pointer leads into vorlagen_ and is good only until the next lese().
const db::Row* TFrmSea_PrfObj::aktVorlage() const {
    const QTreeWidgetItem* item = dxDBTreeView1->currentItem();
    if (!item) return nullptr;
    const int i = item->data(0, Qt::UserRole).toInt();
    return i >= 0 && i < vorlagen_.size() ? &vorlagen_.at(i) : nullptr;
}

void TFrmSea_PrfObj::nimm(const BefundTexte& t) {
    erg_ = {};
    erg_.ueb_BefundKText = t.kurz;
    erg_.ueb_BefundLText = t.lang;
    accept();
}

} // namespace findings
