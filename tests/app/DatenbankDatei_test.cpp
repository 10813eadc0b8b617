/*
 * Hands file-reading code a link to the open SQLite database and checks that it is refused while
 * the process keeps its locks. Under POSIX, closing an ordinary descriptor of a file drops the
 * fcntl locks the whole process holds on it, so a single stray read would leave the database
 * unlocked. The tests climb from the bare descriptor through the shared opener to the routines for
 * documents, imports, mail, reports and program folders. The usual round lays a link, calls the
 * routine, inspects its refusal and then asks OffeneSqlite whether the locks survived. The
 * DatenbankAlsQuelle fixture supplies the folders, the paths in dm() and the watched database.
 */
#include "core/DataModule.h"
#include "core/VAKO_ImpCSV.h"
#include "db/Connection.h"
#include "documents/A_DokuVW.h"
#include "mail/A_MailClient.h"
#include "platform/DatenbankDatei.h"
#include "platform/MessageService.h"
#include "core/BildAblage.h"
#include "core/ITB_Func.h"
#include "platform/DateiImOrdner.h"
#include "playgrounds/A_BildAnzeige.h"
#include "playgrounds/A_Picture_Import.h"
#include "reports/SPP_Bericht.h"
#include "reports/SPP_Bericht_Ablage.h"
#include "reports/SPP_Bericht_Lauf.h"
#include "report/Output.h"
#include "report/Report.h"
#include "report/Rtf.h"
#include "support/Kunde.h"
#include "support/DatenbankLinks.h"
#include "support/VakoDb.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTextDocument>
#include <atomic>
#include <fcntl.h>
#include <functional>
#include <thread>

namespace {

// Recognises the refusal by its fixed words, so an empty text or the message of some other failure
// does not pass for one.
bool istAbweisung(const QString& text) { return text.contains(QStringLiteral("Datenbank-Datei")); }

// Yields an empty array when the file cannot be opened, so comparing it with non-empty expected
// bytes also fails for a missing copy. It opens and closes the file in the ordinary way, so it
// belongs on copies and not on the watched database, whose locks that close would drop.
QByteArray inhalt(const QString& datei) {
    QFile f(datei);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Everything rests on this: a descriptor taken with O_PATH is no open of the file, so closing it keeps the
// locks this process holds on the database.
TEST(GewaehlteDatei, ClosingAnOPathDescriptorOfTheDatabaseKeepsItsLocks) {
    QTemporaryDir dir;
    const testsupport::OffeneSqlite offen(dir.path());
    ASSERT_FALSE(offen.datei().isEmpty());
    // SQLite in WAL mode works with three files, and its read and write locks sit on the -shm
    // file, so the main file alone would prove too little.
    for (const char* zusatz : {"", "-wal", "-shm"}) {
        SCOPED_TRACE(zusatz);
        const int fd = ::open(QFile::encodeName(offen.datei() + QLatin1String(zusatz)).constData(), O_PATH | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ::close(fd);
        // Fatal on purpose: once the locks are gone, the later suffixes would fail for the earlier
        // one's reason.
        ASSERT_TRUE(offen.unberuehrt());
    }
}

// The chosen file as it is read: the database by any link is refused naming the chosen name, anything but a
// regular file is not opened, a harmless file is read through links and in Windows form.
TEST(GewaehlteDatei, ReadsTheCheckedFileAndRefusesTheDatabase) {
    QTemporaryDir dir;
    const testsupport::OffeneSqlite offen(QDir(dir.path()).filePath(QStringLiteral("db")));
    ASSERT_FALSE(offen.datei().isEmpty());
    const QString plan = dir.filePath(QStringLiteral("plan.pdf"));
    // The same name plan.pdf is used for one link after another; what changes is the kind of link
    // and the database file it leads to.
    for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
        SCOPED_TRACE(l.name());
        ASSERT_TRUE(testsupport::legeLinkAn(offen.datei(), l, plan));
        QFile f;
        QString fehler;
        EXPECT_FALSE(platform::oeffneGewaehlteDatei(plan, f, &fehler));
        EXPECT_FALSE(f.isOpen());
        // The message must carry the path the user chose, not the target behind the link, since
        // the chosen name is the one the user can recognise.
        EXPECT_TRUE(fehler.contains(plan) && istAbweisung(fehler)) << fehler.toStdString();
        ASSERT_TRUE(offen.unberuehrt());
    }

    const QString harmlos = dir.filePath(QStringLiteral("harmlos.txt"));
    QFile h(harmlos);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly) && h.write("Plan") == 4);
    h.close();
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // A pipe without a writer blocks an ordinary open for reading, so code that opened first and
    // checked later would hang here instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // QFile::link does not replace an existing name, so the last database link has to go first.
    // Removing it takes away the name and leaves the database file alone.
    QFile::remove(plan);
    ASSERT_TRUE(QFile::link(harmlos, plan));
    // Maps drive Q: to the temporary folder. "Q:\HARMLOS.txt" then has to reach harmlos.txt,
    // although the case of the letters differs from the name on disk.
    qputenv("QUORVIK_DRIVE_Q", QFile::encodeName(dir.path()));
    const struct {
        const char* name;
        QString pfad;
        bool gelesen;
    } faelle[] = {
        {"a symbolic link to a harmless file", plan, true},
        {"the harmless file in Windows form", QStringLiteral("Q:\\HARMLOS.txt"), true},
        {"a folder", dir.path(), false},
        {"a pipe (opening it would block)", fifo, false},
        {"no file", dir.filePath(QStringLiteral("fehlt")), false},
        {"no name", QString(), false},
    };
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.name);
        QFile f;
        // Starts with a stale text to show that the call clears it. The empty result also holds
        // for the folder, the pipe and the missing file: they return false without a message,
        // which sets them apart from a refused database.
        QString fehler = QStringLiteral("alt");
        EXPECT_EQ(platform::oeffneGewaehlteDatei(fall.pfad, f, &fehler), fall.gelesen);
        EXPECT_EQ(fehler, QString());
        EXPECT_EQ(f.readAll(), fall.gelesen ? QByteArray("Plan") : QByteArray());
    }
    // The environment belongs to the process, so the mapping would otherwise reach the tests that
    // run afterwards.
    qunsetenv("QUORVIK_DRIVE_Q");
}

