/*
 * Checks the functions behind the contact window's tabs directly, without opening a window:
 * contact persons, deviating addresses, referencing contacts, supplied objects, tasks, documents
 * and the address texts. The database tests share a fixture that seeds contact 10; they add rows
 * by raw insert or through the functions under test, then read back through those functions or by
 * plain SQL. Contact persons and deviating addresses live in the same table, VAKO002, where
 * TreeTitle marks the address rows, so several tests check that one kind does not disturb the
 * other. The tests of address texts and of the map work on Record values alone and need no
 * database.
 */
#include "contacts/Vako_Kunden_Tabs.h"

#include "core/DataModule.h"
#include "core/DokumentAblage.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

using namespace contacts;
using core::Record;

namespace {

// Fixture for the database tests. Contact 10 of tenant 1 exists when a test body starts, and the
// tests hang their persons, addresses, objects, tasks and documents on that number.
class KundenReiterRegeln : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // insert below would run against a database that was not set up.
        if (HasFatalFailure()) return;
        kontakt(10, "Stadt Bonn");
    }
    // Inserts a contact by raw insert, so no rule of the saving functions applies to it. gruppe
    // holds the number of the contact this one refers to; the default 0 refers to none. For 10 and
    // "Stadt Bonn" the row gets KdNr "10" and SuchName "STADT BONN".
    void kontakt(int lfdNr, const QString& name1, int gruppe = 0) {
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"KdNr", QString::number(lfdNr)},
                                                     {"AdrArt", "1000000000"}, {"SuchName", name1.toUpper()},
                                                     {"Name1", name1}, {"Ort", "Bonn"}, {"Gruppe", gruppe}});
    }
    // Holds only what a user would type. The contact's number and the person's own number are
    // passed to speichereAnsprechpartner as separate arguments.
    Record person(const QString& suchName, const QString& name1) {
        return Record{{"SuchName", suchName}, {"Name1", name1}, {"Name2", "Eva"}, {"Telefon", "0228 1"}};
    }
    // Keeps the order in which ansprechpartner returns the rows, so a comparison with the result
    // checks the sorting as well as the filter.
    QStringList suchNamen(int lfdNr001) {
        QStringList out;
        for (const db::Row& r : ansprechpartner(dm(), lfdNr001)) out << r.str("SuchName");
        return out;
    }
    // Counts in the table itself instead of going through ladeAbwAdresse, which hands back a
    // single row and would hide a duplicate.
    int zeilen002(int lfdNr001, const QString& titel) {
        return conn().scalar("SELECT COUNT(*) FROM VAKO002 WHERE LfdNr_VAKO001=? AND TreeTitle=?", {lfdNr001, titel}).toInt();
    }
};

Record adresse(std::initializer_list<std::pair<QString, QVariant>> v) { return Record(v); }

} // namespace

// ---- contact persons -----------------------------------------------------------------------------

TEST_F(KundenReiterRegeln, ContactPersonsAreSavedChangedListedAndRemoved) {
    // The third argument is the person's number: 0 adds a new row, whose number comes back in key,
    // and an existing number changes that row.
    const core::WriteResult neu = speichereAnsprechpartner(dm(), 10, 0, person("MEIER", "Meier"));
    ASSERT_TRUE(neu.ok()) << neu.message.toStdString();
    ASSERT_TRUE(speichereAnsprechpartner(dm(), 10, 0, person("ABEL", "Abel")).ok());
    const auto row = conn().first("SELECT * FROM VAKO002 WHERE LfdNr=?", {neu.key});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->toInt("LfdNr_VAKO001"), 10);
    EXPECT_EQ(row->toInt("Mandant"), 1);
    EXPECT_EQ(row->str("ErstKenn"), "1");
    // A successful save raises this flag; the test of the overlong remark checks that a refused
    // one leaves it down.
    EXPECT_TRUE(dm().GlModify);

    Record geaendert = person("MEIER", "Meier-Lüdenscheid");
    ASSERT_TRUE(speichereAnsprechpartner(dm(), 10, int(neu.key), geaendert).ok());
    EXPECT_EQ(conn().scalar("SELECT Name1 FROM VAKO002 WHERE LfdNr=?", {neu.key}).toString(), "Meier-Lüdenscheid");
    // Still two rows after three saves: the one that passed a number replaced Meier's data instead
    // of adding a third person.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO002").toInt(), 2);

    // another tenant's person of the same contact and the deviating addresses stay out of the list
    core::insertRecord(conn(), "VAKO002", Record{{"Mandant", 2}, {"LfdNr", 90}, {"LfdNr_VAKO001", 10}, {"SuchName", "FREMD"}});
    schreibeAbwAdresse(dm(), 10, AbwArt::Lieferschein, adresse({{"Name1", "Lager"}}));
    // MEIER was saved before ABEL and is expected first, so the list is not sorted by search name.
    EXPECT_EQ(suchNamen(10), (QStringList{"MEIER", "ABEL"}));

    ASSERT_TRUE(loescheAnsprechpartner(dm(), int(neu.key)).ok());
    EXPECT_EQ(suchNamen(10), QStringList{"ABEL"});
}

