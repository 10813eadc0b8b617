/*
 * Drives the catalogue window through its widgets, found by object name, and compares what they
 * show with the rows in VAKO033 (classes) and VAKO034 (findings and recommendations). The fixture
 * seeds a small catalogue, scripts the answers to message boxes and records calls to other
 * windows. An answer has to be queued before the click that raises its question. The tests cover
 * adding, changing and deleting, and above all what becomes of half-typed input when the user
 * clicks another row, searches, switches pages, presses Escape or meets another workstation's
 * change.
 */
#include "findings/Objekt_Befund_Stamm_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using findings::TFrm_Objekt_Befund_Stamm;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// Holds two main classes, 10 "Schaukel" and 20 "Wippe", one sub-class, 11 "Nestschaukel" below 10,
// and one finding, 5 "Kette" of class 10. The row numbers and counts expected in the tests follow
// from these four rows, so another seed row here shifts them.
class StammFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the inserts below would run without a usable database.
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        // A main class carries its own number as Gruppe, a sub-class the number of its main class:
        // 10/10 and 20/20 are main classes, 11/10 lies below 10. The first std::tuple fixes the
        // element type for the shorter braces after it.
        for (auto [nr, gr, k] : {std::tuple{10, 10, "Schaukel"}, {11, 10, "Nestschaukel"}, {20, 20, "Wippe"}})
            core::insertRecord(conn(), "VAKO033", core::Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gr}, {"Klasse", k}});
        // No LfdNr_VAKO034 is given, which makes this row a finding; a recommendation carries the
        // number of its finding there.
        core::insertRecord(conn(), "VAKO034", core::Record{{"LfdNr", 5}, {"LfdNr_VAKO033", 10}, {"Kurztext", "Kette"}});
        // A call to another window ends up in calls_ and gets a default result, so no second
        // window opens during a test.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            calls_ << c;
            return core::WindowResult{};
        });
    }
    void TearDown() override {
        // The recorder is static and its lambda holds this fixture's pointer, so it has to be
        // emptied before the fixture is destroyed; a later window call would otherwise write into
        // a dead object.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    static QPushButton* knopf(const QWidget& f, const char* name) { return kind<QPushButton>(f, name); }
    QList<core::WindowCall> calls_;
    // Queued answers are used up in order, one for each question, and the texts shown stay
    // readable until clear() is called.
    platform::ScriptedMessages msgs_;
};

