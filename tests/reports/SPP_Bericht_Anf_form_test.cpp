/*
 * Drives the report request dialog by clicks, typed dates and row presses, and checks what its two
 * trees, its fields and the shared state in dm() hold afterwards. The fixture seeds one order with
 * two playgrounds and puts a recorder into WindowRegistry, so that windows the dialog opens are
 * noted in aufrufe_ and answered with canned values. Questions and notices go through msgs_, where
 * an answer is queued before the click that asks. Choosing a list kind fills the left tree and
 * pressing a row there fills the right one; links and rechts turn both into string lists to
 * compare.
 */
#include "reports/SPP_Bericht_Anf_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Grid.h"
#include "core/KundIdentErg.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using reports::TFrm_SPP_BerichtAnford;
using core::Record;

namespace {

// Order "2024-0007" of customer 5 with playgrounds "Nord" (100: swing 101, slide 102) and "Süd" (200: bench
// 201); each playground has its inspection header in the order, Nord rated 4, Süd 1.
class BerichtAnforderung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp ends that function alone, so without this check the
        // seeding below would go on after a failed setup.
        if (HasFatalFailure()) return;
        dm().paths.sReportDir = ordner_.path();
        dm().GlZugriff = 99;
        // the own company: its abbreviation is no name to show
        dm().GlFirmAbk = "PDN";
        // A dialog without a customer shows the own company; the first test expects " Prüfdienst
        // Nord GmbH " from these names.
        dm().FName = "Prüfdienst Nord";
        dm().FName1 = "Prüfdienst Nord";
        dm().FName2 = "GmbH";
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "K5"}, {"Name1", "Gemeinde Lindau"}});
        // The order is open, which the first test meets as a notice when it is chosen. Its planned
        // end, 29 March, stands in this row but not in the answer of the order window, so the
        // dialog's second date has to come from here.
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 61}, {"AtrNrS", kAuftrag}, {"LfdNr_VAKO001", 5},
                                                     {"Status", "1 OFFEN"}, {"StartDatum", QDate(2024, 3, 4)}, {"EndDatumPlan", QDate(2024, 3, 29)}});
        // A playground has kind 1 and its own number as group; its objects have kind 2 and the
        // playground's number as group. The kind also sets the class shown in the trees, SPP or
        // GER.
        auto objekt = [&](int nr, int gruppe, int art, const char* name, int fk) {
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                         {"TreeTitle", QString::fromUtf8(name)}, {"ObjektBezeichnung", QString::fromUtf8(name)},
                                                         {"LfdNr_VAKO001", 5}, {"Fehlerklasse", fk}, {"ObjektKlasse", art == 1 ? "SPP" : "GER"}});
        };
        objekt(100, 100, 1, "Nord", 4);
        objekt(101, 100, 2, "Schaukel", 4);
        objekt(102, 100, 2, "Rutsche", 2);
        objekt(200, 200, 1, "Süd", 1);
        objekt(201, 200, 2, "Bank", 1);
        int nr = 0;
        // The five content rows get the numbers 1 to 5. An object has the same class here as in
        // its own row above and in its finding below, so the expected lists do not depend on which
        // of the three is read.
        for (const auto& [objekt, gruppe, art, ordnung] : {std::tuple{100, 100, 1, 4}, std::tuple{101, 100, 2, 4}, std::tuple{102, 100, 2, 2},
                                                           std::tuple{200, 200, 1, 1}, std::tuple{201, 200, 2, 1}})
            testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", ++nr}, {"AtrNrS", kAuftrag}, {"LfdNr_VAKO010", objekt},
                                                         {"Gruppe_VAKO010", gruppe}, {"ObjektArt", art}, {"LfdNr_VAKO001", 5},
                                                         {"LfdNr_VAKO061", 61}, {"OrdnungsNr", ordnung}, {"AtrStatus", 2},
                                                         {"PrfDatum", QDateTime(QDate(2024, 3, 12), QTime(9, 0))}});
        // Restarting the counter numbers the findings 9001 to 9005. Their classes are 4, 4, 2, 1
        // and 1, so a range of 3 to 6 leaves Nord and its swing, and a range of 1 to 1 leaves Süd
        // and its bench.
        nr = 0;
        for (const auto& [objekt, fk] : {std::pair{100, 4}, std::pair{101, 4}, std::pair{102, 2}, std::pair{200, 1}, std::pair{201, 1}})
            testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 9000 + ++nr}, {"LfdNr_VAKO010", objekt}, {"LfdNr_VAKO001", 5},
                                                         {"AtrNrS", kAuftrag}, {"Prf_Datum", QDateTime(QDate(2024, 3, 12), QTime(9, 0))},
                                                         {"Letzt_Dat", QDateTime(QDate(2024, 3, 12), QTime(9, 0))},
                                                         {"Letzt_FK", fk}, {"Fehlerklasse", fk}, {"Befund_Art", "HU"}, {"Kurztext", "Befund"}});
        // The order window gets the seeded order as its result, any other window is accepted
        // without values. A test that needs different answers sets its own recorder over this one.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            if (c.className == "TFrm_AtrIdent")
                return core::WindowResult{core::WindowResult::Accepted,
                                          {{"Erg_AtrNrS", kAuftrag}, {"Erg_AtrBez", "Hauptuntersuchung"}, {"Erg_LfdNrVAKO001", 5},
                                           {"Erg_LfdNr061", 61}, {"Erg_AtrArtKz", 0}, {"Erg_PrfArt", "H"}, {"Erg_StartIST", "04.03.2024"},
                                           {"Erg_Ausf", "Prüfer Maier"}}};
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
    }
    void TearDown() override {
        // The recorder sits in the registry and holds a pointer to the fixture. Left in place, a
        // later call would append to the list of a fixture already destroyed.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // Reads the model behind the left tree in row order, so the expected lists check the sorting
    // as well as the content.
    static QStringList links(TFrm_SPP_BerichtAnford& f) {
        QStringList r;
        for (int i = 0; i < f.Qry_SPP->rowCount(); ++i) r << f.Qry_SPP->row(i).str("platzname");
        return r;
    }
    // Walks the right tree depth first and puts two blanks before a text for each level. "  Bank
    // 201" is therefore a child of the entry above it, while "Schaukel  Befund" stands on the top
    // level.
    static QStringList rechts(TFrm_SPP_BerichtAnford& f) {
        QStringList r;
        // Needs a named type, because the lambda calls itself.
        std::function<void(QTreeWidgetItem*, int)> gehe = [&](QTreeWidgetItem* it, int tiefe) {
            r << QString(tiefe * 2, ' ') + it->text(0);
            for (int i = 0; i < it->childCount(); ++i) gehe(it->child(i), tiefe + 1);
        };
        for (int i = 0; i < f.dxDBTreeView1->topLevelItemCount(); ++i) gehe(f.dxDBTreeView1->topLevelItem(i), 0);
        return r;
    }
    // a press on the row, as the mouse gives it
    static void zeile(TFrm_SPP_BerichtAnford& f, int i) {
        // Setting the current index moves the selection but sends no pressed signal, so that one
        // is emitted separately.
        f.dxDBTreeView2->setCurrentIndex(f.Qry_SPP->index(i, 0));
        emit f.dxDBTreeView2->pressed(f.Qry_SPP->index(i, 0));
    }

    static constexpr const char* kAuftrag = "2024-0007";
    QTemporaryDir ordner_;
    QList<core::WindowCall> aufrufe_;
    platform::ScriptedMessages msgs_;
};