// The same width on every engine: what PostgreSQL's varchar(1000) refuses, SQLite would keep whole.
TEST_F(KundenReiterRegeln, OverlongRemarkIsRefusedNamingTheFieldAndNothingIsWritten) {
    Record lang = person("MEIER", "Meier");
    // The limit counts characters, not bytes: "ä" takes two bytes in UTF-8, yet 1000 of them are
    // accepted further down while 1500 are refused here.
    lang.set("Bemerkung", QString(1500, QChar(u'ä')));
    const core::WriteResult neu = speichereAnsprechpartner(dm(), 10, 0, lang);
    EXPECT_TRUE(neu.isRefused()) << neu.message.toStdString();
    EXPECT_EQ(neu.field, "Bemerkung");
    EXPECT_TRUE(neu.message.contains("\"Bemerkung\"")) << neu.message.toStdString();
    EXPECT_TRUE(neu.message.contains("1000")) << neu.message.toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO002").toInt(), 0);
    // Nothing has been saved in this test before this point, so the flag can only be down if the
    // refused save left it alone.
    EXPECT_FALSE(dm().GlModify);

    lang.set("Bemerkung", QString(1000, QChar(u'ä')));
    const core::WriteResult genau = speichereAnsprechpartner(dm(), 10, 0, lang);
    ASSERT_TRUE(genau.ok()) << genau.message.toStdString();
    // One character over the limit, this time on an existing person: changing must apply the same
    // check as adding, and the 1000 stored characters must survive the refusal.
    lang.set("Bemerkung", QString(1001, QChar(u'x')));
    const core::WriteResult geaendert = speichereAnsprechpartner(dm(), 10, int(genau.key), lang);
    EXPECT_TRUE(geaendert.isRefused());
    EXPECT_EQ(geaendert.field, "Bemerkung");
    EXPECT_EQ(conn().scalar("SELECT Bemerkung FROM VAKO002 WHERE LfdNr=?", {genau.key}).toString().size(), 1000);
}

// A NUL character cut the statement on PostgreSQL and showed other fields' values in the error.
TEST_F(KundenReiterRegeln, NulCharactersNeverReachTheDatabase) {
    // Only the NUL itself is dropped, and the text behind it survives: "Mei", NUL, "er" is stored
    // as "Meier". Telefon is read back as well to show that the neighbouring fields keep their own
    // values.
    Record p = person("MEIER", QStringLiteral("Mei") + QChar(0) + QStringLiteral("er"));
    p.set("Bemerkung", QStringLiteral("Zeile") + QChar(0));
    const core::WriteResult r = speichereAnsprechpartner(dm(), 10, 0, p);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const auto row = conn().first("SELECT Name1, Bemerkung, Telefon FROM VAKO002 WHERE LfdNr=?", {r.key});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("Name1"), "Meier");
    EXPECT_EQ(row->str("Bemerkung"), "Zeile");
    EXPECT_EQ(row->str("Telefon"), "0228 1");
}

// ---- deviating addresses -------------------------------------------------------------------------

