/*
 * Checks the code list in VAKO058 through its rules, AbkVw, and its window, TFrm_AbkVw. An AbkVw
 * is made for a kind and a code, reads its list with Liste_Lesen, and then saves, deletes or moves
 * entries; each step reports status, message, key and field in an AbkErgebnis. Entries form a tree
 * through Gruppe, where an entry whose Gruppe is its own LfdNr stands at the top. In the race
 * tests workstation B starts while A stands at a named halt point inside its transaction. Window
 * tests use the widgets by name and queue the answers to message boxes beforehand.
 */
#include "core/AbkVw.h"
#include "core/AbkVw_form.h"
#include "core/AuftragsArten.h"
#include "core/DataModule.h"
#include "core/Feldlaenge.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/a_VAKO_Listen.h"
#include "core/RunningNumbers.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Baumpruefung.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <QApplication>
#include <QComboBox>
#include <QSet>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <atomic>
#include <chrono>
#include <random>
#include <thread>

using namespace core;

namespace {

class CodeList : public testsupport::VakoDbTest {
protected:
    // A row of VAKO058 as the template database brings it; Gruppe 0 makes it its own group.
    int add(const QString& sa, const QString& abk, const QString& bez, int gruppe = 0, int artLfdNr = 0,
            const QString& kurz = {}, int schutz = 0) {
        // The first row gets LfdNr 1 and, with gruppe 0, also Gruppe 1. The counter knows nothing
        // of rows saved through AbkVw, so a test that adds rows again afterwards must first set
        // next_ to the highest number in the table.
        const int lfd = ++next_;
        insertRecord(conn(), "VAKO058",
                     Record{{"Mandant", 1}, {"LfdNr", lfd}, {"Gruppe", gruppe > 0 ? gruppe : lfd}, {"SA", sa}, {"Abk", abk},
                            {"Bezeichnung", bez}, {"TreeTitle", bez.left(32)}, {"Kurztext", kurz}, {"ArtLfdNr", artLfdNr},
                            {"Schutz", schutz}, {"ArtNr", "K" + QString::number(lfd)}});
        return lfd;
    }
    // The head has ArtLfdNr 0 and its own number as Gruppe. It holds the family together and does
    // not appear in the list of order kinds.
    int orderKindHead() { return add("FI", "AUFTRAGSART", "AUFTRAGSART"); }
    void orderKinds(int head, int count) {
        for (int i = 1; i <= count; ++i) add("FI", "AUFTRAGSART", "Art " + QString::number(i), head, i, "Kurz " + QString::number(i));
    }
    // Adds the head and the classes 0 to upTo, so defectClasses(6) writes eight rows, of which
    // seven are classes.
    int defectClasses(int upTo) {
        const int head = add("FI", "FEHLERKLASSE", "FEHLERKLASSE");
        for (int i = 0; i <= upTo; ++i) add("FI", "FEHLERKLASSE", QString::number(i), head, 0, "Text " + QString::number(i));
        return head;
    }
    int count058() { return conn().scalar("SELECT COUNT(*) FROM VAKO058").toInt(); }
    // Returns nothing when the row is gone, so tests also use it to ask whether an entry still
    // exists. Reading a column from the result needs an existing row.
    std::optional<db::Row> row(int lfd) { return conn().first("SELECT * FROM VAKO058 WHERE LfdNr=?", {lfd}); }
    static Kuerzel entry(const QString& abk, const QString& bez) {
        Kuerzel k;
        k.Abk = abk;
        k.Bezeichnung = bez;
        return k;
    }

    int next_ = 0;
    platform::ScriptedMessages msgs_;
};

// ---- order kinds ------------------------------------------------------------------------------------

TEST_F(CodeList, NewOrderKindGetsTheNextNumberAndItsInterval) {
    const int head = orderKindHead();
    orderKinds(head, 12);
    AbkVw v(dm(), "FI", "AUFTRAGSART");
    v.Liste_Lesen(true);
    ASSERT_EQ(v.liste().size(), 12) << "the head row is left out";
    EXPECT_EQ(v.liste().first().ArtLfdNr, 1);
    EXPECT_EQ(v.gruppe(), head);
    // The twelve kinds carry 1 to 12, so 13 is next. The saved row below must get the same number.
    EXPECT_EQ(v.naechsteArtLfdNr(), 13);

    Kuerzel k = entry("", "Sonderprüfung");
    k.Kurztext = "SP";
    k.ArtNr = "SOND";
    k.Einheit = "Monat";
    k.Anzahl1 = "6";
    // Six months count as 180 days, at 30 days a month.
    k.Anzahl2 = QString::number(*abkAbstandTage("Monat", "6"));
    const AbkErgebnis r = v.Speichern(AbkModus::Neu, k);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const auto saved = row(r.key);
    // The input carries neither number nor group nor family. They come from the list the AbkVw was
    // made for.
    EXPECT_EQ(saved->toInt("ArtLfdNr"), 13);
    EXPECT_EQ(saved->toInt("Gruppe"), head);
    EXPECT_EQ(saved->str("SA"), "FI");
    EXPECT_EQ(saved->str("Abk"), "AUFTRAGSART");
    EXPECT_EQ(saved->toInt("Anzahl1"), 6);
    EXPECT_EQ(saved->toInt("Anzahl2"), 180);
    EXPECT_EQ(saved->str("Einheit"), "Monat");
    EXPECT_EQ(saved->str("ErstKenn"), "1");
    EXPECT_TRUE(dm().GlModify);
    // The list is read again by the save, so the new kind is there without another call to
    // Liste_Lesen.
    EXPECT_EQ(v.liste().size(), 13);
    EXPECT_EQ(v.liste().last().LfdNr, r.key);
}

TEST_F(CodeList, FirstOrderKindOfAnEmptyListGetsAHeadSoItIsListed) {
    // The table is empty here, so there is no head the new kind could join.
    AbkVw v(dm(), "FI", "AUFTRAGSART");
    v.Liste_Lesen(true);
    Kuerzel k = entry("", "Hauptuntersuchung");
    k.ArtNr = "HU";
    const AbkErgebnis r = v.Speichern(AbkModus::Neu, k);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(v.liste().size(), 1);
    EXPECT_EQ(v.liste().first().LfdNr, r.key);
    EXPECT_EQ(v.liste().first().ArtLfdNr, 1);
    // The save wrote two rows, the kind and a head for it. The list shows one because heads are
    // left out.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO058 WHERE LfdNr=Gruppe AND Abk='AUFTRAGSART'").toInt(), 1);
}

// Two workstations save the first order kinds of an empty list at once: A has found no head and holds its
// transaction when B saves. Either serial order makes one head, both kinds under it, numbered 1 and 2.
TEST_F(CodeList, FirstOrderKindsSavedOnTwoWorkstationsShareOneHead) {
    constexpr int kRunden = 2;
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    const auto speichern = [](TDataModule01& ws, const QString& name) {
        AbkVw v(ws, "FI", "AUFTRAGSART");
        v.Liste_Lesen(true);
        Kuerzel k = entry("", name);
        // An order kind without ArtNr is refused, so the first four letters of the name serve as
        // its key.
        k.ArtNr = name.left(4);
        return v.Speichern(AbkModus::Neu, k);
    };
    for (int runde = 0; runde < kRunden; ++runde) {
        SCOPED_TRACE(runde);
        // Each round needs the empty list again, because the race is about who creates the head.
        conn().execute("DELETE FROM VAKO058");
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](TDataModule01& ws) { return speichern(ws, "Nachprüfung"); });
        // B's save starts when A reaches this point, at which A has looked for a head, found none
        // and not yet written one.
        b.startetBei("abk.kopfGelesen");
        const AbkErgebnis erste = speichern(*a, "Hauptuntersuchung");
        const AbkErgebnis zweite = b.ende();
        // Guards the test itself. If A never reached the halt point, B would not have run beside
        // it and the checks below would show nothing about the race.
        ASSERT_TRUE(b.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        ASSERT_TRUE(zweite.ok()) << zweite.message.toStdString();
        const db::Rows koepfe = conn().select("SELECT LfdNr FROM VAKO058 WHERE LfdNr=Gruppe");
        ASSERT_EQ(koepfe.size(), 1);
        const int kopf = koepfe.first().toInt("LfdNr");
        // Both kinds must hang under the one head, so the workstation that came second has to look
        // for the head again instead of relying on its empty list.
        for (const qint64 key : {erste.key, zweite.key}) EXPECT_EQ(row(int(key))->toInt("Gruppe"), kopf);
        EXPECT_EQ(conn().scalar("SELECT COUNT(DISTINCT ArtLfdNr) FROM VAKO058 WHERE LfdNr<>Gruppe").toInt(), 2);
    }
    a->connection->close();
}

TEST_F(CodeList, OrderKindWithoutKeyIsNotSaved) {
    orderKinds(orderKindHead(), 2);
    AbkVw v(dm(), "FI", "AUFTRAGSART");
    v.Liste_Lesen(true);
    const AbkErgebnis r = v.Speichern(AbkModus::Neu, entry("", "Ohne Schlüssel"));
    EXPECT_EQ(r.status, AbkErgebnis::Status::Refused);
    EXPECT_EQ(r.message, kAbkAtrSchluesselLeer);
    EXPECT_EQ(r.field, "ArtNr");
    // The head and two kinds, as before the refused save.
    EXPECT_EQ(count058(), 3);
}

TEST_F(CodeList, ThirtyOrderKindsAreTheMost) {
    orderKinds(orderKindHead(), 30);
    AbkVw v(dm(), "FI", "AUFTRAGSART");
    v.Liste_Lesen(true);
    Kuerzel k = entry("", "Nummer 31");
    k.ArtNr = "X";
    // The head does not count towards the limit: with 30 kinds the table holds 31 rows, and the
    // next kind is refused.
    EXPECT_EQ(v.Speichern(AbkModus::Neu, k).message, kAbkZuVieleArten);
    EXPECT_EQ(count058(), 31);
}

