/*
 * Works the billing panel like a user and checks its fields, its messages and the rows in VAKO060.
 * Input goes into named fields, speichern writes or refuses it, and the panel's state tells a new
 * input ('B') from an opened position ('E'), whose row a save changes instead of adding one. Tests
 * that write a position directly into the table call reload before opening it. Further tests cover
 * re-billing from an old invoice, the article list, the grid's colours and the floating panel for
 * text lines. Answers to questions must be queued before the call that asks them.
 */
#include "contacts/VAKO_Kartei_Fakt_form.h"

#include "core/DataModule.h"
#include "core/Record.h"
#include "core/TableDataset.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QBrush>
#include <gtest/gtest.h>

using namespace contacts;
using core::Record;

namespace {

// Every test starts with customer 7, the article WART at 80.00 and a panel filtered to that
// customer.
class FaktPanel : public testsupport::VakoDbTest {
protected:
    // The base set-up comes first because it provides database and data module; rates and rows are
    // in place before the panel is built on them. The rates 19 and 7 apply to the 2024 dates,
    // while 16 shows up when a position is billed again for 15.11.2020.
    void SetUp() override {
        VakoDbTest::SetUp();
        dm().GlMWSt1 = 19;
        dm().GlMWSt2 = 7;
        dm().GlMWSt1C = 16;
        dm().GlMWSt2C = 5;
        testsupport::zeilenDa(conn(), "VAKO001", {7});   // the customer the positions are written for
        core::insertRecordReturningId(conn(), "VAKO046",
                                      Record{{"ArtNr", "WART"}, {"Text", "Wartung"}, {"LangText", "Wartung laut Vertrag"},
                                             {"LangText2", ""}, {"VK", "80.00"}, {"USTKz", "1"}},
                                      "LfdNr");
        panel = std::make_unique<KarteiFaktPanel>(dm());
        FaktFilter f;
        f.lfdNr001 = 7;
        panel->setFilter(f);
    }
    // The panel goes before the base fixture, because it was built on the data module that the
    // base provides.
    void TearDown() override {
        panel.reset();
        VakoDbTest::TearDown();
    }
    // Searches below the input area only. Widgets elsewhere, such as the text field MVarText, are
    // looked up from the panel itself.
    template <class W> W* w(const char* name) { return testsupport::kind<W>(*panel->input(), name); }
    // Rows with a deletion date are left out, so a position counts as deleted whether its row is
    // removed or only marked.
    int positionen() { return conn().scalar("SELECT COUNT(*) FROM VAKO060 WHERE LoeDat IS NULL").toInt(); }
    // Goes past the panel straight into the table, so a test calls reload before it opens the
    // returned number.
    int wartung() {   // 2 x WART of 01.03.2024, as another program wrote it
        return int(core::insertRecordReturningId(conn(), "VAKO060",
                                                 Record{{"LfdNr_VAKO001", 7}, {"LDat", QDate(2024, 3, 1)}, {"ArtNr", "WART"},
                                                        {"ArtText", "Wartung"}, {"Anzahl", "2"}, {"Betrag", "80"}, {"Faktor", "1"},
                                                        {"Steuer", "19"}},
                                                 "LfdNr"));
    }

    std::unique_ptr<KarteiFaktPanel> panel;
};

} // namespace

