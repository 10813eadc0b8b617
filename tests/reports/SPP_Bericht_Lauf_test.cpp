/*
 * Exercises a run that writes one PDF for each playground of an order: reports ('E'), which are
 * booked in the database, and checklists ('P'), which are not. The fixture fills the database with
 * one order; a test reads its playgrounds with platzListe(), hands them to a BerichtsLauf through
 * alle() or pdfFuerPlatz(), and compares the returned steps with the files, the PDF text, the
 * register VAKO052 and the status columns. Two tests without the fixture cover the head data taken
 * from findings and the copying of a file that may arrive late. Fixture and run share the data
 * module, so paths and the current order set there steer the run.
 */
#include "reports/SPP_Bericht_Lauf.h"

#include "contacts/EinfuegenScheitert.h"
#include "core/DataModule.h"
#include "core/SchreibPruefung.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "report/PdfProbe.h"
#include "report/Report.h"
#include "reports/SPP_Bericht_Ablage.h"
#include "reports/BerichtDbTest.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"
#include "platform/DateiImOrdner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using namespace reports;
using core::Record;

namespace {

// Builds a single row by way of a one-element list, so findings can be written as maps without a
// database.
db::Row lzeile(const QVariantMap& m) { return report::rowsFromMaps({m}).first(); }

TEST(BerichtsLaufKopf, InspectionDateAndRatingFromTheFindings) {
    // Two different days, so the expected head date 04.03.2024 can only come from the second and
    // third findings. Of the classes 4, 2 and 8 the 8 does not count, which leaves 4 as the higher
    // of the other two.
    const QDateTime d1(QDate(2024, 3, 1), QTime(9, 0)), d2(QDate(2024, 3, 4), QTime(9, 0));
    const BerichtsKopfDaten k = kopfAusBefunden({lzeile({{"Prf_Datum", d1}, {"ObjektArt", 2}, {"Fehlerklasse", 4}}),
                                                 lzeile({{"Prf_Datum", d2}, {"ObjektArt", 1}, {"Fehlerklasse", 2}}),
                                                 lzeile({{"Prf_Datum", d2}, {"ObjektArt", 2}, {"Fehlerklasse", 8}})});   // 8: no rating
    EXPECT_EQ(k.prfDatum, "04.03.2024");
    EXPECT_EQ(k.status, "4");
    // Without findings the rating is the text "0", not an empty string.
    EXPECT_EQ(kopfAusBefunden({}).status, "0");
}

TEST(DateiUebernehmen, CopiesWhatIsThereAndReportsWhatFailed) {
    QTemporaryDir dir;
    const QString quelle = dir.filePath("pdf/liste.pdf"), ziel = dir.filePath("berichte/liste.pdf");
    QDir().mkpath(dir.filePath("pdf"));
    QDir().mkpath(dir.filePath("berichte"));
    int gewartet = 0;
    // Returning true means "try again". The callback only counts and does not sleep, so even many
    // tries cost no time.
    auto warten = [&gewartet](int) { ++gewartet; return true; };
    // the PDF folder and the target's folder, each held open from the call on
    const auto dateiUebernehmen = [&](const QString& q, const QString& z, int versuche, const std::function<bool(int)>& w) {
        return reports::dateiUebernehmen(platform::dateiImOrdner(QFileInfo(q).path(), QFileInfo(q).fileName()), platform::gewaehlteDatei(z),
                                         versuche, w);
    };

    // never produced: every try waits without sleeping here, then it fails and nothing is there
    core::WriteResult w = dateiUebernehmen(quelle, ziel, 5, warten);
    EXPECT_TRUE(w.isFailed());
    EXPECT_TRUE(w.message.contains("nicht gefunden")) << w.message.toStdString();
    // Five tries have four waits between them: there is no wait after the last one.
    EXPECT_EQ(gewartet, 4);
    EXPECT_FALSE(QFile::exists(ziel));

    // the file arrives during the wait: it is copied whole, replacing an older one
    QFile alt(ziel);
    ASSERT_TRUE(alt.open(QIODevice::WriteOnly));
    alt.write("alt");
    alt.close();
    gewartet = 0;
    // The callback receives the number of the try. The source appears at 3, well below the limit
    // of 20, so the copy has to succeed on a later try.
    w = dateiUebernehmen(quelle, ziel, 20, [&](int versuch) {
        if (versuch == 3) {
            // The inner block matters: f is closed at its end, so all 100000 bytes are on disk
            // before the callback returns and the next try looks for the file.
            QFile f(quelle);
            f.open(QIODevice::WriteOnly);
            f.write(QByteArray(100000, 'x'));
        }
        return true;
    });
    ASSERT_TRUE(w.ok()) << w.message.toStdString();
    EXPECT_EQ(QFileInfo(ziel).size(), 100000);
    // The ".part" file beside the target must not be left over once the copy is complete.
    EXPECT_FALSE(QFile::exists(ziel + ".part"));

    // stopped while waiting
    w = dateiUebernehmen(dir.filePath("pdf/fehlt.pdf"), dir.filePath("berichte/fehlt.pdf"), 500, [](int) { return false; });
    EXPECT_TRUE(w.isFailed());

    // a link out of the report folder beside the target or as the target: nothing outside is written, and
    // the target itself as such a link is refused naming the folder
    QDir().mkpath(dir.filePath("aussen"));
    // A link in place of the ".part" file does not hinder the copy, while a link in place of the
    // target itself makes it fail.
    const struct {
        const char* name;
        bool abgelehnt;
    } links[] = {{"liste.pdf.part", false}, {"liste.pdf", true}};
    for (const auto& l : links) {
        SCOPED_TRACE(l.name);
        // Both names have to be free, since QFile::link() does not replace an existing file.
        // Before the second round this also removes the copy that the first one made.
        QFile::remove(ziel);
        QFile::remove(ziel + ".part");
        // The file the link points to does not exist. Writing through the link would create it, so
        // the folder "aussen" still being empty shows that nothing went that way.
        ASSERT_TRUE(QFile::link(dir.filePath("aussen/fremd.pdf"), dir.filePath("berichte/") + l.name));
        w = dateiUebernehmen(quelle, ziel, 3, warten);
        EXPECT_EQ(w.isFailed(), l.abgelehnt);
        if (l.abgelehnt) { EXPECT_TRUE(w.message.contains("berichte")) << w.message.toStdString(); }
        EXPECT_TRUE(QDir(dir.filePath("aussen")).isEmpty());
    }

    // the target cannot be written: failed, not "done"
    w = dateiUebernehmen(quelle, dir.filePath("gibtsnicht/liste.pdf"), 3, warten);
    EXPECT_TRUE(w.isFailed());
    EXPECT_TRUE(w.message.contains("nicht in den Berichtsordner kopiert")) << w.message.toStdString();
}

// Order "2024-0001" (61) with playgrounds 100, 200 and 300, each with two objects and a finding on each
// object and on the playground; tenant 2 has a finding in the same order number that must stay apart.
class BerichtsLaufTest : public BerichtDbTest {
protected:
    void SetUp() override {
        BerichtDbTest::SetUp();
        // A fatal failure in the base SetUp() only returns from that function. Without this check
        // the inserts below would run on a database that was not set up.
        if (HasFatalFailure()) return;
        dm().GlKName1 = "Stadt Musterhausen";
        testsupport::mitGenannten(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst"}});
        testsupport::mitGenannten(conn(), "VAKO005", Record{{"LfdNr", 9}, {"Name1", "Meier"}, {"Name2", "Anna"}});
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 61}, {"AtrNrS", kAuftrag}, {"LfdNr_VAKO001", 5},
                                                     {"Status", "1 OFFEN"}});
        // Runs on over all playgrounds: each takes three content rows, one for itself and two for
        // its devices, so the numbers go from 1 to 9.
        int inhalt = 1;
        // The numbers follow from the playground: 100 has the devices 101 and 102, all three in
        // group 100. Tests rely on this when they name 202 or 300 directly.
        for (int platz : plaetze) {
            objekt(platz, platz, 1, QString("Spielplatz %1").arg(platz));
            objekt(platz + 1, platz, 2, QString("Schaukel %1").arg(platz));
            objekt(platz + 2, platz, 2, QString("Rutsche %1").arg(platz));
            // AtrStatus 2 is the state before the report; a booked playground has 3, which
            // gemeldet() reads.
            testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", inhalt++}, {"AtrNrS", kAuftrag}, {"ObjektArt", 1},
                                                         {"LfdNr_VAKO010", platz}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO061", 61},
                                                         {"LfdNr_VAKO005", 9}, {"AtrStatus", 2}, {"OrdnungsNr", 2}});
            for (int o : {platz + 1, platz + 2})
                testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", inhalt++}, {"AtrNrS", kAuftrag}, {"ObjektArt", 2},
                                                             {"LfdNr_VAKO010", o}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO061", 61}});
            // A finding gets the number of its object, so bericht(100) reads the finding on
            // playground 100 itself. Each text carries the playground number, by which a finding
            // in the wrong PDF is noticed.
            befund(1, platz, platz, 1, 2, QString("Platz %1 gepflegt").arg(platz));
            befund(1, platz + 1, platz + 1, 2, 4, QString("Kette %1 verschlissen").arg(platz));
            befund(1, platz + 2, platz + 2, 2, 5, QString("Rutsche %1 scharfkantig").arg(platz));
        }
        // Object 101 belongs to playground 100 and the order number is the same, so only the
        // tenant keeps this finding out of that report.
        befund(2, 999, 101, 2, 6, "Fremder Befund");
    }
    void TearDown() override {
        // The responder is set by a static call and so outlives the fixture; clearing it keeps it
        // from reaching the next test.
        platform::MessageService::setResponder({});
        VakoDbTest::TearDown();
    }
    // gruppe is the number of the playground the object belongs to; a playground is its own group.
    // The tenant is 1 throughout.
    void objekt(int nr, int gruppe, int art, const QString& bez) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                     {"ObjektBezeichnung", bez}, {"TreeTitle", bez}, {"ObjektIdNr", QString("ID-%1").arg(nr)}});
    }
    // Every finding has the same inspection day, 4 March 2024, which differs from the day of the
    // run, so the two dates cannot be mistaken for each other in a check.
    void befund(int mandant, int nr, int objekt, int art, int fk, const QString& text) {
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", mandant}, {"LfdNr", nr}, {"LfdNr_VAKO010", objekt}, {"ObjektArt", art},
                                                     {"AtrNrS", kAuftrag}, {"Fehlerklasse", fk}, {"Letzt_FK", fk},
                                                     {"Prf_Datum", QDateTime(QDate(2024, 3, 4), QTime(9, 0))}, {"Befund_Art", "H"},
                                                     {"Kurztext", text}, {"Befund1", text + " – Langtext"}});
    }
    // Queries the database on each call, so the list shows the state at that moment. Tests that
    // change rows first get the changed order.
    db::Rows platzListe() {
        AnfAuswahl a;
        a.art = 'E';
        a.auftrag = kAuftrag;
        return zeilen(conn(), auftragsPlaetze(anfKontext(dm()), a));
    }
    // A run that writes reports. Its clock starts at 10:15 and moves on by one minute with each
    // call, all on the same day, so the date part of the file names stays 20240307.
    BerichtsLauf lauf() {
        LaufVorgaben v;
        v.art = 'E';
        v.auftrag = kAuftrag;
        BerichtsLauf l(dm(), v);
        int minute = 0;
        // The lambda keeps its own copy of minute, which is why it is mutable; it also holds the
        // fixture's this pointer, so the run must not outlive the test.
        l.jetzt = [this, minute]() mutable { return jetzt.addSecs(60 * minute++); };
        return l;
    }
    // The checklists of the order.
    BerichtsLauf pruefListen() {
        LaufVorgaben v;
        v.art = 'P';
        v.auftrag = kAuftrag;
        v.part = "Hauptuntersuchung";
        BerichtsLauf l(dm(), v);
        // The clock stands still here, unlike in lauf().
        l.jetzt = [this] { return jetzt; };
        return l;
    }
    // Counts the whole table, without regard to tenant or order, so 0 means that nothing at all
    // was registered.
    int registerZeilen() { return conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(); }
    QString status() { return conn().scalar("SELECT Status FROM VAKO061 WHERE LfdNr=?", {61}).toString(); }
    QVariant bericht(int lfdnr) { return conn().scalar("SELECT Bericht FROM VAKO020 WHERE LfdNr=?", {lfdnr}); }
    // Looks only for the object number, which is enough because each playground has one content
    // row in this fixture.
    int gemeldet(int platz) { return conn().scalar("SELECT AtrStatus FROM VAKO051 WHERE LfdNr_VAKO010=?", {platz}).toInt(); }
    QStringList pdfs() { return QDir(dm().paths.sReportDir).entryList({"*.pdf"}, QDir::Files, QDir::Name); }

    static constexpr const char* kAuftrag = "2024-0001";
    const QList<int> plaetze{100, 200, 300};
    const QDateTime jetzt{QDate(2024, 3, 7), QTime(10, 15)};
};

