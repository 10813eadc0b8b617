/*
 * Drives the costs window through its widgets, against a database that the fixture fills anew for
 * each test with one playground, one swing and two costs. Rows go in through the connection, the
 * form reads them through the data module, and the tests look at labels, grid rows and the
 * messages it raised. Questions are answered by a script that has to be loaded before the action
 * that asks. The export test points drive C: at a temporary folder by an environment variable,
 * which the form must find set when it writes.
 */
#include "playgrounds/SPP_ObjektKosten_form.h"

#include "contacts/EinfuegenScheitert.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Aufzeichnung.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using playgrounds::TFrm_SPP_ObjektKosten;
using testsupport::kind;

namespace {

class ObjektKostenFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this return
        // the inserts would run on a connection that may not be there.
        if (HasFatalFailure()) return;
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Nord"}});
        core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"ObjektArt", 2}, {"Gruppe", 1},
                                                           {"ObjektBezeichnung", "Nestschaukel"}});
        // The tests never set a date range, so the costs carry today's date to fall inside the one
        // the window opens with.
        const QDate heute = QDate::currentDate();
        int nr = 1;
        // Only the first cost is marked in Vermoegen, so the two sums differ: 1000000 + 234567.89
        // gives 1.234.567,89 in all, of which 1.000.000,00 is relevant. The numbers 1 and 2 come
        // from nr++.
        for (const auto& [betrag, art, vr] : {std::tuple{"1000000", "Kauf", 1}, std::tuple{"234567.89", "Reparatur", 0}})
            core::insertRecord(conn(), "VAKO015", core::Record{{"LfdNr", nr++}, {"LfdNr_VAKO010", 2}, {"LfdNr_VAKO010_A", 1},
                                                               {"TreeTitle", "Nestschaukel"}, {"KostenArt", art}, {"BelegDat", heute},
                                                               {"Betrag", betrag}, {"Vermoegen", vr}, {"Vorgang", "x"}});
    }
    static void klick(QWidget& f, const char* knopf) { kind<QPushButton>(f, knopf)->click(); }
    // As a fixture member it exists before a test builds its form and outlives that form, so
    // messages raised while the form closes are still caught.
    platform::ScriptedMessages msgs_;
};

TEST_F(ObjektKostenFenster, ListsSumsAndKindBoxesWhenShownAndOpensTheObjectForm) {
    TFrm_SPP_ObjektKosten f(dm());
    f.show();
    EXPECT_EQ(f.windowTitle(), "QVX Objekt-Kosten");
    EXPECT_EQ(kind<QTableView>(f, "DBG015")->model()->rowCount(), 2);
    EXPECT_EQ(kind<QLabel>(f, "lblgeskosten")->text(), "1.234.567,89");
    EXPECT_EQ(kind<QLabel>(f, "lblRelevant")->text(), "1.000.000,00");
    auto* art2 = kind<QComboBox>(f, "CBKostenart2");
    EXPECT_EQ(art2->count(), 3) << "empty, Kauf, Reparatur";
    // Choosing a kind filters at once, with no further button: grid and total must both follow,
    // leaving the one repair of 234.567,89.
    art2->setCurrentText("Reparatur");
    EXPECT_EQ(kind<QTableView>(f, "DBG015")->model()->rowCount(), 1);
    EXPECT_EQ(kind<QLabel>(f, "lblgeskosten")->text(), "234.567,89");

    QList<core::WindowCall> gerufen;
    // The recorder takes the call and returns an empty result, so the click can be checked by
    // class name and arguments.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        gerufen << c;
        return core::WindowResult{0, {}};
    });
    klick(f, "BtnObjektVw");
    // The lambda refers to the local list and the registry is static, so the recorder is taken out
    // before the list goes out of scope. It has to happen ahead of the ASSERT, which would leave
    // the test early.
    core::WindowRegistry::setRecorder({});
    ASSERT_EQ(gerufen.size(), 1);
    EXPECT_EQ(gerufen[0].className, "TFrm_SPP_Objekte_2");
    // Only the first two arguments are pinned; further ones may change without breaking this test.
    EXPECT_EQ(gerufen[0].args.mid(0, 2), (QVariantList{1, 2}));
    EXPECT_EQ(kind<QTableView>(f, "DBG015")->currentIndex().row(), 0);

    TFrm_SPP_ObjektKosten::registerWindow();
    EXPECT_TRUE(core::WindowRegistry::has("TFrm_SPP_ObjektKosten"));
}

