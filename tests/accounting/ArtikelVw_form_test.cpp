/*
 * Drives the article window through its named widgets against a test database and checks its
 * labels, the result handed to a caller and the rows in VAKO046. The fixture seeds three articles
 * before each test. Pick-mode tests queue their clicks first and then open the window through the
 * registry, because that call returns only once the window closes; the other tests construct the
 * form directly. zustand() tells how far a step got: 'B' browsing, 'E' editing, 'I' a new article,
 * 'K' a customer copy. Message boxes take their answers from a script, so an answer is queued
 * before the click that raises its question.
 */
#include "accounting/ArtikelVw_form.h"

#include "accounting/ArtikelVw.h"
#include "core/SchreibPruefung.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/Decimal.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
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
        // A failed ASSERT in the base SetUp leaves only that function, so without this check the
        // lines below would go on to use a data module that may not be ready.
        if (HasFatalFailure()) return;
        dm().GlZ1 = 1;
        // Tax code 1 leads to this rate and code 2 to the next one. The expected "19,00 %" label
        // and the 7 % notice in the tests come from here.
        dm().GlMWSt1 = 19;
        dm().GlMWSt2 = 7;
        dm().DBName = QStringLiteral("VAKO_7");
        // Two numbers share the start SCH, so a search for "sch" narrows three articles to two,
        // while "nest" fits one text only. The 0 saves them for no particular customer.
        for (auto [nr, text] : {std::pair{"BANK-1", "Parkbank"}, {"SCH-1", "Schaukel"}, {"SCH-2", "Nestschaukel"}})
            accounting::speichereArtikel(dm(), core::Record{{"ArtNr", nr}, {"Text", text}, {"USTKz", "1"}}, 0);
        // The registration is held outside the fixture and would outlast the test, so TearDown
        // takes it out again.
        TFrm_ArtikelVw::registerWindow();
    }
    void TearDown() override {
        core::WindowRegistry::remove(accounting::kArtikelFenster);
        VakoDbTest::TearDown();
    }
    // As the object form and the document form call it: pick mode without presets.
    core::WindowResult waehle() {
        // Names and values pair up by position, in the order in which the form's constructor takes
        // them after dm(): true for pick mode, two empty texts, then 0 for customer and for maker.
        return core::WindowRegistry::open(nullptr, dm(),
                                          {accounting::kArtikelFenster, QStringLiteral("Artikel-Verwaltung"),
                                           {"u_ueb", "u_artnr", "u_artgruppe", "u_lfdnr001KD", "u_lfdnr001HL"}, {true, "", "", 0, 0}});
    }
    // Finds a node at any depth by the start of its text, which runs "number - text". With several
    // hits the first one wins, so where articles share a number the caller passes part of the text
    // as well. Without a hit the result is null.
    static QTreeWidgetItem* knoten(QWidget& f, const QString& anfang) {
        auto* t = kind<QTreeWidget>(f, "TreeArtikel");
        const auto treffer = t->findItems(anfang, Qt::MatchStartsWith | Qt::MatchRecursive);
        return treffer.isEmpty() ? nullptr : treffer.first();
    }
    // gtest builds a new fixture object for each test, so queued answers and recorded texts never
    // carry over into the next one.
    platform::ScriptedMessages boxes_;
};

TEST_F(ArtikelFenster, PickModeSearchesAndHandsBackTheArticle) {
    // This only leaves the steps to be run; they start when waehle() below has the window open,
    // and the click on BtnUebernehmen at their end lets waehle() return.
    testsupport::wennModal<TFrm_ArtikelVw>([&](TFrm_ArtikelVw& f) {
        auto* baum = kind<QTreeWidget>(f, "TreeArtikel");
        EXPECT_EQ(baum->topLevelItemCount(), 3);
        tippe(kind<QLineEdit>(f, "EdSuchArtNr"), "sch");
        ASSERT_EQ(baum->topLevelItemCount(), 2);
        QTreeWidgetItem* i = knoten(f, "SCH-2");
        ASSERT_NE(i, nullptr);
        baum->setCurrentItem(i);
        // Qt does not send itemClicked when the current item is set from code, so the user's click
        // is completed by hand.
        emit baum->itemClicked(i, 0);
        EXPECT_EQ(kind<QLineEdit>(f, "EdText")->text(), "Nestschaukel");
        EXPECT_EQ(kind<QLabel>(f, "LblMwSt")->text(), "19,00 %");
        kind<QPushButton>(f, "BtnUebernehmen")->click();
    });
    const core::WindowResult r = waehle();
    ASSERT_TRUE(r.accepted());
    EXPECT_EQ(r.field("Erg_ArtNr").toString(), "SCH-2");
    EXPECT_EQ(r.field("Erg_Bezeichnung").toString(), "Nestschaukel");
    // The number is given out on saving and not fixed by the seed, hence only the check that there
    // is one.
    EXPECT_GT(r.field("Erg_LfdNr").toInt(), 0);
}

