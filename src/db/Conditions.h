#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "db/Dialect.h"

namespace db {

// A WHERE clause built from parts, each with its values bound in order. Column names come from code,
// never from what the user typed; values are always bound. Texts compare without regard to case,
// umlauts included, through the dialect.
class Conditions {
public:
    enum class Join { And, Or };
    explicit Conditions(const Dialect& dialect, Join join = Join::And) : dialect_(dialect), join_(join) {}

    // A condition written by the caller, with '?' for each of its values.
    Conditions& add(const QString& condition, const QVariantList& binds = {});
    Conditions& equals(const QString& column, const QVariant& value);          // column = ?
    Conditions& compare(const QString& column, const QString& op, const QVariant& value);   // =, <>, <, <=, >, >=
    Conditions& equalsCI(const QString& column, const QString& text);
    Conditions& in(const QString& column, const QVariantList& values);           // an empty list finds no row
    Conditions& in(const QString& column, const QList<int>& values);
    Conditions& inCI(const QString& column, const QStringList& texts);          // each compared without regard to case
    Conditions& isNull(const QString& column);
    Conditions& notNull(const QString& column);
    // The typed text anywhere in the column / at its start; typed % and _ are plain characters.
    Conditions& contains(const QString& column, const QString& typed);
    Conditions& startsWith(const QString& column, const QString& typed);
    // The typed text anywhere in the column, a typed "*" standing for any characters; % and _ are plain.
    Conditions& containsStar(const QString& column, const QString& typed);
    // A LIKE pattern whose wildcards the caller means.
    Conditions& likeCI(const QString& column, const QString& pattern);
    // Whole days: from 00:00 of `from` to before 00:00 of the day after `to`; an invalid date leaves
    // that end open. Serves DATE and TIMESTAMP columns alike.
    Conditions& days(const QString& column, const QDate& from, const QDate& to);
    Conditions& nothing();                                                       // finds no row
    // A group in parentheses, joined by its own AND/OR; an empty group adds nothing.
    Conditions& add(const Conditions& group);

    bool isEmpty() const { return parts_.isEmpty(); }
    // The parts joined, without keyword; "" when empty.
    QString text() const;
    // " WHERE ..." or "" when there is no condition.
    QString where() const;
    // " AND (...)" to extend a WHERE the caller wrote; "" when there is no condition.
    QString andText() const;
    const QVariantList& binds() const { return binds_; }
    const Dialect& dialect() const { return dialect_; }

    // Up to this many values are bound one per mark; a longer IN list goes as one bound array.
    static constexpr int kMaxMarks = 500;

private:
    Dialect dialect_;
    Join join_;
    QStringList parts_;
    QVariantList binds_;
};

} // namespace db
