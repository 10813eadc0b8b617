/*
 * Checks the picture, document and file-name helpers against real files in a temporary folder that
 * stands for drive C. Bild_Einlesen gets a folder in Windows notation and a file name, and returns
 * the path to show: the thumbnail, the picture itself, or an empty string. It may write a
 * thumbnail on the way, so the tests look at the returned path and at the size of the file behind
 * it. The remaining tests cover copying a document, the warning text for a failed program call,
 * the cleaning of file names, and text splitting and cutting.
 */
#include "core/a_ZFkt_Bilder.h"

#include "platform/MessageService.h"
#include "support/Files.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;

using testsupport::readAll;
using testsupport::writeFile;

namespace {
// ASSERT_TRUE needs a function returning void and leaves only this helper. The calling test runs
// on after a failure here, but is still marked as failed.
void writeJpeg(const QString& path, int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    ASSERT_TRUE(img.save(path, "JPG"));
}
// QFile can set a time only on an open file. ReadWrite leaves the content as it is, where
// WriteOnly alone would empty the file.
void setModified(const QString& path, const QDateTime& when) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
}
QSize imageSize(const QString& path) { return QImage(path).size(); }

// A picture folder reached through drive C, as the configuration names it.
class Pictures : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The old value must be read before the next line overwrites it, as TearDown() puts it
        // back for the tests that follow.
        oldDrive_ = qgetenv("QUORVIK_DRIVE_C");
        qputenv("QUORVIK_DRIVE_C", dir_.path().toLocal8Bit());
        // The folder is created in lower case, while einlesen() asks for "C:\JYMGmbH\Bilder". The
        // tests therefore also need the drive mapping to find it in spite of the different case.
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("jymgmbh/bilder")));
        folder_ = dir_.path() + QStringLiteral("/jymgmbh/bilder/");
    }
    void TearDown() override { qputenv("QUORVIK_DRIVE_C", oldDrive_); }
    // The second argument is a text that names no folder, so the paths expected below can come
    // only from the first one.
    QString einlesen(const QString& name, bool thumb) {
        return Bild_Einlesen(QStringLiteral("C:\\JYMGmbH\\Bilder"), QStringLiteral("unused"), name, thumb);
    }

    QTemporaryDir dir_;
    QByteArray oldDrive_;
    QString folder_;
};
} // namespace

TEST_F(Pictures, ThumbnailIsMadeToFitAndNamedBesideThePicture) {
    writeJpeg(folder_ + "S010_17.jpg", 1200, 800);
    const QString shown = einlesen(QStringLiteral("S010_17.jpg"), true);
    EXPECT_EQ(shown, folder_ + "TH_S010_17.jpg");
    // The thumbnail fits a 300-pixel width and keeps the proportions: 1200 x 800 shrinks by four
    // to 300 x 200.
    EXPECT_EQ(imageSize(shown), QSize(300, 200));
    EXPECT_EQ(einlesen(QStringLiteral("S010_17.jpg"), false), folder_ + "S010_17.jpg");
}

TEST_F(Pictures, SmallPictureIsNotEnlarged) {
    writeJpeg(folder_ + "klein.JPG", 120, 40);
    EXPECT_EQ(imageSize(einlesen(QStringLiteral("klein.JPG"), true)), QSize(120, 40));
}

// The planted thumbnail is 10 x 10, so its size tells whether it was made again. It is set back
// three minutes to be older than the picture by more than the minute the next test allows for.
TEST_F(Pictures, NewerPictureRenewsItsThumbnail) {
    writeJpeg(folder_ + "a.jpg", 600, 600);
    writeJpeg(folder_ + "TH_a.jpg", 10, 10);
    setModified(folder_ + "TH_a.jpg", QDateTime::currentDateTime().addSecs(-180));
    EXPECT_EQ(einlesen(QStringLiteral("a.jpg"), true), folder_ + "TH_a.jpg");
    EXPECT_EQ(imageSize(folder_ + "TH_a.jpg"), QSize(300, 300));
}

