/*
 * Drives the contact window TFrm_Kunden, and the search TFrm_KundIdent in front of it, as a user
 * would, against a test database. Each test queues handlers with wennModal under a window name and
 * then opens the window through core::WindowRegistry. The open call comes back only after the
 * handlers have clicked the windows shut, so handlers and scripted answers must be in place first.
 * Results are read from the widgets, the recorded messages, the fields of dm() and the table
 * VAKO001.
 */
#include "contacts/Vako_Kunden_form.h"
#include "contacts/Vako_Kunden.h"

#include "core/DataModule.h"
#include "core/a_univ_rout.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using contacts::Modus;
using contacts::TFrm_Kunden;

using testsupport::kind;
using testsupport::taste;
using testsupport::tippe;
using testsupport::wennModal;

namespace {

// Shared setup for the tests: a data module with full rights, the registered contact window, and
// helpers to empty a field and to open the window. Nothing is inserted into VAKO001 here, so each
// test inserts the rows it needs and can count on the numbers that follow from them.
class KundenFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function. Without this check
        // the code below would go on with a setup that is not complete.
        if (HasFatalFailure()) return;
        dm().DBName = QStringLiteral("VAKO_7");
        dm().GlServiceLogin = true;   // every right, so the search offers "Neu"
        dm().GlZ1 = 1;
        TFrm_Kunden::registerWindow();
    }

    // Selects the whole text and deletes it with one Backspace, the way a user empties a field.
    // QLineEdit::setText would not do as a substitute: it does not emit textEdited and resets the
    // modified flag.
    static void leere(QLineEdit* e) {
        e->selectAll();
        taste(e, Qt::Key_Backspace);
    }
    // Opens the window from the main menu call and hands back only the result code. Kunde "0"
    // leads to the search first, while a number such as "5" goes straight to that contact.
    int oeffne(const QString& kunde) {
        return core::WindowRegistry::open(nullptr, dm(),
                                          core::WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Adress-Verwaltung"),
                                                           {"OArt", "VArt", "Aufruf", "Kunde"}, {"I", "A", "M", kunde}})
            .code;
    }
    // Records the messages shown and supplies the answers to questions. Texts pile up over a test,
    // so a check for an exact list needs a clear() before it once something has been shown.
    platform::ScriptedMessages msgs_;
};

} // namespace

TEST_F(KundenFenster, MainMenuOpensTheSearchAndANewContactIsTypedAndSaved) {
    // The highest number in the table decides what the new contact gets: with 41 and "00041"
    // stored, the test expects 42 and "00042".
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 41}, {"KdNr", "00041"}, {"SuchName", "ALT"}});
    wennModal("TFrm_KundIdent", [](QWidget& suche) {
        tippe(kind<QLineEdit>(suche, "s_suchname"), "SANDKASTEN");
        tippe(kind<QLineEdit>(suche, "s_ort"), "Bonn");
        kind<QPushButton>(suche, "BtnNeu")->click();
    });
    // Set inside the handler and checked after the open call. If the window never came up, the
    // expectations in the handler would not run and the test would otherwise pass without having
    // tested them.
    bool gespeichert = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Kunden&>(w);
        EXPECT_EQ(form.modus(), Modus::Neu);
        EXPECT_EQ(kind<QLineEdit>(w, "EdSuchName")->text(), "SANDKASTEN");   // the search's typed texts
        EXPECT_EQ(kind<QLineEdit>(w, "Ort")->text(), "Bonn");
        EXPECT_EQ(kind<QLineEdit>(w, "KdNr")->text(), "00042");             // generated
        EXPECT_TRUE(kind<QCheckBox>(w, "CBAllgAdr")->isChecked());
        tippe(kind<QLineEdit>(w, "Name1"), "Sandkasten GmbH");
        tippe(kind<QLineEdit>(w, "Name4"), "Spielplatzbau");
        // CBAllgAdr is already ticked for a new contact, so this click makes it two address kinds.
        // That is why AdrArt is expected to start with two ones further down.
        kind<QCheckBox>(w, "CBKunde")->click();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_EQ(form.modus(), Modus::Info);
        EXPECT_EQ(form.lfdNr(), 42);
        // The title is built from the search name, then LfdNr and KdNr in brackets, so it can only
        // be right once the save has fixed both numbers.
        EXPECT_EQ(form.windowTitle(), "Kontakt: SANDKASTEN   [42/00042]");
        EXPECT_EQ(kind<QLabel>(w, "lblName")->text(), "Sandkasten GmbH  in Bonn");
        gespeichert = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne(QStringLiteral("0"));
    EXPECT_TRUE(gespeichert);
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
    // Reads the stored row itself, since the widgets would show the typed text even if a column
    // had been left out of the save.
    const auto row = conn().first("SELECT * FROM VAKO001 WHERE LfdNr=?", {42});
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->str("KdNr"), "00042");
    EXPECT_EQ(row->str("SuchName"), "SANDKASTEN");
    EXPECT_EQ(row->str("TreeTitle"), "SANDKASTEN");
    EXPECT_EQ(row->str("Name1"), "Sandkasten GmbH");
    EXPECT_EQ(row->str("Name4"), "Spielplatzbau");
    EXPECT_EQ(row->str("Ort"), "Bonn");
    EXPECT_EQ(row->str("AdrArt"), "1100000000");
    // The number of the saved contact and the modified mark stay in the data module after the
    // window is closed, where the caller can pick them up.
    EXPECT_EQ(dm().GlLfdNr001, 42);
    EXPECT_TRUE(dm().GlModify);
}

