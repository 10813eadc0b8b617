/*
 * Checks the text helpers, the PDF output and the file names of the playground checklist and
 * inventory against literal German text. The first test calls the helpers directly and needs no
 * database. For the others, the fixture's SetUp writes a playground with three objects, costs,
 * sand measurements and pictures. zeilenDesPlatzes reads these back as rows, a TFrmSPP_PruefListe
 * of kind 'P' (checklist) or 'O' (inventory) takes them, and pdf writes the file that the probes
 * then search. The fixed time jetzt keeps printed dates and file names predictable.
 */
#include "reports/SPP_PruefListe.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "platform/MessageService.h"
#include "report/PdfProbe.h"
#include "reports/SPP_Bericht_Anf.h"
#include "reports/BerichtDbTest.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;
using core::Record;

namespace {

// rowsFromMaps works on a list of maps, so a single map is wrapped and its only row taken out
// again.
db::Row pzeile(const QVariantMap& m) { return report::rowsFromMaps({m}).first(); }

TEST(PruefListeTexte, ResultDatesCostsGeneralDataAndSand) {
    // Results 0 and 1 have a wording of their own, while 4 comes out as the bare number.
    EXPECT_EQ(pruefErgebnisText(0), "> ungeprüft <");
    EXPECT_EQ(pruefErgebnisText(1), "> o.B. <");
    EXPECT_EQ(pruefErgebnisText(4), "> 4 <");

    // The limit itself counts as no date: 01.01.1950 gives an empty text and the next day is the
    // first to print. The swing in SetUp carries exactly this day, so the inventory must leave it
    // out.
    EXPECT_EQ(datumNach1950(QDate(1950, 1, 1)), "");
    EXPECT_EQ(datumNach1950(QDate(1950, 1, 2)), "02.01.1950");
    EXPECT_EQ(datumNach1950(QVariant()), "");
    // A date with a time prints as the day alone, unlike the cost lines below, which show 00:00:00
    // even for a plain date.
    EXPECT_EQ(datumNach1950(QDateTime(QDate(2021, 6, 30), QTime(14, 0))), "30.06.2021");

    EXPECT_EQ(kostenText({}), "Kosten: noch keine Kostendaten erfasst.");
    // Sixty characters are ten more than a cost line keeps, so the expected text ends after fifty.
    const QString lang = QString(60, QLatin1Char('x'));
    const QString k = kostenText({pzeile({{"BelegDat", QDate(2020, 5, 4)}, {"Betrag", 1234.5}, {"Kostenart", "Herstellung"}, {"Vorgang", lang}}),
                                  pzeile({{"BelegDat", QDate(2021, 1, 2)}, {"Betrag", 12}, {"Kostenart", "Wartung"}, {"Vorgang", "Öl"}})});
    // The kind of cost stands in brackets for Herstellung, but the Wartung line goes straight from
    // the amount to its text. Amounts have two decimals, a comma and no thousands separator:
    // 1234.5 becomes 1234,50.
    EXPECT_EQ(k, "Erfasste Kosten:\n04.05.2020 00:00:00    1234,50  (Herstellung)   " + QString(50, QLatin1Char('x')) +
                     "\n02.01.2021 00:00:00    12,00  Öl\n");

    // ZielAlter is read by position: in "0101" the second and fourth digits are set, giving 7 - 14
    // years and adults. SchildAngaben has only its first digit here, so the address is present and
    // the positions beyond the end of the string count as not given.
    const QString a = allgemeineDaten(pzeile({{"Umgebung", "Park"}, {"Platzart", "Kleinkind"}, {"ZielAlter", "0101"}, {"Bemerkung", ""},
                                               {"Bewertung", ""}, {"Schild", 1}, {"SchildAngaben", "1"}}));
    EXPECT_TRUE(a.contains("  Altersbereich: \t7 - 14 Jahre  Erwachsene  ")) << a.toStdString();
    EXPECT_TRUE(a.contains("Bemerkung: \tk.A."));
    EXPECT_TRUE(a.contains("\tAdresse: \t\tvorhanden\n\tSpielplatz-Ident: \tk.A."));
    EXPECT_EQ(a.count("k.A."), 6);   // the remark and five sign details
    // An empty Bewertung drops its whole line instead of printing k.A.; the next check shows the
    // line returning for the value 2.
    EXPECT_FALSE(a.contains("Allgemeine Bewertung"));
    EXPECT_TRUE(allgemeineDaten(pzeile({{"Schild", 0}, {"Bewertung", "2"}})).contains("Allgemeine Bewertung:\t>2<\n\nSpielplatz-Schild:\tnicht vorhanden"));

    // The match ignores case, including the capital Ä, and finds the word inside a longer name.
    // "Spielhaus" is the counter-example.
    for (const auto& [name, sand] : std::initializer_list<std::pair<const char*, bool>>{
             {"Sandkasten", true}, {"Große SANDFLÄCHE", true}, {"Spielhaus", false}})
        EXPECT_EQ(istSandflaeche(QString::fromUtf8(name)), sand) << name;
}

// Tenant 1: playground 100 "Stadtpark" with 1 "Wippe" (maker, warranty, cost lines), 2 "Sandkasten" (removed,
// sand lines) and 3 "Spielhaus"; tenant 2's cost line on object 1 must not print.
class PruefListe : public BerichtDbTest {
protected:
    void SetUp() override {
        BerichtDbTest::SetUp();
        // A fatal failure in the base SetUp only leaves that function, so without this check the
        // inserts below would run on a database that was not prepared.
        if (HasFatalFailure()) return;
        dm().GlKName1 = "Stadt Musterhausen";
        core::insertRecord(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst"}});
        // The playground is its own group: LfdNr and Gruppe are both 100, and the three objects
        // belong to it through Gruppe 100.
        objekt(100, 100, 1, "Stadtpark", "SP-100", {{"BildNr", "1"}, {"Inbetrieb", QDate(2010, 4, 1)}, {"Fehlerklasse", 3}});
        objekt(1, 100, 2, "Wippe", "W-1",
               {{"Hersteller", "Spielbau AG"}, {"Garantie", QDate(2026, 5, 31)}, {"Inbetrieb", QDate(1950, 1, 1)},
                {"FallSchutz", "Rasen"}, {"Fehlerklasse", 1}, {"BildNr", "1"}});
        objekt(2, 100, 2, "Sandkasten", "S-2", {{"EntferntDat", QDate(2024, 2, 1)}, {"Fehlerklasse", 0}});
        objekt(3, 100, 2, "Spielhaus", "H-3", {{"Fehlerklasse", 4}});
        core::insertRecord(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", 100}, {"Adr_Strasse", "Parkweg 1"}, {"Adr_PLZ", "12345"},
                                                     {"Adr_Ort", "Musterhausen"}});
        kosten(1, 1, 1, 480.0, "Kauf", "Wippe geliefert");
        kosten(2, 2, 1, 999.0, "Kauf", "Fremde Kosten");
        int n = 1;
        // Each sand measurement is a separate row, told apart by SA and tied to object 2. n
        // numbers them 1 to 6 so that LfdNr stays unique.
        for (const auto& [sa, text] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"OMass", "4x4x0,4"}, {"OMass2", "16"}, {"OMass3", "6,4"}, {"OMassKG", "9600"}, {"ORMasch", "maschinell"}, {"ORBem", "Sand sieben"}})
            core::insertRecord(conn(), "VAKO018", Record{{"Mandant", 1}, {"LfdNr", n++}, {"LfdNr_VAKO010", 2}, {"SA", sa}, {"Text", text}});
        core::insertRecord(conn(), "VAKO016", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 100}, {"Umgebung", "Wohngebiet"},
                                                     {"Platzart", "Quartiersplatz"}, {"ZielAlter", "1100"}, {"Schild", 1},
                                                     {"SchildAngaben", "110000"}, {"SchildInhalt", "Spielplatz Stadtpark, Notruf 112"}});
        QImage platzBild(640, 480, QImage::Format_RGB32);
        platzBild.fill(Qt::darkGreen);
        // The file name joins S010_ with the object's LfdNr. Only objects 100 and 1 get a file,
        // which is where the two images counted in the checklist come from.
        ASSERT_TRUE(platzBild.save(QDir(dm().paths.sTableDirPic).filePath("S010_100.jpg"), "JPG"));
        platzBild.fill(Qt::blue);
        ASSERT_TRUE(platzBild.save(QDir(dm().paths.sTableDirPic).filePath("S010_1.jpg"), "JPG"));
    }
    void TearDown() override {
        // The responder is set on the class and not on an object, so it would outlast this test if
        // it were not emptied.
        platform::MessageService::setResponder({});
        VakoDbTest::TearDown();
    }
    // Fills the columns that every object needs and then sets the fields of mehr, so a caller
    // names only what matters for its object. Kind 1 is the playground, any other kind becomes a
    // device.
    void objekt(int nr, int gruppe, int art, const QString& bez, const QString& ident, const Record& mehr) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art}, {"ObjektBezeichnung", bez}, {"TreeTitle", bez},
                 {"ObjektIdNr", ident}, {"ObjektKlasse", art == 1 ? "Spielplatz" : "Gerät"}, {"ObjektStandort", "am Eingang"}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        core::insertRecord(conn(), "VAKO010", r);
    }
    void kosten(int nr, int mandant, int objekt, double betrag, const QString& art, const QString& vorgang) {
        core::insertRecord(conn(), "VAKO015", Record{{"Mandant", mandant}, {"LfdNr", nr}, {"LfdNr_VAKO010", objekt}, {"BelegDat", QDate(2020, 3, 1)},
                                                     {"Betrag", betrag}, {"Kostenart", art}, {"Vorgang", vorgang}});
    }
    // Selects with kind 'O' and mitPlatz, which yields the playground's own row besides its three
    // objects, four in all. Both kinds of list are built from these same rows.
    db::Rows zeilenDesPlatzes() {
        AnfKontext k = anfKontext(dm());
        AnfAuswahl a;
        a.art = 'O';
        a.mitPlatz = true;
        return zeilen(conn(), objekteDesPlatzes(k, a, 100));
    }
    // Uses EXPECT because GoogleTest's ASSERT macros cannot be used in a function that returns a
    // value. On a failure the reason from pdfSchreiben goes into the test output.
    QString pdf(TFrmSPP_PruefListe& l, const QString& name) {
        const QString p = daten.filePath(name);
        QString grund;
        EXPECT_TRUE(l.pdfSchreiben(platform::dateiImOrdner(daten.path(), name), &grund)) << grund.toStdString();
        // a look at the first page as a user sees it (kept when QUORVIK_KEEP_PNG names a folder)
        const QString png = qEnvironmentVariable("QUORVIK_KEEP_PNG");
        if (!png.isEmpty()) QProcess::execute("pdftoppm", {"-png", "-r", "60", p, QDir(png).filePath(QFileInfo(name).baseName())});
        return p;
    }

    const QDateTime jetzt{QDate(2024, 3, 7), QTime(10, 15)};
};

