/*
 * Checks the password digests, the delay after failed attempts, the log-in, the service log-in and
 * the password change without any window. Most tests write users and rights to the fixture's
 * database, call login() and compare the returned status with what it leaves behind: session
 * fields in dm_, texts in msgs_, the password in VAKO005 and the log-in row in VAKO029. A refusal
 * must leave the user fields empty and the stored password as it was. The password change works on
 * the row whose running number the log-in put into dm_, so its fixture logs a user in first.
 */
#include "core/APZTabelle.h"
#include "core/Funktions_Zugriff.h"
#include "core/VakoZugang.h"
#include "core/LoginDb.h"
#include "support/Kunde.h"

#include <QFile>

using namespace core;
using S = LoginOutcome::Status;

namespace {

// The test framework builds the fixture anew for each test, so running numbers such as 1 can be
// used again without meeting rows of another test.
class Login : public testsupport::LoginDb {};

// ---- digests ----------------------------------------------------------------------------------

TEST(Digest, Md5OfSevenBitTextWithQuestionMarkForOthers) {
    EXPECT_EQ(MD5(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_EQ(MD5("geheim"), "E8636EA013E682FAF61F56CE1CB1AB5C");
    // The ü lies outside the seven bits and is hashed as a question mark, so both texts give the
    // same digest.
    EXPECT_EQ(MD5("Müller"), MD5("M?ller"));
}

TEST(Digest, StoredFormsAndWhatTheyAccept) {
    const QString argon = Kennwort_Digest("geheim");
    ASSERT_TRUE(argon.startsWith("$argon2id$"));
    EXPECT_NE(Kennwort_Digest("geheim"), argon) << "salted";
    // YesReplace means that the password is right but its stored form is an old one, which an
    // accepted log-in replaces.
    struct Case { QString typed, stored; PasswordMatch expect; };
    const Case cases[] = {
        {"geheim", argon, PasswordMatch::Yes},
        {"Geheim", argon, PasswordMatch::No},
        {argon, argon, PasswordMatch::No},                              // the digest is no password
        {"geheim", MD5("geheim"), PasswordMatch::YesReplace},
        {"geheim", MD5("geheim").toLower(), PasswordMatch::YesReplace},
        {MD5("geheim"), MD5("geheim"), PasswordMatch::No},              // nor is the old digest
        {"geheim", "geheim", PasswordMatch::YesReplace},                // legacy clear text
        {"", "", PasswordMatch::YesReplace},
        {"x", "", PasswordMatch::No},
    };
    for (const Case& c : cases) EXPECT_EQ(verifyPassword(c.typed, c.stored), c.expect) << c.typed.toStdString();
}

TEST(Throttle, GrowsByHalfASecondUpToFiveAndResetsOnSuccess) {
    // The sleep function does nothing, so the test only reads the computed delays and never waits.
    LoginThrottle t([](int) {});
    EXPECT_EQ(t.delayMs("meier"), 0);
    t.failed("Meier");
    // Two spellings of one name share a counter: 2 failures at 500 ms each give the 1000 ms below.
    t.failed("MEIER");
    EXPECT_EQ(t.delayMs("meier"), 1000);
    EXPECT_EQ(t.delayMs("schulz"), 0) << "per name";
    // With the two from above this makes 22 failures, which would be 11000 ms without the limit of
    // 5000.
    for (int i = 0; i < 20; ++i) t.failed("meier");
    EXPECT_EQ(t.delayMs("meier"), 5000);
    t.succeeded("Meier");
    EXPECT_EQ(t.delayMs("meier"), 0);
}

// ---- log-in -----------------------------------------------------------------------------------

TEST_F(Login, AcceptedUserFillsTheUserFieldsAndWritesTheLoginRow) {
    // The menu has 25 flags, the length that is taken over; one of 24 is replaced by zeros in a
    // later test.
    addUser({.lfdNr = 4, .name = "Meier", .kennwort = Kennwort_Digest("geheim"), .zugriff = 2, .personalNr = "007",
             .menu = "1010101010101010101010101"});
    addRight(4, "Karteikarte");
    const LoginOutcome r = login("MEIER", "geheim");   // names without regard to case
    ASSERT_EQ(r.status, S::Accepted);
    EXPECT_TRUE(msgs_.shown().empty()) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(dm_.GlZugriff, 2);
    // The short number is the personnel number read as a number, so "007" becomes "7", while
    // GlPersNr keeps the text as stored.
    EXPECT_EQ(dm_.GlNKz, "7");
    EXPECT_EQ(dm_.GlLfdNr005, 4);
    EXPECT_EQ(dm_.GlPersNr, "007");
    // The spelling of the database counts, not the "MEIER" that was typed.
    EXPECT_EQ(dm_.GlBenutzer, "Meier");
    EXPECT_EQ(dm_.GlBenutzerName, "Meier, Hans");
    EXPECT_EQ(dm_.glFunktion, 3);
    EXPECT_EQ(dm_.GlMenu, "1010101010101010101010101");
    EXPECT_FALSE(dm_.GlServiceLogin);
    const auto row = conn().first("SELECT * FROM VAKO029");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->str("PrgFkt"), "LOGIN");
    EXPECT_EQ(row->str("ApzCode"), "1A2B3C4D");
    EXPECT_EQ(row->str("Benutzer"), "Meier");
    EXPECT_EQ(row->toInt("LfdNr_VAKO005"), 4);
    EXPECT_EQ(row->str("PrgVer"), "V221209.1");
    // A start time without an end time marks the log-in as still open.
    EXPECT_TRUE(row->dateTime("EIN").isValid());
    EXPECT_TRUE(row->isNull("AUS"));
}

TEST_F(Login, RefusalsShowTheWrongPasswordMessage) {
    addUser({.kennwort = Kennwort_Digest("geheim")});
    addRight(1, "Karteikarte");
    struct Case { QString name, pwd; bool focusName; };
    // A known name leaves the cursor at the password, an unknown or empty one sends it to the
    // name. The message is the same in all three cases and does not tell whether the name exists.
    const Case cases[] = {{"Meier", "falsch", false}, {"Niemand", "geheim", true}, {"", "geheim", true}};
    for (const Case& c : cases) {
        msgs_.clear();
        const LoginOutcome r = login(c.name, c.pwd);
        EXPECT_EQ(r.status, S::WrongPassword) << c.name.toStdString();
        EXPECT_EQ(r.focusName, c.focusName) << c.name.toStdString();
        EXPECT_EQ(msgs_.texts(), QStringList{kKennwortInkorrekt});
        EXPECT_EQ(dm_.GlZugriff, 0);
        EXPECT_TRUE(dm_.GlBenutzer.isEmpty());
    }
    EXPECT_EQ(count("VAKO029"), 0);
}

TEST_F(Login, LockedAccountsByStatusAndWholeDays) {
    // A fixed day is handed to login(), so the limits do not depend on the clock.
    const QDate today(2025, 6, 18);
    struct Case { QString status; QVariant ab, bis; bool locked; };
    // Both end days belong to the validity: with 18 June as today, an end on the 17th or a start
    // on the 19th locks, while start and end on the 18th do not. Status S locks even inside a
    // valid period.
    const Case cases[] = {
        {"S", {}, {}, true},
        {"", {}, today.addDays(-1), true},
        {"", today.addDays(1), {}, true},
        {"", today, today, false},
        {"S", today.addDays(-10), today.addDays(10), true},
    };
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        const QString name = QStringLiteral("User%1").arg(n);
        // an old digest, replaced at an accepted log-in only: a locked user's row is not written
        addUser({.lfdNr = n, .name = name, .kennwort = MD5("geheim"), .personalNr = QString::number(n), .status = c.status,
                 .taetigAb = c.ab, .taetigBis = c.bis});
        addRight(n, "Karteikarte");
        msgs_.clear();
        const LoginOutcome r = login(name, "geheim", today);
        EXPECT_EQ(r.status, c.locked ? S::Locked : S::Accepted) << n;
        EXPECT_EQ(msgs_.contains(kKontoGesperrt), c.locked) << n;
        // The fourth pass is accepted and sets level 2; the locked fifth must be back at 0.
        EXPECT_EQ(dm_.GlZugriff, c.locked ? 0 : 2) << n;
        // Works in both directions: a locked user keeps the old digest, an accepted one must have
        // lost it.
        EXPECT_EQ(stored(n) == MD5("geheim"), c.locked) << n;
        APZTabelle(dm_, 0, kApzLogin);
    }
}

TEST_F(Login, GuestIsWarnedAndLoggedInWithLevelZero) {
    addUser({.zugriff = 0});
    addRight(1, "Karteikarte");
    EXPECT_EQ(login("Meier", "geheim").status, S::Accepted);
    EXPECT_EQ(msgs_.texts(), QStringList{kGastZugriff});
    // Level 0 is also what a refusal leaves behind, so only the status tells a guest from a
    // refused user.
    EXPECT_EQ(dm_.GlZugriff, 0);
}

TEST_F(Login, NonNumericPersonnelNumberWarnsAndUsesTheRunningNumber) {
    // Two oddities in one row: a personnel number that is no number, and a menu one flag short.
    // Only the first brings a message.
    addUser({.lfdNr = 12, .personalNr = "A12", .menu = QString(24, '1')});
    addRight(12, "Karteikarte");
    EXPECT_EQ(login("Meier", "geheim").status, S::Accepted);
    EXPECT_EQ(msgs_.texts(), QStringList{personalNrFehler("Meier")});
    // The running number 12 steps in for the short number, while GlPersNr keeps the text "A12".
    EXPECT_EQ(dm_.GlNKz, "12");
    EXPECT_EQ(dm_.GlPersNr, "A12");
    EXPECT_EQ(dm_.GlMenu, QString(25, '0')) << "a menu of 24 flags is not used";
}

TEST_F(Login, LegacyPasswordsAreReplacedByArgon2idAtLogin) {
    struct Case { QString storedForm, pwd; };
    // The old forms in turn: MD5, clear text, an empty password, and MD5 of a text with an umlaut,
    // which matches only if typed text is reduced to seven bits in the same way.
    const Case cases[] = {{MD5("geheim"), "geheim"}, {"geheim", "geheim"}, {"", ""}, {MD5("Müller1"), "Müller1"}};
    int n = 0;
    for (const Case& c : cases) {
        ++n;
        addUser({.lfdNr = n, .name = QStringLiteral("U%1").arg(n), .kennwort = c.storedForm, .personalNr = QString::number(n)});
        addRight(n, "Karteikarte");
        ASSERT_EQ(login(QStringLiteral("U%1").arg(n), c.pwd).status, S::Accepted) << n;
        // Read again after the log-in, since that is what rewrites the row.
        const QString now = stored(n);
        EXPECT_TRUE(now.startsWith("$argon2id$")) << now.toStdString();
        EXPECT_EQ(verifyPassword(c.pwd, now), PasswordMatch::Yes);
        // For the MD5 rows the old digest itself is typed. For the clear text rows that would be
        // the right password, so an x is put in front: "geheim" is tried as "xgeheim" and the
        // empty one as "x".
        EXPECT_EQ(login(QStringLiteral("U%1").arg(n), c.storedForm == c.pwd ? "x" + c.pwd : c.storedForm).status,
                  S::WrongPassword)
            << "neither the old digest nor another text opens it";
        APZTabelle(dm_, 0, kApzLogin);
    }
}

TEST_F(Login, TypedDigestIsNoPassword) {
    addUser({.lfdNr = 1, .name = "A", .kennwort = MD5("geheim"), .personalNr = "1"});
    const QString argon = Kennwort_Digest("geheim");
    addUser({.lfdNr = 2, .name = "B", .kennwort = argon, .personalNr = "2"});
    addRight(1, "Karteikarte");
    addRight(2, "Karteikarte");
    // User A holds the old form and B the new one; typing the stored text itself opens neither.
    EXPECT_EQ(login("A", MD5("geheim")).status, S::WrongPassword);
    EXPECT_EQ(login("B", argon).status, S::WrongPassword);
    EXPECT_EQ(stored(1), MD5("geheim")) << "nothing is rewritten on a refusal";
}

TEST_F(Login, RepeatedFailuresSlowTheAnswerDown) {
    addUser({.kennwort = Kennwort_Digest("geheim")});
    addRight(1, "Karteikarte");
    for (int i = 0; i < 3; ++i) login("Meier", "falsch");
    // Three failures give two waits: the first attempt has no failure before it and does not
    // sleep, the second waits 500 ms and the third 1000.
    EXPECT_EQ(sleeps_, (std::vector<int>{500, 1000}));
    EXPECT_EQ(login("meier", "geheim").status, S::Accepted) << "never locked by failures";
    // The wait comes from the failures before, so even the right password is answered only after 3
    // times 500 ms.
    EXPECT_EQ(sleeps_.back(), 1500);
    sleeps_.clear();
    APZTabelle(dm_, 0, kApzLogin);
    login("Meier", "falsch");
    EXPECT_TRUE(sleeps_.empty()) << "a success starts the count again";
}

TEST_F(Login, UserWithoutAnyRightIsRefusedAndLeavesNoOpenLoginRow) {
    // The defaults are running number 1 and the clear text password "geheim", an old form that an
    // accepted log-in would have replaced.
    addUser({});
    const LoginOutcome r = login("Meier", "geheim");
    EXPECT_EQ(r.status, S::NoRights);
    EXPECT_EQ(msgs_.texts(), QStringList{keineBerechtigung("Meier", "")});
    EXPECT_EQ(dm_.GlZugriff, 0);
    // Only open rows are counted; a row that was written and closed again would be allowed.
    EXPECT_EQ(count("VAKO029 WHERE AUS IS NULL"), 0);
    EXPECT_EQ(stored(1), "geheim") << "a refused log-in rewrites no password";
}

// A cancelled log-in in hosted mode leaves no mapped drive and no dial-up behind; directly it does nothing.
TEST_F(Login, CancelInHostedModeRemovesTheDataDriveAndHangsUp) {
    const QString log = dir_.path() + QStringLiteral("/commands.log");
    const QString script = dir_.path() + QStringLiteral("/record.sh");
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The script stands in for the real commands and adds its arguments as one line to the log, so
    // the log shows what was called and in which order.
    f.write(QStringLiteral("#!/bin/sh\necho \"$*\" >> '%1'\n").arg(log).toUtf8());
    f.close();
    // Without the execute permission the script could not be started as a command.
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    ini("VPN", "VPNUnmountCmd", script + QStringLiteral(" unmount"));
    ini("VPN", "VPNDisconnectCmd", script + QStringLiteral(" hangup"));
    dm_.GlVPNLW1 = QStringLiteral("S:");
    // A second drive is set as well, to show that only the first one is unmounted.
    dm_.GLVPNLW2 = QStringLiteral("T:");
    // Reads the log afresh at each call. While no command has run there is no file, which gives an
    // empty list.
    auto commands = [&] {
        QFile in(log);
        return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()).split('\n', Qt::SkipEmptyParts) : QStringList();
    };

