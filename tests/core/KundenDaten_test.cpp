#include "core/KundenDaten.h"

#include "core/DataModule.h"
#include "core/Vako_Tables.h"
#include "core/a_ZFkt_SPP_sql.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

namespace {

class KundenDaten : public testsupport::VakoDbTest {};

// One rule for every reader and writer: "0" and empty mean no database of its own, tenant mode keeps
// the plain tables, only object-side tables move to the customer's database.
TEST_F(KundenDaten, WhereACustomersRowsLive) {
    db::Resolver res(conn());
    const QString eigene = uniqueName("VAKO");
    res.createDatabase(eigene);
    db::createTable(conn(), *core::vakoTable("VAKO010"), res.inDatabase(eigene, "VAKO010"));
    const QString fern = res.inDatabase(eigene, "VAKO010");
    struct Fall {
        QString ext;
        int mandSys;
        QString tabelle, erwartet;
    } faelle[] = {
        {"", 0, "VAKO010", "VAKO010"},
        {"0", 0, "VAKO010", "VAKO010"},
        {" 0 ", 1, "VAKO020", "VAKO020"},
        {"", 1, "VAKO040", "VAKO040"},   // tenant mode: the plain table the editors write
        {eigene.mid(5), 1, "VAKO010", fern},
        {eigene.mid(5), 1, "VAKO051", "VAKO051"},   // order contents stay beside the order
        {eigene.mid(5), 1, "VAKO001", "VAKO001"},
    };
    testsupport::kundeWaehlen(dm(), 12);
    for (const Fall& f : faelle) {
        dm().GlExtDBNr = f.ext;
        dm().GlMandSys = f.mandSys;
        EXPECT_EQ(core::kundenTabelle(dm(), f.tabelle), f.erwartet) << f.ext.toStdString() << " " << f.tabelle.toStdString();
        EXPECT_EQ(core::eigeneKundenDatenbank(dm()), f.ext == eigene.mid(5)) << f.ext.toStdString();
        if (f.tabelle == "VAKO010") { EXPECT_EQ(core::spp::objectTable(dm()), f.erwartet); }
    }
}

// Opening a customer's database that does not exist fails and leaves nothing behind.
TEST_F(KundenDaten, AMissingDatabaseIsNotCreated) {
    dm().GlExtDBNr = "77";
    const auto lesen = [&](const QString& tabelle) { return conn().scalar("SELECT COUNT(*) FROM " + tabelle); };
    EXPECT_THROW(lesen(core::kundenTabelle(dm(), "VAKO010")), db::DbError);
    EXPECT_THROW(lesen(core::spp::objectTable(dm())), db::DbError);
    EXPECT_FALSE(db::Resolver(conn()).databaseExists("VAKO_77"));
}

} // namespace