// Every routine that reads a file the user chose, handed a link named "plan.pdf" to the open database, its
// -wal or its -shm: refused naming the file, nothing written, and the database keeps its locks.
class DatenbankAlsQuelle : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone; without this check
        // the set-up would go on with a half-built fixture.
        if (HasFatalFailure()) return;
        dokumente_ = dir_.filePath(QStringLiteral("Dokumente"));
        bilder_ = dir_.filePath(QStringLiteral("Pict_DB"));
        QDir().mkpath(dokumente_);
        QDir().mkpath(bilder_);
        QDir().mkpath(dir_.filePath(QStringLiteral("scan")));
        // The document folder holds this marker file from the start, which is why the filing check
        // further down expects exactly one file there and not an empty folder.
        QFile marke(QDir(dokumente_).filePath(documents::kMarkerDatei));
        ASSERT_TRUE(marke.open(QIODevice::WriteOnly));
        dm().paths.sDokDir = dokumente_;
        dm().paths.sIniFileName = dir_.filePath(QStringLiteral("vako.ini"));
        dm().GlHeute = QStringLiteral("10.03.2022");
        // Built here and not as a member initialiser because it takes conn() and a folder below
        // dir_, both of which belong to the base fixture.
        offen_ = std::make_unique<testsupport::OffeneSqlite>(conn(), dir_.filePath(QStringLiteral("uebergabe")));
        ASSERT_FALSE(offen_->datei().isEmpty());
    }
    // A table name cannot be bound as a parameter, so it is joined into the statement; the callers
    // pass literals.
    int zeilen(const char* tabelle) {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabelle)).toInt();
    }

    QString dokumente_, bilder_;
    // Members of the derived class are destroyed before those of its base, so the watched database
    // goes before the fixture's folder dir_.
    std::unique_ptr<testsupport::OffeneSqlite> offen_;
    // Collects the message texts. Picture import and export give their refusal through these and
    // not through their return value, so the lambdas clear them before a call and read them after
    // it.
    platform::ScriptedMessages msgs_;
};

