/*
 * Builds or parses rich text and compares the result at two levels: plain text for the parsing
 * rules, and runs of equal formatting for fonts, sizes, flags and colours. The round trip goes
 * from a document through writeRtf and saveRtfFile to loadRtfFile and into a second document,
 * which must match the first. Other cases start from RTF source, a fixture file or Cp1252 bytes
 * and check what the reader makes of them. The size bound is tested through the error text that
 * loadRtfFile hands back.
 */
#include "report/Rtf.h"

#include "platform/TextCodec.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// One run of equally formatted text, as a note shows it.
struct TextRun {
    QString text, family;
    qreal points;
    bool bold, italic, underline;
    QColor color;
    bool operator==(const TextRun& o) const {
        return text == o.text && family == o.family && points == o.points && bold == o.bold && italic == o.italic &&
               underline == o.underline && color == o.color;
    }
};

std::ostream& operator<<(std::ostream& os, const TextRun& r) {
    return os << '"' << r.text.toStdString() << "\" " << r.family.toStdString() << ' ' << r.points << (r.bold ? " b" : "")
              << (r.italic ? " i" : "") << (r.underline ? " u" : "") << ' ' << r.color.name().toStdString();
}

// Qt gives neighbouring text of the same format as one fragment, so two documents with the same
// look yield the same list however the text was inserted. A block without text adds no run; block
// counts have to be checked separately.
std::vector<TextRun> runs(const QTextDocument& doc) {
    std::vector<TextRun> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // A missing brush still reports black as its colour. The invalid QColor keeps text
            // without a colour apart from text set to black.
            const QColor c = f.foreground().style() == Qt::NoBrush ? QColor() : f.foreground().color();
            out.push_back({it.fragment().text(), f.fontFamilies().toStringList().value(0), f.fontPointSize(),
                           f.fontWeight() > QFont::Medium, f.fontItalic(), f.fontUnderline(), c});
        }
    return out;
}

// The run holding `text`, or an empty run.
TextRun runWith(const QTextDocument& doc, const QString& text) {
    for (const TextRun& r : runs(doc))
        if (r.text.contains(text)) return r;
    // Its flags are false and its size is 0, so a check that expects a set flag, a family or a
    // size also proves that the text was found.
    return {};
}

QTextCharFormat fmt(const QString& family, qreal pt, bool b = false, bool i = false, bool u = false) {
    QTextCharFormat f;
    f.setFontFamilies({family});
    f.setFontPointSize(pt);
    f.setFontWeight(b ? QFont::Bold : QFont::Normal);
    f.setFontItalic(i);
    f.setFontUnderline(u);
    return f;
}

QString plain(const char* rtf) { return report::rtfToPlainText(QByteArray(rtf)); }

TEST(Rtf, FormattedNoteSurvivesSaveAndReload) {
    QTextDocument doc;
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Prüfung "), fmt("Arial", 11));
    c.insertText(QStringLiteral("fett"), fmt("Arial", 11, true));
    c.insertText(QStringLiteral(" kursiv"), fmt("Arial", 11, false, true));
    c.insertText(QStringLiteral(" unterstrichen"), fmt("Arial", 11, false, false, true));
    QTextCharFormat red = fmt("Courier New", 9.5, true, true, true);
    red.setForeground(QColor(200, 0, 0));
    // Braces and backslash are RTF syntax, € is in Cp1252 but not in Latin-1, and Ω and ✓ are in
    // neither, so the text needs several kinds of escape. RTF counts sizes in half points: 9.5
    // becomes 19 and survives without rounding.
    c.insertText(QStringLiteral("Größe {ÄÖÜß} 12 € \\ Ω✓"), red);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred);
    // A line separator breaks the line inside the paragraph and starts no new block, so the
    // document ends with three blocks, not four.
    c.insertText(QStringLiteral("a\tb") + QChar(QChar::LineSeparator) + QStringLiteral("c"), fmt("Courier New", 14));
    c.insertBlock(QTextBlockFormat());   // an empty last paragraph stays

    const QByteArray rtf = report::writeRtf(doc);
    // Where char is signed, a byte from 0x80 up is negative and would pass the comparison; the
    // cast to uchar prevents that.
    for (const char ch : rtf) ASSERT_LT(uchar(ch), 0x80) << "RTF is 7-bit text";

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.rtf"));
    ASSERT_TRUE(report::saveRtfFile(doc, path));
    QTextDocument back;
    ASSERT_TRUE(report::loadRtfFile(back, path));
    EXPECT_EQ(runs(back), runs(doc));
    EXPECT_EQ(back.toPlainText(), doc.toPlainText());
    ASSERT_EQ(back.blockCount(), 3);
    EXPECT_TRUE(back.findBlockByNumber(1).blockFormat().alignment() & Qt::AlignHCenter);
    EXPECT_EQ(report::writeRtf(back), rtf) << "writing again gives the same bytes";
}

