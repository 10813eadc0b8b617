/*
 * Prints a card note and a plain text protocol to PDF through drucken and reads the finished file
 * back with the pdfprobe functions. Each test writes its input file into the test directory,
 * builds a form through form(), prints, and then checks text order, page count and pictures.
 * Preview and PDF opening are replaced by recorders, so fields of the test class hold what would
 * have been shown. Message boxes are answered from a script, so a test must queue the answer
 * before the call that asks.
 */
#include "contacts/a_Liste_RichEdit.h"

#include "core/Record.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "report/Rtf.h"
#include "support/VakoDb.h"
#include "../report/PdfProbe.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using contacts::ListenAusgabe;
using platform::MsgAnswer;

namespace {

class NotizDruck : public testsupport::VakoDbTest {
protected:
    void SetUp() override {
        VakoDbTest::SetUp();
        // A fatal failure inside the base SetUp only returns from that function, so without this
        // check the lines below would run on a half-built test environment.
        if (HasFatalFailure()) return;
        dm().GlFirmenNr = 1;
        dm().GlHeute = QStringLiteral("05.03.2024");
        dm().FName1 = QStringLiteral("Prüfdienst Spielplatz GmbH");
        dm().FName2 = QStringLiteral("Niederlassung Nord");
        dm().paths.sTableDir = dir_.path();
        notiz_ = dir_.filePath(QStringLiteral("BES000042.rtf"));
        pdf_ = dir_.filePath(QStringLiteral("out/notiz.pdf"));
    }
    // The name in this record is "egal", while the PDF is expected to show FName1 and FName2 from
    // the data module. The record therefore only has to exist for the company and title lines to
    // appear.
    void firma() {
        core::insertRecord(conn(), "VAKO013", core::Record{{"Mandant", 1}, {"LfdNr", 1}, {"Name1", "egal"}});
    }
    // The label is bold and the text is not, so the note holds two runs of different format. The
    // tests look for both as one string, which also shows that the change of format does not tear
    // the line apart.
    void schreibeNotiz(const QString& text) {
        QTextDocument doc;
        QTextCursor c(&doc);
        QTextCharFormat fett;
        fett.setFontWeight(QFont::Bold);
        c.insertText(QStringLiteral("Kette ersetzt: "), fett);
        c.insertText(text, QTextCharFormat());
        ASSERT_TRUE(report::saveRtfFile(doc, notiz_));
    }
    // The print form with its preview and the opening of the PDF recorded instead of shown.
    template <class Form>
    std::unique_ptr<Form> form(const QString& datei) {
        auto f = std::make_unique<Form>(dm(), datei, QStringLiteral("Druck Karteikarten-Notiz"), QStringLiteral("Stadt Musterhausen"),
                                        QStringLiteral("Spielplatz Am Weiher"));
        // Both recorders must be set before drucken is called. They hold a pointer to the test
        // object, so the form must not outlive the test.
        f->zeigeVorschau = [this](const report::Document& doc, QWidget*) { vorschauSeiten_ = doc.pageCount(); };
        f->oeffnen = [this](const platform::DateiImOrdner& d) { geoeffnet_ << d.pfad; };
        return f;
    }
    platform::ScriptedMessages msgs_;
    QString notiz_, pdf_;
    int vorschauSeiten_ = 0;
    QStringList geoeffnet_;
};

TEST_F(NotizDruck, PdfShowsCompanyLinesTitleLinesAndTheNote) {
    firma();
    schreibeNotiz(QStringLiteral("Schaukel geprüft, Größe 1,20 m."));
    QImage logo(60, 20, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    // The logo has to lie in the directory named by sTableDir before printing starts. The test
    // without this file expects zero pictures in the PDF.
    ASSERT_TRUE(logo.save(dir_.filePath(QStringLiteral("logo_1.png"))));
    auto liste = form<contacts::TFrma_Liste_RichEdit>(notiz_);
    ASSERT_TRUE(liste->drucken(ListenAusgabe::PDF, pdf_));

    const QString text = pdfprobe::text(pdf_);
    // The order of this list matters: company lines, title lines, note, closing line. A result of
    // 0 or more means that all of them were found in this order.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Prüfdienst Spielplatz GmbH", "Niederlassung Nord", "Druck Karteikarten-Notiz",
                                           "Stadt Musterhausen", "Spielplatz Am Weiher", "Kette ersetzt: Schaukel geprüft, Größe 1,20 m.",
                                           "Ende der Listen-Ausgabe"}),
              0)
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("05.03.2024")));
    EXPECT_EQ(pdfprobe::info(pdf_, QStringLiteral("Title")), QStringLiteral("Prüfliste"));
    EXPECT_EQ(pdfprobe::imageCount(pdf_), 1) << "the tenant's logo";
    EXPECT_EQ(geoeffnet_, QStringList{pdf_});
    EXPECT_TRUE(msgs_.shown().empty()) << "a PDF file asks no PDF question";
    EXPECT_FALSE(liste->b_pdf);
}