TEST_F(BerichtsLaufTest, EveryPlaygroundOfTheOrderEndsInABookedReportAndTheOrderIsDone) {
    const db::Rows liste = platzListe();
    ASSERT_EQ(liste.size(), 3);
    BerichtsLauf l = lauf();
    int gefragt = 0;
    // Always answers yes and counts the questions on the way: the run must ask exactly once for
    // each playground.
    const QList<LaufSchritt> schritte = l.alle(liste, [&](int, int, const QString&) { return ++gefragt > 0; });
    ASSERT_EQ(schritte.size(), 3);
    EXPECT_EQ(gefragt, 3);
    for (const LaufSchritt& s : schritte) {
        EXPECT_TRUE(s.fehler.isEmpty()) << s.fehler.toStdString();
        EXPECT_TRUE(s.gebucht) << s.platz;
        ASSERT_TRUE(QFileInfo::exists(s.pdf)) << s.pdf.toStdString();
        // For playground 100 this gives PB_000001_SP00100_2024-0001_20240307. Only the beginning
        // is compared, because the time and the title follow.
        EXPECT_TRUE(s.name.startsWith(QString("PB_000001_SP00%1_2024-0001_20240307").arg(s.platz))) << s.name.toStdString();
        // simplified() turns line breaks and runs of blanks into single blanks, so a text that
        // wraps in the PDF is still found.
        const QString text = pdfprobe::text(s.pdf).simplified();
        // With QUORVIK_KEEP_PNG naming a folder, the first page of playground 100 is saved there
        // as an image to look at. The outcome is not checked, so the test does not depend on
        // pdftoppm.
        if (const QString png = qEnvironmentVariable("QUORVIK_KEEP_PNG"); !png.isEmpty() && s.platz == 100)
            QProcess::execute("pdftoppm", {"-png", "-r", "60", "-f", "1", "-l", "1", s.pdf, QDir(png).filePath("lauf")});
        for (const QString& t : {QString("Spielplatz %1").arg(s.platz), QString("Kette %1 verschlissen").arg(s.platz),
                                 QString("Rutsche %1 scharfkantig").arg(s.platz), QString("Anna Meier"), QString("04.03.2024"),
                                 QString("Stadt Musterhausen")})
            EXPECT_TRUE(text.contains(t)) << t.toStdString() << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains("Fremder Befund"));
        EXPECT_FALSE(text.contains("weiteren Befund")) << "another tenant's finding counted";
        for (int andere : plaetze)
            if (andere != s.platz) {
                EXPECT_FALSE(text.contains(QString("Kette %1").arg(andere)));
            }
        // the register row names this file
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052 WHERE TreeTitle=? AND LfdNr_VAKO010=? AND AtrNrS=?",
                                {QFileInfo(s.pdf).fileName(), s.platz, kAuftrag})
                      .toInt(),
                  1);
        // Booking shows in three places: the register row, the content status going from 2 to 3,
        // and the day of the run entered in the finding.
        EXPECT_EQ(gemeldet(s.platz), 3);
        EXPECT_EQ(db::dateOf(bericht(s.platz)), jetzt.date());
    }
    EXPECT_EQ(pdfs().size(), 3);
    EXPECT_EQ(registerZeilen(), 3);
    // The order is finished only once its last playground is booked; the stopped run below leaves
    // it at "1 OFFEN".
    EXPECT_EQ(status(), "3 FERTIG");
    EXPECT_TRUE(bericht(999).isNull());   // the other tenant's finding keeps no date
    EXPECT_TRUE(boxen.isEmpty()) << boxen.join("|").toStdString();
}

