/*
 * Tests the report engine from declaration to paper: a test declares bands, groups and fields on a
 * report, gives it rows, writes a PDF and reads it back through pdfprobe. Where text extraction is
 * too coarse, tests call report::layout() and compare the rectangles of the laid-out items in
 * millimetres instead. The fixture supplies a temporary directory for the files, and declareList()
 * a common list that several tests vary. Handlers given to a report run later, during layout or
 * writing, so whatever they capture by reference has to live until then.
 */
#include "Abstand.h"
#include "PdfProbe.h"
#include "report/Output.h"
#include "report/Report.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using report::Format;

namespace {

// The keys are the ones declareList() uses for its columns, group and sums. Date and amount stay
// variants so that a test can pass text, a date or a number for the same column.
QVariantMap entry(const QString& group, const QVariant& date, const QString& text, const QVariant& amount) {
    return {{QStringLiteral("Gruppe"), group}, {QStringLiteral("DokDat"), date}, {QStringLiteral("Text"), text},
            {QStringLiteral("Betrag"), amount}};
}

// Each test gets its own fixture object and so its own directory, which QTemporaryDir removes with
// its files when the test ends.
class ReportPdf : public ::testing::Test {
protected:
    // Writes the report and returns the path of the PDF.
    QString write(const report::Report& r) {
        // Counting up gives r1.pdf, r2.pdf and so on, so a test that writes several reports does
        // not overwrite an earlier one.
        const QString path = dir_.filePath(QStringLiteral("r%1.pdf").arg(++n_));
        QString error;
        // EXPECT rather than ASSERT, because a fatal assertion returns without a value and would
        // not compile in a function that returns a path.
        EXPECT_TRUE(report::writePdf(r, path, &error)) << error.toStdString();
        return path;
    }
    QTemporaryDir dir_;
    int n_ = 0;
};

// A list as later report forms declare one: title, columns, groups with sums, totals, page numbers.
report::Group& declareList(report::Report& r) {
    r.setTitle(QStringLiteral("Kartei-Liste")).setAuthor(QStringLiteral("JYM GmbH"));
    r.title().height(10).text({0, 0, 0, 8}, QStringLiteral("Kartei-Liste Musterfirma")).bold().size(14);
    r.columns({{QStringLiteral("DokDat"), QStringLiteral("Datum"), 25, Format::Date},
               {QStringLiteral("Text"), QStringLiteral("Text"), 80},
               {QStringLiteral("Betrag"), QStringLiteral("Betrag"), 30, Format::Amount}});
    // The group is handed back by reference so that a test can go on configuring it, for instance
    // with newPage() or keepTogether(). The reference belongs to the report passed in and must not
    // outlive it.
    auto& g = r.groupBy(QStringLiteral("Gruppe")).sums({QStringLiteral("Betrag")});
    g.header().height(6).text({0, 1, 0, 5}, [](const db::Row& row) { return "Gruppe " + row.str(QStringLiteral("Gruppe")); }).bold();
    r.totals({QStringLiteral("Betrag")});
    r.pageFooter().height(5).pageNumber({0, 0, 0, 5}).align(Qt::AlignRight | Qt::AlignBottom);
    return g;
}

} // namespace

TEST_F(ReportPdf, ListWithGroupsSumsAndGermanFormats) {
    report::Report r;
    // Three rows in two groups: A sums to 1234.5 + 0.5 = 1235, B to 100, and the grand total is
    // 1335. The dates come as ISO text, as a QDate and as ISO text with a time, and all three have
    // to print as dd.MM.yyyy.
    declareList(r);
    // values as the engines hand them back: ISO text or dates, numbers as text, double or integer
    r.setRows(QList<QVariantMap>{entry("A", "2024-03-05", "Kontrolle", "1234.5"),
                                 entry("A", QDate(2024, 3, 6), "Reparatur", 0.5),
                                 entry("B", "2024-04-01T00:00:00.000", "Wartung", 100)});
    const QString text = pdfprobe::text(write(r));
    // The order matters as much as the words: the sum of group A must stand before the header of
    // group B, and the total after both. The result is an index, with -1 for a missing or
    // misplaced part, hence the comparison with 0.
    EXPECT_GE(pdfprobe::findInOrder(text, {"Kartei-Liste Musterfirma", "Datum", "Text", "Betrag", "Gruppe A",
                                           "05.03.2024", "Kontrolle", "1.234,50", "06.03.2024", "Reparatur", "0,50",
                                           "Summe", "1.235,00", "Gruppe B", "01.04.2024", "Wartung", "100,00",
                                           "Summe", "100,00", "Gesamt", "1.335,00", "Seite 1 von 1"}),
              0)
        << text.toStdString();
    // Only white space may stand between the label and the amount, which the ordered search above
    // would not notice.
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Summe\\s+1\\.235,00"))));
}

