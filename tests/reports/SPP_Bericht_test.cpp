/*
 * Checks that a playground inspection report reaches its PDF with the right texts, numbers, pages
 * and pictures, and tests the text and picture helpers on their own. The plain tests need no
 * database. The fixture tests store objects and findings, read them back in print order, hand
 * these rows to the report form, write the PDF into the test's data folder and probe it for text,
 * images and document info. Findings have to be stored before the form is built, because it
 * receives rows that are already read. The helpers of a test share its database, data module, data
 * folder and collected message boxes.
 */
#include "reports/SPP_Bericht.h"
#include "reports/SPP_Bericht_Ablage.h"

#include "core/DataModule.h"
#include "core/Fehlerklassen.h"
#include "core/Feldlaenge.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "report/PdfProbe.h"
#include "reports/BerichtDbTest.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;
using core::Record;

namespace {

// The prefix goes only when it leads and something follows it: "$A4711" becomes "4711", while "$A"
// and "A$4711" stay whole. A kind without a text of its own, here "BM", comes back unchanged. The
// hint's count includes the finding itself, so 1 gives no hint, 2 the singular and 3 the plural.
TEST(BerichtTexte, IdentsDatesHintsAndClassTexts) {
    EXPECT_EQ(identOhneDollar("$A4711"), "4711");
    EXPECT_EQ(identOhneDollar("$A"), "$A");
    EXPECT_EQ(identOhneDollar("A$4711"), "A$4711");
    EXPECT_EQ(kontrollart("H"), "Kontrollart: jährl. Haupt-Untersuchung");
    EXPECT_EQ(kontrollart("BM"), "BM");
    EXPECT_EQ(datumUndNummer(QDate(2024, 3, 5), "4711"), "05.03./4711");
    EXPECT_EQ(weitereBefundeHinweis(1), "");
    EXPECT_EQ(weitereBefundeHinweis(2), "-> Beachten Sie den weiteren Befund zum Objekt!");
    EXPECT_EQ(weitereBefundeHinweis(3), "-> Beachten Sie die weiteren Befunde zum Objekt!");
    // Classes 1 and 2 share green, 3 and 4 yellow, 5 and 6 red. Classes 7 and 9 have no short text
    // here and must fall back to the text and neutral light of class 0.
    struct Fall {
        int klasse;
        const char* text;
        core::Ampel ampel;
    } const faelle[] = {{0, "ungeprüft", core::Ampel::Neutral}, {1, "o.B.", core::Ampel::Gruen}, {2, "Pflege!", core::Ampel::Gruen},
                        {3, "3 Monate", core::Ampel::Gelb},     {4, "1 Monat", core::Ampel::Gelb}, {5, "1 Woche", core::Ampel::Rot},
                        {6, "SOFORT", core::Ampel::Rot},        {7, "ungeprüft", core::Ampel::Neutral}, {9, "ungeprüft", core::Ampel::Neutral}};
    for (const Fall& f : faelle) {
        EXPECT_EQ(core::klassenBerichtText(f.klasse), QString::fromUtf8(f.text)) << f.klasse;
        EXPECT_EQ(core::ampel(f.klasse), f.ampel) << f.klasse;
    }
    // An empty report name leaves the choice to the letter; the other two calls pass a name that
    // agrees with its letter.
    EXPECT_EQ(berichtArtAus("", 'E'), BerichtArt::EinzelBefund);
    EXPECT_EQ(berichtArtAus("Bericht", 'P'), BerichtArt::Bericht);
    EXPECT_EQ(berichtArtAus("MaengelListe", 'M'), BerichtArt::MaengelListe);
}

// A number has to match up to the extension or an underscore, ignoring case. "S010_12" takes
// S010_12.JPG although S010_12_02.jpg would fit too, "B020_7" has only a suffixed file to take,
// and "S010_1" finds nothing because S010_12 and S010_123 are other numbers.
TEST(BildVerzeichnis, OneScanFindsExactNamesBeforeSuffixes) {
    QTemporaryDir dir;
    for (const char* n : {"S010_12_02.jpg", "S010_12.JPG", "S010_123.jpg", "B020_7_a_b.png", "TH_S010_5.jpg", "S010_5"}) {
        // Opening for writing is enough to create each file; the lookup goes by name, so the empty
        // content does not matter.
        QFile f(dir.filePath(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const BildVerzeichnis b(dir.path());
    EXPECT_EQ(QFileInfo(b.datei("S010_12")).fileName(), "S010_12.JPG");
    EXPECT_EQ(QFileInfo(b.datei("s010_123")).fileName(), "S010_123.jpg");
    EXPECT_EQ(QFileInfo(b.datei("B020_7")).fileName(), "B020_7_a_b.png");
    EXPECT_EQ(b.datei("S010_5"), "");    // a thumbnail or a file without extension is no picture
    EXPECT_EQ(b.datei("S010_1"), "");
}

// A 4000 x 3000 photo must not enter the PDF at full size. At its 4:3 ratio a width of 242 means a
// height of about 181, below the limit of 186, so the width is the side that binds.
TEST(BildVerzeichnis, PicturesAreDecodedAtTheirPrintSize) {
    QTemporaryDir dir;
    QImage foto(4000, 3000, QImage::Format_RGB32);
    foto.fill(Qt::darkGreen);
    ASSERT_TRUE(foto.save(dir.filePath("foto.jpg"), "JPG", 90));
    const QImage klein = bildFuerBox(dir.filePath("foto.jpg"), {30.7, 23.5}, false, {dir.path()});   // a picture of the store
    EXPECT_LE(klein.width(), 242);
    EXPECT_LE(klein.height(), 186);
    // The lower bound catches a picture shrunk too far, which the two upper limits alone would let
    // pass.
    EXPECT_GT(klein.width(), 200);
}

// Playground 100 "Stadtpark" (ident "$A4711") with objects 1 "Wippe" and 2 "Rutsche"; order "2024-0001".
class Bericht : public BerichtDbTest {
protected:
    void SetUp() override {
        BerichtDbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would run on a database that may not be there.
        if (HasFatalFailure()) return;
        dm().FName = "Prüfdienst GmbH";
        dm().FName1 = "Prüfdienst GmbH Nord";
        dm().GlKName1 = "Stadt Musterhausen";
        testsupport::mitGenannten(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst"}});
        testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 9}, {"Name1", "Meier"}, {"Name2", "Anna"}, {"Name3", "Dr."}});
        objekt(100, 100, 1, "Stadtpark", "$A4711");
        objekt(1, 100, 2, "Wippe", "W-1");
        objekt(2, 100, 2, "Rutsche", "R-2");
        testsupport::mitGenannten(conn(), "VAKO012", Record{{"LfdNr", 100}, {"Adr_Strasse", "Parkweg 1"}, {"Adr_PLZ", "12345"},
                                                     {"Adr_Ort", "Musterhausen"}, {"Adr_OZusatz", "Nord"}});
        // The names carry the record number: S010_1 and S010_2 belong to objects 1 and 2, B020_11
        // and B020_21_01 to findings 11 and 21. A test gets a finding's picture only if it uses
        // one of these two finding numbers.
        bild("S010_1.jpg", Qt::red);
        bild("B020_11.jpg", Qt::blue);
        bild("S010_2.jpg", Qt::yellow);
        bild("B020_21_01.jpg", Qt::green);
        QImage logo(200, 60, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        logo.save(daten.filePath("logo_1.png"));
    }
    void TearDown() override {
        // The responder is set through a static call and so is not tied to this fixture; an empty
        // one keeps it from reaching into the next test.
        platform::MessageService::setResponder({});
        VakoDbTest::TearDown();
    }
    // Kind 1 is a playground, which carries its own number as group; kind 2 is an object, whose
    // group is the number of its playground.
    void objekt(int nr, int gruppe, int art, const QString& bez, const QString& ident) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                     {"ObjektBezeichnung", bez}, {"ObjektIdNr", ident}});
    }
    // Writes the same class into both class columns, so no finding here counts as corrected.
    // Order, date and inspection kind are fixed: that is where "2024-0001", "05.03." and
    // "Haupt-Untersuchung" in the expected texts come from.
    void befund(int nr, int objekt, int art, int fk, const QString& kurz, const QString& lang) {
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", objekt}, {"ObjektArt", art},
                                                     {"AtrNrS", "2024-0001"}, {"Letzt_FK", fk}, {"Fehlerklasse", fk},
                                                     {"Prf_Datum", QDateTime(QDate(2024, 3, 5), QTime(9, 0))}, {"Befund_Art", "H"},
                                                     {"Kurztext", kurz}, {"Befund1", lang}});
    }
    // The assertion leaves only this helper when saving fails; the calling test is marked as
    // failed but runs on.
    void bild(const QString& name, Qt::GlobalColor farbe) {
        QImage img(640, 480, QImage::Format_RGB32);
        img.fill(farbe);
        ASSERT_TRUE(img.save(QDir(dm().paths.sTableDirPic).filePath(name), "JPG"));
    }
    // Puts findings on the playground itself first, then those of the objects by object and
    // finding number. The findings of one object therefore stand together, which the tests rely on
    // when they count its picture once.
    db::Rows zeilen() {
        return conn().select("SELECT b.* FROM VAKO020 b JOIN VAKO010 o ON o.LfdNr=b.LfdNr_VAKO010 "
                             "ORDER BY CASE WHEN o.ObjektArt=1 THEN 0 ELSE 1 END, o.LfdNr, b.LfdNr");
    }
    // Uses EXPECT because ASSERT cannot be used in a function that returns a value; the path comes
    // back even after a failed write. Each call writes the same bericht.pdf, so a test has to
    // probe one report before printing the next.
    QString pdf(TFrmSPP_Bericht& f) {
        const QString p = daten.filePath("bericht.pdf");
        QString grund;
        EXPECT_TRUE(f.pdfSchreiben(platform::dateiImOrdner(daten.path(), "bericht.pdf"), &grund)) << grund.toStdString();
        return p;
    }

    // A fixed print time keeps numbers and file names predictable: 7 March 2024, 10:15 gives
    // "2403.07.001" and "202403071015".
    const QDateTime jetzt{QDate(2024, 3, 7), QTime(10, 15)};
};

