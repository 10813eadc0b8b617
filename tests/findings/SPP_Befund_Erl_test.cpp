/*
 * Runs the completion functions for findings and tasks against a seeded test database and checks
 * the rows they leave behind. Most tests build a context and an input, save through
 * Speichern_Meldung, and then read completion (VAKO041), finding (VAKO020), task (VAKO040) and
 * object (VAKO010) back to see how a class travels from one to the next. Tests about a second
 * workstation depend on a fixed order: read what the window shows, let the other one write, then
 * save or close from the older copy. The remaining tests cover closing without a save, the limits
 * for changing and deleting, working times and the cost voucher.
 */
#include "findings/SPP_Befund_Erl.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/GeleseneSpeicherung.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

#include <functional>
#include "support/Testaufbau.h"

using namespace findings;

namespace {

// Playground 10 with objects 11 (locked and removed, finding 101 of class 4, finding 102 of class 5)
// and 12 (class 3 from finding 103).
class Erledigung : public testsupport::VakoDbTest {
protected:
    // Taken once per test, with heute derived from it, so that a test running across midnight
    // still compares stored dates with the same day it passed in.
    const QDateTime jetzt = QDateTime::currentDateTime();
    const QDate heute = jetzt.date();

    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base class merely returns from that function, so without this
        // check the seeding would go on with a setup that has already failed.
        if (HasFatalFailure()) return;
        anmelden(1, kStufeErlLoeschen);   // an administrator, who may change and delete every record
        testsupport::zeilenDa(conn(), "VAKO005", {3});   // the staff member another workstation's short sign "3" stamps
        testsupport::kundeWaehlen(dm(), 5);
        testsupport::schluesselDa(conn(), "VAKO061", "AtrNrS", "2026-0007");   // the order the completions are written under
        objekt(10, 1);
        objekt(11, 2);
        objekt(12, 2, 3);
        // Class 9 on object 11 doubles as a marker: neither of its findings has that class, so a 9
        // after a save shows that the object was left alone, while a 5 or 2 shows that it was
        // recomputed from its findings.
        conn().execute("UPDATE VAKO010 SET Fehlerklasse=9, Dauer_Entf='9', EntFerntDat=?, SperrDatum=? WHERE LfdNr=?",{heute.addDays(-20), heute.addDays(-20), 11});
        befund(101, 11, 4);
        befund(102, 11, 5);
        befund(103, 12, 3);
    }
    // Each object is put in group 10, the playground's own number, and the playground itself
    // carries that group too. Class 0 is the default, so a class on playground 10 has to come from
    // a recalculation.
    void objekt(int lfdNr, int art, int fk = 0) {
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", lfdNr}, {"ObjektArt", art}, {"Gruppe", 10}, {"Fehlerklasse", fk}});
    }
    // Letzt_FK starts equal to Fehlerklasse, so a changed Letzt_FK shows that a save or closing
    // reached the finding. The inspection date lies ten days back and matches prfDat in kontext().
    void befund(int lfdNr, int objekt, int fk) {
        testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO010", objekt}, {"Gruppe", 10},
                                               {"Fehlerklasse", fk}, {"Letzt_FK", fk}, {"Prf_Datum", QDateTime(heute.addDays(-10), QTime(9, 0))}});
    }
    // The task is tied to object 11 whatever finding is passed. With the two defaults it has
    // neither result nor completion date, which makes it an open task; passing both makes it a
    // done one.
    void aufgabe(int lfdNr, int befund, const QVariant& ergebnis = {}, const QVariant& erledigt = {}) {
        testsupport::mitGenannten(conn(), "VAKO040", {{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", befund},
                                               {"Ergebnis", ergebnis}, {"Erledigt", erledigt}, {"Kurztext", "Kette tauschen"}});
    }
    // A task row names a single finding; these rows tie it to further ones. That is how task 201,
    // which names finding 101, also reaches finding 102.
    void link(int lfdNr, int befund, int aufgabe) {
        testsupport::mitGenannten(conn(), "VAKO042", {{"Mandant", 1}, {"LfdNr", lfdNr}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", befund},
                                               {"LfdNr_VAKO040", aufgabe}});
    }
    // Object 11 on playground 10 is fixed here, so a test about finding 103 has to set objekt to
    // 12 itself. A 0 for finding or task means that the completion was opened without one.
    ErlKontext kontext(int befund, int aufgabe = 0) {
        ErlKontext k;
        k.objektArt = 2;
        k.objekt = 11;
        k.platz = 10;
        k.befund = befund;
        k.aufgabe = aufgabe;
        k.objName = "Schaukel";
        k.atrNrS = "2026-0007";
        k.prfDat = heute.addDays(-10);
        return k;
    }
    // The net time is left as the empty input mask, so the save has to work it out from 08:00 to
    // 09:30. The quotation marks in the remark show whether the text reaches the completion and
    // the task unharmed.
    ErlEingabe eingabe(int klasse) {
        ErlEingabe e;
        e.meldDat = e.erlDat = heute;
        e.meldName = "Weber";
        e.erlName = "Gartenbau Kunz";
        e.bemerkung = "Kette \"neu\" eingesetzt";
        e.klasse = klasse;
        e.zeitVon = "08:00";
        e.zeitBis = "09:30";
        e.zeitNetto = "__:__";
        return e;
    }
    // What the window shows of a stored record, as its fields hand it back untouched.
    static ErlEingabe angezeigt(const db::Row& satz) {
        // The time texts come from the same function that prepares them for display, so they lose
        // what the display loses, such as seconds. Comparing them with the stored row must not
        // make an untouched time look like an edit.
        const ZeitAnzeige z = zeitAnzeige(satz);
        ErlEingabe e;
        e.meldDat = satz.date("Meld_Dat");
        e.erlDat = satz.date("Erl_Dat");
        e.meldName = satz.str("Meld_Name");
        e.erlName = satz.str("Erl_Name");
        e.bemerkung = satz.str("Bemerkung");
        e.klasse = satz.toInt("Fehlerklasse");
        e.zeitVon = z.von;
        e.zeitBis = z.bis;
        e.zeitNetto = z.netto;
        return e;
    }
    // The result is dereferenced directly, so the row has to exist. Rows marked as deleted are
    // found as well, since LoeDat is not looked at.
    db::Row zeile(const QString& tabelle, int lfdNr) { return *conn().first("SELECT * FROM " + tabelle + " WHERE LfdNr=?", {lfdNr}); }
    int anzahl(const QString& tabelle) { return conn().scalar("SELECT COUNT(*) FROM " + tabelle).toInt(); }
    // Makes updates of one table fail inside the database, so that a save breaks off partway. The
    // trigger fires per row: an update that matches no row still succeeds, so the test needs a
    // matching row first.
    void aktualisierenScheitert(const QString& tabelle) {
        if (conn().engine() == db::Engine::SQLite) {
            conn().exec(testsupport::testaufbau("CREATE TRIGGER nein BEFORE UPDATE ON " + tabelle + " BEGIN SELECT RAISE(ABORT,'nein'); END"));
        } else {
            // This engine needs the function in place before the trigger can name it, whereas
            // SQLite takes the RAISE directly in the trigger body.
            conn().exec(testsupport::testaufbau("CREATE FUNCTION nein() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'nein'; END $$ LANGUAGE plpgsql"));
            conn().exec("CREATE TRIGGER nein BEFORE UPDATE ON " + tabelle + " FOR EACH ROW EXECUTE FUNCTION nein()");
        }
    }
};

