/*
 * Drives the report form TFrm_SPP_FehlerMeldung through its child widgets and checks the outcome
 * in the tables VAKO020, VAKO011 and VAKO030, in the messages raised and in the windows requested.
 * The fixture seeds a place with one object, replaces the opening of further windows by a recorder
 * and answers the form's questions from a script. Seed rows and settings are put in place before
 * the form is built, and an answer is queued before the action that raises its question. Signals
 * and events are delivered directly, so each result can be checked on the next line.
 */
#include "findings/SPP_FehlerMeldung_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/Aufzeichnung.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace findings;
using testsupport::kind;

namespace {

// GoogleTest builds a new fixture object for each TEST_F, so recorded calls, the window result and
// the message script start fresh. Within one test they are shared, also between passes of a loop
// that builds the form several times.
class MeldungForm : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt()});   // the staff member a report is stamped with
        // The object below carries this row's LfdNr 10 as its Gruppe, which places "Schaukel"
        // under "Platz". kontext() names the same two numbers and both names, so a change here
        // must be made there too.
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 10}, {"ObjektArt", 1}, {"Gruppe", 10}, {"ObjektBezeichnung", "Platz"}});
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 11}, {"ObjektArt", 2}, {"Gruppe", 10}, {"ObjektBezeichnung", "Schaukel"}});
        // The lambda reads ergebnis_ when a window is requested, not when it is installed. A test
        // can therefore set the result after SetUp, as long as it does so before the click that
        // requests the window.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            return core::WindowResult{core::WindowResult::Accepted, ergebnis_};
        });
    }
    void TearDown() override {
        // The recorder holds this fixture's pointer and sits in a static registry that outlives
        // it. It has to be removed here, or a later window request would write into a destroyed
        // object.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    MeldungKontext kontext() { return meldungKontext({"M", "M", "11", "10", "0", "Platz", "Schaukel", "SP-1", 2, false}); }
    // COUNT(*) yields one row even when nothing matches, so 0 means that no record fits the
    // condition.
    int anzahl(const QString& sql, const QVariantList& b = {}) { return conn().scalar(sql, b).toInt(); }

    // Calls pile up in the order they were made, so a size of 1 also shows that no earlier step of
    // the test requested a window.
    QList<core::WindowCall> aufrufe_;
    // Stays empty unless a test fills it; the recorded window then counts as accepted but hands
    // back no values.
    QVariantMap ergebnis_;
    platform::ScriptedMessages msgs_;
};

} // namespace

// Takes one form through a refused save, a successful save and the step to the completion window.
TEST_F(MeldungForm, NewReportWithTypedReporterThenCompletionThroughTheRegistry) {
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    f.show();
    kind<QPushButton>(f, "wwNav_Insert")->click();
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_BKText"), "Brett gebrochen");
    kind<QRadioButton>(f, "RGBewertung_5")->click();
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_TRUE(msgs_.contains("Bei den Meldedaten fehlt der Name.")) << "the check asks for the reporter";
    // The count shows that the refusal comes before anything is written, not after a half-finished
    // save.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020"), 0);

    // The same form goes on in insert mode: the refused save kept the text and the class, so
    // adding the name is enough for the second attempt.
    testsupport::bearbeite(kind<QLineEdit>(f, "ed_mnname"), "Meier");
    kind<QPushButton>(f, "wwNav_Post")->click();
    // The radio button's suffix is the class that gets stored: RGBewertung_5 gives Fehlerklasse 5.
    // The reporter goes into a separate VAKO011 row, checked next.
    ASSERT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020 WHERE Befund_Art='BM' AND Fehlerklasse=?", {5}), 1);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO011 WHERE SA='BM'"), 1);
    EXPECT_TRUE(f.b_Befund);
    EXPECT_EQ(f.befund_ordnr, 3);
    EXPECT_EQ(kind<QLineEdit>(f, "ed_mnname")->text(), "Meier") << "the typed reporter is shown again";

    kind<QPushButton>(f, "wwNav_Rep")->click();
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_.first().className, "TFrm_SPP_Befund_Erl");
}

