/*
 * Drives the staff window TFrm_Personal through its widgets and checks what it shows and what the
 * database holds afterwards. A test registers a callback with wennModal first and opens the window
 * second, because the opening call returns only after the callback has clicked BtnSchliessen. An
 * ASSERT inside the callback leaves just the lambda, so the flag durchlaufen, set near its end and
 * checked after the opening call, shows that it ran through. PersonalFenster begins with two
 * stored users and a session set by hand, ErsterTag with no users and a real log-in. Answers to
 * message boxes are queued before the click that raises them.
 */
#include "contacts/Vako_Personal_form.h"

#include "core/DataModule.h"
#include "core/Funktions_Zugriff.h"
#include "core/Funktions_Zugriff_form.h"
#include "core/Record.h"
#include "core/Befugnis.h"
#include "core/VakoZugang.h"
#include "core/Vako_Tables.h"
#include "core/WindowRegistry.h"
#include "db/Resolver.h"
#include "db/Schema.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QCheckBox>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

using contacts::TFrm_Personal;

using testsupport::kind;
using testsupport::tippe;
using testsupport::wennModal;

namespace {

// Fixture for tests that need users to look at and change. The session fields are written straight
// into dm(), with no log-in, so a test that wants another person at work overwrites them before it
// calls oeffne().
class PersonalFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal ASSERT in the base SetUp returns from that function alone. Without this check
        // the lines below would go on to use a connection that may not have been set up.
        if (HasFatalFailure()) return;
        dm().GlZugriff = 8;   // an administrator at work
        dm().GlServiceLogin = true;   // who holds every right; who may do what to whom: Befugnis_test
        // WindowRegistry::open looks the window up by its name as a string, so the class has to be
        // registered before oeffne() is called.
        TFrm_Personal::registerWindow();
        // Users 1 and 2 are named U1 and U2, both with Name1 "Alt". Several tests count on this:
        // the next new user gets LfdNr 3, and "Neu" typed into Name1 gives "AltNeu". Name2, Name4
        // and PersonalNr are not set here; the tests that save one of these users fill them by
        // UPDATE first.
        for (int n : {1, 2})
            testsupport::mitGenannten(conn(), "VAKO005", core::Record{{"Mandant", 1}, {"LfdNr", n}, {"SuchName", QStringLiteral("U%1").arg(n)},
                                                                {"TreeTitle", QStringLiteral("U%1").arg(n)}, {"Name1", "Alt"}});
    }

    // Opens the window by its registered name, with four parameter names and their values in the
    // same order; Kunde goes in empty. The call blocks while the window is open, so wennModal must
    // come before it. The tests ignore the returned code and judge by the flag and the database.
    int oeffne() {
        return core::WindowRegistry::open(nullptr, dm(),
                                          core::WindowCall{QStringLiteral("TFrm_Personal"), QStringLiteral("Personal-Verwaltung"),
                                                           {"OArt", "VArt", "Aufruf", "Kunde"}, {"M", "M", "S", ""}}).code;
    }
    // Collects the texts of the boxes and hands out the queued answers for the whole test. The
    // texts add up until clear() is called, so a test that compares texts() exactly has to clear
    // them first or be sure that no box came before.
    platform::ScriptedMessages msgs_;
};

} // namespace

// Follows a new user from BtnAnlegen through a refused save to a stored one. The refusal must lose
// nothing: the names typed before it are not typed again, yet they are in the row at the end.
TEST_F(PersonalFenster, MainMenuOpensTheSearchAndANewUserIsTypedAndSaved) {
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        // The cast is not checked at run time. It holds because the name given to wennModal is the
        // one this class is registered under.
        auto& form = static_cast<TFrm_Personal&>(w);
        EXPECT_EQ(w.windowTitle(), "Benutzer-Stammdaten-Verwaltung");
        EXPECT_EQ(kind<QTableView>(w, "wwDBGrid1")->model()->rowCount(), 2);

        kind<QPushButton>(w, "BtnAnlegen")->click();
        EXPECT_EQ(form.zustand(), TFrm_Personal::Zustand::Neu);
        // The number shown before the save is not the one that gets stored: the field says 00002,
        // while the saved row has PersonalNr 003, in line with its LfdNr 3.
        EXPECT_EQ(kind<QLineEdit>(w, "PersonalNr")->text(), "00002");
        tippe(kind<QLineEdit>(w, "EdSuchName"), "Neumann");
        tippe(kind<QLineEdit>(w, "Name1"), "Neumann");
        tippe(kind<QLineEdit>(w, "Name2"), "Eva");
        tippe(kind<QLineEdit>(w, "Name4"), "Prüferin");

        kind<QPushButton>(w, "BtnSpeichern")->click();   // no password yet
        EXPECT_TRUE(msgs_.contains("Ein neuer Benutzer wird nur mit Kennwort gespeichert")) << msgs_.texts().join("|").toStdString();
        EXPECT_EQ(form.zustand(), TFrm_Personal::Zustand::Neu);
        auto* tabs = kind<QTabWidget>(w, "PageControl");
        // The refused save has brought the page with the password fields to the front. After the
        // successful save below the window is back on TabAnschrift.
        EXPECT_EQ(tabs->currentWidget()->objectName(), "TabBerechtigung");

        tippe(kind<QLineEdit>(w, "EdKennwort"), "rutsche42");
        tippe(kind<QLineEdit>(w, "EdKennwortWh"), "rutsche42");
        // The index is a position in the list and not the level itself. Position 1 is stored as
        // level 1 and position 2 as level 2, but position 3 as level 8, as the tests further down
        // show.
        kind<QComboBox>(w, "CBZugriff")->setCurrentIndex(1);
        kind<QRadioButton>(w, "RBMenu1")->click();
        // Drops the refusal from the first save, so that the failure output below names only boxes
        // raised by the second one.
        msgs_.clear();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_EQ(kind<QLabel>(w, "PStatus")->text(), "Info") << msgs_.texts().join("|").toStdString();
        EXPECT_EQ(form.zustand(), TFrm_Personal::Zustand::Info);
        EXPECT_EQ(form.lfdNr(), 3);
        EXPECT_EQ(tabs->currentWidget()->objectName(), "TabAnschrift");
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    ASSERT_TRUE(durchlaufen);
    const auto row = conn().first("SELECT * FROM VAKO005 WHERE LfdNr=?", {3});
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("TreeTitle"), "Neumann");
    EXPECT_EQ(row->str("PersonalNr"), "003");
    EXPECT_EQ(row->str("Name4"), "Prüferin");
    EXPECT_EQ(row->toInt("Zugriff"), 1);
    // The number of the radio button is the place of the 1 in this string, counted from 0: RBMenu1
    // gives "01" followed by zeros.
    EXPECT_EQ(row->str("Menu"), "0100000000000000000000000");
    // Checked through verifyPassword and not compared as text, so the test does not depend on the
    // form in which the column keeps the password.
    EXPECT_EQ(core::verifyPassword("rutsche42", row->str("Kennwort")), core::PasswordMatch::Yes);
    // Saving a new user also writes his function rights to VAKO028. The test asks for at least one
    // row he may read and leaves the exact number open.
    EXPECT_GT(conn().scalar("SELECT COUNT(*) FROM VAKO028 WHERE LfdNr_VAKO005=? AND Lesen=1", {3}).toInt(), 0);
}

