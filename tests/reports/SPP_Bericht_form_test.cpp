/*
 * Checks that the report form can be reached from the windows that call it and that its files,
 * names, register rows and result fields come out right. The fixture's recorder notes each window
 * call and answers it itself, except for the report window: there it steps aside and opens the
 * registered form, whose result the tests then inspect. A fallback catches calls for which no
 * window is registered. The last tests construct the print form directly and pass it a query and a
 * positional argument list, with clock and printer replaced by hooks.
 */
#include "reports/SPP_Bericht_form.h"

#include "core/DataModule.h"
#include "core/DatumFeld_form.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "findings/SPP_Befunde_form.h"
#include "platform/MessageService.h"
#include "platform/PathMapping.h"
#include "playgrounds/A_Picture_Import.h"
#include "report/PdfProbe.h"
#include "report/Preview_form.h"
#include "support/Kunde.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"
#include "tasks/SPP_AufgabenVw_form.h"
#include "tasks/SPP_Monitoring_TMS_form.h"

#include <QButtonGroup>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::kind;

namespace {

// Playground 10 "Platz" with object 11 "Schaukel" and its finding 2 (class 5); the report form registered
// as the program registers it, every other window recorded.
class BerichtAufrufe : public testsupport::VakoDbTest {
protected:
    // The finding is dated today at 9:00, so tests that enter today as both ends of a period find
    // it. Picture and report folders lie under the test's temporary directory.
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().GlServiceLogin = true;
        dm().GlZugriff = 99;
        dm().GlMenu = "00";
        dm().paths.sTableDir = daten_.path();
        dm().paths.sReportDir = daten_.filePath("Berichte");
        dm().paths.sTableDirPic = daten_.filePath("Pict_DB");
        testsupport::mitGenannten(conn(), "VAKO013", {{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst"}});
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 10}, {"ObjektArt", 1}, {"Gruppe", 10},
                                               {"ObjektBezeichnung", "Platz"}, {"TreeTitle", "Platz"}});
        testsupport::mitGenannten(conn(), "VAKO010", {{"Mandant", 1}, {"LfdNr", 11}, {"ObjektArt", 2}, {"Gruppe", 10},
                                               {"ObjektBezeichnung", "Schaukel"}, {"TreeTitle", "Schaukel"}});
        testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 2}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                               {"Fehlerklasse", 5}, {"Letzt_FK", 5}, {"Kurztext", "Kette gerissen"}, {"Befund_Art", "H"},
                                               {"Prf_Datum", QDateTime(QDate::currentDate(), QTime(9, 0))},
                                               {"ErstDat", QDateTime(QDate::currentDate(), QTime(9, 0))}});
        // Keeps the path in place of starting a viewer, so a test can check that the written file,
        // and only that one, was to be opened.
        reports::TFrmSPP_Bericht_Druck::oeffnen = [this](const platform::DateiImOrdner& d) {
            geoeffnet_ << d.pfad;
            return true;
        };
        // Must be done before a test opens anything. Without the registration the report call
        // would end in the fallback below and return NotStarted, which keinPlatzhalter reports.
        reports::TFrmSPP_Bericht_Druck::registerWindow();
        // what the placeholder would have opened for
        core::WindowRegistry::setFallback([this](QWidget*, const core::WindowCall& c) {
            platzhalter_ << c.className;
            return core::WindowResult{core::WindowResult::NotStarted, {}};
        });
        // the report form opens for real, every other window is only recorded
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) { return aufruf(c); });
    }
    // The registry and the opener are static and their lambdas point to this fixture, so all of
    // them are removed before it goes. The report window is unregistered too, so that other tests
    // in the same program do not find it.
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        core::WindowRegistry::setFallback({});
        core::WindowRegistry::remove(QStringLiteral("TFrmSPP_Bericht"));
        reports::TFrmSPP_Bericht_Druck::oeffnen = {};
        VakoDbTest::TearDown();
    }
    // Answers three kinds of calls: the picture import is imitated, the report window is opened
    // for real, and any other window counts as accepted with no fields.
    core::WindowResult aufruf(const core::WindowCall& c) {
        aufrufe_ << c.className;
        if (c.className == playgrounds::kPictureImportWindow) {
            // the import window as the program's: a picture under the name given, into the folder given
            QImage bild(40, 30, QImage::Format_RGB32);
            bild.fill(Qt::green);
            // The folder is argument 3 and the file name argument 6 of the import call. The folder
            // is sent through mapPath and created first, since QImage::save does not create
            // missing directories.
            const QDir ordner(platform::mapPath(c.args.value(3).toString()));
            const QString name = c.args.value(6).toString();
            EXPECT_TRUE(QDir().mkpath(ordner.path()) && bild.save(ordner.filePath(name)));
            return {core::WindowResult::Accepted, {{"name_bild_neu", name}}};
        }
        if (c.className != QLatin1String("TFrmSPP_Bericht")) return {core::WindowResult::Accepted, {}};
        // With the recorder still in place, open would come straight back to this method and never
        // end. It is put back afterwards, so a second print in the same test is recorded as well;
        // windows opened by the report form itself meanwhile are not.
        core::WindowRegistry::setRecorder({});
        ergebnis_ = core::WindowRegistry::open(nullptr, dm(), c);
        core::WindowRegistry::setRecorder([this](const core::WindowCall& n) { return aufruf(n); });
        return ergebnis_;
    }
    // In the preview the user saves the PDF under the name it proposes and closes it.
    void pdfAusDerVorschau() {
        // Has to be called before the click that prints, because the preview is modal and the
        // click does not return until it is closed. The path chooser returns the proposed name in
        // place of a file dialog, so the file ends up where the form suggested, and vorschlag_
        // keeps that name for the test.
        testsupport::wennModal<report::PreviewDialog>([this](report::PreviewDialog& d) {
            vorschlag_ = d.pdfFileName();
            d.setPdfPathChooser([&d] { return d.pdfFileName(); });
            d.savePdf();
            d.accept();
        });
    }
    // Use it after a print: it shows that the call reached the registered form, both by the empty
    // fallback list and by a result other than NotStarted.
    void keinPlatzhalter() {
        EXPECT_TRUE(platzhalter_.isEmpty()) << platzhalter_.join(",").toStdString();
        EXPECT_NE(ergebnis_.code, core::WindowResult::NotStarted);
    }

    QTemporaryDir daten_;
    QStringList aufrufe_, platzhalter_, geoeffnet_;
    core::WindowResult ergebnis_;
    QString vorschlag_;
    platform::ScriptedMessages msgs_;
};

