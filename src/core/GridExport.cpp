#include "core/GridExport.h"

#include "core/WriteResult.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include "platform/DateiImOrdner.h"
#include <QSqlError>

namespace core {

QString csvLine(const QStringList& fields) {
    QStringList out;
    out.reserve(fields.size());
    for (const QString& f : fields) {
        const bool quote = f.contains(QLatin1Char(';')) || f.contains(QLatin1Char('"')) || f.contains(QLatin1Char('\r')) ||
                           f.contains(QLatin1Char('\n'));
        if (!quote) {
            out.append(f);
            continue;
        }
        QString q = f;
        q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        out.append(QLatin1Char('"') + q + QLatin1Char('"'));
    }
    return out.join(QLatin1Char(';'));
}

namespace {
bool fail(QString* error, const QString& message) {
    if (error) *error = message;
    return false;
}

// The file's own error text comes from Qt in English: the user reads which file could not be written.
bool fileFailed(QString* error, const QString& path) {
    return fail(error, QStringLiteral("Die Datei \"%1\" konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)));
}
} // namespace

bool exportCsv(db::Connection& c, const GridQuery& q, const QString& orderBy, const QList<GridColumn>& columns,
               const QString& path, CsvEncoding encoding, QString* error) {
    QList<CsvColumn> csv;
    csv.reserve(columns.size());
    for (const GridColumn& col : columns) csv.append({col, {}, {}});
    return exportCsv(c, q, orderBy, csv, path, encoding, error);
}

bool exportCsv(db::Connection& c, const GridQuery& q, const QString& orderBy, const QList<CsvColumn>& columns,
               const QString& path, CsvEncoding encoding, QString* error) {
    // no drive or folder to map the path to; a relative one would be the working folder
    if (path.isEmpty() || !QDir::isAbsolutePath(path)) return fileFailed(error, path);
    // the saved file replaces a link's target: a link out of the folder is not followed
    const QFileInfo ziel(path);
    const platform::DateiImOrdner d = platform::dateiImOrdner(ziel.absolutePath(), ziel.fileName());
    if (!d.ok()) return fail(error, d.fehler);
    // streamed into a temporary of the folder the check opened, renamed into place once complete
    QString grund;   // why the rows could not be read; empty: the file failed
    const bool ok = d.schreiben(
        [&](QFile& file) {
            const auto write = [&](const QStringList& fields) {
                const QString line = csvLine(fields) + QStringLiteral("\r\n");
                file.write(encoding == CsvEncoding::Utf8 ? line.toUtf8() : platform::toCp1252(line));
            };
            QStringList fields;
            for (const CsvColumn& col : columns) fields.append(col.header.isEmpty() ? col.column.title : col.header);
            write(fields);
            // a list without a query (one that was emptied) shows no rows: its titles only
            if (q.sql.isEmpty()) return true;
            try {
                QList<int> at;   // result position of each column, looked up once
                QString missing;
                c.eachRow(gridSql(q, orderBy), q.binds, [&](const db::Row& row) {
                    if (at.isEmpty()) {
                        for (const CsvColumn& col : columns) {
                            const int i = row.indexOf(col.column.field);
                            if (i < 0) {
                                missing = col.column.field;
                                return false;
                            }
                            at.append(i);
                        }
                    }
                    fields.clear();
                    for (int k = 0; k < columns.size(); ++k) {
                        const CsvColumn& col = columns.at(k);
                        const QVariant v = row.value(at.at(k));
                        fields.append(col.text ? col.text(v) : gridText(v, col.column));
                    }
                    write(fields);
                    return true;
                });
                if (!missing.isEmpty()) grund = QStringLiteral("Feld ") + missing + QStringLiteral(" fehlt in der Abfrage");
            } catch (const db::DbError& e) {
                grund = datenbankFehler(e);
            }
            return grund.isEmpty();
        });
    if (!grund.isEmpty()) return fail(error, grund);
    return ok || fileFailed(error, path);
}

bool exportCsv(db::Connection& c, const GridModel& m, const QList<int>& order, const QString& path, CsvEncoding encoding,
               QString* error) {
    QList<GridColumn> columns;
    if (order.isEmpty()) columns = m.columns();
    for (int i : order)
        if (i >= 0 && i < m.columns().size()) columns.append(m.columns().at(i));
    return exportCsv(c, m.query(), m.currentOrder(), columns, path, encoding, error);
}

} // namespace core