// Covers the four move buttons without input at stake and then the same move with unsaved input,
// where the question decides whether the window stays on user 1 or goes on to user 2.
TEST_F(PersonalFenster, MovesStepThroughTheListAndCancelEditsFirst) {
    // A third user is needed to tell the buttons apart: one step back from the last lands on 2,
    // while BtnErster lands on 1. With two users both would end on the same one.
    testsupport::mitGenannten(conn(), "VAKO005", core::Record{{"Mandant", 1}, {"LfdNr", 3}, {"SuchName", "U3"}, {"TreeTitle", "U3"},
                                                        {"Name1", "Alt"}});
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Personal&>(w);
        // The steps form a chain, each starting where the one before ended. The first BtnVor after
        // opening lands on user 1, not 2. At the ends the move stays put: BtnVor on 3 gives 3
        // again, and BtnZurueck on 1 gives 1.
        const struct {
            const char* knopf;
            int lfdNr;
        } schritte[] = {{"BtnVor", 1}, {"BtnLetzter", 3}, {"BtnVor", 3}, {"BtnZurueck", 2}, {"BtnErster", 1}, {"BtnZurueck", 1}};
        for (const auto& s : schritte) {
            kind<QPushButton>(w, s.knopf)->click();
            EXPECT_EQ(form.lfdNr(), s.lfdNr) << s.knopf;
            EXPECT_EQ(kind<QLineEdit>(w, "EdSuchName")->text(), QStringLiteral("U%1").arg(s.lfdNr)) << s.knopf;
        }
        // Moving while nothing is being edited must not ask. The empty list also lets the exact
        // comparison of texts() below work without a clear().
        EXPECT_TRUE(msgs_.shown().empty());

        kind<QPushButton>(w, "BtnAendern")->click();
        EXPECT_EQ(kind<QLabel>(w, "PStatus")->text(), "Aend");
        // tippe adds to the text already in the field: "Alt" becomes "AltNeu", which is what the
        // check after the refused move expects.
        tippe(kind<QLineEdit>(w, "Name1"), "Neu");
        msgs_.answerNext(platform::MsgAnswer::No);   // keep the edits: no move
        kind<QPushButton>(w, "BtnVor")->click();
        EXPECT_EQ(msgs_.texts(), QStringList{contacts::kEingabenVerwerfen});
        EXPECT_EQ(form.lfdNr(), 1);
        EXPECT_EQ(form.zustand(), TFrm_Personal::Zustand::Aendern);
        EXPECT_EQ(kind<QLineEdit>(w, "Name1")->text(), "AltNeu");

        msgs_.answerNext(platform::MsgAnswer::Yes);   // discard: the move goes on
        kind<QPushButton>(w, "BtnVor")->click();
        EXPECT_EQ(form.lfdNr(), 2);
        EXPECT_EQ(form.zustand(), TFrm_Personal::Zustand::Info);
        EXPECT_EQ(kind<QLabel>(w, "PStatus")->text(), "Info");
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    ASSERT_TRUE(durchlaufen);
    // The discarded "AltNeu" must not have reached the table. The row is used without a check
    // because SetUp has stored user 1.
    EXPECT_EQ(conn().first("SELECT Name1 FROM VAKO005 WHERE LfdNr=1")->str("Name1"), "Alt");
}

