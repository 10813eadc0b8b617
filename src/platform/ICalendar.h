#pragma once
#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace platform {

// One appointment. `start` is local wall-clock time (written without a time zone, so the calendar
// program shows it at that hour wherever it runs).
struct CalendarEvent {
    QDateTime start;
    int minutes = 0;
    QString summary, description, location;
    QString uid;   // empty: a fresh one is made
};

// TEXT value escaping: backslash, semicolon, comma, line breaks as "\n".
QString icalEscape(const QString& text);
// One content line with CR LF, folded so no line exceeds 75 octets (never inside a UTF-8 character).
QByteArray icalLine(const QString& line);
// A whole VCALENDAR with one VEVENT per appointment. `stamp` is the DTSTAMP (UTC).
QByteArray iCalendar(const QList<CalendarEvent>& events, const QDateTime& stamp = QDateTime::currentDateTimeUtc());
// Writes the file; false with the reason in `error`.
bool writeICalendar(const QString& path, const QList<CalendarEvent>& events, QString* error = nullptr);

} // namespace platform