// Walks one path through the window: a new main class, then down to a sub-class, a finding for it,
// and last the record card. The steps build on each other, as the row numbers after the first save
// already count the new class.
TEST_F(StammFenster, ANewMainClassASubClassFindingAndTheRecordCard) {
    TFrm_Objekt_Befund_Stamm f(dm());
    f.show();
    auto* haupt = kind<QListWidget>(f, "DBCtrlGrid1");
    // Class 11 is missing from this list because it shows main classes; it appears only in the
    // count text of Schaukel.
    ASSERT_EQ(haupt->count(), 2);
    EXPECT_TRUE(haupt->item(0)->text().contains("1 Unterklasse")) << haupt->item(0)->text().toStdString();
    EXPECT_EQ(kind<QLabel>(f, "LblTitel")->text(), "(1) Objekt-Klassen");
    EXPECT_EQ(kind<QLabel>(f, "lblanzverwendung")->text(), "(Hauptklasse nicht verwendet, incl. 1 Unterklassen)");

    knopf(f, "wwDBNav1Insert")->click();
    EXPECT_TRUE(msgs_.contains("Soll eine NEUE OBJEKTKLASSE erstellt werden?"));
    EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "NEU");
    bearbeite(kind<QLineEdit>(f, "EdKlasse"), "Rutsche");
    knopf(f, "wwDBNav1Post")->click();
    // The highest number in the table is 20, so the new class gets 21, and as a main class it
    // takes that same number as its group.
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO033 WHERE Klasse=?", {QStringLiteral("Rutsche")}).toInt(), 21);
    EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "INFO");
    ASSERT_EQ(haupt->count(), 3) << "the new class is listed at once";
    EXPECT_TRUE(haupt->currentItem()->text().startsWith("Rutsche"));
    EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr_K")->text(), "21");

    // The list is ordered by name, so Rutsche (21) now stands in row 0 and has pushed Schaukel
    // (10) from row 0 to row 1.
    haupt->setCurrentRow(1);   // Schaukel
    // Going one level down makes Nestschaukel (11) the current class, as it is the one sub-class
    // of Schaukel; the finding saved below has to land there.
    knopf(f, "wwDBNav1Tiefer")->click();
    EXPECT_EQ(kind<QLabel>(f, "LblArt")->text(), "Unterklasse zu Schaukel");
    auto* seiten = kind<QTabWidget>(f, "PageControl1");
    seiten->setCurrentIndex(TFrm_Objekt_Befund_Stamm::Befunde);
    EXPECT_EQ(kind<QTableWidget>(f, "wwDBG_BefundeHK")->rowCount(), 1) << "the main class's general finding below";
    // The page in front decides what the button adds: on the findings page it starts a finding, on
    // the description page it started a class.
    knopf(f, "wwDBNav1Insert")->click();
    // Saving without a short text is refused, but the entry stays open, so the text typed next can
    // be saved without pressing the insert button again.
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_TRUE(msgs_.contains("Eingabe-FEHLER:\r\n\r\nEs ist kein Befund eingegeben!"));
    bearbeite(kind<QLineEdit>(f, "EdKurztext"), "Nest eingerissen");
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO033 FROM VAKO034 WHERE Kurztext=?", {QStringLiteral("Nest eingerissen")}).toInt(), 11);
    // This grid holds the findings of the sub-class itself, so it shows the one just saved and not
    // "Kette", which is listed in wwDBG_BefundeHK as the main class's.
    EXPECT_EQ(kind<QTableWidget>(f, "wwDBG_BefundeAkt")->rowCount(), 1);

    // Choosing this tab opens the record card as a window of its own, and the tab control springs
    // back to the description page, as the last check shows.
    seiten->setCurrentIndex(TFrm_Objekt_Befund_Stamm::Karteikarte);
    // last() on an empty QList is not allowed, so the test has to stop here if no window call was
    // recorded.
    ASSERT_FALSE(calls_.isEmpty());
    EXPECT_EQ(calls_.last().className, "TFrmVAKO_Kartei");
    EXPECT_EQ(calls_.last().args.value(4).toInt(), 11) << "the catalogue link is the sub-class";
    EXPECT_EQ(calls_.last().args.value(9).toString(), "") << "the object catalogue's entries carry no marker";
    EXPECT_EQ(dm().paths.VuString2, "Objektklasse: Nestschaukel");
    EXPECT_EQ(seiten->currentIndex(), TFrm_Objekt_Befund_Stamm::Beschreibung);
}

// Tries the same deletion twice, first with Enter and then with "Ja", so the default button is
// shown to keep the data before the real deletion runs.
TEST_F(StammFenster, DeletingAMainClassAsksAndTakesItsFindings) {
    TFrm_Objekt_Befund_Stamm f(dm());
    f.show();
    const int befunde = conn().scalar("SELECT COUNT(*) FROM VAKO034").toInt();
    knopf(f, "wwDBNav1Edit")->click();
    // Enter presses the default button of the question, and the unchanged row count proves that
    // this default is not the deletion.
    msgs_.pressEnterNext();
    knopf(f, "wwDBNav1Delete")->click();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO034").toInt(), befunde) << "Enter keeps the class and its findings";
    // Change mode is entered afresh before the second attempt, as it was before the first one.
    knopf(f, "wwDBNav1Edit")->click();
    msgs_.answerNext(platform::MsgAnswer::Yes);
    knopf(f, "wwDBNav1Delete")->click();
    EXPECT_TRUE(msgs_.contains("Die Klasse besitzt 1 Unterklassen\r\nund insgesamt 1 Stamm-Befunde")) << msgs_.texts().join("|").toStdString();
    // Of the three classes, 10 and its sub-class 11 are gone and 20 stays. Finding 5 hung on class
    // 10, so VAKO034 ends up empty.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO033").toInt(), 1);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO034").toInt(), 0);
    EXPECT_EQ(kind<QListWidget>(f, "DBCtrlGrid1")->count(), 1);
}