TEST_F(FaktPanel, TypedPositionIsSavedAndListed) {
    platform::ScriptedMessages msgs;
    w<QLineEdit>("EdLDat")->setText("05.03.2024");
    testsupport::bearbeite(w<QLineEdit>("EdArtikel"), "wart");   // prefix check takes the article and its price
    EXPECT_EQ(w<QLineEdit>("EdBetrag")->text(), "80,00");
    EXPECT_EQ(w<QLineEdit>("EdMWSt")->text(), "19,00");
    // Saved on purpose without a count: the save is refused with one message, and the rest of the
    // input must stay so that adding the count is enough.
    panel->speichern();
    ASSERT_EQ(msgs.texts(), QStringList{"Eingabe-Fehler:\r\n\r\nDie Angabe der Anzahl ist zwingend erforderlich!"});
    w<QLineEdit>("EdAnzahl")->setText("3");
    panel->speichern();
    EXPECT_EQ(positionen(), 1);
    EXPECT_EQ(panel->rows().size(), 1);
    EXPECT_EQ(panel->rows().front().str("ArtText"), "Wartung");
    EXPECT_TRUE(w<QLineEdit>("EdArtikel")->text().isEmpty());   // reset with presets
    EXPECT_EQ(w<QLineEdit>("EdLDat")->text(), "05.03.2024");   // the remembered date

    // opened, changed and deleted again
    ASSERT_TRUE(panel->oeffnen(panel->rows().front().toInt("LfdNr")));
    EXPECT_EQ(panel->editState(), 'E');
    EXPECT_TRUE(w<QPushButton>("BtnLoeschen_F")->isEnabled());
    // Enter takes the question's default button, which must not be the one that deletes.
    msgs.pressEnterNext();
    panel->loeschen();
    EXPECT_EQ(positionen(), 1) << "Enter keeps the position";
    msgs.answerNext(platform::MsgAnswer::Yes);
    panel->loeschen();
    EXPECT_EQ(positionen(), 0);
    EXPECT_TRUE(panel->rows().isEmpty());
    // After deleting, the panel is back at a new input, so the next save would not aim at the
    // removed row.
    EXPECT_EQ(panel->editState(), 'B');
}

// What is typed is stored or refused with the field named; an amount is never rounded to the cent and a
// position no invoice can hold is refused when saved, not in every later invoice run.
TEST_F(FaktPanel, TypedNumbersAreRefusedNamingTheFieldInsteadOfBeingChanged) {
    platform::ScriptedMessages msgs;
    const struct { const char* betrag; const char* anzahl; const char* meldung; } faelle[] = {
        {"0,005", "1", ">0,005< im Feld \"Betrag\" hat mehr als 2 Stellen nach dem Komma"},
        {"80,00", "1,004", ">1,004< im Feld \"Anzahl\" hat mehr als 2 Stellen nach dem Komma"},
        {"9.999.999.999", "999999", "Die Position ist zu groß"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.betrag);
        msgs.clear();
        // A refused input stays in the fields, so each round sets all of them anew.
        w<QLineEdit>("EdLDat")->setText("05.03.2024");
        testsupport::bearbeite(w<QLineEdit>("EdArtikel"), "wart");
        testsupport::bearbeite(w<QLineEdit>("EdBetrag"), f.betrag);
        testsupport::bearbeite(w<QLineEdit>("EdAnzahl"), f.anzahl);
        panel->speichern();
        EXPECT_TRUE(msgs.contains(f.meldung)) << msgs.texts().join(" | ").toStdString();
        EXPECT_EQ(positionen(), 0);
        EXPECT_EQ(w<QLineEdit>("EdBetrag")->text(), f.betrag);   // the input stays to be corrected
    }
    // Date and article are still there from the last refused round, so correcting amount and count
    // is enough to save. The dot groups thousands and the comma starts the decimals: "1.234,56" is
    // stored as 1234.56.
    testsupport::bearbeite(w<QLineEdit>("EdBetrag"), "1.234,56");
    testsupport::bearbeite(w<QLineEdit>("EdAnzahl"), "2");
    panel->speichern();
    ASSERT_EQ(positionen(), 1) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT Betrag FROM VAKO060"), 2).toString(), "1234.56");
}

// An article number that no article has leaves "Speichern" off and says why, where the article's text stands;
// the long text moves none of the fields below it.
TEST_F(FaktPanel, AnUnknownArticleSaysWhySavingWaits) {
    QWidget* eingabe = panel->input();
    panel->show();
    // A wide input leaves the layout room, so that a field would move because of the message and
    // not because of a cramped window.
    eingabe->resize(1600, eingabe->sizeHint().height());
    // Takes the fields' corners in the input's own coordinates, which makes them comparable
    // however deeply the fields are nested.
    const auto orte = [&] {
        QList<QPoint> p;
        for (const char* name : {"EdBetrag", "EdAnzahl", "EdFaktor", "EdMWSt", "EdAtrNr_F"})
            p << w<QLineEdit>(name)->mapTo(eingabe, QPoint(0, 0));
        return p;
    };
    // Layout changes arrive as posted events; they have to be handled before measuring, here and
    // again after the message is set.
    QApplication::processEvents();
    const QList<QPoint> vorher = orte();
    w<QLineEdit>("EdLDat")->setText("05.03.2024");
    // The fixture has the article WART only, so FAHRT is unknown.
    testsupport::bearbeite(w<QLineEdit>("EdArtikel"), "FAHRT");
    // Nothing loses the focus in this test, so the signal for leaving the field is sent by hand.
    Q_EMIT w<QLineEdit>("EdArtikel")->editingFinished();
    EXPECT_FALSE(w<QPushButton>("BtnSpeichern_F")->isEnabled());
    EXPECT_EQ(w<QLabel>("lblartktext")->text(), unbekannterArtikel("FAHRT"));
    QApplication::processEvents();
    EXPECT_EQ(orte(), vorher) << "no field moved under the cursor";
    // A known article replaces the reason with its own text in the same label.
    testsupport::bearbeite(w<QLineEdit>("EdArtikel"), "WART");
    EXPECT_EQ(w<QLabel>("lblartktext")->text(), "Wartung");
}