TEST_F(ReportPdf, PageNumbersAndPageHeaderFromPageTwo) {
    report::Report r;
    declareList(r);
    r.pageHeader().fromPage(2).height(6).text({0, 0, 0, 6}, QStringLiteral("Fortsetzung Kartei-Liste"));
    QList<QVariantMap> rows;
    // The numbers are padded to three digits so that each label is unique as a substring. Without
    // padding, counting "Zeile 1" would also find "Zeile 10" and "Zeile 100".
    for (int i = 1; i <= 130; ++i)
        rows.append(entry("A", "2024-03-05", QStringLiteral("Zeile %1").arg(i, 3, 10, QLatin1Char('0')), "1"));
    r.setRows(rows);
    const QString pdf = write(r);
    const int pages = pdfprobe::pages(pdf);
    // Three pages give a first, a middle and a last one. This is fatal because the loop below
    // would prove little on a shorter document.
    ASSERT_GE(pages, 3);
    for (int p = 1; p <= pages; ++p) {
        const QString page = pdfprobe::text(pdf, p);
        EXPECT_TRUE(page.contains(QStringLiteral("Seite %1 von %2").arg(p).arg(pages))) << p;
        // Compares the presence of the header with p > 1, so one line checks both that page 1
        // lacks it and that later pages have it.
        EXPECT_EQ(page.contains(QStringLiteral("Fortsetzung Kartei-Liste")), p > 1) << p;
        EXPECT_TRUE(page.contains(QStringLiteral("Datum"))) << "column header on page " << p;
    }
    const QString all = pdfprobe::text(pdf);
    // A count of exactly 1 catches a row lost at a page break as well as one printed on both sides
    // of it.
    for (int i = 1; i <= 130; ++i)
        EXPECT_EQ(all.count(QStringLiteral("Zeile %1").arg(i, 3, 10, QLatin1Char('0'))), 1) << i;
    EXPECT_TRUE(all.contains(QStringLiteral("130,00")));   // the total of every page's rows
}

TEST_F(ReportPdf, LongTextWrapsAndBreaksOverPagesWithoutLosingWords) {
    report::Report r;
    r.setTitle(QStringLiteral("Protokoll"));
    r.pageFooter().height(5).pageNumber({0, 0, 0, 5});
    QStringList words;
    // Numbered words of fixed width, w0001 to w1500, let the check at the end see a lost, repeated
    // or swapped word.
    for (int i = 1; i <= 1500; ++i) words << QStringLiteral("w%1").arg(i, 4, 10, QLatin1Char('0'));
    // The band must be allowed to split, since its text is longer than a page. The text itself
    // grows past its designed 5 mm.
    r.detail().height(5).keepTogether(false);
    r.detail().text({0, 0, 120, 5}, [](const db::Row& row) { return row.str(QStringLiteral("Text")); }).grow();
    r.detail().picture({130, 0, 30, 20}, QImage());   // a fixed element beside the text is no obstacle
    // The short first row puts the long text below another band, so it does not begin at the top
    // of the page.
    r.setRows(QList<QVariantMap>{{{QStringLiteral("Text"), QStringLiteral("Anfang")}},
                                 {{QStringLiteral("Text"), words.join(QLatin1Char(' '))}}});
    const QString pdf = write(r);
    const int pages = pdfprobe::pages(pdf);
    ASSERT_GE(pages, 2);
    QStringList found;
    for (int p = 1; p <= pages; ++p) {
        const QString page = pdfprobe::text(pdf, p);
        EXPECT_TRUE(page.contains(QStringLiteral("Seite %1 von %2").arg(p).arg(pages)));
        // The word boundaries make a word count only when it is whole. One torn apart at a break
        // would be missing from the list, and the comparison below would fail.
        auto it = QRegularExpression(QStringLiteral("\\bw\\d{4}\\b")).globalMatch(page);
        while (it.hasNext()) found << it.next().captured(0);
    }
    // every word once, in order, none cut off at a page end
    EXPECT_EQ(found.join(QLatin1Char(' ')).toStdString(), words.join(QLatin1Char(' ')).toStdString());
}

TEST_F(ReportPdf, SubReportsPrintChildRowsAndPerRowBands) {
    report::Report r;
    r.detail().height(5).field({0, 0, 60, 5}, QStringLiteral("Kurztext"));
    // The two names link child to parent: a child row belongs to the parent whose LfdNr equals its
    // LfdNr_VAKO020. The children are deliberately not in parent order; parent 2 has two, parent 1
    // has one and parent 3 has none.
    auto& completions = r.subReport().rows(
        report::rowsFromMaps({{{"LfdNr_VAKO020", 2}, {"Text", "Kette ersetzt"}},
                              {{"LfdNr_VAKO020", 1}, {"Text", "Sitz getauscht"}},
                              {{"LfdNr_VAKO020", 2}, {"Text", "Geländer"}}}),
        QStringLiteral("LfdNr_VAKO020"), QStringLiteral("LfdNr"));
    completions.header().height(5).text({5, 0, 40, 5}, QStringLiteral("Erledigung:"));
    completions.detail().height(5).field({10, 0, 60, 5}, QStringLiteral("text"));   // any case
    // The count covers the children of one parent, so 1 is expected under "Schaukel" and 2 under
    // "Rutsche".
    completions.footer().height(5).count({10, 0, 20, 5});
    // This sub-report is given no rows of its own. Its detail prints once for each parent row and
    // reads the parent's fields, so "Sandkasten" gets its line although it has no children.
    r.subReport().detail().height(5).text({5, 0, 60, 5}, [](const report::Context& c) {
        return "gemeldet von " + c.str(QStringLiteral("Melder"));
    });
    r.setRows(QList<QVariantMap>{{{"LfdNr", 1}, {"Kurztext", "Schaukel"}, {"Melder", "Meier"}},
                                 {{"LfdNr", 2}, {"Kurztext", "Rutsche"}, {"Melder", "Huber"}},
                                 {{"LfdNr", 3}, {"Kurztext", "Sandkasten"}, {"Melder", "Kunz"}}});
    const QString text = pdfprobe::text(write(r));
    EXPECT_GE(pdfprobe::findInOrder(text, {"Schaukel", "Erledigung:", "Sitz getauscht", "1", "gemeldet von Meier",
                                           "Rutsche", "Erledigung:", "Kette ersetzt", "Geländer", "2",
                                           "gemeldet von Huber", "Sandkasten", "gemeldet von Kunz"}),
              0)
        << text.toStdString();
    EXPECT_EQ(text.count(QStringLiteral("Erledigung:")), 2);   // no header for a row without children
}

