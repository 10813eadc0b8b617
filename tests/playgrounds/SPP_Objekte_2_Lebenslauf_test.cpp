/*
 * These tests run the deletion, the undo of a deletion and the permanent removal of playgrounds
 * and their objects against a real database and compare the rows, record-card entries and picture
 * files left behind. A deletion and its undo go in two steps: a plan reads the state and words the
 * question, then a second call carries the plan out, and several tests change the data between the
 * two. The fixture's helpers write rows directly, so a test can start from a state without going
 * through the save. Later parts run a second workstation against the first, some of them at a halt
 * point inside a transaction.
 */
#include "playgrounds/SPP_Objekte_2.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"
#include "playgrounds/SPP_Objekte_2_Lebenslauf.h"
#include "playgrounds/SPP_ObjektUmzug.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/a_VAKO_Kartei.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/Files.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <optional>
#include "support/Testaufbau.h"

using namespace playgrounds;
using core::Record;

namespace {

// Fixture for the tests below. Its helpers put rows straight into the tables and read single
// columns back in LfdNr order, so an expected list such as {9, 1} stands for the findings sorted
// by number.
class Lebenslauf : public testsupport::VakoDbTest {
protected:
    // The base set-up runs first because the lines after it already use dm() and conn(). Customer
    // 5 matches the LfdNr_VAKO001 that zeile() writes; another customer here would leave the rows
    // outside the chosen one.
    void SetUp() override {
        VakoDbTest::SetUp();
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        // Deleting asks for this right: with GlZ1 at 0 the plan comes out as Keine, whatever GlZ3
        // to GlZ5 hold.
        dm().GlZ1 = 1;
    }
    // Writes one VAKO010 row. The art is 1 for a playground, 2 for an object on it and 0 for a
    // storage place. A playground carries its own number as gruppe and its objects carry the
    // playground's, so zeile(2, 2, 1, ...) is object 2 on playground 1.
    void zeile(int lfdNr, int art, int gruppe, const QString& name, const QDate& loeDat = {}, const char* dauerEntf = "0") {
        Record r{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art}, {"OLfdNr", lfdNr},
                 {"Gruppe", gruppe}, {"oGruppe", gruppe}, {"ObjektBezeichnung", name}, {"TreeTitle", name},
                 {"Dauer_Entf", dauerEntf}, {"ErstDat", QDate(2023, 4, 1)}};
        // LoeDat is set just for a valid date; without one the column stays null, which is how
        // geloescht() recognises a live row.
        if (loeDat.isValid()) r.set("LoeDat", loeDat);
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    void platzMitObjekten() {   // playground 1 "Stadtpark" with the swing 2 and the slide 3
        zeile(1, 1, 1, "Stadtpark");
        zeile(2, 2, 1, "Schaukel");
        zeile(3, 2, 1, "Rutsche");
    }
    // A finding inspected last month with its class and current class.
    void befund(int lfdNr, int objekt, int fk, int letztFk) {
        // Fehlerklasse is the class first given and Letzt_FK the current one. Settling and
        // restoring work on Letzt_FK, so tests give the two different values to see which one
        // comes back.
        testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO010", objekt},
                                                     {"Fehlerklasse", fk}, {"Letzt_FK", letztFk},
                                                     {"Prf_Datum", QDateTime(QDate::currentDate().addMonths(-1), QTime(10, 0))}});
    }
    void aufgabe(int lfdNr, int objekt, int erg) {
        testsupport::mitGenannten(conn(), "VAKO040", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO010", objekt}, {"ErgOrdNr", erg}});
    }
    QList<int> werte(const char* sql) {
        QList<int> l;
        for (const db::Row& r : conn().select(sql)) l << r.value(0).toInt();
        return l;
    }
    QList<int> letztFk() { return werte("SELECT Letzt_FK FROM VAKO020 ORDER BY LfdNr"); }
    QList<int> ergOrdNr() { return werte("SELECT ErgOrdNr FROM VAKO040 ORDER BY LfdNr"); }
    // The row has to exist, since the result is dereferenced without a test. After a removal, ask
    // for the count instead.
    db::Row satz(int lfdNr) { return *conn().first("SELECT * FROM VAKO010 WHERE LfdNr=?", {lfdNr}); }
    // Looks at LoeDat alone. A permanently removed row, with Dauer_Entf at 9 and no LoeDat, counts
    // as not deleted here.
    bool geloescht(int lfdNr) { return !satz(lfdNr).isNull("LoeDat"); }
    QStringList kartei() {
        QStringList l;
        for (const db::Row& r : conn().select("SELECT Text FROM VAKO011 ORDER BY LfdNr")) l << r.str("Text");
        return l;
    }
    // A table name cannot be bound as a parameter, so it is put into the text; callers pass
    // literals.
    int anzahl(const char* tabelle) { return conn().scalar(QString("SELECT COUNT(*) FROM %1").arg(tabelle)).toInt(); }
    platform::ScriptedMessages msgs_;
};

// ---- delete --------------------------------------------------------------------------------------

TEST_F(Lebenslauf, NeverWithoutFullAccess) {
    zeile(1, 1, 1, "Stadtpark");
    dm().GlZ1 = 0;
    // The other rights are granted on purpose, to show that they do not stand in for the missing
    // one.
    dm().GlZ3 = dm().GlZ4 = dm().GlZ5 = 1;
    const LoeschPlan p = loeschPlan(dm(), 1, true);
    EXPECT_EQ(p.art, LoeschPlan::Art::Keine);
    // Carrying out a plan of kind Keine is refused as well, so a caller that skips the check of
    // the plan still changes nothing: the row stays unmarked and no record-card entry is written.
    EXPECT_TRUE(loescheObjekt(dm(), p).isRefused());
    EXPECT_EQ(anzahl("VAKO010"), 1);
    EXPECT_FALSE(geloescht(1));
    EXPECT_EQ(anzahl("VAKO011"), 0);
}

// The last argument of loeschPlan() tells whether the question comes from the playground list. The
// same row of art 0 gives Keine with a warning for true and Entfernen for false.
TEST_F(Lebenslauf, AStoragePlaceIsNotDeletedInThePlaygroundList) {
    zeile(1, 0, 1, "Lager");
    const LoeschPlan p = loeschPlan(dm(), 1, true);
    EXPECT_EQ(p.art, LoeschPlan::Art::Keine);
    EXPECT_EQ(p.warnung, kLagerplatzLoeschenHier);
    EXPECT_EQ(loeschPlan(dm(), 1, false).art, LoeschPlan::Art::Entfernen) << "its own list may delete it";
}

