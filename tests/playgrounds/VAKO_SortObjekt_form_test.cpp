/*
 * Drives the window that puts the playgrounds of a customer into a new order, and calls pruefCheck
 * directly with different session settings. Rows move from the source list SGQuelle to the target
 * list SGSortiert by button or drag, and the set button writes the target positions to NSort;
 * until then the placing exists only in the window. ScriptedMessages supplies the answers to
 * questions and keeps the texts, so it is created before the window or pruefCheck can ask
 * something.
 */
#include "playgrounds/VAKO_SortObjekt_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_Objekte_2_Check_form.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDropEvent>
#include <QMimeData>
#include <memory>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using playgrounds::TFrm_VAKO_SortObjekt;
using testsupport::kind;

namespace {

// Customer 5: playgrounds 1 to 5, with an HU interval on 2 and an RK interval on 4.
class SortFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlMandSys = 1;
        testsupport::kundeWaehlen(dm(), 5);
        // NSort starts at 11 to 15, well apart from the positions 1 to 5 that placing can give, so
        // a test can tell a written value from an untouched one.
        for (int p = 1; p <= 5; ++p)
            core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", p}, {"Gruppe", p}, {"LfdNr_VAKO001", 5},
                                                               {"ObjektArt", 1}, {"NSort", 10 + p}, {"ObjektBezeichnung", QString("Platz %1").arg(p)}});
        core::insertRecord(conn(), "VAKO017", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"PruefArtKZ", "HU"}});
        core::insertRecord(conn(), "VAKO017", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO010", 4}, {"PruefArtKZ", "RK"}});
    }
    int nsort(int lfdNr) { return conn().scalar("SELECT NSort FROM VAKO010 WHERE LfdNr=?", {lfdNr}).toInt(); }
    // Selects the first row of the source list and moves it over.
    static void uebernehmen(TFrm_VAKO_SortObjekt& f) {
        auto* v = kind<QTableView>(f, "SGQuelle");
        // A moved row leaves the source list, so row 0 is the next playground each time: three
        // calls place 1, 2 and 3.
        v->setCurrentIndex(v->model()->index(0, 0));
        kind<QToolButton>(f, "ImgMove")->click();
    }
};

} // namespace

TEST_F(SortFenster, PlacingThreeOfFiveAsksAndWritesPositions) {
    platform::ScriptedMessages msgs;
    TFrm_VAKO_SortObjekt f(dm(), {}, 0, 0, 0, true);
    auto* setzen = kind<QPushButton>(f, "BtnSetzen");
    EXPECT_FALSE(setzen->isEnabled());
    EXPECT_EQ(kind<QTableView>(f, "SGQuelle")->model()->rowCount(), 5);
    for (int i = 0; i < 3; ++i) uebernehmen(f);
    EXPECT_EQ(kind<QTableView>(f, "SGQuelle")->model()->rowCount(), 2);
    EXPECT_EQ(kind<QTableWidget>(f, "SGSortiert")->item(2, 1)->text(), "3");
    ASSERT_TRUE(setzen->isEnabled());
    // No answer is queued here and the order is still written: a question without a queued answer
    // counts as confirmed.
    setzen->click();
    EXPECT_TRUE(msgs.contains("Es sind erst 3 von 2 Objekte eingereiht!"));
    EXPECT_TRUE(msgs.contains("Es wurde bei 3 Plätzen"));
    EXPECT_EQ(nsort(1), 1);
    EXPECT_EQ(nsort(2), 2);
    EXPECT_EQ(nsort(3), 3);
    // Playground 4 was left in the source list and keeps its 10 + 4.
    EXPECT_EQ(nsort(4), 14);
}

TEST_F(SortFenster, RemovingWithoutSelectionWarns) {
    platform::ScriptedMessages msgs;
    TFrm_VAKO_SortObjekt f(dm(), {}, 0, 0, 0, true);
    kind<QToolButton>(f, "ImgEntfernen")->click();
    EXPECT_TRUE(msgs.contains("Es wurde kein Objekt markiert"));
}

