/*
 * Builds the program's surroundings for tests on top of DbTest: a data module with its schema,
 * further workstations on their own connections, and work in a child process. ZweiterArbeitsplatz
 * runs its work in a thread, started directly or from core::haltepunkt, and ende() joins it before
 * handing out the result. toetenBei() uses the same hook, so whichever is set later replaces the
 * other.
 */
#include "support/VakoDb.h"
#include "support/ZweiterArbeitsplatz.h"

#include "core/Haltepunkt.h"
#include "core/Record.h"
#include "core/Vako_CreateDB.h"
#include "db/Connection.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

void VakoDbTest::SetUp() {
    DbTest::SetUp();
    dm_.connection = std::move(db_);
    dm_.GlMandant = QStringLiteral("1");
    dm_.GlNKz = QStringLiteral("1");
    dm_.GlWSNr = QStringLiteral("1");
    try {
        core::ensureSchema(dm_);
    } catch (const db::DbError& e) {
        throw std::runtime_error("schema: " + e.message().toStdString() + "\n" + e.sql().toStdString());
    }
}

void VakoDbTest::anmelden(int lfdNr005, int zugriff) {
    // A row already there stays as it is; only the data module then takes the given Zugriff.
    if (conn().scalar(QStringLiteral("SELECT COUNT(*) FROM VAKO005 WHERE LfdNr=?"), {lfdNr005}).toInt() == 0) {
        const QString name = QStringLiteral("Benutzer%1").arg(lfdNr005);
        core::insertRecord(conn(), QStringLiteral("VAKO005"),
                           core::Record{{"Mandant", dm_.GlMandant.toInt()}, {"LfdNr", lfdNr005}, {"SuchName", name}, {"TreeTitle", name},
                                        {"Name1", name}, {"PersonalNr", QString::number(lfdNr005)}, {"Zugriff", zugriff}, {"Status", "A"}});
    }
    dm_.GlServiceLogin = false;
    dm_.GlLfdNr005 = lfdNr005;
    dm_.GlZugriff = zugriff;
}

void VakoDbTest::TearDown() {
    // DbTest::TearDown() works on db_, so the connection has to come back first for the schemas to
    // be dropped.
    if (dm_.connection) db_ = std::move(dm_.connection);
    DbTest::TearDown();
}

// True once the backend `pid` waits for a lock; false when the work ends first or 20 seconds pass.
// A pid of 0 means that the thread has not reported its backend yet.
bool wartetAufSperre(db::Connection& c, const std::atomic<qint64>& pid, const std::atomic<bool>& fertig) {
    const QDateTime grenze = QDateTime::currentDateTime().addSecs(20);
    while (!fertig && QDateTime::currentDateTime() < grenze) {
        if (pid > 0 && c.scalar(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE pid=? AND wait_event_type=?"), {pid.load(), QStringLiteral("Lock")}).toInt() > 0)
            return true;
        std::this_thread::yield();
    }
    return false;
}

std::unique_ptr<core::TDataModule01> workstation(const db::ConnectionParams& params, const QString& nkz) {
    auto dm = std::make_unique<core::TDataModule01>();
    dm->connection = std::make_unique<db::Connection>(params);
    if (!dm->connection->open()) return nullptr;
    dm->GlMandant = QStringLiteral("1");
    dm->GlNKz = nkz;
    return dm;
}

ZweiterArbeitsplatz::ZweiterArbeitsplatz(db::Connection& beobachter, db::ConnectionParams params,
                                         std::function<core::WriteResult(core::TDataModule01&)> arbeit)
    : beobachter_(beobachter), params_(std::move(params)), arbeit_(std::move(arbeit)) {}

void ZweiterArbeitsplatz::starte(Warten w) {
    // A second start is ignored, as assigning to a thread that is still joinable would terminate
    // the process.
    if (gestartet_) return;
    gestartet_ = true;
    thread_ = std::thread([this] {
        const auto ws = workstation(params_, QStringLiteral("B"));
        if (ws) {
            // Stored before the work begins, since starte() watches this backend while the work
            // may already be blocked.
            if (usingPostgres()) pid_ = ws->db().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
            ergebnis_ = arbeit_(*ws);
            ws->connection->close();
        }
        // Set even when no connection came up, so that wartetAufSperre() does not sit out its time
        // limit.
        fertig_ = true;
    });
    if (w == Warten::BisZumEnde) thread_.join();
    else if (usingPostgres() && !wartetAufSperre(beobachter_, pid_, fertig_)) ADD_FAILURE() << "the second workstation never waited for the first";
}

void ZweiterArbeitsplatz::startetBei(const char* schritt, Warten w, int beiMal) {
    haltSetzt_ = true;
    // The counter lives in the lambda: with beiMal 2 the first pass through the step only counts,
    // the second starts the thread.
    core::haltepunkt = [this, schritt, w, beiMal, n = 0](const char* s) mutable {
        if (qstrcmp(s, schritt) == 0 && ++n == beiMal) starte(w);
    };
}

const core::WriteResult& ZweiterArbeitsplatz::ende() {
    // The hook holds `this`, so it is removed before the object can go.
    if (haltSetzt_) {
        core::haltepunkt = nullptr;
        haltSetzt_ = false;
    }
    if (thread_.joinable()) thread_.join();
    return ergebnis_;
}

// Returns the raw waitpid status, or -1 when fork or waiting fails. Exit code 3 means no
// connection, 4 that the work ran to its end.
int imKind(const db::ConnectionParams& params, const std::function<void(core::TDataModule01&)>& arbeit) {
    const pid_t kind = fork();
    if (kind < 0) return -1;
    if (kind == 0) {
        // The child opens its own connection, because one inherited through fork would share the
        // parent's socket.
        auto ws = workstation(params);
        if (!ws) _exit(3);
        arbeit(*ws);
        _exit(4);
    }
    int status = 0;
    return ::waitpid(kind, &status, 0) == kind ? status : -1;
}

void toetenBei(const char* schritt, int beiMal) {
    core::haltepunkt = [schritt, beiMal, n = 0](const char* s) mutable {
        // SIGKILL cannot be caught: no destructor or rollback runs, as in a real crash.
        if (qstrcmp(s, schritt) == 0 && ++n == beiMal) ::kill(::getpid(), SIGKILL);
    };
}

} // namespace testsupport
