/*
 * Checks the printed lists of the playground program: defects, questionable findings, citizen
 * reports, care and special inspection, along with the helpers that word their lines. Each fixture
 * test stores findings or object descriptions and builds a list, which picks its rows by kind,
 * period, order and playground or by a query handed in. It then checks the row count, writes the
 * PDF and probes its text, pages and images. Records of a second tenant lie in the same tables to
 * show that they stay out. Data and head texts have to be set before the list is built, since its
 * rows are there once the constructor returns.
 */
#include "reports/SPP_Listen.h"

#include "core/DataModule.h"
#include "core/Fehlerklassen.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "findings/SPP_Befunde.h"
#include "findings/SPP_FehlerMeldung.h"
#include "platform/MessageService.h"
#include "report/PdfProbe.h"
#include "reports/BerichtDbTest.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;
using core::Record;

namespace {

// Wraps one map as a database row, so that the text helpers can be tested without a table.
db::Row zeile(const QVariantMap& m) { return report::rowsFromMaps({m}).first(); }

TEST(ListenTexte, NumbersPeriodsCountsAddressesAndReporters) {
    // Both numbers come from the date alone: 10 December 2022 gives "221210.001" for the list and
    // "/ 2212.10.001" for its head, where a point parts month and day.
    EXPECT_EQ(listenNummer(QDate(2022, 12, 10)), "221210.001");
    EXPECT_EQ(listenNummerKopf(QDate(2022, 12, 10)), "/ 2212.10.001");
    EXPECT_EQ(datumJahrUndNummer(QDate(2022, 3, 5), "4711"), "05.03.22/4711");
    // The count includes the finding itself, so 1 means that there is no other. The wording says
    // "am Objekt" and differs from the hint of the inspection report.
    EXPECT_EQ(weitereBefundeListe(1), "");
    EXPECT_EQ(weitereBefundeListe(2), "-> Beachten Sie den weiteren Befund am Objekt!");
    EXPECT_EQ(weitereBefundeListe(5), "-> Beachten Sie die weitere Befunde am Objekt!");

    struct Zeitraum {
        const char *von, *bis, *text;
    } const zeitraeume[] = {{"01.03.2024", "31.03.2024", "01.03.2024 bis 31.03.2024"},
                            {"01.03.2024", "01.03.2024", "01.03.2024"},
                            {"", "31.03.2024", "bis 31.03.2024"},
                            {"01.03.2024", "", "01.03.2024"},
                            {"", "", ""}};
    // Two equal dates shrink to one. A missing start leaves "bis" and the end, a missing end
    // leaves the start alone, and two empty dates give an empty text.
    for (const Zeitraum& z : zeitraeume) EXPECT_EQ(zeitraumText(z.von, z.bis), z.text) << z.von << "|" << z.bis;

    // The plural begins at 2; 0 takes the singular form like 1.
    EXPECT_EQ(objektAnzahlText(0), "insgesamt 0 Objekt");
    EXPECT_EQ(objektAnzahlText(1), "insgesamt 1 Objekt");
    EXPECT_EQ(objektAnzahlText(12), "insgesamt 12 Objekte");

    struct Adresse {
        const char *strasse, *zusatz, *plz, *ort, *ot, *zeile;
    } const adressen[] = {{"", "", "12345", "Musterhausen", "", "12345 Musterhausen"},
                          {"Parkweg 1", "", "", "", "Nord", "Parkweg 1 Nord"},
                          {"Parkweg 1", "Eingang B", "12345", "Musterhausen", "Nord", "Parkweg 1, Eingang B, 12345 Musterhausen Nord"},
                          {"", "", "", "", "Nord", "Nord"}};
    // Street, addition and town are joined by commas and empty parts leave no comma behind. The
    // district follows after a space only, even when there is no town: "Parkweg 1 Nord".
    for (const Adresse& a : adressen)
        EXPECT_EQ(standortZeile(zeile({{"Adr_Strasse", a.strasse}, {"Adr_Zusatz", a.zusatz}, {"Adr_PLZ", a.plz},
                                       {"Adr_Ort", a.ort}, {"Adr_OZusatz", a.ot}})),
                  a.zeile);

    // The result has three lines even without a contact, so a caller can fill its three fields
    // without checking the count.
    EXPECT_EQ(melderZeilen(std::nullopt), (QStringList{"keine Adressdaten erfasst!", "", ""}));
    const QVariantMap kontakt{{"Name1", "Müller"}, {"Name2", "Hans"}, {"Strasse", ""}, {"PLZS", "12345"}, {"Ort", "Musterhausen"},
                              {"Telefon", "0123"}, {"Mobil", "0170"}, {"EMail", "hm@example.org"}};
    EXPECT_EQ(melderZeilen(zeile(kontakt)),
              (QStringList{"Müller Hans, 12345 Musterhausen", "Telefon: 0123 | Mobil: 0170", "hm@example.org"}));
    // Without a postcode the town is left out too, although it is filled: only the name remains,
    // as the street is empty as well.
    QVariantMap ohne = kontakt;
    ohne["PLZS"] = "";
    EXPECT_EQ(melderZeilen(zeile(ohne)).first(), "Müller Hans");

    struct Art {
        const char* report;
        char vart;
        BerichtArt art;
    } const arten[] = {{"", 'M', BerichtArt::MaengelListe},      {"", 'F', BerichtArt::MaengelListe},
                       {"MaengelListe", 'B', BerichtArt::MaengelListe}, {"", 'B', BerichtArt::Buergermeldung},
                       {"Buergermeldung", 'B', BerichtArt::Buergermeldung}, {"", 'X', BerichtArt::PflegeListe},
                       {"SonderPruefListe", 'S', BerichtArt::SonderPruefListe}, {"", 'P', BerichtArt::Bericht},
                       {"", 'E', BerichtArt::EinzelBefund},       {"Statistik", 'M', BerichtArt::Andere}};
    // A report name wins over the letter: "MaengelListe" with 'B' stays a defect list, and the
    // unknown "Statistik" gives Andere although 'M' alone would mean a defect list. Only an empty
    // name lets the letter decide.
    for (const Art& a : arten) EXPECT_EQ(berichtArtAus(a.report, QLatin1Char(a.vart)), a.art) << a.report << a.vart;

    EXPECT_EQ(core::klassenHintergrund(2), QColor(0, 255, 0));
    EXPECT_EQ(core::klassenHintergrund(4), QColor(255, 255, 0));
    EXPECT_EQ(core::klassenHintergrund(6), QColor(255, 0, 0));
    // Class 0 has no colour, and the invalid QColor tells the caller so.
    EXPECT_FALSE(core::klassenHintergrund(0).isValid());
}

// The class as found is 4 and the last one 2, which gives the line ">2<" with the date of the
// correction. Order matters in the memo: finding text, hint on further findings, inspector,
// remark, correction.
TEST(ListenTexte, QuestionableFindingMemoNamesInspectorRemarkAndCorrection) {
    const QVariantMap z{{"Befund1", "Schraube locker"}, {"Bemerkung", ">fraglicher Befund< bitte prüfen"}, {"Vorname", "Anna"},
                        {"Nachname", "Meier"}, {"Fehlerklasse", 4}, {"Letzt_FK", 2},
                        {"Letzt_Dat", QDateTime(QDate(2024, 3, 9), QTime(8, 0))}};
    EXPECT_EQ(maengelMemo(zeile(z), 'F', 2),
              "Schraube locker\n-> Beachten Sie den weiteren Befund am Objekt!\n\nPrüfer: Anna Meier\nBemerkung zum Befund:\n"
              ">fraglicher Befund< bitte prüfen\n>>> Korrigierte Fehlerklasse: >2<  korr.am:09.03.2024\n");
    // kind 'M' prints neither inspector nor remark; nothing at all leaves the memo empty
    EXPECT_EQ(maengelMemo(zeile(z), 'M', 1), "Schraube locker\n");
    EXPECT_EQ(maengelMemo(zeile({{"Befund1", ""}}), 'M', 1), "");
    // The hint depends only on the count, so it stands alone when the finding has no long text.
    EXPECT_EQ(maengelMemo(zeile({{"Befund1", ""}}), 'M', 3), "-> Beachten Sie die weitere Befunde am Objekt!\n");
}

// Tenant 1: playground 100 "Stadtpark" (district Nord) with 1 "Wippe" and 2 "Rutsche", playground 200
// "Schulhof" (no district) with 3 "Kletterturm"; tenant 2: playground 300 with 4 "Fremdgerät".
class Listen : public BerichtDbTest {
protected:
    void SetUp() override {
        BerichtDbTest::SetUp();
        // A fatal assertion in the base SetUp returns only from there; this check keeps the
        // inserts from running without a database.
        if (HasFatalFailure()) return;
        dm().FName = "Prüfdienst GmbH";
        dm().FStrasse = "Hauptstr. 5";
        dm().FPLZ = "54321";
        dm().FOrt = "Prüfstadt";
        dm().FTelefon = "0555-1";
        dm().FeMail = "info@pruefdienst.example";
        dm().GlKName1 = "Stadt Musterhausen";
        testsupport::mitGenannten(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst"}, {"Name2", "Nord"},
                                                     {"Strasse", "Hauptstr. 5"}, {"PLZ", "54321"}, {"Ort", "Prüfstadt"}});
        testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 9}, {"Name1", "Meier"}, {"Name2", "Anna"}});
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 50}, {"Name1", "Müller"}, {"Name2", "Hans"},
                                                     {"Strasse", "Ring 3"}, {"PLZS", "12345"}, {"Ort", "Musterhausen"},
                                                     {"Telefon", "0123"}, {"Mobil", "0170"}, {"EMail", "hm@example.org"}});
        // All objects point to this class 7, whose name the care list prints as "(Klasse:
        // Schaukeln)".
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"LfdNr", 7}, {"Gruppe", 7}, {"Klasse", "Schaukeln"}});
        objekt(1, 100, 100, 1, "Stadtpark", "$A4711", "Nord");
        objekt(1, 1, 100, 2, "Wippe", "W-1", "Nord");
        objekt(1, 2, 100, 2, "Rutsche", "R-2", "Nord");
        objekt(1, 200, 200, 1, "Schulhof", "SH-2", "");
        objekt(1, 3, 200, 2, "Kletterturm", "K-3", "");
        // Tenant 2 has the same district "Nord" as playground 100, so only the tenant number can
        // keep its objects out of a list.
        objekt(2, 300, 300, 1, "Fremdplatz", "F-9", "Nord");
        objekt(2, 4, 300, 2, "Fremdgerät", "F-4", "Nord");
        // Only playground 100 gets an address; playground 200 has to print without one.
        testsupport::mitGenannten(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", 100}, {"Adr_Strasse", "Parkweg 1"}, {"Adr_PLZ", "12345"},
                                                     {"Adr_Ort", "Musterhausen"}, {"Adr_OZusatz", "Nord"}});
        QImage logo(200, 60, QImage::Format_RGB32);
        logo.fill(Qt::darkBlue);
        logo.save(daten.filePath("logo_1.png"));
    }
    void TearDown() override {
        // The responder is set through a static call and would otherwise stay in place for later
        // tests.
        platform::MessageService::setResponder({});
        VakoDbTest::TearDown();
    }
    // A playground (kind 1) is its own group, an object (kind 2) names its playground there. The
    // class text "Spielplatz" is set for playgrounds only.
    void objekt(int mandant, int nr, int gruppe, int art, const QString& bez, const QString& ident, const QString& ot) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", mandant}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                     {"ObjektBezeichnung", bez}, {"ObjektIdNr", ident}, {"Ort_OT", ot},
                                                     {"ObjektKlasse", art == 1 ? "Spielplatz" : ""}, {"ObjektKlassenId", 7}});
    }
    // Takes the class as found and the last class separately, so that a test can store a corrected
    // finding. The inspector 9, the reporter 50 and a picture name are written every time, whether
    // or not the picture file exists. The object kind is stored as 2 even when the finding belongs
    // to a playground. The order number can be given, but defaults to the same one for all.
    void befund(int mandant, int nr, int objekt, int fk, int letzt, const QString& kurz, const QDateTime& datum,
                const QString& art = "H", const QString& auftrag = "2024-0001") {
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", mandant}, {"LfdNr", nr}, {"LfdNr_VAKO010", objekt}, {"ObjektArt", 2},
                                                     {"AtrNrS", auftrag}, {"Letzt_FK", letzt}, {"Fehlerklasse", fk},
                                                     {"Prf_Datum", datum}, {"Befund_Art", art}, {"Kurztext", kurz},
                                                     {"Befund1", kurz + " – Langtext"}, {"LfdNr_VAKO005", 9},
                                                     {"LfdNr_VAKO001", 50}, {"Bildnummer", QString("B020_%1.jpg").arg(nr)},
                                                     {"Letzt_Dat", QDateTime(QDate(2024, 3, 9), QTime(8, 0))}});
    }
    // The assertion leaves only this helper; after a failed save the test runs on and is marked as
    // failed.
    void bild(const QString& name, Qt::GlobalColor farbe) {
        QImage img(640, 480, QImage::Format_RGB32);
        img.fill(farbe);
        ASSERT_TRUE(img.save(QDir(dm().paths.sTableDirPic).filePath(name), "JPG"));
    }
    // Returns the path even when writing failed, as ASSERT cannot be used in a function with a
    // return value. A test that prints two lists gives the second its own name to keep both files.
    QString pdf(TFrmSPP_Liste& l, const QString& name = "liste.pdf") {
        const QString p = daten.filePath(name);
        QString grund;
        EXPECT_TRUE(l.pdfSchreiben(platform::dateiImOrdner(daten.path(), name), &grund)) << grund.toStdString();
        return p;
    }
    // A day in March 2024, at 9:00 unless an hour is given; hours 0 and 23 serve to test the edges
    // of a period.
    static QDateTime tag(int d, int h = 9) { return QDateTime(QDate(2024, 3, d), QTime(h, 0)); }
    // Goes through all parts without stopping, so that one run names every missing text together
    // with the printed one.
    void allesDa(const QString& text, std::initializer_list<const char*> teile) {
        for (const char* t : teile) EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    }

    const QDateTime jetzt{QDate(2024, 3, 7), QTime(10, 15)};
};

