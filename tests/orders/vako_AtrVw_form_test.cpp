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
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <gtest/gtest.h>

using orders::TFrm_AtrVw;
using testsupport::kind;
using core::Record;

namespace {

class AtrFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlZ1 = 1;
        jahr_ = QDate::currentDate().year();
        for (const auto& [nr, bez, art] : {std::tuple{1, "AUFTRAGSART", "S"}, {2, "Hauptuntersuchung", "SPP-HU"}, {3, "Wartung", "SWART"}})
            core::insertRecord(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                         {"Bezeichnung", bez}, {"ArtNr", art}, {"ArtLfdNr", nr}});
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 7}, {"KdNr", "K7"}, {"Name1", "Stadt"}, {"Name2", "Bonn"},
                                                     {"SuchName", "BONN"}, {"Ort", "Bonn"}});
        // the contact search answers through the recorder
        core::WindowRegistry::add(core::kKundIdentWindow, core::WindowRegistry::ModalOpener([](QWidget*, core::TDataModule01&, const QVariantList&) { return 0; }));
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            geoeffnet_ << c;
            if (c.className == core::kKundIdentWindow) {
                core::KundIdentErg e;
                e.Erg_LfdNr = 7;
                e.Erg_SName = "BONN";
                e.erg_ort = "Bonn";
                return core::WindowResult{core::WindowResult::Accepted, core::kundIdentFields(e)};
            }
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
    }
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        core::WindowRegistry::remove(core::kKundIdentWindow);
        VakoDbTest::TearDown();
    }
    void auftrag(int lfdNr, const QString& atrNrS, const QString& status) {
        core::insertRecord(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"AtrNrS", atrNrS}, {"TreeTitle", atrNrS},
                                                     {"Status", status}, {"StartDatum", QDate(jahr_, 1, lfdNr)},
                                                     {"AtrBezeichnung", "Park"}, {"Ausf_LfdNr", 3}, {"AtrArt", "Hauptuntersuchung"}});
    }
    // Fills what a new order needs, as the user does.
    static void fuelle(TFrm_AtrVw& f) {
        QComboBox* art = kind<QComboBox>(f, "AUFTRAGSART");
        art->setCurrentIndex(1);
        emit art->activated(1);
        testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEdMANr_A"), "3");
    }
    int zeilen(TFrm_AtrVw& f) { return kind<QTableView>(f, "AdvSGAtr")->model()->rowCount(); }

    int jahr_ = 0;
    QList<core::WindowCall> geoeffnet_;
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(AtrFenster, NewOrderIsCheckedSavedNumberedAndItsContentOpened) {
    auftrag(1, "S-1", "1 Aktiv");
    auftrag(2, QString("%1-00077").arg(jahr_), "0 Inaktiv");
    TFrm_AtrVw f(dm(), 0, 0, 0);
    f.show();
    EXPECT_EQ(zeilen(f), 1) << "S- orders are never listed";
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
    EXPECT_EQ(kind<core::DatumFeld>(f, "DTP_Ende_Plan")->datum(), QDate::currentDate().addDays(7));
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEdMANr_A")->text(), "3") << "the input stays";
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 2);

    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(f.modus(), 'B');
    const QString nummer = QString("%1-00001").arg(jahr_);
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEdTreeTitle")->text(), nummer);
    EXPECT_EQ(zeilen(f), 2);
    ASSERT_FALSE(geoeffnet_.isEmpty());
    EXPECT_EQ(geoeffnet_.last().className, "TFrm_SPP_AtrInhalt");
    EXPECT_EQ(geoeffnet_.last().args.value(8), nummer);
    EXPECT_EQ(dm().GlAtrNrS, nummer);
}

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
    EXPECT_TRUE(kind<QLineEdit>(f, "wwDBEdTreeTitle")->text().endsWith("-00001-7"));
    fuelle(f);
    emit kind<core::DatumFeld>(f, "DTP_Beginn")->editingFinished();   // the end follows the start
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    const auto row = conn().first("SELECT AtrNrS, LfdNr_VAKO001, ANAG_Name1 FROM VAKO061");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("AtrNrS"), QString("%1-00001-7").arg(jahr_));
    EXPECT_EQ(row->toInt("LfdNr_VAKO001"), 7);
    EXPECT_EQ(row->str("ANAG_Name1"), "Stadt");
    EXPECT_EQ(dm().GlExtDBNr, "5");
}

