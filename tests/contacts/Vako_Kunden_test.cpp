/*
 * Exercises how contacts in VAKO001 are numbered, checked, saved, referenced, displayed and
 * browsed, partly with plain values and partly against a test database. The typical database test
 * seeds rows with kontakt(), builds an input with eingabe() and a context with neu() or aendern(),
 * hands both to speichereKontakt() and reads the row back with zeile(). A save also changes the Gl
 * fields of the data module, so several tests check those beside the row. Two tests run a save
 * against a competing import or deletion on a second workstation, started while the first still
 * holds its transaction open.
 */
#include "contacts/Kund_Ident.h"
#include "contacts/Vako_Kunden.h"

#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/VAKO_ImpCSV.h"
#include "core/Record.h"
#include "core/SchreibPruefung.h"
#include "core/a_VAKO_Lookups.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/Baumpruefung.h"
#include "support/Files.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

using namespace contacts;
using core::Record;

namespace {

// Tests here count rows over the whole table, so they rely on VAKO001 being empty at the start:
// anzahl() must be 0 after a refused save and 1 after the first good one.
class Kunden : public testsupport::VakoDbTest {
protected:
    // Seeds a row without going through speichereKontakt(), so a test can lay down empty,
    // duplicate or other tenants' numbers as it likes. SuchName and Name1 follow from the number:
    // 9 gives "K9" and "Name 9", which later saves of that row repeat as their input.
    void kontakt(int lfdNr, const QString& kdNr, const QString& adrArt = "0100000000", int mandant = 1) {
        testsupport::mitGenannten(conn(), "VAKO001", Record{{"Mandant", mandant}, {"LfdNr", lfdNr}, {"KdNr", kdNr}, {"AdrArt", adrArt},
                                                     {"SuchName", QString("K%1").arg(lfdNr)}, {"Name1", QString("Name %1").arg(lfdNr)}});
    }
    // Gives an input that passes pruefeKontakt() as long as both names are filled. The customer
    // number is empty unless passed in, which is what makes the save assign one; a test that wants
    // a failure or a note blanks single fields afterwards.
    static KontaktEingabe eingabe(const QString& suchName, const QString& name1, const QString& kdNr = {}) {
        KontaktEingabe e;
        e.felder = Record{{"SuchName", suchName}, {"KdNr", kdNr}, {"Name1", name1}, {"Name2", "Zweig"},
                          {"Name4", "Spielplatzbau"}, {"PLZS", "50667"}, {"Ort", "Köln"}, {"Strasse", "Domplatz 1"},
                          {"GueltBis", QVariant(QMetaType(QMetaType::QDate))}, {"Status", ""}, {"Gruppe", "0"}};
        e.arten.allgAdr = true;
        return e;
    }
    // The default 'M' matters: of the letters tried here it is the one for which a new customer
    // may also become the active customer. Tests pass 'K' or 'U' to rule that out.
    static SpeicherKontext neu(QChar aufruf = QLatin1Char('M')) {
        SpeicherKontext k;
        k.modus = Modus::Neu;
        k.aufruf = kundenAufruf('I', 'A', aufruf, "0");
        return k;
    }
    // Leaves k.gelesen unset. A test about concurrent changes or about an unchanged reference has
    // to set it from gelesenerKontakt(), because the save needs the row as it was read for that.
    static SpeicherKontext aendern(int lfdNr) {
        SpeicherKontext k;
        k.modus = Modus::Aendern;
        k.lfdNr = lfdNr;
        k.aufruf = kundenAufruf('I', 'A', 'M', QString::number(lfdNr));
        return k;
    }
    // The row must exist, since the result of first() is dereferenced unchecked. The tenant is not
    // part of the condition, so LfdNr alone has to identify the row.
    db::Row zeile(int lfdNr) { return *conn().first("SELECT * FROM VAKO001 WHERE LfdNr=?", {lfdNr}); }
    int anzahl() { return conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(); }
};

} // namespace

// ---- arguments and address kinds ---------------------------------------------------------------

TEST(KundenAufruf, KundeIsARunningNumberOrNone) {
    // 0 stands for "no contact". Text that is no number and negative numbers both end there, while
    // blanks around a number are ignored: " 5 " gives 5, "-3" gives 0.
    const std::pair<const char*, int> cases[] = {{"17", 17}, {"0", 0}, {"", 0}, {"abc", 0}, {" 5 ", 5}, {"-3", 0}};
    for (const auto& [kunde, erwartet] : cases)
        EXPECT_EQ(kundenAufruf('I', 'S', 'M', QString::fromUtf8(kunde)).akt_lfdnr001, erwartet) << kunde;
    // The first letter 'N' alone makes it a new contact. Taking over is expected for 'K' and for
    // 'U' as the calling letter, but not for 'M', whatever the contact number is.
    EXPECT_TRUE(kundenAufruf('N', ' ', 'M', "0").neuModus());
    EXPECT_TRUE(kundenAufruf('I', ' ', 'K', "3").uebernahme());
    EXPECT_TRUE(kundenAufruf(' ', 'U', 'U', "3").uebernahme());
    EXPECT_FALSE(kundenAufruf('I', 'A', 'M', "0").uebernahme());
}

