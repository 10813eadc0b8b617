/*
 * Checks the move of a play object from one playground to another against a real database. The
 * fixture stores places, objects, addresses and one schedule row, then builds the input by the
 * dialog's own route: a row of the target list goes through zielWaehlen into an UmzugEingabe,
 * which Schreib_Umzug writes. The tests read the tables back to see that object, schedule,
 * history, record cards and error classes change together or not at all. The later tests bring in
 * a second workstation, whose writes fall between what a window read and what it saves.
 */
#include "playgrounds/SPP_ObjektUmzug.h"
#include "playgrounds/SPP_Objekte_2.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Haltepunkt.h"
#include "core/a_ZFkt_SPP_Befund.h"
#include "db/Connection.h"
#include "platform/DateText.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace playgrounds;
using core::Record;

namespace {

// Customer 5: playgrounds 120 (number 12) and 345 (number 15), a storage place, objects on 120.
// Customer 6: playground 400.
class ObjektUmzug : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion inside the base SetUp only ends that function, so without this check
        // the lines below would run against a database that was not set up.
        if (HasFatalFailure()) return;
        dm().GlMandSys = 1;
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        dm().GlPersNr = "0042";
        // The class of each playground starts as the worst of its objects: 120 carries 5 because
        // of the Schaukel (the Bank has 2), 345 carries 1 because of the Nord-Rutsche. The
        // expected classes after a move follow from these numbers.
        zeile(120, 1, 120, 12, 12, "Spielplatz Nord", "SP-12", {{"Fehlerklasse", 5}});
        zeile(345, 1, 345, 15, 15, "Spielplatz Süd", "SP-15", {{"Fehlerklasse", 1}});
        // Rows 346 and 347 have ObjektArt 0 and 99 and still count as targets. They get no address
        // row, so a search by town cannot find them.
        zeile(346, 0, 346, 16, 16, "Lager Nordhafen", "SP-16");
        zeile(347, 99, 347, 17, 17, "nordwiese", "SP-17");
        zeile(400, 1, 400, 1, 1, "Nordpark", "SP-1", {{"LfdNr_VAKO001", 6}});
        // An object points to its place twice: Gruppe holds the LfdNr of the place row (120),
        // oGruppe its visible number (12). A move has to change both.
        zeile(500, 2, 120, 12, 7, "Schaukel", "SP-12-7", {{"Fehlerklasse", 5}, {"ObjektStandort", "Wiese"}});
        zeile(501, 2, 120, 12, 3, "Bank", "BANK-3", {{"Fehlerklasse", 2}});
        zeile(502, 2, 345, 15, 8, "Nord-Rutsche", "SP-15-8", {{"Fehlerklasse", 1}});
        testsupport::mitGenannten(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", 120}, {"LfdNr_VAKO010", 120},
                                                     {"Adr_Strasse", "Nordstr. 1"}, {"Adr_PLZ", "50667"}, {"Adr_Ort", "Köln"}});
        testsupport::mitGenannten(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", 345}, {"LfdNr_VAKO010", 345},
                                                     {"Adr_Strasse", "Südweg 2"}, {"Adr_PLZ", "50999"}, {"Adr_Ort", "Köln"}});
        // The schedule row keeps its own copy of the place and the ident, so it goes stale unless
        // the move updates it too.
        testsupport::mitGenannten(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 120}, {"LfdNr_VAKO001", 5},
                                                     {"LfdNr_VAKO010", 500}, {"ObjektIdNr", "SP-12-7"}, {"PruefArtKZ", "HU"}});
    }
    void zeile(int lfdNr, int art, int gruppe, int oGruppe, int oLfdNr, const QString& name, const QString& ident,
               const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art}, {"Gruppe", gruppe},
                 {"oGruppe", oGruppe}, {"OLfdNr", oLfdNr}, {"ObjektBezeichnung", name}, {"TreeTitle", name},
                 {"ObjektIdNr", ident}, {"Dauer_Entf", 0}};
        // The extra fields are set last and so replace the defaults above. Playground 400 gets
        // customer 6 instead of 5 this way.
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    // The object as a window would hand it over. The place stays 120 unless a caller passes
    // another, even when the stored row has moved on, and the tests with two workstations depend
    // on that.
    static UmzugObjekt objekt(int lfdNr, const QString& name, int oLfdNr, int platz = 120) {
        return UmzugObjekt{"VAKO010", name, lfdNr, oLfdNr, platz};
    }
    // Takes the row from the same query that fills the target list. A number that the list does
    // not offer to customer 5 is reported as a failure and comes back as an empty row.
    db::Row zielZeile(int lfdNr) {
        const core::GridQuery q = zielAbfrage(dm(), 5, {}, ZielFeld::Keins);
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds))
            if (r.toInt("LfdNr") == lfdNr) return r;
        ADD_FAILURE() << "no target " << lfdNr;
        return {};
    }
    // As the dialog does it: the picked row gives the target fields and the new ident.
    UmzugEingabe nach(int ziel, const QString& aktIdent, int oLfdNr, const QString& standort = {}) {
        // The last argument leaves out the address, which the move input does not need. The
        // proposed ident is worked out here from aktIdent, the new place number and oLfdNr.
        const ZielWahl z = zielWaehlen(zielZeile(ziel), aktIdent, oLfdNr, false);
        // The fixed date shows up again as 06.05.2024 in the history and on the record cards. The
        // remark and the values read earlier stay unset, so a test that needs them adds them to
        // the result.
        return UmzugEingabe{QDate(2024, 5, 6), z.name, z.platzNr, z.lfdNr, standort, z.identNr};
    }
    // The result is dereferenced unchecked, so the row must exist.
    db::Row satz(int lfdNr) { return *conn().first("SELECT * FROM VAKO010 WHERE LfdNr=?", {lfdNr}); }
    int anzahl(const QString& sql) { return conn().scalar(sql).toInt(); }
    // Returns the numbers in the order of the list, so a comparison checks the sorting as well as
    // the hits.
    QList<int> ziele(const ZielSuche& s, ZielFeld f) {
        const core::GridQuery q = zielAbfrage(dm(), 5, s, f);
        QList<int> nr;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) nr << r.toInt("LfdNr");
        return nr;
    }
    platform::ScriptedMessages msgs_;
};

