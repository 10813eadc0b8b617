/*
 * Runs the status check against a test database and compares the stored classes, the counters, the
 * protocol file and the messages with worked-out values. The data forms a chain: completions
 * (VAKO041) decide a finding's Letzt_FK (VAKO020), findings decide the object's class, and objects
 * decide the playground's class (both VAKO010). A test fills the tables, builds a CheckStatus,
 * takes the list from SQL_Plaetze() or einPlatz(), passes it to Verarbeitung() and then reads the
 * rows back. The callback given to Verarbeitung() runs between parts, which lets a test step in
 * during a run.
 */
#include "findings/Check_Status.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "platform/TextCodec.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

using namespace findings;
using core::Record;

namespace {

// Read once, so the ages of the findings, the date handed to CheckStatus and the date in the
// protocol's file name agree even if the tests run past midnight.
const QDate kHeute = QDate::currentDate();

// Gives the tests a database, a private drive C and short helpers that write one row each.
// Playgrounds and objects share VAKO010: a playground has ObjektArt 1 and its own number as
// Gruppe, an object here has ObjektArt 2 and the playground's number as Gruppe.
class CheckStatusTest : public testsupport::VakoDbTest {
protected:
    // The variable maps drive C to the temporary folder, so "C:\\daten" ends up where protokoll()
    // looks. The workstation number "03" is part of the protocol's file name, and with the version
    // it appears in the protocol's head line.
    void SetUp() override {
        VakoDbTest::SetUp();
        ASSERT_TRUE(c_.isValid());
        qputenv("QUORVIK_DRIVE_C", c_.path().toLocal8Bit());
        dm().paths.sTableDir = "C:\\daten";
        dm().GlWSNr = "03";
        dm().GlVersion = "V1.2";
        anmelden(1, findings::kStufeCheckStatus);   // the check runs for an administrator
    }
    // The variable belongs to the whole process; left set, it would point later tests to a folder
    // that is deleted along with c_.
    void TearDown() override {
        qunsetenv("QUORVIK_DRIVE_C");
        VakoDbTest::TearDown();
    }

