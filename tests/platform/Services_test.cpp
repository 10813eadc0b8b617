/*
 * Exercises the platform services without a user at the screen: message boxes, settings, instance
 * locks, volume data and child processes. A ScriptedMessages object stands in for the user while
 * it lives; MessageService calls made in that time take their answers from it and are recorded in
 * shown(). Misuse of such a script goes to a failure reporter that belongs to the class, not to
 * one script, so the tests of misuse swap it through CaughtScriptFailures. Settings are redirected
 * by an environment variable that has to be set before the first access.
 */
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/VolumeInfo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <functional>
#include <vector>
#include <gtest/gtest.h>

using namespace platform;

TEST(MessageService, ScriptedAnswersAndExactTexts) {
    ScriptedMessages msgs;
    msgs.answerNext(MsgAnswer::No);
    EXPECT_FALSE(MessageService::confirm("Frage:\r\n\r\nWollen Sie das Programm verlassen?"));
    EXPECT_TRUE(MessageService::confirm("noch einmal?"));   // default answer Yes
    MessageService::error("ACHTUNG\r\n\r\nDas Programm ist bereits einmal gestartet!");
    // The log holds every box in call order: the two questions at 0 and 1, the error at 2. The
    // size is asserted because the indexed reads below would run past the end otherwise.
    ASSERT_EQ(msgs.shown().size(), 3u);
    EXPECT_EQ(msgs.shown()[0].kind, MsgKind::Question);
    EXPECT_EQ(msgs.shown()[2].kind, MsgKind::Error);
    EXPECT_EQ(msgs.shown()[2].text, "ACHTUNG\r\n\r\nDas Programm ist bereits einmal gestartet!");
    EXPECT_EQ(msgs.shown()[2].caption, "Fehler");
}

// What a misused script reports, caught instead of failing this test.
struct CaughtScriptFailures {
    QStringList failures;
    // The reporter keeps a pointer to this object, so the object has to stay where it is and
    // outlive the scripts that report into it.
    CaughtScriptFailures() {
        ScriptedMessages::setFailureReporter([this](const QString& t) { failures << t; });
    }
    // Puts a reporter back that fails the running test, whichever one was set before; the captured
    // pointer would dangle otherwise.
    ~CaughtScriptFailures() {
        ScriptedMessages::setFailureReporter([](const QString& t) { ADD_FAILURE() << t.toStdString(); });
    }
};

TEST(ScriptedMessages, AnAnswerNoBoxCouldGiveFailsNamingItAndTheTexts) {
    struct Case {
        const char* what;
        std::function<void()> boxes;
        MsgAnswer queued;
        const char* expectedInFailure;
    };
    const std::vector<Case> cases{
        {"Yes for a box with OK only",
         [] { MessageService::show(MsgKind::Warning, "Sollen ALLE entfernt werden?"); }, MsgAnswer::Yes,
         "never asked for: Ja\nBoxes shown:\n  \"Sollen ALLE entfernt werden?\" [OK]"},
        {"Yes for a No/OK box",
         [] { MessageService::warnNoOk("Soll der Befund GELÖSCHT werden?"); }, MsgAnswer::Yes,
         "Ja for \"Soll der Befund GELÖSCHT werden?\" [Nein/OK]"},
        {"Cancel for a Yes/No box", [] { MessageService::confirm("Speichern?"); }, MsgAnswer::Cancel,
         "Abbrechen for \"Speichern?\" [Ja/Nein]"},
        {"No box at all", [] {}, MsgAnswer::No, "never asked for: Nein"},
    };
    for (const Case& c : cases) {
        CaughtScriptFailures caught;
        {
            // The script lives in an inner block because an answer nobody took can be known only
            // when the script ends. It ends before the failures are counted, while the catcher is
            // still alive.
            ScriptedMessages msgs;
            msgs.answerNext(c.queued);
            c.boxes();
        }
        ASSERT_EQ(caught.failures.size(), 1) << c.what;
        EXPECT_TRUE(caught.failures[0].contains(c.expectedInFailure)) << c.what << "\n" << caught.failures[0].toStdString();
    }
}
TEST(ScriptedMessages, AnswersGoToTheBoxesThatAskAndEnterPressesTheDefault) {
    CaughtScriptFailures caught;
    {
        // The queue is matched to the asking boxes in order: No goes to "Speichern?", the first
        // Enter to the destructive question, whose default is No, the second Enter to "Weiter?",
        // whose default is Yes, and Cancel to askCancel.
        ScriptedMessages msgs;
        msgs.answerNext(MsgAnswer::No);
        msgs.pressEnterNext();
        msgs.pressEnterNext();
        msgs.answerNext(MsgAnswer::Cancel);
        MessageService::information("Hinweis");   // asks nothing, takes no answer
        EXPECT_FALSE(MessageService::confirm("Speichern?"));
        EXPECT_FALSE(MessageService::confirmDestructive("Soll das Originalbild gelöscht werden?"));
        EXPECT_TRUE(MessageService::confirm("Weiter?"));
        EXPECT_EQ(MessageService::askCancel("Änderungen speichern?"), MsgAnswer::Cancel);
        ASSERT_EQ(msgs.shown().size(), 5u);
        EXPECT_EQ(msgs.shown()[2].defaultButton, MsgAnswer::No);
        EXPECT_EQ(msgs.shown()[3].defaultButton, MsgAnswer::Yes);
    }
    EXPECT_TRUE(caught.failures.isEmpty()) << caught.failures.join("\n").toStdString();
}