// ---- the save -----------------------------------------------------------------------------------

TEST_F(Erledigung, FindingWithoutTaskIsCompletedAndRollsUp) {
    // The 0 in fourth place asks for a new completion; its number comes back in lfdnr041 and is
    // used below to find the row.
    const ErlErgebnis r = Speichern_Meldung(dm(), kontext(101), eingabe(1), 0, jetzt);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();

    ASSERT_EQ(anzahl("VAKO041"), 1);
    const db::Row e = zeile("VAKO041", r.lfdnr041);
    EXPECT_EQ(e.toInt("LfdNr_VAKO040"), 0);
    EXPECT_EQ(e.toInt("LfdNr_VAKO020"), 101);
    // 09:30 minus 08:00 gives 90 minutes, although no net time was entered.
    EXPECT_EQ(e.toInt("Erl_ZeitNetto"), 90);
    EXPECT_EQ(e.toInt("Fehlerklasse"), 1);
    EXPECT_EQ(e.str("PAtrNrS"), "2026-0007");
    // Without a task the order number goes to PAtrNrS alone; the next test, which saves for a
    // task, finds it in AAtrNrS.
    EXPECT_TRUE(e.str("AAtrNrS").isEmpty());
    EXPECT_EQ(e.dateTime("Erl_ZeitVon"), QDateTime(heute, QTime(8, 0)));

    const db::Row b = zeile("VAKO020", 101);
    EXPECT_EQ(b.toInt("Letzt_FK"), 1);
    EXPECT_EQ(b.date("Letzt_Dat"), heute);
    EXPECT_EQ(b.toInt("LfdNr_VAKO041"), r.lfdnr041);
    EXPECT_EQ(zeile("VAKO020", 102).toInt("Letzt_FK"), 5) << "another finding of the object is not touched";

    // the object's highest class is now finding 102's; the lock and removal are lifted
    const db::Row o = zeile("VAKO010", 11);
    EXPECT_EQ(o.toInt("Fehlerklasse"), 5);
    EXPECT_TRUE(o.isNull("SperrDatum"));
    EXPECT_TRUE(o.isNull("EntFerntDat"));
    EXPECT_TRUE(o.isNull("Dauer_Entf"));
    // The playground takes the highest class among its objects: 5 from object 11 against 3 from
    // object 12.
    EXPECT_EQ(zeile("VAKO010", 10).toInt("Fehlerklasse"), 5);
    EXPECT_TRUE(r.neuBerechnet);
}

TEST_F(Erledigung, TaskOfTwoFindingsClosesBothAndRollsUpInTheSameSave) {
    // The task names finding 101 itself, so finding 102 can be closed through its link row alone.
    aufgabe(201, 101);
    link(1, 101, 201);
    link(2, 102, 201);
    const ErlErgebnis r = Speichern_Meldung(dm(), kontext(101, 201), eingabe(2), 0, jetzt);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();

    for (int b : {101, 102}) {
        EXPECT_EQ(zeile("VAKO020", b).toInt("Letzt_FK"), 2) << b;
        EXPECT_EQ(zeile("VAKO020", b).toInt("LfdNr_VAKO041"), r.lfdnr041) << b;
    }
    const db::Row a = zeile("VAKO040", 201);
    EXPECT_EQ(a.date("Erledigt"), heute);
    EXPECT_EQ(a.toInt("Ergebnis"), 2);
    // Class 2 is filed under group 1; class 3, in the test for a task without a finding, comes out
    // as group 2.
    EXPECT_EQ(a.toInt("ErgOrdNr"), 1);
    EXPECT_EQ(a.toInt("LfdNr_VAKO041"), r.lfdnr041);
    EXPECT_EQ(a.str("ErgBemerkung2"), "Kette \"neu\" eingesetzt");
    EXPECT_EQ(zeile("VAKO041", r.lfdnr041).str("AAtrNrS"), "2026-0007");

    // the task was the finding's last open one: counted after its update, so both are recomputed
    EXPECT_TRUE(r.neuBerechnet);
    // Both findings now stand at 2, so the object falls from 9 to 2. The playground ends at 3
    // because object 12 with its class 3 is now the worse one.
    EXPECT_EQ(zeile("VAKO010", 11).toInt("Fehlerklasse"), 2);
    EXPECT_EQ(zeile("VAKO010", 10).toInt("Fehlerklasse"), 3);
}

