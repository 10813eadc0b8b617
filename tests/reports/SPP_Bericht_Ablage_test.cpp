/*
 * Checks where a finished report goes: its file name, its folder and its booking in the database.
 * berichtsName puts the name together, berichtsDatei turns a name into a path inside the report
 * folder or an error, and berichtBuchen records the report. A booking marks the playground in
 * VAKO051, dates its inspection in VAKO020, enters the file in VAKO052 and sets the order in
 * VAKO061 to done once no playground is open. These steps stand or fall together, so the booking
 * tests look at the tables as well as at the returned result.
 */
#include "reports/SPP_Bericht_Ablage.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reports;
using core::Record;

namespace {

// The name is kind, number filled to six digits, SP with the playground filled to five, order,
// time stamp to the minute and designation, joined by underscores. In the first case 1 becomes
// 000001, 123 becomes SP00123 and 15:30:59 becomes 1530. A missing playground keeps its empty
// place, while a missing order or designation goes with its underscore.
TEST(BerichtsName, FollowsTheRuleForEveryKind) {
    const QDateTime zeit(QDate(2022, 12, 9), QTime(15, 30, 59));
    // The kind letter decides the optional parts: in these cases E, M and O get a stamp, and E, P,
    // S, O and X a designation. Designations lose spaces and punctuation and have umlauts and ß
    // spelt out, so Größe Wiese-Ost/2 gives GroesseWieseOst2.
    struct Fall {
        const char* kennung;
        const char* platz;
        const char* auftrag;
        char art;
        const char* bezeichnung;
        const char* name;
    } const faelle[] = {
        {"PB", "123", "2022-0815", 'E', "Spielplatz Nord", "PB_000001_SP00123_2022-0815_202212091530_SpielplatzNord"},
        {"ML", "", "", 'M', "Spielplatz Nord", "ML_000001__202212091530"},            // no playground: two underscores
        {"ML", "", "2022-0815", 'M', "x", "ML_000001__2022-0815_202212091530"},
        {"BM", "7", "", 'B', "Süd", "BM_000001_SP00007"},                             // no time stamp, 'B' no designation
        {"PRF", "7", "A-1", 'P', "Größe Wiese-Ost/2", "PRF_000001_SP00007_A-1_GroesseWieseOst2"},
        {"SO", "7", "A-1", 'S', "Über Äcker", "SO_000001_SP00007_A-1_UeberAecker"},
        {"OL", "123456", "", 'O', "a b", "OL_000001_SP123456_202212091530_ab"},        // filling never shortens
        {"SA", "7", "", 'X', "Spielplatz: Nord", "SA_000001_SP00007_SpielplatzNord"},
    };
    for (const Fall& f : faelle) {
        const NamensTeile t{f.kennung, "1", f.platz, f.auftrag, QChar(f.art), QString::fromUtf8(f.bezeichnung)};
        EXPECT_EQ(berichtsName(t, zeit), QString::fromUtf8(f.name)) << f.name;
    }
    // the stamp is the moment of writing: past midnight the new day
    const NamensTeile pb{"PB", "1", "", "", 'E', ""};
    EXPECT_EQ(berichtsName(pb, QDateTime(QDate(2022, 12, 10), QTime(0, 1))), "PB_000001__202212100001");
    // a long designation is cut at 30 characters, umlauts spelt out only where both letters fit
    const NamensTeile lang{"PB", "1", "5", "", 'E', QString(29, 'x') + QStringLiteral("Ä")};
    // 29 letters and Ae would make 31, one too many, so only the A is kept.
    EXPECT_TRUE(berichtsName(lang, zeit).endsWith(QString(29, 'x') + "A"));
}

// The run and the PDF of one kind can differ in code, as PL and PRF for P, and in whether the
// order number belongs to them, as for S. An unknown letter gives an empty PDF code.
TEST(BerichtsName, KindCodesOfTheListKinds) {
    EXPECT_EQ(kennungen('E').pdf, "PB");
    EXPECT_EQ(kennungen('P').lauf, "PL");
    EXPECT_EQ(kennungen('P').pdf, "PRF");
    EXPECT_FALSE(kennungen('S').laufMitAuftrag);
    EXPECT_TRUE(kennungen('S').pdfMitAuftrag);
    EXPECT_EQ(kennungen('X').pdf, "SA");
    EXPECT_FALSE(kennungen('O').pdfMitAuftrag);
    EXPECT_TRUE(kennungen('Q').pdf.isEmpty());
}

TEST(BerichtsOrdner, ClientModeTakesTheCustomersSubfolder) {
    core::TDataModule01 dm;
    dm.paths.sReportDir = "/daten/Berichte";
    // Set while client mode is still off: the number alone must not change the folder.
    dm.GlLfdNr001 = 17;
    EXPECT_EQ(berichtsOrdner(dm), "/daten/Berichte");
    dm.GlMandSys = 1;
    EXPECT_EQ(berichtsOrdner(dm), "/daten/Berichte/M17");
}

// The customer's subfolder is made below the report folder, and only there: a drive that is missing, a
// subfolder that is a link out of the report folder or a name leading out give no place to write.
TEST(BerichtsOrdner, TheCustomersFolderAndItsFilesStayInsideTheReportFolder) {
    QTemporaryDir dir;
    const QString laufwerk = dir.filePath("R"), aussen = dir.filePath("aussen");
    QDir().mkpath(laufwerk + "/Berichte");
    QDir().mkpath(aussen);
    // This variable maps the drive R: to a temporary folder, so the Windows path R:\Berichte leads
    // into it.
    qputenv("QUORVIK_DRIVE_R", QFile::encodeName(laufwerk));
    core::TDataModule01 dm;
    dm.paths.sReportDir = "R:\\Berichte";
    dm.GlMandSys = 1;
    dm.GlLfdNr001 = 17;
    const QString m17 = berichtsOrdnerAnlegen(dm);
    EXPECT_EQ(m17, QFileInfo(laufwerk + "/Berichte/M17").canonicalFilePath());
    // canonicalFilePath is empty for a path that does not exist, so the comparison above would
    // also hold if no folder had been made.
    EXPECT_FALSE(m17.isEmpty());
    const platform::DateiImOrdner gut = berichtsDatei(dm, "PB_1.pdf");
    EXPECT_EQ(gut.pfad, QFileInfo(laufwerk + "/Berichte/M17").canonicalFilePath() + "/PB_1.pdf");
    // An order number becomes part of the file name, so a slash in it, as in 2024/17, would name a
    // folder. The second name stays inside the customer's folder once .. is resolved and is
    // refused all the same.
    for (const char* name : {"PB_x/../../../x.pdf", "PB_x/../y.pdf", "PB_2024/17.pdf", "PB_1\r.pdf", ".."}) {
        const platform::DateiImOrdner d = berichtsDatei(dm, name);
        EXPECT_FALSE(d.ok()) << name;
        EXPECT_TRUE(d.fehler.contains("Auftrags-Nr.")) << d.fehler.toStdString();
    }
    EXPECT_EQ(testsupport::ordnerInhalt(laufwerk), "Berichte <dir>\nBerichte/M17 <dir>") << "no folder made for a refused name";

    dm.GlLfdNr001 = 18;
    // M18 lies in the report folder by name, but as a link it leads to aussen, so a file written
    // there would land outside.
    ASSERT_TRUE(QFile::link(aussen, laufwerk + "/Berichte/M18"));
    EXPECT_EQ(berichtsOrdnerAnlegen(dm), QString());
    const platform::DateiImOrdner link = berichtsDatei(dm, "PB_1.pdf");
    EXPECT_FALSE(link.ok());
    EXPECT_TRUE(link.fehler.contains("R:\\Berichte")) << link.fehler.toStdString();

    // Without the variable R: leads nowhere. The error names the folder as it was set, with the
    // drive letter, not the path behind it.
    qunsetenv("QUORVIK_DRIVE_R");
    const platform::DateiImOrdner weg = berichtsDatei(dm, "PB_1.pdf");
    EXPECT_FALSE(weg.ok());
    EXPECT_TRUE(weg.fehler.contains("R:\\Berichte")) << weg.fehler.toStdString();
    EXPECT_EQ(berichtsOrdnerAnlegen(dm), QString());
    EXPECT_TRUE(QDir(aussen).isEmpty());
}

// Order "2024-0001" (LfdNr 61) of customer 5 with playgrounds 100, 200 and 300.
class Buchung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        platform::MessageService::setResponder([](const platform::Message&) { return platform::MsgAnswer::Ok; });
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 61}, {"AtrNrS", kAuftrag}, {"LfdNr_VAKO001", 5},
                                                     {"Status", "1 OFFEN"}});
        int nr = 1;
        for (int platz : {100, 200, 300}) {
            // Playgrounds 100 and 200 start with the mark 1 and 300 with null, so both forms of
            // not reported are covered.
            testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", nr++}, {"AtrNrS", kAuftrag}, {"ObjektArt", 1},
                                                         {"LfdNr_VAKO010", platz}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO061", 61},
                                                         {"AtrStatus", platz == 300 ? QVariant() : QVariant(1)}});
            // the playground's own inspection row and a finding of one of its objects
            testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", platz}, {"LfdNr_VAKO010", platz}, {"AtrNrS", kAuftrag}});
            testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", platz + 1}, {"LfdNr_VAKO010", platz + 1}, {"AtrNrS", kAuftrag}});
        }
    }
    void TearDown() override {
        // The responder is set through a static call and would answer for later tests too if it
        // stayed.
        platform::MessageService::setResponder({});
        VakoDbTest::TearDown();
    }
    static BuchungsZeile zeile(int platz) { return {platz, kAuftrag, 5, 61}; }
    QString status() { return conn().scalar("SELECT Status FROM VAKO061 WHERE LfdNr=?", {61}).toString(); }
    int registerZeilen() { return conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(); }
    QVariant gemeldet(int platz) { return conn().scalar("SELECT AtrStatus FROM VAKO051 WHERE LfdNr_VAKO010=?", {platz}); }
    QVariant bericht(int lfdnr) { return conn().scalar("SELECT Bericht FROM VAKO020 WHERE LfdNr=?", {lfdnr}); }

    static constexpr const char* kAuftrag = "2024-0001";
    const QDateTime jetzt{QDate(2024, 3, 5), QTime(14, 7)};
};

