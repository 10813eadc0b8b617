/*
 * Follows reports from their rows and elements to the finished output. A Report describes the
 * content, layout() turns it into a Document of pages, and that is rendered to an image, printed,
 * previewed or written as a PDF. Images are checked by single pixels, PDFs by reading back their
 * pages, text and pictures. Further tests cover the German field formats, repeated column names,
 * file modes and page numbers across joined reports.
 */
#include "PdfProbe.h"
#include "platform/DateiImOrdner.h"
#include "platform/MessageService.h"
#include "report/Output_print.h"
#include "report/Preview_form.h"
#include "report/Report.h"
#include "report/Text.h"

#include <QImageWriter>
#include <QPainter>
#include <QSqlField>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using report::Format;

// Dates may come as text or as date values, with a T or a blank before the time, and seconds are
// dropped. Amounts are rounded to two places, so 0.005 gives 0,01 and -1234.567 gives -1.234,57;
// Integer has no thousands separators.
TEST(ReportFormat, GermanDatesTimesAndAmounts) {
    struct Case {
        QVariant value;
        Format format;
        const char* expected;
    };
    const Case cases[] = {
        {"2024-03-05", Format::Date, "05.03.2024"},
        {QDate(2024, 3, 5), Format::Auto, "05.03.2024"},
        {"2024-03-05T14:07:03.000", Format::DateTime, "05.03.2024 14:07"},
        {"2024-03-05 14:07:03", Format::Time, "14:07"},
        {"08:30", Format::Time, "08:30"},
        {"1234.5", Format::Amount, "1.234,50"},
        {-1234.567, Format::Amount, "-1.234,57"},
        {0.005, Format::Amount, "0,01"},
        {1234567, Format::Integer, "1234567"},
        {"Text", Format::Amount, "Text"},   // no number: shown as it is, not as a wrong zero
        {QVariant(), Format::Amount, ""},
        {"", Format::Date, ""},
    };
    for (const Case& c : cases) {
        // The value is stored as "Wert" and asked for as "wert": field names are found whatever
        // their case.
        const db::Rows rows = report::rowsFromMaps({{{QStringLiteral("Wert"), c.value}}});
        EXPECT_EQ(report::formatField(rows.first(), QStringLiteral("wert"), c.format), QString::fromUtf8(c.expected))
            << c.value.toString().toStdString();
    }
}

TEST(ReportRows, RepeatedFieldNamesGetSuffixes) {
    QSqlRecord rec;
    for (const char* name : {"LfdNr", "Kurztext", "LfdNr", "lfdnr"}) rec.append(QSqlField(QString::fromLatin1(name), QMetaType(QMetaType::Int)));
    // The value tells the column: 10 for the first LfdNr, 11 for Kurztext, 12 and 13 for the two
    // repeats.
    for (int i = 0; i < rec.count(); ++i) rec.setValue(i, 10 + i);
    report::Report r;
    r.setRows(db::Rows{db::Row(rec)});
    const db::Row& row = r.rows().first();
    EXPECT_EQ(row.toInt(QStringLiteral("LfdNr")), 10);
    EXPECT_EQ(row.toInt(QStringLiteral("LfdNr_1")), 12);
    // Repeats are counted without regard to case, so "lfdnr" is the second repeat of "LfdNr" and
    // gets _2; otherwise it could not be told from the first column.
    EXPECT_EQ(row.toInt(QStringLiteral("LFDNR_2")), 13);
}

namespace {

// Coordinates count from the corner of the page, margins included. The callers render at 254 dpi,
// and 254 / 25.4 mm gives the 10 pixels, so 40 mm is pixel 400.
QColor pixelAtMm(const QImage& img, qreal xMm, qreal yMm) {   // rendered at 10 pixels per mm
    return img.pixelColor(qRound(xMm * 10), qRound(yMm * 10));
}

// Three pages of numbered rows with the page number in the footer.
void threePages(report::Report& r) {
    r.setTitle(QStringLiteral("Liste"));
    r.columns({{QStringLiteral("Nr"), QStringLiteral("Nr"), 20}});
    r.pageFooter().height(5).pageNumber({0, 0, 0, 5});
    QList<QVariantMap> rows;
    // 120 rows are enough for three pages; the printer and preview tests rely on that count.
    for (int i = 1; i <= 120; ++i) rows.append({{QStringLiteral("Nr"), QStringLiteral("N%1").arg(i)}});
    r.setRows(rows);
}

} // namespace

