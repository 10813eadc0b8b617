#pragma once
#include <QString>
#include <memory>

class QLockFile;

namespace platform {

// One program instance per user session, in place of the named mutex. The lock lives in the
// session's runtime folder; a lock left by a crashed process is taken over.
class SingleInstance {
public:
    explicit SingleInstance(const QString& name);
    ~SingleInstance();
    bool acquired() const { return acquired_; }
    static QString lockPath(const QString& name);

private:
    std::unique_ptr<QLockFile> lock_;
    bool acquired_ = false;
};

} // namespace platform
