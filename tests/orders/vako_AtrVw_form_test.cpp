/*
 * Drives the order window TFrm_AtrVw through its real widgets against a test database and checks
 * both what the window shows and what the tables hold afterwards. The fixture writes the kinds and
 * customers first, then each test adds its orders, constructs the window, clicks or types, and
 * reads VAKO061 and its neighbours back. Windows that the form opens do not appear: a recorder
 * notes the call and supplies the answer, while scripted messages collect the texts and answer the
 * questions. Global values in the data module, such as the active customer, tenant mode and access
 * level, carry state into the form, so tests set them before constructing the window they are
 * meant for. The modes checked throughout are 'B' for browsing, 'N' for a new order, 'A' for
 * editing and 'F' for a follow-up.
 */
#include "orders/vako_AtrVw_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/KundIdentErg.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "db/Schema.h"
#include "db/Resolver.h"
#include "core/Vako_Tables.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTimer>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using orders::TFrm_AtrVw;
using testsupport::kind;
using core::Record;

namespace {

// Shared ground for the window tests. The setup order matters: table rows first, then the window
// recorder, and only then may a test build a form, because the form can call other windows as soon
// as it is used.
class AtrFenster : public testsupport::VakoDbTest {
protected:
    // Fills the rows that the tests refer to by fixed numbers: customers 7 and 9, executor 3 and
    // three kind rows. Changing one of these numbers breaks expectations such as "K7/7" or the
    // kind number 3 for "Wartung".
    void SetUp() override {
        VakoDbTest::SetUp();
        // An ASSERT in the base class leaves just that function, not this one, so without this
        // check the setup would go on using a connection that may not exist.
        if (HasFatalFailure()) return;
        dm().GlZ1 = 1;
        jahr_ = QDate::currentDate().year();
        // ArtLfdNr runs along with LfdNr, which is why choosing "Wartung" has to store kind number
        // 3. The first row's name equals the group key, and it takes no place in front of the real
        // kinds: fuelle() chooses index 1 and the first test expects "Wartung" there, so index 0
        // is "Hauptuntersuchung".
        for (const auto& [nr, bez, art] : {std::tuple{1, "AUFTRAGSART", "S"}, {2, "Hauptuntersuchung", "SPP-HU"}, {3, "Wartung", "SWART"}})
            testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                         {"Bezeichnung", bez}, {"ArtNr", art}, {"ArtLfdNr", nr}});
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 7}, {"KdNr", "K7"}, {"Name1", "Stadt"}, {"Name2", "Bonn"},
                                                     {"SuchName", "BONN"}, {"Ort", "Bonn"}});
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 9}, {"KdNr", "K9"}, {"Name1", "Gemeinde"}, {"Name2", "Hürth"},
                                                     {"SuchName", "HUERTH"}, {"Ort", "Hürth"}});
        testsupport::zeilenDa(conn(), "VAKO005", {3});   // the executor the orders name
        // the contact search answers through the recorder
        core::WindowRegistry::add(core::kKundIdentWindow, core::WindowRegistry::ModalOpener([](QWidget*, core::TDataModule01&, const QVariantList&) { return 0; }));
        // Each call is noted before it is answered, so geoeffnet_ keeps the order in which windows
        // were opened. The lambda holds this fixture's pointer, hence TearDown has to take the
        // recorder out again.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            geoeffnet_ << c;
            if (c.className == core::kKundIdentWindow) {
                core::KundIdentErg e;
                // The number is what tells a choice from none. With 0 the result is still Accepted
                // and the texts are those of customer 9, so the form must look at Erg_LfdNr before
                // it uses the rest.
                e.Erg_LfdNr = gewaehlterKunde_;
                e.Erg_SName = gewaehlterKunde_ == 7 ? "BONN" : "HUERTH";
                e.erg_ort = gewaehlterKunde_ == 7 ? "Bonn" : "Hürth";
                return core::WindowResult{core::WindowResult::Accepted, core::kundIdentFields(e)};
            }
            // The calendar hands its choice back through the global order number and not through
            // the window result, so the value has to be set while the call is being answered,
            // before the form continues.
            if (c.className == "TFrm_PrfAtrKalender") dm().GlAtrNrS = imKalenderGewaehlt_;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
    }
    void TearDown() override {
        // The recorder goes first because it points into this fixture, and the search window's
        // registration goes with it so that the next test starts from an empty registry. The base
        // class comes last, as it does last in reverse of SetUp.
        core::WindowRegistry::setRecorder({});
        core::WindowRegistry::remove(core::kKundIdentWindow);
        VakoDbTest::TearDown();
    }
    // Writes one order directly into the table. The start is the lfdNr-th of January, so the
    // number must lie between 1 and 31 to give a valid date. The planned end and the client are
    // left unset: a test that saves an edited order fills EndDatumPlan itself, since the form
    // refuses to save without it.
    void auftrag(int lfdNr, const QString& atrNrS, const QString& status) {
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"AtrNrS", atrNrS}, {"TreeTitle", atrNrS},
                                                     {"Status", status}, {"StartDatum", QDate(jahr_, 1, lfdNr)},
                                                     {"AtrBezeichnung", "Park"}, {"Ausf_LfdNr", 3}, {"AtrArt", "Hauptuntersuchung"}});
    }
    // Fills what a new order needs, as the user does.
    static void fuelle(TFrm_AtrVw& f) {
        QComboBox* art = kind<QComboBox>(f, "AUFTRAGSART");
        // Setting the index from code does not raise activated, which Qt sends for a user's
        // choice. The signal is therefore emitted by hand, and the form's reaction, such as taking
        // the kind as description, depends on it.
        art->setCurrentIndex(1);
        emit art->activated(1);
        testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEdMANr_A"), "3");
    }
    int zeilen(TFrm_AtrVw& f) { return kind<QTableView>(f, "AdvSGAtr")->model()->rowCount(); }
    // LfdNr of the list row now selected; 0 for none.
    static qint64 gewaehlteZeile(TFrm_AtrVw& f) {
        QTableView* v = kind<QTableView>(f, "AdvSGAtr");
        const QModelIndex i = v->currentIndex();
        // The current index can outlive the selection, so a valid index alone does not prove that
        // the row is marked. Both are checked, and a row that is current but not selected counts
        // as 0.
        if (!i.isValid() || !v->selectionModel()->isRowSelected(i.row(), {})) return 0;
        // The last column of the list model carries the order's LfdNr, so the column count is used
        // instead of a fixed position. A column appended behind it would break this helper.
        return v->model()->index(i.row(), v->model()->columnCount() - 1).data().toLongLong();
    }
    // A mouse click as the user gives it: the widget takes the focus on the press (as the window system's
    // press does; a sent one does not), then press and release.
    static void mausKlick(QWidget* w) {
        // Moving the focus before the press makes the field left behind finish its editing first,
        // just as with a real mouse. Tests that save from inside the start picker rely on this. A
        // disabled widget takes no focus.
        if (w->isEnabled() && (w->focusPolicy() & Qt::ClickFocus)) w->setFocus(Qt::MouseFocusReason);
        const QPointF p(w->width() / 2.0, w->height() / 2.0);
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            // The button that changed is the left one in both events, but the set of buttons held
            // down is empty on release, as Qt expects. Wrong values here could keep a push button
            // from seeing a complete click.
            QMouseEvent e(t, p, w->mapToGlobal(p), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    }
    // Focus is only given within an active window, so tests that type or look at hasFocus() start
    // here instead of with show(). The wait ends after two seconds without failing; a window that
    // stays inactive then shows up in a later focus check.
    static void aktiv(TFrm_AtrVw& f) {
        f.show();
        f.activateWindow();
        testsupport::warteBis([&] { return f.isActiveWindow(); }, 2000);
    }
    // Picks the content editor's calls out of the recorded ones, so that searches and the calendar
    // do not disturb a count such as "the editor opens once".
    QList<core::WindowCall> editorAufrufe() const {
        QList<core::WindowCall> e;
        for (const core::WindowCall& c : geoeffnet_)
            if (c.className == "TFrm_SPP_AtrInhalt") e << c;
        return e;
    }

    // Taken once in SetUp, so that order numbers and dates within a test agree with each other.
    int jahr_ = 0;
    int gewaehlterKunde_ = 7;          // the contact search's answer
    QString imKalenderGewaehlt_;       // the order the calendar leaves in GlAtrNrS
    QList<core::WindowCall> geoeffnet_;
    // Collects message texts and answers questions. A question without an answerNext() before it
    // counts as Yes, and the tests build on that: closing or deleting goes through unless No was
    // asked for first. clear() is called where a test wants to count or search from that point on.
    platform::ScriptedMessages msgs_;
};

} // namespace