TEST_F(SortFenster, RunPanelUsesTheKindItShows) {
    platform::ScriptedMessages msgs;
    TFrm_VAKO_SortObjekt f(dm(), {}, 0, 0, 0, true);
    kind<QPushButton>(f, "BtnSortPrf")->click();
    // The window is not shown in this test, so isVisible would be false for its children; isHidden
    // tells whether the panel itself was switched off.
    EXPECT_FALSE(kind<QGroupBox>(f, "PSelekt")->isHidden());
    EXPECT_FALSE(kind<QPushButton>(f, "BtnRueck")->isEnabled());
    EXPECT_TRUE(kind<QAbstractButton>(f, "RGArt2")->isChecked()) << "HU is shown";
    // The run goes by the preselected kind without a click on it, and only playground 2 has an HU
    // interval.
    kind<QPushButton>(f, "BtnLaufStart")->click();
    EXPECT_EQ(nsort(2), 1) << "the HU playground";
    EXPECT_EQ(nsort(4), 14) << "the RK playground is not numbered";
    EXPECT_TRUE(msgs.contains("1 Plätze und 0 Objekte"));
    kind<QPushButton>(f, "BtnLaufAbbruch")->click();
    EXPECT_TRUE(kind<QGroupBox>(f, "PSelekt")->isHidden());
    EXPECT_TRUE(kind<QPushButton>(f, "BtnRueck")->isEnabled());
}

TEST_F(SortFenster, CheckOpensTheStatusCheckWithTheListedPlaygroundsForItsTenants) {
    platform::ScriptedMessages msgs;
    QList<core::WindowCall> aufrufe;
    // The recorder notes the call and answers with an empty result. It refers to a local list and
    // is taken out before the first ASSERT, which could leave the function early.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        aufrufe << c;
        return core::WindowResult{};
    });
    dm().GlZugriff = 8;
    dm().GlMandant = "1";
    playgrounds::pruefCheck(nullptr, dm(), true, 2, {1, 2, 3});
    EXPECT_TRUE(msgs.shown().empty()) << "other tenants get no question";
    dm().GlMandant = "386";
    playgrounds::pruefCheck(nullptr, dm(), true, 2, {1, 2, 3});
    core::WindowRegistry::setRecorder({});
    // Two calls but one entry: tenant 1 opened nothing, tenant 386 did.
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe.first().className, "TFrm_Check_Status");
    EXPECT_EQ(aufrufe.first().args.value(0).toInt(), 2);
    EXPECT_TRUE(aufrufe.first().args.value(3).toBool());
    EXPECT_EQ(aufrufe.first().args.value(4).toList(), (QVariantList{1, 2, 3}));
}

TEST_F(SortFenster, ClassRepairOfTheServiceLogInAsksForTheCustomerThenForAll) {
    platform::ScriptedMessages msgs;
    dm().GlZugriff = 99;
    dm().GlMandant = "1";
    // The answers are taken in the order they are queued, so a new question ahead of these would
    // shift all that follow.
    msgs.answerNext(platform::MsgAnswer::Yes);   // start the repair
    msgs.answerNext(platform::MsgAnswer::No);    // not only the customer
    msgs.answerNext(platform::MsgAnswer::No);    // not all either
    playgrounds::pruefCheck(nullptr, dm(), true, 1, {1});
    EXPECT_TRUE(msgs.contains("Überprüfung NUR für aktuellen Kunden 5 starten?"));
    EXPECT_TRUE(msgs.contains("Die Überprüfung wird abgebrochen!"));
    msgs.clear();
    playgrounds::pruefCheck(nullptr, dm(), true, 1, {1});   // Yes, Yes: the playgrounds are no objects
    EXPECT_TRUE(msgs.contains("Keine Objekte mit ObjektklassenId=0"));
}

