/*
 * Turns appointments into iCalendar text and stores it: writeICalendar has iCalendar build the
 * whole calendar in memory, then hands the bytes over in one call. Free text passes through
 * icalEscape before icalLine encodes and folds it, so folding measures the escaped bytes.
 */
#include "platform/ICalendar.h"

#include "platform/DateiImOrdner.h"

#include <QFile>
#include <QUuid>

namespace platform {

namespace {
// Has no trailing Z, the mark that makes DTSTAMP a UTC time.
QString lokal(const QDateTime& d) { return d.toString(QStringLiteral("yyyyMMdd'T'HHmmss")); }
} // namespace

QString icalEscape(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\': out += QStringLiteral("\\\\"); break;
        case ';': out += QStringLiteral("\\;"); break;
        case ',': out += QStringLiteral("\\,"); break;
        case '\r':
            // Skips the LF of a CR LF pair, so the pair gives one escaped break instead of two.
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
            out += QStringLiteral("\\n");
            break;
        case '\n': out += QStringLiteral("\\n"); break;
        default: out += c;
        }
    }
    return out;
}

QByteArray icalLine(const QString& line) {
    const QByteArray u = line.toUtf8();
    QByteArray out;
    out.reserve(u.size() + u.size() / 70 * 3 + 2);
    qsizetype start = 0;
    int limit = 75;   // a continuation line starts with a blank, which counts
    // With 200 ASCII bytes the pieces are 75, 74 and 51 long. The loop runs only while more than
    // `limit` bytes remain, which keeps u.at(end) inside the array.
    while (u.size() - start > limit) {
        qsizetype end = start + limit;
        // step back over UTF-8 continuation bytes, so a character is never split
        while (end > start && (uchar(u.at(end)) & 0xC0) == 0x80) --end;
        out += u.mid(start, end - start);
        out += "\r\n ";
        start = end;
        limit = 74;
    }
    out += u.mid(start);
    out += "\r\n";
    return out;
}

QByteArray iCalendar(const QList<CalendarEvent>& events, const QDateTime& stamp) {
    QByteArray out;
    out += icalLine(QStringLiteral("BEGIN:VCALENDAR"));
    out += icalLine(QStringLiteral("VERSION:2.0"));
    out += icalLine(QStringLiteral("PRODID:-//Quorvik//Auftraege//DE"));
    out += icalLine(QStringLiteral("CALSCALE:GREGORIAN"));
    const QString dtstamp = stamp.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    for (const CalendarEvent& e : events) {
        // A generated UID differs on every call, so exporting the same event twice gives it two
        // identities; a caller that needs a stable one must set `uid`.
        const QString uid = e.uid.isEmpty() ? QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral("@quorvik") : e.uid;
        out += icalLine(QStringLiteral("BEGIN:VEVENT"));
        out += icalLine(QStringLiteral("UID:") + icalEscape(uid));
        out += icalLine(QStringLiteral("DTSTAMP:") + dtstamp);
        out += icalLine(QStringLiteral("DTSTART:") + lokal(e.start));
        // Widened before multiplying, so a large minute count cannot overflow int. 90 minutes from
        // 23:00 end at 00:30 the next day.
        out += icalLine(QStringLiteral("DTEND:") + lokal(e.start.addSecs(qint64(e.minutes) * 60)));
        // Unescaped, a line break in one of these texts would end the property and start a content
        // line of its own.
        out += icalLine(QStringLiteral("SUMMARY:") + icalEscape(e.summary));
        out += icalLine(QStringLiteral("DESCRIPTION:") + icalEscape(e.description));
        out += icalLine(QStringLiteral("LOCATION:") + icalEscape(e.location));
        out += icalLine(QStringLiteral("END:VEVENT"));
    }
    out += icalLine(QStringLiteral("END:VCALENDAR"));
    return out;
}

bool writeICalendar(const QString& path, const QList<CalendarEvent>& events, QString* error) {
    // the temp folder is everyone's: a link planted under the name is not written through
    const QByteArray ics = iCalendar(events);
    return gewaehlteDatei(path).schreiben(ics, error);
}

} // namespace platform