// A new report's reporter typed on "Kontaktdaten", then the report text on "Meldung": coming back keeps the
// typed names, and they are saved with the report.
TEST_F(MeldungForm, TypedReporterSurvivesThePageSwitch) {
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    f.show();
    kind<QPushButton>(f, "wwNav_Insert")->click();
    auto* seiten = kind<QTabWidget>(f, "PageControl1");
    // Index 1 is the page with the reporter's fields, index 0 the one with the report text. The
    // test goes 1, 0, 1, so the names must outlast both leaving the page and returning to it.
    seiten->setCurrentIndex(1);
    testsupport::tippe(kind<QLineEdit>(f, "ed_mnname"), "Meier");
    testsupport::tippe(kind<QLineEdit>(f, "ed_mvname"), "Anna");
    seiten->setCurrentIndex(0);
    testsupport::tippe(kind<QLineEdit>(f, "wwDBEd_BKText"), "Brett gebrochen");
    kind<QRadioButton>(f, "RGBewertung_5")->click();
    seiten->setCurrentIndex(1);
    EXPECT_EQ(kind<QLineEdit>(f, "ed_mnname")->text(), "Meier");
    EXPECT_EQ(kind<QLineEdit>(f, "ed_mvname")->text(), "Anna");
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020 WHERE Befund_Art='BM'"), 1) << msgs_.texts().join("|").toStdString();
    // The pattern fixes just the start of the stored text, the last name, and leaves open how the
    // rest is put together.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO011 WHERE SA='BM' AND Text LIKE ?", {QStringLiteral("Meier%")}), 1);
}

// Typed into a new report, then the close box: "Ja" saves it; a report the check refuses keeps the window.
TEST_F(MeldungForm, YesToTheSaveQuestionOnClosingSavesOrKeepsTheWindow) {
    // The refused case has to run first. Both passes share one database, and the row saved with a
    // name would break the expected count of 0 if the order were turned round.
    for (const bool mitName : {false, true}) {
        SCOPED_TRACE(mitName);
        TFrm_SPP_FehlerMeldung f(dm(), kontext());
        f.show();
        kind<QPushButton>(f, "wwNav_Insert")->click();
        testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_BKText"), "Brett gebrochen");
        kind<QRadioButton>(f, "RGBewertung_5")->click();
        if (mitName) testsupport::bearbeite(kind<QLineEdit>(f, "ed_mnname"), "Meier");
        // Without this the complaint about the missing name from the first pass would still be
        // found in the second, where it must be absent.
        msgs_.clear();
        msgs_.answerNext(platform::MsgAnswer::Yes);
        f.close();
        EXPECT_TRUE(msgs_.contains("Wollen Sie Ihre durchgeführten Eingaben SPEICHERN?"));
        // A refused save must also cancel the close: without a name the window is still visible
        // after close(), with a name it is gone.
        EXPECT_EQ(f.isVisible(), !mitName);
        EXPECT_EQ(msgs_.contains("Bei den Meldedaten fehlt der Name."), !mitName);
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020 WHERE Befund_Art='BM'"), mitName ? 1 : 0);
    }
}

TEST_F(MeldungForm, InfoUseKeepsChangesClosed) {
    MeldungKontext k = kontext();
    // Set before the form is built, because the button states are checked straight after
    // construction.
    k.info = true;
    TFrm_SPP_FehlerMeldung f(dm(), k);
    for (const char* n : {"wwNav_Edit", "wwNav_Post", "wwNav_Delete"}) EXPECT_FALSE(kind<QPushButton>(f, n)->isEnabled()) << n;
    EXPECT_TRUE(kind<QPushButton>(f, "wwNav_Aufgaben")->isEnabled());
}

// The file name offered to the picture window contains the report's LfdNr, so a report still being
// entered has to be stored before that window is requested.
TEST_F(MeldungForm, PictureOfANewReportSavesItFirstAndTakesItsNumber) {
    QTemporaryDir pic;
    dm().paths.sTableDirPic = pic.path();
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    kind<QPushButton>(f, "wwNav_Insert")->click();
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_BKText"), "Netz gerissen");
    kind<QRadioButton>(f, "RGBewertung_3")->click();
    testsupport::bearbeite(kind<QLineEdit>(f, "ed_mnname"), "Meier");
    // Stands in for the picture window's answer. It must be set before the click below, since the
    // recorder returns it during that click.
    ergebnis_ = {{"name_bild_neu", "B020_1.jpg"}};
    kind<QPushButton>(f, "BtnBildNeu")->click();
    const int nr = conn().scalar("SELECT LfdNr FROM VAKO020 WHERE Befund_Art='BM'").toInt();
    ASSERT_GT(nr, 0) << "the report is saved before its picture";
    ASSERT_EQ(aufrufe_.size(), 1);
    const core::WindowCall& c = aufrufe_.first();
    // The argument is looked up by name, so its position does not matter. If the name were
    // missing, indexOf would give -1, value() an empty default, and the comparison would fail
    // instead of crashing.
    EXPECT_EQ(c.args.value(c.argNames.indexOf("u_zielname")).toString(), QString("B020_%1.jpg").arg(nr));
    // The report stores the name the window hands back under name_bild_neu, whatever name was
    // proposed to it.
    EXPECT_EQ(conn().scalar("SELECT BildNummer FROM VAKO020 WHERE LfdNr=?", {nr}).toString(), "B020_1.jpg");
}