TEST_F(ArtikelFenster, ANewArticleIsSavedWhenTakenOver) {
    testsupport::wennModal<TFrm_ArtikelVw>([&](TFrm_ArtikelVw& f) {
        boxes_.answerNext(MsgAnswer::No);   // no copy of the article shown: an empty new one
        kind<QPushButton>(f, "BtnAnlegen")->click();
        EXPECT_TRUE(boxes_.contains("Neuaufbau aus Kopie"));
        EXPECT_EQ(f.zustand(), 'I');
        // The new article starts with tax code 1 although nothing was typed yet.
        EXPECT_EQ(kind<QLineEdit>(f, "EdUSTKz")->text(), "1");
        // a wrong tax code is refused and the form stays
        tippe(kind<QLineEdit>(f, "EdArtNr"), "wip-3");
        tippe(kind<QLineEdit>(f, "EdText"), "Wippe");
        // setText replaces the content, whereas tippe adds to it: typing "3" behind the preset "1"
        // would give "13".
        kind<QLineEdit>(f, "EdUSTKz")->setText("3");
        // Taking over an article in state 'I' saves it first, so a refused save also stops the
        // takeover and the modal window stays open for the second attempt.
        kind<QPushButton>(f, "BtnUebernehmen")->click();
        EXPECT_TRUE(boxes_.contains("ungültigen MWSt-Satz"));
        EXPECT_TRUE(f.isVisible());
        kind<QLineEdit>(f, "EdUSTKz")->setText("2");
        kind<QPushButton>(f, "BtnUebernehmen")->click();
    });
    const core::WindowResult r = waehle();
    // Code 2 is accepted but announced, as its 7 % differs from the usual rate. The recorded texts
    // can still be read after the window has closed.
    EXPECT_TRUE(boxes_.contains("abweichenden MWSt-Satz von 7 %"));
    ASSERT_TRUE(r.accepted());
    EXPECT_EQ(r.field("Erg_ArtNr").toString(), "WIP-3");
    // Read from the table and not from the result: it proves that the row was written with the
    // corrected code and not with the refused "3".
    EXPECT_EQ(conn().first("SELECT USTKz FROM VAKO046 WHERE ArtNr=?", {QStringLiteral("WIP-3")})->str("USTKz"), "2");
}