TEST_F(KundenFenster, FailedCheckKeepsWhatWasTyped) {
    // Name4 is filled on purpose: an empty one brings up the "Branche/Gewerk" note on saving,
    // which would be mixed in with the messages under test.
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "00005"}, {"SuchName", "FUENF"},
                                                       {"Name1", "Fünf GmbH"}, {"Name4", "Bau"}, {"AdrArt", "0100000000"}});
    bool geprueft = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Kunden&>(w);
        EXPECT_EQ(form.modus(), Modus::Info);
        EXPECT_EQ(kind<QLineEdit>(w, "Name1")->text(), QString::fromUtf8("Fünf GmbH"));
        kind<QPushButton>(w, "BtnAendern")->click();
        EXPECT_EQ(form.modus(), Modus::Aendern);
        leere(kind<QLineEdit>(w, "Name1"));
        tippe(kind<QLineEdit>(w, "Name2"), "Zweigstelle");
        kind<QPushButton>(w, "BtnSpeichern")->click();
        // Compares the whole list, so this also proves that the failed save showed one message and
        // no second one.
        EXPECT_EQ(msgs_.texts(), QStringList{"Eingabe-Fehler:\r\n\r\nDas Pflichteingabefeld \"Name 1\" ist leer.\r\n"});
        EXPECT_EQ(msgs_.shown().front().kind, platform::MsgKind::Error);
        EXPECT_EQ(form.modus(), Modus::Aendern);
        EXPECT_EQ(kind<QLineEdit>(w, "Name1")->text(), "");
        EXPECT_EQ(kind<QLineEdit>(w, "Name2")->text(), "Zweigstelle");
        geprueft = true;
        // The answer has to be queued before the click, because the question is asked and answered
        // while click() is still running.
        msgs_.answerNext(platform::MsgAnswer::No);   // "Verlassen OHNE Speichern?" - no: the window stays
        kind<QPushButton>(w, "BtnSchliessen")->click();
        EXPECT_TRUE(w.isVisible());
        // Cancelling puts the stored name back into the field. The close after it has no scripted
        // answer, as no unsaved input is left to ask about.
        kind<QPushButton>(w, "BtnAbbruch")->click();
        EXPECT_EQ(kind<QLineEdit>(w, "Name1")->text(), QString::fromUtf8("Fünf GmbH"));
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne(QStringLiteral("5"));
    EXPECT_TRUE(geprueft);
    EXPECT_EQ(conn().first("SELECT Name1 FROM VAKO001 WHERE LfdNr=?", {5})->str("Name1"), QString::fromUtf8("Fünf GmbH"));
}