TEST_F(Lebenslauf, AnObjectWithoutDependentRowsIsRemovedWithARecordCardEntry) {
    zeile(1, 1, 1, "Stadtpark");
    zeile(2, 2, 1, "Schaukel");
    // The swing has nothing hanging on it, so the plan is a real removal, not a mark, and there is
    // no warning to show before the question.
    const LoeschPlan p = loeschPlan(dm(), 2, false);
    ASSERT_EQ(p.art, LoeschPlan::Art::Entfernen);
    EXPECT_TRUE(p.warnung.isEmpty());
    EXPECT_EQ(p.frage, "Frage zum LÖSCHEN:\r\n\r\nWollen Sie das Objekt: \r\n>Schaukel<\r\nErstellt am 01.04.2023, wirklich LÖSCHEN");
    // Built before the removal, so that newOrphans() reports what the removal itself leaves
    // dangling.
    const testsupport::OrphanCheck waisen(conn());
    ASSERT_TRUE(loescheObjekt(dm(), p).ok());
    EXPECT_EQ(anzahl("VAKO010"), 1);
    EXPECT_EQ(kartei(), QStringList{" OBJEKT-Löschung | Stadtpark | Schaukel"});
    const db::Row kk = *conn().first("SELECT * FROM VAKO011");
    EXPECT_EQ(kk.toInt("LfdNr_VAKO010"), 0) << "the removed object's number is free for the next one";
    // The entry still names the playground, row 1, which lives on, while the link to the swing is
    // 0.
    EXPECT_EQ(kk.toInt("LfdNr_VAKO010_A"), 1);
    EXPECT_EQ(kk.toInt("LfdNr_VAKO001"), 5);
    EXPECT_EQ(waisen.newOrphans(), QStringList());
}

