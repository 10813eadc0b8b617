/*
 * Tests the inspection page with its order and content trees, the orders page beside it, and what
 * both hand to other windows. The usual path has three steps: auftragsKnoten on an order loads its
 * playgrounds, auftragsKnoten on a playground fills the content tree, and inhaltsKnoten on an
 * object fills pruefBefunde. Each step works on rows the one before has loaded, so their order is
 * fixed. Window calls end in aufrufe_; some tests install a recorder that also changes the
 * database, as an editor would, to see whether the form reads the rows again and keeps the current
 * one.
 */
#include "tasks/SPP_Monitoring_TMS_form.h"

#include "core/DataModule.h"
#include "findings/SPP_Befunde.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QTableView>
#include <gtest/gtest.h>

using tasks::TFrm_SPP_Monitoring_TMS;
using core::Record;

namespace {

// Playgrounds 1 (objects 2, 3) and 10, an order of this year over playground 1 and its objects, and a
// finding of object 2 under that order.
class PruefungFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlMenu = "00";
        const QDate heute = QDate::currentDate();
        // A playground's Gruppe is its own number; the objects after it carry Gruppe 1 and so hang
        // under playground 1. Playground 10 gets no objects and stays outside the order.
        for (int nr : {1, 10})
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", nr}, {"ObjektArt", 1},
                                                         {"TreeTitle", QString("Platz %1").arg(nr)},
                                                         {"ObjektBezeichnung", QString("Platz %1").arg(nr)}});
        for (int nr : {2, 3})
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", 1}, {"ObjektArt", 2},
                                                         {"ObjektBezeichnung", QString("Wippe %1").arg(nr)}});
        // Status 1 is the active state here: the order shows in blue and opens without the
        // not-yet-active notice.
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 5}, {"AtrNrS", "A-5"}, {"Status", "1"},
                                                     {"StartDatum", heute}, {"EndDatumPlan", heute.addDays(10)}, {"AtrArt", "Hauptuntersuchung"}});
        int k = 1;
        // Three content rows, one for the playground itself and two for its objects, all of class
        // 3 in OrdnungsNr, the value the class group test filters by.
        for (int obj : {1, 2, 3})
            testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", k++}, {"AtrNrS", "A-5"}, {"LfdNr_VAKO010", obj},
                                                         {"Gruppe_VAKO010", 1}, {"ObjektArt", obj == 1 ? 1 : 2}, {"OrdnungsNr", 3}});
        // findings recorded on an earlier day (every insert stamps its creation): today's defects are the test's own
        const QDateTime frueher(QDate(2020, 1, 2), QTime(8, 0));
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2}, {"Letzt_FK", 3},
                                                     {"Fehlerklasse", 3}, {"AtrNrS", "A-5"}, {"Prf_Datum", QDateTime::currentDateTime()}, {"ErstDat", frueher}});
        // playground 1 was inspected this year, playground 10 not
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 8}, {"LfdNr_VAKO010", 1}, {"ObjektArt", 1},
                                                     {"AtrNrS", "A-5"}, {"Prf_Datum", QDateTime::currentDateTime()}, {"ErstDat", frueher}});
        // The empty second member stands for a window that returns no values.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
    }
    void TearDown() override {
        // Removed before the base teardown and before this fixture dies, since the lambda writes
        // to aufrufe_ through this.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    QList<core::WindowCall> aufrufe_;
    platform::ScriptedMessages msgs_;
};

TEST_F(PruefungFenster, OverdueLabelOpensThePlaygroundsNotYetInspected) {
    // The last two arguments choose the start: 3 comes back as prfErg, and the page opens on
    // playgrounds instead of orders.
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 3, 2);
    f.show();
    EXPECT_EQ(f.aktiveSeite(), tasks::SeitePruefung);
    EXPECT_EQ(f.prfErg(), 3);
    tasks::BaumModell* m = f.auftragsBaum();
    ASSERT_EQ(m->rowCount(), 1);
    // Finding 8 counts as this year's inspection of playground 1, so only playground 10 is left
    // open.
    EXPECT_EQ(m->row(m->index(0, 0)).toInt("LfdNr_VAKO010"), 10);
    EXPECT_EQ(m->data(m->index(0, 2)).toString(), " (offen) ");
}

