/*
 * Drives the window for the VAKO030 classes as a user would: it finds widgets by name, clicks and
 * types, then compares labels, list and stored rows. Each test begins with four rows, and the list
 * shows either the head rows or the sub-rows of one head. Questions are answered by scripted
 * messages and calls to other windows go to a recorder, so nothing waits for a person. The Status
 * label shows the state that decides what a click does: INFO with nothing open, NEU during an
 * insert, ÄNDERN during a change.
 */
#include "findings/SPP_Objekte_Stamm_form.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "contacts/EinfuegenScheitert.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <gtest/gtest.h>

using findings::TFrm_SPP_Objekte_Stamm;
using platform::MsgAnswer;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// Head row 5 "Schaukel" with sub-row 6 and template 8; head row 20 "Rutsche".
class ObjekteStammFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base set-up only leaves that function, so without this return the
        // rows below would be written without a working database.
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().paths.sTableDirPic = bilder_.path();
        zeile(5, 5, 1, 0, "Schaukel");
        zeile(6, 5, 2, 0, "Nestschaukel");
        zeile(8, 5, 3, 1, "Kette verschlissen");
        zeile(20, 20, 1, 0, "Rutsche");
        // The recorder takes the place of opening other windows. It notes each call and, except
        // for the picture import, answers with an empty result.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            calls_ << c;
            core::WindowResult r;
            if (c.className == "TFrm_A_Picture_Import") {
                // the import dialog puts the picture into the store under the name it was given
                const QString name = c.args.value(6).toString();
                // A real JPEG is written, because the window loads the file afterwards and the
                // test expects a picture in its label.
                QImage(8, 8, QImage::Format_RGB32).save(QDir(bilder_.path()).filePath(name), "JPG");
                // The window learns the name of the new picture from this field.
                r.fields.insert("name_bild_neu", name);
            }
            return r;
        });
    }
    void TearDown() override {
        // The recorder is shared by the whole program and holds a pointer to this fixture, so it
        // must be removed before the fixture is gone.
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    // A head row has its own number as Gruppe, and the rows below it carry the head's number. The
    // picture index tells head (1), sub-row (2) and template (3) apart, and a template also has
    // Befund 1.
    void zeile(int nr, int gruppe, int bild, int befund, const QString& name) {
        core::insertRecord(conn(), "VAKO030", core::Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"TreeImageIndex", bild},
                                                           {"Befund", befund}, {"TreeTitle", name}, {"ObjektBezeichnung", name},
                                                           {"ObjektKlasse", "Schaukel"}});
    }
    static QPushButton* knopf(const QWidget& f, const char* name) { return kind<QPushButton>(f, name); }
    static QString status(const QWidget& f) { return kind<QLabel>(f, "Status")->text(); }
    // The row is a position in the list, not a LfdNr. The list is sorted by name, so 0 is Rutsche
    // and 1 is Schaukel at the start.
    static void waehle(const QWidget& f, int zeile) {
        auto* v = kind<QTableView>(f, "DBCtrlGrid1");
        v->setCurrentIndex(v->model()->index(zeile, 0));
    }
    // Counts sub-rows and templates too, so the untouched state is 4 although the list shows 2.
    int anzahl() { return conn().scalar("SELECT COUNT(*) FROM VAKO030").toInt(); }
    QTemporaryDir bilder_;
    QList<core::WindowCall> calls_;
    // A question without a prepared answer goes through as Yes. Another answer has to be queued
    // before the click that raises the question.
    platform::ScriptedMessages msgs_;
};

