#pragma once
// The bare engine beside the program: the statements one call of the program runs, recorded once and
// replayed through the engine's own C interface (sqlite3, libpq) on the same connection, prepared once,
// every value of every row read and kept, as a caller holds a list. The time of the replay is what the engine
// itself costs for those rows.
#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace db { class Connection; }

namespace bench {

struct Statement {
    QString sql;
    QVariantList binds;   // as bound: numbers, texts, nulls
};
using Statements = std::vector<Statement>;

// The statements `call` runs on `c`.
Statements record(db::Connection& c, const std::function<void()>& call);

// The cases these register measure wall time and size their iterations by it: on PostgreSQL the program
// mostly waits on the server, and its little CPU time would let a case run for minutes.

// Registers "<name>/bare" for a benchmark whose i-th call is `call(i)`: the statements of its first `calls`
// calls on `c`, replayed in turn.
void registerBare(db::Connection& c, const char* name, int calls, const std::function<void(std::size_t)>& call);
// Registers "<name>" (milliseconds), whose i-th call is `call(i % calls)`, and its twin "<name>/bare": both
// walk the same `calls` inputs in turn.
void registerWithBare(db::Connection& c, const char* name, int calls, const std::function<void(std::size_t)>& call);
// The same for a list read whole: "<name>" reports the rows `liste` returns, "<name>/bare" replays one call.
void registerListWithBare(db::Connection& c, const char* name, const std::function<std::size_t()>& liste);

// A twin's file beside the program's, byte for byte: its size, or -1 with where they differ on stderr.
qint64 sameFile(const QString& program, const QString& twin, const char* what);

class Bare {
public:
    explicit Bare(db::Connection& c);
    ~Bare();
    Bare(const Bare&) = delete;
    Bare& operator=(const Bare&) = delete;
    // Prepares the statements without running them.
    void prepare(const Statements& statements);
    // Runs the statements; returns the number of values read.
    long long run(const Statements& statements);
    // Runs one statement and answers its first row read as whole numbers (a count a twin goes on with).
    std::vector<long long> firstRow(const Statement& statement);
    // Runs one statement and hands each row to `row` as the engine gives its values out as text: UTF-8,
    // numbers in their digits, a null as nullptr. For a twin that makes something of the values (a file).
    // `read` names the columns a twin uses (all when empty); the others are not read and stay nullptr.
    // `oneByOne`: PostgreSQL sends the rows one at a time (libpq's single-row mode), as a writer that
    // streams a large result reads them, instead of the whole result at once.
    using RowTexts = std::function<void(const char* const* values, const int* lengths, int columns)>;
    void rows(const Statement& statement, const RowTexts& row, const std::vector<int>& read = {}, bool oneByOne = false);

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

} // namespace bench