// The article presets price, VAT rate and text lines when it is chosen; going back into the article
// field and leaving it again keeps what the user typed over them since.
TEST_F(FaktPanel, RevisitingTheArticleKeepsTheTypedPriceAndTexts) {
    platform::ScriptedMessages msgs;
    // WART has no second long text in the fixture; it gets one here so that choosing the article
    // fills the text lines.
    conn().execute("UPDATE VAKO046 SET LangText2=? WHERE ArtNr=?", {QStringLiteral("Laut Vertrag"), QStringLiteral("WART")});
    w<QLineEdit>("EdLDat")->setText("05.03.2024");
    auto* artikel = w<QLineEdit>("EdArtikel");
    testsupport::bearbeite(artikel, "WART");
    ASSERT_EQ(w<QLineEdit>("EdBetrag")->text(), "80,00");
    auto* text = panel->findChild<QPlainTextEdit*>("MVarText");
    ASSERT_EQ(text->toPlainText(), "Laut Vertrag");
    testsupport::bearbeite(w<QLineEdit>("EdBetrag"), "75,00");
    text->setPlainText("Sonderpreis");
    // Focus in and editingFinished together stand for entering the field and leaving it unchanged.
    // The article is the same as before, so its presets must not be applied a second time.
    QFocusEvent rein(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(artikel, &rein);
    emit artikel->editingFinished();
    EXPECT_EQ(w<QLineEdit>("EdBetrag")->text(), QString("75,00"));
    EXPECT_EQ(text->toPlainText(), QString("Sonderpreis"));
    // another article brings its own presets
    core::insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "PRUEF"}, {"Text", "Prüfung"}, {"VK", "120.00"}, {"USTKz", "1"}},
                                  "LfdNr");
    // A different number is a new choice: the typed 75,00 gives way to the 120,00 of PRUEF.
    testsupport::bearbeite(artikel, "PRUEF");
    EXPECT_EQ(w<QLineEdit>("EdBetrag")->text(), "120,00");
}

// A typed personnel number stores the staff member it names, also when it differs from the running number.
TEST_F(FaktPanel, ATypedPersonnelNumberStoresItsStaffMember) {
    platform::ScriptedMessages msgs;
    // The two rows cross over: member 9 has personnel number 17, and the member with running
    // number 17 has personnel number 40. Typing 17 must therefore lead to Kunz and store 9; a
    // search by running number would find Abel.
    core::insertRecord(conn(), "VAKO005", Record{{"LfdNr", 9}, {"PersonalNr", "17"}, {"Name1", "Kunz"}, {"Name2", "Udo"}});
    core::insertRecord(conn(), "VAKO005", Record{{"LfdNr", 17}, {"PersonalNr", "40"}, {"Name1", "Abel"}, {"Name2", "Eva"}});
    w<QLineEdit>("EdLDat")->setText("05.03.2024");
    testsupport::bearbeite(w<QLineEdit>("EdArtikel"), "WART");
    testsupport::bearbeite(w<QLineEdit>("EdMANr_F"), "17");
    EXPECT_EQ(panel->input()->findChild<QLabel*>("LblMAName_F")->text(), "Kunz, Udo");
    // Entering the field again must not look the shown number up as a running number, which would
    // change the member from 9 to 17.
    QFocusEvent rein(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w<QLineEdit>("EdMANr_F"), &rein);   // the field entered again
    w<QLineEdit>("EdAnzahl")->setText("1");
    panel->speichern();
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(conn().scalar("SELECT LfdNr_VAKO005 FROM VAKO060").toInt(), 9);
    // opened again, the position shows its staff member's personnel number, and entering the field keeps it
    ASSERT_TRUE(panel->oeffnen(conn().scalar("SELECT LfdNr FROM VAKO060").toInt()));
    // The row stores 9, but the field has to show the personnel number, so opening translates back
    // to 17.
    EXPECT_EQ(w<QLineEdit>("EdMANr_F")->text(), "17");
    QApplication::sendEvent(w<QLineEdit>("EdMANr_F"), &rein);
    EXPECT_EQ(panel->input()->findChild<QLabel*>("LblMAName_F")->text(), "Kunz, Udo");
    EXPECT_EQ(panel->eingabe().lfdNr005, 9);
}