TEST_F(StammFenster, ClickingAnotherClassWhileTypingAsksAndNeinOrEnterKeepTheInput) {
    TFrm_Objekt_Befund_Stamm f(dm());
    f.show();
    auto* haupt = kind<QListWidget>(f, "DBCtrlGrid1");
    auto* klasse = kind<QLineEdit>(f, "EdKlasse");
    ASSERT_EQ(haupt->currentRow(), 0);   // Schaukel
    knopf(f, "wwDBNav1Edit")->click();
    bearbeite(klasse, "Schaukel alt");
    // Two answers are queued for the two rounds below: the first takes "Nein", the second the
    // Enter key.
    msgs_.answerNext(platform::MsgAnswer::No);
    msgs_.pressEnterNext();
    for (const char* antwort : {"Nein", "Enter"}) {
        haupt->setCurrentRow(1);
        // setCurrentRow() changes the current row but does not emit itemClicked, while a mouse
        // click leads to both. Emitting it by hand sends the window through both of its paths, and
        // neither may load the other class.
        emit haupt->itemClicked(haupt->item(1));
        EXPECT_EQ(haupt->currentRow(), 0) << antwort << ": the list stays on the class being edited";
        EXPECT_EQ(klasse->text(), "Schaukel alt") << antwort;
        EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "ÄNDERN") << antwort;
    }
    // With "Ja" the typed name is dropped and not saved: the fields load Wippe, the status returns
    // to INFO, and class 10 is still called "Schaukel" in the table.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    haupt->setCurrentRow(1);
    emit haupt->itemClicked(haupt->item(1));
    EXPECT_EQ(klasse->text(), "Wippe");
    EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "INFO");
    EXPECT_EQ(conn().scalar("SELECT Klasse FROM VAKO033 WHERE LfdNr=?", {10}).toString(), "Schaukel");
}

// A finding being typed, then a search typed: the search waits until the input is saved or given up, so the
// class of the input stays the one shown.
TEST_F(StammFenster, TheSearchWaitsWhileAFindingIsTyped) {
    TFrm_Objekt_Befund_Stamm f(dm());
    f.show();
    f.activateWindow();
    // Activation is carried out by the window system after the call returns, and keyboard focus
    // takes effect only in an active window, so the test waits up to two seconds before it types.
    testsupport::warteBis([&f] { return f.isActiveWindow(); }, 2000);
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(TFrm_Objekt_Befund_Stamm::Befunde);
    knopf(f, "wwDBNav1Edit")->click();
    auto* befund = kind<QLineEdit>(f, "EdKurztext");
    testsupport::tippe(befund, " gerissen");
    auto* suche = kind<QLineEdit>(f, "EdSuche");
    suche->setFocus();
    // Were the search carried out, "wip" would leave Wippe alone in the list: the count would fall
    // from 2 to 1 and the finding being typed would lose its class.
    testsupport::tippe(suche, "wip");
    auto* haupt = kind<QListWidget>(f, "DBCtrlGrid1");
    EXPECT_EQ(haupt->count(), 2);
    EXPECT_EQ(haupt->currentRow(), 0);
    // The field held "Kette" from finding 5 and the typing added " gerissen", so the full text
    // shows that the row was not reloaded.
    EXPECT_EQ(befund->text(), "Kette gerissen");
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_EQ(conn().scalar("SELECT Kurztext FROM VAKO034 WHERE LfdNr=?", {5}).toString(), "Kette gerissen");
    EXPECT_TRUE(suche->isEnabled()) << "browsing again: the search is back";
}