TEST_F(Erledigung, AnotherOpenTaskOfTheFindingLeavesObjectAndPlaygroundAlone) {
    aufgabe(201, 101);
    // This second task stays open, and that is what holds back the recalculation: finding 101
    // counts as unfinished for the object, which therefore keeps its 9 although task 201 is closed
    // with class 1.
    aufgabe(202, 101);
    const ErlErgebnis r = Speichern_Meldung(dm(), kontext(101, 201), eingabe(1), 0, jetzt);
    ASSERT_TRUE(r.ok());
    EXPECT_FALSE(r.neuBerechnet);
    EXPECT_EQ(zeile("VAKO010", 11).toInt("Fehlerklasse"), 9);
    EXPECT_EQ(zeile("VAKO040", 201).toInt("Ergebnis"), 1);
}

TEST_F(Erledigung, TaskWithoutFindingIsClosed) {
    aufgabe(203, 0);
    const ErlErgebnis r = Speichern_Meldung(dm(), kontext(0, 203), eingabe(3), 0, jetzt);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(zeile("VAKO040", 203).toInt("Ergebnis"), 3);
    EXPECT_EQ(zeile("VAKO040", 203).toInt("ErgOrdNr"), 2);
    EXPECT_EQ(zeile("VAKO041", r.lfdnr041).toInt("LfdNr_VAKO040"), 203);
    // With 0 as the finding there is no finding row to update, and the save must still succeed and
    // close the task.
    EXPECT_EQ(r.befunde, 0);
}

TEST_F(Erledigung, RemovalWritesClassNineToTheObject) {
    // Clears the removal seeded in SetUp, so that the 9 and today's date checked below can come
    // from this save and not from the starting data.
    conn().execute("UPDATE VAKO010 SET Fehlerklasse=?, Dauer_Entf=NULL, EntFerntDat=NULL, SperrDatum=NULL WHERE LfdNr=?", {0, 11});
    ErlEingabe e = eingabe(0);
    e.entfernt = true;
    const ErlErgebnis r = Speichern_Meldung(dm(), kontext(101), e, 0, jetzt);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_TRUE(r.zustandHinweis);
    // The finding gets the entered class 0 while the object gets 9: the removal flag decides the
    // object's class and does not flow back into the finding.
    EXPECT_EQ(zeile("VAKO020", 101).toInt("Letzt_FK"), 0);
    const db::Row o = zeile("VAKO010", 11);
    EXPECT_EQ(o.toInt("Fehlerklasse"), 9);
    EXPECT_EQ(o.str("Dauer_Entf"), "9");
    EXPECT_EQ(o.date("EntFerntDat"), heute);
    EXPECT_EQ(zeile("VAKO010", 10).toInt("Fehlerklasse"), 3) << "a removed object does not count for the playground";
}

TEST_F(Erledigung, FailingTaskUpdateWritesNothing) {
    aufgabe(201, 101);
    link(1, 101, 201);
    link(2, 102, 201);
    // Installed after the task and its links are stored, so that it is the save's own update of
    // the task that fails.
    aktualisierenScheitert("VAKO040");
    const ErlErgebnis r = Speichern_Meldung(dm(), kontext(101, 201), eingabe(2), 0, jetzt);
    ASSERT_TRUE(r.isFailed());
    // The message names the step that failed, which lets the test tell this failure from one in
    // another statement of the same save.
    EXPECT_TRUE(r.message.startsWith("Fehler <SQLWr_040_BErl>:")) << r.message.toStdString();
    // Whatever the save had written before the failing update must be gone again: no completion
    // row, findings back at 4 and 5, object still at 9.
    EXPECT_EQ(anzahl("VAKO041"), 0);
    EXPECT_EQ(zeile("VAKO020", 101).toInt("Letzt_FK"), 4);
    EXPECT_EQ(zeile("VAKO020", 102).toInt("Letzt_FK"), 5);
    EXPECT_TRUE(zeile("VAKO020", 101).isNull("LfdNr_VAKO041"));
    EXPECT_EQ(zeile("VAKO010", 11).toInt("Fehlerklasse"), 9);
}

TEST_F(Erledigung, ChangedRecordKeepsItsNumberAndTask) {
    aufgabe(201, 101);
    const ErlErgebnis erst = Speichern_Meldung(dm(), kontext(101, 201), eingabe(3), 0, jetzt);
    ASSERT_TRUE(erst.ok());
    ErlEingabe e = eingabe(1);
    e.bemerkung = "nachgebessert";
    // opened from the finding side, without a task: the record stays the task's
    const ErlErgebnis zwei = Speichern_Meldung(dm(), kontext(101), e, erst.lfdnr041, jetzt);
    ASSERT_TRUE(zwei.ok()) << zwei.message.toStdString();
    EXPECT_EQ(anzahl("VAKO041"), 1);
    const db::Row s = zeile("VAKO041", erst.lfdnr041);
    EXPECT_EQ(s.str("Bemerkung"), "nachgebessert");
    EXPECT_EQ(s.toInt("LfdNr_VAKO040"), 201);
    EXPECT_EQ(zeile("VAKO040", 201).toInt("Ergebnis"), 1);
}

