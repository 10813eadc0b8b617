#include "accounting/Mahn_form.h"
#include "RechDaten.h"
#include "core/SchreibPruefung.h"
#include "core/WindowRegistry.h"
#include "platform/MessageService.h"
#include "report/Preview_form.h"
#include "support/Aufzeichnung.h"
#include "support/FormDriver.h"
#include "support/VakoDb.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using accounting::TFrmVAKO_Mahn;

namespace {

class MahnFenster : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        if (HasFatalFailure()) return;
        anmelden(1, 8);   // a dunning run books only for a caller whose account counts
        testrech::grundlage(dm(), ordner_.path());
        testrech::kunde(dm(), 1, "Ahrensburg");
        accounting::BuchParameter p(dm());
        for (int s = 1; s <= 3; ++s)
            ASSERT_TRUE(p.speichern(accounting::par::mahnPar(s), {{"MaBez", QString("Mahnung Stufe %1").arg(s)}, {"MaText", "Bitte zahlen."},
                                                                   {"MaFuss", "Zahlbar bis <D> ohne Abzug."}, {"MaFrist", "7"},
                                                                   {"MaGebuehr", "2,50"}})
                            .ok());
        const QDate h = QDate::currentDate();
        // levels 0, 1 and 2 overdue, one at level 1 not yet due again
        const QList<std::tuple<int, int, QDate>> re{{1, 0, QDate()}, {2, 1, h.addDays(-3)}, {3, 2, h.addDays(-3)}, {4, 1, h.addDays(3)}};
        for (const auto& [nr, stufe, naechst] : re) {
            core::Record rec{{"Mandant", 1}, {"LfdNr", nr}, {"ReJahr", h.year()}, {"ReNr", nr}, {"LfdNr_VAKO001", 1}, {"ReDat", h.addDays(-60)},
                             {"ReBetrag", "119.00"}, {"GesEingang", "0"}, {"ErlKz", "N"}, {"ErstFaellig", h.addDays(-46)},
                             {"NaechstFaellig", naechst.isValid() ? QVariant(naechst) : QVariant()}};
            if (stufe) rec.set("MahnKz", QString::number(stufe));
            for (int s = 1; s <= stufe; ++s) rec.set(QString("MahnDat%1").arg(s), h.addDays(-40 + 10 * s));
            core::insertRecord(dm().db(), "VAKO062", rec);
        }
        TFrmVAKO_Mahn::registerWindow();
    }
    QString stufen() {
        QStringList out;
        for (const db::Row& r : conn().select("SELECT MahnKz FROM VAKO062 ORDER BY ReNr")) out << r.str("MahnKz").trimmed();
        return out.join(",");
    }

    QTemporaryDir ordner_;
    platform::ScriptedMessages msgs_;
};

