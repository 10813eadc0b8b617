// A file a stored or typed name names (a document, an offer, a picture) opens only as a plain name of the
// folder it belongs to, and only in the viewer of its type: nothing outside that folder, no program and no
// launcher is ever opened or started, and the refusal names the file.
#include "contacts/VAKO_Kartei.h"
#include "core/BildAblage.h"
#include "core/DataModule.h"
#include "core/DokumentAblage.h"
#include "platform/DateiImOrdner.h"
#include "platform/DokumentZeigen.h"
#include "platform/MessageService.h"
#include "platform/Process.h"
#include "support/Aufzeichnung.h"
#include "support/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using testsupport::Aufzeichnung;
using testsupport::LaufwerkC;
using testsupport::writeFile;

namespace {

struct Fall {
    QString name;      // as stored
    QString genannt;   // how the refusal names it
};

const QString k256 = QString(256, QLatin1Char('a'));

// The names no opener may open: out of the folder, not one entry, or a program or launcher inside it.
const std::vector<Fall> kFaelle = {
    {QStringLiteral("../x"), QStringLiteral("../x")},
    {QStringLiteral("/etc/x"), QStringLiteral("/etc/x")},
    {QStringLiteral("a\\b"), QStringLiteral("a\\b")},
    {QStringLiteral(".."), QStringLiteral("\"..\"")},
    {QStringLiteral("a\rb.pdf"), QStringLiteral("a\\x0Db.pdf")},
    {k256, k256.left(80) + QStringLiteral("...")},   // shown shortened
    {QStringLiteral("A24run.pdf"), QStringLiteral("A24run.pdf")},   // the executable bit set
    {QStringLiteral("A24x.desktop"), QStringLiteral("A24x.desktop")},
};

class GespeicherteDateinamen : public ::testing::Test {
protected:
    void SetUp() override {
        dm_.paths.sTableDir = LaufwerkC::daten();
        dm_.paths.sDokDir = LaufwerkC::daten(QStringLiteral("Dokumente"));
        dm_.paths.sRechDir = LaufwerkC::daten(QStringLiteral("Rechnungen"));
        dm_.paths.sTableDirPic = LaufwerkC::daten(QStringLiteral("Bilder"));
        // what a name leaving its folder would reach
        writeFile(c_.nativ(QStringLiteral("x")), "außerhalb");
        writeFile(c_.nativ(QStringLiteral("Rechnungen/ReAus/x")), "außerhalb");
        for (const QString& ordner : {QStringLiteral("Dokumente"), QStringLiteral("Rechnungen/ReAus/2024"), QStringLiteral("Bilder")}) {
            const QString o = c_.nativ(ordner) + QLatin1Char('/');
            writeFile(o + QStringLiteral("A24gut.pdf"), "%PDF-1.4\n");
            writeFile(o + QStringLiteral("A24run.pdf"), "#!/bin/sh\ntouch /tmp/gestartet\n");
            ASSERT_TRUE(QFile::setPermissions(o + QStringLiteral("A24run.pdf"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                                    QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                                                    QFile::ExeOther));
            writeFile(o + QStringLiteral("A24x.desktop"), "[Desktop Entry]\nType=Application\nExec=touch /tmp/gestartet\n");
            QImage bild(4, 4, QImage::Format_RGB32);
            bild.fill(Qt::red);
            ASSERT_TRUE(bild.save(o + QStringLiteral("A24bild.png")));
        }
    }

    LaufwerkC c_;
    core::TDataModule01 dm_;
};

struct Oeffner {
    const char* was;
    std::function<bool(core::TDataModule01&, const QString&)> oeffne;
};

const Oeffner kOeffner[] = {
    // the documents of the catalogues, the completion, the contact, the article, the playground, the site plan
    {"Dokument", [](core::TDataModule01& dm, const QString& n) { return core::dokumentZeigen(dm, n); }},
    // the record card's offer: the entry's first word in "ReAus\20" + its 2nd and 3rd character
    {"Angebot", [](core::TDataModule01& dm, const QString& n) { return contacts::angebotZeigen(dm, n + QStringLiteral("  Angebotssumme: 1,00")); }},
    // the pictures of a finding and of an object shown large
    {"Bild", [](core::TDataModule01& dm, const QString& n) { return core::bildZeigen(dm, dm.paths.sTableDirPic, n); }},
};

} // namespace

TEST_F(GespeicherteDateinamen, EachOpenerRefusesNamingTheFileAndOpensNothing) {
    for (const Oeffner& o : kOeffner) {
        for (const Fall& f : kFaelle) {
            SCOPED_TRACE(std::string(o.was) + " " + f.name.left(40).toStdString());
            Aufzeichnung auf;
            platform::ScriptedMessages msgs;
            EXPECT_FALSE(o.oeffne(dm_, f.name));
            EXPECT_EQ(auf.ziele(), "") << "nothing opened or started";
            ASSERT_EQ(msgs.shown().size(), 1u) << msgs.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_TRUE(msgs.shown().front().text.contains(f.genannt)) << msgs.shown().front().text.toStdString();
        }
        SCOPED_TRACE(o.was);
        Aufzeichnung auf;
        platform::ScriptedMessages msgs;
        EXPECT_TRUE(o.oeffne(dm_, QStringLiteral("A24gut.pdf"))) << msgs.texts().join(QLatin1Char('|')).toStdString();
        ASSERT_EQ(auf.starts.size(), 1u);
        EXPECT_FALSE(auf.starts.front().programm);
        EXPECT_TRUE(auf.starts.front().ziel.endsWith(QStringLiteral("/A24gut.pdf"))) << auf.starts.front().ziel.toStdString();
        EXPECT_EQ(msgs.shown().size(), 0u);
    }
}

// A file the program wrote or the user chose goes to its viewer, never to a program.
TEST_F(GespeicherteDateinamen, AFileOfAPathOpensOnlyInItsViewer) {
    const QString o = c_.nativ(QStringLiteral("Dokumente")) + QLatin1Char('/');
    for (const QString& name : {QStringLiteral("A24run.pdf"), QStringLiteral("A24x.desktop")}) {
        SCOPED_TRACE(name.toStdString());
        Aufzeichnung auf;
        platform::ScriptedMessages msgs;
        EXPECT_FALSE(platform::dateiZeigen(platform::gewaehlteDatei(o + name)));
        EXPECT_EQ(auf.ziele(), "");
        ASSERT_EQ(msgs.shown().size(), 1u);
        EXPECT_TRUE(msgs.shown().front().text.contains(o + name)) << msgs.shown().front().text.toStdString();
    }
    Aufzeichnung auf;
    EXPECT_TRUE(platform::dateiZeigen(platform::gewaehlteDatei(o + QStringLiteral("A24gut.pdf"))));
    ASSERT_EQ(auf.starts.size(), 1u);
    EXPECT_EQ(QFileInfo(auf.starts.front().ziel).fileName(), QStringLiteral("A24gut.pdf"));
    EXPECT_EQ(testsupport::readAll(auf.starts.front().ziel), testsupport::readAll(o + QStringLiteral("A24gut.pdf")));
}

// A stored picture name is read only as a plain name of the picture folder; a stored path outside the
// picture stores is no file the user chose.
TEST_F(GespeicherteDateinamen, PicturesAreReadOnlyFromTheStore) {
    writeFile(c_.nativ(QStringLiteral("x")), QByteArray());
    QImage bild(4, 4, QImage::Format_RGB32);
    bild.fill(Qt::red);
    ASSERT_TRUE(bild.save(c_.nativ(QStringLiteral("x.png"))));
    ASSERT_TRUE(QDir().mkpath(c_.nativ(QStringLiteral("Bilder/M1"))));
    ASSERT_TRUE(bild.save(c_.nativ(QStringLiteral("Bilder/M1/..png")), "PNG"));
    for (const QString& name : {QStringLiteral("../x.png"), c_.nativ(QStringLiteral("x.png")), QStringLiteral("M1\\..png"), QStringLiteral(".."),
                                QStringLiteral("a\rb.png"), k256}) {
        SCOPED_TRACE(name.left(40).toStdString());
        EXPECT_TRUE(core::bildLaden(dm_, dm_.paths.sTableDirPic, name).isNull());
    }
    EXPECT_FALSE(core::bildLaden(dm_, dm_.paths.sTableDirPic, QStringLiteral("A24bild.png")).isNull());
    EXPECT_TRUE(core::bildLaden(dm_, c_.nativ(QStringLiteral("x.png"))).isNull()) << "a path outside the stores";
    EXPECT_TRUE(core::bildLaden(dm_, c_.nativ(QStringLiteral("Bilder/../x.png"))).isNull());
    EXPECT_FALSE(core::bildLaden(dm_, c_.nativ(QStringLiteral("Bilder/A24bild.png"))).isNull());
}
