#include "accounting/ArtikelVw_form.h"

#include "accounting/ArtikelVw.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/Decimal.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTreeWidget>
#include <gtest/gtest.h>

using accounting::TFrm_ArtikelVw;
using platform::MsgAnswer;
using testsupport::kind;
using testsupport::tippe;

namespace {

class ArtikelFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlZ1 = 1;
        dm().GlMWSt1 = 19;
        dm().GlMWSt2 = 7;
        dm().DBName = QStringLiteral("VAKO_7");
        for (auto [nr, text] : {std::pair{"BANK-1", "Parkbank"}, {"SCH-1", "Schaukel"}, {"SCH-2", "Nestschaukel"}})
            accounting::speichereArtikel(dm(), core::Record{{"ArtNr", nr}, {"Text", text}, {"USTKz", "1"}}, 0);
        TFrm_ArtikelVw::registerWindow();
    }
    void TearDown() override {
        core::WindowRegistry::remove(accounting::kArtikelFenster);
        VakoDbTest::TearDown();
    }
    // As the object form and the document form call it: pick mode without presets.
    core::WindowResult waehle() {
        return core::WindowRegistry::open(nullptr, dm(),
                                          {accounting::kArtikelFenster, QStringLiteral("Artikel-Verwaltung"),
                                           {"u_ueb", "u_artnr", "u_artgruppe", "u_lfdnr001KD", "u_lfdnr001HL"}, {true, "", "", 0, 0}});
    }
    static QTreeWidgetItem* knoten(QWidget& f, const QString& anfang) {
        auto* t = kind<QTreeWidget>(f, "TreeArtikel");
        const auto treffer = t->findItems(anfang, Qt::MatchStartsWith | Qt::MatchRecursive);
        return treffer.isEmpty() ? nullptr : treffer.first();
    }
    platform::ScriptedMessages boxes_;
};

TEST_F(ArtikelFenster, PickModeSearchesAndHandsBackTheArticle) {
    testsupport::wennModal<TFrm_ArtikelVw>([&](TFrm_ArtikelVw& f) {
        auto* baum = kind<QTreeWidget>(f, "TreeArtikel");
        EXPECT_EQ(baum->topLevelItemCount(), 3);
        tippe(kind<QLineEdit>(f, "EdSuchArtNr"), "sch");
        ASSERT_EQ(baum->topLevelItemCount(), 2);
        QTreeWidgetItem* i = knoten(f, "SCH-2");
        ASSERT_NE(i, nullptr);
        baum->setCurrentItem(i);
        emit baum->itemClicked(i, 0);
        EXPECT_EQ(kind<QLineEdit>(f, "EdText")->text(), "Nestschaukel");
        EXPECT_EQ(kind<QLabel>(f, "LblMwSt")->text(), "19,00 %");
        kind<QPushButton>(f, "BtnUebernehmen")->click();
    });
    const core::WindowResult r = waehle();
    ASSERT_TRUE(r.accepted());
    EXPECT_EQ(r.field("Erg_ArtNr").toString(), "SCH-2");
    EXPECT_EQ(r.field("Erg_Bezeichnung").toString(), "Nestschaukel");
    EXPECT_GT(r.field("Erg_LfdNr").toInt(), 0);
}

TEST_F(ArtikelFenster, ANewArticleIsSavedWhenTakenOver) {
    testsupport::wennModal<TFrm_ArtikelVw>([&](TFrm_ArtikelVw& f) {
        boxes_.answerNext(MsgAnswer::No);   // no copy of the article shown: an empty new one
        kind<QPushButton>(f, "BtnAnlegen")->click();
        EXPECT_TRUE(boxes_.contains("Neuaufbau aus Kopie"));
        EXPECT_EQ(f.zustand(), 'I');
        EXPECT_EQ(kind<QLineEdit>(f, "EdUSTKz")->text(), "1");
        // a wrong tax code is refused and the form stays
        tippe(kind<QLineEdit>(f, "EdArtNr"), "wip-3");
        tippe(kind<QLineEdit>(f, "EdText"), "Wippe");
        kind<QLineEdit>(f, "EdUSTKz")->setText("3");
        kind<QPushButton>(f, "BtnUebernehmen")->click();
        EXPECT_TRUE(boxes_.contains("ungültigen MWSt-Satz"));
        EXPECT_TRUE(f.isVisible());
        kind<QLineEdit>(f, "EdUSTKz")->setText("2");
        kind<QPushButton>(f, "BtnUebernehmen")->click();
    });
    const core::WindowResult r = waehle();
    EXPECT_TRUE(boxes_.contains("abweichenden MWSt-Satz von 7 %"));
    ASSERT_TRUE(r.accepted());
    EXPECT_EQ(r.field("Erg_ArtNr").toString(), "WIP-3");
    EXPECT_EQ(conn().first("SELECT USTKz FROM VAKO046 WHERE ArtNr='WIP-3'")->str("USTKz"), "2");
}

