/*
 * Checks how parameter groups are stored in VAKO057 and read back, and how typed parameter values
 * are judged before they are saved. The fixture's tests write a group through par_.speichern and
 * then ask the matching reader of the same object, while zeilen counts the group's rows in the
 * table itself. The plain TEST cases need no database and call the checking functions directly
 * with typed texts. The last case joins both sides: it reads account kinds from a chart of
 * accounts and compares them with what each standard account must be.
 */
#include "accounting/BuchPar.h"
#include "Kontenplan.h"
#include "core/Record.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace accounting;
using platform::Decimal;

namespace {

class Parameter : public testsupport::VakoDbTest {
protected:
    // Counts the rows below one group name in SA_1, so a test can tell an empty stored value from
    // a missing row, which the readers alone do not show.
    int zeilen(const char* gruppe) {
        return conn().scalar("SELECT COUNT(*) FROM VAKO057 WHERE SA_1=?", {QString::fromLatin1(gruppe)}).toInt();
    }
    BuchParameter par_{dm()};
};

TEST_F(Parameter, MissingValuesGiveTheReadersDefaults) {
    const MahnStufe m = par_.mahnstufe(2);
    EXPECT_EQ(m.abstand(), 7);
    EXPECT_EQ(m.fristImBrief(), 14);
    EXPECT_EQ(m.fristNeueFaelligkeit(), 0);
    EXPECT_EQ(m.MaGebuehr, Decimal(0, 2));
    EXPECT_EQ(par_.rechnung().text1(), "Wir erlauben uns wie folgt zu berechnen: ");

    // The level is part of the group name, so saving level 2 must leave level 3 at its defaults.
    // "2,50" is typed with a comma and read back as 250 at scale 2.
    ASSERT_TRUE(par_.speichern(par::mahnPar(2), {{"MaAbst", "10"}, {"MaFrist", "21"}, {"MaGebuehr", "2,50"}, {"MaZins", "8"}}).ok());
    const MahnStufe n = par_.mahnstufe(2);
    EXPECT_EQ(n.abstand(), 10);
    EXPECT_EQ(n.fristImBrief(), 21);
    EXPECT_EQ(n.MaGebuehr, Decimal(250, 2));
    EXPECT_EQ(par_.mahnstufe(3).MaGebuehr, Decimal(0, 2)) << "a level without a fee shows none";
}

TEST_F(Parameter, SavingAPageInsertsEmptyRowsAndAnEmptiedValueDeletesItsRow) {
    QList<std::pair<QString, QString>> leer;
    for (const QString& n : par::reNamen()) leer.append({n, QString()});
    ASSERT_TRUE(par_.speichern(par::RePar, leer).ok());
    EXPECT_EQ(zeilen("RePar"), 8);

    ASSERT_TRUE(par_.speichern(par::RePar, {{"ReText1", "Für unsere Leistungen\r\nberechnen wir:"}, {"ReZahBed", "zahlbar bis <D>"}}).ok());
    EXPECT_EQ(par_.rechnung().ReText1, "Für unsere Leistungen\r\nberechnen wir:");
    EXPECT_EQ(par_.rechnung().ReZahBed, "zahlbar bis <D>") << "the placeholder is stored as typed";
    // An empty value has two outcomes. For a name without a row it inserts an empty row, hence 8
    // rows after the first save; for a name that has a text it removes the row, hence 7 now, and
    // text1() falls back to the standard wording.
    ASSERT_TRUE(par_.speichern(par::RePar, {{"ReText1", ""}}).ok());
    EXPECT_EQ(zeilen("RePar"), 7);
    EXPECT_EQ(par_.rechnung().text1(), kReText1Standard);
}

TEST_F(Parameter, APageIsSavedWholeOrNotAtAll) {
    ASSERT_TRUE(par_.speichern(par::AngPar, {{"AngText1", "alt"}}).ok());
    const QString zuLang(1001, QLatin1Char('x'));
    // "neu" would be valid alone. It must still not be stored, because the second value with its
    // 1001 characters fails and takes the whole call back.
    const core::WriteResult r = par_.speichern(par::AngPar, {{"AngText1", "neu"}, {"AngText2", zuLang}});
    EXPECT_TRUE(r.isFailed());
    EXPECT_EQ(par_.angebot().AngText1, "alt");
    EXPECT_EQ(zeilen("AngPar"), 1);
}

TEST_F(Parameter, PrinterGroupsBelongToTheirWorkstation) {
    dm().GlWSNr = "3";
    ASSERT_TRUE(core::Schreib_Druckerzuordnung(dm(), "3", par::DruReOrg, {"Laser Büro", 2, "Unterer Schacht ", 1, 1}));
    ASSERT_TRUE(core::Schreib_Druckerzuordnung(dm(), "4", par::DruReOrg, {"Tinte Lager", 1, "", 0, 2}));
    EXPECT_EQ(par_.drucker(par::DruReOrg).DruckerName, "Laser Büro");
    // The same par_ object now answers for workstation 4, so the number is taken from GlWSNr at
    // each read and not kept from construction.
    dm().GlWSNr = "4";
    EXPECT_EQ(par_.drucker(par::DruReOrg).Orientation, 2);
    EXPECT_EQ(par_.drucker(par::DruReKop).DruckerName, "");
}

TEST(ParameterPruefung, DunningLevelReportsEveryWrongFieldAndFocusesTheLast) {
    EXPECT_TRUE(pruefeMahnstufe("", "", "", "").ok());
    EXPECT_TRUE(pruefeMahnstufe("7", "14", "2,50", "8,5").ok());
    const core::WriteResult r = pruefeMahnstufe("7a", "14", "x", "8,5");
    ASSERT_TRUE(r.isRefused());
    EXPECT_EQ(r.message, "Eingabefehler:\r\nDie Angabe der Zahlungsfrist muß ganzzahlig nummerisch sein!\r\n"
                         "Die Angabe für die Mahn-Gebühr muß nummerisch sein!");
    EXPECT_EQ(r.field, "MaGebuehr");
}

TEST(ParameterPruefung, PreviewIsJaOrNeinAndTheDoubleClickToggles) {
    for (const char* gut : {"ja", "NEIN", "Ja"}) EXPECT_TRUE(pruefeRechnung(QString::fromLatin1(gut)).ok()) << gut;
    EXPECT_EQ(pruefeRechnung("n").field, "ReVorschau");
    // Whatever is not "ja" turns into "ja", including an empty or unknown text, so a double click
    // leads back to a valid value.
    const std::pair<const char*, const char*> wechsel[] = {{"nein", "ja"}, {"ja", "nein"}, {"", "ja"}, {"vielleicht", "ja"}};
    for (const auto& [vorher, nachher] : wechsel) EXPECT_EQ(vorschauUmschalten(QString::fromLatin1(vorher)), QString::fromLatin1(nachher));
}

TEST(ParameterPruefung, EveryMissingRequiredAccountIsNamedInOneMessage) {
    // KontoVorg7 is present but empty and KontoUSt7 is absent; both count as missing. The six
    // filled accounts and these two gaps make up the eight that an empty list reports below.
    StandardKonten k{{{"KontoFord", "1400"}, {"KontoErloes", "8000"}, {"KontoVorg0", "8120"}, {"KontoVorg7", ""},
                      {"KontoVorg19", "8400"}, {"KontoErloesMind19", "8200"}, {"KontoUSt19", "1776"}}};
    const core::WriteResult r = pruefeKonten(k);
    EXPECT_EQ(r.message, "Eingabefehler:\r\nDas Vorgangskonto 7% MWSt ist anzugeben! (Feld \"Erlöse 7% MWSt\")\r\n"
                         "Das Umsatzsteuerkonto 7% USt ist anzugeben! (Feld \"Umsatzsteuer 7% MWSt\")");
    EXPECT_EQ(r.field, "KontoVorg7") << "the first gap gets the focus";
    const core::WriteResult leer = pruefeKonten({});
    EXPECT_EQ(leer.field, "KontoFord");
    EXPECT_EQ(leer.message.count("ist anzugeben!"), 8);
}

// Each filled standard account is a number of the chart, of the kind its parameter books.
TEST_F(Parameter, AccountsAreCheckedAgainstTheChart) {
    testkonten::legeAn(dm());
    // Account 8500 exists with kind 0, which gives the case of an account that is in the chart but
    // has no kind.
    core::insertRecord(conn(), "VAKO022", core::Record{{"Mandant", 1}, {"LfdNr", 40}, {"Konto", "8500"}, {"KontoBez", "ohne Art"}, {"KtoArt", 0}});
    struct Fall { const char* name; const char* konto; const char* zeile; };
    const Fall faelle[] = {
        {"KontoFord", "14OO", "Feld \"Forderungen\": \"14OO\" ist keine Kontonummer, zugelassen sind nur Ziffern."},
        {"KontoFord", "8400", "Feld \"Forderungen\": das Konto 8400 ist ein Ertrags-Konto, erwartet wird ein Aktiv-Konto."},
        {"KontoUSt19", "8400", "Feld \"Umsatzsteuer 19% MWSt\": das Konto 8400 ist ein Ertrags-Konto, erwartet wird ein Passiv-Konto."},
        {"KontoVSt7", "1771", "Feld \"Vorsteuer 7% MWSt\": das Konto 1771 ist ein Passiv-Konto, erwartet wird ein Aktiv-Konto."},
        {"KontoVorg19", "1401", "Feld \"Erlöse 19% MWSt\": das Konto 1401 ist im Kontenrahmen nicht angelegt."},
        {"KontoVorg16", "8500", "Feld \"Erlöse 16% MWSt\": das Konto 8500 hat keine Kontoart, erwartet wird ein Ertrags-Konto."},
        {"KontoGewSkonti19", "1400",
         "Feld \"gew.Skonti 19% MWSt\": das Konto 1400 ist ein Aktiv-Konto, erwartet wird ein Aufwands- oder Ertrags-Konto."},
        {"KontoGewSkonti19", "8400", nullptr},   // a discount may be kept on a revenue account
        {"KontoVerb", "", nullptr},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(std::string(f.name) + " " + f.konto);
        // Starts from a complete set of accounts and replaces one value, so exactly one complaint
        // can be traced to that value.
        StandardKonten k{testkonten::kontoParameter()};
        for (auto& [n, v] : k.werte)
            if (n == QLatin1String(f.name)) v = QString::fromLatin1(f.konto);
        const QList<KontoMangel> m = kontoMaengel(k, kontoArtenImKontenrahmen(dm(), k));
        if (!f.zeile) {
            EXPECT_TRUE(m.isEmpty());
            continue;
        }
        ASSERT_EQ(m.size(), 1);
        EXPECT_EQ(m[0].name, f.name);
        EXPECT_EQ(m[0].zeile, QString::fromUtf8(f.zeile));
    }
}

} // namespace
