/*
 * Drives the log-in, password, rights and log-in monitor windows through their real widgets. A
 * test first writes its user rows and sets the dm_ session fields it needs, because the windows
 * read both while they are being built. It then clicks, types or sends events as a user would.
 * What happened is read back from the widgets and result(), from the texts gathered in msgs_, and
 * from the database rows.
 */
#include "core/A_AnmMonitor_form.h"
#include "core/APZTabelle.h"
#include "core/Funktions_Zugriff.h"
#include "core/Funktions_Zugriff_form.h"
#include "core/LoginDb.h"
#include "core/VakoZugang_form.h"
#include "support/FormDriver.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QCheckBox>

using namespace core;

namespace {

// Adds nothing to the fixture; dm_, throttle_, msgs_ and the row helpers come from LoginDb, and
// the class gives these tests a suite name of their own.
class LoginWindows : public testsupport::LoginDb {};

TEST_F(LoginWindows, LoginDialogAcceptsAValidUserThroughItsWidgets) {
    // Fields left out keep the helper's defaults. The checks below rely on two of them: the name
    // Meier and access level 2.
    addUser({.lfdNr = 3, .kennwort = Kennwort_Digest("geheim")});
    // The right password is not enough to get in: a user without any rights row is refused.
    addRight(3, "Karteikarte");
    TFrmVakoZugang dlg(dm_, throttle_);
    dlg.EdName->setText("Meier");
    dlg.EdPwd->setText("falsch");
    dlg.BtnOk->click();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.EdPwd->text().isEmpty()) << "a refused password is emptied";
    EXPECT_EQ(msgs_.texts(), QStringList{kKennwortInkorrekt});

    // The name is not typed again; the same dialog must keep it after a refusal and still take a
    // second attempt.
    dlg.EdPwd->setText("geheim");
    dlg.BtnOk->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dm_.GlZugriff, 2);
    EXPECT_EQ(dm_.GlBenutzer, "Meier");
}

