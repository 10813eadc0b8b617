/*
 * Drives the real plot number window through its buttons and fields against a test database, then
 * compares what the window shows with what VAKO032 holds. A number belongs to a playground through
 * Gruppe, even when the window was opened for an object on it. The tests follow the window's state
 * in vstat032: 'B' while nothing is edited, 'I' while a new number is typed, 'E' while a stored
 * one is changed. Questions are answered by script, so an answer has to be queued before the click
 * or close that raises the question.
 */
#include "playgrounds/Flurstueck_VW_form.h"

#include "contacts/EinfuegenScheitert.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <gtest/gtest.h>

using playgrounds::TFrm_Flurstueck_VW;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// Two playgrounds (ObjektArt 1), one object (ObjektArt 2) sharing Gruppe 1 with the first
// playground, and one number, "12", under the second. The first playground starts without numbers.
class FlurFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this check the
        // inserts would run on a database that is not ready.
        if (HasFatalFailure()) return;
        objekt(1, 1, 1, "Spielplatz Mühlenweg");
        objekt(2, 1, 2, "Spielplatz Nord");
        objekt(10, 2, 1, "Schaukel");
        // Typing "12" for playground 1 collides with this row, and the menu test edits and deletes
        // it.
        core::insertRecord(conn(), "VAKO032", core::Record{{"Mandant", 1}, {"Gruppe", 2}, {"FlurNr", "12"}});
    }
    // The id is built from the number: lfdNr 2 gives "SP-2", which the duplicate question has to
    // quote.
    void objekt(int lfdNr, int art, int gruppe, const QString& name) {
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", art}, {"Gruppe", gruppe},
                                                           {"TreeTitle", name}, {"ObjektIdNr", QString("SP-%1").arg(lfdNr)}});
    }
    // The numbers as the grid lists them, read from column 1 in the displayed order.
    static QStringList nummern(const QWidget& f) {
        QStringList n;
        const QAbstractItemModel& m = *kind<QTableView>(f, "wwDBG032")->model();
        for (int r = 0; r < m.rowCount(); ++r) n << m.index(r, 1).data().toString();
        return n;
    }
    static QPushButton* knopf(const QWidget& f, const char* name) { return kind<QPushButton>(f, name); }
    // The numbers stored for a playground, sorted so that the order of inserting does not matter.
    // A row with LoeDat set counts as deleted.
    QStringList gespeichert(int platz) {
        QStringList n;
        for (const db::Row& r : conn().select("SELECT FlurNr FROM VAKO032 WHERE Gruppe=? AND LoeDat IS NULL ORDER BY FlurNr", {platz}))
            n << r.str("FlurNr");
        return n;
    }
    // Collects the texts of a whole test until clear() is called, so a check of texts() also
    // covers earlier clicks.
    platform::ScriptedMessages msgs_;
};

TEST_F(FlurFenster, OpenedForAnObjectFilesNumbersUnderItsPlaygroundAndAsksAboutDuplicates) {
    TFrm_Flurstueck_VW f(dm(), 1, 10, "Spielplatz Mühlenweg", "Schaukel");
    f.show();
    EXPECT_EQ(f.windowTitle(), "Verwalten Flurstück-Nummern");
    EXPECT_FALSE(kind<QWidget>(f, "PPlatzauswahl")->isVisible());
    EXPECT_EQ(kind<QLabel>(f, "lblpident")->text(), "Platz 1");
    EXPECT_EQ(f.platz(), 1);
    EXPECT_TRUE(knopf(f, "wwDBNav1Insert")->isEnabled());

    knopf(f, "wwDBNav1Insert")->click();
    EXPECT_EQ(f.vstat032, 'I');
    EXPECT_EQ(kind<QLabel>(f, "lblObjektId")->text(), "1");
    // The field is still empty, so there is nothing to save yet.
    EXPECT_FALSE(knopf(f, "wwDBNav1Post")->isEnabled());
    bearbeite(kind<QLineEdit>(f, "EdFlurNr"), "12");
    ASSERT_TRUE(knopf(f, "wwDBNav1Post")->isEnabled());
    EXPECT_TRUE(kind<QToolButton>(f, "ImgSpeichern")->isVisible());

    // "12" is already stored under playground 2, so this save asks before it writes.
    msgs_.answerNext(platform::MsgAnswer::No);
    knopf(f, "wwDBNav1Post")->click();
    ASSERT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(msgs_.texts().first().contains(">>> Spielplatz Nord\r\n(Objekt-Id: SP-2)")) << msgs_.texts().first().toStdString();
    EXPECT_TRUE(gespeichert(1).isEmpty()) << "No writes nothing";
    EXPECT_EQ(f.vstat032, 'I') << "the number can be corrected";

    // No row holds "13", so this save needs no queued answer.
    bearbeite(kind<QLineEdit>(f, "EdFlurNr"), "13");
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_EQ(gespeichert(1), QStringList{"13"});
    EXPECT_EQ(nummern(f), QStringList{"13"});
    EXPECT_EQ(f.vstat032, 'B');
    EXPECT_FALSE(kind<QLineEdit>(f, "EdFlurNr")->isEnabled());
}