TEST_F(Listen, DefectListGroupsByPlaygroundWithTheTenantsFindingsOfWholeDays) {
    // Midnight of the first day is the earliest moment that still belongs to the period.
    befund(1, 11, 1, 5, 5, "Kette gerissen", tag(1, 0));
    befund(1, 12, 1, 3, 3, "Sitz locker", tag(31, 23));   // the last day counts to its end
    befund(1, 31, 3, 6, 6, "Netz gerissen", tag(15));
    befund(1, 21, 2, 2, 2, "Laub", QDateTime(QDate(2024, 4, 1), QTime(0, 0)));   // the day after
    befund(1, 22, 2, 0, 0, "Nullklasse", tag(5));   // class 0 is not a defect
    // Would fit by date and class and is left out only because of its tenant.
    befund(2, 41, 4, 6, 6, "Fremder Mangel", tag(5));
    bild("B020_11.jpg", Qt::blue);
    bild("S010_1.jpg", Qt::red);
    // These texts come ready from the data module and are printed in the list's head as they
    // stand, so they are set before the list is built.
    dm().paths.VuString2 = "Alle Mängel (mit und ohne erst. Aufgabe)";
    dm().paths.VuString3 = "ALLE Befunde , vom 01.03.2024 bis 31.03.2024";
    dm().paths.VuString4 = "01.03.2024 - 31.03.2024";
    TFrmSPP_Liste l(dm(), QVariantMap{}, 'M', BerichtArt::MaengelListe, "", "01.03.2024", "31.03.2024", "", 0, jetzt);
    // Findings 11, 12 and 31 remain: 21 lies after the period, 22 has class 0 and 41 belongs to
    // tenant 2.
    ASSERT_EQ(l.zeilen().size(), 3);
    const QString text = pdfprobe::text(pdf(l));
    allesDa(text, {"Spielplatz-Mängel-Liste", "Alle Mängel (mit und ohne erst. Aufgabe)", "Prüfdienst", "Hauptstr. 5",
                   "54321 Prüfstadt", "ALLE Befunde , vom 01.03.2024 bis 31.03.2024", "Erstellt von:", "Prüfdienst GmbH",
                   "Befund-Datum:", "01.03.2024 - 31.03.2024", "Bericht-Nr:", "240307.001", "07.03.2024",
                   "Spielplatz-Nr: 4711", "Spielplatz-Nr: SH-2", "01.03.24/11", "31.03.24/12", "1 Woche", "3 Monate", "SOFORT",
                   "-> Beachten Sie den weiteren Befund am Objekt!", "Ende der Listen-Ausgabe", "6: schwerer Mangel: (SOFORT)"});
    // each playground's head once, its findings below it
    EXPECT_EQ(text.count("Spielplatz: Stadtpark"), 1);
    // The order ties each finding to its playground: a finding printed under the wrong head would
    // break the sequence even though all texts are there.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Spielplatz: Stadtpark", "Kette gerissen", "Sitz locker", "Spielplatz: Schulhof",
                                           "Netz gerissen", "Ende der Listen-Ausgabe"}),
              0)
        << text.toStdString();
    for (const char* fehlt : {"Laub", "Fremder Mangel", "Fremdplatz", "Nullklasse"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(fehlt))) << fehlt;
    EXPECT_EQ(pdfprobe::info(daten.filePath("liste.pdf"), "Title"), "Mängelliste");
    // logo, finding 11 and the swing once: not again beside its next finding on the page
    EXPECT_EQ(pdfprobe::imageCount(daten.filePath("liste.pdf")), 3);
    // Complete data must bring up no message box.
    EXPECT_TRUE(boxen.isEmpty()) << boxen.join("|").toStdString();
}