// A completion opened on two workstations: the remark saved on one stays when the other, from its older
// copy, saves only another name; the same field changed both ways is refused; a completion deleted meanwhile
// is refused. A net time the window computes and a time shown without its seconds, left alone, keep what
// is stored.
TEST_F(Erledigung, AChangedCompletionWritesOnlyWhatTheWindowChanged) {
    aufgabe(201, 101);
    // The shared check gets the table, the record number and the two fields that take part,
    // followed by callbacks: one stores the record, one opens it as a window would, and the last
    // deletes it.
    const testsupport::GelesenFall f{
        "completion", "VAKO041", 7, "Bemerkung", "Erl_Name",
        [&](db::Connection& c) {
            // The stored title and order numbers differ on purpose from what kontext() supplies
            // ("Schaukel", 2026-0007), the start time carries 30 seconds, and no net time is
            // stored. Each would be visibly overwritten if the save wrote more than the edited
            // field.
            testsupport::mitGenannten(c, "VAKO041", {{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 11},
                                              {"LfdNr_VAKO020", 101}, {"LfdNr_VAKO040", 201}, {"ObjektArt", 2}, {"TreeTitle", "Schaukel (alt)"},
                                              {"PAtrNrS", "2025-0003"}, {"AAtrNrS", "2025-0004"},
                                              {"Meld_Dat", heute}, {"Erl_Dat", heute}, {"Meld_Name", "Weber"}, {"Erl_Name", "Kunz"},
                                              {"Bemerkung", "Kette getauscht"}, {"Fehlerklasse", 1}, {"Entf_Kz", 0}, {"Sperr_Kz", 0},
                                              {"Erl_ZeitVon", QDateTime(heute, QTime(8, 0, 30))}, {"Erl_ZeitBis", QDateTime(heute, QTime(9, 30))}});
        },
        [&](core::TDataModule01& w) -> testsupport::GeleseneSpeicherung {
            // what the window reads and shows
            const ErlGelesen gelesen = *erledigungGelesen(w, kontext(101, 201), 7);
            const db::Row& satz = gelesen.erledigung;
            const ErlEingabe e = angezeigt(satz);
            // The read state and the shown input are captured by value because this function
            // outlives the callback that creates it. The workstation is captured by reference and
            // has to live as long as the function is used.
            return [this, &w, gelesen, e](const QString& feld, const QString& wert) {
                ErlEingabe neu = e;
                (feld == "Erl_Name" ? neu.erlName : neu.bemerkung) = wert;
                // Handing over the read state instead of a bare number is what lets the save tell
                // fields edited here from fields changed elsewhere in the meantime.
                return core::WriteResult(Speichern_Meldung(w, kontext(101, 201), neu, gelesen, jetzt));
            };
        },
        nullptr, nullptr,
        [](core::TDataModule01& w) {
            w.GlLfdNr005 = 1;   // the same administrator at another workstation
            return loescheErledigung(w, 7);
        }};
    testsupport::pruefeGeleseneSpeicherung(f, conn(), dm());
    const db::Row s = zeile("VAKO041", 7);
    EXPECT_EQ(s.dateTime("Erl_ZeitVon").time(), QTime(8, 0, 30)) << "a time left alone keeps its seconds";
    EXPECT_TRUE(s.isNull("Erl_ZeitNetto")) << "a net time the window computed, left alone, is not stored";
    // what the window took from where it was opened (the object's name now, another order) is not the user's
    EXPECT_EQ(s.str("TreeTitle"), "Schaukel (alt)");
    EXPECT_EQ(s.str("PAtrNrS"), "2025-0003");
    EXPECT_EQ(s.str("AAtrNrS"), "2025-0004");
}

