/*
 * Checks how tasks are proposed, validated, locked, stored and deleted. The first tests cover
 * functions that take their dates and access level as arguments and need no database. The Aufgaben
 * fixture then writes real rows: a task goes into VAKO040 and its tie to a finding into VAKO042,
 * and the tests look at both tables because they have to change together. The access level in
 * dm().GlZugriff decides whether a completed task may be changed. The last part lets two
 * workstations delete and complete the same task at once and checks the row that results.
 */
#include "tasks/Vako_Aufgaben.h"

#include "contacts/EinfuegenScheitert.h"
#include "core/DataModule.h"
#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "db/Connection.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include <gtest/gtest.h>

using namespace tasks;
using core::Record;

namespace {

// Read once at start, so inputs and expected dates refer to the same day throughout the run.
const QDate heute = QDate::currentDate();

TEST(AufgabeVorschlag, DueAndFollowUpDatesFollowTheFindingsClassAndDate) {
    // The due date counts from the finding, not from today: class 4 allows 28 days, so 10 days old
    // gives today + 18, and 40 days old gives 12 days ago, which is replaced by tomorrow together
    // with a warning. Class 5 allows 7 days, and a result of exactly today stands without a
    // warning. The follow-up comes 7 days after the due date for class 4, 2 days for class 5 and
    // on the same day for class 6. The priority is the class less one; finding number 0 means no
    // finding, and its class and date are ignored.
    struct Fall {
        const char* was;
        AufgabeBefund befund;
        QDate termin, vorlage;
        int prioritaet;
        bool warnung;
    } const faelle[] = {
        {"class 4, 10 days old", {7, 4, heute.addDays(-10)}, heute.addDays(18), heute.addDays(25), 3, false},
        {"class 4, 40 days old: overdue", {7, 4, heute.addDays(-40)}, heute.addDays(1), heute.addDays(8), 3, true},
        {"class 6 today", {7, 6, heute}, heute.addDays(1), heute.addDays(1), 5, false},
        {"class 5, 7 days old: due today stays", {7, 5, heute.addDays(-7)}, heute, heute.addDays(2), 4, false},
        {"class 2: today", {7, 2, heute.addDays(-3)}, heute, heute, 1, false},
        {"class 1", {7, 1, heute}, heute, heute, 0, false},
        {"no finding", {0, 4, heute.addDays(-40)}, heute, heute, 0, false},
    };
    for (const Fall& f : faelle) {
        const AufgabeVorschlag v = Versorg_BSFK(f.befund, heute);
        EXPECT_EQ(v.datum, heute) << f.was;
        EXPECT_EQ(v.termin, f.termin) << f.was;
        EXPECT_EQ(v.vorlage, f.vorlage) << f.was;
        EXPECT_EQ(v.prioritaet, f.prioritaet) << f.was;
        EXPECT_EQ(v.warnung, f.warnung) << f.was;
    }
    // The due date itself has been moved to tomorrow, so the finding's real date has to survive in
    // the warning text and in terminVon.
    const AufgabeVorschlag alt = Versorg_BSFK({7, 4, heute.addDays(-40)}, heute);
    EXPECT_EQ(alt.warnText, "Befund vom: " + heute.addDays(-40).toString("dd.MM.yyyy"));
    EXPECT_EQ(alt.terminVon, heute.addDays(-40));
}

TEST(AufgabeFrage, OneAndTwoLinkedTasksAtNewAndAtSaving) {
    // No linked task gives an empty text, which means there is nothing to ask.
    EXPECT_EQ(frageWeitereAufgabeNeu(0), "");
    EXPECT_EQ(frageWeitereAufgabeNeu(1),
              "HINWEIS:\r\n\r\nEs ist schon eine Aufgabe zum aktuellen Befund erfasst.\r\nWenn Sie eine WEITERE Aufgabe "
              "erfassen wollen,\r\n\r\nKlicken Sie bitte auf \"Ja\"\r\nBei \"NEIN\" wird die Eingabe verworfen!");
    // The text at saving is not the one shown for a new task: it gives the number 1 and has one
    // line break fewer before "Klicken". Both are compared in full, so a shared wording would fail
    // here.
    EXPECT_EQ(frageWeitereAufgabeSpeichern(1),
              "HINWEIS:\r\n\r\nEs ist schon 1 Aufgabe zum aktuellen Befund erfasst.\r\nWenn Sie eine WEITERE Aufgabe "
              "erfassen wollen,\r\nKlicken Sie bitte auf \"Ja\"\r\nBei \"NEIN\" wird die Eingabe verworfen!");
    // From two tasks on, the sentence changes to the plural and names the count in both variants.
    EXPECT_TRUE(frageWeitereAufgabeNeu(2).startsWith("HINWEIS:\r\n\r\nEs sind schon 2 Aufgaben zum aktuellen Befund erfasst.\r\n"));
    EXPECT_TRUE(frageWeitereAufgabeSpeichern(2).startsWith("HINWEIS:\r\n\r\nEs sind schon 2 Aufgaben zum aktuellen Befund erfasst.\r\nWenn Sie eine WEITERE Aufgabe erfassen wollen,\r\nKlicken"));
}

TEST(AufgabePlausi, ErrorsStopTheSaveAMissingRecipientOnlyWarns) {
    // The smallest entry that passes without a hint: a short text without a description, and a
    // name without a trade, since one of each pair is enough.
    const AufgabePlausi gut{"Netz", "", "Meier", "", false, false, false, false};
    EXPECT_TRUE(FeldPlausi(gut).ok());
    EXPECT_EQ(FeldPlausi(gut).hinweis, "");

    AufgabePlausi ohneEmpfaenger = gut;
    // A single blank counts as no name, and as the trade is empty too, the recipient is missing.
    ohneEmpfaenger.name = " ";
    const PlausiErgebnis h = FeldPlausi(ohneEmpfaenger);
    EXPECT_TRUE(h.ok());
    EXPECT_EQ(h.hinweis, "Eingabe-Hinweis:\r\n\r\nFolgende Eingaben sollten nach Möglichkeit noch hinzugefügt werden:\r\n"
                         "Der Aufgabenempfänger (Name u/o Gewerk) sollte eingegeben werden.\r\n");

    AufgabePlausi ohnePrio = gut;
    ohnePrio.prioritaetLeer = true;
    EXPECT_EQ(FeldPlausi(ohnePrio).fehler,
              "Eingabe-FEHLER:\r\n\r\nFolgende Eingaben fehlen oder sind inkorrekt:\r\nDer Aufgabe MUSS eine Priorität erteilt werden.\r\n");

    // With everything missing, the recipient line joins the error text instead of forming a hint
    // of its own. Comparing the end of the text also fixes the order of the lines.
    const PlausiErgebnis alles = FeldPlausi(AufgabePlausi{"", "", "", "", true, true, true, true});
    EXPECT_FALSE(alles.ok());
    EXPECT_TRUE(alles.fehler.endsWith("Kurztext u/o Aufgabenbeschreibung ist erforderlich.\r\n"
                                      "Das Datum der Aufgaben-Erstellung MUSS eingetragen werden.\r\n"
                                      "Der Ziel-Termin MUSS eingegeben werden.\r\n"
                                      "Der Aufgabe MUSS eine Priorität erteilt werden.\r\n"
                                      "Ein Vorlage-Termin MUSS eingegeben werden.\r\n"
                                      "Der Aufgabenempfänger (Name u/o Gewerk) sollte eingegeben werden.\r\n"));
}

TEST(AufgabeSperre, ChangeAndDeleteRules) {
    struct Fall {
        const char* was;
        int ergebnis, zugriff;
        bool erlaubt, warnung;
    } const aendern[] = {
        {"open task", 0, 1, true, false},
        {"task with a result", 3, 98, false, true},
        {"task with a result, level 99", 3, 99, true, true},
    };
    for (const Fall& f : aendern) {
        // A result locks the task below level 99. At 99 the change is allowed, but the warning is
        // still given, so permission and warning have to be read separately.
        const Entscheidung e = aufgabeAenderbar(f.ergebnis, "01.02.2025", f.zugriff);
        EXPECT_EQ(e.erlaubt, f.erlaubt) << f.was;
        EXPECT_EQ(!e.warnung.isEmpty(), f.warnung) << f.was;
    }
    // The completion date alone blocks deletion. The function takes no access level, so there is
    // no exception for level 99.
    EXPECT_FALSE(aufgabeLoeschbar(QDate(2025, 2, 1), "x").erlaubt);
    EXPECT_TRUE(aufgabeLoeschbar({}, "x").erlaubt);

    // Seven days are still within the limit, eight are not. Changing goes by the creation date,
    // and level 6 or higher gets past the limit; deleting goes by the report date and knows no
    // level. That is why created 8 and reported 7 days ago can be deleted but not changed.
    struct Frist {
        const char* was;
        int erstellt, gemeldet, zugriff;
        bool aendern, loeschen;
    } const fristen[] = {
        {"7 days, level 1", 7, 7, 1, true, true},
        {"8 days, level 5", 8, 8, 5, false, false},
        {"8 days, level 6", 8, 8, 6, true, false},
        {"created 8 days ago, reported 7", 8, 7, 1, false, true},
    };
    for (const Frist& f : fristen) {
        const Entscheidung a = erledigungAenderbar(heute.addDays(-f.erstellt), heute.addDays(-f.gemeldet), f.zugriff, heute);
        EXPECT_EQ(a.erlaubt, f.aendern) << f.was;
        EXPECT_EQ(erledigungLoeschbar(heute.addDays(-f.gemeldet), heute).erlaubt, f.loeschen) << f.was;
    }
    EXPECT_TRUE(erledigungAenderbar(heute.addDays(-30), {}, 1, heute).erlaubt);   // no report date yet
    // A missing report date works in opposite directions: the change above is allowed even after
    // 30 days, the deletion here is not.
    EXPECT_FALSE(erledigungLoeschbar({}, heute).erlaubt);
    // Level 6 may change the entry after 8 days, but not without a warning.
    EXPECT_TRUE(erledigungAenderbar(heute.addDays(-8), heute.addDays(-8), 6, heute).warnung.startsWith("ACHTUNG ACHTUNG:"));
}

// Object 5 on playground 2, finding 7.
class Aufgaben : public testsupport::VakoDbTest {
protected:
    // Customer 12 is chosen before any task is written, because new tasks take their customer
    // number from the data module.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        testsupport::kundeWaehlen(dm(), 12);
        // the playground, object, findings and contractor the tasks name
        testsupport::zeilenDa(conn(), "VAKO010", {2, 5});
        testsupport::zeilenDa(conn(), "VAKO020", {7, 8, 9});
        testsupport::zeilenDa(conn(), "VAKO001", {44});
        dm().GlNameEbene0 = "Spielplatz am Teich";
        // Longer than the 32 characters kept as the task's title and containing quotation marks,
        // so the insert test can check the cut.
        dm().GlNameEbene1 = "Kletterturm \"Adler\" mit Netz, Rutsche und Hängebrücke";
    }
    // A complete entry that the save accepts. The apostrophes show whether texts reach the table
    // unchanged; contractor and follow-up date are left out on purpose so that tests can see what
    // is stored for them. Passing 0 gives an entry without a finding.
    AufgabeEingabe eingabe(int befund = 7) {
        AufgabeEingabe e;
        e.objekt = 5;
        e.platz = 2;
        e.befund = befund;
        e.kurztext = "Netz d'Arc tauschen";
        e.aufgabe = "Seil 'alt' ersetzen";
        e.name = "O'Brien";
        e.gewerk = "Schlosser";
        e.datum = heute;
        e.termin = heute.addDays(28);
        e.prioritaet = 3;
        return e;
    }
    // Reads the result without checking it, so the task has to exist.
    db::Row task(int nr) { return *conn().first("SELECT * FROM VAKO040 WHERE LfdNr=?", {nr}); }
    // Sorted by finding number so the lists can be compared directly, whatever order the links
    // were written in.
    QList<int> befundeDerAufgabe(int nr) {
        QList<int> b;
        for (const db::Row& r : conn().select("SELECT LfdNr_VAKO020 FROM VAKO042 WHERE LfdNr_VAKO040=? ORDER BY LfdNr_VAKO020", {nr}))
            b << r.toInt("LfdNr_VAKO020");
        return b;
    }
};