// Escape goes through the same question as "Ende", for a typed class and a typed finding: only "Ja" gives
// the input up and closes.
TEST_F(StammFenster, EscapeAsksBeforeTypedInputIsLost) {
    for (const char* was : {"EdKlasse", "EdKurztext"})
        for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
            SCOPED_TRACE(std::string(was) + " " + antwort.name);
            TFrm_Objekt_Befund_Stamm f(dm());
            f.show();
            auto* seiten = kind<QTabWidget>(f, "PageControl1");
            if (QString(was) == "EdKurztext") seiten->setCurrentIndex(TFrm_Objekt_Befund_Stamm::Befunde);
            QLineEdit* feld = kind<QLineEdit>(f, was);
            knopf(f, "wwDBNav1Edit")->click();
            // The field opens for typing only in change mode; if it were still read-only, the
            // typed text would be lost and the comparisons below would prove nothing.
            ASSERT_FALSE(feld->isReadOnly());
            testsupport::tippe(feld, " neu");
            const QString getippt = feld->text();
            const int hier = seiten->currentIndex();
            // Bringing a page to the front may make the window load its data, which must not
            // overwrite the field while a change is open.
            for (int s = 0; s < seiten->count(); ++s) seiten->setCurrentIndex(s);
            seiten->setCurrentIndex(hier);
            EXPECT_EQ(feld->text(), getippt) << "every page shown and back: the input stays";
            // Messages from the page round are dropped here, so the size check below counts just
            // what Escape raises.
            msgs_.clear();
            antwort.naechste(msgs_);
            testsupport::taste(feld, Qt::Key_Escape);
            ASSERT_EQ(msgs_.shown().size(), 1u);
            EXPECT_EQ(msgs_.shown()[0].kind, platform::MsgKind::Question);
            // With No as the default button, Enter has the same effect as "Nein": the window stays
            // open and the text stays in the field.
            EXPECT_EQ(msgs_.shown()[0].defaultButton, platform::MsgAnswer::No);
            EXPECT_EQ(f.isVisible(), !antwort.ja());
            if (!antwort.ja()) { EXPECT_EQ(feld->text(), getippt); }
        }
    // These checks come after all rounds, including those answered with "Ja": giving up the input
    // closes the window without storing anything.
    EXPECT_EQ(conn().scalar("SELECT Klasse FROM VAKO033 WHERE LfdNr=?", {10}).toString(), "Schaukel");
    EXPECT_EQ(conn().scalar("SELECT Kurztext FROM VAKO034 WHERE LfdNr=?", {5}).toString(), "Kette");
}

// A class saved while a search is typed that does not match it (a new one, or one renamed): the window shows
// the saved class, and a following "Ändern" changes that class, not the first one the search leaves.
TEST_F(StammFenster, AClassSavedOutsideTheSearchIsShownAndChangedNext) {
    // wie labels the round in failure output; neu chooses between adding a class and renaming
    // Wippe.
    struct Fall {
        const char* wie;
        bool neu;
    };
    for (const Fall& fall : {Fall{"neu", true}, Fall{"umbenannt", false}}) {
        SCOPED_TRACE(fall.wie);
        // The database outlives the loop rounds, so each starts by restoring the seed: the class
        // 21 added in the first round is removed, and the names of 20 and 10 are set back.
        conn().execute("DELETE FROM VAKO033 WHERE LfdNr>?", {20});
        conn().execute("UPDATE VAKO033 SET Klasse=? WHERE LfdNr=?", {QStringLiteral("Wippe"), 20});
        conn().execute("UPDATE VAKO033 SET Klasse=? WHERE LfdNr=?", {QStringLiteral("Schaukel"), 10});
        TFrm_Objekt_Befund_Stamm f(dm());
        f.show();
        f.activateWindow();
        testsupport::warteBis([&f] { return f.isActiveWindow(); }, 2000);
        auto* haupt = kind<QListWidget>(f, "DBCtrlGrid1");
        auto* suche = kind<QLineEdit>(f, "EdSuche");
        suche->setFocus();
        // Both names contain an "e" but "Rutsch" does not, so the save below puts the class
        // outside the search. The later name "Rutsche" would match it again.
        testsupport::tippe(suche, "e");   // Schaukel and Wippe
        ASSERT_EQ(haupt->count(), 2);
        haupt->setCurrentRow(1);   // Wippe
        auto* klasse = kind<QLineEdit>(f, "EdKlasse");
        if (fall.neu) {
            msgs_.answerNext(platform::MsgAnswer::Yes);
            knopf(f, "wwDBNav1Insert")->click();
        } else {
            knopf(f, "wwDBNav1Edit")->click();
        }
        bearbeite(klasse, "Rutsch");
        knopf(f, "wwDBNav1Post")->click();
        ASSERT_EQ(kind<QLabel>(f, "StatusK")->text(), "INFO") << msgs_.texts().join("|").toStdString();
        // For the new class this gives 21, for the renamed one 20, so the checks below work for
        // both cases without a fixed number.
        const int nr = conn().scalar("SELECT LfdNr FROM VAKO033 WHERE Klasse=?", {QStringLiteral("Rutsch")}).toInt();
        ASSERT_GT(nr, 0);
        EXPECT_EQ(klasse->text(), "Rutsch");
        EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr_K")->text(), QString::number(nr));
        ASSERT_NE(haupt->currentItem(), nullptr);
        EXPECT_TRUE(haupt->currentItem()->text().startsWith("Rutsch"));

        // No row is clicked between the two saves: the window itself has to keep the saved class
        // current, or this change would hit Schaukel, the first class the search leaves.
        knopf(f, "wwDBNav1Edit")->click();
        bearbeite(klasse, "Rutsche");
        knopf(f, "wwDBNav1Post")->click();
        EXPECT_EQ(conn().scalar("SELECT Klasse FROM VAKO033 WHERE LfdNr=?", {nr}).toString(), "Rutsche");
        EXPECT_EQ(conn().scalar("SELECT Klasse FROM VAKO033 WHERE LfdNr=?", {10}).toString(), "Schaukel");
    }
}