// Another workstation saves an order kind of the same group at the same moment: each gets its own number.
TEST_F(CodeList, OrderKindsSavedAtOnceGetNumbersOfTheirOwn) {
    const int head = orderKindHead();
    orderKinds(head, 12);
    AbkVw v(dm(), "FI", "AUFTRAGSART");
    // The list is read before the other thread writes, so according to this list the next number
    // is 13.
    v.Liste_Lesen(true);
    const db::ConnectionParams params = conn().params();
    std::atomic<bool> written{false};
    std::thread other([&] {
        db::Connection c(params);   // Qt SQL connections belong to the thread that made them
        if (!c.open()) {
            // Set on failure as well, since the main thread waits for this flag without a time
            // limit.
            written = true;
            return;
        }
        try {
            // The number is drawn and the row written inside one transaction, which stays open
            // until this callback returns.
            withNextLfdNr(c, "VAKO058", [&](int next) {
                insertRecord(c, "VAKO058", Record{{"Mandant", 1}, {"LfdNr", next}, {"Gruppe", head}, {"SA", "FI"},
                                                  {"Abk", "AUFTRAGSART"}, {"Bezeichnung", "Andere"}, {"ArtLfdNr", 13}});
                written = true;
                // Keeps the transaction open while the main thread starts its own save, so the two
                // really overlap.
                std::this_thread::sleep_for(std::chrono::milliseconds(300));   // still saving
            });
        } catch (const db::DbError& e) {
            written = true;
            ADD_FAILURE() << e.message().toStdString();
        }
    });
    while (!written) std::this_thread::yield();
    Kuerzel k = entry("", "Meine");
    k.ArtNr = "MEIN";
    const AbkErgebnis r = v.Speichern(AbkModus::Neu, k);
    // Joined before the first ASSERT. A failed ASSERT returns from the test, and destroying a
    // thread that was not joined ends the program.
    other.join();
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // 13 went to the other workstation while this list still offered it. The number therefore has
    // to be taken from the table during the save and not from the list.
    EXPECT_EQ(row(r.key)->toInt("ArtLfdNr"), 14);
}

TEST_F(CodeList, BasicOrderKindWarnsOnChangeAndCannotBeDeleted) {
    orderKinds(orderKindHead(), 3);
    AbkVw v(dm(), "FI", "AUFTRAGSART");
    v.Liste_Lesen(true);
    // The first entry has ArtLfdNr 1 and counts as a basic kind, while the last one, with 3, does
    // not: it gives no warning and can be deleted.
    Kuerzel basic = v.liste().first();
    EXPECT_EQ(v.aenderungsWarnung(basic), abkGrundArtWarnung("Kurz 1"));
    EXPECT_TRUE(abkGrundArtWarnung("Kurz 1").startsWith("ACHTUNG ACHTUNG\r\n\r\nDie Auftrags-Art >Kurz 1< ist eine Grund-Auftragsart!\r\n"));
    EXPECT_EQ(v.aenderungsWarnung(v.liste().last()), "");

    const AbkErgebnis del = v.Loeschen(basic.LfdNr);
    EXPECT_EQ(del.status, AbkErgebnis::Status::Refused);
    // Deleting is refused with the same text that serves as a warning before a change.
    EXPECT_EQ(del.message, abkGrundArtWarnung("Kurz 1"));
    EXPECT_TRUE(row(basic.LfdNr));

    basic.Kurztext = "Grundprüfung";
    basic.ArtLfdNr = 9;   // the number stays whatever the input says
    // The warning does not stop a change. The new short text is saved, and just the number from
    // the input is ignored.
    ASSERT_TRUE(v.Speichern(AbkModus::Aendern, basic).ok());
    EXPECT_EQ(row(basic.LfdNr)->str("Kurztext"), "Grundprüfung");
    EXPECT_EQ(row(basic.LfdNr)->toInt("ArtLfdNr"), 1);
    EXPECT_TRUE(row(basic.LfdNr)->dateTime("AendDat").isValid());

    EXPECT_TRUE(v.Loeschen(v.liste().last().LfdNr).ok());
    EXPECT_EQ(v.liste().size(), 2);
}

TEST_F(CodeList, ProtectedOrderKindChangesOnlyFromAccessLevel9) {
    const int head = orderKindHead();
    const int lfd = add("FI", "AUFTRAGSART", "Nur markierte", head, 5, "NM", 1);
    AbkVw v(dm(), "FI", "AUFTRAGSART");
    v.Liste_Lesen(true);
    Kuerzel k = *v.eintrag(lfd);
    anmelden(5, 5);
    EXPECT_FALSE(v.darfAendern(k));
    k.Kurztext = "geändert";
    // The save checks the access level itself and does not rely on the caller having asked
    // darfAendern.
    EXPECT_EQ(v.Speichern(AbkModus::Aendern, k).status, AbkErgebnis::Status::Refused);
    EXPECT_EQ(row(lfd)->str("Kurztext"), "NM");
    anmelden(9, 9);
    EXPECT_TRUE(v.darfAendern(k));
    EXPECT_TRUE(v.Speichern(AbkModus::Aendern, k).ok());
}

// Workstation A changes a protected-or-not order kind while B changes the same entry from another access
// level; B starts while A, at the halt point, has judged the entry. The result is A's save followed by B's:
// a protection set by the first keeps the second from level 5 out, a change from level 5 before it does not
// undo it (the second, from level 9, sets the protection and leaves the text as it read it: both stand).
namespace {
// One race between two changes of the same entry: access level and protection wanted by A and by
// B, whether B's save is refused, and the text and protection that must be stored at the end.
struct SchutzFall {
    const char* name;
    int zugriffA, schutzA, zugriffB, schutzB;
    bool zweiteAbgelehnt;
    const char* kurzB;      // B's text; empty: left as read
    const char* kurztext;   // stored at the end
    int schutz;
};

// Lets gtest print the name of a case instead of its raw bytes.
void PrintTo(const SchutzFall& f, std::ostream* os) { *os << f.name; }

class SchutzWettlauf : public CodeList, public ::testing::WithParamInterface<SchutzFall> {};
} // namespace

TEST_P(SchutzWettlauf, AProtectionSetMeanwhileHolds) {
    const SchutzFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    const int lfd = add("FI", "AUFTRAGSART", "Sichtprüfung", orderKindHead(), 5, "SP");
    // a staff member of each level, numbered by it
    for (int stufe : {fall.zugriffA, fall.zugriffB}) anmelden(stufe, stufe);
    const auto speichern = [&](TDataModule01& ws, int zugriff, int schutz, const QString& kurz) {
        // The tests number staff members by their level, so one value sets both fields. Both staff
        // members must exist before, which the loop above sees to.
        ws.GlLfdNr005 = ws.GlZugriff = zugriff;
        AbkVw v(ws, "FI", "AUFTRAGSART");
        v.Liste_Lesen(true);
        Kuerzel k = *v.eintrag(lfd);
        // An empty text leaves the value that was read, so the save can tell an untouched field
        // from a changed one.
        if (!kurz.isEmpty()) k.Kurztext = kurz;
        k.Schutz = schutz;
        return v.Speichern(AbkModus::Aendern, k);
    };
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        // Brings text and protection back to the start, since the round before has changed them.
        conn().execute("UPDATE VAKO058 SET Kurztext=?, Schutz=? WHERE LfdNr=?", {"SP", 0, lfd});
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(),
                                          [&](TDataModule01& ws) { return speichern(ws, fall.zugriffB, fall.schutzB, fall.kurzB); });
        b.startetBei("abk.eintragGelesen");
        // A stores "von A" in both cases and is expected to succeed each time.
        const AbkErgebnis erste = speichern(*a, fall.zugriffA, fall.schutzA, "von A");
        const core::WriteResult zweite = b.ende();
        ASSERT_TRUE(b.gestartet());
        EXPECT_TRUE(erste.ok()) << erste.message.toStdString();
        if (fall.zweiteAbgelehnt) {
            EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
        } else {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        }
        // In the second case B may have read "SP" before A's change was visible. B's save must
        // leave the untouched text out, or "von A" would be overwritten with the old value.
        EXPECT_EQ(row(lfd)->str("Kurztext").toStdString(), fall.kurztext);
        EXPECT_EQ(row(lfd)->toInt("Schutz"), fall.schutz);
    }
    a->connection->close();
}

// In the first case A at level 9 sets the protection, so B at level 5 is refused and A's text
// stays. In the second, A at level 5 changes the text while the entry is still open, then B at
// level 9 adds the protection.
INSTANTIATE_TEST_SUITE_P(Faelle, SchutzWettlauf,
                         ::testing::Values(SchutzFall{"SchuetzenDannAendernAufStufe5", 9, 1, 5, 0, true, "von B", "von A", 1},
                                           SchutzFall{"AendernAufStufe5DannSchuetzen", 5, 0, 9, 1, false, "", "von A", 1}),
                         [](const ::testing::TestParamInfo<SchutzFall>& i) { return std::string(i.param.name); });

// ---- defect class texts ------------------------------------------------------------------------------