TEST_F(Listen, LongDefectListShowsItsPageHeaderFromPageTwoOnly) {
    // Twelve findings on the days from 2 to 13 March, all inside the period and on one playground,
    // alternating between its two objects.
    for (int i = 0; i < 12; ++i) befund(1, 100 + i, i % 2 ? 1 : 2, 4, 4, QString("Befund %1").arg(i), tag(2 + i));
    TFrmSPP_Liste l(dm(), QVariantMap{}, 'M', BerichtArt::MaengelListe, "", "01.03.2024", "31.03.2024", "", 0, jetzt);
    const QString p = pdf(l);
    const int n = pdfprobe::pages(p);
    // The number of pages is left to the layout; the test only needs a second one to look at.
    ASSERT_GE(n, 2);
    const QString eins = pdfprobe::text(p, 1), zwei = pdfprobe::text(p, 2);
    // The header with "Seite: " must be missing on page 1, while the count "Seite 1 von" stands on
    // every page looked at here.
    EXPECT_FALSE(eins.contains("Seite: 1"));
    EXPECT_TRUE(eins.contains(QString("Seite 1 von %1").arg(n)));
    EXPECT_TRUE(zwei.contains("Seite: 2 / 2403.07.001")) << zwei.toStdString();
    EXPECT_TRUE(zwei.contains("Kunden-Nr: 1"));
    EXPECT_TRUE(zwei.contains(QString("Seite 2 von %1").arg(n)));
}