// Completion 8 of finding 103 and its task 203 (object 12), opened on this workstation while another one
// changes the completion, the finding, the task or the object: what this save writes into finding, task and
// object follows only the fields changed here, from the rows as stored now; the same field changed on both
// refuses the save, and nothing of it is written.
TEST_F(Erledigung, WhatAnotherWorkstationWroteStaysInFindingTaskAndObject) {
    const QDate gestern = heute.addDays(-1), vorgestern = heute.addDays(-2);
    ErlKontext k = kontext(103, 203);
    // kontext() sets object 11, while finding 103 belongs to object 12.
    k.objekt = 12;
    // Each round starts with completion, task, finding and object in agreement: class 1,
    // yesterday's date where one is kept, and the same remark in completion and task. Any later
    // difference then comes from the other workstation or from this window.
    const auto grundstand = [&] {
        // what names the last round's completion and task lets go of them first
        conn().execute("UPDATE VAKO020 SET LfdNr_VAKO041=NULL");
        conn().execute("UPDATE VAKO040 SET LfdNr_VAKO041=NULL");
        conn().execute("DELETE FROM VAKO041");
        conn().execute("DELETE FROM VAKO040");
        testsupport::mitGenannten(conn(), "VAKO040", {{"Mandant", 1}, {"LfdNr", 203}, {"LfdNr_VAKO010", 12}, {"LfdNr_VAKO020", 103},
                                               {"Kurztext", "Kette tauschen"}, {"Ergebnis", 1}, {"ErgOrdNr", 1}, {"Erledigt", gestern},
                                               {"ErgBemerkung2", "Kette getauscht"}, {"LfdNr_VAKO041", 8}});
        testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 8}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 12}, {"LfdNr_VAKO020", 103},
                                               {"LfdNr_VAKO040", 203}, {"ObjektArt", 2}, {"TreeTitle", "Schaukel"}, {"ErstDat", jetzt},
                                               {"Meld_Dat", gestern}, {"Erl_Dat", gestern}, {"Meld_Name", "Weber"}, {"Erl_Name", "Kunz"},
                                               {"Bemerkung", "Kette getauscht"}, {"Fehlerklasse", 1}, {"Entf_Kz", 0}, {"Sperr_Kz", 0}});
        conn().execute("UPDATE VAKO020 SET Letzt_FK=?, Letzt_Dat=?, LfdNr_VAKO041=? WHERE LfdNr=?", {1, QDateTime(gestern, QTime(0, 0)), 8, 103});
        conn().execute("UPDATE VAKO010 SET Fehlerklasse=?, EntFerntDat=NULL, Dauer_Entf=NULL, SperrDatum=NULL WHERE LfdNr=?", {1, 12});
    };
    // the other workstation's change through the completion window
    const auto erledigung = [&](std::function<void(ErlEingabe&)> aendern) {
        // Reads and saves just like the window, so the other workstation's change also moves on
        // into finding and task. A changed class 5, for example, arrives in all three rows.
        return [this, k, aendern](core::TDataModule01& w) {
            const ErlGelesen g = *erledigungGelesen(w, k, 8);
            ErlEingabe e = angezeigt(g.erledigung);
            aendern(e);
            const ErlErgebnis r = Speichern_Meldung(w, k, e, g, jetzt);
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
        };
    };
    // Writes a single row directly, without the save, so that finding, task or object departs from
    // the completion on its own.
    const auto sql = [](const char* anweisung, QVariantList werte) {
        return [anweisung, werte](core::TDataModule01& w) { w.db().execute(anweisung, werte); };
    };
    // A case holds the other workstation's change, the change made here and the expected rows. If
    // the other one saves class 5 through the completion and this window edits just the name,
    // finding and task both stay at 5. If the other one sets 5 in the finding alone, the finding
    // stays at 5 and the task at 1, because no class was changed here.
    const struct Fall {
        const char* name;
        // Left empty when nothing happens between reading and saving; the loop then opens no
        // second workstation.
        std::function<void(core::TDataModule01&)> anderer;
        std::function<void(ErlEingabe&)> fenster;
        const char* verweigert;   // the record the refusal names; nullptr: saved
        int letztFk, ergebnis;
        // Checked against both the finding's Letzt_Dat and the task's Erledigt, which have to stay
        // the same day.
        QDate letztDat;
        const char* bemerkung2;
        bool entfernt;
    } faelle[] = {
        {"another's class in the completion", erledigung([](ErlEingabe& e) { e.klasse = 5; }), [](ErlEingabe& e) { e.erlName = "Schulz"; },
         nullptr, 5, 5, gestern, "Kette getauscht", false},
        {"another's remark in the completion", erledigung([](ErlEingabe& e) { e.bemerkung = "Kette und Schäkel"; }),
         [](ErlEingabe& e) { e.erlName = "Schulz"; }, nullptr, 1, 1, gestern, "Kette und Schäkel", false},
        {"another's date in the completion", erledigung([&](ErlEingabe& e) { e.erlDat = vorgestern; }),
         [](ErlEingabe& e) { e.erlName = "Schulz"; }, nullptr, 1, 1, vorgestern, "Kette getauscht", false},
        {"another's class in the finding", sql("UPDATE VAKO020 SET Letzt_FK=? WHERE LfdNr=?", {5, 103}),
         [](ErlEingabe& e) { e.erlName = "Schulz"; }, nullptr, 5, 1, gestern, "Kette getauscht", false},
        {"another's removal of the object", sql("UPDATE VAKO010 SET EntFerntDat=?, Dauer_Entf=?, Fehlerklasse=? WHERE LfdNr=?", {heute, 9, 9, 12}),
         [](ErlEingabe& e) { e.klasse = 2; }, nullptr, 2, 2, gestern, "Kette getauscht", true},
        {"nothing meanwhile: the class changed here", {}, [](ErlEingabe& e) { e.klasse = 2; }, nullptr, 2, 2, gestern, "Kette getauscht", false},
        {"the finding's class both ways", sql("UPDATE VAKO020 SET Letzt_FK=? WHERE LfdNr=?", {5, 103}), [](ErlEingabe& e) { e.klasse = 2; },
         "Der Befund 103", 5, 1, gestern, "Kette getauscht", false},
        {"the task's remark both ways", sql("UPDATE VAKO040 SET ErgBemerkung2=? WHERE LfdNr=?", {"vom anderen", 203}),
         [](ErlEingabe& e) { e.bemerkung = "Kette neu"; }, "Die Aufgabe 203", 1, 1, gestern, "vom anderen", false},
        {"the completion's class both ways", erledigung([](ErlEingabe& e) { e.klasse = 5; }), [](ErlEingabe& e) { e.klasse = 2; },
         "Die Erledigung (Id 8)", 5, 5, gestern, "Kette getauscht", false},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        grundstand();
        // Must come before the other workstation's write, since the older copy is the point of the
        // test.
        const ErlGelesen gelesen = *erledigungGelesen(dm(), k, 8);
        ErlEingabe e = angezeigt(gelesen.erledigung);
        if (f.anderer) {
            const auto anderer = testsupport::workstation(conn().params(), "3");
            ASSERT_TRUE(anderer);
            anderer->GlLfdNr005 = 1;
            f.anderer(*anderer);
        }
        // Taken after the other workstation's write and before this save, so that a refusal is
        // measured against what the other one left and not against the starting data.
        const db::Row vorher = zeile("VAKO041", 8);
        f.fenster(e);
        const ErlErgebnis r = Speichern_Meldung(dm(), k, e, gelesen, jetzt);
        if (f.verweigert) {
            ASSERT_TRUE(r.isRefused()) << r.message.toStdString();
            EXPECT_TRUE(r.message.contains(QString(f.verweigert) + " wurde inzwischen an einem anderen Arbeitsplatz geändert")) << r.message.toStdString();
            // Compares the whole record, so a refused save that changed even a secondary column
            // would be noticed.
            EXPECT_EQ(core::Record::fromRow(zeile("VAKO041", 8)).values(), core::Record::fromRow(vorher).values()) << "nothing written";
        } else {
            ASSERT_TRUE(r.ok()) << r.message.toStdString();
        }
        // Checked after refusals too. There the expected values are the other workstation's: with
        // the finding's class changed both ways the finding stays at 5 and the task at 1, and the
        // 2 entered here appears nowhere.
        const db::Row b = zeile("VAKO020", 103), a = zeile("VAKO040", 203), o = zeile("VAKO010", 12);
        EXPECT_EQ(b.toInt("Letzt_FK"), f.letztFk);
        EXPECT_EQ(b.date("Letzt_Dat"), f.letztDat);
        EXPECT_EQ(a.toInt("Ergebnis"), f.ergebnis);
        EXPECT_EQ(a.date("Erledigt"), f.letztDat);
        EXPECT_EQ(a.str("ErgBemerkung2").toStdString(), f.bemerkung2);
        EXPECT_EQ(o.date("EntFerntDat").isValid(), f.entfernt);
        // The class entered here is 2 and reaches finding and task, but the object must stay at 9
        // as long as its removal date is set.
        if (f.entfernt) { EXPECT_EQ(o.toInt("Fehlerklasse"), 9) << "a removed object keeps its class"; }
    }
}