// Everything that hangs on a removed playground goes or lets go of it, and the next row never takes its
// number.
TEST_F(Lebenslauf, ARemovedPlaygroundLeavesNothingForTheRowThatTakesItsNumber) {
    QTemporaryDir bilder;
    dm().paths.sTableDirPic = bilder.path();
    const QString ordner = bilder.path() + "/M5";
    // Four of these names belong to record 1. S010_10.jpg starts with the same characters but
    // belongs to record 10, so a search by bare prefix would take it along too.
    for (const char* n : {"S010_1.jpg", "S010_1_01.jpg", "TH_S010_1.jpg", "T010_1.jpg", "S010_10.jpg"})
        testsupport::writeFile(ordner + "/" + n, "x");
    zeile(1, 1, 1, "Stadtpark");
    // Notes number 1 as given for VAKO010. The end of this test builds on it, where the next saved
    // playground must get a different key.
    testsupport::nummerGegeben(conn(), "VAKO010", 1);
    const auto neu = [&](const char* tabelle, Record r) { testsupport::mitGenannten(conn(), tabelle, r); };
    neu("VAKO017", {{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"PruefArtKZ", "HU"}});
    neu("VAKO011", {{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 1}, {"LfdNr_VAKO010_A", 1}, {"Text", "alt"}});
    neu("VAKO012", {{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"Adr_Ort", "Kiel"}});
    neu("VAKO009", {{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"Gruppe_VAKO010", 1}});
    neu("VAKO016", {{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}});
    neu("VAKO018", {{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"SA", "OB"}});
    neu("VAKO031", {{"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"Gruppe", 1}});
    // This row has no LfdNr_VAKO010 and hangs on the playground through Gruppe alone, so a
    // deletion by object number would miss it.
    neu("VAKO032", {{"Gruppe", 1}, {"FlurNr", "17/4"}});
    // Here the link is the number as text in SA_1, together with the kind in SA_2. The next row
    // has the same SA_1 but another kind and has to survive, so deleting by SA_1 alone would take
    // too much.
    neu("VAKO014", {{"Mandant", 1}, {"LfdNr", 1}, {"SA_1", "1"}, {"SA_2", "Hinweis_Befund"}, {"Einstellung", "Zaun"}});
    neu("VAKO014", {{"Mandant", 1}, {"LfdNr", 2}, {"SA_1", "1"}, {"SA_2", "Farbe"}});   // a setting, no hint
    // the object that moved away is removed since: its history row names it no more
    neu("VAKO019", {{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 0}, {"Gruppe_VAKO010_alt", 1}});

    const testsupport::OrphanCheck waisen(conn());
    const LoeschPlan p = loeschPlan(dm(), 1, true);
    ASSERT_EQ(p.art, LoeschPlan::Art::Entfernen);
    ASSERT_TRUE(loescheObjekt(dm(), p).ok());
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    for (const char* t : {"VAKO010", "VAKO009", "VAKO012", "VAKO016", "VAKO017", "VAKO018", "VAKO031", "VAKO032"})
        EXPECT_EQ(anzahl(t), 0) << t;
    EXPECT_EQ(anzahl("VAKO014"), 1) << "only the hint goes";
    EXPECT_EQ(kartei(), (QStringList{"alt", " PLATZ-Löschung | Stadtpark"})) << "the customer's record card keeps both";
    // Both link columns of the kept entries must be cleared. An entry still holding 1 would attach
    // itself to whatever row had that number later.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO011 WHERE LfdNr_VAKO010>? OR LfdNr_VAKO010_A>0", {0}).toInt(), 0);
    EXPECT_EQ(anzahl("VAKO019"), 1) << "the move history stays";
    EXPECT_EQ(QDir(ordner).entryList(QDir::Files), QStringList{"S010_10.jpg"}) << "another record's picture stays";
    // The pictures are moved into a subfolder, not erased: four of the five files, all but
    // S010_10.jpg.
    EXPECT_EQ(QDir(ordner + "/geloescht").entryList(QDir::Files).size(), 4);

    // the next playground takes another number, and nothing names the removed one
    ObjektEingabe e;
    e.felder = Record{{"ObjektBezeichnung", "Neuer Platz"}};
    SpeicherKontext k;
    // A new playground needs no platz in its context; an object, of art 2, names the playground it
    // is saved under.
    k.modus = Modus::Neu;
    k.objektArt = 1;
    const SpeicherErgebnis r = speichereObjekt(dm(), e, k);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_NE(r.key, 1) << "the removed playground's number is never given again";
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO011 WHERE LfdNr_VAKO010=?", {1}).toInt(), 0);
}

// An object moved away takes its reading, additional entry and task along: the removal of its former
// playground leaves them (with or without a task, which used to keep the playground), and the playground's
// own reading goes with it.
TEST_F(Lebenslauf, TheRowsOfAnObjectMovedAwayOutliveItsFormerPlaygroundsRemoval) {
    const auto neu = [&](const char* tabelle, Record r) { testsupport::mitGenannten(conn(), tabelle, r); };
    // The rounds use separate number ranges because the first round's rows are not cleared. For n
    // = 10 the playgrounds are 11 and 12 and the swing is 13.
    for (const int n : {0, 10}) {   // the swing n+3 moves from playground n+1 to n+2; the second has a task
        const bool mitAufgabe = n > 0;
        SCOPED_TRACE(mitAufgabe ? "with a task" : "reading and entry");
        zeile(n + 1, 1, n + 1, "Stadtpark");
        zeile(n + 2, 1, n + 2, "Waldspielplatz");
        zeile(n + 3, 2, n + 1, "Schaukel");
        // Two readings with the same Gruppe: the first belongs to the swing and must follow it to
        // n+2, the second belongs to the playground and must go with it. Treating them by Gruppe
        // alone could not tell them apart.
        neu("VAKO031", {{"LfdNr", n + 1}, {"LfdNr_VAKO010", n + 3}, {"Gruppe", n + 1}, {"ZaehlerNr", "W-1"}});
        neu("VAKO031", {{"LfdNr", n + 2}, {"LfdNr_VAKO010", n + 1}, {"Gruppe", n + 1}, {"ZaehlerNr", "P-1"}});
        neu("VAKO009", {{"Mandant", 1}, {"LfdNr_VAKO010", n + 3}, {"Gruppe_VAKO010", n + 1}, {"SA", "Hersteller"}});
        // The task names the old playground in LfdNr_VAKO010_A. If the move left that link at n+1,
        // the task would still hang on the playground, and the plan below would be a mark instead
        // of a removal.
        if (mitAufgabe) neu("VAKO040", {{"Mandant", 1}, {"LfdNr", n}, {"LfdNr_VAKO010", n + 3}, {"LfdNr_VAKO010_A", n + 1}, {"Kurztext", "Kette"}});
        // Moves swing n+3 from playground n+1 to n+2. This must succeed before the plan is made,
        // because the swing would otherwise count as a child of the old playground.
        const core::WriteResult u = Schreib_Umzug(dm(), UmzugObjekt{"VAKO010", "Schaukel", n + 3, n + 3, n + 1},
                                                  UmzugEingabe{QDate(2024, 5, 6), "Waldspielplatz", n + 2, n + 2, {}, "SP-2-3"});
        ASSERT_TRUE(u.ok()) << u.message.toStdString();

        const testsupport::OrphanCheck waisen(conn());
        const LoeschPlan p = loeschPlan(dm(), n + 1, true);
        ASSERT_EQ(p.art, LoeschPlan::Art::Entfernen) << p.warnung.toStdString();
        ASSERT_TRUE(loescheObjekt(dm(), p).ok());
        // Both bounds are exclusive, so the queries see the numbers 1 to 9 in the first round and
        // 11 to 19 in the second, without the rows of the other round.
        const QVariantList hier{n, n + 10};
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO010 WHERE LfdNr=?", {n + 1}).toInt(), 0) << "the playground is removed";
        const auto von = [&](const char* sql) {
            QList<int> l;
            for (const db::Row& r : conn().select(sql, hier)) l << r.value(0).toInt();
            return l;
        };
        EXPECT_EQ(von("SELECT Gruppe FROM VAKO031 WHERE LfdNr>? AND LfdNr<? ORDER BY LfdNr"), QList<int>{n + 2})
            << "the swing's reading stays, the playground's goes";
        EXPECT_EQ(von("SELECT Gruppe_VAKO010 FROM VAKO009 WHERE LfdNr_VAKO010>? AND LfdNr_VAKO010<?"), QList<int>{n + 2});
        if (mitAufgabe) EXPECT_EQ(von("SELECT LfdNr_VAKO010_A FROM VAKO040 WHERE LfdNr_VAKO010>? AND LfdNr_VAKO010<?"), QList<int>{n + 2});
        EXPECT_EQ(waisen.newOrphans(), QStringList());
    }
}

// A kill after the row went but before its pictures moved leaves them in the folder: the row that takes
// the number again moves them away before it is shown.
TEST_F(Lebenslauf, PicturesLeftByARemovedRowGoWhenItsNumberIsTakenAgain) {
    QTemporaryDir bilder;
    dm().paths.sTableDirPic = bilder.path();
    const QString ordner = bilder.path() + "/M5";
    // The file is named for record 2 although no such row exists yet, which is the state left
    // after an interrupted removal.
    testsupport::writeFile(ordner + "/S010_2.jpg", "x");
    zeile(1, 1, 1, "Stadtpark");
    ObjektEingabe e;
    e.felder = Record{{"ObjektBezeichnung", "Wippe"}};
    SpeicherKontext k;
    k.modus = Modus::Neu;
    k.objektArt = 2;
    k.platz = 1;
    const SpeicherErgebnis r = speichereObjekt(dm(), e, k);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The test depends on the new seesaw getting exactly this number; with another key the empty
    // picture list below would prove nothing.
    ASSERT_EQ(r.key, 2);
    EXPECT_TRUE(sucheBilder(core::bildOrdnerFuerKunde(dm(), dm().paths.sTableDirPic, 5), objektBildStamm(2)).namen.isEmpty());
    EXPECT_EQ(QDir(ordner + "/geloescht").entryList(QDir::Files).size(), 1);
}

// Between the question and the answer another workstation hangs a finding on the row: it is only marked.
TEST_F(Lebenslauf, ARowThatGotADependentRowSinceTheQuestionIsOnlyMarked) {
    platzMitObjekten();
    // The plan is made while the slide has nothing hanging on it, and the finding comes after. The
    // plan still says Entfernen when it is carried out, so loescheObjekt() has to check the
    // dependants again itself; trusting the plan would orphan the finding.
    const LoeschPlan p = loeschPlan(dm(), 3, false);
    ASSERT_EQ(p.art, LoeschPlan::Art::Entfernen);
    befund(1, 3, 2, 2);
    const testsupport::OrphanCheck waisen(conn());
    ASSERT_TRUE(loescheObjekt(dm(), p).ok());
    EXPECT_EQ(anzahl("VAKO010"), 3);
    EXPECT_TRUE(geloescht(3));
    EXPECT_EQ(waisen.newOrphans(), QStringList());
}

// Anything hanging on a playground, in any state, keeps it from being removed.
TEST_F(Lebenslauf, EachDependentRowKeepsAPlaygroundFromBeingRemoved) {
    // One dependant and what the check should say of it. The field kinder counts objects under the
    // playground, deleted and permanently removed ones included; a cost, finding, task, completion
    // record or order content leaves it at 0 and still blocks the removal.
    struct Fall {
        const char* was;
        std::function<void()> anlegen;
        int kinder;
    };
    const Fall faelle[] = {
        {"nothing", [] {}, 0},
        {"a deleted object", [&] { zeile(2, 2, 1, "Schaukel", QDate(2024, 1, 2)); }, 1},
        {"a permanently removed object", [&] { zeile(2, 2, 1, "Schaukel", {}, "9"); }, 1},
        {"a cost of the playground",
         [&] { testsupport::mitGenannten(conn(), "VAKO015", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010_A", 1}}); }, 0},
        {"a deleted finding",
         [&] { testsupport::mitGenannten(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}, {"LoeDat", QDate(2024, 1, 2)}}); }, 0},
        {"a task", [&] { aufgabe(1, 1, 0); }, 0},
        {"a completion record", [&] { testsupport::mitGenannten(conn(), "VAKO041", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}}); }, 0},
        {"an order content", [&] { testsupport::mitGenannten(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO010", 1}}); }, 0},
    };
    for (const Fall& f : faelle) {
        // VAKO010 comes last because rows of the other tables name its rows.
        for (const char* t : {"VAKO015", "VAKO020", "VAKO040", "VAKO041", "VAKO051", "VAKO010"})
            conn().execute(QString("DELETE FROM %1").arg(t));
        zeile(1, 1, 1, "Stadtpark");
        f.anlegen();
        // The check and the plan are compared separately: entfernbar() must be true for the empty
        // case alone, and the plan must turn the same answer into Entfernen or Kennzeichnen.
        const LoeschPruefung pr = Check_Loeschen(dm(), 1);
        EXPECT_EQ(pr.kinder, f.kinder) << f.was;
        const bool leer = std::string(f.was) == "nothing";
        EXPECT_EQ(pr.entfernbar(), leer) << f.was;
        EXPECT_EQ(loeschPlan(dm(), 1, true).art, leer ? LoeschPlan::Art::Entfernen : LoeschPlan::Art::Kennzeichnen) << f.was;
    }
}

// Objects already marked still count as children, hence the 2 in the warning. Removing the
// playground would leave their rows without one, so it is marked, and the two keep the dates they
// had.
TEST_F(Lebenslauf, APlaygroundWhoseObjectsAreAllDeletedIsOnlyMarked) {
    zeile(1, 1, 1, "Stadtpark");
    zeile(2, 2, 1, "Schaukel", QDate(2020, 1, 1));
    zeile(3, 2, 1, "Rutsche", QDate(2021, 6, 1));
    const LoeschPlan p = loeschPlan(dm(), 1, true);
    ASSERT_EQ(p.art, LoeschPlan::Art::Kennzeichnen);
    EXPECT_TRUE(p.warnung.startsWith("Hinweis zum LÖSCHEN:\r\n\r\nDer Platz:  >Stadtpark<,\r\nerstellt am 01.04.2023\r\nenthält -> 2 <-"))
        << p.warnung.toStdString();
    EXPECT_EQ(p.frage, "LÖSCH-Kennzeichnung PLATZ:\r\n\r\nPlatz: >Stadtpark<erstellt am 01.04.2023\r\nmit allen zugehörigen Daten"
                       " und eventuell zugehörigen Objekten auf den STATUS \"GELÖSCHT\" setzen?");
    ASSERT_TRUE(loescheObjekt(dm(), p).ok());
    EXPECT_EQ(anzahl("VAKO010"), 3) << "nothing is removed, nothing orphaned";
    EXPECT_TRUE(geloescht(1));
    EXPECT_EQ(satz(2).date("LoeDat"), QDate(2020, 1, 1)) << "an earlier deletion keeps its date";
    EXPECT_EQ(satz(3).date("LoeDat"), QDate(2021, 6, 1));
    EXPECT_EQ(kartei(), QStringList{" PLATZ-Löschung | Stadtpark"});
}

TEST_F(Lebenslauf, MarkingReachesEveryPresentObjectAlsoOneNumberedBelowThePlayground) {
    zeile(2, 2, 5, "Schaukel");   // moved in from elsewhere: numbered before its playground
    zeile(3, 2, 5, "Wippe", QDate(2020, 1, 1));
    zeile(4, 2, 5, "Bank", {}, "9");
    zeile(5, 1, 5, "Stadtpark");
    zeile(7, 2, 5, "Rutsche");
    // The deletion writes this value into LoeKenn of the rows it marks. Rows 2, 5 and 7 get it;
    // row 3 was deleted before and row 4 is permanently removed, so both are passed over.
    dm().GlNKz = "77";
    const LoeschPlan p = loeschPlan(dm(), 5, true);
    ASSERT_EQ(p.art, LoeschPlan::Art::Kennzeichnen);
    ASSERT_TRUE(loescheObjekt(dm(), p).ok());
    for (const int n : {2, 5, 7}) {
        EXPECT_TRUE(geloescht(n)) << n;
        EXPECT_EQ(satz(n).str("LoeKenn"), "77") << n;
    }
    EXPECT_EQ(satz(3).date("LoeDat"), QDate(2020, 1, 1));
    EXPECT_FALSE(geloescht(4)) << "a permanently removed object is not present";
}

TEST_F(Lebenslauf, AnObjectWithAFindingIsMarkedDeletedAndItsPlaygroundStays) {
    platzMitObjekten();
    // The finding turns the removal into a mark. The swing shares Gruppe 1 with the slide and the
    // playground, so marking an object must go by its own number; going by Gruppe would take the
    // other two with it.
    befund(7, 2, 3, 3);
    const LoeschPlan p = loeschPlan(dm(), 2, false);
    ASSERT_EQ(p.art, LoeschPlan::Art::Kennzeichnen);
    EXPECT_TRUE(p.warnung.isEmpty()) << "no children to name";
    EXPECT_TRUE(p.frage.startsWith("LÖSCH-Kennzeichnung Objekt:\r\n\r\nObjekt: >Schaukel<"));
    ASSERT_TRUE(loescheObjekt(dm(), p).ok());
    EXPECT_TRUE(geloescht(2));
    EXPECT_FALSE(geloescht(1));
    EXPECT_FALSE(geloescht(3));
}

TEST_F(Lebenslauf, AFailedDeletionOrUndoChangesNothingAndSaysSo) {
    platzMitObjekten();
    zeile(4, 1, 4, "Bolzplatz", QDate(2024, 3, 1));
    // Both plans are made while the table still exists, so the failure falls into the carrying out
    // and not into the planning.
    const LoeschPlan p = loeschPlan(dm(), 1, true);
    const RueckgaengigPlan u = rueckgaengigPlan(dm(), 4);
    conn().execute("DROP TABLE VAKO011");   // the record-card entry cannot be written

    // A failed result stands for a write that broke and a refused one for a rule that forbids the
    // action. The marks and the record-card entry belong to one transaction: without the entry,
    // rows 1 to 3 must come back unmarked.
    const core::WriteResult r = loescheObjekt(dm(), p);
    EXPECT_TRUE(r.isFailed());
    EXPECT_FALSE(r.message.isEmpty());
    for (const int n : {1, 2, 3}) EXPECT_FALSE(geloescht(n)) << n;

    EXPECT_TRUE(loeschungRueckgaengig(dm(), u).isFailed());
    EXPECT_EQ(satz(4).date("LoeDat"), QDate(2024, 3, 1));
}

TEST_F(Lebenslauf, AFailingDependencyReadNamesItsTable) {
    platzMitObjekten();
    conn().execute("DROP TABLE VAKO041");
    try {
        // A read that breaks must throw. Taken as "nothing found", it would let the swing be
        // removed while completion records might still name it.
        loeschPlan(dm(), 2, false);
        ADD_FAILURE() << "the check must not pass";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.message(), "Fehler <SQL_041 10094>:\r\n\r\nFehler bei Lesen Meldungen!");
    }
}

// ---- undo of a deletion --------------------------------------------------------------------------

TEST_F(Lebenslauf, UndoingAPlaygroundsDeletionRestoresEveryRowAndWhatARemovalSettled) {
    zeile(1, 1, 1, "Stadtpark", QDate(2024, 3, 1));
    zeile(2, 2, 1, "Schaukel", QDate(2024, 3, 1));
    zeile(3, 2, 1, "Rutsche", QDate(2022, 1, 1), "9");   // deleted earlier on its own, and removed for good
    befund(10, 3, 5, 3);   // partly settled: class 5, now 3
    befund(11, 3, 4, 1);
    aufgabe(20, 3, 2);
    // Settles the slide's open work as a permanent removal does. The current class 3 becomes 9 and
    // is kept for later, class 1 stays as it is, and the task's 2 becomes 9.
    Reorg_020_040(dm(), true, 3);
    ASSERT_EQ(letztFk(), (QList<int>{9, 1}));

    const RueckgaengigPlan p = rueckgaengigPlan(dm(), 1);
    ASSERT_TRUE(p.moeglich());
    // The count covers both objects, also the slide, whose deletion has a different date from the
    // playground's.
    EXPECT_EQ(p.frage, "Aufhebung der Löschung:\r\n\r\nSoll die Löschung des Objekts vom:\r\n  >01.03.2024<\r\n"
                       "incl. 2 zugehörigen Objekten\r\n\r\nRÜCKGÄNGIG gemacht werden?");
    const RueckgaengigErgebnis r = loeschungRueckgaengig(dm(), p);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // The undo of a playground clears the permanent removal along with the deletion, so the slide
    // comes back fully although it was removed on its own.
    for (const int n : {1, 2, 3}) {
        const db::Row s = satz(n);
        EXPECT_TRUE(s.isNull("LoeDat") && s.isNull("LoeKenn") && s.isNull("Dauer_Entf")) << n;
    }
    EXPECT_EQ(letztFk(), (QList<int>{3, 1})) << "the class the removal replaced, not the first one";
    EXPECT_EQ(ergOrdNr(), QList<int>{2});
    EXPECT_TRUE(r.neubewertet);
    // The findings are back at 3 and 1, and the slide takes the 3. The rating must follow the
    // restoring; done before it, it would still see the 9.
    EXPECT_EQ(satz(3).toInt("Fehlerklasse"), 3) << "the object is rated by its findings again";
    // The playground's entry carries the number of objects in brackets, while an object's entry
    // carries the playground's name there and its own number at the end.
    EXPECT_EQ(kartei(), (QStringList{" Löschung AUFGEHOBEN | Stadtpark (2)", " Löschung AUFGEHOBEN | Schaukel (Stadtpark) | LfdNr 2",
                                     " Löschung AUFGEHOBEN | Rutsche (Stadtpark) | LfdNr 3"}))
        << "each object's entry names that object";
    EXPECT_TRUE(dm().GlModify);
}

TEST_F(Lebenslauf, UndoingAnObjectsDeletionTouchesItAlone) {
    platzMitObjekten();
    // Both objects get the same date, so a match by date or by Gruppe would wake the slide too.
    conn().execute("UPDATE VAKO010 SET LoeDat=? WHERE LfdNr IN (?,?)", {QDate(2024, 3, 1), 2, 3});
    const RueckgaengigPlan p = rueckgaengigPlan(dm(), 2);
    EXPECT_EQ(p.frage, "Aufhebung der Löschung:\r\n\r\nSoll die Löschung des Objekts vom:\r\n  >01.03.2024<\r\n\r\nRÜCKGÄNGIG gemacht werden?");
    ASSERT_TRUE(loeschungRueckgaengig(dm(), p).ok());
    EXPECT_FALSE(geloescht(2));
    EXPECT_TRUE(geloescht(3));
    EXPECT_EQ(kartei(), QStringList{" Löschung AUFGEHOBEN | Schaukel (Stadtpark) | LfdNr 2"});

    // Playground 1 was never marked. The plan then holds a hint instead of a question, and
    // moeglich() is what a caller has to ask first.
    const RueckgaengigPlan nichts = rueckgaengigPlan(dm(), 1);
    EXPECT_FALSE(nichts.moeglich());
    EXPECT_EQ(nichts.hinweis, "LÖSCHUNG Rückgängig:\r\n\r\nDas Objekt ist nicht als gelöscht markiert.");
}

TEST_F(Lebenslauf, UndeleteOfTheRecordClearsItsDeletionAsAChange) {
    platzMitObjekten();
    // The playground and one of its objects are marked alike, to show that entloescheSatz() works
    // on the single row, unlike the undo of a playground, which reaches its objects.
    conn().execute("UPDATE VAKO010 SET LoeDat=?, LoeKenn='9' WHERE LfdNr IN (?,?)", {QDate(2024, 3, 1), 1, 2});
    dm().GlNKz = "12";
    ASSERT_TRUE(entloescheSatz(dm(), 1).ok());
    const db::Row s = satz(1);
    EXPECT_TRUE(s.isNull("LoeDat") && s.isNull("LoeKenn"));
    // Undeleting counts as a change of the record, so the user's mark goes into AendKenn while
    // LoeKenn is emptied.
    EXPECT_EQ(s.str("AendKenn"), "12");
    EXPECT_TRUE(geloescht(2)) << "its objects stay deleted";
    EXPECT_TRUE(entloescheSatz(dm(), 1).isRefused()) << "nothing to undelete";
    EXPECT_EQ(entloeschenFehler(1, 2, "Schaukel"),
              "Ent-Lösch-fehler:\r\n\r\nDer ObjektDatensatz zum Datensatz:\r\n1/2Schaukel\r\nkonnte NICHT entlöscht werden.");
}

// ---- two workstations ----------------------------------------------------------------------------

// Workstation A deletes or undoes while B, started at A's halt point inside A's transaction, does its own
// write on the same playground. The result is A's change followed by B's: no object under a removed
// playground, one undo and its record-card entries once.
namespace {
// Declared ahead because the two types need each other: the functions in WettlaufFall take the
// fixture, and the fixture's base takes WettlaufFall as its parameter type.
class LebenslaufWettlauf;

// One race: vorher writes the starting rows, erste runs on workstation A, zweite on B, and halt
// names the point in A's work at which B is started. A's own result must be ok in all cases, so
// pruefe gets just B's.
struct WettlaufFall {
    const char* name;
    std::function<void(LebenslaufWettlauf&)> vorher;
    std::function<core::WriteResult(core::TDataModule01&)> erste, zweite;
    const char* halt;
    std::function<void(LebenslaufWettlauf&, const core::WriteResult& zweite)> pruefe;
};

// GoogleTest finds this overload when it prints a parameter; without it the output would be the
// raw bytes of the struct.
void PrintTo(const WettlaufFall& f, std::ostream* os) { *os << f.name; }

// The helpers are protected in the base. The using declarations make them public, because the
// lambdas of the cases call them from outside the class.
class LebenslaufWettlauf : public Lebenslauf, public ::testing::WithParamInterface<WettlaufFall> {
public:
    using Lebenslauf::anzahl;
    using Lebenslauf::geloescht;
    using Lebenslauf::kartei;
    using Lebenslauf::zeile;
};

// Gives a further workstation the customer, the GlLfdNr005 and the right that SetUp() gives dm().
// Without GlZ1 its deletions would be refused for the wrong reason.
void arbeitsplatz(core::TDataModule01& ws) {
    ws.GlLfdNr001 = 5;
    ws.GlLfdNr005 = 3;
    ws.GlZ1 = 1;
}

SpeicherKontext neuesObjektIn(int platz) {
    SpeicherKontext k;
    k.modus = Modus::Neu;
    k.objektArt = 2;
    k.platz = platz;
    return k;
}

core::WriteResult neuesObjekt(core::TDataModule01& ws) {
    ObjektEingabe e;
    // SperrDatum is handed over as a null of type date, so the field is part of the input but
    // empty.
    e.felder = Record{{"ObjektBezeichnung", "Wippe"}, {"SperrDatum", QVariant(QMetaType(QMetaType::QDate))}};
    return speichereObjekt(ws, e, neuesObjektIn(1));
}

// Plans and carries out on the same workstation. In the race A and B both run this on playground
// 1, so the second must find the deletion already lifted.
core::WriteResult rueckgaengig(core::TDataModule01& ws) { return loeschungRueckgaengig(ws, rueckgaengigPlan(ws, 1)); }
} // namespace

TEST_P(LebenslaufWettlauf, TheSecondWorkstationWorksOnWhatTheFirstLeft) {
    const WettlaufFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    arbeitsplatz(*a);
    // The second round uses the same workstation A and connection after the tables are emptied, so
    // a transaction or lock left over from the first would show there.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        for (const char* t : {"VAKO011", "VAKO010"}) conn().execute(QString("DELETE FROM %1").arg(t));   // what names an object first
        fall.vorher(*this);
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) {
            arbeitsplatz(ws);
            return fall.zweite(ws);
        });
        // Has to come before A starts working; otherwise A would pass the halt point with nothing
        // waiting for it.
        b.startetBei(fall.halt);
        const core::WriteResult erste = fall.erste(*a);
        const core::WriteResult zweite = b.ende();
        // Guards against an empty test: if A never reached the named halt point, B did not run
        // beside it and the checks would say nothing about the race.
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        fall.pruefe(*this, zweite);
    }
    a->connection->close();
}

// The function at the end turns the case's name into part of the test's name, so names must be
// unique and consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Faelle, LebenslaufWettlauf,
    ::testing::Values(
        WettlaufFall{"PlatzEntferntDannNeuesObjekt", [](LebenslaufWettlauf& t) { t.zeile(1, 1, 1, "Stadtpark"); },
                     [](core::TDataModule01& ws) { return loescheObjekt(ws, loeschPlan(ws, 1, true)); }, neuesObjekt,
                     "objekt.loeschenGeprueft",
                     [](LebenslaufWettlauf& t, const core::WriteResult& zweite) {
                         // B wants to save a seesaw under playground 1 while A is removing it. Had
                         // B gone by the state before A's commit, the count below would be 1: an
                         // object whose playground is gone.
                         EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
                         EXPECT_EQ(zweite.message.toStdString(), "Der Platz des neuen Objekts ist nicht mehr vorhanden.");
                         EXPECT_EQ(t.anzahl("VAKO010"), 0) << "no object under a removed playground";
                     }},
        WettlaufFall{"ZweimalRueckgaengig",
                     [](LebenslaufWettlauf& t) {
                         t.zeile(1, 1, 1, "Stadtpark", QDate(2024, 3, 1));
                         t.zeile(2, 2, 1, "Schaukel", QDate(2024, 3, 1));
                     },
                     rueckgaengig, rueckgaengig, "objekt.rueckgaengigGeprueft",
                     [](LebenslaufWettlauf& t, const core::WriteResult& zweite) {
                         EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
                         EXPECT_EQ(zweite.message.toStdString(), kNichtGeloescht.toStdString());
                         EXPECT_FALSE(t.geloescht(1) || t.geloescht(2));
                         // One undo writes two entries, for the playground and the swing. A second
                         // one carried out would make it four.
                         EXPECT_EQ(t.kartei().join("\n").toStdString(),
                                   " Löschung AUFGEHOBEN | Stadtpark (1)\n Löschung AUFGEHOBEN | Schaukel (Stadtpark) | LfdNr 2")
                             << "the undo once";
                     }}),
    [](const ::testing::TestParamInfo<WettlaufFall>& i) { return std::string(i.param.name); });

