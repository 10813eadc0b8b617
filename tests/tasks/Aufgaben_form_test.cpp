/*
 * Drives the task editor window TFrm_Aufgaben through its named buttons, fields and lists against
 * a fresh database, then checks the stored rows, the window's mode and the questions it asked. The
 * fixture seeds two findings and catches windows opened through core::WindowRegistry: each call is
 * logged in aufrufe_ and answered with ergebnis_, while msgs_ supplies the answers to questions. A
 * test therefore sets ergebnis_ and queues its answers before the click that needs them. The last
 * test needs neither window nor database and checks the rules for due dates and names directly.
 */
#include "tasks/Aufgaben_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/KundIdentErg.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "findings/SPP_Befunde_form.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

using namespace tasks;
using testsupport::kind;

namespace {

// Read once at program start, so the seeded dates and the expected ones are offsets from the same
// day.
const QDate heute = QDate::currentDate();

// Playground 10 with object 11; finding 20 (class 4, ten days old, with a recommendation) and finding 21.
class AufgabenEditor : public testsupport::VakoDbTest {
protected:
    // Level 99 is what lets a completed task be changed; the read-only test lowers it to 8.
    // GlNameEbene1 returns later as the TreeTitle of a stored task.
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base set-up only returns from that function. Without this check
        // the seeding below would go on without a usable database.
        if (HasFatalFailure()) return;
        dm().GlZugriff = 99;
        dm().GlNameEbene0 = "Platz am Teich";
        dm().GlNameEbene1 = "Schaukel";
        befund(20, 4, heute.addDays(-10), "Kette verschlissen");
        befund(21, 3, heute.addDays(-2), "Sitz gerissen");
        testsupport::zeilenDa(conn(), "VAKO001", {77});   // the contractor the contact search picks
        // The recommendation belongs to finding 20 only. Taken over into a new task, Kurztext
        // fills the short text and Langtext ends up in the task's Aufgabe column.
        testsupport::mitGenannten(conn(), "VAKO021", {{"Mandant", 1}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO020", 20},
                                               {"Kurztext", "Kette tauschen"}, {"Langtext", "Beide Ketten erneuern"}});
        // Gives the contact search a registered name; what it hands back comes from the recorder
        // below. The test that clears the recorder registers an opener of its own under the same
        // name.
        core::WindowRegistry::add(core::kKundIdentWindow, core::WindowRegistry::ModalOpener([](QWidget*, core::TDataModule01&, const QVariantList&) { return 0; }));
        // The lambda reads ergebnis_ at the moment of the call, so a test can change the answer
        // from one click to the next. Every call counts as accepted, even with empty fields.
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe_ << c;
            return core::WindowResult{core::WindowResult::Accepted, ergebnis_};
        });
    }
    // The registry outlives the fixture and the recorder holds `this`, so the recorder has to go
    // before the object does. The base tears down last.
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        core::WindowRegistry::remove(core::kKundIdentWindow);
        VakoDbTest::TearDown();
    }
    // Writes a finding of object 11. Fehlerklasse and Letzt_FK get the same class, and the
    // inspection time of 9:00 must not shift the due dates, which are expected as whole days.
    void befund(int nr, int fk, const QDate& d, const QString& text) {
        testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                               {"Fehlerklasse", fk}, {"Letzt_FK", fk}, {"Kurztext", text}, {"AtrNrS", "2026-7"},
                                               {"Prf_Datum", QDateTime(d, QTime(9, 0))}});
    }
    // A stored task of finding `befund` with its link row.
    void aufgabe(int nr, int befund, int ergebnis = 0, int ergOrdNr = 0, const QDate& erledigt = {}) {
        // With the defaults the task is open: result 0, group 0 and, since an invalid date is
        // bound as a typed null, no completion date. Object 11 and playground 10 are fixed; the
        // finding must be one the database can refer to.
        testsupport::mitGenannten(conn(), "VAKO040", {{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO010", 11}, {"LfdNr_VAKO010_A", 10},
                                               {"LfdNr_VAKO020", befund}, {"Kurztext", QString("Aufgabe %1").arg(nr)},
                                               {"Name", "Meier"}, {"Gewerk", "Schlosser"}, {"Prioritaet", 3},
                                               {"Datum", heute.addDays(-5)}, {"Termin", heute.addDays(20)},
                                               {"Ergebnis", ergebnis}, {"ErgOrdNr", ergOrdNr},
                                               {"Erledigt", erledigt.isValid() ? QVariant(erledigt) : QVariant(QMetaType(QMetaType::QDate))}});
        // The finding is stored twice, in the task's own column and in this link row. Tests that
        // move or detach a finding therefore check both places.
        testsupport::mitGenannten(conn(), "VAKO042", {{"Mandant", 1}, {"Gruppe", 11}, {"LfdNr_VAKO020", befund}, {"LfdNr_VAKO040", nr},
                                               {"LfdNr_VAKO010", 11}});
    }
    // The task must exist, because the result is dereferenced unchecked. Soft-deleted tasks are
    // found too, as LoeDat is not filtered; the deletion tests rely on that.
    db::Row task(int nr) { return *conn().first("SELECT * FROM VAKO040 WHERE LfdNr=?", {nr}); }
    // Reads the link rows and not the task's own column, so a stale or doubled link shows up as an
    // extra entry. A 0 in the list is a link row without a finding.
    QList<int> befundeDerAufgabe(int nr) {
        QList<int> b;
        for (const db::Row& r : conn().select("SELECT LfdNr_VAKO020 FROM VAKO042 WHERE LfdNr_VAKO040=? ORDER BY LfdNr_VAKO020", {nr}))
            b << r.toInt("LfdNr_VAKO020");
        return b;
    }
    // Emits the signal directly instead of sending mouse events. The view's current row does not
    // move by this, so whatever marks a row afterwards is the editor's doing.
    void doppelklick(QTableView* v, int zeile) { emit v->doubleClicked(v->model()->index(zeile, 0)); }
    // The editor shown with its first listed task read.
    std::unique_ptr<TFrm_Aufgaben> mitAufgabe(const AufgabenKontext& k) {
        // Row 0 is the newest task: with 5 and 6 stored, 6 is read. The list must hold at least
        // one task. The window comes back by pointer so that the caller decides how long it lives.
        auto f = std::make_unique<TFrm_Aufgaben>(dm(), k);
        f->show();
        doppelklick(kind<QTableView>(*f, "wwDBGA2B"), 0);
        return f;
    }
    // ... and "Ändern" clicked.
    std::unique_ptr<TFrm_Aufgaben> zumAendern(const AufgabenKontext& k) {
        // The click may be refused, as for a completed task below level 99, and the mode then
        // stays 'B'. Callers that depend on change mode check for 'E' first.
        auto f = mitAufgabe(k);
        klick(*f, "wwNav_Edit");
        return f;
    }
    // QPushButton::click() does nothing on a disabled button and reports nothing either, so a test
    // has to check the effect of the click.
    void klick(const QWidget& f, const char* knopf) { kind<QPushButton>(f, knopf)->click(); }

    // Windows opened through the registry, in order. Tests clear it before the step whose calls
    // they count.
    QList<core::WindowCall> aufrufe_;
    // The fields the next opened window hands back; to be set before the click that opens it.
    QVariantMap ergebnis_;
    // Queued answers are used up in the order the questions come. A question without a queued
    // answer gets Yes, which is how the second delete click in the deletion test goes through.
    platform::ScriptedMessages msgs_;
};