TEST_F(BerichtAufrufe, FindingEditorPrintsTheSingleFindingReportAsPdf) {
    // The context names playground 10, object 11 and finding 2 from the fixture, so the print
    // button has a stored finding to work on.
    findings::TFrm_SPP_Befunde f(dm(), findings::befundKontext({"B", "I", "10", "11", "0", "Platz", "Schaukel", "SP-10-11", "", 2, false}));
    f.show();
    pdfAusDerVorschau();
    kind<QPushButton>(f, "wwNav_Druck")->click();
    ASSERT_EQ(aufrufe_, QStringList{"TFrmSPP_Bericht"});
    keinPlatzhalter();
    ASSERT_FALSE(vorschlag_.isEmpty());
    EXPECT_TRUE(QFileInfo(vorschlag_).fileName().startsWith("EB_000001_SP00010_")) << vorschlag_.toStdString();
    // The path in the result must be the one the preview saved to, since the caller learns of the
    // file only through this field.
    EXPECT_EQ(ergebnis_.field("pdf").toString(), vorschlag_);
    const QString text = pdfprobe::text(vorschlag_);
    for (const char* teil : {"Befund Einzelobjekt", "Kette gerissen", "1 Woche", "Ausgabe-Nr:", "Seite 1 von 1"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(teil))) << teil << text.toStdString();
    // its number stays registered under the file's name
    EXPECT_EQ(conn().scalar("SELECT TreeTitle FROM VAKO052").toString(), QFileInfo(vorschlag_).fileName());
}

