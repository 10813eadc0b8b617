/*
 * Tests for the bookkeeping routines: the next invoice, offer and booking numbers, account
 * balances, opening balances, invoice and offer lists, and the kinds of accounts. The helpers
 * write invoices, offers and journal rows, and the routines then derive their results from these
 * rows alone. GlAktDBName in dm() redirects the journal reads to another database but leaves
 * invoice numbering where it is. The routines differ in how they report bad input, by a message,
 * an exception, false or an empty optional, and the tests fix that behaviour for each.
 */
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/Vako_CreateDB.h"
#include "core/a_VAKO_ZFkt01.h"
#include "db/Resolver.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

using namespace core;
using platform::Decimal;

namespace {
// The parse result is used without a test, so the text must be a valid decimal number. Amounts
// given as text stay exact, which a binary floating-point value such as 0.15 would not.
Decimal dec(const char* text) { return *Decimal::fromString(QString::fromLatin1(text)); }
} // namespace

class Bookkeeping : public testsupport::VakoDbTest {
protected:
    // The amount is the same for each invoice, because the tests differ just in year, number,
    // contact, date and the mark in ErlKz.
    void invoice(int jahr, int nr, int kunde, const QDate& datum = {}, const QString& erl = {}) {
        testsupport::mitGenannten(conn(), "VAKO062", Record{{"ReJahr", jahr}, {"ReNr", nr}, {"LfdNr_VAKO001", kunde},
                                                            {"ReDat", datum}, {"ErlKz", erl}, {"ReBetrag", dec("119.00").toVariant()}});
    }
    void offer(int jahr, int nr, int kunde, const QDate& datum) {
        testsupport::mitGenannten(conn(), "VAKO066", Record{{"AngJahr", jahr}, {"AngNr", nr}, {"LfdNr_VAKO001", kunde},
                                                            {"AngDat", datum}, {"AngBetrag", dec("10.50").toVariant()}});
    }
    // The table may carry a database name, which one test uses to write to a second journal. The
    // counter account matters for opening balances and is otherwise left at 8400.
    void booking(const QString& table, qint64 ref, qint64 journal, const QString& konto, const char* betrag,
                 const QDateTime& when, const QString& gegen = "8400") {
        insertRecord(conn(), table, Record{{"ReferenzNr", ref}, {"JournalNr", journal}, {"VKonto", konto}, {"GKonto", gegen},
                                           {"Betrag", dec(betrag).toVariant()}, {"BDat", when}});
    }
    static QDateTime at(int y, int m, int d, int h = 0) { return QDateTime(QDate(y, m, d), QTime(h, 0)); }
    platform::ScriptedMessages msgs_;
};

TEST_F(Bookkeeping, InvoiceAndOfferNumbersCountPerYear) {
    EXPECT_EQ(Neue_RechNr(dm(), 'N', "2024"), 1) << "first invoice of the year";
    invoice(2023, 41, 1);
    invoice(2024, 1, 1);
    invoice(2024, 2, 2);
    // The next number is the highest of the same year plus 1: 2 gives 3 for 2024, and 41 gives 42
    // for 2023.
    EXPECT_EQ(Neue_RechNr(dm(), 'N', "2024"), 3);
    EXPECT_EQ(Neue_RechNr(dm(), 'N', "2023"), 42);
    EXPECT_EQ(Neue_RechNr(dm(), 'N', "2025"), 1);
    // Trial print takes no number and shows no message. An unreadable year below also returns 0,
    // but there a message appears.
    EXPECT_EQ(Neue_RechNr(dm(), 'P', "2024"), 0) << "trial print";
    EXPECT_TRUE(msgs_.shown().empty());

    offer(2024, 7, 1, QDate(2024, 5, 1));
    EXPECT_EQ(Neue_AngNr(dm(), 'N', "2024"), 8);
    EXPECT_EQ(Neue_AngNr(dm(), 'N', "2022"), 1);

    EXPECT_EQ(Neue_RechNr(dm(), 'N', "20x4"), 0);
    EXPECT_EQ(Neue_AngNr(dm(), 'N', ""), 0);
    // One message from each routine, in the order of the calls, and none from the earlier ones.
    EXPECT_EQ(msgs_.texts(), QStringList({kRechNrFehler, kAngNrFehler}));
}

