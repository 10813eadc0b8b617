/*
 * Drives the CSV import of customers (VAKO001), accounts (VAKO022) and the object catalogue
 * (VAKO030) against a database. Bytes go into a file, Import_CSV_File reads it and returns a
 * status, counters and the places it objects to, and zeigeImportErgebnis turns that into the box
 * recorded by msgs_. The tests then read the tables back, because a refused file has to leave the
 * rows and GlModify as they were. The tenant in GlMandant and the haltepunkt hook are shared
 * state, so whoever changes them for a step sets them back.
 */
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "core/VAKO_ImpCSV.h"
#include "core/VAKO_ImpCSV_form.h"
#include "db/Connection.h"
#include "db/Dialect.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"
#include "platform/TextCodec.h"
#include "core/Vako_CreateDB.h"
#include "support/Files.h"
#include "support/Kunde.h"
#include "support/Testaufbau.h"
#include "support/VakoDb.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QCoreApplication>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

using namespace core;

namespace {
// QUORVIK_FIXTURES has to be a string literal: it is joined with "/" when the code is compiled.
QString fixture(const char* name) { return QStringLiteral(QUORVIK_FIXTURES "/") + QLatin1String(name); }

// A small file system of its own (tmpfs) while the object lives, owned by the database server's user so that
// a tablespace can lie on it; `fehler` says why it could not be mounted (no right to mount).
class KleinerDatentraeger {
public:
    // The mount options name the owner as numbers. Where there is no user "postgres", getpwnam
    // gives null and the folder goes to the user running the test.
    explicit KleinerDatentraeger(int megabytes) {
        const passwd* pg = ::getpwnam("postgres");
        const QByteArray opt = QStringLiteral("size=%1m,mode=0700,uid=%2,gid=%3")
                                   .arg(megabytes)
                                   .arg(pg ? pg->pw_uid : ::getuid())
                                   .arg(pg ? pg->pw_gid : ::getgid())
                                   .toUtf8();
        // fehler stays empty only when the mount succeeded, and both the destructor and the test
        // go by that.
        if (!ordner_.isValid()) fehler = "kein Ordner";
        else if (::mount("quorvik-test", pfad().toLocal8Bit().constData(), "tmpfs", MS_NOSUID | MS_NODEV, opt.constData()) != 0)
            fehler = std::strerror(errno);
    }
    ~KleinerDatentraeger() {
        // Unmounts what was really mounted. This has to come before ordner_ is destroyed, since
        // that removes the folder used as the mount point; MNT_DETACH takes it out of the tree
        // even if a file in it is still open.
        if (fehler.empty()) ::umount2(pfad().toLocal8Bit().constData(), MNT_DETACH);
    }
    QString pfad() const { return ordner_.path(); }
    // Fills it up to `frei` bytes with a file of its own; leer() gives that space back.
    void fuellen(qint64 frei) {
        struct statvfs st {};
        // An ASSERT leaves only this function, not the test that called it.
        ASSERT_EQ(::statvfs(pfad().toLocal8Bit().constData(), &st), 0);
        QFile f(pfad() + QStringLiteral("/fueller"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        const QByteArray mb(1 << 20, '\0');
        // Free bytes are blocks times block size, less what should stay free. On an empty volume
        // of 32 MiB with 524288 to spare, 33030144 bytes would be written as 31 full blocks and
        // one half. If less than frei is left already, the loop does not run.
        for (qint64 rest = qint64(st.f_bavail) * qint64(st.f_frsize) - frei; rest > 0; rest -= mb.size())
            ASSERT_GT(f.write(mb.constData(), std::min<qint64>(rest, mb.size())), 0);
    }
    void leeren() { QFile::remove(pfad() + QStringLiteral("/fueller")); }
    // Read by the test to skip itself with the system's reason; empty means the volume is there.
    std::string fehler;

private:
    QTemporaryDir ordner_;
};
} // namespace

class ImpCSV : public testsupport::VakoDbTest {
protected:
    // A row written as another tenant would have written it.
    void insertAs(const QString& mandant, const QString& table, Record rec) {
        // The row gets its tenant from GlMandant, so the value is exchanged for the insert and put
        // back, and the import that follows runs as the former tenant.
        const QString vorher = dm().GlMandant;
        dm().GlMandant = mandant;
        ASSERT_TRUE(postRow(dm(), table, rec, PostMode::Insert).ok());
        dm().GlMandant = vorher;
    }
    // Insists on exactly one row, which makes it a check for duplicates as well as a read. It is
    // an EXPECT because the function returns a value.
    db::Row only(const QString& sql, const QVariantList& binds) {
        const db::Rows rows = conn().select(sql, binds);
        EXPECT_EQ(rows.size(), 1) << sql.toStdString();
        return rows.value(0);
    }
    // Gives the first column of the first row as a number, so tests also use it to fetch an LfdNr
    // or a Gruppe.
    int count(const QString& sql, const QVariantList& binds = {}) { return conn().scalar(sql, binds).toInt(); }
    // `inhalt` imported as `art` from a file of its own.
    ImportErgebnis importiere(const QByteArray& inhalt, ImportArt art = ImportArt::Kunden) {
        // The file name is fixed because the expected messages quote it as import.csv. A second
        // call in the same test overwrites the file, and the last argument of the import leaves
        // the stored catalogue in place.
        const QString f = dateien_.filePath("import.csv");
        testsupport::writeFile(f, inhalt);
        return Import_CSV_File(dm(), f, art, false);
    }

    // Boxes pile up during a test, so a test that counts them or imports repeatedly clears the
    // list first.
    platform::ScriptedMessages msgs_;
    QTemporaryDir dateien_;
};

TEST(ImpCSVFelder, SplitQuoteAndPadAsTheFileFormatSays) {
    // Quotes are dropped but do not protect a separator: "x;y" in quotes still becomes two fields.
    // Blanks and tabs at the edges go, missing fields are added as empty ones, and surplus fields
    // are cut off.
    EXPECT_EQ(csvFelder(QStringLiteral(" \"a\" ; b\"c ;\"x;y\""), 4), (QStringList{"a", "bc", "x", "y"}));
    EXPECT_EQ(csvFelder(QStringLiteral("1;2;3"), 2), (QStringList{"1", "2"}));
    EXPECT_EQ(csvFelder(QStringLiteral("1"), 3), (QStringList{"1", "", ""}));
    EXPECT_EQ(csvFelder(QStringLiteral("1;"), 3), (QStringList{"1", "", ""}));
    EXPECT_EQ(csvFelder(QStringLiteral(";;\t z \t;"), 4), (QStringList{"", "", "z", ""}));
    EXPECT_EQ(csvFelder(QString(), 2), (QStringList{"", ""}));
    EXPECT_EQ(csvFelder(QStringLiteral("\"\";\"\"\"ä\""), 2), (QStringList{"", "ä"}));
}

TEST(ImpCSVFelder, AccountFieldAndName) {
    struct Case { const char* feld; const char* konto; bool sammel; const char* zusatz; };
    // The digits are collected and filled with zeros to four places, so "12S" gives 0012. An S
    // sets sammel, another letter such as A goes to zusatz, and blanks or control characters
    // between the digits are passed over.
    const Case cases[] = {{"12S", "0012", true, ""}, {"8400 A", "8400", false, "A"}, {"7", "0007", false, ""},
                          {"123456", "123456", false, ""}, {"\t1 2\x01", "0012", false, ""}};
    for (const Case& c : cases) {
        const KontoFeld k = kontoAusFeld(QString::fromLatin1(c.feld));
        EXPECT_EQ(k.konto, QLatin1String(c.konto)) << c.feld;
        EXPECT_EQ(k.sammel, c.sammel) << c.feld;
        EXPECT_EQ(k.zusatz, QLatin1String(c.zusatz)) << c.feld;
    }
    EXPECT_EQ(kontoBezeichnung(QString(100, 'x')), QString(100, 'x'));
    // A name over 100 characters is cut to its first 90 plus three dots, so 101 characters become
    // 93 and not 100.
    EXPECT_EQ(kontoBezeichnung(QString(101, 'x')), QString(90, 'x') + "...");
}

// Both encodings give the same rows; keys match exactly and only within the importing tenant.
class ImpCSVKunden : public ImpCSV, public ::testing::WithParamInterface<const char*> {};

// The stored numbers are near misses on purpose. "100" would be hit if "10001" were compared by
// its beginning, or if the "10_" of the file were used as a pattern, where the underscore stands
// for any character; "10002" belongs to tenant 2.
TEST_P(ImpCSVKunden, CustomersInsertedAndOverwrittenByExactNumberOfTheTenant) {
    insertAs("1", "VAKO001", {{"KdNr", "10001"}, {"SuchName", "ALT"}, {"Bemerkung", "bleibt"}});
    insertAs("1", "VAKO001", {{"KdNr", "100"}, {"SuchName", "HUNDERT"}});
    insertAs("2", "VAKO001", {{"KdNr", "10002"}, {"SuchName", "FREMD"}});
    // Kept to prove later that overwriting updates the stored row instead of deleting it and
    // adding a new one.
    const int altNr = conn().scalar("SELECT LfdNr FROM VAKO001 WHERE KdNr=?", {QStringLiteral("10001")}).toInt();

    const ImportErgebnis erg = Import_CSV_File(dm(), fixture(GetParam()), ImportArt::Kunden, false);

    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet);
    EXPECT_EQ(erg.zaehler.lfdnrl, 5);   // the empty line is read, not written
    // Four lines written: two for 10001, both overwriting, and one each for the new 10002 and 10_.
    EXPECT_EQ(erg.zaehler.lfdnrs, 4);
    EXPECT_EQ(erg.zaehler.lfdnrd, 2);
    EXPECT_EQ(erg.zaehler.lfdnrF, 0);
    EXPECT_TRUE(dm().GlModify);

    const db::Row m = only("SELECT * FROM VAKO001 WHERE KdNr=?", {"10001"});
    EXPECT_EQ(m.toInt("LfdNr"), altNr);
    EXPECT_EQ(m.str("SuchName"), "MÜLLER NEU");   // the file's last line with that number wins
    // The file has no column for this field, so overwriting must leave it alone.
    EXPECT_EQ(m.str("Bemerkung"), "bleibt");

