/*
 * Runs the picture import window as a user meets it, in camera mode 'K' and in file choice mode
 * 'D'. Much of the work happens in the dialog's constructor: it finds or asks for the source
 * picture and may put the question about the standard folder. Folders, ini entries, answers and
 * the dateiWahl hook must therefore be ready before the dialog is built. The button BtnUebernehmen
 * then stores the picture and closes the window with the new name.
 */
#include "playgrounds/A_Picture_Import_form.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "support/DatenbankLinks.h"
#include "support/Files.h"
#include "support/FormDriver.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace playgrounds;
using platform::MsgAnswer;
using testsupport::kind;

namespace {

// Gives each test separate camera and stock folders, both entered in the ini file, and a call
// record in camera mode; tests of the file choice switch u_impart to 'D'.
class BildImportFenster : public ::testing::Test {
protected:
    void SetUp() override {
        dm.paths.sIniFileName = dir.filePath("vako.ini");
        kamera = dir.filePath("kamera/");
        vorrat = dir.filePath("vorrat/");
        QDir().mkpath(kamera);
        QDir().mkpath(vorrat);
        core::WriteIniItem(dm.paths.sIniFileName, "Directories", "Table_PicKamera", kamera);
        core::WriteIniItem(dm.paths.sIniFileName, "Directories", "Table_PicImp", vorrat);
        a.u_impart = 'K';
        a.u_zielpfad = dir.filePath("Pict_DB");
        a.u_zielname = "S010_17";
        a.u_quelltab = "VAKO010";
        a.u_quellNr = "17";
    }
    // Writes a small real JPG and returns its path. The format is given explicitly, so the content
    // does not depend on the extension in the name. EXPECT is used because ASSERT cannot stand in
    // a function that returns a value.
    QString bild(const QString& ordner, const QString& name) {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::yellow);
        const QString p = QDir(ordner).filePath(name);
        EXPECT_TRUE(img.save(p, "JPG"));
        return p;
    }

    QTemporaryDir dir;
    core::TDataModule01 dm;
    BildImportAufruf a;
    QString kamera, vorrat;
    platform::ScriptedMessages msgs;
};

} // namespace

TEST_F(BildImportFenster, ASingleCameraPictureIsShownAtOnceAndTakenOverWithoutAQuestion) {
    const QString quelle = bild(kamera, "IMG_1.jpg");
    TFrm_A_Picture_Import dlg(dm, a);
    EXPECT_EQ(kind<QLineEdit>(dlg, "EdBildNr")->text(), "0");
    EXPECT_EQ(kind<QLineEdit>(dlg, "EdBildName")->text(), "S010_17");
    // The lone picture was picked up while the dialog was being built; no click has happened yet.
    EXPECT_EQ(dlg.name_bild_org, "IMG_1.jpg");
    kind<QPushButton>(dlg, "BtnUebernehmen")->click();
    // The target name came without an extension and takes that of the source.
    EXPECT_EQ(dlg.name_bild_neu, "S010_17.jpg");
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Pict_DB/S010_17.jpg")));
    EXPECT_FALSE(QFileInfo::exists(quelle));
    EXPECT_TRUE(msgs.shown().empty());
}

// The camera folder's one picture is a link to the open database, its -wal or -shm: refused naming it and
// never read for the preview, so the database keeps its locks.
TEST_F(BildImportFenster, ALinkToTheDatabaseIsRefusedAndNotShown) {
    const testsupport::OffeneSqlite offen(dir.filePath("daten"));
    ASSERT_FALSE(offen.datei().isEmpty());
    // Every kind of link is put at this same path, so the camera folder offers exactly one
    // candidate and the window tries to take it at once.
    const QString link = QDir(kamera).filePath("IMG_1.jpg");
    for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
        SCOPED_TRACE(l.name());
        ASSERT_TRUE(testsupport::legeLinkAn(offen.datei(), l, link));
        // The script is shared by all rounds; without clearing it, a refusal from an earlier round
        // would satisfy the check below.
        msgs.clear();
        TFrm_A_Picture_Import dlg(dm, a);
        EXPECT_TRUE(msgs.contains(link)) << msgs.texts().join('|').toStdString();
        EXPECT_TRUE(dlg.name_bild_org.isEmpty());
        ASSERT_TRUE(offen.unberuehrt());
    }
}