TEST_F(AufgabenEditor, NewTaskOfAFindingTakesItsDefaultsAndIsStoredWithItsLink) {
    // The context is playground, object, finding and task, with 0 for none: here finding 20 and no
    // particular task.
    TFrm_Aufgaben f(dm(), {10, 11, 20, 0});
    f.show();
    EXPECT_EQ(f.modus(), QChar('B'));
    EXPECT_EQ(kind<QLabel>(f, "lblbefund")->text(), "Kette verschlissen");
    klick(f, "wwNav_Insert");   // recommendation taken over (scripted Yes)
    ASSERT_EQ(f.modus(), QChar('N'));
    EXPECT_TRUE(msgs_.contains("Zum aktuellen Befund ist eine Empfehlung eingetragen."));
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEd_KText")->text(), "Kette tauschen");
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBSEd_Prioritaet")->text(), "3");
    // Finding 20 was inspected ten days ago, so today + 18 is 28 days after the inspection. The
    // second date follows a week after the due date: 18 + 7 = 25.
    EXPECT_EQ(kind<core::DatumFeld>(f, "DTP_Termin")->datum(), heute.addDays(18));
    EXPECT_EQ(kind<core::DatumFeld>(f, "DTP_Vorlage")->datum(), heute.addDays(25));
    klick(f, "wwNav_Post");   // no recipient: only the hint, the task is stored

    EXPECT_TRUE(msgs_.contains("Der Aufgabenempfänger (Name u/o Gewerk) sollte eingegeben werden."));
    EXPECT_EQ(f.modus(), QChar('B'));
    EXPECT_TRUE(f.b_aufgabe);
    EXPECT_TRUE(f.b_aend);
    // The task table was empty, so the first task stored has number 1.
    const core::Record t = core::Record::fromRow(task(1));
    EXPECT_EQ(t.str("Aufgabe"), "Beide Ketten erneuern");
    EXPECT_EQ(t.toInt("LfdNr_VAKO010_A"), 10);
    EXPECT_EQ(t.toInt("LfdNr_VAKO020"), 20);
    EXPECT_EQ(t.date("Termin"), heute.addDays(18));
    EXPECT_EQ(t.toInt("Ergebnis"), 0);
    EXPECT_EQ(t.str("TreeTitle"), "Schaukel");
    EXPECT_EQ(befundeDerAufgabe(1), QList<int>{20});
    // The list is read again after the save, so the new task appears without reopening the window.
    EXPECT_EQ(kind<QTableView>(f, "wwDBGA2B")->model()->rowCount(), 1);
    EXPECT_TRUE(kind<QLineEdit>(f, "wwDBEd_KText")->text().isEmpty()) << "the editor is cleared after saving";
    EXPECT_TRUE(kind<core::DatumFeld>(f, "DTP_Termin")->text().isEmpty()) << "and its date fields are empty";

    // a second task of the finding is asked for at "Neu"; "Nein" stays in browse mode
    msgs_.answerNext(platform::MsgAnswer::No);
    klick(f, "wwNav_Insert");
    EXPECT_TRUE(msgs_.contains("Es ist schon eine Aufgabe zum aktuellen Befund erfasst."));
    EXPECT_EQ(f.modus(), QChar('B'));
}

TEST_F(AufgabenEditor, APickedContractorFillsNameAndTradeCutToTheirColumns) {
    aufgabe(5, 20);
    const auto fp = zumAendern({10, 11, 20, 0});
    TFrm_Aufgaben& f = *fp;
    ASSERT_EQ(f.modus(), QChar('E'));
    core::KundIdentErg k;
    k.Erg_LfdNr = 77;
    // 60 characters against the 50 that Name holds: the save must cut the text to 50, not fail on
    // it. Contractor 77 has its row from SetUp, so the reference can be stored.
    k.Erg_SName = QString(60, QChar('S'));
    k.Erg_branche = "Tischlerei";
    ergebnis_ = core::kundIdentFields(k);
    klick(f, "BtnAdrSuche");
    ASSERT_FALSE(aufrufe_.isEmpty());
    // The last argument is the text the search starts with, taken from the name already in the
    // task.
    EXPECT_EQ(aufrufe_.last().args, (QVariantList{"U", "A", true, "Meier"}));
    klick(f, "wwNav_Post");

    const core::Record t = core::Record::fromRow(task(5));
    EXPECT_EQ(t.toInt("LfdNr_VAKO001_A"), 77);
    EXPECT_EQ(t.str("Name"), QString(50, QChar('S')));
    EXPECT_EQ(t.str("Gewerk"), "Tischlerei");
}