// Follows a new order from the first click to the opened editor. Saving takes two attempts: the
// first finds no planned end, reports it and puts in a proposal, and the second accepts that
// proposal.
TEST_F(AtrFenster, NewOrderIsCheckedSavedNumberedAndItsContentOpened) {
    auftrag(1, "S-1", "1 Aktiv");
    auftrag(2, QString("%1-00077").arg(jahr_), "0 Inaktiv");
    TFrm_AtrVw f(dm(), 0, 0, 0);
    f.show();
    EXPECT_EQ(zeilen(f), 1) << "S- orders are never listed";
    // The form was built with order number 0, meaning no particular order, and settles on the one
    // that is listed. Order 1 has a lower number but is kept out by its "S-" prefix.
    EXPECT_EQ(f.auftrag().lfdNr, 2);

    kind<QPushButton>(f, "BtnAnlegen")->click();
    EXPECT_EQ(f.modus(), 'N');
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), "NEU");
    EXPECT_EQ(kind<QComboBox>(f, "wwDBCBStatus")->currentText(), "0 Inaktiv");
    fuelle(f);
    EXPECT_EQ(kind<QLineEdit>(f, "AtrBezeichnung")->text(), "Wartung") << "an empty description takes the kind";
    EXPECT_TRUE(kind<QWidget>(f, "PStunden")->isVisibleTo(&f));

    // the planned end is missing: proposed, and nothing saved yet
    kind<QPushButton>(f, "BtnSpeichern")->click();
    ASSERT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(msgs_.texts()[0].contains(">> Das Datum für das Projekt-Ende ist anzugeben."));
    EXPECT_EQ(f.modus(), 'N');
    // The proposal is a week from today and stands in the field already while the window is still
    // in mode 'N', so pressing save again is enough. The count below shows that the refused
    // attempt wrote no row.
    EXPECT_EQ(kind<core::DatumFeld>(f, "DTP_Ende_Plan")->datum(), QDate::currentDate().addDays(7));
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEdMANr_A")->text(), "3") << "the input stays";
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 2);

    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(f.modus(), 'B');
    // The expected number ends in 00001 although an order with 00077 exists for the same year, so
    // the numbering must not be understood as the highest stored number plus one.
    const QString nummer = QString("%1-00001").arg(jahr_);
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEdTreeTitle")->text(), nummer);
    EXPECT_EQ(zeilen(f), 2);
    ASSERT_FALSE(geoeffnet_.isEmpty());
    EXPECT_EQ(geoeffnet_.last().className, "TFrm_SPP_AtrInhalt");
    // The editor's arguments are positional. Position 8 is the number of the order to edit, 3 its
    // LfdNr, and 2 and 7 the LfdNr and number of a predecessor, as the other tests check.
    EXPECT_EQ(geoeffnet_.last().args.value(8), nummer);
    // The new number is also left in the data module, the same place through which the calendar
    // reports its choice.
    EXPECT_EQ(dm().GlAtrNrS, nummer);
}

// In tenant mode the customer search comes up as part of creating the order. Its answer has to end
// up in the new order alone, while the active customer's database number in the data module stays
// at "5".
TEST_F(AtrFenster, TenantNewOrderSurvivesTheClientSearchAndLeavesTheActiveCustomerAlone) {
    dm().GlMandSys = 1;
    dm().GlExtDBNr = "5";
    TFrm_AtrVw f(dm(), 0, 0, 0);
    f.show();
    kind<QPushButton>(f, "BtnAnlegen")->click();
    ASSERT_FALSE(geoeffnet_.isEmpty());
    EXPECT_EQ(geoeffnet_.first().className, core::kKundIdentWindow);
    EXPECT_EQ(f.modus(), 'N') << "returning from the search keeps the new order";
    EXPECT_EQ(kind<QLabel>(f, "PANr")->text(), "K7/7");
    // The client's number is appended to the running number, here "-7", and is shown before
    // anything has been saved. The stored AtrNrS is compared with the same form further down.
    EXPECT_TRUE(kind<QLineEdit>(f, "wwDBEdTreeTitle")->text().endsWith("-00001-7"));
    fuelle(f);
    // No focus leaves the picker in this test, so its signal is sent by hand. It fills the planned
    // end; otherwise the save would stop at the missing date and the mode would remain 'N'.
    emit kind<core::DatumFeld>(f, "DTP_Beginn")->editingFinished();   // the end follows the start
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    const auto row = conn().first("SELECT AtrNrS, LfdNr_VAKO001, ANAG_Name1 FROM VAKO061");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("AtrNrS"), QString("%1-00001-7").arg(jahr_));
    // Tenant mode names the client in LfdNr_VAKO001, whereas a single firm uses ANAG_LfdNr. The
    // name is copied into the order's ANAG_Name1 in both cases.
    EXPECT_EQ(row->toInt("LfdNr_VAKO001"), 7);
    EXPECT_EQ(row->str("ANAG_Name1"), "Stadt");
    EXPECT_EQ(dm().GlExtDBNr, "5");
}

// Covers two refusals with different outcomes. A failed save stays in mode 'A' with the input
// kept, while the refused deletion ends the editing, returns to 'B' and drops the input.
TEST_F(AtrFenster, EditingWarnsAboutTheStatusAndAnOrderWithContentStays) {
    auftrag(1, QString("%1-00001").arg(jahr_), "1 Aktiv");
    // One content row carrying the order's number is what makes the order undeletable. The link
    // runs through AtrNrS, not through LfdNr.
    testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", QString("%1-00001").arg(jahr_)}});
    TFrm_AtrVw f(dm(), 1, 0, 0);
    f.show();
    EXPECT_EQ(f.auftrag().lfdNr, 1);
    kind<QPushButton>(f, "BtnBearb")->click();
    EXPECT_EQ(f.modus(), 'A');
    ASSERT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(msgs_.texts()[0].contains(">>> AKTIV <<<"));
    // The list is locked while a record is edited, so the row cannot change underneath the typed
    // input.
    EXPECT_FALSE(kind<QTableView>(f, "AdvSGAtr")->isEnabled());

    // a refused save keeps the mode and the input
    testsupport::bearbeite(kind<QLineEdit>(f, "AtrBezeichnung"), "");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(f.modus(), 'A');
    EXPECT_TRUE(msgs_.texts().last().contains(">> Die Auftragsbezeichnung muss angegeben werden."));

    msgs_.clear();
    kind<QPushButton>(f, "BtnLoeschen")->click();
    ASSERT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(msgs_.texts()[0].contains("Dieser Auftrag darf deshalb NICHT GELÖSCHT werden!"));
    EXPECT_EQ(f.modus(), 'B');
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 1);
    // The description was emptied on screen before. That "Park" is still stored shows that neither
    // the refused save nor the refused deletion wrote the empty text.
    EXPECT_EQ(conn().first("SELECT AtrBezeichnung FROM VAKO061")->str("AtrBezeichnung"), "Park");
}