// A picture taken for the finding of an object of customer 7 while customer 5 is active is in the report
// printed later without an active customer.
TEST_F(BerichtAufrufe, TheFindingReportShowsThePictureTakenUnderAnotherActiveCustomer) {
    testsupport::zeilenDa(conn(), "VAKO001", {7});
    // Playground and object both move to customer 7, so the finding's customer differs from
    // customer 5, who is made active further down.
    conn().execute("UPDATE VAKO010 SET LfdNr_VAKO001=? WHERE LfdNr IN (?, ?)", {7, 10, 11});
    findings::TFrm_SPP_Befunde f(dm(), findings::befundKontext({"B", "I", "10", "11", "0", "Platz", "Schaukel", "SP-10-11", "", 2, false}));
    f.show();
    pdfAusDerVorschau();
    kind<QPushButton>(f, "wwNav_Druck")->click();
    // A first print without the picture gives the base count, so other images on the page do not
    // matter. The count is taken now because the second print overwrites vorschlag_.
    const int ohne = pdfprobe::imageCount(vorschlag_);

    testsupport::kundeWaehlen(dm(), 5);
    kind<QPushButton>(f, "wwNav_Edit")->click();
    kind<QPushButton>(f, "BtnBildNeu")->click();
    kind<QPushButton>(f, "wwNav_Post")->click();
    // The folder follows the object's customer 7 and not the active customer 5, and the name
    // carries the finding number 2.
    EXPECT_TRUE(QFileInfo::exists(daten_.filePath("Pict_DB/M7/B020_2.jpg")));
    // With no active customer the report can find the picture only through the object's own
    // customer.
    dm().GlLfdNr001 = 0;
    pdfAusDerVorschau();
    kind<QPushButton>(f, "wwNav_Druck")->click();
    keinPlatzhalter();
    // Exactly one image more than before: the picture is there, and it is there once.
    EXPECT_EQ(pdfprobe::imageCount(vorschlag_), ohne + 1);
}

TEST_F(BerichtAufrufe, SingleFindingReportOnlySeenOnScreenGivesItsNumberBack) {
    findings::TFrm_SPP_Befunde f(dm(), findings::befundKontext({"B", "I", "10", "11", "0", "Platz", "Schaukel", "SP-10-11", "", 2, false}));
    f.show();
    // Closing the preview without saving is the case under test: no register row and no file may
    // remain.
    testsupport::wennModal<report::PreviewDialog>([](report::PreviewDialog& d) { d.reject(); });
    kind<QPushButton>(f, "wwNav_Druck")->click();
    keinPlatzhalter();
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), 0);
    EXPECT_TRUE(QDir(dm().paths.sReportDir).entryList(QDir::Files).isEmpty());
    // the next report prints the number the closed preview gave back
    pdfAusDerVorschau();
    kind<QPushButton>(f, "wwNav_Druck")->click();
    // Number 1 shows that the closed preview used none up; a number kept by mistake would make
    // this 2.
    EXPECT_EQ(conn().scalar("SELECT LfdNr FROM VAKO052").toInt(), 1);
    // The printed number is the date as yyMMdd, a dot and the running number, so a report of 10
    // March 2026 would read "260310.1".
    const QString nummer = QDate::currentDate().toString("yyMMdd") + ".1";
    EXPECT_TRUE(pdfprobe::text(vorschlag_).contains(nummer)) << pdfprobe::text(vorschlag_).toStdString();
}

