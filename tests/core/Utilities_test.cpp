/*
 * Checks free routines for typed dates, text padding, e-mail addresses, file copying, JPEG scaling
 * and browser commands, largely by running tables of inputs and expected results through a loop.
 * Message boxes are caught by a ScriptedMessages object, which has to exist before the routine is
 * called; its list of shown boxes is compared afterwards. The file and picture tests work in a
 * temporary folder that an environment variable declares to be drive C, so a routine can be handed
 * C:\a.bin while the test reads the same file by its native path.
 */
#include "core/a_univ_rout.h"

#include "platform/MessageService.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;
using platform::MsgKind;
using platform::ScriptedMessages;

using testsupport::readAll;
using testsupport::writeFile;


// --- typed dates -------------------------------------------------------------------------------

struct DateCase {
    const char* typed;
    // Governs the box for a text of the wrong format: "12345" gives one with true and none with
    // false. An impossible date such as 31.02.2022 raises its box even with false.
    bool meldung;
    bool valid;
    // The text is written back on failure too: 310222 comes back as 31.02.2022 although that day
    // does not exist.
    const char* normalised;
    const char* message;   // fragment of the error box, empty: no box
};

class TypedDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(TypedDate, NormalisesAndChecks) {
    const DateCase& c = GetParam();
    ScriptedMessages msgs;
    QString eingabe = QString::fromUtf8(c.typed);
    // Starts as true so that the invalid rows prove the routine clears it.
    bool ok = true;
    int start = 0, len = 0;
    // The fixed day settles the century of two-digit years: with 2022 as the current year, 22
    // becomes 2022, while 23 and 99 become 1923 and 1999.
    EXPECT_EQ(GesamtPlausiDatum(eingabe, ok, start, len, c.meldung, QDate(2022, 6, 15)), c.valid);
    EXPECT_EQ(ok, c.valid);
    EXPECT_EQ(eingabe, QString::fromUtf8(c.normalised));
    if (*c.message) {
        // ASSERT rather than EXPECT, because the next lines index the first box and must not run
        // on an empty list.
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_EQ(msgs.shown()[0].kind, MsgKind::Error);
        EXPECT_EQ(msgs.shown()[0].text, QString::fromUtf8(c.message));
    } else {
        EXPECT_TRUE(msgs.shown().empty());
    }
}

// "1.1.2022" has eight characters, like "01.01.22": its last two digits are widened to 2022 behind
// the untouched "1.1.20", which gives 1.1.202022 and then fails as a date.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedDate,
    ::testing::Values(
        DateCase{"010122", true, true, "01.01.2022", ""},
        DateCase{"010199", true, true, "01.01.1999", ""},
        DateCase{"311223", true, true, "31.12.1923", ""},   // year digits after this year's: last century
        DateCase{"01012022", true, true, "01.01.2022", ""},
        DateCase{"01.01.22", true, true, "01.01.2022", ""},
        DateCase{"15.06.2022", true, true, "15.06.2022", ""},
        DateCase{"1.1.2022", false, false, "1.1.202022",
                 "Fehler:\r\n\r\nDas übergebene Datum: >1.1.202022< ist ungültig!"},
        DateCase{"31.02.2022", false, false, "31.02.2022",
                 "Fehler:\r\n\r\nDas übergebene Datum: >31.02.2022< ist ungültig!"},
        DateCase{"310222", false, false, "31.02.2022",
                 "Fehler:\r\n\r\nDas übergebene Datum: >31.02.2022< ist ungültig!"},
        DateCase{"12345", true, false, "12345", "Fehler:\r\n\r\nDas übergebene Datum: >12345\r\nhat kein korrektes Format!"},
        DateCase{"12345", false, false, "12345", ""},
        DateCase{"", false, false, "", ""}));

// start counts from 1, so 1 and 6 cover the six characters of "1.1.22". Length alone does not
// decide, as "010122" is just as long and is taken.
TEST(TypedDate, WrongLengthMarksTheWholeText) {
    ScriptedMessages msgs;
    QString eingabe = "1.1.22";
    bool ok = true;
    int start = 0, len = 0;
    EXPECT_FALSE(GesamtPlausiDatum(eingabe, ok, start, len, false, QDate(2022, 1, 1)));
    EXPECT_EQ(start, 1);
    EXPECT_EQ(len, 6);
}

// --- text and number routines ------------------------------------------------------------------