TEST_F(ArtikelFenster, TypedInputIsAskedForAndAUsedArticleCannotBeDeleted) {
    // A billing position names its article by number, and this single row is enough to make BANK-1
    // a used article. It has to exist before the form works out the usage.
    testsupport::mitGenannten(conn(), "VAKO060", core::Record{{"Mandant", 1}, {"LfdNr_VAKO001", 1}, {"ArtNr", "BANK-1"}, {"Anzahl", "1.00"}});
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    auto* baum = kind<QTreeWidget>(f, "TreeArtikel");
    baum->setCurrentItem(knoten(f, "BANK-1"));
    EXPECT_TRUE(kind<QLabel>(f, "LblVerwendung")->text().contains("Der Artikel wird verwendet"));
    kind<QPushButton>(f, "BtnAendern")->click();
    // Use blocks deleting and renumbering alike, while the other fields stay open for changes.
    EXPECT_FALSE(kind<QPushButton>(f, "BtnLoeschen")->isEnabled());
    EXPECT_TRUE(kind<QLineEdit>(f, "EdArtNr")->isReadOnly());
    tippe(kind<QLineEdit>(f, "EdText"), " alt");
    boxes_.answerNext(MsgAnswer::No);   // keep the input
    kind<QPushButton>(f, "BtnAbbruch")->click();
    // Answering No leaves the form in 'E' with the input. Only the Yes below drops it, and the
    // text goes from "Parkbank alt" back to the stored "Parkbank".
    EXPECT_EQ(f.zustand(), 'E');
    boxes_.answerNext(MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnAbbruch")->click();
    EXPECT_EQ(f.zustand(), 'B');
    EXPECT_EQ(kind<QLineEdit>(f, "EdText")->text(), "Parkbank");

    // an unused one is deleted after its question and leaves the tree
    baum->setCurrentItem(knoten(f, "SCH-1"));
    kind<QPushButton>(f, "BtnAendern")->click();
    // Asserted because click() on a disabled button does nothing in Qt: the queued Yes would stay
    // unused and the checks below would fail for a misleading reason.
    ASSERT_TRUE(kind<QPushButton>(f, "BtnLoeschen")->isEnabled());
    boxes_.answerNext(MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnLoeschen")->click();
    EXPECT_EQ(knoten(f, "SCH-1"), nullptr);
    EXPECT_EQ(baum->topLevelItemCount(), 2);
}

} // namespace

namespace {

TEST_F(ArtikelFenster, TheGroupSearchSetsGroupTextAndNumber) {
    // Number and Gruppe of the class differ on purpose, 33 against 30, so the check at the end
    // shows which of them the article takes over. The row must exist, since saving refuses a group
    // class that is gone.
    testsupport::mitGenannten(conn(), "VAKO033", core::Record{{"Mandant", 1}, {"LfdNr", 33}, {"Gruppe", 30}, {"Klasse", "Nestschaukel"}});
    QList<core::WindowCall> aufrufe;
    // The recorder takes the place of the class selection window: it notes the call and answers at
    // once with an accepted result, so no second modal window opens.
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
    // The recorder refers to the local list, so it is taken out before that list goes away, and
    // before the ASSERT below could leave the test early.
    core::WindowRegistry::setRecorder({});
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].className, "TFrmOKlasse_Auswahl");
    const auto r = conn().first("SELECT Gruppe, ArtGruppe FROM VAKO046 WHERE ArtNr=?", {QStringLiteral("SCH-2")});
    // The article's Gruppe receives the class's LfdNr, 33. Its ArtGruppe receives the lower of the
    // two class texts in upper case, "Nestschaukel" and not "Schaukeln".
    EXPECT_EQ(r->toInt("Gruppe"), 33);
    EXPECT_EQ(r->str("ArtGruppe"), "NESTSCHAUKEL");
    EXPECT_EQ(f.zustand(), 'B');
}

} // namespace

