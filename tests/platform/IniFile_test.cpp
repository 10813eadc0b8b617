#include "platform/IniFile.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    const QString p = writeFile(d, "[Anwendung]\r\nFirma=M\xFCller \x80\r\n");
    EXPECT_EQ(readIniValue(p, "Anwendung", "Firma"), QString::fromUtf8("Müller €"));
    const QString q = writeFile(d, "[Anwendung]\nFirma=M\xC3\xBCller\n");
    EXPECT_EQ(readIniValue(q, "Anwendung", "Firma"), QString::fromUtf8("Müller"));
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
