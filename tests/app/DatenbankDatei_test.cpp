#include "core/DataModule.h"
#include "core/VAKO_ImpCSV.h"
#include "db/Connection.h"
#include "documents/A_DokuVW.h"
#include "platform/MessageService.h"
#include "playgrounds/A_Picture_Import.h"
#include "report/Output.h"
#include "report/Report.h"
#include "report/Rtf.h"
#include "support/DatenbankLinks.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QTextDocument>
#include <functional>

namespace {

// Every routine that reads a file the user chose, handed a link named "plan.pdf" to the open database, its
// -wal or its -shm: refused naming the file, nothing written, and the database keeps its locks.
class DatenbankAlsQuelle : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dokumente_ = dir_.filePath(QStringLiteral("Dokumente"));
        bilder_ = dir_.filePath(QStringLiteral("Pict_DB"));
        QDir().mkpath(dokumente_);
        QDir().mkpath(bilder_);
        QDir().mkpath(dir_.filePath(QStringLiteral("scan")));
        QFile marke(QDir(dokumente_).filePath(documents::kMarkerDatei));
        ASSERT_TRUE(marke.open(QIODevice::WriteOnly));
        dm().paths.sDokDir = dokumente_;
        dm().paths.sIniFileName = dir_.filePath(QStringLiteral("vako.ini"));
        dm().GlHeute = QStringLiteral("10.03.2022");
        offen_ = std::make_unique<testsupport::OffeneSqlite>(conn(), dir_.filePath(QStringLiteral("uebergabe")));
        ASSERT_FALSE(offen_->datei().isEmpty());
    }
    int zeilen(const char* tabelle) {
        return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(tabelle)).toInt();
    }

    QString dokumente_, bilder_;
    std::unique_ptr<testsupport::OffeneSqlite> offen_;
    platform::ScriptedMessages msgs_;
};

TEST_F(DatenbankAlsQuelle, EveryRoutineRefusesALinkToTheDatabaseAndKeepsItsLocks) {
    const int kunden = zeilen("VAKO001");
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
             const QFileInfo fi(p);
             return playgrounds::Verarbeitung(dm(), a, fi.absolutePath(), fi.fileName()).isEmpty() ? msgs_.texts().join(QLatin1Char('\n'))
                                                                                                    : QString();
         },
         [&] { return QDir(bilder_).isEmpty(); }},
        {"text file of a list",
         [&](const QString& p) {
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
        r.title().height(20).pictureFile({150, 0, 40, 20}, [&](const report::Context&) { return logo; });
        ASSERT_TRUE(report::writePdf(r, dir_.filePath(QStringLiteral("liste.pdf"))));
        ASSERT_TRUE(offen_->unberuehrt());
    }
}

} // namespace
