/*
 * Checks the rules for a record's inspection kinds by calling the functions directly, without any
 * widget. A test fills an input with art(), passes it to speicherePruefArt() as a new row or a
 * change, and reads the result from VAKO017 with its own SQL. The returned WriteResult separates a
 * save that went through from one refused by a rule, which can name the column concerned, and from
 * one that failed. A row can take a kind only while that kind is in VAKO058, so the fixture
 * inserts kinds before anything is saved. Further tests cover the pick list, deletion and the
 * inspector's hint.
 */
#include "playgrounds/SPP_Objekte_2_PruefArten.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <gtest/gtest.h>

using namespace playgrounds;
using core::Modus;
using core::Record;

namespace {

// Offers two records to hang rows on, the swing and its playground, because several rules hold per
// record and need a second one to show it.
class PruefArten : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 5);
        // a playground (1) with a swing (2)
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 1}, {"ObjektArt", 1}, {"Gruppe", 1},
                                                     {"ObjektBezeichnung", "Nord"}, {"ObjektIdNr", "SP-1"}});
        core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", 2}, {"ObjektArt", 2}, {"Gruppe", 1},
                                                     {"ObjektBezeichnung", "Nestschaukel"}, {"ObjektIdNr", "SP-1-2"}});
        schaukel.lfdNr = 2;
        schaukel.platz = 1;
        schaukel.objektArt = 2;
        schaukel.objektName = "Nestschaukel";
        schaukel.objektId = "SP-1-2";
        // The playground is its own place, so both numbers are 1. It gets no name here; its title
        // comes from objektArt.
        platz.lfdNr = platz.platz = 1;
        platz.objektArt = 1;
        platz.objektId = "SP-1";
        // the order kinds the rows name: a row is written only while its kind is there
        core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", 900}, {"Gruppe", 900}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "AUFTRAGSART"}});
        // The keys are 903 to 905 for the numbers 3 to 5. These rows have no ArtNr and neutral
        // titles, so the saves below that pass "SPP-HU" with 3 show that the existence of a kind
        // is checked by its number.
        for (const int nr : {3, 4, 5})
            core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", 900 + nr}, {"Gruppe", 900}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                         {"Bezeichnung", "Art " + QString::number(nr)}, {"ArtLfdNr", nr}});
    }
    // Returns an input that passes the checks, with 12 months as interval, so a test changes only
    // the field it is about. The kind must have one of the numbers 3 to 5 for a save to succeed.
    static PruefArtEingabe art(const QString& code, int nummer, const QString& titel = "Hauptuntersuchung") {
        PruefArtEingabe e;
        e.artCode = code;
        e.artNummer = QString::number(nummer);
        e.titel = titel;
        e.abstand = "12";
        e.einheit = "Monat";
        return e;
    }
    // Saves a new row and returns its key for later changes and deletions. A refused save is
    // reported with its message, but the test goes on.
    int neu(const ObjektBezug& b, const PruefArtEingabe& e) {
        const core::WriteResult r = speicherePruefArt(dm(), b, Modus::Neu, 0, e);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    }
    // Dereferenced without a check, so the key must belong to a row that is still in the table.
    db::Row zeile(int lfdNr) { return *conn().first("SELECT * FROM VAKO017 WHERE LfdNr=?", {lfdNr}); }
    // Counts rows marked as deleted too, since marking leaves them in the table.
    int anzahl() { return conn().scalar("SELECT COUNT(*) FROM VAKO017").toInt(); }

    ObjektBezug schaukel, platz;
};

} // namespace