TEST_F(Bericht, InspectionReportPrintsHeaderClassesHintsAndPictures) {
    // One finding on the playground, three on the swing and one on the slide, in classes 3, 6, 1,
    // 8 and 0, so that one print shows very different class texts. Three of them have no short or
    // long text and must still print their class.
    befund(10, 100, 1, 3, "Platz geprüft", "");
    befund(11, 1, 2, 6, "Kette gerissen", "Kette sofort tauschen.");
    befund(12, 1, 2, 1, "", "");
    befund(13, 1, 2, 8, "", "");
    befund(21, 2, 2, 0, "Rutschfläche", "");
    TFrmSPP_Bericht f(dm(), zeilen(), 'E', "2024-0001", 100, "05.03.2024", "9", "3", BerichtArt::Bericht, jetzt);
    const QString p = pdf(f);
    const QString text = pdfprobe::text(p);
    // Covers the print from head to legend. "4711" shows the ident without its prefix, "Dr. Anna
    // Meier" the name put together from three columns, and "05.03./11" the date and number of
    // finding 11.
    for (const char* teil : {"Stadt Musterhausen", "Spielplatz-Prüfbericht", "Spielplatz: Stadtpark", "Spielplatz-Nr: 4711",
                             "Parkweg 1", "12345 Musterhausen / Nord", "Dr. Anna Meier", "05.03.2024", "2024-0001",
                             "Platz-Bewertung:", "jährl. Haupt-Untersuchung", "Bericht-Nr:", "2403.07.001", "07.03.2024",
                             "Platz: Stadtpark", "Objekt: Wippe", "W-1", "Objekt: Rutsche", "3 Monate", "SOFORT", "o.B.",
                             "Gerät GESPERRT", "ungeprüft", "05.03./11", "Ende der Listen-Ausgabe", "6: schwerer Mangel: (SOFORT)",
                             "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(teil))) << teil << "\n" << text.toStdString();
    // three findings of the swing in the order: the plural hint below each of them, none for the slide
    EXPECT_EQ(text.count("-> Beachten Sie die weiteren Befunde zum Objekt!"), 3);
    // The singular hint would mean that the swing's findings were counted as two instead of three.
    EXPECT_FALSE(text.contains("weiteren Befund zum"));
    // Finding the parts in this order proves that the hint stands below the long text and not
    // beside the heading.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Kette gerissen", "Kette sofort tauschen.", "-> Beachten Sie"}), 0);
    // logo, swing once (not again for its next findings), finding 11, slide, finding 21 (with a suffix)
    EXPECT_EQ(pdfprobe::imageCount(p), 5);
    EXPECT_EQ(pdfprobe::info(p, "Title"), "Prüfbericht");
    EXPECT_EQ(pdfprobe::info(p, "Author"), "Quorvik|Spielplatz");
    // A complete set of records must print without a single message box.
    EXPECT_TRUE(boxen.isEmpty()) << boxen.join("|").toStdString();
}

TEST_F(Bericht, LongReportCountsItsPagesAndRepeatsTheHeaderFromPageTwo) {
    // Odd i goes to object 1 and even i to object 2, twelve findings each, enough to fill more
    // than one page.
    for (int i = 0; i < 24; ++i) befund(200 + i, i % 2 ? 1 : 2, 2, 4, QString("Befund %1").arg(i), "Text");
    TFrmSPP_Bericht f(dm(), zeilen(), 'E', "2024-0001", 100, "05.03.2024", "", "4", BerichtArt::Bericht, jetzt);
    const QString p = pdf(f);
    // The page total is read from the PDF, so the test holds for whatever number the layout needs,
    // as long as a second page exists.
    const int n = pdfprobe::pages(p);
    ASSERT_GE(n, 2);
    EXPECT_TRUE(pdfprobe::text(p, 1).contains(QString("Seite 1 von %1").arg(n)));
    // "Seite: " with a colon belongs to the repeated header, "Seite 1 von" to the page count; page
    // 1 may show only the latter.
    EXPECT_FALSE(pdfprobe::text(p, 1).contains("Seite: 1"));
    const QString zwei = pdfprobe::text(p, 2);
    EXPECT_TRUE(zwei.contains("Seite: 2 / 2403.07.001")) << zwei.toStdString();
    EXPECT_TRUE(zwei.contains(QString("Seite 2 von %1").arg(n)));
    EXPECT_TRUE(zwei.contains("Spielplatz: Stadtpark"));
}

// Each report draws a row of VAKO052 and builds its number from it: row 17 would give "240307.17".
// Drawing comes before printing, because the number goes into the report's head.
TEST_F(Bericht, SingleFindingReportTakesItsNumberFromItsOwnRegisterRow) {
    befund(11, 1, 2, 2, "Pflege nötig", "");
    dm().GlMandSys = 0;
    TFrmSPP_Bericht a(dm(), zeilen(), 'E', "", 100, "05.03.2024", "0", "", BerichtArt::EinzelBefund, jetzt);
    TFrmSPP_Bericht b(dm(), zeilen(), 'E', "", 100, "05.03.2024", "0", "", BerichtArt::EinzelBefund, jetzt);
    ASSERT_TRUE(a.nummerZiehen(a.dateiName(jetzt)).ok());
    ASSERT_TRUE(b.nummerZiehen(b.dateiName(jetzt)).ok());
    EXPECT_NE(a.i_lfdnr052, b.i_lfdnr052);   // two workstations never print one number
    EXPECT_EQ(a.kopf.berichtNr, QString("240307.%1").arg(a.i_lfdnr052));
    // Made of the kind, the playground number padded to five digits (100 becomes 00100), the print
    // time to the minute and the playground's name.
    EXPECT_EQ(a.dateiName(jetzt), "EB_000001_SP00100_202403071015_Stadtpark");
    const QString text = pdfprobe::text(pdf(a));
    for (const char* teil : {"Prüfdienst GmbH Nord", "Befund Einzelobjekt", "Kontrollart: jährl. Haupt-Untersuchung",
                             "Ausgabe-Nr:", "Prüfdienst GmbH", "Pflege!", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(teil))) << teil << "\n" << text.toStdString();
    EXPECT_FALSE(text.contains("Platz-Bewertung"));
    // Giving the number back removes b's row and must leave the one that a has printed.
    b.nummerZurueckgeben();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), 1);
}