// Clearing the article field to type another article keeps the rest of the input, and an opened
// position stays the one that is saved: no second position comes of it.
TEST_F(FaktPanel, RetypingTheArticleOfAnOpenedPositionChangesThatPosition) {
    platform::ScriptedMessages msgs;
    const int lfdNr = wartung();
    panel->reload();
    ASSERT_TRUE(panel->oeffnen(lfdNr));
    testsupport::bearbeite(w<QLineEdit>("EdAnzahl"), "5");
    // An empty article field is only a step on the way to another number. Count and state must
    // survive it, or the next save would add a second position.
    testsupport::bearbeite(w<QLineEdit>("EdArtikel"), "");
    EXPECT_EQ(w<QLineEdit>("EdAnzahl")->text(), QString("5"));
    EXPECT_EQ(panel->editState(), 'E');
    testsupport::bearbeite(w<QLineEdit>("EdArtikel"), "WART");
    panel->speichern();
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(positionen(), 1);
    // Reads the row by its original number, which shows that this position took the new count.
    EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT Anzahl FROM VAKO060 WHERE LfdNr=?", {lfdNr}), 2).toString(), QString("5.00"));
}

// The input keeps the position as it opened it: a save writes what was typed, and a block or text another
// workstation wrote meanwhile stays; a count both changed is refused naming the position.
TEST_F(FaktPanel, AnOpenedPositionKeepsWhatAnotherWorkstationWroteMeanwhile) {
    platform::ScriptedMessages msgs;
    const int lfdNr = wartung();
    // The column name is inserted into the statement because only values can be bound as
    // parameters.
    const auto wert = [&](const char* feld) { return conn().scalar(QString("SELECT %1 FROM VAKO060 WHERE LfdNr=?").arg(feld), {lfdNr}).toString(); };
    panel->reload();
    ASSERT_TRUE(panel->oeffnen(lfdNr));
    // Written after opening, so the panel still holds the old status and text. A save that wrote
    // back every field would overwrite both.
    conn().execute("UPDATE VAKO060 SET Status=?, ArtText=? WHERE LfdNr=?", {"X", "Prüfung", lfdNr});
    testsupport::bearbeite(w<QLineEdit>("EdAnzahl"), "5");
    panel->speichern();
    EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
    EXPECT_EQ(wert("Status"), "X");
    EXPECT_EQ(wert("ArtText"), "Prüfung");
    EXPECT_EQ(platform::Decimal::fromDb(wert("Anzahl"), 2).toString(), "5.00");

    // Opening again takes the stored count of 5 as the new starting point for the comparison.
    ASSERT_TRUE(panel->oeffnen(lfdNr));
    // Now both sides change the same field: the stored count goes from 5 to 9 while 6 is typed.
    // Neither value can win unasked, so the save is refused and 9 stays.
    conn().execute("UPDATE VAKO060 SET Anzahl=? WHERE LfdNr=?", {"9", lfdNr});
    testsupport::bearbeite(w<QLineEdit>("EdAnzahl"), "6");
    panel->speichern();
    ASSERT_EQ(msgs.texts().size(), 1);
    // The message identifies the position by date, article and number, so the user can find it
    // again.
    EXPECT_EQ(msgs.texts().front(),
              core::kInzwischenGeaendert.arg(QString("Die Position vom 01.03.2024 (WART, LfdNr %1)").arg(lfdNr)));
    EXPECT_EQ(platform::Decimal::fromDb(wert("Anzahl"), 2).toString(), "9.00");
    // The position stays open after the refusal.
    EXPECT_EQ(panel->editState(), 'E');
}

