#include "platform/DateiImOrdner.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// A temporary folder as drive R:, drive Q: missing.
class DateiImOrdnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        d.mkpath("R");
        qputenv("QUORVIK_DRIVE_R", QFile::encodeName(d.filePath("R")));
        qunsetenv("QUORVIK_DRIVE_Q");
    }
    void TearDown() override { qunsetenv("QUORVIK_DRIVE_R"); }
    QTemporaryDir dir_;
    const QDir d{dir_.path()};
};

// The rule alone: which names of a configured folder may be touched, and where that lands.
TEST_F(DateiImOrdnerTest, OnlyFilesInsideTheMappedFolderAreAllowed) {
    d.mkpath("R/Pict_DB/geloescht");
    d.mkpath("aussen");
    QFile(d.filePath("R/Pict_DB/a.jpg")).open(QIODevice::WriteOnly);
    QFile(d.filePath("aussen/x.jpg")).open(QIODevice::WriteOnly);
    QFile::link(d.filePath("aussen/x.jpg"), d.filePath("R/Pict_DB/raus.jpg"));
    QFile::link(d.filePath("aussen/neu.jpg"), d.filePath("R/Pict_DB/haengt.jpg"));   // leads nowhere
    QFile::link(d.filePath("R/Pict_DB/a.jpg"), d.filePath("R/Pict_DB/drin.jpg"));
    QFile::link(d.filePath("aussen"), d.filePath("R/Pict_DB/korb"));
    QFile::link(d.filePath("R/Pict_DB/geloescht"), d.filePath("R/Pict_DB/innen"));   // a subfolder that is a link, even inside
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
        {"R:\\Pict_DB", "drin.jpg", "drin.jpg"},   // a link inside: the link itself, never its target
        {"R:\\Pict_DB", "../../aussen/x.jpg", {}},
        {"R:\\Pict_DB", "..\\..\\aussen\\x.jpg", {}},
        {"R:\\Pict_DB", d.filePath("aussen/x.jpg"), {}},
        {"R:\\Pict_DB", "R:\\aussen.jpg", {}},
        {"R:\\Pict_DB", "raus.jpg", {}},
        {"R:\\Pict_DB", "haengt.jpg", {}},
        {"R:\\Pict_DB", "korb/x.jpg", {}},
        {"R:\\Pict_DB", "innen/a.jpg", {}},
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
}

// The one answer to "does this path lie in that folder": a link that leads into the folder from outside is
// followed, a subfolder below it that is a link is not, whether named by path or by name.
TEST_F(DateiImOrdnerTest, APathLiesInAFolderAsItResolves) {
    d.mkpath("R/ReAus/2026");
    d.mkpath("aussen");
    QFile::link(d.filePath("R/ReAus"), d.filePath("aussen/zumArchiv"));
    QFile::link(d.filePath("aussen"), d.filePath("R/ReAus/raus"));
    QFile::link(d.filePath("R/ReAus/2026"), d.filePath("R/ReAus/innen"));
    struct Fall {
        QString ordner, pfad;
        bool drin;
    };
    const Fall faelle[] = {
        {"R:\\ReAus", d.filePath("R/ReAus"), true},
        {"R:\\ReAus", d.filePath("R/ReAus/2026/R1.pdf"), true},
        {"R:\\ReAus", d.filePath("R/ReAus/2027/neu/R1.pdf"), true},   // folders not made yet
        {"R:\\ReAus", d.filePath("aussen/zumArchiv/2026/R1.pdf"), true},   // a link into it
        {"R:\\ReAus", d.filePath("R/ReAus/raus/R1.pdf"), false},   // a link out of it
        {"R:\\ReAus", d.filePath("R/ReAus/innen/R1.pdf"), false},   // a subfolder that is a link, even inside
        {"R:\\ReAus", d.filePath("R/ReAus/../ReAus2/R1.pdf"), false},
        {"R:\\ReAus", d.filePath("R/ReAusMehr.pdf"), false},
        {"Q:\\ReAus", d.filePath("R/ReAus/2026/R1.pdf"), false},   // drive missing
        {"ReAus", "ReAus/R1.pdf", false},   // a relative folder is the working folder's
        {"R:\\ReAus", "", false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(!f.pfad.isEmpty() && dateiImOrdner(f.ordner, QFileInfo(f.pfad).absoluteFilePath()).ok(), f.drin)
            << f.ordner.toStdString() << " | " << f.pfad.toStdString();
    // the same answer for the name below the folder as for the path
    EXPECT_FALSE(dateiImOrdner("R:\\ReAus", "innen/R1.pdf").ok());
    EXPECT_TRUE(dateiImOrdner("R:\\ReAus", "2026/R1.pdf").ok());
}

// A read through the opened folder takes the entry itself: a link (even to a file of the folder), a pipe and
// a folder are refused naming the entry; a missing file is just not there.
TEST_F(DateiImOrdnerTest, AReadThroughTheFolderTakesNothingButAFileOfIt) {
    d.mkpath("R/Pict_DB/sub");
    QFile a(d.filePath("R/Pict_DB/a.jpg"));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly) && a.write("bild") == 4);
    a.close();
    QFile::link(d.filePath("R/Pict_DB/a.jpg"), d.filePath("R/Pict_DB/drin.jpg"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(d.filePath("R/Pict_DB/rohr")).constData(), 0600), 0);
    const OffenerOrdner o = OffenerOrdner::oeffnen("R:\\Pict_DB");
    ASSERT_TRUE(o.ok());
    const struct {
        const char* name;
        bool gelesen;
        bool genannt;   // refused naming it
    } faelle[] = {{"a.jpg", true, false}, {"drin.jpg", false, true}, {"rohr", false, true}, {"sub", false, true}, {"fehlt.jpg", false, false}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        QFile datei;
        QString fehler;
        EXPECT_EQ(o.lesen(f.name, datei, &fehler), f.gelesen);
        EXPECT_EQ(datei.readAll(), f.gelesen ? QByteArray("bild") : QByteArray());
        EXPECT_EQ(fehler.contains(f.name), f.genannt) << fehler.toStdString();
    }
}