// A generated ident is built from the place number and the object number: SP-12-7 moved to place
// 15 becomes SP-15-7. BANK-3 does not have that form and stays, and so does a bare SP, which has
// the prefix but no numbers.
TEST_F(ObjektUmzug, GeneratedIdentsFollowTheNewPlaceAndTypedOnesStay) {
    const struct {
        const char* ident;
        const char* erwartet;
    } faelle[] = {{"SP-12-7", "SP-15-7"}, {"BANK-3", "BANK-3"}, {"", "SP-15-7"}, {"SP", "SP"}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.ident);
        // The round before left the object on 345, so it is put back on 120 with the ident of this
        // case.
        conn().execute("UPDATE VAKO010 SET ObjektIdNr=?, Gruppe=?, oGruppe=? WHERE LfdNr=?", {QString(f.ident), 120, 12, 500});
        const UmzugEingabe e = nach(345, f.ident, 7);
        EXPECT_EQ(e.identNr, f.erwartet);
        const core::WriteResult w = Schreib_Umzug(dm(), objekt(500, "Schaukel", 7), e);
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
        EXPECT_EQ(satz(500).str("ObjektIdNr"), f.erwartet);
        // The success message is built from the ident that was stored, so it must agree with the
        // row.
        EXPECT_EQ(w.message, umzugErfolg(f.erwartet));
    }
}

