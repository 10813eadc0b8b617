/*
 * Checks the queries, colours and tree behind the order monitor. Two plain tests pass hand-made
 * rows and values to the colour and icon functions; the others use the Pruefung fixture, whose
 * SetUp() stores customers and playgrounds. A test adds orders, contents and findings, builds a
 * query from a selection struct and compares the returned numbers in order, so sorting is checked
 * along with filtering. Tenant mode is a field of dm() that tests switch midway, so checks before
 * and after that line are not interchangeable.
 */
#include "tasks/SPP_Monitoring_Pruefung.h"
#include "tasks/SPP_Monitoring_Auswahl.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Conditions.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QSqlField>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace tasks;
using core::Record;

namespace {

QDateTime am(int y, int m, int d, int h = 12, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Makes a row without a database. An invalid QVariant gives a null field, which is how the cases
// express a missing date. Columns follow the map's key order, so read them by name.
db::Row zeile(const QVariantMap& werte) {
    QSqlRecord rec;
    for (auto it = werte.begin(); it != werte.end(); ++it) {
        QSqlField f(it.key(), it.value().metaType());
        f.setValue(it.value());
        rec.append(f);
    }
    return db::Row(rec);
}

// An active order stays blue even with an actual end, but is red when its start has passed without
// a real start. Otherwise an actual end gives green, even when later than planned (12 May against
// 10 May). Without one the planned end decides: against the fixed 20 May, 18 May is red and 21 May
// black.
TEST(AuftragsFarbe, LateStartedCancelledAndEnded) {
    const QDate heute(2025, 5, 20);
    const QVariant leer;
    struct Fall {
        const char* was;
        QString status;
        QVariant start, startIst, planEnde, ende;
        QColor farbe;
    } const faelle[] = {
        {"active, due to start yesterday, not started", "1 AKTIV", QDate(2025, 5, 19), leer, QDate(2025, 5, 30), leer, Qt::red},
        {"active, started, ending in ten days", "1 AKTIV", QDate(2025, 5, 19), QDate(2025, 5, 19), QDate(2025, 5, 30), leer, Qt::blue},
        {"a bare status digit counts the same", "1", QDate(2025, 5, 19), QDate(2025, 5, 19), QDate(2025, 5, 30), leer, Qt::blue},
        {"cancelled, whatever its dates", "7 storniert", QDate(2025, 1, 1), leer, QDate(2025, 1, 2), leer, QColor(0x80, 0x80, 0x80)},
        {"not active, planned end 5 days ago", "0", QDate(2025, 5, 1), QDate(2025, 5, 1), QDate(2025, 5, 15), leer, Qt::red},
        {"not active, planned end 2 days ago", "0", QDate(2025, 5, 1), QDate(2025, 5, 1), QDate(2025, 5, 18), leer, Qt::red},
        {"not active, planned end tomorrow", "0", QDate(2025, 5, 1), QDate(2025, 5, 1), QDate(2025, 5, 21), leer, Qt::black},
        {"ended", "2", QDate(2025, 5, 1), QDate(2025, 5, 1), QDate(2025, 5, 10), QDate(2025, 5, 12), QColor(0x00, 0x80, 0x00)},
        {"ended but still active", "1", QDate(2025, 5, 1), QDate(2025, 5, 1), QDate(2025, 5, 30), QDate(2025, 5, 12), Qt::blue},
        {"no planned end counts as passed", "2", QDate(2025, 5, 1), QDate(2025, 5, 1), leer, leer, Qt::red},
    };
    for (const Fall& f : faelle) {
        const db::Row r = zeile({{"Status", f.status}, {"StartDatum", f.start}, {"StartDatumIST", f.startIst},
                                 {"EndDatumPlan", f.planEnde}, {"EndDatumTats", f.ende}});
        EXPECT_EQ(auftragsFarbe(r, heute), f.farbe) << f.was;
    }
}

// No dates are involved here: the leading digit of the status decides, and an empty text falls
// back to black. ampel() returns an icon number that differs from the class, such as 1 for class
// 2, and 0 for null.
TEST(AuftragsFarbe, OrderNodeStatusTextAndIcons) {
    EXPECT_EQ(statusFarbe("1"), QColor(Qt::blue));
    EXPECT_EQ(statusFarbe("1 AKTIV"), QColor(Qt::blue));
    EXPECT_EQ(statusFarbe("3 fertig"), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(statusFarbe(""), QColor(Qt::black));
    EXPECT_EQ(ampel(QVariant()), 0);
    EXPECT_EQ(ampel(8), 9);
    EXPECT_EQ(ampel(2), 1);
    EXPECT_EQ(ampel(3), 2);
    EXPECT_EQ(ampel(6), 3);
}

// Customers 12 and 15, playgrounds 112 (objects 1, 2) and 115 (object 4), and a third playground 120 of
// customer 12.
class Pruefung : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp() leaves that function alone, so without this check
        // the inserts would still run.
        if (HasFatalFailure()) return;
        // A playground has kind 1 and its own number as group; an object has kind 2 and its
        // playground's number, as object 1 has 112.
        objekt(112, 112, 12, 1);
        objekt(115, 115, 15, 1);
        objekt(120, 120, 12, 1);
        objekt(1, 112, 12, 2);
        objekt(2, 112, 12, 2);
        objekt(4, 115, 15, 2);
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 12}, {"KdNr", "K12"}, {"Name1", "Stadt A"}});
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 15}, {"KdNr", "K15"}, {"Name1", "Stadt B"}});
    }
    // The fields in mehr are set after the defaults and so win over them; the other helpers with
    // mehr work alike.
    void objekt(int nr, int gruppe, int kunde, int art, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"LfdNr_VAKO001", kunde}, {"ObjektArt", art},
                 {"TreeTitle", QString("Obj %1").arg(nr)}, {"ObjektBezeichnung", QString("Bez %1").arg(nr)}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    void auftrag(int nr, const QString& atrNrS, const QVariant& start, int kunde = 12, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"AtrNrS", atrNrS}, {"StartDatum", start}, {"LfdNr_VAKO001", kunde},
                 {"Status", "1"}, {"AtrArtKz", 1}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO061", r);
    }
    // A line whose object equals platz is the playground's own line and gets kind 1; (1, 112) is
    // an object on it, kind 2.
    void inhalt(int nr, const QString& atrNrS, int obj, int platz, const QVariant& ordnungsNr, const QVariant& prf = {}) {
        testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", nr}, {"AtrNrS", atrNrS}, {"LfdNr_VAKO010", obj},
                                                            {"Gruppe_VAKO010", platz}, {"OrdnungsNr", ordnungsNr}, {"PrfDatum", prf},
                                                            {"TreeTitle", QString("I%1").arg(nr)}, {"ObjektArt", obj == platz ? 1 : 2}});
    }
    // Writes fk to both class columns. A finding on a playground itself needs ObjektArt 1 through
    // mehr.
    void befund(int nr, int obj, int fk, const QDateTime& prf, const QString& atrNrS, const Record& mehr = {}) {
        Record r{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", obj}, {"ObjektArt", 2}, {"Letzt_FK", fk}, {"Fehlerklasse", fk},
                 {"Prf_Datum", prf}, {"AtrNrS", atrNrS}, {"TreeTitle", QString("B%1").arg(nr)}};
        for (const QString& f : mehr.fields()) r.set(f, mehr.value(f));
        testsupport::mitGenannten(conn(), "VAKO020", r);
    }
    QStringList werte(const core::GridQuery& q, const QString& feld) {
        QStringList n;
        for (const db::Row& r : conn().select(core::gridSql(q), q.binds)) n << r.str(feld);
        return n;
    }
    static AuftragsAuswahl jahr2025() { return {.von = QDate(2025, 1, 1), .bis = QDate(2025, 12, 31)}; }
    QStringList auftraege(AuftragsAuswahl a, const QString& sortFeld = {}, const QString& richtung = {}) {
        // Without a valid start date both ends are replaced by the year 2025, so a selection
        // naming just an order still has a period.
        if (!a.von.isValid()) a.von = QDate(2025, 1, 1), a.bis = QDate(2025, 12, 31);
        return werte(auftragAbfrage(dm(), monitorTabellen(dm(), {}), a, false, sortFeld, richtung), "AtrNrS");
    }
    QList<int> nummern(const core::GridQuery& q, const QString& feld = "LfdNr") {
        QList<int> n;
        for (const QString& s : werte(q, feld)) n << s.toInt();
        return n;
    }
};