    // A set LoeDat marks the row as deleted, a dauerEntf other than 0 as permanently removed.
    // LfdNr_VAKO001 is fixed at 5, so a test that needs another client has to update the row
    // afterwards.
    void objekt(int nr, int gruppe, int art, QVariant klasse, bool geloescht = false, int dauerEntf = 0) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art}, {"LfdNr_VAKO001", 5},
                 {"TreeTitle", QString("T%1").arg(nr)}, {"ObjektBezeichnung", QString("Objekt %1").arg(nr)},
                 {"Fehlerklasse", klasse}, {"Dauer_Entf", dauerEntf}};
        if (geloescht) r.set("LoeDat", QDateTime(kHeute.addDays(-3), QTime(9, 0)));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    // Starts with Fehlerklasse and Letzt_FK equal; the tests then look at Letzt_FK to see whether
    // the check changed the finding.
    void befund(int nr, int obj, int letztFk, int tageAlt) {
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", obj}, {"TreeImageIndex", 1},
                                                     {"Fehlerklasse", letztFk}, {"Letzt_FK", letztFk},
                                                     {"Prf_Datum", QDateTime(kHeute.addDays(-tageAlt), QTime(10, 0))}});
    }
    // Object and finding are passed separately so that a row can name a finding together with an
    // object it does not belong to.
    void erledigung(int nr, int obj, int bef, int klasse, const QDate& erlDat, bool geloescht = false) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", obj}, {"LfdNr_VAKO020", bef}, {"Fehlerklasse", klasse}, {"Erl_Dat", erlDat}};
        if (geloescht) r.set("LoeDat", QDateTime(kHeute, QTime(8, 0)));
        testsupport::mitGenannten(conn(), "VAKO041", r);
    }
    // The row must exist, as the result is dereferenced directly.
    db::Row satz(const char* tabelle, int nr) { return *conn().first(QString("SELECT * FROM %1 WHERE LfdNr=?").arg(tabelle), {nr}); }
    int klasse(int nr) { return satz("VAKO010", nr).toInt("Fehlerklasse"); }
    // The file is in code page 1252; it is decoded so that umlauts compare equal to the expected
    // texts.
    QString protokoll() const {
        const QString d = kHeute.toString("yyMMdd");
        return platform::fromCp1252(testsupport::readAll(c_.path() + "/daten/Protokolle/CSPro_" + d + "_03.txt"));
    }

    // Playground 1 with its objects, playground 20 whose objects carry no class; playground 30 deleted.
    void fixture() {
        objekt(1, 1, 1, 0);
        objekt(2, 1, 2, 1);   // finding 10 at 4: oldest completion 1, latest 2, a deleted later one 5
        befund(10, 2, 4, 30);
        erledigung(100, 2, 10, 1, QDate(2024, 3, 1));
        erledigung(101, 2, 10, 2, QDate(2024, 5, 2));
        erledigung(102, 2, 10, 5, QDate(2024, 6, 3), true);
        objekt(3, 1, 2, 3);   // finding 11 whose completion names another object
        befund(11, 3, 3, 30);
        // Names object 2 although finding 11 belongs to object 3. If it counted, finding 11 would
        // drop from 3 to 1.
        erledigung(103, 2, 11, 1, QDate(2024, 5, 2));
        objekt(4, 1, 2, 5);   // only findings older than the window
        befund(12, 4, 4, 1096);
        objekt(5, 1, 2, 8);   // locked
        befund(13, 5, 3, 10);
        objekt(6, 1, 2, 1, true);   // deleted: not examined, its finding untouched
        befund(14, 6, 6, 10);
        erledigung(104, 6, 14, 2, QDate(2024, 5, 2));
        // Class 6 is the highest below 7 on playground 1, so the expected roll-up of 5 holds only
        // if this object is left out.
        objekt(7, 1, 2, 6, false, 9);   // permanently removed
        objekt(20, 20, 1, 3);
        objekt(21, 20, 2, 0);
        objekt(22, 20, 2, 7);
        objekt(30, 30, 1, 4, true);
    }

    QTemporaryDir c_;
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(CheckStatusTest, RunOverAllPlaygroundsCorrectsFindingsObjectsAndPlaygrounds) {
    fixture();
    CheckStatus check(dm(), kHeute);
    QStringList angezeigt;
    check.anzeige = [&](const QString& z) { angezeigt << z; };
    const QList<CheckPlatz> plaetze = check.SQL_Plaetze();
    ASSERT_EQ(plaetze.size(), 2) << "the deleted playground is not in the list";
    check.Verarbeitung(plaetze);

    const db::Row b10 = satz("VAKO020", 10);
    EXPECT_EQ(b10.toInt("Letzt_FK"), 2) << "the latest completion that is not deleted decides";
    EXPECT_EQ(b10.date("Letzt_Dat"), QDate(2024, 5, 2));
    EXPECT_EQ(b10.str("AendKenn"), "chk");
    EXPECT_EQ(satz("VAKO020", 11).toInt("Letzt_FK"), 3) << "a completion of another object is ignored";
    EXPECT_EQ(satz("VAKO020", 14).toInt("Letzt_FK"), 6) << "findings of deleted objects are not examined";

    EXPECT_EQ(klasse(2), 2);
    EXPECT_EQ(satz("VAKO010", 2).str("AendKenn"), "chk");
    EXPECT_EQ(klasse(3), 3);
    EXPECT_EQ(klasse(4), 5) << "no finding inside the window leaves the class alone";
    EXPECT_EQ(klasse(5), 8) << "a locked object keeps its class";
    EXPECT_EQ(klasse(7), 6);
    // Object 2 ends at 2, object 3 at 3 and object 4 at 5; object 5 has 8, which is not below 7,
    // object 6 is deleted and object 7 is removed. That leaves 5.
    EXPECT_EQ(klasse(1), 5) << "highest class below 7 of objects not permanently removed";
    EXPECT_EQ(klasse(20), 0) << "objects with class 0 and 7 roll up to 0";
    EXPECT_EQ(klasse(30), 4);

    const CheckStatusZaehler& z = check.zaehler();
    EXPECT_EQ(z.platzanz, 2);
    EXPECT_EQ(z.chkplatz, 2);
    // Playground 20 contributes two, so only four of the five undeleted objects of playground 1
    // are counted.
    EXPECT_EQ(z.chkobjekt, 6);
    EXPECT_EQ(z.aendbefund, 1);
    EXPECT_EQ(z.aendobjekt, 1);
    EXPECT_EQ(z.aendplatz, 2);
    EXPECT_TRUE(msgs_.shown().empty());

    const QString p = protokoll();
    const QStringList zeilen = {QString::fromUtf8(" ***** Start Überprüfung Platz/Objektstatus *****"),
                                " QVX-Version: V1.2 03",
                                " Platz-Id [1] Objekt 1",
                                "  Objekt-Id [2] Objekt 2",
                                QString::fromUtf8("  Upd Befund [10] FK geändert auf \"2\""),
                                "  ->Objektkorrektur [2] FK 1 auf 2",
                                " ->>Platzkorrektur [1] FK 0 auf 5",
                                " ->>Platzkorrektur [20] FK 3 auf 0",
                                " angepasste Platz-Bewertungen : 2 von 2",
                                " angepasste Objekt-Bewertungen: 1 von 6",
                                " ***** ENDE Überprüfung Platz/Objektstatus *****"};
    // Each search starts at the previous hit, which enforces the order. A missing text leaves the
    // position alone, so the texts after it are still checked.
    qsizetype ab = 0;
    for (const QString& z : zeilen) {
        const qsizetype at = p.indexOf(z, ab);
        EXPECT_GE(at, 0) << "missing or out of order: " << z.toStdString() << "\n" << p.toStdString();
        if (at >= 0) ab = at;
    }
    EXPECT_FALSE(p.contains("Objekt-Id [6]")) << "deleted objects are not listed";
    EXPECT_TRUE(p.endsWith(": \r\n")) << "the run ends with an empty protocol line";
    ASSERT_FALSE(angezeigt.isEmpty());
    EXPECT_TRUE(angezeigt.first().endsWith(QString::fromUtf8(" ***** Start Überprüfung Platz/Objektstatus *****")));
    EXPECT_EQ(angezeigt.size(), p.count("\r\n") - 1) << "every text but the last empty line is shown";

    // a second run finds nothing left to correct
    CheckStatus wieder(dm(), kHeute);
    wieder.Verarbeitung(wieder.SQL_Plaetze());
    EXPECT_EQ(wieder.zaehler().aendbefund + wieder.zaehler().aendobjekt + wieder.zaehler().aendplatz, 0);
}

