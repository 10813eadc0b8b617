/*
 * Checks how playgrounds and their objects get into an order's content and out again, at the level
 * of the data rather than the window. SQL_SPP_Quelle reads the tree of what can be added and
 * SQL_Sort the tree of what is in the order; nodes from a tree or built by hand go to the adding
 * and removing calls, and the tests then read the rows in VAKO051. An editor needs its order's
 * status and kind first, from setzeAuftrag or ladeAuftrag. The race tests use two connections on
 * the same data and start the second at a named halt point inside the first one's transaction.
 */
#include "orders/SPP_AtrInhalt.h"

#include "orders/vako_AtrVw.h"
#include "playgrounds/SPP_Objekte_2_Lebenslauf.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/SchreibPruefung.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <functional>
#include <gtest/gtest.h>

using namespace orders;
using core::Record;

namespace {

const QString kAuftrag = QStringLiteral("2024-00001");

// Customer 1: playground 1 (objects 2, 3, 4), playground 10 (object 11), a deleted playground 20 and a
// playground 30 removed for good (each with a present object), storage place 40 (object 41) and
// playground 50 (object 51) behind it.
class Inhalt : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        zeile(1, 1, 1, "Stadtpark");
        for (int o : {2, 3, 4}) zeile(o, 1, 2, QString("Schaukel %1").arg(o));
        zeile(10, 10, 1, "Am Teich");
        zeile(11, 10, 3, "Bank");
        zeile(20, 20, 1, "Alter Platz", {{"LoeDat", QDateTime(QDate(2023, 1, 1), QTime(8, 0))}, {"LoeKenn", "1"}});
        zeile(21, 20, 2, "Rutsche alt");
        zeile(30, 30, 1, "Abgebaut", {{"Dauer_Entf", 9}});
        zeile(31, 30, 2, "Wippe alt");
        zeile(40, 40, 0, "Lager");
        zeile(41, 40, 2, "Ersatzschaukel");
        zeile(50, 50, 1, "Schulhof");
        zeile(51, 50, 2, "Kletterturm");
        auftrag(7, kAuftrag);
        auftrag(8, "2024-00002");
        testsupport::zeilenDa(conn(), "VAKO005", {3});   // the executor the content rows name
    }
    void auftrag(int lfdnr, const QString& atrNrS) {
        testsupport::mitGenannten(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", lfdnr}, {"AtrNrS", atrNrS}, {"TreeTitle", atrNrS},
                                                     {"Status", "1 Aktiv"}, {"AtrArtKz", 3}});
    }
    // The fields of mehr are set after the defaults and win over them; playgrounds 20 and 30 get
    // their marks that way.
    void zeile(int lfdnr, int gruppe, int art, const QString& name, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", lfdnr}, {"Gruppe", gruppe}, {"ObjektArt", art}, {"ObjektBezeichnung", name},
                 {"LfdNr_VAKO001", 1}, {"NSort", lfdnr}, {"ObjektKlasse", art == 1 ? "KSP" : "Spielgerät"},
                 {"ObjektIdNr", QString("SP-%1").arg(lfdnr)}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    // Status and kind are set by hand rather than read, so a test can use a kind that the stored
    // order, which has kind 3, does not have. Without setzeAuftrag the editor would have to read
    // them with ladeAuftrag.
    AtrInhalt editor(int art, const QString& atrNrS = kAuftrag, bool sonder = false, QChar status = '1') {
        AtrInhalt e(dm(), InhaltKontext{atrNrS, 7, 1, 2024, 1, 3, {}});
        e.setzeAuftrag(status, art, sonder);
        return e;
    }
    // Sorted by object number. Playgrounds have lower numbers than their objects here, so within
    // one playground its own row comes first, and tests index the rows by that.
    db::Rows inhalt(const QString& atrNrS = kAuftrag) {
        return conn().select("SELECT * FROM VAKO051 WHERE AtrNrS=? ORDER BY LfdNr_VAKO010", {atrNrS});
    }
    QList<int> objekte(const QString& atrNrS = kAuftrag) {
        QList<int> out;
        for (const db::Row& r : inhalt(atrNrS)) out << r.toInt("LfdNr_VAKO010");
        return out;
    }
    // A node for a single object. Without the objekt flag a node stands for a playground, and the
    // objects to move with it are the ones listed in objekte.
    static InhaltKnoten objekt(int platz, int lfdnr) {
        InhaltKnoten k;
        k.platzNr = platz;
        k.lfdNr = lfdnr;
        k.objekt = true;
        return k;
    }
    // The tree as "platz:obj,obj" per node, head nodes marked with '*'.
    static QStringList bild(const InhaltBaum& b) {
        QStringList out;
        for (const InhaltKnoten& p : b.plaetze) {
            QStringList o;
            for (const InhaltKnoten& k : p.objekte) o << QString::number(k.lfdNr);
            out << QString::number(p.platzNr) + (p.kopf ? "*" : "") + ":" + o.join(',');
        }
        return out;
    }
    platform::ScriptedMessages msgs_;
};

} // namespace

