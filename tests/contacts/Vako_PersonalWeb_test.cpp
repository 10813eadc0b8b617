/*
 * Tests what a staff member may see in the web application: the trades of the web account and the
 * list of clients. Gewerke_Vw() reads the account, its trades and its web ids from the web
 * databases, and Schreib_UserDB() writes the trades back; Schreib_VAKO027() replaces the client
 * rows in VAKO027, and Mandanten_Vw() turns them into list entries again. Entries are texts such
 * as "007: MALER, Malerei", and the number before the colon is the link back to the contact.
 */
#include "contacts/Vako_PersonalWeb.h"

#include "contacts/EinfuegenScheitert.h"

#include "core/Record.h"
#include "core/SchreibPruefung.h"
#include "core/Vako_Tables.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/WebTabellen.h"

#include <gtest/gtest.h>

using namespace contacts;
using core::Record;

namespace {

class PersonalWeb : public testsupport::VakoDbTest {
protected:
    // A fatal failure in the base SetUp() ends only that function, so it is asked for here; going
    // on without a connection would crash. The web tables must exist before any helper uses web_.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;   // who may write whose list: Befugnis_test
        web_ = testsupport::webTabellen(conn(), uniqueName(QStringLiteral("UserDB")), uniqueName(QStringLiteral("VAKO_Users")));
        kontakt(7, "MALER", "Malerei");
        kontakt(12, "TISCHLER", "Holz");
        kontakt(1234, "GROSS", "Bau");
        testsupport::zeilenDa(conn(), "VAKO005", {5, 6});   // the staff members whose client lists are written
    }
    void kontakt(int lfdNr, const QString& suchName, const QString& name4) {
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"SuchName", suchName},
                                                     {"Name1", suchName + " GmbH"}, {"Name2", "Nord"}, {"Name4", name4}});
    }
    // The accounts lie in a different database from VAKO001, so the table name has to be qualified
    // before it goes into a statement on the same connection.
    QString users() { return db::Resolver(conn()).inDatabase(web_.benutzer, "Users"); }
    // The account's own id is the staff number plus 100, so the two cannot be mixed up unnoticed:
    // staff member 5 must give the web id "w105", not "w5".
    void webUser(int vakoId, const QVariant& gewerke, int mandant = 1, const QString& userName = "hans") {
        conn().execute("INSERT INTO " + users() + " (Id, UserName, Gewerke, Vako_Id, Mandant) VALUES (?,?,?,?,?)",
                       {vakoId + 100, userName, gewerke, vakoId, mandant});
    }
    // Returned as a QVariant, because a null column and a text must stay distinguishable. The
    // account has to exist.
    QVariant gewerke(int vakoId) {
        return conn().first("SELECT Gewerke FROM " + users() + " WHERE Vako_Id=?", {vakoId})->value("Gewerke");
    }
    // A client with a web id reads "7/w88", one without it just "7". The tenant is not filtered,
    // so rows of other tenants show up as well.
    QStringList zugriff(int lfdNr005) {
        QStringList out;
        for (const db::Row& r : conn().select("SELECT LfdNr_VAKO001, webID FROM VAKO027 WHERE LfdNr_VAKO005=? "
                                              "ORDER BY LfdNr_VAKO001", {lfdNr005}))
            out << r.str("LfdNr_VAKO001") + (r.isNull("webID") ? QString() : "/" + r.str("webID"));
        return out;
    }
    WebDatenbanken web_;
};

TEST(ListenEintrag, PaddedNumberAndTheNumberBackWhole) {
    EXPECT_EQ(listenEintrag(7, "MALER, Malerei"), "007: MALER, Malerei");
    EXPECT_EQ(listenEintrag(12, "x"), "012: x");
    EXPECT_EQ(listenEintrag(123, "x"), "123: x");
    EXPECT_EQ(listenEintrag(1234, "x"), "1234: x");
    // The number ends at the first colon, so later colons belong to the name, and a text without a
    // colon is read as a whole. It is not cut to three digits: "1234: A: B" gives 1234.
    const std::pair<const char*, int> cases[] = {{"007: MALER", 7}, {"1234: A: B", 1234}, {"99", 99}};
    for (const auto& [text, nr] : cases) {
        // Starts with the opposite of the expected value, so the check fails if the call does not
        // set it.
        bool ok = false;
        EXPECT_EQ(eintragNummer(text, &ok), nr) << text;
        EXPECT_TRUE(ok) << text;
    }
    bool ok = true;
    eintragNummer("abc: x", &ok);
    EXPECT_FALSE(ok);
}