TEST_F(AtrFenster, EditingWarnsAboutTheStatusAndAnOrderWithContentStays) {
    auftrag(1, QString("%1-00001").arg(jahr_), "1 Aktiv");
    core::insertRecord(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", QString("%1-00001").arg(jahr_)}});
    TFrm_AtrVw f(dm(), 1, 0, 0);
    f.show();
    EXPECT_EQ(f.auftrag().lfdNr, 1);
    kind<QPushButton>(f, "BtnBearb")->click();
    EXPECT_EQ(f.modus(), 'A');
    ASSERT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(msgs_.texts()[0].contains(">>> AKTIV <<<"));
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
    EXPECT_EQ(conn().first("SELECT AtrBezeichnung FROM VAKO061")->str("AtrBezeichnung"), "Park");
}

TEST_F(AtrFenster, FollowUpMovesTheDatesAndTakesThePredecessorsContentAlong) {
    const QString vorg = QString("%1-00077").arg(jahr_);
    auftrag(2, vorg, "1 Aktiv");
    conn().execute("UPDATE VAKO061 SET EndDatumPlan=?, AtrArtKz=1 WHERE LfdNr=2", {QDate(jahr_, 1, 9)});
    for (const auto& [nr, gr, art] : {std::tuple{100, 100, 1}, {101, 100, 2}}) {
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gr}, {"ObjektArt", art}, {"ObjektBezeichnung", "Platz"}});
        core::insertRecord(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", nr}, {"AtrNrS", vorg}, {"LfdNr_VAKO010", nr}});
    }
    TFrm_AtrVw f(dm(), 2, 0, 0);
    f.show();
    ASSERT_EQ(f.auftrag().lfdNr, 2);
    ASSERT_TRUE(kind<QPushButton>(f, "BtnFolge")->isEnabled());
    kind<QPushButton>(f, "BtnFolge")->click();
    EXPECT_EQ(f.modus(), 'F');
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), "FOLGE");
    EXPECT_EQ(kind<core::DatumFeld>(f, "DTP_Beginn")->datum(), QDate(jahr_, 1, 2).addDays(90)) << "kind 1 without repetition: 90 days";
    EXPECT_EQ(kind<QComboBox>(f, "wwDBCBStatus")->currentText(), "0 Inaktiv");

    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(f.modus(), 'B') << msgs_.texts().join("|").toStdString();
    const auto neu = conn().first("SELECT LfdNr, AtrNrS, AtrOrgS, AtrOrglfdNr FROM VAKO061 WHERE LfdNr<>2");
    ASSERT_TRUE(neu.has_value());
    EXPECT_EQ(neu->str("AtrOrgS"), vorg);
    EXPECT_EQ(neu->toInt("AtrOrglfdNr"), 2);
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
    conn().execute("UPDATE VAKO061 SET ANAG_LfdNr=42, EndDatumPlan=? WHERE LfdNr=1", {QDate(jahr_, 1, 3)});   // a single firm's client
    {
        TFrm_AtrVw f(dm(), 1, 0, 0);
        f.show();
        ASSERT_EQ(f.auftrag().lfdNr, 1);
        dm().GlLfdNr001 = 5;   // another customer became the active one meanwhile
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
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO064 WHERE LfdNr_VAKO061=1").toInt(), 3);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO064 WHERE LfdNr_VAKO001=42").toInt(), 3);

    dm().GlLfdNr001 = 0;
    TFrm_AtrVw g(dm(), 1, 0, 0);
    g.show();
    EXPECT_TRUE(kind<QCheckBox>(g, "CBFreiText")->isChecked());
    EXPECT_EQ(kind<QPlainTextEdit>(g, "TText1")->toPlainText(), "Leistung laut Vertrag\nzweite Zeile");
    EXPECT_EQ(kind<QPlainTextEdit>(g, "TText2")->toPlainText(), "Zahlbar sofort");
}

