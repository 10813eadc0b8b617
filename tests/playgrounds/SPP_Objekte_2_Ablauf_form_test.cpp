// The object form the way a user works it: typing on a page and then going elsewhere, saving under a
// filter, searching and undoing deletions, pictures, and every question answered with Enter.
#include "playgrounds/SPP_Objekte_2_form.h"

#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "playgrounds/SPP_Objekte_2_Bilder.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include "core/DatumFeld_form.h"
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <functional>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using playgrounds::TFrm_SPP_Objekte_2;
using platform::MsgAnswer;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// A playground "Nord" (1) with the play objects "Schaukel" (2) and "Rutsche" (3) of customer 5.
class ObjekteAblauf : public testsupport::VakoDbTest {
protected:
    // The base fixture has to finish first because conn() and dm() are used right after it. If it
    // failed fatally, the early return keeps the rest from running on a half-built state. The
    // service login is what lets most tests edit freely. The deletion test switches it off later
    // and then depends on user number 3 set here.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlHDNr = "APZ-7";
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        satz(1, 1, 1, "Nord");
        satz(2, 2, 1, "Schaukel");
        satz(3, 2, 1, "Rutsche");
        // The catalogue rows get the numbers 10 to 14 in the order of the list, clear of the
        // objects 1 to 3. The tests that choose an order kind or type a playground category work
        // with these entries.
        int lfdNr = 10;
        for (const auto& [abk, artNr, bez] : {std::tuple{"AUFTRAGSART", "S", "Auftragsarten"},
                                              std::tuple{"AUFTRAGSART", "SPP-HU", "Hauptuntersuchung"},
                                              std::tuple{"PLATZKATEGORIE", "P", "Platzkategorien"},
                                              std::tuple{"PLATZKATEGORIE", "KSP", "Kinderspielplatz"},
                                              std::tuple{"PLATZKATEGORIE", "BSP", "Bolzplatz"}}) {
            const int gruppe = QString(artNr).size() == 1 ? lfdNr : lfdNr - 1;
            testsupport::mitGenannten(conn(), "VAKO058", core::Record{{"LfdNr", lfdNr}, {"Gruppe", gruppe}, {"SA", "FI"}, {"Abk", abk},
                                                               {"ArtNr", artNr}, {"Bezeichnung", bez}, {"KurzText", bez},
                                                               {"TreeTitle", bez}, {"ArtLfdNr", lfdNr}});
            ++lfdNr;
        }
    }
    // Stores one object row with defaults for a present record. OLfdNr follows lfdNr and oGruppe
    // follows gruppe, so a caller names a record's own number and its playground's number once.
    // For example satz(4, 2, 1, "Alte Wippe") is object 4 of playground 1.
    void satz(int lfdNr, int art, int gruppe, const QString& name, const QVariantMap& mehr = {}) {
        core::Record r{{"Mandant", 1},       {"LfdNr", lfdNr},     {"LfdNr_VAKO001", 5}, {"ObjektArt", art},
                       {"OLfdNr", lfdNr},    {"Gruppe", gruppe},   {"oGruppe", gruppe},  {"ObjektBezeichnung", name},
                       {"TreeTitle", name},  {"Dauer_Entf", "0"},  {"HygieneKontr", 1}};
        // The extra fields are set last, so they can add a column such as LoeDat or replace one of
        // the defaults above.
        for (auto it = mehr.begin(); it != mehr.end(); ++it) r.set(it.key(), it.value());
        testsupport::mitGenannten(conn(), "VAKO010", r);
    }
    static QAbstractItemModel& liste(const TFrm_SPP_Objekte_2& f) { return *kind<QTableView>(f, "Liste")->model(); }
    // QPushButton::click() does nothing on a disabled button, so a step that relies on this helper
    // also shows that the button could be used at that moment.
    static void klick(const QObject& f, const char* knopf) { kind<QPushButton>(f, knopf)->click(); }
    static QString name(const TFrm_SPP_Objekte_2& f) { return kind<QLineEdit>(f, "EdBezeichnung")->text(); }
    static QString status(const TFrm_SPP_Objekte_2& f) { return kind<QLabel>(f, "PStatus")->text(); }
    // Picks the page by object name rather than by index, so the order of the tabs does not matter
    // to the tests.
    static void seite(TFrm_SPP_Objekte_2& f, const char* tab) {
        kind<QTabWidget>(f, "PageControl1")->setCurrentWidget(kind<QWidget>(f, tab));
    }
    // Clicks the list row of that name, as the mouse moves the current row.
    static void zeile(TFrm_SPP_Objekte_2& f, const QString& bez) {
        // Compares the first column and takes the first row with exactly that text. The function
        // returns straight after the selection, so the loop does not go on over a model that the
        // form may have reloaded. A missing name is a non-fatal failure, and the test runs on with
        // the old row.
        for (int r = 0; r < liste(f).rowCount(); ++r)
            if (liste(f).index(r, 0).data().toString() == bez) {
                kind<QTableView>(f, "Liste")->setCurrentIndex(liste(f).index(r, 0));
                return;
            }
        ADD_FAILURE() << "no row " << bez.toStdString();
    }
    // Gives the id of the checked button, not its position. In these tests 1 stands for the
    // present rows by name and 5 for the removed view. Qt gives -1 when no button is checked.
    static int sortierung(const TFrm_SPP_Objekte_2& f) { return f.findChild<QButtonGroup*>("RGSortObj")->checkedId(); }
    // Reads a single value as a number. It serves for COUNT(*) and also for finding the LfdNr of a
    // row by its name, where the callers treat 0 as not found.
    int anzahl(const QString& sql, const QVariantList& werte = {}) { return conn().scalar(sql, werte).toInt(); }
    // The column name is put into the text because a placeholder can bind only values, while the
    // number is bound. The tests read an empty result as a column that is not set, as with LoeDat
    // after a deletion is undone.
    QString spalte(const char* col, int lfdNr) {
        return conn().scalar(QString("SELECT %1 FROM VAKO010 WHERE LfdNr=?").arg(col), {lfdNr}).toString();
    }

    platform::ScriptedMessages msgs_;
};