TEST_F(ReportPdf, GroupOnNewPage) {
    QList<QVariantMap> rows;
    for (const char* g : {"A", "B", "C"})
        for (int i = 0; i < 3; ++i) rows.append(entry(g, "2024-01-01", QStringLiteral("%1-%2").arg(g).arg(i), 1));
    report::Report r;
    // Asks for a page break at each group. Exactly three pages for three groups also shows that
    // the break before the first group leaves no blank page.
    declareList(r).newPage();
    r.setRows(rows);
    const QString pdf = write(r);
    ASSERT_EQ(pdfprobe::pages(pdf), 3);
    for (int p = 1; p <= 3; ++p) {
        const QString page = pdfprobe::text(pdf, p);
        // Page p belongs to the p-th letter: p = 2 gives 'A' + 1 = 'B'.
        const QString g = QString(QChar('A' + p - 1));
        EXPECT_TRUE(page.contains("Gruppe " + g) && page.contains(g + "-0") && page.contains(g + "-2")) << p;
        // Three hits are the group's own rows. With its first and last row found above, a fourth
        // hit would be a row of a neighbouring group. "Gruppe A" does not match, as the pattern
        // needs a hyphen and a digit.
        EXPECT_EQ(page.count(QRegularExpression(QStringLiteral("\\b[ABC]-\\d"))), 3) << p;
    }
}

// Group B (20 rows) does not fit below group A (40 rows) on page 1, but fits on a page of its own.
TEST_F(ReportPdf, GroupKeptTogetherMovesWholeToTheNextPage) {
    QList<QVariantMap> rows;
    for (int i = 0; i < 40; ++i) rows.append(entry("A", "2024-01-01", QStringLiteral("A-%1").arg(i), 1));
    for (int i = 0; i < 20; ++i) rows.append(entry("B", "2024-01-01", QStringLiteral("B-%1").arg(i), 1));
    // The run with false is the control: it shows that group B would start on page 1 if nothing
    // held it together. Without it, the first run could pass merely because page 1 was already
    // full.
    for (const bool keep : {true, false}) {
        report::Report r;
        declareList(r).keepTogether(keep);
        r.setRows(rows);
        const QString pdf = write(r);
        const QString first = pdfprobe::text(pdf, 1);
        EXPECT_TRUE(first.contains(QStringLiteral("A-39"))) << keep;
        EXPECT_EQ(first.contains(QStringLiteral("Gruppe B")), !keep);
        EXPECT_EQ(first.contains(QStringLiteral("B-0")), !keep);
        // Holds in both runs: whether B moves as a whole or is split, its last row ends up on page
        // 2.
        EXPECT_TRUE(pdfprobe::text(pdf, 2).contains(QStringLiteral("B-19"))) << keep;
    }
}

TEST_F(ReportPdf, TitleAuthorAndPaperOfThePdf) {
    struct Case {
        QPageLayout::Orientation orientation;
        const char* size;
    };
    // A4 is 210 x 297 mm, which is about 595 x 842 pt at 72 pt per 25.4 mm. Landscape swaps the
    // two numbers, and the comparison is with the exact text pdfinfo prints.
    for (const Case& c : {Case{QPageLayout::Portrait, "595 x 842 pts (A4)"},
                          Case{QPageLayout::Landscape, "842 x 595 pts (A4)"}}) {
        report::Report r;
        r.setTitle(QStringLiteral("Prüfbericht")).setAuthor(QStringLiteral("Quorvik|Spielplatz"));
        r.setPage(QPageSize::A4, c.orientation);
        r.title().height(10).text({0, 0, 0, 10}, QStringLiteral("Spielplatz-Prüfbericht"));
        const QString pdf = write(r);
        EXPECT_EQ(pdfprobe::info(pdf, QStringLiteral("Title")), QStringLiteral("Prüfbericht"));
        EXPECT_EQ(pdfprobe::info(pdf, QStringLiteral("Author")), QStringLiteral("Quorvik|Spielplatz"));
        EXPECT_EQ(pdfprobe::info(pdf, QStringLiteral("Page size")), QString::fromLatin1(c.size));
        EXPECT_TRUE(pdfprobe::text(pdf).contains(QStringLiteral("Spielplatz-Prüfbericht")));
    }
}

