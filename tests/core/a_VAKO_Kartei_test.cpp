/*
 * Tests that write record card entries to VAKO011 and read order times and stored texts back
 * through the test database of the fixture's base class. A test seeds rows, calls the routine with
 * dm(), and then checks the table, the returned times or the shared list GlStringListe. SetUp puts
 * a personnel number and a sign into dm(), and a test that needs other values changes them before
 * its call. The scripted messages let a test check both that success stays silent and what a
 * failure shows.
 */
#include "core/DataModule.h"
#include "core/Einstellungen.h"
#include "core/Record.h"
#include "core/a_VAKO_Kartei.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

using namespace core;
using platform::Decimal;

class RecordCard : public testsupport::VakoDbTest {
protected:
    // The two values differ just in the leading zero, and the first test expects 123 in PersNr as
    // well as in ErstKenn.
    void SetUp() override {
        VakoDbTest::SetUp();
        dm().GlPersNr = "0123";
        dm().GlNKz = "123";
    }
    // Seeds one card row linked to an order. An empty QVariant stands for a missing time, and
    // deleted fills LoeDat with a fixed past date.
    void entry(int lfdNr, int order, const QVariant& netto, const QVariant& brutto, bool deleted = false) {
        testsupport::mitGenannten(conn(), "VAKO011", Record{{"LfdNr", lfdNr}, {"LfdNr_VAKO061", order}, {"NettoZeit", netto},
                                               {"BruttoZeit", brutto}, {"LoeDat", deleted ? QVariant(QDate(2024, 1, 1)) : QVariant()}});
    }
    platform::ScriptedMessages msgs_;
};

TEST_F(RecordCard, AutomaticEntrySkipsOneNumberAndKeepsItsLinks) {
    entry(41, 0, {}, {});
    // the rows the entry names
    testsupport::zeilenDa(conn(), "VAKO001", {17});
    testsupport::zeilenDa(conn(), "VAKO005", {3});
    testsupport::zeilenDa(conn(), "VAKO010", {100, 101});
    testsupport::zeilenDa(conn(), "VAKO040", {55});
    testsupport::zeilenDa(conn(), "VAKO061", {66});
    // One second of slack keeps a stored time of coarser resolution from comparing as earlier than
    // the call.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    // The value 9 goes in for u030, u060 and u_atrnrs although no such rows were seeded, because
    // those links must not reach the new row.
    ASSERT_TRUE(Schreib_KKEintrag(dm(), {.u_sa = "XXX", .u_text = "Hinweis zu Objekt gelöscht", .u_abk = "Hinweis",
                                         .u_doksatext = "ignoriert", .u001 = 17, .u005 = 3, .u010A = 100, .u010 = 101,
                                         .u030 = 9, .u040 = 55, .u060 = 9, .u061 = 66, .u_atrnrs = 9}));
    const auto row = conn().first("SELECT * FROM VAKO011 WHERE LfdNr=?", {43});
    ASSERT_TRUE(row.has_value()) << "highest 41 gives 43";
    EXPECT_EQ(row->str("SA"), "XXX");
    EXPECT_EQ(row->str("Text"), "Hinweis zu Objekt gelöscht");
    EXPECT_EQ(row->str("TreeTitle"), "Hinweis");
    EXPECT_EQ(row->str("PersNr"), "123") << "personnel number 0123 is kept as 123";
    EXPECT_EQ(row->str("ErstKenn"), "123");
    EXPECT_EQ(row->date("DokDat"), QDate::currentDate());
    EXPECT_GE(row->dateTime("ErstDat"), before);
    // Both lists are read by the same index, so their order must stay in step. The numbers are all
    // different, which exposes swapped columns such as 100 and 101 for the two VAKO010 links.
    const QStringList links{"LfdNr_VAKO001", "LfdNr_VAKO005", "LfdNr_VAKO010_A", "LfdNr_VAKO010", "LfdNr_VAKO040", "LfdNr_VAKO061"};
    const QList<int> expected{17, 3, 100, 101, 55, 66};
    for (int i = 0; i < links.size(); ++i) EXPECT_EQ(row->toInt(links[i]), expected[i]) << links[i].toStdString();
    // Mandant and APZ_Nr get no value in the call, while the other three were passed as 9. All
    // five have to end up NULL.
    for (const char* unused : {"Mandant", "APZ_Nr", "LfdNr_VAKO030", "LfdNr_VAKO060", "AtrNr"})
        EXPECT_TRUE(row->isNull(unused)) << unused;
    EXPECT_TRUE(msgs_.shown().empty());
}

TEST_F(RecordCard, EntriesThatTheOldInsertLostAreWritten) {
    // An empty personnel number, quotes in the text and an over-long text used to fail the insert.
    dm().GlPersNr.clear();
    testsupport::zeilenDa(conn(), "VAKO001", {5});
    // The text is 18 + 200 = 218 characters long, so the 120 expected below means it is cut to fit
    // and not refused.
    ASSERT_TRUE(Schreib_KKEintrag(dm(), {.u_sa = "ANGEBOT", .u_text = "O'Brien's Angebot " + QString(200, 'x'), .u001 = 5}));
    ASSERT_TRUE(Schreib_KKEintrag(dm(), {.u_sa = "XXX", .u_text = "zweiter"}));
    const db::Rows rows = conn().select("SELECT LfdNr, PersNr, Text FROM VAKO011 ORDER BY LfdNr");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].toInt("LfdNr"), 2) << "empty table: 1 is skipped";
    // The step of two also applies to a table with rows: the highest number 2 gives 4.
    EXPECT_EQ(rows[1].toInt("LfdNr"), 4);
    EXPECT_TRUE(rows[0].isNull("PersNr"));
    EXPECT_EQ(rows[0].str("Text").size(), 120);
    EXPECT_TRUE(rows[0].str("Text").startsWith("O'Brien's Angebot "));
}