TEST_F(Buchung, OrderIsDoneOnlyWithItsLastPlayground) {
    EXPECT_EQ(auftragsPlaetze(dm(), kAuftrag, false), 3);   // AtrStatus null counts as not reported
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_a", zeile(100), jetzt).ok());
    EXPECT_EQ(gemeldet(100).toInt(), 3);
    EXPECT_TRUE(bericht(100).isValid() && !bericht(100).isNull());
    EXPECT_TRUE(bericht(101).isNull());                         // an object's finding keeps no report date
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_b", zeile(200), jetzt).ok());
    EXPECT_EQ(status(), "1 OFFEN");
    EXPECT_EQ(auftragsPlaetze(dm(), kAuftrag, true), 2);
    const core::WriteResult w = berichtBuchen(dm(), kAuftrag, "PB_c", zeile(300), jetzt);
    ASSERT_TRUE(w.ok()) << w.message.toStdString();
    EXPECT_EQ(status(), "3 FERTIG");
    EXPECT_EQ(registerZeilen(), 3);
    const auto r = conn().first("SELECT * FROM VAKO052 WHERE LfdNr=?", {w.key});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->str("TreeTitle"), "PB_c.pdf");
    EXPECT_EQ(r->toInt("Gruppe"), 300);
    EXPECT_EQ(r->toInt("LfdNr_VAKO061"), 61);
    EXPECT_EQ(r->str("ErstKenn"), "1");
}

