/*
 * Drives the completion window of a finding through its real widgets against a test database, then
 * checks both what the window shows and which rows it leaves behind. The fixture seeds an object
 * with one finding, a test adds the tasks, completions or documents it needs, and only then builds
 * the window from kontext(), because the window reads its state from those rows. Widgets are found
 * by object name, and modus() tells the state: 'N' for a new completion, 'B' for a stored one on
 * show, 'E' for one being changed. Answers to message boxes are queued before the click that
 * raises the question, since the click returns only after the box has been answered.
 */
#include "findings/SPP_Befund_Erl_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/KundIdentErg.h"
#include "core/Record.h"
#include "contacts/EinfuegenScheitert.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include "platform/PathMapping.h"
#include <QFileInfo>
#include <gtest/gtest.h>
#include <optional>
#include <vector>

using testsupport::kind;

namespace {

// Common ground of the tests: object 11 with finding 101 in class 4, and a signed-in user Huber
// whose name the window puts into a new completion. No completion is seeded here, so a window
// built from kontext() opens in 'N' unless the test adds one itself.
class ErledigungFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure inside the base SetUp only leaves that function, so without this check
        // the seeding below would run on a database that was not set up.
        if (HasFatalFailure()) return;
        dm().GlZugriff = 8;
        dm().GlBenutzerName = "Huber";
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt()});   // the staff member a completion is stamped with
        // Object 11 has kind 2 and object 10 has kind 1, matching objektArt, objekt and platz in
        // kontext(). Both start in class 4, so a class 1 found on object 11 later can only come
        // from a saved completion.
        for (auto [nr, art] : {std::pair{10, 1}, {11, 2}})
            testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", nr}, {"ObjektArt", art}, {"Gruppe", 10}, {"Fehlerklasse", 4}});
        // The inspection date is ten days back, the same day as prfDat in kontext(), and both
        // class columns hold 4. The first test reads these values back in the finding label as
        // "FK: 4/4".
        testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 101}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"Fehlerklasse", 4},
                                               {"Letzt_FK", 4}, {"Kurztext", "Kette verschlissen"},
                                               {"Prf_Datum", QDateTime(QDate::currentDate().addDays(-10), QTime(9, 0))}});
    }
    // What a caller hands the window on opening. The numbers must name the rows seeded in SetUp,
    // and the texts and the date repeat them, so a change there has to be made here as well.
    findings::ErlKontext kontext() {
        findings::ErlKontext k;
        k.objektArt = 2;
        k.objekt = 11;
        k.platz = 10;
        k.befund = 101;
        k.sppName = "Spielplatz Nord";
        k.objName = "Schaukel";
        k.befundText = "Kette verschlissen";
        k.prfDat = QDate::currentDate().addDays(-10);
        k.ausfName = "Huber";
        return k;
    }
    // A new completion with its picture: the import window is stood in for by a file written where it is
    // asked to put it; the calls made are handed back.
    QList<core::WindowCall> bildNeu(findings::TFrm_SPP_Befund_Erl& f) {
        // Filled by the recorder through a reference, which is why the recorder must be gone
        // before this function returns.
        QList<core::WindowCall> aufrufe;
        core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
            aufrufe << c;
            const QDir ordner(platform::mapPath(c.args.value(c.argNames.indexOf("u_zielpfad")).toString()));
            const QString name = c.args.value(c.argNames.indexOf("u_zielname")).toString();
            // The target folder need not exist yet, for instance a customer's own folder below the
            // picture store, and writing the file would fail without it.
            QDir().mkpath(ordner.path());
            testsupport::writeFile(ordner.filePath(name), "bild");
            // The accepted result carries the file name back under "name_bild_neu"; the tests then
            // expect that name in the Bildnummer column of the completion.
            return core::WindowResult{core::WindowResult::Accepted, {{"name_bild_neu", name}}};
        });
        // Text and class come first because the picture button saves a new completion before it
        // imports, and a save without a text is refused.
        kind<QPlainTextEdit>(f, "MemoBemerkung")->setPlainText("Kette getauscht");
        kind<QAbstractButton>(f, "RGKlasse_1")->click();
        kind<QPushButton>(f, "BtnBildNeu")->click();
        core::WindowRegistry::setRecorder({});
        return aufrufe;
    }
    // Stands in for the message boxes: it answers them and keeps their texts. Tests call clear()
    // right before the step they examine, so that messages from opening or saving do not count.
    platform::ScriptedMessages boxes;
};