TEST_F(RecordCard, FailedInsertShowsItsErrorAndLeavesTheCallersTransaction) {
    conn().exec("DROP TABLE VAKO011");
    // The transaction belongs to the caller. It must still be open after the failed insert, so
    // that the caller decides about the rollback.
    conn().begin();
    EXPECT_FALSE(Schreib_KKEintrag(dm(), {.u_sa = "XXX", .u_text = "t"}));
    EXPECT_TRUE(conn().inTransaction());
    conn().rollback();
    // the cause follows the routine's own message
    ASSERT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(msgs_.texts().first().startsWith(
        "Fehler <WR011_ZFkt>:\r\n\r\nDer Karteikarteneintrag zu Satzart: <XXX> konnte nicht vorgenommen werden.\r\n\r\nUrsache: "));
    EXPECT_TRUE(msgs_.texts().first().contains("Eine Tabelle oder Spalte fehlt in der Datenbank")) << msgs_.texts().first().toStdString();
}

TEST_F(RecordCard, OrderTimesAgainstTheBudget) {
    entry(1, 7, 100, 130);
    entry(2, 7, 25, {}, true);   // deleted entries count too
    entry(3, 8, 500, 500);
    // Order 7 has 100 + 25 = 125 net minutes, and 130 gross minutes because the missing gross time
    // adds nothing. The budget of 2.5 hours is 150 minutes and leaves 25 net. The gross budget of
    // 120 minutes is already exceeded, so the rest stops at 00:00 and does not go negative. Row 3
    // belongs to order 8 and must not count.
    AtrZeiten z = Atr_Zeiten(dm(), "7", *Decimal::fromString("2.5"), *Decimal::fromString("2"));
    EXPECT_EQ(z.s_erbr_netto, "02:05");
    EXPECT_EQ(z.s_erbr_brutto, "02:10");
    EXPECT_EQ(z.s_rest_netto, "00:25");
    EXPECT_EQ(z.s_rest_brutto, "00:00");

    entry(4, 7, 75, 0);   // 200 net minutes now
    z = Atr_Zeiten(dm(), "7", *Decimal::fromString("2.5"), *Decimal::fromString("10.01"));
    EXPECT_EQ(z.s_rest_netto, "00:00");
    // 10.01 hours are 600.6 minutes. Rounding up to 601 would give 07:51.
    EXPECT_EQ(z.s_rest_brutto, "07:50") << "600 whole minutes of 10.01 hours minus 130";

    // An order without entries has used no time, so the whole budget of one hour remains. An empty
    // order number, as in the last check, also gives zero times.
    z = Atr_Zeiten(dm(), "99", *Decimal::fromString("1"), Decimal());
    EXPECT_EQ(z.s_erbr_netto, "00:00");
    EXPECT_EQ(z.s_erbr_brutto, "00:00");
    EXPECT_EQ(z.s_rest_netto, "01:00");
    EXPECT_EQ(Atr_Zeiten(dm(), "", Decimal(), Decimal()).s_erbr_netto, "00:00");
}

TEST_F(RecordCard, StoredTextsReplaceTheListOnlyWhenThereAreLines) {
    for (auto [lfd, zeile, text] : {std::tuple{1, 2, "zweite Zeile"}, std::tuple{2, 1, "erste Zeile"}})
        testsupport::mitGenannten(conn(), "VAKO064", Record{{"LfdNr", lfd}, {"LfdNr_VAKO061", 12}, {"TextNr", 1}, {"LfdNr_Zeile", zeile}, {"Text", text}});
    dm().GlStringListe = QStringList{"alt"};
    // Text number 2 has no lines, which gives false and keeps the old list. The empty order number
    // below gives true and keeps it too, so true alone does not mean that the list was filled.
    EXPECT_FALSE(Atr_Text(dm(), "12", 2));
    EXPECT_EQ(dm().GlStringListe, QStringList{"alt"});
    EXPECT_TRUE(Atr_Text(dm(), "", 1));
    EXPECT_EQ(dm().GlStringListe, QStringList{"alt"});
    EXPECT_TRUE(Atr_Text(dm(), "12", 1));
    EXPECT_EQ(dm().GlStringListe, QStringList({"erste Zeile", "zweite Zeile"}));

    ASSERT_TRUE(SQL_WritePar057(dm(), "00", "RePar", "ReText1", "Vielen Dank für Ihren Auftrag."));
    dm().GlStringListe = QStringList{"alt"};
    // ReText2 was never stored, yet the result is true, unlike Atr_Text for missing lines. A
    // caller can tell the difference just by looking at the list.
    EXPECT_TRUE(ReAng_Text(dm(), "RePar", "ReText2"));
    EXPECT_EQ(dm().GlStringListe, QStringList{"alt"});
    EXPECT_TRUE(ReAng_Text(dm(), "RePar", "ReText1"));
    EXPECT_EQ(dm().GlStringListe, QStringList{"Vielen Dank für Ihren Auftrag."});
}