    dm_.GlVPN = false;
    LoginAbbruch(dm_);
    EXPECT_TRUE(commands().isEmpty());
    EXPECT_FALSE(dm_.GlAbbruch);

    dm_.GlVPN = true;
    LoginAbbruch(dm_);
    // The order counts: the drive is removed first, then the connection is closed.
    EXPECT_EQ(commands(), (QStringList{"unmount S:", "hangup"}));
    // With the flag cleared, a further call would do nothing, as in the direct case above.
    EXPECT_FALSE(dm_.GlVPN);
    EXPECT_TRUE(dm_.GlAbbruch);
}

TEST_F(Login, TenantModeLoadsTheClientAccessList) {
    addUser({.lfdNr = 3});
    addRight(3, "Karteikarte");
    // Client 17 comes twice and before 5. The list must hold each once and in order of number;
    // sorted as text, "17" would come before "5".
    for (int kunde : {17, 5, 17}) {
        testsupport::mitGenannten(conn(), "VAKO027", core::Record{{"Mandant", 1}, {"LfdNr_VAKO005", 3}, {"LfdNr_VAKO001", kunde}});
    }
    // Must be set before the log-in, which is what loads the list.
    dm_.GlMandSys = 1;
    ASSERT_EQ(login("Meier", "geheim").status, S::Accepted);
    EXPECT_EQ(dm_.GlLiZugriff001, (QStringList{"5", "17"}));
}