// The mail form sends to the stored address: a contact keeps only one valid address.
TEST_F(KundenFenster, AnEMailThatIsNotOneAddressIsRefusedAndNamed) {
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "00005"}, {"SuchName", "FUENF"},
                                                       {"Name1", "Fünf GmbH"}, {"Name4", "Bau"}, {"AdrArt", "0100000000"}});
    // each refused with the field and its own reason
    const struct { QString mail, grund; } falsch[] = {
        {"kunde@x.de>\r\nNOOP\r\nDATA\r\nFrom: chef@firma.de", core::kEmailSyntax},
        {"kunde@x.de; chef@firma.de", core::kEmailSyntax},
        {QStringLiteral("kunde@firma\u2024de"), core::kEmailSyntax},
        {QStringLiteral("kunde@sub.firma\u2024de"), QStringLiteral("die Domain \"sub.firma\u2024de\" hat keine gültige Form für den Versand (ACE)")},
        {QString(65, QLatin1Char('k')) + QStringLiteral("@firma.de"), QStringLiteral("höchstens 64 Zeichen vor dem \"@\", 65 eingegeben")},
    };
    bool geprueft = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Kunden&>(w);
        kind<QPushButton>(w, "BtnAendern")->click();
        // The third and fourth entries both have U+2024, which looks like a dot, before "de". The
        // third has no real dot in its domain and gets the syntax reason; the fourth has one after
        // "sub" and gets the reason for the domain. The last has 65 characters before the "@", one
        // more than the 64 allowed.
        for (const auto& f : falsch) {
            // The first three entries share one reason, so a message left over from the entry
            // before would satisfy contains() even if the current address had been accepted.
            msgs_.clear();
            testsupport::bearbeite(kind<QLineEdit>(w, "EMail"), f.mail);
            kind<QPushButton>(w, "BtnSpeichern")->click();
            EXPECT_TRUE(msgs_.contains(contacts::eMailFalsch(f.grund))) << msgs_.texts().join("|").toStdString();
            // The refused save leaves the form in edit state, which the next round relies on:
            // BtnAendern is clicked only once, before the loop.
            EXPECT_EQ(form.modus(), Modus::Aendern);
        }
        testsupport::bearbeite(kind<QLineEdit>(w, "EMail"), "kunde@firma.de");
        msgs_.clear();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_EQ(form.modus(), Modus::Info) << msgs_.texts().join("|").toStdString();
        geprueft = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne(QStringLiteral("5"));
    EXPECT_TRUE(geprueft);
    EXPECT_EQ(conn().first("SELECT EMail FROM VAKO001 WHERE LfdNr=?", {5})->str("EMail"), "kunde@firma.de");
}

TEST_F(KundenFenster, NothingChosenAtOpeningIsNotShown) {
    // Only the search gets a handler, because the contact window must not appear when the search
    // is cancelled. The open call then reports code 2.
    wennModal("TFrm_KundIdent", [](QWidget& suche) { kind<QPushButton>(suche, "BtnAbbrechen")->click(); });
    EXPECT_EQ(oeffne(QStringLiteral("0")), 2);
    EXPECT_EQ(msgs_.texts(), QStringList{"Hinweis:\r\n\r\nSie haben keinen Kontakt identifiziert."});
}