// One move from 120 to 345, followed through every table it touches.
TEST_F(ObjektUmzug, MoveWritesObjectScheduleHistoryRecordCardAndBothClassesTogether) {
    const core::WriteResult w = Schreib_Umzug(dm(), objekt(500, "Schaukel", 7), nach(345, "SP-12-7", 7, "Ecke Süd"));
    ASSERT_TRUE(w.ok()) << w.message.toStdString();

    const db::Row o = satz(500);
    EXPECT_EQ(o.toInt("Gruppe"), 345);
    EXPECT_EQ(o.toInt("oGruppe"), 15);
    EXPECT_EQ(o.str("ObjektStandort"), "Ecke Süd");
    EXPECT_EQ(o.str("AendKenn"), "1");
    // The schedule row is found by its own number, because the columns that tie it to place and
    // ident are the ones that change.
    const db::Row p = *conn().first("SELECT Gruppe, ObjektIdNr FROM VAKO017 WHERE LfdNr=1");
    EXPECT_EQ(p.toInt("Gruppe"), 345);
    EXPECT_EQ(p.str("ObjektIdNr"), "SP-15-7");

    EXPECT_EQ(core::Umzug_VAKO019(dm(), 500), "06.05.2024: Schaukel von Spielplatz Nord nach Spielplatz Süd");

    // A move leaves two cards, read here in the order they were written. The first is filed under
    // the place left (120) and names the old ident and the destination, the second under the place
    // reached (345) and names the origin.
    const db::Rows kk = conn().select("SELECT * FROM VAKO011 WHERE SA='UMZUG' ORDER BY LfdNr");
    ASSERT_EQ(kk.size(), 2);
    EXPECT_EQ(kk[0].str("Text"), "Schaukel (SP-12-7) umgezogen auf: Spielplatz Süd");
    EXPECT_EQ(kk[0].toInt("LfdNr_VAKO010_A"), 120);
    EXPECT_EQ(kk[1].str("Text"), "Schaukel umgezogen von: Spielplatz Nord");
    EXPECT_EQ(kk[1].toInt("LfdNr_VAKO010_A"), 345);
    for (const db::Row& r : kk) {
        EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 500);
        EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 5);
        EXPECT_EQ(r.str("TreeTitle"), "06.05.2024");
        // Comes from the personnel number set in SetUp. It is text, so the leading zeros must
        // survive.
        EXPECT_EQ(r.str("PersNr"), "0042");
        EXPECT_EQ(r.value("DokDat").toDate(), QDate(2024, 5, 6));
    }

    // the old playground lost its worst object, the new one gained it
    EXPECT_EQ(satz(120).toInt("Fehlerklasse"), 2);
    EXPECT_EQ(satz(345).toInt("Fehlerklasse"), 5);
}

// Each case starts from a valid input and spoils one field, so the refusal can be traced to that
// field.
TEST_F(ObjektUmzug, MissingInputAndForeignTargetsAreRefusedAndWriteNothing) {
    UmzugEingabe ohneDatum = nach(345, "SP-12-7", 7);
    ohneDatum.datum = {};
    UmzugEingabe ohneName = nach(345, "SP-12-7", 7);
    // A name made only of blanks counts as missing.
    ohneName.zielName = " ";
    UmzugEingabe ohneNr = nach(345, "SP-12-7", 7);
    ohneNr.zielLfdNr = 0;
    UmzugEingabe fremd = nach(345, "SP-12-7", 7);
    fremd.zielLfdNr = 400;   // another client's playground
    UmzugEingabe aufObjekt = nach(345, "SP-12-7", 7);
    // 502 belongs to the right customer and stands on 345. What rules it out is that its row is an
    // object and not a place.
    aufObjekt.zielLfdNr = 502;
    const struct {
        const char* was;
        UmzugEingabe e;
        QString meldung;
    } faelle[] = {
        {"no date", ohneDatum, kUmzugKeinDatum},
        {"no target name", ohneName, kUmzugKeinZiel},
        {"no target number", ohneNr, kUmzugKeineZielNr},
        {"another client's place", fremd, "Hinweis:\r\n\r\nDas Umzugs-Ziel ist kein Platz dieses Mandanten!\r\nEin Umzug ist NICHT möglich."},
        {"an object as target", aufObjekt, "Hinweis:\r\n\r\nDas Umzugs-Ziel ist kein Platz dieses Mandanten!\r\nEin Umzug ist NICHT möglich."},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const core::WriteResult w = Schreib_Umzug(dm(), objekt(500, "Schaukel", 7), f.e);
        // Refused means that the input was turned down. A database error gives isFailed instead,
        // as the next test shows.
        EXPECT_TRUE(w.isRefused());
        EXPECT_EQ(w.message, f.meldung);
    }
    // Checked once after all five cases, since a single write by one of them would still be
    // visible here.
    EXPECT_EQ(satz(500).toInt("Gruppe"), 120);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO019"), 0);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO011"), 0);
}