TEST(AdressArten, PositionsAndTheBusinessOnlyKinds) {
    // The flag says whether the text comes from the business database. All ten positions are set
    // here so that the two conversions back show which of them each database keeps.
    const AdrArten alle = adrArtenAus("1111111111", true);
    EXPECT_TRUE(alle.kunde && alle.allgAdr && alle.lieferant && alle.auftragnehmer && alle.interessent);
    EXPECT_TRUE(alle.mandSys && alle.qvx && alle.parvex);
    // positions 6 and 7 never, 8 to 10 only in the business database
    EXPECT_EQ(adrArtText(alle, true), "1111100111");
    EXPECT_EQ(adrArtText(alle, false), "1111100000");
    // Position 9 is set but read and written outside the business database, so nothing remains.
    // The next case has positions 3, 5 and 10 and survives the round trip, because both calls pass
    // true.
    EXPECT_EQ(adrArtText(adrArtenAus("0000000010", false), false), "0000000000");
    EXPECT_EQ(adrArtText(adrArtenAus("0010100001", true), true), "0010100001");
    EXPECT_EQ(adrArtenAus("1111", true), AdrArten{});   // fewer than 5 characters: no kind at all

    // Each letter ticks at most one box: 'A' position 2, 'I' position 5, 'S' position 1. A blank
    // and 'U' leave the kinds as they are, so starting from none the text stays all zeros.
    const std::pair<char, const char*> vArt[] = {{'A', "0100000000"}, {'I', "0000100000"}, {'S', "1000000000"},
                                                 {' ', "0000000000"}, {'U', "0000000000"}};
    for (const auto& [v, text] : vArt) {
        AdrArten a;
        vArtAnkreuzen(a, QLatin1Char(v));
        EXPECT_EQ(adrArtText(a, false), QString::fromLatin1(text)) << v;
    }
}

// ---- customer number ---------------------------------------------------------------------------

TEST(KundenNummer, RunningNumberPaddedToFiveCharacters) {
    // Five is a minimum width, not a limit: 7 becomes "00007", but 123456 keeps its six digits
    // instead of being cut.
    const std::pair<int, const char*> cases[] = {{7, "00007"}, {42, "00042"}, {12345, "12345"}, {123456, "123456"}};
    for (const auto& [n, text] : cases) EXPECT_EQ(kdNrFuer(n), QString::fromLatin1(text));
}

TEST_F(Kunden, NewContactWithoutNumberGetsItsRunningNumberPadded) {
    kontakt(41, "A-41", "0100000000", 5);   // another tenant's row counts too
    // The highest number in the table is 41, so the next one is 42. Looking only at the rows of
    // tenant 1 would give 1 and later collide with a key of another tenant.
    EXPECT_EQ(kdNrVorschlag(dm(), Modus::Neu, 0), "00042");
    const SpeicherErgebnis r = speichereKontakt(dm(), eingabe("NEU", "Neu GmbH"), neu());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.key, 42);
    EXPECT_EQ(r.kdNr, "00042");
    EXPECT_EQ(zeile(42).str("KdNr"), "00042");
}

TEST_F(Kunden, ProposedNumberFollowsTheRunningNumberTheRowReallyGets) {
    kontakt(41, "00041");
    KontaktEingabe e = eingabe("NEU", "Neu GmbH");
    // The input carries the proposal as well as the field, both "00042" here. Equal values tell
    // the save that the user left the proposal alone, so it may be replaced by the number that
    // fits the key assigned at saving.
    e.kdNrVorschlag = kdNrVorschlag(dm(), Modus::Neu, 0);
    e.felder.set("KdNr", e.kdNrVorschlag);
    kontakt(42, "00042");   // another workstation saved first
    const SpeicherErgebnis r = speichereKontakt(dm(), e, neu());
    ASSERT_TRUE(r.ok());
    // Row 42 exists by now, so the new key is 43 and the customer number has to move with it.
    // Keeping the shown "00042" would have given that number to two contacts.
    EXPECT_EQ(r.key, 43);
    EXPECT_EQ(zeile(43).str("KdNr"), "00043");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001 WHERE KdNr='00042'").toInt(), 1);
}

TEST_F(Kunden, TypedNumberStaysAndAnExistingContactGetsItsOwnNumber) {
    const SpeicherErgebnis r = speichereKontakt(dm(), eingabe("NEU", "Neu GmbH", "K-7"), neu());
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(zeile(r.key).str("KdNr"), "K-7");

    // Contact 30 is the highest, so a proposal for a new contact would be "00031". Expecting
    // "00009" for contact 9 shows that in change mode the contact's own key is used, both for the
    // proposal and when an empty number is saved.
    kontakt(9, "");
    kontakt(30, "");
    EXPECT_EQ(kdNrVorschlag(dm(), Modus::Aendern, 9), "00009");
    ASSERT_TRUE(speichereKontakt(dm(), eingabe("ALT", "Alt AG"), aendern(9)).ok());
    EXPECT_EQ(zeile(9).str("KdNr"), "00009");
}

TEST_F(Kunden, ReuseOfACustomerNumber) {
    // "DUP" and "dup" sit in different tenants and differ in case, yet count as the same number.
    // "00001" exists once, so for it the answer depends on the mode and on whose contact is open.
    kontakt(1, "00001");
    kontakt(2, "DUP");
    kontakt(3, "dup", "0100000000", 2);
    struct Fall {
        const char* nr;
        Modus m;
        int eigene;
        bool vergeben;
    };
    // With a single match the number is taken in new mode, taken in change mode unless the match
    // is the open contact itself, and not reported in info mode. With two matches it is taken
    // regardless of these. Blanks around the number are ignored, and an empty number is never
    // taken.
    const Fall faelle[] = {
        {"DUP", Modus::Info, 2, true},        // two contacts: taken in every mode
        {"Dup", Modus::Aendern, 2, true},
        {"DUP", Modus::Neu, 0, true},
        {"00001", Modus::Aendern, 1, false},  // its own number
        {"00001", Modus::Aendern, 5, true},   // another contact's
        {"00001", Modus::Neu, 0, true},
        {"00001", Modus::Info, 5, false},
        {" 00001 ", Modus::Neu, 0, true},
        {"0000%", Modus::Neu, 0, false},      // typed text, never a pattern
        {"D_P", Modus::Neu, 0, false},
        {"4711", Modus::Neu, 0, false},
        {"", Modus::Neu, 0, false},
    };
    for (const Fall& f : faelle)
        EXPECT_EQ(kdNrVergeben(dm(), QString::fromLatin1(f.nr), f.m, f.eigene), f.vergeben) << f.nr << " " << int(f.m);
    EXPECT_EQ(kKdNrVergeben, QString::fromUtf8("Verwendungs-Hinweis:\r\n\r\nDiese Identnummer ist bereits vergeben!\r\n"
                                               "Bitte Überprüfen Sie die eingegebene Identnummer!"));
}

