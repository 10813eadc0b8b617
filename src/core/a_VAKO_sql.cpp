/*
 * Turns callers' text into pieces of SQL or numbers; the list checks exist because names cannot be
 * bound like values, and one bad entry rejects the whole list.
 */
#include "core/a_VAKO_sql.h"

#include <QRegularExpression>

namespace core::vako {
namespace {
bool plainName(const QString& s) {
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(s).hasMatch();
}
} // namespace

std::optional<QString> columnList(const QString& names) {
    QStringList out;
    for (const QString& raw : names.split(QLatin1Char(','))) {
        const QString n = raw.trimmed();
        // An empty entry is no plain name, so "" and "A,,B" both give nullopt.
        if (n != QStringLiteral("*") && !plainName(n)) return std::nullopt;
        out << n;
    }
    return out.join(QLatin1Char(','));
}

std::optional<QString> orderList(const QString& names) {
    QStringList out;
    for (const QString& raw : names.split(QLatin1Char(','))) {
        // simplified() folds inner blanks, so "Name1   desc" comes out as "Name1 DESC"; a third
        // word rejects the list.
        const QStringList words = raw.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty() || words.size() > 2 || !plainName(words[0])) return std::nullopt;
        if (words.size() == 2) {
            const QString dir = words[1].toUpper();
            if (dir != QStringLiteral("ASC") && dir != QStringLiteral("DESC")) return std::nullopt;
            out << words[0] + QLatin1Char(' ') + dir;
        } else {
            out << words[0];
        }
    }
    return out.join(QLatin1Char(','));
}

QString containsPattern(const QString& typed) {
    QString t = typed;
    // LIKE reads a doubled backslash as one literal backslash: a\b becomes %a\\b%.
    t.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    return QLatin1Char('%') + t + QLatin1Char('%');
}

std::optional<int> wholeNumber(const QString& text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

} // namespace core::vako