TEST_F(BerichtAufrufe, TaskViewPrintsTheInspectionReportAndAsksForThePdf) {
    tasks::TFrm_SPP_AufgabenVw f(dm());
    f.show();
    // Selects the output to the screen, so the preview has to be armed before drucken is called.
    kind<QButtonGroup>(f, "RG_AusgabeArt")->button(0)->click();
    // seen on the screen only: the question for a PDF, answered with Enter (its default, Yes)
    testsupport::wennModal<report::PreviewDialog>([](report::PreviewDialog& d) { d.reject(); });
    // Scripted before drucken, because the question comes up while that call is still running.
    msgs_.pressEnterNext();
    f.drucken();
    ASSERT_EQ(aufrufe_, QStringList{"TFrmSPP_Bericht"});
    keinPlatzhalter();
    EXPECT_TRUE(msgs_.contains("Soll die Liste als \"PDF-Datei\" erstellt werden?"));
    EXPECT_FALSE(msgs_.contains("es findet kein BUCHEN statt"));
    const QString pdf = ergebnis_.field("pdf").toString();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    // The two underscores in a row stand for an empty playground part, as this report is not bound
    // to a single playground.
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith("PB_000001__")) << pdf.toStdString();
    EXPECT_TRUE(ergebnis_.field("b_pdf").toBool());
    // The answer Yes is what makes the output count for booking; the next test answers No to the
    // same question and expects the opposite.
    EXPECT_TRUE(ergebnis_.field("b_buchen").toBool());
    const QString text = pdfprobe::text(pdf);
    EXPECT_TRUE(text.contains("Objekt: Schaukel")) << text.toStdString();
    EXPECT_TRUE(text.contains("Kette gerissen"));
}

TEST_F(BerichtAufrufe, TaskViewScreenOnlyIsNotBooked) {
    tasks::TFrm_SPP_AufgabenVw f(dm());
    f.show();
    kind<QButtonGroup>(f, "RG_AusgabeArt")->button(0)->click();
    testsupport::wennModal<report::PreviewDialog>([](report::PreviewDialog& d) { d.reject(); });
    // With No the output was only looked at: the user is told that nothing is booked, b_buchen
    // stays false and the report folder stays empty.
    msgs_.answerNext(platform::MsgAnswer::No);
    f.drucken();
    EXPECT_TRUE(msgs_.contains("es findet kein BUCHEN statt"));
    EXPECT_FALSE(ergebnis_.field("b_buchen").toBool());
    EXPECT_TRUE(QDir(dm().paths.sReportDir).entryList(QDir::Files).isEmpty());
}

// Defects page -> "&Liste erstellen": the preview is only looked at, the PDF question is answered with
// Enter (Yes); the list lands in the list folder under the board's name. Lists have no register rows.
TEST_F(BerichtAufrufe, BoardDefectListWritesItsPdfIntoTheListFolder) {
    tasks::TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteMaengel);
    const QString heute = QDate::currentDate().toString("dd.MM.yyyy");
    // Today as first and last day is a period of one day, which takes in the fixture's finding at
    // 9:00. The fields are left after typing, as a user would leave them.
    testsupport::tippeUndVerlasse(kind<core::DatumFeld>(f, "DTP_Von"), heute);
    testsupport::tippeUndVerlasse(kind<core::DatumFeld>(f, "DTP_Bis"), heute);
    testsupport::wennModal<report::PreviewDialog>([](report::PreviewDialog& d) { d.reject(); });
    msgs_.pressEnterNext();
    kind<QPushButton>(f, "wwDBNavigator1Liste")->click();
    ASSERT_TRUE(aufrufe_.contains("TFrmSPP_Bericht"));
    keinPlatzhalter();
    EXPECT_TRUE(msgs_.contains("Soll die Liste als \"PDF-Datei\" erstellt werden?"));
    const QString pdf = ergebnis_.field("pdf").toString();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString() << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(dm().paths.sReportDir).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QString::fromUtf8("Mängel_Liste_"))) << pdf.toStdString();
    EXPECT_TRUE(ergebnis_.field("b_pdf").toBool());
    // A list is written and still not booked, so b_pdf and b_buchen must be looked at separately.
    EXPECT_FALSE(ergebnis_.field("b_buchen").toBool());
    EXPECT_EQ(geoeffnet_, QStringList{pdf});   // opened once written
    const QString text = pdfprobe::text(pdf);
    for (const char* teil : {"Spielplatz-Mängel-Liste", "Spielplatz: Platz", "Schaukel", "Kette gerissen", "1 Woche"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(teil))) << teil << text.toStdString();
    // An inspection or finding report takes a number from this table; a list must not, or the
    // reports' numbering would get gaps.
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), 0);
}