// Taking over an older report fills the form from it, but saving must add a second row and leave
// the first as it was.
TEST_F(MeldungForm, OlderReportTakenOverAsTodaysOnDoubleClick) {
    const QDate vor3 = QDate::currentDate().addDays(-3);
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 11}, {"Befund_Art", "BM"}, {"Kurztext", "Sitz locker"},
                                           {"Befund1", "rechts"}, {"Fehlerklasse", 3}, {"Letzt_FK", 3}, {"Prf_Datum", vor3.startOfDay()}});
    // With an inspection type set, a double-click on an earlier report offers to take it over as
    // the current one.
    dm().GlAktPrfArt = "I";
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    // The form is not shown in this test, so isVisible() would be false for all the lights.
    // isHidden() tells which ones the form itself has hidden.
    EXPECT_FALSE(kind<QLabel>(f, "Ampel_Befund_2")->isHidden()) << "class 3 shows the middle light";
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    // The question is raised inside the doubleClicked signal below, so the answer has to be
    // waiting before the signal is emitted.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    emit grid->doubleClicked(grid->model()->index(0, 0));
    EXPECT_TRUE(msgs_.contains(QString("Soll die Meldung vom %1\r\nals aktuelle Meldung").arg(vor3.toString("dd.MM.yyyy"))));
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Aend");
    EXPECT_FALSE(kind<QPushButton>(f, "wwNav_Delete")->isEnabled()) << "the older report cannot be deleted from the new one";
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEd_BKText")->text(), "Sitz locker");

    kind<QRadioButton>(f, "RGBewertung_5")->click();
    // Exactly one light may be on. Changing from class 3 to class 5 moves it from Ampel_Befund_2
    // to Ampel_Befund_3, so i = 3 is the one label not hidden.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(kind<QLabel>(f, QString("Ampel_Befund_%1").arg(i).toLatin1().constData())->isHidden(), i != 3) << i;
    testsupport::bearbeite(kind<QLineEdit>(f, "ed_mnname"), "Meier");
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020"), 2) << "a new report, the older one kept";
    // The new number is not known in advance. With two rows in the table, the one whose LfdNr is
    // not 5 must be the new one.
    const db::Row neu = *conn().first("SELECT * FROM VAKO020 WHERE LfdNr<>?", {5});
    EXPECT_EQ(neu.date("Prf_Datum"), QDate::currentDate());
    EXPECT_EQ(neu.str("Kurztext"), "Sitz locker");
    EXPECT_EQ(neu.str("Befund1"), "rechts");
    EXPECT_EQ(neu.toInt("Fehlerklasse"), 5);
    // The class was changed to 5 in the form after the take-over, so class 3 and the old date here
    // prove that the edit did not reach the original row.
    const db::Row alt = *conn().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {5});
    EXPECT_EQ(alt.toInt("Fehlerklasse"), 3);
    EXPECT_EQ(alt.date("Prf_Datum"), vor3);
}