TEST_F(KundenReiterRegeln, DeviatingAddressIsWrittenOnceThenUpdated) {
    // With no row stored the result is empty, which differs from a row whose fields are all blank.
    EXPECT_FALSE(ladeAbwAdresse(dm(), 10, AbwArt::Lieferschein));
    schreibeAbwAdresse(dm(), 10, AbwArt::Lieferschein, adresse({{"Name1", "Lager Süd"}, {"Ort", "Bonn"}, {"PLZS", "53111"}}));
    // Leaves out PLZS, which the first save had filled; the row is reused, and the old "53111"
    // must not shine through afterwards.
    schreibeAbwAdresse(dm(), 10, AbwArt::Lieferschein, adresse({{"Name1", "Lager Nord"}, {"Ort", "Köln"}}));
    schreibeAbwAdresse(dm(), 10, AbwArt::Rechnung, adresse({{"Name1", "Kämmerei"}, {"Postfach", "1234"}}));
    EXPECT_EQ(zeilen002(10, "LSAnschr"), 1);
    EXPECT_EQ(zeilen002(10, "REAnschr"), 1);

    const auto ls = ladeAbwAdresse(dm(), 10, AbwArt::Lieferschein);
    ASSERT_TRUE(ls);
    EXPECT_EQ(ls->str("Name1"), "Lager Nord");
    EXPECT_EQ(ls->str("Ort"), "Köln");
    EXPECT_EQ(ls->str("PLZS"), "");   // the whole column is written, emptied fields included
    EXPECT_EQ(ladeAbwAdresse(dm(), 10, AbwArt::Rechnung)->str("Postfach"), "1234");

    const auto row = conn().first("SELECT * FROM VAKO002 WHERE TreeTitle='LSAnschr'");
    // Unlike a contact person, an address row carries no tenant, and it repeats its title in
    // SuchName.
    EXPECT_TRUE(row->isNull("Mandant"));
    EXPECT_EQ(row->str("SuchName"), "LSAnschr");
    EXPECT_EQ(row->str("AendKenn"), "1");
    // another contact's rows are its own
    EXPECT_FALSE(ladeAbwAdresse(dm(), 11, AbwArt::Lieferschein));
}

// Two workstations save the delivery address of one contact that has none yet: B starts while A, at the
// halt point, holds its transaction open. The contact keeps one row, with B's address (A's, then B's).
TEST_F(KundenReiterRegeln, TwoWorkstationsSavingTheAddressLeaveOneRow) {
    // Workstation A gets a data module and a connection of its own, closed at the end of the test;
    // the fixture's connection only clears and inspects the table.
    const auto ws = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(ws);
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        // Each round has to begin without an address row, since the case at stake is two first
        // saves meeting; with a row present both would merely update it.
        conn().execute("DELETE FROM VAKO002");
        // B's save runs on the data module handed to the lambda, not on A's or the fixture's, so
        // the two saves use separate connections.
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& w) {
            return schreibeAbwAdresse(w, 10, AbwArt::Lieferschein, adresse({{"Name1", "Lager Nord"}}));
        });
        // Must be set before A saves, because A passes this halt point during its own save and B
        // is started from there.
        b.startetBei("kontakt.abwAdresseGeschrieben");
        const core::WriteResult erste = schreibeAbwAdresse(*ws, 10, AbwArt::Lieferschein, adresse({{"Name1", "Lager Süd"}}));
        // Collects B's result before the table is inspected; counting earlier could miss B's
        // write.
        const core::WriteResult zweite = b.ende();
        // Proves that A really reached the halt point. Without this, a single row could also
        // result from two saves that never overlapped.
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(zeilen002(10, "LSAnschr"), 1);
        EXPECT_EQ(ladeAbwAdresse(dm(), 10, AbwArt::Lieferschein)->str("Name1").toStdString(), "Lager Nord");
    }
    ws->connection->close();
}

// ---- address texts -------------------------------------------------------------------------------