TEST_F(PruefungFenster, AnOrderOpensToItsPlaygroundsObjectsAndFindings) {
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    tasks::BaumModell* m = f.auftragsBaum();
    ASSERT_EQ(m->rowCount(), 1);
    const QModelIndex auftrag = m->index(0, 0);
    EXPECT_EQ(m->data(m->index(0, 1), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    f.auftragsKnoten(auftrag);
    ASSERT_EQ(m->rowCount(auftrag), 1);   // the playground of the order, read on expanding
    f.auftragsKnoten(auftrag);            // a second click adds nothing
    ASSERT_EQ(m->rowCount(auftrag), 1);
    // The same handler takes a playground node too and then fills the second tree.
    f.auftragsKnoten(m->index(0, 0, auftrag));
    tasks::BaumModell* inhalt = f.inhaltsBaum();
    ASSERT_EQ(inhalt->rowCount(), 1);
    const QModelIndex platz = inhalt->index(0, 0);
    // The playground's own content row becomes the parent node, leaving objects 2 and 3 below it.
    ASSERT_EQ(inhalt->rowCount(platz), 2);
    // Row 0 is object 2, the one with finding 7.
    f.inhaltsKnoten(inhalt->index(0, 0, platz));
    ASSERT_EQ(f.pruefBefunde()->total(), 1);
    EXPECT_EQ(f.pruefBefunde()->row(0).toInt("LfdNr"), 7);
    EXPECT_EQ(f.findChild<QLabel*>("lblerg_3")->text(), "1");
    f.Start_Suche();   // a new search forgets the object's count
    EXPECT_TRUE(f.findChild<QLabel*>("lblerg_3")->text().isEmpty());
}

TEST_F(PruefungFenster, OrdersPageCountsPlaygroundsAndComesBackToTheOrder) {
    // With 3, 1, 4 the form starts on the orders page and lists orders of every status, which the
    // status test further down relies on.
    TFrm_SPP_Monitoring_TMS f(dm(), 3, 1, 4, 0, 0);
    f.show();
    EXPECT_EQ(f.aktiveSeite(), tasks::SeiteAuftrag);
    ASSERT_EQ(f.auftragsModell()->total(), 1);
    EXPECT_EQ(f.auftragsModell()->data(f.auftragsModell()->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));
    f.auftragGewaehlt(0);
    EXPECT_EQ(dm().GlAtrNrS, "A-5");
    // Counts playgrounds, not content rows: the order has three rows but one playground.
    EXPECT_EQ(f.findChild<QLabel*>("lblerg_2")->text(), "1");
    f.auftragOeffnen(0);
    EXPECT_TRUE(msgs_.texts().isEmpty());   // an active order is not called inactive
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_AtrVw");
    EXPECT_EQ(aufrufe_[0].args.value(0).toInt(), 5);
    // The shared data module holds both keys of the order by now: the text number A-5 since it was
    // chosen, and LfdNr 5.
    EXPECT_EQ(dm().GlAtrNrI, 5);
}

// An office user below the highest access level prints the inspection report of an order from page 0:
// "Bericht drucken" opens the report request with the kind "Prüf-Bericht" and the order or playground in hand.
TEST_F(PruefungFenster, BerichtDruckenOpensTheReportRequestForTheOrderInHand) {
    // Signs in user 4 at level 8, and the VAKO028 row below gives that user the rights for the
    // report function. Both must be in place before the form shows its buttons.
    anmelden(4, 8);
    testsupport::mitGenannten(conn(), "VAKO028", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO005", 4}, {"Funktion", "Spielplatz-Bericht"},
                                                 {"Vollzugriff", 1}, {"Lesen", 1}, {"Aendern", 1}, {"Schreiben", 1}});
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    auto* knopf = testsupport::kind<QPushButton>(f, "wwDBNavigator1Druck");
    // isHidden asks about the button itself, whatever its parents show, so it suits a control
    // switched per page.
    EXPECT_FALSE(knopf->isHidden());
    auto* baum = testsupport::kind<QTreeView>(f, "ATV_PrfAtr");
    tasks::BaumModell* m = f.auftragsBaum();
    const QModelIndex auftrag = m->index(0, 0);
    // Setting the current index sends no click, so the handler is called by hand after it.
    baum->setCurrentIndex(auftrag);
    f.auftragsKnoten(auftrag);
    // Forgets calls made so far, so index 0 is the first press.
    aufrufe_.clear();
    knopf->click();
    const QModelIndex platz = m->index(0, 0, auftrag);
    baum->setCurrentIndex(platz);
    f.auftragsKnoten(platz);
    knopf->click();
    ASSERT_EQ(aufrufe_.size(), 2) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_BerichtAnford");
    EXPECT_EQ(aufrufe_[0].args, (QVariantList{"E", 0, "A-5", "", "", 0}));
    // Only the second value differs: 0 with the order in hand, 1 with its playground.
    EXPECT_EQ(aufrufe_[1].args, (QVariantList{"E", 1, "A-5", "", "", 0}));
    f.setSeite(tasks::SeiteMaengel);
    EXPECT_TRUE(knopf->isHidden());
}

// Only an order not yet active is called so; an ended or cancelled one opens without that notice.
TEST_F(PruefungFenster, OnlyAnOrderNotYetActiveIsCalledInactive) {
    struct Fall {
        const char* status;
        bool hinweis;
    };
    for (const Fall& c : {Fall{"0", true}, Fall{"2", false}, Fall{"7", false}}) {
        // Names the status in a failure message, since all three cases share the same lines.
        SCOPED_TRACE(c.status);
        // Written before the form is built, as the form reads the order when it is shown.
        conn().execute("UPDATE VAKO061 SET Status=? WHERE LfdNr=?", {QString::fromLatin1(c.status), 5});
        TFrm_SPP_Monitoring_TMS f(dm(), 3, 1, 4, 0, 0);   // all orders
        f.show();
        ASSERT_EQ(f.auftragsModell()->total(), 1);
        msgs_.clear();
        f.auftragOeffnen(0);
        EXPECT_EQ(msgs_.contains("ist noch nicht aktiv!"), c.hinweis);
        // aufrufe_ grows over the three rounds, so the newest call is the one to look at.
        EXPECT_EQ(aufrufe_.last().className, "TFrm_AtrVw");
    }
}

// From an object's findings on page 0: the finding becomes current with the playground found by climbing
// the object's chain (the finding carries none), the editor opens for it, the questionable action opens
// the completion form with the object's playground name and ident.
TEST_F(PruefungFenster, FindingsOfPageZeroOpenTheEditorAndTheCompletionForm) {
    // Gives object 2 an ident, which a later check expects in the completion form's arguments.
    conn().execute("UPDATE VAKO010 SET ObjektIdNr=? WHERE LfdNr=?", {QStringLiteral("W-2"), 2});
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    tasks::BaumModell* m = f.auftragsBaum();
    f.auftragsKnoten(m->index(0, 0));
    f.auftragsKnoten(m->index(0, 0, m->index(0, 0)));
    tasks::BaumModell* inhalt = f.inhaltsBaum();
    f.inhaltsKnoten(inhalt->index(0, 0, inhalt->index(0, 0)));
    ASSERT_EQ(f.pruefBefunde()->total(), 1);
    EXPECT_EQ(f.pruefBefunde()->data(f.pruefBefunde()->index(0, 8), Qt::ForegroundRole).value<QColor>(), QColor(Qt::blue));

    f.pruefBefundGewaehlt(0);
    EXPECT_EQ(f.aktBefund(), 7);
    EXPECT_EQ(f.aktObjekt(), 2);
    EXPECT_EQ(f.aktSpp(), 1);

    f.pruefBefundBearbeiten(0);
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_Befunde");
    EXPECT_EQ(aufrufe_[0].args.value(2).toString(), "1");   // the playground
    EXPECT_EQ(aufrufe_[0].args.value(3).toString(), "2");
    EXPECT_EQ(aufrufe_[0].args.value(4).toString(), "7");
    // the editor checks the level a change of a stored finding takes at its save, as stored then
    EXPECT_EQ(findings::befundKontext(aufrufe_[0].args).stufe, 8);

    f.pruefBefundFraglich(0);
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(aufrufe_[1].className, "TFrm_SPP_Befund_Erl");
    EXPECT_EQ(aufrufe_[1].args.value(2).toInt(), 2);
    EXPECT_EQ(aufrufe_[1].args.value(4).toInt(), 7);
    EXPECT_EQ(aufrufe_[1].args.value(6).toString(), "Platz 1");
    EXPECT_EQ(aufrufe_[1].args.value(10).toString(), "W-2");
    EXPECT_EQ(f.pruefBefunde()->total(), 1);   // read again afterwards
}

// "Befund/Mangel an Aufgabe binden " on page 0 binds the finding chosen there, not a row of the defects page.
TEST_F(PruefungFenster, BindingOnPageZeroTakesThePagesFinding) {
    // Task 30 belongs to object 2 as well, so the task list asked for object 2 below holds exactly
    // one row.
    testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", 30}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1},
                                                 {"Kurztext", "Kette tauschen"}, {"Datum", QDate::currentDate()}});
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    tasks::BaumModell* m = f.auftragsBaum();
    f.auftragsKnoten(m->index(0, 0));
    f.auftragsKnoten(m->index(0, 0, m->index(0, 0)));
    f.inhaltsKnoten(f.inhaltsBaum()->index(0, 0, f.inhaltsBaum()->index(0, 0)));
    ASSERT_EQ(f.pruefBefunde()->total(), 1);
    auto* befunde = testsupport::kind<QTableView>(f, "ATV_Befunde_P");
    // Two states are set: the index makes the row current in the table, the handler makes finding
    // 7 the form's current one.
    befunde->setCurrentIndex(f.pruefBefunde()->index(0, 0));
    f.pruefBefundGewaehlt(0);
    // The second argument is the object whose tasks fill wwDBGAusgabe, here in every state.
    f.aufgabenListe(0, 2, tasks::StatusAlle);
    auto* aufgaben = testsupport::kind<QTableView>(f, "wwDBGAusgabe");
    ASSERT_EQ(aufgaben->model()->rowCount(), 1);
    aufgaben->setCurrentIndex(aufgaben->model()->index(0, 0));
    // binden asks before it links, so the Yes has to be waiting.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    f.binden();
    const auto link = conn().first("SELECT LfdNr_VAKO020, LfdNr_VAKO010 FROM VAKO042 WHERE LfdNr_VAKO040=?", {30});
    // The row is optional; stopping here keeps the checks below from reading an empty one, and
    // prints the messages shown.
    ASSERT_TRUE(link.has_value()) << msgs_.texts().join(" | ").toStdString();
    EXPECT_EQ(link->toInt("LfdNr_VAKO020"), 7);
    EXPECT_EQ(link->toInt("LfdNr_VAKO010"), 2);
    // the page stays on the object's findings with the finding bound current
    ASSERT_EQ(f.pruefBefunde()->rowCount(), 1);
    EXPECT_EQ(befunde->currentIndex().row(), 0);
    EXPECT_EQ(f.aktBefund(), 7);
}