TEST_F(BerichtsLaufTest, ARunStoppedInTheMiddleLeavesTheWrittenReportsBookedAndTheRestUntouched) {
    BerichtsLauf l = lauf();
    // The index counts from 0: 0 and 1 go through, and the no at 2 comes before playground 300 is
    // begun. A playground refused this way leaves no step in the result.
    const QList<LaufSchritt> schritte = l.alle(platzListe(), [](int i, int, const QString&) { return i < 2; });
    ASSERT_EQ(schritte.size(), 2);
    EXPECT_EQ(pdfs().size(), 2);
    EXPECT_EQ(registerZeilen(), 2);
    for (const LaufSchritt& s : schritte) {
        EXPECT_TRUE(s.gebucht);
        EXPECT_EQ(gemeldet(s.platz), 3);
        EXPECT_FALSE(bericht(s.platz).isNull());
    }
    EXPECT_EQ(gemeldet(300), 2);
    EXPECT_TRUE(bericht(300).isNull());
    EXPECT_EQ(status(), "1 OFFEN");
}

// The next playground's photos decode while one is written: each report still holds its own and no other's.
TEST_F(BerichtsLaufTest, EachReportOfARunPrintsItsOwnPhotos) {
    QImage foto(400, 300, QImage::Format_RGB32);
    foto.fill(Qt::darkGreen);
    // The number in the name decides where a photo belongs: 101 and 100 fall to playground 100,
    // 202 to playground 200, and 300 has none. That gives the counts 2, 1 and 0 expected below.
    for (const char* name : {"S010_101.jpg", "B020_100.jpg", "S010_202.jpg"})
        ASSERT_TRUE(foto.save(QDir(dm().paths.sTableDirPic).filePath(name)));
    BerichtsLauf l = lauf();
    // An empty callback is allowed: the run then goes through the whole list without asking.
    const QList<LaufSchritt> schritte = l.alle(platzListe(), {});
    ASSERT_EQ(schritte.size(), 3);
    const QHash<int, int> bilder{{100, 2}, {200, 1}, {300, 0}};
    for (const LaufSchritt& s : schritte) {
        ASSERT_TRUE(s.gebucht) << s.fehler.toStdString();
        EXPECT_EQ(pdfprobe::imageCount(s.pdf), bilder.value(s.platz)) << s.platz;
    }
}

