#include "platform/MessageService.h"
#include "platform/Process.h"
#include "platform/SettingsStore.h"
#include "platform/SingleInstance.h"
#include "platform/VolumeInfo.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

TEST(MessageService, ScriptedAnswersAndExactTexts) {
    ScriptedMessages msgs;
    msgs.answerNext(MsgAnswer::No);
    EXPECT_FALSE(MessageService::confirm("Frage:\r\n\r\nWollen Sie das Programm verlassen?"));
    EXPECT_TRUE(MessageService::confirm("noch einmal?"));   // default answer Yes
    MessageService::error("ACHTUNG\r\n\r\nDas Programm ist bereits einmal gestartet!");
    ASSERT_EQ(msgs.shown().size(), 3u);
    EXPECT_EQ(msgs.shown()[0].kind, MsgKind::Question);
    EXPECT_EQ(msgs.shown()[2].kind, MsgKind::Error);
    EXPECT_EQ(msgs.shown()[2].text, "ACHTUNG\r\n\r\nDas Programm ist bereits einmal gestartet!");
    EXPECT_EQ(msgs.shown()[2].caption, "Fehler");
}

TEST(SettingsStore, ReadWriteByRootKeyAndEntry) {
    QTemporaryDir d;
    qputenv("QUORVIK_SETTINGS_FILE", d.filePath("reg.ini").toLocal8Bit());
    EXPECT_FALSE(registryKeyExists(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program"));
    EXPECT_EQ(registryRead(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program", "AutoSaveDirectory"), "");
    ASSERT_TRUE(registryWrite(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program", "AutoSaveDirectory", "C:\\pdf\\"));
    EXPECT_TRUE(registryKeyExists(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program"));
    EXPECT_EQ(registryRead(RegistryRoot::CurrentUser, "Software\\PDFCreator\\Program", "AutoSaveDirectory"), "C:\\pdf\\");
    EXPECT_EQ(registryRead(RegistryRoot::LocalMachine, "Software\\PDFCreator\\Program", "AutoSaveDirectory"), "");
    qunsetenv("QUORVIK_SETTINGS_FILE");
}

TEST(SingleInstance, SecondLockInAnotherProcessFails) {
    const QString name = QStringLiteral("quorvik-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    ASSERT_TRUE(first.acquired());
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
    EXPECT_EQ(runCommand("sh -c \"exit 3\"").exitCode, 3);
    EXPECT_TRUE(runCommand("true").started);
    EXPECT_FALSE(runCommand("/nonexistent/rasdial x").started);
    EXPECT_EQ(splitCommandLine("a \"b c\" d"), (QStringList{"a", "b c", "d"}));
}
