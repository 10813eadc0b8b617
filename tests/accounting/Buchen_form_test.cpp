/*
 * Drives the booking window TFrm_VAKO_Buchen the way a user does, typing into fields, leaving them
 * and clicking buttons, and then compares its labels, its messages and the rows of VAKO065. The
 * fixture prepares a chart and the standard accounts, and its helpers type or book an incoming
 * invoice that other cases cancel, change, pay or delete. Answers are queued in msgs_ before the
 * click that raises the questions, in the order in which they are asked. Where a case needs an
 * earlier booking, that is made in a window of its own, so that the window under test reads the
 * journal afresh.
 */
#include "accounting/BuchPar.h"
#include "accounting/Buchen_form.h"
#include "accounting/Journal.h"
#include "accounting/Rechnung.h"
#include "Kontenplan.h"
#include "RechDaten.h"
#include "core/Grid.h"
#include "core/Vako_Tables.h"
#include "core/WindowRegistry.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "report/Preview_form.h"
#include "platform/MessageService.h"
#include "accounting/BuchPar.h"
#include "accounting/Rechnung.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QFocusEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDesktopServices>
#include <QDir>
#include <QGroupBox>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>
#include "support/Testaufbau.h"

using accounting::TFrm_VAKO_Buchen;
using platform::MsgAnswer;
using testsupport::kind;
using testsupport::tippeUndVerlasse;

namespace {

// Fixture for the booking window: every test starts with a chart of accounts, saved standard
// accounts and no business units. Tests that need units, another access level or an invoice folder
// change dm() themselves, and do so before they construct the window.
class BuchenFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function. Without this check
        // the lines below would go on and write to a database that was not set up.
        if (HasFatalFailure()) return;
        testkonten::legeAn(dm());
        // The standard accounts have to be stored before a window is shown; without them it offers
        // the information kind only and refuses to enter a booking.
        testkonten::speichereParameter(dm());
        dm().DBName = "VAKO_TEST";
        dm().GlBetriebe = false;
        // This mark is expected again in ErstKenn of the rows that a booking writes.
        dm().GlNKz = "TS";
    }
    // QPushButton::click() does nothing on a disabled button. A test that expects no effect should
    // therefore also look at the message or the mode, or it cannot tell a refusal from a click
    // that never arrived.
    static void klick(const QWidget& f, const char* name) { kind<QPushButton>(f, name)->click(); }
    // An invoice of 100,00 net at 19 % for the customer, booked as the invoice run books it.
    accounting::RechnungGebucht rechnung100(int lfdNr001) {
        dm().GlMWSt1 = 19;
        dm().GlMWSt2 = 7;
        dm().GlMWSt1C = 16;
        dm().GlMWSt2C = 5;
        accounting::Position p;
        p.betrag = platform::Decimal(10000, 2);
        p.steuer = platform::Decimal(1900, 2);
        accounting::Beleg b;
        b.lfdNr001 = lfdNr001;
        testsupport::zeilenDa(conn(), "VAKO001", {lfdNr001});   // the customer the invoice is for
        b.suchName = "AHRENSBURG";
        b.datum = QDate::currentDate();
        b.gebucht = QDateTime::currentDateTime();
        b.faellig = b.datum.addDays(14);
        const core::WriteResult summen = accounting::berechneSummen(accounting::mwstSaetze(dm()), {p}, b.summen);
        if (!summen.ok()) return accounting::RechnungGebucht(summen);
        return accounting::Rechnungen(dm()).rechnungBuchen(b, accounting::BuchParameter(dm()).konten());
    }
    static QLineEdit* feld(const QWidget& f, const char* name) { return kind<QLineEdit>(f, name); }
    // Types a booking of kind R field by field, leaving each one as Tab does.
    static void tippeEingangsrechnung(const TFrm_VAKO_Buchen& f, const char* betrag = "119,00") {
        tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
        tippeUndVerlasse(feld(f, "EdBelegDatum"), "060324");
        tippeUndVerlasse(feld(f, "EdBelegNr"), "er-77");
        tippeUndVerlasse(feld(f, "EdKonto"), "4000");
        tippeUndVerlasse(feld(f, "EdBetrag"), betrag);
        tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "19");
        tippeUndVerlasse(feld(f, "EdVorgang"), "Holz für Schaukel");
    }
    // Counts every row of the journal table, also those marked as cancelled or deleted. One
    // incoming invoice with tax makes 3 rows, which is the number the tests below start from.
    int anzahl() { return conn().scalar("SELECT COUNT(*) FROM VAKO065").toInt(); }
    // An incoming invoice of 119,00 as a user books it, in a window of its own.
    void bucheEingangsrechnung() {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeEingangsrechnung(f);
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSpeichern");
    }
    // Takes the place of the message boxes: answers queued with answerNext are used up in order,
    // and the texts shown are collected until clear(). Tests call clear() before the step they
    // examine, so that contains() does not find a message of an earlier step.
    platform::ScriptedMessages msgs_;
};

TEST_F(BuchenFenster, ABookingIsTypedInTabOrderWithTheTaxProposalAndSaved) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    EXPECT_TRUE(f.standardKontenOk());
    EXPECT_EQ(kind<QLabel>(f, "LblModus")->text(), "Info");

    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
    EXPECT_EQ(f.modus(), 'R');
    EXPECT_EQ(kind<QLabel>(f, "LblModus")->text(), "Neu");
    // the fields follow one another in the order of the voucher
    QStringList reihe;
    // Follows the focus chain as Tab would and keeps visible, named widgets that accept tab focus.
    // The chain is a ring, so the eighth name found is what ends the walk, and the contains() test
    // keeps a name from being counted twice.
    for (QWidget* w = feld(f, "EdBelegDatum"); w && reihe.size() < 8; w = w->nextInFocusChain())
        if (w->isVisible() && w->focusPolicy() & Qt::TabFocus && !w->objectName().isEmpty() && !reihe.contains(w->objectName()))
            reihe << w->objectName();
    EXPECT_EQ(reihe, (QStringList{"EdBelegDatum", "EdBelegNr", "EdKonto", "EdBetrag", "EdFaellig", "EdSconto", "CbSteuer", "EdVorgang"}));

    tippeUndVerlasse(feld(f, "EdBelegDatum"), "060324");
    EXPECT_EQ(feld(f, "EdBelegDatum")->text(), "06.03.2024");
    tippeUndVerlasse(feld(f, "EdBelegNr"), "er-77");
    EXPECT_EQ(feld(f, "EdBelegNr")->text(), "ER-77");
    // The reference number is the voucher's year followed by a running number, so the first
    // transaction dated in 2024 shows 2024000001. It appears once the date and voucher number are
    // known, before anything is saved.
    EXPECT_EQ(kind<QLabel>(f, "LblRefNr")->text(), "2024000001");
    tippeUndVerlasse(feld(f, "EdKonto"), "1200");
    EXPECT_EQ(kind<QComboBox>(f, "CbSteuer")->currentText(), "0");   // bank: tax free proposed
    // Changing from the bank to an expense account has to take the proposed "0" away again;
    // otherwise the purchase would silently be booked tax free.
    tippeUndVerlasse(feld(f, "EdKonto"), "4000");
    EXPECT_EQ(kind<QLabel>(f, "LblKonto")->text(), "EA: Material");
    EXPECT_EQ(kind<QComboBox>(f, "CbSteuer")->currentText(), "");
    // A single point is taken as the decimal sign, too: "119.00" is rewritten as "119,00" when the
    // field is left.
    tippeUndVerlasse(feld(f, "EdBetrag"), "119.00");
    EXPECT_EQ(feld(f, "EdBetrag")->text(), "119,00");
    tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "19");
    EXPECT_EQ(kind<QComboBox>(f, "CbSteuer")->currentText(), "19,00 % Mehrwertsteuer");
    // The typed amount is gross: 119,00 / 1,19 gives 100,00 net, and the remaining 19,00 is the
    // tax.
    EXPECT_EQ(kind<QLabel>(f, "LblNetto")->text(), "100,00");
    EXPECT_EQ(kind<QLabel>(f, "LblSteuer")->text(), "19,00");
    EXPECT_FALSE(kind<QLabel>(f, "LblCorona")->isVisible());
    tippeUndVerlasse(feld(f, "EdVorgang"), "Holz für Schaukel");

    msgs_.answerNext(MsgAnswer::No);   // no further booking: the window closes
    klick(f, "BtnSpeichern");
    EXPECT_TRUE(msgs_.contains("Weiteren Buchungsvorgang erfassen?"));
    EXPECT_FALSE(f.isVisible());
    // The three rows are 119,00 on the payables account 1600 with BuchKZ 'P', -100,00 on 4000 and
    // -19,00 on the input tax account 1576. They add up to zero.
    EXPECT_EQ(anzahl(), 3);
    const auto p = conn().first("SELECT * FROM VAKO065 WHERE BuchKZ='P'");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->str("BelegNr"), "ER-77");
    EXPECT_EQ(p->str("VKonto"), "1600");
    EXPECT_EQ(platform::Decimal::fromDb(p->value("Betrag"), 2).toString(), "119.00");
    EXPECT_EQ(p->str("Vorgang"), "Holz für Schaukel");
    EXPECT_EQ(p->str("ErstKenn"), "TS");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE VKonto=? AND Betrag=?", {QStringLiteral("1576"), -19}).toInt(), 1);
    EXPECT_TRUE(dm().GlModify);
}

// Runs one typed amount after the other through the whole window. Each refusal must name the
// field, write nothing and leave the window open for a correction.
TEST_F(BuchenFenster, TypedAmountsAreBookedAsTypedOrRefusedNamingTheField) {
    struct Fall { const char* getippt; const char* gebucht; const char* meldung; };   // gebucht nullptr: refused
    // With a comma present, points group the thousands, so "1.234,56" is 1234.56. Without a comma
    // the point is the decimal sign, so "1.234" has three decimals and is refused instead of being
    // guessed to be 1234.
    const Fall faelle[] = {
        {"1.234,56", "1234.56", nullptr},
        {"1,2,3", nullptr, ">1,2,3< im Feld \"Bruttobetrag\" ist kein gültiger Betrag"},
        {"0,005", nullptr, ">0,005< im Feld \"Bruttobetrag\" hat mehr als 2 Stellen nach dem Komma"},
        {"1.234", nullptr, ">1.234< im Feld \"Bruttobetrag\" hat mehr als 2 Stellen nach dem Komma"},
        {"0,00", nullptr, "Im Feld \"Bruttobetrag\" steht 0,00"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.getippt);
        // Empties the journal for each case, so that 3 rows or 0 rows can be expected without
        // regard to the case before.
        conn().execute("DELETE FROM VAKO065");
        msgs_.clear();
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeEingangsrechnung(f, fall.getippt);
        // The answer is queued only for the amount that gets booked, because a refused one never
        // reaches the question about a further booking.
        if (fall.gebucht) msgs_.answerNext(MsgAnswer::No);   // no further booking
        klick(f, "BtnSpeichern");
        if (fall.gebucht) {
            ASSERT_EQ(anzahl(), 3) << msgs_.texts().join(" | ").toStdString();
            EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT Betrag FROM VAKO065 WHERE BuchKZ='P'"), 2).toString(), "1234.56");
            EXPECT_FALSE(msgs_.contains("Komma"));
            continue;
        }
        EXPECT_TRUE(msgs_.contains(fall.meldung)) << msgs_.texts().join(" | ").toStdString();
        EXPECT_EQ(anzahl(), 0);
        EXPECT_TRUE(f.isVisible());
    }
}

// The voucher is first typed in full with a valid date, and then only the date is replaced. So the
// date is the one thing the save can object to.
TEST_F(BuchenFenster, AVoucherDateBefore1900OrIn9999IsRefusedNamingTheField) {
    for (const char* datum : {"01.01.1899", "01.01.0001", "31.12.9999"}) {
        SCOPED_TRACE(datum);
        // With a lower level 31.12.9999 could be turned down as a future date, and the range check
        // this case is about would not be reached.
        dm().GlZugriff = 99;   // may keep a date in the future
        msgs_.clear();
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeEingangsrechnung(f);
        tippeUndVerlasse(feld(f, "EdBelegDatum"), datum);
        klick(f, "BtnSpeichern");
        EXPECT_TRUE(msgs_.contains(QString("Das Datum im Feld \"Belegdatum\" (%1) liegt außerhalb des erlaubten Bereichs.").arg(datum)))
            << msgs_.texts().join(" | ").toStdString();
        // The refusal has to speak of the date; a message about the digits of a number would tell
        // the user nothing about the field to correct.
        EXPECT_FALSE(msgs_.contains("Stellen vor dem Komma"));
        EXPECT_EQ(anzahl(), 0);
    }
}