// A finding linked to a task is not questionable: the warning, no completion form.
TEST_F(PruefungFenster, AFindingWithATaskIsNotMadeQuestionable) {
    // Links finding 7 to a task through VAKO042, the same table binden writes to.
    testsupport::mitGenannten(conn(), "VAKO042", Record{{"Mandant", 1}, {"LfdNr_VAKO020", 7}, {"LfdNr_VAKO040", 1}, {"LfdNr_VAKO010", 2}});
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    tasks::BaumModell* m = f.auftragsBaum();
    f.auftragsKnoten(m->index(0, 0));
    f.auftragsKnoten(m->index(0, 0, m->index(0, 0)));
    f.inhaltsKnoten(f.inhaltsBaum()->index(0, 0, f.inhaltsBaum()->index(0, 0)));
    f.pruefBefundFraglich(0);
    EXPECT_TRUE(aufrufe_.isEmpty());
    EXPECT_EQ(msgs_.texts().size(), 1);
}

// Tenant mode with all customers: the orders under their customer's header, the kind column titled "AG"
// showing the customer's name.
TEST_F(PruefungFenster, AllCustomersShowTheCustomerInPlaceOfTheKind) {
    // Customer mode switched on with no customer picked, number 0, is what groups the tree by
    // customer.
    dm().GlMandSys = 1;
    dm().GlLfdNr001 = 0;
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 12}, {"KdNr", "K12"}, {"Name1", "Stadt A"}});
    // No WHERE is needed, the fixture has a single order.
    conn().execute("UPDATE VAKO061 SET LfdNr_VAKO001=?", {12});
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    tasks::BaumModell* m = f.auftragsBaum();
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->data(m->index(0, 0)).toString(), "KdNr: K12      Stadt A");
    EXPECT_EQ(m->headerData(4, Qt::Horizontal).toString(), "AG");
    f.auftragsKnoten(m->index(0, 0));
    // The customer header takes the top level, so the order sits one level deeper than in the
    // other tests.
    ASSERT_EQ(m->rowCount(m->index(0, 0)), 1);
    EXPECT_EQ(m->data(m->index(0, 4, m->index(0, 0))).toString(), "Stadt A");
}