// A list can also be given its rows by a query with its own column names instead of a period.
// Falling numbers give 31, 12, 11, so Schulhof comes before Stadtpark and "Sitz locker" before
// "Kette gerissen"; the caller's order stays and each head is printed once.
TEST_F(Listen, RowsOfAGroupComeTogetherWhateverTheCallersOrder) {
    befund(1, 11, 1, 5, 5, "Kette gerissen", tag(2));
    befund(1, 31, 3, 6, 6, "Netz gerissen", tag(3));
    befund(1, 12, 2, 3, 3, "Sitz locker", tag(4));
    // the board's rows: newest first, its own column names
    const QVariantMap abfrage{{"sql", "SELECT b.LfdNr, b.LfdNr AS prfnr, b.Gruppe AS platzNr, o.Gruppe AS oGruppe, b.Kurztext AS KTEXT, "
                                      "b.Fehlerklasse, b.Letzt_FK, b.ObjektArt, o.ObjektIdNr, o.ObjektBezeichnung, b.LfdNr_VAKO010, "
                                      "b.Prf_Datum, b.Befund1, b.AtrNrS FROM VAKO020 b JOIN VAKO010 o ON o.LfdNr=b.LfdNr_VAKO010 "
                                      "ORDER BY b.LfdNr DESC"},
                              {"binds", QVariantList{}}};
    // The helper does not fill Gruppe in the findings, but the query reads it as platzNr; it is
    // therefore copied from the finding's object before the list is built.
    for (const db::Row& r : conn().select("SELECT b.LfdNr, o.Gruppe FROM VAKO020 b JOIN VAKO010 o ON o.LfdNr=b.LfdNr_VAKO010"))
        conn().execute("UPDATE VAKO020 SET Gruppe=? WHERE LfdNr=?", {r.value(1), r.value(0)});
    // The period stays empty because the query alone decides which rows are printed.
    TFrmSPP_Liste l(dm(), abfrage, 'M', BerichtArt::MaengelListe, "", "", "", "", 0, jetzt);
    const QString text = pdfprobe::text(pdf(l));
    EXPECT_EQ(text.count("Spielplatz: Schulhof"), 1) << text.toStdString();
    EXPECT_EQ(text.count("Spielplatz: Stadtpark"), 1);
    EXPECT_GE(pdfprobe::findInOrder(text, {"Spielplatz: Schulhof", "Netz gerissen", "Spielplatz: Stadtpark", "Sitz locker",
                                           "Kette gerissen"}),
              0);
}

