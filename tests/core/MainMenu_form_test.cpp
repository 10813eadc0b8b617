/*
 * Drives the playground window (TFrm_SPP_Men001) and the business window (TFrm_LQ_Men001) through
 * their actions, labels and mouse events, on a test database. ChangeOfUser logs Meier in
 * beforehand, so its tests start with one open row in VAKO029, a row being open while AUS is null.
 * The log-in and password dialogs are modal: a test has to register its answer with wennModal
 * before it triggers the action that brings one up. The tile test at the end needs no database and
 * sends its events straight to the widgets.
 */
#include "core/APZTabelle.h"
#include "core/LQ_Men_form.h"
#include "core/LoginDb.h"
#include "core/MenShared.h"
#include "core/Men_form.h"
#include "core/SPP_Men_form.h"
#include "core/VakoZugang_form.h"
#include "support/FormDriver.h"

#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <memory>

using namespace core;
using testsupport::wennModal;

namespace {

// Meier is logged in at this workstation; Huber may take over.
class ChangeOfUser : public testsupport::LoginDb {
protected:
    void SetUp() override {
        LoginDb::SetUp();
        addUser({.lfdNr = 3, .name = "Meier", .kennwort = Kennwort_Digest("geheim")});
        addUser({.lfdNr = 4, .name = "Huber", .kennwort = Kennwort_Digest("passwort"), .zugriff = 5, .personalNr = "002"});
        addRight(3, "Karteikarte");
        addRight(4, "Karteikarte");
        // These are ASSERTs because the row counts in the tests mean nothing unless this log-in
        // was accepted and left one open row.
        ASSERT_TRUE(login("Meier", "geheim").accepted());
        ASSERT_EQ(openRows(), 1);
        // Drops what the log-in may have reported, so that later message checks see only what the
        // test itself caused.
        msgs_.clear();
    }
    int openRows() { return count("VAKO029 WHERE AUS IS NULL"); }
    // Names a definite user only while openRows() is 1, so tests check the count as well.
    QString openUser() { return conn().scalar("SELECT Benutzer FROM VAKO029 WHERE AUS IS NULL").toString(); }

    // Answers the log-in dialog once it is up (an empty name cancels it) and notes the open log-in rows then.
    void answerLogin(const QString& name, const QString& pwd) {
        // name and pwd are captured by value because the handler runs later, after answerLogin has
        // returned.
        wennModal<TFrmVakoZugang>([this, name, pwd](TFrmVakoZugang& d) {
            // Counted before a button is clicked: an accepted log-in writes a new open row, which
            // would hide whether the old one had been closed.
            openWhileAsked_ = openRows();
            if (name.isEmpty()) {
                d.BtnAbbruch->click();
                return;
            }
            d.EdName->setText(name);
            d.EdPwd->setText(pwd);
            d.BtnOk->click();
        });
    }

