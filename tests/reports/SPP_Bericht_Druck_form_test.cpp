#include "reports/BerichtUebersicht_form.h"
#include "reports/SPP_Bericht_Anf_form.h"
#include "reports/SPP_Bericht_form.h"

#include "core/DataModule.h"
#include "core/Grid.h"
#include "core/ITB_Func.h"
#include "core/ZDM01.h"
#include "core/Record.h"
#include "core/WindowRegistry.h"
#include "db/Connection.h"
#include "platform/MessageService.h"
#include "report/Layout.h"
#include "report/Output.h"
#include "report/PdfProbe.h"
#include "support/Aufzeichnung.h"
#include "support/Files.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPrinterInfo>
#include <QRandomGenerator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTreeView>
#include <gtest/gtest.h>

using reports::TFrm_BerichtUebersicht;
using reports::TFrm_SPP_BerichtAnford;
using core::Record;

namespace {

// Order "2024-0007" (61) of customer 5 with playgrounds "Nord" (100), "Ost" (200) and "Süd" (300), each with a
// swing and a finding on the playground and the swing.
class DruckLauf : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        dm().paths.sReportDir = ordner_.filePath("Berichte");
        dm().paths.sTableDir = ordner_.path();
        dm().GlZugriff = 99;
        core::insertRecord(conn(), "VAKO013", Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "Prüfdienst"}});
        core::insertRecord(conn(), "VAKO001", Record{{"Mandant", 1}, {"LfdNr", 5}, {"KdNr", "K5"}, {"Name1", "Gemeinde Lindau"}});
        core::insertRecord(conn(), "VAKO061", Record{{"Mandant", 1}, {"LfdNr", 61}, {"AtrNrS", kAuftrag}, {"LfdNr_VAKO001", 5},
                                                     {"Status", "1 OFFEN"}, {"StartDatum", QDate(2024, 3, 4)}, {"EndDatumPlan", QDate(2024, 3, 29)}});
        int inhalt = 0, befund = 9000;
        for (const auto& [platz, name] : {std::pair{100, "Nord"}, std::pair{200, "Ost"}, std::pair{300, "Süd"}}) {
            for (const auto& [nr, art, bez] : {std::tuple{platz, 1, QString::fromUtf8(name)}, std::tuple{platz + 1, 2, QString("Schaukel %1").arg(platz)}}) {
                core::insertRecord(conn(), "VAKO010", Record{{"Mandant", 1}, {"LfdNr", nr}, {"Gruppe", platz}, {"ObjektArt", art}, {"TreeTitle", bez},
                                                             {"ObjektBezeichnung", bez}, {"LfdNr_VAKO001", 5}, {"Fehlerklasse", 3}});
                core::insertRecord(conn(), "VAKO051", Record{{"Mandant", 1}, {"LfdNr", ++inhalt}, {"AtrNrS", kAuftrag}, {"LfdNr_VAKO010", nr},
                                                             {"Gruppe_VAKO010", platz}, {"ObjektArt", art}, {"LfdNr_VAKO001", 5},
                                                             {"LfdNr_VAKO061", 61}, {"OrdnungsNr", 3}, {"AtrStatus", 2},
                                                             {"PrfDatum", QDateTime(QDate(2024, 3, 12), QTime(9, 0))}});
                core::insertRecord(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", ++befund}, {"LfdNr_VAKO010", nr}, {"LfdNr_VAKO001", 5},
                                                             {"AtrNrS", kAuftrag}, {"ObjektArt", art},
                                                             {"Prf_Datum", QDateTime(QDate(2024, 3, 12), QTime(9, 0))}, {"Letzt_FK", 3},
                                                             {"Fehlerklasse", 3}, {"Befund_Art", "H"}, {"Kurztext", "Befund " + bez}});
            }
        }
        core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
            if (c.className == "TFrm_AtrIdent")
                return core::WindowResult{core::WindowResult::Accepted,
                                          {{"Erg_AtrNrS", kAuftrag}, {"Erg_AtrBez", "Hauptuntersuchung"}, {"Erg_LfdNrVAKO001", 5},
                                           {"Erg_LfdNr061", 61}, {"Erg_AtrArtKz", 0}, {"Erg_PrfArt", "H"}, {"Erg_StartIST", "04.03.2024"},
                                           {"Erg_Ausf", "Prüfer Maier"}}};
            return core::WindowResult{core::WindowResult::Accepted, {}};
        });
    }
    void TearDown() override {
        core::WindowRegistry::setRecorder({});
        VakoDbTest::TearDown();
    }
    QStringList pdfs() { return QDir(dm().paths.sReportDir).entryList({"*.pdf"}, QDir::Files, QDir::Name); }
    // The order chosen, the kind clicked, the first playground in hand and the output (0 "Drucker +  PDF",
    // 1 "nur PDF ausg.").
    static void ersterPlatz(TFrm_SPP_BerichtAnford& f, QRadioButton* art, int ausgabe) {
        f.show();
        f.Btn_AtrSuch->click();
        art->click();
        testsupport::klickeZeile(f.dxDBTreeView2, 0);
        f.RG_Drucker.knoepfe->button(ausgabe)->click();
    }
    static void nurPdfErsterPlatz(TFrm_SPP_BerichtAnford& f, QRadioButton* art) { ersterPlatz(f, art, 1); }
    // The [Database] section of the workstation's vako.ini, read as the program reads it at start.
    void datenbankKonfiguration(const testsupport::LaufwerkC& c, const QByteArray& eintraege) {
        testsupport::writeFile(QFileInfo(c.nativ()).path() + "/prog/vako.ini", "[Database]\r\nDBName=VAKO_100\r\n" + eintraege);
        dm().paths.sIniFileName = core::findIniFile();
        ASSERT_FALSE(dm().paths.sIniFileName.isEmpty());
        core::datenbankEintraege(dm());
    }
    int gemeldet(int platz) { return conn().scalar("SELECT AtrStatus FROM VAKO051 WHERE LfdNr_VAKO010=?", {platz}).toInt(); }

    static constexpr const char* kAuftrag = "2024-0007";
    QTemporaryDir ordner_;
    testsupport::Aufzeichnung desktop_;   // what the viewer was handed: a copy of the file's bytes under its name
    platform::ScriptedMessages msgs_;
};