TEST_F(AufgabenEditor, CompletingATaskHandsOverTheTaskAndReadsItAgain) {
    aufgabe(5, 20);
    const auto fp = mitAufgabe({10, 11, 20, 0});
    TFrm_Aufgaben& f = *fp;
    EXPECT_FALSE(kind<QWidget>(f, "PErledigt")->isVisible());

    // The completion window reports back by these two flags; the editor's own b_aufgabe and b_aend
    // are expected to be set afterwards.
    ergebnis_ = {{"b_erledigt", true}, {"b_aend", true}};
    aufrufe_.clear();
    // what the completion window writes while it is open
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        aufrufe_ << c;
        // Replaces the recorder of SetUp for this test. Writing from inside the call puts the rows
        // in place before the window returns, which is when the editor has to read the task again.
        testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO040", 5}, {"LfdNr_VAKO020", 20},
                                               {"Erl_Dat", heute}, {"Fehlerklasse", 3}, {"Bemerkung", "Kette neu"}});
        // The result is class 3 in group 2. The read-only test stores class 4 with group 2 and
        // finds the same RGItem2 checked, so the button goes with ErgOrdNr and not with the class.
        conn().execute("UPDATE VAKO040 SET Erledigt=?, Ergebnis=?, ErgOrdNr=?, LfdNr_VAKO041=? WHERE LfdNr=?", {heute, 3, 2, 3, 5});
        return core::WindowResult{core::WindowResult::Accepted, ergebnis_};
    });
    klick(f, "wwNav_Erledigt");
    ASSERT_EQ(aufrufe_.size(), 1);
    const core::WindowCall& c = aufrufe_[0];
    EXPECT_EQ(c.className, "TFrm_SPP_Befund_Erl");
    // Pairs names and values by position, so the checks below do not depend on the order of the
    // arguments. A name without a value gives an invalid variant, which reads as 0, false or
    // empty.
    const QVariantMap arg = [&] {
        QVariantMap m;
        for (int i = 0; i < c.argNames.size(); ++i) m.insert(c.argNames[i], c.args.value(i));
        return m;
    }();
    EXPECT_EQ(arg["u_lfdnr040"].toInt(), 5);
    EXPECT_EQ(arg["u_lfdnr020"].toInt(), 20);
    EXPECT_EQ(arg["u_lfdnr010"].toInt(), 11);
    EXPECT_EQ(arg["u_lfdnr010_A"].toInt(), 10);
    // The class handed over is the finding's own 4, not a result of the task, which is still open
    // at this point.
    EXPECT_EQ(arg["u_fk"].toInt(), 4);
    EXPECT_EQ(arg["u_objart"].toInt(), 2);
    EXPECT_EQ(arg["u_aufgabe"].toString(), "Aufgabe 5");
    EXPECT_EQ(arg["u_befund"].toString(), "Kette verschlissen");
    // Name and trade are joined by a comma when they differ; the last test shows that equal ones
    // are not repeated.
    EXPECT_EQ(arg["u_ausfName"].toString(), "Meier, Schlosser");
    EXPECT_EQ(arg["u_atrnrs"].toString(), "2026-7");
    EXPECT_EQ(arg["u_prfdat"].toString(), heute.addDays(-10).toString("dd.MM.yyyy"));
    EXPECT_FALSE(arg["u_info"].toBool());

    EXPECT_TRUE(f.b_aufgabe);
    EXPECT_TRUE(f.b_aend);
    // The panel was hidden before the click. It can only show the date and class written during
    // the call if the task was read again.
    EXPECT_TRUE(kind<QWidget>(f, "PErledigt")->isVisible());
    EXPECT_EQ(kind<QLineEdit>(f, "EdErlDat")->text(), heute.toString("dd.MM.yyyy"));
    EXPECT_TRUE(kind<QAbstractButton>(f, "RGItem2")->isChecked()) << "class 3 after the measure";
}

TEST_F(AufgabenEditor, AStoredTaskSavedWithAnotherFindingMovesItsLink) {
    aufgabe(5, 20);
    const auto fp = zumAendern({10, 11, 20, 0});
    TFrm_Aufgaben& f = *fp;
    klick(f, "BtnBefund");
    auto* suche = kind<QTableView>(f, "wwDBGrid020");
    // Both findings of object 11 are offered, the task's current one included.
    ASSERT_EQ(suche->model()->rowCount(), 2);
    doppelklick(suche, 0);   // finding 21, the newer one
    EXPECT_EQ(kind<QLabel>(f, "lblbefund")->text(), "Sitz gerissen");
    klick(f, "wwNav_Post");
    EXPECT_EQ(task(5).toInt("LfdNr_VAKO020"), 21);
    // Exactly one entry: the old link to finding 20 must be moved, since a second link would leave
    // the task listed under both findings.
    EXPECT_EQ(befundeDerAufgabe(5), QList<int>{21});

    // detached: the task keeps no finding
    const auto gp = zumAendern({10, 11, 0, 5});
    // This time the window opens without a finding and with task 5 named, so the list holds the
    // object's tasks. The question on detaching gets the default Yes.
    TFrm_Aufgaben& g = *gp;
    klick(g, "BtnBefundEntf");
    klick(g, "wwNav_Post");
    EXPECT_EQ(task(5).toInt("LfdNr_VAKO020"), 0);
    // The link row stays and carries 0 instead of being removed.
    EXPECT_EQ(befundeDerAufgabe(5), QList<int>{0});
}