// The class group picks the playgrounds of an order by the class of their content row (3 here).
TEST_F(PruefungFenster, ClassGroupFiltersTheOrdersPlaygrounds) {
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    auto* klassen = f.findChild<QButtonGroup*>("RG_FehlerKlasse_Prf");
    ASSERT_TRUE(klassen);
    // The content rows have class 3. Button 3 matches it, buttons 0 and 6 let it through as well,
    // and 1 and 4 leave the order without playgrounds.
    const struct {
        int index;
        int plaetze;
    } faelle[] = {{4, 0}, {3, 1}, {6, 1}, {1, 0}, {0, 1}};
    for (const auto& c : faelle) {
        klassen->button(c.index)->click();
        // Each click searches again, so the order node is fetched and opened anew; the order
        // itself stays listed even when no playground fits.
        tasks::BaumModell* m = f.auftragsBaum();
        ASSERT_EQ(m->rowCount(), 1) << c.index;
        f.auftragsKnoten(m->index(0, 0));
        EXPECT_EQ(m->rowCount(m->index(0, 0)), c.plaetze) << c.index;
    }
}

// Pages 0 and 3 share the order status, the order strip and the kind grid: the page shown holds them,
// and page 0's tree follows them.
TEST_F(PruefungFenster, PagesZeroAndThreeShareTheOrderSelection) {
    const int jahr = QDate::currentDate().year();
    // The two orders get neighbouring days, 1 January for A-6 and 2 January for A-5, so the
    // sequence by start date is fixed and differs from the sequence of the numbers.
    conn().execute("UPDATE VAKO061 SET StartDatum=? WHERE LfdNr=?", {QDate(jahr, 1, 2), 5});
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 6}, {"AtrNrS", "A-6"}, {"Status", "2"},
                                                 {"StartDatum", QDate(jahr, 1, 1)}, {"EndDatumTats", QDate(jahr, 1, 1)}});
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    auto* seiten = f.findChild<QTabWidget*>("PageControl1");
    auto* status = f.findChild<QFrame*>("P_AtrNr_2");
    auto* arten = f.findChild<QFrame*>("PPrfArtAuswahl");
    ASSERT_TRUE(seiten && status && arten);
    // The shared controls move between the pages, so a page holds them only if it is their
    // ancestor and they are visible.
    const auto zeigt = [&](int seite) {
        return seiten->widget(seite)->isAncestorOf(status) && status->isVisible() && seiten->widget(seite)->isAncestorOf(arten) &&
               arten->isVisible();
    };
    EXPECT_TRUE(zeigt(tasks::SeitePruefung));
    tasks::BaumModell* m = f.auftragsBaum();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_EQ(m->row(m->index(0, 0)).str("AtrNrS"), "A-6");   // by start date
    f.findChild<QRadioButton*>("RGAtrStatus2")->click();      // ended orders only
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->row(m->index(0, 0)).str("AtrNrS"), "A-6");
    // Back to all states, so the orders page below lists both orders again.
    f.findChild<QRadioButton*>("RGAtrStatus4")->click();

    f.setSeite(tasks::SeiteAuftrag);
    EXPECT_TRUE(zeigt(tasks::SeiteAuftrag));
    EXPECT_TRUE(f.findChild<QPushButton*>("BitBtn2")->isVisible());
    ASSERT_EQ(f.auftragsModell()->total(), 2);
    f.setSeite(tasks::SeitePruefung);
    EXPECT_TRUE(zeigt(tasks::SeitePruefung));
    // The button that opens an order is shown on page 3 and goes away on page 0.
    EXPECT_FALSE(f.findChild<QPushButton*>("BitBtn2")->isVisible());
}