// A marking confirmed after its question marks what stands under the playground when it runs: an object
// another workstation moved away meanwhile stays live, one it added is marked with the rest.
TEST_F(Lebenslauf, AMarkingConfirmedAfterItsQuestionMarksTheObjectsUnderThePlaygroundThen) {
    const auto b = testsupport::workstation(conn().params(), "B");
    ASSERT_TRUE(b);
    arbeitsplatz(*b);
    // Each case says what B does after the question and what that means for the result: wegLebt
    // for the swing that moved away, neu for an object B added.
    const struct {
        const char* was;
        std::function<core::WriteResult(int platz)> zweite;   // on workstation B, between question and answer
        bool wegLebt;                                          // the object moved away stays live
        bool neu = false;                                      // B saved a new object under the playground
    } faelle[] = {
        {"nothing meanwhile", [](int) { return core::WriteResult::saved(0); }, false},
        {"an object moved away",
         [&](int platz) {
             return Schreib_Umzug(*b, UmzugObjekt{"VAKO010", "Schaukel", platz + 2, platz + 2, platz},
                                  UmzugEingabe{QDate(2024, 5, 6), "Waldspielplatz", platz + 1, platz + 1, {}, "SP-2-3"});
         },
         true},
        {"an object added",
         [&](int platz) -> core::WriteResult {
             ObjektEingabe e;
             e.felder = Record{{"ObjektBezeichnung", "Wippe"}};
             return speichereObjekt(*b, e, neuesObjektIn(platz));
         },
         false, true},
    };
    // Each case gets its own block of numbers, starting at 1, 11 and 21, because the rows of the
    // earlier ones are left in place.
    int platz = 1;
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        zeile(platz, 1, platz, "Stadtpark");
        zeile(platz + 1, 1, platz + 1, "Waldspielplatz");
        zeile(platz + 2, 2, platz, "Schaukel");
        zeile(platz + 3, 2, platz, "Rutsche");
        // The plan is made before B acts, so it cannot know of B's change. The marking must read
        // the objects under the playground when it runs; a list kept in the plan would mark the
        // moved swing and miss the new seesaw.
        const LoeschPlan p = loeschPlan(dm(), platz, true);
        ASSERT_EQ(p.art, LoeschPlan::Art::Kennzeichnen);
        const core::WriteResult zweite = f.zweite(platz);
        ASSERT_TRUE(zweite.ok()) << zweite.message.toStdString();
        ASSERT_TRUE(loescheObjekt(dm(), p).ok());
        EXPECT_TRUE(geloescht(platz) && geloescht(platz + 3));
        EXPECT_EQ(geloescht(platz + 2), !f.wegLebt);
        EXPECT_FALSE(geloescht(platz + 1)) << "the other playground";
        // On a save of a new object, key is the number the row was given, which the test cannot
        // know beforehand.
        if (f.neu) EXPECT_TRUE(geloescht(int(zweite.key))) << "the object added meanwhile";
        platz += 10;
    }
    b->connection->close();
}