// The note print: a box of fixed height marked as an excerpt shows what fits and no more; rich text keeps its words.
TEST_F(ReportPdf, FixedTextBoxesAndRichText) {
    QStringList lines;
    for (int i = 1; i <= 30; ++i) lines << QStringLiteral("z%1").arg(i, 2, 10, QLatin1Char('0'));
    report::Report r;
    // For six lines to fit in 23.019 mm and the seventh not, a line has to be between 23.019 / 7 =
    // 3.29 mm and 23.019 / 6 = 3.84 mm high. A change of the default font or its size can
    // therefore break the two checks on z06 and z07.
    r.title().text({0, 0, 100, 23.019}, lines.join(QLatin1Char('\n'))).excerpt();
    r.title().richText({110, 0, 80, 0}, [](const report::Context&) {
        return QStringLiteral("<p><b>Fett</b> und <i>kursiv</i></p><ul><li>Punkt eins</li></ul>");
    });
    const QString text = pdfprobe::text(write(r));
    EXPECT_TRUE(text.contains(QStringLiteral("z01")) && text.contains(QStringLiteral("z06")));
    EXPECT_FALSE(text.contains(QStringLiteral("z07")));   // 23 mm hold six lines of 9 pt
    EXPECT_GE(pdfprobe::findInOrder(text, {"Fett und kursiv", "Punkt eins"}), 0) << text.toStdString();
}

// A text file printed as rich text over several pages (the protocol print): at each page break the
// line above the break is not written again at the top of the next page.
TEST_F(ReportPdf, RichTextOverPagesWritesEveryLineOnce) {
    QStringList lines;
    // The number appears twice in a line, but only the one after "z" is collected below, so a line
    // counts once.
    for (int i = 1; i <= 160; ++i) lines << QStringLiteral("  Upd Befund [%1] z%1").arg(i, 3, 10, QLatin1Char('0'));
    // The text goes through a document's own toHtml(), so the report receives a complete HTML page
    // with styles, one paragraph per line, and not a short handwritten fragment.
    QTextDocument plain;
    plain.setDefaultFont(QFont(QStringLiteral("Arial"), 9));
    plain.setPlainText(lines.join(QLatin1Char('\n')));
    const QString html = plain.toHtml();
    report::Report r;
    r.setMargins(6.35).setFont(QFont(QStringLiteral("Arial"), 9));
    r.title().height(46).text({3, 3, 120, 7}, QStringLiteral("Druck Protokoll"));
    r.pageFooter().height(6).text({0, 1, 0, 4}, QStringLiteral("Fuss")).size(7);
    r.detail().keepTogether(false).height(2);
    // The handler holds a reference to html, which must stay alive until write() has finished.
    r.detail().richText({0, 2, 0, 0}, [&html](const report::Context&) { return html; }).grow();
    // One empty row is enough to print the detail band once; the handler ignores its content.
    r.setRows(QList<QVariantMap>{QVariantMap{}});
    const QString pdf = write(r);
    const int pages = pdfprobe::pages(pdf);
    ASSERT_GE(pages, 3);
    QStringList found;
    for (int p = 1; p <= pages; ++p) {
        auto it = QRegularExpression(QStringLiteral("\\bz\\d{3}\\b")).globalMatch(pdfprobe::text(pdf, p));
        while (it.hasNext()) found << it.next().captured(0);
    }
    QStringList expected;
    for (int i = 1; i <= 160; ++i) expected << QStringLiteral("z%1").arg(i, 3, 10, QLatin1Char('0'));
    // Comparing the whole sequence catches a line repeated or dropped at any break and shows where
    // in the failure message.
    EXPECT_EQ(found.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString());
}

// A band handler runs once per printed band, after the band's page is chosen: a value it remembers per page
// ("not again on the same page") starts afresh on the page the band lands on, also for a band that was
// measured on the page before and moved on.
TEST_F(ReportPdf, BeforePrintRunsOncePerPrintedBandOnItsOwnPage) {
    report::Report r;
    QList<QVariantMap> rows;
    // Each row has its own Nr, so grouping by it makes forty groups of one row. Held together,
    // header and detail need 1 + 12 = 13 mm, and a group that does not fit is moved on after it
    // was measured. All rows carry the same Bild value.
    for (int i = 0; i < 40; ++i) rows.append({{QStringLiteral("Nr"), i}, {QStringLiteral("Bild"), QStringLiteral("gleich")}});
    r.setRows(rows);
    // The handlers share these: zuletzt is the value last seen on the current page, gedruckt is
    // what the band's text is to show. They are captured by reference, so they have to outlive
    // write().
    QString zuletzt, gedruckt;
    QList<int> seiten;
    int aufrufe = 0;
    // Forgetting the value at a page start makes the first band of each page print it again.
    r.onNewPage([&](int) { zuletzt.clear(); });
    report::Band& d = r.detail().height(12);
    d.beforePrint([&](const report::Context& c) {
        ++aufrufe;
        seiten << c.page;
        // The comparison has to come before zuletzt is updated, or each value would equal itself
        // and nothing would be printed. On a new page zuletzt is empty, so "gleich" is printed;
        // the next band finds it equal and prints only its number.
        gedruckt = c.str(QStringLiteral("Bild")) == zuletzt ? QString() : c.str(QStringLiteral("Bild"));
        zuletzt = c.str(QStringLiteral("Bild"));
    });
    d.text({0, 0, 100, 10}, [&](const report::Context& c) { return c.str(QStringLiteral("Nr")) + QLatin1Char(' ') + gedruckt; });
    r.groupBy(QStringLiteral("Nr")).keepTogether().header().height(1);
    const QString path = write(r);
    // One call for each of the forty rows: a further call while measuring would raise the count.
    EXPECT_EQ(aufrufe, 40);
    const int n = pdfprobe::pages(path);
    ASSERT_GE(n, 2);
    // Zero hits would mean that the value was remembered across the page break, two that it was
    // forgotten within the page.
    for (int p = 1; p <= n; ++p) EXPECT_EQ(pdfprobe::text(path, p).count(QStringLiteral("gleich")), 1) << "page " << p;
    EXPECT_EQ(seiten.last(), n);
}

