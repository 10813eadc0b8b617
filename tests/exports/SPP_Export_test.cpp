/*
 * Checks the export that copies one customer's rows into a hand-over database of its own, working
 * on the class directly without a window. The fixture sets up three customers in two tenants; the
 * tests run BtnStartClick() and compare the copy with its source, row by row as text, together
 * with the memo lines and the log in VAKO081. The other tests cover a repeated export, a failure
 * halfway, a second workstation writing at the same time, and links lying where the partial file
 * goes. What they hold the export to is that a hand-over is either complete or left as it was.
 */
#include "exports/SPP_Export.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDir>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using namespace exports;
using core::Record;

namespace {

// Tenant 1: customer 5 with playground 100, object 101, a site address, a record-card entry, a finding and
// a task; customer 6 with the same kinds of rows. Tenant 2 has a customer 5 too.
class Uebergabe : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        struct Kunde { int mandant, kunde, basis; };
        // The base number keeps the three apart: customer 5 of tenant 1 has playground 100 and
        // object 101, customer 6 has 200 and 201, tenant 2 has 300 and 301. Address, record-card
        // entry, finding and task reuse the playground's number in their own tables, but finding
        // and task point at the object, the address at the playground.
        for (const Kunde& k : {Kunde{1, 5, 100}, Kunde{1, 6, 200}, Kunde{2, 5, 300}}) {
            const int p = k.basis, o = k.basis + 1;
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", k.mandant}, {"LfdNr", p}, {"Gruppe", p}, {"ObjektArt", 1},
                                                         {"TreeTitle", QStringLiteral("Platz %1").arg(p)}, {"LfdNr_VAKO001", k.kunde}});
            testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", k.mandant}, {"LfdNr", o}, {"Gruppe", p}, {"ObjektArt", 2},
                                                         {"TreeTitle", QStringLiteral("Schaukel %1").arg(o)}, {"LfdNr_VAKO001", k.kunde},
                                                         {"ErstDat", QDateTime(QDate(2024, 3, 5), QTime(9, 30))}});
            testsupport::mitGenannten(conn(), "VAKO012", Record{{"Mandant", k.mandant}, {"LfdNr", p}, {"LfdNr_VAKO010", p},
                                                         {"Adr_Ort", QStringLiteral("Ort %1").arg(p)}});
            testsupport::mitGenannten(conn(), "VAKO011", Record{{"Mandant", k.mandant}, {"LfdNr", p}, {"LfdNr_VAKO001", k.kunde},
                                                         {"Text", QStringLiteral("Eintrag %1").arg(p)}, {"DokDat", QDate(2024, 2, 1)}});
            testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", k.mandant}, {"LfdNr", p}, {"LfdNr_VAKO010", o}, {"LfdNr_VAKO001", k.kunde},
                                                         {"Fehlerklasse", 3}, {"Befund1", QStringLiteral("Kette „verschlissen“")}});
            testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", k.mandant}, {"LfdNr", p}, {"LfdNr_VAKO001", k.kunde},
                                                         {"LfdNr_VAKO010", o}, {"Kurztext", QStringLiteral("Kette tauschen")}});
        }
        // Customer 5 and workstation 3 give the name VAKO_5_Z3, which uebergabe() and several
        // checks have written out.
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlKdNr = QStringLiteral("K5");
        dm().GlWSNr = QStringLiteral("3");
    }

    void TearDown() override {
        // fixed names on the shared PostgreSQL server: leave none behind
        if (dm_.connection) {
            db::Resolver r(conn());
            // The names the tests here produce: the usual one, the one for external workstation
            // 12, and the one without a chosen customer. Each is tried together with its partial
            // name, and each drop has its own try, so one that fails does not keep the others from
            // being dropped.
            for (const char* n : {"VAKO_5_Z3", "VAKO_5_E12", "VAKO_0_Z3"})
                for (const QString& d : {QString::fromLatin1(n), db::Resolver::partialName(QString::fromLatin1(n))})
                    try {
                        if (r.databaseExists(d)) r.dropDatabase(d);
                    } catch (const db::DbError&) {
                    }
        }
        VakoDbTest::TearDown();
    }

    // Table and condition go into the statement as they are, so a name qualified by inDatabase()
    // works too; values belong in binds. The order by LfdNr lets two results be compared position
    // by position.
    db::Rows zeilen(const QString& table, const QString& where = {}, const QVariantList& binds = {}) {
        return conn().select(QStringLiteral("SELECT * FROM ") + table + (where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where) +
                                 QStringLiteral(" ORDER BY LfdNr"),
                             binds);
    }
    // every column of every row as text, for comparing a copy with its source
    static QStringList text(const db::Rows& rows) {
        // Fields are written as "name=value" with the name in lower case and then sorted, so a
        // copy whose columns come in another order or spelling still compares equal. The order of
        // the rows does count.
        QStringList out;
        for (const db::Row& r : rows) {
            QStringList f;
            for (int i = 0; i < r.count(); ++i) f << r.fieldName(i).toLower() + QLatin1Char('=') + r.value(i).toString();
            f.sort();
            out << f.join(QLatin1Char('|'));
        }
        return out;
    }
    // Reads the copy for customer 5 and workstation 3 only; tests that change either of them
    // attach their database themselves.
    db::Rows uebergabe(const QString& table) {
        db::Resolver r(conn());
        r.attach(QStringLiteral("VAKO_5_Z3"));
        return zeilen(r.inDatabase(QStringLiteral("VAKO_5_Z3"), table));
    }
    // One line for each log row, in the order written: status, text, direction and the external
    // flag, as in "ok|Export Kartei ok.|EXP-I->E|0".
    QStringList protokoll() {
        QStringList out;
        for (const db::Row& r : conn().select(QStringLiteral("SELECT VStat, VText, VArt, Extern FROM VAKO081 ORDER BY LfdNr")))
            out << r.str("VStat") + QLatin1Char('|') + r.str("VText") + QLatin1Char('|') + r.str("VArt") + QLatin1Char('|') +
                       QString::number(r.toInt("Extern"));
        return out;
    }
};