// The hint depends on the voucher date together with the rate: 16 % in March 2021 shows it, and
// the same rate on 15.08.2020 does not. 116 gross at 16 % gives 100,00 net.
TEST_F(BuchenFenster, AReducedRateTypedOutsideTheWindowShowsTheHint) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "R");
    tippeUndVerlasse(feld(f, "EdBelegDatum"), "15.03.2021");
    tippeUndVerlasse(feld(f, "EdBetrag"), "116");
    tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "16");
    EXPECT_EQ(kind<QComboBox>(f, "CbSteuer")->currentText(), "16,00 % Mehrwertsteuer");
    EXPECT_TRUE(kind<QLabel>(f, "LblCorona")->isVisible());
    EXPECT_EQ(kind<QLabel>(f, "LblNetto")->text(), "100,00");
    // the rate field passed through empty proposes the rate of the voucher date
    tippeUndVerlasse(feld(f, "EdBelegDatum"), "15.08.2020");
    // Entering the account empties the rate field, which the next check confirms. Only an empty
    // field gets a proposal when it is left.
    tippeUndVerlasse(feld(f, "EdKonto"), "4000");
    EXPECT_EQ(kind<QComboBox>(f, "CbSteuer")->currentText(), "");
    // The event is sent directly because the field must be left without typing anything;
    // tippeUndVerlasse would enter a text and so skip the proposal.
    QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(kind<QComboBox>(f, "CbSteuer")->lineEdit(), &raus);
    EXPECT_EQ(kind<QComboBox>(f, "CbSteuer")->currentText(), "16,00 % Mehrwertsteuer");
    EXPECT_FALSE(kind<QLabel>(f, "LblCorona")->isVisible());
}

// Saves with only the kind and date filled. The window collects what is missing into one hint,
// stays in the entry mode and keeps the journal empty.
TEST_F(BuchenFenster, MissingInputIsListedAndNothingIsWritten) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "R");
    tippeUndVerlasse(feld(f, "EdBelegDatum"), "06.03.2024");
    msgs_.clear();
    klick(f, "BtnSpeichern");
    // Guards the two checks below: last() must not be called on an empty list.
    ASSERT_FALSE(msgs_.shown().empty());
    EXPECT_TRUE(msgs_.texts().last().startsWith("Eingabe-Hinweis:"));
    EXPECT_TRUE(msgs_.texts().last().contains("Die Beleg-Nummer fehlt."));
    EXPECT_EQ(anzahl(), 0);
    EXPECT_EQ(f.modus(), 'R');

    // an account that cannot be booked is refused when leaving it, with the focus kept there
    msgs_.clear();
    tippeUndVerlasse(feld(f, "EdKonto"), "9999");
    EXPECT_TRUE(msgs_.contains("Ihre Eingabe entspricht keinem bebuchbaren Konto!"));
    EXPECT_TRUE(msgs_.contains("nicht als bebuchbar gekennzeichnet"));
}

// Closing is tried in two ways, by Escape and by close(), and both have to ask. After No the
// window stays with the amount as typed; after Yes it closes, and in neither case is a row
// written.
TEST_F(BuchenFenster, TypedThenClosedAsksAndKeepsOrDropsTheInput) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeEingangsrechnung(f);
    msgs_.answerNext(MsgAnswer::No);
    testsupport::taste(&f, Qt::Key_Escape);
    EXPECT_TRUE(msgs_.contains("Sollen die Eingaben verworfen werden?"));
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(feld(f, "EdBetrag")->text(), "119,00");
    msgs_.answerNext(MsgAnswer::Yes);
    f.close();
    EXPECT_FALSE(f.isVisible());
    EXPECT_EQ(anzahl(), 0);
}

TEST_F(BuchenFenster, EnterOnEveryQuestionBooksOnceAndLeavesNoHalfTransaction) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeEingangsrechnung(f);
    {
        // Lives only inside this block, so pressing Enter on questions ends before the results are
        // checked.
        testsupport::EnterAufJedeFrage enter;
        klick(f, "BtnSpeichern");
        ASSERT_FALSE(enter.texte().isEmpty());
        EXPECT_TRUE(enter.texte().last().contains("Weiteren Buchungsvorgang erfassen?")) << enter.texte().join("|").toStdString();
    }
    EXPECT_EQ(anzahl(), 3);
    // The rows of one reference must balance: 119,00 - 100,00 - 19,00 = 0. A booking broken off
    // halfway would leave a remainder here.
    EXPECT_TRUE(accounting::Journal(dm()).summeReferenz(2024000001).isZero());
}

// Follows a change of amounts from the list to the journal. Editing cells writes nothing; only the
// booking button does, and it cancels the old transaction as a whole and books a new one instead
// of overwriting rows.
TEST_F(BuchenFenster, AChangeTypedInTheGridBooksAsCancellationAndNewPosting) {
    bucheEingangsrechnung();
    ASSERT_EQ(anzahl(), 3);
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");   // info mode: shows the journal list
    auto* liste = kind<QTableView>(f, "GridJournal");
    // The three journal rows of the invoice appear as a single line in the list; the change grid
    // below shows them one by one.
    ASSERT_EQ(liste->model()->rowCount(), 1);
    liste->selectRow(0);
    msgs_.clear();
    klick(f, "BtnAendern");
    EXPECT_EQ(f.modus(), 'X');
    auto* grid = kind<QTableWidget>(f, "GridAendern");
    ASSERT_EQ(grid->rowCount(), 3);
    // the user types a new amount into one row and moves to the next: nothing is written yet
    grid->item(0, 3)->setText("238,00");
    grid->setCurrentCell(1, 3);
    EXPECT_EQ(anzahl(), 3);
    klick(f, "BtnAendBuchen");   // unbalanced: refused
    EXPECT_TRUE(msgs_.contains("nicht ausgeglichen"));
    EXPECT_EQ(anzahl(), 3);
    // Now 238 - 200 - 38 = 0, and the same button accepts the change.
    grid->item(1, 3)->setText("-200,00");
    grid->item(2, 3)->setText("-38,00");
    klick(f, "BtnAendBuchen");
    EXPECT_EQ(f.modus(), 'I');
    // 3 original rows, 3 that reverse them and 3 new ones. The first six share the old reference
    // number and carry the mark 'S'; the new posting gets the next number, 2024000002.
    EXPECT_EQ(anzahl(), 9);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=? AND ErlKz='S'", {2024000001}).toInt(), 6);
    EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT Betrag FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {2024000002}), 2).toString(),
              "238.00");
}

// "Abbruch" after a transaction was looked at opens the whole journal on the last row of its voucher date,
// counted once and read from that date: the same rows in the same places as the journal in its order,
// with five vouchers a day (three openings of one reference on one day), at a page's end, first and last day.
TEST_F(BuchenFenster, TheJournalOpensOnTheLastRowOfTheVoucherDateAmongItsNeighbours) {
    {
        db::Transaction t(conn());
        // Since 7 and 450 have no common factor, (i * 7) % 450 gives every reference exactly once
        // but out of insertion order. A list that merely kept the order of insertion would
        // therefore differ from the expected one. i / 5 puts five vouchers on each of the days 0
        // to 89.
        for (int i = 0; i < 450; ++i)
            conn().execute(testsupport::testaufbau("INSERT INTO VAKO065 (ReferenzNr, JournalNr, BDat, BelegNr, Vorgang, VKonto, GKonto, Betrag, BuchKZ, ErlKz) "
                           "VALUES (?, ?, ?, ?, 'Vorgang', '4000', '1200', 10, 'P', 'J')"),
                           {2024000001LL + (i * 7) % 450, 2024000001LL + i, QDate(2024, 1, 1).addDays(i / 5), QString::number(i)});
        // Three rows with the same date, reference and journal number: only SLfdNr can put them in
        // a fixed order. Their reference is lower than the others, so they stand first on day 60,
        // which then has eight rows.
        for (const char* konto : {"1200", "1000", "4000"})
            conn().execute(testsupport::testaufbau("INSERT INTO VAKO065 (ReferenzNr, JournalNr, BDat, BelegNr, Vorgang, VKonto, GKonto, Betrag, BuchKZ) "
                           "VALUES (2024000000, 2024000000, ?, 'EB', 'Anfangsbestand', ?, ?, 5, 'PA')"),
                           {QDate(2024, 1, 1).addDays(60), konto, QString(konto) + "A"});
        t.commit();
    }
    // The expected order, read in one go. SLfdNr as the last key makes it unique, so that places
    // can be compared row by row.
    const db::Rows journal = conn().select("SELECT SLfdNr, BDat FROM VAKO065 ORDER BY BDat, ReferenzNr, JournalNr, SLfdNr");
    ASSERT_EQ(journal.size(), 453);
    TFrm_VAKO_Buchen f(dm());
    f.show();
    auto* liste = kind<QTableView>(f, "GridJournal");
    auto* m = static_cast<core::GridModel*>(liste->model());
    klick(f, "BtnAbbruch");
    ASSERT_EQ(m->rowCount(), 453);
    EXPECT_EQ(liste->currentIndex().row(), 452);   // no voucher date: the end
    // The last rows of these days are found at 307 (300 rows before day 60, then eight), 199, 4
    // and 452. They cover a day with equal keys, the end of a page and both ends of the journal.
    for (const int tag : {60, 39, 0, 89}) {   // the openings' day, a page's last row, the first day, the last
        const QDate datum = QDate(2024, 1, 1).addDays(tag);
        SCOPED_TRACE(datum.toString().toStdString());
        int erste = -1, letzte = -1;
        // Finds the first and last place of the day in the expected order; the first is used to
        // open a transaction, the last is where the list must stand afterwards.
        for (int r = 0; r < journal.size(); ++r)
            if (journal[r].date("BDat") == datum) {
                if (erste < 0) erste = r;
                letzte = r;
            }
        ASSERT_GE(erste, 0);
        klick(f, "BtnAbbruch");   // the list in the info mode
        // Opening a row puts its date into the voucher date field. The next "Abbruch" takes the
        // position in the list from there.
        emit liste->doubleClicked(m->index(erste, 0));
        ASSERT_EQ(feld(f, "EdBelegDatum")->text(), datum.toString("dd.MM.yyyy"));
        int zaehlungen = 0;
        // Counts the statements that contain COUNT( while the list is opened. The trace is taken
        // off right after the click, since the lambda refers to a local variable and later queries
        // are not meant to be counted.
        conn().setTrace([&](const QString& sql, const QVariantList&) { zaehlungen += sql.contains("COUNT("); });
        klick(f, "BtnAbbruch");
        conn().setTrace({});
        EXPECT_EQ(zaehlungen, 1);
        ASSERT_EQ(m->rowCount(), 453);
        EXPECT_EQ(liste->currentIndex().row(), letzte);
        // Compares up to 250 rows on either side of the position, cut off at the ends of the
        // journal. This reaches into neighbouring pages, where a wrong offset would show as a
        // shifted or repeated row.
        for (int r = std::max(0, letzte - 250); r < std::min(453, letzte + 250); ++r)
            ASSERT_EQ(m->row(r).toLongLong("SLfdNr"), journal[r].toLongLong("SLfdNr")) << r;
    }
}

// First a cancellation is asked for and declined, then the period is closed behind the window's
// back. The list still shows the old state, so both buttons have to look at the journal again at
// the moment of the click.
TEST_F(BuchenFenster, ACancellationIsAskedAndAClosedPeriodRefusesIt) {
    bucheEingangsrechnung();
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");
    kind<QTableView>(f, "GridJournal")->selectRow(0);
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnStorno");
    EXPECT_TRUE(msgs_.contains("wirklich STORNIERT werden?"));
    EXPECT_EQ(anzahl(), 3);

    // another workstation closes the period while the list is shown
    accounting::Journal(dm()).periodeAbschliessen(QDate(2024, 3, 1), QDate(2024, 3, 31));
    msgs_.clear();
    klick(f, "BtnStorno");
    EXPECT_TRUE(msgs_.contains("Das STORNIEREN dieses Satzes kann nicht mehr durchgeführt werden!"));
    msgs_.clear();
    klick(f, "BtnLoeschen");
    EXPECT_TRUE(msgs_.contains("Das Löschen dieses Satzes kann nicht mehr durchgeführt werden!"));
    EXPECT_EQ(anzahl(), 3);
    // 'S' in ErlKz marks a cancelled row and LoeDat a deleted one; rows are marked and not
    // removed, so the row count alone would not prove that nothing happened.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ErlKz='S' OR LoeDat IS NOT NULL").toInt(), 0);
}

