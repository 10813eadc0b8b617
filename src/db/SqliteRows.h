#pragma once
// Rows of a SQLite result read through the sqlite3 interface itself: the values stay as SQLite hands them
// out (numbers in place, texts in one buffer per result) and become QVariants when a caller asks for them.
#include "db/Connection.h"

#include <QByteArray>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteCells : public Cells {
public:
    explicit SqliteCells(int columns) : columns_(columns) {}
    int rows() const { return rows_; }
    // As Qt's SQLite driver gives it: qlonglong, double, QString, QByteArray, or a null QString.
    QVariant value(int row, int column) const override;
    void appendRow(sqlite3_stmt* st);

private:
    enum class Kind : quint8 { Null, Integer, Real, Text, Blob };
    struct Cell {
        union {
            qint64 integer;
            double real;
            qint64 offset;   // chunk of bytes_ in the high half, position in it in the low half
        };
        int size = 0;
        Kind kind = Kind::Null;
    };
    static constexpr std::size_t kCellChunk = 4096;
    const Cell& cell(std::size_t i) const { return cells_[i / kCellChunk][i % kCellChunk]; }
    const char* text(const Cell& c) const;
    // Chunks that never move: a large result grows without copying what it holds.
    int columns_;
    int rows_ = 0;
    std::vector<std::vector<Cell>> cells_;
    std::vector<QByteArray> bytes_;
};

// Prepared statements on the connection's sqlite3 handle, kept per SQL text and taken out while they run.
class SqliteStatements {
public:
    explicit SqliteStatements(sqlite3* db) : db_(db) {}
    ~SqliteStatements() { clear(); }
    SqliteStatements(const SqliteStatements&) = delete;
    SqliteStatements& operator=(const SqliteStatements&) = delete;

    // At most `limit` rows (all when negative). Throws DbError.
    Rows select(const QString& sql, const QVariantList& binds, int limit = -1);
    void clear();
    int size() const { return int(idle_.size()); }

private:
    sqlite3_stmt* take(const QString& sql);
    void giveBack(const QString& sql, sqlite3_stmt* st);
    void finalize(sqlite3_stmt* st);
    // The column layout a kept statement gave last time, so a repeated call does not build it again.
    std::shared_ptr<const RowLayout> layoutOf(sqlite3_stmt* st);
    sqlite3* db_;
    QHash<QString, sqlite3_stmt*> idle_;
    QHash<sqlite3_stmt*, std::shared_ptr<const RowLayout>> layouts_;
    QStringList lru_;
};

} // namespace db