TEST_F(PersonalWeb, WebAccountTradesBecomeEntriesAndBothWebIds) {
    // The trades keep their stored order, 12 before 7. 999 has no contact, so it stays in the list
    // as a bare number instead of being lost at the next save.
    webUser(5, "12,7,999");
    conn().execute("INSERT INTO " + db::Resolver(conn()).inDatabase(web_.konten, "AspNetUsers") +
                       " (Mandant, IntId, UserName, VAKO_ID) VALUES (?, ?, ?, ?)", {1, 88, QStringLiteral("hans"), 5});
    const WebKonto k = Gewerke_Vw(dm(), 5, web_);
    EXPECT_TRUE(k.vorhanden);
    EXPECT_EQ(k.fehler, "");
    EXPECT_EQ(k.webId1, "w105");
    EXPECT_EQ(k.webId2, "w88");
    EXPECT_FALSE(k.alleGewerke);
    EXPECT_EQ(k.gewerke, QStringList({"012: TISCHLER, Holz", "007: MALER, Malerei", "999"}));
}

TEST_F(PersonalWeb, NoAccountAllTradesAndOtherTenant) {
    // Staff member 5 has all trades but no row in the second web database, 6 has an account with
    // neither user name nor trades, and 8 belongs to tenant 2. Each lacks something different, so
    // each shows its own fallback.
    webUser(5, "ALLE");
    webUser(6, QVariant(QMetaType(QMetaType::QString)), 1, "");
    webUser(8, "7", 2);
    const WebKonto alle = Gewerke_Vw(dm(), 5, web_);
    EXPECT_TRUE(alle.alleGewerke);
    EXPECT_TRUE(alle.gewerke.isEmpty());
    EXPECT_EQ(alle.webId2, kKeineWebId);
    const WebKonto ohneName = Gewerke_Vw(dm(), 6, web_);
    EXPECT_TRUE(ohneName.vorhanden);
    EXPECT_EQ(ohneName.webId1, kKeineWebId);
    EXPECT_TRUE(ohneName.gewerke.isEmpty());
    EXPECT_FALSE(Gewerke_Vw(dm(), 8, web_).vorhanden) << "another tenant's account";
    EXPECT_FALSE(Gewerke_Vw(dm(), 9, web_).vorhanden);
    EXPECT_FALSE(Gewerke_Vw(dm(), 5, WebDatenbanken{"FehltDB", "FehltDB"}).vorhanden) << "no web application here";
}

TEST_F(PersonalWeb, TradesAreWritten) {
    struct Case {
        const char* name;
        GewerkeAuswahl auswahl;
        QVariant expect;   // invalid: nothing written
        bool leeren;
    };
    // "abc" has no number and is left out even when ticked; in the third case the last entry is
    // not ticked, which leaves "7,1234".
    const QStringList liste{"007: MALER, Malerei", "1234: GROSS, Bau", "abc", "012: TISCHLER, Holz"};
    const Case cases[] = {
        {"none wins over all", {true, true, liste, {true, true, true, true}}, QVariant(QMetaType(QMetaType::QString)), true},
        {"all", {true, false, liste, {true, true, true, true}}, "ALLE", true},
        {"ticked numbers, four digits whole", {false, false, liste, {true, true, true, false}}, "7,1234", false},
        {"empty list and no box", {false, false, {}, {}}, QVariant(), false},
    };
    for (const Case& c : cases) {
        conn().execute("DELETE FROM " + users());
        webUser(5, "old");
        const WebSchreibErgebnis e = Schreib_UserDB(dm(), 5, c.auswahl, web_);
        ASSERT_TRUE(e.ok()) << c.name;
        EXPECT_EQ(e.listeLeeren, c.leeren) << c.name;
        const QVariant v = gewerke(5);
        // An invalid expectation means the column was left alone, a null one that null was
        // written. An invalid QVariant also reports isNull(), so this has to be asked first.
        if (!c.expect.isValid()) {
            EXPECT_EQ(v.toString(), "old") << c.name;
        } else if (c.expect.isNull()) {
            EXPECT_TRUE(v.isNull()) << c.name;
        } else {
            EXPECT_EQ(v.toString(), c.expect.toString()) << c.name;
        }
    }
}

