#include "core/GridExport.h"

#include "core/WriteResult.h"
#include "platform/DateText.h"
#include "platform/Decimal.h"
#include "platform/TextCodec.h"

#include <QFile>
#include <QFileInfo>
#include "platform/DateiImOrdner.h"
#include <QSqlError>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <exception>
#include <optional>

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

// A plain number as programs write it ("-1234.50": a minus, digits, a point between digits; at most 18
// digits), read in place. nullopt for any other text, which goes the QVariant way.
std::optional<platform::Decimal> plainNumber(QByteArrayView t) {
    qsizetype i = 0;
    const bool negative = !t.isEmpty() && t[0] == '-';
    if (negative) ++i;
    std::int64_t m = 0;
    int digits = 0, decimals = 0;
    bool point = false;
    for (; i < t.size(); ++i) {
        const char c = t[i];
        if (c >= '0' && c <= '9') {
            if (++digits > 18) return std::nullopt;
            m = m * 10 + (c - '0');
            if (point) ++decimals;
        } else if (c == '.' && !point && digits > 0 && i + 1 < t.size()) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0) return std::nullopt;
    return platform::Decimal(negative ? -m : m, decimals);
}

// The lines of the file, collected in a buffer that goes to the file whenever it holds enough: the rows are
// written as they are read, never held.
class CsvWriter {
public:
    CsvWriter(QFile& file, CsvEncoding encoding) : file_(file), utf8_(encoding == CsvEncoding::Utf8) { out_.reserve(kFlush + 4096); }

    void line(const QStringList& fields) { text(csvLine(fields) + QStringLiteral("\r\n")); }
    // A field as the QVariant way formats it.
    void field(const QString& f) { text(csvLine({f})); }
    // A field given as valid UTF-8, quoted as csvLine quotes.
    void field(QByteArrayView f) {
        const char* p = f.data();
        const char* const end = p + f.size();
        const char* q = p;
        while (q < end && *q != ';' && *q != '"' && *q != '\r' && *q != '\n') ++q;
        if (q == end) {
            bytes(f);
            return;
        }
        out_.append('"');
        for (const char* quote; (quote = static_cast<const char*>(std::memchr(p, '"', std::size_t(end - p))));) {
            bytes(QByteArrayView(p, quote - p));
            out_.append("\"\"", 2);
            p = quote + 1;
        }
        bytes(QByteArrayView(p, end - p));
        out_.append('"');
    }
    // Digits, signs, points and commas: the same in either encoding, never quoted.
    void ascii(const char* p, qsizetype n) { out_.append(p, n); }
    void separator() { out_.append(';'); }
    // Ends a line; false when the file could not take what was written.
    bool endLine() {
        out_.append("\r\n", 2);
        return out_.size() < kFlush || flush();
    }
    bool flush() {
        const bool ok = file_.write(out_) == out_.size();
        out_.resize(0);
        return ok;
    }

private:
    static constexpr qsizetype kFlush = 1 << 16;
    void text(const QString& t) { out_.append(utf8_ ? t.toUtf8() : platform::toCp1252(t)); }
    void bytes(QByteArrayView b) {
        if (utf8_) out_.append(b);
        else platform::appendCp1252(out_, b);
    }
    QFile& file_;
    const bool utf8_;
    QByteArray out_;
};

// Whether the value shows as a zero that blankZero blanks, told in place; nullopt where only its text can tell.
std::optional<bool> zeroInPlace(const db::Row& row, int i) {
    if (const auto n = row.integer(i)) return *n == 0;
    if (const auto d = row.real(i)) {
        if (!std::isfinite(*d)) return std::nullopt;
        return *d == 0;
    }
    if (const auto t = row.utf8(i))
        if (const auto d = plainNumber(*t)) return d->isZero();
    return std::nullopt;
}