TEST_F(CheckStatusTest, SinglePlaygroundAndClientMode) {
    fixture();
    objekt(40, 40, 1, 0);
    testsupport::kundeWaehlen(dm(), 6);
    // Moves playground 40 from client 5 to client 6, the chosen one; with GlMandSys set, the list
    // then holds just this playground.
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr=?", {6, 40});
    dm().GlMandSys = 1;
    CheckStatus check(dm(), kHeute);
    const QList<CheckPlatz> kunde = check.SQL_Plaetze();
    ASSERT_EQ(kunde.size(), 1);
    EXPECT_EQ(kunde.first().lfdnr, 40);

    // Playground 20 belongs to client 5 and is still checked: the choice of client narrows the
    // list, not a playground asked for by number.
    check.Verarbeitung({check.einPlatz(20)});
    EXPECT_EQ(klasse(20), 0);
    EXPECT_EQ(klasse(2), 1) << "other playgrounds are not touched";
    EXPECT_EQ(check.zaehler().chkobjekt, 2);
}

// The completions are read once when the run begins; another workstation changes one before its part is
// checked. The part judges by what the record holds then, read under its lock: a class changed meanwhile
// (and written into its finding by that save) is not put back.
TEST_F(CheckStatusTest, ACompletionChangedDuringTheRunIsJudgedAsItStandsNow) {
    // For p = 2 this makes playground 20, object 21, finding 200 and completion 2000.
    for (int p = 1; p <= 2; ++p) {
        objekt(p * 10, p * 10, 1, 0);
        objekt(p * 10 + 1, p * 10, 2, 0);
        befund(p * 100, p * 10 + 1, 4, 5);
        erledigung(p * 1000, p * 10 + 1, p * 100, 2, kHeute);
    }
    CheckStatus check(dm(), kHeute);
    // One playground per part, so the callback runs after playground 10 and before playground 20.
    check.teilGroesse = 1;
    bool einmal = false;
    check.Verarbeitung(check.SQL_Plaetze(), [&] {
        // exchange() returns the old value, so the change is made on the first call only.
        if (std::exchange(einmal, true)) return;
        const auto anderer = testsupport::workstation(conn().params(), "3");
        ASSERT_TRUE(anderer);
        anderer->db().execute("UPDATE VAKO041 SET Fehlerklasse=? WHERE LfdNr=?", {3, 2000});
        anderer->db().execute("UPDATE VAKO020 SET Letzt_FK=? WHERE LfdNr=?", {3, 200});
    });
    EXPECT_EQ(satz("VAKO020", 100).toInt("Letzt_FK"), 2) << "the part checked before the change";
    // Judged by the completion as read at the start, the finding would have gone back to 2.
    EXPECT_EQ(satz("VAKO020", 200).toInt("Letzt_FK"), 3);
    EXPECT_EQ(klasse(21), 3);
}

