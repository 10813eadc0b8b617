/*
 * Drives the sitemap window over a few stored rows, once built directly and once through the
 * window registry. The first test switches the tree between the red rows and the whole list and
 * watches nodes and buttons; the second shows that the window refuses to open when nothing is red.
 */
#include "playgrounds/Objekt_Sitemap_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using playgrounds::TFrm_Objekt_Sitemap;
using testsupport::kind;

namespace {

class SitemapFenster : public testsupport::VakoDbTest {
protected:
    // A row whose number equals its gruppe becomes a playground (ObjektArt 1), any other an
    // object: zeile(10, 1, 5) is object 10 on playground 1.
    void zeile(int lfdNr, int gruppe, int fk) {
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", lfdNr == gruppe ? 1 : 2},
                                                           {"Gruppe", gruppe}, {"Fehlerklasse", fk},
                                                           {"TreeTitle", QString("Titel %1").arg(lfdNr)},
                                                           {"ObjektIdNr", QString("SP-%1").arg(lfdNr)}});
    }
    // Counts items at every depth, folded or not. The cast is needed because the iterator takes a
    // non-const tree.
    static int knoten(const QTreeWidget& t) {
        int n = 0;
        for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&t)); *it; ++it) ++n;
        return n;
    }
    core::WindowResult oeffne() {
        return core::WindowRegistry::open(nullptr, dm(),
                                          {playgrounds::kObjektSitemapWindow, {}, {"u_parent", "u_fk", "u_lfdnr001", "u_OTeil"}, {0, 9, 0, ""}});
    }
    platform::ScriptedMessages msgs_;
};

TEST_F(SitemapFenster, OpensOnRedAndSwitchesToAllAndBack) {
    zeile(1, 1, 5);
    zeile(10, 1, 5);
    zeile(11, 1, 1);
    zeile(2, 2, 2);
    TFrm_Objekt_Sitemap f(dm(), 0, 9, 0, "");
    f.show();
    EXPECT_EQ(f.windowTitle(), "Objekt-Sitemap");
    ASSERT_FALSE(f.keinObjekt());
    const QTreeWidget& baum = *kind<QTreeWidget>(f, "dxDBTreeView_Objekte");
    auto* rot = kind<QPushButton>(f, "wwDBNav1Rot");
    auto* alle = kind<QPushButton>(f, "wwDBNav1Alle");
    // Red are 1 and 10; object 11 with class 1 and playground 2 with class 2 come in with the full
    // list, which makes 4 nodes and a second root.
    EXPECT_EQ(knoten(baum), 2);
    EXPECT_EQ(baum.topLevelItemCount(), 1);
    EXPECT_EQ(baum.topLevelItem(0)->text(0), "SP-1 -  Titel 1");
    EXPECT_EQ(baum.topLevelItem(0)->child(0)->text(0), "SP-10 -  Titel 10");
    EXPECT_TRUE(baum.topLevelItem(0)->isExpanded());
    EXPECT_FALSE(rot->isVisible());
    EXPECT_TRUE(alle->isVisible());

    alle->click();
    EXPECT_EQ(knoten(baum), 4);
    EXPECT_EQ(baum.topLevelItemCount(), 2);
    EXPECT_TRUE(rot->isVisible());
    EXPECT_FALSE(alle->isVisible());

    kind<QPushButton>(f, "wwDBNav1BaumZu")->click();
    EXPECT_FALSE(baum.topLevelItem(0)->isExpanded());
    kind<QPushButton>(f, "wwDBNav1BaumAuf")->click();
    EXPECT_TRUE(baum.topLevelItem(0)->isExpanded());

    rot->click();
    EXPECT_EQ(knoten(baum), 2);
    EXPECT_FALSE(rot->isVisible());
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

TEST_F(SitemapFenster, NothingRedClosesAtOnceAndARegisteredWindowOpens) {
    TFrm_Objekt_Sitemap::registerWindow();
    zeile(1, 1, 2);
    EXPECT_EQ(oeffne().code, core::WindowResult::Rejected) << "no red row: the window does not stay open";

    // One red object is enough, although its playground keeps class 2.
    zeile(10, 1, 6);
    bool offen = false;
    // The handler has to be in place before oeffne, which comes back only once the dialog is
    // closed.
    testsupport::wennModal("TFrm_Objekt_Sitemap", [&](QWidget& w) {
        offen = true;
        kind<QPushButton>(w, "wwDBNav1Close")->click();
    });
    oeffne();
    EXPECT_TRUE(offen);
    // The registration outlives the test, so it is taken back. The checks above are non-fatal, so
    // this line is reached even when one of them fails.
    core::WindowRegistry::remove(playgrounds::kObjektSitemapWindow);
}

} // namespace