namespace {

TEST_F(ArtikelFenster, TheUsagePageCountsPositionsWithinTheTypedDates) {
    // One position of 1.00 for each date. All three give "3 Positionen mit Anzahl 3,00"; from 1
    // June on two remain.
    for (const QDate d : {QDate(2024, 1, 10), QDate(2024, 6, 1), QDate(2024, 6, 2)})
        testsupport::mitGenannten(conn(), "VAKO060", core::Record{{"Mandant", 1}, {"LfdNr_VAKO001", 1}, {"ArtNr", "BANK-1"},
                                                           {"Anzahl", "1.00"}, {"LDat", d}});
    testsupport::mitGenannten(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"SuchName", "BONN"}, {"Name1", "Stadt Bonn"}});
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(knoten(f, "BANK-1"));
    auto* seiten = kind<QTabWidget>(f, "Seiten");
    seiten->setCurrentWidget(kind<QWidget>(f, "TSVerwendung"));
    EXPECT_EQ(kind<QLabel>(f, "LblPositionen")->text(), "3 Positionen mit Anzahl 3,00");
    auto* von = kind<QLineEdit>(f, "EdVerwVon");
    // Six digits are enough: 010624 becomes 01.06.2024, and the count follows without a button.
    // The start date itself is included, otherwise only the position of 2 June would be left.
    tippe(von, "010624");   // completed to a whole date
    EXPECT_EQ(von->text(), "01.06.2024");
    EXPECT_EQ(kind<QLabel>(f, "LblPositionen")->text(), "2 Positionen mit Anzahl 2,00");
    // The table has to follow the same dates as the label above it.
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
    // isVisible() is true only if the parents are visible too, so this check depends on the
    // f.show() above.
    ASSERT_TRUE(kind<QWidget>(f, "PnlSuche")->isVisible());
    // This panel moves to the article found and leaves the tree whole, which is why three nodes
    // are still expected at the end. EdSuchArtNr, in contrast, filters the tree.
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
    // The seed sets no price, so the stored value is remembered as it reads and compared later,
    // whatever an unset price looks like as text.
    const QString vorher = conn().scalar("SELECT VK FROM VAKO046 WHERE ArtNr=?", {QStringLiteral("SCH-1")}).toString();
    kind<QPushButton>(f, "BtnAendern")->click();
    auto* vk = kind<QLineEdit>(f, "EdVK");
    // The comma separates the decimals, so this has three of them where two are allowed. It is
    // refused and not rounded, and the row keeps its old price.
    vk->setText("12,345");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_TRUE(boxes_.contains(">12,345< im Feld \"VK netto\" hat mehr als 2 Stellen nach dem Komma")) << boxes_.texts().join(" | ").toStdString();
    EXPECT_EQ(conn().scalar("SELECT VK FROM VAKO046 WHERE ArtNr=?", {QStringLiteral("SCH-1")}).toString(), vorher);
    // The point groups thousands: 1.234,50 is stored as 1234.50. The second save needs no new
    // click on BtnAendern, because the refusal left the form in editing.
    vk->setText("1.234,50");
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT VK FROM VAKO046 WHERE ArtNr=?", {QStringLiteral("SCH-1")}), 2).toString(), "1234.50");
}

TEST_F(ArtikelFenster, ASearchTypedWhileEditingKeepsTheInput) {
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(knoten(f, "SCH-1"));
    kind<QPushButton>(f, "BtnAendern")->click();
    tippe(kind<QLineEdit>(f, "EdText"), " neu");
    // While browsing, "b" would drop SCH-1 from the tree and lead to another article. During
    // editing the fields must not be reloaded by that.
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
    // Both searches pointed to BANK-1, so this also proves that the save still went to the article
    // being edited.
    EXPECT_EQ(conn().scalar("SELECT Text FROM VAKO046 WHERE ArtNr=?", {QStringLiteral("SCH-1")}).toString(), "Schaukel neu");
}

