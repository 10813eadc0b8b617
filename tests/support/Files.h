#pragma once
#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <string>

// Small file helpers for tests.
namespace testsupport {

// The file's bytes; empty when it cannot be read.
QByteArray readAll(const QString& path);
// Writes the bytes, making the folder first; a file that cannot be written fails the test.
void writeFile(const QString& path, const QByteArray& bytes);
// What a folder holds, one line an entry: its size, "<dir>", or for a link where it points.
std::string ordnerInhalt(const QString& ordner);

// Drive C bound to a fresh folder while the object lives (QUORVIK_DRIVE_C), holding the data folder
// "C:\jymgmbh\Daten": for folders given in the Windows form vako.ini holds them.
class LaufwerkC {
public:
    LaufwerkC();
    ~LaufwerkC();
    LaufwerkC(const LaufwerkC&) = delete;
    LaufwerkC& operator=(const LaufwerkC&) = delete;
    // "C:\jymgmbh\Daten", followed by "\" and `relativ` when given ("Rechnungen").
    static QString daten(const QString& relativ = {});
    // The native file or folder that daten(relativ) names ("Rechnungen/ReEin" below the drive's folder).
    QString nativ(const QString& relativ = {}) const;

private:
    QTemporaryDir dir_;
    QByteArray vorher_;
    bool hatteVorher_;
};

} // namespace testsupport