// The names shown by a click on "Benutzer-Name" are picked by Enter as by a double click: the name goes
// into the field and the password is next; Enter does not log in with the name typed before.
TEST_F(LoginWindows, EnterInTheNameListPicksTheName) {
    addUser({.lfdNr = 3, .kennwort = Kennwort_Digest("geheim")});
    addUser({.lfdNr = 4, .name = "Huber", .kennwort = Kennwort_Digest("geheim")});
    TFrmVakoZugang dlg(dm_, throttle_);
    dlg.show();
    dlg.activateWindow();
    // Focus changes and keys only act as they do for a user once the window is active, which the
    // window system may grant late; hence the wait of up to 2000 ms.
    testsupport::warteBis([&] { return dlg.isActiveWindow(); }, 2000);
    // A label has no click signal, so the release of the left button is sent to it directly.
    QMouseEvent los(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(testsupport::kind<QLabel>(dlg, "LblName"), &los);
    ASSERT_TRUE(dlg.dbgBenutzer->isVisible());
    ASSERT_EQ(dlg.dbgBenutzer->rowCount(), 2);
    dlg.dbgBenutzer->setFocus();
    // Row 1 is Meier although he was added first: Huber stands in row 0, so the list does not
    // follow the running numbers.
    dlg.dbgBenutzer->setCurrentCell(1, 0);
    testsupport::taste(dlg.dbgBenutzer, Qt::Key_Return);
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(dlg.EdName->text(), "Meier");
    EXPECT_FALSE(dlg.dbgBenutzer->isVisible());
    EXPECT_EQ(dlg.focusWidget(), dlg.EdPwd);
    // An attempt to log in with the empty password field would have left a refusal message here.
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join(" | ").toStdString();
    dlg.reject();
}

TEST_F(LoginWindows, PasswordDialogSavesThroughItsWidgets) {
    addUser({.lfdNr = 3, .kennwort = Kennwort_Digest("alt")});
    // No log-in runs in this test, so the running number that selects the own row is set by hand.
    // It must be there before the dialog is built, since the name label is checked straight
    // afterwards.
    dm_.GlLfdNr005 = 3;
    TFrmKennwortAend dlg(dm_);
    EXPECT_EQ(dlg.LblBName->text(), "Meier, Hans");
    dlg.EdPWDAlt->setText("alt");
    dlg.EdPWDNeu->setText("neu-1234");
    dlg.EdPWDNeuWh->setText("neu-1234");
    dlg.BtnOk->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(msgs_.texts(), QStringList{kKennwortGespeichert});
    // The digest is salted, so the stored text cannot be compared with a fresh digest; only
    // verifyPassword can tell that it matches.
    EXPECT_EQ(verifyPassword("neu-1234", stored(3)), PasswordMatch::Yes);
}

// A wrong old password and a click on "Speichern" with the mouse: one message, not the leaving's and
// the save's one after the other.
TEST_F(LoginWindows, PasswordDialogTellsAWrongOldPasswordOnceOnSave) {
    addUser({.lfdNr = 3, .kennwort = Kennwort_Digest("alt")});
    dm_.GlLfdNr005 = 3;
    TFrmKennwortAend dlg(dm_);
    dlg.show();
    dlg.activateWindow();
    testsupport::warteBis([&] { return dlg.isActiveWindow(); }, 2000);
    // The focus has to start in this field, otherwise moving it to the button would not count as
    // leaving the field.
    dlg.EdPWDAlt->setFocus();
    testsupport::tippe(dlg.EdPWDAlt, "falsch");
    dlg.EdPWDNeu->setText("neu-1234");
    dlg.EdPWDNeuWh->setText("neu-1234");
    // The first half of a mouse click: the focus leaves the old password field before the button
    // sees the press.
    dlg.BtnOk->setFocus(Qt::MouseFocusReason);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        const QPointF p = dlg.BtnOk->rect().center();
        // A press lists the left button among those held down, a release no longer does.
        QMouseEvent e(t, p, dlg.BtnOk->mapToGlobal(p), Qt::LeftButton, t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
        QApplication::sendEvent(dlg.BtnOk, &e);
    }
    EXPECT_EQ(msgs_.texts(), QStringList{kKennwortFalsch}) << msgs_.texts().join(" | ").toStdString();
    EXPECT_NE(dlg.result(), QDialog::Accepted);
    // The old password still matches, so the refused save wrote nothing.
    EXPECT_EQ(verifyPassword("alt", stored(3)), PasswordMatch::Yes);
    dlg.reject();
}

TEST_F(LoginWindows, LoginAndPasswordDialogsShowTheirFields) {
    addUser({.lfdNr = 3, .kennwort = Kennwort_Digest("alt")});
    dm_.GlLfdNr005 = 3;
    QWidget hauptfenster;
    // Much larger than the dialogs, so that one sized after its parent would differ from the one
    // without a parent.
    hauptfenster.resize(1200, 800);
    TFrmKennwortAend aendern(dm_, &hauptfenster);
    aendern.show();
    // Widths are measured in characters of the window's own font, so the limits hold for any font
    // size: at 7 pixels a character, 20 characters need 140 pixels.
    const int zeichen = aendern.fontMetrics().averageCharWidth();
    for (QLineEdit* e : {aendern.EdPWDAlt, aendern.EdPWDNeu, aendern.EdPWDNeuWh}) EXPECT_GE(e->width(), 20 * zeichen);

    TFrmVakoZugang start(dm_, throttle_);
    TFrmVakoZugang wechsel(dm_, throttle_, &hauptfenster);   // the change of user
    start.show();
    wechsel.show();
    EXPECT_EQ(wechsel.size(), start.size());
    EXPECT_GE(start.EdName->width(), 30 * zeichen);
    EXPECT_LT(start.height(), 2 * start.sizeHint().height()) << "no empty half";
}

TEST_F(LoginWindows, RightsForTheFirstAdministratorCloseTheServiceLogInWithAMessage) {
    addUser({.lfdNr = 3, .zugriff = 8});
    dm_.GlAnwNr = 2;
    dm_.GlServiceLogin = true;   // the first administrator's rights come from the service log-in
    dm_.DBName = "VAKO_100";
    {
        // Opening and closing the editor is enough; no button is pressed to create the rights or
        // to bring the message.
        TFrm_Zugriff dlg(dm_, 3);
    }
    ASSERT_EQ(msgs_.texts().size(), 1);
    EXPECT_TRUE(msgs_.texts()[0].contains("Die Service-Anmeldung ist ab jetzt geschlossen")) << msgs_.texts()[0].toStdString();
    EXPECT_TRUE(msgs_.texts()[0].contains("im Hauptmenü \"Benutzer\" -> \"Benutzer-Anmeldung\"")) << "where to log in again";
    dm_.DBName = "VAKO_001";   // the business window changes the user by a double click on the name
    EXPECT_TRUE(dienstAnmeldungGeschlossen(dm_).contains("Doppelklick auf den Benutzernamen"));
    EXPECT_FALSE(serviceBootstrapOpen(dm_));
    // A second editor for the same user finds the service log-in closed already, so the count
    // stays at 1.
    TFrm_Zugriff nochmal(dm_, 3);
    EXPECT_EQ(msgs_.texts().size(), 1) << "said once";
}

TEST_F(LoginWindows, RightsEditorCreatesAndShowsTheRows) {
    addUser({.lfdNr = 3, .zugriff = 2});
    dm_.GlAnwNr = 2;
    dm_.GlZ1 = 1;
    dm_.GlServiceLogin = true;   // who sets up the users holds every right
    TFrm_Zugriff dlg(dm_, 3);
    // The user had no rights rows before; opening the editor creates them. The expected number
    // comes from the function list itself and grows with it.
    EXPECT_EQ(dlg.wwDBG_VAKO028->rowCount(), funktionsListe().size()) << "a row for every function a window checks";
    EXPECT_TRUE(dlg.BtnAendern->isEnabled());
    dlg.BtnAendern->click();
    // No row is picked first, so the change goes to the row that is current on opening, which the
    // query below expects to be "Adress-Verwaltung".
    dlg.CBLesen->setChecked(false);
    dlg.BtnSpeichern->click();
    EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().scalar("SELECT Lesen FROM VAKO028 WHERE Funktion='Adress-Verwaltung'").toInt(), 0);
}