TEST_F(Erledigung, InvalidInputIsRefusedWithOneLinePerCheck) {
    ErlEingabe e;
    // Eleven days back is one day before the inspection date in the context, so the date is
    // refused and the message adds the line with the day of the inspection.
    e.meldDat = heute.addDays(-11);
    e.zeitVon = "25:00";
    const ErlErgebnis r = Speichern_Meldung(dm(), kontext(101), e, 0, jetzt);
    ASSERT_TRUE(r.isRefused());
    // The field returned belongs to the first failing check, although the message lists the others
    // as well.
    EXPECT_EQ(r.field, "Meld_Dat");
    const QString prf = heute.addDays(-10).toString("dd.MM.yyyy");
    // The exact text fixes the order of the checks and shows that they do not stop at the first
    // failure. Everything not set above stays at its default and adds its own line.
    EXPECT_EQ(r.message, "Eingabe-HINWEIS:\r\n\r\nDas Datum der Meldung muß KORREKT angegeben werden!\r\nDer Befund wurde am " + prf +
                             " erhoben!\r\nDer Name des Meldenden muß angegeben werden!\r\nSie haben KEINEN Meldungs-Text erfasst.\r\n"
                             "Der Name des Ausführenden muß angegeben werden!\r\nSie haben noch keinen Ergebnis-Status angegeben.\r\n"
                             "Die Zeitangabe \"VON\" ist ungültig.\r\n\r\n>>> Bitte korrigieren Sie Ihre Eingabe!");
    EXPECT_EQ(anzahl("VAKO041"), 0);
}

// ---- closing without a save ---------------------------------------------------------------------

TEST_F(Erledigung, ClosingTakesTheResultClassOfDoneTasksOnly) {
    aufgabe(201, 101, 3, heute);              // done: class 3, group 2
    // The helper does not fill the group, so it is added here to make the task look like one
    // closed by a save.
    conn().execute("UPDATE VAKO040 SET ErgOrdNr=? WHERE LfdNr=?", {2, 201});
    aufgabe(202, 101, 5, heute);              // deleted
    conn().execute("UPDATE VAKO040 SET LoeDat=? WHERE LfdNr=?", {jetzt, 202});
    aufgabe(203, 101, 6);                     // not done
    // There is no completion number and no finding read earlier. Of the classes 3, 5 and 6, the 5
    // is on a deleted task and the 6 on one without a completion date, so 3 replaces the finding's
    // 4.
    const core::WriteResult w = Rueckschreiben(dm(), kontext(101), 0, std::nullopt, jetzt);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(zeile("VAKO020", 101).toInt("Letzt_FK"), 3);

    EXPECT_TRUE(Rueckschreiben(dm(), kontext(102), 0, std::nullopt, jetzt).ok());
    EXPECT_EQ(zeile("VAKO020", 102).toInt("Letzt_FK"), 5) << "no done task: the finding stays";
}