// ---- built-in service log-in -------------------------------------------------------------------

TEST_F(Login, ServiceLoginOnANewDatabase) {
    addUser({.lfdNr = 1, .zugriff = 8});   // an administrator without rights rows yet
    const LoginOutcome r = login("qor", "vemdalu");
    ASSERT_EQ(r.status, S::Accepted);
    EXPECT_TRUE(msgs_.shown().empty());
    EXPECT_TRUE(dm_.GlServiceLogin);
    EXPECT_EQ(dm_.GlZugriff, 99);
    EXPECT_EQ(dm_.GlNKz, "000");
    EXPECT_EQ(dm_.GlLfdNr005, 0);
    EXPECT_EQ(dm_.GlPersNr, "000");
    EXPECT_EQ(dm_.GlBenutzer, "admin");
    EXPECT_EQ(dm_.GlBenutzerName, "System, Administrator");
    EXPECT_EQ(dm_.GlMenu, "1" + QString(25, '0'));
    EXPECT_EQ(count("VAKO029"), 0) << "the service log-in writes no log-in row";
    // Staff names are found without regard to case, this one is not.
    EXPECT_EQ(login("QOR", "vemdalu").status, S::WrongPassword) << "the name is compared exactly";
}

TEST_F(Login, ServiceLoginOnAnEstablishedDatabaseNeedsTheConfiguredDigest) {
    addUser({.lfdNr = 1, .zugriff = 8});
    // An administrator who holds this right makes the database an established one, and from then
    // on the built-in password is refused.
    addRight(1, "Personal-Verwaltung", 1, 1);
    EXPECT_FALSE(serviceBootstrapOpen(dm_));
    EXPECT_EQ(login("qor", "vemdalu").status, S::WrongPassword);
    EXPECT_EQ(msgs_.texts(), QStringList{kKennwortInkorrekt});

    ini("Anwendung", "ServiceKennwort", MD5("Wartung-2025"));   // an old digest is not enough
    EXPECT_EQ(login("qor", "Wartung-2025").status, S::WrongPassword);

    // Only a digest in the new form is accepted from the settings, and it does not bring the
    // built-in password back.
    ini("Anwendung", "ServiceKennwort", Kennwort_Digest("Wartung-2025"));
    EXPECT_EQ(login("qor", "vemdalu").status, S::WrongPassword);
    ASSERT_EQ(login("qor", "Wartung-2025").status, S::Accepted);
    EXPECT_TRUE(dm_.GlServiceLogin);
    EXPECT_EQ(dm_.GlZugriff, 99);
}