    const db::Row a = only("SELECT * FROM VAKO001 WHERE KdNr=? AND Mandant=?", {"10002", 1});
    EXPECT_EQ(a.str("Name1"), "STADT A");   // empty name line 1 takes the search name
    EXPECT_EQ(a.str("Ort"), "Aßling");
    EXPECT_EQ(a.str("Telefon"), "");        // a line of 11 fields
    EXPECT_EQ(a.str("LKZ"), "D");
    EXPECT_EQ(a.str("AdrArt"), "1100000000");
    // The same number in another tenant is a different customer and keeps its own search name.
    EXPECT_EQ(only("SELECT SuchName FROM VAKO001 WHERE KdNr=? AND Mandant=?", {"10002", 2}).str("SuchName"), "FREMD");

    EXPECT_EQ(only("SELECT SuchName FROM VAKO001 WHERE KdNr=?", {"100"}).str("SuchName"), "HUNDERT");
    EXPECT_EQ(only("SELECT Ort FROM VAKO001 WHERE KdNr=?", {"10_"}).str("Ort"), "Köln");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001 WHERE KdNr IS NULL OR KdNr=''"), 0);
}

// Both files must pass the same checks, which shows that the encoding is recognised and has no
// effect on the rows.
INSTANTIATE_TEST_SUITE_P(Encodings, ImpCSVKunden, ::testing::Values("impcsv_kunden_cp1252.csv", "impcsv_kunden_utf8.csv"));

// A customer file saved in UTF-16 or UTF-32 (LF line ends, with or without a byte-order mark) is refused
// naming its encoding before anything is written: no customer, and no empty one from a line of one NUL.
TEST_F(ImpCSV, AFileInUtf16Or32IsRefusedNamingItsEncodingAndWritesNothing) {
    QFile quelle(fixture("impcsv_kunden_utf16le.csv"));
    ASSERT_TRUE(quelle.open(QIODevice::ReadOnly));
    const QByteArray le = quelle.readAll();
    QByteArray be = le;
    // Swapping the two bytes of each unit turns little endian into big endian.
    for (qsizetype i = 0; i + 1 < be.size(); i += 2) std::swap(be[i], be[i + 1]);
    QByteArray le32, be32;
    // Each code point is cut into four bytes, lowest first for little endian and highest first for
    // big endian: U+004B gives 4B 00 00 00 and 00 00 00 4B.
    for (const char32_t u : QString::fromUtf16(reinterpret_cast<const char16_t*>(le.constData()), le.size() / 2).toUcs4())
        for (int k = 0; k < 4; ++k) le32 += char(u >> (8 * k)), be32 += char(u >> (8 * (3 - k)));
    // Texts with NUL bytes need their length given, because a plain literal would end at the first
    // one. The UTF-32 LE mark FF FE 00 00 begins with the UTF-16 LE mark FF FE, so the two can be
    // told apart only by looking at the longer one as well.
    const struct { const char* name; QByteArray bytes; const char* kodierung; } faelle[] = {
        {"ohne BOM", le, "UTF-16 LE"},
        {"mit BOM", QByteArray("\xFF\xFE") + le, "UTF-16 LE"},
        {"big endian", QByteArray("\xFE\xFF") + be, "UTF-16 BE"},
        {"big endian ohne BOM", be, "UTF-16 BE"},
        {"UTF-32 ohne BOM", le32, "UTF-32 LE"},
        {"UTF-32 mit BOM", QByteArray("\xFF\xFE\0\0", 4) + le32, "UTF-32 LE"},
        {"UTF-32 big endian ohne BOM", be32, "UTF-32 BE"},
        {"UTF-32 big endian mit BOM", QByteArray("\0\0\xFE\xFF", 4) + be32, "UTF-32 BE"},
        // one line feed a character, the text not Latin: the line ends say it
        {"kyrillisch", QByteArray("\x1A\x04;\0\x1B\x04\n\0\x1C\x04;\0\x1D\x04\x1E\x04\x1F\x04\n\0", 20), "UTF-16 LE"},
    };
    QTemporaryDir d;
    const int vorher = count("SELECT COUNT(*) FROM VAKO001");
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString datei = d.filePath("kunden.csv");
        testsupport::writeFile(datei, f.bytes);
        // Cleared for each file, as exactly one box is expected below.
        msgs_.clear();
        const ImportErgebnis erg = Import_CSV_File(dm(), datei, ImportArt::Kunden, false);
        EXPECT_EQ(erg.status, ImportErgebnis::Status::Kodierung);
        EXPECT_TRUE(erg.fehler.contains(QStringLiteral("kunden.csv ist in der Kodierung ") + QLatin1String(f.kodierung))) << erg.fehler.toStdString();
        EXPECT_EQ(erg.zaehler.lfdnrs, 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001"), vorher);
        EXPECT_FALSE(dm().GlModify);
        zeigeImportErgebnis(erg);
        ASSERT_EQ(msgs_.texts().size(), 1);
        EXPECT_TRUE(msgs_.texts().first().contains(QLatin1String(f.kodierung)));
        EXPECT_TRUE(msgs_.texts().first().contains(QStringLiteral("Es wurden keine Daten übernommen.")));
    }
    // the same customer in UTF-8 is taken
    testsupport::writeFile(d.filePath("kunden.csv"), QString::fromUtf16(reinterpret_cast<const char16_t*>(le.constData()), le.size() / 2).toUtf8());
    // The control: the same text in UTF-8 passes, so it was the encoding and not the content that
    // got the others refused.
    const ImportErgebnis erg = Import_CSV_File(dm(), d.filePath("kunden.csv"), ImportArt::Kunden, false);
    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet);
    EXPECT_EQ(erg.zaehler.lfdnrs, 1);
    EXPECT_EQ(only("SELECT Name1 FROM VAKO001 WHERE KdNr=?", {"20001"}).str("Name1"), QStringLiteral("Müller Spielgeräte GmbH"));
}

// A file is read in one encoding: UTF-8 when it is whole, Windows-1252 when it holds no UTF-8 beyond ASCII
// and no byte-order mark. A UTF-8 file with a line in Windows-1252 is refused naming that line, before
// anything is written.
TEST_F(ImpCSV, OneEncodingAFileOrRefusedNamingTheFirstLineNotInUtf8) {
    // header, then three customers; "\xFC" is a cp1252 "ü"
    const QByteArray k1 = "K1;MÜLLER;;;;;;;Hauptstraße 1\r\n", k2 = "K2;SCHULZ;;;;;;;;;Büren\r\n", k3 = "K3;WEIß & SÖHNE";
    const QByteArray kopf = "Kunden-Nr.;Suchname\r\n";
    const struct { const char* name; QByteArray bytes; int zeile; } faelle[] = {
        {"UTF-8", kopf + k1 + k2 + k3, 0},
        {"Windows-1252", platform::toCp1252(QString::fromUtf8(kopf + k1 + k2 + k3)), 0},
        {"Byte-Order-Mark und Windows-1252", "\xEF\xBB\xBF" + platform::toCp1252(QString::fromUtf8(kopf + k1 + k2 + k3)), 2},
        {"cp1252 in der ersten Zeile", kopf + "K1;M\xDCLLER;;;;;;;Hauptstraße 1\r\n" + k2 + k3, 2},
        {"cp1252 in einer mittleren Zeile", kopf + k1 + "K2;SCHULZ;;;;;;;;;B\xFCren\r\n" + k3, 3},
        {"cp1252 in der letzten Zeile, ohne Zeilenende", kopf + k1 + k2 + "K3;WEI\xDF & SÖHNE", 4},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // The cases share one database and one data module, so rows and the modified flag of the
        // case before have to go first.
        conn().exec("DELETE FROM VAKO001");
        dm().GlModify = false;
        const ImportErgebnis erg = importiere(f.bytes);
        if (f.zeile == 0) {
            ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet) << erg.fehler.toStdString();
            EXPECT_EQ(only("SELECT SuchName FROM VAKO001 WHERE KdNr=?", {"K1"}).str("SuchName"), QStringLiteral("MÜLLER"));
            EXPECT_EQ(only("SELECT Strasse FROM VAKO001 WHERE KdNr=?", {"K1"}).str("Strasse"), QStringLiteral("Hauptstraße 1"));
            EXPECT_EQ(only("SELECT Ort FROM VAKO001 WHERE KdNr=?", {"K2"}).str("Ort"), QStringLiteral("Büren"));
            EXPECT_EQ(only("SELECT SuchName FROM VAKO001 WHERE KdNr=?", {"K3"}).str("SuchName"), QStringLiteral("WEIß & SÖHNE"));
            continue;
        }
        EXPECT_EQ(erg.status, ImportErgebnis::Status::Kodierung);
        // The whole message is compared, not a part of it, with the line number filled in.
        EXPECT_EQ(erg.fehler, QStringLiteral("Die Datei ist in UTF-8 gespeichert, Zeile %1 aber nicht: sie ist in Windows-1252 (ANSI) "
                                             "geschrieben.\r\nBitte die Datei import.csv ganz in einer der beiden Kodierungen speichern.")
                                  .arg(f.zeile));
        EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001"), 0);
        EXPECT_FALSE(dm().GlModify);
    }
}

// A NUL byte in the text of a UTF-8 or Windows-1252 file refuses the file naming its line and field (at an
// even offset too, where it once read as UTF-16), and nothing is written.
TEST_F(ImpCSV, ANulByteInAFieldIsNamedWhereItStands) {
    // '@' marks the place of the NUL byte, since a literal holding a real one would end there when
    // it is turned into a byte array.
    const auto nul = [](const char* text) { return QByteArray(text).replace('@', '\0'); };
    const struct { const char* name; QByteArray bytes; int zeile, feld; const char* text; } faelle[] = {
        {"UTF-8, Feld 2", nul("Kunden-Nr.;Suchname\r\nK1;MÜLLER\r\nK2;SC@HULZ\r\n"), 3, 2,
         "import.csv, Zeile 3, Feld 2 (Suchname): enthält ein NUL-Byte (Zeichen 0)"},
        {"Windows-1252, Feld 9", nul("Kunden-Nr.;Suchname\r\nK1;M\xDCLLER;;;;;;;Stra\xDF\x65@\r\n"), 2, 9,
         "import.csv, Zeile 2, Feld 9 (Straße): enthält ein NUL-Byte (Zeichen 0)"},
        {"im Kopf", nul("Kunden-Nr.@;Suchname\r\nK1;MÜLLER\r\n"), 1, 1,
         "import.csv, Zeile 1, Feld 1 (Kunden-Nr.): enthält ein NUL-Byte (Zeichen 0)"},
    };
    EXPECT_EQ(faelle[0].bytes.indexOf('\0') % 2, 0);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        msgs_.clear();
        const ImportErgebnis erg = importiere(f.bytes);
        EXPECT_EQ(erg.status, ImportErgebnis::Status::Ungueltig) << erg.fehler.toStdString();
        ASSERT_EQ(erg.stellen.size(), 1);
        EXPECT_EQ(erg.stellen[0].zeile, f.zeile);
        EXPECT_EQ(erg.stellen[0].feld, f.feld);
        EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001"), 0);
        zeigeImportErgebnis(erg);
        EXPECT_TRUE(msgs_.contains(QString::fromUtf8(f.text))) << msgs_.texts().join("|").toStdString();
    }
}