TEST_F(DruckLauf, AUserPrintsAllPlaygroundsStopsHalfwayAndFindsTheWrittenReportInTheOverview) {
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.Btn_AtrSuch->click();
    f.RBErgLi->click();
    ASSERT_EQ(f.Qry_SPP->rowCount(), 3);
    // "ALLE" warns that nothing is shown on the screen; "nur PDF ausg."
    f.CBAlle->click();
    EXPECT_TRUE(msgs_.contains("werden die Ausgaben sofort gedruckt"));
    f.RG_Drucker.knoepfe->button(1)->click();
    // while the second playground is due the user presses "Druck ABBRECHEN" on the progress, first says No,
    // then, at the third, Yes
    const QString png = qEnvironmentVariable("QUORVIK_KEEP_PNG");
    f.zwischenSchritt = [&](int i) {
        QProgressDialog* fortschritt = f.findChild<QProgressDialog*>("DruckFortschritt");
        ASSERT_NE(fortschritt, nullptr);
        if (!png.isEmpty()) fortschritt->grab().save(png + "/fortschritt.png");
        if (i == 0) return;
        EXPECT_TRUE(f.BtnAbbruch->isEnabled());
        msgs_.answerNext(i == 1 ? platform::MsgAnswer::No : platform::MsgAnswer::Yes);
        QPushButton* knopf = fortschritt->findChild<QPushButton*>();
        ASSERT_NE(knopf, nullptr);
        EXPECT_EQ(knopf->text(), "Druck ABBRECHEN");
        knopf->click();
        EXPECT_EQ(fortschritt->isVisible(), i == 1);
    };
    f.BtnDruck->click();
    EXPECT_TRUE(msgs_.contains("Wollen Sie den laufenden DRUCK-Vorgang ABBRECHEN?"));
    ASSERT_EQ(f.letzterLauf.size(), 2);
    EXPECT_TRUE(f.letzterLauf.first().gebucht);
    ASSERT_EQ(pdfs().size(), 2);
    EXPECT_TRUE(pdfs().first().startsWith("PB_000001_SP00100_2024-0007_"));
    EXPECT_TRUE(pdfprobe::text(QDir(dm().paths.sReportDir).filePath(pdfs().first())).contains("Befund Schaukel 100"));
    EXPECT_EQ(gemeldet(100), 3);
    EXPECT_EQ(gemeldet(200), 3);
    EXPECT_EQ(gemeldet(300), 2);
    EXPECT_FALSE(f.BtnAbbruch->isEnabled());
    EXPECT_TRUE(f.BtnDruck->isEnabled());

    // another tenant's report and a task list in the register stay out of the overview
    core::insertRecord(conn(), "VAKO052", Record{{"Mandant", 2}, {"LfdNr", 900}, {"TreeTitle", "PB_000002_fremd.pdf"}, {"AtrNrS", kAuftrag},
                                                 {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 100}});
    core::insertRecord(conn(), "VAKO052", Record{{"Mandant", 1}, {"LfdNr", 901}, {"TreeTitle", "AL_000001_liste.pdf"}, {"AtrNrS", kAuftrag},
                                                 {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 100}});
    // a report printed on paper only: listed, but its file is not there
    core::insertRecord(conn(), "VAKO052", Record{{"Mandant", 1}, {"LfdNr", 902}, {"TreeTitle", "PB_000001_SP00300_papier.pdf"},
                                                 {"AtrNrS", kAuftrag}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 300}});
    TFrm_BerichtUebersicht u(dm(), kAuftrag, 5, 0);
    u.show();
    if (!png.isEmpty()) {
        f.grab().save(png + "/anforderung.png");
        u.grab().save(png + "/uebersicht.png");
    }
    EXPECT_EQ(u.windowTitle(), " Quorvik   Übersicht erstellte Prüfberichte");
    EXPECT_EQ(u.lblfound->text(), "Anzahl Berichte: 3");
    EXPECT_EQ(u.EdPlatzNr->text(), "0");
    ASSERT_EQ(u.Qry_Berichte->rowCount(), 3);
    EXPECT_EQ(u.Qry_Berichte->row(0).str("TreeTitle"), pdfs().first());
    emit u.wwDBGAusgabe->doubleClicked(u.Qry_Berichte->index(0, 3));
    ASSERT_EQ(desktop_.starts.size(), 1u);
    EXPECT_EQ(QFileInfo(desktop_.starts[0].ziel).fileName(), pdfs().first());
    EXPECT_EQ(testsupport::readAll(desktop_.starts[0].ziel), testsupport::readAll(QDir(dm().paths.sReportDir).filePath(pdfs().first())));
    u.wwDBGAusgabe->setCurrentIndex(u.Qry_Berichte->index(2, 0));
    u.BtnAnzeigen->click();
    EXPECT_TRUE(msgs_.contains("wurde NICHT gefunden!"));
    EXPECT_EQ(desktop_.starts.size(), 1u);
}