// One dialog goes through the list kinds in turn and keeps its state: the order chosen in the
// second step still applies to the defect list and the inspection report further down.
TEST_F(BerichtAnforderung, AUserChoosesAnOrderAndTheTreesFollowKindAndClassRange) {
    // The arguments after dm() are list kind, playground, order, period from and to, and class
    // range, as the menu test below names them. A blank kind and the number 0 preset nothing; the
    // dialog then starts as 'M' with an empty list.
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    EXPECT_EQ(f.windowTitle(), "VAKO   Listen - Anforderung");
    EXPECT_EQ(f.PKunde->text(), " Prüfdienst Nord GmbH ");
    EXPECT_EQ(f.h_Liart, 'M');
    EXPECT_FALSE(f.BtnDruck->isEnabled());
    EXPECT_EQ(f.Qry_SPP->rowCount(), 0);

    // checklist without an order: every playground of the tenant
    f.RBPruefLi->click();
    EXPECT_EQ(links(f), (QStringList{"Nord", "Süd"}));
    EXPECT_TRUE(f.BtnDruck->isEnabled());

    // choosing the order: the open order is announced, its playgrounds listed, its customer active
    f.Btn_AtrSuch->click();
    ASSERT_FALSE(aufrufe_.isEmpty());
    EXPECT_EQ(aufrufe_.last().className, "TFrm_AtrIdent");
    EXPECT_TRUE(msgs_.contains("ist noch nicht abgeschlossen!"));
    EXPECT_EQ(f.PAuftragNr->text(), kAuftrag);
    // The choice is also written to the shared data module, so order and customer hold beyond this
    // dialog.
    EXPECT_EQ(dm().GlAtrNrS, kAuftrag);
    EXPECT_EQ(dm().GlLfdNr001, 5);
    EXPECT_EQ(dm().GlKName1, "Gemeinde Lindau");
    EXPECT_EQ(f.DTP_Von->datum(), QDate(2024, 3, 4));
    EXPECT_EQ(f.DTP_Bis->datum(), QDate(2024, 3, 29));
    EXPECT_EQ(links(f), (QStringList{"Nord", "Süd"}));

    // a click on "Süd": its objects in the order on the right
    zeile(f, 1);
    EXPECT_EQ(f.Lbl_SPP->text(), "Süd (SPP)");
    EXPECT_EQ(rechts(f), (QStringList{"Süd  200", "  Bank  201"}));

    // defect list: only playgrounds rated 3 to 6 in the order
    f.RBMaengel->click();
    EXPECT_EQ(f.h_Liart, 'M');
    EXPECT_FALSE(f.RGFehlerklasse.box->isHidden());
    EXPECT_EQ(links(f), (QStringList{"Nord"}));
    zeile(f, 0);
    // the findings the defect list prints: the slide's finding in this order (2) lies outside the range
    EXPECT_EQ(rechts(f), (QStringList{"Nord  Befund", "Schaukel  Befund"}));

    // class range "Fehlerfreie (1)": the playgrounds whose inspection found no defect
    f.RGFehlerklasse.knoepfe->button(1)->click();
    EXPECT_EQ(f.prf_stat_von, "1");
    EXPECT_EQ(f.prf_stat_bis, "1");
    EXPECT_EQ(links(f), (QStringList{"Süd"}));
    // Reading the left list again empties the right tree, so Nord's findings do not stay beside a
    // list that shows Süd. The new ones come with the next press on a row.
    EXPECT_TRUE(rechts(f).isEmpty());
    zeile(f, 0);
    EXPECT_EQ(rechts(f), (QStringList{"Süd  Befund", "Bank  Befund"}));
    f.RGFehlerklasse.knoepfe->button(0)->click();
    EXPECT_EQ(links(f), (QStringList{"Nord", "Süd"}));

    // inspection report: the findings of the playground in the order, then printed through the report form
    f.RBErgLi->click();
    EXPECT_EQ(f.h_Liart, 'E');
    EXPECT_FALSE(f.RGBerichtStatus.box->isHidden());
    EXPECT_EQ(links(f), (QStringList{"Nord", "Süd"}));
    zeile(f, 0);
    // Playground, swing and slide have one finding each. All classes are chosen by now, so the
    // slide's class 2 counts too.
    EXPECT_EQ(f.lblanzObj->text(), "3");
    EXPECT_EQ(f.Qry_Liste1.size(), 3);
    f.BtnDruck->click();
    // The arguments are read by position, so a different window has to stop the test here.
    // Position 0 is the query, 6 the playground and 10 the kind of report.
    ASSERT_EQ(aufrufe_.last().className, "TFrmSPP_Bericht");
    const QVariantMap abfrage = aufrufe_.last().args.at(0).toMap();
    EXPECT_EQ(aufrufe_.last().args.at(6).toInt(), 100);
    EXPECT_EQ(aufrufe_.last().args.at(10).toString(), "Bericht");
    // Running the statement with the bind values handed over shows that the two fit together and
    // give the same three findings as the dialog.
    EXPECT_EQ(conn().select(abfrage.value("sql").toString(), abfrage.value("binds").toList()).size(), 3);

    // "Ungedruckt" keeps both (status 2); the playgrounds read again
    f.RGBerichtStatus.knoepfe->button(0)->click();
    EXPECT_EQ(links(f), (QStringList{"Nord", "Süd"}));
    f.BtnBeenden->click();
    EXPECT_TRUE(dm().GlChildLi.isEmpty());
}