// Two workstations book the order's last two playgrounds at once: A has counted one still open (B's) and
// holds its transaction when B books. Either serial order leaves the order "3 FERTIG".
TEST_F(Buchung, TheLastTwoPlaygroundsBookedOnTwoWorkstationsFinishTheOrder) {
    constexpr int kRunden = 3;
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_a", zeile(100), jetzt).ok());
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        // Both playgrounds and the order go back to open for each round. Register rows stay; from
        // the second round on, PB_b and PB_c meet the rows they already have.
        conn().execute("UPDATE VAKO051 SET AtrStatus=NULL WHERE LfdNr_VAKO010 IN (?, ?)", {200, 300});
        conn().execute("UPDATE VAKO061 SET Status=? WHERE LfdNr=?", {QStringLiteral("1 OFFEN"), 61});
        // The danger is in the count: A sees 300 still open, and B, reading before A commits,
        // would see 200 still open. Each would leave the finish to the other and the order would
        // stay at 1 OFFEN.
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) {
            return berichtBuchen(ws, kAuftrag, "PB_c", zeile(300), jetzt);
        });
        b.startetBei("bericht.gezaehlt");
        const core::WriteResult erste = berichtBuchen(*a, kAuftrag, "PB_b", zeile(200), jetzt);
        const core::WriteResult zweite = b.ende();
        // If B never reached its start point, the two bookings did not overlap and the round would
        // prove nothing.
        ASSERT_TRUE(b.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        ASSERT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(auftragsPlaetze(dm(), kAuftrag, false), 0);
        EXPECT_EQ(status().toStdString(), "3 FERTIG");
    }
    a->connection->close();
}