TEST_F(Aufgaben, NewTaskIsStoredWithItsLinkRowAndCountedForTheFinding) {
    const core::WriteResult w = aufgabeEinfuegen(dm(), eingabe());
    ASSERT_TRUE(w.ok()) << w.message.toStdString();
    const Record t = Record::fromRow(task(int(w.key)));
    EXPECT_EQ(t.str("Kurztext"), "Netz d'Arc tauschen");
    EXPECT_EQ(t.str("Name"), "O'Brien");
    // The cut after 32 characters falls inside a word: what remains ends in "Netz, Ru".
    EXPECT_EQ(t.str("TreeTitle"), QString("Kletterturm \"Adler\" mit Netz, Rutsche").left(32));
    EXPECT_EQ(t.toInt("LfdNr_VAKO001"), 12);
    EXPECT_EQ(t.toInt("LfdNr_VAKO001_A"), 0);
    // This column takes the playground, 2, while the link row below has object 5 in both its group
    // and its object column.
    EXPECT_EQ(t.toInt("LfdNr_VAKO010_A"), 2);
    EXPECT_EQ(t.toInt("Ergebnis"), 0);
    EXPECT_EQ(t.toInt("ErgOrdNr"), 0);
    EXPECT_EQ(t.date("Termin"), heute.addDays(28));
    EXPECT_TRUE(t.isEmpty("Vorlage"));

    const Record l = Record::fromRow(*conn().first("SELECT * FROM VAKO042 WHERE LfdNr_VAKO040=?", {w.key}));
    EXPECT_EQ(l.toInt("Gruppe"), 5);
    EXPECT_EQ(l.toInt("LfdNr_VAKO010"), 5);
    EXPECT_EQ(l.toInt("LfdNr_VAKO020"), 7);

    EXPECT_EQ(SQL_Aufgaben2Befund(dm(), 7, 5), 1);
    const core::WriteResult zweite = aufgabeEinfuegen(dm(), eingabe());
    ASSERT_TRUE(zweite.ok());
    EXPECT_EQ(zweite.key, w.key + 1);
    // Deleting only marks the row, so the link stays and the count for the finding remains 2.
    ASSERT_TRUE(aufgabeLoeschen(dm(), int(zweite.key)).ok());
    EXPECT_EQ(SQL_Aufgaben2Befund(dm(), 7, 5), 2) << "deleted tasks keep their links and count";
    EXPECT_EQ(SQL_Aufgaben2Befund(dm(), 7, 6), 0);
    // Object 0 lifts the limit to one object, whereas object 6 in the line above finds nothing.
    EXPECT_EQ(SQL_Aufgaben2Befund(dm(), 7, 0), 2);
}