// Text lines the program fills in (an article's, an opened position's) are no input; typed ones are.
TEST_F(FaktPanel, OnlyTypedTextLinesCountAsInput) {
    conn().execute("UPDATE VAKO046 SET LangText2=? WHERE ArtNr=?", {QStringLiteral("Laut Vertrag"), QStringLiteral("WART")});
    int getippt = 0;
    // Counts the panel's signal for typed input from here on.
    QObject::connect(panel.get(), &KarteiFaktPanel::getippt, [&] { ++getippt; });
    auto* text = panel->findChild<QPlainTextEdit*>("MVarText");
    w<QLineEdit>("EdArtikel")->setText("WART");
    emit w<QLineEdit>("EdArtikel")->editingFinished();
    ASSERT_EQ(text->toPlainText(), "Laut Vertrag");
    // Stands for an opened position: setEingabe puts its two text lines into the field, which must
    // not raise the signal, and neither must the reset after it.
    FaktEingabe e;
    e.textZeilen = QStringList{"Zeile 1", "Zeile 2"};
    e.zText = true;
    panel->setEingabe(e);
    panel->resetInput(true);
    EXPECT_EQ(getippt, 0);
    testsupport::tippe(text, "Zusatz");
    // Only asks for more than none, because one word may raise the signal several times.
    EXPECT_GT(getippt, 0);
}

TEST_F(FaktPanel, ReBillingPreparesCheckedLinesOneAfterTheOther) {
    // The positions name their invoice by year and number joined together, so year 2024 and number
    // 17 are 202417.
    core::insertRecordReturningId(conn(), "VAKO062", Record{{"ReJahr", 2024}, {"ReNr", 17}, {"LfdNr_VAKO001", 7}}, "LfdNr");
    // The quantities differ so that each line can be recognised when it is prepared.
    for (const char* anz : {"120", "1", "4"})
        core::insertRecordReturningId(conn(), "VAKO060",
                                      Record{{"LfdNr_VAKO001", 7}, {"LDat", QDate(2024, 1, 10)}, {"ArtNr", "WART"},
                                             {"ArtText", "Wartung alt"}, {"Anzahl", anz}, {"Betrag", "1234.50"}, {"ReNr", 202417},
                                             {"Faktor", "1"}, {"Steuer", "19"}},
                                      "LfdNr");
    platform::ScriptedMessages msgs;
    panel->altNeuStarten();
    auto* box = w<QComboBox>("CBReNrAlt2Neu");
    ASSERT_EQ(box->count(), 1);
    EXPECT_EQ(box->itemText(0), "202417");
    // While a run is going on, a second one cannot be started.
    EXPECT_FALSE(w<QPushButton>("BtnAlt2Neu")->isEnabled());
    panel->altNeuRechnungWaehlen(0);
    auto* liste = w<QListWidget>("CLBAlt2Neu");
    ASSERT_EQ(liste->count(), 3);
    liste->item(0)->setCheckState(Qt::Checked);
    liste->item(2)->setCheckState(Qt::Checked);
    // The new date decides the VAT rate: 19 on the old position becomes 16 for November 2020.
    w<QLineEdit>("EdDatumAlt2Neu")->setText("15.11.2020");

    // Prepares the first checked line without writing it. Price and quantity come from the old
    // position, and since 1234,50 differs from the article's 80,00 a message points that out.
    panel->altNeuUebernehmen();
    EXPECT_EQ(w<QLineEdit>("EdAnzahl")->text(), "120");
    EXPECT_EQ(w<QLineEdit>("EdBetrag")->text(), "1234,50");
    EXPECT_EQ(w<QLineEdit>("EdMWSt")->text(), "16,00");
    EXPECT_EQ(w<QLineEdit>("EdLDat")->text(), "15.11.2020");
    EXPECT_FALSE(w<QCheckBox>("CBZText")->isChecked());
    EXPECT_TRUE(msgs.contains("In der Artikelverwaltung ist die Position mit 80,00 versehen!"));

    panel->speichern();   // written, and the next checked line is prepared
    EXPECT_EQ(w<QLineEdit>("EdAnzahl")->text(), "4");
    panel->verwerfen();   // skipped: no checked line is left
    // The 3 is the number of lines listed from the invoice, not that of the 2 checked ones.
    EXPECT_TRUE(msgs.contains("HINWEIS:\r\n\r\nAlle 3 Positionen, übernommen aus Rechnung: 202417 wurden bearbeitet!"));
    EXPECT_FALSE(panel->altNeuLaeuft());
    EXPECT_TRUE(w<QPushButton>("BtnAlt2Neu")->isEnabled());

    // The old positions are dated 10.01.2024, so the new date finds just the row this run wrote.
    const auto neu = conn().first("SELECT * FROM VAKO060 WHERE LDat=?", {QDate(2020, 11, 15)});
    ASSERT_TRUE(neu);
    // The new position must not inherit 202417, since it still waits for its own invoice.
    EXPECT_EQ(neu->toLongLong("ReNr"), 0);
    EXPECT_EQ(platform::Decimal::fromDb(neu->value("Anzahl"), 2), platform::Decimal::fromInt(120));
    // Three old positions and one new one make 4; the line that was discarded left no row.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO060").toInt(), 4);
}