// A delete or move acts on the entry named: a link inside the folder goes itself, its target stays; a link
// out of the folder is refused naming the folder and nothing moves.
TEST_F(DateiImOrdnerTest, DeleteAndMoveActOnTheLinkNeverOnItsTarget) {
    const auto richteEin = [&] {
        for (const char* o : {"Pict_DB", "aussen"}) QDir(d.filePath(o)).removeRecursively();
        d.mkpath("Pict_DB/geloescht");
        d.mkpath("aussen");
        for (const char* n : {"Pict_DB/S010_1.jpg", "aussen/x.jpg"}) {
            QFile f(d.filePath(n));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(n);
        }
        ASSERT_TRUE(QFile::link("S010_1.jpg", d.filePath("Pict_DB/S010_2.jpg")));
        ASSERT_TRUE(QFile::link(d.filePath("aussen/x.jpg"), d.filePath("Pict_DB/raus.jpg")));
    };
    const QString ordner = d.filePath("Pict_DB");
    const auto korb = [&] { return OffenerOrdner::oeffnen(ordner, "geloescht"); };
    struct Fall {
        const char* was;
        std::function<bool(const OffenerOrdner&)> tu;
        bool erlaubt;
        QStringList danach;   // entries of the folder and its "geloescht" afterwards
    };
    const QStringList alle{"S010_1.jpg", "S010_2.jpg", "raus.jpg"};
    const Fall faelle[] = {
        {"delete a link inside", [&](const OffenerOrdner&) { return entferneImOrdner(ordner, "S010_2.jpg").ok(); }, true,
         {"S010_1.jpg", "raus.jpg"}},
        {"delete through the opened folder", [](const OffenerOrdner& o) { return o.entfernen("S010_2.jpg"); }, true, {"S010_1.jpg", "raus.jpg"}},
        {"move a link inside", [&](const OffenerOrdner& o) { return o.verschieben("S010_2.jpg", korb(), "S010_2.jpg", false); }, true,
         {"S010_1.jpg", "geloescht/S010_2.jpg", "raus.jpg"}},
        {"write over a link inside", [](const OffenerOrdner& o) { return o.schreiben("S010_2.jpg", "neu"); }, true, alle},
        {"delete a link out", [&](const OffenerOrdner&) { return entferneImOrdner(ordner, "raus.jpg").ok(); }, false, alle},
        {"move a link out", [&](const OffenerOrdner& o) { return o.verschieben("raus.jpg", korb(), "raus.jpg", false); }, false, alle},
        {"write over a link out", [](const OffenerOrdner& o) { return o.schreiben("raus.jpg", "neu"); }, false, alle},
    };
    for (const Fall& f : faelle) {
        richteEin();
        const OffenerOrdner o = OffenerOrdner::oeffnen(ordner);
        ASSERT_TRUE(o.ok()) << o.fehler().toStdString();
        EXPECT_EQ(f.tu(o), f.erlaubt) << f.was;
        QStringList da;
        for (const QString& n : QDir(ordner).entryList(QDir::Files | QDir::System | QDir::Hidden)) da << n;
        for (const QString& n : QDir(ordner + "/geloescht").entryList(QDir::Files | QDir::System | QDir::Hidden)) da << "geloescht/" + n;
        da.sort();
        EXPECT_EQ(da, f.danach) << f.was;
        QFile ziel(d.filePath("Pict_DB/S010_1.jpg")), aussen(d.filePath("aussen/x.jpg"));
        ASSERT_TRUE(ziel.open(QIODevice::ReadOnly)) << f.was << ": the link's target is gone";
        EXPECT_EQ(ziel.readAll(), "Pict_DB/S010_1.jpg") << f.was;
        ASSERT_TRUE(aussen.open(QIODevice::ReadOnly)) << f.was;
        EXPECT_EQ(aussen.readAll(), "aussen/x.jpg") << f.was;
    }
    richteEin();
    const DateiImOrdner raus = entferneImOrdner(ordner, "raus.jpg");
    EXPECT_TRUE(raus.fehler.contains(ordner)) << raus.fehler.toStdString();
}

} // namespace