TEST_F(DatenbankAlsQuelle, EveryRoutineRefusesALinkToTheDatabaseAndKeepsItsLocks) {
    // Counted before the first import, so the check compares with the customers the fixture
    // brought along and does not assume an empty table.
    const int kunden = zeilen("VAKO001");
    // Brings routines with different signatures and error channels to one form, so a single loop
    // can run each routine against each kind of link.
    struct Routine {
        const char* name;
        std::function<QString(const QString&)> lies;   // the refusal it gives for `pfad`
        std::function<bool()> nichtsGeschrieben;
    };
    const Routine routinen[] = {
        {"document filing",
         [&](const QString& p) {
             documents::DokumentDaten d;
             d.dokArt = QStringLiteral("Bericht");
             d.titel = QStringLiteral("Plan");
             const documents::AblageErgebnis e = documents::dokumentAblegen(dm(), p, d, QDateTime(QDate(2022, 3, 10), QTime(9, 0)));
             return e.ok() ? QString() : e.message;
         },
         [&] { return zeilen("VAKO091") == 0 && QDir(dokumente_).entryList(QDir::Files | QDir::Hidden).size() == 1; }},
        {"master-data import",
         [&](const QString& p) {
             // Passes the error on for the status Datenbank alone. Any other outcome, a different
             // failure included, becomes an empty text and fails the check for the refusal words.
             const core::ImportErgebnis e = core::Import_CSV_File(dm(), p, core::ImportArt::Kunden, false);
             return e.status == core::ImportErgebnis::Status::Datenbank ? e.fehler : QString();
         },
         [&] { return zeilen("VAKO001") == kunden; }},
        {"picture import",
         [&](const QString& p) {
             playgrounds::BildImportAufruf a;
             a.u_zielpfad = bilder_;
             a.u_zielname = QStringLiteral("S010_17");
             msgs_.clear();
             // The import takes folder and file name apart. absolutePath() leaves the link
             // unresolved, so the routine still receives the name plan.pdf and not the database
             // path.
             const QFileInfo fi(p);
             return playgrounds::Verarbeitung(dm(), a, fi.absolutePath(), fi.fileName()).isEmpty() ? msgs_.texts().join(QLatin1Char('\n'))
                                                                                                    : QString();
         },
         [&] { return QDir(bilder_).isEmpty(); }},
        {"text file of a list",
         [&](const QString& p) {
             // The text goes into a document in memory and nothing lands on disk, so this entry's
             // check for written files is simply true.
             QTextDocument doc;
             QString fehler;
             return report::loadRtfFile(doc, p, &fehler) ? QString() : fehler;
         },
         [] { return true; }},
    };
    const QString plan = dir_.filePath(QStringLiteral("scan/plan.pdf"));
    for (const Routine& r : routinen)
        for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
            SCOPED_TRACE(std::string(r.name) + ", " + l.name());
            ASSERT_TRUE(testsupport::legeLinkAn(offen_->datei(), l, plan));
            const QString nein = r.lies(plan);
            // Both parts are needed: the file name shows the user which choice was refused, and
            // the fixed words show that it was refused for being the database.
            EXPECT_TRUE(nein.contains(QStringLiteral("plan.pdf")) && nein.contains(QStringLiteral("Datenbank-Datei")))
                << nein.toStdString();
            EXPECT_TRUE(r.nichtsGeschrieben());
            ASSERT_TRUE(offen_->unberuehrt());
        }
}

// A picture of a report (the company logo, say) that is the database is left out, not read.
TEST_F(DatenbankAlsQuelle, AReportPictureLinkedToTheDatabaseIsNotRead) {
    const QString logo = dir_.filePath(QStringLiteral("logo_1.png"));
    for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
        SCOPED_TRACE(l.name());
        ASSERT_TRUE(testsupport::legeLinkAn(offen_->datei(), l, logo));
        report::Report r;
        // The path comes from a callback, so the report asks for it while it is being written and
        // the link has to be in place by then.
        r.title().height(20).pictureFile({150, 0, 40, 20}, [&](const report::Context&) { return logo; });
        // Leaving the picture out is no failure of the report: the PDF must still be written
        // successfully.
        ASSERT_TRUE(report::writePdf(r, dir_.filePath(QStringLiteral("liste.pdf"))));
        ASSERT_TRUE(offen_->unberuehrt());
    }
}