TEST_F(BerichtsLaufTest, APlaygroundWithoutFindingsAndAFailedWriteBookNothing) {
    // Takes the findings from playground 200 and both its devices. It stays in the order's content
    // and so still stands second in the list.
    conn().execute("DELETE FROM VAKO020 WHERE LfdNr_VAKO010 IN (?, ?, ?)", {200, 201, 202});
    BerichtsLauf l = lauf();
    const db::Rows liste = platzListe();
    const LaufSchritt leer = l.pdfFuerPlatz(liste.at(1));
    // A playground without findings is marked as empty rather than reported as written.
    EXPECT_TRUE(leer.leer);
    EXPECT_TRUE(leer.pdf.isEmpty());
    // the report folder cannot be made: no file, no register row, the playground stays unreported
    QFile sperre(daten.filePath("Sperre"));
    ASSERT_TRUE(sperre.open(QIODevice::WriteOnly));
    sperre.close();
    dm().paths.sReportDir = daten.filePath("Sperre/Berichte");
    // The run object was made before the path changed, so this also requires that the folder is
    // taken from the data module when the PDF is written.
    const LaufSchritt s = l.pdfFuerPlatz(liste.at(0));
    EXPECT_FALSE(s.fehler.isEmpty());
    EXPECT_FALSE(s.gebucht);
    EXPECT_EQ(registerZeilen(), 0);
    EXPECT_EQ(gemeldet(100), 2);

    // the file is written but its booking fails: the file goes again, nothing is half-booked
    dm().paths.sReportDir = daten.filePath("Berichte");
    // Makes the register insert fail for playground 100 only. The folder is usable again, so the
    // run gets past writing the file and fails at the booking.
    testsupport::einfuegenScheitert(conn(), "VAKO052", "LfdNr_VAKO010", 100);
    const LaufSchritt b = l.pdfFuerPlatz(liste.at(0));
    EXPECT_FALSE(b.fehler.isEmpty());
    EXPECT_FALSE(b.gebucht);
    // The step must not name a PDF that has been removed again, or a caller would try to open it.
    EXPECT_TRUE(b.pdf.isEmpty());
    EXPECT_TRUE(pdfs().isEmpty()) << pdfs().join(",").toStdString();
    EXPECT_EQ(registerZeilen(), 0);
    EXPECT_EQ(gemeldet(100), 2);
}