// Both end days belong to the period: 1 and 31 March are in, 28 February and 1 April out. S-5
// starts on 10 March, so its prefix alone keeps it off the list.
TEST_F(Pruefung, OrdersOfThePeriodByWholeDaysNeverSNumbers) {
    auftrag(1, "A-1", QDate(2025, 2, 28));
    auftrag(2, "A-2", QDate(2025, 3, 1));
    // With SQLite the last day carries a time, which a comparison up to midnight at the start of
    // 31 March would lose.
    auftrag(3, "A-3", conn().engine() == db::Engine::SQLite ? QVariant(am(2025, 3, 31, 14, 30)) : QVariant(QDate(2025, 3, 31)));
    auftrag(4, "A-4", QDate(2025, 4, 1));
    auftrag(5, "S-5", QDate(2025, 3, 10));
    EXPECT_EQ(auftraege({.von = QDate(2025, 3, 1), .bis = QDate(2025, 3, 31)}), (QStringList{"A-2", "A-3"}));
    // an order number lists that order whatever its start date, but never an "S-" order
    EXPECT_EQ(auftraege({.von = QDate(2025, 3, 1), .bis = QDate(2025, 3, 1), .atrNrS = "A-4"}), (QStringList{"A-4"}));
    EXPECT_EQ(auftraege({.atrNrS = "S-5"}), QStringList{});
    // the status still applies to an order number: none of them has ended
    EXPECT_TRUE(auftraege({.atrStatus = 2, .atrNrS = "A-4"}).isEmpty());
}

