/*
 * Tests the import rules below the window, with real pictures in temporary folders. Verarbeitung
 * takes a picture from the source folder, makes the optional local copy and the main copy, then
 * settles whether the source is deleted; it returns the stored name, or an empty text when nothing
 * was taken over. Kopieren_Bild is also called directly, with a replaced delete function. Further
 * tests cover the standard folder, the automatic choice of a single camera picture and the start
 * of the photo program.
 */
#include "playgrounds/A_Picture_Import.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "platform/MessageService.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace playgrounds;
using platform::MsgAnswer;

namespace {

// Sets up mode 'D', where the user is asked about deleting the source, without a local copy and
// with a target name that has no extension. Tests change the call record or the data module before
// they call Verarbeitung.
class BildImport : public ::testing::Test {
protected:
    void SetUp() override {
        dm.paths.sIniFileName = dir.filePath("vako.ini");
        quelle = dir.filePath("import");
        ziel = dir.filePath("Pict_DB/M17");
        QDir().mkpath(quelle);
        QDir().mkpath(ziel);
        a.u_impart = 'D';
        a.u_quellpfad = quelle;
        a.u_zielpfad = ziel;
        a.u_zielname = "S010_17";
    }
    // Saves a real JPG of the given size, in the source folder unless another one is named, so
    // that sizes can be compared after the import.
    QString bild(const QString& name, int w = 40, int h = 30, const QString& in = {}) {
        const QString p = QDir(in.isEmpty() ? quelle : in).filePath(name);
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::blue);
        EXPECT_TRUE(img.save(p, "JPG"));
        return p;
    }
    // Reads the size through QImageReader, without loading the whole picture. A file that is
    // missing or unreadable gives an invalid size and so fails the comparison.
    static QSize groesse(const QString& p) { return QImageReader(p).size(); }
    QString imZiel(const QString& n) const { return QDir(ziel).filePath(n); }

    QTemporaryDir dir;
    core::TDataModule01 dm;
    BildImportAufruf a;
    QString quelle, ziel;
    platform::ScriptedMessages msgs;
};

} // namespace

TEST_F(BildImport, TheTargetTakesTheSourcesExtensionWhenItHasNone) {
    EXPECT_EQ(zielMitEndung("S010_17_01", "IMG_0004.JPG"), "S010_17_01.JPG");
    EXPECT_EQ(zielMitEndung("S010_17", "a.jpeg"), "S010_17.jpeg");
    // A target that already has an extension keeps it, even where the source has another.
    EXPECT_EQ(zielMitEndung("T010_5.jpg", "b.jpeg"), "T010_5.jpg");
}

TEST_F(BildImport, DirectModeStoresAFullSizeCopyAndDeletesThePickedSourceAfterYes) {
    bild("IMG_0004.JPG", 2000, 1500);
    msgs.answerNext(MsgAnswer::Yes);
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "IMG_0004.JPG"), "S010_17.JPG");
    EXPECT_EQ(groesse(imZiel("S010_17.JPG")), QSize(2000, 1500));
    EXPECT_FALSE(QFileInfo::exists(QDir(quelle).filePath("IMG_0004.JPG")));
    // The question carries the stored name, extension included, and it is the one box shown.
    EXPECT_EQ(msgs.texts(), QStringList{quelleLoeschenFrage("S010_17.JPG")});
}

TEST_F(BildImport, EnterOnTheDeleteQuestionKeepsTheOriginal) {
    bild("IMG_0004.JPG");
    // Enter takes the box's default button, which here must be the harmless one: the import
    // succeeds and the source stays.
    msgs.pressEnterNext();
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "IMG_0004.JPG"), "S010_17.JPG");
    EXPECT_TRUE(QFileInfo::exists(QDir(quelle).filePath("IMG_0004.JPG")));
}

TEST_F(BildImport, HostedModeReducesAJpgToFit1024ButNotAJpeg) {
    dm.GlVPN = true;
    bild("gross.jpg", 2000, 1500);
    bild("gross.jpeg", 2000, 1500);
    // One No for each of the two imports, so both sources are still there for the folder listing
    // at the end.
    msgs.answerNext(MsgAnswer::No);
    msgs.answerNext(MsgAnswer::No);
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "gross.jpg"), "S010_17.jpg");
    // The second import gets its own target name, so the two results can be measured side by side.
    a.u_zielname = "S010_17_01";
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "gross.jpeg"), "S010_17_01.jpeg");
    // The longer side sets the scale: 2000 to 1024 is 0.512, and 1500 times 0.512 gives 768.
    EXPECT_EQ(groesse(imZiel("S010_17.jpg")), QSize(1024, 768));
    EXPECT_EQ(groesse(imZiel("S010_17_01.jpeg")), QSize(2000, 1500));
    EXPECT_EQ(QDir(quelle).entryList(QDir::Files), (QStringList{"gross.jpeg", "gross.jpg"})) << "no intermediate file stays";
}