// What the menus and the object form open: the dialog itself, with the arguments they pass.
TEST_F(BerichtAnforderung, TheMenuCommandOpensTheDialogNotThePlaceholder) {
    // With the recorder from SetUp in place, open would be answered without a real window and the
    // steps below would not run.
    core::WindowRegistry::setRecorder({});
    TFrm_SPP_BerichtAnford::registerWindow();
    // Stays empty unless the steps ran while the dialog was open, so comparing the title at the
    // end also proves that they did.
    QString titel;
    // The steps are handed over before open, because open does not come back until the modal
    // dialog is closed. The click on BtnBeenden at their end lets it return.
    testsupport::wennModal<TFrm_SPP_BerichtAnford>([&](TFrm_SPP_BerichtAnford& w) {
        titel = w.windowTitle();
        w.RBObjListe->click();
        EXPECT_EQ(links(w), (QStringList{"Nord", "Süd"}));
        w.BtnBeenden->click();
    });
    // Names and values match by position and carry the same blank presets as the constructor calls
    // in the other tests.
    const core::WindowResult r = core::WindowRegistry::open(
        nullptr, dm(),
        core::WindowCall{"TFrm_SPP_BerichtAnford", "Berichte und Listen", {"u_liart", "u_SPPNr", "u_atrnrs", "u_datvon", "u_datbis", "u_fkbereich"},
                         {" ", 0, "", "", "", 0}});
    EXPECT_EQ(titel, "VAKO   Listen - Anforderung");
    EXPECT_EQ(r.code, core::WindowResult::Rejected);
    // The registry outlasts the test, so the entry made by registerWindow is taken out again.
    core::WindowRegistry::remove("TFrm_SPP_BerichtAnford");
}

