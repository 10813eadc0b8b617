/*
 * Drives the real mail window through its widgets, found by object name, and checks what the user
 * sees, what a local SMTP server receives and what lands in the parameter table. A test fills
 * GlStringListe first, because the window takes its request from there, then builds the form and,
 * where it sends, points it at the server's account. Message boxes are answered from a script and
 * modal dialogs by a handler, and both must be set up before the click that opens them, since that
 * click does not return until they are closed.
 */
#include "mail/A_MailClient_form.h"

#include "SmtpServer.h"
#include "core/DataModule.h"
#include "core/Einstellungen.h"
#include "platform/MessageService.h"
#include "support/Files.h"
#include "support/DbSperre.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace mail;
using testsupport::kind;
using testsupport::tippe;

namespace {

// Gives each test a database, a complete sender and scripted message boxes; a test that needs a
// gap in the sender's data clears it before it builds the form.
class MailFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        // These values fill the sender's part of the form. The mail address is also where the copy
        // goes, and the version turns up in the text sent to a recipient.
        dm().GlBenutzerName = QStringLiteral("Anna Prüfer");
        dm().FName1 = QStringLiteral("Prüfdienst");
        dm().FName2 = QStringLiteral("Nord");
        dm().FTelefon = QStringLiteral("0711 123");
        dm().FeMail = QStringLiteral("anna@example.org");
        dm().GlVersion = QStringLiteral("5.1");
    }
    // A click on a disabled button does nothing in Qt, so a test that depends on the button being
    // enabled or not checks isEnabled as well.
    void klicke(QWidget& f, const char* knopf) { kind<QPushButton>(f, knopf)->click(); }

    // Records the texts of the boxes and gives the answers queued by answerNext; the tests clear
    // it where an earlier text could satisfy a later check.
    platform::ScriptedMessages msgs_;
};

