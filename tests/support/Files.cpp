/*
 * Reads, writes and lists files for tests, and for the life of one object points the drive C
 * variable at a temporary folder, so that a Windows path and its native counterpart name the same
 * place.
 */
#include "Files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace testsupport {

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string ordnerInhalt(const QString& ordner) {
    QStringList out;
    QDirIterator it(ordner, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        const QString rel = QDir(ordner).relativeFilePath(fi.filePath());
        // The link test comes first because isDir follows a link, and a link to a folder would
        // otherwise be listed as a folder.
        out << rel + (fi.isSymLink() ? " -> " + fi.symLinkTarget() : fi.isDir() ? QStringLiteral(" <dir>") : " " + QString::number(fi.size()));
    }
    // QDirIterator promises no order; sorted lists can be compared as text.
    out.sort();
    return out.join(QLatin1Char('\n')).toStdString();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
    f.write(bytes);
}

LaufwerkC::LaufwerkC() : vorher_(qgetenv("QUORVIK_DRIVE_C")), hatteVorher_(qEnvironmentVariableIsSet("QUORVIK_DRIVE_C")) {
    QDir().mkpath(dir_.filePath(QStringLiteral("jymgmbh/Daten")));
    qputenv("QUORVIK_DRIVE_C", dir_.path().toLocal8Bit());
}

LaufwerkC::~LaufwerkC() {
    // An empty value and an unset variable read alike through qgetenv, so the separate flag
    // decides between restoring and removing.
    if (hatteVorher_) qputenv("QUORVIK_DRIVE_C", vorher_);
    else qunsetenv("QUORVIK_DRIVE_C");
}

QString LaufwerkC::daten(const QString& relativ) {
    QString p = QStringLiteral("C:\\jymgmbh\\Daten");
    if (!relativ.isEmpty()) p += QLatin1Char('\\') + QString(relativ).replace(QLatin1Char('/'), QLatin1Char('\\'));
    return p;
}

QString LaufwerkC::nativ(const QString& relativ) const {
    const QString d = dir_.filePath(QStringLiteral("jymgmbh/Daten"));
    return relativ.isEmpty() ? d : d + QLatin1Char('/') + QString(relativ).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

} // namespace testsupport