// ---- adding and removing ------------------------------------------------------------------------

TEST_F(Inhalt, AnObjectBringsItsPlaygroundAndTheLastObjectTakesItAlong) {
    AtrInhalt e = editor(3);
    ASSERT_TRUE(e.Quelle2Auftrag(objekt(1, 2)).ok());
    const db::Rows rows = inhalt();
    ASSERT_EQ(rows.size(), 2) << "the playground row comes first";
    for (const db::Row& r : rows) {
        EXPECT_EQ(r.toInt("Gruppe"), 1);
        EXPECT_EQ(r.toInt("Gruppe_VAKO010"), 1);
        EXPECT_EQ(r.toInt("LfdNr_VAKO061"), 7);
        EXPECT_EQ(r.toInt("LfdNr_VAKO005"), 3);
        EXPECT_EQ(r.toInt("AtrJahr"), 2024);
        EXPECT_EQ(r.toInt("AtrStatus"), 0);
        EXPECT_FALSE(r.isNull("ErstDat"));
    }
    EXPECT_EQ(rows[0].toInt("ObjektArt"), 1);
    EXPECT_EQ(rows[1].str("TreeTitle"), "Schaukel 2");
    EXPECT_TRUE(dm().GlModify);
    // The shared group value is back at 0 once the write is over, and a test below expects that
    // after a failed one as well.
    EXPECT_EQ(dm().GlGruppe, 0);

    ASSERT_TRUE(e.Quelle2Auftrag(objekt(1, 3)).ok());
    EXPECT_EQ(objekte(), (QList<int>{1, 2, 3})) << "the playground is there already";

    ASSERT_TRUE(e.Auftrag2Quelle(objekt(1, 3)).ok());
    EXPECT_EQ(objekte(), (QList<int>{1, 2})) << "another object is left: the playground stays";
    ASSERT_TRUE(e.Auftrag2Quelle(objekt(1, 2)).ok());
    EXPECT_TRUE(objekte().isEmpty()) << "the only object takes its playground along";
}

TEST_F(Inhalt, AddingAnExistingRowUpdatesIt) {
    AtrInhalt e = editor(3);
    const InhaltBaum q = e.SQL_SPP_Quelle();
    ASSERT_FALSE(q.plaetze.isEmpty());
    ASSERT_TRUE(e.Quelle2Auftrag(q.plaetze[0]).ok());
    EXPECT_EQ(objekte(), (QList<int>{1, 2, 3, 4}));
    // Values a fresh row would not have, so that the second addition shows it starts the row over.
    conn().execute("UPDATE VAKO051 SET AtrStatus=?, OrdnungsNr=? WHERE LfdNr_VAKO010=?", {2, 3, 1});
    // The name changes after q was read. The new name in TreeTitle shows that the write takes the
    // object's data from the table and not from the node.
    conn().execute("UPDATE VAKO010 SET ObjektBezeichnung=? WHERE LfdNr=1", {QStringLiteral("Stadtpark Nord")});

    ASSERT_TRUE(e.Quelle2Auftrag(q.plaetze[0]).ok());
    const db::Rows rows = inhalt();
    ASSERT_EQ(rows.size(), 4) << "one row per object and order";
    EXPECT_EQ(rows[0].str("TreeTitle"), "Stadtpark Nord");
    EXPECT_EQ(rows[0].toInt("AtrStatus"), 0);
    EXPECT_EQ(rows[0].toInt("OrdnungsNr"), 0);
    EXPECT_FALSE(rows[0].isNull("AendDat"));
}

TEST_F(Inhalt, InTenantModeOnlyTheOrdersCustomerRowIsUpdated) {
    dm().GlMandSys = 1;
    // Same order number and same playground, but customer 2. The order's customer is 1, so this
    // row is no match and the addition inserts a second one.
    testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 90}, {"AtrNrS", kAuftrag}, {"LfdNr_VAKO010", 10},
                                                 {"LfdNr_VAKO001", 2}, {"Gruppe_VAKO010", 10}, {"ObjektArt", 1}});
    AtrInhalt e = editor(1);
    InhaltKnoten platz;
    platz.platzNr = 10;
    ASSERT_TRUE(e.Quelle2Auftrag(platz).ok());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO051 WHERE LfdNr_VAKO010=?", {10}).toInt(), 2)
        << "the row of customer 2 is not the order's customer's";
}