// A changed rights row is not lost by Escape or the close box: the window asks to save it ("Ja" and Enter
// save, "Nein" drops). Nothing changed: no question.
TEST_F(LoginWindows, RightsEditorAsksBeforeAChangedRowIsLost) {
    addUser({.lfdNr = 3, .zugriff = 2});
    dm_.GlAnwNr = 2;
    dm_.GlZ1 = 1;
    dm_.GlServiceLogin = true;   // who sets up the users holds every right
    // One way of leaving the window, with the answer given and whether the change must be in the
    // database afterwards.
    struct Fall {
        const char* wie;
        bool aendern;
        const testsupport::Antwort* antwort;   // null: no question may come
        bool kreuz;                            // the close box instead of Escape
        bool gespeichert;
    };
    // The answers are taken by position, so the order in kJaNeinEnter has to stay Ja, Nein, Enter.
    const testsupport::Antwort* ja = &testsupport::kJaNeinEnter[0];
    const testsupport::Antwort* nein = &testsupport::kJaNeinEnter[1];
    const testsupport::Antwort* enter = &testsupport::kJaNeinEnter[2];
    const Fall faelle[] = {{"Escape, Ja", true, ja, false, true},      {"Escape, Nein", true, nein, false, false},
                           {"Escape, Enter", true, enter, false, true}, {"Kreuz, Ja", true, ja, true, true},
                           {"Kreuz, Nein", true, nein, true, false},   {"nichts geändert", false, nullptr, false, false}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.wie);
        // Undoes what an earlier pass saved. The click on CBLesen below only toggles, so it gives
        // 0 only if the row starts at 1.
        conn().execute("UPDATE VAKO028 SET Lesen=1, Bemerkung=NULL");
        TFrm_Zugriff dlg(dm_, 3);
        dlg.show();
        dlg.BtnAendern->click();
        if (fall.aendern) {
            dlg.CBLesen->click();
            testsupport::tippe(dlg.EdBemerkung, "gesperrt");
        }
        msgs_.clear();
        if (fall.antwort) fall.antwort->naechste(msgs_);
        if (fall.kreuz) dlg.close();
        else testsupport::taste(dlg.EdBemerkung, Qt::Key_Escape);
        EXPECT_EQ(msgs_.texts(), fall.antwort ? QStringList{kZugriffSpeichernFrage} : QStringList{});
        EXPECT_FALSE(dlg.isVisible());
        // Both changes must be in the same row, and in one row only; after "Nein" or without a
        // change there is none.
        EXPECT_EQ(count("VAKO028 WHERE Lesen=? AND Bemerkung='gesperrt'", {0}), fall.gespeichert ? 1 : 0);
    }
}

TEST_F(LoginWindows, MonitorRefreshesEveryTwentySecondsBelowLevel99Only) {
    const QDate heute = QDate::currentDate();
    // Seven seconds past midnight, so a display that drops the seconds or the leading zeros fails
    // the check below.
    APZTabelle(dm_, 1, kApzLogin, QDateTime(heute, QTime(0, 0, 7)));
    dm_.GlZugriff = 2;
    {
        TFrmA_AnmMonitor m(dm_);
        EXPECT_TRUE(m.Timer1->isActive());
        EXPECT_EQ(m.Timer1->interval(), 20000);
        // The monitor is never shown here, so isVisible() would be false for every widget;
        // isHidden() tells whether this one was hidden on purpose.
        EXPECT_TRUE(m.CBAlleDB->isHidden());
        EXPECT_EQ(m.wwDBG029->model()->rowCount(), 1);
        EXPECT_TRUE(m.wwDBG029->isColumnHidden(4));   // the version only for the highest level
        // the log-in time to the second
        EXPECT_EQ(m.wwDBG029->model()->index(0, 0).data().toString(), heute.toString("dd.MM.yyyy") + " 00:00:07");
    }
    dm_.GlZugriff = 99;
    // Built anew after the level was raised, since the timer and the columns are expected to be
    // right as soon as the window exists.
    TFrmA_AnmMonitor m(dm_);
    EXPECT_FALSE(m.Timer1->isActive());
    m.CBAlleDB->click();
    EXPECT_FALSE(m.SGWINAlleDB->isHidden());
    EXPECT_GE(m.SGWINAlleDB->rowCount(), 1);
}

} // namespace
