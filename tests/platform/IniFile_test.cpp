#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace platform;

namespace {
QString writeFile(const QTemporaryDir& d, const QByteArray& bytes) {
    const QString p = d.filePath(QStringLiteral("vako.ini"));
    QFile f(p);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return p;
}
QByteArray readFile(const QString& p) {
    QFile f(p);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(IniFile, SectionsAndKeysIgnoreCaseValuesStayVerbatim) {
    QTemporaryDir d;
    const QString p = writeFile(d, "[Database]\r\nDBUser=sa\r\n\r\n[Directories]\r\nTable=C:\\jymgmbh\\Daten\\\r\n; comment=x\r\n");
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"Database", "DBUser", "sa"}, {"database", "dbuser", "sa"}, {"DATABASE", "DBUSER", "sa"},
        {"Directories", "table", "C:\\jymgmbh\\Daten\\"}, {"Directories", "comment", ""},
        {"Database", "Missing", ""}, {"Nope", "DBUser", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readIniValue(p, QLatin1String(c.section), QLatin1String(c.key)), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

TEST(IniFile, ReadsWindows1252AndUtf8) {
    QTemporaryDir d;
    struct Case { QByteArray bytes; const char* firma; };
    const Case cases[] = {
        {"[Anwendung]\r\nFirma=M\xFCller \x80\r\n", "Müller €"},
        {"[Anwendung]\nFirma=M\xC3\xBCller\n", "Müller"},
        {"\xEF\xBB\xBF[Anwendung]\nFirma=M\xC3\xBCller\n", "Müller"},
        // Windows-1252 whose bytes happen to form UTF-8: "ß" and a no-break space are no U+07E0
        {"[Anwendung]\r\nFirma=Gro\xDF\xA0Gerau\r\n", "Groß\u00A0Gerau"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readIniValue(writeFile(d, c.bytes), "Anwendung", "Firma"), QString::fromUtf8(c.firma)) << c.bytes.toStdString();
    // and written back as read
    const QString p = writeFile(d, "[Anwendung]\r\nFirma=Gro\xDF\xA0Gerau\r\n");
    ASSERT_TRUE(writeIniValue(p, "Anwendung", "Lern", "1"));
    EXPECT_TRUE(readFile(p).contains("Firma=Gro\xDF\xA0Gerau\r\nLern=1\r\n")) << readFile(p).toStdString();
}

TEST(IniFile, WriteReplacesAddsAndKeepsEncodingAndOtherLines) {
    QTemporaryDir d;
    const QString p = writeFile(d, "[Anwendung]\r\nFehPro=0\r\nName=J\xFCrgen\r\n\r\n[VPN]\r\nVPNName=\r\n");
    ASSERT_TRUE(writeIniValue(p, "anwendung", "FEHPRO", "1"));
    ASSERT_TRUE(writeIniValue(p, "Anwendung", "Lern", "1"));
    ASSERT_TRUE(writeIniValue(p, "ExitValues", "DBG011_W_F", "120"));
    EXPECT_EQ(readIniValue(p, "Anwendung", "FehPro"), "1");
    EXPECT_EQ(readIniValue(p, "Anwendung", "Lern"), "1");
    EXPECT_EQ(readIniValue(p, "ExitValues", "DBG011_W_F"), "120");
    EXPECT_EQ(readIniValue(p, "Anwendung", "Name"), QString::fromUtf8("Jürgen"));
    const QByteArray bytes = readFile(p);
    EXPECT_TRUE(bytes.contains("Name=J\xFCrgen\r\n")) << "still Windows-1252 with CR LF";
    EXPECT_TRUE(bytes.contains("FehPro=1\r\nName=J\xFCrgen\r\nLern=1\r\n")) << bytes.toStdString();
    EXPECT_EQ(iniSections(p), (QStringList{"Anwendung", "VPN", "ExitValues"}));
}

TEST(IniFile, WriteCreatesMissingFile) {
    QTemporaryDir d;
    const QString p = d.filePath("new.ini");
    ASSERT_TRUE(writeIniValue(p, "Database", "DBName", "VAKO_100"));
    EXPECT_EQ(readIniValue(p, "Database", "DBName"), "VAKO_100");
}

// The ini's name planted as a link to a file outside (or leading nowhere), or as something no file: the write
// is refused and nothing outside changes; the name stays what it was.
TEST(IniFile, WriteNeverGoesThroughALinkOrIntoSomethingNoFile) {
    QTemporaryDir d;
    const QString ordner = d.filePath("prog"), aussen = d.filePath("aussen");
    QDir().mkpath(ordner);
    const QByteArray alt = "[Database]\r\nDBName=VAKO_1\r\n";
    const QString ini = ordner + "/vako.ini";
    const struct {
        const char* was;
        std::function<bool()> pflanze;
    } faelle[] = {
        {"a link to a file outside", [&] { return QFile::link(aussen + "/x.ini", ini); }},
        {"a link leading nowhere", [&] { return QFile::link(aussen + "/neu.ini", ini); }},
        {"a link to a file of the folder", [&] { return QFile::link("andere.ini", ini); }},
        {"a folder", [&] { return QDir().mkpath(ini); }},
        {"a pipe", [&] { return ::mkfifo(QFile::encodeName(ini).constData(), 0644) == 0; }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        for (const QString& o : {ordner, aussen}) QDir(o).removeRecursively(), QDir().mkpath(o);
        testsupport::writeFile(aussen + "/x.ini", alt);
        testsupport::writeFile(ordner + "/andere.ini", alt);
        ASSERT_TRUE(f.pflanze());
        const QFileInfo vorher(ini);
        EXPECT_FALSE(writeIniValue(ini, "Database", "DBName", "VAKO_2"));
        EXPECT_EQ(testsupport::ordnerInhalt(aussen), "x.ini " + std::to_string(alt.size()));
        EXPECT_EQ(readFile(aussen + "/x.ini"), alt);
        EXPECT_EQ(readFile(ordner + "/andere.ini"), alt);
        EXPECT_EQ(QFileInfo(ini).isSymLink(), vorher.isSymLink());
        EXPECT_EQ(QDir(ordner).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                  (QStringList{"andere.ini", "vako.ini"})) << "nothing written beside it";
    }
    // the plain file is written
    QFile::remove(ini);
    QDir(ini).removeRecursively();
    testsupport::writeFile(ini, alt);
    ASSERT_TRUE(writeIniValue(ini, "Database", "DBName", "VAKO_2"));
    EXPECT_EQ(readFile(ini), "[Database]\r\nDBName=VAKO_2\r\n");
}

TEST(TextCodec, Cp1252RoundTrip) {
    const QString s = QString::fromUtf8("Grüße € „Zitat“ – Ärger");
    EXPECT_EQ(fromCp1252(toCp1252(s)), s);
    EXPECT_EQ(toCp1252(QString::fromUtf8("日")), QByteArray("?"));
}

// A writer of bytes converts UTF-8 straight to the code page: every character as the QString way converts it.
TEST(TextCodec, Cp1252FromUtf8AsFromText) {
    QString all;
    for (char32_t u = 1; u < 0x30000; u += u < 0x10000 ? 1 : 97)
        if (u < 0xD800 || u > 0xDFFF) all += QString::fromUcs4(&u, 1);
    const QByteArray utf8 = all.toUtf8();
    QByteArray out("vorher;");
    appendCp1252(out, utf8);
    EXPECT_EQ(out, "vorher;" + toCp1252(all));
}