TEST_F(Buchung, TheSameFileAgainUpdatesItsRegisterRow) {
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_a", zeile(100), jetzt).ok());
    dm().GlNKz = "7";
    // The file name decides which register row is meant: 30 seconds later PB_a finds its row
    // again, and the sign of the last change comes from GlNKz. PB_a2 is another name and gets a
    // second row, though the playground is the same.
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_a", zeile(100), jetzt.addSecs(30)).ok());
    EXPECT_EQ(registerZeilen(), 1);
    EXPECT_EQ(conn().scalar("SELECT AendKenn FROM VAKO052").toString(), "7");
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_a2", zeile(100), jetzt.addSecs(90)).ok());
    EXPECT_EQ(registerZeilen(), 2);
}

TEST_F(Buchung, PaperOnlyIsBookedWithoutARegisterRow) {
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_a", zeile(100), jetzt, false).ok());
    EXPECT_EQ(gemeldet(100).toInt(), 3);
    EXPECT_EQ(registerZeilen(), 0);   // no file was written, so the register names none
}

TEST_F(Buchung, WithoutOrderOrNameNothingIsBooked) {
    EXPECT_TRUE(berichtBuchen(dm(), "", "PB_a", zeile(100), jetzt).ok());
    EXPECT_TRUE(berichtBuchen(dm(), kAuftrag, "", zeile(100), jetzt).ok());
    EXPECT_EQ(registerZeilen(), 0);
    EXPECT_EQ(gemeldet(100).toInt(), 1);
}

TEST_F(Buchung, AFailureInTheMiddleLeavesEveryRowAsItWas) {
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_a", zeile(100), jetzt).ok());
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_b", zeile(200), jetzt).ok());
    // the register cannot be written: report date and content mark are already set when it fails
    conn().execute("ALTER TABLE VAKO052 RENAME TO VAKO052_weg");
    const core::WriteResult w = berichtBuchen(dm(), kAuftrag, "PB_c", zeile(300), jetzt);
    // Put back before the first check, because a failed ASSERT leaves the test at once and
    // registerZeilen reads this table.
    conn().execute("ALTER TABLE VAKO052_weg RENAME TO VAKO052");
    ASSERT_TRUE(w.isFailed());
    EXPECT_TRUE(w.message.contains("<Sel_052_1>")) << w.message.toStdString();
    EXPECT_TRUE(w.message.contains("Platz Nr.: '300'"));
    // 300 was the last open playground, so this booking would have finished the order. The order
    // must stay open, and the mark goes back to null, not to 1.
    EXPECT_TRUE(gemeldet(300).isNull());
    EXPECT_TRUE(bericht(300).isNull());
    EXPECT_EQ(status(), "1 OFFEN");
    EXPECT_EQ(registerZeilen(), 2);

    // a row without customer fails after the first two steps too
    const core::WriteResult ohne = berichtBuchen(dm(), kAuftrag, "PB_c", {300, kAuftrag, QVariant(), 61}, jetzt);
    ASSERT_TRUE(ohne.isFailed());
    EXPECT_TRUE(gemeldet(300).isNull());
    EXPECT_EQ(status(), "1 OFFEN");
}

TEST_F(Buchung, ClientModeBooksOnlyTheActiveCustomersRows) {
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 6);   // another customer: no row of customer 5 changes
    // No row of customer 5 passes the filter, yet the call succeeds; playground 100 is still open
    // and is therefore booked again below.
    ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_a", zeile(100), jetzt).ok());
    EXPECT_EQ(gemeldet(100).toInt(), 1);
    EXPECT_EQ(registerZeilen(), 1);   // the insert has no customer filter
    testsupport::kundeWaehlen(dm(), 5);
    for (int p : {100, 200, 300}) ASSERT_TRUE(berichtBuchen(dm(), kAuftrag, "PB_x", zeile(p), jetzt).ok());
    EXPECT_EQ(status(), "3 FERTIG");
}


} // namespace