// An invoice's own transaction is refused before any question: cancelled only with its invoice in the
// incoming payments window, its amounts never changed, never deleted, though it is the newest of the year.
TEST_F(BuchenFenster, AnInvoicesOwnTransactionIsNeitherCancelledChangedNorDeleted) {
    // The customer has to exist before the invoice is booked for him; both use number 1.
    testrech::kunde(dm(), 1, "Ahrensburg");
    const accounting::RechnungGebucht re = rechnung100(1);
    ASSERT_TRUE(re.ok()) << re.message.toStdString();
    // Run after each refused attempt: still three rows, and none of them marked as cancelled or
    // deleted.
    auto unveraendert = [&] {
        EXPECT_EQ(anzahl(), 3);
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ErlKz='S' OR LoeDat IS NOT NULL").toInt(), 0);
    };
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    liste->selectRow(0);
    for (const char* knopf : {"BtnStorno", "BtnLoeschen"}) {
        SCOPED_TRACE(knopf);
        msgs_.clear();
        klick(f, knopf);   // a question would be answered Yes
        EXPECT_TRUE(msgs_.contains("AUSGANGS-Rechnung " + re.nummerText)) << msgs_.texts().join("|").toStdString();
        EXPECT_TRUE(msgs_.contains("\"Rechnungen ausbuchen\""));
        EXPECT_FALSE(msgs_.contains("wirklich STORNIERT werden?"));
        EXPECT_FALSE(msgs_.contains("ENDGÜLTIG GELÖSCHT WERDEN?"));
        EXPECT_EQ(f.modus(), 'I');
        unveraendert();
        msgs_.clear();
        liste->selectRow(0);
    }
    klick(f, "BtnAendern");
    auto* grid = kind<QTableWidget>(f, "GridAendern");
    ASSERT_EQ(grid->rowCount(), 3);
    // The new amounts balance, -238 + 200 + 38 = 0, so the refusal below can only come from the
    // rule about invoices and not from the balance check.
    grid->item(0, 3)->setText("-238,00");
    grid->item(1, 3)->setText("200,00");
    grid->item(2, 3)->setText("38,00");
    klick(f, "BtnAendBuchen");
    EXPECT_TRUE(msgs_.contains("können nicht geändert werden")) << msgs_.texts().join("|").toStdString();
    unveraendert();
}

// Kind G lists what can still be paid. A double click takes the item over, proposes its open
// amount as the payment and stays in the payment mode.
TEST_F(BuchenFenster, AnOpenItemIsPickedAndSettledWithTheProposedPayment) {
    bucheEingangsrechnung();
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "g");
    EXPECT_EQ(f.modus(), 'G');
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    emit liste->doubleClicked(liste->model()->index(0, 0));
    EXPECT_EQ(f.modus(), 'G');
    EXPECT_EQ(feld(f, "EdGBetrag")->text(), "119,00");
    tippeUndVerlasse(feld(f, "EdGKonto"), "1200");
    EXPECT_EQ(kind<QLabel>(f, "LblGKonto")->text(), "BA: Bank");
    // "Erledigt" follows from the balance: it shows what is booked and takes no input
    auto* erledigt = feld(f, "EdErledigt");
    EXPECT_TRUE(erledigt->isReadOnly());
    erledigt->setFocus();
    // Places the cursor at the end before the keys are pressed, so that Backspace would really
    // remove the "J" if the field accepted input.
    erledigt->end(false);
    testsupport::taste(erledigt, Qt::Key_Backspace);
    testsupport::tippe(erledigt, "N");
    EXPECT_EQ(erledigt->text(), "J");
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnSpeichern");
    // The payment adds two rows to the three of the invoice, and the invoice's 'P' row changes to
    // settled.
    EXPECT_EQ(anzahl(), 5);
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE BuchKZ='P'").toString(), "J");
}

} // namespace

namespace {

// Stands in for the desktop's program that opens a file.
class Oeffner : public QObject {
    Q_OBJECT
public:
    // The handler applies to the whole process and calls the slot by its name, so "oeffne" has to
    // stay a slot that takes a QUrl. As long as the object lives, file links are collected in
    // dateien and no outside program is started; the destructor gives the scheme back.
    Oeffner() { QDesktopServices::setUrlHandler("file", this, "oeffne"); }
    ~Oeffner() override { QDesktopServices::unsetUrlHandler("file"); }
    QStringList dateien;
public Q_SLOTS:
    void oeffne(const QUrl& u) { dateien.append(u.toLocalFile()); }
};

// The viewer gets a private copy of the checked file: one file, of the same name and bytes.
QString gezeigt(const QStringList& dateien, const QString& datei) {
    auto lies = [](const QString& p) { QFile f(p); return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>"); };
    if (dateien.size() != 1) return QStringLiteral("%1 Dateien").arg(dateien.size());
    if (QFileInfo(dateien[0]).fileName() != QFileInfo(datei).fileName()) return dateien[0];
    return lies(dateien[0]) == lies(datei) ? datei : QStringLiteral("andere Bytes: ") + dateien[0];
}

// Closes every preview that comes up while it lives, counting them.
class VorschauWache {
public:
    // A modal preview runs its own event loop inside the click, so the test cannot act until it is
    // closed. The timer is served by that loop and closes the dialog from within. Every 10 ms it
    // looks at the active modal widget; reject() hides the preview, so the next tick does not
    // count it again.
    VorschauWache() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (auto* p = qobject_cast<report::PreviewDialog*>(QApplication::activeModalWidget())) {
                ++anzahl;
                p->reject();
            }
        });
        timer_.start();
    }
    int anzahl = 0;

private:
    QTimer timer_;
};

// The private business unit's database with its journal, named in the vako.ini written into `dir`.
QString privatBetrieb(db::Connection& c, core::TDataModule01& dm, const QTemporaryDir& dir, const QString& name) {
    db::Resolver res(c);
    res.createDatabase(name);
    db::createTable(c, *core::vakoTable("VAKO065"), res.inDatabase(name, "VAKO065"));
    testsupport::writeFile(dir.filePath("vako.ini"), ("[Betriebe]\r\nPrivatDB=" + name + "\r\n").toLatin1());
    dm.paths.sIniFileName = dir.filePath("vako.ini");
    dm.GlBetriebe = true;
    dm.DBName = "VAKO_001";
    return res.inDatabase(name, "VAKO065");
}

// After a further booking is asked for, "Eigenbeleg erstellen" is empty again: the next booking makes no
// voucher the user did not ask for.
TEST_F(BuchenFenster, AFurtherBookingStartsWithoutTheOwnVoucher) {
    const testsupport::LaufwerkC c;
    dm().paths.sRechDir = c.daten("Rechnungen");
    // Repeats the case for each way of answering the question about a further booking. If the
    // answer closes the window there is no tick left to check, and the loop moves on.
    for (const testsupport::Antwort& weiter : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(weiter.name);
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeEingangsrechnung(f);
        auto* eigen = kind<QCheckBox>(f, "CbEigenbeleg");
        eigen->click();
        ASSERT_TRUE(eigen->isChecked());
        {
            VorschauWache vorschau;
            msgs_.clear();
            // The order matters: the question about the PDF comes after the preview and before the
            // one about a further booking.
            msgs_.answerNext(MsgAnswer::No);   // not stored as PDF
            weiter.naechste(msgs_);           // "Weiteren Buchungsvorgang erfassen?"
            klick(f, "BtnSpeichern");
            EXPECT_EQ(vorschau.anzahl, 1);
        }
        ASSERT_TRUE(msgs_.contains("Weiteren Buchungsvorgang erfassen?"));
        if (!f.isVisible()) {
            EXPECT_FALSE(weiter.ja());   // "Nein" closes the window
            continue;
        }
        EXPECT_EQ(f.modus(), 'R');
        EXPECT_TRUE(eigen->isVisible());
        EXPECT_FALSE(eigen->isChecked());
        // A second counter, started after the first has gone out of scope. It must stay at 0,
        // since the box was not ticked for this voucher.
        VorschauWache vorschau;
        msgs_.clear();
        tippeEingangsrechnung(f, "50,00");
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSpeichern");
        EXPECT_EQ(vorschau.anzahl, 0);
        EXPECT_FALSE(msgs_.contains("Soll der Beleg als PDF abgelegt werden?"));
        EXPECT_FALSE(f.isVisible());
    }
}

// The due date and the discount are checked when their field is left: the message comes where the input
// is, and the focus stays there.
TEST_F(BuchenFenster, DueDateAndDiscountAreCheckedWhenTheirFieldIsLeft) {
    const QString datumFalsch = "ACHTUNG: ungültiges Fälligkeits-Datum!\r\nBitte korrigieren Sie Ihre Eingabe!";
    const struct {
        const char* feld;
        const char* eingabe;
        QString meldung;   // empty: none
        const char* danach;
    } faelle[]{
        {"EdFaellig", "31.02.2024", datumFalsch, "31.02.2024"},
        {"EdFaellig", "1503", datumFalsch, "1503"},
        {"EdFaellig", "150324", {}, "15.03.2024"},
        {"EdSconto", "2,5,1", "In einer Zahl darf max. 1 Komma enthalten sein!", "2,5,1"},
        {"EdSconto", "zwei", "Fehler:\r\n\r\n\"zwei\" ist kein gültiger Betrag.", "zwei"},
        {"EdSconto", "2.5", {}, "2,5"},
    };
    TFrm_VAKO_Buchen f(dm());
    f.show();
    f.activateWindow();
    // hasFocus() is true only in the active window, and activation by the window system may take a
    // while. Without the wait the focus checks below could fail although the window behaves
    // correctly.
    testsupport::warteBis([&] { return f.isActiveWindow(); }, 3000);
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
    tippeUndVerlasse(feld(f, "EdBelegDatum"), "060324");
    tippeUndVerlasse(feld(f, "EdBelegNr"), "er-77");
    tippeUndVerlasse(feld(f, "EdKonto"), "4000");
    tippeUndVerlasse(feld(f, "EdBetrag"), "119,00");
    for (const auto& fall : faelle) {
        SCOPED_TRACE(std::string(fall.feld) + " " + fall.eingabe);
        QLineEdit* e = feld(f, fall.feld);
        e->setFocus();
        msgs_.clear();
        tippeUndVerlasse(e, fall.eingabe);
        // a date that is none is reported by the date routine first, then by the field
        const QStringList texte = msgs_.texts();
        EXPECT_EQ(texte.isEmpty() ? QString() : texte.last(), fall.meldung);
        // Valid input must stay silent. Invalid input may give two messages at most, that of the
        // date routine and that of the field.
        EXPECT_LE(texte.size(), fall.meldung.isEmpty() ? 0 : 2);
        EXPECT_EQ(e->text(), fall.danach);
        if (!fall.meldung.isEmpty()) {
            EXPECT_TRUE(e->hasFocus());
        }
    }
    tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "19");
    tippeUndVerlasse(feld(f, "EdVorgang"), "Holz für Schaukel");
    msgs_.clear();
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnSpeichern");
    // The last case of each field was a valid one, so the fields now hold 15.03.2024 and 2,5 and
    // the save raises nothing but its closing question.
    EXPECT_EQ(msgs_.texts(), QStringList{"Verarbeitungsfrage:\r\n\r\nWeiteren Buchungsvorgang erfassen?"});
    const auto p = conn().first("SELECT * FROM VAKO065 WHERE BuchKZ='P'");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->date("Faellig"), QDate(2024, 3, 15));
    EXPECT_EQ(platform::Decimal::fromDb(p->value("Sconto"), 2).toString(), "2.50");
}