TEST_F(ImpCSV, AllFieldsOfACustomerLine) {
    // Fourteen fields: the fifth and sixth are joined with a blank into Name4 as "Hans Meier", the
    // twelfth is the telephone number, and the two behind it are ignored. The quotes around K1 do
    // not become part of the number.
    ASSERT_EQ(importiere("kopf\n\"K1\";SUCH;N1;N2;Hans;Meier;PF 1;11111;Weg 2;22222;Ort;0123;egal;zuviel\n").status,
              ImportErgebnis::Status::Beendet);
    const db::Row r = only("SELECT * FROM VAKO001 WHERE KdNr=?", {"K1"});
    const std::pair<const char*, const char*> expected[] = {
        {"SuchName", "SUCH"}, {"Name1", "N1"}, {"Name2", "N2"}, {"Name3", ""}, {"Name4", "Hans Meier"}, {"Postfach", "PF 1"},
        {"PLZP", "11111"}, {"Strasse", "Weg 2"}, {"PLZS", "22222"}, {"Ort", "Ort"}, {"Telefon", "0123"}};
    for (const auto& [col, val] : expected) EXPECT_EQ(r.str(col), QString::fromUtf8(val)) << col;
    EXPECT_EQ(r.toInt("Mandant"), 1);
}

TEST_F(ImpCSV, ChartOfAccountsWithItsConversions) {
    // Already stored, so account 8400 is overwritten and makes up the single overwrite among five
    // written rows.
    insertAs("1", "VAKO022", {{"Konto", "8400"}, {"KontoBez", "alt"}});
    const ImportErgebnis erg = Import_CSV_File(dm(), fixture("impcsv_konten.csv"), ImportArt::Konten, false);
    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet);
    EXPECT_EQ(erg.zaehler.lfdnrs, 5);
    EXPECT_EQ(erg.zaehler.lfdnrd, 1);

    struct Case { const char* konto; const char* sammel; const char* zusatz; int bezLaenge; int bemLaenge; };
    // The lengths show the shortening: account 1200 has a name of 101 characters, of which
    // KontoBez holds 90 plus three dots, while Bemerkung keeps the full text. Account 1300 with
    // 100 characters fits whole.
    const Case cases[] = {{"0012", "S", "", 23, 23}, {"8400", "", "A", 15, 15}, {"0007", "", "", 5, 5},
                          {"1200", "", "", 93, 101}, {"1300", "", "", 100, 100}};
    for (const Case& c : cases) {
        const db::Row r = only("SELECT * FROM VAKO022 WHERE Konto=?", {c.konto});
        EXPECT_EQ(r.str("SammelKZ"), c.sammel) << c.konto;
        EXPECT_EQ(r.str("ZusatzFkt"), c.zusatz) << c.konto;
        EXPECT_EQ(r.str("KontoBez").size(), c.bezLaenge) << c.konto;
        EXPECT_EQ(r.str("Bemerkung").size(), c.bemLaenge) << c.konto;
        EXPECT_EQ(r.str("AutoKonto"), "0") << c.konto;
        // The default of -1 keeps a column without a value from passing as 0.
        EXPECT_EQ(r.toInt("Verwendung", -1), 0) << c.konto;
    }
    const db::Row lang = only("SELECT KontoBez, Bemerkung FROM VAKO022 WHERE Konto=?", {"1200"});
    EXPECT_TRUE(lang.str("KontoBez").endsWith("..."));
    EXPECT_EQ(lang.str("KontoBez").left(90), lang.str("Bemerkung").left(90));
    EXPECT_EQ(only("SELECT KontoBez FROM VAKO022 WHERE Konto=?", {"8400"}).str("KontoBez"), "Erlöse 19 % USt");
}

TEST_F(ImpCSV, CatalogueReplacedForTheImportingTenantOnly) {
    // Two tenants with one old row each: the emptying asked for below must remove the first and
    // leave the second.
    insertAs("1", "VAKO030", {{"TreeTitle", "Alt"}, {"ObjektBezeichnung", "Alt"}, {"Befund", 0}});
    insertAs("2", "VAKO030", {{"TreeTitle", "Fremd"}, {"ObjektBezeichnung", "Fremd"}, {"Befund", 0}});

    const ImportErgebnis erg = Import_CSV_File(dm(), fixture("impcsv_objekte.csv"), ImportArt::ObjektBefund, true);
    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet);
    EXPECT_EQ(erg.zaehler.lfdnrl, 6);
    // Eight rows written, one of them a second time, leave the seven rows counted for the tenant
    // below.
    EXPECT_EQ(erg.zaehler.lfdnrs, 8);   // the device row of "Kette" is written again for the next line
    EXPECT_EQ(erg.zaehler.lfdnrd, 1);

    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO030 WHERE TreeTitle='Alt'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO030 WHERE TreeTitle=? AND Mandant=?", {QStringLiteral("Fremd"), 2}), 1);

    const db::Row schaukel = only("SELECT * FROM VAKO030 WHERE TreeTitle=? AND Mandant=?", {"Schaukel", 1});
    const int klasse = schaukel.toInt("LfdNr");
    // A class is its own group: its Gruppe equals its LfdNr, and the rows of its devices and
    // findings carry that same number.
    EXPECT_EQ(schaukel.toInt("Gruppe"), klasse);
    EXPECT_EQ(schaukel.toInt("TreeImageIndex"), 1);
    struct Case { const char* titel; int bild; int befund; const char* klasse; };
    // TreeImageIndex tells the levels apart: 1 for a class, 2 for a device, 3 for a finding.
    // Befund is 1 for the findings alone.
    const Case rows[] = {{"Kette", 2, 0, "Schaukel"}, {"Gestell", 2, 0, "Schaukel"}, {"Kette verschlissen", 3, 1, "Schaukel"},
                         {"Sitz lose", 3, 1, "Schaukel"}};
    for (const Case& c : rows) {
        const db::Row r = only("SELECT * FROM VAKO030 WHERE TreeTitle=?", {c.titel});
        EXPECT_EQ(r.toInt("Gruppe"), klasse) << c.titel;
        EXPECT_EQ(r.toInt("TreeImageIndex"), c.bild) << c.titel;
        EXPECT_EQ(r.toInt("Befund"), c.befund) << c.titel;
        EXPECT_EQ(r.str("ObjektKlasse"), c.klasse) << c.titel;
    }
    EXPECT_EQ(only("SELECT Langtext1 FROM VAKO030 WHERE TreeTitle=?", {"Sitz lose"}).str("Langtext1"), "Der Sitz ist lose.");
    const db::Row rutsche = only("SELECT LfdNr FROM VAKO030 WHERE TreeTitle=?", {"Rutsche"});
    const db::Row kante = only("SELECT Gruppe, ObjektKlasse FROM VAKO030 WHERE TreeTitle=?", {"Kante scharf"});
    EXPECT_EQ(kante.toInt("Gruppe"), rutsche.toInt("LfdNr"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO030 WHERE Mandant=?", {1}), 7);

    // again without emptying: classes and devices are found, findings added anew
    const ImportErgebnis again = Import_CSV_File(dm(), fixture("impcsv_objekte.csv"), ImportArt::ObjektBefund, false);
    // The second run writes eight rows again. The three findings are new, so five are overwrites,
    // Kette counting twice, and the findings grow from 3 to 6 while the four classes and devices
    // stay four.
    EXPECT_EQ(again.zaehler.lfdnrd, 5);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO030 WHERE Mandant=? AND Befund=0", {1}), 4);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO030 WHERE Mandant=? AND Befund=1", {1}), 6);
}