// Below a main class the search looks through its sub-classes: a sub-class added then belongs to the main
// class shown, and the search leaves it listed.
TEST_F(StammFenster, TheSearchBelowAMainClassKeepsThatMainClass) {
    TFrm_Objekt_Befund_Stamm f(dm());
    f.show();
    f.activateWindow();
    testsupport::warteBis([&f] { return f.isActiveWindow(); }, 2000);
    kind<QListWidget>(f, "DBCtrlGrid1")->setCurrentRow(0);   // Schaukel
    knopf(f, "wwDBNav1Tiefer")->click();
    auto* unter = kind<QListWidget>(f, "DBCtrlGrid2");
    ASSERT_EQ(unter->count(), 1);
    auto* suche = kind<QLineEdit>(f, "EdSuche");
    suche->setFocus();
    // "Wip" would match the main class Wippe, but on this level only names below Schaukel are
    // compared, so the list becomes empty.
    testsupport::tippe(suche, "Wip");
    EXPECT_EQ(unter->count(), 0) << "no sub-class of Schaukel holds \"Wip\"";
    // An empty sub-class list must not cost the window its main class, because the next insert
    // takes its group number from there.
    EXPECT_EQ(kind<QLineEdit>(f, "DbLfdNr_HK")->text(), "10");
    knopf(f, "wwDBNav1Insert")->click();
    bearbeite(kind<QLineEdit>(f, "EdKlasse"), "Doppelsitz");
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO033 WHERE Klasse=?", {QStringLiteral("Doppelsitz")}).toInt(), 10);
    // "Doppelsitz" does not contain "Wip" either, yet the saved sub-class has to be listed and
    // current.
    ASSERT_NE(unter->currentItem(), nullptr);
    EXPECT_TRUE(unter->currentItem()->text().startsWith("Doppelsitz"));

    suche->setFocus();
    testsupport::tippe(suche, "Nest");
    // No main class contains "Nest", so a search carried up to this level would leave the list
    // empty and no class to show.
    knopf(f, "wwDBNav1Hoeher")->click();
    EXPECT_EQ(kind<QLineEdit>(f, "EdKlasse")->text(), "Schaukel") << "back on the main class, the sub-class search gone";
}