// firma() is left out on purpose. One message is shown, drucken still returns true, and the note
// itself is printed.
TEST_F(NotizDruck, MissingCompanyRecordLeavesTitleLinesEmptyAndPrintsOn) {
    schreibeNotiz(QStringLiteral("Text bleibt"));
    auto liste = form<contacts::TFrma_Liste_RichEdit>(notiz_);
    ASSERT_TRUE(liste->drucken(ListenAusgabe::PDF, pdf_));
    EXPECT_EQ(msgs_.texts(), QStringList{contacts::kFirmenStammdatenFehler});
    const QString text = pdfprobe::text(pdf_);
    EXPECT_TRUE(text.contains(QStringLiteral("Kette ersetzt: Text bleibt")));
    EXPECT_FALSE(text.contains(QStringLiteral("Prüfdienst")));
    EXPECT_FALSE(text.contains(QStringLiteral("Druck Karteikarten-Notiz")));
    EXPECT_EQ(pdfprobe::imageCount(pdf_), 0) << "no logo file, no picture";
}

TEST_F(NotizDruck, PreviewIsFollowedByThePdfQuestion) {
    firma();
    schreibeNotiz(QStringLiteral("kurz"));
    for (const MsgAnswer antwort : {MsgAnswer::No, MsgAnswer::Yes}) {
        msgs_.clear();
        // Removes the file so that the exists check at the end speaks for this round alone.
        QFile::remove(pdf_);
        msgs_.answerNext(antwort);
        auto liste = form<contacts::TFrma_Liste_RichEdit>(notiz_);
        // Starts as true in both rounds, so the "No" round shows that the answer sets it back to
        // false.
        liste->b_pdf = true;
        ASSERT_TRUE(liste->drucken(ListenAusgabe::Vorschau, pdf_));
        EXPECT_EQ(vorschauSeiten_, 1);
        EXPECT_EQ(msgs_.texts(), QStringList{contacts::kPdfFrage});
        const bool ja = antwort == MsgAnswer::Yes;
        EXPECT_EQ(liste->b_pdf, ja);
        EXPECT_EQ(QFile::exists(pdf_), ja) << "yes writes the PDF";
    }
}

TEST_F(NotizDruck, LongProtocolRunsOverPagesWhileANoteKeepsItsBox) {
    firma();
    const QString protokoll = dir_.filePath(QStringLiteral("status.txt"));
    QStringList zeilen;
    for (int i = 1; i <= 150; ++i) zeilen << QStringLiteral("Zeile %1 Objekt geprüft").arg(i);
    QFile f(protokoll);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(zeilen.join(QStringLiteral("\r\n")).toUtf8());
    // Closing writes the buffered lines to disk; the form reads the file by its path afterwards.
    f.close();

    auto lang = form<contacts::TFrma_Liste_Zeilen>(protokoll);
    ASSERT_TRUE(lang->drucken(ListenAusgabe::PDF, pdf_));
    EXPECT_GE(pdfprobe::pages(pdf_), 2);
    const QString text = pdfprobe::text(pdf_);
    EXPECT_GE(pdfprobe::findInOrder(text, {"Zeile 1 Objekt", "Zeile 150 Objekt", "Ende der Listen-Ausgabe"}), 0);

    // A note of one long paragraph: the box shows its first lines only.
    QStringList woerter;
    for (int i = 1; i <= 400; ++i) woerter << QStringLiteral("Wort%1").arg(i);
    schreibeNotiz(woerter.join(QLatin1Char(' ')));
    const QString box = dir_.filePath(QStringLiteral("box.pdf"));
    auto kurz = form<contacts::TFrma_Liste_RichEdit>(notiz_);
    ASSERT_TRUE(kurz->drucken(ListenAusgabe::PDF, box));
    EXPECT_EQ(pdfprobe::pages(box), 1);
    const QString boxText = pdfprobe::text(box);
    // The blank after "Wort1" keeps the search from matching "Wort10" or "Wort100".
    EXPECT_TRUE(boxText.contains(QStringLiteral("Wort1 ")));
    EXPECT_FALSE(boxText.contains(QStringLiteral("Wort400"))) << "only what fits into the box";
}

// A note file that is not there is no error: the print succeeds, no message appears, and the title
// and closing lines are still written.
TEST_F(NotizDruck, MissingNoteFilePrintsAnEmptyBox) {
    firma();
    auto liste = form<contacts::TFrma_Liste_RichEdit>(dir_.filePath(QStringLiteral("fehlt.rtf")));
    ASSERT_TRUE(liste->drucken(ListenAusgabe::PDF, pdf_));
    EXPECT_GE(pdfprobe::findInOrder(pdfprobe::text(pdf_), {"Druck Karteikarten-Notiz", "Ende der Listen-Ausgabe"}), 0);
    EXPECT_TRUE(msgs_.shown().empty());
}

} // namespace
