/*
 * Checks the start-up rules that need no database: finding the ini file, scrambling text,
 * normalising tenant numbers, scaling forms, and reading versions and server texts. The search
 * tests share a fixture that describes drives through environment variables backed by temporary
 * directories. The other tests feed fixed values into one function each and compare the result.
 */
#include "core/ITB_Func.h"
#include "core/Men_form.h"
#include "core/VAKOStart.h"
#include "core/ZDM01.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace core;

namespace {
void touchIni(const QString& root) {
    // QFile::open creates no missing directories, so the path has to exist before the file is
    // written.
    QDir(root).mkpath("jymgmbh/prog");
    QFile f(root + "/jymgmbh/prog/vako.ini");
    f.open(QIODevice::WriteOnly);
    f.write("[Database]\r\nDBName=X\r\n");
}
} // namespace

class ConfigSearch : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment belongs to the whole process, so a drive set by one test would still be
        // there in the next. Clearing all letters makes the test order irrelevant.
        for (char l = 'A'; l <= 'Z'; ++l) {
            qunsetenv(QByteArray("QUORVIK_DRIVE_") + l);
            qunsetenv(QByteArray("QUORVIK_DRIVE_") + l + "_TYPE");
        }
        // Drive C is present in each test but holds no ini file until touchIni puts one there.
        qputenv("QUORVIK_DRIVE_C", c_.path().toLocal8Bit());
    }
    QTemporaryDir c_, d_, e_;
};

TEST_F(ConfigSearch, DriveCFirst) {
    touchIni(c_.path());
    qputenv("QUORVIK_DRIVE_D", d_.path().toLocal8Bit());
    touchIni(d_.path());
    EXPECT_EQ(findIniFile(), c_.path() + "/jymgmbh/prog/vako.ini");
}

TEST_F(ConfigSearch, FirstFixedDriveThatHoldsTheFile) {
    qputenv("QUORVIK_DRIVE_D", d_.path().toLocal8Bit());
    // D holds the file and comes before E, yet its type rules it out. E has no type set and counts
    // as a fixed drive.
    qputenv("QUORVIK_DRIVE_D_TYPE", "removable");
    touchIni(d_.path());
    qputenv("QUORVIK_DRIVE_E", e_.path().toLocal8Bit());
    touchIni(e_.path());
    EXPECT_EQ(findIniFile(), e_.path() + "/jymgmbh/prog/vako.ini");
}

TEST_F(ConfigSearch, NoFileAnywhere) { EXPECT_EQ(findIniFile(), QString()); }

TEST(XORverschl, RoundTripAndControlCharacters) {
    for (const QString& s : {QString("sa"), QString("Geheim!2022"), QString::fromUtf8("Pässwörd mit Leerzeichen"), QString("x").repeated(40)})
        EXPECT_EQ(XORverschl(XORverschl(s)), s) << s.toStdString();
    // characters below 32 stay and still advance the key
    const QString withTab = QString("a\tb");
    const QString scrambled = XORverschl(withTab);
    EXPECT_EQ(scrambled[1], QChar('\t'));
    // The b stands at index 2 in both texts. Had the tab not used up a key position, b would be
    // scrambled with the key for index 1.
    EXPECT_EQ(scrambled[2], XORverschl("xxb")[2]);
    EXPECT_NE(XORverschl("secret"), "secret");
}

TEST(StartRules, TenantNormalisation) {
    struct Case { QString in, out; };
    for (const Case& c : {Case{"007", "7"}, Case{"", "0"}, Case{"abc", "0"}, Case{" 12 ", "12"}, Case{"0", "0"}})
        EXPECT_EQ(normaliseTenant(c.in), c.out) << c.in.toStdString();
}

TEST(StartRules, BusinessDatabaseIsChosenExactly) {
    EXPECT_TRUE(isBusinessDatabase("VAKO_001"));
    EXPECT_TRUE(isBusinessDatabase("VEREIN_001"));
    EXPECT_FALSE(isBusinessDatabase("vako_001"));
    EXPECT_FALSE(isBusinessDatabase("VAKO_100"));
}

TEST(StartRules, ScaleTable) {
    struct Case { int design, screen, factor; };
    // Several pairs sit on either side of a step: for design height 768, screen 799 still gives 98
    // and 800 gives 103.
    const Case cases[] = {{768, 768, 98}, {768, 799, 98}, {768, 800, 103}, {768, 1024, 123}, {768, 1050, 133},
                          {768, 1080, 138}, {768, 1200, 152}, {768, 1601, 180}, {1080, 1080, 100}, {1080, 1201, 115},
                          {1080, 1401, 130}, {1080, 2160, 160}, {900, 1080, 98}};
    for (const Case& c : cases) EXPECT_EQ(scaleFactor(c.design, c.screen), c.factor) << c.design << "/" << c.screen;
}

TEST(StartRules, BuildDateOfVersion) {
    EXPECT_EQ(buildDate("V221209.1"), QDate(2022, 12, 9));
    EXPECT_EQ(buildDate("V230101.1"), QDate(2023, 1, 1));
}

TEST(StartRules, ServerTextGivesHostPortAndDatabase) {
    struct Case { QString in, host; int port; QString database; };
    const Case cases[] = {{"db.example", "db.example", 5432, "quorvik"},
                          {"10.0.0.5:6543", "10.0.0.5", 6543, "quorvik"},
                          {"pg:5433/firma", "pg", 5433, "firma"},
                          {"", "127.0.0.1", 5432, "quorvik"}};
    for (const Case& c : cases) {
        QString host = "127.0.0.1", database = "quorvik";
        int port = 5432;
        parseServer(c.in, host, port, database);
        EXPECT_EQ(host, c.host);
        EXPECT_EQ(port, c.port);
        EXPECT_EQ(database, c.database);
    }
}

TEST(StartRules, ShellErrorTexts) {
    EXPECT_EQ(ShellExecuteErrMessage(2), "Datei wurde nicht gefunden.");
    EXPECT_EQ(ShellExecuteErrMessage(99), "Ein Unbekannter Fehler ist aufgetreten. (99)");
}
