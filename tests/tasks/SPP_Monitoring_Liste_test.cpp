/*
 * Checks the headings and file names of the defects list and the files its export writes.
 * exportDatei builds a Windows path from page, day and format; exportiereListe runs the query with
 * the given sort, formats the values by column and writes the file, handing back the real path or
 * an error text. The MaengelExport tests redirect drive C to a temporary folder through an
 * environment variable, which has to be set before an export runs. They then compare the written
 * bytes with the rows of the database.
 */
#include "tasks/SPP_Monitoring_Liste.h"
#include "tasks/SPP_Monitoring_Maengel.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/VakoDb.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tasks;
using core::Record;

namespace {

TEST(MaengelListe, TitleNameAndHeadingsFollowPageOnesControls) {
    // A fixed time makes the names predictable: 05.03.2024 14:07:03 becomes the ending
    // 20240305_140703.
    const QDateTime jetzt(QDate(2024, 3, 5), QTime(14, 7, 3));
    const QDate mai1(2025, 5, 1), mai31(2025, 5, 31);
    // befund decides vu2: 0 all defects, 1 without task, 2 with task, 3 questionable. klasse
    // decides the start of vu3: 0 all findings, 4 classes 5/6, 5 classes 3-6; for questionable
    // findings it is ignored. When both dates are the same day, vu3 and vu4 name it once.
    struct Fall {
        const char* was;
        QChar art;
        int befund, klasse;
        QDate von, bis;
        QString titel, name, vu2, vu3, vu4;
    } const faelle[] = {
        {"class 5/6 without task", 'M', 1, 4, mai1, mai31, "Mängel-Liste", "Mängel_Liste_20240305_140703", "Mängel OHNE Aufgabe",
         "Fehlerklasse 5/6 , vom 01.05.2025 bis 31.05.2025", "01.05.2025 - 31.05.2025"},
        {"questionable findings carry no class", 'F', 3, 4, mai1, mai31, "Liste \"fragliche Befunde\"",
         "fragliche_Befunde_20240305_140703", "Ausgabe: \"fragliche Befunde\"", "vom 01.05.2025 bis 31.05.2025",
         "01.05.2025 - 31.05.2025"},
        {"one day", 'M', 0, 0, mai1, mai1, "Mängel-Liste", "Mängel_Liste_20240305_140703",
         "Alle Mängel (mit und ohne erst. Aufgabe)", "ALLE Befunde , vom 01.05.2025", "01.05.2025"},
        {"citizen reports get a name too", 'B', 2, 5, mai1, mai31, "Mängel-Liste", "Bürger_Meldungen_20240305_140703",
         "Mängel MIT Aufgabe", "Fehlerklasse 3-6 , vom 01.05.2025 bis 31.05.2025", "01.05.2025 - 31.05.2025"},
    };
    for (const Fall& f : faelle) {
        const MaengelListe l = maengelListe(f.art, f.befund, f.klasse, f.von, f.bis, jetzt);
        EXPECT_EQ(l.art, f.art) << f.was;
        EXPECT_EQ(l.titel, f.titel) << f.was;
        EXPECT_EQ(l.name, f.name) << f.was;
        EXPECT_EQ(l.vu2, f.vu2) << f.was;
        EXPECT_EQ(l.vu3, f.vu3) << f.was;
        EXPECT_EQ(l.vu4, f.vu4) << f.was;
    }
    // Choice 3 changes the kind of list on the defects page alone; on SeiteBM it stays B. A page
    // without such a list gives a null QChar, which callers have to test for.
    EXPECT_EQ(listenArt(SeiteMaengel, 3), QChar('F'));
    EXPECT_EQ(listenArt(SeiteMaengel, 0), QChar('M'));
    EXPECT_EQ(listenArt(SeiteBM, 3), QChar('B'));
    EXPECT_TRUE(listenArt(SeiteObjekte, 0).isNull());
    // Characters that Windows forbids in file names are dropped without a substitute, while
    // umlauts and blanks stay. Two different names can therefore end up the same.
    EXPECT_EQ(dateiNameOhneSonderzeichen("Müller/Sohn: a\\b*?\"<>|"), "MüllerSohn ab");
    EXPECT_EQ(exportDatei(SeiteObjekte, QDate(2025, 6, 10), false), "C:\\JYMGmbH\\Exp_Objekte_20250610.xml");
    // An empty path means that the page has no export.
    EXPECT_TRUE(exportDatei(SeiteAufgaben, QDate(2025, 6, 10), true).isEmpty());
}

// The export's folder is "C:\JYMGmbH", drive C a temporary folder.
class MaengelExport : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so without this check the
        // inserts below would run on a connection that may not exist.
        if (HasFatalFailure()) return;
        ASSERT_TRUE(laufwerk_.isValid());
        qputenv("QUORVIK_DRIVE_C", laufwerk_.path().toUtf8());
        ASSERT_TRUE(QDir(laufwerk_.path()).mkdir("JYMGmbH"));
        // Playground 1 and object 2 share group 1. The findings below hang on object 2, and the
        // group leads from there to the playground.
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1}, {"TreeTitle", "Platz"}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 2}, {"Gruppe", 1}, {"ObjektArt", 2}, {"TreeTitle", "Wippe"}});
        // Semicolon and quotes in the text force quoting in CSV and escaping in XML.
        befund(7, "Kette; \"lose\"", QDateTime(QDate(2025, 6, 3), QTime(9, 30)));
        befund(8, "Sitz", QDateTime(QDate(2025, 6, 4), QTime(10, 0)));
    }
    // A finding becomes questionable through a row in VAKO041 with exactly this remark; the row in
    // VAKO020 stays as it is.
    void alsFraglich(int befund) {
        core::insertRecord(conn(), "VAKO041", Record{{"Mandant", 1}, {"LfdNr", befund}, {"LfdNr_VAKO020", befund},
                                                     {"Bemerkung", ">fraglicher Befund<"}});
    }
    void TearDown() override {
        // The environment belongs to the whole process: left set, the variable would point later
        // tests to a folder that is deleted with this fixture.
        qunsetenv("QUORVIK_DRIVE_C");
        VakoDbTest::TearDown();
    }
    void befund(int nr, const QString& text, const QDateTime& erst) {
        core::insertRecord(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 2}, {"ObjektArt", 2}, {"Letzt_FK", 5},
                                                     {"Fehlerklasse", 5}, {"Kurztext", text}, {"ErstDat", erst}});
    }
    // The marker text keeps a file that cannot be opened apart from an empty one.
    QByteArray lies(const QString& pfad) {
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Deletes the folder and the exported files in it when the fixture is destroyed.
    QTemporaryDir laufwerk_;
};

