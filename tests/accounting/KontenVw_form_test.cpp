/*
 * Drives the accounts window through its widgets and compares what it shows with what table
 * VAKO022 then holds. Widgets are found by object name, an account is chosen by making its tree
 * node current, and the label PVStatus tells the mode: INFO while showing, NEU for a new account,
 * NAK for a copy. The window's questions are answered from a script, so an answer has to be queued
 * before the click, key or choice that raises the question. Rights and prepared rows are likewise
 * set before the window under test is built.
 */
#include "accounting/Journal.h"
#include "accounting/KontenVw_form.h"
#include "Kontenplan.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using accounting::TFrm_KontenVw;
using platform::MsgAnswer;
using testsupport::bearbeite;
using testsupport::kind;

namespace {

// gtest builds a new fixture object for each test, so neither scripted answers nor recorded
// messages carry over from one test to the next.
class KontenFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function; without this check
        // the chart would be created on a database that was not set up.
        if (HasFatalFailure()) return;
        testkonten::legeAn(dm());
        // Gives the tests the right to create and change accounts;
        // WithoutRightsTheChartIsOnlyShown takes it away again.
        dm().GlZ1 = 1;
    }
    static void klick(const QWidget& f, const char* name) { kind<QPushButton>(f, name)->click(); }
    // Finds a node by the middle part of its text: "3: 4800: REPARATUREN" split at ": " gives
    // "4800" as section 1. The comparison is exact, and an account that is not in the tree gives
    // nullptr.
    static QTreeWidgetItem* knoten(QTreeWidget* t, const QString& konto) {
        for (QTreeWidgetItemIterator it(t); *it; ++it)
            if ((*it)->text(0).section(QStringLiteral(": "), 1, 1) == konto) return *it;
        return nullptr;
    }
    static void waehle(const QWidget& f, const char* konto) {
        auto* t = kind<QTreeWidget>(f, "TreeKonten");
        QTreeWidgetItem* i = knoten(t, QString::fromLatin1(konto));
        // A failure here ends only this helper, not the calling test, which goes on with the
        // earlier choice; hence the account number in the output.
        ASSERT_NE(i, nullptr) << konto;
        // Making another node current is what the window reacts to. With input open it asks its
        // question inside this call, so the answer must already be queued.
        t->setCurrentItem(i);
    }
    // Reads the stored name from the database, not from the form, so a test can tell saved input
    // from input merely shown.
    QString bez(const char* konto) {
        return conn().scalar("SELECT KontoBez FROM VAKO022 WHERE Konto=?", {QString::fromLatin1(konto)}).toString();
    }
    platform::ScriptedMessages msgs_;
};

TEST_F(KontenFenster, ANewAccountIsTypedSavedAndShown) {
    TFrm_KontenVw f(dm());
    f.show();
    waehle(f, "1400");
    EXPECT_EQ(kind<QLineEdit>(f, "EdKontoBez")->text(), "Forderungen");
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "INFO");

    msgs_.answerNext(MsgAnswer::No);   // no copy of the account shown
    klick(f, "BtnAnlegen");
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "NEU");
    EXPECT_TRUE(kind<QLineEdit>(f, "EdKontoBez")->text().isEmpty());
    testsupport::tippe(kind<QLineEdit>(f, "EdKonto"), "4800");
    bearbeite(kind<QLineEdit>(f, "EdKontoBez"), "Reparaturen");
    // The index is also the stored value: 3 comes back as KtoArt and as the leading "3: " of the
    // tree text.
    kind<QComboBox>(f, "CbKtoArt")->setCurrentIndex(3);
    kind<QCheckBox>(f, "CbVerwendbar")->click();
    klick(f, "BtnSpeichern");
    const auto row = conn().first("SELECT * FROM VAKO022 WHERE Konto=?", {QStringLiteral("4800")});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->toInt("KtoArt"), 3);
    EXPECT_EQ(row->toInt("Verwendung"), 1);
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "INFO");
    // The tree shows the name in capitals; the new account must also be the current node, without
    // the test choosing it.
    EXPECT_EQ(kind<QTreeWidget>(f, "TreeKonten")->currentItem()->text(0), "3: 4800: REPARATUREN");
}