// Detaching a task from the finding and then "Abbruch" leaves the editor with its finding: a new task
// afterwards belongs to it.
TEST_F(AufgabenEditor, ADetachmentCancelledLeavesTheEditorsFinding) {
    aufgabe(5, 20);
    const auto fp = zumAendern({10, 11, 20, 0});
    TFrm_Aufgaben& f = *fp;
    msgs_.answerNext(platform::MsgAnswer::Yes);
    klick(f, "BtnBefundEntf");
    klick(f, "wwNav_Cancel");
    // Cancelling must leave the stored task as it was: the detachment had only happened in the
    // window.
    EXPECT_EQ(task(5).toInt("LfdNr_VAKO020"), 20);
    msgs_.answerNext(platform::MsgAnswer::Yes);   // another task for the finding
    msgs_.answerNext(platform::MsgAnswer::No);    // without its recommendation
    klick(f, "wwNav_Insert");
    ASSERT_EQ(f.modus(), QChar('N'));
    // The label shows whether the editor's finding came back. Had the detachment stuck, the new
    // task would be stored without a finding.
    EXPECT_EQ(kind<QLabel>(f, "lblbefund")->text().toStdString(), "Kette verschlissen");
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_KText"), "Sitz tauschen");
    klick(f, "wwNav_Post");
    const int neu = conn().scalar("SELECT MAX(LfdNr) FROM VAKO040").toInt();
    // Guards the two checks below: if nothing had been inserted, MAX would give task 5, which
    // belongs to finding 20 anyway, and they would pass for the wrong reason.
    ASSERT_NE(neu, 5);
    EXPECT_EQ(task(neu).toInt("LfdNr_VAKO020"), 20);
    EXPECT_EQ(befundeDerAufgabe(neu), QList<int>{20});
}

// "Nein" to saving another task of the finding throws the input away, as the question says: the fields no
// longer show it as if it were stored.
TEST_F(AufgabenEditor, NoToAnotherTaskOfTheFindingThrowsTheInputAway) {
    aufgabe(5, 20);
    TFrm_Aufgaben f(dm(), {10, 11, 20, 0});
    f.show();
    msgs_.answerNext(platform::MsgAnswer::Yes);   // another task for the finding
    msgs_.answerNext(platform::MsgAnswer::No);    // without its recommendation
    klick(f, "wwNav_Insert");
    auto* kurz = kind<QLineEdit>(f, "wwDBEd_KText");
    testsupport::bearbeite(kurz, "Sitz tauschen");
    // The question about another task for the same finding comes twice, at "Neu" and again on
    // saving. This No answers the second one.
    msgs_.answerNext(platform::MsgAnswer::No);
    klick(f, "wwNav_Post");
    EXPECT_TRUE(msgs_.contains("wird die Eingabe verworfen!"));
    EXPECT_EQ(f.modus(), QChar('B'));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO040").toInt(), 1);
    EXPECT_EQ(kurz->text().toStdString(), "");
}

TEST_F(AufgabenEditor, ATaskWithAResultStaysReadOnlyBelowLevel99AndKeepsItsResult) {
    aufgabe(5, 20, 4, 2, heute.addDays(-1));   // completed with class 4, traffic-light group 2
    // Only the level changes between the two halves of the test, so the refusal and the later
    // change concern the same stored task.
    dm().GlZugriff = 8;
    {
        const auto fp = zumAendern({10, 11, 20, 0});
        TFrm_Aufgaben& f = *fp;
        EXPECT_TRUE(msgs_.contains("Die Aufgabe darf nicht mehr geändert werden!"));
        EXPECT_EQ(f.modus(), QChar('B'));
        EXPECT_TRUE(kind<QLineEdit>(f, "wwDBEd_KText")->isReadOnly());
        EXPECT_TRUE(kind<QAbstractButton>(f, "RGItem2")->isChecked());
    }
    dm().GlZugriff = 99;
    const auto fp = zumAendern({10, 11, 20, 0});
    TFrm_Aufgaben& f = *fp;
    ASSERT_EQ(f.modus(), QChar('E'));
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_KText"), "Kette geprüft");
    klick(f, "wwNav_Post");
    const db::Row t = task(5);
    EXPECT_EQ(t.str("Kurztext"), "Kette geprüft");
    // Class and group come from the completion, not from input in this editor. Changing the short
    // text must write them back as they were, not reset them to 0 as for a new task.
    EXPECT_EQ(t.toInt("Ergebnis"), 4);
    EXPECT_EQ(t.toInt("ErgOrdNr"), 2);

    // a done task is never deleted, even at level 99
    doppelklick(kind<QTableView>(f, "wwDBGA2B"), 0);
    // The save cleared the editor, so the task was read again by the double click above. Deletion
    // is reached through change mode.
    klick(f, "wwNav_Edit");
    klick(f, "wwNav_Delete");
    EXPECT_TRUE(msgs_.contains("Das Löschen ist damit nicht mehr zulässig!"));
    EXPECT_TRUE(task(5).isNull("LoeDat"));
}

TEST_F(AufgabenEditor, AnOpenTaskIsSoftDeletedAfterTheQuestionAndKeepsItsLink) {
    aufgabe(5, 20);
    const auto fp = zumAendern({10, 11, 20, 0});
    TFrm_Aufgaben& f = *fp;
    // Only the first question is answered No. The second click on delete, still in mode 'D', asks
    // again and gets the default Yes.
    msgs_.answerNext(platform::MsgAnswer::No);
    klick(f, "wwNav_Delete");
    EXPECT_EQ(f.modus(), QChar('D')) << "Nein stays in delete mode";
    EXPECT_TRUE(task(5).isNull("LoeDat"));
    klick(f, "wwNav_Delete");
    EXPECT_TRUE(msgs_.contains("endgültig LÖSCHEN wollen?"));
    EXPECT_EQ(f.modus(), QChar('B'));
    EXPECT_EQ(task(5).date("LoeDat"), heute);
    // Deleting sets LoeDat and leaves the link row alone, so the finding still leads to the
    // deleted task.
    EXPECT_EQ(befundeDerAufgabe(5), QList<int>{20});
    EXPECT_TRUE(f.b_aend);
}