TEST_F(DruckLauf, AChecklistSeenOnTheScreenIsWrittenOnRequestAndTakesThePdfPrintersCopy) {
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.Btn_AtrSuch->click();
    f.RBPruefLi->click();
    ASSERT_EQ(f.Qry_SPP->rowCount(), 3);
    int gezeigt = 0;
    f.vorschau = [&](const report::Document& doc, const QString& vorschlag) {
        ++gezeigt;
        EXPECT_GE(doc.pageCount(), 1);
        EXPECT_TRUE(vorschlag.endsWith("PRF_000001_SP00100_2024-0007_Nord.pdf")) << vorschlag.toStdString();
        return reports::TFrmSPP_Bericht_Druck::Vorschau{};
    };
    // a PDF printer left the list in its folder: that file is taken over
    const QString druckerOrdner = ordner_.filePath("PDF_Drucke");
    QDir().mkpath(druckerOrdner);
    dm().GlPFadPDF = druckerOrdner;
    QFile vomDrucker(QDir(druckerOrdner).filePath("PRF_000001_SP00100_2024-0007_Nord.pdf"));
    ASSERT_TRUE(vomDrucker.open(QIODevice::WriteOnly));
    vomDrucker.write("%PDF-1.4 vom Drucker");
    vomDrucker.close();
    testsupport::LaufwerkC laufwerk;
    datenbankKonfiguration(laufwerk, "DBDriver=PSQL\r\nDBServer=buero-server:5432/quorvik\r\n");
    f.RG_Drucker.knoepfe->button(2)->click();   // "Vorschau"
    msgs_.answerNext(platform::MsgAnswer::Yes);   // to the server
    msgs_.answerNext(platform::MsgAnswer::Yes);   // the checklist as PDF
    f.BtnDruck->click();
    EXPECT_EQ(gezeigt, 1);
    EXPECT_TRUE(msgs_.contains("Soll die Prüfliste als \"PDF-Datei\" erstellt werden?"));
    ASSERT_EQ(pdfs(), QStringList{"PRF_000001_SP00100_2024-0007_Nord.pdf"});
    QFile liste(QDir(dm().paths.sReportDir).filePath(pdfs().first()));
    ASSERT_TRUE(liste.open(QIODevice::ReadOnly));
    EXPECT_EQ(liste.readAll(), "%PDF-1.4 vom Drucker");
    // a checklist books nothing
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(), 0);
    EXPECT_EQ(gemeldet(100), 2);
}

// The copy to the central server is offered only where vako.ini names a database server; on the one
// workstation of the embedded database the list stays where it was written, without a question.
TEST_F(DruckLauf, TheServerCopyIsOfferedOnlyWhereAServerIsConfigured) {
    struct Fall {
        const char* name;
        QByteArray eintraege;
        bool gefragt;
    };
    const QList<Fall> faelle = {
        {"embedded database named", "DBDriver=SQLITE\r\n", false},
        {"no engine named", "", false},
        {"PostgreSQL server", "DBDriver=psql\r\nDBServer=buero-server:5432/quorvik\r\n", true},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        testsupport::LaufwerkC laufwerk;
        datenbankKonfiguration(laufwerk, fall.eintraege);
        TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
        nurPdfErsterPlatz(f, f.RBPruefLi);
        msgs_.clear();
        if (fall.gefragt) msgs_.answerNext(platform::MsgAnswer::No);
        f.BtnDruck->click();
        EXPECT_EQ(msgs_.contains("auf den zentralen SERVER übertragen"), fall.gefragt) << msgs_.texts().join("|").toStdString();
        EXPECT_FALSE(f.b_serverkopie);
        ASSERT_EQ(f.letzterLauf.size(), 1);
        EXPECT_TRUE(QFileInfo::exists(f.letzterLauf.first().pdf));
        f.BtnBeenden->click();
    }
}