// A follow-up is a new order filled from its predecessor: the dates move on, the status falls back
// to "0 Inaktiv", the content rows are copied, and the new record points back through AtrOrgS and
// AtrOrglfdNr.
TEST_F(AtrFenster, FollowUpMovesTheDatesAndTakesThePredecessorsContentAlong) {
    const QString vorg = QString("%1-00077").arg(jahr_);
    auftrag(2, vorg, "1 Aktiv");
    conn().execute("UPDATE VAKO061 SET EndDatumPlan=?, AtrArtKz=? WHERE LfdNr=?", {QDate(jahr_, 1, 9), 1, 2});
    // Builds two objects of which the second, 101, belongs to the group of the first, 100, and
    // hangs a content row of the predecessor on each. Both must reappear under the new number, so
    // a copy that took just the first object would be noticed.
    for (const auto& [nr, gr, art] : {std::tuple{100, 100, 1}, {101, 100, 2}}) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gr}, {"ObjektArt", art}, {"ObjektBezeichnung", "Platz"}});
        testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", nr}, {"AtrNrS", vorg}, {"LfdNr_VAKO010", nr}});
    }
    TFrm_AtrVw f(dm(), 2, 0, 0);
    f.show();
    ASSERT_EQ(f.auftrag().lfdNr, 2);
    ASSERT_TRUE(kind<QPushButton>(f, "BtnFolge")->isEnabled());
    kind<QPushButton>(f, "BtnFolge")->click();
    EXPECT_EQ(f.modus(), 'F');
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), "FOLGE");
    // Order 2 starts on 2 January, so 90 days later is 2 April, or 1 April in a leap year. The
    // status being reset matters too, since the predecessor was "1 Aktiv".
    EXPECT_EQ(kind<core::DatumFeld>(f, "DTP_Beginn")->datum(), QDate(jahr_, 1, 2).addDays(90)) << "kind 1 without repetition: 90 days";
    EXPECT_EQ(kind<QComboBox>(f, "wwDBCBStatus")->currentText(), "0 Inaktiv");

    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    // The predecessor has LfdNr 2, so the one remaining row is the follow-up, whatever number it
    // was given.
    const auto neu = conn().first("SELECT LfdNr, AtrNrS, AtrOrgS, AtrOrglfdNr FROM VAKO061 WHERE LfdNr<>?", {2});
    ASSERT_TRUE(neu.has_value());
    EXPECT_EQ(neu->str("AtrOrgS"), vorg);
    EXPECT_EQ(neu->toInt("AtrOrglfdNr"), 2);
    // Counts under the new number alone. The predecessor's own two rows are still filed under its
    // number and do not enter the sum.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO051 WHERE AtrNrS=?", {neu->str("AtrNrS")}).toInt(), 2);
    ASSERT_FALSE(geoeffnet_.isEmpty());
    EXPECT_EQ(geoeffnet_.last().className, "TFrm_SPP_AtrInhalt");
    EXPECT_EQ(geoeffnet_.last().args.value(2).toInt(), 2) << "the editor learns the predecessor";
    EXPECT_EQ(geoeffnet_.last().args.value(7).toString(), vorg);
    EXPECT_EQ(geoeffnet_.last().args.value(8).toString(), neu->str("AtrNrS"));
}

// ---- commands beside the record: texts, customer orders, list request ------------------------------

TEST_F(AtrFenster, InvoiceTextsAreShownAndWrittenWithTheOrder) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    testsupport::zeilenDa(conn(), "VAKO001", {42});
    conn().execute("UPDATE VAKO061 SET ANAG_LfdNr=?, EndDatumPlan=? WHERE LfdNr=1", {42, QDate(jahr_, 1, 3)});   // a single firm's client
    {
        TFrm_AtrVw f(dm(), 1, 0, 0);
        f.show();
        ASSERT_EQ(f.auftrag().lfdNr, 1);
        // Sets customer 5 active while the open order belongs to client 42. The count by
        // LfdNr_VAKO001=42 below would be 0 if the save took the active customer.
        testsupport::kundeWaehlen(dm(), 5);   // another customer became the active one meanwhile
        QCheckBox* box = kind<QCheckBox>(f, "CBFreiText");
        EXPECT_FALSE(box->isChecked()) << "no texts yet";
        kind<QPushButton>(f, "BtnBearb")->click();
        box->setChecked(true);
        EXPECT_TRUE(kind<QWidget>(f, "PFreitext")->isVisibleTo(&f));
        kind<QPlainTextEdit>(f, "TText1")->setPlainText("Leistung laut Vertrag\nzweite Zeile");
        kind<QPlainTextEdit>(f, "TText2")->setPlainText("Zahlbar sofort");
        kind<QPushButton>(f, "BtnSpeichern")->click();
        EXPECT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
        EXPECT_FALSE(kind<QWidget>(f, "PFreitext")->isVisibleTo(&f));
    }
    // Three rows fit two lines in TText1 plus one in TText2. The next check counts the same three
    // rows by client, so none of them went to another customer.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO064 WHERE LfdNr_VAKO061=?", {1}).toInt(), 3);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO064 WHERE LfdNr_VAKO001=?", {42}).toInt(), 3);

    // Customer 5 is still active from above, and an active customer narrows the list to his
    // orders. Without the reset, order 1 of client 42 could be filtered out of the second window.
    dm().GlLfdNr001 = 0;
    TFrm_AtrVw g(dm(), 1, 0, 0);
    g.show();
    EXPECT_TRUE(kind<QCheckBox>(g, "CBFreiText")->isChecked());
    // The line break must come back in its place, so the order of the stored lines has to be kept
    // when they are put together again.
    EXPECT_EQ(kind<QPlainTextEdit>(g, "TText1")->toPlainText(), "Leistung laut Vertrag\nzweite Zeile");
    EXPECT_EQ(kind<QPlainTextEdit>(g, "TText2")->toPlainText(), "Zahlbar sofort");
}

// The customer keeps orders in a database of his own. The test creates such a database with one
// running and one ended order, takes the running one over into a new order and checks that the
// saved record holds the link back to it.
TEST_F(AtrFenster, ACustomersOrderIsTakenOverAndSavedAsTheLink) {
    db::Resolver res(conn());
    const QString name = uniqueName("VAKO");
    res.createDatabase(name);
    const QString fremd = res.inDatabase(name, "VAKO061");
    db::createTable(conn(), *core::vakoTable("VAKO061"), fremd);
    // Both rows use Mandant 3 while the window works with 1, so the offer must not depend on the
    // two being equal. The four bound dates are the start and end of K-1, then the start and end
    // of K-2.
    conn().execute(testsupport::testaufbau("INSERT INTO " + fremd +
                       " (Mandant,LfdNr,AtrNrS,Status,DLDBNr,StartDatum,EndDatumPlan,AtrArt,AtrBezeichnung,AtrKat,AtrArtKz)"
                       " VALUES (3,1,'K-1','1 Aktiv','1',?,?,'Hauptuntersuchung','Spielplätze Nord','SPP-HU',2),"
                       " (3,2,'K-2','2 Beendet','1',?,?,'Hauptuntersuchung','alt','SPP-HU',2)"),
                   {QDate(jahr_, 3, 1), QDate(jahr_, 3, 5), QDate(jahr_, 2, 1), QDate(jahr_, 2, 5)});
    // The customer's record holds the database name without its first five characters, and the
    // form has to find the database again from this remainder. The saved order is expected to
    // carry the same shortened value in ExtDBNr.
    conn().execute("UPDATE VAKO001 SET ExtDBNr=? WHERE LfdNr=?", {name.mid(5), 7});
    dm().GlMandSys = 1;
    TFrm_AtrVw f(dm(), 0, 0, 0);
    f.show();
    // The search answers with customer 7, the one who was just given a database. This is what
    // brings up the panel for customer orders and enables its button.
    kind<QPushButton>(f, "BtnAnlegen")->click();
    ASSERT_EQ(f.modus(), 'N');
    EXPECT_TRUE(kind<QWidget>(f, "PExtAtrNr")->isVisibleTo(&f));
    QPushButton* such = kind<QPushButton>(f, "BtnExtAtr");
    ASSERT_TRUE(such->isEnabled());
    such->click();
    ASSERT_TRUE(kind<QWidget>(f, "PExtQuery")->isVisibleTo(&f)) << msgs_.texts().join("|").toStdString();
    QTableView* liste = kind<QTableView>(f, "DBGQueryExt");
    ASSERT_EQ(liste->model()->rowCount(), 1) << "the ended order is not offered";
    liste->selectRow(0);
    // Earlier texts are dropped here, so the output of a failing save shows what came up since the
    // takeover.
    msgs_.clear();
    kind<QPushButton>(f, "BtnUebernehmenExt")->click();
    EXPECT_EQ(kind<QLabel>(f, "lblextatrnrs")->text(), "K-1");
    EXPECT_EQ(kind<QLineEdit>(f, "AtrBezeichnung")->text(), "Spielplätze Nord");
    EXPECT_FALSE(kind<QWidget>(f, "PExtQuery")->isVisibleTo(&f));
    // The executor is the one entry still to be made: kind, description and both dates have come
    // from the customer's order, so fuelle() is not needed and its choice of "Wartung" would
    // replace the kind taken over.
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEdMANr_A"), "3");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    const auto row = conn().first("SELECT * FROM VAKO061");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("ExtAtrNrS"), "K-1");
    EXPECT_EQ(row->str("ExtDBNr"), name.mid(5));
    EXPECT_EQ(row->str("DLDBNr"), "1");
    EXPECT_EQ(row->date("StartDatum"), QDate(jahr_, 3, 1)) << "the customer's dates, after asking";
}