TEST_F(PersonalFenster, StaffListShowsEachRowInItsColour) {
    // A TaetigBis in the past makes user 2 a grey, italic row. User 3, added next with Status S,
    // comes out red. User 1 has neither and serves as the plain case.
    conn().execute("UPDATE VAKO005 SET TaetigBis=? WHERE LfdNr=?", {QDate(2020, 1, 1), 2});
    testsupport::mitGenannten(conn(), "VAKO005", core::Record{{"Mandant", 1}, {"LfdNr", 3}, {"SuchName", "U3"}, {"TreeTitle", "U3"},
                                                        {"Name1", "Alt"}, {"Status", "S"}});
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        QAbstractItemModel& m = *kind<QTableView>(w, "wwDBGrid1")->model();
        ASSERT_EQ(m.rowCount(), 3);
        EXPECT_EQ(kind<QLabel>(w, "lblAnzahl")->text(), "3");
        // Column 8 carries the LfdNr. The check pins user 1 to row 0, because the colour checks
        // below address the rows by position: row 1 is user 2, row 2 is user 3.
        EXPECT_EQ(m.index(0, 8).data().toString(), "1");
        // A row without a colour of its own returns an invalid QVariant for the foreground role,
        // which leaves the choice of colour to the view.
        EXPECT_FALSE(m.index(0, 1).data(Qt::ForegroundRole).isValid());
        EXPECT_EQ(m.index(1, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(128, 128, 128));
        EXPECT_TRUE(m.index(1, 1).data(Qt::FontRole).value<QFont>().italic());
        EXPECT_EQ(m.index(2, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    EXPECT_TRUE(durchlaufen);
}

// A press on another row replaces the fields with that user, so it has to ask while there is
// unsaved input. Checked for a user being changed and for a new one not stored yet.
TEST_F(PersonalFenster, PressingAnotherRowWhileTypingAsksBeforeTheInputIsReplaced) {
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Personal&>(w);
        auto* grid = kind<QTableView>(w, "wwDBGrid1");
        // Plays a mouse press on the row of the given user, found by the LfdNr in column 8; a
        // number not in the list does nothing. setCurrentIndex does not emit pressed, so the
        // signal is sent by hand. The model index is built anew for it, since an index should not
        // be kept over a call that may change the model.
        const auto druecke = [grid](int lfdNr) {
            for (int i = 0; i < grid->model()->rowCount(); ++i)
                if (grid->model()->index(i, 8).data().toInt() == lfdNr) {
                    grid->setCurrentIndex(grid->model()->index(i, 1));
                    emit grid->pressed(grid->model()->index(i, 1));
                }
        };
        kind<QPushButton>(w, "BtnVor")->click();
        kind<QPushButton>(w, "BtnAendern")->click();
        tippe(kind<QLineEdit>(w, "Name1"), "Neu");
        kind<QPushButton>(w, "BtnSuchen")->click();
        // Pressing the row of the user being edited must neither ask nor load him again. That it
        // asked nothing is proved further down, where texts() holds just the two questions of the
        // loop.
        druecke(1);
        EXPECT_EQ(kind<QLineEdit>(w, "Name1")->text(), "AltNeu") << "the row being edited is not read again";
        // The two answers are used in order: the first druecke(2) meets No, the second the Enter
        // key. Enter has to act like No, so that a key pressed by habit does not throw the input
        // away.
        msgs_.answerNext(platform::MsgAnswer::No);
        msgs_.pressEnterNext();
        for (const char* antwort : {"Nein", "Enter"}) {
            druecke(2);
            EXPECT_EQ(form.lfdNr(), 1) << antwort;
            EXPECT_EQ(form.zustand(), TFrm_Personal::Zustand::Aendern) << antwort;
            EXPECT_EQ(kind<QLineEdit>(w, "Name1")->text(), "AltNeu") << antwort;
        }
        EXPECT_EQ(msgs_.texts(), (QStringList{contacts::kEingabenVerwerfen, contacts::kEingabenVerwerfen}));

        // Cancelling raises a question too while Name1 holds changed text, so this click needs an
        // answer of its own.
        msgs_.answerNext(platform::MsgAnswer::Yes);
        kind<QPushButton>(w, "BtnAbbruch")->click();
        // Input for a new user is guarded like a change to a stored one. Here the answer is Yes,
        // so the press on row 2 goes through, and the count after closing must still be 2.
        kind<QPushButton>(w, "BtnAnlegen")->click();
        tippe(kind<QLineEdit>(w, "Name1"), "Neumann");
        kind<QPushButton>(w, "BtnSuchen")->click();
        msgs_.answerNext(platform::MsgAnswer::Yes);
        druecke(2);
        EXPECT_EQ(form.lfdNr(), 2) << "Ja gives the new input up";
        EXPECT_EQ(form.zustand(), TFrm_Personal::Zustand::Info);
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    ASSERT_TRUE(durchlaufen);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO005").toInt(), 2) << "nothing of the given-up input was stored";
}

// A staff manager of level 2 holding trade 12 ticks " ALLE Gewerke" for a user below him: the page change
// refuses it (he holds no more than 12), and once he is locked meanwhile his refused save shows the page
// "Berechtigung" without writing the list again: one box, the list as stored.
TEST_F(PersonalFenster, ARefusedSavesPageChangeWritesNoTrades) {
    // The web tables live in databases of their own, which have to exist before a table can be
    // created in them. Tables may share a database, so the check also keeps a later round of the
    // loop from creating it twice. Only databases made here are added to madeDatabases_.
    db::Resolver r(conn());
    for (const core::ExternalTable& t : core::webTables()) {
        if (!r.databaseExists(t.database)) {
            r.createDatabase(t.database);
            madeDatabases_ << t.database;
        }
        db::createTable(conn(), t.def, r.inDatabase(t.database, t.def.name));
    }
    // The resolved table name is joined into the SQL text because a name cannot be bound as a
    // parameter; the values are bound.
    const QString users = r.inDatabase(QStringLiteral("UserDB"), QStringLiteral("Users"));
    // Both users hold the same trade, "12", under Ids 101 and 102. The row of user 2 must still
    // say "12" at the end.
    for (int n : {1, 2})
        conn().execute("INSERT INTO " + users + " (Id, UserName, Gewerke, Vako_Id, Mandant) VALUES (?,?,?,?,?)",
                       {100 + n, QStringLiteral("u%1").arg(n), "12", n, 1});
    // User 1, who will be at work, gets level 2, and user 2, whom he edits, level 1. The edited
    // user is therefore below him, and the refusals cannot come from the rule about higher levels.
    for (const auto& [n, stufe] : {std::pair{1, 2}, std::pair{2, 1}})
        conn().execute("UPDATE VAKO005 SET Zugriff=?, Name2=?, Name4=?, PersonalNr=?, Status=? WHERE LfdNr=?",
                       {stufe, "Eva", "Prüferin", QStringLiteral("00%1").arg(n), "A", n});
    // Once the service session is switched off below, user 1 needs a right of his own for the
    // staff window. This row gives him all four ticks for it.
    testsupport::mitGenannten(conn(), "VAKO028", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"LfdNr_VAKO005", 1}, {"Funktion", "Personal-Verwaltung"},
                                                        {"Vollzugriff", 1}, {"Lesen", 1}, {"Aendern", 1}, {"Schreiben", 1}});
    // Replaces the session from SetUp, which holds every right, by that of user 1. GlLfdNr005 and
    // GlZugriff have to agree with the row prepared above, that is user 1 at level 2.
    dm().GlServiceLogin = false;
    dm().GlLfdNr005 = 1;
    testsupport::zeilenDa(conn(), "VAKO005", {1});
    dm().GlZugriff = 2;
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Personal&>(w);
        auto* tabs = kind<QTabWidget>(w, "PageControl");
        kind<QPushButton>(w, "BtnLetzter")->click();
        ASSERT_EQ(form.lfdNr(), 2);
        kind<QPushButton>(w, "BtnAendern")->click();
        // This is the harmless change the refused save would have stored. After closing, Telefon
        // must still be NULL for user 2.
        tippe(kind<QLineEdit>(w, "Telefon"), "0228 7");
        tabs->setCurrentWidget(kind<QWidget>(w, "TabBerechtigung"));
        ASSERT_EQ(kind<QListWidget>(w, "CLGewerke")->count(), 1);
        msgs_.answerNext(platform::MsgAnswer::Yes);   // the list is emptied
        kind<QCheckBox>(w, "CBAlleGewerke")->click();
        msgs_.clear();
        // Leaving TabBerechtigung is the moment at which the trade list would be written, so the
        // refusal comes from this line and not from ticking the box.
        tabs->setCurrentWidget(kind<QWidget>(w, "TabAnschrift"));
        EXPECT_EQ(msgs_.texts(), QStringList{core::kAlleGewerkeNichtSelbst});

        // The account is locked directly in the table while the window is open. The session fields
        // still describe a valid user, so the save can notice this only by reading his row again.
        conn().execute("UPDATE VAKO005 SET Status=? WHERE LfdNr=?", {"S", 1});   // locked meanwhile
        msgs_.clear();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_EQ(tabs->currentWidget()->objectName(), "TabBerechtigung");
        // The comparison is exact on purpose. A second text would mean that the switch to
        // TabBerechtigung, made by the refused save, had tried to write the trades once more.
        EXPECT_EQ(msgs_.texts(), QStringList{core::kKontoNichtMehrGueltig}) << "the page change wrote no list";
        EXPECT_EQ(form.zustand(), TFrm_Personal::Zustand::Aendern);
        durchlaufen = true;
        msgs_.answerNext(platform::MsgAnswer::Yes);
        kind<QPushButton>(w, "BtnAbbruch")->click();
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    ASSERT_TRUE(durchlaufen);
    EXPECT_EQ(conn().scalar("SELECT Gewerke FROM " + users + " WHERE Vako_Id=?", {2}).toString(), "12");
    EXPECT_TRUE(conn().first("SELECT Telefon FROM VAKO005 WHERE LfdNr=?", {2})->isNull("Telefon"));
}

// ---- the first day: the service log-in creates the first administrator and his rights -----------------

namespace {

// Fixture for a database without staff, where the session comes from core::Anmelden and changes
// with every accepted log-in. Its tests save the first administrator, which ends the service
// session they began with.
class ErsterTag : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm_.paths.sIniFileName = dir_.path() + QStringLiteral("/vako.ini");
        TFrm_Personal::registerWindow();
    }
    // Writes the session of the accepted user into dm_, which the tests then read, for example
    // GlZugriff. All log-ins of a test share one throttle, so a refused attempt is known to the
    // next one.
    core::LoginOutcome anmelden(const QString& name, const QString& kennwort) {
        return core::Anmelden(dm_, name, kennwort, throttle_);
    }
    // The main menu's "Benutzer-Verwaltung": its right check, then the window.
    void benutzerVerwaltung() {
        // If the right is missing, this ASSERT returns from the helper alone and the window is not
        // opened. The test then stops at its own check of durchlaufen, which is still false.
        ASSERT_TRUE(core::Funktions_Zugriff(dm_, QStringLiteral("Personal-Verwaltung")));
        core::WindowRegistry::open(nullptr, dm(),
                                   core::WindowCall{QStringLiteral("TFrm_Personal"), QStringLiteral("Personal-Verwaltung"),
                                                    {"OArt", "VArt", "Aufruf", "Kunde"}, {"M", "M", "S", ""}});
    }
    // The callback handed to the throttle does nothing, so whatever it is called for costs the
    // test no time.
    core::LoginThrottle throttle_{[](int) {}};
    platform::ScriptedMessages msgs_;
};

} // namespace