TEST_F(CheckStatusTest, StopEndsBetweenPartsWithTheEndTexts) {
    // There are no completions: the finding's 3 alone lifts object and playground from 0 to 3, so
    // a class still at 0 shows a part that never ran.
    for (int p = 1; p <= 3; ++p) {
        objekt(p * 10, p * 10, 1, 0);
        objekt(p * 10 + 1, p * 10, 2, 0);
        befund(p * 100, p * 10 + 1, 3, 5);
    }
    CheckStatus check(dm(), kHeute);
    check.teilGroesse = 1;
    check.Verarbeitung(check.SQL_Plaetze(), [&] { check.Abbruch(); });
    EXPECT_EQ(klasse(10), 3);
    EXPECT_EQ(klasse(11), 3);
    EXPECT_EQ(klasse(20), 0) << "nothing after the stop";
    EXPECT_EQ(klasse(21), 0);
    EXPECT_EQ(check.zaehler().chkplatz, 1);
    const QString p = protokoll();
    EXPECT_TRUE(p.contains(" >>>> Benutzer-Abbruch bei: [10] T10"));
    // Playgrounds are counted against the whole list, objects only against those checked before
    // the stop.
    EXPECT_TRUE(p.contains(" angepasste Platz-Bewertungen : 1 von 3"));
    EXPECT_TRUE(p.contains(" angepasste Objekt-Bewertungen: 1 von 1"));
    EXPECT_TRUE(p.contains(" ***** ENDE Überprüfung Platz/Objektstatus *****"));
}

TEST_F(CheckStatusTest, FailingReadIsShownAndTheRunGoesOn) {
    fixture();
    conn().exec("DROP TABLE VAKO041");
    CheckStatus check(dm(), kHeute);
    check.Verarbeitung(check.SQL_Plaetze());
    EXPECT_TRUE(msgs_.contains("Fehler <Erl_read_336>:\r\n\r\nDie Abfrage nach Erledigungen ergab einen Fehler"));
    EXPECT_FALSE(msgs_.contains("<Bef_read_302>")) << "the findings were read";
    // The 5 comes from object 4, so it holds whatever class object 2 gets; the playground started
    // at 0.
    EXPECT_EQ(klasse(1), 5) << "object and playground roll-ups still run";
    // A failed read is not taken as "no completions": the finding keeps its stored class.
    EXPECT_EQ(satz("VAKO020", 10).toInt("Letzt_FK"), 4);
}
