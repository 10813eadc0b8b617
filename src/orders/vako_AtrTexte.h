#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/WriteResult.h"
#include "platform/ICalendar.h"

namespace core { struct TDataModule01; }

// The two invoice texts of an order (VAKO064, one row per line) and its days as appointments.
namespace orders {

struct Auftrag;

// Longest line a text row holds; a longer line goes on in the next row.
inline constexpr int kTextZeileMax = 120;

struct AtrTexte {
    QStringList text1, text2;
    bool vorhanden = false;   // some line is stored: the panel's box is ticked
};
// The stored lines of both texts of order `lfdNr061`.
AtrTexte Lies_AtrText(core::TDataModule01& dm, qint64 lfdNr061);

// The rows a memo's text becomes: one per line, a line longer than kTextZeileMax split into pieces.
// An empty memo gives none.
QStringList textZeilen(const QString& memo);

struct TexteSpeichern : core::WriteResult {
    int vorher1 = 0, vorher2 = 0;   // lines stored before
};
// Replaces the stored lines of both texts of the saved order `a` by `text1` and `text2`, in one
// transaction under the order's lock (auftragSperren); the rows carry the order's client and its number as
// title. An order deleted meanwhile is refused with auftragGeloescht.
TexteSpeichern Verarb_ZText(core::TDataModule01& dm, const Auftrag& a, const QString& text1, const QString& text2);

// One appointment per day from the planned start to the planned end (one day when the end is not
// after the start), each at 08:00 for 600 minutes.
QList<platform::CalendarEvent> termine(const Auftrag& a, const QString& art, const QString& inspektor);
// Writes them into `pfad`; refused when the order has no start, failed when the file cannot be written.
core::WriteResult TerminOutlook(const Auftrag& a, const QString& art, const QString& inspektor, const QString& pfad);
// Where the appointments of an order are written: the temporary folder, named after the order.
QString terminDatei(const Auftrag& a);

extern const QString kTerminGespeichert;
extern const QString kTexteFehler;

} // namespace orders