// Goes through two sessions: the service log-in creates the first administrator and is closed by
// that save, then the administrator logs in himself and takes one right away from his own list.
TEST_F(ErsterTag, ServiceLogInCreatesTheAdministratorAndHisRights) {
    ASSERT_TRUE(anmelden("qor", "vemdalu").accepted());
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        EXPECT_EQ(kind<QTableView>(w, "wwDBGrid1")->model()->rowCount(), 0);
        kind<QPushButton>(w, "BtnAnlegen")->click();
        tippe(kind<QLineEdit>(w, "EdSuchName"), "Chef");
        tippe(kind<QLineEdit>(w, "Name1"), "Berger");
        tippe(kind<QLineEdit>(w, "Name2"), "Jana");
        kind<QTabWidget>(w, "PageControl")->setCurrentWidget(kind<QWidget>(w, "TabBerechtigung"));
        tippe(kind<QLineEdit>(w, "EdKennwort"), "Schaukel-2026");
        tippe(kind<QLineEdit>(w, "EdKennwortWh"), "Schaukel-2026");
        kind<QComboBox>(w, "CBZugriff")->setCurrentIndex(3);   // 8 Administrator
        kind<QRadioButton>(w, "RBMenu0")->click();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        // The save of the first user with level 8 announces that the service log-in is now closed.
        // It is the last box, after any others the save may have raised.
        EXPECT_EQ(msgs_.texts().last(), core::dienstAnmeldungGeschlossen(dm())) << msgs_.texts().join("|").toStdString();

        bool rechteGesehen = false;
        // Registered from inside the outer callback and before the click on BtnRechte, because
        // that click returns only when the rights window is closed. Given a type instead of a
        // name, the callback gets the window as that class and needs no cast.
        wennModal<core::TFrm_Zugriff>([&](core::TFrm_Zugriff& z) {
            QTableWidget* grid = z.wwDBG_VAKO028;
            EXPECT_EQ(grid->rowCount(), core::funktionsListe().size()) << "every function a window checks";
            // Columns 2 to 5 are the tick boxes of the rights; column 5 is Schreiben, as the
            // second half of the test shows. Column 1 holds the name of the function.
            for (int r = 0; r < grid->rowCount(); ++r)
                for (int c = 2; c <= 5; ++c) EXPECT_EQ(grid->item(r, c)->checkState(), Qt::Checked) << r << "/" << c;
            // the service session ended with his save: his rights are his to change from now on
            EXPECT_FALSE(z.BtnAendern->isEnabled());
            rechteGesehen = true;
            z.BtnSchliessen->click();
        });
        kind<QPushButton>(w, "BtnRechte")->click();
        EXPECT_TRUE(rechteGesehen);
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    benutzerVerwaltung();
    ASSERT_TRUE(durchlaufen);
    // There is just one user, so the number of fully ticked rows has to equal the number of
    // functions without a filter on the user.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO028 WHERE Vollzugriff=1 AND Lesen=1 AND Aendern=1 AND Schreiben=1")
                  .toInt(),
              core::funktionsListe().size());
    EXPECT_FALSE(dm_.GlServiceLogin);
    EXPECT_EQ(dm_.GlZugriff, 0) << "no level 99 after the closing";
    // The same log-in was accepted at the start of the test; what changed in between is that an
    // administrator exists.
    EXPECT_FALSE(anmelden("qor", "vemdalu").accepted()) << "the service log-in is closed";
    // Uses the throttle that has just seen a refused attempt. One refusal must not keep the
    // administrator out.
    const core::LoginOutcome chef = anmelden("Chef", "Schaukel-2026");
    EXPECT_TRUE(chef.accepted());
    EXPECT_EQ(dm_.GlZugriff, 8);

    // the administrator changes his rights himself
    durchlaufen = false;
    // The flag was set back to false before this call. Otherwise the true from the first window
    // would hide a second callback that never ran.
    wennModal("TFrm_Personal", [&](QWidget& w) {
        kind<QPushButton>(w, "BtnErster")->click();
        wennModal<core::TFrm_Zugriff>([&](core::TFrm_Zugriff& z) {
            QTableWidget* grid = z.wwDBG_VAKO028;
            // The row is found by the function's name, so the test does not depend on the order of
            // the list. The -1 stays if the name is missing and is caught before it is used as a
            // row number.
            int zeile = -1;
            for (int r = 0; r < grid->rowCount(); ++r)
                if (grid->item(r, 1)->text() == "Befund-Verwaltung") zeile = r;
            ASSERT_GE(zeile, 0);
            testsupport::klickeZeile(grid, zeile);
            z.BtnAendern->click();
            // All rights start out ticked, so one click takes Schreiben away. After the save,
            // column 5 of the same row has to show it.
            z.CBSchreiben->click();
            tippe(z.EdBemerkung, "nur Lesen");
            z.BtnSpeichern->click();
            EXPECT_EQ(grid->item(zeile, 5)->checkState(), Qt::Unchecked);
            z.BtnSchliessen->click();
        });
        kind<QPushButton>(w, "BtnRechte")->click();
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    benutzerVerwaltung();
    ASSERT_TRUE(durchlaufen);
    const auto befund = conn().first("SELECT * FROM VAKO028 WHERE Funktion='Befund-Verwaltung'");
    ASSERT_TRUE(befund);
    EXPECT_EQ(befund->toInt("Schreiben"), 0);
    EXPECT_EQ(befund->str("Bemerkung"), "nur Lesen");
    EXPECT_EQ(befund->str("PersonalNr"), "001");
}

// A level the choice list does not offer (the developer's 99) shows no entry; changing the address must not
// write the user down to guest.
TEST_F(PersonalFenster, ALevelOutsideTheListStaysWhenOtherFieldsAreSaved) {
    conn().execute("UPDATE VAKO005 SET Zugriff=?, Name2=?, Name4=?, PersonalNr=? WHERE LfdNr=1", {99, QStringLiteral("Eva"), QStringLiteral("Entwicklerin"), QStringLiteral("001")});
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        kind<QPushButton>(w, "BtnVor")->click();
        // -1 is Qt's value for no selection. The save has to take it as "level not touched", since
        // it stands for no entry of the list; the stored 99 must survive.
        EXPECT_EQ(kind<QComboBox>(w, "CBZugriff")->currentIndex(), -1);
        kind<QPushButton>(w, "BtnAendern")->click();
        // "Alt" becomes "Altmann". That this arrives in the table proves the row was really
        // written, so the unchanged 99 is not just the result of a save that did nothing.
        tippe(kind<QLineEdit>(w, "Name1"), "mann");
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_EQ(kind<QLabel>(w, "PStatus")->text(), "Info") << msgs_.texts().join("|").toStdString();
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    ASSERT_TRUE(durchlaufen);
    const auto row = conn().first("SELECT Name1, Zugriff FROM VAKO005 WHERE LfdNr=1");
    EXPECT_EQ(row->str("Name1"), "Altmann");
    EXPECT_EQ(row->toInt("Zugriff"), 99);
}

// The client access list of the shown user follows a move to another user: a change given up with "Ja" is
// not written later (on the next tab change) to the user moved to, and the tab shows that user's list.
TEST_F(PersonalFenster, AGivenUpClientListIsNotWrittenToTheNextUser) {
    dm_.GlMandSys = 1;
    // Creates a client and links it to a user. User 1 gets 11 and 12, user 2 only 21: the lists
    // differ in length and content, so each check can tell whose list it sees.
    const auto kunde = [this](int lfdNr005, int lfdNr001) {
        testsupport::zeilenDa(conn(), "VAKO001", {lfdNr001});
        conn().execute("INSERT INTO VAKO027 (Mandant, LfdNr_VAKO005, LfdNr_VAKO001) VALUES (?, ?, ?)", {1, lfdNr005, lfdNr001});
    };
    kunde(1, 11);
    kunde(1, 12);
    kunde(2, 21);
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Personal&>(w);
        auto* tabs = kind<QTabWidget>(w, "PageControl");
        auto* liste = kind<QListWidget>(w, "CLMandanten");
        kind<QPushButton>(w, "BtnVor")->click();
        tabs->setCurrentWidget(kind<QWidget>(w, "TabMandanten"));
        EXPECT_EQ(liste->count(), 2);
        // The EXPECT above does not stop the test, and item(0) is null for an empty list, hence
        // the guard. Unticking counts as unsaved input although BtnAendern was not pressed: the
        // move below asks.
        if (liste->count() > 0) liste->item(0)->setCheckState(Qt::Unchecked);   // user 1 loses client 11

        msgs_.answerNext(platform::MsgAnswer::Yes);
        kind<QPushButton>(w, "BtnVor")->click();
        EXPECT_EQ(msgs_.texts(), QStringList{contacts::kEingabenVerwerfen});
        EXPECT_EQ(form.lfdNr(), 2);
        EXPECT_EQ(liste->count(), 1) << "the list of the user shown";
        // The entry begins with the client's number filled up to three digits, so 21 appears as
        // "021".
        EXPECT_TRUE(liste->count() > 0 && liste->item(0)->text().startsWith("021"));
        // The step the test is about: leaving the tab is when a change still pending for user 1
        // would be written, now with user 2 shown.
        tabs->setCurrentWidget(kind<QWidget>(w, "TabAnschrift"));
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    ASSERT_TRUE(durchlaufen);
    // Reads a user's links back in a fixed order, so that the lists can be compared as a whole
    // whatever order the rows are stored in.
    const auto kunden = [this](int lfdNr005) {
        QStringList out;
        for (const db::Row& r : conn().select("SELECT LfdNr_VAKO001 FROM VAKO027 WHERE LfdNr_VAKO005=? ORDER BY LfdNr_VAKO001",
                                              {lfdNr005}))
            out << r.str("LfdNr_VAKO001");
        return out;
    };
    EXPECT_EQ(kunden(1), (QStringList{"11", "12"}));
    EXPECT_EQ(kunden(2), QStringList{"21"});
}

// A user first saved at a lower level and then raised to administrator closes the service log-in; he must
// then have the administrator's rights himself, or nobody could reach the staff window any more.
TEST_F(ErsterTag, RaisingAUserToAdministratorGivesHimTheAdministratorsRights) {
    ASSERT_TRUE(anmelden("qor", "vemdalu").accepted());
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        kind<QPushButton>(w, "BtnAnlegen")->click();
        tippe(kind<QLineEdit>(w, "EdSuchName"), "Chef");
        tippe(kind<QLineEdit>(w, "Name1"), "Berger");
        tippe(kind<QLineEdit>(w, "Name2"), "Jana");
        tippe(kind<QLineEdit>(w, "Name4"), "Leitung");
        tippe(kind<QLineEdit>(w, "EdKennwort"), "Schaukel-2026");
        tippe(kind<QLineEdit>(w, "EdKennwortWh"), "Schaukel-2026");
        kind<QComboBox>(w, "CBZugriff")->setCurrentIndex(2);   // 2 Bevorzugter Benutzer
        kind<QRadioButton>(w, "RBMenu0")->click();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        // A first user at level 2 closes nothing: no box appears and the service session stays
        // open, which is why the same window can go on to raise him.
        EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();

        kind<QPushButton>(w, "BtnAendern")->click();
        kind<QComboBox>(w, "CBZugriff")->setCurrentIndex(3);   // 8 Administrator
        kind<QPushButton>(w, "BtnSpeichern")->click();
        // value(0) gives an empty string when no box was shown, so in that case the comparison
        // fails normally instead of reading outside the list.
        EXPECT_EQ(msgs_.texts().value(0), core::dienstAnmeldungGeschlossen(dm())) << msgs_.texts().join("|").toStdString();
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    benutzerVerwaltung();
    ASSERT_TRUE(durchlaufen);
    ASSERT_TRUE(anmelden("Chef", "Schaukel-2026").accepted());
    msgs_.clear();
    // Asked in the session of the raised user himself, so the answer depends on his own rights and
    // no longer on the service log-in.
    EXPECT_TRUE(core::Funktions_Zugriff(dm_, QStringLiteral("Personal-Verwaltung"))) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO028 WHERE Vollzugriff=1 AND Lesen=1 AND Aendern=1 AND Schreiben=1").toInt(),
              core::funktionsListe().size());
}