// The window read finding 101 (class 4) with its done task of class 2 and completion 7 of three days ago;
// then another workstation writes the finding's class, date or completion, or completes the task anew.
// Closing writes what follows from the rows as stored now, and leaves what the other wrote.
TEST_F(Erledigung, ClosingKeepsWhatAnotherWorkstationWroteMeanwhile) {
    const QDate vor3 = heute.addDays(-3), vor1 = heute.addDays(-1);
    // With nothing changed meanwhile, closing takes class 2 from the done task and the date from
    // completion 7. A class 5 or a later date written into the finding by the other workstation
    // stays, while a change to the task or the completion is picked up and passed on. The
    // completion number is missing from the finding in each case, so there is something to write
    // every time.
    const struct Fall {
        const char* name;
        const char* dort;          // the other workstation's statement, on finding 101 or task 201
        QVariantList werte;
        int klasse;
        QDate tag;
        int erledigung;
        bool geschrieben;          // the finding got a new AendDat
    } faelle[] = {
        {"nothing meanwhile", nullptr, {}, 2, vor3, 7, true},
        {"the class raised", "UPDATE VAKO020 SET Letzt_FK=? WHERE LfdNr=?", {5, 101}, 5, vor3, 7, true},
        {"the date", "UPDATE VAKO020 SET Letzt_Dat=? WHERE LfdNr=?", {QDateTime(vor1, QTime(0, 0)), 101}, 2, vor1, 7, true},
        {"the task's class", "UPDATE VAKO040 SET Ergebnis=? WHERE LfdNr=?", {3, 201}, 3, vor3, 7, true},
        {"the completion's date", "UPDATE VAKO041 SET Erl_Dat=? WHERE LfdNr=?", {vor1, 7}, 2, vor1, 7, true},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        // AendDat is emptied with the rest, so that a valid one afterwards proves that the closing
        // wrote the finding; the other workstation's statements do not set it.
        conn().execute("UPDATE VAKO020 SET Letzt_FK=?, Letzt_Dat=NULL, LfdNr_VAKO041=NULL, AendDat=NULL WHERE LfdNr=?", {4, 101});
        conn().execute("UPDATE VAKO040 SET LfdNr_VAKO041=NULL");   // a task and its completion name each other
        conn().execute("DELETE FROM VAKO041");
        conn().execute("DELETE FROM VAKO040");
        aufgabe(201, 101, 2, vor3);
        core::insertRecord(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 7}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 101},
                                               {"LfdNr_VAKO040", 201}, {"Meld_Dat", vor3}, {"Erl_Dat", vor3}, {"Fehlerklasse", 2}});
        // Stands for the moment the window was opened, so it has to come after the reset and
        // before the other workstation's statement.
        const std::optional<db::Row> gelesen = befundZumSchliessen(dm(), kontext(101));
        ASSERT_TRUE(gelesen);
        if (f.dort) {
            const auto anderer = testsupport::workstation(conn().params(), "3");
            ASSERT_TRUE(anderer);
            anderer->db().execute(f.dort, f.werte);
        }
        const core::WriteResult w = Rueckschreiben(dm(), kontext(101), 7, gelesen, jetzt);
        ASSERT_TRUE(w.ok()) << w.message.toStdString();
        const db::Row b = *conn().first("SELECT * FROM VAKO020 WHERE LfdNr=?", {101});
        EXPECT_EQ(b.toInt("Letzt_FK"), f.klasse);
        EXPECT_EQ(b.date("Letzt_Dat"), f.tag);
        EXPECT_EQ(b.toInt("LfdNr_VAKO041"), f.erledigung);
        EXPECT_EQ(b.dateTime("AendDat").isValid(), f.geschrieben);
    }
    // closed again with nothing left to take over: the finding is not written
    conn().execute("UPDATE VAKO020 SET AendDat=NULL WHERE LfdNr=?", {101});
    // The finding is read afresh and already carries class, date and completion from the last
    // round. Key 0 reports that no record was written, and the empty AendDat confirms it.
    const core::WriteResult w = Rueckschreiben(dm(), kontext(101), 7, befundZumSchliessen(dm(), kontext(101)), jetzt);
    ASSERT_TRUE(w.ok());
    EXPECT_EQ(w.key, 0);
    EXPECT_FALSE(conn().first("SELECT AendDat FROM VAKO020 WHERE LfdNr=?", {101})->dateTime("AendDat").isValid());
}

// Another workstation completes the finding's task with class 5 while the closing has read the tasks: it
// waits for the closing's locks and its class stands, never the closing's older one over it.
TEST_F(Erledigung, ClosingReadsTheTasksUnderTheLocksOfACompletionsSave) {
    aufgabe(201, 101, 2, heute.addDays(-3));
    const std::optional<db::Row> gelesen = befundZumSchliessen(dm(), kontext(101));
    ASSERT_TRUE(gelesen);
    // The competing save runs on its own workstation and closes the same task with class 5, while
    // the closing works from the task's older class 2.
    testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& w) -> core::WriteResult {
        w.GlNKz = "3";
        return Speichern_Meldung(w, kontext(101, 201), eingabe(5), 0);
    });
    // Has to be set before the closing is called: it names the point inside the closing, after the
    // tasks are read, at which the second save begins.
    b.startetBei("rueckschreiben.gelesen");
    const core::WriteResult erste = Rueckschreiben(dm(), kontext(101), 0, gelesen, jetzt);
    // Collected after the closing has returned, because the second save may have to wait for locks
    // that the closing holds until then.
    const core::WriteResult zweite = b.ende();
    // Had the start point not been reached, the two would not have overlapped and the results
    // below would say nothing about the locks.
    ASSERT_TRUE(b.gestartet());
    ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
    ASSERT_TRUE(zweite.ok()) << zweite.message.toStdString();
    EXPECT_EQ(conn().scalar("SELECT Ergebnis FROM VAKO040 WHERE LfdNr=?", {201}).toInt(), 5);
    // The closing writes class 2 first and the waiting save then writes 5. Without the locks the
    // closing could put its 2 over the 5.
    EXPECT_EQ(conn().scalar("SELECT Letzt_FK FROM VAKO020 WHERE LfdNr=?", {101}).toInt(), 5);
}

// ---- change and delete windows ------------------------------------------------------------------

TEST_F(Erledigung, ChangeAndDeleteWindows) {
    struct Fall {
        // Ages in days since creation and since the report, then the user's access level. At seven
        // days a change is free of warnings; at eight it warns and is refused at level 5 but
        // allowed at 6. The last case separates the two dates: created eight days ago it warns on
        // changing, yet reported seven days ago it can still be deleted.
        int erstellt, gemeldet, zugriff;
        bool aendern, warnung, loeschen;
    };
    const Fall faelle[] = {
        {7, 7, 1, true, false, true},
        {8, 8, 5, false, true, false},
        {8, 8, 6, true, true, false},
        {8, 7, 99, true, true, true},
    };
    int nr = 900;
    for (const Fall& f : faelle) {
        testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", ++nr}, {"ErstDat", jetzt.addDays(-f.erstellt)},
                                               {"Meld_Dat", heute.addDays(-f.gemeldet)}, {"LfdNr_VAKO040", 0}, {"Bemerkung", "Kette getauscht"}});
        const db::Row s = *erledigungSatz(dm(), nr);
        const ErlEntscheidung a = erledigungAendern(kontext(101), s, f.zugriff, heute);
        EXPECT_EQ(a.erlaubt, f.aendern) << f.erstellt << "/" << f.zugriff;
        EXPECT_EQ(!a.warnung.isEmpty(), f.warnung) << f.erstellt << "/" << f.zugriff;
        const ErlLoeschen l = erledigungLoeschen(s, heute);
        EXPECT_EQ(l.erlaubt, f.loeschen) << f.gemeldet;
        // The text is cut to its first ten characters and followed by three dots.
        EXPECT_EQ(l.text, "Kette geta...");
    }
}

