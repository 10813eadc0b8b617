/*
 * Drives the note editor and the remark editor against RTF files in a temporary folder, and checks
 * both what the windows show and what is left on disk. A test reaches a window in one of two ways.
 * Through the window registry, a handler given to wennModal beforehand acts on the modal window
 * and the call returns its result code; otherwise the test builds the form itself and calls show
 * and close. Answers to questions have to be queued in msgs_ before the action that asks them. The
 * data module passes file paths between opener and form, so both sides share the fixture's dm_.
 */
#include "contacts/Rich_form.h"

#include "contacts/Rich.h"
#include "core/AnzeigeText.h"

#include "core/DataModule.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "platform/TextCodec.h"
#include "report/Rtf.h"
#include "support/FormDriver.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDropEvent>
#include <QMimeData>
#include <QStringEncoder>
#include <QUrl>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

using platform::MsgAnswer;
using testsupport::kind;
using testsupport::tippe;
using testsupport::wennModal;

namespace {

// GoogleTest builds a new fixture object for each test, so folder, data module and queued answers
// never carry over from one test to the next.
class NotizEditor : public ::testing::Test {
protected:
    // Only the path is formed here; the file does not exist until a test writes it, which the
    // first test relies on to start with a new note. Both windows are registered because the tests
    // open them through the registry by name.
    void SetUp() override {
        datei_ = dir_.filePath(QStringLiteral("BES000007.rtf"));
        contacts::TFrmRich::registerWindow();
        contacts::TFrm_a_RichNotiz::registerWindow();
    }
    // Both windows name their text field RichEdit1, so one helper serves either of them.
    static QTextEdit* edit(QWidget& w) { return kind<QTextEdit>(w, "RichEdit1"); }
    // Stores the text as RTF through the program's own writer. The ASSERT inside leaves only this
    // helper when saving fails; the calling test runs on with the failure recorded.
    void schreibe(const QString& datei, const QString& text) {
        QTextDocument doc;
        doc.setPlainText(text);
        ASSERT_TRUE(report::saveRtfFile(doc, datei));
    }
    // A file that cannot be opened gives "<fehlt>", so a comparison tells a missing file from one
    // that holds an empty text.
    QString lies(const QString& datei) {
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? report::rtfToPlainText(f.readAll()) : QStringLiteral("<fehlt>");
    }
    // Parameter names and values are two parallel lists: u_dokname receives datei_, text1 "Kunde"
    // and text2 "Platz". The result code arrives once the window has closed, so the handler that
    // operates the window must be set up before this call.
    int oeffneNotiz() {
        return core::WindowRegistry::open(nullptr, dm_, core::WindowCall{QStringLiteral("TFrm_a_RichNotiz"), QStringLiteral("Karteikarte"),
                                                                          {"u_dokname", "text1", "text2"}, {datei_, "Kunde", "Platz"}}).code;
    }
    // Both file parameters get the same path, so the editor reads from and saves to one file.
    int oeffneBemerkung() {
        return core::WindowRegistry::open(nullptr, dm_, core::WindowCall{QStringLiteral("TFrmRich"), QStringLiteral("Kunden"),
                                                                          {"AFileName", "FFileName"}, {datei_, datei_}}).code;
    }