// The password is kept as typed, however long: the log-in takes every character of it.
TEST_F(ErsterTag, ALongPasswordIsStoredAsTyped) {
    // 28 characters, long enough to show a limit in the input field or in the stored value.
    const QString kennwort = QStringLiteral("Rutsche-Wippe-Karussell-2026");
    ASSERT_TRUE(anmelden("qor", "vemdalu").accepted());
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        kind<QPushButton>(w, "BtnAnlegen")->click();
        tippe(kind<QLineEdit>(w, "EdSuchName"), "Chef");
        tippe(kind<QLineEdit>(w, "Name1"), "Berger");
        tippe(kind<QLineEdit>(w, "Name2"), "Jana");
        tippe(kind<QLineEdit>(w, "Name4"), "Leitung");
        tippe(kind<QLineEdit>(w, "EdKennwort"), kennwort);
        tippe(kind<QLineEdit>(w, "EdKennwortWh"), kennwort);
        // A length limit on a QLineEdit cuts text without a message, and it would shorten both
        // password fields alike, so comparing the two could not reveal it. Hence the look at the
        // field itself.
        EXPECT_EQ(kind<QLineEdit>(w, "EdKennwort")->text(), kennwort);
        kind<QComboBox>(w, "CBZugriff")->setCurrentIndex(3);
        kind<QRadioButton>(w, "RBMenu0")->click();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    benutzerVerwaltung();
    ASSERT_TRUE(durchlaufen);
    EXPECT_TRUE(anmelden("Chef", kennwort).accepted());
}

