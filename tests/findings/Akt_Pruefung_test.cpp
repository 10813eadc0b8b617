/*
 * Checks the steps behind starting an inspection, without a window. aktVorlauf works out the
 * texts, the permitted dates and a header already begun; aktStarten writes or resumes that header
 * in VAKO020; aktAbbrechen gives the start up. They share the data module: order number,
 * playground and kind are set there beforehand, and header number and inspection date are read
 * from it afterwards. The tests compare these values with the rows in the table, to tell a resumed
 * inspection from a new one.
 */
#include "findings/Akt_Pruefung.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace findings;
using core::Record;

namespace {

// Taken once at program start, so the order dates and the expected values refer to the same day.
const QDate kHeute = QDate::currentDate();

class AktPruefung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        testsupport::zeilenDa(conn(), "VAKO005", {dm().GlNKz.toInt()});   // the staff member a finding is stamped with
        auftrag(kHeute.addDays(10));
        dm().GlAtrNrS = "2026-00007";
        testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2026-00007");   // the order findings are documented on
        dm().GlParentLfdNr = 10;
        testsupport::zeilenDa(conn(), "VAKO010", {dm().GlParentLfdNr});   // the playground chosen; a test may write it in full
        dm().GlParentName = "Spielplatz Am Stadtpark Nord-West";
        dm().GlAktPrfArt = "H";
    }
    void auftrag(const QDate& start, const QDate& ende = {}) {
        // The old order is removed first, so a test can replace the one from SetUp by calling this
        // again, and one order is left each time. Without an end date a null of type QDate is
        // bound.
        conn().execute("DELETE FROM VAKO061");
        testsupport::mitGenannten(conn(), "VAKO061",
                           Record{{"Mandant", 1}, {"LfdNr", 1}, {"AtrNrS", "2026-00007"}, {"AtrArt", "Hauptuntersuchung"}, {"Status", "1"},
                                  {"StartDatum", start}, {"EndDatumTats", ende.isValid() ? QVariant(ende) : QVariant(QMetaType(QMetaType::QDate))}});
    }
    int koepfe() { return conn().scalar("SELECT COUNT(*) FROM VAKO020 WHERE ObjektArt=1").toInt(); }
};

} // namespace

// The earliest date is the planned start less 30 days, but no later than today: 10 gives -20, -40
// gives -70, and 45 would give 15 and is cut to 0. The warning is expected when the planned start
// lies ahead.
TEST_F(AktPruefung, PlannedStartSetsWarningAndPermittedDates) {
    struct Fall {
        const char* was;
        int startInTagen;
        int fruehestesInTagen;
        bool warnung;
    };
    const QList<Fall> faelle{{"planned 10 days ahead", 10, -20, true},
                             {"planned 40 days ago", -40, -70, false},
                             {"planned far ahead still allows today", 45, 0, true}};
    for (const Fall& f : faelle) {
        auftrag(kHeute.addDays(f.startInTagen));
        const AktVorlauf v = aktVorlauf(dm(), kHeute);
        EXPECT_EQ(v.minDatum, kHeute.addDays(f.fruehestesInTagen)) << f.was;
        EXPECT_EQ(v.maxDatum, kHeute) << f.was;
        EXPECT_EQ(v.warnung.isEmpty(), !f.warnung) << f.was;
        EXPECT_EQ(v.datum, kHeute) << f.was;
        EXPECT_FALSE(v.datumFest) << f.was;
    }
    // The loop left the order at 45 days ahead; the exact texts are checked with ten.
    auftrag(kHeute.addDays(10));
    const AktVorlauf v = aktVorlauf(dm(), kHeute);
    EXPECT_EQ(v.warnung, "ACHTUNG => Soll-Startdatum:\r\n\r\nDer Auftrag soll erst am " + platform::dateText(kHeute.addDays(10)) +
                             " begonnen werden!\r\nBitte starten Sie den Auftrag nur, wenn Sie sich sicher sind!");
    EXPECT_EQ(v.platzStatus, QString::fromUtf8("Prüfauftrag noch nicht begonnen"));
    EXPECT_EQ(v.startText, "STARTEN");
    EXPECT_EQ(v.atrStatus, "Start PLAN: " + platform::dateText(kHeute.addDays(10)));
}

