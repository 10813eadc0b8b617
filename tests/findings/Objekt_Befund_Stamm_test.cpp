/*
 * Checks the catalogue's reading, writing and import code directly against a database, without a
 * window. ObjektBefundStamm reads the lists, KatalogSchreiber writes classes, findings and
 * recommendations, and KatalogImport maps and copies from another database; writes return a
 * WriteResult that is ok, refused or failed. A deletion takes two steps: klassenLoeschung()
 * gathers the question and klasseLoeschen() carries it out. The last part lets two workstations
 * write at once, the second starting at a named halt point inside the first one's work, and then
 * looks for rows left without their class.
 */
#include "findings/Objekt_Befund_Stamm.h"
#include "findings/Objekt_Befund_Stamm_Edit.h"
#include "findings/Objekt_Befund_Stamm_Import.h"
#include "playgrounds/SPP_Objekte_2.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/Vako_Tables.h"
#include "core/SchreibPruefung.h"
#include "db/Connection.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "support/Files.h"
#include "support/OrphanCheck.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using namespace findings;
using core::Record;

namespace {

// A fixed time is handed to the writing calls, so stored dates can be compared exactly and no
// result depends on the clock.
const QDateTime kJetzt(QDate(2024, 6, 3), QTime(9, 30));

// Main class 10 "Schaukel" with sub-classes 11 and 12; main class 20 "Überdachung" alone.
// Catalogue findings: 100, 101 (main class), 102, 103 (sub-class 11), 104 (sub-class 12); finding 100 has
// three recommendations (110-112); finding 200 belongs to class 20.
class Katalog : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        aufbau();
    }
    // Kept apart from SetUp because the two-workstation test empties the tables and calls it again
    // in each round. It leaves 4 rows in VAKO033 and 9 in VAKO034: six findings and three
    // recommendations.
    void aufbau() {
        klasse(10, 10, "Schaukel");
        klasse(11, 10, "Nestschaukel");
        klasse(12, 10, "Doppelschaukel");
        klasse(20, 20, "Überdachung");
        for (auto [nr, kl] : {std::pair{100, 10}, {101, 10}, {102, 11}, {103, 11}, {104, 12}, {200, 20}}) befund(nr, kl, "Befund " + QString::number(nr));
        // A recommendation lives in the same table as the findings. It carries the number of its
        // finding and also that finding's class, so it can be reached by either.
        for (int e : {110, 111, 112})
            core::insertRecord(conn(), "VAKO034", Record{{"LfdNr", e}, {"LfdNr_VAKO033", 10}, {"LfdNr_VAKO034", 100},
                                                         {"Kurztext", "Empfehlung"}, {"Langtext", "Empfehlung " + QString::number(e)}});
    }
    void klasse(int nr, int gruppe, const QString& name) {
        core::insertRecord(conn(), "VAKO033", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"Klasse", name}});
    }
    void befund(int nr, int kl, const QString& text) {
        core::insertRecord(conn(), "VAKO034", Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO033", kl}, {"Kurztext", text}});
    }
    // Art 1 is used for a playground and art 2 for an object on it, with gruppe holding the
    // playground's number. Leaving out dauerEntf and loeDat stores nulls, which makes the object a
    // live one.
    void objekt(int nr, int gruppe, int art, const QString& name, const QVariant& klasse, const QVariant& dauerEntf = {},
                const QVariant& loeDat = {}) {
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", gruppe}, {"ObjektArt", art},
                                                     {"ObjektBezeichnung", name}, {"ObjektIdNr", "SP-" + QString::number(nr)},
                                                     {"ObjektKlassenId", klasse}, {"Dauer_Entf", dauerEntf}, {"LoeDat", loeDat}});
    }
    int anzahl(const QString& sql, const QVariantList& b = {}) { return conn().scalar(sql, b).toInt(); }
    // Both are built together with the fixture, before SetUp fills the tables, and work on the
    // fixture's own data module.
    ObjektBefundStamm stamm_{dm()};
    KatalogSchreiber schreiber_{dm()};
};