TEST_F(Listen, QuestionableFindingsShowTheClassAsFoundAndTheCorrection) {
    // Found as class 4 and corrected to 2, with a remark stored below. Finding 12 has two equal
    // classes and no remark, so it must not be listed.
    befund(1, 11, 1, 4, 2, "Schraube locker", tag(5));
    befund(1, 12, 2, 5, 5, "Nicht fraglich", tag(5));
    testsupport::mitGenannten(conn(), "VAKO041", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO020", 11},
                                                 {"Bemerkung", ">fraglicher Befund< bitte prüfen"}});
    // Playground 100 is given here and not 0 as in the other defect lists, which brings "SP00100"
    // and "Stadtpark" into the file name.
    TFrmSPP_Liste l(dm(), QVariantMap{}, 'F', BerichtArt::MaengelListe, "", "01.03.2024", "31.03.2024", "", 100, jetzt);
    ASSERT_EQ(l.zeilen().size(), 1);
    const QString text = pdfprobe::text(pdf(l));
    allesDa(text, {"Spielplatz-Befund-Liste", ">fragliche Befunde<", "1 Monat", "Prüfer: Anna Meier", "Bemerkung zum Befund:",
                   ">>> Korrigierte Fehlerklasse: >2<", "korr.am:", "09.03.2024"});
    // "Pflege!" is the text of class 2. The list has to show class 4 as "1 Monat" and name the 2
    // only in the correction line.
    EXPECT_FALSE(text.contains("Pflege!"));
    EXPECT_FALSE(text.contains("Nicht fraglich"));
    EXPECT_EQ(l.dateiName(jetzt), "ML_000001_SP00100_202403071015_Stadtpark");
}