TEST_F(Uebergabe, CopiesOnlyTheTenantsCustomerAndLogsEachStep) {
    // Declared ahead of the export, because the callback keeps a reference to it.
    QStringList memo;
    SPP_Export e(dm(), [&](const QString& z) { memo << z; });
    e.Vorlauf();
    ASSERT_TRUE(e.BtnStartClick());
    EXPECT_EQ(uebergabeDatenbank(dm()), QStringLiteral("VAKO_5_Z3"));
    const QString kunde = QStringLiteral("Mandant = ? AND LfdNr_VAKO001 = ?");
    // The expected rows come from the source with tenant and customer both in the condition. A row
    // of customer 6, or of customer 5 in tenant 2, would show up as a surplus line.
    EXPECT_EQ(text(uebergabe("VAKO010")), text(zeilen("VAKO010", kunde, {1, 5})));
    EXPECT_EQ(text(uebergabe("VAKO011")), text(zeilen("VAKO011", kunde, {1, 5})));
    EXPECT_EQ(text(uebergabe("VAKO020")), text(zeilen("VAKO020", kunde, {1, 5})));
    EXPECT_EQ(text(uebergabe("VAKO040")), text(zeilen("VAKO040", kunde, {1, 5})));
    // The address rows were laid out without a customer number, so the expected one is picked by
    // its own number, 100.
    EXPECT_EQ(text(uebergabe("VAKO012")), text(zeilen("VAKO012", "LfdNr = ?", {100})));
    // Playground 100 and object 101. The count also rules out that the comparison above passed
    // with both sides empty.
    EXPECT_EQ(uebergabe("VAKO010").size(), 2);

    EXPECT_EQ(protokoll(), (QStringList{"ok|Start Datenexport: 5|EXP-I->E|0", "ok| Datenbank VAKO_5_Z3 wurde angelegt|EXP-I->E|0",
                                        "ok|Export Objekte ok.|EXP-I->E|0", "ok|Export Kartei ok.|EXP-I->E|0",
                                        "ok|Export Adressdaten ok.|EXP-I->E|0", "ok|Export Befunde ok.|EXP-I->E|0",
                                        "ok|Export Aufgaben ok.|EXP-I->E|0", "ok|ENDE  Datenexport: 5|EXP-I->E|0"}));
    const QString heute = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));
    EXPECT_EQ(memo.first(), QStringLiteral("================================"));
    EXPECT_EQ(memo.at(1), heute + QStringLiteral(": Start Datenexport: 5"));
    EXPECT_EQ(memo.at(2), QStringLiteral("--------------------------------"));
    EXPECT_EQ(memo.last(), QStringLiteral("================================"));
}