TEST_F(SortFenster, ASourceRowDraggedOntoTheTargetListIsPlacedAtItsEnd) {
    platform::ScriptedMessages msgs;
    TFrm_VAKO_SortObjekt f(dm(), {}, 0, 0, 0, true);
    auto* quelle = kind<QTableView>(f, "SGQuelle");
    auto* ziel = kind<QTableWidget>(f, "SGSortiert");
    EXPECT_TRUE(quelle->dragEnabled());
    // Sends the events of a drag without a mouse: the model builds the data, the enter event must
    // be accepted, then the drop follows. An ASSERT in the lambda leaves just the lambda, so the
    // row count is asserted again afterwards.
    const auto ziehe = [&](int zeile) {
        // what the source list puts on the drag, dropped on the target list
        const QModelIndex i = quelle->model()->index(zeile, 0);
        ASSERT_TRUE(quelle->model()->flags(i) & Qt::ItemIsDragEnabled);
        // mimeData returns a new object that the caller owns; with no QDrag to take it over, the
        // smart pointer has to free it.
        std::unique_ptr<QMimeData> daten(quelle->model()->mimeData({i}));
        // Drag events of an item view arrive at its viewport, so both events are sent there.
        const QPoint wo = ziel->viewport()->rect().center();
        QDragEnterEvent rein(wo, Qt::CopyAction | Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ziel->viewport(), &rein);
        ASSERT_TRUE(rein.isAccepted());
        QDropEvent ab(QPointF(wo), Qt::CopyAction | Qt::MoveAction, daten.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(ziel->viewport(), &ab);
    };
    ziehe(2);   // "Platz 3"
    // Taking row 2 away does not move row 0, so this is still playground 1.
    ziehe(0);   // "Platz 1"
    ASSERT_EQ(ziel->rowCount(), 2);
    EXPECT_EQ(ziel->item(0, 2)->text(), "Platz 3");
    EXPECT_EQ(ziel->item(1, 2)->text(), "Platz 1");
    EXPECT_EQ(ziel->item(1, 1)->text(), "2");
    EXPECT_EQ(quelle->model()->rowCount(), 3);
    EXPECT_TRUE(kind<QPushButton>(f, "BtnSetzen")->isEnabled());

    msgs.answerNext(platform::MsgAnswer::Yes);   // the three left out stay where they are
    kind<QPushButton>(f, "BtnSetzen")->click();
    EXPECT_EQ(nsort(3), 1);
    EXPECT_EQ(nsort(1), 2);
    EXPECT_EQ(nsort(2), 12);
}

// Playgrounds placed but not yet written, then Escape: the window asks first and only "Ja" gives the
// placing up; nothing is written either way.
TEST_F(SortFenster, EscapeAsksBeforeThePlacingIsLost) {
    // Nothing is written in any pass, so the next one can start from the same rows with a new
    // window.
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        platform::ScriptedMessages msgs;
        TFrm_VAKO_SortObjekt f(dm(), {}, 0, 0, 0, true);
        f.show();
        for (int i = 0; i < 2; ++i) uebernehmen(f);
        antwort.naechste(msgs);
        testsupport::taste(kind<QTableView>(f, "SGQuelle"), Qt::Key_Escape);
        ASSERT_EQ(msgs.shown().size(), 1u);
        // No is the default, so a quick Enter keeps the placing.
        EXPECT_EQ(msgs.shown()[0].defaultButton, platform::MsgAnswer::No);
        EXPECT_EQ(f.isVisible(), !antwort.ja());
        if (!antwort.ja()) { EXPECT_EQ(kind<QTableWidget>(f, "SGSortiert")->rowCount(), 2); }
    }
    EXPECT_EQ(nsort(1), 11);
}

// Once the placing is written, closing asks nothing: there is no order left to throw away.
TEST_F(SortFenster, AfterTheOrderIsSetClosingAsksNothing) {
    platform::ScriptedMessages msgs;
    TFrm_VAKO_SortObjekt f(dm(), {}, 0, 0, 0, true);
    f.show();
    for (int i = 0; i < 3; ++i) uebernehmen(f);
    msgs.answerNext(platform::MsgAnswer::Yes);   // the two left out stay as they are
    kind<QPushButton>(f, "BtnSetzen")->click();
    // The rest depends on this: an order not yet written would rightly bring up the question on
    // closing.
    ASSERT_EQ(nsort(3), 3);
    msgs.clear();
    testsupport::taste(kind<QTableView>(f, "SGQuelle"), Qt::Key_Escape);
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join("|").toStdString();
    EXPECT_FALSE(f.isVisible());
}
