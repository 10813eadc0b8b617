/*
 * Checks how VPNVw creates, lists and changes the VPN entries of a customer in table VAKO092. The
 * fixture sets tenant 7, user 12 and the right flag GlZ1, then provides the customers 41 and 42. A
 * test usually calls anlegen to write a set of 26 rows, and looks at the outcome through zeilen or
 * by direct SQL. Tenant, user and rights come from the shared data module, so changing a field
 * there between two calls changes what the next call may do or what it stamps.
 */
#include "contacts/Vako_Install.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using contacts::VPNVw;

namespace {

class Installation : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlMandant = QStringLiteral("7");
        dm().GlNKz = QStringLiteral("12");
        dm().GlZ1 = 1;
        testsupport::zeilenDa(conn(), "VAKO001", {41, 42});   // the customers the sets are written for
    }
    // Section, key and value of each row, in the order they were written.
    QStringList eintraege(int kunde) {
        QStringList out;
        for (const db::Row& r : conn().select("SELECT Kapitel, Bezeichnung, Inhalt FROM VAKO092 WHERE LfdNr_VAKO001=? ORDER BY LfdNr", {kunde}))
            out << r.str("Kapitel") + " " + r.str("Bezeichnung") + "=" + r.str("Inhalt");
        return out;
    }
    // Counts across customers and tenants, unlike zeilen, so rows left behind under another key
    // show up too.
    int anzahl() { return conn().scalar("SELECT COUNT(*) FROM VAKO092").toInt(); }

    platform::ScriptedMessages msgs_;
};

TEST_F(Installation, AnlegenWritesThePrefilledSetInOrderForTheCustomerAndTenant) {
    VPNVw vpn(dm(), 41);
    ASSERT_TRUE(vpn.oeffnen());
    EXPECT_TRUE(vpn.zeilen().isEmpty());

    const auto erg = vpn.anlegen();
    EXPECT_TRUE(erg.ok()) << erg.message.toStdString();
    EXPECT_EQ(erg.geschrieben, 26);

    const QStringList e = eintraege(41);
    ASSERT_EQ(e.size(), 26);
    EXPECT_EQ(e.at(0), "[Database] DBServer=");
    // The database name is made from the tenant: "VAKO_" plus GlMandant "7".
    EXPECT_EQ(e.at(1), "[Database] DBName=VAKO_7");
    EXPECT_EQ(e.at(2), "[Database] DBCONCLEAR=0");
    EXPECT_EQ(e.at(5), "[Directories] InstDirVAKO=c:\\jymgmbh");
    EXPECT_EQ(e.at(13), "[Directories] Table_PicLok=c:\\jymgmbh\\daten\\vako_db_001\\PICT_DB");
    EXPECT_EQ(e.at(20), "[Directories] exportpath=c:\\jymgmbh");
    // Just the key is checked here; the prefilled address is left open.
    EXPECT_TRUE(e.at(21).startsWith("[VPN] VPNIP="));
    EXPECT_EQ(e.at(23), "[VPN] VPNLW1=S:");
    EXPECT_EQ(e.at(25), "[VPN] VPNPassword=");

    const db::Rows rows = vpn.zeilen();
    ASSERT_EQ(rows.size(), 26);
    // No filter is needed, as the table holds nothing but this one set.
    for (const db::Row& r : conn().select("SELECT * FROM VAKO092")) {
        EXPECT_EQ(r.toInt("Mandant"), 7);
        EXPECT_EQ(r.toInt("LfdNr_VPN"), 1);
        EXPECT_EQ(r.str("TreeTitle"), "7");
        EXPECT_EQ(r.str("ErstKenn"), "12");
        EXPECT_TRUE(r.dateTime("ErstDat").isValid());
    }
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

TEST_F(Installation, ListShowsOnlyTheCustomersRowsOfTheTenantAndTwoSetsStaySeparate) {
    VPNVw vpn(dm(), 41);
    VPNVw andererKunde(dm(), 42);
    ASSERT_TRUE(vpn.anlegen().ok());
    ASSERT_TRUE(andererKunde.anlegen().ok());
    // The tenant is switched for one set of the same customer 41 and switched back, so that the
    // list below has a foreign tenant's rows to leave out.
    dm().GlMandant = QStringLiteral("8");
    ASSERT_TRUE(VPNVw(dm(), 41).anlegen().ok());
    dm().GlMandant = QStringLiteral("7");

    ASSERT_TRUE(vpn.anlegen().ok());   // a second set for the same customer
    const db::Rows rows = vpn.zeilen();
    // Two sets of 26 for customer 41 under tenant 7. The table holds 104 rows in total, the others
    // being one set for customer 42 and one for tenant 8.
    ASSERT_EQ(rows.size(), 52);
    // Index 26 is the first row of the second set, so the sets follow one another and are not
    // mixed by key.
    EXPECT_EQ(rows.at(26).str("Bezeichnung"), "DBServer");
    EXPECT_EQ(rows.at(27).str("Inhalt"), "VAKO_7");
    EXPECT_EQ(anzahl(), 4 * 26);
    // Row numbers are unique over the whole table, not per customer or tenant; aendern finds its
    // row by this number alone.
    EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT LfdNr) FROM VAKO092").toInt(), 4 * 26);
}