// A page with rows of its own: how a user starts a row there and types into it, where the row lands.
struct SeitenFall {
    // Object name of the page. It also labels the trace, so the two entries for "TSPruefArten"
    // look alike there and are told apart by their order.
    const char* tab;
    // Starts the input on the page that is already in front and leaves it unsaved. It runs several
    // times on one form, each time for whichever record is then shown, so it must not depend on a
    // particular object.
    std::function<void(TFrm_SPP_Objekte_2&)> tippe;
    const char* zaehle;   // rows of an object: one bound value, the object (a test's own statement)
    const char* frage;    // the start of the question before the input is lost
};

// Each entry counts in a table of its own (VAKO015, 017, 014, 031 and 009), so a row saved for one
// entry does not disturb the count of another although the loop shares one database. The cost
// entry has to stay first, because the Enter test further down uses kSeiten[0] for it.
const SeitenFall kSeiten[] = {
    {"TSKosten",
     [](TFrm_SPP_Objekte_2& f) {
         kind<QPushButton>(f, "wwNav015_Neu")->click();
         kind<QComboBox>(f, "CBKostenArt_E")->setEditText("Reparatur");
         // Dates are taken relative to today, so the row stays in the past on whatever day the
         // test runs.
         kind<core::DatumFeld>(f, "AdvDTPBelegDat")->setDatum(QDate::currentDate().addDays(-1));
         bearbeite(kind<QLineEdit>(f, "EdVorgang"), "Reparatur Schaukel");
         bearbeite(kind<QLineEdit>(f, "EdBetrag"), "100,00");
     },
     "SELECT COUNT(*) FROM VAKO015 WHERE LfdNr_VAKO010=? AND LoeDat IS NULL",
     "ACHTUNG\r\n\r\nEs wurden Eingaben zu Objektkosten (Reparatur) gemacht!"},
    {"TSPruefArten",
     [](TFrm_SPP_Objekte_2& f) {
         kind<QPushButton>(f, "wwNav017_Neu")->click();
         kind<QComboBox>(f, "AUFTRAGSART")->setCurrentIndex(0);
         bearbeite(kind<QLineEdit>(f, "wwDBEd_Abstand"), "12");
         // The unit box is editable, so the text goes into its inner line edit instead of
         // selecting an entry.
         bearbeite(kind<QComboBox>(f, "wwDBCB_Einheit")->lineEdit(), "monat");
     },
     "SELECT COUNT(*) FROM VAKO017 WHERE LfdNr_VAKO010=? AND LoeDat IS NULL",
     "ACHTUNG:\r\n\r\nEs wurden Eingaben auf der Seite \"Auftrags-Arten\" gemacht!"},
    // the inspector's hint typed into its memo, not yet set
    {"TSPruefArten",
     [](TFrm_SPP_Objekte_2& f) { testsupport::tippe(kind<QPlainTextEdit>(f, "MPruefHinweis"), "Kette prüfen"); },
     "SELECT COUNT(*) FROM VAKO014 WHERE SA_1=CAST(? AS VARCHAR(20)) AND Einstellung='Kette prüfen'",
     "ACHTUNG:\r\n\r\nEs wurden Eingaben auf der Seite \"Auftrags-Arten\" gemacht!"},
    {"TSZaehler",
     [](TFrm_SPP_Objekte_2& f) {
         kind<QPushButton>(f, "wwNav031_Neu")->click();
         bearbeite(kind<QLineEdit>(f, "EdZaehlerNr"), "A1");
         bearbeite(kind<QLineEdit>(f, "edzaehler"), "600");
         kind<core::DatumFeld>(f, "AdvDTPAblesetag")->setDatum(QDate::currentDate().addDays(-1));
     },
     "SELECT COUNT(*) FROM VAKO031 WHERE LfdNr_VAKO010=? AND LoeDat IS NULL",
     "ACHTUNG:\r\n\r\nEs wurden Eingaben zu einem Zählerstand gemacht!"},
    {"TSZusatz",
     [](TFrm_SPP_Objekte_2& f) {
         kind<QPushButton>(f, "Nav009_Neu")->click();
         kind<QComboBox>(f, "CBVAKO009SA")->setCurrentIndex(1);
         kind<core::DatumFeld>(f, "AdvEdVAKO009Datum")->setDatum(QDate::currentDate());
         bearbeite(kind<QLineEdit>(f, "EdVAKO009TreeTitle"), "Holzbau Meier");
     },
     "SELECT COUNT(*) FROM VAKO009 WHERE LfdNr_VAKO010=? AND LoeDat IS NULL",
     "ACHTUNG:\r\n\r\nEs wurden Eingaben auf der Seite \"Zusatz\" gemacht!"},
};

} // namespace