TEST(AnsprechAdresse, LinesAndThePostBoxQuestion) {
    // Has both a street with PLZS and a post box with PLZP, so the expected lines show which pair
    // was chosen.
    const Record kontakt{{"Name1", "Stadt Bonn"}, {"Strasse", "Markt 1"}, {"PLZS", "53111"}, {"Ort", "Bonn"},
                         {"Postfach", "9999"}, {"PLZP", "53100"}};
    const Record mitOrt{{"Anrede1", "Frau"}, {"Name3", "Dr."}, {"Name1", "Meier"}, {"Name2", "Eva"}, {"Strasse", "Weg 2"},
                        {"Postfach", "77"}, {"PLZS", "50667"}, {"PLZP", "50600"}, {"LKZ", "D"}, {"Ort", "Köln"}};
    // Has no Ort, and that alone makes the contact's address take the place of the person's,
    // including the name line.
    const Record ohneOrt{{"Name1", "Meier"}};
    struct Fall {
        const char* name;
        Record person;
        bool antwort;
        // How often the post box question may be asked: exactly once, whichever address is used.
        int fragen;
        QStringList zeilen;
    };
    // Traced for the first case: Anrede1 and Name3 give "Frau Dr.", Name2 stands before Name1 as
    // "Eva Meier", and the post box brings PLZP, with LKZ in front as "D-50600 Köln". The contact
    // has no LKZ, so its town line starts with the bare postcode.
    const Fall faelle[] = {
        {"own address, post box", mitOrt, true, 1, {"Frau Dr.", "Eva Meier", "Postfach 77", "D-50600 Köln"}},
        {"own address, street", mitOrt, false, 1, {"Frau Dr.", "Eva Meier", "Weg 2", "D-50667 Köln"}},
        // no town: the contact's address, and the question is about the contact's post box
        {"contact's address", ohneOrt, true, 1, {"Stadt Bonn", "Postfach 9999", "53100 Bonn"}},
        {"contact's street", ohneOrt, false, 1, {"Stadt Bonn", "Markt 1", "53111 Bonn"}},
    };
    for (const Fall& f : faelle) {
        int gefragt = 0;
        const QStringList z = ansprechAdresse(f.person, kontakt, [&] { ++gefragt; return f.antwort; });
        EXPECT_EQ(z, f.zeilen) << f.name;
        EXPECT_EQ(gefragt, f.fragen) << f.name;
    }
    // a "Ja" about the person's post box never prints an empty one of the contact
    const Record ohnePostfach{{"Name1", "Verein"}, {"Strasse", "Platz 3"}, {"PLZS", "1010"}, {"Ort", "Wien"}};
    const Record nurPostfach{{"Name1", "Huber"}, {"Postfach", "5"}};
    // Huber has a post box but no town, so the contact's address is used; as that one has no post
    // box, street and PLZS are printed although the answer was yes.
    EXPECT_EQ(ansprechAdresse(nurPostfach, ohnePostfach, [] { return true; }),
              (QStringList{"Verein", "Platz 3", "1010 Wien"}));
}

TEST(AdressVorschau, ClipboardAndPreview) {
    const Record k{{"Name1", "Stadt Bonn"}, {"Strasse", "Markt 1"}, {"PLZS", "53111"}, {"Ort", "Bonn"}};
    const AdressVorschau v = adressVorschau(k, false);
    EXPECT_EQ(v.zwischenablage, "Stadt Bonn\r\nMarkt 1\r\n53111 Bonn");   // three lines, no break at the end
    // The town line has no label of its own and is indented by 17 blanks instead.
    EXPECT_EQ(v.anschrift.last(), QString(17, ' ') + "53111 Bonn");
    EXPECT_EQ(v.anschrift.at(2), "Name1:   Stadt Bonn");
    // The list header keeps the label of the empty Name2, while the clipboard text above leaves
    // out an empty line altogether.
    EXPECT_EQ(v.listenkopf, (QStringList{" ", "Name1:   Stadt Bonn", "Name2:   "}));

    Record pf = k;
    pf.set("Name2", "Tiefbauamt");
    pf.set("Postfach", "12 34");
    pf.set("PLZP", "53100");
    pf.set("LKZ", "D");
    // The flag chooses between post box with PLZP and street with PLZS. The post box text ends
    // with a line break and the street text does not; both endings are compared exactly.
    EXPECT_EQ(adressVorschau(pf, true).zwischenablage, "Stadt Bonn\r\nTiefbauamt\r\nPostfach 12 34\r\nD-53100 Bonn\r\n");
    EXPECT_EQ(adressVorschau(pf, false).zwischenablage, "Stadt Bonn\r\nTiefbauamt\r\nMarkt 1\r\nD-53111 Bonn");
}

// ---- referenced contacts -------------------------------------------------------------------------