// A note of gigabytes (sparse: nothing is written) was planted: refused naming the file and the bound,
// never read until the memory runs out; one at the bound opens.
TEST(Rtf, ANoteBeyondItsBoundIsRefusedNamingIt) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("note.rtf"));
    // 3 << 30 is 3221225472, beyond a 32-bit int, so the shift is done in qint64. The next two
    // sizes are one byte above the bound and exactly at it.
    for (const qint64 groesse : {qint64(3) << 30, report::kGroessteNotiz + 1, report::kGroessteNotiz}) {
        SCOPED_TRACE(groesse);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Notiz ");
        ASSERT_TRUE(f.resize(groesse));
        f.close();
        QTextDocument doc;
        QString fehler;
        const bool gelesen = report::loadRtfFile(doc, path, &fehler);
        if (groesse > report::kGroessteNotiz) {
            EXPECT_FALSE(gelesen);
            EXPECT_TRUE(fehler.contains(path) && fehler.contains(QStringLiteral("zu groß"))) << fehler.toStdString();
        } else {
            // read whole; a NUL makes it no text, so it is refused as text, not for its size
            EXPECT_FALSE(fehler.contains(QStringLiteral("zu groß"))) << fehler.toStdString();
        }
    }
}

TEST(Rtf, FileOfAnotherWriterOpensWithItsText) {
    QFile file(QStringLiteral(QUORVIK_FIXTURES "/fremde_notiz.rtf"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QTextDocument doc;
    report::readRtf(doc, file.readAll());
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Prüfung der Schaukel: Kette ersetzt.\nKosten 12 € netto, dringend.\n"
                                                "Zweite Zeile\tmit Tab\nneue Zeile"));
    const TextRun kette = runWith(doc, QStringLiteral("Kette"));
    EXPECT_TRUE(kette.bold);
    EXPECT_EQ(kette.family, QStringLiteral("Calibri"));
    EXPECT_EQ(kette.points, 11);
    EXPECT_FALSE(runWith(doc, QStringLiteral(" ersetzt")).bold);
    const TextRun dringend = runWith(doc, QStringLiteral("dringend"));
    EXPECT_TRUE(dringend.italic);
    EXPECT_EQ(dringend.color, QColor(255, 0, 0));
    EXPECT_FALSE(runWith(doc, QStringLiteral(".")).italic);
    const TextRun zweite = runWith(doc, QStringLiteral("Zweite"));
    EXPECT_EQ(zweite.family, QStringLiteral("Arial"));
    EXPECT_EQ(zweite.points, 10);
}

TEST(Rtf, TextOfControlWordsAndDestinations) {
    struct Case { const char* rtf; const char* text; };
    const Case cases[] = {
        {R"({\rtf1 a\foo123 b\unknownword c})", "abc"},
        {R"({\rtf1 vor{\*\mydest versteckt {\b tief}}nach})", "vornach"},
        {R"({\rtf1{\info{\author Jemand}}{\stylesheet{\s0 Normal;}}Text})", "Text"},
        {R"({\rtf1 \'e4\'f6\'fc\'df\'80})", "äöüß€"},
        {R"({\rtf1\uc1 \u8364?\u-4064?x})", "€\uF020x"},
        {R"({\rtf1\uc2 \u8364\'80\'80z})", "€z"},
        {R"({\rtf1\uc0 \u252 ok})", "üok"},
        {R"({\rtf1 {\uc3 \u8364 abc}d})", "€d"},
        {R"({\rtf1 \{ \\ \}})", "{ \\ }"},
        {R"({\rtf1 a\par b\par})", "a\nb"},
        {R"({\rtf1 a\par\par})", "a\n"},
        {R"({\rtf1 a\line b\tab c})", "a\nb\tc"},
        {R"({\rtf1 x\bin3 {}\y})", "xy"},
        {"Schlichter Text\nZeile 2", "Schlichter Text\nZeile 2"},
    };
    for (const Case& c : cases) EXPECT_EQ(plain(c.rtf), QString::fromUtf8(c.text)) << c.rtf;
}

TEST(Rtf, ToggleWordsSwitchOnAndOff) {
    QTextDocument doc;
    // \fs20 means 10 points. The group around j sets bold and the second font; closing it restores
    // what held before, so k is plain Arial at 10 points again.
    report::readRtf(doc, R"({\rtf1{\fonttbl{\f0 Arial;}{\f1 Times New Roman;}}\f0\fs20 a\b b\b0 c\i d\i0 e\ul f\ulnone g\ul h\ul0 i{\b\f1 j}k\plain l})");
    const std::vector<std::pair<QString, std::array<bool, 3>>> expected = {
        {"a", {false, false, false}}, {"b", {true, false, false}}, {"c", {false, false, false}},
        {"d", {false, true, false}},  {"e", {false, false, false}}, {"f", {false, false, true}},
        {"g", {false, false, false}}, {"h", {false, false, true}},  {"i", {false, false, false}},
        {"j", {true, false, false}},  {"k", {false, false, false}}};
    for (const auto& [text, bits] : expected) {
        const TextRun r = runWith(doc, text);
        EXPECT_EQ((std::array<bool, 3>{r.bold, r.italic, r.underline}), bits) << text.toStdString();
    }
    EXPECT_EQ(runWith(doc, QStringLiteral("j")).family, QStringLiteral("Times New Roman"));
    EXPECT_EQ(runWith(doc, QStringLiteral("k")).family, QStringLiteral("Arial"));
    EXPECT_EQ(runWith(doc, QStringLiteral("k")).points, 10);
    EXPECT_EQ(runWith(doc, QStringLiteral("l")).points, 12) << "\\plain resets the size";
}

TEST(Rtf, PlainRemarkInCp1252Opens) {
    QTextDocument doc;
    // ü is the single byte 0xFC here, which is not valid UTF-8, and there is no RTF header to name
    // a code page. CR LF must give one line break, not two.
    report::readRtf(doc, platform::toCp1252(QStringLiteral("Müller\r\nStraße")));
    EXPECT_EQ(doc.toPlainText(), QStringLiteral("Müller\nStraße"));
}

} // namespace
