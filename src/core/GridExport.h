#pragma once
#include <QList>
#include <QString>

#include "core/Grid.h"

namespace core {

enum class CsvEncoding { Windows1252, Utf8 };

// One line of a delimited file: fields joined by ';'; a field holding ';', '"', CR or LF is quoted with
// its quotes doubled. No line end.
QString csvLine(const QStringList& fields);

// Writes every row of the query in `orderBy` to `path` as the grid shows them: a header line of the
// column titles, then the columns in the given order, formatted as shown, CR LF line ends. In
// Windows-1252 a character the code page cannot hold is written as '?'. The file is written beside and
// renamed at the end, so a failed export leaves an existing file untouched. False with `error` on failure.
bool exportCsv(db::Connection& c, const GridQuery& q, const QString& orderBy, const QList<GridColumn>& columns,
               const QString& path, CsvEncoding encoding, QString* error = nullptr);
// The same with `header` as the first line in place of the column titles (files whose readers expect the
// fields' names).
bool exportCsvWithHeader(db::Connection& c, const GridQuery& q, const QString& orderBy, const QList<GridColumn>& columns,
                         const QStringList& header, const QString& path, CsvEncoding encoding, QString* error = nullptr);
// The grid's list in its current order; `order` lists the model's columns as shown (all when empty).
bool exportCsv(db::Connection& c, const GridModel& m, const QList<int>& order, const QString& path, CsvEncoding encoding,
               QString* error = nullptr);

} // namespace core