// Passing through "Gültig ab" or "Gültig bis" without changing it leaves the status the user chose; only a
// date typed there sets the status it implies.
TEST_F(PersonalFenster, PassingThroughTheValidityDatesKeepsTheChosenStatus) {
    // The start date is taken relative to today, so it lies 30 days ahead on whatever day the test
    // runs.
    conn().execute("UPDATE VAKO005 SET Name2=?, Name4=?, PersonalNr=?, Status='A', TaetigAb=? WHERE LfdNr=1",{QStringLiteral("Eva"), QStringLiteral("Prüferin"), QStringLiteral("001"), QDate::currentDate().addDays(30)});
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        kind<QPushButton>(w, "BtnVor")->click();
        kind<QPushButton>(w, "BtnAendern")->click();
        auto* status = kind<QComboBox>(w, "CBStatus");
        status->setCurrentIndex(1);   // S gesperrt
        auto* ab = kind<QLineEdit>(w, "TaetigAb");
        // The events are sent straight to the field, so the test does not need a window that
        // really has the keyboard focus. sendEvent delivers at once and does not take ownership,
        // so the events can live on the stack.
        QFocusEvent rein(QEvent::FocusIn, Qt::TabFocusReason), raus(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(ab, &rein);
        QApplication::sendEvent(ab, &raus);
        EXPECT_EQ(status->currentIndex(), 1) << "the date was not changed";
        // 60 days ahead differs from the stored 30, so this counts as a change and moves the
        // status from S back to the first entry.
        testsupport::tippeUndVerlasse(ab, QDate::currentDate().addDays(60).toString("dd.MM.yyyy"));
        EXPECT_EQ(status->currentIndex(), 0) << "a typed date sets its status";
        // Chosen again after the date has set its own status. The save has to keep this last
        // choice, and the row must end with S.
        status->setCurrentIndex(1);
        kind<QPushButton>(w, "BtnSpeichern")->click();
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    oeffne();
    ASSERT_TRUE(durchlaufen);
    EXPECT_EQ(conn().first("SELECT Status FROM VAKO005 WHERE LfdNr=1")->str("Status"), "S");
}

// A level-2 user given the right "Personal-Verwaltung" cannot make himself or another administrator, nor
// change the administrator's password, status or rights; the administrator can.
TEST_F(ErsterTag, AUserWhoManagesStaffGivesNoLevelAboveHisOwn) {
    ASSERT_TRUE(anmelden("qor", "vemdalu").accepted());
    // Saves a user through speicherePersonal without a window. The key 0 asks for a new row, and
    // the key in the result is its LfdNr. The lambda returns a value, so it can use EXPECT but not
    // ASSERT, which needs a void function.
    const auto anlegen = [&](const QString& name, int zugriff) {
        contacts::PersonalEingabe e;
        e.felder = core::Record{{"SuchName", name}, {"Name1", name}, {"Name2", "Eva"}, {"Name4", "Prüferin"}, {"PersonalNr", "00000"}};
        e.zugriff = zugriff;
        e.menuIndex = 0;
        e.kennwort = e.wiederholung = QStringLiteral("Schaukel-2026");
        const contacts::PersonalErgebnis r = contacts::speicherePersonal(dm_, e, 0);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    };
    // the service session ends with the first administrator: the other user first
    const int pruefer = anlegen("Pruefer", 2), chef = anlegen("Chef", 8);
    // An UPDATE is enough because saving the user has already made his rights rows. If there were
    // none, nothing would change and benutzerVerwaltung() would stop at its right check.
    conn().execute("UPDATE VAKO028 SET Vollzugriff=?, Lesen=?, Aendern=?, Schreiben=? WHERE LfdNr_VAKO005=? AND Funktion=?",
                   {1, 1, 1, 1, pruefer, QStringLiteral("Personal-Verwaltung")});
    // Puts level, password and status into one string, so that a single comparison shows whether
    // any of them changed. The level comes first, so section('/', 0, 0) finds it even if the
    // stored password contains a slash.
    const auto stand = [&](int lfdNr) {
        const auto r = conn().first("SELECT Zugriff, Kennwort, Status FROM VAKO005 WHERE LfdNr=?", {lfdNr});
        return QStringList{r->str("Zugriff"), r->str("Kennwort"), r->str("Status")}.join('/');
    };
    const auto rechte = [&](int lfdNr) {
        return conn().scalar("SELECT COUNT(*) FROM VAKO028 WHERE LfdNr_VAKO005=? AND Vollzugriff=1", {lfdNr}).toInt();
    };
    // Taken before the level-2 user logs in; the checks after his session compare against these
    // values.
    const QString chefVorher = stand(chef);
    const int chefRechte = rechte(chef), prueferRechte = rechte(pruefer);

    ASSERT_TRUE(anmelden("Pruefer", "Schaukel-2026").accepted());
    ASSERT_EQ(dm_.GlZugriff, 2);
    bool durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Personal&>(w);
        auto* zugriff = kind<QComboBox>(w, "CBZugriff");
        // Single entries of a combo box can be switched off only through a model that keeps item
        // flags, such as QStandardItemModel. If the cast fails, the checks on item(2) and item(3)
        // have nothing to work with.
        auto* modell = qobject_cast<QStandardItemModel*>(zugriff->model());
        ASSERT_TRUE(modell);
        EXPECT_FALSE(modell->item(3)->isEnabled()) << "8 Administrator is not offered";
        EXPECT_TRUE(modell->item(2)->isEnabled());
        // Goes to the first user and then forward until the wanted one is shown. Three clicks per
        // button are the limit, so a user missing from the list ends in the failed ASSERT and not
        // in an endless loop.
        const auto zeige = [&](int lfdNr) {
            for (const char* k : {"BtnErster", "BtnVor"})
                for (int i = 0; i < 3 && form.lfdNr() != lfdNr; ++i) kind<QPushButton>(w, k)->click();
            ASSERT_EQ(form.lfdNr(), lfdNr);
        };

        // himself to administrator, chosen all the same
        zeige(pruefer);
        kind<QPushButton>(w, "BtnAendern")->click();
        // A switched-off entry cannot be picked with the mouse, but setCurrentIndex from code
        // still selects it. The save therefore has to refuse the level on its own account.
        zugriff->setCurrentIndex(3);
        msgs_.clear();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_TRUE(msgs_.contains("Sie können keine höhere Zugriffsstufe vergeben")) << msgs_.texts().join("|").toStdString();
        msgs_.answerNext(platform::MsgAnswer::Yes);   // give up the input
        kind<QPushButton>(w, "BtnAbbruch")->click();

        // the administrator: nothing of his is his to change, validity and log-in name included
        zeige(chef);
        EXPECT_FALSE(kind<QPushButton>(w, "BtnMandant")->isEnabled());
        kind<QPushButton>(w, "BtnAendern")->click();
        EXPECT_FALSE(zugriff->isEnabled());
        EXPECT_FALSE(kind<QLineEdit>(w, "EdKennwort")->isEnabled());
        EXPECT_FALSE(kind<QComboBox>(w, "CBStatus")->isEnabled());
        // The lock covers plain data like Name1 and Telefon as well, not just the fields that
        // decide whether he can log in.
        for (const char* f : {"TaetigAb", "TaetigBis", "EdSuchName", "Name1", "Telefon"})
            EXPECT_FALSE(kind<QLineEdit>(w, f)->isEnabled()) << f;
        kind<QLineEdit>(w, "TaetigBis")->setText("01.01.1999");   // past the locked field
        kind<QLineEdit>(w, "EdKennwort")->setText("uebernommen");   // past the locked field
        // setText works on a disabled QLineEdit, so both password fields agree and the save cannot
        // stop at a differing repetition. It has to refuse because of the administrator's higher
        // level.
        kind<QLineEdit>(w, "EdKennwortWh")->setText("uebernommen");
        msgs_.clear();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_TRUE(msgs_.contains("hat eine höhere Zugriffsstufe als Sie")) << msgs_.texts().join("|").toStdString();
        kind<QPushButton>(w, "BtnAbbruch")->click();   // nothing typed: no question

        // his rights are shown, not changed
        bool editorGesehen = false;
        wennModal<core::TFrm_Zugriff>([&](core::TFrm_Zugriff& z) {
            editorGesehen = true;
            EXPECT_FALSE(z.BtnAendern->isEnabled());
            EXPECT_FALSE(z.BtnSpeichern->isEnabled());
            z.BtnSchliessen->click();
        });
        kind<QPushButton>(w, "BtnRechte")->click();
        EXPECT_TRUE(editorGesehen);
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    benutzerVerwaltung();
    ASSERT_TRUE(durchlaufen);
    // Neither refused save may have left a trace: the manager is still at level 2, and the
    // administrator's level, password, status, end date and rights are as they were before.
    EXPECT_EQ(stand(pruefer).section('/', 0, 0), "2");
    EXPECT_EQ(stand(chef), chefVorher);
    EXPECT_TRUE(conn().first("SELECT TaetigBis FROM VAKO005 WHERE LfdNr=?", {chef})->isNull("TaetigBis"));
    EXPECT_EQ(rechte(chef), chefRechte);
    EXPECT_EQ(rechte(pruefer), prueferRechte) << "no administrator's rights";

    // the administrator raises him
    ASSERT_TRUE(anmelden("Chef", "Schaukel-2026").accepted());
    durchlaufen = false;
    wennModal("TFrm_Personal", [&](QWidget& w) {
        auto& form = static_cast<TFrm_Personal&>(w);
        // The window is a new one and has to be moved to the user again; the limit of three clicks
        // keeps the loop finite.
        for (int i = 0; i < 3 && form.lfdNr() != pruefer; ++i) kind<QPushButton>(w, "BtnVor")->click();
        ASSERT_EQ(form.lfdNr(), pruefer);
        kind<QPushButton>(w, "BtnAendern")->click();
        kind<QComboBox>(w, "CBZugriff")->setCurrentIndex(3);
        msgs_.clear();
        kind<QPushButton>(w, "BtnSpeichern")->click();
        EXPECT_EQ(form.zustand(), TFrm_Personal::Zustand::Info) << msgs_.texts().join("|").toStdString();
        durchlaufen = true;
        kind<QPushButton>(w, "BtnSchliessen")->click();
    });
    benutzerVerwaltung();
    ASSERT_TRUE(durchlaufen);
    EXPECT_EQ(stand(pruefer).section('/', 0, 0), "8");
}

// What the user types is what is saved: names in every character, the log-in name and the staff number
// without blanks at their ends, and a stored value the user did not touch stays exactly as stored.
TEST_F(PersonalFenster, TheSaveWritesWhatWasTypedAndLeavesUntouchedValuesAsStored) {
    // One case of the loop below: what is stored beforehand, what is set in the window, and what
    // the columns must hold afterwards.
    struct Fall {
        const char* name;
        QList<std::pair<const char*, QString>> gespeichert;   // user 1 before the window opens
        QList<std::pair<const char*, QString>> getippt;       // fields set while changing
        QList<std::pair<const char*, QString>> erwartet;      // columns afterwards
    };
    // The second and third case belong together: " 001" stays as stored because nobody touched it,
    // while " 007 " was typed and loses its blanks. Trimming must therefore depend on the field
    // having been changed. Name1 keeps its leading blank even when typed.
    const QList<Fall> faelle{
        {"a name with a leading blank and an apostrophe", {}, {{"Name1", " Kinder's Welt"}}, {{"Name1", " Kinder's Welt"}}},
        {"stored values left alone while the name changes", {{"PersonalNr", " 001"}, {"Name2", " O'Neil"}, {"SuchName", "U1 "}},
         {{"Name1", "Neu"}}, {{"Name1", "Neu"}, {"PersonalNr", " 001"}, {"Name2", " O'Neil"}, {"SuchName", "U1 "}}},
        {"a staff number typed with blanks", {}, {{"PersonalNr", " 007 "}}, {{"PersonalNr", "007"}}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        // The cases share one database, so user 1 is put back to the same start each time.
        // Otherwise " 001" from the second case would still be there in the third.
        conn().execute("UPDATE VAKO005 SET Name1=?, Name2=?, Name4=?, PersonalNr=?, SuchName=? WHERE LfdNr=1",
                       {QStringLiteral("Alt"), QStringLiteral("Eva"), QStringLiteral("Prüferin"), QStringLiteral("001"), QStringLiteral("U1")});
        for (const auto& [spalte, wert] : fall.gespeichert)
            conn().execute(QStringLiteral("UPDATE VAKO005 SET %1=? WHERE LfdNr=1").arg(QLatin1String(spalte)), {wert});
        bool durchlaufen = false;
        wennModal("TFrm_Personal", [&](QWidget& w) {
            kind<QPushButton>(w, "BtnVor")->click();
            kind<QPushButton>(w, "BtnAendern")->click();
            // setText replaces the whole content, unlike tippe, which adds to it; that is why the
            // second case expects "Neu" and not "AltNeu".
            for (const auto& [feld, text] : fall.getippt) kind<QLineEdit>(w, feld)->setText(text);
            kind<QPushButton>(w, "BtnSpeichern")->click();
            EXPECT_EQ(kind<QLabel>(w, "PStatus")->text(), "Info") << msgs_.texts().join("|").toStdString();
            durchlaufen = true;
            kind<QPushButton>(w, "BtnSchliessen")->click();
        });
        oeffne();
        ASSERT_TRUE(durchlaufen);
        const db::Row r = *conn().first("SELECT * FROM VAKO005 WHERE LfdNr=1");
        for (const auto& [spalte, wert] : fall.erwartet) EXPECT_EQ(r.str(spalte).toStdString(), wert.toStdString()) << spalte;
    }
}