// A report written as PDF says where it lies, in the folder as the workstation reaches it: one file by its
// path, a run over all playgrounds by the count and the folder, once; a report only seen says nothing.
TEST_F(DruckLauf, AReportWrittenAsPdfSaysWhereItLies) {
    testsupport::LaufwerkC laufwerk;
    dm().paths.sReportDir = testsupport::LaufwerkC::daten("Berichte");   // as vako.ini holds it
    const QString ordner = QDir::toNativeSeparators(QFileInfo(laufwerk.nativ("Berichte")).absoluteFilePath());
    auto ablage = [this] {
        QStringList r;
        for (const platform::Message& m : msgs_.shown())
            if (m.text.contains("abgelegt")) r << m.text;
        return r;
    };
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    nurPdfErsterPlatz(f, f.RBErgLi);
    msgs_.clear();
    f.BtnDruck->click();
    ASSERT_EQ(f.letzterLauf.size(), 1);
    const QString datei = QFileInfo(f.letzterLauf.first().pdf).fileName();
    ASSERT_TRUE(datei.startsWith("PB_000001_SP00100_2024-0007_")) << datei.toStdString();
    ASSERT_EQ(ablage(), QStringList{"Als PDF-Datei abgelegt:\r\n\r\n" + ordner + QDir::separator() + datei});
    EXPECT_EQ(msgs_.shown().back().kind, platform::MsgKind::Information);
    EXPECT_TRUE(QFileInfo::exists(QDir(ordner).filePath(datei)));

    // every playground: one message with the count and the folder
    f.CBAlle->click();
    msgs_.clear();
    f.BtnDruck->click();
    ASSERT_EQ(f.letzterLauf.size(), 3);
    EXPECT_EQ(ablage(), QStringList{"3 PDF-Dateien abgelegt im Ordner:\r\n\r\n" + ordner});

    // seen on the screen and closed: nothing was written, nothing is said
    f.CBAlle->click();
    f.RG_Drucker.knoepfe->button(2)->click();   // "Vorschau"
    core::WindowRegistry::setRecorder([](const core::WindowCall&) {
        return core::WindowResult{core::WindowResult::Rejected, {{"b_buchen", false}, {"pdf", ""}, {"name", ""}}};
    });
    testsupport::klickeZeile(f.dxDBTreeView2, 1);
    msgs_.clear();
    msgs_.answerNext(platform::MsgAnswer::Yes);   // an additional report
    f.BtnDruck->click();
    EXPECT_TRUE(ablage().isEmpty()) << msgs_.texts().join("|").toStdString();
}

// "Drucker +  PDF" where no printer is set up: the reports are filed as PDF files, and the run tells the
// user once that nothing was printed and where the files are.
TEST_F(DruckLauf, WithoutAPrinterTheReportIsFiledAndTheUserIsToldSo) {
    if (!QPrinterInfo::defaultPrinterName().isEmpty()) GTEST_SKIP() << "a printer is set up on this machine";
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    ersterPlatz(f, f.RBErgLi, 0);
    const QString kein = "Es ist kein Drucker eingerichtet: es wurde nichts gedruckt.\r\n\r\n";
    for (const bool alle : {false, true}) {
        SCOPED_TRACE(alle ? "every playground" : "one playground");
        if (alle) f.CBAlle->click();
        msgs_.clear();
        f.BtnDruck->click();
        ASSERT_EQ(f.letzterLauf.size(), alle ? 3 : 1);
        for (const auto& s : f.letzterLauf) EXPECT_TRUE(QFileInfo::exists(s.pdf)) << s.pdf.toStdString();
        ASSERT_EQ(msgs_.shown().size(), 1u) << msgs_.texts().join("|").toStdString();
        const platform::Message& m = msgs_.shown().front();
        EXPECT_EQ(m.kind, platform::MsgKind::Warning);
        const QString ordner = QDir::toNativeSeparators(QFileInfo(f.letzterLauf.first().pdf).absolutePath());
        EXPECT_EQ(m.text, alle ? kein + "3 PDF-Dateien abgelegt im Ordner:\r\n\r\n" + ordner
                               : kein + "Als PDF-Datei abgelegt:\r\n\r\n" + QDir::toNativeSeparators(f.letzterLauf.first().pdf));
    }
}

// An office user below the highest access level, where "Prüf-Bericht" is not offered, gets the request with
// that kind preset (the monitoring board's "Bericht drucken"): the order's playgrounds are listed at once and
// print, one preset playground or all of them.
TEST_F(DruckLauf, BelowTheHighestLevelThePresetInspectionReportOfAnOrderPrints) {
    dm().GlZugriff = 8;
    {
        TFrm_SPP_BerichtAnford f(dm(), 'E', 200, kAuftrag, "", "", 0);
        f.show();
        EXPECT_TRUE(f.RBErgLi->isHidden());
        EXPECT_TRUE(f.RBErgLi->isChecked());
        EXPECT_EQ(f.PAuftragNr->text(), kAuftrag);
        ASSERT_EQ(f.Qry_SPP->rowCount(), 1);
        ASSERT_TRUE(f.BtnDruck->isEnabled());
        f.RG_Drucker.knoepfe->button(1)->click();   // "nur PDF ausg."
        f.BtnDruck->click();
        ASSERT_EQ(pdfs().size(), 1);
        EXPECT_TRUE(pdfs().first().startsWith("PB_000001_SP00200_2024-0007_")) << pdfs().first().toStdString();
        EXPECT_EQ(gemeldet(200), 3);
    }
    for (const QString& p : pdfs()) QFile::remove(QDir(dm().paths.sReportDir).filePath(p));
    TFrm_SPP_BerichtAnford f(dm(), 'E', 0, kAuftrag, "", "", 0);
    f.show();
    ASSERT_EQ(f.Qry_SPP->rowCount(), 3);
    f.CBAlle->click();
    f.RG_Drucker.knoepfe->button(1)->click();
    f.BtnDruck->click();
    EXPECT_EQ(pdfs().size(), 3);
    for (int platz : {100, 200, 300}) EXPECT_EQ(gemeldet(platz), 3) << platz;
    EXPECT_TRUE(conn().scalar("SELECT Status FROM VAKO061 WHERE LfdNr=?", {61}).toString().startsWith("3")) << msgs_.texts().join("|").toStdString();
}

