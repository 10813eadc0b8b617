#include "accounting/ArtikelVw.h"

#include "core/DataModule.h"
#include "core/a_VAKO_Lookups.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"
#include "support/Kunde.h"
#include "support/Baumpruefung.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

using namespace accounting;
using core::Record;

namespace {

class Artikel : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlMWSt1 = 19;
        dm().GlMWSt2 = 7;
        dm().DBName = QStringLiteral("VAKO_7");
    }
    // An article, hung under article `gruppe` by a move (a save's Gruppe is an object class).
    int artikel(const QString& nr, int hersteller = 0, int gruppe = 0) {
        Record a{{"ArtNr", nr}, {"Text", "Schaukel " + nr}, {"USTKz", "1"}, {"LfdNr_VAKO001_HL", hersteller}};
        const core::WriteResult w = speichereArtikel(dm(), a, 0);
        EXPECT_TRUE(w.ok()) << w.message.toStdString();
        if (gruppe > 0) { EXPECT_TRUE(umhaengen(dm(), int(w.key), gruppe).ok()); }
        return int(w.key);
    }
    void position(const QString& nr, const QVariant& loeDat = {}) {
        testsupport::mitGenannten(conn(), "VAKO060", Record{{"Mandant", 1}, {"LfdNr_VAKO001", 1}, {"ArtNr", nr}, {"Anzahl", "2.00"},
                                                     {"LDat", QDate(2024, 5, 1)}, {"LoeDat", loeDat}});
    }
    void objekt(int lfdNr, const QString& nr, const QVariant& entf, int hersteller = 0) {
        testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", 2}, {"Gruppe", 1}, {"HArtNr", nr},
                                                     {"LfdNr_Hersteller", hersteller}, {"Dauer_entf", entf}});
    }
    db::Rows aktiv() { return conn().select("SELECT * FROM VAKO046 WHERE LoeDat IS NULL ORDER BY LfdNr"); }
};

TEST_F(Artikel, UseCountsBillingPositionsAndPresentObjects) {
    position("A-1");
    position("A-1");
    position("A-1", QDateTime(QDate(2024, 6, 1), QTime(8, 0)));   // a deleted position is no use
    Verwendung v = verwendung(dm(), "A-1", QVariant());
    EXPECT_EQ(v.positionen, 2);
    EXPECT_EQ(v.anzahl, "4,00");
    EXPECT_EQ(verwendung(dm(), "A-1", QVariant(), QDate(2024, 6, 1), {}).positionen, 0);

    struct Fall {
        QVariant entf;
        int zaehlt;
    } const faelle[] = {{QVariant(), 1}, {0, 1}, {1, 1}, {9, 0}};
    int nr = 10;
    for (const Fall& f : faelle) {
        conn().execute("DELETE FROM VAKO010");
        objekt(++nr, "B-1", f.entf);
        EXPECT_EQ(verwendung(dm(), "B-1", QVariant()).objekte, f.zaehlt) << f.entf.toString().toStdString();
    }
    // the usage page's lists: the removed object is listed all the same
    testsupport::mitGenannten(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1}, {"ObjektBezeichnung", "Nord"}});
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Stadt"}, {"Name2", "Bonn"}});
    const core::GridQuery objekte = objekteAbfrage(dm(), "B-1", QVariant());
    const db::Rows o = conn().select(core::gridSql(objekte), objekte.binds);
    ASSERT_EQ(o.size(), 1);
    EXPECT_EQ(o[0].str("Platz"), "Nord");
    const core::GridQuery pos = positionenAbfrage(dm(), "A-1", {}, {});
    const db::Rows p = conn().select(core::gridSql(pos), pos.binds);
    ASSERT_EQ(p.size(), 2);
    EXPECT_EQ(p[0].str("Kunde"), "Stadt Bonn");
    // a maker named by the article must match; the business databases never count objects
    EXPECT_EQ(verwendung(dm(), "B-1", 5).objekte, 0);
    dm().DBName = QStringLiteral("VEREIN_001");
    EXPECT_EQ(verwendung(dm(), "B-1", QVariant()).objekte, 0);
}

