/*
 * Checks the protocol files written by FehlerPro and the update procedure of CheckQVXVersion and
 * StartUpdateAtExit. Both work from the settings in a TDataModule01, and a temporary folder takes
 * the place of drive C. A protocol call turns date, station and kind into a file name and appends
 * lines to that file; when this fails it switches the run protocol off through GlFehPro. The
 * update check compares a version file with GlVersion, asks, copies the program and leaves its
 * path in GlUpdate, which the exit step then uses to back up the running program and start the new
 * one.
 */
#include "core/DataModule.h"

#include "core/FehlerPro.h"
#include "platform/MessageService.h"
#include "support/Files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace core;
using platform::MsgAnswer;
using platform::MsgKind;
using platform::ScriptedMessages;

using testsupport::readAll;
using testsupport::writeFile;

// Supplies the settings from which FehlerPro builds file names and line heads, with the run
// protocol switched on. Messages go to a scripted service, so a test can prove that nothing was
// shown.
class Protocol : public ::testing::Test {
protected:
    // Only "daten" is created here. The "Protokolle" folder below it is left for FehlerPro to
    // make, so the first line written also tests that step.
    void SetUp() override {
        ASSERT_TRUE(c_.isValid());
        qputenv("QUORVIK_DRIVE_C", c_.path().toLocal8Bit());
        QDir().mkpath(c_.path() + "/jymgmbh/daten");
        dm_.paths.sTableDir = "C:\\jymgmbh\\daten";
        dm_.GlHeute = "09.12.2022";
        dm_.GlWSNr = "03";
        dm_.GlNKz = "7";
        dm_.GlVersion = "V221209.1";
        dm_.GlFehPro = 1;
    }
    void TearDown() override { qunsetenv("QUORVIK_DRIVE_C"); }
    QString protocolFile(const char* name) const { return c_.path() + "/jymgmbh/daten/Protokolle/" + name; }

    QTemporaryDir c_;
    TDataModule01 dm_;
    ScriptedMessages msgs_;
    // A fixed time passed to the calls makes whole lines comparable; the clock would change them
    // on each run.
    const QDateTime at_{QDate(2022, 12, 9), QTime(8, 5, 3)};
};