TEST_F(CodeList, DefectClassTexts) {
    const int head = defectClasses(6);
    AbkVw v(dm(), "FI", "FEHLERKLASSE");
    v.Liste_Lesen(true);
    ASSERT_EQ(v.liste().size(), 7);
    EXPECT_EQ(v.liste().first().Bezeichnung, "0");
    EXPECT_FALSE(v.nakErlaubt());

    // inListe finds a class by its digit, which is stored in Bezeichnung. The descriptive text
    // stands in Kurztext.
    const Kuerzel five = *v.inListe("5");
    EXPECT_FALSE(v.darfLoeschen(five));
    EXPECT_EQ(v.Loeschen(five.LfdNr).status, AbkErgebnis::Status::Refused);
    EXPECT_EQ(v.vorhandeneFehlerklasse("5"), abkFkVorhanden("5", "Text 5"));
    EXPECT_EQ(abkFkVorhanden("5", "Text 5"), "ACHTUNG: \r\nDie eingegebene Fehlerklasse ist bereits vorhanden!\r\nFK[5]: Text 5"
                                             "\r\n\r\nDie Daten zur Fehlerklasse werden angezeigt");
    // An empty result means the class is not in the list yet.
    EXPECT_EQ(v.vorhandeneFehlerklasse("8"), "");

    Kuerzel changed = five;
    // The digit identifies the class, so the change to "8" is dropped without a message while the
    // new text is stored.
    changed.Bezeichnung = "8";
    changed.Kurztext = "schwerer Mangel";
    ASSERT_TRUE(v.Speichern(AbkModus::Aendern, changed).ok());
    EXPECT_EQ(row(five.LfdNr)->str("Bezeichnung"), "5") << "the class digit stays";
    EXPECT_EQ(row(five.LfdNr)->str("Kurztext"), "schwerer Mangel");

    EXPECT_EQ(v.Speichern(AbkModus::Neu, entry("", "12")).message, kAbkFkBereich);
    Kuerzel seven = entry("", "7");
    seven.Kurztext = "keine Prüfung durchgeführt";
    const AbkErgebnis r = v.Speichern(AbkModus::Neu, seven);
    ASSERT_TRUE(r.ok());
    // The new class hangs under the existing head and not under a group of its own.
    EXPECT_EQ(row(r.key)->toInt("Gruppe"), head);
    EXPECT_EQ(row(r.key)->str("Abk"), "FEHLERKLASSE");
    EXPECT_EQ(v.liste().size(), 8) << "the list still shows the defect class texts";
    // Class 7, added here, may be deleted, whereas class 5 above is refused.
    EXPECT_TRUE(v.darfLoeschen(*v.inListe("7")));
    EXPECT_TRUE(v.Loeschen(r.key).ok());
}

// ---- entry kinds, abbreviations, field values --------------------------------------------------------

TEST_F(CodeList, CodeFromTheRecordCardFiltersOnlyAtOpening) {
    add("K", "BES", "Besprechung");
    add("K", "BEM", "Bemerkung");
    add("K", "TEL", "Telefonat");
    // The code also begins with BE, but the entry is of kind A and so must not show up in a list
    // of kind K.
    add("A", "BEX", "Abkürzung");
    AbkVw v(dm(), "K", "be");
    v.Liste_Lesen(true);
    // The lower-case "be" finds BEM and BES, and the result is sorted by code.
    ASSERT_EQ(v.liste().size(), 2);
    EXPECT_EQ(v.liste()[0].Abk, "BEM");
    EXPECT_EQ(v.liste()[1].Abk, "BES");
    ASSERT_TRUE(v.Speichern(AbkModus::Neu, entry("FAX", "Telefax")).ok());
    // Three entries of kind K and the new one. The save reads the list without the opening filter,
    // otherwise FAX would not be visible right after it was entered.
    EXPECT_EQ(v.liste().size(), 4);
}

TEST_F(CodeList, EntryKindInUseWarnsAndStays) {
    const int tel = add("K", "TEL", "Telefonat");
    const int fax = add("K", "FAX", "Fax");
    // The card refers to the entry kind by its code, here in lower case. The use must be found all
    // the same.
    insertRecord(conn(), "VAKO011", Record{{"LfdNr", 1}, {"SA", "tel"}});
    AbkVw v(dm(), "K", "");
    v.Liste_Lesen(true);
    EXPECT_EQ(v.Verwendung("TEL"), 1);
    EXPECT_EQ(v.aenderungsWarnung(*v.eintrag(tel)), abkVerwendetWarnung("TEL"));
    EXPECT_EQ(abkVerwendetWarnung("TEL"),
              "ACHTUNG ACHTUNG\r\n\r\nDie Eingabeart >TEL< wird in der Karteikarte verwendet!\r\nDieser Datensatz darf deshalb "
              "NICHT GELÖSCHT\r\nund sollte durch Textänderungen nicht im Sinn verändert werden!");
    EXPECT_EQ(v.Loeschen(tel).message, abkVerwendetWarnung("TEL"));
    EXPECT_TRUE(row(tel));
    EXPECT_TRUE(v.Loeschen(fax).ok());
    EXPECT_FALSE(row(fax));
    // The row is already gone, so a second deletion reports that there is no such entry.
    EXPECT_EQ(v.Loeschen(fax).message, kAbkKeinDatensatz);
}

TEST_F(CodeList, NewEntryJoinsTheChosenGroupOrStartsItsOwn) {
    const int tel = add("K", "TEL", "Telefonat");
    AbkVw v(dm(), "K", "");
    v.Liste_Lesen(true);
    Kuerzel joined = entry("TELM", "Telefonat mobil");
    // A group set in the input makes the new entry a sub-entry of TEL. Without one the entry gets
    // its own number as Gruppe, as "BRF" does below.
    joined.Gruppe = tel;
    const AbkErgebnis a = v.Speichern(AbkModus::Neu, joined);
    const AbkErgebnis b = v.Speichern(AbkModus::Nak, entry("BRF", "Brief"));
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_EQ(row(a.key)->toInt("Gruppe"), tel);
    EXPECT_EQ(row(b.key)->toInt("Gruppe"), b.key);
    // The number series belongs to the order kinds, so other entries keep 0 here. The colour gets
    // a default when none was given.
    EXPECT_EQ(row(b.key)->toInt("ArtLfdNr"), 0);
    EXPECT_EQ(row(b.key)->str("SFarbe1"), "clBlack");
}

TEST_F(CodeList, TextsAreStoredAsTyped) {
    AbkVw v(dm(), "A", "");
    v.Liste_Lesen(true);
    // The text has 43 characters and is cut to 40. All 40 must be stored in Bezeichnung, while
    // TreeTitle takes the first 32.
    Kuerzel k = entry("OK'S", QString("Prüfer's Eintrag über vierzig Zeichen lang!").left(40));
    // Quotes and a semicolon would break a statement put together from text. They come back
    // unchanged when the values are bound.
    k.Langtext = "Text mit 'Hochkomma' und ; Semikolon";
    k.FaktPos = true;
    k.SFarbe1 = "clMoneyGreen";
    const AbkErgebnis r = v.Speichern(AbkModus::Neu, k);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    const auto saved = row(r.key);
    EXPECT_EQ(saved->str("Abk"), "OK'S");
    EXPECT_EQ(saved->str("Bezeichnung"), k.Bezeichnung);
    EXPECT_EQ(saved->str("Bezeichnung").size(), 40);
    EXPECT_EQ(saved->str("TreeTitle"), k.Bezeichnung.left(32));
    EXPECT_EQ(saved->str("Langtext"), k.Langtext);
    EXPECT_EQ(saved->toInt("FaktPos"), 1);
    EXPECT_EQ(saved->str("SFarbe1"), "clblack") << "a colour name of 11 or more characters";
}

TEST_F(CodeList, InputChecksRefuseAndWriteNothing) {
    struct Case {
        const char* sa;
        const char* abk;
        Kuerzel input;
        QString meldung;
        const char* feld;
    };
    Kuerzel platz = entry("PLATZKATEGORIE", "Spielplatz");
    Kuerzel shortText = entry("ABC", "Name");
    shortText.Kurztext = QString(121, 'k');
    // Each case breaks one rule and names the message and the field that must be reported. The
    // three length cases lie one character above their limits: 21 for 20, 61 for 60 and 121 for
    // 120. A name of blanks counts as empty.
    const Case cases[] = {
        {"K", "", entry("", "Name"), kAbkMindestKuerzel, "Abk"},
        {"A", "", entry("ABC", " "), kAbkMindestKuerzel, "Bezeichnung"},
        {"FI", "", entry("", "Name"), kAbkMindestFeldname, "Abk"},
        {"FI", "", entry("DOKUMENTART", ""), kAbkPflichtBezeichnung, "Bezeichnung"},
        {"FI", "", entry("GIBTSNICHT", "Name"), kAbkFeldnameFehlt, "Abk"},
        {"FI", "", platz, kAbkPlatzSchluesselLeer, "ArtNr"},
        {"K", "", entry(QString(21, 'C'), "Name"), zuLangMeldung("Kürzel", 20), "Abk"},
        {"A", "", entry("ABC", QString(61, 'n')), zuLangMeldung("Bezeichnung", 60), "Bezeichnung"},
        {"K", "", shortText, zuLangMeldung("Kurztext", 120), "Kurztext"},
    };
    for (const Case& c : cases) {
        AbkVw v(dm(), c.sa, c.abk);
        v.Liste_Lesen(true);
        const AbkErgebnis r = v.Speichern(AbkModus::Neu, c.input);
        EXPECT_EQ(r.status, AbkErgebnis::Status::Refused) << c.meldung.toStdString();
        EXPECT_EQ(r.message, c.meldung);
        EXPECT_EQ(r.field, c.feld);
    }
    EXPECT_EQ(zuLangMeldung("Bezeichnung", 60),
              "ACHTUNG\r\n\r\nDie Eingabe im Feld \"Bezeichnung\" ist zu lang.\r\nErlaubt sind höchstens 60 Zeichen.");
    EXPECT_EQ(count058(), 0);
    // GlModify tells the program that something was changed, so a refused save must not set it.
    EXPECT_FALSE(dm().GlModify);
}

TEST_F(CodeList, ChangingAVanishedEntryFailsWithTheMessage) {
    const int lfd = add("A", "X", "Name");
    AbkVw v(dm(), "A", "");
    v.Liste_Lesen(true);
    Kuerzel k = *v.eintrag(lfd);
    // Removes the row behind the back of the list, which still holds the entry.
    conn().execute("DELETE FROM VAKO058");
    const AbkErgebnis r = v.Speichern(AbkModus::Aendern, k);
    // Failed and not Refused: the input was fine, but the row to change was no longer there.
    EXPECT_EQ(r.status, AbkErgebnis::Status::Failed);
    EXPECT_EQ(r.message, kAbkNichtGespeichert);
}