TEST_F(Bericht, MissingRecordsAreReportedAndPrintingGoesOn) {
    befund(11, 1, 2, 5, "Loch", "");
    // Neither playground 999 nor inspector 77 exists. The constructor already reports the missing
    // playground, and the inspector's name is replaced by his number and the firm's name.
    TFrmSPP_Bericht f(dm(), zeilen(), 'E', "", 999, "", "77", "", BerichtArt::Bericht, jetzt);
    EXPECT_TRUE(boxen.join("|").contains("<SPP_B_002>"));
    EXPECT_EQ(f.s_ma_name, "[MA.Nr77] Prüfdienst GmbH");
    EXPECT_TRUE(pdfprobe::text(pdf(f)).contains("1 Woche"));
}

TEST_F(Bericht, AFailedWriteLeavesNoFile) {
    befund(11, 1, 2, 5, "Loch", "");
    TFrmSPP_Bericht f(dm(), zeilen(), 'E', "", 100, "", "", "", BerichtArt::Bericht, jetzt);
    QString grund;
    // The subfolder does not exist: the write has to fail with a reason and must not create the
    // folder on the way.
    EXPECT_FALSE(f.pdfSchreiben(platform::dateiImOrdner(daten.path(), "fehlt/bericht.pdf"), &grund));
    EXPECT_FALSE(grund.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(daten.filePath("fehlt")));
    // an existing report is replaced whole, and no temporary file stays beside it
    ASSERT_TRUE(f.pdfSchreiben(platform::dateiImOrdner(daten.path(), "b.pdf")));
    ASSERT_TRUE(f.pdfSchreiben(platform::dateiImOrdner(daten.path(), "b.pdf")));
    // The pattern with a star on both sides, together with hidden files, also finds a temporary
    // file that has the report's name inside its own.
    EXPECT_EQ(QDir(daten.path()).entryList({"*b.pdf*"}, QDir::Files | QDir::Hidden), QStringList{"b.pdf"});
}