TEST_F(Aufgaben, AFailingLinkWriteLeavesNoTask) {
    // Makes the second of the two writes fail: the task row goes in with a link row for finding 7,
    // and that one is rejected.
    testsupport::einfuegenScheitert(conn(), "VAKO042", "LfdNr_VAKO020", 7);
    const core::WriteResult w = aufgabeEinfuegen(dm(), eingabe());
    EXPECT_TRUE(w.isFailed());
    // Zero rows show that the task insert was undone together with the failed link; otherwise a
    // task would remain that its finding does not know.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO040").toInt(), 0);
}

TEST_F(Aufgaben, UpdateKeepsTheResultAndMovesTheOwnLinkWithTheFinding) {
    const int nr = int(aufgabeEinfuegen(dm(), eingabe()).key);
    // Set directly in the table, because the entry struct filled here carries neither value.
    // Saving must not reset them to the 0 a new task starts with.
    conn().execute("UPDATE VAKO040 SET Ergebnis=?, ErgOrdNr=? WHERE LfdNr=?", {4, 2, nr});
    // A second link, as made on the board. It is not the task's own, so it has to survive when the
    // task moves to another finding.
    testsupport::mitGenannten(conn(), "VAKO042", Record{{"Mandant", 1}, {"LfdNr_VAKO020", 9}, {"LfdNr_VAKO040", nr}, {"LfdNr_VAKO010", 5}});

    AufgabeEingabe e = eingabe();
    e.kurztext = "geändert";
    e.auftragnehmer = 44;
    // An emptied date has to clear the column, not leave the old due date standing.
    e.termin = {};
    // a task that is done is changed by the service log-in alone
    EXPECT_TRUE(aufgabeSpeichern(dm(), nr, e).isRefused());
    EXPECT_EQ(Record::fromRow(task(nr)).str("Kurztext"), eingabe().kurztext);
    dm().GlZugriff = 99;
    ASSERT_TRUE(aufgabeSpeichern(dm(), nr, e).ok());
    Record t = Record::fromRow(task(nr));
    EXPECT_EQ(t.str("Kurztext"), "geändert");
    EXPECT_EQ(t.toInt("LfdNr_VAKO001_A"), 44);
    EXPECT_TRUE(t.isEmpty("Termin"));
    EXPECT_EQ(t.toInt("Ergebnis"), 4);
    EXPECT_EQ(t.toInt("ErgOrdNr"), 2);
    // The finding has not changed, so the save leaves both links in place.
    EXPECT_EQ(befundeDerAufgabe(nr), (QList<int>{7, 9}));

    // Each step starts from the links the one before left. The own link is the one whose finding
    // stands in the task row: {7, 9} becomes {8, 9}, then {0, 9} when detached, and choosing 9
    // ends with {9} because that link exists and must not appear twice. Level 99 has to stay set,
    // as the task still has its result.
    struct Schritt { int befund; QList<int> links; } const schritte[] = {
        {8, {8, 9}},   // another finding chosen
        {0, {0, 9}},   // detached: the task stays listed for its object
        {9, {9}},      // the finding the board had linked already
    };
    for (const Schritt& s : schritte) {
        ASSERT_TRUE(aufgabeSpeichern(dm(), nr, eingabe(s.befund)).ok());
        EXPECT_EQ(Record::fromRow(task(nr)).toInt("LfdNr_VAKO020"), s.befund);
        EXPECT_EQ(befundeDerAufgabe(nr), s.links) << s.befund;
    }
    EXPECT_EQ(Record::fromRow(task(nr)).toInt("LfdNr_VAKO010"), 5);
}

