#include "platform/IniFile.h"
#include "platform/TextCodec.h"
#include "platform/Zeichensatz.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

// A value with a line break would end its line and add keys of its own (a chosen folder named so once set
// the service password); any other control character has no place in a line either. Refused naming where
// it stands, wherever it is (section, key, value); the file stays byte for byte.
TEST(IniFile, AControlCharacterInASectionKeyOrValueIsRefusedAndTheFileStays) {
    QTemporaryDir d;
    const QByteArray alt = "[Directories]\r\nTable_PicImp=C:\\Bilder\\\r\n";
    const QString p = writeFile(d, alt);
    const struct {
        const char* was;
        QString section, key, value;
        const char* genannt;
    } faelle[] = {
        {"LF", "Directories", "Table_PicImp", "C:\\x\n[Anwendung]\nServiceKennwort=abc", "C:\\x<LF>[Anwendung]<LF>ServiceKennwort=abc"},
        {"CR", "Directories", "Table_PicImp", "C:\\x\rServiceKennwort=abc", "C:\\x<CR>ServiceKennwort=abc"},
        {"CR LF", "Directories", "Table_PicImp", "C:\\x\r\n[EXTPROG]", "C:\\x<CR><LF>[EXTPROG]"},
        {"tab", "Directories", "Table_PicImp", "a\tb", "a<TAB>b"},
        {"NUL", "Directories", "Table_PicImp", QString("a") + QChar(0) + "b", "a<U+0000>b"},
        {"escape", "Directories", "Table_PicImp", QString("a") + QChar(0x1B) + "b", "a<U+001B>b"},
        {"DEL", "Directories", "Table_PicImp", QString("a") + QChar(0x7F) + "b", "a<U+007F>b"},
        {"next line", "Directories", "Table_PicImp", QString("a") + QChar(0x85) + "b", "a<U+0085>b"},
        {"line separator", "Directories", "Table_PicImp", QString("a") + QChar(0x2028) + "b", "a<U+2028>b"},
        {"in a key", "Directories", "Neu\nServiceKennwort", "1", "Der Schlüssel \"Neu<LF>ServiceKennwort\""},
        {"in a section", "Directories]\n[Anwendung", "ServiceKennwort", "1", "Der Abschnitt \"Directories]<LF>[Anwendung\""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QString fehler;
        EXPECT_FALSE(writeIniValue(p, f.section, f.key, f.value, &fehler));
        EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.genannt)) && fehler.contains(p)) << fehler.toStdString();
        EXPECT_EQ(readFile(p), alt);
        EXPECT_EQ(QDir(d.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot), QStringList{"vako.ini"});
    }
    // what a folder's name may hold is written
    QString fehler = "vorher";
    ASSERT_TRUE(writeIniValue(p, "Directories", "Table_PicImp", QString::fromUtf8("C:\\Bilder neu;ä=€ \"x\"\\"), &fehler));
    EXPECT_EQ(fehler, "");
    EXPECT_EQ(readIniValue(p, "Directories", "Table_PicImp"), QString::fromUtf8("C:\\Bilder neu;ä=€ \"x\"\\"));
}

