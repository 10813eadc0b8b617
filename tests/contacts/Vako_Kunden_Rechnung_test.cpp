/*
 * Checks the billing conditions of a contact: the texts and codes for its choices, the mandate
 * reference, and the row in VAKO003 that is read, saved and deleted. The plain tests call the
 * conversion functions alone; the fixture tests build an Abrechnung with neu, pass it to
 * speichereAbrechnung and compare it with leseAbrechnung or direct SQL. A contact may have one
 * such row, which is also tested with two workstations saving at once. The company abbreviation
 * and the user come from the data module at the time of the call. Another test reads the log-ins
 * from a customer's own database.
 */
#include "contacts/Vako_Kunden_Rechnung.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

using namespace contacts;
using platform::Decimal;

namespace {

class Abrechnungsdaten : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlFirmAbk = "XYZ";
        dm().FName1 = "Musterfirma GmbH";
    }
    // The billing data of contact lfdNr001, whose row is there.
    Abrechnung neu(int lfdNr001) {
        if (!conn().first("SELECT 1 FROM VAKO001 WHERE LfdNr=?", {lfdNr001}))
            core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", lfdNr001}, {"Name1", "Stadt"}});
        Abrechnung a;
        a.lfdNr001 = lfdNr001;
        return a;
    }
    // The parse result is dereferenced unchecked, so the text must be a valid German number, with
    // a comma for decimals and points between thousands, as in "1.234.567,89".
    Decimal euro(const char* text) { return *Decimal::parseGerman(QString::fromLatin1(text)); }
};

} // namespace

TEST(AbrechnungTexte, LabelsTravelCostsAndPaymentKeys) {
    EXPECT_EQ(rhythmusLabel("3"), "Quartal");
    EXPECT_EQ(rhythmusLabel("1"), "nach Auftragsabschluss");
    EXPECT_EQ(rhythmusLabel(""), "");
    EXPECT_FALSE(rhythmusLabel("9"));   // opens the pick list
    EXPECT_FALSE(rhythmusLabel("x"));
    EXPECT_EQ(abrArtLabel("2"), "Positionsabrechnung");
    EXPECT_FALSE(abrArtLabel("3"));

    const std::pair<const char*, const char*> fahrt[] = {
        {"K", "K  nach gefahrenen Km"}, {"p", "P  Anfahrtspauschale"}, {"", "   keine Fahrtkosten"}, {"X", "   keine Fahrtkosten"}};
    for (const auto& [ein, aus] : fahrt) EXPECT_EQ(fahrtkostenText(ein), QString::fromUtf8(aus)) << ein;
    // the column keeps the code, not the start of the text ("   ke")
    const std::pair<const char*, const char*> spalte[] = {
        {"K  nach gefahrenen Km", "K"}, {"P  Anfahrtspauschale", "P"}, {"   keine Fahrtkosten", ""}};
    for (const auto& [text, code] : spalte) EXPECT_EQ(fahrtkostenSpalte(text), QString::fromLatin1(code)) << text;

    // The key is taken from the start of the text, so a whole list entry such as "4:
    // Abbuchung" gives 4. Empty, non-numeric or out-of-range input falls back to 2.
    const std::pair<const char*, int> keys[] = {{"", 2}, {"7", 2}, {"1", 1}, {"3", 3}, {"4:     Abbuchung", 4}, {"5", 5}, {"x", 2}};
    for (const auto& [text, key] : keys) EXPECT_EQ(zKondSchluessel(text), key) << text;
    // Keys start at 1 and the list at 0, hence the minus one: the fallback key 2 is found at index
    // 1.
    EXPECT_EQ(kZKondListe.at(zKondSchluessel("7") - 1), "2:     30 Tage netto, ohne Abzug");
}

TEST(Mandatsreferenz, AbbreviationOrNameAndPaddedNumber) {
    core::TDataModule01 dm;
    dm.GlFirmAbk = "XYZ";
    dm.FName1 = "Musterfirma";
    EXPECT_EQ(mandatsReferenz(dm, 42), "XYZEE000042");
    dm.GlFirmAbk = "   ";
    // A blank abbreviation counts as none, so the first three letters of the company name are
    // used: "Musterfirma" gives "Mus".
    EXPECT_EQ(mandatsReferenz(dm, 42), "MusEE000042");
    // The number is padded to six digits but not cut: 42 becomes 000042, while the seven digits of
    // 1234567 stay whole.
    EXPECT_EQ(mandatsReferenz(dm, 1234567), "MusEE1234567");
}

