/*
 * Drives the material class window through its widgets, looked up by object name, and checks
 * lists, fields and messages against the rows of VAKO058. Each test starts from the classes the
 * fixture inserts and builds its own window. Replies to questions are queued in msgs_ before the
 * action that raises them, while calls to open other windows collect in calls_. Classes are picked
 * by list row, and the list is sorted by name, so an insert or rename can move a class to another
 * row.
 */
#include "findings/Material_Stamm_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "core/a_VAKO_Listen.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using findings::TFrm_Material_Stamm;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// "Aluminium" (20) sorts before "Holz" (10), which has the sub-classes "Lärche" (11) and "Eiche" (12).
class MaterialFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base set-up only returns from that function, so it has to be
        // asked for here before the connection is used.
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        // A class whose Gruppe equals its own number is a main class; 11 and 12 carry Gruppe 10
        // and so hang below Holz. The main list therefore starts with two rows, not four.
        for (auto [nr, gr, name] : {std::tuple{10, 10, "Holz"}, {11, 10, "Lärche"}, {12, 10, "Eiche"}, {20, 20, "Aluminium"}})
            core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", nr}, {"Gruppe", gr}, {"SA", "M"}, {"Abk", "MATERIAL"}, {"Bezeichnung", name}});
        // The lambda keeps each call and answers with an empty result. It captures this fixture,
        // so it must not outlive it.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            calls_ << c;
            return core::WindowResult{};
        });
    }
    void TearDown() override {
        // The recorder is static and still points at this fixture; it is taken out before the
        // fixture goes away.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // click() runs the connected slots before it returns, so a reply must be queued beforehand. On
    // a disabled button it does nothing, and the test then fails at a later expectation.
    static void klick(const QWidget& f, const char* name) { kind<QPushButton>(f, name)->click(); }
    platform::ScriptedMessages msgs_;
    QList<core::WindowCall> calls_;
};

TEST_F(MaterialFenster, ASavedChangeKeepsTheClassAndAFailedOneKeepsTheInput) {
    TFrm_Material_Stamm f(dm());
    f.show();
    auto* liste = kind<QListWidget>(f, "DBCtrlGrid1");
    ASSERT_EQ(liste->count(), 2);
    // Row 0 is Aluminium, row 1 Holz.
    liste->setCurrentRow(1);
    EXPECT_EQ(kind<QLabel>(f, "lblanzverwendung")->text(), "(Hauptklasse nicht verwendet, incl. 2 Unterklassen)");
    auto* kurz = kind<QLineEdit>(f, "EdKurzText");
    EXPECT_TRUE(kurz->isReadOnly());
    EXPECT_EQ(kurz->styleSheet(), "background: #F2F9FF;");
    klick(f, "wwDBNav1Edit");
    EXPECT_FALSE(kurz->isReadOnly());
    EXPECT_EQ(kurz->styleSheet(), "background: #FFFFFF;");
    bearbeite(kind<QLineEdit>(f, "EdObjektKlasse"), "");
    klick(f, "wwDBNav1Post");
    EXPECT_TRUE(msgs_.contains("Eingabe-FEHLER:\r\n\r\nEs ist keine Klassenbezeichnung eingegeben!"));
    EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "ÄNDERN") << "the input stays in its mode";
    // The apostrophe would end a string literal if the name were pasted into the SQL text, so this
    // also checks how the value is passed.
    bearbeite(kind<QLineEdit>(f, "EdObjektKlasse"), "Zeder's Holz");
    klick(f, "wwDBNav1Post");
    EXPECT_EQ(conn().scalar("SELECT Bezeichnung FROM VAKO058 WHERE LfdNr=?", {10}).toString(), "Zeder's Holz");
    EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "INFO");
    EXPECT_TRUE(kurz->isReadOnly());
    EXPECT_EQ(kurz->styleSheet(), "background: #F2F9FF;");
    // The new name still sorts after "Aluminium", so the class keeps row 1 when the list is sorted
    // again.
    ASSERT_EQ(liste->currentRow(), 1);
    EXPECT_TRUE(liste->currentItem()->text().startsWith("Zeder's Holz"));
    EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr")->text(), "10");
}

