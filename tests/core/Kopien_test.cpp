#include "core/Verweise.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

namespace {

QStringList zieleVon(const QString& tabelle, const QString& spalte) {
    QStringList out;
    for (const core::Verweis* v : core::verweiseVon(tabelle, spalte)) out << v->ziel;
    return out;
}

} // namespace

// A copy names the row its source names, and its row reaches the source through a link of its own: a typo in
// a column or a copy of a column that is no link shows here.
TEST(Kopien, EachCopyRepeatsALinkItsRowReachesThroughAnother) {
    ASSERT_FALSE(core::kopien().isEmpty());
    for (const core::Kopie& k : core::kopien()) {
        SCOPED_TRACE((k.tabelle + "." + k.spalte).toStdString());
        EXPECT_EQ(zieleVon(k.tabelle, k.ueber), QStringList{k.quelleTabelle});
        const QStringList ziel = zieleVon(k.quelleTabelle, k.quelleSpalte);
        ASSERT_EQ(ziel.size(), 1);
        EXPECT_EQ(zieleVon(k.tabelle, k.spalte), ziel);
        EXPECT_EQ(core::kopieVon(k.tabelle.toLower(), k.spalte.toUpper()), &k);
    }
    EXPECT_EQ(core::kopieVon("VAKO031", "LfdNr_VAKO010"), nullptr) << "the owner link is no copy";
    EXPECT_EQ(core::kopieVon("VAKO011", "LfdNr_VAKO010_A"), nullptr) << "the record card keeps the playground of its day";
}

namespace {

// Playgrounds 1 and 2 of customer 5, object 3 on playground 2, object 4 on playground 1; staff rows 3 and 4.
class KopienDb : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 5);
        testsupport::zeilenDa(conn(), "VAKO001", {6});
        testsupport::zeilenDa(conn(), "VAKO005", {3, 4});
        objekt(1, 1, 1);
        objekt(2, 2, 1);
        objekt(3, 2, 2);
        objekt(4, 1, 2);
    }
    void objekt(int lfdNr, int gruppe, int art) {
        testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                                  {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO005", 3}});
    }
    // The value the source column of `k` holds for object `objekt`, as a copy would hold it.
    QVariant quelle(const core::Kopie& k, int objekt) {
        return conn().scalar("SELECT " + k.quelleSpalte + " FROM " + k.quelleTabelle + " WHERE LfdNr=?", {objekt});
    }
    // A value of the copy's target other than the source's: what an older version left behind.
    static int veraltet(const core::Kopie& k) { return k.quelleSpalte == "Gruppe" ? 1 : k.quelleSpalte == "LfdNr_VAKO001" ? 6 : 4; }
    // One row of the copy's table owned by `objekt`, number `lfdNr`, its copies as `wert` gives them.
    void zeile(const QString& tabelle, int lfdNr, int objekt, const std::function<QVariant(const core::Kopie&)>& wert) {
        core::Record r{{"LfdNr_VAKO010", objekt}};
        const db::TableDef* def = core::vakoTable(tabelle);
        if (def->column("Mandant")) r.set("Mandant", 1);
        if (!def->hasIdentity()) r.set("LfdNr", lfdNr);
        for (const core::Kopie& k : core::kopien())
            if (k.tabelle == tabelle) r.set(k.spalte, wert(k));
        testsupport::mitGenannten(conn(), tabelle, r);
    }
    QStringList tabellen() {
        QStringList t;
        for (const core::Kopie& k : core::kopien())
            if (!t.contains(k.tabelle) && conn().tableExists(k.tabelle)) t << k.tabelle;
        return t;
    }
    QVariant kopie(const core::Kopie& k, int objekt) {
        return conn().scalar("SELECT " + k.spalte + " FROM " + k.tabelle + " WHERE " + k.ueber + "=?", {objekt});
    }
};

} // namespace

// Every copy of the object's rows takes the value its object holds now, but the client of the day of a
// finding or an order's content; another object's rows are left as they are.
TEST_F(KopienDb, FollowingSetsEveryCopyOfTheGivenOwnersFromTheirRowAsItStandsNow) {
    for (const QString& t : tabellen()) {
        zeile(t, 11, 3, veraltet);
        zeile(t, 12, 4, veraltet);
    }
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=NULL WHERE LfdNr=?", {3});   // none: its copies hold none
    core::kopienNachziehen(dm(), "VAKO010", {3});
    for (const core::Kopie& k : core::kopien()) {
        if (!conn().tableExists(k.tabelle)) continue;
        SCOPED_TRACE((k.tabelle + "." + k.spalte).toStdString());
        EXPECT_EQ(kopie(k, 3).toInt(), k.folgt ? quelle(k, 3).toInt() : veraltet(k));
        EXPECT_EQ(kopie(k, 4).toInt(), veraltet(k)) << "another owner's copy stays";
    }
}

// A removal settles what hangs on the removed row by the row that owns it: a reading whose object moved
// away while an older version left the old playground in it follows its object and stays; the removed
// playground's own reading goes.
TEST_F(KopienDb, ARemovalNeitherDeletesNorIsBlockedByARowThatNamesItThroughACopyAlone) {
    for (const QString& t : tabellen()) zeile(t, 11, 3, veraltet);   // object 3 on playground 2, its copies say 1
    testsupport::mitGenannten(conn(), "VAKO031", core::Record{{"LfdNr", 12}, {"LfdNr_VAKO010", 1}, {"Gruppe", 1}});
    testsupport::mitGenannten(conn(), "VAKO031", core::Record{{"LfdNr", 13}, {"Gruppe", 1}});   // no object named
    conn().execute("DELETE FROM VAKO010 WHERE LfdNr=?", {4});
    core::Folgen folgen;
    for (const core::Verweis& v : core::verweiseAuf("VAKO010")) folgen.insert(v.tabelle.toUpper(), core::Folge::Mitloeschen);
    folgen.insert("VAKO020", core::Folge::Sperrt);   // a finding that names the playground keeps it
    EXPECT_EQ(core::regleVerweise(dm(), "VAKO010", 1, folgen), "");
    for (const core::Kopie& k : core::kopien()) {
        if (!conn().tableExists(k.tabelle)) continue;
        SCOPED_TRACE((k.tabelle + "." + k.spalte).toStdString());
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + k.tabelle + " WHERE " + k.ueber + "=?", {3}).toInt(), 1) << "the row stays";
        EXPECT_EQ(kopie(k, 3).toInt(), k.folgt ? quelle(k, 3).toInt() : veraltet(k));
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO031 WHERE LfdNr=?", {12}).toInt(), 0) << "the playground's own reading goes";
    const auto ohneObjekt = conn().first("SELECT Gruppe FROM VAKO031 WHERE LfdNr=?", {13});
    ASSERT_TRUE(ohneObjekt) << "a row named by a copy alone is not deleted";
    EXPECT_TRUE(ohneObjekt->isNull("Gruppe")) << "it lets go of the removed row";
}