TEST_F(CodeList, FieldValueTreeAndDeletingANodeWithItsEntries) {
    const int head = add("FI", "PLATZKATEGORIE", "PLATZKATEGORIE");
    const int spiel = add("FI", "PLATZKATEGORIE", "Spielplatz", head);
    const int bolz = add("FI", "PLATZKATEGORIE", "Bolzplatz", head);
    const int other = add("FI", "KOSTENART", "Reparatur");
    add("FI", "AUFTRAGSART", "Prüfung", 0, 1);
    add("FI", "FEHLERKLASSE", "3");
    AbkVw v(dm(), "FI", "");
    v.Liste_Lesen(true);
    // Head, two places and the cost kind. In this mode the head is listed, unlike in the list of
    // order kinds.
    EXPECT_EQ(v.liste().size(), 4) << "order kinds and defect class texts have modes of their own";
    const QHash<int, int> tree = v.baum();
    // The tree gives the number of the parent for each entry, and 0 for one at the top.
    EXPECT_EQ(tree.value(head), 0);
    EXPECT_EQ(tree.value(spiel), head);
    EXPECT_EQ(tree.value(other), 0);
    const QList<int> node = v.mitUntereintraegen(head);
    // Compared as sets because the order of the numbers does not matter here.
    EXPECT_EQ(QSet<int>(node.begin(), node.end()), (QSet<int>{head, spiel, bolz}));
    ASSERT_TRUE(v.Loeschen(head, true).ok());
    // Six rows were added and three go: the head and its two sub-entries.
    EXPECT_EQ(count058(), 3);
    EXPECT_TRUE(row(other));
}

// Entry kinds in a tree by their groups: TEL > FAX > MAIL, and BRIEF and ZETTEL at the top.
class CodeListTree : public CodeList {
protected:
    void SetUp() override {
        // The base class comes first, because add() needs the open connection. BRIEF, TEL and
        // ZETTEL are at level 0, FAX is at level 1 and MAIL at level 2.
        CodeList::SetUp();
        brief = add("K", "BRIEF", "Brief");
        tel = add("K", "TEL", "Telefon");
        fax = add("K", "FAX", "Telefax", tel);
        mail = add("K", "MAIL", "E-Mail", fax);
        zettel = add("K", "ZETTEL", "Notiz");
    }
    int gruppe(int lfd) { return row(lfd)->toInt("Gruppe"); }
    int brief = 0, tel = 0, fax = 0, mail = 0, zettel = 0;
};

TEST_F(CodeListTree, WhatADropDoesByTheLevels) {
    AbkVw v(dm(), "K", "");
    v.Liste_Lesen(true);
    // What a drop does follows from the two levels. TEL onto BRIEF is 0 onto 0 and needs a
    // question, FAX onto BRIEF is 1 onto 0 and moves at once, and MAIL onto BRIEF is 2 onto 0 and
    // does nothing. A target below the dragged entry is ruled out whatever its level.
    const struct { int gezogen, ziel; AbkAblage ablage; const char* why; } cases[] = {
        {tel, brief, AbkAblage::Frage, "same level"},
        {fax, brief, AbkAblage::Unterordnen, "one level below the target"},
        {fax, tel, AbkAblage::Nichts, "already below it"},
        {tel, mail, AbkAblage::Nichts, "below itself"},
        {mail, brief, AbkAblage::Nichts, "two levels apart"},
        {tel, tel, AbkAblage::Nichts, "onto itself"},
    };
    for (const auto& c : cases) EXPECT_EQ(v.Ablage(c.gezogen, c.ziel), c.ablage) << c.why;
}

TEST_F(CodeListTree, MovesAreStoredInTheGroupAndKeepTheCodes) {
    dm().GlNKz = "7";
    AbkVw v(dm(), "K", "");
    v.Liste_Lesen(true);
    // One row is written, namely TEL with its new Gruppe. FAX and MAIL keep theirs and come along
    // because they hang under TEL.
    ASSERT_TRUE(v.Unterordnen(tel, brief).ok());
    EXPECT_TRUE(dm().GlModify);
    EXPECT_EQ(gruppe(tel), brief);
    EXPECT_EQ(row(tel)->str("Abk"), "TEL") << "the code stays";
    EXPECT_EQ(row(tel)->str("AendKenn"), "7");
    const QList<int> ast = v.mitUntereintraegen(brief);
    EXPECT_EQ(QSet<int>(ast.begin(), ast.end()), (QSet<int>{brief, tel, fax, mail})) << "sub-entries move along";

    // MAIL hangs under FAX and FAX under TEL, so one step up puts MAIL under TEL.
    ASSERT_TRUE(v.Hochstufen(mail).ok());
    EXPECT_EQ(gruppe(mail), tel) << "below its grandparent";
    // TEL hangs under BRIEF, which is at the top itself. There is no grandparent, so TEL gets its
    // own number as Gruppe.
    ASSERT_TRUE(v.Hochstufen(tel).ok());
    EXPECT_EQ(gruppe(tel), tel) << "to the top level";
    EXPECT_EQ(v.baum().value(tel), 0);

    dm().GlModify = false;
    const AbkErgebnis top = v.Hochstufen(brief);
    EXPECT_TRUE(top.isRefused());
    // An entry at the top cannot go higher. The refusal carries no text, so a caller has nothing
    // to show.
    EXPECT_TRUE(top.message.isEmpty());
    EXPECT_EQ(v.Unterordnen(mail, mail).status, AbkErgebnis::Status::Refused);
    EXPECT_FALSE(dm().GlModify) << "nothing moved";
}

// Deleting one entry alone lets its sub-entries go to the top: none waits under its number; the next new
// entry takes a new one.
TEST_F(CodeListTree, AnEntryDeletedAloneLetsItsSubEntriesGo) {
    const int termin = add("K", "TERMIN", "Termin");
    const int rueckruf = add("K", "RUECK", "Rückruf", termin);
    AbkVw v(dm(), "K", "");
    v.Liste_Lesen(true);
    // The two entries with the highest numbers are deleted first, which sets up the check on the
    // next number below.
    ASSERT_TRUE(v.Loeschen(rueckruf).ok());
    ASSERT_TRUE(v.Loeschen(termin).ok());
    ASSERT_TRUE(v.Loeschen(tel).ok());
    // FAX hung directly under TEL and goes to the top. MAIL hung under FAX, which still exists, so
    // it stays there.
    EXPECT_EQ(gruppe(fax), fax) << "at the top";
    EXPECT_EQ(gruppe(mail), fax);
    const AbkErgebnis z = v.Speichern(AbkModus::Neu, entry("NEU", "Neu"));
    ASSERT_TRUE(z.ok()) << z.message.toStdString();
    // The highest number left in the table is 5, for ZETTEL, and Rückruf had 7. The new entry must
    // get 8, so the next number cannot simply be the highest one present plus one.
    EXPECT_EQ(z.key, rueckruf + 1) << "a new number: a deleted entry's is never given again";
    EXPECT_EQ(v.mitUntereintraegen(int(z.key)), QList<int>{int(z.key)});
    EXPECT_EQ(testsupport::baumFehler(conn(), "VAKO058", true).join("; ").toStdString(), "");
}

// A code list that already holds a ring (Telefon under E-Mail, below Telefon): a move into it returns,
// refused with the ring named.
TEST_F(CodeListTree, AMoveIntoARingNamesTheRing) {
    // TEL now hangs under MAIL, MAIL under FAX and FAX under TEL, so none of the three leads up to
    // the top.
    conn().execute("UPDATE VAKO058 SET Gruppe=? WHERE LfdNr=?", {mail, tel});
    AbkVw v(dm(), "K", "");
    v.Liste_Lesen(true);
    ASSERT_EQ(v.Ablage(brief, zettel), AbkAblage::Frage);
    // ZETTEL is hung under TEL in the table after the list was read. The list still shows it at
    // the top, so the ring has to be noticed in the database during the move.
    conn().execute("UPDATE VAKO058 SET Gruppe=? WHERE LfdNr=?", {tel, zettel});
    const AbkErgebnis r = v.Unterordnen(brief, zettel);
    EXPECT_TRUE(r.isFailed());
    // The way up from ZETTEL runs through TEL, MAIL and FAX and returns to TEL. The check must
    // stop at the first entry met twice, or it would never end.
    EXPECT_EQ(r.message, "FEHLER:\r\n\r\nDie Kürzel-Liste enthält einen Ring: Telefon > E-Mail > Telefax > Telefon\r\n\"Brief\" wird nicht verschoben.");
    EXPECT_EQ(gruppe(brief), brief);
}

// Two workstations with their lists read before: A deletes "Termin" (the newest entry) with its sub-entries,
// moves or saves; B, started at A's step with A's transaction open, moves "Notiz" under "Termin" or saves a
// new entry into its group, or the other way round. Every case ends as a serial order: what came first
// under "Termin" goes with it, what comes after finds it gone; two crossing moves make no ring; the next
// new entry takes no orphan. The control moves under "Brief" instead.
enum class AbkSchritt { LoeschenMitUnter, ZiehenUnterTermin, ZiehenUnterBrief, NeuInTermin, BriefUnterNotiz, NotizUnterBrief };

// One race: the steps of A and B, the halt point in A's step at which B is let go, whether B is
// refused, and whether the entry "Notiz" still exists at the end.
struct AbkFall {
    const char* name;
    AbkSchritt erster, zweiter;
    const char* halt;
    bool zweiterAbgelehnt;
    bool notizBleibt;
};

void PrintTo(const AbkFall& f, std::ostream* os) { *os << f.name; }