TEST_F(Inhalt, AddAllWritesWhatTheTreeShowsAndAFailureTakesEverythingBack) {
    AtrInhalt e = editor(3);
    InhaltBaum q = e.SQL_SPP_Quelle();
    InhaltBaum kaputt = q;
    // Put at the end of the last playground, so that valid nodes stand before it and there is
    // something to take back. q is a separate copy and stays usable for the second attempt.
    kaputt.plaetze.last().objekte << objekt(50, 999);   // gone meanwhile
    const core::WriteResult r = e.BtnAlleHinzu(kaputt);
    ASSERT_TRUE(r.isFailed());
    EXPECT_TRUE(r.message.contains(">999< kann nicht gelesen werden!")) << r.message.toStdString();
    EXPECT_TRUE(r.message.contains("zurückgenommen"));
    EXPECT_TRUE(objekte().isEmpty()) << "nothing of the rows before the failure stays";
    EXPECT_EQ(dm().GlGruppe, 0);

    ASSERT_TRUE(e.BtnAlleHinzu(q).ok());
    EXPECT_EQ(objekte(), (QList<int>{1, 2, 3, 4, 10, 11, 50, 51})) << "no storage place, nothing deleted or removed";
    EXPECT_TRUE(e.SQL_SPP_Quelle().plaetze.isEmpty());
}

// A large customer's playgrounds go into the order in a few statements, not one or two per row, and
// every row still gets its number, its playground as group and the stamp.
TEST_F(Inhalt, AddAllWritesSetWiseWithEveryRowStamped) {
    for (int p = 0; p < 60; ++p) {
        // Steps of 20 leave room for ten objects each, so the numbers do not collide: playground
        // 1000 has 1001 to 1010, the next one is 1020.
        const int platz = 1000 + 20 * p;
        zeile(platz, platz, 1, QString("Platz %1").arg(p));
        for (int o = 1; o <= 10; ++o) zeile(platz + o, platz, 2, QString("Gerät %1").arg(o));
    }
    // A row of another order holds the highest number, 500. The numbering runs over the whole
    // table, so the new rows start at 501.
    testsupport::mitGenannten(conn(), "VAKO051", {{"Mandant", 1}, {"LfdNr", 500}, {"AtrNrS", "2023-00009"}});
    AtrInhalt e = editor(3);
    const InhaltBaum q = e.SQL_SPP_Quelle();
    int anweisungen = 0;
    // The trace is taken off again right after the write, so that the reads of the checks below
    // are not counted.
    conn().setTrace([&](const QString&, const QVariantList&) { ++anweisungen; });
    ASSERT_TRUE(e.BtnAlleHinzu(q).ok());
    conn().setTrace({});
    // 660 rows: set-wise is a handful of statements (on PostgreSQL two more for the objects' own level), and
    // one look-up for each table the rows name
    EXPECT_LT(anweisungen, 30) << "set-wise, not row by row";
    const db::Rows rows = inhalt();
    // The fixture's own 8 rows, playgrounds 1, 10 and 50 with five objects, and 60 playgrounds
    // with 10 objects each: 60 * 11 = 660.
    ASSERT_EQ(rows.size(), 8 + 660);
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT LfdNr) FROM VAKO051 WHERE AtrNrS=?", {kAuftrag}).toInt(), 668);
    EXPECT_EQ(conn().scalar("SELECT MIN(LfdNr) FROM VAKO051 WHERE AtrNrS=?", {kAuftrag}).toInt(), 501) << "highest plus one";
    for (const db::Row& r : rows) {
        const int gruppe = r.toInt("Gruppe_VAKO010");
        EXPECT_EQ(r.toInt("Gruppe"), gruppe) << r.toInt("LfdNr_VAKO010");
        EXPECT_EQ(r.str("ErstKenn"), dm().GlNKz);
        EXPECT_FALSE(r.isNull("ErstDat"));
    }
    EXPECT_EQ(dm().GlGruppe, 0);
}

TEST_F(Inhalt, RemoveAllTakesEveryRowOfTheOrderNumber) {
    AtrInhalt e = editor(3);
    ASSERT_TRUE(e.BtnAlleHinzu(e.SQL_SPP_Quelle()).ok());
    AtrInhalt andere = editor(3, "2024-00002");
    ASSERT_TRUE(andere.Quelle2Auftrag(objekt(10, 11)).ok());
    testsupport::zeilenDa(conn(), "VAKO001", {2});
    // One row is given to another customer, so a removal that also asked for the customer would
    // leave it behind.
    conn().execute("UPDATE VAKO051 SET LfdNr_VAKO001=? WHERE AtrNrS=? AND LfdNr_VAKO010=?", {2, kAuftrag, 2});

    ASSERT_TRUE(e.BtnAlleZurueck().ok());
    EXPECT_TRUE(objekte().isEmpty()) << "whichever customer the rows belong to";
    EXPECT_EQ(objekte("2024-00002"), (QList<int>{10, 11}));
}

// ---- two workstations -----------------------------------------------------------------------------