TEST_F(PruefListe, ChecklistHasBoxesForEveryObjectAndTheOrderButNoListNumber) {
    const db::Rows rows = zeilenDesPlatzes();
    ASSERT_EQ(rows.size(), 4);
    TFrmSPP_PruefListe l(dm(), rows, 'P', "01.01.2024", "31.12.2024", "2024-0001", "Hauptuntersuchung", 100, jetzt);
    const QString p = pdf(l, "pruef.pdf");
    // simplified() turns line breaks and runs of spaces into single spaces, so the expected
    // phrases do not depend on where the layout wraps.
    const QString text = pdfprobe::text(p).simplified();
    for (const char* t : {"Stadt Musterhausen", "Spielplatz-Prüf-Liste", "Stadtpark", "Spielplatz-Nr: SP-100", "Parkweg 1", "12345 Musterhausen",
                          "Hauptuntersuchung", "Überprüfung durch:", "Prüf-Datum:", "Listen-Ident:", "Auftrags-Nr.", "2024-0001", "07.03.2024",
                          "SPP-Ident:", "Fallschutz:", "Anhang: [ ]", "Standort: am Eingang", "Angaben zur Sandfläche:",
                          "Ende der Listen-Ausgabe"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // One set of boxes per row: three objects and the playground itself.
    EXPECT_EQ(text.count("ohne Mangel: [ ], leichte Mängel: [ ], schwere Mängel: [ ]"), 4);
    // The order follows the names and not the numbers: by LfdNr the swing (1) would come before
    // the sand pit (2) and the house (3). The sand details must directly belong to the sand pit's
    // place in that order.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Stadtpark", "Sandkasten", "Angaben zur Sandfläche:", "Spielhaus", "Wippe"}), 0);
    EXPECT_FALSE(text.contains("Bericht-Nr"));
    EXPECT_FALSE(text.contains("Spielbau AG"));   // the inventory's data stay off the checklist
    EXPECT_EQ(pdfprobe::info(p, "Title"), "Prüfliste");
    // playground and swing pictures (the logo is absent)
    EXPECT_EQ(pdfprobe::imageCount(p), 2);
    // The checklist's name carries the order number; the inventory has none and uses the date and
    // time instead, 202403071015 for jetzt. Both contain the playground number padded to five
    // digits.
    EXPECT_EQ(l.dateiName(jetzt), "PRF_000001_SP00100_2024-0001_Stadtpark");
    EXPECT_TRUE(boxen.isEmpty()) << boxen.join("|").toStdString();
}

TEST_F(PruefListe, InventoryListsRecordedDataCostsGeneralDataAndSandButNoInspectionFields) {
    TFrmSPP_PruefListe l(dm(), zeilenDesPlatzes(), 'O', "", "", "", "", 100, jetzt);
    const QString text = pdfprobe::text(pdf(l, "inventar.pdf")).simplified();
    // The three results come from the objects' Fehlerklasse: 1 for the swing, 0 for the sand pit
    // and 4 for the house. The two age groups come from ZielAlter "1100".
    for (const char* t : {"Spielplatz-Objekt-Liste", "Status:", "> o.B. <", "> ungeprüft <", ">4<", "(Objekt-Klasse: Gerät)",
                          "Fallschutz: Rasen", "Spielbau AG", "31.05.2026", "Inbetriebnahme:", "01.04.2010", "Ausserbetrieb seit:",
                          "01.02.2024", "Erfasste Kosten:", "01.03.2020 00:00:00 480,00", "(Kauf)", "Wippe geliefert", "Kosten: noch keine Kostendaten erfasst.",
                          "Umgebung:", "Wohngebiet", "Quartiersplatz", "bis 6 Jahre", "7 - 14 Jahre", "Spielplatz-Schild:", "vorhanden",
                          "Schild-Inhalt:", "Notruf 112", "Abmaße:", "4x4x0,4", "16 m²", "6,4 m³", "9600 Kg",
                          "maschinelle Reinigung möglich:", "JA", "Sand sieben"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    for (const char* t : {"Überprüfung durch", "Prüf-Datum", "Auftrags-Nr.", "Bericht-Nr", "Fremde Kosten", "ohne Mangel: [ ]"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(t))) << t;
    // the removal line once (the sand pit's), no warranty line value for 01.01.1950
    EXPECT_EQ(text.count("Ausserbetrieb seit:"), 1);
    EXPECT_FALSE(text.contains("01.01.1950"));
    EXPECT_EQ(l.dateiName(jetzt), "OL_000001_SP00100_202403071015_Stadtpark");
}

// With no rows pdfSchreiben must return false and must not leave an empty file behind.
TEST_F(PruefListe, AListWithoutRowsWritesNoFile) {
    TFrmSPP_PruefListe l(dm(), {}, 'P', "", "", "", "", 100, jetzt);
    QString grund;
    EXPECT_FALSE(l.pdfSchreiben(platform::dateiImOrdner(daten.path(), "leer.pdf"), &grund));
    EXPECT_FALSE(QFileInfo::exists(daten.filePath("leer.pdf")));
}

} // namespace