// Runs every entry through three ways of leaving on one form: a row click, the list switch and
// closing. The record shown changes on the way from object 2 to object 3 to playground 1, and the
// three counts are bound to these numbers in turn. An answer queued with answerNext holds for one
// question; without one, the scripted messages answer so that the action goes ahead.
TEST_F(ObjekteAblauf, InputOnAPageIsAskedForBeforeARowClickAListSwitchOrClosingThrowsItAway) {
    for (const SeitenFall& fall : kSeiten) {
        SCOPED_TRACE(fall.tab);
        TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
        // The form must really be shown, since the closing step below judges by isVisible(), which
        // would be false for a window never opened.
        f.show();
        ASSERT_EQ(name(f), "Schaukel");
        seite(f, fall.tab);
        fall.tippe(f);
        // Cleared after the typing, so messages raised while the row was started do not count as
        // the question.
        msgs_.clear();

        // another row: "Ja" saves the row for the object it was typed for, then the row shows
        zeile(f, "Rutsche");
        // A fatal check, because the lines below read the first message by index.
        ASSERT_EQ(msgs_.shown().size(), 1u) << msgs_.texts().join("|").toStdString();
        EXPECT_TRUE(msgs_.texts().at(0).startsWith(fall.frage)) << msgs_.texts().at(0).toStdString();
        EXPECT_TRUE(msgs_.texts().at(0).endsWith("Sollen diese Eingaben GESPEICHERT werden?"));
        // Bound to 2 although "Rutsche" is about to be the record shown: the saved row has to
        // belong to the object it was typed for, not to the one clicked. The VAKO014 entry
        // compares the same number as text in SA_1.
        EXPECT_EQ(anzahl(testsupport::testaufbau(fall.zaehle), {2}), 1);
        EXPECT_EQ(name(f), "Rutsche");

        // the list switch: "Nein" drops the input and switches
        fall.tippe(f);
        msgs_.clear();
        // Queued before the click, because the question is asked and answered inside it.
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "wwDBNav1Auswahl");
        ASSERT_EQ(msgs_.shown().size(), 1u);
        EXPECT_TRUE(msgs_.texts().at(0).startsWith(fall.frage));
        // The second input was typed on "Rutsche", hence object 3. The row saved for object 2 in
        // the first step still exists and must not be counted here.
        EXPECT_EQ(anzahl(testsupport::testaufbau(fall.zaehle), {3}), 0);
        EXPECT_EQ(kind<QPushButton>(f, "wwDBNav1Auswahl")->text(), "Objekte") << "on the playgrounds";

        // closing with input asks; "Nein" keeps the window, "Ja" closes it without saving
        fall.tippe(f);
        msgs_.clear();
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSchliessen");
        // Comparing the whole list shows that closing asks its own question and nothing else; the
        // page's question about saving is not put in addition.
        EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::endeFrage("Nord")});
        EXPECT_TRUE(f.isVisible());
        // No answer is queued this time, so the earlier "Nein" is used up and the window closes.
        // The count for playground 1 then shows that closing did not store the third input.
        klick(f, "BtnSchliessen");
        EXPECT_FALSE(f.isVisible());
        EXPECT_EQ(anzahl(testsupport::testaufbau(fall.zaehle), {1}), 0);
    }
}

// Covers the branch in which the user agrees to save but the row is incomplete. The row change has
// to be given up as a whole: record, typed text and page all stay, otherwise the input would be
// lost or end up beside another object.
TEST_F(ObjekteAblauf, ARefusedSaveOfAPagesRowKeepsTheRowAndTheRecordShown) {
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    seite(f, "TSKosten");
    klick(f, "wwNav015_Neu");
    bearbeite(kind<QLineEdit>(f, "EdVorgang"), "Reparatur Schaukel");   // no kind, date or amount
    msgs_.clear();
    zeile(f, "Rutsche");
    // The first message is the question whether to save. At least one more has to follow it when
    // the save is refused; how many there are is left open.
    ASSERT_GE(msgs_.shown().size(), 2u);
    EXPECT_TRUE(msgs_.texts().at(0).startsWith("ACHTUNG\r\n\r\nEs wurden Eingaben zu Objektkosten"));
    EXPECT_EQ(name(f), "Schaukel") << "the record the input belongs to stays";
    EXPECT_EQ(kind<QLineEdit>(f, "EdVorgang")->text(), "Reparatur Schaukel");
    EXPECT_EQ(kind<QTabWidget>(f, "PageControl1")->currentWidget()->objectName(), "TSKosten");
}