// Workstation A adds playground 1 with its objects to the order or deletes the order; B does the same
// or the other while A, at the halt point, holds its transaction open. Either serial order gives the
// result checked: a deleted order has no content (adding after the deletion is refused naming it), an
// order with content is not deleted, and the playground stands once in the order.
enum class Handlung { Hinzufuegen, Loeschen };

// halt names the step inside the first action at which the second is started.
struct WettlaufFall {
    const char* name;
    Handlung erste, zweite;
    const char* halt;
};

// The test framework finds this through the type's namespace; without it a case would be printed
// as raw bytes.
void PrintTo(const WettlaufFall& f, std::ostream* os) { *os << f.name; }

class InhaltWettlauf : public Inhalt, public ::testing::WithParamInterface<WettlaufFall> {
protected:
    // Works on the workstation it is given and not on the fixture's dm(), so each action has its
    // own connection and transaction. The addition takes playground 1 with three objects, four
    // rows in all.
    static core::WriteResult tue(core::TDataModule01& ws, Handlung h) {
        if (h == Handlung::Loeschen) return loeschen(ws, 7);
        AtrInhalt e(ws, InhaltKontext{kAuftrag, 7, 1, 2024, 1, 3, {}});
        e.setzeAuftrag('1', 3, false);
        InhaltKnoten platz;
        platz.platzNr = 1;
        for (int o : {2, 3, 4}) platz.objekte << objekt(1, o);
        return e.Quelle2Auftrag(platz);
    }
};

TEST_P(InhaltWettlauf, TheOrderAndItsContentTakeTurns) {
    constexpr int kRunden = 2;
    const WettlaufFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        conn().execute("DELETE FROM VAKO051");
        // A round that deleted the order leaves none for the next one.
        if (!conn().first("SELECT LfdNr FROM VAKO061 WHERE LfdNr=?", {7})) auftrag(7, kAuftrag);
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) { return tue(ws, fall.zweite); });
        // Has to be set before A acts: B starts when A passes the halt point, and ende() gives B's
        // result after that.
        b.startetBei(fall.halt);
        const core::WriteResult erste = tue(*a, fall.erste);
        const core::WriteResult zweite = b.ende();
        // If A never passed the halt point there was no overlap, and the results below would prove
        // nothing about it.
        ASSERT_TRUE(b.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        const bool geloescht = !conn().first("SELECT LfdNr FROM VAKO061 WHERE LfdNr=?", {7});
        if (fall.erste == Handlung::Loeschen) {
            EXPECT_TRUE(geloescht);
            EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
            EXPECT_EQ(zweite.message.toStdString(), auftragGeloescht(kAuftrag).toStdString());
            EXPECT_TRUE(objekte().isEmpty()) << "no content of a deleted order";
        } else if (fall.zweite == Handlung::Loeschen) {
            EXPECT_FALSE(geloescht);
            EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
            // The count takes in the playground's own row: 1 + 3 objects = 4.
            EXPECT_TRUE(zweite.message.contains("sind bereits 4 Plätze zugeordnet!")) << zweite.message.toStdString();
            EXPECT_EQ(objekte(), (QList<int>{1, 2, 3, 4}));
        } else {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
            EXPECT_EQ(objekte(), (QList<int>{1, 2, 3, 4})) << "one row per object and order";
        }
    }
    a->connection->close();
}

// Two additions meet at auftrag.inhaltGelesen, where B must not find the rows still missing: if it
// went on from there, it would insert the same four again. Each case name also becomes the test's
// name, so it has to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Faelle, InhaltWettlauf,
                         ::testing::Values(WettlaufFall{"LoeschenDannHinzufuegen", Handlung::Loeschen, Handlung::Hinzufuegen,
                                                        "auftrag.loeschenGeprueft"},
                                           WettlaufFall{"HinzufuegenDannLoeschen", Handlung::Hinzufuegen, Handlung::Loeschen,
                                                        "auftrag.inhaltGeschrieben"},
                                           WettlaufFall{"ZweimalHinzufuegen", Handlung::Hinzufuegen, Handlung::Hinzufuegen,
                                                        "auftrag.inhaltGelesen"}),
                         [](const ::testing::TestParamInfo<WettlaufFall>& i) { return std::string(i.param.name); });

// Workstation A takes content out of the order; B takes out or adds another object of the same playground
// while A, at the halt point, holds its transaction open. The result is A's change followed by B's: a
// playground row stays exactly while one of its objects is in the order.
namespace {
// nachher is the content after A's change and then B's. Both actions get an editor already bound
// to their own workstation.
struct EntfernenFall {
    const char* name;
    QList<int> vorher;   // objects of playground 1 in the order before
    std::function<core::WriteResult(AtrInhalt&)> erste, zweite;
    QList<int> nachher;
};

void PrintTo(const EntfernenFall& f, std::ostream* os) { *os << f.name; }

// The fixture's objekt is protected, so the case lambdas below, which stand outside the class,
// need this one.
InhaltKnoten objektVon1(int lfdnr) {
    InhaltKnoten k;
    k.platzNr = 1;
    k.lfdNr = lfdnr;
    k.objekt = true;
    return k;
}

class EntfernenWettlauf : public Inhalt, public ::testing::WithParamInterface<EntfernenFall> {};
} // namespace

