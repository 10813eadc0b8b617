// The main road once more, this time through the real windows: main menu entry, window, typing, buttons,
// and the rows each window leaves behind.
#include "app/Windows.h"

#include "core/DataModule.h"
#include "core/MenCommands.h"
#include "core/SPP_Men.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include "core/Record.h"
#include "findings/SPP_Befunde_form.h"
#include "orders/SPP_AtrInhalt_form.h"
#include "orders/vako_AtrVw_form.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_form.h"
#include "reports/SPP_Bericht_Anf_form.h"
#include "report/PdfProbe.h"
#include "tasks/SPP_Monitoring_TMS.h"
#include "tasks/SPP_Monitoring_TMS_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using testsupport::kind;
using testsupport::taste;
using testsupport::tippe;
using testsupport::wennModal;

namespace {

// The main window as far as the command runner sees it.
struct StrassenHost : core::MenuHost {
    QString panel;
    QStringList diverted;
    // There is no main window behind the test, so the host has no widget to offer.
    QWidget* hostWidget() override { return nullptr; }
    void setKundenPanel(const QString& t) override { panel = t; }
    void showHint(const QString&) override {}
    void runCommandById(const QString& id) override { diverted << id; }
    // Matches the list that menue() searches, the playground entries from sppCommands.
    core::MenuKind menuKind() const override { return core::MenuKind::Playground; }
};

// Fixture for the playground edition. A test runs entries through menue(), steers the windows they
// open with handlers set up beforehand, and then reads the tables through conn() to see what was
// really written.
class StrasseFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base class returns from that SetUp alone, so without this check
        // the lines below would go on with a half prepared database.
        if (HasFatalFailure()) return;
        dm().DBName = QStringLiteral("VAKO_7");
        dm().GlServiceLogin = true;   // every right
        dm().GlZ1 = 1;
        dm().GlMandSys = 1;   // the playground entries ask for the customer first
        dm().GlBenutzer = QStringLiteral("meier");
        testsupport::zeilenDa(conn(), "VAKO005", {1});   // staff row 1, which a save on the road names
        // Has to come before the first menue() call, because the entries open these windows.
        registerAllWindows();
    }
    // Runs the main menu's entry `id` as a click on it does.
    bool menue(const QString& id) {
        // The list is built anew from dm() on each call. It stays in a local until the command has
        // run, since c may point into it.
        const auto cmds = core::sppCommands(dm());
        const core::MenuCommand* c = core::findCommand(cmds, id);
        EXPECT_NE(c, nullptr) << id.toStdString();
        // The expectation above does not stop the function, so the null check keeps an unknown id
        // from being dereferenced and turns it into false.
        return c && core::runMenuCommand(dm(), host_, *c);
    }
    // An empty or NULL result converts to 0, the same as a real count of zero.
    int anzahl(const QString& sql) { return conn().scalar(sql).toInt(); }

    StrassenHost host_;
    // Collects the messages the windows show and supplies the answers queued with answerNext.
    platform::ScriptedMessages msgs_;
};

} // namespace