// A task deleted while the object's tasks are shown: the list under that page still holds the object's tasks.
TEST_F(AufgabenEditor, AfterADeletionTheObjectsPageStillListsTheObjectsTasks) {
    // One task per finding makes the two lists differ: the finding's list holds only task 5, the
    // object's holds 5 and 7.
    aufgabe(5, 20);
    aufgabe(7, 21);
    const auto fp = mitAufgabe({10, 11, 20, 0});
    TFrm_Aufgaben& f = *fp;
    auto* seiten = kind<QTabWidget>(f, "PC_Ausgabe");
    seiten->setCurrentWidget(kind<QWidget>(f, "TSA2O"));
    auto* liste = kind<QTableView>(f, "wwDBGA2O");
    ASSERT_EQ(liste->model()->rowCount(), 2);
    klick(f, "wwNav_Edit");
    msgs_.answerNext(platform::MsgAnswer::Yes);
    klick(f, "wwNav_Delete");
    ASSERT_EQ(task(5).date("LoeDat"), heute);
    // The deleted task stays listed, so the count is still 2. Filling this page with the tasks of
    // finding 20 would give 1.
    EXPECT_EQ(liste->model()->rowCount(), 2) << "task 7 of the object's other finding too";
}

TEST_F(AufgabenEditor, ATaskLinkedToTheFindingLaterIsReadAtOnce) {
    // Task 5 belongs to finding 21 by its own column and gets a second link to finding 20 below.
    // Opened for 20 it is read without a double click, and the label still names its own finding.
    aufgabe(5, 21);
    testsupport::mitGenannten(conn(), "VAKO042", {{"Mandant", 1}, {"Gruppe", 11}, {"LfdNr_VAKO020", 20}, {"LfdNr_VAKO040", 5}, {"LfdNr_VAKO010", 11}});
    TFrm_Aufgaben f(dm(), {10, 11, 20, 0});
    f.show();
    EXPECT_EQ(kind<QLineEdit>(f, "wwDBEd_KText")->text(), "Aufgabe 5");
    EXPECT_EQ(kind<QLabel>(f, "lblbefund")->text(), "Sitz gerissen");

    TFrm_Aufgaben g(dm(), {10, 11, 21, 0});
    g.show();
    EXPECT_TRUE(kind<QLineEdit>(g, "wwDBEd_KText")->text().isEmpty()) << "its own finding's task waits for a double click";
}

TEST_F(AufgabenEditor, WithoutAFindingTheListHoldsTheTasksOfTheObject) {
    aufgabe(5, 20);
    // A link row of object 12, which must not get into the list of object 11.
    testsupport::mitGenannten(conn(), "VAKO042", {{"Mandant", 1}, {"Gruppe", 12}, {"LfdNr_VAKO020", 30}, {"LfdNr_VAKO040", 6}, {"LfdNr_VAKO010", 12}});
    TFrm_Aufgaben f(dm(), {10, 11, 0, 0});
    f.show();
    auto* liste = kind<QTableView>(f, "wwDBGA2B");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    // Column 10 of the task list holds the task's number. Later tests tell by it which row is
    // marked.
    EXPECT_EQ(liste->model()->index(0, 10).data().toString(), "5");
}

// "Aufgabe bearb." in the finding editor opens this window for the finding shown; a contractor is picked and
// the task saved.
TEST_F(AufgabenEditor, OpenedFromTheFindingEditorATaskWithAContractorIsSaved) {
    // Without a recorder the registry really opens the windows, so the finding editor gets the
    // real task editor and not a canned answer.
    core::WindowRegistry::setRecorder({});
    TFrm_Aufgaben::registerWindow();
    core::WindowRegistry::add(core::kKundIdentWindow, [](QWidget*, core::TDataModule01&, const QVariantList&) {
        core::KundIdentErg k;
        k.Erg_LfdNr = 77;
        k.Erg_SName = "Meier-Bau";
        k.Erg_branche = "Schlosser";
        return core::WindowResult{core::WindowResult::Accepted, core::kundIdentFields(k)};
    });
    dm().GlServiceLogin = true;
    testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 10}, {"ObjektArt", 1}, {"Gruppe", 10}, {"ObjektBezeichnung", "Platz"}});
    testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 11}, {"ObjektArt", 2}, {"Gruppe", 10}, {"ObjektBezeichnung", "Schaukel"}});
    findings::TFrm_SPP_Befunde befunde(dm(), findings::befundKontext({"B", "I", "10", "11", "0", "Platz am Teich", "Schaukel", "SP-10-11", "", 2, false}));
    befunde.show();
    // Copied out inside the callback because the task editor is gone by the time the checks run.
    bool gespeichert = false;
    // Has to be set up before the click on wwNav_Aufgabe further down: that click does not return
    // until the modal editor is closed, which the callback does at its end.
    testsupport::wennModal<TFrm_Aufgaben>([&](TFrm_Aufgaben& f) {
        klick(f, "wwNav_Insert");
        testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_KText"), "Sitz tauschen");
        klick(f, "BtnAdrSuche");
        EXPECT_EQ(kind<QLineEdit>(f, "wwDBEd_Name")->text(), "Meier-Bau");
        klick(f, "wwNav_Post");
        gespeichert = f.b_aend;
        klick(f, "wwNav_Close");
    });
    klick(befunde, "wwNav_Aufgabe");
    // TearDown removes only the contact search, so the real editor is taken out here and later
    // tests do not meet it.
    core::WindowRegistry::remove(QStringLiteral("TFrm_Aufgaben"));
    EXPECT_TRUE(gespeichert) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(befunde.b_Befund);
    ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO040").toInt(), 1);
    const core::Record t = core::Record::fromRow(task(1));
    EXPECT_EQ(t.toInt("LfdNr_VAKO020"), 21) << "the finding shown, the newest";
    EXPECT_EQ(t.str("Gewerk"), "Schlosser");
    EXPECT_EQ(t.toInt("LfdNr_VAKO001_A"), 77);
    EXPECT_EQ(t.date("Termin"), heute.addDays(89));
    EXPECT_EQ(befundeDerAufgabe(1), QList<int>{21});
}