TEST_P(EntfernenWettlauf, APlaygroundRowStaysWhileOneOfItsObjectsIsInTheOrder) {
    const EntfernenFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    // editor() would tie the content to the fixture's own connection; this builds the same one on
    // the workstation passed in.
    const auto inhaltVon = [](core::TDataModule01& ws) {
        AtrInhalt e(ws, InhaltKontext{kAuftrag, 7, 1, 2024, 1, 3, {}});
        e.setzeAuftrag('1', 3, false);
        return e;
    };
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        conn().execute("DELETE FROM VAKO051");
        InhaltKnoten platz;
        platz.platzNr = 1;
        for (int o : fall.vorher) platz.objekte << objektVon1(o);
        ASSERT_TRUE(editor(3).Quelle2Auftrag(platz).ok());
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) {
            AtrInhalt e = inhaltVon(ws);
            return fall.zweite(e);
        });
        // Each of A's actions here takes content out, so one halt point serves all cases.
        b.startetBei("auftrag.inhaltEntfernt");
        AtrInhalt e = inhaltVon(*a);
        const core::WriteResult erste = fall.erste(e);
        const core::WriteResult zweite = b.ende();
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(objekte(), fall.nachher);
    }
    a->connection->close();
}

// With objects 2 and 3, A takes 2 and B takes 3. B has to see A's removal: if it still counted
// object 2, it would leave the row of playground 1 behind and the result would be 1 instead of
// nothing. In the other cases A's removal takes the playground along, and B's object 4 has to
// bring it back: had B still seen the old playground row, only 4 would be left.
INSTANTIATE_TEST_SUITE_P(
    Faelle, EntfernenWettlauf,
    ::testing::Values(
        EntfernenFall{"ZweiObjekteEntfernt", {2, 3}, [](AtrInhalt& e) { return e.Auftrag2Quelle(objektVon1(2)); },
                      [](AtrInhalt& e) { return e.Auftrag2Quelle(objektVon1(3)); }, {}},
        EntfernenFall{"LetztesObjektEntferntDannEinNeues", {2}, [](AtrInhalt& e) { return e.Auftrag2Quelle(objektVon1(2)); },
                      [](AtrInhalt& e) { return e.Quelle2Auftrag(objektVon1(4)); }, {1, 4}},
        EntfernenFall{"AlleEntferntDannEinNeues", {2, 3}, [](AtrInhalt& e) { return e.BtnAlleZurueck(); },
                      [](AtrInhalt& e) { return e.Quelle2Auftrag(objektVon1(4)); }, {1, 4}}),
    [](const ::testing::TestParamInfo<EntfernenFall>& i) { return std::string(i.param.name); });

// Workstation A deletes an object or a playground, or adds it to the order; B does the other while A, at its
// step, holds its transaction open. A content row names its object and playground, and a freed number
// goes to the next new row: either the deletion ends first and the content is refused, or the content
// stands and the deletion only marks the row deleted. Never a content row naming a row that is gone.
namespace {
struct ObjektLoeschFall {
    const char* name;
    int ziel;              // object 4 of playground 1, or playground 60 without objects
    bool loeschenZuerst;
};
} // namespace