TEST_F(Artikel, AUsedArticleIsNeitherDeletedNorRemovedNorRenumbered) {
    const int benutzt = artikel("A-1");
    const int frei = artikel("A-2");
    objekt(20, "A-1", QVariant());   // no removal mark: present
    EXPECT_EQ(loescheArtikel(dm(), benutzt).message, kArtikelBenutzt);
    EXPECT_EQ(entferneArtikel(dm(), benutzt).message, kArtikelBenutzt);
    Record umbenannt{{"LfdNr", benutzt}, {"ArtNr", "A-9"}, {"Text", "x"}, {"USTKz", "1"}};
    EXPECT_TRUE(speichereArtikel(dm(), umbenannt, 0).isRefused());
    EXPECT_EQ(aktiv().size(), 2);

    ASSERT_TRUE(loescheArtikel(dm(), frei).ok());
    ASSERT_EQ(aktiv().size(), 1);   // marked, the row stays
    EXPECT_EQ(conn().first("SELECT COUNT(*) AS n FROM VAKO046")->toInt("n"), 2);
    EXPECT_EQ(conn().first("SELECT LoeKenn FROM VAKO046 WHERE LfdNr=?", {frei})->str("LoeKenn"), dm().GlNKz);
}

TEST_F(Artikel, RemovingForGoodKeepsTheArticlesBelow) {
    const int oben = artikel("G-1");
    const int mitte = artikel("G-2", 0, oben);
    const int unten = artikel("G-3", 0, mitte);
    ASSERT_TRUE(entferneArtikel(dm(), mitte).ok());
    EXPECT_FALSE(conn().first("SELECT LfdNr FROM VAKO046 WHERE LfdNr=?", {mitte}));
    EXPECT_EQ(conn().first("SELECT Gruppe FROM VAKO046 WHERE LfdNr=?", {unten})->toInt("Gruppe"), oben);
    // never below itself or one of its own
    EXPECT_TRUE(umhaengen(dm(), oben, unten).isRefused());
    EXPECT_TRUE(umhaengen(dm(), oben, oben).isRefused());
    ASSERT_TRUE(hochstufen(dm(), unten).ok());
    EXPECT_EQ(conn().first("SELECT Gruppe FROM VAKO046 WHERE LfdNr=?", {unten})->toInt("Gruppe"), 0);
}

// One workstation removes article "G-2" for good while the other hangs "G-9" under it, the second starting at
// the first's step. What came first moves up with the others, what comes
// after finds "G-2" gone: no article stays under a removed one. An article tree that holds a ring already
// answers a move into it with the ring named.
TEST_F(Artikel, NoArticleStaysUnderOneRemovedMeanwhile) {
    struct Fall {
        const char* name;
        bool entfernenZuerst;
        const char* halt;
    } const faelle[] = {{"EntfernenDannUmhaengen", true, "artikel.entfernt"}, {"UmhaengenDannEntfernen", false, "artikel.umhaengenGeprueft"}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        conn().execute("DELETE FROM VAKO046");
        const int oben = artikel("G-1");
        const int mitte = artikel("G-2", 0, oben);
        const int frei = artikel("G-9");
        const auto entfernen = [&](core::TDataModule01& ws) { return entferneArtikel(ws, mitte); };
        const auto schreiben = [&](core::TDataModule01& ws) { return umhaengen(ws, frei, mitte); };
        const auto a = testsupport::workstation(conn().params(), "A");
        ASSERT_TRUE(a);
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) { return f.entfernenZuerst ? schreiben(ws) : entfernen(ws); });
        b.startetBei(f.halt);
        const core::WriteResult erste = f.entfernenZuerst ? entfernen(*a) : schreiben(*a);
        const core::WriteResult zweite = b.ende();
        ASSERT_TRUE(b.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        if (f.entfernenZuerst) EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
        else EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(testsupport::baumFehler(conn(), "VAKO046", true).join("; ").toStdString(), "");
        a->connection->close();
    }
    const int g1 = conn().scalar("SELECT LfdNr FROM VAKO046 WHERE ArtNr=?", {"G-1"}).toInt();
    const int g9 = conn().scalar("SELECT LfdNr FROM VAKO046 WHERE ArtNr=?", {"G-9"}).toInt();
    const int g3 = artikel("G-3", 0, g1);
    conn().execute("UPDATE VAKO046 SET Gruppe=? WHERE LfdNr=?", {g3, g1});
    const core::WriteResult ring = umhaengen(dm(), g9, g3);
    EXPECT_TRUE(ring.isFailed());
    EXPECT_EQ(ring.message, "FEHLER\r\n\r\nDie Artikel enthalten einen Ring: G-3 > G-1 > G-3");
}

