#pragma once
#include <QString>

namespace db {

enum class Engine { SQLite, PostgreSQL };

// The few places where SQLite 3.40 and PostgreSQL 15 need different SQL text.
class Dialect {
public:
    explicit Dialect(Engine e) : engine_(e) {}
    Engine engine() const { return engine_; }

    // Upper case with umlauts: SQLite's own upper() folds ASCII only, so a function is registered.
    QString upper(const QString& expr) const;
    // What upper() gives for `text` on either engine: each character upper-cased alone, so the text keeps
    // its length ("maß1" gives "MAß1", never "MASS1" as QString::toUpper would). A key the program matches
    // without regard to case in memory is folded with this, so it matches as the database matches it.
    static QString gross(QStringView text);
    // "<expr> LIKE ?" without regard to case; the bound pattern is folded the same way.
    QString likeCI(const QString& expr) const;
    // "<expr> = ?" without regard to case.
    QString equalsCI(const QString& expr) const;
    // Column type of an identity column that numbers its own rows.
    QString identityColumn() const;
    QString blobType() const;
    // Appended to a SELECT of rows the transaction is about to change: on PostgreSQL another workstation
    // changing or deleting them waits; SQLite's write transaction holds the whole file already. A write that
    // only names such a row (forKeyShare) does not wait for this lock, so an edit held open never stalls the
    // reference checks of other workstations.
    QString forUpdate() const { return engine_ == Engine::PostgreSQL ? QStringLiteral(" FOR NO KEY UPDATE") : QString(); }
    // The same for a row the transaction is about to delete: it waits until every transaction that named the
    // row (forKeyShare) has ended, and those that come later wait for the deletion.
    QString forDelete() const { return engine_ == Engine::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString(); }
    // A row a write names: it cannot be deleted until the writing transaction ends.
    QString forKeyShare() const { return engine_ == Engine::PostgreSQL ? QStringLiteral(" FOR KEY SHARE") : QString(); }
    // The same for rows the transaction relies on without changing them: others may rely on them too, a
    // workstation changing or deleting them waits.
    QString forShare() const { return engine_ == Engine::PostgreSQL ? QStringLiteral(" FOR SHARE") : QString(); }
    QString timestampType() const { return QStringLiteral("TIMESTAMP"); }
    // Escapes LIKE wildcards in a typed text, for a search that starts with it.
    static QString likeEscape(const QString& text);

private:
    Engine engine_;
};

} // namespace db