TEST(TextRoutines, Padding) {
    // The number is a minimum length: "123" with 6 is filled to "000123", and a text already
    // longer comes back uncut.
    struct { QString (*fn)(const QString&, int); const char* in; int l; const char* out; } cases[] = {
        {A_Ins_Front0_to_Len, "123", 6, "000123"},
        {A_Ins_Front0_to_Len, "1234567", 6, "1234567"},
        {A_Ins_Front0_to_Len, "", 3, "000"},
        {A_Ins_FrontBlank_to_Len, "12", 5, "   12"},
        {A_Ins_FrontBlank_to_Len, "123456", 5, "123456"},
        {A_Ins_LastBlanks_to_Len, "ab", 4, "ab  "},
        {A_Ins_LastBlanks_to_Len, "abcde", 4, "abcde"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.fn(c.in, c.l), QString(c.out)) << c.in << " " << c.l;
}

// Both routines change the variable passed in and return the same text, which is why named
// variables are used here and checked after the call.
TEST(TextRoutines, CommaAndPointChangeOnlyTheFirst) {
    QString s = "1234,56";
    EXPECT_EQ(A_Komma_zu_Punkt(s), "1234.56");
    EXPECT_EQ(s, "1234.56");   // written back
    QString two = "1,2,3";
    EXPECT_EQ(A_Komma_zu_Punkt(two), "1.2,3");
    QString none = "17";
    EXPECT_EQ(A_Komma_zu_Punkt(none), "17");
    QString p = "1.234.5";
    EXPECT_EQ(A_Punkt_zu_Komma(p), "1,234.5");
    EXPECT_EQ(p, "1,234.5");
}

// The number is built as year, month, day: 9 December 2022 gives 20221209. The text form keeps the
// leading zeros of month and day.
TEST(TextRoutines, Today) {
    EXPECT_EQ(A_liHeute(QDate(2022, 12, 9)), 20221209);
    EXPECT_EQ(A_Heute_JJJJMMTT(QDate(2023, 1, 5)), "20230105");
}

TEST(TextRoutines, ValidEmail) {
    struct { const char* mail; bool ok; } cases[] = {
        {"info@firma.de", true},   {"Max.Muster@Firma-Nord.DE", true}, {"ab@cd.e", true},
        {"a@firma.de", false},     // the mask wants two characters before the '@'
        {"info@firma", false},     {"info.firma.de", false}, {"@firma.de", false},
        {"info@firma.", false},    {"", false},              {"info@-x.de", false},
        // one address, and nothing that could end a header or an SMTP command line
        {"ich@firma.de\r\nX-From-Injected: 1", false},
        {"kunde@x.de>\r\nNOOP\r\nDATA\r\nFrom: chef@firma.de", false},
        {"ich@firma.de\n", false},  {"ich@firma.de\tx", false},  {"ich@fir\x01ma.de", false},
        {"ich@firma.de, du@firma.de", false},  {"ich@firma.de;du@firma.de", false},  {"ich@du@firma.de", false},
        {"Ich <ich@firma.de>", false},  {"ich @firma.de", false},
        {"max.muster-nord@sub.firma.de", true},
        // look-alikes the mail library's domain conversion folds into '@', '>', '<', ':' or '/'
        {"kunde@xy.de\uFF20evil.de", false}, {"kunde@xy.de\uFE6Bevil.de", false}, {"kunde@xy.de\uFF1E", false},
        {"kunde@xy.de\uFF1C", false},        {"kunde@xy\uFF1A25.de", false},      {"kunde@xy\uFF0Fa.de", false},
        {"kunde\uFF20xy@evil.de", false},    {"k\u00FCnde@xy.de", false},          // the local part is plain ASCII
        {"info@m\u00FCller.de", true},       {"info@xn--mller-kva.de", true},      // an international domain stays
        // a domain must have an ACE form as typed: these fold into dots only by compatibility
        {"kunde@firma\u2024de", false},     {"kunde@x\u2488de", false},           {"kunde@\u33C2de", false},
        // ... also beside a real dot, where the mask takes the address and only the domain's conversion can tell
        {"kunde@sub.firma\u2024de", false}, {"kunde@firma.x\u2488de", false},     {"kunde@firma.\u33C2de", false},
        {"kunde@firma.de\u3002", false},    {"kunde@sub\u3002m\u00FCller.de", true},  // an ideographic full stop is a dot
        {"kunde@firma_nord.de", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ValidEmail(QString::fromUtf8(c.mail)), c.ok) << c.mail;
    // a local part of at most 64 and an address of at most 254 characters, counted as they go on the wire
    const QString domain = QString(63, QLatin1Char('b')) + QLatin1Char('.') + QString(63, QLatin1Char('c')) + QLatin1Char('.');
    // domain has 63 + 1 + 63 + 1 = 128 characters. With 64 before the '@' and ".de" behind, 58
    // letters make 64 + 1 + 128 + 58 + 3 = 254, the last length taken, and 59 make 255. In the
    // last row "müller" grows from 6 to 13 characters as "xn--mller-kva", so 253 typed become 260.
    const struct { QString mail; bool ok; } laengen[] = {
        {QString(64, QLatin1Char('a')) + QStringLiteral("@firma.de"), true},
        {QString(65, QLatin1Char('a')) + QStringLiteral("@firma.de"), false},
        {QString(64, QLatin1Char('a')) + QLatin1Char('@') + domain + QString(58, QLatin1Char('d')) + QStringLiteral(".de"), true},
        {QString(64, QLatin1Char('a')) + QLatin1Char('@') + domain + QString(59, QLatin1Char('d')) + QStringLiteral(".de"), false},
        // 253 characters as typed, 260 in the ACE form
        {QString(64, QLatin1Char('a')) + QLatin1Char('@') + domain + QString(50, QLatin1Char('d')) + QStringLiteral(".m\u00FCller.de"), false},
    };
    for (const auto& l : laengen) EXPECT_EQ(ValidEmail(l.mail), l.ok) << l.mail.size();
}

// What goes on the wire is the domain as typed in its ACE form, never a folded look-alike; a refusal says why.
TEST(TextRoutines, EmailAceAndWhyAnAddressIsRefused) {
    // Only the domain is converted and put in lower case; the part before the '@' keeps its
    // capitals.
    EXPECT_EQ(EmailAce(QString::fromUtf8("info@sub.m\u00FCller.de")), QByteArray("info@sub.xn--mller-kva.de"));
    EXPECT_EQ(EmailAce(QStringLiteral("Info@Firma.DE")), QByteArray("Info@firma.de"));
    EXPECT_EQ(EmailFehler(QStringLiteral("info@firma.de")), QString());
    // Two rows end at 260 by different ways: one is 253 as typed and grows in the ACE form, the
    // other is typed with 6 + 251 + 3. The latter also has a label over 63 characters, yet the
    // total length is what gets reported.
    const struct { QString mail; const char* grund; } cases[] = {
        {QString::fromUtf8("kunde@sub.firma\u2024de"), "die Domain \"sub.firma\u2024de\" hat keine g\u00FCltige Form f\u00FCr den Versand (ACE)"},
        {QString::fromUtf8("kunde@firma.x\u2488de"), "(ACE)"},
        {QString(65, QLatin1Char('a')) + QStringLiteral("@firma.de"), "h\u00F6chstens 64 Zeichen vor dem \"@\", 65 eingegeben"},
        {QString(64, QLatin1Char('a')) + QLatin1Char('@') + QString(63, QLatin1Char('b')) + QLatin1Char('.') + QString(63, QLatin1Char('c')) +
             QLatin1Char('.') + QString(50, QLatin1Char('d')) + QStringLiteral(".m\u00FCller.de"),
         "h\u00F6chstens 254 Zeichen, so wie die Adresse versandt wird: 260"},
        {QStringLiteral("kunde@") + QString(64, QLatin1Char('b')) + QStringLiteral(".de"),
         "h\u00F6chstens 63 Zeichen zwischen zwei Punkten der Domain, 64 eingegeben"},
        {QStringLiteral("kunde@") + QString(251, QLatin1Char('b')) + QStringLiteral(".de"), "h\u00F6chstens 254 Zeichen, 260 eingegeben"},
        {QString::fromUtf8("k\u00FCnde@xy.de"), "vor dem \"@\" keine Umlaute"},
        {QStringLiteral("ich@firma.de\r\nBcc: du@firma.de"), "genau eine Adresse, ohne Zeilenumbruch"},
        {QStringLiteral("a@firma.de"), "genau eine Adresse, ohne Zeilenumbruch"},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(EmailFehler(c.mail).contains(QString::fromUtf8(c.grund))) << EmailFehler(c.mail).toStdString();
        // The two routines have to agree: an address with a reason for refusal has an empty ACE
        // form.
        EXPECT_TRUE(EmailAce(c.mail).isEmpty()) << c.mail.toStdString();
    }
}

TEST(Messages, WarningAndErrorKinds) {
    ScriptedMessages msgs;
    A_Warnung("w");
    A_Fehler("f");
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.shown()[0].kind, MsgKind::Warning);
    EXPECT_EQ(msgs.shown()[1].kind, MsgKind::Error);
    EXPECT_EQ(msgs.texts(), QStringList({"w", "f"}));
}

TEST(Machine, ComputerNameIsNeverEmpty) { EXPECT_FALSE(A_Get_ComputerName().isEmpty()); }

// --- files --------------------------------------------------------------------------------------

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a folder the test stops here, before the drive is pointed at an empty path.
        ASSERT_TRUE(dir_.isValid());
        qputenv("QUORVIK_DRIVE_C", dir_.path().toLocal8Bit());
    }
    // The environment belongs to the whole process, so the mapping must go before later tests run
    // without this folder.
    void TearDown() override { qunsetenv("QUORVIK_DRIVE_C"); }
    QString path(const QString& name) const { return dir_.path() + '/' + name; }
    QTemporaryDir dir_;
    ScriptedMessages msgs_;
};