TEST(Mandatsreferenz, MadeOnceWithKeyFourAndKept) {
    core::TDataModule01 dm;
    dm.GlFirmAbk = "XYZ";
    Abrechnung a;
    a.lfdNr001 = 42;
    zKondGewaehlt(dm, a, 2);
    EXPECT_EQ(a.MandReferenz, "");
    zKondGewaehlt(dm, a, 4);
    EXPECT_EQ(a.MandReferenz, "XYZEE000042");
    // With the new abbreviation a remade reference would begin with NEU, so leaving key 4 and
    // coming back proves that the old one is reused.
    dm.GlFirmAbk = "NEU";
    zKondGewaehlt(dm, a, 1);
    zKondGewaehlt(dm, a, 4);
    EXPECT_EQ(a.ZKond, 4);
    EXPECT_EQ(a.MandReferenz, "XYZEE000042");   // a signed mandate keeps its reference
}

TEST_F(Abrechnungsdaten, NewRowIsLinkedStampedAndReadBackExactly) {
    EXPECT_FALSE(leseAbrechnung(dm(), 42));
    Abrechnung a = neu(42);
    a.GueltVon = QDate(2026, 1, 1);
    a.AbrRythmus = 3;
    a.AbrArt = 1;
    a.AbrFahrtKosten = "K  nach gefahrenen Km";
    a.AbrKmKosten = euro("0,35");
    // The expected Decimal(123456789, 2) below is the unscaled number with two decimals, so the
    // amount must come back without rounding.
    a.AbrAnfPauschale = euro("1.234.567,89");
    a.AbrAnfKm = 12;
    a.StdSatz1 = euro("58,5");
    a.ZKond = 4;
    // The trailing blank is deliberate: the value read back must be without it.
    a.IBAN = "DE02120300000000202051 ";
    dm().GlSchluessel = 7;   // a stale link from another contact must not win
    const core::WriteResult r = speichereAbrechnung(dm(), a);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(dm().GlModify);

    const auto row = conn().first("SELECT * FROM VAKO003");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->toInt("LfdNr_VAKO001"), 42);
    EXPECT_EQ(row->str("ErstKenn"), "1");
    EXPECT_FALSE(row->isNull("ErstDat"));
    EXPECT_EQ(row->str("AbrFahrtKosten"), "K");

    const auto b = leseAbrechnung(dm(), 42);
    ASSERT_TRUE(b);
    // The save puts the number of the new row into the passed object, which is why a is not const.
    EXPECT_EQ(b->lfdNr, a.lfdNr);
    EXPECT_EQ(b->GueltVon, QDate(2026, 1, 1));
    EXPECT_FALSE(b->GueltBis.isValid());
    EXPECT_EQ(b->AbrRythmus, 3);
    EXPECT_EQ(b->AbrKmKosten, Decimal(35, 2));
    EXPECT_EQ(b->AbrAnfPauschale, Decimal(123456789, 2));
    EXPECT_EQ(b->StdSatz1, Decimal(5850, 2));
    // An amount that was never set comes back as an empty optional, not as 0.
    EXPECT_FALSE(b->AbrAnfZone);
    EXPECT_EQ(b->ZKond, 4);
    EXPECT_EQ(b->MandReferenz, "XYZEE000042");   // key 4 without a reference gets one at the save
    EXPECT_EQ(b->IBAN, "DE02120300000000202051");
    EXPECT_EQ(fahrtkostenText(b->AbrFahrtKosten), "K  nach gefahrenen Km");
}