TEST_F(Erledigung, RecordOfAnotherTaskCannotBeChanged) {
    // Created today and opened with level 99, so neither age nor access can be the reason for the
    // refusal; what remains is task 7 in the record against task 8 in the context.
    testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 1}, {"ErstDat", jetzt}, {"Meld_Dat", heute}, {"LfdNr_VAKO040", 7}});
    const ErlEntscheidung a = erledigungAendern(kontext(101, 8), *erledigungSatz(dm(), 1), 99, heute);
    EXPECT_FALSE(a.erlaubt);
    EXPECT_TRUE(a.warnung.contains("(LfdNr: 7) betrifft eine andere als die aufgerufene Aufgabe (LfdNr: 8)"));
}

TEST_F(Erledigung, DeletingKeepsTheRowAndChangesNothingElse) {
    const ErlErgebnis r = Speichern_Meldung(dm(), kontext(101), eingabe(1), 0, jetzt);
    ASSERT_TRUE(r.ok());
    ASSERT_TRUE(loescheErledigung(dm(), r.lfdnr041, jetzt).ok());
    const db::Row s = zeile("VAKO041", r.lfdnr041);
    // Deleting only marks the row, so it can still be read by its number, and the finding keeps
    // the class 1 that the completion gave it.
    EXPECT_FALSE(s.isNull("LoeDat"));
    EXPECT_EQ(s.str("LoeKenn"), "1");
    EXPECT_EQ(zeile("VAKO020", 101).toInt("Letzt_FK"), 1);
}

// ---- working times ------------------------------------------------------------------------------

TEST(ErledigungZeit, NetMinutes) {
    // From, to and net as typed, then the minutes stored and the net time suggested. Swapped times
    // give the same 90 minutes, a typed net time counts when both times are empty, and a lone end
    // time gives 0 and no suggestion.
    struct Fall {
        const char *von, *bis, *netto;
        int minuten;
        const char* vorschlag;
    };
    const Fall faelle[] = {
        {"08:00", "09:30", "__:__", 90, "01:30"},
        {"09:30", "08:00", "__:__", 90, "01:30"},
        {"__:__", "__:__", "02:00", 120, "02:00"},
        {"  :  ", "10:00", "", 0, ""},
    };
    for (const Fall& f : faelle) {
        ErlEingabe e;
        e.zeitVon = f.von;
        e.zeitBis = f.bis;
        e.zeitNetto = f.netto;
        EXPECT_EQ(Erl_ZeitNetto(e), f.minuten) << f.von << "-" << f.bis;
        EXPECT_EQ(nettoNachBis(f.von, f.bis, f.netto).text, f.vorschlag) << f.von << "-" << f.bis;
    }
    // A typed net time that differs from the computed one is kept, and the user is asked first:
    // 01:00 stays in the field while the question offers 01:30.
    const NettoVorschlag v = nettoNachBis("08:00", "09:30", "01:00");
    EXPECT_EQ(v.text, "01:00");
    EXPECT_TRUE(v.frage.contains("von 01:00\r\nauf den errechneten Wert von 01:30"));
    EXPECT_EQ(zeitFehler("27:99"), "Zeit-Fehler:\r\n\r\nDie Zeit-Eingabe >27:99< ist syntaktisch falsch!");
    EXPECT_TRUE(zeitFehler("12:__").isEmpty()) << "not all four digits yet";
}

// ---- cost entry ---------------------------------------------------------------------------------

TEST_F(Erledigung, CostVoucherUpToTomorrowIsStored) {
    KostenEingabe e = kostenVorgabe("Schaukel", "Kette getauscht", "Gartenbau Kunz", heute);
    e.kostenArt = "Reparatur";
    // Entered in German notation, with a point for thousands and a comma for decimals, and stored
    // as 1234.5.
    e.betrag = "1.234,50";
    // Tomorrow is the last day accepted; the second save moves this one field a day further, so
    // that its refusal can come from nothing else.
    e.belegDat = heute.addDays(1);
    const core::WriteResult w = Schreib_KostenSatz(dm(), kontext(101), e, heute);
    ASSERT_TRUE(w.ok()) << w.message.toStdString();
    const db::Row k = zeile("VAKO015", int(w.key));
    EXPECT_EQ(k.str("Vorgang"), "Schaukel: Kette getauscht");
    EXPECT_EQ(k.str("DebKredName"), "Gartenbau Kunz");
    // The voucher carries the playground's number from the context here, not that of object 11.
    EXPECT_EQ(k.toInt("LfdNr_VAKO010_A"), 10);
    EXPECT_DOUBLE_EQ(k.toDouble("Betrag"), 1234.5);

    e.belegDat = heute.addDays(2);
    const core::WriteResult zukunft = Schreib_KostenSatz(dm(), kontext(101), e, heute);
    ASSERT_TRUE(zukunft.isRefused());
    EXPECT_EQ(zukunft.message, "Fehler im Datensatz:\r\n\r\n=> Ungültiges Beleg-Datum ->ZUKUNFT!\r\n\r\n"
                               "Der Kostensatz kann ohne diese Angaben nicht gespeichert werden");
    EXPECT_EQ(zukunft.field, "BelegDat");
    // Still the voucher from the first save, so the refused one left no row.
    EXPECT_EQ(anzahl("VAKO015"), 1);
}

} // namespace
