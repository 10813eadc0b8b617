#include "core/Verweise.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

namespace {

QStringList ziele(const QString& tabelle, const QString& spalte) {
    QStringList out;
    for (const core::Verweis& v : core::verweise())
        if (v.tabelle == tabelle && v.spalte.compare(spalte, Qt::CaseInsensitive) == 0) out << v.ziel;
    return out;
}

} // namespace

// The links come from the column names of the schema; numbers that name no table are no links.
TEST(Verweise, ColumnNamesSayWhereALinkPoints) {
    struct Fall {
        const char *tabelle, *spalte;
        QStringList ziel;
    };
    const Fall faelle[] = {
        {"VAKO017", "LfdNr_VAKO010", {"VAKO010"}},         {"VAKO011", "LfdNr_VAKO010_A", {"VAKO010"}},
        {"VAKO011", "LfdNr_A_VAKO010", {"A_VAKO010"}},     {"VAKO040", "LfdNr_VAKO001_A", {"VAKO001"}},
        {"VAKO019", "Gruppe_VAKO010_alt", {"VAKO010"}},    {"VAKO002", "LfdNr_Vako001", {"VAKO001"}},
        {"VAKO010", "Gruppe", {"VAKO010"}},                {"VAKO010", "ObjektKlassenId", {"VAKO033"}},
        {"VAKO010", "LfdNr_Hersteller", {}},               {"VAKO010", "LfdNr_Objektklasse", {}},
        {"VAKO051", "LfdNr_VAKO061", {"VAKO061"}},         {"VAKO091", "LfdNr_VAKO030", {"VAKO030", "VAKO058"}},
    };
    for (const Fall& f : faelle) EXPECT_EQ(ziele(f.tabelle, f.spalte), f.ziel) << f.tabelle << "." << f.spalte;
}

class VerweiseDb : public testsupport::VakoDbTest {};

TEST_F(VerweiseDb, EveryLinkNeedsARuleAndABlockingOneChangesNothing) {
    core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1}});
    core::insertRecord(conn(), "VAKO017", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}});
    EXPECT_THROW(core::regleVerweise(dm(), "VAKO010", 1, {{"VAKO017", core::Folge::Mitloeschen}}), db::DbError);

    core::Folgen folgen;
    for (const core::Verweis& v : core::verweiseAuf("VAKO010")) folgen.insert(v.tabelle.toUpper(), core::Folge::Loesen);
    folgen.insert("VAKO017", core::Folge::Sperrt);
    EXPECT_EQ(core::regleVerweise(dm(), "VAKO010", 1, folgen), "VAKO017.LfdNr_VAKO010");
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO010 FROM VAKO017").toInt(), 1);
    EXPECT_EQ(core::regleVerweise(dm(), "VAKO010", 2, folgen), "") << "nothing names row 2";
}

TEST_F(VerweiseDb, TheOrphanCheckReportsOnlyWhatDanglesSinceItWasMade) {
    core::insertRecord(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Gruppe", 1}, {"ObjektArt", 1}});
    core::insertRecord(conn(), "VAKO017", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"LfdNr_VAKO001", 9}});
    core::insertRecord(conn(), "VAKO014", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"SA_1", "1"}, {"SA_2", "Hinweis_Befund"}});
    const testsupport::OrphanCheck waisen(conn());   // the customer 9 that no fixture made is not news
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    core::insertRecord(conn(), "VAKO011", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 9}});
    conn().execute("DELETE FROM VAKO010");
    EXPECT_EQ(waisen.newOrphans(), (QStringList{"VAKO014.SA_1=1 (1 rows)", "VAKO017.LfdNr_VAKO010=1 (1 rows)"}));
}

// Record-card entries of a material class and of the object catalogue's class with the same number: each
// dangles only when its own catalogue's row is gone.
TEST_F(VerweiseDb, TheOrphanCheckTellsTheCataloguesApartByTheMarker) {
    core::insertRecord(conn(), "VAKO030", core::Record{{"Mandant", 1}, {"LfdNr", 7}, {"Gruppe", 7}});
    core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 7}, {"Gruppe", 7}, {"SA", "M"}, {"Abk", "MATERIAL"}});
    core::insertRecord(conn(), "VAKO011", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO030", 7}, {"Zuordnung1", "material"}});
    core::insertRecord(conn(), "VAKO011", core::Record{{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO030", 7}});
    {
        const testsupport::OrphanCheck waisen(conn());
        conn().execute("DELETE FROM VAKO058");
        EXPECT_EQ(waisen.newOrphans(), QStringList{"VAKO011.LfdNr_VAKO030=7 (1 rows)"}) << "the material entry";
    }
    core::insertRecord(conn(), "VAKO058", core::Record{{"LfdNr", 7}, {"Gruppe", 7}, {"SA", "M"}, {"Abk", "MATERIAL"}});
    const testsupport::OrphanCheck waisen(conn());
    conn().execute("DELETE FROM VAKO030");
    EXPECT_EQ(waisen.newOrphans(), QStringList{"VAKO011.LfdNr_VAKO030=7 (1 rows)"}) << "the object catalogue's entry";
}