// The whole plain path: a new completion is prefilled, typed, saved, and its class 1 is then
// followed into the window's results, the finding list and the object's row.
TEST_F(ErledigungFenster, FindingWithoutCompletionOpensNewAndSavingTurnsItGreen) {
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    EXPECT_EQ(f.windowTitle(), "Meldung Befund-/Aufgaben-Erledigung");
    ASSERT_EQ(f.modus(), 'N');
    EXPECT_EQ(kind<QLineEdit>(f, "EdMeldName")->text(), "Huber");
    EXPECT_EQ(kind<QLineEdit>(f, "EdErlName")->text(), "Huber");
    // Built from the seeded finding: its short text, the inspection day in German notation and the
    // two class columns, here 4 and 4.
    EXPECT_EQ(kind<QLabel>(f, "LblBefund")->text(), "Kette verschlissen, vom: " +
                                                        QDate::currentDate().addDays(-10).toString("dd.MM.yyyy") + ", FK: 4/4");

    kind<QPlainTextEdit>(f, "MemoBemerkung")->setPlainText("Kette getauscht");
    kind<QAbstractButton>(f, "RGKlasse_1")->click();
    testsupport::tippeUndVerlasse(kind<QLineEdit>(f, "ME_ZeitVon"), "8:00");   // typed at once, no mask to skip
    testsupport::tippeUndVerlasse(kind<QLineEdit>(f, "ME_ZeitBis"), "0930");
    EXPECT_EQ(kind<QLineEdit>(f, "ME_ZeitVon")->text(), "08:00");
    // From 08:00 to 09:30 is one and a half hours. The field shows it as "01:30", while the column
    // checked below holds minutes, 90.
    EXPECT_EQ(kind<QLineEdit>(f, "ME_ZeitNetto")->text(), "01:30");
    kind<QPushButton>(f, "wwDBNav1Post")->click();

    EXPECT_TRUE(boxes.contains("Die Erledigung wurde wunschgemäß gespeichert")) << boxes.texts().join("|").toStdString();
    EXPECT_EQ(f.modus(), 'B');
    EXPECT_TRUE(f.b_erledigt);
    EXPECT_EQ(f.erl_fehlerklasse, 1);
    // The fixture seeds no completion, so the first row of the table is the one just saved.
    const auto e = conn().first("SELECT * FROM VAKO041");
    ASSERT_TRUE(e);
    EXPECT_EQ(e->toInt("Erl_ZeitNetto"), 90);
    EXPECT_EQ(e->str("Meld_Name"), "Huber");

    // the finding list shows the finding in the colour of class 1
    auto* liste = kind<QTableView>(f, "wwDBGrid020");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    EXPECT_EQ(liste->model()->data(liste->model()->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(0x00, 0x77, 0x00));
    // The object started in class 4. Its only finding is now completed with class 1, and the
    // object follows it.
    EXPECT_EQ(conn().scalar("SELECT Fehlerklasse FROM VAKO010 WHERE LfdNr=?", {11}).toInt(), 1);
}

// "Dokumente": a double-clicked document opens only as a plain name of the documents folder and only in
// its viewer; a stored name leading out of the folder and an executable file inside it are refused naming
// the file, and nothing is started.
TEST_F(ErledigungFenster, ADoubleClickedDocumentNeverStartsAProgram) {
    // Declared before everything that writes to or reads from the drive, so it outlives the window
    // and the files placed on it.
    testsupport::LaufwerkC c;
    dm().paths.sDokDir = testsupport::LaufwerkC::daten("Dokumente");
    // Writes a shell script and marks it executable whatever its name says. Pruefbuch.pdf thus
    // looks like a document by its ending but is a program by its permissions. The ASSERT_TRUE
    // leaves only this lambda, not the test.
    const auto ausfuehrbar = [&](const QString& relativ) {
        testsupport::writeFile(c.nativ(relativ), "#!/bin/sh\ntouch gestartet\n");
        ASSERT_TRUE(QFile::setPermissions(c.nativ(relativ), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup |
                                                               QFile::ExeOther));
    };
    ausfuehrbar("evil/run.sh");
    ausfuehrbar("Dokumente/Pruefbuch.pdf");
    testsupport::writeFile(c.nativ("Dokumente/Norm.pdf"), "%PDF-1.4\n");
    std::vector<platform::Start> gestartet;
    // From here on starts are only recorded and reported as successful, so no viewer or script
    // runs on the test machine. The previous starter is kept to be put back.
    const platform::Starter vorher = platform::setzeStarter([&](const platform::Start& s) {
        gestartet.push_back(s);
        return true;
    });

    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    kind<QPlainTextEdit>(f, "MemoBemerkung")->setPlainText("Kette getauscht");
    kind<QAbstractButton>(f, "RGKlasse_1")->click();
    // The completion has to be stored first, because the document rows below refer to it by its
    // number.
    kind<QPushButton>(f, "wwDBNav1Post")->click();
    ASSERT_EQ(f.modus(), 'B');
    const int erl = conn().scalar("SELECT LfdNr FROM VAKO041").toInt();
    // One name that climbs out of the folder, one executable with a document's ending and one
    // ordinary document. The order matters: the messages are checked by position, first the path,
    // then the executable.
    const QStringList namen{"../../evil/run.sh", "Pruefbuch.pdf", "Norm.pdf"};
    for (int i = 0; i < namen.size(); ++i)
        testsupport::mitGenannten(conn(), "VAKO091", {{"LfdNr", i + 1}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO041", erl}, {"Titel", namen.at(i)},
                                               {"DateiName", namen.at(i)}});
    boxes.clear();
    // The page is opened only after the rows are in the table, so the list has all three to show.
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(2);
    auto* liste = kind<QTableView>(f, "DBG091");
    ASSERT_EQ(liste->model()->rowCount(), 3);
    // The signal is emitted directly for each row in turn, which reaches the window's handler
    // without any mouse position.
    for (int i = 0; i < 3; ++i) emit liste->doubleClicked(liste->model()->index(i, 0));
    // Put back before the assertions: the recording starter refers to a local vector, and a failed
    // ASSERT leaves the test at once.
    platform::setzeStarter(vorher);

    // Three double-clicks must yield exactly one start, the one for Norm.pdf, and it must be
    // marked as a document and not as a program.
    ASSERT_EQ(gestartet.size(), 1u) << boxes.texts().join("|").toStdString();
    EXPECT_FALSE(gestartet.front().programm);
    EXPECT_TRUE(gestartet.front().ziel.endsWith("/Norm.pdf")) << gestartet.front().ziel.toStdString();
    ASSERT_EQ(boxes.shown().size(), 2u) << boxes.texts().join("|").toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains("\"../../evil/run.sh\"")) << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[1].text.contains("Pruefbuch.pdf\" ist kein Dokument")) << boxes.shown()[1].text.toStdString();
}