TEST_F(Aufgaben, ADoneTaskIsNotDeletedEvenAtLevel99) {
    const int nr = int(aufgabeEinfuegen(dm(), eingabe()).key);
    // Completed directly in the table; the date is the one the refusal has to name.
    conn().execute("UPDATE VAKO040 SET Erledigt=? WHERE LfdNr=?", {QDate(2025, 2, 1), nr});
    dm().GlZugriff = 99;
    const core::WriteResult w = aufgabeLoeschen(dm(), nr);
    EXPECT_TRUE(w.isRefused());
    EXPECT_TRUE(w.message.contains("01.02.2025"));
    // The empty deletion date proves that the refusal came before the write, not after it.
    EXPECT_TRUE(Record::fromRow(task(nr)).isEmpty("LoeDat"));
}

// ---- two workstations -----------------------------------------------------------------------------

// One workstation deletes the open task while another completes it (the completion's update of the task
// row), the first holding its transaction open at the halt point. Either way the end state is a serial one:
// deleted and then completed, or completed and the deletion refused.
enum class Handlung { Loeschen, Erledigen };

// Pairs the action that goes first with the halt point at which it is held, so that the other one
// starts in between.
struct LoeschFall {
    const char* name;
    Handlung erste;
    const char* halt;
};

// GoogleTest finds this overload through the parameter's namespace and prints the name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const LoeschFall& f, std::ostream* os) { *os << f.name; }