// ---- checks ------------------------------------------------------------------------------------

TEST(KundenPruefung, MessagesInOrderWithTheirEffect) {
    // fokus is the name of the field the cursor should go to, empty if it need not move. meldungen
    // is compared whole, so order and line ends count too.
    struct Fall {
        Record felder;
        bool ok;
        const char* meldungen;
        const char* fokus;
    };
    const Record voll{{"SuchName", "S"}, {"Name1", "N"}, {"Name4", "B"}, {"KdNr", "1"}};
    // Blanks the fields with two spaces rather than an empty text, so each case also shows that a
    // field holding nothing but spaces counts as empty.
    auto ohne = [&](std::initializer_list<const char*> leer) {
        Record r = voll;
        for (const char* f : leer) r.set(QLatin1String(f), QStringLiteral("  "));
        return r;
    };
    // An empty search name or Name 1 fails the check; an empty Name4 or KdNr only adds a note and
    // leaves ok true. The focus goes to the first failing mandatory field. A missing number takes
    // it only if no mandatory field did, and Name4 never does: with Name1 and KdNr empty it is
    // "Name1".
    const Fall faelle[] = {
        {voll, true, "", ""},
        {ohne({"SuchName"}), false, "Das Pflichteingabefeld \"Suchname\" ist leer.\r\n", "SuchName"},
        {ohne({"Name1"}), false, "Das Pflichteingabefeld \"Name 1\" ist leer.\r\n", "Name1"},
        {ohne({"Name4"}), true, "Das Feld \"Branche/Gewerk\" im Datensatz ist nicht versorgt.\r\n", ""},
        {ohne({"KdNr"}), true, "Es ist keine Ident-Nummer zum Datensatz eingegeben.\r\n", "KdNr"},
        {ohne({"SuchName", "Name1", "Name4", "KdNr"}), false,
         "Das Pflichteingabefeld \"Suchname\" ist leer.\r\nDas Pflichteingabefeld \"Name 1\" ist leer.\r\n"
         "Das Feld \"Branche/Gewerk\" im Datensatz ist nicht versorgt.\r\nEs ist keine Ident-Nummer zum Datensatz eingegeben.\r\n",
         "SuchName"},
        {ohne({"Name1", "KdNr"}), false,
         "Das Pflichteingabefeld \"Name 1\" ist leer.\r\nEs ist keine Ident-Nummer zum Datensatz eingegeben.\r\n",
         "Name1"},
    };
    for (const Fall& f : faelle) {
        const Pruefung p = pruefeKontakt(f.felder);
        EXPECT_EQ(p.ok, f.ok) << f.meldungen;
        EXPECT_EQ(p.meldungen, QString::fromUtf8(f.meldungen));
        EXPECT_EQ(p.fokus, f.fokus) << f.meldungen;
    }
    // text() puts the heading and a blank line before the same messages; meldungen itself stays
    // without them.
    EXPECT_EQ(pruefeKontakt(ohne({"Name1"})).text(), "Eingabe-Fehler:\r\n\r\nDas Pflichteingabefeld \"Name 1\" ist leer.\r\n");
}