// Sorting goes by customer first, then by the chosen column. Descending by planned end puts A-3 (7
// March) before A-2 (5 March), yet A-1 with 9 March stays behind both because it belongs to
// customer 15. Customer 20 has no customer row and its order is still listed.
TEST_F(Pruefung, OrdersHonourTheCustomerFilterAndSortWithinCustomers) {
    auftrag(1, "A-1", QDate(2025, 3, 1), 15, {{"EndDatumPlan", QDate(2025, 3, 9)}});
    auftrag(2, "A-2", QDate(2025, 3, 2), 12, {{"EndDatumPlan", QDate(2025, 3, 5)}});
    auftrag(3, "A-3", QDate(2025, 3, 3), 12, {{"EndDatumPlan", QDate(2025, 3, 7)}});
    auftrag(4, "A-4", QDate(2025, 3, 4), 20);
    EXPECT_EQ(auftraege({}), (QStringList{"A-2", "A-3", "A-1", "A-4"}));   // no tenant mode: every customer
    EXPECT_EQ(auftraege({}, "ENDDATUMPLAN", " DESC "), (QStringList{"A-3", "A-2", "A-1", "A-4"}));
    dm().GlMandSys = 1;
    dm().GlLiZugriff001 = QStringList{"12", "15"};
    EXPECT_EQ(auftraege({}), (QStringList{"A-2", "A-3", "A-1"}));
    // A chosen customer replaces the permitted list: 20 is not in it.
    EXPECT_EQ(auftraege({.akt_kunde = 20}), (QStringList{"A-4"}));
    // Built with tenant mode and the list on, so the queries derived from q stay within customers
    // 12 and 15. Customer 12 has two orders but appears once.
    const core::GridQuery q = auftragAbfrage(dm(), monitorTabellen(dm(), {}), jahr2025(), false, {}, {});
    EXPECT_EQ(werte(auftragsKunden(dm(), q), "Name1"), (QStringList{"Stadt A", "Stadt B"}));
    EXPECT_EQ(werte(auftraegeVonKunde(dm(), q, 15), "AtrNrS"), (QStringList{"A-1"}));
    EXPECT_EQ(werte(auftraegeVonKunde(dm(), q, 15), "KdName1"), (QStringList{"Stadt B"}));
}