// Typed, then "Ende": "Ja" to the save question stores the completion and closes; "Nein" closes without it.
TEST_F(ErledigungFenster, YesToTheSaveQuestionOnClosingStoresTheCompletion) {
    // "No" has to run first. It leaves no row behind, so the second window opens in 'N' again;
    // after "Yes" a stored completion would be found.
    for (const auto antwort : {platform::MsgAnswer::No, platform::MsgAnswer::Yes}) {
        SCOPED_TRACE(int(antwort));
        findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
        f.show();
        ASSERT_EQ(f.modus(), 'N');
        kind<QPlainTextEdit>(f, "MemoBemerkung")->setPlainText("Kette getauscht");
        kind<QAbstractButton>(f, "RGKlasse_1")->click();
        boxes.answerNext(antwort);
        kind<QPushButton>(f, "wwDBNav1Close")->click();
        EXPECT_TRUE(boxes.contains("Wollen Sie Ihre durchgeführten Eingaben SPEICHERN?"));
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO041").toInt(), antwort == platform::MsgAnswer::Yes ? 1 : 0);
        // The caller reads b_erledigt after the window has closed, so it may be true only when the
        // completion was really stored.
        EXPECT_EQ(f.b_erledigt, antwort == platform::MsgAnswer::Yes);
    }
}

// Closed without a save, the finding takes its done task's class, unless another workstation gave it a
// class after the window opened: that one stays.
TEST_F(ErledigungFenster, ClosingLeavesAClassWrittenMeanwhileOnAnotherWorkstation) {
    // Three days back lies after the inspection ten days ago and differs from today, so a date
    // taken from the completion can be told from one set on closing.
    const QDate vor3 = QDate::currentDate().addDays(-3);
    // the task and its completion name each other
    testsupport::mitGenannten(conn(), "VAKO040", {{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 101},
                                                  {"Kurztext", "Kette tauschen"}, {"LfdNr_VAKO041", 7}, {"Ergebnis", 2}, {"Erledigt", vor3}});
    testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 101},
                                                  {"LfdNr_VAKO040", 2}, {"Meld_Dat", vor3}, {"Erl_Dat", vor3}, {"Fehlerklasse", 2},
                                                  {"Bemerkung", "Kette neu"}});
    for (const bool dort : {false, true}) {
        SCOPED_TRACE(dort ? "class 5 given there" : "nothing meanwhile");
        // The first round leaves class 2 and a date on the finding, so both are set back before
        // each window opens and each round starts from class 4 without a date.
        conn().execute("UPDATE VAKO020 SET Letzt_FK=?, Letzt_Dat=NULL WHERE LfdNr=?", {4, 101});
        findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
        f.show();
        if (dort) {
            // A second data module with its own connection. Its write bypasses the open window,
            // which still holds the class 4 it read on opening.
            const auto anderer = testsupport::workstation(conn().params(), "3");
            ASSERT_TRUE(anderer);
            anderer->db().execute("UPDATE VAKO020 SET Letzt_FK=? WHERE LfdNr=?", {5, 101});
        }
        boxes.clear();
        kind<QPushButton>(f, "wwDBNav1Close")->click();
        ASSERT_FALSE(f.isVisible()) << boxes.texts().join(" | ").toStdString();
        const db::Row b = *conn().first("SELECT Letzt_FK, Letzt_Dat FROM VAKO020 WHERE LfdNr=?", {101});
        // Without a foreign write the class goes from 4 to the completion's 2. With one, the 5
        // written meanwhile stays.
        EXPECT_EQ(b.toInt("Letzt_FK"), dort ? 5 : 2);
        // The date is taken from the completion in both rounds; only the class yields to the other
        // workstation.
        EXPECT_EQ(b.date("Letzt_Dat"), vor3);
    }
}