// Both times are counted from the start of one minute. The thumbnail at second 5 is 45 seconds
// older than the picture at second 50, yet is not renewed, because seconds are left out of the
// comparison. The remaining size of 10 x 10 proves it.
TEST_F(Pictures, ThumbnailOfTheSameMinuteIsKept) {
    const QDateTime minute = QDateTime::currentDateTime().addSecs(-3600);
    const QDateTime start = minute.addSecs(-minute.time().second());
    writeJpeg(folder_ + "a.jpg", 600, 600);
    writeJpeg(folder_ + "TH_a.jpg", 10, 10);
    setModified(folder_ + "a.jpg", start.addSecs(50));
    setModified(folder_ + "TH_a.jpg", start.addSecs(5));
    EXPECT_EQ(einlesen(QStringLiteral("a.jpg"), true), folder_ + "TH_a.jpg");
    EXPECT_EQ(imageSize(folder_ + "TH_a.jpg"), QSize(10, 10));
}

TEST_F(Pictures, MissingFiles) {
    writeJpeg(folder_ + "TH_weg.jpg", 30, 30);
    EXPECT_EQ(einlesen(QStringLiteral("weg.jpg"), true), folder_ + "TH_weg.jpg");   // picture deleted, thumbnail stays
    EXPECT_EQ(einlesen(QStringLiteral("weg.jpg"), false), QString());
    EXPECT_EQ(einlesen(QStringLiteral("nie.jpg"), true), QString());
    EXPECT_EQ(einlesen(QStringLiteral("nie.jpg"), false), QString());
    EXPECT_EQ(einlesen(QString(), true), QString());
}

TEST_F(Pictures, PictureWithoutThumbnailIsShownItself) {
    writeFile(folder_ + "kaputt.jpg", "no jpeg");
    // A readable PNG gets no thumbnail either and is returned under its own name, although a
    // thumbnail was asked for.
    writeJpeg(folder_ + "plan.png", 50, 50);
    EXPECT_EQ(einlesen(QStringLiteral("kaputt.jpg"), true), folder_ + "kaputt.jpg");
    EXPECT_EQ(einlesen(QStringLiteral("plan.png"), true), folder_ + "plan.png");
    EXPECT_FALSE(QFile::exists(folder_ + "TH_kaputt.jpg"));

    // an unreadable newer picture leaves the old thumbnail alone and is shown itself
    writeJpeg(folder_ + "TH_kaputt.jpg", 10, 10);
    // Without the older time the thumbnail could pass as current, and the renewal that has to fail
    // here would not be tried.
    setModified(folder_ + "TH_kaputt.jpg", QDateTime::currentDateTime().addSecs(-180));
    EXPECT_EQ(einlesen(QStringLiteral("kaputt.jpg"), true), folder_ + "kaputt.jpg");
    EXPECT_EQ(imageSize(folder_ + "TH_kaputt.jpg"), QSize(10, 10));
}

// A single quote must be neither doubled nor dropped, or the returned path would miss the file on
// disk. Check_Hochkomma likewise returns its text unchanged, quotes already doubled included.
TEST_F(Pictures, NamesWithQuotesAreKept) {
    writeJpeg(folder_ + "O'Neil \"Nord\".jpg", 400, 100);
    EXPECT_EQ(einlesen(QStringLiteral("O'Neil \"Nord\".jpg"), true), folder_ + "TH_O'Neil \"Nord\".jpg");
    EXPECT_EQ(Check_Hochkomma(QStringLiteral("O''Neil \"Nord\"")), QStringLiteral("O''Neil \"Nord\""));
}

TEST_F(Pictures, CopyReplacesTheTarget) {
    writeFile(folder_ + "liste.pdf", "new list");
    writeFile(folder_ + "ziel.pdf", "old list");
    // The source is given in drive notation and the target as a plain path; both forms have to
    // work in one call.
    EXPECT_TRUE(Copy_Liste(QStringLiteral("C:\\jymgmbh\\bilder\\liste.pdf"), folder_ + "ziel.pdf", 2, 0));
    EXPECT_EQ(readAll(folder_ + "ziel.pdf"), "new list");
}