TEST_F(Pruefung, ContentOfAnOrderAndOfOnePlayground) {
    inhalt(1, "A-1", 112, 112, 3, QDate(2025, 3, 2));
    inhalt(2, "A-1", 1, 112, 5);
    inhalt(3, "A-1", 2, 112, 1);
    inhalt(4, "A-1", 115, 115, QVariant());
    inhalt(5, "A-2", 120, 120, 2);
    const MonitorTabellen t = monitorTabellen(dm(), {});
    EXPECT_EQ(nummern(inhaltAbfrage(dm(), t, {.atrNrS = "A-1", .sortierung = 0}), "LfdNr_VAKO010"), (QList<int>{112, 115}));
    // altAtrNrS takes precedence, so these are the lines of A-2.
    EXPECT_EQ(nummern(inhaltAbfrage(dm(), t, {.atrNrS = "A-1", .altAtrNrS = "A-2"}), "LfdNr_VAKO010"), (QList<int>{120}));
    EXPECT_EQ(nummern(inhaltAbfrage(dm(), t, {.atrNrS = "A-1", .platz = 112, .nurPlatz = true}), "LfdNr_VAKO010"), (QList<int>{112}));
    // ohnePlatz leaves out the playground's own line. Object 1 precedes 2 although their
    // OrdnungsNr are 5 and 1, so this sorting does not follow that column.
    EXPECT_EQ(nummern(inhaltAbfrage(dm(), t, {.atrNrS = "A-1", .platz = 112, .ohnePlatz = true, .sortierung = 3}), "LfdNr_VAKO010"),
              (QList<int>{1, 2}));
    struct Fall {
        int klasse;
        QList<int> objekte;
    } const faelle[] = {{1, {2}}, {3, {112}}, {4, {1}}, {6, {112, 1}}};
    // OrdnungsNr is 3 for 112, 5 for object 1 and 1 for object 2. Class 4 therefore finds the 5,
    // and class 6 takes both the 3 and the 5 but not the 1.
    for (const Fall& f : faelle)
        EXPECT_EQ(nummern(inhaltAbfrage(dm(), t, {.atrNrS = "A-1", .platz = 112, .klasse = f.klasse, .sortierung = 3}), "LfdNr_VAKO010"),
                  f.objekte)
            << f.klasse;
    EXPECT_EQ(auftragsPlaetze(dm(), t, "A-1", 0), 2);
    dm().GlMandSys = 1;
    EXPECT_EQ(auftragsPlaetze(dm(), t, "A-1", 15), 1);
}

// The list is newest first, hence 2 (2023) before 1 (2020). The age limit for other orders follows
// calendar years: seen from 20 May 2025, 1 January 2023 is still in, though more than two years
// back.
TEST_F(Pruefung, RecentFindingsOfAnObject) {
    const QDate heute(2025, 5, 20);
    befund(1, 1, 1, am(2020, 1, 1), "A-1");          // of the order: listed whatever its class and age
    befund(2, 1, 3, am(2023, 1, 1, 0, 5), "A-0");    // another order, class 3, after 31.12.2022
    befund(3, 1, 3, am(2022, 12, 31, 23, 0), "A-0"); // too old
    befund(4, 1, 1, am(2025, 1, 1), "A-0");          // class 1 of another order
    befund(5, 1, 9, am(2025, 1, 1), "A-1");          // current class 9
    befund(6, 2, 5, am(2025, 1, 1), "A-1");          // another object
    const MonitorTabellen t = monitorTabellen(dm(), {});
    EXPECT_EQ(nummern(objektBefunde(dm(), t, 112, 1, "A-1", heute)), (QList<int>{2, 1}));
    // Twelve findings, 10 to 21, all newer than finding 2. The list stops at ten, so they push 2
    // out.
    for (int n = 10; n < 22; ++n) befund(n, 1, 4, am(2025, 2, 1), "A-1");
    const QList<int> zehn = nummern(objektBefunde(dm(), t, 112, 1, "A-1", heute));
    EXPECT_EQ(zehn.size(), 10);
    EXPECT_FALSE(zehn.contains(2));
}

