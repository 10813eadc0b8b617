/*
 * Tests for the staff master data: the input check, saving, searching and the row colour. The pure
 * helpers run through plain tables of cases, while whatever needs the database uses the Personal
 * fixture, whose dm_ carries the caller in GlServiceLogin, GlZugriff and GlLfdNr005. The usual
 * path fills a PersonalEingabe, hands it to speicherePersonal with key 0 for a new user or his
 * LfdNr for a stored one, and compares the PersonalErgebnis with the rows in VAKO005 (staff) and
 * VAKO028 (rights). SetUp leaves the service log-in active, so a test that plays an ordinary
 * caller has to set those three fields or log in before it saves.
 */
#include "contacts/Vako_Personal.h"

#include "contacts/EinfuegenScheitert.h"

#include "core/Funktions_Zugriff.h"
#include "core/LoginDb.h"
#include "core/VakoZugang.h"
#include "support/ZweiterArbeitsplatz.h"

#include <functional>
#include <gtest/gtest.h>

using namespace contacts;
using core::Record;

namespace {

class Personal : public testsupport::LoginDb {
protected:
    // The base has to run first: the assignments after it put the caller into dm_, and a later
    // base set-up could overwrite them.
    void SetUp() override {
        LoginDb::SetUp();
        // This mark is what the save writes as ErstKenn into a new row and as AendKenn into a
        // changed one; the tests compare both with "5".
        dm_.GlNKz = QStringLiteral("5");
        // the staff are set up by the service log-in, as on the first day
        dm_.GlServiceLogin = true;
        dm_.GlZugriff = 99;
    }
    // A complete own staff member as the form hands him over.
    static PersonalEingabe eingabe(const QString& suchName = QStringLiteral("Meier")) {
        // The input passes the check as it stands, so a test alters just the field it is about.
        // PersonalNr holds "00000", the provisional number of an empty table, which the save of a
        // new user replaces by one made from his key.
        PersonalEingabe e;
        e.felder = Record{{"SuchName", suchName}, {"Name1", "Meier"},     {"Name2", "Hans"},
                          {"Name4", "Prüfer"},    {"PersonalNr", "00000"}, {"Ort", "Bonn"}};
        e.zugriff = 2;
        // Entry 2 puts the one at the third place of the menu profile, which the save test expects
        // in the Menu column.
        e.menuIndex = 2;
        // Password and repetition must be set together; if they differ, the check refuses the
        // input with kKennwortWiederholen.
        e.kennwort = e.wiederholung = QStringLiteral("sandkasten");
        return e;
    }
    // The row must exist, because the result of first() is dereferenced without a test.
    db::Row zeile(int lfdNr) { return *conn().first("SELECT * FROM VAKO005 WHERE LfdNr=?", {lfdNr}); }
    // Another administrator, holding every right, to act as the caller.
    void zweiterAdministrator(int lfdNr) {
        // Setting GlZugriff and GlLfdNr005 in dm_ is not enough to act as an administrator, since
        // the save judges the caller by his stored row. So a staff row of level 8 is written, and
        // with it a right for each listed function.
        addUser({.lfdNr = lfdNr, .name = "Zweiter", .zugriff = 8, .personalNr = QString::number(lfdNr)});
        for (const QString& f : core::funktionsListe()) addRight(lfdNr, f, 1, 1);
    }
};

// ---- numbering, profile, status ------------------------------------------------------------------

TEST(PersonalNummer, PaddedByTheRunningNumbersLength) {
    // One and two digits are filled up to three characters, 7 giving "007" and 12 giving "012".
    // From three digits on, one zero still goes in front, so 123 becomes "0123" and the width
    // grows with the number.
    const std::pair<int, const char*> cases[] = {{1, "001"}, {7, "007"}, {12, "012"}, {123, "0123"}, {1234, "01234"}};
    for (const auto& [lfdNr, expect] : cases) EXPECT_EQ(personalNrFuer(lfdNr), expect) << lfdNr;
}

// The number shown before saving is the highest LfdNr itself, not the next one: with 42 stored it
// is "00042". It is a preview, and the final number is formed from the key the new row receives.
TEST_F(Personal, ProvisionalNumberIsTheHighestRunningNumberPaddedToFive) {
    EXPECT_EQ(PersNr_Neu(dm_), "00000");
    addUser({.lfdNr = 42});
    EXPECT_EQ(PersNr_Neu(dm_), "00042");
}

// A profile is 25 characters long with a one at the chosen position; -1 stands for no choice and
// gives zeros throughout.
TEST(MenuProfil, ChosenEntryPutsItsOneAndIsReadBack) {
    EXPECT_EQ(menuProfil(-1), "0000000000000000000000000");
    EXPECT_EQ(menuProfil(0), "1000000000000000000000000");
    EXPECT_EQ(menuProfil(2), "0010000000000000000000000");
    // bisher is the choice in force so far. It comes back when the text does not have the full
    // length, so 24 characters with bisher 3 give 3. A full profile without a one among its first
    // four places gives -1 instead, whatever bisher was.
    struct Case { QString menu; int bisher, expect; };
    const Case cases[] = {
        {"0010000000000000000000000", 0, 2},
        {"0001100000000000000000000", -1, 3},    // the first one counts
        {"0000000000000000000000000", 1, -1},
        {"0000100000000000000000000", 1, -1},    // beyond the four entries
        {"100000000000000000000000", 3, 3},      // 24 characters: the choice stays
        {"", 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(menuProfilAus(c.menu, c.bisher), c.expect) << c.menu.toStdString();
}

TEST(Gueltigkeit, DatesTurnTheStatusChoice) {
    // Today is handed in, so the results do not depend on the clock. The end date counts from its
    // own day: 10 June on 10 June already gives "S", 11 June gives no status. A start of today
    // gives "A", one of yesterday gives none.
    const QDate heute(2024, 6, 10);
    EXPECT_EQ(statusNachGueltigBis(QDate(2024, 6, 10), heute), "S");
    EXPECT_EQ(statusNachGueltigBis(QDate(2024, 6, 11), heute), "");
    EXPECT_EQ(statusNachGueltigBis(QDate(2000, 1, 1), heute), "") << "01.01.2000 stands for an open date";
    EXPECT_EQ(statusNachGueltigAb(QDate(2024, 6, 10), heute), "A");
    EXPECT_EQ(statusNachGueltigAb(QDate(2024, 6, 9), heute), "");
}

// ---- input check ---------------------------------------------------------------------------------

TEST(Plausi, AdminNamesAreRefusedInAnyCase) {
    // The whole name is compared, not its beginning, which is why "admin2" and "administratorin"
    // pass.
    const std::pair<const char*, bool> cases[] = {
        {"admin", false}, {"ADMIN", false}, {"Administrator", false}, {"aDmInIsTrAtOr", false},
        {"admin2", true}, {"administratorin", true}, {"Meier", true}};
    for (const auto& [name, ok] : cases) {
        PersonalEingabe e;
        // The other fields are filled, so that the search name alone decides whether the check
        // passes.
        e.felder = Record{{"SuchName", name}, {"Name1", "M"}, {"Name2", "H"}, {"Name4", "T"}, {"PersonalNr", "1"}};
        const PersonalPruefung p = Plausi_BSEingabe(e, false);
        EXPECT_EQ(p.ok, ok) << name;
        EXPECT_EQ(p.meldungen.contains("nicht zulässig"), !ok) << name;
    }
}

TEST(Plausi, MessagesAndWhatFails) {
    // meldungen joins the texts in the order of the checks and holds warnings too, so it can be
    // filled while ok is true, as with the missing activity. fokus names the first field that
    // fails: with first name and number both missing it is Name2. A numeric dienstleister such as
    // "17" waives first name, activity and number; "x" is no number, so the ordinary rules apply.
    struct Case {
        const char* name;
        Record felder;
        QString dienstleister;
        bool ok;
        QString meldungen;
        const char* fokus;
    };
    const Record voll{{"SuchName", "M"}, {"Name1", "M"}, {"Name2", "H"}, {"Name4", "T"}, {"PersonalNr", "1"}};
    const Case cases[] = {
        {"complete", voll, "", true, "", ""},
        {"empty search name", Record{{"Name1", "M"}, {"Name2", "H"}, {"Name4", "T"}, {"PersonalNr", "1"}}, "", false,
         kPersonalSuchnameLeer, "SuchName"},
        {"no activity only warns", Record{{"SuchName", "M"}, {"Name1", "M"}, {"Name2", "H"}, {"PersonalNr", "1"}}, "", true,
         kTaetigkeitLeer, ""},
        {"first name and number", Record{{"SuchName", "M"}, {"Name1", "M"}}, "", false,
         kVornameLeer + kTaetigkeitLeer + kPersonalNrLeer, "Name2"},
        {"service provider's staff", Record{{"SuchName", "M"}, {"Name1", "Firma"}}, "17", true, "", ""},
        {"not a provider number", Record{{"SuchName", "M"}, {"Name1", "Firma"}}, "x", false,
         kVornameLeer + kTaetigkeitLeer + kPersonalNrLeer, "Name2"},
    };
    for (const Case& c : cases) {
        PersonalEingabe e;
        e.felder = c.felder;
        e.dienstleister = c.dienstleister;
        // Checked as a stored user, because a new one without a password would be refused for that
        // and hide what the case is about.
        const PersonalPruefung p = Plausi_BSEingabe(e, false);
        EXPECT_EQ(p.ok, c.ok) << c.name;
        EXPECT_EQ(p.meldungen, c.meldungen) << c.name;
        EXPECT_EQ(p.fokus, c.fokus) << c.name;
    }
}

TEST(Plausi, Passwords) {
    // neu becomes the second argument of the check, seite the flag berechtigungSeite. A text in
    // fehler goes with ok being false, one in warnung leaves it true. The placeholder means "keep
    // the stored password", so it passes for a stored user but counts as no password for a new
    // one, who has nothing to keep. Differing entries are refused even when the rights page is not
    // the one shown.
    struct Case {
        const char* name;
        bool neu, seite;
        QString kennwort, wiederholung;
        bool ok;
        QString fehler, warnung;
    };
    const Case cases[] = {
        {"new user without password", true, false, "", "", false, kKennwortNeuFehlt, ""},
        {"new user with the placeholder", true, true, "*****", "*****", false, kKennwortNeuFehlt, ""},
        {"new user with password", true, false, "sandkasten", "sandkasten", true, "", ""},
        {"repetition differs on another page", false, false, "sandkasten", "sandkaste", false, kKennwortWiederholen, ""},
        {"stored password kept", false, true, "*****", "*****", true, "", ""},
        {"no password on the rights page", false, true, "", "", true, "", kKeinKennwort},
        {"no password elsewhere", false, false, "", "", true, "", ""},
    };
    for (const Case& c : cases) {
        PersonalEingabe e;
        e.felder = Record{{"SuchName", "M"}, {"Name1", "M"}, {"Name2", "H"}, {"Name4", "T"}, {"PersonalNr", "1"}};
        e.kennwort = c.kennwort;
        e.wiederholung = c.wiederholung;
        e.berechtigungSeite = c.seite;
        const PersonalPruefung p = Plausi_BSEingabe(e, c.neu);
        EXPECT_EQ(p.ok, c.ok) << c.name;
        EXPECT_EQ(p.kennwortFehler, c.fehler) << c.name;
        EXPECT_EQ(p.kennwortWarnung, c.warnung) << c.name;
    }
}

// ---- save ----------------------------------------------------------------------------------------

TEST_F(Personal, NewUserGetsNumberDigestAndDefaultRightsAndCanLogIn) {
    // The existing row 6 makes the new key predictable: the save has to take 7 and form "007" from
    // it. His right belongs to another user, so the counts below filter by LfdNr_VAKO005.
    addUser({.lfdNr = 6, .name = "Alt"});
    addRight(6, "Karteikarte");
    const PersonalErgebnis r = speicherePersonal(dm_, eingabe("Meier2"), 0);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    EXPECT_EQ(r.key, 7);
    EXPECT_EQ(r.personalNr, "007");
    EXPECT_TRUE(r.rechteAngelegt);
    EXPECT_TRUE(dm_.GlModify);

    const db::Row z = zeile(7);
    EXPECT_EQ(z.str("PersonalNr"), "007") << "the provisional number is replaced";
    EXPECT_EQ(z.str("TreeTitle"), "Meier2");
    EXPECT_EQ(z.toInt("Mandant"), 1);
    EXPECT_EQ(z.str("ErstKenn"), "5");
    EXPECT_EQ(z.str("Menu"), "0010000000000000000000000");
    // No status was chosen and no end of validity given, which the save turns into "A".
    EXPECT_EQ(z.str("Status"), "A");
    EXPECT_EQ(z.toInt("Dienstleister"), 0);
    EXPECT_TRUE(z.str("Kennwort").startsWith("$argon2id$"));
    // The column holds an Argon2id digest and not the typed text, so the password is verified
    // against it instead of being compared.
    EXPECT_EQ(core::verifyPassword("sandkasten", z.str("Kennwort")), core::PasswordMatch::Yes);

    // level 2: every function of the list but the restricted ones
    const QStringList liste = core::funktionsListe();
    // Restricted functions get a row as well, but without all three rights. The first count
    // therefore equals the whole list, the second one the unrestricted functions.
    EXPECT_EQ(count("VAKO028 WHERE LfdNr_VAKO005=?", {7}), liste.size());
    EXPECT_EQ(count("VAKO028 WHERE LfdNr_VAKO005=? AND Lesen=1 AND Aendern=1 AND Schreiben=1", {7}),
              std::count_if(liste.begin(), liste.end(), [](const QString& f) { return !core::isRestricted(f); }));

    // The log-in name is given in lower case although "Meier2" is stored, so case must not matter
    // here. A successful log-in replaces the caller in dm_: GlNKz changes from the "5" of SetUp to
    // "7", and the menu is the one just saved.
    ASSERT_EQ(login("meier2", "sandkasten").status, core::LoginOutcome::Status::Accepted)
        << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(dm_.GlLfdNr005, 7);
    EXPECT_EQ(dm_.GlNKz, "7");
    EXPECT_EQ(dm_.GlMenu, "0010000000000000000000000");
}

TEST_F(Personal, OnlyTheFirstAdministratorWithRightsClosesTheServiceLogIn) {
    PersonalEingabe e = eingabe("Prüfer");
    // A level 2 user is saved first, so the closing reported for the next save is due to her level
    // 8 and not to her being the first row in the table.
    ASSERT_TRUE(speicherePersonal(dm_, e, 0).ok());
    e = eingabe("Chefin");
    e.zugriff = 8;
    const PersonalErgebnis erster = speicherePersonal(dm_, e, 0);
    ASSERT_TRUE(erster.ok()) << erster.message.toStdString();
    EXPECT_TRUE(erster.dienstAnmeldungGeschlossen);
    EXPECT_FALSE(core::serviceBootstrapOpen(dm_));

    // logged in, she holds every function a window checks, without a refusal
    ASSERT_EQ(login("chefin", "sandkasten").status, core::LoginOutcome::Status::Accepted) << msgs_.texts().join("|").toStdString();
    // The log-in has put her into dm_, so the loop tests the default rights her own level
    // received, restricted functions included. A refusal would leave a message, hence the check
    // for an empty list after it.
    for (const QString& funktion : core::funktionsListe()) EXPECT_TRUE(core::Funktions_Zugriff(dm_, funktion)) << funktion.toStdString();
    EXPECT_TRUE(msgs_.texts().isEmpty()) << msgs_.texts().join("|").toStdString();

    e = eingabe("Chef2");
    e.zugriff = 9;
    EXPECT_FALSE(speicherePersonal(dm_, e, 0).dienstAnmeldungGeschlossen) << "closed already";
}

// Nothing that later becomes of the first administrator opens the published password again; the
// configured one stays the way back for a firm that lost him.
TEST_F(Personal, TheServiceLogInStaysClosedWhateverBecomesOfTheFirstAdministrator) {
    PersonalEingabe chefin = eingabe("Chefin");
    chefin.zugriff = 8;
    const PersonalErgebnis erster = speicherePersonal(dm_, chefin, 0);
    ASSERT_TRUE(erster.ok() && erster.dienstAnmeldungGeschlossen) << erster.message.toStdString();
    zweiterAdministrator(90);
    const int k = int(erster.key);
    // With the placeholder the repeated saves leave her password alone and change nothing but
    // level and status.
    chefin.kennwort = chefin.wiederholung = kKennwortPlatzhalter;
    // The lambda has to return void, because ASSERT_TRUE leaves the enclosing function with a
    // plain return. A failure thus ends this one call and not the whole test.
    const auto speichern = [&](int zugriff, const QString& status) {
        PersonalEingabe e = chefin;
        e.zugriff = zugriff;
        e.status = status;
        // The caller is set on each call, since the log-in attempt in the loop works on the same
        // dm_. 90 is the stored row of the second administrator.
        dm_.GlServiceLogin = false;   // another administrator at work
        dm_.GlZugriff = 8;
        dm_.GlLfdNr005 = 90;
        const PersonalErgebnis r = speicherePersonal(dm_, e, k);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
    };
    // The order matters: each step but the last starts from an administrator with rights, which
    // the loop restores after the step before it. Deleting her comes last, because after that
    // there is no row left to restore.
    const std::pair<const char*, std::function<void()>> schritte[] = {
        {"lowered to level 2", [&] { speichern(2, "A"); }},
        {"locked", [&] { speichern(8, "S"); }},
        {"rights taken", [&] { conn().execute("DELETE FROM VAKO028 WHERE LfdNr_VAKO005=?", {k}); }},
        {"deleted", [&] {
             conn().execute("DELETE FROM VAKO028 WHERE LfdNr_VAKO005=?", {k});
             conn().execute("DELETE FROM VAKO005 WHERE LfdNr=?", {k});
         }},
    };
    for (const auto& [was, tun] : schritte) {
        SCOPED_TRACE(was);
        tun();
        EXPECT_EQ(login("qor", "vemdalu").status, core::LoginOutcome::Status::WrongPassword);
        EXPECT_FALSE(core::serviceBootstrapOpen(dm_));
        // Saving her at level 8 also brings back rights that were taken away, since a user without
        // any rights row receives the defaults of his level. After the deletion the count is 0 and
        // the step is skipped.
        if (count("VAKO005 WHERE LfdNr=?", {k}) == 1) speichern(8, "A");   // an administrator with rights again
    }
    // The setting holds a digest, not the plain password. With it the service log-in is accepted
    // again, although the bootstrap was found closed in each step above.
    ini("Anwendung", "ServiceKennwort", core::Kennwort_Digest("Wartung-2025"));
    ASSERT_EQ(login("qor", "Wartung-2025").status, core::LoginOutcome::Status::Accepted) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(dm_.GlZugriff, 99);
}

// A database whose administrator was saved before the closing was recorded counts as closed, and stays so.
TEST_F(Personal, AnOlderDatabaseWithAnAdministratorStaysClosedWhenHeIsLowered) {
    // The row is inserted directly and not through speicherePersonal, so no closing gets recorded.
    // The first log-in attempt must be refused because of the stored administrator alone.
    addUser({.lfdNr = 4, .name = "Chefin", .zugriff = 8, .personalNr = "004"});
    addRight(4, "Personal-Verwaltung", 1, 1);
    EXPECT_EQ(login("qor", "vemdalu").status, core::LoginOutcome::Status::WrongPassword);
    PersonalEingabe e = eingabe("Chefin");
    e.felder.set("PersonalNr", "004");
    e.kennwort = e.wiederholung = kKennwortPlatzhalter;
    zweiterAdministrator(90);
    dm_.GlServiceLogin = false;   // another administrator lowers her
    dm_.GlZugriff = 8;
    dm_.GlLfdNr005 = 90;
    ASSERT_TRUE(speicherePersonal(dm_, e, 4).ok());
    EXPECT_EQ(login("qor", "vemdalu").status, core::LoginOutcome::Status::WrongPassword);
}

// The closing is recorded with the administrator's rights or not at all.
TEST_F(Personal, AFailedSaveOfTheFirstAdministratorLeavesTheServiceLogInOpen) {
    // The insert of row 1 into VAKO057 is made to fail, after which neither the staff row nor its
    // rights may remain. The three writes therefore have to succeed or be undone together.
    testsupport::einfuegenScheitert(conn(), "VAKO057", "LfdNr", 1);
    PersonalEingabe e = eingabe("Chefin");
    e.zugriff = 8;
    EXPECT_EQ(speicherePersonal(dm_, e, 0).status, PersonalErgebnis::Status::Failed);
    EXPECT_EQ(count("VAKO005"), 0);
    EXPECT_EQ(count("VAKO028"), 0);
    // The block is lifted before the last question, so that it cannot influence the answer.
    testsupport::schreibenGelingt(conn(), "INSERT", "VAKO057");
    EXPECT_TRUE(core::serviceBootstrapOpen(dm_));
}

TEST_F(Personal, AUserBelowAdministratorLeavesTheServiceLogInOpen) {
    EXPECT_FALSE(speicherePersonal(dm_, eingabe(), 0).dienstAnmeldungGeschlossen);
    EXPECT_TRUE(core::serviceBootstrapOpen(dm_));
}

TEST_F(Personal, RefusedSaveWritesNothing) {
    // Two reasons for a refusal: a reserved name, and a new user whose password field still shows
    // the placeholder. Refused means the input was turned down; a write that breaks off in the
    // database is reported as Failed.
    PersonalEingabe e = eingabe("ADMIN");
    EXPECT_EQ(speicherePersonal(dm_, e, 0).status, PersonalErgebnis::Status::Refused);
    e = eingabe();
    e.kennwort = e.wiederholung = kKennwortPlatzhalter;
    EXPECT_EQ(speicherePersonal(dm_, e, 0).status, PersonalErgebnis::Status::Refused);
    EXPECT_EQ(count("VAKO005"), 0);
    EXPECT_EQ(count("VAKO028"), 0);
}

TEST_F(Personal, FailingRightsLeaveNoHalfUser) {
    // the rights rows are numbered after the staff row; the seventh function's row fails
    testsupport::einfuegenScheitert(conn(), "VAKO028", "LfdNr", 7);
    // When the seventh rights row fails, the staff row and six rights rows have already been
    // inserted. Counts of zero thus show that the save was undone as a whole.
    const PersonalErgebnis r = speicherePersonal(dm_, eingabe(), 0);
    EXPECT_EQ(r.status, PersonalErgebnis::Status::Failed);
    EXPECT_EQ(count("VAKO005"), 0);
    EXPECT_EQ(count("VAKO028"), 0);
    // A transaction left open would take in the next statements on this connection, so a failed
    // save has to end its own.
    EXPECT_FALSE(conn().inTransaction());
}

TEST_F(Personal, ChangedUserKeepsNumberRightsAndStoredPasswordUnlessANewOneIsTyped) {
    const QString alt = core::Kennwort_Digest("geheim");
    addUser({.lfdNr = 12, .name = "Meier", .kennwort = alt, .zugriff = 1, .personalNr = "012"});
    addRight(12, "Karteikarte", 0);   // his own rights, even a refusing one, are left alone
    PersonalEingabe e = eingabe("Meier");
    e.felder.set("PersonalNr", "012");
    e.felder.set("Ort", "Köln");
    e.kennwort = e.wiederholung = kKennwortPlatzhalter;
    PersonalErgebnis r = speicherePersonal(dm_, e, 12);
    ASSERT_TRUE(r.ok()) << r.message.toStdString();
    // One existing rights row is enough to keep the defaults away, even though the save raises him
    // from level 1 to 2.
    EXPECT_FALSE(r.rechteAngelegt);
    db::Row z = zeile(12);
    // Equality with the old digest shows that the column was left untouched and the placeholder
    // was not hashed as if it were a password.
    EXPECT_EQ(z.str("Kennwort"), alt);
    EXPECT_EQ(z.str("PersonalNr"), "012");
    EXPECT_EQ(z.str("Ort"), "Köln");
    EXPECT_EQ(z.str("AendKenn"), "5");
    EXPECT_EQ(count("VAKO005"), 1);
    EXPECT_EQ(count("VAKO028"), 1);

    e.kennwort = e.wiederholung = QString();
    ASSERT_TRUE(speicherePersonal(dm_, e, 12).ok());
    EXPECT_EQ(zeile(12).str("Kennwort"), alt) << "an empty field keeps it too";

    e.kennwort = e.wiederholung = QStringLiteral("neuesKennwort");
    ASSERT_TRUE(speicherePersonal(dm_, e, 12).ok());
    EXPECT_EQ(core::verifyPassword("neuesKennwort", zeile(12).str("Kennwort")), core::PasswordMatch::Yes);
}

TEST_F(Personal, ChangedUserWithoutRightsGetsTheDefaultsOfHisLevel) {
    addUser({.lfdNr = 3, .name = "Gast", .zugriff = 0, .personalNr = "003"});
    PersonalEingabe e = eingabe("Gast");
    e.zugriff = 0;
    e.kennwort.clear();
    ASSERT_TRUE(speicherePersonal(dm_, e, 3).rechteAngelegt);
    // Both counts are equal when no readable function carries a further right, so level 0 comes
    // out as read-only.
    EXPECT_EQ(count("VAKO028 WHERE LfdNr_VAKO005=? AND Lesen=1 AND Vollzugriff=? AND Aendern=? AND Schreiben=?", {3, 0, 0, 0}),
              count("VAKO028 WHERE LfdNr_VAKO005=? AND Lesen=1", {3}));
    // Without this check the comparison above would also hold for 0 and 0, that is, if no function
    // were readable at all.
    EXPECT_GT(count("VAKO028 WHERE LfdNr_VAKO005=? AND Lesen=1", {3}), 0);
}

TEST_F(Personal, StatusWithoutChoiceFollowsTheEndOfValidity) {
    const QDate heute(2024, 6, 10);
    // An empty status leaves the decision to the end date in bis: with today at 10 June 2024, an
    // end on that day gives "S" and one on the 11th gives "A". A chosen status is kept even
    // against the date, as "A" with an end in January shows.
    struct Case { QString status; QVariant bis; const char* expect; };
    const Case cases[] = {
        {"", QDate(2024, 6, 10), "S"},
        {"", QDate(2024, 6, 11), "A"},
        {"", QVariant(), "A"},
        {"A", QDate(2024, 1, 1), "A"},   // the choice wins
        {"S", QVariant(), "S"},
    };
    int n = 0;
    for (const Case& c : cases) {
        PersonalEingabe e = eingabe(QStringLiteral("User%1").arg(++n));
        e.status = c.status;
        e.felder.set("TaetigBis", c.bis);
        // Key 0 creates a new user in each round. The empty fourth argument passes no earlier
        // reading of the row, and the fixed date takes the place of today.
        const PersonalErgebnis r = speicherePersonal(dm_, e, 0, {}, heute);
        ASSERT_TRUE(r.ok()) << r.message.toStdString();
        EXPECT_EQ(zeile(r.key).str("Status"), c.expect) << n;
    }
}

// ---- search and display --------------------------------------------------------------------------

TEST_F(Personal, SearchFindsWithoutRegardToCaseInTheTriggeringFieldsOrder) {
    addUser({.lfdNr = 1, .name = "Zander"});
    addUser({.lfdNr = 2, .name = "Müller"});
    addUser({.lfdNr = 3, .name = "Amsel"});
    // Müller is left without a place, so the search for "bon" must pass him over. The other two
    // share theirs, which leaves their order to the name: Amsel comes before Zander although his
    // key is higher.
    conn().execute("UPDATE VAKO005 SET Ort=?, PLZS=? WHERE LfdNr IN (?,?)", {QStringLiteral("Bonn"), QStringLiteral("53111"), 1, 3});
    auto namen = [](const db::Rows& rows) {
        QStringList out;
        for (const db::Row& r : rows) out << r.str("SuchName");
        return out.join(',');
    };
    // The third argument names the field that triggered the search and decides the sorting; with
    // Keins the rows come in the order of their keys. "MÜLL" finding Müller shows that umlauts are
    // matched without regard to case too.
    EXPECT_EQ(namen(Filter_005(dm_, {.suchName = "MÜLL"}, SuchFeld::SuchName)), "Müller");
    EXPECT_EQ(namen(Filter_005(dm_, {.ort = "bon"}, SuchFeld::Ort)), "Amsel,Zander");
    EXPECT_EQ(namen(Filter_005(dm_, {.suchName = "%"}, SuchFeld::SuchName)), "") << "typed wildcards are text";
    EXPECT_EQ(namen(Filter_005(dm_, {}, SuchFeld::Keins)), "Zander,Müller,Amsel");
    EXPECT_EQ(namen(SQL_VAKO005(dm_, 2)), "Müller");
}

TEST_F(Personal, RowColourLaterRuleWins) {
    const QDateTime jetzt(QDate(2024, 6, 10), QTime(9, 0));
    // A start date colours the row only while it lies ahead, so today's is Standard, whereas an
    // end date of today already turns it grey. In the last case all three rules apply, a future
    // start, a past end and the lock, and the lock's red stands.
    struct Case { QVariant ab, bis; QString status; ZeilenFarbe expect; };
    const Case cases[] = {
        {QVariant(), QVariant(), "A", ZeilenFarbe::Standard},
        {QDate(2024, 6, 11), QVariant(), "A", ZeilenFarbe::Blau},
        {QDate(2024, 6, 10), QVariant(), "A", ZeilenFarbe::Standard},
        {QVariant(), QDate(2024, 6, 10), "A", ZeilenFarbe::GrauKursiv},
        {QDate(2024, 6, 11), QDate(2024, 6, 1), "S", ZeilenFarbe::Rot},
    };
    int n = 0;
    for (const Case& c : cases) {
        addUser({.lfdNr = ++n, .name = QStringLiteral("U%1").arg(n), .status = c.status, .taetigAb = c.ab, .taetigBis = c.bis});
        EXPECT_EQ(zeilenFarbe(zeile(n), jetzt), c.expect) << n;
    }
}

} // namespace

// Nobody gives a level above his own, nor changes anything of a user above it; what is refused writes
// nothing. An administrator may, and the service log-in may do all. The caller is judged by his stored row.
TEST_F(Personal, NobodyGivesALevelAboveHisOwnNorChangesAUserAboveIt) {
    // Runs under the service log-in from SetUp, so the three levels can be handed out freely. It
    // returns the key, which is why it uses EXPECT_TRUE: ASSERT_TRUE cannot stand in a function
    // that returns a value.
    const auto anlegen = [&](const QString& name, int zugriff) {
        PersonalEingabe e = eingabe(name);
        e.zugriff = zugriff;
        const PersonalErgebnis r = speicherePersonal(dm_, e, 0);
        EXPECT_TRUE(r.ok()) << r.message.toStdString();
        return int(r.key);
    };
    const int selbst = anlegen("Selbst", 2), kollege = anlegen("Kollege", 1), chefin = anlegen("Chefin", 8);
    // a staff manager: his level gives him no right to the staff window by default
    conn().execute("UPDATE VAKO028 SET Lesen=?, Aendern=?, Schreiben=? WHERE LfdNr_VAKO005=? AND Funktion=?", {1, 1, 1, selbst, "Personal-Verwaltung"});
    // as the form hands over a stored user: the password field shows the placeholder
    const auto gespeichert = [&](const QString& name, int zugriff) {
        PersonalEingabe e = eingabe(name);
        e.zugriff = zugriff;
        e.kennwort = e.wiederholung = kKennwortPlatzhalter;
        return e;
    };
    // stufe sets the level in dm_ and also picks the stored row the caller is taken from, so the
    // two cannot contradict each other.
    struct Fall {
        const char* was;
        int stufe;   // the caller's: 2 Selbst, 8 Chefin
        int wer;     // 0: a new user
        PersonalEingabe e;
        bool erlaubt;
    };
    // Takes the input by value and returns the altered copy, so that a variation can be written
    // directly inside the table.
    const auto mit = [](PersonalEingabe e, const std::function<void(PersonalEingabe&)>& f) {
        f(e);
        return e;
    };
    // The cases share one database and build on each other. Kollege starts at 1, is raised to 2 by
    // Selbst and to 8 by Chefin, and is then refused 9, which lies above her own 8. Moving a case
    // can change what the later ones start from.
    const Fall faelle[] = {
        {"himself raised to administrator", 2, selbst, gespeichert("Selbst", 8), false},
        {"a colleague raised to administrator", 2, kollege, gespeichert("Kollege", 8), false},
        {"a new administrator", 2, 0, mit(eingabe("Neu"), [](PersonalEingabe& e) { e.zugriff = 8; }), false},
        {"the administrator's password", 2, chefin,
         mit(gespeichert("Chefin", 8), [](PersonalEingabe& e) { e.kennwort = e.wiederholung = QStringLiteral("uebernommen"); }), false},
        {"the administrator locked", 2, chefin, mit(gespeichert("Chefin", 8), [](PersonalEingabe& e) { e.status = QStringLiteral("S"); }), false},
        {"the administrator lowered", 2, chefin, gespeichert("Chefin", 2), false},
        {"a colleague raised to his own level", 2, kollege, gespeichert("Kollege", 2), true},
        {"the administrator's address", 2, chefin,
         mit(gespeichert("Chefin", 8), [](PersonalEingabe& e) { e.felder.set("Ort", QStringLiteral("Köln")); }), false},
        {"the administrator's password, by an administrator", 8, chefin,
         mit(gespeichert("Chefin", 8), [](PersonalEingabe& e) { e.kennwort = e.wiederholung = QStringLiteral("neu-gesetzt"); }), true},
        {"a colleague raised to administrator, by an administrator", 8, kollege, gespeichert("Kollege", 8), true},
        {"above the administrator", 8, kollege, gespeichert("Kollege", 9), false},
    };
    // Puts into one text what a refused case tried to change, plus the number of rights rows. A
    // new user would add an entry, a changed password or place would alter one, so equal texts
    // before and after mean that nothing of this was written.
    const auto stand = [&] {
        QStringList s;
        for (const db::Row& r : conn().select("SELECT LfdNr, Zugriff, Kennwort, Status, Ort FROM VAKO005 ORDER BY LfdNr"))
            s << QStringList{r.str("LfdNr"), r.str("Zugriff"), r.str("Kennwort"), r.str("Status"), r.str("Ort")}.join('/');
        return s.join('|') + QStringLiteral(" rights %1").arg(count("VAKO028"));
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.was);
        dm_.GlServiceLogin = false;
        dm_.GlZugriff = f.stufe;
        dm_.GlLfdNr005 = f.stufe == 8 ? chefin : selbst;
        const QString vorher = stand();
        const PersonalErgebnis r = speicherePersonal(dm_, f.e, f.wer);
        if (f.erlaubt) {
            EXPECT_TRUE(r.ok()) << r.message.toStdString();
            continue;
        }
        EXPECT_TRUE(r.isRefused()) << r.message.toStdString();
        EXPECT_TRUE(r.message.startsWith("Berechtigung:")) << r.message.toStdString();
        // The level is named as the field even where the password, the lock or the address was
        // changed, because the refusal rests on the user's level and not on the value entered.
        EXPECT_EQ(r.field, "Zugriff");
        EXPECT_EQ(stand(), vorher) << "nothing written";
    }
    // the service log-in may do all
    dm_.GlServiceLogin = true;
    dm_.GlZugriff = 99;
    EXPECT_TRUE(speicherePersonal(dm_, gespeichert("Kollege", 9), kollege).ok());
    EXPECT_EQ(zeile(kollege).toInt("Zugriff"), 9);
}

namespace {
// The staff window's input for the user as read: every field it hands over, the password left as stored.
PersonalEingabe wieGezeigt(const db::Row& row) {
    PersonalEingabe e;
    // The values are taken over as read and not turned into text. A value altered on the way would
    // look to the save like a change made in the form and could overwrite what another workstation
    // stored.
    for (const char* f : {"SuchName", "Name1", "Name2", "Name3", "Name4", "PersonalNr", "Ort", "Telefon", "TaetigAb", "TaetigBis"})
        e.felder.set(QLatin1String(f), row.value(QLatin1String(f)));
    e.zugriff = row.toInt("Zugriff");
    e.status = row.str("Status").trimmed();
    // A stored text that is no full profile yields -1, the same as no choice.
    e.menuIndex = menuProfilAus(row.str("Menu"), -1);
    e.dienstleister = row.str("Dienstleister");
    e.kennwort = e.wiederholung = kKennwortPlatzhalter;
    return e;
}
} // namespace

// Workstation A opened the user before workstation B saved a change of its own: A's save writes only what A
// changed. A lock or a lower level B set stays, B's phone stays; the same field changed both ways is refused
// naming the user and writes nothing.
TEST_F(Personal, TheStaffSaveKeepsWhatAnotherWorkstationSavedMeanwhile) {
    addUser({.lfdNr = 12, .name = "Meier", .zugriff = 2, .personalNr = "012", .status = "A"});
    // The save compares three states: the row as opened, the row as it is now, and the input. In
    // "locked meanwhile" A opened with "A" and hands over "A", so status is no change of A's and
    // B's "S" stays, while the surname goes from "Meier" to "Neu". In the last case both changed
    // Name1 from "Meier", which cannot be merged.
    const struct {
        const char* was;
        std::function<void(PersonalEingabe&)> b;   // B's change; none: nothing meanwhile
        QString aName1;                            // what A types into the surname
        bool gespeichert;
        QString name1, status, zugriff, telefon;   // the row afterwards
    } faelle[] = {
        {"nothing meanwhile", {}, "Neu", true, "Neu", "A", "2", ""},
        {"locked meanwhile", [](PersonalEingabe& e) { e.status = "S"; }, "Neu", true, "Neu", "S", "2", ""},
        {"level lowered meanwhile", [](PersonalEingabe& e) { e.zugriff = 1; }, "Neu", true, "Neu", "A", "1", ""},
        {"phone changed meanwhile", [](PersonalEingabe& e) { e.felder.set("Telefon", QStringLiteral("0228 12")); }, "Neu", true, "Neu",
         "A", "2", "0228 12"},
        {"the surname changed both ways", [](PersonalEingabe& e) { e.felder.set("Name1", QStringLiteral("VonB")); }, "VonA", false, "VonB",
         "A", "2", ""},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        // The cases share row 12, so it is put back before each one; the phone is cleared because
        // one of B's changes fills it.
        conn().execute("UPDATE VAKO005 SET Name1=?, Status=?, Zugriff=?, Telefon=NULL WHERE LfdNr=?", {"Meier", "A", 2, 12});
        const db::Row geoeffnet = zeile(12);   // A opens the user
        if (f.b) {
            // B works with a data module of its own, so the caller set in dm_ does not apply there
            // and the service log-in has to be set on ws. B also reads the row itself, which makes
            // its own save free of conflicts.
            testsupport::ZweiterArbeitsplatz b(conn(), conn().params(), [&](core::TDataModule01& ws) -> core::WriteResult {
                ws.GlServiceLogin = true;
                const db::Row row = *ws.db().first("SELECT * FROM VAKO005 WHERE LfdNr=?", {12});
                PersonalEingabe e = wieGezeigt(row);
                f.b(e);
                return speicherePersonal(ws, e, 12, gelesenerBenutzer(row));
            });
            // B has to be finished before A saves; otherwise A might find the row still unchanged
            // and the case would prove nothing.
            b.starte(testsupport::ZweiterArbeitsplatz::Warten::BisZumEnde);
            ASSERT_TRUE(b.ende().ok()) << b.ende().message.toStdString();
        }
        // Read after B's save and before A's, so that a difference later on could come from A
        // alone.
        const QString aendDat = zeile(12).str("AendDat");
        PersonalEingabe e = wieGezeigt(geoeffnet);
        e.felder.set("Name1", f.aName1);
        // Passes the row as A opened it, not as it is now. With the current row, A's old status or
        // level would look like a fresh change and undo what B saved.
        const PersonalErgebnis r = speicherePersonal(dm_, e, 12, gelesenerBenutzer(geoeffnet));
        EXPECT_EQ(r.ok(), f.gespeichert) << r.message.toStdString();
        const db::Row jetzt = zeile(12);
        EXPECT_EQ(jetzt.str("Name1"), f.name1);
        EXPECT_EQ(jetzt.str("Status"), f.status);
        EXPECT_EQ(jetzt.str("Zugriff"), f.zugriff);
        EXPECT_EQ(jetzt.str("Telefon"), f.telefon);
        // The remaining checks apply to the conflict: the message names the user, field points to
        // the input concerned, and the date of change must not have moved.
        if (f.gespeichert) continue;
        EXPECT_EQ(r.message, core::kInzwischenGeaendert.arg("Der Benutzer Meier"));
        EXPECT_EQ(r.field, "Name1");
        EXPECT_EQ(jetzt.str("AendDat"), aendDat) << "nothing written";
    }
}