// Breaking off the re-billing drops the lines still checked: only "Ja" does it, Enter keeps the run.
TEST_F(FaktPanel, OnlyYesBreaksOffTheReBilling) {
    core::insertRecordReturningId(conn(), "VAKO062", Record{{"ReJahr", 2024}, {"ReNr", 17}, {"LfdNr_VAKO001", 7}}, "LfdNr");
    for (const char* anz : {"1", "2"})
        core::insertRecordReturningId(conn(), "VAKO060",
                                      Record{{"LfdNr_VAKO001", 7}, {"LDat", QDate(2024, 1, 10)}, {"ArtNr", "WART"}, {"ArtText", "Wartung"},
                                             {"Anzahl", anz}, {"Betrag", "80.00"}, {"ReNr", 202417}, {"Faktor", "1"}, {"Steuer", "19"}},
                                      "LfdNr");
    platform::ScriptedMessages msgs;
    // Runs the same steps for each of the prepared answers yes, no and Enter.
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        panel->altNeuStarten();
        panel->altNeuRechnungWaehlen(0);
        auto* liste = w<QListWidget>("CLBAlt2Neu");
        for (int i = 0; i < liste->count(); ++i) liste->item(i)->setCheckState(Qt::Checked);
        panel->altNeuUebernehmen();
        ASSERT_TRUE(panel->altNeuLaeuft());
        // The answer has to wait in the queue before the click, which asks the question at once.
        antwort.naechste(msgs);
        w<QPushButton>("BtnCancelAlt2Neu")->click();
        EXPECT_TRUE(msgs.contains("Wollen Sie die NEUVERRECHNUNG von Positionen ABBRECHEN?"));
        // The run may end after yes only.
        EXPECT_EQ(panel->altNeuLaeuft(), !antwort.ja());
        // After no or Enter the run is still going; it is ended here so that the next round can
        // start its own.
        if (panel->altNeuLaeuft()) {
            msgs.answerNext(platform::MsgAnswer::Yes);
            panel->altNeuAbbrechen();
        }
        // Empties the prepared input, which would otherwise be carried into the next round.
        panel->verwerfen();
    }
}

// The billing grid is banded by service date like the entry grid: the date once per band, bands tinted.
TEST_F(FaktPanel, BillingGridIsBandedByServiceDate) {
    // Two positions share 1 March and one follows on 4 March, so the grid has a band of two rows
    // and a band of one.
    for (const QDate& d : {QDate(2024, 3, 1), QDate(2024, 3, 1), QDate(2024, 3, 4)})
        core::insertRecordReturningId(conn(), "VAKO060",
                                      Record{{"LfdNr_VAKO001", 7}, {"LDat", d}, {"ArtNr", "WART"}, {"Anzahl", "1"}, {"Betrag", "80"}},
                                      "LfdNr");
    panel->reload();
    auto* grid = panel->grid()->findChild<QTableView*>("wwDBG060");
    ASSERT_NE(grid, nullptr);
    const QAbstractItemModel* m = grid->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->index(0, 0).data().toString(), "01.03.2024");
    // The second row of a band leaves the date blank, since the row above already shows it.
    EXPECT_EQ(m->index(1, 0).data().toString(), "");
    EXPECT_EQ(m->index(2, 0).data().toString(), "04.03.2024");
    // Reads the tint from a column other than the date column.
    auto grund = [&](int r) { return m->index(r, 3).data(Qt::BackgroundRole).value<QBrush>().color(); };
    // The first two rows differ although they share a date, so tints also vary within a band. The
    // row of the next band differs from both.
    EXPECT_NE(grund(1), grund(0));
    EXPECT_NE(grund(2), grund(0));
    EXPECT_NE(grund(2), grund(1));
}