// Typed into a new completion, then another task of the object clicked: the lists stay locked while the
// input is open, so the input and the completions shown stay; after "Abbruch" the click shows that task's.
TEST_F(ErledigungFenster, TheListsStayLockedWhileACompletionIsTyped) {
    // A second finding on the same object, with its own task and completion. They give the click
    // below something different to show, while finding 101 still has no completion and the window
    // opens in 'N'.
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 102}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"Fehlerklasse", 3},
                                           {"Letzt_FK", 3}, {"Kurztext", "Sitz gerissen"}});
    testsupport::mitGenannten(conn(), "VAKO040", {{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 102},
                                           {"Kurztext", "Sitz tauschen"}, {"LfdNr_VAKO041", 7}});
    testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 102},
                                           {"LfdNr_VAKO040", 2}, {"Meld_Dat", QDate::currentDate()}, {"Fehlerklasse", 1},
                                           {"Bemerkung", "Sitz neu"}});
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    ASSERT_EQ(f.modus(), 'N');
    auto* bemerkung = kind<QPlainTextEdit>(f, "MemoBemerkung");
    testsupport::tippe(bemerkung, "Kette getauscht");
    auto* seiten = kind<QTabWidget>(f, "PageControl2");
    seiten->setCurrentIndex(1);
    // Switching the page by code does not send tabBarClicked, which Qt emits only for a click on
    // the bar, so it is sent by hand for handlers that hang on it.
    emit seiten->tabBarClicked(1);
    // The task belongs to finding 102, so it is listed only when the list covers the whole object
    // and not just finding 101.
    kind<QAbstractButton>(f, "RBObjekt")->click();
    auto* aufgaben = kind<QTableView>(f, "wwDBGrid040");
    ASSERT_EQ(aufgaben->model()->rowCount(), 1);
    testsupport::klickeZeile(aufgaben, 0);
    // Had the click gone through, the mode would be 'B', the memo would read "Sitz neu" and the
    // list would have one row. All three are checked because each could change on its own.
    EXPECT_EQ(f.modus(), 'N');
    EXPECT_EQ(bemerkung->toPlainText(), "Kette getauscht");
    EXPECT_EQ(kind<QTableWidget>(f, "DBGridErl")->rowCount(), 0) << "the completions of the input stay listed";

    boxes.answerNext(platform::MsgAnswer::Yes);   // discard
    kind<QPushButton>(f, "wwDBNav1Cancel")->click();
    ASSERT_EQ(f.modus(), 'B');
    // The same click as before, now with no input open, proves that the lock and not a dead list
    // held it back.
    testsupport::klickeZeile(aufgaben, 0);
    EXPECT_EQ(kind<QTableWidget>(f, "DBGridErl")->rowCount(), 1);
    EXPECT_EQ(bemerkung->toPlainText(), "Sitz neu");
    // Only the seeded completion remains; the discarded input left no row.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO041").toInt(), 1);
}

// A cost entry typed on "Kosten", then "Ende": the cost question comes first; "Nein" keeps window and entry.
TEST_F(ErledigungFenster, ATypedCostEntryIsAskedForBeforeTheWindowCloses) {
    // The same steps are run once for each way of answering, with a fresh window every time. The
    // answer object knows how to queue itself and whether it counts as a yes.
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
        f.show();
        kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(3);
        kind<QPushButton>(f, "BtnKNeu")->click();
        auto* betrag = kind<QLineEdit>(f, "EdBetrag");
        testsupport::tippe(betrag, "12,50");
        boxes.clear();
        antwort.naechste(boxes);
        kind<QPushButton>(f, "wwDBNav1Close")->click();
        EXPECT_TRUE(boxes.contains("am aktuellen Kostensatz\r\ndurchgeführten Eingaben VERWERFEN?"));
        // Yes means discard, so the window closes. Any other answer must keep it open with the
        // amount still in its field.
        EXPECT_EQ(f.isVisible(), !antwort.ja());
        if (!antwort.ja()) { EXPECT_EQ(betrag->text(), "12,50"); }
    }
    // No round saved the entry, whether it was discarded or kept, so the cost table stays empty.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO015").toInt(), 0);
}

// Saving straight after opening: the refusal must leave the window in 'N', so that the user can go
// on typing, and must not create a row.
TEST_F(ErledigungFenster, MissingInputIsRefusedAndNothingIsWritten) {
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    kind<QPushButton>(f, "wwDBNav1Post")->click();
    EXPECT_TRUE(boxes.contains("Sie haben KEINEN Meldungs-Text erfasst."));
    EXPECT_EQ(f.modus(), 'N');
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO041").toInt(), 0);
}

// The picture's file name contains the completion's number, so a new completion needs its row
// before the import can be called. The cost entry then hangs on that same stored completion.
TEST_F(ErledigungFenster, PictureOfANewCompletionSavesItFirstAndTheCostEntryIsStored) {
    QTemporaryDir bilder;
    dm().paths.sTableDirPic = bilder.path();
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    const QList<core::WindowCall> aufrufe = bildNeu(f);

    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].className, "TFrm_A_Picture_Import");
    // The number after the underscore is the LfdNr of the row just stored: the first completion
    // gets 1, hence "E041_1.jpg".
    EXPECT_EQ(aufrufe[0].args.value(aufrufe[0].argNames.indexOf("u_zielname")).toString(), "E041_1.jpg");
    EXPECT_EQ(f.modus(), 'E') << "saved, then opened for change";
    EXPECT_EQ(conn().scalar("SELECT Bildnummer FROM VAKO041 WHERE LfdNr=1").toString(), "E041_1.jpg");

    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(3);
    kind<QPushButton>(f, "BtnKNeu")->click();
    // "Neu" prefills this field with the object name from kontext() and the measure text, joined
    // by a colon.
    EXPECT_EQ(kind<QLineEdit>(f, "EdVorgang")->text(), "Schaukel: Kette getauscht");
    kind<QComboBox>(f, "CBKostenArt_E")->setCurrentText("Reparatur");
    // Typed with a decimal comma; the column must hold the number 12.5 and not 1250 or 12.
    testsupport::bearbeite(kind<QLineEdit>(f, "EdBetrag"), "12,50");
    kind<QPushButton>(f, "BtnKSpeichern")->click();
    EXPECT_TRUE(boxes.contains("Der Kostensatz wurde wunschgemäß gespeichert!")) << boxes.texts().join("|").toStdString();
    const auto k = conn().first("SELECT * FROM VAKO015");
    ASSERT_TRUE(k);
    EXPECT_EQ(k->str("KostenArt"), "Reparatur");
    EXPECT_DOUBLE_EQ(k->toDouble("Betrag"), 12.5);
    EXPECT_EQ(k->toInt("LfdNr_VAKO010"), 11);
}