class KuerzelWettlauf : public CodeListTree, public ::testing::WithParamInterface<AbkFall> {};

TEST_P(KuerzelWettlauf, TheTreeEndsAsASerialOrderLeavesIt) {
    const AbkFall fall = GetParam();
    const auto a = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(a);
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        const int termin = add("K", "TERMIN", "Termin");
        add("K", "RUECK", "Rückruf", termin);
        // Carries out one step on the list it is given. Both workstations use it, so a step does
        // the same whether it comes first or second.
        const auto tue = [&](AbkVw& v, AbkSchritt schritt) {
            switch (schritt) {
            case AbkSchritt::LoeschenMitUnter: return v.Loeschen(termin, true);
            case AbkSchritt::ZiehenUnterTermin: return v.Unterordnen(zettel, termin);
            case AbkSchritt::ZiehenUnterBrief: return v.Unterordnen(zettel, brief);
            case AbkSchritt::BriefUnterNotiz: return v.Unterordnen(brief, zettel);
            case AbkSchritt::NotizUnterBrief: return v.Unterordnen(zettel, brief);
            case AbkSchritt::NeuInTermin: {
                Kuerzel k = entry("ANRUF", "Anruf");
                k.Gruppe = termin;
                return v.Speichern(AbkModus::Neu, k);
            }
            }
            return AbkErgebnis::failed("?");
        };
        // B reads its list before A starts and acts once A is at its step
        std::atomic<bool> gelesen{false}, los{false}, fertig{false};
        // The number of B's server process. With it the main thread can ask PostgreSQL whether B
        // is waiting for a lock.
        std::atomic<qint64> pid{0};
        AbkErgebnis zweite = AbkErgebnis::failed("nicht gelaufen");
        std::thread b([&] {
            if (const auto ws = testsupport::workstation(conn().params(), "B")) {
                if (testsupport::usingPostgres()) pid = ws->db().scalar("SELECT pg_backend_pid()").toLongLong();
                AbkVw v(*ws, "K", "");
                // Read before A acts, so B decides with a list that does not know A's change.
                v.Liste_Lesen(true);
                gelesen = true;
                while (!los) std::this_thread::sleep_for(std::chrono::milliseconds(1));
                zweite = tue(v, fall.zweiter);
                ws->connection->close();
            }
            // Set here again for the case that B got no connection. Otherwise the main thread
            // would wait for the flag forever.
            gelesen = true;
            fertig = true;
        });
        while (!gelesen) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        AbkVw va(*a, "K", "");
        va.Liste_Lesen(true);
        // The hook is called at the steps of both workstations. Once los is set it returns at
        // once, so B's own steps pass without stopping.
        core::haltepunkt = [&](const char* schritt) {
            if (los || qstrcmp(schritt, fall.halt) != 0) return;
            los = true;
            // A goes on when B is seen waiting for A's lock. Without this A could finish first,
            // and the two steps would just run one after the other.
            if (testsupport::usingPostgres()) { EXPECT_TRUE(testsupport::wartetAufSperre(conn(), pid, fertig)) << "B never waited for A"; }
        };
        const AbkErgebnis erste = tue(va, fall.erster);
        core::haltepunkt = nullptr;
        // Releases B even if A never reached the halt point, because join would hang otherwise.
        los = true;
        b.join();
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        if (fall.zweiterAbgelehnt) {
            EXPECT_TRUE(zweite.isRefused()) << zweite.message.toStdString();
            // A refused second step must come with a text the user can read.
            EXPECT_FALSE(zweite.message.isEmpty());
        } else {
            EXPECT_TRUE(zweite.ok()) << zweite.message.toStdString();
        }
        EXPECT_EQ(bool(row(zettel)), fall.notizBleibt);
        EXPECT_EQ(testsupport::baumFehler(conn(), "VAKO058", true).join("; ").toStdString(), "");
        // the next new entry adopts nothing
        AbkVw v(dm(), "K", "");
        v.Liste_Lesen(true);
        const AbkErgebnis z = v.Speichern(AbkModus::Neu, entry("NEU", "Neu"));
        ASSERT_TRUE(z.ok()) << z.message.toStdString();
        // If the number of the deleted "Termin" were given out again, a row still pointing to it
        // would suddenly hang under the new entry.
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO058 WHERE Gruppe=? AND LfdNr<>?", {z.key, z.key}).toInt(), 0)
            << "a new entry took the number of a deleted one and its orphans";
        // back to the fixture's tree
        conn().execute("DELETE FROM VAKO058 WHERE LfdNr>?", {zettel});
        // In the case where "Notiz" was deleted together with "Termin" it is added again and gets
        // a new number, which the member takes over.
        if (!row(zettel)) zettel = add("K", "ZETTEL", "Notiz");
        for (const int nr : {brief, zettel}) conn().execute("UPDATE VAKO058 SET Gruppe=LfdNr WHERE LfdNr=?", {nr});
        // Entries saved through AbkVw were not counted by next_. Without this line add() could use
        // a number that is taken.
        next_ = conn().scalar("SELECT MAX(LfdNr) FROM VAKO058").toInt();
    }
    a->connection->close();
}

// "Notiz" disappears in just one case, where it was moved under "Termin" before the deletion. A
// deletion that comes first makes the later move or new entry fail, and of two crossing moves the
// second is refused. The control shows that a deletion does not hinder a move to a place it does
// not touch.
INSTANTIATE_TEST_SUITE_P(
    Faelle, KuerzelWettlauf,
    ::testing::Values(
        AbkFall{"LoeschenDannZiehen", AbkSchritt::LoeschenMitUnter, AbkSchritt::ZiehenUnterTermin, "abk.geloescht", true, true},
        AbkFall{"ZiehenDannLoeschen", AbkSchritt::ZiehenUnterTermin, AbkSchritt::LoeschenMitUnter, "abk.verschiebenGeprueft", false, false},
        AbkFall{"LoeschenDannNeu", AbkSchritt::LoeschenMitUnter, AbkSchritt::NeuInTermin, "abk.geloescht", true, true},
        AbkFall{"NeuDannLoeschen", AbkSchritt::NeuInTermin, AbkSchritt::LoeschenMitUnter, "abk.gruppeGeprueft", false, true},
        AbkFall{"KreuzendeZuege", AbkSchritt::BriefUnterNotiz, AbkSchritt::NotizUnterBrief, "abk.verschiebenGeprueft", true, true},
        AbkFall{"KontrolleLoeschenDannZiehenUnterBrief", AbkSchritt::LoeschenMitUnter, AbkSchritt::ZiehenUnterBrief, "abk.geloescht", false,
                true}),
    [](const ::testing::TestParamInfo<AbkFall>& i) { return std::string(i.param.name); });

// Two workstations, each with its own list read now and then, make random moves, step-ups, new entries and
// deletions at once (fixed seeds, bounded): the code list ends with no ring and no entry under a missing one.
TEST_F(CodeListTree, RandomTreeWorkOnTwoWorkstationsKeepsTheListATree) {
    constexpr int kSchritte = 60;
    struct Lauf {
        QString fehler;
        // Counted so that the test can tell whether the random steps built a tree at all.
        int gehaengt = 0;   // moves and new entries under another that were done
    };
    const auto arbeit = [&](unsigned saat) {
        Lauf lauf;
        const auto ws = testsupport::workstation(conn().params(), QString::number(saat));
        if (!ws) return Lauf{QStringLiteral("keine Verbindung")};
        std::mt19937 zufall(saat);
        AbkVw v(*ws, "K", "");
        for (int i = 0; i < kSchritte; ++i) {
            // Read again at every fifth step, so some steps in between may work with entries that
            // the other workstation has already moved or deleted.
            if (i % 5 == 0 || v.liste().size() < 4) v.Liste_Lesen(false);
            // Picks a random entry of the list, or 0 when the list is empty, which spares a
            // remainder by zero.
            const auto eins = [&] { return v.liste().isEmpty() ? 0 : v.liste().at(int(zufall() % v.liste().size())).LfdNr; };
            AbkErgebnis r;
            bool haengt = false;
            // With fewer than four entries the step is a new entry, so the deletions cannot empty
            // the list for good. Otherwise three of eight values move an entry, one steps it up,
            // two add and two delete.
            switch (v.liste().size() < 4 ? 4 : zufall() % 8) {
            case 0:
            case 1:
            case 2: r = v.Unterordnen(eins(), eins()), haengt = true; break;
            case 3: r = v.Hochstufen(eins()); break;
            case 4:
            case 5: {
                Kuerzel k = entry(QStringLiteral("Z%1_%2").arg(saat).arg(i), QStringLiteral("Zufall %1").arg(i));
                k.Gruppe = eins();
                r = v.Speichern(AbkModus::Neu, k);
                haengt = true;
                break;
            }
            // One deletion in three takes the sub-entries along. The others leave them to go to
            // the top.
            default: r = v.Loeschen(eins(), zufall() % 3 == 0);
            }
            // Refusals are normal here, for instance when an entry is moved below itself or is
            // already gone. A failure is an error of the test.
            if (r.isFailed()) lauf.fehler += r.message + QLatin1Char('\n');
            if (r.ok() && haengt) ++lauf.gehaengt;
        }
        ws->connection->close();
        return lauf;
    };
    Lauf lb;
    // lb is written by the thread and read after join, so it needs no lock.
    std::thread b([&] { lb = arbeit(11); });
    const Lauf la = arbeit(5);
    b.join();
    EXPECT_EQ(la.fehler, QString());
    EXPECT_EQ(lb.fehler, QString());
    // An empty text from baumFehler means the table holds neither a ring nor an entry under a
    // missing one.
    EXPECT_EQ(testsupport::baumFehler(conn(), "VAKO058", true).join("; ").toStdString(), "");
    EXPECT_GT(la.gehaengt + lb.gehaengt, 10) << "the run hung entries under others at all";
}