// Page 3 opens by planned start; a title click sorts by its column (red and bold), the same title again
// the other way, and the object sort gives up its choice. Another page does not inherit the field.
TEST_F(PruefungFenster, OrderTitlesSortTheListAndStayOnTheirPage) {
    const int jahr = QDate::currentDate().year();
    // By start date the orders run A-6, A-5, A-7; by the titles B, M, Z they run A-6, A-7, A-5.
    // The two sequences differ, so the list shows which sort was used.
    conn().execute("UPDATE VAKO061 SET StartDatum=?, TreeTitle='Z' WHERE LfdNr=?", {QDate(jahr, 1, 2), 5});
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 6}, {"AtrNrS", "A-6"}, {"Status", "1"}, {"TreeTitle", "B"},
                                                 {"StartDatum", QDate(jahr, 1, 1)}});
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 7}, {"AtrNrS", "A-7"}, {"Status", "1"}, {"TreeTitle", "M"},
                                                 {"StartDatum", QDate(jahr, 1, 3)}});
    TFrm_SPP_Monitoring_TMS f(dm(), 3, 1, 4, 0, 0);
    f.show();
    core::GridModel* m = f.auftragsModell();
    const auto nummern = [m] {
        QStringList n;
        for (int i = 0; i < m->rowCount(); ++i) n << m->row(i).str("AtrNrS");
        return n;
    };
    // Reads the mark from the header's own roles; both colour and weight must match.
    const auto markiert = [m](int spalte) {
        return m->headerData(spalte, Qt::Horizontal, Qt::ForegroundRole).value<QColor>() == QColor(Qt::red) &&
               m->headerData(spalte, Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
    };
    EXPECT_EQ(nummern(), (QStringList{"A-6", "A-5", "A-7"}));
    EXPECT_TRUE(markiert(1));   // "Start-Plan"
    // Chooses an object sort first, so that the -1 checked later means the title click took the
    // choice away.
    f.findChild<QRadioButton*>("RG_Sort1")->click();

    struct Klick {
        int spalte;
        QStringList folge;
    };
    // Column 0 twice gives B, M, Z and then Z, M, B. Column 1 starts upward again although column
    // 0 ended downward, and its second click turns it round.
    const Klick klicks[] = {{0, {"A-6", "A-7", "A-5"}}, {0, {"A-5", "A-7", "A-6"}}, {1, {"A-6", "A-5", "A-7"}}, {1, {"A-7", "A-5", "A-6"}}};
    for (const Klick& k : klicks) {
        f.auftragTitelKlick(k.spalte);
        EXPECT_EQ(nummern(), k.folge) << k.spalte;
        EXPECT_TRUE(markiert(k.spalte));
        EXPECT_FALSE(markiert(k.spalte == 0 ? 1 : 0));
    }
    // checkedId is -1 when no button of the group is checked.
    EXPECT_EQ(f.findChild<QButtonGroup*>("RG_Sort")->checkedId(), -1);

    // Leaves a sort field set on the orders page, which the tasks page must not find.
    f.auftragTitelKlick(0);
    f.setSeite(tasks::SeiteAufgaben);
    EXPECT_TRUE(f.sortierung().Sort_Feld.isEmpty());
    EXPECT_FALSE(f.sortierung().absteigend());
    f.setSeite(tasks::SeiteAuftrag);
    // Coming back begins with the planned start again, not with the title clicked before.
    EXPECT_EQ(nummern(), (QStringList{"A-6", "A-5", "A-7"}));
}