TEST_F(Abrechnungsdaten, OneRowPerContactAndChangesKeepTheReference) {
    Abrechnung a = neu(42);
    ASSERT_TRUE(speichereAbrechnung(dm(), a).ok());
    EXPECT_EQ(leseAbrechnung(dm(), 42)->ZKond, 2);   // an empty key is stored as 2

    // Has no row number, so it is an attempt to add a second row, and not a change of the first.
    Abrechnung zweite = neu(42);
    const core::WriteResult r = speichereAbrechnung(dm(), zweite);
    EXPECT_EQ(r.status, core::WriteResult::Status::Refused);
    EXPECT_EQ(r.message, kAbrechnungVorhanden);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003").toInt(), 1);

    Abrechnung b = *leseAbrechnung(dm(), 42);
    zKondGewaehlt(dm(), b, 4);
    ASSERT_TRUE(speichereAbrechnung(dm(), b).ok());
    // From here on a newly made reference would start with ABC. The steps below go from key 4 to
    // 1, save, and return to 4, and the stored XYZ reference must survive them.
    dm().GlFirmAbk = "ABC";
    Abrechnung c = *leseAbrechnung(dm(), 42);
    c.ZKond = 1;
    c.StdSatz1 = euro("60");
    dm().GlNKz = "5";
    ASSERT_TRUE(speichereAbrechnung(dm(), c).ok());
    zKondGewaehlt(dm(), c, 4);
    ASSERT_TRUE(speichereAbrechnung(dm(), c).ok());
    const Abrechnung d = *leseAbrechnung(dm(), 42);
    EXPECT_EQ(d.MandReferenz, "XYZEE000042");
    EXPECT_EQ(d.StdSatz1, Decimal(60, 0));
    EXPECT_EQ(d.AendKenn, "5");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003").toInt(), 1);

    ASSERT_TRUE(loescheAbrechnung(dm(), d.lfdNr).ok());
    EXPECT_FALSE(leseAbrechnung(dm(), 42));
}

// Two workstations store the first billing conditions of one contact at once: B starts while A, at the
// halt point, holds its transaction open. The contact keeps one row, A's; B is told there is one.
TEST_F(Abrechnungsdaten, TwoWorkstationsStoringTheFirstRowLeaveOne) {
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 42}, {"KdNr", "42"}, {"Name1", "Stadt Bonn"}});
    const auto ws = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(ws);
    // Made here, on the test's own thread, because neu uses the fixture's connection; the
    // workstations then copy it.
    const Abrechnung leer = neu(42);
    // runs on either workstation's thread: it reads nothing through the test's own connection
    const auto speichere = [&](core::TDataModule01& w, const char* satz) {
        Abrechnung a = leer;
        a.StdSatz1 = euro(satz);
        return speichereAbrechnung(w, a);
    };
    // Each round starts from an empty table, so the second one repeats the race for a first row.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        conn().execute("DELETE FROM VAKO003");
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& w) { return speichere(w, "61"); });
        // B's save is tied to a halt point inside A's save. It therefore begins when A has written
        // its row but not yet committed, the moment at which a plain look for an existing row
        // could miss it.
        b.startetBei("kontakt.abrechnungGeschrieben");
        const core::WriteResult erste = speichere(*ws, "58");
        // Waits for B's thread and brings back its result.
        const core::WriteResult zweite = b.ende();
        // If A never passed the halt point, B did not run against an open transaction and the
        // results below would prove nothing.
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
        EXPECT_EQ(zweite.message.toStdString(), kAbrechnungVorhanden.toStdString());
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO003 WHERE LfdNr_VAKO001=?", {42}).toInt(), 1);
        // The amounts tell the writers apart: 58 is A's and 61 is B's.
        EXPECT_EQ(leseAbrechnung(dm(), 42)->StdSatz1, Decimal(58, 0));
    }
    ws->connection->close();
}