// The report form seen on the screen: booked whole when it went into a file, without a register row when it
// went to paper only, not at all when the file it names never came.
TEST_F(DruckLauf, AReportFromThePreviewIsBookedByWhatItReallyProduced) {
    QString pdf;
    bool buchen = true;
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        if (c.className == "TFrm_AtrIdent")
            return core::WindowResult{core::WindowResult::Accepted,
                                      {{"Erg_AtrNrS", kAuftrag}, {"Erg_AtrBez", "Hauptuntersuchung"}, {"Erg_LfdNrVAKO001", 5},
                                       {"Erg_LfdNr061", 61}, {"Erg_AtrArtKz", 0}, {"Erg_PrfArt", "H"}, {"Erg_StartIST", "04.03.2024"}}};
        return core::WindowResult{core::WindowResult::Accepted,
                                  {{"b_buchen", buchen}, {"pdf", pdf}, {"name", pdf.isEmpty() ? QString("PB_papier") : QFileInfo(pdf).completeBaseName()}}};
    });
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.Btn_AtrSuch->click();
    f.RBErgLi->click();
    f.RG_Drucker.knoepfe->button(2)->click();   // "Vorschau"
    auto drucke = [&](int zeile) {
        f.dxDBTreeView2->setCurrentIndex(f.Qry_SPP->index(zeile, 0));
        emit f.dxDBTreeView2->pressed(f.Qry_SPP->index(zeile, 0));
        f.BtnDruck->click();
    };
    const auto registriert = [this] { return conn().scalar("SELECT COUNT(*) FROM VAKO052").toInt(); };

    // a path whose file never came: nothing booked, and said so
    pdf = ordner_.filePath("Berichte/PB_nie_geschrieben.pdf");
    drucke(0);
    EXPECT_TRUE(msgs_.contains("wurde nicht gebucht"));
    EXPECT_EQ(gemeldet(100), 2);
    EXPECT_EQ(registriert(), 0);

    // the file is there: booked with its register row
    QDir().mkpath(ordner_.filePath("Berichte"));
    pdf = ordner_.filePath("Berichte/PB_ost.pdf");
    QFile datei(pdf);
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("%PDF");
    datei.close();
    drucke(1);
    EXPECT_EQ(gemeldet(200), 3);
    EXPECT_EQ(conn().scalar("SELECT TreeTitle FROM VAKO052 WHERE LfdNr_VAKO010=?", {200}).toString(), "PB_ost.pdf");

    // paper only: the playground is reported, the register names no file
    pdf.clear();
    drucke(2);
    EXPECT_EQ(gemeldet(300), 3);
    EXPECT_EQ(registriert(), 1);
    // "Nord" is still unreported, so the order is not done
    EXPECT_EQ(conn().scalar("SELECT Status FROM VAKO061 WHERE LfdNr=?", {61}).toString(), "1 OFFEN");
}

// Printed on paper from the preview: the report is written into the report folder as well, and its
// booking registers that file, so the overview and the folder know the printed report.
TEST_F(DruckLauf, AReportPrintedOnPaperFromThePreviewLeavesItsPdfAndRegisterRow) {
    core::WindowRegistry::setRecorder([this](const core::WindowCall& c) {
        if (c.className == "TFrm_AtrIdent")
            return core::WindowResult{core::WindowResult::Accepted,
                                      {{"Erg_AtrNrS", kAuftrag}, {"Erg_AtrBez", "Hauptuntersuchung"}, {"Erg_LfdNrVAKO001", 5},
                                       {"Erg_LfdNr061", 61}, {"Erg_AtrArtKz", 0}, {"Erg_PrfArt", "H"}, {"Erg_StartIST", "04.03.2024"}}};
        if (c.className != "TFrmSPP_Bericht") return core::WindowResult{core::WindowResult::Accepted, {}};
        reports::TFrmSPP_Bericht_Druck d(dm());
        d.zeigeVorschau = [](const report::Document&, const QString&) { return reports::TFrmSPP_Bericht_Druck::Vorschau{true, {}}; };
        return d.drucken(c.args);
    });
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.Btn_AtrSuch->click();
    f.RBErgLi->click();
    f.RG_Drucker.knoepfe->button(2)->click();   // "Vorschau"
    testsupport::klickeZeile(f.dxDBTreeView2, 0);
    f.BtnDruck->click();
    const QStringList p = pdfs();
    ASSERT_EQ(p.size(), 1) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(p.first().startsWith("PB_000001_SP00100_2024-0007_")) << p.first().toStdString();
    EXPECT_TRUE(pdfprobe::text(QDir(dm().paths.sReportDir).filePath(p.first())).contains("Befund Schaukel 100"));
    EXPECT_EQ(conn().scalar("SELECT TreeTitle FROM VAKO052 WHERE LfdNr_VAKO010=?", {100}).toString(), p.first());
    EXPECT_EQ(gemeldet(100), 3);
}