// Checks who may open the list request, what it is filled with, and how it reacts to an empty year
// and to a year without orders.
TEST_F(AtrFenster, ListRequestNeedsAYearAndListsTheExecutorsOrders) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
    testsupport::zeilenDa(conn(), "VAKO005", {8});
    // Order 1 stays with executor 3 from auftrag(), and order 2 goes to executor 8. The list is
    // requested for 3, so the second order has to be left out.
    conn().execute("UPDATE VAKO061 SET Ausf_LfdNr=? WHERE LfdNr=?", {8, 2});
    // auftrag() does not fill AtrJahr, and the request goes by year, so the column is set here for
    // both orders.
    conn().execute("UPDATE VAKO061 SET AtrJahr=?", {jahr_});
    dm().GlZugriff = 5;
    TFrm_AtrVw f(dm(), 1, 0, 0);
    f.show();
    EXPECT_FALSE(kind<QPushButton>(f, "BtnDrucken")->isEnabled()) << "access level 8 and below";
    // The level is raised before another window is built, so the test makes no demand on an open
    // window to notice the change.
    dm().GlZugriff = 9;
    TFrm_AtrVw g(dm(), 1, 0, 0);
    g.show();
    QPushButton* drucken = kind<QPushButton>(g, "BtnDrucken");
    ASSERT_TRUE(drucken->isEnabled());
    drucken->click();
    ASSERT_TRUE(kind<QWidget>(g, "PDruckAnf")->isVisibleTo(&g));
    EXPECT_EQ(kind<QLineEdit>(g, "EdLiJahr")->text(), QString::number(jahr_));
    EXPECT_EQ(kind<QLineEdit>(g, "EdLiMANr")->text(), "3") << "the order's executor";

    kind<QLineEdit>(g, "EdLiJahr")->clear();
    kind<QPushButton>(g, "BtnListenSQL")->click();
    ASSERT_FALSE(msgs_.texts().isEmpty());
    EXPECT_EQ(msgs_.texts().last(), orders::kListeOhneJahr);

    kind<QPushButton>(g, "UpDown1Up")->click();
    // From an empty field, Up gives the current year itself and not the year after it. A further
    // Down then leads to the previous year, for which no order exists.
    EXPECT_EQ(kind<QLineEdit>(g, "EdLiJahr")->text(), QString::number(jahr_)) << "without a year the arrows give this one";
    kind<QPushButton>(g, "BtnListenSQL")->click();
    QTableView* liste = kind<QTableView>(g, "wwDBGridListe");
    EXPECT_TRUE(liste->isVisibleTo(&g));
    ASSERT_EQ(liste->model()->rowCount(), 1);
    EXPECT_EQ(liste->model()->index(0, 0).data().toString(), QString("%1-00001").arg(jahr_));

    kind<QPushButton>(g, "UpDown1Down")->click();
    msgs_.clear();
    kind<QPushButton>(g, "BtnListenSQL")->click();
    ASSERT_EQ(msgs_.texts().size(), 1);
    // An empty result is reported with its own text, different from the one for the missing year.
    // Clearing the messages first makes the count of one meaningful.
    EXPECT_EQ(msgs_.texts()[0], orders::kListeLeer);
    kind<QPushButton>(g, "BtnCancelDruck")->click();
    EXPECT_FALSE(kind<QWidget>(g, "PDruckAnf")->isVisibleTo(&g));
}

// Asks twice: No must keep both orders, and the second time the unanswered question counts as Yes.
TEST_F(AtrFenster, AnOrderIsDeletedWhenTheQuestionIsAnsweredYes) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
    // Gives both orders a planned end equal to their start, so that the records are complete.
    conn().execute("UPDATE VAKO061 SET EndDatumPlan=StartDatum");
    TFrm_AtrVw f(dm(), 2, 0, 0);
    f.show();
    kind<QPushButton>(f, "BtnBearb")->click();
    msgs_.answerNext(platform::MsgAnswer::No);
    kind<QPushButton>(f, "BtnLoeschen")->click();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 2) << "No keeps it";
    ASSERT_FALSE(msgs_.shown().empty());
    EXPECT_EQ(msgs_.shown().back().kind, platform::MsgKind::Question) << "a box with Yes and No";
    // Editing has to be started again because the deletion question ends in mode 'B' with either
    // answer, as the test for the Enter key also expects.
    kind<QPushButton>(f, "BtnBearb")->click();
    kind<QPushButton>(f, "BtnLoeschen")->click();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061 WHERE LfdNr=?", {2}).toInt(), 0);
}

// ---- the saved order is the order shown -------------------------------------------------------------

TEST_F(AtrFenster, ANewOrderHiddenByTheStatusFilterIsShownAndGetsTheContentEditor) {
    auftrag(1, QString("%1-00001").arg(jahr_), "1 Aktiv");
    TFrm_AtrVw f(dm(), 0, 0, 0);
    f.show();
    kind<QPushButton>(f, "PAktiv")->click();
    ASSERT_EQ(zeilen(f), 1);
    kind<QPushButton>(f, "BtnAnlegen")->click();
    fuelle(f);
    emit kind<core::DatumFeld>(f, "DTP_Beginn")->editingFinished();
    kind<QPushButton>(f, "BtnSpeichern")->click();   // "0 Inaktiv": the "Aktiv" filter would hide it
    ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    // Order 1 is the only row that existed before, so excluding it finds the new one without
    // assuming its number.
    const auto neu = conn().first("SELECT LfdNr, AtrNrS FROM VAKO061 WHERE LfdNr<>?", {1});
    ASSERT_TRUE(neu);
    EXPECT_EQ(f.auftrag().lfdNr, neu->toLongLong("LfdNr"));
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEdTreeTitle")->text(), neu->str("AtrNrS"));
    EXPECT_EQ(gewaehlteZeile(f), neu->toLongLong("LfdNr")) << "the filter gave way";
    // The bold font marks the status filter in force, so this shows that the switch happened
    // visibly and not just inside the list.
    EXPECT_TRUE(kind<QPushButton>(f, "PAlleAtr")->font().bold());
    ASSERT_EQ(editorAufrufe().size(), 1);
    EXPECT_EQ(editorAufrufe()[0].args.value(3).toLongLong(), neu->toLongLong("LfdNr"));
    EXPECT_EQ(editorAufrufe()[0].args.value(8).toString(), neu->str("AtrNrS"));
}