// Goes through both levels: at the top an insert makes a new class, one level down it offers a
// copy of the shown row.
TEST_F(ObjekteStammFenster, NewHeadRowThenACopiedSubRow) {
    TFrm_SPP_Objekte_Stamm f(dm());
    f.show();
    auto* liste = kind<QTableView>(f, "DBCtrlGrid1");
    ASSERT_EQ(liste->model()->rowCount(), 2);
    EXPECT_EQ(kind<QLabel>(f, "LblTitel")->text(), "(1) Objekt-Klassen");
    EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr")->text(), "20") << "Rutsche comes first by name";

    knopf(f, "wwDBNav1Insert")->click();
    EXPECT_TRUE(msgs_.contains("Soll eine NEUE OBJEKTKLASSE erstellt werden?"));
    EXPECT_EQ(status(f), "NEU");
    bearbeite(kind<QLineEdit>(f, "EdSuchname"), "Wippe");
    kind<QComboBox>(f, "OBJEKTKLASSE")->setEditText("Wippe");
    bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Wippe");
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_EQ(status(f), "INFO");
    // The new row gets 21, the number after the highest one, and as a head row it carries that
    // number as its own group.
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO030 WHERE TreeTitle=?", {QStringLiteral("Wippe")}).toInt(), 21);
    EXPECT_EQ(liste->model()->rowCount(), 3);
    EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr")->text(), "21") << "the saved row stays shown";

    // Wippe sorts behind Schaukel, so Schaukel is still at position 1.
    waehle(f, 1);   // Schaukel
    EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr")->text(), "5");
    knopf(f, "wwDBNav1Tiefer")->click();
    EXPECT_EQ(kind<QLabel>(f, "LblTitel")->text(), "[1] Schaukel");
    // Only sub-row 6 is listed; template 8 has the same group but is left out. Templates hang on
    // the head row, so their page is locked at this level.
    ASSERT_EQ(liste->model()->rowCount(), 1);
    EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr")->text(), "6");
    EXPECT_FALSE(kind<QTabWidget>(f, "PageControl1")->isTabEnabled(TFrm_SPP_Objekte_Stamm::Befunde));

    knopf(f, "wwDBNav1Insert")->click();   // copy question: Yes
    EXPECT_TRUE(msgs_.contains("Soll ein NEUAUFBAU aus KOPIE durchgeführt werden?"));
    // The hyphen keeps the copy's name apart from the original. The class cannot be edited because
    // a sub-row belongs to the class of its head.
    EXPECT_EQ(kind<QLineEdit>(f, "EdSuchname")->text(), "Nestschaukel-");
    EXPECT_FALSE(kind<QComboBox>(f, "OBJEKTKLASSE")->isEnabled());
    knopf(f, "wwDBNav1Post")->click();
    const auto neu = conn().first("SELECT * FROM VAKO030 WHERE TreeTitle=?", {QStringLiteral("Nestschaukel-")});
    ASSERT_TRUE(neu.has_value());
    // Group, picture index and class come from the copied row, which keeps the copy under head 5
    // as a sub-row.
    EXPECT_EQ(neu->toInt("Gruppe"), 5);
    EXPECT_EQ(neu->toInt("TreeImageIndex"), 2);
    EXPECT_EQ(neu->str("ObjektKlasse"), "Schaukel");
    EXPECT_EQ(liste->model()->rowCount(), 2);

    knopf(f, "wwDBNav1Hoeher")->click();
    EXPECT_EQ(kind<QLabel>(f, "LblTitel")->text(), "ObjektKlassen: ");
    EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr")->text(), "5") << "back on the row descended through";
}

// Covers input refused by the window's own check and input that the database turns down. In both
// cases the window stays in NEU with the text still there, so the user can correct it and save
// again.
TEST_F(ObjekteStammFenster, RefusedOrFailedSaveKeepsTheInput) {
    TFrm_SPP_Objekte_Stamm f(dm());
    f.show();
    knopf(f, "wwDBNav1Insert")->click();
    msgs_.answerNext(MsgAnswer::No);   // no new class without a class name
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_TRUE(msgs_.contains("Eingabe-FEHLER:\r\n\r\nEs ist keine Objektbezeichnung eingegeben!\r\nEs ist keine OBJEKTKLASSE eingegeben!"));
    EXPECT_EQ(status(f), "NEU");

    // Name and class are filled in now, so that the save passes the check and reaches the
    // database.
    bearbeite(kind<QLineEdit>(f, "EdSuchname"), "Karussell");
    kind<QComboBox>(f, "OBJEKTKLASSE")->setEditText("Karussell");
    // 21 is the number the new row would get after 20, so exactly this insert fails.
    testsupport::einfuegenScheitert(conn(), "VAKO030", "LfdNr", 21);
    msgs_.clear();
    knopf(f, "wwDBNav1Post")->click();
    // The earlier messages were cleared, so this shows that a failed save is reported once and not
    // by several places in turn.
    EXPECT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(status(f), "NEU");
    EXPECT_EQ(kind<QLineEdit>(f, "EdSuchname")->text(), "Karussell");
    EXPECT_EQ(anzahl(), 4);

    msgs_.answerNext(MsgAnswer::No);   // keep the input
    knopf(f, "BtnEnde")->click();
    EXPECT_TRUE(msgs_.contains("Sollen diese VERWORFEN werden!"));
    EXPECT_TRUE(f.isVisible());
}