class LoeschWettlauf : public Aufgaben, public ::testing::WithParamInterface<LoeschFall> {
protected:
    // Runs one action on the workstation passed in, never on the fixture's own connection.
    // Deletion uses the real function; completion is written out here with its own transaction.
    static core::WriteResult tue(core::TDataModule01& ws, Handlung h, int nr) {
        if (h == Handlung::Loeschen) return aufgabeLoeschen(ws, nr);
        db::Transaction tx(ws.db());
        ws.db().execute("UPDATE VAKO040 SET Erledigt=?, Ergebnis=?, AendDat=? WHERE LfdNr=?",
                        {QDate(2025, 2, 1), 2, QDateTime::currentDateTime(), nr});
        // Has to stand between update and commit: the row is already changed but not yet
        // committed, which is the moment the other workstation must run into.
        core::halt("aufgabe.erledigt");
        tx.commit();
        return core::WriteResult::saved(nr);
    }
};

TEST_P(LoeschWettlauf, ACompletedTaskIsNeverDeleted) {
    const LoeschFall fall = GetParam();
    const Handlung zweite = fall.erste == Handlung::Loeschen ? Handlung::Erledigen : Handlung::Loeschen;
    const auto ws = testsupport::workstation(conn().params(), "A");
    ASSERT_TRUE(ws);
    // Each round needs a new task, since the one before ends up completed and perhaps deleted.
    for (int runde = 0; runde < 2; ++runde) {
        SCOPED_TRACE(runde);
        const int nr = int(aufgabeEinfuegen(dm(), eingabe()).key);
        testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& w) { return tue(w, zweite, nr); });
        // Has to be set before the first action runs, or that action would pass the halt point
        // with nobody waiting to start.
        b.startetBei(fall.halt);
        const core::WriteResult erste = tue(*ws, fall.erste, nr);
        // Taken before the row is read, so the checks below see the outcome of both actions.
        const core::WriteResult zweiteErg = b.ende();
        // Guards against an empty success: if the halt point were never reached, the two actions
        // would not have overlapped and the rest would prove nothing.
        ASSERT_TRUE(b.gestartet());
        ASSERT_TRUE(erste.ok()) << erste.message.toStdString();
        const Record t = Record::fromRow(task(nr));
        EXPECT_EQ(t.date("Erledigt"), QDate(2025, 2, 1));
        // A deletion that goes first does not stop the completion, so the row ends with both
        // dates. The other way round the deletion has to notice the completion, refuse with its
        // date and leave LoeDat empty.
        if (fall.erste == Handlung::Loeschen) {
            EXPECT_TRUE(zweiteErg.ok()) << zweiteErg.message.toStdString();
            EXPECT_FALSE(t.isEmpty("LoeDat"));
        } else {
            EXPECT_TRUE(zweiteErg.isRefused()) << zweiteErg.message.toStdString();
            EXPECT_TRUE(zweiteErg.message.contains("01.02.2025")) << zweiteErg.message.toStdString();
            EXPECT_TRUE(t.isEmpty("LoeDat")) << "the task completed first was deleted";
        }
    }
    ws->connection->close();
}

// The halt names have to match the points passed by the first action: one lies inside
// aufgabeLoeschen, the other in tue(). The case names become part of the test names, where
// GoogleTest accepts no blanks and no duplicates.
INSTANTIATE_TEST_SUITE_P(Faelle, LoeschWettlauf,
                         ::testing::Values(LoeschFall{"LoeschenDannErledigen", Handlung::Loeschen, "aufgabe.loeschenGeprueft"},
                                           LoeschFall{"ErledigenDannLoeschen", Handlung::Erledigen, "aufgabe.erledigt"}),
                         [](const ::testing::TestParamInfo<LoeschFall>& i) { return std::string(i.param.name); });

} // namespace