TEST_F(Protocol, LinesOfBothKindsAppendedInCp1252) {
    EXPECT_TRUE(FehlerPro(dm_, "AP", QString::fromUtf8("Prüfung gestartet"), "", at_));
    EXPECT_TRUE(FehlerPro(dm_, "AP", "zweite", "", at_.addSecs(60)));
    EXPECT_TRUE(FehlerPro(dm_, "CS", "Status", "", at_));
    // An "AP" line carries the program version and a "CS" line does not. The literal is split
    // after \xFC because 'f' is a hex digit too and would otherwise be read as part of the escape.
    EXPECT_EQ(readAll(protocolFile("QVXPro_221209_03.txt")),
              QByteArray("09.12.2022 08:05:03 V221209.1 03/7: Pr\xFC" "fung gestartet\r\n"
                         "09.12.2022 08:06:03 V221209.1 03/7: zweite\r\n"));
    EXPECT_EQ(readAll(protocolFile("CSPro_221209_03.txt")), QByteArray("09.12.2022 08:05:03 03/7: Status\r\n"));
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(Protocol, BatchAppendsLinesInTheFormatOfSingleLines) {
    EXPECT_TRUE(FehlerPro(dm_, "CS", "eins", "", at_));
    // The null string still produces a line, with the head alone. The empty list in the next call
    // writes nothing and counts as success.
    EXPECT_TRUE(FehlerPro(dm_, "CS", QStringList{QString::fromUtf8(" Upd Befund geändert"), QString()}, at_.addSecs(1)));
    EXPECT_TRUE(FehlerPro(dm_, "CS", QStringList{}, at_));
    EXPECT_EQ(readAll(protocolFile("CSPro_221209_03.txt")),
              QByteArray("09.12.2022 08:05:03 03/7: eins\r\n"
                         "09.12.2022 08:05:04 03/7:  Upd Befund ge\xE4ndert\r\n"
                         "09.12.2022 08:05:04 03/7: \r\n"));
    dm_.GlFehPro = 0;
    EXPECT_FALSE(FehlerPro(dm_, "AP", QStringList{"x"}, at_)) << "the run protocol stays off";
}

// GlFehPro governs the "AP" protocol only; "CS" lines are written even when it is 0.
TEST_F(Protocol, RunProtocolOffWritesOnlyStatusCheck) {
    dm_.GlFehPro = 0;
    EXPECT_FALSE(FehlerPro(dm_, "AP", "x", "", at_));
    EXPECT_TRUE(FehlerPro(dm_, "CS", "y", "", at_));
    EXPECT_FALSE(QFile::exists(protocolFile("QVXPro_221209_03.txt")));
    EXPECT_TRUE(QFile::exists(protocolFile("CSPro_221209_03.txt")));
}

// The name is built from GlHeute, not from the time of the line: 01.02.2023 gives 230201 although
// `at_` lies in December 2022.
TEST_F(Protocol, FileNameFollowsTheProgramDate) {
    dm_.GlHeute = "01.02.2023";
    FehlerPro(dm_, "CS", "y", "", at_);
    EXPECT_TRUE(QFile::exists(protocolFile("CSPro_230201_03.txt")));
}

TEST_F(Protocol, UnwritableFolderSwitchesRunProtocolOffQuietly) {
    // a file where the folder should be: the folder cannot be created
    writeFile(c_.path() + "/blocked", "x");
    dm_.paths.sTableDir = "C:\\blocked";
    // The failure must not escape as an exception or show a message, since a protocol that cannot
    // be written should not disturb the work. It sets GlFehPro to 0 instead, so the second call
    // returns false as well.
    EXPECT_NO_THROW(EXPECT_FALSE(FehlerPro(dm_, "AP", "x", "", at_)));
    EXPECT_EQ(dm_.GlFehPro, 0);
    EXPECT_FALSE(FehlerPro(dm_, "AP", "x", "", at_));   // stays off
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(Protocol, UnwritableFileSwitchesRunProtocolOff) {
    // mkpath makes a directory with the name of the protocol file. The folder itself is usable
    // here, and only opening the file fails.
    QDir().mkpath(protocolFile("QVXPro_221209_03.txt"));   // a folder in the file's place
    EXPECT_FALSE(FehlerPro(dm_, "AP", "x", "", at_));
    EXPECT_EQ(dm_.GlFehPro, 0);
}

// --- update check -------------------------------------------------------------------------------

class UpdateCheck : public Protocol {
protected:
    // The base SetUp() must run first, because it maps drive C to the temporary folder that the
    // two paths rely on.
    void SetUp() override {
        Protocol::SetUp();
        QDir().mkpath(c_.path() + "/upd");
        QDir().mkpath(c_.path() + "/prog");
        dm_.GlPfadUpd = "C:\\upd";
        dm_.GlPfadProg = "C:\\prog";
    }
    // Writes the version line as given, blanks included, and a second line that must not take part
    // in the comparison. `withProgram` false leaves a version on offer without the program to
    // fetch.
    void offer(const QByteArray& versionLine, bool withProgram = true) {
        writeFile(c_.path() + "/upd/qvxver.txt", versionLine + "\r\nweitere Zeile\r\n");
        if (withProgram) writeFile(c_.path() + "/upd/qvx_update.exe", "NEU");
    }
    QString fetched() const { return c_.path() + "/prog/qvx_update.exe"; }
    void check() { CheckQVXVersion(dm_, "qvxver.txt", "qvx_update.exe"); }
};

TEST_F(UpdateCheck, NewerVersionAskedAndFetched) {
    // A stale value shows that GlUpdate is set by this check and not merely left standing.
    dm_.GlUpdate = "left from before";
    offer("  V230101.1  ");
    check();
    // First comes the question, then, after a yes, the notice that the download starts once it is
    // confirmed. The answer is not scripted here, and the test counts on the default agreeing.
    ASSERT_EQ(msgs_.shown().size(), 2u);
    EXPECT_EQ(msgs_.shown()[0].kind, MsgKind::Question);
    EXPECT_EQ(msgs_.shown()[0].text,
              QString::fromUtf8("QVX-Versions-Manager:\r\n\r\nEs steht eine neuere Quorvik-Version zur Verfügung!\r\n\r\n"
                                "Soll die Version >V230101.1 jetzt übertragen werden?"));
    EXPECT_EQ(msgs_.shown()[1].kind, MsgKind::Information);
    EXPECT_EQ(msgs_.shown()[1].text,
              QString::fromUtf8("QVX-Versions-Manager:\r\n\r\nDie Version V230101.1 wird heruntergeladen,\r\nsobald Sie diese "
                                "Meldung bestätigen.\r\n\r\nZum Installieren nach Verlassen des Quorviks:\r\n1. extrahieren "
                                "bestätigen \r\n2. danach 'Schliessen'\r\njetzt steht die aktuelle Version zur Verfügung!"));
    EXPECT_EQ(readAll(fetched()), "NEU");
    EXPECT_EQ(dm_.GlUpdate, "C:\\prog\\qvx_update.exe");
}

TEST_F(UpdateCheck, NothingHappensWithoutANewerVersionOrFiles) {
    // The installed version is V221209.1 throughout. The last two rows offer a newer one but lack
    // one of the two files, and without both nothing may be asked.
    struct { const char* line; bool program; bool versionFile; } cases[] = {
        {"V221209.1", true, true},     // same version
        {" V221209.1 ", true, true},   // blanks ignored
        {"V221201.1", true, true},     // older
        {"", true, true},              // empty line
        {"V230101.1", false, true},    // update program missing
        {"V230101.1", true, false},    // version file missing
    };
    for (const auto& c : cases) {
        // The cases share one folder, so files of the case before must go first, or a row meant to
        // lack a file would still find it.
        QFile::remove(c_.path() + "/upd/qvxver.txt");
        QFile::remove(c_.path() + "/upd/qvx_update.exe");
        if (c.versionFile) offer(c.line, c.program);
        else writeFile(c_.path() + "/upd/qvx_update.exe", "NEU");
        msgs_.clear();
        check();
        EXPECT_TRUE(msgs_.shown().empty()) << c.line;
        EXPECT_EQ(dm_.GlUpdate, "") << c.line;
        EXPECT_FALSE(QFile::exists(fetched())) << c.line;
    }
}

TEST_F(UpdateCheck, FoldersNotConfigured) {
    offer("V230101.1");
    dm_.GlPfadProg.clear();
    check();
    dm_.GlPfadProg = "C:\\prog";
    dm_.GlPfadUpd.clear();
    check();
    EXPECT_TRUE(msgs_.shown().empty());
    EXPECT_FALSE(QFile::exists(fetched()));
}

TEST_F(UpdateCheck, AnswerNoCopiesNothingAndAsksAgainNextTime) {
    offer("V230101.1");
    msgs_.answerNext(MsgAnswer::No);
    check();
    EXPECT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(dm_.GlUpdate, "");
    EXPECT_FALSE(QFile::exists(fetched()));
    check();   // next activation
    // The refused check showed one message, the question. The second check shows the question and
    // the notice, which makes three in all.
    EXPECT_EQ(msgs_.shown().size(), 3u);
    EXPECT_EQ(dm_.GlUpdate, "C:\\prog\\qvx_update.exe");
}

TEST_F(UpdateCheck, FailedCopyLeavesUpdateEmptyEvenWithAnOldCopy) {
    offer("V230101.1");
    // the program folder holds a folder in the copy's place: the copy fails, an old file must not count
    QDir().mkpath(fetched());
    check();
    EXPECT_EQ(dm_.GlUpdate, "");
}

// The fetched update program and the backup of the running one go into the program folder held open: a
// name there planted as a link to a file outside leaves that file as it was.
TEST_F(UpdateCheck, CopiesIntoTheProgramFolderNeverGoThroughALink) {
    writeFile(c_.path() + "/aussen", "aussen");
    // The first name is the target of the download, the second that of the backup. The backup name
    // takes the version up to its dot and the date handed in, so it must match GlVersion and 5
    // January 2023 below.
    for (const char* name : {"qvx_update.exe", "vako_V221209_05.01.2023.exe"})
        ASSERT_TRUE(QFile::link(c_.path() + "/aussen", c_.path() + "/prog/" + name));
    offer("V230101.1");
    check();
    writeFile(c_.path() + "/prog/quorvik", "PROGRAMM");
    // No program exists under this name, so the call has nothing to start and the test is left
    // with the file work in the program folder.
    dm_.GlUpdate = "C:\\prog\\fehlt.exe";
    StartUpdateAtExit(dm_, QDate(2023, 1, 5), c_.path() + "/prog/quorvik");
    EXPECT_EQ(readAll(c_.path() + "/aussen"), "aussen");
}

TEST_F(UpdateCheck, ProgramEndBacksUpAndStartsTheUpdate) {
    TDataModule01 none;
    // A fresh data module has an empty GlUpdate, which is the sign that nothing was fetched in
    // this session.
    EXPECT_FALSE(StartUpdateAtExit(none));   // nothing fetched: nothing shown or started
    EXPECT_TRUE(msgs_.shown().empty());

    const QString marker = c_.path() + "/started";
    // The update program is a small shell script that creates the marker file, which proves that
    // it really ran. It needs the execute right set in the next line.
    writeFile(fetched(), ("#!/bin/sh\ntouch '" + marker + "'\n").toUtf8());
    QFile::setPermissions(fetched(), QFile::permissions(fetched()) | QFile::ExeOwner);
    writeFile(c_.path() + "/prog/quorvik", "PROGRAMM");
    dm_.GlUpdate = "C:\\prog\\qvx_update.exe";

    EXPECT_TRUE(StartUpdateAtExit(dm_, QDate(2023, 1, 5), c_.path() + "/prog/quorvik"));
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown()[0].kind, MsgKind::Information);
    EXPECT_TRUE(msgs_.shown()[0].text.startsWith(
        QString::fromUtf8("QVX-Versions-Manager:\r\n\r\nDie übertragene Programm-Version wird installiert,")));
    // The backup is a copy of the program named in the third argument, stored under version and
    // date: V221209 and 05.01.2023.
    EXPECT_EQ(readAll(c_.path() + "/prog/vako_V221209_05.01.2023.exe"), "PROGRAMM");

    QElapsedTimer t;   // the started program runs on its own; wait for its mark
    t.start();
    while (!QFile::exists(marker) && t.elapsed() < 10000) QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
}