TEST_F(CodeList, OrderKindsAndDefectClassesKeepTheirFamilysGroup) {
    const int head = orderKindHead();
    orderKinds(head, 2);
    AbkVw arten(dm(), "FI", "AUFTRAGSART");
    arten.Liste_Lesen(true);
    const int a = arten.liste().at(0).LfdNr, b = arten.liste().at(1).LfdNr;
    // Both kinds are on the same level, which would bring the question for other entries. Order
    // kinds must stay directly under their head, so the drop does nothing and a direct call is
    // refused too.
    EXPECT_EQ(arten.Ablage(a, b), AbkAblage::Nichts);
    EXPECT_TRUE(arten.Unterordnen(a, b).isRefused());
    EXPECT_EQ(row(a)->toInt("Gruppe"), head);
}

TEST(CodeListRules, IntervalDays) {
    // A month counts as 30 days, a year as 365 and a week as 7: 6 months give 180, 2 years 730 and
    // 3 weeks 21. KEINER gives 0 whatever the count, while an empty or unreadable count gives no
    // value at all.
    const struct { const char* einheit; const char* anzahl; std::optional<int> tage; } cases[] = {
        {"Monat", "6", 180}, {"Jahre", "2", 730}, {"Woche", "3", 21}, {"Tag", "10", 10},
        {"KEINER", "5", 0},  {"Monat", "", std::nullopt}, {"Monat", "x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(abkAbstandTage(c.einheit, c.anzahl), c.tage) << c.einheit << " " << c.anzahl;
    // Blanks at the ends go first, then the text is cut to 32. In the other order the leading
    // blanks would take up two of the 32 places.
    EXPECT_EQ(abkTreeTitle("  " + QString(40, 'a') + " "), QString(32, 'a'));
    EXPECT_EQ(abkFarbe("clRed"), "clRed");
    EXPECT_EQ(abkNachweisTitel(1), " Insgesamt 1 Objekt der Prüfart zugeordnet");
    EXPECT_EQ(abkNachweisTitel(2), " Insgesamt 2 Objekte der Prüfart zugeordnet");
}

// ---- usage of order kinds ---------------------------------------------------------------------------

TEST_F(CodeList, UsageListsLiveObjectsOfTheOrderKind) {
    insertRecord(conn(), "VAKO033", Record{{"LfdNr", 4}, {"Gruppe", 4}, {"Klasse", "Schaukel"}});
    // Object 1 is its own group and thus the place, and objects 2 to 5 belong to it. The two last
    // arguments decide whether an object counts as live.
    auto object = [&](int lfd, int gruppe, const QString& name, QVariant dauerEntf, QVariant loeDat) {
        insertRecord(conn(), "VAKO010",
                     Record{{"Mandant", 1}, {"LfdNr", lfd}, {"Gruppe", gruppe}, {"ObjektBezeichnung", name}, {"ObjektKlassenId", 4},
                            {"Ort_OT", "Nord"}, {"Dauer_Entf", dauerEntf}, {"LoeDat", loeDat}});
    };
    object(1, 1, "Platz am Bach", QVariant(), QVariant());
    // A Dauer_Entf of 0 counts like an empty one, so this object is listed. The 9 on the next
    // object takes that one out.
    object(2, 1, "Nestschaukel", 0, QVariant());
    object(3, 1, "Alte Schaukel", 9, QVariant());
    object(4, 1, "Gelöschte Schaukel", QVariant(), QDateTime(QDate(2024, 1, 2), QTime(8, 0)));
    object(5, 1, "Andere Prüfart", QVariant(), QVariant());
    int n = 0;
    // Objects 2, 3 and 4 are assigned to order kind 3, but 3 is removed and 4 is deleted, so just
    // object 2 remains in the result.
    for (int obj : {2, 3, 4})
        insertRecord(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", ++n}, {"LfdNr_VAKO010", obj}, {"PruefLfdNr", 3}});
    insertRecord(conn(), "VAKO017", Record{{"Mandant", 1}, {"LfdNr", ++n}, {"LfdNr_VAKO010", 5}, {"PruefLfdNr", 4}});

    AbkVw v(dm(), "FI", "AUFTRAGSART");
    bool ok = false;
    const QList<NachweisZeile> rows = v.Nachweis(3, &ok);
    ASSERT_TRUE(ok);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].LfdNr, 2);
    EXPECT_EQ(rows[0].ObjektBezeichnung, "Nestschaukel");
    EXPECT_EQ(rows[0].Klasse, "Schaukel");
    // The name of the place comes from object 1, to which Gruppe points.
    EXPECT_EQ(rows[0].Platzname, "Platz am Bach");
    EXPECT_EQ(rows[0].Ort_OT, "Nord");
    // The live objects are 1, 2 and 5. Objects 3 and 4 stay out here as well.
    EXPECT_EQ(v.Nachweis(0, &ok).size(), 3) << "without a number every live object with a class";
}

// ---- the window -------------------------------------------------------------------------------------

using testsupport::kind;

TEST_F(CodeList, WindowCreatesChangesAndDeletesThroughItsButtons) {
    const int tel = add("A", "TEL", "Telefon");
    TFrm_AbkVw f(dm(), "A", "");
    EXPECT_EQ(f.modus(), AbkModus::Info);
    // The window opens in the Info mode with the first entry already shown.
    EXPECT_EQ(kind<QLineEdit>(f, "edAbk")->text(), "TEL");
    EXPECT_FALSE(kind<QPushButton>(f, "btnSpeichern")->isEnabled());

    kind<QPushButton>(f, "btnAnlegen")->click();
    EXPECT_EQ(f.modus(), AbkModus::Neu);
    kind<QLineEdit>(f, "edAbk")->setText("ZZ");
    EXPECT_FALSE(kind<QPushButton>(f, "btnSpeichern")->isEnabled()) << "not before the name is filled";
    kind<QLineEdit>(f, "edBezeichnung")->setText("Zeta");
    kind<QPushButton>(f, "btnSpeichern")->click();
    EXPECT_EQ(f.modus(), AbkModus::Info);
    const auto saved = conn().first("SELECT * FROM VAKO058 WHERE Abk=?", {QStringLiteral("ZZ")});
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->str("Bezeichnung"), "Zeta");
    EXPECT_EQ(saved->toInt("Gruppe"), saved->toInt("LfdNr")) << "a general abbreviation starts a group of its own";
    EXPECT_EQ(kind<QTreeWidget>(f, "TreeView")->topLevelItemCount(), 2);

    kind<QPushButton>(f, "btnAendern")->click();
    EXPECT_EQ(f.modus(), AbkModus::Aendern);
    kind<QLineEdit>(f, "edKurztext")->setText("letzter Buchstabe");
    kind<QPushButton>(f, "btnSpeichern")->click();
    EXPECT_EQ(conn().scalar("SELECT Kurztext FROM VAKO058 WHERE Abk=?", {QStringLiteral("ZZ")}).toString(), "letzter Buchstabe");

    kind<QPushButton>(f, "btnAendern")->click();
    // Queued before the click, because the question is asked inside the click.
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "btnLoeschen")->click();
    EXPECT_TRUE(msgs_.contains("endgültig zu LÖSCHEN?"));
    // The saved entry stays selected, so the deletion takes "ZZ" and leaves "TEL".
    EXPECT_EQ(count058(), 1);
    EXPECT_TRUE(row(tel));
}

// Entries made in "Feld-Inhalte" on an empty code list are offered by the pick lists of their field,
// whether the second entry joins the first one's group or starts its own.
TEST_F(CodeList, FieldValuesMadeInTheWindowReachTheirPickLists) {
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        // The list must be empty in every round, since the question about the group depends on an
        // entry being there already.
        conn().execute("DELETE FROM VAKO058");
        TFrm_AbkVw f(dm(), "FI", "");
        f.show();
        // Makes one entry as a user would: new, choose the field, type the name and, if given, the
        // key, then save. Returning to Info shows that the save went through.
        auto neu = [&](const QString& familie, const QString& name, const QString& schluessel) {
            kind<QPushButton>(f, "btnAnlegen")->click();
            kind<QComboBox>(f, "cbFamilie")->setCurrentText(familie);
            testsupport::tippe(kind<QLineEdit>(f, "edBezeichnung"), name);
            if (!schluessel.isEmpty()) testsupport::tippe(kind<QLineEdit>(f, "edArtNr"), schluessel);
            kind<QPushButton>(f, "btnSpeichern")->click();
            EXPECT_EQ(f.modus(), AbkModus::Info) << name.toStdString();
        };
        neu("PLATZKATEGORIE", QString::fromUtf8("Spielplatz öffentlich"), "SPO");
        // Queued after the first entry on purpose. That one finds nothing selected and asks
        // nothing, so the answer is meant for the second.
        antwort.naechste(msgs_);   // join the selected entry's group?
        neu("FALLSCHUTZ", "Rasen", {});
        EXPECT_TRUE(msgs_.contains("eingeordnet werden?"));

        // The pick list offers the place category by name and gives its key, "SPO", as the code.
        const Liste058 kategorien = Versorg_Liste_vako058(dm(), "S", "PLATZKATEGORIE");
        EXPECT_EQ(kategorien.li_ergbez, QStringList{QString::fromUtf8("Spielplatz öffentlich")});
        EXPECT_EQ(kategorien.li_ergabk, QStringList{"SPO"});
        EXPECT_EQ(Versorg_Liste_vako058(dm(), "SPP", "FALLSCHUTZ").li_ergtext, QStringList{"Rasen"})
            << "named without a short text: offered by its name";
        // Otherwise the question of this round would still be recorded and satisfy the contains
        // check of the next one.
        msgs_.clear();
    }
}