// A number of the column's places as Decimal::fromDb reads the value, read in place; nullopt for the rest.
std::optional<platform::Decimal> numberInPlace(const db::Row& row, int i, int places) {
    if (const auto n = row.integer(i)) return platform::Decimal(*n, 0).rounded(places);
    if (const auto d = row.real(i)) return platform::Decimal::fromDouble(*d, places);
    if (const auto t = row.utf8(i))
        if (const auto d = plainNumber(*t)) return d->rounded(places);
    return std::nullopt;
}

// Writes the cell as gridText shows it, reading the value in place; false (nothing written) where only the
// QVariant way knows its text.
bool cellInPlace(const db::Row& row, int i, const GridColumn& c, CsvWriter& out) {
    if (row.isNull(i)) return true;
    if (c.blankZero) {
        const auto zero = zeroInPlace(row, i);
        if (!zero) return false;
        if (*zero) return true;
    }
    char buf[platform::Decimal::kGermanChars];
    switch (c.format) {
    case GridFormat::Text:
        if (const auto t = row.utf8(i)) {
            if (!t->isValidUtf8()) return false;   // the QVariant way replaces what is no UTF-8
            out.field(*t);
            return true;
        }
        if (const auto n = row.integer(i)) {
            const auto r = std::to_chars(buf, buf + sizeof buf, *n);
            out.ascii(buf, r.ptr - buf);
            return true;
        }
        return false;
    case GridFormat::Date: {
        const QDate d = row.date(i);
        if (!d.isValid()) return true;
        if (!platform::dateDigits(d, buf)) return false;
        out.ascii(buf, 10);
        return true;
    }
    case GridFormat::Integer:
    case GridFormat::Number:
    case GridFormat::Amount: {
        const int places = c.format == GridFormat::Integer ? 0 : c.format == GridFormat::Amount ? 2 : c.decimals;
        const auto d = numberInPlace(row, i, places);
        if (!d) return false;
        int n = d->germanChars(buf, places);
        if (c.format == GridFormat::Integer) n = int(std::remove(buf, buf + n, '.') - buf);   // no thousands points
        out.ascii(buf, n);
        return true;
    }
    case GridFormat::Check:
        if (const auto n = row.integer(i)) {
            if (*n != 0) out.ascii("X", 1);
            return true;
        }
        return false;
    case GridFormat::DateTime:
    case GridFormat::DateTimeSeconds:
        break;   // local time, with its switches to and from summer time: the QVariant way
    }
    return false;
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
    const platform::DateiImOrdner d = platform::eigeneDatei(path);
    if (!d.ok()) return fail(error, d.fehler);
    // streamed into a temporary of the folder the check opened, renamed into place once complete
    QString grund;   // why the rows could not be read; empty: the file failed
    const bool ok = d.schreiben(
        [&](QFile& file) {
            CsvWriter out(file, encoding);
            QStringList fields;
            for (const CsvColumn& col : columns) fields.append(col.header.isEmpty() ? col.column.title : col.header);
            out.line(fields);
            // a list without a query (one that was emptied) shows no rows: its titles only
            if (q.sql.isEmpty()) return out.flush();
            bool written = true;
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
                    for (int k = 0; k < columns.size(); ++k) {
                        if (k > 0) out.separator();
                        const CsvColumn& col = columns.at(k);
                        const int i = at.at(k);
                        bool done = false;
                        if (!col.text) {
                            try {
                                done = cellInPlace(row, i, col.column, out);
                            } catch (const std::exception&) {
                                done = false;   // a number that does not fit: as the QVariant way shows it
                            }
                        }
                        if (!done) {
                            const QVariant v = row.value(i);
                            out.field(col.text ? col.text(v) : gridText(v, col.column));
                        }
                    }
                    written = out.endLine();
                    return written;
                });
                if (!missing.isEmpty()) grund = QStringLiteral("Feld ") + missing + QStringLiteral(" fehlt in der Abfrage");
                else if (written) written = out.flush();
            } catch (const db::DbError& e) {
                grund = datenbankFehler(e);
            }
            if (!written) return false;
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