TEST_F(Listen, CitizenListPrintsThePeriodTheReportAndItsReporter) {
    // Kind "BM" marks a citizen's report; finding 13 keeps the default "H" and must stay out
    // although its date fits.
    befund(1, 11, 1, 3, 3, "Wippe beschädigt", tag(4), "BM");
    // Filed on the playground itself, number 100, which the list prints as "kein Objekt explizit
    // angegeben".
    befund(1, 12, 100, 2, 2, "Müll auf dem Platz", tag(6), "BM");
    befund(1, 13, 2, 5, 5, "Keine Meldung", tag(6));
    // Takes the reporter away, as the helper enters contact 50 for every finding; the list then
    // has to say that no address is recorded.
    conn().execute("UPDATE VAKO020 SET LfdNr_VAKO001=NULL WHERE LfdNr=?", {12});
    TFrmSPP_Liste l(dm(), QVariantMap{}, 'B', BerichtArt::Buergermeldung, "", "01.03.2024", "31.03.2024", "", 0, jetzt);
    ASSERT_EQ(l.zeilen().size(), 2);
    const QString p = pdf(l);
    const QString text = pdfprobe::text(p);
    allesDa(text, {"Stadt Musterhausen", "Bürgermeldungen", "Von Bürgern im Zeitraum gemeldete Mängel", "Ausgabe-Datum:",
                   "01.03.2024 bis 31.03.2024", "Listendaten", "Objekt-Id:", "W-1", "Wippe", "04.03./11", "3 Monate",
                   "gemeldet von:", "Müller Hans, Ring 3, 12345 Musterhausen", "Telefon: 0123 | Mobil: 0170", "hm@example.org",
                   "kein Objekt explizit angegeben", "keine Adressdaten erfasst!", "Pflege!", "Ende der Listen-Ausgabe"});
    EXPECT_FALSE(text.contains("Keine Meldung"));
    // The heading is printed for a report without a reporter too, hence once for each of the two
    // rows.
    EXPECT_EQ(text.count("gemeldet von:"), 2);
    EXPECT_EQ(pdfprobe::info(p, "Author"), "Quorvik|Spielplatz");
    EXPECT_EQ(l.dateiName(jetzt), "BM_000001_");   // the rule gives the citizen list no order and no time

    // A period of one day finds only report 12 of 6 March, and its head shows the date once,
    // without "bis".
    TFrmSPP_Liste ein(dm(), QVariantMap{}, 'B', BerichtArt::Buergermeldung, "", "06.03.2024", "06.03.2024", "", 0, jetzt);
    ASSERT_EQ(ein.zeilen().size(), 1);
    const QString t2 = pdfprobe::text(pdf(ein, "ein.pdf"));
    EXPECT_TRUE(t2.contains("06.03.2024")) << t2.toStdString();
    EXPECT_FALSE(t2.contains("bis"));
}