// One window goes through insert, descent, insert below, ascent and delete. Each step relies on
// the level and selection the step before left behind, so the order cannot be changed freely.
TEST_F(MaterialFenster, NewClassesOnBothLevelsAndDeletingAMainClass) {
    TFrm_Material_Stamm f(dm());
    f.show();
    klick(f, "wwDBNav1Insert");
    // No reply was queued, yet the insert goes ahead: an unscripted question counts as confirmed.
    // A test that wants a refusal has to queue it.
    EXPECT_TRUE(msgs_.contains("Soll eine NEUE MATERIAL-KLASSE erstellt werden?"));
    bearbeite(kind<QLineEdit>(f, "EdObjektKlasse"), "Beton");
    klick(f, "wwDBNav1Post");
    // The highest number so far is 20, so the new class gets 21, and as a main class it carries
    // its own number as Gruppe.
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO058 WHERE Bezeichnung=?", {QStringLiteral("Beton")}).toInt(), 21);

    auto* liste = kind<QListWidget>(f, "DBCtrlGrid1");
    // Beton now sorts between Aluminium and Holz, which moves Holz from row 1 to row 2.
    liste->setCurrentRow(2);   // Holz
    klick(f, "wwDBNav1Tiefer");
    EXPECT_EQ(kind<QLabel>(f, "LblArt")->text(), "Unterklasse zu Holz");
    EXPECT_EQ(kind<QListWidget>(f, "DBCtrlGrid2")->count(), 2);
    // The question about the new main class is still recorded; without clearing it the check for
    // silence below would fail.
    msgs_.clear();
    klick(f, "wwDBNav1Insert");
    EXPECT_TRUE(msgs_.texts().isEmpty()) << "a sub-class is not asked for";
    bearbeite(kind<QLineEdit>(f, "EdObjektKlasse"), "Buche");
    klick(f, "wwDBNav1Post");
    // Unlike Beton, a sub-class takes the number of the main class above it as its Gruppe.
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO058 WHERE Bezeichnung=?", {QStringLiteral("Buche")}).toInt(), 10);
    klick(f, "wwDBNav1Hoeher");
    EXPECT_EQ(liste->currentItem()->text().left(4), "Holz") << "back on the main class descended from";
    EXPECT_EQ(kind<QLabel>(f, "lblanzverwendung")->text(), "(Hauptklasse nicht verwendet, incl. 3 Unterklassen)");

    klick(f, "wwDBNav1Edit");
    klick(f, "wwDBNav1Delete");
    EXPECT_TRUE(msgs_.contains("Die Klasse besitzt 3 Unterklassen\r\nund insgesamt 0 Stamm-Befunde")) << msgs_.texts().join("|").toStdString();
    // Gruppe 10 covers Holz itself as well as Lärche, Eiche and Buche, so a count of 0 proves the
    // whole group gone. Aluminium and Beton make up the two rows left.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO058 WHERE Gruppe=?", {10}).toInt(), 0);
    EXPECT_EQ(liste->count(), 2);
}

TEST_F(MaterialFenster, TypedInputIsGivenUpOnlyWhenTheUserSaysSo) {
    TFrm_Material_Stamm f(dm());
    f.show();
    auto* liste = kind<QListWidget>(f, "DBCtrlGrid1");
    auto* kurz = kind<QLineEdit>(f, "EdKurzText");
    liste->setCurrentRow(1);   // Holz
    klick(f, "wwDBNav1Edit");
    bearbeite(kurz, "weich");
    // Two replies for the two rounds of the loop, in the order of its labels: an explicit No, then
    // the Enter key, which takes the default button.
    msgs_.answerNext(platform::MsgAnswer::No);
    msgs_.pressEnterNext();
    for (const char* antwort : {"Nein", "Enter"}) {
        liste->setCurrentRow(0);
        // setCurrentRow does not emit itemClicked, so the signal is sent by hand to complete what
        // a mouse click would do.
        emit liste->itemClicked(liste->item(0));
        EXPECT_EQ(liste->currentRow(), 1) << antwort << ": the list stays on the class being edited";
        EXPECT_EQ(kurz->text(), "weich") << antwort;
        EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "ÄNDERN") << antwort;
    }
    msgs_.answerNext(platform::MsgAnswer::Yes);
    liste->setCurrentRow(0);
    emit liste->itemClicked(liste->item(0));
    EXPECT_EQ(kind<QLineEdit>(f, "EdObjektKlasse")->text(), "Aluminium");
    EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "INFO");
    // Two refused attempts and one confirmed make three messages, so a row change and its click
    // together ask once, not twice.
    EXPECT_EQ(msgs_.shown().size(), 3u);
    // toString gives an empty text for NULL too, so this holds whether the column was left unset
    // or blank; "weich" did not reach the table.
    EXPECT_TRUE(conn().scalar("SELECT Kurztext FROM VAKO058 WHERE LfdNr=?", {10}).toString().isEmpty());

    klick(f, "wwDBNav1Edit");
    bearbeite(kurz, "leicht");
    msgs_.pressEnterNext();
    f.close();
    EXPECT_TRUE(f.isVisible()) << "closing asks first, and Enter keeps the input";
    EXPECT_EQ(kurz->text(), "leicht");
    msgs_.answerNext(platform::MsgAnswer::Yes);
    f.close();
    EXPECT_FALSE(f.isVisible());
}

