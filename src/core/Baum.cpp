/*
 * Follows parent links upward until the top or the first repeat, and derives from that walk a
 * ring's text and each row's place in a tree view.
 */
#include "core/Baum.h"

#include <QSet>

namespace core {

QList<qint64> Aufstieg::ringGlieder() const {
    if (!ring || weg.isEmpty()) return {};
    // The last entry repeats an earlier one, and what precedes that is only the way in: 5, 2, 3, 2
    // gives 2, 3, 2.
    const qsizetype erstes = weg.indexOf(weg.last());
    return weg.mid(erstes);
}

Aufstieg aufsteigen(qint64 start, const std::function<qint64(qint64 nr)>& eltern) {
    Aufstieg a;
    QSet<qint64> gesehen;
    for (qint64 p = start; p > 0; p = eltern(p)) {
        a.weg << p;
        if (gesehen.contains(p)) {
            a.ring = true;
            break;
        }
        gesehen.insert(p);
    }
    return a;
}

QString ringText(const Aufstieg& a, const std::function<QString(qint64 nr)>& name) {
    QStringList namen;
    for (const qint64 nr : a.ringGlieder()) namen << name(nr);
    return namen.join(QStringLiteral(" > "));
}

QHash<qint64, qint64> angezeigteEltern(const QHash<qint64, qint64>& gruppe) {
    QHash<qint64, qint64> out;
    const auto eltern = [&](qint64 p) {
        const qint64 g = gruppe.value(p);
        return g != p && gruppe.contains(g) ? g : 0;
    };
    for (auto it = gruppe.cbegin(); it != gruppe.cend(); ++it) {
        const qint64 g = eltern(it.key());
        // A row hanging below a ring without being part of it keeps its parent.
        out.insert(it.key(), g > 0 && !aufsteigen(g, eltern).enthaelt(it.key()) ? g : 0);
    }
    return out;
}

} // namespace core