TEST_F(ArtikelFenster, TypedInputIsAskedForAndAUsedArticleCannotBeDeleted) {
    core::insertRecord(conn(), "VAKO060", core::Record{{"Mandant", 1}, {"LfdNr_VAKO001", 1}, {"ArtNr", "BANK-1"}, {"Anzahl", "1.00"}});
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    auto* baum = kind<QTreeWidget>(f, "TreeArtikel");
    baum->setCurrentItem(knoten(f, "BANK-1"));
    EXPECT_TRUE(kind<QLabel>(f, "LblVerwendung")->text().contains("Der Artikel wird verwendet"));
    kind<QPushButton>(f, "BtnAendern")->click();
    EXPECT_FALSE(kind<QPushButton>(f, "BtnLoeschen")->isEnabled());
    EXPECT_TRUE(kind<QLineEdit>(f, "EdArtNr")->isReadOnly());
    tippe(kind<QLineEdit>(f, "EdText"), " alt");
    boxes_.answerNext(MsgAnswer::No);   // keep the input
    kind<QPushButton>(f, "BtnAbbruch")->click();
    EXPECT_EQ(f.zustand(), 'E');
    boxes_.answerNext(MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnAbbruch")->click();
    EXPECT_EQ(f.zustand(), 'B');
    EXPECT_EQ(kind<QLineEdit>(f, "EdText")->text(), "Parkbank");

    // an unused one is deleted after its question and leaves the tree
    baum->setCurrentItem(knoten(f, "SCH-1"));
    kind<QPushButton>(f, "BtnAendern")->click();
    ASSERT_TRUE(kind<QPushButton>(f, "BtnLoeschen")->isEnabled());
    boxes_.answerNext(MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnLoeschen")->click();
    EXPECT_EQ(knoten(f, "SCH-1"), nullptr);
    EXPECT_EQ(baum->topLevelItemCount(), 2);
}

} // namespace

namespace {

TEST_F(ArtikelFenster, TheGroupSearchSetsGroupTextAndNumber) {
    QList<core::WindowCall> aufrufe;
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        aufrufe << c;
        return core::WindowResult{1, {{"ueb_KlasseLfdnr", 33}, {"ueb_OKText", "Schaukeln"}, {"ueb_UKText", "Nestschaukel"}}};
    });
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(knoten(f, "SCH-2"));
    kind<QPushButton>(f, "BtnAendern")->click();
    kind<QPushButton>(f, "BtnGruppe")->click();
    kind<QPushButton>(f, "BtnSpeichern")->click();
    core::WindowRegistry::setRecorder({});
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].className, "TFrmOKlasse_Auswahl");
    const auto r = conn().first("SELECT Gruppe, ArtGruppe FROM VAKO046 WHERE ArtNr='SCH-2'");
    EXPECT_EQ(r->toInt("Gruppe"), 33);
    EXPECT_EQ(r->str("ArtGruppe"), "NESTSCHAUKEL");
    EXPECT_EQ(f.zustand(), 'B');
}

} // namespace

namespace {

TEST_F(ArtikelFenster, TheUsagePageCountsPositionsWithinTheTypedDates) {
    for (const QDate d : {QDate(2024, 1, 10), QDate(2024, 6, 1), QDate(2024, 6, 2)})
        core::insertRecord(conn(), "VAKO060", core::Record{{"Mandant", 1}, {"LfdNr_VAKO001", 1}, {"ArtNr", "BANK-1"},
                                                           {"Anzahl", "1.00"}, {"LDat", d}});
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"SuchName", "BONN"}, {"Name1", "Stadt Bonn"}});
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(knoten(f, "BANK-1"));
    auto* seiten = kind<QTabWidget>(f, "Seiten");
    seiten->setCurrentWidget(kind<QWidget>(f, "TSVerwendung"));
    EXPECT_EQ(kind<QLabel>(f, "LblPositionen")->text(), "3 Positionen mit Anzahl 3,00");
    auto* von = kind<QLineEdit>(f, "EdVerwVon");
    tippe(von, "010624");   // completed to a whole date
    EXPECT_EQ(von->text(), "01.06.2024");
    EXPECT_EQ(kind<QLabel>(f, "LblPositionen")->text(), "2 Positionen mit Anzahl 2,00");
    EXPECT_EQ(kind<QTableView>(f, "GridPositionen")->model()->rowCount(), 2);
    kind<QPushButton>(f, "BtnVerwLeeren")->click();
    EXPECT_EQ(kind<QLabel>(f, "LblPositionen")->text(), "3 Positionen mit Anzahl 3,00");
}

} // namespace