TEST_F(BerichtsLaufTest, ChecklistsOfTheOrderAreWrittenButNotBooked) {
    BerichtsLauf l = pruefListen();
    const QList<LaufSchritt> schritte = l.alle(platzListe(), {});
    ASSERT_EQ(schritte.size(), 3);
    for (const LaufSchritt& s : schritte) {
        ASSERT_TRUE(QFileInfo::exists(s.pdf)) << s.fehler.toStdString();
        EXPECT_FALSE(s.gebucht);
        const QString text = pdfprobe::text(s.pdf).simplified();
        EXPECT_TRUE(text.contains(QString("Schaukel %1").arg(s.platz))) << text.toStdString();
        EXPECT_TRUE(text.contains("Hauptuntersuchung"));
    }
    // A checklist's name has no date or time, and the blank in "Spielplatz 100" is dropped.
    EXPECT_EQ(QFileInfo(schritte.first().pdf).fileName(), "PRF_000001_SP00100_2024-0001_Spielplatz100.pdf");
    // Neither the register nor the order status may move, even though all three playgrounds got a
    // file.
    EXPECT_EQ(registerZeilen(), 0);
    EXPECT_EQ(status(), "1 OFFEN");
}

// A device put on playground 100 since the order was made up, naming a customer and a staff member that are
// gone (old data); the order is the current one, so the checklist run brings its content up to date first.
class NeuesGeraet : public BerichtsLaufTest {
protected:
    void SetUp() override {
        BerichtsLaufTest::SetUp();
        if (HasFatalFailure()) return;
        // The device is entered as an object of group 100 but gets no content row in VAKO051. It
        // can reach the checklist only if the run adds that row itself.
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 104}, {"Gruppe", 100}, {"ObjektArt", 2},
                                                     {"ObjektBezeichnung", "Wippe 100"}, {"TreeTitle", "Wippe 100"}, {"ObjektIdNr", "ID-104"},
                                                     {"LfdNr_VAKO001", 99999}, {"LfdNr_VAKO005", 88888}});
        {
            // The braces limit alteDaten to the two deletes, so the rest of the test runs without
            // it.
            const core::VerweiseUngeprueft alteDaten;   // the rows are gone as older versions left them
            conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {99999});
            conn().execute("DELETE FROM VAKO005 WHERE LfdNr=?", {88888});
        }
        // Makes order 61 the current one in the data module. The values must match the VAKO061 row
        // of the base fixture, because the content is brought up to date only for the current
        // order.
        dm().GlAtrNrS = kAuftrag;
        dm().GlAtrNrI = 1;
        dm().GlAtrJahr = 2024;
        dm().GlLfdNr061 = 61;
        dm().GlAtrArtKz = "1";
        dm().GlAktPrfArt = "HU";
    }
};