// The question has to count what depends on the class: sub-row 6 and template 8. Answering No
// deletes nothing but ends the change, so Edit is needed again before the second attempt.
TEST_F(ObjekteStammFenster, DeletingAHeadRowNamesWhatGoesAlong) {
    TFrm_SPP_Objekte_Stamm f(dm());
    f.show();
    waehle(f, 1);   // Schaukel
    knopf(f, "wwDBNav1Edit")->click();
    msgs_.answerNext(MsgAnswer::No);
    knopf(f, "wwDBNav1Delete")->click();
    ASSERT_FALSE(msgs_.shown().empty());
    EXPECT_TRUE(msgs_.shown().back().text.contains("Schaukel [Id:5]"));
    EXPECT_TRUE(msgs_.shown().back().text.contains("1 Unter-Sätze und 1 Befund-Vorlagen"));
    EXPECT_EQ(anzahl(), 4);
    EXPECT_EQ(status(f), "INFO");

    waehle(f, 1);
    knopf(f, "wwDBNav1Edit")->click();
    knopf(f, "wwDBNav1Delete")->click();
    // Rows 5, 6 and 8 are gone and only Rutsche is left.
    EXPECT_EQ(anzahl(), 1);
    EXPECT_EQ(kind<QTableView>(f, "DBCtrlGrid1")->model()->rowCount(), 1);
}

TEST_F(ObjekteStammFenster, PagesTreeAndRecordCardFollowTheShownRow) {
    TFrm_SPP_Objekte_Stamm f(dm());
    f.show();
    waehle(f, 1);   // Schaukel
    auto* seiten = kind<QTabWidget>(f, "PageControl1");
    seiten->setCurrentIndex(TFrm_SPP_Objekte_Stamm::Befunde);
    EXPECT_EQ(kind<QTableView>(f, "DBG_Befunde")->model()->rowCount(), 1);
    EXPECT_EQ(kind<QLineEdit>(f, "EdBefBezeichnung")->text(), "Kette verschlissen");

    // This page is only a way into another window: choosing it opens the record card for row 5 and
    // the tabs return to the description.
    seiten->setCurrentIndex(TFrm_SPP_Objekte_Stamm::Karteikarte);
    ASSERT_FALSE(calls_.isEmpty());
    EXPECT_EQ(calls_.last().className, "TFrmVAKO_Kartei");
    EXPECT_EQ(calls_.last().args.value(4).toInt(), 5);
    EXPECT_EQ(seiten->currentIndex(), TFrm_SPP_Objekte_Stamm::Beschreibung);

    knopf(f, "BtnNavi")->click();
    auto* baum = kind<QTreeWidget>(f, "dxDBTreeView1");
    ASSERT_TRUE(baum->isVisible());
    ASSERT_EQ(baum->topLevelItemCount(), 2);
    QTreeWidgetItem* nest = nullptr;
    // The class is looked up by its text, so the order in the tree does not matter.
    for (int i = 0; i < baum->topLevelItemCount(); ++i)
        if (baum->topLevelItem(i)->text(0) == "Schaukel") nest = baum->topLevelItem(i)->child(0);
    ASSERT_NE(nest, nullptr);
    EXPECT_EQ(nest->text(0), "Nestschaukel") << "templates are not in the tree";
    // The signal is sent directly, which spares the test a mouse position. The jump has to change
    // the level as well as the row, because Nestschaukel is not in the list of head rows.
    emit baum->itemDoubleClicked(nest, 0);
    EXPECT_FALSE(baum->isVisible());
    EXPECT_EQ(kind<QLabel>(f, "LblTitel")->text(), "[1] Schaukel");
    EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr")->text(), "6");
}