TEST_F(FlurFenster, FromTheMenuAPlaygroundIsChosenAndANumberChangedAndDeleted) {
    TFrm_Flurstueck_VW f(dm(), 0, 0, "", "");
    f.show();
    EXPECT_TRUE(kind<QWidget>(f, "PPlatzauswahl")->isVisible());
    EXPECT_FALSE(knopf(f, "wwDBNav1Insert")->isEnabled()) << "no playground chosen yet";
    // The swing has ObjektArt 2 and is not offered; only the two playgrounds are.
    EXPECT_EQ(kind<QTableView>(f, "wwDBG010")->model()->rowCount(), 2);

    // The search ignores case: "nord" finds "Spielplatz Nord" and nothing else.
    bearbeite(kind<QLineEdit>(f, "EdPlatzsuche"), "nord");
    EXPECT_EQ(f.platz(), 2) << "exactly one found: it is shown";
    EXPECT_EQ(kind<QLabel>(f, "lblplatz")->text(), "Spielplatz Nord");
    EXPECT_EQ(kind<QLineEdit>(f, "EdPlatzsuche")->text(), "nord");
    ASSERT_EQ(nummern(f), QStringList{"12"});

    QTableView& plots = *kind<QTableView>(f, "wwDBG032");
    // A double click on a listed number opens it for editing.
    emit plots.doubleClicked(plots.model()->index(0, 1));
    EXPECT_EQ(f.vstat032, 'E');
    EXPECT_EQ(kind<QLineEdit>(f, "EdFlurNr")->text(), "12");
    EXPECT_FALSE(kind<QWidget>(f, "PPlatzauswahl")->isEnabled()) << "the playground stays while a number is edited";
    // Blanks around the number do not count as a change, so " 12 " still equals the stored "12".
    bearbeite(kind<QLineEdit>(f, "EdFlurNr"), " 12 ");
    EXPECT_FALSE(knopf(f, "wwDBNav1Post")->isEnabled()) << "back to the stored value";
    bearbeite(kind<QLineEdit>(f, "EdFlurNr"), "12b");
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_TRUE(msgs_.texts().isEmpty()) << "its own row is no duplicate";
    EXPECT_EQ(gespeichert(2), QStringList{"12b"});

    // The save ended the editing, so the row has to be opened again before it can be deleted.
    emit plots.doubleClicked(plots.model()->index(0, 1));
    // Enter takes the question's default answer. The row stays open for editing afterwards, so the
    // second delete below needs no new double click.
    msgs_.pressEnterNext();
    knopf(f, "wwDBNav1Delete")->click();
    EXPECT_EQ(gespeichert(2), QStringList{"12b"}) << "Enter keeps the number";
    msgs_.answerNext(platform::MsgAnswer::Yes);
    knopf(f, "wwDBNav1Delete")->click();
    EXPECT_EQ(msgs_.texts(), (QStringList{playgrounds::kFlurLoeschFrage, playgrounds::kFlurLoeschFrage}));
    EXPECT_TRUE(gespeichert(2).isEmpty());
    EXPECT_TRUE(nummern(f).isEmpty());
    EXPECT_EQ(f.vstat032, 'B');

    // Both names contain "platz", so the search is ambiguous and playground 2, shown until now, is
    // given up.
    bearbeite(kind<QLineEdit>(f, "EdPlatzsuche"), "platz");
    EXPECT_EQ(f.platz(), 0) << "several found: none is shown";
    EXPECT_FALSE(knopf(f, "wwDBNav1Insert")->isEnabled());
}