// A task is changed, the list switched to the object's tasks and back: the save still lands on that task.
TEST_F(AufgabenEditor, AfterTheListIsSwitchedTheSaveLandsOnTheTaskInTheFields) {
    // Task 6 is listed first. An editor that fell back on the top row after switching lists would
    // save the text of task 5 into task 6.
    aufgabe(5, 20);
    aufgabe(6, 20);
    TFrm_Aufgaben f(dm(), {10, 11, 20, 0});
    f.show();
    auto* liste = kind<QTableView>(f, "wwDBGA2B");
    ASSERT_EQ(liste->model()->rowCount(), 2);
    doppelklick(liste, 1);   // the newest task is listed first
    ASSERT_EQ(kind<QLineEdit>(f, "wwDBEd_KText")->text(), "Aufgabe 5");
    klick(f, "wwNav_Edit");
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_KText"), "Aufgabe 5 geändert");
    auto* seiten = kind<QTabWidget>(f, "PC_Ausgabe");
    seiten->setCurrentWidget(kind<QWidget>(f, "TSA2O"));
    seiten->setCurrentWidget(kind<QWidget>(f, "TSA2B"));
    EXPECT_EQ(liste->model()->index(liste->currentIndex().row(), 10).data().toString(), "5") << "the task in the fields stays marked";
    klick(f, "wwNav_Post");
    EXPECT_EQ(task(5).str("Kurztext"), "Aufgabe 5 geändert");
    EXPECT_EQ(task(6).str("Kurztext"), "Aufgabe 6");
}

// Typed, then another task double-clicked or the window closed: a question each time; "Ja" on closing saves,
// a save that is refused keeps window and input.
TEST_F(AufgabenEditor, TypedInputIsAskedForBeforeItIsLost) {
    aufgabe(5, 20);
    aufgabe(6, 20);
    const auto fp = zumAendern({10, 11, 20, 0});   // task 6, listed first
    TFrm_Aufgaben& f = *fp;
    auto* kurz = kind<QLineEdit>(f, "wwDBEd_KText");
    testsupport::tippe(kurz, " neu");
    msgs_.answerNext(platform::MsgAnswer::No);
    // Row 1 is task 5. With No the double click must change neither the mode nor the text.
    doppelklick(kind<QTableView>(f, "wwDBGA2B"), 1);
    EXPECT_TRUE(msgs_.contains("durchgeführten Eingaben VERWERFEN?"));
    EXPECT_EQ(f.modus(), QChar('E'));
    EXPECT_EQ(kurz->text(), "Aufgabe 6 neu");

    // closing: "Ja", but the short text is emptied first, so the save is refused and the window stays
    kurz->clear();
    // Drops the earlier messages so that the check below can only be met by the question asked on
    // closing. The answer is queued after that.
    msgs_.clear();
    msgs_.answerNext(platform::MsgAnswer::Yes);
    // reject() is what Escape calls. The window must stay open here, because closing after a
    // refused save would lose the input.
    f.reject();
    EXPECT_TRUE(msgs_.contains("Wollen Sie Ihre durchgeführten Eingaben SPEICHERN?"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.modus(), QChar('E'));
    EXPECT_EQ(task(6).str("Kurztext"), "Aufgabe 6");

    testsupport::tippe(kurz, "Kette gewechselt");
    msgs_.answerNext(platform::MsgAnswer::Yes);
    klick(f, "wwNav_Close");
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(task(6).str("Kurztext"), "Kette gewechselt");
    EXPECT_EQ(task(5).str("Kurztext"), "Aufgabe 5");
}

// A contractor or finding picked or taken away is input like typing: closing asks, and "Ja" saves it.
TEST_F(AufgabenEditor, APickedOrRemovedContractorOrFindingIsAskedForOnClosing) {
    struct Fall {
        const char* was;
        std::function<void(TFrm_Aufgaben&)> tun;
        const char* spalte;
        // Compared as text, so the number 77 equals "77" and a null Name counts as empty.
        QVariant danach;
    };
    // None of these actions types into a field. Each must by itself mark the input as changed, or
    // closing would drop it without asking.
    const Fall faelle[] = {
        {"Auftragnehmer gewählt",
         [&](TFrm_Aufgaben& f) {
             core::KundIdentErg k;
             k.Erg_LfdNr = 77;
             k.Erg_SName = "Meier-Bau";
             k.Erg_branche = "Tischlerei";
             ergebnis_ = core::kundIdentFields(k);
             klick(f, "BtnAdrSuche");
         },
         "LfdNr_VAKO001_A", 77},
        {"Auftragnehmer gelöst",
         [&](TFrm_Aufgaben& f) {
             msgs_.answerNext(platform::MsgAnswer::Yes);
             klick(f, "BtnAdrEntf");
         },
         "Name", ""},
        {"Befund gewählt",
         [&](TFrm_Aufgaben& f) {
             klick(f, "BtnBefund");
             doppelklick(kind<QTableView>(f, "wwDBGrid020"), 0);   // finding 21
         },
         "LfdNr_VAKO020", 21},
        {"Befund gelöst",
         [&](TFrm_Aufgaben& f) {
             msgs_.answerNext(platform::MsgAnswer::Yes);
             klick(f, "BtnBefundEntf");
         },
         "LfdNr_VAKO020", 0},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.was);
        conn().execute("DELETE FROM VAKO042");   // the last round's finding links name its task
        conn().execute("DELETE FROM VAKO040");
        aufgabe(5, 20);
        const auto fp = zumAendern({10, 11, 20, 0});
        TFrm_Aufgaben& f = *fp;
        // A refused change would leave nothing to ask about on closing, so the round stops here
        // instead of failing further down with a misleading message.
        ASSERT_EQ(f.modus(), QChar('E'));
        fall.tun(f);
        // The action may have asked a question of its own, such as the one on detaching; only the
        // closing question is to be checked.
        msgs_.clear();
        msgs_.answerNext(platform::MsgAnswer::Yes);
        f.reject();   // Escape
        EXPECT_TRUE(msgs_.contains("Wollen Sie Ihre durchgeführten Eingaben SPEICHERN?")) << msgs_.texts().join("|").toStdString();
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(task(5).value(fall.spalte).toString().toStdString(), fall.danach.toString().toStdString());
    }
}