// A 2:1 picture in a square box: kept in aspect it fills the middle half, stretched the whole box.
TEST(ReportPicture, ScaledIntoItsBox) {
    QImage red(200, 100, QImage::Format_RGB32);
    red.fill(Qt::red);
    for (const bool keep : {true, false}) {
        report::Report r;
        r.setMargins(10);
        // With the 10 mm margin the box covers 20 to 60 mm across and 10 to 50 mm down. Kept in
        // aspect, the picture is 40 by 20 mm and lies between 20 and 40 mm down, so the point at
        // 30 mm is red either way and the one at 14 mm only when stretched.
        r.title().picture({10, 0, 40, 40}, red).keepAspect(keep);
        const QImage page = report::renderPage(report::layout(r), 0, 254);
        EXPECT_EQ(pixelAtMm(page, 40, 30), QColor(Qt::red)) << keep;
        EXPECT_EQ(pixelAtMm(page, 40, 14), keep ? QColor(Qt::white) : QColor(Qt::red)) << keep;
    }
}

// A single line wider than its box is set smaller to fit in it; one that fits is drawn as it is.
TEST(ReportText, ALineWiderThanItsBoxIsSetSmallerToFitIt) {
    // Counts the dark pixels between x0 and x1 in the top 6 mm, the height of the title band. A
    // step of 0.1 mm is one pixel at this resolution.
    const auto schwarzIn = [](const QImage& page, qreal x0, qreal x1) {
        int n = 0;
        for (qreal x = x0; x < x1; x += 0.1)
            for (qreal y = 0; y < 6; y += 0.1) n += qGray(pixelAtMm(page, x, y).rgb()) < 128 ? 1 : 0;
        return n;
    };
    const QString lang = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    report::Report r;
    r.setMargins(0);
    r.title().height(6).text({0, 0, 30, 6}, lang).size(12).singleLine();
    // The second text starts at 100 mm, so anything dark between the two boxes can only come from
    // the long line.
    r.title().text({100, 0, 80, 6}, QStringLiteral("WWW")).size(12).singleLine();
    const QImage page = report::renderPage(report::layout(r), 0, 254);
    // Guards against an empty result: a long line that was not drawn at all would also leave the
    // gap white.
    EXPECT_GT(schwarzIn(page, 0, 30), 0);
    EXPECT_EQ(schwarzIn(page, 30.5, 99), 0) << "the long line runs past its box";
    EXPECT_GT(schwarzIn(page, 100, 120), 0);
}

TEST(ReportPicture, PicturesGoIntoThePdf) {
    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("B020_4711.jpg"));
    QImage photo(640, 480, QImage::Format_RGB32);
    photo.fill(QColor(30, 120, 200));
    ASSERT_TRUE(QImageWriter(jpeg).write(photo));
    QImage logo(120, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);

    report::Report r;
    r.title().height(20).picture({150, 0, 40, 20}, logo);
    // The path is taken from the row when the detail band is laid out, so each row can show a
    // picture of its own.
    r.detail().height(25).pictureFile({0, 0, 30.7, 23.5}, [](const db::Row& row) { return row.str(QStringLiteral("Bild")); });
    r.setRows(QList<QVariantMap>{{{QStringLiteral("Bild"), jpeg}}, {{QStringLiteral("Bild"), dir.filePath("fehlt.jpg")}}});
    const QString pdf = dir.filePath(QStringLiteral("bilder.pdf"));
    ASSERT_TRUE(report::writePdf(r, pdf));
    // One logo from the title and one photo from the first row. The second row names a file that
    // does not exist, and writing the PDF still succeeds.
    EXPECT_EQ(pdfprobe::imageCount(pdf), 2);   // the missing file leaves its box empty
}