TEST_F(BildImport, TheLocalCopyIsFullSize) {
    dm.GlVPN = true;
    a.u_ZielPFad2 = dir.filePath("lokal/M17");
    bild("gross.jpg", 2000, 1500);
    msgs.answerNext(MsgAnswer::No);
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "gross.jpg"), "S010_17.jpg");
    // The reduction applies to the main target alone; the local copy is made from the untouched
    // source.
    EXPECT_EQ(groesse(dir.filePath("lokal/M17/S010_17.jpg")), QSize(2000, 1500));
    EXPECT_EQ(groesse(imZiel("S010_17.jpg")), QSize(1024, 768));
}

TEST_F(BildImport, AFailedLocalCopyTakesNothingOver) {
    // A file occupies the folder's name, so the folder cannot be created and the copy fails,
    // whatever rights the test runs with.
    testsupport::writeFile(dir.filePath("lokal"), "a file where the folder belongs");
    a.u_ZielPFad2 = dir.filePath("lokal");
    bild("a.jpg");
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "a.jpg"), "");
    // The error is the single box: after a failed copy the question about deleting the source must
    // not come up.
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts()[0].startsWith(kLokalFehler) && msgs.texts()[0].contains(dir.filePath("lokal"))) << msgs.texts()[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(imZiel("S010_17.jpg"))) << "the message says nothing was taken over";
    EXPECT_TRUE(QFileInfo::exists(QDir(quelle).filePath("a.jpg")));
}

TEST_F(BildImport, AFailedMainCopyTakesTheLocalCopyBack) {
    a.u_ZielPFad2 = dir.filePath("lokal");
    a.u_zielpfad = dir.filePath("ziel");
    // The local folder is usable here and the main one is not, so the failure comes after the
    // local copy could be made.
    testsupport::writeFile(a.u_zielpfad, "a file where the folder belongs");
    bild("a.jpg");
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "a.jpg"), "");
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts()[0].startsWith(kKopierFehler) && msgs.texts()[0].contains(dir.filePath("ziel"))) << msgs.texts()[0].toStdString();
    // A local copy left behind would look like a picture that had been taken over, so it has to be
    // gone again.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("lokal/S010_17.jpg")));
    EXPECT_TRUE(QFileInfo::exists(QDir(quelle).filePath("a.jpg")));
}

TEST_F(BildImport, ASignPictureReplacesTheOldOne) {
    testsupport::writeFile(imZiel("T010_5.jpg"), "alt");
    a.u_zielname = "T010_5";
    const QString neu = bild("schild.jpg");
    // Read before the import, because the source could be deleted by it. Equal bytes also show
    // that the picture was copied here and not encoded again.
    const QByteArray inhalt = testsupport::readAll(neu);
    msgs.answerNext(MsgAnswer::No);
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "schild.jpg"), "T010_5.jpg");
    EXPECT_EQ(testsupport::readAll(imZiel("T010_5.jpg")), inhalt);
    EXPECT_TRUE(QFileInfo::exists(neu)) << "No keeps the source";
}

TEST_F(BildImport, CameraPicturesGoWithoutAQuestionAndLevel99NeverLosesTheSource) {
    a.u_impart = 'K';
    bild("cam.jpg");
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "cam.jpg"), "S010_17.jpg");
    EXPECT_FALSE(QFileInfo::exists(QDir(quelle).filePath("cam.jpg")));
    EXPECT_TRUE(msgs.shown().empty());

    // At this access level the source stays although camera mode would delete it. The new target
    // name keeps the first import's file from passing for the second's.
    dm.GlZugriff = 99;
    a.u_zielname = "S010_17_01";
    bild("cam.jpg");
    EXPECT_EQ(Verarbeitung(dm, a, quelle, "cam.jpg"), "S010_17_01.jpg");
    EXPECT_TRUE(QFileInfo::exists(QDir(quelle).filePath("cam.jpg")));
}

