// Only a document goes to its viewer, decided by its type allowed (ending and content together), whatever
// its mode; and the viewer gets the very bytes checked, whatever the name leads to meanwhile.
#include "platform/DokumentZeigen.h"

#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "support/Aufzeichnung.h"
#include "support/Files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <cstdio>
#include <thread>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr QFile::Permissions k0644 = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
constexpr QFile::Permissions k0755 = k0644 | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;

const QByteArray kPdf = "%PDF-1.4\n1 0 obj\n<<>>\nendobj\n%%EOF\n";
const QByteArray kSkript = "#!/bin/sh\ntouch /tmp/gestartet\n";

// What went to the viewer: one copy of `name` holding `inhalt`, read-only, not the file itself.
void pruefeKopie(const testsupport::Aufzeichnung& auf, const QString& original, const QByteArray& inhalt) {
    ASSERT_EQ(auf.starts.size(), 1u);
    const platform::Start& s = auf.starts.front();
    EXPECT_FALSE(s.programm);
    EXPECT_NE(s.ziel.toStdString(), original.toStdString());
    EXPECT_EQ(QFileInfo(s.ziel).fileName(), QFileInfo(original).fileName());
    EXPECT_EQ(testsupport::readAll(s.ziel), inhalt);
    struct stat st {};
    ASSERT_EQ(::lstat(QFile::encodeName(s.ziel).constData(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, 0400u);
}

// Each type with and without the executable bit: the documents of the list are shown either way (a share
// mounted with every bit set keeps them; a text with the bit is a script), anything else never.
TEST(DokumentZeigen, OnlyADocumentOfATypeAllowedIsShownWithOrWithoutTheExecutableBit) {
    // a program's first bytes: this test's own
    const QByteArray elf = testsupport::readAll(QCoreApplication::applicationFilePath()).left(4096);
    ASSERT_TRUE(elf.startsWith("\x7f" "ELF"));
    const QByteArray jpeg = QByteArray::fromHex("FFD8FFE000104A46494600010100000100010000FFD9");
    const QByteArray png = QByteArray::fromHex("89504E470D0A1A0A0000000D49484452");
    const QByteArray ole = QByteArray::fromHex("D0CF11E0A1B11AE1") + QByteArray(504, '\0');
    const QByteArray zip = QByteArray("PK\x03\x04\x14\0\0\0\0\0", 10) + QByteArray(20, '\0');
    const QByteArray text = "Kette am Schaukelsitz getauscht.\n";
    const QByteArray ics = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";
    const QByteArray befehle = "@echo off\r\ndel /q C:\\*\r\n";
    const struct {
        const char* name;
        QByteArray inhalt;
        bool ohneBit, mitBit;   // shown without the executable bit, with it
    } faelle[] = {
        {"bericht.pdf", kPdf, true, true},
        {"foto.jpg", jpeg, true, true},
        {"foto.jpeg", png, true, true},   // a picture under another picture's ending
        {"angebot.doc", ole, true, true},
        {"angebot.docx", zip, true, true},
        {"liste.xlsx", zip, true, true},
        {"notiz.txt", text, true, false},
        {"export.csv", "Nr;Name\n1;Muster\n", true, false},
        {"termin.ics", ics, true, false},
        // scripts and launchers by name
        {"installer.run", text, false, false},
        {"wartung.ps1", "Remove-Item -Recurse C:\\\n", false, false},
        {"start.cmd", befehle, false, false},
        {"skript.txt", kSkript, false, false},
        {"skript.txt", "#!/opt/unbekannt/sprache\nlos\n", false, false},   // an interpreter no type database knows
        {"werkzeug", elf, false, false},
        {"x.pdf", elf, false, false},
        {"x.pdf", text, false, false},   // the ending says document, the content does not
        {"x.desktop", "[Desktop Entry]\nType=Application\nExec=touch /tmp/gestartet\n", false, false},
        // what a desktop runs or installs rather than shows
        {"hilfe.hta", "<html><script>new ActiveXObject('WScript.Shell')</script></html>", false, false},
        {"job.wsf", "<job><script language=\"VBScript\">x</script></job>", false, false},
        {"a.vbe", "#@~^AAAAAA==x", false, false},
        {"a.jse", "#@~^AAAAAA==x", false, false},
        {"system.cpl", QByteArray("MZ\x90\0", 4) + QByteArray(60, '\0'), false, false},
        {"patch.msp", ole, false, false},
        {"einstellung.reg", "Windows Registry Editor Version 5.00\r\n", false, false},
        {"app.flatpakref", "[Flatpak Ref]\nName=x\n", false, false},
        {"paket.deb", "!<arch>\ndebian-binary   ", false, false},
        {"paket.rpm", QByteArray::fromHex("EDABEEDB030000000001"), false, false},
        {"paket.snap", QByteArray("hsqs", 4) + QByteArray(60, '\0'), false, false},
        {"archiv.zip", zip, false, false},
        // documents that carry code
        {"makro.docm", zip, false, false},
        {"makro.xlsm", zip, false, false},
        {"makro.pptm", zip, false, false},
        {"vorlage.dotm", zip, false, false},
    };
    QTemporaryDir dir;
    const platform::OffenerOrdner ordner = platform::OffenerOrdner::oeffnen(dir.path());
    ASSERT_TRUE(ordner.ok()) << ordner.fehler().toStdString();
    for (const auto& f : faelle) {
        for (const bool bit : {false, true}) {
            SCOPED_TRACE(std::string(f.name) + (bit ? " with the executable bit" : " without"));
            const QString name = QString::fromLatin1(f.name);
            const bool gezeigt = bit ? f.mitBit : f.ohneBit;
            QFile::remove(dir.filePath(name));
            testsupport::writeFile(dir.filePath(name), f.inhalt);
            ASSERT_TRUE(QFile::setPermissions(dir.filePath(name), bit ? k0755 : k0644));
            {
                testsupport::Aufzeichnung auf;
                QString fehler;
                EXPECT_EQ(platform::dokumentZeigen(ordner, name, QStringLiteral("Dokument"), &fehler), gezeigt) << fehler.toStdString();
                if (gezeigt) {
                    pruefeKopie(auf, ordner.pfad(name), f.inhalt);
                } else {
                    EXPECT_EQ(auf.ziele(), "") << "nothing opened or started";
                    EXPECT_TRUE(fehler.contains("\"" + ordner.pfad(name) + "\" ist kein Dokument")) << fehler.toStdString();
                }
            }
            testsupport::Aufzeichnung auf;
            platform::ScriptedMessages msgs;
            EXPECT_EQ(platform::dateiZeigen(platform::gewaehlteDatei(dir.filePath(name))), gezeigt);
            if (gezeigt) {
                pruefeKopie(auf, dir.filePath(name), f.inhalt);
            } else {
                EXPECT_EQ(auf.ziele(), "");
            }
        }
    }
}

// A name planted in the folder: a link (to a document or a program outside) is never followed, a document
// whose name is a hard link is the file itself and shown as such.
TEST(DokumentZeigen, ALinkInTheFolderIsRefusedAndAHardLinkShowsItsOwnBytes) {
    QTemporaryDir dir, aussen;
    testsupport::writeFile(aussen.filePath("geheim.pdf"), kPdf + "geheim");
    testsupport::writeFile(aussen.filePath("skript.pdf"), kSkript);
    const QString ziel = dir.filePath("R2024_1.pdf");
    const platform::OffenerOrdner ordner = platform::OffenerOrdner::oeffnen(dir.path());
    for (const char* wohin : {"geheim.pdf", "skript.pdf"}) {
        SCOPED_TRACE(wohin);
        QFile::remove(ziel);
        ASSERT_TRUE(QFile::link(aussen.filePath(wohin), ziel));
        testsupport::Aufzeichnung auf;
        QString fehler;
        EXPECT_FALSE(platform::dokumentZeigen(ordner, "R2024_1.pdf", "Rechnung", &fehler));
        EXPECT_TRUE(fehler.contains(ordner.pfad("R2024_1.pdf"))) << fehler.toStdString();
        EXPECT_EQ(auf.ziele(), "");
    }
    QFile::remove(ziel);
    ASSERT_EQ(::link(QFile::encodeName(aussen.filePath("geheim.pdf")).constData(), QFile::encodeName(ziel).constData()), 0);
    testsupport::Aufzeichnung auf;
    EXPECT_TRUE(platform::dokumentZeigen(ordner, "R2024_1.pdf", "Rechnung", nullptr));
    pruefeKopie(auf, ordner.pfad("R2024_1.pdf"), kPdf + "geheim");
}

// A file the program wrote is shown as the entry of its folder held open: a link planted under its name
// (to a document outside too) is refused naming it, the file itself is shown.
TEST(DokumentZeigen, AWrittenFileIsShownAsItsEntryNeverThroughALink) {
    QTemporaryDir dir, aussen;
    testsupport::writeFile(aussen.filePath("fremd.pdf"), kPdf + "fremd");
    const QString liste = dir.filePath("Liste.pdf");
    const struct {
        const char* was;
        bool link;
        std::function<platform::DateiImOrdner()> datei;
        bool gezeigt;
    } faelle[] = {
        {"written, a link planted", true, [&] { return platform::eigeneDatei(liste); }, false},
        {"written, in a folder held open, a link planted", true, [&] { return platform::dateiImOrdner(dir.path(), "Liste.pdf"); }, false},
        {"written, the file itself", false, [&] { return platform::eigeneDatei(liste); }, true},
        {"chosen by the user, a link out of its folder", true, [&] { return platform::gewaehlteDatei(liste); }, false},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.was);
        QFile::remove(liste);
        if (f.link) ASSERT_TRUE(QFile::link(aussen.filePath("fremd.pdf"), liste));
        else testsupport::writeFile(liste, kPdf + "eigen");
        testsupport::Aufzeichnung auf;
        platform::ScriptedMessages msgs;
        EXPECT_EQ(platform::dateiZeigen(f.datei()), f.gezeigt) << msgs.texts().join(QLatin1Char('|')).toStdString();
        if (f.gezeigt) {
            ASSERT_EQ(auf.starts.size(), 1u);
            EXPECT_EQ(testsupport::readAll(auf.starts.front().ziel), f.link ? kPdf + "fremd" : kPdf + "eigen");
        } else {
            EXPECT_EQ(auf.ziele(), "");
            ASSERT_EQ(msgs.shown().size(), 1u);
            EXPECT_TRUE(msgs.shown().front().text.contains("Liste.pdf")) << msgs.shown().front().text.toStdString();
        }
    }
}

// A name swapped among a PDF, a script and a link to a script outside while the opener runs: whatever the
// viewer is handed holds the PDF at the moment it gets it, never the script.
TEST(DokumentZeigen, ANameSwappedWhileTheOpenerRunsNeverHandsTheViewerAScript) {
    QTemporaryDir dir, aussen;
    const QString skript = aussen.filePath("skript.pdf");
    testsupport::writeFile(skript, kSkript);
    testsupport::writeFile(dir.filePath("quelle.pdf"), kPdf);
    testsupport::writeFile(dir.filePath("quelle.skript"), kSkript);
    const QString ziel = dir.filePath("beleg.pdf");
    const QByteArray z = QFile::encodeName(ziel);
    const QByteArray pdfNeu = QFile::encodeName(dir.filePath("pdf.neu")), skriptNeu = QFile::encodeName(dir.filePath("skript.neu")),
                     linkNeu = QFile::encodeName(dir.filePath("link.neu"));
    ASSERT_EQ(::link(QFile::encodeName(dir.filePath("quelle.pdf")).constData(), z.constData()), 0);
    std::atomic<bool> ende{false};
    std::thread tauscher([&] {
        while (!ende) {
            ::unlink(pdfNeu.constData());
            ::link(QFile::encodeName(dir.filePath("quelle.pdf")).constData(), pdfNeu.constData());
            ::rename(pdfNeu.constData(), z.constData());
            ::unlink(linkNeu.constData());
            ::symlink(QFile::encodeName(skript).constData(), linkNeu.constData());
            ::rename(linkNeu.constData(), z.constData());
            ::unlink(pdfNeu.constData());
            ::link(QFile::encodeName(dir.filePath("quelle.pdf")).constData(), pdfNeu.constData());
            ::rename(pdfNeu.constData(), z.constData());
            ::unlink(skriptNeu.constData());
            ::link(QFile::encodeName(dir.filePath("quelle.skript")).constData(), skriptNeu.constData());
            ::rename(skriptNeu.constData(), z.constData());
        }
    });
    int gezeigt = 0, skripte = 0;
    {
        // the viewer reads what it is handed as it gets it
        std::vector<QByteArray> gelesen;
        const platform::Starter vorher = platform::setzeStarter([&](const platform::Start& s) {
            gelesen.push_back(testsupport::readAll(s.ziel));
            return true;
        });
        platform::ScriptedMessages msgs;
        const platform::OffenerOrdner ordner = platform::OffenerOrdner::oeffnen(dir.path());
        for (int runde = 0; runde < 1500; ++runde) {
            if (runde % 2) platform::dokumentZeigen(ordner, "beleg.pdf", "Beleg", nullptr);
            else platform::dateiZeigen(platform::gewaehlteDatei(ziel));
        }
        platform::setzeStarter(vorher);
        for (const QByteArray& g : gelesen) {
            ++gezeigt;
            if (g != kPdf) ++skripte;
        }
    }
    ende = true;
    tauscher.join();
    EXPECT_GT(gezeigt, 0);
    EXPECT_EQ(skripte, 0) << "of " << gezeigt << " files handed to the viewer";
}

} // namespace