TEST_F(Login, StaffMemberCalledAdminGetsTableRightsOnly) {
    // The name equals the GlBenutzer of the service log-in, and the level is high. Neither may
    // open functions without a rights row; that depends on GlServiceLogin alone.
    addUser({.lfdNr = 6, .name = "admin", .zugriff = 8});
    addRight(6, "Karteikarte");
    ASSERT_EQ(login("admin", "geheim").status, S::Accepted);
    EXPECT_FALSE(dm_.GlServiceLogin);
    EXPECT_FALSE(Funktions_Zugriff(dm_, "Buchhaltung"));
    EXPECT_EQ(msgs_.texts().last(), keineBerechtigung("admin", "Buchhaltung"));
    // The function is found although it is written in lower case here.
    EXPECT_TRUE(Funktions_Zugriff(dm_, "karteikarte"));
    EXPECT_EQ(dm_.GlZ1, 0);
    EXPECT_EQ(dm_.GlZ2, 1);
}

TEST_F(Login, StaffMemberCalledAdministratorWithoutRowsCannotLogIn) {
    // Level 8 does not replace the missing rights rows, and neither does the name.
    addUser({.lfdNr = 6, .name = "administrator", .zugriff = 8});
    EXPECT_EQ(login("administrator", "geheim").status, S::NoRights);
}