// The record-card entry refused inside an object's removal: its message waits until the removal's
// transaction has ended, so another workstation saving on the same playground while the message is shown
// is not held by the removal's locks.
TEST_F(Lebenslauf, TheRemovalsMessageIsShownOnlyOnceItsLocksAreGone) {
    platzMitObjekten();
    // The trigger refuses the record-card entry on either database, in the middle of the removal.
    // PostgreSQL needs a function for it, SQLite takes the statement inline.
    if (conn().engine() == db::Engine::SQLite) {
        conn().exec(testsupport::testaufbau("CREATE TRIGGER kk_weg BEFORE INSERT ON VAKO011 BEGIN SELECT RAISE(ABORT,'abgelehnt'); END"));
    } else {
        conn().exec(testsupport::testaufbau("CREATE FUNCTION kk_weg() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'abgelehnt'; END $$ LANGUAGE plpgsql"));
        conn().exec("CREATE TRIGGER kk_weg BEFORE INSERT ON VAKO011 FOR EACH ROW EXECUTE FUNCTION kk_weg()");
    }
    testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [](core::TDataModule01& ws) {
        arbeitsplatz(ws);
        return neuesObjekt(ws);
    });
    QStringList gezeigt;
    // The message itself starts B and waits until B has finished. If the removal still held its
    // locks while the message is shown, B could not complete its save and its result would not be
    // ok.
    platform::MessageService::setResponder([&](const platform::Message& m) {
        gezeigt << m.text;
        b.starte(testsupport::ZweiterArbeitsplatz::Warten::BisZumEnde);
        return platform::MsgAnswer::Ok;
    });
    const core::WriteResult r = loescheObjekt(dm(), loeschPlan(dm(), 2, false));
    // The responder refers to local variables of this test, so it has to be taken out before they
    // go.
    platform::MessageService::setResponder({});
    EXPECT_TRUE(r.isFailed());
    ASSERT_EQ(gezeigt.size(), 1);
    EXPECT_TRUE(gezeigt[0].startsWith(core::kKKEintragFehler("XXX"))) << gezeigt[0].toStdString();
    const core::WriteResult zweite = b.ende();
    EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
    // The three rows from the start are all still there, and B's seesaw is the fourth.
    EXPECT_EQ(anzahl("VAKO010"), 4) << "the removal undone, the other workstation's object saved";
}