// A double click on a completion opens the completion as "Aufg. Erledigt" does, and like that button only
// while no task is being changed: the task read again afterwards would replace what was typed.
TEST_F(AufgabenEditor, ACompletionDoubleClickedWhileChangingLeavesTheTypedInput) {
    aufgabe(5, 20);
    testsupport::mitGenannten(conn(), "VAKO041", {{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO040", 5}, {"LfdNr_VAKO020", 20},
                                           {"Erl_Dat", heute}, {"Fehlerklasse", 3}, {"Bemerkung", "Kette neu"}});
    const auto fp = zumAendern({10, 11, 20, 0});
    TFrm_Aufgaben& f = *fp;
    auto* kurz = kind<QLineEdit>(f, "wwDBEd_KText");
    testsupport::tippe(kurz, " neu");
    kind<QTabWidget>(f, "PC_Ausgabe")->setCurrentWidget(kind<QWidget>(f, "TSE2A"));
    auto* erledigungen = kind<QTableView>(f, "wwDBGE2A");
    ASSERT_EQ(erledigungen->model()->rowCount(), 1);
    // From here the log must stay empty while the task is being changed. After the save the same
    // double click has to add exactly one call.
    aufrufe_.clear();
    doppelklick(erledigungen, 0);
    EXPECT_TRUE(aufrufe_.isEmpty());
    EXPECT_EQ(f.modus(), QChar('E'));
    EXPECT_EQ(kurz->text().toStdString(), "Aufgabe 5 neu");

    klick(f, "wwNav_Post");
    EXPECT_EQ(task(5).str("Kurztext").toStdString(), "Aufgabe 5 neu");
    doppelklick(erledigungen, 0);   // browsing again: the completion opens
    ASSERT_EQ(aufrufe_.size(), 1);
    EXPECT_EQ(aufrufe_[0].className, "TFrm_SPP_Befund_Erl");
}

// The question to discard typed input before another task is read defaults to "Nein": Enter keeps the input.
TEST_F(AufgabenEditor, EnterOnTheDiscardQuestionKeepsTheTypedInput) {
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        conn().execute("DELETE FROM VAKO042");   // the last round's finding links name its task
        conn().execute("DELETE FROM VAKO040");
        aufgabe(5, 20);
        aufgabe(6, 20);
        const auto fp = zumAendern({10, 11, 20, 0});   // task 6, listed first
        TFrm_Aufgaben& f = *fp;
        auto* kurz = kind<QLineEdit>(f, "wwDBEd_KText");
        testsupport::tippe(kurz, " neu");
        msgs_.clear();
        antwort.naechste(msgs_);
        doppelklick(kind<QTableView>(f, "wwDBGA2B"), 1);
        EXPECT_TRUE(msgs_.contains("durchgeführten Eingaben VERWERFEN?"));
        // Yes reads task 5 from row 1 and returns to browse mode. Any other answer leaves task 6
        // in change mode with the typed text.
        EXPECT_EQ(kurz->text().toStdString(), antwort.ja() ? "Aufgabe 5" : "Aufgabe 6 neu");
        EXPECT_EQ(f.modus(), antwort.ja() ? QChar('B') : QChar('E'));
    }
}

// A new task saved is the current row of the list and of the head; Enter on every question on the way.
TEST_F(AufgabenEditor, ANewTaskSavedWithEnterOnEveryQuestionBecomesTheCurrentRow) {
    aufgabe(5, 20);
    TFrm_Aufgaben f(dm(), {10, 11, 20, 0});
    f.show();
    // For as long as it lives, questions are answered as Enter would, with their default button.
    // The test fails if a default leads away from saving the new task.
    testsupport::EnterAufJedeFrage enter;
    klick(f, "wwNav_Insert");   // another task for the finding? the recommendation?
    testsupport::bearbeite(kind<QLineEdit>(f, "wwDBEd_KText"), "Sitz tauschen");
    klick(f, "wwNav_Close");    // save it?
    EXPECT_FALSE(f.isVisible()) << enter.texte().join("|").toStdString();
    ASSERT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO040").toInt(), 2);
    // Task 5 was there before, so the other row is the one saved on closing.
    EXPECT_EQ(conn().scalar("SELECT Kurztext FROM VAKO040 WHERE LfdNr<>?", {5}).toString(), "Sitz tauschen");

    TFrm_Aufgaben g(dm(), {10, 11, 20, 0});
    g.show();
    klick(g, "wwNav_Insert");
    testsupport::bearbeite(kind<QLineEdit>(g, "wwDBEd_KText"), "Pfosten richten");
    klick(g, "wwNav_Post");
    const int neu = conn().scalar("SELECT MAX(LfdNr) FROM VAKO040").toInt();
    auto* liste = kind<QTableView>(g, "wwDBGA2B");
    // The row is found by the view's current index and then checked by its number, so a right
    // number on an unmarked row does not pass.
    EXPECT_EQ(liste->model()->index(liste->currentIndex().row(), 10).data().toString(), QString::number(neu));
    // The head shows task number and finding number, here the new task and 20.
    EXPECT_EQ(kind<QLabel>(g, "lblANrBNr")->text(), QString("ANr/BNr: %1/20").arg(neu));
}