    // -1 cannot be a row count, so a dialog that never came up fails the comparison with 0.
    int openWhileAsked_ = -1;
};

TEST_F(ChangeOfUser, ANewLogInReplacesTheWorkstationsRowInBothWindows) {
    struct Case { bool business; const char* user; const char* pwd; const char* panel; };
    // The cases build on each other: Huber takes over from Meier in the first, and Meier takes
    // over from Huber in the second.
    const Case cases[] = {
        {false, "Huber", "passwort", "PMitarbeiter"},   // playground window: menu "Benutzer-Anmeldung"
        {true, "Meier", "geheim", "lblMitarbeiter"},    // business window: double click on the user label
    };
    for (const Case& c : cases) {
        // Read afresh for each case, as closed rows stay in the table: the first case goes from 1
        // row to 2, the second from 2 to 3.
        const int rows = count("VAKO029");
        openWhileAsked_ = -1;
        answerLogin(c.user, c.pwd);
        if (c.business) {
            TFrm_LQ_Men001 w(dm_);
            Q_EMIT w.findChild<ClickLabel*>(c.panel)->doubleClicked();
            EXPECT_TRUE(w.findChild<QLabel*>(c.panel)->text().startsWith(QString(c.user) + ", ")) << c.panel;
        } else {
            TFrm_SPP_Men001 w(dm_);
            w.action("Benutzer-Anmeldung")->trigger();
            EXPECT_TRUE(w.findChild<QLabel*>(c.panel)->text().startsWith(QString(c.user) + ", ")) << c.panel;
        }
        EXPECT_EQ(openWhileAsked_, 0) << c.user << ": the former user's row is closed before the dialog";
        EXPECT_EQ(openRows(), 1) << c.user;
        EXPECT_EQ(openUser(), c.user);
        EXPECT_EQ(count("VAKO029"), rows + 1) << c.user;
        EXPECT_EQ(dm_.GlBenutzer, c.user);
        // An ASSERT, because the next case queries through this connection. Ending the program
        // would have closed it, as the test of the cancelled log-in shows.
        ASSERT_TRUE(dm_.connection) << c.user << ": the program goes on";
    }
}

TEST_F(ChangeOfUser, CancelledLogInEndsTheProgramThroughItsClosingSteps) {
    answerLogin(QString(), QString());
    {
        // The window lives only in this block, so it is gone before the checks and before the
        // connection is replaced.
        TFrm_SPP_Men001 w(dm_);
        w.action("Benutzer-Anmeldung")->trigger();
    }
    EXPECT_EQ(openWhileAsked_, 0);
    EXPECT_TRUE(msgs_.contains("Zugriff:\r\n\r\nSie haben sich nicht mit einer gültigen Benutzerkennung angemeldet...\r\n"
                               "Das Programm wird beendet!"));
    EXPECT_FALSE(dm_.connection) << "the closing steps closed the connection";
    EXPECT_EQ(dm_.GlZugriff, 0) << "the former user does not stay logged in";
    // The closing steps have taken the connection away, so the test opens a new one to the same
    // database to see which rows were left.
    dm_.connection = std::make_unique<db::Connection>(testsupport::testParams(dir_.path(), dbName_));
    ASSERT_TRUE(dm_.connection->open());
    EXPECT_EQ(openRows(), 0);
}

TEST_F(ChangeOfUser, PasswordChangeClosesTheLogInRowAndWritesANewOne) {
    int openWhileChanging = -1;
    wennModal<TFrmKennwortAend>([&](TFrmKennwortAend& d) {
        openWhileChanging = openRows();
        d.EdPWDAlt->setText("geheim");
        d.EdPWDNeu->setText("neu-1234");
        d.EdPWDNeuWh->setText("neu-1234");
        d.BtnOk->click();
    });
    TFrm_SPP_Men001 w(dm_);
    w.action("Kennwort Ändern")->trigger();
    EXPECT_EQ(openWhileChanging, 0);
    EXPECT_EQ(openRows(), 1);
    EXPECT_EQ(openUser(), "Meier");
    // The row from SetUp's log-in, now closed, and the one written after the password change.
    EXPECT_EQ(count("VAKO029"), 2);
    EXPECT_EQ(verifyPassword("neu-1234", stored(3)), PasswordMatch::Yes);
}

// Meier locked after his log-in: no entry of either window's menus runs for him, opens a window or a dialog; each
// names why. Open to him are ending, the change of user (his way out), the help and the configuration.
TEST_F(ChangeOfUser, ALockedUserRunsNoEntryOfEitherWindow) {
    QList<WindowCall> geoeffnet;
    // Each window call is noted and answered with Accepted, so a command that got past the lock
    // would show up in geoeffnet without a real window.
    WindowRegistry::setRecorder([&](const WindowCall& c) {
        geoeffnet << c;
        return WindowResult{WindowResult::Accepted, {}};
    });
    QStringList dialoge;
    QTimer wache;
    // A modal dialog runs its own event loop, in which this timer still fires. Rejecting the
    // dialog lets trigger() return; otherwise an unexpected dialog would hang the test.
    QObject::connect(&wache, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            dialoge << d->metaObject()->className();
            d->reject();
        }
    });
    wache.start(10);
    // Only the table row changes, while dm_ still holds the log-in made before. The refusal
    // therefore has to come from what the database says now.
    conn().execute("UPDATE VAKO005 SET Status=? WHERE LfdNr=?", {"S", 3});
    for (const bool business : {false, true}) {
        std::unique_ptr<MainMenuBase> w;
        if (business) w = std::make_unique<TFrm_LQ_Men001>(dm_);
        else w = std::make_unique<TFrm_SPP_Men001>(dm_);
        QStringList eintraege;
        // Clears the three records before each entry, so that one entry's window, dialog or
        // message is not counted for the next. The collected ids serve the check at the end of the
        // pass.
        const auto nichtsOffen = [&](const QString& id, const std::function<void()>& tun) {
            SCOPED_TRACE((business ? "business window: " : "playground window: ") + id.toStdString());
            eintraege << id;
            geoeffnet.clear();
            dialoge.clear();
            msgs_.clear();
            tun();
            EXPECT_TRUE(geoeffnet.isEmpty()) << geoeffnet.value(0).className.toStdString();
            EXPECT_TRUE(dialoge.isEmpty()) << dialoge.join(", ").toStdString();
            EXPECT_TRUE(msgs_.contains("Ihr Benutzer-Konto ist gesperrt.")) << msgs_.texts().join("|").toStdString();
        };
        // findChildren also descends into submenus. Left out are actions that merely open a
        // submenu, those without an object name, disabled ones and those offenOhneKonto leaves
        // open to a locked user.
        for (const QMenu* m : w->menuBar()->findChildren<QMenu*>())
            for (QAction* a : m->actions())
                if (!a->menu() && !a->objectName().isEmpty() && a->isEnabled() && !offenOhneKonto(a->objectName()))
                    nichtsOffen(a->objectName(), [a] { a->trigger(); });
        // beside the menus: the workstations logged in, the support mail, the customer search
        for (const char* werkzeug : {"angem. APZ", "Support-Mail"})
            nichtsOffen(werkzeug, [&] { w->findChild<QAction*>(werkzeug)->trigger(); });
        nichtsOffen("PKIdent", [&] { w->findChild<QPushButton*>("PKIdent")->click(); });
        // Without this check the test would also pass if the filter above let no entry through.
        for (const char* id : {"Kennwort Ändern", "Auftrags-&Bearbeitung", "Mandant -> Einzel-DB"})
            EXPECT_TRUE(eintraege.contains(QString::fromUtf8(id))) << id << " not reached from the menus";
    }
    // The recorder refers to the local geoeffnet, so it has to be removed before that list goes
    // out of scope.
    WindowRegistry::setRecorder({});
}