// A PDF written over a report keeps that file's mode (one for its owner alone stays so); a new one takes the
// umask's, also through a folder of the program.
TEST(ReportPdf, AWrittenPdfKeepsTheModeOfTheFileReplacedANewOneTheUmasks) {
    QTemporaryDir dir;
    report::Report r;
    r.title().height(20).text({0, 0, 80, 10}, QStringLiteral("Kontroll-Liste"));
    // Keeps only the permission bits, without the file type. If the file is missing the result is
    // mode_t(-1), which equals none of the expected modes.
    const auto modus = [](const QString& p) {
        struct stat st {};
        return ::stat(QFile::encodeName(p).constData(), &st) == 0 ? (st.st_mode & 07777) : mode_t(-1);
    };
    // The umask applies to the whole process, so the old one is kept and put back at the end. With
    // 077 a new file gets 0666 without the bits for group and others, which is 0600.
    const mode_t alt = ::umask(077);
    for (const bool imOrdner : {false, true}) {
        // Mode 0 stands for "no file there before"; the other values are modes of a file that gets
        // replaced.
        for (const mode_t vorher : {mode_t(0), mode_t(0600), mode_t(0640), mode_t(0644)}) {
            SCOPED_TRACE(std::to_string(vorher) + (imOrdner ? " in a folder of the program" : " chosen"));
            const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
            // The PDF of the previous round would otherwise turn the case of a new file into one
            // of a replaced file.
            QFile::remove(pdf);
            if (vorher) {
                QFile f(pdf);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.close();
                // The mode is set explicitly because the umask in force would have created the
                // file as 0600 in every case, and 0640 and 0644 would not be tested.
                ASSERT_EQ(::chmod(QFile::encodeName(pdf).constData(), vorher), 0);
            }
            // The same report goes through both ways of naming the target, a plain path and a file
            // within a folder; the resulting mode must not depend on it.
            EXPECT_TRUE(imOrdner ? report::writePdf(r, platform::dateiImOrdner(dir.path(), QStringLiteral("liste.pdf"))) : report::writePdf(r, pdf));
            EXPECT_EQ(modus(pdf), vorher ? vorher : 0600u);
        }
    }
    ::umask(alt);
}

TEST(ReportPrinter, PrintsTheChosenPagesOnAConfiguredPrinter) {
    QTemporaryDir dir;
    report::Report r;
    threePages(r);
    const report::Document doc = report::layout(r);
    ASSERT_EQ(doc.pageCount(), 3);

    QPrinter printer(QPrinter::HighResolution);
    // Printing to a PDF file lets the test run without a printer and read back what was printed.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("druck.pdf")));
    report::applyPrinterSettings(printer, {QString(), 0, QPrinter::Lower, QPrinter::DuplexLongSide});
    EXPECT_EQ(printer.copyCount(), 1);   // 0 copies means one (bin and duplex: a PDF printer has none)
    printer.setPrintRange(QPrinter::PageRange);
    // Page numbers in the range start at 1, so this picks the middle page alone.
    printer.setFromTo(2, 2);
    QString error;
    ASSERT_TRUE(report::print(doc, printer, &error)) << error.toStdString();
    // The title of the report becomes the name of the print job.
    EXPECT_EQ(printer.docName(), QStringLiteral("Liste"));
    const QString pdf = printer.outputFileName();
    EXPECT_EQ(pdfprobe::pages(pdf), 1);
    // The printed page keeps its number within the whole document: it is page 2 of 3 although the
    // output has a single page.
    EXPECT_TRUE(pdfprobe::text(pdf).contains(QStringLiteral("Seite 2 von 3")));
}

// A list with a page of another report behind it (the totals list and its VAT page): every page
// number counts the pages the file has, whether the pages were appended by hand or through append().
TEST(ReportPageCount, PagesAppendedFromAnotherReportCountInEveryPageNumber) {
    QTemporaryDir dir;
    report::Report liste;
    liste.setTitle(QStringLiteral("Liste"));
    liste.title().height(10).text({0, 0, 0, 6}, QStringLiteral("Summen"));
    liste.pageFooter().height(5).pageNumber({0, 0, 0, 5});
    report::Report anhang;
    anhang.title().height(10).text({0, 0, 0, 6}, QStringLiteral("Anhang"));
    anhang.pageFooter().height(5).pageNumber({0, 0, 0, 5}, QStringLiteral("Blatt {page}/{pages}"));

    // Both documents hold the same two pages. In the first the page is only pushed to the list, so
    // its numbers have to be worked out when the PDF is written.
    report::Document vonHand = report::layout(liste);
    for (const report::Page& p : report::layout(anhang).pages) vonHand.pages.push_back(p);
    report::Document angehaengt = report::layout(liste);
    report::append(angehaengt, report::layout(anhang));

    for (const report::Document* d : {&vonHand, &angehaengt}) {
        const QString pdf = dir.filePath(QStringLiteral("liste%1.pdf").arg(d == &vonHand ? 1 : 2));
        ASSERT_TRUE(report::writePdf(*d, pdf));
        ASSERT_EQ(pdfprobe::pages(pdf), 2);
        EXPECT_TRUE(pdfprobe::text(pdf, 1).contains(QStringLiteral("Seite 1 von 2"))) << pdfprobe::text(pdf, 1).toStdString();
        // The appendix was laid out alone as its only page, yet it must read 2/2 here; it also
        // keeps its own wording "Blatt" beside the list's "Seite".
        EXPECT_TRUE(pdfprobe::text(pdf, 2).contains(QStringLiteral("Blatt 2/2"))) << pdfprobe::text(pdf, 2).toStdString();
    }
    // Finds the text of the first item with page fields, or an empty string if the page has none.
    const auto seitenText = [](const report::Page& p) {
        for (const report::DrawItem& i : p.items)
            if (i.pageFields) return i.text;
        return QString();
    };
    // append() has brought the stored text up to date as well. This looks at the document itself,
    // which the PDF check above does not.
    EXPECT_EQ(seitenText(angehaengt.pages.front()), QStringLiteral("Seite 1 von 2"));
}