TEST_F(KontenFenster, ACopyKeepsTheInputsAndADuplicateNumberShowsTheExistingAccount) {
    TFrm_KontenVw f(dm());
    f.show();
    waehle(f, "8400");
    msgs_.answerNext(MsgAnswer::Yes);
    klick(f, "BtnAnlegen");
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "NAK");
    EXPECT_EQ(kind<QLineEdit>(f, "EdKontoBez")->text(), "Erlöse 19");
    EXPECT_TRUE(kind<QLineEdit>(f, "EdKonto")->text().isEmpty());
    // Leaving the field is enough to trigger the check: no save is clicked, yet the copy is given
    // up and 8300 appears with its own name.
    testsupport::tippeUndVerlasse(kind<QLineEdit>(f, "EdKonto"), "8300");
    EXPECT_TRUE(msgs_.contains("Das Konto 8300 ist bereits vorhanden und wird angezeigt."));
    EXPECT_EQ(kind<QLineEdit>(f, "EdKontoBez")->text(), "Erlöse 7");
    // Still the 32 accounts of the sample chart, so the abandoned copy left no row.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt(), 32);
}

TEST_F(KontenFenster, ANumberWithLettersIsRefusedAndNothingStored) {
    TFrm_KontenVw f(dm());
    f.show();
    const int vorher = conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt();
    waehle(f, "8400");
    msgs_.answerNext(MsgAnswer::No);   // a new account, not a copy of the one chosen
    klick(f, "BtnAnlegen");
    // The third character is the letter O, not a zero.
    testsupport::tippe(kind<QLineEdit>(f, "EdKonto"), "48O0");
    bearbeite(kind<QLineEdit>(f, "EdKontoBez"), "Reparaturen");
    klick(f, "BtnSpeichern");
    EXPECT_TRUE(msgs_.contains("Feld \"Konto\": \"48O0\" ist keine Kontonummer, zugelassen sind nur Ziffern."));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt(), vorher);
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "NEU") << "the input stays for correcting";
}

TEST_F(KontenFenster, ChoosingAnotherAccountAsksForTheTypedChange) {
    TFrm_KontenVw f(dm());
    f.show();
    // No has to come first: it leaves "Kasse" stored, so the second round starts from the same
    // state. After Yes the name is "Hauptkasse", and a later No round would fail its check for
    // "Kasse".
    for (MsgAnswer antwort : {MsgAnswer::No, MsgAnswer::Yes}) {
        waehle(f, "1000");
        klick(f, "BtnAendern");
        bearbeite(kind<QLineEdit>(f, "EdKontoBez"), "Hauptkasse");
        msgs_.answerNext(antwort);
        waehle(f, "1200");
        EXPECT_EQ(bez("1000"), antwort == MsgAnswer::Yes ? "Hauptkasse" : "Kasse");
        EXPECT_EQ(kind<QLineEdit>(f, "EdKontoBez")->text(), "Bank");
        EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "INFO");
    }
}

TEST_F(KontenFenster, AnAccountInUseShowsItAndNoWayDeletesIt) {
    accounting::Journal j(dm());
    // The journal entry is what puts 1200 in use; without it the refusals below would prove
    // nothing.
    ASSERT_TRUE(j.anfangsbestand("1200", 2024, platform::Decimal(1000, 2), "AB", "AB").ok());
    TFrm_KontenVw f(dm());
    f.show();
    waehle(f, "1200");
    EXPECT_EQ(kind<QLabel>(f, "LblVerwendung")->text(), "Das Konto 1200 wird verwendet und sollte nicht gelöscht werden");
    klick(f, "BtnAendern");
    EXPECT_FALSE(kind<QPushButton>(f, "BtnLoeschen")->isEnabled());
    // Leaves the change mode, so that the delete key is tried while the account is only shown.
    klick(f, "BtnAbbruch");
    msgs_.answerNext(MsgAnswer::Yes);   // the tree's delete key
    testsupport::taste(kind<QTreeWidget>(f, "TreeKonten"), Qt::Key_Delete);
    EXPECT_TRUE(msgs_.contains("wird verwendet:"));
    // The account survives although Yes was queued: being in use outweighs the answer.
    EXPECT_EQ(bez("1200"), "Bank");

    waehle(f, "4000");
    klick(f, "BtnAendern");
    ASSERT_TRUE(kind<QPushButton>(f, "BtnLoeschen")->isEnabled());
    msgs_.pressEnterNext();   // Enter keeps the account
    klick(f, "BtnLoeschen");
    EXPECT_EQ(bez("4000"), "Material");
    // The declined deletion must leave the form in change mode, since the button is clicked again
    // without a new BtnAendern.
    msgs_.answerNext(MsgAnswer::Yes);
    klick(f, "BtnLoeschen");
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022 WHERE Konto=?", {QStringLiteral("4000")}).toInt(), 0);
}