TEST_F(ArtikelFenster, ANewArticleHiddenByTheSearchIsShownAndTakenOver) {
    testsupport::wennModal<TFrm_ArtikelVw>([&](TFrm_ArtikelVw& f) {
        // The filter stays set while WIP-3 is created. The new number does not fit "sch", so the
        // saved article would be missing from the tree and could not be taken over unless the form
        // shows it regardless.
        tippe(kind<QLineEdit>(f, "EdSuchArtNr"), "sch");
        boxes_.answerNext(MsgAnswer::No);   // an empty new one, no copy
        kind<QPushButton>(f, "BtnAnlegen")->click();
        tippe(kind<QLineEdit>(f, "EdArtNr"), "wip-3");
        tippe(kind<QLineEdit>(f, "EdText"), "Wippe");
        kind<QPushButton>(f, "BtnUebernehmen")->click();
        // Without this a failed takeover would leave the modal window open, and waehle() would
        // never return.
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
        // "ip-" goes between W and 3. If turning letters to upper case reset the whole text, the
        // cursor would jump to the end after the first letter and the result would be "WI3P-".
        e->setCursorPosition(1);
        tippe(e, "ip-");
        EXPECT_EQ(e->text(), "WIP-3") << feldName;
    }
}

// The stock of an article is shown, changed and saved with the rest of it.
TEST_F(ArtikelFenster, StockFieldsAreShownAndSaved) {
    // Written past the form and before it is opened, so that the fields show what was loaded and
    // not what was typed.
    conn().execute("UPDATE VAKO046 SET LagerBest=?, ResBest=?, GrenzBest=?, Bestmenge=?, Bestdat=? WHERE ArtNr=?",{12.5, 2, 5, 20, QDate(2026, 3, 1), QStringLiteral("BANK-1")});
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
    f.show();
    kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(knoten(f, "BANK-1"));
    const QList<std::pair<const char*, QString>> vorher{
        {"EdLagerBest", "12,50"}, {"EdResBest", "2,00"}, {"EdGrenzBest", "5,00"}, {"EdBestmenge", "20,00"}, {"EdBestdat", "01.03.2026"}};
    for (const auto& [feld, wert] : vorher) EXPECT_EQ(kind<QLineEdit>(f, feld)->text(), wert) << feld;
    kind<QPushButton>(f, "BtnAendern")->click();
    for (const auto& [feld, wert] : QList<std::pair<const char*, QString>>{
             {"EdLagerBest", "7,25"}, {"EdResBest", "1"}, {"EdGrenzBest", "3"}, {"EdBestmenge", "40"}, {"EdBestdat", "15.04.2026"}}) {
        // tippe adds to the existing text, so the loaded value has to go first; otherwise "7,25"
        // would land behind "12,50".
        kind<QLineEdit>(f, feld)->clear();
        tippe(kind<QLineEdit>(f, feld), wert);
    }
    kind<QPushButton>(f, "BtnSpeichern")->click();
    EXPECT_EQ(f.zustand(), 'B');
    const db::Row r = *conn().first("SELECT * FROM VAKO046 WHERE ArtNr=?", {QStringLiteral("BANK-1")});
    // The save keeps the title as the short text alone; the number seen in the tree is not part of
    // this column.
    EXPECT_EQ(r.str("TreeTitle"), "Parkbank");
    const QList<std::pair<const char*, double>> nachher{{"LagerBest", 7.25}, {"ResBest", 1}, {"GrenzBest", 3}, {"Bestmenge", 40}};
    for (const auto& [spalte, wert] : nachher) EXPECT_DOUBLE_EQ(r.value(spalte).toDouble(), wert) << spalte;
    EXPECT_EQ(r.value("Bestdat").toDate(), QDate(2026, 4, 15));
}

// An article whose maker is a contact opens, picked as the object form picks: the maker panel shows the
// contact's address and the maker goes back with the article.
TEST_F(ArtikelFenster, AnArticleWithAMakerShowsItsAddressAndIsTakenOver) {
    // The two postcodes differ so that the label shows which one is used: the expected address has
    // 23552 from PLZS, not 23501. The contact is created first because the article saved next
    // names it.
    testsupport::mitGenannten(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 12}, {"SuchName", "HERSTELLER"}, {"Name1", "Spielgeräte"},
                                                       {"Name2", "GmbH"}, {"Strasse", "Hauptstr. 1"}, {"PLZS", "23552"},
                                                       {"PLZP", "23501"}, {"Ort", "Lübeck"}});
    ASSERT_TRUE(accounting::speichereArtikel(dm(), core::Record{{"ArtNr", "KL-1"}, {"Text", "Kletterturm"}, {"USTKz", "1"},
                                                                {"LfdNr_VAKO001_HL", 12}}, 0).ok());
    testsupport::wennModal<TFrm_ArtikelVw>([&](TFrm_ArtikelVw& f) {
        auto* baum = kind<QTreeWidget>(f, "TreeArtikel");
        QTreeWidgetItem* i = knoten(f, "KL-1");
        ASSERT_NE(i, nullptr);
        baum->setCurrentItem(i);
        emit baum->itemClicked(i, 0);
        EXPECT_EQ(kind<QLineEdit>(f, "EdHersteller")->text(), "12");
        EXPECT_EQ(kind<QLabel>(f, "LblHersteller")->text(), QString::fromUtf8("HERSTELLER\nSpielgeräte GmbH\nHauptstr. 1, 23552 Lübeck"));
        kind<QPushButton>(f, "BtnUebernehmen")->click();
    });
    const core::WindowResult r = waehle();
    // Opening and taking over such an article must not raise any message; if one appears, its text
    // is printed with the failure.
    EXPECT_TRUE(boxes_.shown().empty()) << boxes_.texts().join(" | ").toStdString();
    ASSERT_TRUE(r.accepted());
    EXPECT_EQ(r.field("Erg_ArtNr").toString(), "KL-1");
    EXPECT_EQ(r.field("Erg_LfdNrHL").toInt(), 12);
    EXPECT_EQ(r.field("Erg_Hersteller").toString(), "HERSTELLER");
}