// ---- permanent removal ---------------------------------------------------------------------------

TEST_F(Lebenslauf, PermanentRemovalSettlesFindingsAndTasksAndItsReversalRestoresExactlyThose) {
    platzMitObjekten();
    befund(1, 2, 0, 0);
    befund(2, 2, 1, 1);
    befund(3, 2, 6, 5);   // settled in part
    befund(4, 2, 8, 8);
    befund(5, 3, 5, 5);   // another object
    aufgabe(1, 2, 0);
    aufgabe(2, 2, 3);
    // Of the swing's current classes 0, 1, 5 and 8, the first two stay and the others become 9;
    // the slide's 5 is not touched. The task at 0 stays and the one at 3 becomes 9.
    Reorg_020_040(dm(), true, 2);
    EXPECT_EQ(letztFk(), (QList<int>{0, 1, 9, 9, 5}));
    EXPECT_EQ(ergOrdNr(), (QList<int>{0, 9}));
    Reorg_020_040(dm(), true, 2);   // set twice: the kept values stay
    Reorg_020_040(dm(), false, 2);
    // Finding 3 returns to 5, the current class it had, not to its first class 6. A second
    // settling must therefore not store the 9 as the value to keep, or nothing could be restored.
    EXPECT_EQ(letztFk(), (QList<int>{0, 1, 5, 8, 5}));
    EXPECT_EQ(ergOrdNr(), (QList<int>{0, 3}));
    befund(6, 2, 9, 9);   // at 9 without a kept value: left alone
    Reorg_020_040(dm(), false, 2);
    EXPECT_EQ(letztFk().last(), 9);
}