// A customer's number changed to one the customer import brings at the same time; the second starts at the
// first's step (the save's row written, the import's numbers read), not committed. The result is the one of
// the two in either order: the import overwrites the renamed customer, or the save renames one beside the
// imported (a number given twice is only pointed out when it is typed).
TEST_F(Kunden, ANumberChangeAndAnImportOfThatNumberEndAsOneAfterTheOther) {
    const QString datei = dir_.filePath("kunden.csv");
    testsupport::writeFile(datei, "Kunden-Nr.;Suchname;Name 1\r\nK4711;IMPORT;Import GmbH;;;;;;;;;;\r\n");
    const struct {
        const char* name;
        bool importZuerst;
        int zeilen;   // customers numbered K4711 afterwards
    } faelle[]{{"SpeichernZuerst", false, 1}, {"ImportZuerst", true, 2}};
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Each order starts from contact 9 alone, otherwise the K4711 rows of the first pass would
        // be counted in the second.
        conn().execute("DELETE FROM VAKO001");
        kontakt(9, "K1000");
        // Read before either workstation writes, and used by the save in both orders. That is the
        // situation of a user who opened the contact before the other one began.
        const core::GelesenerSatz gelesen = gelesenerKontakt(zeile(9));
        core::ImportErgebnis importErg;
        // Wraps the import's result as a WriteResult so that import and save have the same
        // signature and either can be the first or the second job. The counters are kept aside in
        // importErg for the check at the end.
        const std::function<core::WriteResult(core::TDataModule01&)> importieren = [&](core::TDataModule01& ws) {
            importErg = core::Import_CSV_File(ws, datei, core::ImportArt::Kunden, false);
            return importErg.status == core::ImportErgebnis::Status::Beendet ? core::WriteResult::saved(0) : core::WriteResult::failed(importErg.fehler);
        };
        // The save has to start the second workstation, which in turn is built from one of these
        // two jobs. The pointer breaks that circle: the lambda captures it by reference, and it is
        // set before any job runs.
        testsupport::ZweiterArbeitsplatz* zweiter = nullptr;
        const std::function<core::WriteResult(core::TDataModule01&)> umbenennen = [&](core::TDataModule01& ws) -> core::WriteResult {
            SpeicherKontext k = aendern(9);
            k.gelesen = gelesen;
            // danach runs once the row is written but before the commit, so the import meets an
            // open transaction with the renamed customer in it. Starting it after the save
            // returned would test nothing but two jobs in a row.
            if (!fall.importZuerst) k.danach = [&](int) { zweiter->starte(); };
            return speichereKontakt(ws, eingabe("K9", "Name 9", "K4711"), k);
        };
        testsupport::ZweiterArbeitsplatz zweiterPlatz(conn(), conn().params(), fall.importZuerst ? umbenennen : importieren);
        zweiter = &zweiterPlatz;
        // In the other order the import has no callback to set, so the second workstation is told
        // to start when the import reaches this named step.
        if (fall.importZuerst) zweiterPlatz.startetBei("import.schluesselGelesen");
        const core::WriteResult erste = fall.importZuerst ? importieren(*a) : umbenennen(*a);
        // ende() has to come before importErg is looked at, because the import may be the job that
        // ran on the second workstation.
        const core::WriteResult zweite = zweiterPlatz.ende();
        // If the step were never reached, the second job would not have run beside the first and
        // the checks below would say nothing about the overlap.
        ASSERT_TRUE(zweiterPlatz.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        EXPECT_EQ(importErg.zaehler.lfdnrd, fall.importZuerst ? 0 : 1) << "the import overwrites the customer renamed before it";
        // After save then import, contact 9 is K4711 and the import finds and overwrites it: one
        // row. After import then save, the imported row stands and contact 9 is renamed beside it:
        // two rows.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001 WHERE KdNr=?", {"K4711"}).toInt(), fall.zeilen);
    }
    a->connection->close();
}

TEST_F(Kunden, FailedCheckWritesNothingAndNotesDoNotBlock) {
    // The refusal must not depend on where the form was called from, so all three calling letters
    // are tried with an empty Name 1.
    for (QChar aufruf : {QLatin1Char('M'), QLatin1Char('K'), QLatin1Char('U')}) {
        const SpeicherErgebnis r = speichereKontakt(dm(), eingabe("OHNE NAME", ""), neu(aufruf));
        EXPECT_EQ(r.status, SpeicherErgebnis::Status::Refused) << aufruf.toLatin1();
        EXPECT_EQ(r.pruefung.meldungen, kName1Leer);
    }
    EXPECT_EQ(anzahl(), 0);
    // The data module still has its initial values: a refused save must not make a contact current
    // or mark anything as modified.
    EXPECT_EQ(dm().GlLfdNr001, 0);
    EXPECT_FALSE(dm().GlModify);

    // An empty Name4 is only a note: the save goes through, and the note is still returned in
    // pruefung for the caller to show.
    KontaktEingabe ohneBranche = eingabe("OHNE BRANCHE", "Ohne Branche");
    ohneBranche.felder.set("Name4", "");
    const SpeicherErgebnis r = speichereKontakt(dm(), ohneBranche, neu('K'));
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.pruefung.meldungen, kBrancheLeer);
    EXPECT_EQ(anzahl(), 1);
}

// ---- the save ----------------------------------------------------------------------------------

TEST_F(Kunden, SaveBuildsKindsPictureFlagGroupAndStamps) {
    dm().DBName = "VAKO_7";
    KontaktEingabe e = eingabe("SPIELPLATZ GMBH", "Spielplatz GmbH");
    // Read as if from the business database, so positions 8 to 10 are ticked in the input. The
    // database name "VAKO_7" makes the save drop them, whatever the boxes say.
    e.arten = adrArtenAus("1010100111", true);
    // The column holds the opposite of the box: no object picture is stored as RefKdNr 1, and a
    // ticked box as null, as the second save shows.
    e.objektbild = false;
    e.felder.set("Gruppe", "");
    e.felder.set("GueltBis", QDate(2030, 6, 30));
    // Filled in for both saves but written only in the second, when the database is "VAKO_001"; in
    // the first the column stays null.
    e.felder.set("PRXKV", "KV Nordrhein");
    const SpeicherErgebnis r = speichereKontakt(dm(), e, neu());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    db::Row z = zeile(r.key);
    EXPECT_EQ(z.str("AdrArt"), "1010100000");   // outside the business database 8 to 10 are '0'
    EXPECT_EQ(z.toInt("RefKdNr"), 1);
    EXPECT_EQ(z.toInt("Gruppe", -1), 0);
    EXPECT_EQ(z.date("GueltBis"), QDate(2030, 6, 30));
    EXPECT_EQ(z.str("TreeTitle"), "SPIELPLATZ GMBH");
    EXPECT_EQ(z.str("ErstKenn"), "1");
    EXPECT_EQ(z.toInt("Mandant"), 1);
    EXPECT_TRUE(z.isNull("PRXKV"));
    EXPECT_EQ(dm().GlLfdNr001, r.key);
    EXPECT_TRUE(dm().GlModify);

    dm().DBName = "VAKO_001";
    e.objektbild = true;
    // The reference set next has to name an existing contact, or the save would be refused. This
    // row is also the second one counted at the end.
    kontakt(7, "00007");
    e.felder.set("Gruppe", "7");
    ASSERT_TRUE(speichereKontakt(dm(), e, aendern(r.key)).ok());
    z = zeile(r.key);
    EXPECT_EQ(z.str("AdrArt"), "1010100111");
    EXPECT_TRUE(z.isNull("RefKdNr"));
    EXPECT_EQ(z.toInt("Gruppe"), 7);
    EXPECT_EQ(z.str("PRXKV"), "KV Nordrhein");
    EXPECT_EQ(z.str("AendKenn"), "1");
    EXPECT_EQ(anzahl(), 2);
}

