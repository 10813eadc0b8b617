/*
 * Drives the window that turns open tasks into lists for contractors, from its selection boxes
 * through the PDF to the mail. The fixture stores one task for each of two contractors, and a
 * recorder takes the place of the windows the form would open, keeping every call with the mail
 * data of that moment. A finished run enters its lists in VAKO052 and books each listed task by
 * filling Atr_Nummer, which takes the task out of the next selection of unbooked ones. The tests
 * therefore check messages, mails and bookings together. The last test needs no database and
 * checks how trades are reduced to recipients.
 */
#include "tasks/SPP_AufgabenLi_Anf_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/VakoDb.h"
#include "tasks/SPP_Monitoring_Pruefung.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QIcon>
#include <QMouseEvent>
#include <QProcess>
#include <QTreeView>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QPushButton>
#include <gtest/gtest.h>

using tasks::TFrm_SPP_AufgabenLi_Anf;
using core::Record;

namespace {

// One playground with a swing; open tasks for contractors 501 and 502, both with an e-mail address.
class ListenAnforderung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // PDF files go into a temporary directory that is removed together with the fixture.
        dm().paths.sReportDir = ordner_.path();
        core::insertRecord(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst Nord GmbH"}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 100}, {"Gruppe", 100}, {"ObjektArt", 1},
                                                     {"ObjektBezeichnung", "Spielplatz Lindenhof"}, {"ObjektIdNr", "SP-1"},
                                                     {"Fehlerklasse", 4}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 100}, {"ObjektArt", 2},
                                                     {"ObjektBezeichnung", "Doppelschaukel"}, {"ObjektIdNr", "SP-1-01"}});
        int nr = 0;
        for (const auto& [an, gewerk] : {std::pair{501, "Garten- u. Landschaftsbau"}, std::pair{502, "Zimmerei"}}) {
            core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", an}, {"SuchName", QString("FIRMA%1").arg(an)},
                                                         {"EMail", QString("%1@firma.de").arg(an)}, {"Name3", "Büro"}});
            // The task names its object 1 in LfdNr_VAKO010 and the playground 100 in
            // LfdNr_VAKO010_A; the contractor is in LfdNr_VAKO001_A. Atr_Nummer stays unset, so
            // the task starts unbooked.
            core::insertRecord(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", ++nr}, {"LfdNr_VAKO001", 0}, {"LfdNr_VAKO010", 1},
                                                         {"LfdNr_VAKO010_A", 100}, {"LfdNr_VAKO001_A", an}, {"Gewerk", gewerk},
                                                         {"Name", "Firma"}, {"Kurztext", "Aufgabe"}, {"ErgOrdNr", 0},
                                                         {"Datum", QDate::currentDate()}});
        }
        // The mail data travels in the global GlStringListe, which is empty again once the run is
        // over. It is copied here at the time of the call, so entry i of mails_ belongs to entry i
        // of aufrufe_.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            mails_ << dm().GlStringListe;
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
    }
    void TearDown() override {
        // The recorder captures this, so it has to go before the fixture is destroyed.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    int gebucht() { return conn().scalar("SELECT COUNT(*) FROM VAKO040 WHERE Atr_Nummer IS NOT NULL").toInt(); }

    QTemporaryDir ordner_;
    QList<core::WindowCall> aufrufe_;
    QList<QStringList> mails_;
    platform::ScriptedMessages msgs_;
};