// The invoice folder as vako.ini gives it, on drive C: the vouchers land below the mapped folder.
TEST_F(BuchenFenster, TheOwnVoucherIsShownAndStoredOnlyWhenTheUserSaysSo) {
    const testsupport::LaufwerkC c;
    dm().paths.sRechDir = c.daten("Rechnungen");
    bucheEingangsrechnung();
    // The path is built from the folder for incoming invoices, the year, the reference number and
    // the voucher date as yymmdd: 2024000001 of 06.03.2024 becomes 2024000001_240306.pdf.
    const QString datei = c.nativ("Rechnungen/ReEin/2024/2024000001_240306.pdf");
    {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        klick(f, "BtnAbbruch");
        testsupport::klickeZeile(kind<QTableView>(f, "GridJournal"), 0);
        EXPECT_FALSE(kind<QLabel>(f, "LblBeleg")->isVisible());
        // no voucher stored: asked whether to make one; the preview is closed, then the PDF declined
        for (const MsgAnswer antwort : {MsgAnswer::No, MsgAnswer::Yes}) {
            // Two answers per round: Yes to making the voucher, then the varying one to storing
            // it. The file must be absent after No and present after Yes, which is why No comes
            // first.
            msgs_.answerNext(MsgAnswer::Yes);
            msgs_.answerNext(antwort);
            // Arranged before the click, because the click does not return while the preview is
            // open.
            testsupport::wennModal<report::PreviewDialog>([](report::PreviewDialog& p) { p.reject(); });
            klick(f, "BtnBeleg");
            EXPECT_TRUE(msgs_.contains("Soll ein Eigenbeleg ERSTELLT werden?"));
            EXPECT_TRUE(msgs_.contains("Soll der Beleg als PDF abgelegt werden?"));
            EXPECT_EQ(QFile::exists(datei), antwort == MsgAnswer::Yes);
        }
        EXPECT_TRUE(kind<QLabel>(f, "LblBeleg")->isVisible());
    }
    // Where drive letters mean nothing to the file system, a path such as "C:/..." that was not
    // mapped would create an entry of that name in the current directory.
    EXPECT_TRUE(QDir(QDir::currentPath()).entryList({"C:*"}).isEmpty()) << "nothing written beside the program";
    // the next window finds it: "Originalbeleg anzeigen" shows and opens it without asking
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");
    testsupport::klickeZeile(kind<QTableView>(f, "GridJournal"), 0);
    auto* anzeigen = kind<QLabel>(f, "LblBeleg");
    EXPECT_TRUE(anzeigen->isVisible());
    Oeffner oeffner;
    msgs_.clear();
    // Triggers the link in the label as a click on it would. The voucher exists already, so no
    // question may come up.
    emit anzeigen->linkActivated("#");
    EXPECT_EQ(gezeigt(oeffner.dateien, datei), datei);
    EXPECT_TRUE(msgs_.texts().isEmpty());
}

// The private unit's own voucher goes below its drive's "Rechnungen_Privat", mapped like every folder.
TEST_F(BuchenFenster, ThePrivateUnitsOwnVoucherLandsOnItsDrive) {
    QTemporaryDir dir, laufwerk;
    // Points drive T: at the temporary directory. The variable belongs to the process, so it is
    // removed at the end of the test and later cases do not see the mapping.
    qputenv("QUORVIK_DRIVE_T", laufwerk.path().toLocal8Bit());
    testsupport::writeFile(laufwerk.filePath("Dokumente/QVX_DokKtrl.ini"), "");   // connected already
    privatBetrieb(conn(), dm(), dir, uniqueName("VAKOP"));
    dm().GLVPNLW2 = "T:";
    {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
        // The unit is chosen before the remaining fields are filled; the booking and its voucher
        // then belong to the private unit. 107 at 7 % splits into 100,00 and 7,00.
        tippeUndVerlasse(kind<QComboBox>(f, "CbBetrieb")->lineEdit(), "p");
        tippeUndVerlasse(feld(f, "EdBelegDatum"), "060324");
        tippeUndVerlasse(feld(f, "EdBelegNr"), "p-1");
        tippeUndVerlasse(feld(f, "EdKonto"), "4000");
        tippeUndVerlasse(feld(f, "EdBetrag"), "107");
        tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "7");
        tippeUndVerlasse(feld(f, "EdVorgang"), "Gartenbank");
        kind<QCheckBox>(f, "CbEigenbeleg")->click();
        const VorschauWache vorschau;
        msgs_.clear();
        msgs_.answerNext(MsgAnswer::Yes);   // store it as PDF
        msgs_.answerNext(MsgAnswer::No);    // no further booking
        klick(f, "BtnSpeichern");
        EXPECT_EQ(vorschau.anzahl, 1);
    }
    EXPECT_TRUE(QFile::exists(laufwerk.filePath("Rechnungen_Privat/ReEin/2024/2024000001_240306.pdf")));
    EXPECT_TRUE(QDir::current().entryList({"T:*"}).isEmpty()) << "nothing written beside the program";
    qunsetenv("QUORVIK_DRIVE_T");
}

// An invoice of the invoice run: its receivables row offers the archived PDF below "ReAus", under the
// name the invoice run gives it in that database.
TEST_F(BuchenFenster, AnInvoicesArchivedPdfIsOfferedOnItsReceivablesRow) {
    const testsupport::LaufwerkC c;
    dm().paths.sRechDir = c.daten("Rechnungen");
    const QString jahr = QString::number(QDate::currentDate().year());
    const struct {
        const char* datenbank;
        QString name;   // %1 the invoice's number
    } faelle[]{{"VAKO_001", "R" + jahr + "%1_000007.pdf"}, {"VEREIN_001", "RA_" + jahr + "%1_7.pdf"}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.datenbank);
        dm().DBName = fall.datenbank;
        const accounting::RechnungGebucht g = rechnung100(7);
        ASSERT_TRUE(g.ok()) << g.message.toStdString();
        const QString pdf = c.nativ("Rechnungen/ReAus/" + jahr + "/" + fall.name.arg(g.nr));
        // A file with these few bytes is enough: the window only has to find it and hand it on,
        // and gezeigt compares the bytes.
        testsupport::writeFile(pdf, "%PDF-1.4");

        TFrm_VAKO_Buchen f(dm());
        f.show();
        klick(f, "BtnAbbruch");
        auto* liste = kind<QTableView>(f, "GridJournal");
        auto* m = static_cast<core::GridModel*>(liste->model());
        // In the second round the journal also holds the first invoice. The row is therefore
        // looked up by the reference number together with the receivables account 1400, not by its
        // position.
        int zeile = -1;
        for (int r = 0; r < m->rowCount() && zeile < 0; ++r)
            if (m->row(r).toLongLong("ReferenzNr") == g.referenzNr && m->row(r).str("VKonto").trimmed() == "1400") zeile = r;
        ASSERT_GE(zeile, 0);
        testsupport::klickeZeile(liste, zeile);
        EXPECT_TRUE(kind<QLabel>(f, "LblBeleg")->isVisible());
        Oeffner oeffner;
        const VorschauWache vorschau;   // an own voucher offered instead is not waited for
        msgs_.clear();
        klick(f, "BtnBeleg");
        EXPECT_EQ(gezeigt(oeffner.dateien, pdf), pdf);
        EXPECT_FALSE(msgs_.contains("Soll ein Eigenbeleg ERSTELLT werden?"));
    }
}

// The in-house unit is the user's own company, in the unit list and in the caption once it is chosen.
TEST_F(BuchenFenster, TheInHouseUnitIsTheUsersCompany) {
    dm().GlBetriebe = true;
    dm().DBName = "VAKO_001";
    dm().GlFirmAbk = "Spielgeräte Nord";
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
    auto* betrieb = kind<QComboBox>(f, "CbBetrieb");
    EXPECT_EQ(betrieb->itemText(0), "I  Spielgeräte Nord");
    tippeUndVerlasse(betrieb->lineEdit(), "i");
    EXPECT_EQ(f.windowTitle(), "Buchungsdaten-Erfassung Spielgeräte Nord");
}

// Books for the private unit without a drive. The missing drive is reported, but the booking still
// goes through and lands in the unit's own journal, where the numbering starts at 2024000001
// independently of the main one.
TEST_F(BuchenFenster, ThePrivateBusinessUnitBooksIntoItsOwnJournal) {
    QTemporaryDir dir;
    const QString journal = privatBetrieb(conn(), dm(), dir, uniqueName("VAKOP"));
    dm().GLVPNLW2.clear();
    {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
        tippeUndVerlasse(kind<QComboBox>(f, "CbBetrieb")->lineEdit(), "p");
        EXPECT_EQ(kind<QComboBox>(f, "CbBetrieb")->currentText(), "P  Privat, Verm.");
        EXPECT_TRUE(msgs_.contains("In der Initialisierungsdatei ist kein Laufwerk für den Betrieb eingetragen!"));
        tippeUndVerlasse(feld(f, "EdBelegDatum"), "060324");
        tippeUndVerlasse(feld(f, "EdBelegNr"), "p-1");
        EXPECT_EQ(kind<QLabel>(f, "LblRefNr")->text(), "2024000001");
        tippeUndVerlasse(feld(f, "EdKonto"), "4000");
        tippeUndVerlasse(feld(f, "EdBetrag"), "107");
        tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "7");
        tippeUndVerlasse(feld(f, "EdVorgang"), "Gartenbank");
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSpeichern");
    }
    // Nothing may reach the main journal. All three rows are in the private one, and two of them
    // carry the unit 'P'.
    EXPECT_EQ(anzahl(), 0);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + journal + " WHERE Betrieb='P'").toInt(), 2);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM " + journal).toInt(), 3);
    EXPECT_TRUE(dm().GlAktDBName.isEmpty()) << "closing the window leaves no unit for the other windows";
}

} // namespace

namespace {

// Two per cent of 119,00 is 2,38, so a payment within the due date is proposed as 116,62. The user
// then pays only 110,00, and the window first asks whether to accept less and then whether to book
// the whole difference of 9,00 as discount.
TEST_F(BuchenFenster, APaymentWithinTheDueDateProposesTheDiscountAndAsksBeforeBookingIt) {
    {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
        // Dated three days back and due in ten, so the voucher is not in the future and the
        // discount is still open on whatever day the test runs.
        tippeUndVerlasse(feld(f, "EdBelegDatum"), QDate::currentDate().addDays(-3).toString("dd.MM.yyyy"));
        tippeUndVerlasse(feld(f, "EdBelegNr"), "er-9");
        tippeUndVerlasse(feld(f, "EdKonto"), "4000");
        tippeUndVerlasse(feld(f, "EdBetrag"), "119");
        tippeUndVerlasse(feld(f, "EdFaellig"), QDate::currentDate().addDays(10).toString("dd.MM.yyyy"));
        tippeUndVerlasse(feld(f, "EdSconto"), "2");
        tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "19");
        tippeUndVerlasse(feld(f, "EdVorgang"), "Sand");
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSpeichern");
    }
    ASSERT_EQ(anzahl(), 3);
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "G");
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    emit liste->doubleClicked(liste->model()->index(0, 0));
    EXPECT_EQ(feld(f, "EdGBetrag")->text(), "116,62");
    EXPECT_EQ(kind<QLabel>(f, "LblGSaldo")->text(), "2,38");
    tippeUndVerlasse(feld(f, "EdGKonto"), "1000");
    msgs_.clear();
    // Both questions come up when the amount field is left, so both answers have to be queued
    // before the typing starts.
    msgs_.answerNext(MsgAnswer::Yes);   // less than the voucher: take it
    msgs_.answerNext(MsgAnswer::Yes);   // the difference as discount
    tippeUndVerlasse(feld(f, "EdGBetrag"), "110");
    EXPECT_TRUE(msgs_.contains("Der Ausgangsbetrag ist KLEINER als der Belegbetrag! Trotzdem übernehmen?"));
    EXPECT_TRUE(msgs_.contains("Soll die Differenz von > 9,00 < als Sconto gebucht werden?"));
    EXPECT_EQ(feld(f, "EdErledigt")->text(), "J");
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnSpeichern");
    // The invoice has 3 rows; paying it with a discount adds 5, against 2 for a payment without
    // one.
    EXPECT_EQ(anzahl(), 8);
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE BuchKZ='P'").toString(), "J");
    // 119,00 - 110,00 - 9,00 leaves nothing open on the payables account. The reference is built
    // from the year of the voucher date, which differs from the current year during the first days
    // of January.
    EXPECT_TRUE(accounting::Journal(dm()).saldoReferenz(QDate::currentDate().addDays(-3).year() * accounting::kJahrBand + 1, "1600").isZero());
    // The discount of 9,00 is gross: 9,00 / 1,19 gives 7,56 for the discount account, and the
    // other 1,44 corrects the tax.
    EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT Betrag FROM VAKO065 WHERE VKonto=?", {QStringLiteral("3736")}), 2).toString(), "7.56");
}

} // namespace