TEST(ZTextGeometrie, BesideTheClickInsideTheWindow) {
    const QSize fenster(1000, 800);
    struct Fall {
        QPoint klick;
        QSize groesse;
        QRect erwartet;
    };
    // The panel keeps 12 pixels from the click: 100 + 12 = 112. At 900 it would reach 912 + 400 =
    // 1312 in a window 1000 wide, so it goes left to 900 - 12 - 400 = 488. At height 700 it would
    // end at 1000 of 800, so it moves up to 500. A height of 900 is cut to 800 and starts at 0.
    const Fall faelle[] = {
        {{100, 200}, {400, 300}, {112, 200, 400, 300}},   // right of the click
        {{900, 200}, {400, 300}, {488, 200, 400, 300}},   // no room on the right: left of it
        {{100, 700}, {400, 300}, {112, 500, 400, 300}},   // pushed up to stay inside
        {{100, 100}, {400, 900}, {112, 0, 400, 800}},     // never taller than the window
    };
    for (const Fall& f : faelle) EXPECT_EQ(zTextGeometrie(f.klick, f.groesse, fenster), f.erwartet) << f.klick.x() << "," << f.klick.y();
}

// A right-hand click on a position with text lines shows its texts beside the click, as tall as its lines.
TEST_F(FaktPanel, TextsPanelSitsBesideTheClickAndGrowsWithItsLines) {
    // Writes a position marked as having texts, with the given number of lines in VAKO063,
    // numbered from 0.
    auto position = [&](int zeilen) {
        const qint64 nr = core::insertRecordReturningId(
            conn(), "VAKO060", Record{{"LfdNr_VAKO001", 7}, {"LDat", QDate(2024, 3, 1)}, {"ArtNr", "WART"}, {"ZText", "T"}}, "LfdNr");
        for (int i = 0; i < zeilen; ++i)
            core::insertRecordReturningId(conn(), "VAKO063",
                                          Record{{"LfdNr_VAKO060", nr}, {"LfdNr_VAKO001", 7}, {"LfdNr_Zeile", i},
                                                 {"Text", QStringLiteral("Zeile %1").arg(i)}},
                                          "LfdNr");
        return int(nr);
    };
    // The third position has neither the mark nor any lines.
    const int kurz = position(1), lang = position(8), ohne = int(core::insertRecordReturningId(
                                                          conn(), "VAKO060", Record{{"LfdNr_VAKO001", 7}, {"ArtNr", "WART"}}, "LfdNr"));
    // Leaves enough room right of and below the click that the panel need not move left or up.
    panel->resize(1200, 900);
    auto* pz = panel->findChild<QWidget*>("PZText");
    ASSERT_NE(pz, nullptr);
    const QPoint klick(300, 200);

    // The click is passed in screen coordinates, as a mouse event reports it. Back in the panel's
    // coordinates 300 plus the 12 pixel gap gives 312.
    panel->zeigeTexte(kurz, panel->mapToGlobal(klick));
    EXPECT_FALSE(pz->isHidden());
    EXPECT_EQ(pz->parentWidget(), panel.get());   // floats over the window, not inside the input
    EXPECT_EQ(pz->geometry().topLeft(), QPoint(312, 200));
    const int hoeheKurz = pz->height();

    panel->zeigeTexte(lang, panel->mapToGlobal(klick));
    // Eight lines are separated by 7 line breaks.
    EXPECT_EQ(panel->findChild<QPlainTextEdit*>("MVarText")->toPlainText().count('\n'), 7);
    // Seven lines more must add over four line heights, which proves the growth without fixing the
    // exact spacing.
    EXPECT_GT(pz->height(), hoeheKurz + 4 * pz->fontMetrics().lineSpacing());

    // A position without texts has to hide the panel still open from the click before.
    panel->zeigeTexte(ohne, panel->mapToGlobal(klick));
    EXPECT_TRUE(pz->isHidden());
}