TEST_F(Inhalt, ADeletedObjectIsNeverNamedByContent) {
    zeile(60, 60, 1, "Wiese");
    const ObjektLoeschFall faelle[]{{"ObjektLoeschenDannHinzufuegen", 4, true},
                                    {"ObjektHinzufuegenDannLoeschen", 4, false},
                                    {"PlatzLoeschenDannHinzufuegen", 60, true},
                                    {"PlatzHinzufuegenDannLoeschen", 60, false}};
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    for (const ObjektLoeschFall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        conn().execute("DELETE FROM VAKO051");
        // A case that deleted the row for good leaves none for the next; a row that was only
        // marked is still there and is unmarked at the end of the loop.
        if (!conn().first("SELECT LfdNr FROM VAKO010 WHERE LfdNr=?", {fall.ziel}))
            fall.ziel == 4 ? zeile(4, 1, 2, "Schaukel 4") : zeile(60, 60, 1, "Wiese");
        dm().GlZ1 = 1;
        // The plan is made while no content names the row, so it says to remove it. When A's
        // addition comes in between, the deletion runs with this outdated plan and has to find the
        // content itself and mark the row instead.
        const playgrounds::LoeschPlan plan = playgrounds::loeschPlan(dm(), fall.ziel, false);
        ASSERT_EQ(plan.art, playgrounds::LoeschPlan::Art::Entfernen);
        // Both actions are std::function of one type because the choice between them below needs
        // it; two lambdas with captures have no common type.
        const std::function<core::WriteResult(core::TDataModule01&)> loeschen = [&](core::TDataModule01& ws) {
            return playgrounds::loescheObjekt(ws, plan);
        };
        const std::function<core::WriteResult(core::TDataModule01&)> hinzufuegen = [&](core::TDataModule01& ws) {
            AtrInhalt e(ws, InhaltKontext{kAuftrag, 7, 1, 2024, 1, 3, {}});
            e.setzeAuftrag('1', 3, false);
            InhaltKnoten platz;
            platz.platzNr = fall.ziel == 4 ? 1 : 60;
            return fall.ziel == 4 ? e.Quelle2Auftrag(objekt(1, 4)) : e.Quelle2Auftrag(platz);
        };
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), fall.loeschenZuerst ? hinzufuegen : loeschen);
        // The halt point has to lie in A's action, so it changes with the order of the two.
        b.startetBei(fall.loeschenZuerst ? "objekt.loeschenGeprueft" : "auftrag.inhaltGelesen");
        const core::WriteResult erste = fall.loeschenZuerst ? loeschen(*a) : hinzufuegen(*a);
        const core::WriteResult zweite = b.ende();
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        // Three outcomes are told apart: no row means removed for good, a row with LoeDat means
        // marked, a row without it means untouched.
        const std::optional<db::Row> zeileDanach = conn().first("SELECT LoeDat FROM VAKO010 WHERE LfdNr=?", {fall.ziel});
        if (fall.loeschenZuerst) {
            EXPECT_FALSE(zweite.ok()) << "the content names the row deleted meanwhile";
            EXPECT_FALSE(zeileDanach.has_value());
            EXPECT_FALSE(objekte().contains(fall.ziel));
        } else {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
            ASSERT_TRUE(zeileDanach.has_value()) << "named by the content: marked, not removed";
            EXPECT_FALSE(zeileDanach->isNull("LoeDat"));
            EXPECT_TRUE(objekte().contains(fall.ziel));
        }
        // Looks at the whole table and at both references, the object's number and the
        // playground's in Gruppe, since either could be left pointing at nothing.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO051 a WHERE NOT EXISTS (SELECT 1 FROM VAKO010 o WHERE o.LfdNr=a.LfdNr_VAKO010)"
                                " OR NOT EXISTS (SELECT 1 FROM VAKO010 p WHERE p.LfdNr=a.Gruppe)")
                      .toInt(),
                  0)
            << "a content row names a row that is gone";
        conn().execute("UPDATE VAKO010 SET LoeDat=NULL, LoeKenn=NULL");
    }
    a->connection->close();
}

// ---- the two trees ------------------------------------------------------------------------------

TEST_F(Inhalt, SourceListByKind) {
    // kinds below 3: playgrounds only, by class and name
    EXPECT_EQ(bild(editor(1).SQL_SPP_Quelle()), (QStringList{"10:", "50:", "1:"}));
    // from 3: playgrounds with their objects; deleted and removed playgrounds give neither playground nor
    // objects, a storage place neither
    EXPECT_EQ(bild(editor(3).SQL_SPP_Quelle()), (QStringList{"1:2,3,4", "10:11", "50:51"}));

    // 9 takes object 3 off the list while 8 leaves object 4 on it.
    conn().execute("UPDATE VAKO010 SET Dauer_Entf=9 WHERE LfdNr=?", {3});
    conn().execute("UPDATE VAKO010 SET Dauer_Entf=? WHERE LfdNr=?", {8, 4});
    AtrInhalt e = editor(4);
    ASSERT_TRUE(e.Quelle2Auftrag(objekt(1, 2)).ok());
    const InhaltBaum q = e.SQL_SPP_Quelle();
    // Object 2 is in the order and 3 is removed, which leaves 4 under the head node of playground
    // 1.
    EXPECT_EQ(bild(q), (QStringList{"1*:4", "10:11", "50:51"}))
        << "a playground in the order shows its other objects under a head node; removed for good is not offered";
    EXPECT_EQ(q.plaetze[0].name, "Stadtpark");
    // The head node counts as a playground: 1, 10 and 50 with the objects 4, 11 and 51.
    EXPECT_EQ(quelleTitel(q, false, 4), "3 Plätze  mit 3 Objekte/n noch nicht zugeordnet");
    EXPECT_EQ(alleHinzuText(q), "Alle 3 Plätze HINZU");

    const InhaltBaum z = e.SQL_Sort(kAuftrag);
    EXPECT_EQ(bild(z), (QStringList{"1:2"}));
    EXPECT_EQ(zielTitel(z.anzPlaetze, z.anzObjekte, 4), "1 Platz mit 1 Objekt/en im Auftrag enthalten");
}

