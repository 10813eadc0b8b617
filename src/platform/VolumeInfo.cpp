/*
 * Describes the file system behind a drive letter's folder, joining what statvfs and QStorageInfo
 * report. The result is filled only after the checks have passed, so on false the caller's struct
 * is unchanged.
 */
#include "platform/VolumeInfo.h"

#include "platform/PathMapping.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QStorageInfo>
#include <sys/statvfs.h>

namespace platform {

bool volumeInfo(QChar drive, VolumeInfo& out) {
    const QString folder = driveFolder(drive);
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return false;
    struct statvfs sv {};
    if (statvfs(QFile::encodeName(folder).constData(), &sv) != 0) return false;
    const QStorageInfo st(folder);
    uint64_t fsid = static_cast<uint64_t>(sv.f_fsid);
    // Folds both halves into 32 bits: 0x0000000100000003 gives 1 ^ 3 = 2. Equal halves give 0 and
    // take the fallback below too.
    uint32_t serial = static_cast<uint32_t>(fsid ^ (fsid >> 32));
    if (serial == 0) {
        // some file systems report no id: derive one from device and mount point
        const QByteArray h = QCryptographicHash::hash(QByteArray(st.device() + '|' + st.rootPath().toUtf8()), QCryptographicHash::Sha1);
        // The uint8_t casts keep a hash byte from 0x80 up from being sign-extended over the
        // others.
        serial = (uint32_t(uint8_t(h[0])) << 24) | (uint32_t(uint8_t(h[1])) << 16) | (uint32_t(uint8_t(h[2])) << 8) | uint8_t(h[3]);
    }
    out.serial = serial;
    out.serialHex = QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
    out.label = st.name().left(11);
    out.fileSystem = QString::fromLatin1(st.fileSystemType()).left(11);
    out.maxNameLength = int(sv.f_namemax);
    return true;
}

} // namespace platform