// The follow-up belongs to the next year, which the list does not show at first. The window has to
// move its year along, or it would fall back on order 1 and open the editor for the wrong order.
TEST_F(AtrFenster, AFollowUpAcrossTheYearEndIsShownWithItsShiftedEnd) {
    const QString vorg = QString("%1-00077").arg(jahr_);
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");   // the order the list would fall back on
    auftrag(2, vorg, "1 Aktiv");
    // 20 December plus 90 days is 20 March of the next year, and the end moves from 22 to 22
    // March; if that year is a leap year, both come a day earlier. The two days between start and
    // end must remain.
    conn().execute("UPDATE VAKO061 SET StartDatum=?, EndDatumPlan=?, AtrArtKz=? WHERE LfdNr=?", {QDate(jahr_, 12, 20), QDate(jahr_, 12, 22), 1, 2});
    TFrm_AtrVw f(dm(), 2, 0, 0);
    aktiv(f);
    ASSERT_EQ(f.auftrag().lfdNr, 2);
    kind<QPushButton>(f, "BtnFolge")->click();
    ASSERT_EQ(f.modus(), 'F');
    // Without the focus in the picker, the click on save would not leave it, and the test would
    // miss the moment at which the end could be overwritten with the start.
    ASSERT_TRUE(kind<QWidget>(f, "DTP_Beginn")->hasFocus()) << "the start picker has the focus";
    mausKlick(kind<QPushButton>(f, "BtnSpeichern"));   // leaves the start picker
    ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    const auto neu = conn().first("SELECT LfdNr, AtrNrS, StartDatum, EndDatumPlan FROM VAKO061 WHERE LfdNr>?", {2});
    ASSERT_TRUE(neu);
    EXPECT_EQ(neu->date("StartDatum"), QDate(jahr_, 12, 20).addDays(90));
    EXPECT_EQ(neu->date("EndDatumPlan"), QDate(jahr_, 12, 22).addDays(90)) << "the predecessor's end plus the shift, not the start";
    // The number follows the year of the shifted start, not the current year or that of the
    // predecessor.
    EXPECT_TRUE(neu->str("AtrNrS").startsWith(QString::number(jahr_ + 1)));
    EXPECT_EQ(f.auftrag().lfdNr, neu->toLongLong("LfdNr"));
    EXPECT_EQ(gewaehlteZeile(f), neu->toLongLong("LfdNr"));
    EXPECT_EQ(kind<QSpinBox>(f, "EdAnzeigeJahr")->value(), jahr_ + 1);
    ASSERT_EQ(editorAufrufe().size(), 1) << "the editor opens once, for the follow-up";
    EXPECT_EQ(editorAufrufe()[0].args.value(8).toString(), neu->str("AtrNrS"));
    EXPECT_EQ(editorAufrufe()[0].args.value(2).toInt(), 2);
}

// Leaving the start picker can set the planned end, so the two cases are told apart by whether the
// date changed: passing through the field keeps the 20th, typing another start replaces it.
TEST_F(AtrFenster, LeavingTheStartKeepsThePlannedEndUnlessTheStartWasMoved) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    conn().execute("UPDATE VAKO061 SET EndDatumPlan=? WHERE LfdNr=1", {QDate(jahr_, 1, 20)});
    TFrm_AtrVw f(dm(), 1, 0, 0);
    aktiv(f);
    kind<QPushButton>(f, "BtnBearb")->click();
    ASSERT_TRUE(kind<QWidget>(f, "DTP_Beginn")->hasFocus());
    mausKlick(kind<QPushButton>(f, "BtnSpeichern"));
    ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().first("SELECT EndDatumPlan FROM VAKO061")->date("EndDatumPlan"), QDate(jahr_, 1, 20));

    // a start the user moves still takes the end along when the picker is left
    kind<QPushButton>(f, "BtnBearb")->click();
    core::DatumFeld* start = kind<core::DatumFeld>(f, "DTP_Beginn");
    start->selectAll();
    testsupport::tippe(start, QDate(jahr_, 1, 5).toString("dd.MM.yyyy"));   // the user types another start
    mausKlick(kind<QPushButton>(f, "BtnSpeichern"));
    ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    // The end becomes the new start itself. It is not moved by the same number of days: the start
    // went from 1 to 5 January, and the expected end is the 5th and not the 24th.
    EXPECT_EQ(conn().first("SELECT EndDatumPlan FROM VAKO061")->date("EndDatumPlan"), QDate(jahr_, 1, 5));
}

// ---- client and kind -----------------------------------------------------------------------------

TEST_F(AtrFenster, ASingleFirmCreatesAnOrderForACustomerFindsItAndChangesItsClient) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
    testsupport::zeilenDa(conn(), "VAKO001", {8});
    for (const int n : {1, 2}) conn().execute("UPDATE VAKO061 SET ANAG_LfdNr=? WHERE LfdNr=?", {n + 6, n});   // clients 7 and 8
    // The active customer is set before the window is built, because the list takes its first
    // filter from it. Of the two orders, the one of client 7 remains.
    dm().GlLfdNr001 = 7;
    TFrm_AtrVw f(dm(), 0, 0, 0);
    f.show();
    EXPECT_EQ(zeilen(f), 1) << "the active customer's orders";
    QPushButton* alle = kind<QPushButton>(f, "BtnOhneKunde");
    ASSERT_TRUE(alle->isVisibleTo(&f));
    alle->click();
    EXPECT_EQ(zeilen(f), 2) << "the client filter can be lifted";

    kind<QPushButton>(f, "BtnAnlegen")->click();
    QPushButton* kunde = kind<QPushButton>(f, "BtnSuchAGAN");
    ASSERT_TRUE(kunde->isVisibleTo(&f) && kunde->isEnabled()) << "a new order can be given its customer";
    kunde->click();
    EXPECT_EQ(kind<QLabel>(f, "PANr")->text(), "K7/7");
    fuelle(f);
    emit kind<core::DatumFeld>(f, "DTP_Beginn")->editingFinished();
    kind<QPushButton>(f, "BtnSpeichern")->click();
    ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    const qint64 neu = f.auftrag().lfdNr;
    EXPECT_EQ(conn().first("SELECT ANAG_LfdNr FROM VAKO061 WHERE LfdNr=?", {neu})->toInt("ANAG_LfdNr"), 7);
    // Two rows again, but not the same two: order 1 and the new one belong to customer 7, while
    // order 2 of client 8 has left the list.
    EXPECT_EQ(zeilen(f), 2) << "the list keeps to the chosen customer";
    EXPECT_EQ(gewaehlteZeile(f), neu);

    kind<QPushButton>(f, "BtnBearb")->click();
    // Changes the search's answer for the next call. The window then asks whether the order should
    // move to customer 9; the number is not simply replaced as with a new order.
    gewaehlterKunde_ = 9;
    kunde->click();   // "Soll der Auftrag ... dem Kunden HUERTH Hürth zugeordnet werden?" Yes
    EXPECT_TRUE(msgs_.texts().last().contains("dem Kunden \r\nHUERTH Hürth"));
    kind<QPushButton>(f, "BtnSpeichern")->click();
    ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    const auto row = conn().first("SELECT ANAG_LfdNr, ANAG_Name1 FROM VAKO061 WHERE LfdNr=?", {neu});
    EXPECT_EQ(row->toInt("ANAG_LfdNr"), 9);
    EXPECT_EQ(row->str("ANAG_Name1"), "Gemeinde");
    // The order no longer belongs to customer 7, to whom the list was narrowed, yet it must not
    // disappear when it is saved.
    EXPECT_EQ(f.auftrag().lfdNr, neu) << "the changed order stays shown";
    EXPECT_EQ(kind<QLabel>(f, "PANr")->text(), "K9/9");
}

