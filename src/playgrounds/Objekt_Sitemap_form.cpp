/*
 * Shows playgrounds and objects as a tree in a modal dialog and lets the user switch between the
 * red defect classes and all of them. The constructor builds the widgets, reads at once and
 * remembers an empty result, so that the registered opener can return without showing the dialog.
 * Both filter buttons change the one stored selection and then use the same reload, which gets the
 * linked nodes from the free function SQL_Sitemap and turns their indexes into tree items. The
 * hint label and the tree take turns: while one is visible, the other is hidden.
 */
#include "playgrounds/Objekt_Sitemap_form.h"

#include "core/FormBits_form.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_form.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace playgrounds {

namespace {

// The light depends on the defect class alone; the other inputs of ampelStufe are passed blank.
// The returned item has no owner yet, so the caller must add it to a parent item or to the tree.
QTreeWidgetItem* knotenItem(const SitemapKnoten& k) {
    auto* item = new QTreeWidgetItem(QStringList{k.text});
    item->setData(0, Qt::UserRole, k.lfdNr);
    item->setIcon(0, ampelBild(ampelStufe(QLatin1Char(' '), k.fehlerklasse, {}, {}, {})));
    item->setToolTip(0, k.text);
    return item;
}

// Descends depth first and ends because sitemapBaum turns rings of rows into roots; a ring left
// among the kinder would recurse without end.
void haengeAn(const SitemapBaum& b, const SitemapKnoten& k, QTreeWidgetItem* item) {
    for (int i : k.kinder) {
        QTreeWidgetItem* kind = knotenItem(b.knoten.at(i));
        item->addChild(kind);
        haengeAn(b, b.knoten.at(i), kind);
    }
}

} // namespace

TFrm_Objekt_Sitemap::TFrm_Objekt_Sitemap(core::TDataModule01& dm, int u_parent, int /*u_fk*/, int /*u_lfdnr001*/,
                                         const QString& u_OTeil, QWidget* AOwner)
    : QDialog(AOwner), dm_(dm) {
    setObjectName(QStringLiteral("TFrm_Objekt_Sitemap"));
    setWindowTitle(QStringLiteral("Objekt-Sitemap"));   // the form's inner name is nothing a user reads
    auswahl_.akt_parent = u_parent;
    auswahl_.akt_ortsteil = u_OTeil;
    buildUi();
    resize(640, 720);
    // Matches the default nurRot = true. filter(true) would set the buttons too, but it also reads
    // the rows.
    wwDBNav1Rot->hide();   // the red filter is on
    PHinweis2->hide();
    // A failed read returns 0 as well, so after its error box it ends like an empty list. The
    // dialog is not running yet, so only the result is recorded and the opener has to ask
    // keinObjekt().
    if (SQL_Sitemap() == 0) {
        keinObjekt_ = true;
        setResult(QDialog::Rejected);
    }
}

void TFrm_Objekt_Sitemap::registerWindow() {
    // A missing argument reads as 0 or an empty text, which here means every playground and every
    // district.
    core::WindowRegistry::add(kObjektSitemapWindow, [](QWidget* parent, core::TDataModule01& dm, const QVariantList& a) {
        TFrm_Objekt_Sitemap f(dm, a.value(0).toInt(), a.value(1).toInt(), a.value(2).toInt(), a.value(3).toString(), parent);
        if (f.keinObjekt()) return int(QDialog::Rejected);
        return f.exec();
    });
}