// A folder whose name holds a line break would add keys to vako.ini: the window shows the refusal naming
// it, and the file stays as it was.
TEST_F(BildImportFenster, APickedFileFromAnotherFolderMayBecomeTheStandard) {
    a.u_impart = 'D';
    for (const bool umbruch : {true, false}) {
        SCOPED_TRACE(umbruch ? "a line break in the folder's name" : "a plain folder");
        const QString anders = dir.filePath(umbruch ? "anders\n[Anwendung]\nServiceKennwort=1" : "anders");
        QDir().mkpath(anders);
        const QString quelle = bild(anders, "foto.jpg");
        // Taken anew in each round, just before the dialog, so that a later difference can come
        // only from the dialog.
        const QByteArray vorher = testsupport::readAll(dm.paths.sIniFileName);
        QString gezeigt;
        // Replaces the file dialog, which would wait for a user. The hook is static and this
        // function refers to locals of the loop, so it is reset as soon as the dialog has been
        // built.
        TFrm_A_Picture_Import::dateiWahl = [&](QWidget*, const QString& ordner) {
            gezeigt = ordner;
            return quelle;
        };
        msgs.clear();
        // Yes asks for the new standard folder in both rounds; whether it is stored then depends
        // on the folder's name alone.
        msgs.answerNext(MsgAnswer::Yes);
        TFrm_A_Picture_Import dlg(dm, a);
        TFrm_A_Picture_Import::dateiWahl = nullptr;
        EXPECT_FALSE(gezeigt.isEmpty()) << "the choice starts in the standard folder";
        EXPECT_EQ(dlg.name_bild_org, "foto.jpg");
        // The plain folder brings the question alone, the one with the line break the question and
        // then the refusal.
        ASSERT_EQ(msgs.shown().size(), umbruch ? 2u : 1u);
        EXPECT_TRUE(msgs.texts().first().startsWith("FRAGE zur Bildquelle:"));
        if (umbruch) {
            EXPECT_EQ(msgs.shown().back().kind, platform::MsgKind::Warning);
            EXPECT_TRUE(msgs.texts().back().contains("anders<LF>[Anwendung]<LF>ServiceKennwort=1")) << msgs.texts().back().toStdString();
            EXPECT_EQ(testsupport::readAll(dm.paths.sIniFileName), vorher);
            // Had the name been written as it is, its second line would have opened a section and
            // its third set this key.
            EXPECT_TRUE(core::GetIniItem(dm.paths.sIniFileName, "Anwendung", "ServiceKennwort").isEmpty());
        } else {
            // Both sides are cleaned because a closing slash or a different separator would make
            // equal folders look different.
            EXPECT_EQ(QDir::cleanPath(core::GetIniItem(dm.paths.sIniFileName, "Directories", "Table_PicImp")), QDir::cleanPath(anders));
        }
    }
}

TEST_F(BildImportFenster, TheRegisteredWindowHandsBackTheStoredName) {
    bild(kamera, "IMG_2.JPG");
    TFrm_A_Picture_Import::registerWindow();
    // Has to be arranged before the window opens: open returns only after the modal window has
    // closed, and this click is what closes it.
    testsupport::wennModal(kPictureImportWindow, [](QWidget& w) { kind<QPushButton>(w, "BtnUebernehmen")->click(); });
    const core::WindowResult r = core::WindowRegistry::open(nullptr, dm, bildImportCall(a));
    core::WindowRegistry::remove(kPictureImportWindow);
    EXPECT_TRUE(r.accepted());
    // The caller gets the name through the result's field, with the extension's capitals kept from
    // IMG_2.JPG.
    EXPECT_EQ(r.field("name_bild_neu").toString(), "S010_17.JPG");
}

// The configuration names its folders as Windows paths; what the user reads names the folder of this
// machine, and the record the picture belongs to by its kind, not by its table.
TEST_F(BildImportFenster, TheQuestionNamesTheNativeFolderAndTheLabelsTheRecordsKind) {
    QTemporaryDir laufwerk;
    qputenv("QUORVIK_DRIVE_C", laufwerk.path().toLocal8Bit());
    QDir(laufwerk.path()).mkpath("jymgmbh/Import");
    core::WriteIniItem(dm.paths.sIniFileName, "Directories", "Table_PicImp", "C:\\jymgmbh\\Import");
    a.u_impart = 'D';
    a.u_quelltab = "VAKO020";
    // The picked file lies outside the configured folder; that difference is what brings up the
    // question.
    const QString anders = dir.filePath("anders");
    QDir().mkpath(anders);
    const QString quelle = bild(anders, "foto.jpg");
    TFrm_A_Picture_Import::dateiWahl = [&](QWidget*, const QString&) { return quelle; };
    msgs.answerNext(MsgAnswer::No);
    TFrm_A_Picture_Import dlg(dm, a);
    TFrm_A_Picture_Import::dateiWahl = nullptr;
    // The drive mapping has to last through the constructor, where the question's text is put
    // together.
    qunsetenv("QUORVIK_DRIVE_C");
    ASSERT_EQ(msgs.shown().size(), 1u);
    const QString frage = msgs.texts().first();
    EXPECT_FALSE(frage.contains("C:\\")) << frage.toStdString();
    // C:\jymgmbh\Import has to appear as the matching folder below the temporary drive, since that
    // is where the user would find it.
    EXPECT_TRUE(frage.contains(QDir::toNativeSeparators(laufwerk.filePath("jymgmbh/Import")))) << frage.toStdString();
    EXPECT_TRUE(frage.contains(QDir::toNativeSeparators(anders))) << frage.toStdString();
    EXPECT_EQ(kind<QLabel>(dlg, "LblQuellTab")->text(), "Bild zu: Befund");
    EXPECT_EQ(kind<QLabel>(dlg, "LblQuellNr")->text(), "Nr. 17");
}