TEST_F(Katalog, NewClassesTakeTheNextNumberAndTheirGroup) {
    // A first argument of 0 asks for a main class, which becomes its own group; another number is
    // the main class to put the sub-class under.
    const core::WriteResult haupt = schreiber_.neueKlasse(0, "Karussell d'Or", true, kJetzt);
    ASSERT_TRUE(haupt.ok()) << haupt.message.toStdString();
    EXPECT_EQ(haupt.key, 21) << "the highest number of the whole table plus one";
    const core::WriteResult unter = schreiber_.neueKlasse(21, "Drehscheibe", false, kJetzt);
    ASSERT_TRUE(unter.ok());
    // Numbers run through the whole table and not per group: the main class took 21, so its
    // sub-class gets 22 while both have group 21.
    EXPECT_EQ(unter.key, 22);
    const db::Row h = *stamm_.klasse(21), u = *stamm_.klasse(22);
    EXPECT_EQ(h.toInt("Gruppe"), 21);
    EXPECT_EQ(h.str("Klasse"), "Karussell d'Or") << "an apostrophe saves";
    EXPECT_EQ(u.toInt("Gruppe"), 21);
    // The tick follows the third argument of neueKlasse(): false for the sub-class, true for the
    // main class.
    EXPECT_FALSE(statLiAngehakt(u.value("StatLi")));
    EXPECT_TRUE(statLiAngehakt(h.value("StatLi")));
    // A name made of blanks counts as empty and is refused, which is a different result from a
    // failed write.
    EXPECT_TRUE(schreiber_.neueKlasse(0, "  ", true, kJetzt).isRefused());
}

TEST_F(Katalog, ClassListsCountTheirGroupAndSearchIgnoringCase) {
    const db::Rows h = stamm_.hauptklassen("");
    ASSERT_EQ(h.size(), 2);
    EXPECT_EQ(h.at(0).str("Klasse"), "Schaukel");
    // AnzGruppe counts the main class too, so the text shows one less: 3 rows (10, 11, 12) give "2
    // Unterklassen", 1 row gives "Keine Unterklassen", and 2 rows give the singular.
    EXPECT_EQ(unterklassenText(h.at(0).toInt("AnzGruppe")), "2 Unterklassen");
    EXPECT_EQ(unterklassenText(h.at(1).toInt("AnzGruppe")), "Keine Unterklassen");
    EXPECT_EQ(unterklassenText(2), "1 Unterklasse");
    // The lower-case umlaut has to match the capital one, which a comparison that folds only ASCII
    // letters would miss.
    const db::Rows such = stamm_.hauptklassen("über");
    ASSERT_EQ(such.size(), 1);
    EXPECT_EQ(such.at(0).str("Klasse"), "Überdachung");
    // The search stays within group 10, where Nestschaukel matches and Doppelschaukel does not.
    EXPECT_EQ(stamm_.unterklassen(10, "NEST").size(), 1);
}

TEST_F(Katalog, DeletingAMainClassTakesItsGroupFindingsAndRecommendations) {
    const KlassenLoeschung l = schreiber_.klassenLoeschung(10, true, "Schaukel");
    // The five findings are 100 to 104. The three recommendations under 100 are not part of this
    // number, though they are deleted as well.
    EXPECT_TRUE(l.frage.contains("Die Klasse besitzt 2 Unterklassen\r\nund insgesamt 5 Stamm-Befunde\r\n\r\n")) << l.frage.toStdString();
    EXPECT_TRUE(l.frage.endsWith(">>>    Schaukel\r\n\r\nendgültig zu LÖSCHEN?"));
    // Has to be created before the deletion, since it reports only the orphans that have appeared
    // since then.
    const testsupport::OrphanCheck waisen(conn());
    ASSERT_TRUE(schreiber_.klasseLoeschen(l).ok());
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO033"), 1);
    // Of 9 rows, five findings and three recommendations go, which leaves finding 200 of class 20.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO034"), 1) << "only the finding of the other class stays";
}

// The question is put together before the new sub-class exists, so its class list is out of date
// when the deletion runs. The deletion has to look up the group again, or the new class and its
// finding would stay behind.
TEST_F(Katalog, ASubClassAddedAfterTheQuestionGoesWithItsFindings) {
    const KlassenLoeschung l = schreiber_.klassenLoeschung(10, true, "Schaukel");
    const core::WriteResult unter = schreiber_.neueKlasse(10, "Kleinkindschaukel", false, kJetzt);
    ASSERT_TRUE(unter.ok());
    ASSERT_TRUE(schreiber_.neuerBefund(int(unter.key), "Sitz lose", "", kJetzt).ok());
    const testsupport::OrphanCheck waisen(conn());
    ASSERT_TRUE(schreiber_.klasseLoeschen(l).ok());
    EXPECT_TRUE(waisen.newOrphans().isEmpty()) << waisen.newOrphans().join(", ").toStdString();
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO033"), 1);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO034"), 1);
}

TEST_F(Katalog, AClassDeletionThatFailsHalfWayLeavesEverything) {
    const KlassenLoeschung l = schreiber_.klassenLoeschung(10, true, "Schaukel");
    // With the table renamed, statements on VAKO033 fail while VAKO034 can still be written, so
    // findings already deleted would be missing if the work were not rolled back as a whole.
    conn().execute("ALTER TABLE VAKO033 RENAME TO VAKO033_weg");
    const core::WriteResult r = schreiber_.klasseLoeschen(l);
    // The name is put back before the first assertion, because the counts below read this table
    // and a fatal assertion would leave the test early.
    conn().execute("ALTER TABLE VAKO033_weg RENAME TO VAKO033");
    ASSERT_TRUE(r.isFailed());
    EXPECT_EQ(r.message, kLoeschKlasseFehler);
    // All 4 classes and all 9 catalogue rows of the fixture are still there.
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO033"), 4);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO034"), 9);
}