TEST_F(KundenFenster, LeavingATakenCustomerNumberWarnsAndMarksTheField) {
    // Two contacts, "00005" and "00006", so that the first can be given the number of the second.
    for (int n : {5, 6})
        core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", n}, {"KdNr", QString("0000%1").arg(n)},
                                                           {"SuchName", "S"}, {"Name1", "N"}, {"AdrArt", "0100000000"}});
    // Sends the focus event straight to the field, so the test does not depend on the window
    // really being active. sendEvent delivers at once, which lets the event live on the stack and
    // the messages be checked on the next line.
    auto verlassen = [](QWidget* w) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(w, &out);
    };
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto* kdNr = kind<QLineEdit>(w, "KdNr");
        verlassen(kdNr);   // its own number while browsing: nothing
        EXPECT_TRUE(msgs_.texts().isEmpty());
        EXPECT_EQ(kdNr->styleSheet(), "");
        kind<QPushButton>(w, "BtnAendern")->click();
        leere(kdNr);
        tippe(kdNr, "00006");
        verlassen(kdNr);
        EXPECT_EQ(msgs_.texts(), QStringList{contacts::kKdNrVergeben});
        EXPECT_TRUE(kdNr->styleSheet().contains("yellow"));
        msgs_.clear();
        kind<QPushButton>(w, "BtnSpeichern")->click();   // the warning does not block the save
        EXPECT_EQ(static_cast<TFrm_Kunden&>(w).modus(), Modus::Info);
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne(QStringLiteral("5"));
    // Contact 6 had the number from the start and contact 5 took it over, so a count of 2 proves
    // the duplicate was stored.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001 WHERE KdNr=?", {QStringLiteral("00006")}).toInt(), 2);
}

// A contact typed in is saved when the user changes the tab and stays in edit state on the chosen tab;
// a new row that nothing was typed into stays on the address tab.
TEST_F(KundenFenster, ChangingTheTabSavesTheTypedContactAndKeepsEditing) {
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "00005"}, {"SuchName", "FUENF"},
                                                       {"Name1", "Fünf GmbH"}, {"Name4", "Bau"}, {"AdrArt", "0100000000"}});
    bool durchlaufen = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Kunden&>(w);
        auto* tabs = kind<QTabWidget>(w, "PageControl");
        auto* detail = kind<QWidget>(w, "TabDetail");
        kind<QPushButton>(w, "BtnAendern")->click();
        tabs->setCurrentWidget(detail);   // nothing typed: nothing saved
        // The row was inserted without AendDat, so an empty value here shows that the tab change
        // wrote nothing.
        EXPECT_EQ(conn().first("SELECT AendDat FROM VAKO001 WHERE LfdNr=?", {5})->str("AendDat"), "");
        tabs->setCurrentWidget(kind<QWidget>(w, "TabAnschrift"));

        tippe(kind<QLineEdit>(w, "Name2"), "Zweigstelle");
        tabs->setCurrentWidget(detail);
        EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
        // Read while the window is still open and before any click on BtnSpeichern, so only the
        // tab change can have stored the text.
        EXPECT_EQ(conn().first("SELECT Name2 FROM VAKO001 WHERE LfdNr=?", {5})->str("Name2"), "Zweigstelle");
        EXPECT_EQ(form.modus(), Modus::Aendern);
        EXPECT_EQ(tabs->currentWidget(), detail);
        // The tab change also leaves the number of the contact in GlSchluessel.
        EXPECT_EQ(dm().GlSchluessel, 5);

        tabs->setCurrentWidget(kind<QWidget>(w, "TabAnschrift"));
        leere(kind<QLineEdit>(w, "Name1"));
        tabs->setCurrentWidget(detail);   // the check fails: back to the address tab, edits kept
        EXPECT_EQ(msgs_.texts(), QStringList{"Eingabe-Fehler:\r\n\r\nDas Pflichteingabefeld \"Name 1\" ist leer.\r\n"});
        EXPECT_EQ(tabs->currentWidget()->objectName(), "TabAnschrift");
        EXPECT_EQ(form.modus(), Modus::Aendern);
        // Drops only the emptied Name1. Name2 was stored by the earlier tab change and is not
        // affected.
        kind<QPushButton>(w, "BtnAbbruch")->click();
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne(QStringLiteral("5"));
    ASSERT_TRUE(durchlaufen);
    EXPECT_EQ(conn().first("SELECT Name1 FROM VAKO001 WHERE LfdNr=?", {5})->str("Name1"), QString::fromUtf8("Fünf GmbH"));
}