// A customer picked with the search before "Anlegen" is the new order's client, whether or not it has
// orders in the list, in a single firm and (the search of "Anlegen" left without a choice) in tenant mode.
TEST_F(AtrFenster, TheCustomerPickedBeforeAnlegenIsTheNewOrdersClient) {
    // One pass of the test: the tenant setting, the customer to choose and the column in which the
    // saved order names him.
    struct Fall {
        int mandSys;
        int gewaehlt;        // picked before "Anlegen"
        const char* spalte;  // where the order names its client
    };
    // Customer 9 has no order and customer 7 has one, so the first two cases separate "chosen"
    // from "found in the list". The third repeats the choice in tenant mode, where the client is
    // read from the other column.
    for (const Fall& fall : {Fall{0, 9, "ANAG_LfdNr"}, Fall{0, 7, "ANAG_LfdNr"}, Fall{1, 7, "LfdNr_VAKO001"}}) {
        SCOPED_TRACE(testing::Message() << "Mandantensystem " << fall.mandSys << ", Kunde " << fall.gewaehlt);
        // The database lives for the whole test, so the orders of the previous pass are removed
        // before the same numbers are written again.
        conn().execute("DELETE FROM VAKO061");
        auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
        auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
        testsupport::zeilenDa(conn(), "VAKO001", {8});
        // Both client columns are filled so that the same rows serve either mode.
        for (const int n : {1, 2})
            conn().execute("UPDATE VAKO061 SET ANAG_LfdNr=?, LfdNr_VAKO001=? WHERE LfdNr=?", {n + 6, n + 6, n});   // clients 7 and 8
        dm().GlMandSys = fall.mandSys;
        dm().GlLfdNr001 = 0;
        TFrm_AtrVw f(dm(), 2, 0, 0);
        f.show();
        // The window starts on an order of client 8, who is not chosen in any case. If the new
        // order took its client from the row shown, the result would be wrong in each pass.
        ASSERT_EQ(f.auftrag().lfdNr, 2) << "client 8's order is shown";
        gewaehlterKunde_ = fall.gewaehlt;
        kind<QPushButton>(f, "BtnSuchAGAN")->click();   // the search's "Übernehmen"
        // arg() replaces both places of %1, so 9 gives "K9/9": the customer's KdNr, a slash and
        // his LfdNr.
        ASSERT_EQ(kind<QLabel>(f, "PANr")->text(), QString("K%1/%1").arg(fall.gewaehlt));

        gewaehlterKunde_ = 0;   // the search "Anlegen" opens in tenant mode is left without a choice
        kind<QPushButton>(f, "BtnAnlegen")->click();
        ASSERT_EQ(f.modus(), 'N');
        EXPECT_EQ(kind<QLabel>(f, "PANr")->text(), QString("K%1/%1").arg(fall.gewaehlt)) << "the new order shows its client";
        fuelle(f);
        emit kind<core::DatumFeld>(f, "DTP_Beginn")->editingFinished();
        kind<QPushButton>(f, "BtnSpeichern")->click();
        ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
        const auto row = conn().first(QString("SELECT %1 AS Kunde, ANAG_Name1 FROM VAKO061 WHERE LfdNr=?").arg(fall.spalte),
                                      {f.auftrag().lfdNr});
        ASSERT_TRUE(row);
        EXPECT_EQ(row->toInt("Kunde"), fall.gewaehlt);
        EXPECT_EQ(row->str("ANAG_Name1"), fall.gewaehlt == 7 ? "Stadt" : "Gemeinde");
        f.close();
    }
}

// The empty kind box says why it is empty: no kind at all, or only kinds whose key does not begin with "S".
TEST_F(AtrFenster, TheEmptyKindBoxSaysWhetherKindsLackTheSKey) {
    // Takes out the fixture's kinds, which begin with "S" and would fill the box.
    conn().execute("DELETE FROM VAKO058");
    {
        TFrm_AtrVw f(dm(), 1, 0, 0);
        f.show();
        EXPECT_EQ(kind<QComboBox>(f, "AUFTRAGSART")->placeholderText(), "keine Auftrags-Art angelegt");
    }
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                 {"Bezeichnung", "AUFTRAGSART"}});
    // "JHI" is a complete kind except that its key does not start with "S". The box therefore
    // stays empty although the table has rows, and the hint has to name the key as the reason.
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 2}, {"Gruppe", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                 {"Bezeichnung", "Jahreshauptinspektion"}, {"ArtNr", "JHI"}, {"ArtLfdNr", 1}});
    TFrm_AtrVw f(dm(), 1, 0, 0);
    f.show();
    EXPECT_EQ(kind<QComboBox>(f, "AUFTRAGSART")->placeholderText(), "keine Auftrags-Art mit Schlüssel \"S...\" angelegt");
}

// Choosing a kind that shows the hour panel moves no field: what the user types next lands where he looks.
TEST_F(AtrFenster, ChoosingAKindMovesNoField) {
    TFrm_AtrVw f(dm(), 0, 0, 0);
    // Gives the window a fixed size, so that the positions compared before and after come from the
    // same layout space.
    f.resize(1200, 700);
    aktiv(f);
    kind<QPushButton>(f, "BtnAnlegen")->click();
    QList<QWidget*> felder;
    for (const char* n : {"AtrBezeichnung", "wwDBEdMANr_A", "DTP_Beginn", "AUFTRAGSART", "MBemerkung"}) felder << kind<QWidget>(f, n);
    auto orte = [&] { return testsupport::orte(f, felder); };
    // Measured after "Anlegen" and before the kind is chosen, so that the comparison sees the
    // effect of the hour panel alone and not that of changing the mode.
    const QList<QRect> vorher = orte();
    fuelle(f);   // "Wartung": a kind with hours
    // Makes sure the panel really came up; otherwise equal positions would prove nothing.
    ASSERT_TRUE(kind<QWidget>(f, "PStunden")->isVisible());
    EXPECT_EQ(orte(), vorher);
}

// "Bearb." hides the status selection; the record keeps its place, so the cursor stays on the field it points at.
TEST_F(AtrFenster, EditingAnOrderMovesNoField) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    TFrm_AtrVw f(dm(), 1, 0, 0);
    f.resize(1600, 950);
    f.show();
    QList<QWidget*> felder;
    for (const char* n : {"AtrBezeichnung", "wwDBCBStatus", "AUFTRAGSART", "MBemerkung"}) felder << kind<QWidget>(f, n);
    auto orte = [&] { return testsupport::orte(f, felder); };
    const QList<QRect> vorher = orte();
    kind<QPushButton>(f, "BtnBearb")->click();
    // The selection area must truly be hidden before the positions are compared, as its
    // disappearing is what could pull the record upwards.
    ASSERT_FALSE(kind<QWidget>(f, "PSelect")->isVisible());
    EXPECT_EQ(orte(), vorher);
}

// A kind is stored in three columns: its name, its key and its number. Starting from number 2 and
// "SPP-HU", choosing "Wartung" must change all three together to "Wartung", "SWART" and 3.
TEST_F(AtrFenster, AChangedKindStoresItsKindNumber) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    conn().execute("UPDATE VAKO061 SET AtrArtKz=?, AtrKat='SPP-HU', EndDatumPlan=StartDatum", {2});
    TFrm_AtrVw f(dm(), 1, 0, 0);
    f.show();
    kind<QPushButton>(f, "BtnBearb")->click();
    QComboBox* art = kind<QComboBox>(f, "AUFTRAGSART");
    const int wartung = art->findText("Wartung");
    // findText() gives -1 when the name is not in the box, and setting that index would clear the
    // choice.
    ASSERT_GE(wartung, 0);
    art->setCurrentIndex(wartung);
    emit art->activated(wartung);
    kind<QPushButton>(f, "BtnSpeichern")->click();
    ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    const auto row = conn().first("SELECT AtrArt, AtrKat, AtrArtKz FROM VAKO061");
    EXPECT_EQ(row->str("AtrArt"), "Wartung");
    EXPECT_EQ(row->str("AtrKat"), "SWART");
    EXPECT_EQ(row->toInt("AtrArtKz"), 3);
}

// The calendar can return an order of another year. The list then has to change its year as well
// as its row, which the second pass checks after the first has stayed within the current year.
TEST_F(AtrFenster, TheListMovesToTheOrderChosenInTheCalendar) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
    auftrag(3, QString("%1-00009").arg(jahr_ - 1), "0 Inaktiv");
    // auftrag() puts the start into the current year whatever the number says, so the date is
    // moved back to match the number of the previous year.
    conn().execute("UPDATE VAKO061 SET StartDatum=? WHERE LfdNr=?", {QDate(jahr_ - 1, 6, 1), 3});
    TFrm_AtrVw f(dm(), 1, 0, 0);
    f.show();
    ASSERT_EQ(f.auftrag().lfdNr, 1);
    for (const auto& [nummer, lfdNr, jahr] : {std::tuple{QString("%1-00002").arg(jahr_), 2, jahr_},
                                              {QString("%1-00009").arg(jahr_ - 1), 3, jahr_ - 1}}) {
        imKalenderGewaehlt_ = nummer;
        kind<QPushButton>(f, "BtnKalender")->click();
        EXPECT_EQ(f.auftrag().lfdNr, lfdNr) << nummer.toStdString();
        EXPECT_EQ(gewaehlteZeile(f), lfdNr) << nummer.toStdString();
        EXPECT_EQ(kind<QSpinBox>(f, "EdAnzeigeJahr")->value(), jahr);
    }
}

// ---- input and questions as a user meets them ------------------------------------------------------