TEST_F(Katalog, DeletingASubClassWarnsOfItsUseAndFindings) {
    objekt(1, 1, 1, "Platz", {});
    // The object on playground 1 uses class 11, which gives the one use named in the question; the
    // two findings are 102 and 103.
    objekt(2, 1, 2, "Nest", 11);
    const KlassenLoeschung l = schreiber_.klassenLoeschung(11, false, "Nestschaukel");
    EXPECT_TRUE(l.frage.startsWith("Frage zum LÖSCHEN:\r\n\r\nDie Unterklasse wird bei 1 Objekt/en VERWENDET!\r\n"
                                   "Die Unterklasse besitzt 2 Befunde!\r\n\r\nSind Sie"));
    // For a sub-class the deletion covers just that class; its main class 10 and its sister 12
    // stay, as the count of 3 below confirms.
    EXPECT_EQ(l.klassen, QList<int>{11});
    // A mapping row that names class 11 would be left pointing at nothing if the deletion did not
    // reach VAKO037.
    core::insertRecord(conn(), "VAKO037", Record{{"LfdNr", 1}, {"ExtDBNr", "7"}, {"HKlasse", 10}, {"UKlasse", 11}});
    const testsupport::OrphanCheck waisen(conn());
    ASSERT_TRUE(schreiber_.klasseLoeschen(l).ok());
    EXPECT_EQ(waisen.newOrphans(), QStringList());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO033"), 3);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO034 WHERE LfdNr IN (?, ?)", {102, 103}), 0);
    // the object keeps the class name it copied, not a number the next new class would take
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO010 WHERE LfdNr=? AND ObjektKlassenId IS NULL", {2}), 1);
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO037"), 0) << "the mapping of the class goes with it";
}

TEST_F(Katalog, FindingsRecommendationsAndMoves) {
    EXPECT_EQ(schreiber_.empfehlungAnzahl(100), 3);
    EXPECT_TRUE(befundLoeschFrage(3, "Befund 100").startsWith("Frage zum LÖSCHEN:\r\n\r\nZum Befund sind 3 Empfehlungen vorhanden!Sind Sie"));
    const int vorher = anzahl("SELECT COUNT(*) FROM VAKO034");
    ASSERT_TRUE(schreiber_.befundLoeschen(100).ok());
    // Four rows go together: finding 100 and its recommendations 110, 111 and 112.
    EXPECT_EQ(vorher - anzahl("SELECT COUNT(*) FROM VAKO034"), 4);
    EXPECT_TRUE(schreiber_.befundLoeschen(100).isFailed()) << "nothing left to delete is reported";

    // Reads the complete row, so the comparison after moving there and back also notices a change
    // in a column that has nothing to do with the class, such as a date stamp.
    const auto zeile = [&] { return conn().first("SELECT * FROM VAKO034 WHERE LfdNr=?", {101})->record(); };
    const QSqlRecord alt = zeile();
    ASSERT_TRUE(schreiber_.verschieben(101, 11).ok());
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO033 FROM VAKO034 WHERE LfdNr=?", {101}).toInt(), 11);
    ASSERT_TRUE(schreiber_.verschieben(101, 10).ok());
    EXPECT_EQ(zeile(), alt) << "moved there and back: the row as before";

    // A finding needs its short text; a long text alone is not enough.
    EXPECT_TRUE(schreiber_.neuerBefund(11, "", "lang", kJetzt).isRefused());
    const core::WriteResult b = schreiber_.neuerBefund(11, "Kette's", "lang", kJetzt);
    ASSERT_TRUE(b.ok());
    // Finding 200 is the highest number left, so the next one is 201. The recommendation after it
    // gets 202 from the same sequence, which is why 202 is changed below.
    EXPECT_EQ(b.key, 201);
    ASSERT_TRUE(schreiber_.neueEmpfehlung(201, 11, "tauschen", kJetzt).ok());
    ASSERT_TRUE(schreiber_.empfehlungAendern(202, "ersetzen", kJetzt).ok());
    const db::Rows e = stamm_.empfehlungen(201);
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e.at(0).str("Langtext"), "ersetzen");
    // The caller gives only the long text of a recommendation; the short text is set to the fixed
    // word "Empfehlung" and stays so after the change.
    EXPECT_EQ(conn().scalar("SELECT Kurztext FROM VAKO034 WHERE LfdNr=?", {202}).toString(), "Empfehlung");
}

