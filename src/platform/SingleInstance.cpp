/*
 * Holds a lock file for as long as the object lives; the constructor alone decides whether this
 * instance got it.
 */
#include "platform/SingleInstance.h"

#include <QDir>
#include <QLockFile>
#include <unistd.h>

namespace platform {

QString SingleInstance::lockPath(const QString& name) {
    QString dir = QString::fromLocal8Bit(qgetenv("XDG_RUNTIME_DIR"));
    // The temp folder is shared between users, so the user id in the name keeps their locks apart.
    if (dir.isEmpty() || !QFileInfo(dir).isWritable())
        dir = QDir::tempPath() + QStringLiteral("/quorvik-") + QString::number(getuid());
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

SingleInstance::SingleInstance(const QString& name) : lock_(std::make_unique<QLockFile>(lockPath(name))) {
    lock_->setStaleLockTime(0);   // only a dead owner makes the lock stale
    acquired_ = lock_->tryLock(0);
}

SingleInstance::~SingleInstance() {
    if (acquired_) lock_->unlock();
}

} // namespace platform