TEST_F(Bookkeeping, BookingNumbersStayWithinTheirYear) {
    // Booking numbers are the year times 1000000 plus a running number, so 2024 starts at
    // 2024000000. Unlike the invoice routine, this one returns the last number used and leaves the
    // step to the caller.
    EXPECT_EQ(Neue_Buchungsnummer(dm(), 'R', "2024"), 2024000000LL) << "caller's first number is this plus 1";
    // The two numbers of the row differ, so the results show that R reads ReferenzNr and J reads
    // JournalNr.
    booking("VAKO065", 2024000005, 2024000017, "1200", "1.00", at(2024, 3, 1));
    booking("VAKO065", 2025000001, 2025000002, "1200", "1.00", at(2025, 1, 2));
    // This is the last possible number of 2023, directly below the range of 2024. It must not
    // count for 2024 but has to be found for 2023.
    booking("VAKO065", 2023999999, 2023999999, "1200", "1.00", at(2023, 12, 31));
    EXPECT_EQ(Neue_Buchungsnummer(dm(), 'R', "2024"), 2024000005LL) << "next year's numbers do not count";
    EXPECT_EQ(Neue_Buchungsnummer(dm(), 'J', "2024"), 2024000017LL);
    EXPECT_EQ(Neue_Buchungsnummer(dm(), 'R', "2025"), 2025000001LL);
    EXPECT_EQ(Neue_Buchungsnummer(dm(), 'J', "2023"), 2023999999LL);
    EXPECT_EQ(Neue_Buchungsnummer(dm(), 'R', "2022"), 2022000000LL);
    // A year that is no number raises an exception here, whereas the invoice and offer routines
    // return 0 with a message.
    EXPECT_THROW(Neue_Buchungsnummer(dm(), 'R', "abc"), db::DbError);
}

TEST_F(Bookkeeping, JournalOfAnotherDatabaseThroughGlAktDBName) {
    const QString other = uniqueName("VAKO");
    // The database has to exist before the journal table can be created in it under its qualified
    // name.
    ASSERT_TRUE(Create_DataBase(dm(), other));
    const QString journal = db::Resolver(conn()).inDatabase(other, "VAKO065");
    ASSERT_TRUE(Create_Table(dm(), journal));
    booking(journal, 2024000300, 2024000400, "1200", "-5.00", at(2024, 6, 1));
    // The current database gets a row with other numbers and another amount, so each result below
    // shows which journal was read.
    booking("VAKO065", 2024000001, 2024000001, "1200", "99.00", at(2024, 6, 1));
    invoice(2024, 10, 1);

    dm().GlAktDBName = other;
    EXPECT_EQ(Neue_Buchungsnummer(dm(), 'R', "2024"), 2024000300LL);
    EXPECT_EQ(Neue_Buchungsnummer(dm(), 'J', "2024"), 2024000400LL);
    EXPECT_EQ(SQL_VAKO065_Saldo(dm(), "", "", "1200", {}, {}), dec("-5"));
    EXPECT_EQ(Neue_RechNr(dm(), 'N', "2024"), 11) << "invoice numbers always come from the current database";
    // With the name cleared, the same call goes back to the journal of the current database.
    dm().GlAktDBName.clear();
    EXPECT_EQ(Neue_Buchungsnummer(dm(), 'R', "2024"), 2024000001LL);
}