// A class, finding or recommendation shown on two workstations. What the other one saved meanwhile in
// another field (a long text, the statistics tick) stays; the same field changed both ways is refused and
// the other's value stays; a row the other deleted meanwhile is refused naming it, and nothing comes back.
TEST_F(Katalog, AChangeSavesOnlyWhatTheWindowChangedAgainstTheRowAsShown) {
    using Speichern = std::function<core::WriteResult(core::TDataModule01&, const core::GelesenerSatz&, const QString&)>;
    // Takes the row from the list the window would show and not from a query of its own, so the
    // save is compared with the columns as the list delivers them.
    const auto zeileAus = [](const db::Rows& liste, int nr) {
        for (const db::Row& r : liste)
            if (r.toInt("LfdNr") == nr) return core::Record::fromRow(r);
        // An ASSERT contains a bare return and cannot be used in a lambda that returns a value, so
        // the failure is recorded and an empty record handed back.
        ADD_FAILURE() << "not listed: " << nr;
        return core::Record();
    };
    // Each case names a row, a column the other workstation changes, the column the window
    // changes, and how to read, save and delete that row.
    const struct {
        const char* name;
        int lfdNr;
        const char* anderes;    // a field the window leaves as shown, nullptr: none
        QVariant andererWert;
        const char* eigenes;
        std::function<core::Record(ObjektBefundStamm&)> lesen;   // the row as the window lists it
        Speichern speichern;
        std::function<core::WriteResult(core::TDataModule01&)> loeschen;
        const char* nameImText;
    } faelle[] = {
        {"sub-class, its tick unticked meanwhile", 11, "StatLi", 0, "Klasse",
         [&](ObjektBefundStamm& s) { return zeileAus(s.unterklassen(10, {}), 11); },
         [](core::TDataModule01& w, const core::GelesenerSatz& g, const QString& wert) {
             // The tick is passed on as it was read. The save has to see that it equals the row as
             // shown and leave the column out, or it would undo the other workstation's change to
             // StatLi.
             return KatalogSchreiber(w).klasseAendern(11, wert, statLiAngehakt(g.werte.value("StatLi")), kJetzt, g);
         },
         [&](core::TDataModule01& w) {
             KatalogSchreiber k(w);
             return k.klasseLoeschen(k.klassenLoeschung(11, false, "Nestschaukel"));
         },
         "Nestschaukel"},
        {"finding, its long text changed meanwhile", 104, "Langtext", "vom anderen", "Kurztext",
         [&](ObjektBefundStamm& s) { return zeileAus(s.befunde(12, {}), 104); },
         [](core::TDataModule01& w, const core::GelesenerSatz& g, const QString& wert) {
             // The long text goes back unchanged as well, so only the short text counts as this
             // window's change.
             return KatalogSchreiber(w).befundAendern(104, wert, g.werte.str("Langtext"), kJetzt, g);
         },
         [](core::TDataModule01& w) { return KatalogSchreiber(w).befundLoeschen(104); }, "Befund 104"},
        {"recommendation", 110, nullptr, {}, "Langtext", [&](ObjektBefundStamm& s) { return zeileAus(s.empfehlungen(100), 110); },
         [](core::TDataModule01& w, const core::GelesenerSatz& g, const QString& wert) {
             return KatalogSchreiber(w).empfehlungAendern(110, wert, kJetzt, g);
         },
         [](core::TDataModule01& w) { return KatalogSchreiber(w).befundLoeschen(110); }, "Befund 100"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        // Class numbers in this fixture lie below 100 and catalogue rows from 100 upwards, so the
        // number alone tells the table.
        const QString tabelle = f.lfdNr < 100 ? "VAKO033" : "VAKO034";
        const auto wert = [&](const char* spalte) {
            return conn().scalar(QString("SELECT %1 FROM %2 WHERE LfdNr=?").arg(spalte, tabelle), {f.lfdNr});
        };
        // Takes the row as it stands at this moment, together with the words that refusals begin
        // with. Each block below calls it anew, so changes from the block before are already part
        // of what was read.
        const auto gelesen = [&] { return core::GelesenerSatz{f.lesen(stamm_), QString("Der Satz \"%1\"").arg(f.nameImText)}; };
        const auto ap = testsupport::workstation(conn().params());
        ASSERT_TRUE(ap);
        const auto andererSchreibt = [&](const char* spalte, const QVariant& v) {
            ap->db().execute(QString("UPDATE %1 SET %2=? WHERE LfdNr=?").arg(tabelle, spalte), {v, f.lfdNr});
        };
        if (f.anderes) {
            const core::GelesenerSatz g = gelesen();
            // The other workstation writes after the row was read and before it is saved; that
            // order is what each of the three blocks depends on.
            andererSchreibt(f.anderes, f.andererWert);
            const core::WriteResult w = f.speichern(dm(), g, "vom Fenster");
            ASSERT_TRUE(w.ok()) << w.message.toStdString();
            EXPECT_EQ(wert(f.anderes).toString(), f.andererWert.toString()) << "the other's change stays";
            EXPECT_EQ(wert(f.eigenes).toString(), "vom Fenster");
        }
        {
            const core::GelesenerSatz g = gelesen();
            // Here both sides change the same column, so neither value can be kept without losing
            // the other; the save is refused and the earlier one remains.
            andererSchreibt(f.eigenes, "vom anderen");
            const core::WriteResult w = f.speichern(dm(), g, "wieder vom Fenster");
            EXPECT_TRUE(w.isRefused()) << w.message.toStdString();
            EXPECT_TRUE(w.message.contains("inzwischen an einem anderen Arbeitsplatz geändert")) << w.message.toStdString();
            EXPECT_EQ(wert(f.eigenes).toString(), "vom anderen");
        }
        {
            const core::GelesenerSatz g = gelesen();
            // The row is deleted through the other workstation's data module, after which a save
            // must neither report success nor insert the row again.
            const core::WriteResult weg = f.loeschen(*ap);
            ASSERT_TRUE(weg.ok()) << weg.message.toStdString();
            const core::WriteResult w = f.speichern(dm(), g, "nach dem Löschen");
            EXPECT_TRUE(w.isRefused()) << w.message.toStdString();
            EXPECT_EQ(w.message.toStdString(), QString("Der Satz \"%1\" wurde inzwischen an einem anderen Arbeitsplatz gelöscht.\r\n"
                                                       "Ihre Änderungen wurden NICHT gespeichert.")
                                                   .arg(f.nameImText)
                                                   .toStdString());
            EXPECT_EQ(anzahl(QString("SELECT COUNT(*) FROM %1 WHERE LfdNr=?").arg(tabelle), {f.lfdNr}), 0) << "nothing comes back";
        }
    }
}

TEST_F(Katalog, FindingsAreListedWithoutTheWebAccounts) {
    const db::Rows b = stamm_.befunde(11, "");
    ASSERT_EQ(b.size(), 2) << "no account database: the inspector names stay empty";
    EXPECT_EQ(b.at(0).str("Kurztext"), "Befund 102");
    EXPECT_TRUE(b.at(0).str("name").isEmpty());
    // None of the fixture's findings has a web id, so a filter for inspector 7 finds nothing.
    EXPECT_TRUE(stamm_.befunde(11, "7").isEmpty());
    EXPECT_TRUE(stamm_.pruefer().isEmpty());
    // The web id is the number after the slash in the brackets, 17 in this entry. With an empty
    // entry the second argument is returned.
    EXPECT_EQ(webIdAusEintrag("Meier    [5/17]", "3"), "17");
    EXPECT_EQ(webIdAusEintrag("", "3"), "3");
}

TEST_F(Katalog, UsageCountsLiveObjectsOfTheWholeGroupAndExports) {
    objekt(1, 1, 1, "Platz Nord", {});
    objekt(2, 1, 2, "Schaukel; groß", 10);
    objekt(3, 1, 2, "Nest", 11);
    objekt(4, 1, 2, "Doppel", 12);
    // Object 5 has Dauer_Entf set and object 6 has LoeDat set, so both are left out. Objects 2, 3
    // and 4 remain, one for each class of the group, which gives 3 uses.
    objekt(5, 1, 2, "Weg", 12, 9);
    objekt(6, 1, 2, "Gelöscht", 10, {}, kJetzt);
    const int n = stamm_.verwendung(10, true);
    // The middle argument is the size of the group including the main class, so 3 becomes "incl. 2
    // Unterklassen", while a group of 1 drops that part.
    EXPECT_EQ(verwendungsZeile(true, 3, n), "(Hauptklasse 3 mal verwendet, incl. 2 Unterklassen)");
    EXPECT_EQ(verwendungsZeile(false, 1, stamm_.verwendung(12, false)), "(Unterklasse 1 mal verwendet)");
    EXPECT_EQ(verwendungsZeile(true, 1, 0), "(Hauptklasse nicht verwendet)");

    // The SA code decides the column of the export: the text under "OMass" appears as Abmass and
    // the one under "ORMasch" as Maschinell.
    core::insertRecord(conn(), "VAKO018", Record{{"LfdNr", 1}, {"LfdNr_VAKO010", 2}, {"SA", "OMass"}, {"Text", "3 x 2 m"}});
    core::insertRecord(conn(), "VAKO018", Record{{"LfdNr", 2}, {"LfdNr_VAKO010", 2}, {"SA", "ORMasch"}, {"Text", "nein"}});
    QTemporaryDir ordner;
    // The export goes to a temporary folder that is removed at the end of the test.
    dm().paths.sDatExpDir = ordner.path();
    QString pfad;
    ASSERT_TRUE(stamm_.exportVerwendung(10, true, "Schaukel Doppel", &pfad).ok());
    EXPECT_TRUE(pfad.endsWith("Verwendung_SchaukelDoppel.csv"));
    const QByteArray text = testsupport::readAll(QDir(ordner.path()).filePath("Verwendung_SchaukelDoppel.csv"));
    // Splitting at the line feed leaves the carriage return at the end of each piece, which is why
    // the expected lines end in \r.
    const QList<QByteArray> zeilen = text.split('\n');
    ASSERT_GE(zeilen.size(), 4);
    EXPECT_EQ(zeilen.at(0), "ObjektId;Platz;Objekt;Abmass;Flaeche;raum;Gewicht;Maschinell\r");
    // The name contains the separator and is therefore put in quotes. The byte df is the sharp s
    // in cp1252, where UTF-8 would need two bytes. Missing measurements stay as empty fields, so
    // the column count is kept.
    EXPECT_EQ(zeilen.at(3), "SP-2;Platz Nord;\"Schaukel; gro\xdf\";3 x 2 m;;;;nein\r") << "cp1252, the name whole";
    // Blanks and characters that a Windows file name may not contain are dropped from the class
    // name.
    EXPECT_EQ(exportDateiName("A/B: C?"), "Verwendung_ABC.csv");
}

TEST_F(Katalog, MappingUpdatesTheSamePairAndAsksForAnother) {
    KatalogImport imp(dm());
    // Reads as database 7, web id 15, own classes 10 and 11, source classes 3 and 4; the text
    // checked at the end shows the same values as "3/4  [Id: 15, DB: 7]".
    Zuordnung z{"7", "15", 10, 11, 3, 4};
    ASSERT_TRUE(imp.schreibe(z, kJetzt).ok());
    EXPECT_TRUE(imp.stand(z).gleich(z));
    // Writing the same pair a day later updates the existing row: the count stays 1, AendDat moves
    // on by a day and ErstDat keeps the first date.
    ASSERT_TRUE(imp.schreibe(z, kJetzt.addDays(1)).ok());
    EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO037"), 1);
    const db::Row r = *conn().first("SELECT * FROM VAKO037");
    EXPECT_EQ(r.dateTime("AendDat"), kJetzt.addDays(1));
    EXPECT_EQ(r.dateTime("ErstDat"), kJetzt);
    Zuordnung anders = z;
    anders.uKlasseE = 5;
    EXPECT_TRUE(imp.stand(anders).anders(anders)) << "another source class: the window asks first";
    // Without a web id the mapping has no complete key, so the write is refused.
    z.webId.clear();
    EXPECT_TRUE(imp.schreibe(z, kJetzt).isRefused());
    EXPECT_EQ(zuordnungsText(imp.eigeneKlassen().at(1)), "3/4  [Id: 15, DB: 7]") << "class 11 with its mapping";
}

TEST_F(Katalog, TakingOverCopiesTheSourceFindingsWithTheirRecommendations) {
    db::Resolver res(conn());
    // A second database stands in for the source. The unique name keeps it apart from those of
    // other test runs, and the import is given the name without its first five characters.
    const QString name = uniqueName("VAKO");
    res.createDatabase(name);
    for (const char* t : {"VAKO033", "VAKO034"}) db::createTable(conn(), *core::vakoTable(t), res.inDatabase(name, t));
    const QString t034 = res.inDatabase(name, "VAKO034");
    const core::VerweiseUngeprueft fremdeDaten;   // findings of classes the source database does not hold
    // Finding 1 of class 5 has recommendation 2; finding 3 belongs to class 6 and must not be
    // copied. The numbers 1 and 2 serve only within the source.
    conn().execute(testsupport::testaufbau("INSERT INTO " + t034 + " (LfdNr, LfdNr_VAKO033, LfdNr_VAKO034, Kurztext, Langtext, webId) VALUES "
                   "(1, 5, NULL, 'Riss', 'Riss im Holm', 9), (2, 5, 1, 'Empfehlung', 'Holm tauschen', NULL), (3, 6, NULL, 'Anders', '', NULL)"));
    KatalogImport imp(dm());
    EXPECT_EQ(imp.quellKlassen(name.mid(5)).size(), 0);
    const core::WriteResult r = imp.befundeUebernehmen(name.mid(5), 5, 12, kJetzt);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // On success the key holds the number of findings taken over, here 1; the recommendation
    // copied with it is not counted.
    EXPECT_EQ(r.key, 1);
    const db::Rows b = stamm_.befunde(12, "");
    ASSERT_EQ(b.size(), 2);
    // Class 12 already had finding 104, so the new one is picked by its text and not by its place
    // in the list.
    const db::Row riss = b.at(1).str("Kurztext") == "Riss" ? b.at(1) : b.at(0);
    EXPECT_EQ(riss.toInt("LfdNr"), 201);
    EXPECT_EQ(riss.toInt("webId"), 9);
    // The copy has to point to the finding's new number 201; with the old link to 1 it would hang
    // on nothing in this database.
    const db::Rows e = stamm_.empfehlungen(201);
    ASSERT_EQ(e.size(), 1);
    EXPECT_EQ(e.at(0).str("Langtext"), "Holm tauschen");
    EXPECT_TRUE(imp.befundeUebernehmen("fehlt", 5, 12, kJetzt).isFailed()) << "a missing source database";
}

// ---- two workstations -----------------------------------------------------------------------------

// One workstation deletes main class 10 with its group while another writes under one of its classes, the
// first holding its transaction open at the halt point. The end state is a serial one: what was written
// first goes with the group; what comes after the deletion finds its class gone. Nothing names a deleted row.
enum class KatalogHandlung { Loeschen, Befund, Unterklasse, Empfehlung, Verschieben, Uebernahme, Zuordnung, Objekt };

// erste runs on workstation A and reaches the point named in halt, at which the other workstation
// starts zweite.
struct KatalogFall {
    const char* name;
    KatalogHandlung erste, zweite;
    const char* halt;
    int befundeDanach;   // catalogue rows left (the other class's finding 200, unless moved into the group)
};

// GoogleTest finds this function through the argument's namespace and prints the case name instead
// of the raw bytes of the struct.
void PrintTo(const KatalogFall& f, std::ostream* os) { *os << f.name; }

class KatalogWettlauf : public Katalog, public ::testing::WithParamInterface<KatalogFall> {
protected:
    // another database's catalogue: finding 1 of its class 5 with one recommendation
    void quelle() {
        db::Resolver res(conn());
        const QString name = uniqueName("VAKO");
        res.createDatabase(name);
        for (const char* t : {"VAKO033", "VAKO034"}) db::createTable(conn(), *core::vakoTable(t), res.inDatabase(name, t));
        const core::VerweiseUngeprueft fremdeDaten;   // findings of a class the source database does not hold
        conn().execute(testsupport::testaufbau("INSERT INTO " + res.inDatabase(name, "VAKO034") +
                                               " (LfdNr, LfdNr_VAKO033, LfdNr_VAKO034, Kurztext, Langtext) VALUES "
                                               "(1, 5, NULL, 'Riss', 'Riss im Holm'), (2, 5, 1, 'Empfehlung', 'Holm tauschen')"));
        // Kept without the first five characters, the form in which befundeUebernehmen() expects
        // the database.
        quelle_ = name.mid(5);
    }
    QString quelle_;
    // Carries out one action on the workstation passed in, so both sides of the race use the same
    // code, each on its own connection. l is the deletion prepared before either of them started.
    core::WriteResult tue(core::TDataModule01& ws, KatalogHandlung h, const KlassenLoeschung& l) const {
        KatalogSchreiber k(ws);
        switch (h) {
        case KatalogHandlung::Loeschen: return k.klasseLoeschen(l);
        case KatalogHandlung::Befund: return k.neuerBefund(11, "Kette rostig", "", kJetzt);
        case KatalogHandlung::Unterklasse: return k.neueKlasse(10, "Kleinkindschaukel", false, kJetzt);
        case KatalogHandlung::Empfehlung: return k.neueEmpfehlung(102, 11, "Kette tauschen", kJetzt);
        // Finding 200 belongs to class 20 and is moved into the group being deleted, which makes
        // this the one action that can change what remains outside the group.
        case KatalogHandlung::Verschieben: return k.verschieben(200, 12);
        case KatalogHandlung::Uebernahme: return KatalogImport(ws).befundeUebernehmen(quelle_, 5, 11, kJetzt);
        case KatalogHandlung::Zuordnung: return KatalogImport(ws).schreibe(Zuordnung{"7", "15", 10, 11, 3, 4}, kJetzt);
        case KatalogHandlung::Objekt: {
            // a new object of playground 1 given class 11, as the object window saves it
            playgrounds::ObjektEingabe e;
            e.felder = Record{{"ObjektBezeichnung", "Nestschaukel"}};
            e.klasse = "Nestschaukel";
            e.klassenNr = "11";
            // This k is the object window's save context and hides the KatalogSchreiber of the
            // same name inside this block.
            playgrounds::SpeicherKontext k;
            k.modus = core::Modus::Neu;
            k.objektArt = 2;
            k.platz = 1;
            return playgrounds::speichereObjekt(ws, e, k);
        }
        }
        // Reached only with a value outside the enum; it keeps the function from ending without a
        // result.
        return core::WriteResult::failed("?");
    }
};

TEST_P(KatalogWettlauf, NothingIsLeftUnderADeletedClass) {
    const KatalogFall fall = GetParam();
    const auto ws = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(ws);
    // The source is made once, outside the rounds, because the import reads it and leaves it as it
    // is.
    if (fall.erste == KatalogHandlung::Uebernahme || fall.zweite == KatalogHandlung::Uebernahme) quelle();
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        // Each round starts from the same rows, whatever the round before left in the four tables.
        conn().execute("DELETE FROM VAKO034");
        conn().execute("DELETE FROM VAKO033");
        conn().execute("DELETE FROM VAKO037");
        conn().execute("DELETE FROM VAKO010");
        aufbau();
        // The object case saves its object on playground 1, so that playground has to exist.
        objekt(1, 1, 1, "Platz", {});
        // Prepared before the race, so in the cases where the write comes first the deletion works
        // with a question that knows nothing of the new row.
        const KlassenLoeschung l = schreiber_.klassenLoeschung(10, true, "Schaukel");
        const testsupport::OrphanCheck waisen(conn());
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& w) { return tue(w, fall.zweite, l); });
        // Must be set before the first action runs, since the second workstation is started from
        // inside it, while its transaction is still open.
        b.startetBei(fall.halt);
        const core::WriteResult erste = tue(*ws, fall.erste, l);
        // Waits for the second workstation to finish and returns its result; the tables can only
        // be judged after that.
        const core::WriteResult zweite = b.ende();
        // If the halt point was not reached, the two actions did not overlap and the checks below
        // would pass without testing anything.
        ASSERT_TRUE(b.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        // After a deletion the second action has to notice that its class is gone. In the other
        // order both succeed, and the deletion must also take the row just written.
        if (fall.erste == KatalogHandlung::Loeschen) EXPECT_FALSE(zweite.ok()) << "written under a deleted class";
        else EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_TRUE(waisen.newOrphans().isEmpty()) << waisen.newOrphans().join(", ").toStdString();
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO033"), 1) << "only class 20 stays";
        // Normally finding 200 is the one row left. If it was moved into class 12 before the
        // deletion, it goes with the group and 0 remain; if the deletion came first, the move does
        // not succeed and it stays.
        EXPECT_EQ(anzahl("SELECT COUNT(*) FROM VAKO034"), fall.befundeDanach);
    }
    ws->connection->close();
}

