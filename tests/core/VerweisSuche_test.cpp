#include "core/Verweise.h"

#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/KundenDaten.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

#include <functional>

// Where and how often the reference check looks a named row up.
namespace {

class VerweisSuche : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::zeilenDa(conn(), "VAKO010", {5, 6});
        conn().setTrace([this](const QString& sql, const QVariantList&) {
            if (sql.startsWith("SELECT LfdNr FROM VAKO010")) ++suchen;
        });
    }
    void TearDown() override {
        conn().setTrace({});
        VakoDbTest::TearDown();
    }
    // An inspection kind naming object `objekt`; true when written.
    bool nenne(int objekt) {
        try {
            core::insertRecord(conn(), "VAKO017", core::Record{{"LfdNr", ++nr}, {"LfdNr_VAKO010", objekt}});
            return true;
        } catch (const core::FieldRefused&) {
            return false;
        }
    }
    int suchen = 0;
    int nr = 0;
};

// A row named again in the same transaction is not looked up again: it is held until the transaction ends.
// Whatever may have let it go or removed it makes the connection look again: a level undone, a deletion, a
// change, the next transaction.
TEST_F(VerweisSuche, ANamedRowIsLookedUpOncePerTransactionUntilItMayBeGone) {
    const struct {
        const char* fall;
        std::function<void(db::Connection&)> dazwischen;
        int objekt;        // named after it
        bool geschrieben;
        int suchen;        // look-ups of the whole transaction
    } faelle[] = {
        {"named again", [](db::Connection&) {}, 5, true, 1},
        {"another row", [](db::Connection&) {}, 6, true, 2},
        {"a level undone", [](db::Connection& c) {
             db::Transaction innen(c);
             c.scalar("SELECT COUNT(*) FROM VAKO010");
         }, 5, true, 2},
        {"the row deleted", [](db::Connection& c) { c.execute("DELETE FROM VAKO017"); c.execute("DELETE FROM VAKO010 WHERE LfdNr=?", {5}); }, 5, false, 2},
        {"a row renumbered", [](db::Connection& c) { c.execute("UPDATE VAKO010 SET LfdNr=? WHERE LfdNr=?", {7, 6}); }, 5, true, 2},
        {"another column changed", [](db::Connection& c) { c.execute("UPDATE VAKO010 SET TreeTitle=? WHERE LfdNr=?", {"x", 5}); }, 5, true, 1},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        {
            db::Transaction tx(conn());
            suchen = 0;
            ASSERT_TRUE(nenne(5));
            f.dazwischen(conn());
            EXPECT_EQ(nenne(f.objekt), f.geschrieben);
            EXPECT_EQ(suchen, f.suchen);
        }   // rolled back: every case starts from objects 5 and 6
        suchen = 0;
        EXPECT_TRUE(nenne(5)) << "a new transaction";
        EXPECT_EQ(suchen, 1) << "looks up again";
    }
}

// A row that names an object from a table of the connected database is looked for where the active customer's
// objects are: in his own database, not in the connected one's objects.
TEST_F(VerweisSuche, AnObjectIsLookedForInTheCustomersOwnDatabase) {
    db::Resolver res(conn());
    const QString eigene = uniqueName("VAKO");
    res.createDatabase(eigene);
    db::createTable(conn(), *core::vakoTable("VAKO010"), res.inDatabase(eigene, "VAKO010"));
    conn().execute("INSERT INTO " + res.inDatabase(eigene, "VAKO010") + " (LfdNr, Gruppe, ObjektArt) VALUES (?,?,?)", {40, 40, 1});
    testsupport::kundeWaehlen(dm(), 12);
    dm().GlMandSys = 1;
    dm().GlExtDBNr = eigene.mid(5);
    core::kundenTabelle(dm(), "VAKO010");   // as every reader of the customer's objects asks
    const auto eintrag = [&](int objekt) {
        try {
            core::insertRecord(conn(), "VAKO011", core::Record{{"LfdNr", 100 + objekt}, {"LfdNr_VAKO010", objekt}});
            return true;
        } catch (const core::FieldRefused&) {
            return false;
        }
    };
    EXPECT_TRUE(eintrag(40)) << "the customer's own object";
    EXPECT_FALSE(eintrag(5)) << "an object of the connected database is none of his";
}

} // namespace