// A class's record-card entry and document after the catalogue is imported again: emptied first, they stay
// without their class (the class written again by its title is a new row); not emptied, they keep it.
TEST_F(ImpCSV, EmptyingTheCatalogueLeavesEntriesAndDocumentsWithoutTheirClassNeverWithAnother) {
    // The control runs first: without emptying, the reference must survive, which shows that its
    // loss in the second round comes from the emptying.
    for (const bool leeren : {false, true}) {
        SCOPED_TRACE(leeren ? "emptied" : "control: not emptied");
        conn().execute("DELETE FROM VAKO011");
        conn().execute("DELETE FROM VAKO091");
        ASSERT_EQ(Import_CSV_File(dm(), fixture("impcsv_objekte.csv"), ImportArt::ObjektBefund, true).status, ImportErgebnis::Status::Beendet);
        // The number both references are given, taken from a freshly filled catalogue.
        const int rutsche = only("SELECT LfdNr FROM VAKO030 WHERE TreeTitle=?", {"Rutsche"}).toInt("LfdNr");
        testsupport::mitGenannten(conn(), "VAKO011", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO030", rutsche}, {"Text", "Prüfbuch"}});
        testsupport::mitGenannten(conn(), "VAKO091", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO030", rutsche}, {"DateiName", "r.pdf"}});

        ASSERT_EQ(Import_CSV_File(dm(), fixture("impcsv_objekte.csv"), ImportArt::ObjektBefund, leeren).status, ImportErgebnis::Status::Beendet);
        for (const char* t : {"VAKO011", "VAKO091"}) {
            const QVariant klasse = conn().scalar(QStringLiteral("SELECT LfdNr_VAKO030 FROM %1").arg(t));
            if (leeren) {
                // The new row titled Rutsche is not the old one. A number still standing here
                // could point to whichever row received it in the second import, so the column has
                // to be NULL.
                EXPECT_TRUE(klasse.isNull()) << t << " names row " << klasse.toInt();
            } else {
                EXPECT_EQ(klasse.toInt(), rutsche) << t;
                EXPECT_EQ(only("SELECT TreeTitle FROM VAKO030 WHERE LfdNr=?", {klasse}).str("TreeTitle"), "Rutsche") << t;
            }
        }
    }
}

TEST_F(ImpCSV, BrokenLineRefusesTheWholeFileAndSaysWhere) {
    const ImportErgebnis erg = Import_CSV_File(dm(), fixture("impcsv_kunden_defekt.csv"), ImportArt::Kunden, false);
    EXPECT_EQ(erg.status, ImportErgebnis::Status::Ungueltig);
    ASSERT_EQ(erg.stellen.size(), 1);
    // The count includes the heading. The place is found before the first row is written, so the
    // lines ahead of it are missing from the table too.
    EXPECT_EQ(erg.stellen[0].zeile, 3);
    EXPECT_EQ(erg.stellen[0].feld, 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001"), 0);
    EXPECT_FALSE(dm().GlModify);

    zeigeImportErgebnis(erg);
    ASSERT_EQ(msgs_.shown().size(), 1u);
    EXPECT_EQ(msgs_.shown()[0].kind, platform::MsgKind::Error);
    EXPECT_TRUE(msgs_.contains("impcsv_kunden_defekt.csv, Zeile 3, Feld 10 (PLZ Straße): höchstens 8 Zeichen erlaubt, 9 Zeichen gelesen"))
        << msgs_.texts().join("|").toStdString();
}

TEST_F(ImpCSV, RowTheDatabaseRefusesIsSkippedCountedAndNamed) {
    // The index stands in for a rule that only the database knows: the import accepts A2, and the
    // insert fails on the second GLEICH.
    conn().exec("CREATE UNIQUE INDEX ux_test_suchname ON VAKO001 (SuchName)");
    const ImportErgebnis erg = importiere("kopf\nA1;GLEICH\nA2;GLEICH\nA3;ANDERS\n");
    // A refused row does not fail the import. It ends normally and reports the row in lfdnrF and
    // stellen.
    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet);
    EXPECT_EQ(erg.zaehler.lfdnrs, 2);
    EXPECT_EQ(erg.zaehler.lfdnrF, 1);
    ASSERT_EQ(erg.stellen.size(), 1);
    EXPECT_EQ(erg.stellen[0].zeile, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001 WHERE KdNr IN (?,?)", {QStringLiteral("A1"), QStringLiteral("A3")}), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001 WHERE KdNr=?", {QStringLiteral("A2")}), 0);
    // Numbers are given out without a gap: A3 gets the one following A1, although A2 was tried in
    // between.
    EXPECT_EQ(count("SELECT LfdNr FROM VAKO001 WHERE KdNr=?", {QStringLiteral("A3")}), count("SELECT LfdNr FROM VAKO001 WHERE KdNr=?", {QStringLiteral("A1")}) + 1)
        << "the refused line's number goes to the next line";
}

// The database's disk fills up in the middle of an import of 20,000 customers: nothing of it is kept, on
// PostgreSQL (a tablespace on a small file system) as on SQLite (the database's folder there), and the message
// names the full disk. With room again, the same file is written but for the one line the database refuses.
TEST_F(ImpCSV, ADiskFullInTheMiddleKeepsNothingAndSaysSoALineRefusedSkipsOnlyItself) {
    KleinerDatentraeger platte(32);
    // Mounting needs rights that an ordinary user lacks, so the test is skipped instead of failing
    // there.
    if (!platte.fehler.empty()) GTEST_SKIP() << "kein eigenes Dateisystem: " << platte.fehler;
    QByteArray text = "kopf\n";
    for (int i = 1; i <= 20000; ++i) {
        const QByteArray nr = QByteArray::number(i);
        text += "K" + nr + ";" + (i == 15000 ? QByteArray("S7") : "S" + nr) + ";Spielplatzbau " + nr + " GmbH;;;;;;Hauptstraße " + nr +
                ";12345;Musterstadt;0123 " + nr + "\n";
    }
    // The CSV file lies outside the small volume, so filling that volume affects the database and
    // not the reading.
    testsupport::writeFile(dateien_.filePath("kunden.csv"), text);

    std::unique_ptr<TDataModule01> sqlite;   // SQLite: a database in the small folder
    // The rest of the test works through this pointer, whichever engine is in use.
    TDataModule01* ziel = &dm();
    // Tablespaces belong to the whole server and not to one database, so the process number keeps
    // test runs side by side from sharing a name.
    const QString tablespace = QStringLiteral("quorvik_voll_%1").arg(QCoreApplication::applicationPid());
    // Declared after platte and sqlite, so it runs before either is destroyed: connection and
    // table let go of the volume before it is unmounted. It is set up before the tablespace
    // exists, hence the IF EXISTS. Errors are caught here because an exception leaving a
    // destructor would end the program.
    auto zurueck = qScopeGuard([&] {
        if (sqlite) sqlite->connection->close();
        if (!testsupport::usingPostgres()) return;
        try {
            // PostgreSQL drops a tablespace only when it is empty, so the table has to move out
            // first.
            conn().exec(QStringLiteral("ALTER TABLE ") + db::Resolver(conn()).table("VAKO001") + QStringLiteral(" SET TABLESPACE pg_default"));
            conn().exec(testsupport::testaufbau(QStringLiteral("DROP TABLESPACE IF EXISTS ") + tablespace));
        } catch (const db::DbError& e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    if (testsupport::usingPostgres()) {
        conn().exec(testsupport::testaufbau(QStringLiteral("CREATE TABLESPACE %1 LOCATION '%2'").arg(tablespace, platte.pfad())));
        conn().exec(QStringLiteral("ALTER TABLE ") + db::Resolver(conn()).table("VAKO001") + QStringLiteral(" SET TABLESPACE ") + tablespace);
    } else {
        sqlite = testsupport::workstation(testsupport::testParams(platte.pfad(), QStringLiteral("voll")), QStringLiteral("1"));
        ASSERT_TRUE(sqlite);
        sqlite->GlWSNr = dm().GlWSNr;
        core::ensureSchema(*sqlite);
        ziel = sqlite.get();
    }
    // Made while there is still room; on SQLite the index lies on the small volume too.
    ziel->db().exec("CREATE UNIQUE INDEX ux_test_suchname ON VAKO001 (SuchName)");
    // Half a MiB is far too little: even without the running numbers, the 20,000 lines have 67
    // bytes each, about 1.34 million in all. The space thus runs out after rows have been written.
    platte.fuellen(512 * 1024);

    msgs_.clear();
    const ImportErgebnis erg = Import_CSV_File(*ziel, dateien_.filePath("kunden.csv"), ImportArt::Kunden, false);
    // A full disk must not be treated like a refused line, which would skip row after row and
    // still end as finished.
    EXPECT_EQ(erg.status, ImportErgebnis::Status::Fehlgeschlagen) << erg.zaehler.lfdnrs << " geschrieben";
    // The rows written up to that point are rolled back, and the transaction is closed again.
    EXPECT_EQ(ziel->db().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), 0);
    EXPECT_FALSE(ziel->GlModify);
    EXPECT_FALSE(ziel->db().inTransaction());
    zeigeImportErgebnis(erg);
    EXPECT_TRUE(msgs_.contains(QStringLiteral("Der Datenimport ist fehlgeschlagen, es wurden keine Daten übernommen."))) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(msgs_.contains(QStringLiteral("Der Datenträger der Datenbank ist voll"))) << msgs_.texts().join("|").toStdString();

    platte.leeren();
    // The same file on the same connection, which shows that the failed run left nothing behind
    // that blocks the next one.
    const ImportErgebnis wieder = Import_CSV_File(*ziel, dateien_.filePath("kunden.csv"), ImportArt::Kunden, false);
    ASSERT_EQ(wieder.status, ImportErgebnis::Status::Beendet) << wieder.fehler.toStdString();
    EXPECT_EQ(wieder.zaehler.lfdnrs, 19999);
    EXPECT_EQ(wieder.zaehler.lfdnrF, 1);
    ASSERT_EQ(wieder.stellen.size(), 1);
    EXPECT_EQ(wieder.stellen[0].zeile, 15001);
    EXPECT_EQ(ziel->db().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), 19999);
}

// CR LF, LF and a lone CR each end a line, in one file; an empty line is read and skipped.
TEST_F(ImpCSV, EveryKindOfLineEndEndsALine) {
    // CR LF has to count as one line end. The lines read are E1, E2, E3, the empty one and E4, so
    // lfdnrl is 5; taking CR and LF separately would add empty lines.
    const ImportErgebnis erg = importiere("kopf\r\nE1;EINS\rE2;ZWEI\nE3;DREI\r\n\r\nE4;VIER");
    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet);
    EXPECT_EQ(erg.zaehler.lfdnrl, 5);
    EXPECT_EQ(erg.zaehler.lfdnrs, 4);
    for (const char* kd : {"E1", "E2", "E3", "E4"}) EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001 WHERE KdNr=?", {QString::fromLatin1(kd)}), 1) << kd;
    EXPECT_EQ(only("SELECT SuchName FROM VAKO001 WHERE KdNr=?", {"E2"}).str("SuchName"), "ZWEI");
}

// New customers are written in stacks of lines: a line the database refuses in the middle of a long file
// is found and skipped while the rest of its stack is written; a number met again, in an earlier stack or in
// the same one, overwrites the row written for it; the numbers follow one another.
TEST_F(ImpCSV, ALongFileWritesEveryLineButTheRefusedOneAndOverwritesRepeatedNumbers) {
    conn().exec("CREATE UNIQUE INDEX ux_test_suchname ON VAKO001 (SuchName)");
    QByteArray text = "kopf\n";
    for (int i = 1; i <= 1200; ++i) {
        // Four digits keep the keys equally long, K0001 to K1200, and tie each search name to its
        // line.
        QByteArray kdNr = QByteArray::number(i).rightJustified(4, '0'), such = "S" + kdNr;
        if (i == 520) kdNr = "0510", such = "NEU510";   // the same stack
        // The search name of line i = 650, already written by then, so the index refuses this one.
        if (i == 700) such = "S0650";                    // refused by the index
        if (i == 1100) kdNr = "0010", such = "NEU10";    // an earlier stack
        text += "K" + kdNr + ";" + such + "\n";
    }
    const ImportErgebnis erg = importiere(text);

    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet);
    EXPECT_EQ(erg.zaehler.lfdnrl, 1200);
    // 1200 lines less the refused one. Two of those 1199 overwrite a row, which leaves the 1197
    // rows counted at the end.
    EXPECT_EQ(erg.zaehler.lfdnrs, 1199);
    EXPECT_EQ(erg.zaehler.lfdnrd, 2);
    EXPECT_EQ(erg.zaehler.lfdnrF, 1);
    ASSERT_EQ(erg.stellen.size(), 1);
    EXPECT_EQ(erg.stellen[0].zeile, 701);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001 WHERE KdNr=?", {QStringLiteral("K0700")}), 0);
    EXPECT_EQ(only("SELECT SuchName FROM VAKO001 WHERE KdNr=?", {"K0510"}).str("SuchName"), "NEU510");
    EXPECT_EQ(only("SELECT SuchName FROM VAKO001 WHERE KdNr=?", {"K0010"}).str("SuchName"), "NEU10");
    EXPECT_EQ(only("SELECT Name1 FROM VAKO001 WHERE KdNr=?", {"K1200"}).str("Name1"), "S1200");
    const db::Row n = only("SELECT COUNT(*) AS n, MIN(LfdNr) AS lo, MAX(LfdNr) AS hi FROM VAKO001", {});
    EXPECT_EQ(n.toInt("n"), 1197);
    // The span from lowest to highest number equals the count of rows, so neither the refused line
    // nor the two overwrites used up a number.
    EXPECT_EQ(n.toInt("hi") - n.toInt("lo") + 1, 1197) << "no number left out";
}

