/*
 * Checks the iCalendar output from its smallest part upwards: escaping one text, folding one
 * content line, then building a whole calendar and writing it to disk. Expected values are spelled
 * out as bytes, since line ends and octet counts matter as much as the text. The tests share no
 * state, and the file case works in a temporary folder of its own.
 */
#include "platform/ICalendar.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

// A CR LF pair must give a single \n escape, not two, while a lone LF or a lone CR gives one as
// well.
TEST(ICalendar, TextIsEscapedAsTheStandardAsks) {
    const struct {
        const char* in;
        const char* out;
    } faelle[] = {
        {"Prüfung, Stadtpark", "Prüfung\\, Stadtpark"},
        {"a;b", "a\\;b"},
        {"C:\\Pfad", "C:\\\\Pfad"},
        {"Zeile 1\r\nZeile 2\nZeile 3\rEnde", "Zeile 1\\nZeile 2\\nZeile 3\\nEnde"},
        {"", ""},
    };
    for (const auto& f : faelle) EXPECT_EQ(icalEscape(QString::fromUtf8(f.in)), QString::fromUtf8(f.out)) << f.in;
}

TEST(ICalendar, LongLinesFoldAt75OctetsWithoutSplittingACharacter) {
    EXPECT_EQ(icalLine("SUMMARY:kurz"), QByteArray("SUMMARY:kurz\r\n"));

    // "ü" takes two octets; put one across the 75th octet
    const QString lang = "DESCRIPTION:" + QString(62, 'x') + QString(20, QChar(0xFC)) + QString(100, 'y');
    // The name and the 62 x fill 74 octets, so the first ü would take octets 75 and 76 and has to
    // move whole to the next line. All 214 octets need at least three lines.
    const QByteArray folded = icalLine(lang);
    ASSERT_TRUE(folded.endsWith("\r\n"));
    // Dropping the final CR LF first avoids an empty last piece; splitting at LF leaves the CR on
    // every piece but the last.
    const QList<QByteArray> zeilen = folded.chopped(2).split('\n');
    ASSERT_GT(zeilen.size(), 2);
    QByteArray wieder;
    for (int i = 0; i < zeilen.size(); ++i) {
        QByteArray z = zeilen[i];
        if (i + 1 < zeilen.size()) {
            ASSERT_TRUE(z.endsWith('\r')) << "every line ends CR LF";
            z.chop(1);
        }
        // Measured without the CR but with the leading blank, which counts towards the 75.
        EXPECT_LE(z.size(), 75) << "line " << i;
        if (i > 0) {
            ASSERT_TRUE(z.startsWith(' ')) << "a continuation starts with a blank";
            z.remove(0, 1);
        }
        // Half a character would decode to U+FFFD and not encode back to the same bytes.
        EXPECT_TRUE(QString::fromUtf8(z).toUtf8() == z && !QString::fromUtf8(z).contains(QChar::ReplacementCharacter))
            << "line " << i << " holds whole characters";
        wieder += z;
    }
    EXPECT_EQ(QString::fromUtf8(wieder), lang) << "unfolding gives the line back";
}

TEST(ICalendar, EventsAndFile) {
    CalendarEvent e;
    e.start = QDateTime(QDate(2024, 5, 2), QTime(8, 0));
    // 600 minutes from 08:00 give the DTEND of 18:00 expected below.
    e.minutes = 600;
    e.summary = "Hauptuntersuchung";
    e.description = "Stadtpark,  2024-00017\r\n02.05.2024 bis 04.05.2024";
    e.location = "2024-00017: Meier, Eva";
    e.uid = "a1@quorvik";
    const QByteArray ics = iCalendar({e}, QDateTime(QDate(2024, 4, 1), QTime(10, 0), Qt::UTC));
    EXPECT_TRUE(ics.startsWith("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n"));
    EXPECT_TRUE(ics.endsWith("END:VCALENDAR\r\n"));
    EXPECT_FALSE(ics.contains("\n\n")) << "no bare line feeds";
    // Equal counts mean that each LF has its CR before it.
    EXPECT_EQ(ics.count("\n"), ics.count("\r\n"));
    for (const char* z : {"BEGIN:VEVENT\r\n", "UID:a1@quorvik\r\n", "DTSTAMP:20240401T100000Z\r\n", "DTSTART:20240502T080000\r\n",
                          "DTEND:20240502T180000\r\n", "SUMMARY:Hauptuntersuchung\r\n",
                          "DESCRIPTION:Stadtpark\\,  2024-00017\\n02.05.2024 bis 04.05.2024\r\n",
                          "LOCATION:2024-00017: Meier\\, Eva\r\n", "END:VEVENT\r\n"})
        EXPECT_TRUE(ics.contains(z)) << z;

    CalendarEvent ohneUid = e;
    ohneUid.uid.clear();
    const QByteArray zwei = iCalendar({ohneUid, ohneUid});
    // With only one UID the second search returns -1 and the assertion below stops the test.
    const qsizetype a = zwei.indexOf("UID:"), b = zwei.indexOf("UID:", a + 1);
    ASSERT_GT(b, a);
    EXPECT_NE(zwei.mid(a, zwei.indexOf('\r', a) - a), zwei.mid(b, zwei.indexOf('\r', b) - b)) << "each event its own UID";

    QTemporaryDir d;
    const QString pfad = d.filePath("t.ics");
    ASSERT_TRUE(writeICalendar(pfad, {e}));
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().contains("DTSTART:20240502T080000\r\n"));

    QString fehler;
    // The folder "fehlt" was never created, so the write must fail and give a reason.
    EXPECT_FALSE(writeICalendar(d.filePath("fehlt/t.ics"), {e}, &fehler));
    EXPECT_FALSE(fehler.isEmpty());
}