TEST_F(NeuesGeraet, TheChecklistHoldsTheDeviceAndNamesTheLinksItCopiedAsNone) {
    BerichtsLauf l = pruefListen();
    const QList<LaufSchritt> schritte = l.alle(platzListe(), {});
    ASSERT_EQ(schritte.size(), 3);
    const LaufSchritt& erster = schritte.first();
    ASSERT_TRUE(QFileInfo::exists(erster.pdf)) << erster.fehler.toStdString();
    EXPECT_TRUE(pdfprobe::text(erster.pdf).contains("Wippe 100"));
    // The hint names the device and the number that leads nowhere, so the user can find and
    // correct the object. It is no error: the checklist is written all the same.
    EXPECT_TRUE(erster.hinweis.contains("Das Objekt „Wippe 100“ (Ident-Nr. ID-104) nennt den Kunden 99999, den es nicht mehr gibt"))
        << erster.hinweis.toStdString();
    EXPECT_TRUE(erster.hinweis.contains("nennt den Mitarbeiter 88888")) << erster.hinweis.toStdString();
    // The run has added the content row for device 104. Its two links are 0 instead of 99999 and
    // 88888, so the dead numbers are not carried into the order.
    const auto inhalt = conn().first("SELECT * FROM VAKO051 WHERE LfdNr_VAKO010=? AND AtrNrS=?", {104, QString(kAuftrag)});
    ASSERT_TRUE(inhalt.has_value());
    EXPECT_EQ(inhalt->toInt("LfdNr_VAKO001"), 0);
    EXPECT_EQ(inhalt->toInt("LfdNr_VAKO005"), 0);
    // The hint belongs to the playground with the device and must not be repeated at the other
    // two.
    for (const LaufSchritt& s : schritte.mid(1)) EXPECT_EQ(s.hinweis, "");
}