// With learning mode on, saving a report also asks whether its text should become a template for
// the object's class.
TEST_F(MeldungForm, LearningModeStoresTheSavedTextAsTemplateOfTheObjectsClass) {
    conn().execute("UPDATE VAKO010 SET ObjektKlasse=? WHERE LfdNr=?", {QStringLiteral("SCH"), 11});
    // This row stands for class "SCH" in the template table. The new template must land in its
    // Gruppe 40, which links the object's ObjektKlasse to the right group.
    testsupport::mitGenannten(conn(), "VAKO030", {{"Mandant", 1}, {"LfdNr", 40}, {"Gruppe", 40}, {"ObjektKlasse", "SCH"}});
    dm().GlLern = 1;
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    kind<QPushButton>(f, "wwNav_Insert")->click();
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_BKText"), "Sitz fehlt");
    kind<QPlainTextEdit>(f, "wwDBRE_Befund")->setPlainText("links");
    kind<QRadioButton>(f, "RGBewertung_2")->click();
    testsupport::bearbeite(kind<QLineEdit>(f, "ed_mnname"), "Meier");
    // The name is already filled in, so the save passes the reporter check and this Yes goes to
    // the template question.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "wwNav_Post")->click();
    EXPECT_TRUE(msgs_.contains(QString::fromUtf8("Wollen Sie den Befund \"Sitz fehlt\"\r\nfür die Objektklasse \"SCH\"")));
    const auto t = conn().first("SELECT * FROM VAKO030 WHERE ObjektBezeichnung=?", {QStringLiteral("Sitz fehlt")});
    // Stops the test if no template was written, because the lines below dereference the result.
    ASSERT_TRUE(t);
    EXPECT_EQ(t->toInt("Gruppe"), 40);
    EXPECT_EQ(t->toInt("TreeImageIndex"), 3);
    EXPECT_EQ(t->str("Langtext1"), "links");
}

TEST_F(MeldungForm, DoubleClicksFillAnEmptyTextAndOpenThePicture) {
    QTemporaryDir pic;
    dm().paths.sTableDirPic = pic.path();
    const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000FFD9");
    testsupport::writeFile(pic.path() + "/B020_5.jpg", jpeg);
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 11}, {"Befund_Art", "BM"}, {"Kurztext", "Sitz locker"},
                                           {"Fehlerklasse", 3}, {"Letzt_FK", 3}, {"Prf_Datum", QDate::currentDate().startOfDay()},
                                           {"BildNummer", "B020_5.jpg"}});
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    // Records the files the form asks to open. It has to exist before the first double-click.
    testsupport::Aufzeichnung auf;
    // Sends the double-click straight to the widget, so it works although the form is not shown.
    // sendEvent returns after the event has been handled, and the event can therefore live on the
    // stack.
    const auto doppelklick = [](QWidget* w) {
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    doppelklick(kind<QLabel>(f, "ImgBefund_01"));
    ASSERT_EQ(auf.starts.size(), 1u);
    // Name and content are compared, not the folder, so the test also holds if the file is opened
    // from another place than the picture directory.
    EXPECT_EQ(QFileInfo(auf.starts[0].ziel).fileName(), "B020_5.jpg");
    EXPECT_EQ(testsupport::readAll(auf.starts[0].ziel), jpeg);

    // With the file gone, the same double-click must raise the message and start nothing, which is
    // why the count below stays at 1.
    QFile::remove(pic.path() + "/B020_5.jpg");
    doppelklick(kind<QLabel>(f, "ImgBefund_01"));
    EXPECT_EQ(auf.starts.size(), 1u);
    EXPECT_TRUE(msgs_.contains(QString::fromUtf8("Das Bild für das Objekt mit der laufenden Nr: 11\r\n wurde nicht gefunden.")));

    auto* text = kind<QLineEdit>(f, "wwDBEd_BKText");
    doppelklick(text);
    EXPECT_EQ(text->text(), "Sitz locker") << "browsing changes nothing";
    // Insert empties the text and makes it editable. The same double-click that changed nothing
    // while browsing now fills in the default "ohne Befund".
    kind<QPushButton>(f, "wwNav_Insert")->click();
    doppelklick(text);
    EXPECT_EQ(text->text(), "ohne Befund");
}

TEST_F(MeldungForm, ObjectPictureShownOnTheContactPageAndOpenedByDoubleClick) {
    QTemporaryDir pic;
    dm().paths.sTableDirPic = pic.path();
    testsupport::writeFile(pic.path() + "/O_11.jpg", QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000FFD9"));
    // The form shows this name right after construction, so the object row must carry it
    // beforehand.
    conn().execute("UPDATE VAKO010 SET BildNr=? WHERE LfdNr=?", {QStringLiteral("O_11.jpg"), 11});
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    testsupport::Aufzeichnung auf;
    auto* bild = kind<QLabel>(f, "ImgObj");
    // At first just the file name is displayed; the picture stays hidden until the button asks for
    // it.
    EXPECT_TRUE(bild->isHidden());
    EXPECT_EQ(kind<QLabel>(f, "PObjBild")->text(), "O_11.jpg");
    kind<QPushButton>(f, "BtnBildAnzeige")->click();
    EXPECT_FALSE(bild->isHidden());
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), bild->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bild, &e);
    ASSERT_EQ(auf.starts.size(), 1u);
    EXPECT_TRUE(auf.starts[0].ziel.endsWith("/O_11.jpg"));

    // The picture is already on display when its file disappears. The double-click must look for
    // the file again and not rely on what the label shows.
    QFile::remove(pic.path() + "/O_11.jpg");
    // sendEvent does not take ownership, so the same event object can be delivered a second time.
    QCoreApplication::sendEvent(bild, &e);
    EXPECT_EQ(auf.starts.size(), 1u);
    EXPECT_TRUE(msgs_.contains(QString::fromUtf8("Das für das Objekt abgelegte Bild kann nicht gefunden werden!")));
    kind<QPushButton>(f, "BtnBildAnzeige")->click();
    EXPECT_TRUE(msgs_.contains("Das angeforderte Objekt-Bild: >O_11.jpg"));
}