// Escape goes through the same question as "Ende": only "Ja" gives the typed input up and closes.
TEST_F(MaterialFenster, EscapeAsksBeforeTypedInputIsLost) {
    // Each reply gets a new window, because "Ja" closes it and the other replies leave it in edit
    // mode.
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        TFrm_Material_Stamm f(dm());
        f.show();
        kind<QListWidget>(f, "DBCtrlGrid1")->setCurrentRow(1);   // Holz
        klick(f, "wwDBNav1Edit");
        auto* kurz = kind<QLineEdit>(f, "EdKurzText");
        testsupport::tippe(kurz, "weich");
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        // Counting down shows the last page first and ends on page 0.
        for (int s = seiten->count() - 1; s >= 0; --s) seiten->setCurrentIndex(s);
        EXPECT_EQ(kurz->text(), "weich") << "every page shown and back: the input stays";
        // Cleared so that the single message expected below can only be the one Escape raises.
        msgs_.clear();
        antwort.naechste(msgs_);
        testsupport::taste(kurz, Qt::Key_Escape);
        ASSERT_EQ(msgs_.shown().size(), 1u);
        EXPECT_EQ(msgs_.shown()[0].kind, platform::MsgKind::Question);
        EXPECT_EQ(msgs_.shown()[0].defaultButton, platform::MsgAnswer::No);
        EXPECT_EQ(f.isVisible(), !antwort.ja());
        if (!antwort.ja()) {
            EXPECT_EQ(kurz->text(), "weich");
            EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "ÄNDERN");
        }
    }
    TFrm_Material_Stamm f(dm());
    f.show();
    msgs_.clear();
    testsupport::taste(kind<QLineEdit>(f, "EdSuche"), Qt::Key_Escape);
    EXPECT_FALSE(f.isVisible()) << "nothing typed: no question";
    EXPECT_TRUE(msgs_.shown().empty());
}

// The material class's card is opened with the catalogue's marker, so it is not object class 11's card.
TEST_F(MaterialFenster, RecordCardOpensWithTheMaterialMarker) {
    TFrm_Material_Stamm f(dm());
    f.show();
    auto* liste = kind<QListWidget>(f, "DBCtrlGrid1");
    liste->setCurrentRow(1);
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(TFrm_Material_Stamm::Karteikarte);
    // last() must not be called on an empty list, so a card that was not opened stops the test
    // here.
    ASSERT_FALSE(calls_.isEmpty());
    const core::WindowCall& c = calls_.last();
    EXPECT_EQ(c.className, "TFrmVAKO_Kartei");
    // Arguments are found by name through two parallel lists. An unknown name gives index -1, for
    // which value() returns an empty variant, so the check fails without a crash.
    EXPECT_EQ(c.args.value(c.argNames.indexOf("u_lfdnr030")).toInt(), 10);
    EXPECT_EQ(c.args.value(c.argNames.indexOf("u_zuordnung")).toString(), core::kZuordnungMaterial);
}

TEST_F(MaterialFenster, ANewClassHiddenByTheSearchIsShownAfterItsSave) {
    TFrm_Material_Stamm f(dm());
    f.show();
    f.activateWindow();
    // Activation and focus arrive through the event loop, so the test waits for each, 2000 ms at
    // the longest, before it types.
    testsupport::warteBis([&f] { return f.isActiveWindow(); }, 2000);
    auto* suche = kind<QLineEdit>(f, "EdSuche");
    suche->setFocus();
    testsupport::warteBis([suche] { return suche->hasFocus(); }, 2000);
    bearbeite(suche, "alu");
    auto* liste = kind<QListWidget>(f, "DBCtrlGrid1");
    ASSERT_EQ(liste->count(), 1) << "the search narrows the list";
    // "Beton" does not match "alu", so a list still narrowed by the search could not show the
    // class after saving.
    klick(f, "wwDBNav1Insert");
    bearbeite(kind<QLineEdit>(f, "EdObjektKlasse"), "Beton");
    klick(f, "wwDBNav1Post");
    const int nr = conn().scalar("SELECT LfdNr FROM VAKO058 WHERE Bezeichnung=?", {QStringLiteral("Beton")}).toInt();
    // A missing row would read as 0, and the comparison with the number field below would then
    // mean nothing.
    ASSERT_GT(nr, 0);
    EXPECT_EQ(kind<QLineEdit>(f, "EdObjektKlasse")->text(), "Beton") << "the window shows the class saved";
    EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr")->text(), QString::number(nr));
    ASSERT_NE(liste->currentItem(), nullptr);
    EXPECT_TRUE(liste->currentItem()->text().startsWith("Beton"));
}

