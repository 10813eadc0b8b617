#include "core/Befugnis.h"
#include "core/DataModule.h"
#include "core/KlassenSperre.h"
#include "core/Sperrfolge.h"
#include "core/a_VAKO_Lookups.h"
#include "core/a_ZFkt_SPP_Fehlerklasse.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "db/Sperrfolge.h"
#include "findings/SPP_Befunde.h"
#include "orders/SPP_AtrInhalt.h"
#include "orders/vako_AtrVw.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

#include <functional>

using core::Record;

namespace {

const QString kAuftrag = QStringLiteral("2024-00001");

// Playground 1 with object 2, order 7 and finding 10 of object 2 documented on it: the finding's save and
// the move of the object into the order both take the order's row and the playground's.
class Sperrfolge : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        anmelden(3, 8);   // the order's executor, whom its content rows name
        for (const auto& [nr, art] : {std::pair{1, 1}, std::pair{2, 2}})
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", 1}, {"ObjektArt", art}, {"LfdNr_VAKO001", 1},
                                                         {"ObjektBezeichnung", nr == 1 ? "Stadtpark" : "Schaukel"}, {"Fehlerklasse", 3}});
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 7}, {"AtrNrS", kAuftrag}, {"TreeTitle", kAuftrag},
                                                     {"Status", "1 Aktiv"}, {"AtrArtKz", 3}});
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 10}, {"LfdNr_VAKO010", 2}, {"Gruppe", 1}, {"ObjektArt", 2},
                                                     {"Fehlerklasse", 3}, {"Letzt_FK", 3}, {"Kurztext", "alt"}, {"AtrNrS", kAuftrag},
                                                     {"Befund_Art", "I"}, {"Prf_Datum", QDateTime(heute.addDays(-1), QTime(9, 0))}});
    }
    const QDate heute = QDate::currentDate();

    static findings::SpeicherErgebnis befundSpeichern(core::TDataModule01& ws, const QDate& heute) {
        findings::BefundKontext k;
        k.prfArt = "I";
        k.platz = 1;
        k.objekt = 2;
        k.objName = "Schaukel";
        findings::BefundEingabe e;
        e.kurztext = "Kette verschlissen";
        e.datum = heute;
        e.klasseText = "4";
        const auto gelesen = findings::gelesenerBefund(*ws.db().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {10}));
        return findings::speichereBefund(ws, k, 10, e, heute, gelesen);
    }
    static core::WriteResult inAuftrag(core::TDataModule01& ws) {
        orders::AtrInhalt e(ws, orders::InhaltKontext{kAuftrag, 7, 1, 2024, 1, 3, {}});
        e.setzeAuftrag('1', 3, false);
        orders::InhaltKnoten k;
        k.platzNr = 1;
        k.lfdNr = 2;
        k.objekt = true;
        return e.Quelle2Auftrag(k);
    }
};

// Each save held open after its first lock while the other starts: the one lock order (the order's row, then
// the playground) makes the second wait for the first instead of each holding what the other needs (on
// PostgreSQL one of them was chosen as a deadlock victim and told the database was busy).
TEST_F(Sperrfolge, AFindingsSaveAndAMoveIntoItsOrderWaitForEachOtherWithoutDeadlock) {
    struct Fall {
        const char* name;
        bool befundZuerst;
        const char* halt;
    };
    const Fall faelle[] = {
        {"finding first, held between its two locks", true, "befund.auftragGehalten"},
        {"move first, held after its locks", false, "auftrag.inhaltGelesen"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        conn().execute("DELETE FROM VAKO051");
        conn().execute("UPDATE VAKO020 SET Kurztext=? WHERE LfdNr=?", {"alt", 10});
        platform::ScriptedMessages boxen;
        const auto a = testsupport::workstation(conn().params(), "A");
        ASSERT_TRUE(a);
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) {
            return f.befundZuerst ? inAuftrag(ws) : core::WriteResult(befundSpeichern(ws, heute));
        });
        b.startetBei(f.halt);
        const core::WriteResult erste = f.befundZuerst ? core::WriteResult(befundSpeichern(*a, heute)) : inAuftrag(*a);
        const core::WriteResult zweite = b.ende();
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(conn().scalar("SELECT Kurztext FROM VAKO020 WHERE LfdNr=?", {10}).toString(), "Kette verschlissen");
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO051 WHERE AtrNrS=? AND LfdNr_VAKO010=?", {kAuftrag, 2}).toInt(), 1);
        a->connection->close();
    }
}