// Choosing an order makes its customer active; the pictures stay those of the objects' customers: an object
// without one keeps its pictures in the store itself, an object of customer 7 in "M7", and a picture
// stored before under the customer active then is found there.
TEST_F(Bericht, PicturesAreTheObjectsCustomersWhicheverCustomerIsActiveAndAJpgLogoServes) {
    befund(11, 1, 2, 6, "Kette gerissen", "");
    // With the PNG gone, only the JPG saved below can serve as the logo.
    QFile::remove(daten.filePath("logo_1.png"));
    QImage logo(100, 30, QImage::Format_RGB32);
    logo.fill(Qt::darkRed);
    ASSERT_TRUE(logo.save(daten.filePath("logo_1.jpg")));
    testsupport::kundeWaehlen(dm(), 5);   // no tenant mode: the report folder stays
    const QString store = dm().paths.sTableDirPic;
    // Brings both pictures into the wanted folder from wherever the last case left them.
    // QFile::rename fails when the source is missing or the target exists, so the moves that do
    // not apply change nothing and their results are not checked.
    const auto bilderIm = [&](const QString& ordner) {
        QDir().mkpath(ordner);
        for (const char* n : {"S010_1.jpg", "B020_11.jpg"}) {
            for (const QString& alt : {store, store + "/M5", store + "/M7"}) QFile::rename(QDir(alt).filePath(n), QDir(ordner).filePath(n));
        }
    };
    // In turn: no customer with the pictures in the store, customer 7 with his own folder,
    // customer 7 with the pictures under the active customer 5, and customer 7 with the pictures
    // still in the store.
    struct Fall {
        QVariant kunde;
        QString ordner;
    } const faelle[] = {{QVariant(), store}, {7, store + "/M7"}, {7, store + "/M5"}, {7, store}};
    testsupport::zeilenDa(conn(), "VAKO001", {7});
    for (const Fall& f : faelle) {
        // Changes the swing and its playground; the slide has no finding in this test. The report
        // is built after the row and the files are in place, anew for each case.
        conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr IN (?, ?)", {f.kunde, 1, 100});
        bilderIm(f.ordner);
        TFrmSPP_Bericht b(dm(), zeilen(), 'E', "", 100, "", "", "", BerichtArt::Bericht, jetzt);
        EXPECT_EQ(QFileInfo(b.s_logoname).fileName(), "logo_1.jpg");
        EXPECT_EQ(pdfprobe::imageCount(pdf(b)), 3) << f.ordner.toStdString();   // logo, object and finding picture
    }
    EXPECT_EQ(berichtsOrdner(dm()), dm().paths.sReportDir);
}

} // namespace