TEST_F(Inhalt, FiltersNarrowTheSource) {
    conn().execute("UPDATE VAKO010 SET Ort_OT=? WHERE LfdNr IN (?, ?)", {QStringLiteral("Nord"), 1, 50});
    // A dash counts as no entry, so ortsteile() gives only Nord.
    conn().execute("UPDATE VAKO010 SET Ort_OT='-' WHERE LfdNr=?", {10});
    conn().execute("UPDATE VAKO010 SET ObjektKlasse=? WHERE LfdNr=?", {QStringLiteral("Bank"), 11});
    AtrInhalt e = editor(3);
    EXPECT_EQ(e.ortsteile(), QStringList{"Nord"});
    // Classes come from objects alone; the playgrounds' KSP is not among them.
    EXPECT_EQ(e.objektKlassen(), (QStringList{"Bank", "Spielgerät"}));
    InhaltFilter f;
    f.ortsteile = {"Nord"};
    EXPECT_EQ(bild(e.SQL_SPP_Quelle(f)), (QStringList{"1:2,3,4", "50:51"}));
    f = {};
    f.objektKlassen = {"Bank"};
    // The class filter fits the bench but not playground 10 itself, which has class KSP, so the
    // playground is there only as a head node, though nothing of it is in the order.
    EXPECT_EQ(bild(e.SQL_SPP_Quelle(f)), (QStringList{"10*:11"}));
}

TEST_F(Inhalt, MarkedKindListsOnlyObjectsWithALiveIntervalOfThatKind) {
    // Schutz 1 on kind 5 marks the kind, and order 7 is switched to it, so ladeAuftrag has
    // something to find and sonder() becomes true.
    testsupport::mitGenannten(conn(), "VAKO058", Record{{"Mandant", 1}, {"LfdNr", 1}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"ArtLfdNr", 5}, {"Schutz", 1}});
    conn().execute("UPDATE VAKO061 SET AtrArtKz=? WHERE LfdNr=?", {5, 7});
    auto intervall = [&](int lfdnr, int objekt, int art, const QVariant& loeDat = {}) {
        testsupport::mitGenannten(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", lfdnr}, {"LfdNr_VAKO010", objekt}, {"PruefLfdNr", art}, {"LoeDat", loeDat}});
    };
    // Objects 2 and 11 pass. Object 3's interval is deleted, object 4's is for kind 4, and object
    // 21's playground is deleted.
    intervall(1, 2, 5);
    intervall(2, 3, 5, QDateTime(QDate(2023, 5, 1), QTime(9, 0)));
    intervall(3, 4, 4);
    intervall(4, 11, 5);
    intervall(5, 21, 5);   // its playground is deleted
    AtrInhalt e(dm(), InhaltKontext{kAuftrag, 7, 1, 2024, 1, 3, {}});
    ASSERT_TRUE(e.ladeAuftrag());
    EXPECT_TRUE(e.sonder());
    EXPECT_EQ(e.status(), QChar('1'));

    EXPECT_EQ(bild(e.SQL_SPP_Quelle()), (QStringList{"1:2", "10:11"}));
    ASSERT_TRUE(e.Quelle2Auftrag(objekt(1, 2)).ok());
    // Objects 3 and 4 have no live interval of kind 5, so nothing is left of playground 1 and no
    // head node appears for it.
    EXPECT_EQ(bild(e.SQL_SPP_Quelle()), (QStringList{"10:11"}));
}

// ---- follow-up orders ---------------------------------------------------------------------------

TEST_F(Inhalt, FollowUpCopiesThePredecessorsContentIntoAnEmptyOrderOnly) {
    AtrInhalt alt = editor(3);
    ASSERT_TRUE(alt.Quelle2Auftrag(objekt(1, 2)).ok());
    ASSERT_TRUE(alt.Quelle2Auftrag(objekt(10, 11)).ok());
    // The predecessor's rows get a non-zero OrdnungsNr, so the 0 in the copies shows that it was
    // reset and not copied.
    conn().execute("UPDATE VAKO051 SET OrdnungsNr=?, AtrStatus=3 WHERE AtrNrS=?", {4, kAuftrag});

    // The follow-up has its own order number and LfdNr 8, and these go into the copies in place of
    // the predecessor's.
    AtrInhalt neu(dm(), InhaltKontext{"2024-00002", 8, 2, 2024, 1, 3, {}});
    neu.setzeAuftrag('0', 3, false);
    ASSERT_TRUE(neu.Schreib_Atr_Folge(kAuftrag).ok());
    const db::Rows rows = inhalt("2024-00002");
    ASSERT_EQ(rows.size(), 4);
    for (const db::Row& r : rows) {
        EXPECT_EQ(r.toInt("OrdnungsNr"), 0);
        EXPECT_EQ(r.toInt("LfdNr_VAKO061"), 8);
        EXPECT_EQ(r.toInt("Gruppe"), r.toInt("Gruppe_VAKO010")) << "copied rows hang under their playground";
    }
    EXPECT_EQ(rows[1].str("TreeTitle"), "Schaukel 2");

    ASSERT_TRUE(neu.Schreib_Atr_Folge(kAuftrag).ok());
    EXPECT_EQ(inhalt("2024-00002").size(), 4) << "an order with content gets nothing copied";
}

