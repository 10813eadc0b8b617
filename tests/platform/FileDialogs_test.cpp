#include "platform/FileDialogs_form.h"
#include "platform/MessageService.h"

#include "support/DbSperre.h"
#include "support/FormDriver.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// An open database in WAL mode with rows not yet checkpointed, as the program holds it.
class OffeneDatenbank : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        datei_ = dir_.filePath(QStringLiteral("VAKO_100.sqlite"));
        ASSERT_EQ(sqlite3_open(QFile::encodeName(datei_).constData(), &db_), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db_,
                               "PRAGMA journal_mode=WAL; PRAGMA wal_autocheckpoint=0; CREATE TABLE t(a);"
                               "INSERT INTO t VALUES(1); INSERT INTO t VALUES(2);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        QFile notiz(dir_.filePath(QStringLiteral("Notiz.qv1")));   // its type is not known by name
        ASSERT_TRUE(notiz.open(QIODevice::WriteOnly));
        notiz.write("Text");
        ASSERT_TRUE(testsupport::haeltSperre(datei_ + QStringLiteral("-shm")));
        platform::merkeOffeneDatenbank(this, datei_);   // as the db layer names the files it opens
    }
    void TearDown() override {
        platform::vergissOffeneDatenbanken(this);
        sqlite3_close(db_);
    }
    // Types `name` into the dialog of the folder and accepts it: what waehleDatei hands back, and whether it
    // refused the file.
    QString tippeUndNimm(const QString& name, bool* abgelehnt = nullptr) {
        testsupport::wennModal<QFileDialog>([&](QFileDialog& d) {
            d.setDirectory(dir_.path());
            testsupport::kind<QLineEdit>(d, "fileNameEdit")->setText(name);
            QMetaObject::invokeMethod(&d, "accept");
            if (d.isVisible()) d.reject();
        });
        DateiDialog dd;
        dd.titel = QStringLiteral("Anhang");
        return waehleDatei(nullptr, dd, abgelehnt);
    }

    QTemporaryDir dir_;
    QString datei_;
    sqlite3* db_ = nullptr;
};

// Listing the data folder opens none of the database's files, so its locks stay and a reader from outside
// leaves the write-ahead file alone.
TEST_F(OffeneDatenbank, DialogOnTheDataFolderKeepsTheLocks) {
    for (const bool speichern : {false, true}) {
        testsupport::wennModal<QFileDialog>([&](QFileDialog& d) {
            testsupport::zeigeOrdnerUndSchliesse(d, dir_.path());
        });
        DateiDialog dd;
        dd.titel = QStringLiteral("Datei");
        dd.filter = QStringLiteral("*.*");
        dd.speichern = speichern;
        bool abgelehnt = true;
        EXPECT_TRUE(waehleDatei(nullptr, dd, &abgelehnt).isEmpty());
        EXPECT_FALSE(abgelehnt) << "cancelled, not refused";
        EXPECT_TRUE(testsupport::haeltSperre(datei_ + QStringLiteral("-shm"))) << speichern;
        ASSERT_TRUE(testsupport::fremderLeser(datei_));
        EXPECT_TRUE(QFileInfo(datei_ + QStringLiteral("-wal")).size() > 0) << speichern;
    }
}

// A database file typed by name is not taken either (reading it to attach or file it would drop the locks).
TEST_F(OffeneDatenbank, ADatabaseFileTypedByNameIsRefused) {
    platform::ScriptedMessages msgs;
    bool abgelehnt = false;
    EXPECT_TRUE(tippeUndNimm(QStringLiteral("VAKO_100.sqlite"), &abgelehnt).isEmpty());
    EXPECT_TRUE(abgelehnt);   // the caller shows nothing of its own after the refusal
    ASSERT_EQ(msgs.texts().size(), 1);
    EXPECT_TRUE(msgs.texts()[0].contains(QStringLiteral("VAKO_100.sqlite"))) << msgs.texts()[0].toStdString();
    EXPECT_TRUE(testsupport::haeltSperre(datei_ + QStringLiteral("-shm")));
}

// Nor is a link to it, its -wal or its -shm under another name; a plain file of that name is taken.
TEST_F(OffeneDatenbank, ALinkToTheDatabaseUnderAnotherNameIsRefused) {
    const QString plan = dir_.filePath(QStringLiteral("plan.pdf"));
    for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
        SCOPED_TRACE(l.name());
        platform::ScriptedMessages msgs;
        ASSERT_TRUE(testsupport::legeLinkAn(datei_, l, plan));
        EXPECT_TRUE(tippeUndNimm(QStringLiteral("plan.pdf")).isEmpty());
        ASSERT_EQ(msgs.texts().size(), 1);
        EXPECT_TRUE(msgs.texts()[0].contains(plan)) << msgs.texts()[0].toStdString();
        EXPECT_TRUE(testsupport::haeltSperre(datei_));
        EXPECT_TRUE(testsupport::haeltSperre(datei_ + QStringLiteral("-shm")));
    }
    QFile::remove(plan);
    QFile plain(plan);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    EXPECT_EQ(QFileInfo(tippeUndNimm(QStringLiteral("plan.pdf"))).fileName(), QStringLiteral("plan.pdf"));
}

TEST(DateiDialog, DatabaseFilesAreKnownByName) {
    for (const char* n : {"VAKO_100.sqlite", "/x/VAKO_100.SQLITE-wal", "a.sqlite-shm", "a.sqlite-journal"})
        EXPECT_TRUE(istDatenbankDatei(QString::fromLatin1(n))) << n;
    for (const char* n : {"Notiz.txt", "sqlite.pdf", "Daten"}) EXPECT_FALSE(istDatenbankDatei(QString::fromLatin1(n))) << n;
}

} // namespace