// A class name typed longer than its column: the field takes no more than the column holds, and the class
// is stored as the field shows it, on either engine.
TEST_F(StammFenster, AClassNameIsStoredAsTheFieldShowsIt) {
    TFrm_Objekt_Befund_Stamm f(dm());
    f.show();
    knopf(f, "wwDBNav1Insert")->click();
    auto* klasse = kind<QLineEdit>(f, "EdKlasse");
    // Eight times "Rutsche " makes 64 characters, well beyond the 50 allowed at the end of this
    // test.
    testsupport::tippe(klasse, QString("Rutsche ").repeated(8));
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_EQ(kind<QLabel>(f, "StatusK")->text(), "INFO") << msgs_.texts().join("|").toStdString();
    // The stored name is compared with the field's own text, so a cut made later, on the way to
    // the database, would show up. Class 21 is the new one, one above the highest seeded number
    // 20.
    EXPECT_EQ(conn().scalar("SELECT Klasse FROM VAKO033 WHERE LfdNr=?", {21}).toString(), klasse->text());
    EXPECT_LE(klasse->text().size(), 50);
}

// A catalogue finding or recommendation being changed, then another row of its list clicked ("Nein" to the
// question) or the pages switched: the typed text stays with its own row, and "Speichern" stores it there.
TEST_F(StammFenster, TypedTextStaysWithItsRowInTheFindingAndRecommendationLists) {
    // Class 10 now has two findings, 5 and 9, and finding 5 has two recommendations, 6 and 7, so
    // in both lists there is a second row that could receive the text by mistake.
    core::insertRecord(conn(), "VAKO034", core::Record{{"LfdNr", 9}, {"LfdNr_VAKO033", 10}, {"Kurztext", "Sitz"}});
    for (auto [nr, text] : {std::pair{6, "Kette tauschen"}, {7, "Kette fetten"}})
        core::insertRecord(conn(), "VAKO034", core::Record{{"LfdNr", nr}, {"LfdNr_VAKO034", 5}, {"LfdNr_VAKO033", 10}, {"Langtext", text}});
    // Names the page, the list and the field, then one query for the row being typed in and one
    // for its neighbour, which must keep the text in anderes.
    struct Fall {
        TFrm_Objekt_Befund_Stamm::Seite seite;
        const char *liste, *feld, *sql, *anderesSql, *anderes;
    };
    for (const Fall& fall : {Fall{TFrm_Objekt_Befund_Stamm::Befunde, "wwDBG_BefundeAkt", "EdKurztext",
                                  "SELECT Kurztext FROM VAKO034 WHERE LfdNr=5", "SELECT Kurztext FROM VAKO034 WHERE LfdNr=9", "Sitz"},
                             Fall{TFrm_Objekt_Befund_Stamm::Empfehlung, "wwDBG_Empfehlung", "MEmpfehlung",
                                  "SELECT Langtext FROM VAKO034 WHERE LfdNr=6", "SELECT Langtext FROM VAKO034 WHERE LfdNr=7", "Kette fetten"}}) {
        SCOPED_TRACE(fall.liste);
        TFrm_Objekt_Befund_Stamm f(dm());
        f.show();
        f.activateWindow();
        testsupport::warteBis([&f] { return f.isActiveWindow(); }, 2000);
        kind<QListWidget>(f, "DBCtrlGrid1")->setCurrentRow(0);   // Schaukel: findings "Kette" (5) and "Sitz" (9)
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        seiten->setCurrentIndex(TFrm_Objekt_Befund_Stamm::Befunde);
        // The findings page is shown first, so finding 5 is current when the recommendation page
        // lists rows 6 and 7.
        seiten->setCurrentIndex(fall.seite);
        auto* liste = kind<QTableWidget>(f, fall.liste);
        ASSERT_EQ(liste->rowCount(), 2);
        ASSERT_EQ(liste->currentRow(), 0);
        QWidget* feld = kind<QWidget>(f, fall.feld);
        // The finding is typed into a single-line field and the recommendation into a multi-line
        // one. The static_cast relies on the cases above naming no third kind of widget.
        const auto text = [feld] {
            if (auto* e = qobject_cast<QLineEdit*>(feld)) return e->text();
            return static_cast<QPlainTextEdit*>(feld)->toPlainText();
        };
        knopf(f, "wwDBNav1Edit")->click();
        testsupport::tippe(feld, "Neu: ");
        // The text is read back from the field, so the test does not depend on where in the old
        // text the typing went.
        const QString getippt = text();
        msgs_.clear();
        msgs_.answerNext(platform::MsgAnswer::No);
        // The list has already moved to row 1 when the question appears; on "Nein" the window has
        // to put row 0 back, or the save would go to the wrong row.
        liste->setCurrentCell(1, 0);
        EXPECT_TRUE(msgs_.contains("Sollen diese VERWORFEN werden!"));
        EXPECT_EQ(text(), getippt);
        EXPECT_EQ(liste->currentRow(), 0) << "the row of the input stays current";
        for (int s : {int(TFrm_Objekt_Befund_Stamm::Befunde), int(TFrm_Objekt_Befund_Stamm::Beschreibung),
                      int(TFrm_Objekt_Befund_Stamm::Empfehlung), int(fall.seite)})
            seiten->setCurrentIndex(s);
        EXPECT_EQ(text(), getippt) << "every page shown and back: the input stays";
        EXPECT_EQ(liste->currentRow(), 0);
        knopf(f, "wwDBNav1Post")->click();
        EXPECT_EQ(conn().scalar(testsupport::testaufbau(fall.sql)).toString(), getippt);
        EXPECT_EQ(conn().scalar(testsupport::testaufbau(fall.anderesSql)).toString(), fall.anderes);
    }
}