TEST_F(MeldungForm, ReportOlderThanADayIsOnlyMarkedDeletedAndShownSo) {
    // Two days back puts the report past the age up to which it is really removed. A report of
    // today is deleted outright, as the test with three reports shows.
    const QDate vor2 = QDate::currentDate().addDays(-2);
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 11}, {"Befund_Art", "BM"}, {"Kurztext", "Sitz locker"},
                                           {"Fehlerklasse", 3}, {"Letzt_FK", 3}, {"Prf_Datum", vor2.startOfDay()},
                                           {"ErstDat", vor2.startOfDay()}});
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    EXPECT_EQ(kind<QLabel>(f, "lblErst")->text(), vor2.toString("dd.MM.yyyy"));
    // Baseline for the last check: the text is not struck out before the deletion, so the
    // strike-out afterwards comes from it.
    EXPECT_FALSE(kind<QLineEdit>(f, "wwDBEd_BKText")->font().strikeOut());
    kind<QPushButton>(f, "wwNav_Edit")->click();
    kind<QPushButton>(f, "wwNav_Delete")->click();
    EXPECT_TRUE(msgs_.contains("Der aktuelle Satz wird nur als 'GELÖSCHT' markiert."));
    // The row is still there and carries a deletion date, which the form then shows in lblLoe.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020 WHERE LoeDat IS NOT NULL"), 1);
    EXPECT_EQ(kind<QLabel>(f, "lblLoe")->text(), QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_TRUE(kind<QLineEdit>(f, "wwDBEd_BKText")->font().strikeOut()) << "the deleted look";
}

// Leaving a row with unsaved input raises a question. No and Enter must both stay on the row,
// while Yes gives up the input and moves on.
TEST_F(MeldungForm, ClickingAnotherRowWhileTypingKeepsTheEditedReportOnNeinAndEnter) {
    for (int nr : {5, 6, 7})
        testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 11}, {"Befund_Art", "BM"},
                                               {"Kurztext", QString("Meldung %1").arg(nr)}, {"Fehlerklasse", 3}, {"Letzt_FK", 3},
                                               {"Prf_Datum", QDate::currentDate().startOfDay()}});
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    f.show();
    auto* grid = kind<QTableView>(f, "wwDBGrid020");
    auto* text = kind<QLineEdit>(f, "wwDBEd_BKText");
    grid->setCurrentIndex(grid->model()->index(0, 0));
    // The text of row 0 is read rather than assumed, so the test does not depend on how the list
    // sorts the three reports. It also identifies the record after the deletion below.
    const QString bearbeitet = text->text();
    kind<QPushButton>(f, "wwNav_Edit")->click();
    testsupport::bearbeite(text, "getippt");
    // Two answers are queued, one for each pass of the loop: No for the first click, Enter for the
    // second. Their order must match the labels in the loop.
    msgs_.answerNext(platform::MsgAnswer::No);
    msgs_.pressEnterNext();
    for (const char* antwort : {"Nein", "Enter"}) {
        testsupport::klickeZeile(grid, 2);
        // A table view keeps its current index and its selection separately. Both are checked,
        // since the list could return to row 0 and still leave row 2 marked.
        EXPECT_EQ(grid->currentIndex().row(), 0) << antwort << ": the list stays on the report being edited";
        EXPECT_TRUE(grid->selectionModel()->isRowSelected(0, {})) << antwort << ": and it is the row marked";
        EXPECT_FALSE(grid->selectionModel()->isRowSelected(2, {})) << antwort;
        EXPECT_EQ(text->text(), "getippt") << antwort;
    }
    // This Yes confirms the deletion. The reports are dated today, so the row really goes and the
    // count falls from 3 to 2.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "wwNav_Delete")->click();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020"), 2);
    // "getippt" was never saved, so the record still had its old text in the database. Finding
    // that text no longer proves that the edited row went and not the one clicked.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO020 WHERE Kurztext=?", {bearbeitet}).toInt(), 0)
        << "the report shown is the one deleted";

    grid->setCurrentIndex(grid->model()->index(0, 0));
    kind<QPushButton>(f, "wwNav_Edit")->click();
    testsupport::bearbeite(text, "verworfen");
    // Yes means the opposite of what it means on closing: here it discards the input, there it
    // saves it.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    grid->setCurrentIndex(grid->model()->index(1, 0));
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Info") << "Ja discards the input";
    EXPECT_NE(text->text(), "verworfen");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020 WHERE Kurztext=?", {QStringLiteral("verworfen")}), 0);
}