// The content refuses the device: the run stops at its playground saying which device, and writes no checklist
// that would leave it out.
TEST_F(NeuesGeraet, AContentThatCannotTakeTheDeviceStopsTheRunNamingIt) {
    // Refuses the content row for device 104 only; the rows the fixture already inserted are not
    // affected.
    testsupport::einfuegenScheitert(conn(), "VAKO051", "LfdNr_VAKO010", 104);
    BerichtsLauf l = pruefListen();
    const QList<LaufSchritt> schritte = l.alle(platzListe(), {});
    // One step instead of three: the failed playground is reported and the run does not go on to
    // 200 and 300.
    ASSERT_EQ(schritte.size(), 1);
    EXPECT_TRUE(schritte.first().pdf.isEmpty());
    EXPECT_TRUE(schritte.first().abgebrochen);
    EXPECT_TRUE(schritte.first().fehler.contains("Das Objekt „Wippe 100“ (Ident-Nr. ID-104) konnte nicht in den Auftrag aufgenommen werden"))
        << schritte.first().fehler.toStdString();
    EXPECT_TRUE(pdfs().isEmpty());
    // the single playground's checklist the same way
    const LaufSchritt einzeln = l.pdfFuerPlatz(platzListe().first());
    EXPECT_TRUE(einzeln.pdf.isEmpty());
    EXPECT_TRUE(einzeln.fehler.contains("Wippe 100")) << einzeln.fehler.toStdString();
}