TEST_F(DruckLauf, TheWholeHistoryOfTheDefectListIsAnnouncedWithItsSizeAndANoPrintsNothing) {
    for (int i = 0; i < 6; ++i)
        core::insertRecord(conn(), "VAKO020", Record{{"Mandant", 1}, {"LfdNr", 9500 + i}, {"LfdNr_VAKO010", 101}, {"LfdNr_VAKO001", 5},
                                                     {"AtrNrS", kAuftrag}, {"ObjektArt", 2}, {"Prf_Datum", QDateTime(QDate(2019, 5, 2 + i), QTime(9, 0))},
                                                     {"Letzt_FK", 4}, {"Fehlerklasse", 4}, {"Befund_Art", "H"}, {"Kurztext", "alt"}});
    QList<core::WindowCall> aufrufe;
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        aufrufe << c;
        return core::WindowResult{core::WindowResult::Accepted, {}};
    });
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.RBMaengel->click();
    f.RGPrfDatum.knoepfe->button(4)->click();   // "gesamte Historie"
    f.RGFehlerklasse.knoepfe->button(0)->click();
    f.CBAlle->click();
    msgs_.answerNext(platform::MsgAnswer::Yes);   // go on without an order
    msgs_.answerNext(platform::MsgAnswer::No);    // not the whole history
    f.BtnDruck->setEnabled(true);
    f.BtnDruck->click();
    EXPECT_TRUE(msgs_.contains("Sie haben keinen Prüfauftrag angewählt!"));
    EXPECT_TRUE(msgs_.contains("Diese umfasst >12< Befundsätze!")) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(aufrufe.isEmpty() || aufrufe.last().className != "TFrmSPP_Bericht");
}

TEST_F(DruckLauf, TheOverviewOfAPlaygroundWithoutReportsSaysSoAndTheCallersOpenIt) {
    TFrm_BerichtUebersicht::registerWindow();
    core::WindowRegistry::setRecorder({});
    QString zaehler;
    bool anzeigen = true;
    testsupport::wennModal<TFrm_BerichtUebersicht>([&](TFrm_BerichtUebersicht& u) {
        zaehler = u.lblfound->text();
        anzeigen = u.BtnAnzeigen->isEnabled();
        u.BtnBeenden->click();
    });
    core::WindowRegistry::open(nullptr, dm(),
                               {QStringLiteral("TFrm_BerichtUebersicht"), QStringLiteral("Bericht-Übersicht"),
                                {"ueb_atrnrs", "ueb_LfdNr001", "ueb_PlatzNr"}, {kAuftrag, 5, 200}});
    EXPECT_EQ(zaehler, "keine Berichte gefunden");
    EXPECT_FALSE(anzeigen);
    core::WindowRegistry::remove("TFrm_BerichtUebersicht");
}

// "Drucker +  PDF" for every playground: each paper copy names the inspector its PDF names, the one of its
// own playground, not the one of the row last clicked.
TEST_F(DruckLauf, ThePaperCopyNamesTheInspectorOfItsPdf) {
    core::insertRecord(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 7}, {"Name1", "Maier"}, {"Name2", "Max"}});
    core::insertRecord(conn(), "VAKO005", Record{{"Mandant", 1}, {"LfdNr", 8}, {"Name1", "Huber"}, {"Name2", "Hans"}});
    conn().execute("UPDATE VAKO051 SET LfdNr_VAKO005=? WHERE Gruppe_VAKO010=?", {7, 100});
    conn().execute("UPDATE VAKO051 SET LfdNr_VAKO005=? WHERE Gruppe_VAKO010=?", {8, 200});
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.Btn_AtrSuch->click();
    f.RBErgLi->click();
    testsupport::klickeZeile(f.dxDBTreeView2, 0);   // "Nord", inspected by Maier
    ASSERT_EQ(f.ausf_ma, 7);
    f.CBAlle->click();
    f.RG_Drucker.knoepfe->button(0)->click();       // "Drucker +  PDF"
    QStringList papier;
    f.druckeDokument = [&](const report::Document& doc, const QString& name) {
        const QString p = ordner_.filePath("papier_" + name);
        EXPECT_TRUE(report::writePdf(doc, p));
        papier << pdfprobe::text(p);
        return true;
    };
    f.BtnDruck->click();
    ASSERT_EQ(papier.size(), 3);
    const QString ostPdf = pdfprobe::text(QDir(dm().paths.sReportDir).filePath(pdfs().filter("SP00200").value(0)));
    EXPECT_TRUE(ostPdf.contains("Hans Huber")) << ostPdf.toStdString();
    for (const QString& t : papier) {
        if (!t.contains("Spielplatz: Ost")) continue;
        EXPECT_TRUE(t.contains("Hans Huber")) << t.toStdString();
        EXPECT_FALSE(t.contains("Max Maier"));
    }
}