// Two filters that a freshly saved record does not pass, the removed view and a district. In both
// the form has to give up the filter rather than jump to a record that passes it.
TEST_F(ObjekteAblauf, ANewRecordSavedWhileTheListsFilterWouldHideItIsTheOneShown) {
    satz(4, 2, 1, "Alte Wippe", {{"EntferntDat", QDate(2023, 4, 1)}});
    {   // the removed view of the playground's objects
        TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
        // The output button comes before the sort choice wherever these tests go to the removed
        // view. button(5) looks up by id, the same number that sortierung() returns.
        klick(f, "wwDBNav1Ausgabe");
        f.findChild<QButtonGroup*>("RGSortObj")->button(5)->click();
        ASSERT_EQ(name(f), "Alte Wippe");
        klick(f, "BtnAnlegen");
        bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Wippe");
        klick(f, "BtnSpeichern");
        // The number is given out while saving, so it is looked up by name. The form must then
        // report the same number in Erg_LfdNr.
        const int neu = anzahl("SELECT LfdNr FROM VAKO010 WHERE ObjektBezeichnung=?", {QStringLiteral("Wippe")});
        ASSERT_GT(neu, 0) << msgs_.texts().join("|").toStdString();
        EXPECT_EQ(name(f), "Wippe");
        EXPECT_EQ(f.Erg_LfdNr, neu);
        EXPECT_EQ(sortierung(f), 1) << "the present rows by name";
        EXPECT_EQ(status(f), core::modusAnzeige(core::Modus::Info).text);
    }
    {   // a district filter that the new playground is not in
        // Only "Nord" gets a district. "Südpark" is created without one, so a filter on
        // "Ehrenfeld" that stayed active would hide it.
        conn().execute("UPDATE VAKO010 SET Ort_OT=? WHERE LfdNr=1", {QStringLiteral("Ehrenfeld")});
        TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
        klick(f, "wwDBNav1OT");
        kind<QListWidget>(f, "CLB_OT")->item(1)->setCheckState(Qt::Checked);
        klick(f, "BtnSetzOT");
        ASSERT_EQ(liste(f).rowCount(), 1);
        klick(f, "BtnAnlegen");
        bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Südpark");
        klick(f, "BtnSpeichern");
        EXPECT_EQ(name(f), "Südpark");
        klick(f, "wwDBNav1Auswahl");   // back to the playgrounds
        EXPECT_EQ(name(f), "Südpark") << "the saved playground, not the last one the filter lets through";
        // "Nord" and "Südpark" are both listed, so the district filter is gone after the save and
        // not merely bypassed for the one record.
        EXPECT_EQ(liste(f).rowCount(), 2);
    }
}

// Key by key into the box, whose first letter completes to "KSP (Kinderspielplatz)".
// "Kartei" while a new record is started: there is no record card yet, and the new record stays empty
// instead of taking the fields of the record shown before.
TEST_F(ObjekteAblauf, TheRecordCardTabDuringNeuKeepsTheNewRecordEmpty) {
    // A marker in the record shown first. Without a value in this field, an empty "EdStandort"
    // later would not tell a new record from a copied one.
    conn().execute("UPDATE VAKO010 SET ObjektStandort=? WHERE LfdNr=?", {QStringLiteral("am Teich"), 2});
    QList<core::WindowCall> gerufen;
    // Replaces the opening of other windows by a log. The lambda holds a reference to the local
    // list, so the recorder is taken out again once the save is done.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        gerufen << c;
        return core::WindowResult{};
    });
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    f.show();
    ASSERT_EQ(name(f), "Schaukel");
    klick(f, "BtnAnlegen");
    seite(f, "TSKartei");
    EXPECT_TRUE(gerufen.isEmpty()) << "no record card for a record not yet saved";
    EXPECT_EQ(status(f), core::modusAnzeige(core::Modus::Neu).text);
    EXPECT_EQ(name(f), "");
    EXPECT_EQ(kind<QLineEdit>(f, "EdStandort")->text(), "");
    bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Wippe");
    klick(f, "BtnSpeichern");
    core::WindowRegistry::setRecorder({});
    // COALESCE makes a NULL and an empty text equal, since either means that "am Teich" was not
    // carried over.
    EXPECT_EQ(conn().scalar("SELECT COALESCE(ObjektStandort, '') FROM VAKO010 WHERE ObjektBezeichnung=?", {QStringLiteral("Wippe")}).toString(), "");
    // The old object still has its name, so the save added a row and did not write over the record
    // shown before.
    EXPECT_EQ(spalte("ObjektBezeichnung", 2), "Schaukel");
}