TEST_F(Installation, MissingTableIsCreatedAtOpeningAndSaysSo) {
    conn().exec("DROP TABLE VAKO092");
    VPNVw vpn(dm(), 41);
    ASSERT_TRUE(vpn.oeffnen());
    EXPECT_EQ(msgs_.texts(), QStringList{"HINWEIS:\r\n\r\nDie Datenbank wurde für die Kunden-VPN-Verwaltung erweitert: >VAKO092<"});
    EXPECT_TRUE(conn().tableExists("VAKO092"));
    // The second opening finds the table in place, so it must stay silent. Clearing the log first
    // keeps the earlier notice from counting.
    msgs_.clear();
    ASSERT_TRUE(vpn.oeffnen());
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

// A set is written whole or not at all; the user is told why.
TEST_F(Installation, ASetThatFailsHalfWayLeavesNoRows) {
    conn().exec("DROP TABLE VAKO092");
    // The CHECK refuses the entry VPNName, so the database itself stops the writing after earlier
    // rows of the set have gone in. Those rows must be rolled back, and geschrieben must report 0
    // rather than the number tried.
    conn().exec("CREATE TABLE VAKO092 (Mandant INTEGER, LfdNr INTEGER, Gruppe INTEGER, LfdNr_VAKO001 INTEGER, LfdNr_VPN INTEGER, "
                "TreeTitle VARCHAR(32), ErstDat TIMESTAMP, AendDat TIMESTAMP, LoeDat TIMESTAMP, ErstKenn VARCHAR(16), "
                "AendKenn VARCHAR(16), LoeKenn VARCHAR(16), GueltVon DATE, GueltBis DATE, Kapitel VARCHAR(30), "
                "Bezeichnung VARCHAR(50), Inhalt VARCHAR(100), CHECK (Bezeichnung <> 'VPNName'))");
    VPNVw vpn(dm(), 41);
    const auto erg = vpn.anlegen();
    EXPECT_FALSE(erg.ok());
    EXPECT_EQ(erg.geschrieben, 0);
    EXPECT_TRUE(erg.message.startsWith("Fehler:\r\n\r\nDie VPN-Daten konnten nicht angelegt werden.\r\n")) << erg.message.toStdString();
    EXPECT_EQ(anzahl(), 0);
}

TEST_F(Installation, RightsDecideCreatingAndChanging) {
    struct Fall { int z1, z2, z3, z4; bool anlegen, aendern; };
    // GlZ1 grants both rights, GlZ4 creating only, GlZ3 changing only, and GlZ2 neither.
    for (const Fall& f : {Fall{1, 0, 0, 0, true, true}, Fall{0, 0, 0, 1, true, false}, Fall{0, 0, 1, 0, false, true},
                          Fall{0, 1, 0, 0, false, false}}) {
        dm().GlZ1 = f.z1;
        dm().GlZ2 = f.z2;
        dm().GlZ3 = f.z3;
        dm().GlZ4 = f.z4;
        VPNVw vpn(dm(), 41);
        EXPECT_EQ(vpn.darfAnlegen(), f.anlegen) << f.z1 << f.z2 << f.z3 << f.z4;
        EXPECT_EQ(vpn.darfAendern(), f.aendern) << f.z1 << f.z2 << f.z3 << f.z4;
    }
}

TEST_F(Installation, ChangedCellsAreWrittenWithTheChangeStamp) {
    VPNVw vpn(dm(), 41);
    ASSERT_TRUE(vpn.anlegen().ok());
    // This is the DBServer row. The cases below all work on it one after another, so the state
    // left by one is the starting point of the next.
    const qint64 server = vpn.zeilen().first().toLongLong("LfdNr");
    // The set was created by user 12; a different user now makes sure that AendKenn comes from the
    // change and not from the creation.
    dm().GlNKz = QStringLiteral("13");

    struct Fall { const char* spalte; QString eingabe; bool gespeichert; QVariant erwartet; };
    // The order matters: the refused 31.02.2025 is expected to leave the 31.12.2025 stored by the
    // case before it, and the empty GueltVon has the date from "010124" to clear. An invalid
    // QVariant as erwartet stands for NULL.
    const Fall faelle[] = {
        {"Inhalt", "srv-db01\\SQL", true, QString("srv-db01\\SQL")},
        {"Inhalt", QString(120, 'x'), true, QString(100, 'x')},   // no more than the column holds
        {"GueltVon", "010124", true, QDate(2024, 1, 1)},
        {"GueltBis", "31.12.2025", true, QDate(2025, 12, 31)},
        {"GueltBis", "31.02.2025", false, QDate(2025, 12, 31)},   // no such day: refused, the date stays
        {"GueltVon", "", true, QVariant()},                       // empty clears
        {"LfdNr_VAKO001", "99", false, 41},                       // the grid does not move rows to another customer
    };
    for (const Fall& f : faelle) {
        msgs_.clear();
        const core::WriteResult r = vpn.aendern(server, f.spalte, f.eingabe);
        EXPECT_EQ(r.ok(), f.gespeichert) << f.spalte << " " << f.eingabe.toStdString();
        const db::Row row = *conn().first(QString("SELECT * FROM VAKO092 WHERE LfdNr=?"), {server});
        // The validity columns are read as dates so that their text can be compared with that of a
        // QDate, whatever form the driver returns.
        const QVariant ist = QByteArray(f.spalte).startsWith("Guelt") ? QVariant(row.date(f.spalte)) : row.value(f.spalte);
        if (f.erwartet.isValid())
            EXPECT_EQ(ist.toString(), f.erwartet.toString()) << f.spalte << " " << f.eingabe.toStdString();
        else
            EXPECT_TRUE(row.isNull(f.spalte)) << f.spalte;
        // A stored value brings no message and a refused date brings one. The customer column is
        // the exception: it is refused without a message.
        EXPECT_EQ(msgs_.texts().isEmpty(), f.gespeichert || QByteArray(f.spalte) == "LfdNr_VAKO001") << f.eingabe.toStdString();
    }
    const db::Row row = *conn().first(QString("SELECT AendKenn, AendDat FROM VAKO092 WHERE LfdNr=?"), {server});
    EXPECT_EQ(row.str("AendKenn"), "13");
    EXPECT_TRUE(row.dateTime("AendDat").isValid());

    dm().GlZ1 = 0;   // read right only: nothing is written
    // The value is tried on a column that was writable a moment ago, so the refusal can come from
    // the missing right alone.
    EXPECT_FALSE(vpn.aendern(server, "Inhalt", "neu").ok());
    EXPECT_EQ(conn().first(QString("SELECT Inhalt FROM VAKO092 WHERE LfdNr=?"), {server})->str("Inhalt"), QString(100, 'x'));
}

} // namespace