TEST_F(AtrFenster, ACustomersOrderIsTakenOverAndSavedAsTheLink) {
    db::Resolver res(conn());
    const QString name = uniqueName("VAKO");
    res.createDatabase(name);
    const QString fremd = res.inDatabase(name, "VAKO061");
    db::createTable(conn(), *core::vakoTable("VAKO061"), fremd);
    conn().execute("INSERT INTO " + fremd +
                       " (Mandant,LfdNr,AtrNrS,Status,DLDBNr,StartDatum,EndDatumPlan,AtrArt,AtrBezeichnung,AtrKat,AtrArtKz)"
                       " VALUES (3,1,'K-1','1 Aktiv','1',?,?,'Hauptuntersuchung','Spielplätze Nord','SPP-HU',2),"
                       " (3,2,'K-2','2 Beendet','1',?,?,'Hauptuntersuchung','alt','SPP-HU',2)",
                   {QDate(jahr_, 3, 1), QDate(jahr_, 3, 5), QDate(jahr_, 2, 1), QDate(jahr_, 2, 5)});
    conn().execute("UPDATE VAKO001 SET ExtDBNr=? WHERE LfdNr=7", {name.mid(5)});
    dm().GlMandSys = 1;
    TFrm_AtrVw f(dm(), 0, 0, 0);
    f.show();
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
    msgs_.clear();
    kind<QPushButton>(f, "BtnUebernehmenExt")->click();
    EXPECT_EQ(kind<QLabel>(f, "lblextatrnrs")->text(), "K-1");
    EXPECT_EQ(kind<QLineEdit>(f, "AtrBezeichnung")->text(), "Spielplätze Nord");
    EXPECT_FALSE(kind<QWidget>(f, "PExtQuery")->isVisibleTo(&f));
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

TEST_F(AtrFenster, ListRequestNeedsAYearAndListsTheExecutorsOrders) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
    conn().execute("UPDATE VAKO061 SET Ausf_LfdNr=8 WHERE LfdNr=2");
    conn().execute("UPDATE VAKO061 SET AtrJahr=?", {jahr_});
    dm().GlZugriff = 5;
    TFrm_AtrVw f(dm(), 1, 0, 0);
    f.show();
    EXPECT_FALSE(kind<QPushButton>(f, "BtnDrucken")->isEnabled()) << "access level 8 and below";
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
    EXPECT_EQ(msgs_.texts()[0], orders::kListeLeer);
    kind<QPushButton>(g, "BtnCancelDruck")->click();
    EXPECT_FALSE(kind<QWidget>(g, "PDruckAnf")->isVisibleTo(&g));
}

TEST_F(AtrFenster, AnOrderIsDeletedWhenTheQuestionIsAnsweredYes) {
    auftrag(1, QString("%1-00001").arg(jahr_), "0 Inaktiv");
    auftrag(2, QString("%1-00002").arg(jahr_), "0 Inaktiv");
    conn().execute("UPDATE VAKO061 SET EndDatumPlan=StartDatum");
    TFrm_AtrVw f(dm(), 2, 0, 0);
    f.show();
    kind<QPushButton>(f, "BtnBearb")->click();
    msgs_.answerNext(platform::MsgAnswer::No);
    kind<QPushButton>(f, "BtnLoeschen")->click();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061").toInt(), 2) << "No keeps it";
    ASSERT_FALSE(msgs_.shown().empty());
    EXPECT_EQ(msgs_.shown().back().kind, platform::MsgKind::Question) << "a box with Yes and No";
    kind<QPushButton>(f, "BtnBearb")->click();
    kind<QPushButton>(f, "BtnLoeschen")->click();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO061 WHERE LfdNr=2").toInt(), 0);
}