// A completion's picture lies with the customer of its object (7), not the active one (5); one stored
// before under the active customer is shown and deleted where it lies.
TEST_F(ErledigungFenster, PictureLiesWithTheObjectsCustomerAndAnOlderOneIsDeletedWhereItLies) {
    QTemporaryDir laufwerk;
    // Maps drive R: to the temporary folder, so the Windows path set below ends up in a place the
    // test can inspect.
    qputenv("QUORVIK_DRIVE_R", laufwerk.path().toLocal8Bit());
    dm().paths.sTableDirPic = "R:\\Pict_DB";
    const QDir store(laufwerk.filePath("Pict_DB"));
    testsupport::zeilenDa(conn(), "VAKO001", {7});
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=?", {7});
    // The active customer has to differ from the object's customer 7, otherwise the two folders
    // would be the same and the test could not tell which one was used.
    testsupport::kundeWaehlen(dm(), 5);
    {
        // The first window lives in its own block, so it is destroyed before the picture is moved
        // away underneath it.
        findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
        f.show();
        bildNeu(f);
    }
    ASSERT_EQ(conn().scalar("SELECT Bildnummer FROM VAKO041 WHERE LfdNr=1").toString(), "E041_1.jpg");
    EXPECT_TRUE(QFileInfo::exists(store.filePath("M7/E041_1.jpg")));

    QDir().mkpath(store.filePath("M5"));
    // Moves the picture from the folder of customer 7 to that of customer 5 while the stored name
    // stays the same. This recreates a picture filed under the active customer.
    ASSERT_TRUE(QFile::rename(store.filePath("M7/E041_1.jpg"), store.filePath("M5/E041_1.jpg")));
    boxes.clear();
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    // Opening must find the picture in the other folder, so the message with this code must not
    // appear.
    EXPECT_FALSE(boxes.texts().join("|").contains("PIC_E_001")) << boxes.texts().join("|").toStdString();
    boxes.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "BtnBildLoe")->click();
    // File and name must go together: a name left in the row would point at nothing, and a file
    // left in M5 would have no row naming it.
    EXPECT_FALSE(QFileInfo::exists(store.filePath("M5/E041_1.jpg")));
    EXPECT_TRUE(conn().scalar("SELECT Bildnummer FROM VAKO041 WHERE LfdNr=1").isNull());
    // The variable belongs to the whole process, so it is removed to keep later tests from seeing
    // a drive that no longer exists.
    qunsetenv("QUORVIK_DRIVE_R");
}

// With the picture drive missing, deleting the completion's picture touches nothing: the name stays and
// the user is told which folder cannot be reached.
TEST_F(ErledigungFenster, PictureDeleteOnAMissingDriveKeepsThePictureAndNamesTheFolder) {
    QTemporaryDir bilder, arbeit;
    dm().paths.sTableDirPic = bilder.path();
    {
        // The picture is stored while its folder can still be reached, so the row really has a
        // name that could be lost later.
        findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
        f.show();
        bildNeu(f);
    }
    ASSERT_EQ(conn().scalar("SELECT Bildnummer FROM VAKO041 WHERE LfdNr=1").toString(), "E041_1.jpg");

    // Without the mapping, R: leads nowhere. The path itself stays set, which is the state of a
    // workstation whose network drive is not connected.
    qunsetenv("QUORVIK_DRIVE_R");
    dm().paths.sTableDirPic = "R:\\Pict_DB";
    const QString alt = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(arbeit.path()));
    // A decoy with the picture's name in the working directory. If the unreachable folder were
    // dropped and the bare name used, the delete would hit this file.
    testsupport::writeFile(arbeit.filePath("E041_1.jpg"), "nicht das Bild");
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    boxes.clear();
    kind<QPushButton>(f, "BtnBildLoe")->click();
    // Restored before the checks and before the temporary folder is removed, because the working
    // directory is shared by the whole process.
    QDir::setCurrent(alt);
    EXPECT_EQ(conn().scalar("SELECT Bildnummer FROM VAKO041 WHERE LfdNr=1").toString(), "E041_1.jpg");
    EXPECT_EQ(testsupport::readAll(arbeit.filePath("E041_1.jpg")), "nicht das Bild");
    EXPECT_TRUE(boxes.texts().join("|").contains("R:\\Pict_DB")) << boxes.texts().join("|").toStdString();
}