// With its table gone, the history step raises a database error in the middle of the move. The
// other tables must then look untouched, whichever of them had already been written.
TEST_F(ObjektUmzug, AFailedStepRollsTheWholeMoveBackAndSaysSo) {
    conn().execute("DROP TABLE VAKO019");   // the history cannot be written
    const core::WriteResult w = Schreib_Umzug(dm(), objekt(500, "Schaukel", 7), nach(345, "SP-12-7", 7));
    ASSERT_TRUE(w.isFailed());
    // Only the start of the message is fixed, so the comparison leaves open what follows it.
    EXPECT_TRUE(w.message.startsWith(kUmzugFehlgeschlagen)) << w.message.toStdString();
    const db::Row o = satz(500);
    EXPECT_EQ(o.toInt("Gruppe"), 120);
    EXPECT_EQ(o.str("ObjektIdNr"), "SP-12-7");
    EXPECT_EQ(o.str("ObjektStandort"), "Wiese");
    EXPECT_EQ(conn().scalar("SELECT Gruppe FROM VAKO017 WHERE LfdNr=1").toInt(), 120);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO011"), 0);
}

// Four places belong to customer 5. The expected order is Lager Nordhafen, nordwiese, Spielplatz
// Nord, Spielplatz Süd; a comparison by character code would put the lower-case nordwiese last.
TEST_F(ObjektUmzug, TargetListOffersOnlyPlacesOfTheObjectsClient) {
    EXPECT_EQ(ziele({}, ZielFeld::Keins), (QList<int>{346, 347, 120, 345})) << "by name, without regard to case";
    // The search text may stand anywhere in the name and in any case: NORD finds Lager Nordhafen,
    // nordwiese and Spielplatz Nord.
    EXPECT_EQ(ziele({.bezeichnung = "NORD"}, ZielFeld::Bezeichnung), (QList<int>{346, 347, 120}))
        << "no object (Nord-Rutsche), no other client's place (Nordpark)";
    // The town comes from the address row, which only 120 and 345 have among this customer's
    // places.
    EXPECT_EQ(ziele({.ort = "köln"}, ZielFeld::Ort), (QList<int>{120, 345}));
    EXPECT_EQ(zielStil(zielZeile(346)).foreground, QColor(0, 0x80, 0)) << "storage places green";
    // An invalid colour means that the row sets none of its own.
    EXPECT_FALSE(zielStil(zielZeile(120)).foreground.isValid());
}

// Follows the values of a picked row into the target fields and the result record, then reads the
// source side of the dialog.
TEST_F(ObjektUmzug, APickFillsTheTargetAndProposesTheRemark) {
    // True asks for the address as well. The same pick with false leaves the street empty, as
    // checked further down.
    const ZielWahl z = zielWaehlen(zielZeile(345), "SP-12-7", 7, true);
    EXPECT_EQ(z.name, "Spielplatz Süd");
    EXPECT_EQ(z.platzNr, 15);
    EXPECT_EQ(z.lfdNr, 345);
    EXPECT_EQ(z.strasse, "Südweg 2");
    EXPECT_EQ(z.erg.Erg_LfdNr, 345);
    EXPECT_EQ(z.erg.Erg_invnr, "SP-15");
    EXPECT_EQ(z.erg.erg_plz, "50999");
    EXPECT_EQ(bemerkungVorschlag(z.name), "Umzug auf >Spielplatz Süd<");
    EXPECT_TRUE(zielWaehlen(zielZeile(345), "SP-12-7", 7, false).strasse.isEmpty());

    // The date passed in comes back as umzugAm, while the names and the address are looked up from
    // the object's current place.
    const UmzugQuelle q = Lies_ObjektDaten(dm(), objekt(500, "Schaukel", 7), QDate(2024, 1, 2));
    EXPECT_TRUE(q.objektGelesen);
    EXPECT_EQ(q.platzName, "Spielplatz Nord");
    EXPECT_EQ(q.platzStrasse, "Nordstr. 1");
    EXPECT_EQ(q.platzNr, 12);
    EXPECT_EQ(q.umzugAm, QDate(2024, 1, 2));
    EXPECT_EQ(q.lfdNr001, 5);
    // An object that does not exist is reported through the flag, so a caller has to look at
    // objektGelesen before using the rest.
    EXPECT_FALSE(Lies_ObjektDaten(dm(), objekt(999, "weg", 1)).objektGelesen);
}