TEST_F(MahnFenster, APreviewedLetterChangesNothingAPrintedOneRaisesAndIsFiled) {
    const QString datei = ordner_.path() + "/Rechnungen/MAHN/MA_1_" + QDate::currentDate().toString("yyyyMMdd") + ".pdf";
    const QString papier = ordner_.path() + "/papier.pdf";
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_Mahn>([&](TFrmVAKO_Mahn& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        EXPECT_EQ(f.LblAnzahl->text(), "3");
        QStringList ausgaben;
        bool drucken = false;
        QString job;
        int kopien = 0;
        QStringList stufen;   // the heading of each letter
        f.ausgeben = [&](const report::Document& d, const report::PrinterSettings& s) {
            ausgaben << d.title;
            for (const report::DrawItem& i : d.pages.front().items)
                if (i.text.startsWith("Mahnung Stufe")) stufen << i.text;
            if (!drucken) return false;
            // on the printer the button chose, into a file instead of paper
            QPrinter p(QPrinter::HighResolution);
            report::applyPrinterSettings(p, s);
            job = p.docName();
            kopien = p.copyCount();
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(papier);
            return report::print(d, p);
        };
        // the printer button: two copies of each letter; a cancelled dialog keeps the choice
        f.druckerDialog = [](QPrinter& p) {
            p.setCopyCount(2);
            return true;
        };
        f.BtnDrucker->click();
        f.druckerDialog = [](QPrinter& p) {
            p.setCopyCount(5);
            return false;
        };
        f.BtnDrucker->click();
        EXPECT_EQ(f.drucker.copies, 2);
        // looked at and closed
        testsupport::klickeZeile(f.Grid, 0);
        f.BtnStart->click();
        ASSERT_EQ(ausgaben.size(), 1);
        EXPECT_EQ(this->stufen(), ",1,2,1");
        EXPECT_FALSE(QFile::exists(datei));
        // printed: one letter for the customer, booked
        drucken = true;
        emit f.Grid->doubleClicked(f.Grid->model()->index(0, 0));   // the double-click on the row
        ASSERT_EQ(ausgaben.size(), 2);
        // "&Start" writes at the highest level of the customer's invoices, the double-click at the first one's
        EXPECT_EQ(stufen, QStringList({"Mahnung Stufe 3", "Mahnung Stufe 1"}));
        EXPECT_EQ(ausgaben.last(), "MA_1_" + QDate::currentDate().toString("yyyyMMdd"));
        EXPECT_EQ(job, ausgaben.last());
        EXPECT_EQ(kopien, 2);
        EXPECT_EQ(f.LblAnzahl->text(), "0");
        gelaufen = true;
        f.BtnEnde->click();
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kMahnWindow, "Mahnwesen", {"u_lfdnr001"}, {0}});
    ASSERT_TRUE(gelaufen);
    EXPECT_EQ(stufen(), "1,2,3,1");
    const QDate frist = QDate::currentDate().addDays(7);
    EXPECT_EQ(conn().scalar("SELECT COUNT(*) FROM VAKO062 WHERE NaechstFaellig=?", {frist}).toInt(), 3);
    ASSERT_TRUE(QFile::exists(datei));
    const QString text = testrech::pdfText(datei);
    EXPECT_TRUE(text.contains("Mahnung Stufe 1"));
    EXPECT_TRUE(text.contains("Zahlbar bis " + frist.toString("dd.MM.yyyy")));
    EXPECT_TRUE(text.contains("486,00")) << text.toStdString();   // four times 119,00 and the fee of 2,50
    // the paper says what the filed copy says
    const QString gedruckt = testrech::pdfText(papier);
    EXPECT_TRUE(gedruckt.contains("Mahnung Stufe 1"));
    EXPECT_TRUE(gedruckt.contains("486,00"));
}

// On a desk without a printer the letter is saved as PDF from the preview: that issues it, as printing does.
TEST_F(MahnFenster, ALetterSavedAsPdfFromThePreviewIsBookedAndFiled) {
    const QString datei = ordner_.path() + "/Rechnungen/MAHN/MA_1_" + QDate::currentDate().toString("yyyyMMdd") + ".pdf";
    const QString gespeichert = ordner_.path() + "/Brief.pdf";
    TFrmVAKO_Mahn f(dm(), nullptr);
    QString vorschlag;
    testsupport::wennModal<report::PreviewDialog>([&](report::PreviewDialog& p) {
        vorschlag = p.pdfFileName();   // the PDF folder: none configured, the drive folder of "R:\Rechnungen"
        p.setPdfPathChooser([&] { return gespeichert; });
        p.savePdf();
        p.reject();
    });
    testsupport::klickeZeile(f.Grid, 0);
    f.BtnStart->click();
    EXPECT_TRUE(testrech::pdfText(gespeichert).contains("Mahnung Stufe 3"));
    EXPECT_EQ(stufen(), "1,2,3,1");
    EXPECT_TRUE(QFile::exists(datei));
    EXPECT_EQ(vorschlag.toStdString(), (ordner_.path() + "/Rechnungen/MA_1_" + QDate::currentDate().toString("yyyyMMdd") + ".pdf").toStdString());
}