namespace {

// Types into the account field and watches the list below it narrow with every key. A number is
// found wherever the digits occur in it, and letters search the names.
TEST_F(BuchenFenster, TheAccountPickerFollowsTheTypingAndHandsTheAccountToItsField) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
    auto* konto = feld(f, "EdKonto");
    konto->setFocus();
    testsupport::tippe(konto, "40");
    auto* wahl = kind<QTableView>(f, "GridKonten");
    ASSERT_TRUE(wahl->isVisible());
    ASSERT_EQ(wahl->model()->rowCount(), 3);   // 1400, 4000 and 8400 hold "40", by number
    EXPECT_EQ(wahl->model()->index(1, 0).data().toString(), "4000");
    testsupport::tippe(konto, "x");
    EXPECT_EQ(wahl->model()->rowCount(), 0);
    // Three backspaces remove "x", "0" and "4". The empty field must bring back the full list and
    // not keep the last empty result.
    testsupport::taste(konto, Qt::Key_Backspace);
    testsupport::taste(konto, Qt::Key_Backspace);
    testsupport::taste(konto, Qt::Key_Backspace);
    EXPECT_GT(wahl->model()->rowCount(), 20) << "every bookable account";
    testsupport::tippe(konto, "Mat");
    ASSERT_EQ(wahl->model()->rowCount(), 1);   // searched by name
    // Down moves from the field into the list, and Return takes the selected account. The list
    // hands back the number, fills the label beside the field and closes.
    testsupport::taste(konto, Qt::Key_Down);
    testsupport::taste(wahl, Qt::Key_Return);
    EXPECT_EQ(konto->text(), "4000");
    EXPECT_EQ(kind<QLabel>(f, "LblKonto")->text(), "EA: Material");
    EXPECT_FALSE(wahl->isVisible());
}

} // namespace

namespace {

// Takes one window through several entry rules in turn. Each block enters the kind again where it
// needs another mode, so the order of the blocks matters when one is added or moved.
TEST_F(BuchenFenster, TheFieldRulesOfTheEntry) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    auto* art = kind<QComboBox>(f, "CbBuchArt")->lineEdit();
    // "U" is entered as a direct posting, with the finance account open
    tippeUndVerlasse(art, "u");
    EXPECT_EQ(f.modus(), 'D');
    EXPECT_TRUE(kind<QComboBox>(f, "CbBuchArt")->currentText().startsWith("D   Konto/Gegenk. direkt Bebuchen"));
    EXPECT_TRUE(feld(f, "EdGegenKonto")->isVisible() && feld(f, "EdGegenKonto")->isEnabled());
    // an opening balance is always booked on 1 January
    tippeUndVerlasse(art, "A");
    tippeUndVerlasse(feld(f, "EdBelegDatum"), "15.03.2024");
    EXPECT_TRUE(msgs_.contains("Anfangsbestände sind immer zum \"01.01.\" zu buchen!"));
    EXPECT_EQ(feld(f, "EdBelegDatum")->text(), "01.01.2024");
    // a voucher date in the future: refused below access level 99, kept at 99
    const QString morgen = QDate::currentDate().addDays(1).toString("dd.MM.yyyy");
    for (const int stufe : {10, 99}) {
        tippeUndVerlasse(art, "R");
        dm().GlZugriff = stufe;
        msgs_.clear();
        tippeUndVerlasse(feld(f, "EdBelegDatum"), morgen);
        EXPECT_TRUE(msgs_.contains("Das Belegdatum liegt in der Zukunft!")) << stufe;
        EXPECT_EQ(feld(f, "EdBelegDatum")->text(), morgen);
    }
    // the amount takes digits, minus, points and commas as typed; any other character is refused
    tippeUndVerlasse(art, "R");
    auto* betrag = feld(f, "EdBetrag");
    msgs_.clear();
    // The "a" is dropped with a message, while the characters after it are still accepted. The
    // leftover "12.5,6" is not a valid amount, but that is judged later and not during typing.
    testsupport::tippe(betrag, "12a.5,6");
    EXPECT_EQ(betrag->text(), "12.5,6");
    EXPECT_TRUE(msgs_.contains("ACHTUNG: alle Eingaben müssen Nummerisch sein!"));
    // a voucher number used before for the day and account only warns
    dm().GlZugriff = 10;
    BuchenFenster::tippeEingangsrechnung(f);
    // Yes keeps the window open, so the same window can be used to enter the voucher number a
    // second time.
    msgs_.answerNext(MsgAnswer::Yes);
    klick(f, "BtnSpeichern");
    ASSERT_EQ(anzahl(), 3);
    msgs_.clear();
    tippeUndVerlasse(feld(f, "EdBelegDatum"), "06.03.2024");
    tippeUndVerlasse(feld(f, "EdBelegNr"), "ER-77");
    // The first booking was typed with account 4000; 1600 was posted by the window itself. The
    // warning for 1600 shows that the search runs over the rows written and not over what was
    // typed.
    tippeUndVerlasse(feld(f, "EdKonto"), "1600");
    EXPECT_TRUE(msgs_.contains("Unter der Beleg-Nr: \"ER-77\" vom \"06.03.2024\" wurde bereits ein Vorgang für das Konto: \"1600\" gebucht!"));
}

TEST_F(BuchenFenster, WithoutTheStandardAccountsOnlyInformationIsOffered) {
    QList<std::pair<QString, QString>> par = testkonten::kontoParameter();
    for (auto& [name, wert] : par) wert.clear();
    accounting::BuchParameter(dm()).speichern(accounting::par::KtoPar, par.mid(0, 0));
    conn().execute("DELETE FROM VAKO057 WHERE SA_1='KtoPar'");
    // These thirteen are not enough, and adding KontoVSt16 further down completes them. The
    // discount accounts are named in the message as empty, too, yet the window is satisfied
    // without them.
    const QStringList dreizehn{"KontoFord", "KontoVerb", "KontoErloes", "KontoVorg0", "KontoVorg7", "KontoVorg19", "KontoUSt7",
                               "KontoUSt19", "KontoUSt5", "KontoUSt16", "KontoVSt7", "KontoVSt19", "KontoVSt5"};
    QList<std::pair<QString, QString>> werte;
    for (const QString& n : dreizehn) werte << std::pair{n, QStringLiteral("1000")};
    accounting::BuchParameter(dm()).speichern(accounting::par::KtoPar, werte);
    {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        EXPECT_FALSE(f.standardKontenOk());
        EXPECT_TRUE(msgs_.contains("Es sind NICHT ALLE ERFORDERLICHEN Konten definiert!"));
        // the fields still empty, as "Verwendete Konten" labels them
        EXPECT_TRUE(msgs_.contains("\r\nVorsteuer 16% MWSt\r\n")) << msgs_.texts().join("|").toStdString();
        EXPECT_TRUE(msgs_.contains("\r\ngew.Skonti 19% MWSt")) << msgs_.texts().join("|").toStdString();
        // Only the information kind is left in the list; with the accounts complete there are five
        // kinds.
        EXPECT_EQ(kind<QComboBox>(f, "CbBuchArt")->count(), 1);
        EXPECT_FALSE(kind<QPushButton>(f, "BtnAendern")->isEnabled());
        tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "R");
        EXPECT_EQ(f.modus(), 'I');
        // typed and left with the keyboard in the active window: the refusal opens the kinds once, it does not
        // refuse itself again and again while its popup takes the focus (that ran the stack out)
        QApplication::setActiveWindow(&f);
        f.activateWindow();
        auto* art = kind<QComboBox>(f, "CbBuchArt");
        art->setFocus();
        QApplication::processEvents();
        art->lineEdit()->selectAll();
        testsupport::tippe(art->lineEdit(), "R");
        testsupport::taste(art->lineEdit(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_EQ(f.modus(), 'I');
        // Closes the list of kinds if the refusal has opened it, so that no popup is left when the
        // window is destroyed.
        testsupport::taste(QApplication::focusWidget() ? QApplication::focusWidget() : art, Qt::Key_Escape);
        QApplication::processEvents();
    }
    werte << std::pair{QStringLiteral("KontoVSt16"), QStringLiteral("1000")};
    accounting::BuchParameter(dm()).speichern(accounting::par::KtoPar, werte);
    TFrm_VAKO_Buchen f(dm());
    f.show();
    EXPECT_TRUE(f.standardKontenOk());
    EXPECT_EQ(kind<QComboBox>(f, "CbBuchArt")->count(), 5);
}

// The window stands on the screen with its hint while the parameters are read, and the hint goes after.
TEST_F(BuchenFenster, TheHintStandsWhileTheParametersAreRead) {
    conn().execute("DELETE FROM VAKO057 WHERE SA_1='KtoPar'");
    QStringList hinweise;
    // With each message the responder first notes the hint that is visible in a visible window and
    // then the message itself. The order in the list therefore proves that the window already
    // stood on the screen with its hint when the message about the accounts came.
    platform::MessageService::setResponder([&](const platform::Message& m) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* h = w->findChild<QLabel*>("LblHinweis"); h && w->isVisible() && h->isVisible()) hinweise << h->text();
        hinweise << m.text;
        return MsgAnswer::Ok;
    });
    TFrm_VAKO_Buchen f(dm());
    f.show();
    EXPECT_EQ(hinweise, (QStringList{"Die Rechnungs-Parameter werden gelesen",
                                     "Parameter Buchungs-Konten:\r\n\r\nDie ERFORDERLICHEN Konten sind nicht definiert!\r\n"
                                     "Bitte führen Sie keine Buchungen aus!"}));
    EXPECT_FALSE(kind<QLabel>(f, "LblHinweis")->isVisible());
    EXPECT_EQ(kind<QComboBox>(f, "CbBuchArt")->count(), 1);
}

} // namespace

namespace {

// A booking on a revenue account creates a receivable on 1400 and not a payable. Receivables are
// stored with a negative sign, but the payment field has to propose the amount as positive.
TEST_F(BuchenFenster, AReceivableIsProposedAsAPositiveAmountAndClosedByItsPayment) {
    {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
        tippeUndVerlasse(feld(f, "EdBelegDatum"), "06.03.2024");
        tippeUndVerlasse(feld(f, "EdBelegNr"), "4711");
        tippeUndVerlasse(feld(f, "EdKonto"), "8400");
        tippeUndVerlasse(feld(f, "EdBetrag"), "238");
        tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "19");
        tippeUndVerlasse(feld(f, "EdVorgang"), "Wartung");
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSpeichern");
    }
    EXPECT_EQ(conn().scalar("SELECT VKonto FROM VAKO065 WHERE BuchKZ='P'").toString(), "1400");
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "g");
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    emit liste->doubleClicked(liste->model()->index(0, 0));
    EXPECT_EQ(feld(f, "EdGBetrag")->text(), "238,00");
    tippeUndVerlasse(feld(f, "EdGKonto"), "1200");
    msgs_.clear();
    // Typing exactly the proposed amount leaves no difference, so none of the questions about a
    // smaller payment or a discount may appear.
    tippeUndVerlasse(feld(f, "EdGBetrag"), "238,00");
    EXPECT_TRUE(msgs_.shown().empty()) << "the open amount paid asks nothing";
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnSpeichern");
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE BuchKZ='P'").toString(), "J");
    EXPECT_TRUE(accounting::Journal(dm()).saldoReferenz(2024000001, "1400").isZero());
    // Debits are stored as negative amounts, so money received on the bank account appears as
    // -238.00. A payment made from it is positive.
    EXPECT_EQ(accounting::Journal(dm()).saldo("1200", {}, {}).toString(), "-238.00");
}

} // namespace

namespace {

// Books two direct postings today and tries to delete the older, then the newer, then the older
// again. Today's date is needed because only transactions of the current year are open to
// deletion.
TEST_F(BuchenFenster, OnlyTheNewestTransactionOfTheYearIsDeletedAndOnlyOnce) {
    const QString heute = QDate::currentDate().toString("dd.MM.yyyy");
    {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        for (const char* b : {"10", "20"}) {
            tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "d");
            tippeUndVerlasse(feld(f, "EdBelegDatum"), heute);
            tippeUndVerlasse(feld(f, "EdBelegNr"), "K-1");
            tippeUndVerlasse(feld(f, "EdKonto"), "4000");
            tippeUndVerlasse(feld(f, "EdGegenKonto"), "1000");
            // In a direct posting the counter account and the amount are carried over to the
            // payment fields, so the user does not enter them twice.
            EXPECT_EQ(feld(f, "EdGKonto")->text(), "1000");
            tippeUndVerlasse(feld(f, "EdBetrag"), b);
            EXPECT_EQ(feld(f, "EdGBetrag")->text(), QString::fromLatin1(b) + ",00");
            tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "0");
            tippeUndVerlasse(feld(f, "EdVorgang"), "Porto");
            // Yes keeps the window open for the second round of the loop; after it the block ends
            // and destroys the window.
            msgs_.answerNext(MsgAnswer::Yes);
            klick(f, "BtnSpeichern");
        }
    }
    ASSERT_EQ(anzahl(), 8);   // two rows and two counter-booking rows each, settled
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE BuchKZ='P' AND ErlKz='J'").toInt(), 2);
    // The year times the band gives the base of the reference numbers, so jahr + 2 is the second
    // transaction of the year.
    const qint64 jahr = QDate::currentDate().year() * accounting::kJahrBand;
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 2);
    liste->selectRow(0);   // the older one
    msgs_.clear();
    klick(f, "BtnLoeschen");
    EXPECT_TRUE(msgs_.contains("Es wurden nach dem angewählten Satz bereits weitere Buchungen erfasst."));
    liste->selectRow(1);
    msgs_.answerNext(MsgAnswer::Yes);
    klick(f, "BtnLoeschen");
    EXPECT_TRUE(msgs_.contains("ENDGÜLTIG GELÖSCHT WERDEN?"));
    // Deleting sets LoeDat on the four rows of the transaction and leaves them in the table.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=? AND LoeDat IS NOT NULL", {jahr + 2}).toInt(), 4);
    EXPECT_EQ(f.modus(), 'I');
    ASSERT_EQ(liste->model()->rowCount(), 2) << "a deleted transaction is still listed";
    liste->selectRow(0);
    msgs_.clear();
    klick(f, "BtnLoeschen");
    // The deleted transaction still counts as a later one, so the older does not move up and
    // become deletable. Otherwise the journal could be removed step by step from its end.
    EXPECT_TRUE(msgs_.contains("Es wurden nach dem angewählten Satz bereits weitere Buchungen erfasst."));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE LoeDat IS NOT NULL").toInt(), 4);
}

} // namespace