TEST_F(KundenReiterRegeln, ReferencingContactsIncludeASelfReference) {
    // Contact 11 refers to contact 10, while 12 refers to itself and so must appear only in its
    // own list.
    kontakt(11, "Ortsteil Beuel", 10);
    kontakt(12, "Verein", 12);
    // Inserted directly because the helper sets neither Name2 nor Telefon, which the display text
    // needs: "Schule" and "Nord", then the town after a comma, then the telephone number.
    core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 13}, {"Name1", "Schule"}, {"Name2", "Nord"},
                                                 {"Ort", "Bonn"}, {"Telefon", "0228 5"}, {"Gruppe", 10}, {"KdNr", "K13"}});
    const auto liste = referenzierteKunden(dm(), 10);
    ASSERT_EQ(liste.size(), 2);
    EXPECT_EQ(liste[0].lfdNr, 11);
    EXPECT_EQ(liste[1].kdNr, "K13");
    EXPECT_EQ(liste[1].text, "Schule Nord, Bonn 0228 5");
    const auto selbst = referenzierteKunden(dm(), 12);
    ASSERT_EQ(selbst.size(), 1);
    EXPECT_EQ(selbst[0].lfdNr, 12);
}

// ---- objects of a supplier, tasks of a contractor ------------------------------------------------

TEST_F(KundenReiterRegeln, SuppliedObjectsWithTheirPlaygroundAndColour) {
    // A fixed day that is passed to the colour function, so the expected colours do not depend on
    // the date of the test run.
    const QDate heute(2026, 6, 1);
    // gruppe is the number of the playground an object belongs to, and 0 marks the playground
    // itself; hersteller is the number of the contact that made the object.
    auto objekt = [&](int lfdNr, int gruppe, const QString& name, int hersteller, const QVariant& garantie = {},
                      const QVariant& entfernt = {}) {
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"Gruppe", gruppe},
                                                     {"ObjektBezeichnung", name}, {"LfdNr_Hersteller", hersteller},
                                                     {"Garantie", garantie}, {"EntferntDat", entfernt}});
    };
    kontakt(11, "Stadt Köln");   // another manufacturer
    objekt(1, 0, "Spielplatz Rheinaue", 0);
    objekt(3, 1, "Rutsche", 10, QDate(2026, 6, 1));
    // Inserted after object 3 but expected before it, so the result does not follow the order of
    // insertion.
    objekt(2, 1, "Schaukel", 10, QDate(2027, 1, 1), QDate(2025, 5, 5));
    objekt(4, 1, "Bank", 11);
    const db::Rows rows = nachweise(dm(), 10);
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].str("Objekt"), "Schaukel");
    EXPECT_EQ(rows[0].str("Platz"), "Spielplatz Rheinaue");
    // The removal date decides: this guarantee still runs until 2027, yet the row is shown as
    // removed.
    EXPECT_EQ(nachweisFarbe(rows[0], heute), Zeilenfarbe::GrauDurch);
    EXPECT_EQ(nachweisFarbe(rows[1], heute), Zeilenfarbe::Lila);   // guarantee ends today
    // Seen from 31 May, the guarantee ending on 1 June is still running, so the row has no special
    // colour; the change comes on the end date itself.
    EXPECT_EQ(nachweisFarbe(rows[1], heute.addDays(-1)), Zeilenfarbe::Normal);
}