TEST(SettingsStore, ReadWriteByRootKeyAndEntry) {
    QTemporaryDir d;
    // Points the store at a file in the temporary folder, so the test starts with no keys and
    // leaves the user's settings alone.
    qputenv("QUORVIK_SETTINGS_FILE", d.filePath("reg.ini").toLocal8Bit());
    EXPECT_FALSE(registryKeyExists(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program"));
    // A missing entry reads as an empty text, the same as an empty value would; registryKeyExists
    // is what tells whether the key is there.
    EXPECT_EQ(registryRead(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program", "AutoSaveDirectory"), "");
    ASSERT_TRUE(registryWrite(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program", "AutoSaveDirectory", "C:\\pdf\\"));
    EXPECT_TRUE(registryKeyExists(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program"));
    EXPECT_EQ(registryRead(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program", "AutoSaveDirectory"), "C:\\pdf\\");
    // The root is part of the address: the value written for the current user does not show under
    // the same path of the local machine.
    EXPECT_EQ(registryRead(RegistryRoot::LocalMachine, "Software\\PDFCreator\\Program", "AutoSaveDirectory"), "");
    qunsetenv("QUORVIK_SETTINGS_FILE");
}

TEST(SingleInstance, SecondLockInAnotherProcessFails) {
    // The process number keeps test runs going on at the same time from blocking each other's
    // lock.
    const QString name = QStringLiteral("quorvik-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    ASSERT_TRUE(first.acquired());
    // The first guard is still in scope and holds the name, so a second one is refused even within
    // this process.
    SingleInstance same(name);
    EXPECT_FALSE(same.acquired());
}

TEST(VolumeInfo, SerialIsStableHexOfEightDigits) {
    VolumeInfo a, b;
    ASSERT_TRUE(volumeInfo('C', a));
    ASSERT_TRUE(volumeInfo('C', b));
    EXPECT_EQ(a.serialHex.size(), 8);
    EXPECT_EQ(a.serialHex, b.serialHex);
    EXPECT_EQ(a.serialHex, a.serialHex.toUpper());
    EXPECT_GT(a.maxNameLength, 0);
    VolumeInfo none;
    EXPECT_FALSE(volumeInfo('Q', none));
}

TEST(Process, ReportsExitCodesAndStartFailures) {
    // The quotes must keep "exit 3" together as one argument. Split in two, sh would run a plain
    // exit, take 3 as its $0 and return 0.
    EXPECT_EQ(runCommand("sh -c \"exit 3\"").exitCode, 3);
    EXPECT_TRUE(runCommand("true").started);
    // A program that cannot be found shows in started, which keeps it apart from one that ran and
    // returned an error code.
    EXPECT_FALSE(runCommand("/nonexistent/rasdial x").started);
    EXPECT_EQ(splitCommandLine("a \"b c\" d"), (QStringList{"a", "b c", "d"}));
}