TEST_F(MaengelExport, CsvAndXmlReadBackExactly) {
    // The bound 4 gives 7 / 4 = 1.75 and 8 / 4 = 2. Without the cast, 7 / 4 would be divided as
    // integers and give 1. The placeholder stands in the column list, so the export has to pass on
    // the binds as well.
    const core::GridQuery q{"SELECT LfdNr, Kurztext, ErstDat, CAST(LfdNr AS REAL) / ? AS Anteil FROM VAKO020", {4}, "LfdNr", {}, "LfdNr"};
    const QList<core::GridColumn> spalten{{"LfdNr", "Nr"}, {"Kurztext", "Text"}, {"ErstDat", "Erstellt", 16, core::GridFormat::DateTime},
                                          {"Anteil", "Anteil", 8, core::GridFormat::Number, 2}};
    const QString csv = exportDatei(SeiteMaengel, QDate(2025, 6, 10), true);
    EXPECT_EQ(csv, "C:\\JYMGmbH\\Exp_Maengel_20250610.csv");
    QString pfad, fehler;
    ASSERT_TRUE(exportiereListe(dm(), q, q.orderBy, spalten, csv, true, &pfad, &fehler)) << fehler.toStdString();
    EXPECT_TRUE(pfad.endsWith("/JYMGmbH/Exp_Maengel_20250610.csv")) << pfad.toStdString();
    // Quotes go just around the value that needs them, with inner quotes doubled. Lines end in
    // CRLF, and numbers have a decimal comma and the two places asked for by the column.
    EXPECT_EQ(lies(pfad), QByteArray("Nr;Text;Erstellt;Anteil\r\n"
                                     "7;\"Kette; \"\"lose\"\"\";03.06.2025 09:30;1,75\r\n"
                                     "8;Sitz;04.06.2025 10:00;2,00\r\n"));
    // the same day again overwrites, leaving no temporary file beside it
    ASSERT_TRUE(exportiereListe(dm(), q, "LfdNr DESC", spalten, csv, true, &pfad, &fehler));
    // Row 8 now comes first: the sort passed as argument wins over the orderBy inside the query.
    EXPECT_TRUE(lies(pfad).startsWith("Nr;Text;Erstellt;Anteil\r\n8;"));
    EXPECT_EQ(QDir(laufwerk_.path() + "/JYMGmbH").entryList(QDir::Files), QStringList{"Exp_Maengel_20250610.csv"});

    const QString xml = exportDatei(SeiteMaengel, QDate(2025, 6, 10), false);
    ASSERT_TRUE(exportiereListe(dm(), q, q.orderBy, spalten, xml, false, &pfad, &fehler)) << fehler.toStdString();
    // The elements are named after the result columns, not after the headings as in CSV. The
    // values are formatted the same way in both, but lines end in LF here.
    EXPECT_EQ(lies(pfad).toStdString(), std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Export>\n"
                                     "    <Zeile>\n        <LfdNr>7</LfdNr>\n        <Kurztext>Kette; &quot;lose&quot;</Kurztext>\n"
                                     "        <ErstDat>03.06.2025 09:30</ErstDat>\n        <Anteil>1,75</Anteil>\n    </Zeile>\n"
                                     "    <Zeile>\n        <LfdNr>8</LfdNr>\n        <Kurztext>Sitz</Kurztext>\n"
                                     "        <ErstDat>04.06.2025 10:00</ErstDat>\n        <Anteil>2,00</Anteil>\n    </Zeile>\n"
                                     "</Export>\n"));
}