// The longest text each printed field allows (its column's width) reaches the inspection report whole: a
// finding's short text wraps and takes its memo down, an object's or playground's name wraps in its header.
// Counted by character: every place that prints the field prints all of it.
TEST_F(Bericht, TheLongestTextOfEachFieldPrintsEveryCharacter) {
    const int kurz = core::feldBreite("VAKO020", "Kurztext"), name = core::feldBreite("VAKO010", "ObjektBezeichnung");
    // Stops before a width of 0 could make the test texts empty and the remainder below a division
    // by zero.
    ASSERT_GT(kurz, 0);
    ASSERT_GT(name, 0);
    // A real sentence with spaces wraps between words, unlike the unbroken run of W; it is cut to
    // the column's width so that it can be stored.
    const QString satz = QStringLiteral("Kette der Doppelschaukel am oberen Haken gerissen, Sitz hängt schief: sofort sperren!").left(kurz);
    // Returns the setter for one object. The number is captured by value because the inner
    // function outlives this call.
    const auto objektName = [this](int nr) {
        return [this, nr](const QString& t) { conn().execute("UPDATE VAKO010 SET ObjektBezeichnung=? WHERE LfdNr=?", {t, nr}); };
    };
    const auto objektBefund = [this](const QString& t) { befund(11, 1, 2, 6, t, "Kette sofort tauschen."); };
    struct Fall {
        const char* feld;
        QString wert;
        std::function<void(const QString&)> setze;
    };
    const std::vector<Fall> faelle{
        {"Kurztext eines Objekt-Befunds", QString(kurz, QLatin1Char('W')), objektBefund},
        {"Kurztext eines Objekt-Befunds, ein Satz", satz, objektBefund},
        {"Kurztext eines Platz-Befunds", QString(kurz, QLatin1Char('W')), [this](const QString& t) { befund(10, 100, 1, 3, t, "Kette sofort tauschen."); }},
        {"Objekt-Bezeichnung", QString(name, QLatin1Char('W')), [&](const QString& t) { objektBefund("Kette gerissen"), objektName(1)(t); }},
        {"Platz-Bezeichnung", QString(name, QLatin1Char('W')), [&](const QString& t) { objektBefund("Kette gerissen"), objektName(100)(t); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.feld);
        // Prints one report from a clean start: findings deleted and both names reset, so that the
        // value of an earlier case cannot add to the count.
        const auto text = [&](const QString& wert) {
            conn().execute("DELETE FROM VAKO020");
            objektName(1)("Wippe");
            objektName(100)("Stadtpark");
            f.setze(wert);
            TFrmSPP_Bericht b(dm(), zeilen(), 'E', "2024-0001", 100, "05.03.2024", "9", "3", BerichtArt::Bericht, jetzt);
            return pdfprobe::text(pdf(b));
        };
        // The print with an empty value is the base line; it holds the W of the fixed texts, such
        // as "W-1", which must not count.
        const QString ohne = text(QString()), mit = text(f.wert);
        if (f.wert.count(QLatin1Char('W')) == f.wert.size()) {
            const qsizetype mehr = mit.count(QLatin1Char('W')) - ohne.count(QLatin1Char('W'));
            EXPECT_GT(mehr, 0) << mit.toStdString();
            // The surplus must be a whole multiple of the length, however many places print the
            // field. With 40 characters in two places it is 80 and leaves 0; one lost character
            // makes it 79 and leaves 39.
            EXPECT_EQ(mehr % f.wert.size(), 0) << mehr << " of " << f.wert.size() << ":\n" << mit.toStdString();
        } else {
            // Wrapping may put a line break at any space, so the words are looked for one after
            // another and not as one string.
            EXPECT_GE(pdfprobe::findInOrder(mit, f.wert.split(QLatin1Char(' '))), 0) << mit.toStdString();
        }
        EXPECT_TRUE(mit.contains("Kette sofort tauschen.")) << "the memo below is printed too";
    }
}
