#pragma once
#include "core/WriteResult.h"
#include "support/VakoDb.h"

#include <atomic>
#include <functional>
#include <thread>

namespace testsupport {

// A second workstation doing `arbeit`, started from inside the first one's open transaction (starte, once,
// typically at a core::halt point). On PostgreSQL starte returns only once the second waits for a lock held
// by the first (a failure is added when it finishes without waiting); on SQLite the second's write
// transaction waits for the first anyway.
class ZweiterArbeitsplatz {
public:
    // How starte waits: until the second waits for a lock of the first (above), or until the second has
    // ended, for a second that needs nothing the first holds and so runs whole between two of its steps.
    enum class Warten { AufSperre, BisZumEnde };

    ZweiterArbeitsplatz(db::Connection& beobachter, db::ConnectionParams params,
                        std::function<core::WriteResult(core::TDataModule01&)> arbeit);
    ~ZweiterArbeitsplatz() { ende(); }
    void starte(Warten w = Warten::AufSperre);
    // Starts at the `beiMal`-th pass of the running process through the halt point `schritt`; ende() (or
    // the end of this object) takes the halt point away again.
    void startetBei(const char* schritt, Warten w = Warten::AufSperre, int beiMal = 1);
    bool gestartet() const { return gestartet_; }
    const core::WriteResult& ende();

private:
    db::Connection& beobachter_;
    const db::ConnectionParams params_;
    const std::function<core::WriteResult(core::TDataModule01&)> arbeit_;
    std::atomic<qint64> pid_{0};
    std::atomic<bool> fertig_{false};
    bool gestartet_ = false;
    bool haltSetzt_ = false;
    core::WriteResult ergebnis_ = core::WriteResult::failed(QStringLiteral("nicht gelaufen"));
    std::thread thread_;
};

} // namespace testsupport
