// A document goes to its viewer whatever its mode (a share mounted with every bit set); a program or a
// launcher never does, whatever its mode and its name.
#include "platform/DokumentZeigen.h"

#include "platform/DateiImOrdner.h"
#include "support/Aufzeichnung.h"
#include "support/Files.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr QFile::Permissions k0644 = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions k0755 = k0644 | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

TEST(DokumentZeigen, AnExecutableBitOpensADocumentButNeverAProgram) {
    // a program's first bytes: this test's own
    const QByteArray elf = testsupport::readAll(QCoreApplication::applicationFilePath()).left(4096);
    ASSERT_TRUE(elf.startsWith("\x7f" "ELF"));
    const QByteArray pdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n";
    const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000FFD9");
    const QByteArray ole = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0');
    const QByteArray zip = QByteArray("PK\x03\x04\x14\0\0\0\0\0", 10) + QByteArray(20, '\0');
    const struct {
        const char* name;
        QFile::Permissions modus;
        QByteArray inhalt;
        bool geoeffnet;
    } faelle[] = {
        {"bericht.pdf", k0755, pdf, true},
        {"foto.jpg", k0755, jpeg, true},
        {"angebot.doc", k0755, ole, true},
        {"angebot.docx", k0755, zip, true},
        {"plan.pdf", k0644, pdf, true},
        {"notiz.txt", k0755, "touch /tmp/gestartet\n", false},          // a script without "#!"
        {"werkzeug", k0755, elf, false},
        {"makro.docm", k0755, zip, false},                              // a document that carries code
        {"archiv.zip", k0755, zip, false},
        {"skript.txt", k0644, "#!/bin/sh\ntouch /tmp/gestartet\n", false},
        {"x.pdf", k0644, elf, false},
        {"x.desktop", k0644, "[Desktop Entry]\nType=Application\nExec=touch /tmp/gestartet\n", false},
    };
    QTemporaryDir dir;
    const platform::OffenerOrdner ordner = platform::OffenerOrdner::oeffnen(dir.path());
    ASSERT_TRUE(ordner.ok()) << ordner.fehler().toStdString();
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.name);
        const QString name = QString::fromLatin1(f.name);
        testsupport::writeFile(dir.filePath(name), f.inhalt);
        ASSERT_TRUE(QFile::setPermissions(dir.filePath(name), f.modus));
        testsupport::Aufzeichnung auf;
        QString fehler;
        EXPECT_EQ(platform::dokumentZeigen(ordner, name, QStringLiteral("Dokument"), &fehler), f.geoeffnet) << fehler.toStdString();
        if (f.geoeffnet) {
            EXPECT_EQ(auf.ziele(), ordner.pfad(name).toStdString());
        } else {
            EXPECT_EQ(auf.ziele(), "") << "nothing opened or started";
            EXPECT_EQ(fehler, QStringLiteral("Die Datei \"%1\" ist ein Programm oder eine Starter-Datei und wird nicht geöffnet.").arg(ordner.pfad(name)));
        }
    }
}

} // namespace