TEST_F(PruefArten, PickListHoldsTheOrderKindsBeginningWithSInTheirNumbersOrder) {
    const auto kind = [&](int lfdNr, int gruppe, const char* artNr, const char* bez, int nr) {
        core::insertRecord(conn(), "VAKO058", Record{{"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"SA", "FI"}, {"Abk", "AUFTRAGSART"},
                                                     {"ArtNr", artNr}, {"Bezeichnung", bez}, {"ArtLfdNr", nr}});
    };
    // Takes away the fixture's kinds, so the list can only come from the four rows below.
    conn().execute("DELETE FROM VAKO058");
    kind(10, 10, "S", "AUFTRAGSART", 0);   // the family's heading row, named as the family
    // Inserted before SPP-HU although its number is higher: the list must follow the numbers, 3
    // before 5, and not the order of insertion.
    kind(11, 10, "SPP-RK", "Routine-Kontrolle", 5);
    kind(12, 10, "SPP-HU", "Hauptuntersuchung", 3);
    // Has the lowest number of the real kinds and would come first if the list did not leave out
    // codes that don't begin with S.
    kind(13, 10, "WART", "Wartung", 1);
    const QList<AuftragsArt> arten = auftragsArten(dm());
    // Two of four: WART has the wrong letter, and the heading row is dropped although its code is
    // "S".
    ASSERT_EQ(arten.size(), 2);
    EXPECT_EQ(arten.at(0).eintrag(), "SPP-HU (Hauptuntersuchung)");
    EXPECT_EQ(arten.at(0).nummer, "3");
    EXPECT_EQ(arten.at(1).artNr, "SPP-RK");
}

// These functions work on text alone, so the test needs neither the fixture nor a database.
TEST(PruefArtFelder, KindCodeUnitAndInterval) {
    // The code is what follows the first hyphen: "S-QU-2" gives "QU-2", keeping the second one.
    // Without a hyphen it stays whole.
    const std::pair<const char*, const char*> codes[] = {{"SPP-HU", "HU"}, {"S-QU-2", "QU-2"}, {"SHYG", "SHYG"}, {"", ""}};
    for (const auto& [code, kz] : codes) EXPECT_EQ(pruefArtKZ(code), kz) << code;

    // An empty text is a valid answer meaning no unit, while nullopt means the text is not
    // accepted. Case and leading blanks don't matter, and the first letter alone is enough.
    const std::pair<const char*, std::optional<QString>> einheiten[] = {
        {"monat", "Monat"}, {"t", "Tag"}, {"Woche", "Woche"}, {" W", "Woche"}, {"", ""}, {"Jahr", std::nullopt}, {"x", std::nullopt}};
    for (const auto& [text, einheit] : einheiten) EXPECT_EQ(einheitAus(text), einheit) << text;

    // A dot counts only as a thousands separator, so "1.000" passes and "1.2.3" does not. Decimals
    // are refused, and an empty interval is allowed.
    const std::pair<const char*, bool> abstaende[] = {{"12", true}, {"", true}, {" 3 ", true}, {"1.000", true}, {"1a", false}, {"1,5", false}, {"1.2.3", false}};
    for (const auto& [text, ok] : abstaende) EXPECT_EQ(abstandZulaessig(text), ok) << text;
}

TEST_F(PruefArten, ANewRowIsStampedAndGetsNeitherLastInspectionNorNextDate) {
    PruefArtEingabe e = art("SPP-HU", 3);
    e.einheit = "monat";
    e.letztPrf = QDate(2024, 3, 5);   // the picker holds a date: a new row takes none
    // Status and date are both filled in the input on purpose; the null checks below show that a
    // new row ignores them.
    e.letztStatus = "3";
    const int nr = neu(schaukel, e);
    ASSERT_EQ(nr, 1);
    const db::Row r = zeile(nr);
    EXPECT_EQ(r.str("PruefArtKZ"), "HU");
    EXPECT_EQ(r.toInt("PruefLfdNr"), 3);
    EXPECT_EQ(r.str("Einheit"), "Monat");
    EXPECT_EQ(r.toInt("PruefAbstand"), 12);
    EXPECT_EQ(r.toInt("Mandant"), 1);
    // Gruppe takes the number of the place, 1, while LfdNr_VAKO010 takes the record itself, 2. The
    // 5 below is the customer chosen in SetUp.
    EXPECT_EQ(r.toInt("Gruppe"), 1) << "the playground";
    EXPECT_EQ(r.toInt("LfdNr_VAKO010"), 2);
    EXPECT_EQ(r.toInt("LfdNr_VAKO001"), 5);
    EXPECT_EQ(r.str("ObjektIdNr"), "SP-1-2");
    EXPECT_EQ(r.str("TreeTitle"), "Nestschaukel");
    EXPECT_EQ(r.str("ErstKenn"), "1");
    EXPECT_TRUE(r.isNull("LetztPrf"));
    EXPECT_TRUE(r.isNull("LetztStatus"));
    EXPECT_TRUE(r.isNull("NextPrf"));

    // The swing's title was its name; a playground gets a fixed title instead, and objektArt 0
    // gives the one for a storage yard.
    EXPECT_EQ(zeile(neu(platz, art("SPP-RK", 5))).str("TreeTitle"), "Platz-Daten");
    ObjektBezug lager = platz;
    lager.objektArt = 0;
    EXPECT_EQ(pruefArtTitel(lager), "Lagerplatz-Daten");
}

// Each save has just one thing wrong with it, so each refusal has one possible cause.
TEST_F(PruefArten, WrongUnitOrIntervalAndTheCustomersOwnDatabaseWriteNothing) {
    PruefArtEingabe jahr = art("SPP-HU", 3);
    jahr.einheit = "Jahr";
    PruefArtEingabe text = art("SPP-HU", 3);
    text.abstand = "zwölf";
    const core::WriteResult r1 = speicherePruefArt(dm(), schaukel, Modus::Neu, 0, jahr);
    EXPECT_TRUE(r1.isRefused());
    EXPECT_EQ(r1.message, kEinheitUnzulaessig);
    // The refusal names the column, which lets the caller find the field to correct.
    EXPECT_EQ(r1.field, "Einheit");
    const core::WriteResult r2 = speicherePruefArt(dm(), schaukel, Modus::Neu, 0, text);
    EXPECT_EQ(r2.message, kAbstandNichtNumerisch);
    EXPECT_EQ(r2.field, "PruefAbstand");
    ObjektBezug extern_ = schaukel;
    extern_.externeDb = true;
    // The input itself is valid here; externeDb alone makes the save refuse.
    EXPECT_TRUE(speicherePruefArt(dm(), extern_, Modus::Neu, 0, art("SPP-HU", 3)).isRefused());
    EXPECT_EQ(anzahl(), 0);
}

TEST_F(PruefArten, ASecondRowOfAKindTheRecordHasIsRefusedADeletedOneCounts) {
    const int hu = neu(schaukel, art("SPP-HU", 3));
    const core::WriteResult zweite = speicherePruefArt(dm(), schaukel, Modus::Neu, 0, art("SPP-HU", 3));
    EXPECT_TRUE(zweite.isRefused());
    EXPECT_EQ(zweite.message, pruefArtDoppelt("SPP-HU", "Hauptuntersuchung"));
    // Looks up a row by record number and kind number, here 2 and 3, and returns its key.
    EXPECT_EQ(SQL_VAKO017_PrfArt(dm(), 2, 3), hu);

    // Deleting only marks the row, so the kind stays taken and the save below is refused. The way
    // back is to restore the old row.
    ASSERT_TRUE(loeschePruefArt(dm(), schaukel, hu).ok());
    EXPECT_TRUE(speicherePruefArt(dm(), schaukel, Modus::Neu, 0, art("SPP-HU", 3)).isRefused());
    neu(platz, art("SPP-HU", 3));   // another record may have it
    // The swing's marked row and the playground's row; the refused saves added nothing.
    EXPECT_EQ(anzahl(), 2);
}

TEST_F(PruefArten, ARowOfTheUpgradeStepWithTheCodeOnlyCountsForItsKind) {
    // This row has the code "HU" but no PruefLfdNr. A comparison by number alone would miss it, so
    // the code has to be compared as well.
    core::insertRecord(conn(), "VAKO017", core::Record{{"Mandant", 1}, {"LfdNr", 50}, {"LfdNr_VAKO010", 2}, {"Gruppe", 1},
                                                       {"PruefArtKZ", "HU"}, {"Einheit", "Monat"}});
    EXPECT_TRUE(speicherePruefArt(dm(), schaukel, Modus::Neu, 0, art("SPP-HU", 3)).isRefused());
    // The counterpart: a row without a number must not block other kinds.
    EXPECT_TRUE(speicherePruefArt(dm(), schaukel, Modus::Neu, 0, art("SPP-RK", 5, "Routine-Kontrolle")).ok());
}

TEST_F(PruefArten, ChangingARowToAKindTheRecordHasInAnotherRowIsRefused) {
    neu(schaukel, art("SPP-HU", 3));
    const int rk = neu(schaukel, art("SPP-RK", 5, "Routine-Kontrolle"));
    // The duplicate rule holds for changes too. The refusal leaves the whole row as it was, as the
    // code RK below shows.
    const core::WriteResult r = speicherePruefArt(dm(), schaukel, Modus::Aendern, rk, art("SPP-HU", 3));
    EXPECT_TRUE(r.isRefused());
    EXPECT_EQ(r.field, "PruefLfdNr");
    EXPECT_EQ(zeile(rk).str("PruefArtKZ"), "RK");

    // The search for duplicates must pass over the row being changed, or no row could be saved
    // with its own kind. "RK" has no hyphen and so stays "RK" when it is shortened again.
    PruefArtEingabe gleich = art("RK", 5, "Routine-Kontrolle");   // the row's own kind, as its fields show it
    gleich.abstand = "3";
    ASSERT_TRUE(speicherePruefArt(dm(), schaukel, Modus::Aendern, rk, gleich).ok());
    EXPECT_EQ(zeile(rk).toInt("PruefAbstand"), 3);
    EXPECT_EQ(zeile(rk).str("PruefArtKZ"), "RK");
    EXPECT_EQ(zeile(rk).str("AendKenn"), "1");
}

TEST_F(PruefArten, AChangeWritesTheLastInspectionOnlyAfter1900AndNeverTheNextDate) {
    const int nr = neu(schaukel, art("SPP-HU", 3));
    const QDateTime naechste(QDate(2025, 3, 5), QTime(0, 0));
    // Set by SQL because saving never fills NextPrf. The date must survive both changes below.
    conn().execute("UPDATE VAKO017 SET NextPrf=? WHERE LfdNr=?", {naechste, nr});
    PruefArtEingabe e = art("HU", 3);
    e.letztPrf = QDate(2024, 3, 5);
    e.letztStatus = "2";
    ASSERT_TRUE(speicherePruefArt(dm(), schaukel, Modus::Aendern, nr, e).ok());
    EXPECT_EQ(zeile(nr).date("LetztPrf"), QDate(2024, 3, 5));
    EXPECT_EQ(zeile(nr).toInt("LetztStatus"), 2);
    EXPECT_EQ(zeile(nr).date("NextPrf"), naechste.date());

    // This input carries no row as read (gelesen is empty), and 01.01.1900 is stored as null. The
    // next test shows how a read row changes the outcome.
    e.letztPrf = QDate(1900, 1, 1);   // the picker's blank: never inspected
    ASSERT_TRUE(speicherePruefArt(dm(), schaukel, Modus::Aendern, nr, e).ok());
    EXPECT_TRUE(zeile(nr).isNull("LetztPrf"));
    EXPECT_EQ(zeile(nr).date("NextPrf"), naechste.date());
}

// The field shows a stored 01.01.1900 ("no inspection yet") as empty: left so, a change of another
// field keeps it; a real date the user clears is NULL.
TEST_F(PruefArten, ALastInspectionShownEmptyAndLeftSoKeepsWhatIsStored) {
    // One value stands for "not inspected yet", the other for a real inspection; both have time
    // 00:00, so the comparison below can include the time.
    const QDateTime keine(QDate(1900, 1, 1), QTime(0, 0)), echt(QDate(2024, 3, 5), QTime(0, 0));
    struct Fall {
        const char* was;
        // A typed null stands for an empty column; it is bound as NULL in the UPDATE below.
        QVariant gespeichert;
        QDate feld;          // what the field holds at the save
        QVariant erwartet;   // LetztPrf afterwards
    } const faelle[] = {
        {"no inspection yet, left empty", keine, QDate(), keine},
        {"no inspection yet, a date typed", keine, QDate(2025, 6, 1), QDateTime(QDate(2025, 6, 1), QTime(0, 0))},
        {"a real date cleared", echt, QDate(), QVariant()},
        {"a real date left", echt, echt.date(), echt},
        {"none, left empty", QVariant(QMetaType(QMetaType::QDateTime)), QDate(), QVariant()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        const int nr = neu(schaukel, art("SPP-HU", 3));
        // Written past the save function, because a new row never takes a last inspection.
        conn().execute("UPDATE VAKO017 SET LetztPrf=? WHERE LfdNr=?", {f.gespeichert, nr});
        // The new title makes sure that another field really changes, which is the situation the
        // rule is about.
        PruefArtEingabe e = art("HU", 3, "Hauptuntersuchung neu");
        e.letztPrf = f.feld;
        // Has to be read after the UPDATE, so that it holds the stored date. Only with it can the
        // save tell an empty field left alone (01.01.1900 stays) from a real date that was cleared
        // (null).
        e.gelesen = {Record::fromRow(zeile(nr)), "Die Prüfart Hauptuntersuchung"};
        const core::WriteResult r = speicherePruefArt(dm(), schaukel, Modus::Aendern, nr, e);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        const db::Row danach = zeile(nr);
        EXPECT_EQ(danach.str("PruefArt"), "Hauptuntersuchung neu");
        if (f.erwartet.isNull()) {
            EXPECT_TRUE(danach.isNull("LetztPrf")) << danach.str("LetztPrf").toStdString();
        } else {
            EXPECT_EQ(danach.dateTime("LetztPrf").toString(Qt::ISODate).toStdString(), f.erwartet.toDateTime().toString(Qt::ISODate).toStdString());
        }
        // Really removes the row. Marking it as deleted would not do: the kind would still count
        // as taken and the next case could not create its row.
        conn().execute("DELETE FROM VAKO017 WHERE LfdNr=?", {nr});
    }
}

TEST_F(PruefArten, ADeletedRowStaysListedAndASaveWithTheUndoRestoresIt) {
    // RK is created before HU, so it has the lower key. The list below must still begin with HU,
    // which shows that it sorts by code.
    const int rk = neu(schaukel, art("SPP-RK", 5, "Routine-Kontrolle"));
    const int hu = neu(schaukel, art("SPP-HU", 3));
    neu(platz, art("SPP-QU", 4));
    ASSERT_TRUE(loeschePruefArt(dm(), schaukel, rk).ok());
    EXPECT_FALSE(zeile(rk).isNull("LoeDat"));
    EXPECT_EQ(zeile(rk).str("LoeKenn"), "1");

    const core::GridQuery q = pruefArtenAbfrage(dm(), 2);
    // Runs the SQL the grid would run, with its bound values, so the check covers the list's
    // filter and order without a widget.
    const db::Rows liste = conn().select(core::gridSql(q), q.binds);
    ASSERT_EQ(liste.size(), 2) << "the deleted row is listed, the playground's is not";
    EXPECT_EQ(liste.at(0).toInt("LfdNr"), hu) << "by kind code";
    EXPECT_EQ(liste.at(1).toInt("LfdNr"), rk);

    // The flag for the undo is off by default, so this first save leaves the deletion mark alone.
    PruefArtEingabe e = art("RK", 5, "Routine-Kontrolle");
    ASSERT_TRUE(speicherePruefArt(dm(), schaukel, Modus::Aendern, rk, e).ok());
    EXPECT_FALSE(zeile(rk).isNull("LoeDat")) << "a change alone keeps the deletion";
    // Only with this flag does the save empty LoeDat and LoeKenn, both together.
    e.loeschungAufheben = true;
    ASSERT_TRUE(speicherePruefArt(dm(), schaukel, Modus::Aendern, rk, e).ok());
    EXPECT_TRUE(zeile(rk).isNull("LoeDat"));
    EXPECT_TRUE(zeile(rk).isNull("LoeKenn"));
}

// A kind deleted on another workstation since the page listed it is written neither into a new row nor as a
// row's new kind; nothing is written. A row whose kind went before these checks keeps it while left so.
TEST_F(PruefArten, AKindDeletedMeanwhileIsNotWritten) {
    const int rk = neu(schaukel, art("SPP-RK", 5, "Routine-Kontrolle"));
    // Plays the other workstation: kind 4 goes away after the page could have listed it.
    conn().execute("DELETE FROM VAKO058 WHERE ArtLfdNr=?", {4});
    const core::WriteResult r = speicherePruefArt(dm(), schaukel, Modus::Neu, 0, art("SPP-QU", 4, "Quartalsprüfung"));
    EXPECT_TRUE(r.isRefused());
    EXPECT_EQ(r.field, "PruefLfdNr");
    EXPECT_TRUE(r.message.contains("\"Quartalsprüfung\" (Art-Nr 4) wurde inzwischen an einem anderen Arbeitsplatz gelöscht")) << r.message.toStdString();
    EXPECT_EQ(anzahl(), 1);
    PruefArtEingabe e = art("SPP-QU", 4, "Quartalsprüfung");
    // The row was read with kind 5, so 4 is recognised as a new choice and checked against
    // VAKO058.
    e.gelesen = gelesenerEintrag(dm(), kPruefArtenTabelle, rk, "Die Prüfart");
    EXPECT_TRUE(speicherePruefArt(dm(), schaukel, Modus::Aendern, rk, e).isRefused());
    EXPECT_EQ(zeile(rk).toInt("PruefLfdNr"), 5);

    // Now the row's own kind is gone too. Read and entered number are both 5, so the kind counts
    // as unchanged and the new interval is saved.
    conn().execute("DELETE FROM VAKO058 WHERE ArtLfdNr=?", {5});
    e = art("RK", 5, "Routine-Kontrolle");
    e.gelesen = gelesenerEintrag(dm(), kPruefArtenTabelle, rk, "Die Prüfart");
    e.abstand = "6";
    const core::WriteResult gleich = speicherePruefArt(dm(), schaukel, Modus::Aendern, rk, e);
    ASSERT_TRUE(gleich.ok()) << gleich.message.toStdString();
    EXPECT_EQ(zeile(rk).toInt("PruefAbstand"), 6);
}

// Key 0 means no row was chosen and is refused beforehand. Key 99 is tried, marks nothing and is
// reported as failed.
TEST_F(PruefArten, DeletingWithoutARowOrARowThatIsGone) {
    const core::WriteResult ohne = loeschePruefArt(dm(), schaukel, 0);
    EXPECT_TRUE(ohne.isRefused());
    EXPECT_EQ(ohne.message, kKeinePruefArtZumLoeschen);
    const core::WriteResult weg = loeschePruefArt(dm(), schaukel, 99);
    EXPECT_TRUE(weg.isFailed()) << "nothing marked is no success";
    EXPECT_EQ(weg.message, kPruefArtLoeschFehler);
}

TEST_F(PruefArten, TheDeleteQuestionEndsWithTheLastInspectionOrAsksWithTheCreationDate) {
    const int nr = neu(schaukel, art("SPP-HU", 3));
    // A fixed creation date keeps the expected text independent of the day the test runs. The time
    // 09:30 does not appear in it.
    conn().execute("UPDATE VAKO017 SET ErstDat=? WHERE LfdNr=?", {QDateTime(QDate(2023, 1, 2), QTime(9, 30)), nr});
    EXPECT_EQ(pruefArtLoeschFrage(zeile(nr)),
              "ACHTUNG:\r\n\r\nWollen Sie den Datensatz \r\n-> HU: Hauptuntersuchung\r\nerstellt am: 02.01.2023\r\n\r\nwirklich LÖSCHEN?");
    // Once there is a last inspection, its date takes the place of the creation date and the text
    // ends there, without the closing question.
    conn().execute("UPDATE VAKO017 SET LetztPrf=? WHERE LfdNr=?", {QDateTime(QDate(2024, 3, 5), QTime(0, 0)), nr});
    EXPECT_EQ(pruefArtLoeschFrage(zeile(nr)),
              "ACHTUNG:\r\n\r\nWollen Sie den Datensatz \r\n-> HU: Hauptuntersuchung\r\nletzte Ausführung am: 05.03.2024");
}

TEST_F(PruefArten, TheInspectorsHintIsReadAndDeleted) {
    EXPECT_EQ(pruefHinweis(dm(), schaukel), "");
    // Unlike deleting an inspection kind that isn't there, this succeeds, because the wanted state
    // is already reached.
    EXPECT_TRUE(loeschePruefHinweis(dm(), schaukel).ok()) << "no hint is no failure";
    core::insertRecord(conn(), "VAKO014", Record{{"LfdNr", 1}, {"SA_1", "2"}, {"SA_2", "Hinweis_Befund"}, {"Einstellung", "Kette prüfen"}});
    EXPECT_EQ(pruefHinweis(dm(), schaukel), "Kette prüfen");
    // SA_1 is "2", so the hint belongs to the swing and the playground with number 1 must not show
    // it.
    EXPECT_EQ(pruefHinweis(dm(), platz), "");
    ASSERT_TRUE(loeschePruefHinweis(dm(), schaukel).ok());
    EXPECT_EQ(pruefHinweis(dm(), schaukel), "");
}