// A number typed, then Escape or the close box: the window asks first, and only "Ja" gives the number up.
TEST_F(FlurFenster, ClosingWhileANumberIsTypedAsksFirst) {
    // Each way of closing is tried with each answer on a window of its own, as "Ja" closes it.
    for (const bool escape : {true, false})
        for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
            SCOPED_TRACE(std::string(escape ? "Escape " : "Schließfeld ") + antwort.name);
            TFrm_Flurstueck_VW f(dm(), 1, 10, "Spielplatz Mühlenweg", "Schaukel");
            f.show();
            knopf(f, "wwDBNav1Insert")->click();
            auto* nr = kind<QLineEdit>(f, "EdFlurNr");
            testsupport::tippe(nr, "47/11");
            msgs_.clear();
            antwort.naechste(msgs_);
            if (escape) testsupport::taste(nr, Qt::Key_Escape);
            else f.close();
            EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kFlurAbbruchFrage});
            EXPECT_EQ(f.isVisible(), !antwort.ja());
            if (!antwort.ja()) { EXPECT_EQ(nr->text(), "47/11"); }
        }
    // The counterpart: without a number being entered the window closes at once, so no answer is
    // queued.
    TFrm_Flurstueck_VW f(dm(), 1, 10, "Spielplatz Mühlenweg", "Schaukel");
    f.show();
    msgs_.clear();
    f.close();
    EXPECT_FALSE(f.isVisible()) << "nothing typed: no question";
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

// A save the database refuses (a lost server, a row another workstation locks) says so and keeps the
// typed number for another try.
TEST_F(FlurFenster, AFailedSaveKeepsTheTypedNumber) {
    // Only inserts for playground 1 are to fail; the row under playground 2 is already stored by
    // the set-up.
    testsupport::einfuegenScheitert(conn(), "VAKO032", "Gruppe", 1);
    TFrm_Flurstueck_VW f(dm(), 1, 10, "Spielplatz Mühlenweg", "Schaukel");
    f.show();
    knopf(f, "wwDBNav1Insert")->click();
    auto* nr = kind<QLineEdit>(f, "EdFlurNr");
    bearbeite(nr, "47/11");
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kFlurSchreibfehler});
    EXPECT_EQ(f.vstat032, 'I');
    EXPECT_EQ(nr->text(), "47/11");
    EXPECT_TRUE(nr->isEnabled());
    EXPECT_TRUE(knopf(f, "wwDBNav1Post")->isEnabled()) << "the save can be tried again";
    EXPECT_TRUE(gespeichert(1).isEmpty());
    // The typed number is still unsaved, so closing asks here too and needs its "Ja".
    msgs_.answerNext(platform::MsgAnswer::Yes);
    f.close();
}

TEST_F(FlurFenster, RegisteredInPlaceOfThePlaceholder) {
    TFrm_Flurstueck_VW::registerWindow();
    bool offen = false;
    // Has to be set up before open(), which returns only once the window is closed; the handler
    // therefore also clicks the close button.
    testsupport::wennModal("TFrm_Flurstueck_VW", [&](QWidget& w) {
        offen = true;
        knopf(w, "wwDBNav1Close")->click();
    });
    // Names and values pair up by position. Zeros and empty names open the window as from the
    // menu, with no playground chosen.
    core::WindowRegistry::open(nullptr, dm(), {playgrounds::kFlurstueckWindow, {}, {"u_pnr", "u_onr", "u_pname", "u_oname"}, {0, 0, "", ""}});
    EXPECT_TRUE(offen);
    // The registry is shared by all tests of the process, so the entry is taken out again.
    core::WindowRegistry::remove(playgrounds::kFlurstueckWindow);
}

} // namespace