// One long test, because each stage works on the rows of the stages before: customer, playground
// with object, order, finding, finding under the order, report. The keys lfdNr and atrNrS and the
// row geraet are carried through. What a later stage depends on is therefore mostly checked with
// ASSERT, the rest with EXPECT, so that one run reports as many differences as possible.
TEST_F(StrasseFenster, FromANewDatabaseThroughTheWindowsOfTheMainRoad) {
    // An empty table at the start is what lets the checks below take the first row as the new one.
    ASSERT_EQ(anzahl("SELECT COUNT(*) FROM VAKO001"), 0);

    // A customer: the address entry opens the search, "Neu" the customer form.
    wennModal("TFrm_KundIdent", [](QWidget& suche) {
        // The town is typed here and not again in the customer form. The check of Ort further down
        // thus proves that the search hands its terms over to the new customer.
        tippe(kind<QLineEdit>(suche, "s_suchname"), "STADT TEICHDORF");
        tippe(kind<QLineEdit>(suche, "s_ort"), "Teichdorf");
        kind<QPushButton>(suche, "BtnNeu")->click();
    });
    bool kundeGespeichert = false;
    // Set up before the menu entry runs, like the search above: the entry blocks while its windows
    // are open, so a handler added afterwards would come too late.
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        tippe(kind<QLineEdit>(w, "Name1"), "Stadt Teichdorf");
        tippe(kind<QLineEdit>(w, "Name4"), "Kommune");   // the trade, else a hint after saving
        // A click toggles the box, so it is clicked just when it is not yet set.
        if (!kind<QCheckBox>(w, "CBKunde")->isChecked()) kind<QCheckBox>(w, "CBKunde")->click();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        // Says that the steps got this far, not that the save succeeded; the row read after the
        // entry returns proves that.
        kundeGespeichert = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    ASSERT_TRUE(menue("Allgemeine &Adressen"));
    ASSERT_TRUE(kundeGespeichert);
    // A refused save or a hint would have left its text here, and the failure output prints it.
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
    const auto kunde = conn().first("SELECT * FROM VAKO001");
    ASSERT_TRUE(kunde.has_value());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO001"), 1);
    EXPECT_EQ(kunde->str("SuchName"), "STADT TEICHDORF");
    EXPECT_EQ(kunde->str("Name1"), "Stadt Teichdorf");
    EXPECT_EQ(kunde->str("Ort"), "Teichdorf");
    const int lfdNr = kunde->toInt("LfdNr");
    // A missing key would read as 0, and later comparisons with other missing keys would then
    // agree by accident.
    ASSERT_GT(lfdNr, 0);

    // A playground with an object: the entry asks for the customer, then the object form opens.
    wennModal("TFrm_KundIdent", [](QWidget& suche) {
        // The beginning of the search name is enough. With a single customer in the table, Return
        // takes that one over.
        auto* name = kind<QLineEdit>(suche, "s_suchname");
        tippe(name, "STADT");
        taste(name, Qt::Key_Return);
    });
    bool platzGespeichert = false;
    testsupport::wennModal<playgrounds::TFrm_SPP_Objekte_2>([&](playgrounds::TFrm_SPP_Objekte_2& f) {
        // The answer must be queued before the click, since the question comes up while the click
        // is still being handled.
        msgs_.answerNext(platform::MsgAnswer::Yes);   // "Soll ein NEUER PLATZ angelegt werden?"
        kind<QPushButton>(f, "BtnAnlegen")->click();
        tippe(kind<QLineEdit>(f, "EdBezeichnung"), "Spielplatz am Teich");
        // Entered as free text instead of picking a list entry. The row keeps just the part before
        // the bracket, so ObjektKlasse is expected to be KSP.
        kind<QComboBox>(f, "PLATZKATEGORIE")->setEditText("KSP (Kinderspielplatz)");
        tippe(kind<QLineEdit>(f, "EdOrt"), "Teichdorf");
        kind<QPushButton>(f, "BtnSpeichern")->click();

        // a saved new playground is shown with its objects, ready for the first one
        EXPECT_EQ(kind<QPushButton>(f, "wwDBNav1Auswahl")->text(), "Plätze");
        msgs_.answerNext(platform::MsgAnswer::Yes);   // the new-object question
        // The same button and the same name field now create an object, because the form has moved
        // on to the playground's contents. The new row gets ObjektArt 2 instead of 1.
        kind<QPushButton>(f, "BtnAnlegen")->click();
        tippe(kind<QLineEdit>(f, "EdBezeichnung"), "Nestschaukel");
        kind<QPushButton>(f, "BtnSpeichern")->click();
        platzGespeichert = true;
        kind<QPushButton>(f, "BtnSchliessen")->click();
    });
    // Restricts the message count below to this stage. The two answers are queued inside the
    // handler, which runs after this line.
    msgs_.clear();
    ASSERT_TRUE(menue("&Spielplatz-Verwaltung"));
    ASSERT_TRUE(platzGespeichert);
    EXPECT_EQ(dm().GlLfdNr001, lfdNr) << "the customer chosen in the search is the active one";
    // Two questions are expected, one for the new playground and one for the new object; a third
    // message would be a surprise.
    EXPECT_EQ(msgs_.shown().size(), 2u) << msgs_.texts().join("|").toStdString();
    const auto platz = conn().first("SELECT * FROM VAKO010 WHERE ObjektArt=1");
    ASSERT_TRUE(platz.has_value());
    EXPECT_EQ(platz->toInt("LfdNr_VAKO001"), lfdNr);
    EXPECT_EQ(platz->str("ObjektBezeichnung"), "Spielplatz am Teich");
    EXPECT_EQ(platz->str("ObjektKlasse"), "KSP");
    const auto geraet = conn().first("SELECT * FROM VAKO010 WHERE ObjektArt=2");
    ASSERT_TRUE(geraet.has_value());
    EXPECT_EQ(geraet->str("ObjektBezeichnung"), "Nestschaukel");
    EXPECT_EQ(geraet->toInt("LfdNr_VAKO001"), lfdNr);
    // Playground and object share one table; Gruppe of the object holds the LfdNr of its
    // playground.
    EXPECT_EQ(geraet->toInt("Gruppe"), platz->toInt("LfdNr"));
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO010"), 2);

    // An order with content: the firm's order kinds are kept in its code list.
    core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 10}, {"Gruppe", 10}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"ArtNr", "S"},
                                                       {"Bezeichnung", "Auftragsarten"}, {"ArtLfdNr", 0}});
    // The entry belongs to the heading above: both carry Gruppe 10, the heading's own LfdNr. Its
    // Bezeichnung is the text looked up in the order form's box below.
    core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 11}, {"Gruppe", 10}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"ArtNr", "SPP-HU"},
                                                       {"Bezeichnung", "Hauptuntersuchung"}, {"ArtLfdNr", 3}});
    bool inhaltGespeichert = false;
    QString auftragsNr;
    testsupport::wennModal<orders::TFrm_AtrVw>([&](orders::TFrm_AtrVw& f) {
        kind<QPushButton>(f, "BtnAnlegen")->click();
        QComboBox* art = kind<QComboBox>(f, "AUFTRAGSART");
        const int i = art->findText("Hauptuntersuchung");
        // Leaves the handler, not the test. inhaltGespeichert then stays false, and the ASSERT
        // after the menu entry ends the test.
        ASSERT_GE(i, 0) << art->count();
        art->setCurrentIndex(i);
        // Qt emits activated for a choice made by the user, not for setCurrentIndex, so the signal
        // is sent by hand to make the form react as it would to a real choice.
        emit art->activated(i);
        tippe(kind<QLineEdit>(f, "wwDBEdMANr_A"), "1");
        // the content editor the saved order opens: every playground of the customer into the order
        testsupport::wennModal<orders::TFrm_SPP_AtrInhalt>([&](orders::TFrm_SPP_AtrInhalt& inhalt) {
            msgs_.answerNext(platform::MsgAnswer::Yes);
            kind<QPushButton>(inhalt, "BtnAlleHinzu")->click();
            // One node at the top although VAKO051 gets two rows: the object is placed below its
            // playground, not beside it.
            EXPECT_EQ(kind<orders::InhaltTree>(inhalt, "ATV_Ziel")->topLevelItemCount(), 1);
            inhaltGespeichert = true;
            msgs_.answerNext(platform::MsgAnswer::Yes);
            kind<QPushButton>(inhalt, "BtnClose")->click();
        });
        kind<QPushButton>(f, "BtnSpeichern")->click();   // the planned end is proposed first
        // The second click is the one that saves and brings up the content editor, whose handler
        // is therefore already waiting.
        kind<QPushButton>(f, "BtnSpeichern")->click();
        // Read while the form is still open; it is compared with the stored AtrNrS afterwards.
        auftragsNr = kind<QLineEdit>(f, "wwDBEdTreeTitle")->text();
        kind<QPushButton>(f, "BtnSchliessen")->click();
    });
    msgs_.clear();
    // No handler for the customer search is needed here, because the customer chosen for the
    // playground is still the active one.
    ASSERT_TRUE(menue("Auftrags-&Bearbeitung"));
    ASSERT_TRUE(inhaltGespeichert) << msgs_.texts().join("|").toStdString();
    const auto auftrag = conn().first("SELECT * FROM VAKO061");
    ASSERT_TRUE(auftrag.has_value());
    const QString atrNrS = auftrag->str("AtrNrS");
    // Year, five-digit counter and customer key: in 2030 the first order of customer 7 would be
    // 2030-00001-7.
    EXPECT_EQ(atrNrS, QString("%1-00001-%2").arg(QDate::currentDate().year()).arg(lfdNr)) << "with the customer's number";
    EXPECT_EQ(auftragsNr, atrNrS);
    EXPECT_EQ(auftrag->toInt("LfdNr_VAKO001"), lfdNr);
    EXPECT_EQ(auftrag->str("AtrArt"), "Hauptuntersuchung");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO061"), 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO051 WHERE AtrNrS=?", {atrNrS}).toInt(), 2) << "the playground and its object";

    // A finding with its class: the object form's findings page opens the finding editor for the object.
    bool befundGespeichert = false;
    testsupport::wennModal<playgrounds::TFrm_SPP_Objekte_2>([&](playgrounds::TFrm_SPP_Objekte_2& f) {
        kind<QPushButton>(f, "wwDBNav1Auswahl")->click();   // the playground with its objects
        auto* liste = kind<QTableView>(f, "Liste");
        int zeile = -1;
        // The row is found by its text, so the order of the list does not matter. If the name is
        // missing, zeile stays -1 and the check below catches it.
        for (int r = 0; r < liste->model()->rowCount(); ++r)
            if (liste->model()->index(r, 0).data().toString() == "Nestschaukel") zeile = r;
        ASSERT_GE(zeile, 0) << liste->model()->rowCount();
        testsupport::klickeZeile(liste, zeile);
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        seiten->setCurrentWidget(kind<QWidget>(f, "TSBefunde"));
        // Nested, because the finding editor opens from within this form, at the BtnBefund click
        // further down.
        testsupport::wennModal<findings::TFrm_SPP_Befunde>([&](findings::TFrm_SPP_Befunde& b) {
            kind<QPushButton>(b, "wwNav_Insert")->click();
            tippe(kind<QLineEdit>(b, "wwDBEd_BKText"), "Kette verschlissen");
            kind<QPushButton>(b, "PFK4")->click();
            kind<QPushButton>(b, "wwNav_Post")->click();
            // Takes the form's own flag after posting instead of a plain true, so a finding that
            // was not stored shows up after the menu entry.
            befundGespeichert = b.b_Befund;
            kind<QPushButton>(b, "wwNav_Close")->click();
        });
        kind<QPushButton>(f, "BtnBefund")->click();
        kind<QPushButton>(f, "BtnSchliessen")->click();
    });
    msgs_.clear();
    ASSERT_TRUE(menue("&Spielplatz-Verwaltung"));
    EXPECT_TRUE(befundGespeichert) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
    const auto befund = conn().first("SELECT * FROM VAKO020");
    ASSERT_TRUE(befund.has_value());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020"), 1);
    EXPECT_EQ(befund->toInt("LfdNr_VAKO010"), geraet->toInt("LfdNr"));
    EXPECT_EQ(befund->str("Kurztext"), "Kette verschlissen");
    EXPECT_EQ(befund->toInt("Fehlerklasse"), 4);
    EXPECT_EQ(conn().scalar("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {geraet->toInt("LfdNr")}).toInt(), 4)
        << "the object takes its finding's class";

    // The inspection under the order: a click on the order on the board's orders page makes it the current
    // one; the finding editor opened from the defects page then takes a new finding into that order.
    bool pruefBefund = false;
    // Kept apart from the handler that calls it: a failed ASSERT leaves this lambda alone, and the
    // caller still reaches the click that closes the board.
    const auto amBrett = [&](tasks::TFrm_SPP_Monitoring_TMS& board) {
        kind<QTabWidget>(board, "PageControl1")->setCurrentIndex(tasks::SeiteAuftrag);
        kind<QButtonGroup>(board, "RGAtrStatus")->button(4)->click();   // "4   ALLE "
        auto* auftraege = kind<QTableView>(board, "wwdbgridatr");
        ASSERT_EQ(auftraege->model()->rowCount(), 1);
        testsupport::klickeZeile(auftraege, 0);
        EXPECT_EQ(dm().GlAtrNrS, atrNrS);
        kind<QTabWidget>(board, "PageControl1")->setCurrentIndex(tasks::SeiteMaengel);
        auto* maengel = kind<QTableView>(board, "ATV_Befunde");
        // The list need not be filled the moment the page changes, so the test waits for a first
        // row. The ASSERT after it then reports both an empty list and one with too many rows.
        testsupport::warteBis([&] { return maengel->model()->rowCount() > 0; });
        ASSERT_EQ(maengel->model()->rowCount(), 1);
        testsupport::wennModal<findings::TFrm_SPP_Befunde>([&](findings::TFrm_SPP_Befunde& b) {
            kind<QPushButton>(b, "wwNav_Insert")->click();
            tippe(kind<QLineEdit>(b, "wwDBEd_BKText"), "Sitzbrett gerissen");
            // Class 3 differs from the 4 of the first finding, so the two rows cannot be mistaken
            // for each other.
            kind<QPushButton>(b, "PFK3")->click();
            kind<QPushButton>(b, "wwNav_Post")->click();
            pruefBefund = b.b_Befund;
            kind<QPushButton>(b, "wwNav_Close")->click();
        });
        testsupport::klickeZeile(maengel, 0);
        // Return on the selected defect opens the finding editor, which the handler above then
        // fills in and closes.
        taste(maengel, Qt::Key_Return);
    };
    testsupport::wennModal<tasks::TFrm_SPP_Monitoring_TMS>([&](tasks::TFrm_SPP_Monitoring_TMS& board) {
        amBrett(board);
        kind<QPushButton>(board, "wwDBNavigator1Beenden")->click();
    });
    msgs_.clear();
    ASSERT_TRUE(menue("&Monitoring|PFkt4"));
    EXPECT_TRUE(pruefBefund) << msgs_.texts().join("|").toStdString();
    // Selected by the order number; the text check below tells it from the finding entered on the
    // object form.
    const auto imAuftrag = conn().first("SELECT * FROM VAKO020 WHERE AtrNrS=?", {atrNrS});
    ASSERT_TRUE(imAuftrag.has_value());
    EXPECT_EQ(imAuftrag->str("Kurztext"), "Sitzbrett gerissen");
    EXPECT_EQ(imAuftrag->toInt("LfdNr_VAKO010"), geraet->toInt("LfdNr"));
    EXPECT_EQ(imAuftrag->toInt("Fehlerklasse"), 3);
    EXPECT_EQ(imAuftrag->toInt("LfdNr_VAKO001"), lfdNr) << "the customer's reports select its findings by it";
    EXPECT_EQ(dm().GlAtrNrS, atrNrS) << "the clicked order stays the current one";

    // The report request prints the order's inspection report as PDF: filed, registered, order done.
    QTemporaryDir ablage;
    // The test does not create this subfolder, so the print run has to. It goes away with the
    // temporary folder when the test ends.
    dm().paths.sReportDir = ablage.filePath("Berichte");
    dm().paths.sTableDir = ablage.path();
    dm().GlZugriff = 99;   // the inspection report is offered from the highest access level only
    // With -1 as the start, a handler that did not run can be told from a run that printed
    // nothing, which gives 0.
    int gedruckt = -1;
    QString pdf;
    testsupport::wennModal<reports::TFrm_SPP_BerichtAnford>([&](reports::TFrm_SPP_BerichtAnford& f) {
        testsupport::wennModal("TFrm_AtrIdent", [](QWidget& suche) {
            auto* liste = kind<QTableView>(suche, "wwDBGrid1");
            ASSERT_EQ(liste->model()->rowCount(), 1);
            testsupport::klickeZeile(liste, 0);
            taste(liste, Qt::Key_Return);
        });
        f.Btn_AtrSuch->click();
        f.RBErgLi->click();
        f.CBAlle->click();
        f.RG_Drucker.knoepfe->button(1)->click();   // "nur PDF"
        f.BtnDruck->click();
        gedruckt = int(f.letzterLauf.size());
        // first() must not be called on an empty list, hence the check of the count.
        if (gedruckt == 1) pdf = f.letzterLauf.first().pdf;
        f.BtnBeenden->click();
    });
    msgs_.clear();
    ASSERT_TRUE(menue("&Objekt/Listen"));
    ASSERT_EQ(gedruckt, 1) << msgs_.texts().join("|").toStdString();
    // in the customer's folder of the report folder, alone there
    ASSERT_TRUE(pdf.startsWith(dm().paths.sReportDir)) << pdf.toStdString() << " " << dm().paths.sReportDir.toStdString() << " " << msgs_.texts().join("|").toStdString();
    const QStringList pdfs = QFileInfo(pdf).dir().entryList({"*.pdf"}, QDir::Files);
    // Compares the whole list, so a second PDF in the folder fails as well as a missing one.
    ASSERT_EQ(pdfs, QStringList{QFileInfo(pdf).fileName()});
    // An unset or empty variable skips the copy. QFile::copy does not overwrite, so an older file
    // of the same name in that folder stays as it is.
    if (const QString behalten = qEnvironmentVariable("QUORVIK_KEEP_PDF"); !behalten.isEmpty())
        QFile::copy(pdf, QDir(behalten).filePath(QFileInfo(pdf).fileName()));   // to look at by hand
    // Line breaks and runs of blanks become single blanks, so a term is found even where the page
    // wraps it.
    const QString text = pdfprobe::text(pdf).simplified();
    for (const char* t : {"Spielplatz am Teich", "Nestschaukel", "Sitzbrett gerissen"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // TreeTitle of the registered document is the bare file name, without the folder.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052 WHERE TreeTitle=? AND AtrNrS=?", {pdfs.first(), atrNrS}).toInt(), 1);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO052"), 1);
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO061").toString(), "3 FERTIG");
}