TEST_F(Uebergabe, SecondExportReplacesTheTablesAndLogsTheExistingDatabaseInTheMemoOnly) {
    // The external flag changes three things checked below: the database name has E in place of Z,
    // the direction reads EXP-E->I, and the log's Extern column holds 1.
    dm().glExtern = QStringLiteral("1");
    dm().GlWSNr = QStringLiteral("12");
    SPP_Export erst(dm(), {});
    ASSERT_TRUE(erst.BtnStartClick());
    // the object with its tasks and findings
    for (const char* t : {"VAKO040", "VAKO020"}) conn().execute(QStringLiteral("DELETE FROM %1 WHERE LfdNr_VAKO010 = ?").arg(t), {101});
    // The object goes last, after the rows that point at it. Its absence from the source is what
    // the second export has to carry over.
    conn().execute(QStringLiteral("DELETE FROM VAKO010 WHERE LfdNr = ?"), {101});
    // Empties the log so that the counts below concern the second run alone.
    conn().execute(QStringLiteral("DELETE FROM VAKO081"));
    QStringList memo;
    SPP_Export zweit(dm(), [&](const QString& z) { memo << z; });
    ASSERT_TRUE(zweit.BtnStartClick());
    db::Resolver r(conn());
    r.attach(QStringLiteral("VAKO_5_E12"));
    // Only playground 100 is left. A second export that added to the old table instead of
    // replacing it would still show object 101.
    EXPECT_EQ(zeilen(r.inDatabase(QStringLiteral("VAKO_5_E12"), "VAKO010")).size(), 1);
    EXPECT_TRUE(memo.contains(QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) +
                              QStringLiteral(":  Datenbank VAKO_5_E12 existiert bereits")));
    const QStringList p = protokoll();
    // One fewer than the eight of a first export: start, five tables and end are logged, while the
    // note that the database already exists goes to the memo only.
    EXPECT_EQ(p.size(), 7);
    EXPECT_EQ(p.first(), QStringLiteral("ok|Start Datenexport: 5|EXP-E->I|1"));
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT APZ_Nr_Ext FROM VAKO081 ORDER BY LfdNr LIMIT 1")).toString(), QStringLiteral("12"));
}

TEST_F(Uebergabe, AFailedTableLeavesTheEarlierHandOverAsItWas) {
    SPP_Export erst(dm(), {});
    ASSERT_TRUE(erst.BtnStartClick());
    const QStringList vorher = text(uebergabe("VAKO010"));
    // Changes a row the second run copies before it fails. If any of that run reached the
    // hand-over database, the title "neu" would give it away.
    conn().execute(QStringLiteral("UPDATE VAKO010 SET TreeTitle = 'neu' WHERE LfdNr = ?"), {101});
    // tasks whose numbers clash: the hand-over table's unique index refuses them
    conn().execute(QStringLiteral("DROP TABLE VAKO040"));
    // Rebuilt without a unique index, so that the source accepts the same number twice.
    conn().execute(QStringLiteral("CREATE TABLE VAKO040 (Mandant INTEGER, LfdNr INTEGER, LfdNr_VAKO001 INTEGER)"));
    // Both rows belong to customer 5 of tenant 1, so the export picks up both and number 7 arrives
    // twice.
    conn().execute(testsupport::testaufbau(QStringLiteral("INSERT INTO VAKO040 (Mandant, LfdNr, LfdNr_VAKO001) VALUES (1, 7, 5), (1, 7, 5)")));
    conn().execute(QStringLiteral("DELETE FROM VAKO081"));
    SPP_Export zweit(dm(), {});
    EXPECT_FALSE(zweit.BtnStartClick());
    EXPECT_FALSE(zweit.ok());
    EXPECT_EQ(text(uebergabe("VAKO010")), vorher);
    db::Resolver r(conn());
    // The failed run must also clear away the database it was building under the partial name.
    EXPECT_FALSE(r.databaseExists(db::Resolver::partialName(QStringLiteral("VAKO_5_Z3"))));
    const QStringList p = protokoll();
    // Objects had been copied without error before the tasks failed, so their step is logged as
    // discarded, with an empty status in front of the first bar.
    EXPECT_TRUE(p.contains(QStringLiteral("|Export Objekte verworfen.|EXP-I->E|0")));
    EXPECT_TRUE(p.contains(QStringLiteral("FEHLER|>>> FEHLER Export Aufgaben|EXP-I->E|0")));
    EXPECT_EQ(p.last(), QStringLiteral("FEHLER|FEHLERHAFTES ENDE  Datenexport: 5|EXP-I->E|0"));
}