TEST_F(ListenAnforderung, FromTheMenuBothPeriodsRunFromNewYearTo2099WithOpenUnbookedTasks) {
    TFrm_SPP_AufgabenLi_Anf f(dm(), 0, false, "", "", "", 0, 99, 99);
    const QDate neujahr(QDate::currentDate().year(), 1, 1);
    for (core::DatumFeld* d : {f.DTP_Von, f.DTPTerminVon}) EXPECT_EQ(d->datum(), neujahr);
    for (core::DatumFeld* d : {f.DTP_Bis, f.DTPTerminBis}) EXPECT_EQ(d->datum(), QDate(2099, 12, 31));
    EXPECT_EQ(f.RG_AufgabenStatus->checkedId(), 0);
    // QButtonGroup reports -1 while no button is checked: the window opens without a sort order.
    EXPECT_EQ(f.RGSort->checkedId(), -1);
    EXPECT_TRUE(f.CBFKAlle->isChecked());
    // "ALLE" plus one entry for each pair of trade and contractor. Index 1 is therefore contractor
    // 501 and index 2 is 502, which the tests below rely on.
    EXPECT_EQ(f.CBGewerkname->count(), 3);
    EXPECT_EQ(f.CBGewerkname->itemText(2), "Zimmerei: Firma [502]");
    // Counts places, not tasks: both tasks hang on the swing of the one playground.
    EXPECT_EQ(f.lbl_anzspp->text(), "1 Objekt mit Aufgabe/n");

    // a pair box clears "ALLE", clearing the last pair box ticks it again
    f.CBFK56->click();
    EXPECT_FALSE(f.CBFKAlle->isChecked());
    // The one class stored in the fixture is the playground's 4, and with this box ticked the
    // selection comes up empty.
    EXPECT_EQ(f.lbl_anzspp->text(), "KEIN Objekt/Platz mit Aufgaben nach Selektion");
    f.CBFK56->click();
    EXPECT_TRUE(f.CBFKAlle->isChecked());
}

TEST_F(ListenAnforderung, PdfOnlyRunForAllContractorsMailsEachListWithItsPdf) {
    TFrm_SPP_AufgabenLi_Anf f(dm(), 0, true, "", "", "", 0, 99, 99);
    // Button 1 writes the PDF without a preview, so this run asks for no hook and no answer.
    f.RG_Drucker->button(1)->setChecked(true);
    f.CBAutoMail->setChecked(true);
    f.BtnBerichtClick();

    // The trade box was left on "ALLE", so one click produces a list for 501 and one for 502.
    EXPECT_EQ(f.listenAnzahl(), 2);
    ASSERT_EQ(aufrufe_.size(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(aufrufe_.at(i).className, "TFrm_aMailClient");
        const QStringList& z = mails_.at(i);
        // Fatal, because the fixed places are read next: 1 holds the address, 4 the path of the
        // attachment and 9 the line with the file's name.
        ASSERT_EQ(z.size(), 13);
        EXPECT_EQ(z.at(1), QString("%1@firma.de").arg(501 + i));
        EXPECT_TRUE(QFileInfo::exists(z.at(4))) << z.at(4).toStdString();
        EXPECT_EQ(QFileInfo(z.at(4)).dir().absolutePath(), QDir(ordner_.path()).absolutePath());
        EXPECT_EQ(z.at(9), "Listen-Name: " + QFileInfo(z.at(4)).fileName());
    }
    // The trade goes into the file name without its hyphen, dot and blanks: "Garten- u.
    // Landschaftsbau" becomes "GartenuLandschaftsbau".
    EXPECT_TRUE(QFileInfo(mails_.at(0).at(4)).fileName().endsWith("_GartenuLandschaftsbau.pdf"));
    // no sort item chosen: the collective heading
    QProcess p;
    // The "-" sends the text to standard output. The tool pdftotext has to be in the search path;
    // if it cannot be started, the text stays empty and the check below fails.
    p.start("pdftotext", {mails_.at(0).at(4), "-"});
    p.waitForFinished(30000);
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains("Gewerk: Garten- u. Landschaftsbau") && text.contains("Sammel-Liste")) << text.toStdString();
    EXPECT_TRUE(msgs_.contains("Für die Selektion wurden insgesamt 2 Listen ausgegeben!"));
    EXPECT_EQ(gebucht(), 2);
    EXPECT_TRUE(dm().GlStringListe.isEmpty());
    // the booked tasks have left the tree
    EXPECT_EQ(f.objekte()->rowCount(), 0);
    EXPECT_EQ(f.lbl_anzspp->text(), "KEIN Objekt/Platz mit Aufgaben nach Selektion");
}