namespace {

TEST_F(ArtikelFenster, TheSearchPanelFindsAsTheUserTypes) {
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    kind<QPushButton>(f, "BtnSuchen")->click();
    ASSERT_TRUE(kind<QWidget>(f, "PnlSuche")->isVisible());
    tippe(kind<QLineEdit>(f, "EdSText"), "nest");
    EXPECT_EQ(kind<QLineEdit>(f, "EdArtNr")->text(), "SCH-2");
    kind<QPushButton>(f, "BtnSucheOk")->click();
    EXPECT_FALSE(kind<QWidget>(f, "PnlSuche")->isVisible());
    EXPECT_EQ(kind<QLineEdit>(f, "EdArtNr")->text(), "SCH-2");
    EXPECT_EQ(kind<QTreeWidget>(f, "TreeArtikel")->topLevelItemCount(), 3);
}

} // namespace


namespace {

TEST_F(ArtikelFenster, APriceIsStoredAsTypedOrRefusedNamingTheField) {
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(knoten(f, "SCH-1"));
    const QString vorher = conn().scalar("SELECT VK FROM VAKO046 WHERE ArtNr='SCH-1'").toString();
    kind<QPushButton>(f, "BtnAendern")->click();
    auto* vk = kind<QLineEdit>(f, "EdVK");
    vk->setText("12,345");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_TRUE(boxes_.contains(">12,345< im Feld \"VK netto\" hat mehr als 2 Stellen nach dem Komma")) << boxes_.texts().join(" | ").toStdString();
    EXPECT_EQ(conn().scalar("SELECT VK FROM VAKO046 WHERE ArtNr='SCH-1'").toString(), vorher);
    vk->setText("1.234,50");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT VK FROM VAKO046 WHERE ArtNr='SCH-1'"), 2).toString(), "1234.50");
}

TEST_F(ArtikelFenster, ASearchTypedWhileEditingKeepsTheInput) {
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(knoten(f, "SCH-1"));
    kind<QPushButton>(f, "BtnAendern")->click();
    tippe(kind<QLineEdit>(f, "EdText"), " neu");
    tippe(kind<QLineEdit>(f, "EdSuchArtNr"), "b");
    EXPECT_EQ(f.zustand(), 'E');
    EXPECT_EQ(kind<QLineEdit>(f, "EdText")->text(), "Schaukel neu");
    // the search panel, left open from browsing, neither
    kind<QWidget>(f, "PnlSuche")->show();
    tippe(kind<QLineEdit>(f, "EdSNr"), "bank");
    kind<QPushButton>(f, "BtnSucheOk")->click();
    EXPECT_EQ(f.zustand(), 'E');
    EXPECT_EQ(kind<QLineEdit>(f, "EdText")->text(), "Schaukel neu");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(conn().scalar("SELECT Text FROM VAKO046 WHERE ArtNr='SCH-1'").toString(), "Schaukel neu");
}

TEST_F(ArtikelFenster, ANewArticleHiddenByTheSearchIsShownAndTakenOver) {
    testsupport::wennModal<TFrm_ArtikelVw>([&](TFrm_ArtikelVw& f) {
        tippe(kind<QLineEdit>(f, "EdSuchArtNr"), "sch");
        boxes_.answerNext(MsgAnswer::No);   // an empty new one, no copy
        kind<QPushButton>(f, "BtnAnlegen")->click();
        tippe(kind<QLineEdit>(f, "EdArtNr"), "wip-3");
        tippe(kind<QLineEdit>(f, "EdText"), "Wippe");
        kind<QPushButton>(f, "BtnUebernehmen")->click();
        if (f.isVisible()) f.done(QDialog::Rejected);   // not taken over: the test fails below
    });
    const core::WindowResult r = waehle();
    ASSERT_TRUE(r.accepted());
    EXPECT_EQ(r.field("Erg_ArtNr").toString(), "WIP-3");
    EXPECT_EQ(r.field("Erg_Bezeichnung").toString(), "Wippe");
}

} // namespace

namespace {

// Letters turn upper case as they are typed, and a letter typed within the number stays where it was typed.
TEST_F(ArtikelFenster, ANumberCorrectedWithinStaysAsTyped) {
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    boxes_.answerNext(MsgAnswer::No);
    kind<QPushButton>(f, "BtnAnlegen")->click();
    for (const char* feldName : {"EdArtNr", "EdArtGruppe"}) {
        auto* e = kind<QLineEdit>(f, feldName);
        tippe(e, "w3");
        e->setCursorPosition(1);
        tippe(e, "ip-");
        EXPECT_EQ(e->text(), "WIP-3") << feldName;
    }
}

} // namespace