// The file name contains the row's number, as in OS030_21.jpg, and a new row has none before it is
// saved. That is why the picture button saves first and then goes on in the state of a change.
TEST_F(ObjekteStammFenster, PictureOfANewRowSavesTheRowFirstAndGoesWithItsFile) {
    TFrm_SPP_Objekte_Stamm f(dm());
    f.show();
    knopf(f, "wwDBNav1Insert")->click();
    bearbeite(kind<QLineEdit>(f, "EdSuchname"), "Wippe");
    kind<QComboBox>(f, "OBJEKTKLASSE")->setEditText("Wippe");
    knopf(f, "BtnDatei")->click();
    EXPECT_EQ(status(f), "ÄNDERN") << "saved, then changed";
    ASSERT_FALSE(calls_.isEmpty());
    EXPECT_EQ(calls_.last().className, "TFrm_A_Picture_Import");
    // The name is already in the table although Post was not clicked after the import.
    EXPECT_EQ(conn().scalar("SELECT BildNr FROM VAKO030 WHERE LfdNr=?", {21}).toString(), "OS030_21.jpg");
    EXPECT_EQ(kind<QLineEdit>(f, "EdBildNr")->text(), "OS030_21.jpg");
    EXPECT_FALSE(kind<QLabel>(f, "ImgBild")->pixmap().isNull());

    knopf(f, "BtnBildWeg")->click();   // Yes
    EXPECT_TRUE(msgs_.contains("Sie sind dabei das Bild zum Objekt zu LÖSCHEN!"));
    // File and column have to go together; a name left in the row would point at nothing.
    EXPECT_FALSE(QFile::exists(QDir(bilder_.path()).filePath("OS030_21.jpg")));
    EXPECT_TRUE(conn().scalar("SELECT BildNr FROM VAKO030 WHERE LfdNr=?", {21}).toString().isEmpty()) << "no row points at a deleted file";
}

// Typed into a class, then every page shown: the input stays, the list cannot move away from it, and
// Escape asks before it is lost (only "Ja" closes).
TEST_F(ObjekteStammFenster, TypedInputSurvivesThePagesAndEscapeAsks) {
    struct Fall {
        MsgAnswer antwort;
        bool schliesst;
    };
    // Each answer gets its own window. The second one finds the stored text unchanged because
    // nothing was saved in the first.
    for (const Fall& fall : {Fall{MsgAnswer::No, false}, Fall{MsgAnswer::Yes, true}}) {
        TFrm_SPP_Objekte_Stamm f(dm());
        f.show();
        waehle(f, 1);   // Schaukel
        knopf(f, "wwDBNav1Edit")->click();
        auto* bez = kind<QLineEdit>(f, "EdBezeichnung");
        // Typed at the end of the existing text, which gives "Schaukel rot".
        testsupport::tippe(bez, " rot");
        auto* seiten = kind<QTabWidget>(f, "PageControl1");
        // Ends on the description page again, where the typed field is, so that Escape reaches it.
        for (int s : {int(TFrm_SPP_Objekte_Stamm::Befunde), int(TFrm_SPP_Objekte_Stamm::Dokumente), int(TFrm_SPP_Objekte_Stamm::Beschreibung)})
            seiten->setCurrentIndex(s);
        EXPECT_EQ(bez->text(), "Schaukel rot");
        EXPECT_FALSE(kind<QTableView>(f, "DBCtrlGrid1")->isEnabled()) << "no other row while the input is open";
        msgs_.clear();
        msgs_.answerNext(fall.antwort);
        testsupport::taste(bez, Qt::Key_Escape);
        EXPECT_TRUE(msgs_.contains("Sollen diese VERWORFEN werden!"));
        EXPECT_EQ(f.isVisible(), !fall.schliesst);
        if (!fall.schliesst) { EXPECT_EQ(bez->text(), "Schaukel rot"); }
    }
    // Neither the kept nor the discarded input may have been written on the way through the pages.
    EXPECT_EQ(conn().scalar("SELECT ObjektBezeichnung FROM VAKO030 WHERE LfdNr=?", {5}).toString(), "Schaukel");
}

