/*
 * Checks the transfer of a playground with its objects to another client at the database level,
 * without a window. The fixture rows are chosen so that the expected new numbers can be worked out
 * by hand; the tests then compare returned results and table rows. Besides the full transfer this
 * covers refusals, rollback after a failed write and the texts for playground and client. The last
 * test runs a save and a transfer on two connections at once, with a hook that holds the first
 * write until the second one is waiting.
 */
#include "playgrounds/SPP_PlatzUmzug.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "playgrounds/SPP_ObjektUmzug.h"
#include "playgrounds/SPP_Objekte_2.h"
#include "core/Haltepunkt.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <QSet>

#include <atomic>
#include <chrono>
#include <thread>

using namespace playgrounds;
using core::Record;

namespace {

const QString kName40 = QStringLiteral("Spielplatz am Rheinufer Nord-West Teil 1");   // 40 characters

// The active customer 5 with playground 120 (number 13) and its 12 objects; client 6 with a playground
// numbered 1 to 20; client 7 with a database of its own.
class PlatzUmzug : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlMandSys = 1;
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        kunde(5, "Stadt Köln");
        kunde(6, "  Gemeinde Nord  ");
        kunde(7, "Eigene DB GmbH", "3");
        zeile(120, 1, 120, 13, 13, kName40, "SP-13");
        // Objects 200 to 211 carry the numbers 14 to 25. Object 203 has an identifier of its own
        // and 204 has none, so a transfer must show which identifiers it rebuilds and which it
        // keeps.
        for (int i = 0; i < 12; ++i) {
            const int o = 14 + i;
            QString ident = QString("SP-13-%1").arg(o);
            if (i == 3) ident = "BANK-3";
            if (i == 4) ident = "";
            zeile(200 + i, 2, 120, 13, o, QString("Objekt %1").arg(i), ident);
        }
        // Number 1 and identifier SP-1 also exist at client 6: numbers need to be unique within
        // one client only.
        zeile(300, 1, 300, 1, 1, "Nachbarplatz", "SP-1");   // another playground of customer 5
        // Client 6 ends up with 20 rows numbered 1 to 20 without a gap, so the next free number is
        // 21.
        zeile(600, 1, 600, 1, 1, "Platz von 6", "SP-1", 6);
        for (int o = 2; o <= 20; ++o) zeile(600 + o, 2, 600, 1, o, "Objekt von 6", QString("SP-1-%1").arg(o), 6);
        testsupport::mitGenannten(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 120}, {"LfdNr_VAKO001", 5},
                                                     {"LfdNr_VAKO010", 200}, {"ObjektIdNr", "SP-13-14"}, {"PruefArtKZ", "HU"}});
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 200}, {"LfdNr_VAKO001", 5}});
    }
    void kunde(int lfdNr, const QString& suchName, const QString& extDb = {}) {
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"SuchName", suchName}, {"Name1", suchName},
                                                     {"Name3", "Abteilung Grün"}, {"ExtDBNr", extDb}});
    }
    // The playground's own row has gruppe equal to its lfdNr and oGruppe equal to its oLfdNr;
    // objects repeat both values of their playground.
    void zeile(int lfdNr, int art, int gruppe, int oGruppe, int oLfdNr, const QString& name, const QString& ident, int kunde = 5) {
        testsupport::mitGenannten(conn(), "VAKO010",
                           Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", kunde}, {"ObjektArt", art}, {"Gruppe", gruppe},
                                  {"oGruppe", oGruppe}, {"OLfdNr", oLfdNr}, {"ObjektBezeichnung", name}, {"ObjektIdNr", ident}});
    }
    int anzahl(const QString& sql, const QVariantList& b = {}) { return conn().scalar(sql, b).toInt(); }
    platform::ScriptedMessages msgs_;
};