// The move windows left with "Umzug Abbrechen" after a target was picked: the form says nothing moved.
TEST_F(ObjekteAblauf, AMoveCancelledAfterAPickIsReportedAsCancelled) {
    // Both outcomes return the same picked target and differ only in the result code. This shows
    // that the form decides by the code: a filled Erg_LfdNr alone does not mean that the move took
    // place.
    for (const bool ausgefuehrt : {false, true}) {
        SCOPED_TRACE(ausgefuehrt ? "executed" : "cancelled");
        core::WindowRegistry::setRecorder([&](const core::WindowCall&) {
            return core::WindowResult{ausgefuehrt ? QDialog::Accepted : QDialog::Rejected, {{"Erg_LfdNr", 1}}};
        });
        TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
        ASSERT_EQ(name(f), "Schaukel");
        msgs_.clear();
        klick(f, "BtnUmzug");
        core::WindowRegistry::setRecorder({});
        EXPECT_EQ(msgs_.contains("Der Umzug wurde von Ihnen abgebrochen"), !ausgefuehrt) << msgs_.texts().join("|").toStdString();
    }
    // the same for a playground handed to another client, after a client was picked
    dm().GlMandant = "98";
    for (const bool ausgefuehrt : {false, true}) {
        SCOPED_TRACE(ausgefuehrt ? "playground executed" : "playground cancelled");
        core::WindowRegistry::setRecorder([&](const core::WindowCall&) {
            return core::WindowResult{ausgefuehrt ? QDialog::Accepted : QDialog::Rejected, {{"erg_MandNr", 7}}};
        });
        TFrm_SPP_Objekte_2 f(dm(), 1, 1, 'S', 'M', 'V', false, false);
        ASSERT_EQ(name(f), "Nord");
        // The playground is put into change mode before its move button is used. Messages are
        // cleared only after that, so the check sees just what the move reports.
        klick(f, "BtnAendern");
        msgs_.clear();
        klick(f, "BtnPlatzUmzug");
        core::WindowRegistry::setRecorder({});
        EXPECT_EQ(msgs_.contains("Der Umzug wurde ABGEBROCHEN"), !ausgefuehrt) << msgs_.texts().join("|").toStdString();
    }
}

// The catalogue from SetUp holds this very word as the name of the entry "KSP". Text typed in full
// must stay as it is, both in the box and in ObjektKlasse, and not turn into the short form or the
// completed entry.
TEST_F(ObjekteAblauf, ATypedCategoryIsStoredAsTyped) {
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    f.show();
    klick(f, "BtnAnlegen");
    auto* kategorie = kind<QComboBox>(f, "PLATZKATEGORIE");
    testsupport::tippe(kategorie, "Kinderspielplatz");
    EXPECT_EQ(kategorie->currentText(), "Kinderspielplatz");
    bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Spielplatz Süd");
    klick(f, "BtnSpeichern");
    EXPECT_EQ(conn().scalar("SELECT ObjektKlasse FROM VAKO010 WHERE ObjektBezeichnung=?", {QStringLiteral("Spielplatz Süd")}).toString(),
              "Kinderspielplatz");
}

// The search may return a deleted record of another playground, so the form has to change both the
// playground and the view. The three picks run on one form, which means each starts from the
// removed view the one before has left.
TEST_F(ObjekteAblauf, ADeletedRecordPickedInTheSearchShowsInTheRemovedView) {
    satz(5, 1, 5, "Alter Platz", {{"LoeDat", QDate(2024, 1, 1)}, {"LoeKenn", "AB"}});
    satz(6, 2, 5, "Altgerät", {{"LoeDat", QDate(2024, 1, 1)}, {"LoeKenn", "AB"}});
    satz(4, 2, 1, "Alte Wippe", {{"LoeDat", QDate(2024, 2, 1)}, {"LoeKenn", "AB"}});
    // Captured by reference, so setting it before each click on the search button changes what the
    // same recorder returns.
    QVariantMap antwort;
    core::WindowRegistry::setRecorder([&](const core::WindowCall&) { return core::WindowResult{1, antwort}; });
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    struct Fall {
        int lfdNr, gruppe;
        QString name;
        int zeilen;   // the rows the list shows around it
    };
    // The row counts follow from the deleted rows of each group. Group 5 has the playground 5 and
    // its object 6, which makes 2; group 1 has only object 4 deleted, which makes 1.
    for (const Fall& fall : {Fall{6, 5, "Altgerät", 2}, Fall{4, 1, "Alte Wippe", 1}, Fall{5, 5, "Alter Platz", 2}}) {
        SCOPED_TRACE(fall.name.toStdString());
        antwort = {{"Erg_LfdNr", fall.lfdNr}, {"Erg_Gruppe", fall.gruppe}};
        klick(f, "BtnSuchen");
        EXPECT_EQ(name(f), fall.name);
        EXPECT_EQ(f.Erg_LfdNr, fall.lfdNr);
        // isHidden() asks whether the label itself was hidden. The form is not shown in this test,
        // so isVisible() would be false in any case and prove nothing.
        EXPECT_TRUE(kind<QLabel>(f, "PHinweis")->isHidden()) << kind<QLabel>(f, "PHinweis")->text().toStdString();
        EXPECT_EQ(liste(f).rowCount(), fall.zeilen);
        EXPECT_EQ(sortierung(f), 5);
    }
    antwort = {{"Erg_LfdNr", 3}, {"Erg_Gruppe", 1}};   // a present one goes back to the present rows
    klick(f, "BtnSuchen");
    EXPECT_EQ(name(f), "Rutsche");
    EXPECT_EQ(sortierung(f), 1);
    core::WindowRegistry::setRecorder({});
}