// A playground reported earlier in this window is asked about again, also while the list shows " ALLE".
TEST_F(DruckLauf, APlaygroundPrintedEarlierInTheWindowIsAskedAboutBeforeItsSecondReport) {
    int berichte = 0;
    core::WindowRegistry::setRecorder([&](const core::WindowCall& c) {
        if (c.className == "TFrm_AtrIdent")
            return core::WindowResult{core::WindowResult::Accepted,
                                      {{"Erg_AtrNrS", kAuftrag}, {"Erg_AtrBez", "Hauptuntersuchung"}, {"Erg_LfdNrVAKO001", 5},
                                       {"Erg_LfdNr061", 61}, {"Erg_AtrArtKz", 0}, {"Erg_PrfArt", "H"}, {"Erg_StartIST", "04.03.2024"}}};
        ++berichte;   // printed on paper: booked
        return core::WindowResult{core::WindowResult::Accepted, {{"b_buchen", true}, {"pdf", ""}, {"name", "PB_papier"}}};
    });
    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.Btn_AtrSuch->click();
    f.RBErgLi->click();
    ASSERT_EQ(f.RGBerichtStatus.knoepfe->checkedId(), 2);   // " ALLE": the list is not read again after printing
    f.RG_Drucker.knoepfe->button(2)->click();
    testsupport::klickeZeile(f.dxDBTreeView2, 0);
    f.BtnDruck->click();
    ASSERT_EQ(berichte, 1);
    ASSERT_EQ(gemeldet(100), 3);
    msgs_.clear();
    msgs_.answerNext(platform::MsgAnswer::No);      // no additional report
    f.BtnDruck->click();
    EXPECT_TRUE(msgs_.contains("zum Auftrag bereits der Bericht gedruckt!")) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(berichte, 1);
}

// The finding pictures of a workstation's local picture folder (vako.ini names it as a Windows path) print;
// "Hohe Bildqualität ausgeben" prints them at their own size without loss.
TEST_F(DruckLauf, LocalPicturesPrintAndHighQualityPrintsThemFiner) {
    QTemporaryDir laufwerk;
    qputenv("QUORVIK_DRIVE_C", laufwerk.path().toUtf8());
    dm().paths.sTableDirPic = ordner_.filePath("Pict_DB");
    dm().paths.sTableDirPic_Lok = "C:\\jymgmbh\\Bilder_lokal";
    const QString lokal = laufwerk.filePath("jymgmbh/Bilder_lokal/M5");
    ASSERT_TRUE(QDir().mkpath(lokal));
    QImage foto(1600, 1200, QImage::Format_RGB32);
    QRandomGenerator zufall(42);
    for (int y = 0; y < foto.height(); ++y)
        for (int x = 0; x < foto.width(); ++x) foto.setPixel(x, y, qRgb(x % 256, y % 256, int(zufall.bounded(256))));
    const int befund = conn().scalar("SELECT LfdNr FROM VAKO020 WHERE LfdNr_VAKO010=?", {101}).toInt();
    ASSERT_TRUE(foto.save(QDir(lokal).filePath(QString("B020_%1.jpg").arg(befund)), "JPG", 95));

    TFrm_SPP_BerichtAnford f(dm(), ' ', 0, "", "", "", 0);
    f.show();
    f.Btn_AtrSuch->click();
    f.RBErgLi->click();
    testsupport::klickeZeile(f.dxDBTreeView2, 0);
    f.RG_Drucker.knoepfe->button(1)->click();       // "nur PDF ausg."
    auto drucke = [&](bool nochmals) -> QString {
        for (const QString& p : pdfs()) QFile::remove(QDir(dm().paths.sReportDir).filePath(p));
        if (nochmals) msgs_.answerNext(platform::MsgAnswer::Yes);   // an additional report
        f.BtnDruck->click();
        EXPECT_EQ(pdfs().size(), 1);
        return pdfs().isEmpty() ? QString() : QDir(dm().paths.sReportDir).filePath(pdfs().first());
    };
    const QString normal = drucke(false);
    EXPECT_EQ(pdfprobe::imageCount(normal), 1);
    const qint64 normalGross = QFileInfo(normal).size();
    f.CBHighQuality->click();
    EXPECT_TRUE(msgs_.contains("erhalten Sie sehr große PDF-Dateien"));
    const QString fein = drucke(true);
    EXPECT_EQ(pdfprobe::imageCount(fein), 1);
    EXPECT_GT(QFileInfo(fein).size(), 4 * normalGross) << normalGross;
    qunsetenv("QUORVIK_DRIVE_C");
}