// Old data: playground 10 and its bench name customer 99 that is gone. Adding them, and copying them into a
// follow-up, stores the rows with no customer and names the rows to mend.
TEST_F(Inhalt, AnObjectsCustomerThatIsGoneIsCopiedAsNoneAndNamed) {
    // Customer 99 has to exist while the objects are pointed at it and is deleted afterwards.
    testsupport::zeilenDa(conn(), "VAKO001", {99});
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr IN (?, ?)", {99, 10, 11});
    {
        // Lives only to the closing brace, so the writes under test run outside it.
        const core::VerweiseUngeprueft alteDaten;   // removed by hand, as older versions did
        conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {99});
    }
    const QString hinweis = "Hinweis:\r\n\r\nDer Spielplatz „Am Teich“ (Ident-Nr. SP-10) nennt den Kunden 99, den es nicht mehr gibt; "
                            "bitte im Objekt-Fenster den Kunden neu wählen.\r\nDas Objekt „Bank“ (Ident-Nr. SP-11) nennt den Kunden 99, den "
                            "es nicht mehr gibt; bitte im Objekt-Fenster den Kunden neu wählen.\r\n\r\nGespeichert wurde ohne diese Verweise.";
    // The order of the cases matters: the follow-up copies what the first case stored in order 7.
    // Those rows have customer 0, yet the notice names 99 again, so the copy takes the customer
    // from the objects and not from the predecessor's rows.
    const struct Fall {
        const char* was;
        std::function<core::WriteResult(AtrInhalt&)> schreiben;
        QString atrNrS;
    } faelle[] = {
        {"added", [](AtrInhalt& e) { return e.Quelle2Auftrag(objekt(10, 11)); }, kAuftrag},
        {"copied into the follow-up", [](AtrInhalt& e) { return e.Schreib_Atr_Folge(kAuftrag); }, "2024-00002"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        AtrInhalt e(dm(), InhaltKontext{f.atrNrS, f.atrNrS == kAuftrag ? 7 : 8, 1, 2024, 1, 3, {}});
        e.setzeAuftrag(f.atrNrS == kAuftrag ? '1' : '0', 3, false);
        const core::WriteResult r = f.schreiben(e);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(objekte(f.atrNrS), (QList<int>{10, 11}));
        for (const db::Row& z : inhalt(f.atrNrS)) EXPECT_EQ(z.toInt("LfdNr_VAKO001"), 0);
        EXPECT_EQ(e.hinweisNehmen(), hinweis);
        EXPECT_EQ(e.hinweisNehmen(), "") << "said once";
    }
}

// ---- status and texts ---------------------------------------------------------------------------

TEST(AtrInhaltStatus, MovesAreGatedByStatusAndAccessLevel) {
    struct Fall {
        Bewegung b;
        char status;
        int zugriff;
        bool gesperrt;
    };
    // Status 3 at level 1 stops the double clicks but lets KlickZiel through, while status 2 stops
    // KlickZiel too. Level 9 gets past 2 and 7 in the cases tried.
    const Fall faelle[] = {
        {Bewegung::KlickQuelle, '1', 1, false}, {Bewegung::KlickQuelle, '2', 1, true},  {Bewegung::KlickQuelle, '2', 9, false},
        {Bewegung::DoppelQuelle, '3', 1, true}, {Bewegung::DoppelQuelle, '0', 1, false}, {Bewegung::DoppelQuelle, '7', 9, false},
        {Bewegung::KlickZiel, '2', 1, true},    {Bewegung::KlickZiel, '3', 1, false},   {Bewegung::DoppelZiel, '3', 1, true},
        {Bewegung::DoppelZiel, '2', 9, false},
    };
    // bewegungGesperrt gives the refusal text, and an empty text means the move may go.
    for (const Fall& f : faelle)
        EXPECT_EQ(!bewegungGesperrt(f.b, QChar(f.status), f.zugriff, kAuftrag).isEmpty(), f.gesperrt)
            << int(f.b) << ' ' << f.status << ' ' << f.zugriff;
    EXPECT_EQ(bewegungGesperrt(Bewegung::DoppelQuelle, '2', 1, kAuftrag),
              "ACHTUNG:\r\n\r\nder Auftrag >2024-00001< ist bereits ABGESCHLOSSEN und darf deshalb NICHT mehr verändert werden!");
    EXPECT_FALSE(alleSichtbar('2'));
    EXPECT_TRUE(alleSichtbar('1'));
    EXPECT_EQ(statusWort('7').text, "STORNIERT");
}
