/*
 * Drives the picture viewer window against a real JPG in a temporary folder. One test opens it
 * through WindowRegistry with a missing file, the other builds the dialog directly and clicks its
 * export button. Scripted messages answer and record the boxes, and the controls are looked up by
 * their object names, so renaming one breaks these tests.
 */
#include "playgrounds/A_BildAnzeige_form.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "playgrounds/A_BildAnzeige.h"
#include "support/FormDriver.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace playgrounds;
using testsupport::kind;

namespace {
class BildAnzeigeFenster : public ::testing::Test {
protected:
    void SetUp() override {
        dm.paths.sIniFileName = dir.filePath("vako.ini");
        dm.paths.sTableDirPic = dir.path();   // the picture lies in the store
        bild = dir.filePath("S010_17.jpg");
        QImage img(20, 10, QImage::Format_RGB32);
        img.fill(Qt::gray);
        // A failed assertion in SetUp keeps the test body from running, so no test goes on without
        // its picture.
        ASSERT_TRUE(img.save(bild, "JPG"));
    }
    QTemporaryDir dir;
    core::TDataModule01 dm;
    QString bild;
    platform::ScriptedMessages msgs;
};
} // namespace

TEST_F(BildAnzeigeFenster, AMissingPictureIsReportedAndTheViewerDoesNotOpen) {
    const QString fehlt = dir.filePath("S010_99.jpg");
    TFrmA_BildAnzeige::registerWindow();
    const core::WindowResult r = core::WindowRegistry::open(nullptr, dm, bildAnzeigeCall(fehlt, "", "Nord", "Bank"));
    // The registration outlives the test unless it is taken out again.
    core::WindowRegistry::remove(kBildAnzeigeWindow);
    EXPECT_FALSE(r.accepted());
    EXPECT_EQ(msgs.texts(), QStringList{nichtGefundenText(fehlt)});
}

TEST_F(BildAnzeigeFenster, ShowsThePictureUnscaledAndExportsItAfterYes) {
    const QString exp = dir.filePath("export");
    QDir().mkpath(exp);
    // The export folder comes from the ini file, so it has to be written before the click.
    core::WriteIniItem(dm.paths.sIniFileName, "Directories", "Table_PicExp", exp);
    TFrmA_BildAnzeige dlg(dm, bild, "05.03.2024 14:07:00", "Spielplatz Am Bach", "Schaukel 2.1");
    EXPECT_EQ(dlg.windowTitle(), "QVX Bildausgabe");
    EXPECT_EQ(kind<QLabel>(dlg, "LblBild")->text(), bild + "  erstellt am 05.03.2024 14:07:00");
    EXPECT_EQ(kind<QLabel>(dlg, "ImgBild")->pixmap().size(), QSize(20, 10));
    // No answer is queued, so the question gets the script's default, Yes, and the export goes
    // ahead.
    kind<QPushButton>(dlg, "BtnExport")->click();
    EXPECT_EQ(msgs.texts(), QStringList{kExportFrage});
    // The dot in "Schaukel 2.1" has become an underscore; the one dot left starts the extension.
    EXPECT_TRUE(QFileInfo::exists(exp + "/Spielplatz Am Bach_Schaukel 2_1.jpg"));
}
