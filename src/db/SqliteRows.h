#pragma once
// Rows of a SQLite result read through the sqlite3 interface itself: the values stay as SQLite hands them
// out (numbers in place, texts as UTF-8 in a few buffers per result) and become QVariants when a caller asks
// for them.
#include "db/Connection.h"

#include <QByteArray>
#include <array>
#include <functional>
#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteCells : public Cells {
public:
    explicit SqliteCells(int columns);
    int rows() const { return rows_; }
    // As Qt's SQLite driver gives it: qlonglong, double, QString, QByteArray, or a null QString.
    QVariant value(int row, int column) const override;
    std::optional<QByteArrayView> utf8(int row, int column) const override;
    std::optional<qint64> integer(int row, int column) const override;
    std::optional<double> real(int row, int column) const override;
    std::optional<QDate> day(int row, int column) const override;   // of ISO text
    bool isNull(int row, int column) const override;
    void appendRow(sqlite3_stmt* st);
    // No rows; the first chunk and buffer stay for the next ones (a result read one row at a time).
    void clear();

private:
    // A text or blob longer than this gets a buffer of its own.
    static constexpr int kShort = 1 << 16;
    enum class Kind : quint8 { Null, Integer, Real, Text, Blob, LongText, LongBlob };
    // Eight bytes a value: the number itself, or where its bytes lie (see keepBytes); the kinds beside them.
    // A row's values lie together in one chunk, and chunks never move: a large result grows without copying.
    struct Chunk {
        std::unique_ptr<std::byte[]> block;   // the values, and behind them the kinds
        qint64* values;
        Kind* kinds;
    };
    std::pair<std::size_t, std::size_t> place(int row) const;   // chunk, first value of the row in it
    qint64 keepBytes(const char* p, int n, Kind& kind);
    QByteArrayView bytes(qint64 where, Kind kind) const;
    int columns_;
    int rowsPerChunk_;   // from the second chunk on; the first is small, as most results are
    int rows_ = 0;
    std::vector<Chunk> chunks_;
    std::vector<QByteArray> bytes_;                 // long values, one each
    std::vector<std::unique_ptr<char[]>> kurz_;     // short values, many to a buffer; the last one fills
    qsizetype fillUsed_ = 0, fillCap_ = 0;          // of the last buffer
};

// Prepared statements on the connection's sqlite3 handle, kept per SQL text; one in use is marked so, and a
// second call of the same text meanwhile prepares its own.
class SqliteStatements {
public:
    explicit SqliteStatements(sqlite3* db) : db_(db) {}
    ~SqliteStatements() { clear(); }
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    // At most `limit` rows (all when negative). Throws DbError.
    Rows select(const QString& sql, const QVariantList& binds, int limit = -1);
    // The rows one at a time as SQLite steps to them; `row` answers false to stop. The values of a row held
    // past its call stay as they were.
    void each(const QString& sql, const QVariantList& binds, const std::function<bool(const Row&)>& row);
    // Runs the statement to its end; the rows it changed. Throws DbError.
    int execute(const QString& sql, const QVariantList& binds);
    qint64 lastInsertId() const;   // of the last insert on this handle, 0 when there was none
    void clear();
    int size() const;   // kept and not in use

private:
    struct Kept {
        sqlite3_stmt* st = nullptr;
        bool busy = false;
        bool drop = false;   // cleared while in use: finalized when it comes back
        quint64 used = 0;
        // The column layout it gave last time, valid while SQLite has not prepared it anew.
        std::shared_ptr<const RowLayout> layout;
        int prepared = -1;
    };
    Kept* take(const QString& sql, sqlite3_stmt*& st);
    // The bytes of one run's texts and byte arrays. SQLite reads them where they lie (bound without a copy of
    // its own) until the statement is reset and its values cleared: a block never grows or moves, a value
    // that does not fit the last one starts a new one. The first bytes lie in the run itself.
    class BoundBytes {
    public:
        BoundBytes() = default;
        BoundBytes(const BoundBytes&) = delete;
        BoundBytes& operator=(const BoundBytes&) = delete;
        void plan(qsizetype n);   // what the whole run will need, as far as is known beforehand
        // At least n bytes in one piece, where they stay; used(k) takes the first k of them.
        char* room(qsizetype n);
        void used(qsizetype k) {
            at_ += k;
            left_ -= k;
        }
        void hold(const QByteArray& b) { held_.push_back(b); }   // shared, not copied

    private:
        std::array<char, 256> inline_;
        std::vector<std::unique_ptr<char[]>> blocks_;
        std::vector<QByteArray> held_;
        char* at_ = inline_.data();
        qsizetype left_ = qsizetype(inline_.size());
    };
    // A statement taken with its values bound, given back when it goes: reset and its values cleared before
    // the bytes they point into are freed.
    struct Run {
        Run(SqliteStatements& s, const QString& sql, const QVariantList& binds);
        ~Run() { s.giveBack(sql, kept, st); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        void bind(int i, const QVariant& v);
        void bindText(int i, QStringView s);
        SqliteStatements& s;
        const QString& sql;
        sqlite3_stmt* st = nullptr;
        Kept* kept = nullptr;
        BoundBytes bytes;
    };
    void giveBack(const QString& sql, Kept* kept, sqlite3_stmt* st);
    [[noreturn]] void fail(const QString& sql) const;
    std::shared_ptr<const RowLayout> layoutOf(Kept* kept, sqlite3_stmt* st);
    sqlite3* db_;
    using Entry = std::pair<const QString, Kept>;
    Entry* find(const QString& sql);
    void forgetRecent() { recent_.fill({}); }
    // Keyed by a text that owns its characters (keptText): a caller's text may not (a literal, a raw buffer).
    std::unordered_map<QString, Kept> kept_;
    // Entries found lately, by where the caller's characters lay: a caller that passes the same text again
    // (a literal, a text built once) finds its statement without hashing it. A slot counts only while the
    // characters there equal its entry's key: a buffer rewritten or freed and reused by another text of the
    // same place hashes its text anew. Every erase of an entry empties the slots.
    struct Recent {
        const QChar* where = nullptr;
        Entry* entry = nullptr;
    };
    std::array<Recent, 16> recent_{};
    quint64 clock_ = 0;
};

} // namespace db