// Seven cases let the deletion go first and six let the write go first; a recommendation is tried
// only after the deletion. The halt name must match a point that the first action passes:
// "klasse.geloescht" for the deletion, "klasse.geschrieben" for the catalogue writes, and
// "objekt.klasseGesperrt" for saving an object.
INSTANTIATE_TEST_SUITE_P(
    Faelle, KatalogWettlauf,
    ::testing::Values(KatalogFall{"LoeschenDannBefund", KatalogHandlung::Loeschen, KatalogHandlung::Befund, "klasse.geloescht", 1},
                      KatalogFall{"LoeschenDannUnterklasse", KatalogHandlung::Loeschen, KatalogHandlung::Unterklasse, "klasse.geloescht", 1},
                      KatalogFall{"LoeschenDannEmpfehlung", KatalogHandlung::Loeschen, KatalogHandlung::Empfehlung, "klasse.geloescht", 1},
                      KatalogFall{"LoeschenDannVerschieben", KatalogHandlung::Loeschen, KatalogHandlung::Verschieben, "klasse.geloescht", 1},
                      KatalogFall{"BefundDannLoeschen", KatalogHandlung::Befund, KatalogHandlung::Loeschen, "klasse.geschrieben", 1},
                      KatalogFall{"UnterklasseDannLoeschen", KatalogHandlung::Unterklasse, KatalogHandlung::Loeschen, "klasse.geschrieben", 1},
                      KatalogFall{"VerschiebenDannLoeschen", KatalogHandlung::Verschieben, KatalogHandlung::Loeschen, "klasse.geschrieben", 0},
                      KatalogFall{"LoeschenDannUebernahme", KatalogHandlung::Loeschen, KatalogHandlung::Uebernahme, "klasse.geloescht", 1},
                      KatalogFall{"UebernahmeDannLoeschen", KatalogHandlung::Uebernahme, KatalogHandlung::Loeschen, "klasse.geschrieben", 1},
                      KatalogFall{"LoeschenDannZuordnung", KatalogHandlung::Loeschen, KatalogHandlung::Zuordnung, "klasse.geloescht", 1},
                      KatalogFall{"ZuordnungDannLoeschen", KatalogHandlung::Zuordnung, KatalogHandlung::Loeschen, "klasse.geschrieben", 1},
                      KatalogFall{"LoeschenDannObjekt", KatalogHandlung::Loeschen, KatalogHandlung::Objekt, "klasse.geloescht", 1},
                      KatalogFall{"ObjektDannLoeschen", KatalogHandlung::Objekt, KatalogHandlung::Loeschen, "objekt.klasseGesperrt", 1}),
    [](const ::testing::TestParamInfo<KatalogFall>& i) { return std::string(i.param.name); });

} // namespace