TEST_F(KundenReiterRegeln, ContractorTasksOpenFirstWithTheirColours) {
    const QDate heute(2026, 6, 1);
    core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"TreeTitle", "Rheinaue"}, {"ObjektIdNr", "SP-1"}});
    core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 2}, {"LfdNr", 2}, {"TreeTitle", "Fremd"}});
    // The contractor is contact 10 in every task; platz is the number of the VAKO010 row whose
    // TreeTitle comes back as Platzname.
    auto aufgabe = [&](int lfdNr, int platz, int mandant, const QString& text, const QVariant& termin, const QVariant& erledigt,
                       const QVariant& vorlage = {}, const QVariant& loeDat = {}) {
        core::insertRecord(conn(), "VAKO040", Record{{"Mandant", mandant}, {"LfdNr", lfdNr}, {"LfdNr_VAKO010_A", platz},
                                                     {"LfdNr_VAKO001_A", 10}, {"Kurztext", text}, {"Termin", termin},
                                                     {"Erledigt", erledigt}, {"Vorlage", vorlage}, {"LoeDat", loeDat}});
    };
    aufgabe(1, 1, 1, "erledigt", QDate(2026, 1, 1), QDate(2026, 2, 1));
    aufgabe(2, 1, 1, "faellig", QDate(2026, 5, 1), QVariant());
    aufgabe(3, 1, 1, "vorlage", QDate(2026, 9, 1), QVariant(), QDate(2026, 6, 1));
    aufgabe(4, 2, 2, "anderer Mandant", QDate(2026, 5, 1), QVariant());
    // Place 0 matches no VAKO010 row, and LoeDat is set; the task must be listed all the same, the
    // latter showing only in its colour.
    aufgabe(5, 0, 1, "ohne Platz", QDate(2026, 7, 1), QVariant(), QVariant(), QDateTime(QDate(2026, 3, 3), QTime(8, 0)));
    const db::Rows rows = aufgaben(dm(), 10);
    QStringList texte;
    for (const db::Row& r : rows) texte << r.str("Kurztext");
    // Open tasks come by date, 1 May, 1 July and 1 September, and the finished one follows
    // although its date, 1 January, is the earliest. The other tenant's task is missing.
    EXPECT_EQ(texte, (QStringList{"faellig", "ohne Platz", "vorlage", "erledigt"}));
    EXPECT_EQ(rows[0].str("Platzname"), "Rheinaue");
    // In the order of the rows above: date passed, LoeDat set, Vorlage reached today, finished.
    // The last stays grey although its date has passed too, so being finished outweighs being
    // overdue.
    const Zeilenfarbe farben[] = {Zeilenfarbe::Rot, Zeilenfarbe::GrauDurch, Zeilenfarbe::Gruen, Zeilenfarbe::Grau};
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(aufgabeFarbe(rows[i], heute), farben[i]) << i;
}

// ---- documents and map ---------------------------------------------------------------------------

TEST_F(KundenReiterRegeln, DocumentsOfTheContactAndTheirFolder) {
    // Setting loeDat takes a document out of the list, whereas a task with LoeDat stays in its
    // list.
    auto dok = [&](int lfdNr, int kontakt, const QString& titel, const QVariant& loeDat = {}) {
        core::insertRecord(conn(), "VAKO091", Record{{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO001", kontakt}, {"Titel", titel},
                                                     {"DateiName", QString("D%1.pdf").arg(lfdNr)}, {"LoeDat", loeDat}});
    };
    kontakt(11, "Stadt Köln");   // another contact
    dok(1, 10, "Vertrag");
    dok(2, 10, "Angebot");
    dok(3, 10, "alt", QDateTime(QDate(2025, 1, 1), QTime(0, 0)));
    dok(4, 11, "fremd");
    QStringList titel;
    for (const db::Row& r : dokumente(dm(), 10)) titel << r.str("Titel");
    // "Angebot" was inserted after "Vertrag" but comes first, so the order of insertion is not
    // what the list shows.
    EXPECT_EQ(titel, (QStringList{"Angebot", "Vertrag"}));

    // The first call builds the folder from sTableDir and fixes it for this data module, so the
    // path has to be set before anything asks for the folder.
    dm().paths.sTableDir = "C:\\daten";
    EXPECT_EQ(core::dokumentOrdner(dm()), "C:\\daten\\Dokumente");
    dm().paths.sTableDir = "C:\\anders";
    EXPECT_EQ(core::dokumentOrdner(dm()), "C:\\daten\\Dokumente");   // remembered
}

// A map needs either some address text or both coordinates. Coordinates add nothing to the text,
// so the third case is possible with an empty address, while KoordN without KoordO is not enough.
TEST(KartenAdresse, PartsOnlyWhenSetAndCoordinatesAlone) {
    struct Fall {
        Record k;
        QString adresse;
        bool moeglich;
    };
    // Separators appear only between parts that exist: a blank between PLZS and Ort, a comma
    // before the street, and neither when Ort stands alone.
    const Fall faelle[] = {
        {Record{{"PLZS", "53111"}, {"Ort", "Bonn"}, {"Strasse", "Markt 1"}}, "53111 Bonn, Markt 1", true},
        {Record{{"Ort", "Bonn"}}, "Bonn", true},
        {Record{{"KoordN", "50.7"}, {"KoordO", "7.1"}}, "", true},
        {Record{{"KoordN", "50.7"}}, "", false},
        {Record{}, "", false},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(kartenAdresse(f.k), f.adresse);
        EXPECT_EQ(karteMoeglich(f.k), f.moeglich) << f.adresse.toStdString();
    }
}