// A finding saved while the inspector filter (web id) would hide it: the page shows the saved finding, and
// a following "Ändern" changes that one, not the first one the filter leaves.
TEST_F(StammFenster, AFindingSavedOutsideTheInspectorFilterIsShownAndChangedNext) {
    // Gives finding 5 the web id 5, so it is the one that passes the filter typed below.
    conn().execute("UPDATE VAKO034 SET webId=? WHERE LfdNr=?", {5, 5});
    TFrm_Objekt_Befund_Stamm f(dm());
    f.show();
    kind<QListWidget>(f, "DBCtrlGrid1")->setCurrentRow(0);   // Schaukel
    bearbeite(kind<QLineEdit>(f, "EdWebId"), "5");
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(TFrm_Objekt_Befund_Stamm::Befunde);
    auto* liste = kind<QTableWidget>(f, "wwDBG_BefundeAkt");
    ASSERT_EQ(liste->rowCount(), 1);
    knopf(f, "wwDBNav1Insert")->click();
    auto* kurz = kind<QLineEdit>(f, "EdKurztext");
    bearbeite(kurz, "Seil gerissen");
    knopf(f, "wwDBNav1Post")->click();
    // The number is looked up by the text, and toInt() gives 0 when no row is found, so the
    // assertion after it also catches a refused save.
    const int nr = conn().scalar("SELECT LfdNr FROM VAKO034 WHERE Kurztext=?", {QStringLiteral("Seil gerissen")}).toInt();
    ASSERT_GT(nr, 0) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(kurz->text(), "Seil gerissen");
    EXPECT_EQ(kind<QLineEdit>(f, "EdBefundNr")->text(), QString::number(nr));
    // As with the classes, nothing is selected between the saves; a window that had fallen back to
    // the filtered list would now change finding 5.
    knopf(f, "wwDBNav1Edit")->click();
    bearbeite(kurz, "Seil gerissen, Knoten lose");
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_EQ(conn().scalar("SELECT Kurztext FROM VAKO034 WHERE LfdNr=?", {nr}).toString(), "Seil gerissen, Knoten lose");
    EXPECT_EQ(conn().scalar("SELECT Kurztext FROM VAKO034 WHERE LfdNr=?", {5}).toString(), "Kette");
}