// ---- the reference contact ---------------------------------------------------------------------

// A contact names another as its reference (Gruppe); the next new contact takes a deleted one's number, so
// a reference to a deleted contact would silently name that one. A reference chosen now is refused when
// the contact is gone; an unchanged one (even a dangling one left by older data) is written back as read.
TEST_F(Kunden, AReferenceMustNameAContactStillThere) {
    kontakt(5, "00005");
    kontakt(9, "00009");
    // older data: a reference to a contact deleted since
    kontakt(77, "00077");
    conn().execute("UPDATE VAKO001 SET Gruppe=? WHERE LfdNr=?", {77, 9});
    {
        // References are not checked while this object lives, so the deletion can leave contact 9
        // pointing at the missing 77. The braces end that before the saves under test begin.
        const core::VerweiseUngeprueft alteDaten;
        conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {77});
    }
    SpeicherKontext k = aendern(9);
    // The save can tell an unchanged reference from a newly chosen one only by the row as read.
    // Here 77 was read and 77 is entered, so the missing contact does not block the save.
    k.gelesen = gelesenerKontakt(zeile(9));
    KontaktEingabe e = eingabe("K9", "Name 9", "00009");
    e.felder.set("Gruppe", "77");
    ASSERT_TRUE(speichereKontakt(dm(), e, k).ok()) << "left as read";

    // The cases build on each other. 66 is refused and leaves 77 in the row; then 5 exists, 0
    // means no reference, and 9 is the contact itself, so each of these replaces the value before
    // it.
    const struct {
        const char* gruppe;
        bool ok;
    } faelle[]{{"66", false}, {"5", true}, {"0", true}, {"9", true}};
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.gruppe);
        // Read again on each pass, because a save that went through has changed the row and the
        // old reading would no longer match it.
        k.gelesen = gelesenerKontakt(zeile(9));
        e.felder.set("Gruppe", f.gruppe);
        const SpeicherErgebnis r = speichereKontakt(dm(), e, k);
        EXPECT_EQ(r.ok(), f.ok) << r.message.toStdString();
        if (!f.ok) {
            EXPECT_TRUE(r.isRefused());
            EXPECT_EQ(r.message, kReferenzFehlt.arg(66));
            EXPECT_EQ(zeile(9).toInt("Gruppe"), 77) << "nothing written";
        }
    }
    // A new contact has no earlier reading to fall back on, so a missing reference is refused
    // there as well, and the count stays at contacts 5 and 9.
    KontaktEingabe neuerKontakt = eingabe("NEU", "Neu");
    neuerKontakt.felder.set("Gruppe", "66");
    EXPECT_TRUE(speichereKontakt(dm(), neuerKontakt, neu()).isRefused());
    EXPECT_EQ(anzahl(), 2);

    // a contact named as a reference is not deleted
    conn().execute("UPDATE VAKO001 SET Gruppe=? WHERE LfdNr=?", {5, 9});
    const core::WriteResult loeschen = core::kontaktLoeschen(dm(), 5);
    EXPECT_TRUE(loeschen.isRefused());
    EXPECT_TRUE(loeschen.message.contains("VAKO001.Gruppe")) << loeschen.message.toStdString();
    conn().execute("UPDATE VAKO001 SET Gruppe=? WHERE LfdNr=?", {9, 9});   // naming itself is no reference
    // After the update no other contact names 5, and 9 names only itself, so neither deletion is
    // held back.
    EXPECT_TRUE(core::kontaktLoeschen(dm(), 9).ok());
    EXPECT_TRUE(core::kontaktLoeschen(dm(), 5).ok());
    EXPECT_EQ(anzahl(), 0);
}

