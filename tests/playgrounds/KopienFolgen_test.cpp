/*
 * Checks that values copied from a playground object into other tables stay in step when the
 * object moves. SetUp stores two playgrounds, a swing and dependent rows derived from the list in
 * core::kopien(), so an entry added to that list is covered by the first test too. That test runs
 * two moves in sequence and compares the copies with their source after each. The second moves the
 * swing and then saves rows through a page state that still names the old playground.
 */
#include "playgrounds/SPP_ObjektUmzug.h"
#include "playgrounds/SPP_Objekte_2_Zaehler.h"
#include "playgrounds/SPP_Objekte_2_ZusatzEintraege.h"
#include "playgrounds/SPP_PlatzUmzug.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "core/Verweise.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <functional>

using core::Record;

namespace {

// Customer 5 with the playgrounds 1 "Stadtpark" and 2 "Waldspielplatz" and the swing 3 on playground 1;
// client 6. Every table that holds a copy has one row of the swing, its copies as the swing's row gives them.
class KopienFolgen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base class returns from that function alone, so it has to be
        // asked for here before the database is used.
        if (HasFatalFailure()) return;
        dm().GlMandSys = 1;
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        for (const auto& [nr, name] : {std::pair{5, "Stadt Köln"}, std::pair{6, "Gemeinde Nord"}})
            testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", nr}, {"SuchName", name}});
        zeile(1, 1, 1, "Stadtpark");
        zeile(2, 1, 2, "Waldspielplatz");
        zeile(3, 2, 1, "Schaukel");
        for (const core::Kopie& k : core::kopien()) {
            // A table with several copied columns comes up once per column. Its first entry writes
            // the whole row from the stored swing, and later entries find that row and skip, which
            // keeps the single row the move test insists on.
            if (!conn().tableExists(k.tabelle) || conn().first("SELECT 1 FROM " + k.tabelle + " WHERE " + k.ueber + "=?", {3})) continue;
            Record r{{k.ueber, 3}};
            const db::TableDef* def = core::vakoTable(k.tabelle);
            if (def->column("Mandant")) r.set("Mandant", 1);
            if (!def->hasIdentity()) r.set("LfdNr", 1);
            for (const core::Kopie& s : core::kopien())
                if (s.tabelle == k.tabelle) r.set(s.spalte, quelle(s));
            testsupport::mitGenannten(conn(), k.tabelle, r);
        }
    }
    // A playground carries its own number as gruppe, an object the number of the playground it
    // stands on: the swing is 3 with gruppe 1.
    void zeile(int lfdNr, int art, int gruppe, const QString& name) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO005", 3},
                                                            {"ObjektArt", art}, {"Gruppe", gruppe}, {"oGruppe", gruppe}, {"OLfdNr", lfdNr},
                                                            {"ObjektBezeichnung", name}, {"ObjektIdNr", QString("SP-%1").arg(lfdNr)}});
    }
    int quelle(const core::Kopie& k) { return conn().scalar("SELECT " + k.quelleSpalte + " FROM VAKO010 WHERE LfdNr=?", {3}).toInt(); }
    db::Rows kopie(const core::Kopie& k) { return conn().select("SELECT " + k.spalte + " FROM " + k.tabelle + " WHERE " + k.ueber + "=?", {3}); }
    platform::ScriptedMessages msgs_;
};

} // namespace

// Each kind of move, one after the other: every copy of the swing's rows says what the swing says now, but
// the client of the day a finding or an order's content was made for stays.
TEST_F(KopienFolgen, EveryKindOfMoveCarriesEveryCopyAlong) {
    // The steps build on each other: the first puts the swing on playground 2, so handing
    // playground 2 to client 6 then reaches the swing as well.
    const struct {
        const char* was;
        std::function<core::WriteResult()> umzug;
    } umzuege[] = {
        {"the swing moved to the other playground",
         [&] {
             return playgrounds::Schreib_Umzug(dm(), playgrounds::UmzugObjekt{"VAKO010", "Schaukel", 3, 3, 1},
                                               playgrounds::UmzugEingabe{QDate(2024, 5, 6), "Waldspielplatz", 2, 2, {}, "SP-2-3"});
         }},
        {"its playground handed to client 6", [&] { return playgrounds::Schreib_Umzug(dm(), 2, QDate(2024, 5, 7), 6); }},
    };
    // Keyed by the address of the list entry, which works only while core::kopien() hands out the
    // same stored list on each call. Filled once and not refreshed, so a copy that must stay is
    // held against its original value after both moves.
    QHash<const core::Kopie*, int> vorher;
    for (const core::Kopie& k : core::kopien()) vorher.insert(&k, quelle(k));
    for (const auto& u : umzuege) {
        SCOPED_TRACE(u.was);
        const core::WriteResult w = u.umzug();
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
        for (const core::Kopie& k : core::kopien()) {
            if (!conn().tableExists(k.tabelle)) continue;
            SCOPED_TRACE((k.tabelle + "." + k.spalte).toStdString());
            const db::Rows r = kopie(k);
            // The move must neither drop nor double the dependent row; stopping here also keeps
            // r[0] from being read on an empty result.
            ASSERT_EQ(r.size(), 1);
            EXPECT_EQ(r[0].toInt(k.spalte), k.folgt ? quelle(k) : vorher.value(&k));
        }
    }
    // Guards against an empty success: if no move had changed a source, a copy left behind would
    // still equal it and the loop above would pass.
    for (const core::Kopie& k : core::kopien())
        if (k.folgt) EXPECT_NE(quelle(k), vorher.value(&k)) << (k.tabelle + "." + k.spalte).toStdString() << ": no move changed its source";
}

// A reading or an additional entry saved on a page that was read before the swing moved names the playground
// the swing stands on now, not the one the page showed.
TEST_F(KopienFolgen, ARowSavedFromAPageReadBeforeTheMoveTakesTheCopyAsStoredNow) {
    playgrounds::ObjektBezug seite;
    seite.lfdNr = 3;
    seite.platz = 1;
    seite.objektArt = 2;
    const core::WriteResult u = playgrounds::Schreib_Umzug(dm(), playgrounds::UmzugObjekt{"VAKO010", "Schaukel", 3, 3, 1},
                                                           playgrounds::UmzugEingabe{QDate(2024, 5, 6), "Waldspielplatz", 2, 2, {}, "SP-2-3"});
    ASSERT_TRUE(u.ok()) << u.message.toStdString();
    const struct {
        const char *tabelle, *spalte;
        std::function<core::WriteResult()> speichern;
    } faelle[] = {
        {"VAKO031", "Gruppe",
         [&] {
             playgrounds::ZaehlerEingabe e;
             e.nummer = "W-2";
             e.datum = QDate(2024, 6, 1);
             e.stand = "12,5";
             return playgrounds::Schreib_VAKO031(dm(), seite, core::Modus::Neu, 0, e);
         }},
        {"VAKO009", "Gruppe_VAKO010",
         [&] {
             playgrounds::ZusatzEintrag e;
             e.sa = "Lieferant";
             e.treeTitle = "Spielgeräte GmbH";
             e.datum = QDate(2024, 6, 1);
             return playgrounds::speichereZusatzEintrag(dm(), seite, core::Modus::Neu, 0, e);
         }},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.tabelle);
        const core::WriteResult w = f.speichern();
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
        // Looked up by the key the save returned, so another row of the swing in the same table
        // can't be taken for the new one. A save that used the page's platz would give 1 here.
        EXPECT_EQ(conn().scalar(QString("SELECT %1 FROM %2 WHERE LfdNr=?").arg(f.spalte, f.tabelle), {w.key}).toInt(), 2);
    }
}