TEST_F(BerichtAnforderung, ABadDateIsRefusedNamingItsFieldBeforeAnyListReads) {
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.RBMaengel->click();
    // Kept to show that the refused print leaves the list as it was.
    const int vorher = f.Qry_SPP->rowCount();
    msgs_.clear();
    testsupport::tippeUndVerlasse(f.DTP_Von, "31.02.2024");
    EXPECT_FALSE(f.DTP_Von->fehler().isEmpty());
    // A click on a disabled Qt button does nothing, so the button is enabled by hand to make the
    // press reach the date check.
    f.BtnDruck->setEnabled(true);
    f.BtnDruck->click();
    EXPECT_TRUE(msgs_.contains("\"Zeitraum von\" steht kein gültiges Datum")) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(f.Qry_SPP->rowCount(), vorher);

    // a period that ends before it starts
    testsupport::tippeUndVerlasse(f.DTP_Von, "01.04.2024");
    testsupport::tippeUndVerlasse(f.DTP_Bis, "01.03.2024");
    EXPECT_TRUE(msgs_.contains("liegt nach dem Datum im Feld \"Zeitraum bis\""));

    // Enter in a date field takes the date and reads the list; the dialog stays open
    testsupport::tippeUndVerlasse(f.DTP_Bis, "31.03.2024");
    f.DTP_Von->setFocus();
    // The field still holds 1 April. Selecting it all lets the typed text replace it, and 1 March
    // to 31 March is a valid period again.
    f.DTP_Von->selectAll();
    testsupport::tippe(f.DTP_Von, "1.3.24");
    // Return in a QDialog can press the default button, so the check that the window is still
    // visible matters as much as the date.
    testsupport::taste(f.DTP_Von, Qt::Key_Return);
    EXPECT_EQ(f.DTP_Von->datum(), QDate(2024, 3, 1));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(links(f), (QStringList{"Nord"}));
}