// A task saved for another finding than the editor's: the finding's list would hide it, so it gives way to
// the object's tasks; the saved task is the marked row, and reading that row changes it, never another.
TEST_F(AufgabenEditor, ATaskSavedForAnotherFindingIsShownAndChangedAfterTheSave) {
    struct Fall {
        const char* wie;
        // A new task takes the highest number after the save, while a changed one keeps 5; the
        // number to look for is chosen by this flag.
        bool neu;   // else task 5 is changed
    };
    for (const Fall& fall : {Fall{"neue Aufgabe", true}, Fall{"geänderte Aufgabe", false}}) {
        SCOPED_TRACE(fall.wie);
        conn().execute("DELETE FROM VAKO042");   // the last round's finding links name its task
        conn().execute("DELETE FROM VAKO040");
        aufgabe(5, 20);
        aufgabe(6, 20);   // listed first: what the finding's list would fall back on
        TFrm_Aufgaben f(dm(), {10, 11, 20, 0});
        f.show();
        auto* liste = kind<QTableView>(f, "wwDBGA2B");
        auto* kurz = kind<QLineEdit>(f, "wwDBEd_KText");
        if (fall.neu) {
            msgs_.answerNext(platform::MsgAnswer::Yes);   // another task for the finding
            msgs_.answerNext(platform::MsgAnswer::No);    // no recommendation
            klick(f, "wwNav_Insert");
            testsupport::bearbeite(kurz, "Sitz tauschen");
        } else {
            doppelklick(liste, 1);
            ASSERT_EQ(kurz->text(), "Aufgabe 5");
            klick(f, "wwNav_Edit");
            testsupport::bearbeite(kurz, "Sitz tauschen");
        }
        // Moves the task in the fields to finding 21 while the editor was opened for 20. After the
        // save, the list for finding 20 would no longer contain it.
        klick(f, "BtnBefund");
        doppelklick(kind<QTableView>(f, "wwDBGrid020"), 0);   // finding 21
        klick(f, "wwNav_Post");
        ASSERT_EQ(f.modus(), QChar('B')) << msgs_.texts().join("|").toStdString();
        const int gespeichert = fall.neu ? conn().scalar("SELECT MAX(LfdNr) FROM VAKO040").toInt() : 5;
        ASSERT_EQ(task(gespeichert).toInt("LfdNr_VAKO020"), 21);

        ASSERT_TRUE(liste->currentIndex().isValid());
        // Column 10 must be the saved task. Falling back on the first row of the finding's list
        // would give 6.
        EXPECT_EQ(liste->model()->index(liste->currentIndex().row(), 10).data().toInt(), gespeichert);
        EXPECT_EQ(kind<QLabel>(f, "lblANrBNr")->text(), QString("ANr/BNr: %1/21").arg(gespeichert));
        // the editor is cleared after a save; the marked row double-clicked reads the task again
        doppelklick(liste, liste->currentIndex().row());
        klick(f, "wwNav_Edit");
        ASSERT_EQ(f.modus(), QChar('E'));
        EXPECT_EQ(kurz->text(), "Sitz tauschen");
        testsupport::bearbeite(kurz, "Sitz und Kette tauschen");
        klick(f, "wwNav_Post");
        // The second save has to land on the task just moved. Task 6, the likeliest wrong target,
        // keeps its text, and the finding stays 21.
        EXPECT_EQ(task(gespeichert).str("Kurztext"), "Sitz und Kette tauschen");
        EXPECT_EQ(task(6).str("Kurztext"), "Aufgabe 6");
        EXPECT_EQ(task(gespeichert).toInt("LfdNr_VAKO020"), 21);
    }
}

// Today is passed in as an argument, so the due date depends only on the finding's class and
// inspection date. Class 2 inspected three days ago gives today + 11, which is 14 days after the
// inspection.
TEST(AufgabenEditorRegeln, DueDateProposedWhileTypingFollowsTheFindingsClass) {
    struct Fall {
        int klasse, alter;
        QDate termin;
        bool warnung;
    } const faelle[] = {
        {2, 3, heute.addDays(11), false},
        {3, 0, heute.addDays(90), false},
        {4, 40, heute.addDays(1), true},
        {6, 0, heute.addDays(1), false},
    };
    for (const Fall& f : faelle) {
        // Class 4 inspected 40 days ago: 28 days after the inspection would lie 12 days back, so
        // tomorrow is proposed, with a warning. Class 6 gives tomorrow as well, but without one.
        const auto v = kurztextTermin({7, f.klasse, heute.addDays(-f.alter)}, heute);
        ASSERT_TRUE(v) << f.klasse;
        EXPECT_EQ(v->termin, f.termin) << f.klasse;
        EXPECT_EQ(v->warnung, f.warnung) << f.klasse;
        // In the warning case the second date again follows a week after the due date: 1 + 7 = 8.
        if (f.warnung) { EXPECT_EQ(v->vorlage, heute.addDays(8)); }
    }
    // Class 1 yields no proposal at all, so callers have to test the result before using it.
    EXPECT_FALSE(kurztextTermin({7, 1, heute}, heute));
    // The search text stops at the hyphen, so other spellings of the firm's name can still be
    // found.
    EXPECT_EQ(auftragnehmerSuchtext("Meier-Bau GmbH"), "Meier");
    // Surrounding blanks are dropped before the comparison; as both texts are then equal, the name
    // appears once and not as "Meier, Meier".
    EXPECT_EQ(ausfuehrenderName(" Meier ", "Meier"), "Meier");
}

} // namespace
