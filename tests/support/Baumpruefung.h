#pragma once
#include "db/Connection.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace testsupport {

// What is wrong with the tree of `tabelle` (LfdNr, Gruppe): a row under a row that is not there, a row its
// own parent (unless naming itself marks the top, as in the code list), a ring. Empty when it holds.
inline QStringList baumFehler(db::Connection& c, const QString& tabelle, bool selbstIstOben) {
    QHash<qint64, qint64> eltern;
    for (const db::Row& r : c.select(QStringLiteral("SELECT LfdNr, Gruppe FROM ") + tabelle)) eltern.insert(r.toLongLong("LfdNr"), r.toLongLong("Gruppe"));
    QStringList out;
    for (auto it = eltern.cbegin(); it != eltern.cend(); ++it) {
        const qint64 nr = it.key(), g = it.value();
        if (g <= 0 || (g == nr && selbstIstOben)) continue;
        if (g == nr) out << QStringLiteral("%1 ist sein eigener Vater").arg(nr);
        else if (!eltern.contains(g)) out << QStringLiteral("%1 unter fehlendem %2").arg(nr).arg(g);
        else {
            QSet<qint64> gesehen{nr};
            for (qint64 p = g; p > 0 && !(p == eltern.value(p) && selbstIstOben); p = eltern.value(p)) {
                if (gesehen.contains(p)) {
                    out << QStringLiteral("%1 in einem Ring").arg(nr);
                    break;
                }
                gesehen.insert(p);
            }
        }
    }
    out.sort();
    return out;
}

} // namespace testsupport