// Citizen-reports page: the same list over the citizen reports, under the board's own name.
TEST_F(BerichtAufrufe, BoardCitizenReportListIsWrittenToo) {
    // A second finding on the same object, marked "BM". The fixture's own finding is marked "H",
    // so the page's filter on the kind is all that tells the two apart.
    testsupport::mitGenannten(conn(), "VAKO020", {{"Mandant", 1}, {"LfdNr", 3}, {"LfdNr_VAKO010", 11}, {"Gruppe", 10}, {"ObjektArt", 2},
                                           {"Fehlerklasse", 3}, {"Letzt_FK", 3}, {"Kurztext", "Schaukel wackelt"}, {"Befund_Art", "BM"},
                                           {"Prf_Datum", QDateTime(QDate::currentDate(), QTime(9, 0))},
                                           {"ErstDat", QDateTime(QDate::currentDate(), QTime(9, 0))}});
    tasks::TFrm_SPP_Monitoring_TMS f(dm(), 0, 0, 0, 0, 0);
    f.show();
    f.setSeite(tasks::SeiteBM);
    const QString heute = QDate::currentDate().toString("dd.MM.yyyy");
    testsupport::tippeUndVerlasse(kind<core::DatumFeld>(f, "DTP_Von"), heute);
    testsupport::tippeUndVerlasse(kind<core::DatumFeld>(f, "DTP_Bis"), heute);
    testsupport::wennModal<report::PreviewDialog>([](report::PreviewDialog& d) { d.reject(); });
    msgs_.answerNext(platform::MsgAnswer::Yes);
    kind<QPushButton>(f, "wwDBNavigator1Liste")->click();
    keinPlatzhalter();
    const QString pdf = ergebnis_.field("pdf").toString();
    ASSERT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString() << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(QFileInfo(pdf).fileName().startsWith(QString::fromUtf8("Bürger_Meldungen_"))) << pdf.toStdString();
    const QString text = pdfprobe::text(pdf);
    EXPECT_TRUE(text.contains("Schaukel wackelt")) << text.toStdString();
    EXPECT_FALSE(text.contains("Kette gerissen"));
}

// The request's lists by name: to paper under the file's name (b_pdf asks for the copy), then as PDF by
// the name rule into the report folder.
TEST_F(BerichtAufrufe, RequestListsGoToPaperAndToTheReportFolder) {
    reports::TFrmSPP_Bericht_Druck f(dm());
    // A fixed clock makes the time part of the file name predictable: 7 March 2024, 10:15 becomes
    // 202403071015.
    f.jetzt = [] { return QDateTime(QDate(2024, 3, 7), QTime(10, 15)); };
    QString job;
    const QString papier = daten_.filePath("papier.pdf");
    // The hook gets the printer before anything is drawn. It notes the job name and turns the
    // output into a PDF file, so the test needs no printer and can read the paper's text.
    f.druckerFertig = [&](QPrinter& p) {
        job = p.docName();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(papier);
    };
    // The caller supplies the rows as SQL with its bind values. The aliases give the list the
    // finding number and the playground number under the names it is passed here.
    const QVariantMap rows{{"sql", "SELECT b.*, b.LfdNr AS PrfNr, o.Gruppe AS PlatzNr, o.ObjektIdNr, o.ObjektBezeichnung FROM VAKO020 b "
                                   "JOIN VAKO010 o ON o.LfdNr=b.LfdNr_VAKO010"},
                           {"binds", QVariantList{}}};
    // The arguments are read by position, so empty places must be kept. The period is March 2024
    // while the finding is dated today, and its text is still expected: the query alone chooses
    // the rows, and the dates do not filter them again.
    const QVariantList args{rows, "M", "", "01.03.2024", "31.03.2024", "2024-0001", 10, "", "", "", "MaengelListe"};
    const core::WindowResult p = f.drucken(args, reports::TFrmSPP_Bericht_Druck::Geraet::Printer);
    EXPECT_EQ(job, "ML_000001_SP00010_2024-0001_202403071015_Platz.pdf");
    EXPECT_TRUE(p.field("b_pdf").toBool());
    EXPECT_FALSE(p.field("b_buchen").toBool());
    EXPECT_TRUE(pdfprobe::text(papier).contains("Kette gerissen"));
    // For a list, printing writes nothing into the report folder; b_pdf only tells the caller to
    // ask for the copy, which the second call below produces from the same arguments.
    EXPECT_TRUE(QDir(dm().paths.sReportDir).entryList(QDir::Files).isEmpty());
    const core::WindowResult d = f.drucken(args, reports::TFrmSPP_Bericht_Druck::Geraet::Pdf);
    EXPECT_EQ(QFileInfo(d.field("pdf").toString()).fileName(), "ML_000001_SP00010_2024-0001_202403071015_Platz.pdf");
    EXPECT_TRUE(pdfprobe::text(d.field("pdf").toString()).contains("Spielplatz-Mängel-Liste"));
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), 0);
}

