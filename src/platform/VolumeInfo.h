#pragma once
#include <QChar>
#include <QString>
#include <cstdint>

namespace platform {

struct VolumeInfo {
    QString label;          // volume label, at most 11 characters
    uint32_t serial = 0;    // stable per file system
    QString serialHex;      // serial as 8 upper-case hexadecimal digits
    int maxNameLength = 0;  // longest file name component
    QString fileSystem;
};

// Volume information of the file system that holds the drive's folder; false when the drive does not exist.
bool volumeInfo(QChar drive, VolumeInfo& out);

} // namespace platform