TEST_F(Abrechnungsdaten, LoginsOfTheCustomerDatabase) {
    QString fehler;
    // A database that does not exist is reported like one without the table: no result, and the
    // text in fehler.
    EXPECT_FALSE(kundenAnmeldungen(dm(), "VAKO_404", fehler));
    EXPECT_EQ(fehler, "Hinweis:\r\n\r\nDie Tabelle >VAKO029< ist in der Datenbank >VAKO_404< nicht vorhanden!");

    const QString kunde = uniqueName("VAKO");
    db::Resolver res(conn());
    res.createDatabase(kunde);
    EXPECT_FALSE(kundenAnmeldungen(dm(), kunde, fehler));   // no log-in table there

    const QString t = res.inDatabase(kunde, "VAKO029");
    conn().execute("CREATE TABLE " + t + " (LfdNr INTEGER, EIN TIMESTAMP, AUS TIMESTAMP, Benutzer VARCHAR(40), PersonalNr VARCHAR(20), "
                                         "PrgFkt VARCHAR(40), PrgVer VARCHAR(10), APzCode VARCHAR(20), WEBInfo VARCHAR(200))");
    // Passed in as today, so the outcome does not depend on the clock.
    const QDate heute(2026, 6, 1);
    auto anmeldung = [&](int n, const QDateTime& ein) {
        conn().execute("INSERT INTO " + t + " (LfdNr,EIN,Benutzer) VALUES (?,?,?)", {n, ein, QString("U%1").arg(n)});
    };
    // The limit lies 56 days back, on 6 April 2026. An entry at exactly midnight of that day is
    // left out, while the one at 9:00 counts.
    anmeldung(1, QDateTime(heute.addDays(-56), QTime(0, 0)));
    anmeldung(2, QDateTime(heute.addDays(-56), QTime(9, 0)));
    anmeldung(3, QDateTime(heute, QTime(8, 0)));
    const auto rows = kundenAnmeldungen(dm(), kunde, fehler, heute);
    ASSERT_TRUE(rows) << fehler.toStdString();
    ASSERT_EQ(rows->size(), 2);
    // The latest log-in comes first, in reverse of the order in which the rows were inserted.
    EXPECT_EQ(rows->at(0).str("Benutzer"), "U3");
    EXPECT_EQ(rows->at(1).str("Benutzer"), "U2");
}

// The page shows an amount empty for NULL and 0: one left empty keeps what the row holds, one typed is saved.
TEST_F(Abrechnungsdaten, AnAmountLeftEmptyIsNotWrittenOverNull) {
    // A case gives what the row holds, what the page hands over and what the row must hold
    // afterwards. An empty getippt means that the field was left or made empty, which is not the
    // same as a typed 0.
    const struct Fall {
        const char* name;
        QVariant gespeichert;
        std::optional<Decimal> getippt;
        const char* danach;   // "" for NULL
    } faelle[] = {
        {"empty over NULL", QVariant(), std::nullopt, ""},
        {"empty over 0", "0", std::nullopt, "0"},
        {"0 typed over NULL", QVariant(), Decimal(0, 0), "0"},
        {"an amount emptied", "0.35", std::nullopt, ""},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        conn().execute("DELETE FROM VAKO003");
        Abrechnung a = neu(42);
        a.StdSatz1 = euro("58,5");
        ASSERT_TRUE(speichereAbrechnung(dm(), a).ok());
        // Sets the starting state by SQL, past the save under test, so that NULL and 0 are really
        // in the row as the case wants them.
        conn().execute("UPDATE VAKO003 SET AbrKmKosten=?, AbrAnfPauschale=NULL", {f.gespeichert});
        Abrechnung b = *leseAbrechnung(dm(), 42);
        // A real change elsewhere makes sure that the row is written, so an untouched amount
        // cannot pass merely because nothing was saved.
        b.StdSatz1 = euro("60");   // only the hourly rate changes besides
        b.AbrKmKosten = f.getippt;
        ASSERT_TRUE(speichereAbrechnung(dm(), b).ok());
        const db::Row r = *conn().first("SELECT AbrKmKosten, AbrAnfPauschale, StdSatz1 FROM VAKO003");
        // Both sides go through the same conversion to two decimals, so 0 and 0.00 compare equal,
        // while NULL stays distinct as its own word. With "0.35" stored and the field emptied,
        // NULL is expected, because the page had shown that amount.
        EXPECT_EQ((r.isNull("AbrKmKosten") ? QString("NULL") : Decimal::fromDb(r.value("AbrKmKosten"), 2).toString()).toStdString(),
                  (*f.danach ? Decimal::fromDb(QString(f.danach), 2).toString() : QString("NULL")).toStdString());
        EXPECT_TRUE(r.isNull("AbrAnfPauschale"));
        EXPECT_EQ(Decimal::fromDb(r.value("StdSatz1"), 2), Decimal(60, 0));
    }
}