TEST_F(KundenFenster, ANewContactIsSavedByTheTabChangeOnlyWhenTypedIn) {
    bool durchlaufen = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Kunden&>(w);
        auto* tabs = kind<QTabWidget>(w, "PageControl");
        // ASSERT leaves just this lambda, not the test. durchlaufen then stays false, and the
        // assertion after the open call ends the test.
        ASSERT_EQ(form.modus(), Modus::Neu);
        tabs->setCurrentWidget(kind<QWidget>(w, "TabDetail"));
        EXPECT_EQ(msgs_.texts(), QStringList{"HINWEIS:\r\n\r\nBitte tragen Sie zuerst die Grunddaten ein,\r\nbevor Sie das Register wechseln!"});
        EXPECT_EQ(tabs->currentWidget()->objectName(), "TabAnschrift");
        EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO001").toInt(), 0);
        msgs_.clear();

        tippe(kind<QLineEdit>(w, "EdSuchName"), "WIPPE");
        tippe(kind<QLineEdit>(w, "Name1"), "Wippe KG");
        tippe(kind<QLineEdit>(w, "Name4"), "Spielgeräte");
        tabs->setCurrentWidget(kind<QWidget>(w, "TabDetail"));
        EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
        EXPECT_EQ(tabs->currentWidget()->objectName(), "TabDetail");
        EXPECT_EQ(form.modus(), Modus::Aendern);
        // The table was empty until now, so the first contact gets number 1.
        EXPECT_EQ(form.lfdNr(), 1);
        EXPECT_EQ(dm().GlSchluessel, 1);
        durchlaufen = true;
        // Cancelling comes after the save made by the tab change, so the new row must survive it;
        // the query after the open call checks this.
        kind<QPushButton>(w, "BtnAbbruch")->click();
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    // OArt "N" opens the form directly on a new contact. With "I" and Kunde "0", as oeffne sends
    // them, the search would come first.
    core::WindowRegistry::open(nullptr, dm(),
                               core::WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Adress-Verwaltung"),
                                                {"OArt", "VArt", "Aufruf", "Kunde"}, {"N", "A", "M", "0"}});
    ASSERT_TRUE(durchlaufen);
    const auto row = conn().first("SELECT * FROM VAKO001 WHERE LfdNr=1");
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->str("SuchName"), "WIPPE");
    EXPECT_EQ(row->str("Name1"), "Wippe KG");
}

TEST_F(KundenFenster, FieldsLookEditableExactlyWhileTheyTakeInputAndNotesAfterASaveAreInformation) {
    // Name4 is left out here so that saving brings up the note on the empty "Branche/Gewerk"
    // field.
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "00005"}, {"SuchName", "FUENF"},
                                                       {"Name1", "Fünf GmbH"}, {"AdrArt", "0100000000"}});
    // The background expected for a locked field. It has to match the colour the form sets, and
    // the check in edit state only asks for something different from it.
    const QColor grau(245, 245, 245);
    bool geprueft = false;
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        auto* name2 = kind<QLineEdit>(w, "Name2");
        EXPECT_TRUE(name2->isReadOnly());
        EXPECT_EQ(name2->palette().color(QPalette::Base), grau);
        kind<QPushButton>(w, "BtnAendern")->click();
        EXPECT_FALSE(name2->isReadOnly());
        EXPECT_NE(name2->palette().color(QPalette::Base), grau);
        tippe(name2, "Zweigstelle");
        kind<QPushButton>(w, "BtnSpeichern")->click();   // Branche/Gewerk is empty: a note only
        // An ASSERT, because front() on an empty list in the next lines would be undefined
        // behaviour.
        ASSERT_EQ(msgs_.shown().size(), 1u);
        EXPECT_EQ(msgs_.shown().front().kind, platform::MsgKind::Information);
        EXPECT_EQ(msgs_.texts().front(),
                  contacts::kSpeicherHinweis + "Das Feld \"Branche/Gewerk\" im Datensatz ist nicht versorgt.\r\n");
        EXPECT_EQ(static_cast<TFrm_Kunden&>(w).modus(), Modus::Info);
        EXPECT_TRUE(name2->isReadOnly());
        EXPECT_EQ(name2->palette().color(QPalette::Base), grau);
        geprueft = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne(QStringLiteral("5"));
    EXPECT_TRUE(geprueft);
    EXPECT_EQ(conn().first("SELECT Name2 FROM VAKO001 WHERE LfdNr=?", {5})->str("Name2"), "Zweigstelle");
}