TEST_F(FaktPanel, TypedPrefixListsTheArticlesAndARowIsTaken) {
    platform::ScriptedMessages msgs;
    core::insertRecordReturningId(conn(), "VAKO046", Record{{"ArtNr", "WASCH"}, {"Text", "Waschen"}, {"VK", "10.00"}, {"USTKz", "1"}},
                                  "LfdNr");
    w<QLineEdit>("EdLDat")->setText("05.03.2024");
    // "wa" fits both WART and WASCH, so no article is taken and the list opens, whereas "wart"
    // fits a single article and is taken at once.
    testsupport::bearbeite(w<QLineEdit>("EdArtikel"), "wa");
    auto* liste = w<QListView>("ArtikelPickliste");
    EXPECT_FALSE(liste->isHidden());
    ASSERT_EQ(liste->model()->rowCount(), 2);
    EXPECT_EQ(liste->model()->index(0, 0).data().toString(), "WART  Wartung");
    // Row 1 is WASCH. The signal stands for the user's choice, which must fill number and price
    // and close the list.
    emit liste->activated(liste->model()->index(1, 0));
    EXPECT_EQ(w<QLineEdit>("EdArtikel")->text(), "WASCH");
    EXPECT_EQ(w<QLineEdit>("EdBetrag")->text(), "10,00");
    EXPECT_TRUE(liste->isHidden());
}

// The keys of an opened position keep their form for what is typed, and stay exactly as stored while the
// user leaves them and changes another field.
TEST_F(FaktPanel, KeysLeftAloneStayAsStoredAndTypedOnesTakeTheirForm) {
    // The first position is stored with a blank after "wart" and one before "12", as neither key
    // would look when typed. Changing only the count must leave both untouched. In the second case
    // the typed " wart" is trimmed and put in capitals, which gives "WART".
    const struct {
        const char* name;
        const char* artNr;       // stored
        const char* atrNr;
        const char* getippt;     // typed into the article field, when not null
        const char* artNrDanach;
        const char* atrNrDanach;
    } faelle[]{
        {"left alone while the count changes", "wart ", " 12", nullptr, "wart ", " 12"},
        {"an article number typed in lower case", "WART", "12", " wart", "WART", "12"},
    };
    // the order the positions name
    testsupport::mitGenannten(conn(), "VAKO061", Record{{"LfdNr", 12}, {"LfdNr_VAKO001", 7}, {"AtrNrS", "12"}, {"TreeTitle", "12"}});
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        platform::ScriptedMessages msgs;
        // Removes the position of the round before, so each case works on a single row.
        conn().execute("DELETE FROM VAKO060");
        const int lfdNr = int(core::insertRecordReturningId(conn(), "VAKO060",
                                                            Record{{"LfdNr_VAKO001", 7}, {"LDat", QDate(2024, 3, 1)}, {"ArtNr", fall.artNr},
                                                                   {"ArtText", "Wartung"}, {"Anzahl", "2"}, {"Betrag", "80"}, {"Faktor", "1"},
                                                                   {"Steuer", "19"}, {"AtrNr", fall.atrNr}},
                                                            "LfdNr"));
        panel->reload();
        ASSERT_TRUE(panel->oeffnen(lfdNr));
        // The count changes in both cases, so each save has something to write even when the keys
        // are left alone.
        w<QLineEdit>("EdAnzahl")->setText("5");
        // A null pointer means the article field is not touched at all, which differs from typing
        // the same text again.
        if (fall.getippt) w<QLineEdit>("EdArtikel")->setText(fall.getippt);
        panel->speichern();
        EXPECT_TRUE(msgs.texts().isEmpty()) << msgs.texts().join(" | ").toStdString();
        const db::Row r = *conn().first("SELECT ArtNr, AtrNr, Anzahl FROM VAKO060 WHERE LfdNr=?", {lfdNr});
        EXPECT_EQ(platform::Decimal::fromDb(r.value("Anzahl"), 2).toString(), QString("5.00"));
        // Compared character by character, so a lost or added blank fails the test.
        EXPECT_EQ(r.str("ArtNr").toStdString(), std::string(fall.artNrDanach));
        EXPECT_EQ(r.str("AtrNr").toStdString(), std::string(fall.atrNrDanach));
    }
}