TEST_F(BildImport, ASourceThatCannotBeDeletedIsTriedFiveTimesAndTheTakeOverStands) {
    BildKopie k;
    k.quelle = bild("cam.jpg");
    k.zielOrdner = ziel;
    k.ziel = "S010_17.jpg";
    k.kamera = true;
    int versuche = 0;
    // The counter goes up with each call and is never below zero, so each attempt reports failure
    // and the calls are counted at the same time.
    k.entferne = [&](const QString&) { return ++versuche < 0; };   // held open by another program
    EXPECT_TRUE(Kopieren_Bild(dm, k));
    EXPECT_EQ(versuche, 5);
    EXPECT_TRUE(QFileInfo::exists(imZiel("S010_17.jpg")));
    // Each failed attempt shows its own box, and a last one says that the source stays: six in
    // all. The return value is true nevertheless, because the picture is already in its target.
    EXPECT_EQ(msgs.texts(), (QStringList{kQuelleOffen, kQuelleOffen, kQuelleOffen, kQuelleOffen, kQuelleOffen, kQuelleNichtGeloescht}));
}

TEST_F(BildImport, CameraModeTakesItsFolderFromTablePicKameraElseTablePicImp) {
    a.u_impart = 'K';
    // The order of precedence is built up from the bottom: first the caller's folder, then
    // Table_PicImp, then Table_PicKamera, which counts in camera mode alone.
    EXPECT_EQ(standardOrdner(dm, a), quelle) << "the caller's folder without configuration";
    core::WriteIniItem(dm.paths.sIniFileName, "Directories", "Table_PicImp", "S:\\Vorrat\\");
    EXPECT_EQ(standardOrdner(dm, a), "S:\\Vorrat\\");
    core::WriteIniItem(dm.paths.sIniFileName, "Directories", "Table_PicKamera", "S:\\Kamera\\");
    EXPECT_EQ(standardOrdner(dm, a), "S:\\Kamera\\");
    a.u_impart = 'D';
    EXPECT_EQ(standardOrdner(dm, a), "S:\\Vorrat\\");

    // In mode 'D' the new folder goes to Table_PicImp, and the call record is updated too, so the
    // same run goes on with it.
    EXPECT_TRUE(setzeStandardOrdner(dm, a, "S:\\Neu\\"));
    EXPECT_EQ(core::GetIniItem(dm.paths.sIniFileName, "Directories", "Table_PicImp"), "S:\\Neu\\");
    EXPECT_EQ(a.u_quellpfad, "S:\\Neu\\");

    // a folder named with a line break would add keys to the file: refused naming it, nothing changed
    const QByteArray vorher = testsupport::readAll(dm.paths.sIniFileName);
    QString fehler;
    EXPECT_FALSE(setzeStandardOrdner(dm, a, "S:\\x\n[Anwendung]\nServiceKennwort=1\\", &fehler));
    EXPECT_TRUE(fehler.contains("S:\\x<LF>[Anwendung]<LF>ServiceKennwort=1")) << fehler.toStdString();
    EXPECT_EQ(testsupport::readAll(dm.paths.sIniFileName), vorher);
    // A refusal must leave the call record alone as well, or this run would use a folder that the
    // file does not name.
    EXPECT_EQ(a.u_quellpfad, "S:\\Neu\\");
}

TEST_F(BildImport, OnlyASingleWaitingJpgIsTakenWithoutAChoice) {
    EXPECT_EQ(einzigesKameraBild(quelle), "");
    const QString p = bild("IMG_1.JPG");
    // A .jpeg does not count as a waiting picture, while .JPG in capitals does; so there is still
    // exactly one candidate. A second .jpg makes the choice unclear and the result empty.
    bild("notiz.jpeg");
    EXPECT_EQ(einzigesKameraBild(quelle), p);
    bild("IMG_2.jpg");
    EXPECT_EQ(einzigesKameraBild(quelle), "");
}

TEST_F(BildImport, ThePhotoProgramStartsOncePerRun) {
    QStringList geoeffnet;
    // Stands in for the system's way of opening a program: it notes the path and reports success,
    // so nothing is really started.
    const auto oeffnen = [&](const QString& p) {
        geoeffnet << p;
        return true;
    };
    // A call without configuration must not use up the one start, since the next call with valid
    // entries still has to succeed.
    EXPECT_FALSE(starteFotoProgramm(dm, oeffnen)) << "nothing configured";
    testsupport::writeFile(dir.filePath("foto/foto.exe"), "x");
    core::WriteIniItem(dm.paths.sIniFileName, "EXTPROG", "Foto_ProgName", "foto.exe");
    core::WriteIniItem(dm.paths.sIniFileName, "EXTPROG", "Foto_ProgPfad", dir.filePath("foto"));
    EXPECT_TRUE(starteFotoProgramm(dm, oeffnen));
    EXPECT_FALSE(starteFotoProgramm(dm, oeffnen));
    // The second call returned false without reaching the opener, so a single path was noted.
    EXPECT_EQ(geoeffnet.size(), 1);
    EXPECT_TRUE(geoeffnet.value(0).endsWith("foto/foto.exe"));
}