// The booking form takes its debtor or creditor from this form: the contact shown and taken over, or one
// made new from the search, comes back by the result fields.
TEST_F(KundenFenster, TheContactTakenOverOrMadeNewIsHandedBack) {
    core::insertRecord(conn(), "VAKO001", core::Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "00005"}, {"SuchName", "FUENF"},
                                                       {"Name1", "Fünf GmbH"}, {"Name4", "Bau"}, {"AdrArt", "0100000000"}});
    // Opens the form the way the booking does, with VArt and Aufruf "U", and returns the full
    // result, since the number and search name travel in its fields and not in the code.
    auto buchung = [&](const QString& kunde) {
        return core::WindowRegistry::open(nullptr, dm(),
                                          core::WindowCall{QStringLiteral("TFrm_Kunden"), QStringLiteral("Debitoren/Kreditoren-Verwaltung"),
                                                           {"OArt", "VArt", "Aufruf", "Kunde"}, {" ", "U", "U", kunde}});
    };
    // In this call BtnSpeichern takes the contact over and closes the window, so the handler needs
    // no click on BtnSchliessen.
    wennModal("TFrm_Kunden", [](QWidget& w) { kind<QPushButton>(w, "BtnSpeichern")->click(); });   // "ÜBERN."
    core::WindowResult r = buchung(QStringLiteral("5"));
    EXPECT_TRUE(r.accepted());
    EXPECT_EQ(r.field("ueb_lfdnr").toInt(), 5);
    EXPECT_EQ(r.field("ueb_names").toString(), "FUENF");

    wennModal("TFrm_KundIdent", [](QWidget& suche) {
        tippe(kind<QLineEdit>(suche, "s_suchname"), "HOLZ-MEIER");
        kind<QPushButton>(suche, "BtnNeu")->click();
    });
    wennModal("TFrm_Kunden", [&](QWidget& w) {
        EXPECT_EQ(static_cast<TFrm_Kunden&>(w).modus(), Modus::Neu);
        tippe(kind<QLineEdit>(w, "Name1"), "Holz Meier OHG");
        tippe(kind<QLineEdit>(w, "Name4"), "Holzhandel");
        kind<QCheckBox>(w, "CBLieferant")->click();
        // Queued before the save, which asks whether to return to the booking.
        msgs_.answerNext(platform::MsgAnswer::Yes);   // back to the booking
        kind<QPushButton>(w, "BtnSpeichern")->click();
        // After the Yes the window may already have closed itself, so it is closed here only if it
        // is still showing.
        if (w.isVisible()) kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    // An empty Kunde leads to the search, just as "0" does from the main menu. The new contact
    // follows the stored 5 and gets 6.
    r = buchung(QString());
    EXPECT_TRUE(r.accepted()) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(r.field("ueb_lfdnr").toInt(), 6);
    EXPECT_EQ(r.field("ueb_names").toString(), "HOLZ-MEIER");
    const auto neu = conn().first("SELECT SuchName, AdrArt FROM VAKO001 WHERE LfdNr=?", {6});
    ASSERT_TRUE(neu.has_value());
    // mid(2, 1) picks the third character of AdrArt, the one set by CBLieferant.
    EXPECT_EQ(neu->str("AdrArt").mid(2, 1), "1");   // a supplier
}