// A report entered and given its photo as the citizen-report form does: the file under the name the form
// gives it, and that whole file name in BildNummer.
TEST_F(Listen, CitizenListPrintsThePhotoTheReportFormStored) {
    // Describes a new report on the swing of playground 100; contact 50 is the reporter created in
    // SetUp.
    findings::MeldungKontext k;
    k.vStatus = QLatin1Char('N');
    k.objekt = 1;
    k.platz = 100;
    k.sppName = "Stadtpark";
    k.objName = "Wippe";
    k.objArt = 2;
    findings::MeldungEingabe e;
    e.text = "Wippe beschädigt";
    e.datum = QDate(2024, 3, 4);
    e.klasse = 3;
    e.kontakt = 50;
    const findings::MeldungErgebnis m = findings::speichereMeldung(dm(), k, {"Stadtpark", "Wippe", false}, 0, e);
    ASSERT_TRUE(m.ok()) << m.message.toStdString();
    // The name is worked out from the stored row, so the report has to be saved first; the check
    // above makes sure that there is a row to read.
    const QString name = findings::meldungBildName(*conn().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {m.meldung}));
    bild(name, Qt::blue);
    // Comes after the picture is saved under that name. The column must hold the whole file name,
    // since the list looks for the photo by it.
    ASSERT_TRUE(findings::setzeBildNummer(dm(), m.meldung, name).ok());

    TFrmSPP_Liste l(dm(), QVariantMap{}, 'B', BerichtArt::Buergermeldung, "", "01.03.2024", "31.03.2024", "", 0, jetzt);
    ASSERT_EQ(l.zeilen().size(), 1);
    EXPECT_EQ(pdfprobe::imageCount(pdf(l)), 2);   // the logo and the citizen's photo
}