TEST(ReportPreview, NavigatesPagesAndSavesPdf) {
    platform::ScriptedMessages messages;
    QTemporaryDir dir;
    report::Report r;
    threePages(r);
    report::PreviewDialog preview(report::layout(r));
    EXPECT_EQ(preview.pageCount(), 3);
    // Page indexes start at 0 and are kept in range: 7 ends at the last page, index 2, and -1 at
    // the first.
    preview.showPage(7);
    EXPECT_EQ(preview.pageIndex(), 2);
    preview.setZoom(1.0);
    preview.showPage(-1);
    EXPECT_EQ(preview.pageIndex(), 0);

    // The chooser takes the place of a file dialog. Its folder does not exist, so saving fails:
    // the path stays empty and one error message is shown.
    preview.setPdfPathChooser([&] { return dir.filePath(QStringLiteral("fehlt/x.pdf")); });
    preview.savePdf();
    EXPECT_TRUE(preview.pdfPath().isEmpty());
    // Has to be a fatal check, because front() of an empty list is undefined.
    ASSERT_EQ(messages.shown().size(), 1u);
    EXPECT_EQ(messages.shown().front().kind, platform::MsgKind::Error);

    const QString path = dir.filePath(QStringLiteral("liste.pdf"));
    preview.setPdfPathChooser([&] { return path; });
    // The earlier failure leaves the preview usable: with a valid path the same call saves all
    // three pages and remembers the path.
    preview.savePdf();
    EXPECT_EQ(preview.pdfPath(), path);
    EXPECT_EQ(pdfprobe::pages(path), 3);
}

// The escape hatch: a custom element paints in millimetres and may write text.
TEST(ReportCustomPaint, PaintsInMillimetres) {
    report::Report r;
    r.setMargins(10);
    r.title().height(30).custom({0, 0, 50, 30}, [](QPainter& p, const QRectF& box, const report::Context& c) {
        p.fillRect(QRectF(box.left() + 5, box.top() + 5, 10, 10), Qt::blue);
        // The text begins at 20 mm within the box, which leaves a white strip between it and the
        // square.
        report::drawText(p, QRectF(box.left() + 20, box.top() + 5, 30, 10), "Ampel " + c.str(QStringLiteral("Farbe")),
                         QFont(QStringLiteral("DejaVu Sans"), 10));
    });
    // The title has no row of its own, but its context reads "Farbe" from the data, so one row is
    // needed for the text.
    r.setRows(QList<QVariantMap>{{{QStringLiteral("Farbe"), QStringLiteral("rot")}}});
    const report::Document doc = report::layout(r);
    const QImage page = report::renderPage(doc, 0, 254);
    EXPECT_EQ(pixelAtMm(page, 20, 20), QColor(Qt::blue));   // margin 10 + 5 .. 10 + 15
    // The square ends at 25 mm and the text starts at 30 mm, so 27 mm lies in the strip between
    // them. A wrong scale would colour it or move the square.
    EXPECT_EQ(pixelAtMm(page, 27, 20), QColor(Qt::white));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("custom.pdf"));
    ASSERT_TRUE(report::writePdf(doc, pdf));
    // The words drawn by the painter can be read back from the PDF, so they went in as text and
    // not as a picture.
    EXPECT_TRUE(pdfprobe::text(pdf).contains(QStringLiteral("Ampel rot")));
}