// "Atr" on the orders page opens the order pressed last, not one double-clicked before, and the page
// shows it as the order management stored it.
TEST_F(PruefungFenster, AtrButtonOpensThePressedOrderAndShowsItAsStored) {
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 6}, {"AtrNrS", "A-6"}, {"Status", "1"},
                                                 {"StartDatum", QDate::currentDate()}, {"AtrArt", "Sichtkontrolle"}});
    // Takes the place of the fixture's recorder and changes the order before returning, as the
    // order form would on saving.
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        aufrufe_ << c;
        conn().execute("UPDATE VAKO061 SET AtrBezeichnung='geändert' WHERE LfdNr=?", {c.args.value(0)});
        return core::WindowResult{core::WindowResult::Accepted, {}};
    });
    TFrm_SPP_Monitoring_TMS f(dm(), 3, 1, 4, 0, 0);
    f.show();
    auto* grid = testsupport::kind<QTableView>(f, "wwdbgridatr");
    ASSERT_EQ(f.auftragsModell()->total(), 2);
    testsupport::klickeZeile(grid, 0);
    // klickeZeile only presses the row; the double click is sent as the grid's signal.
    emit grid->doubleClicked(grid->currentIndex());
    ASSERT_EQ(aufrufe_.size(), 1);
    const int erster = aufrufe_[0].args.value(0).toInt();
    testsupport::klickeZeile(grid, 1);
    // Both orders start today, so their sequence is not assumed; the number is read from the row.
    const int zweiter = f.auftragsModell()->row(1).toInt("LfdNr");
    ASSERT_NE(erster, zweiter);
    testsupport::kind<QPushButton>(f, "BitBtn2")->click();
    ASSERT_EQ(aufrufe_.size(), 2);
    EXPECT_EQ(aufrufe_[1].className, "TFrm_AtrVw");
    EXPECT_EQ(aufrufe_[1].args.value(0).toInt(), zweiter);
    // The page has read the list again, as the changed name proves, and still keeps row 1 current.
    EXPECT_EQ(grid->currentIndex().row(), 1);
    EXPECT_EQ(f.auftragsModell()->row(1).str("AtrBezeichnung"), "geändert");
}

