#pragma once
// Rows of a PostgreSQL result read through libpq itself: the whole result stays as libpq holds it (text)
// and a value becomes a QVariant when a caller asks for it.
#include "db/Connection.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

// The text with its '?' placeholders numbered as libpq takes them ($1, $2, ...), quoted text left alone.
QByteArray numbered(const QString& sql);

class PgCells : public Cells {
public:
    // `types`: the columns' types of an earlier row of the same result (single-row mode), else read from `r`.
    using Types = std::shared_ptr<const std::vector<unsigned int>>;
    explicit PgCells(pg_result* r, Types types = nullptr);
    const Types& types() const { return types_; }
    ~PgCells() override;
    PgCells(const PgCells&) = delete;
    PgCells& operator=(const PgCells&) = delete;
    // As Qt's PostgreSQL driver gives it; DATE and TIMESTAMP read from their digits.
    QVariant value(int row, int column) const override;
    std::optional<QByteArrayView> utf8(int row, int column) const override;
    std::optional<qint64> integer(int row, int column) const override;
    std::optional<QDate> day(int row, int column) const override;   // DATE and TIMESTAMP
    bool isNull(int row, int column) const override;

private:
    pg_result* r_;
    Types types_;   // each column's type, read once per result
};

// Statements prepared on the connection's libpq handle, kept per SQL text.
class PgStatements {
public:
    explicit PgStatements(pg_conn* c) : c_(c) {}
    // Throws DbError. A kept statement that fails outside a transaction is prepared once more; one not
    // `keep`, or one planned per call, is sent with its values unprepared. What the driver's last query left
    // unread is dropped first, as the driver itself does before a query.
    Rows select(const QString& sql, const QVariantList& binds, bool inTransaction, bool keep = true);
    // The same for a statement that writes: the rows it changed.
    int execute(const QString& sql, const QVariantList& binds, bool inTransaction, bool keep = true);
    // The rows one at a time as the server sends them (libpq's single-row mode), for a result too large to
    // hold whole; `row` answers false to stop. Nothing else runs on the connection meanwhile.
    void each(const QString& sql, const QVariantList& binds, const std::function<bool(const Row&)>& row);
    void clear();   // deallocates them on the server
    void forget();  // the connection is gone
    int size() const { return int(names_.size()); }
    int pending() const { return int(pending_.size()); }
    // The transaction has failed: the server refuses every command but its end, DEALLOCATE included.
    bool aborted();
    void freePending();   // deallocates what had to wait for an aborted transaction to end

private:
    struct Kept {
        QByteArray name;
        std::shared_ptr<const RowLayout> layout;   // made from its first result
    };
    // The values as libpq takes them.
    struct Params {
        explicit Params(const QVariantList& binds);
        std::vector<QByteArray> texts;
        std::vector<const char*> values;
        std::vector<int> lengths, formats;
    };
    // The statement's result (the caller clears it) and its kept entry, null when not kept; throws DbError.
    pg_result* run(const QString& sql, const QVariantList& binds, bool inTransaction, bool keep, Kept** kept = nullptr);
    static std::shared_ptr<const RowLayout> layoutOf(pg_result* r, Kept* kept);
    bool idle() const;   // false while the driver's last query still has rows on the way
    void finishDriverQuery();
    Kept* prepared(const QString& sql, bool& reused);
    void drop(const QString& sql);
    void deallocate(const QByteArray& name);
    pg_conn* c_;
    std::unordered_map<QString, Kept> names_;   // entries stay in place while others come and go
    QList<QByteArray> pending_;   // dropped while the transaction was aborted
    QStringList lru_;
    int counter_ = 0;
};

// The driver's forms of DATE and TIMESTAMP texts, without QDateTime::fromString; nullopt for any other form.
std::optional<QVariant> pgDateValue(unsigned int type, const char* text, int len);

} // namespace db