TEST_F(PlatzUmzug, PlaygroundAndObjectsTakeNumbersOfTheNewClientInOneGo) {
    const PlatzUmzugErgebnis r = Schreib_Umzug(dm(), 120, QDate(2024, 5, 6), 6);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.zeilen, 13);
    // Here the name stands with spaces around it, as in the fixture, while the VAKO011 texts below
    // carry it trimmed.
    EXPECT_EQ(r.message, "Umzugs-Hinweis:\r\n\r\nDer Umzug des Objektes wurde korrekt verarbeitet!\r\nDer neue Mandant ist:\r\n->   Gemeinde Nord  ( KdNr: 6) <-");

    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO010 WHERE Gruppe=? AND LfdNr_VAKO001=?", {120, 6}), 13);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO010 WHERE LfdNr_VAKO001=?", {6}), 33);
    EXPECT_EQ(anzahl("SELECT COUNT(DISTINCT olfdnr) FROM VAKO010 WHERE LfdNr_VAKO001=?", {6}), 33) << "no number of client 6 repeats";
    const db::Row p = *conn().first("SELECT * FROM VAKO010 WHERE LfdNr=?", {120});
    // The playground takes 21, the number after client 6's highest, and the whole group gets it as
    // ogruppe.
    EXPECT_EQ(p.toInt("olfdnr"), 21);
    EXPECT_EQ(p.toInt("ogruppe"), 21);
    EXPECT_EQ(p.str("ObjektIdNr"), "SP-21");
    EXPECT_EQ(p.str("AendKenn"), "1");
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO010 WHERE Gruppe=? AND ogruppe=?", {120, 21}), 13);
    // Old numbers 14 to 25 become 22 to 33 in the same order. A built identifier follows, as
    // SP-13-14 to SP-21-22; an empty one is filled in, and BANK-3, which does not fit the pattern,
    // stays.
    const struct {
        int lfdNr, olfdnr;
        const char* ident;
    } objekte[] = {{200, 22, "SP-21-22"}, {203, 25, "BANK-3"}, {204, 26, "SP-21-26"}, {211, 33, "SP-21-33"}};
    for (const auto& o : objekte) {
        const db::Row r = *conn().first("SELECT olfdnr, ObjektIdNr FROM VAKO010 WHERE LfdNr=?", {o.lfdNr});
        EXPECT_EQ(r.toInt("olfdnr"), o.olfdnr) << o.lfdNr;
        EXPECT_EQ(r.str("ObjektIdNr"), o.ident) << o.lfdNr;
    }
    const db::Row s = *conn().first("SELECT LfdNr_VAKO001, ObjektIdNr FROM VAKO017 WHERE LfdNr=1");
    EXPECT_EQ(s.toInt("LfdNr_VAKO001"), 6) << "the schedule entries go along";
    EXPECT_EQ(s.str("ObjektIdNr"), "SP-21-22");
    EXPECT_EQ(anzahl("SELECT LfdNr_VAKO001 FROM VAKO020 WHERE LfdNr=1"), 5) << "findings stay with the client they were made for";
    EXPECT_EQ(anzahl("SELECT LfdNr_VAKO001 FROM VAKO010 WHERE LfdNr=?", {300}), 5);

    const db::Rows kk = conn().select("SELECT * FROM VAKO011 WHERE SA='UEBPL' ORDER BY LfdNr");
    ASSERT_EQ(kk.size(), 2);
    // 40 characters exceed the limit of 30, so the first 27 and three dots remain: "Spielplatz am
    // Rheinufer Nor...".
    const QString kurz = kName40.left(27) + "...";
    EXPECT_EQ(kk[0].str("Text"), "Platz: " + kurz + " (SP-13 [120/13]) übertragen AUF: Gemeinde Nord (KdNr: 6)");
    EXPECT_EQ(kk[0].toInt("LfdNr_VAKO001"), 5);
    EXPECT_EQ(kk[1].str("Text"), "Platz: " + kurz + " (SP-13 [120/13]) übertragen VON: Stadt Köln (KdNr: 5)");
    EXPECT_EQ(kk[1].toInt("LfdNr_VAKO001"), 6);
    for (const db::Row& e : kk) {
        EXPECT_EQ(e.str("TreeTitle"), "Platz-Übertragung");
        EXPECT_EQ(e.toInt("LfdNr_VAKO010"), 120);
        EXPECT_EQ(e.toInt("LfdNr_VAKO010_A"), 120);
        EXPECT_EQ(e.value("DokDat").toDate(), QDate(2024, 5, 6));
    }
}

TEST_F(PlatzUmzug, RefusedClientsAndMissingInputChangeNothing) {
    const struct {
        const char* was;
        QDate datum;
        int mandant;
        QString meldung;
    } faelle[] = {
        {"the active customer", QDate(2024, 5, 6), 5, kMandantAktuell},
        {"a client with its own database", QDate(2024, 5, 6), 7, kMandantEigeneDb},
        {"no date", QDate(), 6, kUmzugKeinDatum},
        {"no client", QDate(2024, 5, 6), 0, kUmzugKeinZiel},
        {"an unknown client", QDate(2024, 5, 6), 99, kUmzugKeinZiel},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const PlatzUmzugErgebnis r = Schreib_Umzug(dm(), 120, f.datum, f.mandant);
        EXPECT_TRUE(r.isRefused());
        EXPECT_EQ(r.message, f.meldung);
    }
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO010 WHERE LfdNr_VAKO001=?", {5}), 14);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO011"), 0);
    // Both "0" and an empty value count as having no separate database, unlike the "3" of client
    // 7.
    EXPECT_EQ(mandantAbgelehnt(dm(), 6, "0"), std::nullopt);
    EXPECT_EQ(mandantAbgelehnt(dm(), 6, ""), std::nullopt);
}