void TFrm_Objekt_Sitemap::buildUi() {
    auto* main = new QVBoxLayout(this);
    auto* nav = new QHBoxLayout;
    wwDBNav1Close = core::knopf(QStringLiteral("wwDBNav1Close"), QStringLiteral("Ende"),
                                QStringLiteral("Verarbeitung verlassen, Formular schliessen"));
    wwDBNav1BaumAuf = core::knopf(QStringLiteral("wwDBNav1BaumAuf"), QStringLiteral("Öffnen"),
                                  QStringLiteral("Gesamten Baum \"ausklappen\""));
    wwDBNav1BaumZu = core::knopf(QStringLiteral("wwDBNav1BaumZu"), QStringLiteral("Schliessen"),
                                 QStringLiteral("Gesamten Baum \"Schliessen\""));
    wwDBNav1Rot = core::knopf(QStringLiteral("wwDBNav1Rot"), QStringLiteral("Rot"),
                              QStringLiteral("Plätze/Objekte mit \"roter\" Fehlerklasse anzeigen"));
    wwDBNav1Alle = core::knopf(QStringLiteral("wwDBNav1Alle"), QStringLiteral("Alle"),
                               QStringLiteral("Alle Plätze/Objekte unabhängig von der Fehlerklasse zeigen"));
    for (QPushButton* b : {wwDBNav1Close, wwDBNav1BaumAuf, wwDBNav1BaumZu, wwDBNav1Rot, wwDBNav1Alle}) nav->addWidget(b);
    nav->addStretch();
    main->addLayout(nav);

    PHinweis2 = core::label({}, QStringLiteral("PHinweis2"));
    PHinweis2->setAlignment(Qt::AlignCenter);
    PHinweis2->setStyleSheet(QStringLiteral("background: rgb(255,255,225); color: black; padding: 12px;"));
    main->addWidget(PHinweis2);

    dxDBTreeView_Objekte = new QTreeWidget;
    dxDBTreeView_Objekte->setObjectName(QStringLiteral("dxDBTreeView_Objekte"));
    dxDBTreeView_Objekte->setHeaderHidden(true);
    dxDBTreeView_Objekte->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDBTreeView_Objekte->setUniformRowHeights(true);
    main->addWidget(dxDBTreeView_Objekte, 1);

    connect(wwDBNav1Close, &QPushButton::clicked, this, &QDialog::reject);
    connect(wwDBNav1BaumAuf, &QPushButton::clicked, dxDBTreeView_Objekte, &QTreeWidget::expandAll);
    connect(wwDBNav1BaumZu, &QPushButton::clicked, dxDBTreeView_Objekte, &QTreeWidget::collapseAll);
    connect(wwDBNav1Rot, &QPushButton::clicked, this, [this] { filter(true); });
    connect(wwDBNav1Alle, &QPushButton::clicked, this, [this] { filter(false); });
}

// The button on show is the one that leads to the other state. The swap also happens after an
// empty or failed read, so the user can still go back.
void TFrm_Objekt_Sitemap::filter(bool rot) {
    auswahl_.nurRot = rot;
    SQL_Sitemap();
    wwDBNav1Rot->setVisible(!rot);
    wwDBNav1Alle->setVisible(rot);
}

int TFrm_Objekt_Sitemap::SQL_Sitemap() {
    PHinweis2->setText(kSitemapLaeuft);
    PHinweis2->show();
    PHinweis2->raise();
    dxDBTreeView_Objekte->hide();
    // Lets the hint be painted before the blocking read. User input stays excluded, since a click
    // on a filter button would enter this method again.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    SitemapBaum baum;
    bool fehler = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The namespace is needed: inside the class the bare name finds the member function, which
        // takes no arguments.
        baum = playgrounds::SQL_Sitemap(dm_, auswahl_);
    } catch (const db::DbError&) {
        fehler = true;
    }
    // Restored before the error box opens, so that the box does not appear under the wait cursor.
    // After a failure baum is still empty and takes the empty branch below.
    QApplication::restoreOverrideCursor();
    if (fehler) platform::MessageService::error(kSitemapLesefehler);

    dxDBTreeView_Objekte->clear();
    if (baum.anzahl() == 0) {
        PHinweis2->setText(kSitemapLeer);
        return 0;
    }
    QList<QTreeWidgetItem*> wurzeln;
    wurzeln.reserve(baum.wurzeln.size());
    for (int i : baum.wurzeln) {
        QTreeWidgetItem* item = knotenItem(baum.knoten.at(i));
        haengeAn(baum, baum.knoten.at(i), item);
        wurzeln.append(item);
    }
    dxDBTreeView_Objekte->addTopLevelItems(wurzeln);
    dxDBTreeView_Objekte->expandAll();
    // first() needs at least one root; a list with rows has one, because rows that merely name
    // each other become roots too.
    dxDBTreeView_Objekte->setCurrentItem(wurzeln.first());
    dxDBTreeView_Objekte->show();
    PHinweis2->hide();
    return baum.anzahl();
}

} // namespace playgrounds