// Another workstation adds a playground with its address, an object and a finding on it, before each
// table of the export in turn: the copy holds each row with what it hangs on, or neither.
TEST_F(Uebergabe, ACopyMadeWhileAPlaygroundIsAddedHoldsNoRowWithoutWhatItHangsOn) {
    using testsupport::ZweiterArbeitsplatz;
    for (int vorTabelle = 1; vorTabelle <= 5; ++vorTabelle) {
        SCOPED_TRACE(vorTabelle);
        // Each round has numbers of its own, 410 and 411 up to 450 and 451. They lie above those
        // of the fixture, which end at 301, and above those of the rounds before.
        const int platz = 400 + 10 * vorTabelle, objekt = platz + 1;
        ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) {
            // One transaction for all four rows, so that a reader can see them together or not at
            // all; half of them in the copy would be the export's doing.
            db::Transaction t(ws.db());
            core::insertRecord(ws.db(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", platz}, {"Gruppe", platz}, {"ObjektArt", 1}, {"LfdNr_VAKO001", 5}});
            core::insertRecord(ws.db(), "VAKO012", Record{{"Mandant", 1}, {"LfdNr", platz}, {"LfdNr_VAKO010", platz}, {"Adr_Ort", "Neu"}});
            core::insertRecord(ws.db(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", objekt}, {"Gruppe", platz}, {"ObjektArt", 2}, {"LfdNr_VAKO001", 5}});
            core::insertRecord(ws.db(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", platz}, {"LfdNr_VAKO010", objekt}, {"LfdNr_VAKO001", 5}});
            t.commit();
            return core::WriteResult::saved();
        });
        // SQLite's write transaction holds the file: there the second waits for the export's commit
        b.startetBei("export.tabelle", testsupport::usingPostgres() ? ZweiterArbeitsplatz::Warten::BisZumEnde : ZweiterArbeitsplatz::Warten::AufSperre,
                     vorTabelle);
        SPP_Export e(dm(), {});
        const bool ok = e.BtnStartClick();
        // The second workstation is waited for before the first assertion, because a failing
        // ASSERT leaves the test at once.
        const core::WriteResult zweite = b.ende();
        ASSERT_TRUE(ok);
        ASSERT_TRUE(zweite.ok()) << zweite.message.toStdString();
        // The numbers of all copied playgrounds and objects. The rows below are looked up in it by
        // what they point at: object 411 needs 410 through Gruppe, finding 410 needs 411 through
        // LfdNr_VAKO010.
        QSet<int> nummern;
        for (const db::Row& r : uebergabe("VAKO010")) nummern << r.toInt("LfdNr");
        for (const db::Row& r : uebergabe("VAKO010"))
            if (r.toInt("ObjektArt") > 1) { EXPECT_TRUE(nummern.contains(r.toInt("Gruppe"))) << "object " << r.toInt("LfdNr") << " without its playground"; }
        for (const db::Row& r : uebergabe("VAKO012"))
            EXPECT_TRUE(nummern.contains(r.toInt("LfdNr_VAKO010"))) << "address " << r.toInt("LfdNr") << " without its playground";
        for (const db::Row& r : uebergabe("VAKO020"))
            EXPECT_TRUE(nummern.contains(r.toInt("LfdNr_VAKO010"))) << "finding " << r.toInt("LfdNr") << " without its object";
        // Counts this round's rows only, since earlier ones have lower numbers. In the second
        // round these are 420 and 421 in VAKO010, and 420 in both VAKO012 and VAKO020, so four;
        // one to three would mean a copy torn between two states.
        int neu = 0;
        for (const char* t : {"VAKO010", "VAKO012", "VAKO020"})
            for (const db::Row& r : uebergabe(t)) neu += r.toInt("LfdNr") >= platz ? 1 : 0;
        EXPECT_TRUE(neu == 0 || neu == 4) << neu << " of the four new rows copied";
    }
}

TEST_F(Uebergabe, WithoutAFirstExportAFailureLeavesNoDatabase) {
    // With a source table gone the export cannot finish, and there is no earlier hand-over to fall
    // back on, so neither the final nor the partial name may exist afterwards.
    conn().execute(QStringLiteral("DROP TABLE VAKO012"));
    SPP_Export e(dm(), {});
    EXPECT_FALSE(e.BtnStartClick());
    db::Resolver r(conn());
    EXPECT_FALSE(r.databaseExists(QStringLiteral("VAKO_5_Z3")));
    EXPECT_FALSE(r.databaseExists(db::Resolver::partialName(QStringLiteral("VAKO_5_Z3"))));
}

} // namespace

TEST_F(Uebergabe, WithoutClientModeEveryRowOfTheTenantGoes) {
    // With customer 0 the customer condition falls away and only the tenant counts: the rows of
    // customers 5 and 6 go, those of tenant 2 stay behind. The 0 also goes into the database name.
    dm().GlLfdNr001 = 0;
    SPP_Export e(dm(), {});
    ASSERT_TRUE(e.BtnStartClick());
    db::Resolver r(conn());
    r.attach(QStringLiteral("VAKO_0_Z3"));
    EXPECT_EQ(text(zeilen(r.inDatabase(QStringLiteral("VAKO_0_Z3"), "VAKO010"))), text(zeilen("VAKO010", "Mandant = ?", {1})));
    EXPECT_EQ(text(zeilen(r.inDatabase(QStringLiteral("VAKO_0_Z3"), "VAKO012"))), text(zeilen("VAKO012", "Mandant = ?", {1})));
}

namespace {

// The hand-over database's files under the names the export takes are links out of the data folder (one
// leading nowhere, as a killed run's partial file may): nothing outside is made or written, the export
// fails and says why.
TEST_F(Uebergabe, NoHandOverFileIsWrittenOutsideTheDataFolder) {
    if (conn().engine() != db::Engine::SQLite) GTEST_SKIP() << "the hand-over database is a file with SQLite only";
    const QString daten = conn().params().dataFolder;
    QTemporaryDir aussen;
    // Target of the second case. The first case points at neu.sqlite, which does not exist, so a
    // write through that link would create a new file outside.
    testsupport::writeFile(aussen.filePath("alt.sqlite"), "aussen");
    const struct {
        const char* was;
        const char* name;
        const char* ziel;
    } faelle[] = {
        {"partial file is a link leading nowhere", "VAKO_5_Z3_partial.sqlite", "neu.sqlite"},
        {"partial file is a link to a file outside", "VAKO_5_Z3_partial.sqlite", "alt.sqlite"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        const QString link = QDir(daten).filePath(f.name);
        ASSERT_TRUE(QFile::link(aussen.filePath(f.ziel), link));
        // Listing taken for each case before the export runs; a file created or changed through
        // the link would make the second listing differ.
        const auto vorher = testsupport::ordnerInhalt(aussen.path());
        QStringList memo;
        SPP_Export e(dm(), [&](const QString& z) { memo << z; });
        EXPECT_FALSE(e.BtnStartClick());
        EXPECT_EQ(testsupport::ordnerInhalt(aussen.path()), vorher);
        EXPECT_TRUE(memo.join("\n").contains("Fehler bei Anlegen Datenbank VAKO_5_Z3: ")) << memo.join("\n").toStdString();
        // Removes the link, not what it points at. Both cases use the same link name, so the next
        // one could not be set up while this one is still there.
        QFile::remove(link);
    }
}

} // namespace