// Two workstations move the Schaukel (class 5) at once, both from the window that showed it under
// Spielplatz Nord: the first to Spielplatz Süd, held before its commit, the second to the Lager. The
// second waits and then moves it from where it really stands, as the serial order first-then-second
// gives: history Nord -> Süd -> Lager, its record card names Süd as the playground left, and Süd no
// longer carries the Schaukel's class.
TEST_F(ObjektUmzug, TwoMovesAtOnceMoveTheObjectFromWhereItReallyStands) {
    constexpr int kRunden = 3;
    // The second thread opens its own connection from these parameters and leaves the fixture's
    // connection to the main thread.
    const db::ConnectionParams params = conn().params();
    // Both moves pass through the same global hook, and the thread id tells them apart.
    const std::thread::id haupt = std::this_thread::get_id();
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        // Every round needs the same start. The one before left the object on 346 and the classes
        // at 2, 1 and 5, so place, ident and classes are put back and history and cards are
        // emptied.
        conn().execute("UPDATE VAKO010 SET Gruppe=?, oGruppe=?, ObjektIdNr=? WHERE LfdNr=?", {120, 12, QString("SP-12-7"), 500});
        conn().execute("UPDATE VAKO010 SET Fehlerklasse=? WHERE LfdNr=?", {5, 120});
        conn().execute("UPDATE VAKO010 SET Fehlerklasse=? WHERE LfdNr=?", {1, 345});
        conn().execute("UPDATE VAKO010 SET Fehlerklasse=? WHERE LfdNr=?", {0, 346});
        conn().execute("DELETE FROM VAKO019");
        conn().execute("DELETE FROM VAKO011");
        // Both inputs are prepared before either move runs, so the second still rests on the ident
        // from Nord.
        const UmzugEingabe nachSued = nach(345, "SP-12-7", 7), insLager = nach(346, "SP-12-7", 7);

        // Written by the second thread while the main thread reads them, hence atomic. The result
        // zweite is a plain object and may be read only after the join.
        std::atomic<qint64> pid{0};
        std::atomic<bool> fertig{false};
        core::WriteResult zweite;
        std::thread zweiter;
        core::haltepunkt = [&](const char* schritt) {
            // Acts only in the main thread, at the step before the commit and once per round. The
            // thread id is tested first, so the second thread never looks at zweiter while the
            // main thread is assigning it. Assigning to a thread that is still joinable would end
            // the program.
            if (std::this_thread::get_id() != haupt || qstrcmp(schritt, "umzug.vorCommit") != 0 || zweiter.joinable()) return;
            zweiter = std::thread([&] {
                const auto ws = testsupport::workstation(params, "3");
                if (ws) {
                    ws->GlMandSys = 1;
                    ws->GlLfdNr001 = 5;
                    // The process number of this session lets the main thread ask the server
                    // whether exactly this connection is waiting. It has to be published before
                    // the move starts and blocks.
                    if (testsupport::usingPostgres()) pid = ws->db().scalar("SELECT pg_backend_pid()").toLongLong();
                    zweite = Schreib_Umzug(*ws, objekt(500, "Schaukel", 7), insLager);
                }
                // Set even when no workstation came up, so the waiting side can see that this
                // thread has nothing more to do.
                fertig = true;
            });
            if (testsupport::usingPostgres()) {
                // The first move stays uncommitted until the second is seen waiting for a lock, or
                // is done without having waited, which counts as a failure.
                if (!testsupport::wartetAufSperre(conn(), pid, fertig)) ADD_FAILURE() << "the second move never waited for the first";
            } else {
                // Without PostgreSQL no lock is looked up. The pause just gives the second move
                // time to reach the first one's uncommitted work.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
        };
        const core::WriteResult erste = Schreib_Umzug(dm(), objekt(500, "Schaukel", 7), nachSued);
        core::haltepunkt = nullptr;
        // Must come before the assertions: a failed ASSERT leaves the function, and destroying a
        // thread that is still joinable ends the program.
        if (zweiter.joinable()) zweiter.join();
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        ASSERT_TRUE(zweite.ok()) << zweite.message.toStdString();

        EXPECT_EQ(satz(500).toInt("Gruppe"), 346);
        const db::Rows hist = conn().select("SELECT Gruppe_VAKO010_alt, Gruppe_VAKO010_neu FROM VAKO019 ORDER BY LfdNr");
        ASSERT_EQ(hist.size(), 2);
        EXPECT_EQ(hist[0].toInt("Gruppe_VAKO010_alt"), 120);
        // The second call named 120 as the place, yet the history must show 345, the place stored
        // once the first move had committed.
        EXPECT_EQ(hist[1].toInt("Gruppe_VAKO010_alt"), 345) << "the second move left Süd";
        EXPECT_EQ(hist[1].toInt("Gruppe_VAKO010_neu"), 346);
        const db::Rows kk = conn().select("SELECT Text, LfdNr_VAKO010_A FROM VAKO011 WHERE SA='UMZUG' ORDER BY LfdNr");
        // Two cards per move, so indexes 2 and 3 belong to the second.
        ASSERT_EQ(kk.size(), 4);
        EXPECT_EQ(kk[2].toInt("LfdNr_VAKO010_A"), 345);
        // The card names SP-15-7, the ident the first move gave, although the second window still
        // showed SP-12-7.
        EXPECT_EQ(kk[2].str("Text").toStdString(), "Schaukel (SP-15-7) umgezogen auf: Lager Nordhafen");
        EXPECT_EQ(kk[3].str("Text").toStdString(), "Schaukel umgezogen von: Spielplatz Süd");
        EXPECT_EQ(satz(120).toInt("Fehlerklasse"), 2);
        EXPECT_EQ(satz(345).toInt("Fehlerklasse"), 1) << "Süd keeps no class of an object it no longer has";
        // The Lager started the round with class 0 and takes over the 5 of the Schaukel.
        EXPECT_EQ(satz(346).toInt("Fehlerklasse"), 5);
    }
}