// The save with " dauerhaft entfernt" ticked and unticked, as the page hands it over.
TEST_F(Lebenslauf, SavingAPermanentRemovalAndTakingItBack) {
    platzMitObjekten();
    befund(1, 2, 5, 5);
    aufgabe(1, 2, 4);
    // The swing and its playground both start at class 5. As the slide has no class, the
    // playground's rating hangs on the swing alone and falls to 0 once the swing is removed.
    conn().execute("UPDATE VAKO010 SET Fehlerklasse=? WHERE LfdNr IN (?,?)", {5, 1, 2});
    ObjektEingabe e;
    e.felder = Record{{"ObjektBezeichnung", "Schaukel"}, {"EntferntDat", QDate::currentDate()}};
    e.dauerhaftEntfernt = true;
    e.karteiText = dauerhaftText(QDate::currentDate(), false, "Stadtpark", "Schaukel", "morsch");
    SpeicherKontext k;
    k.modus = Modus::Aendern;
    k.lfdNr = 2;
    k.objektArt = 2;
    ASSERT_TRUE(speichereObjekt(dm(), e, k).ok());
    EXPECT_EQ(satz(2).toInt("Dauer_Entf"), 9);
    EXPECT_EQ(satz(2).date("EntferntDat"), QDate::currentDate());
    EXPECT_EQ(letztFk(), QList<int>{9});
    EXPECT_EQ(ergOrdNr(), QList<int>{9});
    EXPECT_EQ(satz(1).toInt("Fehlerklasse"), 0) << "the removed object no longer rates its playground";
    const QString heute = QDate::currentDate().toString("dd.MM.yyyy");
    EXPECT_EQ(kartei(), QStringList{"dauerhaft Entfernt (OV): " + heute + " | Stadtpark | Schaukel (morsch)"});

    // The page clears the date when the tick goes, so a null of type date is handed over; leaving
    // the field out would not say that it is to be emptied.
    e.felder.set("EntferntDat", QVariant(QMetaType(QMetaType::QDate)));
    e.dauerhaftEntfernt = false;
    e.karteiText = dauerhaftZurueckText(false, "Stadtpark", "Schaukel");
    ASSERT_TRUE(speichereObjekt(dm(), e, k).ok());
    EXPECT_EQ(satz(2).toInt("Dauer_Entf"), 0);
    EXPECT_EQ(letztFk(), QList<int>{5});
    EXPECT_EQ(ergOrdNr(), QList<int>{4});
    EXPECT_EQ(satz(2).toInt("Fehlerklasse"), 5);
    EXPECT_EQ(satz(1).toInt("Fehlerklasse"), 5) << "red again, not class 0";
    EXPECT_EQ(kartei().last(), "dauerhaft Entfernt (OV): ZURÜCK | Stadtpark | Schaukel");
}