TEST_F(BerichtAnforderung, FromTheObjectFormThePlaygroundIsPresetAndItsObjectsShow) {
    // The number 200 presets Süd and narrows the left list to it, although Nord belongs to the
    // same customer.
    TFrm_SPP_BerichtAnford f(dm(), ' ', 200, "", "", "", 0);
    f.show();
    f.RBObjListe->click();
    EXPECT_EQ(links(f), (QStringList{"Süd"}));
    // the preset playground's objects show at once
    EXPECT_EQ(rechts(f), (QStringList{"Süd  SPP  200", "  Bank  GER  201"}));

    // the abort question has Yes and No; No keeps the run going, Enter aborts
    msgs_.answerNext(platform::MsgAnswer::No);
    // No list is running here, so the button is enabled by hand.
    f.BtnAbbruch->setEnabled(true);
    f.BtnAbbruch->click();
    EXPECT_FALSE(f.b_abbruch);
    // Enter takes the default answer, which has to be Yes for the flag to be set. Aborting sets
    // b_abbruch and leaves the dialog open.
    msgs_.pressEnterNext();
    f.BtnAbbruch->click();
    EXPECT_TRUE(f.b_abbruch);
    EXPECT_TRUE(f.isVisible());
}

TEST_F(BerichtAnforderung, ACancelledOrderChoiceLeavesNoCustomerAndNoCustomersRows) {
    // In client mode the lists are held to the active customer. Customer 5 owns both playgrounds,
    // so both show until the choice is cancelled.
    dm().GlMandSys = 1;
    core::setActiveCustomer(dm(), core::kundIdentErg(*conn().first("SELECT * FROM VAKO001 WHERE LfdNr=?", {5})), QString());
    dm().GlAtrNrS = "2023-0001";
    testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2023-0001");   // the order findings are documented on
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        aufrufe_ << c;
        return core::WindowResult{core::WindowResult::Rejected, {}};
    });
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    EXPECT_EQ(f.PKunde->text(), "[5/K5]  Gemeinde Lindau ");
    f.RBObjListe->click();
    EXPECT_EQ(links(f), (QStringList{"Nord", "Süd"}));
    f.Btn_AtrSuch->click();
    EXPECT_TRUE(msgs_.contains("Sie haben keinen zu bearbeitenden Auftrag identifiziert."));
    EXPECT_EQ(dm().GlLfdNr001, 0);
    EXPECT_TRUE(dm().GlKName1.isEmpty());
    EXPECT_TRUE(dm().GlAtrNrS.isEmpty());
    // Cleared so that the message found below comes from the second click.
    msgs_.clear();
    f.RBObjListe->click();
    // Client mode without a customer has to give an empty list; falling back to the whole tenant
    // would show both playgrounds here.
    EXPECT_TRUE(links(f).isEmpty());
    EXPECT_TRUE(msgs_.contains("Es wurden keine ensprechenden Datensätze gefunden!"));
}