// "Mahnwesen", "Start", "PDF speichern", "Nein": the preview proposes the PDF folder and refuses MAHN, where the
// program files the copy of a booked letter itself. A letter saved and then not booked leaves nothing there;
// the PDF the user saved stays his.
TEST_F(MahnFenster, ALetterSavedAndNotBookedLeavesNothingInTheArchive) {
    dm().GlZugriff = 99;   // asked whether to book
    dm().GlPFadPDF = "R:\\PDF_Drucke";
    const QString mahn = ordner_.path() + "/Rechnungen/MAHN";
    const QString pdfOrdner = QDir(ordner_.path() + "/PDF_Drucke").absolutePath();
    const QString name = "MA_1_" + QDate::currentDate().toString("yyyyMMdd") + ".pdf";
    QString vorschlag;
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_Mahn>([&](TFrmVAKO_Mahn& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        // the user tries the archive under the letter's name first, then keeps the folder and name offered
        testsupport::wennModal<report::PreviewDialog>([&](report::PreviewDialog& p) {
            vorschlag = p.pdfFileName();
            p.setPdfPathChooser([&] { return mahn + "/" + name; });
            p.savePdf();
            p.setPdfPathChooser([&] { return vorschlag; });
            p.savePdf();
            p.reject();
        });
        msgs_.answerNext(platform::MsgAnswer::No);
        testsupport::klickeZeile(f.Grid, 0);
        f.BtnStart->click();
        gelaufen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kMahnWindow, "Mahnwesen", {"u_lfdnr001"}, {0}});
    ASSERT_TRUE(gelaufen);
    EXPECT_EQ(QFileInfo(vorschlag).absolutePath().toStdString(), pdfOrdner.toStdString());
    EXPECT_EQ(QFileInfo(vorschlag).fileName(), name);
    EXPECT_TRUE(msgs_.contains("Mahnungsarchiv")) << msgs_.texts().join("|").toStdString();
    EXPECT_TRUE(msgs_.contains("Soll die ausgegebene MAHNUNG GEBUCHT werden")) << msgs_.texts().join("|").toStdString();
    EXPECT_EQ(QDir(mahn).entryList(QDir::Files | QDir::Hidden).join(", ").toStdString(), "") << "a letter not booked leaves nothing in the archive";
    EXPECT_EQ(stufen(), ",1,2,1") << "nothing raised";
    EXPECT_TRUE(testrech::pdfText(vorschlag).contains("Mahnung Stufe 3"));
}

TEST_F(MahnFenster, BelegOpensTheArchivedInvoiceOrSaysItIsMissing) {
    const QDate h = QDate::currentDate();
    const QString ordner = ordner_.path() + "/Rechnungen/ReAus/" + QString::number(h.year());
    ASSERT_TRUE(QDir().mkpath(ordner));
    QFile f(ordner + "/R" + QString::number(h.year()) + "3_000001.pdf");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("%PDF-1.4\n") == 9);
    f.close();
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_Mahn>([&](TFrmVAKO_Mahn& w) {
        testsupport::Aufzeichnung auf;
        // the list is by number descending: 3, 2, 1
        testsupport::klickeZeile(w.Grid, 0);
        w.BtnBeleg->click();
        ASSERT_EQ(auf.starts.size(), 1u);
        EXPECT_TRUE(auf.starts[0].ziel.endsWith("/R" + QString::number(h.year()) + "3_000001.pdf"));
        testsupport::klickeZeile(w.Grid, 1);
        w.BtnBeleg->click();
        EXPECT_EQ(auf.starts.size(), 1u);
        EXPECT_TRUE(msgs_.contains("Die Pdf-Rechnung \"" + QString::number(h.year()) + "2\" vom " + h.addDays(-60).toString("dd.MM.yyyy")));
        gelaufen = true;
        w.BtnEnde->click();
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kMahnWindow, "Mahnwesen", {"u_lfdnr001"}, {0}});
    ASSERT_TRUE(gelaufen);
}

// A period that cannot be read is refused with its own message and the list stays: the run does not claim
// that no open invoices were found.
TEST_F(MahnFenster, ARefusedPeriodIsNotReportedAsNoOpenInvoices) {
    const struct {
        QString von, meldung;
    } faelle[]{{"31.02.2026", "Datum"}, {QDate::currentDate().addDays(5).toString("dd.MM.yyyy"), "Das eingegebene Datum liegt in der Zukunft!"}};
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_Mahn>([&](TFrmVAKO_Mahn& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        int ausgaben = 0;
        f.ausgeben = [&](const report::Document&, const report::PrinterSettings&) {
            ++ausgaben;
            return false;
        };
        for (const auto& fall : faelle) {
            SCOPED_TRACE(fall.von.toStdString());
            msgs_.clear();
            testsupport::tippe(f.EdtVon, fall.von);
            f.BtnStart->click();
            EXPECT_TRUE(msgs_.contains(fall.meldung)) << msgs_.texts().join(" | ").toStdString();
            EXPECT_FALSE(msgs_.contains("Es wurden keine offenen Rechnungen gefunden!"));
            EXPECT_EQ(f.LblAnzahl->text(), "3");
            EXPECT_EQ(ausgaben, 0);
            f.EdtVon->clear();
        }
        gelaufen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kMahnWindow, "Mahnwesen", {"u_lfdnr001"}, {0}});
    ASSERT_TRUE(gelaufen);
}