TEST_F(Listen, CareListPutsEachDistrictOnItsOwnPageWithTheObjectsDescriptions) {
    // Each description is a row of its own, told apart by SA. The swing gets "maschinell" and the
    // climbing tower "Hand" for the same key, which leads to the crosses checked at the end; the
    // slide gets none.
    testsupport::mitGenannten(conn(), "VAKO018", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"SA", "ORMasch"}, {"Text", "maschinell"}});
    testsupport::mitGenannten(conn(), "VAKO018", Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO010", 1}, {"SA", "OMass"}, {"Text", "3x1x1,5"}});
    testsupport::mitGenannten(conn(), "VAKO018", Record{{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO010", 1}, {"SA", "ORBem"}, {"Text", "Sand harken"}});
    testsupport::mitGenannten(conn(), "VAKO018", Record{{"Mandant", 1}, {"LfdNr", 4}, {"LfdNr_VAKO010", 3}, {"SA", "OFlaeche"}, {"Text", "12,5"}});
    testsupport::mitGenannten(conn(), "VAKO018", Record{{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 3}, {"SA", "ORMasch"}, {"Text", "Hand"}});
    TFrmSPP_Liste l(dm(), QVariantMap{}, 'X', BerichtArt::PflegeListe, "Objektklasse, Schaukeln (3)", "", "", "", 0, jetzt);
    // The three objects of tenant 1. The playgrounds themselves are not listed, nor is the object
    // of tenant 2.
    ASSERT_EQ(l.zeilen().size(), 3);
    const QString p = pdf(l);
    // One page for the objects without a district and one for "Nord", even though all three would
    // leave room on a page.
    ASSERT_EQ(pdfprobe::pages(p), 2);
    const QString eins = pdfprobe::text(p, 1), zwei = pdfprobe::text(p, 2);
    // rows without district first (sorted as the statement gives them), then "Nord"
    allesDa(eins, {"Objekt-Pflege-Liste", "Objektklasse, Schaukeln (3)", "Auftraggeber:", "Prüfdienst GmbH", "Hauptstr. 5",
                   "54321 Prüfstadt", "Tel.: 0555-1", "eMail: info@pruefdienst.example", "Listen-Ident:", "insgesamt 3 Objekte",
                   "ohne Ortsteil-Angabe", "Kletterturm", "(Klasse: Schaukeln)", "Fläche [m²]:", "12,5", "maschinelle Reinigung:"});
    allesDa(zwei, {"Pflegeliste", "Seite: 2", "Nord", "Spielplatz Stadtpark", "Parkweg 1, 12345 Musterhausen Nord", "Wippe", "Rutsche",
                   "Gesamt-Abmass [LxBxH]:", "3x1x1,5", "Sand harken", "Ende der Listen-Ausgabe"});
    // Each object may appear only on the page of its own district.
    EXPECT_FALSE(eins.contains("Wippe"));
    EXPECT_FALSE(zwei.contains("Kletterturm"));
    EXPECT_FALSE(eins.contains("Fremdgerät") || zwei.contains("Fremdgerät"));
    // the swing cleaned by machine, the climbing tower by hand: the cross after "ja:" or after "nein:"
    auto kreuz = [](const QString& text, const QString& objekt) {
        // Each search starts where the one before ended, so the labels found are those of this
        // object and not of one printed earlier. A missing object or label gives "?".
        const qsizetype o = text.indexOf(objekt), ja = text.indexOf("ja:", o), nein = text.indexOf("nein:", ja);
        if (o < 0 || ja < 0 || nein < 0) return QString("?");
        const qsizetype x = text.indexOf("[X]", ja);
        // A cross between the two labels means yes. Otherwise only the 12 characters from "nein:"
        // on are searched, so that the cross of a later object is not taken for this one.
        return x < 0 ? QString("keins") : x < nein ? QString("ja") : text.mid(nein, 12).contains("[X]") ? QString("nein") : QString("keins");
    };
    EXPECT_EQ(kreuz(zwei, "Wippe"), "ja");
    EXPECT_EQ(kreuz(eins, "Kletterturm"), "nein");
}

TEST_F(Listen, SpecialListTakesTheObjectsOfItsOrderAndNoCleaningLine) {
    // VAKO051 ties objects to orders. The climbing tower belongs to the order asked for and the
    // swing to another, so exactly one object may be listed.
    testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 3}, {"AtrNrS", "2024-0815"}});
    testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO010", 1}, {"AtrNrS", "2024-0999"}});
    TFrmSPP_Liste l(dm(), QVariantMap{}, 'S', BerichtArt::SonderPruefListe, "Sonderprüfung Netze", "", "", "2024-0815", 0, jetzt);
    ASSERT_EQ(l.zeilen().size(), 1);
    const QString text = pdfprobe::text(pdf(l));
    allesDa(text, {"Sonderprüfungs-Auftrag", "Sonderprüfung Netze", "Auftrag:", "2024-0815", "insgesamt 1 Objekt", "Kletterturm"});
    // The check above would pass for "Objekte" as well, because the singular is the beginning of
    // the plural; only this line rules the plural out.
    EXPECT_FALSE(text.contains("insgesamt 1 Objekte"));
    EXPECT_FALSE(text.contains("maschinelle Reinigung"));
    EXPECT_FALSE(text.contains("Wippe"));
    // This kind carries the order number and neither playground nor time; the place between the
    // two underscores stays empty.
    EXPECT_EQ(l.dateiName(jetzt), "SO_000001__2024-0815");
}

// No finding is stored at all, so the list is empty. Building it is allowed, but writing must
// refuse.
TEST_F(Listen, AnEmptyListWritesNoFile) {
    TFrmSPP_Liste l(dm(), QVariantMap{}, 'M', BerichtArt::MaengelListe, "", "01.01.2020", "31.01.2020", "", 0, jetzt);
    EXPECT_TRUE(l.zeilen().isEmpty());
    QString grund;
    EXPECT_FALSE(l.pdfSchreiben(platform::dateiImOrdner(daten.path(), "leer.pdf"), &grund));
    // The fixed text lets a caller tell "nothing to print" from a write that failed for another
    // reason.
    EXPECT_EQ(grund, kKeineListenZeilen);
    // The refusal must come before the file is created, or an empty PDF would stay behind.
    EXPECT_FALSE(QFileInfo::exists(daten.filePath("leer.pdf")));
}

} // namespace