// A customer's own article says whose it is; a copy made for the preset customer says so at once.
TEST_F(ArtikelFenster, ACustomerArticleSaysForWhichCustomer) {
    testsupport::mitGenannten(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 7}, {"KdNr", "1007"}, {"SuchName", "SPIELPARK"},
                                                       {"Name1", "Spielpark GmbH"}, {"Ort", "Lübeck"}});
    // The same number may exist once for general use and once more for a customer. After this and
    // the save for 99 below, three articles are called SCH-1.
    ASSERT_TRUE(accounting::speichereArtikel(dm(), core::Record{{"ArtNr", "SCH-1"}, {"Text", "Schaukel Spielpark"}, {"USTKz", "1"}}, 7).ok());
    // an old article of a customer whose record is gone since
    testsupport::zeilenDa(conn(), "VAKO001", {99});
    ASSERT_TRUE(accounting::speichereArtikel(dm(), core::Record{{"ArtNr", "SCH-1"}, {"Text", "Schaukel Altkunde"}, {"USTKz", "1"}}, 99).ok());
    {
        // Works by its mere existence: the inner braces end it right after the DELETE, so
        // references are checked again for the rest of the test.
        const core::VerweiseUngeprueft alteDaten;   // removed by hand, as older versions did
        conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {99});
    }
    {
        TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
        f.show();
        // The three outcomes of the label: search name and town of the customer, the bare index
        // when its contact is gone, and nothing for a general article. The node texts go beyond
        // the number because "SCH-1" alone fits three nodes.
        const struct {
            const char* knoten;
            QString zeile;
        } faelle[]{{"SCH-1 - Schaukel Spielpark", QString::fromUtf8("nur für Kunde: SPIELPARK, Lübeck")},
                   {"SCH-1 - Schaukel Altkunde", QString::fromUtf8("nur für Kunde: Kd-Index: 99 kann nicht gelesen werden")},
                   {"BANK-1", QString()}};
        for (const auto& fall : faelle) {
            SCOPED_TRACE(fall.knoten);
            QTreeWidgetItem* i = knoten(f, fall.knoten);
            ASSERT_NE(i, nullptr);
            kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(i);
            EXPECT_EQ(kind<QLabel>(f, "LblNurKunde")->text(), fall.zeile);
        }
    }
    // Here customer 7 is preset, which turns the question about a copy into one for a copy of the
    // customer's own.
    TFrm_ArtikelVw f(dm(), false, QString(), QString(), 7, 0);
    f.show();
    kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(knoten(f, "BANK-1"));
    boxes_.answerNext(MsgAnswer::Yes);   // a copy of its own for the customer
    kind<QPushButton>(f, "BtnAnlegen")->click();
    EXPECT_TRUE(boxes_.contains("mit Kundenbezug"));
    EXPECT_EQ(f.zustand(), 'K');
    // During copying the label names the preset customer by customer number and name, not by
    // search name and town as for the saved article above.
    EXPECT_EQ(kind<QLabel>(f, "LblNurKunde")->text(), QString::fromUtf8("nur für Kunde: 1007: Spielpark GmbH"));
}

} // namespace