    // Deletes the folder with all files when the fixture goes, so datei_ must not be used beyond a
    // test.
    QTemporaryDir dir_;
    QString datei_;
    core::TDataModule01 dm_;
    platform::ScriptedMessages msgs_;
};

// The handler never closes the window itself: the call returns Accepted because a successful save
// ends the dialog.
TEST_F(NotizEditor, NoteSavedInBoldAndLoadedAgain) {
    wennModal("TFrm_a_RichNotiz", [](QWidget& w) {
        // Bold is switched on while nothing is selected, so it has to apply to the text typed
        // next.
        kind<QAction>(w, "ActFett")->trigger();
        tippe(edit(w), QStringLiteral("Prüfung"));
        kind<QAction>(w, "ActSpeichern")->trigger();
    });
    EXPECT_EQ(oeffneNotiz(), QDialog::Accepted);
    EXPECT_TRUE(msgs_.shown().empty());

    // A second form reads the note from disk, so the checks below concern the stored file and not
    // the first editor's memory.
    contacts::TFrm_a_RichNotiz wieder(dm_, datei_, {}, {});
    EXPECT_EQ(wieder.RichEdit1->toPlainText(), QStringLiteral("Prüfung"));
    QTextCursor c(wieder.RichEdit1->document());
    // charFormat() reports the character before the cursor; one step to the right makes that the
    // "P" of the typed word.
    c.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(c.charFormat().font().bold());
    // Filling the editor from the file must not count as a change, or closing an untouched note
    // would ask a question.
    EXPECT_FALSE(wieder.modified());
    EXPECT_EQ(wieder.windowTitle(), QStringLiteral("BES000007.rtf - ") + QApplication::applicationDisplayName());
    EXPECT_EQ(dm_.paths.FFileName, datei_);
}

// Each answer in a case stands for one attempt to close. With Cancel then No the first attempt
// leaves the window open and the second closes it without saving, so the file still reads "alt";
// with Yes one attempt is enough and the file reads "neu alt".
TEST_F(NotizEditor, ClosingAChangedNoteAsksAndCancelKeepsItOpen) {
    schreibe(datei_, QStringLiteral("alt"));
    const QString frage = QStringLiteral("Änderungen speichern ") + datei_ + QStringLiteral("?");
    struct Case { std::vector<MsgAnswer> antworten; QString danach; };
    const Case cases[] = {
        {{MsgAnswer::Cancel, MsgAnswer::No}, QStringLiteral("alt")},
        {{MsgAnswer::Yes}, QStringLiteral("neu alt")},
    };
    for (const Case& c : cases) {
        // Restores the file for every case, so that no case depends on what the one before it
        // saved.
        schreibe(datei_, QStringLiteral("alt"));
        msgs_.clear();
        for (MsgAnswer a : c.antworten) msgs_.answerNext(a);
        contacts::TFrm_a_RichNotiz w(dm_, datei_, {}, {});
        w.show();
        // After loading, the cursor stands at the start, so typing "neu " in front of "alt" gives
        // "neu alt".
        tippe(edit(w), QStringLiteral("neu "));
        for (size_t i = 0; i < c.antworten.size(); ++i) {
            w.close();
            // Cancel is the one answer here that may leave the window visible.
            EXPECT_EQ(w.isVisible(), c.antworten[i] == MsgAnswer::Cancel);
        }
        // The list constructor repeats the question once per answer: twice for Cancel and No, once
        // for Yes.
        EXPECT_EQ(msgs_.texts(), QStringList(c.antworten.size(), frage));
        EXPECT_EQ(lies(datei_), c.danach);
    }
}

TEST_F(NotizEditor, OpeningAndClosingWithoutChangeAsksNothing) {
    schreibe(datei_, QStringLiteral("alt"));
    contacts::TFrm_a_RichNotiz w(dm_, datei_, {}, {});
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(msgs_.shown().empty());

    // Nothing was ever written under this name. The form opens empty without a message and shows
    // its general title instead of a file name.
    contacts::TFrm_a_RichNotiz leer(dm_, dir_.filePath(QStringLiteral("fehlt.rtf")), {}, {});
    EXPECT_TRUE(leer.RichEdit1->toPlainText().isEmpty());
    EXPECT_EQ(leer.windowTitle(), QStringLiteral("Notiz Erstellen/Ändern"));
}

// Unlike the note editor, this window drops typed text on closing without asking. The second half
// also proves that the discarded text is gone: the result is "neu Bemerkung", with no trace of
// "verworfen".
TEST_F(NotizEditor, RemarkEditorWritesOnlyOnSave) {
    schreibe(datei_, QStringLiteral("Bemerkung"));
    wennModal("TFrmRich", [](QWidget& w) {
        tippe(edit(w), QStringLiteral("verworfen "));
        w.close();
    });
    EXPECT_EQ(oeffneBemerkung(), QDialog::Rejected);
    EXPECT_EQ(lies(datei_), QStringLiteral("Bemerkung"));
    EXPECT_TRUE(msgs_.shown().empty()) << "closing the remark editor asks nothing";

    wennModal("TFrmRich", [](QWidget& w) {
        tippe(edit(w), QStringLiteral("neu "));
        kind<QAction>(w, "ActSpeichern")->trigger();
    });
    EXPECT_EQ(oeffneBemerkung(), QDialog::Accepted);
    EXPECT_EQ(lies(datei_), QStringLiteral("neu Bemerkung"));
    EXPECT_EQ(dm_.paths.FFileName, datei_);
}

// A stored note the editor cannot read opens empty with the reason; saving then never replaces it.
TEST_F(NotizEditor, ANoteThatCannotBeReadIsNeverOverwritten) {
    // The length is given because the bytes contain a NUL, at which a scan for the end would stop
    // after "Kette". It covers 16 written characters and the literal's closing NUL, 17 in all.
    const QByteArray unlesbar("Kette\0gerissen\r\n", 17);
    // Writes the raw bytes directly; schreibe would turn them into valid RTF that the editor can
    // read.
    auto ablegen = [&] {
        QFile f(datei_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(unlesbar);
    };
    // Compares bytes instead of using lies, whose decoding could hide a difference.
    auto inhalt = [&] {
        QFile f(datei_);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    };
    for (const char* fenster : {"TFrmRich", "TFrm_a_RichNotiz"}) {
        SCOPED_TRACE(fenster);
        ablegen();
        msgs_.clear();
        // The save is refused and leaves the window open, so the handler has to close it or the
        // modal call would not return.
        wennModal(fenster, [](QWidget& w) {
            tippe(edit(w), QStringLiteral("neu"));
            kind<QAction>(w, "ActSpeichern")->trigger();
            w.close();
        });
        // closing the card's note editor asks whether to save the typed text
        if (QByteArray(fenster) == "TFrmRich") oeffneBemerkung(); else { msgs_.answerNext(MsgAnswer::No); oeffneNotiz(); }
        EXPECT_EQ(inhalt(), unlesbar);
        // The texts are joined because the note editor also shows its closing question, and the
        // refusal may stand at any place in the list.
        EXPECT_TRUE(msgs_.texts().join('|').contains(QStringLiteral("nicht überschrieben"))) << msgs_.texts().join('|').toStdString();
    }
}

// A note of the data folder: its "notizen" folder swapped for a link out of the data folder while the
// editor is open is refused on saving, in either editor; nothing outside is written and the editor stays.
TEST_F(NotizEditor, ANotesFolderSwappedForALinkWhileEditingIsNotWrittenThrough) {
    const QDir d(dir_.path());
    d.mkpath("Daten/notizen");
    d.mkpath("aussen");
    // Makes "Daten" the data folder, which turns the note below it into a note of that folder.
    dm_.paths.sTableDir = d.filePath("Daten");
    // The canonical path has links in the temporary folder's own path resolved already, so the
    // swap below is what brings a link into it. The folder has to exist by now, since
    // canonicalFilePath() is empty for a missing one.
    const QString notiz = QFileInfo(d.filePath("Daten")).canonicalFilePath() + "/notizen/BES000007.rtf";
    const QString draussen = d.filePath("aussen/BES000007.rtf");
    for (const char* fenster : {"TFrm_a_RichNotiz", "TFrmRich"}) {
        SCOPED_TRACE(fenster);
        schreibe(notiz, QStringLiteral("Notiz"));
        schreibe(draussen, QStringLiteral("fremd"));
        msgs_.clear();
        // Starts as false, so a handler that stops at one of its ASSERTs fails the later check
        // too.
        bool offen = false;
        wennModal(fenster, [&](QWidget& w) {
            tippe(edit(w), QStringLiteral("neu "));
            // Renaming frees the name "notizen" for the link. From then on the unchanged note path
            // leads to aussen/BES000007.rtf, while the real note waits in notizen.weg.
            ASSERT_TRUE(QDir(d.filePath("Daten")).rename("notizen", "notizen.weg"));
            ASSERT_TRUE(QFile::link(d.filePath("aussen"), d.filePath("Daten/notizen")));
            kind<QAction>(w, "ActSpeichern")->trigger();
            // Recorded here because the window no longer exists once the modal call has returned.
            offen = w.isVisible();
            // Removes the link itself and not the folder it points to. It must go before the
            // rename back, which needs the free name; the checks after the window and the next
            // round both expect the real folder in place.
            QFile::remove(d.filePath("Daten/notizen"));
            QDir(d.filePath("Daten")).rename("notizen.weg", "notizen");
            if (QString(fenster) == "TFrm_a_RichNotiz") msgs_.answerNext(MsgAnswer::No);   // "Änderungen speichern ...?"
            w.close();
        });
        const QString f = fenster;
        core::WindowRegistry::open(nullptr, dm_,
                                   f == "TFrmRich" ? core::WindowCall{f, "Kunden", {"AFileName", "FFileName"}, {notiz, notiz}}
                                                   : core::WindowCall{f, "Karteikarte", {"u_dokname", "text1", "text2"}, {notiz, "Kunde", "Platz"}});
        EXPECT_TRUE(offen) << "the editor stays open";
        EXPECT_EQ(lies(draussen), QStringLiteral("fremd"));
        EXPECT_EQ(lies(notiz), QStringLiteral("Notiz"));
        // Stops the test before front() is called on an empty list.
        ASSERT_FALSE(msgs_.shown().empty());
        // The save comes before the closing question, so the first message is the refusal, and it
        // has to name the data folder.
        EXPECT_TRUE(msgs_.shown().front().text.contains("Daten")) << msgs_.texts().join("|").toStdString();
    }
}

TEST_F(NotizEditor, FileDroppedOnTheRemarkEditor) {
    schreibe(datei_, QStringLiteral("Bemerkung"));
    const QString abgelegt = dir_.filePath(QStringLiteral("andere.rtf"));
    schreibe(abgelegt, QStringLiteral("Andere Datei"));
    // The form built directly takes its file from the data module, so the path must be set before
    // the constructor runs.
    dm_.paths.AFileName = datei_;
    contacts::TFrmRich w(dm_);
    w.show();
    // One typed character makes the text changed, which is what causes the drop to ask before
    // replacing it.
    tippe(edit(w), QStringLiteral("x"));

    msgs_.answerNext(MsgAnswer::Cancel);
    w.dateiAbgelegt(abgelegt);
    EXPECT_EQ(w.RichEdit1->toPlainText(), QStringLiteral("xBemerkung")) << "Cancel ends the drop";
    EXPECT_EQ(msgs_.texts(), QStringList{QStringLiteral("Änderungen speichern ") + datei_ + QStringLiteral("?")});

    // No gives up the typed "x" and loads the dropped file into the editor only; the stored remark
    // stays as it was until someone saves.
    msgs_.answerNext(MsgAnswer::No);
    w.dateiAbgelegt(abgelegt);
    EXPECT_EQ(w.RichEdit1->toPlainText(), QStringLiteral("Andere Datei"));
    EXPECT_EQ(lies(datei_), QStringLiteral("Bemerkung"));
}

// A text file dropped on the remark editor and saved: read by the import's rule, each encoding as it is,
// or refused naming the encoding or the line, the editor's text and the stored file as they were.
TEST_F(NotizEditor, DroppedTextFileIsReadInItsEncodingOrRefused) {
    // The quotes, the dash and the euro sign lie between 0x80 and 0x9F in Windows-1252, where
    // Latin-1 has control characters. Reading the bytes as Latin-1 would therefore show up as a
    // difference.
    const QString text = QStringLiteral("Müller „Maß“ – 5 €\nStraße");
    // The encoder writes no byte-order mark by itself, so the mark is passed in and the same
    // helper builds the cases with and without one.
    const auto in = [&](QStringConverter::Encoding e, const QByteArray& marke) {
        QStringEncoder enc(e);
        return marke + QByteArray(enc(text));
    };
    const QByteArray utf8 = text.toUtf8();
    const QByteArray cp = platform::toCp1252(text);
    const QString nbsp = QString(QChar::Nbsp);
    const struct {
        const char* was;
        QByteArray bytes;
        QString gelesen;   // empty: refused
        // The beginning of the expected reason is enough, since it is matched with startsWith.
        const char* grund;
    } faelle[] = {
        {"UTF-8", utf8, text, ""},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + utf8, text, ""},
        {"Windows-1252", cp, text, ""},
        {"Windows-1252, ß and a no-break space", "Gro\xDF\xA0Gerau", "Groß" + nbsp + "Gerau", ""},
        {"the same with an ä", "Gro\xDF\xA0Gerau\r\nH\xE4ndler", "Groß" + nbsp + "Gerau\nHändler", ""},
        {"UTF-8 with an emoji alone", QString::fromUtf8("Rutsche 😀").toUtf8(), QString::fromUtf8("Rutsche 😀"), ""},
        {"UTF-16 LE with a mark", in(QStringConverter::Utf16LE, "\xFF\xFE"), text, ""},
        {"UTF-16 BE with a mark", in(QStringConverter::Utf16BE, "\xFE\xFF"), text, ""},
        {"UTF-32 LE with a mark", in(QStringConverter::Utf32LE, QByteArray("\xFF\xFE\0\0", 4)), text, ""},
        {"UTF-32 BE with a mark", in(QStringConverter::Utf32BE, QByteArray("\0\0\xFE\xFF", 4)), text, ""},
        {"mixed, mostly UTF-8", "Müller\n" + platform::toCp1252("Straße\n") + "Köln", {},
         "Die Datei ist in UTF-8 gespeichert, Zeile 2 aber nicht: sie ist in Windows-1252 (ANSI) geschrieben."},
        {"mixed, Windows-1252 first", platform::toCp1252("Müller\r\nStraße\r\n") + "Köln", {},
         "Die Datei ist in UTF-8 gespeichert, Zeile 1 aber nicht: sie ist in Windows-1252 (ANSI) geschrieben."},
        {"a UTF-8 mark and a line in Windows-1252", "\xEF\xBB\xBFK\xC3\xB6ln\nM\xFCller", {},
         "Die Datei ist in UTF-8 gespeichert, Zeile 2 aber nicht"},
        {"UTF-16 LE without a mark", in(QStringConverter::Utf16LE, {}), {},
         "Die Datei ist in der Kodierung UTF-16 LE ohne Byte-Order-Mark (BOM) gespeichert."},
        {"UTF-16 LE with a mark, a byte short", in(QStringConverter::Utf16LE, "\xFF\xFE").chopped(1), {},
         "Die Datei ist als UTF-16 LE gekennzeichnet (BOM), enthält aber Bytes, die in UTF-16 LE kein Zeichen sind."},
        {"a NUL", QByteArray("Maß\nx\0y", 8), {}, "Zeile 2 der Datei enthält ein NUL-Zeichen: die Datei ist keine Textdatei."},
    };
    const QString abgelegt = dir_.filePath(QStringLiteral("abgelegt.txt"));
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        schreibe(datei_, QStringLiteral("Bemerkung"));
        {
            // The inner block closes the file, so all bytes are on disk before the drop reads it.
            QFile out(abgelegt);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(f.bytes);
        }
        msgs_.clear();
        dm_.paths.AFileName = datei_;
        contacts::TFrmRich w(dm_);
        w.show();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(abgelegt)});
        // A text edit receives drag and drop at its viewport, and a drop follows only an accepted
        // enter event, so both are sent there in that order.
        QDragEnterEvent ueber(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.RichEdit1->viewport(), &ueber);
        ASSERT_TRUE(ueber.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(w.RichEdit1->viewport(), &drop);
        // Saves after a refusal as well: the editor still holds the old remark then, and the
        // stored file must come out the same.
        kind<QAction>(w, "ActSpeichern")->trigger();

        // as written, no-break spaces too (the plain text shows them as spaces)
        const auto roh = [](const QTextDocument& d) { return d.toRawText().replace(QChar::ParagraphSeparator, u'\n'); };
        const QString erwartet = f.gelesen.isEmpty() ? QStringLiteral("Bemerkung") : f.gelesen;
        EXPECT_EQ(roh(*w.RichEdit1->document()), erwartet);
        QFile gespeichert(datei_);
        ASSERT_TRUE(gespeichert.open(QIODevice::ReadOnly));
        QTextDocument doc;
        ASSERT_TRUE(report::readRtf(doc, gespeichert.readAll()));
        EXPECT_EQ(roh(doc), erwartet);
        // A refusal gives exactly one message, from the drop; the save that follows adds none.
        if (f.gelesen.isEmpty()) {
            EXPECT_EQ(msgs_.texts().size(), 1);
            EXPECT_TRUE(msgs_.texts().value(0).startsWith(core::anzeigePfad(abgelegt) + "\r\n" + QString::fromUtf8(f.grund)))
                << msgs_.texts().value(0).toStdString();
        } else {
            EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
        }
    }
}