// A catalogue line writes several rows: when the database refuses its last one, none of the line's rows
// stays, the next line is written, and its numbers follow the last line written.
TEST_F(ImpCSV, ACatalogueLineRefusedAtItsLastRowLeavesNoneOfItsRows) {
    // Makes the finding of the third line fail after its class and device have been written, since
    // DOPPELT is already stored.
    conn().exec("CREATE UNIQUE INDEX ux_test_bezeichnung ON VAKO030 (ObjektBezeichnung)");
    const ImportErgebnis erg = importiere("kopf\nSchaukel;Kette;DOPPELT;\nRutsche;Leiter;DOPPELT;\nWippe;;Feder;\n", ImportArt::ObjektBefund);
    ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet) << erg.fehler.toStdString();
    // Three rows from the first catalogue line and two from the last, which has no device. The
    // refused line adds none to this counter, although two of its rows had gone through.
    EXPECT_EQ(erg.zaehler.lfdnrs, 5);
    EXPECT_EQ(erg.zaehler.lfdnrF, 1);
    ASSERT_EQ(erg.stellen.size(), 1);
    EXPECT_EQ(erg.stellen[0].zeile, 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO030 WHERE TreeTitle IN (?,?)", {QStringLiteral("Rutsche"), QStringLiteral("Leiter")}), 0);
    const int doppelt = count("SELECT LfdNr FROM VAKO030 WHERE TreeTitle=?", {QStringLiteral("DOPPELT")});
    // Wippe takes the number right after DOPPELT, so the numbers used for Rutsche and Leiter were
    // taken back together with their rows. Feder then has to refer to Wippe by that number.
    EXPECT_EQ(count("SELECT LfdNr FROM VAKO030 WHERE TreeTitle=?", {QStringLiteral("Wippe")}), doppelt + 1);
    EXPECT_EQ(count("SELECT Gruppe FROM VAKO030 WHERE TreeTitle=?", {QStringLiteral("Feder")}), doppelt + 1);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(ImpCSV, AbortKeepsNothingNotEvenTheEmptying) {
    insertAs("1", "VAKO030", {{"TreeTitle", "Alt"}, {"ObjektBezeichnung", "Alt"}, {"Befund", 0}});
    int calls = 0;
    // The callback agrees twice and says no on its third call, when two lines have been counted.
    // The import was told to empty the catalogue first, so finding "Alt" again proves that the
    // deletion belongs to the same transaction.
    const ImportErgebnis erg = Import_CSV_File(dm(), fixture("impcsv_objekte.csv"), ImportArt::ObjektBefund, true,
                                               [&](const ImportZaehler&, int, int) { return ++calls < 3; });
    EXPECT_EQ(erg.status, ImportErgebnis::Status::Abgebrochen);
    EXPECT_EQ(erg.zaehler.lfdnrl, 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO030"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO030 WHERE TreeTitle='Alt'"), 1);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(ImpCSV, NoKindChosenReadsNothingAndSaysSo) {
    const ImportErgebnis erg = Import_CSV_File(dm(), fixture("impcsv_konten.csv"), ImportArt::Keine, false);
    EXPECT_EQ(erg.status, ImportErgebnis::Status::KeineArt);
    EXPECT_EQ(erg.zaehler.lfdnrl, 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO022"), 0);
    // The text of a run that did nothing must not claim that the import ended.
    EXPECT_FALSE(erg.meldung().contains("beendet"));
    zeigeImportErgebnis(erg);
    EXPECT_TRUE(msgs_.contains("Es wurden keine Daten eingelesen."));
}

TEST_F(ImpCSV, DialogStartsOnceAFileIsChosenAndRunsTheChosenKind) {
    TFrmVAKO_ImpCSV dlg(dm());
    auto* start = dlg.findChild<QPushButton*>("BtnStart");
    ASSERT_TRUE(start);
    // The button depends on a file being chosen, not on the kind: a start without a kind is
    // possible and answered by a message.
    EXPECT_FALSE(start->isEnabled());
    dlg.dateiWaehlen(fixture("impcsv_konten.csv"));
    EXPECT_EQ(dlg.findChild<QLabel*>("PDateiName")->text(), "impcsv_konten.csv");
    ASSERT_TRUE(start->isEnabled());

    start->click();   // no kind chosen yet
    EXPECT_TRUE(msgs_.contains("Es wurden keine Daten eingelesen."));
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO022"), 0);
    // The refused start leaves the button usable, so the user can choose a kind and try again.
    ASSERT_TRUE(start->isEnabled());

    // Found by position: the second radio button is the chart of accounts, so a change in their
    // order would make this test import another kind.
    dlg.findChildren<QRadioButton*>().at(1)->setChecked(true);
    start->click();
    EXPECT_EQ(dlg.findChild<QLabel*>("Panel5")->text(), "5");
    EXPECT_EQ(dlg.findChild<QLabel*>("PMeldung")->text(), "Ende der Verarbeitung!");
    EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO022"), 5);
    // After a finished run the button is off, and the same file cannot be imported twice by
    // another click.
    EXPECT_FALSE(start->isEnabled());
}

// Every line of a file is accounted for and every key matched as the database matches it, in the three
// kinds: each case beside its control, with the rows before and after and the message naming line and field.
// A NUL or a byte-order mark is found at every place of a line: first, last, inside and across each group
// of eight bytes a line is passed in, beside a letter of Windows-1252 above ASCII.
TEST_F(ImpCSV, ANulOrMarkIsFoundAtEveryPlaceOfALine) {
    // The literal is split after \xDF because the following e would be read as part of the hex
    // escape. The line has 30 bytes, so the loop tries 31 places for each of the three byte
    // groups.
    const QByteArray zeile = "K1;SUCHNAME;Name eins;Stra\xDF" "e 1";
    const struct { const char* name; QByteArray bytes; const char* text; } fremde[] = {
        {"NUL", QByteArray(1, '\0'), "enthält ein NUL-Byte"},
        {"FF FE", "\xFF\xFE", "Byte-Order-Markierung (Bytes FF FE)"},
        {"EF BB BF", "\xEF\xBB\xBF", "Byte-Order-Markierung (Bytes EF BB BF)"},
    };
    for (const auto& f : fremde)
        for (qsizetype pos = 0; pos <= zeile.size(); ++pos) {
            SCOPED_TRACE(std::string(f.name) + " an Stelle " + std::to_string(pos));
            // A row left over from an earlier round would spoil the count of zero below.
            conn().exec("DELETE FROM VAKO001");
            const QByteArray mit = QByteArray(zeile).insert(pos, f.bytes);
            const ImportErgebnis erg = importiere("kopf\n" + mit + "\n");
            EXPECT_EQ(erg.status, ImportErgebnis::Status::Ungueltig);
            // The field is one more than the separators ahead of the place: at 2, behind "K1", it
            // is field 1; at 3, behind the semicolon, it is field 2.
            const int feld = int(zeile.first(pos).count(';')) + 1;
            // Asks for one matching place among those reported, so further places do not fail the
            // check.
            EXPECT_TRUE(std::any_of(erg.stellen.cbegin(), erg.stellen.cend(), [&](const ImportStelle& s) {
                return s.zeile == 2 && s.feld == feld && s.text.contains(QString::fromUtf8(f.text));
            })) << erg.stellen.size();
            EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001"), 0);
        }
    // The control: the untouched line is accepted, so the refusals above are due to the inserted
    // bytes.
    EXPECT_EQ(importiere("kopf\n" + zeile + "\n").status, ImportErgebnis::Status::Beendet);
}

TEST_F(ImpCSV, KeysMatchAsStoredAndEveryByteIsAccountedFor) {
    using S = ImportErgebnis::Status;
    // Sixteen emoji are 16 characters but 32 UTF-16 units. The column takes 30 characters, so a
    // check by QString::size() would wrongly refuse them.
    const QByteArray emoji16 = QStringLiteral("😀").repeated(16).toUtf8();
    // Puts the emoji that follows at the 32nd and last place of a title, where cutting by UTF-16
    // units would leave half of it.
    const QByteArray titel31 = QByteArray(31, 'x');
    const struct Fall {
        const char* name;
        ImportArt art;
        // Goes through the same import, so the stored keys have the form a real earlier run would
        // give them; empty means no run beforehand.
        QByteArray vorher;   // imported first, as the rows already stored
        QByteArray datei;
        bool waechst;   // another program appends to the file once it has been read
        S status;
        const char* meldung;   // in what zeigeImportErgebnis shows; "" for no message at all
        int zeilenVorher, zeilenNachher;
        // Sorted by LfdNr where several rows are expected, which puts them in the order in which
        // they were first written.
        const char* sql;   // one bound value; the first column of its rows joined by "|"
        QVariant wert;
        // nullptr stands for the one result that is built in code below, 99 letters and an emoji.
        const char* erwartet;
    } faelle[] = {
        // whole catalogue titles, not their first 32 characters
        {"Titel gleich in 32 Zeichen", ImportArt::ObjektBefund, "",
         "kopf\nKombi;;;\n;Kombinationsspielgerät mit Rutsche Typ A;;\n;Kombinationsspielgerät mit Rutsche Typ B;;\n", false, S::Beendet,
         "", 0, 3, "SELECT ObjektBezeichnung FROM VAKO030 WHERE TreeImageIndex=? ORDER BY LfdNr", 2,
         "Kombinationsspielgerät mit Rutsche Typ A|Kombinationsspielgerät mit Rutsche Typ B"},
        {"Titel gleich in 32 Zeichen, gegen gespeichertes A", ImportArt::ObjektBefund, "kopf\nKombi;Kombinationsspielgerät mit Rutsche Typ A;;\n",
         "kopf\nKombi;Kombinationsspielgerät mit Rutsche Typ B;;\n", false, S::Beendet, "", 2, 3,
         "SELECT ObjektBezeichnung FROM VAKO030 WHERE TreeImageIndex=? ORDER BY LfdNr", 2,
         "Kombinationsspielgerät mit Rutsche Typ A|Kombinationsspielgerät mit Rutsche Typ B"},
        {"Kontrolle: gespeichertes langes A wiedergefunden", ImportArt::ObjektBefund, "kopf\nKombi;Kombinationsspielgerät mit Rutsche Typ A;;\n",
         "kopf\nkombi;KOMBINATIONSSPIELGERÄT MIT RUTSCHE TYP A;;\n", false, S::Beendet, "", 2, 2,
         "SELECT TreeTitle FROM VAKO030 WHERE TreeImageIndex=? ORDER BY LfdNr", 2, "KOMBINATIONSSPIELGERÄT MIT RUTSC"},
        // ß is no SS: upper() of both engines keeps it
        {"MAß1 neben gespeichertem MASS1", ImportArt::Kunden, "kopf\nMASS1;MASSE;Masse GmbH\n", "kopf\nMAß1;MASZ;Maß\n", false, S::Beendet,
         "", 1, 2, "SELECT Name1 FROM VAKO001 WHERE SuchName<>? ORDER BY LfdNr", "", "Masse GmbH|Maß"},
        {"MASS1 und MAß1 in einer Datei", ImportArt::Kunden, "", "kopf\nMASS1;MASSE;Masse GmbH\nMAß1;MASZ;Maß\n", false, S::Beendet, "", 0,
         2, "SELECT KdNr FROM VAKO001 WHERE SuchName<>? ORDER BY LfdNr", "", "MASS1|MAß1"},
        {"Kontrolle: mass1 trifft MASS1", ImportArt::Kunden, "kopf\nMASS1;MASSE;Masse GmbH\n", "kopf\nmass1;MASZ;Maß\n", false, S::Beendet,
         "", 1, 1, "SELECT Name1 FROM VAKO001 WHERE SuchName<>? ORDER BY LfdNr", "", "Maß"},
        {"Klasse MASSBAND neben Maßband", ImportArt::ObjektBefund, "kopf\nMASSBAND;;;\n", "kopf\nMaßband;;;\nmaßband;;;\n", false, S::Beendet,
         "", 1, 2, "SELECT ObjektBezeichnung FROM VAKO030 WHERE TreeImageIndex=? ORDER BY LfdNr", 1, "MASSBAND|maßband"},
        // DOS end-of-file mark, control characters in keys, a byte-order mark inside the file
        {"Kunden, DOS-Dateiende", ImportArt::Kunden, "", "kopf\r\nK1;M\xDCLLER\r\n\x1A", false, S::Beendet, "", 0, 1,
         "SELECT SuchName FROM VAKO001 WHERE KdNr<>? ORDER BY LfdNr", "", "MÜLLER"},
        {"Konten, DOS-Dateiende", ImportArt::Konten, "", "kopf\r\n1200;Bank\r\n\x1A", false, S::Beendet, "", 0, 1,
         "SELECT Konto FROM VAKO022 WHERE Konto<>? ORDER BY LfdNr", "", "1200"},
        {"Katalog, DOS-Dateiende ohne Zeilenende davor", ImportArt::ObjektBefund, "", "kopf\r\nSchaukel;Kette;;\x1A", false, S::Beendet, "", 0,
         2, "SELECT TreeTitle FROM VAKO030 WHERE TreeTitle<>? ORDER BY LfdNr", "", "Schaukel|Kette"},
        {"Steuerzeichen in der Kunden-Nr.", ImportArt::Kunden, "kopf\nK0;ALT\n", "kopf\nK1;EINS\n\x1A;ZWEI\nK3;DREI\n", false, S::Ungueltig,
         "import.csv, Zeile 3, Feld 1 (Kunden-Nr.): enthält U+001A (Steuerzeichen)", 1, 1,
         "SELECT KdNr FROM VAKO001 WHERE KdNr<>? ORDER BY LfdNr", "", "K0"},
        {"Steuerzeichen im Gerät", ImportArt::ObjektBefund, "", "kopf\nSchaukel;Ket\x01te;;\n", false, S::Ungueltig,
         "import.csv, Zeile 2, Feld 2 (Gerät): enthält U+0001 (Steuerzeichen)", 0, 0,
         "SELECT TreeTitle FROM VAKO030 WHERE TreeTitle<>?", "", ""},
        {"FF FE vor Zeile 3", ImportArt::Kunden, "", "kopf\n1;EINS\n\xFF\xFE" "2;ZWEI\n", false, S::Ungueltig,
         "import.csv, Zeile 3, Feld 1 (Kunden-Nr.): enthält eine Byte-Order-Markierung (Bytes FF FE) mitten in der Datei", 0, 0,
         "SELECT KdNr FROM VAKO001 WHERE KdNr<>?", "", ""},
        {"FF FE in einer Kontenzeile", ImportArt::Konten, "", "kopf\n1200;Bank\n\xFF\xFE" "1300;Kasse\n", false, S::Ungueltig,
         "import.csv, Zeile 3, Feld 1 (Konto): enthält eine Byte-Order-Markierung (Bytes FF FE) mitten in der Datei", 0, 0,
         "SELECT Konto FROM VAKO022 WHERE Konto<>?", "", ""},
        {"Kontrolle: dieselbe Datei ohne FF FE", ImportArt::Kunden, "", "kopf\n1;EINS\n2;ZWEI\n", false, S::Beendet, "", 0, 2,
         "SELECT KdNr FROM VAKO001 WHERE KdNr<>? ORDER BY LfdNr", "", "1|2"},
        // Windows-1252 whose bytes happen to form UTF-8
        {"Windows-1252: ß vor geschütztem Leerzeichen", ImportArt::Kunden, "", "kopf\nK1;GROSS;;;;;;;;;Gro\xDF\xA0Gerau\n", false, S::Beendet,
         "", 0, 1,
         "SELECT Ort FROM VAKO001 WHERE KdNr=?", "K1", "Groß\u00A0Gerau"},
        {"Windows-1252: dazu ein ä", ImportArt::Kunden, "", "kopf\nK1;GROSS;;;;;;;;;Gro\xDF\xA0Gerau\nK2;M\xC4RZ;;;;;;;;;W\xE4" "chtersbach\n",
         false, S::Beendet, "", 0, 2, "SELECT Ort FROM VAKO001 WHERE KdNr<>? ORDER BY LfdNr", "", "Groß\u00A0Gerau|Wächtersbach"},
        {"Windows-1252 im Kontenrahmen", ImportArt::Konten, "", "kopf\n1200;Bank Gro\xDF\xA0Gerau\n", false, S::Beendet,
         "", 0, 1, "SELECT Bemerkung FROM VAKO022 WHERE Konto=?", "1200", "Bank Groß\u00A0Gerau"},
        {"Kontrolle: UTF-8 mit ß und geschütztem Leerzeichen", ImportArt::Kunden, "", "kopf\nK1;GROSS;;;;;;;;;Groß\u00A0Gerau\n", false,
         S::Beendet, "", 0, 1, "SELECT Ort FROM VAKO001 WHERE KdNr=?", "K1", "Groß\u00A0Gerau"},
        {"UTF-8 mit einer Zeile, die in Windows-1252 UTF-8 bildet", ImportArt::Kunden, "",
         "kopf\nK1;MÜLLER\nK2;GROSS;;;;;;;;;Gro\xDF\xA0Gerau\n", false, S::Kodierung,
         "Die Datei ist in UTF-8 gespeichert, Zeile 3 aber nicht: sie ist in Windows-1252 (ANSI) geschrieben (in UTF-8 gelesen ergäbe sie "
         "das Zeichen U+07E0 „ߠ“, in Windows-1252 „ß\u00A0“).", 0, 0, "SELECT KdNr FROM VAKO001 WHERE KdNr<>?", "", ""},
        // a byte-order mark decides, one written twice too; without one, UTF-8 needs a character German
        // Windows-1252 never gives, and a file that reads well either way is refused naming the line
        {"UTF-8 mit BOM, Zeichen ohne Stammdaten", ImportArt::Kunden, "", "\xEF\xBB\xBFkopf\nK1;北京 Trading\n", false, S::Beendet, "", 0, 1,
         "SELECT SuchName FROM VAKO001 WHERE KdNr=?", "K1", "北京 Trading"},
        {"UTF-8 mit BOM, ē allein", ImportArt::Kunden, "", "\xEF\xBB\xBFkopf\nK1;Bē\n", false, S::Beendet, "", 0, 1,
         "SELECT SuchName FROM VAKO001 WHERE KdNr=?", "K1", "Bē"},
        {"zwei BOM am Anfang", ImportArt::Kunden, "", "\xEF\xBB\xBF\xEF\xBB\xBFkopf\nK1;Müller\n", false, S::Beendet, "", 0, 1,
         "SELECT SuchName FROM VAKO001 WHERE KdNr=?", "K1", "Müller"},
        {"Windows-1252: CAFÉ…", ImportArt::Kunden, "", "kopf\nK1;CAF\xC9\x85\n", false, S::Kodierung,
         "Zeile 2 ergäbe in UTF-8 „CAFɅ“ (das Zeichen U+0245 „Ʌ“), in Windows-1252 (ANSI) „CAFÉ…“", 0, 0, "SELECT KdNr FROM VAKO001 WHERE KdNr<>?", "", ""},
        {"Windows-1252: BÄ“", ImportArt::Konten, "", "kopf\n1200;B\xC4\x93\n", false, S::Kodierung,
         "Zeile 2 ergäbe in UTF-8 „Bē“ (das Zeichen U+0113 „ē“), in Windows-1252 (ANSI) „BÄ““", 0, 0, "SELECT Konto FROM VAKO022 WHERE Konto<>?", "", ""},
        {"Windows-1252: SUPERÓ™", ImportArt::ObjektBefund, "", "kopf\nSpiel;Wippe;;\nSpiel;SUPER\xD3\x99;;\n", false, S::Kodierung,
         "Zeile 3 ergäbe in UTF-8 „SUPERә“ (das Zeichen U+04D9 „ә“), in Windows-1252 (ANSI) „SUPERÓ™“", 0, 0, "SELECT TreeTitle FROM VAKO030 WHERE TreeTitle<>?", "",
         ""},
        {"Kontrolle: Windows-1252, BÄ“ neben MÜLLER", ImportArt::Kunden, "", "kopf\nK1;B\xC4\x93\nK2;M\xDCLLER\n", false, S::Beendet, "", 0, 2,
         "SELECT SuchName FROM VAKO001 WHERE KdNr<>? ORDER BY LfdNr", "", "BÄ“|MÜLLER"},
        {"Kontrolle: UTF-8, Şahin neben Müller", ImportArt::Kunden, "", "kopf\nK1;Şahin\nK2;Müller\n", false, S::Beendet, "", 0, 2,
         "SELECT SuchName FROM VAKO001 WHERE KdNr<>? ORDER BY LfdNr", "", "Şahin|Müller"},
        {"Kontrolle: UTF-8, nur Kyrillisch", ImportArt::Kunden, "", "kopf\nK1;ООО Ромашка\n", false, S::Beendet, "", 0, 1,
         "SELECT SuchName FROM VAKO001 WHERE KdNr=?", "K1", "ООО Ромашка"},
        // invisible characters in keys; a byte-order mark inside a UTF-8 file
        {"Verbinder in der Kunden-Nr.", ImportArt::Kunden, "kopf\nK1;EINS\n", "kopf\nK\u200D1;ZWEI\n", false, S::Ungueltig,
         "import.csv, Zeile 2, Feld 1 (Kunden-Nr.): enthält U+200D (Verbinder ohne Breite)", 1, 1,
         "SELECT SuchName FROM VAKO001 WHERE KdNr<>? ORDER BY LfdNr", "", "EINS"},
        {"Variationsselektor im Gerät", ImportArt::ObjektBefund, "", "kopf\nSchaukel;Kette\uFE0F;;\n", false, S::Ungueltig,
         "import.csv, Zeile 2, Feld 2 (Gerät): enthält U+FE0F (Variantenauswahl)", 0, 0, "SELECT TreeTitle FROM VAKO030 WHERE TreeTitle<>?", "",
         ""},
        {"Kontrolle: Variationsselektor im Namen", ImportArt::Kunden, "", "kopf\nK1;HERZ ❤\uFE0F\n", false, S::Beendet, "", 0, 1,
         "SELECT SuchName FROM VAKO001 WHERE KdNr=?", "K1", "HERZ ❤\uFE0F"},
        {"BOM mitten in einer UTF-8-Datei", ImportArt::Kunden, "", "kopf\nK1;MÜLLER\nK2;\xEF\xBB\xBFSCHULZ\n", false, S::Ungueltig,
         "import.csv, Zeile 3, Feld 2 (Suchname): enthält eine Byte-Order-Markierung (Bytes EF BB BF) mitten in der Datei", 0, 0,
         "SELECT KdNr FROM VAKO001 WHERE KdNr<>?", "", ""},
        {"FF FE in einer UTF-8-Datei", ImportArt::Kunden, "", "kopf\nK1;MÜLLER\n\xFF\xFEK2;SCHULZ\n", false, S::Ungueltig,
         "import.csv, Zeile 3, Feld 1 (Kunden-Nr.): enthält eine Byte-Order-Markierung (Bytes FF FE) mitten in der Datei", 0, 0,
         "SELECT KdNr FROM VAKO001 WHERE KdNr<>?", "", ""},
        // a file still being written
        {"Datei wächst beim Einlesen", ImportArt::Kunden, "kopf\nK0;ALT\n", "kopf\nK1;EINS\nK2;ZW", true, S::Geaendert,
         "Die Datei import.csv wurde verändert, während sie eingelesen wurde (beim Öffnen 18 Bytes, jetzt 29 Bytes)", 1, 1,
         "SELECT KdNr FROM VAKO001 WHERE KdNr<>? ORDER BY LfdNr", "", "K0"},
        {"Katalogdatei wächst beim Einlesen", ImportArt::ObjektBefund, "", "kopf\nSchaukel;Kette;;\nRutsche;;;", true, S::Geaendert,
         "Es wurden keine Daten übernommen.", 0, 0, "SELECT TreeTitle FROM VAKO030 WHERE TreeTitle<>?", "", ""},
        {"Kontrolle: fertige Datei ohne Zeilenende am Schluss", ImportArt::Kunden, "kopf\nK0;ALT\n", "kopf\nK1;EINS\nK2;ZW", false, S::Beendet,
         "", 1, 3, "SELECT SuchName FROM VAKO001 WHERE KdNr<>? ORDER BY LfdNr", "", "ALT|EINS|ZW"},
        // widths in characters as the columns count them
        {"16 Emoji im Suchnamen (30)", ImportArt::Kunden, "", "kopf\nK1;" + emoji16 + "\n", false, S::Beendet, "", 0, 1,
         "SELECT SuchName FROM VAKO001 WHERE KdNr=?", "K1", "😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀😀"},
        {"Kontrolle: 31 Zeichen im Suchnamen", ImportArt::Kunden, "", "kopf\nK1;" + emoji16 + QByteArray(15, 'x') + "\n", false, S::Ungueltig,
         "import.csv, Zeile 2, Feld 2 (Suchname): höchstens 30 Zeichen erlaubt, 31 Zeichen gelesen", 0, 0,
         "SELECT KdNr FROM VAKO001 WHERE KdNr<>?", "", ""},
        {"Emoji an der 32. Stelle eines Gerätetitels", ImportArt::ObjektBefund, "", "kopf\nSchaukel;" + titel31 + "😀y;;\n", false,
         S::Beendet, "", 0, 2, "SELECT TreeTitle FROM VAKO030 WHERE TreeImageIndex=?", 2, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx😀"},
        {"Kontoname von 100 Zeichen mit Emoji", ImportArt::Konten, "", "kopf\n1200;" + QByteArray(99, 'k') + "😀\n", false, S::Beendet, "",
         0, 1, "SELECT KontoBez FROM VAKO022 WHERE Konto=?", "1200", nullptr},
    };
    const QString datei = dateien_.filePath("import.csv");
    // Customers and accounts have their own table; whatever else comes in is counted in the
    // catalogue's.
    const auto zeilen = [&](ImportArt art) {
        return count(QStringLiteral("SELECT COUNT(*) FROM ") +
                     (art == ImportArt::Kunden ? "VAKO001" : art == ImportArt::Konten ? "VAKO022" : "VAKO030"));
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const char* t : {"DELETE FROM VAKO001", "DELETE FROM VAKO022", "DELETE FROM VAKO030"}) conn().exec(t);
        if (!f.vorher.isEmpty()) { ASSERT_EQ(importiere(f.vorher, f.art).status, S::Beendet); }
        EXPECT_EQ(zeilen(f.art), f.zeilenVorher);
        testsupport::writeFile(datei, f.datei);
        // The hook is called with the name of the step reached. At "import.dateiGelesen" the
        // content has been read, so the bytes added now are what the import has to notice before
        // it commits to the text.
        if (f.waechst)
            haltepunkt = [&](const char* schritt) {
                if (qstrcmp(schritt, "import.dateiGelesen") != 0) return;
                QFile weiter(datei);
                ASSERT_TRUE(weiter.open(QIODevice::Append));
                // Completes the cut-off "ZW" and adds a line: 11 bytes on top of 18 give the 29
                // named in the message.
                weiter.write("EI\nK3;DREI\n");
            };
        const ImportErgebnis erg = Import_CSV_File(dm(), datei, f.art, false);
        // The hook refers to local variables and must not outlive this step; the next import would
        // also append to its file.
        haltepunkt = nullptr;
        // A result with nothing but the expected status set. Comparing the texts of both shows a
        // readable difference instead of two enum numbers.
        ImportErgebnis soll;
        soll.status = f.status;
        EXPECT_EQ(erg.meldung().toStdString(), soll.meldung().toStdString()) << erg.fehler.toStdString();
        msgs_.clear();
        zeigeImportErgebnis(erg);
        if (*f.meldung) EXPECT_TRUE(msgs_.contains(QString::fromUtf8(f.meldung))) << msgs_.texts().join("|").toStdString();
        else EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
        // For a refused file this equals the count before, which covers rows that were already
        // stored as well as new ones.
        EXPECT_EQ(zeilen(f.art), f.zeilenNachher);
        QStringList werte;
        for (const db::Row& r : conn().select(QString::fromUtf8(f.sql), {f.wert})) werte << r.str(0);
        if (f.erwartet) EXPECT_EQ(werte.join(u'|').toStdString(), f.erwartet);
        else EXPECT_EQ(werte.join(u'|').toStdString(), (QString(99, u'k') + QStringLiteral("😀")).toStdString());   // 100 characters fit KontoBez whole
        EXPECT_FALSE(conn().inTransaction());
    }
}

// The fold the import matches its keys with is the engine's own upper(), on both engines.
TEST_F(ImpCSV, KeysFoldAsTheEnginesUpper) {
    // The samples sit on the edges of the rule: the characters right before and after a to z and A
    // to Z, letters whose capital is a special case, and one outside the 16-bit range that takes
    // two UTF-16 units.
    for (const char* text : {"maß1", "Müller-Lüdenscheidt", "ÿ µ ǆ ı", "straße ẞ", "😀a", "𐐨x", "k0000001", "K0000001", "az`{@[AZ"}) {
        const QString t = QString::fromUtf8(text);
        // The CAST gives the bound value a type, which a bare parameter inside a function call
        // does not have.
        EXPECT_EQ(conn().scalar(QStringLiteral("SELECT ") + conn().dialect().upper(QStringLiteral("CAST(? AS VARCHAR(50))")), {t}).toString(),
                  db::Dialect::gross(t))
            << text;
    }
    // Pins the point where Qt's own toUpper() would differ: that turns ß into SS, and MAß1 would
    // then match a stored MASS1.
    EXPECT_EQ(db::Dialect::gross(u"maß1"), QStringLiteral("MAß1"));
}

// A key holding a blank look-alike, a blank letter or a control character would be a second row beside the
// one it looks like: refused for every import kind, naming line, field and character, and nothing written.
// The space separators come from Unicode itself. The ASCII blank overwrites the row it names.
TEST_F(ImpCSV, ABlankLookAlikeOrControlInAKeyIsRefusedNamingItInEveryKind) {
    using S = ImportErgebnis::Status;
    QList<char32_t> zeichen{0x115F, 0x1160, 0x3164, 0xFFA0, 0x2800};
    // Starts at 1 because a NUL has its own message, and leaves out LF and CR because they would
    // end the line instead of standing in the key.
    for (char32_t c = 1; c < 0x20; ++c)
        if (c != '\n' && c != '\r') zeichen << c;
    // Adds the control characters 80 to 9F and the space separators above ASCII. Starting at 80
    // keeps out the ordinary blank, which is allowed in a key and tested at the end.
    for (char32_t c = 0x80; c < 0x10000; ++c)
        if (c < 0xA0 || (QChar::category(c) == QChar::Separator_Space)) zeichen << c;
    // In the catalogue both class and device serve as keys, so that kind is tried with the
    // character in field 1 and in field 2.
    const struct {
        ImportArt art;
        int feld;
        const char* vorher;   // the row "... 1" stored with an ASCII blank; "@" stands for the character
        const char* zeile;
        const char* tabelle;
    } arten[] = {
        {ImportArt::Kunden, 1, "K 1;ALT", "K@1;NEU", "VAKO001"},
        {ImportArt::Konten, 1, "12 00;Alt", "12@00;Neu", "VAKO022"},
        {ImportArt::ObjektBefund, 1, "Klasse 1;;;", "Klasse@1;;;", "VAKO030"},
        {ImportArt::ObjektBefund, 2, "Schaukel;Kette 1;;", "Schaukel;Kette@1;;", "VAKO030"},
    };
    for (const auto& a : arten) {
        SCOPED_TRACE(a.zeile);
        for (const char* t : {"DELETE FROM VAKO001", "DELETE FROM VAKO022", "DELETE FROM VAKO030"}) conn().exec(t);
        ASSERT_EQ(importiere(QByteArray("kopf\n") + a.vorher + "\n", a.art).status, S::Beendet);
        const int vorher = count(QStringLiteral("SELECT COUNT(*) FROM ") + a.tabelle);
        // Puts the given bytes in place of "@" and leaves the rest of the line the same for each
        // character.
        const auto datei = [&](const QByteArray& c) { return "kopf\n" + QByteArray(a.zeile).replace("@", c) + "\n"; };
        const auto refused = [&](const ImportErgebnis& erg, char32_t c) {
            // The code is written with at least four hex digits: A0 becomes U+00A0 and 3164 stays
            // as it is.
            const QString code = QStringLiteral("enthält U+") + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
            EXPECT_EQ(erg.status, S::Ungueltig) << uint(c);
            ASSERT_EQ(erg.stellen.size(), 1) << uint(c);
            EXPECT_EQ(erg.stellen[0].zeile, 2);
            EXPECT_EQ(erg.stellen[0].feld, a.feld);
            // Compares the beginning only, because the name in brackets behind the code differs
            // between characters.
            EXPECT_TRUE(erg.stellen[0].text.startsWith(code)) << erg.stellen[0].text.toStdString();
        };
        // Passed as UTF-8, so characters above ASCII arrive as two or three bytes.
        for (const char32_t c : zeichen) refused(importiere(datei(QString::fromUcs4(&c, 1).toUtf8()), a.art), c);
        // a no-break space as Windows-1252 writes it
        refused(importiere(datei("\xA0"), a.art), 0xA0);
        // Checked once after the whole series: a single refused line that got through would raise
        // the count.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + a.tabelle), vorher);
        EXPECT_FALSE(conn().inTransaction());
        // the ASCII blank names the stored row
        const ImportErgebnis erg = importiere(datei(" "), a.art);
        ASSERT_EQ(erg.status, S::Beendet);
        // At least one, since the number depends on the kind: a customer line overwrites one row,
        // a line with class and device overwrites both.
        EXPECT_GE(erg.zaehler.lfdnrd, 1) << "overwrote the row it names";
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ") + a.tabelle), vorher);
    }
}

// A text field keeps what the file holds except control characters: Windows-1252's undefined byte 81 is a
// C1 control in a name, refused naming it like a key.
TEST_F(ImpCSV, AControlCharacterInATextFieldIsRefusedNamingIt) {
    // Each kind has its text fields tried, the long text of a finding included. In the second row
    // seven semicolons follow MUELLER, which makes the street field 9.
    const struct {
        ImportArt art;
        QByteArray zeile;
        int feld;
    } faelle[] = {
        {ImportArt::Kunden, "K1;M\x81LLER", 2},
        {ImportArt::Kunden, "K1;MUELLER;;;;;;;Haupt\x81stra\xDF" "e 1", 9},
        {ImportArt::Konten, "1200;Bank\x81", 2},
        {ImportArt::ObjektBefund, "Schaukel;Kette;Riss\x81;", 3},
        {ImportArt::ObjektBefund, "Schaukel;Kette;Riss;La\x81ng", 4},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.zeile.toStdString());
        const ImportErgebnis erg = importiere("kopf\n" + f.zeile + "\n", f.art);
        EXPECT_EQ(erg.status, ImportErgebnis::Status::Ungueltig);
        ASSERT_EQ(erg.stellen.size(), 1);
        EXPECT_EQ(erg.stellen[0].feld, f.feld);
        EXPECT_EQ(erg.stellen[0].text, QStringLiteral("enthält U+0081 (Steuerzeichen)"));
        // The sum over the three tables catches a row written under the wrong kind as well.
        EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001") + count("SELECT COUNT(*) FROM VAKO022") + count("SELECT COUNT(*) FROM VAKO030"), 0);
        // the same line with a "ü" in its place is taken
        EXPECT_EQ(importiere("kopf\n" + QByteArray(f.zeile).replace('\x81', '\xFC') + "\n", f.art).status, ImportErgebnis::Status::Beendet);
        // The control line with the "ü" was stored, and the next case expects empty tables.
        for (const char* t : {"DELETE FROM VAKO001", "DELETE FROM VAKO022", "DELETE FROM VAKO030"}) conn().exec(t);
    }
}

// The encoding is decided before anything is written: each file is stored exactly as written, or refused
// naming the line in doubt and both readings, with nothing stored.
TEST_F(ImpCSV, AFileIsStoredExactlyOrRefusedBeforeAnythingIsWritten) {
    const auto u = [](const char* s) { return QString::fromUtf8(s).toUtf8(); };
    // Some bytes make sense in two encodings. C4 B1 is "ı" in UTF-8 and "Ä±" in Windows-1252:
    // inside Yıldız it is taken as UTF-8, at the end of Akı it is refused. A4 is "¤" in
    // Windows-1252 and "€" in ISO-8859-15, so the file is refused with both readings quoted.
    const struct {
        const char* was;
        QByteArray datei;
        // Compared byte for byte, so a name stored in another Unicode form, such as ü for u with a
        // combining mark, would fail.
        const char* suchname;   // of K1 as stored; nullptr: refused
        const char* fehler;
    } faelle[] = {
        {"UTF-8 with CJK", u("kopf\nK1;北京 Trading\n"), "北京 Trading", nullptr},
        {"UTF-8 with a zero-width space in a name", u("kopf\nK1;AB\u200BC\n"), "AB\u200BC", nullptr},
        {"UTF-8 with decomposed umlauts", u("kopf\nK1;Mu\u0308ller\n"), "Mu\u0308ller", nullptr},
        {"UTF-8 with a dotless ı", u("kopf\nK1;Yıldız\n"), "Yıldız", nullptr},
        {"UTF-8 with umlauts beside CJK", u("kopf\nK1;Müller 北京\n"), "Müller 北京", nullptr},
        {"Windows-1252 with German letters", platform::toCp1252(QString::fromUtf8("kopf\nK1;GRÖßE „Ü“\n")), "GRÖßE „Ü“", nullptr},
        {"UTF-8 with a zero-width space in the key", u("kopf\nK\u200B1;A\n"), nullptr,
         "import.csv, Zeile 2, Feld 1 (Kunden-Nr.): enthält U+200B (Leerzeichen ohne Breite)"},
        {"a dotless ı ending a word", u("kopf\nK0;x\nK1;Akı\n"), nullptr,
         "Zeile 3 ergäbe in UTF-8 „Akı“ (das Zeichen U+0131 „ı“), in Windows-1252 (ANSI) „AkÄ±“"},
        {"ISO-8859-15 with €", "kopf\nK1;Gr\xF6\xDF" "e;;;;;;;;;Preis 5 \xA4\n", nullptr,
         "Zeile 2 ergäbe in Windows-1252 (ANSI) „Preis 5 ¤“, in ISO-8859-15 „Preis 5 €“"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        conn().exec("DELETE FROM VAKO001");
        dm().GlModify = false;
        const ImportErgebnis erg = importiere(f.datei);
        // Cleared after the import and before the result is shown, so the list holds just what
        // zeigeImportErgebnis says.
        msgs_.clear();
        zeigeImportErgebnis(erg);
        if (f.suchname) {
            ASSERT_EQ(erg.status, ImportErgebnis::Status::Beendet) << erg.fehler.toStdString();
            EXPECT_EQ(only("SELECT SuchName FROM VAKO001 WHERE KdNr=?", {"K1"}).str("SuchName").toStdString(), f.suchname);
            EXPECT_TRUE(msgs_.texts().isEmpty()) << "nothing to explain afterwards: " << msgs_.texts().join("|").toStdString();
            continue;
        }
        // Tests for "not finished" instead of one status, because the table mixes a bad character
        // in a key with files whose encoding is in doubt; the message tells them apart.
        EXPECT_NE(erg.status, ImportErgebnis::Status::Beendet);
        EXPECT_TRUE(msgs_.contains(QString::fromUtf8(f.fehler))) << msgs_.texts().join("|").toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM VAKO001"), 0);
        EXPECT_FALSE(dm().GlModify);
    }
}