// A stored title that leads out of the report folder opens nothing: refused naming it.
TEST_F(DruckLauf, AReportTitleLeadingOutOfTheFolderOpensNothing) {
    QDir().mkpath(dm().paths.sReportDir + "/PB_x");
    QFile datei(QDir(dm().paths.sReportDir).filePath("../geheim.pdf"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("%PDF");
    datei.close();
    core::insertRecord(conn(), "VAKO052", Record{{"Mandant", 1}, {"LfdNr", 1}, {"TreeTitle", "PB_x/../../geheim.pdf"},
                                                 {"AtrNrS", kAuftrag}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 100}});
    TFrm_BerichtUebersicht u(dm(), kAuftrag, 5, 0);
    u.show();
    ASSERT_EQ(u.Qry_Berichte->rowCount(), 1);
    msgs_.clear();
    emit u.wwDBGAusgabe->doubleClicked(u.Qry_Berichte->index(0, 3));
    EXPECT_EQ(desktop_.ziele(), "");
    EXPECT_TRUE(msgs_.contains("\"PB_x/../../geheim.pdf\" aus dem Namen des Berichts")) << msgs_.texts().join("|").toStdString();
}

// The overview opens a report as the entry of the report folder held open: a link planted there under a
// stored report's name is refused naming it, whatever it leads to; the report beside it opens, its bytes.
TEST_F(DruckLauf, ALinkPlantedUnderAReportsNameOpensNothingTheReportItselfOpens) {
    const QDir berichte(dm().paths.sReportDir);
    QDir().mkpath(berichte.path());
    testsupport::writeFile(ordner_.filePath("aussen.pdf"), "%PDF-1.4 von aussen");
    testsupport::writeFile(berichte.filePath("PB_000001_eigen.pdf"), "%PDF-1.4 eigen");
    ASSERT_TRUE(QFile::link(ordner_.filePath("aussen.pdf"), berichte.filePath("PB_000002_link.pdf")));
    ASSERT_TRUE(QFile::link("PB_000001_eigen.pdf", berichte.filePath("PB_000003_nebenan.pdf")));
    int nr = 0;
    for (const char* name : {"PB_000001_eigen.pdf", "PB_000002_link.pdf", "PB_000003_nebenan.pdf"})
        core::insertRecord(conn(), "VAKO052", Record{{"Mandant", 1}, {"LfdNr", ++nr}, {"TreeTitle", name}, {"AtrNrS", kAuftrag},
                                                     {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 100}});
    TFrm_BerichtUebersicht u(dm(), kAuftrag, 5, 0);
    u.show();
    ASSERT_EQ(u.Qry_Berichte->rowCount(), 3);
    for (const int zeile : {1, 2}) {
        const QString name = u.Qry_Berichte->row(zeile).str("TreeTitle");
        SCOPED_TRACE(name.toStdString());
        msgs_.clear();
        u.wwDBGAusgabe->setCurrentIndex(u.Qry_Berichte->index(zeile, 3));
        emit u.wwDBGAusgabe->doubleClicked(u.Qry_Berichte->index(zeile, 3));
        EXPECT_EQ(desktop_.ziele(), "");
        EXPECT_TRUE(msgs_.contains(berichte.filePath(name))) << msgs_.texts().join("|").toStdString();
    }
    msgs_.clear();
    u.wwDBGAusgabe->setCurrentIndex(u.Qry_Berichte->index(0, 3));
    emit u.wwDBGAusgabe->doubleClicked(u.Qry_Berichte->index(0, 3));
    ASSERT_EQ(desktop_.starts.size(), 1u) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(QFileInfo(desktop_.starts[0].ziel).fileName(), "PB_000001_eigen.pdf");
    EXPECT_EQ(testsupport::readAll(desktop_.starts[0].ziel), "%PDF-1.4 eigen");
}

// No program on the desk opens the report: the window says so instead of doing nothing.
TEST_F(DruckLauf, AReportNoProgramOpensIsReportedInTheOverview) {
    QDir().mkpath(dm().paths.sReportDir);
    QFile datei(QDir(dm().paths.sReportDir).filePath("PB_000001_SP00100_2024-0007_Nord.pdf"));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.write("%PDF-1.4\n%%EOF\n");
    datei.close();
    core::insertRecord(conn(), "VAKO052", Record{{"Mandant", 1}, {"LfdNr", 1}, {"TreeTitle", "PB_000001_SP00100_2024-0007_Nord.pdf"},
                                                 {"AtrNrS", kAuftrag}, {"LfdNr_VAKO001", 5}, {"LfdNr_VAKO010", 100}});
    const platform::Starter vorher = platform::setzeStarter([](const platform::Start&) { return false; });
    TFrm_BerichtUebersicht u(dm(), kAuftrag, 5, 0);
    u.show();
    ASSERT_EQ(u.Qry_Berichte->rowCount(), 1);
    msgs_.clear();
    emit u.wwDBGAusgabe->doubleClicked(u.Qry_Berichte->index(0, 3));
    platform::setzeStarter(vorher);
    EXPECT_TRUE(msgs_.contains("kein Programm zum Anzeigen gefunden")) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(msgs_.contains("PB_000001_SP00100_2024-0007_Nord.pdf"));
}

} // namespace