// Covers the form's own close button; the earlier closing test goes through close() and builds a
// new form for each case.
TEST_F(MeldungForm, JaToTheSaveQuestionOnClosingSavesOrSaysWhyNot) {
    TFrm_SPP_FehlerMeldung f(dm(), kontext());
    f.show();
    kind<QPushButton>(f, "wwNav_Insert")->click();
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_BKText"), "Netz gerissen");
    kind<QRadioButton>(f, "RGBewertung_3")->click();
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "wwNav_Close")->click();
    EXPECT_TRUE(msgs_.contains("Bei den Meldedaten fehlt der Name.")) << "the failed save says why";
    // The window must stay open with its input, because the second attempt below adds just the
    // missing name to the same form.
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020"), 0);

    testsupport::bearbeite(kind<QLineEdit>(f, "ed_mnname"), "Meier");
    // The first Yes was used up by the refused attempt, so the second closing question needs its
    // own.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "wwNav_Close")->click();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO020 WHERE Kurztext=?", {QStringLiteral("Netz gerissen")}), 1);
    EXPECT_FALSE(f.isVisible());
}

// Changes typed into an earlier report, then a double-click on it (with or without an inspection that would
// offer a take-over): the input stays in change mode, and closing still asks to save it.
TEST_F(MeldungForm, ADoubleClickOnTheRowBeingTypedKeepsTheInput) {
    dm().GlZugriff = 99;
    const QDate vor3 = QDate::currentDate().addDays(-3);
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 11}, {"Befund_Art", "BM"}, {"Kurztext", "Sitz locker"},
                                           {"Fehlerklasse", 3}, {"Letzt_FK", 3}, {"Prf_Datum", vor3.startOfDay()},
                                           {"ErstDat", vor3.startOfDay()}});
    // Both passes use the same stored report. Closing is answered with No, so nothing is saved and
    // the second pass starts from the same data.
    for (const char* art : {"", "I"}) {
        SCOPED_TRACE(art);
        dm().GlAktPrfArt = art;
        TFrm_SPP_FehlerMeldung f(dm(), kontext());
        f.show();
        auto* grid = kind<QTableView>(f, "wwDBGrid020");
        kind<QPushButton>(f, "wwNav_Edit")->click();
        ASSERT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Aend") << msgs_.texts().join("|").toStdString();
        auto* kurz = kind<QLineEdit>(f, "wwDBEd_BKText");
        testsupport::tippe(kurz, "Meier ");
        // Read back from the field, so the later comparison holds wherever the typed characters
        // were inserted.
        const QString getippt = kurz->text();
        // Drops the messages of the previous pass, so that its save question cannot satisfy the
        // check at the end of this one.
        msgs_.clear();
        emit grid->doubleClicked(grid->model()->index(0, 0));
        // The report is three days old, so with "I" set a take-over would normally be offered. It
        // must not be while this row is being edited, as it would reload the form over the input.
        EXPECT_FALSE(msgs_.contains("als aktuelle Meldung übernommen werden?"));
        EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "Aend");
        EXPECT_EQ(kurz->text(), getippt);
        msgs_.answerNext(platform::MsgAnswer::No);
        f.close();
        // The question itself proves that the form still knew of unsaved changes after the
        // double-click; the No then lets the window close.
        EXPECT_TRUE(msgs_.contains("SPEICHERN?"));
        EXPECT_FALSE(f.isVisible());
    }
}