TEST_F(AtrFenster, TypedInputSurvivesAClickOnAnotherRowAndClosingAsksFirst) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
    conn().execute("UPDATE VAKO061 SET EndDatumPlan=StartDatum");
    TFrm_AtrVw f(dm(), 2, 0, 0);
    aktiv(f);
    kind<QPushButton>(f, "BtnBearb")->click();
    QLineEdit* bez = kind<QLineEdit>(f, "AtrBezeichnung");
    bez->setFocus();
    bez->selectAll();
    testsupport::tippe(bez, "Spielplatz Nord");
    QTableView* liste = kind<QTableView>(f, "AdvSGAtr");
    mausKlick(liste->viewport());   // row 1 lies there; the list is locked while editing
    EXPECT_EQ(f.modus(), 'A');
    EXPECT_EQ(f.auftrag().lfdNr, 2);
    EXPECT_EQ(bez->text(), "Spielplatz Nord");

    // Applies to the next question alone. The second close() below is unprepared and is therefore
    // answered with Yes.
    msgs_.answerNext(platform::MsgAnswer::No);
    f.close();
    EXPECT_TRUE(f.isVisible()) << "No keeps the window and the input";
    EXPECT_TRUE(msgs_.texts().last().contains("VERWERFEN"));
    EXPECT_EQ(bez->text(), "Spielplatz Nord");
    f.close();   // Yes
    EXPECT_FALSE(f.isVisible());
    // Both orders still carry "Park", so discarding did not write the typed description to either.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061 WHERE AtrBezeichnung=?", {QStringLiteral("Park")}).toInt(), 2);
}

// An executor's number typed in shows and stores that staff member's name, as a pick from the list does;
// saving at once after typing does too.
TEST_F(AtrFenster, ATypedExecutorNumberBringsThatStaffMembersName) {
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 3}, {"Name1", "Schmidt"}, {"Name2", "Karl"}});
    testsupport::mitGenannten(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 5}, {"Name1", "Weber"}, {"Name2", "Anna"}});
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    conn().execute("UPDATE VAKO061 SET EndDatumPlan=StartDatum, LfdNr_VAKO005=?, Ausf_Name1=?", {3, QStringLiteral("Schmidt, Karl")});
    // The order of the passes matters. The first leaves executor 5 stored, so typing 3 in the
    // second is a real change; the other way round, 3 would already be in the order and the name
    // would fit without any lookup.
    for (const bool verlassen : {true, false}) {
        SCOPED_TRACE(verlassen ? "Feld verlassen" : "gleich gespeichert");
        const QString neu = verlassen ? "5" : "3";
        TFrm_AtrVw f(dm(), 1, 0, 0);
        aktiv(f);
        kind<QPushButton>(f, "BtnBearb")->click();
        QLineEdit* ma = kind<QLineEdit>(f, "wwDBEdMANr_A");
        if (verlassen) {
            ma->setFocus();
            // Leaving the field triggers the lookup, and the label shows the staff member's two
            // name parts joined by a comma: "Weber" and "Anna" become "Weber, Anna".
            testsupport::tippeUndVerlasse(ma, neu);
            EXPECT_EQ(kind<QLabel>(f, "lblMAName_A")->text().toStdString(), "Weber, Anna");
        } else {
            // Here the field is not left before the save, so the save itself has to fetch the
            // name. Otherwise number 3 would be stored beside the name "Weber, Anna" from the
            // first pass.
            testsupport::bearbeite(ma, neu);
        }
        kind<QPushButton>(f, "BtnSpeichern")->click();
        ASSERT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
        const db::Row r = *conn().first("SELECT * FROM VAKO061 WHERE LfdNr=1");
        EXPECT_EQ(r.str("Ausf_LfdNr"), neu);
        EXPECT_EQ(r.str("Ausf_Name1").toStdString(), verlassen ? "Weber, Anna" : "Schmidt, Karl");
    }
}

// The voucher panel is opened from the list's context menu without "Bearb.", so closing has to
// look at its input in addition to the record's own.
TEST_F(AtrFenster, TypedVoucherDataIsNotDroppedWhenTheWindowCloses) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    TFrm_AtrVw f(dm(), 1, 0, 0);
    aktiv(f);
    // "noch nicht abgeschlossen ... TROTZDEM?" Yes
    testsupport::waehleImKontextmenue(kind<QTableView>(f, "AdvSGAtr"), "&Rechnungsdaten Bearbeiten");
    ASSERT_TRUE(kind<QWidget>(f, "PExtBeleg")->isVisibleTo(&f)) << msgs_.texts().join("|").toStdString();
    QLineEdit* nr = kind<QLineEdit>(f, "EdBelegNr");
    nr->setFocus();
    testsupport::tippe(nr, "RE-4711");
    msgs_.answerNext(platform::MsgAnswer::No);
    f.close();
    EXPECT_TRUE(f.isVisible()) << "the typed voucher number is not thrown away unasked";
    EXPECT_EQ(nr->text(), "RE-4711");
    // Presses Enter on the next question instead of naming an answer, so the outcome depends on
    // which button is the default. It has to be the one that keeps the input.
    msgs_.pressEnterNext();
    f.close();
    EXPECT_TRUE(f.isVisible()) << "Enter on the question to discard them keeps them";
    EXPECT_EQ(nr->text(), "RE-4711");
}

// Typed voucher data of one order, then "Rechnungsdaten Bearbeiten" on another: the typed data is not
// replaced unasked; "Nein" keeps it for the order it was typed for, "Ja" shows the other order's data.
TEST_F(AtrFenster, TypedVoucherDataIsNotReplacedByAnotherOrdersUnasked) {
    for (const bool verwerfen : {false, true}) {
        SCOPED_TRACE(verwerfen ? "Ja" : "Nein");
        conn().execute("DELETE FROM VAKO061");
        auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
        auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
        // Only order 2 gets an actual end and a voucher number. It counts as finished and raises
        // no question about that, whereas order 1 does.
        conn().execute("UPDATE VAKO061 SET EndDatumTats=StartDatum, EBelegNr=? WHERE LfdNr=?", {QStringLiteral("RE-2"), 2});
        TFrm_AtrVw f(dm(), 1, 0, 0);
        aktiv(f);
        QTableView* liste = kind<QTableView>(f, "AdvSGAtr");
        // Finds the row by the LfdNr in the last column, since the position depends on the
        // sorting. The ASSERT inside leaves just the lambda, so a row that was not found fails the
        // test without stopping it here.
        const auto rechnungsdaten = [&](qint64 lfdNr) {
            for (int r = 0; r < liste->model()->rowCount(); ++r)
                if (liste->model()->index(r, liste->model()->columnCount() - 1).data().toLongLong() == lfdNr) liste->selectRow(r);
            ASSERT_EQ(gewaehlteZeile(f), lfdNr);
            testsupport::waehleImKontextmenue(liste, "&Rechnungsdaten Bearbeiten");
        };
        rechnungsdaten(1);   // "noch nicht abgeschlossen ... TROTZDEM?" Yes
        ASSERT_TRUE(kind<QWidget>(f, "PExtBeleg")->isVisibleTo(&f));
        QLineEdit* nr = kind<QLineEdit>(f, "EdBelegNr");
        testsupport::tippe(nr, "RE-4711");

        msgs_.clear();
        // The prepared answer goes to the first question that comes. Since order 2 is finished,
        // that is the question about discarding the typed data.
        msgs_.answerNext(verwerfen ? platform::MsgAnswer::Yes : platform::MsgAnswer::No);
        rechnungsdaten(2);   // finished: no question about that
        EXPECT_TRUE(msgs_.contains("Sollen diese VERWORFEN werden?")) << msgs_.texts().join("|").toStdString();
        EXPECT_EQ(nr->text().toStdString(), verwerfen ? "RE-2" : "RE-4711");
        kind<QPushButton>(f, "BtnPostExtBeleg")->click();
        // After No, the typed number must be written to order 1, for which it was entered,
        // although "Rechnungsdaten Bearbeiten" was last called for order 2. After Yes, order 1
        // remains without a number. Order 2 keeps "RE-2" both times.
        EXPECT_EQ(conn().scalar("SELECT EBelegNr FROM VAKO061 WHERE LfdNr=1").toString().toStdString(), verwerfen ? "" : "RE-4711");
        EXPECT_EQ(conn().scalar("SELECT EBelegNr FROM VAKO061 WHERE LfdNr=?", {2}).toString().toStdString(), "RE-2");
    }
}