TEST_F(ObjektKostenFenster, ExportWritesTheFileAndSaysSoAMissingFolderGivesAMessage) {
    QTemporaryDir c;
    ASSERT_TRUE(c.isValid());
    qputenv("QUORVIK_DRIVE_C", c.path().toUtf8());
    TFrm_SPP_ObjektKosten f(dm());
    const testsupport::Aufzeichnung desktop;
    f.show();
    // The target folder does not exist yet: the export must end in exactly one error message and
    // must not start anything on the desktop.
    klick(f, "BtnExport");
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown()[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(desktop.starts.empty());

    // Emptied so that the count below covers the second export alone.
    msgs_.clear();
    ASSERT_TRUE(QDir(c.path()).mkdir("JYMGmbH"));
    klick(f, "BtnExport");
    ASSERT_EQ(desktop.starts.size(), 1u);
    ASSERT_EQ(msgs_.shown().size(), 1u);
    // The file name depends on the date range, so it is taken from the file that was started,
    // while the folder is the one just made. The two paths may differ; the contents are compared
    // further down.
    const QString exportiert = QDir(c.path()).filePath("JYMGmbH/" + QFileInfo(desktop.starts[0].ziel).fileName());
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kostenExportHinweis(exportiert)});
    EXPECT_EQ(testsupport::readAll(desktop.starts[0].ziel), testsupport::readAll(exportiert)) << "the file written is what is shown";
    // Three line ends for three lines means that the last row is terminated as well.
    EXPECT_EQ(testsupport::readAll(exportiert).count("\r\n"), 3) << "header and two rows";
    qunsetenv("QUORVIK_DRIVE_C");
}

} // namespace

namespace {

// A change typed into the change panel, then Escape, "Ende" or the close box: the window asks first and only
// "Ja" gives the change up; an untouched panel closes without a question.
TEST_F(ObjektKostenFenster, ClosingWithAChangeTypedIntoThePanelAsksFirst) {
    // Each way out meets each answer on a fresh form, so no typed change carries over from one
    // pass to the next. The third name has no branch of its own below and ends in f.close().
    for (const char* weg : {"Escape", "Ende", "Schließfeld"})
        for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
            SCOPED_TRACE(std::string(weg) + " " + antwort.name);
            TFrm_SPP_ObjektKosten f(dm());
            f.show();
            auto* liste = kind<QTableView>(f, "DBG015");
            liste->setCurrentIndex(liste->model()->index(0, 0));
            // The signal carries a point and no row, so the current index is set first; the change
            // panel then opens for that row.
            emit liste->customContextMenuRequested(QPoint(5, 5));
            ASSERT_TRUE(kind<QWidget>(f, "PAend")->isVisible());
            auto* jahr = kind<QLineEdit>(f, "EdHHJahr");
            testsupport::tippeUndVerlasse(jahr, "2031");
            msgs_.clear();
            antwort.naechste(msgs_);
            // weg is a char pointer; wrapping the literal in std::string compares the text and not
            // the addresses.
            if (weg == std::string("Escape")) testsupport::taste(jahr, Qt::Key_Escape);
            else if (weg == std::string("Ende")) klick(f, "BtnEnde");
            else f.close();
            EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kKostenAbbruchFrage});
            // Anything but "Ja" keeps the window open, and the typed year must still be in its
            // field.
            EXPECT_EQ(f.isVisible(), !antwort.ja());
            if (!antwort.ja()) { EXPECT_EQ(jahr->text(), "2031"); }
        }
    TFrm_SPP_ObjektKosten f(dm());
    f.show();
    auto* liste = kind<QTableView>(f, "DBG015");
    liste->setCurrentIndex(liste->model()->index(0, 0));
    emit liste->customContextMenuRequested(QPoint(5, 5));
    msgs_.clear();
    f.close();
    EXPECT_FALSE(f.isVisible()) << "nothing changed: no question";
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