namespace {

// What the user types is what is saved: texts in every character, keys in their one form, and a stored
// value the user did not touch stays exactly as stored while another field changes.
TEST_F(ArtikelFenster, TheSaveWritesWhatWasTypedAndLeavesUntouchedValuesAsStored) {
    // Each case runs stored values, then input, then expected columns. A column missing from the
    // expected list is not checked.
    struct Fall {
        const char* name;
        QList<std::pair<const char*, QVariant>> gespeichert;   // BANK-1 before the window opens
        QList<std::pair<const char*, QString>> getippt;        // fields set while changing
        QList<std::pair<const char*, QString>> erwartet;       // columns afterwards
    };
    // Keys typed are trimmed and put in upper case, " sch " becoming "SCH", but a stored " bae" or
    // "BANK-1 " survives a save that only changes the price. Texts keep their blanks and
    // apostrophes in either case.
    const QList<Fall> faelle{
        {"a name with a leading blank", {}, {{"EdText", " Schaukelkette"}}, {{"Text", " Schaukelkette"}, {"ArtNr", "BANK-1"}}},
        {"an apostrophe in the long texts", {}, {{"EdLangText", "Kinder's Kette"}, {"EdLangText2", "'Eiche' "}},
         {{"LangText", "Kinder's Kette"}, {"LangText2", "'Eiche' "}}},
        {"stored values left alone while the price changes",
         {{"Text", " Bank 'Eiche'"}, {"LangText", "Kinder's Bank"}, {"ArtGruppe", " bae"}, {"ArtNr", "BANK-1 "}},
         {{"EdVK", "99"}},
         {{"Text", " Bank 'Eiche'"}, {"LangText", "Kinder's Bank"}, {"ArtGruppe", " bae"}, {"ArtNr", "BANK-1 "}, {"VK", "99"}}},
        {"a key typed in lower case", {{"ArtGruppe", "BAE"}}, {{"EdArtGruppe", " sch "}}, {{"ArtGruppe", "SCH"}}},
        {"a key typed as stored but in lower case", {{"ArtGruppe", "BAE"}}, {{"EdArtGruppe", "bae"}}, {{"ArtGruppe", "BAE"}}},
    };
    // The row is held by its LfdNr because one case stores the number as "BANK-1 ", after which a
    // lookup by ArtNr might miss it.
    const int lfdNr = conn().scalar("SELECT LfdNr FROM VAKO046 WHERE ArtNr=?", {QStringLiteral("BANK-1")}).toInt();
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Puts back the columns that the cases touch, so none depends on what the previous one
        // saved. VK becomes a null of type double.
        conn().execute("UPDATE VAKO046 SET Text=?, LangText=?, LangText2=?, ArtGruppe=?, USTKz=?, ArtNr=?, VK=? WHERE LfdNr=?",
                       {QStringLiteral("Parkbank"), QString(), QString(), QString(), QStringLiteral("1"), QStringLiteral("BANK-1"),
                        QVariant(QMetaType(QMetaType::Double)), lfdNr});
        // A placeholder can stand for a value but not for a column name, so the name from the
        // table above is put into the statement and the value is bound.
        for (const auto& [spalte, wert] : fall.gespeichert)
            conn().execute(QStringLiteral("UPDATE VAKO046 SET %1=? WHERE LfdNr=?").arg(QLatin1String(spalte)), {wert, lfdNr});
        TFrm_ArtikelVw f(dm(), false, QString(), QString(), 0, 0);
        f.show();
        kind<QTreeWidget>(f, "TreeArtikel")->setCurrentItem(knoten(f, "BANK-1"));
        kind<QPushButton>(f, "BtnAendern")->click();
        ASSERT_EQ(f.zustand(), 'E');
        // setText does not send textEdited, so the form has to notice these changes without
        // relying on that signal. It also replaces a stored value completely.
        for (const auto& [feld, text] : fall.getippt) kind<QLineEdit>(f, feld)->setText(text);
        kind<QPushButton>(f, "BtnSpeichern")->click();
        EXPECT_EQ(f.zustand(), 'B') << boxes_.texts().join(" | ").toStdString();
        const db::Row r = *conn().first("SELECT * FROM VAKO046 WHERE LfdNr=?", {lfdNr});
        // VK is compared as a number without decimals, so "99" matches however the database
        // returns it. The other columns are compared as raw text, where a lost blank shows.
        for (const auto& [spalte, wert] : fall.erwartet)
            EXPECT_EQ((spalte == QLatin1String("VK") ? platform::Decimal::fromDb(r.value(spalte), 0).toString() : r.str(spalte)).toStdString(),
                      wert.toStdString())
                << spalte;
    }
}

} // namespace