TEST_F(ListenAnforderung, ScreenRunAnsweredNoLeavesNoRegisterRowAndBooksNothing) {
    TFrm_SPP_AufgabenLi_Anf f(dm(), 0, true, "", "", "", 0, 99, 99);
    f.CBAutoMail->setChecked(true);
    // Limits the run to contractor 501, so one preview is expected.
    f.CBGewerkname->setCurrentIndex(1);
    EXPECT_EQ(f.lblgewerknr->text(), "501");
    int gezeigt = 0;
    // Takes the place of the preview and counts a document only if it has a page. It returns
    // false, which together with the No below leaves the run without any output.
    f.zeigeVorschau = [&](const report::Document& doc) {
        gezeigt += doc.pageCount() > 0;
        return false;
    };
    // Has to be queued before the click, because the question comes up inside the run.
    msgs_.answerNext(platform::MsgAnswer::No);   // no PDF either
    f.BtnBerichtClick();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), 0);
    EXPECT_EQ(gebucht(), 0);
    EXPECT_TRUE(aufrufe_.isEmpty());   // nothing to mail
}

// A run for one contractor that finds no task says so, as the run for all contractors does.
TEST_F(ListenAnforderung, ARunForOneContractorWithoutTasksSaysSo) {
    TFrm_SPP_AufgabenLi_Anf f(dm(), 0, true, "", "", "", 0, 99, 99);
    f.RG_Drucker->button(1)->setChecked(true);
    f.CBGewerkname->setCurrentIndex(1);
    ASSERT_EQ(f.lblgewerknr->text(), "501");
    f.BtnBericht->click();
    ASSERT_EQ(gebucht(), 1);
    // Checked before the second click, so that the message found afterwards must stem from the
    // second run.
    EXPECT_FALSE(msgs_.contains("KEINE der Selektion entsprechenden"));
    f.BtnBericht->click();   // its task is booked now
    // Still 1: the empty run did not fall back on the task of contractor 502.
    EXPECT_EQ(gebucht(), 1);
    EXPECT_TRUE(msgs_.contains("KEINE der Selektion entsprechenden")) << msgs_.texts().join("|").toStdString();
}

TEST_F(ListenAnforderung, TreeShowsPlaygroundsWithTheirObjectsAndAnObjectChoosesItsPlayground) {
    TFrm_SPP_AufgabenLi_Anf f(dm(), 0, false, "", "", "", 0, 99, 99);
    tasks::BaumModell* m = f.objekte();
    ASSERT_EQ(m->rowCount(), 1);
    const QModelIndex platz = m->index(0, 0);
    EXPECT_EQ(m->data(platz).toString(), "SP-1:  Spielplatz Lindenhof");
    EXPECT_FALSE(m->data(platz, Qt::DecorationRole).value<QIcon>().isNull());
    EXPECT_EQ(f.auswahl().spp, 100);   // the top item is chosen at once
    // The objects below a playground are read on request, so this comes before their count.
    m->lesen(platz);
    ASSERT_EQ(m->rowCount(platz), 1);
    const QModelIndex objekt = m->index(0, 0, platz);
    EXPECT_EQ(m->data(objekt).toString(), "SP-1-01:  Doppelschaukel");

    // a list for the chosen playground
    f.dxDBTreeView1->setCurrentIndex(objekt);
    // The object's own number is 1; the selection holds the 100 of the playground above it.
    EXPECT_EQ(f.auswahl().spp, 100);
    EXPECT_FALSE(f.auswahl().alleSpp);
}