// A change typed into the panel stays while the user right-clicks another row (only "Ja" to the question
// gives it up) and when the database refuses its save.
TEST_F(ObjektKostenFenster, AChangeInThePanelIsNotLostToAnotherRowOrAFailedSave) {
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        TFrm_SPP_ObjektKosten f(dm());
        f.show();
        auto* liste = kind<QTableView>(f, "DBG015");
        liste->setCurrentIndex(liste->model()->index(0, 0));
        emit liste->customContextMenuRequested(QPoint(5, 5));
        // Both costs have the same Vorgang "x", so this label must show more than that text to
        // tell the two rows apart below.
        const QString erste = kind<QLabel>(f, "lblvorgang")->text();
        auto* jahr = kind<QLineEdit>(f, "EdHHJahr");
        testsupport::tippeUndVerlasse(jahr, "2031");
        msgs_.clear();
        antwort.naechste(msgs_);
        liste->setCurrentIndex(liste->model()->index(1, 0));
        emit liste->customContextMenuRequested(QPoint(5, 25));
        EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kKostenAbbruchFrage});
        // After "Ja" the panel holds the second row, so both the typed year and the first row's
        // label are gone; otherwise both stay.
        EXPECT_EQ(jahr->text() == "2031", !antwort.ja());
        EXPECT_EQ(kind<QLabel>(f, "lblvorgang")->text() == erste, !antwort.ja()) << "the panel's row";
        if (!antwort.ja()) msgs_.answerNext(platform::MsgAnswer::Yes);   // closing asks about the kept change
        f.close();
    }

    // The refusal is set up for the value 2031, so the year typed below has to be the same one for
    // the save to fail.
    testsupport::aendernScheitert(conn(), "VAKO015", "HHJahr", 2031);
    TFrm_SPP_ObjektKosten f(dm());
    f.show();
    auto* liste = kind<QTableView>(f, "DBG015");
    liste->setCurrentIndex(liste->model()->index(0, 0));
    emit liste->customContextMenuRequested(QPoint(5, 5));
    auto* jahr = kind<QLineEdit>(f, "EdHHJahr");
    testsupport::tippeUndVerlasse(jahr, "2031");
    msgs_.clear();
    klick(f, "BtnAendSpeichern");
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kKostenAenderungFehler});
    EXPECT_TRUE(kind<QWidget>(f, "PAend")->isVisible()) << "the change stays for another try";
    EXPECT_EQ(jahr->text(), "2031");
    // The refused change is still unsaved, so closing asks once more and needs this answer.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    f.close();
}

// The budget year of the filter is set by its buttons only: it shows grey like every read-only field,
// the year of the change panel white.
TEST_F(ObjektKostenFenster, TheFiltersBudgetYearLooksReadOnly) {
    TFrm_SPP_ObjektKosten f(dm());
    f.show();
    auto* liste = kind<QTableView>(f, "DBG015");
    liste->setCurrentIndex(liste->model()->index(0, 0));
    emit liste->customContextMenuRequested(QPoint(5, 5));
    QCoreApplication::processEvents();
    // Samples one pixel of the painted field, six from the right edge at half height, clear of the
    // frame and of a short text at the left. The result is a name such as "#ffffff".
    const auto grund = [](QLineEdit* e) { return e->grab().toImage().pixelColor(e->width() - 6, e->height() / 2).name(); };
    auto* filterJahr = kind<QLineEdit>(f, "EdVRJahr");
    auto* panelJahr = kind<QLineEdit>(f, "EdHHJahr");
    ASSERT_TRUE(filterJahr->isReadOnly());
    // The grey itself is not pinned, only that it differs from the panel's white.
    EXPECT_NE(grund(filterJahr), grund(panelJahr));
    EXPECT_EQ(grund(panelJahr), "#ffffff");
    f.close();
}

} // namespace