namespace {

// Presses Enter on the questions without choosing an answer, which takes the preset button. For
// discarding, cancelling and deleting that must be the harmless choice, while the booking itself
// still has to go through.
TEST_F(BuchenFenster, EnterOnTheQuestionsThatDiscardCancelOrDeleteKeepsEverything) {
    const QString heute = QDate::currentDate().toString("dd.MM.yyyy");
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
    tippeUndVerlasse(feld(f, "EdBelegDatum"), heute);
    tippeUndVerlasse(feld(f, "EdBelegNr"), "E-1");
    tippeUndVerlasse(feld(f, "EdKonto"), "4000");
    tippeUndVerlasse(feld(f, "EdBetrag"), "119");
    tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "19");
    tippeUndVerlasse(feld(f, "EdVorgang"), "Farbe");
    {
        testsupport::EnterAufJedeFrage enter;
        testsupport::taste(&f, Qt::Key_Escape);   // "Sollen die Eingaben verworfen werden?"
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(feld(f, "EdBetrag")->text(), "119,00");
        klick(f, "BtnSpeichern");   // "Weiteren Buchungsvorgang erfassen?"
    }
    ASSERT_EQ(anzahl(), 3);
    klick(f, "BtnAbbruch");
    klick(f, "BtnAbbruch");
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    liste->selectRow(0);
    {
        testsupport::EnterAufJedeFrage enter;
        klick(f, "BtnStorno");
        klick(f, "BtnLoeschen");
        // One question for each button. Fewer would mean that a button did nothing, and then the
        // unchanged journal would prove nothing.
        EXPECT_EQ(enter.texte().size(), 2);
    }
    EXPECT_EQ(anzahl(), 3);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ErlKz='S' OR LoeDat IS NOT NULL").toInt(), 0);
    EXPECT_EQ(f.modus(), 'I');
}

} // namespace

namespace {

// Focus enters and leaves the kind field with the same kind still in it. Only a real change of
// kind may start a new entry; if leaving the field alone did so, tabbing through it would wipe the
// voucher.
TEST_F(BuchenFenster, PassingThroughTheKindFieldAgainKeepsTheInput) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    auto* art = kind<QComboBox>(f, "CbBuchArt")->lineEdit();
    tippeUndVerlasse(art, "r");
    tippeUndVerlasse(feld(f, "EdBelegDatum"), "06.03.2024");
    QFocusEvent rein(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(art, &rein);
    QFocusEvent raus(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(art, &raus);
    EXPECT_EQ(feld(f, "EdBelegDatum")->text(), "06.03.2024");
}

} // namespace

namespace {

TEST_F(BuchenFenster, TheOwnVoucherTickedIsPrintedForTheTransactionJustWritten) {
    const testsupport::LaufwerkC c;
    dm().paths.sRechDir = c.daten("Rechnungen");
    const QString ordner = c.nativ("Rechnungen");
    // Both transactions have the date 06.03.2024, so a voucher chosen by date alone could belong
    // to the wrong one. Only the file with number 2024000002 may exist at the end.
    bucheEingangsrechnung();   // an earlier transaction of the same voucher date
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeEingangsrechnung(f, "50,00");
    kind<QCheckBox>(f, "CbEigenbeleg")->setChecked(true);
    testsupport::wennModal<report::PreviewDialog>([](report::PreviewDialog& p) { p.reject(); });
    msgs_.answerNext(MsgAnswer::Yes);   // store it as PDF
    msgs_.answerNext(MsgAnswer::No);    // no further booking
    klick(f, "BtnSpeichern");
    EXPECT_FALSE(QFile::exists(ordner + "/ReEin/2024/2024000001_240306.pdf"));
    EXPECT_TRUE(QFile::exists(ordner + "/ReEin/2024/2024000002_240306.pdf"));
}

} // namespace

namespace {

// Closing a period locks a transaction but does not hide it. It can still be selected and opened,
// then shows the closing date and has its fields read-only, while the button for changes refuses.
TEST_F(BuchenFenster, ATransactionOfAClosedPeriodShowsItsClosingAndCannotBeChanged) {
    bucheEingangsrechnung();
    accounting::Journal(dm()).periodeAbschliessen(QDate(2024, 3, 1), QDate(2024, 3, 31));
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    liste->selectRow(0);
    EXPECT_EQ(kind<QLabel>(f, "LblSaldo")->text(), "Saldo: -119,00");
    msgs_.clear();
    klick(f, "BtnAendern");
    EXPECT_TRUE(msgs_.contains("Diese Buchung kann nicht mehr geändert werden!"));
    EXPECT_EQ(f.modus(), 'I');
    emit liste->doubleClicked(liste->model()->index(0, 0));
    EXPECT_EQ(kind<QLabel>(f, "LblPeriode")->text(), "Periodenabschluss " + QDate::currentDate().toString("dd.MM.yyyy"));
    EXPECT_EQ(feld(f, "EdBelegNr")->text(), "ER-77");
    EXPECT_TRUE(feld(f, "EdBetrag")->isReadOnly());
}

} // namespace

namespace {

TEST_F(BuchenFenster, APayableOfAClosedPeriodIsPaidInTheOpenOne) {
    bucheEingangsrechnung();
    accounting::Journal(dm()).periodeAbschliessen(QDate(2024, 3, 1), QDate(2024, 3, 31));
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "g");
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    emit liste->doubleClicked(liste->model()->index(0, 0));
    ASSERT_EQ(f.modus(), 'G');
    // The payment is dated 02.04.2024, just after the closed March. The invoice itself lies in the
    // closed period, and that must not block its payment.
    tippeUndVerlasse(feld(f, "EdGDatum"), "020424");
    tippeUndVerlasse(feld(f, "EdGKonto"), "1200");
    msgs_.clear();
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnSpeichern");
    EXPECT_FALSE(msgs_.contains("abgeschlossenen Periode")) << msgs_.texts().join(" | ").toStdString();
    EXPECT_EQ(anzahl(), 5);
    // The invoice's 'P' row is marked as settled although its period is closed; only the two
    // payment rows have an empty Periodenabschl.
    EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE BuchKZ='P'").toString(), "J");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE Periodenabschl IS NULL").toInt(), 2) << "the payment lies in the open period";
}

TEST_F(BuchenFenster, TheSelectionPanelFiltersAndSortsTheList) {
    // The amounts are booked out of order on purpose: 300, 50, 119. The order 119, 300 in the
    // filtered list can then only come from sorting, since the order of booking would give 300
    // first.
    for (const char* b : {"300,00", "50,00", "119,00"}) {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeEingangsrechnung(f, b);
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSpeichern");
    }
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnSuchen");
    ASSERT_TRUE(kind<QWidget>(f, "PnlSelektion")->isVisible());
    kind<QDateEdit>(f, "DtBelegVon")->setDate(QDate(2024, 1, 1));
    // The lower limit of 100 removes the voucher of 50,00 and leaves two of the three.
    testsupport::bearbeite(feld(f, "EdBetragVon"), "100");
    kind<QComboBox>(f, "CbSortierung")->setCurrentIndex(5);   // " 6   Betrag"
    klick(f, "BtnSelektion");
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 2);
    EXPECT_EQ(liste->model()->index(0, 3).data().toString(), "119,00");
    EXPECT_EQ(liste->model()->index(1, 3).data().toString(), "300,00");
    // closing the panel lists every transaction again
    klick(f, "BtnSelSchliessen");
    EXPECT_EQ(liste->model()->rowCount(), 3);
}

} // namespace