// A finding of page 0 edited to another place in the object's list stays its current row.
TEST_F(PruefungFenster, AFindingOfPageZeroEditedStaysTheCurrentRow) {
    const QDateTime jetzt = QDateTime::currentDateTime();
    // Finding 7 is set a minute back and 9 to now, so 9 comes first; the list runs from newest to
    // oldest.
    conn().execute("UPDATE VAKO020 SET Prf_Datum=? WHERE LfdNr=?", {jetzt.addSecs(-60), 7});
    testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 9}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2}, {"Letzt_FK", 4},
                                                 {"Fehlerklasse", 4}, {"AtrNrS", "A-5"}, {"Prf_Datum", jetzt}});
    core::WindowRegistry::setRecorder([this, jetzt](const core::WindowCall& c) {
        aufrufe_ << c;
        // Puts finding 9 two minutes back, behind 7 with its one minute, so it has to move from
        // row 0 to row 1.
        conn().execute("UPDATE VAKO020 SET Prf_Datum=? WHERE LfdNr=?", {jetzt.addSecs(-120), 9});
        return core::WindowResult{core::WindowResult::Accepted, {{"b_Befund", true}}};
    });
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    tasks::BaumModell* m = f.auftragsBaum();
    f.auftragsKnoten(m->index(0, 0));
    f.auftragsKnoten(m->index(0, 0, m->index(0, 0)));
    f.inhaltsKnoten(f.inhaltsBaum()->index(0, 0, f.inhaltsBaum()->index(0, 0)));
    ASSERT_EQ(f.pruefBefunde()->total(), 2);
    ASSERT_EQ(f.pruefBefunde()->row(0).toInt("LfdNr"), 9);
    auto* grid = testsupport::kind<QTableView>(f, "ATV_Befunde_P");
    testsupport::klickeZeile(grid, 0);
    emit grid->doubleClicked(grid->currentIndex());
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].args.value(4).toString(), "9");
    ASSERT_EQ(f.pruefBefunde()->row(1).toInt("LfdNr"), 9);
    EXPECT_EQ(grid->currentIndex().row(), 1) << "the finding edited, now after the other";
    EXPECT_EQ(f.aktBefund(), 9);
}

