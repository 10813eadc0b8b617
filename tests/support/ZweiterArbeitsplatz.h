#pragma once
#include "core/WriteResult.h"
#include "support/VakoDb.h"

#include <atomic>
#include <functional>
#include <thread>

namespace testsupport {

// A second workstation doing `arbeit`, started from inside the first one's open transaction (starte, once).
// On PostgreSQL starte returns only once the second waits for a lock; on SQLite the second's write
// transaction waits for the first anyway.
class ZweiterArbeitsplatz {
public:
    ZweiterArbeitsplatz(db::Connection& beobachter, db::ConnectionParams params,
                        std::function<core::WriteResult(core::TDataModule01&)> arbeit)
        : beobachter_(beobachter), params_(std::move(params)), arbeit_(std::move(arbeit)) {}
    ~ZweiterArbeitsplatz() { ende(); }
    void starte() {
        if (gestartet_) return;
        gestartet_ = true;
        thread_ = std::thread([this] {
            const auto ws = workstation(params_, "B");
            if (ws) {
                if (usingPostgres()) pid_ = ws->db().scalar("SELECT pg_backend_pid()").toLongLong();
                ergebnis_ = arbeit_(*ws);
                ws->connection->close();
            }
            fertig_ = true;
        });
        if (usingPostgres() && !wartetAufSperre(beobachter_, pid_, fertig_))
            ADD_FAILURE() << "the second workstation never waited for the first";
    }
    bool gestartet() const { return gestartet_; }
    const core::WriteResult& ende() {
        if (thread_.joinable()) thread_.join();
        return ergebnis_;
    }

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

} // namespace testsupport