// An object moved to another playground between the helper's first read and its hold: the new playground is
// taken before the objects again (their hold given back first), not after them, and the object is held there.
TEST_F(Sperrfolge, AnObjectMovedBeforeItIsHeldHasItsNewPlaygroundTakenFirst) {
    if (!testsupport::usingPostgres()) GTEST_SKIP() << "SQLite's write transaction holds the whole file";
    core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 3}, {"Gruppe", 3}, {"ObjektArt", 1}});
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [](core::TDataModule01& ws) {
        db::Transaction tx(ws.db());
        core::sperreZumBewerten(ws.db(), "VAKO010", {1, 3});
        ws.db().execute("UPDATE VAKO010 SET Gruppe=? WHERE LfdNr=?", {3, 2});
        tx.commit();
        return core::WriteResult::saved();
    });
    b.startetBei("objekte.gelesen", testsupport::ZweiterArbeitsplatz::Warten::BisZumEnde);
    db::Transaction tx(a->db());
    core::GehalteneObjekte h;
    EXPECT_NO_THROW(h = core::objekteHalten(a->db(), "VAKO010", {2}));
    EXPECT_TRUE(b.ende().ok());
    ASSERT_TRUE(b.gestartet());
    EXPECT_EQ(h.gruppe.value(2), 3);
    EXPECT_TRUE(h.da(2));
    tx.commit();
    a->connection->close();
}

// Each lock helper takes its place in the one order: taken after a helper of a later kind it crosses the order
// and is refused, taken before it passes. A helper that forgot to tell its rank passes both ways.
TEST_F(Sperrfolge, EachLockHelperTakesItsPlaceInTheOrder) {
    anmelden(3, 8);
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 1}, {"SuchName", "Stadt"}});
    testsupport::mitGenannten(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}});
    // a playground of its own: the objects' playground is taken again by them, which is no crossing
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 3}, {"Gruppe", 3}, {"ObjektArt", 1}});
    struct Helfer {
        const char* name;
        std::function<void(core::TDataModule01&)> sperren;
    };
    // in the order they are to be taken
    const Helfer helfer[] = {
        {"order", [](core::TDataModule01& ws) { orders::auftragSperren(ws, 7); }},
        {"playground", [](core::TDataModule01& ws) { core::sperreZumBewerten(ws.db(), "VAKO010", {3}); }},
        {"objects", [](core::TDataModule01& ws) { core::objekteHalten(ws.db(), "VAKO010", {2}); }},
        {"class", [](core::TDataModule01& ws) { core::klasseSperren(ws.db(), 1); }},
        {"contact", [](core::TDataModule01& ws) { core::kontaktSperren(ws, 1); }},
        {"staff row", [](core::TDataModule01& ws) { (void)core::stufePruefen(ws, "Prüfen", 1); }},
    };
    QStringList gemeldet;
    db::setSperrfolgeMelder([&](const QString& t) { gemeldet << t; });
    const qsizetype n = std::size(helfer);
    for (qsizetype frueh = 0; frueh < n; ++frueh)
        for (qsizetype spaet = frueh + 1; spaet < n; ++spaet) {
            SCOPED_TRACE(std::string(helfer[frueh].name) + " / " + helfer[spaet].name);
            gemeldet.clear();
            {
                db::Transaction tx(conn());
                helfer[frueh].sperren(dm());
                EXPECT_NO_THROW(helfer[spaet].sperren(dm()));
            }
            EXPECT_TRUE(gemeldet.isEmpty()) << gemeldet.join("; ").toStdString();
            {
                db::Transaction tx(conn());
                helfer[spaet].sperren(dm());
                EXPECT_THROW(helfer[frueh].sperren(dm()), db::DbError);
            }
            EXPECT_EQ(gemeldet.size(), 1);
        }
    db::setSperrfolgeMelder([](const QString& t) { ADD_FAILURE() << t.toStdString(); });
}

} // namespace