// The group search puts an object class into the article's Gruppe. Another workstation deletes that class
// while a new article is saved under it: the deletion first refuses the article, naming the class; the article
// first is saved and the deletion then lets go of its group, so the class's number, drawn again by the next
// class, is named by no article. With the class left alone the article keeps it.
TEST_F(Artikel, AGroupClassDeletedMeanwhileIsNeverNamed) {
    struct Fall {
        const char* name;
        bool loeschen, loeschenZuerst;
        const char* halt;
    } const faelle[] = {{"LoeschenDannSpeichern", true, true, "klasse.geloescht"},
                        {"SpeichernDannLoeschen", true, false, "artikel.klasseGeprueft"},
                        {"KlasseBleibt", false, false, nullptr}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        conn().execute("DELETE FROM VAKO046");
        conn().execute("DELETE FROM VAKO033");
        testsupport::mitGenannten(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Gruppe", 7}, {"Klasse", "SCHAUKELN"}});
        const Record neu{{"ArtNr", "S-1"}, {"Text", "Schaukel"}, {"USTKz", "1"}, {"ArtGruppe", "SCHAUKELN"}, {"Gruppe", 7}};
        const auto speichern = [&](core::TDataModule01& ws) { return speichereArtikel(ws, neu, 0); };
        const auto loeschen = [&](core::TDataModule01& ws) {
            findings::KatalogSchreiber k(ws);
            return k.klasseLoeschen(k.klassenLoeschung(7, true, "SCHAUKELN"));
        };
        core::WriteResult gespeichert = core::WriteResult::failed("nicht gelaufen");
        if (!f.loeschen) {
            gespeichert = speichern(dm());
        } else {
            const auto a = testsupport::workstation(conn().params(), "A");
            ASSERT_TRUE(a);
            testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), f.loeschenZuerst ? std::function(speichern) : std::function(loeschen));
            b.startetBei(f.halt);
            const core::WriteResult erste = f.loeschenZuerst ? loeschen(*a) : speichern(*a);
            const core::WriteResult zweite = b.ende();
            ASSERT_TRUE(b.gestartet());
            ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
            ASSERT_TRUE(f.loeschenZuerst || zweite.ok()) << zweite.message.toStdString();
            gespeichert = f.loeschenZuerst ? zweite : erste;
            a->connection->close();
        }
        const db::Rows artikel = aktiv();
        if (f.loeschenZuerst) {
            EXPECT_TRUE(gespeichert.isRefused()) << gespeichert.message.toStdString();
            EXPECT_EQ(gespeichert.message, klasseGeloescht("SCHAUKELN", 7));
            EXPECT_TRUE(gespeichert.message.contains("\"SCHAUKELN\""));
            EXPECT_EQ(gespeichert.field, "ArtGruppe");
            EXPECT_TRUE(artikel.isEmpty());
            continue;
        }
        ASSERT_TRUE(gespeichert.ok()) << gespeichert.message.toStdString();
        ASSERT_EQ(artikel.size(), 1);
        EXPECT_EQ(artikel[0].value("Gruppe").isNull() ? 0 : artikel[0].toInt("Gruppe"), f.loeschen ? 0 : 7);
        EXPECT_EQ(artikel[0].str("ArtGruppe"), "SCHAUKELN");   // the name it copied stays
    }
}