// ---- password change --------------------------------------------------------------------------

class PasswordChange : public testsupport::LoginDb {
protected:
    void SetUp() override {
        // Has to come first, because the rows and the log-in below need the database it prepares.
        LoginDb::SetUp();
        // personnel number and running number differ: the own row is found by the running number
        addUser({.lfdNr = 5, .name = "Meier", .kennwort = Kennwort_Digest("alt"), .personalNr = "77"});
        // The numbers cross over: Meier is row 5 with personnel number 77, Schulz row 77 with
        // personnel number 5. A lookup by the wrong number would hit the other user.
        addUser({.lfdNr = 77, .name = "Schulz", .kennwort = "schulz", .personalNr = "5"});
        addRight(5, "Karteikarte");
        // Puts running number 5 into dm_, which the password functions use to find the row.
        ASSERT_EQ(login("Meier", "alt").status, S::Accepted);
        msgs_.clear();
    }
};

TEST_F(PasswordChange, ReadsTheOwnRow) {
    const Kennung k = LiesKennung(dm_);
    ASSERT_TRUE(k.found);
    EXPECT_EQ(k.bName, "Meier, Hans");
    EXPECT_EQ(k.suchName, "Meier");
    EXPECT_TRUE(altesKennwortOk(dm_, "alt"));
    // This is the password of row 77, so accepting it would mean that the wrong row was read.
    EXPECT_FALSE(altesKennwortOk(dm_, "schulz"));
}