TEST_F(PlatzUmzug, AFailedEntryRollsTheTransferBack) {
    // Without VAKO011 the entries for the two clients cannot be written, which makes the transfer
    // fail.
    conn().execute("DROP TABLE VAKO011");
    const PlatzUmzugErgebnis r = Schreib_Umzug(dm(), 120, QDate(2024, 5, 6), 6);
    ASSERT_TRUE(r.isFailed());
    EXPECT_TRUE(r.message.startsWith(kPlatzUmzugFehlgeschlagen)) << r.message.toStdString();
    // Client and ogruppe are checked together, so a partly undone renumbering would show as fewer
    // than 13.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO010 WHERE Gruppe=? AND LfdNr_VAKO001=? AND ogruppe=?", {120, 5, 13}), 13);
    EXPECT_EQ(anzahl("SELECT LfdNr_VAKO001 FROM VAKO017 WHERE LfdNr=1"), 5);
}

TEST_F(PlatzUmzug, BlocksShowPlaygroundAndClients) {
    testsupport::mitGenannten(conn(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", 120}, {"Adr_Strasse", "Rheinweg 1"}, {"Adr_OZusatz", "Deutz"}});
    const PlatzAnzeige p = Lies_ObjektDaten(dm(), 120);
    EXPECT_TRUE(p.gelesen);
    EXPECT_EQ(p.platzNr, "120/13");
    EXPECT_EQ(p.identNr, "SP-13");
    EXPECT_EQ(p.strasse, "Rheinweg 1");
    EXPECT_EQ(p.ortsteil, "Deutz");
    const auto m = Lies_Mandant(dm(), 6);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->name3, "Abteilung Grün");
    EXPECT_FALSE(Lies_Mandant(dm(), 99));

    // Trimming comes before measuring: 34 characters with the outer spaces, 30 without, so nothing
    // is cut. One character more gives 27 plus three dots, 30 again.
    EXPECT_EQ(kurzName("  " + QString(30, 'x') + "  "), QString(30, 'x'));
    EXPECT_EQ(kurzName(QString(31, 'x')), QString(27, 'x') + "...");
}

// A new object is saved on a playground while another workstation hands the playground to customer 6;
// the object window was opened before, with customer 5 active. Save first (held inside its write): the
// hand-over waits and takes the new object along. Hand-over first (held before its commit): the save
// waits and reads the new customer from the playground. Either serial order leaves the new object with
// customer 6, under the playground's new number and with a number of customer 6 no other object has.
TEST_F(PlatzUmzug, ANewObjectDuringAHandOverBelongsToThePlaygroundsNewCustomer) {
    constexpr int kRunden = 2;
    const db::ConnectionParams params = conn().params();
    const std::thread::id haupt = std::this_thread::get_id();
    // The empty identifier lets the save build one from the playground's number, which is compared
    // at the end of each pass.
    const auto neuesObjekt = [](int platz) {
        ObjektEingabe e;
        e.felder = Record{{"ObjektBezeichnung", "Wippe"}, {"ObjektIdNr", ""}, {"SperrDatum", QVariant(QMetaType(QMetaType::QDate))}};
        SpeicherKontext k;
        k.modus = Modus::Neu;
        k.objektArt = 2;
        k.platz = platz;
        return std::pair{e, k};
    };
    int runde = 0;
    for (int r = 0; r < kRunden; ++r) {
        for (const bool speichernZuerst : {true, false}) {
            SCOPED_TRACE(testing::Message() << "round " << r << (speichernZuerst ? " save first" : " hand-over first"));
            // runde is raised here, so the four passes use playgrounds 700, 710, 720 and 730, with
            // the old numbers 41 to 44.
            const int platz = 700 + 10 * runde++;
            zeile(platz, 1, platz, 40 + runde, 40 + runde, "Wanderplatz", "");
            zeile(platz + 1, 2, platz, 40 + runde, 60 + runde, "Bank", "");
            // pid and fertig are written by the second thread while the main thread may be
            // waiting, hence atomic; neu is read only after the join and can stay a plain int.
            std::atomic<qint64> pid{0};
            std::atomic<bool> fertig{false};
            std::thread zweiter;
            int neu = 0;
            const auto warte = [&] {
                // On PostgreSQL the wait for the lock can be observed, so a second workstation
                // that never blocks fails the test. Elsewhere a fixed 200 ms gives it time to
                // reach the lock.
                if (testsupport::usingPostgres()) {
                    if (!testsupport::wartetAufSperre(conn(), pid, fertig)) ADD_FAILURE() << "the second workstation never waited";
                } else {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                }
            };
            // Opens a separate connection for the second thread. GlLfdNr001 stays at the old
            // customer 5 on purpose: the save has to take the customer from the playground row,
            // not from this setting. If no workstation comes up, null is returned and the caller
            // skips its work.
            const auto arbeitsplatz = [&]() {
                auto ws = testsupport::workstation(params, "3");
                if (ws) {
                    ws->GlMandSys = 1;
                    ws->GlLfdNr001 = 5;   // the window was opened before the hand-over
                    if (testsupport::usingPostgres()) pid = ws->db().scalar("SELECT pg_backend_pid()").toLongLong();
                }
                return ws;
            };
            if (speichernZuerst) {
                auto [e, k] = neuesObjekt(platz);
                k.danach = [&](int) {
                    // The thread is not joined inside the hook: the transfer waits for the save,
                    // and the save cannot go on until the hook returns.
                    zweiter = std::thread([&] {
                        if (const auto ws = arbeitsplatz()) {
                            EXPECT_TRUE(Schreib_Umzug(*ws, platz, QDate(2024, 5, 6), 6).ok());
                        }
                        fertig = true;
                    });
                    warte();
                };
                const SpeicherErgebnis s = speichereObjekt(dm(), e, k);
                if (zweiter.joinable()) zweiter.join();
                ASSERT_TRUE(s.ok()) << s.message.toStdString();
                neu = int(s.key);
            } else {
                core::haltepunkt = [&](const char* schritt) {
                    // The hook is global and the second thread may pass through it as well, so it
                    // acts just for the main thread, at the step before the commit.
                    if (std::this_thread::get_id() != haupt || qstrcmp(schritt, "platzUmzug.vorCommit") != 0) return;
                    zweiter = std::thread([&] {
                        if (const auto ws = arbeitsplatz()) {
                            const auto [e, k] = neuesObjekt(platz);
                            const SpeicherErgebnis s = speichereObjekt(*ws, e, k);
                            EXPECT_TRUE(s.ok()) << s.message.toStdString();
                            neu = int(s.key);
                        }
                        fertig = true;
                    });
                    warte();
                };
                const PlatzUmzugErgebnis u = Schreib_Umzug(dm(), platz, QDate(2024, 5, 6), 6);
                // The hook refers to variables of this pass and must be gone before they are. The
                // join comes ahead of the assertion, because destroying a joinable thread ends the
                // program.
                core::haltepunkt = nullptr;
                if (zweiter.joinable()) zweiter.join();
                ASSERT_TRUE(u.ok()) << u.message.toStdString();
            }
            ASSERT_GT(neu, 0);
            EXPECT_EQ(dm().GlLfdNr001, 5) << "the active customer stays";
            const db::Row p = *conn().first("SELECT LfdNr_VAKO001, oGruppe FROM VAKO010 WHERE LfdNr=?", {platz});
            const db::Row o = *conn().first("SELECT LfdNr_VAKO001, oGruppe, olfdnr, ObjektIdNr FROM VAKO010 WHERE LfdNr=?", {neu});
            EXPECT_EQ(p.toInt("LfdNr_VAKO001"), 6);
            EXPECT_EQ(o.toInt("LfdNr_VAKO001"), 6);
            EXPECT_EQ(o.toInt("oGruppe"), p.toInt("oGruppe"));
            // The identifier must hold the playground's new number; a save that had used the old
            // row would show 41 to 44 here.
            EXPECT_EQ(o.str("ObjektIdNr").toStdString(), QString("SP-%1-%2").arg(p.toInt("oGruppe")).arg(o.toInt("olfdnr")).toStdString());
            EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO010 WHERE LfdNr_VAKO001=?", {6}),
                      anzahl("SELECT COUNT(DISTINCT olfdnr) FROM VAKO010 WHERE LfdNr_VAKO001=?", {6}))
                << "no number of customer 6 twice";
        }
    }
}

} // namespace