TEST_F(KontenFenster, WithoutRightsTheChartIsOnlyShown) {
    dm().GlZ1 = 0;
    TFrm_KontenVw f(dm());
    f.show();
    waehle(f, "1400");
    EXPECT_FALSE(kind<QPushButton>(f, "BtnAnlegen")->isEnabled());
    EXPECT_FALSE(kind<QPushButton>(f, "BtnAendern")->isEnabled());
    auto* t = kind<QTreeWidget>(f, "TreeKonten");
    // The signal is emitted directly in place of a mouse double click; without the right it must
    // not open the account for changing, so the status stays INFO.
    emit t->itemDoubleClicked(t->currentItem(), 0);
    EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "INFO");
    dm().GlZ3 = 1;   // the change right alone
    // GlZ1 is still 0 here. A second window is opened for the new rights, so the test does not
    // depend on the first one following the change.
    TFrm_KontenVw g(dm());
    g.show();
    waehle(g, "1400");
    EXPECT_FALSE(kind<QPushButton>(g, "BtnAnlegen")->isEnabled());
    EXPECT_TRUE(kind<QPushButton>(g, "BtnAendern")->isEnabled());
}

TEST_F(KontenFenster, ClosingWithOpenInputAsksFirst) {
    // The window object has to outlive its closing, because isVisible is read after Escape; the
    // test deletes it itself at the end.
    auto* f = new TFrm_KontenVw(dm());
    f->show();
    waehle(*f, "1000");
    klick(*f, "BtnAendern");
    bearbeite(kind<QLineEdit>(*f, "EdKontoBez"), "Bargeld");
    msgs_.answerNext(MsgAnswer::No);
    testsupport::taste(f, Qt::Key_Escape);
    EXPECT_TRUE(msgs_.contains("Sollen die Eingaben zum Konto gespeichert werden?"));
    EXPECT_FALSE(f->isVisible());
    // No discards the input but does not stop the closing.
    EXPECT_EQ(bez("1000"), "Kasse");
    delete f;
}

TEST_F(KontenFenster, AfterSavingOnAnotherChoiceTreeAndFormShowTheChosenAccount) {
    TFrm_KontenVw f(dm());
    f.show();
    waehle(f, "1000");
    klick(f, "BtnAendern");
    bearbeite(kind<QLineEdit>(f, "EdKontoBez"), "Hauptkasse");
    msgs_.answerNext(MsgAnswer::Yes);
    waehle(f, "1200");
    EXPECT_EQ(bez("1000"), "Hauptkasse");
    EXPECT_EQ(kind<QLineEdit>(f, "EdKontoBez")->text(), "Bank");
    // Saving 1000 in the middle of the choice must not cost the tree its current node or move it
    // back to 1000. The check also guards the dereference in the next line.
    ASSERT_NE(kind<QTreeWidget>(f, "TreeKonten")->currentItem(), nullptr);
    EXPECT_EQ(kind<QTreeWidget>(f, "TreeKonten")->currentItem()->text(0), "1: 1200: BANK");
    // deleting asks for the account shown
    klick(f, "BtnAendern");
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnLoeschen");
    EXPECT_TRUE(msgs_.contains("1200"));
}

TEST_F(KontenFenster, ANewAccountTheFilterWouldHideIsShownAfterSaving) {
    TFrm_KontenVw f(dm());
    f.show();
    // The filter is on before the account is created, and 4900 is saved without the usable mark,
    // so the filter alone would keep it out of the tree.
    kind<QCheckBox>(f, "CbNurVerwendbar")->click();
    msgs_.answerNext(MsgAnswer::No);
    klick(f, "BtnAnlegen");
    testsupport::tippe(kind<QLineEdit>(f, "EdKonto"), "4900");
    bearbeite(kind<QLineEdit>(f, "EdKontoBez"), "Sonstiges");
    kind<QComboBox>(f, "CbKtoArt")->setCurrentIndex(3);
    klick(f, "BtnSpeichern");   // not marked usable
    ASSERT_TRUE(conn().first("SELECT * FROM VAKO022 WHERE Konto=?", {QStringLiteral("4900")}));
    EXPECT_EQ(kind<QLineEdit>(f, "EdKonto")->text(), "4900");
    EXPECT_EQ(kind<QLineEdit>(f, "EdKontoBez")->text(), "Sonstiges");
    ASSERT_NE(kind<QTreeWidget>(f, "TreeKonten")->currentItem(), nullptr);
    EXPECT_EQ(kind<QTreeWidget>(f, "TreeKonten")->currentItem()->text(0), "3: 4900: SONSTIGES");
}