// A stored completion changed only in a field beside the measure text (who did it, when, the times), then
// "Ende": the save question comes, and "Ja" stores the change.
TEST_F(ErledigungFenster, EveryTypedFieldIsAskedForOnClosing) {
    // One round: the widget typed into, the text, and the column that must differ afterwards.
    struct Fall {
        const char *feld, *text, *spalte;
    };
    // "gestern" is a placeholder turned into yesterday's date below, because a fixed date would
    // not fit the seeded dates on another day.
    for (const Fall& fall : {Fall{"EdErlName", "Gartenbau Meier", "Erl_Name"}, Fall{"EdMeldName", "Schulz", "Meld_Name"},
                             Fall{"DTP_ErlDat", "gestern", "Erl_Dat"}, Fall{"ME_ZeitNetto", "0145", "Erl_ZeitNetto"}}) {
        SCOPED_TRACE(fall.feld);
        conn().execute("UPDATE VAKO020 SET LfdNr_VAKO041=NULL");   // the last round's completion, named by its finding
        conn().execute("DELETE FROM VAKO041");
        // Reported two days ago and completed today: yesterday, typed in one round, differs from
        // the stored completion date and still does not lie before the report.
        testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 101},
                                               {"Meld_Dat", QDate::currentDate().addDays(-2)}, {"Erl_Dat", QDate::currentDate()},
                                               {"ErstDat", QDateTime::currentDateTime()}, {"Fehlerklasse", 1},
                                               {"Meld_Name", "Huber"}, {"Erl_Name", "Huber"}, {"Bemerkung", "Kette getauscht"}});
        // Taken before the window opens, as the yardstick for the comparison after closing.
        const db::Row vorher = *conn().first("SELECT * FROM VAKO041 WHERE LfdNr=?", {7});
        findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
        f.show();
        ASSERT_EQ(f.modus(), 'B');
        kind<QPushButton>(f, "wwDBNav1Edit")->click();
        ASSERT_EQ(f.modus(), 'E') << boxes.texts().join("|").toStdString();
        auto* feld = kind<QLineEdit>(f, fall.feld);
        feld->selectAll();
        const QString text = QString(fall.text) == "gestern" ? QDate::currentDate().addDays(-1).toString("dd.MM.yyyy") : fall.text;
        testsupport::tippeUndVerlasse(feld, text);
        boxes.clear();
        boxes.answerNext(platform::MsgAnswer::Yes);
        kind<QPushButton>(f, "wwDBNav1Close")->click();
        EXPECT_TRUE(boxes.contains("Wollen Sie Ihre durchgeführten Eingaben SPEICHERN?")) << boxes.texts().join("|").toStdString();
        EXPECT_FALSE(f.isVisible());
        const db::Row nachher = *conn().first("SELECT * FROM VAKO041 WHERE LfdNr=?", {7});
        // Only the fact of a change is checked, since date and time columns hold another form than
        // the typed text; "0145", for instance, is not stored as it was typed.
        EXPECT_NE(nachher.str(fall.spalte), vorher.str(fall.spalte));
        f.close();
    }
}

// The cost page before "Neu" takes no input; after it the "..." beside "Kreditor" fills the creditor, not
// the completion's "ausgeführt von".
TEST_F(ErledigungFenster, TheCreditorPickedForACostGoesIntoTheCostEntry) {
    // Stands in for the customer selection and returns the same creditor whenever it is asked, so
    // the button can be clicked without a dialog waiting for input.
    core::WindowRegistry::add(core::kKundIdentWindow, [](QWidget*, core::TDataModule01&, const QVariantList&) {
        core::KundIdentErg k;
        k.Erg_LfdNr = 77;
        k.Erg_Name1 = "Meier-Bau";
        return core::WindowResult{core::WindowResult::Accepted, core::kundIdentFields(k)};
    });
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    kind<QPlainTextEdit>(f, "MemoBemerkung")->setPlainText("Kette getauscht");
    kind<QAbstractButton>(f, "RGKlasse_1")->click();
    // Stored first with Huber as executor, so that the last check can see whether picking a
    // creditor altered the completion's row too.
    kind<QPushButton>(f, "wwDBNav1Post")->click();
    ASSERT_EQ(f.modus(), 'B') << boxes.texts().join("|").toStdString();
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(3);
    for (const char* w : {"EdBetrag", "EdKreditor", "BtnKreditor", "BtnKSpeichern"})
        EXPECT_FALSE(kind<QWidget>(f, w)->isEnabled()) << w << " before \"Neu\"";
    kind<QPushButton>(f, "BtnKNeu")->click();
    kind<QPushButton>(f, "BtnKreditor")->click();
    core::WindowRegistry::remove(core::kKundIdentWindow);
    EXPECT_EQ(kind<QLineEdit>(f, "EdKreditor")->text(), "Meier-Bau");
    // Both fields take a name from the same kind of selection, so the executor is checked to be
    // untouched.
    EXPECT_EQ(kind<QLineEdit>(f, "EdErlName")->text(), "Huber");
    kind<QComboBox>(f, "CBKostenArt_E")->setCurrentText("Reparatur");
    testsupport::bearbeite(kind<QLineEdit>(f, "EdBetrag"), "80,00");
    kind<QPushButton>(f, "BtnKSpeichern")->click();
    EXPECT_EQ(conn().scalar("SELECT DebKredName FROM VAKO015").toString(), "Meier-Bau");
    EXPECT_EQ(conn().scalar("SELECT Erl_Name FROM VAKO041").toString(), "Huber");
}

