/*
 * Builds log-in scenarios on a test database: staff rows go to VAKO005, rights rows to VAKO028 and
 * settings to an ini file in the test's directory. SetUp has to run first, since it sets the path
 * that ini() writes to. login() hands the data module, the throttle and a day to core::Anmelden,
 * so a test sees the real log-in result.
 */
#pragma once
// Staff members, rights and a workstation for the log-in tests.
#include "core/DataModule.h"
#include "core/Record.h"
#include "core/VakoZugang.h"
#include "db/Connection.h"
#include "platform/IniFile.h"
#include "platform/MessageService.h"
#include "support/Kunde.h"
#include "support/VakoDb.h"

#include <vector>

// Users are written with designated initializers that name only what a test cares about.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace testsupport {

class LoginDb : public VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        dm_.GlHDNr = QStringLiteral("1A2B3C4D");
        dm_.GlVersion = QStringLiteral("V221209.1");
        dm_.GlNKz.clear();
        dm_.paths.sIniFileName = dir_.path() + QStringLiteral("/vako.ini");
    }

    struct User {
        int lfdNr = 1;
        QString name = QStringLiteral("Meier");
        QString kennwort = QStringLiteral("geheim");   // stored as given
        int zugriff = 2;
        QString personalNr = QStringLiteral("001");
        int mandant = 1;
        QString menu;
        QString status;
        QVariant taetigAb, taetigBis;
    };
    // u.name fills TreeTitle, SuchName and Name1 alike. The password is not hashed here; a test
    // that wants a digest in the row passes Kennwort_Digest(...) itself.
    void addUser(const User& u) {
        core::Record r{{"Mandant", u.mandant}, {"LfdNr", u.lfdNr},      {"TreeTitle", u.name},   {"SuchName", u.name},
                       {"Name1", u.name},     {"Name2", "Hans"},        {"Kennwort", u.kennwort}, {"Zugriff", u.zugriff},
                       {"PersonalNr", u.personalNr}, {"Funktion", 3}, {"Menu", u.menu},          {"Status", u.status},
                       {"TaetigAb", u.taetigAb}, {"TaetigBis", u.taetigBis}};
        mitGenannten(conn(), QStringLiteral("VAKO005"), r);
    }
    // A row of the rights table, numbered after the rows already there; a user not added yet is there bare.
    void addRight(int lfdNr005, const QString& funktion, int lesen = 1, int voll = 0, int mandant = 1) {
        // COALESCE gives 1 on an empty table; if the highest number is 4, the next is 5. The
        // maximum runs over all tenants.
        const int next = conn().scalar(QStringLiteral("SELECT COALESCE(MAX(LfdNr),0)+1 FROM VAKO028")).toInt();
        mitGenannten(conn(), QStringLiteral("VAKO028"),
                           core::Record{{"Mandant", mandant}, {"LfdNr", next}, {"LfdNr_VAKO005", lfdNr005},
                                        {"Funktion", funktion}, {"Vollzugriff", voll}, {"Lesen", lesen},
                                        {"Aendern", 0}, {"Schreiben", 0}});
    }
    QString stored(int lfdNr) {
        return conn().scalar(QStringLiteral("SELECT Kennwort FROM VAKO005 WHERE LfdNr=?"), {lfdNr}).toString();
    }
    // sqlTail follows FROM directly, so it is a table name with an optional WHERE; values belong
    // in binds.
    int count(const QString& sqlTail, const QVariantList& binds = {}) {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + sqlTail, binds).toInt();
    }
    void ini(const char* section, const char* key, const QString& value) {
        platform::writeIniValue(dm_.paths.sIniFileName, QLatin1String(section), QLatin1String(key), value);
    }
    core::LoginOutcome login(const QString& name, const QString& pwd, const QDate& today = QDate::currentDate()) {
        return core::Anmelden(dm_, name, pwd, throttle_, today);
    }

    std::vector<int> sleeps_;
    // Waits are noted in sleeps_ rather than slept through. sleeps_ is declared first, so it
    // exists before the throttle and outlives it.
    core::LoginThrottle throttle_{[this](int ms) { sleeps_.push_back(ms); }};
    platform::ScriptedMessages msgs_;
};

} // namespace testsupport