TEST_F(Pictures, FailedCopyKeepsTheOldTargetAndSaysSo) {
    writeFile(folder_ + "ziel.pdf", "old list");
    EXPECT_FALSE(Copy_Liste(folder_ + "fehlt.pdf", folder_ + "ziel.pdf", 3, 0));
    EXPECT_EQ(readAll(folder_ + "ziel.pdf"), "old list");

    writeFile(folder_ + "liste.pdf", "new list");
    // Here the source exists but the target folder does not. The copy reports failure rather than
    // creating the folders.
    EXPECT_FALSE(Copy_Liste(folder_ + "liste.pdf", folder_ + "kein/ordner/ziel.pdf", 2, 0));
}

// The path is split at its last backslash into "Prog" and "Pfad". A bare name such as a.exe leaves
// "Pfad" empty, and a code without a text of its own, here 99, gets the general wording.
TEST_F(Pictures, ShowDocumentWarningNamesTheReason) {
    EXPECT_EQ(showDocumentWarning(2, QStringLiteral("C:\\jymgmbh\\bilder\\fehlt.pdf"), QStringLiteral("-p")),
              QStringLiteral("Fehler-Hinweis\r\n\r\nangegebene Programmdatei nicht gefunden\r\n"
                             "Prog: fehlt.pdf\r\nPPar: -p\r\nPfad: C:\\jymgmbh\\bilder"));
    EXPECT_EQ(showDocumentWarning(99, QStringLiteral("a.exe"), QString()),
              QStringLiteral("Fehler-Hinweis\r\n\r\nProgrammaufruf:\r\nunbekannter Fehlerrückgabewert\r\nProg: a.exe\r\nPPar: \r\nPfad: "));
}

// `max` limits the length of the finished name, and `replace` chooses whether a separator becomes
// '_' or disappears.
struct FileNameCase {
    const char* text;
    int max;
    bool replace;
    const char* expected;
};
class FileNames : public ::testing::TestWithParam<FileNameCase> {};
TEST_P(FileNames, AreMadeSafe) {
    const FileNameCase& c = GetParam();
    EXPECT_EQ(StringToDateiName(QString::fromUtf8(c.text), c.max, c.replace), QString::fromUtf8(c.expected));
}
// Umlauts are written out before the name is cut: "Straße" becomes "Strasse", so a limit of 6
// gives "Strass" and ends within the replaced letter. Blank, slash and hyphen follow `replace`,
// while dot, colon, asterisk and quotes are dropped even when it is true, which turns the last
// case into "abcdef_g".
INSTANTIATE_TEST_SUITE_P(Cases, FileNames,
                         ::testing::Values(FileNameCase{"Spielplatz Süd/Nord", 40, true, "Spielplatz_Sued_Nord"},
                                           FileNameCase{"Spielplatz Süd/Nord", 40, false, "SpielplatzSuedNord"},
                                           FileNameCase{"Spielplatz Süd/Nord", 12, true, "Spielplatz_S"},
                                           FileNameCase{"Straße", 5, false, "Stras"},
                                           FileNameCase{"Straße", 6, false, "Strass"},
                                           FileNameCase{"a.b:c*d'e\"f-g", 20, true, "abcdef_g"}));

// Pieces are added behind what the list already holds, so callers reusing a list must clear it. An
// empty piece between two separators is kept, a separator at the end adds none, and an empty text
// adds nothing.
TEST(SmallConversions, SplitAppendsPieces) {
    QStringList li{QStringLiteral("alt")};
    EXPECT_TRUE(A_DecodeInhaltString(li, QStringLiteral("a;b;;c"), QStringLiteral(";")));
    EXPECT_EQ(li, (QStringList{"alt", "a", "b", "", "c"}));
    li.clear();
    A_DecodeInhaltString(li, QStringLiteral("a;b;"), QStringLiteral(";"));
    EXPECT_EQ(li, (QStringList{"a", "b"}));
    li.clear();
    A_DecodeInhaltString(li, QString(), QStringLiteral(";"));
    EXPECT_TRUE(li.isEmpty());
}

TEST(SmallConversions, FieldLengthAndTaskbar) {
    EXPECT_EQ(Check_FeldLaenge(QStringLiteral("Spielplatz"), 5), QStringLiteral("Spiel"));
    EXPECT_EQ(Check_FeldLaenge(QStringLiteral("Sp"), 5), QStringLiteral("Sp"));
    EXPECT_GE(GetTaskbarHeight(), 0);   // a screen is there, without a panel at the bottom
}