TEST_F(ObjekteAblauf, UndoingADeletionShowsThePresentRowsByNameOnTheRestoredRecordAndNeedsTheChangeRight) {
    // The object starts out deleted. The first block restores it with all rights; the second part
    // deletes it again and repeats the attempt with fewer rights.
    satz(4, 2, 1, "Alte Wippe", {{"LoeDat", QDate(2024, 2, 1)}, {"LoeKenn", "AB"}});
    {
        TFrm_SPP_Objekte_2 f(dm(), 1, 4, 'S', 'M', 'V', false, false);
        klick(f, "wwDBNav1Ausgabe");
        f.findChild<QButtonGroup*>("RGSortObj")->button(5)->click();
        ASSERT_EQ(name(f), "Alte Wippe");
        seite(f, "TSZusatz");
        msgs_.clear();
        klick(f, "BtnEntLoe");
        ASSERT_EQ(msgs_.shown().size(), 1u);
        EXPECT_TRUE(msgs_.texts().at(0).startsWith("Aufhebung der Löschung:"));
        // An empty date in the table shows that the restoring was stored and not only displayed.
        EXPECT_TRUE(spalte("LoeDat", 4).isEmpty());
        EXPECT_EQ(sortierung(f), 1) << "\" &Name\" again";
        EXPECT_EQ(name(f), "Alte Wippe");
        EXPECT_EQ(liste(f).rowCount(), 4) << "the playground and its three objects";
        EXPECT_TRUE(kind<QLabel>(f, "PHinweis")->isHidden());
    }
    // The first block has cleared the deletion, so it is set again directly in the table to give
    // the second form the same starting point.
    conn().execute("UPDATE VAKO010 SET LoeDat=?, LoeKenn='AB' WHERE LfdNr=?", {QDate(2024, 2, 1), 4});
    dm().GlServiceLogin = false;   // write right only: no change
    // With the service login off, the rights come from this row for user 3, the number SetUp put
    // into GlLfdNr005. It grants reading and writing but neither changing nor full access. It is
    // inserted before the form is built, so the form meets the reduced rights from the start.
    conn().execute(testsupport::testaufbau("INSERT INTO VAKO028 (Mandant, LfdNr, LfdNr_VAKO005, Funktion, Vollzugriff, Lesen, Aendern, Schreiben) "
                   "VALUES (?, 1, 3, 'Objekte-Vw', 0, 1, 0, 1)"),
                   {dm().GlMandant.toInt()});
    TFrm_SPP_Objekte_2 f(dm(), 1, 4, 'S', 'M', 'V', false, false);
    klick(f, "wwDBNav1Ausgabe");
    f.findChild<QButtonGroup*>("RGSortObj")->button(5)->click();
    ASSERT_EQ(name(f), "Alte Wippe");
    seite(f, "TSZusatz");
    EXPECT_FALSE(kind<QPushButton>(f, "BtnEntLoe")->isEnabled());
    msgs_.clear();
    // Clicking a disabled button has no effect in Qt, so neither a question nor a change may
    // follow. The date still in the table confirms it.
    kind<QPushButton>(f, "BtnEntLoe")->click();
    EXPECT_TRUE(msgs_.shown().empty());
    EXPECT_FALSE(spalte("LoeDat", 4).isEmpty()) << "nothing written";
}

// On this page the new button does not start a new object. It opens the document window for the
// object shown, without the usual question about creating one, and the form stays in browsing
// mode.
TEST_F(ObjekteAblauf, NeuOnTheDocumentsPageOpensTheDocumentManagementForTheRecord) {
    testsupport::zeilenDa(conn(), "VAKO001", {9});   // the manufacturer
    // Distinct values, so that they can be recognised among the window's arguments below: 9 as the
    // manufacturer and "A-77" as its article number.
    conn().execute("UPDATE VAKO010 SET LfdNr_Hersteller=?, HArtNr=? WHERE LfdNr=?", {9, QStringLiteral("A-77"), 2});
    QList<core::WindowCall> gerufen;
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        gerufen << c;
        return core::WindowResult{1, {}};
    });
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    seite(f, "TSDokumente");
    msgs_.clear();
    klick(f, "BtnAnlegen");
    core::WindowRegistry::setRecorder({});
    EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
    ASSERT_EQ(gerufen.size(), 1);
    EXPECT_EQ(gerufen[0].className, "TFrmA_DokuVW");
    // The arguments are passed by position, so the whole list is compared, including its zeros and
    // empty texts; a shifted argument would fail here.
    EXPECT_EQ(gerufen[0].args,
              (QVariantList{true, 9, 0, 1, 2, 0, 0, 0, 0, "A-77", QString(), QString(), 1}));
    EXPECT_EQ(status(f), core::modusAnzeige(core::Modus::Info).text) << "no record is created";
}

namespace {

// Pictures in the customer's picture folder; the import dialog "stores" the name it is asked for with
// the extension given.
class ObjekteBilder : public ObjekteAblauf {
protected:
    // The picture folder is derived from sTableDirPic, so the path is set before the folder is
    // worked out and created. The recorder comes last and needs that folder as soon as the import
    // window is called.
    void SetUp() override {
        ObjekteAblauf::SetUp();
        if (HasFatalFailure()) return;
        dm().paths.sTableDirPic = dir_.filePath("Pict_DB");
        ordner = platform::mapPath(core::bildOrdnerFuerKunde(dm(), dm().paths.sTableDirPic, 5));
        QDir().mkpath(ordner);
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            aufrufe << c;
            QVariantMap felder;
            // The wanted name comes without an extension as the seventh argument. "S010_2" with
            // ".jpg" gives a real file "S010_2.jpg" and the same name in name_bild_neu. Other
            // windows, or an empty endung, get an accepted result without a name.
            if (c.className == playgrounds::kPictureImportWindow && !endung.isEmpty()) {
                const QString name = c.args.value(6).toString() + endung;
                bild(name);
                felder.insert("name_bild_neu", name);
            }
            return core::WindowResult{core::WindowResult::Accepted, felder};
        });
    }
    // The recorder holds a pointer to this fixture, so it has to be removed before the fixture is
    // gone.
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        ObjekteAblauf::TearDown();
    }
    // Writes a tiny but genuine image, so the form can load it. The format is given explicitly,
    // which makes the content JPEG whatever extension the name has.
    void bild(const QString& name) {
        QImage img(8, 6, QImage::Format_RGB32);
        img.fill(Qt::red);
        ASSERT_TRUE(img.save(QDir(ordner).filePath(name), "JPG"));
    }

    QString ordner;
    // Read only when the import window is called, so a test can change it at any time before the
    // click that opens the window.
    QString endung = ".jpg";
    QList<core::WindowCall> aufrufe;
};

} // namespace