// A second thread swaps the chosen name between a harmless file and a link to an open database while a
// routine reads it, round after round. Every round reads the harmless file or refuses the database, and
// the database keeps its locks throughout.
TEST_F(DatenbankAlsQuelle, ANameSwappedForTheDatabaseMeanwhileIsNeverRead) {
    // A real picture, encoded in memory, so the rounds that meet the harmless file have something
    // that can be decoded.
    QImage logo(4, 4, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QByteArray png;
    {
        QBuffer b(&png);
        ASSERT_TRUE(b.open(QIODevice::WriteOnly) && logo.save(&b, "PNG"));
    }
    const QDateTime jetzt(QDate(2022, 3, 10), QTime(9, 0));
    // As in the test above, but a round also has to judge a success: with the name swapping
    // underneath, both outcomes are legitimate and just a third one counts as wrong.
    struct Routine {
        const char* name;
        QByteArray harmlos;   // what the harmless file holds
        int runden;
        // true when the round read `harmlos` or refused the database, naming it
        std::function<bool(const QString& pfad, const QByteArray& harmlos)> runde;
    };
    const Routine routinen[] = {
        {"document filing", "%PDF Plan", 2000,
         [&](const QString& p, const QByteArray& h) {
             documents::DokumentDaten d;
             d.dokArt = QStringLiteral("Bericht");
             d.titel = QStringLiteral("Plan");
             const documents::AblageErgebnis e = documents::dokumentAblegen(dm(), p, d, jetzt);
             // Success alone proves little, since the database could have been copied under the
             // new name. The filed copy must therefore equal the harmless bytes.
             return e.ok() ? inhalt(QDir(dokumente_).filePath(e.dateiName)) == h : istAbweisung(e.message);
         }},
        {"mail attachment", "%PDF Plan", 2000,
         [&](const QString& p, const QByteArray& h) {
             const mail::Nachricht n{QStringLiteral("anna@example.org"), QStringLiteral("firma@example.org"), {}, QStringLiteral("Plan"),
                                     QStringLiteral("Anbei"), {p}};
             QString fehler;
             const QByteArray m = mail::mimeNachricht(n, jetzt, &fehler);
             // An empty message means that building the mail failed, and the one acceptable reason
             // is the refusal.
             if (m.isEmpty()) return istAbweisung(fehler);
             // Cuts the attachment out of the mail: from behind the blank line that ends its
             // headers up to the next boundary. With the blank line at 400, von is 404; the 9
             // bytes of "%PDF Plan" take 12 Base64 characters, so the boundary is found at 416 and
             // mid() takes 416 - 404 = 12.
             const qsizetype von = m.indexOf("\r\n\r\n", m.indexOf("Content-Disposition: attachment")) + 4;
             return QByteArray::fromBase64(m.mid(von, m.indexOf("\r\n--", von) - von)) == h;
         }},
        {"master-data import", "Kundennummer;Name\r\n", 2000,
         [&](const QString& p, const QByteArray&) {
             // The harmless file is a header line without data rows, so there is no imported
             // content to compare and the status decides.
             const core::ImportErgebnis e = core::Import_CSV_File(dm(), p, core::ImportArt::Kunden, false);
             return e.status == core::ImportErgebnis::Status::Beendet ||
                    (e.status == core::ImportErgebnis::Status::Datenbank && istAbweisung(e.fehler));
         }},
        {"picture import", "JPEG Plan", 2000,
         [&](const QString& p, const QByteArray& h) {
             playgrounds::BildImportAufruf a;
             a.u_zielpfad = bilder_;
             a.u_zielname = QStringLiteral("S010_17");
             a.u_delete = false;
             msgs_.clear();
             const QFileInfo fi(p);
             const QString name = playgrounds::Verarbeitung(dm(), a, fi.absolutePath(), fi.fileName());
             return name.isEmpty() ? istAbweisung(msgs_.texts().join(QLatin1Char('\n'))) : inhalt(QDir(bilder_).filePath(name)) == h;
         }},
        {"text file of a list", "{\\rtf1 Plan\\par}", 2000,
         [&](const QString& p, const QByteArray&) {
             QTextDocument doc;
             QString fehler;
             // The \par in the harmless text can leave a paragraph break behind, which trimmed()
             // removes before the comparison.
             return report::loadRtfFile(doc, p, &fehler) ? doc.toPlainText().trimmed() == QStringLiteral("Plan") : istAbweisung(fehler);
         }},
        {"report picture", png, 300,
         [&](const QString& p, const QByteArray&) {
             // The result tells just whether the PDF was written, with or without the picture.
             // Whether the database was read shows in the lock check after the round.
             report::Report r;
             r.title().height(20).pictureFile({150, 0, 40, 20}, [&](const report::Context&) { return p; });
             return report::writePdf(r, dir_.filePath(QStringLiteral("liste.pdf")));
         }},
    };
    int nr = 0;
    for (const Routine& r : routinen) {
        SCOPED_TRACE(r.name);
        // a database of its own, so a routine that drops the locks leaves the next one a fair start
        const testsupport::OffeneSqlite offen(dir_.filePath(QStringLiteral("offen%1").arg(++nr)));
        ASSERT_FALSE(offen.datei().isEmpty());
        // nr was raised in the database path above, so both folders of a routine share a number:
        // offen1 goes with wahl1.
        const QString ordner = dir_.filePath(QStringLiteral("wahl%1").arg(nr));
        ASSERT_TRUE(QDir().mkpath(ordner));
        const QString harmlos = QDir(ordner).filePath(QStringLiteral("harmlos"));
        QFile h(harmlos);
        ASSERT_TRUE(h.open(QIODevice::WriteOnly) && h.write(r.harmlos) == r.harmlos.size());
        h.close();
        const QByteArray plan = QFile::encodeName(QDir(ordner).filePath(QStringLiteral("plan.jpg")));
        // The temporary name lies in the same folder as plan.jpg, because rename() replaces a name
        // in one step within one file system.
        const QByteArray neu = QFile::encodeName(QDir(ordner).filePath(QStringLiteral("neu")));
        const QByteArray ziele[] = {QFile::encodeName(harmlos), QFile::encodeName(offen.datei())};
        // The name exists before the thread starts, so even the first round finds a file.
        ASSERT_EQ(::symlink(ziele[0].constData(), plan.constData()), 0);
        std::atomic<bool> ende{false};
        std::thread tauscher([&] {
            // symlink() cannot overwrite, so the new link is made as "neu" and renamed over
            // plan.jpg, which therefore is at no moment missing. Even i points to the harmless
            // file, odd i to the database.
            for (int i = 0; !ende; ++i)
                if (::symlink(ziele[i % 2].constData(), neu.constData()) == 0) ::rename(neu.constData(), plan.constData());
        });
        int falsch = 0, runde = 0;
        bool gesperrt = true;
        // Stops at the first lost lock. The counter rises once more before the condition is
        // tested, so a loss in the very first round is reported as round 1.
        for (; runde < r.runden && gesperrt; ++runde) {
            // Counted and not asserted: a fatal assertion would leave the function while the
            // thread is still joinable, and destroying such a std::thread ends the process.
            if (!r.runde(QFile::decodeName(plan), r.harmlos)) ++falsch;
            gesperrt = testsupport::haeltSperre(offen.datei()) && testsupport::haeltSperre(offen.datei() + QStringLiteral("-shm"));
        }
        ende = true;
        // The thread uses ende, ziele, neu and plan by reference, so it must have finished before
        // they go out of scope.
        tauscher.join();
        EXPECT_TRUE(gesperrt) << "locks lost in round " << runde;
        EXPECT_EQ(falsch, 0);
        EXPECT_TRUE(offen.unberuehrt());
    }
}

// The files the program reads in folders of its own, each planted as a link (symbolic or hard) to the open
// database, its -wal or its -shm: the list the PDF printer drops into its folder for the server copy, and a
// picture of the store for the picture export. Refused naming the file, nothing copied, and the database
// keeps its locks; a plain file is taken over as ever.
TEST_F(DatenbankAlsQuelle, AProgramFolderReaderRefusesTheDatabaseAndKeepsItsLocks) {
    const QString pdf = dir_.filePath(QStringLiteral("PDF")), export_ = dir_.filePath(QStringLiteral("Export"));
    QDir().mkpath(pdf);
    QDir().mkpath(export_);
    // The subfolder M1 goes with client number 1 set below; the expected report copy lies in an M1
    // folder as well.
    QDir().mkpath(bilder_ + QStringLiteral("/M1"));
    dm().paths.sReportDir = dir_.filePath(QStringLiteral("Berichte"));
    dm().paths.sTableDirPic = bilder_;
    dm().GlMandSys = 1;
    testsupport::kundeWaehlen(dm(), 1);
    // The picture export finds its target folder through this entry of the ini file, so it must be
    // written before the first export.
    ASSERT_TRUE(core::WriteIniItem(dm().paths.sIniFileName, QStringLiteral("Directories"), QStringLiteral("Table_PicExp"), export_));
    const QString m1 = dir_.filePath(QStringLiteral("Berichte/M1"));
    // An empty text from lies means the file was taken over. The loop uses that for both halves: a
    // text is expected for links, none for the plain file.
    struct Leser {
        const char* name;
        QString datei;                       // what it reads, in its program folder
        std::function<QString()> lies;       // its refusal; empty when it took the file over
        QString kopie;                       // where a file taken over lands
    };
    const Leser leser[] = {
        {"server copy from the PDF printer's folder", QDir(pdf).filePath(QStringLiteral("L.pdf")),
         [&] {
             const core::WriteResult w = reports::dateiUebernehmen(platform::dateiImOrdner(pdf, QStringLiteral("L.pdf")),
                                                                   reports::berichtsDatei(dm(), QStringLiteral("L.pdf")), 1, {});
             return w.ok() ? QString() : w.message;
         },
         QDir(m1).filePath(QStringLiteral("L.pdf"))},
        {"picture export from the picture store", bilder_ + QStringLiteral("/M1/B1.jpg"),
         [&] {
             msgs_.clear();
             return playgrounds::exportiereBild(dm(), bilder_ + QStringLiteral("/M1/B1.jpg"), QStringLiteral("Nord"), QStringLiteral("Bank"))
                        ? QString()
                        : msgs_.texts().join(QLatin1Char('\n'));
         },
         QDir(export_).filePath(QStringLiteral("Nord_Bank.jpg"))},
    };
    for (const Leser& r : leser) {
        for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
            SCOPED_TRACE(std::string(r.name) + ", " + l.name());
            ASSERT_TRUE(testsupport::legeLinkAn(offen_->datei(), l, r.datei));
            const QString nein = r.lies();
            EXPECT_TRUE(nein.contains(QFileInfo(r.datei).fileName())) << nein.toStdString();
            // For a symbolic link, a refusal naming the file is enough, whatever reason it gives.
            // A hard link looks like a regular file and is betrayed just by being the same file as
            // the database, so here the message must say so.
            if (l.hart) { EXPECT_TRUE(istAbweisung(nein)) << nein.toStdString(); }
            // Meaningful because the links come first; the plain file further down does create
            // this copy.
            EXPECT_FALSE(QFileInfo::exists(r.kopie));
            ASSERT_TRUE(offen_->unberuehrt());
        }
        SCOPED_TRACE(r.name);
        // The last link still stands under this name, and opening it for writing would write into
        // the open database.
        QFile::remove(r.datei);
        QFile harmlos(r.datei);
        ASSERT_TRUE(harmlos.open(QIODevice::WriteOnly) && harmlos.write("Liste") == 5);
        harmlos.close();
        EXPECT_EQ(r.lies(), QString());
        EXPECT_EQ(inhalt(r.kopie), QByteArray("Liste"));
    }
    // a picture of the store shown or printed in a report: not read, no picture
    const QString bild = bilder_ + QStringLiteral("/M1/S010_1.jpg");
    for (const testsupport::DatenbankLink& l : testsupport::kDatenbankLinks) {
        SCOPED_TRACE(l.name());
        ASSERT_TRUE(testsupport::legeLinkAn(offen_->datei(), l, bild));
        EXPECT_TRUE(core::bildLaden(dm(), bild).isNull());
        ASSERT_TRUE(offen_->unberuehrt());
        // The second way to the same picture gets the stores as an argument. The locks are checked
        // after each of the two calls, so a loss can be put down to one of them.
        EXPECT_TRUE(reports::bildFuerBox(bild, reports::kBildBox, true, core::bildAblagen(dm())).isNull());
        ASSERT_TRUE(offen_->unberuehrt());
    }
}

} // namespace
