/*
 * Checks how a picture is exported: how its file name is built from playground and object, which
 * folder it goes to, and what happens when that folder is missing. The files hold short texts
 * instead of images, since the export is judged by the bytes that arrive.
 */
#include "playgrounds/A_BildAnzeige.h"

#include "core/DataModule.h"
#include "core/ITB_Func.h"
#include "platform/MessageService.h"
#include "support/Files.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace playgrounds;

// Traced through the rows: a dot or semicolon turns into an underscore, ß into ss, while slash,
// brackets, %, + and € drop out. Umlauts, hyphens and inner blanks stay. The picture gives nothing
// but its extension, whose case is kept, so "x.JPG" ends in ".JPG".
TEST(BildExport, NameIsPlaygroundAndObjectCleanedForAFile) {
    struct Fall {
        const char *spp, *obj, *bild, *erwartet;
    };
    for (const Fall& f : {Fall{"Spielplatz Am Bach", "Schaukel 2.1", "C:\\Pict_DB\\S010_17.jpg", "Spielplatz Am Bach_Schaukel 2_1.jpg"},
                          Fall{"Straße/Weg", "Rutsche (alt)", "/p/S010_3.jpeg", "StrasseWeg_Rutsche alt.jpeg"},
                          Fall{"Ühlenweg; Süd", "Wippe-Öl_1", "x.JPG", "Ühlenweg_ Süd_Wippe-Öl_1.JPG"},
                          Fall{"Platz", "Bank 50%+€", "x.jpg", "Platz_Bank 50.jpg"}})
        EXPECT_EQ(exportName(QString::fromUtf8(f.spp), QString::fromUtf8(f.obj), QString::fromUtf8(f.bild)),
                  QString::fromUtf8(f.erwartet));
}

namespace {
class BildExportDatei : public ::testing::Test {
protected:
    void SetUp() override {
        dm.paths.sIniFileName = dir.filePath("vako.ini");
        bild = dir.filePath("Pict_DB/S010_17.jpg");
        testsupport::writeFile(bild, "neu");
    }
    QTemporaryDir dir;
    core::TDataModule01 dm;
    QString bild;
    platform::ScriptedMessages msgs;
};
} // namespace

TEST_F(BildExportDatei, ExportReplacesAFileOfTheSameName) {
    const QString exp = dir.filePath("export");
    QDir().mkpath(exp);
    core::WriteIniItem(dm.paths.sIniFileName, "Directories", "Table_PicExp", exp);
    // An older export of the same name lies there first; afterwards the file must read "neu", and
    // no box may have asked about replacing it.
    testsupport::writeFile(exp + "/Spielplatz Am Bach_Schaukel 2_1.jpg", "alt");
    EXPECT_TRUE(exportiereBild(dm, bild, "Spielplatz Am Bach", "Schaukel 2.1"));
    EXPECT_EQ(testsupport::readAll(exp + "/Spielplatz Am Bach_Schaukel 2_1.jpg"), "neu");
    EXPECT_TRUE(msgs.shown().empty());
}

TEST_F(BildExportDatei, WithoutAnExportFolderItGoesToJymgmbhOnDriveC) {
    // Nothing is configured here, and the folder comes back as a Windows path, not yet mapped to
    // this machine.
    EXPECT_EQ(exportOrdner(dm), "c:\\jymgmbh");
    // From here drive C stands for the temporary folder, so the copy lands in its subfolder. That
    // folder is made by hand, because a missing one makes the export fail.
    qputenv("QUORVIK_DRIVE_C", dir.path().toUtf8());
    QDir().mkpath(dir.filePath("jymgmbh"));
    EXPECT_TRUE(exportiereBild(dm, bild, "Nord", "Bank"));
    qunsetenv("QUORVIK_DRIVE_C");
    EXPECT_EQ(testsupport::readAll(dir.filePath("jymgmbh/Nord_Bank.jpg")), "neu");
}

TEST_F(BildExportDatei, AMissingExportFolderIsReported) {
    // The folder is named in the ini file but not created; the message has to contain its path so
    // the user can find the wrong entry.
    core::WriteIniItem(dm.paths.sIniFileName, "Directories", "Table_PicExp", dir.filePath("fehlt"));
    EXPECT_FALSE(exportiereBild(dm, bild, "Nord", "Bank"));
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts()[0].startsWith(kExportFehler) && msgs.texts()[0].contains(dir.filePath("fehlt"))) << msgs.texts()[0].toStdString();
}