namespace {
// Presses Enter on every message box that comes up, as a hurried user does, and notes what it offered.
struct EnterAufJedeFrage {
    struct Box {
        QString text;
        QStringList knoepfe;
        QString standard;   // the button Enter pressed
    };
    QList<Box> boxen;
    QTimer timer;
    EnterAufJedeFrage() {
        // Removing the responder takes the scripted answers out of play, so msgs_ no longer
        // decides and real message boxes appear.
        platform::MessageService::setResponder({});   // the real boxes
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // Between two questions there is no active modal widget, and a box may exist before it
            // is shown. In both cases this tick does nothing and the next one looks again.
            if (!box || !box->isVisible()) return;
            // The box is noted down before the key is sent, because Enter closes it and its
            // buttons would no longer be available. Without a default button the text stays empty.
            Box b{box->text(), {}, box->defaultButton() ? box->defaultButton()->text() : QString()};
            for (QAbstractButton* k : box->buttons()) b.knoepfe << k->text();
            boxen << b;
            testsupport::taste(box, Qt::Key_Return);
        });
        timer.start();
    }
    // Refers to the latest box alone, so it has to be asked before another question comes up. With
    // no box so far it gives false.
    bool ja() const { return !boxen.isEmpty() && boxen.last().standard == "&Ja"; }
};
} // namespace

// Does not prescribe which button is the default. It reads the default from each box and then
// requires the matching result, so a box whose Enter did something other than its marked button
// would fail.
TEST_F(AtrFenster, EnterOnEveryQuestionDoesWhatTheDefaultButtonSays) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
    conn().execute("UPDATE VAKO061 SET EndDatumPlan=StartDatum");
    conn().execute("UPDATE VAKO061 SET ANAG_LfdNr=? WHERE LfdNr=?", {9, 2});
    EnterAufJedeFrage enter;
    // Looks at the latest box and demands both Yes and No in it, so a plain notice with one button
    // does not pass as a question. The text is read as UTF-8 because of umlauts such as in
    // "LÖSCHEN".
    const auto frage = [&](const char* teil) {
        ASSERT_FALSE(enter.boxen.isEmpty()) << teil;
        EXPECT_TRUE(enter.boxen.last().text.contains(QString::fromUtf8(teil))) << enter.boxen.last().text.toStdString();
        EXPECT_TRUE(enter.boxen.last().knoepfe.contains("&Ja") && enter.boxen.last().knoepfe.contains("&Nein"))
            << teil << ": " << enter.boxen.last().knoepfe.join(",").toStdString();
    };
    {
        TFrm_AtrVw f(dm(), 2, 0, 0);
        aktiv(f);
        // the content question of a double click
        emit kind<QTableView>(f, "AdvSGAtr")->doubleClicked(kind<QTableView>(f, "AdvSGAtr")->currentIndex());
        frage("Wollen Sie jetzt den Auftrags-INHALT bearbeiten?");
        // The editor call is counted against the default button: one call if Enter meant Yes, none
        // if it meant No.
        EXPECT_EQ(editorAufrufe().size(), enter.ja() ? 1 : 0);

        // another client for the order being edited
        ASSERT_EQ(kind<QLabel>(f, "PANr")->text(), "K9/9");
        kind<QPushButton>(f, "BtnBearb")->click();
        kind<QPushButton>(f, "BtnSuchAGAN")->click();
        frage("dem Kunden");
        // Order 2 belongs to client 9 and the search answers with its preset customer 7, so the
        // label tells whether the change was accepted.
        EXPECT_EQ(kind<QLabel>(f, "PANr")->text(), enter.ja() ? "K7/7" : "K9/9");

        // discarding on "Abbruch"
        const int vorher = int(enter.boxen.size());
        testsupport::bearbeite(kind<QLineEdit>(f, "AtrBezeichnung"), "neu");
        kind<QPushButton>(f, "BtnAbbruch")->click();
        // Compares with the number of boxes before the input, because frage() would otherwise
        // examine the older question about the customer if none had come up.
        ASSERT_GT(enter.boxen.size(), vorher);
        frage("VERWERFEN");
        EXPECT_EQ(f.modus(), enter.ja() ? 'B' : 'A');
        // Depending on the default, "Abbruch" has either ended the editing or not. Starting it
        // again where needed lets the deletion begin from the same mode in both cases.
        if (f.modus() == 'B') kind<QPushButton>(f, "BtnBearb")->click();

        // deleting
        kind<QPushButton>(f, "BtnLoeschen")->click();
        frage("LÖSCHEN wollen?");
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061 WHERE LfdNr=?", {2}).toInt(), enter.ja() ? 0 : 1);
        EXPECT_EQ(f.modus(), 'B');
    }
    EXPECT_EQ(conn().first("SELECT AtrBezeichnung FROM VAKO061 WHERE LfdNr=1")->str("AtrBezeichnung"), "Park") << "nothing else written";
}

// What the user types is what is saved, and a stored value the user did not touch stays exactly as stored
// while another field changes: the codes the window shows in their one form too.
TEST_F(AtrFenster, TheSaveWritesWhatWasTypedAndLeavesUntouchedValuesAsStored) {
    // One pass: values stored beforehand, text to type and the columns expected afterwards. An
    // empty text means that the field is not touched, so clearing a field cannot be expressed
    // here.
    struct Fall {
        const char* name;
        QList<std::pair<const char*, QString>> gespeichert;   // the order before the window opens
        QString bezeichnung, bemerkung;                        // typed, when not empty
        QList<std::pair<const char*, QString>> erwartet;      // columns afterwards
    };
    const QList<Fall> faelle{
        {"a name with a leading blank and an apostrophe", {}, " Kinder's Park", {}, {{"AtrBezeichnung", " Kinder's Park"}}},
        {"stored values left alone while the remark changes",
         {{"AtrBezeichnung", " Park 'Nord'"}, {"DLDBNr", " 1"}, {"AtrWHEinh", "m"}},
         {}, "neu",
         {{"AtrBezeichnung", " Park 'Nord'"}, {"DLDBNr", " 1"}, {"AtrWHEinh", "m"}, {"AtrBemerkung", "neu"}}},
    };
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    conn().execute("UPDATE VAKO061 SET EndDatumPlan=StartDatum");
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Brings the four columns back to a known state, as both cases work on the same row and
        // the first leaves its description behind.
        conn().execute("UPDATE VAKO061 SET AtrBezeichnung=?, DLDBNr=?, AtrWHEinh=?, AtrBemerkung=? WHERE LfdNr=1",
                       {QStringLiteral("Park"), QString(), QString(), QString()});
        // Column names cannot be bound as parameters, so they are put into the statement itself,
        // while the value stays bound. This is what lets the apostrophe in " Park 'Nord'" reach
        // the table unchanged.
        for (const auto& [spalte, wert] : fall.gespeichert)
            conn().execute(QStringLiteral("UPDATE VAKO061 SET %1=? WHERE LfdNr=1").arg(QLatin1String(spalte)), {wert});
        msgs_.clear();
        TFrm_AtrVw f(dm(), 1, 0, 0);
        f.show();
        kind<QPushButton>(f, "BtnBearb")->click();
        ASSERT_EQ(f.modus(), 'A');
        // The text is set exactly as given, with its leading blank, and must not be trimmed on the
        // way to the table.
        if (!fall.bezeichnung.isEmpty()) kind<QLineEdit>(f, "AtrBezeichnung")->setText(fall.bezeichnung);
        if (!fall.bemerkung.isEmpty()) kind<QPlainTextEdit>(f, "MBemerkung")->setPlainText(fall.bemerkung);
        kind<QPushButton>(f, "BtnSpeichern")->click();
        EXPECT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
        const db::Row r = *conn().first("SELECT * FROM VAKO061 WHERE LfdNr=1");
        // The second case compares untouched columns as well: " 1" must keep its blank and "m" its
        // spelling although the window may show these codes differently, while the remark alone
        // becomes "neu".
        for (const auto& [spalte, wert] : fall.erwartet) EXPECT_EQ(r.str(spalte).toStdString(), wert.toStdString()) << spalte;
    }
}