TEST_F(Bookkeeping, BalanceOfAnAccount) {
    booking("VAKO065", 2024000001, 1, "1200", "-100.10", at(2024, 1, 5));
    booking("VAKO065", 2024000001, 2, "1200", "50.05", at(2024, 6, 30, 9));
    booking("VAKO065", 2024000002, 3, "1200", "0.15", at(2024, 12, 31, 14));   // last day, afternoon
    booking("VAKO065", 2024000002, 4, "1400", "7.00", at(2024, 6, 1));
    booking("VAKO065", 2025000001, 5, "1200", "1000.00", at(2025, 1, 1));
    const QDate von(2024, 1, 1), bis(2024, 12, 31);
    struct Case { QString sollHaben, ref, konto; QDate von, bis; const char* saldo; };
    // Soll adds up the negative amounts and haben the positive ones, here -100.10 and 50.05 + 0.15
    // = 50.20; without either, both together give -49.90. The last day counts in full, so the
    // booking of 14:00 is included. An empty account takes in account 1400 as well: -49.90 + 7.00
    // = -42.90. With a reference the dates are ignored, so -100.10 + 50.05 = -50.05 despite a
    // start in 2030.
    const Case cases[] = {
        {"soll", "", "1200", von, bis, "-100.10"},
        {"haben", "", "1200", von, bis, "50.20"},
        {"", "", "1200", von, bis, "-49.90"},
        {"", "", "1200", {}, {}, "950.10"},
        {"", "", "1200", QDate(2024, 6, 30), QDate(2024, 6, 30), "50.05"},
        {"", "", "", von, bis, "-42.90"},
        {"", "2024000001", "1200", QDate(2030, 1, 1), {}, "-50.05"},   // reference: dates not used
        {"haben", "2024000002", "1400", {}, {}, "7.00"},
        {"soll", "", "9999", {}, {}, "0"},
    };
    // The expected value is brought to two places first, so that a short form such as 0 can be
    // compared as text.
    for (const Case& c : cases)
        EXPECT_EQ(SQL_VAKO065_Saldo(dm(), c.sollHaben, c.ref, c.konto, c.von, c.bis).toString(), dec(c.saldo).rounded(2).toString())
            << c.sollHaben.toStdString() << " " << c.ref.toStdString() << " " << c.konto.toStdString();
}

TEST_F(Bookkeeping, OpeningBalanceIsTheLastOpeningRowOfTheDay) {
    // An opening row is recognised by the counter account, which is the account number followed by
    // A. Asking for 1200 therefore finds 1200A and leaves the row of 1400A alone.
    booking("VAKO065", 2024000001, 1, "9000", "1000.00", at(2024, 1, 1), "1200A");
    booking("VAKO065", 2024000002, 2, "9000", "1250.50", at(2024, 1, 1, 8), "1200A");
    booking("VAKO065", 2024000003, 3, "9000", "77.00", at(2024, 1, 1), "1400A");
    Decimal bestand = dec("3");
    // Two rows of that day fit, and they are not added up: the later one with 1250.50 replaces the
    // 1000.00.
    EXPECT_TRUE(Lies_AB_065(dm(), "VAKO065", "1200", QDate(2024, 1, 1), bestand));
    EXPECT_EQ(bestand, dec("1250.50"));
    EXPECT_TRUE(Lies_AB_065(dm(), conn().databaseName() + ".dbo.VAKO065", "1400", QDate(2024, 1, 1), bestand));
    EXPECT_EQ(bestand, dec("77"));
    // A day without an opening row is a valid answer and sets the balance to zero. A table name
    // that is refused, as below, gives false and leaves the old 3 in place.
    EXPECT_TRUE(Lies_AB_065(dm(), "VAKO065", "1200", QDate(2025, 1, 1), bestand));
    EXPECT_TRUE(bestand.isZero());
    bestand = dec("3");
    EXPECT_FALSE(Lies_AB_065(dm(), "VAKO065; DROP TABLE VAKO065", "1200", QDate(2024, 1, 1), bestand));
    EXPECT_EQ(bestand, dec("3"));
}