// Below a main class the search looks through its sub-classes: a sub-class added then belongs to the main
// class shown.
TEST_F(MaterialFenster, TheSearchBelowAMainClassKeepsThatMainClass) {
    TFrm_Material_Stamm f(dm());
    f.show();
    f.activateWindow();
    testsupport::warteBis([&f] { return f.isActiveWindow(); }, 2000);
    kind<QListWidget>(f, "DBCtrlGrid1")->setCurrentRow(1);   // Holz
    klick(f, "wwDBNav1Tiefer");
    auto* unter = kind<QListWidget>(f, "DBCtrlGrid2");
    ASSERT_EQ(unter->count(), 2);
    auto* suche = kind<QLineEdit>(f, "EdSuche");
    suche->setFocus();
    testsupport::warteBis([suche] { return suche->hasFocus(); }, 2000);
    bearbeite(suche, "Lär");
    EXPECT_EQ(unter->count(), 1) << "the search narrows the sub-classes";
    // "Alu" matches a main class but no sub-class of Holz; the empty list shows that the search
    // stays inside the group.
    bearbeite(suche, "Alu");
    EXPECT_EQ(unter->count(), 0);
    // No sub-class is listed or selected now, so the new one can take its Gruppe only from the
    // main class the window descended from.
    klick(f, "wwDBNav1Insert");
    bearbeite(kind<QLineEdit>(f, "EdObjektKlasse"), "Buche");
    klick(f, "wwDBNav1Post");
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO058 WHERE Bezeichnung=?", {QStringLiteral("Buche")}).toInt(), 10);
    ASSERT_NE(unter->currentItem(), nullptr);
    EXPECT_TRUE(unter->currentItem()->text().startsWith("Buche"));

    suche->setFocus();
    testsupport::warteBis([suche] { return suche->hasFocus(); }, 2000);
    // No main class contains "Lär"; if this search survived the way up, Holz would not be listed.
    bearbeite(suche, "Lär");
    klick(f, "wwDBNav1Hoeher");
    EXPECT_EQ(kind<QLineEdit>(f, "EdObjektKlasse")->text(), "Holz") << "back on the main class, the sub-class search gone";
}

// A change given up by "Abbruch": the fields show the stored class again, so a following rename keeps its
// short and long texts.
TEST_F(MaterialFenster, AbbruchShowsTheStoredClassAgain) {
    // Written before the window is built, so that it loads these texts with the class.
    conn().execute("UPDATE VAKO058 SET Kurztext=?, Langtext=? WHERE LfdNr=?", {QStringLiteral("Nadelholz"), QStringLiteral("druckimprägniert"), 10});
    TFrm_Material_Stamm f(dm());
    f.show();
    kind<QListWidget>(f, "DBCtrlGrid1")->setCurrentRow(1);   // Holz
    auto* kurz = kind<QLineEdit>(f, "EdKurzText");
    ASSERT_EQ(kurz->text(), "Nadelholz");
    klick(f, "wwDBNav1Edit");
    bearbeite(kurz, "weich");
    klick(f, "wwDBNav1Cancel");
    EXPECT_EQ(kind<QLineEdit>(f, "EdObjektKlasse")->text(), "Holz");
    EXPECT_EQ(kurz->text(), "Nadelholz");
    // The second edit changes the name alone. Whatever the other fields hold is saved with it, so
    // a leftover "weich" would overwrite "Nadelholz".
    klick(f, "wwDBNav1Edit");
    bearbeite(kind<QLineEdit>(f, "EdObjektKlasse"), "Holz (Lärche, Eiche)");
    klick(f, "wwDBNav1Post");
    const db::Row r = *conn().first("SELECT * FROM VAKO058 WHERE LfdNr=?", {10});
    EXPECT_EQ(r.str("Bezeichnung"), "Holz (Lärche, Eiche)") << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(r.str("Kurztext"), "Nadelholz");
    EXPECT_EQ(r.str("Langtext"), "druckimprägniert");
}

} // namespace