TEST_F(BerichtAnforderung, InClientModeWithoutACustomerACancelledChoiceClosesTheDialog) {
    dm().GlMandSys = 1;
    dm().GlLfdNr001 = 0;
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    EXPECT_EQ(f.PKunde->text(), "Kunden-Identifikation abgebrochen");
    // The text is read before the events run; the closing has to have taken effect once they are
    // processed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

TEST_F(BerichtAnforderung, TheCareListAsksForSubClassesAndListsTheirObjects) {
    // Class 34 heads its own group and 35 belongs to group 34, which makes 35 the one sub class
    // the question counts. Swing and bench get one of the two classes each.
    testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 34}, {"Gruppe", 34}, {"Klasse", "Schaukeln"}, {"Mandant", 1}});
    testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 35}, {"Gruppe", 34}, {"Klasse", "Bänke"}, {"Mandant", 1}});
    conn().execute("UPDATE VAKO010 SET ObjektKlassenId=? WHERE LfdNr=?", {34, 101});
    conn().execute("UPDATE VAKO010 SET ObjektKlassenId=? WHERE LfdNr=?", {35, 201});
    // li_uebtext and li_ueblfdnr run in parallel, so "Bänke" and 35 belong together by position.
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        aufrufe_ << c;
        return core::WindowResult{core::WindowResult::Accepted,
                                  {{"ueb_KlasseLfdnr", 34}, {"ueb_OKText", "Schaukeln"}, {"ueb_UKText", ""},
                                   {"li_uebtext", QStringList{"Schaukeln", "Bänke"}}, {"li_ueblfdnr", QVariantList{34, 35}}}};
    });
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    msgs_.answerNext(platform::MsgAnswer::Yes);
    f.RBPflegeLi->click();
    EXPECT_TRUE(msgs_.contains("gehörenden 1 Unterklassen mit angezogen werden?"));
    EXPECT_FALSE(f.OTreeView1->isHidden());
    EXPECT_EQ(f.SGOKlassen->rowCount(), 2);
    EXPECT_EQ(f.PTitelTreeView->text(), " Insgesamt 2 Objekte");
    ASSERT_EQ(f.OTreeView1->topLevelItemCount(), 1);
    // The seeded objects name no district, so both gather under one top node.
    EXPECT_EQ(f.OTreeView1->topLevelItem(0)->text(0), "ohne Ortsteilangabe");
    EXPECT_EQ(f.OTreeView1->topLevelItem(0)->childCount(), 2);

    // removing a class: the question defaults to No; Yes empties its row and the list follows
    msgs_.answerNext(platform::MsgAnswer::Yes);
    // Row 1 is the second of the two classes. Its object goes with it, which takes the count from
    // 2 to 1.
    emit f.SGOKlassen->cellDoubleClicked(1, 0);
    EXPECT_EQ(f.PTitelTreeView->text(), " Insgesamt 1 Objekt");
}

// "Auftragsbezug entfernen": nothing of the order stays in the window or the program's state, so that
// the lists that follow are the ones without an order.
TEST_F(BerichtAnforderung, RemovingTheOrderLeavesNothingOfIt) {
    // Unlike the answer in SetUp, this one also carries Erg_AtrNrS_Org and Erg_AtrMANr, so there
    // is something in those places to remove.
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        aufrufe_ << c;
        return core::WindowResult{core::WindowResult::Accepted,
                                  {{"Erg_AtrNrS", kAuftrag}, {"Erg_AtrNrS_Org", "2024-0007"}, {"Erg_AtrBez", "Hauptuntersuchung"},
                                   {"Erg_LfdNrVAKO001", 5}, {"Erg_LfdNr061", 61}, {"Erg_AtrMANr", 7}, {"Erg_AtrArtKz", 0},
                                   {"Erg_PrfArt", "H"}, {"Erg_StartIST", "04.03.2024"}, {"Erg_Ausf", "Prüfer Maier"}}};
    });
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.RBPruefLi->click();
    f.Btn_AtrSuch->click();
    // Without these two checks the tests for empty texts below would also pass on fields that were
    // never filled.
    ASSERT_EQ(f.PAuftragNr->text(), kAuftrag);
    ASSERT_EQ(f.lblatrmanr->text(), "7");
    f.BtnOhneAtr->click();
    EXPECT_TRUE(f.PAuftragNr->text().isEmpty());
    for (QLabel* l : {f.Lbl_PrfArt, f.lbl_prfdatum, f.lbl_maname, f.lblatrmanr}) EXPECT_TRUE(l->text().isEmpty()) << l->objectName().toStdString();
    EXPECT_TRUE(f.h_atrnrs.isEmpty());
    EXPECT_TRUE(f.s_part.isEmpty());
    EXPECT_TRUE(dm().GlAtrNrS.isEmpty());
    EXPECT_TRUE(dm().GlAtrNrS_Org.isEmpty());
    EXPECT_EQ(dm().GlLfdNr061, 0);
    EXPECT_EQ(dm().GlAtrMANr, 0);
    EXPECT_EQ(dm().GlLfdNr001, 5);   // the customer stays
    EXPECT_EQ(links(f), (QStringList{"Nord", "Süd"}));
    // a playground clicked shows its objects and the data of a report without order
    zeile(f, 0);
    EXPECT_EQ(f.lbl_maname->text(), "Prüfdienst Nord");
    EXPECT_FALSE(f.lblanzObj->text().isEmpty());
}

} // namespace
