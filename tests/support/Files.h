#pragma once
#include <QByteArray>
#include <QString>

// Small file helpers for tests.
namespace testsupport {

// The file's bytes; empty when it cannot be read.
QByteArray readAll(const QString& path);
// Writes the bytes, making the folder first; a file that cannot be written fails the test.
void writeFile(const QString& path, const QByteArray& bytes);

} // namespace testsupport