TEST_F(CodeListTree, WindowMovesEntriesWithTheQuestion) {
    TFrm_AbkVw f(dm(), "K", "");
    auto* tree = kind<QTreeWidget>(f, "TreeView");
    // Collects the texts of the top level in the order shown, each made of code, semicolon and
    // name.
    auto topTexts = [&] {
        QStringList out;
        for (int i = 0; i < tree->topLevelItemCount(); ++i) out << tree->topLevelItem(i)->text(0);
        return out;
    };
    EXPECT_EQ(topTexts(), (QStringList{"BRIEF;Brief", "TEL;Telefon", "ZETTEL;Notiz"}));
    EXPECT_TRUE(kind<QLineEdit>(f, "edArtNr")->isHidden()) << "entry kinds have no key";

    // "No" does not cancel the drop: the entry is placed before the target in the tree, and a
    // second box names its new neighbour. Nothing is written to the table.
    msgs_.answerNext(platform::MsgAnswer::No);
    f.ablegen(zettel, tel);
    EXPECT_EQ(msgs_.texts(), (QStringList{"Frage:\r\n\r\nWollen Sie \"ZETTEL;Notiz\" unter \"TEL;Telefon\" EINFÜGEN?",
                                          "Hinweis:\r\n\r\nDer vorhergehende Node ist BRIEF;Brief"}));
    EXPECT_EQ(topTexts(), (QStringList{"BRIEF;Brief", "ZETTEL;Notiz", "TEL;Telefon"})) << "placed before the target";
    EXPECT_EQ(gruppe(zettel), zettel) << "No stores nothing";
    EXPECT_FALSE(dm().GlModify);

    msgs_.clear();
    msgs_.answerNext(platform::MsgAnswer::No);
    // Before BRIEF there is no other entry, so the second box says that the moved entry is the
    // first one.
    f.ablegen(zettel, brief);
    EXPECT_TRUE(msgs_.contains("Hinweis:\r\n\r\nDer verschobene Node ist ist der erste Node des Astes"));

    msgs_.answerNext(platform::MsgAnswer::Yes);
    f.ablegen(zettel, tel);
    EXPECT_EQ(gruppe(zettel), tel);
    EXPECT_TRUE(dm().GlModify);
    // ZETTEL is missing from the top level because it now hangs under TEL.
    EXPECT_EQ(topTexts(), (QStringList{"BRIEF;Brief", "TEL;Telefon"}));

    msgs_.clear();
    f.ablegen(mail, brief);   // from two levels below: nothing, and no question
    EXPECT_TRUE(msgs_.texts().isEmpty());
    EXPECT_EQ(gruppe(mail), fax);

    // The step up works on the selected entry, so FAX has to be selected first. TEL is the second
    // entry at the top after the move above.
    tree->setCurrentItem(tree->topLevelItem(1)->child(0));   // FAX below TEL
    ASSERT_EQ(f.regeln().liste().size(), 5);
    f.hochstufen();
    EXPECT_EQ(gruppe(fax), fax);
    // FAX goes to the top and is sorted in by its code, between BRIEF and TEL.
    EXPECT_EQ(topTexts(), (QStringList{"BRIEF;Brief", "FAX;Telefax", "TEL;Telefon"}));
    EXPECT_EQ(tree->currentItem()->text(0), "FAX;Telefax") << "the moved entry stays selected";
}

TEST_F(CodeList, WindowShowsTheCheckAndKeepsTheInput) {
    TFrm_AbkVw f(dm(), "K", "");
    kind<QPushButton>(f, "btnAnlegen")->click();
    // A filled name is enough to enable the save button. The missing code is therefore found by
    // the check during the save.
    kind<QLineEdit>(f, "edBezeichnung")->setText("ohne Kürzel");
    kind<QPushButton>(f, "btnSpeichern")->click();
    EXPECT_EQ(msgs_.texts(), QStringList{kAbkMindestKuerzel});
    EXPECT_EQ(f.modus(), AbkModus::Neu);
    EXPECT_EQ(kind<QLineEdit>(f, "edBezeichnung")->text(), "ohne Kürzel");
    EXPECT_EQ(count058(), 0);
}

// Typed input of a new or changed order kind is not lost without a question: Escape, the close box and
// "Schließen" ask to save it ("Ja" saves and closes unless the save is refused), a click on another entry
// asks to drop it ("Nein" and Enter keep it). Nothing typed: no question.
TEST_F(CodeList, WindowAsksBeforeTypedInputIsLost) {
    orderKinds(orderKindHead(), 3);
    // The LfdNr of "Art 3", the last row added so far. It marks the border between the rows to
    // keep and those made by a case.
    const int art3 = next_;
    enum class Weg { Escape, Kreuz, Schliessen, Zeile };
    enum class Eingabe { Nichts, Neu, NeuOhneSchluessel, Aenderung };
    enum class Db { Unveraendert, NeuGespeichert, AenderungGespeichert };
    // The table of answers holds yes, no and Enter in this order. Enter stands for whatever button
    // the box has as its default.
    const testsupport::Antwort* ja = &testsupport::kJaNeinEnter[0];
    const testsupport::Antwort* nein = &testsupport::kJaNeinEnter[1];
    const testsupport::Antwort* enter = &testsupport::kJaNeinEnter[2];
    // One way of leaving typed input, with the answer given and everything that must hold
    // afterwards.
    struct Fall {
        const char* wie;
        Weg weg;
        Eingabe eingabe;
        const testsupport::Antwort* antwort;   // null: no question may come
        QStringList texte;                     // every box shown
        Db db;
        bool offen;           // the window stays open ...
        bool eingabeBleibt;   // ... with the input in its mode, else showing the clicked entry
    };
    const QStringList speichern{kAbkSpeichernFrage}, verwerfen{kAbkVerwerfen};
    // The default answer differs between the two questions. On closing, Enter saves like "Ja",
    // while on a click in the tree Enter keeps the input like "Nein". A save that is refused for
    // lack of a key shows a second box and leaves the window open.
    const Fall faelle[] = {
        {"Escape, Ja", Weg::Escape, Eingabe::Neu, ja, speichern, Db::NeuGespeichert, false, false},
        {"Escape, Nein", Weg::Escape, Eingabe::Neu, nein, speichern, Db::Unveraendert, false, false},
        {"Escape, Enter", Weg::Escape, Eingabe::Neu, enter, speichern, Db::NeuGespeichert, false, false},
        {"Schließen, Ja", Weg::Schliessen, Eingabe::Neu, ja, speichern, Db::NeuGespeichert, false, false},
        {"Schließen, Nein", Weg::Schliessen, Eingabe::Neu, nein, speichern, Db::Unveraendert, false, false},
        {"Kreuz, Ja", Weg::Kreuz, Eingabe::Neu, ja, speichern, Db::NeuGespeichert, false, false},
        {"Kreuz, Nein", Weg::Kreuz, Eingabe::Neu, nein, speichern, Db::Unveraendert, false, false},
        {"Escape, Ja, ohne Schlüssel", Weg::Escape, Eingabe::NeuOhneSchluessel, ja, {kAbkSpeichernFrage, kAbkAtrSchluesselLeer},
         Db::Unveraendert, true, true},
        {"Escape, Ja, Änderung", Weg::Escape, Eingabe::Aenderung, ja, speichern, Db::AenderungGespeichert, false, false},
        {"Kreuz, Nein, Änderung", Weg::Kreuz, Eingabe::Aenderung, nein, speichern, Db::Unveraendert, false, false},
        {"Escape, nichts getippt", Weg::Escape, Eingabe::Nichts, nullptr, {}, Db::Unveraendert, false, false},
        {"Zeile, Ja", Weg::Zeile, Eingabe::Neu, ja, verwerfen, Db::Unveraendert, true, false},
        {"Zeile, Nein", Weg::Zeile, Eingabe::Neu, nein, verwerfen, Db::Unveraendert, true, true},
        {"Zeile, Enter", Weg::Zeile, Eingabe::Neu, enter, verwerfen, Db::Unveraendert, true, true},
        {"Zeile, Ja, Änderung", Weg::Zeile, Eingabe::Aenderung, ja, verwerfen, Db::Unveraendert, true, false},
        {"Zeile, Nein, Änderung", Weg::Zeile, Eingabe::Aenderung, nein, verwerfen, Db::Unveraendert, true, true},
        {"Zeile, nichts getippt", Weg::Zeile, Eingabe::Nichts, nullptr, {}, Db::Unveraendert, true, false},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        // Each case starts from the head and three kinds, with the short text of "Art 3" as it
        // was.
        conn().execute("DELETE FROM VAKO058 WHERE LfdNr>?", {art3});
        conn().execute("UPDATE VAKO058 SET Kurztext=? WHERE LfdNr=?", {QStringLiteral("Kurz 3"), art3});
        TFrm_AbkVw f(dm(), "FI", "AUFTRAGSART");
        f.show();
        auto* tree = kind<QTreeWidget>(f, "TreeView");
        auto* bezeichnung = kind<QLineEdit>(f, "edBezeichnung");
        QLineEdit* getippt = bezeichnung;
        if (fall.eingabe == Eingabe::Aenderung) {
            tree->setCurrentItem(tree->topLevelItem(2));   // Art 3
            kind<QPushButton>(f, "btnAendern")->click();
            getippt = kind<QLineEdit>(f, "edKurztext");
            // The typed text goes to the end of the stored one, which gives "Kurz 3 neu".
            testsupport::tippe(getippt, " neu");
        } else {
            kind<QPushButton>(f, "btnAnlegen")->click();
            if (fall.eingabe != Eingabe::Nichts) testsupport::tippe(bezeichnung, "Sonderprüfung");
            // Without this line the key stays empty and the save is refused. "SOND" contains an S,
            // so no question about the key gets in the way.
            if (fall.eingabe == Eingabe::Neu) testsupport::tippe(kind<QLineEdit>(f, "edArtNr"), "SOND");
        }
        // Mode, text and selected entry are noted after typing and before leaving, for comparison
        // in the cases where the input must stay.
        const AbkModus modus = f.modus();
        const QString text = getippt->text();
        QTreeWidgetItem* vorher = tree->currentItem();
        msgs_.clear();
        if (fall.antwort) fall.antwort->naechste(msgs_);
        switch (fall.weg) {
        case Weg::Escape: testsupport::taste(getippt, Qt::Key_Escape); break;
        case Weg::Kreuz: f.close(); break;
        case Weg::Schliessen: kind<QPushButton>(f, "btnSchliessen")->click(); break;
        case Weg::Zeile: testsupport::klickeZeile(tree, 1); break;   // Art 2: neither shown before nor changed
        }

        EXPECT_EQ(msgs_.texts(), fall.texte);
        EXPECT_EQ(f.isVisible(), fall.offen);
        // The head and three kinds make four rows, and a saved new kind makes five.
        EXPECT_EQ(count058(), fall.db == Db::NeuGespeichert ? 5 : 4) << "nothing half-written";
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO058 WHERE Bezeichnung=? AND ArtNr=?", {QStringLiteral("Sonderprüfung"), QStringLiteral("SOND")}).toInt(),
                  fall.db == Db::NeuGespeichert ? 1 : 0);
        EXPECT_EQ(row(art3)->str("Kurztext"), fall.db == Db::AenderungGespeichert ? "Kurz 3 neu" : "Kurz 3");
        // The checks below look at the window's content, which matters just for cases that leave
        // it open.
        if (!fall.offen) continue;
        if (fall.eingabeBleibt) {
            EXPECT_EQ(f.modus(), modus);
            EXPECT_EQ(getippt->text(), text);
            EXPECT_EQ(tree->currentItem(), vorher) << "the tree goes back to the entry being edited";
        } else {
            EXPECT_EQ(f.modus(), AbkModus::Info);
            // With the input dropped, the window shows the entry that was clicked.
            EXPECT_EQ(bezeichnung->text(), "Art 2");
        }
    }
}