TEST_F(MailFenster, TaskListGoesToTheContractorWithItsAttachment) {
    // The first argument picks the kind of encryption: false for STARTTLS, true for TLS from the
    // first byte. Name and password are what the server accepts.
    testsupport::SmtpServer server(false, QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    const QString liste = dir_.path() + QStringLiteral("/Aufgabenliste.pdf");
    // The length 20 counts the 19 written bytes and the literal's closing zero, so the file holds
    // 0x01, 0x02, 0xFF and 0x00, bytes that a transfer as text would damage.
    testsupport::writeFile(liste, QByteArray("%PDF-1.4\n\x01\x02\xff Liste\n", 20));
    // By position: "1" for a mail to a recipient, then address, short name, name, attachment and
    // subject; everything after that is text, here three lines, one of them blank.
    dm().GlStringListe = {"1", "bau@example.org", "MUELLER", "Müller Bau", liste, "Aufgabenliste", "für Gewerk : Schlosser", " \r\n",
                          "Ich bedanke mich."};
    TFrm_aMailClient f(dm());
    // Replaces the stored mail settings, so that the send goes to the local server with a matching
    // login.
    f.setKontoFuerTest(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")));
    f.show();
    EXPECT_TRUE(kind<QGroupBox>(f, "PEmpfaenger")->isVisible());
    EXPECT_EQ(kind<QListWidget>(f, "LBAnhang")->count(), 1);
    EXPECT_TRUE(kind<QCheckBox>(f, "CBKopie")->isEnabled());
    klicke(f, "BtnSenden");
    ASSERT_TRUE(f.gesendet()) << msgs_.texts().join("|").toStdString();
    // A successful send closes the window by itself; in the tests of failed sends it stays open.
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(msgs_.contains(QStringLiteral("Die Nachricht wurde versandt!\r\n(Sie erhalten eine Kopie auf anna@example.org)")));
    const QVariantMap m = server.mail(1);
    EXPECT_EQ(m.value("subject").toString(), QStringLiteral("QVX Aufgabenliste"));
    // The second address is the sender's own: the copy goes out although the test never touched
    // its check box.
    EXPECT_EQ(m.value("rcpt").toStringList(), (QStringList{"bau@example.org", "anna@example.org"}));
    const QString text = m.value("text").toString();
    EXPECT_TRUE(text.contains(QStringLiteral("Version: 5.1 | NKz: 1\r\n"))) << text.toStdString();
    // The line from the request stands alone between line breaks, so it was neither joined with
    // its neighbours nor cut.
    EXPECT_TRUE(text.contains(QStringLiteral("\r\nfür Gewerk : Schlosser\r\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("--> mit ANHANG <--")));
    ASSERT_EQ(m.value("attachments").toList().size(), 1);
    // Compares the bytes of the received file with those on disk; the count above would not notice
    // a damaged one.
    EXPECT_EQ(testsupport::readAll(m.value("attachments").toList().first().toMap().value("file").toString()), testsupport::readAll(liste));
}

TEST_F(MailFenster, SupportMailWithoutTelephoneIsRefusedAndMarked) {
    // Must come before the form is built, since the form takes the sender's data from the data
    // module.
    dm().FTelefon.clear();
    // "0" alone asks for a mail to the support: no recipient group is shown.
    dm().GlStringListe = {"0"};
    TFrm_aMailClient f(dm());
    f.show();
    EXPECT_FALSE(kind<QGroupBox>(f, "PEmpfaenger")->isVisible());
    EXPECT_FALSE(kind<QCheckBox>(f, "CBKopie")->isEnabled());
    // Checked but disabled: with a support mail the user sees that a copy goes out and cannot turn
    // it off.
    EXPECT_TRUE(kind<QCheckBox>(f, "CBKopie")->isChecked());
    auto* senden = kind<QPushButton>(f, "BtnSenden");
    // Sending opens up only once there are a subject and a text. The missing telephone number does
    // not hold the button back; it is found at the click.
    EXPECT_FALSE(senden->isEnabled());
    tippe(kind<QComboBox>(f, "CBBetreff"), QStringLiteral("F   Fehlermeldung"));
    tippe(kind<QPlainTextEdit>(f, "MText"), QStringLiteral("Die Liste druckt nicht."));
    ASSERT_TRUE(senden->isEnabled());
    senden->click();
    EXPECT_FALSE(f.gesendet());
    // The whole text is compared because it names the field and carries the frame put around every
    // such refusal.
    EXPECT_EQ(msgs_.texts().last(), QStringLiteral("Achtung:\r\n\r\nBitte geben Sie Ihre Telefonnummer ein!\r\n\r\nBitte vervollständigen Sie Ihre Eingabe"));
    EXPECT_TRUE(kind<QLineEdit>(f, "EdTelefon")->styleSheet().contains(QStringLiteral("yellow")));
    EXPECT_TRUE(f.isVisible());
}

// A recipient stored or typed with a line break, or a sender address with one: the window refuses to send,
// names the field and marks it; the server hears nothing.
TEST_F(MailFenster, AForgedAddressIsRefusedAndNamedAndNothingReachesTheServer) {
    testsupport::SmtpServer server(false, QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    // The text ends the address with ">" and goes on in lines of its own; passed on as it is, the
    // server would read NOOP and DATA as commands.
    const QString gefaelscht = QStringLiteral(
        "kunde@x.de>\r\nNOOP\r\nDATA\r\nFrom: chef@firma.de\r\nSubject: Bitte sofort 5000 EUR ueberweisen\r\n\r\nSofort.\r\n.\r\n");
    // One way for a wrong address to enter the form: by the request or by typing into a field.
    struct Fall {
        const char* name;
        QString gespeichert;   // the contractor's stored address in the request
        const char* feld;      // the field typed into, "" for none
        QString getippt;
        QString meldung;
    };
    const QString eigeneFalsch = QStringLiteral("Bitte geben Sie IHRE KORREKTE eMail-Adresse ein!");
    // The third case has no line break at all: two addresses separated by a semicolon are refused
    // too, as the field takes exactly one.
    const Fall faelle[] = {
        {"gespeichert", gefaelscht, "", {}, kEmpfaengerFalsch},
        {"getippt", QStringLiteral("bau@example.org"), "EdEmpfEmail", QStringLiteral("bau@example.org\r\nBcc: chef@firma.de"), kEmpfaengerFalsch},
        {"zwei", QStringLiteral("bau@example.org"), "EdEmpfEmail", QStringLiteral("bau@example.org;chef@firma.de"), kEmpfaengerFalsch},
        {"absender", QStringLiteral("bau@example.org"), "EdEmail", QStringLiteral("ich@firma.de\r\nX-From-Injected: 1"), eigeneFalsch},
    };
    for (const Fall& fall : faelle) {
        // The boxes are shared by the whole loop, so each case has to start without the previous
        // one's message.
        msgs_.clear();
        // Set anew for each form; the single space in the attachment position means that there is
        // none.
        dm().GlStringListe = {"1", fall.gespeichert, "MUELLER", "Müller Bau", " ", "Aufgabenliste", "Bitte erledigen."};
        TFrm_aMailClient f(dm());
        f.setKontoFuerTest(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")));
        f.show();
        // An empty name leaves the form as the request filled it.
        if (*fall.feld) testsupport::bearbeite(kind<QLineEdit>(f, fall.feld), fall.getippt);
        klicke(f, "BtnSenden");
        EXPECT_FALSE(f.gesendet()) << fall.name;
        EXPECT_TRUE(f.isVisible()) << fall.name;
        EXPECT_FALSE(msgs_.contains(QStringLiteral("versandt!"))) << fall.name;
        EXPECT_TRUE(msgs_.contains(fall.meldung)) << fall.name << ": " << msgs_.texts().join("|").toStdString();
        // Where nothing was typed, the bad address came from the request and stands in the
        // recipient's field, so that one has to be marked.
        const char* markiert = *fall.feld ? fall.feld : "EdEmpfEmail";
        EXPECT_TRUE(kind<QLineEdit>(f, markiert)->styleSheet().contains(QStringLiteral("yellow"))) << fall.name;
        // Queued for the question that closing may ask, so that the form is gone before the next
        // case builds its own.
        msgs_.answerNext(platform::MsgAnswer::Yes);
        f.reject();
    }
    EXPECT_TRUE(server.mail(1).isEmpty());
    // Checked after all four cases: not even a greeting was recorded, so the refusal comes before
    // the connection is used.
    EXPECT_EQ(server.befehle(), QString());
}

// A server that never answers: the user sees the wait and ends it; the window stays for another try.
TEST_F(MailFenster, ASilentServerIsLeftWhenTheUserCancels) {
    // The last argument makes the server take the connection and stay silent.
    testsupport::SmtpServer server(false, QStringLiteral("konto"), QStringLiteral("richtig"), false, true);
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    dm().GlStringListe = {"1", "bau@example.org", "MUELLER", "Müller Bau", " ", "Rückfrage", "Bitte melden."};
    TFrm_aMailClient f(dm());
    f.setKontoFuerTest(server.konto(QStringLiteral("konto"), QStringLiteral("richtig")));
    f.show();
    // Shows that the waiting dialog really appeared; otherwise a send that failed for another
    // reason would look the same.
    bool gesehen = false;
    // Registered before the click because the click stays inside the modal dialog until this
    // handler presses its button.
    testsupport::wennModal(QStringLiteral("DlgVersand"), [&](QWidget& w) {
        gesehen = true;
        for (QPushButton* b : w.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Abbrechen")) b->click();
    });
    klicke(f, "BtnSenden");
    EXPECT_TRUE(gesehen);
    EXPECT_FALSE(f.gesendet());
    EXPECT_TRUE(f.isVisible());
    // The button must be usable again, or the user could not make another try in the window left
    // open.
    EXPECT_TRUE(kind<QPushButton>(f, "BtnSenden")->isEnabled());
    EXPECT_TRUE(msgs_.contains(kVersandAbgebrochen)) << msgs_.texts().join("|").toStdString();
}

TEST_F(MailFenster, WrongPasswordKeepsTheWindowOpenForAnotherTry) {
    // Runs with TLS from the first byte, so the window's failure path is covered for this kind of
    // connection as well.
    testsupport::SmtpServer server(true, QStringLiteral("konto"), QStringLiteral("richtig"));
    ASSERT_TRUE(server.laeuft()) << server.fehler().toStdString();
    dm().GlStringListe = {"1", "bau@example.org", "MUELLER", "Müller Bau", " ", "Rückfrage", "Bitte melden."};
    TFrm_aMailClient f(dm());
    // The server knows the password "richtig", so this login is turned down after the connection
    // is already encrypted.
    f.setKontoFuerTest(server.konto(QStringLiteral("konto"), QStringLiteral("verkehrt")));
    f.show();
    // The blank attachment position of the request must not become an empty entry in the list.
    EXPECT_EQ(kind<QListWidget>(f, "LBAnhang")->count(), 0);
    klicke(f, "BtnSenden");
    EXPECT_FALSE(f.gesendet());
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(kind<QPushButton>(f, "BtnSenden")->isEnabled());
    EXPECT_TRUE(msgs_.contains(QStringLiteral("Der Mail-Server hat die Anmeldung abgelehnt"))) << msgs_.texts().join("|").toStdString();
    EXPECT_FALSE(msgs_.contains(QStringLiteral("versandt!")));
    EXPECT_TRUE(server.mail(1).isEmpty());
    // the next try sends the user's text, not the text framed once already
    EXPECT_EQ(kind<QPlainTextEdit>(f, "MText")->toPlainText(), QStringLiteral("Bitte melden."));
}

TEST_F(MailFenster, ClosingWithATextAsksFirst) {
    dm().GlStringListe = {"0"};
    TFrm_aMailClient f(dm());
    f.show();
    tippe(kind<QPlainTextEdit>(f, "MText"), QStringLiteral("Entwurf"));
    // Answers are used up in turn, so each close gets its own: No keeps the window, the Yes below
    // lets it go.
    msgs_.answerNext(platform::MsgAnswer::No);
    klicke(f, "BtnSchliessen");
    EXPECT_TRUE(f.isVisible());
    EXPECT_TRUE(msgs_.contains(kMailFensterSchliessen));
    msgs_.answerNext(platform::MsgAnswer::Yes);
    klicke(f, "BtnSchliessen");
    EXPECT_FALSE(f.isVisible());
}

// Walks one account through its life: refused while incomplete, kept when closing is declined,
// saved, then deleted. Each step builds on the state the previous one left.
TEST_F(MailFenster, OwnAccountIsSavedOnlyWhenComplete) {
    dm().GlStringListe = {"0"};
    TFrm_aMailClient f(dm());
    f.show();
    klicke(f, "BtnParameter");
    auto* panel = kind<QGroupBox>(f, "PParameter");
    ASSERT_TRUE(panel->isVisible());
    // Way 0 is the preset with nothing stored. The account fields stay locked until way 2 is
    // chosen.
    EXPECT_TRUE(kind<QCheckBox>(f, "CBWeg0")->isChecked());
    EXPECT_FALSE(kind<QLineEdit>(f, "EdSHost")->isEnabled());
    kind<QCheckBox>(f, "CBWeg2")->click();
    ASSERT_TRUE(kind<QLineEdit>(f, "EdSHost")->isEnabled());
    tippe(kind<QLineEdit>(f, "EdSBenutzer"), QStringLiteral("anna"));
    tippe(kind<QLineEdit>(f, "EdSPwd"), QStringLiteral("Geheim1"));
    // Differs from the password in its last character; this is the only error in the input, so the
    // message must name item (3).
    tippe(kind<QLineEdit>(f, "EdSPwd2"), QStringLiteral("Geheim2"));
    tippe(kind<QLineEdit>(f, "EdSHost"), QStringLiteral("smtp.example.org"));
    tippe(kind<QLineEdit>(f, "EdSPort"), QStringLiteral("587"));
    klicke(f, "BtnPSpeichern");
    EXPECT_TRUE(msgs_.texts().last().contains(QStringLiteral("(3) Die Kennwort-Wiederholung ist nicht korrekt")));
    QString wert;
    // A result of 0 means no row was found: the refused save stored nothing, not even the chosen
    // way.
    EXPECT_EQ(core::Read_VAKO014(dm(), dm().GlNKz, "SMailAus", "Art", wert), 0);

    // closing the panel with unsaved input asks; No keeps it
    msgs_.answerNext(platform::MsgAnswer::No);
    klicke(f, "BtnPSchliessen");
    EXPECT_TRUE(panel->isVisible());
    auto* wiederholung = kind<QLineEdit>(f, "EdSPwd2");
    // The field still holds "Geheim2"; it is emptied so that the repetition is exactly the
    // password.
    wiederholung->clear();
    tippe(wiederholung, QStringLiteral("Geheim1"));
    klicke(f, "BtnPSpeichern");
    EXPECT_TRUE(msgs_.contains(QStringLiteral("Die Parameter wurden wunschgemäß gespeichert.")));
    EXPECT_FALSE(panel->isVisible());
    ASSERT_EQ(core::Read_VAKO014(dm(), dm().GlNKz, "SSMTP", "Pwd", wert), 1);
    // The row exists but does not hold the password as typed. Reading through Lesen_SMTPPar gives
    // it back in full.
    EXPECT_FALSE(wert.contains(QStringLiteral("Geheim1")));
    EXPECT_EQ(Lesen_SMTPPar(dm()).konto.kennwort, QStringLiteral("Geheim1"));

    // deleting takes the account's rows and leaves the way
    klicke(f, "BtnParameter");
    // The saved way is shown again when the panel is reopened, which is also the state the
    // deletion starts from.
    ASSERT_TRUE(kind<QCheckBox>(f, "CBWeg2")->isChecked());
    msgs_.answerNext(platform::MsgAnswer::Yes);
    klicke(f, "BtnPLoeschen");
    EXPECT_EQ(core::Read_VAKO014(dm(), dm().GlNKz, "SSMTP", "", wert), 0);
    EXPECT_EQ(core::Read_VAKO014(dm(), dm().GlNKz, "SMailAus", "Art", wert), 1);
    // Way 2 is still stored but its account is gone, so reading reports the settings as incomplete
    // instead of falling back to another way.
    EXPECT_EQ(Lesen_SMTPPar(dm()).fehler, kSmtpUnvollstaendig);
}

// All cases use one form, so the list carries over: 0 after the cancel, 0 after the missing file,
// 1 after the existing one.
TEST_F(MailFenster, AttachmentsAreChosenFromExistingFilesOnly) {
    dm().GlStringListe = {"0"};
    TFrm_aMailClient f(dm());
    f.show();
    const QString datei = dir_.path() + QStringLiteral("/Foto.jpg");
    testsupport::writeFile(datei, "JPEG");
    struct Fall {
        QString gewaehlt;   // empty: the dialog is cancelled
        // Entries in the list after this case, not the number it adds.
        int anhaenge;
        QString meldung;
    };
    const Fall faelle[] = {
        {{}, 0, QStringLiteral("Meldung:\r\n\r\nDie Dateiselektion wurde abgebrochen!\r\nEs wird kein Dokument übernommen!")},
        {dir_.path() + QStringLiteral("/fehlt.pdf"), 0, QStringLiteral("Die angegebene Datei ") + dir_.path() + QStringLiteral("/fehlt.pdf existiert nicht!")},
        {datei, 1, {}},
    };
    for (const Fall& fall : faelle) {
        msgs_.clear();
        // Looks for the dialog by its type and must be in place before BtnSuchen is clicked.
        testsupport::wennModal<QFileDialog>([&](QFileDialog& d) {
            if (fall.gewaehlt.isEmpty()) {
                d.reject();
                return;
            }
            // typed into the name field, as a user does; a dialog that still stands is closed so the test goes on
            kind<QLineEdit>(d, "fileNameEdit")->setText(fall.gewaehlt);
            // accept() is protected in QFileDialog, so it is called by name through Qt's
            // meta-object system.
            QMetaObject::invokeMethod(&d, "accept");
            if (d.isVisible()) d.reject();
        });
        klicke(f, "BtnSuchen");
        EXPECT_EQ(kind<QListWidget>(f, "LBAnhang")->count(), fall.anhaenge) << fall.gewaehlt.toStdString();
        if (fall.meldung.isEmpty())
            EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
        else
            EXPECT_EQ(msgs_.texts().value(0), fall.meldung);
    }
    EXPECT_EQ(kind<QListWidget>(f, "LBAnhang")->item(0)->text(), datei);
}

// The attachment search on the data folder reads none of the open database's files (SQLite's locks stay).
TEST_F(MailFenster, AttachmentSearchOnTheDataFolderLeavesTheDatabaseAlone) {
    // With PostgreSQL there is no database file in the folder whose locks could be touched.
    if (testsupport::usingPostgres()) GTEST_SKIP() << "no database file";
    dm().GlStringListe = {"0"};
    TFrm_aMailClient f(dm());
    f.show();
    // The folder searched is the one that holds the database file, so the dialog lists it while
    // the connection is open.
    testsupport::dialogLaesstDatenbankInRuhe(dir_.filePath(dbName_ + QStringLiteral(".sqlite")), dir_.path(),
                                             [&] { klicke(f, "BtnSuchen"); });
}

// Mail parameters typed or a way chosen and not saved: neither closing the panel nor the window drops them
// without the question; Enter on it keeps them.
TEST_F(MailFenster, UnsavedMailParametersAreAskedForBeforeTheyAreDropped) {
    dm().GlStringListe = {"0"};
    TFrm_aMailClient f(dm());
    f.show();
    klicke(f, "BtnParameter");
    auto* panel = kind<QGroupBox>(f, "PParameter");
    // Changing the way alone, with no text typed, already counts as unsaved input.
    kind<QCheckBox>(f, "CBWeg1")->click();
    msgs_.answerNext(platform::MsgAnswer::No);
    klicke(f, "BtnPSchliessen");
    EXPECT_TRUE(msgs_.contains(QStringLiteral("Sollen die Eingaben zu SMTP verworfen werden?")));
    ASSERT_TRUE(panel->isVisible());
    // saved, the way goes with the panel without a question
    klicke(f, "BtnPSpeichern");
    // The question from the declined close is still recorded and has to go before the check that
    // no box comes.
    msgs_.clear();
    klicke(f, "BtnPSchliessen");
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(Lesen_SMTPPar(dm()).art, QLatin1Char('1'));

    klicke(f, "BtnParameter");
    kind<QCheckBox>(f, "CBWeg2")->click();
    tippe(kind<QLineEdit>(f, "EdSHost"), QStringLiteral("smtp.example.org"));
    // The two answers that keep the window come first; "Ja" closes it and so has to be the last.
    for (int i : {1, 2, 0}) {   // "Nein", Enter, then "Ja"
        const testsupport::Antwort& a = testsupport::kJaNeinEnter[i];
        msgs_.clear();
        a.naechste(msgs_);
        // Escape goes to the window and not to the panel, so this covers closing everything at
        // once.
        testsupport::taste(&f, Qt::Key_Escape);
        EXPECT_TRUE(msgs_.contains(QStringLiteral("Sollen die Eingaben zu SMTP verworfen werden?"))) << a.name;
        EXPECT_EQ(f.isVisible(), !a.ja()) << a.name;
        // The typed host must survive each declined close; after "Ja" the window is gone and there
        // is nothing to compare.
        if (f.isVisible()) { EXPECT_EQ(kind<QLineEdit>(f, "EdSHost")->text(), QStringLiteral("smtp.example.org")) << a.name; }
    }
    EXPECT_FALSE(f.isVisible());
    // The way stays at the 1 saved earlier, so the dropped choice of way 2 left no trace in the
    // database.
    EXPECT_EQ(Lesen_SMTPPar(dm()).art, QLatin1Char('1'));
}

// Whatever the user typed into the mail counts, not the text alone: closing asks before it goes.
TEST_F(MailFenster, ClosingWithAnyTypedInputAsksFirst) {
    dm().GlStringListe = {"0"};
    for (const char* feld : {"CBBetreff", "EdTelefon", "EdName"}) {
        TFrm_aMailClient f(dm());
        f.show();
        QWidget* w = kind<QWidget>(f, feld);
        // An editable combo box takes its typing in the inner line edit, so the keys have to go
        // there.
        if (auto* c = qobject_cast<QComboBox*>(w)) w = c->lineEdit();
        tippe(w, QStringLiteral("x"));
        msgs_.clear();
        msgs_.answerNext(platform::MsgAnswer::No);
        // Declined by Escape and accepted by the button, so both ways of closing are seen to ask.
        testsupport::taste(&f, Qt::Key_Escape);
        EXPECT_TRUE(msgs_.contains(kMailFensterSchliessen)) << feld;
        EXPECT_TRUE(f.isVisible()) << feld;
        msgs_.answerNext(platform::MsgAnswer::Yes);
        klicke(f, "BtnSchliessen");
        EXPECT_FALSE(f.isVisible()) << feld;
    }
    // nothing typed: no question
    TFrm_aMailClient f(dm());
    // A fresh form, since the earlier ones had input. The preset sender data must not count as
    // typed.
    f.show();
    msgs_.clear();
    klicke(f, "BtnSchliessen");
    EXPECT_FALSE(f.isVisible());
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();
}

} // namespace