// The report folder as vako.ini holds it ("R:\Berichte"), with its drive missing, with an order number
// that leads out of it, and with links out of it where the run writes: the working folder and everything
// outside stay as they were, and a run that cannot write its file says so, naming the folder.
TEST_F(BerichtsLaufTest, NoReportIsWrittenOutsideTheReportFolder) {
    // The three folders lie side by side in the test's data folder: the working folder, a place
    // outside, and the one that stands in for drive R.
    const QString arbeit = daten.filePath("arbeit"), aussen = daten.filePath("aussen"), laufwerk = daten.filePath("R");
    // The working folder belongs to the whole process, so it is kept here and put back at the end.
    const QString alt = QDir::currentPath();
    struct Lage {
        const char* was;
        bool laufwerk;          // drive R is there
        QString auftrag;        // the order number the run's files are named with
        bool nameLink;          // every name the run may take is a link to a file outside
    };
    // Traced for the second case: the name starts with "PB_000001_SP00100_x", and the three "../"
    // after it lead back to Berichte, then to R, then to the data folder. Used unchanged, the path
    // would end in "aussen".
    const Lage lagen[] = {
        {"drive R missing", false, kAuftrag, false},
        {"order number with ../", true, "x/../../../aussen/y", false},
        {"order number leading up", true, "../../aussen", false},
        {"the report's name is a link out of the folder", true, kAuftrag, true},
    };
    // Each case is run for reports and for checklists, eight rounds in all, because the two kinds
    // build their file names differently.
    for (const char art : {'E', 'P'}) {
        for (const Lage& l : lagen) {
            SCOPED_TRACE(std::string(1, art) + ": " + l.was);
            for (const QString& d : {arbeit, aussen, laufwerk}) {
                // Every round starts with fresh folders, so files and links of the round before
                // cannot influence the comparison.
                QDir(d).removeRecursively();
                QDir().mkpath(d);
            }
            QDir().mkpath(laufwerk + "/Berichte");
            // Has to be repeated in each round, since the folder that was current has just been
            // removed and made anew.
            ASSERT_TRUE(QDir::setCurrent(arbeit));
            for (const QString& d : {arbeit, aussen}) {
                // The file gives the comparison something to lose. The one in "aussen" is also
                // what the link case points to, so writing through the link would change its
                // content.
                QFile f(d + "/x.pdf");
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write("da");
            }
            const QString auftrag = l.auftrag;
            // Order, content and findings must all get the same number, or the playground list or
            // the report would come out empty. The content's status also goes back to 2, because
            // an earlier 'E' round may have booked it.
            conn().execute("UPDATE VAKO061 SET AtrNrS=?", {auftrag});
            // the order's own rows (the content check of a 'P' run adds rows under the data module's order)
            conn().execute(testsupport::testaufbau("UPDATE VAKO051 SET AtrNrS=?, AtrStatus=CASE WHEN ObjektArt=1 THEN 2 ELSE AtrStatus END WHERE LfdNr_VAKO061=61"),
                           {auftrag});
            conn().execute("UPDATE VAKO020 SET AtrNrS=?", {auftrag});
            // Clears the bookings of earlier rounds, so that the count of 0 below speaks for this
            // round alone.
            conn().execute("DELETE FROM VAKO052");
            // The variable says which folder stands for drive R; without it the drive counts as
            // missing.
            if (l.laufwerk) qputenv("QUORVIK_DRIVE_R", QFile::encodeName(laufwerk));
            else qunsetenv("QUORVIK_DRIVE_R");
            dm().paths.sReportDir = "R:\\Berichte";
            LaufVorgaben v;
            v.art = QChar(art);
            v.auftrag = auftrag;
            v.part = "Hauptuntersuchung";
            BerichtsLauf lauf(dm(), v);
            // The clock must stand still here: the link below needs the exact minute that the run
            // puts into the file name.
            lauf.jetzt = [this] { return jetzt; };
            AnfAuswahl a;
            a.art = QChar(art);
            a.auftrag = auftrag;
            const db::Rows liste = zeilen(conn(), auftragsPlaetze(anfKontext(dm()), a));
            ASSERT_FALSE(liste.isEmpty());
            if (l.nameLink) {
                // With the order 2024-0001 this gives
                // PB_000001_SP00100_2024-0001_202403071015_Spielplatz100.pdf for a report and
                // PRF_000001_SP00100_2024-0001_Spielplatz100.pdf for a checklist.
                const QString name = QStringLiteral("%1_000001_SP00100_%2_%3Spielplatz100.pdf")
                                         .arg(art == 'E' ? "PB" : "PRF", auftrag, art == 'E' ? jetzt.toString("yyyyMMddHHmm") + "_" : QString());
                ASSERT_TRUE(QFile::link(aussen + "/x.pdf", laufwerk + "/Berichte/" + name));
            }
            // Taken only after the files and the link are in place, so that any difference
            // afterwards comes from the run.
            const auto vorher = testsupport::ordnerInhalt(arbeit), vorherAussen = testsupport::ordnerInhalt(aussen);
            const LaufSchritt s = lauf.pdfFuerPlatz(liste.first());
            EXPECT_EQ(testsupport::ordnerInhalt(arbeit), vorher);
            EXPECT_EQ(testsupport::ordnerInhalt(aussen), vorherAussen);
            // Either outcome is accepted: the run refuses with a message and books nothing, or it
            // writes a file that really lies in the report folder.
            if (s.pdf.isEmpty()) {
                EXPECT_FALSE(s.fehler.isEmpty());
                EXPECT_FALSE(s.gebucht);
                EXPECT_EQ(registerZeilen(), 0);
            } else {
                // The canonical path resolves links and "..", so a path that merely looks as if it
                // were inside does not pass. The "/" at the end keeps a neighbouring folder whose
                // name also begins with Berichte from matching.
                EXPECT_TRUE(QFileInfo(s.pdf).canonicalFilePath().startsWith(QFileInfo(laufwerk + "/Berichte").canonicalFilePath() + "/"))
                    << s.pdf.toStdString();
            }
            // The message must show the folder as it is configured, which is what the user can
            // look up and correct.
            if (!l.laufwerk) { EXPECT_TRUE(s.fehler.contains("R:\\Berichte")) << s.fehler.toStdString(); }
        }
    }
    // Later tests in the same process must find the working folder and the environment without
    // traces of this one.
    QDir::setCurrent(alt);
    qunsetenv("QUORVIK_DRIVE_R");
}

} // namespace