// The picture's name contains the number of the record, and a new record has none yet. The camera
// button therefore has to save first, then ask for "S010_" plus the new number, and finally store
// the file name in BildNr.
TEST_F(ObjekteBilder, KameraOnANewRecordSavesItFirstAndTheFormBrowsesAfterwards) {
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    klick(f, "BtnAnlegen");
    bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Wippe");
    ASSERT_TRUE(kind<QPushButton>(f, "BtnKamera")->isEnabled());
    msgs_.clear();
    klick(f, "BtnKamera");
    EXPECT_FALSE(msgs_.contains("Bearbeitungsmodus")) << msgs_.texts().join("|").toStdString();
    const int neu = anzahl("SELECT LfdNr FROM VAKO010 WHERE ObjektBezeichnung=?", {QStringLiteral("Wippe")});
    ASSERT_GT(neu, 0) << "saved first";
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_EQ(aufrufe[0].args.value(6).toString(), QString("S010_%1").arg(neu));
    EXPECT_EQ(spalte("BildNr", neu), QString("S010_%1.jpg").arg(neu));
    EXPECT_EQ(name(f), "Wippe");
    EXPECT_EQ(kind<QLabel>(f, "LblZaehler")->text(), "Bild 1 von 1");
    EXPECT_EQ(status(f), core::modusAnzeige(core::Modus::Info).text);
}

// Both files belong to object 2, and BildNr names the one that is deleted. The reference has to
// move on to the remaining file, or the record would point to a picture that no longer exists.
TEST_F(ObjekteBilder, DeletingThePictureBildNrNamesLeavesItOnTheOtherAndTheFormBrowses) {
    bild("S010_2.jpg");
    bild("S010_2_01.jpg");
    conn().execute("UPDATE VAKO010 SET BildNr=? WHERE LfdNr=?", {QStringLiteral("S010_2.jpg"), 2});
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    klick(f, "BtnAendern");
    bearbeite(kind<QLineEdit>(f, "EdStandort"), "am Teich");   // typed before: saved, not lost
    msgs_.clear();
    klick(f, "BtnBildLoe");
    // Exactly one question: the pending change of the location is saved along with the deletion
    // and not asked about separately.
    EXPECT_EQ(msgs_.texts(), QStringList{playgrounds::kLoeschFrage});
    EXPECT_FALSE(QFileInfo::exists(QDir(ordner).filePath("S010_2.jpg")));
    EXPECT_EQ(spalte("BildNr", 2), "S010_2_01.jpg");
    EXPECT_EQ(spalte("ObjektStandort", 2), "am Teich");
    EXPECT_EQ(status(f), core::modusAnzeige(core::Modus::Info).text);
    EXPECT_EQ(kind<QLabel>(f, "LblZaehler")->text(), "Bild 1 von 1");
}

// The sign picture is found under the playground's number, here "T010_1", and must be recognised
// with the longer extension too. This is checked right after the import, in a second form, and
// when deleting.
TEST_F(ObjekteBilder, ASignPictureTakenOverFromAJpegFileIsShown) {
    endung = ".jpeg";
    TFrm_SPP_Objekte_2 f(dm(), 0, 0, 'S', 'M', 'V', false, false);
    ASSERT_EQ(name(f), "Nord");
    seite(f, "TSDetail");
    klick(f, "BtnAendern");
    klick(f, "BtnSchildBildIns");
    ASSERT_EQ(aufrufe.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath("T010_1.jpeg")));
    auto* schild = kind<QWidget>(f, "Img_Schild");
    EXPECT_FALSE(schild->isHidden());
    EXPECT_EQ(status(f), core::modusAnzeige(core::Modus::Info).text);

    TFrm_SPP_Objekte_2 wieder(dm(), 0, 0, 'S', 'M', 'V', false, false);   // and again when the playground shows
    seite(wieder, "TSDetail");
    EXPECT_FALSE(kind<QWidget>(wieder, "Img_Schild")->isHidden());
    klick(wieder, "BtnAendern");
    msgs_.clear();
    klick(wieder, "BtnSchildBildDel");
    // Only the last message is compared here, so the deletion may be preceded by others.
    EXPECT_EQ(msgs_.texts().last(), playgrounds::kLoeschFrage) << msgs_.texts().join("|").toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(ordner).filePath("T010_1.jpeg")));
    EXPECT_TRUE(kind<QWidget>(wieder, "Img_Schild")->isHidden());
}

