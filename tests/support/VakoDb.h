#pragma once
#include "core/DataModule.h"
#include "support/TestDb.h"

#include <atomic>
#include <functional>
#include <memory>

namespace testsupport {

// A fresh database per test with the program's full schema, and a data module wired to it
// (GlMandant "1", GlNKz "1", GlWSNr "1"). dm().connection owns the connection; conn() reaches it too.
class VakoDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    core::TDataModule01& dm() { return dm_; }
    db::Connection& conn() { return dm_.db(); }
    // Logs the data module in as staff member `lfdNr005` at level `zugriff` (not the service log-in), as the
    // log-in leaves it, and writes his staff row (active, of that level) unless one is there: every right
    // check reads the caller's row as stored now, and a caller without one passes none.
    void anmelden(int lfdNr005, int zugriff = 0);

    core::TDataModule01 dm_;
};

// Another workstation on the same database: a data module with its own open connection (GlMandant "1",
// GlNKz as given), or null when the connection does not open. Qt SQL connections belong to the thread that
// makes them, so a thread makes its own.
std::unique_ptr<core::TDataModule01> workstation(const db::ConnectionParams& params, const QString& nkz = QStringLiteral("2"));

// PostgreSQL: waits, 20 s at the most, until the backend `pid` (0 while not known yet) waits for a lock held
// through `c`; false when `fertig` comes first or the time runs out.
bool wartetAufSperre(db::Connection& c, const std::atomic<qint64>& pid, const std::atomic<bool>& fertig);

// Runs `arbeit` on a workstation of its own (workstation()) in a child process, for a kill in the middle of
// a write. The child's wait status; a child that could not connect exits with 3, one that came back with 4.
int imKind(const db::ConnectionParams& params, const std::function<void(core::TDataModule01&)>& arbeit);
// Makes the running process die by SIGKILL at its `beiMal`-th pass through the named step (core::halt).
void toetenBei(const char* schritt, int beiMal = 1);

} // namespace testsupport