// A playground is open when it has no finding in the period. 112 was inspected on 31 March at
// 23:00 and is done; the finding on 120 falls ten minutes into 1 April and leaves it open. 121 and
// 122 have none either, but Dauer_Entf and LoeDat keep them off the list.
TEST_F(Pruefung, PlaygroundsNotYetInspected) {
    objekt(121, 121, 12, 1, {{"Dauer_Entf", 9}});
    objekt(122, 122, 12, 1, {{"LoeDat", am(2025, 1, 1)}});
    befund(1, 112, 1, am(2025, 3, 31, 23, 0), "A-1", {{"ObjektArt", 1}});   // header in the period
    befund(2, 120, 1, am(2025, 4, 1, 0, 10), "A-1", {{"ObjektArt", 1}});    // the day after
    const MonitorTabellen t = monitorTabellen(dm(), {});
    const OffenAuswahl a{.von = QDate(2025, 3, 1), .bis = QDate(2025, 3, 31)};
    EXPECT_EQ(nummern(nichtBegonnen(dm(), t, a)), (QList<int>{115, 120}));
    EXPECT_EQ(nummern(nichtBegonnen(dm(), t, {.von = a.von, .bis = a.bis, .kunde = 12})), (QList<int>{120}));
    EXPECT_EQ(werte(nichtBegonnenKunden(dm(), t, a), "KdNr"), (QStringList{"K12", "K15"}));
    dm().GlMandSys = 1;
    EXPECT_EQ(nummern(nichtBegonnen(dm(), t, {.von = a.von, .bis = a.bis, .akt_kunde = 15})), (QList<int>{115}));
    // with an order: its playgrounds without a finding of that order
    inhalt(1, "A-7", 112, 112, QVariant());
    // 115 has a finding of A-7 and is done. The finding on 112 belongs to A-1, which does not
    // count here, so 112 stays open.
    inhalt(2, "A-7", 115, 115, QVariant());
    befund(3, 115, 2, am(2025, 5, 1), "A-7");
    dm().GlMandSys = 0;
    EXPECT_EQ(nummern(nichtBegonnen(dm(), t, {.atrNrS = "A-7"})), (QList<int>{112}));
}

// The levels are customers, orders and order contents. Customer 12 has three orders, one more than
// a chunk, so a single fetch cannot complete it.
TEST_F(Pruefung, TreeReadsChildrenWhenExpandedAChunkAtATime) {
    for (int i = 1; i <= 5; ++i) auftrag(i, QString("A-%1").arg(i), QDate(2025, 3, i), i <= 3 ? 12 : 15);
    inhalt(1, "A-1", 112, 112, 3);
    inhalt(2, "A-1", 120, 120, 2);
    const MonitorTabellen t = monitorTabellen(dm(), {});
    const core::GridQuery q = auftragAbfrage(dm(), t, jahr2025(), true, {}, {});
    // Declared after q and t, which the level functions capture by reference and which must
    // outlive the model's reads.
    BaumModell m(conn());
    m.setTitel({"Prüf-Art", "Status"});
    m.setChunk(2);
    ASSERT_TRUE(m.setEbenen(auftragsKunden(dm(), q),
                            {[&](const db::Row& k) { return auftraegeVonKunde(dm(), q, k.toInt("LfdNr_VAKO001")); },
                             [&](const db::Row& a) { return inhaltAbfrage(dm(), t, {.atrNrS = a.str("AtrNrS")}); }}));
    ASSERT_EQ(m.rowCount(), 2);
    EXPECT_EQ(m.total(), 2);
    const QModelIndex kunde = m.index(0, 0);
    // Children are promised before they are read, so a view can offer to expand the row; reading
    // settles the answer, as the order without content shows below.
    EXPECT_TRUE(m.hasChildren(kunde));
    EXPECT_EQ(m.rowCount(kunde), 0);   // nothing read before it is expanded
    ASSERT_TRUE(m.canFetchMore(kunde));
    m.fetchMore(kunde);
    EXPECT_EQ(m.rowCount(kunde), 2);   // one chunk
    // Reads the remaining rows, here the third order.
    m.lesen(kunde);
    ASSERT_EQ(m.rowCount(kunde), 3);
    const QModelIndex a1 = m.index(0, 0, kunde);
    EXPECT_EQ(m.row(a1).str("AtrNrS"), "A-1");
    EXPECT_EQ(m.parent(a1), kunde);
    m.lesen(a1);
    ASSERT_EQ(m.rowCount(a1), 2);
    EXPECT_EQ(m.ebene(m.index(1, 0, a1)), 2);
    EXPECT_FALSE(m.hasChildren(m.index(1, 0, a1)));   // the last level has none
    m.lesen(m.index(1, 0, kunde));                    // an order without content
    EXPECT_FALSE(m.hasChildren(m.index(1, 0, kunde)));
}

} // namespace