// A cost kind typed longer than its column is stored as the field shows it; a cost entry that cannot be
// written says so and stays on its panel, typed, to be saved again.
TEST_F(ErledigungFenster, ACostEntryIsStoredAsTypedOrStaysAfterAFailure) {
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    kind<QPlainTextEdit>(f, "MemoBemerkung")->setPlainText("Kette getauscht");
    kind<QAbstractButton>(f, "RGKlasse_1")->click();
    kind<QPushButton>(f, "wwDBNav1Post")->click();
    ASSERT_EQ(f.modus(), 'B') << boxes.texts().join("|").toStdString();
    kind<QTabWidget>(f, "PageControl1")->setCurrentIndex(3);
    auto* panel = kind<QWidget>(f, "PKosten");
    auto* kostenArt = kind<QComboBox>(f, "CBKostenArt_E");
    auto* betrag = kind<QLineEdit>(f, "EdBetrag");

    // Makes inserting a cost row for object 11 fail, so the first click on save runs into a
    // database error with valid input.
    testsupport::einfuegenScheitert(conn(), "VAKO015", "LfdNr_VAKO010", 11);
    kind<QPushButton>(f, "BtnKNeu")->click();
    testsupport::tippe(kostenArt->lineEdit(), "Reparatur der Kette durch Fachfirma");
    testsupport::bearbeite(betrag, "80,00");
    boxes.clear();
    kind<QPushButton>(f, "BtnKSpeichern")->click();
    EXPECT_FALSE(boxes.shown().empty());
    EXPECT_TRUE(panel->isVisible()) << "the entry stays on its panel";
    EXPECT_EQ(betrag->text(), "80,00");
    EXPECT_TRUE(kind<QPushButton>(f, "BtnKSpeichern")->isEnabled());
    // Counted while the insert is still blocked: the message alone would not prove that nothing
    // was written.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO015").toInt(), 0);

    testsupport::schreibenGelingt(conn(), "INSERT", "VAKO015");
    boxes.clear();
    // Nothing is typed again, so this succeeds only if the panel really kept the complete entry
    // after the failure.
    kind<QPushButton>(f, "BtnKSpeichern")->click();
    EXPECT_TRUE(boxes.contains("Der Kostensatz wurde wunschgemäß gespeichert!")) << boxes.texts().join("|").toStdString();
    // Compared with what the field shows and not with the typed text. If the field cuts the kind
    // to the column's length, the stored value must be cut in the same place.
    EXPECT_EQ(conn().scalar("SELECT KostenArt FROM VAKO015").toString(), kostenArt->currentText().trimmed());
    EXPECT_DOUBLE_EQ(conn().scalar("SELECT Betrag FROM VAKO015").toDouble(), 80.0);
}

// Opened for one finding, the completion of another finding's task is picked from the object's tasks and
// changed: it stays the completion of its own finding and task, and the finding the window was opened for
// keeps its class.
TEST_F(ErledigungFenster, AnotherFindingsCompletionChangedHereStaysItsOwn) {
    // Finding 102 is already completed with class 1, while finding 101, for which the window
    // opens, stands at 4. A mix-up of the two would therefore show in the class.
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 102}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"Fehlerklasse", 3},
                                           {"Letzt_FK", 1}, {"Kurztext", "Sitz gerissen"}});
    testsupport::mitGenannten(conn(), "VAKO040", {{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 102},
                                           {"Kurztext", "Sitz tauschen"}, {"LfdNr_VAKO041", 7}, {"Ergebnis", 1},
                                           {"Erledigt", QDate::currentDate()}});
    testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 102},
                                           {"LfdNr_VAKO040", 2}, {"Meld_Dat", QDate::currentDate()}, {"Erl_Dat", QDate::currentDate()},
                                           {"ErstDat", QDateTime::currentDateTime()}, {"Fehlerklasse", 1}, {"Bemerkung", "Sitz neu"},
                                           {"Meld_Name", "Huber"}, {"Erl_Name", "Huber"}});
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    // Leaves the empty new completion, so the window is in 'B' and its lists can be used. Nothing
    // has been typed, so no answer is queued.
    kind<QPushButton>(f, "wwDBNav1Cancel")->click();
    ASSERT_EQ(f.modus(), 'B');
    auto* seiten = kind<QTabWidget>(f, "PageControl2");
    seiten->setCurrentIndex(1);
    emit seiten->tabBarClicked(1);
    kind<QAbstractButton>(f, "RBObjekt")->click();
    auto* aufgaben = kind<QTableView>(f, "wwDBGrid040");
    ASSERT_EQ(aufgaben->model()->rowCount(), 1);
    testsupport::klickeZeile(aufgaben, 0);
    auto* bemerkung = kind<QPlainTextEdit>(f, "MemoBemerkung");
    ASSERT_EQ(bemerkung->toPlainText(), "Sitz neu");
    boxes.clear();
    kind<QPushButton>(f, "wwDBNav1Edit")->click();
    // The row checks below hold whether or not the window allows this completion to be changed
    // here; only an allowed change is typed and saved.
    if (f.modus() == 'E') {
        testsupport::tippe(bemerkung, "Neuer ");
        kind<QPushButton>(f, "wwDBNav1Post")->click();
        EXPECT_EQ(f.modus(), 'B') << boxes.texts().join("|").toStdString();
    }
    const db::Row e = *conn().first("SELECT * FROM VAKO041 WHERE LfdNr=?", {7});
    // Finding and task must still be 102 and 2. Taking them from the window's own context would
    // have written finding 101 here.
    EXPECT_EQ(e.toInt("LfdNr_VAKO020"), 102);
    EXPECT_EQ(e.toInt("LfdNr_VAKO040"), 2);
    EXPECT_EQ(conn().scalar("SELECT Letzt_FK FROM VAKO020 WHERE LfdNr=?", {101}).toInt(), 4);
    // The column was never set for finding 101, and a null value reads as 0, so 0 means that no
    // completion has been attached to it.
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO041 FROM VAKO020 WHERE LfdNr=?", {101}).toInt(), 0);
}