// "Bef" in the note panel of a page-0 finding's recommendation opens that finding, not the row the
// defects page had current.
TEST_F(PruefungFenster, BefButtonOfAPageZeroRecommendationOpensThatFinding) {
    // Finding 9 is the only one created today; 7 and 8 date from 2020, so the defects page lists
    // just this one.
    testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 9}, {"LfdNr_VAKO010", 3}, {"ObjektArt", 2}, {"Letzt_FK", 5},
                                                 {"Fehlerklasse", 5}, {"ErstDat", QDateTime::currentDateTime()}});
    // The recommendation hangs on finding 7, whose context menu entry opens it below.
    testsupport::mitGenannten(conn(), "VAKO021", Record{{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO020", 7},
                                                 {"Kurztext", "Kette prüfen"}});
    TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteMaengel);
    ASSERT_EQ(f.befundModell()->total(), 1);
    testsupport::klickeZeile(testsupport::kind<QTableView>(f, "ATV_Befunde"), 0);   // finding 9
    f.setSeite(tasks::SeitePruefung);
    tasks::BaumModell* m = f.auftragsBaum();
    f.auftragsKnoten(m->index(0, 0));
    f.auftragsKnoten(m->index(0, 0, m->index(0, 0)));
    f.inhaltsKnoten(f.inhaltsBaum()->index(0, 0, f.inhaltsBaum()->index(0, 0)));
    ASSERT_EQ(f.pruefBefunde()->total(), 1);
    auto* grid = testsupport::kind<QTableView>(f, "ATV_Befunde_P");
    testsupport::klickeZeile(grid, 0);
    // The menu is opened at the middle of the row's cell, so the entry works on finding 7.
    testsupport::waehleImKontextmenue(grid, "&Empfehlung zum Befund anzeigen", grid->visualRect(f.pruefBefunde()->index(0, 0)).center());
    auto* bef = testsupport::kind<QPushButton>(f, "BtnBefund");
    ASSERT_TRUE(bef->isVisible());
    bef->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_Befunde");
    // 7 is the finding of the recommendation; 9 would be the row left current on the defects page.
    EXPECT_EQ(aufrufe_[0].args.value(4).toString(), "7");
}

} // namespace