// A class saved while a search is typed that does not match it (a new one, or one renamed): the window shows
// the saved class, and a following "Ändern" changes that class, not the first one the search leaves.
TEST_F(ObjekteStammFenster, AClassSavedOutsideTheSearchIsShownAndChangedNext) {
    // Both runs use the same database, so each first removes what lies above 20 and restores the
    // names of rows 20 and 5. Without that the second run would meet the Wippe of the first.
    for (const bool neu : {true, false}) {
        SCOPED_TRACE(neu ? "neu" : "umbenannt");
        conn().execute("DELETE FROM VAKO030 WHERE LfdNr>?", {20});
        conn().execute("UPDATE VAKO030 SET TreeTitle=?, ObjektBezeichnung=? WHERE LfdNr=?", {QStringLiteral("Rutsche"), QStringLiteral("Rutsche"), 20});
        conn().execute("UPDATE VAKO030 SET TreeTitle=?, ObjektBezeichnung=? WHERE LfdNr=?", {QStringLiteral("Schaukel"), QStringLiteral("Schaukel"), 5});
        TFrm_SPP_Objekte_Stamm f(dm());
        f.show();
        f.activateWindow();
        // A window that is not active gives its fields no focus, and the search needs it for the
        // typing.
        testsupport::warteBis([&f] { return f.isActiveWindow(); }, 2000);
        auto* suche = kind<QLineEdit>(f, "EdSuche");
        suche->setFocus();
        // Leaves only Rutsche in the list, and the later name Wippe cannot match it.
        testsupport::tippe(suche, "Rutsch");
        auto* liste = kind<QTableView>(f, "DBCtrlGrid1");
        ASSERT_EQ(liste->model()->rowCount(), 1);
        auto* name = kind<QLineEdit>(f, "EdSuchname");
        auto* bez = kind<QLineEdit>(f, "EdBezeichnung");
        if (neu) {
            msgs_.answerNext(MsgAnswer::Yes);
            knopf(f, "wwDBNav1Insert")->click();
            kind<QComboBox>(f, "OBJEKTKLASSE")->setEditText("Wippe");
        } else {
            // Changes row 20, the only one the search leaves, so here the renamed class is an
            // existing row and no new one.
            knopf(f, "wwDBNav1Edit")->click();
        }
        bearbeite(name, "Wippe");
        bearbeite(bez, "Wippe");
        knopf(f, "wwDBNav1Post")->click();
        ASSERT_EQ(status(f), "INFO") << msgs_.texts().join("|").toStdString();
        // The number is read from the table because it differs between the runs: a new row in one,
        // row 20 in the other.
        const int nr = conn().scalar("SELECT LfdNr FROM VAKO030 WHERE TreeTitle=?", {QStringLiteral("Wippe")}).toInt();
        ASSERT_GT(nr, 0);
        EXPECT_EQ(kind<QLineEdit>(f, "DBLfdNr")->text(), QString::number(nr));
        EXPECT_EQ(name->text(), "Wippe");

        // No row is chosen before this click, so it acts on whatever the window regards as
        // current.
        knopf(f, "wwDBNav1Edit")->click();
        bearbeite(bez, "Wippe groß");
        knopf(f, "wwDBNav1Post")->click();
        EXPECT_EQ(conn().scalar("SELECT ObjektBezeichnung FROM VAKO030 WHERE LfdNr=?", {nr}).toString(), "Wippe groß");
        // One hit together with the check above means that the change went to the saved class and
        // to no other.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO030 WHERE ObjektBezeichnung=?", {QStringLiteral("Wippe groß")}).toInt(), 1);
    }
}

// A class name longer than its column (typed, or a long name taken from the list): the save is refused with
// the field named, and the input stays as typed.
TEST_F(ObjekteStammFenster, ATooLongClassNameIsRefusedByName) {
    TFrm_SPP_Objekte_Stamm f(dm());
    f.show();
    knopf(f, "wwDBNav1Insert")->click();
    bearbeite(kind<QLineEdit>(f, "EdSuchname"), "Karussell");
    auto* klasse = kind<QComboBox>(f, "OBJEKTKLASSE");
    // These 26 characters are set as text and not picked from the list, so no list entry limits
    // the length.
    klasse->setEditText("Drehkarussell mit Sitzbank");
    // Removes the question of the insert, so that the check below sees only what the save brings
    // up.
    msgs_.clear();
    knopf(f, "wwDBNav1Post")->click();
    EXPECT_TRUE(msgs_.contains("Die Eingabe im Feld \"Objektklasse\" ist zu lang.")) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(status(f), "NEU");
    // The name must not be cut to fit, neither in the field nor by storing a shortened row.
    EXPECT_EQ(klasse->currentText(), "Drehkarussell mit Sitzbank");
    EXPECT_EQ(anzahl(), 4);
}

} // namespace