TEST_F(AktPruefung, FirstStartWritesTheHeaderASecondResumesItWithoutWriting) {
    // The playground is written in full here because the header has to take over its customer, 5.
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 10}, {"Gruppe", 10}, {"ObjektArt", 1}, {"LfdNr_VAKO001", 5}});
    aktVorlauf(dm(), kHeute);
    const QDate datum = kHeute.addDays(-3);
    const AktStart erst = aktStarten(dm(), datum);
    ASSERT_TRUE(erst.ok()) << erst.message.toStdString();
    EXPECT_TRUE(erst.b_neu);
    EXPECT_TRUE(erst.b_leeren);
    ASSERT_EQ(koepfe(), 1);
    const db::Row k = *conn().first("SELECT * FROM VAKO020 WHERE ObjektArt=1");
    EXPECT_EQ(dm().GlBefundKopfSatzNr, k.toInt("LfdNr"));
    EXPECT_EQ(k.toInt("LfdNr_VAKO010"), 10);
    EXPECT_EQ(k.toInt("LfdNr_VAKO001"), 5) << "the playground's customer";
    EXPECT_EQ(k.str("AtrNrS"), "2026-00007");
    EXPECT_EQ(k.str("Befund_Art"), "H");
    EXPECT_EQ(k.date("Prf_Datum"), datum);
    EXPECT_EQ(k.date("Letzt_Dat"), datum);
    EXPECT_EQ(k.toInt("Fehlerklasse"), 0);
    EXPECT_EQ(k.toInt("Letzt_FK"), 0);
    // The name has 33 characters, so the header keeps all but its last letter.
    EXPECT_EQ(k.str("TreeTitle"), dm().GlParentName.left(32));
    EXPECT_FALSE(k.isNull("Start"));
    EXPECT_EQ(dm().GlAktPrfDatum, datum);
    EXPECT_EQ(dm().paths.VuString3, "10");
    EXPECT_TRUE(dm().GlModify);

    // Header number and change flag are cleared, so the number found next has to come from the
    // table, and a flag that stays false shows that resuming changes nothing.
    dm().GlBefundKopfSatzNr = 0;
    dm().GlModify = false;
    const AktVorlauf v = aktVorlauf(dm(), kHeute);
    EXPECT_EQ(v.kopf, k.toInt("LfdNr"));
    EXPECT_TRUE(v.datumFest);
    EXPECT_EQ(v.datum, datum);
    EXPECT_EQ(v.platzStatus, QString::fromUtf8("Prüfauftrag begonnen am: ") + platform::dateText(datum));
    EXPECT_EQ(v.startText, "BEARBEITEN");
    const AktStart zweit = aktStarten(dm(), v.datum);
    ASSERT_TRUE(zweit.ok());
    EXPECT_FALSE(zweit.b_neu);
    EXPECT_FALSE(zweit.geschrieben);
    EXPECT_EQ(koepfe(), 1);
    EXPECT_TRUE(conn().first("SELECT AendDat FROM VAKO020 WHERE ObjektArt=1")->isNull("AendDat")) << "nothing written";
    EXPECT_FALSE(dm().GlModify);
    EXPECT_EQ(dm().GlBefundKopfSatzNr, k.toInt("LfdNr"));

    dm().GlAktPrfArt = "Q";
    // The header in the table has kind H, so with Q none matches and the number is 0.
    EXPECT_EQ(aktVorlauf(dm(), kHeute).kopf, 0) << "another kind begins its own inspection";
}

TEST_F(AktPruefung, HeaderOfAnotherOrderTakesTheAlwaysWrittenValues) {
    testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 5}, {"LfdNr_VAKO010", 10}, {"ObjektArt", 1}, {"AtrNrS", "2025-00001"},
                                                 {"Befund_Art", "R"}, {"Kurztext", "alt"}});
    // The number is set by hand instead of through aktVorlauf, so that aktStarten meets a header
    // with order 2025-00001 and kind R.
    dm().GlBefundKopfSatzNr = 5;
    const AktStart s = aktStarten(dm(), kHeute);
    ASSERT_TRUE(s.ok());
    EXPECT_TRUE(s.geschrieben);
    const db::Row k = *conn().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {5});
    EXPECT_EQ(k.str("Befund_Art"), "H");
    // The old text is emptied and the kind goes from R to H in the same row; the count below shows
    // that no second header was added.
    EXPECT_EQ(k.str("Kurztext"), "");
    EXPECT_EQ(k.str("AtrNrS"), "2025-00001") << "only the always-written values change";
    EXPECT_EQ(koepfe(), 1);
}

TEST_F(AktPruefung, FutureDateAndCancelWriteNothing) {
    aktVorlauf(dm(), kHeute);
    // One day past today is the smallest step over the upper limit. The refusal comes before any
    // header is written.
    const AktStart s = aktStarten(dm(), kHeute.addDays(1));
    EXPECT_TRUE(s.isRefused());
    EXPECT_TRUE(s.message.startsWith("FEHLER:\r\n\r\nDas angegebene Datum '" + platform::dateText(kHeute.addDays(1)) + "' liegt in der Zukunft!"));
    EXPECT_EQ(koepfe(), 0);

    // A header number is put in first to show that cancelling resets the date but leaves the
    // number 3 as it was.
    dm().GlBefundKopfSatzNr = 3;
    aktAbbrechen(dm());
    // This fixed date takes the place of the inspection date once the start is given up.
    EXPECT_EQ(dm().GlAktPrfDatum, QDate(1999, 1, 1));
    EXPECT_EQ(dm().GlBefundKopfSatzNr, 3);
    EXPECT_EQ(koepfe(), 0);
}

TEST_F(AktPruefung, EndedOrderIsShownGreenAndCanStillStart) {
    // Planned 30 days ago and ended two days ago: the end date decides the status text, in place
    // of the planned start, but does not block a new start.
    auftrag(kHeute.addDays(-30), kHeute.addDays(-2));
    const AktVorlauf v = aktVorlauf(dm(), kHeute);
    EXPECT_TRUE(v.atrErledigt);
    EXPECT_EQ(v.atrStatus, "Auftrag ERLEDIGT am " + platform::dateText(kHeute.addDays(-2)));
    EXPECT_TRUE(aktStarten(dm(), kHeute).ok());
    EXPECT_EQ(koepfe(), 1);
}
