#pragma once
// Rows of a PostgreSQL result read through libpq itself: the whole result stays as libpq holds it (text)
// and a value becomes a QVariant when a caller asks for it.
#include "db/Connection.h"

#include <QByteArray>

struct pg_conn;
struct pg_result;

namespace db {

class PgCells : public Cells {
public:
    explicit PgCells(pg_result* r) : r_(r) {}
    ~PgCells() override;
    PgCells(const PgCells&) = delete;
    PgCells& operator=(const PgCells&) = delete;
    // As Qt's PostgreSQL driver gives it; DATE and TIMESTAMP read from their digits.
    QVariant value(int row, int column) const override;

private:
    pg_result* r_;
};

// Statements prepared on the connection's libpq handle, kept per SQL text.
class PgStatements {
public:
    explicit PgStatements(pg_conn* c) : c_(c) {}
    // Throws DbError. A kept statement that fails outside a transaction is prepared once more.
    // What the driver's last query left unread is dropped first, as the driver itself does before a query.
    Rows select(const QString& sql, const QVariantList& binds, bool inTransaction);
    // The same for a statement that writes: the rows it changed.
    int execute(const QString& sql, const QVariantList& binds, bool inTransaction);
    void clear();   // deallocates them on the server
    void forget();  // the connection is gone
    int size() const { return int(names_.size()); }
    int pending() const { return int(pending_.size()); }
    // The transaction has failed: the server refuses every command but its end, DEALLOCATE included.
    bool aborted();
    void freePending();   // deallocates what had to wait for an aborted transaction to end

private:
    // The statement's result (the caller clears it); throws DbError.
    pg_result* run(const QString& sql, const QVariantList& binds, bool inTransaction);
    bool idle() const;   // false while the driver's last query still has rows on the way
    void finishDriverQuery();
    QByteArray prepared(const QString& sql, bool& reused);
    void drop(const QString& sql);
    void deallocate(const QByteArray& name);
    pg_conn* c_;
    QHash<QString, QByteArray> names_;
    QList<QByteArray> pending_;   // dropped while the transaction was aborted
    QStringList lru_;
    int counter_ = 0;
};

// The driver's forms of DATE and TIMESTAMP texts, without QDateTime::fromString; nullopt for any other form.
std::optional<QVariant> pgDateValue(unsigned int type, const char* text, int len);

} // namespace db