TEST_F(PersonalWeb, ClientListIsReplacedAndReadBack) {
    // Contact 7 is ticked twice but may appear once, and 12 is not ticked. The first web id is
    // "keine", so the real one, "w88", is stored with each row.
    const WebSchreibErgebnis e = Schreib_VAKO027(
        dm(), 5, {false, {"007: MALER GmbH Nord", "1234: GROSS GmbH Nord", "012: x", "007: doppelt"}, {true, true, false, true},
                  "keine", "w88"});
    ASSERT_TRUE(e.ok());
    EXPECT_EQ(zugriff(5), QStringList({"7/w88", "1234/w88"}));
    EXPECT_EQ(Mandanten_Vw(dm(), 5).eintraege, QStringList({"007: MALER GmbH Nord", "1234: GROSS GmbH Nord"}));

    ASSERT_TRUE(Schreib_VAKO027(dm(), 5, {false, {"012: x"}, {true}, "keine", "keine"}).ok());
    EXPECT_EQ(zugriff(5), QStringList({"12"})) << "replaced; no web id without a real one";

    ASSERT_TRUE(Schreib_VAKO027(dm(), 5, {true, {"012: x"}, {true}, "", ""}).ok());
    EXPECT_TRUE(zugriff(5).isEmpty()) << "all clients: no row";
    EXPECT_TRUE(Mandanten_Vw(dm(), 5).eintraege.isEmpty());
}

TEST_F(PersonalWeb, OtherStaffAndTenantsKeepTheirRows) {
    // Two rows the write for staff member 5 in tenant 1 must leave alone: one of another staff
    // member, one of another tenant.
    core::insertRecord(conn(), "VAKO027", Record{{"Mandant", 1}, {"LfdNr_VAKO005", 6}, {"LfdNr_VAKO001", 7}});
    core::insertRecord(conn(), "VAKO027", Record{{"Mandant", 2}, {"LfdNr_VAKO005", 5}, {"LfdNr_VAKO001", 7}});
    kontakt(55, "ALT", "");   // a client whose contact row was deleted since, as older data left it
    core::insertRecord(conn(), "VAKO027", Record{{"Mandant", 1}, {"LfdNr_VAKO005", 5}, {"LfdNr_VAKO001", 55}});
    {
        // Lets the contact be deleted although VAKO027 still names it; the check is back on after
        // the braces.
        const core::VerweiseUngeprueft alteDaten;
        conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {55});
    }
    EXPECT_EQ(Mandanten_Vw(dm(), 5).eintraege, QStringList({"055:  "})) << "a client without contact row is listed";
    ASSERT_TRUE(Schreib_VAKO027(dm(), 5, {true, {}, {}, "", ""}).ok());
    EXPECT_EQ(zugriff(5), QStringList({"7"})) << "the other tenant's row";
    EXPECT_EQ(zugriff(6), QStringList({"7"}));
}

TEST_F(PersonalWeb, FailureHalfWayKeepsTheOldList) {
    ASSERT_TRUE(Schreib_VAKO027(dm(), 5, {false, {"007: a"}, {true}, "", ""}).ok());
    // Client 12 comes second in the new list, so the old row is already deleted and 1234 handled
    // when the insert fails. Finding just "7" afterwards shows that all of it was rolled back.
    testsupport::einfuegenScheitert(conn(), "VAKO027", "LfdNr_VAKO001", 12);
    const WebSchreibErgebnis e = Schreib_VAKO027(dm(), 5, {false, {"1234: b", "012: c"}, {true, true}, "", ""});
    EXPECT_FALSE(e.ok());
    EXPECT_EQ(e.message, kAenderungFehler);
    EXPECT_EQ(zugriff(5), QStringList({"7"}));
    EXPECT_FALSE(conn().inTransaction());
}

} // namespace
