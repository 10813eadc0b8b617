/*
 * Checks how drive-letter paths turn into local folders bound through QUORVIK_DRIVE_ environment
 * variables, with C and D bound to temporary folders by the fixture and E left unbound.
 */
#include "platform/PathMapping.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

class PathMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QUORVIK_DRIVE_C", c_.path().toLocal8Bit());
        qputenv("QUORVIK_DRIVE_D", d_.path().toLocal8Bit());
        // A value inherited from the calling environment would break the cases that expect E to be
        // absent.
        qunsetenv("QUORVIK_DRIVE_E");
        // Only these lower-case folders exist, so "JYMGmbH\Prog" must come out as "jymgmbh/prog",
        // while "Daten\BACKUPS" has no match and keeps its spelling.
        QDir(c_.path()).mkpath("jymgmbh/prog");
    }
    void TearDown() override {
        qunsetenv("QUORVIK_DRIVE_C");
        qunsetenv("QUORVIK_DRIVE_D");
    }
    QTemporaryDir c_, d_;
};

TEST_F(PathMappingTest, MapsDrivesAndMatchesExistingFoldersWithoutCase) {
    struct Case { QString in; QString out; };
    const Case cases[] = {
        {"C:\\jymgmbh\\prog\\vako.ini", c_.path() + "/jymgmbh/prog/vako.ini"},
        {"c:\\JYMGmbH\\Prog\\vako.ini", c_.path() + "/jymgmbh/prog/vako.ini"},
        {"C:\\JYMGmbH\\Daten\\BACKUPS\\", c_.path() + "/jymgmbh/Daten/BACKUPS/"},
        {"D:\\x", d_.path() + "/x"},
        {"E:\\x", ""},
        {"/usr/share", "/usr/share"},
        {"relative\\name.txt", "relative/name.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(mapPath(c.in), c.out) << c.in.toStdString();
}

TEST_F(PathMappingTest, DriveTypes) {
    EXPECT_EQ(driveType('C'), DriveType::Fixed);
    EXPECT_EQ(driveType('E'), DriveType::None);
    qputenv("QUORVIK_DRIVE_D_TYPE", "removable");
    EXPECT_EQ(driveType('D'), DriveType::Removable);
    // TearDown() does not clear this variable, and the environment is shared by the whole process.
    qunsetenv("QUORVIK_DRIVE_D_TYPE");
}

TEST(PathMappingDefault, DriveCIsHomeWhenUnbound) {
    qunsetenv("QUORVIK_DRIVE_C");
    EXPECT_EQ(driveFolder('c'), QDir::homePath());
    EXPECT_TRUE(driveFolder('Q').isEmpty());
}
