/*
 * Checks the printed card list and billing list from their title lines to the finished PDF. Title
 * functions turn a selection into a list of strings, report functions combine those with database
 * rows, and the tests write the report and search the text or count the images read back from it.
 * The fixture supplies firm 1 and two card entries; the data module's firm, current customer and
 * data folder decide what a report shows, so a test sets them before it builds the report.
 */
#include "contacts/VAKO_KKLi_form.h"

#include "../report/PdfProbe.h"
#include "core/DataModule.h"
#include "core/Record.h"
#include "platform/MessageService.h"
#include "report/Output.h"
#include "report/Report.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace contacts;
using core::Record;

namespace {

class KarteiListen : public testsupport::VakoDbTest {
protected:
    // The base set-up comes first because it provides the database and data module used below. The
    // firm row carries number 1 to match GlFirmenNr; a test that wants a missing firm only
    // switches to 2.
    void SetUp() override {
        VakoDbTest::SetUp();
        dm().GlFirmenNr = 1;
        dm().paths.sTableDir = dir_.path();
        core::insertRecord(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Spielplatzprüfer GmbH"}});
    }
    // Each call overwrites the same file and returns its text. A failed write is recorded without
    // ending the test.
    QString pdf(const report::Report& r) {
        const QString path = dir_.filePath("liste.pdf");
        QString error;
        EXPECT_TRUE(report::writePdf(r, path, &error)) << error.toStdString();
        return pdfprobe::text(path);
    }
    // The two entries belong to different customers and staff members, so the Id column shows
    // which of them it prints. The second has no times. Each call inserts numbers 1 and 2 again,
    // so a test that calls it twice empties VAKO011 in between.
    db::Rows eintraege() {
        const auto eintrag = [&](int lfdNr, int kunde, const QDate& dat, const QString& sa, const QString& text,
                                 const QString& persNr, const QDateTime& von, const QDateTime& bis) {
            testsupport::mitGenannten(conn(), "VAKO011",
                                      Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", kunde}, {"DokDat", dat}, {"SA", sa},
                                             {"Text", text}, {"AtrNr", "2024-00007"}, {"PersNr", persNr}, {"ZeitVon", von},
                                             {"ZeitBis", bis}});
        };
        eintrag(1, 4711, QDate(2024, 3, 5), "TEL", "Rückruf wegen Schaukel", "23", QDateTime(QDate(2024, 3, 5), QTime(9, 15)),
                QDateTime(QDate(2024, 3, 5), QTime(10, 5)));
        eintrag(2, 4712, QDate(2024, 3, 6), "BES", "Besuch vor Ort", "24", {}, {});
        return conn().select("SELECT * FROM VAKO011 ORDER BY DokDat");
    }
};

} // namespace

TEST(KarteiListenTitel, LinesDescribeTheSelection) {
    core::TDataModule01 dm;
    // Set from the start, yet the first title does not mention it: the number appears only when
    // the selection asks for it.
    dm.GlNKz = "12";
    KarteiListeAuswahl a;
    EXPECT_EQ(karteiListeTitel(dm, a),
              (QStringList{"Listenausgabe Karteikarte", "", "Datumsbereich:  gesamt, ohne Begrenzung"}));
    // The two leading flags add the marks for deleted records and templates. "TEL", "5" and
    // "2024-7" fill SA, MA-Nr and Atr-Nr, and the flag between them adds GlNKz, here 12, as a
    // second MA-Nr.
    a = {true, true, "TEL", "5", true, "2024-7", QDate(2024, 1, 1), QDate(2024, 2, 1)};
    EXPECT_EQ(karteiListeTitel(dm, a),
              (QStringList{"Listenausgabe Karteikarte: >> gelöschte Datensätze <<: >> Vorlagen <<",
                           "SA: \"TEL\" MA-Nr: \"5\" MA-Nr: \"12\" Atr-Nr: \"2024-7\"",
                           "Datumsbereich: von 01.01.2024  bis:01.02.2024"}));
    // An invalid date leaves its side of the range open, so without a start only "bis:01.02.2024"
    // is printed. An empty order number becomes the line for all numbers.
    EXPECT_EQ(faktListeTitel(false, "", QDate(), QDate(2024, 2, 1)),
              (QStringList{"Listenausgabe Faktura", "Alle Atr-Nummern ", "Datumsbereich:   bis:01.02.2024"}));
    EXPECT_EQ(faktListeTitel(true, "2024-7", QDate(2024, 1, 1), QDate())[0], "Listenausgabe Faktura: >> gelöschte Datensätze <<");
    EXPECT_EQ(faktListeTitel(true, "2024-7", QDate(2024, 1, 1), QDate())[1], "AtrNr: 2024-7");
}