// The level tabs show the parameters of the chosen level; a level without any says so, and the footer
// keeps the text it showed.
TEST_F(MahnFenster, LevelTabsShowTheParametersOfEachLevel) {
    accounting::BuchParameter p(dm());
    ASSERT_TRUE(p.speichern(accounting::par::mahnPar(3), {{"MaBez", ""}, {"MaText", ""}, {"MaFuss", ""}, {"MaFrist", ""}, {"MaGebuehr", ""}}).ok());
    const QString fehlt = QString::fromUtf8("Parameter Mahnstufe 3:\r\n\r\nFür diese Mahnstufe sind noch keine Parameter erfaßt!");
    TFrmVAKO_Mahn f(dm(), nullptr);
    EXPECT_TRUE(msgs_.contains(fehlt));
    EXPECT_FALSE(msgs_.contains("Parameter Mahnstufe 1:"));
    EXPECT_EQ(f.TabStufen->count(), 3);
    EXPECT_EQ(f.TabStufen->tabText(f.TabStufen->currentIndex()), "Mahnstufe 1");
    const struct {
        int tab;
        QString bez, frist, gebuehr, text;
    } faelle[]{{1, "Mahnung Stufe 2", "7", "2,50", "Bitte zahlen."}, {0, "Mahnung Stufe 1", "7", "2,50", "Bitte zahlen."}, {2, "", "", "", ""}};
    for (const auto& fall : faelle) {
        SCOPED_TRACE(fall.tab);
        msgs_.clear();
        f.TabStufen->setCurrentIndex(fall.tab);
        EXPECT_EQ(f.EdtMaBez->text(), fall.bez);
        EXPECT_EQ(f.EdtMaFrist->text(), fall.frist);
        EXPECT_EQ(f.EdtMaGebuehr->text(), fall.gebuehr);
        EXPECT_EQ(f.EdtMaText->toPlainText(), fall.text);
        EXPECT_EQ(f.EdtMaFuss->toPlainText(), "Zahlbar bis <D> ohne Abzug.");
        EXPECT_EQ(msgs_.contains(fehlt), fall.tab == 2);
    }
}

// A customer whose record cannot be read gets no letter: the error is shown, nothing is put out, raised or filed.
TEST_F(MahnFenster, ALetterWithoutTheCustomersRecordIsNotPutOut) {
    {
        const core::VerweiseUngeprueft alteDaten;   // removed by hand, as older versions did
        conn().execute("DELETE FROM VAKO001 WHERE LfdNr=?", {1});
    }
    const QString datei = ordner_.path() + "/Rechnungen/MAHN/MA_1_" + QDate::currentDate().toString("yyyyMMdd") + ".pdf";
    bool gelaufen = false;
    testsupport::wennModal<TFrmVAKO_Mahn>([&](TFrmVAKO_Mahn& f) {
        const testsupport::SchliesseAmEnde schluss(f);
        int ausgaben = 0;
        f.ausgeben = [&](const report::Document&, const report::PrinterSettings&) {
            ++ausgaben;
            return true;   // printed
        };
        msgs_.clear();
        testsupport::klickeZeile(f.Grid, 0);
        f.BtnStart->click();
        EXPECT_TRUE(msgs_.contains("Die erforderlichen Kunden-Stammdaten können nicht gelesen werden <Re_002>!")) << msgs_.texts().join(" | ").toStdString();
        EXPECT_EQ(ausgaben, 0);
        gelaufen = true;
    });
    core::WindowRegistry::open(nullptr, dm(), {accounting::kMahnWindow, "Mahnwesen", {"u_lfdnr001"}, {0}});
    ASSERT_TRUE(gelaufen);
    EXPECT_EQ(stufen(), ",1,2,1");
    EXPECT_FALSE(QFile::exists(datei));
}

} // namespace