// A save that fails (the entry was removed at another workstation meanwhile) says so and keeps what was typed.
TEST_F(CodeList, WindowKeepsTheInputWhenTheSaveFails) {
    orderKinds(orderKindHead(), 3);
    const int art3 = next_;
    TFrm_AbkVw f(dm(), "FI", "AUFTRAGSART");
    f.show();
    auto* tree = kind<QTreeWidget>(f, "TreeView");
    tree->setCurrentItem(tree->topLevelItem(2));
    kind<QPushButton>(f, "btnAendern")->click();
    auto* kurz = kind<QLineEdit>(f, "edKurztext");
    testsupport::tippe(kurz, " neu");
    // Plays the other workstation: the row goes while the window still has it open for changing.
    conn().execute("DELETE FROM VAKO058 WHERE LfdNr=?", {art3});
    kind<QPushButton>(f, "btnSpeichern")->click();
    EXPECT_EQ(msgs_.texts(), QStringList{kAbkNichtGespeichert});
    // The mode stays as well, so the input still counts as unsaved, which the question on closing
    // then shows.
    EXPECT_EQ(f.modus(), AbkModus::Aendern);
    EXPECT_EQ(kurz->text(), "Kurz 3 neu");
    // closing still asks: the input is not given up silently
    msgs_.clear();
    msgs_.answerNext(platform::MsgAnswer::No);
    kind<QPushButton>(f, "btnSchliessen")->click();
    EXPECT_EQ(msgs_.texts(), QStringList{kAbkSpeichernFrage});
    EXPECT_FALSE(f.isVisible());
}

// A kind keyed without "S" is not offered by orders and objects: saving one says so first; "Nein" and Enter
// keep the input with the focus on the key, "Ja" saves it as typed. A key with "S" is saved unasked.
TEST_F(CodeList, OrderKindKeyedWithoutSAsksFirst) {
    orderKinds(orderKindHead(), 2);
    const int vorher = count058();
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        // Removes the entry that the "Ja" round saved, so each round compares with the same count.
        conn().execute("DELETE FROM VAKO058 WHERE Bezeichnung=?", {QStringLiteral("Jahreshauptinspektion")});
        msgs_.clear();
        TFrm_AbkVw f(dm(), "FI", "AUFTRAGSART");
        f.show();
        kind<QPushButton>(f, "btnAnlegen")->click();
        testsupport::tippe(kind<QLineEdit>(f, "edBezeichnung"), "Jahreshauptinspektion");
        testsupport::tippe(kind<QLineEdit>(f, "edArtNr"), "JHI");
        // The answer is ready before the click on save, since the question comes up during that
        // click.
        antwort.naechste(msgs_);
        kind<QPushButton>(f, "btnSpeichern")->click();
        EXPECT_EQ(msgs_.texts(), QStringList{auftragsArtOhneSFrage("JHI")});
        EXPECT_EQ(count058(), vorher + (antwort.ja() ? 1 : 0));
        EXPECT_EQ(f.modus(), antwort.ja() ? AbkModus::Info : AbkModus::Neu);
        if (!antwort.ja()) {
            // The focus goes to the key because that is the field the question is about.
            EXPECT_EQ(f.focusWidget(), kind<QLineEdit>(f, "edArtNr"));
        }
    }
    msgs_.clear();
    TFrm_AbkVw f(dm(), "FI", "AUFTRAGSART");
    kind<QPushButton>(f, "btnAnlegen")->click();
    kind<QLineEdit>(f, "edBezeichnung")->setText("Spielplatz-Jahresprüfung");
    // The key is in lower case, so the check for the S takes no notice of case.
    kind<QLineEdit>(f, "edArtNr")->setText("spp-jhi");
    kind<QPushButton>(f, "btnSpeichern")->click();
    EXPECT_TRUE(msgs_.texts().isEmpty());
    EXPECT_EQ(f.modus(), AbkModus::Info);
}

TEST_F(CodeList, WindowOrderKindShowsTheNextNumberAndComputesTheDays) {
    orderKinds(orderKindHead(), 12);
    TFrm_AbkVw f(dm(), "FI", "AUFTRAGSART");
    EXPECT_EQ(f.windowTitle(), "Verwalten AUFTRAGS-ARTEN");
    EXPECT_FALSE(kind<QLineEdit>(f, "edArtNr")->isHidden());
    kind<QPushButton>(f, "btnAnlegen")->click();
    // The number is shown as soon as a new kind is begun. It is a preview, since the save takes
    // the number from the table.
    EXPECT_EQ(kind<QLineEdit>(f, "edArtLfdNr")->text(), "13");
    EXPECT_EQ(kind<QLineEdit>(f, "edAbk")->text(), "AUFTRAGSART");
    auto* einheit = kind<QComboBox>(f, "cbEinheit");
    einheit->setCurrentText("Jahre");
    auto* anzahl = kind<QLineEdit>(f, "edAnzahl1");
    anzahl->setText("2");
    // QLineEdit sends textEdited for input by the user and not for setText. The days are computed
    // on that signal, so the test sends it itself.
    Q_EMIT anzahl->textEdited("2");
    // Two years at 365 days each.
    EXPECT_EQ(kind<QLineEdit>(f, "edAnzahl2")->text(), "730");
}

} // namespace

// What the user types is what is saved: the name in every character, the key without blanks at its ends,
// and a stored value the user did not touch stays exactly as stored while another field changes.
TEST_F(CodeList, WindowWritesWhatWasTypedAndLeavesUntouchedValuesAsStored) {
    struct Fall {
        const char* name;
        QList<std::pair<const char*, QString>> gespeichert;   // the entry before the window opens
        QList<std::pair<const char*, QString>> getippt;       // fields set while changing
        QList<std::pair<const char*, QString>> erwartet;      // columns afterwards
    };
    // The second case has a stored key with a leading blank, " k1", and changes only the short
    // text: the key keeps its blank. The third types " K9 " into the key and gets "K9". Blanks are
    // thus removed from a key that was typed, not from one merely read and written back.
    const QList<Fall> faelle{
        {"a name with a leading blank and an apostrophe", {}, {{"edBezeichnung", " Kinder's Telefon"}},
         {{"Bezeichnung", " Kinder's Telefon"}}},
        {"stored values left alone while the short text changes", {{"ArtNr", " k1"}, {"Bezeichnung", " Tel 'alt'"}},
         {{"edKurztext", "neu"}}, {{"ArtNr", " k1"}, {"Bezeichnung", " Tel 'alt'"}, {"Kurztext", "neu"}}},
        {"a key typed with blanks", {}, {{"edArtNr", " K9 "}}, {{"ArtNr", "K9"}}},
    };
    const int tel = add("A", "TEL", "Telefon");
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Sets the row to known values first, then the loop puts in what the case wants stored,
        // all before the window reads the entry.
        conn().execute("UPDATE VAKO058 SET ArtNr=?, Bezeichnung=?, Kurztext=? WHERE LfdNr=?",
                       {QStringLiteral("K1"), QStringLiteral("Telefon"), QString(), tel});
        for (const auto& [spalte, wert] : fall.gespeichert)
            conn().execute(QStringLiteral("UPDATE VAKO058 SET %1=? WHERE LfdNr=?").arg(QLatin1String(spalte)), {wert, tel});
        TFrm_AbkVw f(dm(), "A", "");
        kind<QPushButton>(f, "btnAendern")->click();
        ASSERT_EQ(f.modus(), AbkModus::Aendern);
        // Just the fields named in the case are touched. Every other field keeps what the window
        // loaded.
        for (const auto& [feld, text] : fall.getippt) kind<QLineEdit>(f, feld)->setText(text);
        kind<QPushButton>(f, "btnSpeichern")->click();
        // If the save was refused, the collected messages are printed and give the reason.
        EXPECT_EQ(f.modus(), AbkModus::Info) << msgs_.texts().join("|").toStdString();
        const auto r = row(tel);
        for (const auto& [spalte, wert] : fall.erwartet) EXPECT_EQ(r->str(spalte).toStdString(), wert.toStdString()) << spalte;
    }
}
