#pragma once
#include "core/DataModule.h"
#include "core/WriteResult.h"
#include "support/TestDb.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace testsupport {

// A fresh database per test with the program's full schema, and a data module wired to it
// (GlMandant "1", GlNKz "1", GlWSNr "1"). dm().connection owns the connection; conn() reaches it too.
class VakoDbTest : public DbTest {
protected:
    void SetUp() override;
    void TearDown() override;
    core::TDataModule01& dm() { return dm_; }
    db::Connection& conn() { return dm_.db(); }

    core::TDataModule01 dm_;
};

// Another workstation on the same database: a data module with its own open connection (GlMandant "1",
// GlNKz as given), or null when the connection does not open. Qt SQL connections belong to the thread that
// makes them, so a thread makes its own.
std::unique_ptr<core::TDataModule01> workstation(const db::ConnectionParams& params, const QString& nkz = QStringLiteral("2"));

// PostgreSQL: waits, 20 s at the most, until the backend `pid` (0 while not known yet) waits for a lock held
// through `c`; false when `fertig` comes first or the time runs out.
bool wartetAufSperre(db::Connection& c, const std::atomic<qint64>& pid, const std::atomic<bool>& fertig);

// A second workstation doing `arbeit`, started from inside the first one's open transaction (starte, once,
// typically at a core::halt point). On PostgreSQL starte returns only once the second waits for a lock held
// by the first (a failure is added when it finishes without waiting); on SQLite the second's write
// transaction waits for the first anyway.
class ZweiterArbeitsplatz {
public:
    ZweiterArbeitsplatz(db::Connection& beobachter, db::ConnectionParams params,
                        std::function<core::WriteResult(core::TDataModule01&)> arbeit);
    ~ZweiterArbeitsplatz() { ende(); }
    void starte();
    bool gestartet() const { return gestartet_; }
    const core::WriteResult& ende();

private:
    db::Connection& beobachter_;
    const db::ConnectionParams params_;
    const std::function<core::WriteResult(core::TDataModule01&)> arbeit_;
    std::atomic<qint64> pid_{0};
    std::atomic<bool> fertig_{false};
    bool gestartet_ = false;
    core::WriteResult ergebnis_ = core::WriteResult::failed(QStringLiteral("nicht gelaufen"));
    std::thread thread_;
};

// Runs `arbeit` on a workstation of its own (workstation()) in a child process, for a kill in the middle of
// a write. The child's wait status; a child that could not connect exits with 3, one that came back with 4.
int imKind(const db::ConnectionParams& params, const std::function<void(core::TDataModule01&)>& arbeit);
// Makes the running process die by SIGKILL at its `beiMal`-th pass through the named step (core::halt).
void toetenBei(const char* schritt, int beiMal = 1);

} // namespace testsupport