TEST_F(Bookkeeping, InvoiceAndOfferListsOfAContact) {
    invoice(2024, 2, 7, QDate(2024, 3, 1), "J");
    invoice(2024, 1, 7, QDate(2024, 2, 1));
    invoice(2023, 9, 7, QDate(2023, 12, 1));
    invoice(2024, 3, 8, QDate(2024, 3, 2));
    // Reads the optional without testing it, so it suits just those calls that must succeed. The
    // column list of the query has to include ReJahr and ReNr.
    auto numbers = [](const std::optional<db::Rows>& rows) {
        QStringList out;
        for (const db::Row& r : *rows) out << r.str("ReJahr") + "/" + r.str("ReNr");
        return out;
    };
    // The invoices were inserted out of order, so the ascending result comes from sorting by year
    // and number.
    auto all = SQL_VAKO062(dm(), 7, "ReJahr,ReNr,ReBetrag", "", "", {}, {});
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(numbers(all), QStringList({"2023/9", "2024/1", "2024/2"}));
    EXPECT_EQ(Decimal::fromDb(all->last().value("ReBetrag"), 2), dec("119"));
    // Contact 0 means all contacts, and the mark j matches the stored J in any case.
    EXPECT_EQ(numbers(SQL_VAKO062(dm(), 0, "ReJahr,ReNr", "j", "", {}, {})), QStringList({"2024/2"}));
    // The invoice of 1 February lies exactly on the lower bound and drops out, which leaves the
    // one of 1 March.
    EXPECT_EQ(numbers(SQL_VAKO062(dm(), 7, "*", "", "ReDat", QDate(2024, 2, 1), QDate(2024, 3, 2))), QStringList({"2024/2"}))
        << "both bounds exclusive";
    // A refused column list gives an empty optional, which is different from a successful query
    // without rows.
    EXPECT_FALSE(SQL_VAKO062(dm(), 7, "ReNr; DELETE FROM VAKO062", "", "", {}, {}).has_value());
    EXPECT_FALSE(SQL_VAKO062(dm(), 7, "ReNr", "", "", QDate(2024, 1, 1), {}).has_value()) << "dates need their column";

    offer(2024, 2, 7, QDate(2024, 5, 2));
    offer(2024, 1, 7, QDate(2024, 5, 1));
    offer(2024, 3, 9, QDate(2024, 5, 3));
    // The lower bound is exclusive here too, so the offer of 1 May is left out. The missing end
    // date leaves the period open.
    const auto offers = SQL_VAKO066(dm(), 7, QDate(2024, 5, 1), {});
    ASSERT_TRUE(offers.has_value());
    ASSERT_EQ(offers->size(), 1);
    EXPECT_EQ(offers->first().toInt("AngNr"), 2);
    EXPECT_EQ(SQL_VAKO066(dm(), 0, {}, {})->size(), 3);
}

TEST_F(Bookkeeping, ChartOfAccountsKindsAndSigns) {
    insertRecord(conn(), "VAKO022", Record{{"LfdNr", 1}, {"Konto", "1200"}, {"KontoBez", "Bank"}, {"KtoArt", 1}});
    insertRecord(conn(), "VAKO022", Record{{"LfdNr", 2}, {"Konto", "8400"}, {"KontoBez", "Erlöse 19%"}, {"KtoArt", 4}});
    insertRecord(conn(), "VAKO022", Record{{"LfdNr", 3}, {"Konto", "0001"}, {"KontoBez", "Frei"}, {"KtoArt", 7}});
    QString text = "x", kart = "x";
    int art = -1;
    EXPECT_TRUE(SQL_VAKO022_Txt_Art(dm(), "8400", text, kart, art));
    EXPECT_EQ(text, "Erlöse 19%");
    EXPECT_EQ(kart, "EE");
    EXPECT_EQ(art, 4);
    // Kind 7 has no letter code, so kart is emptied and EE from the call before does not remain.
    EXPECT_TRUE(SQL_VAKO022_Txt_Art(dm(), "0001", text, kart, art));
    EXPECT_EQ(kart, "");
    // An unknown account gives false and leaves the text of the last account found, so the result
    // has to be tested before the text is used.
    EXPECT_FALSE(SQL_VAKO022_Txt_Art(dm(), "4711", text, kart, art));
    EXPECT_EQ(text, "Frei") << "unchanged without account";

    // The sign starts at 5, a value the checks never expect, to prove that kind 1 really sets it
    // to -1. For kind 7 the -1 is merely left over from the call before, so a caller should set a
    // starting value.
    int kind = 0, sign = 5;
    EXPECT_TRUE(SQL_VAKO022_Art(dm(), "1200", kind, sign));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(sign, -1);
    EXPECT_TRUE(SQL_VAKO022_Art(dm(), "0001", kind, sign));
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(sign, -1) << "sign unchanged for other kinds";
    // Unlike SQL_VAKO022_Txt_Art, this routine returns true for an unknown account. The kind 7
    // seen afterwards still belongs to account 0001.
    EXPECT_TRUE(SQL_VAKO022_Art(dm(), "4711", kind, sign));
    EXPECT_EQ(kind, 7);
}