TEST_F(ReportPdf, AFailedWriteLeavesNoFileAndAnOldFileStaysWhole) {
    report::Report r;
    r.title().height(10).text({0, 0, 0, 8}, QStringLiteral("Erster Stand"));
    // A fixed name instead of write(), because the test needs to write to the same path twice and
    // to let one write fail.
    const QString path = dir_.filePath(QStringLiteral("bericht.pdf"));
    ASSERT_TRUE(report::writePdf(r, path));
    QString error;
    // The directory "fehlt" does not exist, so the file cannot be created. The call has to report
    // that by its result and an error text, and leave nothing behind.
    EXPECT_FALSE(report::writePdf(r, dir_.filePath(QStringLiteral("fehlt/bericht.pdf")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir_.filePath(QStringLiteral("fehlt/bericht.pdf"))));
    report::Report neu;
    neu.title().height(10).text({0, 0, 0, 8}, QStringLiteral("Zweiter Stand"));
    ASSERT_TRUE(report::writePdf(neu, path));
    EXPECT_TRUE(pdfprobe::text(path).contains(QStringLiteral("Zweiter Stand")));
    // Hidden files are listed too, so a temporary file left by any of the three writes would show
    // up here. Exactly one name may remain.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("bericht.pdf")});
}

// Plain text is laid out without a text document; its lines must fall where a text document puts them,
// or page breaks and box heights would move.
TEST(ReportText, PlainTextLinesFallWhereATextDocumentPutsThem) {
    // One layout case: the text in UTF-8, the box width in millimetres, whether lines may wrap,
    // and the alignment.
    struct Fall {
        const char* text;
        qreal breiteMm;
        bool umbruch;
        Qt::Alignment align;
    };
    // The cases cover the edges of line breaking: no text at all, an empty line in the middle and
    // at the end, Windows line ends, tabs and double blanks, a word longer than its box, and the
    // control characters \v and \f.
    const Fall faelle[] = {
        {"", 30, true, Qt::AlignLeft},
        {"Jahreshauptuntersuchung Spielplatz 3", 30, true, Qt::AlignLeft},
        {"Jahreshauptuntersuchung Spielplatz 3", 30, false, Qt::AlignRight},
        {"Zeile eins\nZeile zwei\n\nvier\n", 40, true, Qt::AlignHCenter},
        {"Gemeinde Reinbek\r\nBauhof\r\nMarktplatz 1", 60, true, Qt::AlignLeft},
        {"Tab\tdrin und  zwei  Leerzeichen ", 25, true, Qt::AlignRight},
        {"Spielplatzgeräteprüfungsverordnungsentwurf kurz", 12, true, Qt::AlignLeft},
        // a box narrower than a letter: the text document breaks such lines its own way
        {"Rechnungs-Summe 1.234,56", 1, true, Qt::AlignLeft},
        {"a\vb\fc", 20, true, Qt::AlignLeft},
    };
    // Both sides must measure on the same device, since font metrics depend on its resolution. The
    // cast relies on the reference device being a QImage.
    const QImage* referenz = static_cast<const QImage*>(report::referenceDevice());
    for (const Fall& f : faelle) {
        for (const bool fett : {false, true}) {
            SCOPED_TRACE(std::string(f.text) + (fett ? " fett" : ""));
            report::TextStyle style;
            style.font = QFont(QStringLiteral("DejaVu Sans"));
            style.font.setPointSizeF(9);
            style.font.setBold(fett);
            style.align = f.align;
            style.wrap = f.umbruch;
            const report::TextBlock block(QString::fromUtf8(f.text), style, f.breiteMm);

            // From here the same text is set up in a QTextDocument, which serves as the yardstick
            // for the block above.
            QTextDocument doc;
            // setPaintDevice() takes a pointer to non-const, so the const has to be cast away.
            doc.documentLayout()->setPaintDevice(const_cast<QImage*>(referenz));
            // A QTextDocument has a margin by default, which would shift its lines and add to its
            // height.
            doc.setDocumentMargin(0);
            QFont font = style.font;
            font.setStyleStrategy(QFont::PreferNoShaping);
            doc.setDefaultFont(font);
            QTextOption option(f.align);
            option.setWrapMode(f.umbruch ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
            doc.setDefaultTextOption(option);
            doc.setPlainText(QString::fromUtf8(f.text));
            // The width is set without wrapping too, because right and centred alignment need it.
            // The document works in units of the reference device, hence the conversion from
            // millimetres.
            doc.setTextWidth(report::mmToRef(f.breiteMm));
            std::vector<std::pair<qreal, qreal>> zeilen;
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
                for (int i = 0; i < b.layout()->lineCount(); ++i) {
                    const QTextLine l = b.layout()->lineAt(i);
                    // A line's y counts from its own paragraph, so the paragraph's position is
                    // added to get the distance from the top of the document.
                    const qreal top = b.layout()->position().y() + l.y();
                    zeilen.emplace_back(report::refToMm(top), report::refToMm(top + l.height()));
                }
            EXPECT_DOUBLE_EQ(block.height(), report::refToMm(doc.size().height()));
            // The pairs of top and bottom are compared exactly, with no tolerance. Both sides
            // therefore have to reach their millimetres from the same device values.
            EXPECT_EQ(block.lines(), zeilen);
        }
    }
}

namespace {

// The laid-out text item showing `text`, or null.
const report::DrawItem* textItem(const report::Document& doc, const QString& text) {
    // The first match in page and item order wins, so a text that is printed twice needs another
    // way to find the second. The pointer refers into doc and is valid only as long as doc is.
    for (const report::Page& p : doc.pages)
        for (const report::DrawItem& d : p.items)
            if (d.kind == report::DrawItem::Kind::Text && d.text == text) return &d;
    return nullptr;
}

// Wrapping and text extraction put blanks and line ends into a text, so tests that ask only for
// its characters compare without them.
QString ohneLeerraum(QString s) { return s.remove(QRegularExpression(QStringLiteral("\\s"))); }

} // namespace

// No text loses a character to a box too small for it, however the band declared it: a wrapped text grows,
// a single line and a number are set smaller. An excerpt alone keeps to its box (the note print above).
TEST_F(ReportPdf, NoTextLosesACharacterToItsBox) {
    // Eighty letters without a blank offer no place to wrap, so the line can only be broken inside
    // the word or set smaller.
    const QString ws(80, QLatin1Char('W'));
    const QString satz = QStringLiteral("Die Kette der Schaukel ist am oberen Haken gerissen und muss sofort erneuert werden!!");
    // A case declares one element on the band and names the text expected on paper, which for
    // numbers is the formatted one.
    struct Fall {
        const char* name;
        std::function<report::Element&(report::Band&)> element;
        QString gedruckt;
    };
    // The lambdas spell out their return type because without it they would return a copy, and the
    // size set later in the loop would not reach the element in the band.
    const std::vector<Fall> faelle{
        {"wrapped box too short", [&](report::Band& b) -> report::Element& { return b.text({10, 0, 40, 5}, satz); }, satz},
        {"word wider than its box", [&](report::Band& b) -> report::Element& { return b.text({10, 0, 40, 9}, ws); }, ws},
        {"single line too wide", [&](report::Band& b) -> report::Element& { return b.text({10, 0, 40, 5}, ws).singleLine().bold(); }, ws},
        {"padded single line", [&](report::Band& b) -> report::Element& { return b.text({10, 0, 25, 5}, satz).singleLine().padding(1.5); }, satz},
        {"amount field", [](report::Band& b) -> report::Element& { return b.field({10, 0, 15, 5}, QStringLiteral("Betrag"), Format::Amount); },
         QStringLiteral("-99.999.999.999.999,99")},
        {"sum", [](report::Band& b) -> report::Element& { return b.sum({10, 0, 15, 5}, QStringLiteral("Betrag")).bold(); },
         QStringLiteral("-99.999.999.999.999,99")},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        report::Report r;
        f.element(r.detail().height(5)).size(10);
        // Doubles of this magnitude lie 1/64 apart, so a plain double would hold
        // 99999999999999.984375 and print ",98". The expected ",99" needs the digits kept exactly.
        // With one row, the sum equals the field, so both number cases expect the same text.
        r.setRows(QList<QVariantMap>{{{QStringLiteral("Betrag"), QStringLiteral("-99999999999999.99")}}});
        const report::Document doc = report::layout(r);
        const report::DrawItem* d = textItem(doc, f.gedruckt);
        ASSERT_NE(d, nullptr);
        // The extent is measured from the block's own origin; moving it by the item's corner gives
        // page coordinates, in which the clip box is stated.
        const QRectF ext = d->block->extent().translated(d->rect.topLeft());
        // The box is widened by 0.02 mm on each side to absorb rounding.
        EXPECT_TRUE(d->clip.adjusted(-0.02, -0.02, 0.02, 0.02).contains(ext))
            << "text " << ext.width() << " x " << ext.height() << " mm, box " << d->clip.width() << " x " << d->clip.height();
        EXPECT_TRUE(ohneLeerraum(pdfprobe::text(write(r))).contains(ohneLeerraum(f.gedruckt))) << pdfprobe::text(write(r)).toStdString();
    }
}

// What lies below a text that grew past its box moves down with it, so nothing is printed over it; what
// lies beside it, or starts on its line, stays; a band's frame drawn to its bottom follows the band.
TEST_F(ReportPdf, WhatLiesBelowAGrownTextMovesDown) {
    const QString lang = QStringLiteral("Sitzbrett gesplittert, Kanten scharf, Kette an beiden Seiten verdreht und stark abgenutzt");
    report::Report r;
    // The long text at the top left is designed 5 mm high and grows. The other boxes differ in
    // where they stand to it: below it, below the one that is below it, to its right, and starting
    // at the same height.
    auto& b = r.detail().height(12);
    b.text({0, 0, 50, 5}, lang);
    b.text({0, 6, 50, 5}, QStringLiteral("darunter"));
    b.text({20, 11, 50, 5}, QStringLiteral("weiter darunter"));
    b.text({60, 6, 40, 5}, QStringLiteral("daneben"));
    b.text({40, 0, 40, 5}, QStringLiteral("auf der Zeile"));
    b.line({0, 5.5, 50, 5.5}, 0.2);
    // a text of no designed height moves what lies below only as far as it reaches into it
    b.text({120, 0, 40, 0}, QStringLiteral("eine Zeile"));
    // The single line above ends before 8 mm, so this box has no reason to move.
    b.text({120, 8, 40, 5}, QStringLiteral("bleibt"));
    b.text({165, 0, 20, 0}, lang);
    b.text({165, 8, 20, 5}, QStringLiteral("folgt"));
    r.setRows(QList<QVariantMap>{QVariantMap{}});
    const report::Document doc = report::layout(r);
    // The long text is printed twice; this finds the first one, in the left column. The narrow one
    // is looked up separately further down.
    const report::DrawItem *grown = textItem(doc, lang), *unter = textItem(doc, QStringLiteral("darunter")),
                           *weiter = textItem(doc, QStringLiteral("weiter darunter")), *neben = textItem(doc, QStringLiteral("daneben")),
                           *zeile = textItem(doc, QStringLiteral("auf der Zeile"));
    ASSERT_TRUE(grown && unter && weiter && neben && zeile);
    // The report has no title or page header, so the detail band starts right at the top margin,
    // and designed positions are counted from there.
    const qreal top = r.margins().top();
    ASSERT_GT(grown->rect.height(), 9) << "the long text wraps to more lines than its box holds";
    // The growth beyond the designed bottom at 5 mm. A text 12 mm high would grow by 7: "darunter"
    // would move from 6 to 13, "weiter darunter" from 11 to 18 and the line from 5.5 to 12.5.
    const qreal wuchs = grown->rect.bottom() - (top + 5);
    EXPECT_NEAR(unter->rect.top(), top + 6 + wuchs, 0.01);
    EXPECT_NEAR(weiter->rect.top(), top + 11 + wuchs, 0.01) << "moved as far as what it lies below";
    EXPECT_NEAR(neben->rect.top(), top + 6, 0.01);
    EXPECT_NEAR(zeile->rect.top(), top, 0.01);
    for (const report::DrawItem& d : doc.pages[0].items) {
        if (d.kind == report::DrawItem::Kind::Line) {
            EXPECT_NEAR(d.line.y1(), top + 5.5 + wuchs, 0.01);
        }
    }
    EXPECT_NEAR(textItem(doc, QStringLiteral("bleibt"))->rect.top(), top + 8, 0.01);
    const report::DrawItem* schmal = nullptr;
    // Told apart from the left column's copy by its position: its box starts 165 mm from the
    // margin.
    for (const report::DrawItem& d : doc.pages[0].items)
        if (d.kind == report::DrawItem::Kind::Text && d.text == lang && d.rect.left() > 100) schmal = &d;
    ASSERT_NE(schmal, nullptr);
    // A box without designed height has no growth to pass on, so "folgt" lands exactly at the
    // bottom of the text that reached into it.
    EXPECT_NEAR(textItem(doc, QStringLiteral("folgt"))->rect.top(), schmal->rect.bottom(), 0.01);
}

// Texts of boxes that touch keep a visible gap at every width they take, however they are aligned, padded
// or declared: on the laid-out page and in the words of the PDF, where two numbers stay two words.
TEST_F(ReportPdf, TextsOfTouchingBoxesKeepAGapAtEveryWidth) {
    // One side of a pair of touching boxes: the longest text, from which shorter ones are cut, and
    // how it is set.
    struct Seite {
        const char* text;
        Qt::Alignment align;
        bool zeile;   // a single line (set smaller), else wrapped
    };
    const Seite rechts{"-99999999999999,99", Qt::AlignRight, true}, links{"-99999999999999,99", Qt::AlignLeft, true},
        mitte{"-99999999999999,99", Qt::AlignHCenter, true}, umbruch{"WWWWWWWWWWWW WWWWWWWWWWWWWWW", Qt::AlignLeft, false};
    const std::pair<Seite, Seite> paare[] = {{rechts, rechts}, {links, links}, {rechts, links}, {mitte, mitte}, {umbruch, rechts}};
    // from narrower than its box to wider than it: each width is one row
    const int ziffern[] = {1, 6, 9, 10, 11, 12, 14};
    for (const auto& [a, b] : paare) {
        SCOPED_TRACE(std::string(a.text) + " | " + b.text);
        report::Report r;
        QList<QVariantMap> zeilen;
        for (const int n : ziffern)
            zeilen << QVariantMap{{QStringLiteral("A"), QString::fromLatin1(a.text).right(a.zeile ? n + 4 : 2 * n)},
                                  {QStringLiteral("B"), QString::fromLatin1(b.text).right(n + 4)}};
        r.setRows(zeilen);
        auto& d = r.detail().height(5);
        // The boxes reach from 20 to 45 mm and from 45 to 70 mm, so they share an edge without any
        // space between them. The field name is copied into the handler, which runs only when the
        // report is laid out, after this loop.
        for (const auto& [x, seite, feld] : {std::tuple{20.0, a, "A"}, std::tuple{45.0, b, "B"}}) {
            report::Element& e = d.text({x, 0, 25, 5}, [f = QString::fromLatin1(feld)](const report::Context& c) { return c.str(f); })
                                     .align(seite.align);
            if (seite.zeile) e.singleLine();
        }
        const QString pdf = write(r);
        // Both checks return a list of findings. Joined into one string and compared with an empty
        // one, they appear in the failure message.
        EXPECT_EQ(abstand::zuNah(report::layout(r)).join(QLatin1Char('\n')).toStdString(), "");
        EXPECT_EQ(abstand::verbunden(pdfprobe::words(pdf), QStringLiteral("99,99")).join(QLatin1Char('\n')).toStdString(), "");
    }
}

// A page number filled in after the layout is set smaller where it has grown wider than its box: it
// stays inside it and off its neighbour.
TEST_F(ReportPdf, APageNumberWiderThanItsBoxStaysInIt) {
    report::Report r;
    r.setRows(QList<QVariantMap>{QVariantMap{}});
    r.detail().height(5).text({0, 0, 0, 5}, QStringLiteral("Zeile"));
    // Sixty wide letters on a single line fill the neighbouring box up to 150 mm, where the page
    // number's box begins.
    r.pageFooter().height(5).text({0, 0, 150, 5}, QString(60, QLatin1Char('W'))).singleLine();
    r.pageFooter().pageNumber({150, 0, 20, 5}, QStringLiteral("Blatt-Nummer {page} von {pages}")).align(Qt::AlignRight);
    const report::Document doc = report::layout(r);
    EXPECT_EQ(abstand::zuNah(doc).join(QLatin1Char('\n')).toStdString(), "");
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("seiten.pdf"));
    ASSERT_TRUE(report::writePdf(doc, pdf));
    // pdftotext gives positions in points and the report in millimetres: 72 / 25.4 is about 2.835
    // pt per mm, so the 20 mm box is about 56.7 pt wide. Box positions count from the left margin,
    // word positions from the page edge.
    const qreal ptProMm = 72 / 25.4, links = (r.margins().left() + 150) * ptProMm, rechts = (r.margins().left() + 170) * ptProMm;
    bool gefunden = false;
    for (const pdfprobe::Word& w : pdfprobe::words(pdf)) {
        if (!w.text.startsWith(QLatin1String("Blatt"))) continue;
        // Without this flag the test would pass with no check made if the word were not found at
        // all.
        gefunden = true;
        EXPECT_GE(w.box.left(), links) << w.text.toStdString();
        EXPECT_LE(w.box.right(), rechts) << w.text.toStdString();
    }
    EXPECT_TRUE(gefunden);
}

// A letter the styled face lacks prints in the face of its family that has it: Arabic in an italic or bold
// italic text (whose face has no Arabic) reaches the PDF's text, as it does upright, plain and rich.
TEST_F(ReportPdf, ALetterTheItalicFaceLacksPrintsFromTheUprightFace) {
    const QString arabisch = QStringLiteral("\u0645\u0631\u062D\u0628\u0627");   // "marhaba"
    // Extraction may return Arabic letters as presentation forms, one code for each joined shape.
    // Normalization form KC maps them back to the plain letters that the test compares with.
    const auto ohneFormen = [](const QString& t) { return ohneLeerraum(t.normalized(QString::NormalizationForm_KC)); };
    struct Fall {
        const char* name;
        std::function<void(report::Band&, const QString&)> element;
    };
    // The rich text handler copies t, because t refers to a temporary that is gone by the time the
    // report is written. "\v" in the third case starts a new line within the same text.
    const std::vector<Fall> faelle{
        {"italic", [](report::Band& b, const QString& t) { b.text({0, 0, 120, 6}, t).italic(); }},
        {"bold italic", [](report::Band& b, const QString& t) { b.text({0, 0, 120, 6}, t).italic().bold(); }},
        {"italic, a line break", [](report::Band& b, const QString& t) { b.text({0, 0, 120, 0}, t + QStringLiteral("\vzwei")).italic(); }},
        {"rich italic", [](report::Band& b, const QString& t) { b.richText({0, 0, 120, 0}, [t](const report::Context&) { return "<i>" + t + "</i>"; }); }},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        report::Report r;
        r.setRows(QList<QVariantMap>{QVariantMap{}});
        f.element(r.detail().height(6), QStringLiteral("Notiz ") + arabisch + QStringLiteral(" Ende"));
        const QString text = ohneFormen(pdfprobe::text(write(r)));
        // Right-to-left text may be extracted in visual order, so the reversed word is accepted as
        // well. What counts is that its letters arrive at all.
        QString rueckwaerts = arabisch;
        std::reverse(rueckwaerts.begin(), rueckwaerts.end());
        EXPECT_TRUE(text.contains(arabisch) || text.contains(rueckwaerts)) << text.toStdString();
    }
}