TEST_F(PasswordChange, ChecksBeforeSaving) {
    using R = KennwortAendResult::Status;
    struct Case { QString alt, neu, wh; R status; QString message; };
    // Each case can fail at one check only: the first has a valid new pair, the second differs in
    // the last character, and the third repeats correctly but is empty.
    const Case cases[] = {
        {"falsch", "neu-123", "neu-123", R::WrongOld, kKennwortFalsch},
        {"alt", "neu-123", "neu-124", R::Refused, kKennwortWiederholung},
        {"alt", "", "", R::Refused, kKennwortLeer},
    };
    const QString before = stored(5);
    for (const Case& c : cases) {
        const KennwortAendResult r = SchreibKennung(dm_, c.alt, c.neu, c.wh);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.message, c.message);
    }
    // Saving even the same password again would change the text because of the salt, so equal text
    // proves that nothing was written.
    EXPECT_EQ(stored(5), before);
}

TEST_F(PasswordChange, SavesAnArgon2idDigestOfTheNewPasswordOnTheOwnRowOnly) {
    const KennwortAendResult r = SchreibKennung(dm_, "alt", "neu-123", "neu-123");
    EXPECT_EQ(r.status, KennwortAendResult::Status::Saved);
    EXPECT_EQ(r.message, kKennwortGespeichert);
    EXPECT_TRUE(stored(5).startsWith("$argon2id$"));
    EXPECT_EQ(verifyPassword("neu-123", stored(5)), PasswordMatch::Yes);
    EXPECT_EQ(stored(77), "schulz");
}

// Locked or out of his validity since his log-in, he changes not even his own password.
TEST_F(PasswordChange, ALockedAccountChangesNoPassword) {
    const std::pair<const char*, QVariantList> sperren[] = {
        {"UPDATE VAKO005 SET Status=? WHERE LfdNr=?", {"S", 5}},
        {"UPDATE VAKO005 SET TaetigBis=? WHERE LfdNr=?", {QDate::currentDate().addDays(-1), 5}},
    };
    for (const auto& [sql, werte] : sperren) {
        SCOPED_TRACE(sql);
        // Clears both locks at the start of each pass; otherwise the status S of the first would
        // still refuse the second and hide the date check. The empty QVariant with a date type is
        // bound as NULL.
        conn().execute("UPDATE VAKO005 SET Status=?, TaetigBis=? WHERE LfdNr=?", {"A", QVariant(QMetaType(QMetaType::QDate)), 5});
        const QString vorher = stored(5);
        conn().execute(sql, werte);
        // The old password and the new pair are right, so only the lock can be the reason for the
        // refusal.
        const KennwortAendResult r = SchreibKennung(dm_, "alt", "neu-123", "neu-123");
        EXPECT_EQ(r.status, KennwortAendResult::Status::Refused);
        EXPECT_EQ(r.message, kKontoGesperrt);
        EXPECT_EQ(stored(5), vorher);
    }
}

TEST_F(PasswordChange, ServiceLoginHasNoRowToChange) {
    // Replaces the log-in made in SetUp by the state a service log-in leaves: the flag set and
    // running number 0, which belongs to no row.
    dm_.GlServiceLogin = true;
    dm_.GlLfdNr005 = 0;
    EXPECT_FALSE(LiesKennung(dm_).found);
    EXPECT_EQ(SchreibKennung(dm_, "x", "neu-123", "neu-123").message, kKennwortAendFehler);
}

TEST(PasswordHint, SixCharactersOrFewerAreUnsafe) {
    // Six characters still bring the hint, seven give an empty text.
    EXPECT_EQ(kennwortHinweis("123456"), kKennwortUnsicher);
    EXPECT_EQ(kennwortHinweis("1234567"), "");
}

} // namespace