// A change of a stored completion given up by "Abbruch": the fields show the stored completion again, so
// a following "Ändern" starts from what is stored.
TEST_F(ErledigungFenster, AbbruchShowsTheStoredCompletionAgain) {
    // A completion of finding 101 itself, so the window opens in 'B' with it and not in 'N'.
    testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 101},
                                           {"Meld_Dat", QDate::currentDate()}, {"Erl_Dat", QDate::currentDate()},
                                           {"ErstDat", QDateTime::currentDateTime()}, {"Fehlerklasse", 1}, {"Bemerkung", "Kette neu"},
                                           {"Meld_Name", "Huber"}, {"Erl_Name", "Huber"}});
    findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
    f.show();
    ASSERT_EQ(f.modus(), 'B');
    auto* bemerkung = kind<QPlainTextEdit>(f, "MemoBemerkung");
    kind<QPushButton>(f, "wwDBNav1Edit")->click();
    ASSERT_EQ(f.modus(), 'E');
    testsupport::tippe(bemerkung, "Doch nicht: ");
    boxes.answerNext(platform::MsgAnswer::Yes);   // discard
    kind<QPushButton>(f, "wwDBNav1Cancel")->click();
    EXPECT_EQ(f.modus(), 'B');
    // The mode alone is not enough: typed text left in the memo would be taken for the stored
    // remark by the next change and could be saved with it.
    EXPECT_EQ(bemerkung->toPlainText(), "Kette neu");
    EXPECT_EQ(kind<QLineEdit>(f, "EdErlName")->text(), "Huber");
    EXPECT_TRUE(kind<QAbstractButton>(f, "RGKlasse_1")->isChecked());
}

// A stored completion changed in its executor's name only: its remark goes back byte for byte, whatever the
// memo made of its line ends and blanks, and the task keeps its result text; a remark typed is stored and
// copied into the task.
TEST_F(ErledigungFenster, ARemarkLeftAloneStaysAsStoredAndATypedOneGoesIntoTheTask) {
    // QPlainTextEdit does not hand back every text as it was set: line ends come back as a line
    // feed and a no-break space as a blank. Comparing the memo with the stored remark would then
    // report a change nobody made. The first four cases each hold one such character, the last one
    // is really typed.
    const struct Fall {
        const char* name;
        QString gespeichert;
        std::optional<QString> getippt;   // nothing: left alone
        QString danach, aufgabe;          // the remark afterwards, the task's result text afterwards
    } faelle[] = {
        {"CRLF", "Kette\r\ngetauscht", std::nullopt, "Kette\r\ngetauscht", "alt"},
        {"lone CR", "Kette\rgetauscht", std::nullopt, "Kette\rgetauscht", "alt"},
        {"no-break space", QString::fromUtf8("Kette\xC2\xA0getauscht"), std::nullopt, QString::fromUtf8("Kette\xC2\xA0getauscht"), "alt"},
        {"line separator", QString::fromUtf8("Kette\xE2\x80\xA8getauscht"), std::nullopt, QString::fromUtf8("Kette\xE2\x80\xA8getauscht"), "alt"},
        {"control: typed", "Kette\r\ngetauscht", QString("Kette neu"), "Kette neu", "Kette neu"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // the last round's task and completion name each other, and the finding names the completion
        conn().execute("UPDATE VAKO020 SET LfdNr_VAKO041=NULL");
        // The references are cleared on both sides before the rows are deleted, so at no point
        // does a row name one that is already gone.
        conn().execute("UPDATE VAKO040 SET LfdNr_VAKO041=NULL");
        conn().execute("DELETE FROM VAKO041");
        conn().execute("DELETE FROM VAKO040");
        // The result text "alt" deliberately differs from the remark, so copying the remark into
        // the task would be noticed even when it was not changed.
        testsupport::mitGenannten(conn(), "VAKO040", {{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 101},
                                               {"Kurztext", "Kette tauschen"}, {"LfdNr_VAKO041", 7}, {"Ergebnis", 1}, {"ErgOrdNr", 1},
                                               {"ErgBemerkung2", "alt"}, {"Erledigt", QDate::currentDate()}});
        testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 101},
                                               {"LfdNr_VAKO040", 2}, {"Meld_Dat", QDate::currentDate()}, {"Erl_Dat", QDate::currentDate()},
                                               {"ErstDat", QDateTime::currentDateTime()}, {"Fehlerklasse", 1}, {"Bemerkung", fall.gespeichert},
                                               {"Meld_Name", "Huber"}, {"Erl_Name", "Huber"}});
        findings::TFrm_SPP_Befund_Erl f(dm(), kontext());
        f.show();
        ASSERT_EQ(f.modus(), 'B');
        boxes.clear();
        kind<QPushButton>(f, "wwDBNav1Edit")->click();
        ASSERT_EQ(f.modus(), 'E');
        // Gives every round a real change to save; otherwise an untouched remark would prove
        // nothing about what the save writes.
        testsupport::bearbeite(kind<QLineEdit>(f, "EdErlName"), "Schulz");
        if (fall.getippt) kind<QPlainTextEdit>(f, "MemoBemerkung")->setPlainText(*fall.getippt);
        kind<QPushButton>(f, "wwDBNav1Post")->click();
        EXPECT_EQ(f.modus(), 'B') << boxes.texts().join("|").toStdString();
        const db::Row e = *conn().first("SELECT * FROM VAKO041 WHERE LfdNr=?", {7});
        EXPECT_EQ(e.str("Erl_Name"), "Schulz");
        // Compared as hex of the UTF-8 bytes, because a carriage return or a no-break space looks
        // like nothing or like a blank in a failure message: "0d0a" against "0a" can be read.
        EXPECT_EQ(e.str("Bemerkung").toUtf8().toHex().toStdString(), fall.danach.toUtf8().toHex().toStdString());
        EXPECT_EQ(conn().scalar("SELECT ErgBemerkung2 FROM VAKO040 WHERE LfdNr=?", {2}).toString().toStdString(), fall.aufgabe.toStdString());
    }
}

} // namespace