// What a user can plant in place of the ini: a pipe nobody writes to, a device, a link to an endless one,
// a file of gigabytes (sparse). Each read ends at once and reads as a missing file; the write is refused
// and leaves it as it was. Run in a child that an alarm ends, so a read that blocks fails the test instead
// of hanging it.
TEST(IniFile, APipeADeviceOrAHugeFileInItsPlaceIsRefusedAtOnce) {
    QTemporaryDir d;
    const QString ini = d.filePath("vako.ini");
    const struct {
        const char* was;
        QString pfad;
        std::function<bool()> pflanze;
    } faelle[] = {
        {"a pipe", ini, [&] { return ::mkfifo(QFile::encodeName(ini).constData(), 0644) == 0; }},
        {"a link to a pipe", ini, [&] { return ::mkfifo(QFile::encodeName(d.filePath("rohr")).constData(), 0644) == 0 && QFile::link(d.filePath("rohr"), ini); }},
        {"a link to /dev/zero", ini, [&] { return QFile::link("/dev/zero", ini); }},
        {"the device itself", "/dev/zero", [] { return true; }},
        {"a file of 3 GiB", ini, [&] {
             QFile f(ini);
             return f.open(QIODevice::WriteOnly) && f.write("[Database]\r\nDBName=VAKO_1\r\n") > 0 && f.resize(qint64(3) << 30);
         }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QFile::remove(ini);
        QFile::remove(d.filePath("rohr"));
        ASSERT_TRUE(f.pflanze());
        const pid_t kind = ::fork();
        ASSERT_GE(kind, 0);
        if (kind == 0) {
            ::alarm(20);   // a read that blocks ends here, killed: the test fails instead of hanging
            QString fehler;
            const bool leer = readIniValue(f.pfad, "Database", "DBName").isEmpty() && iniSections(f.pfad).isEmpty() &&
                              iniKeys(f.pfad, "Database").isEmpty();
            const bool abgelehnt = !writeIniValue(f.pfad, "Database", "DBName", "VAKO_2", &fehler) && fehler.contains(f.pfad);
            ::_exit(leer && abgelehnt ? 0 : 1);
        }
        int status = -1;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        EXPECT_FALSE(WIFSIGNALED(status)) << "the read blocked";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "read as missing, the write refused naming the file";
    }
    EXPECT_EQ(QFileInfo(ini).size(), qint64(3) << 30) << "the huge file left as it was";
}

// Two program instances writing the same file at once: each write reads, changes and replaces it whole, so
// without a lock one would replace the other's key with its own older copy. Every key of both stays.
TEST(IniFile, TwoProcessesWritingAtOnceKeepEveryKey) {
    QTemporaryDir d;
    const QString ini = d.filePath("vako.ini");
    constexpr int kSchluessel = 60;
    pid_t kinder[2];
    for (int k = 0; k < 2; ++k) {
        kinder[k] = ::fork();
        ASSERT_GE(kinder[k], 0);
        if (kinder[k] == 0) {
            bool ok = true;
            for (int i = 0; i < kSchluessel; ++i)
                ok = writeIniValue(ini, k ? "Zwei" : "Eins", "Schluessel" + QString::number(i), QString::number(i)) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (const pid_t kind : kinder) {
        int status = -1;
        ASSERT_EQ(::waitpid(kind, &status, 0), kind);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "every write of the process succeeded";
    }
    for (const char* abschnitt : {"Eins", "Zwei"}) {
        SCOPED_TRACE(abschnitt);
        EXPECT_EQ(iniKeys(ini, abschnitt).size(), kSchluessel);
        for (int i = 0; i < kSchluessel; ++i)
            EXPECT_EQ(readIniValue(ini, abschnitt, "Schluessel" + QString::number(i)).toStdString(), std::to_string(i));
    }
}

TEST(TextCodec, Cp1252RoundTrip) {
    const QString s = QString::fromUtf8("Grüße € „Zitat“ – Ärger");
    EXPECT_EQ(fromCp1252(toCp1252(s)), s);
    EXPECT_EQ(toCp1252(QString::fromUtf8("日")), QByteArray("?"));
}

// A character the code page cannot hold is one '?', beyond the BMP too (two UTF-16 units, four UTF-8 bytes);
// a lone surrogate is one character of its own.
TEST(TextCodec, Cp1252WritesOneQuestionMarkPerCharacter) {
    const QString s = QString::fromUtf8("a😀b𝄞ü");
    EXPECT_EQ(toCp1252(s), QByteArray("a?b?\xFC"));
    QByteArray out;
    appendCp1252(out, s.toUtf8());
    EXPECT_EQ(out, QByteArray("a?b?\xFC"));
    EXPECT_EQ(toCp1252(QString(QChar(0xD83D)) + "x" + QChar(0xDE00)), QByteArray("?x?"));
}

// The one rule for files users bring: what it decides for each shape of file, and the line it names.
TEST(TextCodec, EncodingOfAFileDecidedOnce) {
    using Art = TextKodierung::Art;
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray utf8 = QString::fromUtf8("Müller").toUtf8();
    const QByteArray cp = "M\xFCller";
    const struct {
        const char* was;
        QByteArray bytes;
        Art art;
        const char* name;
        qsizetype bom, zeile;
    } faelle[] = {
        {"ASCII", "a;b\r\nc", Art::Utf8, "UTF-8", 0, 0},
        {"UTF-8", "a\n" + utf8, Art::Utf8, "UTF-8", 0, 0},
        {"UTF-8 with a mark", bom + utf8, Art::Utf8, "UTF-8", 3, 0},
        {"Windows-1252", "a\n" + cp, Art::Cp1252, "Windows-1252 (ANSI)", 0, 0},
        // "ß" and a no-break space are valid UTF-8 (U+07E0): no proof, the file stays Windows-1252
        {"ß NBSP", "a\nGro\xDF\xA0Gerau", Art::Cp1252, "Windows-1252 (ANSI)", 0, 0},
        {"ß NBSP and ä", "Gro\xDF\xA0Gerau\nH\xE4ndler", Art::Cp1252, "Windows-1252 (ANSI)", 0, 0},
        {"Ü and a quote, É and a no-break space", "MEN\xDC\x93\nCAF\xC9\xA0", Art::Cp1252, "Windows-1252 (ANSI)", 0, 0},
        {"É and a no-break space alone", "CAF\xC9\xA0", Art::Zweifel, "UTF-8 oder Windows-1252 (ANSI)", 0, 1},
        {"UTF-8 beside ß and a no-break space of Windows-1252", QString::fromUtf8("Groß\nߠ").toUtf8(), Art::Gemischt, "UTF-8", 0, 2},
        {"emoji alone", QString::fromUtf8("a 😀").toUtf8(), Art::Utf8, "UTF-8", 0, 0},
        {"Cyrillic alone", QString::fromUtf8("Иванов").toUtf8(), Art::Utf8, "UTF-8", 0, 0},
        // a letter and a sign of Windows-1252 that form one letter of UTF-8 ("BÄ“", "Bē") prove neither
        {"Ä and a quote alone", "a\nB\xC4\x93", Art::Zweifel, "UTF-8 oder Windows-1252 (ANSI)", 0, 2},
        {"Ä and a quote beside ü", "B\xC4\x93\n" + cp, Art::Cp1252, "Windows-1252 (ANSI)", 0, 0},
        {"ē beside ü in UTF-8", QString::fromUtf8("Bē\nMüller").toUtf8(), Art::Utf8, "UTF-8", 0, 0},
        {"ē after a mark", bom + QString::fromUtf8("Bē").toUtf8(), Art::Utf8, "UTF-8", 3, 0},
        {"two marks", bom + bom + utf8, Art::Utf8, "UTF-8", 6, 0},
        {"mixed, UTF-8 first", utf8 + "\r\n" + cp + "\r\n" + cp + "\r\n" + utf8 + "\r\n" + utf8, Art::Gemischt, "UTF-8", 0, 2},
        {"mixed, Windows-1252 first", cp + "\r" + cp + "\r" + utf8, Art::Gemischt, "UTF-8", 0, 1},
        {"UTF-8 mark, a line in Windows-1252", bom + "a\n" + cp + "\n" + cp, Art::Gemischt, "UTF-8", 3, 2},
        {"UTF-16 LE with a mark", QByteArray("\xFF\xFEM\0\xFC\0", 6), Art::Fremd, "UTF-16 LE", 2, 0},
        {"UTF-16 BE with a mark", QByteArray("\xFE\xFF\0M\0\xFC", 6), Art::Fremd, "UTF-16 BE", 2, 0},
        {"UTF-32 LE with a mark", QByteArray("\xFF\xFE\0\0M\0\0\0", 8), Art::Fremd, "UTF-32 LE", 4, 0},
        {"UTF-16 LE without", QByteArray("M\0\xFC\0\n\0", 6), Art::Fremd, "UTF-16 LE", 0, 0},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const TextKodierung k = textKodierung(f.bytes);
        EXPECT_EQ(k.art, f.art);
        EXPECT_EQ(k.name, QString::fromUtf8(f.name));
        EXPECT_EQ(k.bom, f.bom);
        EXPECT_EQ(k.zeile, f.zeile);
    }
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

// Every file shape read exactly as written, or refused naming the first line in doubt and what it reads as
// each way; never read in an encoding it was not written in.
TEST(TextCodec, AFileIsReadExactlyOrRefusedNamingTheLineAndBothReadings) {
    const auto u = [](const char* s) { return QString::fromUtf8(s).toUtf8(); };
    const auto cp = [](const char* s) { return toCp1252(QString::fromUtf8(s)); };
    const struct {
        const char* was;
        QByteArray bytes;
        const char* text;     // read exactly so; nullptr: refused
        const char* fehler;   // in the refusal
    } faelle[] = {
        {"UTF-8 with CJK", u("K1;北京 Trading\n"), "K1;北京 Trading\n", nullptr},
        {"UTF-8 with a zero-width space", u("kopf\nK\u200B1;A\n"), "kopf\nK\u200B1;A\n", nullptr},
        {"UTF-8 with decomposed umlauts", u("Mu\u0308ller;Bu\u0308ren"), "Mu\u0308ller;Bu\u0308ren", nullptr},
        {"UTF-8 with a dotless ı inside a word", u("K1;Yıldız"), "K1;Yıldız", nullptr},
        {"UTF-8 with umlauts beside CJK", u("Müller;北京\n"), "Müller;北京\n", nullptr},
        {"Windows-1252 with German letters", cp("Müller;Größe;STRAßE „Zitat“\n"), "Müller;Größe;STRAßE „Zitat“\n", nullptr},
        {"Windows-1252: ß before a no-break space and a quote", cp("„Fuß“;Groß\u00A0Gerau"), "„Fuß“;Groß\u00A0Gerau", nullptr},
        {"Windows-1252 with ´ and ½", "Rosi\xB4s;1\xBD m", "Rosi´s;1½ m", nullptr},
        {"Windows-1252: ß before an apostrophe inside a word", "Strau\xDF\xB4s Eck", "Strauß´s Eck", nullptr},
        {"a dotless ı ending a word", u("kopf\nK1;Akı\n"), nullptr,
         "Zeile 2 ergäbe in UTF-8 „Akı“ (das Zeichen U+0131 „ı“), in Windows-1252 (ANSI) „AkÄ±“"},
        {"É before an ellipsis", "kopf\nK1;CAF\xC9\x85;x\n", nullptr,
         "Zeile 2 ergäbe in UTF-8 „CAFɅ“ (das Zeichen U+0245 „Ʌ“), in Windows-1252 (ANSI) „CAFÉ…“"},
        {"ISO-8859-15 with €", "kopf\nK1;Gr\xF6\xDF" "e;Preis 5 \xA4\n", nullptr,
         "Die Datei lässt sich in Windows-1252 (ANSI) und in ISO-8859-15 lesen, und es ist nicht sicher zu entscheiden, in welcher "
         "Kodierung sie gespeichert ist: Zeile 2 ergäbe in Windows-1252 (ANSI) „Preis 5 ¤“, in ISO-8859-15 „Preis 5 €“."},
        {"ISO-8859-15 with š", "Ko\xA8ice", nullptr, "in Windows-1252 (ANSI) „Ko¨ice“, in ISO-8859-15 „Košice“"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QString fehler;
        const std::optional<QString> text = textDateiLesen(f.bytes, &fehler);
        if (f.text) {
            ASSERT_TRUE(text) << fehler.toStdString();
            EXPECT_EQ(text->toStdString(), f.text);
        } else {
            EXPECT_FALSE(text) << text->toStdString();
            EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.fehler))) << fehler.toStdString();
        }
    }
}

// A key holds printable characters that look as their own and the ASCII blank; the others are named.
// The space separators and format characters are taken from Unicode itself, not from a list.
TEST(Zeichen, AKeyRefusesEveryBlankLookAlikeControlAndInvisibleCharacter) {
    QList<char32_t> falsch{0x115F, 0x1160, 0x3164, 0xFFA0, 0x2800, 0x7F, 0x2028, 0x2029, 0xFE0F, 0xE0100, 0x034F, 0xE000, 0x0378};
    for (char32_t c = 1; c < 0x20; ++c) falsch << c;
    for (char32_t c = 0x80; c < 0xA0; ++c) falsch << c;
    for (char32_t c = 0xA0; c < 0x110000; ++c)
        if ((QChar::category(c) == QChar::Separator_Space || QChar::category(c) == QChar::Other_Format)) falsch << c;
    for (const char32_t c : {0x00A0, 0x2000, 0x200A, 0x202F, 0x205F, 0x3000, 0x200B, 0xFEFF, 0xE0001}) ASSERT_TRUE(falsch.contains(c)) << uint(c);
    for (const char32_t c : falsch) {
        const QString eins = c < 0x10000 ? QString(QChar(char16_t(c))) : QString::fromUcs4(&c, 1);   // fromUcs4 drops a leading U+FEFF
        const QString key = QStringLiteral("K") + eins + QStringLiteral("1");
        const QString code = QStringLiteral("U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
        EXPECT_TRUE(schluesselZeichenFehler(key).startsWith(QStringLiteral("enthält ") + code)) << code.toStdString();
    }
    EXPECT_EQ(schluesselZeichenFehler(u"K\u00A01"), QStringLiteral("enthält U+00A0 (geschütztes Leerzeichen)"));
    EXPECT_EQ(schluesselZeichenFehler(u"K\u30001"), QStringLiteral("enthält U+3000 (ideografisches Leerzeichen)"));
    EXPECT_EQ(schluesselZeichenFehler(u"K\u31641"), QStringLiteral("enthält U+3164 (Hangul-Füllzeichen)"));
    EXPECT_EQ(schluesselZeichenFehler(u"K\u00851"), QStringLiteral("enthält U+0085 (Steuerzeichen)"));
    // a letter decomposed, or of another letter's look, is a second key beside the composed one
    EXPECT_TRUE(schluesselZeichenFehler(QString::fromUtf8("Mu\u0308ller")).startsWith(QStringLiteral("enthält U+0308"))) ;
    EXPECT_TRUE(schluesselZeichenFehler(QString::fromUtf8("\u212B1")).startsWith(QStringLiteral("enthält U+212B")));
    for (const char* gut : {"K 1", "Müller", "北京", "😀 1", "Straße ẞ", "Şahin", "Yıldız", "ООО", "HERZ ❤", "a&b-c/d.e"})
        EXPECT_EQ(schluesselZeichenFehler(QString::fromUtf8(gut)), QString()) << gut;
    // a text keeps what the file holds but control characters
    EXPECT_EQ(textZeichenFehler(u"M\u0081LLER"), QStringLiteral("enthält U+0081 (Steuerzeichen)"));
    EXPECT_EQ(textZeichenFehler(u"a\tb"), QStringLiteral("enthält U+0009 (Tabulator)"));
    for (const char32_t c : falsch)
        EXPECT_EQ(textZeichenFehler(QStringLiteral("a") + QString::fromUcs4(&c, 1)).isEmpty(), c >= 0xA0 || (c >= 0x20 && c < 0x7F)) << uint(c);
}

// A folder with letters outside Windows-1252 is refused with nothing written while the file is in that
// code page (other programs read it so); a file in UTF-8 takes it and reads it back exactly.
TEST(IniFile, AValueTheFilesEncodingCannotHoldIsRefusedOrReadBackExactly) {
    const QString lodz = QString::fromUtf8("/daten/Łódź/Dokumente");
    const struct {
        const char* was;
        QByteArray vorher;
        QString wert;
        const char* fehler;   // nullptr: stored and read back exactly
    } faelle[] = {
        {"Windows-1252", "[Directories]\r\nName=J\xFCrgen\r\n", lodz, "Der Wert \"/daten/Łódź/Dokumente\" enthält das Zeichen U+0141 „Ł“"},
        {"ASCII", "[Directories]\r\nName=x\r\n", lodz, "Windows-1252 (ANSI) gespeichert"},
        {"ASCII, a value that would read as UTF-8", "[Directories]\r\n", QString::fromUtf8("Ã¼"), "als ein anderer gelesen"},
        {"UTF-8 with a mark", "\xEF\xBB\xBF[Directories]\nName=J\xC3\xBCrgen\n", lodz, nullptr},
        {"UTF-8 without a mark", "[Directories]\nName=J\xC3\xBCrgen\n", lodz, nullptr},
        {"UTF-8 without a mark, the value that made it certain replaced", "[Directories]\nTable=J\xC3\xBCrgen\n", QString::fromUtf8("Akı"), nullptr},
        {"Kontrolle: Windows-1252, a letter it holds", "[Directories]\r\nName=J\xFCrgen\r\n", QString::fromUtf8("/daten/Köln"), nullptr},
        {"Kontrolle: ASCII, a letter Windows-1252 holds", "[Directories]\r\n", QString::fromUtf8("/daten/Köln"), nullptr},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QTemporaryDir d;
        const QString p = writeFile(d, f.vorher);
        QString fehler;
        const bool ok = writeIniValue(p, "Directories", "Table", f.wert, &fehler);
        if (f.fehler) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(fehler.contains(QString::fromUtf8(f.fehler))) << fehler.toStdString();
            EXPECT_EQ(readFile(p), f.vorher);
            continue;
        }
        ASSERT_TRUE(ok) << fehler.toStdString();
        EXPECT_EQ(readIniValue(p, "Directories", "Table"), f.wert);
        EXPECT_FALSE(readFile(p).contains('?'));
        if (!f.vorher.startsWith("\xEF\xBB\xBF") && !f.vorher.contains("\xC3")) {
            EXPECT_FALSE(readFile(p).isValidUtf8()) << "still Windows-1252";
        }
    }
}