// Two workstations read the swing; the other one sets or takes back its permanent removal and saves, then this
// one saves a rename with the tick as it read it: the findings and the task follow the removal as stored, not
// the tick this window still shows. The controls change the tick here.
TEST_F(Lebenslauf, ARenameBesideAnotherWorkstationsRemovalLeavesFindingsAndTasksAsTheRemovalLeftThem) {
    const QDate entferntAm(2024, 5, 2);
    // The last three fields are the expected end state. In the first two cases it is the other
    // workstation's tick that decides, although this window saves last.
    const struct Fall {
        const char* name;
        bool gespeichert;               // removed when both read it
        // Without a value no other workstation saves; these are the controls, in which this window
        // really changes the tick.
        std::optional<bool> anderer;    // the other workstation's tick, saved first
        bool meiner;                    // this window's tick at its save
        int dauerEntf, letztFk, ergOrdNr;
    } faelle[] = {
        {"the other removes it, this one renames", false, true, false, 9, 9, 9},
        {"the other takes the removal back, this one renames", true, false, true, 0, 5, 3},
        {"control: this one removes it", false, std::nullopt, true, 9, 9, 9},
        {"control: this one takes the removal back", true, std::nullopt, false, 0, 5, 3},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        for (const char* t : {"VAKO011", "VAKO020", "VAKO040", "VAKO010"}) conn().execute(QString("DELETE FROM %1").arg(t));
        platzMitObjekten();
        befund(1, 2, 5, 5);
        aufgabe(1, 2, 3);
        if (f.gespeichert) {
            // Setting the columns alone would leave the finding at 5 and the task at 3. The call
            // after it settles them to 9 and keeps the old values, without which taking the
            // removal back could not restore them.
            conn().execute("UPDATE VAKO010 SET Dauer_Entf=?, EntferntDat=? WHERE LfdNr=?", {9, entferntAm, 2});
            Reorg_020_040(dm(), true, 2);
        }
        const db::Row gelesen = satz(2);
        // the window's input: the removal's date goes with the tick, as the page sets it
        const auto eingabe = [&](const QString& name, bool haken) {
            ObjektEingabe e;
            // An unchanged tick hands back the date as read, a newly set one gives today's date,
            // and a cleared one gives a null date.
            const QVariant tag = haken == f.gespeichert ? gelesen.value("EntferntDat") : haken ? QVariant(QDate::currentDate())
                                                                                             : QVariant(QMetaType(QMetaType::QDate));
            e.felder = Record{{"ObjektBezeichnung", name}, {"EntferntDat", tag}};
            e.dauerhaftEntfernt = haken;
            return e;
        };
        SpeicherKontext k;
        k.modus = Modus::Aendern;
        k.lfdNr = 2;
        k.objektArt = 2;
        // Both workstations save against the same row as read. That lets the save tell a tick
        // changed in this window from one merely carried along: in the first case it was read
        // unticked and is still unticked, so the stored 9 stays.
        k.gelesen = gelesenerSatz(gelesen);
        if (f.anderer) {
            auto ws = testsupport::workstation(conn().params());
            ASSERT_TRUE(ws);
            ws->GlLfdNr001 = 5;
            ws->GlLfdNr005 = 3;
            ws->GlZ1 = 1;
            const SpeicherErgebnis ra = speichereObjekt(*ws, eingabe("Schaukel", *f.anderer), k);
            ASSERT_TRUE(ra.ok()) << ra.message.toStdString();
        }
        // The name changes just where the other workstation saved before, so that this save has
        // something of its own to write; in the controls the tick is the change.
        const SpeicherErgebnis r = speichereObjekt(dm(), eingabe(f.anderer ? "Nestschaukel" : "Schaukel", f.meiner), k);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(satz(2).toInt("Dauer_Entf"), f.dauerEntf);
        EXPECT_EQ(letztFk(), QList<int>{f.letztFk});
        EXPECT_EQ(ergOrdNr(), QList<int>{f.ergOrdNr});
    }
}

// The playground's class is written with the permanent removal that changes it: cut off at the re-rating
// (here a refused write), nothing of the removal stays either.
TEST_F(Lebenslauf, APermanentRemovalAndTheReRatingOfItsPlaygroundCommitTogether) {
    platzMitObjekten();
    befund(1, 2, 5, 5);
    befund(2, 3, 4, 4);
    // The stored classes match the findings beforehand, 5 for the swing and playground, 4 for the
    // slide. The playground's value must not be null either, because the trigger's comparison with
    // <> would then not hold and it would not fire.
    conn().execute("UPDATE VAKO010 SET Fehlerklasse=? WHERE LfdNr IN (?,?)", {5, 1, 2});
    conn().execute("UPDATE VAKO010 SET Fehlerklasse=? WHERE LfdNr=?", {4, 3});
    // The trigger lets the write of the swing through and refuses the later one that takes the
    // playground from 5 to 4. So the removal is already under way when it breaks, and the checks
    // see whether it is rolled back.
    if (conn().engine() == db::Engine::SQLite) {
        conn().exec(testsupport::testaufbau("CREATE TRIGGER platz_klasse BEFORE UPDATE OF Fehlerklasse ON VAKO010 WHEN NEW.ObjektArt=1 "
                    "AND NEW.Fehlerklasse<>OLD.Fehlerklasse BEGIN SELECT RAISE(ABORT,'abgebrochen'); END"));
    } else {
        conn().exec(testsupport::testaufbau("CREATE FUNCTION platz_klasse() RETURNS trigger AS $$ BEGIN IF NEW.ObjektArt=1 AND "
                    "NEW.Fehlerklasse<>OLD.Fehlerklasse THEN RAISE EXCEPTION 'abgebrochen'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql"));
        conn().exec("CREATE TRIGGER platz_klasse BEFORE UPDATE ON VAKO010 FOR EACH ROW EXECUTE FUNCTION platz_klasse()");
    }
    ObjektEingabe e;
    e.felder = Record{{"ObjektBezeichnung", "Schaukel"}, {"EntferntDat", QDate::currentDate()}};
    e.dauerhaftEntfernt = true;
    SpeicherKontext k;
    k.modus = Modus::Aendern;
    k.lfdNr = 2;
    k.objektArt = 2;
    EXPECT_FALSE(speichereObjekt(dm(), e, k).ok());
    EXPECT_EQ(satz(2).toInt("Dauer_Entf"), 0) << "no removal without its playground's class";
    EXPECT_EQ(letztFk(), (QList<int>{5, 4}));
    EXPECT_EQ(satz(1).toInt("Fehlerklasse"), 5);

    // PostgreSQL wants the table named when a trigger is dropped, SQLite does not accept it.
    conn().exec("DROP TRIGGER platz_klasse" + QString(conn().engine() == db::Engine::SQLite ? "" : " ON VAKO010"));
    // The same input goes through once the trigger is gone, so the failure before came from the
    // refused re-rating and nothing else.
    ASSERT_TRUE(speichereObjekt(dm(), e, k).ok());
    EXPECT_EQ(satz(2).toInt("Dauer_Entf"), 9);
    EXPECT_EQ(satz(1).toInt("Fehlerklasse"), 4) << "rated by the objects that are left";
}

// The flag in these texts chooses between playground and object. For a playground the object's
// name is empty and its section, separator included, is left out.
TEST(LebenslaufTexte, QuestionsAndRecordCardTexts) {
    const QDate d(2024, 5, 7);
    EXPECT_EQ(sperreAufhebenFrage(d), "Aufhebung der Sperre:\r\n\r\nSoll die Sperrung des Objekts vom >07.05.2024< AUFGEHOBEN werden?");
    EXPECT_EQ(sperreAufgehobenText(true, "Stadtpark", ""), " PLATZ-Sperrung AUFGEHOBEN | Stadtpark");
    EXPECT_EQ(sperreAufgehobenText(false, "Stadtpark", "Schaukel"), " OBJEKT-Sperrung AUFGEHOBEN | Stadtpark | Schaukel");
    EXPECT_EQ(objektZurueckFrage(d), "Gerät zurück:\r\n\r\nSoll die Entfernt-Kennzeichnung für das Objekt vom >07.05.2024< AUFGEHOBEN werden?");
    EXPECT_EQ(dauerhaftPlatzFrage("Stadtpark"), "ACHTUNG ACHTUNG:\r\n\r\nSoll der GESAMTE PLATZ:\r\n> Stadtpark\r\n"
                                                "incl. ALLER Objekte den Status \"DAUERHAFTER ENTFERNT\" erhalten?");
    // The reason goes in brackets after the last name: here after the playground, for an object
    // after the object's name.
    EXPECT_EQ(dauerhaftText(d, true, "Stadtpark", "", "Umbau"), "dauerhaft Entfernt (OV): 07.05.2024 | Stadtpark (Umbau)");
    EXPECT_EQ(dauerhaftZurueckText(true, "Stadtpark", ""), "dauerhaft Entfernt (OV): ZURÜCK | Stadtpark");
}

} // namespace