namespace {

// The real message boxes: each question is answered with Enter, as a user who trusts the default does.
class ObjekteEnter : public testsupport::VakoDbTest {
protected:
    // Builds the same three objects as the other fixture but leaves out the catalogue rows, which
    // the cost page and the object form do not need in this flow. There is no scripted message
    // member here, so the boxes really open.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlHDNr = "APZ-7";
        testsupport::kundeWaehlen(dm(), 5);
        dm().GlLfdNr005 = 3;
        testsupport::zeilenDa(conn(), "VAKO005", {3});
        for (const auto& [nr, art, name] : {std::tuple{1, 1, "Nord"}, std::tuple{2, 2, "Schaukel"}, std::tuple{3, 2, "Rutsche"}})
            testsupport::mitGenannten(conn(), "VAKO010", core::Record{{"Mandant", 1}, {"LfdNr", nr}, {"LfdNr_VAKO001", 5}, {"ObjektArt", art},
                                                               {"OLfdNr", nr}, {"Gruppe", 1}, {"oGruppe", 1}, {"ObjektBezeichnung", name},
                                                               {"Dauer_Entf", "0"}});
    }
    // The next box: its text and buttons are kept, then Enter is pressed on it.
    void enterAufFrage() {
        // Has to be set up before the click that raises the question, because a modal box holds
        // the caller until it is closed. It serves one box, so every question needs its own call.
        testsupport::wennModal<QMessageBox>([this](QMessageBox& b) {
            texte << b.text();
            QStringList k;
            for (QAbstractButton* x : b.buttons()) k << x->text();
            knoepfe << k.join(',');
            testsupport::taste(&b, Qt::Key_Return);
            // A box without a usable default would stay open and block the test for good. It is
            // reported as a failure and closed by hand so that the run can go on.
            if (b.isVisible()) {
                ADD_FAILURE() << "Enter answers nothing: " << b.text().toStdString();
                b.done(0);
            }
        });
    }
    // Filled together, so the same index gives a question and its buttons joined by commas.
    QStringList texte, knoepfe;
};

} // namespace

// One continuous flow on a single form, in which each step starts from the state left by the Enter
// before it. The size of texte grows by one per step, so both a missing and an extra question show
// up.
TEST_F(ObjekteEnter, EveryQuestionOfTheseFlowsHasJaAndNeinAndEnterTakesItsDefault) {
    TFrm_SPP_Objekte_2 f(dm(), 1, 2, 'S', 'M', 'V', false, false);
    f.show();
    // a typed cost and a click on another row: Enter saves the cost
    kind<QTabWidget>(f, "PageControl1")->setCurrentWidget(kind<QWidget>(f, "TSKosten"));
    kSeiten[0].tippe(f);
    enterAufFrage();
    auto* liste = kind<QTableView>(f, "Liste");
    // By name the rows run "Nord", "Rutsche", "Schaukel", so index 1 is the wanted object.
    liste->setCurrentIndex(liste->model()->index(1, 0));   // "Rutsche"
    ASSERT_EQ(texte.size(), 1);
    EXPECT_TRUE(texte[0].contains("Sollen diese Eingaben GESPEICHERT werden?"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO015 WHERE LfdNr_VAKO010=?", {2}).toInt(), 1);
    EXPECT_EQ(kind<QLineEdit>(f, "EdBezeichnung")->text(), "Rutsche");

    // "NEU" in the playground's objects: Enter creates the new object
    enterAufFrage();
    kind<QPushButton>(f, "BtnAnlegen")->click();
    ASSERT_EQ(texte.size(), 2);
    EXPECT_TRUE(texte[1].contains("ein NEUES Objekt angelegt werden?"));
    EXPECT_EQ(kind<QLabel>(f, "PStatus")->text(), core::modusAnzeige(core::Modus::Neu).text);

    // "Abbruch" on the typed new record asks before the input goes
    testsupport::bearbeite(kind<QLineEdit>(f, "EdBezeichnung"), "Wippe");
    enterAufFrage();
    kind<QPushButton>(f, "BtnAbbruch")->click();
    ASSERT_EQ(texte.size(), 3);
    EXPECT_TRUE(texte[2].contains("VERWERFEN"));
    // Exactly two buttons and both words present means no third choice such as a cancel button.
    // The ampersand is Qt's mark for the shortcut letter.
    for (const QString& k : knoepfe) EXPECT_TRUE(k.split(',').size() == 2 && k.contains("&Ja") && k.contains("&Nein")) << k.toStdString();
    // whatever the default, the answer it stands for happened: dropped, or kept as typed
    const bool verworfen = kind<QLabel>(f, "PStatus")->text() == core::modusAnzeige(core::Modus::Info).text;
    // If the input was dropped, the form returns to "Rutsche", the record shown before the new one
    // was started. If it was kept, the typed name is still there. In neither case may the object
    // have reached the table.
    EXPECT_EQ(kind<QLineEdit>(f, "EdBezeichnung")->text(), verworfen ? "Rutsche" : "Wippe");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO010 WHERE ObjektBezeichnung=?", {QStringLiteral("Wippe")}).toInt(), 0);
}

