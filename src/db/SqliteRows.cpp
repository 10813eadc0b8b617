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

// UTF-8 as QString::toUtf8 writes it (half a surrogate pair alone becomes '?'), without the NUL characters,
// as Connection::storable drops them: a pair with a NUL between them is whole once it is gone. At most three
// bytes a character.
char* writeUtf8(QStringView s, char* out) {
    const qsizetype size = s.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = s[i].unicode();
        if (c == 0) continue;
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xc0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3f));
        } else if (!QChar::isSurrogate(c)) {
            *out++ = char(0xe0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3f));
            *out++ = char(0x80 | (c & 0x3f));
        } else {
            qsizetype low = i + 1;
            while (low < size && s[low].unicode() == 0) ++low;
            if (!QChar::isHighSurrogate(c) || low == size || !QChar::isLowSurrogate(s[low].unicode())) {
                *out++ = '?';
                continue;
            }
            const char32_t u = QChar::surrogateToUcs4(c, s[low].unicode());
            i = low;
            *out++ = char(0xf0 | (u >> 18));
            *out++ = char(0x80 | ((u >> 12) & 0x3f));
            *out++ = char(0x80 | ((u >> 6) & 0x3f));
            *out++ = char(0x80 | (u & 0x3f));
        }
    }
    return out;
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
    // its values point into the bytes of the run that ends: nothing may read them later (a run of fewer values)
    sqlite3_clear_bindings(st);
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

void SqliteStatements::BoundBytes::plan(qsizetype n) {
    if (n > left_) room(n);
}

char* SqliteStatements::BoundBytes::room(qsizetype n) {
    if (n > left_) {
        // the rest of the last block stays unused: a value bound before may lie in it
        left_ = std::max<qsizetype>(n, 4096);
        blocks_.push_back(std::make_unique_for_overwrite<char[]>(std::size_t(left_)));
        at_ = blocks_.back().get();
    }
    return at_;
}

void SqliteStatements::Run::bindText(int i, QStringView s) {
    // plain ASCII (a name, a key) is copied as it is; from the first other character on it is converted
    const qsizetype size = s.size();
    char* out = bytes.room(size);
    qsizetype n = 0;
    for (; n < size; ++n) {
        const char16_t c = s[n].unicode();
        if (c >= 0x80 || c == 0) break;
        out[n] = char(c);
    }
    if (n < size) {
        char* const whole = bytes.room(n + 3 * (size - n));
        if (whole != out) std::memcpy(whole, out, std::size_t(n));
        out = whole;
        n = writeUtf8(s.sliced(n), out + n) - out;
    }
    bytes.used(n);
    // an empty text is an empty value, not NULL: SQLite takes a null pointer for NULL
    sqlite3_bind_text(st, i, n == 0 ? kEmpty : out, int(n), SQLITE_STATIC);
}

void SqliteStatements::Run::bind(int i, const QVariant& v) {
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
        // held by the run: the caller's value may change while the rows are read
        const QByteArray& b = *static_cast<const QByteArray*>(v.constData());
        bytes.hold(b);
        sqlite3_bind_blob(st, i, b.isEmpty() ? kEmpty : b.constData(), int(b.size()), SQLITE_STATIC);
        break;
    }
    case QMetaType::QString: bindText(i, *static_cast<const QString*>(v.constData())); break;
    default: bindText(i, v.toString());
    }
}

SqliteStatements::Run::Run(SqliteStatements& s, const QString& sql, const QVariantList& binds) : s(s), sql(sql) {
    kept = s.take(sql, st);
    // every text in one go when it is plain ASCII (most are); a date's text is at most 23 characters
    qsizetype planned = 0;
    for (const QVariant& v : binds) {
        if (v.typeId() == QMetaType::QString) planned += static_cast<const QString*>(v.constData())->size();
        else if (v.typeId() == QMetaType::QDate || v.typeId() == QMetaType::QDateTime) planned += 23;
    }
    bytes.plan(planned + planned / 8);
    try {
        // a kept statement comes back with its values cleared: those not bound now are null
        for (int i = 0; i < binds.size(); ++i) {
            // a text bind() stores as storable() would, without the copy
            if (binds[i].typeId() == QMetaType::QString || Connection::storedAsIs(binds[i])) bind(i + 1, binds[i]);
            else bind(i + 1, Connection::storable(binds[i]));
        }
    } catch (...) {
        s.giveBack(sql, kept, st);   // the destructor of a run not made does not run
        throw;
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