// Workstation A saves contact 9 naming contact 5 as its reference, or deletes contact 5; B does the other
// while A, at its step, holds its transaction open. Either way the result is one of the two serial
// orders: the reference stands and 5 stays, or 5 is gone and the save is refused naming it.
TEST_F(Kunden, AReferenceAndTheDeletionOfItsContactTakeTurns) {
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    const struct {
        const char* name;
        bool speichernZuerst;
    } faelle[]{{"SpeichernDannLoeschen", true}, {"LoeschenDannSpeichern", false}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        conn().execute("DELETE FROM VAKO001");
        kontakt(5, "00005");
        kontakt(9, "00009");
        // Taken while contact 9 has no reference yet, so entering 5 counts as a new choice and its
        // existence is checked during the save.
        const core::GelesenerSatz gelesen = gelesenerKontakt(zeile(9));
        testsupport::ZweiterArbeitsplatz* zweiter = nullptr;
        const std::function<core::WriteResult(core::TDataModule01&)> speichern = [&](core::TDataModule01& ws) -> core::WriteResult {
            SpeicherKontext k = aendern(9);
            k.gelesen = gelesen;
            // Starts the deletion of contact 5 when the reference to it is written but not
            // committed. The deletion must take this row into account and not go by the state
            // before it.
            if (fall.speichernZuerst) k.danach = [&](int) { zweiter->starte(); };
            KontaktEingabe e = eingabe("K9", "Name 9", "00009");
            e.felder.set("Gruppe", "5");
            return speichereKontakt(ws, e, k);
        };
        const std::function<core::WriteResult(core::TDataModule01&)> loeschen = [](core::TDataModule01& ws) {
            return core::kontaktLoeschen(ws, 5);
        };
        testsupport::ZweiterArbeitsplatz zweiterPlatz(conn(), conn().params(), fall.speichernZuerst ? loeschen : speichern);
        zweiter = &zweiterPlatz;
        // The reverse order: the deletion has found no reference to 5 and pauses there as the save
        // begins. The save must not accept 5 just because its row is not yet gone for others.
        if (!fall.speichernZuerst) zweiterPlatz.startetBei("kontakt.loeschenGeprueft");
        const core::WriteResult erste = fall.speichernZuerst ? speichern(*a) : loeschen(*a);
        const core::WriteResult zweite = zweiterPlatz.ende();
        ASSERT_TRUE(zweiterPlatz.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        // In both orders the second job is the one refused, and refused rather than failed: it
        // sees the finished work of the first and gives a proper reason.
        EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
        const bool da5 = conn().first("SELECT LfdNr FROM VAKO001 WHERE LfdNr=?", {5}).has_value();
        EXPECT_EQ(da5, fall.speichernZuerst);
        // Contact 9 was seeded without a reference, so 0 shows that the refused save wrote
        // nothing.
        EXPECT_EQ(zeile(9).toInt("Gruppe"), fall.speichernZuerst ? 5 : 0);
        if (!fall.speichernZuerst) { EXPECT_EQ(zweite.message, kReferenzFehlt.arg(5)); }
        EXPECT_EQ(testsupport::baumFehler(conn(), "VAKO001", true), QStringList{});
    }
    a->connection->close();
}

TEST_F(Kunden, SaveIsOneTransaction) {
    SpeicherKontext k = neu();
    // The callback finds the new row through the same connection and then throws, as a follow-up
    // write would on an error. The row must disappear again, the error text must reach the caller,
    // and the data module and the connection must look as if no save had begun.
    k.danach = [this](int lfdNr) {
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001 WHERE LfdNr=?", {lfdNr}).toInt(), 1);
        throw db::DbError("Adresse nicht geschrieben");
    };
    const SpeicherErgebnis r = speichereKontakt(dm(), eingabe("NEU", "Neu GmbH"), k);
    EXPECT_EQ(r.status, SpeicherErgebnis::Status::Failed);
    EXPECT_EQ(r.message, "Adresse nicht geschrieben");
    EXPECT_EQ(anzahl(), 0);
    EXPECT_EQ(dm().GlLfdNr001, 0);
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(Kunden, ValuesAreBoundNeverSqlText) {
    // The quote would end a literal if the text were pasted into the statement. The name has to
    // come back character for character, and the customer number "X'1" must be found by the lookup
    // too, so both writing and searching are covered.
    const QString boese = "O'Brien'); DROP TABLE VAKO001; --";
    const SpeicherErgebnis r = speichereKontakt(dm(), eingabe(boese.left(30), boese, "X'1"), neu());
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(zeile(r.key).str("Name1"), boese);
    EXPECT_TRUE(kdNrVergeben(dm(), "X'1", Modus::Neu, 0));
}

TEST_F(Kunden, RetiringByStatusKeepsTheContact) {
    kontakt(5, "00005");
    KontaktEingabe e = eingabe("K5", "Name 5", "00005");
    e.felder.set("Status", "L");
    ASSERT_TRUE(speichereKontakt(dm(), e, aendern(5)).ok());
    EXPECT_EQ(zeile(5).str("Status"), "L");
    EXPECT_EQ(anzahl(), 1);

    core::Search001Args suche;
    // One underscore for each of the ten positions of AdrArt. The search is narrowed by the search
    // name alone, so its empty result can only come from the status.
    suche.adr_art = "__________";   // any kind
    suche.u_sname = "K5";
    EXPECT_TRUE(core::Search_001(dm(), suche).isEmpty());   // a deleted contact leaves the search
    suche.h_status = "L";
    EXPECT_EQ(core::Search_001(dm(), suche).size(), 1);     // "auch gelöschte" still finds it

    // Deletion by status can be undone or changed like any other field: the row is still there,
    // and the next save turns "L" into "S".
    e.felder.set("Status", "S");
    ASSERT_TRUE(speichereKontakt(dm(), e, aendern(5)).ok());
    EXPECT_EQ(zeile(5).str("Status"), "S");
    EXPECT_EQ(statusText("S"), "gesperrt");
    EXPECT_EQ(statusText("L"), QString::fromUtf8("gelöscht"));
    EXPECT_EQ(statusText(""), "aktiv");
    EXPECT_EQ(statusText("A"), "aktiv");
}

// ---- the active customer -----------------------------------------------------------------------

TEST_F(Kunden, NewCustomerFromTheMainMenuBecomesTheActiveCustomerInTenantMode) {
    struct Fall {
        int mandSys;
        char aufruf;
        bool kunde;
        bool aktiv;
    };
    // Three things must come together: tenant mode, the calling letter 'M' and the customer kind.
    // The first case has all of them; each other case lacks exactly one.
    const Fall faelle[] = {{1, 'M', true, true}, {1, 'K', true, false}, {1, 'U', true, false},
                           {0, 'M', true, false}, {1, 'M', false, false}};
    for (const Fall& f : faelle) {
        dm().GlMandSys = f.mandSys;
        // Set anew on each pass, because the first case leaves "NEUKUNDE" behind and a later case
        // could not show that the old active customer stays.
        dm().GlSuchName = "ALT";
        dm().GlKdNr = "00001";
        KontaktEingabe e = eingabe("NEUKUNDE", "Neukunde GmbH");
        e.arten.kunde = f.kunde;
        e.felder.set("ExtDBNr", "12");
        const SpeicherErgebnis r = speichereKontakt(dm(), e, neu(QLatin1Char(f.aufruf)));
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.aktiverKunde, f.aktiv) << f.mandSys << f.aufruf << f.kunde;
        EXPECT_EQ(dm().GlLfdNr001, r.key);   // the saved contact in every case
        EXPECT_EQ(dm().GlSuchName, f.aktiv ? "NEUKUNDE" : "ALT");
        if (!f.aktiv) continue;
        EXPECT_EQ(dm().GlKdNr, r.kdNr);
        EXPECT_EQ(dm().GlKName1, "Neukunde GmbH");
        EXPECT_EQ(dm().GlKName2, "Zweig");
        EXPECT_EQ(dm().GlKPLZ, "50667");
        EXPECT_EQ(dm().GlKOrt, QString::fromUtf8("Köln"));
        EXPECT_EQ(dm().GlKStrasse, "Domplatz 1");
        EXPECT_EQ(dm().GlExtDBNr, "12");
    }
}

TEST(KundenWahl, ChosenContactBecomesTheActiveCustomerWithItsAddress) {
    core::TDataModule01 dm;
    // Left from an earlier choice. The new contact has to overwrite it, or its name would appear
    // with the previous customer's address.
    dm.GlKPLZ = "99999";   // the previous customer's
    KundIdentErg e;
    e.Erg_LfdNr = 17;
    e.Erg_KdNR = "00017";
    e.Erg_SName = "S17";
    e.Erg_Name1 = "N1";
    e.Erg_name2 = "N2";
    e.Erg_ExtDBNr = "3";
    e.erg_plz = "50667";
    e.erg_ort = "Köln";
    e.erg_strasse = "Str";
    e.Erg_KoordN = "50.9";
    e.Erg_KoordO = "6.9";
    kontaktGewaehlt(dm, e);
    EXPECT_EQ(dm.GlLfdNr001, 17);
    EXPECT_EQ(dm.GlKdNr, "00017");
    EXPECT_EQ(dm.GlSuchName, "S17");
    EXPECT_EQ(dm.GlKName1, "N1");
    EXPECT_EQ(dm.GlKName2, "N2");
    EXPECT_EQ(dm.GlExtDBNr, "3");
    EXPECT_EQ(dm.GlKPLZ, "50667");
    EXPECT_EQ(dm.GlKKoordO, "6.9");
}

// ---- display and tabs --------------------------------------------------------------------------

TEST_F(Kunden, DisplayOfRetiredExpiredAndShortKindContacts) {
    // A fixed day is passed in, so the expiry cases give the same result whenever the tests run.
    const QDate heute(2024, 3, 5);
    // Stores the record as the only contact, number 8, and displays it from the row read back, so
    // null columns and dates arrive as they would in use. AdrArt gets a default unless the case
    // sets its own, such as the short text further down.
    auto zeige = [&](Record r, QChar vArt = QLatin1Char(' '), bool vako001 = false) {
        conn().execute("DELETE FROM VAKO001");
        r.set("Mandant", 1);
        r.set("LfdNr", 8);
        if (!r.has("AdrArt")) r.set("AdrArt", "0100000000");
        testsupport::mitGenannten(conn(), "VAKO001", r);
        return kontaktAnzeige(zeile(8), vako001, vArt, heute);
    };
    KontaktAnzeige a = zeige({{"SuchName", "S"}, {"KdNr", "00008"}, {"Name1", "Müller"}, {"Name2", "Filiale"}, {"Ort", "Bonn"}});
    EXPECT_EQ(a.caption, "Kontakt: S   [8/00008]");
    EXPECT_EQ(a.nameLabel, QString::fromUtf8("Müller | Filiale  in Bonn"));
    EXPECT_EQ(a.kopf, "8/00008 ");
    EXPECT_FALSE(a.warnung || a.stop || a.abgelaufen);

    // The number "8" is the same text as the running number, so the header shows it once. "00008"
    // above differs as text and is shown as "8/00008 ".
    a = zeige({{"KdNr", "8"}, {"Name1", "Gesperrt"}, {"Status", "S"}});
    EXPECT_EQ(a.nameLabel, "Gesperrt (->GESPERRT<-)");
    EXPECT_TRUE(a.stop && a.warnung);
    EXPECT_FALSE(a.abgelaufen);   // empty valid-until counts as 31.12.2099
    EXPECT_EQ(a.kopf, "8");

    // Valid until the day before heute, so it has expired. The label lists the date first and then
    // the status.
    a = zeige({{"Name1", "Weg"}, {"Status", "L"}, {"GueltBis", QDate(2024, 3, 4)}, {"AdrArt", "0000000001"}}, 'S', true);
    EXPECT_EQ(a.nameLabel, QString::fromUtf8("Weg (04.03.2024) (->GELÖSCHT<-)"));
    EXPECT_TRUE(a.abgelaufen && a.gueltBisRot && a.stop);
    EXPECT_TRUE(a.arten.parvex && a.arten.kunde);   // the caller's kind ticked in addition
    EXPECT_EQ(a.artLabel, "");                       // hidden for an expired contact

    // Valid until heute itself: the last day still counts as valid, so the kind label is shown.
    a = zeige({{"Name1", "Heute"}, {"GueltBis", heute}, {"AdrArt", "0000000010"}, {"RefKdNr", 1}}, ' ', true);
    EXPECT_FALSE(a.abgelaufen);
    EXPECT_EQ(a.artLabel, "QVX");
    EXPECT_FALSE(a.objektbild);

    a = zeige({{"Name1", "Kurz"}, {"GueltBis", QDate(2020, 1, 1)}, {"AdrArt", "1000"}, {"RefKdNr", 1}, {"Gruppe", 8}}, 'S');
    EXPECT_TRUE(a.abgelaufen);                  // the header still warns
    EXPECT_FALSE(a.gueltBisRot);                // but the date is not coloured
    EXPECT_EQ(a.arten, AdrArten{});             // no box ticked, not even the caller's
    EXPECT_TRUE(a.objektbild);
    EXPECT_FALSE(a.referenz);                   // Gruppe is the contact itself

    // Gruppe 3 names another contact than 8, so it counts as a reference. The remark counts as
    // present because something is left besides the blanks.
    a = zeige({{"Name1", "Filiale"}, {"Gruppe", 3}, {"Bemerkung", "  x "}});
    EXPECT_TRUE(a.referenz);
    EXPECT_TRUE(a.bemerkung);
}

TEST_F(Kunden, GeneralAddressShownAsCustomerGetsTheCustomerFlagWhenSaved) {
    kontakt(4, "00004", "0100000000");
    const KontaktAnzeige a = kontaktAnzeige(zeile(4), false, 'S');
    EXPECT_TRUE(a.arten.kunde && a.arten.allgAdr);
    KontaktEingabe e = eingabe("K4", "Name 4", "00004");
    // Displaying with 'S' ticks the customer box without touching the row. The flag becomes
    // permanent here, because the ticked kinds go back into the input and the save writes them:
    // "0100000000" becomes "1100000000".
    e.arten = a.arten;
    ASSERT_TRUE(speichereKontakt(dm(), e, aendern(4)).ok());
    EXPECT_EQ(zeile(4).str("AdrArt"), "1100000000");
}

TEST(KundenReiter, TabsByKindDatabaseAndTenantMode) {
    struct Fall {
        const char* db;
        int mandSys;
        const char* adrArt;
        Reiter r;   // objekte, nachweise, auftraege, aufgaben, rechnung
    };
    // "rechnung" follows the customer kind alone. "objekte" needs a customer and tenant mode, and
    // stays hidden in VEREIN_001 and VAKO_001. "nachweise" shows for suppliers and contractors,
    // "auftraege" for customers and contractors. VAKO_001 shows both of these and "aufgaben" for
    // any kind tried here.
    const Fall faelle[] = {
        {"VAKO_7", 1, "1000000000", {true, false, true, false, true}},
        {"VAKO_7", 0, "1000000000", {false, false, true, false, true}},
        {"VEREIN_001", 1, "1000000000", {false, false, true, false, true}},
        {"VAKO_7", 1, "0010000000", {false, true, false, false, false}},
        {"VAKO_7", 1, "0001000000", {false, true, true, false, false}},    // contractor: no "Aufgaben"
        {"VAKO_7", 1, "0100000000", {false, false, false, false, false}},
        {"VAKO_001", 0, "0100000000", {false, true, true, true, false}},
        {"VAKO_001", 1, "1000000100", {false, true, true, true, true}},
    };
    for (const Fall& f : faelle) {
        core::TDataModule01 dm;
        dm.DBName = QLatin1String(f.db);
        dm.GlMandSys = f.mandSys;
        EXPECT_EQ(reiterFuer(dm, adrArtenAus(QLatin1String(f.adrArt), dm.DBName == "VAKO_001")), f.r) << f.db << " " << f.adrArt;
    }
}

// ---- new contact and browsing ------------------------------------------------------------------

TEST(KundenNeu, PrefillFromTheActiveCustomerOrTheTypedTexts) {
    core::TDataModule01 dm;
    // The texts typed in the search, in the order search name, two names, trade, street, postcode,
    // town, telephone. They count only while there is no active customer.
    const NeuWerte n{"SUCH", "N1", "N2", "Bau", "Weg 1", "12345", "Ort", "0221"};
    bool erzeugen = false;
    Record r = neuVorbelegung(dm, n, &erzeugen);
    EXPECT_TRUE(erzeugen);
    EXPECT_EQ(r.str("SuchName"), "SUCH");
    EXPECT_EQ(r.str("Name4"), "Bau");
    EXPECT_EQ(r.str("PLZS"), "12345");
    EXPECT_EQ(r.str("Telefon"), "0221");

    // Now there is an active customer, so the record is filled from the data module alone. The two
    // sources are not mixed: Name4 is missing altogether, although "Bau" was typed.
    dm.GlSuchName = "AKTIV";
    dm.GlKName1 = "Aktiv GmbH";
    dm.GlKOrt = "Bonn";
    r = neuVorbelegung(dm, n, &erzeugen);
    EXPECT_FALSE(erzeugen);
    EXPECT_EQ(r.str("SuchName"), "AKTIV");
    EXPECT_EQ(r.str("Name1"), "Aktiv GmbH");
    EXPECT_EQ(r.str("Ort"), "Bonn");
    EXPECT_FALSE(r.has("Name4"));
}

TEST_F(Kunden, NavigatorMovesByRunningNumber) {
    EXPECT_EQ(nachbarKontakt(dm(), 0, Richtung::Erster), 0);
    // The gaps matter: the neighbour of 9 is the next existing number, 20 or 3, not 10 or 8. At
    // either end the answer is 0, the same as for an empty table, and does not wrap round.
    for (int n : {3, 9, 20}) kontakt(n, "");
    EXPECT_EQ(nachbarKontakt(dm(), 9, Richtung::Erster), 3);
    EXPECT_EQ(nachbarKontakt(dm(), 9, Richtung::Letzter), 20);
    EXPECT_EQ(nachbarKontakt(dm(), 9, Richtung::Vor), 20);
    EXPECT_EQ(nachbarKontakt(dm(), 9, Richtung::Zurueck), 3);
    EXPECT_EQ(nachbarKontakt(dm(), 20, Richtung::Vor), 0);
    EXPECT_EQ(nachbarKontakt(dm(), 3, Richtung::Zurueck), 0);
}
