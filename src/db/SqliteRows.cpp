#include "db/SqliteRows.h"

#include "db/KeptText.h"

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace db {

namespace {
constexpr int kFirstRows = 16;
constexpr int kChunkValues = 4096;
// Buffers of short values grow from 1 KB to 256 KB; a position in one fits in 18 bits.
constexpr qsizetype kFirstBytes = 1024, kMaxBytes = qsizetype(1) << 18;
constexpr qint64 kField = (qint64(1) << 18) - 1;
constexpr char kEmpty[] = "";
} // namespace

SqliteCells::SqliteCells(int columns) : columns_(columns), rowsPerChunk_(std::max(1, kChunkValues / std::max(1, columns))) {}

std::pair<std::size_t, std::size_t> SqliteCells::place(int row) const {
    if (row < kFirstRows) return {0, std::size_t(row) * columns_};
    const int r = row - kFirstRows;
    return {1 + std::size_t(r / rowsPerChunk_), std::size_t(r % rowsPerChunk_) * columns_};
}

// A short value's place: its buffer (from bit 36), its position there (bits 18..35) and its length (bits 0..17).
// A long one: the number of its own buffer.
qint64 SqliteCells::keepBytes(const char* p, int n, Kind& kind) {
    if (n <= 0) return 0;
    if (n > kShort) {
        kind = kind == Kind::Blob ? Kind::LongBlob : Kind::LongText;
        bytes_.emplace_back(p, n);
        return qint64(bytes_.size() - 1);
    }
    if (kurz_.empty() || fillUsed_ + n > fillCap_) {
        fillCap_ = std::max<qsizetype>(n, kurz_.empty() ? kFirstBytes : std::min(fillCap_ * 2, kMaxBytes));
        kurz_.push_back(std::make_unique_for_overwrite<char[]>(std::size_t(fillCap_)));
        fillUsed_ = 0;
    }
    const qint64 where = (qint64(kurz_.size() - 1) << 36) | (qint64(fillUsed_) << 18) | n;
    std::memcpy(kurz_.back().get() + fillUsed_, p, std::size_t(n));
    fillUsed_ += n;
    return where;
}

QByteArrayView SqliteCells::bytes(qint64 where, Kind kind) const {
    if (kind == Kind::LongText || kind == Kind::LongBlob) return bytes_[std::size_t(where)];
    const qsizetype n = qsizetype(where & kField);
    if (n == 0) return QByteArrayView(kEmpty, 0);
    return QByteArrayView(kurz_[std::size_t(where >> 36)].get() + ((where >> 18) & kField), n);
}

std::optional<QByteArrayView> SqliteCells::utf8(int row, int column) const {
    const auto [chunk, at] = place(row);
    const Chunk& c = chunks_[chunk];
    const Kind kind = c.kinds[at + column];
    if (kind != Kind::Text && kind != Kind::LongText) return std::nullopt;
    return bytes(c.values[at + column], kind);
}

std::optional<qint64> SqliteCells::integer(int row, int column) const {
    const auto [chunk, at] = place(row);
    const Chunk& c = chunks_[chunk];
    if (c.kinds[at + column] != Kind::Integer) return std::nullopt;
    return c.values[at + column];
}

std::optional<QDate> SqliteCells::day(int row, int column) const {
    const auto [chunk, at] = place(row);
    const Kind kind = chunks_[chunk].kinds[at + column];
    if (kind == Kind::Null) return QDate();
    if (kind != Kind::Text && kind != Kind::LongText) return std::nullopt;
    return isoDay(bytes(chunks_[chunk].values[at + column], kind));
}

bool SqliteCells::isNull(int row, int column) const {
    const auto [chunk, at] = place(row);
    return chunks_[chunk].kinds[at + column] == Kind::Null;
}

void SqliteCells::clear() {
    rows_ = 0;
    if (chunks_.size() > 1) chunks_.resize(1);
    bytes_.clear();
    if (kurz_.size() > 1) {
        kurz_.erase(kurz_.begin(), kurz_.end() - 1);   // the largest, which is the last
    }
    fillUsed_ = 0;
}

std::optional<double> SqliteCells::real(int row, int column) const {
    const auto [chunk, at] = place(row);
    const Chunk& c = chunks_[chunk];
    if (c.kinds[at + column] != Kind::Real) return std::nullopt;
    double d;
    std::memcpy(&d, &c.values[at + column], sizeof d);
    return d;
}

QVariant SqliteCells::value(int row, int column) const {
    const auto [chunk, at] = place(row);
    const Chunk& c = chunks_[chunk];
    const qint64 v = c.values[at + column];
    switch (const Kind kind = c.kinds[at + column]) {
    case Kind::Integer: return QVariant(qlonglong(v));
    case Kind::Real: {
        double d;
        std::memcpy(&d, &v, sizeof d);
        return QVariant(d);
    }
    case Kind::Text:
    case Kind::LongText: {
        const QByteArrayView b = bytes(v, kind);
        return QVariant(QString::fromUtf8(b.data(), b.size()));
    }
    case Kind::Blob: {
        const QByteArrayView b = bytes(v, kind);
        return QVariant(QByteArray(b.data(), b.size()));
    }
    case Kind::LongBlob: return QVariant(bytes_[std::size_t(v)]);   // shared, not copied
    case Kind::Null: break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

void SqliteCells::appendRow(sqlite3_stmt* st) {
    const auto [chunk, at] = place(rows_);
    if (chunk == chunks_.size()) {
        const std::size_t n = std::size_t(chunk == 0 ? kFirstRows : rowsPerChunk_) * std::size_t(columns_);
        auto block = std::make_unique_for_overwrite<std::byte[]>(n * (sizeof(qint64) + sizeof(Kind)));
        auto* values = reinterpret_cast<qint64*>(block.get());
        auto* kinds = reinterpret_cast<Kind*>(block.get() + n * sizeof(qint64));
        chunks_.push_back({std::move(block), values, kinds});
    }
    qint64* values = chunks_[chunk].values + at;
    Kind* kinds = chunks_[chunk].kinds + at;
    for (int i = 0; i < columns_; ++i) {
        switch (sqlite3_column_type(st, i)) {
        case SQLITE_INTEGER:
            kinds[i] = Kind::Integer;
            values[i] = sqlite3_column_int64(st, i);
            break;
        case SQLITE_FLOAT: {
            kinds[i] = Kind::Real;
            const double d = sqlite3_column_double(st, i);
            std::memcpy(&values[i], &d, sizeof d);
            break;
        }
        case SQLITE_NULL:
            kinds[i] = Kind::Null;
            values[i] = 0;
            break;
        case SQLITE_BLOB: {
            Kind kind = Kind::Blob;
            const auto* p = static_cast<const char*>(sqlite3_column_blob(st, i));   // before its length
            values[i] = keepBytes(p, sqlite3_column_bytes(st, i), kind);
            kinds[i] = kind;
            break;
        }
        default: {
            Kind kind = Kind::Text;
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            values[i] = keepBytes(p, sqlite3_column_bytes(st, i), kind);
            kinds[i] = kind;
        }
        }
    }
    ++rows_;
}

namespace {

// A null text or byte array is stored as NULL, as Qt's driver stores it: an empty one as an empty value.
bool nullValue(const QVariant& v) {
    if (v.isNull()) return true;
    if (v.typeId() == QMetaType::QString) return static_cast<const QString*>(v.constData())->isNull();
    if (v.typeId() == QMetaType::QByteArray) return static_cast<const QByteArray*>(v.constData())->isNull();
    return false;
}

void bind(sqlite3_stmt* st, int i, const QVariant& v) {
    if (nullValue(v)) {
        sqlite3_bind_null(st, i);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Int: sqlite3_bind_int64(st, i, *static_cast<const int*>(v.constData())); break;
    case QMetaType::LongLong: sqlite3_bind_int64(st, i, *static_cast<const qlonglong*>(v.constData())); break;
    case QMetaType::Bool:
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
    case QMetaType::QString: {
        // a short plain-ASCII text (a name, a key) needs no UTF-8 conversion of its own
        const QString& s = *static_cast<const QString*>(v.constData());
        char kurz[128];
        if (s.size() <= qsizetype(sizeof kurz)) {
            qsizetype n = 0;
            for (const QChar c : s) {
                if (c.unicode() >= 0x80 || c.unicode() == 0) break;
                kurz[n++] = char(c.unicode());
            }
            if (n == s.size()) {
                sqlite3_bind_text(st, i, kurz, int(n), SQLITE_TRANSIENT);
                break;
            }
        }
        // stored without NUL characters, as Connection::storable gives a text
        const QByteArray t = s.contains(QChar(0)) ? QString(s).remove(QChar(0)).toUtf8() : s.toUtf8();
        sqlite3_bind_text(st, i, t.constData(), int(t.size()), SQLITE_TRANSIENT);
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

// The kept statement of that text, marked as in use, or nullptr with `st` prepared anew when there is none
// or it is in use.
SqliteStatements::Entry* SqliteStatements::find(const QString& sql) {
    Recent& r = recent_[(quintptr(sql.constData()) >> 4) % recent_.size()];
    if (r.entry && r.where == sql.constData() && r.entry->first == sql) return r.entry;
    const auto it = kept_.find(sql);
    if (it == kept_.end()) return nullptr;
    r = {sql.constData(), &*it};
    return r.entry;
}

SqliteStatements::Kept* SqliteStatements::take(const QString& sql, sqlite3_stmt*& st) {
    Entry* const e = find(sql);
    if (e && !e->second.busy) {
        e->second.busy = true;
        st = e->second.st;
        return &e->second;
    }
    st = nullptr;
    const QByteArray text = sql.toUtf8();
    const char* tail = nullptr;
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &st, &tail) != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(sql);
    }
    // only the first statement would run: a second one (a write) would be lost without a word
    if (tail && tail < text.constData() + text.size()) {
        sqlite3_stmt* next = nullptr;
        const int rc = sqlite3_prepare_v2(db_, tail, int(text.constData() + text.size() - tail), &next, nullptr);
        sqlite3_finalize(next);
        if (rc != SQLITE_OK || next) {
            sqlite3_finalize(st);
            throw DbError(QStringLiteral("Unable to execute multiple statements at a time"), sql);
        }
    }
    if (e) return nullptr;   // the kept one is in use further up: this one is not kept
    Kept& k = kept_[keptText(sql)];
    k.st = st;
    k.busy = true;
    return &k;
}

// The engine's message and its extended result code ("2067" for a UNIQUE violation, "5" busy, "6" locked), as
// Qt's driver gave them.
void SqliteStatements::fail(const QString& sql) const {
    throw DbError(QString::fromUtf8(sqlite3_errmsg(db_)), sql, QString::number(sqlite3_extended_errcode(db_)));
}

void SqliteStatements::giveBack(const QString& sql, Kept* kept, sqlite3_stmt* st) {
    sqlite3_reset(st);   // holds no read lock while it waits
    if (!kept) {
        sqlite3_finalize(st);
        return;
    }
    if (kept->drop) {
        sqlite3_finalize(st);
        forgetRecent();
        kept_.erase(sql);
        return;
    }
    kept->busy = false;
    kept->used = ++clock_;
    if (kept_.size() <= std::size_t(kKeptStatements)) return;
    // over the limit: the least recently used of those not in use goes
    auto oldest = kept_.end();
    for (auto it = kept_.begin(); it != kept_.end(); ++it)
        if (!it->second.busy && (oldest == kept_.end() || it->second.used < oldest->second.used)) oldest = it;
    if (oldest == kept_.end()) return;
    sqlite3_finalize(oldest->second.st);
    forgetRecent();
    kept_.erase(oldest);
}

void SqliteStatements::clear() {
    for (auto it = kept_.begin(); it != kept_.end();) {
        if (it->second.busy) {
            it->second.drop = true;
            ++it;
            continue;
        }
        sqlite3_finalize(it->second.st);
        forgetRecent();
        it = kept_.erase(it);
    }
}

int SqliteStatements::size() const {
    return int(std::count_if(kept_.begin(), kept_.end(), [](const auto& k) { return !k.second.busy; }));
}

std::shared_ptr<const RowLayout> SqliteStatements::layoutOf(Kept* kept, sqlite3_stmt* st) {
    // SQLite prepares a statement anew after a schema change, and counts it: only then may its columns differ
    const int prepared = sqlite3_stmt_status(st, SQLITE_STMTSTATUS_REPREPARE, 0);
    if (kept && kept->layout && kept->prepared == prepared) return kept->layout;
    auto layout = std::make_shared<const RowLayout>(columnNames(st));
    if (kept) {
        kept->layout = layout;
        kept->prepared = prepared;
    }
    return layout;
}

SqliteStatements::Run::Run(SqliteStatements& s, const QString& sql, const QVariantList& binds) : s(s), sql(sql) {
    kept = s.take(sql, st);
    // a kept statement still holds the values of its last run: those not bound now are null
    if (binds.size() < sqlite3_bind_parameter_count(st)) sqlite3_clear_bindings(st);
    for (int i = 0; i < binds.size(); ++i) {
        // a text bind() stores as storable() would, without the copy
        if (binds[i].typeId() == QMetaType::QString || Connection::storedAsIs(binds[i])) bind(st, i + 1, binds[i]);
        else bind(st, i + 1, Connection::storable(binds[i]));
    }
}

Rows SqliteStatements::select(const QString& sql, const QVariantList& binds, int limit) {
    const Run run(*this, sql, binds);
    std::shared_ptr<SqliteCells> cells;
    std::shared_ptr<const RowLayout> layout;
    int rc = SQLITE_DONE;
    while (limit != 0 && (rc = sqlite3_step(run.st)) == SQLITE_ROW) {
        if (!cells) {   // the columns as the statement stands now: SQLite prepares anew after schema changes
            layout = layoutOf(run.kept, run.st);
            cells = std::make_shared<SqliteCells>(layout->count());
        }
        cells->appendRow(run.st);
        --limit;
    }
    if (limit != 0 && rc != SQLITE_DONE) fail(sql);
    Rows rows;
    if (!cells) return rows;
    rows.reserve(cells->rows());
    for (int r = 0; r < cells->rows(); ++r) rows.append(Row(layout, cells, r));
    return rows;
}

void SqliteStatements::each(const QString& sql, const QVariantList& binds, const std::function<bool(const Row&)>& row) {
    const Run run(*this, sql, binds);
    std::shared_ptr<SqliteCells> cells;
    std::shared_ptr<const RowLayout> layout;
    int rc;
    while ((rc = sqlite3_step(run.st)) == SQLITE_ROW) {
        // one row's cells, used again for the next row unless the caller kept a copy of the row
        if (!cells || cells.use_count() > 1) {
            if (!layout) layout = layoutOf(run.kept, run.st);
            cells = std::make_shared<SqliteCells>(layout->count());
        } else {
            cells->clear();
        }
        cells->appendRow(run.st);
        if (!row(Row(layout, cells, 0))) return;
    }
    if (rc != SQLITE_DONE) fail(sql);
}

int SqliteStatements::execute(const QString& sql, const QVariantList& binds) {
    const Run run(*this, sql, binds);   // reset when it goes, failed or not: no lock stays with it
    // a value too few would be written as NULL, one too many not at all: refused, as Qt's driver refused it
    if (binds.size() != sqlite3_bind_parameter_count(run.st)) throw DbError(QStringLiteral("Parameter count mismatch"), sql);
    int rc;
    while ((rc = sqlite3_step(run.st)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) fail(sql);
    return sqlite3_changes(db_);
}

qint64 SqliteStatements::lastInsertId() const { return sqlite3_last_insert_rowid(db_); }

} // namespace db