// A change given up by "Abbruch" (a class name, a finding): the fields show what is stored again, so a
// following "Ändern" and "Speichern" cannot store the text given up.
TEST_F(StammFenster, AbbruchShowsTheStoredTextAgain) {
    struct Fall {
        TFrm_Objekt_Befund_Stamm::Seite seite;
        const char *feld, *gespeichert, *sql;
    };
    for (const Fall& fall : {Fall{TFrm_Objekt_Befund_Stamm::Beschreibung, "EdKlasse", "Schaukel", "SELECT Klasse FROM VAKO033 WHERE LfdNr=10"},
                             Fall{TFrm_Objekt_Befund_Stamm::Befunde, "EdKurztext", "Kette", "SELECT Kurztext FROM VAKO034 WHERE LfdNr=5"}}) {
        SCOPED_TRACE(fall.feld);
        TFrm_Objekt_Befund_Stamm f(dm());
        f.show();
        kind<QListWidget>(f, "DBCtrlGrid1")->setCurrentRow(0);   // Schaukel
        kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(fall.seite);
        auto* feld = kind<QLineEdit>(f, fall.feld);
        ASSERT_EQ(feld->text(), fall.gespeichert);
        knopf(f, "wwDBNav1Edit")->click();
        testsupport::tippe(feld, " weg");
        knopf(f, "wwDBNav1Cancel")->click();
        EXPECT_EQ(feld->text(), fall.gespeichert);
        knopf(f, "wwDBNav1Edit")->click();
        // Saves without typing, so the window stores what its field shows. Had the cancel left
        // "Schaukel weg" in the field, this click would write it to the table.
        knopf(f, "wwDBNav1Post")->click();
        EXPECT_EQ(conn().scalar(testsupport::testaufbau(fall.sql)).toString(), fall.gespeichert);
        msgs_.clear();
    }
}

// A save refused because another workstation changed the row meanwhile: "Abbruch" reads it again, so the
// next "Ändern" starts from what that one stored, and saves.
TEST_F(StammFenster, AbbruchAfterARefusedSaveReadsWhatIsStoredNow) {
    // feld is edited in this window, aendern is the other workstation's update of the same column,
    // and sql reads back the result.
    struct Fall {
        TFrm_Objekt_Befund_Stamm::Seite seite;
        const char *feld, *aendern, *sql;
    };
    for (const Fall& fall : {Fall{TFrm_Objekt_Befund_Stamm::Beschreibung, "EdKlasse", "UPDATE VAKO033 SET Klasse=? WHERE LfdNr=10",
                                  "SELECT Klasse FROM VAKO033 WHERE LfdNr=10"},
                             Fall{TFrm_Objekt_Befund_Stamm::Befunde, "EdKurztext", "UPDATE VAKO034 SET Kurztext=? WHERE LfdNr=5",
                                  "SELECT Kurztext FROM VAKO034 WHERE LfdNr=5"}}) {
        SCOPED_TRACE(fall.feld);
        TFrm_Objekt_Befund_Stamm f(dm());
        f.show();
        auto* haupt = kind<QListWidget>(f, "DBCtrlGrid1");
        for (int r = 0; r < haupt->count(); ++r)
            if (haupt->item(r)->text().endsWith("[10]")) haupt->setCurrentRow(r);   // Schaukel, by whatever name
        kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(fall.seite);
        auto* feld = kind<QLineEdit>(f, fall.feld);
        knopf(f, "wwDBNav1Edit")->click();
        testsupport::tippe(feld, " mein");
        const auto ap = testsupport::workstation(conn().params());
        ASSERT_TRUE(ap);
        // This write falls between the start of the change and the save, so the row the window
        // read is out of date when it saves.
        ap->db().execute(testsupport::testaufbau(fall.aendern), {QStringLiteral("vom anderen")});
        knopf(f, "wwDBNav1Post")->click();
        EXPECT_TRUE(msgs_.contains("inzwischen an einem anderen Arbeitsplatz geändert")) << (msgs_.shown().empty() ? std::string("no message") : msgs_.shown().back().text.toStdString());
        knopf(f, "wwDBNav1Cancel")->click();
        EXPECT_EQ(feld->text(), "vom anderen");
        knopf(f, "wwDBNav1Edit")->click();
        bearbeite(feld, "danach");
        // The refusal from the first save is still among the messages and would make the check for
        // "inzwischen" fail, so it is cleared first.
        msgs_.clear();
        knopf(f, "wwDBNav1Post")->click();
        EXPECT_FALSE(msgs_.contains("inzwischen")) << "the save starts from what is stored now";
        EXPECT_EQ(conn().scalar(testsupport::testaufbau(fall.sql)).toString(), "danach");
        msgs_.clear();
    }
}

} // namespace