namespace {

// The private unit's drive is connected by the configured mount command, only while its marker file is missing.
TEST_F(BuchenFenster, ThePrivateUnitsDriveIsConnectedWhenItsMarkerIsMissing) {
    QTemporaryDir dir, laufwerk;
    qputenv("QUORVIK_DRIVE_T", laufwerk.path().toLocal8Bit());
    const QString aufrufe = dir.filePath("aufrufe");
    QFile skript(dir.filePath("mount.sh"));
    ASSERT_TRUE(skript.open(QIODevice::WriteOnly));
    skript.write(("echo \"$1 $2\" >> " + aufrufe + "\nmkdir -p " + laufwerk.path() + "/Dokumente && touch " + laufwerk.path() +
                  "/Dokumente/QVX_DokKtrl.ini\n").toLocal8Bit());
    skript.close();
    QFile ini(dir.filePath("vako.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(("[VPN]\r\nVPNMountCmd=sh " + skript.fileName() + "\r\n").toLocal8Bit());
    ini.close();
    dm().paths.sIniFileName = ini.fileName();
    dm().GLVPNLW2 = "T:";
    dm().GlVPNFreigabe = "//nas/privat";
    // Returns an empty text if the script has never run, so a mount that was not attempted shows
    // up as a difference in the comparison.
    const auto gelesen = [&] {
        QFile f(aufrufe);
        return f.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(f.readAll()) : QString();
    };
    EXPECT_TRUE(accounting::Betrieb_Map(dm()));
    EXPECT_EQ(gelesen(), "T: //nas/privat\n");
    EXPECT_TRUE(accounting::Betrieb_Map(dm()));
    EXPECT_EQ(gelesen(), "T: //nas/privat\n") << "a connected drive is not mapped again";
    EXPECT_TRUE(msgs_.texts().isEmpty());
    // Without a drive letter there is nothing to connect: the call returns false and tells the
    // user so.
    dm().GLVPNLW2.clear();
    EXPECT_FALSE(accounting::Betrieb_Map(dm()));
    EXPECT_TRUE(msgs_.contains("Das erforderliche Laufwerk kann nicht verbunden werden!"));
    qunsetenv("QUORVIK_DRIVE_T");
}

// Deleting shows the transaction's rows in place of the entry fields while the question is open; rows
// another workstation removed meanwhile are reported, not deleted blindly.
TEST_F(BuchenFenster, TheDeletePanelShowsTheRowsTheQuestionIsAbout) {
    {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeEingangsrechnung(f);
        tippeUndVerlasse(feld(f, "EdBelegDatum"), QDate::currentDate().toString("dd.MM.yyyy"));   // only this year's newest is deleted
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSpeichern");
    }
    ASSERT_EQ(anzahl(), 3);
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");
    auto* liste = kind<QTableView>(f, "GridJournal");
    ASSERT_EQ(liste->model()->rowCount(), 1);
    // Looks the column up by its heading, so the check of the alignment does not depend on the
    // order of the columns.
    int betrag = -1;
    for (int c = 0; c < liste->model()->columnCount(); ++c)
        if (liste->model()->headerData(c, Qt::Horizontal).toString() == "Betrag") betrag = c;
    ASSERT_GE(betrag, 0);
    EXPECT_TRUE(liste->model()->index(0, betrag).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight);
    liste->selectRow(0);

    auto* zeilen = kind<QTableView>(f, "GridLoeschen");
    int gezeigt = -1;
    bool felderSichtbar = true;
    // The question is modal and blocks the click, so what is on the screen at that time has to be
    // observed from a timer. The first tick that finds the message box records the number of rows
    // and whether the fields are visible; gezeigt stays -1 if no box was ever seen, and the later
    // ticks change nothing.
    QTimer blick;
    QObject::connect(&blick, &QTimer::timeout, [&] {
        if (gezeigt >= 0 || !qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) return;
        gezeigt = zeilen->isVisible() ? zeilen->model()->rowCount() : 0;
        felderSichtbar = feld(f, "EdBelegDatum")->isVisible();
    });
    blick.start(2);
    {
        testsupport::EnterAufJedeFrage enter;
        klick(f, "BtnLoeschen");
        ASSERT_EQ(enter.texte().size(), 1);
        EXPECT_TRUE(enter.texte().first().contains("ENDGÜLTIG GELÖSCHT WERDEN?")) << enter.texte().first().toStdString();
    }
    EXPECT_EQ(gezeigt, 3);
    EXPECT_FALSE(felderSichtbar);
    EXPECT_FALSE(zeilen->isVisible());
    EXPECT_TRUE(feld(f, "EdBelegDatum")->isVisible());
    EXPECT_EQ(f.modus(), 'I');
    // Enter declined the question, so nothing is marked as deleted, and the panel has given its
    // place back to the entry fields.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE LoeDat IS NOT NULL").toInt(), 0);

    // The list still shows the transaction while its rows are gone. The click has to read them
    // again, report that they were not found and return to the information mode.
    conn().execute("DELETE FROM VAKO065");
    {
        testsupport::EnterAufJedeFrage enter;
        klick(f, "BtnLoeschen");
        ASSERT_EQ(enter.texte().size(), 1);
        EXPECT_TRUE(enter.texte().first().contains("wurde nicht gefunden!"));
    }
    EXPECT_FALSE(zeilen->isVisible());
    EXPECT_EQ(f.modus(), 'I');
}

} // namespace

namespace {

// Input typed before the amount is input too: every way that would drop it asks first.
TEST_F(BuchenFenster, InputTypedBeforeTheAmountIsAskedForBeforeItIsDropped) {
    bucheEingangsrechnung();   // a row for the list the voucher date shows
    // Each entry is one way of losing the input. It is run twice in the same window, first
    // answered with No and then with Yes, so a way must be repeatable after it was declined.
    const std::pair<const char*, std::function<void(TFrm_VAKO_Buchen&)>> wege[] = {
        {"Escape", [](TFrm_VAKO_Buchen& f) { testsupport::taste(&f, Qt::Key_Escape); }},
        {"andere Buchungsart", [](TFrm_VAKO_Buchen& f) { tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "d"); }},
        {"Zeile der Liste",
         [](TFrm_VAKO_Buchen& f) {
             auto* liste = kind<QTableView>(f, "GridJournal");
             ASSERT_EQ(liste->model()->rowCount(), 1);
             emit liste->doubleClicked(liste->model()->index(0, 0));
         }},
    };
    for (const auto& [name, weg] : wege) {
        SCOPED_TRACE(name);
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
        tippeUndVerlasse(feld(f, "EdBelegDatum"), "060324");
        tippeUndVerlasse(feld(f, "EdVorgang"), "Holz");
        msgs_.clear();
        msgs_.answerNext(MsgAnswer::No);
        weg(f);
        EXPECT_TRUE(msgs_.contains("Sollen die Eingaben verworfen werden?"));
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.modus(), 'R');
        // Typing "d" had already changed the text of the kind field. After No it must show R
        // again, or the field and the mode would contradict each other.
        EXPECT_TRUE(kind<QComboBox>(f, "CbBuchArt")->currentText().startsWith("R"));
        EXPECT_EQ(feld(f, "EdBelegDatum")->text(), "06.03.2024");
        EXPECT_EQ(feld(f, "EdVorgang")->text(), "Holz");
        msgs_.answerNext(MsgAnswer::Yes);
        weg(f);
        // After Yes some ways close the window and others empty or refill the fields; either
        // counts as dropped.
        EXPECT_TRUE(!f.isVisible() || feld(f, "EdVorgang")->text() != "Holz");
    }
}

// Tries each kind of answer on a text changed in the grid. Yes leaves the change mode; otherwise
// the grid stays open with the text in it, and the close button must ask once more.
TEST_F(BuchenFenster, AChangeTypedInTheGridIsAskedForBeforeThePanelCloses) {
    bucheEingangsrechnung();
    for (const testsupport::Antwort& antwort : testsupport::kJaNeinEnter) {
        SCOPED_TRACE(antwort.name);
        TFrm_VAKO_Buchen f(dm());
        f.show();
        klick(f, "BtnAbbruch");
        auto* liste = kind<QTableView>(f, "GridJournal");
        ASSERT_EQ(liste->model()->rowCount(), 1);
        liste->selectRow(0);
        klick(f, "BtnAendern");
        ASSERT_EQ(f.modus(), 'X');
        auto* grid = kind<QTableWidget>(f, "GridAendern");
        grid->item(0, 4)->setText("Holz für Wippe");
        msgs_.clear();
        antwort.naechste(msgs_);
        testsupport::taste(&f, Qt::Key_Escape);
        EXPECT_TRUE(msgs_.contains("Sollen die Eingaben verworfen werden?"));
        EXPECT_EQ(f.modus(), antwort.ja() ? 'I' : 'X');
        if (!antwort.ja()) {
            EXPECT_EQ(grid->item(0, 4)->text(), "Holz für Wippe");
            msgs_.answerNext(MsgAnswer::Yes);
            klick(f, "BtnAendSchliessen");
            EXPECT_EQ(f.modus(), 'I');
        }
        // Closing the grid writes nothing, whichever way the question was answered, so the next
        // round finds the same single transaction.
        EXPECT_EQ(anzahl(), 3);
    }
    // an unchanged grid closes without a question
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");
    kind<QTableView>(f, "GridJournal")->selectRow(0);
    klick(f, "BtnAendern");
    msgs_.clear();
    klick(f, "BtnAendSchliessen");
    EXPECT_EQ(f.modus(), 'I');
    EXPECT_FALSE(msgs_.contains("Sollen die Eingaben verworfen werden?"));
}

} // namespace

namespace {

// The field turns typed letters into capitals while the user types. If this moved the cursor to
// the end, the "-" would land behind the 7 and give "ER7-" instead of "ER-7".
TEST_F(BuchenFenster, AVoucherNumberCorrectedWithinStaysAsTyped) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "r");
    auto* nr = feld(f, "EdBelegNr");
    testsupport::tippe(nr, "e7");
    nr->setCursorPosition(1);
    testsupport::tippe(nr, "r-");
    EXPECT_EQ(nr->text(), "ER-7");
}

} // namespace

namespace {

// A due date or discount typed wrongly is refused by name, never stored as none.
TEST_F(BuchenFenster, AWrongDueDateOrDiscountIsRefusedNotDropped) {
    const std::tuple<const char*, const char*, const char*> faelle[] = {
        {"EdFaellig", "31.02.2024", "Die Fälligkeit ist kein gültiges Datum."},
        {"EdSconto", "2x", "Der Sconto ist keine gültige Zahl."},
    };
    for (const auto& [name, falsch, meldung] : faelle) {
        SCOPED_TRACE(name);
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeEingangsrechnung(f);
        // setText changes the field without entering or leaving it, so the check on leaving does
        // not run. This makes sure that saving checks the field again on its own.
        feld(f, name)->setText(falsch);
        msgs_.clear();
        klick(f, "BtnSpeichern");
        EXPECT_TRUE(msgs_.contains(meldung));
        EXPECT_EQ(anzahl(), 0);
        EXPECT_EQ(feld(f, name)->text(), falsch);
    }
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeEingangsrechnung(f);
    // Here too the field is never left, so saving itself has to read "200324" as 20.03.2024.
    feld(f, "EdFaellig")->setText("200324");
    feld(f, "EdSconto")->setText("2,5");
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnSpeichern");
    const auto z = conn().first("SELECT Faellig, Sconto FROM VAKO065 WHERE BuchKZ='P'");
    ASSERT_TRUE(z);
    EXPECT_EQ(z->date("Faellig"), QDate(2024, 3, 20));
    EXPECT_EQ(platform::Decimal::fromDb(z->value("Sconto"), 2).toString(), "2.50");
}

} // namespace
namespace {

// The change grid takes any length; what its columns cannot hold is refused by name, never cut.
TEST_F(BuchenFenster, TextTooLongForItsColumnInTheChangeGridIsRefused) {
    bucheEingangsrechnung();
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");
    kind<QTableView>(f, "GridJournal")->selectRow(0);
    klick(f, "BtnAendern");
    auto* grid = kind<QTableWidget>(f, "GridAendern");
    // Each text is one character longer than its column: 16 against 15 and 121 against 120. Column
    // 2 of the grid is the voucher number, column 4 the text.
    const std::tuple<int, QString, const char*> faelle[] = {{2, QString(16, 'B'), "\"BelegNr\" ist zu lang.\r\nErlaubt sind höchstens 15"},
                                                             {4, QString(121, 'x'), "\"Vorgang\" ist zu lang.\r\nErlaubt sind höchstens 120"}};
    for (const auto& [spalte, text, meldung] : faelle) {
        const QString vorher = grid->item(0, spalte)->text();
        grid->item(0, spalte)->setText(text);
        msgs_.clear();
        klick(f, "BtnAendBuchen");
        EXPECT_TRUE(msgs_.contains(meldung)) << meldung;
        EXPECT_EQ(f.modus(), 'X');
        EXPECT_EQ(grid->item(0, spalte)->text(), text);
        // Puts the former value back, so that the next round has only one fault and its message is
        // not hidden by this one.
        grid->item(0, spalte)->setText(vorher);
    }
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE BelegNr=?", {QStringLiteral("ER-77")}).toInt(), 3);
    // The longest text is still that of the tax row: "Steuer " with 7 characters before "Holz für
    // Schaukel" with 17 makes 24.
    EXPECT_EQ(conn().scalar("SELECT MAX(LENGTH(Vorgang)) FROM VAKO065").toInt(), 24);
}

// A tax rate or tax code the grid cannot read is refused, never booked as none.
TEST_F(BuchenFenster, AnUnreadableTaxInTheChangeGridIsRefused) {
    bucheEingangsrechnung();
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnAbbruch");
    kind<QTableView>(f, "GridJournal")->selectRow(0);
    klick(f, "BtnAendern");
    auto* grid = kind<QTableWidget>(f, "GridAendern");
    int zeile = -1;   // the primary row carries the tax
    for (int i = 0; i < grid->rowCount() && zeile < 0; ++i)
        if (!grid->item(i, 7)->text().isEmpty()) zeile = i;
    ASSERT_GE(zeile, 0);
    // Column 7 holds the tax rate and column 8 the tax code. "19x" begins with a valid number, so
    // a reader that stopped at the first letter would take it as 19; it has to be refused as a
    // whole.
    for (const auto& [spalte, text, meldung] : {std::tuple{7, "19x", "Steuer: ungültige, nicht nummerische Eingabe!"},
                                                std::tuple{8, "a", "StKz: ungültige, nicht nummerische Eingabe!"}}) {
        const QString vorher = grid->item(zeile, spalte)->text();
        grid->item(zeile, spalte)->setText(text);
        msgs_.clear();
        klick(f, "BtnAendBuchen");
        EXPECT_TRUE(msgs_.contains(meldung)) << meldung;
        EXPECT_EQ(f.modus(), 'X');
        grid->item(zeile, spalte)->setText(vorher);
    }
    EXPECT_EQ(anzahl(), 3);
}

// The T-account of a transaction just written is titled with it, also when the list's selection hides it.
TEST_F(BuchenFenster, TheTAccountAfterSavingIsTitledWithTheTransactionWritten) {
    bucheEingangsrechnung();
    TFrm_VAKO_Buchen f(dm());
    f.show();
    klick(f, "BtnSuchen");
    kind<QDateEdit>(f, "DtBelegVon")->setDate(QDate(2024, 1, 1));
    // The list now shows amounts from 100 upwards. The voucher of 50,00 booked next is therefore
    // not in it, and the title cannot be taken from a selected line.
    testsupport::bearbeite(feld(f, "EdBetragVon"), "100");
    klick(f, "BtnSelektion");
    tippeEingangsrechnung(f, "50,00");
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnSpeichern");
    ASSERT_EQ(anzahl(), 6);
    EXPECT_EQ(kind<QLabel>(f, "LblTKontoTitel")->text(), "06.03.2024: ER-77 - 2024000002");
}

// An opening balance booked before is told as soon as its account is chosen, not only when saving.
TEST_F(BuchenFenster, AnOpeningBalanceBookedBeforeIsToldWhenItsAccountIsChosen) {
    TFrm_VAKO_Buchen f(dm());
    f.show();
    // Enters everything up to the account and clears the messages just before it, so what is
    // counted afterwards comes from leaving the account field.
    auto tippeAnfangsbestand = [&](const char* konto) {
        tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "a");
        tippeUndVerlasse(feld(f, "EdBelegDatum"), "01.01.2024");
        tippeUndVerlasse(feld(f, "EdBelegNr"), "AB");
        msgs_.clear();
        tippeUndVerlasse(feld(f, "EdKonto"), konto);
    };
    tippeAnfangsbestand("1000");
    EXPECT_TRUE(msgs_.shown().empty());
    tippeUndVerlasse(feld(f, "EdBetrag"), "1000");
    msgs_.answerNext(MsgAnswer::Yes);   // a further booking
    klick(f, "BtnSpeichern");
    // An opening balance is a single row, with neither tax nor a payables row.
    ASSERT_EQ(anzahl(), 1);

