/*
 * Translates Windows paths to native ones by binding drive letters to folders and matching names
 * below them without regard to case. mapPath takes the root from driveFolder and lets resolveBelow
 * walk the remaining components; driveType classifies the same folder. Environment variables are
 * read afresh on each call, so nothing is cached.
 */
#include "platform/PathMapping.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

namespace platform {

bool isWindowsPath(const QString& path) {
    // Only ASCII letters count as drives, so "ä:/x" is treated as a native path.
    return path.size() >= 2 && path[1] == QLatin1Char(':') && path[0].isLetter() && path[0].unicode() < 128;
}

QString driveFolder(QChar letter) {
    const QChar up = letter.toUpper();
    const QByteArray env = qgetenv(("QUORVIK_DRIVE_" + QString(up)).toLatin1().constData());
    if (!env.isEmpty()) return QDir::cleanPath(QString::fromLocal8Bit(env));
    if (up == QLatin1Char('C')) return QDir::homePath();
    return {};
}

DriveType driveType(QChar letter) {
    const QString folder = driveFolder(letter);
    // Checked before the override, so a forced type cannot make a missing folder appear as a
    // drive.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) return DriveType::None;
    const QByteArray env = qgetenv(("QUORVIK_DRIVE_" + QString(letter.toUpper()) + "_TYPE").toLatin1().constData());
    const QString forced = QString::fromLatin1(env).toLower();
    if (forced == QLatin1String("removable")) return DriveType::Removable;
    if (forced == QLatin1String("cdrom")) return DriveType::CdRom;
    // Any other non-empty override means Fixed and skips the device checks.
    if (!forced.isEmpty()) return DriveType::Fixed;
    const QStorageInfo st(folder);
    const QByteArray fs = st.fileSystemType().toLower();
    if (fs == "iso9660" || fs == "udf") return DriveType::CdRom;
    // /dev/sdb1 -> /sys/class/block/sdb1/../removable
    const QString dev = QFileInfo(QString::fromLocal8Bit(st.device())).fileName();
    if (!dev.isEmpty()) {
        for (const QString& p : {QStringLiteral("/sys/class/block/%1/removable"),
                                 QStringLiteral("/sys/class/block/%1/../removable")}) {
            // A partition such as sdb1 has no removable file of its own; its sysfs entry is a link
            // into the disk's directory, so ".." reaches the one belonging to sdb.
            QFile f(p.arg(dev));
            if (f.open(QIODevice::ReadOnly)) return f.readAll().trimmed() == "1" ? DriveType::Removable : DriveType::Fixed;
        }
    }
    return DriveType::Fixed;
}

namespace {
// Follows `parts` below `base`, matching each against existing entries without regard to case.
QString resolveBelow(QString base, const QStringList& parts) {
    // Turns false at the first component without a match; later ones are then appended as written,
    // so a file yet to be created still gets a path.
    bool exists = true;
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String(".")) continue;
        if (part == QLatin1String("..")) { base = QFileInfo(base).path(); continue; }
        QString next = base + QLatin1Char('/') + part;
        // An exact match wins over one differing in case, and the folder is listed only when there
        // is none.
        if (exists && !QFileInfo::exists(next)) {
            const QStringList entries = QDir(base).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            QString found;
            for (const QString& e : entries)
                if (e.compare(part, Qt::CaseInsensitive) == 0) { found = e; break; }
            if (!found.isEmpty()) next = base + QLatin1Char('/') + found;
            else exists = false;
        }
        base = next;
    }
    return base;
}
} // namespace

QString mapPath(const QString& path) {
    if (path.isEmpty()) return {};
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!isWindowsPath(path)) return p;
    const QString root = driveFolder(path[0]);
    if (root.isEmpty()) return {};
    // Splitting drops a final slash, so it is remembered here. "C:\Daten\" yields the parts "",
    // "Daten" and "", of which only "Daten" is followed, and the slash is put back afterwards.
    const bool trailing = p.endsWith(QLatin1Char('/')) && p.size() > 2;
    QString out = resolveBelow(root, p.mid(2).split(QLatin1Char('/')));
    if (trailing && !out.endsWith(QLatin1Char('/'))) out += QLatin1Char('/');
    return out;
}

} // namespace platform