// Tenant mode: articles are one list for every customer, each carrying the customer it was made for. A class
// deleted while customer 5 is active lets go of the group of every article naming it, whoever it was made for;
// a contact named as manufacturer by another customer's article is not deleted.
TEST_F(Artikel, InTenantModeADeletionReachesTheArticlesOfEveryCustomer) {
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 5);
    testsupport::mitGenannten(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Gruppe", 7}, {"Klasse", "SCHAUKELN"}});
    testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 30}, {"Name1", "Hersteller GmbH"}});
    testsupport::zeilenDa(conn(), "VAKO001", {8});   // the other customer
    for (const int kunde : {5, 8, 0}) {
        const Record a{{"ArtNr", "S-" + QString::number(kunde)}, {"Text", "Schaukel"}, {"USTKz", "1"}, {"ArtGruppe", "SCHAUKELN"}, {"Gruppe", 7},
                       {"LfdNr_VAKO001_HL", kunde == 8 ? 30 : 0}};
        const core::WriteResult w = speichereArtikel(dm(), a, kunde);
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
    }
    ASSERT_EQ(conn().scalar("SELECT COUNT(DISTINCT LfdNr_VAKO001) FROM VAKO046 WHERE Gruppe=?", {7}).toInt(), 3);

    const core::WriteResult kontakt = core::kontaktLoeschen(dm(), 30);
    EXPECT_TRUE(kontakt.isRefused()) << kontakt.message.toStdString();
    EXPECT_TRUE(conn().first("SELECT LfdNr FROM VAKO001 WHERE LfdNr=?", {30}).has_value()) << "the manufacturer of customer 8's article was deleted";

    findings::KatalogSchreiber k(dm());
    const core::WriteResult klasse = k.klasseLoeschen(k.klassenLoeschung(7, true, "SCHAUKELN"));
    ASSERT_TRUE(klasse.ok()) << klasse.message.toStdString();
    for (const db::Row& a : aktiv())
        EXPECT_TRUE(a.isNull("Gruppe")) << "the article of customer " << a.toInt("LfdNr_VAKO001") << " still names the deleted class";
    EXPECT_EQ(aktiv().size(), 3u);
}

TEST_F(Artikel, SavingChecksAndACustomerCopyKeepsTheNumber) {
    struct Fall {
        const char* nr;
        const char* text;
        const char* kz;
        bool ok;
    } const faelle[] = {{"a-1", "Bank", "1", true}, {"", "Bank", "1", false}, {"A-1", "", "1", false},
                        {"A-1", "Bank", "3", false}, {"A-1", "Bank", "0", true}, {"A-1", "Bank", "2", true}};
    for (const Fall& f : faelle)
        EXPECT_EQ(pruefeArtikel(dm(), Record{{"ArtNr", f.nr}, {"Text", f.text}, {"USTKz", f.kz}}).ok(), f.ok) << f.nr << f.kz;
    const core::WriteResult falsch = pruefeArtikel(dm(), Record{{"ArtNr", "A"}, {"Text", "B"}, {"USTKz", "3"}});
    EXPECT_EQ(falsch.message, mwstFehler(19, 7));
    EXPECT_TRUE(falsch.message.contains("   1: 19,00 %\r\n   2: 7,00 %"));

    artikel("a-1");
    Record kopie{{"ArtNr", "A-1"}, {"Text", "Schaukel Sonderpreis"}, {"USTKz", "1"}, {"VK", "99.50"}};
    testsupport::zeilenDa(conn(), "VAKO001", {42});
    ASSERT_TRUE(speichereArtikel(dm(), kopie, 42).ok());
    const db::Rows r = aktiv();
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0].str("ArtNr"), "A-1");   // upper case
    EXPECT_EQ(r[1].str("ArtNr"), "A-1");
    EXPECT_EQ(r[1].toInt("LfdNr_VAKO001"), 42);
    EXPECT_EQ(r[1].toInt("TreeImageIndex"), 1);
    // the tree title is the short text alone
    EXPECT_EQ(r[1].str("TreeTitle"), "Schaukel Sonderpreis");
    // the list finds both by a part of the number, in any case
    const core::GridQuery q = artikelListe(dm(), "a-", "", 0);
    EXPECT_EQ(conn().select(core::gridSql(q), q.binds).size(), 2);
    const QVariantMap e = artikelErgebnis(dm(), r[1]);
    EXPECT_EQ(e.value("Erg_ArtNr").toString(), "A-1");
    EXPECT_EQ(e.value("Erg_Bezeichnung").toString(), "Schaukel Sonderpreis");
}

} // namespace