TEST_F(MaengelExport, EveryColumnOfTheDefectsResultIsWritten) {
    alsFraglich(7);
    // The normal list holds both findings, the questionable one just number 7. Both must match
    // their own column list, since maengelExportSpalten depends on the same flag.
    for (const bool fraglich : {false, true}) {
        MaengelAuswahl a;
        a.modus = fraglich ? MaengelModus::Fraglich : MaengelModus::Normal;
        a.befund = fraglich ? 3 : 0;
        a.ordnungsNr = 0;
        a.von = QDate(2025, 1, 1);
        a.bis = QDate(2025, 12, 31);
        const core::GridQuery q = maengelAbfrage(dm(), monitorTabellen(dm(), {}), a);
        const QList<core::GridColumn> spalten = maengelExportSpalten(fraglich);
        QString pfad, fehler;
        ASSERT_TRUE(exportiereListe(dm(), q, q.orderBy, spalten, exportDatei(SeiteMaengel, QDate(2025, 6, 10), true), true, &pfad, &fehler))
            << fehler.toStdString();
        const db::Rows rows = conn().select(core::gridSql(q), q.binds);
        ASSERT_EQ(rows.size(), fraglich ? 1 : 2);
        // A column added to the query but not to the export list, or the other way round, fails
        // here.
        EXPECT_EQ(spalten.size(), rows[0].count()) << "one column per result column";
        const QList<QByteArray> zeilen = lies(pfad).split('\n');
        // Splitting at the final line end yields one empty piece, so two rows give 1 + 2 + 1 = 4
        // pieces.
        ASSERT_EQ(zeilen.size(), rows.size() + 2) << "header, rows, nothing after the last line end";
        // In the normal list finding 8 comes first, which puts the quoted text of finding 7 in
        // piece 2; in the questionable list it is in piece 1.
        EXPECT_TRUE(zeilen.value(fraglich ? 1 : 2).contains(";\"Kette; \"\"lose\"\"\";")) << zeilen.value(1).toStdString();
        EXPECT_TRUE(zeilen.value(1).contains(fraglich ? ";03.06.2025 09:30;" : ";04.06.2025 10:00;")) << "German dates";
    }
}

TEST_F(MaengelExport, AMissingFolderIsReportedAndWritesNothing) {
    // rmdir removes just an empty folder, so this has to come before any export.
    ASSERT_TRUE(QDir(laufwerk_.path()).rmdir("JYMGmbH"));
    const core::GridQuery q{"SELECT LfdNr FROM VAKO020", {}, "LfdNr", {}, "LfdNr"};
    QString pfad, fehler;
    // The export does not create the folder: it returns false and names the file in the error
    // text.
    EXPECT_FALSE(exportiereListe(dm(), q, q.orderBy, {{"LfdNr", "Nr"}}, exportDatei(SeiteMaengel, QDate(2025, 6, 10), true), true, &pfad, &fehler));
    EXPECT_TRUE(fehler.contains("Exp_Maengel_20250610.csv"));
}

} // namespace
