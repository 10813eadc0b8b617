#include "platform/DateiImOrdner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The rule alone: which names of a configured folder may be touched, and where that lands.
TEST(DateiImOrdner, OnlyFilesInsideTheMappedFolderAreAllowed) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir d(dir.path());
    d.mkpath("R/Pict_DB/geloescht");
    d.mkpath("aussen");
    QFile(d.filePath("R/Pict_DB/a.jpg")).open(QIODevice::WriteOnly);
    QFile(d.filePath("aussen/x.jpg")).open(QIODevice::WriteOnly);
    QFile::link(d.filePath("aussen/x.jpg"), d.filePath("R/Pict_DB/raus.jpg"));
    QFile::link(d.filePath("aussen/neu.jpg"), d.filePath("R/Pict_DB/haengt.jpg"));   // leads nowhere
    QFile::link(d.filePath("R/Pict_DB/a.jpg"), d.filePath("R/Pict_DB/drin.jpg"));
    QFile::link(d.filePath("aussen"), d.filePath("R/Pict_DB/korb"));
    qputenv("QUORVIK_DRIVE_R", QFile::encodeName(d.filePath("R")));
    qunsetenv("QUORVIK_DRIVE_Q");
    const QString bilder = QFileInfo(d.filePath("R/Pict_DB")).canonicalFilePath();
    struct Fall {
        QString ordner, name;
        QString erlaubt;   // the path it may touch, relative to the picture folder; empty: refused
    };
    const Fall faelle[] = {
        {"R:\\Pict_DB", "a.jpg", "a.jpg"},
        {"r:\\pict_db\\", "A.JPG", "A.JPG"},   // folder matched as on Windows, the name as given
        {"R:\\Pict_DB", "neu.jpg", "neu.jpg"},   // not there yet: may be written
        {"R:\\Pict_DB", "geloescht\\a.jpg", "geloescht/a.jpg"},
        {"R:\\Pict_DB", "neu/tief/b.jpg", "neu/tief/b.jpg"},
        {"R:\\Pict_DB", "drin.jpg", "a.jpg"},   // a link inside: where it points
        {"R:\\Pict_DB", "../../aussen/x.jpg", {}},
        {"R:\\Pict_DB", "..\\..\\aussen\\x.jpg", {}},
        {"R:\\Pict_DB", d.filePath("aussen/x.jpg"), {}},
        {"R:\\Pict_DB", "R:\\aussen.jpg", {}},
        {"R:\\Pict_DB", "raus.jpg", {}},
        {"R:\\Pict_DB", "haengt.jpg", {}},
        {"R:\\Pict_DB", "korb/x.jpg", {}},
        {"R:\\Pict_DB", "", {}},
        {"R:\\Pict_DB", ".", {}},
        {"Q:\\Pict_DB", "a.jpg", {}},   // drive missing: not the working folder
        {"R:\\Fehlt", "a.jpg", {}},
        {"", "a.jpg", {}},
        {"Pict_DB", "a.jpg", {}},   // a relative folder would be the working folder's
    };
    for (const Fall& f : faelle) {
        const DateiImOrdner r = dateiImOrdner(f.ordner, f.name);
        if (f.erlaubt.isEmpty()) {
            EXPECT_FALSE(r.ok()) << f.ordner.toStdString() << " | " << f.name.toStdString() << " -> " << r.pfad.toStdString();
            EXPECT_TRUE(r.pfad.isEmpty());
        } else {
            EXPECT_TRUE(r.ok()) << f.ordner.toStdString() << " | " << f.name.toStdString() << ": " << r.fehler.toStdString();
            EXPECT_EQ(r.pfad, bilder + "/" + f.erlaubt) << f.name.toStdString();
        }
    }
    const DateiImOrdner fehlt = dateiImOrdner("Q:\\Pict_DB", "a.jpg");
    EXPECT_TRUE(fehlt.fehler.contains("Q:\\Pict_DB")) << fehlt.fehler.toStdString();
    EXPECT_TRUE(dateiImOrdner("R:\\Pict_DB", "raus.jpg").fehler.contains("R:\\Pict_DB"));
    EXPECT_TRUE(dateiImOrdner("R:\\Fehlt", "a.jpg").ordnerFehlt);
    EXPECT_FALSE(dateiImOrdner("Q:\\Pict_DB", "a.jpg").ordnerFehlt);
    qunsetenv("QUORVIK_DRIVE_R");
}

} // namespace