TEST_F(KontenFenster, DeletingConcernsTheAccountInTheFormWhenTheFilterHidesIt) {
    TFrm_KontenVw f(dm());
    f.show();
    waehle(f, "9999");
    klick(f, "BtnAendern");
    kind<QCheckBox>(f, "CbNurVerwendbar")->click();   // 9999 may not be booked: it leaves the tree
    // Filtering the node away must not end the change mode: the form still holds 9999, and the
    // deletion goes by the form, not by the tree's current node.
    ASSERT_TRUE(kind<QPushButton>(f, "BtnLoeschen")->isEnabled());
    msgs_.answerNext(MsgAnswer::Yes);
    klick(f, "BtnLoeschen");
    EXPECT_TRUE(msgs_.contains(">>   9999: Gesperrt"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022 WHERE Konto=?", {QStringLiteral("9999")}).toInt(), 0);
    // One less than the 32 of the sample chart: no other account was deleted in its place.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO022").toInt(), 31);
}

} // namespace

namespace {

// What the user types is what is saved: the name in every character, the number in its one form, and a
// stored value the user did not touch stays exactly as stored while another field changes.
TEST_F(KontenFenster, TheSaveWritesWhatWasTypedAndLeavesUntouchedValuesAsStored) {
    struct Fall {
        const char* name;
        QString konto, kontoBez;                               // account 32 before the window opens
        QList<std::pair<const char*, QString>> getippt;        // fields set while changing
        QString bemerkung;                                     // typed into the remark
        QList<std::pair<const char*, QString>> erwartet;       // columns afterwards
    };
    // The second case stores "9999 " with a trailing blank and changes only the remark, so the
    // blank must survive. In the third the number itself is typed, and " 9998 " is stored as
    // "9998".
    const QList<Fall> faelle{
        {"a name with a leading blank and an apostrophe", "9999", "Gesperrt", {{"EdKontoBez", " Kinder's Konto"}}, {},
         {{"KontoBez", " Kinder's Konto"}, {"Konto", "9999"}}},
        {"stored values left alone while the remark changes", "9999 ", " Gesperrt 'alt'", {}, "neu",
         {{"KontoBez", " Gesperrt 'alt'"}, {"Konto", "9999 "}, {"Bemerkung", "neu"}}},
        {"a number typed with blanks", "9999", "Gesperrt", {{"EdKonto", " 9998 "}}, {}, {{"Konto", "9998"}}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Resets the row before each case, addressed by LfdNr because a case may change Konto. It
        // runs before the window is built, so the window reads the prepared values.
        conn().execute("UPDATE VAKO022 SET Konto=?, KontoBez=?, Bemerkung=? WHERE LfdNr=?", {fall.konto, fall.kontoBez, QString(), 32});
        TFrm_KontenVw f(dm());
        f.show();
        // This also finds the stored "9999 ", because the node text carries the number without its
        // trailing blank.
        waehle(f, "9999");
        klick(f, "BtnAendern");
        for (const auto& [feld, text] : fall.getippt) bearbeite(kind<QLineEdit>(f, feld), text);
        if (!fall.bemerkung.isEmpty()) kind<QPlainTextEdit>(f, "MBemerkung")->setPlainText(fall.bemerkung);
        klick(f, "BtnSpeichern");
        // INFO shows that the save went through, as a refused one stays in input mode; the
        // messages are printed to give the reason.
        EXPECT_EQ(kind<QLabel>(f, "PVStatus")->text(), "INFO") << msgs_.texts().join(" | ").toStdString();
        // Read by LfdNr again, since after the third case no account 9999 is left.
        const db::Row r = *conn().first("SELECT * FROM VAKO022 WHERE LfdNr=?", {32});
        for (const auto& [spalte, wert] : fall.erwartet) EXPECT_EQ(r.str(spalte).toStdString(), wert.toStdString()) << spalte;
    }
}

} // namespace
