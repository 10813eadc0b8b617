#pragma once
#include <QString>
#include <QStringList>
#include <optional>

#include "core/WriteResult.h"
#include "db/Connection.h"

namespace db { struct ColumnDef; struct TableDef; }

namespace core {

class Record;

// Width of a varchar column as the schema defines it; 0 when the table or column is unknown or not text.
int feldBreite(const QString& table, const QString& column);

// Characters the largest number of a decimal(p,s) column takes as typed in German form, with sign and
// thousands separators ("-99.999.999.999.999,99" for decimal(16,2)); 0 when the column is no decimal.
int zahlBreite(const QString& table, const QString& column);

// Digits before the point that a decimal(p,s) column holds exactly on every engine; 0 for no decimal.
int zahlStellen(const QString& table, const QString& column);

// The caption a window shows for a column that users type into ("Befund (lang)" for VAKO020.Befund1,
// "PLZ" for VAKO012.Adr_PLZ); "" for a column with none. Per-customer and other databases' tables
// take their base table's.
QString feldBeschriftung(const QString& table, const QString& column);

// Characters as the engines count them for a varchar width: a character outside the BMP (an emoji) is one,
// not two UTF-16 units.
qsizetype zeichenZahl(QStringView s);
// The first `n` characters of `s` counted so; a pair of UTF-16 units is never cut apart.
QString ersteZeichen(const QString& s, qsizetype n);
// `s` in pieces of at most `n` characters counted so (one empty piece for an empty text).
QStringList zeichenStuecke(const QString& s, qsizetype n);

// The message for input longer than its field may hold; an empty caption names no field.
QString zuLangMeldung(const QString& caption, int width);
// The message for a number beyond what its field may hold (`stellen` digits before the decimal point);
// an empty caption names no field.
QString zuGrossMeldung(const QString& caption, int stellen);

// A value that its column cannot hold, found before the statement was sent: guardWrite turns it into
// a refused write that names the field.
class FieldRefused : public db::DbError {
public:
    FieldRefused(const QString& message, const QString& field) : db::DbError(message), field_(field) {}
    QString field() const { return field_; }

private:
    QString field_;
};

// The first value of `rec` that its column of `table` (a schema table, also per-customer or in another
// database: "VAKO_7.VAKO010") cannot hold, on every engine alike: text longer than its varchar width
// (in characters), a number beyond its decimal(p,s) (at most 15 significant digits, all SQLite keeps
// exactly) or integer range. Unknown tables and columns pass. The message names the field by its
// caption (feldBeschriftung), never by its column; field() is the column.
std::optional<FieldRefused> wertPasstNicht(const QString& table, const Record& rec);
// The same, thrown.
void pruefeWerte(const QString& table, const Record& rec);
// The same for rows of one table, the first refused value of them.
void pruefeWerte(const QString& table, const QList<Record>& recs);
// Throws what a write inside a larger one came to unless it saved: FieldRefused for a refused value (so
// guardWrite refuses the whole write naming the field), else db::DbError with its message.
void wirfWennNichtGespeichert(const WriteResult& r);

// What value `v` stored into column `c` of `table` (written `feld` in a statement) would be refused for.
std::optional<FieldRefused> wertPasstNicht(const QString& table, const QString& feld, const db::ColumnDef& c, const QVariant& v);
// The schema table a statement names ("VAKO_7.VAKO010_17" -> VAKO010), remembered per name; nullptr for
// a table outside the schema.
const db::TableDef* schemaTabelle(const QString& table);

} // namespace core