// A period without findings: the list says so and writes nothing.
TEST_F(BerichtAufrufe, AnEmptyListSaysSoAndWritesNoFile) {
    reports::TFrmSPP_Bericht_Druck f(dm());
    // The smallest finding number in the fixture is 2, so the condition LfdNr < 0 gives a valid
    // query without rows.
    const QVariantMap rows{{"sql", "SELECT * FROM VAKO020 WHERE LfdNr<?"}, {"binds", QVariantList{0}}};
    const core::WindowResult r = f.drucken({rows, "B", "", "01.01.2020", "31.01.2020", "", 0, "", "", "", "Buergermeldung"},
                                           reports::TFrmSPP_Bericht_Druck::Geraet::Pdf);
    EXPECT_TRUE(msgs_.contains("Die Liste enthält keine Einträge."));
    EXPECT_EQ(r.field("pdf").toString(), "");
    // Accepts both a report folder that was never created and one that is empty.
    EXPECT_FALSE(QFileInfo::exists(dm().paths.sReportDir) && !QDir(dm().paths.sReportDir).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), 0);
}

// The request's printer road: the report goes to paper with the file's name as job name and the copies
// asked for, and is written as that file into the report folder, so its booking names a file that is there.
TEST_F(BerichtAufrufe, PrinterOutputIsNamedLikeItsFileAndWritesThatFile) {
    reports::TFrmSPP_Bericht_Druck f(dm());
    // Set on the form before printing and read back from the printer in the hook below.
    f.drucker.copies = 2;
    f.jetzt = [] { return QDateTime(QDate(2024, 3, 7), QTime(10, 15)); };
    QString job;
    int kopien = 0;
    // Lies beside the report folder and not in it, so the check for a single file there counts
    // only what the form wrote.
    const QString papier = daten_.filePath("papier.pdf");
    f.druckerFertig = [&](QPrinter& p) {
        job = p.docName();
        kopien = p.copyCount();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(papier);
    };
    const QVariantMap rows{{"sql", "SELECT * FROM VAKO020"}, {"binds", QVariantList{}}};
    // The last argument "Bericht" asks for the inspection report, which is booked. Its name is
    // built from playground 10 as SP00010, the order number, the fixed time and the playground's
    // title.
    const core::WindowResult r = f.drucken({rows, "E", "", "", "", "2024-0001", 10, "05.03.2024", "", "5", "Bericht"},
                                           reports::TFrmSPP_Bericht_Druck::Geraet::Printer);
    EXPECT_EQ(job, "PB_000001_SP00010_2024-0001_202403071015_Platz.pdf");
    EXPECT_EQ(kopien, 2);
    EXPECT_TRUE(r.field("b_pdf").toBool());
    EXPECT_TRUE(r.field("b_buchen").toBool());
    // Unlike the lists, this report leaves its file in the folder on the way to paper. Path, job
    // name and folder entry must agree, and the name field is the same without the extension.
    EXPECT_EQ(r.field("pdf").toString(), QDir(dm().paths.sReportDir).filePath(job));
    EXPECT_EQ(r.field("name").toString(), "PB_000001_SP00010_2024-0001_202403071015_Platz");
    EXPECT_TRUE(pdfprobe::text(papier).contains("Kette gerissen"));
    EXPECT_EQ(QDir(dm().paths.sReportDir).entryList(QDir::Files), QStringList{job});
    EXPECT_TRUE(pdfprobe::text(r.field("pdf").toString()).contains("Kette gerissen"));
}

} // namespace