TEST_F(KarteiListen, BillingListPrintsTitleRowsAndSums) {
    testsupport::zeilenDa(conn(), "VAKO001", {7});
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 7}, {"LfdNr_VAKO001", 7}, {"AtrNrS", "2024-00007"}, {"TreeTitle", "2024-00007"}});
    // The quantities 2 and 1.5 print as 2,00 and 1,50 and add up to the 3,50 expected in the sum
    // row.
    for (const auto& [art, text, anz] : {std::tuple{"WART", "Wartung Spielplatz", "2"}, {"FAHRT", "Anfahrt", "1.5"}})
        core::insertRecordReturningId(conn(), "VAKO060",
                                      Record{{"LfdNr_VAKO001", 7}, {"LDat", QDate(2024, 3, 5)}, {"ArtNr", art}, {"ArtText", text},
                                             {"Anzahl", anz}, {"Faktor", "1"}, {"AtrNr", "2024-00007"}},
                                      "LfdNr");
    const db::Rows rows = conn().select("SELECT * FROM VAKO060 ORDER BY LfdNr");
    const QString t = pdf(faktListeReport(dm(), rows, faktListeTitel(false, "2024-00007", QDate(2024, 3, 1), QDate())));
    // The texts must follow one another as listed, from the firm through the column heads to the
    // sums; a result below 0 fails the check.
    EXPECT_GE(pdfprobe::findInOrder(t, {"Spielplatzprüfer GmbH", "Listenausgabe Faktura", "AtrNr: 2024-00007",
                                        "Datumsbereich: von 01.03.2024", "Anzahl: 2", "Datum", "ArtNr", "AtrNr",
                                        "Bezeichnung", "Anzahl", "Faktor", "05.03.2024", "WART", "Wartung Spielplatz", "2,00",
                                        "FAHRT", "Anfahrt", "1,50", "Gesamt", "3,50"}),
              0)
        << t.toStdString();
}

TEST_F(KarteiListen, EntryListIdColumnFollowsTheCurrentCustomer) {
    const db::Rows rows = eintraege();
    const QStringList titel = karteiListeTitel(dm(), KarteiListeAuswahl{false, false, "TEL"});
    dm().GlLfdNr001 = 0;   // no current customer: the entries' customers
    QString t = pdf(karteiListeReport(dm(), rows, titel));
    EXPECT_GE(pdfprobe::findInOrder(t, {"Spielplatzprüfer GmbH", "Listenausgabe Karteikarte", "Kunde: SA: \"TEL\"",
                                        "AtrNr: Datumsbereich:", "Seite: 1", "Datum", "SA", "Text", "AtrNr", "Id",
                                        "Zeit", "von - bis", "05.03.2024", "TEL", "Rückruf wegen Schaukel", "2024-00007",
                                        "4711", "09:15 - 10:05", "06.03.2024", "BES", "4712"}),
              0)
        << t.toStdString();
    testsupport::kundeWaehlen(dm(), 4711);   // with a current customer: the staff numbers
    t = pdf(karteiListeReport(dm(), rows, titel));
    EXPECT_GE(pdfprobe::findInOrder(t, {"Rückruf wegen Schaukel", "23", "Besuch vor Ort", "24"}), 0) << t.toStdString();
    // Customer 4712 would appear only if the Id column still listed the entries' customers, so its
    // absence shows that the column has switched.
    EXPECT_FALSE(t.contains("4712"));
}

TEST_F(KarteiListen, MissingFirmAndEmptyListAreReported) {
    platform::ScriptedMessages msgs;
    // Both print functions get no rows, and each has to answer with its own warning.
    printFaktListe(nullptr, dm(), {}, faktListeTitel(false, "", {}, {}));
    printKarteiListe(nullptr, dm(), {}, {});
    // Ends the test before the entries are read by index.
    ASSERT_EQ(msgs.shown().size(), 2u);
    EXPECT_EQ(msgs.shown()[0].text, "Hinweis:\r\n\r\nFür dei Listenausgabe wurden keine Daten gefunden!\r\n");
    EXPECT_EQ(msgs.shown()[0].kind, platform::MsgKind::Warning);

    msgs.clear();
    // No firm row has number 2, so building the report raises the message while the list is still
    // printed.
    dm().GlFirmenNr = 2;
    const QString t = pdf(karteiListeReport(dm(), eintraege(), {"Listenausgabe Karteikarte", "", "Datumsbereich: "}));
    EXPECT_TRUE(msgs.contains("<Re_001>"));
    EXPECT_TRUE(t.contains("Listenausgabe Karteikarte"));   // the title lines still print
}

TEST_F(KarteiListen, LogoIsFoundThroughTheWindowsPathOfTheDataFolder) {
    // The configuration names the data folder as a Windows path; the logo lies in the folder drive C maps to.
    qputenv("QUORVIK_DRIVE_C", dir_.path().toUtf8());
    // This is the folder that C:\daten stands for once drive C is mapped to the temporary folder.
    QDir(dir_.path()).mkpath("daten");
    dm().paths.sTableDir = "C:\\daten";
    const QString path = dir_.filePath("logo.pdf");
    // Prints the same two entries each time and returns the number of images in the PDF. The
    // entries are deleted afterwards so that the next call can insert them again.
    const auto printed = [&] {
        EXPECT_TRUE(report::writePdf(karteiListeReport(dm(), eintraege(), {"Listenausgabe Karteikarte", "", ""}), path, nullptr));
        conn().execute("DELETE FROM VAKO011");
        return pdfprobe::imageCount(path);
    };
    // Without a logo file the list still prints, just without an image.
    EXPECT_EQ(printed(), 0);
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    // The file name carries GlMandant, so the logo is looked up for the current client.
    ASSERT_TRUE(logo.save(dir_.filePath("daten/logo_" + dm().GlMandant + ".png")));
    EXPECT_EQ(printed(), 1);
    // The environment belongs to the whole process, so the mapping is removed before later tests
    // run.
    qunsetenv("QUORVIK_DRIVE_C");
}