    tippeAnfangsbestand("1000");
    EXPECT_EQ(msgs_.texts().size(), 2);
    EXPECT_TRUE(msgs_.contains("Der Anfangsbestand für das Konto 1000\r\nfür das Jahr 2024 wurde bereits"));
    EXPECT_TRUE(msgs_.contains("Der Anfangsbestand für das Konto: 1000\r\n für den 01.01.2024 wurde bereits gebucht!"));
    tippeAnfangsbestand("1200");   // another account has none yet
    EXPECT_TRUE(msgs_.shown().empty());
    tippeAnfangsbestand("1000");
    tippeUndVerlasse(feld(f, "EdBetrag"), "5");
    msgs_.clear();
    // The warning at the account does not stop the user from going on, so saving must refuse a
    // second opening balance for the same account and year by itself.
    klick(f, "BtnSpeichern");   // still refused
    EXPECT_TRUE(msgs_.contains("wurde bereits\r\nam "));
    EXPECT_EQ(anzahl(), 1);
}

// A direct posting pays its own voucher: within the due date the discount is proposed and booked off.
TEST_F(BuchenFenster, ADirectPostingProposesTheDiscountUntilItsDueDate) {
    const QDate heute = QDate::currentDate();
    // Due in ten days, the 2 % discount lowers the payment to 116,62 and the transaction has 8
    // rows. Due yesterday, the full 119,00 is paid and 5 rows are enough: 3 for the voucher and 2
    // for the payment.
    const struct {
        int faelligIn;        // days from today
        const char* zahlung;  // proposed
        const char* bank;     // credited to 1200
        int zeilen;
    } faelle[]{{10, "116,62", "116.62", 8}, {-1, "119,00", "119.00", 5}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.faelligIn);
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "d");
        tippeUndVerlasse(feld(f, "EdBelegDatum"), heute.addDays(-3).toString("dd.MM.yyyy"));
        tippeUndVerlasse(feld(f, "EdBelegNr"), "ER-5");
        tippeUndVerlasse(feld(f, "EdKonto"), "4000");
        tippeUndVerlasse(feld(f, "EdGegenKonto"), "1200");
        tippeUndVerlasse(feld(f, "EdBetrag"), "119");
        EXPECT_EQ(feld(f, "EdGBetrag")->text(), "119,00");
        tippeUndVerlasse(feld(f, "EdFaellig"), heute.addDays(fall.faelligIn).toString("dd.MM.yyyy"));
        tippeUndVerlasse(feld(f, "EdSconto"), "2");
        // The proposal was 119,00 until now; it changes when the discount field is left, because
        // the due date and the rate are both known only then.
        EXPECT_EQ(feld(f, "EdGBetrag")->text(), fall.zahlung);
        EXPECT_TRUE(kind<QGroupBox>(f, "GrpGegen")->isVisible());
        tippeUndVerlasse(kind<QComboBox>(f, "CbSteuer")->lineEdit(), "19");
        tippeUndVerlasse(feld(f, "EdVorgang"), "Kies bar bezahlt");
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSpeichern");
        // The journal is not emptied between the rounds, so the highest reference number
        // identifies the transaction just written.
        const qint64 ref = conn().scalar("SELECT MAX(ReferenzNr) FROM VAKO065").toLongLong();
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE ReferenzNr=?", {ref}).toInt(), fall.zeilen);
        EXPECT_EQ(conn().scalar("SELECT ErlKz FROM VAKO065 WHERE ReferenzNr=? AND BuchKZ='P'", {ref}).toString(), "J");
        EXPECT_TRUE(accounting::Journal(dm()).saldoReferenz(ref, "1600").isZero());
        EXPECT_EQ(platform::Decimal::fromDb(conn().scalar("SELECT Betrag FROM VAKO065 WHERE ReferenzNr=? AND VKonto=?", {ref, QStringLiteral("1200")}), 2).toString(),
                  fall.bank);
        // With or without a discount, the rows of one reference add up to zero.
        EXPECT_TRUE(platform::Decimal::fromDb(conn().scalar("SELECT SUM(Betrag) FROM VAKO065 WHERE ReferenzNr=?", {ref}), 2).isZero());
    }
}

} // namespace

#include "Buchen_form_test.moc"

namespace {

// The journal list follows the kind chosen and the voucher number as it is typed.
TEST_F(BuchenFenster, TheListFollowsTheKindChosenAndTheVoucherNumberTyped) {
    // an open incoming invoice and a direct posting, settled at once
    for (const auto& [art, belegNr] : {std::pair{'R', "ER-77"}, std::pair{'D', "KA-5"}}) {
        // Books through accounting::buche without a window, since only the list is examined here.
        // Both vouchers have the same date, accounts and amount and differ in kind and number.
        accounting::BuchEingabe e;
        e.art = QLatin1Char(art);
        e.belegDatum = QDate(2024, 3, 6);
        e.belegNr = belegNr;
        e.konto = "4000";
        e.gegenKonto = "1000";
        e.brutto = platform::Decimal(11900, 2);
        e.steuerFeld = "19";
        e.text = "Holz";
        accounting::Journal j(dm());
        ASSERT_TRUE(accounting::buche(dm(), j, e, accounting::BuchParameter(dm()).konten()).ok());
    }
    TFrm_VAKO_Buchen f(dm());
    f.show();
    auto* m = static_cast<core::GridModel*>(kind<QTableView>(f, "GridJournal")->model());
    auto belege = [&] {
        QStringList out;
        for (int r = 0; r < m->rowCount(); ++r) out << m->row(r).str("BelegNr");
        return out;
    };
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "g");
    // The direct posting was settled when it was booked, so the payment kind lists only the
    // incoming invoice.
    EXPECT_EQ(belege(), QStringList{"ER-77"});   // what can be paid
    tippeUndVerlasse(kind<QComboBox>(f, "CbBuchArt")->lineEdit(), "i");
    klick(f, "BtnAbbruch");
    EXPECT_EQ(belege(), (QStringList{"ER-77", "KA-5"}));
    auto* nr = feld(f, "EdBelegNr");
    nr->setFocus();
    testsupport::tippe(nr, "ka");
    // The filter applies with every key and ignores the case of the typed letters. Removing them
    // restores the full list.
    EXPECT_EQ(belege(), QStringList{"KA-5"});
    testsupport::taste(nr, Qt::Key_Backspace);
    testsupport::taste(nr, Qt::Key_Backspace);
    EXPECT_EQ(belege(), (QStringList{"ER-77", "KA-5"}));
}

// The debtor or creditor comes from the contact form, where a new one can be made too; what it hands
// back goes into every row of the booking.
TEST_F(BuchenFenster, TheDebtorButtonTakesWhatTheContactFormHandsBack) {
    dm().GlServiceLogin = true;
    QList<core::WindowCall> aufrufe;
    core::WindowResult antwort;
    // Records the call and answers in place of the contact form. The lambda refers to `antwort`,
    // so changing that variable between the clicks decides what the second call returns; the first
    // gets the default result. The recorder is taken off below before further steps, as it uses
    // local variables.
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        aufrufe << c;
        return antwort;
    });
    TFrm_VAKO_Buchen f(dm());
    f.show();
    tippeEingangsrechnung(f);
    // closed without a contact: nothing changes
    klick(f, "BtnDebKred");
    antwort = {core::WindowResult::Accepted, {{"ueb_lfdnr", 12}, {"ueb_names", "HOLZ-MEIER"}}};
    klick(f, "BtnDebKred");
    core::WindowRegistry::setRecorder({});
    ASSERT_EQ(aufrufe.size(), 2);
    EXPECT_EQ(aufrufe[0].className, "TFrm_Kunden");
    EXPECT_EQ(aufrufe[0].argNames, (QStringList{"OArt", "VArt", "Aufruf", "Kunde"}));
    EXPECT_EQ(aufrufe[0].args, (QVariantList{" ", "U", "U", ""}));
    // The name and number that were handed back fill the two debtor fields, and saving writes them
    // to all three rows, including the tax row.
    EXPECT_EQ(feld(f, "EdDebKredName")->text(), "HOLZ-MEIER");
    EXPECT_EQ(feld(f, "EdDebKredKto")->text(), "12");
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnSpeichern");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE DebKredKto='12' AND DebKredName=?", {QStringLiteral("HOLZ-MEIER")}).toInt(), 3);
}

} // namespace

namespace {

// What the user types is what is booked: texts in every character, the voucher number in its one form, and
// a stored text the user did not touch stays exactly as stored while another row's text changes.
TEST_F(BuchenFenster, TextsAreBookedAsTypedAndUntouchedOnesStayAsStored) {
    {
        TFrm_VAKO_Buchen f(dm());
        f.show();
        tippeEingangsrechnung(f);
        // Removes the text entered by the helper, so the new one stands alone. Its leading blank
        // and apostrophe must both arrive in the journal unchanged.
        feld(f, "EdVorgang")->clear();
        tippeUndVerlasse(feld(f, "EdVorgang"), " Holz für Kinder's Schaukel");
        msgs_.answerNext(MsgAnswer::No);
        klick(f, "BtnSpeichern");
    }
    ASSERT_EQ(anzahl(), 3) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE Vorgang=?", {QStringLiteral(" Holz für Kinder's Schaukel")}).toInt(), 2);
    // The tax row puts "Steuer " before the text. Together with the text's own leading blank this
    // gives two blanks.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO065 WHERE Vorgang=?", {QStringLiteral("Steuer  Holz für Kinder's Schaukel")}).toInt(), 1);

    struct Fall {
        const char* name;
        QList<std::pair<int, QString>> getippt;   // row 0: column and text
        QString vorgang0, belegNr0;                // row 0 afterwards
    };
    // The first case changes only the text, trailing blank included, and the stored "er-77" must
    // not be turned into capitals. The second changes only the number: " er-78" is trimmed and
    // capitalised, while the stored text keeps its leading blank.
    const QList<Fall> faelle{
        {"a text typed with an apostrophe beside stored ones", {{4, "Kinder's Holz "}}, "Kinder's Holz ", "er-77"},
        {"a voucher number typed in lower case", {{2, " er-78"}}, " Holz 'alt'", "ER-78"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Stores a number in small letters and a text with quotes and a leading blank directly in
        // the table. Any tidying up of cells the user did not touch would then be visible in the
        // rows.
        conn().execute("UPDATE VAKO065 SET Vorgang=?, BelegNr=?", {QStringLiteral(" Holz 'alt'"), QStringLiteral("er-77")});
        msgs_.clear();
        TFrm_VAKO_Buchen f(dm());
        f.show();
        klick(f, "BtnAbbruch");
        kind<QTableView>(f, "GridJournal")->selectRow(0);
        klick(f, "BtnAendern");
        ASSERT_EQ(f.modus(), 'X');
        auto* grid = kind<QTableWidget>(f, "GridAendern");
        ASSERT_EQ(grid->rowCount(), 3);
        for (const auto& [spalte, text] : fall.getippt) grid->item(0, spalte)->setText(text);
        klick(f, "BtnAendBuchen");
        EXPECT_EQ(f.modus(), 'I') << msgs_.texts().join("|").toStdString();
        const db::Rows zeilen = conn().select("SELECT Vorgang, BelegNr FROM VAKO065 ORDER BY JournalNr, SLfdNr");
        // Still three rows: a change of text or voucher number is written into the existing rows,
        // unlike a change of amounts, which cancels and books anew.
        ASSERT_EQ(zeilen.size(), 3);
        EXPECT_EQ(zeilen[0].str("Vorgang").toStdString(), fall.vorgang0.toStdString());
        EXPECT_EQ(zeilen[0].str("BelegNr").toStdString(), fall.belegNr0.toStdString());
        for (int i : {1, 2}) {
            EXPECT_EQ(zeilen[i].str("Vorgang").toStdString(), " Holz 'alt'") << i;
            EXPECT_EQ(zeilen[i].str("BelegNr").toStdString(), "er-77") << i;
        }
    }
}

} // namespace