// A remark goes to the editor as a file and comes back: whatever its characters, it is read as written.
TEST_F(NotizEditor, RemarkOfAnyScriptComesBackFromTheEditorUnchanged) {
    dm_.paths.sTableDirLoc = dir_.path();
    // Each of the two letters takes two bytes in UTF-8. Bytes like these are also valid
    // Windows-1252, where the first letter would read as "×©", so a wrong guess at the encoding
    // changes the remark.
    const QString bemerkung = QString::fromUtf8("ש ߠ");
    wennModal("TFrmRich", [](QWidget& w) { kind<QAction>(w, "ActSpeichern")->trigger(); });
    EXPECT_EQ(contacts::bemerkungImEditor(nullptr, dm_, bemerkung, 100), bemerkung);
    EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
}

TEST_F(NotizEditor, FormatOnlyChangeCountsAndTheToolBarFollowsTheSelection) {
    schreibe(datei_, QStringLiteral("alt"));
    contacts::TFrm_a_RichNotiz w(dm_, datei_, {}, {});
    w.show();
    // Bold is applied to the selection without typing, so the wording stays "alt" and only the
    // format differs.
    w.RichEdit1->selectAll();
    kind<QAction>(w, "ActFett")->trigger();
    // Moving the cursor drops the selection and leaves it behind the bold "a". The button must now
    // follow the text at the cursor, and copying has nothing to work on.
    w.RichEdit1->moveCursor(QTextCursor::Start);
    w.RichEdit1->moveCursor(QTextCursor::Right);
    EXPECT_TRUE(kind<QAction>(w, "ActFett")->isChecked());
    EXPECT_FALSE(kind<QAction>(w, "ActKopieren")->isEnabled()) << "nothing selected";

    msgs_.answerNext(MsgAnswer::Yes);
    w.close();
    EXPECT_EQ(msgs_.texts().size(), 1) << "a format change is a change";
    // Reads the RTF into a document, because the plain text from lies would lose the bold being
    // checked.
    QFile f(datei_);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QTextDocument doc;
    report::readRtf(doc, f.readAll());
    QTextCursor c(&doc);
    c.movePosition(QTextCursor::NextCharacter);
    EXPECT_TRUE(c.charFormat().font().bold());
}

} // namespace
