#include "db/SqliteRows.h"

#include <algorithm>
#include <sqlite3.h>

namespace db {

namespace {
constexpr qsizetype kChunk = 256 * 1024;
}

const char* SqliteCells::text(const Cell& c) const {
    return bytes_[std::size_t(c.offset >> 32)].constData() + (c.offset & 0xffffffff);
}

QVariant SqliteCells::value(int row, int column) const {
    const Cell& c = cell(std::size_t(row) * columns_ + column);
    switch (c.kind) {
    case Kind::Integer: return QVariant(qlonglong(c.integer));
    case Kind::Real: return QVariant(c.real);
    case Kind::Text: return QVariant(QString::fromUtf8(text(c), c.size));
    case Kind::Blob: return QVariant(QByteArray(text(c), c.size));
    case Kind::Null: break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

void SqliteCells::appendRow(sqlite3_stmt* st) {
    for (int i = 0; i < columns_; ++i) {
        Cell c;
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            c.kind = Kind::Integer;
            c.integer = sqlite3_column_int64(st, i);
            break;
        case SQLITE_FLOAT:
            c.kind = Kind::Real;
            c.real = sqlite3_column_double(st, i);
            break;
        case SQLITE_NULL:
            c.integer = 0;
            break;
        default: {
            const bool blob = sqlite3_column_type(st, i) == SQLITE_BLOB;
            const void* p = blob ? sqlite3_column_blob(st, i) : static_cast<const void*>(sqlite3_column_text(st, i));
            c.kind = blob ? Kind::Blob : Kind::Text;
            c.size = sqlite3_column_bytes(st, i);
            if (bytes_.empty() || bytes_.back().size() + c.size > bytes_.back().capacity()) {
                bytes_.emplace_back();
                bytes_.back().reserve(std::max<qsizetype>(kChunk, c.size));
            }
            QByteArray& chunk = bytes_.back();
            c.offset = (qint64(bytes_.size() - 1) << 32) | chunk.size();
            chunk.append(static_cast<const char*>(p), c.size);
        }
        }
        if (cells_.empty() || cells_.back().size() == kCellChunk) {
            cells_.emplace_back();
            cells_.back().reserve(kCellChunk);
        }
        cells_.back().push_back(c);
    }
    ++rows_;
}

namespace {

void bind(sqlite3_stmt* st, int i, const QVariant& v) {
    if (v.isNull()) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        sqlite3_bind_int64(st, i, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(st, i, v.toDouble());
        break;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        sqlite3_bind_blob(st, i, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray t = v.toString().toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
    }
    }
}

QStringList columnNames(sqlite3_stmt* st) {
    QStringList names;
    for (int i = 0; i < sqlite3_column_count(st); ++i) names << QString::fromUtf8(sqlite3_column_name(st, i));
    return names;
}
} // namespace

sqlite3_stmt* SqliteStatements::take(const QString& sql) {
    if (const auto it = idle_.find(sql); it != idle_.end()) {
        sqlite3_stmt* st = *it;
        idle_.erase(it);
        lru_.removeOne(sql);
        return st;
    }
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        sqlite3_finalize(st);
        throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)), sql);
    }
    return st;
}

void SqliteStatements::finalize(sqlite3_stmt* st) {
    layouts_.remove(st);
    sqlite3_finalize(st);
}

void SqliteStatements::giveBack(const QString& sql, sqlite3_stmt* st) {
    sqlite3_reset(st);   // holds no read lock while it waits
    sqlite3_clear_bindings(st);
    if (idle_.contains(sql)) {
        finalize(st);
        return;
    }
    idle_.insert(sql, st);
    lru_.append(sql);
    while (lru_.size() > kKeptStatements) finalize(idle_.take(lru_.takeFirst()));
}

void SqliteStatements::clear() {
    for (sqlite3_stmt* st : std::as_const(idle_)) finalize(st);
    idle_.clear();
    lru_.clear();
    layouts_.clear();
}

std::shared_ptr<const RowLayout> SqliteStatements::layoutOf(sqlite3_stmt* st) {
    // SQLite prepares anew after a schema change, so the names are compared before the layout is reused.
    const int n = sqlite3_column_count(st);
    if (const auto it = layouts_.constFind(st); it != layouts_.constEnd() && (*it)->count() == n) {
        bool same = true;
        for (int i = 0; i < n && same; ++i) same = QAnyStringView::equal(QUtf8StringView(sqlite3_column_name(st, i)), (*it)->name(i));
        if (same) return *it;
    }
    auto layout = std::make_shared<const RowLayout>(columnNames(st));
    layouts_.insert(st, layout);
    return layout;
}

Rows SqliteStatements::select(const QString& sql, const QVariantList& binds, int limit) {
    sqlite3_stmt* st = take(sql);
    struct Back {
        SqliteStatements& s;
        const QString& sql;
        sqlite3_stmt* st;
        ~Back() { s.giveBack(sql, st); }
    } back{*this, sql, st};
    for (int i = 0; i < binds.size(); ++i) bind(st, i + 1, Connection::storable(binds[i]));
    std::shared_ptr<SqliteCells> cells;
    std::shared_ptr<const RowLayout> layout;
    int rc = SQLITE_DONE;
    while (limit != 0 && (rc = sqlite3_step(st)) == SQLITE_ROW) {
        if (!cells) {   // the columns as the statement stands now: SQLite prepares anew after schema changes
            layout = layoutOf(st);
            cells = std::make_shared<SqliteCells>(layout->count());
        }
        cells->appendRow(st);
        --limit;
    }
    if (limit != 0 && rc != SQLITE_DONE) throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)), sql);
    Rows rows;
    if (!cells) return rows;
    rows.reserve(cells->rows());
    for (int r = 0; r < cells->rows(); ++r) rows.append(Row(layout, cells, r));
    return rows;
}

} // namespace db