TEST_F(ListenAnforderung, PanelDoubleClickMailsTheRecipientReadLastWithoutAttachment) {
    TFrm_SPP_AufgabenLi_Anf f(dm(), 0, true, "", "", "", 0, 99, 99);
    auto doppelklick = [&] {
        // Sent straight to the panel and handled before sendEvent returns, so the window need not
        // be shown and the recorder has the call at once.
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(f.PObjektDaten, &e);
    };
    doppelklick();
    ASSERT_EQ(mails_.size(), 1);
    EXPECT_EQ(aufrufe_.at(0).className, "TFrm_aMailClient");
    // Address, search name and Name3 are empty as no run has read a recipient yet. Place 4, which
    // holds the PDF path in a run, is a single blank.
    EXPECT_EQ(mails_.at(0).mid(1, 4), QStringList({"", "", "", " "}));

    f.RG_Drucker->button(1)->setChecked(true);
    f.CBAutoMail->setChecked(true);
    f.CBGewerkname->setCurrentIndex(2);   // contractor 502
    f.BtnBerichtClick();
    ASSERT_EQ(mails_.size(), 2);
    doppelklick();
    // The run's own mail is entry 1, so the second double click is entry 2. It carries the data of
    // 502, which the run read.
    ASSERT_EQ(mails_.size(), 3);
    EXPECT_EQ(mails_.at(2).mid(1, 4), QStringList({"502@firma.de", "FIRMA502", "Büro", " "}));
}

// A contractor with two trades gets one list over both in a run for "ALLE": one register row, one mail,
// every task booked on that one list.
TEST_F(ListenAnforderung, AContractorWithTwoTradesGetsOneListInARunForAll) {
    // Inserted before the window is built, so that the trade box already knows the third pair.
    core::insertRecord(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO001", 0}, {"LfdNr_VAKO010", 1},
                                                 {"LfdNr_VAKO010_A", 100}, {"LfdNr_VAKO001_A", 501}, {"Gewerk", "Zimmerei"},
                                                 {"Name", "Firma"}, {"Kurztext", "Bank"}, {"ErgOrdNr", 0}, {"Datum", QDate::currentDate()}});
    // from the board's open tasks: listed tasks are listed again, so a second list would take them
    TFrm_SPP_AufgabenLi_Anf f(dm(), 0, true, "", "01.01.2000", "31.12.2099", 0, 2, 0);
    ASSERT_EQ(f.RG_AufgabenStatus->checkedId(), 3);
    // "ALLE" and three pairs: 501 with two trades, 502 with one.
    ASSERT_EQ(f.CBGewerkname->count(), 4) << "the trade box still names each trade";
    f.RG_Drucker->button(1)->setChecked(true);
    f.CBAutoMail->setChecked(true);
    f.BtnBerichtClick();

    EXPECT_EQ(f.listenAnzahl(), 2);
    EXPECT_TRUE(msgs_.contains("Für die Selektion wurden insgesamt 2 Listen ausgegeben!"));
    ASSERT_EQ(mails_.size(), 2);
    EXPECT_EQ(mails_.at(0).at(1), "501@firma.de");
    EXPECT_EQ(mails_.at(1).at(1), "502@firma.de");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), 2);
    // each task on the list of its contractor
    const auto liste = [&](int aufgabe) { return conn().scalar("SELECT Atr_Nummer FROM VAKO040 WHERE LfdNr=?", {aufgabe}).toString(); };
    // Without this check two unbooked tasks would compare as equal in the next line.
    EXPECT_FALSE(liste(1).isEmpty());
    EXPECT_EQ(liste(3), liste(1));
    EXPECT_NE(liste(2), liste(1));
}

TEST(ListenEmpfaenger, EachContractorOnceInTheOrderOfTheTradeBox) {
    // Contractor 501 appears twice with 502 in between, so dropping neighbouring duplicates would
    // not be enough. The result keeps its first place and leaves out "ALLE" with its number 0.
    const QList<tasks::GewerkWahl> box{{"ALLE", 0, {}, {}},
                                       {"Garten: Firma [501]", 501, "Garten", "Firma"},
                                       {"Holz: Meier [502]", 502, "Holz", "Meier"},
                                       {"Zimmerei: Firma [501]", 501, "Zimmerei", "Firma"}};
    QList<int> nummern;
    for (const tasks::GewerkWahl& g : tasks::listenEmpfaenger(box)) nummern << g.nummer;
    EXPECT_EQ(nummern, (QList<int>{501, 502}));
}

} // namespace