// The dialog read the object's remark when it opened; another workstation changes it meanwhile. A remark
// left as read keeps the other's; one replaced here is stored; replaced here and changed there, the move is
// refused and writes nothing.
TEST_F(ObjektUmzug, TheRemarkReadWhenTheDialogOpenedIsNotWrittenBack) {
    // A remark counts as left alone when hier equals the text the dialog read, here alte Notiz.
    // danach is what must be stored at the end, whether or not the move went through.
    const struct Fall {
        const char* name;
        const char* dort;   // the other workstation's remark; nullptr: none
        const char* hier;
        bool umgezogen;
        const char* danach;
    } faelle[] = {
        {"kept here, changed there", "vom anderen", "alte Notiz", true, "vom anderen"},
        {"replaced here, unchanged there", nullptr, "Umzug auf >Spielplatz Süd<", true, "Umzug auf >Spielplatz Süd<"},
        {"replaced here and changed there", "vom anderen", "Umzug auf >Spielplatz Süd<", false, "vom anderen"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        conn().execute("UPDATE VAKO010 SET Gruppe=?, oGruppe=?, ObjektIdNr=?, Status0Info=? WHERE LfdNr=?",
                       {120, 12, QStringLiteral("SP-12-7"), QStringLiteral("alte Notiz"), 500});
        // Stands for opening the dialog, so it has to run before the other workstation writes.
        const UmzugQuelle q = Lies_ObjektDaten(dm(), objekt(500, "Schaukel", 7));
        if (f.dort) {
            const auto ws = testsupport::workstation(conn().params(), "3");
            ASSERT_TRUE(ws);
            ws->db().execute("UPDATE VAKO010 SET Status0Info=? WHERE LfdNr=?", {QString(f.dort), 500});
        }
        UmzugEingabe e = nach(345, q.identNr, 7);
        e.bemerkung = f.hier;
        // The move compares three values: the remark read, the one entered and the one stored now.
        // Entered equal to read keeps what is stored. Entered different with stored still equal to
        // read writes the entry. If both differ from what was read, it refuses.
        e.bemerkungGelesen = q.bemerkung;
        const core::WriteResult w = Schreib_Umzug(dm(), objekt(500, "Schaukel", 7), e);
        if (f.umgezogen) {
            EXPECT_TRUE(w.ok()) << w.message.toStdString();
        } else {
            EXPECT_TRUE(w.isRefused()) << w.message.toStdString();
            EXPECT_TRUE(w.message.contains("Das Objekt Schaukel wurde inzwischen an einem anderen Arbeitsplatz geändert")) << w.message.toStdString();
        }
        const db::Row o = satz(500);
        // A refusal over the remark stops the whole move, so the object is still on 120.
        EXPECT_EQ(o.toInt("Gruppe"), f.umgezogen ? 345 : 120);
        EXPECT_EQ(o.str("Status0Info").toStdString(), f.danach);
    }
}

// The dialog read the ident SP-12-7 and the pick proposed SP-15-7 from it; another workstation gives the
// object another ident meanwhile. An ident left as proposed follows the object as stored now; one typed in
// the dialog is written as typed.
TEST_F(ObjektUmzug, TheIdentFollowsTheObjectAsStoredNowUnlessTyped) {
    const struct Fall {
        const char* name;
        const char* dort;     // the other workstation's ident; nullptr: none
        const char* getippt;  // typed over the proposal; nullptr: left as proposed
        const char* danach;
    } faelle[] = {
        {"proposed, changed there", "BANK-9", nullptr, "BANK-9"},
        {"proposed, changed there to a generated one", "", nullptr, "SP-15-7"},
        {"proposed, unchanged there", nullptr, nullptr, "SP-15-7"},
        {"typed, changed there", "BANK-9", "X-1", "X-1"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        conn().execute("UPDATE VAKO010 SET Gruppe=?, oGruppe=?, ObjektIdNr=? WHERE LfdNr=?", {120, 12, QStringLiteral("SP-12-7"), 500});
        const UmzugQuelle q = Lies_ObjektDaten(dm(), objekt(500, "Schaukel", 7));
        if (f.dort) {
            const auto ws = testsupport::workstation(conn().params(), "3");
            ASSERT_TRUE(ws);
            ws->db().execute("UPDATE VAKO010 SET ObjektIdNr=? WHERE LfdNr=?", {QString(f.dort), 500});
        }
        UmzugEingabe e = nach(345, q.identNr, 7);
        // The cases only mean something if the pick really proposed SP-15-7 from the ident that
        // was read.
        ASSERT_EQ(e.identNr, "SP-15-7");
        // With the ident that was read, the move can tell a proposal from typed text. SP-12-7 read
        // and SP-15-7 entered is the proposal, so the rule is applied again to the stored ident
        // and BANK-9 stays BANK-9. X-1 is not the proposal and is written as it is.
        e.identGelesen = q.identNr;
        if (f.getippt) e.identNr = f.getippt;
        const core::WriteResult w = Schreib_Umzug(dm(), objekt(500, "Schaukel", 7), e);
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
        EXPECT_EQ(satz(500).str("ObjektIdNr").toStdString(), f.danach);
        // The schedule must get the ident that was finally stored, not the one proposed in the
        // dialog.
        EXPECT_EQ(conn().scalar("SELECT ObjektIdNr FROM VAKO017 WHERE LfdNr=1").toString().toStdString(), f.danach);
        EXPECT_EQ(w.message, umzugErfolg(f.danach));
    }
}

// The object window shows the Schaukel under Spielplatz Nord; another workstation moves it to Süd; then
// the window saves. What the window changed (the coordinates) is written, the move's ident, playground
// and location stay, as the serial order save-then-move gives too. An ident typed in the window over the
// moved one is refused naming the object.
TEST_F(ObjektUmzug, TheObjectWindowSavedAfterAMoveKeepsWhatTheMoveWrote) {
    // Read before the other workstation moves the object. This state is what the window later
    // compares its fields with.
    const SatzAnzeige angezeigt = ladeSatz(dm(), 500);
    ASSERT_TRUE(angezeigt.satz);
    {
        const auto ws = testsupport::workstation(conn().params(), "3");
        ASSERT_TRUE(ws);
        ws->GlMandSys = 1;
        ws->GlLfdNr001 = 5;
        const core::WriteResult m = Schreib_Umzug(*ws, objekt(500, "Schaukel", 7), nach(345, "SP-12-7", 7));
        ASSERT_TRUE(m.ok()) << m.message.toStdString();
    }
    // The window sends all its fields, also the unchanged ones. Wiese and SP-12-7 are the values
    // it read, so only KoordN is a real change in the first save.
    const auto fenster = [](const QString& ident) {
        ObjektEingabe e;
        e.felder = Record{{"ObjektBezeichnung", "Schaukel"}, {"ObjektStandort", "Wiese"}, {"ObjektIdNr", ident},
                          {"KoordN", "50.9413"}, {"KoordO", ""}, {"Fallschutz", ""}};
        return e;
    };
    SpeicherKontext k;
    k.modus = Modus::Aendern;
    k.lfdNr = 500;
    k.objektArt = 2;
    // Passes the row as read along with the save. A field equal to it counts as untouched and
    // leaves the stored value alone.
    k.gelesen = gelesenerSatz(*angezeigt.satz);

    const SpeicherErgebnis ja = speichereObjekt(dm(), fenster("SP-12-7"), k);
    EXPECT_TRUE(ja.ok()) << ja.message.toStdString();
    const db::Row o = satz(500);
    EXPECT_EQ(o.str("KoordN").toStdString(), "50.9413");
    EXPECT_EQ(o.str("ObjektIdNr").toStdString(), "SP-15-7");
    EXPECT_EQ(o.toInt("Gruppe"), 345);
    EXPECT_EQ(o.toInt("oGruppe"), 15);
    // The move was made without a location and so cleared Wiese. The window still sends Wiese, but
    // as an unchanged value, and must not bring it back.
    EXPECT_EQ(o.str("ObjektStandort").toStdString(), "");
    // The result reports ident and place as stored, which differ from what the window sent.
    EXPECT_EQ(ja.ident.toStdString(), "SP-15-7");
    EXPECT_EQ(ja.gruppe, 345);

    // The same context is used again, so the ident read is still SP-12-7. SCHAUKEL-1 differs from
    // it and so does the stored SP-15-7, which makes this a conflict.
    const SpeicherErgebnis nein = speichereObjekt(dm(), fenster("SCHAUKEL-1"), k);
    EXPECT_TRUE(nein.isRefused()) << nein.message.toStdString();
    EXPECT_TRUE(nein.message.contains("Das Objekt Schaukel (SP-12-7) wurde inzwischen an einem anderen Arbeitsplatz geändert"))
        << nein.message.toStdString();
    // The refusal names the field in conflict, so a caller knows which one it concerns.
    EXPECT_EQ(nein.field.toStdString(), "ObjektIdNr");
    EXPECT_EQ(satz(500).str("ObjektIdNr").toStdString(), "SP-15-7");
}

} // namespace