// The old target is longer than the source, so leftovers of it would show in the text. The execute
// bit set on the source must arrive at the target, and hidden files are counted because a
// temporary file may have a dot name.
TEST_F(Files, FileCopyReplacesTarget) {
    writeFile(path("a.bin"), "new");
    writeFile(path("b.bin"), "older and longer");
    QFile::setPermissions(path("a.bin"), QFile::permissions(path("a.bin")) | QFile::ExeOwner);
    EXPECT_TRUE(FileCopy("C:\\a.bin", "C:\\b.bin", 0));
    EXPECT_EQ(readAll(path("b.bin")), "new");
    EXPECT_TRUE(QFile::permissions(path("b.bin")) & QFile::ExeOwner);
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);   // no temporary left
}

// Covers a missing source, a folder as source, a folder as target and a target in a folder that
// does not exist. The count of 2 at the end is a.bin and b.bin; "folder" is not a file and is left
// out.
TEST_F(Files, FailedCopyKeepsTheOldTarget) {
    writeFile(path("b.bin"), "keep me");
    QDir().mkpath(path("folder"));
    for (const char* from : {"C:\\missing.bin", "C:\\folder"}) {
        EXPECT_FALSE(FileCopy(from, "C:\\b.bin", 0)) << from;
        EXPECT_EQ(readAll(path("b.bin")), "keep me") << from;
    }
    writeFile(path("a.bin"), "x");
    EXPECT_FALSE(FileCopy("C:\\a.bin", "C:\\folder", 0));   // target is a folder
    EXPECT_TRUE(QFileInfo(path("folder")).isDir());
    EXPECT_FALSE(FileCopy("C:\\a.bin", "C:\\nofolder\\b.bin", 0));
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(Files, CountFilesAndFileInfo) {
    QDir().mkpath(path("pics/sub.jpg"));   // a folder never counts
    writeFile(path("pics/A.JPG"), "12345");
    QString name = "stale";
    // The mask ignores case, so "*.jpg" finds A.JPG. The name is filled in for a single match;
    // with two matches it is emptied.
    EXPECT_EQ(CountFiles("C:\\pics\\", "*.jpg", name), 1);
    EXPECT_EQ(name, "A.JPG");
    writeFile(path("pics/b.jpg"), "1");
    writeFile(path("pics/c.txt"), "1");
    EXPECT_EQ(CountFiles("C:\\pics\\", "*.jpg", name), 2);
    EXPECT_EQ(name, "");
    EXPECT_EQ(CountFiles("C:\\pics\\", "*.*", name), 3);
    EXPECT_EQ(CountFiles("C:\\nothere\\", "*.jpg", name), 0);

    {
        // The file time can be set only on an open file, and the block closes it again before the
        // time is read back.
        QFile f(path("pics/A.JPG"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(QDateTime(QDate(2022, 12, 24), QTime(13, 5, 42)), QFileDevice::FileModificationTime));
    }
    QString cr = "-", la = "la", lw = "lw", size = "-";
    // The lookup ignores case as well. The first text receives the modification time without its
    // seconds, 13:05:42 becoming 13:05, and the next two texts are left as they were.
    EXPECT_EQ(HoleFileInfo("C:\\pics\\a.jpg", cr, la, lw, size), 0);
    EXPECT_EQ(cr, "24.12.2022 13:05");
    EXPECT_EQ(size, "5");
    EXPECT_EQ(la, "la");
    EXPECT_EQ(lw, "lw");
    cr = size = "unchanged";
    // The return value is 0 for a missing file too; a caller can tell only by the untouched texts.
    EXPECT_EQ(HoleFileInfo("C:\\pics\\none.jpg", cr, la, lw, size), 0);
    EXPECT_EQ(cr, "unchanged");
    EXPECT_EQ(size, "unchanged");
}

// --- pictures ----------------------------------------------------------------------------------

class JpegScaling : public Files {
protected:
    QString picture(int w, int h, const char* name = "src.jpg") {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        // EXPECT, since an ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(img.save(path(name), "JPEG"));
        return path(name);
    }
    static QSize sizeOf(const QString& file) { return QImageReader(file).size(); }
};

TEST_F(JpegScaling, FitsIntoTheBoxAndNeverEnlarges) {
    struct { int w, h, maxW, maxH, outW, outH; } cases[] = {
        {800, 600, 1000, 1000, 800, 600},
        {3000, 2000, 1000, 1000, 1000, 667},
        {1500, 1000, 1000, 1000, 1000, 667},   // the wider side fills its limit even below twice the limit
        {2000, 3000, 1000, 1000, 667, 1000},
        {600, 1200, 300, 300, 150, 300},
        {1200, 400, 1000, 1000, 1000, 333},
    };
    for (const auto& c : cases) {
        const QString src = picture(c.w, c.h);
        BildgroesseAendernJPGExt(src, path("out.jpg"), c.maxW, c.maxH);
        EXPECT_EQ(sizeOf(path("out.jpg")), QSize(c.outW, c.outH)) << c.w << "x" << c.h;
    }
}

// The ending .jpg counts in any mix of case, whereas .jpeg is passed over without a file or an
// exception. An unreadable picture and a target folder that does not exist both throw
// PictureError.
TEST_F(JpegScaling, OnlyJpgNamesAndErrorsReachTheCaller) {
    picture(100, 100, "pic.JpG");
    BildgroesseAendernJPGExt("C:\\pic.JpG", "C:\\t.jpg", 50, 50);
    EXPECT_EQ(sizeOf(path("t.jpg")), QSize(50, 50));

    picture(100, 100, "pic.jpeg");
    BildgroesseAendernJPGExt(path("pic.jpeg"), path("u.jpg"), 50, 50);
    EXPECT_FALSE(QFile::exists(path("u.jpg")));

    writeFile(path("broken.jpg"), "not a picture");
    EXPECT_THROW(BildgroesseAendernJPGExt(path("broken.jpg"), path("v.jpg"), 50, 50), PictureError);
    EXPECT_THROW(BildgroesseAendernJPGExt(path("pic.JpG"), path("nofolder/v.jpg"), 50, 50), PictureError);
}

// --- browser ------------------------------------------------------------------------------------

TEST(Browser, CommandLineCleaning) {
    // Quotes, even doubled ones, and the arguments behind the program are dropped. The path keeps
    // its closing separator, and a bare program name leaves it empty.
    struct { const char* cmd; const char* pfad; const char* name; } cases[] = {
        {"\"C:\\Program Files\\Mozilla Firefox\\firefox.exe\" -osint -url \"%1\"", "C:\\Program Files\\Mozilla Firefox\\", "firefox.exe"},
        {"\"\"C:\\Browser\\b.exe\"\" \"%1\"", "C:\\Browser\\", "b.exe"},
        {"/usr/bin/firefox %u", "/usr/bin/", "firefox"},
        {"chromium %U", "", "chromium"},
    };
    for (const auto& c : cases) {
        QString p, n;
        EXPECT_TRUE(splitBrowserCommand(c.cmd, p, n)) << c.cmd;
        EXPECT_EQ(p, QString(c.pfad)) << c.cmd;
        EXPECT_EQ(n, QString(c.name)) << c.cmd;
    }
    QString p, n;
    EXPECT_FALSE(splitBrowserCommand("  ", p, n));
}

TEST(Browser, DesktopFileExecOfTheMainEntry) {
    const QString text = "[Desktop Entry]\nName=Firefox\nExec=firefox %u\n\n[Desktop Action new-window]\nExec=firefox --new-window %u\n";
    EXPECT_EQ(desktopFileExec(text), "firefox %u");
    EXPECT_EQ(desktopFileExec("[Desktop Action x]\nExec=y\n"), "");
}

// Backslashes become slashes and S: becomes the mapped folder. The second argument is appended to
// the address unless it is blank.
TEST(Browser, AddressOfAWindowsPageIsMapped) {
    QTemporaryDir s;
    qputenv("QUORVIK_DRIVE_S", s.path().toLocal8Bit());
    QDir().mkpath(s.path() + "/Dokumente/Hilfe");
    EXPECT_EQ(showUrlTarget("file:///S:\\Dokumente\\Hilfe\\QVX_Neues.htm", ""),
              "file://" + s.path() + "/Dokumente/Hilfe/QVX_Neues.htm");
    EXPECT_EQ(showUrlTarget("https://example.org/login", " "), "https://example.org/login");
    EXPECT_EQ(showUrlTarget("https://example.org/login", "?u=1"), "https://example.org/login?u=1");
    qunsetenv("QUORVIK_DRIVE_S");
}
