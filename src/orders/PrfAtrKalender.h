#pragma once
#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>

#include "core/Grid.h"

namespace db { class Row; class Conditions; class Dialect; }
namespace core { struct TDataModule01; }

// The order calendar (TFrm_PrfAtrKalender): one year of days with their public holidays and, per working
// day, a mark for each kind of order that runs on it (or, for tenant "98", the inspectors' abbreviations);
// the orders of one day. Reads VAKO061 only.
namespace orders {

// ---- holidays ----------------------------------------------------------------------------------

// Easter Sunday of a Gregorian year (Meeus/Jones/Butcher).
QDate ostersonntag(int jahr);
// Entry d (day of the year, 1 to 366) holds the holiday name of that day, else ""; 367 entries.
QStringList InitFeiertage(int jahr);

// ---- day cells ---------------------------------------------------------------------------------

extern const QStringList kMonate;   // "Januar" ... "Dezember"
extern const QStringList kTage;     // "So", "Mo", ... "Sa" (index 0 = Sunday)

// "  1 Mo " or "  1 Mo*   Neujahr": the day right-aligned in three characters, the weekday, "*" on a
// holiday. Character 5 is the weekday's first letter, character 7 the "*".
QString zellText(const QDate& tag, const QString& feiertag);
// Whether a day carries marks: Monday to Friday and no holiday.
bool traegtMarken(const QDate& tag, const QString& feiertag);

// The mark of an order kind (AtrArtKz 0 to 8): its text, x offset in the cell and brush.
struct Markenart {
    int art;
    QString text;
    int x;
    QColor pinsel;
};
const QList<Markenart>& markenArten();

// ---- the orders of a year ----------------------------------------------------------------------

// The days an order runs, as the calendar marks them: from the actual start (when it is not after the
// planned end) else the planned start, to the actual end, else the planned end, else start + 7 (also
// when the end lies before 2000). Invalid when the order has no start.
struct Spanne {
    QDate von, bis;
    bool gueltig() const { return von.isValid() && bis.isValid() && von <= bis; }
    bool enthaelt(const QDate& d) const { return gueltig() && von <= d && d <= bis; }
};
Spanne spanne(const db::Row& auftrag);

// The orders whose days reach into [von, bis], by the same rule as `spanne` (orders numbered "S-..." left
// out): the condition the year's marks and a day's list share.
db::Conditions spannenBedingung(const db::Dialect& dialect, const QDate& von, const QDate& bis);

struct Jahresmarken {
    int jahr = 0;
    // entry d (day of the year): bit k set when an order of kind k (0 to 8) runs that day
    QVector<quint16> arten;
    bool hatArt(int tag, int art) const { return tag >= 0 && tag < arten.size() && (arten.at(tag) >> art) & 1; }
    // tenant "98": the inspectors' abbreviations (first three letters of `Ausf_Name1`) as columns, and per
    // day whether the inspector of a column has an order that day
    bool proPruefer = false;
    QStringList kuerzel;
    QVector<bool> prueferTage;   // day d, column i at d * kuerzel.size() + i
    // The abbreviation column i shows on day d, else "".
    QString pruefer(int tag, int i) const {
        const qsizetype k = qsizetype(tag) * kuerzel.size() + i;
        return i >= 0 && i < kuerzel.size() && k >= 0 && k < prueferTage.size() && prueferTage.at(k) ? kuerzel.at(i) : QString();
    }
};
// The marks of the year, from one statement over VAKO061; with `proPruefer` also the inspector columns
// (inspectors of orders from the year before last on). Throws db::DbError.
Jahresmarken Versorg_AdvSGKalender(core::TDataModule01& dm, int jahr, bool proPruefer);

// The orders that run on `tag` (exactly those whose marks the day carries), ordered by number.
core::GridQuery SQL_VAKO061_Akt(core::TDataModule01& dm, const QDate& tag);

// Whether the calendar shows inspectors' abbreviations instead of order kinds.
bool proPruefer(const core::TDataModule01& dm);

} // namespace orders
