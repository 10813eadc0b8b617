/*
 * Collects the parts of an SQL condition together with the values for their "?" marks. Values are
 * bound and do not enter the text, whereas column names and ready-made conditions go in as given
 * and must come from the program. The calls end in add(), which appends one part in parentheses;
 * the parts are joined with AND or OR only when the text is read. Marks and bound values are
 * matched by position, so both must grow in the same order. The Dialect supplies what differs
 * between the engines.
 */
#include "db/Conditions.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>

namespace db {
namespace {

QString inParens(const QString& s) { return QLatin1Char('(') + s + QLatin1Char(')'); }

bool allWholeNumbers(const QVariantList& values) {
    for (const QVariant& v : values) {
        const int t = v.typeId();
        if (t != QMetaType::Int && t != QMetaType::LongLong && t != QMetaType::UInt && t != QMetaType::ULongLong) return false;
    }
    return true;
}

// A long list as one bound JSON array: a statement keeps far below the engines' limits on marks.
// `element` wraps each value of the list (case folding).
QString arraySubquery(const Dialect& d, const QVariantList& values, QVariantList& binds,
                      const std::function<QString(const QString&)>& element = {}) {
    // One value of another type turns the whole list into texts, so that all elements have the
    // same type.
    const bool numbers = allWholeNumbers(values);
    QJsonArray a;
    for (const QVariant& v : values) a.append(numbers ? QJsonValue(v.toLongLong()) : QJsonValue(v.toString()));
    // The whole list takes a single bound value, whatever its length.
    binds << QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
    QString value;
    QString from;
    if (d.engine() == Engine::SQLite) {
        value = QStringLiteral("value");
        from = QStringLiteral(" FROM json_each(?)");
    } else {
        value = QStringLiteral("json_array_elements_text(CAST(? AS json))");
        // This PostgreSQL function returns text, so numbers are cast back to compare with a
        // numeric column; SQLite's json_each keeps them as numbers.
        if (numbers) value = QStringLiteral("CAST(") + value + QStringLiteral(" AS bigint)");
    }
    // For whole numbers on SQLite this gives "SELECT value FROM json_each(?)".
    return QStringLiteral("SELECT ") + (element ? element(value) : value) + from;
}

// "?,?,?" with each value bound, each mark wrapped by `mark`.
QString marks(const QVariantList& values, QVariantList& binds, const std::function<QString(const QString&)>& mark = {}) {
    QStringList m;
    for (const QVariant& v : values) {
        m << (mark ? mark(QStringLiteral("?")) : QStringLiteral("?"));
        binds << v;
    }
    return m.join(QLatin1Char(','));
}

} // namespace

Conditions& Conditions::add(const QString& condition, const QVariantList& binds) {
    parts_ << inParens(condition);
    // The values must come in the order of the marks inside `condition`.
    binds_ << binds;
    return *this;
}

Conditions& Conditions::equals(const QString& column, const QVariant& value) { return compare(column, QStringLiteral("="), value); }

Conditions& Conditions::compare(const QString& column, const QString& op, const QVariant& value) {
    static const QStringList ops = {QStringLiteral("="), QStringLiteral("<>"), QStringLiteral("<"),
                                    QStringLiteral("<="), QStringLiteral(">"), QStringLiteral(">=")};
    // The operator becomes part of the SQL text and must be one of these six; only the value is
    // bound.
    Q_ASSERT(ops.contains(op));
    return add(column + op + QLatin1Char('?'), {value});
}

Conditions& Conditions::equalsCI(const QString& column, const QString& text) { return add(dialect_.equalsCI(column), {text}); }

Conditions& Conditions::in(const QString& column, const QVariantList& values) {
    // An empty list matches no row; "IN ()" is not valid in every engine.
    if (values.isEmpty()) return nothing();
    // Both helpers append to binds_ themselves, so add() below gets no values; passing them again
    // would shift every later mark. Exactly kMaxMarks values still get single marks.
    const QString list = values.size() > kMaxMarks ? arraySubquery(dialect_, values, binds_) : marks(values, binds_);
    return add(column + QStringLiteral(" IN (") + list + QLatin1Char(')'));
}

Conditions& Conditions::in(const QString& column, const QList<int>& values) {
    QVariantList v;
    v.reserve(values.size());
    for (int n : values) v << n;
    return in(column, v);
}

Conditions& Conditions::inCI(const QString& column, const QStringList& texts) {
    if (texts.isEmpty()) return nothing();
    QVariantList values;
    for (const QString& t : texts) values << t;
    // The engine folds the column and each element with the same function, so both sides follow
    // the same rules for letters.
    const auto fold = [this](const QString& e) { return dialect_.upper(e); };
    const QString list = values.size() > kMaxMarks ? arraySubquery(dialect_, values, binds_, fold) : marks(values, binds_, fold);
    return add(dialect_.upper(column) + QStringLiteral(" IN (") + list + QLatin1Char(')'));
}

Conditions& Conditions::isNull(const QString& column) { return add(column + QStringLiteral(" IS NULL")); }
Conditions& Conditions::notNull(const QString& column) { return add(column + QStringLiteral(" IS NOT NULL")); }

Conditions& Conditions::contains(const QString& column, const QString& typed) {
    // The outer "%" are added after the escaping, so they stay wildcards.
    return likeCI(column, QLatin1Char('%') + Dialect::likeEscape(typed) + QLatin1Char('%'));
}

Conditions& Conditions::startsWith(const QString& column, const QString& typed) {
    return likeCI(column, Dialect::likeEscape(typed) + QLatin1Char('%'));
}

Conditions& Conditions::containsStar(const QString& column, const QString& typed) {
    QString p = Dialect::likeEscape(typed);
    // The stars are turned into "%" after the escaping, for the same reason: "ab*c" becomes
    // "%ab%c%".
    p.replace(QLatin1Char('*'), QLatin1Char('%'));
    return likeCI(column, QLatin1Char('%') + p + QLatin1Char('%'));
}

Conditions& Conditions::likeCI(const QString& column, const QString& pattern) { return add(dialect_.likeCI(column), {pattern}); }

Conditions& Conditions::days(const QString& column, const QDate& from, const QDate& to) {
    // Dates are bound as dates: on SQLite "2024-03-05" sorts before every time of that day
    // ("2024-03-05T..."), on PostgreSQL it is midnight.
    Conditions range(dialect_);   // one part, also inside an OR group
    if (from.isValid()) range.compare(column, QStringLiteral(">="), from);
    // The upper end is the day after, exclusive: up to 2024-03-05 becomes "< 2024-03-06", which
    // keeps every time on the last day. An invalid date leaves its side open; with both invalid no
    // part is added.
    if (to.isValid()) range.compare(column, QStringLiteral("<"), to.addDays(1));
    return add(range);
}

// Always false: it empties an AND group but changes nothing beside other parts of an OR group.
Conditions& Conditions::nothing() { return add(QStringLiteral("1=0")); }

Conditions& Conditions::add(const Conditions& group) {
    // An empty group is skipped, since "()" would be a syntax error.
    if (group.isEmpty()) return *this;
    return add(group.text(), group.binds());
}

// Each part keeps its parentheses, so text appended after it cannot change what it means.
QString Conditions::text() const { return parts_.join(join_ == Join::And ? QStringLiteral(" AND ") : QStringLiteral(" OR ")); }

QString Conditions::where() const { return isEmpty() ? QString() : QStringLiteral(" WHERE ") + text(); }

// The outer parentheses hold an OR group together behind the caller's own condition: " AND ((a) OR
// (b))".
QString Conditions::andText() const { return isEmpty() ? QString() : QStringLiteral(" AND (") + text() + QLatin1Char(')'); }

} // namespace db
