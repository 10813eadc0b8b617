#include "accounting/Journal.h"
#include "accounting/KontenVw.h"
#include "Kontenplan.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace accounting;

namespace {

class Kontenrahmen : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testkonten::legeAn(dm());
    }
    KontoEingabe neu(const char* konto, const char* bez, int art = 1) {
        KontoEingabe e;
        e.konto = QString::fromLatin1(konto);
        e.bezeichnung = QString::fromUtf8(bez);
        e.ktoArt = art;
        e.verwendbar = true;
        return e;
    }
    qint64 lfdNr(const char* konto) { return konten_.kontoNr(QString::fromLatin1(konto))->toLongLong("LfdNr"); }
    KontenVw konten_{dm()};
};

TEST_F(Kontenrahmen, ListFiltersAndItsOrder) {
    EXPECT_EQ(konten_.liste().size(), 32);
    EXPECT_EQ(konten_.liste({true}).size(), 31) << "only bookable accounts";
    const db::Rows vst = konten_.liste({false, "157"});
    ASSERT_EQ(vst.size(), 4);
    EXPECT_EQ(vst.first().str("Konto"), "1570");
    const db::Rows erl = konten_.liste({false, {}, "erlöse"});
    ASSERT_EQ(erl.size(), 6);
    EXPECT_EQ(erl.first().str("KontoBez"), "Erlöse") << "ordered by name once the name is searched";
    EXPECT_EQ(knotenText(4, "8400 ", "Erlöse 19"), "4: 8400: ERLÖSE 19");
}

TEST_F(Kontenrahmen, SavingNeedsNumberAndNameAndKeepsNumbersUnique) {
    EXPECT_EQ(konten_.speichern(neu("", "Leer")).field, "Konto");
    EXPECT_EQ(konten_.speichern(neu("5000", "  ")).message, kMindestEingabe);
    EXPECT_TRUE(konten_.speichern(neu("1400", "Zweites Forderungskonto")).isRefused());

    KontoEingabe e = neu(" 5000 ", "Fahrzeugkosten", 0);
    e.nkW = e.nkK = true;
    const core::WriteResult r = konten_.speichern(e);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const auto row = konten_.konto(r.key);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("Konto"), "5000");
    EXPECT_EQ(row->toInt("KtoArt"), 0);
    EXPECT_EQ(row->str("NK"), "1") << "both boxes store the first property";
    EXPECT_EQ(row->str("AutoKz"), "0");
    EXPECT_TRUE(row->isNull("Gruppe")) << "a new account is a top-level node";
    EXPECT_GT(r.key, 32);
}

// Account numbers are digits; one stored with other characters before stays editable while it is kept.
TEST_F(Kontenrahmen, AccountNumbersAreDigitsOnly) {
    const int vorher = conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt();
    KontoEingabe buchstaben = neu("50O0", "Fahrzeugkosten");
    core::WriteResult r = konten_.speichern(buchstaben);
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.message, "ACHTUNG\r\n\r\nFeld \"Konto\": \"50O0\" ist keine Kontonummer, zugelassen sind nur Ziffern.");
    EXPECT_EQ(r.field, "Konto");
    KontoEingabe automatik = neu("5000", "Fahrzeugkosten");
    automatik.automatik = true;
    automatik.autoKonto = "1576a";
    r = konten_.speichern(automatik);
    EXPECT_EQ(r.field, "AutoKonto");
    EXPECT_TRUE(r.message.contains("Feld \"Automatik-Konto\": \"1576A\" ist keine Kontonummer"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt(), vorher) << "nothing stored";

    conn().execute("UPDATE VAKO022 SET Konto='12S' WHERE Konto='1200'");
    KontoEingabe alt = neu("12S", "Bank Sammelkonto");
    alt.lfdNr = lfdNr("12S");
    r = konten_.speichern(alt);
    EXPECT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(konten_.kontoNr("12S")->str("KontoBez"), "Bank Sammelkonto");
}

TEST_F(Kontenrahmen, AnAccountNamedAnywhereIsNeverDeleted) {
    Journal j(dm());
    ASSERT_TRUE(j.anfangsbestand("1200", 2024, *platform::Decimal::fromString("10.00"), "AB", "AB").ok());
    testkonten::speichereParameter(dm());
    KontoEingabe mitAuto = neu("4711", "Wareneingang", 3);
    mitAuto.automatik = true;
    mitAuto.autoKonto = "1000";
    ASSERT_TRUE(konten_.speichern(mitAuto).ok());

    struct Fall {
        const char* konto;
        const char* grund;
    };
    for (const Fall& f : {Fall{"1200", "Buchungsbeleg"}, Fall{"1400", "KontoFord"}, Fall{"1000", "Automatik-Konto"}}) {
        SCOPED_TRACE(f.konto);
        EXPECT_TRUE(konten_.verwendung(QString::fromLatin1(f.konto)).inVerwendung());
        const core::WriteResult r = konten_.loeschen(lfdNr(f.konto));
        EXPECT_TRUE(r.isRefused());
        EXPECT_TRUE(r.message.contains(QString::fromLatin1(f.grund))) << r.message.toStdString();
    }
    EXPECT_EQ(konten_.Verwendungsnachweis_KontoNr("1200"), 1);

    KontoEingabe umbenannt = neu("1201", "Bank", 1);
    umbenannt.lfdNr = lfdNr("1200");
    EXPECT_TRUE(konten_.speichern(umbenannt).isRefused()) << "the journal names the account by its number";
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt(), 33);
}

TEST_F(Kontenrahmen, DeletingAParentLeavesItsSubAccountsAtTheTop) {
    ASSERT_TRUE(konten_.verschieben(lfdNr("1576"), lfdNr("9999")).ok());
    ASSERT_TRUE(konten_.verschieben(lfdNr("1571"), lfdNr("9999")).ok());
    testsupport::OrphanCheck waisen(conn());
    ASSERT_TRUE(konten_.loeschen(lfdNr("9999")).ok());
    EXPECT_TRUE(waisen.newOrphans().isEmpty()) << waisen.newOrphans().join(", ").toStdString();
    EXPECT_TRUE(konten_.kontoNr("1576")->isNull("Gruppe"));
    EXPECT_FALSE(konten_.kontoNr("9999"));
}

TEST_F(Kontenrahmen, MovesNeverMakeARing) {
    const qint64 bank = lfdNr("1200"), kasse = lfdNr("1000"), ford = lfdNr("1400");
    ASSERT_TRUE(konten_.verschieben(kasse, bank).ok());
    ASSERT_TRUE(konten_.verschieben(ford, kasse).ok());
    EXPECT_TRUE(konten_.verschieben(bank, ford).isRefused());
    EXPECT_TRUE(konten_.verschieben(bank, bank).isRefused());
    ASSERT_TRUE(konten_.hochstufen(ford).ok());
    EXPECT_EQ(konten_.konto(ford)->toLongLong("Gruppe"), bank) << "a child of a child becomes a child of its grandparent";
    ASSERT_TRUE(konten_.hochstufen(ford).ok());
    EXPECT_TRUE(konten_.konto(ford)->isNull("Gruppe"));
    ASSERT_TRUE(konten_.hochstufen(ford).ok()) << "a top-level account stays";
}

TEST_F(Kontenrahmen, MakingAnAccountBookable) {
    ASSERT_TRUE(konten_.verwendbarSetzen(lfdNr("9999")).ok());
    EXPECT_EQ(konten_.kontoNr("9999")->toInt("Verwendung"), 1);
}

} // namespace