// A double click on the main picture (or the window) switches between a framed normal window and a
// frameless maximised one; a panel's own double click does not.
TEST_F(ChangeOfUser, DoubleClickOnTheMainPictureSwitchesTheWindowState) {
    TFrm_SPP_Men001 w(dm_);
    w.show();
    auto doubleClick = [&](const char* name) {
        QWidget* target = w.findChild<QWidget*>(name);
        // ASSERT_TRUE leaves only this lambda, which therefore has to return void.
        ASSERT_TRUE(target) << name;
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), target->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    };
    auto frameless = [&] { return w.windowFlags().testFlag(Qt::FramelessWindowHint); };
    ASSERT_FALSE(w.isMaximized());
    doubleClick("Img_HauptMen");
    EXPECT_TRUE(w.isMaximized());
    EXPECT_TRUE(frameless());
    // Qt hides a widget when its window flags change, so the window has to be shown again after
    // the switch.
    EXPECT_TRUE(w.isVisible()) << "the new frame flag does not leave the window hidden";
    // Qt passes an ignored mouse event on to the parent widget, so a panel that did not keep its
    // double click could switch the window back.
    doubleClick("PMitarbeiter");
    EXPECT_TRUE(w.isMaximized()) << "the user panel keeps its double click";
    doubleClick("Img_HauptMen");
    EXPECT_FALSE(w.isMaximized());
    EXPECT_FALSE(frameless());
    EXPECT_TRUE(w.isVisible());
}

// A click on a tile's marker or count runs the marker's command only, not the tile's after it as well; the tile
// itself opens on a left click let go over it.
TEST(FunctionTileClick, OnlyALeftClickOnTheTileOrItsMarkerRunsItsOwnCommand) {
    FunctionTile tile(QStringLiteral("PFkt4"), QStringLiteral("#b8433b"));
    tile.setState({QStringLiteral("Monitoring"), true});
    ClickLabel* marker = tile.addMarker(QStringLiteral("IMGAtrAchtung"), QStringLiteral("Hinweis"));
    ClickLabel* zahl = tile.addInfoLabel(QStringLiteral("lblUeberfaellig_hu"));
    zahl->setText(QStringLiteral("3 HU überfällig"));
    marker->show();
    zahl->show();
    tile.show();
    // kachel counts the tile's own command; markiert is shared by the marker and the count label,
    // so one click on each makes 2.
    int kachel = 0, markiert = 0;
    QObject::connect(&tile, &FunctionTile::clicked, [&] { ++kachel; });
    for (ClickLabel* l : {marker, zahl}) QObject::connect(l, &ClickLabel::clicked, [&] { ++markiert; });
    // A full click is a press and a release at the same point. On the release the button is no
    // longer among those held down, hence NoButton.
    auto klicke = [](QWidget* w) {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(w, &e);
        }
    };
    klicke(marker);
    klicke(zahl);
    EXPECT_EQ(markiert, 2);
    EXPECT_EQ(kachel, 0) << "the tile's window opened after the marker's";
    klicke(&tile);
    EXPECT_EQ(kachel, 1);

    // Released outside the tile (the user changed his mind) or with the right button: no window.
    auto lasseLos = [&](QPointF p, Qt::MouseButton b) {
        QMouseEvent e(QEvent::MouseButtonRelease, p, tile.mapToGlobal(p), b, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(&tile, &e);
    };
    // Forty pixels past the right edge at half height: only the position is wrong here.
    lasseLos(QPointF(tile.width() + 40, tile.height() / 2), Qt::LeftButton);
    // The centre of the tile, so only the button is wrong here.
    lasseLos(QPointF(tile.width() / 2, tile.height() / 2), Qt::RightButton);
    EXPECT_EQ(kachel, 1);
    QMouseEvent rechts(QEvent::MouseButtonRelease, QPointF(2, 2), marker->mapToGlobal(QPointF(2, 2)), Qt::RightButton, Qt::NoButton,
                       Qt::NoModifier);
    QApplication::sendEvent(marker, &rechts);
    EXPECT_EQ(markiert, 2) << "a right click ran the marker's command";
}

} // namespace
